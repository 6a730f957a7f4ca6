"""Taskbar icon: on a desktop with a notification area (here a small one of the test's own,
tray_host.py, as a bare window manager has none) the program's icon appears in it, drawn
in its own colours over the area's face. A right click on the icon opens the icon's menu
at the mouse; "Hide window" hides the frame; a double click on the icon brings it back;
"Remove icon" takes the icon out of the area. Without a notification area the frame says
that the icon cannot be shown, and nothing else changes."""

import os
import subprocess
import sys

import classic_look_checks

SCENE = "taskbar_icon"

FACE = (212, 208, 200)
SLOT = 22


def is_shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def frame_visible(demo):
    window = demo.frame_window()
    if not window:
        return False
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Toolkit demo - %s$" % SCENE],
                          env=demo.env, capture_output=True, text=True).stdout.split() != []


def slot_pixels(shot, left, top):
    """The pixels of the icon's slot that are not the area's face."""
    return sum(1 for x in range(left, left + SLOT) for y in range(top, top + SLOT) if shot.pixel(x, y) != FACE)


def run(demo):
    host = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "tray_host.py")],
                            env=demo.env, stdout=subprocess.PIPE, text=True)
    try:
        if host.stdout.readline().strip() != "ready":
            demo.fail("the notification area did not start")
            return
        demo.start(SCENE)
        docked = host.stdout.readline().split()
        if len(docked) != 4 or docked[0] != "docked":
            demo.fail("the icon did not ask the notification area to take it (%s)" % docked)
            demo.stop()
            return
        left, top = int(docked[2]), int(docked[3])
        demo.settle(0.6)
        if not demo.wait(lambda: "icon.shown" in demo.marks() and is_shown(demo, "icon.shown"), 5):
            demo.fail("the icon does not count as shown")
        if "icon.tip:Toolkit demo: crawling example.test" not in demo.marks():
            demo.fail("the icon's tooltip is not the text it was given")
        shot = demo.shot("icon in the notification area")
        if slot_pixels(shot, left, top) < 40:
            demo.fail("the icon's slot at (%d, %d) shows nearly nothing but the area's face in %s"
                      % (left, top, shot.path))
        centre = left + SLOT // 2, top + SLOT // 2

        # A right click opens the menu at the mouse, above it (the area is at the bottom).
        demo.quiet(["xdotool", "mousemove", "--sync", str(centre[0]), str(centre[1]), "click", "3"])
        if not demo.wait(lambda: is_shown(demo, "menu"), 10):
            demo.fail("a right click on the icon opened no menu (%s)" % demo.shot("no menu").path)
            demo.stop()
            return
        demo.settle(0.4)
        shot = demo.shot("icon menu")
        classic_look_checks.expect_embossed_menu_items(demo, shot, "menu", "the icon's menu")
        m_left, m_top, m_right, m_bottom = demo.mark("menu")
        if not (abs(m_right - 1 - centre[0]) <= 2 and abs(m_bottom - 1 - centre[1]) <= 2):
            demo.fail("the menu %s does not end at the mouse %s in %s"
                      % ((m_left, m_top, m_right, m_bottom), centre, shot.path))
        # The first entry, "Hide window", hides the frame.
        demo.quiet(["xdotool", "mousemove", "--sync", str(m_left + 30), str(m_top + 10), "click", "1"])
        if not demo.wait(lambda: not frame_visible(demo), 10):
            demo.fail("\"Hide window\" left the frame on the screen (%s)" % demo.shot("not hidden").path)
        demo.settle(0.4)
        shot = demo.shot("window hidden")
        client = demo.mark("frame.client")
        if shot.pixel(client[0] + 100, client[1] + 100) == FACE and shot.pixel(client[0] + 300, client[1] + 200) == FACE:
            demo.fail("the frame's face is still drawn after it was hidden in %s" % shot.path)

        # A double click on the icon brings the frame back.
        demo.quiet(["xdotool", "mousemove", "--sync", str(centre[0]), str(centre[1]), "click", "--repeat", "2",
                    "--delay", "80", "1"])
        if not demo.wait(lambda: frame_visible(demo), 10):
            demo.fail("a double click on the icon did not bring the frame back (%s)" % demo.shot("not back").path)
        demo.wait_painted()
        demo.settle(0.4)
        shot = demo.shot("window back")
        demo.expect_colour(shot, "frame.client", FACE, where="topleft", dx=300, dy=200,
                           what="the frame's face after the double click")

        # "Remove icon" (the last entry) takes the icon away; the slot shows the face again.
        demo.quiet(["xdotool", "mousemove", "--sync", str(centre[0]), str(centre[1]), "click", "3"])
        if demo.wait(lambda: is_shown(demo, "menu"), 10):
            demo.settle(0.3)
            demo.shot("icon menu again")
            demo.key("Up", "Return")
            if not demo.wait(lambda: is_shown(demo, "icon.hidden"), 10):
                demo.fail("\"Remove icon\" left the icon shown")
            demo.settle(0.4)
            shot = demo.shot("icon removed")
            if slot_pixels(shot, left, top):
                demo.fail("the icon is still drawn at (%d, %d) after it was removed in %s" % (left, top, shot.path))
        else:
            demo.fail("the second right click opened no menu")
        demo.stop()
    finally:
        host.terminate()
        host.wait()

    # Without a notification area the icon cannot be shown, and the frame says so.
    demo.start(SCENE)
    if not demo.wait(lambda: is_shown(demo, "icon.hidden") and not is_shown(demo, "icon.shown"), 5):
        demo.fail("without a notification area the icon counts as shown")
    demo.shot("no notification area")
    demo.stop()
