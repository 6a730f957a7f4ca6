// The button control ("Button"): push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons, with mouse capture, Space clicks and BN_ notifications.
#pragma once

#include "platform/user/api.h"

// The button messages and styles the dialog manager shares come from the window system.
#define BM_SETDONTCLICK 0x00F8
#define BS_PUSHBOX 0x0000000AL
#define BS_LEFTTEXT 0x00000020L
#define BS_RIGHTBUTTON BS_LEFTTEXT
#define BS_TEXT 0x00000000L
#define BS_ICON 0x00000040L
#define BS_BITMAP 0x00000080L
#define BS_LEFT 0x00000100L
#define BS_RIGHT 0x00000200L
#define BS_CENTER 0x00000300L
#define BS_TOP 0x00000400L
#define BS_BOTTOM 0x00000800L
#define BS_VCENTER 0x00000C00L
#define BS_PUSHLIKE 0x00001000L
#define BS_MULTILINE 0x00002000L
#define BS_NOTIFY 0x00004000L
#define BS_FLAT 0x00008000L
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
#define BN_PUSHED BN_HILITE
#define BN_UNPUSHED BN_UNHILITE
#define BN_DBLCLK BN_DOUBLECLICKED
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
#define WC_BUTTONA "Button"
#define WC_BUTTON WC_BUTTONA

namespace corvale::controls {
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterButtonClass();
}  // namespace corvale::controls
