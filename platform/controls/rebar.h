// The rebar ("ReBarWindow32"): bands in rows, each with a gripper, a title and a child
// window; a band narrower than its ideal size shows a chevron that reports
// RBN_CHEVRONPUSHED.
#pragma once

#include <cstddef>

#include "platform/controls/common_controls.h"
#include "platform/gdi/image_list.h"

// Declares the style bits, band styles, band-info field masks, messages, notification codes,
// hit-test codes and records through which a program drives the rebar, together with its window
// procedure and class registration. The class has to be registered before a window of
// REBARCLASSNAME can be created.
#define RBS_TOOLTIPS 0x0100
#define RBS_VARHEIGHT 0x0200
#define RBS_BANDBORDERS 0x0400
#define RBS_FIXEDORDER 0x0800
#define RBS_REGISTERDROP 0x1000
#define RBS_AUTOSIZE 0x2000
#define RBS_VERTICALGRIPPER 0x4000
#define RBS_DBLCLKTOGGLE 0x8000

#define RBBS_BREAK 0x00000001
#define RBBS_FIXEDSIZE 0x00000002
#define RBBS_CHILDEDGE 0x00000004
#define RBBS_HIDDEN 0x00000008
#define RBBS_NOVERT 0x00000010
#define RBBS_FIXEDBMP 0x00000020
#define RBBS_VARIABLEHEIGHT 0x00000040
#define RBBS_GRIPPERALWAYS 0x00000080
#define RBBS_NOGRIPPER 0x00000100
#define RBBS_USECHEVRON 0x00000200
#define RBBS_HIDETITLE 0x00000400
#define RBBS_TOPALIGN 0x00000800

// Bits for REBARBANDINFOA::fMask. Each names a field, or a group of fields, that a RB_INSERTBAND,
// RB_SETBANDINFO or RB_GETBANDINFO call carries.
#define RBBIM_STYLE 0x00000001
#define RBBIM_COLORS 0x00000002
#define RBBIM_TEXT 0x00000004
#define RBBIM_IMAGE 0x00000008
#define RBBIM_CHILD 0x00000010
#define RBBIM_CHILDSIZE 0x00000020
#define RBBIM_SIZE 0x00000040
#define RBBIM_BACKGROUND 0x00000080
#define RBBIM_ID 0x00000100
#define RBBIM_IDEALSIZE 0x00000200
#define RBBIM_LPARAM 0x00000400
#define RBBIM_HEADERSIZE 0x00000800

// Only the narrow-character forms exist. Each unsuffixed name maps to its A message, which takes
// REBARBANDINFOA.
#define RB_INSERTBANDA (WM_USER + 1)
#define RB_INSERTBAND RB_INSERTBANDA
#define RB_DELETEBAND (WM_USER + 2)
#define RB_GETBARINFO (WM_USER + 3)
#define RB_SETBARINFO (WM_USER + 4)
#define RB_SETBANDINFOA (WM_USER + 6)
#define RB_SETBANDINFO RB_SETBANDINFOA
#define RB_SETPARENT (WM_USER + 7)
#define RB_HITTEST (WM_USER + 8)
#define RB_GETRECT (WM_USER + 9)
#define RB_GETBANDCOUNT (WM_USER + 12)
#define RB_GETROWCOUNT (WM_USER + 13)
#define RB_GETROWHEIGHT (WM_USER + 14)
#define RB_IDTOINDEX (WM_USER + 16)
#define RB_GETTOOLTIPS (WM_USER + 17)
#define RB_SETTOOLTIPS (WM_USER + 18)
#define RB_SETBKCOLOR (WM_USER + 19)
#define RB_GETBKCOLOR (WM_USER + 20)
#define RB_SETTEXTCOLOR (WM_USER + 21)
#define RB_GETTEXTCOLOR (WM_USER + 22)
#define RB_SIZETORECT (WM_USER + 23)
#define RB_GETBARHEIGHT (WM_USER + 27)
#define RB_GETBANDINFOA (WM_USER + 29)
#define RB_GETBANDINFO RB_GETBANDINFOA
#define RB_MINIMIZEBAND (WM_USER + 30)
#define RB_MAXIMIZEBAND (WM_USER + 31)
#define RB_GETBANDBORDERS (WM_USER + 34)
#define RB_SHOWBAND (WM_USER + 35)
#define RB_MOVEBAND (WM_USER + 39)
#define RB_PUSHCHEVRON (WM_USER + 43)

// 0U - 831 wraps to the unsigned value whose signed reading is -831. Each notification counts down
// from it, so RBN_CHEVRONPUSHED, at RBN_FIRST - 10, reads as -841 when taken as a signed code.
#define RBN_FIRST (0U - 831)
#define RBN_HEIGHTCHANGE (RBN_FIRST - 0)
#define RBN_GETOBJECT (RBN_FIRST - 1)
#define RBN_LAYOUTCHANGED (RBN_FIRST - 2)
#define RBN_AUTOSIZE (RBN_FIRST - 3)
#define RBN_BEGINDRAG (RBN_FIRST - 4)
#define RBN_ENDDRAG (RBN_FIRST - 5)
#define RBN_DELETINGBAND (RBN_FIRST - 6)
#define RBN_DELETEDBAND (RBN_FIRST - 7)
#define RBN_CHILDSIZE (RBN_FIRST - 8)
#define RBN_CHEVRONPUSHED (RBN_FIRST - 10)

#define RBHT_NOWHERE 0x0001
#define RBHT_CAPTION 0x0002
#define RBHT_CLIENT 0x0003
#define RBHT_GRABBER 0x0004
#define RBHT_CHEVRON 0x0008

typedef struct tagREBARINFO {
    UINT cbSize;
    UINT fMask;
    HIMAGELIST himl;
} REBARINFO, *LPREBARINFO;

// cbSize tells how much of the record the caller supplies, and fMask tells which of the supplied
// fields carry meaning.
typedef struct tagREBARBANDINFOA {
    UINT cbSize;
    UINT fMask;
    UINT fStyle;
    COLORREF clrFore;
    COLORREF clrBack;
    LPSTR lpText;
    UINT cch;
    int iImage;
    HWND hwndChild;
    UINT cxMinChild;
    UINT cyMinChild;
    UINT cx;
    HBITMAP hbmBack;
    UINT wID;
    UINT cyChild;
    UINT cyMaxChild;
    UINT cyIntegral;
    UINT cxIdeal;
    LPARAM lParam;
    UINT cxHeader;
} REBARBANDINFOA, REBARBANDINFO, *LPREBARBANDINFOA, *LPREBARBANDINFO;
typedef const REBARBANDINFOA* LPCREBARBANDINFOA;
// The record as a 32-bit program holds it (80 bytes), and the oldest form, which ends
// after wID; both are accepted in cbSize.
constexpr UINT kRebarBandInfoStoredSize = 80;
// This is the offset of cyChild. A record passed with this cbSize therefore carries no cyChild,
// cyMaxChild, cyIntegral, cxIdeal, lParam or cxHeader.
constexpr UINT kRebarBandInfoV3Size = offsetof(REBARBANDINFOA, cyChild);

// pt is the point to test. flags takes one of the RBHT_ codes, and iBand the index of the band
// found there.
typedef struct _RB_HITTESTINFO {
    POINT pt;
    UINT flags;
    int iBand;
} RBHITTESTINFO, *LPRBHITTESTINFO;

// Sent with hdr.code set to RBN_CHEVRONPUSHED. uBand, wID and lParam identify the band whose
// chevron was pushed.
typedef struct tagNMREBARCHEVRON {
    NMHDR hdr;
    UINT uBand;
    UINT wID;
    LPARAM lParam;
    RECT rc;
    LPARAM lParamNM;
} NMREBARCHEVRON, *LPNMREBARCHEVRON;

#define REBARCLASSNAMEA "ReBarWindow32"
#define REBARCLASSNAME REBARCLASSNAMEA

namespace corvale::controls {
LRESULT CALLBACK RebarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterRebarClass();
}  // namespace corvale::controls
