"""Properties: the button's properties by category, a click on a property opens its
editor over the value and the pane below names and describes it; a new caption stored
with Enter reaches the button, Escape keeps the old value, an empty caption is refused;
the masked editor keeps its literals; the toolbar switches to the alphabetic view and
back."""

SCENE = "properties"

FACE = (212, 208, 200)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
HIGHLIGHT = (10, 36, 106)
DARK_SHADOW = (64, 64, 64)

# Rows of the categorized view.
APPEARANCE, CAPTION, COLOUR, FONT, BEHAVIOUR = 0, 1, 2, 3, 4
DATA, CREATED, NAME = 7, 8, 9


def count(shot, demo, name, colour, tolerance=60):
    """How many pixels of a colour a marked place shows."""
    left, top, right, bottom = demo.mark(name)
    return sum(1 for x in range(left, right) for y in range(top, bottom)
               if demo.near(shot.pixel(x, y), colour, tolerance))


def region(shot, demo, name):
    left, top, right, bottom = demo.mark(name)
    return [shot.pixel(x, y) for x in range(left, right) for y in range(top, bottom)]


def expect_category(demo, shot, row, what):
    """A category row is button face across both columns."""
    demo.expect_colour(shot, "value%d" % row, FACE, where="topright", dx=-2, dy=2, what=what)


def expect_property(demo, shot, row, what):
    demo.expect_colour(shot, "value%d" % row, WHITE, where="topright", dx=-2, dy=2, what=what)


def edit(demo, row, keys, text):
    """Opens the row's editor, clears it and types."""
    demo.click("name%d" % row, where="topright", dx=-6, dy=4)
    demo.settle(0.6)
    demo.click("value%d" % row)
    demo.key("End", "shift+Home")
    if text:
        demo.type(text)
    else:
        demo.key("BackSpace")
    demo.key(keys)
    demo.settle(0.6)


def run(demo):
    demo.start(SCENE)
    start = demo.shot("categorized")
    for row, what in ((APPEARANCE, "the Appearance category"), (BEHAVIOUR, "the Behaviour category"),
                      (DATA, "the Data category")):
        expect_category(demo, start, row, what)
    for row, what in ((CAPTION, "the caption"), (NAME, "the name, which has no category")):
        expect_property(demo, start, row, what)
    for where, dx, dy, colour, edge in (("topleft", 0, 4, WHITE, "left"), ("topleft", 8, 0, WHITE, "top"),
                                        ("bottomright", 0, -4, DARK_SHADOW, "right"), ("bottomright", -8, 0, DARK_SHADOW, "bottom")):
        demo.expect_colour(start, "header_property", colour, where=where, dx=dx, dy=dy,
                           what="the %s edge of the sorted \"Property\" title" % edge)
    if count(start, demo, "pane_name", BLACK, 90):
        demo.fail("the pane names a property before any is selected: %s" % start.path)

    # A click on the caption's name opens the editor over its value and names it below.
    demo.click("name%d" % CAPTION, where="topright", dx=-6, dy=4)
    demo.settle(0.6)
    selected = demo.shot("caption_selected")
    if not count(selected, demo, "pane_name", BLACK, 90) or not count(selected, demo, "pane_text", BLACK, 90):
        demo.fail("the pane does not show the caption's name and description: %s" % selected.path)
    if region(selected, demo, "value%d" % CAPTION) == region(start, demo, "value%d" % CAPTION):
        demo.fail("no editor opened over the caption's value: %s" % selected.path)

    preview_before = region(selected, demo, "preview")
    demo.click("value%d" % CAPTION)
    demo.key("End", "shift+Home")
    demo.type("Apply")
    typed = demo.shot("caption_typed")
    demo.expect_colour(typed, "name%d" % CAPTION, HIGHLIGHT, where="topright", dx=-4, dy=2,
                       what="the caption's name while its value is edited")
    demo.key("Return")
    demo.settle(0.6)
    stored = demo.shot("caption_stored")
    typed_x = demo.ink_origin(typed, demo.mark("value%d" % CAPTION))
    stored_x = demo.ink_origin(stored, demo.mark("value%d" % CAPTION))
    if typed_x is None or stored_x is None or typed_x[0] != stored_x[0]:
        demo.fail("the editor's text starts at %s, the stored value's at %s: %s and %s" %
                  (typed_x, stored_x, typed.path, stored.path))
    if region(stored, demo, "preview") == preview_before:
        demo.fail("the new caption did not reach the button: %s and %s" % (typed.path, stored.path))
    if region(stored, demo, "value%d" % CAPTION) == region(start, demo, "value%d" % CAPTION):
        demo.fail("the caption's value did not change: %s" % stored.path)

    edit(demo, COLOUR, "Escape", "Red")
    kept = demo.shot("colour_kept")
    if region(kept, demo, "value%d" % COLOUR) != region(stored, demo, "value%d" % COLOUR):
        demo.fail("Escape changed the colour: %s" % kept.path)

    edit(demo, CAPTION, "Return", "")
    refused = demo.shot("empty_caption_refused")
    if region(refused, demo, "value%d" % CAPTION) != region(stored, demo, "value%d" % CAPTION):
        demo.fail("an empty caption was stored: %s" % refused.path)
    if region(refused, demo, "preview") != region(stored, demo, "preview"):
        demo.fail("the button lost its caption: %s" % refused.path)

    # The masked editor: typed digits fill the date, the slashes stay.
    demo.click("name%d" % CREATED, where="topright", dx=-6, dy=4)
    demo.settle(0.6)
    demo.click("value%d" % CREATED)
    demo.key("Home")
    demo.type("01022027")
    masked = demo.shot("date_typed")
    demo.key("Return")
    demo.settle(0.6)
    dated = demo.shot("date_stored")
    if region(dated, demo, "value%d" % CREATED) == region(kept, demo, "value%d" % CREATED):
        demo.fail("the date did not change: %s and %s" % (masked.path, dated.path))

    # A click below the rows closes an open editor and keeps what it holds.
    demo.click("name%d" % NAME, where="topright", dx=-6, dy=4)
    demo.settle(0.6)
    demo.click("value%d" % NAME)
    demo.key("End")
    demo.type("2")
    demo.click("below_rows")
    demo.settle(0.6)
    below = demo.shot("closed_below_rows")
    if region(below, demo, "value%d" % NAME) == region(dated, demo, "value%d" % NAME):
        demo.fail("a click below the rows lost the new name: %s" % below.path)

    demo.click("btn_alphabetic")
    demo.settle(0.6)
    alphabetic = demo.shot("alphabetic")
    for row in range(7):
        expect_property(demo, alphabetic, row, "row %d of the alphabetic view" % row)
    if count(alphabetic, demo, "value7", BLACK, 90):
        demo.fail("the alphabetic view has more than seven rows: %s" % alphabetic.path)

    demo.click("btn_categorized")
    demo.settle(0.6)
    again = demo.shot("categorized_again")
    for row in (APPEARANCE, BEHAVIOUR, DATA):
        expect_category(demo, again, row, "category row %d after switching back" % row)
    if region(again, demo, "value%d" % CAPTION) != region(below, demo, "value%d" % CAPTION):
        demo.fail("the caption's row differs after switching back: %s" % again.path)
    demo.stop()
