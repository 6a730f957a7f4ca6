/*
 * Column header of the tree. A click sorts the tree through SortChildren, flipping direction on
 * the column already sorted; a double-click on a divider fits the column. SetSortColumn makes the
 * sorted column owner-drawn; DrawItem then paints it with the visual style or the classic look,
 * plus a sort mark. A thread-wide WH_MOUSE hook repaints a header when the mouse enters or leaves
 * it, so the themed hot state follows the cursor. Each header takes one share of that hook in
 * PreSubclassWindow and gives it back on destroy or destruction; m_bHooked stops it being counted
 * twice.
 */
#include "toolkit/views/tree_header.h"

#include "toolkit/views/tree_ctrl.h"

namespace {

// One mouse hook serves every header of the thread; it lives while any header does.
HHOOK g_hMouseHook = nullptr;
// Headers that hold a share of the hook. g_hLastUnderMouse is the window under the cursor at the
// last move, compared on each move.
int g_nHookUsers = 0;
HWND g_hLastUnderMouse = nullptr;

// In tenths of a point, as CreatePointFont takes it: 12 points.
constexpr int kMarkPointSize = 120;
constexpr COLORREF kThemedMarkColour = RGB(128, 128, 128);
// Part and state ids passed to the theme drawing calls.
constexpr int kHeaderItemPart = 1;
constexpr int kStateNormal = 1;
constexpr int kStateHot = 2;
constexpr int kStatePressed = 3;

// The tree header at a window: the window itself or its parent.
COXTreeHeader* HeaderAt(HWND hWnd) {
    // Checks the window and then its parent, so a child of a header also counts as that header; a
    // null handle stops the search.
    for (int step = 0; hWnd && step < 2; ++step, hWnd = ::GetParent(hWnd)) {
        CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(COXTreeHeader)))
            return static_cast<COXTreeHeader*>(wnd);
    }
    return nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(COXTreeHeader, CHeaderCtrl)

BEGIN_MESSAGE_MAP(COXTreeHeader, CHeaderCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXTreeHeader::COXTreeHeader() = default;

COXTreeHeader::~COXTreeHeader() { ReleaseHookUser(); }

int COXTreeHeader::GetHookUsers() { return g_nHookUsers; }

BOOL COXTreeHeader::IsHookInstalled() { return g_hMouseHook != nullptr; }

void COXTreeHeader::AddHookUser() {
    if (m_bHooked)
        return;
    m_bHooked = TRUE;
    // The first user installs the hook for the current thread only.
    if (g_nHookUsers++ == 0)
        g_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, &COXTreeHeader::MouseHookProc, nullptr, ::GetCurrentThreadId());
}

void COXTreeHeader::ReleaseHookUser() {
    if (!m_bHooked)
        return;
    m_bHooked = FALSE;
    // The last header takes the hook with it; the others keep tracking until then.
    if (--g_nHookUsers == 0 && g_hMouseHook) {
        ::UnhookWindowsHookEx(g_hMouseHook);
        g_hMouseHook = nullptr;
        g_hLastUnderMouse = nullptr;
    }
}

// Acts only on mouse moves that change the window under the cursor. Both the header left and the
// header entered are repainted, unless they are the same header, as when moving between a header
// and its child.
LRESULT CALLBACK COXTreeHeader::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode >= 0 && wParam == WM_MOUSEMOVE && lParam) {
        const HWND now = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->hwnd;
        if (now != g_hLastUnderMouse) {
            COXTreeHeader* left = HeaderAt(g_hLastUnderMouse);
            COXTreeHeader* entered = HeaderAt(now);
            if (left != entered) {
                if (left && ::IsWindow(left->m_hWnd))
                    left->Invalidate();
                if (entered)
                    entered->Invalidate();
            }
            g_hLastUnderMouse = now;
        }
    }
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

void COXTreeHeader::PreSubclassWindow() {
    CHeaderCtrl::PreSubclassWindow();
    AddHookUser();
}

// The previous sorted column goes back to a plain string item. The new one is owner-drawn only
// when the direction is nonzero and the index is in range. A column of -1 clears the order to 0.
void COXTreeHeader::SetSortColumn(int nCol, int nDirection) {
    if (m_hWnd && nCol != m_nSortCol) {
        HDITEM item{};
        item.mask = HDI_FORMAT;
        if (m_nSortCol >= 0 && GetItem(m_nSortCol, &item)) {
            item.fmt = (item.fmt & ~HDF_OWNERDRAW) | HDF_STRING;
            SetItem(m_nSortCol, &item);
        }
    }
    if (m_hWnd && nDirection != 0 && nCol >= 0 && nCol < GetItemCount()) {
        HDITEM item{};
        item.mask = HDI_FORMAT;
        if (GetItem(nCol, &item)) {
            item.fmt |= HDF_OWNERDRAW;
            SetItem(nCol, &item);
        }
    }
    m_nSortCol = nCol;
    m_nSortOrder = nCol == -1 ? 0 : nDirection;
    if (m_hWnd)
        Invalidate();
}

void COXTreeHeader::OnLButtonDown(UINT, CPoint) {
    Invalidate();
    CWnd* tree = GetParent();
    if (tree && ::GetFocus() != tree->m_hWnd)
        tree->SetFocus();
    // Marks that the press began in this header; OnLButtonUp sorts only after such a press.
    m_bPressed = TRUE;
    Default();
}

void COXTreeHeader::OnLButtonUp(UINT, CPoint point) {
    Default();
    const BOOL wasPressed = m_bPressed;
    m_bPressed = FALSE;
    auto* tree = DYNAMIC_DOWNCAST(COXTreeCtrl, GetParent());
    // Sorts only when the press began here, the tree has the focus (OnLButtonDown gave it) and the
    // tree allows header clicks.
    if (!wasPressed || tree == nullptr || ::GetFocus() != tree->m_hWnd || !tree->HasClickableHeader())
        return;
    HDHITTESTINFO hit{};
    hit.pt = point;
    const int col = HitTest(&hit);
    // Releases on a divider or off any item do not sort.
    if (col < 0 || !(hit.flags & HHT_ONHEADER) || (hit.flags & HHT_ONDIVIDER))
        return;
    // Clicking the sorted column again flips it: an order of 1 becomes descending, anything else
    // ascending. A different column always starts ascending.
    const BOOL ascending = col == m_nSortCol ? m_nSortOrder != 1 : TRUE;
    tree->SortChildren(nullptr, col, ascending);
}

void COXTreeHeader::OnLButtonDblClk(UINT, CPoint point) {
    HDHITTESTINFO hit{};
    hit.pt = point;
    const int col = HitTest(&hit);
    auto* tree = DYNAMIC_DOWNCAST(COXTreeCtrl, GetParent());
    // A double-click on a divider fits the column; elsewhere the header's default handling runs.
    if (col >= 0 && (hit.flags & HHT_ONDIVIDER) && tree) {
        tree->FitColumnToContents(col);
        return;
    }
    Default();
}

void COXTreeHeader::OnMouseMove(UINT, CPoint) { Default(); }

void COXTreeHeader::OnDestroy() {
    ReleaseHookUser();
    CHeaderCtrl::OnDestroy();
}

void COXTreeHeader::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int col = static_cast<int>(lpDrawItemStruct->itemID);
    char buffer[260] = {};
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    GetItem(col, &item);
    const UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER  ? DT_CENTER
                       : (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                                                                   : 0;
    const CRect rect = lpDrawItemStruct->rcItem;
    // Drawn pressed while selected, or while the mouse is captured after a press in this header.
    const BOOL pressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0 || (m_bPressed && ::GetCapture() == m_hWnd);
    // The theme is opened and closed for each item drawn.
    HTHEME theme = m_theme.OpenThemeData(m_hWnd, _T("HEADER"));
    if (theme == nullptr) {
        // No visual style: the classic look with a mark of lines.
        DrawClassicItem(pDC, rect, col, CString(buffer), align, pressed);
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // Pressed comes first, then hot while the cursor is over this item.
    const int state = pressed ? kStatePressed : rect.PtInRect(cursor) ? kStateHot : kStateNormal;
    m_theme.DrawThemeBackground(theme, pDC->GetSafeHdc(), kHeaderItemPart, state, &rect, nullptr);
    CRect textRect = rect;
    // Leaves 20 pixels at the right for the sort mark.
    textRect.DeflateRect(6, 0, 20, 0);
    m_theme.DrawThemeText(theme, pDC->GetSafeHdc(), kHeaderItemPart, state, buffer, -1,
                          DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | align, 0, &textRect);
    CFont marks;
    marks.CreatePointFont(kMarkPointSize, _T("Marlett"));
    CFont* old = pDC->SelectObject(&marks);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldInk = pDC->SetTextColor(kThemedMarkColour);
    CRect markRect(rect.right - 20, rect.top, rect.right - 4, rect.bottom);
    // One of two Marlett characters, chosen by whether the sort order is 1.
    pDC->DrawText(m_nSortOrder == 1 ? _T("5") : _T("6"), 1, &markRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    pDC->SetTextColor(oldInk);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(old);
    m_theme.CloseThemeData(theme);
}

void COXTreeHeader::DrawClassicItem(CDC* pDC, const CRect& rect, int, const CString& text, UINT nAlign,
                                    BOOL bPressed) {
    // The header has drawn the item's raised edge around it; only the face inside is ours.
    CRect face = rect;
    // Only the face inside the edge the header already drew is painted.
    face.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    pDC->FillSolidRect(&face, ::GetSysColor(COLOR_BTNFACE));
    // A header given no font of its own shows the tree's.
    CFont* font = GetFont() ? GetFont() : (GetParent() ? GetParent()->GetFont() : nullptr);
    if (font == nullptr)
        font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    // u, the width of one space, scales the layout to the font. Six of them are kept at the right
    // for the mark and two as margins; a pressed item's text shifts by (1, 2).
    const int u = pDC->GetTextExtent(_T(" "), 1).cx;
    CRect textRect = rect;
    textRect.right -= 6 * u;
    textRect.DeflateRect(2 * u, 0);
    if (bPressed)
        textRect.OffsetRect(1, 2);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    CRect drawn = textRect;
    pDC->DrawText(text, &drawn, DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | nAlign);
    pDC->SetBkMode(oldMode);
    if (oldFont)
        pDC->SelectObject(oldFont);
    const int r = rect.right;
    const int b = rect.bottom;
    CPen light(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pDC->SelectObject(&light);
    // The mark is made of three lines, lit with the highlight pen and shaded with the shadow pen.
    // An order of -1 draws a triangle pointing down, 1 one pointing up, and 0 draws none.
    if (m_nSortOrder == -1) {
        pDC->MoveTo(r - 3 * u, 2 * u - 1);
        pDC->LineTo(r - 4 * u - 1, b - 2 * u + 1);
        pDC->SelectObject(&shadow);
        pDC->MoveTo(r - 4 * u - 1, b - 2 * u);
        pDC->LineTo(r - 5 * u - 1, 2 * u - 1);
        pDC->LineTo(r - 3 * u, 2 * u - 1);
    } else if (m_nSortOrder == 1) {
        pDC->MoveTo(r - 4 * u, 2 * u - 1);
        pDC->LineTo(r - 3 * u, b - 2 * u);
        pDC->LineTo(r - 5 * u - 2, b - 2 * u);
        pDC->SelectObject(&shadow);
        pDC->MoveTo(r - 5 * u - 1, b - 2 * u - 1);
        pDC->LineTo(r - 4 * u, 2 * u - 2);
    }
    pDC->SelectObject(oldPen);
}
