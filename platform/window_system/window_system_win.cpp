#include <cstdlib>

#include "platform/window_system/window_system.h"

// Windows has one window system, Qt's windows platform, always there: the program names it
// unless the user names another in QT_QPA_PLATFORM (the tests' offscreen one).
WindowSystemChoice ChooseWindowSystem() {
    WindowSystemChoice choice;
    const char* named = std::getenv("QT_QPA_PLATFORM");
    choice.userChoice = named != nullptr && *named != '\0';
    if (!choice.userChoice) choice.platforms = "windows";
    return choice;
}
