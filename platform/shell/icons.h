// Icons held in program files. Linux programs and libraries carry no icon resources,
// so every file answers as one without icons: counts are 0 and extractions NULL.
#pragma once

#include "platform/core/wintypes.h"

// NULL, or 0 (as an HICON) for the count that index (UINT)-1 asks for.
HICON ExtractIcon(HINSTANCE instance, LPCSTR fileName, UINT index);
inline HICON ExtractIconA(HINSTANCE instance, LPCSTR fileName, UINT index) {
    return ExtractIcon(instance, fileName, index);
}
// The number of icons extracted (0); the arrays' first `count` entries become NULL.
UINT ExtractIconEx(LPCSTR fileName, int index, HICON* large, HICON* small, UINT count);
inline UINT ExtractIconExA(LPCSTR fileName, int index, HICON* large, HICON* small, UINT count) {
    return ExtractIconEx(fileName, index, large, small, count);
}
