/*
 * An owner-drawn push button that lays out an image (an icon, bitmaps or an AVI animation) beside
 * or above a caption and draws it all through a memory bitmap in DrawItem. It can also act as a
 * drop-down or as a two- or three-state toggle. The window text holds the caption and the tooltip
 * text as newline-separated fields, and the tooltip tool is registered again whenever the text or
 * the size changes. The track look captures the mouse while it is over the button and repaints on
 * entry and exit. The blend-in look draws a copy of the parent's background instead of a frame,
 * uses link cursors, and switches to the button's own enabled state, under which the window stays
 * enabled and the handlers ignore input while IsButtonEnabled is false.
 */
#include "controls/pickers/ox_bitmap_button.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kLinkCursorId = 28020;
constexpr UINT kLinkDisabledCursorId = 28021;
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
constexpr int kImageGrow = 5;

// The margin counts on both sides, and its sign is ignored: a margin of (-3, 2) gives (6, 4).
CSize Room(CSize margin) { return CSize(2 * std::abs(margin.cx), 2 * std::abs(margin.cy)); }

// The font is as high as a menu check mark. GetArrowGlyphWidth measures with it and
// DrawDropDownArrow draws with it, so the width and the drawing agree.
void MakeMarlettFont(CFont& font) {
    font.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0,
                    "Marlett");
}

}  // namespace

// The face colour is one value shared by every button; it is read at static initialisation and
// refreshed in OnSysColorChange.
COLORREF COXBitmapButton::s_clrButtonFace = ::GetSysColor(COLOR_BTNFACE);

IMPLEMENT_DYNAMIC(COXBitmapButton, CButton)

BEGIN_MESSAGE_MAP(COXBitmapButton, CButton)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MBUTTONUP()
    ON_MESSAGE(WM_SYSKEYUP, &COXBitmapButton::OnSysKeyUp)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_KILLFOCUS()
    ON_WM_SYSKEYDOWN()
    ON_MESSAGE(BM_CLICK, &COXBitmapButton::OnClickMessage)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_ENABLE()
    ON_WM_SETCURSOR()
    ON_MESSAGE(WM_SETTEXT, &COXBitmapButton::OnSetText)
    ON_MESSAGE(WM_OX_CHECKHOVER, &COXBitmapButton::OnCheckHover)
    ON_CONTROL_REFLECT_EX(BN_CLICKED, &COXBitmapButton::OnClicked)
END_MESSAGE_MAP()

COXBitmapButton::COXBitmapButton() { m_nArrowWidth = GetArrowGlyphWidth(); }

COXBitmapButton::~COXBitmapButton() {
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
    m_backgroundImage.DeleteImageList();
    m_textFont.DeleteObject();
    m_palette.DeleteObject();
    m_imageList.DeleteImageList();
    if (m_animation.GetSafeHwnd())
        m_animation.DestroyWindow();
}

// Measured on the screen DC, before any window exists, as the width of the glyph drawn when
// OXBB_EX_DROPDOWNRIGHT is not set.
int COXBitmapButton::GetArrowGlyphWidth() {
    CFont font;
    MakeMarlettFont(font);
    CClientDC screen(nullptr);
    CFont* pOld = screen.SelectObject(&font);
    const int width = screen.GetTextExtent("6", 1).cx;
    screen.SelectObject(pOld);
    return width;
}

BOOL COXBitmapButton::PreCreateWindow(CREATESTRUCT& cs) {
    // The owner-draw style is forced so that the system calls DrawItem for every paint.
    cs.style |= BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

BOOL COXBitmapButton::PreTranslateMessage(MSG* pMsg) {
    if (m_toolTip.GetSafeHwnd()) {
        m_toolTip.Activate(TRUE);
        m_toolTip.RelayEvent(pMsg);
    }
    return CButton::PreTranslateMessage(pMsg);
}

// ---- Text fields ----------------------------------------------------------------

CString COXBitmapButton::Field(const CString& text, int nField) {
    // Fields are numbered from 1. For "Save\nStore file", field 1 is "Save", field 2 is "Store
    // file", and field 3 is empty because no second newline exists.
    int start = 0;
    for (int i = 1; i < nField; ++i) {
        int lf = text.Find('\n', start);
        if (lf == -1)
            return CString();
        start = lf + 1;
    }
    int end = text.Find('\n', start);
    return end == -1 ? text.Mid(start) : text.Mid(start, end - start);
}

CString COXBitmapButton::RemoveMnemonics(const CString& text) {
    // A single ampersand is dropped and a doubled one becomes one: "&Save" gives "Save", and
    // "A&&B" gives "A&B".
    CString result;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.GetLength() && text[i + 1] == '&')
                result += '&', ++i;
            continue;
        }
        result += text[i];
    }
    return result;
}

CString COXBitmapButton::GetText() const { return RemoveMnemonics(RawField(1)); }

CString COXBitmapButton::GetToolTipText() const { return RemoveMnemonics(RawField(2)); }

CString COXBitmapButton::RawField(int nField) const {
    CString text;
    // Without a window, the text and so every field are empty.
    if (GetSafeHwnd())
        GetWindowText(text);
    return Field(text, nField);
}

void COXBitmapButton::SetText(LPCTSTR lpszText) {
    CString tip = RawField(2);
    CString text = lpszText ? lpszText : "";
    // The tooltip field is kept. Setting "Open" with tip "Load a file" stores "Open\nLoad a file";
    // with no tip, just "Open".
    SetWindowText(tip.IsEmpty() ? text : text + "\n" + tip);
}

void COXBitmapButton::SetToolTipText(LPCTSTR lpszText) {
    CString caption = RawField(1);
    CString tip = lpszText ? lpszText : "";
    SetWindowText(tip.IsEmpty() ? caption : caption + "\n" + tip);
}

void COXBitmapButton::RegisterTool() {
    CString tip = GetToolTipText();
    // With an empty tooltip text, no tool is registered, so nothing pops up.
    if (tip.IsEmpty())
        return;
    CRect client;
    GetClientRect(&client);
    // The tool covers the whole client rectangle, so OnSize registers it again when the size
    // changes.
    m_toolTip.AddTool(this, tip, &client, kOXBitmapButtonToolId);
}

BOOL COXBitmapButton::SetToolTip(BOOL bEnable) {
    if (bEnable) {
        // The tooltip is created once. Disabling removes the tool and destroys the window, and a
        // later enable creates both again.
        if (!m_toolTip.GetSafeHwnd()) {
            if (!m_toolTip.Create(this))
                return FALSE;
            m_toolTip.ModifyStyleEx(0, WS_EX_TOPMOST);
            RegisterTool();
        }
        m_toolTip.Activate(TRUE);
    } else if (m_toolTip.GetSafeHwnd()) {
        m_toolTip.DelTool(this, kOXBitmapButtonToolId);
        m_toolTip.DestroyWindow();
    }
    return TRUE;
}

LRESULT COXBitmapButton::OnSetText(WPARAM, LPARAM) {
    // Default stores the text first, so RegisterTool reads the new tooltip field.
    LRESULT result = Default();
    if (m_toolTip.GetSafeHwnd()) {
        m_toolTip.DelTool(this, kOXBitmapButtonToolId);
        RegisterTool();
    }
    return result;
}

// ---- Looks ----------------------------------------------------------------------

void COXBitmapButton::Repaint() {
    if (GetSafeHwnd())
        RedrawWindow(nullptr, nullptr, kRedrawNow);
}

BOOL COXBitmapButton::SetTrackLook(BOOL bTrackLook) {
    // The track look is refused only for an existing window whose style is not owner-drawn; before
    // creation it is accepted.
    if (GetSafeHwnd() && (GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
        return FALSE;
    if (m_bHyperLook != bTrackLook) {
        m_bHyperLook = bTrackLook;
        Repaint();
    }
    return TRUE;
}

DWORD COXBitmapButton::GetHorizontalAlignment() const {
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so masking gives left, right, both, or neither,
    // and "neither" also counts as centred. The vertical bits work the same way.
    const DWORD align = GetStyle() & BS_CENTER;
    return align == BS_LEFT || align == BS_RIGHT ? align : BS_CENTER;
}

DWORD COXBitmapButton::GetVerticalAlignment() const {
    const DWORD align = GetStyle() & BS_VCENTER;
    return align == BS_TOP || align == BS_BOTTOM ? align : BS_VCENTER;
}

void COXBitmapButton::SetHorizontalAlignment(DWORD dwAlign) {
    if (GetHorizontalAlignment() == dwAlign)
        return;
    // Both alignment bits are cleared before the new ones are set, so left and right never mix.
    ModifyStyle(BS_CENTER, dwAlign);
    Repaint();
}

void COXBitmapButton::SetVerticalAlignment(DWORD dwAlign) {
    if (GetVerticalAlignment() == dwAlign)
        return;
    ModifyStyle(BS_VCENTER, dwAlign);
    Repaint();
}

void COXBitmapButton::SetTextColor(COLORREF color) {
    if (m_textColor == color)
        return;
    m_textColor = color;
    Repaint();
}

void COXBitmapButton::SetTextFont(CFont* pFont) {
    LOGFONT lf{};
    if (!pFont || !pFont->GetLogFont(&lf))
        return;
    m_textFont.DeleteObject();
    m_textFont.CreateFontIndirect(&lf);
    if (GetSafeHwnd())
        SetFont(pFont);
    // The handle is recorded, so GetTextFont knows that m_textFont is already a copy of this font.
    m_hCopiedFont = pFont->operator HFONT();
}

CFont* COXBitmapButton::GetTextFont() {
    CFont* windowFont = GetSafeHwnd() ? GetFont() : nullptr;
    HFONT handle = windowFont ? static_cast<HFONT>(windowFont->GetSafeHandle()) : nullptr;
    // When the window's font has been changed by other means (WM_SETFONT, for instance), the copy
    // is rebuilt from it.
    if (handle && handle != m_hCopiedFont) {
        LOGFONT lf{};
        windowFont->GetLogFont(&lf);
        m_textFont.DeleteObject();
        m_textFont.CreateFontIndirect(&lf);
        m_hCopiedFont = handle;
    }
    if (!m_textFont.GetSafeHandle())
        return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    return &m_textFont;
}

HCURSOR COXBitmapButton::LoadButtonCursor(UINT nCursorID) const {
    HCURSOR cursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nCursorID));
    // Without cursors of the program's own, the link cursors are the system's hand and
    // "no" cursors.
    if (!cursor && nCursorID == kLinkCursorId)
        cursor = ::LoadCursor(nullptr, IDC_HAND);
    if (!cursor && nCursorID == kLinkDisabledCursorId)
        cursor = ::LoadCursor(nullptr, IDC_NO);
    return cursor;
}

BOOL COXBitmapButton::SetCursorFrom(UINT nCursorID, UINT& nKeptID, HCURSOR& hKept) const {
    // An ID of 0 clears the cursor and returns TRUE, so OnSetCursor falls back to the base class.
    HCURSOR cursor = nCursorID ? LoadButtonCursor(nCursorID) : nullptr;
    // A cursor that cannot be loaded leaves the one there was.
    if (nCursorID && !cursor)
        return FALSE;
    nKeptID = nCursorID;
    hKept = cursor;
    return TRUE;
}

BOOL COXBitmapButton::SetDefaultCursor(UINT nCursorID) {
    return SetCursorFrom(nCursorID, m_nDefaultCursorID, m_hDefaultCursor);
}

BOOL COXBitmapButton::SetDisabledCursor(UINT nCursorID) {
    return SetCursorFrom(nCursorID, m_nDisabledCursorID, m_hDisabledCursor);
}

void COXBitmapButton::SetStyleEx(DWORD dwStyleEx, BOOL bRedraw) {
    m_dwStyleEx = dwStyleEx;
    if (bRedraw)
        Repaint();
}

void COXBitmapButton::SetCheckState(UINT nCheck, BOOL bRedraw) {
    m_nCheck = nCheck;
    if (bRedraw)
        Repaint();
}

BOOL COXBitmapButton::SetBlendInLook(BOOL bBlendIn) {
    if (m_bBlendIn == bBlendIn)
        return TRUE;
    m_bBlendIn = bBlendIn;
    // Blend-in brings the link cursors, and leaving it clears them to 0.
    SetDefaultCursor(bBlendIn ? kLinkCursorId : 0);
    SetDisabledCursor(bBlendIn ? kLinkDisabledCursorId : 0);
    // Blend-in turns on the button's own enabled state; leaving blend-in keeps it on.
    if (bBlendIn)
        SetOwnEnabledState(TRUE);
    // The old background copy is dropped, and the next erase takes a new one.
    m_bBackgroundCopied = FALSE;
    m_backgroundImage.DeleteImageList();
    if (GetSafeHwnd()) {
        if (CWnd* parent = GetParent()) {
            CRect rect;
            GetWindowRect(&rect);
            parent->ScreenToClient(&rect);
            parent->InvalidateRect(&rect);
            // The parent paints beneath first, so the copy the button takes is fresh.
            parent->UpdateWindow();
        }
        Repaint();
    }
    return TRUE;
}

// ---- Own enabled state ------------------------------------------------------------

BOOL COXBitmapButton::IsButtonEnabled() const {
    if (m_bOwnEnabledState)
        return m_bEnabled;
    return GetSafeHwnd() ? CWnd::IsWindowEnabled() : TRUE;
}

void COXBitmapButton::SetOwnEnabledState(BOOL bOwn) {
    if (m_bOwnEnabledState == bOwn)
        return;
    if (bOwn) {
        // The window's current enabled state and tab stop are recorded. The window itself is then
        // enabled so it keeps receiving mouse messages, and a disabled button can still show its
        // disabled cursor.
        m_bEnabled = GetSafeHwnd() ? CWnd::IsWindowEnabled() : TRUE;
        m_bHadTabStop = GetSafeHwnd() && (GetStyle() & WS_TABSTOP);
        m_bOwnEnabledState = TRUE;
        if (GetSafeHwnd())
            CWnd::EnableWindow(TRUE);
        const BOOL state = m_bEnabled;
        // m_bEnabled is set to the opposite value first, so EnableWindow sees a change, repaints
        // and sets the tab stop to match.
        m_bEnabled = !state;
        EnableWindow(state);
    } else {
        m_bOwnEnabledState = FALSE;
        if (GetSafeHwnd()) {
            if (m_bHadTabStop)
                ModifyStyle(0, WS_TABSTOP);
            // Going back, the real window takes the state the button kept for itself.
            CWnd::EnableWindow(m_bEnabled);
        }
    }
}

BOOL COXBitmapButton::EnableWindow(BOOL bEnable) {
    if (!m_bOwnEnabledState)
        return CWnd::EnableWindow(bEnable);
    const BOOL previous = m_bEnabled;
    m_bEnabled = bEnable;
    // A disabled button is left out of the tab order while it is disabled.
    if (m_bHadTabStop && GetSafeHwnd())
        ModifyStyle(bEnable ? 0 : WS_TABSTOP, bEnable ? WS_TABSTOP : 0);
    if (previous != bEnable)
        Repaint();
    return previous;
}

// ---- Toggling and notifications ---------------------------------------------------

BOOL COXBitmapButton::Toggle() {
    // A button that is neither a drop-down nor a toggle keeps its state and only reports whether
    // it is checked.
    if (!(m_dwStyleEx & (OXBB_EX_DROPDOWN | OXBB_EX_TOGGLE)))
        return (m_nCheck & OXBB_CHECKED) != 0;
    // The cycle runs unchecked, then checked, then (three-state only) checked with indeterminate,
    // then back to unchecked. A two-state button goes from checked straight to unchecked.
    const UINT old = m_nCheck;
    if (!(m_nCheck & OXBB_CHECKED))
        m_nCheck = OXBB_CHECKED;
    else if ((m_dwStyleEx & OXBB_EX_TOGGLE3STATE) && !(m_nCheck & OXBB_INDETERMINATE))
        m_nCheck = OXBB_CHECKED | OXBB_INDETERMINATE;
    else
        m_nCheck = 0;
    if (old != m_nCheck)
        Repaint();
    return (m_nCheck & OXBB_CHECKED) != 0;
}

void COXBitmapButton::OnDropDown() {}

void COXBitmapButton::OnToggle() {}

// The parent gets the notification first. A nonzero reply means it handled it; otherwise the
// virtual OnDropDown or OnToggle runs. A drop-down also toggles its check state and repaints.
LRESULT COXBitmapButton::NotifyDropDown() {
    CWnd* parent = GetParent();
    NMHDR nm{};
    nm.hwndFrom = GetSafeHwnd();
    nm.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    if (m_dwStyleEx & OXBB_EX_DROPDOWN) {
        nm.code = OXBBN_DROPDOWN;
        LRESULT taken = parent ? parent->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
        if (!taken)
            OnDropDown();
        Toggle();
        Repaint();
    } else if (m_dwStyleEx & OXBB_EX_TOGGLE) {
        nm.code = OXBBN_TOGGLE;
        LRESULT taken = parent ? parent->SendMessage(WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
        if (!taken)
            OnToggle();
    }
    return 0;
}

// NotifyDropDown always returns 0, so this reflected handler returns FALSE and MFC also sends
// BN_CLICKED to the parent.
BOOL COXBitmapButton::OnClicked() {
    // The parent receives the click as well.
    return NotifyDropDown() != 0;
}

// ---- Mouse and keys ---------------------------------------------------------------

void COXBitmapButton::HoverCheck(CPoint screenPoint) {
    // Hover tracking matters only for the track look or an animation.
    if (!m_bHyperLook && !m_animation.GetSafeHwnd())
        return;
    CRect window;
    GetWindowRect(&window);
    // The point also has to hit this window directly, so a window lying over the button counts as
    // outside.
    const bool inside = window.PtInRect(screenPoint) && ::WindowFromPoint(screenPoint) == GetSafeHwnd();
    if (inside && IsButtonEnabled()) {
        // The capture delivers the move that leaves the button. While a press is in progress
        // (m_bMouseDown), the capture is left as it is.
        if (!m_bMouseDown && GetCapture() != this)
            SetCapture();
        // Entering repaints only once per entry, and not for a focused indeterminate button.
        if (m_bHyperLook && !m_bMouseOverButton && !(GetFocus() == this && (m_nCheck & OXBB_INDETERMINATE)))
            Invalidate();
        m_bMouseOverButton = TRUE;
        if (m_animation.GetSafeHwnd() && !m_bAnimationPlaying)
            m_bAnimationPlaying = PlayAnimation();
    } else {
        if (!m_bMouseDown && GetCapture() == this)
            ::ReleaseCapture();
        if (m_bHyperLook && m_bMouseOverButton && !(m_nCheck & OXBB_INDETERMINATE))
            Invalidate();
        m_bMouseOverButton = FALSE;
        m_bAnimationPlaying = FALSE;
    }
}

// After a click or key, the button's own handling may have released the capture. The hover flag is
// then cleared, and a posted WM_OX_CHECKHOVER makes HoverCheck read the cursor again once the
// current message is done, and capture it again if the cursor is still inside.
void COXBitmapButton::LeaveCheck() {
    if (!m_bHyperLook && !m_animation.GetSafeHwnd())
        return;
    if (m_bMouseOverButton && GetCapture() != this) {
        m_bMouseOverButton = FALSE;
        if (m_bHyperLook && !(m_nCheck & OXBB_INDETERMINATE))
            Invalidate();
        PostMessage(WM_OX_CHECKHOVER);
    }
}

LRESULT COXBitmapButton::OnCheckHover(WPARAM, LPARAM) {
    CPoint pt;
    ::GetCursorPos(&pt);
    HoverCheck(pt);
    return 0;
}

void COXBitmapButton::OnMouseMove(UINT nFlags, CPoint point) {
    // While the own state is disabled, moves go nowhere, not even to CButton.
    if (!IsButtonEnabled())
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    HoverCheck(screen);
    CButton::OnMouseMove(nFlags, point);
}

void COXBitmapButton::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!IsButtonEnabled())
        return;
    m_bMouseDown = TRUE;
    CButton::OnLButtonDown(nFlags, point);
    LeaveCheck();
}

void COXBitmapButton::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!IsButtonEnabled())
        return;
    CRect client;
    GetClientRect(&client);
    // The button toggles only when the press ends inside it while pushed, that is, on a completed
    // click. This happens before CButton sends the click, so the parent already sees the new check
    // state.
    if (client.PtInRect(point) && (GetState() & BST_PUSHED))
        Toggle();
    CButton::OnLButtonUp(nFlags, point);
    m_bMouseDown = FALSE;
    LeaveCheck();
}

void COXBitmapButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click is turned into a second press through OnLButtonDown, with its enabled check
    // and m_bMouseDown, so quick clicks each push the button.
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    CButton::OnLButtonDblClk(nFlags, point);
}

void COXBitmapButton::OnMButtonUp(UINT nFlags, CPoint point) {
    if (!IsButtonEnabled())
        return;
    CButton::OnMButtonUp(nFlags, point);
    LeaveCheck();
}

LRESULT COXBitmapButton::OnSysKeyUp(WPARAM, LPARAM) {
    if (!IsButtonEnabled())
        return 0;
    LRESULT result = Default();
    LeaveCheck();
    return result;
}

void COXBitmapButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsButtonEnabled())
        return;
    // Return toggles on key down and Space on key up, each before the base class handles the key.
    if (nChar == VK_RETURN)
        Toggle();
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void COXBitmapButton::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (!IsButtonEnabled())
        return;
    if (nChar == VK_SPACE)
        Toggle();
    CButton::OnKeyUp(nChar, nRepCnt, nFlags);
    LeaveCheck();
}

void COXBitmapButton::OnKillFocus(CWnd* pNewWnd) {
    if (IsButtonEnabled())
        CButton::OnKillFocus(pNewWnd);
}

void COXBitmapButton::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (IsButtonEnabled())
        CButton::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

// BM_CLICK does nothing while the own state is disabled.
LRESULT COXBitmapButton::OnClickMessage(WPARAM, LPARAM) { return IsButtonEnabled() ? Default() : 0; }

void COXBitmapButton::OnSysColorChange() {
    CButton::OnSysColorChange();
    // The shared face colour follows the system change before the repaint, so the flat track-look
    // fill uses the new colour.
    s_clrButtonFace = ::GetSysColor(COLOR_BTNFACE);
    Repaint();
}

void COXBitmapButton::OnEnable(BOOL bEnable) {
    CButton::OnEnable(bEnable);
    LeaveCheck();
}

BOOL COXBitmapButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // With no cursor for the current state, the base class chooses the cursor.
    HCURSOR cursor = IsButtonEnabled() ? m_hDefaultCursor : m_hDisabledCursor;
    if (!cursor)
        return CButton::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(cursor);
    return TRUE;
}

// ---- Blend-in background -----------------------------------------------------------

void COXBitmapButton::CopyParentBackground() {
    // The parent's pixels under the button are copied from its client DC into a one-image list the
    // size of the button. DrawButtonFrame draws that copy in place of a frame.
    CWnd* parent = GetParent();
    if (!parent)
        return;
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    CClientDC parentDC(parent);
    CDC memDC;
    memDC.CreateCompatibleDC(&parentDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&parentDC, rect.Width(), rect.Height());
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    memDC.BitBlt(0, 0, rect.Width(), rect.Height(), &parentDC, rect.left, rect.top, SRCCOPY);
    memDC.SelectObject(pOld);
    m_backgroundImage.DeleteImageList();
    m_backgroundImage.Create(rect.Width(), rect.Height(), ILC_COLORDDB, 0, 1);
    m_backgroundImage.Add(&bitmap, static_cast<CBitmap*>(nullptr));
    m_bBackgroundCopied = TRUE;
}

void COXBitmapButton::RefreshBackground() {
    m_bBackgroundCopied = FALSE;
    m_backgroundImage.DeleteImageList();
    // A hidden button gets no copy now; the next erase takes one.
    if (!IsWindowVisible())
        return;
    // The button is hidden so the parent repaints what lies beneath before the copy is taken.
    // Hiding can move the focus, so it is given back afterwards.
    const bool hadFocus = GetFocus() == this;
    // Hidden for a moment so that the parent paints what lies beneath.
    ShowWindow(SW_HIDE);
    if (CWnd* parent = GetParent())
        parent->UpdateWindow();
    // SW_SHOWNA shows the button again without activating it.
    ShowWindow(SW_SHOWNA);
    if (hadFocus)
        SetFocus();
}

BOOL COXBitmapButton::OnEraseBkgnd(CDC* pDC) {
    if (!m_bBlendIn)
        return CButton::OnEraseBkgnd(pDC);
    // In blend-in, the erase takes the copy when none exists yet and paints nothing itself.
    if (!m_bBackgroundCopied)
        CopyParentBackground();
    return TRUE;
}

void COXBitmapButton::OnSize(UINT nType, int cx, int cy) {
    CButton::OnSize(nType, cx, cy);
    // A new size or position changes what lies beneath, so the background copy is taken again.
    if (m_bBlendIn)
        RefreshBackground();
    if (m_toolTip.GetSafeHwnd()) {
        m_toolTip.DelTool(this, kOXBitmapButtonToolId);
        RegisterTool();
    }
}

void COXBitmapButton::OnMove(int x, int y) {
    CButton::OnMove(x, y);
    if (m_bBlendIn)
        RefreshBackground();
}

// ---- Images, palettes, animation --------------------------------------------------

void COXBitmapButton::MakeGrayColorTable(RGBQUAD* pTable, int nCount, COLORREF crTransparent) {
    // At most 256 entries are changed. Entries equal to the transparent colour are kept, so the
    // mask still matches them.
    for (int i = 0; i < nCount && i < 256; ++i) {
        RGBQUAD& entry = pTable[i];
        if (RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue) == crTransparent)
            continue;
        // The weights add up to 255, so white stays at 255. Example: (200, 100, 50) gives 31950 /
        // 255 = 125, which falls in the 128 band.
        const int luminance = (77 * entry.rgbRed + 153 * entry.rgbGreen + 25 * entry.rgbBlue) / 255;
        const BYTE grey = luminance < 64 ? 0 : luminance < 160 ? 128 : luminance < 224 ? 192 : 255;
        entry.rgbRed = entry.rgbGreen = entry.rgbBlue = grey;
    }
}

BOOL COXBitmapButton::LoadIcon(UINT nIconID, BOOL bResize, UINT nWidth, UINT nHeight) {
    // A width or height of 0 means the system icon size.
    const int cx = nWidth ? static_cast<int>(nWidth) : ::GetSystemMetrics(SM_CXICON);
    const int cy = nHeight ? static_cast<int>(nHeight) : ::GetSystemMetrics(SM_CYICON);
    HICON icon = static_cast<HICON>(::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconID), IMAGE_ICON, cx, cy, 0));
    if (!icon)
        return FALSE;
    // An icon replaces any animation.
    CloseAnimation();
    ICONINFO iconInfo{};
    // GetIconInfo creates copies of the icon's bitmaps that the caller deletes.
    // BuildPaletteFromBitmap leaves m_palette unchanged unless the colour bitmap is a DIB section
    // of 8 bits or fewer.
    if (::GetIconInfo(icon, &iconInfo)) {
        // Palette devices show the icon in its own colours.
        BuildPaletteFromBitmap(iconInfo.hbmColor);
        if (iconInfo.hbmColor)
            ::DeleteObject(iconInfo.hbmColor);
        if (iconInfo.hbmMask)
            ::DeleteObject(iconInfo.hbmMask);
    }
    m_imageList.DeleteImageList();
    // The list is rebuilt with the icon as image 0. Its size is the size the layout uses and the
    // size later images are cut to.
    m_imageList.Create(cx, cy, ILC_COLORDDB | ILC_MASK, 0, kImageGrow);
    m_imageList.Add(icon);
    ::DestroyIcon(icon);
    if (bResize && GetSafeHwnd())
        SizeToContent();
    return TRUE;
}

BOOL COXBitmapButton::LoadInactiveIcon(UINT nIconID) {
    // The inactive image is image 1 and is loaded at the size of image 0; it needs image 0 to
    // exist.
    if (m_imageList.GetSafeHandle() == nullptr || m_imageList.GetImageCount() == 0)
        return FALSE;
    IMAGEINFO info{};
    m_imageList.GetImageInfo(0, &info);
    const CRect r(info.rcImage);
    HICON icon = static_cast<HICON>(
        ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nIconID), IMAGE_ICON, r.Width(), r.Height(), 0));
    if (!icon)
        return FALSE;
    if (m_imageList.GetImageCount() > 1)
        m_imageList.Replace(1, icon);
    else
        m_imageList.Add(icon);
    ::DestroyIcon(icon);
    return TRUE;
}

BOOL COXBitmapButton::PutBitmapImage(int nImage, CBitmap& bitmap, COLORREF crMask) {
    // Only images 1 (inactive) and 2 (disabled) can be put here, and image 0 has to exist.
    if (nImage < 1 || nImage > 2 || !m_imageList.GetSafeHandle() || m_imageList.GetImageCount() == 0)
        return FALSE;
    // A missing image before this one takes the normal image.
    while (m_imageList.GetImageCount() < nImage) {
        HICON first = m_imageList.ExtractIcon(0);
        m_imageList.Add(first);
        ::DestroyIcon(first);
    }
    // Add appends. If that is not the wanted slot, the image is moved there and the appended copy
    // removed. Example: with three images and nImage 1, the image is added at 3, copied into 1,
    // and removed from 3.
    const int added = m_imageList.Add(&bitmap, crMask);
    if (added != nImage) {
        HICON icon = m_imageList.ExtractIcon(added);
        m_imageList.Replace(nImage, icon);
        m_imageList.Remove(added);
        ::DestroyIcon(icon);
    }
    return TRUE;
}

BOOL COXBitmapButton::LoadListBitmap(UINT nBitmapID, CBitmap& bitmap) const {
    // Images 1 and 2 stand beside a normal image, never alone.
    if (!m_imageList.GetSafeHandle() || m_imageList.GetImageCount() == 0)
        return FALSE;
    HBITMAP handle = static_cast<HBITMAP>(
        ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(nBitmapID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // LR_CREATEDIBSECTION keeps the colour table readable and writable by ColorTableOf, and Attach
    // gives the CBitmap ownership of the handle.
    return handle && bitmap.Attach(handle);
}

BOOL COXBitmapButton::LoadBitmapImage(int nImage, UINT nBitmapID, COLORREF crMask) {
    CBitmap bitmap;
    if (!LoadListBitmap(nBitmapID, bitmap))
        return FALSE;
    BuildPaletteFromBitmap(bitmap);
    return PutBitmapImage(nImage, bitmap, crMask);
}

BOOL COXBitmapButton::LoadGrayBitmapImage(int nImage, UINT nBitmapID, COLORREF crTransparent) {
    CBitmap bitmap;
    // Grey conversion rewrites the colour table in place, so bitmaps deeper than 8 bits are
    // refused.
    if (!LoadListBitmap(nBitmapID, bitmap) || !MakeGrayBitmap(bitmap, crTransparent))
        return FALSE;
    return PutBitmapImage(nImage, bitmap, crTransparent);
}

namespace {

// The colour table of a DIB section of at most 8 bits per pixel; empty for deeper ones.
std::vector<RGBQUAD> ColorTableOf(HBITMAP hBitmap, CDC& dc) {
    DIBSECTION section{};
    // GetObject fills the whole DIBSECTION only for a DIB section, so a device-dependent bitmap
    // yields an empty table.
    if (::GetObject(hBitmap, sizeof section, &section) != static_cast<int>(sizeof section) ||
        section.dsBmih.biBitCount > 8 || section.dsBmih.biBitCount == 0)
        return {};
    // The table holds 2^bits entries (16 for 4 bits) and is cut to the count GetDIBColorTable
    // returns, which makes it empty on failure.
    std::vector<RGBQUAD> table(static_cast<size_t>(1) << section.dsBmih.biBitCount);
    // The DC belongs to the caller, so the bitmap stays selected for MakeGrayBitmap's
    // SetDIBColorTable. The caller's CDC deletes the DC when it goes out of scope.
    dc.CreateCompatibleDC(nullptr);
    ::SelectObject(dc.GetSafeHdc(), hBitmap);
    table.resize(::GetDIBColorTable(dc.GetSafeHdc(), 0, static_cast<UINT>(table.size()), table.data()));
    return table;
}

}  // namespace

BOOL COXBitmapButton::BuildPaletteFromBitmap(HBITMAP hBitmap) {
    CDC dc;
    const std::vector<RGBQUAD> table = ColorTableOf(hBitmap, dc);
    if (table.empty())
        return FALSE;
    // LOGPALETTE ends in its entry array, so the buffer is sized for the header plus one entry per
    // colour.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * table.size());
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(table.size());
    for (size_t i = 0; i < table.size(); ++i)
        palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    m_palette.DeleteObject();
    return m_palette.CreatePalette(palette);
}

BOOL COXBitmapButton::MakeGrayBitmap(HBITMAP hBitmap, COLORREF crTransparent) {
    CDC dc;
    std::vector<RGBQUAD> table = ColorTableOf(hBitmap, dc);
    if (table.empty())
        return FALSE;
    MakeGrayColorTable(table.data(), static_cast<int>(table.size()), crTransparent);
    ::SetDIBColorTable(dc.GetSafeHdc(), 0, static_cast<UINT>(table.size()), table.data());
    return TRUE;
}

void COXBitmapButton::RemoveImage(BOOL bResize) {
    CloseAnimation();
    m_imageList.DeleteImageList();
    if (bResize && GetSafeHwnd())
        SizeToContent();
}

BOOL COXBitmapButton::LoadAnimation(UINT nAnimationID) { return LoadAnimation(MAKEINTRESOURCE(nAnimationID)); }

BOOL COXBitmapButton::LoadAnimation(LPCTSTR lpszAnimation) {
    if (!GetSafeHwnd())
        return FALSE;
    // The animation control is created once, 1 by 1 pixel. DistributeSpace later reads its window
    // rectangle as the image size.
    if (!m_animation.GetSafeHwnd() &&
        !m_animation.Create(WS_CHILD | WS_VISIBLE | ACS_TRANSPARENT, CRect(0, 0, 1, 1), this, 1))
        return FALSE;
    // Opened from the program's "AVI" resources, by name or number.
    if (!m_animation.SendMessage(ACM_OPEN, reinterpret_cast<WPARAM>(AfxGetResourceHandle()),
                                 reinterpret_cast<LPARAM>(lpszAnimation))) {
        // When opening fails, the control is destroyed, so layout and drawing fall back to the
        // image list.
        CloseAnimation();
        return FALSE;
    }
    return TRUE;
}

BOOL COXBitmapButton::PlayAnimation(UINT nFrom, UINT nTo, UINT nRepeat) {
    return m_animation.GetSafeHwnd() && m_animation.Play(nFrom, nTo, nRepeat);
}

void COXBitmapButton::CloseAnimation() {
    if (m_animation.GetSafeHwnd()) {
        m_animation.Close();
        m_animation.DestroyWindow();
    }
    m_bAnimationPlaying = FALSE;
}

CPalette* COXBitmapButton::SelectButtonPalette(CDC* pDC) {
    if (!m_palette.GetSafeHandle())
        return nullptr;
    // FALSE selects the palette as a foreground palette, and realising it maps its colours into
    // the device palette.
    CPalette* pOld = pDC->SelectPalette(&m_palette, FALSE);
    pDC->RealizePalette();
    return pOld;
}

void COXBitmapButton::RestoreButtonPalette(CDC* pDC, CPalette* pOldPalette) {
    if (pOldPalette)
        pDC->SelectPalette(pOldPalette, FALSE);
}

// ---- Layout -----------------------------------------------------------------------

CSize COXBitmapButton::GetDropDownArrowSize() {
    // Only a drop-down with an arrow takes width, and GetDropDownArrowSize never adds height.
    if ((m_dwStyleEx & OXBB_EX_DROPDOWN) && !(m_dwStyleEx & OXBB_EX_DROPDOWNNOARROW))
        return CSize(m_nArrowWidth - m_arrowSpacing.cx, 0);
    return CSize(0, 0);
}

void COXBitmapButton::DistributeSpace(UINT nState, const CRect& itemRect, CRect& imageRect, CRect& textRect) {
    // The animation is measured with one pixel added on each side, matching the +1 position
    // DrawItem gives it; otherwise the size of image 0 is used.
    CSize image(0, 0);
    if (m_animation.GetSafeHwnd()) {
        CRect r;
        m_animation.GetWindowRect(&r);
        image = CSize(r.Width() + 2, r.Height() + 2);
    } else if (m_imageList.GetSafeHandle() && m_imageList.GetImageCount() > 0) {
        IMAGEINFO info{};
        m_imageList.GetImageInfo(0, &info);
        image = CRect(info.rcImage).Size();
    }
    const CString caption = GetText();
    const DWORD vertical = GetVerticalAlignment();
    const DWORD horizontal = GetHorizontalAlignment();
    CSize text(0, 0);
    if (!caption.IsEmpty()) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetTextFont());
        CRect measure(0, 0, itemRect.Width(), 0);
        // The text is measured within the item's width. It wraps when image and text are stacked
        // or the style is multiline, and otherwise stays on one line.
        const bool wrap = vertical != BS_VCENTER || (GetStyle() & BS_MULTILINE);
        dc.DrawText(caption, &measure, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
        dc.SelectObject(pOld);
        text = measure.Size();
    }
    // A part with no width gets no margin, so an empty caption takes no room.
    const CSize imageBox = image.cx ? image + Room(m_imageMargin) : CSize(0, 0);
    const CSize textBox = text.cx ? text + Room(m_textMargin) : CSize(0, 0);
    CRect imageArea, textArea;
    if (vertical == BS_VCENTER) {
        // Side by side, image then text, placed as one block by the horizontal alignment. Example:
        // item 100 wide, a 16-wide image with margin 2 needs 20, and 40 of text with margin 2
        // needs 44, so the block is 64 wide and starts at left + 18 when centred.
        const int total = imageBox.cx + textBox.cx;
        int x = horizontal == BS_LEFT    ? itemRect.left
                : horizontal == BS_RIGHT ? itemRect.right - total
                                         : itemRect.left + (itemRect.Width() - total) / 2;
        imageArea.SetRect(x, itemRect.top, x + imageBox.cx, itemRect.bottom);
        textArea.SetRect(x + imageBox.cx, itemRect.top, x + total, itemRect.bottom);
        // With no text, the text area is the whole item.
        if (!text.cx)
            textArea = itemRect;
    } else {
        // Stacked: with BS_TOP the image is above the text, with BS_BOTTOM the text is above the
        // image, and the pair is centred vertically.
        const int total = imageBox.cy + textBox.cy;
        int y = itemRect.top + (itemRect.Height() - total) / 2;
        CRect first(itemRect.left, y, itemRect.right, y + (vertical == BS_TOP ? imageBox.cy : textBox.cy));
        CRect second(itemRect.left, first.bottom, itemRect.right, y + total);
        imageArea = vertical == BS_TOP ? first : second;
        textArea = vertical == BS_TOP ? second : first;
    }
    // Each part centred in its area and kept inside the button.
    imageRect.SetRect(imageArea.CenterPoint().x - image.cx / 2, imageArea.CenterPoint().y - image.cy / 2, 0, 0);
    imageRect.right = imageRect.left + image.cx;
    imageRect.bottom = imageRect.top + image.cy;
    textRect = textArea;
    textRect.IntersectRect(&textRect, &itemRect);
    imageRect.IntersectRect(&imageRect, &itemRect);

    CSize offset(0, 0);
    // Pressed beats checked, and checked beats the blend-in hover offset.
    if (nState & ODS_SELECTED)
        offset = m_pressedOffset;
    else if (m_nCheck & OXBB_CHECKED)
        offset = m_checkedOffset;
    else if (m_bBlendIn && m_bMouseOverButton && IsButtonEnabled())
        offset = m_hotOffset;
    imageRect.OffsetRect(offset);
    textRect.OffsetRect(offset);
}

// The size that fits image, caption and arrow; SizeToContent applies it.
CSize COXBitmapButton::GetFitButtonSize() {
    CSize image(0, 0), text(0, 0);
    if (m_imageList.GetSafeHandle() && m_imageList.GetImageCount() > 0) {
        IMAGEINFO info{};
        m_imageList.GetImageInfo(0, &info);
        image = CRect(info.rcImage).Size() + Room(m_imageMargin);
    }
    const CString caption = GetText();
    if (!caption.IsEmpty() && GetSafeHwnd()) {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(GetTextFont());
        CSize extent = dc.GetTextExtent(caption);
        if (GetStyle() & BS_MULTILINE) {
            // Narrow or widen until the text is between 1 and 2.6 times as wide as high.
            int width = extent.cx;
            CRect last;
            // At most 32 rounds. The search stops early when the text rectangle stops changing.
            for (int round = 0; round < 32; ++round) {
                CRect r(0, 0, width, 0);
                dc.DrawText(caption, &r, DT_CALCRECT | DT_WORDBREAK);
                const double ratio = r.Height() ? static_cast<double>(r.Width()) / r.Height() : 0;
                if ((ratio > 1 && ratio < 2.6) || r == last) {
                    extent = r.Size();
                    break;
                }
                last = r;
                extent = r.Size();
                // At a ratio of 2 or more the width loses a third, otherwise it gains a quarter. A
                // 300-pixel line with a high ratio goes 300, 200, 134, 90.
                width = ratio >= 2 ? width - width / 3 : width + width / 4;
            }
        }
        dc.SelectObject(pOld);
        text = extent + Room(m_textMargin);
    }
    // Without a window, the side-by-side layout is assumed.
    const DWORD vertical = GetSafeHwnd() ? GetVerticalAlignment() : BS_VCENTER;
    CSize size = vertical == BS_VCENTER ? CSize(image.cx + text.cx, std::max(image.cy, text.cy))
                                        : CSize(std::max(image.cx, text.cx), image.cy + text.cy);
    // An empty button still gets the text margins.
    if (size.cx == 0 && size.cy == 0)
        size = Room(m_textMargin);
    return size + GetDropDownArrowSize();
}

void COXBitmapButton::SizeToContent() {
    CRect old;
    GetWindowRect(&old);
    CSize fit = GetFitButtonSize();
    SetWindowPos(nullptr, 0, 0, fit.cx, fit.cy, SWP_NOMOVE | SWP_NOZORDER);
    if (CWnd* parent = GetParent()) {
        CRect now;
        GetWindowRect(&now);
        // Invalidating the union of the old and new rectangles makes the parent repaint the area a
        // shrinking button uncovers.
        now.UnionRect(&now, &old);
        parent->ScreenToClient(&now);
        parent->InvalidateRect(&now);
    }
}

// ---- Drawing ----------------------------------------------------------------------

void COXBitmapButton::DrawButtonFrame(CDC* pDC, UINT nState, CRect buttonRect) {
    // Blend-in draws the background copy and no frame, and draws nothing until a copy exists.
    if (m_bBlendIn) {
        if (m_bBackgroundCopied)
            m_backgroundImage.Draw(pDC, 0, buttonRect.TopLeft(), ILD_NORMAL);
        return;
    }
    const bool disabled = (nState & ODS_DISABLED) != 0;
    UINT frame = DFCS_BUTTONPUSH;
    // Indeterminate always looks pushed. Checked looks pushed when hovered in the track look or
    // for a drop-down, and checked otherwise.
    if (m_nCheck & OXBB_INDETERMINATE) {
        frame |= DFCS_PUSHED;
    } else if (m_nCheck & OXBB_CHECKED) {
        frame |= (m_bHyperLook && m_bMouseOverButton) || (m_dwStyleEx & OXBB_EX_DROPDOWN) ? DFCS_PUSHED : DFCS_CHECKED;
    } else if (nState & ODS_SELECTED) {
        frame |= DFCS_PUSHED;
    } else if (m_bHyperLook) {
        // The track look shows a flat face while the mouse is away or the button is disabled.
        if (!m_bMouseOverButton || disabled) {
            pDC->FillSolidRect(buttonRect, s_clrButtonFace);
            return;
        }
    } else if (disabled) {
        frame |= DFCS_INACTIVE;
    } else if (nState & ODS_FOCUS) {
        // A focused plain button is framed one pixel smaller.
        buttonRect.DeflateRect(1, 1);
    }
    pDC->DrawFrameControl(buttonRect, DFC_BUTTON, frame);
}

void COXBitmapButton::DrawButtonImage(CDC* pDC, UINT nState, CRect imageRect) {
    if (!m_imageList.GetSafeHandle() || m_imageList.GetImageCount() == 0)
        return;
    // Image 0 is normal, image 1 inactive (indeterminate, or a track-look button neither hovered
    // nor pressed), and image 2 disabled. Blend-in always uses image 0.
    int image = 0;
    if ((nState & ODS_DISABLED) && !m_bBlendIn)
        image = 2;
    else if (!m_bBlendIn && ((m_nCheck & OXBB_INDETERMINATE) ||
                             (m_bHyperLook && !m_bMouseOverButton && !(nState & ODS_SELECTED))))
        image = 1;
    // A missing image falls back to image 0: a disabled button with two images draws image 0.
    if (image >= m_imageList.GetImageCount())
        image = 0;
    m_imageList.Draw(pDC, image, imageRect.TopLeft(), ILD_TRANSPARENT);
}

void COXBitmapButton::DrawButtonText(CDC* pDC, UINT nState, CRect textRect, const CString& sText) {
    if (sText.IsEmpty())
        return;
    const DWORD horizontal = GetHorizontalAlignment();
    UINT format = horizontal == BS_LEFT ? DT_LEFT : horizontal == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    format |= DT_VCENTER | ((GetStyle() & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
    pDC->SetBkMode(TRANSPARENT);
    // Disabled text is measured, placed by the same alignment, and drawn embossed by DrawState. If
    // that fails, plain grey text is drawn instead.
    if ((nState & ODS_DISABLED) && !m_bBlendIn) {
        CRect bounds = textRect;
        pDC->DrawText(sText, &bounds, format | DT_CALCRECT);
        const int x = horizontal == BS_LEFT    ? textRect.left
                      : horizontal == BS_RIGHT ? textRect.right - bounds.Width()
                                               : textRect.left + (textRect.Width() - bounds.Width()) / 2;
        const int y = textRect.top + (textRect.Height() - bounds.Height()) / 2;
        if (!::DrawState(pDC->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(sText)),
                         static_cast<WPARAM>(sText.GetLength()), x, y, bounds.Width(), bounds.Height(),
                         DST_TEXT | DSS_DISABLED)) {
            pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
            pDC->DrawText(sText, &textRect, format);
        }
        return;
    }
    // Indeterminate text uses the shadow colour.
    pDC->SetTextColor((m_nCheck & OXBB_INDETERMINATE) ? ::GetSysColor(COLOR_BTNSHADOW) : m_textColor);
    pDC->DrawText(sText, &textRect, format);
}

void COXBitmapButton::DrawButtonFocus(CDC* pDC, UINT nState, CRect buttonRect, CRect textRect) {
    if (m_bBlendIn) {
        // Blend-in marks focus with an unfilled ellipse of m_focusMark size, centred on the text,
        // or on the button when there is no text.
        CRect around = textRect.IsRectEmpty() ? buttonRect : textRect;
        const CPoint c = around.CenterPoint();
        CRect mark(c.x - m_focusMark.cx / 2, c.y - m_focusMark.cy / 2, c.x - m_focusMark.cx / 2 + m_focusMark.cx,
                   c.y - m_focusMark.cy / 2 + m_focusMark.cy);
        CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* pOldPen = pDC->SelectObject(&black);
        pDC->Ellipse(mark);
        pDC->SelectObject(pOldPen);
        pDC->SelectObject(pOldBrush);
        return;
    }
    CRect focus = buttonRect;
    focus.InflateRect(m_focusInflate);
    pDC->DrawFocusRect(focus);
    // Buttons that are neither track-look nor checked also get a black default frame, and a
    // pressed one gets a shadow frame just inside it.
    if (!m_bHyperLook && !(m_nCheck & (OXBB_CHECKED | OXBB_INDETERMINATE))) {
        CRect frame = buttonRect;
        frame.InflateRect(m_defaultInflate);
        CBrush black(RGB(0, 0, 0));
        pDC->FrameRect(frame, &black);
        if (nState & ODS_SELECTED) {
            frame.DeflateRect(1, 1);
            CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
            pDC->FrameRect(frame, &shadow);
        }
    }
}

void COXBitmapButton::DrawDropDownArrow(CDC* pDC, UINT nState, CRect arrowRect) {
    // Without a drop-down style, or with OXBB_EX_DROPDOWNNOARROW, no arrow is drawn.
    if (!(m_dwStyleEx & OXBB_EX_DROPDOWN) || (m_dwStyleEx & OXBB_EX_DROPDOWNNOARROW))
        arrowRect.SetRectEmpty();
    if (arrowRect.IsRectEmpty())
        return;
    if (m_bDrawSeparator && !(m_bHyperLook && !m_bMouseOverButton)) {
        const int x = arrowRect.left - 3;
        pDC->FillSolidRect(x, arrowRect.top, 1, arrowRect.Height(), ::GetSysColor(COLOR_BTNSHADOW));
        pDC->FillSolidRect(x + 1, arrowRect.top, 1, arrowRect.Height(), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    arrowRect.left -= 1;
    // The arrow moves with the same pressed or checked offset as image and text;
    // OXBB_EX_DROPDOWNRIGHT picks the other glyph.
    if (nState & ODS_SELECTED)
        arrowRect.OffsetRect(m_pressedOffset);
    else if (m_nCheck & OXBB_CHECKED)
        arrowRect.OffsetRect(m_checkedOffset);
    CFont font;
    MakeMarlettFont(font);
    CFont* pOld = pDC->SelectObject(&font);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor((nState & ODS_DISABLED) ? ::GetSysColor(COLOR_BTNSHADOW) : m_textColor);
    pDC->DrawText((m_dwStyleEx & OXBB_EX_DROPDOWNRIGHT) ? "8" : "6", 1, &arrowRect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(pOld);
}

UINT COXBitmapButton::ItemState(UINT nItemState) const {
    // The system's disabled bit is replaced by IsButtonEnabled, because under the own state the
    // window stays enabled.
    UINT state = nItemState & ~ODS_DISABLED;
    if (!IsButtonEnabled())
        state |= ODS_DISABLED;
    return state;
}

void COXBitmapButton::LayoutItem(UINT nState, const CRect& item, CRect& button, CRect& imageRect, CRect& textRect) {
    button = item;
    const CSize arrow = GetDropDownArrowSize();
    // The arrow strip is cut from the right of the item before image and text share what is left.
    button.right -= arrow.cx;
    button.bottom -= arrow.cy;
    DistributeSpace(nState, button, imageRect, textRect);
}

void COXBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pTarget = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    CDC memDC;
    memDC.CreateCompatibleDC(pTarget);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pTarget, item.Width(), item.Height());
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    CFont* pOldFont = memDC.SelectObject(pTarget->GetCurrentFont());
    // Shifting the window origin lets every part draw in item coordinates into a bitmap that
    // starts at 0,0.
    memDC.SetWindowOrg(item.left, item.top);

    // Everything after this draws into the memory bitmap, and the single BitBlt below shows it at
    // once.
    const UINT state = ItemState(lpDrawItemStruct->itemState);
    CRect button, imageRect, textRect;
    LayoutItem(state, item, button, imageRect, textRect);
    CPalette* pOldPalette = SelectButtonPalette(&memDC);
    // The order is frame, image, text, arrow, then focus, each drawn over the one before.
    DrawButtonFrame(&memDC, state, item);
    DrawButtonImage(&memDC, state, imageRect);
    DrawButtonText(&memDC, state, textRect, GetText());
    if ((m_dwStyleEx & OXBB_EX_DROPDOWN) && !(m_dwStyleEx & OXBB_EX_DROPDOWNNOARROW)) {
        CRect arrowRect(button.right, button.top - m_arrowSpacing.cy, button.right + m_nArrowWidth,
                        button.bottom + m_arrowSpacing.cy);
        DrawDropDownArrow(&memDC, state, arrowRect);
    }
    if (state & ODS_FOCUS)
        DrawButtonFocus(&memDC, state, item, textRect);
    if (m_animation.GetSafeHwnd()) {
        // The animation control is a real child window, so it is only moved into the image
        // rectangle (+1 for its border) and repainted, not drawn here.
        m_animation.SetWindowPos(nullptr, imageRect.left + 1, imageRect.top + 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_animation.Invalidate();
    }
    // The palette is put back only after the copy, so the blit still uses it.
    pTarget->BitBlt(item.left, item.top, item.Width(), item.Height(), &memDC, item.left, item.top, SRCCOPY);
    RestoreButtonPalette(&memDC, pOldPalette);
    memDC.SelectObject(pOldFont);
    memDC.SelectObject(pOldBitmap);
}

// Saving: -1 for a button that is not a toggle, 2 for indeterminate, 1 for checked, 0 otherwise.
// Loading: 1 is checked and 2 is checked with indeterminate, and any other value is written back
// as 0.
void DDX_Toggle(CDataExchange* pDX, int nIDC, int& value) {
    HWND hwnd = pDX->PrepareCtrl(nIDC);
    // Controls that are not COXBitmapButton objects attached through MFC are skipped without
    // error.
    auto* button = DYNAMIC_DOWNCAST(COXBitmapButton, CWnd::FromHandlePermanent(hwnd));
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate) {
        if (!(button->GetStyleEx() & OXBB_EX_TOGGLE))
            value = -1;
        else if (button->GetCheckState() & OXBB_INDETERMINATE)
            value = 2;
        else
            value = (button->GetCheckState() & OXBB_CHECKED) ? 1 : 0;
        return;
    }
    // The button repaints only when the check state actually changes.
    UINT check = 0;
    if (value == 1)
        check = OXBB_CHECKED;
    else if (value == 2)
        check = OXBB_CHECKED | OXBB_INDETERMINATE;
    else
        value = 0;
    if (check != button->GetCheckState())
        button->SetCheckState(check, TRUE);
}
