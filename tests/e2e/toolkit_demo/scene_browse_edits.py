"""Browse edits: each edit shows a raised "..." button at its right end inside its sunken
edge; held down, the button is drawn sunk, pops up when the mouse leaves it and sinks
again when it comes back; released on it, it drops the edit's picker. The colour edit's
grid drops under the edit, right edges aligned, and the frame stays active; a colour
picked in it paints the edit and names it. The file edit's dialog, with its two small
folder picture buttons right of its folder box and a yellow folder before each folder it
lists, writes the chosen path into the edit; the folder edit's browser, a yellow folder
before each folder of its tree, closes with Escape leaving the edit as it was; the menu
edit's button (and Alt+Enter) drops its entries, and the read-only edit's button
is grey and opens nothing."""

import os

import classic_look_checks

SCENE = "browse_edits"

FACE = (212, 208, 200)
SHADOW = (128, 128, 128)
HIGHLIGHT = (255, 255, 255)
GREY_TEXT = (128, 128, 128)
ACTIVE_CAPTION = (10, 36, 106)
BUTTON_WIDTH = 16
# The face of the system's folder picture: in the file dialog's Up One Level and Create
# New Folder buttons, and before each folder its list and the folder browser's tree show.
FOLDER = (255, 216, 96)


def button(demo, name):
    """The drop button's rectangle: the strip of the button width inside the edit's
    two-pixel sunken edge, at its right end."""
    left, top, right, bottom = demo.mark(name)
    return right - 2 - BUTTON_WIDTH, top + 2, right - 2, bottom - 2


def press_state(shot, demo, name):
    """"raised", "sunk" or what the button's top and bottom rows show."""
    left, top, right, bottom = button(demo, name)
    x = left + BUTTON_WIDTH // 2
    rows = shot.pixel(x, top), shot.pixel(x, bottom - 1)
    if rows == (HIGHLIGHT, SHADOW):
        return "raised"
    if rows == (SHADOW, HIGHLIGHT):
        return "sunk"
    return str(rows)


def dots(shot, demo, name, colour):
    """How many pixels of the "..." in the given colour the button's face shows."""
    left, top, right, bottom = button(demo, name)
    return sum(1 for x in range(left + 1, right - 1) for y in range(top + 1, bottom - 1)
               if demo.near(shot.pixel(x, y), colour, 24))


def text_of(demo, name):
    """What the edit holds, as the program marks it."""
    prefix = name + ".text:"
    texts = [mark[len(prefix):] for mark in demo.marks() if mark.startswith(prefix)]
    return texts


def holds(demo, name, text):
    return (name + ".text:" + text) in demo.marks()


def shown(demo, name):
    left, top, right, bottom = demo.mark(name)
    return right > left and bottom > top


def expect_folder_buttons(demo, shot):
    """Right of the file dialog's folder box, Up One Level and Create New Folder are two
    small picture buttons side by side, each showing its yellow folder."""
    folders = demo.mark("dialog.folders")
    up, new = demo.mark("dialog.up"), demo.mark("dialog.newfolder")
    for name, button in (("Up One Level", up), ("Create New Folder", new)):
        left, top, right, bottom = button
        if not (0 < right - left <= 24 and 0 < bottom - top <= 24):
            demo.fail("the %s button %s is not a small button in %s" % (name, button, shot.path))
            continue
        if left < folders[2] or top >= folders[3] or bottom <= folders[1]:
            demo.fail("the %s button %s is not right of the folder box %s in %s" % (name, button, folders, shot.path))
        yellow = sum(1 for x in range(left, right) for y in range(top, bottom) if shot.pixel(x, y) == FOLDER)
        if yellow < 30:
            demo.fail("the %s button %s shows no folder picture (%d folder pixels) in %s"
                      % (name, button, yellow, shot.path))
    if up[2] > new[0]:
        demo.fail("the Up One Level button %s overlaps the Create New Folder button %s in %s" % (up, new, shot.path))


def expect_folder_picture(demo, shot, mark, what):
    """Left of a folder's name stands its small yellow folder picture."""
    left, top, right, bottom = demo.mark(mark)
    if right <= left or bottom <= top:
        demo.fail("no folder's name to look beside in %s (%s)" % (what, shot.path))
        return
    yellow = sum(1 for x in range(max(0, left - 20), left) for y in range(top, bottom)
                 if shot.pixel(x, y) == FOLDER)
    if yellow < 20:
        demo.fail("no yellow folder picture left of the folder's name %s in %s (%d folder pixels) in %s"
                  % ((left, top, right, bottom), what, yellow, shot.path))


def run(demo):
    demo.start(SCENE)
    shot = demo.shot("form")
    for name in ("color", "folder", "file", "pattern", "readonly"):
        state = press_state(shot, demo, name)
        if state != "raised":
            demo.fail("the %s edit's button is not raised (top and bottom rows %s) in %s" % (name, state, shot.path))
        left, top, right, bottom = button(demo, name)
        demo.expect_colour(shot, name, FACE, where="topleft", dx=left + 2 - demo.mark(name)[0], dy=4,
                           what="the %s edit's button face" % name)
    for name in ("color", "folder", "file", "pattern"):
        if dots(shot, demo, name, (0, 0, 0)) < 3:
            demo.fail("the %s edit's button shows no black \"...\" in %s" % (name, shot.path))
    if dots(shot, demo, "readonly", (0, 0, 0)) or dots(shot, demo, "readonly", GREY_TEXT) < 3:
        demo.fail("the read-only edit's button does not show a grey \"...\" in %s" % shot.path)
    if not holds(demo, "color", "Automatic (255, 255, 255)"):
        demo.fail("the colour edit does not name the automatic colour at the start: %s" % text_of(demo, "color"))

    # Held down on the button, dragged off and back, released on it.
    left, top, right, bottom = button(demo, "color")
    middle = (left + right) // 2, (top + bottom) // 2
    demo.quiet(["xdotool", "mousemove", "--sync", str(middle[0]), str(middle[1]), "mousedown", "1"])
    demo.settle(0.5)
    shot = demo.shot("button held")
    if press_state(shot, demo, "color") != "sunk":
        demo.fail("the held button is not drawn sunk (%s) in %s" % (press_state(shot, demo, "color"), shot.path))
    demo.quiet(["xdotool", "mousemove", "--sync", str(left - 60), str(middle[1])])
    demo.settle(0.6)
    shot = demo.shot("dragged off")
    if press_state(shot, demo, "color") != "raised":
        demo.fail("the button stays sunk with the mouse off it (%s) in %s" % (press_state(shot, demo, "color"),
                                                                             shot.path))
    demo.quiet(["xdotool", "mousemove", "--sync", str(middle[0]), str(middle[1])])
    demo.settle(0.6)
    shot = demo.shot("dragged back")
    if press_state(shot, demo, "color") != "sunk":
        demo.fail("the button does not sink again with the mouse back on it in %s" % shot.path)
    demo.quiet(["xdotool", "mouseup", "1"])
    if not demo.wait(lambda: shown(demo, "picker"), 10):
        demo.fail("releasing the button did not drop the colour grid (%s)" % demo.shot("no grid").path)
        demo.stop()
        return
    demo.settle(0.6)
    shot = demo.shot("grid dropped")
    p_left, p_top, p_right, p_bottom = demo.mark("picker")
    e_left, e_top, e_right, e_bottom = demo.mark("color")
    if abs(p_top - e_bottom) > 1 or abs(p_right - e_right) > 1:
        demo.fail("the grid is at %s, not under the colour edit %s with its right edge aligned, in %s"
                  % ((p_left, p_top, p_right, p_bottom), (e_left, e_top, e_right, e_bottom), shot.path))
    demo.expect_colour(shot, "frame.client", ACTIVE_CAPTION, where="topleft", dx=300, dy=-10,
                       what="the frame's caption while the grid is dropped")
    if press_state(shot, demo, "color") != "raised":
        demo.fail("the button is not raised again once the grid dropped in %s" % shot.path)
    # A cell of the grid's second row, its colour read before the mouse comes over it.
    cell = p_left + 125, p_top + 50
    colour = shot.pixel(*cell)
    if colour in (FACE, HIGHLIGHT, SHADOW, (0, 0, 0)):
        demo.fail("no colour cell at %s of the grid (%s) in %s" % (cell, colour, shot.path))
    demo.quiet(["xdotool", "mousemove", "--sync", str(cell[0]), str(cell[1]), "click", "1"])
    if not demo.wait(lambda: not shown(demo, "picker"), 10):
        demo.fail("the grid stayed open after a colour was picked")
    demo.settle(0.6)
    shot = demo.shot("colour picked")
    demo.expect_colour(shot, "color", colour, where="topleft", dx=BUTTON_WIDTH * 10, dy=5,
                       what="the colour edit's background after the pick")
    value = "(%d, %d, %d)" % colour
    texts = text_of(demo, "color")
    if not any(t.endswith(value) and t != "Automatic " + value for t in texts):
        demo.fail("the colour edit does not show the picked colour's value %s: %s" % (value, texts))

    # The file edit: its dialog takes a typed path, which comes back into the edit.
    wanted = os.path.join(demo.outputs, SCENE + ".log")
    demo.click("file", where="topright", dx=-2 - BUTTON_WIDTH // 2, dy=10)
    if not demo.wait(lambda: shown(demo, "dialog"), 15):
        demo.fail("the file edit's button opened no dialog (%s)" % demo.shot("no file dialog").path)
    else:
        demo.settle(1.0)
        shot = demo.shot("file dialog")
        expect_folder_buttons(demo, shot)
        expect_folder_picture(demo, shot, "dialog.listed_folder", "the file dialog's list")
        classic_look_checks.expect_no_caption_icon(demo, shot, "dialog", "the file dialog")
        demo.type(wanted)
        demo.key("Return")
        demo.wait(lambda: not shown(demo, "dialog"), 10)
        if not demo.wait(lambda: holds(demo, "file", wanted), 5):
            demo.fail("the file edit does not hold the chosen file %s: %s" % (wanted, text_of(demo, "file")))
        demo.shot("file chosen")

    # The folder edit: its browser opens and closes with Escape, the edit left empty.
    demo.click("folder", where="topright", dx=-2 - BUTTON_WIDTH // 2, dy=10)
    if not demo.wait(lambda: shown(demo, "dialog"), 15):
        demo.fail("the folder edit's button opened no browser (%s)" % demo.shot("no folder browser").path)
    else:
        demo.settle(1.0)
        shot = demo.shot("folder browser")
        classic_look_checks.expect_no_caption_icon(demo, shot, "dialog", "the folder browser")
        expect_folder_picture(demo, shot, "dialog.tree_folder", "the folder browser's tree")
        demo.key("Escape")
        if not demo.wait(lambda: not shown(demo, "dialog"), 10):
            demo.fail("the folder browser stayed open after Escape")
        if not holds(demo, "folder", ""):
            demo.fail("cancelling the browser changed the folder edit: %s" % text_of(demo, "folder"))

    # The menu edit: Alt+Enter drops its entries at its bottom-right corner; one is chosen.
    before = demo.shot("before the menu")
    demo.click("pattern", dx=-60)
    demo.key("alt+Return")
    demo.settle(0.5)
    shot = demo.shot("entries dropped")
    e_left, e_top, e_right, e_bottom = demo.mark("pattern")
    changed = [(x, y) for x in range(e_right - 100, e_right) for y in range(e_bottom, e_bottom + 50)
               if shot.pixel(x, y) != before.pixel(x, y)]
    if not changed or max(x for x, y in changed) < e_right - 4 or min(y for x, y in changed) > e_bottom + 2:
        demo.fail("Alt+Enter dropped no menu under the edit with its right edge at the edit's in %s" % shot.path)
    demo.key("Down", "Down", "Return")
    if not demo.wait(lambda: holds(demo, "pattern", "*.html"), 5):
        demo.fail("the second entry of the menu did not become the edit's text: %s" % text_of(demo, "pattern"))
    demo.shot("entry chosen")

    # The read-only edit's grey button opens nothing.
    demo.click("readonly", where="topright", dx=-2 - BUTTON_WIDTH // 2, dy=10)
    demo.settle(0.8)
    shot = demo.shot("read-only button clicked")
    if shown(demo, "dialog"):
        demo.fail("the read-only edit's button opened a dialog in %s" % shot.path)
        demo.key("Escape")
    demo.stop()
