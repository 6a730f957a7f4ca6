// The objects behind GDI handles, kept in one table: a handle's value is its index.
// Internal to the drawing layer.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region.h"
#include "platform/gdi/surface.h"

namespace corvale::gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region, Palette, DC, Icon, ImageList };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    ObjectKind kind;
    bool stock = false;
    int selectCount = 0;  // how many DCs have it selected now
};

// Handle values start here, so that small numbers (the system-colour indexes plus one
// that FillRect and window classes accept in place of a brush) are never objects.
constexpr std::uint32_t kHandleBase = 0x1000;

// Registers an object and returns its handle value; Lookup gives it back by kind.
std::uint32_t AddObject(std::unique_ptr<GdiObject> object);
GdiObject* LookupObject(const void* handle);
bool RemoveObject(const void* handle);

template <typename T>
T* Lookup(const void* handle, ObjectKind kind) {
    GdiObject* object = LookupObject(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

template <typename H, typename T>
H AddHandle(std::unique_ptr<T> object) {
    return HandleFromIndex<H>(AddObject(std::move(object)));
}

// Pixel storage a DC draws into: 32-bit BGRA rows, possibly bottom-up (negative stride).
struct Canvas {
    std::uint32_t* base = nullptr;  // row 0, the top row
    std::ptrdiff_t stride = 0;      // in pixels
    int width = 0;
    int height = 0;
    bool mono = false;                    // a 1-bit bitmap: only black and white
    std::uint32_t alpha = 0xFF000000u;    // the alpha byte that drawing writes
    std::uint32_t* Row(int y) const { return base + y * stride; }
    bool Valid() const { return base != nullptr && width > 0 && height > 0; }
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjectKind::Pen) {}
    UINT style = PS_SOLID;  // full style, with type, caps and joins
    int width = 1;
    COLORREF color = 0;
    bool extended = false;
    UINT Kind() const { return style & PS_STYLE_MASK; }
    bool Geometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int sysColorIndex = -1;  // system-colour brushes follow the colour table
    COLORREF Color() const;
    int hatch = 0;
    // Pattern brushes: colour pixels, or, when `monoPattern`, bits where true means
    // "the DC's background colour" and false "the text colour".
    int patternWidth = 0;
    int patternHeight = 0;
    std::vector<std::uint32_t> pattern;
    bool monoPattern = false;
    std::vector<bool> monoBits;
};

struct FontMetrics;  // text.cpp

struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    LOGFONTA logfont{};
    // The font realised at the device height it was last used at.
    std::shared_ptr<FontMetrics> resolved;
    int resolvedHeight = 0;
    int resolvedWidth = 0;
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(ObjectKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    int width = 0;
    int height = 0;
    int bitsPixel = 32;  // 1 for monochrome device bitmaps; the DIB depth for sections
    HDC selectedInto = nullptr;

    // Device bitmaps and DIB sections of other depths than 32 keep their drawing
    // pixels here, top-down.
    std::vector<std::uint32_t> pixels;

    // DIB sections: the bits the program sees, in the DIB layout.
    bool isDib = false;
    bool topDown = false;
    BITMAPINFOHEADER dibHeader{};
    std::vector<RGBQUAD> colorTable;
    DWORD bitfields[3] = {0, 0, 0};
    std::unique_ptr<std::uint8_t[]> dibBits;
    int dibStride = 0;  // bytes per DIB row

    Canvas GetCanvas();
    // DIB sections of depths other than 32 convert between their bits and the
    // drawing pixels around each drawing call.
    void PullFromDib();
    void PushToDib();
    bool NeedsSync() const { return isDib && bitsPixel != 32; }
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(ObjectKind::Region) {}
    Region region;
};

enum class DCType { Memory, Surface, Display, Printer };

struct DCState {
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0x000000;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int textCharExtra = 0;
    int arcDirection = AD_COUNTERCLOCKWISE;
    POINT current{0, 0};
    POINT brushOrigin{0, 0};
    int mapMode = MM_TEXT;
    POINT windowOrigin{0, 0};
    POINT viewportOrigin{0, 0};
    SIZE windowExtent{1, 1};
    SIZE viewportExtent{1, 1};
    std::optional<Region> clip;  // device units
};

struct PrintJob;  // printing.cpp

struct DCObject : GdiObject {
    DCObject() : GdiObject(ObjectKind::DC) {}
    DCType type = DCType::Memory;
    DCState state;
    std::vector<DCState> saved;

    // Surface DCs.
    SurfacePtr surface;
    POINT origin{0, 0};  // device (0,0) in canvas pixels
    RECT surfaceClip{0, 0, 0, 0};
    std::optional<Region> visible;  // canvas pixels

    // Printer DCs draw into a page bitmap of their own, selected like a memory DC's.
    std::shared_ptr<PrintJob> print;
    int deviceDpi = 96;
    SIZE deviceSize{0, 0};  // printer page in pixels

    // Where the next pixel of a styled line falls in its dash pattern.
    int stylePosition = 0;

    // The effective clip in canvas pixels, recomputed when anything behind it changes.
    bool clipDirty = true;
    Region effectiveClip;
    int canvasWidth = -1;
    int canvasHeight = -1;
};

DCObject* DCOf(HDC hdc);
// One of a DC's colours: the exchange keeps the RGB part and gives the colour before;
// both give CLR_INVALID when there is no such DC.
COLORREF ExchangeDCColor(HDC hdc, COLORREF DCState::*field, COLORREF color);
COLORREF DCColor(HDC hdc, COLORREF DCState::*field);
// One of a DC's modes: the exchange sets it when `valid` and gives the one before; both
// give 0 for no such DC (and the exchange for a mode out of range).
int ExchangeDCMode(HDC hdc, int DCState::*mode, int value, bool valid);
int DCMode(HDC hdc, int DCState::*mode);
// A new DC with the default objects selected.
HDC NewDeviceContext(DCType type);
// The canvas behind a DC right now (empty when nothing can be drawn).
Canvas CanvasOf(DCObject* dc);
// The clip of `dc` in canvas pixels.
const Region& ClipOf(DCObject* dc, const Canvas& canvas);

// Logical <-> device coordinates of a DC.
POINT ToDevice(const DCState& s, POINT p);
POINT ToLogical(const DCState& s, POINT p);
// A logical length along x or y in device pixels (absolute value).
int ScaleX(const DCState& s, int length);
int ScaleY(const DCState& s, int length);
// A rectangle in logical units in device units, ordered.
RECT RectToDevice(const DCState& s, const RECT& r);

// Colour handling on a canvas.
std::uint32_t MonoPixel(std::uint32_t rgb);  // nearest of black and white
inline std::uint32_t CanvasColor(const Canvas& c, COLORREF color) {
    std::uint32_t p = PixelFromColor(color) & 0xFFFFFFu;
    return c.mono ? MonoPixel(p) : p;
}

// Applies a ternary raster operation to 24-bit values.
std::uint32_t ApplyRop3(BYTE rop, std::uint32_t pattern, std::uint32_t source, std::uint32_t dest);
// The ternary code that does what a binary (R2_) mode does with the pen.
BYTE Rop3FromRop2(int rop2);

// Brush sampling: the brush colour at a device pixel, and whether it paints there.
struct BrushPainter {
    BrushPainter(DCObject* dc, BrushObject* brush, const Canvas& canvas);
    bool IsNull() const { return null; }
    bool Sample(int x, int y, std::uint32_t* rgb) const;  // x, y canvas pixels
    bool null = false;
    bool solid = false;
    std::uint32_t solidRgb = 0;
    BrushObject* brush = nullptr;
    std::uint32_t fore = 0;
    std::uint32_t back = 0;
    bool backTransparent = false;
    int orgX = 0;
    int orgY = 0;
    bool mono = false;
};

// Fills the spans of a region in canvas pixels with a brush through a ternary code.
void PaintRegion(DCObject* dc, const Canvas& canvas, const Region& area, BrushObject* brush, BYTE rop3);
// Same for one row span [x0, x1) at y (canvas pixels), clipped.
void PaintSpan(DCObject* dc, const Canvas& canvas, int y, int x0, int x1, const BrushPainter& painter, BYTE rop3);

BrushObject* SelectedBrush(DCObject* dc);
PenObject* SelectedPen(DCObject* dc);
FontObject* SelectedFont(DCObject* dc);

// Keeps a DIB section's bits and drawing pixels in step around a drawing call.
class CanvasAccess {
public:
    explicit CanvasAccess(DCObject* dc);
    ~CanvasAccess();
    CanvasAccess(const CanvasAccess&) = delete;
    CanvasAccess& operator=(const CanvasAccess&) = delete;
    const Canvas& canvas() const { return m_canvas; }
    bool Valid() const { return m_canvas.Valid(); }
    // For sources: the pixels are only read, so nothing goes back to DIB bits.
    void ReadOnly() { m_written = false; }

private:
    BitmapObject* m_bitmap = nullptr;
    Canvas m_canvas;
    bool m_written = true;
};

BitmapObject* SelectedBitmap(DCObject* dc);
HBITMAP CreateBitmapObject(int width, int height, int bitsPixel);

// Stock objects are created once, on first use.
HGDIOBJ StockObject(int index);

}  // namespace corvale::gdi

namespace corvale::gdi {
// Row spans of shapes, shared by regions and shape drawing (region.cpp).
std::vector<Region::Spans> EllipseRows(LONG left, LONG top, LONG right, LONG bottom);
std::vector<Region::Spans> RoundRectRows(LONG left, LONG top, LONG right, LONG bottom, LONG ew, LONG eh);
std::vector<Region::Spans> PolygonRows(const std::vector<std::vector<POINT>>& polygons, int fillMode, LONG* top);
}  // namespace corvale::gdi
