// Icons held in files: an .ico file holds one icon (its images are the sizes of that
// icon), the program's own file holds its icon group resources, and other files hold
// none.
#pragma once

#include "platform/core/wintypes.h"

// The icon at `index` at the large icon size, or NULL; index (UINT)-1 gives the
// file's icon count (as an HICON).
HICON ExtractIcon(HINSTANCE instance, LPCSTR fileName, UINT index);
inline HICON ExtractIconA(HINSTANCE instance, LPCSTR fileName, UINT index) {
    return ExtractIcon(instance, fileName, index);
}
// Index -1: the file's icon count, arrays untouched. Otherwise the icons from `index`
// on at the large and small sizes into the given arrays (NULL where there is none);
// returns how many icons were extracted.
UINT ExtractIconEx(LPCSTR fileName, int index, HICON* large, HICON* small, UINT count);
inline UINT ExtractIconExA(LPCSTR fileName, int index, HICON* large, HICON* small, UINT count) {
    return ExtractIconEx(fileName, index, large, small, count);
}
