"""Shortcut bar: the first group opens with its large icons; the mouse over an icon makes
it hot; clicking another header slides that group open with its small icons; a shortcut
and a group are renamed in place through the context menu."""

SCENE = "shortcut_bar"

WHITE = (255, 255, 255)
FRAME = (0, 0, 0)
MAIL_ICONS = [(200, 60, 40), (40, 120, 200), (60, 160, 60), (220, 160, 30)]
FOLDERS_FIRST = (40, 120, 200)


def run(demo):
    demo.start(SCENE)
    demo.move("rest")
    demo.settle(0.7)
    shot = demo.shot("start")
    # The icons of the open group, above the white bar across each.
    for index, colour in enumerate(MAIL_ICONS):
        demo.expect_colour(shot, "item%d.icon" % index, colour, dy=-8, what="icon %d of Mail" % index)
    quiet_frame = shot.pixel(*demo.point("item1.icon", "topleft", dx=1, dy=1))

    demo.move("item1.icon")
    demo.settle(0.5)
    shot = demo.shot("hot-item")
    demo.expect_not_colour(shot, "item1.icon", quiet_frame, where="topleft", dx=1, dy=1,
                           what="the hot icon's frame")

    demo.click("header.Folders")
    demo.settle(0.7)
    shot = demo.shot("folders-open")
    demo.expect_colour(shot, "item0.icon", FOLDERS_FIRST, dy=-4, what="first small icon of Folders")
    left, top, right, bottom = demo.mark("item0.icon")
    label = demo.mark("item0.label")
    if not (label[0] >= right - 1 and abs((label[1] + label[3]) - (top + bottom)) <= 1):
        demo.fail("the small icon's label is not beside it: icon %s, label %s" % ((left, top, right, bottom), label))

    # Rename a shortcut in place: the context menu's "Rename Shortcut" opens the editor.
    before_rename = demo.shot("before-renaming")
    demo.click("item1.label", button=3)
    demo.key("m")
    shot = demo.shot("renaming-shortcut")
    demo.expect_colour(shot, "item1.label", FRAME, where="topleft", what="the label editor's frame")
    demo.key("End")
    demo.expect_text_in_place(before_rename, demo.shot("renaming-in-place"), "item1.label",
                              "the rename box over \"Reports\"")
    demo.key("ctrl+a")
    demo.type("Plans")
    demo.key("Return")
    demo.move("rest")
    demo.settle(0.5)
    shot = demo.shot("shortcut-renamed")
    demo.expect_not_colour(shot, "item1.label", FRAME, where="topleft", what="the label after editing")

    # Rename a group in place: "Rename Group" on its header.
    demo.click("header.Shortcuts", button=3)
    demo.key("n")
    shot = demo.shot("renaming-group")
    demo.expect_colour(shot, "header.Shortcuts", WHITE, where="bottomright", dx=-6, dy=-6, what="the header editor")
    demo.type("Links")
    demo.key("Return")
    demo.move("rest")
    demo.settle(0.5)
    demo.shot("group-renamed")

    # Back to Mail: the header above slides down again.
    demo.click("header.Mail")
    demo.settle(0.7)
    shot = demo.shot("mail-again")
    demo.expect_colour(shot, "item0.icon", MAIL_ICONS[0], dy=-8, what="first icon of Mail")

    # Drag "Deleted Items" onto the Folders header: the group opens under it, and the
    # shortcut drops into the gap above the second folder.
    demo.move("item3.icon")
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.move("item3.icon", dy=15)
    demo.move("header.Folders", dx=-30)
    demo.move("header.Folders")
    demo.settle(0.8)
    demo.move("item1.icon", where="topleft", dx=40, dy=-2)
    demo.move("item1.icon", where="topleft", dx=42, dy=-3)
    shot = demo.shot("dragging")
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.move("rest")
    demo.settle(0.7)
    shot = demo.shot("dropped")
    demo.expect_colour(shot, "item1.icon", MAIL_ICONS[3], dy=-4, what="the moved shortcut in Folders")
    demo.expect_colour(shot, "item2.icon", (60, 160, 60), dy=-4, what="the folder after it")
    demo.click("header.Mail")
    demo.settle(0.7)
    shot = demo.shot("mail-without-it")
    if demo.mark("item3.icon")[2] > demo.mark("item3.icon")[0]:
        demo.fail("Mail still shows a fourth shortcut after the move")
    demo.stop()
