"""Skins: the skinned combo boxes and tab controls in each of the three looks, switched
by the look buttons as a program's commands would; the colours are those the schemes
compute from the system colours."""

import struct

SCENE = "skins"

# The platform's system colours (the Windows classic table).
WINDOW = (255, 255, 255)
HIGHLIGHT = (10, 36, 106)
BTNFACE = (212, 208, 200)
BTNSHADOW = (128, 128, 128)
GRAYTEXT = (128, 128, 128)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def blend(colours, weights):
    """Per channel the single-precision weighted sum, truncated and capped at 255."""
    out = []
    for channel in range(3):
        total = None
        for colour, weight in zip(colours, weights):
            term = f32(f32(colour[channel]) * f32(weight))
            total = term if total is None else f32(total + term)
        out.append(min(int(total), 255))
    return tuple(out)


def shift(colour, delta):
    return tuple(min(max(c + d, 0), 255) for c, d in zip(colour, delta))


LIGHT_FACE = tuple(min(int(f32(f32(c) * f32(1.2))), 255) for c in BTNFACE)
XP_BACKGROUND = blend([WINDOW, BTNFACE], [0.16, 0.84])
XP_HOT = blend([WINDOW, HIGHLIGHT], [0.7, 0.3])
XP_ARROW = shift(GRAYTEXT, (-8, -12, -22))
TOOLBAR_LIGHT = blend([WINDOW, BTNFACE], [0.78, 0.22])
TOOLBAR_DARK = blend([WINDOW, BTNFACE], [0.04, 0.96])


def look(demo, name):
    demo.click("look." + name)
    # Away from the controls, so nothing is hot unless a check wants it.
    demo.move("look.Classic", dy=-30)


def between(demo, shot, name, low, high, where="topleft", dx=0, dy=0, what=None):
    x, y = demo.point(name, where, dx, dy)
    seen = shot.pixel(x, y)
    if not all(min(a, b) <= s <= max(a, b) for s, a, b in zip(seen, low, high)):
        demo.fail("%s at (%d, %d) is %s, expected between %s and %s in %s" %
                  (what or name, x, y, seen, low, high, shot.path.rsplit("/", 1)[-1]))


def ink_rows(shot, box, dark=250):
    """How many rows of a box hold a dark (text) pixel."""
    left, top, right, bottom = box
    return sum(1 for y in range(top, bottom)
               if any(sum(shot.pixel(x, y)) < dark for x in range(left, right)))


def run(demo):
    demo.start(SCENE)

    look(demo, "Classic")
    shot = demo.shot("classic")
    # The combos' text is in the dialog font (about 11 pixels from the tops of the capitals
    # to the feet of the descenders), not the taller, bold system font.
    for name in ("combo.first", "combo.second"):
        left, top, right, bottom = demo.mark(name)
        rows = ink_rows(shot, (left + 4, top + 3, right - 22, bottom - 3))
        if not 5 <= rows <= 11:
            demo.fail("%s: its text is %d rows high, expected the dialog font's 5-11 in %s" %
                      (name, rows, shot.path.rsplit("/", 1)[-1]))
    demo.expect_colour(shot, "tabs", BTNFACE, where="topright", dx=-10, dy=2, what="Classic tab strip")

    look(demo, "Office XP")
    shot = demo.shot("xp")
    demo.expect_colour(shot, "combo.first", XP_BACKGROUND, where="topleft", what="XP combo frame")
    demo.expect_colour(shot, "tabs", LIGHT_FACE, where="topright", dx=-10, dy=2, what="XP tab strip")
    demo.expect_colour(shot, "tabs", BTNFACE, where="topleft", dx=6, dy=14, what="XP selected tab")
    demo.expect_colour(shot, "arrows", LIGHT_FACE, where="topleft", dx=1, dy=1, what="XP arrows' background")

    demo.move("combo.second", where="topright", dx=-6, dy=5)
    shot = demo.shot("xp-hot-combo")
    demo.expect_colour(shot, "combo.second", XP_HOT, where="topright", dx=-6, dy=5, what="XP hot combo button")
    demo.expect_colour(shot, "combo.first", XP_BACKGROUND, where="topright", dx=-6, dy=5, what="XP combo not hot")

    # The right arrow can scroll: hovering it raises its button (white top-left edge).
    left, top, right, bottom = demo.mark("arrows")
    half = (right - left - 4) // 2
    demo.move("arrows", where="topleft", dx=2 + half + 4, dy=(bottom - top) // 2)
    shot = demo.shot("xp-hot-arrow")
    demo.expect_colour(shot, "arrows", (255, 255, 255), where="topleft", dx=2 + half + 1, dy=3,
                       what="XP raised arrow button")
    demo.expect_colour(shot, "arrows", LIGHT_FACE, where="topleft", dx=3, dy=3, what="XP arrow that cannot scroll")

    look(demo, "Office 2003")
    shot = demo.shot("office2003")
    between(demo, shot, "tabs", TOOLBAR_LIGHT, TOOLBAR_DARK, where="topright", dx=-10, dy=2, what="2003 tab strip")
    demo.expect_colour(shot, "tabs", TOOLBAR_LIGHT, where="topleft", dx=6, dy=14, what="2003 selected tab")
    between(demo, shot, "combo.first", TOOLBAR_LIGHT, TOOLBAR_DARK, where="topleft",
            what="2003 combo frame")

    look(demo, "Office XP")
    shot = demo.shot("xp-again")
    demo.expect_colour(shot, "tabs", LIGHT_FACE, where="topright", dx=-10, dy=2, what="XP tab strip after 2003")
    demo.stop()
