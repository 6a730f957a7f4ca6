"""Calendar edit: the edit shows its date in its own format; its "..." button drops a
month calendar right under the edit's text area, right edges aligned, with the edit's
date selected, while the frame stays active. A click on a day closes the calendar and
writes that day into the edit; Alt+Enter drops it too, the arrow keys move the day and
Enter takes it; Escape, or a click outside, closes it leaving the edit as it was. An
empty edit opens on today's month and writes the picked day month first."""

import datetime

SCENE = "calendar_edit"

HIGHLIGHT = (10, 36, 106)
ACTIVE_CAPTION = (10, 36, 106)
BUTTON_WIDTH = 16


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def texts(demo, name):
    prefix = name + ".text:"
    return [mark[len(prefix):] for mark in demo.marks() if mark.startswith(prefix)]


def holds(demo, name, text):
    return (name + ".text:" + text) in demo.marks()


def drop(demo, name, label):
    """Clicks the edit's button; the calendar's screenshot, or None when it did not open."""
    demo.click(name, where="topright", dx=-2 - BUTTON_WIDTH // 2, dy=10)
    if not demo.wait(lambda: shown(demo, name + ".calendar") and shown(demo, name + ".calendar.day15"), 10):
        demo.fail("the %s edit's button did not drop the calendar (%s)" % (name, demo.shot(label + " not dropped").path))
        return None
    demo.settle(0.4)
    return demo.shot(label)


def run(demo):
    demo.start(SCENE)
    closed = demo.shot("closed")
    if not holds(demo, "next", "07.12.2026"):
        demo.fail("the date edit does not show 07.12.2026: %s" % texts(demo, "next"))

    shot = drop(demo, "next", "dropped")
    if shot is None:
        demo.stop()
        return
    c_left, c_top, c_right, c_bottom = demo.mark("next.calendar")
    e_left, e_top, e_right, e_bottom = demo.mark("next")
    # The edit's text area ends 2 pixels inside its sunken edge; the button is part of it.
    if abs(c_top - (e_bottom - 2)) > 1 or abs(c_right - (e_right - 2)) > 1:
        demo.fail("the calendar is at %s, not under the edit %s with right edges aligned, in %s"
                  % ((c_left, c_top, c_right, c_bottom), (e_left, e_top, e_right, e_bottom), shot.path))
    if c_right - c_left < 150 or c_bottom - c_top < 120:
        demo.fail("the calendar is %d by %d, too small for a month, in %s"
                  % (c_right - c_left, c_bottom - c_top, shot.path))
    demo.expect_colour(shot, "frame.client", ACTIVE_CAPTION, where="topleft", dx=300, dy=-10,
                       what="the frame's caption while the calendar is dropped")
    # The edit's day (the 7th) is selected: a block of the highlight colour among the days,
    # the row above the 15th's.
    d15x, d15y = demo.point("next.calendar.day15", where="topleft")
    selected = sum(1 for x in range(c_left + 2, c_right - 2) for y in range(d15y - 18, d15y - 8)
                   if shot.pixel(x, y) == HIGHLIGHT)
    if selected < 40:
        demo.fail("no selected day in the week of the 7th (%d highlight pixels) in %s" % (selected, shot.path))
    x, y = (c_left + c_right) // 2, c_bottom - 6
    if shot.pixel(x, y) == closed.pixel(x, y):
        demo.fail("nothing was drawn where the calendar dropped (%d, %d) in %s" % (x, y, shot.path))

    demo.click("next.calendar.day15", where="topleft")
    if not demo.wait(lambda: not shown(demo, "next.calendar"), 10):
        demo.fail("the calendar stayed open after a day was clicked")
    if not demo.wait(lambda: holds(demo, "next", "15.12.2026"), 5):
        demo.fail("the clicked day is not in the edit: %s" % texts(demo, "next"))
    demo.settle(0.4)
    shot = demo.shot("day clicked")
    if shot.pixel(x, y) != closed.pixel(x, y):
        demo.fail("the calendar is still drawn at (%d, %d) after the pick in %s" % (x, y, shot.path))

    # From the keyboard: Alt+Enter drops it, Right moves to the next day, Enter takes it.
    demo.click("next", dx=-30)
    demo.key("alt+Return")
    if not demo.wait(lambda: shown(demo, "next.calendar"), 10):
        demo.fail("Alt+Enter did not drop the calendar (%s)" % demo.shot("no calendar").path)
    else:
        demo.shot("dropped by key")
        demo.key("Right")
        demo.shot("next day")
        demo.key("Return")
        if not demo.wait(lambda: not shown(demo, "next.calendar"), 10):
            demo.fail("the calendar stayed open after Enter")
        if not demo.wait(lambda: holds(demo, "next", "16.12.2026"), 5):
            demo.fail("Right and Enter did not write the next day: %s" % texts(demo, "next"))
        demo.shot("next day taken")

    # Escape, and a click outside, leave the edit as it was.
    for how in ("Escape", "click outside"):
        if drop(demo, "next", "dropped for " + how) is None:
            continue
        demo.key("Right")
        if how == "Escape":
            demo.key("Escape")
        else:
            demo.click("frame.client", where="bottomright", dx=-40, dy=-40)
        if not demo.wait(lambda: not shown(demo, "next.calendar"), 10):
            demo.fail("the calendar stayed open after %s (%s)" % (how, demo.shot("open after " + how).path))
            demo.key("Escape")
        demo.settle(0.3)
        if set(texts(demo, "next")) - {"07.12.2026", "15.12.2026", "16.12.2026"} or not holds(demo, "next", "16.12.2026"):
            demo.fail("%s changed the edit: %s" % (how, texts(demo, "next")))
        demo.shot("closed by " + how)

    # The empty edit, month first, opens on today's month.
    today = datetime.date.today()
    if drop(demo, "last", "empty edit dropped") is not None:
        demo.click("last.calendar.day20", where="topleft")
        wanted = "%02d/20/%04d" % (today.month, today.year)
        if not demo.wait(lambda: holds(demo, "last", wanted), 5):
            demo.fail("the empty edit does not show %s after the 20th was picked: %s" % (wanted, texts(demo, "last")))
        demo.shot("empty edit filled")
    demo.stop()
