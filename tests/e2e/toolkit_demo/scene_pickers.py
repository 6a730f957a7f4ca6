"""Pickers: a click in the calendar's text shows its drop-down arrow; a click on the arrow
drops the month grid right below it, right-aligned; the none button closes the grid
again."""

SCENE = "pickers"


def run(demo):
    demo.start(SCENE)
    before = demo.shot("closed")
    demo.click("calendar")
    demo.settle(0.6)
    demo.click("calendar", where="topright", dx=-6, dy=10)
    demo.settle(0.6)
    shot = demo.shot("open")
    left, top, right, bottom = demo.mark("popup")
    c_left, c_top, c_right, c_bottom = demo.mark("calendar")
    if top != c_bottom or right != c_right:
        demo.fail("the month grid is at %s, not under the calendar at %s" % ((left, top, right, bottom),
                                                                            (c_left, c_top, c_right, c_bottom)))
    x, y = (left + right) // 2, top + 4
    if shot.pixel(x, y) == before.pixel(x, y):
        demo.fail("nothing was drawn where the month grid opened (%d, %d) in %s" % (x, y, shot.path))
    demo.click("none")
    demo.settle(0.6)
    shot = demo.shot("none")
    if shot.pixel(x, y) != before.pixel(x, y):
        demo.fail("the month grid stayed open after the none button: (%d, %d) in %s" % (x, y, shot.path))
    demo.stop()
