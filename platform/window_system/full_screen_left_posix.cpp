#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <algorithm>

#include "platform/window_system/full_screen_left.h"
#include "platform/window_system/window_system_wait.h"
#include "platform/window_system/x_connection_posix.h"

namespace {

// How long after the state has left full screen the window may still be moved out of it.
constexpr int kUnmovedMs = 50;

// Whether a window manager runs that keeps the windows' states: it names a window of its own on
// the root window's _NET_SUPPORTING_WM_CHECK.
bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = KnownXAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    auto reply = TakeXReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return reply != nullptr && xcb_get_property_value_length(reply.get()) == 4;
}

// Whether the window's state, as the window manager keeps it in _NET_WM_STATE, is full screen.
bool FullScreenStateKept(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state,
                         xcb_atom_t fullScreen) {
    auto reply = TakeXReply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, state, XCB_ATOM_ATOM, 0, 32), nullptr));
    if (reply == nullptr) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const auto* end = atoms + xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, end, fullScreen) != end;
}

}  // namespace

void AwaitFullScreenLeft(QWidget* window, int timeoutMs) {
    xcb_connection_t* connection = ProgramXConnection();
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (connection == nullptr || id == 0) return;
    auto geometry =
        TakeXReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (geometry == nullptr || !WindowManagerRuns(connection, geometry->root)) return;
    const xcb_atom_t state = KnownXAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t fullScreen = KnownXAtom(connection, "_NET_WM_STATE_FULLSCREEN");
    if (state == XCB_ATOM_NONE || fullScreen == XCB_ATOM_NONE) return;
    QElapsedTimer waited;
    waited.start();
    // The window manager changes the state first, then moves the window out of it; where the
    // window's place out of the full-screen state is the whole screen too, nothing moves.
    const QRect fullScreenPlace = window->geometry();
    qint64 stateLeftAt = -1;
    auto answered = [&] {
        if (stateLeftAt < 0 && !FullScreenStateKept(connection, id, state, fullScreen)) {
            stateLeftAt = waited.elapsed();
        }
        return stateLeftAt >= 0 && (window->geometry() != fullScreenPlace ||
                                    waited.elapsed() - stateLeftAt >= kUnmovedMs);
    };
    // The window system's answers are handled meanwhile (the window's new place among them),
    // no input.
    AwaitWindowSystem(waited, timeoutMs, answered);
}
