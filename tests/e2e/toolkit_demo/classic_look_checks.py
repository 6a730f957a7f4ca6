"""Pixel checks of what the window system draws in the classic look, shared by the scenes:
the caption's icon, embossed disabled text and the lines of a tree."""

GREY = (128, 128, 128)  # the 3-D shadow and grey-text colour
NAVY = (0, 0, 128)  # the title bar of the default application icon
FACE = (212, 208, 200)  # the 3-D face


def expect_caption_icon(demo, shot):
    """The frame has no icon of its own: its caption shows the default application icon
    at the left, above the client area (and the menu bar, when there is one)."""
    left, top, _, _ = demo.mark("frame.client")
    navy = sum(1 for x in range(max(0, left - 4), left + 20) for y in range(max(0, top - 60), top)
               if shot.pixel(x, y) == NAVY)
    if navy < 8:
        demo.fail("the frame's caption shows no icon at its left in %s" % shot.path)


def open_holes(shot, box):
    """Pixels inside embossed grey letters that are not grey: each has grey within three
    pixels to its left, to its right, above and below (the counters of "o", "e", "d")."""
    left, top, right, bottom = box

    def grey(x, y):
        return shot.pixel(x, y) == GREY

    count = 0
    for y in range(top + 3, bottom - 3):
        for x in range(left + 3, right - 3):
            if grey(x, y):
                continue
            if (any(grey(x - d, y) for d in (1, 2, 3)) and any(grey(x + d, y) for d in (1, 2, 3))
                    and any(grey(x, y - d) for d in (1, 2, 3)) and any(grey(x, y + d) for d in (1, 2, 3))):
                count += 1
    return count


def expect_open_letters(demo, shot, name, what):
    """Disabled text keeps its weight and its letters stay open, bold ones too."""
    expect_open_letters_in(demo, shot, demo.mark(name), what)


def expect_open_letters_in(demo, shot, box, what):
    holes = open_holes(shot, box)
    if holes < 6:
        demo.fail("the letters of %s are filled in (%d open pixels inside them) in %s" % (what, holes, shot.path))


def expect_no_line_above_first_root(demo, shot, name):
    """Nothing is drawn above the first root of a tree with lines: its line starts at its
    own button, half a row down."""
    left, top, _, _ = demo.mark(name)
    dots = [(x, y) for x in range(left + 2, left + 16) for y in range(top + 2, top + 5) if shot.pixel(x, y) == GREY]
    if dots:
        demo.fail("a line runs above the first root of %s at %s in %s" % (name, dots[0], shot.path))
