"""File open dialog with a preview pane: the pane stands beside the file list, in the
button face colour, with "Preview not available." written in it while no viewer shows
the file; Escape closes the dialog and its pane."""

SCENE = "preview_dialog"


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def run(demo):
    demo.start(SCENE)
    if not demo.wait(lambda: shown(demo, "dialog") and shown(demo, "preview"), 15):
        shot = demo.shot("not-opened")
        demo.fail("the dialog with its preview pane did not open (%s)" % shot.path)
        demo.stop()
        return
    demo.settle(1.0)
    shot = demo.shot("opened")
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

    demo.key("Escape")
    closed = demo.wait(lambda: not shown(demo, "dialog"), 10)
    shot = demo.shot("closed")
    if not closed:
        demo.fail("the dialog stayed open after Escape (%s)" % shot.path)
    demo.stop()
