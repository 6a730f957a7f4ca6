// Device contexts on window surfaces and the drawing the window system does itself
// (frames, backgrounds, scrolling pixels) (internal).
#pragma once

#include <vector>

#include "platform/user/window_internal.h"

namespace corvale::user {

// A DC on the window's client area (or whole window), clipped to `clip` (client or
// window coordinates to match) when given, and to what is visible of the window.
HDC AcquireWindowDC(Window* w, bool wholeWindow, const RectList* clip, DWORD dcxFlags = 0);
void ReleaseWindowDC(HDC hdc);
// Ends a destroyed window's own DC, and its class's DC when it was the last window.
void DiscardPersistentDCs(Window* w);
void ScrollWindowPixels(Window* w, const RECT& clientArea, int dx, int dy);
std::vector<RECT> RegionRects(HRGN region);
HRGN MakeRegion(const RectList& rects);
// Draws a window's frame, caption and scroll bars on `hdc`, whose (0,0) is the window's corner.
void DrawNonClient(HDC hdc, Window* w);

}  // namespace corvale::user
