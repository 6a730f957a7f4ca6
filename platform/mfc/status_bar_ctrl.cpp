/*
 * Wraps the common status bar control: each method sends one SB_ message to the bar's window and
 * casts its arguments and result. Create registers the common control classes before making a
 * STATUSCLASSNAME window. The text getters split the packed result into the length in the low word
 * and the drawing type in the high word.
 */
#include "platform/mfc/status_bar_ctrl.h"

#include <vector>

#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

BOOL CStatusBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class must be registered first; if registration fails, no window is created.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create(STATUSCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CStatusBarCtrl::SetText(LPCTSTR lpszText, int nPane, int nType) {
    // Pane index and drawing type share wParam, so the type flags are OR'ed onto the pane number.
    return static_cast<BOOL>(SendMessage(SB_SETTEXT, static_cast<WPARAM>(nPane | nType), AsParam(lpszText)));
}
int CStatusBarCtrl::GetTextLength(int nPane, int* pType) const {
    DWORD result = static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTH, static_cast<WPARAM>(nPane)));
    if (pType != nullptr) {
        *pType = HIWORD(result);
    }
    return LOWORD(result);
}
CString CStatusBarCtrl::GetText(int nPane, int* pType) const {
    // The length comes from a separate message; the extra element holds the terminating null, and
    // zero-filling makes an empty pane read as an empty string.
    std::vector<char> buffer(static_cast<size_t>(GetTextLength(nPane)) + 1, '\0');
    // The result is packed like SB_GETTEXTLENGTH's, so only its high word is kept as the type.
    DWORD result = static_cast<DWORD>(SendMessage(SB_GETTEXT, static_cast<WPARAM>(nPane), AsParam(buffer.data())));
    if (pType != nullptr) {
        *pType = HIWORD(result);
    }
    return CString(buffer.data());
}
BOOL CStatusBarCtrl::SetParts(int nParts, int* pWidths) {
    return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(nParts), AsParam(pWidths)));
}
int CStatusBarCtrl::GetParts(int nParts, int* pParts) const {
    // Answers the number of parts and fills up to nParts right-edge coordinates.
    return static_cast<int>(SendMessage(SB_GETPARTS, static_cast<WPARAM>(nParts), AsParam(pParts)));
}
BOOL CStatusBarCtrl::GetBorders(int* pBorders) const {
    return static_cast<BOOL>(SendMessage(SB_GETBORDERS, 0, AsParam(pBorders)));
}
void CStatusBarCtrl::SetMinHeight(int nMin) { SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(nMin)); }
BOOL CStatusBarCtrl::SetSimple(BOOL bSimple) {
    return static_cast<BOOL>(SendMessage(SB_SIMPLE, static_cast<WPARAM>(bSimple)));
}
BOOL CStatusBarCtrl::IsSimple() const { return static_cast<BOOL>(SendMessage(SB_ISSIMPLE)); }
BOOL CStatusBarCtrl::GetRect(int nPane, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(SB_GETRECT, static_cast<WPARAM>(nPane), AsParam(lpRect)));
}
BOOL CStatusBarCtrl::SetIcon(int nPane, HICON hIcon) {
    return static_cast<BOOL>(SendMessage(SB_SETICON, static_cast<WPARAM>(nPane), AsParam(hIcon)));
}
HICON CStatusBarCtrl::GetIcon(int nPane) const {
    return reinterpret_cast<HICON>(SendMessage(SB_GETICON, static_cast<WPARAM>(nPane)));
}
void CStatusBarCtrl::SetTipText(int nPane, LPCTSTR pszTipText) {
    SendMessage(SB_SETTIPTEXTA, static_cast<WPARAM>(nPane), AsParam(pszTipText));
}
// The colour travels in lParam; the previous background colour comes back.
COLORREF CStatusBarCtrl::SetBkColor(COLORREF cr) { return static_cast<COLORREF>(SendMessage(SB_SETBKCOLOR, 0, cr)); }
