#include "platform/gdi/user_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text.h"

namespace {

using corvale::gdi::SysColor;

// System colour indexes this file paints with.
constexpr int kWindow = 5;
constexpr int kWindowFrame = 6;
constexpr int kBtnFace = 15;
constexpr int kBtnShadow = 16;
constexpr int kGrayText = 17;
constexpr int kBtnText = 18;
constexpr int kBtnHighlight = 20;
constexpr int k3dDkShadow = 21;
constexpr int k3dLight = 22;

void FillColor(HDC hdc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// One ring of an edge: top and left in one colour, then bottom and right over the
// corners in the other.
void Ring(HDC hdc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
    if (flags & BF_TOP) FillColor(hdc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    if (flags & BF_LEFT) FillColor(hdc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    if (flags & BF_BOTTOM) FillColor(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if (flags & BF_RIGHT) FillColor(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

RECT Shrink(const RECT& r, UINT flags) {
    return RECT{r.left + ((flags & BF_LEFT) ? 1 : 0), r.top + ((flags & BF_TOP) ? 1 : 0),
                r.right - ((flags & BF_RIGHT) ? 1 : 0), r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)};
}

// Draws a Marlett symbol centred in a rectangle, in one colour.
void Symbol(HDC hdc, const RECT& r, char symbol, COLORREF color, int size = 0) {
    int extent = size ? size : std::min(r.right - r.left, r.bottom - r.top);
    if (extent <= 0) return;
    HFONT font = CreateFont(-extent, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
    HGDIOBJ old = SelectObject(hdc, font);
    int mode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(hdc, color);
    UINT align = SetTextAlign(hdc, TA_LEFT | TA_TOP);
    int x = r.left + (r.right - r.left - extent) / 2, y = r.top + (r.bottom - r.top - extent) / 2;
    TextOut(hdc, x, y, &symbol, 1);
    SetTextAlign(hdc, align);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, mode);
    SelectObject(hdc, old);
    DeleteObject(font);
}

void PushButtonFace(HDC hdc, RECT* r, UINT state) {
    if ((state & DFCS_CHECKED) && !(state & DFCS_FLAT)) {
        // Latched down: the pressed-in edge round the checkered face.
        DrawEdge(hdc, r, EDGE_SUNKEN, BF_RECT);
        corvale::gdi::FillCheckedButtonFace(hdc, Shrink(Shrink(*r, BF_RECT), BF_RECT));
    } else if (state & DFCS_FLAT) {
        FrameRect(hdc, r, GetSysColorBrush(kBtnShadow));
        FillColor(hdc, Shrink(*r, BF_RECT), SysColor(kBtnFace));
    } else if (state & DFCS_PUSHED) {
        // A pushed button shows a one-pixel dark frame and a shadow inside it.
        FrameRect(hdc, r, GetSysColorBrush(k3dDkShadow));
        RECT inner = Shrink(*r, BF_RECT);
        FrameRect(hdc, &inner, GetSysColorBrush(kBtnShadow));
        FillColor(hdc, Shrink(inner, BF_RECT), SysColor(kBtnFace));
    } else {
        DrawEdge(hdc, r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

void CheckBox(HDC hdc, const RECT& r, UINT state) {
    int size = std::min<int>(13, std::min(r.right - r.left, r.bottom - r.top));
    RECT box{r.left + (r.right - r.left - size) / 2, r.top + (r.bottom - r.top - size) / 2, 0, 0};
    box.right = box.left + size;
    box.bottom = box.top + size;
    if (state & (DFCS_FLAT | DFCS_MONO)) {
        FrameRect(hdc, &box, GetSysColorBrush(kWindowFrame));
        FillColor(hdc, Shrink(box, BF_RECT), SysColor(kWindow));
    } else {
        DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT);
        bool dim = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
        FillColor(hdc, Shrink(Shrink(box, BF_RECT), BF_RECT), SysColor(dim ? kBtnFace : kWindow));
    }
    if (state & DFCS_CHECKED) {
        RECT inner = Shrink(Shrink(box, BF_RECT), BF_RECT);
        Symbol(hdc, inner, 'a', SysColor((state & DFCS_INACTIVE) ? kBtnShadow : kBtnText), inner.right - inner.left);
    }
}

// A radio button's circle, drawn pixel by pixel so that its rings stay one pixel wide:
// a sunken circle (shadow and dark shadow above and to the left, highlight and light
// below and to the right), or a flat one-pixel circle in the window-frame colour; the dot
// in the middle when checked.
void RadioButton(HDC hdc, const RECT& r, UINT state) {
    int size = std::min<int>(12, std::min(r.right - r.left, r.bottom - r.top));
    if (size <= 0) return;
    int x = r.left + (r.right - r.left - size) / 2, y = r.top + (r.bottom - r.top - size) / 2;
    double radius = size / 2.0;
    double centre = (size - 1) / 2.0;
    bool mask = (state & DFCS_BUTTONRADIOMASK) != 0;
    bool flat = (state & (DFCS_FLAT | DFCS_MONO)) != 0;
    COLORREF inside = SysColor((state & (DFCS_INACTIVE | DFCS_PUSHED)) ? kBtnFace : kWindow);
    COLORREF dot = SysColor((state & DFCS_INACTIVE) ? kBtnShadow : kBtnText);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            double dx = i - centre, dy = j - centre;
            double distance = std::sqrt(dx * dx + dy * dy);
            if (distance >= radius) continue;
            COLORREF color;
            bool upperLeft = dx + dy < 0 || (dx + dy == 0 && dy < 0);
            if (mask) {
                color = RGB(0, 0, 0);
            } else if (distance >= radius - 1) {
                color = flat ? SysColor(kWindowFrame) : SysColor(upperLeft ? kBtnShadow : kBtnHighlight);
            } else if (distance >= radius - 2) {
                color = flat ? inside : SysColor(upperLeft ? k3dDkShadow : k3dLight);
            } else if ((state & DFCS_CHECKED) && distance < radius / 3) {
                color = dot;
            } else {
                color = inside;
            }
            SetPixelV(hdc, x + i, y + j, color);
        }
    }
}

void Embossed(HDC hdc, const RECT& r, char symbol, UINT state) {
    RECT face = r;
    PushButtonFace(hdc, &face, state);
    RECT glyph = Shrink(Shrink(r, BF_RECT), BF_RECT);
    int size = std::min(glyph.right - glyph.left, glyph.bottom - glyph.top);
    if (state & DFCS_PUSHED) glyph = Moved(glyph, 1, 1);
    if (state & DFCS_INACTIVE) {
        RECT light = Moved(glyph, 1, 1);
        Symbol(hdc, light, symbol, SysColor(kBtnHighlight), size);
        Symbol(hdc, glyph, symbol, SysColor(kBtnShadow), size);
    } else {
        Symbol(hdc, glyph, symbol, SysColor(kBtnText), size);
    }
}

// The glyph of a caption button as rectangles in the button's own coordinates. Each
// glyph keeps its proportion to the button: the close cross is half the button wide and
// high (8 x 7 in a 16 x 14 button, 5 x 4 in a 10 x 10 one), its strokes two pixels wide,
// so that a margin of the face shows round it; the other glyphs are sized from it.
std::vector<RECT> CaptionGlyph(UINT kind, int width, int height) {
    std::vector<RECT> parts;
    auto add = [&](int left, int top, int right, int bottom) {
        if (right > left && bottom > top) parts.push_back(RECT{left, top, right, bottom});
    };
    const int rows = std::max(2, std::min(height / 2, width / 2 - 1));  // of the close cross
    const int crossLeft = width / 2 - (rows + 1) / 2, crossTop = height / 2 - rows / 2;
    const int stroke = std::max(1, height / 7);  // the thick lines of the window glyphs
    // The window glyphs share one square box, two pixels wider than the cross is high.
    const int box = std::max(3, std::min(rows + 2, std::min(width, height) - 5));
    const int boxLeft = width / 2 - (box + 1) / 2, boxTop = height / 2 - box / 2;
    // A window outline: its title bar `stroke` thick, its other sides one pixel.
    auto window = [&](int left, int top, int w, int h) {
        add(left, top, left + w, top + stroke);
        add(left, top, left + 1, top + h);
        add(left + w - 1, top, left + w, top + h);
        add(left, top + h - 1, left + w, top + h);
    };
    switch (kind) {
        case DFCS_CAPTIONCLOSE:
            for (int k = 0; k < rows; ++k) {
                add(crossLeft + k, crossTop + k, crossLeft + k + 2, crossTop + k + 1);
                add(crossLeft + rows - 1 - k, crossTop + k, crossLeft + rows + 1 - k, crossTop + k + 1);
            }
            break;
        case DFCS_CAPTIONMIN:  // a bar on the cross's bottom line, under its left part
            add(crossLeft, crossTop + rows - stroke, crossLeft + rows - 1, crossTop + rows);
            break;
        case DFCS_CAPTIONMAX: window(boxLeft, boxTop, box, box); break;
        case DFCS_CAPTIONRESTORE: {
            // Two windows, the one behind up and to the right of the one in front.
            const int dx = std::max(1, box * 2 / 9), dy = std::max(1, box / 3);
            const int w = box - dx, h = box - dy;
            const int backLeft = boxLeft + dx, frontTop = boxTop + dy;
            add(backLeft, boxTop, backLeft + w, boxTop + stroke);
            add(backLeft + w - 1, boxTop, backLeft + w, boxTop + h);
            add(boxLeft + w, boxTop + h - 1, backLeft + w, boxTop + h);
            add(backLeft, boxTop + stroke, backLeft + 1, frontTop);
            window(boxLeft, frontTop, w, h);
            break;
        }
        case DFCS_CAPTIONHELP: {
            // A question mark drawn at 6 x 9 and sampled to the box.
            static constexpr const char* kMark[9] = {".####.", "##..##", "....##", "...##.", "..##..",
                                                     "..##..", "......", "..##..", "..##.."};
            const int w = std::max(3, box * 6 / 9), left = boxLeft + (box - w) / 2;
            for (int y = 0; y < box; ++y)
                for (int x = 0; x < w; ++x)
                    if (kMark[y * 9 / box][x * 6 / w] == '#') add(left + x, boxTop + y, left + x + 1, boxTop + y + 1);
            break;
        }
        default: break;
    }
    return parts;
}

void CaptionButton(HDC hdc, const RECT& r, UINT state) {
    RECT face = r;
    PushButtonFace(hdc, &face, state);
    const std::vector<RECT> glyph = CaptionGlyph(state & 0xFF, r.right - r.left, r.bottom - r.top);
    auto paint = [&](int dx, int dy, COLORREF color) {
        for (const RECT& part : glyph) FillColor(hdc, Moved(part, r.left + dx, r.top + dy), color);
    };
    const int shift = (state & DFCS_PUSHED) ? 1 : 0;
    if (state & DFCS_INACTIVE) {
        paint(shift + 1, shift + 1, SysColor(kBtnHighlight));
        paint(shift, shift, SysColor(kBtnShadow));
    } else {
        paint(shift, shift, SysColor(kBtnText));
    }
}

// One line across the rectangle towards the corner the side flags name: a line
// rising to the right takes the top-left colours, one falling to the right the
// bottom-right ones; the inner border runs one pixel to the right of the outer.
void DiagonalEdge(HDC hdc, const RECT& r, UINT edge, UINT flags, COLORREF outerTL, COLORREF outerBR,
                  COLORREF innerTL, COLORREF innerBR) {
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    bool endsTop = (flags & BF_TOP) != 0, endsRight = (flags & BF_RIGHT) != 0;
    bool rising = endsTop == endsRight;  // ends top-right or bottom-left
    int steps = std::max(w, h);
    auto line = [&](int shift, COLORREF color) {
        for (int i = 0; i < steps; ++i) {
            int x = steps > 1 ? i * (w - 1) / (steps - 1) : 0;
            int y = steps > 1 ? i * (h - 1) / (steps - 1) : 0;
            int px = r.left + x + shift;
            int py = rising ? r.bottom - 1 - y : r.top + y;
            if (px < r.right) SetPixelV(hdc, px, py, color);
        }
    };
    if (edge & BDR_OUTER) line(0, rising ? outerTL : outerBR);
    if (edge & BDR_INNER) line((edge & BDR_OUTER) ? 1 : 0, rising ? innerTL : innerBR);
}

}  // namespace

namespace corvale::gdi {

void FillCheckedButtonFace(HDC hdc, const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The checkerboard brush paints its clear bits in the text colour, its set ones in the
    // background colour.
    COLORREF oldText = SetTextColor(hdc, SysColor(kBtnFace));
    COLORREF oldBack = SetBkColor(hdc, SysColor(kBtnHighlight));
    HGDIOBJ oldBrush = SelectObject(hdc, HalftoneBrush());
    PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    SelectObject(hdc, oldBrush);
    SetBkColor(hdc, oldBack);
    SetTextColor(hdc, oldText);
}

}  // namespace corvale::gdi

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
    if (!rect) return FALSE;
    RECT r = *rect;
    COLORREF outerTL, outerBR, innerTL, innerBR;
    if (flags & BF_MONO) {
        outerTL = outerBR = SysColor(kWindowFrame);
        innerTL = innerBR = SysColor(kWindow);
    } else if (flags & BF_FLAT) {
        outerTL = outerBR = SysColor(kBtnShadow);
        innerTL = innerBR = SysColor(kBtnFace);
    } else {
        // A soft edge trades the top-left colours of its two borders, so the
        // brightest (or darkest) line lies outermost.
        bool soft = (flags & BF_SOFT) != 0;
        outerTL = (edge & BDR_RAISEDOUTER) ? SysColor(soft ? kBtnHighlight : k3dLight)
                                           : SysColor(soft ? k3dDkShadow : kBtnShadow);
        outerBR = (edge & BDR_RAISEDOUTER) ? SysColor(k3dDkShadow) : SysColor(kBtnHighlight);
        innerTL = (edge & BDR_RAISEDINNER) ? SysColor(soft ? k3dLight : kBtnHighlight)
                                           : SysColor(soft ? kBtnShadow : k3dDkShadow);
        innerBR = (edge & BDR_RAISEDINNER) ? SysColor(kBtnShadow) : SysColor(k3dLight);
    }
    if (flags & BF_DIAGONAL) {
        DiagonalEdge(hdc, r, edge, flags, outerTL, outerBR, innerTL, innerBR);
        return TRUE;
    }
    if (edge & BDR_OUTER) {
        Ring(hdc, r, flags, outerTL, outerBR);
        r = Shrink(r, flags);
    }
    if (edge & BDR_INNER) {
        Ring(hdc, r, flags, innerTL, innerBR);
        r = Shrink(r, flags);
    }
    if (flags & BF_MIDDLE) FillColor(hdc, r, SysColor((flags & BF_MONO) ? kWindow : kBtnFace));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state) {
    if (!rect) return FALSE;
    RECT r = *rect;
    switch (type) {
        case DFC_BUTTON:
            if (state & DFCS_BUTTONPUSH) {
                PushButtonFace(hdc, &r, state);
                if (state & DFCS_ADJUSTRECT) *rect = Shrink(Shrink(r, BF_RECT), BF_RECT);
            } else if (state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
                RadioButton(hdc, r, state);
            } else {
                CheckBox(hdc, r, state);
            }
            return TRUE;
        case DFC_CAPTION:
            if ((state & 0xFF) > DFCS_CAPTIONHELP) return FALSE;
            CaptionButton(hdc, r, state);
            return TRUE;
        case DFC_SCROLL: {
            UINT kind = state & 0xFF;
            if (kind == DFCS_SCROLLSIZEGRIP || kind == DFCS_SCROLLSIZEGRIPRIGHT) {
                FillColor(hdc, r, SysColor(kBtnFace));
                // Three pairs of diagonal lines towards the bottom-right corner.
                int size = std::min(r.right - r.left, r.bottom - r.top);
                for (int k = 0; k < 3; ++k) {
                    int offset = size - 4 * k - 2;
                    for (int i = 0; i < size - offset && offset > 0; ++i) {
                        SetPixelV(hdc, r.right - 1 - i, r.bottom - size + offset + i, SysColor(kBtnHighlight));
                        SetPixelV(hdc, r.right - 1 - i, r.bottom - size + offset + i + 1, SysColor(kBtnShadow));
                        SetPixelV(hdc, r.right - 1 - i, r.bottom - size + offset + i + 2, SysColor(kBtnShadow));
                    }
                }
                return TRUE;
            }
            char symbol = kind == DFCS_SCROLLUP ? '5' : kind == DFCS_SCROLLDOWN || kind == DFCS_SCROLLCOMBOBOX ? '6'
                          : kind == DFCS_SCROLLLEFT                                                       ? '3'
                                                                                                          : '4';
            Embossed(hdc, r, symbol, state);
            return TRUE;
        }
        case DFC_MENU:
        case DFC_POPUPMENU: {
            UINT kind = state & 0xFF;
            char symbol = kind == DFCS_MENUCHECK ? 'a' : kind == DFCS_MENUBULLET ? 'h' : '8';
            // Menu marks come as black on white, to be used as masks.
            FillColor(hdc, r, RGB(255, 255, 255));
            Symbol(hdc, r, symbol, RGB(0, 0, 0));
            return TRUE;
        }
        default: return FALSE;
    }
}

BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM extra, int x, int y, int cx, int cy,
               UINT flags) {
    UINT type = flags & 0xF;
    // The natural size of the item when none is given.
    if (cx == 0 || cy == 0) {
        SIZE size{0, 0};
        if (type == DST_TEXT || type == DST_PREFIXTEXT) {
            const char* text = reinterpret_cast<const char*>(data);
            int length = extra ? static_cast<int>(extra) : static_cast<int>(std::strlen(text));
            RECT calc{0, 0, 0, 0};
            DrawText(hdc, text, length, &calc, DT_CALCRECT | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0));
            size = SIZE{calc.right, calc.bottom};
        } else if (type == DST_ICON) {
            size = corvale::gdi::IconSize(reinterpret_cast<HICON>(data));
        } else if (type == DST_BITMAP) {
            BITMAP bm{};
            GetObject(reinterpret_cast<HBITMAP>(data), sizeof(bm), &bm);
            size = SIZE{bm.bmWidth, bm.bmHeight};
        }
        if (cx == 0) cx = size.cx;
        if (cy == 0) cy = size.cy;
    }
    if (cx <= 0 || cy <= 0) return FALSE;
    // Draws the item at (ox, oy) on a DC.
    auto drawItem = [&](HDC target, int ox, int oy) -> BOOL {
        switch (type) {
            case DST_TEXT:
            case DST_PREFIXTEXT: {
                RECT r{ox, oy, ox + cx, oy + cy};
                const char* text = reinterpret_cast<const char*>(data);
                int length = extra ? static_cast<int>(extra) : -1;
                UINT format = DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0) |
                              ((flags & DSS_HIDEPREFIX) ? DT_HIDEPREFIX : 0) | ((flags & DSS_PREFIXONLY) ? DT_PREFIXONLY : 0);
                int mode = SetBkMode(target, TRANSPARENT);
                DrawText(target, text, length, &r, format);
                SetBkMode(target, mode);
                return TRUE;
            }
            case DST_ICON: {
                // An icon keeps its own size: the box only bounds it (a button hands in
                // the whole area left of its caption).
                HICON icon = reinterpret_cast<HICON>(data);
                const SIZE natural = corvale::gdi::IconSize(icon);
                if (natural.cx <= cx && natural.cy <= cy)
                    return DrawIconEx(target, ox, oy, icon, 0, 0, 0, nullptr, DI_NORMAL);
                const int saved = SaveDC(target);
                IntersectClipRect(target, ox, oy, ox + cx, oy + cy);
                const BOOL drawn = DrawIconEx(target, ox, oy, icon, 0, 0, 0, nullptr, DI_NORMAL);
                RestoreDC(target, saved);
                return drawn;
            }
            case DST_BITMAP: {
                HDC src = CreateCompatibleDC(target);
                HGDIOBJ old = SelectObject(src, reinterpret_cast<HBITMAP>(data));
                BitBlt(target, ox, oy, cx, cy, src, 0, 0, SRCCOPY);
                SelectObject(src, old);
                DeleteDC(src);
                return TRUE;
            }
            case DST_COMPLEX: {
                if (!proc) return FALSE;
                POINT org;
                OffsetViewportOrgEx(target, ox, oy, &org);
                BOOL ok = proc(target, data, extra, cx, cy);
                SetViewportOrgEx(target, org.x, org.y, nullptr);
                return ok;
            }
            default: return FALSE;
        }
    };
    if (!(flags & (DSS_DISABLED | DSS_MONO | DSS_UNION))) return drawItem(hdc, x, y);

    // Other states paint the item's shape: draw it black on white off screen first.
    HDC memory = CreateCompatibleDC(hdc);
    HBITMAP canvas = corvale::gdi::CreateBitmapFromPixels(cx, cy, nullptr);
    HGDIOBJ oldBitmap = SelectObject(memory, canvas);
    RECT all{0, 0, cx, cy};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The shape is a two-colour mask, so text goes into it unsmoothed: a smoothed glyph's
    // faint edge pixels would join the mask and fill the holes of bold letters.
    LOGFONT shapeFont{};
    GetObject(GetCurrentObject(hdc, OBJ_FONT), sizeof(shapeFont), &shapeFont);
    shapeFont.lfQuality = NONANTIALIASED_QUALITY;
    HFONT aliased = CreateFontIndirect(&shapeFont);
    HGDIOBJ oldFont = SelectObject(memory, aliased);
    SetTextColor(memory, RGB(0, 0, 0));
    drawItem(memory, 0, 0);
    SelectObject(memory, oldFont);
    DeleteObject(aliased);
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    corvale::gdi::ReadBitmapPixels(canvas, &w, &h, &pixels);
    auto paintShape = [&](int ox, int oy, COLORREF color) {
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px)
                if ((pixels[std::size_t(py) * w + px] & 0xFFFFFF) != 0xFFFFFF) SetPixelV(hdc, ox + px, oy + py, color);
    };
    if (flags & DSS_DISABLED) {
        paintShape(x + 1, y + 1, SysColor(kBtnHighlight));
        paintShape(x, y, SysColor(kBtnShadow));
    } else if (flags & DSS_MONO) {
        LOGBRUSH lb{BS_SOLID, GetTextColor(hdc), 0};
        if (brush) GetObject(brush, sizeof(lb), &lb);
        paintShape(x, y, lb.lbColor);
    } else {
        paintShape(x, y, SysColor(kGrayText));
    }
    SelectObject(memory, oldBitmap);
    DeleteObject(canvas);
    DeleteDC(memory);
    return TRUE;
}

BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int cx, int cy) {
    if (!proc) {
        const char* text = reinterpret_cast<const char*>(data);
        if (!text) return FALSE;
        int length = count ? count : static_cast<int>(std::strlen(text));
        if (cx == 0 || cy == 0) {
            SIZE size{};
            GetTextExtentPoint32(hdc, text, length, &size);
            if (cx == 0) cx = size.cx;
            if (cy == 0) cy = size.cy;
        }
        HBRUSH grey = brush ? brush : CreateSolidBrush(SysColor(kGrayText));
        BOOL ok = DrawState(hdc, grey, nullptr, data, static_cast<WPARAM>(length), x, y, cx, cy, DST_TEXT | DSS_MONO);
        if (!brush) DeleteObject(grey);
        return ok;
    }
    struct Forward {
        GRAYSTRINGPROC proc;
        int count;
    } forward{proc, count};
    auto complex = [](HDC dc, LPARAM fw, WPARAM d, int, int) -> BOOL {
        auto* f = reinterpret_cast<Forward*>(fw);
        return f->proc(dc, static_cast<LPARAM>(d), f->count);
    };
    HBRUSH grey = brush ? brush : CreateSolidBrush(SysColor(kGrayText));
    BOOL ok = DrawState(hdc, grey, complex, reinterpret_cast<LPARAM>(&forward), static_cast<WPARAM>(data), x, y, cx, cy,
                        DST_COMPLEX | DSS_MONO);
    if (!brush) DeleteObject(grey);
    return ok;
}
