"""Standard controls: a flat toolbar raises the button under the pointer, a drop-down list
of three items shows a list just three items high, and an edit box opens its own context
menu on a right click, its disabled items embossed."""

import classic_look_checks

SCENE = "controls"

WHITE = (255, 255, 255)
FACE = (212, 208, 200)


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("at rest")
    demo.expect_colour(shot, "button", FACE, where="topleft", what="a flat button at rest has no edge")

    demo.move("button")
    shot = demo.shot("hot button")
    demo.expect_colour(shot, "button", WHITE, where="topleft", what="the hot button's raised edge")

    demo.click("combo")
    shot = demo.shot("dropped list")
    left, top, right, bottom = demo.mark("combo")
    item = 15
    # Three items and the list's border below the field, then the panel again.
    demo.expect_colour(shot, "combo", WHITE, where="bottomleft", dx=10, dy=1 + 2 * item + item // 2,
                       what="the third item's row")
    demo.expect_colour(shot, "combo", FACE, where="bottomleft", dx=10, dy=1 + 3 * item + 10,
                       what="the panel below a list three items high")
    demo.key("Escape")

    demo.click("edit", button=3)
    shot = demo.shot("context menu")
    demo.expect_not_colour(shot, "edit", WHITE, where="centre", dx=30, dy=30,
                           what="the context menu below the click")
    demo.wait(lambda: demo.mark("menu")[2] > demo.mark("menu")[0], 5)
    classic_look_checks.expect_embossed_menu_items(demo, shot, "menu", "the edit box's context menu")
    demo.key("Escape")
    demo.stop()
