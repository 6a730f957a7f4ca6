/*
 * Implements image-list handles: each list keeps fixed-size images as 0xAARRGGBB pixel vectors,
 * with an optional per-pixel clear flag when the list is masked. Images enter either by cutting
 * bitmaps into cx-wide slices or by rendering icons through memory DCs. Drawing rebuilds a
 * temporary bitmap for the requested part, then blits it through a mask, a raster op, an alpha
 * blend or a plain copy. GetImageInfo builds a cached strip of all images as bitmaps, and every
 * change to the images drops that cache. Lists can also be saved to a little-endian byte stream
 * and rebuilt from it.
 */
#include "platform/gdi/image_list.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace corvale::gdi {
namespace {

// System colour index handed to SysColor to get the default foreground for blended drawing.
constexpr int kColorHighlight = 13;

// One image of the list's cx x cy size, stored row-major.
struct Image {
    std::vector<std::uint32_t> pixels;  // cx * cy, alpha as given for 32-bit lists
    // A true entry marks a clear pixel, whose stored colour is 0.
    std::vector<bool> transparent;      // empty when the list has no mask
};

struct ImageListObject : GdiObject {
    ImageListObject() : GdiObject(ObjectKind::ImageList) {}
    ~ImageListObject() override { DropStrip(); }
    int cx = 16;
    int cy = 16;
    UINT flags = 0;
    int grow = 4;
    COLORREF bkColor = CLR_NONE;
    std::vector<Image> images;
    // Slot values are image indexes, with -1 meaning empty. Slot 0 is never set, because
    // SetOverlayImage accepts only 1..15.
    int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The images as one strip of bitmaps, made when asked for (GetImageInfo).
    HBITMAP stripImage = nullptr;
    // The list owns both strip bitmaps. Every call that changes the images runs DropStrip, so
    // handles given out by GetImageInfo last only until the next change.
    HBITMAP stripMask = nullptr;

    bool Masked() const { return (flags & ILC_MASK) != 0; }
    void DropStrip() {
        if (stripImage) DeleteObject(stripImage);
        if (stripMask) DeleteObject(stripMask);
        stripImage = stripMask = nullptr;
    }
};

// Returns null for handles of any other kind, so every entry point fails on a handle that is not a
// list.
ImageListObject* ListOf(HIMAGELIST list) { return Lookup<ImageListObject>(list, ObjectKind::ImageList); }

// Cuts a bitmap into images of the list's size, left to right.
std::vector<Image> Slice(ImageListObject* list, HBITMAP image, HBITMAP mask, const COLORREF* maskColor) {
    std::vector<Image> out;
    int w = 0, h = 0, mw = 0, mh = 0;
    std::vector<std::uint32_t> pixels, maskPixels;
    // An unreadable image yields no slices, which makes callers return -1 or FALSE.
    if (!ReadBitmapPixels(image, &w, &h, &pixels)) return out;
    // If the mask cannot be read, mw and mh stay 0 and no pixel takes its clear state from it.
    if (mask) ReadBitmapPixels(mask, &mw, &mh, &maskPixels);
    BITMAP info{};
    GetObject(image, sizeof(info), &info);
    // A 32-bit bitmap whose alpha is not all zero carries an alpha channel, which its
    // images keep whatever the list's colour depth; all-zero alpha means opaque.
    bool keepAlpha = info.bmBitsPixel == 32 && std::any_of(pixels.begin(), pixels.end(),
                                                           [](std::uint32_t p) { return (p >> 24) != 0; });
    // One image per full cx-wide column, and at least one. For example, a 48-wide bitmap with cx
    // 16 gives 3 images, while a 10-wide one gives 1 image padded with zeros on the right.
    int count = std::max(1, w / list->cx);
    // The colour key is compared on RGB only; its alpha is dropped.
    std::uint32_t key = maskColor ? PixelFromColor(*maskColor) & 0xFFFFFF : 0;
    for (int n = 0; n < count; ++n) {
        Image img;
        img.pixels.assign(static_cast<std::size_t>(list->cx) * list->cy, 0);
        if (list->Masked()) img.transparent.assign(img.pixels.size(), false);
        // Rows beyond the bitmap's height and columns beyond its width stay 0.
        for (int y = 0; y < list->cy && y < h; ++y) {
            for (int x = 0; x < list->cx; ++x) {
                int sx = n * list->cx + x;
                if (sx >= w) continue;
                std::uint32_t p = pixels[std::size_t(y) * w + sx];
                std::uint32_t rgb = p & 0xFFFFFF;
                std::size_t at = std::size_t(y) * list->cx + x;
                img.pixels[at] = keepAlpha ? p : (rgb | 0xFF000000u);
                if (!list->Masked()) continue;
                // A pixel is clear when its own alpha is 0 in an alpha-carrying bitmap, when it
                // matches the colour key, or, with no key, when its mask pixel is not black.
                bool clear = keepAlpha && (p >> 24) == 0;
                if (maskColor)
                    clear = clear || rgb == key;
                else if (mask && sx < mw && y < mh)
                    clear = clear || (maskPixels[std::size_t(y) * mw + sx] & 0xFFFFFF) != 0;
                img.transparent[at] = clear;
                // Clear pixels are stored as 0; the OR pass in transparent drawing depends on
                // this.
                if (clear) img.pixels[at] = 0;
            }
        }
        out.push_back(std::move(img));
    }
    return out;
}

// Renders the icon with DrawIconEx at the list's size, so an icon of any size is scaled to fit.
Image FromIcon(ImageListObject* list, HICON icon) {
    Image img;
    img.pixels.assign(static_cast<std::size_t>(list->cx) * list->cy, 0);
    if (list->Masked()) img.transparent.assign(img.pixels.size(), false);
    // Draw the icon's image and mask at the list's size through memory DCs.
    HBITMAP colour = CreateBitmapFromPixels(list->cx, list->cy, nullptr);
    HBITMAP mask = CreateBitmapFromPixels(list->cx, list->cy, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, colour);
    DrawIconEx(dc, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_IMAGE);
    SelectObject(dc, mask);
    RECT all{0, 0, list->cx, list->cy};
    // The mask bitmap starts white, so any pixel that DI_MASK leaves untouched reads as clear.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawIconEx(dc, 0, 0, icon, list->cx, list->cy, 0, nullptr, DI_MASK);
    SelectObject(dc, old);
    DeleteDC(dc);
    int w, h;
    std::vector<std::uint32_t> cp, mp;
    ReadBitmapPixels(colour, &w, &h, &cp);
    // Both bitmaps have the list's size, so the same index refers to the same pixel in cp and mp.
    ReadBitmapPixels(mask, &w, &h, &mp);
    // If any pixel has alpha, the icon's alpha is kept and zero-alpha pixels count as clear;
    // otherwise every pixel is made opaque.
    bool anyAlpha = std::any_of(cp.begin(), cp.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        bool clear = (mp[i] & 0xFFFFFF) != 0 || (anyAlpha && (cp[i] >> 24) == 0);
        img.pixels[i] = anyAlpha ? cp[i] : ((cp[i] & 0xFFFFFF) | 0xFF000000u);
        // Unmasked lists keep the colour of clear pixels and record no transparency.
        if (list->Masked()) {
            img.transparent[i] = clear;
            if (clear) img.pixels[i] = 0;
        }
    }
    DeleteObject(colour);
    DeleteObject(mask);
    return img;
}

// Whether an image is drawn through its alpha: some pixel it shows is not opaque.
bool ShowsAlpha(const Image& img) {
    // For example, a pixel 0x80FF0000 that is not marked clear returns true; zero-alpha pixels
    // already marked clear do not count.
    for (std::size_t i = 0; i < img.pixels.size(); ++i)
        if ((img.pixels[i] >> 24) != 0xFF && (img.transparent.empty() || !img.transparent[i]))
            return true;
    return false;
}

// Moves each colour channel toward the given colour by percent and keeps the alpha. Toward 0, a
// channel of 200 becomes 200*75/100 = 150 at 25% and 100 at 50%.
std::uint32_t Blend(std::uint32_t p, COLORREF with, int percent) {
    std::uint32_t c = PixelFromColor(with);
    std::uint32_t out = p & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned a = (p >> shift) & 0xFF, b = (c >> shift) & 0xFF;
        out |= ((a * (100 - percent) + b * percent) / 100) << shift;
    }
    return out;
}

// Declared ahead so DrawImage can call it.
BOOL DrawOne(ImageListObject* list, int index, HDC hdc, int x, int y, int cx, int cy, int xBitmap, int yBitmap,
             COLORREF background, COLORREF foreground, UINT style, DWORD rop);

// An image, then the overlay its style names, drawn transparently over it.
BOOL DrawImage(ImageListObject* list, int index, HDC hdc, int x, int y, int cx, int cy, int xBitmap, int yBitmap,
               COLORREF background, COLORREF foreground, UINT style, DWORD rop) {
    BOOL ok = DrawOne(list, index, hdc, x, y, cx, cy, xBitmap, yBitmap, background, foreground,
                      style & ~ILD_OVERLAYMASK, rop);
    // The overlay number comes from bits 8 to 11 of the style; 0 means no overlay.
    int overlay = static_cast<int>((style & ILD_OVERLAYMASK) >> 8);
    // The overlay is drawn only after the base image succeeded, and never for mask-only or
    // raster-op drawing. Drawing it with CLR_NONE and ILD_TRANSPARENT lets the base image show
    // through its clear pixels.
    if (ok && list && overlay > 0 && list->overlays[overlay] >= 0 && !(style & (ILD_MASK | ILD_ROP)))
        DrawOne(list, list->overlays[overlay], hdc, x, y, cx, cy, xBitmap, yBitmap, CLR_NONE, foreground,
                (style & ~ILD_OVERLAYMASK) | ILD_TRANSPARENT, rop);
    return ok;
}

BOOL DrawOne(ImageListObject* list, int index, HDC hdc, int x, int y, int cx, int cy, int xBitmap, int yBitmap,
             COLORREF background, COLORREF foreground, UINT style, DWORD rop) {
    // Fails on a bad list, an out-of-range index or an unknown DC before anything is allocated.
    if (!list || index < 0 || index >= static_cast<int>(list->images.size()) || !DCOf(hdc)) return FALSE;
    const Image& img = list->images[static_cast<std::size_t>(index)];
    // The drawn size is clipped to what lies right of and below the source offset, and a size of 0
    // or less means all of it. For example, with list cx 16 and xBitmap 4, a cx of 0 or 20 both
    // give 12.
    int w = cx > 0 ? std::min(cx, list->cx - xBitmap) : list->cx - xBitmap;
    int h = cy > 0 ? std::min(cy, list->cy - yBitmap) : list->cy - yBitmap;
    // An empty area still counts as success.
    if (w <= 0 || h <= 0) return TRUE;
    if (background == CLR_DEFAULT) background = list->bkColor;
    if (foreground == CLR_DEFAULT || foreground == CLR_NONE) foreground = SysColor(kColorHighlight);
    bool hasAlpha = ShowsAlpha(img);
    int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    // Transparent drawing needs a masked list plus either ILD_TRANSPARENT or a CLR_NONE
    // background; raster-op styles never draw transparently.
    bool transparent = list->Masked() && ((style & ILD_TRANSPARENT) || background == CLR_NONE) && !(style & ILD_ROP);

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    std::vector<std::uint32_t> maskPixels(pixels.size(), 0xFF000000u);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            std::size_t from = std::size_t(j + yBitmap) * list->cx + (i + xBitmap);
            std::size_t to = std::size_t(j) * w + i;
            bool clear = !img.transparent.empty() && img.transparent[from];
            std::uint32_t p = img.pixels[from];
            if (blend && !clear) p = Blend(p, foreground, blend);
            // When drawing opaquely with a background, clear pixels take the background colour;
            // otherwise they stay 0.
            if (clear && !transparent && background != CLR_NONE) p = PixelFromColor(background);
            pixels[to] = p;
            // The mask is white where the image is clear and black where it is drawn, the form
            // that the SRCAND pass below needs.
            maskPixels[to] = clear ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    HDC src = CreateCompatibleDC(hdc);
    HBITMAP bitmap = CreateBitmapFromPixels(w, h, pixels.data());
    HGDIOBJ old = SelectObject(src, bitmap);
    // Text and background colours are fixed to black and white for the blits below and restored
    // afterwards.
    COLORREF oldText = SetTextColor(hdc, RGB(0, 0, 0));
    COLORREF oldBk = SetBkColor(hdc, RGB(255, 255, 255));
    // The branches are tried in order (mask only, raster op, alpha blend, mask and OR, plain
    // copy), and the first that matches is used.
    if (style & ILD_MASK) {
        // The mask alone: black where the image is, white where it is clear.
        HBITMAP maskBitmap = CreateBitmapFromPixels(w, h, maskPixels.data());
        SelectObject(src, maskBitmap);
        // With ILD_ROP as well, the caller's raster op is applied to the mask.
        BitBlt(hdc, x, y, w, h, src, 0, 0, (style & ILD_ROP) ? rop : SRCCOPY);
        SelectObject(src, bitmap);
        DeleteObject(maskBitmap);
    } else if (style & ILD_ROP) {
        BitBlt(hdc, x, y, w, h, src, 0, 0, rop);
    } else if (hasAlpha && !(style & ILD_PRESERVEALPHA)) {
        // Premultiply for the blend.
        for (auto& p : pixels) {
            // AlphaBlend with AC_SRC_ALPHA takes premultiplied source; e.g. alpha 128 turns a
            // channel of 200 into 200*128/255 = 100.
            unsigned a = p >> 24;
            std::uint32_t out = p & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) out |= (((p >> shift) & 0xFF) * a / 255) << shift;
            p = out;
        }
        HBITMAP premultiplied = CreateBitmapFromPixels(w, h, pixels.data());
        SelectObject(src, premultiplied);
        // A constant alpha of 255 leaves only the per-pixel alpha to weigh each pixel.
        BLENDFUNCTION fn{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(hdc, x, y, w, h, src, 0, 0, w, h, fn);
        SelectObject(src, bitmap);
        DeleteObject(premultiplied);
    } else if (transparent) {
        HBITMAP maskBitmap = CreateBitmapFromPixels(w, h, maskPixels.data());
        HGDIOBJ held = SelectObject(src, maskBitmap);
        // SRCAND with the mask keeps the destination under white (clear) pixels and blacks it out
        // under the image. SRCPAINT then ORs the image in, and clear pixels, being 0, leave the
        // destination as it is.
        BitBlt(hdc, x, y, w, h, src, 0, 0, SRCAND);
        SelectObject(src, held);
        BitBlt(hdc, x, y, w, h, src, 0, 0, SRCPAINT);
        DeleteObject(maskBitmap);
    } else {
        BitBlt(hdc, x, y, w, h, src, 0, 0, SRCCOPY);
    }
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBk);
    SelectObject(src, old);
    DeleteObject(bitmap);
    DeleteDC(src);
    return TRUE;
}

}  // namespace
}  // namespace corvale::gdi

using namespace corvale::gdi;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    // Each side must be 1..4096. Grow is kept at least 1, and initial only reserves capacity, so a
    // new list is empty. The returned handle owns the object.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return nullptr;
    auto list = std::make_unique<ImageListObject>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    list->grow = std::max(grow, 1);
    list->images.reserve(static_cast<std::size_t>(std::max(initial, 0)));
    return AddHandle<HIMAGELIST>(std::move(list));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    // The kind is checked first, so a handle of another object kind is never removed through this
    // call.
    if (!ListOf(list)) return FALSE;
    return RemoveObject(list) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
    ImageListObject* list = ListOf(handle);
    if (!list || !image) return -1;
    // Returns the index of the first appended image. For example, a list of 5 images given a
    // 48-wide bitmap with cx 16 returns 5 and then holds 8 images.
    std::vector<Image> images = Slice(list, image, mask, nullptr);
    if (images.empty()) return -1;
    int first = static_cast<int>(list->images.size());
    for (auto& img : images) list->images.push_back(std::move(img));
    list->DropStrip();
    return first;
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF mask) {
    ImageListObject* list = ListOf(handle);
    if (!list || !image) return -1;
    // The colour key is used only for masked lists; an unmasked list gets images with no
    // transparency and the key is ignored.
    std::vector<Image> images = Slice(list, image, nullptr, list->Masked() ? &mask : nullptr);
    if (images.empty()) return -1;
    int first = static_cast<int>(list->images.size());
    for (auto& img : images) list->images.push_back(std::move(img));
    list->DropStrip();
    return first;
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask) {
    ImageListObject* list = ListOf(handle);
    if (!list || !image || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    std::vector<Image> images = Slice(list, image, mask, nullptr);
    if (images.empty()) return FALSE;
    // Only the first slice replaces the image; the rest of a wider bitmap is ignored.
    list->images[static_cast<std::size_t>(index)] = std::move(images.front());
    list->DropStrip();
    return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
    ImageListObject* list = ListOf(handle);
    // An index of -1 appends; the result is the index written, or -1 on failure.
    if (!list || !icon || index < -1 || index >= static_cast<int>(list->images.size())) return -1;
    Image img = FromIcon(list, icon);
    list->DropStrip();
    if (index == -1) {
        list->images.push_back(std::move(img));
        return static_cast<int>(list->images.size()) - 1;
    }
    list->images[static_cast<std::size_t>(index)] = std::move(img);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index) {
    ImageListObject* list = ListOf(handle);
    if (!list) return FALSE;
    list->DropStrip();
    // An index of -1 empties the list. Erasing a single image shifts every later image down one
    // index.
    if (index == -1) {
        list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle) {
    ImageListObject* list = ListOf(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST handle, UINT count) {
    ImageListObject* list = ListOf(handle);
    if (!list) return FALSE;
    Image blank;
    blank.pixels.assign(static_cast<std::size_t>(list->cx) * list->cy, 0);
    if (list->Masked()) blank.transparent.assign(blank.pixels.size(), false);
    // Growing appends blank images whose pixels are 0 and not marked clear; shrinking drops images
    // from the end.
    list->images.resize(count, blank);
    list->DropStrip();
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    ImageListObject* list = ListOf(handle);
    if (!list || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy) {
    ImageListObject* list = ListOf(handle);
    if (!list || cx <= 0 || cy <= 0) return FALSE;
    // A new size empties the list, as documented.
    list->cx = cx;
    list->cy = cy;
    list->images.clear();
    list->DropStrip();
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info) {
    ImageListObject* list = ListOf(handle);
    if (!list || !info || index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
    // The strip is built once and reused until the next DropStrip. Images lie side by side, with
    // image n starting at x = n*cx.
    if (!list->stripImage) {
        int count = static_cast<int>(list->images.size());
        int width = list->cx * count;
        std::vector<std::uint32_t> strip(static_cast<std::size_t>(width) * list->cy);
        std::vector<std::uint32_t> mask(strip.size(), 0xFF000000u);
        for (int n = 0; n < count; ++n)
            for (int y = 0; y < list->cy; ++y)
                for (int x = 0; x < list->cx; ++x) {
                    std::size_t from = std::size_t(y) * list->cx + x, to = std::size_t(y) * width + n * list->cx + x;
                    strip[to] = list->images[n].pixels[from];
                    if (!list->images[n].transparent.empty() && list->images[n].transparent[from]) mask[to] = 0xFFFFFFFFu;
                }
        list->stripImage = CreateBitmapFromPixels(width, list->cy, strip.data());
        if (list->Masked()) {
            // The 1-bit mask is made by copying a colour bitmap into a monochrome one: in GDI,
            // source pixels equal to the source DC's background colour (set to white here) become
            // 1 and all others 0.
            list->stripMask = CreateBitmap(width, list->cy, 1, 1, nullptr);
            HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
            HBITMAP colourMask = CreateBitmapFromPixels(width, list->cy, mask.data());
            HGDIOBJ a = SelectObject(src, colourMask), b = SelectObject(dst, list->stripMask);
            SetBkColor(src, RGB(255, 255, 255));
            BitBlt(dst, 0, 0, width, list->cy, src, 0, 0, SRCCOPY);
            SelectObject(src, a);
            SelectObject(dst, b);
            DeleteDC(src);
            DeleteDC(dst);
            DeleteObject(colourMask);
        }
    }
    // These handles belong to the list and stay valid only until the list next changes.
    info->hbmImage = list->stripImage;
    info->hbmMask = list->stripMask;
    info->Unused1 = info->Unused2 = 0;
    // For example, index 2 with cx 16 gives a slot from x 32 to x 48.
    info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
    return TRUE;
}

// The draw-flags argument is not used. The colour bitmap is copied from the image, and the mask
// pixels are written directly into the bitmap object's 32-bit words as white or black.
HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT) {
    ImageListObject* list = ListOf(handle);
    if (!list || index < 0 || index >= static_cast<int>(list->images.size())) return nullptr;
    const Image& img = list->images[static_cast<std::size_t>(index)];
    HBITMAP colour = CreateBitmapFromPixels(list->cx, list->cy, img.pixels.data());
    HBITMAP mask = CreateBitmap(list->cx, list->cy, 1, 1, nullptr);
    BitmapObject* maskObject = Lookup<BitmapObject>(mask, ObjectKind::Bitmap);
    // Clear where the list's mask says so, or where an image with alpha shows nothing.
    const bool alpha = ShowsAlpha(img);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        bool clear =
            (!img.transparent.empty() && img.transparent[i]) || (alpha && (img.pixels[i] >> 24) == 0);
        maskObject->pixels[i] = clear ? 0xFFFFFFFFu : 0xFF000000u;
    }
    // fIcon is TRUE and the hotspot is 0, 0.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    // The temporary bitmaps are deleted once the icon has been made from them.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF color) {
    ImageListObject* list = ListOf(handle);
    // A bad handle gives CLR_NONE, the same value a list with no background colour returns.
    if (!list) return CLR_NONE;
    COLORREF previous = list->bkColor;
    list->bkColor = color;
    return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle) {
    ImageListObject* list = ListOf(handle);
    return list ? list->bkColor : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC hdc, int x, int y, UINT style) {
    // With CLR_DEFAULT for both colours, the background is the list's bkColor and the foreground
    // is the highlight colour.
    return DrawImage(ListOf(handle), index, hdc, x, y, 0, 0, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style, SRCCOPY);
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
    return DrawImage(ListOf(handle), index, hdc, x, y, dx, dy, 0, 0, background, foreground, style, SRCCOPY);
}

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* p) {
    if (!p) return FALSE;
    // A dwRop of 0 becomes SRCCOPY; the raster op is used only when the style has ILD_ROP.
    return DrawImage(ListOf(p->himl), p->i, p->hdcDst, p->x, p->y, p->cx, p->cy, p->xBitmap, p->yBitmap, p->rgbBk,
                     p->rgbFg, p->fStyle, p->dwRop ? p->dwRop : SRCCOPY);
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST handle) {
    ImageListObject* list = ListOf(handle);
    if (!list) return nullptr;
    auto copy = std::make_unique<ImageListObject>();
    copy->cx = list->cx;
    copy->cy = list->cy;
    copy->flags = list->flags;
    copy->grow = list->grow;
    copy->bkColor = list->bkColor;
    // The strip cache is not copied; the copy builds its own when asked for it.
    copy->images = list->images;
    std::copy(std::begin(list->overlays), std::end(list->overlays), std::begin(copy->overlays));
    return AddHandle<HIMAGELIST>(std::move(copy));
}

BOOL ImageList_SetOverlayImage(HIMAGELIST handle, int image, int overlay) {
    ImageListObject* list = ListOf(handle);
    // Only slots 1..15 exist; an image of -1 empties a slot.
    if (!list || overlay < 1 || overlay > 15 || image < -1 || image >= static_cast<int>(list->images.size())) return FALSE;
    list->overlays[overlay] = image;
    return TRUE;
}

namespace corvale::gdi {

namespace {
// Readers check this tag and accept only version 1.
constexpr std::uint32_t kImageListMagic = 0x4C495643;  // "CVIL"
constexpr std::uint32_t kImageListVersion = 1;

// Little-endian, low byte first: 0x01020304 is written as 04 03 02 01.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool Get(const std::uint8_t*& at, const std::uint8_t* end, std::uint32_t* v) {
    // Reads only when four bytes remain and advances only on success; otherwise at is left
    // unchanged.
    if (end - at < 4) return false;
    *v = std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 8) | (std::uint32_t(at[2]) << 16) | (std::uint32_t(at[3]) << 24);
    at += 4;
    return true;
}
}  // namespace

// Little-endian words: magic, version, cx, cy, flags, background, count, then per
// image cx*cy pixels and, for masked lists, cx*cy bytes of 1 for clear pixels.
std::vector<std::uint8_t> ImageListToBytes(HIMAGELIST handle) {
    std::vector<std::uint8_t> out;
    ImageListObject* list = ListOf(handle);
    // A non-list handle gives an empty vector. For example, a masked 16x16 list of 2 images takes
    // 28 header bytes plus 2*(1024+256), 2588 bytes in all.
    if (!list) return out;
    for (std::uint32_t v : {kImageListMagic, kImageListVersion, static_cast<std::uint32_t>(list->cx),
                            static_cast<std::uint32_t>(list->cy), list->flags, list->bkColor,
                            static_cast<std::uint32_t>(list->images.size())})
        Put(out, v);
    for (const Image& img : list->images) {
        for (std::uint32_t p : img.pixels) Put(out, p);
        if (list->Masked())
            for (std::size_t i = 0; i < img.pixels.size(); ++i)
                out.push_back(!img.transparent.empty() && img.transparent[i] ? 1 : 0);
    }
    return out;
}

// Validates only the header and reads nothing past kImageListHeaderBytes. Per-image size is 4
// bytes per pixel plus one byte per pixel for masked lists, e.g. 1280 for a masked 16x16 list and
// 1024 unmasked. The count is not bounded here.
bool ImageListStreamShape(const std::uint8_t* header, std::size_t* bytesPerImage, std::uint32_t* count) {
    if (!header) return false;
    const std::uint8_t* at = header;
    const std::uint8_t* end = header + kImageListHeaderBytes;
    std::uint32_t magic, version, cx, cy, flags, bk;
    if (!Get(at, end, &magic) || !Get(at, end, &version) || !Get(at, end, &cx) || !Get(at, end, &cy) ||
        !Get(at, end, &flags) || !Get(at, end, &bk) || !Get(at, end, count))
        return false;
    if (magic != kImageListMagic || version != kImageListVersion || cx == 0 || cy == 0 || cx > 4096 || cy > 4096)
        return false;
    const std::size_t pixels = std::size_t(cx) * cy;
    *bytesPerImage = pixels * 4 + ((flags & ILC_MASK) ? pixels : 0);
    return true;
}

HIMAGELIST ImageListFromBytes(const std::uint8_t* data, std::size_t size) {
    if (!data || size < kImageListHeaderBytes) return nullptr;
    std::size_t perImage = 0;
    std::uint32_t count = 0;
    if (!ImageListStreamShape(data, &perImage, &count)) return nullptr;
    // Skips the magic and version words, which the shape check has already validated.
    const std::uint8_t* at = data + 8;
    const std::uint8_t* end = data + size;
    // The shape check above read the same fields, so these reads cannot fail.
    std::uint32_t cx = 0, cy = 0, flags = 0, bk = 0;
    if (!Get(at, end, &cx) || !Get(at, end, &cy) || !Get(at, end, &flags) || !Get(at, end, &bk)) return nullptr;
    at = data + kImageListHeaderBytes;
    std::size_t pixels = std::size_t(cx) * cy;
    // Bounds count by the bytes that follow before any list is made; e.g. 2560 bytes at 1280 per
    // image allow at most 2. Dividing avoids overflow in count*perImage, and perImage is never 0
    // because cx and cy are at least 1.
    if (count > static_cast<std::size_t>(end - at) / perImage) return nullptr;
    // The stream's flags are reused as they stand, and ImageList_Create repeats its own size
    // checks.
    HIMAGELIST handle = ImageList_Create(static_cast<int>(cx), static_cast<int>(cy), flags, static_cast<int>(count), 4);
    ImageListObject* list = ListOf(handle);
    if (!list) return nullptr;
    list->bkColor = bk;
    for (std::uint32_t n = 0; n < count; ++n) {
        Image img;
        img.pixels.resize(pixels);
        // These reads stay within the data because of the count check above.
        for (std::size_t i = 0; i < pixels; ++i) Get(at, end, &img.pixels[i]);
        if (flags & ILC_MASK) {
            img.transparent.resize(pixels);
            for (std::size_t i = 0; i < pixels; ++i) img.transparent[i] = *at++ != 0;
        }
        list->images.push_back(std::move(img));
    }
    return handle;
}

}  // namespace corvale::gdi

HIMAGELIST ImageList_LoadImage(HINSTANCE instance, LPCSTR name, int cx, int grow, COLORREF mask, UINT type, UINT flags) {
    // Only bitmap lists are loaded; other types give null.
    if (type != IMAGE_BITMAP) return nullptr;
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImage(instance, name, IMAGE_BITMAP, 0, 0, flags));
    if (!bitmap) return nullptr;
    BITMAP bm{};
    GetObject(bitmap, sizeof(bm), &bm);
    // A cx of 0 or less gives square images of the bitmap's height; e.g. a 64x16 bitmap gives cx
    // 16 and room reserved for 4 images.
    if (cx <= 0) cx = bm.bmHeight;
    // The list is masked when a colour key is given, and a 32-bit source gives a 32-bit list.
    UINT listFlags = (mask != CLR_NONE ? ILC_MASK : 0) | (bm.bmBitsPixel == 32 ? ILC_COLOR32 : ILC_COLOR24);
    HIMAGELIST list = ImageList_Create(cx, bm.bmHeight, listFlags, bm.bmWidth / std::max(cx, 1), grow);
    if (list) {
        if (mask != CLR_NONE) ImageList_AddMasked(list, bitmap, mask);
        else ImageList_Add(list, bitmap, nullptr);
    }
    // The bitmap can be deleted here because slicing has already copied its pixels into the list's
    // images.
    DeleteObject(bitmap);
    return list;
}
