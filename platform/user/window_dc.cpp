/*
 * Hands out device contexts that draw straight into a top-level window's surface and paints the
 * non-client frame through them. Each DC is created or retargeted by MakeDC with a visible region
 * built from the window's area, its ancestors' client areas and clipping by children and siblings.
 * The DC is recorded in a table with its window, its top-level window and its bounds.
 * ReleaseWindowDC drops the record and reports those bounds as changed pixels to the top-level
 * window. DCs of CS_OWNDC and CS_CLASSDC classes live in separate tables and are retargeted
 * instead of released, so objects selected into them stay. The file also creates, resizes and
 * discards top-level surfaces, making their pixels lazily, and keeps the display driver informed
 * of each window's place and visibility.
 */
#include "platform/user/window_dc.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/dc.h"
#include "platform/gdi/dc_screen_offset.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/text.h"
#include "platform/gdi/user_draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/region.h"
#include "platform/user/compositor.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/display_driver.h"
#include "platform/user/nonclient.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "platform/user/system_params.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_tree_ops.h"

namespace corvale::user {

// While this returns a window, any DC asked for that window or one of its descendants gets an
// empty visible area.
HWND LockedWindow();

namespace {

// hwnd is the window the DC was asked for, and topLevel owns the surface it draws into.
// surfaceArea is reported through NotePixelsChanged on release.
struct AcquiredDC {
    HWND hwnd;
    HWND topLevel;
    RECT surfaceArea;  // what the DC may have touched, in surface pixels
};

// Allocated with new and never deleted, so the table is never destroyed and stays usable from
// other objects' destructors at exit.
std::unordered_map<HDC, AcquiredDC>& Acquired() {
    static auto* table = new std::unordered_map<HDC, AcquiredDC>;
    return *table;
}

// Where a window's top-left corner (or its client origin) lies in its top-level
// window's surface.
POINT SurfaceOrigin(const Window* w, bool wholeWindow) {
    const Window* top = TopLevelOf(const_cast<Window*>(w));
    RECT topRect = WindowRectOnScreen(top);
    RECT area = wholeWindow ? WindowRectOnScreen(w) : ClientRectOnScreen(w);
    return POINT{area.left - topRect.left, area.top - topRect.top};
}

RECT ToSurface(const Window* top, const RECT& screenRect) {
    RECT topRect = WindowRectOnScreen(top);
    return OffsetRectValue(screenRect, -topRect.left, -topRect.top);
}

// True for the window itself as well as for any of its descendants.
bool IsInside(const Window* w, const Window* ancestor) {
    for (const Window* p = w; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// What of a window a DC may draw on, in surface pixels: its own area within every
// ancestor's client area, less children (WS_CLIPCHILDREN) and siblings above
// (WS_CLIPSIBLINGS), as the window styles ask.
RectList VisibleArea(Window* w, bool wholeWindow, DWORD dcxFlags = 0) {
    Window* top = TopLevelOf(w);
    RectList area(ToSurface(top, wholeWindow ? WindowRectOnScreen(w) : ClientRectOnScreen(w)));
    // A minimised child draws nothing, but a minimised top-level window still gets its area, since
    // the surface it draws into is its own.
    if (!IsVisibleChain(w) || (w->style & WS_MINIMIZE && w != top))
        return RectList{};
    if (HWND locked = LockedWindow())
        if (Window* l = FromHandle(locked); l && IsInside(w, l))
            return RectList{};
    // The walk stops before the top-level window, so the direct parent's client area is applied
    // separately below; that also covers a child of the top-level window itself. A top-level
    // window is never clipped to its own client area, so its whole-window DC reaches the frame.
    for (Window* p = w->parent; p && !IsTopLevel(p); p = p->parent)
        area.Intersect(ToSurface(top, ClientRectOnScreen(p)));
    if (w != top)
        area.Intersect(ToSurface(top, ClientRectOnScreen(w->parent)));
    if ((w->style & WS_CLIPCHILDREN) || (dcxFlags & DCX_CLIPCHILDREN))
        for (Window* c : w->children)
            if (c->style & WS_VISIBLE) {
                // A child shows only inside the client area: what of it reaches into the
                // frame leaves the frame to this window.
                RectList shown(ToSurface(top, WindowRectOnScreen(c)));
                shown.Intersect(ToSurface(top, ClientRectOnScreen(w)));
                area.Subtract(shown);
            }
    // Each level from the window up to, but not including, the top-level window may clip siblings.
    // Siblings listed before it in the parent's child list lie above it and are subtracted.
    // DCX_CLIPSIBLINGS applies only to the window the DC is for.
    for (Window* a = w; a && a != top; a = a->parent) {
        bool clipSiblings = (a->style & WS_CLIPSIBLINGS) || (a == w && (dcxFlags & DCX_CLIPSIBLINGS));
        if (!clipSiblings || !a->parent)
            continue;
        for (Window* sibling : a->parent->children) {
            if (sibling == a)
                break;  // only those above
            if (sibling->style & WS_VISIBLE)
                area.Subtract(ToSurface(top, WindowRectOnScreen(sibling)));
        }
    }
    return area;
}

// A window DC's surface is its top-level window, which lies on the screen at that
// window's rectangle.
bool WindowDCScreenOffset(HDC hdc, POINT* offset) {
    auto it = Acquired().find(hdc);
    if (it == Acquired().end())
        return false;
    Window* top = FromHandle(it->second.topLevel);
    if (!top)
        return false;
    RECT topRect = WindowRectOnScreen(top);
    *offset = POINT{topRect.left, topRect.top};
    return true;
}

// Exists only for its initializer, which registers the offset provider with gdi during dynamic
// initialization of this file.
[[maybe_unused]] const bool kWindowDCOffsetsKnown = [] {
    gdi::SetSurfaceScreenOffsetProvider(&WindowDCScreenOffset);
    return true;
}();

}  // namespace

// Builds the region by OR-ing each rectangle into it; the caller owns the returned handle.
HRGN MakeRegion(const RectList& list) {
    gdi::Region region;
    for (const RECT& r : list.Rects())
        region = gdi::Region::Combine(region, gdi::Region(r), RGN_OR);
    return gdi::CreateRegionObject(region);
}

namespace {

// Windows of CS_OWNDC classes keep one client DC for their life, and CS_CLASSDC
// classes one for all their windows, so what the program selects into it stays.
std::unordered_map<HWND, HDC>& OwnDCs() {
    static auto* dcs = new std::unordered_map<HWND, HDC>;
    return *dcs;
}
std::unordered_map<const WindowClass*, HDC>& ClassDCs() {
    static auto* dcs = new std::unordered_map<const WindowClass*, HDC>;
    return *dcs;
}

// operator[] inserts an empty slot on first use, which MakeDC fills. CS_OWNDC is tested first, so
// a class with both styles gives each window its own DC.
HDC* PersistentSlot(const Window* w) {
    UINT style = w->wndClass ? w->wndClass->info.style : 0;
    if (style & CS_OWNDC)
        return &OwnDCs()[w->handle];
    if (style & CS_CLASSDC)
        return &ClassDCs()[w->wndClass];
    return nullptr;
}

// A linear scan of both tables; a DC found in either is kept alive on release.
bool IsPersistentDC(HDC hdc) {
    for (const auto& [hwnd, dc] : OwnDCs())
        if (dc == hdc)
            return true;
    for (const auto& [cls, dc] : ClassDCs())
        if (dc == hdc)
            return true;
    return false;
}

// Whole-window DCs are never persistent. A stored persistent DC is retargeted to the current
// surface, origin and bounds; if that fails a new DC is made and replaces it in the slot. The
// region handle is deleted right after it is set on the DC.
HDC MakeDC(Window* w, bool wholeWindow, const RectList* clip, DWORD dcxFlags = 0) {
    Window* top = TopLevelOf(w);
    if (!top || !top->surface)
        return nullptr;
    RectList visible = VisibleArea(w, wholeWindow, dcxFlags);
    POINT origin = SurfaceOrigin(w, wholeWindow);
    if (clip) {
        RectList inSurface = *clip;
        // The caller's clip is relative to the window or client origin: (0,0,10,10) with origin
        // (30,40) becomes (30,40,40,50) in surface pixels.
        inSurface.Offset(origin.x, origin.y);
        visible.Intersect(inSurface);
    }
    RECT bounds = visible.Bounds();
    HDC* persistent = wholeWindow ? nullptr : PersistentSlot(w);
    HDC hdc = nullptr;
    if (persistent && *persistent && gdi::RetargetSurfaceDC(*persistent, top->surface, origin, bounds))
        hdc = *persistent;
    else
        hdc = gdi::CreateSurfaceDC(top->surface, origin, bounds);
    if (!hdc)
        return nullptr;
    if (persistent)
        *persistent = hdc;
    HRGN region = MakeRegion(visible);
    gdi::SetSurfaceDCVisibleRegion(hdc, region);
    DeleteObject(region);
    // Overwrites any previous record, which a retargeted persistent DC would have.
    Acquired()[hdc] = AcquiredDC{w->handle, top->handle, bounds};
    return hdc;
}

void FillSolid(HDC hdc, const RECT& r, int colorIndex) {
    if (IsRectEmptyValue(r))
        return;
    FillRect(hdc, &r, GetSysColorBrush(colorIndex));
}

// Both endpoints are included: (2,5) to (8,5) fills RECT{2,5,9,6}.
void Line(HDC hdc, int x1, int y1, int x2, int y2, int colorIndex) {
    RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1};
    FillSolid(hdc, r, colorIndex);
}

// A two-pixel edge: `outerLight`/`outerDark` on the outside, the inner pair inside.
void Edge(HDC hdc, RECT r, int outerLight, int innerLight, int outerDark, int innerDark) {
    for (int pass = 0; pass < 2; ++pass) {
        int light = pass == 0 ? outerLight : innerLight;
        int dark = pass == 0 ? outerDark : innerDark;
        if (r.right - r.left < 2 || r.bottom - r.top < 2)
            return;
        Line(hdc, r.left, r.top, r.right - 2, r.top, light);
        Line(hdc, r.left, r.top, r.left, r.bottom - 2, light);
        Line(hdc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, dark);
        Line(hdc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

void RaisedEdge(HDC hdc, const RECT& r) {
    Edge(hdc, r, COLOR_3DLIGHT, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW);
}

// The frame control of a caption button: a button whose box the style leaves out (the
// maximise box of a window that has only the minimise box) is drawn disabled; the button
// of a maximised or minimised window shows the restore glyph, since it restores it.
void CaptionButton(HDC hdc, const RECT& r, UINT kind, bool restores = false, bool enabled = true) {
    if (IsRectEmptyValue(r))
        return;
    RECT button = r;
    DrawFrameControl(hdc, &button, DFC_CAPTION, (restores ? DFCS_CAPTIONRESTORE : kind) | (enabled ? 0 : DFCS_INACTIVE));
}

// The raised face a scroll bar's thumb shows.
void ThumbFace(HDC hdc, const RECT& r) {
    if (IsRectEmptyValue(r))
        return;
    FillSolid(hdc, r, COLOR_3DFACE);
    RaisedEdge(hdc, r);
}

// A disabled window's bars are disabled with it: both arrows greyed and no thumb.
void ScrollBarArea(HDC hdc, const RECT& r, bool vertical, const ScrollBarState& bar, bool windowEnabled) {
    if (IsRectEmptyValue(r))
        return;
    int arrow = vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL);
    FillSolid(hdc, r, COLOR_SCROLLBAR);
    RECT first = vertical ? RECT{r.left, r.top, r.right, r.top + arrow} : RECT{r.left, r.top, r.left + arrow, r.bottom};
    RECT last = vertical ? RECT{r.left, r.bottom - arrow, r.right, r.bottom} : RECT{r.right - arrow, r.top, r.right, r.bottom};
    // Each arrow button shows its arrow, greyed when that end is disabled.
    UINT disabled = windowEnabled ? bar.disabledArrows : static_cast<UINT>(ESB_DISABLE_BOTH);
    UINT firstState = (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | ((disabled & ESB_DISABLE_UP) ? DFCS_INACTIVE : 0);
    UINT lastState = (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | ((disabled & ESB_DISABLE_DOWN) ? DFCS_INACTIVE : 0);
    DrawFrameControl(hdc, &first, DFC_SCROLL, firstState);
    DrawFrameControl(hdc, &last, DFC_SCROLL, lastState);
    int track = (vertical ? r.bottom - r.top : r.right - r.left) - 2 * arrow;
    int range = bar.maxPos - bar.minPos + 1;
    if (!windowEnabled || track <= 0 || range <= 0 || (bar.page && static_cast<int>(bar.page) >= range))
        return;
    // Products are formed in long long so that a large track times page or position stays in range
    // before the division.
    int thumb = bar.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * bar.page / range)) : arrow;
    int span = range - std::max<int>(1, static_cast<int>(bar.page));
    int pos = span > 0 ? static_cast<int>(static_cast<long long>(track - thumb) * (bar.pos - bar.minPos) / span) : 0;
    RECT t = vertical ? RECT{r.left, r.top + arrow + pos, r.right, r.top + arrow + pos + thumb}
                      : RECT{r.left + arrow + pos, r.top, r.left + arrow + pos + thumb, r.bottom};
    ThumbFace(hdc, t);
}

// TRIVERTEX channels are 16-bit, so each 8-bit component is shifted up by 8 (0x80 becomes 0x8000).
// The fill runs horizontally from the left vertex colour to the right one.
void FillCaptionBackground(HDC hdc, const RECT& bar, bool active, bool gradient) {
    int start = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION;
    if (!gradient) {
        FillSolid(hdc, bar, start);
        return;
    }
    // Left to right from the caption colour to its gradient partner.
    COLORREF from = GetSysColor(start);
    COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    TRIVERTEX v[2] = {
        {bar.left, bar.top, static_cast<COLOR16>(GetRValue(from) << 8), static_cast<COLOR16>(GetGValue(from) << 8),
         static_cast<COLOR16>(GetBValue(from) << 8), 0},
        {bar.right, bar.bottom, static_cast<COLOR16>(GetRValue(to) << 8), static_cast<COLOR16>(GetGValue(to) << 8),
         static_cast<COLOR16>(GetBValue(to) << 8), 0},
    };
    GRADIENT_RECT mesh{0, 1};
    GradientFill(hdc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
}

// Uses the small caption font when asked, and the regular caption font otherwise. The font is
// deselected by restoring the old object before it is deleted. DT_NOPREFIX shows ampersands
// literally, and DT_END_ELLIPSIS trims overlong titles.
void CaptionText(HDC hdc, const std::string& text, RECT area, bool active, bool small) {
    if (text.empty())
        return;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    HFONT font = CreateFontIndirect(small ? &metrics.lfSmCaptionFont : &metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(hdc, font);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &area,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
    SelectObject(hdc, old);
    DeleteObject(font);
}

// The caption bar itself: background, the small icon in a square at the left
// (when `iconBox` is not empty) and the title up to `textRight`.
void PaintCaptionBar(HDC hdc, const Window* w, const RECT& bar, const RECT& iconBox, int textRight, UINT flags) {
    bool active = (flags & DC_ACTIVE) != 0;
    FillCaptionBackground(hdc, bar, active, (flags & DC_GRADIENT) != 0);
    HICON icon = (flags & DC_ICON) ? CaptionIcon(w) : nullptr;
    if (icon && !IsRectEmptyValue(iconBox)) {
        int size = GetSystemMetrics(SM_CXSMICON);
        int top = iconBox.top + (iconBox.bottom - iconBox.top - size) / 2;
        DrawIconEx(hdc, iconBox.left + 1, top, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    if (flags & DC_TEXT) {
        RECT area{IsRectEmptyValue(iconBox) ? bar.left + 2 : iconBox.right + 2, bar.top, textRight, bar.bottom};
        CaptionText(hdc, w->text, area, active, (flags & DC_SMALLCAP) != 0);
    }
}

}  // namespace

HDC AcquireWindowDC(Window* w, bool wholeWindow, const RectList* clip, DWORD dcxFlags) {
    return MakeDC(w, wholeWindow, clip, dcxFlags);
}

// An unknown DC is ignored. The record is erased before release, and persistent DCs stay alive.
// The recorded bounds are always reported as changed on the top-level window.
void ReleaseWindowDC(HDC hdc) {
    auto it = Acquired().find(hdc);
    if (it == Acquired().end())
        return;
    AcquiredDC info = it->second;
    Acquired().erase(it);
    if (!IsPersistentDC(hdc))
        gdi::ReleaseSurfaceDC(hdc);
    NotePixelsChanged(info.topLevel, info.surfaceArea);
}

// clientArea is in client coordinates and is moved into surface pixels, then cut to the visible
// bounding box and the surface. MakePending runs first so that lazily made pixels exist before the
// size is read. The destination is the shifted area within the area, so every source row also lies
// inside it. Example: dx 0, dy 10 over rows 0 to 99 copies into rows 10 to 99 from ten rows up,
// bottom first.
void ScrollWindowPixels(Window* w, const RECT& clientArea, int dx, int dy) {
    Window* top = TopLevelOf(w);
    if (!top || !top->surface || (dx == 0 && dy == 0))
        return;
    RectList visible = VisibleArea(w, false);
    POINT origin = SurfaceOrigin(w, false);
    RECT area = OffsetRectValue(clientArea, origin.x, origin.y);
    RECT bounds = visible.Bounds();
    IntersectRects(&area, area, bounds);
    gdi::Surface& s = *top->surface;
    s.MakePending();
    IntersectRects(&area, area, RECT{0, 0, s.Width(), s.Height()});
    RECT destination;
    if (!IntersectRects(&destination, OffsetRectValue(area, dx, dy), area))
        return;
    int width = destination.right - destination.left;
    // Rows are copied in the order that never reads a row already overwritten.
    if (dy > 0) {
        for (int y = destination.bottom - 1; y >= destination.top; --y)
            std::memmove(s.Row(y) + destination.left, s.Row(y - dy) + destination.left - dx, width * sizeof(std::uint32_t));
    } else {
        for (int y = destination.top; y < destination.bottom; ++y)
            std::memmove(s.Row(y) + destination.left, s.Row(y - dy) + destination.left - dx, width * sizeof(std::uint32_t));
    }
    // The whole area is reported, including the strip the scroll uncovers.
    NotePixelsChanged(top->handle, area);
}

// An unknown region handle yields no rectangles.
std::vector<RECT> RegionRects(HRGN region) {
    const gdi::Region* r = gdi::RegionOf(region);
    return r ? r->Rects() : std::vector<RECT>{};
}

void PaintNonClient(Window* w, HRGN region) {
    // A real region (not 1) limits the drawing to the part of the frame it names.
    RectList clip;
    // Region rectangles are in screen coordinates; subtracting the window's screen origin makes
    // them window-relative, as MakeDC expects.
    bool partial = reinterpret_cast<ULONG_PTR>(region) > 1;
    if (partial) {
        RECT screen = WindowRectOnScreen(w);
        for (const RECT& r : RegionRects(region))
            clip.Add(OffsetRectValue(r, -screen.left, -screen.top));
    }
    HDC hdc = MakeDC(w, true, partial ? &clip : nullptr);
    if (!hdc)
        return;
    DrawNonClient(hdc, w);
    ReleaseWindowDC(hdc);
}

// Parts are painted in order: frame, caption, menu bar, client edges, scroll bars and size box. A
// sizing frame is a 2-pixel raised edge plus a band of frame - 2 pixels in the border colour, so a
// frame of 4 gives a 2-pixel band. Another frame of 3 or more gets a one-pixel face ring inside
// its edge, and a frame of 1 gets a single outline.
void DrawNonClient(HDC hdc, Window* w) {
    NonClientLayout l = LayoutNonClient(w);
    RECT outer = l.window;
    bool active = w->activeCaption;
    if (w->style & WS_THICKFRAME) {
        RaisedEdge(hdc, outer);
        RECT inner{outer.left + 2, outer.top + 2, outer.right - 2, outer.bottom - 2};
        int band = l.frame - 2;
        int color = active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
        FillSolid(hdc, RECT{inner.left, inner.top, inner.right, inner.top + band}, color);
        FillSolid(hdc, RECT{inner.left, inner.bottom - band, inner.right, inner.bottom}, color);
        FillSolid(hdc, RECT{inner.left, inner.top, inner.left + band, inner.bottom}, color);
        FillSolid(hdc, RECT{inner.right - band, inner.top, inner.right, inner.bottom}, color);
    } else if (l.frame >= 3) {
        RaisedEdge(hdc, outer);
        RECT inner{outer.left + 2, outer.top + 2, outer.right - 2, outer.bottom - 2};
        FillSolid(hdc, RECT{inner.left, inner.top, inner.right, inner.top + 1}, COLOR_3DFACE);
        FillSolid(hdc, RECT{inner.left, inner.bottom - 1, inner.right, inner.bottom}, COLOR_3DFACE);
        FillSolid(hdc, RECT{inner.left, inner.top, inner.left + 1, inner.bottom}, COLOR_3DFACE);
        FillSolid(hdc, RECT{inner.right - 1, inner.top, inner.right, inner.bottom}, COLOR_3DFACE);
    } else if (l.frame == 1) {
        HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
        FrameRect(hdc, &outer, frame);
    }
    if (l.hasCaption) {
        // The title stops 2 pixels before the leftmost of the minimise, help and close boxes that
        // starts left of the caption's right edge.
        int textRight = l.caption.right;
        for (const RECT& b : {l.minButton, l.helpButton, l.closeButton})
            if (!IsRectEmptyValue(b) && b.left < textRight)
                textRight = b.left - 2;
        UINT flags = DC_ICON | DC_TEXT | (active ? DC_ACTIVE : 0) | ((w->exStyle & WS_EX_TOOLWINDOW) ? DC_SMALLCAP : 0);
        PaintCaptionBar(hdc, w, l.caption, l.sysMenu, textRight, flags);
        // A one-pixel face-coloured line separates the caption from what lies below it.
        FillSolid(hdc, RECT{l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1}, COLOR_3DFACE);
        CaptionButton(hdc, l.minButton, DFCS_CAPTIONMIN, (w->style & WS_MINIMIZE) != 0,
                      (w->style & WS_MINIMIZEBOX) != 0);
        CaptionButton(hdc, l.maxButton, DFCS_CAPTIONMAX, (w->style & WS_MAXIMIZE) != 0,
                      (w->style & WS_MAXIMIZEBOX) != 0);
        CaptionButton(hdc, l.closeButton, DFCS_CAPTIONCLOSE);
        CaptionButton(hdc, l.helpButton, DFCS_CAPTIONHELP);
    }
    if (!IsRectEmptyValue(l.menuBar)) {
        FillSolid(hdc, l.menuBar, COLOR_MENU);
        if (MenuBarPainter painter = CurrentMenuBarPainter())
            painter(hdc, w->handle, l.menuBar);
    }
    // The edges surround the client area extended over any scroll bars. The client edge takes
    // SM_CXEDGE outside that rectangle and is drawn outermost; the static edge takes SM_CXBORDER
    // and is drawn inside it.
    int edgeInset = 0;
    RECT edgeRect{l.client.left, l.client.top, l.client.right, l.client.bottom};
    if (!IsRectEmptyValue(l.vscroll))
        edgeRect.right = l.vscroll.right;
    if (!IsRectEmptyValue(l.hscroll))
        edgeRect.bottom = l.hscroll.bottom;
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        edgeInset += GetSystemMetrics(SM_CXEDGE);
    }
    if (w->exStyle & WS_EX_STATICEDGE)
        edgeInset += GetSystemMetrics(SM_CXBORDER);
    RECT edgeOuter{edgeRect.left - edgeInset, edgeRect.top - edgeInset, edgeRect.right + edgeInset,
                   edgeRect.bottom + edgeInset};
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        Edge(hdc, edgeOuter, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DHIGHLIGHT, COLOR_3DLIGHT);
        edgeOuter = RECT{edgeOuter.left + 2, edgeOuter.top + 2, edgeOuter.right - 2, edgeOuter.bottom - 2};
    }
    if (w->exStyle & WS_EX_STATICEDGE) {
        Line(hdc, edgeOuter.left, edgeOuter.top, edgeOuter.right - 1, edgeOuter.top, COLOR_3DSHADOW);
        Line(hdc, edgeOuter.left, edgeOuter.top, edgeOuter.left, edgeOuter.bottom - 1, COLOR_3DSHADOW);
        Line(hdc, edgeOuter.left, edgeOuter.bottom - 1, edgeOuter.right - 1, edgeOuter.bottom - 1, COLOR_3DHIGHLIGHT);
        Line(hdc, edgeOuter.right - 1, edgeOuter.top, edgeOuter.right - 1, edgeOuter.bottom - 1, COLOR_3DHIGHLIGHT);
    }
    bool enabled = !(w->style & WS_DISABLED);
    ScrollBarArea(hdc, l.vscroll, true, w->vscroll, enabled);
    ScrollBarArea(hdc, l.hscroll, false, w->hscroll, enabled);
    FillSolid(hdc, l.sizeBox, COLOR_3DFACE);
}

// Returns 0 when there is no brush or DC, meaning nothing was erased, and 1 otherwise. A brush
// value of COLOR_WINDOW + 1 becomes the COLOR_WINDOW system brush. The fill covers the DC's clip
// box within the client rectangle, in client coordinates.
LRESULT EraseBackground(Window* w, HDC hdc) {
    HBRUSH brush = w->wndClass->info.hbrBackground;
    if (!brush || !hdc)
        return 0;
    // A class brush may be a system colour index plus one.
    auto value = reinterpret_cast<ULONG_PTR>(brush);
    if (value > 0 && value <= static_cast<ULONG_PTR>(kSysColorCount))
        brush = GetSysColorBrush(static_cast<int>(value - 1));
    // Only the window's own client area, whatever else the DC could reach (WM_PRINT).
    RECT box;
    GetClipBox(hdc, &box);
    RECT client{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    RECT r;
    if (IntersectRects(&r, box, client))
        FillRect(hdc, &r, brush);
    return 1;
}

// Edit and list box messages get the window colour and all others the 3D face. Text and background
// colours are set only when a DC is given, but the brush is returned either way.
LRESULT CtlColorDefault(UINT msg, HDC hdc) {
    bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
    if (hdc) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(field ? COLOR_WINDOW : COLOR_3DFACE));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(field ? COLOR_WINDOW : COLOR_3DFACE));
}

namespace {

// What a window shows where it has not painted yet: its class background, as a window
// first shown on Windows does, rather than black. A class without a solid brush gets
// the dialog face.
std::uint32_t UnpaintedPixel(const Window* w) {
    COLORREF color = GetSysColor(COLOR_3DFACE);
    HBRUSH brush = w->wndClass ? w->wndClass->info.hbrBackground : nullptr;
    const auto value = reinterpret_cast<ULONG_PTR>(brush);
    LOGBRUSH solid{};
    if (value > 0 && value <= static_cast<ULONG_PTR>(kSysColorCount))
        color = GetSysColor(static_cast<int>(value - 1));
    else if (brush && GetObject(brush, sizeof solid, &solid) == sizeof solid && solid.lbStyle == BS_SOLID)
        color = solid.lbColor;
    return gdi::PixelFromColor(color);
}

// Fills what lies outside the surface's first `keptWidth` x `keptHeight` pixels.
void FillUnpainted(gdi::Surface& surface, int keptWidth, int keptHeight, std::uint32_t pixel) {
    for (int y = 0; y < surface.Height(); ++y) {
        std::uint32_t* row = surface.Row(y);
        const int from = y < keptHeight ? std::min(keptWidth, surface.Width()) : 0;
        std::fill(row + from, row + surface.Width(), pixel);
    }
}

// A top-level window's pixels are made when something first draws on them, reads them
// or shows them, at the size the window has then, all of its class background: a frame
// made, sized, maximised and shown before it paints costs one block of pixels, and a
// window never shown nor drawn (a hidden tool window) costs none. Until then the
// surface is empty; whoever reads its size or pixels makes them first (MakePending).
void MakePixelsWhenNeeded(Window* w, int width, int height) {
    gdi::Surface* surface = w->surface.get();
    const std::uint32_t pixel = UnpaintedPixel(w);
    surface->MakeWhenNeeded([surface, width, height, pixel] {
        surface->Resize(width, height);
        FillUnpainted(*surface, 0, 0, pixel);
    });
}

}  // namespace

// Only top-level windows not under the message root get a surface, at least 1x1. A new CS_SAVEBITS
// surface is made and filled from the screen below at once; other new ones start 0x0 with pixels
// deferred. A still-pending surface is simply rescheduled at the new size. An existing surface
// keeps its overlapping pixels on resize, and only the new part is filled.
void CreateWindowResources(Window* w) {
    if (!IsTopLevel(w) || w->parent == MessageRoot())
        return;
    int width = std::max<int>(1, w->rect.right - w->rect.left);
    int height = std::max<int>(1, w->rect.bottom - w->rect.top);
    // Tested before the surface is assigned, so it still tells the display driver below whether to
    // create or move the window.
    bool created = !w->surface;
    const bool savesBits = w->wndClass && (w->wndClass->info.style & CS_SAVEBITS);
    if (created && savesBits) {
        // What lies below is taken now, before the window covers it.
        w->surface = std::make_shared<gdi::Surface>(width, height);
        FillUnpainted(*w->surface, 0, 0, UnpaintedPixel(w));
        FillFromScreenBelow(w, *w->surface, 0, 0);
    } else if (created) {
        w->surface = std::make_shared<gdi::Surface>(0, 0);
        MakePixelsWhenNeeded(w, width, height);
    } else if (w->surface->HasPending()) {
        MakePixelsWhenNeeded(w, width, height);
    } else if (w->surface->Width() != width || w->surface->Height() != height) {
        const int keptWidth = w->surface->Width(), keptHeight = w->surface->Height();
        w->surface->Resize(width, height);
        FillUnpainted(*w->surface, keptWidth, keptHeight, UnpaintedPixel(w));
        if (savesBits) FillFromScreenBelow(w, *w->surface, keptWidth, keptHeight);
    }
    if (const DisplayDriver* d = CurrentDisplayDriver()) {
        if (created && d->createWindow)
            d->createWindow(w->handle, WindowRectOnScreen(w));
        else if (d->moveWindow)
            d->moveWindow(w->handle, WindowRectOnScreen(w));
        if (d->showWindow)
            d->showWindow(w->handle, (w->style & WS_VISIBLE) != 0);
    }
}

// The own DC always goes. The class DC goes only once windowCount is already zero, so the caller
// must lower the count first. Each DC leaves the acquired table before DeleteDC, so a later
// ReleaseDC no longer finds it.
void DiscardPersistentDCs(Window* w) {
    if (auto it = OwnDCs().find(w->handle); it != OwnDCs().end()) {
        Acquired().erase(it->second);
        if (it->second)
            DeleteDC(it->second);
        OwnDCs().erase(it);
    }
    if (w->wndClass && w->wndClass->windowCount == 0) {
        if (auto it = ClassDCs().find(w->wndClass); it != ClassDCs().end()) {
            Acquired().erase(it->second);
            if (it->second)
                DeleteDC(it->second);
            ClassDCs().erase(it);
        }
    }
}

// Records of DCs still acquired for this window are dropped without release or change reports.
// When a surface existed, the display driver is told and the screen area under the window is
// reported as changed.
void ReleaseWindowResources(Window* w) {
    for (auto it = Acquired().begin(); it != Acquired().end();)
        it = it->second.hwnd == w->handle ? Acquired().erase(it) : std::next(it);
    if (w->shapeHandle)
        DeleteObject(w->shapeHandle);
    if (w->surface) {
        if (const DisplayDriver* d = CurrentDisplayDriver(); d && d->destroyWindow)
            d->destroyWindow(w->handle);
        NoteScreenChanged(WindowRectOnScreen(w));
    }
    w->surface.reset();
}

}  // namespace corvale::user

using namespace corvale::user;

// A null window or the desktop gets the screen DC. The clip region counts only with
// DCX_INTERSECTRGN or DCX_EXCLUDERGN; its rectangles are taken relative to the window or client
// origin, and intersection wins when both flags are set.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    if (!hwnd)
        return ScreenDC();
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return nullptr;
    }
    if (w == Desktop())
        return ScreenDC();
    bool whole = (flags & DCX_WINDOW) != 0;
    RectList area;
    RectList* clipList = nullptr;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        RECT full = whole ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top}
                          : RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
        area.Add(full);
        RectList given;
        for (const RECT& r : RegionRects(clip))
            given.Add(r);
        if (flags & DCX_INTERSECTRGN)
            area.Intersect(given);
        else
            area.Subtract(given);
        clipList = &area;
    }
    return AcquireWindowDC(w, whole, clipList, flags);
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, nullptr, 0); }

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd || hwnd == GetDesktopWindow())
        return ScreenDC();
    return GetDCEx(hwnd, nullptr, DCX_WINDOW);
}

// The window argument is ignored. Screen DCs are tried first, and a DC found in neither place
// returns 0.
int ReleaseDC(HWND, HDC hdc) {
    if (ReleaseScreenDC(hdc))
        return 1;
    if (!Acquired().count(hdc))
        return 0;
    ReleaseWindowDC(hdc);
    return 1;
}

// A DC acquired here maps to the window it was asked for, the screen DC maps to the desktop, and
// anything else maps to null.
HWND WindowFromDC(HDC hdc) {
    auto it = Acquired().find(hdc);
    if (it != Acquired().end())
        return it->second.hwnd;
    return IsScreenDC(hdc) ? GetDesktopWindow() : nullptr;
}

// There are no caption buttons here, so the title may run to the rectangle's right edge. The icon
// box is a square as tall as the rectangle, one pixel in from its left.
BOOL DrawCaption(HWND hwnd, HDC hdc, const RECT* rect, UINT flags) {
    Window* w = FromHandle(hwnd);
    if (!w || !hdc || !rect)
        return FALSE;
    // The icon sits in a square as tall as the bar, as on the window's own caption.
    RECT iconBox{};
    if ((flags & DC_ICON) && CaptionIcon(w))
        iconBox = RECT{rect->left + 1, rect->top, rect->left + 1 + (rect->bottom - rect->top), rect->bottom};
    PaintCaptionBar(hdc, w, *rect, iconBox, rect->right, flags);
    return TRUE;
}
