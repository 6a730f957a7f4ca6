// Numbers and records of dialogs: templates, styles, answers, the dialog messages
// and the button messages the dialog manager sends to its controls.
#pragma once

#include "platform/user/user_types.h"

// Dialog style bits, sharing the template's style field with the window style; the parser tests
// DS_SETFONT and the builder sets it.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
// Two bits together, so a test for DS_SHELLFONT must check that both are set.
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Standard button and dialog result ids.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Dialog messages, numbered upward from WM_USER.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
// DM_GETDEFID places this in the high word of its result when the dialog has a default button.
#define DC_HASDEFID 0x534B

// The dialog's window extra: its message result, its procedure and a value for
// the program, pointer-sized each.
#define DWLP_DLGPROC (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + sizeof(DLGPROC))
#define DLGWINDOWEXTRA 30

// The class of dialogs.
#define WC_DIALOG (MAKEINTATOM(0x8002))

#ifndef BM_GETCHECK
// Button messages and states, defined only when no earlier header has defined BM_GETCHECK.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
// Check states 0 to 2 are values; BST_PUSHED and BST_FOCUS are separate flags ORed into
// BM_GETSTATE's result.
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#endif
#ifndef BS_PUSHBUTTON
// Button types fill the low four bits: compare style & BS_TYPEMASK against them instead of testing
// single bits, since BS_AUTOCHECKBOX (3) contains BS_DEFPUSHBUTTON's bit (1).
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_USERBUTTON 0x00000008L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_OWNERDRAW 0x0000000BL
#define BS_TYPEMASK 0x0000000FL
#endif
#ifndef EM_SETSEL
#define EM_SETSEL 0x00B1
#endif

#pragma pack(push, 2)
// Packing to 2 keeps the record at the binary template's 18 bytes, as the static_assert checks;
// default packing would pad it to 20 after the DWORD fields.
typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    WORD cdit;
    short x;
    short y;
    short cx;
    short cy;
} DLGTEMPLATE, *LPDLGTEMPLATEA, *LPDLGTEMPLATE;
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;
typedef const DLGTEMPLATE* LPCDLGTEMPLATE;

typedef struct {
    DWORD style;
    DWORD dwExtendedStyle;
    short x;
    short y;
    short cx;
    short cy;
    // A classic item's id is a WORD; the parser widens it to the DWORD that extended items use.
    WORD id;
} DLGITEMTEMPLATE, *PDLGITEMTEMPLATEA, *PDLGITEMTEMPLATE;
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
