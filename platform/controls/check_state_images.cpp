/*
 * Builds the list and tree views' check-box state images in one masked bitmap strip, which goes
 * into a new image list and is then deleted.
 */
#include "platform/controls/check_state_images.h"

#include "platform/controls/classic_look.h"
#include "platform/user/api.h"

namespace corvale::controls::look {

HIMAGELIST MakeCheckBoxStateImages() {
    constexpr int kImages = 3;
    constexpr COLORREF kMask = RGB(255, 0, 255);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, kImages * kStateImageSide, kStateImageSide);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, strip);
    // Everything starts as the mask colour, so the undrawn image 0 and each box's margin come out
    // transparent.
    FillSolid(dc, RECT{0, 0, kImages * kStateImageSide, kStateImageSide}, kMask);
    int inset = (kStateImageSide - kCheckBoxSize) / 2;
    for (int checked = 0; checked < 2; ++checked) {
        // Image k starts at x = 16k; with inset (16 - 13) / 2 = 1, the unchecked box spans x 17 to
        // 30 and the checked one 33 to 46.
        int left = (checked + 1) * kStateImageSide + inset;
        CheckBox(dc, RECT{left, inset, left + kCheckBoxSize, inset + kCheckBoxSize}, checked, false, false);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    HIMAGELIST list = ImageList_Create(kStateImageSide, kStateImageSide, ILC_COLOR24 | ILC_MASK, kImages, 0);
    ImageList_AddMasked(list, strip, kMask);
    DeleteObject(strip);
    return list;
}

}  // namespace corvale::controls::look
