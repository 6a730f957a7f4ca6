"""Backgrounds: the painted child shows its colour inside its border, the plain one its
class brush."""

SCENE = "background"


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("colour")
    demo.expect_colour(shot, "painted", (0, 128, 64), where="centre")
    demo.expect_not_colour(shot, "plain", (0, 128, 64), where="centre")
    demo.stop()
