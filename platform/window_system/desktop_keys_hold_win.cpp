#include <windows.h>

#include "platform/window_system/desktop_keys_hold.h"

namespace {

bool Down(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

// Whether the program's own window is the one the keys go to: keys meant for another program's
// window (a system dialog come over the test) are left alone.
bool ProgramInFront() {
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    return process == GetCurrentProcessId();
}

// The keys Windows acts on before any window sees them: the Windows keys (Start, and with them
// the desktop, task view, the taskbar's programs by number), Alt+Tab, Alt+Esc and Ctrl+Esc
// (Ctrl+Shift+Esc with it). Ctrl+Alt+Del and Windows+L are the system's secure keys, which no
// program can hold. Alt+F4 goes on to the window.
bool SystemKey(const KBDLLHOOKSTRUCT& key) {
    const bool alt = (key.flags & LLKHF_ALTDOWN) != 0 || Down(VK_MENU);
    switch (key.vkCode) {
        case VK_LWIN:
        case VK_RWIN:
            return true;
        case VK_TAB:
            return alt;
        case VK_ESCAPE:
            return alt || Down(VK_CONTROL);
        default:
            return false;
    }
}

// Windows calls this on the program's user-interface thread, from its message loop.
LRESULT CALLBACK HoldKeys(int code, WPARAM message, LPARAM data) {
    if (code == HC_ACTION && ProgramInFront() &&
        SystemKey(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(data))) {
        return 1;
    }
    return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace

bool DesktopKeysHold::offered() { return true; }

bool DesktopKeysHold::take() {
    if (hook_ == nullptr) {
        hook_ = SetWindowsHookExW(WH_KEYBOARD_LL, HoldKeys, GetModuleHandleW(nullptr), 0);
    }
    return hook_ != nullptr;
}

void DesktopKeysHold::release() {
    if (hook_ != nullptr) UnhookWindowsHookEx(static_cast<HHOOK>(hook_));
    hook_ = nullptr;
}
