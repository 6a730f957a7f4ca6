// Drawing on the screen itself (a drag's outline through a screen DC) on the X screen.
// One override-redirect window above everything carries it, shaped to exactly the
// drawn pixels and to no pointer input at all: the outline shows over our windows and
// over the rest of the desktop alike, with or without a compositing manager, and every
// click and move still reaches the window below it. The window's pixels are its
// background pixmap, so the server repaints them by itself whenever they are exposed.
#include <X11/Xatom.h>
#include <X11/extensions/shape.h>

#include <algorithm>

#include "platform/display/x11_internal.h"
#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/rect_list.h"

namespace corvale::display::x11 {
namespace {

struct DrawingWindow {
    XWindowRecord record;  // the X window, its place on the screen and its image
    Pixmap pixels = 0;     // the window's background: what it shows
};

DrawingWindow g_drawing;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The drawn pixels as rectangles in bands (runs of each row, rows with the same runs
// joined), the order the shape request wants.
std::vector<XRectangle> ShapeOf(const std::vector<std::uint8_t>& drawn, int width, int height) {
    std::vector<XRectangle> rects;
    std::vector<XRectangle> band;
    std::vector<XRectangle> row;
    auto sameRuns = [](const std::vector<XRectangle>& a, const std::vector<XRectangle>& b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].width != b[i].width)
                return false;
        return true;
    };
    for (int y = 0; y < height; ++y) {
        row.clear();
        const std::uint8_t* line = drawn.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            if (!line[x]) {
                ++x;
                continue;
            }
            int start = x;
            while (x < width && line[x])
                ++x;
            row.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                     static_cast<unsigned short>(x - start), 1});
        }
        if (!band.empty() && sameRuns(band, row) && band.front().y + band.front().height == y) {
            for (XRectangle& r : band)
                ++r.height;
            continue;
        }
        rects.insert(rects.end(), band.begin(), band.end());
        band = row;
    }
    rects.insert(rects.end(), band.begin(), band.end());
    return rects;
}

void RemoveDrawingWindow() {
    Display* d = Conn().display;
    if (g_drawing.record.xwindow)
        XDestroyWindow(d, g_drawing.record.xwindow);
    if (g_drawing.pixels)
        XFreePixmap(d, g_drawing.pixels);
    ReleaseImage(g_drawing.record);
    g_drawing = DrawingWindow{};
}

::Window CreateDrawingWindow(const RECT& bounds) {
    Connection& c = Conn();
    Display* d = c.display;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = NoEventMask;
    ::Window w = XCreateWindow(d, c.root, bounds.left, bounds.top, static_cast<unsigned>(bounds.right - bounds.left),
                               static_cast<unsigned>(bounds.bottom - bounds.top), 0, c.depth, InputOutput, c.visual,
                               CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);
    // An empty input shape: the pointer goes through to whatever is below.
    XShapeCombineRectangles(d, w, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    // Told as drag feedback, which compositing managers leave without shadow or fading.
    Atom type = c.atoms.netWmWindowTypeDnd;
    XChangeProperty(d, w, c.atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    return w;
}

}  // namespace

void PresentScreenDrawing(const RECT& changed) {
    std::lock_guard lock(ConnectionLock());
    Connection& c = Conn();
    // Without input shapes the window would take the clicks meant for the windows below.
    if (!c.display || !c.inputShapeAvailable)
        return;
    gdi::Surface pixels(0, 0);
    std::vector<std::uint8_t> drawn;
    RECT bounds = user::ReadScreenDrawing(user::ScreenDrawingBounds(), &pixels, &drawn);
    if (user::IsRectEmptyValue(bounds)) {
        RemoveDrawingWindow();
        XFlush(c.display);
        return;
    }
    Display* d = c.display;
    XWindowRecord& r = g_drawing.record;
    int width = bounds.right - bounds.left;
    int height = bounds.bottom - bounds.top;
    bool created = !r.xwindow;
    if (created)
        r.xwindow = CreateDrawingWindow(bounds);
    bool resized = created || r.screenRect.right - r.screenRect.left != width ||
                   r.screenRect.bottom - r.screenRect.top != height;
    if (!EnsureImage(r, width, height)) {
        RemoveDrawingWindow();
        XFlush(d);
        return;
    }
    RECT whole{0, 0, width, height};
    CopyPixels(pixels, r.image, whole);
    RECT update{};
    if (resized) {
        // A new background of the new size, complete before the window takes it.
        Pixmap fresh = XCreatePixmap(d, r.xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                     static_cast<unsigned>(c.depth));
        PutImage(r, fresh, whole);
        XSetWindowBackgroundPixmap(d, r.xwindow, fresh);
        if (g_drawing.pixels)
            XFreePixmap(d, g_drawing.pixels);
        g_drawing.pixels = fresh;
        update = whole;
    } else {
        // Only what changed goes to the server, unless the drawing moved as a whole.
        if (!SameRect(r.screenRect, bounds))
            update = whole;
        else if (!user::IntersectRects(&update, user::OffsetRectValue(changed, -bounds.left, -bounds.top), whole))
            update = RECT{};
        if (!user::IsRectEmptyValue(update))
            PutImage(r, g_drawing.pixels, update);
    }
    std::vector<XRectangle> shape = ShapeOf(drawn, width, height);
    // A drawing too finely broken up for one request (a dithered fill of half the
    // screen) shows whole within its bounds rather than not at all.
    long maxRequestBytes = std::max(XExtendedMaxRequestSize(d), XMaxRequestSize(d)) * 4;
    if (static_cast<long>(shape.size() * sizeof(XRectangle)) > maxRequestBytes - 64)
        shape.assign(1, XRectangle{0, 0, static_cast<unsigned short>(width), static_cast<unsigned short>(height)});
    XShapeCombineRectangles(d, r.xwindow, ShapeBounding, 0, 0, shape.data(), static_cast<int>(shape.size()), ShapeSet,
                            YXBanded);
    if (!SameRect(r.screenRect, bounds))
        XMoveResizeWindow(d, r.xwindow, bounds.left, bounds.top, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
    r.screenRect = bounds;
    if (!user::IsRectEmptyValue(update))
        XClearArea(d, r.xwindow, update.left, update.top, static_cast<unsigned>(update.right - update.left),
                   static_cast<unsigned>(update.bottom - update.top), False);
    if (!r.mapped) {
        XMapRaised(d, r.xwindow);
        r.mapped = true;
    } else {
        XRaiseWindow(d, r.xwindow);
    }
    XFlush(d);
}

void KeepScreenDrawingOnTop() {
    std::lock_guard lock(ConnectionLock());
    if (g_drawing.record.mapped)
        XRaiseWindow(Conn().display, g_drawing.record.xwindow);
}

}  // namespace corvale::display::x11
