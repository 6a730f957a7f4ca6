"""Pickers: a click in the calendar's text shows its drop-down arrow; a click on the arrow
drops the month grid right below it, right-aligned, with its title and its today and none
buttons whole in the font it draws with; the none button closes the grid again. Resting the mouse on a cut-off cell of the file list shows its whole text in a tip
laid over it, which goes once the mouse leaves; the cool combo box turns hot (sunken
frame) when the mouse comes over it."""

SCENE = "pickers"

INFO_BACKGROUND = (255, 255, 225)
FACE = (212, 208, 200)
SHADOW = (128, 128, 128)
DARK = (64, 64, 64)
WHITE = (255, 255, 255)


def expect_whole_buttons(demo, shot):
    """The popup holds its buttons whole: the none button's bottom edge (the dark shadow)
    with the popup's white under it, and the today button's caption from the top of its
    T to the foot of its y, clear of the button's edges."""
    left, top, right, bottom = demo.mark("none")
    x = (left + right) // 2
    if shot.pixel(x, bottom - 1) != DARK or shot.pixel(x, bottom) != WHITE:
        demo.fail("the none button is cut: %s at its bottom edge and %s under it in %s"
                  % (shot.pixel(x, bottom - 1), shot.pixel(x, bottom), shot.path))
    left, top, right, bottom = demo.mark("today")
    # The caption's ink, smoothed: anything as dark as a dark grey, inside the edges.
    rows = [y for y in range(top + 2, bottom - 2)
            if any(sum(shot.pixel(x, y)) < 250 for x in range(left + 2, right - 2))]
    if not rows or rows[0] < top + 3 or rows[-1] > bottom - 4 or rows[-1] - rows[0] + 1 < 9:
        demo.fail("the today button's caption is cut: black rows %s in the button from %d to %d in %s"
                  % ((rows[0], rows[-1]) if rows else None, top, bottom, shot.path))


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
    expect_whole_buttons(demo, shot)
    # The day numbers in the normal weight of the dialog font: bold ones run into each other
    # and ink a tenth of the grid.
    band = [shot.pixel(px, py) for px in range(left, right) for py in range(top + (bottom - top) // 3,
                                                                             top + 2 * (bottom - top) // 3)]
    inked = sum(1 for p in band if sum(p) < 150)
    if inked * 100 > 7 * len(band):
        demo.fail("the month grid's day numbers ink %d of %d pixels, as bold ones do, in %s"
                  % (inked, len(band), shot.path))
    demo.click("none")
    demo.settle(0.6)
    shot = demo.shot("none")
    if shot.pixel(x, y) != before.pixel(x, y):
        demo.fail("the month grid stayed open after the none button: (%d, %d) in %s" % (x, y, shot.path))

    demo.click("firstname")
    demo.move("combo", where="bottomleft", dx=-10, dy=30)
    untipped = demo.shot("list")
    demo.move("note")
    demo.settle(0.6)
    shot = demo.shot("item tip")
    left, top, right, bottom = demo.mark("note")
    # Just inside the tip's top border, past the cell, where no letter reaches.
    x, y = right + 12, top + 1
    if shot.pixel(x, y) == untipped.pixel(x, y):
        demo.fail("no tip past the cut-off note cell at (%d, %d) in %s" % (x, y, shot.path))
    if not demo.near(shot.pixel(x, y), INFO_BACKGROUND, 8):
        demo.fail("the tip past the note cell at (%d, %d) is %s, not the tip colour, in %s" %
                  (x, y, shot.pixel(x, y), shot.path))
    demo.move("combo", where="bottomleft", dx=-10, dy=30)
    demo.settle(0.6)
    shot = demo.shot("tip gone")
    if shot.pixel(x, y) != untipped.pixel(x, y):
        demo.fail("the tip stayed after the mouse left it: (%d, %d) in %s" % (x, y, shot.path))

    flat = demo.shot("combo flat")
    demo.move("combo", where="topright", dx=-8, dy=10)
    demo.settle(0.6)
    hot = demo.shot("combo hot")
    cx, cy = demo.point("combo", where="topleft")
    if not demo.near(flat.pixel(cx, cy), FACE, 8):
        demo.fail("the flat combo's frame at (%d, %d) is %s in %s" % (cx, cy, flat.pixel(cx, cy), flat.path))
    if not demo.near(hot.pixel(cx, cy), SHADOW, 8):
        demo.fail("the hot combo's frame at (%d, %d) is %s, not sunken, in %s" % (cx, cy, hot.pixel(cx, cy), hot.path))
    demo.stop()
