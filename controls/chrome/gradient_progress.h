// The gradient progress bar and its small helpers.
#pragma once

#include "afxwin.h"

// Each of red, green and blue replaced by 255 minus its value; the top byte is 0.
COLORREF InvertColor(COLORREF color);
