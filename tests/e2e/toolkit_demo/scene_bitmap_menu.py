"""Bitmap menus with images: the Edit drop-down of a menu bar shows Cut's icon, Copy's
bitmap and the program's own check image beside the checked Word wrap; the item under
the mouse shows its hot image (Cut's yellow icon, Copy's blue and green strip). In
customise mode a click on Edit shows the menu as a window: a click frames an item, a right
click opens its editing menu, and the bar's button context menu offers Delete."""

from classic_look_checks import expect_latched_down

SCENE = "bitmap_menu"

ICON = (0, 160, 0)
HOT_ICON = (230, 180, 0)
COPY = (140, 60, 160)
HOT_LEFT = (0, 120, 220)
HOT_RIGHT = (0, 170, 60)
CHECK = (200, 0, 0)


def count(shot, area, colour):
    """How many pixels of a screen rectangle have the colour."""
    left, top, right, bottom = area
    return sum(1 for x in range(left, right) for y in range(top, bottom) if shot.pixel(x, y) == colour)


def below(demo, name, width=260, height=200):
    """The screen area under a bar button where its drop-down opens."""
    left, top, right, bottom = demo.mark(name)
    return left, bottom, left + width, bottom + height


def expect_seen(demo, shot, area, colour, what):
    if count(shot, area, colour) < 20:
        demo.fail("%s (%s) is not on the screen in %s" % (what, colour, shot.path))


def expect_unseen(demo, shot, area, colour, what):
    if count(shot, area, colour) > 0:
        demo.fail("%s (%s) is on the screen in %s" % (what, colour, shot.path))


def run(demo):
    demo.start(SCENE)
    demo.click("look.Office XP")
    demo.click("bar.edit")
    demo.settle(0.6)
    shot = demo.shot("edit-open")
    area = below(demo, "bar.edit")
    expect_seen(demo, shot, area, ICON, "Cut's icon")
    expect_seen(demo, shot, area, COPY, "Copy's image")
    expect_seen(demo, shot, area, CHECK, "the check image of Word wrap")
    expect_unseen(demo, shot, area, HOT_LEFT, "Copy's hot image before the mouse is on it")

    # Down to Copy: its hot strip, both halves in one image.
    demo.key("Down", "Down")
    shot = demo.shot("copy-hot")
    expect_seen(demo, shot, area, HOT_LEFT, "the left half of Copy's hot image")
    expect_seen(demo, shot, area, HOT_RIGHT, "the right half of Copy's hot image")
    demo.key("Up")
    shot = demo.shot("cut-hot")
    expect_seen(demo, shot, area, HOT_ICON, "Cut's hot icon")
    demo.key("Escape", "Escape")

    # Customise mode: the drop-down becomes a window of its own.
    demo.click("customize")
    demo.click("bar.edit")
    demo.settle(0.6)
    shot = demo.shot("customize-popup")
    expect_latched_down(demo, shot, "customize", "the checked \"Customize\" button")
    marks = demo.marks()
    if "popup" not in marks:
        demo.fail("no customising window for Edit in %s" % shot.path)
        demo.stop()
        return
    expect_seen(demo, shot, marks["popup"], ICON, "Cut's icon in the customising window")
    demo.click("popup.item1")
    demo.settle(0.4)
    shot = demo.shot("copy-selected")
    demo.expect_colour(shot, "popup.item1", (0, 0, 0), "topright", -1, 2, what="the frame of the selected item")
    demo.click("popup.item1", button=3)
    demo.settle(0.6)
    shot = demo.shot("item-context-menu")
    left, top, right, bottom = demo.mark("popup.item1")
    context = (right - 40, top, right + 260, bottom + 160)
    if count(shot, context, (0, 0, 0)) < 20:
        demo.fail("no editing menu for Copy in %s" % shot.path)
    demo.key("Escape")

    demo.click("bar.view", button=3)
    demo.settle(0.6)
    shot = demo.shot("bar-context-menu")
    demo.key("Escape")
    demo.click("customize")
    shot = demo.shot("customize-off")
    if "popup" in demo.marks() and count(shot, demo.mark("popup"), ICON) > 0:
        demo.fail("the customising window stays after customise mode in %s" % shot.path)
    demo.stop()
