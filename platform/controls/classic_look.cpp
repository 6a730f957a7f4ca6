/*
 * Draws the controls' classic look with GDI: every function takes a device context and a rectangle
 * or point, and deletes any pen or brush it creates before returning. Most shapes come from
 * DrawEdge and DrawFrameControl; arrow glyphs, expand boxes and dotted lines are built from
 * one-pixel lines and single pixels.
 */
#include "platform/controls/classic_look.h"

#include "platform/user/system_params.h"

namespace corvale::controls::look {

namespace {

// The previous pen is selected back before the new one is deleted, so the DC never holds a deleted
// pen.
void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FillSysColor(HDC dc, const RECT& r, int sysColor) { FillRect(dc, &r, GetSysColorBrush(sysColor)); }

// BF_ADJUST shrinks the copy by the edge's width: a 2-pixel sunken edge turns {0, 0, 100, 20} into
// {2, 2, 98, 18}.
RECT SunkenBorder(HDC dc, const RECT& r) {
    RECT inner = r;
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    return inner;
}

void RaisedBorder(HDC dc, const RECT& r) {
    // DrawEdge takes a writable rectangle, so each border draws on a copy and the caller's
    // rectangle is left alone.
    RECT copy = r;
    DrawEdge(dc, &copy, EDGE_RAISED, BF_RECT);
}

void EtchedFrame(HDC dc, const RECT& r, UINT sides) {
    RECT copy = r;
    DrawEdge(dc, &copy, EDGE_ETCHED, sides);
}

void EtchedInnerHalf(HDC dc, const RECT& r, UINT sides) {
    RECT copy = r;
    DrawEdge(dc, &copy, BDR_RAISEDINNER, sides);
}

void ThinSunkenBorder(HDC dc, const RECT& r) {
    RECT copy = r;
    DrawEdge(dc, &copy, BDR_SUNKENOUTER, BF_RECT);
}

// Checked wins over pushed: a latched button is drawn sunken even while pressed. A pushed face
// gets a flat shadow frame instead of a 3-D edge.
void PushButtonFace(HDC dc, const RECT& r, bool pushed, bool isDefault, bool checked) {
    RECT face = r;
    if (isDefault) {
        FrameRect(dc, &face, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&face, -1, -1);
    }
    if (checked) {
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED);
        return;
    }
    if (pushed) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
        InflateRect(&face, -1, -1);
        FillSysColor(dc, face, COLOR_BTNFACE);
        return;
    }
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
}

// State 2 replaces the flags with the three-state box rather than adding to them; any value other
// than 1 or 2 draws an empty box.
void CheckBox(HDC dc, const RECT& box, int checkState, bool pushed, bool disabled, bool flat) {
    RECT r = box;
    UINT state = DFCS_BUTTONCHECK;
    if (checkState == 1)
        state |= DFCS_CHECKED;
    if (checkState == 2)
        state = DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (pushed)
        state |= DFCS_PUSHED;
    if (disabled)
        state |= DFCS_INACTIVE;
    if (flat)
        state |= DFCS_FLAT;
    DrawFrameControl(dc, &r, DFC_BUTTON, state);
}

void RadioDot(HDC dc, const RECT& box, bool checked, bool pushed, bool disabled, bool flat) {
    RECT r = box;
    UINT state = DFCS_BUTTONRADIO;
    if (checked)
        state |= DFCS_CHECKED;
    if (pushed)
        state |= DFCS_PUSHED;
    if (disabled)
        state |= DFCS_INACTIVE;
    if (flat)
        state |= DFCS_FLAT;
    DrawFrameControl(dc, &r, DFC_BUTTON, state);
}

void ArrowButton(HDC dc, const RECT& r, Arrow arrow, bool pushed, bool disabled) {
    // Indexed by the Arrow enum, so this order must stay Up, Down, Left, Right.
    static const UINT kKinds[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT};
    RECT copy = r;
    UINT state = kKinds[static_cast<int>(arrow)];
    if (pushed)
        state |= DFCS_PUSHED | DFCS_FLAT;
    if (disabled)
        state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &copy, DFC_SCROLL, state);
}

void ArrowGlyph(HDC dc, POINT c, int size, Arrow arrow, COLORREF color) {
    // Rows of a triangle, widest at the base, drawn as lines so no pixel is blurred.
    for (int i = 0; i < size; ++i) {
        // LineTo leaves out its end pixel, so row i is 2 × half + 1 pixels wide: size 4 gives rows
        // of 7, 5, 3 and 1 pixels.
        int half = size - 1 - i;
        switch (arrow) {
        case Arrow::Down: Line(dc, c.x - half, c.y - size / 2 + i, c.x + half + 1, c.y - size / 2 + i, color); break;
        case Arrow::Up: Line(dc, c.x - half, c.y + size / 2 - i, c.x + half + 1, c.y + size / 2 - i, color); break;
        case Arrow::Right: Line(dc, c.x - size / 2 + i, c.y - half, c.x - size / 2 + i, c.y + half + 1, color); break;
        case Arrow::Left: Line(dc, c.x + size / 2 - i, c.y - half, c.x + size / 2 - i, c.y + half + 1, color); break;
        }
    }
}

void SizeGrip(HDC dc, const RECT& r) {
    RECT copy = r;
    DrawFrameControl(dc, &copy, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

// Only a 3-pixel strip along the left edge (vertical) or top edge is drawn.
void Gripper(HDC dc, const RECT& r, bool vertical) {
    RECT g = r;
    if (vertical) {
        g.right = g.left + 3;
    } else {
        g.bottom = g.top + 3;
    }
    DrawEdge(dc, &g, BDR_RAISEDINNER, BF_RECT);
}

void FocusFrame(HDC dc, const RECT& r) { DrawFocusRect(dc, &r); }

// Enabled text keeps the DC's current colour; disabled text draws a highlight copy one pixel down
// and right, then grey on top.
void LabelText(HDC dc, const char* text, int length, RECT r, UINT format, bool disabled) {
    int oldMode = SetBkMode(dc, TRANSPARENT);
    if (disabled) {
        COLORREF old = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT shadow = r;
        OffsetRect(&shadow, 1, 1);
        DrawText(dc, text, length, &shadow, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawText(dc, text, length, &r, format);
        SetTextColor(dc, old);
    } else {
        DrawText(dc, text, length, &r, format);
    }
    SetBkMode(dc, oldMode);
}

void ExpandBox(HDC dc, POINT c, bool expanded) {
    constexpr int kHalf = 4;
    // The box is 9 × 9 pixels, from centre − 4 to centre + 4.
    RECT box{c.x - kHalf, c.y - kHalf, c.x + kHalf + 1, c.y + kHalf + 1};
    FillSysColor(dc, box, COLOR_WINDOW);
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    // The minus runs from x − 2 to x + 2, 5 pixels; a collapsed item adds the vertical bar to make
    // a plus.
    Line(dc, c.x - 2, c.y, c.x + 3, c.y, ink);
    if (!expanded)
        Line(dc, c.x, c.y - 2, c.x, c.y + 3, ink);
}

// Every other pixel is set and `to` itself is left out: x from 0 to 5 sets 0, 2 and 4. `from` must
// lie left of or above `to`, else nothing is drawn.
void DottedLine(HDC dc, POINT from, POINT to, COLORREF color) {
    if (from.y == to.y) {
        for (int x = from.x; x < to.x; x += 2)
            SetPixel(dc, x, from.y, color);
    } else {
        for (int y = from.y; y < to.y; y += 2)
            SetPixel(dc, from.x, y, color);
    }
}

}  // namespace corvale::controls::look
