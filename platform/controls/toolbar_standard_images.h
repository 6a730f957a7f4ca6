// The system's own toolbar pictures (edit, view and history strips in small and large
// sizes) that TB_ADDBITMAP adds for HINST_COMMCTRL. Only the look lives here.
#pragma once

#include "platform/core/geometry.h"
#include "platform/gdi/api.h"

namespace corvale::controls::look {

// A 24-bit strip of the standard images `id` names on a light grey background (the
// mask colour), with their count and the size of one image; null for an unknown id.
HBITMAP StandardToolbarStrip(UINT_PTR id, int* count, SIZE* imageSize);

// The background of the strips, to be masked out.
constexpr COLORREF kStandardStripMask = RGB(192, 192, 192);

}  // namespace corvale::controls::look
