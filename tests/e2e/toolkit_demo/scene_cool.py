"""Cool controls: every control of the panel starts flat; the mouse over one makes it hot
(the platform's 3-D look), and leaving it makes it flat again at the next tick."""

SCENE = "cool"

HIGHLIGHT = (255, 255, 255)
SHADOW = (128, 128, 128)
DARK_SHADOW = (64, 64, 64)


def expect_flat_edit(demo, shot, name):
    demo.expect_colour(shot, name, HIGHLIGHT, where="topleft", dy=10, what=name + " outer border (flat)")
    demo.expect_colour(shot, name, HIGHLIGHT, where="topleft", dx=1, dy=10, what=name + " inner border (flat)")


def run(demo):
    demo.start(SCENE)
    demo.move("rest")
    demo.settle(0.5)
    shot = demo.shot("all-flat")
    for name in ("name", "count", "list"):
        expect_flat_edit(demo, shot, name)
    demo.expect_colour(shot, "cancel", SHADOW, where="bottomright", dy=-10, what="flat button edge")
    demo.expect_colour(shot, "scroll", SHADOW, where="topleft", dx=15, dy=8, what="flat scroll arrow edge")
    demo.expect_colour(shot, "title", (40, 90, 170), where="topleft", dy=3, what="label gradient start")

    demo.move("name")
    shot = demo.shot("edit-hot")
    demo.expect_colour(shot, "name", SHADOW, where="topleft", dy=10, what="hot edit outer border")
    demo.expect_colour(shot, "name", DARK_SHADOW, where="topleft", dx=1, dy=10, what="hot edit inner border")
    expect_flat_edit(demo, shot, "count")

    demo.move("rest")
    demo.settle(0.5)
    shot = demo.shot("edit-flat-again")
    expect_flat_edit(demo, shot, "name")

    demo.move("cancel")
    shot = demo.shot("button-hot")
    demo.expect_colour(shot, "cancel", DARK_SHADOW, where="bottomright", dy=-10, what="hot button edge")

    demo.move("scroll", where="topleft", dx=100, dy=8)
    shot = demo.shot("scroll-hot")
    demo.expect_colour(shot, "scroll", DARK_SHADOW, where="topleft", dx=15, dy=8, what="hot scroll arrow edge")

    demo.move("spin")
    shot = demo.shot("spin-hot")
    demo.expect_colour(shot, "count", SHADOW, where="topleft", dy=10, what="the spin's edit turns hot with it")

    demo.move("rest")
    demo.settle(0.5)
    shot = demo.shot("flat-again")
    for name in ("name", "count", "list"):
        expect_flat_edit(demo, shot, name)
    demo.expect_colour(shot, "cancel", SHADOW, where="bottomright", dy=-10, what="flat button edge")
    demo.stop()
