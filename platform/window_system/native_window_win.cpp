/*
 * Wraps Win32 window calls and message decoding, with window handles passed in and out as plain
 * quintptr numbers.
 */
#include "platform/window_system/native_window_win.h"

#include <windows.h>

#include <QGuiApplication>

namespace {
HWND Hwnd(quintptr window) { return reinterpret_cast<HWND>(window); }
}  // namespace

NativeMessage ReadNativeMessage(const void* message) {
    const MSG* msg = static_cast<const MSG*>(message);
    NativeMessage read;
    read.window = reinterpret_cast<quintptr>(msg->hwnd);
    const UINT m = msg->message;
    // The client mouse range takes in the wheel as well as buttons and movement. The third range
    // covers the title bar and borders, whose mouse messages have codes of their own. The key
    // range also holds the characters made from key presses.
    read.input = (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
                 (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                 (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
    read.focus = m == WM_SETFOCUS;
    return read;
}

bool WindowIdsAreHwnds() { return QGuiApplication::platformName() == QLatin1String("windows"); }

quintptr NativeParent(quintptr window) {
    return reinterpret_cast<quintptr>(::GetParent(Hwnd(window)));
}

bool NativeWindowEnabled(quintptr window) { return ::IsWindowEnabled(Hwnd(window)) != 0; }

void EnableNativeWindow(quintptr window, bool enabled) {
    ::EnableWindow(Hwnd(window), enabled ? TRUE : FALSE);
}

void BringNativeWindowForward(quintptr window) { ::SetForegroundWindow(Hwnd(window)); }
