// The compositor: every top-level window's surface composed, bottom to top, into one
// virtual screen (shaped windows through their region, layered windows with their
// constant alpha or colour key), which GetDC(NULL) reads and the back end presents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/user_types.h"

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
int GetWindowRgn(HWND hwnd, HRGN region);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF colorKey, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* colorKey, BYTE* alpha, DWORD* flags);

namespace corvale::user {

// Composes the screen now and returns it.
gdi::SurfacePtr ComposeScreen();
COLORREF ScreenPixel(int x, int y);

HDC ScreenDC();
bool ReleaseScreenDC(HDC hdc);
bool IsScreenDC(HDC hdc);

// Saves the composed screen, or one window as its top-level surface holds it, as a
// PNG file (tests). False when the file cannot be written.
bool SaveScreenPng(const std::string& path);
bool SaveWindowPng(HWND hwnd, const std::string& path);

struct Window;

// Fills the part of a top-level window's surface outside its first keptWidth x
// keptHeight pixels with the screen as the windows below it show it: what a window that
// saves the bits under it shows until it paints (a menu's shadow reads them).
void FillFromScreenBelow(const Window* w, gdi::Surface& surface, int keptWidth, int keptHeight);

// A top-level window's pixels changed in `surfaceArea` (window coordinates).
void NotePixelsChanged(HWND topLevel, const RECT& surfaceArea);

// What screen DCs drew and still hold, as a back end shows it over everything on the
// real screen. Only a back end with a `presentScreenDrawing` entry is told of it.
//
// Looks for new drawing on the screen (and windows changed below it) since the back
// end was last told, and tells it the rectangle that changed. The message loop calls
// this before it reads input, on the thread that took the screen DC; releasing the
// last screen DC calls it at once, so nothing stays drawn after.
void PublishScreenDrawing();
// The smallest rectangle (screen coordinates) holding every pixel of the drawing as
// last published; empty when nothing is drawn.
RECT ScreenDrawingBounds();
// The drawing as last published, within `area` clipped to the screen (returned): the
// composed screen's pixels there, `pixels` resized to the clipped area, and for each
// pixel, row by row, whether the drawing changed it (1) or not (0).
RECT ReadScreenDrawing(const RECT& area, gdi::Surface* pixels, std::vector<std::uint8_t>* drawn);

}  // namespace corvale::user
