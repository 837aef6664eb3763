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

// Whether the surface must wait out a compositor's opening effect before what runs on it starts:
// on Wayland, where every window reaches the screen through the compositor, and on X where a
// compositing manager runs. Either may grow a newly shown window into place (mutter's effect
// takes 250 ms, GNOME Shell's 150 ms) and tells the program nothing about it.
bool WaitForOpeningEffect();

// Once a full-screen window has asked to leave the full-screen state, waits until the window
// manager has taken it out, at most timeoutMs, handling the window system's answers meanwhile
// and no input. On X only, with a window manager: a compositor that is still changing the window
// when it goes may show a picture of its own for a second (weston's XWayland fills the screen
// with red). Returns at once elsewhere.
void AwaitFullScreenLeft(QWidget* window, int timeoutMs);
