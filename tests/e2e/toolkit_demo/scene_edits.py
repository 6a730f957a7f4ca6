"""Edits: typing into the prefixed, numeric and currency edits shows the formatted text,
keeps the literals, and turns a negative quantity red."""

SCENE = "edits"

WHITE = (255, 255, 255)
NEGATIVE = (200, 0, 0)


def red_pixels(shot, demo, name):
    """How many pixels of the negative colour the edit shows along its middle row."""
    left, top, right, bottom = demo.mark(name)
    y = (top + bottom) // 2
    return sum(1 for x in range(left + 2, right - 2) for dy in (-3, -1, 0, 1, 3)
               if demo.near(shot.pixel(x, y + dy), NEGATIVE, 40))


def run(demo):
    demo.start(SCENE)
    demo.click("code")
    demo.key("Home")
    demo.type("4711")
    demo.click("number")
    demo.key("Home")
    demo.type("1234.5")
    demo.click("amount")
    demo.key("Home")
    demo.type("99.95")
    shot = demo.shot("typed")
    if red_pixels(shot, demo, "number"):
        demo.fail("a positive quantity is drawn in the negative colour")
    demo.click("number")
    demo.type("-")
    shot = demo.shot("negative")
    if not red_pixels(shot, demo, "number"):
        demo.fail("a negative quantity is not drawn in the negative colour")
    demo.stop()
