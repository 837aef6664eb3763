#pragma once

#include <QtGlobal>

// Win32 calls on native windows, kept apart from the platform's own names (which Windows'
// headers would take as their macros).

// What a native message of Qt's event filter is about.
struct NativeMessage {
    quintptr window = 0;  // the HWND it is for
    bool input = false;   // a key, a mouse button or a movement, in or out of the client area
    bool focus = false;   // the keyboard focus arriving
};
NativeMessage ReadNativeMessage(const void* message);
// Whether the widgets' window ids are HWNDs: on Qt's "windows" platform, not on the offscreen
// one the tests run on, whose ids are its own counters (which may name another program's
// window, and a call on that one waits for that program).
bool WindowIdsAreHwnds();
// The top-level window's HWND that holds a native window, or the window itself.
quintptr NativeParent(quintptr window);
bool NativeWindowEnabled(quintptr window);
void EnableNativeWindow(quintptr window, bool enabled);
void BringNativeWindowForward(quintptr window);
