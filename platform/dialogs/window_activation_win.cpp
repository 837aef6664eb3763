/*
 * Raises the native window where Qt's window ids are Windows handles, then activates it through
 * Qt.
 */
#include <QWidget>

#include "platform/dialogs/window_activation.h"
#include "platform/window_system/native_window_win.h"

void ActivateWindowNow(QWidget* window) {
    if (window->internalWinId() != 0 && WindowIdsAreHwnds())
        BringNativeWindowForward(static_cast<quintptr>(window->internalWinId()));
    window->activateWindow();
}
