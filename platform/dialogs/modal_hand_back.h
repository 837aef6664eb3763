#pragma once

class QWidget;

// Gives a window the activation and the keyboard at once, in the window system's own way
// (each system's disabled_window_keys.cpp has it).
void ActivateWindowNow(QWidget* window);

// Lets go of the pause that GiveActivationToModal starts, with what it holds.
void StopModalHandBack();
