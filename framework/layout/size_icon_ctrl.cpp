/*
 * A size grip: a size-box scroll bar that draws the system's size bitmap in its bottom-right
 * corner and shows the diagonal size cursor over it. The image list and cursor are statics shared
 * by all grips, made on the first Create and released only by FreeSharedResources. While
 * m_hideIfMaximized is set and the parent is maximised, it draws nothing and leaves the cursor
 * alone.
 */
#include "framework/layout/size_icon_ctrl.h"

IMPLEMENT_DYNAMIC(cdxCSizeIconCtrl, CScrollBar)

BEGIN_MESSAGE_MAP(cdxCSizeIconCtrl, CScrollBar)
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

cdxCSizeIconCtrl::AutoOEMImageList::AutoOEMImageList(UINT nBitmapId, COLORREF mask) {
    CBitmap bitmap;
    // A bitmap that fails to load leaves the list uncreated, and OnPaint then draws nothing.
    if (!bitmap.LoadOEMBitmap(nBitmapId))
        return;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    m_size = CSize(info.bmWidth, info.bmHeight);
    // The button-face colour is the mask, so those pixels show through.
    if (Create(info.bmWidth, info.bmHeight, ILC_COLOR16 | ILC_MASK, 1, 0))
        Add(&bitmap, mask);
}

void cdxCSizeIconCtrl::InitSharedResources() {
    if (!s_pImageList)
        s_pImageList = new AutoOEMImageList(OBM_SIZE, ::GetSysColor(COLOR_BTNFACE));
    if (!s_hCursor)
        s_hCursor = ::LoadCursor(nullptr, IDC_SIZENWSE);
}

void cdxCSizeIconCtrl::FreeSharedResources() {
    delete s_pImageList;
    s_pImageList = nullptr;
    s_hCursor = nullptr;
}

BOOL cdxCSizeIconCtrl::Create(CWnd* pParent, UINT id) {
    if (!pParent || !::IsWindow(pParent->m_hWnd))
        return FALSE;
    InitSharedResources();
    CRect client;
    pParent->GetClientRect(&client);
    if (!CScrollBar::Create(WS_CHILD | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN, client, pParent, id))
        return FALSE;
    ModifyStyleEx(0, WS_EX_TRANSPARENT);
    return TRUE;
}

bool cdxCSizeIconCtrl::IsHidden() const {
    CWnd* parent = GetParent();
    return m_hideIfMaximized && parent && parent->IsZoomed();
}

void cdxCSizeIconCtrl::OnPaint() {
    // The paint DC is built first so the update region is validated even when nothing is drawn.
    CPaintDC dc(this);
    if (IsHidden() || !s_pImageList || !s_pImageList->GetSafeHandle())
        return;
    CRect client;
    GetClientRect(&client);
    CPoint corner(client.right - s_pImageList->m_size.cx, client.bottom - s_pImageList->m_size.cy);
    s_pImageList->Draw(&dc, 0, corner, ILD_TRANSPARENT);
}

BOOL cdxCSizeIconCtrl::OnSetCursor(CWnd*, UINT nHitTest, UINT) {
    if (!IsHidden() && nHitTest == HTCLIENT)
        ::SetCursor(s_hCursor);
    return TRUE;
}

// Empty handler: double-clicks never reach the scroll bar's default handling.
void cdxCSizeIconCtrl::OnLButtonDblClk(UINT, CPoint) {}
