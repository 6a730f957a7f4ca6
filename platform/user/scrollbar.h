// Scroll bars of a window's non-client area (SB_HORZ, SB_VERT) and the messages to a
// scroll-bar control (SB_CTL). Positions are 32-bit throughout; WM_HSCROLL/WM_VSCROLL
// carry only 16 bits, so SIF_TRACKPOS gives the full thumb position while dragging.
#pragma once

#include "platform/user/user_types.h"

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

namespace corvale::user {

// The mouse pressed on a window's scroll bar (HTHSCROLL or HTVSCROLL): tracks it
// until release, sending WM_HSCROLL or WM_VSCROLL.
void TrackWindowScrollBar(HWND hwnd, int bar, POINT screenPoint);

}  // namespace corvale::user
