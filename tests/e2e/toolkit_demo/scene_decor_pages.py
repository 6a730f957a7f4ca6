"""Decoration pages of the customize dialog: the dialog opens on the background page;
choosing "Stretched" changes the preview at once; the caption and splash window pages
show from the dialog's bar, the caption page's font labels in the caption's text colour on
the caption's own colour; OK closes the dialog."""

import classic_look_checks

SCENE = "decor_pages"
# The active caption's colour of the classic look: the labels' background.
ACTIVE_CAPTION = (10, 36, 106)
MAGENTA = (255, 0, 255)


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def preview_colours(demo, shot):
    left, top, right, bottom = demo.mark("preview")
    return [shot.pixel(x, y) for x in range(left + 4, right - 4, 7) for y in range(top + 4, bottom - 4, 7)]


def expect_readable_font_labels(demo, shot):
    """Each font label stands on the active caption's dark blue, not on the dialog's grey,
    and its light caption text shows on it."""
    for name in ("caption.font", "caption.smallfont"):
        left, top, right, bottom = demo.mark(name)
        back = shot.pixel(left + 1, top + 1)
        if back != ACTIVE_CAPTION:
            demo.fail("the %s label stands on %s, not the caption's %s, in %s" % (name, back, ACTIVE_CAPTION, shot.path))
        light = [shot.pixel(x, y) for x in range(left, right) for y in range(top, bottom)
                 if min(shot.pixel(x, y)) > 200]
        if len(light) < 10:
            demo.fail("the %s label shows no light caption text on its background in %s" % (name, shot.path))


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
    if not shown(demo, "page.Background"):
        demo.fail("the background page is not shown first (%s)" % shot.path)
    if not shown(demo, "preview"):
        demo.fail("the background page has no preview (%s)" % shot.path)
    before = preview_colours(demo, shot)
    if MAGENTA in before:
        demo.fail("the preview shows magenta around the picture in %s" % shot.path)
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
        if title == "Caption":
            expect_readable_font_labels(demo, shot)
        # A field the template gives a border has the dialog's sunken edge, as the combos beside it.
        field = "caption.steps" if title == "Caption" else "splash.delay"
        classic_look_checks.expect_sunken_edge(demo, shot, field, "the %s page's number field" % title, dx=3)

    demo.key("Return")
    demo.settle(0.6)
    shot = demo.shot("closed")
    if shown(demo, "manager"):
        demo.fail("the dialog stayed open after OK (%s)" % shot.path)
    demo.stop()
