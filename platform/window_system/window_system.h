#pragma once

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

// The window system the program connects to, chosen before the application object is made.
// Unless the user names Qt's platform in QT_QPA_PLATFORM, the program takes native Wayland
// where the environment offers a Wayland display and Qt's Wayland platform is installed, and X
// otherwise (on a Wayland desktop that is XWayland); it names nothing the environment does not
// offer and no platform that is not installed, so that none is tried in vain and nothing is
// printed on a desktop.
struct WindowSystemChoice {
    bool userChoice = false;  // QT_QPA_PLATFORM is set: Qt's own handling stands
    std::string platforms;    // Qt's platform names in order, separated by ';'; empty: none
};

// One implementation per system: posix/ (X and Wayland), win/ (Windows' own).
WindowSystemChoice ChooseWindowSystem();

// The Qt application object with the command line it was made from, which must outlive it.
struct WindowSystemConnection {
    int argc = 0;
    std::vector<std::string> args;
    std::vector<char*> argv;
    std::unique_ptr<QApplication> app;
};

// Makes the Qt application object on the chosen window system. When there is no display to
// connect to, says so in Spanish on standard error and returns false; Qt's own failure to
// connect ends the program the same way, with exit code 1, instead of aborting it.
bool ConnectWindowSystem(WindowSystemConnection& connection, const char* programName);

// The exit code of a program that found no display.
constexpr int kNoDisplayExitCode = 1;
