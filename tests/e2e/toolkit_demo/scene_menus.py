"""Bitmap menus: the File menu shows its toolbar's images, hides "Print" behind the
expander, opens by keyboard and by mouse, and shows every item after the expander is
clicked; the status bar shows its bitmap pane and its progress pane at 50%."""

SCENE = "menus"

WHITE = (255, 255, 255)
OPEN_RED = (220, 40, 40)
PRINT_BLUE = (40, 40, 220)
# Rows of the Classic bitmap menu below the File item: Open, Save, then the expander.
EXPANDER_DY = 53
ROW_AFTER_EXPANDER_DY = EXPANDER_DY + 25


def find(shot, area, test):
    """The first point inside (left, top, right, bottom) whose colour passes the test."""
    left, top, right, bottom = area
    for y in range(top, bottom):
        for x in range(left, right):
            if test(shot.pixel(x, y)):
                return x, y
    return None


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("frame")
    for colour, half in (((200, 0, 0), "left"), ((0, 0, 200), "right")):
        if not find(shot, demo.mark("bitmap_pane"), lambda c, colour=colour: c == colour):
            demo.fail("the bitmap pane does not show the strip's %s half in %s" % (half, shot.path))
    if not find(shot, demo.mark("progress_pane"), lambda c: c[2] > 90 and c[0] < 60):
        demo.fail("the progress pane shows no progress in %s" % shot.path)

    demo.key("alt+f")
    shot = demo.shot("file-by-keyboard")
    demo.expect_colour(shot, "file", WHITE, where="bottomleft", dx=60, dy=ROW_AFTER_EXPANDER_DY,
                       what="below the personalised menu (Print hidden)")
    demo.expect_not_colour(shot, "file", WHITE, where="bottomleft", dx=60, dy=EXPANDER_DY,
                           what="the expander row")
    popup = (demo.mark("file")[0], demo.mark("file")[3], demo.mark("file")[0] + 200, demo.mark("file")[3] + 100)
    if not find(shot, popup, lambda c: c == OPEN_RED):
        demo.fail("the Open item shows no toolbar image in %s" % shot.path)
    if find(shot, popup, lambda c: c == PRINT_BLUE):
        demo.fail("the hidden Print item shows in %s" % shot.path)
    demo.key("Escape", "Escape")

    demo.click("file")
    shot = demo.shot("file-by-mouse")
    demo.expect_not_colour(shot, "file", WHITE, where="bottomleft", dx=60, dy=EXPANDER_DY, what="the expander row")
    demo.click("file", where="bottomleft", dx=60, dy=EXPANDER_DY)
    demo.settle(0.8)
    shot = demo.shot("expanded")
    demo.expect_not_colour(shot, "file", WHITE, where="bottomleft", dx=60, dy=ROW_AFTER_EXPANDER_DY,
                           what="the menu reopened with Print")
    if not find(shot, popup, lambda c: c == PRINT_BLUE):
        demo.fail("the expander did not bring back Print's image in %s" % shot.path)
    demo.key("Escape", "Escape")
    demo.stop()
