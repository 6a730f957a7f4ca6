"""Picture pickers of the customize pages: on the background page "A bitmap file" turns
the picker and its buttons on; its browse button opens the file dialog with a preview
pane; the picture named there fills the page's preview at once. The splash window page's
picker does the same and its test button shows the chosen picture. The tray icon page's
file box has the same buttons, inside the page. OK closes the dialog."""

import subprocess

SCENE = "picker_pages"

SUNSET = (230, 120, 30)
LAGOON = (30, 110, 200)
MAGENTA = (255, 0, 255)


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def count(shot, box, colour, step=2, tolerance=12):
    left, top, right, bottom = box
    return sum(1 for x in range(left, right, step) for y in range(top, bottom, step)
               if demo_near(shot.pixel(x, y), colour, tolerance))


def demo_near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def file_dialog_open(demo):
    found = subprocess.run(["xdotool", "search", "--name", "^Open$"], env=demo.env, capture_output=True,
                           text=True).stdout.split()
    return bool(found)


def choose(demo, page, name):
    """Turns on the page's file choice, browses and names the picture."""
    demo.click("file", where="topleft", dx=5, dy=5)
    demo.settle(0.6)
    shot = demo.shot(page + "-file-on")
    if not shown(demo, "browse"):
        demo.fail("the %s page's picker shows no browse button (%s)" % (page, shot.path))
        return False
    demo.click("browse")
    if not demo.wait(lambda: file_dialog_open(demo), 10):
        demo.fail("the browse button of the %s page opened no file dialog" % page)
        return False
    demo.settle(0.8)
    demo.shot(page + "-browsing")
    demo.type(name)
    demo.key("Return")
    demo.settle(0.8)
    if file_dialog_open(demo):
        demo.fail("the file dialog stayed open after naming %s" % name)
        demo.key("Escape")
        return False
    return True


def run(demo):
    demo.start(SCENE)
    demo.settle(1.0)
    demo.wait_caption_active("manager")
    shot = demo.shot("opened")
    demo.expect_caption_active(shot, "manager")
    if not shown(demo, "manager") or not shown(demo, "page.Background"):
        demo.fail("the dialog did not open on the background page (%s)" % shot.path)
        demo.stop()
        return
    if not shown(demo, "picker.tools"):
        demo.fail("the background page's picker shows no buttons (%s)" % shot.path)
    if count(shot, demo.mark("preview"), MAGENTA, tolerance=0) > 0:
        demo.fail("the background preview shows magenta around the picture in %s" % shot.path)

    if choose(demo, "background", "sunset.bmp"):
        shot = demo.shot("background-chosen")
        if count(shot, demo.mark("preview"), SUNSET) < 100:
            demo.fail("the chosen picture does not fill the preview in %s" % shot.path)

    demo.click("item.Splash Window")
    demo.settle(0.6)
    shot = demo.shot("splash-page")
    if not shown(demo, "page.Splash Window"):
        demo.fail("the splash window page is not shown (%s)" % shot.path)
    elif choose(demo, "splash", "lagoon.bmp"):
        demo.click("test")
        demo.settle(0.6)
        shot = demo.shot("splash-test")
        left, top, right, bottom = demo.mark("frame.client")
        if count(shot, (0, 0, right + 200, bottom + 200), LAGOON, step=3) < 100:
            demo.fail("the test button did not show the chosen picture in %s" % shot.path)
        demo.settle(2.5)

    demo.click("item.Tray icon")
    demo.settle(0.6)
    demo.click("file", where="topleft", dx=5, dy=5)
    demo.settle(0.6)
    shot = demo.shot("tray-page")
    if not shown(demo, "page.Tray icon"):
        demo.fail("the tray icon page is not shown (%s)" % shot.path)
    elif not shown(demo, "browse"):
        demo.fail("the tray icon page's file box shows no browse button (%s)" % shot.path)
    else:
        page, tools = demo.mark("page.Tray icon"), demo.mark("picker.tools")
        if tools[2] > page[2]:
            demo.fail("the file box's buttons stand outside the page in %s" % shot.path)

    demo.click("item.Background")
    demo.settle(0.4)
    demo.key("Return")
    demo.settle(0.8)
    shot = demo.shot("closed")
    if shown(demo, "manager"):
        demo.fail("the dialog stayed open after OK (%s)" % shot.path)
    demo.stop()
