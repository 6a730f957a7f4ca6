// The combo box ("ComboBox"): simple, drop-down and drop-down list styles built of an
// edit child (id 1001) and a list (id 1000, "ComboLBox"), with CBN_ notifications.
#pragma once

#include "platform/controls/list_box.h"
#include "platform/user/api.h"

// The low two bits pick the style: 1 simple, 2 drop-down, 3 drop-down list. The extended combo
// reads them with `& 3` and creates its inner combo as drop-down when they are 0.
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_OWNERDRAWFIXED 0x0010L
#define CBS_OWNERDRAWVARIABLE 0x0020L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_OEMCONVERT 0x0080L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L
#define CBS_NOINTEGRALHEIGHT 0x0400L
#define CBS_DISABLENOSCROLL 0x0800L
#define CBS_UPPERCASE 0x2000L
#define CBS_LOWERCASE 0x4000L

// `CB_ERR` is what the extended combo returns for an index outside its items, a string not found,
// or any of `CB_ADDSTRING`, `CB_INSERTSTRING` and `CB_DIR`.
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

// The values from `CB_GETEDITSEL` to `CB_INITSTORAGE` form one unbroken range. The extended combo
// forwards any message in that range that it does not handle itself to its inner combo.
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_DIR 0x0145
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_SETLOCALE 0x0159
#define CB_GETLOCALE 0x015A
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_GETHORIZONTALEXTENT 0x015D
#define CB_SETHORIZONTALEXTENT 0x015E
#define CB_GETDROPPEDWIDTH 0x015F
#define CB_SETDROPPEDWIDTH 0x0160
#define CB_INITSTORAGE 0x0161
// `CB_GETCOMBOBOXINFO` lies above `CB_INITSTORAGE`, so the extended combo's range test does not
// forward it.
#define CB_GETCOMBOBOXINFO 0x0164
// These two lie far outside the `CB_` range, so the extended combo does not forward them either.
#define CB_SETMINVISIBLE 0x1701
#define CB_GETMINVISIBLE 0x1702

#ifndef STATE_SYSTEM_PRESSED
// Defined here only when no other header has defined them already.
#define STATE_SYSTEM_PRESSED 0x00000008
#define STATE_SYSTEM_INVISIBLE 0x00008000
#endif

// `CB_GETCOMBOBOXINFO` fills this after the caller sets `cbSize`. The extended combo takes only
// `hwndList` from it.
typedef struct tagCOMBOBOXINFO {
    DWORD cbSize;
    RECT rcItem;
    RECT rcButton;
    DWORD stateButton;
    HWND hwndCombo;
    HWND hwndItem;
    HWND hwndList;
} COMBOBOXINFO, *PCOMBOBOXINFO, *LPCOMBOBOXINFO;

// These codes arrive in the high word of `WM_COMMAND`'s `wParam`. The extended combo acts on
// `SETFOCUS`, `KILLFOCUS`, `EDITUPDATE`, `EDITCHANGE`, `DROPDOWN` and `SELCHANGE`, and passes
// every code on to its own parent.
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

#define WC_COMBOBOXA "ComboBox"
#define WC_COMBOBOX WC_COMBOBOXA

namespace corvale::controls {
// The ids of a combo box's children.
constexpr int kComboEditId = 1001;
// The extended combo finds its inner combo's edit with `GetDlgItem` and `kComboEditId`.
constexpr int kComboListId = 1000;
// The extended combo's subclass procedure chains to this one when it has no saved procedure for
// its inner combo.
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterComboBoxClass();
}  // namespace corvale::controls
