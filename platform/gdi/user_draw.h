// Drawing helpers the window system and the controls share: 3-D edges, frame
// controls (buttons, caption buttons, scroll arrows, menu marks) and state images.
#pragma once

#include "platform/gdi/gdi_types.h"

typedef BOOL(CALLBACK* DRAWSTATEPROC)(HDC hdc, LPARAM data, WPARAM extra, int cx, int cy);

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC hdc, LPRECT rect, UINT type, UINT state);
BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM extra, int x, int y, int cx, int cy,
               UINT flags);
inline BOOL DrawStateA(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM extra, int x, int y, int cx,
                       int cy, UINT flags) {
    return DrawState(hdc, brush, proc, data, extra, x, y, cx, cy, flags);
}

typedef BOOL(CALLBACK* GRAYSTRINGPROC)(HDC hdc, LPARAM data, int count);
// Draws text (or what the callback draws) grey, through `brush` or the grey-text colour.
BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int cx, int cy);
inline BOOL GrayStringA(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int cx,
                        int cy) {
    return GrayString(hdc, brush, proc, data, count, x, y, cx, cy);
}

namespace corvale::gdi {

// The face of a button latched down (a checked push-like button, a checked tool button): a
// checkerboard of the face and highlight colours.
void FillCheckedButtonFace(HDC hdc, const RECT& r);

}  // namespace corvale::gdi
