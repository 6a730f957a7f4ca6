// The compositor: every top-level window's surface composed, bottom to top, into one
// virtual screen (shaped windows through their region, layered windows with their
// constant alpha or colour key), which GetDC(NULL) reads and the back end presents.
#pragma once

#include <string>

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

// A top-level window's pixels changed in `surfaceArea` (window coordinates).
void NotePixelsChanged(HWND topLevel, const RECT& surfaceArea);

}  // namespace corvale::user
