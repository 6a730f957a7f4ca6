/*
 * Forwards each CReBarCtrl call to the rebar control as one SendMessage, casting the returned
 * LRESULT to the wrapper's type. Band and row indices go in wParam, and structure pointers go
 * through AsParam in lParam. Create registers the common-control classes before creating a window
 * of REBARCLASSNAME. Besides the handle, the only state is m_pTipView: GetToolTips fills this view
 * of the control's tooltip window through WrapperView, and the destructor passes it to
 * ReleaseView.
 */
#include "platform/mfc/rebar_ctrl.h"

#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CReBarCtrl, CWnd)

BOOL CReBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Registration comes first; if it fails, Create returns FALSE and no window is made.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create(REBARCLASSNAME, nullptr, dwStyle, rect, pParentWnd, nID);
}
UINT CReBarCtrl::GetBandCount() const { return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT)); }
// The caller sets cbSize and fMask in prbbi; the control fills only the members the mask names.
BOOL CReBarCtrl::GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const {
    return static_cast<BOOL>(SendMessage(RB_GETBANDINFO, uBand, AsParam(prbbi)));
}
BOOL CReBarCtrl::SetBandInfo(UINT uBand, REBARBANDINFO* prbbi) {
    return static_cast<BOOL>(SendMessage(RB_SETBANDINFO, uBand, AsParam(prbbi)));
}
// A uIndex of (UINT)-1 appends, as CReBar::AddBand uses it.
BOOL CReBarCtrl::InsertBand(UINT uIndex, REBARBANDINFO* prbbi) {
    return static_cast<BOOL>(SendMessage(RB_INSERTBAND, uIndex, AsParam(prbbi)));
}
BOOL CReBarCtrl::DeleteBand(UINT uBand) { return static_cast<BOOL>(SendMessage(RB_DELETEBAND, uBand)); }
BOOL CReBarCtrl::GetBarInfo(REBARINFO* prbi) const {
    return static_cast<BOOL>(SendMessage(RB_GETBARINFO, 0, AsParam(prbi)));
}
BOOL CReBarCtrl::SetBarInfo(REBARINFO* prbi) { return static_cast<BOOL>(SendMessage(RB_SETBARINFO, 0, AsParam(prbi))); }
// Height of the whole bar in pixels, all rows together; CReBar's layout reads it.
UINT CReBarCtrl::GetBarHeight() const { return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT)); }
UINT CReBarCtrl::GetRowCount() const { return static_cast<UINT>(SendMessage(RB_GETROWCOUNT)); }
UINT CReBarCtrl::GetRowHeight(UINT uRow) const { return static_cast<UINT>(SendMessage(RB_GETROWHEIGHT, uRow)); }
BOOL CReBarCtrl::GetRect(UINT uBand, LPRECT prc) const {
    return static_cast<BOOL>(SendMessage(RB_GETRECT, uBand, AsParam(prc)));
}
void CReBarCtrl::GetBandBorders(UINT uBand, LPRECT prc) const { SendMessage(RB_GETBANDBORDERS, uBand, AsParam(prc)); }
// The control returns -1 when no band has that ID.
int CReBarCtrl::IDToIndex(UINT uBandID) const { return static_cast<int>(SendMessage(RB_IDTOINDEX, uBandID)); }
int CReBarCtrl::HitTest(RBHITTESTINFO* prbht) { return static_cast<int>(SendMessage(RB_HITTEST, 0, AsParam(prbht))); }
void CReBarCtrl::MinimizeBand(UINT uBand) { SendMessage(RB_MINIMIZEBAND, uBand); }
void CReBarCtrl::MaximizeBand(UINT uBand) { SendMessage(RB_MAXIMIZEBAND, uBand); }
// fShow travels in lParam, so one message both hides and shows a band.
BOOL CReBarCtrl::ShowBand(UINT uBand, BOOL fShow) {
    return static_cast<BOOL>(SendMessage(RB_SHOWBAND, uBand, fShow));
}
BOOL CReBarCtrl::MoveBand(UINT uFrom, UINT uTo) { return static_cast<BOOL>(SendMessage(RB_MOVEBAND, uFrom, uTo)); }
// The message gets a copy, so any change the control makes never reaches the caller's rect.
BOOL CReBarCtrl::SizeToRect(CRect& rect) {
    RECT area = rect;
    return static_cast<BOOL>(SendMessage(RB_SIZETORECT, 0, AsParam(&area)));
}
// lAppValue travels in lParam and comes back to the parent in the chevron notification.
void CReBarCtrl::PushChevron(UINT uBand, LPARAM lAppValue) { SendMessage(RB_PUSHCHEVRON, uBand, lAppValue); }
COLORREF CReBarCtrl::GetBkColor() const { return static_cast<COLORREF>(SendMessage(RB_GETBKCOLOR)); }
// clr travels in lParam; the previous colour comes back.
COLORREF CReBarCtrl::SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(RB_SETBKCOLOR, 0, clr)); }
COLORREF CReBarCtrl::GetTextColor() const { return static_cast<COLORREF>(SendMessage(RB_GETTEXTCOLOR)); }
COLORREF CReBarCtrl::SetTextColor(COLORREF clr) {
    return static_cast<COLORREF>(SendMessage(RB_SETTEXTCOLOR, 0, clr));
}
CToolTipCtrl* CReBarCtrl::GetToolTips() const {
    // The handle the control returns is wrapped through m_pTipView, which is mutable so this const
    // getter can set it.
    return WrapperView(reinterpret_cast<HWND>(SendMessage(RB_GETTOOLTIPS)), m_pTipView);
}
// The view held in m_pTipView goes to ReleaseView when the wrapper is destroyed.
CReBarCtrl::~CReBarCtrl() { ReleaseView(m_pTipView); }
void CReBarCtrl::SetToolTips(CToolTipCtrl* pToolTip) {
    // A null pToolTip, or one without a window, sends a null handle.
    SendMessage(RB_SETTOOLTIPS, AsWParam(pToolTip != nullptr ? pToolTip->GetSafeHwnd() : nullptr));
}
CWnd* CReBarCtrl::SetOwner(CWnd* pWnd) {
    // The previous notification window comes back and is wrapped by CWnd::FromHandle; a null pWnd
    // sends a null handle.
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        SendMessage(RB_SETPARENT, AsWParam(pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr))));
}
