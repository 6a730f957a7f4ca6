/*
 * Keeps the state behind DC handles and the calls that read or change it. Each handle resolves
 * through DCOf to a DCObject holding a DCState (selected pen, brush, font and bitmap, colours,
 * modes, mapping and user clip) plus a stack of saved states. AddSelection keeps the selected
 * objects' selectCount in step whenever a state is created, replaced or dropped. Drawing code
 * reaches pixels through CanvasOf or CanvasAccess and the clip through ClipOf, which caches the
 * combined clip until clipDirty is set or the canvas size changes. Every clip call stores its
 * region in device units relative to the DC origin and then marks the clip dirty.
 */
#include "platform/gdi/dc.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi_object.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/printing.h"
#include "platform/gdi/dc_screen_offset.h"

namespace corvale::gdi {

namespace {
// Screen size reported by GetDeviceCaps for any DC that is not a printer. The atomics let
// SetScreenSize run on a different thread from the readers without a data race.
std::atomic<int> g_screenWidth{1280};
std::atomic<int> g_screenHeight{1024};

// Tenths of a millimetre per inch, kept as an integer. HORZSIZE and VERTSIZE divide by ten again,
// MM_LOMETRIC uses it as units per inch, and MM_HIMETRIC uses ten times it.
constexpr int kMillimetresPerInchTimes10 = 254;
}  // namespace

void SetScreenSize(int width, int height) {
    g_screenWidth.store(width);
    g_screenHeight.store(height);
}

SIZE ScreenSize() { return SIZE{g_screenWidth.load(), g_screenHeight.load()}; }

DCObject* DCOf(HDC hdc) { return Lookup<DCObject>(hdc, ObjectKind::DC); }

BitmapObject* SelectedBitmap(DCObject* dc) { return Lookup<BitmapObject>(dc->state.bitmap, ObjectKind::Bitmap); }
BrushObject* SelectedBrush(DCObject* dc) { return Lookup<BrushObject>(dc->state.brush, ObjectKind::Brush); }
PenObject* SelectedPen(DCObject* dc) { return Lookup<PenObject>(dc->state.pen, ObjectKind::Pen); }
FontObject* SelectedFont(DCObject* dc) { return Lookup<FontObject>(dc->state.font, ObjectKind::Font); }

// Surface DCs draw straight into the surface's rows, packed with a stride of one row width. Other
// DCs draw into their selected bitmap, and a DC with neither gets an empty canvas.
Canvas CanvasOf(DCObject* dc) {
    if (dc->type == DCType::Surface) {
        Canvas c;
        // A DC that may touch no pixel (a hidden window's) does not make pixels still to
        // be made: a window drawn on while hidden gets them when it shows, at its size then.
        if (dc->surface && dc->surface->HasPending() && dc->visible && dc->visible->IsEmpty()) return c;
        // Pending pixels are made before the size check and before the row pointer is read.
        if (dc->surface) dc->surface->MakePending();
        if (!dc->surface || dc->surface->Width() <= 0 || dc->surface->Height() <= 0) return c;
        c.base = dc->surface->Row(0);
        c.stride = dc->surface->Width();
        c.width = dc->surface->Width();
        c.height = dc->surface->Height();
        return c;
    }
    if (BitmapObject* bitmap = SelectedBitmap(dc)) return bitmap->GetCanvas();
    return Canvas{};
}

// Recomputes only when clipDirty is set or the canvas size differs from the cached one. The user
// clip is kept relative to the DC origin and is shifted here into canvas coordinates: with origin
// (100, 50), a clip of (0, 0, 10, 10) becomes (100, 50, 110, 60).
const Region& ClipOf(DCObject* dc, const Canvas& canvas) {
    if (dc->clipDirty || dc->canvasWidth != canvas.width || dc->canvasHeight != canvas.height) {
        Region clip(RECT{0, 0, canvas.width, canvas.height});
        if (dc->type == DCType::Surface) {
            clip = clip.Intersect(dc->surfaceClip);
            if (dc->visible) clip = Region::Combine(clip, *dc->visible, RGN_AND);
        }
        if (dc->state.clip) {
            Region user = *dc->state.clip;
            user.Offset(dc->origin.x, dc->origin.y);
            clip = Region::Combine(clip, user, RGN_AND);
        }
        dc->effectiveClip = std::move(clip);
        dc->clipDirty = false;
        dc->canvasWidth = canvas.width;
        dc->canvasHeight = canvas.height;
    }
    return dc->effectiveClip;
}

// Gives drawing code its pixels for the life of the object. A bitmap that needs syncing is pulled
// from its DIB first, and the destructor pushes it back only when m_written is set.
CanvasAccess::CanvasAccess(DCObject* dc) {
    if (dc->type == DCType::Surface) {
        m_canvas = CanvasOf(dc);
        return;
    }
    // The bitmap found once serves both the sync and the pixels.
    m_bitmap = SelectedBitmap(dc);
    if (!m_bitmap) return;
    if (m_bitmap->NeedsSync()) m_bitmap->PullFromDib();
    m_canvas = m_bitmap->GetCanvas();
}

CanvasAccess::~CanvasAccess() {
    if (m_written && m_bitmap && m_bitmap->NeedsSync()) m_bitmap->PushToDib();
}

namespace {

// Divides with halves rounded away from zero, first moving a negative denominator's sign onto the
// numerator: 7/2 gives 4, -7/2 gives -4, and 5/-2 gives -3.
std::int64_t RoundDiv(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

}  // namespace

// MM_TEXT only translates. Other modes scale the offset from the window origin by viewport/window
// extent in 64 bits before rounding. With window extent (100, 100), viewport extent (96, -96) and
// zero origins, logical (100, 100) maps to device (96, -96), so y grows upward.
POINT ToDevice(const DCState& s, POINT p) {
    if (s.mapMode == MM_TEXT)
        return POINT{p.x - s.windowOrigin.x + s.viewportOrigin.x, p.y - s.windowOrigin.y + s.viewportOrigin.y};
    return POINT{static_cast<LONG>(RoundDiv(std::int64_t(p.x - s.windowOrigin.x) * s.viewportExtent.cx, s.windowExtent.cx) +
                                   s.viewportOrigin.x),
                 static_cast<LONG>(RoundDiv(std::int64_t(p.y - s.windowOrigin.y) * s.viewportExtent.cy, s.windowExtent.cy) +
                                   s.viewportOrigin.y)};
}

// The inverse of ToDevice with the extents swapped. Each direction rounds, so a round trip can
// land one unit away.
POINT ToLogical(const DCState& s, POINT p) {
    if (s.mapMode == MM_TEXT)
        return POINT{p.x - s.viewportOrigin.x + s.windowOrigin.x, p.y - s.viewportOrigin.y + s.windowOrigin.y};
    return POINT{static_cast<LONG>(RoundDiv(std::int64_t(p.x - s.viewportOrigin.x) * s.windowExtent.cx, s.viewportExtent.cx) +
                                   s.windowOrigin.x),
                 static_cast<LONG>(RoundDiv(std::int64_t(p.y - s.viewportOrigin.y) * s.windowExtent.cy, s.viewportExtent.cy) +
                                   s.windowOrigin.y)};
}

// Returns a magnitude only; the signs of length and of the extents are dropped. A length of 50
// with window extent 100 and viewport extent 96 becomes 48.
int ScaleX(const DCState& s, int length) {
    if (s.mapMode == MM_TEXT) return std::abs(length);
    return static_cast<int>(std::llabs(RoundDiv(std::int64_t(length) * s.viewportExtent.cx, s.windowExtent.cx)));
}

int ScaleY(const DCState& s, int length) {
    if (s.mapMode == MM_TEXT) return std::abs(length);
    return static_cast<int>(std::llabs(RoundDiv(std::int64_t(length) * s.viewportExtent.cy, s.windowExtent.cy)));
}

// Corners are reordered after mapping because a negative extent flips an axis, which would leave
// top below bottom.
RECT RectToDevice(const DCState& s, const RECT& r) {
    POINT a = ToDevice(s, POINT{r.left, r.top});
    POINT b = ToDevice(s, POINT{r.right, r.bottom});
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

// Bumps selectCount of the pen, brush, font and bitmap. The palette is not counted, and handles
// that LookupObject does not find are skipped. Each +1 is paired with a -1 in DeleteDC or
// RestoreDC.
void AddSelection(const DCState& s, int delta) {
    for (const void* handle : {static_cast<const void*>(s.pen), static_cast<const void*>(s.brush),
                               static_cast<const void*>(s.font), static_cast<const void*>(s.bitmap)}) {
        if (GdiObject* object = LookupObject(handle)) object->selectCount += delta;
    }
}

// New DCs start with stock objects selected, and memory DCs also get a stock bitmap. Those
// selections are counted before the handle registry takes the object.
HDC NewDC(DCType type) {
    auto dc = std::make_unique<DCObject>();
    dc->type = type;
    dc->state.pen = static_cast<HPEN>(StockObject(BLACK_PEN));
    dc->state.brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
    dc->state.font = static_cast<HFONT>(StockObject(SYSTEM_FONT));
    dc->state.palette = static_cast<HPALETTE>(StockObject(DEFAULT_PALETTE));
    if (type == DCType::Memory) dc->state.bitmap = static_cast<HBITMAP>(StockObject(-1));
    AddSelection(dc->state, +1);
    return AddHandle<HDC>(std::move(dc));
}

}  // namespace

HDC NewDeviceContext(DCType type) { return NewDC(type); }

// Shared body of the colour setters. The top byte is cleared before storing, so 0x01FF0000 is kept
// as 0x00FF0000. Returns the previous value, or CLR_INVALID for a bad handle.
COLORREF ExchangeDCColor(HDC hdc, COLORREF DCState::*field, COLORREF color) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return CLR_INVALID;
    COLORREF previous = dc->state.*field;
    dc->state.*field = color & 0x00FFFFFFu;
    return previous;
}
COLORREF DCColor(HDC hdc, COLORREF DCState::*field) {
    DCObject* dc = DCOf(hdc);
    return dc ? dc->state.*field : CLR_INVALID;
}

// The caller decides validity. An invalid value leaves the state unchanged and returns 0, the same
// as a bad handle.
int ExchangeDCMode(HDC hdc, int DCState::*mode, int value, bool valid) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !valid) return 0;
    int previous = dc->state.*mode;
    dc->state.*mode = value;
    return previous;
}
int DCMode(HDC hdc, int DCState::*mode) {
    DCObject* dc = DCOf(hdc);
    return dc ? dc->state.*mode : 0;
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

// A null hdc is accepted, but a non-null one must be a DC. Nothing is taken from the given DC, so
// every new memory DC starts from the same defaults.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !DCOf(hdc)) return nullptr;
    return NewDC(DCType::Memory);
}

// The driver name wins over the device name for the display check, and names compare without
// regard to case.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const void*) {
    const char* name = driver ? driver : device;
    if (name && strcasecmp(name, "DISPLAY") == 0) return NewDC(DCType::Display);
    // The one printer prints to PDF, with its default settings.
    if ((driver && strcasecmp(driver, "WINSPOOL") == 0) || (device && strcasecmp(device, kPdfPrinterName) == 0))
        return CreatePrinterDC(PrinterSettings{});
    return nullptr;
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* devmode) {
    return CreateDC(driver, device, output, devmode);
}

// Selection counts are dropped first. The bitmap's selectedInto is cleared only if it still names
// this DC, and then the handle itself is removed.
BOOL DeleteDC(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    AddSelection(dc->state, -1);
    if (BitmapObject* bitmap = SelectedBitmap(dc); bitmap && bitmap->selectedInto == hdc) bitmap->selectedInto = nullptr;
    // A printer's page bitmap belongs to its DC.
    if (dc->type == DCType::Printer) RemoveObject(dc->state.bitmap);
    return RemoveObject(hdc) ? TRUE : FALSE;
}

// Returns the new stack depth, which is the positive level RestoreDC takes to return to this
// state.
int SaveDC(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
    DCObject* dc = DCOf(hdc);
    if (!dc || savedDC == 0) return FALSE;
    int levels = static_cast<int>(dc->saved.size());
    // Positive values name a level counted from the bottom; negative ones count back from the top.
    // With 3 saved, -1 and 3 both restore level 3, and -3 restores level 1. That level and every
    // level above it are popped.
    int target = savedDC < 0 ? levels + savedDC + 1 : savedDC;
    if (target < 1 || target > levels) return FALSE;
    DCState restored = dc->saved[target - 1];
    dc->saved.resize(target - 1);
    // A non-stock bitmap is selected into one DC at a time. Restoring one held by another DC
    // fails; otherwise ownership moves from the current bitmap to the restored one.
    if (restored.bitmap != dc->state.bitmap) {
        BitmapObject* current = SelectedBitmap(dc);
        BitmapObject* next = Lookup<BitmapObject>(restored.bitmap, ObjectKind::Bitmap);
        if (next && !next->stock && next->selectedInto && next->selectedInto != hdc) return FALSE;
        if (current && !current->stock) current->selectedInto = nullptr;
        if (next && !next->stock) next->selectedInto = hdc;
    }
    // Counts move from the objects being replaced to the restored ones, which keeps AddSelection
    // balanced.
    AddSelection(dc->state, -1);
    dc->state = std::move(restored);
    AddSelection(dc->state, +1);
    // The restored state may carry a different clip, so the cached effective clip must be rebuilt.
    dc->clipDirty = true;
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return 0;
    bool printer = dc->type == DCType::Printer;
    // Printers report their own resolution and page size; every other DC reports the screen's.
    int dpi = printer ? dc->deviceDpi : kScreenDpi;
    SIZE size = printer ? dc->deviceSize : ScreenSize();
    switch (index) {
        case DRIVERVERSION: return 0x4000;
        case TECHNOLOGY: return printer ? DT_RASPRINTER : DT_RASDISPLAY;
        // Converts pixels to millimetres: a 1280-pixel width at 96 dots per inch gives 1280 * 254
        // / 960 = 338.7, which rounds to 339.
        case HORZSIZE: return static_cast<int>(std::lround(size.cx * kMillimetresPerInchTimes10 / (10.0 * dpi)));
        case VERTSIZE: return static_cast<int>(std::lround(size.cy * kMillimetresPerInchTimes10 / (10.0 * dpi)));
        case HORZRES:
        case DESKTOPHORZRES: return size.cx;
        case VERTRES:
        case DESKTOPVERTRES: return size.cy;
        case PHYSICALWIDTH: return printer ? size.cx : 0;
        case PHYSICALHEIGHT: return printer ? size.cy : 0;
        case PHYSICALOFFSETX:
        case PHYSICALOFFSETY: return 0;
        case BITSPIXEL: {
            // Only a memory DC holding a 1-bit bitmap reports one bit per pixel; everything else
            // reports 32.
            BitmapObject* bitmap = dc->type == DCType::Memory ? SelectedBitmap(dc) : nullptr;
            return bitmap && bitmap->bitsPixel == 1 ? 1 : 32;
        }
        case PLANES: return 1;
        case NUMBRUSHES:
        case NUMPENS:
        case NUMCOLORS: return -1;
        case NUMFONTS: return 0;
        case CURVECAPS:
        case LINECAPS:
        case POLYGONALCAPS: return 0xFF;
        case TEXTCAPS: return 0x7FFF;
        case CLIPCAPS: return 1;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                   RC_STRETCHDIB;
        case ASPECTX:
        case ASPECTY: return 36;
        case ASPECTXY: return 51;
        case LOGPIXELSX:
        case LOGPIXELSY: return dpi;
        case SIZEPALETTE:
        case NUMRESERVED: return 0;
        case COLORRES: return 24;
        case VREFRESH: return printer ? 0 : 60;
        case BLTALIGNMENT: return 0;
        case SHADEBLENDCAPS: return SB_CONST_ALPHA | SB_PIXEL_ALPHA | SB_GRAD_RECT;
        default: return 0;
    }
}

COLORREF SetTextColor(HDC hdc, COLORREF color) { return ExchangeDCColor(hdc, &DCState::textColor, color); }
COLORREF GetTextColor(HDC hdc) { return DCColor(hdc, &DCState::textColor); }
COLORREF SetBkColor(HDC hdc, COLORREF color) { return ExchangeDCColor(hdc, &DCState::bkColor, color); }
COLORREF GetBkColor(HDC hdc) { return DCColor(hdc, &DCState::bkColor); }

int SetBkMode(HDC hdc, int mode) {
    return ExchangeDCMode(hdc, &DCState::bkMode, mode, (mode == TRANSPARENT || mode == OPAQUE));
}
int GetBkMode(HDC hdc) { return DCMode(hdc, &DCState::bkMode); }

int SetROP2(HDC hdc, int mode) {
    return ExchangeDCMode(hdc, &DCState::rop2, mode, (mode >= R2_BLACK && mode <= R2_WHITE));
}
int GetROP2(HDC hdc) { return DCMode(hdc, &DCState::rop2); }

int SetStretchBltMode(HDC hdc, int mode) {
    return ExchangeDCMode(hdc, &DCState::stretchMode, mode, (mode >= BLACKONWHITE && mode <= HALFTONE));
}
int GetStretchBltMode(HDC hdc) { return DCMode(hdc, &DCState::stretchMode); }

int SetPolyFillMode(HDC hdc, int mode) {
    return ExchangeDCMode(hdc, &DCState::polyFillMode, mode, (mode == ALTERNATE || mode == WINDING));
}
int GetPolyFillMode(HDC hdc) { return DCMode(hdc, &DCState::polyFillMode); }

int SetArcDirection(HDC hdc, int direction) {
    return ExchangeDCMode(hdc, &DCState::arcDirection, direction,
                          (direction == AD_CLOCKWISE || direction == AD_COUNTERCLOCKWISE));
}
int GetArcDirection(HDC hdc) { return DCMode(hdc, &DCState::arcDirection); }

// The origin is stored as given with no range check, and the old one is reported before it
// changes.
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.brushOrigin;
    dc->state.brushOrigin = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, LPPOINT origin) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.brushOrigin;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !point) return FALSE;
    *point = dc->state.current;
    return TRUE;
}

namespace {
// Unset until SetSurfaceScreenOffsetProvider is called; while it is null, GetDCOrgEx returns the
// DC's own origin.
corvale::gdi::SurfaceScreenOffsetProvider g_surfaceScreenOffset = nullptr;
}  // namespace

void corvale::gdi::SetSurfaceScreenOffsetProvider(SurfaceScreenOffsetProvider provider) {
    g_surfaceScreenOffset = provider;
}

// The DC's device origin in screen coordinates for a window's DC (its client or window
// top-left), in its own pixels for a memory DC.
BOOL GetDCOrgEx(HDC hdc, LPPOINT origin) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !origin) return FALSE;
    *origin = dc->origin;
    POINT offset{0, 0};
    // The offset is added only when the provider reports success; otherwise the origin stays
    // relative to the surface.
    if (g_surfaceScreenOffset && g_surfaceScreenOffset(hdc, &offset)) {
        origin->x += offset.x;
        origin->y += offset.y;
    }
    return TRUE;
}

namespace {

// Keeps isotropic extents at one scale on both axes, shrinking the larger viewport side.
void FixIsotropic(DCState& s) {
    if (s.mapMode != MM_ISOTROPIC || !s.windowExtent.cx || !s.windowExtent.cy) return;
    double sx = std::abs(double(s.viewportExtent.cx) / s.windowExtent.cx);
    double sy = std::abs(double(s.viewportExtent.cy) / s.windowExtent.cy);
    // Window (100, 100) with viewport (200, -50) gives scales 2 and 0.5. So cx becomes lround(0.5
    // * 100) = 50 and the viewport becomes (50, -50), keeping the sign of each side.
    if (sx > sy) {
        LONG cx = static_cast<LONG>(std::lround(sy * std::abs(s.windowExtent.cx)));
        s.viewportExtent.cx = s.viewportExtent.cx < 0 ? -cx : cx;
    } else if (sy > sx) {
        LONG cy = static_cast<LONG>(std::lround(sx * std::abs(s.windowExtent.cy)));
        s.viewportExtent.cy = s.viewportExtent.cy < 0 ? -cy : cy;
    }
}

bool ScalableMode(int mode) { return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC; }

}  // namespace

// Fixed modes set the window extent to their units per inch and the viewport extent to the device
// dpi, negated on y so y grows upward; MM_TWIPS maps 1440 units to one inch. MM_ANISOTROPIC keeps
// whatever extents were in place, and MM_ISOTROPIC only evens them out.
int SetMapMode(HDC hdc, int mode) {
    DCObject* dc = DCOf(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    DCState& s = dc->state;
    int previous = s.mapMode;
    s.mapMode = mode;
    const int dpi = dc->type == DCType::Printer ? dc->deviceDpi : kScreenDpi;
    auto fixed = [&](LONG unitsPerInch) {
        s.windowExtent = SIZE{unitsPerInch, unitsPerInch};
        s.viewportExtent = SIZE{dpi, -dpi};
    };
    switch (mode) {
        case MM_TEXT:
            s.windowExtent = SIZE{1, 1};
            s.viewportExtent = SIZE{1, 1};
            break;
        case MM_LOMETRIC: fixed(kMillimetresPerInchTimes10); break;
        case MM_HIMETRIC: fixed(kMillimetresPerInchTimes10 * 10); break;
        case MM_LOENGLISH: fixed(100); break;
        case MM_HIENGLISH: fixed(1000); break;
        case MM_TWIPS: fixed(1440); break;
        case MM_ISOTROPIC: FixIsotropic(s); break;
        default: break;
    }
    return previous;
}

int GetMapMode(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    return dc ? dc->state.mapMode : 0;
}

namespace {

// Sets the point, or with offset adds to it, after copying the old value to previous.
BOOL SetPoint(HDC hdc, POINT DCState::*field, int x, int y, bool offset, LPPOINT previous) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    POINT& p = dc->state.*field;
    if (previous) *previous = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

BOOL GetPointField(HDC hdc, POINT DCState::*field, LPPOINT out) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

// In a fixed mode the call reports the old extent and succeeds without changing anything; a zero
// side fails only in a scalable mode. After a change, isotropic mode re-evens the extents, so the
// stored viewport may differ from what was asked.
BOOL SetExtent(HDC hdc, SIZE DCState::*field, int cx, int cy, LPSIZE previous) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    SIZE& e = dc->state.*field;
    if (previous) *previous = e;
    // Fixed mapping modes keep their extents; only the scalable ones take new ones.
    if (!ScalableMode(dc->state.mapMode)) return TRUE;
    if (cx == 0 || cy == 0) return FALSE;
    e = SIZE{cx, cy};
    FixIsotropic(dc->state);
    return TRUE;
}

BOOL GetExtent(HDC hdc, SIZE DCState::*field, LPSIZE out) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetPoint(hdc, &DCState::windowOrigin, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT origin) { return GetPointField(hdc, &DCState::windowOrigin, origin); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    return SetPoint(hdc, &DCState::windowOrigin, dx, dy, true, previous);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    return SetPoint(hdc, &DCState::viewportOrigin, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) { return GetPointField(hdc, &DCState::viewportOrigin, origin); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    return SetPoint(hdc, &DCState::viewportOrigin, dx, dy, true, previous);
}
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, LPSIZE previous) {
    return SetExtent(hdc, &DCState::windowExtent, cx, cy, previous);
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE extent) { return GetExtent(hdc, &DCState::windowExtent, extent); }
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, LPSIZE previous) {
    return SetExtent(hdc, &DCState::viewportExtent, cx, cy, previous);
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE extent) { return GetExtent(hdc, &DCState::viewportExtent, extent); }

// Integer arithmetic truncates: an extent of 100 scaled by 2/3 becomes 66. A result of zero is
// then rejected by SetExtent in scalable modes.
BOOL ScaleWindowExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !xDenom || !yDenom) return FALSE;
    SIZE e = dc->state.windowExtent;
    return SetWindowExtEx(hdc, e.cx * xNum / xDenom, e.cy * yNum / yDenom, previous);
}

BOOL ScaleViewportExtEx(HDC hdc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE previous) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !xDenom || !yDenom) return FALSE;
    SIZE e = dc->state.viewportExtent;
    return SetViewportExtEx(hdc, e.cx * xNum / xDenom, e.cy * yNum / yDenom, previous);
}

// A null array is accepted when count is zero or negative, and then nothing is converted.
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
    DCObject* dc = DCOf(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToLogical(dc->state, points[i]);
    return TRUE;
}

BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
    DCObject* dc = DCOf(hdc);
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToDevice(dc->state, points[i]);
    return TRUE;
}

namespace {

// The region a DC may draw into, in device units, before any clip region: the
// canvas (or the part of the surface it was given).
Region DeviceBounds(DCObject* dc) {
    Canvas canvas = CanvasOf(dc);
    Region bounds(RECT{0, 0, canvas.width, canvas.height});
    if (dc->type == DCType::Surface) {
        bounds = bounds.Intersect(dc->surfaceClip);
        if (dc->visible) bounds = Region::Combine(bounds, *dc->visible, RGN_AND);
    }
    // The bounds are shifted by the DC origin so they share the coordinate space of the user clip.
    bounds.Offset(-dc->origin.x, -dc->origin.y);
    return bounds;
}

// Every clip change ends here. It marks the cache stale for ClipOf and returns the region type of
// what the DC can now draw into.
int ClipResult(DCObject* dc) {
    dc->clipDirty = true;
    Region visible = DeviceBounds(dc);
    if (dc->state.clip) visible = Region::Combine(visible, *dc->state.clip, RGN_AND);
    return visible.Complexity();
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return ERROR;
    DCState& s = dc->state;
    // A null region only clears the clip, and only with RGN_COPY.
    if (!rgn) {
        if (mode != RGN_COPY) return ERROR;
        s.clip.reset();
        return ClipResult(dc);
    }
    const Region* region = RegionOf(rgn);
    if (!region) return ERROR;
    if (mode == RGN_COPY) {
        s.clip = *region;
    } else {
        // With no clip yet, the combine starts from everything the DC can draw into, so RGN_DIFF
        // removes from the full area rather than from nothing.
        Region current = s.clip ? *s.clip : DeviceBounds(dc);
        s.clip = Region::Combine(current, *region, mode);
    }
    return ClipResult(dc);
}

int GetClipRgn(HDC hdc, HRGN rgn) {
    DCObject* dc = DCOf(hdc);
    // Returns -1 for a bad DC or region, 0 when there is no user clip, and 1 after the clip is
    // copied into rgn through a temporary region object.
    if (!dc || !RegionOf(rgn)) return -1;
    if (!dc->state.clip) return 0;
    HRGN copy = CreateRegionObject(*dc->state.clip);
    CombineRgn(rgn, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    return 1;
}

int GetClipBox(HDC hdc, LPRECT rect) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return ERROR;
    Region visible = DeviceBounds(dc);
    if (dc->state.clip) visible = Region::Combine(visible, *dc->state.clip, RGN_AND);
    // The box is mapped back to logical units and reordered, since a flipped axis would swap its
    // edges.
    RECT box = visible.Box();
    POINT a = ToLogical(dc->state, POINT{box.left, box.top});
    POINT b = ToLogical(dc->state, POINT{box.right, box.bottom});
    *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return visible.Complexity();
}

namespace {
int CombineClipRect(HDC hdc, int left, int top, int right, int bottom, int mode) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return ERROR;
    // The logical rectangle is turned into device units before being combined with the device-unit
    // clip; without a clip, the combine starts from the drawable area.
    RECT device = RectToDevice(dc->state, RECT{left, top, right, bottom});
    Region current = dc->state.clip ? *dc->state.clip : DeviceBounds(dc);
    dc->state.clip = Region::Combine(current, Region(device), mode);
    return ClipResult(dc);
}
}  // namespace

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return CombineClipRect(hdc, left, top, right, bottom, RGN_DIFF);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return CombineClipRect(hdc, left, top, right, bottom, RGN_AND);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return ERROR;
    // ScaleX and ScaleY return magnitudes, so the sign of dx and dy is put back; the direction
    // follows dx and dy even when an extent is negative.
    if (dc->state.clip) dc->state.clip->Offset(ScaleX(dc->state, dx) * (dx < 0 ? -1 : 1),
                                               ScaleY(dc->state, dy) * (dy < 0 ? -1 : 1));
    return ClipResult(dc);
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return FALSE;
    // Maps logical to device, then adds the DC origin to reach canvas coordinates, where the
    // cached clip lives.
    POINT p = ToDevice(dc->state, POINT{x, y});
    Canvas canvas = CanvasOf(dc);
    return ClipOf(dc, canvas).Contains(p.x + dc->origin.x, p.y + dc->origin.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !rect) return FALSE;
    RECT r = RectToDevice(dc->state, *rect);
    r.left += dc->origin.x;
    r.right += dc->origin.x;
    r.top += dc->origin.y;
    r.bottom += dc->origin.y;
    Canvas canvas = CanvasOf(dc);
    return ClipOf(dc, canvas).Intersects(r) ? TRUE : FALSE;
}

// Nothing is batched, so there is nothing to flush and the call always succeeds.
BOOL GdiFlush() { return TRUE; }
