"""History: typing an address and pressing the add button puts it on top of the list;
the drop-down shows it above the older ones; picking an older entry puts it in the
field; the delete button takes the picked entry out of the list."""

SCENE = "history"

WHITE = (255, 255, 255)


def changed(a, b, box, step=2):
    """How many pixels of the box differ between two shots."""
    left, top, right, bottom = box
    return sum(1 for x in range(left, right, step) for y in range(top, bottom, step) if a.pixel(x, y) != b.pixel(x, y))


def field(demo):
    """The edit part of the combo: its left side, clear of the drop button."""
    left, top, right, bottom = demo.mark("combo")
    return (left + 3, top + 3, right - 24, top + 20)


def run(demo):
    demo.start(SCENE)
    start = demo.shot("start")
    # The bar stands right of the field with its three buttons' images on the face.
    t_left, t_top, t_right, t_bottom = demo.mark("toolbar")
    c_left, c_top, c_right, c_bottom = demo.mark("combo")
    if t_left < c_right - 4 or t_left > c_right + 8:
        demo.fail("the toolbar at %s is not right of the combo at %s" % ((t_left, t_top, t_right, t_bottom),
                                                                        (c_left, c_top, c_right, c_bottom)))
    face = start.pixel(c_left - 6, c_top + 4)
    # The buttons start where the combo ends, its edge still showing, with no line
    # running above them.
    a_left, a_top, a_right, a_bottom = demo.mark("add")
    if a_left != c_right:
        demo.fail("the first button starts at %d, not at the combo's right edge %d" % (a_left, c_right))
    if start.pixel(c_right - 1, (c_top + c_bottom) // 2) == face:
        demo.fail("the toolbar covers the combo's right edge in %s" % start.path)
    for y in range(t_top, a_top):
        if start.pixel((a_left + a_right) // 2, y) != face:
            demo.fail("a line runs above the buttons at row %d in %s" % (y, start.path))
    for name in ("add", "delete", "browse"):
        left, top, right, bottom = demo.mark(name)
        drawn = sum(1 for x in range(left, right) for y in range(top, bottom) if start.pixel(x, y) != face)
        if drawn < 20:
            demo.fail("the %s button shows no image in %s" % (name, start.path))

    # Resting on a button shows its tip.
    demo.move("browse")
    demo.settle(1.5)
    tip = demo.shot("tip")
    left, top, right, bottom = demo.mark("browse")
    pale = sum(1 for x in range(left - 40, right + 60) for y in range(bottom, bottom + 40)
               if tip.pixel(x, y)[0] > 240 and tip.pixel(x, y)[1] > 240 and 200 <= tip.pixel(x, y)[2] <= 235)
    if pale < 100:
        demo.fail("no tip shows under the browse button in %s" % tip.path)

    demo.click("combo", where="topleft", dx=30, dy=10)
    demo.type("https://corvale.test/news/")
    typed = demo.shot("typed")
    if changed(start, typed, field(demo)) < 20:
        demo.fail("the typed address does not show in the field in %s" % typed.path)
    demo.click("add")
    demo.settle(0.4)

    # The drop-down: the new address on top, then the three older ones.
    demo.click("combo", where="topright", dx=-8, dy=10)
    demo.settle(0.6)
    dropped = demo.shot("dropped")
    l_left, l_top, l_right, l_bottom = demo.mark("list")
    if l_bottom - l_top < 4 * 13:
        demo.fail("the list %s is too short for four entries" % ((l_left, l_top, l_right, l_bottom),))
    inked = [y for y in range(l_top + 2, l_top + 4 * 13) if any(dropped.pixel(x, y) != WHITE
                                                                 for x in range(l_left + 4, l_left + 60))]
    if len(inked) < 4 * 4:
        demo.fail("the list shows no entries in %s" % dropped.path)

    # Pick the third entry ("https://example.test/docs/", rows of 13 pixels): it goes
    # into the field.
    demo.click("list", where="topleft", dx=30, dy=2 * 13 + 6)
    demo.settle(0.6)
    picked = demo.shot("picked")
    if changed(typed, picked, field(demo)) < 20:
        demo.fail("picking an older entry left the field as it was in %s" % picked.path)

    # Delete it: the list now holds three entries.
    demo.click("delete")
    demo.settle(0.4)
    demo.shot("deleted")
    demo.click("combo", where="topright", dx=-8, dy=10)
    demo.settle(0.6)
    after = demo.shot("dropped-after-delete")
    if changed(dropped, after, (l_left + 2, l_top + 2, l_right - 20, l_bottom - 2)) < 10:
        demo.fail("the list looks the same after the delete button in %s" % after.path)
    demo.key("Escape")
    demo.stop()
