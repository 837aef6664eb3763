#pragma once

// Makes assistive technology see the program's windows as windows: a modeless one (the main
// window) as a frame, a modal one (a dialog, the about box, the record chooser, the grid on
// the screen's surface) as a dialog, named by its caption or, without one, by the name its dialog
// gives it, with the area it describes (its chart) among its children. Safe to call more than
// once.
void InstallWindowAccessibility();
