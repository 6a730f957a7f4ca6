"""Captions for a whole thread: the organizer paints the frame's caption; a dialog opened
from the frame's button gets the same painted caption as soon as the thread's hooks see
it, and both follow the activation; closed, the dialog is let go."""

SCENE = "caption_organizer"

ACTIVE = (224, 112, 0)      # linear gradient, colour at the right, black at the left
INACTIVE = (96, 96, 96)     # plain
STEPS = 64


def right_gradient(colour, width, x):
    """The colour of column x of a linear gradient from black at the left to the colour
    at the right."""
    stripe = max(width // STEPS, 1)
    # Stripes start at width, width - stripe, ... and reach to the right.
    start = width - (width - x + stripe - 1) // stripe * stripe
    return tuple(c * start // width for c in colour)


def check(demo, shot, name, active):
    left, top, right, bottom = demo.mark(name)
    width = right - left
    x = width // 2
    expected = right_gradient(ACTIVE, width, x) if active else INACTIVE
    demo.expect_colour(shot, name, expected, where="topleft", dx=x, dy=1,
                       what="the %s %s caption" % ("active" if active else "inactive", name.split(".")[0]))


def run(demo):
    demo.start(SCENE)
    check(demo, demo.shot("frame"), "frame.caption", active=True)

    demo.click("open")
    shot = demo.shot("dialog-opened")
    check(demo, shot, "dialog.caption", active=True)
    check(demo, shot, "frame.caption", active=False)

    demo.click("frame.client", where="bottomright", dx=-20, dy=-20)
    shot = demo.shot("frame-again")
    check(demo, shot, "frame.caption", active=True)
    check(demo, shot, "dialog.caption", active=False)

    # The dialog's own close button, drawn by its painter.
    demo.click("dialog.caption", where="topright", dx=-8, dy=8)
    shot = demo.shot("dialog-closed")
    demo.expect_colour(shot, "dialog.caption", (255, 255, 255), where="topleft", dx=40, dy=8,
                       what="the frame's client where the dialog was")
    demo.stop()
