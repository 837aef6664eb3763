#!/usr/bin/env python3
"""Asks the X server of $DISPLAY for the whole keyboard, as a desktop's key handler would, and
lets it go at once, or with --hold SECONDS after that long. Prints "libre" when the keyboard
could be had, "tomado" when another client holds it (AlreadyGrabbed), or the X status number
otherwise."""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_int, ctypes.c_ulong]
x11.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no se abre la pantalla X")
GRAB_MODE_ASYNC, CURRENT_TIME, GRAB_SUCCESS, ALREADY_GRABBED = 1, 0, 0, 1
status = x11.XGrabKeyboard(display, x11.XDefaultRootWindow(display), 0, GRAB_MODE_ASYNC,
                           GRAB_MODE_ASYNC, CURRENT_TIME)
print({GRAB_SUCCESS: "libre", ALREADY_GRABBED: "tomado"}.get(status, status), flush=True)
if status == GRAB_SUCCESS:
    x11.XFlush(display)
    if len(sys.argv) == 3 and sys.argv[1] == "--hold":
        time.sleep(float(sys.argv[2]))
    x11.XUngrabKeyboard(display, CURRENT_TIME)
x11.XCloseDisplay(display)
