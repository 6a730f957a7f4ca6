"""Multi-column combo: the dropped list is as wide as its three columns and shows each
row's cells side by side, with dotted grid lines (every other pixel black) between them;
choosing a row puts its host in the field."""

SCENE = "multi_combo"

WINDOW = (255, 255, 255)
BLACK = (0, 0, 0)


def run(demo):
    demo.start(SCENE)
    before = demo.shot("closed")
    demo.click("combo", where="topright", dx=-8, dy=8)
    demo.settle(0.6)
    shot = demo.shot("dropped")
    left, top, right, bottom = demo.mark("list")
    if right - left < 130 + 60 + 90:
        demo.fail("the dropped list is %d wide, narrower than its columns (280) in %s" % (right - left, shot.path))
    # The grid line after the first column: at x = 129 from the list's inner left edge,
    # dotted down the row (black and white in turn).
    x = left + 1 + 129
    column = [shot.pixel(x, y) for y in range(top + 2, top + 14)]
    blacks = sum(1 for c in column if c == BLACK)
    if not 3 <= blacks <= 9:
        demo.fail("no dotted grid line at x %d of the dropped list (%d black pixels of 12) in %s"
                  % (x, blacks, shot.path))
    # Each column shows text: dark pixels in the first row's cells.
    for name, (cell_left, cell_right) in (("host", (2, 128)), ("pages", (131, 188)), ("date", (191, 278))):
        inked = any(sum(shot.pixel(left + 1 + cx, y)) < 200
                    for cx in range(cell_left + 2, cell_right - 2) for y in range(top + 3, top + 12))
        if not inked:
            demo.fail("the %s column of the first row shows no text in %s" % (name, shot.path))
    # The third row chosen: the field shows its host.
    row = (bottom - top - 2) // 4 if bottom - top > 8 else 13
    demo.click("list", where="topleft", dx=40, dy=1 + row * 2 + row // 2)
    demo.settle(0.4)
    shot = demo.shot("chosen")
    cl, ct, cr, cb = demo.mark("combo")
    field = [(x, y) for x in range(cl + 4, cr - 24) for y in range(ct + 4, cb - 4)]
    if all(shot.pixel(x, y) == before.pixel(x, y) for x, y in field):
        demo.fail("the field shows the same host after choosing another row in %s" % shot.path)
    demo.stop()
