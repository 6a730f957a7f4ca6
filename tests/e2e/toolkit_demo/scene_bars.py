"""Bars: two cool toolbars in the frame. A hovered button in the XP look, the history
menu dropped down from its button, the hosted combo box, and customisation: a button
selected and taken off the bar through its context menu, and found so again after a new
start."""

from classic_look_checks import expect_embossed_menu_items, expect_latched_down
from scene_skins import WINDOW, XP_HOT

SCENE = "bars"
APPWORKSPACE = (128, 128, 128)
BTNTEXT = (0, 0, 0)
BTNFACE = (212, 208, 200)
BTNSHADOW = (128, 128, 128)
# The XP look's bar background, also its menus' image column.
XP_COLUMN = (218, 215, 208)


def look(demo, name):
    demo.click("look." + name)
    demo.move("panel", dy=60)
    demo.settle(0.4)


def run(demo):
    demo.start(SCENE)
    # A skinned program starts in the XP look: the classic one is chosen.
    look(demo, "Classic")
    shot = demo.shot("classic")
    demo.expect_colour(shot, "std.end", BTNFACE, where="topleft", what="the classic toolbar's face")
    demo.expect_colour(shot, "find.combo", WINDOW, where="topright", dx=-25, dy=12, what="the hosted combo's field")

    look(demo, "Office XP")
    demo.move("std.first")
    shot = demo.shot("xp-hot")
    demo.expect_colour(shot, "std.first", XP_HOT, where="topleft", dx=1, dy=1, tolerance=2,
                       what="XP hot button fill")

    # The arrow part of the drop-down button opens the history menu below it.
    demo.click("std.history", where="topright", dx=-4, dy=6)
    demo.settle(0.5)
    demo.wait_for_pixel("std.history.below", lambda pixel: tuple(pixel) != APPWORKSPACE)
    shot = demo.shot("xp-dropdown")
    demo.expect_not_colour(shot, "std.history.below", APPWORKSPACE, what="the history menu below its button")
    demo.expect_colour(shot, "std.history.below", XP_COLUMN, where="topleft", what="the XP menu's image column")
    demo.expect_colour(shot, "std.history", BTNSHADOW, where="topleft", dy=10,
                       what="the open drop-down button's frame, joined to its menu")
    demo.key("Escape")
    shot = demo.shot("xp-dropdown-closed")
    demo.expect_colour(shot, "std.history.below", APPWORKSPACE, what="the panel once the menu closed")

    # Customisation: the last button selected, then deleted from its context menu.
    demo.click("customize")
    last_before = demo.mark("std.last")
    bar_before = demo.mark("std")
    demo.click("std.last")
    shot = demo.shot("xp-customize-selected")
    demo.expect_colour(shot, "std.last", BTNTEXT, where="topleft", dx=1, dy=6, what="the customisation frame")
    expect_latched_down(demo, shot, "customize", "the checked \"Customize\" button")
    demo.expect_colour(shot, "std.last", BTNTEXT, where="bottomleft", dx=6, what="the customisation frame's bottom edge")
    demo.click("std.last", button=3)
    demo.settle(0.5)
    shot = demo.shot("xp-customize-menu")
    demo.wait(lambda: demo.mark("menu")[2] > demo.mark("menu")[0], 5)
    expect_embossed_menu_items(demo, shot, "menu", "the button's customize menu")
    demo.key("Down", "Return")
    demo.settle(0.5)
    demo.shot("xp-customize-deleted")
    last_after = demo.mark("std.last")
    if last_after[0] >= last_before[0]:
        demo.fail("the last button was not taken off the bar: %s then %s" % (last_before, last_after))
    if demo.mark("std")[2] >= bar_before[2]:
        demo.fail("the bar did not get narrower: %s then %s" % (bar_before, demo.mark("std")))
    demo.click("customize")

    # Started again, the bar is as the user left it.
    demo.stop()
    demo.start(SCENE)
    demo.shot("restarted")
    if demo.mark("std.last") != last_after:
        demo.fail("after a new start the bar's last button is at %s, not %s as left"
                  % (demo.mark("std.last"), last_after))

    look(demo, "Office 2003")
    shot = demo.shot("office2003")
    top = shot.pixel(*demo.point("std.end", "topleft"))
    bottom = shot.pixel(*demo.point("std", "bottomleft", dx=60, dy=-2))
    if top == bottom:
        demo.fail("the 2003 toolbar shows no gradient: %s at top and bottom" % (top,))
    demo.move("std.first")
    demo.shot("office2003-hot")
    demo.stop()
