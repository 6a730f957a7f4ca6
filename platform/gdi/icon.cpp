/*
 * Implements icon and cursor handles on top of the emulated GDI objects. An icon object owns
 * copies of a monochrome mask and an optional colour bitmap, along with its size, hotspot and
 * icon-or-cursor flag. Image entries are parsed either from PNG or from a DIB whose colour rows
 * and AND mask share one block, then handed to CreateIconIndirect, which copies the bitmaps so
 * callers delete their own. The ICO/CUR file and resource-group loaders pick the entry nearest a
 * requested size and rescale it through CopyIconSized. DrawIconEx either alpha-blends a
 * premultiplied copy or uses the AND-mask and XOR-image raster operations.
 */
#include "platform/gdi/icon.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/image_codecs.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace corvale::gdi {

// Finds a resource's bytes by name and type. The group loader calls it first for the directory and
// again for the chosen image.
bool FindResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type, const void** data, std::size_t* size);

namespace {

// Owns both bitmaps and deletes them with the handle. CreateIconIndirect and CopyIcon fill it with
// fresh copies, never with the caller's own bitmaps.
struct IconObject : GdiObject {
    IconObject() : GdiObject(ObjectKind::Icon) {}
    ~IconObject() override {
        if (mask) DeleteObject(mask);
        if (color) DeleteObject(color);
    }
    // Decides whether CreateIconIndirect keeps the given hotspot (cursor) or centres it (icon).
    bool isIcon = true;
    POINT hotspot{0, 0};
    HBITMAP mask = nullptr;   // monochrome; twice the height when there is no colour image
    HBITMAP color = nullptr;  // may be null for monochrome icons
    // The size of one image. For a mask-only icon, height is half the mask's height.
    int width = 0;
    int height = 0;
};

// Returns null for handles that are not icons; the public functions below treat that as failure.
IconObject* IconOf(HICON icon) { return Lookup<IconObject>(icon, ObjectKind::Icon); }

// Icons are small: anything past this size is not an icon image.
constexpr LONG kMaxIconSide = 1024;

// Copies through the pixel reader. A 1-bit source becomes a 1-bit bitmap that is white wherever
// any colour bit was set and black elsewhere; any other depth becomes a 32-bit DIB. A null or
// unreadable source gives null, so an absent colour bitmap copies as null.
HBITMAP CopyBitmap(HBITMAP source) {
    if (!source) return nullptr;
    BITMAP bm{};
    if (!GetObject(source, sizeof(bm), &bm)) return nullptr;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ReadBitmapPixels(source, &width, &height, &pixels);
    if (bm.bmBitsPixel == 1) {
        HBITMAP copy = CreateBitmap(width, height, 1, 1, nullptr);
        BitmapObject* b = Lookup<BitmapObject>(copy, ObjectKind::Bitmap);
        for (std::size_t i = 0; i < pixels.size(); ++i) b->pixels[i] = (pixels[i] & 0xFFFFFF) ? 0xFFFFFFFFu : 0xFF000000u;
        return copy;
    }
    return CreateBitmapFromPixels(width, height, pixels.data());
}

// True only for a 32-bit DIB with bits in which some pixel has nonzero alpha. An all-zero alpha
// channel means the colour image carries no alpha, so the mask must be used instead.
bool HasAlpha(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof(bm), &bm) || bm.bmBitsPixel != 32 || !bm.bmBits) return false;
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    ReadBitmapPixels(bitmap, &width, &height, &pixels);
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
}

}  // namespace

// Returns a zero size for a handle that is not an icon.
SIZE IconSize(HICON icon) {
    IconObject* object = IconOf(icon);
    return object ? SIZE{object->width, object->height} : SIZE{0, 0};
}

// Builds an icon from one image entry. PNG data is recognised by its signature; anything else is
// read as a DIB whose height covers both the colour image and the AND mask.
HICON IconFromIconImage(const void* data, std::size_t size, bool isIcon, POINT hotspot) {
    if (!data || size < 8) return nullptr;
    // Large icons may be stored as PNG images: their alpha makes the mask.
    if (std::memcmp(data, "\x89PNG", 4) == 0) {
        // The size is read from the header first: an icon that claims to be larger than
        // any icon is refused before its pixels are decoded.
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Reads a 32-bit big-endian value at offset at, which is how PNG stores its header fields.
        auto bigEndian = [&](std::size_t at) {
            return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) |
                   (std::uint32_t(bytes[at + 2]) << 8) | bytes[at + 3];
        };
        // In a PNG, the IHDR chunk type sits at offset 12, the width at 16 and the height at 20.
        // For example, a width of 2048 exceeds kMaxIconSide and the data is refused.
        if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0 || bigEndian(16) == 0 || bigEndian(16) > std::uint32_t(kMaxIconSide) ||
            bigEndian(20) == 0 || bigEndian(20) > std::uint32_t(kMaxIconSide))
            return nullptr;
        DecodedImage png;
        if (!DecodeImage(static_cast<const std::uint8_t*>(data), size, &png)) return nullptr;
        HBITMAP mask = CreateBitmap(png.width, png.height, 1, 1, nullptr);
        BitmapObject* maskObject = Lookup<BitmapObject>(mask, ObjectKind::Bitmap);
        // Mask bits are set (transparent) exactly where alpha is zero. Partly transparent pixels
        // count as opaque in the mask and rely on their alpha when drawn.
        for (std::size_t i = 0; i < png.pixels.size(); ++i) {
            std::uint32_t p = png.pixels[i];
            maskObject->pixels[i] = (p >> 24) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
        }
        // For icons, CreateIconIndirect replaces this hotspot with the centre.
        ICONINFO info{isIcon ? TRUE : FALSE, static_cast<DWORD>(hotspot.x), static_cast<DWORD>(hotspot.y), mask,
                      CreateBitmapFromPixels(png.width, png.height, png.pixels.data())};
        HICON icon = CreateIconIndirect(&info);
        // CreateIconIndirect copies both bitmaps, so the temporaries are deleted whatever it
        // returned.
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        return icon;
    }
    if (size < kBitmapInfoHeaderSize) return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof(header));
    // The height counts the colour image and the mask together, so it must be positive, even, and
    // no more than twice the side limit. For example, a 32x32 entry stores biHeight 64.
    if (header.biSize < kBitmapInfoHeaderSize || header.biSize > size || header.biWidth <= 0 || header.biHeight <= 0 ||
        header.biWidth > kMaxIconSide || header.biHeight > 2 * kMaxIconSide || header.biHeight % 2 ||
        header.biBitCount == 0 || header.biBitCount > 32)
        return nullptr;
    int width = header.biWidth, height = header.biHeight / 2;
    // The colour image: the same DIB with half the height.
    std::vector<std::uint8_t> xorDib(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(xorDib.data());
    h->biHeight = height;
    h->biSizeImage = 0;
    // Depths up to 8 bits have a palette of biClrUsed entries, or 2 to the bit count when
    // biClrUsed is 0; more than 256 entries is refused. For example, 4 bits with biClrUsed 0 gives
    // 16 entries.
    std::size_t colors = header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : (1u << header.biBitCount)) : 0;
    if (colors > 256) return nullptr;
    std::size_t xorBytes = static_cast<std::size_t>(DibStride(width, header.biBitCount)) * height;
    // The mask follows the header, the palette at 4 bytes per entry, and the colour rows. For
    // example, biSize 40 with 16 entries puts the colour rows at 104.
    std::size_t maskAt = header.biSize + colors * 4 + xorBytes;
    std::size_t maskBytes = static_cast<std::size_t>(DibStride(width, 1)) * height;
    if (maskAt + maskBytes > size) return nullptr;
    // Decoding stops at maskAt, so the mask bytes are not read as colour. The bitmap only serves
    // to obtain 32-bit pixels and is deleted once they are read.
    HBITMAP colorBitmap = BitmapFromPackedDib(xorDib.data(), maskAt, true);
    if (!colorBitmap) return nullptr;
    int w = 0, hh = 0;
    std::vector<std::uint32_t> pixels;
    ReadBitmapPixels(colorBitmap, &w, &hh, &pixels);
    DeleteObject(colorBitmap);
    // 32-bit images carry alpha; lower depths are opaque where the mask is clear.
    const auto* maskBits = static_cast<const std::uint8_t*>(data) + maskAt;
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    BitmapObject* maskObject = Lookup<BitmapObject>(mask, ObjectKind::Bitmap);
    for (int y = 0; y < height; ++y) {
        // DIB rows are bottom-up, so output row y reads mask row height-1-y. Within a byte, the
        // leftmost pixel is the most significant bit; for example, x = 10 reads bit 5 of byte 1.
        const std::uint8_t* row = maskBits + static_cast<std::size_t>(height - 1 - y) * DibStride(width, 1);
        for (int x = 0; x < width; ++x) {
            bool set = (row[x / 8] >> (7 - x % 8)) & 1;
            maskObject->pixels[std::size_t(y) * width + x] = set ? 0xFFFFFFFFu : 0xFF000000u;
            // Below 32 bits the decoded alpha is cleared, so HasAlpha is false for these icons and
            // DrawIconEx draws through the mask.
            if (header.biBitCount != 32) pixels[std::size_t(y) * width + x] &= 0xFFFFFF;
        }
    }
    ICONINFO info{isIcon ? TRUE : FALSE, static_cast<DWORD>(hotspot.x), static_cast<DWORD>(hotspot.y), mask,
                  CreateBitmapFromPixels(width, height, pixels.data())};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return icon;
}

// Returns a plain copy when each requested side is zero or already matches; otherwise it rescales
// the mask, the colour image and the hotspot. For example, a 32x32 cursor with hotspot (16, 8)
// scaled to 16x16 gets hotspot (8, 4).
HICON CopyIconSized(HICON icon, int cx, int cy) {
    IconObject* object = IconOf(icon);
    if (!object) return nullptr;
    if ((cx == 0 || cx == object->width) && (cy == 0 || cy == object->height)) return CopyIcon(icon);
    int w = cx ? cx : object->width, h = cy ? cy : object->height;
    // Scale both images through a memory DC.
    auto scale = [&](HBITMAP source, int sourceHeight, bool mono) -> HBITMAP {
        if (!source) return nullptr;
        // A mask-only icon's mask is two images tall, so sourceHeight / height is 2 and the output
        // keeps both halves; otherwise the factor is 1.
        HBITMAP out = mono ? CreateBitmap(w, h * (sourceHeight / object->height), 1, 1, nullptr)
                           : CreateBitmapFromPixels(w, h, nullptr);
        HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
        HGDIOBJ a = SelectObject(src, source), b = SelectObject(dst, out);
        // COLORONCOLOR drops rows and columns rather than averaging them, so mask pixels stay pure
        // black or white.
        SetStretchBltMode(dst, COLORONCOLOR);
        StretchBlt(dst, 0, 0, w, h * (sourceHeight / object->height), src, 0, 0, object->width, sourceHeight, SRCCOPY);
        SelectObject(src, a);
        SelectObject(dst, b);
        DeleteDC(src);
        DeleteDC(dst);
        return out;
    };
    BITMAP maskInfo{};
    // The mask's real height tells the scaler whether it holds one image or two.
    GetObject(object->mask, sizeof(maskInfo), &maskInfo);
    ICONINFO info{object->isIcon ? TRUE : FALSE,
                  static_cast<DWORD>(object->hotspot.x * w / std::max(1, object->width)),
                  static_cast<DWORD>(object->hotspot.y * h / std::max(1, object->height)),
                  scale(object->mask, maskInfo.bmHeight, true), scale(object->color, object->height, false)};
    HICON copy = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return copy;
}

namespace {

#pragma pack(push, 2)
// Directory entries of an ICO or CUR file. Packing to 2 bytes makes the structs match the on-disk
// layout.
struct IconDirEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;    // hot spot x for cursor files
    WORD bitCount;  // hot spot y for cursor files
    DWORD bytesInRes;
    DWORD imageOffset;
};
// Icon group resource entries end in a resource id instead of a file offset.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
// Cursor group entries store the height doubled, covering mask and image; the loader halves it.
struct GroupCursorEntry {
    WORD width;
    WORD height;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

// A stored width or height of 0 means 256.
int EntrySize(BYTE v) { return v == 0 ? 256 : v; }

// Returns the entry with the smallest sum of width and height differences, keeping the first entry
// on ties; with no requested size it returns entry 0. For example, asking for 24x24 among 16, 32
// and 48 scores 16, 16 and 48, so 16 wins.
template <typename Sizes>
int PickEntry(int count, int cx, int cy, Sizes&& sizeOf) {
    if (cx <= 0 && cy <= 0) return 0;
    int best = 0, bestScore = 1 << 30;
    for (int i = 0; i < count; ++i) {
        SIZE s = sizeOf(i);
        int score = std::abs(s.cx - cx) + std::abs(s.cy - cy);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

}  // namespace

// Parses the six-byte header (reserved, type 1 for icon or 2 for cursor, and count) and checks
// that the directory fits. It then picks an entry and builds the icon, rescaling whenever any size
// was requested.
HICON IconFromIcoFile(const void* data, std::size_t size, int cx, int cy, bool isIcon) {
    if (!data || size < 6) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    WORD reserved, type, count;
    std::memcpy(&reserved, bytes, 2);
    std::memcpy(&type, bytes + 2, 2);
    std::memcpy(&count, bytes + 4, 2);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0 || 6 + std::size_t(count) * sizeof(IconDirEntry) > size)
        return nullptr;
    std::vector<IconDirEntry> entries(count);
    std::memcpy(entries.data(), bytes + 6, count * sizeof(IconDirEntry));
    int pick = PickEntry(count, cx, cy, [&](int i) { return SIZE{EntrySize(entries[i].width), EntrySize(entries[i].height)}; });
    const IconDirEntry& e = entries[pick];
    // Rejects an entry whose data would run past the end. Writing the check as a subtraction keeps
    // offset plus length from overflowing.
    if (e.imageOffset >= size || e.bytesInRes > size - e.imageOffset) return nullptr;
    POINT hotspot{type == 2 ? e.planes : 0, type == 2 ? e.bitCount : 0};
    HICON icon = IconFromIconImage(bytes + e.imageOffset, e.bytesInRes, isIcon, hotspot);
    if (icon && (cx || cy)) {
        HICON sized = CopyIconSized(icon, cx, cy);
        DestroyIcon(icon);
        icon = sized;
    }
    return icon;
}

// Reads the group directory resource and picks the entry nearest the requested size. It then loads
// the image resource named by that entry's id, which is stored in the entry's last two bytes.
HICON LoadIconResource(HINSTANCE instance, LPCSTR name, int cx, int cy, bool isIcon) {
    const void* data = nullptr;
    std::size_t size = 0;
    LPCSTR groupType = MAKEINTRESOURCE(isIcon ? 14 : 12);
    LPCSTR itemType = MAKEINTRESOURCE(isIcon ? 3 : 1);
    if (!FindResourceBytes(instance, name, groupType, &data, &size) || size < 6) return nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    WORD count;
    std::memcpy(&count, bytes + 4, 2);
    std::size_t entrySize = isIcon ? sizeof(GroupIconEntry) : sizeof(GroupCursorEntry);
    // The directory of count entries after the six-byte header must fit in the group data.
    if (count == 0 || 6 + count * entrySize > size) return nullptr;
    auto sizeOf = [&](int i) -> SIZE {
        if (isIcon) {
            GroupIconEntry e;
            std::memcpy(&e, bytes + 6 + i * entrySize, sizeof(e));
            return SIZE{EntrySize(e.width), EntrySize(e.height)};
        }
        GroupCursorEntry e;
        std::memcpy(&e, bytes + 6 + i * entrySize, sizeof(e));
        return SIZE{e.width, e.height / 2};
    };
    int pick = PickEntry(count, cx, cy, sizeOf);
    WORD id;
    std::memcpy(&id, bytes + 6 + pick * entrySize + entrySize - 2, 2);
    const void* image = nullptr;
    std::size_t imageSize = 0;
    if (!FindResourceBytes(instance, MAKEINTRESOURCE(id), itemType, &image, &imageSize)) return nullptr;
    POINT hotspot{0, 0};
    const auto* imageBytes = static_cast<const std::uint8_t*>(image);
    // Cursor image resources begin with the hotspot as two 16-bit words, which are stripped before
    // the image is parsed.
    if (!isIcon) {
        if (imageSize < 4) return nullptr;
        WORD hx, hy;
        std::memcpy(&hx, imageBytes, 2);
        std::memcpy(&hy, imageBytes + 2, 2);
        hotspot = POINT{hx, hy};
        imageBytes += 4;
        imageSize -= 4;
    }
    HICON icon = IconFromIconImage(imageBytes, imageSize, isIcon, hotspot);
    if (icon && (cx || cy)) {
        HICON sized = CopyIconSized(icon, cx, cy);
        DestroyIcon(icon);
        icon = sized;
    }
    return icon;
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

// Requires a mask that GetObject can read, and copies both bitmaps so callers keep ownership of
// their own. Without a colour bitmap the mask stacks two images, so the height is halved. Icons
// always get a centred hotspot, while cursors keep the given one. For example, a lone 32x64 mask
// gives a 32x32 icon with hotspot (16, 16).
HICON CreateIconIndirect(PICONINFO info) {
    if (!info || !info->hbmMask) return nullptr;
    BITMAP maskInfo{};
    if (!GetObject(info->hbmMask, sizeof(maskInfo), &maskInfo)) return nullptr;
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = info->fIcon != 0;
    icon->hotspot = icon->isIcon ? POINT{maskInfo.bmWidth / 2, 0} : POINT{static_cast<LONG>(info->xHotspot),
                                                                         static_cast<LONG>(info->yHotspot)};
    icon->mask = CopyBitmap(info->hbmMask);
    icon->color = CopyBitmap(info->hbmColor);
    icon->width = maskInfo.bmWidth;
    icon->height = info->hbmColor ? maskInfo.bmHeight : maskInfo.bmHeight / 2;
    if (icon->isIcon) icon->hotspot = POINT{icon->width / 2, icon->height / 2};
    // On a failed mask copy, the unique_ptr frees the half-built object together with any colour
    // copy.
    if (!icon->mask) return nullptr;
    return AddHandle<HICON>(std::move(icon));
}

// The mask is built at 1 bit per pixel from andBits and the colour bitmap from xorBits at the
// caller's depth. Both are deleted after CreateIconIndirect has copied them.
HICON CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits) {
    if (width <= 0 || height <= 0 || !andBits || !xorBits) return nullptr;
    HBITMAP mask = CreateBitmap(width, height, 1, 1, andBits);
    HBITMAP color = CreateBitmap(width, height, planes, bitsPixel, xorBits);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

// Reports the stored hotspot and kind. hbmColor comes back null for a mask-only icon.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
    IconObject* icon = IconOf(handle);
    if (!icon || !info) return FALSE;
    info->fIcon = icon->isIcon ? TRUE : FALSE;
    info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
    info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
    // The caller owns these copies and deletes them.
    info->hbmMask = CopyBitmap(icon->mask);
    info->hbmColor = CopyBitmap(icon->color);
    return TRUE;
}

// A deep copy: new bitmaps with the same size, hotspot and kind, under a new handle.
HICON CopyIcon(HICON handle) {
    IconObject* icon = IconOf(handle);
    if (!icon) return nullptr;
    auto copy = std::make_unique<IconObject>();
    copy->isIcon = icon->isIcon;
    copy->hotspot = icon->hotspot;
    copy->mask = CopyBitmap(icon->mask);
    copy->color = CopyBitmap(icon->color);
    copy->width = icon->width;
    copy->height = icon->height;
    return AddHandle<HICON>(std::move(copy));
}

// Only icon handles are removed; a handle of any other kind is refused.
BOOL DestroyIcon(HICON handle) {
    if (!IconOf(handle)) return FALSE;
    return RemoveObject(handle) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

// Without a background brush, this draws straight to hdc; with one, it composes in a w by h buffer
// first. A zero width or height means the icon's own size, and flags containing neither DI_IMAGE
// nor DI_MASK are treated as DI_NORMAL.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH background, UINT flags) {
    IconObject* icon = IconOf(handle);
    if (!icon || !DCOf(hdc)) return FALSE;
    if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
    int w = width ? width : icon->width, h = height ? height : icon->height;
    HDC target = hdc;
    HDC buffer = nullptr;
    HBITMAP bufferBitmap = nullptr;
    HGDIOBJ oldBuffer = nullptr;
    int tx = x, ty = y;
    if (background) {
        // Draw over the brush in a buffer first, then copy the result at once.
        buffer = CreateCompatibleDC(hdc);
        bufferBitmap = CreateBitmapFromPixels(w, h, nullptr);
        oldBuffer = SelectObject(buffer, bufferBitmap);
        RECT all{0, 0, w, h};
        FillRect(buffer, &all, background);
        target = buffer;
        tx = ty = 0;
    }
    HDC src = CreateCompatibleDC(nullptr);
    // Black text and white background colours make 1-bit mask pixels turn pure black or white when
    // blitted onto a colour target.
    COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(target, RGB(255, 255, 255));
    int oldMode = SetStretchBltMode(target, COLORONCOLOR);
    HGDIOBJ old = SelectObject(src, icon->mask);
    // Alpha blending is used only when both image and mask are requested and the colour bitmap has
    // real alpha; otherwise the raster-operation path runs.
    bool alpha = icon->color && (flags & DI_IMAGE) && (flags & DI_MASK) && HasAlpha(icon->color);
    if (alpha) {
        // Icon colours carry straight alpha; blending wants them premultiplied.
        int pw = 0, ph = 0;
        std::vector<std::uint32_t> pixels;
        ReadBitmapPixels(icon->color, &pw, &ph, &pixels);
        for (std::uint32_t& p : pixels) {
            unsigned a = p >> 24;
            std::uint32_t out = p & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) out |= (((p >> shift) & 0xFF) * a / 255) << shift;
            p = out;
        }
        HBITMAP premultiplied = CreateBitmapFromPixels(pw, ph, pixels.data());
        SelectObject(src, premultiplied);
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(target, tx, ty, w, h, src, 0, 0, icon->width, icon->height, blend);
        SelectObject(src, icon->mask);
        DeleteObject(premultiplied);
    } else {
        // With the mask, SRCAND first clears the opaque area and SRCINVERT then XORs the image in.
        // Drawing the image alone copies it.
        DWORD imageRop = (flags & DI_MASK) ? SRCINVERT : SRCCOPY;
        if (flags & DI_MASK) StretchBlt(target, tx, ty, w, h, src, 0, 0, icon->width, icon->height, SRCAND);
        if (flags & DI_IMAGE) {
            if (icon->color) {
                SelectObject(src, icon->color);
                StretchBlt(target, tx, ty, w, h, src, 0, 0, icon->width, icon->height, imageRop);
            } else {
                // A mask-only icon keeps its XOR image in the lower half of the mask, which starts
                // at row icon->height.
                StretchBlt(target, tx, ty, w, h, src, 0, icon->height, icon->width, icon->height, imageRop);
            }
        }
    }
    SelectObject(src, old);
    DeleteDC(src);
    SetStretchBltMode(target, oldMode);
    SetTextColor(target, oldText);
    SetBkColor(target, oldBk);
    if (buffer) {
        // Copies the finished buffer to the caller's DC in one blit at the requested position.
        BitBlt(hdc, x, y, w, h, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, oldBuffer);
        DeleteObject(bufferBitmap);
        DeleteDC(buffer);
    }
    return TRUE;
}
