"""Bar skins: a docked sizeable bar, a dock bar with splitters, a status bar and a floating
mini frame painted in each of the three looks; the close buttons hovered and pressed with
the mouse. The colours are those the schemes compute from the system colours."""


from classic_look_checks import expect_glyph_within_button
from scene_skins import BTNFACE, BTNSHADOW, HIGHLIGHT, WINDOW, blend, shift

SCENE = "bar_skins"

XP_HOT = blend([WINDOW, HIGHLIGHT], [0.7, 0.3])
XP_PRESSED = blend([WINDOW, HIGHLIGHT], [0.5, 0.5])
XP_MINI_BORDER = shift(BTNSHADOW, (-9, -9, -9))
XP_MINI_CAPTION = BTNSHADOW


def expect_no_gripper(demo, shot):
    """The status bar sits in a panel, without a size grip: no gripper's white strokes
    cover its last pane ("NUM")."""
    left, top, right, bottom = demo.mark("statusbar")
    strokes = [(x, y) for x in range(right - 24, right) for y in range(top, bottom) if shot.pixel(x, y) == WINDOW]
    if strokes:
        demo.fail("a gripper is drawn over the status bar's last pane at %s in %s" % (strokes[0], shot.path))


def look(demo, name):
    demo.click("look." + name)
    demo.move("look.Classic", dy=-30)
    demo.settle(0.4)


def press(demo, name):
    demo.move(name)
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.4)


def release(demo):
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.settle(0.3)


def run(demo):
    demo.start(SCENE)

    look(demo, "Classic")
    shot = demo.shot("classic")
    expect_glyph_within_button(demo, shot, "mini.closebox", "the mini frame's close button")

    look(demo, "Office XP")
    shot = demo.shot("xp")
    demo.expect_colour(shot, "mini", XP_MINI_BORDER, where="topleft", what="XP mini-frame border")
    demo.expect_colour(shot, "mini.caption", XP_MINI_CAPTION, where="topleft", dx=1, dy=1, what="XP mini caption")
    demo.expect_colour(shot, "mini.close", XP_MINI_CAPTION, where="topleft", dx=2, dy=2,
                       what="XP mini close button, normal")
    demo.expect_colour(shot, "statusbar", BTNFACE, what="XP status bar")
    expect_no_gripper(demo, shot)
    demo.expect_colour(shot, "sizebar.close", BTNFACE, where="topleft", what="XP size-bar close button, normal")

    demo.move("mini.close")
    shot = demo.shot("xp-hot-mini-close")
    demo.expect_colour(shot, "mini.close", HIGHLIGHT, where="topleft", what="XP hot mini close frame")
    demo.expect_colour(shot, "mini.close", XP_HOT, where="topleft", dx=2, dy=2, what="XP hot mini close")

    press(demo, "mini.close")
    shot = demo.shot("xp-pressed-mini-close")
    demo.expect_colour(shot, "mini.close", XP_PRESSED, where="topleft", dx=2, dy=2, what="XP pressed mini close")
    release(demo)

    demo.move("sizebar.close")
    shot = demo.shot("xp-hot-sizebar-close")
    demo.expect_colour(shot, "sizebar.close", XP_HOT, where="topleft", what="XP hot size-bar close")

    press(demo, "sizebar.close")
    shot = demo.shot("xp-pressed-sizebar-close")
    demo.expect_colour(shot, "sizebar.close", XP_PRESSED, where="topleft", what="XP pressed size-bar close")
    release(demo)

    look(demo, "Office 2003")
    shot = demo.shot("office2003")
    left = shot.pixel(*demo.point("dockbar", "topleft", 4, 4))
    right = shot.pixel(*demo.point("dockbar", "topright", -4, 4))
    if left == right:
        demo.fail("the 2003 dock band shows no gradient: %s at both ends" % (left,))
    demo.expect_not_colour(shot, "statusbar", BTNFACE, what="2003 status-bar background")

    look(demo, "Office XP")
    shot = demo.shot("xp-again")
    demo.expect_colour(shot, "statusbar", BTNFACE, what="XP status bar after 2003")
    demo.stop()
