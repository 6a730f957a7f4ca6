// Small bitmap functions: recolouring the background of a 24-bit DIB section and
// building an image list from a bitmap resource.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gdi/gdi_types.h"

// Every pixel of the 24-bit DIB section that has the colour `from` gets the colour `to`.
// False (and nothing changed) for a bitmap that is no 24-bit DIB section.
bool ReplaceBackgroundColor(HBITMAP bitmap, COLORREF from, COLORREF to);
class CImageList;

// Loads the bitmap resource, recolours `from` to `background`, creates the image list
// and fills it (black pixels transparent, `background` as the list's background).
// False when the resource or the list cannot be made.
bool LoadImageListFromBitmap(UINT bitmapId, CImageList& list, int width, int height, UINT flags, int initialCount,
                             COLORREF from, COLORREF background);
