#!/usr/bin/env python3
"""Sets or deletes a RandR monitor of the X display in DISPLAY, as `xrandr --setmonitor` and
`xrandr --delmonitor` do: one wide Xvfb screen split into monitors. With "output", the monitor
takes the screen's output, whose own monitor (the whole screen) then goes.

  randr_monitor.py set NAME WIDTHxHEIGHT+X+Y [output]
  randr_monitor.py delete NAME
  randr_monitor.py list
"""
import ctypes
import ctypes.util
import re
import sys


class MonitorInfo(ctypes.Structure):
    _fields_ = [
        ("name", ctypes.c_ulong),
        ("primary", ctypes.c_int),
        ("automatic", ctypes.c_int),
        ("noutput", ctypes.c_int),
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("mwidth", ctypes.c_int),
        ("mheight", ctypes.c_int),
        ("outputs", ctypes.POINTER(ctypes.c_ulong)),
    ]


class ScreenResources(ctypes.Structure):
    _fields_ = [
        ("timestamp", ctypes.c_ulong),
        ("configTimestamp", ctypes.c_ulong),
        ("ncrtc", ctypes.c_int),
        ("crtcs", ctypes.POINTER(ctypes.c_ulong)),
        ("noutput", ctypes.c_int),
        ("outputs", ctypes.POINTER(ctypes.c_ulong)),
    ]


def library(name):
    path = ctypes.util.find_library(name)
    if path is None:
        sys.exit(f"randr_monitor: no lib{name}")
    return ctypes.CDLL(path)


def main():
    x11 = library("X11")
    xrandr = library("Xrandr")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetAtomName.restype = ctypes.c_char_p
    x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xrandr.XRRAllocateMonitor.restype = ctypes.POINTER(MonitorInfo)
    xrandr.XRRAllocateMonitor.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xrandr.XRRSetMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(MonitorInfo)]
    xrandr.XRRDeleteMonitor.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    xrandr.XRRGetScreenResources.restype = ctypes.POINTER(ScreenResources)
    xrandr.XRRGetScreenResources.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xrandr.XRRGetMonitors.restype = ctypes.POINTER(MonitorInfo)
    xrandr.XRRGetMonitors.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("randr_monitor: cannot open the display")
    root = x11.XDefaultRootWindow(display)
    command = sys.argv[1:]
    if command[:1] == ["set"] and len(command) in (3, 4) and command[3:] in ([], ["output"]):
        shape = re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)", command[2])
        if not shape:
            sys.exit("randr_monitor: the shape is WIDTHxHEIGHT+X+Y")
        width, height, x, y = (int(v) for v in shape.groups())
        claim = len(command) == 4
        monitor = xrandr.XRRAllocateMonitor(display, 1 if claim else 0)
        info = monitor.contents
        if claim:
            resources = xrandr.XRRGetScreenResources(display, root).contents
            if resources.noutput < 1:
                sys.exit("randr_monitor: the screen has no output")
            info.outputs[0] = resources.outputs[0]
        info.name = x11.XInternAtom(display, command[1].encode(), 0)
        info.primary = 1 if claim else 0
        info.automatic = 0
        info.x, info.y, info.width, info.height = x, y, width, height
        # A tenth of a millimetre a pixel, about 96 dots an inch.
        info.mwidth, info.mheight = width * 254 // 960, height * 254 // 960
        xrandr.XRRSetMonitor(display, root, monitor)
    elif command[:1] == ["delete"] and len(command) == 2:
        xrandr.XRRDeleteMonitor(display, root, x11.XInternAtom(display, command[1].encode(), 0))
    elif command == ["list"]:
        count = ctypes.c_int()
        monitors = xrandr.XRRGetMonitors(display, root, 0, ctypes.byref(count))
        for i in range(count.value):
            m = monitors[i]
            name = x11.XGetAtomName(display, m.name).decode()
            print(f"{name} {m.width}x{m.height}+{m.x}+{m.y}")
    else:
        sys.exit(__doc__)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


main()
