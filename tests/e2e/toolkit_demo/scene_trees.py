"""Trees: a click on the Name title sorts the groups; Right and Left expand and collapse
the selected group, a click on its button expands it again; a second click on a kind
opens the drop-down list over the cell, Enter keeps the choice and Escape drops it, and
the same on a name opens the edit box; in
the option tree a click flips a check box and a radio button switches its neighbour off."""

SCENE = "trees"

FRUITS = (200, 0, 0)
NUTS = (0, 0, 200)
VEGETABLES = (0, 128, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GRID = (230, 230, 230)


def count(shot, demo, name, colour, tolerance=60):
    """How many pixels of a colour a marked place shows."""
    left, top, right, bottom = demo.mark(name)
    return sum(1 for x in range(left, right) for y in range(top, bottom)
               if demo.near(shot.pixel(x, y), colour, tolerance))


def region(shot, demo, name):
    left, top, right, bottom = demo.mark(name)
    return [shot.pixel(x, y) for x in range(left, right) for y in range(top, bottom)]


def expect_row(demo, shot, row, colour, what):
    if count(shot, demo, "row%d" % row, colour) == 0:
        demo.fail("row %d does not show %s in %s" % (row, what, shot.path))


def run(demo):
    demo.start(SCENE)
    start = demo.shot("start")
    expect_row(demo, start, 0, VEGETABLES, "the vegetables, inserted first")

    demo.click("header_name")
    demo.settle(0.6)
    sorted_shot = demo.shot("sorted")
    expect_row(demo, sorted_shot, 0, FRUITS, "the fruits after sorting by name")
    expect_row(demo, sorted_shot, 1, NUTS, "the nuts after sorting by name")

    demo.click("row0")
    demo.key("Right")
    expanded = demo.shot("expanded_by_key")
    if count(expanded, demo, "row1", NUTS) or not count(expanded, demo, "row1", BLACK, 90):
        demo.fail("Right did not show the fruits' first child in row 1: %s" % expanded.path)

    demo.key("Left")
    collapsed = demo.shot("collapsed_by_key")
    expect_row(demo, collapsed, 1, NUTS, "the nuts again after Left collapsed the fruits")

    demo.click("button0")
    demo.settle(0.6)
    by_mouse = demo.shot("expanded_by_mouse")
    if count(by_mouse, demo, "row1", NUTS):
        demo.fail("a click on the button did not expand the fruits: %s" % by_mouse.path)

    # Row 1 is the first fruit: select it, then click its kind again to edit it.
    demo.click("kind1")
    demo.settle(1.0)
    before_edit = demo.shot("before_edit")
    demo.click("kind1")
    demo.settle(1.2)
    combo = demo.shot("combo_open")
    if region(combo, demo, "kindcell1") == region(before_edit, demo, "kindcell1"):
        demo.fail("no drop-down list opened over the kind cell: %s" % combo.path)
    demo.key("Down")
    demo.key("Return")
    demo.settle(0.6)
    stored = demo.shot("combo_stored")
    if region(stored, demo, "kind1") == region(before_edit, demo, "kind1"):
        demo.fail("Enter did not store the new kind: %s" % stored.path)

    demo.click("kind1")
    demo.settle(1.2)
    demo.key("Down")
    demo.key("Escape")
    demo.settle(0.6)
    cancelled = demo.shot("combo_cancelled")
    if region(cancelled, demo, "kind1") != region(stored, demo, "kind1"):
        demo.fail("Escape changed the kind: %s" % cancelled.path)

    # The second fruit's name in the edit box: a new name with Enter, none with Escape.
    demo.click("row2", where="topleft", dx=8, dy=6)
    demo.settle(1.0)
    demo.click("row2", where="topleft", dx=8, dy=6)
    demo.settle(1.2)
    editing = demo.shot("edit_open")
    demo.key("End")
    demo.expect_text_in_place(cancelled, demo.shot("edit_in_place"), "row2", "the edit box over the second fruit")
    demo.key("ctrl+a")
    demo.type("Plum")
    demo.key("Return")
    demo.settle(0.6)
    renamed = demo.shot("edit_stored")
    if region(renamed, demo, "row2") == region(cancelled, demo, "row2"):
        demo.fail("the edit box did not rename the row: %s and %s" % (editing.path, renamed.path))
    demo.click("row2", where="topleft", dx=8, dy=6)
    demo.settle(1.2)
    demo.type("Fig")
    demo.key("Escape")
    demo.settle(0.6)
    kept = demo.shot("edit_cancelled")
    if region(kept, demo, "row2") != region(renamed, demo, "row2"):
        demo.fail("Escape in the edit box changed the name: %s" % kept.path)

    grid_before = region(kept, demo, "opt_grid")
    demo.click("opt_grid")
    demo.settle(0.6)
    flipped = demo.shot("check_flipped")
    demo.expect_colour(kept, "grid_line", GRID, what="the grid line while \"Show grid\" is on")
    demo.expect_colour(flipped, "grid_line", WHITE, what="the first row where the grid line was after \"Show grid\" went off")
    if region(flipped, demo, "opt_grid") == grid_before:
        demo.fail("the check box did not change: %s" % flipped.path)
    small_before = region(flipped, demo, "opt_small")
    demo.click("opt_large")
    demo.settle(0.6)
    radio = demo.shot("radio_switched")
    if region(radio, demo, "opt_small") == small_before:
        demo.fail("switching on Large did not switch off Small: %s" % radio.path)
    demo.stop()
