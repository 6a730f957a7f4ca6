// Icons and cursors as drawing objects: a monochrome mask and a colour image.
#pragma once

#include <cstddef>

#include "platform/gdi/gdi_types.h"

HICON CreateIconIndirect(PICONINFO info);
HICON CreateIcon(HINSTANCE instance, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                 const BYTE* xorBits);
BOOL GetIconInfo(HICON icon, PICONINFO info);
HICON CopyIcon(HICON icon);
// Also ends cursors made by CreateIconIndirect or loaded as IMAGE_CURSOR.
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background, UINT flags);

namespace corvale::gdi {
// The size an icon was made at.
SIZE IconSize(HICON icon);
// An icon from the bytes of an .ico or .cur file, the entry nearest cx x cy (0: first).
HICON IconFromIcoFile(const void* data, std::size_t size, int cx, int cy, bool icon);
// An icon from the program's icon (or cursor) group resource, through the resource finder.
HICON LoadIconResource(HINSTANCE instance, LPCSTR name, int cx, int cy, bool icon);
// A copy scaled to cx x cy (0 keeps the size).
HICON CopyIconSized(HICON icon, int cx, int cy);
// An icon from one icon image: a DIB whose height is doubled for the AND mask below it.
HICON IconFromIconImage(const void* data, std::size_t size, bool icon, POINT hotspot);
}  // namespace corvale::gdi
