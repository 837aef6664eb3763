#include <xcb/xcb.h>

#include <QApplication>
#include <QWidget>

#include "platform/dialogs/window_activation.h"

void ActivateWindowNow(QWidget* window) {
    // Qt asks the server for the focus with the time of the last event it has seen, which the
    // server ignores when the focus has changed since (xdotool, a window manager); the request
    // for the current time always holds.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 != nullptr && x11->connection() != nullptr && window->internalWinId() != 0) {
        xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT,
                            static_cast<xcb_window_t>(window->internalWinId()), XCB_CURRENT_TIME);
        xcb_flush(x11->connection());
    }
    window->activateWindow();
}
