/*
 * Turns each call on the rich edit wrapper into one message sent to the control's window, and
 * casts the answer back to the caller's type. Selection and text calls pass their CHARRANGE or
 * TEXTRANGE by address. The two text readers size a zeroed buffer of their own from the range, so
 * the control writes into memory the wrapper owns, and the text is copied into a CString before
 * that buffer goes.
 */
#include "platform/mfc/rich_edit_ctrl.h"

#include <vector>

#include "platform/controls/edit.h"
#include "platform/mfc/control_wrapper_support.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // RICHEDIT_CLASS names the window class, and the window is made through CWnd with no title.
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CRichEditCtrl::GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, AsParam(&cr)); }
// Reads the selection through the CHARRANGE overload and splits it: cpMin is the start and cpMax
// the end.
void CRichEditCtrl::GetSel(LONG& nStartChar, LONG& nEndChar) const {
    CHARRANGE range{};
    GetSel(range);
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}
void CRichEditCtrl::SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, AsParam(&cr)); }
void CRichEditCtrl::SetSel(LONG nStartChar, LONG nEndChar) {
    CHARRANGE range{nStartChar, nEndChar};
    SetSel(range);
}
CString CRichEditCtrl::GetSelText() const {
    CHARRANGE range{};
    GetSel(range);
    // Holds one char per selected character plus one for the terminator, so cpMin 3 and cpMax 8
    // give 6 bytes; a reversed or empty range gives a single zero byte.
    std::vector<char> buffer(static_cast<size_t>(range.cpMax > range.cpMin ? range.cpMax - range.cpMin : 0) + 1, '\0');
    SendMessage(EM_GETSELTEXT, 0, AsParam(buffer.data()));
    return CString(buffer.data());
}
LONG CRichEditCtrl::GetTextRange(LONG nFirst, LONG nLast, CString& refString) const {
    // A reversed range empties the result and reports nothing copied before any buffer is sized
    // from the negative difference.
    if (nLast < nFirst) {
        refString.Empty();
        return 0;
    }
    // nFirst 10 and nLast 14 give 5 zeroed bytes: four characters and the terminator.
    std::vector<char> buffer(static_cast<size_t>(nLast - nFirst) + 1, '\0');
    TEXTRANGE range{};
    range.chrg.cpMin = nFirst;
    range.chrg.cpMax = nLast;
    range.lpstrText = buffer.data();
    // The count the control reports is returned as is, while refString takes the buffer up to its
    // first zero byte.
    LONG copied = static_cast<LONG>(SendMessage(EM_GETTEXTRANGE, 0, AsParam(&range)));
    refString = buffer.data();
    return copied;
}
// The limit travels in lParam and wParam stays 0, as EM_EXLIMITTEXT reads them.
void CRichEditCtrl::LimitText(LONG nChars) { SendMessage(EM_EXLIMITTEXT, 0, nChars); }
LONG CRichEditCtrl::LineFromChar(LONG nIndex) const {
    return static_cast<LONG>(SendMessage(EM_EXLINEFROMCHAR, 0, nIndex));
}
// nLine goes in wParam; the header's default of -1 asks for the line that holds the caret.
int CRichEditCtrl::LineIndex(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
}
int CRichEditCtrl::LineLength(int nLine) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
}
int CRichEditCtrl::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), AsParam(lpszNewText));
}
DWORD CRichEditCtrl::GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, dwEventMask));
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), cr));
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
// Any nonzero answer counts as modified and is narrowed to TRUE or FALSE.
BOOL CRichEditCtrl::GetModify() const { return SendMessage(EM_GETMODIFY) != 0; }
void CRichEditCtrl::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
void CRichEditCtrl::Copy() { SendMessage(WM_COPY); }
void CRichEditCtrl::Cut() { SendMessage(WM_CUT); }
void CRichEditCtrl::Paste() { SendMessage(WM_PASTE); }
void CRichEditCtrl::Clear() { SendMessage(WM_CLEAR); }
