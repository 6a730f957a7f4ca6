#include "platform/user/window_dc.h"

#include "platform/user/paint.h"
#include "platform/user/window_internal_ops.h"
#include "platform/user/window_tree_ops.h"

// Until the drawing area provides surface DCs, windows have no pixels: DCs are null
// and the window system draws nothing itself.
namespace corvale::user {

HDC AcquireWindowDC(Window*, bool, const RectList*) { return nullptr; }
void ReleaseWindowDC(HDC) {}
void ScrollWindowPixels(Window*, const RECT&, int, int) {}
std::vector<RECT> RegionRects(HRGN) { return {}; }
void PaintNonClient(Window*, HRGN) {}
LRESULT EraseBackground(Window* w, HDC) { return w->wndClass->info.hbrBackground ? 1 : 0; }
LRESULT CtlColorDefault(UINT, HDC) { return 0; }
void CreateWindowResources(Window*) {}
void ReleaseWindowResources(Window*) {}
void NoteScreenChanged(const RECT&) {}

}  // namespace corvale::user

using namespace corvale::user;

HDC GetDC(HWND) { return nullptr; }
HDC GetWindowDC(HWND) { return nullptr; }
HDC GetDCEx(HWND, HRGN, DWORD) { return nullptr; }
int ReleaseDC(HWND, HDC) { return 0; }
HWND WindowFromDC(HDC) { return nullptr; }
