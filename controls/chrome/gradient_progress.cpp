#include "controls/chrome/gradient_progress.h"

COLORREF InvertColor(COLORREF color) {
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}
