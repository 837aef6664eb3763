#pragma once

class QWidget;

// Once a full-screen window has asked to leave the full-screen state, waits until the window
// manager has taken it out, at most timeoutMs, handling the window system's answers meanwhile
// and no input. On X only, with a window manager: a compositor that is still changing the window
// when it goes may show a picture of its own for a second (weston's XWayland fills the screen
// with red). Returns at once elsewhere.
void AwaitFullScreenLeft(QWidget* window, int timeoutMs);
