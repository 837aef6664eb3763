#pragma once

class QWidget;

// Gives a window the activation and the keyboard at once, in the window system's own way.
void ActivateWindowNow(QWidget* window);
