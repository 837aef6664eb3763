#pragma once

#include <string>
#include <vector>

// The charts and reports are drawn by a program of their own, vadov-informe-graficos, so that
// the table and the CSV start without the window system's libraries. It is looked for beside
// this program (as it is built) and then where it is installed, relative to this program.

// Runs the picture program in place of this one, with the same arguments. Returns only when it
// cannot be run, with the exit code after its message.
int RunPictureProgram(const std::vector<std::string>& args);

// The report window, vadov-informe-ventana, a program of its own beside the picture program:
// run as it is, in place of this one.
int RunWindowProgram(const std::vector<std::string>& args);
