"""Folder picker: the tree shows the prepared folders below its root item; the keyboard
walks to "Projects" (its path comes into the folder box) and opens it; the right button
on the selected row opens the shell's menu; OK hands the chosen path to the frame."""

SCENE = "folder_picker"

WHITE = (255, 255, 255)


def inked_rows(shot, box):
    """The rows of the box holding anything but the white background."""
    left, top, right, bottom = box
    return [y for y in range(top + 2, bottom - 2) if any(shot.pixel(x, y) != WHITE for x in range(left + 2, right - 20, 2))]


def changed(a, b, box, step=2):
    left, top, right, bottom = box
    return sum(1 for x in range(left, right, step) for y in range(top, bottom, step) if a.pixel(x, y) != b.pixel(x, y))


def run(demo):
    demo.start(SCENE)
    demo.wait_caption_active("picker")
    start = demo.shot("start")
    demo.expect_caption_active(start, "picker")
    tree = demo.mark("tree")
    rows = inked_rows(start, tree)
    # The root item and its two folders: three rows of text and icons.
    if len(rows) < 3 * 8:
        demo.fail("the tree shows too little (%d inked rows) in %s" % (len(rows), start.path))

    # The root row, then down twice: Pictures, Projects (sorted).
    demo.click("tree", where="topleft", dx=60, dy=9)
    demo.key("Down", "Down")
    selected = demo.shot("projects-selected")
    combo = demo.mark("combo")
    field = (combo[0] + 3, combo[1] + 3, combo[2] - 24, combo[1] + 20)
    if changed(start, selected, field) < 20:
        demo.fail("selecting Projects left the folder box empty in %s" % selected.path)

    demo.key("Right")
    demo.settle(0.6)
    expanded = demo.shot("projects-expanded")
    if len(inked_rows(expanded, tree)) <= len(rows) + 2 * 8:
        demo.fail("opening Projects showed no new folders in %s" % expanded.path)

    # The shell's menu on the selected row.
    caret = demo.mark("caret")
    demo.click("caret", button=3)
    demo.settle(0.8)
    menu = demo.shot("context-menu")
    x, y = (caret[0] + caret[2]) // 2, caret[3]
    around = (x, y, x + 100, y + 80)
    if changed(expanded, menu, around) < 40:
        demo.fail("no menu opened under the right button in %s" % menu.path)
    demo.key("Escape")
    demo.settle(0.4)
    closed = demo.shot("menu-closed")
    if changed(expanded, closed, around) > 40:
        demo.fail("the menu stayed after Escape in %s" % closed.path)

    chosen_before = demo.shot("before-ok")
    demo.click("ok")
    demo.settle(0.6)
    after = demo.shot("chosen")
    if changed(chosen_before, after, demo.mark("chosen")) < 20:
        demo.fail("OK did not hand the chosen folder to the frame in %s" % after.path)
    demo.stop()
