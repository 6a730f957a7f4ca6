/*
 * Creates the rebar common control as a frame control bar and fills it with bands. AddBar builds a
 * REBARBANDINFO with style, text, bitmap or colours, and AddBand completes it from the child
 * window's size and ID before inserting it through GetReBarCtrl. That view, m_ctrlView, borrows
 * the bar's own handle: each GetReBarCtrl call sets it, and the destructor clears it. Layout
 * reports the control's current bar height across the chosen orientation, and either 32767 or 0
 * along it.
 */
#include "platform/mfc/rebar.h"

#include <algorithm>

#include "platform/mfc/defer_register.h"

IMPLEMENT_DYNAMIC(CReBar, CControlBar)

CReBar::CReBar() {
    // Zero borders: the control bar's layout leaves no margin around the rebar control.
    m_cxLeftBorder = m_cxRightBorder = 0;
    m_cyTopBorder = m_cyBottomBorder = 0;
}

CReBar::~CReBar() {
    // The view shares the bar's handle without owning it.
    m_ctrlView.m_hWnd = nullptr;
}

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    // Only the CBRS_ bits stay in m_dwStyle for the control-bar layout; the rest become window
    // style.
    m_dwStyle = dwStyle & CBRS_ALL;
    // WS_CHILD is forced on, and the RBS_ bits from dwCtrlStyle join the window style.
    DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | dwCtrlStyle | WS_CHILD;
    return CWnd::Create(REBARCLASSNAME, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CReBarCtrl& CReBar::GetReBarCtrl() const {
    // Setting the handle on every call lets the view follow the bar even when Create ran after an
    // earlier call; mutable lets this const method set it.
    m_ctrlView.m_hWnd = m_hWnd;
    return m_ctrlView;
}

BOOL CReBar::AddBand(CWnd* pBar, REBARBANDINFO* pBand) {
    // Fails without touching pBand while the rebar or the child has no window.
    if (!m_hWnd || pBar == nullptr || !pBar->GetSafeHwnd())
        return FALSE;
    // The band's child must be the rebar's child.
    pBar->SetParent(this);
    CSize size;
    // A control bar reports its own fixed size for the rebar's orientation; any other window is
    // taken at its current window size.
    if (auto* pControlBar = dynamic_cast<CControlBar*>(pBar)) {
        size = pControlBar->CalcFixedLayout(FALSE, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    } else {
        CRect rect;
        pBar->GetWindowRect(&rect);
        size = rect.Size();
    }
    pBand->cbSize = sizeof(REBARBANDINFO);
    // fMask is ORed, so the style, text, bitmap or colour bits set by AddBar stay in force.
    pBand->fMask |= RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID | RBBIM_IDEALSIZE | RBBIM_SIZE;
    pBand->hwndChild = pBar->GetSafeHwnd();
    // Negative sizes clamp to 0 before the cast, so a width of -5 becomes 0 rather than a huge
    // UINT.
    pBand->cxMinChild = static_cast<UINT>(std::max(0, static_cast<int>(size.cx)));
    pBand->cyMinChild = static_cast<UINT>(std::max(0, static_cast<int>(size.cy)));
    pBand->cxIdeal = pBand->cxMinChild;
    pBand->cx = pBand->cxMinChild;
    // The child's control ID becomes the band ID, which IDToIndex can map back to a position.
    pBand->wID = static_cast<UINT>(pBar->GetDlgCtrlID());
    // Index -1 as UINT appends the band after the last one.
    return GetReBarCtrl().InsertBand(static_cast<UINT>(-1), pBand);
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap* pbmp, DWORD dwStyle) {
    REBARBANDINFO band{};
    band.fMask = RBBIM_STYLE;
    band.fStyle = dwStyle;
    if (pszText != nullptr) {
        band.fMask |= RBBIM_TEXT;
        band.lpText = const_cast<LPSTR>(pszText);
    }
    if (pbmp != nullptr) {
        band.fMask |= RBBIM_BACKGROUND;
        // The band receives the bitmap's HBITMAP handle.
        band.hbmBack = static_cast<HBITMAP>(*pbmp);
    }
    return AddBand(pBar, &band);
}

BOOL CReBar::AddBar(CWnd* pBar, COLORREF clrFore, COLORREF clrBack, LPCTSTR pszText, DWORD dwStyle) {
    REBARBANDINFO band{};
    band.fMask = RBBIM_STYLE | RBBIM_COLORS;
    band.fStyle = dwStyle;
    band.clrFore = clrFore;
    band.clrBack = clrBack;
    if (pszText != nullptr) {
        band.fMask |= RBBIM_TEXT;
        band.lpText = const_cast<LPSTR>(pszText);
    }
    return AddBand(pBar, &band);
}

CSize CReBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // Before Create the height is 0; afterwards it is the height the control reports for all its
    // rows together.
    int height = m_hWnd ? static_cast<int>(GetReBarCtrl().GetBarHeight()) : 0;
    if (bHorz)
        return CSize(bStretch ? 32767 : 0, height);
    return CSize(height, bStretch ? 32767 : 0);
}

CSize CReBar::CalcDynamicLayout(int, DWORD nMode) {
    // nLength is ignored; only the LM_STRETCH and LM_HORZ bits of nMode matter.
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

void CReBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
