#include <QDir>
#include <QLibraryInfo>
#include <QString>
#include <cstdlib>
#include <cstring>

#include "platform/window_system/window_system.h"

namespace {

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Whether Qt's native Wayland platform is installed (Debian's qt6-wayland): in Qt's own plugin
// folder or in one that QT_PLUGIN_PATH names.
bool WaylandPlatformInstalled() {
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty())
            return true;
    }
    return false;
}

}  // namespace

WindowSystemChoice ChooseWindowSystem() {
    WindowSystemChoice choice;
    if (Set("QT_QPA_PLATFORM")) {
        choice.userChoice = true;
        return choice;
    }
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland =
        Set("WAYLAND_DISPLAY") || (session != nullptr && std::strcmp(session, "wayland") == 0);
    const bool x = Set("DISPLAY");
    // On a Wayland desktop native Wayland holds the test screen in front where XWayland does not
    // always (a compositor's window switcher may leave an X window demoted below its panels),
    // so it comes first when Qt can use it; otherwise the desktop's XWayland.
    if (wayland && (WaylandPlatformInstalled() || !x)) choice.platforms = "wayland";
    if (x) choice.platforms = choice.platforms.empty() ? "xcb" : choice.platforms + ";xcb";
    return choice;
}
