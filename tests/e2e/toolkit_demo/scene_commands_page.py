"""Commands page: the customize dialog opens on it over a frame with two cool toolbars;
the tree lists the program's commands. Dragging "Check links" from the tree onto the end
of the Edit toolbar adds a button there at once. Selecting the entry of the search box
the program places on toolbars shows a copy of it in the preview frame."""

import classic_look_checks

SCENE = "commands_page"


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def button_count(demo):
    """The count travels as the width of a mark (marks are moved to screen coordinates)."""
    left, _, right, _ = demo.mark("toolbar.count")
    return right - left


def run(demo):
    demo.start(SCENE)
    demo.settle(1.0)
    demo.wait_caption_active("manager")
    shot = opened = demo.shot("opened")
    demo.expect_caption_active(shot, "manager")
    if not shown(demo, "manager"):
        demo.fail("the customize dialog did not open")
        demo.stop()
        return
    if not shown(demo, "tree.item"):
        demo.fail("the tree does not show the command \"Check links\" in %s" % shot.path)
        demo.stop()
        return
    classic_look_checks.expect_caption_icon(demo, shot)
    classic_look_checks.expect_open_letters(demo, shot, "modify", "the disabled bold \"Modify selection\"")
    classic_look_checks.expect_no_line_above_first_root(demo, shot, "tree")

    before = button_count(demo)
    last = demo.mark("toolbar.last")
    demo.move("tree.item")
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.2)
    x, y = demo.point("tree.item", dx=12, dy=4)
    demo.quiet(["xdotool", "mousemove", "--sync", str(x), str(y)])
    demo.settle(0.3)
    # The right half of the last button: the drop goes after it.
    target_x, target_y = last[2] - 3, (last[1] + last[3]) // 2
    for step in range(1, 6):
        demo.quiet(["xdotool", "mousemove", "--sync", str(x + (target_x - x) * step // 5),
                    str(y + (target_y - y) * step // 5)])
        demo.settle(0.15)
    demo.settle(0.3)
    demo.shot("dragging")
    demo.quiet(["xdotool", "mouseup", "1"])
    added = demo.wait(lambda: button_count(demo) == before + 1, 5)
    demo.settle(0.5)
    shot = demo.shot("dropped")
    if not added:
        demo.fail("the toolbar did not get the dragged command (%d buttons, %s)" % (button_count(demo), shot.path))
    elif demo.mark("toolbar.last")[0] <= last[0]:
        demo.fail("the new button is not at the end of the toolbar in %s" % shot.path)
    # With a toolbar button selected the label is enabled: the disabled one had the same
    # letters in the same place (its drop-down arrow, shown only enabled, left out).
    classic_look_checks.expect_disabled_text_as_enabled(demo, opened, shot, "modify", "\"Modify selection\"",
                                                        right_margin=24)

    if not shown(demo, "tree.window"):
        demo.fail("the tree does not list the search box among the toolbar windows")
        demo.stop()
        return
    demo.click("tree.window")
    previewed = demo.wait(lambda: shown(demo, "preview"), 5)
    demo.settle(0.5)
    shot = demo.shot("preview")
    if not previewed:
        demo.fail("the preview frame shows no copy of the search box in %s" % shot.path)
    demo.stop()
