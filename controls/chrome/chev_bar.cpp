/*
 * Handles the rebar's chevron. When a band's chevron is pushed, OnChevronPushed finds the part of
 * the band's toolbar that is still in view and the screen point below the chevron. It creates one
 * shared popup the first time. ShowPopup then copies every button that is not wholly in view into
 * the popup's own toolbar and shows it. The popup's commands and notifications are passed on to
 * the rebar's parent, and the popup hides when it loses focus or gets Escape.
 */
#include "controls/chrome/chev_bar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CChevDrop, CWnd)
IMPLEMENT_DYNAMIC(CChevBar, CReBar)

namespace {

constexpr UINT kButtonStructSize = 20;
// The popup's row count rounds up: 9 hidden buttons give (9 + 3) / 4 = 3 rows, and 1 to 4 buttons
// give one row.
constexpr int kButtonsPerRow = 4;

}  // namespace

// ---- the popup ----

BEGIN_MESSAGE_MAP(CChevDrop, CWnd)
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CChevDrop::CChevDrop() = default;

CChevDrop::~CChevDrop() {
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CChevDrop::ShowPopup(CWnd* receiverWnd, HWND source, const CRect& visible, CPoint origin) {
    // The toolbar is rebuilt on each show, so it lists the buttons hidden at this moment and not
    // the ones from the last push.
    if (toolbar.GetSafeHwnd())
        toolbar.DestroyWindow();
    images.DeleteImageList();
    if (!toolbar.Create(WS_CHILD | TBSTYLE_FLAT | TBSTYLE_WRAPABLE | TBSTYLE_TOOLTIPS | CCS_NODIVIDER,
                        CRect(0, 0, 0, 0), this, kToolbarId))
        return FALSE;
    toolbar.SetButtonStructSize(kButtonStructSize);
    toolbar.SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
    auto sourceImages = reinterpret_cast<HIMAGELIST>(::SendMessage(source, TB_GETIMAGELIST, 0, 0));
    if (sourceImages) {
        // The popup owns a duplicate of the source's image list, so the two lists are freed apart
        // (at the next show or in PostNcDestroy).
        images.Attach(ImageList_Duplicate(sourceImages));
        toolbar.SetImageList(&images);
    }
    receiver = receiverWnd ? receiverWnd->GetSafeHwnd() : nullptr;

    int count = static_cast<int>(::SendMessage(source, TB_BUTTONCOUNT, 0, 0));
    int added = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        ::SendMessage(source, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (button.fsStyle & TBSTYLE_SEP)
            continue;
        CRect item;
        ::SendMessage(source, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        CRect inside;
        inside.IntersectRect(&item, &visible);
        // Only a button lying fully inside the visible rect is skipped. With the visible right
        // edge at 100, a button spanning 90..110 intersects as 90..100, which differs from the
        // button, so it goes into the popup.
        if (inside == item)
            continue;
        toolbar.AddButtons(1, &button);
        ++added;
    }
    if (added == 0)
        return FALSE;

    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    toolbar.AutoSize();
    CRect rows(0, 0, 0, 0);
    toolbar.SetRows(std::max(1, (added + kButtonsPerRow - 1) / kButtonsPerRow), TRUE, &rows);
    int width = rows.Width();
    // If SetRows reports an empty rect, the width comes from the toolbar's maximum size instead.
    if (rows.IsRectEmpty()) {
        CSize largest(0, 0);
        toolbar.GetMaxSize(&largest);
        width = largest.cx;
    }
    // TB_GETPADDING packs the horizontal padding in the low word and the vertical padding in the
    // high word.
    DWORD padding = static_cast<DWORD>(toolbar.SendMessage(TB_GETPADDING));
    width += LOWORD(padding);
    int height = rows.Height() + HIWORD(padding);

    CRect popup(origin, CSize(width, height));
    int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    // The popup is pulled back onto the screen. On a 1920-wide screen, a popup whose right edge is
    // at 2000 moves left by 80.
    if (popup.right > screenWidth)
        popup.OffsetRect(screenWidth - popup.right, 0);
    if (popup.bottom > screenHeight)
        popup.OffsetRect(0, screenHeight - popup.bottom);
    MoveWindow(&popup);
    // The toolbar fills the popup's client area.
    CRect client;
    GetClientRect(&client);
    toolbar.MoveWindow(&client);
    toolbar.ShowWindow(SW_SHOW);
    ShowWindow(SW_SHOW);
    // The popup must hold the focus, because losing it is what hides it (OnKillFocus).
    SetFocus();
    return TRUE;
}

// ShowWindow, not SetWindowPos: the popup may be the active window, and only a hide
// through ShowWindow hands the activation (and the keyboard) back to the frame.
void CChevDrop::HidePopup() { ShowWindow(SW_HIDE); }

BOOL CChevDrop::OnCommand(WPARAM wParam, LPARAM lParam) {
    return static_cast<BOOL>(::SendMessage(receiver, WM_COMMAND, wParam, lParam));
}

BOOL CChevDrop::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT answer = ::SendMessage(receiver, WM_NOTIFY, wParam, lParam);
    if (result)
        *result = answer;
    // TRUE marks the notification as handled here; the receiver's answer goes back through result.
    return TRUE;
}

void CChevDrop::OnKillFocus(CWnd* newWnd) {
    CWnd::OnKillFocus(newWnd);
    HidePopup();
}

void CChevDrop::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_ESCAPE) {
        HidePopup();
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CChevDrop::PostNcDestroy() {
    if (toolbar.GetSafeHwnd())
        toolbar.DestroyWindow();
    images.DeleteImageList();
    CWnd::PostNcDestroy();
}

// ---- the rebar ----

BEGIN_MESSAGE_MAP(CChevBar, CReBar)
    ON_NOTIFY_REFLECT(RBN_CHEVRONPUSHED, &CChevBar::OnChevronPushed)
END_MESSAGE_MAP()

CChevBar::CChevBar() = default;

CChevBar::~CChevBar() { delete drop; }

BOOL CChevBar::AddBar(CWnd* bar, UINT id, LPCTSTR text, DWORD style) {
    bool chevron = bar && bar->IsKindOf(RUNTIME_CLASS(CToolBar)) && id != static_cast<UINT>(-1);
    if (chevron)
        style |= RBBS_USECHEVRON;
    else
        style &= ~static_cast<DWORD>(RBBS_USECHEVRON);
    if (!CReBar::AddBar(bar, text, nullptr, style))
        return FALSE;
    if (chevron) {
        CSize largest(0, 0);
        static_cast<CToolBar*>(bar)->GetToolBarCtrl().GetMaxSize(&largest);
        REBARBANDINFO info{};
        // The fields set below are the child's size, the band's width and its ideal width. A
        // minimum child width of 0 lets the band shrink, and an ideal width equal to the full
        // toolbar is what a narrower band is measured against when it shows its chevron.
        info.cbSize = kRebarBandInfoStoredSize;
        info.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE;
        info.cxMinChild = 0;
        info.cyMinChild = static_cast<UINT>(largest.cy);
        info.cx = static_cast<UINT>(largest.cx);
        info.cxIdeal = static_cast<UINT>(largest.cx);
        info.wID = id;
        CReBarCtrl& rebar = GetReBarCtrl();
        // The band just added by CReBar::AddBar is the last one.
        rebar.SetBandInfo(rebar.GetBandCount() - 1, &info);
    }
    return TRUE;
}

void CChevBar::OnChevronPushed(NMHDR* notify, LRESULT* result) {
    auto* chevron = reinterpret_cast<NMREBARCHEVRON*>(notify);
    CReBarCtrl& rebar = GetReBarCtrl();
    REBARBANDINFO info{};
    info.cbSize = kRebarBandInfoStoredSize;
    info.fMask = RBBIM_CHILD;
    rebar.GetBandInfo(chevron->uBand, &info);
    CRect band;
    rebar.SendMessage(RB_GETRECT, chevron->uBand, reinterpret_cast<LPARAM>(&band));
    // The band rect is moved to start at 0,0 and then narrowed by the chevron's width. For a band
    // 0..300 with the chevron at 280..300, buttons past 280 count as hidden.
    band.OffsetRect(-band.left, -band.top);
    band.right += chevron->rc.left - chevron->rc.right;

    CPoint origin(chevron->rc.left, chevron->rc.bottom);
    ClientToScreen(&origin);

    // The popup is created once and reused on every push; the destructor deletes it.
    if (!drop) {
        drop = new CChevDrop;
        LPCTSTR windowClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, nullptr, nullptr);
        drop->CreateEx(WS_EX_TOOLWINDOW, windowClass, "", WS_POPUP | WS_BORDER, CRect(0, 0, 0, 0), this, 0);
    }
    if (info.hwndChild)
        drop->ShowPopup(GetParent(), info.hwndChild, band, origin);
    if (result)
        *result = 0;
}
