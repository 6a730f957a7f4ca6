"""Tabbed MDI: three overlapping document windows of an MDI frame, each one colour, with
a row of tabs above the MDI client, the front window's tab first. Clicking the last tab
brings its window to the front; closing the front window by its caption button takes its
tab away."""

SCENE = "tabbed_mdi"
RED, GREEN, BLUE = (200, 60, 60), (60, 160, 60), (60, 90, 200)
# A point of the MDI client that all three windows cover.
SHARED = (300, 250)


def tab_count(demo):
    return sum(1 for i in range(3) if demo.mark("tab.%d" % i)[2] > demo.mark("tab.%d" % i)[0])


def front_colour(demo, shot):
    client = demo.mark("mdi.client")
    return shot.pixel(client[0] + SHARED[0], client[1] + SHARED[1])


def run(demo):
    demo.start(SCENE)
    demo.settle(1.0)
    shot = demo.shot("three-tabs")
    if tab_count(demo) != 3:
        demo.fail("%d tabs for three windows" % tab_count(demo))
    tabs, client = demo.mark("tabs"), demo.mark("mdi.client")
    first = demo.mark("tab.0")
    if not (tabs[1] <= first[1] and first[3] <= client[1] + 2):
        demo.fail("the tabs %s are not above the MDI client %s" % (first, client))
    if front_colour(demo, shot) != BLUE:
        demo.fail("the last window opened is not in front: %s" % (front_colour(demo, shot),))
    # Beside the last tab the strip is the tab control's, not the empty MDI client's.
    last = demo.mark("tab.2")
    strip = shot.pixel(last[2] + 20, (last[1] + last[3]) // 2)
    empty = shot.pixel(client[2] - 20, client[3] - 20)
    if strip == empty:
        demo.fail("beside the tabs the strip shows the MDI client's %s" % (empty,))

    # The windows' tabs follow the windows' order, the front one first.
    demo.click("tab.2")
    demo.settle(0.6)
    shot = demo.shot("last-tab-clicked")
    if front_colour(demo, shot) != RED:
        demo.fail("clicking the last tab left %s in front, not its red window" % (front_colour(demo, shot),))

    demo.click("active.close")
    demo.settle(1.0)
    shot = demo.shot("red-window-closed")
    if tab_count(demo) != 2:
        demo.fail("%d tabs after closing one of three windows" % tab_count(demo))
    if front_colour(demo, shot) == RED:
        demo.fail("the closed red window still shows")
    demo.stop()
