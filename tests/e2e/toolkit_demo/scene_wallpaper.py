"""Wallpapers: a 40 x 40 picture of four coloured quarters, tiled across two neighbouring
windows from the frame's corner so the pattern runs on between them, centred, stretched,
and in a corner that moves on to the next corner at each click."""

SCENE = "wallpaper"

RED, GREEN = (220, 40, 40), (40, 180, 60)
BLUE, YELLOW = (40, 60, 200), (230, 200, 40)
FILL = (250, 245, 230)
SIZE = 40


def quarter(x, y):
    """The colour of the picture's pixel (x, y)."""
    if y % SIZE < SIZE // 2:
        return RED if x % SIZE < SIZE // 2 else GREEN
    return BLUE if x % SIZE < SIZE // 2 else YELLOW


def check_tiles(demo, shot):
    client_left, client_top = demo.mark("frame.client")[:2]
    for name in ("tile.left", "tile.right"):
        left, top, right, bottom = demo.mark(name)
        # Both sides of the seam and a few places inside, each against the picture
        # laid from the frame's corner.
        for x in (left, left + 13, (left + right) // 2 + 7, right - 1):
            for y in (top, top + 25, bottom - 1):
                expected = quarter(x - client_left, y - client_top)
                demo.expect_colour(shot, name, expected, where="topleft", dx=x - left, dy=y - top,
                                   what="%s tile at (%d, %d)" % (name, x, y))


def check_corner(demo, shot, corner):
    left, top, right, bottom = demo.mark("corner")
    width, height = right - left, bottom - top
    x0 = 0 if "left" in corner else width - SIZE
    y0 = 0 if "top" in corner else height - SIZE
    for dx, dy in ((5, 5), (SIZE - 5, SIZE - 5), (5, SIZE - 5)):
        demo.expect_colour(shot, "corner", quarter(dx, dy), where="topleft", dx=x0 + dx, dy=y0 + dy,
                           what="the picture %s" % corner)
    # The opposite corner shows the fill.
    demo.expect_colour(shot, "corner", FILL, where="topleft", dx=width - 1 - x0 - 5 if x0 == 0 else 5,
                       dy=height - 1 - y0 - 5 if y0 == 0 else 5, what="the fill away from the picture %s" % corner)


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("painted")
    check_tiles(demo, shot)
    demo.expect_colour(shot, "centre", RED, dx=-10, dy=-10, what="the centred picture's top left quarter")
    demo.expect_colour(shot, "centre", YELLOW, dx=10, dy=10, what="the centred picture's bottom right quarter")
    demo.expect_colour(shot, "centre", FILL, where="topleft", dx=5, dy=5, what="the fill around the centred picture")
    demo.expect_colour(shot, "stretch", RED, where="topleft", dx=50, dy=30, what="the stretched top left quarter")
    demo.expect_colour(shot, "stretch", YELLOW, where="bottomright", dx=-50, dy=-30,
                       what="the stretched bottom right quarter")
    check_corner(demo, shot, "top left")

    for corner in ("top right", "bottom right", "bottom left"):
        demo.click("corner")
        check_corner(demo, demo.shot("corner " + corner), corner)
    demo.stop()
