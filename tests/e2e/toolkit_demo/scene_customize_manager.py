"""Customize dialog: over a frame with two cool toolbars the dialog opens on the first page
of its shortcut bar (cool controls). Clicking the toolbars item shows the toolbars page;
unchecking its gripper box takes the grippers off the toolbars at once; a click on OK
closes the dialog. The program started again shows the toolbars without grippers, and the page its
unchecked box."""

SCENE = "customize_manager"
WHITE = (0xFF, 0xFF, 0xFF)


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def box_centre(demo):
    """The middle of the check box's square, at the left of its control."""
    left, top, right, bottom = demo.mark("gripper")
    return left + 6, (top + bottom) // 2


def button_offset(demo):
    """How far the first button sits from the toolbar's left end: the gripper comes first."""
    return demo.mark("toolbar.button")[0] - demo.mark("toolbar")[0]


def has_gripper(demo, shot):
    """The gripper's dots fill the strip before the first button; without it the strip is
    narrower than a gripper and holds no dots."""
    left, top, right, bottom = demo.mark("toolbar")
    face = shot.pixel(right - 4, (top + bottom) // 2)
    strip = range(left + 1, demo.mark("toolbar.button")[0])
    return button_offset(demo) > 6 and any(shot.pixel(x, y) != face for x in strip for y in range(top + 4, bottom - 4))


def expect_page(demo, title, other):
    if not shown(demo, "page." + title):
        demo.fail("the %s page is not shown" % title)
    if shown(demo, "page." + other):
        demo.fail("the %s page is still shown beside the %s page" % (other, title))


def run(demo):
    demo.start(SCENE)
    demo.settle(1.0)
    demo.wait_caption_active("manager")
    shot = demo.shot("opened")
    demo.expect_caption_active(shot, "manager")
    if not shown(demo, "manager"):
        demo.fail("the customize dialog did not open")
        demo.stop()
        return
    expect_page(demo, "Cool controls", "Toolbars")
    if not has_gripper(demo, shot):
        demo.fail("the toolbar has no gripper at the start in %s" % shot.path)

    demo.click("item.Toolbars")
    demo.wait(lambda: shown(demo, "page.Toolbars"), 5)
    demo.settle(0.4)
    shot = demo.shot("toolbars-page")
    expect_page(demo, "Toolbars", "Cool controls")
    x, y = box_centre(demo)
    if shot.pixel(x, y) == WHITE:
        demo.fail("the gripper box is not checked at (%d, %d) in %s" % (x, y, shot.path))

    offset = button_offset(demo)
    demo.click("gripper", where="topleft", dx=6, dy=6)
    demo.wait(lambda: button_offset(demo) < offset, 5)
    demo.settle(0.4)
    shot = demo.shot("gripper-off")
    x, y = box_centre(demo)
    if shot.pixel(x, y) != WHITE:
        demo.fail("the gripper box is still checked at (%d, %d) in %s" % (x, y, shot.path))
    if has_gripper(demo, shot):
        demo.fail("the toolbar kept its gripper in %s" % shot.path)

    demo.click("ok")
    # Closing saves every page's choices and lets go of the converted controls, which
    # takes a while in an instrumented build.
    closed = demo.wait(lambda: not shown(demo, "manager"), 10)
    demo.settle(0.4)
    shot = demo.shot("closed")
    if not closed:
        demo.fail("the dialog stayed open after OK (%s)" % shot.path)
    demo.stop()

    demo.start(SCENE)
    demo.settle(1.0)
    shot = demo.shot("restarted")
    if has_gripper(demo, shot):
        demo.fail("after the restart the toolbar has its gripper again in %s" % shot.path)
    demo.click("item.Toolbars")
    demo.wait(lambda: shown(demo, "page.Toolbars") and shown(demo, "gripper"), 5)
    demo.settle(0.4)
    shot = demo.shot("restarted-toolbars-page")
    x, y = box_centre(demo)
    if shot.pixel(x, y) != WHITE:
        demo.fail("after the restart the gripper box is checked at (%d, %d) in %s" % (x, y, shot.path))
    demo.stop()
