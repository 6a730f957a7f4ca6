#!/usr/bin/env python3
"""The toolkit demo: the toolkit's classes in one frame, looked at as a person sees them.

Under Xvfb with a window manager, each scene (scene_*.py beside this file, with the
windows built by the scene_*.cpp of the same name) starts the demo program, drives it
with injected mouse and keys (xdotool), keeps screenshots of the states that matter and
checks their pixels. A failed check names the screenshot it was made on.

Usage: toolkit_demo.py <demo program> <output folder> [scene ...]
Exits 77 (skipped) when a tool it needs is missing. CORVALE_DEMO_DISPLAY=:N chooses the
display number; otherwise the first free one from 240 on is taken.
"""

import glob
import importlib.util
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time

TOOLS = ["Xvfb", "openbox", "xdotool", "xwd", "convert", "xprop", "xwininfo"]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import x11_session  # noqa: E402


class DemoFailed(Exception):
    pass


class Screenshot:
    """The whole screen at one moment, read from an X window dump (24- or 32-bit
    TrueColor), kept as a PNG for people."""

    def __init__(self, path, dump):
        self.path = path
        with open(dump, "rb") as f:
            data = f.read()
        fields = struct.unpack(">25I", data[:100])
        header_size, bits_per_pixel, bytes_per_line = fields[0], fields[11], fields[12]
        self.byte_order, self.width, self.height = fields[7], fields[4], fields[5]
        self.masks = fields[14:17]
        colours = fields[19]
        self.bytes = bits_per_pixel // 8
        self.stride = bytes_per_line
        self.pixels = data[header_size + colours * 12:]
        if self.bytes not in (3, 4):
            raise DemoFailed("%s: %d bits a pixel cannot be read" % (dump, bits_per_pixel))

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise DemoFailed("%s: (%d, %d) is off the screen" % (self.path, x, y))
        at = y * self.stride + x * self.bytes
        raw = self.pixels[at:at + self.bytes]
        value = int.from_bytes(raw, "little" if self.byte_order == 0 else "big")
        channels = []
        for mask in self.masks:
            shift = (mask & -mask).bit_length() - 1
            channels.append((value & mask) >> shift)
        return tuple(channels)


class Demo:
    def __init__(self, program, outputs):
        self.program = program
        self.outputs = outputs
        self.screens = os.path.join(outputs, "screens")
        self.env = dict(os.environ)
        self.env["CORVALE_HOME"] = os.path.join(outputs, "home")
        self.processes = []
        self.running = None
        self.scene = None
        self.failures = []
        self.shots = 0

    # -- the display --

    def start_display(self):
        # A window manager that will not start on one display (seen now and then on a
        # loaded machine: it ends at once, three times) is tried once more on a new one.
        try:
            self.start_one_display()
        except x11_session.SessionFailed as failure:
            print("%s; starting a new display" % failure, flush=True)
            self.close()
            self.processes = []
            try:
                self.start_one_display()
            except x11_session.SessionFailed as again:
                raise DemoFailed("%s (and before, on another display: %s)" % (again, failure))

    def start_one_display(self):
        wanted = os.environ.get("CORVALE_DEMO_DISPLAY")
        if wanted:
            number = int(wanted.lstrip(":"))
            if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
                raise DemoFailed("display :%d is taken" % number)
            xvfb = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL,
                                    stderr=open(os.path.join(self.outputs, "xvfb.log"), "w"))
        else:
            # The server picks a free display itself and writes its number to the pipe:
            # scenes run side by side, and two choosing at once must not take the same one.
            reader, writer = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1280x1024x24",
                                     "-nolisten", "tcp"],
                                    stdout=subprocess.DEVNULL, pass_fds=(writer,),
                                    stderr=open(os.path.join(self.outputs, "xvfb.log"), "w"))
            os.close(writer)
            with os.fdopen(reader) as told:
                line = told.readline().strip()
            if not line.isdigit():
                xvfb.kill()
                xvfb.wait()
                raise DemoFailed("no free display")
            number = int(line)
        self.env["DISPLAY"] = ":%d" % number
        if not self.wait(lambda: xvfb.poll() is None and self.quiet(["xdotool", "getdisplaygeometry"]), 10):
            xvfb.kill()
            xvfb.wait()
            raise DemoFailed("the display :%d did not start" % number)
        self.processes.append(xvfb)
        self.processes.append(x11_session.start_window_manager(self.env, os.path.join(self.outputs, "openbox.log")))

    def quiet(self, command):
        return subprocess.run(command, env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    @staticmethod
    def wait(condition, seconds):
        end = time.time() + seconds
        while time.time() < end:
            if condition():
                return True
            time.sleep(0.05)
        return False

    def close(self):
        if self.running and self.running.poll() is None:
            self.running.kill()
            self.running.wait()
        # Terminated, not killed: a killed X server leaves its lock files behind and the
        # display number stays taken for the next run.
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    # -- the program --

    def start(self, scene):
        """Starts the program with a scene and waits until its frame is on the screen."""
        self.scene = scene
        self.marks_file = os.path.join(self.outputs, scene + ".marks")
        if os.path.exists(self.marks_file):
            os.remove(self.marks_file)
        self.log = open(os.path.join(self.outputs, scene + ".log"), "w")
        self.running = subprocess.Popen([self.program, "--scene", scene, "--marks", self.marks_file],
                                        env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        # The sanitizer build starts slowly on a loaded machine: 30 s were seen.
        if not self.wait(lambda: os.path.exists(self.marks_file) or self.running.poll() is not None, 90):
            raise DemoFailed("%s: the frame did not appear within 90 s\n%s" % (scene, self.program_state()))
        if self.running.poll() is not None:
            raise DemoFailed("%s: the program ended at start with %d" % (scene, self.running.returncode))
        self.wait_taken_in()
        self.wait_painted()
        self.settle()

    def program_state(self):
        return x11_session.program_state(self.running.pid) if self.running.poll() is None else ""

    def wait_taken_in(self, seconds=10):
        """Waits until the window manager has taken the frame in: a frame it has not is
        never mapped, and would only read as a frame that was not painted."""
        window = None

        def taken_in():
            nonlocal window
            window = window or self.frame_window()
            return self.running.poll() is not None or (window and x11_session.taken_in(self.env, window))

        if not self.wait(taken_in, seconds):
            found = x11_session.window_manager_state(self.env, window) if window else "no frame window found"
            raise DemoFailed("%s: the window manager did not take in the frame within %d s (%s)\n%s"
                             % (self.scene, seconds, found, self.program_state()))

    def sample(self, name, across=16, down=12):
        """The screen's pixels at a grid of points over a mark, read from a fresh dump."""
        left, top, right, bottom = self.mark(name)
        dump = os.path.join(self.outputs, "probe.xwd")
        if subprocess.run(["xwd", "-root", "-silent", "-out", dump], env=self.env).returncode != 0:
            return None
        shot = Screenshot(dump, dump)
        points = []
        for j in range(down):
            for i in range(across):
                x = left + (right - left) * (2 * i + 1) // (2 * across)
                y = top + (bottom - top) * (2 * j + 1) // (2 * down)
                if 0 <= x < shot.width and 0 <= y < shot.height:
                    points.append(shot.pixel(x, y))
        return points

    def probe(self):
        """The screen as it is now, read from a fresh dump that is not kept."""
        dump = os.path.join(self.outputs, "probe.xwd")
        if subprocess.run(["xwd", "-root", "-silent", "-out", dump], env=self.env).returncode != 0:
            return None
        return Screenshot(dump, dump)

    def wait_for_pixel(self, name, shows, where="centre", dx=0, dy=0, seconds=5):
        """Waits until the screen's pixel at a place of a mark passes shows(pixel) (5 s at
        most); true when it does. A window manager may still move the keyboard between
        windows it has just taken in, and the program's captions follow it for a moment."""
        x, y = self.point(name, where, dx, dy)

        def shown():
            screen = self.probe()
            return screen is not None and shows(screen.pixel(x, y))

        return self.wait(shown, seconds)

    # The active caption of the classic look runs from dark to light blue; an inactive one
    # is grey. Looked at near the right end, left of the caption buttons.
    CAPTION_PLACE = {"where": "topright", "dx": -60, "dy": 10}

    @staticmethod
    def caption_blue(pixel):
        return pixel[2] - pixel[0] > 40

    def wait_caption_active(self, name):
        """Waits until the window marked name shows an active caption."""
        return self.wait_for_pixel(name, self.caption_blue, **self.CAPTION_PLACE)

    def expect_caption_active(self, shot, name):
        x, y = self.point(name, **self.CAPTION_PLACE)
        if not self.caption_blue(shot.pixel(x, y)):
            self.fail("the caption of %s at (%d, %d) is %s, not active, in %s"
                      % (name, x, y, shot.pixel(x, y), os.path.basename(shot.path)))

    def wait_painted(self, seconds=30):
        """Waits until the frame's client area is on the screen: not the black of a window
        that has not painted yet, and the same in two dumps one after the other (a loaded
        machine may map and paint the frame well after the program has started)."""
        black = (0, 0, 0)
        previous = None
        shown = None

        def painted():
            nonlocal previous, shown
            points = self.sample("frame.client")
            if self.running.poll() is not None:
                return True
            if not points or all(p == black for p in points):
                return False
            # Something that moves by itself (a caret, a timer) may keep it from resting.
            shown = shown or time.time()
            done = points == previous or time.time() - shown > 3
            previous = points
            return done

        if not self.wait(painted, seconds):
            raise DemoFailed("%s: the frame was not painted within %d s\n%s"
                             % (self.scene, seconds, self.program_state()))
        if self.running.poll() is not None:
            raise DemoFailed("%s: the program ended at start with %d" % (self.scene, self.running.returncode))

    def settle(self, seconds=0.4):
        """Lets the program and the window manager finish what the last input started."""
        time.sleep(seconds)

    def marks(self):
        with open(self.marks_file) as f:
            return json.load(f)

    def mark(self, name):
        marks = self.marks()
        if name not in marks:
            raise DemoFailed("%s: no mark \"%s\" (marks: %s)" % (self.scene, name, ", ".join(sorted(marks))))
        return marks[name]

    def point(self, name, where="centre", dx=0, dy=0):
        left, top, right, bottom = self.mark(name)
        places = {
            "centre": ((left + right) // 2, (top + bottom) // 2),
            "topleft": (left, top),
            "topright": (right - 1, top),
            "bottomleft": (left, bottom - 1),
            "bottomright": (right - 1, bottom - 1),
        }
        x, y = places[where]
        return x + dx, y + dy

    def stop(self):
        """Closes the frame as a user would and checks the program ends cleanly (the
        sanitizer build fails the exit code on any finding)."""
        window = self.frame_window()
        if window:
            self.quiet(["xdotool", "windowactivate", "--sync", window])
            self.quiet(["xdotool", "key", "--window", window, "alt+F4"])
        # A program that closes between the key's press and its release leaves xdotool
        # without a window to release it to: F4 held down with Alt repeats into the next
        # program's frame and closes it at once.
        self.quiet(["xdotool", "keyup", "F4", "alt"])
        if not self.wait(lambda: self.running.poll() is not None, 20):
            self.running.kill()
            self.running.wait()
            self.fail("the program did not end after Alt+F4")
        elif self.running.returncode != 0:
            self.fail("the program ended with %d (see %s.log)" % (self.running.returncode, self.scene))
        self.running = None
        self.log.close()

    def frame_window(self):
        found = subprocess.run(["xdotool", "search", "--name", "^Toolkit demo - %s$" % re.escape(self.scene)],
                               env=self.env, capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def resize_frame(self, wider, taller):
        """Has the window manager resize the frame, as a drag of its edge does, and waits
        until the frame's client area has the new size; false when it did not get it."""
        client = self.mark("frame.client")
        window = self.frame_window()
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window or ""], env=self.env,
                                  capture_output=True, text=True).stdout
        size = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
        if "WIDTH" not in size:
            self.fail("no frame window to resize")
            return False
        self.quiet(["xdotool", "windowsize", window, str(int(size["WIDTH"]) + wider),
                    str(int(size["HEIGHT"]) + taller)])
        wanted = (client[2] - client[0] + wider, client[3] - client[1] + taller)

        def resized():
            now = self.mark("frame.client")
            return (now[2] - now[0], now[3] - now[1]) == wanted

        if not self.wait(resized, 10):
            self.fail("the window manager did not resize the frame by %d, %d (client %s, was %s)"
                      % (wider, taller, self.mark("frame.client"), client))
            return False
        self.settle(0.6)
        return True

    # -- input --

    def move(self, name, where="centre", dx=0, dy=0):
        x, y = self.point(name, where, dx, dy)
        self.quiet(["xdotool", "mousemove", "--sync", str(x), str(y)])
        self.settle(0.2)

    def click(self, name, where="centre", dx=0, dy=0, button=1):
        self.move(name, where, dx, dy)
        self.quiet(["xdotool", "click", str(button)])
        self.settle()

    def key(self, *keys):
        self.quiet(["xdotool", "key", "--delay", "50"] + list(keys))
        self.settle()

    def type(self, text):
        self.quiet(["xdotool", "type", "--delay", "30", text])
        self.settle()

    # -- the screen --

    def shot(self, label):
        """Keeps the screen as it is now and returns it for pixel checks."""
        self.shots += 1
        name = "%s-%02d-%s" % (self.scene, self.shots, re.sub(r"[^\w.-]+", "_", label))
        path = os.path.join(self.screens, name + ".png")
        dump = os.path.join(self.screens, name + ".xwd")
        # A window closing while the screen is read fails the dump (BadWindow); the next one reads.
        dumped = lambda: subprocess.run(["xwd", "-root", "-silent", "-out", dump], env=self.env).returncode == 0
        if not self.wait(dumped, 2):
            raise DemoFailed("%s: the screen could not be read for %s" % (self.scene, name))
        shot = Screenshot(path, dump)
        subprocess.run(["convert", "xwd:" + dump, path], check=False, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if os.path.exists(path):
            os.remove(dump)
        return shot

    def fail(self, message):
        self.failures.append("%s: %s" % (self.scene, message))
        print("FAILED  " + self.failures[-1], flush=True)

    @staticmethod
    def near(a, b, tolerance):
        return all(abs(x - y) <= tolerance for x, y in zip(a, b))

    def expect_colour(self, shot, name, colour, where="centre", dx=0, dy=0, tolerance=0, what=None):
        x, y = self.point(name, where, dx, dy)
        seen = shot.pixel(x, y)
        if not self.near(seen, colour, tolerance):
            self.fail("%s at (%d, %d) is %s, expected %s in %s" %
                      (what or name, x, y, seen, tuple(colour), os.path.basename(shot.path)))

    def expect_not_colour(self, shot, name, colour, where="centre", dx=0, dy=0, tolerance=0, what=None):
        x, y = self.point(name, where, dx, dy)
        seen = shot.pixel(x, y)
        if self.near(seen, colour, tolerance):
            self.fail("%s at (%d, %d) is %s, which it should not be, in %s" %
                      (what or name, x, y, seen, os.path.basename(shot.path)))

    @staticmethod
    def ink_origin(shot, box, darkness=384):
        """The leftmost column and the top row of a text's dark pixels within a box
        (left, top, right, bottom) of a shot, the top taken over the first glyph's columns
        only; None when the box holds no dark pixel."""
        left, top, right, bottom = box

        def dark(x, y):
            return sum(shot.pixel(x, y)) < darkness
        columns = [x for x in range(left, right) if any(dark(x, y) for y in range(top, bottom))]
        if not columns:
            return None
        first = columns[0]
        rows = [y for y in range(top, bottom) if any(dark(x, y) for x in range(first, min(first + 3, right)))]
        return first, rows[0]

    def expect_text_in_place(self, before, after, name, what):
        """An editor opened over a text shows its own where the text stood: the first glyph
        starts at the same column and row in both shots."""
        origin = self.ink_origin(before, self.mark(name))
        if origin is None:
            self.fail("no text in %s of %s" % (name, os.path.basename(before.path)))
            return
        x, y = origin
        seen = self.ink_origin(after, (x - 2, y - 2, x + 4, y + 5))
        if seen != origin:
            self.fail("%s: the text starts at %s in %s, where it stood at %s in %s" %
                      (what, seen, os.path.basename(after.path), origin, os.path.basename(before.path)))


def load_scenes(wanted):
    scenes = []
    for path in sorted(glob.glob(os.path.join(HERE, "scene_*.py"))):
        spec = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        if not wanted or module.SCENE in wanted:
            scenes.append(module)
    return scenes


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    program, outputs = sys.argv[1], sys.argv[2]
    shutil.rmtree(outputs, ignore_errors=True)
    os.makedirs(os.path.join(outputs, "screens"))
    # Listing the scenes shows no window: it asks for the headless display, as a program
    # started without one ends with an error.
    listed = subprocess.run([program, "--list"], capture_output=True, text=True,
                            env=dict(os.environ, CORVALE_DISPLAY="headless")).stdout.split()
    demo = Demo(program, outputs)
    try:
        demo.start_display()
        for module in load_scenes(sys.argv[3:]):
            if module.SCENE not in listed:
                demo.scene = module.SCENE
                demo.fail("the program has no such scene")
                continue
            print("scene " + module.SCENE, flush=True)
            try:
                module.run(demo)
            except DemoFailed as failure:
                demo.fail(str(failure))
            finally:
                if demo.running:
                    if demo.running.poll() is None:
                        demo.running.kill()
                    demo.running.wait()
                    demo.running = None
    except DemoFailed as failure:
        demo.fail(str(failure))
    finally:
        demo.close()
    print("screenshots in " + demo.screens)
    if demo.failures:
        print("%d check(s) failed" % len(demo.failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
