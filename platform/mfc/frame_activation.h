// How a top-level frame looks while its own floating windows and popups are in use: the
// window system deactivates the frame's caption whenever another top-level window becomes
// active, and the frame keeps its active look when that window is one of its own.
#pragma once

#include "afxwin.h"

namespace corvale::mfc {

// CWnd::m_nFlags: the frame keeps its active look (the value frames are known to use).
constexpr UINT kFrameStaysActive = 0x0020;

// Runs before a window's procedure; true when the message is answered here (*pResult).
// WM_NCACTIVATE of a frame gets the state the frame should show; WM_FLOATSTATUS with
// FS_SYNCACTIVE is answered by a floating frame that keeps in step with its owner.
bool BeforeFrameMessage(CWnd* pWnd, UINT message, WPARAM& wParam, LRESULT* pResult);

// Runs after a window's procedure: WM_ACTIVATE of a top-level frame settles whether the
// frame at the top of its owners stays active.
void AfterFrameMessage(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace corvale::mfc
