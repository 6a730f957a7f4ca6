// How the multi-column tree paints its rows: the tree part of the first column (indent,
// connector lines, button), the images, the cell texts, highlight, grid and focus.
#include <algorithm>

#include "toolkit/views/tree_ctrl.h"

namespace {

// Smallest side of the expand button in pixels; GetButtonRect uses half the row height when that
// is larger.
constexpr int kMinButton = 9;
// Pixels kept clear on each side of a cell's text, both where DrawItemText draws it and where
// GetItemPartRect measures the label.
constexpr int kCellTextMargin = 2;
constexpr int kFocusMargin = 2;
// Text in columns after the first moves right by this much, leaving the pixel column where the
// previous cell's vertical grid line is drawn.
constexpr int kCellGridGap = 1;

// Connector kinds of an item's button cell.
constexpr int kLineOnlyItem = 0;
// Values of nKind for DrawLines; any other value draws nothing.
constexpr int kLineLastSibling = 2;
constexpr int kLineSiblingFollows = 3;
constexpr int kLineFirstOfMany = 4;

// The size of image 0 stands for every image in the list. A null or empty list gives 0 x 0, so
// callers reserve no room for it.
CSize CellImageSize(CImageList* pImages) {
    IMAGEINFO info{};
    if (pImages == nullptr || pImages->GetImageCount() == 0 || !pImages->GetImageInfo(0, &info))
        return CSize(0, 0);
    return CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
}

// The state image number sits in bits 12-15 of the state and is 1-based, so 0 (no state image)
// gives -1. For example, state 0x2000 gives 2 - 1 = 1.
int StateImageIndex(const COXTreeItem* pItem) { return static_cast<int>((pItem->m_tvi.state & TVIS_STATEIMAGEMASK) >> 12) - 1; }

}  // namespace

// Width of the first column's tree part, to the left of the images and text. For example, with
// m_nIndent 16 and level 3, the result is 48 with lines at root and 32 otherwise. A flat tree gets
// one indent only when lines at root are on.
int COXTreeCtrl::GetItemIndent(COXTreeItem* pItem) const {
    if (IsFlat())
        return HasLinesAtRoot() ? m_nIndent : 0;
    const int level = pItem->GetLevel();
    if (!HasButtons() && !HasLines())
        return (level - 1) * m_nIndent;
    if (HasLinesAtRoot())
        return level * m_nIndent;
    return (level - 1) * m_nIndent;
}

// A square centred in the cell. For example, a 16 x 18 cell gives side max(9, 9) = 9, left offset
// (16 - 9 + 1) / 2 = 4 and top offset (18 - 9 + 1) / 2 = 5.
CRect COXTreeCtrl::GetButtonRect(const CRect& rectCell) const {
    const int size = std::max(kMinButton, static_cast<int>(rectCell.Height()) / 2);
    const int left = rectCell.left + (rectCell.Width() - size + 1) / 2;
    const int top = rectCell.top + (rectCell.Height() - size + 1) / 2;
    return CRect(left, top, left + size, top + size);
}

// nPart 0 is the button, 2 the state image, 1 the normal image, and any other value the label.
// Parts run left to right from the indent: state image, then image, then text, each starting where
// the one before ended. FALSE comes only from null arguments or an item with no list row.
BOOL COXTreeCtrl::GetItemPartRect(int nPart, COXTreeItem* pItem, LPRECT lpRect) {
    if (pItem == nullptr || lpRect == nullptr)
        return FALSE;
    const int row = GetItemIndex(pItem->Handle());
    if (row < 0)
        return FALSE;
    CRect rowRect;
    CListCtrl::GetItemRect(row, &rowRect, LVIR_BOUNDS);
    const int indent = GetItemIndent(pItem);
    const int columnRight = rowRect.left + GetColumnWidth(0);
    CRect part(rowRect.left + indent, rowRect.top, rowRect.left + indent, rowRect.bottom);
    if (nPart == 0) {
        // Without buttons or without an indent there is no button. The result is an empty
        // rectangle, yet the call still succeeds.
        if (!HasButtons() || indent == 0) {
            ::SetRectEmpty(lpRect);
            return TRUE;
        }
        *lpRect = GetButtonRect(CRect(part.left - m_nIndent, part.top, part.left, part.bottom));
        return TRUE;
    }
    // The state image takes room only when the item has one, even if the list has images.
    const CSize stateSize = StateImageIndex(pItem) >= 0 ? CellImageSize(GetImageList(TVSIL_STATE)) : CSize(0, 0);
    part.right = part.left + stateSize.cx;
    if (nPart == 2) {
        *lpRect = part;
        return TRUE;
    }
    part.left = part.right;
    const CSize imageSize = pItem->m_tvi.iImage != -1 ? CellImageSize(GetImageList(TVSIL_NORMAL)) : CSize(0, 0);
    part.right = part.left + imageSize.cx;
    if (nPart == 1) {
        *lpRect = part;
        return TRUE;
    }
    part.left = part.right;
    CClientDC dc(this);
    // Measured in the font DrawItem uses for column 0: the item's own font if set, else the
    // control's.
    CFont* old = dc.SelectObject(pItem->HasFont(0) ? pItem->GetFont(0) : GetFont());
    const int width = dc.GetTextExtent(GetItemText(pItem->Handle(), 0)).cx + 2 * kCellTextMargin;
    dc.SelectObject(old);
    // Clipped at the first column's right edge. The max keeps right at least at left when the
    // column ends before the text starts.
    part.right = std::min(part.left + width, std::max(part.left, columnRight));
    *lpRect = part;
    return TRUE;
}

// Mirrors where DrawItem and DrawItemText put cell text. For example, with a 20-pixel row and
// tmHeight 14, y = 3; column 1 gets x = 1 + 2 = 3, column 0 gets x = 2.
CSize COXTreeCtrl::GetCellTextOffset(int nCol, int nRowHeight, CFont* pFont) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(pFont ? pFont : GetRowFont());
    TEXTMETRIC metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    // DrawItemText centres one line in the row and keeps the margin from the area's left.
    return CSize((nCol > 0 ? kCellGridGap : 0) + kCellTextMargin, (nRowHeight - metrics.tmHeight) / 2);
}

CFont* COXTreeCtrl::GetRowFont() {
    CFont* font = GetFont();
    // Falls back to the stock GUI font when the control has no font set.
    return font ? font : CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

// Also true while a child of the control, such as an in-place editor, has the focus, so the
// selection keeps its focused colours during an edit.
BOOL COXTreeCtrl::HasFocusWithin() const {
    const HWND focus = ::GetFocus();
    return focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
}

// Every kind draws a horizontal stroke from the centre to the right edge; the kinds differ in
// their vertical stroke. Vertical strokes start a pixel above the cell or end a pixel below it, so
// they meet the line of the neighbouring row.
void COXTreeCtrl::DrawLines(CDC* pDC, const CRect& rect, int nKind) {
    const CPoint centre = rect.CenterPoint();
    CPen* old = pDC->SelectObject(&m_penLines);
    switch (nKind) {
    case kLineOnlyItem:
        pDC->MoveTo(centre.x - 1, centre.y);
        pDC->LineTo(rect.right, centre.y);
        break;
    case kLineLastSibling:
        pDC->MoveTo(centre.x, rect.top - 1);
        pDC->LineTo(centre.x, centre.y);
        pDC->LineTo(rect.right, centre.y);
        break;
    case kLineSiblingFollows:
        pDC->MoveTo(centre.x, rect.top - 1);
        pDC->LineTo(centre.x, rect.bottom);
        pDC->MoveTo(centre.x, centre.y);
        pDC->LineTo(rect.right, centre.y);
        break;
    case kLineFirstOfMany:
        pDC->MoveTo(centre.x, rect.bottom + 1);
        pDC->LineTo(centre.x, centre.y);
        pDC->LineTo(rect.right, centre.y);
        break;
    default: break;
    }
    pDC->SelectObject(old);
}

// The outline uses the pen and brush already selected in pDC, which DrawTreePart sets. The bars
// are inset 2 pixels from the box: a minus always, plus a vertical bar that makes a plus while
// collapsed.
void COXTreeCtrl::DrawButton(CDC* pDC, const CRect& rect, BOOL bExpanded) {
    const CRect box = GetButtonRect(rect);
    pDC->Rectangle(&box);
    CRect inside = box;
    inside.DeflateRect(1, 1);
    const BOOL disabled = !IsWindowEnabled();
    pDC->FillSolidRect(&inside, disabled ? ::GetSysColor(COLOR_BTNFACE) : GetTextBkColor());
    const int middleY = box.top + box.Height() / 2;
    const int middleX = box.left + box.Width() / 2;
    const COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
    pDC->FillSolidRect(box.left + 2, middleY, box.Width() - 4, 1, ink);
    if (!bExpanded)
        pDC->FillSolidRect(middleX, box.top + 2, 1, box.Height() - 4, ink);
}

// rect is the row's indent area. It is filled first; the item's own connector and button go in the
// rightmost indent slot. Then, one slot further left per level, a vertical line is drawn for each
// ancestor that still has visible siblings below it.
void COXTreeCtrl::DrawTreePart(CDC* pDC, const CRect& rect, COXTreeItem* pItem, int nLevel) {
    if (rect.IsRectEmpty())
        return;
    const BOOL flat = IsFlat();
    const COLORREF back = (!IsWindowEnabled() || flat) ? ::GetSysColor(COLOR_BTNFACE) : GetTextBkColor();
    pDC->FillSolidRect(&rect, back);
    // An indent area narrower than one indent gets only the background.
    if (rect.Width() < m_nIndent)
        return;
    CRect cell(rect.right - m_nIndent, rect.top, rect.right, rect.bottom);
    // A flat tree has no lines, but its one indent keeps the buttons: without them an
    // expanded group would show no way to close it.
    if (HasLines() && !flat) {
        // True for an item whose parent has no parent of its own and that has no visible earlier
        // sibling. Such a row has nothing above to connect to.
        const BOOL first = pItem->pxParent != nullptr && pItem->pxParent->pxParent == nullptr &&
                           [&] {
                               for (COXTreeItem* p = pItem->pxPrev; p; p = p->pxPrev)
                                   if (!p->IsHidden())
                                       return FALSE;
                               return TRUE;
                           }();
        const BOOL last = pItem->IsLastVisibleSibling();
        // For example, a lone first item gets kLineOnlyItem, and a middle sibling gets
        // kLineSiblingFollows.
        const int kind = first ? (last ? kLineOnlyItem : kLineFirstOfMany) : (last ? kLineLastSibling : kLineSiblingFollows);
        DrawLines(pDC, cell, kind);
    }
    if (HasButtons() && pItem->ItemHasChildren()) {
        CPen outline(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        CPen* oldPen = pDC->SelectObject(&outline);
        DrawButton(pDC, cell, pItem->m_bExpand);
        pDC->SelectObject(oldPen);
    }
    // Ancestor lines follow the same rule as the item's own connector: none without lines or in a
    // flat tree.
    if (!HasLines() || flat)
        return;
    CPen* old = pDC->SelectObject(&m_penLines);
    CRect slot = cell;
    int level = nLevel;
    // Only ancestors that have a parent themselves are walked, at most nLevel of them. The walk
    // stops once a slot falls left of the indent area.
    for (COXTreeItem* ancestor = pItem->pxParent; ancestor && ancestor->pxParent && level > 0;
         ancestor = ancestor->pxParent, --level) {
        slot.OffsetRect(-m_nIndent, 0);
        if (slot.right <= rect.left)
            break;
        if (!ancestor->IsLastVisibleSibling()) {
            const int x = slot.CenterPoint().x;
            pDC->MoveTo(x, slot.top - 1);
            pDC->LineTo(x, slot.bottom);
        }
    }
    pDC->SelectObject(old);
}

void COXTreeCtrl::DrawItemImages(CDC* pDC, COXTreeItem* pItem, CRect& rect, int nCol, BOOL bHighlighted,
                                 COLORREF clrBack) {
    // Draws at rect.left and moves rect.left past the image, so whatever follows starts after it.
    // An index outside the list reserves no room.
    auto drawOne = [&](CImageList* images, int index, UINT style) {
        if (images == nullptr || index < 0 || index >= images->GetImageCount())
            return;
        const CSize size = CellImageSize(images);
        const CRect area(rect.left, rect.top, rect.left + size.cx, rect.bottom);
        // The image's column is filled first, and the image is centred vertically in the row.
        pDC->FillSolidRect(&area, clrBack);
        images->Draw(pDC, index, CPoint(rect.left, rect.top + (rect.Height() - size.cy) / 2), style);
        rect.left += size.cx;
    };
    if (nCol == 0) {
        drawOne(GetImageList(TVSIL_STATE), StateImageIndex(pItem), ILD_TRANSPARENT);
        // Column 0 shows the state image and then the normal image, swapping in iSelectedImage
        // while the item is selected.
        const int image = (pItem->m_tvi.state & TVIS_SELECTED) ? pItem->m_tvi.iSelectedImage : pItem->m_tvi.iImage;
        drawOne(GetImageList(TVSIL_NORMAL), image, ILD_TRANSPARENT);
        return;
    }
    const int image = pItem->GetSubItemImage(nCol);
    CImageList* images = GetImageList(TVSIL_NORMAL);
    if (image < 0 || images == nullptr)
        return;
    if (!bHighlighted) {
        drawOne(images, image, ILD_TRANSPARENT);
        return;
    }
    // A highlighted sub-item image is blended 25% with the cell colour. The list's background
    // colour is set only for that draw and then restored.
    const COLORREF old = images->SetBkColor(clrBack);
    drawOne(images, image, ILD_BLEND25);
    images->SetBkColor(old);
}

// Draws one line of text inside the margins. The text is also measured with DT_CALCRECT, so the
// focus rectangle surrounds only the text at its alignment, widened by kFocusMargin and spanning
// the full row height.
void COXTreeCtrl::DrawItemText(CDC* pDC, const CString& text, const CRect& rect, UINT nFormat, BOOL bFocus) {
    CRect area = rect;
    area.DeflateRect(kCellTextMargin, 0);
    // Keeps the width from going negative in a cell narrower than two margins.
    if (area.right < area.left)
        area.right = area.left;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | nFormat;
    CRect measured = area;
    pDC->DrawText(text, &measured, format | DT_CALCRECT);
    // A text longer than the cell is framed at the cell's width.
    const int width = std::min<int>(measured.Width(), area.Width());
    CRect placed = area;
    if (nFormat & DT_RIGHT)
        placed.left = area.right - width;
    else if (nFormat & DT_CENTER)
        placed.left = area.left + (area.Width() - width) / 2;
    placed.right = placed.left + width;
    pDC->DrawText(text, &area, format);
    if (bFocus && !(m_dwExStyle & TVOXS_NOFOCUSRECT)) {
        CRect focus = placed;
        focus.InflateRect(kFocusMargin, 0);
        focus.top = rect.top;
        focus.bottom = rect.bottom;
        pDC->DrawFocusRect(&focus);
    }
}

// Paints the tree part, then each column left to right. x adds up the column widths and, when the
// drag image is not being drawn, ends at the right edge of the last column; the grid and the
// full-row focus rectangle use it.
void COXTreeCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Focus-only notifications repaint nothing.
    if (!(lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    auto* item = reinterpret_cast<COXTreeItem*>(lpDrawItemStruct->itemData);
    if (item == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rowRect = lpDrawItemStruct->rcItem;
    const BOOL focused = HasFocusWithin();
    const BOOL windowEnabled = IsWindowEnabled();
    // A selected or drop-highlighted row shows highlight only while the control or a child has
    // focus, unless TVS_SHOWSELALWAYS is set.
    const BOOL highlighted = (focused || (m_dwTCStyle & TVS_SHOWSELALWAYS)) &&
                             ((lpDrawItemStruct->itemState & ODS_SELECTED) || (item->m_tvi.state & TVIS_DROPHILITED));
    const int indent = GetItemIndent(item);
    const int level = item->GetLevel();
    if (!m_bDrawingDragImage)
        DrawTreePart(pDC, CRect(rowRect.left, rowRect.top, rowRect.left + indent, rowRect.bottom), item, level);

    // At least one column, so an item still draws its first cell when no column count is reported.
    const int columns = std::max(1, GetColumnsCount());
    const COLORREF listText = GetTextColor();
    const COLORREF listBack = GetTextBkColor();
    CFont* listFont = GetFont();
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    int x = rowRect.left;
    int textStart = rowRect.left + indent;
    for (int col = 0; col < columns; ++col) {
        const int width = GetColumnWidth(col);
        CRect cell(x, rowRect.top, x + width, rowRect.bottom);
        x += width;
        if (col == 0)
            cell.left = std::min(cell.right, static_cast<LONG>(rowRect.left + indent));
        // The drag image holds only the first column.
        if (m_bDrawingDragImage && col > 0)
            break;
        // Cells that are empty or outside the clip region are skipped, yet x has already moved
        // past them.
        if (cell.IsRectEmpty() || !pDC->RectVisible(&cell))
            continue;
        const BOOL cellHighlighted = highlighted && (col == 0 || HasFullRowHighlight()) && !m_bDrawingDragImage;
        COLORREF ink = listText;
        // Ink in order of priority: highlighted with focus, disabled item, the item's own colour,
        // then the list's colour. A highlight without focus keeps the normal ink on the
        // button-face background.
        if (cellHighlighted && focused)
            ink = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        else if (item->IsDisabled())
            ink = ::GetSysColor(COLOR_GRAYTEXT);
        else if (item->HasColor(col))
            ink = item->GetColor(col);
        COLORREF back = listBack;
        if (cellHighlighted)
            back = ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        else if (!windowEnabled)
            back = ::GetSysColor(COLOR_BTNFACE);
        else if (item->HasBackColor(col))
            back = item->GetBackColor(col);
        // Column 0 images get the item's unhighlighted background, so the highlight stays behind
        // the text only. Other columns' images use the cell colour.
        const COLORREF imageBack = !windowEnabled ? ::GetSysColor(COLOR_BTNFACE)
                                   : col == 0     ? (item->HasBackColor(0) ? item->GetBackColor(0) : listBack)
                                                  : back;
        DrawItemImages(pDC, item, cell, col, cellHighlighted, imageBack);
        // DrawItemImages has moved cell.left past the images, so this fill covers only the text
        // area and leaves the images intact.
        pDC->FillSolidRect(&cell, back);
        // Text after the first cell starts a pixel further right, clear of a grid line.
        if (col > 0)
            cell.left += kCellGridGap;
        else
            textStart = cell.left;
        CFont* old = pDC->SelectObject(item->HasFont(col) ? item->GetFont(col) : listFont);
        pDC->SetTextColor(ink);
        UINT format = item->GetEllipsis(col);
        switch (GetColumnFormat(col)) {
        case LVCFMT_RIGHT: format |= DT_RIGHT; break;
        case LVCFMT_CENTER: format |= DT_CENTER; break;
        default: break;
        }
        // The per-cell focus rectangle is drawn only in column 0 without full-row highlight; with
        // full-row highlight one rectangle is drawn after the loop.
        const BOOL focusHere = (lpDrawItemStruct->itemState & ODS_FOCUS) && focused && col == 0 &&
                               !HasFullRowHighlight() && !m_bDrawingDragImage;
        DrawItemText(pDC, GetItemText(item->Handle(), col), cell, format, focusHere);
        pDC->SelectObject(old);
        // The vertical grid line overwrites the cell's last pixel column.
        if ((m_dwExStyle & TVOXS_VGRID) && !m_bDrawingDragImage)
            pDC->FillSolidRect(cell.right - 1, cell.top, 1, cell.Height(), m_clrVGrid);
    }
    pDC->SetBkMode(oldMode);
    if (m_bDrawingDragImage)
        return;
    // The row's bottom pixel line is drawn from the indent, or from the client's left with
    // TVOXS_FLGRID, to the end of the last column, or the client's right.
    if (m_dwExStyle & TVOXS_HGRID) {
        CRect client;
        GetClientRect(&client);
        const int left = (m_dwExStyle & TVOXS_FLGRID) ? client.left : rowRect.left + indent;
        const int right = (m_dwExStyle & TVOXS_FLGRID) ? client.right : x;
        pDC->FillSolidRect(left, rowRect.bottom - 1, right - left, 1, m_clrHGrid);
    }
    if (HasFullRowHighlight() && focused && (lpDrawItemStruct->itemState & ODS_FOCUS) &&
        !(m_dwExStyle & TVOXS_NOFOCUSRECT)) {
        CRect focus(textStart, rowRect.top, x, rowRect.bottom);
        pDC->DrawFocusRect(&focus);
    }
}

// Draws the first column of each selected row (just hItem's row when at most one is selected) into
// a bitmap, one row-high band per row, and returns a new image list. The caller owns it; nullptr
// when hItem has no row or the list cannot be built.
CImageList* COXTreeCtrl::CreateDragImage(HTREEITEM hItem) {
    const int row = GetItemIndex(hItem);
    if (row < 0)
        return nullptr;
    CArray<int, int> rows;
    if (GetSelectedCount() > 1)
        for (int r = CListCtrl::GetNextItem(-1, LVNI_SELECTED); r >= 0; r = CListCtrl::GetNextItem(r, LVNI_SELECTED))
            rows.Add(r);
    else
        rows.Add(row);
    CRect rowRect;
    CListCtrl::GetItemRect(row, &rowRect, LVIR_BOUNDS);
    const int width = GetColumnWidth(0);
    // For example, 3 selected rows of 18 pixels give a bitmap 54 pixels high.
    const int height = rowRect.Height() * static_cast<int>(rows.GetSize());
    CClientDC screen(this);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, width, height);
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    CFont* oldFont = memory.SelectObject(GetFont());
    // The same colour DrawItem fills unhighlighted cells with, so those pixels turn transparent
    // through the mask.
    const COLORREF mask = IsWindowEnabled() ? GetTextBkColor() : ::GetSysColor(COLOR_BTNFACE);
    memory.FillSolidRect(0, 0, width, height, mask);
    // While set, DrawItem skips the tree part, later columns, highlight, grid lines and focus
    // rectangles.
    m_bDrawingDragImage = TRUE;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_LISTVIEW;
        draw.itemID = static_cast<UINT>(rows[i]);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.hDC = memory.GetSafeHdc();
        draw.rcItem = CRect(0, static_cast<int>(i) * rowRect.Height(), width, static_cast<int>(i + 1) * rowRect.Height());
        draw.itemData = static_cast<ULONG_PTR>(CListCtrl::GetItemData(rows[i]));
        DrawItem(&draw);
    }
    m_bDrawingDragImage = FALSE;
    memory.SelectObject(oldFont);
    // The bitmap is taken back out of the memory DC before the image list copies it.
    memory.SelectObject(oldBitmap);
    auto* images = new CImageList;
    if (!images->Create(width, height, ILC_COLOR24 | ILC_MASK, 0, 1) || images->Add(&bitmap, mask) < 0) {
        delete images;
        return nullptr;
    }
    return images;
}
