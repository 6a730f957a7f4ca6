"""Dock tabs: two sizeable panes share the top row of an MDI size-dock frame. The links
pane is dragged by its caption onto the dock bar's bottom strip and the two become tabs
of one group, one shown at a time; the files tab is chosen; the links tab is dragged out
into the MDI client, where its pane floats and the group falls apart. Then the report
window is docked as a pane through its view's menu and brought back the same way."""

SCENE = "dock_tabs"
TAB_STRIP_HEIGHT = 28
REPORT_BLUE = (70, 130, 180)


def shown(demo, name):
    left, top, right, bottom = demo.mark(name + ".shown")
    return right > left and bottom > top


def drag(demo, start, end, steps=6):
    demo.quiet(["xdotool", "mousemove", "--sync", str(start[0]), str(start[1])])
    demo.settle(0.2)
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.2)
    for step in range(1, steps + 1):
        demo.quiet(["xdotool", "mousemove", "--sync", str(start[0] + (end[0] - start[0]) * step // steps),
                    str(start[1] + (end[1] - start[1]) * step // steps)])
        demo.settle(0.15)


def release(demo):
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.settle(0.6)


def choose_from_view_menu(demo, name):
    """Right-clicks the view and takes the first item of its menu."""
    x, y = demo.point(name, "topleft", 60, 60)
    demo.quiet(["xdotool", "mousemove", "--sync", str(x), str(y)])
    demo.settle(0.2)
    demo.quiet(["xdotool", "click", "3"])
    demo.settle(0.5)
    demo.shot(name + "-menu")
    demo.quiet(["xdotool", "mousemove", "--sync", str(x + 30), str(y + 10)])
    demo.settle(0.2)
    demo.quiet(["xdotool", "click", "1"])
    demo.settle(0.6)


def run(demo):
    demo.start(SCENE)
    demo.shot("side-by-side")
    if not (shown(demo, "files") and shown(demo, "links")):
        demo.fail("the two panes are not both shown at the start")
    if shown(demo, "tabs"):
        demo.fail("a tab strip shows before any pane was grouped")

    # Dragged by its caption onto the bottom strip of the top dock bar, links joins files.
    dock = demo.mark("dock.top")
    start = demo.point("links.caption", "topleft", 5, 40)
    # Still after files in the row, low in the dock bar: the strip's zone.
    strip = (start[0] - 40, dock[3] - 12)
    drag(demo, start, strip)
    demo.shot("links-over-strip")
    release(demo)
    shot = demo.shot("grouped")
    if not shown(demo, "tabs"):
        demo.fail("no tab strip after links was dropped on the strip")
    else:
        tabs = demo.mark("tabs.shown")
        if tabs[3] - tabs[1] != TAB_STRIP_HEIGHT:
            demo.fail("the tab strip is %d high, not %d" % (tabs[3] - tabs[1], TAB_STRIP_HEIGHT))
        if tabs[3] != demo.mark("dock.top")[3]:
            demo.fail("the tab strip is not along the dock bar's bottom edge")
        # The tabs stand under the page shown, as wide as it; beside the page the dock
        # bar's face runs down to its edge.
        page = demo.mark(("files" if shown(demo, "files") else "links") + ".shown")
        if (tabs[0], tabs[2]) != (page[0], page[2]):
            demo.fail("the tab strip runs from %d to %d, the page it switches from %d to %d"
                      % (tabs[0], tabs[2], page[0], page[2]))
        beside = page[2] + 20
        if beside < demo.mark("dock.top")[2]:
            face = shot.pixel(beside, (page[1] + page[3]) // 2)
            if shot.pixel(beside, (tabs[1] + tabs[3]) // 2) != face:
                demo.fail("the tab strip shows beside its page at x %d in %s" % (beside, shot.path))
    if shown(demo, "files") == shown(demo, "links"):
        demo.fail("the group shows %s of its two pages, not one"
                  % ("both" if shown(demo, "files") else "neither"))
    first_tab = demo.mark("tab.0")
    if first_tab[2] <= first_tab[0]:
        demo.fail("the group has no first tab")
    elif shot.pixel(first_tab[0] + 4, first_tab[1] + 4) == (0, 0, 0):
        demo.fail("the first tab is not painted")

    # Choosing the other tab shows the other pane; that tab is the one dragged next.
    showing = "links" if shown(demo, "links") else "files"
    chosen = None
    for tab in ("tab.1", "tab.0"):
        demo.click(tab)
        demo.settle(0.3)
        if ("links" if shown(demo, "links") else "files") != showing:
            chosen = tab
            break
    demo.shot("other-tab")
    if chosen is None:
        demo.fail("choosing a tab did not change the pane shown")
        demo.stop()
        return
    floating_name = "links" if showing == "files" else "files"

    # That tab dragged down into the MDI client floats its pane and the group falls apart.
    client = demo.mark("mdi.client")
    target = ((client[0] + client[2]) // 2 + 120, client[3] - 90)
    # A hand's drag starts with small moves, still over the tab.
    x, y = demo.point(chosen)
    drag(demo, (x, y), (x + 3, y + 5), steps=2)
    for step in range(1, 9):
        demo.quiet(["xdotool", "mousemove", "--sync", str(x + (target[0] - x) * step // 8),
                    str(y + (target[1] - y) * step // 8)])
        demo.settle(0.15)
    demo.shot("tab-dragging")
    release(demo)
    demo.shot("tab-dragged-out")
    if shown(demo, "tabs"):
        demo.fail("the tab strip is still shown after its group fell apart")
    if not (shown(demo, "files") and shown(demo, "links")):
        demo.fail("after the drag not both panes show (%s was dragged)" % floating_name)
    floated = demo.mark(floating_name)
    if floated[1] < demo.mark("dock.top")[3] - 4:
        demo.fail("%s did not leave the top dock bar: its top is %d" % (floating_name, floated[1]))

    # The report window docks as a pane through its view's menu, and comes back.
    report_child = demo.mark("report.child")
    if report_child[2] <= report_child[0]:
        demo.fail("the report window does not show in the MDI client at the start")
    caption_point = (report_child[0] + 60, report_child[1] + 10)
    active_caption = demo.shot("report-active").pixel(*caption_point)
    choose_from_view_menu(demo, "report")
    shot = demo.shot("report-docked")
    child_now = demo.mark("report.child")
    if child_now[2] > child_now[0]:
        demo.fail("the report window still shows in the MDI client after docking")
    view = demo.mark("report")
    dock = demo.mark("dock.top")
    if not (dock[0] <= view[0] and view[3] <= dock[3] + 2):
        demo.fail("the report view %s is not inside the top dock bar %s" % (view, dock))
    middle = ((view[0] + view[2]) // 2, (view[1] + view[3]) // 2)
    if shot.pixel(*middle) != REPORT_BLUE:
        demo.fail("the docked report shows %s, not its blue" % (shot.pixel(*middle),))

    choose_from_view_menu(demo, "report")
    shot = demo.shot("report-back")
    back = demo.mark("report.child")
    if back[2] <= back[0]:
        demo.fail("the report window did not come back into the MDI client")
    elif abs(back[0] - report_child[0]) > 4 or abs(back[1] - report_child[1]) > 4:
        demo.fail("the report window came back at %d,%d, not %d,%d" % (back[0], back[1], report_child[0],
                                                                       report_child[1]))
    view = demo.mark("report")
    middle = ((view[0] + view[2]) // 2, (view[1] + view[3]) // 2)
    if shot.pixel(*middle) != REPORT_BLUE:
        demo.fail("the report window shows %s, not its blue" % (shot.pixel(*middle),))
    if shot.pixel(*caption_point) != active_caption:
        demo.fail("the report window came back with the caption %s, not the active %s"
                  % (shot.pixel(*caption_point), active_caption))
    demo.stop()
