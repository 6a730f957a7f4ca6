"""Workspace: an MDI frame with a pane docked on the left, a pane floating, and a red and
a green document window. Saving the layout, closing the documents (the floating pane
docks again) and restoring the layout brings the windows back where they were, each
showing its own document's colour, and the pane floating at its place. Resized by the
window manager, the frame lays out the strip and the MDI frame out to its new edges."""

import time

from scene_skins import BTNFACE

SCENE = "workspace"
RED, GREEN = (200, 60, 60), (60, 160, 60)
APPWORKSPACE = (128, 128, 128)


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def empty(rect):
    return rect[2] <= rect[0] or rect[3] <= rect[1]


def wait_for(demo, name, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        if name in demo.marks():
            return True
        time.sleep(0.1)
    demo.fail("\"%s\" never happened" % name)
    return False


def settled_float(demo, seconds=15):
    """The floating pane's frame once it floats and stays put for a while: under load the
    window manager's first placement can move the new frame to the screen's corner for a
    moment before it goes where the program put it."""
    end = time.time() + seconds
    last, same = None, 0
    while time.time() < end:
        now = demo.mark("floating")
        same = same + 1 if not empty(now) and now == last else 0
        if same >= 4:
            return now
        last = now
        time.sleep(0.3)
    return last


def run(demo):
    demo.start(SCENE)
    demo.settle(1.0)
    settled_float(demo)
    shot = demo.shot("arranged")
    arranged = {name: demo.mark(name) for name in ("red", "green", "floating")}
    for name, colour in (("red", RED), ("green", GREEN)):
        if empty(arranged[name]):
            demo.fail("no %s document window" % name)
    if empty(arranged["floating"]):
        demo.fail("the pane does not float")
    # The green window was opened last and lies over the red one: test each where only
    # it can be.
    red, green = arranged["red"], arranged["green"]
    red_point = (red[0] + 20, red[1] + 20)
    green_point = (green[2] - 20, green[3] - 20)
    if shot.pixel(*red_point) != RED or shot.pixel(*green_point) != GREEN:
        demo.fail("the documents do not show their colours: %s %s" % (shot.pixel(*red_point), shot.pixel(*green_point)))

    demo.click("button.save")
    wait_for(demo, "saved")
    demo.click("button.close")
    wait_for(demo, "closed")
    demo.settle(0.6)
    shot = demo.shot("closed")
    if not (empty(demo.mark("red")) and empty(demo.mark("green"))):
        demo.fail("the document windows are still open")
    if not empty(demo.mark("floating")):
        demo.fail("the pane still floats after docking it")

    demo.click("button.restore")
    wait_for(demo, "restored")
    demo.settle(1.0)
    shot = demo.shot("restored")
    for name in ("red", "green", "floating"):
        if demo.mark(name) != arranged[name]:
            demo.fail("%s is at %s, was at %s" % (name, demo.mark(name), arranged[name]))
    if shot.pixel(*red_point) != RED or shot.pixel(*green_point) != GREEN:
        demo.fail("the restored documents do not show their colours: %s %s"
                  % (shot.pixel(*red_point), shot.pixel(*green_point)))

    # Resized by the window manager, the frame keeps the strip along its top and the MDI
    # frame, with its docked pane, in all the rest, out to the new edges.
    if demo.resize_frame(200, 100):
        shot = demo.shot("frame-resized")
        demo.expect_colour(shot, "frame.client", BTNFACE, where="topright", dx=-10, dy=15,
                           what="the button strip at the new right edge")
        demo.expect_colour(shot, "frame.client", BTNFACE, where="bottomleft", dx=20, dy=-10,
                           what="the docked pane at the new bottom")
        demo.expect_colour(shot, "frame.client", APPWORKSPACE, where="bottomright", dx=-10, dy=-10,
                           what="the MDI client at the new bottom right corner")
    demo.stop()
