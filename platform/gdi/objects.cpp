/*
 * Keeps one process-wide table of drawing objects (pens, brushes, fonts, bitmaps, palettes and the
 * rest) and implements the GDI-style calls that create, query, select and delete them. A handle is
 * a table slot index plus kHandleBase; AddObject, LookupObject and RemoveObject are the only code
 * here that touches the table, and each takes its mutex. Stock objects and the halftone and
 * system-colour brushes are built on first request and flagged stock, which makes DeleteObject
 * report success without removing them. SelectObject counts how many DC states hold an object, and
 * for bitmaps which DC holds it, and DeleteObject refuses any object still held.
 */
#include "platform/gdi/objects.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_object.h"

namespace corvale::gdi {

namespace {

// Each slot owns its object through a unique_ptr, so removing the pointer from its slot destroys
// the object. An index in `freed` always names a slot that is empty until AddObject hands it out
// again.
struct ObjectTable {
    std::mutex mutex;
    // Slot 0 stays empty so that no object has a null handle.
    std::vector<std::unique_ptr<GdiObject>> slots{1};
    // Freed slots wait in line before they are used again, so that a handle kept by
    // mistake after deletion stays dead for a long while, yet the table stops growing
    // in a program that makes and deletes objects on every paint.
    std::deque<std::uint32_t> freed;
};

// A freed slot is reused only once more than this many slots wait, so at least 4096 later
// deletions happen before its index can name a new object.
constexpr std::size_t kFreedSlotsBeforeReuse = 4096;

// The table is never destroyed, so no destructor runs at exit, and lookups made from other static
// destructors still find a live table and mutex.
ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;  // lives to the end of the process
    return *table;
}

// Atomic so that SetSysColorSource and SysColor can run on different threads without the table
// lock; null means the classic table answers.
std::atomic<SysColorSource> g_sysColorSource{nullptr};

// The classic colours, used until the window system installs its table.
constexpr std::array<COLORREF, 31> kClassicColors = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(212, 208, 200)};

// Typed lookup that forwards the handle and the expected kind to Lookup.
template <typename T>
T* Get(HGDIOBJ handle, ObjectKind kind) {
    return Lookup<T>(handle, kind);
}

}  // namespace

// Takes ownership and returns the handle value. For example, in a fresh table (slot 0 reserved)
// the first object lands in slot 1 and gets 1 + kHandleBase. The table keeps growing until the
// freed queue is longer than kFreedSlotsBeforeReuse; after that the oldest freed slot is taken
// first.
std::uint32_t AddObject(std::unique_ptr<GdiObject> object) {
    ObjectTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (table.freed.size() > kFreedSlotsBeforeReuse) {
        std::uint32_t slot = table.freed.front();
        table.freed.pop_front();
        table.slots[slot] = std::move(object);
        return slot + kHandleBase;
    }
    table.slots.push_back(std::move(object));
    return static_cast<std::uint32_t>(table.slots.size() - 1) + kHandleBase;
}

// A handle below kHandleBase gives an index that wraps to a large unsigned value and fails the
// size check. A deleted slot holds an empty pointer, so the lookup returns null. The returned
// pointer is used after the lock is released and stays valid only until RemoveObject runs for that
// handle.
GdiObject* LookupObject(const void* handle) {
    std::uint32_t index = IndexFromHandle(handle) - kHandleBase;
    ObjectTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (index == 0 || index >= table.slots.size()) return nullptr;
    return table.slots[index].get();
}

// The object is moved into `doomed` so its destructor runs after the lock is released, once the
// function returns. A destructor that calls back into the table therefore cannot block on this
// non-recursive mutex. Deleting an empty slot returns false, so a second delete of the same handle
// fails.
bool RemoveObject(const void* handle) {
    std::uint32_t index = IndexFromHandle(handle) - kHandleBase;
    std::unique_ptr<GdiObject> doomed;
    ObjectTable& table = Table();
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        if (index == 0 || index >= table.slots.size() || !table.slots[index]) return false;
        doomed = std::move(table.slots[index]);
        table.freed.push_back(index);
    }
    return true;
}

void SetSysColorSource(SysColorSource source) { g_sysColorSource.store(source); }

// An installed source receives every index unchecked. Without one, only indexes 0 to 30 have
// colours, and any other index gives 0 (black).
COLORREF SysColor(int index) {
    if (SysColorSource source = g_sysColorSource.load()) return source(index);
    if (index < 0 || index >= static_cast<int>(kClassicColors.size())) return 0;
    return kClassicColors[index];
}

// A negative sysColorIndex means a fixed colour. Brushes from GetSysColorBrush keep their index
// instead, so they follow the current system colour at every call.
COLORREF BrushObject::Color() const { return sysColorIndex >= 0 ? SysColor(sysColorIndex) : color; }

// Every pixel is stored as one 32-bit word whatever bitsPixel says, so a monochrome bitmap differs
// only in how pixels are read and written. This function does not check the size; its callers run
// BitmapSizeAcceptable first.
HBITMAP CreateBitmapObject(int width, int height, int bitsPixel) {
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->width = width;
    bitmap->height = height;
    bitmap->bitsPixel = bitsPixel;
    // New bitmaps start black, monochrome ones included.
    bitmap->pixels.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    return AddHandle<HBITMAP>(std::move(bitmap));
}

namespace {

// The stock flag is set before the object enters the table, so no caller ever sees the object
// without it. With the flag, DeleteObject keeps the object and SetPaletteEntries refuses to change
// it.
HGDIOBJ MakeStock(std::unique_ptr<GdiObject> object) {
    object->stock = true;
    return HandleFromIndex<HGDIOBJ>(AddObject(std::move(object)));
}

HGDIOBJ StockBrush(COLORREF color, UINT style = BS_SOLID) {
    auto brush = std::make_unique<BrushObject>();
    brush->style = style;
    brush->color = color;
    return MakeStock(std::move(brush));
}

HGDIOBJ StockPen(COLORREF color, int style = PS_SOLID) {
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    pen->width = 1;
    pen->color = color;
    return MakeStock(std::move(pen));
}

// strncpy copies at most LF_FACESIZE - 1 characters, so a long face name is cut short and the last
// byte of lfFaceName is not written.
HGDIOBJ StockFont(const char* face, LONG height, LONG weight, BYTE pitchAndFamily) {
    auto font = std::make_unique<FontObject>();
    font->logfont.lfHeight = height;
    font->logfont.lfWeight = weight;
    font->logfont.lfCharSet = DEFAULT_CHARSET;
    font->logfont.lfPitchAndFamily = pitchAndFamily;
    std::strncpy(font->logfont.lfFaceName, face, LF_FACESIZE - 1);
    return MakeStock(std::move(font));
}

// The twenty colours a palette device reserves; a true-colour device reports them too.
constexpr std::array<COLORREF, 20> kSystemPalette = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 128, 0), RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// The array is indexed directly by the stock-object constants up to DC_PEN. Any constant in that
// range that the constructor does not fill stays null, and StockObject returns null for it.
// defaultBitmap is a 1x1 black monochrome bitmap, handed out for the internal index -1.
struct StockTable {
    std::array<HGDIOBJ, DC_PEN + 1> objects{};
    HGDIOBJ defaultBitmap = nullptr;
    StockTable() {
        objects[WHITE_BRUSH] = StockBrush(RGB(255, 255, 255));
        objects[LTGRAY_BRUSH] = StockBrush(RGB(192, 192, 192));
        objects[GRAY_BRUSH] = StockBrush(RGB(128, 128, 128));
        objects[DKGRAY_BRUSH] = StockBrush(RGB(64, 64, 64));
        objects[BLACK_BRUSH] = StockBrush(RGB(0, 0, 0));
        objects[NULL_BRUSH] = StockBrush(0, BS_NULL);
        objects[WHITE_PEN] = StockPen(RGB(255, 255, 255));
        objects[BLACK_PEN] = StockPen(RGB(0, 0, 0));
        objects[NULL_PEN] = StockPen(0, PS_NULL);
        objects[OEM_FIXED_FONT] = StockFont("Courier", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        objects[ANSI_FIXED_FONT] = StockFont("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        objects[ANSI_VAR_FONT] = StockFont("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        objects[SYSTEM_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        objects[DEVICE_DEFAULT_FONT] = StockFont("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
        objects[SYSTEM_FIXED_FONT] = StockFont("Courier", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
        objects[DEFAULT_GUI_FONT] = StockFont("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        auto palette = std::make_unique<PaletteObject>();
        for (COLORREF c : kSystemPalette) palette->entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
        objects[DEFAULT_PALETTE] = MakeStock(std::move(palette));
        // These are plain stock objects with fixed colours. The colours set by SetDCBrushColor and
        // SetDCPenColor live in each DCState, not in these objects.
        objects[DC_BRUSH] = StockBrush(RGB(255, 255, 255));
        objects[DC_PEN] = StockPen(RGB(0, 0, 0));
        auto bitmap = std::make_unique<BitmapObject>();
        bitmap->width = bitmap->height = 1;
        bitmap->bitsPixel = 1;
        bitmap->pixels.assign(1, 0xFF000000u);
        defaultBitmap = MakeStock(std::move(bitmap));
    }
};

// The first call builds every stock object, and each one takes the table mutex inside AddObject.
// Do not call this while holding that mutex. The initialisation of the function-local static runs
// only once, even when several threads call this at the same time.
StockTable& Stocks() {
    static StockTable* table = new StockTable;
    return *table;
}

// Holds one lazily made brush per classic colour index; the mutex makes sure two threads asking
// for the same index cannot create it twice.
struct SysBrushTable {
    std::mutex mutex;
    std::array<HBRUSH, kClassicColors.size()> brushes{};
};

}  // namespace

// -1 is this code's own index for the default bitmap; CreateBitmap and CreateCompatibleBitmap use
// it for zero-sized requests. Any other index outside 0 to DC_PEN gives null.
HGDIOBJ StockObject(int index) {
    if (index == -1) return Stocks().defaultBitmap;
    if (index < 0 || index > DC_PEN) return nullptr;
    return Stocks().objects[index];
}

// Builds an 8x8 checkerboard, row by row, whose bit is set where x + y is odd: (0,0) is clear and
// (1,0) is set. The brush is made once on the first call and is stock, so deleting it does
// nothing.
HBRUSH HalftoneBrush() {
    static HBRUSH brush = [] {
        auto object = std::make_unique<BrushObject>();
        object->style = BS_PATTERN;
        object->patternWidth = object->patternHeight = 8;
        object->monoPattern = true;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) object->monoBits.push_back(((x + y) & 1) != 0);
        object->stock = true;
        return AddHandle<HBRUSH>(std::move(object));
    }();
    return brush;
}

// Thresholds the sum of the three low bytes at 384, about half of the 765 maximum. (128,128,128)
// sums to 384 and gives white 0xFFFFFF; (127,128,128) sums to 383 and gives 0. The top byte is
// ignored.
std::uint32_t MonoPixel(std::uint32_t rgb) {
    unsigned sum = ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
    return sum >= 384 ? 0xFFFFFFu : 0u;
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

// An unknown style becomes PS_SOLID and a negative width becomes 0. A dashed or dotted style wider
// than one pixel is stored as PS_SOLID: PS_DASH at width 3 becomes a solid 3-pixel pen. The top
// byte of the colour is cleared.
HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
    auto pen = std::make_unique<PenObject>();
    pen->style = static_cast<UINT>(style);
    pen->width = std::max(width, 0);
    // Styled pens wider than one pixel draw solid, as on the display.
    if (pen->width > 1 && style >= PS_DASH && style <= PS_DASHDOTDOT) pen->style = PS_SOLID;
    pen->color = color & 0x00FFFFFFu;
    return AddHandle<HPEN>(std::move(pen));
}

// Only lopnWidth.x is used as the width; lopnWidth.y plays no part.
HPEN CreatePenIndirect(const LOGPEN* logpen) {
    if (!logpen) return nullptr;
    return CreatePen(static_cast<int>(logpen->lopnStyle), logpen->lopnWidth.x, logpen->lopnColor);
}

// Returns null for a cosmetic pen wider than one pixel, a geometric PS_ALTERNATE pen, or
// PS_USERSTYLE with no style entries. Only a BS_SOLID brush gives the pen a colour; any other
// brush gives 0. A BS_NULL brush swaps the style bits for PS_NULL and keeps the other bits of
// `style`. The extended flag makes GetObject answer with EXTLOGPEN and GetObjectType with
// OBJ_EXTPEN.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
    (void)styles;
    if (!brush) return nullptr;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    // Cosmetic pens are one pixel wide; PS_ALTERNATE and user styles are cosmetic only.
    if (!geometric && width != 1) return nullptr;
    if ((style & PS_STYLE_MASK) == PS_ALTERNATE && geometric) return nullptr;
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE && styleCount == 0) return nullptr;
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    pen->width = static_cast<int>(width);
    pen->color = brush->lbStyle == BS_SOLID ? brush->lbColor & 0x00FFFFFFu : 0;
    pen->extended = true;
    if (brush->lbStyle == BS_NULL) pen->style = (style & ~PS_STYLE_MASK) | PS_NULL;
    return AddHandle<HPEN>(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_SOLID;
    brush->color = color & 0x00FFFFFFu;
    return AddHandle<HBRUSH>(std::move(brush));
}

// Hatch values outside HS_HORIZONTAL to HS_DIAGCROSS give null rather than a brush.
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_HATCHED;
    brush->color = color & 0x00FFFFFFu;
    brush->hatch = hatch;
    return AddHandle<HBRUSH>(std::move(brush));
}

// Copies the pixels at creation, so later drawing into the bitmap does not change the brush, and
// deleting the bitmap does not break it. The bitmap is first pulled from its DIB memory, so
// changes written straight into that memory are seen. In a monochrome pattern, any pixel with a
// nonzero RGB becomes a set bit; colour pixels are stored with the top byte cleared.
HBRUSH CreatePatternBrush(HBITMAP bitmapHandle) {
    BitmapObject* bitmap = Lookup<BitmapObject>(bitmapHandle, ObjectKind::Bitmap);
    if (!bitmap) return nullptr;
    if (bitmap->NeedsSync()) bitmap->PullFromDib();
    Canvas canvas = bitmap->GetCanvas();
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_PATTERN;
    brush->patternWidth = bitmap->width;
    brush->patternHeight = bitmap->height;
    brush->monoPattern = bitmap->bitsPixel == 1;
    for (int y = 0; y < bitmap->height; ++y) {
        for (int x = 0; x < bitmap->width; ++x) {
            std::uint32_t p = canvas.Row(y)[x] & 0xFFFFFFu;
            if (brush->monoPattern) brush->monoBits.push_back(p != 0);
            else brush->pattern.push_back(p);
        }
    }
    return AddHandle<HBRUSH>(std::move(brush));
}

// lbHatch carries a bitmap handle for the pattern styles and a pointer to a packed DIB for
// BS_DIBPATTERNPT. Any style not listed gives null.
HBRUSH CreateBrushIndirect(const LOGBRUSH* logbrush) {
    if (!logbrush) return nullptr;
    switch (logbrush->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(logbrush->lbColor);
        case BS_HATCHED: return CreateHatchBrush(static_cast<int>(logbrush->lbHatch), logbrush->lbColor);
        case BS_NULL: {
            auto brush = std::make_unique<BrushObject>();
            brush->style = BS_NULL;
            return AddHandle<HBRUSH>(std::move(brush));
        }
        case BS_PATTERN:
        case BS_PATTERN8X8:
            return CreatePatternBrush(reinterpret_cast<HBITMAP>(logbrush->lbHatch));
        case BS_DIBPATTERNPT:
            return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(logbrush->lbHatch), logbrush->lbColor);
        default: return nullptr;
    }
}

// Only single-plane bitmaps are accepted. A depth of 1 stays monochrome and any other depth is
// stored as 32 bits. A zero width or height returns the shared stock 1x1 bitmap, which
// DeleteObject never removes. Initial bits are passed with an unlimited size, so SetBitmapBits
// reads every row in the word-padded layout of the stored depth.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width < 0 || height < 0 || planes != 1) return nullptr;
    if (width == 0 || height == 0) return static_cast<HBITMAP>(StockObject(-1));
    if (!BitmapSizeAcceptable(width, height)) return nullptr;
    int bpp = bitsPerPixel == 1 ? 1 : 32;
    HBITMAP handle = CreateBitmapObject(width, height, bpp);
    if (bits) SetBitmapBits(handle, 0xFFFFFFFFu, bits);
    return handle;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    DCObject* dc = DCOf(hdc);
    if (!dc || width < 0 || height < 0) return nullptr;
    if (width == 0 || height == 0) return static_cast<HBITMAP>(StockObject(-1));
    if (!BitmapSizeAcceptable(width, height)) return nullptr;
    // A memory DC makes bitmaps like the one it holds, monochrome by default.
    int bpp = 32;
    if (dc->type == DCType::Memory) {
        BitmapObject* current = SelectedBitmap(dc);
        if (current && current->bitsPixel == 1) bpp = 1;
    }
    return CreateBitmapObject(width, height, bpp);
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height) { return CreateCompatibleBitmap(hdc, width, height); }

namespace {
// Row length in bytes, padded to a whole 16-bit word. Width 10 at 1 bpp gives (10 + 15) / 16 * 2 =
// 2 bytes; width 17 at 1 bpp gives 4 bytes; width 3 at 32 bpp gives 12 bytes.
LONG DdbWidthBytes(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }
}  // namespace

// With no buffer, returns the full size, rowBytes * height. Otherwise only whole rows that fit in
// `size` are written, and the return value is the number of bytes written: a 10x4 monochrome
// bitmap has 2-byte rows, so size 5 copies 2 rows and returns 4. Monochrome rows are packed with
// the most significant bit first, a bit set wherever a pixel's RGB is nonzero. 32-bit rows copy
// the stored words, top byte included.
LONG GetBitmapBits(HBITMAP handle, LONG size, LPVOID bits) {
    BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
    if (!bitmap) return 0;
    if (bitmap->NeedsSync()) bitmap->PullFromDib();
    int bpp = bitmap->bitsPixel == 1 ? 1 : 32;
    LONG rowBytes = DdbWidthBytes(bitmap->width, bpp);
    LONG total = rowBytes * bitmap->height;
    if (!bits) return total;
    Canvas canvas = bitmap->GetCanvas();
    LONG rows = std::min<LONG>(bitmap->height, size / rowBytes);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (LONG y = 0; y < rows; ++y) {
        std::uint8_t* row = out + y * rowBytes;
        if (bpp == 1) {
            std::memset(row, 0, rowBytes);
            for (int x = 0; x < bitmap->width; ++x)
                if (canvas.Row(y)[x] & 0xFFFFFFu) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        } else {
            std::memcpy(row, canvas.Row(y), static_cast<std::size_t>(bitmap->width) * 4);
        }
    }
    return rows * rowBytes;
}

// The size is clamped to the LONG range before dividing, and only whole rows are read. A set
// monochrome bit becomes opaque white and a clear bit opaque black; 32-bit words are stored as
// given. A DIB-backed bitmap is pushed back to its DIB memory afterwards so both copies agree.
LONG SetBitmapBits(HBITMAP handle, DWORD size, const void* bits) {
    BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
    if (!bitmap || !bits) return 0;
    int bpp = bitmap->bitsPixel == 1 ? 1 : 32;
    LONG rowBytes = DdbWidthBytes(bitmap->width, bpp);
    LONG rows = std::min<LONG>(bitmap->height, static_cast<LONG>(std::min<DWORD>(size, 0x7FFFFFFF) / rowBytes));
    Canvas canvas = bitmap->GetCanvas();
    const auto* in = static_cast<const std::uint8_t*>(bits);
    for (LONG y = 0; y < rows; ++y) {
        const std::uint8_t* row = in + y * rowBytes;
        for (int x = 0; x < bitmap->width; ++x) {
            if (bpp == 1) {
                canvas.Row(y)[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
            } else {
                std::uint32_t p;
                std::memcpy(&p, row + x * 4, 4);
                canvas.Row(y)[x] = p;
            }
        }
    }
    if (bitmap->NeedsSync()) bitmap->PushToDib();
    return rows * rowBytes;
}

// Reports a 0x0 dimension for every bitmap it finds.
BOOL GetBitmapDimensionEx(HBITMAP handle, LPSIZE size) {
    if (!Lookup<BitmapObject>(handle, ObjectKind::Bitmap) || !size) return FALSE;
    *size = SIZE{0, 0};
    return TRUE;
}

// Requires version 0x300 and at least one entry. The entries are copied, so the caller's
// LOGPALETTE can be freed afterwards.
HPALETTE CreatePalette(const LOGPALETTE* logpalette) {
    if (!logpalette || logpalette->palVersion != 0x300 || logpalette->palNumEntries == 0) return nullptr;
    auto palette = std::make_unique<PaletteObject>();
    palette->entries.assign(logpalette->palPalEntry, logpalette->palPalEntry + logpalette->palNumEntries);
    return AddHandle<HPALETTE>(std::move(palette));
}

// The palette has 20 system colours, then a 216-entry cube stepping by 51 (0 to 255), which makes
// 236 entries. It is then padded to 256 with greys of (n - 236) * 12: entry 236 is 0 and entry 255
// is 228.
HPALETTE CreateHalftonePalette(HDC) {
    // The 6x6x6 colour cube plus greys, the usual halftone layout.
    auto palette = std::make_unique<PaletteObject>();
    for (COLORREF c : kSystemPalette) palette->entries.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0});
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette->entries.push_back({static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51), 0});
    while (palette->entries.size() < 256) {
        BYTE v = static_cast<BYTE>((palette->entries.size() - 236) * 12);
        palette->entries.push_back({v, v, v, 0});
    }
    return AddHandle<HPALETTE>(std::move(palette));
}

// The third argument has no effect, and selectCount is not changed. The return value is the DC's
// previous palette, which can be null.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    DCObject* dc = DCOf(hdc);
    if (!dc || !Lookup<PaletteObject>(palette, ObjectKind::Palette)) return nullptr;
    HPALETTE previous = dc->state.palette;
    dc->state.palette = palette;
    return previous;
}

UINT RealizePalette(HDC hdc) {
    // A true-colour device maps nothing.
    return DCOf(hdc) ? 0 : GDI_ERROR;
}

// With no buffer, returns the entry count. A start at or past the end returns 0. Otherwise copies
// min(count, size - start) entries and returns that number.
UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, LPPALETTEENTRY entries) {
    PaletteObject* palette = Lookup<PaletteObject>(handle, ObjectKind::Palette);
    if (!palette) return 0;
    UINT size = static_cast<UINT>(palette->entries.size());
    if (!entries) return size;
    if (start >= size) return 0;
    UINT n = std::min(count, size - start);
    std::copy_n(palette->entries.begin() + start, n, entries);
    return n;
}

// Stock palettes, including the default one, are refused, so their entries never change.
UINT SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObject* palette = Lookup<PaletteObject>(handle, ObjectKind::Palette);
    if (!palette || !entries || palette->stock) return 0;
    UINT size = static_cast<UINT>(palette->entries.size());
    if (start >= size) return 0;
    UINT n = std::min(count, size - start);
    std::copy_n(entries, n, palette->entries.begin() + start);
    return n;
}

UINT GetSystemPaletteEntries(HDC, UINT, UINT, LPPALETTEENTRY) {
    // No system palette on a true-colour display.
    return 0;
}

// Picks the entry with the smallest squared RGB distance, and the strict comparison keeps the
// lowest index on a tie. For (130,0,0) in the default palette, entry 1 (128,0,0) wins with a
// distance of 4.
UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
    PaletteObject* palette = Lookup<PaletteObject>(handle, ObjectKind::Palette);
    if (!palette || palette->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    int bestDistance = 1 << 30;
    for (UINT i = 0; i < palette->entries.size(); ++i) {
        const PALETTEENTRY& e = palette->entries[i];
        int dr = e.peRed - GetRValue(color), dg = e.peGreen - GetGValue(color), db = e.peBlue - GetBValue(color);
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Only a memory DC holding a monochrome bitmap maps the colour, to black or white through
// MonoPixel. Every other DC returns the colour with its top byte cleared.
COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return CLR_INVALID;
    BitmapObject* bitmap = dc->type == DCType::Memory ? SelectedBitmap(dc) : nullptr;
    if (bitmap && bitmap->bitsPixel == 1) return ColorFromPixel(MonoPixel(PixelFromColor(color)));
    return color & 0x00FFFFFFu;
}

HGDIOBJ GetStockObject(int index) { return StockObject(index); }

// The index is range-checked before the lock is taken. Each index gets one brush, made on first
// request and returned on every later call. The brush is stock, so DeleteObject leaves it, and its
// sysColorIndex makes its colour follow SysColor.
HBRUSH GetSysColorBrush(int index) {
    static SysBrushTable* table = new SysBrushTable;
    if (index < 0 || index >= static_cast<int>(table->brushes.size())) return nullptr;
    std::lock_guard<std::mutex> lock(table->mutex);
    if (!table->brushes[index]) {
        auto brush = std::make_unique<BrushObject>();
        brush->style = BS_SOLID;
        brush->sysColorIndex = index;
        brush->stock = true;
        table->brushes[index] = AddHandle<HBRUSH>(std::move(brush));
    }
    return table->brushes[index];
}

namespace {

// Moves one count of selectCount from the old object to the new one; this is what makes
// DeleteObject refuse objects a DC still holds. Null or dead handles are skipped because
// LookupObject returns null for them.
template <typename H>
void Reselect(H& slot, H value) {
    if (GdiObject* old = LookupObject(slot)) old->selectCount--;
    if (GdiObject* now = LookupObject(value)) now->selectCount++;
    slot = value;
}

}  // namespace

// Returns the DC's previous handle of the same kind, or null on failure. For a region, the integer
// result of SelectClipRgn is returned cast to a handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
    DCObject* dc = DCOf(hdc);
    GdiObject* object = LookupObject(handle);
    if (!dc || !object) return nullptr;
    DCState& s = dc->state;
    switch (object->kind) {
        case ObjectKind::Pen: {
            HPEN previous = s.pen;
            Reselect(s.pen, static_cast<HPEN>(handle));
            return previous;
        }
        case ObjectKind::Brush: {
            HBRUSH previous = s.brush;
            Reselect(s.brush, static_cast<HBRUSH>(handle));
            return previous;
        }
        case ObjectKind::Font: {
            HFONT previous = s.font;
            Reselect(s.font, static_cast<HFONT>(handle));
            return previous;
        }
        case ObjectKind::Bitmap: {
            // Bitmaps can only be selected into memory DCs.
            if (dc->type != DCType::Memory) return nullptr;
            auto* bitmap = static_cast<BitmapObject*>(object);
            HBITMAP previous = s.bitmap;
            // Selecting the bitmap the DC already holds returns early, so the clip region is kept.
            if (handle == previous) return previous;
            // A non-stock bitmap can sit in only one DC at a time; selecting it into a second DC
            // fails and leaves both DCs as they were.
            if (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != hdc) return nullptr;
            // The previous bitmap is released here so that it can be deleted or selected
            // elsewhere.
            if (BitmapObject* old = Lookup<BitmapObject>(previous, ObjectKind::Bitmap); old && !old->stock)
                old->selectedInto = nullptr;
            if (!bitmap->stock) bitmap->selectedInto = hdc;
            Reselect(s.bitmap, static_cast<HBITMAP>(handle));
            // A new bitmap starts with no clip region, as on selection in a fresh DC.
            s.clip.reset();
            dc->clipDirty = true;
            return previous;
        }
        case ObjectKind::Region: {
            int result = SelectClipRgn(hdc, static_cast<HRGN>(handle));
            return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(result));
        }
        default: return nullptr;
    }
}

// Stock objects report success but stay in the table. DCs, icons and image lists are never removed
// through this call. A bitmap is refused while selectedInto names a DC; any other kind is refused
// while its selectCount is above zero.
BOOL DeleteObject(HGDIOBJ handle) {
    GdiObject* object = LookupObject(handle);
    if (!object) return FALSE;
    if (object->stock) return TRUE;
    switch (object->kind) {
        case ObjectKind::DC:
        case ObjectKind::Icon:
        case ObjectKind::ImageList: return FALSE;
        case ObjectKind::Bitmap:
            if (static_cast<BitmapObject*>(object)->selectedInto) return FALSE;
            break;
        default:
            if (object->selectCount > 0) return FALSE;
            break;
    }
    return RemoveObject(handle) ? TRUE : FALSE;
}

namespace {

// With no buffer, returns the size needed. Otherwise copies min(size, needed) bytes, so a short
// buffer receives the start of the structure; a size of zero or less copies nothing and returns 0.
int CopyOut(const void* source, int needed, int size, LPVOID buffer) {
    if (!buffer) return needed;
    int n = std::min(size, needed);
    if (n <= 0) return 0;
    std::memcpy(buffer, source, static_cast<std::size_t>(n));
    return n;
}

int GetObjectCommon(HGDIOBJ handle, int size, LPVOID buffer, bool wide);

}  // namespace

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) { return GetObjectCommon(handle, size, buffer, false); }
int GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) { return GetObjectCommon(handle, size, buffer, true); }

namespace {

// Fills the logical structure that matches the object's kind and copies it out through CopyOut.
// Pattern brushes report colour 0, and system-colour brushes report their current colour. The wide
// font form copies every field before the face name and then widens the name byte by byte, so
// bytes above 127 become U+0080 to U+00FF.
int GetObjectCommon(HGDIOBJ handle, int size, LPVOID buffer, bool wide) {
    GdiObject* object = LookupObject(handle);
    if (!object) return 0;
    switch (object->kind) {
        case ObjectKind::Pen: {
            auto* pen = static_cast<PenObject*>(object);
            if (pen->extended) {
                EXTLOGPEN ext{};
                ext.elpPenStyle = pen->style;
                ext.elpWidth = static_cast<DWORD>(pen->width);
                ext.elpBrushStyle = pen->Kind() == PS_NULL ? BS_NULL : BS_SOLID;
                ext.elpColor = pen->color;
                return CopyOut(&ext, sizeof(EXTLOGPEN), size, buffer);
            }
            LOGPEN logpen{pen->style, POINT{pen->width, 0}, pen->color};
            return CopyOut(&logpen, sizeof(LOGPEN), size, buffer);
        }
        case ObjectKind::Brush: {
            auto* brush = static_cast<BrushObject*>(object);
            LOGBRUSH logbrush{brush->style, brush->Color(), static_cast<ULONG_PTR>(brush->hatch)};
            if (brush->style == BS_PATTERN) logbrush.lbColor = 0;
            return CopyOut(&logbrush, sizeof(LOGBRUSH), size, buffer);
        }
        case ObjectKind::Font: {
            auto* font = static_cast<FontObject*>(object);
            if (!wide) return CopyOut(&font->logfont, sizeof(LOGFONTA), size, buffer);
            LOGFONTW w{};
            std::memcpy(&w, &font->logfont, offsetof(LOGFONTA, lfFaceName));
            for (int i = 0; i < LF_FACESIZE && font->logfont.lfFaceName[i]; ++i)
                w.lfFaceName[i] = static_cast<unsigned char>(font->logfont.lfFaceName[i]);
            return CopyOut(&w, sizeof(LOGFONTW), size, buffer);
        }
        case ObjectKind::Palette: {
            // The entry count is narrowed to a WORD.
            WORD count = static_cast<WORD>(static_cast<PaletteObject*>(object)->entries.size());
            return CopyOut(&count, sizeof(WORD), size, buffer);
        }
        case ObjectKind::Bitmap: {
            auto* bitmap = static_cast<BitmapObject*>(object);
            DIBSECTION ds{};
            ds.dsBm.bmWidth = bitmap->width;
            ds.dsBm.bmHeight = bitmap->height;
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = static_cast<WORD>(bitmap->bitsPixel);
            if (bitmap->isDib) {
                ds.dsBm.bmWidthBytes = bitmap->dibStride;
                ds.dsBm.bmBits = bitmap->dibBits.get();
                ds.dsBmih = bitmap->dibHeader;
                std::memcpy(ds.dsBitfields, bitmap->bitfields, sizeof(ds.dsBitfields));
                // A DIB gets the full DIBSECTION only when the buffer is large enough to hold one;
                // a smaller buffer falls through and receives just the BITMAP part.
                if (buffer && size >= static_cast<int>(sizeof(DIBSECTION)))
                    return CopyOut(&ds, sizeof(DIBSECTION), size, buffer);
            } else {
                // A bitmap that is not a DIB leaves bmBits null.
                ds.dsBm.bmWidthBytes = DdbWidthBytes(bitmap->width, bitmap->bitsPixel == 1 ? 1 : 32);
            }
            return CopyOut(&ds.dsBm, sizeof(BITMAP), size, buffer);
        }
        default: return 0;
    }
}

}  // namespace

// Returns 0 for unknown handles and for any kind not listed here, icons and image lists among
// them.
DWORD GetObjectType(HGDIOBJ handle) {
    GdiObject* object = LookupObject(handle);
    if (!object) return 0;
    switch (object->kind) {
        case ObjectKind::Pen: return static_cast<PenObject*>(object)->extended ? OBJ_EXTPEN : OBJ_PEN;
        case ObjectKind::Brush: return OBJ_BRUSH;
        case ObjectKind::Font: return OBJ_FONT;
        case ObjectKind::Bitmap: return OBJ_BITMAP;
        case ObjectKind::Region: return OBJ_REGION;
        case ObjectKind::Palette: return OBJ_PAL;
        case ObjectKind::DC: return static_cast<DCObject*>(object)->type == DCType::Memory ? OBJ_MEMDC : OBJ_DC;
        default: return 0;
    }
}

// Returns the handle stored in the DC state, which can be null; any type other than the five
// listed gives null.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN: return dc->state.pen;
        case OBJ_BRUSH: return dc->state.brush;
        case OBJ_FONT: return dc->state.font;
        case OBJ_BITMAP: return dc->state.bitmap;
        case OBJ_PAL: return dc->state.palette;
        default: return nullptr;
    }
}

// Only checks that the handle names a live object; nothing is reset.
BOOL UnrealizeObject(HGDIOBJ handle) { return LookupObject(handle) ? TRUE : FALSE; }

// The colour is stored in the DC's own state through ExchangeDCColor, not in the stock DC_BRUSH
// object.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) { return ExchangeDCColor(hdc, &DCState::dcBrushColor, color); }
COLORREF GetDCBrushColor(HDC hdc) { return DCColor(hdc, &DCState::dcBrushColor); }

COLORREF SetDCPenColor(HDC hdc, COLORREF color) { return ExchangeDCColor(hdc, &DCState::dcPenColor, color); }
COLORREF GetDCPenColor(HDC hdc) { return DCColor(hdc, &DCState::dcPenColor); }
