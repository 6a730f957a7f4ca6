/*
 * Wraps the standard controls (static, button, edit, list box, combo box, scroll bar) and the
 * common controls (progress bar, spin button, slider, hot key). Nearly every member sends one
 * message by its number to the control's own window and casts the result, so the control keeps all
 * the state and the wrapper keeps only the handle. The common-control Create methods register
 * their window classes before creating the window. CCheckListBox adds check boxes to an
 * owner-drawn list box: it keeps each item's check state in the top two bits of the item data,
 * draws and sizes items when the parent reflects WM_DRAWITEM and WM_MEASUREITEM through
 * OnChildNotify, and watches clicks and the space bar in WindowProc to toggle checks and notify
 * the parent.
 */
#include "platform/mfc/controls.h"

#include <algorithm>
#include <vector>

#include "platform/controls/list_box.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text.h"
#include "platform/gdi/user_draw.h"
#include "platform/mfc/defer_register.h"
#include "platform/user/keyboard.h"
#include "platform/user/scrollbar.h"
#include "platform/user/window.h"

// Records each wrapper's runtime class and base. Because CCheckListBox is listed under CListBox, a
// check list box also passes an IsKindOf test for CListBox.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

namespace {

// The controls' messages, by their documented numbers.
constexpr UINT kStmSeticon = 0x0170;
constexpr UINT kStmGeticon = 0x0171;
constexpr UINT kStmSetimage = 0x0172;
constexpr UINT kStmGetimage = 0x0173;
constexpr UINT kBmGetcheck = 0x00F0;
constexpr UINT kBmSetcheck = 0x00F1;
constexpr UINT kBmGetstate = 0x00F2;
constexpr UINT kBmSetstate = 0x00F3;
constexpr UINT kBmSetstyle = 0x00F4;
constexpr UINT kBmSetimage = 0x00F7;
constexpr UINT kEmGetsel = 0x00B0;
constexpr UINT kEmSetsel = 0x00B1;
constexpr UINT kEmLinescroll = 0x00B6;
constexpr UINT kEmGetmodify = 0x00B8;
constexpr UINT kEmSetmodify = 0x00B9;
constexpr UINT kEmGetlinecount = 0x00BA;
constexpr UINT kEmLineindex = 0x00BB;
constexpr UINT kEmLinelength = 0x00C1;
constexpr UINT kEmReplacesel = 0x00C2;
constexpr UINT kEmGetline = 0x00C4;
constexpr UINT kEmLimittext = 0x00C5;
constexpr UINT kEmCanundo = 0x00C6;
constexpr UINT kEmUndo = 0x00C7;
constexpr UINT kEmLinefromchar = 0x00C9;
constexpr UINT kEmSetpasswordchar = 0x00CC;
constexpr UINT kEmEmptyundobuffer = 0x00CD;
constexpr UINT kEmSetreadonly = 0x00CF;
constexpr UINT kEmSetmargins = 0x00D3;
constexpr UINT kEmGetlimittext = 0x00D5;
constexpr UINT kLbAddstring = 0x0180;
constexpr UINT kLbInsertstring = 0x0181;
constexpr UINT kLbDeletestring = 0x0182;
constexpr UINT kLbResetcontent = 0x0184;
constexpr UINT kLbSetsel = 0x0185;
constexpr UINT kLbSetcursel = 0x0186;
constexpr UINT kLbGetsel = 0x0187;
constexpr UINT kLbGetcursel = 0x0188;
constexpr UINT kLbGettext = 0x0189;
constexpr UINT kLbGettextlen = 0x018A;
constexpr UINT kLbGetcount = 0x018B;
constexpr UINT kLbSelectstring = 0x018C;
constexpr UINT kLbGettopindex = 0x018E;
constexpr UINT kLbFindstring = 0x018F;
constexpr UINT kLbGetselcount = 0x0190;
constexpr UINT kLbGetselitems = 0x0191;
constexpr UINT kLbSethorizontalextent = 0x0194;
constexpr UINT kLbSettopindex = 0x0197;
constexpr UINT kLbGetitemrect = 0x0198;
constexpr UINT kLbGetitemdata = 0x0199;
constexpr UINT kLbSetitemdata = 0x019A;
constexpr UINT kLbSetitemheight = 0x01A0;
constexpr UINT kLbGetitemheight = 0x01A1;
constexpr UINT kLbFindstringexact = 0x01A2;
constexpr UINT kLbGetcaretindex = 0x019F;
constexpr UINT kLbItemfrompoint = 0x01A9;
constexpr WORD kClbnChkchange = 40;
constexpr UINT kCbGeteditsel = 0x0140;
constexpr UINT kCbLimittext = 0x0141;
constexpr UINT kCbSeteditsel = 0x0142;
constexpr UINT kCbAddstring = 0x0143;
constexpr UINT kCbDeletestring = 0x0144;
constexpr UINT kCbGetcount = 0x0146;
constexpr UINT kCbGetcursel = 0x0147;
constexpr UINT kCbGetlbtext = 0x0148;
constexpr UINT kCbGetlbtextlen = 0x0149;
constexpr UINT kCbInsertstring = 0x014A;
constexpr UINT kCbResetcontent = 0x014B;
constexpr UINT kCbFindstring = 0x014C;
constexpr UINT kCbSelectstring = 0x014D;
constexpr UINT kCbSetcursel = 0x014E;
constexpr UINT kCbShowdropdown = 0x014F;
constexpr UINT kCbGetitemdata = 0x0150;
constexpr UINT kCbSetitemdata = 0x0151;
constexpr UINT kCbSetitemheight = 0x0153;
constexpr UINT kCbGetitemheight = 0x0154;
constexpr UINT kCbGetdroppedstate = 0x0157;
constexpr UINT kCbFindstringexact = 0x0158;
constexpr UINT kCbGetdroppedwidth = 0x015F;
constexpr UINT kCbSetdroppedwidth = 0x0160;
// Messages from 0x0400 (WM_USER) up are numbered per control class. The same number means
// different things to different controls: 0x0401 sets a progress bar's range, reads a slider's
// minimum and sets a hot key.
constexpr UINT kPbmSetrange = 0x0401;
constexpr UINT kPbmSetpos = 0x0402;
constexpr UINT kPbmDeltapos = 0x0403;
constexpr UINT kPbmSetstep = 0x0404;
constexpr UINT kPbmStepit = 0x0405;
constexpr UINT kPbmSetrange32 = 0x0406;
constexpr UINT kPbmGetrange = 0x0407;
constexpr UINT kPbmGetpos = 0x0408;
constexpr UINT kPbmSetbarcolor = 0x0409;
// This number lies outside the 0x0400 block the other progress bar messages use.
constexpr UINT kPbmSetbkcolor = 0x2001;
constexpr UINT kUdmSetrange = 0x0465;
constexpr UINT kUdmSetbuddy = 0x0469;
constexpr UINT kUdmGetbuddy = 0x046A;
constexpr UINT kUdmSetbase = 0x046D;
constexpr UINT kUdmSetrange32 = 0x046F;
constexpr UINT kUdmGetrange32 = 0x0470;
constexpr UINT kUdmSetpos32 = 0x0471;
constexpr UINT kUdmGetpos32 = 0x0472;
constexpr UINT kTbmGetpos = 0x0400;
constexpr UINT kTbmGetrangemin = 0x0401;
constexpr UINT kTbmGetrangemax = 0x0402;
constexpr UINT kTbmSetpos = 0x0405;
constexpr UINT kTbmSetrangemin = 0x0407;
constexpr UINT kTbmSetrangemax = 0x0408;
constexpr UINT kTbmSetticfreq = 0x0414;
constexpr UINT kTbmSetpagesize = 0x0415;
constexpr UINT kTbmSetlinesize = 0x0417;
constexpr UINT kHkmSethotkey = 0x0401;
constexpr UINT kHkmGethotkey = 0x0402;
constexpr UINT kHkmSetrules = 0x0403;
// These image-type values go in wParam of the image messages, so the control knows whether lParam
// holds an icon or a bitmap handle.
constexpr UINT kImageIcon = 1;
constexpr UINT kImageBitmap = 0;
// Index-based list and combo messages return this value for an index out of range. The check list
// box compares its returns against it.
constexpr LRESULT kListError = -1;

// Passes a text pointer in lParam. The control reads or writes through the pointer during
// SendMessage, so the text must stay valid until the call returns.
LPARAM Text(LPCTSTR text) { return reinterpret_cast<LPARAM>(text); }

}  // namespace

CScrollBar* AfxScrollBarFromHandle(HWND hWnd) {
    // A scroll bar control's temporary object is only ever used through CWnd's members
    // and the scroll bar's own messages, which need nothing but the handle.
    return static_cast<CScrollBar*>(CWnd::FromHandle(hWnd));
}

// ---- CStatic ----
BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // "Static" is the system's class name. The same pattern, CWnd::Create with the system class,
    // serves the other standard controls below.
    return CWnd::Create("Static", lpszText, dwStyle, rect, pParentWnd, nID);
}
HICON CStatic::SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(SendMessage(kStmSeticon, reinterpret_cast<WPARAM>(hIcon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(kStmGeticon)); }
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
    // The wParam type tells the control to treat lParam as a bitmap. The return is the image that
    // was set before, which the caller now holds.
    return reinterpret_cast<HBITMAP>(SendMessage(kStmSetimage, kImageBitmap, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(kStmGetimage, kImageBitmap)); }

// ---- CButton ----
BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(kBmGetstate)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(kBmSetstate, static_cast<WPARAM>(bHighlight)); }
int CButton::GetCheck() const { return static_cast<int>(SendMessage(kBmGetcheck)); }
void CButton::SetCheck(int nCheck) { SendMessage(kBmSetcheck, static_cast<WPARAM>(nCheck)); }
// The low word of the window style holds the button's type and its control-specific style bits.
// The high word holds the general window styles, and this mask drops them.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
// The new style goes in wParam and the redraw flag in lParam.
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(kBmSetstyle, nStyle, bRedraw); }
HICON CButton::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(kBmSetimage, kImageIcon, reinterpret_cast<LPARAM>(hIcon)));
}
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(kBmSetimage, kImageBitmap, reinterpret_cast<LPARAM>(hBitmap)));
}
// The base button draws nothing. An owner-drawn button subclass overrides this method, and
// OnChildNotify calls it.
void CButton::DrawItem(tagDRAWITEMSTRUCT*) {}
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // An owner-drawn button draws itself.
    if (message == WM_DRAWITEM) {
        // The parent reflects the drawing request here. Returning TRUE tells the caller the
        // message is handled, and pResult, when given, receives the result the parent returns.
        DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CEdit ----
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(kEmCanundo)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(kEmGetlinecount)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(kEmGetmodify)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(kEmSetmodify, static_cast<WPARAM>(bModified)); }
// The packed form holds the start in the low word and the end in the high word, so positions above
// 65535 do not fit. The overload below receives full values through pointers instead.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(kEmGetsel)); }
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    DWORD start = 0, end = 0;
    SendMessage(kEmGetsel, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    SendMessage(kEmSetsel, static_cast<WPARAM>(nStartChar), nEndChar);
    (void)bNoScroll;
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    // Each word is sign-extended through short, so 0xFFFF becomes -1. For example, 0xFFFF0000
    // gives start 0 and end -1, which selects all the text.
    SetSel(static_cast<int>(static_cast<short>(LOWORD(dwSelection))), static_cast<int>(static_cast<short>(HIWORD(dwSelection))), bNoScroll);
}
// wParam decides whether the replacement can be undone.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) { SendMessage(kEmReplacesel, static_cast<WPARAM>(bCanUndo), Text(lpszNewText)); }
void CEdit::SetLimitText(UINT nMax) { SendMessage(kEmLimittext, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(kEmGetlimittext)); }
int CEdit::LineFromChar(int nIndex) const { return static_cast<int>(SendMessage(kEmLinefromchar, static_cast<WPARAM>(nIndex))); }
int CEdit::LineIndex(int nLine) const { return static_cast<int>(SendMessage(kEmLineindex, static_cast<WPARAM>(nLine))); }
int CEdit::LineLength(int nLine) const { return static_cast<int>(SendMessage(kEmLinelength, static_cast<WPARAM>(nLine))); }
// Returns the count of characters copied, or 0 without sending anything when the buffer cannot
// hold the WORD that states its size. The control does not terminate the copied line, so callers
// use the returned count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // The buffer's first word tells the control how much it may write.
    if (nMaxLength < static_cast<int>(sizeof(WORD)))
        return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(nMaxLength);
    return static_cast<int>(SendMessage(kEmGetline, static_cast<WPARAM>(nIndex), Text(lpszBuffer)));
}
// The control takes characters in wParam and lines in lParam, the reverse of this method's
// parameter order.
void CEdit::LineScroll(int nLines, int nChars) { SendMessage(kEmLinescroll, static_cast<WPARAM>(nChars), nLines); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(kEmSetreadonly, static_cast<WPARAM>(bReadOnly))); }
// Going through unsigned char keeps a character above 127 from being sign-extended into a huge
// WPARAM. Zero makes the control show typed characters again.
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(kEmSetpasswordchar, static_cast<WPARAM>(static_cast<unsigned char>(ch))); }
void CEdit::EmptyUndoBuffer() { SendMessage(kEmEmptyundobuffer); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(kEmUndo)); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
// lParam carries the left margin in its low word and the right margin in its high word.
void CEdit::SetMargins(UINT nLeft, UINT nRight) { SendMessage(kEmSetmargins, 3 /* both margins */, MAKELONG(nLeft, nRight)); }

// ---- CListBox ----
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return static_cast<int>(SendMessage(kLbGetcount)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(kLbGetcursel)); }
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(kLbSetcursel, static_cast<WPARAM>(nSelect))); }
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(kLbGetsel, static_cast<WPARAM>(nIndex))); }
// The select flag goes in wParam and the index in lParam. An index of -1 applies the flag to every
// item.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return static_cast<int>(SendMessage(kLbSetsel, static_cast<WPARAM>(bSelect), nIndex)); }
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(kLbGetselcount)); }
// The control fills rgIndex with at most nMaxItems indexes and returns how many it wrote.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return static_cast<int>(SendMessage(kLbGetselitems, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
    return static_cast<int>(SendMessage(kLbGettext, static_cast<WPARAM>(nIndex), Text(lpszBuffer)));
}
// Asks for the length first, then reads into a zero-filled buffer one longer for the terminator;
// for example, a length of 5 gives a 6-character buffer. A negative length, the error for a bad
// index, leaves the string empty.
void CListBox::GetText(int nIndex, CString& rString) const {
    int length = GetTextLen(nIndex);
    if (length < 0) {
        rString.Empty();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GetText(nIndex, buffer.data());
    rString = buffer.data();
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(kLbGettextlen, static_cast<WPARAM>(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(kLbGetitemdata, static_cast<WPARAM>(nIndex))); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(SendMessage(kLbSetitemdata, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(kLbGettopindex)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(kLbSettopindex, static_cast<WPARAM>(nIndex))); }
int CListBox::GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(kLbGetitemheight, static_cast<WPARAM>(nIndex))); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    // Only the low word of lParam carries the height.
    return static_cast<int>(SendMessage(kLbSetitemheight, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<int>(SendMessage(kLbGetitemrect, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
// Returns the new item's index, or a negative error code when the string could not be added.
int CListBox::AddString(LPCTSTR lpszItem) { return static_cast<int>(SendMessage(kLbAddstring, 0, Text(lpszItem))); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
    return static_cast<int>(SendMessage(kLbInsertstring, static_cast<WPARAM>(nIndex), Text(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(kLbDeletestring, nIndex)); }
void CListBox::ResetContent() { SendMessage(kLbResetcontent); }
// A start of -1 searches from the first item. The search wraps past the end back to the start.
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return static_cast<int>(SendMessage(kLbFindstring, static_cast<WPARAM>(nStartAfter), Text(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return static_cast<int>(SendMessage(kLbFindstringexact, static_cast<WPARAM>(nIndexStart), Text(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return static_cast<int>(SendMessage(kLbSelectstring, static_cast<WPARAM>(nStartAfter), Text(lpszItem)));
}
void CListBox::SetHorizontalExtent(int cxExtent) { SendMessage(kLbSethorizontalextent, static_cast<WPARAM>(cxExtent)); }

// The check state (0, 1 or 2) lives in the top two bits of the list's item data, the
// caller's data in the rest.
namespace {
// Shifting 3 by 62 sets bits 62 and 63, the top two bits of a 64-bit DWORD_PTR.
constexpr int kCheckShift = 62;
constexpr DWORD_PTR kCheckMask = DWORD_PTR{3} << kCheckShift;
}  // namespace

// Clears the old check bits and keeps the caller's data. The new state is masked to two bits:
// nCheck 5 shifted by 62 loses its high bit past bit 63, so the item stores 1. Repainting only the
// item's rectangle shows the new box, and the repaint is skipped for an index the list rejects.
void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    const DWORD_PTR data = CListBox::GetItemData(nIndex) & ~kCheckMask;
    CListBox::SetItemData(nIndex, data | ((static_cast<DWORD_PTR>(nCheck) << kCheckShift) & kCheckMask));
    RECT rect;
    if (GetItemRect(nIndex, &rect) != kListError)
        InvalidateRect(&rect);
}
int CCheckListBox::GetCheck(int nIndex) {
    const DWORD_PTR data = CListBox::GetItemData(nIndex);
    // An invalid index comes back as LB_ERR, which has all bits set. Without this test it would
    // read as check state 3, so it is reported as unchecked.
    return data == static_cast<DWORD_PTR>(kListError) ? 0 : static_cast<int>((data & kCheckMask) >> kCheckShift);
}
DWORD_PTR CCheckListBox::GetItemData(int nIndex) const {
    const DWORD_PTR data = CListBox::GetItemData(nIndex);
    // Hides the check bits from callers and passes the error value through unchanged, so callers
    // can still test for it.
    return data == static_cast<DWORD_PTR>(kListError) ? data : data & ~kCheckMask;
}
// Reads the current check bits and keeps them under the caller's new data. Any top two bits in
// dwItemData are dropped.
int CCheckListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    const DWORD_PTR check = CListBox::GetItemData(nIndex) & kCheckMask;
    return CListBox::SetItemData(nIndex, (dwItemData & ~kCheckMask) | check);
}

namespace {

// The check box of an item: the standard 13-pixel box, centred in the item's height,
// a little in from its left edge; the text starts after it.
constexpr int kCheckBoxSize = 13;
constexpr int kCheckBoxMargin = 2;
constexpr int kTextIndent = 2;

RECT CheckBoxRect(const RECT& item) {
    // Example: an item 17 pixels high gives size 13 and top = item.top + (17 - 13) / 2 = item.top
    // + 2, so the box spans left+2 to left+15. An item 10 high shrinks the box to 10, with no
    // vertical offset.
    const int size = std::min<int>(kCheckBoxSize, item.bottom - item.top);
    const int top = item.top + (item.bottom - item.top - size) / 2;
    return RECT{item.left + kCheckBoxMargin, top, item.left + kCheckBoxMargin + size, top + size};
}

// For a full-size box this is item.left + 2 + 13 + 2 = item.left + 17. Clicks left of it toggle
// the check, and the item's text starts right of it.
int CheckAreaRight(const RECT& item) { return CheckBoxRect(item).right + kCheckBoxMargin; }

}  // namespace

void CCheckListBox::DrawItem(tagDRAWITEMSTRUCT* dis) {
    HDC dc = dis->hDC;
    const RECT item = dis->rcItem;
    // The list sends an item ID of -1 as an unsigned value when it has no items. The cast turns it
    // back into a negative number.
    if (static_cast<int>(dis->itemID) < 0) {
        // An empty list still shows where the keyboard is.
        if (dis->itemState & ODS_FOCUS)
            ::DrawFocusRect(dc, &item);
        return;
    }
    const int index = static_cast<int>(dis->itemID);
    const bool disabled = (dis->itemState & ODS_DISABLED) != 0;
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;

    // The check area is always filled with the window colour, so the selection highlight covers
    // only the text part.
    RECT checkArea{item.left, item.top, CheckAreaRight(item), item.bottom};
    ::FillRect(dc, &checkArea, ::GetSysColorBrush(COLOR_WINDOW));
    RECT box = CheckBoxRect(item);
    const int check = GetCheck(index);
    // A check of 1 draws a tick. A check of 2 also adds the three-state flag, which draws the
    // indeterminate look.
    UINT state = DFCS_BUTTONCHECK | (check ? DFCS_CHECKED : 0) | (disabled ? DFCS_INACTIVE : 0);
    if (check == 2)
        state |= DFCS_BUTTON3STATE;
    ::DrawFrameControl(dc, &box, DFC_BUTTON, state);

    RECT textArea{checkArea.right, item.top, item.right, item.bottom};
    ::FillRect(dc, &textArea, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString text;
    // Only a list that keeps strings has text to read; otherwise the item draws with an empty
    // text.
    if (GetStyle() & LBS_HASSTRINGS)
        GetText(index, text);
    const int textColour = disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
    // The text colour and background mode are saved here and restored after DrawText, so the DC
    // leaves as it came. Transparent mode lets the fill drawn above show behind the letters.
    const COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(textColour));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    RECT textRect{textArea.left + kTextIndent, textArea.top, textArea.right, textArea.bottom};
    // A text longer than the item ends at its edge, never under the list's scroll bar.
    ::DrawText(dc, text, text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldText);
    // The focus rectangle surrounds only the text area, matching the highlight.
    if (dis->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &textArea);
}

BOOL CCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<tagDRAWITEMSTRUCT*>(lParam));
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        // Every item is high enough for its box.
        auto* measure = reinterpret_cast<tagMEASUREITEMSTRUCT*>(lParam);
        // Raises the height to at least 15 (13 + 2) and keeps any taller height already asked for.
        // For example, 12 becomes 15, while 20 stays 20.
        measure->itemHeight = std::max<UINT>(measure->itemHeight, kCheckBoxSize + kCheckBoxMargin);
        if (pResult)
            *pResult = TRUE;
        return TRUE;
    }
    return CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

void CCheckListBox::ToggleCheck(int nIndex) {
    // Any nonzero state, including the indeterminate 2, clears to 0, and 0 becomes 1.
    SetCheck(nIndex, GetCheck(nIndex) ? 0 : 1);
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kClbnChkchange),
                             reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A press on an item's box toggles it; the list still selects the item.
        const LRESULT hit = DefWindowProc(kLbItemfrompoint, 0, lParam);
        const int index = LOWORD(hit);
        RECT item{};
        // Toggles only when the point is on a real item and the window is enabled, and the press
        // is left of the check area's right edge. The break lets the list still select the item.
        // Both a press and a double-click toggle once each.
        if (!HIWORD(hit) && GetItemRect(index, &item) != kListError && IsWindowEnabled() &&
            GET_X_LPARAM(lParam) < CheckAreaRight(item))
            ToggleCheck(index);
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            // The caret item is the one with the keyboard focus, which in a multi-selection list
            // need not be selected. The range test rejects -1, the value for an empty list.
            // Returning 0 keeps the list from handling the space key itself.
            const int caret = static_cast<int>(DefWindowProc(kLbGetcaretindex, 0, 0));
            if (caret >= 0 && caret < GetCount())
                ToggleCheck(caret);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == ' ')
            return 0;  // the space has toggled the check; it is no search letter
        break;
    default:
        break;
    }
    // Every other message, and the mouse presses after any toggle, get the list box's usual
    // handling.
    return CListBox::WindowProc(message, wParam, lParam);
}

// ---- CComboBox ----
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(kCbGetcount)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(kCbGetcursel)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(kCbSetcursel, static_cast<WPARAM>(nSelect))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(kCbGeteditsel)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
    // The start and end positions are packed into lParam's low and high words, so each is limited
    // to 16 bits.
    return static_cast<BOOL>(SendMessage(kCbSeteditsel, 0, MAKELONG(nStartChar, nEndChar)));
}
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(kCbLimittext, static_cast<WPARAM>(nMaxChars))); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(SendMessage(kCbGetitemdata, static_cast<WPARAM>(nIndex))); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(SendMessage(kCbSetitemdata, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    return static_cast<int>(SendMessage(kCbGetlbtext, static_cast<WPARAM>(nIndex), Text(lpszText)));
}
// Uses the same length-then-buffer steps as CListBox::GetText. An index the combo box rejects
// leaves the string empty.
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int length = GetLBTextLen(nIndex);
    if (length < 0) {
        rString.Empty();
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GetLBText(nIndex, buffer.data());
    rString = buffer.data();
}
int CComboBox::GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(kCbGetlbtextlen, static_cast<WPARAM>(nIndex))); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(SendMessage(kCbSetitemheight, static_cast<WPARAM>(nIndex), MAKELONG(cyItemHeight, 0)));
}
int CComboBox::GetItemHeight(int nIndex) const { return static_cast<int>(SendMessage(kCbGetitemheight, static_cast<WPARAM>(nIndex))); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessage(kCbSetdroppedwidth, nWidth)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(SendMessage(kCbGetdroppedwidth)); }
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(kCbShowdropdown, static_cast<WPARAM>(bShowIt)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(kCbGetdroppedstate)); }
int CComboBox::AddString(LPCTSTR lpszString) { return static_cast<int>(SendMessage(kCbAddstring, 0, Text(lpszString))); }
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
    return static_cast<int>(SendMessage(kCbInsertstring, static_cast<WPARAM>(nIndex), Text(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(kCbDeletestring, nIndex)); }
void CComboBox::ResetContent() { SendMessage(kCbResetcontent); }
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
    return static_cast<int>(SendMessage(kCbFindstring, static_cast<WPARAM>(nStartAfter), Text(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return static_cast<int>(SendMessage(kCbFindstringexact, static_cast<WPARAM>(nIndexStart), Text(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
    return static_cast<int>(SendMessage(kCbSelectstring, static_cast<WPARAM>(nStartAfter), Text(lpszString)));
}
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }

// ---- CScrollBar ----
BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ScrollBar", nullptr, dwStyle, rect, pParentWnd, nID);
}
// SB_CTL tells the system that the handle is itself a scroll bar control, not a window with
// built-in scroll bars.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
// Asks only for the range. Both out pointers must be non-null, because they are written without a
// check.
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    ::GetScrollInfo(m_hWnd, SB_CTL, &info);
    *lpMinPos = info.nMin;
    *lpMaxPos = info.nMax;
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    info.nMin = nMinPos;
    info.nMax = nMaxPos;
    ::SetScrollInfo(m_hWnd, SB_CTL, &info, bRedraw);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
    // Filling in cbSize here spares callers from setting it.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
    return TRUE;
}
// The caller's mask replaces whatever fMask the structure held.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}
int CScrollBar::GetScrollLimit() {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    ::GetScrollInfo(m_hWnd, SB_CTL, &info);
    // The thumb can go as far as the range less the page.
    int limit = info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
    return std::max(limit, info.nMin);
}

// ---- CProgressCtrl ----
BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The common-control classes are registered when first needed and must exist before the window
    // is created. If registration fails, the method returns FALSE and creates nothing.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}
// The 16-bit form packs the lower limit in lParam's low word and the upper limit in its high word.
void CProgressCtrl::SetRange(short nLower, short nUpper) { SendMessage(kPbmSetrange, 0, MAKELPARAM(nLower, nUpper)); }
void CProgressCtrl::SetRange32(int nLower, int nUpper) { SendMessage(kPbmSetrange32, static_cast<WPARAM>(nLower), nUpper); }
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    // The query's wParam selects the limit: TRUE returns the lower one and FALSE the upper one, so
    // reading both takes two messages.
    nLower = static_cast<int>(SendMessage(kPbmGetrange, TRUE));
    nUpper = static_cast<int>(SendMessage(kPbmGetrange, FALSE));
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(kPbmGetpos)); }
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(kPbmSetpos, static_cast<WPARAM>(nPos))); }
// Moves the position by nPos and returns the position before the move.
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(SendMessage(kPbmDeltapos, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(kPbmSetstep, static_cast<WPARAM>(nStep))); }
// Advances by the increment set through SetStep and returns the previous position.
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(kPbmStepit)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) { return static_cast<COLORREF>(SendMessage(kPbmSetbarcolor, 0, clrBar)); }
COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew) { return static_cast<COLORREF>(SendMessage(kPbmSetbkcolor, 0, clrNew)); }

// ---- CSpinButtonCtrl ----
BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create("msctls_updown32", nullptr, dwStyle, rect, pParentWnd, nID);
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    // A null pWndBuddy sends a null handle, which removes the buddy. The previous buddy comes back
    // as a wrapper object looked up from its handle.
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(kUdmSetbuddy, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(kUdmGetbuddy))); }
int CSpinButtonCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(kUdmSetpos32, 0, nPos)); }
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(SendMessage(kUdmGetpos32)); }
// The spin control packs the upper limit in the low word and the lower limit in the high word, the
// reverse of the progress bar. For example, SetRange(0, 100) sends MAKELPARAM(100, 0).
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) { SendMessage(kUdmSetrange, 0, MAKELPARAM(nUpper, nLower)); }
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) { SendMessage(kUdmSetrange32, static_cast<WPARAM>(nLower), nUpper); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    // The control writes both limits straight into the caller's integers.
    SendMessage(kUdmGetrange32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetBase(int nBase) { return static_cast<int>(SendMessage(kUdmSetbase, static_cast<WPARAM>(nBase))); }

// ---- CSliderCtrl ----
BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle, rect, pParentWnd, nID);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(kTbmGetpos)); }
// TRUE in wParam redraws the slider at the new position.
void CSliderCtrl::SetPos(int nPos) { SendMessage(kTbmSetpos, TRUE, nPos); }
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    // The minimum is set without a redraw, and the maximum with the caller's flag, so both limits
    // change before at most one repaint.
    SendMessage(kTbmSetrangemin, FALSE, nMin);
    SendMessage(kTbmSetrangemax, static_cast<WPARAM>(bRedraw), nMax);
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(kTbmGetrangemin)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(kTbmGetrangemax)); }
void CSliderCtrl::SetTicFreq(int nFreq) { SendMessage(kTbmSetticfreq, static_cast<WPARAM>(nFreq)); }
int CSliderCtrl::SetPageSize(int nSize) { return static_cast<int>(SendMessage(kTbmSetpagesize, 0, nSize)); }
int CSliderCtrl::SetLineSize(int nSize) { return static_cast<int>(SendMessage(kTbmSetlinesize, 0, nSize)); }

// ---- CHotKeyCtrl ----
BOOL CHotKeyCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create("msctls_hotkey32", nullptr, dwStyle, rect, pParentWnd, nID);
}
// Only the low byte of each argument is kept: the key code in the low byte and the modifiers in
// the high byte.
void CHotKeyCtrl::SetHotKey(WORD wVirtualKeyCode, WORD wModifiers) { SendMessage(kHkmSethotkey, MAKEWORD(wVirtualKeyCode, wModifiers)); }
DWORD CHotKeyCtrl::GetHotKey() const { return static_cast<DWORD>(SendMessage(kHkmGethotkey)); }
void CHotKeyCtrl::GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const {
    DWORD hotKey = GetHotKey();
    // Example: a hot key of 0x0241 splits into key code 0x41 and modifiers 0x02, the control flag.
    wVirtualKeyCode = LOBYTE(LOWORD(hotKey));
    wModifiers = HIBYTE(LOWORD(hotKey));
}
// wParam lists the key combinations the control rejects, and lParam's low word gives the modifiers
// used in their place.
void CHotKeyCtrl::SetRules(WORD wInvalidComb, WORD wModifiers) { SendMessage(kHkmSetrules, wInvalidComb, MAKELPARAM(wModifiers, 0)); }
namespace {
// The hot-key control's modifier flags.
constexpr WORD kHotKeyShift = 0x01;
constexpr WORD kHotKeyControl = 0x02;
constexpr WORD kHotKeyAlt = 0x04;
constexpr WORD kHotKeyExtended = 0x08;
}  // namespace

CString CHotKeyCtrl::GetKeyName(UINT vk, BOOL fExtended) {
    // Map type 0 turns the virtual key into its scan code. GetKeyNameText expects that code in
    // bits 16 to 23, and the extended flag adds bit 24.
    LONG scan = static_cast<LONG>(::MapVirtualKey(vk, 0)) << 16;
    if (fExtended)
        scan |= 0x01000000L;
    // The zero-filled buffer yields an empty name when the system knows no name for the key.
    char name[64] = {};
    ::GetKeyNameText(scan, name, static_cast<int>(sizeof name));
    return name;
}
CString CHotKeyCtrl::GetHotKeyName() const {
    WORD code = 0;
    WORD modifiers = 0;
    GetHotKey(code, modifiers);
    CString text;
    // A control with no key and no modifiers gives an empty string.
    if (code == 0 && modifiers == 0)
        return text;
    // Modifier names are added in a fixed order, control then shift then alt, each followed by " +
    // ", with the key's own name last. The key's name honours the extended flag.
    if (modifiers & kHotKeyControl)
        text += GetKeyName(VK_CONTROL, FALSE) + " + ";
    if (modifiers & kHotKeyShift)
        text += GetKeyName(VK_SHIFT, FALSE) + " + ";
    if (modifiers & kHotKeyAlt)
        text += GetKeyName(VK_MENU, FALSE) + " + ";
    return text + GetKeyName(code, (modifiers & kHotKeyExtended) != 0);
}
