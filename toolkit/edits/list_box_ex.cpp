/*
 * An owner-drawn list box with variable row heights that keeps an optional record per item (font,
 * colors, tooltip text, image, indent, MRU position and cached layout rectangles) in a map keyed
 * by the item's index. InsertString and DeleteItem shift those keys with MoveRecords so each
 * record stays with its string. SetItemInfo, MeasureItems and CalcItemRects turn a record into a
 * row height, the horizontal extent and the rectangles DrawItem paints into. Items 0 to
 * m_nLastMRUItem form a most-recently-used block at the top, closed by a separator line, capped by
 * m_nMaxMRU, and saved to or loaded from the application profile. A tooltip control holds one tool
 * per visible item with tooltip text plus one for the whole control, and is rebuilt whenever rows
 * move.
 */
#include "toolkit/edits/list_box_ex.h"

#include "toolkit/edits/owner_draw_notify.h"

#include <algorithm>

namespace {

// Repaints the whole window at once, background included, rather than waiting for the next
// WM_PAINT.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// The room under the last MRU item for the line that closes the block.
constexpr int kMRUSeparatorHeight = 4;

}  // namespace

// A record starts with the current system colors, so an item given only some fields still draws in
// the normal window colors.
_tagOXLISTBOXITEM::_tagOXLISTBOXITEM()
    : clrText(::GetSysColor(COLOR_WINDOWTEXT)),
      clrHighlightText(::GetSysColor(COLOR_HIGHLIGHTTEXT)),
      clrBackground(::GetSysColor(COLOR_WINDOW)),
      clrHighlight(::GetSysColor(COLOR_HIGHLIGHT)) {}

IMPLEMENT_DYNAMIC(COXListBoxEx, CListBox)

BEGIN_MESSAGE_MAP(COXListBoxEx, CListBox)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEWHEEL()
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

COXListBoxEx::COXListBoxEx() : m_clrBackground(::GetSysColor(COLOR_WINDOW)) { m_mapItems.InitHashTable(17, FALSE); }

// The map owns its records, so they are freed here.
COXListBoxEx::~COXListBoxEx() { DeleteAllRecords(); }

// Frees every record before emptying the map, since RemoveAll would only drop the pointers; used
// by the destructor and by LB_RESETCONTENT.
void COXListBoxEx::DeleteAllRecords() {
    POSITION pos = m_mapItems.GetStartPosition();
    while (pos != nullptr) {
        int nIndex = 0;
        OXLISTBOXITEM* pRecord = nullptr;
        m_mapItems.GetNextAssoc(pos, nIndex, pRecord);
        delete pRecord;
    }
    m_mapItems.RemoveAll();
}

BOOL COXListBoxEx::PreCreateWindow(CREATESTRUCT& cs) {
    // A created window starts from WM_CREATE, not from the subclassing that precedes it.
    m_bCreating = TRUE;
    // Fixed-height owner draw becomes variable, so each row can take the height MeasureItems sets
    // with SetItemHeight.
    cs.style = (cs.style & ~static_cast<DWORD>(LBS_OWNERDRAWFIXED)) | LBS_OWNERDRAWVARIABLE;
    return CListBox::PreCreateWindow(cs);
}

// Null when the item has no record; callers then fall back to a default OXLISTBOXITEM.
OXLISTBOXITEM* COXListBoxEx::Record(int nIndex) const {
    OXLISTBOXITEM* pRecord = nullptr;
    return m_mapItems.Lookup(nIndex, pRecord) ? pRecord : nullptr;
}

// -1 applies the call to every item; any other index outside 0..count-1 returns FALSE. For an item
// that has no record yet, every argument is stored whatever the mask says; the mask only picks
// fields on a record that already exists. Example: SetItemInfo(3, OXLBI_TEXTCOLOR, pFont, red,
// ...) on a bare item also stores pFont and the other values.
BOOL COXListBoxEx::SetItemInfo(int nIndex, UINT nMask, CFont* pFont, COLORREF clrText, COLORREF clrBackground,
                               LPCTSTR lpszTooltip, int nImage, int nIndent, COLORREF clrHighlightText,
                               COLORREF clrHighlight) {
    const int nCount = GetCount();
    if (nIndex < -1 || nIndex >= nCount)
        return FALSE;
    // Each recursive call measures and redraws on its own, so one -1 call costs a full pass per
    // item.
    if (nIndex == -1) {
        for (int i = 0; i < nCount; ++i)
            SetItemInfo(i, nMask, pFont, clrText, clrBackground, lpszTooltip, nImage, nIndent, clrHighlightText,
                        clrHighlight);
        return TRUE;
    }
    OXLISTBOXITEM* pRecord = Record(nIndex);
    // Only font and indent change the size of the row; a new record is always measured so its
    // cached rectangles are filled before the first draw.
    bool bMeasure = (nMask & (OXLBI_FONT | OXLBI_INDENT)) != 0;
    if (pRecord == nullptr) {
        pRecord = new OXLISTBOXITEM;
        pRecord->pFont = pFont;
        pRecord->clrText = clrText;
        pRecord->clrBackground = clrBackground;
        pRecord->sTooltipText = lpszTooltip != nullptr ? lpszTooltip : "";
        pRecord->nImageIndex = nImage;
        pRecord->nIndent = nIndent;
        pRecord->clrHighlightText = clrHighlightText;
        pRecord->clrHighlight = clrHighlight;
        m_mapItems.SetAt(nIndex, pRecord);
        bMeasure = true;
    } else {
        if (nMask & OXLBI_FONT)
            pRecord->pFont = pFont;
        if (nMask & OXLBI_TEXTCOLOR)
            pRecord->clrText = clrText;
        if (nMask & OXLBI_BKCOLOR)
            pRecord->clrBackground = clrBackground;
        if (nMask & OXLBI_TOOLTIP)
            pRecord->sTooltipText = lpszTooltip != nullptr ? lpszTooltip : "";
        if (nMask & OXLBI_IMAGE)
            pRecord->nImageIndex = nImage;
        if (nMask & OXLBI_INDENT)
            pRecord->nIndent = nIndent;
        if (nMask & OXLBI_HIGHLIGHTTEXTCOLOR)
            pRecord->clrHighlightText = clrHighlightText;
        if (nMask & OXLBI_HIGHLIGHTCOLOR)
            pRecord->clrHighlight = clrHighlight;
    }
    // A tooltip change alone leaves the row size as it is, so only the tool rectangles are
    // rebuilt.
    if (bMeasure)
        MeasureItems(nIndex);
    else if (nMask & OXLBI_TOOLTIP)
        RebuildItemTools();
    RedrawIfVisible(nIndex);
    return TRUE;
}

// The convenience setters pass one mask bit; the remaining arguments matter only when the item has
// no record yet, where they become its starting values.
BOOL COXListBoxEx::SetItemBkColor(int nIndex, COLORREF clr) {
    return SetItemInfo(nIndex, OXLBI_BKCOLOR, nullptr, ::GetSysColor(COLOR_WINDOWTEXT), clr);
}
BOOL COXListBoxEx::SetItemTooltipText(int nIndex, LPCTSTR lpszText) {
    return SetItemInfo(nIndex, OXLBI_TOOLTIP, nullptr, ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW),
                       lpszText);
}
BOOL COXListBoxEx::SetItemImage(int nIndex, int nImage) {
    return SetItemInfo(nIndex, OXLBI_IMAGE, nullptr, ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW), "",
                       nImage);
}
BOOL COXListBoxEx::SetItemIndent(int nIndex, int nIndent) {
    return SetItemInfo(nIndex, OXLBI_INDENT, nullptr, ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW), "",
                       -1, nIndent);
}
BOOL COXListBoxEx::SetItemHighlightTextColor(int nIndex, COLORREF clr) {
    return SetItemInfo(nIndex, OXLBI_HIGHLIGHTTEXTCOLOR, nullptr, ::GetSysColor(COLOR_WINDOWTEXT),
                       ::GetSysColor(COLOR_WINDOW), "", -1, 0, clr);
}
BOOL COXListBoxEx::SetItemHighlightColor(int nIndex, COLORREF clr) {
    return SetItemInfo(nIndex, OXLBI_HIGHLIGHTCOLOR, nullptr, ::GetSysColor(COLOR_WINDOWTEXT),
                       ::GetSysColor(COLOR_WINDOW), "", -1, 0, ::GetSysColor(COLOR_HIGHLIGHTTEXT), clr);
}

CFont* COXListBoxEx::GetItemFont(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->pFont : nullptr;
}
// (COLORREF)-1 means the item has no record, although such an item is drawn in the system colors.
COLORREF COXListBoxEx::GetItemTextColor(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->clrText : static_cast<COLORREF>(-1);
}
COLORREF COXListBoxEx::GetItemHighlightTextColor(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->clrHighlightText : static_cast<COLORREF>(-1);
}
COLORREF COXListBoxEx::GetItemBkColor(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->clrBackground : static_cast<COLORREF>(-1);
}
COLORREF COXListBoxEx::GetItemHighlightColor(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->clrHighlight : static_cast<COLORREF>(-1);
}
int COXListBoxEx::GetItemImage(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->nImageIndex : -1;
}
int COXListBoxEx::GetItemIndent(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->nIndent : 0;
}
int COXListBoxEx::GetMRUPosition(int nIndex) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    return p != nullptr ? p->nMRUPosition : -1;
}
// GetCurSel returns LB_ERR (-1) when nothing is selected, which yields null here.
CFont* COXListBoxEx::GetSelectedItemFont() const {
    const int nSelected = GetCurSel();
    return nSelected >= 0 ? GetItemFont(nSelected) : nullptr;
}

// The rectangles are relative to the item's own top-left corner, as CalcItemRects builds them;
// DrawItem offsets them into device coordinates.
BOOL COXListBoxEx::GetItemRects(int nIndex, CRect& rectItem, CRect& rectImage, CRect& rectText) const {
    const OXLISTBOXITEM* p = Record(nIndex);
    if (p == nullptr)
        return FALSE;
    rectItem = p->rectItem;
    rectImage = p->rectImage;
    rectText = p->rectText;
    return TRUE;
}

// GetItemRect fails for an index outside the list, and IntersectRect returns zero when the row is
// scrolled out, so hidden rows cause no repaint.
void COXListBoxEx::RedrawIfVisible(int nIndex) {
    CRect rectItem, rectClient;
    GetClientRect(&rectClient);
    if (GetItemRect(nIndex, &rectItem) != LB_ERR && rectItem.IntersectRect(&rectItem, &rectClient))
        RedrawWindow(nullptr, nullptr, kRedrawNow);
}

// Shifts the keys of all records from nFrom onward by nDelta. The bound runs past the last index
// so the old last slot is covered whether or not the count already includes the change. A positive
// delta walks from the top down, because SetAt replaces an existing key: with records at 2 and 3
// and a shift of +1, moving 2 to 3 first would drop the record at 3.
void COXListBoxEx::MoveRecords(int nFrom, int nDelta) {
    const int nCount = GetCount() + 1;
    if (nDelta > 0) {
        for (int i = nCount; i >= nFrom; --i)
            if (OXLISTBOXITEM* p = Record(i)) {
                m_mapItems.RemoveKey(i);
                m_mapItems.SetAt(i + nDelta, p);
            }
    } else {
        for (int i = nFrom; i <= nCount; ++i)
            if (OXLISTBOXITEM* p = Record(i)) {
                m_mapItems.RemoveKey(i);
                m_mapItems.SetAt(i + nDelta, p);
            }
    }
}

// A record is attached only when the string landed at the end (new index equals the old count); on
// LB_ERR or any other position none is set.
int COXListBoxEx::AddString(LPCTSTR lpszText, UINT nMask, CFont* pFont, COLORREF clrText, COLORREF clrBackground,
                            LPCTSTR lpszTooltip, int nImage, int nIndent, COLORREF clrHighlightText,
                            COLORREF clrHighlight) {
    const int nCountBefore = GetCount();
    const int nResult = CListBox::AddString(lpszText);
    if (nResult == nCountBefore)
        SetItemInfo(nResult, nMask, pFont, clrText, clrBackground, lpszTooltip, nImage, nIndent, clrHighlightText,
                    clrHighlight);
    return nResult;
}

int COXListBoxEx::InsertString(int nIndex, LPCTSTR lpszText, UINT nMask, CFont* pFont, COLORREF clrText,
                               COLORREF clrBackground, LPCTSTR lpszTooltip, int nImage, int nIndent,
                               COLORREF clrHighlightText, COLORREF clrHighlight) {
    // -1 means append, so the call goes to AddString.
    if (nIndex == -1)
        return AddString(lpszText, nMask, pFont, clrText, clrBackground, lpszTooltip, nImage, nIndent, clrHighlightText,
                         clrHighlight);
    const int nResult = CListBox::InsertString(nIndex, lpszText);
    if (nResult == nIndex) {
        // Records from nIndex on move up one slot. Removing the key then makes SetItemInfo create
        // a fresh record with every passed value, instead of masking into a stale one.
        MoveRecords(nIndex, 1);
        m_mapItems.RemoveKey(nIndex);
        SetItemInfo(nResult, nMask, pFont, clrText, clrBackground, lpszTooltip, nImage, nIndent, clrHighlightText,
                    clrHighlight);
    }
    return nResult;
}

// Passes the record's fields one by one; its MRU position and rectangles are not carried over.
int COXListBoxEx::AddItem(LPCTSTR lpszText, UINT nMask, const OXLISTBOXITEM& r) {
    return AddString(lpszText, nMask, r.pFont, r.clrText, r.clrBackground, r.sTooltipText, r.nImageIndex, r.nIndent,
                     r.clrHighlightText, r.clrHighlight);
}

// The image size feeds every row's height and text position, so all rows are measured again once
// the window exists.
void COXListBoxEx::SetImageList(CImageList* pImageList) {
    m_pImageList = pImageList;
    if (m_hWnd != nullptr)
        MeasureItems();
}

void COXListBoxEx::RefreshItems() {
    if (m_hWnd != nullptr)
        MeasureItems();
}

// The first image's size stands for all images; an empty or absent list gives 0x0, which drops the
// image column from the layout.
CSize COXListBoxEx::GetImageSize() const {
    CImageList* pImages = GetImageList();
    IMAGEINFO info{};
    if (pImages == nullptr || pImages->GetImageCount() == 0 || !pImages->GetImageInfo(0, &info))
        return CSize(0, 0);
    return CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
}

// Without LBS_HASSTRINGS the list holds no text to measure, so the size is zero. The item's own
// font wins over the control's font, matching what DrawItemText selects.
CSize COXListBoxEx::GetTextSize(int nIndex) {
    if ((GetStyle() & LBS_HASSTRINGS) == 0)
        return CSize(0, 0);
    CString sText;
    GetText(nIndex, sText);
    CClientDC dc(this);
    CFont* pOldFont = nullptr;
    if (CFont* pFont = GetItemFont(nIndex))
        pOldFont = dc.SelectObject(pFont);
    else if (CFont* pOwn = GetFont())
        pOldFont = dc.SelectObject(pOwn);
    CRect rect(0, 0, 0, 0);
    dc.DrawText(sText, &rect, DT_CALCRECT | DT_SINGLELINE);
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
    return rect.Size();
}

// Lays a row out as indent, 2 px, image, 2 px gap (only with an image), text, 2 px, with 2 px
// above and below the taller of image and text. Example: indent 0, 16x16 image, 50x13 text gives
// height 20 and width 72, image at (2,2)-(18,18) and text at (20,3)-(70,16). The last MRU item's
// rectangle is 4 px taller for the separator.
void COXListBoxEx::CalcItemRects(int nIndex, OXLISTBOXITEM* pRecord) {
    const CSize sizeImage = GetImageSize();
    const CSize sizeText = GetTextSize(nIndex);
    const int nGap = sizeImage.cx > 0 ? 2 : 0;
    const int nIndent = pRecord->nIndent;
    const int nHeight = std::max(sizeImage.cy + 4, sizeText.cy + 4);
    const int nWidth = nIndent + nGap + sizeImage.cx + sizeText.cx + 4;
    const bool bLastMRU = nIndex == m_nLastMRUItem;
    pRecord->rectItem = CRect(0, 0, nWidth, nHeight + (bLastMRU ? kMRUSeparatorHeight : 0));
    pRecord->rectImage = CRect(0, 0, 0, 0);
    if (sizeImage.cx > 0) {
        const int nTop = (nHeight - sizeImage.cy) / 2;
        pRecord->rectImage = CRect(nIndent + 2, nTop, nIndent + 2 + sizeImage.cx, nTop + sizeImage.cy);
    }
    const int nTextLeft = nIndent + nGap + sizeImage.cx + 2, nTextTop = (nHeight - sizeText.cy) / 2;
    pRecord->rectText = CRect(nTextLeft, nTextTop, nTextLeft + sizeText.cx, nTextTop + sizeText.cy);
}

// A negative index measures every item. Items without a record are measured through a temporary
// default record, so nothing is cached for them and DrawItem computes their layout again.
void COXListBoxEx::MeasureItems(int nIndex) {
    if (m_hWnd == nullptr)
        return;
    const int nFirst = nIndex < 0 ? 0 : nIndex, nLast = nIndex < 0 ? GetCount() - 1 : nIndex;
    // The extent starts from its current value and is only raised, so the list never scrolls less
    // far than before.
    int nExtent = static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT));
    for (int i = nFirst; i <= nLast; ++i) {
        OXLISTBOXITEM defaults;
        OXLISTBOXITEM* pRecord = Record(i);
        CalcItemRects(i, pRecord != nullptr ? pRecord : &defaults);
        const CRect rectItem(pRecord != nullptr ? pRecord->rectItem : defaults.rectItem);
        SetItemHeight(i, static_cast<UINT>(rectItem.Height()));
        if (rectItem.Width() > nExtent) {
            m_nWidestItem = i;
            nExtent = rectItem.Width();
            SetHorizontalExtent(nExtent);
        }
    }
    RebuildItemTools();
}

// Item tools take ids 1..m_nItemTools in row order. Only rows from the top index down to the
// client's bottom get one, each placed by adding up the row heights. m_nToolTopIndex records which
// top index the tools match.
void COXListBoxEx::RebuildItemTools() {
    if (!::IsWindow(m_hWnd) || !::IsWindow(m_toolTip.m_hWnd))
        return;
    for (int nId = 1; nId <= m_nItemTools; ++nId)
        m_toolTip.DelTool(this, static_cast<UINT_PTR>(nId));
    // Where tools overlap the tooltip shows the one added first: the whole control's tool
    // goes in after the items' tools, or no item's tip would ever show.
    m_toolTip.DelTool(this, kControlToolId);
    m_nItemTools = 0;
    CRect rectClient;
    GetClientRect(&rectClient);
    const int nCount = GetCount();
    m_nToolTopIndex = GetTopIndex();
    int nTop = rectClient.top;
    for (int i = std::max(m_nToolTopIndex, 0); i < nCount && nTop < rectClient.bottom; ++i) {
        const int nHeight = GetItemHeight(i);
        const OXLISTBOXITEM* pRecord = Record(i);
        if (pRecord != nullptr && !pRecord->sTooltipText.IsEmpty()) {
            CRect rectTool(rectClient.left, nTop, rectClient.right, nTop + nHeight);
            // With only the text highlighted, the tool starts at the image when the image lies
            // right of the client's left edge, otherwise at the text, and ends no further right
            // than the text.
            if (IsHighlightOnlyText()) {
                rectTool.left = rectTool.left < pRecord->rectImage.left ? pRecord->rectImage.left : pRecord->rectText.left;
                rectTool.right = std::min(rectTool.right, pRecord->rectText.right);
            }
            m_toolTip.AddTool(this, pRecord->sTooltipText, &rectTool, static_cast<UINT_PTR>(++m_nItemTools));
        }
        nTop += nHeight;
    }
    // The whole-control tool reuses kControlToolId, so SetToolTipText can update it in place.
    const CRect rectControl = ControlToolRect();
    m_toolTip.AddTool(this, m_sToolTipText, &rectControl, kControlToolId);
}

// Before the tooltip exists the text is only stored; RebuildItemTools adds it later.
void COXListBoxEx::SetToolTipText(LPCTSTR lpszText) {
    m_sToolTipText = lpszText != nullptr ? lpszText : "";
    if (::IsWindow(m_toolTip.m_hWnd))
        m_toolTip.UpdateTipText(m_sToolTipText, this, kControlToolId);
}

// Rebuilds the tools whenever the top index has moved. Scrolling that sends no WM_VSCROLL, such as
// the SetTopIndex in OnMouseWheel, would otherwise leave tools over the wrong rows.
BOOL COXListBoxEx::PreTranslateMessage(MSG* pMsg) {
    if (::IsWindow(m_toolTip.m_hWnd)) {
        if (GetTopIndex() != m_nToolTopIndex)
            RebuildItemTools();
        m_toolTip.Activate(TRUE);
        m_toolTip.RelayEvent(pMsg);
    }
    return CListBox::PreTranslateMessage(pMsg);
}

// Captures everything needed to put an item back elsewhere. The record is copied before
// DeleteString, because DeleteItem frees it and shifts the keys after it. Multiple-selection
// styles keep a selection flag and caret per item; the single-selection style only tracks the
// current selection.
COXListBoxEx::TakenItem COXListBoxEx::TakeItem(int nIndex) {
    TakenItem item;
    GetText(nIndex, item.sText);
    item.dwData = CListBox::GetItemData(nIndex);
    if (const OXLISTBOXITEM* p = Record(nIndex))
        item.record = *p;
    if ((GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0) {
        item.bSelected = GetSel(nIndex) > 0;
        item.bCaret = SendMessage(LB_GETCARETINDEX) == nIndex;
    } else {
        item.bSelected = GetCurSel() == nIndex;
    }
    DeleteString(static_cast<UINT>(nIndex));
    return item;
}

// Restores the item data and selection at the new index; the caller has already reinserted the
// text and record.
void COXListBoxEx::RestoreItem(int nIndex, const TakenItem& item) {
    CListBox::SetItemData(nIndex, item.dwData);
    if ((GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0) {
        SetSel(nIndex, item.bSelected);
        if (item.bCaret)
            SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex));
    } else if (item.bSelected) {
        SetCurSel(nIndex);
    }
}

// Moves an item to position nMRUPos in the MRU block and returns that position, or -1 on failure.
// nMRUPos may be at most one past the block, so the block stays contiguous. When the block is full
// and the item lies outside it, bForce evicts the last MRU item first. Example: cap 3, block 0..2,
// ten items, move item 7: item 2 goes to the end (index 9), item 7 becomes 6, and the position is
// clipped to 2.
int COXListBoxEx::MoveItemToMRU(int nIndex, int nMRUPos, BOOL bForce) {
    if (nIndex < 0 || nIndex >= GetCount() || nMRUPos < 0 || nMRUPos > m_nLastMRUItem + 1 ||
        (m_nMaxMRU != -1 && nMRUPos > m_nMaxMRU))
        return -1;
    if (m_nMaxMRU != -1 && m_nLastMRUItem + 1 == m_nMaxMRU && nIndex > m_nLastMRUItem) {
        if (!bForce)
            return -1;
        const int nOldLast = m_nLastMRUItem;
        const int nMovedTo = RemoveItemFromMRU(nOldLast);
        if (nMovedTo < 0)
            return -1;
        // Eviction moved the items after nOldLast up by one, so an index in that range drops by
        // one.
        if (nIndex > nOldLast && nIndex <= nMovedTo)
            --nIndex;
        nMRUPos = std::min(nMRUPos, m_nLastMRUItem + 1);
    }
    // Equal indexes mean either the item sits right after the block and only needs marking, or it
    // is already at that block position and nothing changes.
    if (nIndex == nMRUPos) {
        if (nIndex > m_nLastMRUItem) {
            if (Record(nIndex) == nullptr)
                SetItemInfo(nIndex, 0);
            Record(nIndex)->nMRUPosition = nIndex;
            ++m_nLastMRUItem;
        }
    } else {
        // When the item came from inside the block, TakeItem's DeleteItem has already renumbered
        // and shrunk the block. The loop then moves the positions from nMRUPos up by one, ahead of
        // the key shift done by InsertString.
        const TakenItem item = TakeItem(nIndex);
        for (int i = nMRUPos; i <= m_nLastMRUItem; ++i)
            if (OXLISTBOXITEM* p = Record(i))
                p->nMRUPosition = i + 1;
        ++m_nLastMRUItem;
        const OXLISTBOXITEM& r = item.record;
        const int nAt = InsertString(nMRUPos, item.sText, OXLBI_ALL, r.pFont, r.clrText, r.clrBackground,
                                     r.sTooltipText, r.nImageIndex, r.nIndent, r.clrHighlightText, r.clrHighlight);
        if (OXLISTBOXITEM* p = Record(nAt))
            p->nMRUPosition = nMRUPos;
        RestoreItem(nAt, item);
    }
    // The separator's extra height belongs to m_nLastMRUItem, which may have changed, so every row
    // is measured again.
    MeasureItems();
    return nMRUPos;
}

// Takes an item out of the MRU block (DeleteItem shrinks the block) and appends it to the end of
// the list; returns its new index or -1.
int COXListBoxEx::RemoveItemFromMRU(int nIndex) {
    if (nIndex < 0 || nIndex > m_nLastMRUItem)
        return -1;
    const TakenItem item = TakeItem(nIndex);
    OXLISTBOXITEM record = item.record;
    record.nMRUPosition = -1;
    const int nAt = AddItem(item.sText, OXLBI_ALL, record);
    if (nAt < 0)
        return -1;
    // AddItem does not pass nMRUPosition, so the new record is marked outside the block here.
    if (OXLISTBOXITEM* p = Record(nAt))
        p->nMRUPosition = -1;
    RestoreItem(nAt, item);
    MeasureItems();
    return nAt;
}

void COXListBoxEx::SetMaxMRU(int nMax) {
    m_nMaxMRU = nMax;
    if (nMax == -1)
        return;
    while (m_nLastMRUItem >= std::max(nMax, 0))
        if (RemoveItemFromMRU(m_nLastMRUItem) < 0)
            break;
    if (m_hWnd != nullptr) {
        MeasureItems();
        RedrawWindow(nullptr, nullptr, kRedrawNow);
    }
}

// Saves the cap, the count and each MRU entry's text under MRU_Entry_<n>; item data, records and
// non-MRU items are not saved.
BOOL COXListBoxEx::SaveMRUState(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    pApp->WriteProfileInt(lpszSection, "MRU_MaxNumber", m_nMaxMRU);
    pApp->WriteProfileInt(lpszSection, "MRU_Count", m_nLastMRUItem + 1);
    for (int i = 0; i <= m_nLastMRUItem; ++i) {
        CString sEntry, sText;
        sEntry.Format("MRU_Entry_%d", i);
        GetText(i, sText);
        pApp->WriteProfileString(lpszSection, sEntry, sText);
    }
    return TRUE;
}

// Applies the saved cap, empties the block, then re-adds each saved text in order at the block's
// end. It stops at the first empty or missing entry. Texts with no exact match in the list are
// skipped, and entries beyond the cap fail, since bForce is FALSE.
BOOL COXListBoxEx::LoadMRUState(LPCTSTR lpszSection) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    const int nMax = static_cast<int>(pApp->GetProfileInt(lpszSection, "MRU_MaxNumber", static_cast<UINT>(m_nMaxMRU)));
    SetMaxMRU(nMax);
    const int nCount = static_cast<int>(pApp->GetProfileInt(lpszSection, "MRU_Count", static_cast<UINT>(nMax)));
    while (m_nLastMRUItem >= 0)
        if (RemoveItemFromMRU(m_nLastMRUItem) < 0)
            break;
    for (int i = 0; i < nCount; ++i) {
        CString sEntry;
        sEntry.Format("MRU_Entry_%d", i);
        const CString sText = pApp->GetProfileString(lpszSection, sEntry, "");
        if (sText.IsEmpty())
            break;
        const int nFound = FindStringExact(-1, sText);
        if (nFound >= 0)
            MoveItemToMRU(nFound, m_nLastMRUItem + 1, FALSE);
    }
    return TRUE;
}

// MRU items sort before all others and by their position. Items outside the block compare equal.
// Example: positions 2 and -1 give -1, so the MRU item comes first.
int COXListBoxEx::CompareItem(LPCOMPAREITEMSTRUCT lpCIS) {
    const int a = GetMRUPosition(static_cast<int>(lpCIS->itemID1));
    const int b = GetMRUPosition(static_cast<int>(lpCIS->itemID2));
    if (a == b)
        return 0;
    if (a == -1)
        return 1;
    if (b == -1)
        return -1;
    return a < b ? -1 : 1;
}

// Heights are set directly with SetItemHeight in MeasureItems, so this handler has nothing to do.
void COXListBoxEx::MeasureItem(LPMEASUREITEMSTRUCT) {}

LRESULT COXListBoxEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_RESETCONTENT: {
        // While the reset runs, DeleteItem returns at once instead of shifting keys and measuring
        // for every item; the records are then freed together.
        m_bResetting = TRUE;
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        m_bResetting = FALSE;
        DeleteAllRecords();
        m_nLastMRUItem = m_nWidestItem = m_nToolTopIndex = -1;
        RebuildItemTools();
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        RebuildItemTools();
        return result;
    }
    // Showing the list may change z-order, so the tooltip is lifted again when the list is
    // topmost.
    case WM_SHOWWINDOW: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        KeepToolTipTopmost();
        RebuildItemTools();
        return result;
    }
    case WM_VSCROLL: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // Only once scrolling ends, so dragging the thumb does not rebuild the tools on every
        // step.
        if (LOWORD(wParam) == SB_ENDSCROLL)
            RebuildItemTools();
        return result;
    }
    default: return CListBox::WindowProc(message, wParam, lParam);
    }
}

// The client rectangle grown to at least 1x1, so the control's tool never gets an empty rectangle.
CRect COXListBoxEx::ControlToolRect() const {
    CRect rect;
    GetClientRect(&rect);
    rect.right = std::max(rect.right, rect.left + 1);
    rect.bottom = std::max(rect.bottom, rect.top + 1);
    return rect;
}

// A topmost list needs a topmost tooltip, or the tip would open underneath it; size, position and
// activation are left alone.
void COXListBoxEx::KeepToolTipTopmost() {
    if ((GetExStyle() & WS_EX_TOPMOST) != 0 && ::IsWindow(m_toolTip.m_hWnd))
        ::SetWindowPos(m_toolTip.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

// Frees the deleted item's record and moves the records after it down one slot. If the item was
// inside the MRU block, the positions after it are renumbered to their new indexes and the block
// shrinks by one. Example: block 0..3, delete 1: old items 2 and 3 become positions 1 and 2 and
// the block ends at 2.
void COXListBoxEx::DeleteItem(LPDELETEITEMSTRUCT lpDIS) {
    if (m_bResetting)
        return;
    const int nIndex = static_cast<int>(lpDIS->itemID);
    OXLISTBOXITEM* pRecord = Record(nIndex);
    m_mapItems.RemoveKey(nIndex);
    delete pRecord;
    MoveRecords(nIndex + 1, -1);
    const bool bInBlock = nIndex <= m_nLastMRUItem;
    if (bInBlock) {
        for (int i = nIndex; i < m_nLastMRUItem; ++i)
            if (OXLISTBOXITEM* p = Record(i))
                p->nMRUPosition = i;
        --m_nLastMRUItem;
    }
    // The separator moves with the block's end, and a deleted widest item leaves m_nWidestItem
    // pointing at nothing.
    if (bInBlock || nIndex == m_nWidestItem) {
        if (nIndex == m_nWidestItem)
            m_nWidestItem = -1;
        // The window may be on its way out: measuring then would reach a list in teardown.
        if (::IsWindow(m_hWnd))
            MeasureItems();
    }
    RebuildItemTools();
}

void COXListBoxEx::DrawMRUSeparator(CDC* pDC, const OXLISTBOXITEM* pRecord, CRect& rectItem) {
    CRect rectStrip(rectItem.left, rectItem.bottom - kMRUSeparatorHeight, rectItem.right, rectItem.bottom);
    pDC->FillSolidRect(&rectStrip, pRecord->clrBackground);
    pDC->FillSolidRect(rectStrip.left, rectStrip.top + 1, rectStrip.Width(), 2, ::GetSysColor(COLOR_BTNSHADOW));
    rectItem.bottom -= kMRUSeparatorHeight;
}

// When only the text is highlighted, a selected item's image is blended with the highlight color
// instead of sitting on a filled background.
void COXListBoxEx::DrawItemImage(CDC* pDC, const OXLISTBOXITEM* pRecord, UINT nState) {
    CImageList* pImages = GetImageList();
    if (pImages == nullptr)
        return;
    UINT nStyle = ILD_TRANSPARENT;
    if ((nState & ODS_SELECTED) != 0 && IsHighlightOnlyText())
        nStyle |= ILD_BLEND50;
    pImages->Draw(pDC, pRecord->nImageIndex, CPoint(pRecord->rectImage.left, pRecord->rectImage.top), nStyle);
}

// Saves and restores the DC's background mode, text color and font. Transparent mode leaves the
// fill already painted under the text.
void COXListBoxEx::DrawItemText(CDC* pDC, LPCTSTR lpszText, LPCRECT pRect, COLORREF clrText, CFont* pFont) {
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    CFont* pOldFont = pFont != nullptr ? pDC->SelectObject(pFont) : nullptr;
    CRect rect(pRect);
    pDC->DrawText(lpszText, &rect, DT_SINGLELINE | DT_VCENTER);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

// An empty list still gets a draw request for its focus rectangle; this code returns before using
// any item. An item without a record draws with default colors and a layout computed on the spot.
// The cached rectangles are item-relative and are offset to the row's position in the DC.
void COXListBoxEx::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    if (GetCount() == 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const int nItem = static_cast<int>(lpDIS->itemID);
    OXLISTBOXITEM defaults;
    OXLISTBOXITEM layout = Record(nItem) != nullptr ? *Record(nItem) : defaults;
    if (Record(nItem) == nullptr && nItem >= 0)
        CalcItemRects(nItem, &layout);
    CRect rectItem(lpDIS->rcItem);
    // The separator is painted only on full redraws.
    if (nItem == m_nLastMRUItem && nItem >= 0 && (lpDIS->itemAction & ODA_DRAWENTIRE) != 0)
        DrawMRUSeparator(pDC, &layout, rectItem);
    CRect rectImage(layout.rectImage), rectText(layout.rectText);
    rectImage.OffsetRect(rectItem.TopLeft());
    rectText.OffsetRect(rectItem.TopLeft());
    layout.rectImage = rectImage;
    const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    const CRect& rectFill = IsHighlightOnlyText() ? rectText : rectItem;
    // The background is filled on full and selection redraws, and also when focus leaves the item.
    // DrawFocusRect inverts pixels, so the old focus rectangle is erased by painting over it.
    if ((lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0 ||
        ((lpDIS->itemAction & ODA_FOCUS) != 0 && (lpDIS->itemState & ODS_FOCUS) == 0))
        pDC->FillSolidRect(&rectFill, bSelected ? layout.clrHighlight : layout.clrBackground);
    // An item with an empty image rectangle or image index -1 draws no image.
    if ((lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0 && !rectImage.IsRectEmpty() &&
        layout.nImageIndex != -1)
        DrawItemImage(pDC, &layout, lpDIS->itemState);
    if ((GetStyle() & LBS_HASSTRINGS) != 0) {
        CString sText;
        if (nItem >= 0)
            GetText(nItem, sText);
        DrawItemText(pDC, sText, &rectText, bSelected ? layout.clrHighlightText : layout.clrText, layout.pFont);
    }
    if ((lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_FOCUS)) != 0 && (lpDIS->itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(IsHighlightOnlyText() ? &rectText : &rectItem);
}

// The owner-draw notification goes to DispatchOwnerDrawNotify first, and only falls back to the
// CListBox handling when that returns FALSE.
BOOL COXListBoxEx::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DispatchOwnerDrawNotify(this, message, lParam, pResult) ||
           CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

// The section name is kSharedMRUSection followed by the parent's and this control's IDs, with 0
// standing in for the parent part when there is none.
CString COXListBoxEx::GetMRUSection() const {
    CWnd* pParent = GetParent();
    CString sSection;
    sSection.Format("%s_%d_%d", kSharedMRUSection, pParent != nullptr ? pParent->GetDlgCtrlID() : 0, GetDlgCtrlID());
    return sSection;
}

// MFC calls PreSubclassWindow during Create as well, before WM_CREATE. m_bCreating leaves setup to
// OnCreate then, so a window subclassed from a dialog template is set up here and a created one in
// OnCreate.
void COXListBoxEx::PreSubclassWindow() {
    CListBox::PreSubclassWindow();
    if (!m_bCreating)
        InitListBox();
}

int COXListBoxEx::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Returning -1 fails the window's creation when the tooltip cannot be made.
    return InitListBox() ? 0 : -1;
}

// The tooltip is created only once, and TTS_ALWAYSTIP lets a topmost list show tips even while its
// window is inactive. m_nItemTools is reset to 0 so the rebuild deletes no item tool ids that were
// never added to this tooltip.
BOOL COXListBoxEx::InitListBox() {
    const BOOL bTopmost = (GetExStyle() & WS_EX_TOPMOST) != 0;
    if (!::IsWindow(m_toolTip.m_hWnd) && !m_toolTip.Create(this, bTopmost ? TTS_ALWAYSTIP : 0))
        return FALSE;
    KeepToolTipTopmost();
    m_nItemTools = 0;
    RebuildItemTools();
    return TRUE;
}

// Returning TRUE reports the background as erased, so nothing else paints it.
BOOL COXListBoxEx::OnEraseBkgnd(CDC* pDC) {
    CRect rectClient;
    GetClientRect(&rectClient);
    const int nCount = GetCount();
    if (nCount > 0 && !IsHighlightOnlyText()) {
        // Only the area below the last item: the items paint their own background.
        CRect rectLast;
        if (GetItemRect(nCount - 1, &rectLast) != LB_ERR)
            rectClient.top = std::max<LONG>(rectClient.top, rectLast.bottom);
    }
    if (!rectClient.IsRectEmpty())
        pDC->FillSolidRect(&rectClient, GetBkColor());
    return TRUE;
}

// Scrolls one row per wheel message whatever the delta, toward the top for a positive delta, and
// never above row 0. The tools follow through PreTranslateMessage.
BOOL COXListBoxEx::OnMouseWheel(UINT, short zDelta, CPoint) {
    SetTopIndex(std::max(0, GetTopIndex() + (zDelta > 0 ? -1 : 1)));
    return TRUE;
}

// With items present, null leaves the color handling to the default. An empty list paints its
// whole client in the background color. The brush is recreated each time so a changed color
// applies, and kept in a member so the handle outlives the call.
HBRUSH COXListBoxEx::CtlColor(CDC*, UINT) {
    if (GetCount() > 0)
        return nullptr;
    m_brushBackground.DeleteObject();
    m_brushBackground.CreateSolidBrush(GetBkColor());
    return static_cast<HBRUSH>(m_brushBackground.GetSafeHandle());
}

// The MRU texts are saved before ResetContent, which removes the strings they are read from and
// frees the records. The tooltip goes last.
void COXListBoxEx::OnDestroy() {
    if (m_bSaveMRU)
        SaveMRUState(GetMRUSection());
    ResetContent();
    if (::IsWindow(m_toolTip.m_hWnd))
        m_toolTip.DestroyWindow();
    m_nItemTools = 0;
    CListBox::OnDestroy();
}
