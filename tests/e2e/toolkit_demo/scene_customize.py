"""Customize services: the splash window shows at start cut to the outline of its
picture and closes at a click; the panel under the layout manager is made larger by
dragging its corner, and its controls keep their distances to the edges they are tied
to; the font button opens the font dialog, its face field sunken, which Escape closes."""

import classic_look_checks

SCENE = "customize"

SPLASH_CARD = (0x1E, 0x4E, 0x8C)
SPLASH_SUN = (0xF0, 0xC4, 0x19)
SPLASH_KEY = (0xFF, 0x00, 0xFF)
GROW = (160, 100)


def offsets(demo, name, panel):
    left, top, right, bottom = demo.mark(name)
    p_left, p_top, p_right, p_bottom = panel
    return left - p_left, top - p_top, p_right - right, p_bottom - bottom, right - left, bottom - top


def run(demo):
    demo.start(SCENE)
    demo.settle(0.6)
    shot = demo.shot("splash")
    demo.expect_colour(shot, "splash", SPLASH_CARD, where="topleft", dx=120, dy=30, what="splash card")
    demo.expect_colour(shot, "splash", SPLASH_SUN, where="topleft", dx=60, dy=70, what="splash sun")
    demo.expect_not_colour(shot, "splash", SPLASH_KEY, where="topleft", dx=2, dy=2,
                           what="splash corner outside the outline")
    demo.expect_not_colour(shot, "splash", SPLASH_KEY, where="bottomright", dx=-2, dy=-2,
                           what="splash corner outside the outline")
    splash = demo.mark("splash")
    demo.click("splash", where="topleft", dx=120, dy=30)
    demo.settle(0.6)
    shot = demo.shot("splash-dismissed")
    x, y = splash[0] + 120, splash[1] + 30
    if shot.pixel(x, y) == SPLASH_CARD:
        demo.fail("the splash window stayed after a click: (%d, %d) in %s" % (x, y, shot.path))

    panel = demo.mark("panel")
    names = ["icons", "ok", "cancel", "font", "fontlabel"]
    before = {name: offsets(demo, name, panel) for name in names}
    demo.move("panel", where="bottomright", dx=-1, dy=-1)
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.3)
    x, y = demo.point("panel", where="bottomright", dx=-1, dy=-1)
    for step in range(1, 5):
        demo.quiet(["xdotool", "mousemove", "--sync", str(x + GROW[0] * step // 4), str(y + GROW[1] * step // 4)])
        demo.settle(0.15)
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.settle(0.6)
    shot = demo.shot("panel-grown")
    grown = demo.mark("panel")
    if (grown[2] - grown[0], grown[3] - grown[1]) != (panel[2] - panel[0] + GROW[0], panel[3] - panel[1] + GROW[1]):
        demo.fail("the panel is %s after dragging its corner by %s from %s" % (grown, GROW, panel))
    after = {name: offsets(demo, name, grown) for name in names}
    # (left, top, right, bottom distance, width, height) that each control keeps.
    kept = {
        "icons": (0, 1, 2, 3),
        "ok": (1, 2, 4, 5),
        "cancel": (1, 2, 4, 5),
        "font": (0, 3, 4, 5),
        "fontlabel": (0, 2, 3, 5),
    }
    for name, fields in kept.items():
        for field in fields:
            if before[name][field] != after[name][field]:
                demo.fail("%s: %s was %d and is %d after the resize (%s)" %
                          (name, ("left", "top", "right", "bottom", "width", "height")[field],
                           before[name][field], after[name][field], shot.path))
    demo.expect_colour(shot, "icons", (0xFF, 0xFF, 0xFF), where="bottomright", dx=-6, dy=-6,
                       what="the grown image list box's background")

    demo.click("font")
    demo.settle(0.8)
    demo.wait(lambda: "fontdialog.face" in demo.marks(), 5)
    shot = demo.shot("font-dialog")
    # The face box is a simple combo: its edit sits in a sunken field above its list.
    classic_look_checks.expect_sunken_edge(demo, shot, "fontdialog.face", "the font dialog's face field")
    demo.key("Escape")
    demo.settle(0.4)
    demo.shot("font-dialog-cancelled")
    demo.stop()
