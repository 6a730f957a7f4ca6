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
