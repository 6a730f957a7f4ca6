/*
 * Sends each toolbar operation as its message to the window Create makes, after first telling the
 * control the size of TBBUTTON. Buttons are addressed either by position (nIndex) or by command id
 * (nID), and CommandToIndex maps the id to the position. Bitmaps and strings come either from the
 * resource module or from the caller's own handle or buffer. Flag setters pack their flag into
 * lParam's low word, and size getters unpack a width and height from one reply.
 */
#include "platform/mfc/toolbar_ctrl.h"

#include <vector>

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"
#include "platform/registry/registry_api.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    // TB_BUTTONSTRUCTSIZE must precede any added button, because the control steps through
    // TBBUTTON arrays by this size.
    SetButtonStructSize(sizeof(TBBUTTON));
    return TRUE;
}
void CToolBarCtrl::SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(nSize)); }
// With a module in hInst, nID is a bitmap resource id in the module AfxGetResourceHandle names.
// The reply is the index of the first new image.
int CToolBarCtrl::AddBitmap(int nNumButtons, UINT nBitmapID) {
    TBADDBITMAP add{};
    add.hInst = AfxGetResourceHandle();
    add.nID = nBitmapID;
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), AsParam(&add)));
}
// A null hInst tells the control that nID holds a bitmap handle instead of a resource id. A null
// pBitmap sends a null handle.
int CToolBarCtrl::AddBitmap(int nNumButtons, CBitmap* pBitmap) {
    TBADDBITMAP add{};
    add.hInst = nullptr;
    add.nID = reinterpret_cast<UINT_PTR>(pBitmap != nullptr ? static_cast<HBITMAP>(*pBitmap) : nullptr);
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(nNumButtons), AsParam(&add)));
}
BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPTBBUTTON lpButtons) {
    return static_cast<BOOL>(SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nNumButtons), AsParam(lpButtons)));
}
BOOL CToolBarCtrl::InsertButton(int nIndex, LPTBBUTTON lpButton) {
    return static_cast<BOOL>(SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), AsParam(lpButton)));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex) {
    return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex)));
}
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const {
    return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), AsParam(lpButton)));
}
int CToolBarCtrl::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
UINT CToolBarCtrl::CommandToIndex(UINT nID) const { return static_cast<UINT>(SendMessage(TB_COMMANDTOINDEX, nID)); }
// wParam carries the module and lParam the string resource id, so the control loads the string
// itself. AddStrings instead passes a buffer of NUL-ended strings with a second NUL at its end.
// Both return the index of the first new string.
int CToolBarCtrl::AddString(UINT nStringID) {
    return static_cast<int>(SendMessage(TB_ADDSTRING, AsWParam(AfxGetResourceHandle()), nStringID));
}
int CToolBarCtrl::AddStrings(LPCTSTR lpszStrings) {
    return static_cast<int>(SendMessage(TB_ADDSTRING, 0, AsParam(lpszStrings)));
}
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), AsParam(lpRect)));
}
// Unlike GetItemRect, which takes a position, GetRect takes a command id.
BOOL CToolBarCtrl::GetRect(int nID, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(TB_GETRECT, static_cast<WPARAM>(nID), AsParam(lpRect)));
}
BOOL CToolBarCtrl::SetButtonSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
// Width comes in the low word and height in the high word, so a 24 by 22 button gives CSize(24,
// 22).
CSize CToolBarCtrl::GetButtonSize() const {
    DWORD size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    return CSize(LOWORD(size), HIWORD(size));
}
BOOL CToolBarCtrl::SetBitmapSize(CSize size) {
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)));
}
void CToolBarCtrl::AutoSize() { SendMessage(TB_AUTOSIZE); }
// Each state setter sends the command id in wParam and its flag in lParam's low word. It returns
// FALSE when the control reports failure.
BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable) {
    return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bEnable, 0)));
}
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck) {
    return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bCheck, 0)));
}
BOOL CToolBarCtrl::PressButton(int nID, BOOL bPress) {
    return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bPress, 0)));
}
BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide) {
    return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(nID), MAKELPARAM(bHide, 0)));
}
BOOL CToolBarCtrl::Indeterminate(int nID, BOOL bIndeterminate) {
    return static_cast<BOOL>(
        SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(nID), MAKELPARAM(bIndeterminate, 0)));
}
// Each query reduces the control's reply to yes or no: nonzero means the state is on.
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const {
    return SendMessage(TB_ISBUTTONENABLED, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonChecked(int nID) const {
    return SendMessage(TB_ISBUTTONCHECKED, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonPressed(int nID) const {
    return SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonHidden(int nID) const {
    return SendMessage(TB_ISBUTTONHIDDEN, static_cast<WPARAM>(nID)) != 0;
}
BOOL CToolBarCtrl::IsButtonIndeterminate(int nID) const {
    return SendMessage(TB_ISBUTTONINDETERMINATE, static_cast<WPARAM>(nID)) != 0;
}
// nState replaces all state bits at once, unlike the single-flag setters. GetState returns those
// bits, or -1 for an unknown id.
BOOL CToolBarCtrl::SetState(int nID, UINT nState) {
    return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(nID), MAKELPARAM(nState, 0)));
}
int CToolBarCtrl::GetState(int nID) const {
    return static_cast<int>(SendMessage(TB_GETSTATE, static_cast<WPARAM>(nID)));
}
BOOL CToolBarCtrl::GetButtonInfo(int nID, TBBUTTONINFO* ptbbi) const {
    // The reply is the button's index, so 0 is a success; only -1 means failure, hence the
    // comparison.
    return SendMessage(TB_GETBUTTONINFO, static_cast<WPARAM>(nID), AsParam(ptbbi)) != -1;
}
BOOL CToolBarCtrl::SetButtonInfo(int nID, TBBUTTONINFO* ptbbi) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFO, static_cast<WPARAM>(nID), AsParam(ptbbi)));
}
BOOL CToolBarCtrl::SetCmdID(int nIndex, UINT nID) {
    return static_cast<BOOL>(SendMessage(TB_SETCMDID, static_cast<WPARAM>(nIndex), nID));
}
// With a null buffer, the control returns the text's length in characters without the terminator,
// or -1 on failure.
int CToolBarCtrl::GetButtonText(int nID, LPTSTR lpszText) const {
    return static_cast<int>(SendMessage(TB_GETBUTTONTEXT, static_cast<WPARAM>(nID), AsParam(lpszText)));
}
CString CToolBarCtrl::GetButtonText(int nID) const {
    // Length comes first, then the text goes into length + 1 chars so the NUL fits; for example,
    // "Open" gives 4 and a 5-char buffer. Failure or empty text yields an empty string.
    int length = GetButtonText(nID, nullptr);
    if (length <= 0)
        return CString();
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GetButtonText(nID, buffer.data());
    return CString(buffer.data());
}
CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(TB_SETIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
CImageList* CToolBarCtrl::GetImageList() const { return ImageListFrom(SendMessage(TB_GETIMAGELIST)); }
CImageList* CToolBarCtrl::SetHotImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(TB_SETHOTIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
CImageList* CToolBarCtrl::GetHotImageList() const { return ImageListFrom(SendMessage(TB_GETHOTIMAGELIST)); }
CImageList* CToolBarCtrl::SetDisabledImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(TB_SETDISABLEDIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
CImageList* CToolBarCtrl::GetDisabledImageList() const {
    return ImageListFrom(SendMessage(TB_GETDISABLEDIMAGELIST));
}
// The reply is the previous extended style.
DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle) {
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, dwExStyle));
}
DWORD CToolBarCtrl::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
void CToolBarCtrl::SetStyle(DWORD dwStyle) { SendMessage(TB_SETSTYLE, 0, dwStyle); }
DWORD CToolBarCtrl::GetStyle() const { return static_cast<DWORD>(SendMessage(TB_GETSTYLE)); }
BOOL CToolBarCtrl::GetMaxSize(LPSIZE pSize) const {
    return static_cast<BOOL>(SendMessage(TB_GETMAXSIZE, 0, AsParam(pSize)));
}
// nRows and bLarger share wParam as its low and high words. The control writes the bar's resulting
// rectangle into lpRect.
void CToolBarCtrl::SetRows(int nRows, BOOL bLarger, LPRECT lpRect) {
    SendMessage(TB_SETROWS, MAKEWPARAM(nRows, bLarger), AsParam(lpRect));
}
int CToolBarCtrl::GetRows() const { return static_cast<int>(SendMessage(TB_GETROWS)); }
BOOL CToolBarCtrl::SetIndent(int iIndent) {
    return static_cast<BOOL>(SendMessage(TB_SETINDENT, static_cast<WPARAM>(iIndent)));
}
// The minimum and maximum widths travel as lParam's low and high words.
BOOL CToolBarCtrl::SetButtonWidth(int cxMin, int cxMax) {
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONWIDTH, 0, MAKELPARAM(cxMin, cxMax)));
}
BOOL CToolBarCtrl::SetMaxTextRows(int iMaxRows) {
    return static_cast<BOOL>(SendMessage(TB_SETMAXTEXTROWS, static_cast<WPARAM>(iMaxRows)));
}
int CToolBarCtrl::HitTest(LPPOINT ppt) const { return static_cast<int>(SendMessage(TB_HITTEST, 0, AsParam(ppt))); }
int CToolBarCtrl::GetHotItem() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
int CToolBarCtrl::SetHotItem(int nHot) { return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(nHot))); }
// The control's tooltip window comes back as a handle. m_pTipView is handed to WrapperView here
// and to ReleaseView in the destructor; it is mutable so this const getter can pass it.
CToolTipCtrl* CToolBarCtrl::GetToolTips() const {
    return WrapperView(reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)), m_pTipView);
}
CToolBarCtrl::~CToolBarCtrl() { ReleaseView(m_pTipView); }
void CToolBarCtrl::SetToolTips(CToolTipCtrl* pTip) {
    SendMessage(TB_SETTOOLTIPS, AsWParam(pTip != nullptr ? pTip->GetSafeHwnd() : nullptr));
}
void CToolBarCtrl::SetOwner(CWnd* pWnd) {
    // TB_SETPARENT changes the window that receives the toolbar's notifications, not the toolbar's
    // window parent.
    SendMessage(TB_SETPARENT, AsWParam(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr));
}

// The control keeps its own state: the wrapper only says where.
void CToolBarCtrl::SaveState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    // TBSAVEPARAMS takes the root key, subkey and value name in that order, and a wParam of TRUE
    // asks the control to save.
    TBSAVEPARAMS where{hKeyRoot, lpszSubKey, lpszValueName};
    SendMessage(TB_SAVERESTORE, TRUE, AsParam(&where));
}

BOOL CToolBarCtrl::RestoreState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    TBSAVEPARAMS where{hKeyRoot, lpszSubKey, lpszValueName};
    // A wParam of FALSE asks the control to read the stored layout back.
    return static_cast<BOOL>(SendMessage(TB_SAVERESTORE, FALSE, AsParam(&where)));
}
