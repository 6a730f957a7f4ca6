"""Decoration pages of the customize dialog: the dialog opens on the background page;
choosing "Stretched" changes the preview at once; the caption and splash window pages
show from the dialog's bar; OK closes the dialog."""

SCENE = "decor_pages"


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def preview_colours(demo, shot):
    left, top, right, bottom = demo.mark("preview")
    return [shot.pixel(x, y) for x in range(left + 4, right - 4, 7) for y in range(top + 4, bottom - 4, 7)]


def run(demo):
    demo.start(SCENE)
    demo.settle(1.0)
    shot = demo.shot("opened")
    if not shown(demo, "manager"):
        demo.fail("the customize dialog did not open")
        demo.stop()
        return
    if not shown(demo, "page.Background"):
        demo.fail("the background page is not shown first (%s)" % shot.path)
    if not shown(demo, "preview"):
        demo.fail("the background page has no preview (%s)" % shot.path)
    before = preview_colours(demo, shot)
    if len(set(before)) < 2:
        demo.fail("the preview shows one colour only in %s" % shot.path)

    demo.click("stretch", where="topleft", dx=5, dy=5)
    demo.settle(0.6)
    shot = demo.shot("stretched")
    if preview_colours(demo, shot) == before:
        demo.fail("the preview did not follow the new placement in %s" % shot.path)

    for title in ("Caption", "Splash Window"):
        demo.click("item." + title)
        demo.settle(0.6)
        shot = demo.shot(title.lower().replace(" ", "-") + "-page")
        if not shown(demo, "page." + title):
            demo.fail("the %s page is not shown (%s)" % (title, shot.path))

    demo.key("Return")
    demo.settle(0.6)
    shot = demo.shot("closed")
    if shown(demo, "manager"):
        demo.fail("the dialog stayed open after OK (%s)" % shot.path)
    demo.stop()
