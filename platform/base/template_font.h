#pragma once

#include <QFont>

#include "platform/base/dialog_template.h"

// The font a dialog template names, as the window system draws it on the screen.
QFont TemplateFont(const DialogTemplate& tpl);
