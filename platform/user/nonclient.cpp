/*
 * Computes the classic non-client geometry of a window from its style bits and the system metrics.
 * NonClientInsets and DefaultClientRect derive a client rectangle from a window rectangle.
 * LayoutNonClient places every part (frame, caption and its buttons, menu bar, scroll bars, size
 * box) in window coordinates taken from the window's current rect. DefaultHitTest tests the
 * window's stored client rectangle first and only then walks that layout: frame band, caption
 * parts, menu bar, scroll bars, size box, with HTBORDER for whatever is left.
 */
#include "platform/user/nonclient.h"

#include <algorithm>

#include "platform/user/resource_images.h"
#include "platform/user/system_params.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"

namespace corvale::user {
namespace {

// A caption needs every bit of WS_CAPTION, not just one of them, so a style carrying only part of
// it gets no caption.
bool HasCaption(DWORD style) { return (style & WS_CAPTION) == WS_CAPTION; }

// Only the first matching frame kind counts and the widths never add: WS_THICKFRAME together with
// WS_BORDER gives SM_CXFRAME alone.
int BorderWidth(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME)
        return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER)
        return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

// Unlike the frame kinds, the two edges add: a client edge plus a static edge is SM_CXEDGE +
// SM_CXBORDER on each side.
int EdgeWidth(DWORD exStyle) {
    int edge = 0;
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        edge += GetSystemMetrics(SM_CXBORDER);
    return edge;
}

// Half-open on the right and bottom. An empty rectangle, as left for a part the window lacks,
// therefore contains no point, which lets DefaultHitTest probe every part unconditionally.
bool Inside(POINT p, const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Looks in order at the window's small icon, the class's small icon, the window's big icon, then
// the class's big icon. The first one set wins.
HICON CaptionIcon(const Window* w) {
    if (w->iconSmall)
        return w->iconSmall;
    if (w->wndClass->info.hIconSm)
        return w->wndClass->info.hIconSm;
    if (w->iconBig)
        return w->iconBig;
    if (w->wndClass->info.hIcon)
        return w->wndClass->info.hIcon;
    // A modal frame without an icon of its own shows none (its title starts at the left
    // edge); any other window with a window menu shows the default application icon.
    if (w->exStyle & WS_EX_DLGMODALFRAME)
        return nullptr;
    return LoadIconA(nullptr, IDI_APPLICATION);
}

// Left and top come out negative and right and bottom positive, so client = window minus insets on
// each side. With a frame of 4, no edge and a caption of 19, the insets are {-4,-23,4,4}, and a
// window of {0,0,100,100} gets the client {4,23,96,96}.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu) {
    int border = BorderWidth(style, exStyle) + EdgeWidth(exStyle);
    RECT insets{-border, -border, border, border};
    if (HasCaption(style))
        insets.top -= (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    if (hasMenu)
        insets.top -= GetSystemMetrics(SM_CYMENU);
    if (style & WS_VSCROLL)
        insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

// A minimized window gets an empty client rectangle at its top-left corner. A menu bar counts only
// for a window that is not a child.
RECT DefaultClientRect(const Window* w, const RECT& windowRect) {
    if (w->style & WS_MINIMIZE)
        return RECT{windowRect.left, windowRect.top, windowRect.left, windowRect.top};
    bool menu = !(w->style & WS_CHILD) && w->menu;
    RECT insets = NonClientInsets(w->style, w->exStyle, menu);
    RECT client{windowRect.left - insets.left, windowRect.top - insets.top, windowRect.right - insets.right,
                windowRect.bottom - insets.bottom};
    // Clamped so that a window smaller than its non-client parts yields an empty client rectangle
    // rather than an inverted one.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

NonClientLayout LayoutNonClient(const Window* w) {
    NonClientLayout l{};
    RECT window{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    l.window = window;
    int border = BorderWidth(w->style, w->exStyle);
    l.frame = border;
    RECT inner{border, border, window.right - border, window.bottom - border};
    if (HasCaption(w->style)) {
        bool tool = (w->exStyle & WS_EX_TOOLWINDOW) != 0;
        // The caption is one pixel shorter than the metric because a separator line follows it,
        // which keeps the total equal to what NonClientInsets subtracts.
        int height = (tool ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION)) - 1;
        l.caption = RECT{inner.left, inner.top, inner.right, inner.top + height};
        l.hasCaption = true;
        // Buttons: 2 pixels in from the right and the top, the close button set apart.
        int bw = (tool ? GetSystemMetrics(SM_CXSMSIZE) : GetSystemMetrics(SM_CXSIZE)) - 2;
        int bh = height - 4;
        int right = l.caption.right - 2;
        int top = l.caption.top + 2;
        if (w->style & WS_SYSMENU) {
            l.closeButton = RECT{right - bw, top, right, top + bh};
            right = l.closeButton.left - 2;
            // Either box style lays out both the minimize and maximize buttons, which touch each
            // other. A help button appears only when neither box is present. A tool window gets
            // the close button alone.
            if (!tool && (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
                l.maxButton = RECT{right - bw, top, right, top + bh};
                l.minButton = RECT{l.maxButton.left - bw, top, l.maxButton.left, top + bh};
                right = l.minButton.left - 2;
            } else if (w->exStyle & WS_EX_CONTEXTHELP) {
                l.helpButton = RECT{right - bw, top, right, top + bh};
                right = l.helpButton.left - 2;
            }
            // The system menu area is about as wide as the caption is high. It is laid out only
            // for a non-tool window that has WS_SYSMENU and an icon.
            if (!tool && CaptionIcon(w))
                l.sysMenu = RECT{l.caption.left + 1, l.caption.top, l.caption.left + 1 + height, l.caption.bottom};
        }
        inner.top = l.caption.bottom + 1;  // the line below the caption
    }
    if (!(w->style & WS_CHILD) && w->menu) {
        l.menuBar = RECT{inner.left, inner.top, inner.right, inner.top + GetSystemMetrics(SM_CYMENU)};
        inner.top = l.menuBar.bottom;
    }
    // The edge lies inside the frame, caption and menu bar, so the scroll bars and the client area
    // sit within it.
    int edge = EdgeWidth(w->exStyle);
    inner = RECT{inner.left + edge, inner.top + edge, inner.right - edge, inner.bottom - edge};
    RECT client = inner;
    if (w->style & WS_VSCROLL) {
        l.vscroll = RECT{client.right - GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom};
        client.right = l.vscroll.left;
    }
    // With both scroll bars, the vertical bar is cut short at the horizontal bar's top. The size
    // box fills the corner between the end of the horizontal bar and the inner edge.
    if (w->style & WS_HSCROLL) {
        l.hscroll = RECT{client.left, client.bottom - GetSystemMetrics(SM_CYHSCROLL), client.right, client.bottom};
        client.bottom = l.hscroll.top;
        if (w->style & WS_VSCROLL) {
            l.vscroll.bottom = l.hscroll.top;
            l.sizeBox = RECT{l.hscroll.right, l.hscroll.top, inner.right, inner.bottom};
        }
    }
    // Derived from styles alone. DefaultHitTest still uses the stored w->client for HTCLIENT.
    l.client = client;
    return l;
}

LRESULT DefaultHitTest(const Window* w, POINT screenPoint) {
    RECT screen = WindowRectOnScreen(w);
    if (!Inside(screenPoint, screen))
        return HTNOWHERE;
    // A minimized window is all caption.
    if (w->style & WS_MINIMIZE)
        return HTCAPTION;
    POINT p{screenPoint.x - screen.left, screenPoint.y - screen.top};
    RECT clientInWindow = OffsetRectValue(w->client, -w->rect.left, -w->rect.top);
    if (Inside(p, clientInWindow))
        return HTCLIENT;
    NonClientLayout l = LayoutNonClient(w);
    int width = l.window.right, height = l.window.bottom;
    // The frame band is the outer l.frame pixels. Without a thick frame, or when the window is
    // maximized, the band only reports HTBORDER.
    if (l.frame > 0 && !Inside(p, RECT{l.frame, l.frame, width - l.frame, height - l.frame})) {
        if (!(w->style & WS_THICKFRAME) || (w->style & WS_MAXIMIZE))
            return HTBORDER;
        // Corners reach along the edges as far as a caption is high.
        int corner = GetSystemMetrics(SM_CYCAPTION) + l.frame;
        // With a frame of 4 and a caption of 19, corner is 23. A point at (10,0) on the top edge
        // returns HTTOPLEFT, while (50,0) on a wide window returns HTTOP.
        bool left = p.x < l.frame, right = p.x >= width - l.frame;
        bool top = p.y < l.frame, bottom = p.y >= height - l.frame;
        if (top || bottom) {
            if (p.x < corner)
                return top ? HTTOPLEFT : HTBOTTOMLEFT;
            if (p.x >= width - corner)
                return top ? HTTOPRIGHT : HTBOTTOMRIGHT;
            return top ? HTTOP : HTBOTTOM;
        }
        if (p.y < corner)
            return left ? HTTOPLEFT : HTTOPRIGHT;
        if (p.y >= height - corner)
            return left ? HTBOTTOMLEFT : HTBOTTOMRIGHT;
        return left ? HTLEFT : (right ? HTRIGHT : HTBORDER);
    }
    // The bottom bound is inclusive, so the separator line below the caption also counts as
    // caption.
    if (l.hasCaption && p.y >= l.caption.top && p.y <= l.caption.bottom && p.x >= l.caption.left &&
        p.x < l.caption.right) {
        if (Inside(p, l.sysMenu))
            return HTSYSMENU;
        if (Inside(p, l.closeButton))
            return HTCLOSE;
        if (Inside(p, l.maxButton))
            return HTMAXBUTTON;
        if (Inside(p, l.minButton))
            return HTMINBUTTON;
        if (Inside(p, l.helpButton))
            return HTHELP;
        return HTCAPTION;
    }
    if (Inside(p, l.menuBar))
        return HTMENU;
    if (Inside(p, l.vscroll))
        return HTVSCROLL;
    if (Inside(p, l.hscroll))
        return HTHSCROLL;
    if (Inside(p, l.sizeBox)) {
        // The box between two scroll bars sizes a top-level window with a frame.
        return (w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE) ? HTBOTTOMRIGHT : HTNOWHERE;
    }
    return HTBORDER;
}

}  // namespace corvale::user
