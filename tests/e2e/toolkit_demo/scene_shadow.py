"""Shadow window: beside a black panel on white the shadow is four pixels wide, darkest
next to the panel, lighter outwards; its top-right and bottom-left corners stay white."""

SCENE = "shadow"
WHITE = (0xFF, 0xFF, 0xFF)


def grey(level):
    return (level, level, level)


def run(demo):
    demo.start(SCENE)
    demo.wait(lambda: demo.mark("shadow")[2] > demo.mark("shadow")[0], 10)
    demo.settle(1.0)
    shot = demo.shot("shown")
    left, top, right, bottom = demo.mark("shadow")
    middle_y = (top + bottom) // 2
    middle_x = (left + right) // 2
    # White darkened: the inner line by 155 of 255, the outer line by 230 of 255.
    checks = [
        ("the inner line of the right band", right - 4, middle_y, grey(155)),
        ("the outer line of the right band", right - 1, middle_y, grey(230)),
        ("the inner line of the bottom band", middle_x, bottom - 4, grey(155)),
        ("the outer line of the bottom band", middle_x, bottom - 1, grey(230)),
        ("the top-right corner", right - 2, top + 1, WHITE),
        ("the bottom-left corner", left + 1, bottom - 2, WHITE),
    ]
    for what, x, y, colour in checks:
        seen = shot.pixel(x, y)
        if not demo.near(seen, colour, 8):
            demo.fail("%s at (%d, %d) is %s, expected %s in %s" % (what, x, y, seen, colour, shot.path))
    demo.stop()
