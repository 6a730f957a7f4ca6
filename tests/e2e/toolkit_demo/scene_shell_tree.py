"""Shell folder tree: rooted at a folder with two folders and a file, it shows a row for
each, folders before the file, each with text; a click on a row selects it."""

SCENE = "shell_tree"
ROWS = ("Alpha", "Beta", "notes.txt")


def shown(demo, name):
    marks = demo.marks()
    if name not in marks:
        return False
    left, top, right, bottom = marks[name]
    return right > left and bottom > top


def dark_pixels(demo, shot, name):
    left, top, right, bottom = demo.mark(name)
    return sum(1 for x in range(left, right) for y in range(top, bottom) if max(shot.pixel(x, y)) < 0x60)


def run(demo):
    demo.start(SCENE)
    if not demo.wait(lambda: all(shown(demo, "row." + row) for row in ROWS), 10):
        shot = demo.shot("no-rows")
        demo.fail("the tree does not show the rows %s in %s" % (", ".join(ROWS), shot.path))
        demo.stop()
        return
    demo.settle(1.0)
    shot = demo.shot("shown")
    for row in ROWS:
        if dark_pixels(demo, shot, "row." + row) < 10:
            demo.fail("the row %s shows no text in %s" % (row, shot.path))
    tops = [demo.mark("row." + row)[1] for row in ROWS]
    if tops != sorted(tops):
        demo.fail("the rows are not in the order %s (tops %s)" % (", ".join(ROWS), tops))

    demo.click("row.Beta")
    selected = demo.wait(lambda: shown(demo, "selected.Beta"), 5)
    demo.settle(0.4)
    shot = demo.shot("selected")
    if not selected:
        demo.fail("a click on Beta did not select it (%s)" % shot.path)
    else:
        left, top, right, bottom = demo.mark("selected.Beta")
        colour = shot.pixel(left + 1, (top + bottom) // 2)
        if min(colour) > 0xC0:
            demo.fail("the selected row is not highlighted (%s at its left) in %s" % (colour, shot.path))
    demo.stop()
