"""Docking: sizeable panes docked in rows of a size-dock frame. The splitter between the
two panes of the top row is dragged with the mouse, one pane is maximised in its row and
restored with its caption button, another is closed with its close button, and the left
pane is dragged out by its caption to float (Ctrl held) and dragged back by its floating
frame's caption to dock again. Last the window manager makes the frame bigger and the
docked rows follow its new edges."""

from scene_skins import BTNFACE, WINDOW

SCENE = "docking"

ACTIVE_CAPTION = (10, 36, 106)
# A pane maximised in its row leaves the others this long.
MINIMISED_LENGTH = 21


def width(demo, name):
    left, _, right, _ = demo.mark(name)
    return right - left


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("docked")
    # Each title is as tall as its capitals across its caption strip: not cut to the strip's
    # inside, nor boxed in the background colour.
    for name, upwards in (("files", True), ("links", True), ("output", True), ("sites", False)):
        left, top, right, bottom = demo.mark(name + ".caption")
        inked = [(x, y) for x in range(left, right) for y in range(top, bottom) if sum(shot.pixel(x, y)) < 250]
        across = sorted({x if upwards else y for x, y in inked})
        if len(across) < 8:
            demo.fail("the %s title is %d pixels across its strip, cut short, in %s" % (name, len(across), shot.path))
        if any(shot.pixel(x, y) == WINDOW for x in range(left, right) for y in range(top, bottom)):
            demo.fail("the %s title sits in a white box in %s" % (name, shot.path))
    # The output pane has a row of its own and spans it, leaving no empty strip.
    if demo.mark("links")[2] - demo.mark("output")[2] > 4:
        demo.fail("the output pane ends at %d, short of its row's end at %d, in %s"
                  % (demo.mark("output")[2], demo.mark("links")[2], shot.path))
    files = demo.mark("files")
    links = demo.mark("links")
    if files[1] != links[1]:
        demo.fail("files and links are not in one row: tops %d and %d" % (files[1], links[1]))
    gap = links[0] - files[2]
    if not 0 < gap <= 8:
        demo.fail("no splitter between files and links: the gap is %d pixels" % gap)
    splitter_x = (files[2] + links[0]) // 2
    splitter_y = (files[1] + files[3]) // 2
    colour = shot.pixel(files[2], splitter_y)
    if colour != BTNFACE:
        demo.fail("the splitter is %s, not the button face" % (colour,))

    # The splitter follows the mouse 80 pixels to the left.
    before_files, before_links = width(demo, "files"), width(demo, "links")
    demo.quiet(["xdotool", "mousemove", "--sync", str(splitter_x), str(splitter_y)])
    demo.settle(0.2)
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.2)
    for step in (20, 40, 60, 80):
        demo.quiet(["xdotool", "mousemove", "--sync", str(splitter_x - step), str(splitter_y)])
        demo.settle(0.1)
    shot = demo.shot("splitter-dragging")
    band = [shot.pixel(splitter_x - 80 + dx, splitter_y) for dx in (-1, 0, 1)]
    if all(colour == WINDOW for colour in band):
        demo.fail("no drag band over the files pane while the splitter moves: %s" % (band,))
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.settle(0.5)
    demo.shot("splitter-dragged")
    if abs(width(demo, "files") - (before_files - 80)) > 2:
        demo.fail("files is %d wide after the drag, not about %d" % (width(demo, "files"), before_files - 80))
    if abs(width(demo, "links") - (before_links + 80)) > 2:
        demo.fail("links is %d wide after the drag, not about %d" % (width(demo, "links"), before_links + 80))

    # Maximised in its row, links leaves files a sliver; the same button restores both.
    dragged_files, dragged_links = width(demo, "files"), width(demo, "links")
    demo.click("links.resize")
    demo.settle(0.3)
    demo.shot("links-maximised")
    if width(demo, "files") != MINIMISED_LENGTH:
        demo.fail("files is %d wide beside the maximised links, not %d" % (width(demo, "files"), MINIMISED_LENGTH))
    demo.click("links.resize")
    demo.settle(0.3)
    demo.shot("links-restored")
    if (width(demo, "files"), width(demo, "links")) != (dragged_files, dragged_links):
        demo.fail("restoring gave %d and %d, not %d and %d" % (width(demo, "files"), width(demo, "links"),
                                                                dragged_files, dragged_links))

    # Closing the output pane gives its row to the panes on the left.
    sites_top = demo.mark("sites")[1]
    demo.click("output.close")
    demo.settle(0.3)
    demo.shot("output-closed")
    if demo.mark("sites")[1] >= sites_top:
        demo.fail("the left pane did not move up when the output pane closed (top %d, was %d)"
                  % (demo.mark("sites")[1], sites_top))

    # Dragged out by its caption with Ctrl held, the left pane floats where it is dropped.
    docked = demo.mark("sites")
    x, y = demo.point("sites.caption", "topleft", 8, 4)
    client = demo.mark("frame.client")
    drop_x, drop_y = (client[0] + client[2]) // 2 + 100, (client[1] + client[3]) // 2 + 40
    demo.quiet(["xdotool", "mousemove", "--sync", str(x), str(y)])
    demo.quiet(["xdotool", "keydown", "ctrl"])
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.2)
    for step in range(1, 6):
        demo.quiet(["xdotool", "mousemove", "--sync", str(x + (drop_x - x) * step // 5),
                    str(y + (drop_y - y) * step // 5)])
        demo.settle(0.1)
    demo.shot("sites-dragging")
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.quiet(["xdotool", "keyup", "ctrl"])
    demo.settle(0.5)
    shot = demo.shot("sites-floating")
    floating = demo.mark("sites")
    if abs(floating[0] - drop_x) > 60 or abs(floating[1] - drop_y) > 60:
        demo.fail("the floating pane is at %d,%d, not near the drop at %d,%d" % (floating[0], floating[1],
                                                                                 drop_x, drop_y))
    # The floating frame is titled with the pane's name (light text on its caption), and
    # the main frame keeps its active caption while its floating pane is used.
    title = [shot.pixel(x, y) for x in range(floating[0], floating[0] + 40)
             for y in range(floating[1] - 16, floating[1] - 2)]
    if not any(sum(c) > 600 for c in title):
        demo.fail("the floating frame's caption shows no title in %s" % shot.path)
    demo.expect_colour(shot, "frame.client", ACTIVE_CAPTION, where="topleft", dx=300, dy=-10,
                       what="the main frame's caption while its pane floats")
    where = ((docked[0] + docked[2]) // 2, (docked[1] + docked[3]) // 2)
    if shot.pixel(*where) == BTNFACE:
        demo.fail("the left dock area still shows at %s after the pane floated" % (where,))

    # Dragged back by its floating frame's caption to the left edge, it docks there again.
    caption = (floating[0] + 20, floating[1] - 8)
    target = (client[0] + 12, client[1] + 230)
    demo.quiet(["xdotool", "mousemove", "--sync", str(caption[0]), str(caption[1])])
    demo.quiet(["xdotool", "mousedown", "1"])
    demo.settle(0.2)
    for step in range(1, 6):
        demo.quiet(["xdotool", "mousemove", "--sync", str(caption[0] + (target[0] - caption[0]) * step // 5),
                    str(caption[1] + (target[1] - caption[1]) * step // 5)])
        demo.settle(0.1)
    demo.shot("sites-docking")
    demo.quiet(["xdotool", "mouseup", "1"])
    demo.settle(0.6)
    demo.shot("sites-docked-again")
    again = demo.mark("sites")
    if abs(again[0] - docked[0]) > 4:
        demo.fail("the pane did not dock again on the left: it is at x %d, was %d" % (again[0], docked[0]))

    resize_through_manager(demo)
    demo.stop()


def resize_through_manager(demo):
    """The window manager makes the frame 200 pixels wider and 100 taller: the docked rows
    follow, the top one to the new right edge and the left one to the new bottom."""
    if not demo.resize_frame(200, 100):
        return
    shot = demo.shot("frame-resized")
    client = demo.mark("frame.client")
    top, links, sites = demo.mark("dock.top"), demo.mark("links"), demo.mark("sites")
    if top[2] != client[2]:
        demo.fail("the top dock bar ends at x %d, not at the client's right edge %d" % (top[2], client[2]))
    if not 0 <= client[2] - links[2] <= 4:
        demo.fail("links ends at x %d, not at the client's right edge %d" % (links[2], client[2]))
    if not 0 <= client[3] - sites[3] <= 4:
        demo.fail("the left pane ends at y %d, not at the client's bottom %d" % (sites[3], client[3]))
    # The splitter beside the left pane runs down to the new bottom, over what was the
    # frame's bare background before.
    demo.expect_colour(shot, "frame.client", BTNFACE, where="bottomleft", dx=sites[2] + 3 - client[0], dy=-10,
                       what="the splitter beside the left pane near the client's bottom")
