"""Pixel checks of what the window system draws in the classic look, shared by the scenes:
the caption's icon, embossed disabled text and menu items, and the lines of a tree."""

GREY = (128, 128, 128)  # the 3-D shadow and grey-text colour
NAVY = (0, 0, 128)  # the title bar of the default application icon
FACE = (212, 208, 200)  # the 3-D face
WHITE = (255, 255, 255)  # the window colour
DARK = (64, 64, 64)  # the 3-D dark shadow


def expect_caption_icon(demo, shot):
    """The frame has no icon of its own: its caption shows the default application icon
    at the left, above the client area (and the menu bar, when there is one)."""
    left, top, _, _ = demo.mark("frame.client")
    navy = sum(1 for x in range(max(0, left - 4), left + 20) for y in range(max(0, top - 60), top)
               if shot.pixel(x, y) == NAVY)
    if navy < 8:
        demo.fail("the frame's caption shows no icon at its left in %s" % shot.path)


def expect_no_caption_icon(demo, shot, name, what):
    """A common dialog is a modal frame without an icon: nothing of the default icon in the
    corner of its caption, where its title starts."""
    left, top, _, _ = demo.mark(name)
    navy = sum(1 for x in range(left, left + 24) for y in range(top, top + 24) if shot.pixel(x, y) == NAVY)
    if navy:
        demo.fail("%s shows an icon at the left of its caption in %s" % (what, shot.path))


def grey_density(shot, box):
    """How much of the bounding box of the grey pixels in `box` is grey: embossed letters
    that keep their counters and gaps cover well under half of it, letters that smear
    into blobs more."""
    left, top, right, bottom = box
    grey = [(x, y) for y in range(top, bottom) for x in range(left, right) if shot.pixel(x, y) == GREY]
    if not grey:
        return 0.0
    xs, ys = [x for x, _ in grey], [y for _, y in grey]
    return len(grey) / ((max(xs) - min(xs) + 1) * (max(ys) - min(ys) + 1))


def expect_open_letters(demo, shot, name, what):
    """Disabled text keeps its weight and its letters stay open, bold ones too. The text
    is looked for in the left three quarters of the button, inside its edges (a drop-down
    button has a grey line and arrow at its right)."""
    left, top, right, bottom = demo.mark(name)
    density = grey_density(shot, (left + 4, top + 4, left + (right - left) * 3 // 4, bottom - 4))
    if density > 0.46:
        demo.fail("the letters of %s are filled in (%.2f of their box grey) in %s" % (what, density, shot.path))


def expect_no_line_above_first_root(demo, shot, name):
    """Nothing is drawn above the first root of a tree with lines: its line starts at its
    own button, half a row down."""
    left, top, _, _ = demo.mark(name)
    dots = [(x, y) for x in range(left + 2, left + 16) for y in range(top + 2, top + 5) if shot.pixel(x, y) == GREY]
    if dots:
        demo.fail("a line runs above the first root of %s at %s in %s" % (name, dots[0], shot.path))


def expect_band_after(demo, shot, name, width, what):
    """A selection kept on show in an unfocused list view is one face-coloured band under
    its sub-items: no window colour in the `width` pixels right of the item's first column."""
    _, top, right, bottom = demo.mark(name)
    y = (top + bottom) // 2
    gaps = [x for x in range(right, right + width) if shot.pixel(x, y) == WHITE]
    if gaps:
        demo.fail("%s has gaps of the window colour at x = %s in %s" % (what, gaps[:6], shot.path))



def expect_glyph_within_button(demo, shot, name, what):
    """A caption button's glyph keeps to half the button each way, inside its two-pixel
    edges, with a row of the face above and below it: the edges stay whole."""
    left, top, right, bottom = demo.mark(name)
    if right - left < 6 or bottom - top < 6:
        demo.fail("no button for %s (mark %s)" % (what, [left, top, right, bottom]))
        return
    black = [(x, y) for y in range(top, bottom) for x in range(left, right) if shot.pixel(x, y) == (0, 0, 0)]
    if not black:
        demo.fail("%s shows no glyph in %s" % (what, shot.path))
        return
    on_edges = [(x, y) for x, y in black if not (left + 2 <= x < right - 2 and top + 2 <= y < bottom - 2)]
    xs, ys = [x for x, _ in black], [y for _, y in black]
    width, height = max(xs) - min(xs) + 1, max(ys) - min(ys) + 1
    face_around = all(shot.pixel(x, y) == FACE for x in range(min(xs), max(xs) + 1) for y in (min(ys) - 1, max(ys) + 1))
    if on_edges or width > (right - left) // 2 or height > (bottom - top) // 2 or not face_around:
        demo.fail("%s's glyph is %d x %d in a %d x %d button%s in %s"
                  % (what, width, height, right - left, bottom - top,
                     ", over its edges at %s" % (on_edges[0],) if on_edges else
                     ("" if face_around else ", without the face above and below it"), shot.path))


def expect_latched_down(demo, shot, name, what):
    """A checked push-like button is latched down: the pressed-in edge (shadow, then dark
    shadow, at its top left) round a checkerboard of the face and white."""
    left, top, right, bottom = demo.mark(name)
    if shot.pixel(left + 1, top + 1) != DARK or shot.pixel(left, top) != GREY:
        demo.fail("%s is not drawn sunken: %s and %s at its top-left corner in %s"
                  % (what, shot.pixel(left, top), shot.pixel(left + 1, top + 1), shot.path))
    row = [shot.pixel(x, top + 2) for x in range(left + 2, right - 2)]
    below = [shot.pixel(x, top + 3) for x in range(left + 2, right - 2)]
    alternating = all(a != b and {a, b} == {FACE, WHITE} for a, b in zip(row, row[1:]))
    if not alternating or any(a == b for a, b in zip(row, below)):
        demo.fail("%s's face is not the checkerboard of the face and white (%s...) in %s"
                  % (what, row[:4], shot.path))


TICK = ("......#",
        ".....##",
        "#...###",
        "##.###.",
        "#####..",
        ".###...",
        "..#....")


def expect_tick(demo, shot, name, what):
    """A checked box shows the 7 x 7 tick in its 13 x 13 box at the left of the button,
    halfway down."""
    left, top, right, bottom = demo.mark(name)
    box_top = top + (bottom - top - 13) // 2
    black = [(x, y) for y in range(box_top, box_top + 13) for x in range(left, left + 13)
             if shot.pixel(x, y) == (0, 0, 0)]
    if not black:
        demo.fail("%s shows no check mark in %s" % (what, shot.path))
        return
    x0, y0 = min(x for x, _ in black), min(y for _, y in black)
    seen = tuple("".join("#" if (x0 + i, y0 + j) in black else "." for i in range(7)) for j in range(7))
    outside = [(x, y) for x, y in black if not (x0 <= x < x0 + 7 and y0 <= y < y0 + 7)]
    if seen != TICK or outside:
        demo.fail("%s's check mark is not the 7 x 7 tick: %s in %s" % (what, " ".join(seen), shot.path))


def expect_sunken_edge(demo, shot, name, what, dx=5):
    """A field in a dialog has the sunken 3-D edge: the shadow outside, the dark shadow
    inside it, along its top (`dx` pixels in from its left)."""
    left, top, _, _ = demo.mark(name)
    outer, inner = shot.pixel(left + dx, top), shot.pixel(left + dx, top + 1)
    if outer != GREY or inner != DARK:
        demo.fail("%s has no sunken edge: %s and %s along its top at (%d, %d) in %s"
                  % (what, outer, inner, left + dx, top, shot.path))


def expect_embossed_up_arrow(demo, shot, name, what):
    """A disabled up-down's up arrow is a triangle, not a dash: inside the upper button's
    two-pixel edges its grey rows widen downwards over at least three rows, with the
    white copy of the arrow beside them."""
    left, top, right, bottom = demo.mark(name)
    middle = (top + bottom) // 2
    rows = [sum(1 for x in range(left + 2, right - 2) if shot.pixel(x, y) == GREY) for y in range(top + 2, middle - 2)]
    rows = [count for count in rows if count]
    white = sum(1 for x in range(left + 2, right - 2) for y in range(top + 2, middle - 2) if shot.pixel(x, y) == WHITE)
    if len(rows) < 3 or rows != sorted(set(rows)) or not white:
        demo.fail("%s's up arrow is not an embossed triangle: grey rows %s, %d white pixels in %s"
                  % (what, rows, white, shot.path))


def embossed_pixels(shot, box):
    """Grey pixels with a white one a pixel down and right, in `box`: what embossed text
    leaves. Rows mostly grey (a separator's shadow line over its white one) do not count."""
    left, top, right, bottom = box
    count = 0
    for y in range(top, bottom - 1):
        row = [shot.pixel(x, y) for x in range(left, right)]
        if sum(1 for p in row if p == GREY) * 2 > len(row):
            continue
        count += sum(1 for x in range(left, right - 1) if row[x - left] == GREY and shot.pixel(x + 1, y + 1) == WHITE)
    return count


def expect_embossed_menu_items(demo, shot, name, what):
    """A plain popup menu draws its disabled items embossed, a white copy one pixel down
    and right under the grey text, not flat grey."""
    left, top, right, bottom = demo.mark(name)
    if right - left < 10 or bottom - top < 10:
        demo.fail("no menu for %s (mark %s) in %s" % (what, [left, top, right, bottom], shot.path))
        return
    count = embossed_pixels(shot, (left + 3, top + 3, right - 3, bottom - 3))
    if count < 10:
        demo.fail("the disabled items of %s are flat grey (%d embossed pixels) in %s" % (what, count, shot.path))


def ink_columns(shot, box, inked):
    """The count of inked pixels in each column of `box` that has any, by column."""
    left, top, right, bottom = box
    counts = {x: sum(1 for y in range(top, bottom) if inked(shot.pixel(x, y))) for x in range(left, right)}
    return {x: n for x, n in counts.items() if n}


def expect_disabled_text_as_enabled(demo, disabled, enabled, name, what, right_margin=4):
    """Disabled text is laid out and clipped as the enabled text is: its grey letters span
    the columns the dark ones do in the same button (a pixel either way for smoothing),
    and its last column is as much a stem as theirs (a cut letter ends in a sliver)."""
    left, top, right, bottom = demo.mark(name)
    box = (left + 3, top + 3, right - right_margin, bottom - 3)
    grey = ink_columns(disabled, box, lambda p: p == GREY)
    dark = ink_columns(enabled, box, lambda p: sum(p) < 250)
    if not grey or not dark:
        demo.fail("%s shows no text (in %s or %s)" % (what, disabled.path, enabled.path))
        return
    g0, g1, d0, d1 = min(grey), max(grey), min(dark), max(dark)
    if abs(g0 - d0) > 1 or abs(g1 - d1) > 1 or grey[g1] < dark[d1] - 1:
        demo.fail("%s disabled spans x = %d..%d ending in %d pixels in %s, enabled %d..%d ending in %d in %s"
                  % (what, g0, g1, grey[g1], disabled.path, d0, d1, dark[d1], enabled.path))
