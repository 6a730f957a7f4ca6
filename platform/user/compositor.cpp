#include "platform/user/compositor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "platform/gdi/objects.h"
#include "platform/gdi/image_codecs.h"
#include "platform/gdi/region.h"
#include "platform/user/display_driver.h"
#include "platform/user/paint.h"
#include "platform/user/system_params.h"
#include "platform/user/window.h"
#include "platform/user/window_dc.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_internal_ops.h"

namespace corvale::user {
namespace {

struct ScreenState {
    // What readers get and screen DCs draw on.
    gdi::SurfacePtr surface;
    // The windows alone, as composed last; while a screen DC is held, whatever it drew
    // is the difference between `surface` and this.
    gdi::SurfacePtr windows;
    gdi::SurfacePtr previousWindows;
    std::set<HDC> dcs;
    // The thread that took the latest screen DC draws on it and publishes the drawing.
    std::thread::id drawingThread;
    // The drawing as the back end was last told: the composed screen where it is drawn
    // (0 elsewhere), which pixels it changed, which rows hold any, and their bounds.
    // Kept only while a screen DC is held or something is still shown.
    gdi::SurfacePtr shown;
    std::vector<std::uint8_t> shownDrawn;
    std::vector<std::uint8_t> shownRows;
    RECT shownBounds{};
    // A screen DC was taken with none held: what earlier DCs drew goes at the next
    // composition, which may come only when the new DC first touches a pixel.
    bool dropDrawing = false;
};

// Set whenever a window's pixels or place change (any thread): the drawing shown over
// them must be composed again.
std::atomic<bool> g_windowsChanged{true};

ScreenState& Screen() {
    static auto* s = new ScreenState;
    return *s;
}

std::uint8_t Channel(std::uint32_t p, int shift) { return static_cast<std::uint8_t>((p >> shift) & 0xFF); }

std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, unsigned alpha) {
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        unsigned s = Channel(src, shift), d = Channel(dst, shift);
        unsigned v = (s * alpha + d * (255 - alpha) + 127) / 255;
        out |= v << shift;
    }
    return out;
}

// Draws a window into `screen`, whose first pixel is the screen's point `origin`: the
// whole screen, or only the part of it some caller needs.
void ComposeWindow(gdi::Surface& screen, const Window* w, POINT origin = POINT{0, 0}) {
    if (!w->surface || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE))
        return;
    w->surface->MakePending();  // a window shown before it drew shows its background
    RECT onScreen = OffsetRectValue(WindowRectOnScreen(w), -origin.x, -origin.y);
    RECT visible;
    if (!IntersectRects(&visible, onScreen, RECT{0, 0, screen.Width(), screen.Height()}))
        return;
    const gdi::Surface& src = *w->surface;
    bool layered = (w->exStyle & WS_EX_LAYERED) != 0;
    unsigned alpha = layered && (w->layeredFlags & LWA_ALPHA) ? w->alpha : 255;
    bool keyed = layered && (w->layeredFlags & LWA_COLORKEY);
    std::uint32_t key = gdi::PixelFromColor(w->colorKey) & 0x00FFFFFF;
    for (int y = visible.top; y < visible.bottom; ++y) {
        int sy = y - onScreen.top;
        if (sy >= src.Height())
            break;
        const std::uint32_t* from = src.Row(sy);
        std::uint32_t* to = screen.Row(y);
        for (int x = visible.left; x < visible.right; ++x) {
            int sx = x - onScreen.left;
            if (sx >= src.Width())
                break;
            if (w->hasShape && !w->shape.Contains(POINT{sx, sy}))
                continue;
            std::uint32_t p = from[sx] | 0xFF000000u;
            if (keyed && (p & 0x00FFFFFF) == key)
                continue;
            to[x] = alpha == 255 ? p : Blend(p, to[x], alpha);
        }
    }
}

}  // namespace

gdi::SurfacePtr ComposeScreen() {
    ScreenState& s = Screen();
    int width = ScreenWidth(), height = ScreenHeight();
    auto fit = [width, height](gdi::SurfacePtr& surface) {
        if (!surface)
            surface = std::make_shared<gdi::Surface>(width, height);
        else if (surface->Width() != width || surface->Height() != height)
            surface->Resize(width, height);
    };
    fit(s.surface);
    // Drawing through a held screen DC stays on the screen, over windows that change
    // below it, as its difference from what it was drawn on: drawing the same
    // inverting frame again takes it away exactly. Releasing the last DC drops it.
    bool keepDrawing = !s.dcs.empty() && !s.dropDrawing && s.windows && s.windows->Width() == width &&
                       s.windows->Height() == height;
    s.dropDrawing = false;
    s.surface->ForgetPending();
    std::swap(s.windows, s.previousWindows);
    fit(s.windows);
    const gdi::Surface* drawnOn = keepDrawing ? s.previousWindows.get() : nullptr;
    std::uint32_t background = gdi::PixelFromColor(GetSysColor(COLOR_BACKGROUND));
    for (int y = 0; y < height; ++y)
        std::fill(s.windows->Row(y), s.windows->Row(y) + width, background);
    const auto& windows = Desktop()->children;
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        ComposeWindow(*s.windows, *it);
    for (int y = 0; y < height; ++y) {
        std::uint32_t* to = s.surface->Row(y);
        const std::uint32_t* fresh = s.windows->Row(y);
        if (!drawnOn) {
            std::copy(fresh, fresh + width, to);
            continue;
        }
        const std::uint32_t* before = drawnOn->Row(y);
        for (int x = 0; x < width; ++x)
            to[x] = fresh[x] ^ ((to[x] ^ before[x]) & 0x00FFFFFFu);
    }
    return s.surface;
}

void FillFromScreenBelow(const Window* w, gdi::Surface& surface, int keptWidth, int keptHeight) {
    // Only the part of the screen the window covers is composed: a popup (a tip made at
    // start-up) would otherwise cost a whole screen of pixels each time.
    const RECT onScreen = WindowRectOnScreen(w);
    RECT area;
    if (!IntersectRects(&area, onScreen, RECT{0, 0, ScreenWidth(), ScreenHeight()}))
        return;
    const int width = area.right - area.left, height = area.bottom - area.top;
    gdi::Surface below(width, height);
    const std::uint32_t background = gdi::PixelFromColor(GetSysColor(COLOR_BACKGROUND));
    for (int y = 0; y < height; ++y)
        std::fill(below.Row(y), below.Row(y) + width, background);
    const auto& windows = Desktop()->children;
    for (auto it = windows.rbegin(); it != windows.rend() && *it != w; ++it)
        ComposeWindow(below, *it, POINT{area.left, area.top});
    for (int y = 0; y < surface.Height(); ++y) {
        const int by = onScreen.top + y - area.top;
        if (by < 0 || by >= height)
            continue;
        std::uint32_t* row = surface.Row(y);
        for (int x = y < keptHeight ? keptWidth : 0; x < surface.Width(); ++x) {
            const int bx = onScreen.left + x - area.left;
            if (bx >= 0 && bx < width)
                row[x] = below.Row(by)[bx];
        }
    }
}

COLORREF ScreenPixel(int x, int y) {
    gdi::SurfacePtr screen = ComposeScreen();
    if (x < 0 || y < 0 || x >= screen->Width() || y >= screen->Height())
        return CLR_INVALID;
    return gdi::ColorFromPixel(screen->Pixel(x, y));
}

// Like GetDC(NULL) on Windows, taking the screen's DC costs little: the screen is
// composed when the DC first reads or draws (or someone else reads the screen), with
// the windows as they are then.
HDC ScreenDC() {
    ScreenState& s = Screen();
    // A new or resized screen is composed as late as any other. A new one gets its
    // pixels only then: the first screen DCs of a start only measure, and a screen of
    // pixels made at once would be memory touched for nothing.
    if (!s.surface)
        s.surface = std::make_shared<gdi::Surface>(0, 0);
    else if (s.surface->Width() > 0)
        s.surface->Resize(ScreenWidth(), ScreenHeight());
    if (s.dcs.empty())
        s.dropDrawing = true;
    gdi::SurfacePtr screen = s.surface;
    HDC hdc = gdi::CreateSurfaceDC(screen, POINT{0, 0}, RECT{0, 0, ScreenWidth(), ScreenHeight()});
    if (hdc) {
        s.dcs.insert(hdc);
        s.drawingThread = std::this_thread::get_id();
        screen->MakeWhenNeeded([] { ComposeScreen(); });
    }
    return hdc;
}

bool ReleaseScreenDC(HDC hdc) {
    if (!Screen().dcs.erase(hdc))
        return false;
    gdi::ReleaseSurfaceDC(hdc);
    // Whatever the DC drew leaves the real screen now, not at the next look for input.
    PublishScreenDrawing();
    return true;
}

bool IsScreenDC(HDC hdc) { return Screen().dcs.count(hdc) != 0; }

namespace {

bool WritePixels(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
    return gdi::WritePng(path, width, height, pixels.data());
}

std::vector<std::uint32_t> Crop(const gdi::Surface& s, const RECT& r) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(r.right - r.left) * static_cast<size_t>(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            pixels.push_back(s.Pixel(x, y) | 0xFF000000u);
    return pixels;
}

}  // namespace

bool SaveScreenPng(const std::string& path) {
    gdi::SurfacePtr screen = ComposeScreen();
    RECT all{0, 0, screen->Width(), screen->Height()};
    return WritePixels(path, all.right, all.bottom, Crop(*screen, all));
}

bool SaveWindowPng(HWND hwnd, const std::string& path) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return false;
    Window* top = TopLevelOf(w);
    if (!top || !top->surface)
        return false;
    top->surface->MakePending();
    RECT topRect = WindowRectOnScreen(top);
    RECT r = OffsetRectValue(WindowRectOnScreen(w), -topRect.left, -topRect.top);
    if (!IntersectRects(&r, r, RECT{0, 0, top->surface->Width(), top->surface->Height()}))
        return false;
    return WritePixels(path, r.right - r.left, r.bottom - r.top, Crop(*top->surface, r));
}

namespace {

void Extend(RECT& r, int left, int top, int right, int bottom) {
    if (IsRectEmptyValue(r)) {
        r = RECT{left, top, right, bottom};
        return;
    }
    r.left = std::min<LONG>(r.left, left);
    r.top = std::min<LONG>(r.top, top);
    r.right = std::max<LONG>(r.right, right);
    r.bottom = std::max<LONG>(r.bottom, bottom);
}

void ForgetShownDrawing(ScreenState& s) {
    s.shown.reset();
    s.shownDrawn.clear();
    s.shownRows.clear();
    s.shownBounds = RECT{};
}

}  // namespace

void PublishScreenDrawing() {
    const DisplayDriver* driver = CurrentDisplayDriver();
    if (!driver || !driver->presentScreenDrawing)
        return;
    ScreenState& s = Screen();
    bool held = !s.dcs.empty();
    if ((!held && !s.shown) || std::this_thread::get_id() != s.drawingThread)
        return;
    // Composing again carries the drawing over windows that changed below it, and
    // drops it once no screen DC is held or the screen changed size.
    bool resized = s.surface && (s.surface->Width() != ScreenWidth() || s.surface->Height() != ScreenHeight());
    if (g_windowsChanged.exchange(false) || !held || !s.windows || resized || s.surface->HasPending())
        ComposeScreen();
    const gdi::Surface& screen = *s.surface;
    const gdi::Surface& windows = *s.windows;
    int width = screen.Width(), height = screen.Height();
    RECT changed{};
    if (!s.shown || s.shown->Width() != width || s.shown->Height() != height) {
        // The screen changed size: what was shown goes whole.
        changed = s.shownBounds;
        ForgetShownDrawing(s);
        s.shown = std::make_shared<gdi::Surface>(width, height);
        s.shownDrawn.assign(static_cast<std::size_t>(width) * height, 0);
        s.shownRows.assign(static_cast<std::size_t>(height), 0);
    }
    RECT bounds{};
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* now = screen.Row(y);
        const std::uint32_t* below = windows.Row(y);
        bool maybeDrawn = std::memcmp(now, below, static_cast<std::size_t>(width) * sizeof(std::uint32_t)) != 0;
        if (!maybeDrawn && !s.shownRows[y])
            continue;
        std::uint32_t* was = s.shown->Row(y);
        std::uint8_t* wasDrawn = s.shownDrawn.data() + static_cast<std::size_t>(y) * width;
        bool any = false;
        for (int x = 0; x < width; ++x) {
            bool drawn = ((now[x] ^ below[x]) & 0x00FFFFFFu) != 0;
            if (!drawn && !wasDrawn[x])
                continue;
            std::uint32_t pixel = drawn ? (now[x] | 0xFF000000u) : 0u;
            if (drawn != (wasDrawn[x] != 0) || pixel != was[x])
                Extend(changed, x, y, x + 1, y + 1);
            if (drawn) {
                Extend(bounds, x, y, x + 1, y + 1);
                any = true;
            }
            was[x] = pixel;
            wasDrawn[x] = drawn ? 1 : 0;
        }
        s.shownRows[y] = any ? 1 : 0;
    }
    s.shownBounds = bounds;
    if (!IsRectEmptyValue(changed))
        driver->presentScreenDrawing(changed);
    if (!held && IsRectEmptyValue(s.shownBounds))
        ForgetShownDrawing(s);
}

RECT ScreenDrawingBounds() { return Screen().shownBounds; }

RECT ReadScreenDrawing(const RECT& area, gdi::Surface* pixels, std::vector<std::uint8_t>* drawn) {
    ScreenState& s = Screen();
    RECT screen = s.shown ? RECT{0, 0, s.shown->Width(), s.shown->Height()} : RECT{0, 0, ScreenWidth(), ScreenHeight()};
    RECT clipped{};
    if (!IntersectRects(&clipped, area, screen))
        clipped = RECT{};
    int width = clipped.right - clipped.left, height = clipped.bottom - clipped.top;
    if (pixels) {
        pixels->Resize(width, height);
        for (int y = 0; y < height; ++y)
            std::fill(pixels->Row(y), pixels->Row(y) + width, 0u);
    }
    if (drawn)
        drawn->assign(static_cast<std::size_t>(width) * height, 0);
    if (!s.shown)
        return clipped;
    for (int y = 0; y < height; ++y) {
        int sy = clipped.top + y;
        const std::uint8_t* from = s.shownDrawn.data() + static_cast<std::size_t>(sy) * s.shown->Width() + clipped.left;
        if (pixels)
            std::copy_n(s.shown->Row(sy) + clipped.left, width, pixels->Row(y));
        if (drawn)
            std::copy_n(from, width, drawn->data() + static_cast<std::size_t>(y) * width);
    }
    return clipped;
}

void NotePixelsChanged(HWND topLevel, const RECT& surfaceArea) {
    g_windowsChanged = true;
    if (const DisplayDriver* d = CurrentDisplayDriver(); d && d->present && !IsRectEmptyValue(surfaceArea))
        d->present(topLevel, surfaceArea);
}

void NoteScreenChanged(const RECT&) {
    // The screen is composed afresh whenever it is read; only the drawing shown over it
    // on a real screen needs the word.
    g_windowsChanged = true;
}

}  // namespace corvale::user

using namespace corvale::user;

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return 0;
    RECT before = WindowRectOnScreen(w);
    if (w->shapeHandle && w->shapeHandle != region)
        DeleteObject(w->shapeHandle);
    // The window system owns the region from now on.
    w->shapeHandle = region;
    w->shape.Clear();
    w->hasShape = region != nullptr;
    for (const RECT& r : RegionRects(region))
        w->shape.Add(r);
    NoteScreenChanged(before);
    if (redraw)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN region) {
    Window* w = FromHandle(hwnd);
    if (!w || !region || !w->hasShape || !w->shapeHandle)
        return 0;  // ERROR: the window has no region
    return CombineRgn(region, w->shapeHandle, nullptr, RGN_COPY);
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF colorKey, BYTE alpha, DWORD flags) {
    Window* w = FromHandle(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    w->colorKey = colorKey;
    w->alpha = alpha;
    w->layeredFlags = flags;
    NoteScreenChanged(WindowRectOnScreen(w));
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* colorKey, BYTE* alpha, DWORD* flags) {
    Window* w = FromHandle(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (colorKey)
        *colorKey = w->colorKey;
    if (alpha)
        *alpha = w->alpha;
    if (flags)
        *flags = w->layeredFlags;
    return TRUE;
}
