"""Extended list box and font list box. The sites list shows its two recent sites in a
block at the top with a grey line under it, its warning item in its own colours, a chosen
item highlighted across its row and an item's own tip when the pointer rests on it. The
font list shows each font's name in that font
(a symbol font's name in brackets, in the list's own font) beside an image that tells
TrueType fonts from the others; a double-click puts a font at the top, among the recent
ones, with the line under it."""

SCENE = "list_boxes"

WINDOW = (255, 255, 255)
SHADOW = (128, 128, 128)
HIGHLIGHT = (10, 36, 106)
WARNING_BACK = (255, 250, 205)
TIP_BACK = (255, 255, 225)


def ink_rows(shot, demo, name, skip=22):
    """The rows of an item that hold dark text, right of its image."""
    left, top, right, bottom = demo.mark(name)
    return [y for y in range(top, bottom) if any(sum(shot.pixel(x, y)) < 300 for x in range(left + skip, right - 4))]


def has_blue(shot, demo, name):
    left, top, right, bottom = demo.mark(name)
    return any(b > r + 80 for x in range(left, left + 20) for y in range(top, bottom)
               for r, g, b in [shot.pixel(x, y)])


def expect_mru_line(demo, shot, name, what):
    """The last item of the recent block ends in a two-pixel grey line, one pixel below
    the top of its last four rows."""
    left, top, right, bottom = demo.mark(name)
    x = right - 30
    for y, colour in ((bottom - 4, WINDOW), (bottom - 3, SHADOW), (bottom - 2, SHADOW), (bottom - 1, WINDOW)):
        seen = shot.pixel(x, y)
        if seen != colour:
            demo.fail("%s: at (%d, %d) under its last recent item is %s, expected %s in %s"
                      % (what, x, y, seen, colour, shot.path))


def run(demo):
    demo.start(SCENE)
    demo.wait(lambda: "fonts:Verdana" in demo.marks(), 10)
    shot = demo.shot("lists")
    expect_mru_line(demo, shot, "sites:shop.example.test", "the sites list")
    left, top, right, bottom = demo.mark("sites:old.example.test: 12 broken links")
    demo.expect_colour(shot, "sites:old.example.test: 12 broken links", WARNING_BACK, where="topright", dx=-6,
                       dy=(bottom - top) // 2, what="the warning item's background")
    if not any(r > 150 and g < 80 for x in range(left + 30, right - 60) for y in range(top, bottom)
               for r, g, b in [shot.pixel(x, y)]):
        demo.fail("the warning item's text is not red in %s" % shot.path)

    # Each font in its own face at the preview height: capitals about 14 pixels tall; the
    # symbol font's name in the list's own small font.
    for face in ("Arial", "Courier New", "Times New Roman", "Verdana"):
        rows = ink_rows(shot, demo, "fonts:" + face)
        if len(rows) < 12:
            demo.fail("%s is drawn %d pixels tall, not at the preview height, in %s" % (face, len(rows), shot.path))
    rows = ink_rows(shot, demo, "fonts:Marlett")
    if not 6 <= len(rows) <= 11:
        demo.fail("the symbol font's name is drawn %d pixels tall, not in the list's font, in %s" % (len(rows), shot.path))
    for face, truetype in (("Arial", True), ("Times New Roman", True), ("Courier", False), ("System", False)):
        if has_blue(shot, demo, "fonts:" + face) != truetype:
            demo.fail("%s shows the image of %s font in %s" % (face, "another" if truetype else "a TrueType", shot.path))

    # A chosen site is highlighted across its whole row.
    demo.click("sites:example.test", where="topleft", dx=60, dy=6)
    demo.settle(0.3)
    shot = demo.shot("site-chosen")
    demo.expect_colour(shot, "sites:example.test", HIGHLIGHT, where="topright", dx=-6, dy=4,
                       what="the chosen site's row")

    # Resting on the item with a tip of its own shows that tip, not the list's empty one.
    x, y = demo.point("sites:blog.example.test")
    demo.quiet(["xdotool", "mousemove", "--sync", str(x), str(y)])
    demo.settle(0.2)
    demo.quiet(["xdotool", "mousemove", "--sync", str(x + 2), str(y)])
    demo.settle(1.5)
    shot = demo.shot("item-tip")
    tip = [(tx, ty) for ty in range(y + 4, min(y + 60, shot.height)) for tx in range(max(x - 40, 0), x + 120)
           if shot.pixel(tx, ty) == TIP_BACK]
    if len(tip) < 200:
        demo.fail("no tip shows under the item with a tooltip text in %s" % shot.path)

    # A double-clicked font joins the recent fonts at the top, with the line under it.
    before = demo.mark("fonts:Arial")
    x, y = demo.point("fonts:Times New Roman")
    demo.quiet(["xdotool", "mousemove", "--sync", str(x), str(y)])
    demo.settle(0.2)
    demo.quiet(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
    demo.wait(lambda: demo.mark("fonts:Times New Roman")[1] < before[1], 5)
    demo.settle(0.4)
    shot = demo.shot("font-picked")
    picked = demo.mark("fonts:Times New Roman")
    if picked[1] != before[1]:
        demo.fail("the picked font is at the top %d, not at the list's first row %d" % (picked[1], before[1]))
    expect_mru_line(demo, shot, "fonts:Times New Roman", "the font list")
    demo.expect_colour(shot, "fonts:Times New Roman", HIGHLIGHT, where="topright", dx=-6, dy=4,
                       what="the picked font's row")
    demo.stop()
