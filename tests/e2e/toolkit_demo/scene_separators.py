"""Separators: each line is an etched groove two pixels thick across the middle of its
control (shadow above, highlight below), stopping short of its caption; a vertical one
runs down its control with the shadow on the left."""

SCENE = "separators"

BTNFACE = (212, 208, 200)
SHADOW = (128, 128, 128)
HIGHLIGHT = (255, 255, 255)


def dark_columns(shot, demo, name):
    """The columns of a mark's middle rows that hold text (dark pixels)."""
    left, top, right, bottom = demo.mark(name)
    return [x for x in range(left, right)
            if any(sum(shot.pixel(x, y)) < 250 for y in range(top + 2, bottom - 2))]


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("separators")
    for name in ("line.left", "line.centre", "line.right", "line.plain"):
        left, top, right, bottom = demo.mark(name)
        groove = top + (bottom - top + 1) // 2 - 1
        text = dark_columns(shot, demo, name)
        # A point of the groove away from the caption.
        if name == "line.left":
            x = right - 10
        elif name == "line.right":
            x = left + 10
        else:
            x = left + 10
        demo.expect_colour(shot, name, SHADOW, where="topleft", dx=x - left, dy=groove - top,
                           what="%s groove's upper row" % name)
        demo.expect_colour(shot, name, HIGHLIGHT, where="topleft", dx=x - left, dy=groove - top + 1,
                           what="%s groove's lower row" % name)
        demo.expect_colour(shot, name, BTNFACE, where="topleft", dx=x - left, dy=groove - top - 2,
                           what="%s above the groove" % name)
        if name == "line.plain":
            if text:
                demo.fail("the line without a caption shows text at x %d in %s" % (text[0], shot.path))
            continue
        if not text:
            demo.fail("%s shows no caption in %s" % (name, shot.path))
            continue
        first, last = text[0], text[-1]
        where = {"line.left": first - left < 4, "line.right": right - last < 6,
                 "line.centre": abs((first + last) // 2 - (left + right) // 2) < 6}[name]
        if not where:
            demo.fail("%s: caption from x %d to %d in a line from %d to %d is not where its alignment puts it, in %s"
                      % (name, first, last, left, right, shot.path))
        # The groove stops short of the caption: 6 pixels of face on each side.
        gap = first - 3 if name != "line.left" else last + 3
        demo.expect_colour(shot, name, BTNFACE, where="topleft", dx=gap - left, dy=groove - top,
                           what="%s gap beside its caption" % name)

    left, top, right, bottom = demo.mark("vertical")
    groove = left + (right - left + 1) // 2 - 1
    demo.expect_colour(shot, "vertical", SHADOW, where="topleft", dx=groove - left, dy=bottom - top - 10,
                       what="vertical groove's left column")
    demo.expect_colour(shot, "vertical", HIGHLIGHT, where="topleft", dx=groove - left + 1, dy=bottom - top - 10,
                       what="vertical groove's right column")
    caption_rows = [y for y in range(top, top + 60)
                    if any(sum(shot.pixel(x, y)) < 250 for x in range(left + 1, right - 1))]
    if not caption_rows or caption_rows[0] - top > 4:
        demo.fail("the vertical separator's caption is not at its top in %s" % shot.path)
    demo.stop()
