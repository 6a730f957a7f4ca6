"""IntelliMouse: a middle click in the scroll view shows the origin mark; moving the mouse
down scrolls the view down on its own; a click ends it. (A key ends it too, but under a
window manager the keyboard focus may sit on the mark's own window; the unit tests
cover the key.)"""

SCENE = "intelli_mouse"

MARK_CENTRE = (64, 64, 64)


def run(demo):
    demo.start(SCENE)
    demo.move("view", dy=-60)
    before = demo.shot("before")
    start = before.pixel(*demo.point("view", dx=-100, dy=-150))

    demo.click("view", dy=-60, button=2)
    shot = demo.shot("mark")
    demo.expect_colour(shot, "view", MARK_CENTRE, dy=-60, what="origin mark")

    demo.move("view", dy=60)
    demo.settle(1.0)
    demo.click("view", dy=60)
    shot = demo.shot("scrolled")
    x, y = demo.point("view", dx=-100, dy=-150)
    if shot.pixel(x, y) == start:
        demo.fail("the view did not scroll: (%d, %d) is still %s in %s" % (x, y, start, shot.path))
    demo.expect_not_colour(shot, "view", MARK_CENTRE, dy=-60, what="origin mark after the key")
    demo.stop()
