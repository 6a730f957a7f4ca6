/*
 * Gives a combo box a flat look: the frame and drop button are drawn flat until the control is
 * hot, then with raised or sunken edges. An anonymous-namespace initializer registers a factory so
 * the cool-control organizer can create this class. On subclassing, the combo measures its font
 * and subclasses its edit and list children into cool wrappers. It finds them by control id, by
 * the creation notice, or by the list's colour request, and the wrappers share the combo's tooltip
 * text. The edit reports focus changes so the combo stays hot while typing. When cool, OnPaint
 * draws the whole control, and calls DrawItem for the selection if there is no edit.
 */
#include "toolkit/edits/cool_combo.h"

#include "toolkit/decor/cool_control_organizer.h"
#include "toolkit/edits/owner_draw_notify.h"

namespace {

// Its extent height becomes m_nItemHeight, which MeasureItem reports plus one for list items.
constexpr LPCTSTR kSampleText = "ygaQ!|";

// The four pens of the frame, made on first paint and kept for the program's life.
struct CoolComboPens {
    CPen highlight;
    CPen shadow;
    CPen face;
    CPen darkShadow;
    // The colours are read once, so later system colour changes do not reach these pens.
    CoolComboPens() {
        highlight.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DHILIGHT));
        shadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        face.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
        darkShadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
    }
};

// A function-local static: the pens are built on the first call and shared by every combo.
CoolComboPens& Pens() {
    static CoolComboPens pens;
    return pens;
}

// Selects the pen, draws one line, and puts the previous pen back.
void Line(CDC& dc, CPen& pen, int x1, int y1, int x2, int y2) {
    CPen* pOld = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectObject(pOld);
}

// The pressed look: shadow along the top and the left.
void DrawPressedEdges(CDC& dc, const CRect& button) {
    Line(dc, Pens().shadow, button.left, button.bottom - 1, button.left, button.top);
    Line(dc, Pens().shadow, button.left, button.top, button.right + 1, button.top);
}

CWnd* MakeCoolComboBox() { return new COXCoolComboBox; }

// The cool-control organizer gives the combo boxes it meets this class.
const bool g_registered = [] {
    OXRegisterCoolComboBoxMaker(&MakeCoolComboBox);
    return true;
}();

}  // namespace

// ---- COXCoolComboEdit -----------------------------------------------------------------

void COXCoolComboEdit::OnFocusChange(CWnd* pNewFocus, CWnd* pOldFocus) {
    // The checks use the edit's own hot flag, so the combo is told only when that state actually
    // changes. The base handler runs in every case.
    if (m_pCombo) {
        if (pNewFocus == this && !m_bHot)
            m_pCombo->SetHot(TRUE);
        else if (pOldFocus == this && m_bHot)
            m_pCombo->SetHot(FALSE);
    }
    COXCoolCtrl<CEdit>::OnFocusChange(pNewFocus, pOldFocus);
}

// ---- COXCoolComboBox ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COXCoolComboBox, CComboBox)

BEGIN_MESSAGE_MAP(COXCoolComboBox, CComboBox)
    ON_WM_PAINT()
    ON_WM_PARENTNOTIFY()
    ON_WM_CTLCOLOR()
    ON_CONTROL_REFLECT_EX(CBN_CLOSEUP, &COXCoolComboBox::OnCloseUp)
    ON_MESSAGE(WM_SETFONT, &COXCoolComboBox::OnSetFont)
END_MESSAGE_MAP()

COXCoolComboBox::COXCoolComboBox() { (void)g_registered; }

COXCoolComboBox::~COXCoolComboBox() {
    // The children are unsubclassed while their wrapper objects still exist, so their window
    // procedures are restored.
    if (::IsWindow(m_list.m_hWnd))
        m_list.UnsubclassWindow();
    if (::IsWindow(m_edit.m_hWnd))
        m_edit.UnsubclassWindow();
}

void COXCoolComboBox::PreSubclassWindow() {
    // A null init window means an existing window is being subclassed, not one being created
    // through CWnd::Create.
    const bool bAttached = AfxGetThreadState()->m_pWndInit == nullptr;
    if (bAttached && !m_bInitialized) {
        // The flag is set before InitializeCool, so cool setup runs only once.
        m_bInitialized = TRUE;
        InitializeCool();
    }
    CComboBox::PreSubclassWindow();
    if (bAttached && IsOwnerDrawn())
        SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m_nTextHeight + 1);
}

LRESULT COXCoolComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Non-client painting skips the cool base and goes straight to the plain combo handling.
    if (message == WM_NCPAINT)
        return CComboBox::WindowProc(message, wParam, lParam);
    return COXCoolCtrl<CComboBox>::WindowProc(message, wParam, lParam);
}

BOOL COXCoolComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The owner-draw helper gets the notification first; the base sees it only when the helper
    // does not handle it.
    return DispatchOwnerDrawNotify(this, message, lParam, pResult) ||
           COXCoolCtrl<CComboBox>::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL COXCoolComboBox::InitializeCool() {
    if (!COXCoolCtrl<CComboBox>::InitializeCool())
        return FALSE;
    MeasureFont();
    // Children that already exist are attached now; children created later are caught in
    // OnParentNotify or OnCtlColor.
    if (HWND hEdit = ::GetDlgItem(m_hWnd, kEditId))
        AttachEdit(hEdit);
    if (!IsOwnerDrawn())
        if (HWND hList = ::GetDlgItem(m_hWnd, kListId))
            AttachList(hList);
    return TRUE;
}

void COXCoolComboBox::MeasureFont() {
    CWindowDC dc(this);
    HGDIOBJ hFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    // The combo's font is selected into the window DC only when it has one, and the old font is
    // restored only in that case.
    HGDIOBJ hOld = hFont ? ::SelectObject(dc.GetSafeHdc(), hFont) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    m_nTextHeight = tm.tmHeight;
    SIZE size{};
    ::GetTextExtentPoint32(dc.GetSafeHdc(), kSampleText, lstrlen(kSampleText), &size);
    m_nItemHeight = size.cy;
    if (hOld)
        ::SelectObject(dc.GetSafeHdc(), hOld);
}

void COXCoolComboBox::AttachEdit(HWND hEdit) {
    // Does nothing if an edit is already attached or subclassing fails.
    if (::IsWindow(m_edit.m_hWnd) || !m_edit.SubclassWindow(hEdit))
        return;
    // The back pointer lets the edit's focus handler call SetHot on this combo.
    m_edit.m_pCombo = this;
    CString sText;
    if (GetTooltipText(sText) && !sText.IsEmpty())
        m_edit.SetTooltipText(sText);
}

void COXCoolComboBox::AttachList(HWND hList) {
    if (::IsWindow(m_list.m_hWnd) || !m_list.SubclassWindow(hList))
        return;
    CString sText;
    if (GetTooltipText(sText) && !sText.IsEmpty())
        m_list.SetTooltipText(sText);
}

BOOL COXCoolComboBox::IsEditFocused() const {
    return ::IsWindow(m_edit.m_hWnd) && ::GetFocus() == m_edit.m_hWnd;
}

void COXCoolComboBox::SetHot(BOOL bHot) {
    // The combo stays hot while the user types in it.
    if (!bHot && IsEditFocused())
        return;
    COXCoolCtrl<CComboBox>::SetHot(bHot);
    // No redraw is done while the list is dropped.
    if (::IsWindow(m_hWnd) && !GetDroppedState())
        RedrawNow();
}

BOOL COXCoolComboBox::OnChangeTooltipText(const CString& sNewText) {
    BOOL bAll = TRUE;
    if (::IsWindow(m_edit.m_hWnd))
        bAll = m_edit.SetTooltipText(sNewText) && bAll;
    if (::IsWindow(m_list.m_hWnd))
        bAll = m_list.SetTooltipText(sNewText) && bAll;
    return bAll;
}

void COXCoolComboBox::OnParentNotify(UINT message, LPARAM lParam) {
    COXCoolCtrl<CComboBox>::OnParentNotify(message, lParam);
    // Only child creation is handled beyond the base call.
    if (LOWORD(message) != WM_CREATE)
        return;
    // The child's id is read from the child itself: the message's high word need not
    // reach this handler.
    HWND hChild = reinterpret_cast<HWND>(lParam);
    const int nId = ::IsWindow(hChild) ? ::GetDlgCtrlID(hChild) : 0;
    if (nId == kListId && !IsOwnerDrawn())
        AttachList(hChild);
    else if (nId == kEditId)
        AttachEdit(hChild);
}

HBRUSH COXCoolComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hBrush = COXCoolCtrl<CComboBox>::OnCtlColor(pDC, pWnd, nCtlColor);
    // The list is attached late, when it first asks for colours. This happens only if it is not
    // owner-drawn, not yet attached, and not already owned by a permanent MFC wrapper. It is then
    // repainted with its frame.
    if (nCtlColor == kCtlColorListBox && !IsOwnerDrawn() && !::IsWindow(m_list.m_hWnd) && pWnd &&
        CWnd::FromHandlePermanent(pWnd->m_hWnd) == nullptr) {
        AttachList(pWnd->m_hWnd);
        ::RedrawWindow(pWnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return hBrush;
}

BOOL COXCoolComboBox::OnCloseUp() {
    // After the list closes, the hot state is checked against the pointer again and the control
    // repainted.
    CheckMousePosition(TRUE);
    RedrawNow();
    return TRUE;
}

LRESULT COXCoolComboBox::OnSetFont(WPARAM wParam, LPARAM lParam) {
    // The control applies the new font first; the metrics are then measured again. For example, a
    // tmHeight of 16 gives a selection height of 17, set only if the height differs.
    Default();
    (void)wParam;
    (void)lParam;
    MeasureFont();
    if (SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)) != m_nTextHeight + 1)
        SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), m_nTextHeight + 1);
    return 0;
}

CRect COXCoolComboBox::GetButtonRect() const {
    // A simple combo has no drop button, so this returns an empty rect, which the painting code
    // checks.
    if (IsSimple())
        return CRect();
    CRect client;
    GetClientRect(client);
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    // Example: a 100-pixel client with a 17-pixel scroll bar width gives a button from 81 to 98,
    // inset 2 pixels from the right, top and bottom.
    CRect button(client.right - w - 2, client.top + 2, client.right - 2, client.bottom - 2);
    if (button.left < 0)
        button.left = 0;
    return button;
}

void COXCoolComboBox::OnPaint() {
    if (!IsCool()) {
        // Without the cool look, the control paints as usual.
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect client;
    GetClientRect(client);
    // For a simple combo, only the edit row is framed, as the edit's height plus 5.
    if (IsSimple() && ::IsWindow(m_edit.m_hWnd)) {
        CRect edit;
        m_edit.GetWindowRect(edit);
        client.bottom = edit.Height() + 5;
    } else if (IsSimple()) {
        if (HWND hEdit = ::GetDlgItem(m_hWnd, kEditId)) {
            CRect edit;
            ::GetWindowRect(hEdit, &edit);
            client.bottom = edit.Height() + 5;
        }
    }
    const BOOL bEnabled = IsWindowEnabled();
    const BOOL bHot = m_bHot && bEnabled;
    const BOOL bDropped = GetDroppedState();
    const CRect button = GetButtonRect();

    // The content area lies 2 pixels inside the frame and stops at the button's left edge.
    CRect inner(client.left + 2, client.top + 2, client.right - 2, client.bottom - 2);
    if (!button.IsRectEmpty())
        inner.right = button.left;
    dc.FillSolidRect(inner, ::GetSysColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));

    // Without an edit child, the current item is drawn here through DrawItem. Focus is shown only
    // when the combo has focus and is not dropped.
    if (!::GetDlgItem(m_hWnd, kEditId)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
        dis.itemID = static_cast<UINT>(GetCurSel());
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (::GetFocus() == m_hWnd && !bDropped) ? ODS_FOCUS : 0;
        dis.hwndItem = m_hWnd;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(3, 3, inner.right - 1, client.bottom - 3);
        dis.itemData = static_cast<ULONG_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(GetCurSel())));
        DrawItem(&dis);
    }

    // Content is clipped out so the frame fills below cannot paint over it.
    dc.ExcludeClipRect(inner);
    if (!bHot) {
        dc.FillSolidRect(client, ::GetSysColor(IsSimple() ? COLOR_WINDOW : COLOR_BTNFACE));
        dc.FillSolidRect(client.left + 1, client.top + 2, 1, client.Height() - 4,
                         ::GetSysColor(bEnabled ? COLOR_WINDOW : COLOR_BTNFACE));
    } else {
        // Hot: a sunken frame, with shadow on the top and left and highlight on the right and
        // bottom.
        dc.FillSolidRect(CRect(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1),
                         ::GetSysColor(COLOR_BTNFACE));
        Line(dc, Pens().shadow, client.left, client.bottom - 1, client.left, client.top);
        Line(dc, Pens().shadow, client.left, client.top, client.right, client.top);
        Line(dc, Pens().highlight, client.right - 1, client.top + 1, client.right - 1, client.bottom - 1);
        Line(dc, Pens().highlight, client.right - 1, client.bottom - 1, client.left, client.bottom - 1);
    }
    if (!bEnabled) {
        CPen* pOldPen = dc.SelectObject(&Pens().highlight);
        CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
        // Disabled: a hollow highlight rectangle just around the content area.
        dc.Rectangle(inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }

    if (!button.IsRectEmpty()) {
        const int bl = button.left, bt = button.top, br = button.right, bb = button.bottom;
        if (bHot) {
            dc.FillSolidRect(CRect(bl, bt, br + 1, bb - 1), ::GetSysColor(COLOR_BTNFACE));
            if (bDropped) {
                DrawPressedEdges(dc, button);
            } else {
                // Hot and not dropped: a raised button, with highlight on the top and left and
                // shadow on the bottom and right.
                Line(dc, Pens().highlight, br, bt, bl + 1, bt);
                Line(dc, Pens().highlight, bl + 1, bt, bl + 1, bb);
                Line(dc, Pens().face, bl, bt, bl, bb);
                Line(dc, Pens().shadow, bl + 1, bb - 1, br - 1, bb - 1);
                Line(dc, Pens().shadow, br - 1, bb - 1, br - 1, bt);
            }
        } else if (bDropped) {
            dc.FillSolidRect(button, ::GetSysColor(COLOR_BTNFACE));
            DrawPressedEdges(dc, button);
        } else if (bEnabled) {
            CBrush face(::GetSysColor(COLOR_BTNFACE));
            CPen* pOldPen = dc.SelectObject(&Pens().highlight);
            CBrush* pOldBrush = dc.SelectObject(&face);
            dc.Rectangle(button);
            dc.SelectObject(pOldBrush);
            dc.SelectObject(pOldPen);
        } else {
            dc.FillSolidRect(button, ::GetSysColor(COLOR_BTNFACE));
        }

        // The arrow: a triangle of the dark shadow colour, nudged while dropped.
        int x1 = bl + (br - bl) / 3;
        int x2 = bl + 2 * (br - bl) / 3 + 1;
        const int apex = (x1 + x2) / 2;
        if ((x2 - x1) % 2 != 0)
            --x2;
        const int d = x2 - x1;
        const int y = bt + bb / 2 - d / 4 - 1;
        const int shift = bDropped ? 1 : 0;
        POINT arrow[3] = {{x1 + shift, y + shift}, {x2 + shift, y + shift}, {apex + shift, y + d / 2 + shift}};
        CBrush dark(::GetSysColor(COLOR_3DDKSHADOW));
        CPen* pOldPen = dc.SelectObject(&Pens().darkShadow);
        CBrush* pOldBrush = dc.SelectObject(&dark);
        dc.Polygon(arrow, 3);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOldPen);
    }
    // Clipping is reset after the frame and arrow are drawn.
    dc.SelectClipRgn(nullptr);
}

void COXCoolComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rect(lpDrawItemStruct->rcItem);
    const BOOL bEnabled = IsWindowEnabled();
    const BOOL bMarked = (lpDrawItemStruct->itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    // The background is button face when disabled, highlight when selected or focused, and window
    // colour otherwise.
    pDC->FillSolidRect(rect, ::GetSysColor(!bEnabled ? COLOR_BTNFACE : bMarked ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString sText;
    const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    // An item outside the list, such as -1 when nothing is selected, leaves the text empty. The
    // function then stops after the fill, with no focus rectangle.
    if (nItem >= 0 && nItem < GetCount())
        GetLBText(nItem, sText);
    if (sText.IsEmpty())
        return;
    if (lpDrawItemStruct->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(rect);
    CFont* pOldFont = pDC->SelectObject(GetFont());
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(
        ::GetSysColor(bMarked ? COLOR_HIGHLIGHTTEXT : bEnabled ? COLOR_WINDOWTEXT : COLOR_BTNSHADOW));
    CRect textRect = rect;
    textRect.DeflateRect(1, 1);
    pDC->DrawText(sText, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void COXCoolComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // Every item gets the sample text height plus one pixel, as measured in MeasureFont.
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nItemHeight + 1);
}

int COXCoolComboBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
    CString sFirst, sSecond;
    const int nFirst = static_cast<int>(lpCompareItemStruct->itemID1);
    const int nSecond = static_cast<int>(lpCompareItemStruct->itemID2);
    if (nFirst != -1 && nFirst < GetCount())
        GetLBText(nFirst, sFirst);
    if (nSecond != -1 && nSecond < GetCount())
        GetLBText(nSecond, sSecond);
    // Items are ordered by their text, ignoring case; an index of -1 or past the end compares as
    // empty text.
    return sFirst.CompareNoCase(sSecond);
}
