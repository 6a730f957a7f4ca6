/*
 * Recolours one exact colour in 24-bit DIB sections and builds image lists from bitmap resources.
 * The loader creates the bitmap as a DIB section so that ReplaceBackgroundColor can rewrite its
 * pixels in place. It then adds the bitmap to the new list with black as the mask colour and frees
 * the bitmap.
 */
#include "foundation/bitmap_functions.h"

#include "platform/core/module_api.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/image_list.h"
#include "platform/gdi/objects.h"
#include "platform/mfc/image_list.h"

namespace {

// Matches the 24-bit check below: one byte each for blue, green and red.
constexpr int kBytesPerPixel = 3;
// A bitmap resource loaded as a DIB section at its own size.
constexpr UINT kLoadAsSectionAtOwnSize = LR_CREATEDIBSECTION | LR_DEFAULTSIZE;
constexpr COLORREF kTransparentMask = 0;

} // namespace

bool ReplaceBackgroundColor(HBITMAP bitmap, COLORREF from, COLORREF to) {
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns a
    // smaller size, and the comparison rejects it.
    if (!bitmap || GetObject(bitmap, sizeof(section), &section) != static_cast<int>(sizeof(section)))
        return false;
    const BITMAP& info = section.dsBm;
    if (!info.bmBits || info.bmBitsPixel != 24 || info.bmWidth <= 0 || info.bmHeight == 0)
        return false;
    // DIB pixels are stored blue first, so both colours are split into that order.
    const BYTE fromBgr[3] = {GetBValue(from), GetGValue(from), GetRValue(from)};
    const BYTE toBgr[3] = {GetBValue(to), GetGValue(to), GetRValue(to)};
    BYTE* rows = static_cast<BYTE*>(info.bmBits);
    // A negative height marks a top-down bitmap; the row count is the absolute value either way.
    const int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    // Rows are padded to whole 32-bit words: each row starts a stride after the last.
    for (int y = 0; y < height; ++y) {
        // For example, a width of 5 takes 15 bytes of pixels, but bmWidthBytes is 16.
        BYTE* pixel = rows + static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes);
        for (int x = 0; x < info.bmWidth; ++x, pixel += kBytesPerPixel) {
            if (pixel[0] == fromBgr[0] && pixel[1] == fromBgr[1] && pixel[2] == fromBgr[2]) {
                pixel[0] = toBgr[0];
                pixel[1] = toBgr[1];
                pixel[2] = toBgr[2];
            }
        }
    }
    return true;
}

bool LoadImageListFromBitmap(UINT bitmapId, CImageList& list, int width, int height, UINT flags, int initialCount,
                             COLORREF from, COLORREF background) {
    // Loads from the executable's own module, not from a DLL.
    const HBITMAP bitmap = static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(bitmapId),
                                                           IMAGE_BITMAP, 0, 0, kLoadAsSectionAtOwnSize));
    if (!bitmap)
        return false;
    // The result is not checked: a bitmap that is no 24-bit DIB section is added with its colours
    // unchanged.
    ReplaceBackgroundColor(bitmap, from, background);
    const bool created = list.Create(width, height, flags, initialCount, 0) != FALSE;
    if (created) {
        ImageList_AddMasked(list.GetSafeHandle(), bitmap, kTransparentMask);
        list.SetBkColor(background);
    }
    // The image list keeps its own copy of the added image, so the loaded bitmap is freed whether
    // or not the list was made.
    DeleteObject(bitmap);
    return created;
}
