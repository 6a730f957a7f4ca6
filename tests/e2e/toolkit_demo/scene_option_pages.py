"""Option pages of the customize dialog: the workspace page lists the dialog's pages in
its tree; the shortcut keys page lists the menu's commands and, for the command picked,
its key; the tabbed MDI page lists the tab options; the mouse scrolling page's box turns
scrolling off when clicked. OK closes the dialog."""

import classic_look_checks

SCENE = "option_pages"
TITLES = ("Workspace", "Shortcut keys", "Tabbed MDI", "Mouse scrolling")
WHITE = (0xFF, 0xFF, 0xFF)
BTNFACE = (212, 208, 200)


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def dark_pixels(demo, shot, name, darker_than=0x60):
    """How many pixels of a mark are dark enough to be text."""
    left, top, right, bottom = demo.mark(name)
    return sum(1 for x in range(left, right) for y in range(top, bottom) if max(shot.pixel(x, y)) < darker_than)


def key_count(demo):
    left, _, right, _ = demo.mark("keys.count")
    return right - left


def expect_tree_text(demo, shot, name, what, darker_than=0x60):
    if not shown(demo, name + ".first"):
        demo.fail("the %s has no rows in %s" % (what, shot.path))
    elif dark_pixels(demo, shot, name + ".first", darker_than) < 10:
        demo.fail("the first row of the %s shows no text in %s" % (what, shot.path))


def show_page(demo, title):
    demo.click("item." + title)
    if not demo.wait(lambda: shown(demo, "page." + title), 5):
        demo.fail("the %s page is not shown after a click on its item" % title)
        return None
    demo.settle(0.6)
    shot = demo.shot(title.lower().replace(" ", "-") + "-page")
    for other in TITLES:
        if other != title and shown(demo, "page." + other):
            demo.fail("the %s page is still shown beside the %s page" % (other, title))
    return shot


def box_centre(demo):
    left, top, right, bottom = demo.mark("mouse.support")
    return left + 6, (top + bottom) // 2


def run(demo):
    demo.start(SCENE)
    if not demo.wait(lambda: shown(demo, "manager"), 10):
        demo.fail("the customize dialog did not open")
        demo.stop()
        return
    demo.wait(lambda: any(shown(demo, "page." + title) for title in TITLES), 5)
    demo.settle(1.0)
    demo.wait_caption_active("manager")
    opened = demo.shot("opened")
    demo.expect_caption_active(opened, "manager")
    classic_look_checks.expect_caption_icon(demo, opened)

    shot = show_page(demo, "Workspace")
    if shot:
        expect_tree_text(demo, shot, "workspace.tree", "workspace page's tree of pages")

    shot = show_page(demo, "Shortcut keys")
    if shot:
        expect_tree_text(demo, shot, "keys.tree", "shortcut keys page's tree of commands")
        if not shown(demo, "keys.tables"):
            demo.fail("the shortcut keys page has no table box in %s" % shot.path)
        elif dark_pixels(demo, shot, "keys.tables") < 10:
            demo.fail("the table box shows no table name in %s" % shot.path)
        # The first group is the File menu; its first command is New, Ctrl+N.
        demo.click("keys.tree.first")
        demo.key("Right", "Down")
        if not demo.wait(lambda: key_count(demo) > 0, 5):
            demo.fail("picking a command listed none of its keys (%s)" % demo.shot("command-picked").path)
        else:
            demo.settle(0.4)
            shot = demo.shot("command-picked")
            if dark_pixels(demo, shot, "keys.list") < 10:
                demo.fail("the keys list shows no key text in %s" % shot.path)

    shot = show_page(demo, "Tabbed MDI")
    if shot:
        # The tabs are off: its text is grey.
        expect_tree_text(demo, shot, "tabbed.tree", "tabbed MDI page's tree of options", darker_than=0xA0)
        # The tabs are off: the tree of their options is disabled and looks it.
        demo.expect_colour(shot, "tabbed.tree", BTNFACE, where="topright", dx=-30, dy=8,
                           what="the background of the disabled options tree")
        classic_look_checks.expect_no_line_above_first_root(demo, shot, "tabbed.tree")
        # The tab offset's up-down is disabled with the tabs.
        classic_look_checks.expect_embossed_up_arrow(demo, shot, "tabbed.spin", "the tab offset's up-down")

    shot = show_page(demo, "Mouse scrolling")
    if shot:
        if not shown(demo, "mouse.support"):
            demo.fail("the mouse scrolling page has no box to switch scrolling in %s" % shot.path)
        else:
            x, y = box_centre(demo)
            if shot.pixel(x, y) == WHITE:
                demo.fail("the scrolling box is not checked at (%d, %d) in %s" % (x, y, shot.path))
            classic_look_checks.expect_tick(demo, shot, "mouse.support", "the scrolling box")
            demo.click("mouse.support", where="topleft", dx=6, dy=6)
            unchecked = False
            for _ in range(10):
                shot = demo.shot("scrolling-off")
                if shot.pixel(*box_centre(demo)) == WHITE:
                    unchecked = True
                    break
                demo.settle(0.3)
            if not unchecked:
                demo.fail("the scrolling box stayed checked after a click in %s" % shot.path)

    demo.key("Escape")
    closed = demo.wait(lambda: not shown(demo, "manager"), 10)
    shot = demo.shot("closed")
    if not closed:
        demo.fail("the dialog stayed open after Escape (%s)" % shot.path)
    demo.stop()
