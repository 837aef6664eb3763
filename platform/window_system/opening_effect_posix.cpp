#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "platform/window_system/opening_effect.h"
#include "platform/window_system/x_connection_posix.h"

namespace {

// The X screen the program shows its windows on, as xcb reads it from DISPLAY.
int XScreenNumber() {
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0) return 0;
    std::free(host);
    return screen;
}

// Whether a compositing manager runs on the X display: it owns the _NET_WM_CM_S<screen>
// selection while it composites.
bool XCompositingManagerRuns() {
    xcb_connection_t* connection = ProgramXConnection();
    if (connection == nullptr) return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(XScreenNumber());
    const xcb_atom_t selection = KnownXAtom(connection, name.c_str());
    if (selection == XCB_ATOM_NONE) return false;
    auto owner = TakeXReply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner != nullptr && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool WaitForOpeningEffect() {
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return true;
    return platform == QLatin1String("xcb") && XCompositingManagerRuns();
}
