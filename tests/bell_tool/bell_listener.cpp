// bell_listener
//
// Listens on the X display named by DISPLAY for the bell, as the server reports it to every
// client that asks (XKB's bell notification, sent whoever rings it and whether or not the server
// has a speaker). Prints "ready" once it listens, then one line per bell: the server's time of
// it in milliseconds. Runs until it is ended or the display goes; exit code 1 when it cannot
// listen.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bell_listener: no display\n");
        return 1;
    }
    int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor) ||
        !XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
        std::fprintf(stderr, "bell_listener: the display has no XKB\n");
        return 1;
    }
    // The server has taken the selection once it has answered a request sent after it.
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XkbEventCode) continue;
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type != XkbBellNotify) continue;
        std::printf("%lu\n", static_cast<unsigned long>(xkb.bell.time));
        std::fflush(stdout);
    }
}
