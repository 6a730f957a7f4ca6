"""Appearance: the button appearance dialog shows the program's images on the face
colour with the chosen one marked and the button's text; choosing "Image only" locks the
text; the picture field's browse button opens the file dialog with its preview pane
beside the file list, and a file named there becomes the field's text."""

import subprocess

SCENE = "appearance"

WHITE = (255, 255, 255)
FACE = (0xD4, 0xD0, 0xC8)
HIGHLIGHT = (0x0A, 0x24, 0x6A)
# Where the scene puts the dialog in the frame's client area.
DIALOG_OFFSET = (20, 70)


def count(shot, box, test, step=1):
    left, top, right, bottom = box
    return sum(1 for x in range(left, right, step) for y in range(top, bottom, step) if test(shot.pixel(x, y)))


def open_dialog(demo):
    """The file dialog's place on the screen, found by its title."""
    found = subprocess.run(["xdotool", "search", "--name", "^Open$"], env=demo.env, capture_output=True,
                           text=True).stdout.split()
    if not found:
        return None
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", found[-1]], env=demo.env,
                              capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
    x, y, w, h = (int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    return (x, y, x + w, y + h)


def dialog_in_place(demo):
    """The dialog stands where the scene puts it over the frame, once the window
    manager has placed the frame and the program has told the marks."""
    frame = demo.mark("frame.client")
    dialog = demo.mark("dialog")
    return (dialog[0], dialog[1]) == (frame[0] + DIALOG_OFFSET[0], frame[1] + DIALOG_OFFSET[1])


def run(demo):
    demo.start(SCENE)
    if not demo.wait(lambda: dialog_in_place(demo), 10):
        demo.fail("the dialog is not at %s in the frame: %s, frame %s" %
                  (DIALOG_OFFSET, demo.mark("dialog"), demo.mark("frame.client")))
    demo.settle(0.6)
    demo.wait_caption_active("dialog")
    start = demo.shot("start")
    demo.expect_caption_active(start, "dialog")
    # The images sit on the face colour, the chosen one (the third) on the highlight.
    left, top, right, bottom = demo.mark("images")
    inner = (left + 3, top + 3, right - 3, bottom - 3)
    demo.expect_colour(start, "images", FACE, where="bottomright", dx=-6, dy=-6,
                       what="the image box's empty part (the face colour)")
    if count(start, inner, lambda p: p == HIGHLIGHT, step=2) < 20:
        demo.fail("no image is marked as chosen in %s" % start.path)
    if count(start, inner, lambda p: p != FACE and p != HIGHLIGHT, step=2) < 40:
        demo.fail("the image box shows no images in %s" % start.path)
    demo.expect_colour(start, "text", WHITE, where="topright", dx=-4, dy=4, what="the editable text field")
    demo.expect_colour(start, "width", FACE, where="centre",
                       what="the custom width of a button that holds no window (disabled)")
    # The picture field's buttons stand against it with no line running above them.
    b_left, b_top, b_right, b_bottom = demo.mark("browse")
    for above in (1, 2):
        demo.expect_colour(start, "browse", FACE, where="topleft", dx=(b_right - b_left) // 2, dy=-above,
                           what="the bar's edge %d pixel(s) above the browse button" % above)

    demo.click("imageonly")
    locked = demo.shot("image-only")
    demo.expect_colour(locked, "text", FACE, where="topright", dx=-4, dy=4, what="the text field of an image-only button")

    # The field shows the end of its path, where the file's name is.
    demo.click("picture", where="topleft", dx=30, dy=10)
    demo.key("End")
    named = demo.shot("field-end")

    demo.click("browse")
    demo.settle(1.0)
    browsing = demo.shot("browsing")
    box = open_dialog(demo)
    if not box:
        demo.fail("the browse button opened no file dialog (%s)" % browsing.path)
    else:
        left, top, right, bottom = box
        # The pane fills the right part of the dialog's middle with the face colour and
        # its one line of text; the file list left of it is white.
        middle = (top + bottom) // 2
        pane = (left + (right - left) * 2 // 3, middle - 40, right - 20, middle + 40)
        face = count(browsing, pane, lambda p: p == FACE, step=2)
        ink = count(browsing, pane, lambda p: max(p) < 100, step=1)
        if face < 300 or ink < 20:
            demo.fail("no preview pane with its text right of the list in %s (%d face, %d ink)" %
                      (browsing.path, face, ink))
        list_part = (left + 30, middle - 40, left + (right - left) // 3, middle + 40)
        if count(browsing, list_part, lambda p: p == WHITE, step=2) < 300:
            demo.fail("no file list left of the pane in %s" % browsing.path)

    before = demo.mark("picture")
    demo.type("sunrise.bmp")
    demo.key("Return")
    demo.settle(0.6)
    demo.click("picture", where="topleft", dx=30, dy=10)
    demo.key("End")
    chosen = demo.shot("chosen")
    left, top, right, bottom = before
    field = (left + 3, top + 3, right - 24, top + 18)
    if sum(1 for x in range(field[0], field[2], 2) for y in range(field[1], field[3], 2)
           if named.pixel(x, y) != chosen.pixel(x, y)) < 10:
        demo.fail("the chosen picture's name did not reach the field in %s" % chosen.path)
    demo.stop()
