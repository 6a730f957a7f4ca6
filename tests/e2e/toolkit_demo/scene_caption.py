"""Captions: the frame's and the dialog's painted captions follow which of the two is
active, as clicks move the activation between them; a button in the dialog renames the
frame (and names it back) while the dialog keeps the activation, and the frame's
inactive caption shows each new text."""

SCENE = "caption"

FRAME_ACTIVE = (0, 112, 224)      # square gradient, colour at the left
FRAME_INACTIVE = (128, 128, 128)  # plain
DIALOG_ACTIVE = (0, 176, 80)      # linear gradient, colour at both edges
DIALOG_INACTIVE = (160, 160, 160)
STEPS = 64
FRAME_INACTIVE_TEXT = (224, 224, 224)
# Columns of the frame's caption that only the longer, renamed text reaches.
RENAMED_BAND = (200, 280)


def left_gradient(colour, width, x):
    """The colour of column x of a square gradient from the colour at the left to black."""
    stripe = max(width // STEPS, 1)
    start = x // stripe * stripe
    return tuple(c - start * start * c // (width * width) for c in colour)


def edges_gradient(colour, width, x):
    """The colour of column x (in the left half) of a linear gradient from the colour at
    both edges to black in the middle."""
    half = width // 2
    stripe = max(half // (2 * STEPS), 1)
    start = x // stripe * stripe
    return tuple(c - start * c // half for c in colour)


def check_captions(demo, shot, frame_active):
    left, top, right, bottom = demo.mark("frame.caption")
    width = right - left
    x = width // 2
    if frame_active:
        expected = left_gradient(FRAME_ACTIVE, width, x)
    else:
        expected = FRAME_INACTIVE
    demo.expect_colour(shot, "frame.caption", expected, where="topleft", dx=x, dy=1,
                       what="the frame's %s caption" % ("active" if frame_active else "inactive"))
    left, top, right, bottom = demo.mark("dialog.caption")
    width = right - left
    x = width // 4
    expected = edges_gradient(DIALOG_INACTIVE if frame_active else DIALOG_ACTIVE, width, x)
    demo.expect_colour(shot, "dialog.caption", expected, where="topleft", dx=x, dy=1,
                       what="the dialog's %s caption" % ("inactive" if frame_active else "active"))
    # Black where the gradients end: the right end of the frame's, the middle of the
    # dialog's (its stripes run from both edges).
    demo.expect_colour(shot, "dialog.caption", (0, 0, 0), where="topleft", dx=width // 2, dy=1,
                       what="the middle of the dialog's caption")


def expect_readable_inactive_dialog_text(demo, shot):
    """The inactive dialog's title stands out light on its grey-to-black gradient."""
    left, top, right, bottom = demo.mark("dialog.caption")
    light = [(x, y) for x in range(left, left + (right - left) // 2) for y in range(top, bottom)
             if min(shot.pixel(x, y)) > 200]
    if len(light) < 10:
        demo.fail("the inactive dialog caption shows no light text in %s" % shot.path)


def renamed_text_shown(demo, shot):
    """Whether the inactive caption has text in the columns only the renamed text reaches."""
    left, top, right, bottom = demo.mark("frame.caption")
    found = 0
    for x in range(left + RENAMED_BAND[0], left + RENAMED_BAND[1]):
        for y in range(top, bottom):
            if demo.near(shot.pixel(x, y), FRAME_INACTIVE_TEXT, 48):
                found += 1
    return found > 10


def settled_shot(demo, label, frame_active, seconds=5):
    """A screenshot once the dialog's caption shows the state expected (5 s at most): a
    window manager may still move the keyboard between the two windows it has just
    taken in, and the program follows it for a moment."""
    left, top, right, bottom = demo.mark("dialog.caption")
    width = right - left
    expected = edges_gradient(DIALOG_INACTIVE if frame_active else DIALOG_ACTIVE, width, width // 4)
    demo.wait_for_pixel("dialog.caption", lambda pixel: tuple(pixel) == tuple(expected), "topleft", width // 4, 1,
                        seconds)
    return demo.shot(label)


def run(demo):
    demo.start(SCENE)
    # The dialog was shown without activation and its painter starts in the active
    # state: a click on it and one back on the frame give the start its captions.
    demo.click("dialog.button", dy=-25)
    demo.click("frame.client")
    shot = settled_shot(demo, "frame-active", frame_active=True)
    check_captions(demo, shot, frame_active=True)
    expect_readable_inactive_dialog_text(demo, shot)

    demo.click("dialog.button", dy=-25)  # the dialog's body, above its button
    check_captions(demo, demo.shot("dialog-active"), frame_active=False)

    if renamed_text_shown(demo, demo.shot("before-renaming")):
        demo.fail("the frame's caption shows text where its name does not reach")
    demo.click("dialog.button")
    shot = demo.shot("frame-renamed")
    check_captions(demo, shot, frame_active=False)
    if not renamed_text_shown(demo, shot):
        demo.fail("the frame's caption does not show its new name in %s" % shot.path)
    demo.click("dialog.button")
    shot = demo.shot("frame-named-back")
    if renamed_text_shown(demo, shot):
        demo.fail("the frame's caption still shows the longer name in %s" % shot.path)

    demo.click("frame.client")
    check_captions(demo, demo.shot("frame-active-again"), frame_active=True)
    demo.stop()
