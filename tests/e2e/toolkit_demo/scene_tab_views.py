"""3-D tab view container: the left container shows its tabs along the bottom and the
right one along the top; each shows only its selected tab's page, filling the page area.
A click on another tab shows that page in the same place and hides the one before: on the
left a view of another colour, on the right a list box, then a plain panel."""

SCENE = "tab_views"

SITE_MAP = (70, 130, 180)
CRAWL_REPORT = (46, 139, 87)
WINDOW = (255, 255, 255)
BTNFACE = (212, 208, 200)


def inside(demo, name, inset=6):
    """Points near the corners of a mark, a few pixels inside it, away from the text at
    its top left."""
    left, top, right, bottom = demo.mark(name)
    return [(right - inset, top + inset), (left + inset, bottom - inset), (right - inset, bottom - inset)]


def expect_page(demo, shot, name, colour, what):
    for x, y in inside(demo, name):
        seen = shot.pixel(x, y)
        if not demo.near(seen, colour, 2):
            demo.fail("%s: the page area at (%d, %d) is %s, expected %s in %s" % (what, x, y, seen, colour, shot.path))
            return


def run(demo):
    demo.start(SCENE)
    demo.wait(lambda: "right.tab2" in demo.marks(), 10)
    shot = demo.shot("first-pages")
    # The tabs sit below the left page and above the right one.
    for name, below in (("left", True), ("right", False)):
        page = demo.mark(name + ".page")
        tab = demo.mark(name + ".tab0")
        if below and tab[1] < page[3]:
            demo.fail("the left container's first tab (top %d) is not below its page (bottom %d)" % (tab[1], page[3]))
        if not below and tab[3] > page[1]:
            demo.fail("the right container's first tab (bottom %d) is not above its page (top %d)" % (tab[3], page[1]))
        # Each tab shows its title: dark pixels inside it.
        for i in range(3):
            left, top, right, bottom = demo.mark("%s.tab%d" % (name, i))
            if not any(sum(shot.pixel(x, y)) < 400 for x in range(left + 3, right - 3) for y in range(top + 3, bottom - 3)):
                demo.fail("the %s container's tab %d shows no title in %s" % (name, i, shot.path))
    expect_page(demo, shot, "left.page", SITE_MAP, "the first view")
    expect_page(demo, shot, "right.page", WINDOW, "the edit")

    # Another tab on each side shows its own page in the same place.
    demo.click("left.tab1")
    demo.click("right.tab1")
    demo.settle(0.4)
    shot = demo.shot("second-pages")
    expect_page(demo, shot, "left.page", CRAWL_REPORT, "the second view")
    expect_page(demo, shot, "right.page", WINDOW, "the list box")
    list_box = demo.mark("list")
    page = demo.mark("right.page")
    if list_box != page:
        demo.fail("the list box lies at %s, not on the page area %s" % (list_box, page))
    # The edit's first line is gone with its page: the list's first host shows instead.
    edit_text = [shot.pixel(x, y) for x in range(page[0] + 2, page[0] + 120) for y in range(page[1] + 2, page[1] + 14)]
    if not any(sum(c) < 200 for c in edit_text):
        demo.fail("the list box's first host is not shown in %s" % shot.path)

    demo.click("right.tab2")
    demo.settle(0.4)
    shot = demo.shot("notes-page")
    left, top, right, bottom = demo.mark("right.page")
    seen = shot.pixel(right - 20, bottom - 20)
    if not demo.near(seen, BTNFACE, 2):
        demo.fail("the notes panel does not cover the page area: %s at its bottom right in %s" % (seen, shot.path))
    expect_page(demo, shot, "left.page", CRAWL_REPORT, "the second view, left as it was")
    demo.stop()
