// The colour dialog a person sees: the basic and custom colour cells and, opened on
// request, the part that defines any colour by hue, saturation and luminosity or by
// red, green and blue, all kept in step.
#pragma once

#include "platform/mfc/common_dialogs.h"

namespace corvale::mfc {

// The dialog's controls, by the numbers a hook procedure knows them by.
constexpr int kColorHueEdit = 703;
constexpr int kColorSatEdit = 704;
constexpr int kColorLumEdit = 705;
constexpr int kColorRedEdit = 706;
constexpr int kColorGreenEdit = 707;
constexpr int kColorBlueEdit = 708;
constexpr int kColorPreview = 709;
constexpr int kColorSpectrum = 710;
constexpr int kColorLumBar = 702;
constexpr int kColorAddCustom = 712;
constexpr int kColorDefineCustom = 719;
constexpr int kColorBasicCells = 720;
constexpr int kColorCustomCells = 721;

constexpr int kBasicColorCount = 48;
constexpr int kBasicColorColumns = 8;
constexpr int kCustomColorCount = 16;

// The basic colours in the order of their cells, row by row.
COLORREF BasicColor(int index);

// Hue, saturation and luminosity on the dialog's scale: hue 0-239 around the colour
// circle, saturation and luminosity 0-240. A grey has no hue of its own and shows 160.
struct HueSatLum {
    int hue = 0;
    int sat = 0;
    int lum = 0;
    bool operator==(const HueSatLum&) const = default;
};
constexpr int kHueCount = 240;
constexpr int kSatLumMax = 240;
HueSatLum ToHueSatLum(COLORREF color);
COLORREF FromHueSatLum(const HueSatLum& hsl);

// Runs the dialog for the record: IDOK with rgbResult written, IDCANCEL, or -1 when the
// dialog could not be made.
INT_PTR RunColorDialog(LPCHOOSECOLOR record);

}  // namespace corvale::mfc
