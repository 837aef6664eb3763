/*
 * Turns the X server's map events into a timestamp for one matching window, and sends it a Return
 * key when asked. Open has to succeed before the other calls, since they use the display
 * connection unchecked. AwaitMap and PressReturnIn both take events through next, which blocks
 * until one arrives or the deadline passes; events that don't fit are dropped.
 */
#include "bench/harness/map_watcher.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>

#include "bench/harness/process_timing.h"

bool MapWatcher::Open() {
    display_ = XOpenDisplay(nullptr);
    if (!display_) return false;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) return false;
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // The round trip makes sure the server has handled the event selection before a program is
    // started, so its first map can't be missed.
    XSync(display_, False);
    return true;
}

MapWatcher::~MapWatcher() {
    if (display_) XCloseDisplay(display_);
}

bool MapWatcher::next(XEvent& event, long long deadlineNs) {
    // Xlib's own queue is checked first: events already read from the socket would not wake poll.
    while (XPending(display_) == 0) {
        const long long left = deadlineNs - NowNs();
        if (left <= 0) return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Adding 1 keeps a short remainder from becoming a zero timeout and a busy loop: 400000 ns
        // left gives 0 + 1 = 1 ms.
        poll(&connection, 1, static_cast<int>(left / 1000000 + 1));
    }
    XNextEvent(display_, &event);
    return true;
}

void MapWatcher::Drain() {
    XSync(display_, False);
    XEvent event;
    while (XPending(display_) > 0) XNextEvent(display_, &event);
}

std::string MapWatcher::title(Window window) {
    const Atom names[] = {XInternAtom(display_, "_NET_WM_NAME", False), XA_WM_NAME};
    for (Atom name : names) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, name, 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            std::string title(reinterpret_cast<char*>(data), count);
            XFree(data);
            if (format == 8 && !title.empty()) return title;
        }
    }
    return {};
}

bool MapWatcher::AwaitMap(const std::regex& pattern, long long deadlineNs, Window& window,
                          long long& atNs) {
    XEvent event;
    while (next(event, deadlineNs)) {
        if (event.type != MapNotify) continue;
        // The clock is read before the title is fetched, so those server round trips stay out of
        // the measured time.
        const long long at = NowNs();
        if (std::regex_search(title(event.xmap.window), pattern)) {
            window = event.xmap.window;
            atNs = at;
            return true;
        }
    }
    return false;
}

bool MapWatcher::PressReturnIn(Window window) {
    // Selected before the focus is queried, so a change between the query and the wait still
    // arrives as an event.
    XSelectInput(display_, window, FocusChangeMask);
    const long long deadline = NowNs() + 1000000000LL;
    bool focused = false;
    while (!focused) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (focus == window) break;
        XEvent event;
        if (!next(event, deadline)) break;
        focused = event.type == FocusIn && event.xfocus.window == window;
    }
    const Window focus = [&] {
        Window now = None;
        int revert = 0;
        XGetInputFocus(display_, &now, &revert);
        return now;
    }();
    const KeyCode key = XKeysymToKeycode(display_, XK_Return);
    // XTest sends the key to whichever window has the focus, not to a named one.
    XTestFakeKeyEvent(display_, key, True, CurrentTime);
    XTestFakeKeyEvent(display_, key, False, CurrentTime);
    XFlush(display_);
    return focus == window;
}
