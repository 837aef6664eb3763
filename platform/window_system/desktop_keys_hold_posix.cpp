#include "platform/window_system/desktop_keys_hold.h"
#include "platform/window_system/x_connection_posix.h"

// On X, an active grab of the whole keyboard: the window manager's passive grabs on its keys
// (Super, Alt+Tab, Alt+F2...) are not activated while another client holds the keyboard, so
// every key goes to the program. On XWayland the compositor decides whether an X client's grab
// holds its own keys too. Native Wayland would need the keyboard-shortcuts-inhibit protocol,
// which this build does not speak: nothing is held there.
bool DesktopKeysHold::offered() { return ProgramXConnection() != nullptr; }

bool DesktopKeysHold::take() {
    xcb_connection_t* connection = ProgramXConnection();
    const auto id = static_cast<xcb_window_t>(window_->internalWinId());
    if (connection == nullptr || id == 0) return false;
    // Owner events: keys for the program's other windows (a message box over the test) reach them
    // as without the grab.
    auto reply = TakeXReply(
        xcb_grab_keyboard_reply(connection,
                                xcb_grab_keyboard(connection, 1, id, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr));
    return reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void DesktopKeysHold::release() {
    if (xcb_connection_t* connection = ProgramXConnection()) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}
