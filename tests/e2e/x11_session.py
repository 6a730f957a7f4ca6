#!/usr/bin/env python3
"""What the end-to-end drivers written in Python do on an X server around their own
checks, as x11_session.sh does for the shell scripts: start the window manager and wait
until it takes windows in, tell whether it took a window in, and say what a program was
doing when a wait ran out.

Run as a script, "x11_session.py wait-for-window-manager <pid> <seconds>" waits until
the window manager of $DISPLAY, process <pid>, takes windows in and exits 0, or exits 1
when it ended or did not in time (x11_session.sh waits so).
"""

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import time


class SessionFailed(Exception):
    pass


def wait(condition, seconds, step=0.05):
    deadline = time.monotonic() + seconds
    while True:
        if condition():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(step)


class _Xlib:
    """The few Xlib calls the readiness probe needs."""

    def __init__(self):
        x = ctypes.CDLL(ctypes.util.find_library("X11"))
        pointer, window = ctypes.c_void_p, ctypes.c_ulong
        x.XOpenDisplay.restype = pointer
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XDefaultRootWindow", "XInternAtom", "XCreateSimpleWindow"):
            getattr(x, name).restype = window
        x.XDefaultRootWindow.argtypes = [pointer]
        x.XInternAtom.argtypes = [pointer, ctypes.c_char_p, ctypes.c_int]
        x.XCreateSimpleWindow.argtypes = [pointer, window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XStoreName.argtypes = [pointer, window, ctypes.c_char_p]
        x.XMapWindow.argtypes = x.XDestroyWindow.argtypes = [pointer, window]
        x.XSync.argtypes = [pointer, ctypes.c_int]
        x.XFlush.argtypes = x.XCloseDisplay.argtypes = [pointer]
        x.XFree.argtypes = [pointer]
        x.XGetWindowProperty.argtypes = [
            pointer, window, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        self.x = x

    def window_property(self, display, window, name):
        """The first 32-bit value of a window's property, or None when it has none."""
        kind, size, count, left, data = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(),
                                         ctypes.c_void_p())
        atom = self.x.XInternAtom(display, name.encode(), 0)
        if self.x.XGetWindowProperty(display, window, atom, 0, 1, 0, 0, ctypes.byref(kind), ctypes.byref(size),
                                     ctypes.byref(count), ctypes.byref(left), ctypes.byref(data)) != 0:
            return None
        value = None
        if data.value:
            if size.value == 32 and count.value >= 1:
                value = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            self.x.XFree(data)
        return value


def window_manager_takes_in(display_name, seconds=2):
    """Whether the window manager takes in a window mapped now, within `seconds`.

    A manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK names a
    window of its own that carries the same property) as soon as it has taken the screen,
    but it may be seconds on a loaded machine before it handles the windows mapped
    from then on, and one mapped in between may never be taken in: it stays unmapped
    and the program under test waits for a paint that never comes. So a small window of
    our own is mapped after the announcement and the manager is ready once it took that
    in (set its WM_STATE)."""
    xlib = _Xlib()
    x = xlib.x
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        return False
    try:
        root = x.XDefaultRootWindow(display)
        check = xlib.window_property(display, root, "_NET_SUPPORTING_WM_CHECK")
        if not check or xlib.window_property(display, check, "_NET_SUPPORTING_WM_CHECK") != check:
            return False
        probe = x.XCreateSimpleWindow(display, root, 0, 0, 8, 8, 0, 0, 0)
        x.XStoreName(display, probe, b"window manager probe")
        x.XMapWindow(display, probe)
        x.XFlush(display)
        # Each look is a round trip, so what the manager did before it is seen.
        taken_in = wait(lambda: xlib.window_property(display, probe, "WM_STATE") is not None, seconds)
        x.XDestroyWindow(display, probe)
        x.XSync(display, 0)
        return taken_in
    finally:
        x.XCloseDisplay(display)


def wait_for_window_manager(display_name, ended, seconds):
    """Waits until the window manager takes windows in; false when `ended()` tells it
    ended first, or after `seconds`."""
    return wait(lambda: ended() or window_manager_takes_in(display_name), seconds) and not ended()


def _server_answers(env):
    return subprocess.run(["xdotool", "getdisplaygeometry"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def start_window_manager(env, log_path, seconds=60):
    """Starts openbox on env's DISPLAY and returns its process once it takes windows in.
    On a loaded machine it may take long, or end at once, so a manager that ended is
    started again, after a pause, up to three times; a failure tells what it said."""
    # Openbox writes what it has to say to a log of its own under the cache folder, one
    # file for every manager of the user, rewritten at each start: each session's goes
    # beside the session's other logs.
    cache = os.path.join(os.path.dirname(os.path.abspath(log_path)), "openbox-cache")
    own_log = os.path.join(cache, "openbox", "openbox.log")
    wm_env = dict(env, XDG_CACHE_HOME=cache)
    for attempt in range(3):
        if attempt:
            time.sleep(1)
        with open(log_path, "a") as log:
            log.write("-- openbox, start %d --\n" % (attempt + 1))
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=wm_env, stdout=subprocess.DEVNULL,
                              stderr=open(log_path, "a"))
        if wait_for_window_manager(env["DISPLAY"], lambda: wm.poll() is not None, seconds):
            return wm
        if wm.poll() is None:
            wm.terminate()
            wm.wait()
            break
        try:
            with open(own_log) as told, open(log_path, "a") as log:
                log.write(told.read())
        except OSError:
            pass
    server = "answers" if _server_answers(env) else "no longer answers"
    try:
        with open(log_path) as log:
            said = " | ".join(line.strip() for line in log.read().splitlines()[-12:] if line.strip())
    except OSError:
        said = "(no log)"
    raise SessionFailed("the window manager did not start (the X server on %s %s; openbox ended %s; it said: %s)"
                        % (env["DISPLAY"], server, "with status %s" % wm.returncode, said))


def _xprop(env, *arguments):
    return subprocess.run(["xprop"] + list(arguments), env=env, capture_output=True, text=True).stdout.strip()


def taken_in(env, window):
    """Whether the window manager has taken in the window (the window has a WM_STATE)."""
    return "window state:" in _xprop(env, "-id", str(window), "WM_STATE")


def window_manager_state(env, window):
    """What tells whether the window manager took the window in: its map state, its
    WM_STATE, the manager's list of the windows it manages and its announcement on the
    root window."""
    info = subprocess.run(["xwininfo", "-id", str(window)], env=env, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL).stdout
    map_state = re.search(r"Map State:\s*(\S+)", info)
    state = _xprop(env, "-id", str(window), "WM_STATE")
    windows = _xprop(env, "-root", "_NET_CLIENT_LIST")
    check = _xprop(env, "-root", "_NET_SUPPORTING_WM_CHECK")
    state = re.search(r"window state:\s*(\S+)", state)
    return ("window %s: map state %s, WM_STATE %s; the window manager's _NET_CLIENT_LIST %s, "
            "its _NET_SUPPORTING_WM_CHECK %s" %
            (window, map_state.group(1) if map_state else "unknown", state.group(1) if state else "none",
             windows.split("#", 1)[1].strip() or "empty" if "#" in windows else "not set",
             check.split("#", 1)[1].strip() if "#" in check else "not set"))


def program_state(pid):
    """What a program was doing when it did not answer: the machine's load, its
    processor time, each thread's state and kernel wait, and the threads' stacks when a
    debugger is installed, so that a slow program on a loaded machine reads apart from
    a hung one."""
    lines = []
    try:
        with open("/proc/loadavg") as load:
            lines.append("the machine's load: " + " ".join(load.read().split()[:3]))
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        lines.append("the program's processor time: %.2f s" % ((int(fields[11]) + int(fields[12])) / ticks))
        for task in sorted(os.listdir("/proc/%d/task" % pid)):
            with open("/proc/%d/task/%s/stat" % (pid, task)) as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
            with open("/proc/%d/task/%s/wchan" % (pid, task)) as wchan:
                lines.append("thread %s state %s waiting in %s" % (task, state, wchan.read().strip()))
    except OSError as error:
        lines.append("the program's state could not be read: %s" % error)
    if shutil.which("gdb"):
        try:
            stacks = subprocess.run(["gdb", "-batch", "-nx", "-p", str(pid), "-ex", "thread apply all bt 30"],
                                    capture_output=True, text=True, timeout=60).stdout
            lines += [line for line in stacks.splitlines() if line.startswith(("Thread", "#"))]
        except subprocess.TimeoutExpired:
            lines.append("the debugger did not answer")
    return "\n".join(lines)


def _process_ended(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except OSError:
        return True


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] != "wait-for-window-manager":
        print(__doc__)
        sys.exit(2)
    pid, seconds = int(sys.argv[2]), float(sys.argv[3])
    sys.exit(0 if wait_for_window_manager(os.environ.get("DISPLAY", ""), lambda: _process_ended(pid), seconds) else 1)
