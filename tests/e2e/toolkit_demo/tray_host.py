#!/usr/bin/env python3
"""A small notification area for a desktop that has none (Xvfb with a bare window
manager), standing in for a panel's system tray: a strip along the bottom of the screen
that takes the system-tray selection of screen 0 and embeds each icon window that asks
to dock, one 22-pixel slot after another from the right. It prints "ready" once it owns
the selection, then "docked <window> <x> <y>" (screen coordinates of the slot) for each
icon, and runs until it is terminated."""

import ctypes
import ctypes.util
import sys

STRIP_HEIGHT = 30
SLOT = 22
FACE = 0xD4D0C8

ClientMessage = 33
StructureNotifyMask = 1 << 17
CWBackPixel = 1 << 1
CWOverrideRedirect = 1 << 9
InputOutput = 1


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


def main():
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XDefaultRootWindow", "XInternAtom", "XCreateWindow"):
        getattr(x, name).restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p,
                                ctypes.c_ulong, ctypes.POINTER(XSetWindowAttributes)]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XMapRaised.argtypes = x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    x.XGetSelectionOwner.restype = ctypes.c_ulong
    x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(XEvent)]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    x.XReparentWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
    x.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
    x.XFlush.argtypes = [ctypes.c_void_p]

    display = x.XOpenDisplay(None)
    if not display:
        print("no display", flush=True)
        return 1
    root = x.XDefaultRootWindow(display)
    width, height = x.XDisplayWidth(display, 0), x.XDisplayHeight(display, 0)
    attributes = XSetWindowAttributes()
    attributes.background_pixel = FACE
    attributes.override_redirect = 1
    top = height - STRIP_HEIGHT
    strip = x.XCreateWindow(display, root, 0, top, width, STRIP_HEIGHT, 0, 0, InputOutput, None,
                            CWBackPixel | CWOverrideRedirect, ctypes.byref(attributes))
    x.XMapRaised(display, strip)
    selection = x.XInternAtom(display, b"_NET_SYSTEM_TRAY_S0", 0)
    opcode = x.XInternAtom(display, b"_NET_SYSTEM_TRAY_OPCODE", 0)
    manager = x.XInternAtom(display, b"MANAGER", 0)
    x.XSetSelectionOwner(display, selection, strip, 0)
    if x.XGetSelectionOwner(display, selection) != strip:
        print("the tray selection is taken", flush=True)
        return 1
    # Tells icons that started before the tray that they may dock now.
    event = XEvent()
    event.xclient.type = ClientMessage
    event.xclient.window = root
    event.xclient.message_type = manager
    event.xclient.format = 32
    event.xclient.l[0] = 0
    event.xclient.l[1] = selection
    event.xclient.l[2] = strip
    x.XSendEvent(display, root, 0, StructureNotifyMask, ctypes.byref(event))
    x.XFlush(display)
    print("ready", flush=True)

    docked = 0
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        if event.type != ClientMessage or event.xclient.message_type != opcode or event.xclient.l[1] != 0:
            continue
        icon = event.xclient.l[2]
        docked += 1
        left = width - 8 - docked * (SLOT + 4)
        slot_top = (STRIP_HEIGHT - SLOT) // 2
        x.XReparentWindow(display, icon, strip, left, slot_top)
        x.XResizeWindow(display, icon, SLOT, SLOT)
        x.XMapWindow(display, icon)
        x.XFlush(display)
        print("docked %d %d %d" % (icon, left, top + slot_top), flush=True)


if __name__ == "__main__":
    sys.exit(main())
