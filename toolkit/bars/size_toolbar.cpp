/*
 * Puts a toolbar on a sizeable bar. COXSizeToolBar creates a common toolbar control as its child
 * when the bar window is created, fills it from a bitmap strip and a list of command ids, and fits
 * it into the client area each time the bar is sized or docked. During command-UI updates,
 * COXToolCmdUI sets each button's state. COXToolBarCtrl passes presses that fall between buttons
 * to its owner or parent, so the bar can be dragged from there. Tooltip text and customize-dialog
 * text come from each command's string resource. SetButtons must come before Create for the
 * control to be customizable. SetSizes must come before LoadBitmap, and SetButtons before
 * AddButtons.
 */
#include "toolkit/bars/size_toolbar.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(COXToolBarCtrl, CToolBarCtrl)
IMPLEMENT_DYNAMIC(COXSizeToolBar, COXSizeControlBar)

namespace {

// Create restores this size each time. LoadBitmap counts images by its width, so a strip 160
// pixels wide holds 10 images.
const CSize kDefaultImageSize(16, 15);
const CRect kDefaultBarRect(0, 0, 192, 33);
// The control wraps its buttons, draws no divider and neither places nor sizes itself. Its
// position and size are set only by OnSizedOrDocked.
constexpr DWORD kToolCtrlStyle = WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | CCS_NODIVIDER |
                                 CCS_NOPARENTALIGN | CCS_NORESIZE;
// A docked-down bar is as wide as its first button and this much more.
constexpr int kVertWidthMargin = 10;
// The control sits inside the bar by these margins.
const CRect kControlInset(5, 3, 4, 2);
// In the customize dialog, a command whose string has no tip part is shown with this text.
constexpr const char* kNoButtonText = "???";

// The part of a command's string after its first newline (the tip); FALSE when the
// string or the newline is missing.
BOOL TipOf(UINT nID, CString& strTip, BOOL* pbStringExists = nullptr) {
    CString strFull;
    // Id 0 is never loaded. With "Open a file\nOpen", strTip becomes "Open". If the string loads
    // but has no newline, the result is FALSE, though *pbStringExists is still TRUE.
    const BOOL bExists = nID != 0 && strFull.LoadString(nID);
    if (pbStringExists != nullptr)
        *pbStringExists = bExists;
    const int nNewline = bExists ? strFull.Find('\n') : -1;
    if (nNewline < 0)
        return FALSE;
    strTip = strFull.Mid(nNewline + 1);
    return TRUE;
}

// Copies the text into a buffer of nSize bytes, cut to fit and always terminated.
void CopyCut(char* pBuffer, int nSize, const CString& str) {
    if (pBuffer == nullptr || nSize <= 0)
        return;
    // With nSize 5 and "Hello world", four characters are copied and the buffer holds "Hell".
    const int nCopy = std::min(str.GetLength(), nSize - 1);
    std::memcpy(pBuffer, static_cast<LPCTSTR>(str), static_cast<size_t>(nCopy));
    pBuffer[nCopy] = '\0';
}

} // namespace

// ---- COXToolBarCtrl ----

BEGIN_MESSAGE_MAP(COXToolBarCtrl, CToolBarCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

int COXToolBarCtrl::ButtonFromPoint(CPoint point) const {
    // The search runs from the last button backwards, so the row test below can stop it early.
    // Separators never match, even under the point.
    for (int i = GetButtonCount() - 1; i >= 0; --i) {
        CRect rect;
        if (!GetItemRect(i, &rect))
            continue;
        // The buttons before lie in rows above: none of them can hold the point.
        if (point.y > rect.bottom)
            break;
        TBBUTTON button{};
        if (rect.PtInRect(point) && GetButton(i, &button) && (button.fsStyle & TBSTYLE_SEP) == 0)
            return i;
    }
    return -1;
}

CWnd* COXToolBarCtrl::PressTarget() const { return GetOwner() != nullptr ? GetOwner() : GetParent(); }

void COXToolBarCtrl::Forward(UINT message, UINT nFlags, CPoint point) {
    CWnd* pTarget = PressTarget();
    if (pTarget == nullptr)
        return;
    // The point is converted to the target's client coordinates, as if the target had received the
    // mouse message itself.
    MapWindowPoints(pTarget, &point, 1);
    pTarget->SendMessage(message, nFlags, MAKELPARAM(point.x, point.y));
}

void COXToolBarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // A press on a button stays with the control, which tracks it as an ordinary click.
    if (ButtonFromPoint(point) >= 0) {
        CToolBarCtrl::OnLButtonDown(nFlags, point);
        return;
    }
    // Between the buttons the bar itself is pressed: it drags.
    Forward(WM_LBUTTONDOWN, nFlags, point);
    // The bar starts dragging only once the mouse has moved, and the moves would come
    // here: they go on to the bar until it takes the mouse or the button is released.
    if (CWnd::GetCapture() == nullptr && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0) {
        // Capture is taken only if the target did not take the mouse while handling the press and
        // the button is still held. Otherwise nothing would arrive here to forward.
        SetCapture();
        m_bForwarding = TRUE;
    }
}

void COXToolBarCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bForwarding) {
        Forward(WM_MOUSEMOVE, nFlags, point);
        return;
    }
    CToolBarCtrl::OnMouseMove(nFlags, point);
}

void COXToolBarCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bForwarding) {
        // The flag is cleared before ReleaseCapture, because the capture change it causes would
        // clear it anyway. Once cleared, the button-up goes to the target exactly once.
        m_bForwarding = FALSE;
        ReleaseCapture();
        Forward(WM_LBUTTONUP, nFlags, point);
        return;
    }
    CToolBarCtrl::OnLButtonUp(nFlags, point);
}

void COXToolBarCtrl::OnCaptureChanged(CWnd* pWnd) {
    // When the target takes the mouse to drag, this control loses capture, and forwarding ends
    // here.
    m_bForwarding = FALSE;
    CToolBarCtrl::OnCaptureChanged(pWnd);
}

// ---- COXSizeToolBar ----

BEGIN_MESSAGE_MAP(COXSizeToolBar, COXSizeControlBar)
    ON_WM_CREATE()
END_MESSAGE_MAP()

COXSizeToolBar::COXSizeToolBar(DWORD dwSizeBarStyle) : COXSizeControlBar(dwSizeBarStyle) {}

BOOL COXSizeToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCRECT lpRect) {
    // The image size goes back to its default, so a later LoadBitmap counts images with 16-pixel
    // width unless SetSizes is called after Create.
    m_sizeImage = kDefaultImageSize;
    const CRect rect = lpRect != nullptr ? CRect(lpRect) : kDefaultBarRect;
    return COXSizeControlBar::Create(nullptr, nullptr, dwStyle, rect, pParentWnd, nID, nullptr);
}

int COXSizeToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (COXSizeControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // This registers the common toolbar window class before the control is created.
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&init);
    CRect rect;
    GetClientRect(&rect);
    // The control is made customizable only if SetButtons was given an id list before the bar was
    // created.
    const DWORD dwStyle = kToolCtrlStyle | (m_pBitmapIds != nullptr ? CCS_ADJUSTABLE : 0);
    if (!m_ToolCtrl.Create(dwStyle, rect, this, OX_IDC_SIZETOOLBAR))
        return -1;
    return 0;
}

void COXSizeToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    m_pBitmapIds = lpIDArray;
    // A negative count is treated as 0. Only the pointer is kept, so the caller's array must
    // outlive the bar.
    m_nBitmapButtons = lpIDArray != nullptr ? std::max(nIDCount, 0) : 0;
}

int COXSizeToolBar::CommandToIndex(UINT nID) const {
    // This is a linear search, and the first match wins. It returns -1 when no id list is set.
    for (int i = 0; i < m_nBitmapButtons; ++i)
        if (m_pBitmapIds[i] == nID)
            return i;
    return -1;
}

BOOL COXSizeToolBar::LoadBitmap(UINT nIDResource) {
    // Any earlier bitmap is released first, so the bar holds at most one strip.
    m_bitmap.DeleteObject();
    if (!m_bitmap.LoadBitmap(nIDResource))
        return FALSE;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    // A zero image width yields zero images rather than a division by zero.
    const int nImages = m_sizeImage.cx > 0 ? bm.bmWidth / m_sizeImage.cx : 0;
    return m_ToolCtrl.AddBitmap(nImages, &m_bitmap) >= 0;
}

BOOL COXSizeToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    // The stored image size changes only if the control accepts the button size. The result
    // reports the bitmap size only.
    if (m_ToolCtrl.SetButtonSize(sizeButton))
        m_sizeImage = sizeImage;
    return m_ToolCtrl.SetBitmapSize(sizeImage);
}

BOOL COXSizeToolBar::AddButtons(const UINT* lpIDArray, int nIDCount) {
    std::vector<TBBUTTON> buttons;
    int nImage = 0;
    for (int i = 0; i < nIDCount; ++i) {
        TBBUTTON button{};
        const UINT nID = lpIDArray[i];
        if (nID == ID_SEPARATOR) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            // Without an id list, images are numbered in order among non-separators. For {A,
            // ID_SEPARATOR, B}, A gets image 0 and B gets image 1. With an id list {B, A}, A gets
            // image 1, B gets image 0, and ids not in the list are skipped.
            int nIndex = nImage++;
            if (m_nBitmapButtons > 0) {
                nIndex = CommandToIndex(nID);
                if (nIndex < 0)
                    continue;  // no image for it
            }
            button.iBitmap = nIndex;
            button.idCommand = static_cast<int>(nID);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_BUTTON;
        }
        buttons.push_back(button);
    }
    if (buttons.empty())
        return TRUE;
    if (!m_ToolCtrl.AddButtons(static_cast<int>(buttons.size()), buttons.data()))
        return FALSE;
    CRect rectFirst;
    // The width used when docked down a side comes from the first item, whatever it is. With a
    // 23-pixel button it is 33.
    if (m_ToolCtrl.GetItemRect(0, &rectFirst))
        m_VertDockSize.cx = rectFirst.Width() + kVertWidthMargin;
    return TRUE;
}

void COXSizeToolBar::OnSizedOrDocked(int cx, int cy, BOOL /*bFloating*/, int /*nFlags*/) {
    if (m_ToolCtrl.m_hWnd == nullptr)
        return;
    // cx and cy are the window's size, so the insets are measured from the window's edges;
    // the skin's frame and caption take more than that, and a control reaching under them
    // would show its buttons cut (a bar docked down a side is only a button and its
    // margin wide). The control keeps to the client area.
    CRect rectWindow, rectClient;
    GetWindowRect(&rectWindow);
    GetClientRect(&rectClient);
    ClientToScreen(&rectClient);
    // Suppose cx 100 and cy 40, with the client area at (3,20) and 94 by 17 in size. The inset
    // rect (5,3,96,38) clipped to the client area (3,20,97,37) gives (5,20,96,37), which becomes
    // (2,0,93,17) in client coordinates.
    const CPoint ptClient = rectClient.TopLeft() - rectWindow.TopLeft();
    rectClient.OffsetRect(-rectWindow.TopLeft());
    CRect rect(kControlInset.left, kControlInset.top, cx - kControlInset.right, cy - kControlInset.bottom);
    rect.IntersectRect(&rect, &rectClient);
    rect.OffsetRect(-ptClient);
    m_ToolCtrl.MoveWindow(&rect);
    // AutoSize lets the control set its own height and wrap its buttons to the width it was given.
    m_ToolCtrl.AutoSize();
}

void COXSizeToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // The base update runs first. Then each non-separator button is updated through COXToolCmdUI,
    // with m_nIndex giving its position in the control.
    COXSizeControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
    if (m_ToolCtrl.m_hWnd == nullptr)
        return;
    COXToolCmdUI state;
    state.m_pOther = &m_ToolCtrl;
    state.m_nIndexMax = static_cast<UINT>(m_ToolCtrl.GetButtonCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON button{};
        if (!m_ToolCtrl.GetButton(static_cast<int>(state.m_nIndex), &button) || (button.fsStyle & TBSTYLE_SEP))
            continue;
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // Child controls placed on the bar are updated after the buttons.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL COXSizeToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    switch (pHeader->code) {
    // Tooltip requests are answered whichever child sends them. Only the ANSI notification codes
    // are handled here.
    case TTN_NEEDTEXTA:
        OnNeedText(pHeader);
        *pResult = 0;
        return TRUE;
    case TBN_GETBUTTONINFOA:
        if (pHeader->idFrom != OX_IDC_SIZETOOLBAR)
            break;
        *pResult = OnGetButtonInfo(reinterpret_cast<NMTOOLBARA*>(pHeader));
        return TRUE;
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE:
        if (pHeader->idFrom != OX_IDC_SIZETOOLBAR)
            break;
        *pResult = TRUE;
        return TRUE;
    case TBN_BEGINADJUST:
    case TBN_TOOLBARCHANGE:
        if (pHeader->idFrom != OX_IDC_SIZETOOLBAR)
            break;
        *pResult = 0;
        return TRUE;
    default:
        break;
    }
    // Notifications not handled above, including customize notifications from other controls, go
    // to the base bar.
    return COXSizeControlBar::OnNotify(wParam, lParam, pResult);
}

void COXSizeToolBar::OnNeedText(NMHDR* pNMHDR) {
    auto* pText = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
    const UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    CString strTip;
    BOOL bStringExists = FALSE;
    if (TipOf(nID, strTip, &bStringExists)) {
        // The notification's own buffer holds 80 characters with the terminator.
        CopyCut(pText->szText, kToolTipTextBuffer, strTip);
        pText->lpszText = pText->szText;
        // The control's tooltip window is made topmost without moving, sizing or activating it.
        HWND hToolTip = reinterpret_cast<HWND>(m_ToolCtrl.SendMessage(TB_GETTOOLTIPS));
        if (hToolTip != nullptr)
            ::SetWindowPos(hToolTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The status bar message is sent whenever the command string exists, even if it has no tip
    // part.
    if (bStringExists) {
        if (CWnd* pMainWnd = AfxGetMainWnd())
            pMainWnd->SendMessage(WM_SETMESSAGESTRING, nID);
    }
}

BOOL COXSizeToolBar::OnGetButtonInfo(NMTOOLBARA* pInfo) {
    // An item past the end of the id list returns FALSE, which ends the customize dialog's
    // enumeration of available buttons.
    if (pInfo->iItem < 0 || pInfo->iItem >= m_nBitmapButtons)
        return FALSE;
    const UINT nID = m_pBitmapIds[pInfo->iItem];
    pInfo->tbButton.iBitmap = pInfo->iItem;
    pInfo->tbButton.idCommand = static_cast<int>(nID);
    pInfo->tbButton.fsState = TBSTATE_ENABLED;
    pInfo->tbButton.fsStyle = TBSTYLE_BUTTON;
    if (pInfo->pszText != nullptr) {
        CString strTip;
        if (!TipOf(nID, strTip))
            strTip = kNoButtonText;
        CopyCut(pInfo->pszText, pInfo->cchText, strTip);
    }
    return TRUE;
}

// ---- COXToolCmdUI ----

void COXToolCmdUI::Enable(BOOL bOn) {
    // The enable flag is marked even when GetButton fails, so the update that follows sees that
    // the handler called Enable.
    m_bEnableChanged = TRUE;
    auto* pToolCtrl = static_cast<CToolBarCtrl*>(m_pOther);
    TBBUTTON button{};
    if (!pToolCtrl->GetButton(static_cast<int>(m_nIndex), &button))
        return;
    UINT nState = button.fsState;
    // SetState is sent only when the enabled bit actually changes, so repeated updates do not
    // redraw the button.
    nState = bOn ? (nState | TBSTATE_ENABLED) : (nState & ~static_cast<UINT>(TBSTATE_ENABLED));
    if (nState != button.fsState)
        pToolCtrl->SetState(button.idCommand, nState);
}

void COXToolCmdUI::SetCheck(int nCheck) {
    auto* pToolCtrl = static_cast<CToolBarCtrl*>(m_pOther);
    TBBUTTON button{};
    if (!pToolCtrl->GetButton(static_cast<int>(m_nIndex), &button))
        return;
    // Checked and indeterminate are cleared first. Then 1 sets checked, 2 sets indeterminate, and
    // 0 or any other value leaves the button unchecked.
    UINT nState = button.fsState & ~static_cast<UINT>(TBSTATE_CHECKED | TBSTATE_INDETERMINATE);
    if (nCheck == 1)
        nState |= TBSTATE_CHECKED;
    else if (nCheck == 2)
        nState |= TBSTATE_INDETERMINATE;
    if (nState != button.fsState)
        pToolCtrl->SetState(button.idCommand, nState);
}
