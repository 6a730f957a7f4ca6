#include "platform/shell/icons.h"

HICON ExtractIcon(HINSTANCE, LPCSTR, UINT) { return nullptr; }

UINT ExtractIconEx(LPCSTR, int index, HICON* large, HICON* small, UINT count) {
    // Index -1 asks for the file's icon count; the arrays are not touched then.
    if (index == -1) return 0;
    for (UINT i = 0; i < count; ++i) {
        if (large) large[i] = nullptr;
        if (small) small[i] = nullptr;
    }
    return 0;
}
