/*
 * Shows a combo box whose items are rows of several text columns. Each row is a COXRowData kept as
 * the platform's item data, while the combo's own list holds only the master column's text, which
 * is what the platform sorts, searches and selects on. WindowProc intercepts CB_GETITEMDATA and
 * CB_SETITEMDATA so the application's value lives in the row's m_dwItemData, and it rewrites the
 * owner-draw records so they carry that value instead of the row. Additions and width changes set
 * m_bNeedsLayout. The next list colour message then subclasses the drop-down list if needed and
 * runs LayOutList, which sets the horizontal extent and the scroll bars. Rows are freed on item
 * deletion, except while SetMasterColumn rebuilds the list, and are all freed on WM_DESTROY.
 */
#include "toolkit/edits/multi_combo.h"

#include "toolkit/edits/owner_draw_notify.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// RDW_FRAME repaints the non-client area too, where the list's scroll bars are drawn.
constexpr UINT kRedrawList = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME;

bool TextsEqual(const CString& a, LPCTSTR b, BOOL bCaseSensitive) {
    return bCaseSensitive ? a.Compare(b) == 0 : a.CompareNoCase(b) == 0;
}

}  // namespace

// ---- the drop-down list ----

BEGIN_MESSAGE_MAP(COXMultiComboBox::COXComboLBox, CListBox)
    ON_WM_HSCROLL()
    ON_WM_WINDOWPOSCHANGING()
    END_MESSAGE_MAP()

    COXMultiComboBox::COXComboLBox::~COXComboLBox() = default;

    // The combo gets the code and thumb position packed in wParam and moves the scroll position
    // before the list box's default handling runs.
    void COXMultiComboBox::COXComboLBox::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        if (m_pCombo != nullptr)
            m_pCombo->SendMessage(
                kHorzScrollMessage, MAKEWPARAM(nSBCode, nPos),
                reinterpret_cast<LPARAM>(pScrollBar != nullptr ? pScrollBar->m_hWnd : nullptr));
        CListBox::OnHScroll(nSBCode, nPos, pScrollBar);
}

// The base handler runs first; then, for changes that include a size, FitDroppedList edits the
// record that the window will take. Pure moves pass unchanged.
void COXMultiComboBox::COXComboLBox::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    CListBox::OnWindowPosChanging(lpwndpos);
    if (m_pCombo != nullptr && (lpwndpos->flags & SWP_NOSIZE) == 0)
        m_pCombo->FitDroppedList(lpwndpos);
}

// ---- the combo ----

IMPLEMENT_DYNAMIC(COXMultiComboBox, CComboBox)

BEGIN_MESSAGE_MAP(COXMultiComboBox, CComboBox)
    ON_WM_CTLCOLOR()
    ON_MESSAGE(kHorzScrollMessage, &COXMultiComboBox::OnHorzScroll)
END_MESSAGE_MAP()

COXMultiComboBox::COXMultiComboBox() {
    // One width for the first column; SetColumnCount gives every added column the same default.
    m_columnWidths.Add(kDefaultColumnWidth);
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    // PS_ALTERNATE gives a dotted grid line. If the cosmetic pen cannot be made, a solid one of
    // the same colour is used.
    HPEN hPen = ::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
    if (hPen != nullptr)
        m_penGrid.Attach(hPen);
    else
        m_penGrid.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // The list box needs the combo to forward scroll messages and to have its dropped size fitted.
    m_listBox.m_pCombo = this;
}

COXMultiComboBox::~COXMultiComboBox() {
    m_penGrid.DeleteObject();
    // The list is detached here if WM_DESTROY did not already do it.
    if (m_listBox.m_hWnd != nullptr)
        m_listBox.UnsubclassWindow();
}

// Returns null when there is no window or the index is out of range. The call goes to the base
// WindowProc because this class's CB_GETITEMDATA answers with the application's value, not the
// row.
COXMultiComboBox::COXRowData* COXMultiComboBox::Row(int nIndex) const {
    if (m_hWnd == nullptr || nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    // The platform's own item data is the row; CB_GETITEMDATA answers the application's.
    const LRESULT data = const_cast<COXMultiComboBox*>(this)->CComboBox::WindowProc(CB_GETITEMDATA, nIndex, 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<COXRowData*>(data);
}

int COXMultiComboBox::AddRow(COXRowData* pRow, int nIndex) {
    // m_nMasterColumn must index the row's texts. In a sorted combo, CB_ADDSTRING answers the
    // sorted position, so that result is used as the item's index.
    const LPCTSTR lpszMaster = pRow->m_texts[m_nMasterColumn];
    const LRESULT result = nIndex < 0 ? SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszMaster))
                                      : SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(nIndex),
                                                    reinterpret_cast<LPARAM>(lpszMaster));
    if (result < 0)
        return -1;
    // The row is stored through the base procedure; the overridden CB_SETITEMDATA would write into
    // a row instead. From here the list owns the row; on failure the caller still owns it.
    CComboBox::WindowProc(CB_SETITEMDATA, static_cast<WPARAM>(result), reinterpret_cast<LPARAM>(pRow));
    m_bNeedsLayout = TRUE;
    return static_cast<int>(result);
}

int COXMultiComboBox::AddString(LPCTSTR* ppszTexts, int nCount) {
    // The master column's text is what the combo's own list receives: it must be given.
    if (nCount < 1 || nCount > m_nColumnCount || nCount <= m_nMasterColumn || ppszTexts == nullptr)
        return -1;
    auto* pRow = new COXRowData(m_nColumnCount);
    // Columns from nCount on stay empty, and a null text becomes empty.
    for (int i = 0; i < nCount; ++i)
        pRow->m_texts[i] = ppszTexts[i] != nullptr ? ppszTexts[i] : "";
    const int nIndex = AddRow(pRow);
    if (nIndex < 0) {
        delete pRow;
        return -1;
    }
    FitDropDownWidth();
    return nIndex;
}

int COXMultiComboBox::AddString(LPCTSTR lpszText) { return InsertString(-1, lpszText); }

// An index below 0 appends through CB_ADDSTRING; the other columns of the new row start empty.
int COXMultiComboBox::InsertString(int nIndex, LPCTSTR lpszText) {
    auto* pRow = new COXRowData(m_nColumnCount);
    pRow->m_texts[m_nMasterColumn] = lpszText != nullptr ? lpszText : "";
    const int nResult = AddRow(pRow, nIndex);
    if (nResult < 0) {
        delete pRow;
        return -1;
    }
    FitDropDownWidth();
    return nResult;
}

// Returns the full text length even when the copy is cut. Example: "Berlin" into a buffer of 4
// copies "Ber" plus the terminator and returns 6. It returns -1 for a bad row or column.
int COXMultiComboBox::GetLBText(int nIndex, int nColumn, LPTSTR lpszBuffer, int nBufferSize) const {
    COXRowData* pRow = Row(nIndex);
    if (pRow == nullptr || nColumn < 0 || nColumn >= m_nColumnCount)
        return -1;
    const CString& sText = pRow->m_texts[nColumn];
    if (lpszBuffer != nullptr && nBufferSize > 0) {
        const int nCopy = std::min(nBufferSize - 1, sText.GetLength());
        std::memcpy(lpszBuffer, static_cast<LPCTSTR>(sText), static_cast<size_t>(nCopy) * sizeof(TCHAR));
        lpszBuffer[nCopy] = '\0';
    }
    return sText.GetLength();
}

void COXMultiComboBox::GetLBText(int nIndex, int nColumn, CString& rString) const {
    COXRowData* pRow = Row(nIndex);
    // A bad row or column yields an empty string.
    rString = pRow != nullptr && nColumn >= 0 && nColumn < m_nColumnCount ? pRow->m_texts[nColumn] : CString();
}

void COXMultiComboBox::GetLBText(int nIndex, CString& rString) const { GetLBText(nIndex, m_nMasterColumn, rString); }

// Compares whole texts starting at nIndexStart itself, with a negative start treated as 0. There
// is no wrap-around to the top.
int COXMultiComboBox::FindStringExact(int nIndexStart, int nColumn, LPCTSTR lpszText, BOOL bCaseSensitive) const {
    const int nCount = GetCount();
    nIndexStart = std::max(nIndexStart, 0);
    if (nColumn < 0 || nColumn >= m_nColumnCount || nIndexStart >= nCount || lpszText == nullptr)
        return -1;
    for (int i = nIndexStart; i < nCount; ++i)
        if (COXRowData* pRow = Row(i); pRow != nullptr && TextsEqual(pRow->m_texts[nColumn], lpszText, bCaseSensitive))
            return i;
    return -1;
}

// Prefix search that starts after nStartAfter, so -1 or less searches from row 0. Example: "Ber"
// finds the first row whose column text begins with "Ber". There is no wrap-around.
int COXMultiComboBox::FindString(int nStartAfter, int nColumn, LPCTSTR lpszText, BOOL bCaseSensitive) const {
    if (lpszText == nullptr || *lpszText == '\0' || nColumn < 0 || nColumn >= m_nColumnCount)
        return -1;
    const int nCount = GetCount();
    const int nLength = static_cast<int>(std::strlen(lpszText));
    for (int i = std::max(nStartAfter, -1) + 1; i < nCount; ++i)
        if (COXRowData* pRow = Row(i);
            pRow != nullptr && TextsEqual(pRow->m_texts[nColumn].Left(nLength), lpszText, bCaseSensitive))
            return i;
    return -1;
}

// The row is found by its column text, but the selection itself is made by the platform's
// CB_SELECTSTRING. That call searches the master text by prefix, starting after nStartAfter.
int COXMultiComboBox::SelectString(int nStartAfter, int nColumn, LPCTSTR lpszText) {
    const int nFound = FindStringExact(std::max(nStartAfter, 0), nColumn, lpszText, FALSE);
    if (nFound < 0)
        return -1;
    const CString sMaster = Row(nFound)->m_texts[m_nMasterColumn];
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter),
                                        reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(sMaster))));
}

// The master column cannot be dropped. New columns get the default width, and every existing row
// is resized so column indices stay valid. Shrinking drops the texts and widths of the removed
// columns.
BOOL COXMultiComboBox::SetColumnCount(int nCount) {
    if (nCount == m_nColumnCount)
        return TRUE;
    if (nCount < 0 || nCount <= m_nMasterColumn)
        return FALSE;
    const INT_PTR nOld = m_columnWidths.GetSize();
    m_columnWidths.SetSize(nCount);
    for (INT_PTR i = nOld; i < nCount; ++i)
        m_columnWidths[i] = kDefaultColumnWidth;
    for (int i = 0, n = m_hWnd != nullptr ? GetCount() : 0; i < n; ++i)
        if (COXRowData* pRow = Row(i))
            pRow->m_texts.SetSize(nCount);
    m_nColumnCount = nCount;
    FitDropDownWidth();
    return TRUE;
}

BOOL COXMultiComboBox::SetColumnWidth(int nColumn, int nWidth) {
    // A column of -1 sets every column to the same width.
    if (nColumn < -1 || nColumn >= m_nColumnCount)
        return FALSE;
    for (int i = 0; i < m_nColumnCount; ++i)
        if (nColumn == -1 || nColumn == i)
            m_columnWidths[i] = nWidth;
    FitDropDownWidth();
    return TRUE;
}

int COXMultiComboBox::GetColumnWidth(int nColumn) const {
    // -1 for a column out of range.
    return nColumn >= 0 && nColumn < m_nColumnCount ? m_columnWidths[nColumn] : -1;
}

// The combo's strings are master texts, so changing the master means re-adding every row. The
// selected row is remembered by its text in the old master column, so it can be selected again
// afterwards. Without a window, only the index is recorded.
BOOL COXMultiComboBox::SetMasterColumn(int nColumn) {
    if (nColumn == m_nMasterColumn)
        return TRUE;
    if (nColumn < 0 || nColumn >= m_nColumnCount)
        return FALSE;
    const int nOldMaster = m_nMasterColumn;
    const int nSelected = m_hWnd != nullptr ? GetCurSel() : -1;
    CString sSelected;
    if (nSelected >= 0)
        GetLBText(nSelected, nOldMaster, sSelected);
    if (m_hWnd == nullptr) {
        m_nMasterColumn = nColumn;
        return TRUE;
    }
    // The pointers are gathered first because the reset empties the list.
    std::vector<COXRowData*> rows;
    for (int i = 0, n = GetCount(); i < n; ++i)
        rows.push_back(Row(i));
    // Re-adds every row under the master given; on a failure the rows added so far are
    // dropped from the list (not deleted) so that the caller can add them all again.
    auto readd = [&](int nMaster) {
        m_nMasterColumn = nMaster;
        // While m_bResetting is set, WM_DELETEITEM and DeleteItem leave the rows alive for
        // re-adding.
        m_bResetting = TRUE;
        CComboBox::WindowProc(CB_RESETCONTENT, 0, 0);
        m_bResetting = FALSE;
        for (COXRowData* pRow : rows)
            if (pRow != nullptr && AddRow(pRow) < 0)
                return false;
        return true;
    };
    if (!readd(nColumn)) {
        // Every row goes back under the old master: none is lost or leaked.
        readd(nOldMaster);
        FitDropDownWidth();
        return FALSE;
    }
    FitDropDownWidth();
    if (nSelected < 0)
        return TRUE;
    // The first row, compared without case, whose old-master text matches is reselected; among
    // duplicates the first wins. FALSE if none is found.
    const int nFound = FindStringExact(0, nOldMaster, sSelected, FALSE);
    return nFound >= 0 && SetCurSel(nFound) != CB_ERR;
}

void COXMultiComboBox::SetFitToSize(BOOL bFit) {
    m_bFitToSize = bFit;
    FitDropDownWidth();
}

int COXMultiComboBox::TotalWidth() const {
    int nTotal = 0;
    for (int i = 0; i < m_nColumnCount; ++i)
        nTotal += m_columnWidths[i];
    return nTotal;
}

// Variable-height items are summed one by one. Otherwise item 0's height is multiplied by the
// count, which gives 0 for an empty list.
int COXMultiComboBox::ItemsHeight() const {
    const int nCount = GetCount();
    if ((GetStyle() & CBS_OWNERDRAWVARIABLE) != 0) {
        int nTotal = 0;
        for (int i = 0; i < nCount; ++i)
            nTotal += GetItemHeight(i);
        return nTotal;
    }
    return GetItemHeight(0) * nCount;
}

void COXMultiComboBox::FitDropDownWidth() {
    if (m_hWnd == nullptr)
        return;
    int nWidth = 1;  // as wide as the combo
    // Example: column widths 100 and 80 with 1-pixel borders give 182. If the rows overflow, the
    // vertical bar's width is added, e.g. 17, for 199. The width is capped at the screen width.
    if (m_bFitToSize) {
        nWidth = TotalWidth() + 2 * ::GetSystemMetrics(SM_CXBORDER);
        CRect rectDropped;
        SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rectDropped));
        const int nItems = ItemsHeight();
        const int nAvailable = rectDropped.Height() - 2 * ::GetSystemMetrics(SM_CYBORDER);
        // A vertical bar is also counted when a horizontal bar would be needed and its height
        // leaves too little room for the rows.
        if (nItems > nAvailable ||
            (nWidth > rectDropped.Width() && nItems > nAvailable - ::GetSystemMetrics(SM_CYHSCROLL)))
            nWidth += ::GetSystemMetrics(SM_CXVSCROLL);
        nWidth = std::min(nWidth, ::GetSystemMetrics(SM_CXSCREEN));
    }
    if (SetDroppedWidth(static_cast<UINT>(nWidth)) != CB_ERR) {
        // A successful width change flags a relayout, which the next list colour message carries
        // out.
        m_bNeedsLayout = TRUE;
        if (m_listBox.m_hWnd != nullptr)
            m_listBox.RedrawWindow(nullptr, nullptr, kRedrawList);
    }
}

void COXMultiComboBox::LayOutList() {
    m_bNeedsLayout = FALSE;
    CDC* pDC = m_listBox.GetDC();
    if (pDC != nullptr) {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        // One scroll line is the average character width, at least 1 pixel.
        m_nHorzLine = std::max<int>(1, tm.tmAveCharWidth);
        m_listBox.ReleaseDC(pDC);
    }
    const int nTotal = TotalWidth();
    m_listBox.SetHorizontalExtent(nTotal);
    CRect rectList;
    m_listBox.GetWindowRect(&rectList);
    const int nItems = ItemsHeight();
    if (nItems > rectList.Height() || m_bFitToSize) {
        const int nAvailable = rectList.Height() - 2 * ::GetSystemMetrics(SM_CYBORDER);
        const int nInner = rectList.Width() - 2 * ::GetSystemMetrics(SM_CXBORDER);
        // The vertical bar is decided first. The horizontal bar is then needed when the column
        // widths plus that vertical bar exceed the inner width.
        const bool bHorzWanted = nTotal > nInner;
        m_listBox.m_bVertScrollBar =
            nItems > nAvailable || (bHorzWanted && nItems > nAvailable - ::GetSystemMetrics(SM_CYHSCROLL));
        m_listBox.m_bHorzScrollBar =
            nTotal + (m_listBox.m_bVertScrollBar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0) > nInner;
        ::ShowScrollBar(m_listBox.m_hWnd, m_listBox.m_bHorzScrollBar ? SB_BOTH : SB_HORZ, m_listBox.m_bHorzScrollBar);
        ::ShowScrollBar(m_listBox.m_hWnd, SB_VERT, m_listBox.m_bVertScrollBar);
    }
    if ((GetStyle() & CBS_DROPDOWN) != 0) {
        // Moved onto itself, so that its height passes the whole-items rule with the
        // scroll bars it has now.
        m_listBox.GetWindowRect(&rectList);
        m_listBox.MoveWindow(&rectList, TRUE);
    }
    if (m_listBox.m_bHorzScrollBar) {
        CRect rectClient;
        m_listBox.GetClientRect(&rectClient);
        // The page is the client width and the range runs from 0 to the total column width.
        m_nHorzPage = rectClient.Width();
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMax = nTotal;
        si.nPage = static_cast<UINT>(m_nHorzPage);
        ::SetScrollInfo(m_listBox.m_hWnd, SB_HORZ, &si, TRUE);
        // This WM_HSCROLL passes through COXComboLBox::OnHScroll. OnHorzScroll ignores SB_LEFT, so
        // only the list box's default handling acts on it.
        m_listBox.SendMessage(WM_HSCROLL, SB_LEFT, 0);
    }
    m_listBox.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// When rows, borders and the horizontal bar exceed the dropped rectangle, the height is cut to
// whole rows. Example: 100 pixels available with 16-pixel items fits 6 rows, so cy is 96 plus
// borders and bar. Variable heights stop at the first row that does not fit.
void COXMultiComboBox::FitDroppedList(WINDOWPOS* lpwndpos) const {
    const int nBorders = 2 * ::GetSystemMetrics(SM_CYBORDER);
    const int nHorzBar = m_listBox.m_bHorzScrollBar ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
    CRect rectDropped;
    const_cast<COXMultiComboBox*>(this)->SendMessage(CB_GETDROPPEDCONTROLRECT, 0,
                                                     reinterpret_cast<LPARAM>(&rectDropped));
    const int nCount = GetCount();
    if (ItemsHeight() + nBorders + nHorzBar > rectDropped.Height() && nCount > 0) {
        // The rows share the dropped rectangle with the borders and the horizontal bar.
        const int nAvailable = rectDropped.Height() - nBorders - nHorzBar;
        int nFitted = 0;
        if ((GetStyle() & CBS_OWNERDRAWVARIABLE) != 0) {
            for (int i = 0; i < nCount; ++i) {
                const int nHeight = GetItemHeight(i);
                if (nFitted + nHeight > nAvailable)
                    break;
                nFitted += nHeight;
            }
        } else {
            const int nItemHeight = std::max(1, GetItemHeight(0));
            nFitted = std::max(0, nAvailable) / nItemHeight * nItemHeight;
        }
        lpwndpos->cy = nFitted + nBorders + nHorzBar;
    }
    CRect rectList;
    m_listBox.GetWindowRect(&rectList);
    const BOOL bStays = (lpwndpos->flags & SWP_NOMOVE) != 0;
    const int nScreen = ::GetSystemMetrics(SM_CXSCREEN);
    // Example: screen 1024, cx 300 and x 900 reach past the edge, so x becomes 724. With
    // SWP_NOMOVE, the current left and top are used, and the flag is cleared so the new x takes
    // effect.
    if ((bStays ? rectList.left : lpwndpos->x) + lpwndpos->cx > nScreen) {
        const int nMoved = nScreen - lpwndpos->cx;
        lpwndpos->x = nMoved < 1 ? 0 : nMoved;
        if (bStays)
            lpwndpos->y = rectList.top;
        lpwndpos->flags &= ~SWP_NOMOVE;
    }
}

HBRUSH COXMultiComboBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH hBrush = CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
    // The list's colour message is where its handle is known. It is subclassed the first time, and
    // WS_HSCROLL is added. The layout runs only when flagged, not on every paint.
    if (nCtlColor == kCtlColorListBox && m_bNeedsLayout && pWnd != nullptr) {
        if (m_listBox.m_hWnd == nullptr && m_listBox.SubclassWindow(pWnd->m_hWnd)) {
            m_listBox.ModifyStyle(0, WS_HSCROLL);
        }
        if (m_listBox.m_hWnd != nullptr)
            LayOutList();
    }
    return hBrush;
}

LRESULT COXMultiComboBox::OnHorzScroll(WPARAM wParam, LPARAM) {
    if (m_listBox.m_hWnd == nullptr)
        return 0;
    int nPos = ::GetScrollPos(m_listBox.m_hWnd, SB_HORZ);
    switch (LOWORD(wParam)) {
    case SB_LINELEFT: nPos -= m_nHorzLine; break;
    case SB_LINERIGHT: nPos += m_nHorzLine; break;
    // A page moves two thirds of the client width: a 300-pixel page moves 200.
    case SB_PAGELEFT: nPos -= m_nHorzPage * 2 / 3; break;
    case SB_PAGERIGHT: nPos += m_nHorzPage * 2 / 3; break;
    case SB_THUMBPOSITION: nPos = HIWORD(wParam); break;
    // Thumb tracking, SB_LEFT and other codes leave the position alone.
    default: return 0;
    }
    ::SetScrollPos(m_listBox.m_hWnd, SB_HORZ, nPos, TRUE);
    return 0;
}

// Maps a row pointer to the application's value. Item ID -1, the empty-list case, and zero data
// pass through unchanged.
DWORD_PTR COXMultiComboBox::ApplicationData(UINT nItem, DWORD_PTR dwRow) const {
    if (nItem == static_cast<UINT>(-1) || dwRow == 0)
        return dwRow;
    return reinterpret_cast<COXRowData*>(dwRow)->m_dwItemData;
}

LRESULT COXMultiComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case CB_GETITEMDATA: {
        const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
        // 0 means the item has no row, so 0 is returned as the application's value.
        if (result == CB_ERR || result == 0)
            return result;
        return static_cast<LRESULT>(reinterpret_cast<COXRowData*>(result)->m_dwItemData);
    }
    case CB_SETITEMDATA: {
        COXRowData* pRow = Row(static_cast<int>(wParam));
        if (pRow == nullptr)
            return CB_ERR;
        pRow->m_dwItemData = static_cast<DWORD_PTR>(lParam);
        return TRUE;
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
        m_bNeedsLayout = TRUE;
        break;
    // The rewrites happen before the base procedure, so whatever handles these messages next sees
    // application data rather than rows.
    case WM_COMPAREITEM: {
        auto* p = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam);
        p->itemData1 = ApplicationData(p->itemID1, p->itemData1);
        p->itemData2 = ApplicationData(p->itemID2, p->itemData2);
        break;
    }
    case WM_DRAWITEM: {
        auto* p = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        p->itemData = ApplicationData(p->itemID, p->itemData);
        break;
    }
    case WM_MEASUREITEM:
        if ((GetStyle() & CBS_OWNERDRAWFIXED) == 0) {
            auto* p = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
            p->itemData = ApplicationData(p->itemID, p->itemData);
        }
        break;
    // The row is freed for list deletions outside a reset, and itemData is zeroed, so a later
    // delete of it acts on null.
    case WM_DELETEITEM: {
        auto* p = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam);
        if (p->CtlType == ODT_LISTBOX && !m_bResetting) {
            delete reinterpret_cast<COXRowData*>(p->itemData);
            p->itemData = 0;
        }
        break;
    }
    case WM_DESTROY:
        // The rows go with the window; the item deletions that follow find none.
        for (int i = 0, n = GetCount(); i < n; ++i) {
            delete Row(i);
            CComboBox::WindowProc(CB_SETITEMDATA, static_cast<WPARAM>(i), 0);
        }
        if (m_listBox.m_hWnd != nullptr)
            m_listBox.UnsubclassWindow();
        break;
    default:
        break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

// Owner-draw notifications go to DispatchOwnerDrawNotify first; the base reflection runs only when
// that returns FALSE.
BOOL COXMultiComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DispatchOwnerDrawNotify(this, message, lParam, pResult) ||
           CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

void COXMultiComboBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) {
    // During a reset the row is kept, because SetMasterColumn re-adds it.
    if (!m_bResetting)
        delete reinterpret_cast<COXRowData*>(lpDeleteItemStruct->itemData);
}

void COXMultiComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Every pair of items compares equal.
int COXMultiComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }

// The edit part shows the master column of the current selection. Item -1 draws only a focus
// rectangle. Otherwise each column gets its width, and the last column stretches to the item's
// right edge.
void COXMultiComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const CRect rectItem(lpDIS->rcItem);
    if ((lpDIS->itemState & ODS_COMBOBOXEDIT) != 0) {
        DrawCell(pDC, GetCurSel(), m_nMasterColumn, rectItem, lpDIS->itemState);
        return;
    }
    if (lpDIS->itemID == static_cast<UINT>(-1)) {
        pDC->DrawFocusRect(&rectItem);
        return;
    }
    int nLeft = rectItem.left;
    for (int i = 0; i < m_nColumnCount; ++i) {
        // Each cell ends one pixel short, so the grid line drawn at rect.right falls in the gap.
        // Example: widths 100 and 80 from 0 give cells ending at 99 and 179.
        CRect rectCell(nLeft, rectItem.top, nLeft + m_columnWidths[i] - 1, rectItem.bottom);
        if (i == m_nColumnCount - 1)
            rectCell.right = std::max<LONG>(rectCell.right, rectItem.right);
        DrawCell(pDC, static_cast<int>(lpDIS->itemID), i, rectCell, lpDIS->itemState);
        nLeft = rectCell.right + 1;
    }
}

// A disabled combo draws grey text on the button face colour. Text is indented by half the dialog
// base width and cut with an ellipsis, and the DC colours are restored afterwards.
void COXMultiComboBox::DrawCell(CDC* pDC, int nItem, int nColumn, const CRect& rect, UINT nState) {
    COLORREF clrText, clrBack;
    if (IsWindowEnabled()) {
        const bool bSelected = (nState & ODS_SELECTED) != 0;
        clrText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        clrBack = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    } else {
        clrText = ::GetSysColor(COLOR_GRAYTEXT);
        clrBack = ::GetSysColor(COLOR_BTNFACE);
    }
    const COLORREF clrOldText = pDC->SetTextColor(clrText);
    const COLORREF clrOldBack = pDC->SetBkColor(clrBack);
    pDC->FillSolidRect(&rect, clrBack);
    CString sText;
    if (nItem != -1)
        GetLBText(nItem, nColumn, sText);
    CRect rectText = rect;
    rectText.left += LOWORD(::GetDialogBaseUnits()) / 2;
    pDC->DrawText(sText, &rectText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((nState & ODS_COMBOBOXEDIT) == 0)
        DrawCellGrid(pDC, rect);
    pDC->SetTextColor(clrOldText);
    pDC->SetBkColor(clrOldBack);
}

// Draws each cell's right and bottom edges, then restores the pen and the current position.
void COXMultiComboBox::DrawCellGrid(CDC* pDC, const CRect& rect) {
    CPen* pOldPen = pDC->SelectObject(&m_penGrid);
    const CPoint ptOld = pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.right, rect.bottom - 1);
    pDC->LineTo(rect.left, rect.bottom - 1);
    pDC->MoveTo(ptOld);
    pDC->SelectObject(pOldPen);
}
