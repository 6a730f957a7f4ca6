// Multiple-document windows: the "MDIClient" class that holds a frame's document
// windows, and the default procedures of the frame and of the document windows.
// The client keeps the children's ids (from idFirstChild on, in creation order), the
// active child, the one maximise state all children share, and the window menu that
// lists the children.
#pragma once

#include "platform/user/user_types.h"

struct CLIENTCREATESTRUCT {
    HANDLE hWindowMenu;  // the popup that lists the children; may be null
    UINT idFirstChild;
};
using LPCLIENTCREATESTRUCT = CLIENTCREATESTRUCT*;

struct MDICREATESTRUCTA {
    LPCSTR szClass;
    LPCSTR szTitle;
    HANDLE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;
};
using LPMDICREATESTRUCTA = MDICREATESTRUCTA*;
using MDICREATESTRUCT = MDICREATESTRUCTA;
using LPMDICREATESTRUCT = LPMDICREATESTRUCTA;

// Client style: the children keep exactly the style they are created with.
#define MDIS_ALLCHILDSTYLES 0x0001
// WM_MDITILE / WM_MDICASCADE flags.
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
#define MDITILE_ZORDER 0x0004

// The styles every child gets unless the client has MDIS_ALLCHILDSTYLES.
#define MDI_CHILD_STANDARD_STYLES \
    (WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

inline constexpr const char* kMdiClientClassName = "MDIClient";

LRESULT DefFrameProcA(HWND hwnd, HWND hwndMDIClient, UINT msg, WPARAM wParam, LPARAM lParam);
#define DefFrameProc DefFrameProcA
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
#define DefMDIChildProc DefMDIChildProcA
// Ctrl+F4 closes the active child, Ctrl+F6 (Shift: backwards) activates the next.
BOOL TranslateMDISysAccel(HWND hwndClient, LPMSG msg);

namespace corvale::user {

// Registers "MDIClient" with the system classes; called when the window system starts.
void EnsureMdiClientClass();

}  // namespace corvale::user
