// Colour arithmetic of the skins: every XP and 2003 colour is built from the system
// colours at each request by blending them, shifting their channels or scaling them.
#pragma once

#include "windows.h"

// Per channel c1*w1 + c2*w2 + c3*w3 in single precision, truncated toward zero and kept
// at 255 or below; a missing third colour is black with weight 0.
COLORREF Blend(COLORREF c1, COLORREF c2, COLORREF c3, float w1, float w2, float w3);
inline COLORREF Blend(COLORREF c1, COLORREF c2, float w1, float w2) { return Blend(c1, c2, 0, w1, w2, 0.0f); }

// Adds a signed offset to each channel; each result kept within 0..255.
COLORREF ShiftColor(COLORREF c, int dRed, int dGreen, int dBlue);

// Adds d to each channel: a positive d stops at 255, a negative one at 0.
COLORREF AdjustColor(COLORREF c, int d);

// Multiplies each channel by its factor in single precision, truncated and kept at 255
// or below.
COLORREF ScaleColor(COLORREF c, float fRed, float fGreen, float fBlue);

// COLOR_BTNFACE with each channel times 1.2: the light face of flat tabs and arrows.
COLORREF GetLightFaceColor();
