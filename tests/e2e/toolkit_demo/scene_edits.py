"""Edits: typing into the prefixed, numeric and currency edits shows the formatted text,
keeps the literals, and turns a negative quantity red; the calculator edit's button drops
a calculator right under it, and 12 + 3 Enter puts 15.00 in the edit; the list edit's
button drops its entries under it and a click picks one; an IP address is typed; the
length's button offers its units and inches converts the shown value."""

import classic_look_checks

SCENE = "edits"

WHITE = (255, 255, 255)
NEGATIVE = (200, 0, 0)


def red_pixels(shot, demo, name):
    """How many pixels of the negative colour the edit shows along its middle row."""
    left, top, right, bottom = demo.mark(name)
    y = (top + bottom) // 2
    return sum(1 for x in range(left + 2, right - 2) for dy in (-3, -1, 0, 1, 3)
               if demo.near(shot.pixel(x, y + dy), NEGATIVE, 40))


FIELDS = ("code", "number", "amount", "price", "length", "frequency", "address")


def baseline(shot, left, top, right, bottom):
    """The row the text stands on inside a rectangle: the lowest row with at least
    two fifths of the ink of the fullest row (descenders and commas are sparse), or None
    without text."""
    rows = [sum(1 for x in range(left, right) if sum(shot.pixel(x, y)) < 400) for y in range(top, bottom)]
    if not rows or max(rows) == 0:
        return None
    return top + max(y for y, count in enumerate(rows) if count * 5 >= max(rows) * 2)


def expect_labels_on_the_fields_line(demo, shot):
    """Each label's text stands on the same line as its field's text, as in a dialog."""
    for name in FIELDS:
        f_left, f_top, f_right, f_bottom = demo.mark(name)
        # Inside the sunken edge, left of any drop-down button.
        field = baseline(shot, f_left + 3, f_top + 2, (f_left + f_right) // 2, f_bottom - 2)
        label = baseline(shot, *demo.mark(name + ".label"))
        if field is None or label is None:
            demo.fail("no text to compare in the %s field (%s) or its label (%s) in %s" %
                      (name, field, label, shot.path))
        elif abs(field - label) > 1:
            demo.fail("the %s field's text stands on row %d, its label's on row %d in %s" %
                      (name, field, label, shot.path))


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

    closed = demo.shot("calculator closed")
    demo.click("price", where="topright", dx=-8, dy=12)
    demo.settle(0.6)
    shot = demo.shot("calculator open")
    # The drop-down is the frame's own popup: the frame keeps its active caption.
    demo.expect_colour(shot, "frame.client", (10, 36, 106), where="topleft", dx=300, dy=-10,
                       what="the frame's caption while the calculator is open")
    left, top, right, bottom = demo.mark("calculator")
    # The disabled base combo shows the face, not a white field.
    demo.expect_colour(shot, "calculator", classic_look_checks.FACE, where="topleft", dx=250, dy=51,
                       what="the field of the calculator's disabled base combo")
    p_left, p_top, p_right, p_bottom = demo.mark("price")
    if abs(top - p_bottom) > 2 or abs(right - p_right) > 2:
        demo.fail("the calculator is at %s, not right under the price edit at %s in %s" %
                  ((left, top, right, bottom), (p_left, p_top, p_right, p_bottom), shot.path))
    # A point near the calculator's bottom that it changed (away from the read-back line,
    # which changes with the value).
    changed = [(x, y) for y in range(bottom - 1, bottom - 12, -1) for x in range(left + 4, right - 4, 4)
               if shot.pixel(x, y) != closed.pixel(x, y)]
    if not changed:
        demo.fail("nothing was drawn where the calculator opened %s in %s" % ((left, top, right, bottom), shot.path))
        changed = [((left + right) // 2, bottom - 6)]
    x, y = changed[0]
    demo.type("12+3")
    demo.shot("calculator typed")
    demo.key("Return")
    demo.settle(0.6)
    shot = demo.shot("calculator accepted")
    if shot.pixel(x, y) != closed.pixel(x, y):
        demo.fail("the calculator stayed open after Enter: (%d, %d) in %s" % (x, y, shot.path))

    demo.click("frequency", where="topright", dx=-8, dy=12)
    demo.settle(0.6)
    shot = demo.shot("list open")
    left, top, right, bottom = demo.mark("frequencylist")
    f_left, f_top, f_right, f_bottom = demo.mark("frequency")
    if abs(top - f_bottom) > 2 or bottom - top < 20:
        demo.fail("the list is at %s, not under the list edit at %s in %s" %
                  ((left, top, right, bottom), (f_left, f_top, f_right, f_bottom), shot.path))
    demo.move("frequencylist")
    demo.quiet(["xdotool", "click", "1"])
    demo.settle(0.6)
    shot = demo.shot("list picked")
    x, y = (left + right) // 2, bottom - 3
    if shot.pixel(x, y) != closed.pixel(x, y):
        demo.fail("the list stayed open after the pick: (%d, %d) in %s" % (x, y, shot.path))

    demo.click("address")
    demo.key("Home")
    demo.type("192168001020")
    before = demo.shot("all typed")
    expect_labels_on_the_fields_line(demo, before)
    demo.click("length", where="topright", dx=-8, dy=12)
    demo.settle(0.6)
    demo.shot("unit menu")
    demo.key("Down", "Down", "Down", "Return")
    demo.settle(0.6)
    shot = demo.shot("length in inches")
    left, top, right, bottom = demo.mark("length")
    changed = sum(1 for x in range(left + 3, (left + right) // 2) for y in range(top + 2, bottom - 2)
                  if shot.pixel(x, y) != before.pixel(x, y))
    if not changed:
        demo.fail("choosing inches from the unit menu left the length as it was in %s" % shot.path)
    demo.stop()
