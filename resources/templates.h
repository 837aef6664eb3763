#pragma once

#include "platform/base/dialog_template.h"

// The dialog templates and the icon of the program's resources.

extern const IconImage MAIN_ICON;

// The full edition's main window and the basic edition's.
extern const DialogTemplate MAIN_DIALOG;
extern const DialogTemplate MAIN_DIALOG_BASIC;
// The about box, the 10 x 10 grid and the record chooser, shared by both editions.
extern const DialogTemplate ABOUT;
extern const DialogTemplate VADOV;
extern const DialogTemplate ELEGIR;

// The window class that both main windows name.
inline constexpr const char* kMainWindowClass = "CLASE_VADOV";
