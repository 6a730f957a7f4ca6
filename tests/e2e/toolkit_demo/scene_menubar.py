"""Menu bar: the frame's menu on a bar. A click drops File below its button, moving to
view switches the drop-down, Escape leaves the bar in menu mode, Alt+F and the arrow keys
walk the drop-downs, and the 2003 look paints the bar on the dock area's band."""

SCENE = "menubar"


def popup_below(demo, shot, item, panel):
    """True when something other than the panel's colour lies below a bar item's left
    edge (past the toolbar under the bar)."""
    x, y = demo.point(item, "bottomleft", 2, 40)
    return shot.pixel(x, y) != panel


def check_open(demo, shot, expected, panel):
    """A drop-down starts at its item's left edge; File's is wide enough to reach under
    view, so view's is told by File's column being clear."""
    below_file = popup_below(demo, shot, "bar.file", panel)
    below_view = popup_below(demo, shot, "bar.view", panel)
    seen = "bar.file" if below_file else "bar.view" if below_view else None
    if seen != expected:
        demo.fail("the drop-down of %s is expected, %s is seen in %s" % (expected, seen, shot.path))


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("frame")
    # The toolbar's buttons have no handlers and show disabled: the image's shape, with
    # its fully transparent pixels (the first image's two right columns from row 7 down
    # and its bottom row) left as the button's background: what is drawn covers less
    # than the whole 16 x 16 square in the dark colour.
    left, top, right, bottom = demo.mark("tools.first")
    background = shot.pixel(left + 1, top + 1)
    drawn = [(x, y) for x in range(left + 1, right - 1) for y in range(top + 1, bottom - 1)
             if sum(shot.pixel(x, y)) < sum(background) - 150]
    if not drawn:
        demo.fail("the disabled first button shows no image in %s" % shot.path)
    else:
        width = max(x for x, _ in drawn) - min(x for x, _ in drawn) + 1
        height = max(y for _, y in drawn) - min(y for _, y in drawn) + 1
        if width * height >= 250:
            demo.fail("the disabled first button's image is drawn as a %d x %d block in %s"
                      % (width, height, shot.path))
    panel = shot.pixel(*demo.point("bar.view", "bottomleft", 2, 40))
    text = [shot.pixel(x, y) for x in range(demo.mark("bar.file")[0], demo.mark("bar.file")[2])
            for y in range(demo.mark("bar.file")[1], demo.mark("bar.file")[3])]
    if not any(sum(c) < 200 for c in text):
        demo.fail("the File button shows no text in %s" % shot.path)

    demo.click("bar.file")
    demo.settle(0.6)
    shot = demo.shot("file-by-mouse")
    check_open(demo, shot, "bar.file", panel)
    # The open title joins its menu: the menu's column colour inside a grey frame.
    demo.expect_colour(shot, "bar.file", (128, 128, 128), where="topleft", dy=10, what="the open title's frame")
    demo.expect_colour(shot, "bar.file", (218, 215, 208), where="topleft", dx=2, dy=4, what="the open title's face")

    demo.move("bar.view")
    demo.settle(0.4)
    shot = demo.shot("view-by-hover")
    check_open(demo, shot, "bar.view", panel)

    demo.key("Escape")
    shot = demo.shot("menu-mode")
    check_open(demo, shot, None, panel)
    demo.key("Escape")

    demo.key("alt+f")
    shot = demo.shot("file-by-keyboard")
    check_open(demo, shot, "bar.file", panel)
    demo.key("Right")
    shot = demo.shot("view-by-keyboard")
    check_open(demo, shot, "bar.view", panel)
    demo.key("Escape", "Escape")
    shot = demo.shot("closed")
    check_open(demo, shot, None, panel)

    demo.click("look.Office 2003")
    demo.click("bar.window")
    shot = demo.shot("office2003-window")
    left = shot.pixel(*demo.point("bar", "topleft", 4, 2))
    right = shot.pixel(*demo.point("bar", "topright", -4, 2))
    if left == right:
        demo.fail("the 2003 menu bar shows no band: %s at both ends in %s" % (left, shot.path))
    demo.key("Escape", "Escape")
    demo.stop()
