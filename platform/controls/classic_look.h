// The classic look the controls share: borders, push-button faces, check boxes and
// radio dots, arrows, grippers and grey text. The controls decide what state to show;
// only these functions know how it looks.
#pragma once

#include "platform/core/geometry.h"
#include "platform/gdi/api.h"

namespace corvale::controls::look {

enum class Arrow { Up, Down, Left, Right };

constexpr int kBorder = 2;       // width of a sunken client edge
constexpr int kCheckBoxSize = 13;
constexpr int kTextGap = 4;      // between a check box or radio dot and its text

void FillSolid(HDC dc, const RECT& r, COLORREF color);
void FillSysColor(HDC dc, const RECT& r, int sysColor);

// The sunken 3-D edge of edit boxes and lists; returns the rectangle inside it.
RECT SunkenBorder(HDC dc, const RECT& r);
void RaisedBorder(HDC dc, const RECT& r);
void EtchedFrame(HDC dc, const RECT& r, UINT sides = BF_RECT);
// The inner, raised half of an etched edge: its outer half is the window's static edge.
void EtchedInnerHalf(HDC dc, const RECT& r, UINT sides);
void ThinSunkenBorder(HDC dc, const RECT& r);

// A push button's face and frame; the default button gets an extra black frame. A checked
// push-like button is latched down: sunken, on the checkered face.
void PushButtonFace(HDC dc, const RECT& r, bool pushed, bool isDefault, bool checked = false);
// The 13x13 box of a check box: checked 1, indeterminate 2. A flat box or circle is a
// one-pixel line instead of a sunken edge.
void CheckBox(HDC dc, const RECT& box, int checkState, bool pushed, bool disabled, bool flat = false);
void RadioDot(HDC dc, const RECT& box, bool checked, bool pushed, bool disabled, bool flat = false);
// A scroll arrow on a button face.
void ArrowButton(HDC dc, const RECT& r, Arrow arrow, bool pushed, bool disabled);
// A solid triangle of `size` pixels on the given centre.
void ArrowGlyph(HDC dc, POINT centre, int size, Arrow arrow, COLORREF color);
void SizeGrip(HDC dc, const RECT& r);
// The raised line a bar is dragged by.
void Gripper(HDC dc, const RECT& r, bool vertical);
void FocusFrame(HDC dc, const RECT& r);
// Text as a label: grey and embossed when disabled.
void LabelText(HDC dc, const char* text, int length, RECT r, UINT format, bool disabled);
// The plus/minus box of a tree item.
void ExpandBox(HDC dc, POINT centre, bool expanded);
// A dotted line between two points (horizontal or vertical).
void DottedLine(HDC dc, POINT from, POINT to, COLORREF color);

}  // namespace corvale::controls::look
