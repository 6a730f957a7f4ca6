"""Size toolbar: docked at the top, the ten buttons stand in one row, each showing its
image, inside a bar whose frame is the button face all round. Resting on a button shows
its tip; a click on the setting's button checks it (drawn pressed in). Dragged by the gap
between two buttons the bar floats, its buttons still in one row; narrowed by its floating
frame's corner it wraps them into two rows; dragged by the frame's caption to the left
edge it docks there, its buttons wrapped into one column, each shown whole."""

SCENE = "size_toolbar"

BTNFACE = (212, 208, 200)
HIGHLIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
INFO_BACK = (255, 255, 225)


def drag(demo, start, end, steps=5, ctrl=False):
    x, y = start
    demo.quiet(["xdotool", "mousemove", "--sync", str(x), str(y)])
    demo.settle(0.2)
    if ctrl:
        demo.quiet(["xdotool", "keydown", "ctrl"])
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.2)
    for step in range(1, steps + 1):
        demo.quiet(["xdotool", "mousemove", "--sync", str(x + (end[0] - x) * step // steps),
                    str(y + (end[1] - y) * step // steps)])
        demo.settle(0.1)
    demo.quiet(["xdotool", "mouseup", "1"])
    if ctrl:
        demo.quiet(["xdotool", "keyup", "ctrl"])
    demo.settle(0.6)


def expect_images(demo, shot):
    """The first button shows its orange image, the last its blue one."""
    for name, test, colour in (("button.first", lambda r, g, b: r > 200 and b < 80, "orange"),
                               ("button.last", lambda r, g, b: b > 200 and r < 80, "blue")):
        x, y = demo.point(name)
        if not test(*shot.pixel(x, y)):
            demo.fail("%s at (%d, %d) is %s, not %s, in %s" % (name, x, y, shot.pixel(x, y), colour, shot.path))


def run(demo):
    demo.start(SCENE)
    demo.wait(lambda: "button.toggle" in demo.marks(), 10)
    shot = demo.shot("docked-top")
    first, last = demo.mark("button.first"), demo.mark("button.last")
    if first[1] != last[1] or last[0] <= first[0]:
        demo.fail("docked at the top the buttons are not in one row: first %s, last %s" % (first, last))
    expect_images(demo, shot)
    # The bar's frame right of and under the toolbar is the button face, not left unpainted.
    left, top, right, bottom = demo.mark("bar")
    for what, x, y in (("right", right - 3, (top + bottom) // 2), ("bottom", (left + right) // 2, bottom - 3)):
        if shot.pixel(x, y) != BTNFACE:
            demo.fail("the bar's %s frame at (%d, %d) is %s, not the button face, in %s"
                      % (what, x, y, shot.pixel(x, y), shot.path))

    # Resting on the first button shows its tip just under the mouse.
    demo.move("button.first")
    x, y = demo.point("button.first")
    demo.settle(1.5)
    shot = demo.shot("tip")
    if not any(shot.pixel(px, py) == INFO_BACK for px in range(x - 10, x + 80, 3) for py in range(y + 5, y + 50, 2)):
        demo.fail("no tip under the mouse on the first button in %s" % shot.path)

    # The setting's button is checked by the frame's update handler after a click.
    demo.expect_colour(shot, "button.toggle", HIGHLIGHT, where="topleft", what="the setting's raised edge")
    demo.click("button.toggle")
    demo.move("frame.client", dx=100, dy=100)
    demo.settle(0.5)
    shot = demo.shot("checked")
    demo.expect_colour(shot, "button.toggle", SHADOW, where="topleft", what="the checked setting's sunken edge")

    # Dragged by the gap between two buttons the bar floats where it is dropped.
    client = demo.mark("frame.client")
    drop = ((client[0] + client[2]) // 2, (client[1] + client[3]) // 2)
    drag(demo, demo.point("separator"), drop, ctrl=True)
    demo.wait(lambda: "floating" in demo.marks(), 5)
    shot = demo.shot("floating")
    if "floating" not in demo.marks():
        demo.fail("the bar did not float when dragged by the gap between its buttons, in %s" % shot.path)
        demo.stop()
        return
    floating = demo.mark("floating")
    if not (floating[0] <= drop[0] <= floating[2] and floating[1] - 40 <= drop[1] <= floating[3] + 40):
        demo.fail("the floating bar at %s is not where it was dropped %s" % (floating, drop))
    first, last = demo.mark("button.first"), demo.mark("button.last")
    if first[1] != last[1]:
        demo.fail("floating at its own length the buttons left their row: first %s, last %s" % (first, last))
    # Floating, the bar has no caption strip of its own: the toolbar starts near its edge.
    if demo.mark("toolbar")[0] - demo.mark("bar")[0] > 12:
        demo.fail("the floating toolbar starts %d pixels into its bar, beside an empty strip"
                  % (demo.mark("toolbar")[0] - demo.mark("bar")[0]))
    expect_images(demo, shot)
    # The floating frame's caption shows the bar's name, light on the caption's grey.
    titled = [(x, y) for x in range(floating[0], (floating[0] + floating[2]) // 2)
              for y in range(floating[1] + 3, floating[1] + 17) if min(shot.pixel(x, y)) > 200]
    if len(titled) < 10:
        demo.fail("the floating frame's caption shows no title in %s" % shot.path)
    # Narrowed and lengthened by its frame's bottom-right corner, the bar wraps its
    # buttons into two rows, all inside it.
    drag(demo, (floating[2] - 2, floating[3] - 2), (floating[2] - 160, floating[3] + 40))
    demo.wait(lambda: demo.mark("floating")[2] < floating[2] - 100, 5)
    shot = demo.shot("resized")
    resized, bar = demo.mark("floating"), demo.mark("bar")
    if resized[2] - resized[0] > floating[2] - floating[0] - 100:
        demo.fail("the floating frame is %d wide after its corner was dragged 158 pixels in, was %d"
                  % (resized[2] - resized[0], floating[2] - floating[0]))
    first, last = demo.mark("button.first"), demo.mark("button.last")
    if last[1] <= first[1] or last[3] > bar[3] or last[2] > bar[2]:
        demo.fail("in the narrowed bar %s the buttons do not wrap into rows inside it: first %s, last %s in %s"
                  % (bar, first, last, shot.path))
    expect_images(demo, shot)
    floating = resized

    # Dragged by its floating frame's caption to the left edge it docks there, one button
    # under the other.
    drag(demo, (floating[0] + 30, floating[1] + 8), (client[0] + 10, client[1] + 200))
    demo.wait(lambda: "floating" not in demo.marks() or demo.mark("bar")[0] < client[0] + 10, 5)
    shot = demo.shot("docked-left")
    bar = demo.mark("bar")
    if bar[0] > client[0] + 4 or bar[2] - bar[0] > 60:
        demo.fail("the bar is at %s, not docked down the left edge, in %s" % (bar, shot.path))
    first, last = demo.mark("button.first"), demo.mark("button.last")
    if first[0] != last[0] or last[1] < first[1] + 9 * 22:
        demo.fail("docked down the left edge the buttons are not in one column: first %s, last %s in %s"
                  % (first, last, shot.path))
    # Each button shows whole: its right edge lies inside the bar's frame and is drawn
    # as the button's dark edge, not cut off under the frame.
    for name in ("button.first", "button.last"):
        left, top, right, bottom = demo.mark(name)
        if right > bar[2] - 5:
            demo.fail("%s ends at %d, under the frame of the bar %s, in %s" % (name, right, bar, shot.path))
        edge = shot.pixel(right - 1, (top + bottom) // 2)
        if max(edge) > 150:
            demo.fail("%s's right edge at (%d, %d) is %s, not a dark edge, in %s"
                      % (name, right - 1, (top + bottom) // 2, edge, shot.path))
    expect_images(demo, shot)
    demo.stop()
