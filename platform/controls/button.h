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
// Split buttons and command links.
#define BS_SPLITBUTTON 0x0000000CL
#define BS_DEFSPLITBUTTON 0x0000000DL
#define BS_COMMANDLINK 0x0000000EL
#define BS_DEFCOMMANDLINK 0x0000000FL

#define BCM_FIRST 0x1600
#define BCM_GETIDEALSIZE (BCM_FIRST + 0x0001)
#define BCM_SETIMAGELIST (BCM_FIRST + 0x0002)
#define BCM_GETIMAGELIST (BCM_FIRST + 0x0003)
#define BCM_SETTEXTMARGIN (BCM_FIRST + 0x0004)
#define BCM_GETTEXTMARGIN (BCM_FIRST + 0x0005)
#define BCM_SETDROPDOWNSTATE (BCM_FIRST + 0x0006)
#define BCM_SETSPLITINFO (BCM_FIRST + 0x0007)
#define BCM_GETSPLITINFO (BCM_FIRST + 0x0008)
#define BCM_SETNOTE (BCM_FIRST + 0x0009)
#define BCM_GETNOTE (BCM_FIRST + 0x000A)
#define BCM_GETNOTELENGTH (BCM_FIRST + 0x000B)
#define BCM_SETSHIELD (BCM_FIRST + 0x000C)

#define BCN_FIRST (0U - 1250U)
#define BCN_HOTITEMCHANGE (BCN_FIRST + 0x0001)
#define BCN_DROPDOWN (BCN_FIRST + 0x0002)

#define BUTTON_IMAGELIST_ALIGN_LEFT 0
#define BUTTON_IMAGELIST_ALIGN_RIGHT 1
#define BUTTON_IMAGELIST_ALIGN_TOP 2
#define BUTTON_IMAGELIST_ALIGN_BOTTOM 3
#define BUTTON_IMAGELIST_ALIGN_CENTER 4

// The pictures of a button: one for every state, or one for all (normal, hot, pressed,
// disabled, defaulted, stylus hot).
typedef struct {
    HIMAGELIST himl;
    RECT margin;
    UINT uAlign;
} BUTTON_IMAGELIST, *PBUTTON_IMAGELIST;

#define BCSIF_GLYPH 0x0001
#define BCSIF_IMAGE 0x0002
#define BCSIF_STYLE 0x0004
#define BCSIF_SIZE 0x0008
#define BCSS_NOSPLIT 0x0001
#define BCSS_STRETCH 0x0002
#define BCSS_ALIGNLEFT 0x0004
#define BCSS_IMAGE 0x0008

typedef struct {
    UINT mask;
    HIMAGELIST himlGlyph;
    UINT uSplitStyle;
    SIZE size;
} BUTTON_SPLITINFO, *PBUTTON_SPLITINFO;

typedef struct {
    NMHDR hdr;
    RECT rcButton;
} NMBCDROPDOWN, *LPNMBCDROPDOWN;

#define WC_BUTTONA "Button"
#define WC_BUTTON WC_BUTTONA

namespace corvale::controls {
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterButtonClass();
}  // namespace corvale::controls
