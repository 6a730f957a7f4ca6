/*
 * Converts between device-independent bitmap data and the library's bitmap objects, and builds the
 * DIB, image-loading and image-copying entry points on that. ParseInfo checks a BITMAPINFO and
 * turns it into a DibFormat. ReadRow unpacks one stored row into 0x00RRGGBB pixels, keeping alpha
 * only for plain 32-bit rows, and WriteRow packs pixels back, with NearestIndex choosing palette
 * entries. A BitmapObject may hold both raw DIB bytes and a pixel array; PullFromDib and PushToDib
 * copy between the two, and callers here pull before reading a canvas and push after writing one
 * whenever NeedsSync reports both exist. Packed DIBs, BMP files and resources found through the
 * settable ResourceFinder all end in BitmapFromPackedDib.
 */
#include "platform/gdi/dib.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/linux_path.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/user_draw.h"

namespace corvale::gdi {

namespace {

// The resource lookup hook. It is atomic so SetResourceFinder and FindResourceBytes can run on
// different threads without a data race on the pointer. While it is null, no resource is found.
std::atomic<ResourceFinder> g_resourceFinder{nullptr};

// The layout of DIB rows other than the bits themselves.
struct DibFormat {
    int width = 0;
    int height = 0;  // always positive
    // True when row 0 of the stored bits is the top of the image; false for bottom-up storage,
    // where the first stored row is the bottom.
    bool topDown = false;
    // Bits per pixel; ParseInfo accepts only 1, 4, 8, 16, 24 or 32.
    int bpp = 0;
    DWORD compression = BI_RGB;
    // Red, green and blue masks. They are used only for 16- and 32-bit rows that are not plain
    // 32-bit BI_RGB, and DefaultMasks fills them when none were given.
    DWORD masks[3] = {0, 0, 0};
    // Colour table for depths of 8 bits and below, in RGBQUAD order (blue, green, red, reserved).
    std::vector<RGBQUAD> colors;
    // Bytes per stored row, as DibStride computes it for this width and depth.
    int Stride() const { return DibStride(width, bpp); }
};

// Counts the zero bits below the lowest set bit of a mask, so 0x03E0 gives 5. A zero mask gives 0
// instead of looping forever.
int MaskShift(DWORD mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Length of the run of set bits that starts at the lowest set bit. For example, 0x03E0 shifted
// down to 0x1F gives 5, and a zero mask gives 0.
int MaskBits(DWORD mask) {
    mask >>= MaskShift(mask);
    int bits = 0;
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// Scales a masked channel to 0..255. Channels of 8 bits or more keep their top 8 bits; narrower
// ones are rescaled with rounding, so a 5-bit value 16 gives (16*255+15)/31 = 132 and 31 gives
// 255. A zero mask yields 0.
std::uint32_t ExpandChannel(DWORD value, DWORD mask) {
    int bits = MaskBits(mask);
    if (!bits) return 0;
    std::uint32_t v = (value & mask) >> MaskShift(mask);
    return bits >= 8 ? v >> (bits - 8) : (v * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

// Does the reverse of ExpandChannel. It scales an 8-bit value into the mask's width with rounding,
// so 128 into 5 bits gives (128*31+127)/255 = 16, then shifts it into place. The final AND cuts
// off anything outside the mask.
DWORD PackChannel(std::uint32_t v8, DWORD mask) {
    int bits = MaskBits(mask);
    if (!bits) return 0;
    DWORD v = bits >= 8 ? v8 << (bits - 8) : (v8 * ((1u << bits) - 1) + 127) / 255;
    return (v << MaskShift(mask)) & mask;
}

// Gives 16-bit formats 5-5-5 masks and 32-bit formats 8-8-8 masks unless BI_BITFIELDS supplied at
// least one nonzero mask. Other depths are left as they are.
void DefaultMasks(DibFormat& f) {
    if (f.compression == BI_BITFIELDS && (f.masks[0] | f.masks[1] | f.masks[2])) return;
    if (f.bpp == 16) {
        f.masks[0] = 0x7C00;
        f.masks[1] = 0x03E0;
        f.masks[2] = 0x001F;
    } else if (f.bpp == 32) {
        f.masks[0] = 0xFF0000;
        f.masks[1] = 0x00FF00;
        f.masks[2] = 0x0000FF;
    }
}

// One DIB row to 32-bit pixels (alpha kept only from 32-bit rows without masks).
void ReadRow(const DibFormat& f, const std::uint8_t* row, std::uint32_t* out) {
    // An index past the end of the table, which a short biClrUsed table can produce, reads as
    // black rather than outside the vector.
    auto fromTable = [&](unsigned index) -> std::uint32_t {
        if (index >= f.colors.size()) return 0;
        const RGBQUAD& q = f.colors[index];
        return (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
    };
    for (int x = 0; x < f.width; ++x) {
        switch (f.bpp) {
            // Pixels are packed from the most significant bit: x = 10 reads bit 5 of byte 1.
            case 1: out[x] = fromTable((row[x / 8] >> (7 - x % 8)) & 1); break;
            // Even x takes the high nibble and odd x the low one.
            case 4: out[x] = fromTable((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF); break;
            case 8: out[x] = fromTable(row[x]); break;
            case 16:
            case 32: {
                DWORD v = 0;
                std::memcpy(&v, row + x * (f.bpp / 8), f.bpp / 8);
                // Plain 32-bit rows are copied byte for byte, so the fourth byte survives as
                // alpha; rows decoded through masks lose it.
                if (f.bpp == 32 && f.compression == BI_RGB) {
                    out[x] = v;
                    break;
                }
                out[x] = (ExpandChannel(v, f.masks[0]) << 16) | (ExpandChannel(v, f.masks[1]) << 8) |
                         ExpandChannel(v, f.masks[2]);
                break;
            }
            // Bytes are stored blue, green, red; the result is 0x00RRGGBB.
            case 24: out[x] = row[x * 3] | (std::uint32_t(row[x * 3 + 1]) << 8) | (std::uint32_t(row[x * 3 + 2]) << 16); break;
            default: out[x] = 0; break;
        }
    }
}

// Maps a colour to the index of the closest table entry by squared RGB distance, with ties going
// to the lowest index. Results are cached per colour, so one instance serves many rows against the
// same table. An empty table gives index 0 for every colour.
struct NearestIndex {
    // Held by reference, so the table must outlive this object.
    const std::vector<RGBQUAD>& colors;
    std::unordered_map<std::uint32_t, std::uint8_t> cache;
    explicit NearestIndex(const std::vector<RGBQUAD>& c) : colors(c) {}
    std::uint8_t operator()(std::uint32_t rgb) {
        // Alpha is dropped so colours that differ only in alpha share one cache entry.
        rgb &= 0xFFFFFF;
        auto it = cache.find(rgb);
        if (it != cache.end()) return it->second;
        int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        std::uint8_t best = 0;
        int bestDistance = 1 << 30;
        // At most 256 entries are searched because the result must fit in a byte.
        for (std::size_t i = 0; i < colors.size() && i < 256; ++i) {
            int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
            int dist = dr * dr + dg * dg + db * db;
            if (dist < bestDistance) {
                bestDistance = dist;
                best = static_cast<std::uint8_t>(i);
            }
        }
        cache.emplace(rgb, best);
        return best;
    }
};

// Packs one row of pixels into the stored format. The row is zeroed first because the 1- and 4-bit
// cases OR their bits in, and zeroing also clears the padding bytes after the last pixel.
void WriteRow(const DibFormat& f, const std::uint32_t* in, std::uint8_t* row, NearestIndex& nearest) {
    std::memset(row, 0, static_cast<std::size_t>(f.Stride()));
    for (int x = 0; x < f.width; ++x) {
        std::uint32_t p = in[x];
        switch (f.bpp) {
            case 1: row[x / 8] |= static_cast<std::uint8_t>((nearest(p) & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<std::uint8_t>((nearest(p) & 0xF) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = nearest(p); break;
            case 16:
            case 32: {
                DWORD v;
                // Plain 32-bit rows store the pixel unchanged, alpha byte included.
                if (f.bpp == 32 && f.compression == BI_RGB) v = p;
                else
                    v = PackChannel((p >> 16) & 0xFF, f.masks[0]) | PackChannel((p >> 8) & 0xFF, f.masks[1]) |
                        PackChannel(p & 0xFF, f.masks[2]);
                std::memcpy(row + x * (f.bpp / 8), &v, f.bpp / 8);
                break;
            }
            // Written in stored order blue, green, red, the reverse of the 0x00RRGGBB pixel.
            case 24:
                row[x * 3] = p & 0xFF;
                row[x * 3 + 1] = (p >> 8) & 0xFF;
                row[x * 3 + 2] = (p >> 16) & 0xFF;
                break;
            default: break;
        }
    }
}

// Describes a bitmap object's DIB bytes. Compression comes from its stored header and masks from
// its bitfields, and default masks fill any gap.
DibFormat FormatOf(const BitmapObject& b) {
    DibFormat f;
    f.width = b.width;
    f.height = b.height;
    f.topDown = b.topDown;
    f.bpp = b.bitsPixel;
    f.compression = b.dibHeader.biCompression;
    std::memcpy(f.masks, b.bitfields, sizeof(f.masks));
    f.colors = b.colorTable;
    DefaultMasks(f);
    return f;
}

// Address of image row y (0 = top) in the stored bits. For a bottom-up DIB of height 10, y = 0 is
// stored row 9.
std::uint8_t* DibRow(std::uint8_t* bits, const DibFormat& f, int y) {
    int stored = f.topDown ? y : f.height - 1 - y;
    return bits + static_cast<std::size_t>(stored) * f.Stride();
}

// The 16 colours of a 4-bit device-independent palette and the 256 of an 8-bit one.
std::vector<RGBQUAD> StandardColors(int bpp) {
    std::vector<RGBQUAD> colors;
    auto add = [&](COLORREF c) { colors.push_back(RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}); };
    // A 1-bit table is black followed by white.
    if (bpp == 1) {
        add(RGB(0, 0, 0));
        add(RGB(255, 255, 255));
    } else if (bpp == 4) {
        for (COLORREF c : {RGB(0, 0, 0), RGB(128, 0, 0), RGB(0, 128, 0), RGB(128, 128, 0), RGB(0, 0, 128),
                           RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 0, 0),
                           RGB(0, 255, 0), RGB(255, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255), RGB(0, 255, 255),
                           RGB(255, 255, 255)})
            add(c);
    } else if (bpp == 8) {
        // The 8-bit table begins with a 6x6x6 colour cube in steps of 51, which is 216 entries.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) add(RGB(r * 51, g * 51, b * 51));
        while (colors.size() < 256) {
            // Forty greys then fill entries 216 to 255: entry 216 gives 0 and entry 255 gives
            // 39*255/39 = 255.
            BYTE v = static_cast<BYTE>((colors.size() - 216) * 255 / 39);
            add(RGB(v, v, v));
        }
    }
    return colors;
}

// Reads the header and colour table of a BITMAPINFO of `available` bytes (0: unchecked).
bool ParseInfo(const BITMAPINFO* info, std::size_t available, UINT usage, DCObject* dc, DibFormat* f,
               std::size_t* headerBytes) {
    // On success f is filled and headerBytes is the offset of the pixel bits, that is, header plus
    // masks plus colour table. On failure f may be partly filled.
    if (!info) return false;
    // At least the four bytes of biSize must be present to tell the header kind.
    if (available && available < 4) return false;
    DWORD size = info->bmiHeader.biSize;
    std::size_t colorsAt;
    // The core header has no compression field and uses 3-byte colour entries.
    if (size == kBitmapCoreHeaderSize) {
        BITMAPCOREHEADER core;
        if (available && available < kBitmapCoreHeaderSize) return false;
        std::memcpy(&core, info, sizeof(core));
        f->width = core.bcWidth;
        f->height = core.bcHeight;
        f->bpp = core.bcBitCount;
        f->compression = BI_RGB;
        colorsAt = kBitmapCoreHeaderSize;
        if (f->bpp <= 8) {
            // The table always has 2^bpp entries, so 8 bits means 256 triples (768 bytes).
            std::size_t n = std::size_t(1) << f->bpp;
            if (available && available < colorsAt + n * 3) return false;
            const auto* triples = reinterpret_cast<const std::uint8_t*>(info) + colorsAt;
            for (std::size_t i = 0; i < n; ++i)
                f->colors.push_back(RGBQUAD{triples[i * 3], triples[i * 3 + 1], triples[i * 3 + 2], 0});
            colorsAt += n * 3;
        }
        *headerBytes = colorsAt;
    } else {
        // Header sizes below the basic info header or above 1024 bytes are refused, which limits
        // how far into the data the colour table may start.
        if (size < kBitmapInfoHeaderSize || size > 1024) return false;
        if (available && available < size) return false;
        const BITMAPINFOHEADER& h = info->bmiHeader;
        // INT32_MIN is refused because negating it to get the height would overflow.
        if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || h.biPlanes != 1) return false;
        f->width = h.biWidth;
        f->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        f->topDown = h.biHeight < 0;
        f->bpp = h.biBitCount;
        f->compression = h.biCompression;
        colorsAt = size;
        if (f->compression == BI_BITFIELDS) {
            if (f->bpp != 16 && f->bpp != 32) return false;
            // With only the basic header, the three masks follow it as 12 bytes, and any colour
            // table starts after them.
            if (size == kBitmapInfoHeaderSize) {
                if (available && available < colorsAt + 12) return false;
                std::memcpy(f->masks, reinterpret_cast<const std::uint8_t*>(info) + colorsAt, 12);
                colorsAt += 12;
            } else {
                // A longer header carries the masks itself, right after the basic part.
                if (size < kBitmapInfoHeaderSize + 12) return false;
                std::memcpy(f->masks, reinterpret_cast<const std::uint8_t*>(info) + kBitmapInfoHeaderSize, 12);
            }
        } else if (f->compression != BI_RGB) {
            return false;
        }
        if (f->bpp <= 8) {
            // A biClrUsed of 0 means a full table, and more than 256 entries is refused.
            std::size_t n = h.biClrUsed ? h.biClrUsed : (std::size_t(1) << f->bpp);
            if (n > 256) return false;
            // DIB_PAL_COLORS entries are 2-byte indices into the palette selected into the DC.
            // With no DC, or an index beyond the palette, the entry becomes black.
            std::size_t entry = usage == DIB_PAL_COLORS ? 2 : 4;
            if (available && available < colorsAt + n * entry) return false;
            const auto* table = reinterpret_cast<const std::uint8_t*>(info) + colorsAt;
            PaletteObject* palette = dc ? Lookup<PaletteObject>(dc->state.palette, ObjectKind::Palette) : nullptr;
            for (std::size_t i = 0; i < n; ++i) {
                if (usage == DIB_PAL_COLORS) {
                    WORD index;
                    std::memcpy(&index, table + i * 2, 2);
                    PALETTEENTRY e{0, 0, 0, 0};
                    if (palette && index < palette->entries.size()) e = palette->entries[index];
                    f->colors.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
                } else {
                    RGBQUAD q;
                    std::memcpy(&q, table + i * 4, 4);
                    f->colors.push_back(q);
                }
            }
            colorsAt += n * entry;
        }
        *headerBytes = colorsAt;
    }
    // Depth and size are checked after both header paths. The 64-bit product keeps width times
    // height from overflowing before it is compared with kMaxBitmapPixels.
    if (f->bpp != 1 && f->bpp != 4 && f->bpp != 8 && f->bpp != 16 && f->bpp != 24 && f->bpp != 32) return false;
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxBitmapWidth || f->height > kMaxBitmapWidth ||
        std::int64_t(f->width) * f->height > kMaxBitmapPixels)
        return false;
    DefaultMasks(*f);
    return true;
}

// Creates a zero-filled DIB-section bitmap object. The stored header starts as the caller's, but
// its size, dimensions, depth, compression and image size are rewritten from f, with a negative
// biHeight for top-down. Tables of 8 bits and below are padded with black to 2^bpp entries. Depths
// other than 32 also get a pixel array, which PullFromDib and PushToDib convert to and from the
// bits.
HBITMAP NewDibSection(const DibFormat& f, const BITMAPINFOHEADER& header) {
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->width = f.width;
    bitmap->height = f.height;
    bitmap->bitsPixel = f.bpp;
    bitmap->isDib = true;
    bitmap->topDown = f.topDown;
    bitmap->dibHeader = header;
    bitmap->dibHeader.biSize = kBitmapInfoHeaderSize;
    bitmap->dibHeader.biWidth = f.width;
    bitmap->dibHeader.biHeight = f.topDown ? -f.height : f.height;
    bitmap->dibHeader.biPlanes = 1;
    bitmap->dibHeader.biBitCount = static_cast<WORD>(f.bpp);
    bitmap->dibHeader.biCompression = f.compression;
    bitmap->dibHeader.biSizeImage = static_cast<DWORD>(f.Stride()) * f.height;
    bitmap->colorTable = f.colors;
    if (f.bpp <= 8) bitmap->colorTable.resize(std::size_t(1) << f.bpp, RGBQUAD{0, 0, 0, 0});
    std::memcpy(bitmap->bitfields, f.masks, sizeof(f.masks));
    bitmap->dibStride = f.Stride();
    std::size_t bytes = static_cast<std::size_t>(f.Stride()) * f.height;
    bitmap->dibBits.reset(new std::uint8_t[bytes]());
    if (f.bpp != 32) bitmap->pixels.assign(static_cast<std::size_t>(f.width) * f.height, 0);
    return AddHandle<HBITMAP>(std::move(bitmap));
}

}  // namespace

// Gives drawing code a 32-bit view. A 32-bit DIB is drawn in place: for bottom-up storage the base
// is the last stored row, the top of the image, with a negative stride. Every other bitmap exposes
// its pixel array. mono marks 1-bit bitmaps that are not DIBs.
Canvas BitmapObject::GetCanvas() {
    Canvas c;
    c.width = width;
    c.height = height;
    c.mono = bitsPixel == 1 && !isDib;
    if (isDib && bitsPixel == 32) {
        c.stride = topDown ? width : -width;
        c.base = reinterpret_cast<std::uint32_t*>(dibBits.get()) +
                 (topDown ? 0 : static_cast<std::size_t>(height - 1) * width);
        c.alpha = 0;
        return c;
    }
    c.base = pixels.data();
    c.stride = width;
    // DIB sections hold no alpha of their own below 32 bits; drawing writes none.
    c.alpha = isDib ? 0 : 0xFF000000u;
    return c;
}

// Decodes the stored DIB rows into the top-down pixel array, so a canvas backed by the array shows
// the current bits.
void BitmapObject::PullFromDib() {
    DibFormat f = FormatOf(*this);
    for (int y = 0; y < height; ++y) ReadRow(f, DibRow(dibBits.get(), f, y), pixels.data() + std::size_t(y) * width);
}

// Encodes the pixel array back into the stored rows, choosing palette indices by nearest colour at
// 8 bits and below, so changes made through the canvas reach the DIB bits.
void BitmapObject::PushToDib() {
    DibFormat f = FormatOf(*this);
    NearestIndex nearest(f.colors);
    for (int y = 0; y < height; ++y)
        WriteRow(f, pixels.data() + std::size_t(y) * width, DibRow(dibBits.get(), f, y), nearest);
}

// Copies a bitmap's pixels out top-down as width*height canvas values, after refreshing the array
// from the DIB bits if needed. Returns false when the handle is not a bitmap.
bool ReadBitmapPixels(HBITMAP handle, int* width, int* height, std::vector<std::uint32_t>* pixels) {
    BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
    if (!bitmap) return false;
    if (bitmap->NeedsSync()) bitmap->PullFromDib();
    Canvas c = bitmap->GetCanvas();
    *width = c.width;
    *height = c.height;
    pixels->resize(static_cast<std::size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y) std::copy_n(c.Row(y), c.width, pixels->data() + std::size_t(y) * c.width);
    return true;
}

// Makes a top-down 32-bit DIB section and copies width*height pixels into it unchanged. With null
// pixels the bitmap stays zero-filled.
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = kBitmapInfoHeaderSize;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && pixels) std::memcpy(bits, pixels, static_cast<std::size_t>(width) * height * 4);
    return bitmap;
}

// Turns a packed DIB (header, masks, colour table and bits, in size bytes) into a bitmap. With
// dibSection, the stored bytes are copied verbatim into a new DIB section. Otherwise each row is
// decoded into a new 32-bit bitmap object in top-down order.
HBITMAP BitmapFromPackedDib(const void* data, std::size_t size, bool dibSection) {
    if (!data || size < 4) return nullptr;
    DibFormat f;
    std::size_t headerBytes = 0;
    if (!ParseInfo(static_cast<const BITMAPINFO*>(data), size, DIB_RGB_COLORS, nullptr, &f, &headerBytes))
        return nullptr;
    // The whole image must fit in the data. For example, 100 header bytes plus a 40-byte stride
    // times 10 rows needs 500 bytes.
    std::size_t needed = headerBytes + static_cast<std::size_t>(f.Stride()) * f.height;
    if (needed > size) return nullptr;
    const auto* bits = static_cast<const std::uint8_t*>(data) + headerBytes;
    BITMAPINFOHEADER header{};
    header.biCompression = f.compression;
    if (dibSection) {
        HBITMAP handle = NewDibSection(f, header);
        BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
        std::memcpy(bitmap->dibBits.get(), bits, static_cast<std::size_t>(f.Stride()) * f.height);
        return handle;
    }
    HBITMAP handle = CreateBitmapObject(f.width, f.height, 32);
    BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
    for (int y = 0; y < f.height; ++y) {
        // Bottom-up rows are read from the end of the bits so the pixel array comes out top-down.
        int stored = f.topDown ? y : f.height - 1 - y;
        std::uint32_t* out = bitmap->pixels.data() + std::size_t(y) * f.width;
        ReadRow(f, bits + static_cast<std::size_t>(stored) * f.Stride(), out);
    }
    // A 32-bit image whose alpha is not all zero keeps it, as the display's bitmap keeps
    // the fourth byte: image lists then see its transparency. Other images are opaque.
    const bool alpha = f.bpp == 32 && f.compression == BI_RGB &&
                       std::any_of(bitmap->pixels.begin(), bitmap->pixels.end(),
                                   [](std::uint32_t p) { return (p >> 24) != 0; });
    if (!alpha)
        for (std::uint32_t& p : bitmap->pixels)
            p |= 0xFF000000u;
    return handle;
}

// Reads a BMP file. It checks the file header, parses the info header from a copy, and rebuilds a
// packed DIB of header plus bits for BitmapFromPackedDib.
HBITMAP BitmapFromBmpFile(const void* data, std::size_t size, bool dibSection) {
    if (!data || size < kBitmapFileHeaderSize + 4) return nullptr;
    BITMAPFILEHEADER file;
    std::memcpy(&file, data, sizeof(file));
    if (file.bfType != kBitmapFileType) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const auto* info = bytes + kBitmapFileHeaderSize;
    std::size_t infoSize = size - kBitmapFileHeaderSize;
    // The bits may sit further on than right after the colour table: honour bfOffBits.
    DibFormat f;
    std::size_t headerBytes = 0;
    // The header goes into its own heap buffer, suitably aligned for the BITMAPINFO casts. 2048
    // bytes cover the largest accepted header (1024) plus a 256-entry table.
    std::vector<std::uint8_t> aligned(info, info + std::min<std::size_t>(infoSize, 2048));
    if (!ParseInfo(reinterpret_cast<const BITMAPINFO*>(aligned.data()), aligned.size(), DIB_RGB_COLORS, nullptr, &f,
                   &headerBytes))
        return nullptr;
    if (!DecodedSizeAcceptable(f.width, f.height)) return nullptr;
    // An offset past the end names bits that are not there: the file is damaged.
    if (file.bfOffBits >= size) return nullptr;
    // By default the bits follow the colour table. A bfOffBits beyond that point moves them
    // further on, while a smaller one is ignored.
    std::size_t bitsAt = kBitmapFileHeaderSize + headerBytes;
    if (file.bfOffBits >= bitsAt) bitsAt = file.bfOffBits;
    std::size_t bitsBytes = static_cast<std::size_t>(f.Stride()) * f.height;
    if (bitsAt + bitsBytes > size) return nullptr;
    // Only the parsed header bytes are kept, so in the rebuilt packed DIB the bits follow the
    // colour table directly.
    std::vector<std::uint8_t> packed(aligned.begin(), aligned.begin() + headerBytes);
    packed.insert(packed.end(), bytes + bitsAt, bytes + bitsAt + bitsBytes);
    return BitmapFromPackedDib(packed.data(), packed.size(), dibSection);
}

// Encodes a bitmap as a bottom-up BMP file: 32-bit BI_RGB keeping the fourth byte when keepAlpha
// is set, 24-bit otherwise. Returns an empty vector when the handle is not a bitmap.
std::vector<std::uint8_t> BmpFileFromBitmap(HBITMAP handle, bool keepAlpha) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!ReadBitmapPixels(handle, &width, &height, &pixels)) return {};
    DibFormat f;
    f.width = width;
    f.height = height;
    f.bpp = keepAlpha ? 32 : 24;
    std::size_t bitsBytes = static_cast<std::size_t>(f.Stride()) * height;
    BITMAPFILEHEADER file{kBitmapFileType, static_cast<DWORD>(kBitmapFileHeaderSize + kBitmapInfoHeaderSize + bitsBytes),
                          0, 0, kBitmapFileHeaderSize + kBitmapInfoHeaderSize};
    BITMAPINFOHEADER info{};
    info.biSize = kBitmapInfoHeaderSize;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(f.bpp);
    info.biSizeImage = static_cast<DWORD>(bitsBytes);
    info.biXPelsPerMeter = info.biYPelsPerMeter = 3780;  // 96 dpi
    // The vector starts zero-filled, so row padding and unset header fields stay zero.
    std::vector<std::uint8_t> out(file.bfSize);
    std::memcpy(out.data(), &file, sizeof(file));
    std::memcpy(out.data() + kBitmapFileHeaderSize, &info, sizeof(info));
    // An empty table is enough because 24- and 32-bit rows never look up an index.
    NearestIndex none(f.colors);
    for (int y = 0; y < height; ++y) {
        // Image row y goes to stored row height-1-y, the bottom-up order that the positive
        // biHeight declares.
        WriteRow(f, pixels.data() + std::size_t(y) * width,
                 out.data() + file.bfOffBits + static_cast<std::size_t>(height - 1 - y) * f.Stride(), none);
    }
    return out;
}

// Installs the hook that FindResourceBytes calls; null removes it.
void SetResourceFinder(ResourceFinder finder) { g_resourceFinder.store(finder); }

// Returns false when no finder is installed. Otherwise it returns the finder's answer, with data
// and size set by the finder.
bool FindResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, const void** data, std::size_t* size) {
    ResourceFinder finder = g_resourceFinder.load();
    return finder && finder(instance, name, type, data, size);
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

// Parses info, using the DC's selected palette for DIB_PAL_COLORS, and creates a zero-filled DIB
// section whose bits are returned through bits. bits is cleared first so it is null on every
// failure. The last argument is ignored.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    if (section) return nullptr;  // file-mapping sections are not offered
    DibFormat f;
    std::size_t headerBytes = 0;
    if (!ParseInfo(info, 0, usage, hdc ? DCOf(hdc) : nullptr, &f, &headerBytes)) return nullptr;
    HBITMAP handle = NewDibSection(f, info->bmiHeader);
    if (bits) *bits = Lookup<BitmapObject>(handle, ObjectKind::Bitmap)->dibBits.get();
    return handle;
}

// Creates a device-dependent bitmap, compatible with hdc when one is given and monochrome
// otherwise, with the header's height made positive. With CBM_INIT the caller's bits are then
// converted in through SetDIBits.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (!header || header->biWidth <= 0 || header->biHeight == 0) return nullptr;
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bitmap = hdc ? CreateCompatibleBitmap(hdc, header->biWidth, height)
                         : CreateBitmap(header->biWidth, height, 1, 1, nullptr);
    if (!bitmap) return nullptr;
    if ((init & CBM_INIT) && bits && info) SetDIBits(hdc, bitmap, 0, static_cast<UINT>(height), bits, info, usage);
    return bitmap;
}

// Either describes the bitmap (biBitCount 0) or converts scan lines into the caller's format. The
// caller's biHeight sign picks top-down or bottom-up output and biBitCount picks the depth; of the
// compressions, only BI_BITFIELDS is honoured. With null bits, only the header and colour table
// are filled in and the height is returned.
int GetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
    if (!bitmap || !info || (hdc && !DCOf(hdc))) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < kBitmapInfoHeaderSize) return 0;
    if (h.biBitCount == 0) {
        // Only the description of the bitmap is wanted.
        h.biWidth = bitmap->width;
        // Only DIBs report a negative height; device bitmaps are always described as bottom-up.
        h.biHeight = bitmap->isDib && bitmap->topDown ? -bitmap->height : bitmap->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(bitmap->bitsPixel);
        h.biCompression = bitmap->isDib ? bitmap->dibHeader.biCompression : BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(bitmap->width, bitmap->bitsPixel)) * bitmap->height;
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return bitmap->height;
    }
    DibFormat f;
    f.width = bitmap->width;
    f.height = bitmap->height;
    f.topDown = h.biHeight < 0;
    f.bpp = h.biBitCount;
    f.compression = h.biCompression == BI_BITFIELDS ? BI_BITFIELDS : BI_RGB;
    if (f.bpp != 1 && f.bpp != 4 && f.bpp != 8 && f.bpp != 16 && f.bpp != 24 && f.bpp != 32) return 0;
    // The caller's masks are read from the first 12 bytes of bmiColors.
    if (f.compression == BI_BITFIELDS) std::memcpy(f.masks, info->bmiColors, 12);
    DefaultMasks(f);
    if (f.bpp <= 8) {
        // A DIB of the same depth keeps its own table. Otherwise the standard table for that depth
        // is used, and indices are chosen against it.
        if (bitmap->isDib && bitmap->bitsPixel == f.bpp) f.colors = bitmap->colorTable;
        else f.colors = StandardColors(f.bpp);
        std::memcpy(info->bmiColors, f.colors.data(), f.colors.size() * sizeof(RGBQUAD));
    }
    h.biSizeImage = static_cast<DWORD>(f.Stride()) * f.height;
    h.biWidth = f.width;
    if (!bits) return static_cast<int>(f.height);
    if (start >= static_cast<UINT>(f.height)) return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(f.height) - start);
    if (bitmap->NeedsSync()) bitmap->PullFromDib();
    Canvas c = bitmap->GetCanvas();
    NearestIndex nearest(f.colors);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (UINT i = 0; i < lines; ++i) {
        // Scan line numbers count from the bottom for bottom-up DIBs.
        UINT scan = start + i;
        // For example, with height 10 and start 2 bottom-up, scans 2, 3 and 4 read canvas rows 7,
        // 6 and 5 into output rows 0, 1 and 2.
        int y = f.topDown ? static_cast<int>(scan) : f.height - 1 - static_cast<int>(scan);
        WriteRow(f, c.Row(y), out + static_cast<std::size_t>(i) * f.Stride(), nearest);
    }
    return static_cast<int>(lines);
}

// Decodes caller bits described by info into an existing bitmap. Scan numbering follows the
// source's height and direction; rows beyond the bitmap's height are skipped and columns are cut
// to the narrower width. Returns the number of scan lines processed.
int SetDIBits(HDC hdc, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
    if (!bitmap || !bits) return 0;
    DibFormat f;
    std::size_t headerBytes = 0;
    if (!ParseInfo(info, 0, usage, hdc ? DCOf(hdc) : nullptr, &f, &headerBytes)) return 0;
    if (start >= static_cast<UINT>(f.height)) return 0;
    lines = std::min<UINT>(lines, static_cast<UINT>(f.height) - start);
    if (bitmap->NeedsSync()) bitmap->PullFromDib();
    Canvas c = bitmap->GetCanvas();
    std::vector<std::uint32_t> row(static_cast<std::size_t>(f.width));
    const auto* in = static_cast<const std::uint8_t*>(bits);
    for (UINT i = 0; i < lines; ++i) {
        UINT scan = start + i;
        int y = f.topDown ? static_cast<int>(scan) : f.height - 1 - static_cast<int>(scan);
        if (y >= c.height) continue;
        ReadRow(f, in + static_cast<std::size_t>(i) * f.Stride(), row.data());
        int n = std::min(f.width, c.width);
        for (int x = 0; x < n; ++x) {
            std::uint32_t p = row[x];
            // Values are fitted to the canvas. Monochrome canvases take MonoPixel of the colour,
            // canvases with an alpha constant get that alpha, and a DIB-section canvas keeps the
            // source's fourth byte only when the source was 32-bit.
            if (c.mono) p = MonoPixel(p & 0xFFFFFF);
            else if (c.alpha) p = (p & 0xFFFFFF) | c.alpha;
            else if (f.bpp != 32) p &= 0xFFFFFF;
            c.Row(y)[x] = p;
        }
    }
    // Writes the changes back to the DIB bits when the bitmap keeps both forms.
    if (bitmap->NeedsSync()) bitmap->PushToDib();
    return static_cast<int>(lines);
}

namespace {

// A temporary memory DC holding a DIB made from the caller's bits.
struct TemporaryDib {
    // Memory DC with the decoded bitmap selected. It stays null when bits or info are rejected,
    // and callers test it for failure.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The DC's previous object, put back before the DC is deleted.
    HGDIOBJ old = nullptr;
    // Source height and direction, which callers use to turn bottom-up source coordinates into
    // coordinates counted from the top.
    int height = 0;
    bool topDown = false;
    // Decodes lines scan lines starting at startScan into an opaque 32-bit bitmap; rows that are
    // not supplied stay 0. A scan at or past the height ends the loop.
    TemporaryDib(HDC reference, const void* bits, const BITMAPINFO* info, UINT usage, UINT startScan, UINT lines) {
        DibFormat f;
        std::size_t headerBytes = 0;
        if (!bits || !ParseInfo(info, 0, usage, reference ? DCOf(reference) : nullptr, &f, &headerBytes)) return;
        height = f.height;
        topDown = f.topDown;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(f.width) * f.height, 0);
        const auto* in = static_cast<const std::uint8_t*>(bits);
        std::vector<std::uint32_t> row(static_cast<std::size_t>(f.width));
        for (UINT i = 0; i < lines; ++i) {
            UINT scan = startScan + i;
            if (scan >= static_cast<UINT>(f.height)) break;
            int y = f.topDown ? static_cast<int>(scan) : f.height - 1 - static_cast<int>(scan);
            ReadRow(f, in + static_cast<std::size_t>(i) * f.Stride(), row.data());
            // Forced opaque, so the blits see an ordinary image whatever the source alpha.
            for (int x = 0; x < f.width; ++x) pixels[std::size_t(y) * f.width + x] = row[x] | 0xFF000000u;
        }
        bitmap = CreateBitmapObject(f.width, f.height, 32);
        Lookup<BitmapObject>(bitmap, ObjectKind::Bitmap)->pixels = std::move(pixels);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    // Deselects the bitmap before deleting the DC, and deletes the bitmap last, so it is never
    // deleted while selected.
    ~TemporaryDib() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bitmap) DeleteObject(bitmap);
    }
};

}  // namespace

// Draws a DIB by decoding every row into a temporary memory DC and calling StretchBlt. Returns
// srcHeight on success and 0 if the DC, header, bits or blit fail.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    if (!DCOf(hdc) || !info) return 0;
    int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    TemporaryDib dib(hdc, bits, info, usage, 0, static_cast<UINT>(height));
    if (!dib.dc) return 0;
    // For bottom-up DIBs the source origin is the lower-left corner.
    int top = dib.topDown ? ySrc : dib.height - ySrc - srcHeight;
    if (!StretchBlt(hdc, xDest, yDest, destWidth, destHeight, dib.dc, xSrc, top, srcWidth, srcHeight, rop)) return 0;
    return srcHeight;
}

// Copies a band of scan lines to the device unscaled through BitBlt. Only startScan to
// startScan+lines-1 are decoded; the rest of the temporary image is zero.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    if (!DCOf(hdc) || !info) return 0;
    TemporaryDib dib(hdc, bits, info, usage, startScan, lines);
    if (!dib.dc) return 0;
    // Same flip as StretchDIBits: for bottom-up sources, ySrc counts from the lower edge.
    int top = dib.topDown ? ySrc : dib.height - ySrc - static_cast<int>(height);
    if (!BitBlt(hdc, xDest, yDest, static_cast<int>(width), static_cast<int>(height), dib.dc, xSrc, top, SRCCOPY))
        return 0;
    return static_cast<int>(lines);
}

// Reads entries from the colour table of the DIB selected into hdc, clamped to the table's end. A
// 16-entry table with start 10 and count 20 copies 6. Returns 0 when no DIB section is selected.
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
    DCObject* dc = DCOf(hdc);
    BitmapObject* bitmap = dc ? SelectedBitmap(dc) : nullptr;
    if (!bitmap || !bitmap->isDib || !colors || start >= bitmap->colorTable.size()) return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(bitmap->colorTable.size()) - start);
    std::copy_n(bitmap->colorTable.begin() + start, n, colors);
    return n;
}

// Overwrites entries of the selected DIB's colour table with the same clamping; the stored bits
// are not touched.
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
    DCObject* dc = DCOf(hdc);
    BitmapObject* bitmap = dc ? SelectedBitmap(dc) : nullptr;
    if (!bitmap || !bitmap->isDib || !colors || start >= bitmap->colorTable.size()) return 0;
    UINT n = std::min<UINT>(count, static_cast<UINT>(bitmap->colorTable.size()) - start);
    std::copy_n(colors, n, bitmap->colorTable.begin() + start);
    return n;
}

// No size is passed with the packed DIB, so it is derived from the parsed header as header bytes
// plus stride times height.
HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
    if (!packedDib) return nullptr;
    DibFormat f;
    std::size_t headerBytes = 0;
    if (!ParseInfo(static_cast<const BITMAPINFO*>(packedDib), 0, usage, nullptr, &f, &headerBytes)) return nullptr;
    std::size_t bytes = headerBytes + static_cast<std::size_t>(f.Stride()) * f.height;
    // A plain 32-bit bitmap, not a DIB section, serves as the pattern source.
    HBITMAP bitmap = BitmapFromPackedDib(packedDib, bytes, false);
    if (!bitmap) return nullptr;
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

namespace {

// Reads a whole file after translating its path with ToLinuxPath. A file that cannot be opened
// gives an empty vector, as does an empty file, and callers treat both as failure.
std::vector<std::uint8_t> ReadWholeFile(const char* path) {
    std::ifstream in(corvale::ToLinuxPath(path), std::ios::binary);
    if (!in) return {};
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The three greys and white of button images follow the system's 3-D colours.
void MapThreeDColors(HBITMAP handle, bool transparentFromCorner) {
    // Recolours in place and keeps alpha. With transparentFromCorner, every pixel equal to the
    // canvas pixel at row 0, column 0 takes the window colour; otherwise fixed greys take system
    // colours. The corner test runs first, so a grey corner colour becomes the window colour.
    BitmapObject* bitmap = Lookup<BitmapObject>(handle, ObjectKind::Bitmap);
    if (!bitmap) return;
    if (bitmap->NeedsSync()) bitmap->PullFromDib();
    Canvas c = bitmap->GetCanvas();
    std::uint32_t corner = c.Row(0)[0] & 0xFFFFFF;
    // System colours are converted to canvas pixel form and stripped of alpha so they compare and
    // combine with rgb.
    auto sys = [](int index) { return PixelFromColor(SysColor(index)) & 0xFFFFFF; };
    const int kShadow = 16, kFace = 15, kLight = 22, kWindow = 5;
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            std::uint32_t& p = c.Row(y)[x];
            std::uint32_t rgb = p & 0xFFFFFF, alpha = p & 0xFF000000u;
            if (transparentFromCorner && rgb == corner) rgb = sys(kWindow);
            else if (rgb == 0x808080) rgb = sys(kShadow);
            else if (rgb == 0xC0C0C0) rgb = sys(kFace);
            else if (rgb == 0xDFDFDF) rgb = sys(kLight);
            p = rgb | alpha;
        }
    }
    if (bitmap->NeedsSync()) bitmap->PushToDib();
}

}  // namespace

// Loads a bitmap, icon or cursor from a file (LR_LOADFROMFILE, where name is a path) or from the
// instance's resources. Bitmap resources are requested with type 2 and decoded as packed DIBs,
// while files are decoded as BMP files. cx and cy do not scale bitmaps, and unknown types return
// null.
HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    if (!name) return nullptr;
    std::vector<std::uint8_t> fileBytes;
    const void* data = nullptr;
    std::size_t size = 0;
    bool fromFile = (flags & LR_LOADFROMFILE) != 0;
    if (fromFile) {
        // An integer resource id cannot name a file.
        if (IS_INTRESOURCE(name)) return nullptr;
        fileBytes = ReadWholeFile(name);
        if (fileBytes.empty()) return nullptr;
        data = fileBytes.data();
        size = fileBytes.size();
    }
    if (type == IMAGE_BITMAP) {
        bool section = (flags & LR_CREATEDIBSECTION) != 0;
        HBITMAP bitmap = nullptr;
        if (fromFile) bitmap = BitmapFromBmpFile(data, size, section);
        else if (FindResourceBytes(instance, name, MAKEINTRESOURCE(2), &data, &size))
            bitmap = BitmapFromPackedDib(data, size, section);
        // Either flag triggers the 3-D colour mapping; only LR_LOADTRANSPARENT also maps the
        // corner colour.
        if (bitmap && (flags & (LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT)))
            MapThreeDColors(bitmap, (flags & LR_LOADTRANSPARENT) != 0);
        (void)cx;
        (void)cy;
        return bitmap;
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        // With LR_DEFAULTSIZE, a zero width becomes 32 and a zero height follows the width.
        if ((flags & LR_DEFAULTSIZE) && cx == 0) cx = type == IMAGE_ICON ? 32 : 32;
        if ((flags & LR_DEFAULTSIZE) && cy == 0) cy = cx;
        if (fromFile) return IconFromIcoFile(data, size, cx, cy, type == IMAGE_ICON);
        return LoadIconResource(instance, name, cx, cy, type == IMAGE_ICON);
    }
    return nullptr;
}

namespace {

// The system bitmaps, drawn with the same helpers that draw the frame controls.
HBITMAP SystemBitmap(WORD id) {
    // Draws a standard image into a new 16 by 16 32-bit bitmap through a temporary memory DC. Ids
    // with no frame-control counterpart return null, and OBM_SIZE and OBM_BTSIZE both give the
    // size grip.
    constexpr int kSize = 16;
    UINT type = 0, state = 0;
    switch (id) {
        case OBM_SIZE:
        case OBM_BTSIZE: type = DFC_SCROLL, state = DFCS_SCROLLSIZEGRIP; break;
        case OBM_UPARROW: type = DFC_SCROLL, state = DFCS_SCROLLUP; break;
        case OBM_DNARROW: type = DFC_SCROLL, state = DFCS_SCROLLDOWN; break;
        case OBM_LFARROW: type = DFC_SCROLL, state = DFCS_SCROLLLEFT; break;
        case OBM_RGARROW: type = DFC_SCROLL, state = DFCS_SCROLLRIGHT; break;
        case OBM_COMBO: type = DFC_SCROLL, state = DFCS_SCROLLCOMBOBOX; break;
        case OBM_CLOSE: type = DFC_CAPTION, state = DFCS_CAPTIONCLOSE; break;
        case OBM_RESTORE: type = DFC_CAPTION, state = DFCS_CAPTIONRESTORE; break;
        case OBM_CHECK: type = DFC_MENU, state = DFCS_MENUCHECK; break;
        case OBM_MNARROW: type = DFC_MENU, state = DFCS_MENUARROW; break;
        default: return nullptr;
    }
    HBITMAP bitmap = CreateBitmapObject(kSize, kSize, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r{0, 0, kSize, kSize};
    DrawFrameControl(dc, &r, type, state);
    // The bitmap is deselected before the DC is deleted so it survives as the result.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    // A null instance with an integer id selects the built-in system bitmaps; everything else goes
    // through LoadImage with no flags.
    if (!instance && IS_INTRESOURCE(name)) return SystemBitmap(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
    return static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

// Loads the bitmap as a DIB section and replaces exact COLORREF matches, with the first matching
// map entry winning. With no map, black, grey, light grey and white go to system colours 18, 16,
// 15 and 20. Returns null if loading fails; the flags argument is ignored.
HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR bitmapId, UINT, LPCOLORMAP colorMap, int mapCount) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImage(instance, MAKEINTRESOURCE(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BitmapObject* object = Lookup<BitmapObject>(bitmap, ObjectKind::Bitmap);
    if (!object) return nullptr;
    const COLORMAP defaults[] = {{RGB(0, 0, 0), SysColor(18)},
                                 {RGB(128, 128, 128), SysColor(16)},
                                 {RGB(192, 192, 192), SysColor(15)},
                                 {RGB(255, 255, 255), SysColor(20)}};
    if (!colorMap || mapCount <= 0) {
        colorMap = const_cast<LPCOLORMAP>(defaults);
        mapCount = 4;
    }
    auto map = [&](std::uint32_t rgb) {
        COLORREF c = ColorFromPixel(rgb);
        for (int i = 0; i < mapCount; ++i)
            if (colorMap[i].from == c) return PixelFromColor(colorMap[i].to) & 0xFFFFFFu;
        return rgb;
    };
    // Paletted bitmaps change their colour table, the others their pixels.
    if (object->bitsPixel <= 8) {
        // Each table entry is mapped by its colour, and the pixel indices stay as they are.
        for (RGBQUAD& q : object->colorTable) {
            std::uint32_t rgb = map((std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue);
            q = RGBQUAD{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 0};
        }
        return bitmap;
    }
    if (object->NeedsSync()) object->PullFromDib();
    Canvas c = object->GetCanvas();
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) c.Row(y)[x] = map(c.Row(y)[x] & 0xFFFFFFu) | (c.Row(y)[x] & 0xFF000000u);
    if (object->NeedsSync()) object->PushToDib();
    return bitmap;
}

// Bitmaps are copied by stretching into a new top-down 32-bit DIB section of cx by cy, where a
// zero keeps the source dimension. With LR_COPYDELETEORG the source is deleted afterwards. Icons
// and cursors go to CopyIconSized, and other types give null.
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags) {
    if (type == IMAGE_BITMAP) {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        if (!ReadBitmapPixels(static_cast<HBITMAP>(image), &width, &height, &pixels)) return nullptr;
        int w = cx ? cx : width, h = cy ? cy : height;
        HBITMAP copy = CreateBitmapFromPixels(w, h, nullptr);
        if (!copy) return nullptr;
        HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
        // Both bitmaps are selected into memory DCs because StretchBlt works between DCs, and they
        // are deselected before the DCs are deleted.
        HGDIOBJ oldSrc = SelectObject(src, image), oldDst = SelectObject(dst, copy);
        SetStretchBltMode(dst, COLORONCOLOR);
        StretchBlt(dst, 0, 0, w, h, src, 0, 0, width, height, SRCCOPY);
        SelectObject(src, oldSrc);
        SelectObject(dst, oldDst);
        DeleteDC(src);
        DeleteDC(dst);
        if (flags & LR_COPYDELETEORG) DeleteObject(image);
        return copy;
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) return CopyIconSized(static_cast<HICON>(image), cx, cy);
    return nullptr;
}
