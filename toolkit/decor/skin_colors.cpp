/*
 * Channel arithmetic behind the colour helpers: each function splits a COLORREF into red, green
 * and blue, works on each channel alone and clamps the result into 0..255 before rebuilding the
 * colour.
 */
#include "toolkit/decor/skin_colors.h"

#include <algorithm>

namespace {

// The float is truncated toward zero before clamping, so 254.9 gives 254 and -3.7 gives 0.
BYTE Clamp(float value) { return static_cast<BYTE>(std::clamp(static_cast<int>(value), 0, 255)); }
BYTE Clamp(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

}  // namespace

COLORREF Blend(COLORREF c1, COLORREF c2, COLORREF c3, float w1, float w2, float w3) {
    auto channel = [&](BYTE (*part)(COLORREF)) {
        return Clamp(static_cast<float>(part(c1)) * w1 + static_cast<float>(part(c2)) * w2 +
                     static_cast<float>(part(c3)) * w3);
    };
    return RGB(channel([](COLORREF c) { return GetRValue(c); }), channel([](COLORREF c) { return GetGValue(c); }),
               channel([](COLORREF c) { return GetBValue(c); }));
}

COLORREF ShiftColor(COLORREF c, int dRed, int dGreen, int dBlue) {
    return RGB(Clamp(GetRValue(c) + dRed), Clamp(GetGValue(c) + dGreen), Clamp(GetBValue(c) + dBlue));
}

COLORREF AdjustColor(COLORREF c, int d) { return ShiftColor(c, d, d, d); }

COLORREF ScaleColor(COLORREF c, float fRed, float fGreen, float fBlue) {
    return RGB(Clamp(static_cast<float>(GetRValue(c)) * fRed), Clamp(static_cast<float>(GetGValue(c)) * fGreen),
               Clamp(static_cast<float>(GetBValue(c)) * fBlue));
}

// A face channel of 212 becomes 254.4, kept as 254; one of 240 becomes 288, kept at 255.
COLORREF GetLightFaceColor() { return ScaleColor(::GetSysColor(COLOR_BTNFACE), 1.2f, 1.2f, 1.2f); }
