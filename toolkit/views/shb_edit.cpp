/*
 * Implements an edit control that is re-created over a given rectangle to edit a text in place and
 * reports the end of the edit to its parent. StartEdit checks and copies an SHBEDITINFO, rebuilds
 * the window with its style, font, colours, text and selection, then shows it, focuses it and
 * holds the mouse capture. While editing, Enter, Escape, focus loss with the capture held and
 * clicks outside end the edit through FinishEdit, which sends SHBEN_FINISHEDIT saying whether the
 * value is kept; outside clicks also go on to the window under the mouse. When the info asks for
 * it, OnUpdate resizes the box to its text within the given limits.
 */
#include "toolkit/views/shb_edit.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(COXSHBEdit, CEdit)

BEGIN_MESSAGE_MAP(COXSHBEdit, CEdit)
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_CONTROL_REFLECT(EN_UPDATE, &COXSHBEdit::OnUpdate)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace shbedit {

// The non-client form of a mouse message that a click outside the editor turns into.
UINT NonClientFormOf(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN:
        return WM_NCLBUTTONDOWN;
    case WM_LBUTTONDBLCLK:
        return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN:
        return WM_NCRBUTTONDOWN;
    case WM_RBUTTONDBLCLK:
        return WM_NCRBUTTONDBLCLK;
    case WM_MBUTTONDOWN:
        return WM_NCMBUTTONDOWN;
    case WM_MBUTTONDBLCLK:
        return WM_NCMBUTTONDBLCLK;
    default:
        return 0;
    }
}

constexpr int kCaretWidth = 2;

bool RectInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

} // namespace shbedit

COXSHBEdit::COXSHBEdit() {
    m_brushBack.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
}

COXSHBEdit::~COXSHBEdit() {
    FreeEditInfo();
}

void COXSHBEdit::FreeEditInfo() {
    if (m_pEditInfo == nullptr)
        return;
    // The text is a separate array owned by the held copy, so it is freed before the struct
    // holding its pointer.
    delete[] m_pEditInfo->lpszText;
    delete m_pEditInfo;
    m_pEditInfo = nullptr;
}

BOOL COXSHBEdit::IsValidEditInfo(const SHBEDITINFO* pInfo) {
    // A mask above SHBEIF_ALL is rejected, and enlarging needs a maximum rectangle to grow into.
    if (pInfo == nullptr || pInfo->nMask > SHBEIF_ALL)
        return FALSE;
    const UINT nMask = pInfo->nMask;
    if ((nMask & SHBEIF_ENLARGE) != 0 && (nMask & SHBEIF_RECTMAX) == 0)
        return FALSE;
    // A range of 0 to -1 and a start of -1 pass unchecked; otherwise both ends must lie below the
    // length of the text to be edited, the new one when given. Example: with "abc" (length 3) the
    // range 1 to 3 fails, since 3 >= 3.
    if ((nMask & SHBEIF_SELRANGE) != 0 && !(pInfo->nSelStart == 0 && pInfo->nSelEnd == -1) &&
        pInfo->nSelStart != -1) {
        int nLength = 0;
        if ((nMask & SHBEIF_TEXT) != 0)
            nLength = pInfo->lpszText != nullptr ? static_cast<int>(std::strlen(pInfo->lpszText)) : 0;
        else
            nLength = GetWindowTextLength();
        if (pInfo->nSelStart >= nLength || pInfo->nSelEnd >= nLength)
            return FALSE;
    }
    CRect rectWindow;
    // The rectangle the edit will occupy, in its parent's client coordinates, must be non-empty
    // and, when a maximum is given, inside it.
    if ((nMask & SHBEIF_RECTDISPLAY) != 0) {
        rectWindow = pInfo->rectDisplay;
        if (rectWindow.IsRectEmpty())
            return FALSE;
    } else {
        CRect rectClient;
        GetClientRect(&rectClient);
        if (rectClient.IsRectEmpty())
            return FALSE;
        GetWindowRect(&rectWindow);
        if (CWnd* pParent = GetParent())
            pParent->ScreenToClient(&rectWindow);
    }
    if ((nMask & SHBEIF_RECTMAX) != 0 && !shbedit::RectInside(rectWindow, pInfo->rectMax))
        return FALSE;
    if ((nMask & SHBEIF_RECTMIN) != 0) {
        if ((nMask & SHBEIF_RECTMAX) != 0 && !shbedit::RectInside(pInfo->rectMin, pInfo->rectMax))
            return FALSE;
        if (::IsRectEmpty(&pInfo->rectMin))
            return FALSE;
    }
    return TRUE;
}

BOOL COXSHBEdit::StartEdit(const SHBEDITINFO* pInfo) {
    if (!::IsWindow(m_hWnd) || !IsValidEditInfo(pInfo))
        return FALSE;

    CWnd* pParent = GetParent();
    const UINT nID = GetDlgCtrlID();
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    if (pParent != nullptr)
        pParent->ScreenToClient(&rectWindow);
    CString strText;
    GetWindowText(strText);

    // The copy is made before the held info is freed, so the held info itself may be passed back
    // in; the text gets its own buffer so the caller's string need not outlive the edit.
    auto* pCopy = new SHBEDITINFO(*pInfo);
    pCopy->lpszText = nullptr;
    if ((pInfo->nMask & SHBEIF_TEXT) != 0) {
        const char* pszText = pInfo->lpszText != nullptr ? pInfo->lpszText : "";
        const size_t nLength = std::strlen(pszText);
        pCopy->lpszText = new char[nLength + 1];
        std::memcpy(pCopy->lpszText, pszText, nLength + 1);
        strText = pszText;
    }
    FreeEditInfo();
    m_pEditInfo = pCopy;

    // Created hidden, the window is shown only after its font, text, colours and selection are
    // set.
    const DWORD dwStyle = ((pCopy->nMask & SHBEIF_STYLE) != 0 ? pCopy->dwStyle : GetStyle()) & ~WS_VISIBLE;
    if ((pCopy->nMask & SHBEIF_RECTDISPLAY) != 0)
        rectWindow = pCopy->rectDisplay;
    m_rectInitial = rectWindow;

    // Cleared before the window is destroyed, so the focus it loses on the way out does not run
    // FinishEdit and notify the parent.
    m_bIsEditing = FALSE;
    DestroyWindow();
    if (!Create(dwStyle | WS_CHILD, rectWindow, pParent, nID))
        return FALSE;

    // The font is copied into m_font, so the given CFont may go away after the call; without one,
    // a font from an earlier edit stays in use.
    if ((pCopy->nMask & SHBEIF_FONT) != 0 && pCopy->pFont != nullptr &&
        pCopy->pFont->GetSafeHandle() != nullptr) {
        LOGFONT lf{};
        pCopy->pFont->GetLogFont(&lf);
        m_font.DeleteObject();
        m_font.CreateFontIndirect(&lf);
    }
    if (m_font.GetSafeHandle() != nullptr)
        SetFont(&m_font);
    // The frame and the room the edit keeps inside it already put the text where a label
    // drawn two pixels inside the rectangle stood; margins would push it further in.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    SetWindowText(strText);

    m_brushBack.DeleteObject();
    m_brushBack.CreateSolidBrush((pCopy->nMask & SHBEIF_CLRBACK) != 0 ? pCopy->clrBack
                                                                      : ::GetSysColor(COLOR_WINDOW));

    if ((pCopy->nMask & SHBEIF_SELRANGE) != 0)
        SetSel(pCopy->nSelStart, pCopy->nSelEnd);
    CRect rectClient;
    GetClientRect(&rectClient);
    SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(static_cast<LPRECT>(&rectClient)));

    // Set before OnUpdate and SetFocus, since OnSetFocus takes the mouse capture only while
    // editing.
    m_bIsEditing = TRUE;
    // A text wider than the given rectangle shows whole from the start.
    OnUpdate();
    ShowWindow(SW_SHOW);
    SetFocus();
    return TRUE;
}

void COXSHBEdit::FinishEdit(BOOL bAccept) {
    // Cleared first, so focus and capture changes caused from here or by the parent's handling do
    // not end the edit again.
    m_bIsEditing = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    NMSHBEDIT nmshbe{};
    nmshbe.hdr.hwndFrom = m_hWnd;
    nmshbe.hdr.idFrom = GetDlgCtrlID();
    nmshbe.hdr.code = SHBEN_FINISHEDIT;
    nmshbe.bOK = bAccept;
    // The notification is sent, not posted: the parent handles it before this returns and may
    // destroy the window meanwhile, hence the check before hiding.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_NOTIFY, nmshbe.hdr.idFrom, reinterpret_cast<LPARAM>(&nmshbe));
    if (::IsWindow(m_hWnd))
        ShowWindow(SW_HIDE);
}

BOOL COXSHBEdit::ForwardOutsideMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CRect rectClient;
    GetClientRect(&rectClient);
    // Inside the client area the message stays with the edit; FALSE lets CEdit place the caret or
    // select.
    if (rectClient.PtInRect(point)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        return FALSE;
    }
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    ClientToScreen(&point);
    // With the capture held, points outside arrive here; the window really under the point is
    // found and hit-tested in screen coordinates.
    HWND hTarget = ::WindowFromPoint(point);
    const LRESULT nHit = hTarget != nullptr
                             ? ::SendMessage(hTarget, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y))
                             : HTNOWHERE;
    UINT nForwarded = message;
    WPARAM wForwarded = wParam;
    LPARAM lForwarded = 0;
    // Off a client area the message goes in its non-client form with the hit-test code and screen
    // coordinates; otherwise in the target's client coordinates.
    if (nHit != HTCLIENT) {
        nForwarded = shbedit::NonClientFormOf(message);
        wForwarded = static_cast<WPARAM>(nHit);
        lForwarded = MAKELPARAM(point.x, point.y);
    } else {
        CPoint pointTarget = point;
        ::ScreenToClient(hTarget, &pointTarget);
        lForwarded = MAKELPARAM(pointTarget.x, pointTarget.y);
    }
    const bool bMove = message == WM_MOUSEMOVE;
    // A click ends the edit, keeping the value, before it reaches the target, so one click both
    // closes the editor and acts where it landed; a move only changes the cursor and then goes on
    // to CEdit.
    if (!bMove && m_bIsEditing)
        FinishEdit(TRUE);
    if (hTarget != nullptr && ::IsWindow(hTarget)) {
        ::SendMessage(hTarget, nForwarded, wForwarded, lForwarded);
        if (::IsWindow(hTarget))
            ::SendMessage(hTarget, WM_SETCURSOR, reinterpret_cast<WPARAM>(hTarget),
                          MAKELPARAM(nHit, message));
    }
    return !bMove;
}

LRESULT COXSHBEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            FinishEdit(wParam == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters of the two keys that ended the edit are no text.
        if (wParam == '\r' || wParam == 0x1B)
            return 0;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (ForwardOutsideMouse(message, wParam, lParam))
            return 0;
        break;
    default:
        break;
    }
    const LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
    // Clicks outside must reach the editor while it edits, so it takes the capture back.
    if (m_bIsEditing && ::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd && message != WM_KILLFOCUS &&
        message != WM_CAPTURECHANGED)
        SetCapture();
    return lResult;
}

void COXSHBEdit::OnSetFocus(CWnd* pOldWnd) {
    CEdit::OnSetFocus(pOldWnd);
    // Holding the capture while editing routes clicks anywhere to WindowProc, which forwards those
    // outside.
    if (m_bIsEditing)
        SetCapture();
}

void COXSHBEdit::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    // The edit ends on focus loss only while the capture is still held, keeping the value.
    if (m_bIsEditing && ::GetCapture() == m_hWnd)
        FinishEdit(TRUE);
}

void COXSHBEdit::OnUpdate() {
    // m_bGrowing is set while this method moves and reformats the window, so an update raised
    // meanwhile returns at once.
    if (m_pEditInfo == nullptr || m_bGrowing)
        return;
    const UINT nNeeded = SHBEIF_ENLARGE | SHBEIF_RECTMAX;
    // Growth needs both mask bits and bEnlargeAsTyping; an empty text keeps the current size
    // instead of shrinking.
    if ((m_pEditInfo->nMask & nNeeded) != nNeeded || !m_pEditInfo->bEnlargeAsTyping)
        return;
    CString strText;
    GetWindowText(strText);
    if (strText.IsEmpty())
        return;

    const CRect rectMax(m_pEditInfo->rectMax);
    // Without a minimum, the rectangle the edit started in is both the smallest size and the
    // anchor it grows from.
    const CRect rectMin((m_pEditInfo->nMask & SHBEIF_RECTMIN) != 0 ? CRect(m_pEditInfo->rectMin)
                                                                   : m_rectInitial);
    CRect rectWindow, rectClient, rectFormat;
    GetWindowRect(&rectWindow);
    GetClientRect(&rectClient);
    SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(static_cast<LPRECT>(&rectFormat)));
    // The frame, the room the edit keeps inside it, its margins and the caret all take room
    // beside the text: everything between the window's edges and the text's rectangle.
    const int nBorderWidth = rectWindow.Width() - rectFormat.Width() + shbedit::kCaretWidth;
    const int nBorderHeight = rectWindow.Height() - rectClient.Height();
    const BOOL bMultiline = (GetStyle() & ES_MULTILINE) != 0;

    UINT nFormat = DT_CALCRECT | DT_CENTER | DT_VCENTER;
    if (bMultiline)
        nFormat |= DT_WORDBREAK | DT_EDITCONTROL;
    // DT_CALCRECT widens a single line from zero to the text's width; a multiline text is wrapped
    // at the widest the maximum allows, at least 1 pixel, and its height is what gets measured.
    CRect rectText(0, 0, bMultiline ? std::max(rectMax.Width() - nBorderWidth, 1) : 0, 0);
    {
        CClientDC dc(this);
        CFont* pOldFont = dc.SelectObject(GetFont());
        dc.DrawText(strText, &rectText, nFormat);
        dc.SelectObject(pOldFont);
    }
    // Each side is clamped between minimum and maximum. Example: minimum width 100, maximum 300,
    // borders 10: a 150 pixel text gives 160, a 40 pixel one 100, a 350 pixel one 300.
    const int nWidth = std::min(std::max(rectText.Width() + nBorderWidth, rectMin.Width()), rectMax.Width());
    const int nHeight =
        std::min(std::max(rectText.Height() + nBorderHeight, rectMin.Height()), rectMax.Height());

    // Centred text grows to both sides of where it started, other text to the right.
    int nLeft = (GetStyle() & ES_CENTER) != 0 ? rectMin.CenterPoint().x - nWidth / 2 : rectMin.left;
    int nTop = rectMin.top;
    // The box is then pushed back inside rectMax. Example: centred, a minimum from x 100 to 200
    // and width 160 give left 70; a maximum starting at x 80 moves it to 80.
    nLeft = std::max(std::min(nLeft, rectMax.right - nWidth), static_cast<int>(rectMax.left));
    nTop = std::max(std::min(nTop, rectMax.bottom - nHeight), static_cast<int>(rectMax.top));
    CRect rectNew(nLeft, nTop, nLeft + nWidth, nTop + nHeight);

    CRect rectOld = rectWindow;
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rectOld);
    // Both rectangles are in the parent's client coordinates; an unchanged one skips the move.
    if (rectNew == rectOld)
        return;
    m_bGrowing = TRUE;
    MoveWindow(&rectNew);
    GetClientRect(&rectClient);
    SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(static_cast<LPRECT>(&rectClient)));
    if (!bMultiline) {
        // A line scrolled while the box was narrow shows from its start again once it fits;
        // the selection comes back and scrolls only as far as its caret needs.
        const DWORD dwSel = GetSel();
        // GetSel packs the start in the low word and the end in the high word.
        SetSel(0, 0);
        SetSel(LOWORD(dwSel), HIWORD(dwSel));
    }
    m_bGrowing = FALSE;
}

HBRUSH COXSHBEdit::CtlColor(CDC* pDC, UINT /*nCtlColor*/) {
    const bool bHasInfo = m_pEditInfo != nullptr;
    // Reflected WM_CTLCOLOR: the text cell's background matches the brush made in StartEdit, and
    // the text colour changes only when one was given.
    pDC->SetBkColor(bHasInfo && (m_pEditInfo->nMask & SHBEIF_CLRBACK) != 0 ? m_pEditInfo->clrBack
                                                                           : ::GetSysColor(COLOR_WINDOW));
    if (bHasInfo && (m_pEditInfo->nMask & SHBEIF_CLRTEXT) != 0)
        pDC->SetTextColor(m_pEditInfo->clrText);
    return static_cast<HBRUSH>(m_brushBack.GetSafeHandle());
}
