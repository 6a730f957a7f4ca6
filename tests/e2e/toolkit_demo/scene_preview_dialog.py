"""File open dialog with a preview pane: the pane stands beside the file list, in the
button face colour, with "Preview not available." written in it while no viewer shows
the file, and the toolbar's Preview button is drawn pushed in. A click on the button
switches the pane off (the button pops out, the list takes the pane's room) and another
brings it back. Dragging the gap between list and pane moves the pane's left edge with
the mouse; the list never gets narrower than 50 pixels nor the pane either. Escape closes
the dialog and its pane; opened again, the pane is where the user left it."""

SCENE = "preview_dialog"

SHADOW = (128, 128, 128)
HIGHLIGHT = (255, 255, 255)


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def button_look(shot, demo):
    left, top, right, bottom = demo.mark("button")
    corners = shot.pixel(left + 1, top), shot.pixel(right - 2, bottom - 1)
    if corners == (SHADOW, HIGHLIGHT):
        return "pushed"
    if corners[0] != SHADOW and corners[1] != HIGHLIGHT:
        return "out"
    return str(corners)


def look_at_pane(demo, shot):
    left, top, right, bottom = demo.mark("preview")
    dialog = demo.mark("dialog")
    if not (dialog[0] <= left and right <= dialog[2] and dialog[1] <= top and bottom <= dialog[3]):
        demo.fail("the preview pane %s is not inside the dialog %s" % ((left, top, right, bottom), dialog))
    face = shot.pixel(left + 4, top + 4)
    if max(face) < 0x90:
        demo.fail("the pane's face is %s, not a light button face, in %s" % (face, shot.path))
    middle = (top + bottom) // 2
    text = [x for x in range(left + 2, right - 2) for y in range(middle - 8, middle + 8)
            if max(shot.pixel(x, y)) < 0x60]
    if len(text) < 20:
        demo.fail("the pane shows no \"Preview not available.\" in its middle in %s" % shot.path)
    elif abs((min(text) + max(text)) // 2 - (left + right) // 2) > 6:
        demo.fail("the pane's text is not centred (%d to %d in %d to %d) in %s" %
                  (min(text), max(text), left, right, shot.path))


def drag(demo, start, to):
    demo.quiet(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1]), "mousedown", "1"])
    demo.settle(0.2)
    # In steps, as a hand moves.
    steps = 6
    for i in range(1, steps + 1):
        x = start[0] + (to[0] - start[0]) * i // steps
        demo.quiet(["xdotool", "mousemove", "--sync", str(x), str(to[1])])
        demo.settle(0.05)
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.settle(0.6)


def run(demo):
    demo.start(SCENE)
    if not demo.wait(lambda: shown(demo, "dialog") and shown(demo, "preview"), 15):
        shot = demo.shot("not-opened")
        demo.fail("the dialog with its preview pane did not open (%s)" % shot.path)
        demo.stop()
        return
    demo.settle(1.0)
    shot = demo.shot("opened")
    look_at_pane(demo, shot)
    if button_look(shot, demo) != "pushed":
        demo.fail("the Preview button is not drawn pushed in while the pane shows (%s) in %s"
                  % (button_look(shot, demo), shot.path))
    list_on = demo.mark("list")
    pane = demo.mark("preview")
    splitter = demo.mark("splitter")
    if not (list_on[2] <= splitter[0] and splitter[2] <= pane[0]):
        demo.fail("the gap %s is not between the list %s and the pane %s" % (splitter, list_on, pane))

    # The button switches the pane off and on.
    demo.click("button")
    if not demo.wait(lambda: not shown(demo, "preview"), 10):
        demo.fail("the Preview button did not hide the pane (%s)" % demo.shot("pane not hidden").path)
    demo.settle(0.6)
    shot = demo.shot("preview off")
    list_off = demo.mark("list")
    if abs(list_off[2] - pane[2]) > 2:
        demo.fail("with the pane off the list ends at %d, not at the pane's right edge %d, in %s"
                  % (list_off[2], pane[2], shot.path))
    if button_look(shot, demo) != "out":
        demo.move("frame.client", where="bottomright", dx=-5, dy=-5)
        shot = demo.shot("preview off, mouse away")
        if button_look(shot, demo) != "out":
            demo.fail("the Preview button stays pushed with the pane off (%s) in %s"
                      % (button_look(shot, demo), shot.path))
    demo.click("button")
    if not demo.wait(lambda: shown(demo, "preview"), 10):
        demo.fail("the Preview button did not bring the pane back (%s)" % demo.shot("pane not back").path)
    demo.move("frame.client", where="bottomright", dx=-5, dy=-5)
    demo.settle(0.6)
    shot = demo.shot("preview on again")
    look_at_pane(demo, shot)
    if demo.mark("list") != list_on or demo.mark("preview") != pane:
        demo.fail("the list %s and pane %s are not back where they were (%s, %s) in %s"
                  % (demo.mark("list"), demo.mark("preview"), list_on, pane, shot.path))
    if button_look(shot, demo) != "pushed":
        demo.fail("the Preview button is not pushed in again in %s" % shot.path)

    # The splitter: 60 pixels to the left moves the pane's left edge and the list's right
    # edge with it.
    s_left, s_top, s_right, s_bottom = demo.mark("splitter")
    grip = (s_left + s_right) // 2, (s_top + s_bottom) // 2
    drag(demo, grip, (grip[0] - 60, grip[1]))
    shot = demo.shot("splitter dragged left")
    moved_pane, moved_list = demo.mark("preview"), demo.mark("list")
    if abs((pane[0] - moved_pane[0]) - 60) > 2 or abs((list_on[2] - moved_list[2]) - 60) > 2:
        demo.fail("after a 60-pixel drag the pane starts at %d (was %d) and the list ends at %d (was %d) in %s"
                  % (moved_pane[0], pane[0], moved_list[2], list_on[2], shot.path))
    look_at_pane(demo, shot)
    # Far past either end: the list and the pane keep 50 pixels.
    s_left, s_top, s_right, s_bottom = demo.mark("splitter")
    grip = (s_left + s_right) // 2, (s_top + s_bottom) // 2
    dialog = demo.mark("dialog")
    drag(demo, grip, (dialog[0] + 5, grip[1]))
    shot = demo.shot("splitter dragged to the far left")
    narrow = demo.mark("list")
    if abs((narrow[2] - narrow[0]) - 50) > 2:
        demo.fail("dragged far left, the list is %d wide, not 50, in %s" % (narrow[2] - narrow[0], shot.path))
    s_left, s_top, s_right, s_bottom = demo.mark("splitter")
    grip = (s_left + s_right) // 2, (s_top + s_bottom) // 2
    drag(demo, grip, (dialog[2] - 3, grip[1]))
    shot = demo.shot("splitter dragged to the far right")
    wide, pane_now = demo.mark("list"), demo.mark("preview")
    if abs((pane_now[2] - wide[2]) - 50) > 2:
        demo.fail("dragged far right, the list ends %d pixels before the pane's right edge, not 50, in %s"
                  % (pane_now[2] - wide[2], shot.path))
    # Back to 60 pixels left of where the pane started, to be kept.
    s_left, s_top, s_right, s_bottom = demo.mark("splitter")
    grip = (s_left + s_right) // 2, (s_top + s_bottom) // 2
    target = pane[0] - 60 - (s_right - s_left) // 2 - 1
    drag(demo, grip, (target, grip[1]))
    kept_pane = demo.mark("preview")
    demo.shot("splitter left for the next time")

    demo.key("Escape")
    closed = demo.wait(lambda: not shown(demo, "dialog"), 10)
    shot = demo.shot("closed")
    if not closed:
        demo.fail("the dialog stayed open after Escape (%s)" % shot.path)
        demo.stop()
        return

    # Opened again: the pane where it was left.
    if not demo.wait(lambda: shown(demo, "dialog") and shown(demo, "preview"), 15):
        demo.fail("the dialog did not open a second time (%s)" % demo.shot("not reopened").path)
        demo.stop()
        return
    demo.settle(1.0)
    shot = demo.shot("opened again")
    again = demo.mark("preview")
    if abs(again[0] - kept_pane[0]) > 2:
        demo.fail("opened again, the pane starts at %d, not where it was left (%d), in %s"
                  % (again[0], kept_pane[0], shot.path))
    look_at_pane(demo, shot)
    demo.key("Escape")
    if not demo.wait(lambda: not shown(demo, "dialog"), 10):
        demo.fail("the dialog opened again stayed open after Escape (%s)" % demo.shot("still open").path)
    demo.stop()
