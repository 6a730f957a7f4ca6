/*
 * Paints, prints and measures grid cells. CGridCellBase draws through virtual getters, and those
 * getters fall back to the grid's default cell wherever a cell holds a default value. CGridCell
 * keeps its text and format inline. Its image, colours, margin, font and edit state go in an
 * extras block, which is created only when one of them gets a non-default value. CGridDefaultCell
 * takes the system message font and works out the default margin and cell size from it. Edit opens
 * an in-place editor, and OnEndEdit clears the state it recorded.
 */
#include "controls/grid/grid_cell.h"

#include <cstring>
#include <memory>

#include "controls/grid/grid_ctrl.h"
#include "controls/grid/in_place_edit.h"

namespace {

// lfEscapement counts tenths of a degree, so 900 is text turned 90 degrees; Draw's sort-arrow test
// accepts only +900, while IsVertical also accepts -900.
constexpr int kVerticalEscapement = 900;
constexpr UINT kCellTextFormat = DT_NOPREFIX;
constexpr COLORREF kBlack = 0;
// Milliseconds that Edit sleeps after creating the in-place editor.
constexpr int kEditPause = 100;
// PrintCell treats a device whose NUMCOLORS is 2 as black and white.
constexpr int kMonochrome = 2;

// One font object for every cell that has a font of its own; valid until the next call.
CFont& SharedCellFont() {
    static CFont font;
    return font;
}

// True for text turned a quarter turn either way; GetTextExtent then swaps the measured width and
// height.
bool IsVertical(const LOGFONT* plf) {
    return plf && (plf->lfEscapement == 900 || plf->lfEscapement == -900);
}

// The raised frame of a header cell: light top and left edges, dark right and bottom.
void DrawRaisedFrame(CDC* pDC, const CRect& rect) {
    CPen lightPen(PS_SOLID, 1, ::GetSysColor(COLOR_3DHIGHLIGHT));
    CPen darkPen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
    CPen* pOldPen = pDC->GetCurrentPen();
    pDC->SelectObject(&lightPen);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.left, rect.top);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->SelectObject(&darkPen);
    pDC->MoveTo(rect.right, rect.top);
    pDC->LineTo(rect.right, rect.bottom);
    pDC->LineTo(rect.left, rect.bottom);
    pDC->SelectObject(pOldPen);
}

// FillRect leaves out the right and bottom edges, so the rect grows by one first; a (0,0)-(10,10)
// cell then also fills pixel column 10 and row 10.
void FillGrown(CDC* pDC, CRect rect, COLORREF colour) {
    rect.right++;
    rect.bottom++;
    CBrush brush(colour);
    pDC->FillRect(rect, &brush);
}

// The image of a cell in the grid's image list, when there is one.
bool CellImage(const CGridCellBase* cell, IMAGEINFO* info) {
    // True only with a grid, an image list, an image index of 0 or more, and a successful
    // GetImageInfo; only then is info filled.
    CGridCtrl* pGrid = cell->GetGrid();
    return pGrid && pGrid->GetImageList() && cell->GetImage() >= 0 &&
           pGrid->GetImageList()->GetImageInfo(cell->GetImage(), info);
}

} // namespace

// ---------------------------------------------------------------- CGridCellBase

IMPLEMENT_DYNAMIC(CGridCellBase, CObject)

CGridCellBase::CGridCellBase() = default;

CGridCellBase::~CGridCellBase() = default;

// A cell need not know its place: the grid passes it to every call that needs it.
void CGridCellBase::SetCoords(int /*nRow*/, int /*nCol*/) {}

// The default cell is picked by whether this cell lies in a fixed row, a fixed column, both or
// neither; a cell with no grid has none.
CGridCellBase* CGridCellBase::GetDefaultCell() const {
    if (!GetGrid())
        return nullptr;
    return GetGrid()->GetDefaultCell(IsFixedRow(), IsFixedCol());
}

// Copies through the virtual setters, so the target's own storage rules apply. A source that uses
// the default font passes null, so the target keeps following the default rather than keeping a
// copy of it.
CGridCellBase& CGridCellBase::operator=(const CGridCellBase& cell) {
    if (this == &cell)
        return *this;
    SetGrid(cell.GetGrid());
    SetText(cell.GetText());
    SetImage(cell.GetImage());
    SetData(cell.GetData());
    SetState(cell.GetState());
    SetFormat(cell.GetFormat());
    SetTextClr(cell.GetTextClr());
    SetBackClr(cell.GetBackClr());
    SetFont(cell.IsDefaultFont() ? nullptr : cell.GetFont());
    SetMargin(cell.GetMargin());
    return *this;
}

LRESULT CGridCellBase::SendMessageToParent(int nRow, int nCol, int nMessage) {
    CGridCtrl* pGrid = GetGrid();
    return pGrid ? pGrid->SendMessageToParent(nRow, nCol, nMessage) : 0;
}

BOOL CGridCellBase::OnSetCursor() {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// Returns FALSE without drawing when there is no grid, no DC, an empty or inverted rect, or no
// default cell. The saved DC is restored on every later path, so fonts, pens and colours selected
// here do not carry over to the next cell.
BOOL CGridCellBase::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd) {
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC || rect.right <= rect.left || rect.bottom <= rect.top)
        return FALSE;

    int nSavedDC = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);

    CGridCellBase* pDefaultCell = GetDefaultCell();
    if (!pDefaultCell) {
        pDC->RestoreDC(nSavedDC);
        return FALSE;
    }

    // CLR_DEFAULT colours come from the default cell. A cell with its own background forces an
    // erase even when the caller passed FALSE.
    COLORREF TextClr = (GetTextClr() == CLR_DEFAULT) ? pDefaultCell->GetTextClr() : GetTextClr();
    COLORREF TextBkClr;
    if (GetBackClr() == CLR_DEFAULT) {
        TextBkClr = pDefaultCell->GetBackClr();
    } else {
        bEraseBkgnd = TRUE;
        TextBkClr = GetBackClr();
    }

    // An ordinary selected cell is always filled with the selection colours. A focused or
    // drop-highlighted cell is filled only when erasing is needed or it is selected, and it loses
    // a pixel at its top, right and bottom.
    if (!IsFocused() && !IsDropHighlighted()) {
        if (IsSelected()) {
            FillGrown(pDC, rect, kGridSelectionBack);
            pDC->SetTextColor(kGridSelectionText);
        } else {
            if (bEraseBkgnd)
                FillGrown(pDC, rect, TextBkClr);
            pDC->SetTextColor(TextClr);
        }
    } else {
        if (IsSelected()) {
            bEraseBkgnd = TRUE;
            TextBkClr = kGridSelectionBack;
            TextClr = kGridSelectionText;
        }
        if (bEraseBkgnd) {
            try {
                FillGrown(pDC, rect, TextBkClr);
            } catch (...) {
                // A failed fill leaves the old background; the text is still drawn.
            }
        }
        pDC->SetTextColor(TextClr);
        // The focus cell's text sits one pixel inside.
        rect.right--;
        rect.bottom--;
        rect.top++;
    }

    // Fixed cells get a raised frame unless focus tracking is on and the valid focus cell shares
    // this cell's row or column; then the cell is drawn flat, with the rect not shrunk.
    if (IsFixed() && pGrid->GetGridLines() != GVL_NONE) {
        CCellID FocusCell = pGrid->GetFocusCell();
        if (!pGrid->GetTrackFocusCell() || !pGrid->IsValid(FocusCell) ||
            (FocusCell.row != nRow && FocusCell.col != nCol)) {
            DrawRaisedFrame(pDC, rect);
            rect.DeflateRect(1, 1);
        }
    }

    // When printing, no cell font is selected here.
    if (!pDC->IsPrinting() && GetFontObject())
        pDC->SelectObject(GetFontObject());

    int margin = static_cast<int>(GetMargin());
    rect.DeflateRect(margin, 0);

    IMAGEINFO Info;
    if (CellImage(this, &Info)) {
        int nImageWidth = Info.rcImage.right - Info.rcImage.left + 1;
        int nImageHeight = Info.rcImage.bottom - Info.rcImage.top + 1;
        // The image is drawn only when it fits the rect grown by two margins. With margin 3 and a
        // 20-pixel-wide rect, a 24-wide image is drawn and a 27-wide one is skipped. The text is
        // moved past it later, in GetTextRect.
        if (nImageWidth + rect.left <= rect.right + 2 * margin &&
            nImageHeight + rect.top <= rect.bottom + 2 * margin)
            pGrid->GetImageList()->Draw(pDC, GetImage(), rect.TopLeft(), ILD_NORMAL);
    }

    // The sort arrow appears only in row 0 of the sort column. Its size is the height of "M" less
    // 4, capped at the rect height less 4, so a 16-pixel "M" gives a 12-pixel triangle.
    if (nCol == pGrid->GetSortColumn() && nRow == 0) {
        CSize size = pDC->GetTextExtent("M", 1);
        int nOffset = size.cy - 4;
        if (nOffset >= rect.Height())
            nOffset = rect.Height() - 4;
        // Vertical text puts the arrow in the horizontal middle of the cell and keeps the full
        // text width.
        bool bVertical = GetFont() && GetFont()->lfEscapement == kVerticalEscapement;
        // Horizontal text gives up the arrow's width at the right, so the text does not run under
        // it.
        if (rect.left + nOffset < rect.right + 2 * margin) {
            int y = (rect.top - nOffset + rect.bottom) / 2;
            int x = bVertical ? (rect.left - nOffset + rect.right) / 2 : rect.right - nOffset;
            CPen penShadow(PS_SOLID, 0, ::GetSysColor(COLOR_3DSHADOW));
            CPen penLight(PS_SOLID, 0, ::GetSysColor(COLOR_3DHIGHLIGHT));
            CPen* pOldPen = pDC->GetCurrentPen();
            // Each triangle is drawn twice: a light copy one pixel down and right, then a shadow
            // copy. Ascending points up, with the apex at y; descending points down.
            if (pGrid->GetSortAscending()) {
                pDC->SelectObject(&penLight);
                pDC->MoveTo(x + 1, y + nOffset + 1);
                pDC->LineTo(x + nOffset / 2 + 1, y + 1);
                pDC->LineTo(x + nOffset + 1, y + nOffset + 1);
                pDC->LineTo(x + 1, y + nOffset + 1);
                pDC->SelectObject(&penShadow);
                pDC->MoveTo(x, y + nOffset);
                pDC->LineTo(x + nOffset / 2, y);
                pDC->LineTo(x + nOffset, y + nOffset);
                pDC->LineTo(x, y + nOffset);
            } else {
                pDC->SelectObject(&penLight);
                pDC->MoveTo(x + 1, y + 1);
                pDC->LineTo(x + nOffset / 2 + 1, y + nOffset + 1);
                pDC->LineTo(x + nOffset + 1, y + 1);
                pDC->LineTo(x + 1, y + 1);
                pDC->SelectObject(&penShadow);
                pDC->MoveTo(x, y);
                pDC->LineTo(x + nOffset / 2, y + nOffset);
                pDC->LineTo(x + nOffset, y);
                pDC->LineTo(x, y);
            }
            pDC->SelectObject(pOldPen);
            if (!bVertical)
                rect.right -= nOffset;
        }
    }

    // Moves the text's left edge past the image, if any.
    GetTextRect(rect);
    // Data cells after the first column are right-aligned on the screen.
    UINT nFormat = (!IsFixed() && nCol != 0) ? (kCellTextFormat | DT_RIGHT) : kCellTextFormat;
    // The cell's own GetFormat is not used on screen, only DT_NOPREFIX and DT_RIGHT; PrintCell
    // does use it.
    pDC->DrawText(GetText(), -1, rect, nFormat);

    pDC->RestoreDC(nSavedDC);
    return TRUE;
}

// Always TRUE. A 16-pixel-wide image with margin 3 moves the left edge by 19.
BOOL CGridCellBase::GetTextRect(LPRECT pRect) {
    IMAGEINFO Info;
    if (CellImage(this, &Info))
        pRect->left += (Info.rcImage.right - Info.rcImage.left + 1) + static_cast<int>(GetMargin());
    return TRUE;
}

// Borrows the grid's DC when none is given and releases it on every path. With no DC or no text,
// it returns the default cell's width and height.
CSize CGridCellBase::GetTextExtent(LPCTSTR szText, CDC* pDC) {
    CGridCtrl* pGrid = GetGrid();
    CGridDefaultCell* pDefCell = static_cast<CGridDefaultCell*>(GetDefaultCell());
    CDC* pOwnDC = nullptr;
    if (!pDC && szText && pGrid && ::IsWindow(pGrid->GetSafeHwnd()))
        pDC = pOwnDC = pGrid->GetDC();
    if (!pDC || !szText) {
        if (pOwnDC)
            pGrid->ReleaseDC(pOwnDC);
        return pDefCell ? CSize(pDefCell->GetWidth(), pDefCell->GetHeight()) : CSize(0, 0);
    }

    CFont* pOldFont = nullptr;
    if (GetFontObject())
        pOldFont = pDC->SelectObject(GetFontObject());

    CSize size;
    DWORD nFormat = GetFormat();
    // Text that does not wrap, or is single-line, is measured as one run, newlines included.
    if (!(nFormat & DT_WORDBREAK) || (nFormat & DT_SINGLELINE)) {
        size = pDC->GetTextExtent(szText, static_cast<int>(strlen(szText)));
    } else {
        // Word-wrapped text: the widest line sets the width DrawText wraps at.
        int nWidest = 0;
        const char* line = szText;
        while (true) {
            const char* end = strchr(line, '\n');
            int length = end ? static_cast<int>(end - line) : static_cast<int>(strlen(line));
            nWidest = std::max(nWidest, static_cast<int>(pDC->GetTextExtent(line, length).cx));
            if (!end)
                break;
            line = end + 1;
        }
        // The extra pixel keeps a line of exactly the widest width from wrapping again;
        // DT_CALCRECT then gives the height.
        CRect rect(0, 0, nWidest + 1, 0);
        pDC->DrawText(szText, -1, rect, nFormat | DT_CALCRECT);
        size = CSize(rect.Width(), rect.Height());
    }

    TEXTMETRIC tm;
    pDC->GetTextMetrics(&tm);
    // tmOverhang is the extra width of synthesized bold or italic glyphs.
    size.cx += tm.tmOverhang;
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    if (pOwnDC)
        pGrid->ReleaseDC(pOwnDC);

    // Adds four margins to the width and two to the height: margin 3 turns 50×16 into 62×22.
    // Vertical text then becomes 22×74, with four more margins on the new height.
    int margin = static_cast<int>(GetMargin());
    size += CSize(4 * margin, 2 * margin);
    if (IsVertical(GetFont())) {
        int width = size.cx;
        size.cx = size.cy;
        size.cy = width + 4 * margin;
    }
    return size;
}

// An image sits beside the text, so the widths add up and the taller of the two sets the height.
CSize CGridCellBase::GetCellExtent(CDC* pDC) {
    CSize size = GetTextExtent(GetText(), pDC);
    CSize ImageSize(0, 0);
    IMAGEINFO Info;
    if (CellImage(this, &Info))
        ImageSize =
            CSize(Info.rcImage.right - Info.rcImage.left + 1, Info.rcImage.bottom - Info.rcImage.top + 1);
    return CSize(size.cx + ImageSize.cx, std::max(size.cy, ImageSize.cy));
}

// Text is black unless the grid prints shaded. A fixed cell then keeps its own or the default
// background; a data cell is filled only when its own colour differs from the default's.
BOOL CGridCellBase::PrintCell(CDC* pDC, int /*nRow*/, int /*nCol*/, CRect rect) {
    CGridCtrl* pGrid = GetGrid();
    if (!pGrid || !pDC || rect.right <= rect.left || rect.bottom <= rect.top)
        return FALSE;

    int nSavedDC = pDC->SaveDC();
    pDC->SetBkMode(TRANSPARENT);

    COLORREF crFG = kBlack;
    if (pGrid->GetShadedPrintOut()) {
        CGridCellBase* pDefaultCell = GetDefaultCell();
        if (!pDefaultCell) {
            pDC->RestoreDC(nSavedDC);
            return FALSE;
        }
        COLORREF crBG;
        if (IsFixed())
            crBG = GetBackClr() != CLR_DEFAULT ? GetBackClr() : pDefaultCell->GetBackClr();
        else
            crBG = (GetBackClr() != CLR_DEFAULT && GetBackClr() != pDefaultCell->GetBackClr()) ? GetBackClr()
                                                                                               : CLR_DEFAULT;
        crFG = GetTextClr() != CLR_DEFAULT ? GetTextClr() : pDefaultCell->GetTextClr();

        // Each channel is scaled on its own, so pure red 255 prints as RGB(76, 0, 0).
        if (pDC->GetDeviceCaps(NUMCOLORS) == kMonochrome && crBG == CLR_DEFAULT) {
            // Coloured text on a black-and-white printer becomes its grey.
            crFG = RGB(static_cast<int>(GetRValue(crFG) * 0.30), static_cast<int>(GetGValue(crFG) * 0.59),
                       static_cast<int>(GetBValue(crFG) * 0.11));
        } else if (crBG != CLR_DEFAULT) {
            FillGrown(pDC, rect, crBG);
        }
    }
    pDC->SetTextColor(crFG);
    if (GetFontObject())
        pDC->SelectObject(GetFontObject());

    // Fixed cells are always framed when printed, whatever the focus cell.
    if (pGrid->GetGridLines() != GVL_NONE && IsFixed()) {
        DrawRaisedFrame(pDC, rect);
        rect.DeflateRect(1, 1);
    }

    int margin = static_cast<int>(GetMargin());
    rect.DeflateRect(margin, 0);
    IMAGEINFO Info;
    if (CellImage(this, &Info)) {
        pGrid->GetImageList()->Draw(pDC, GetImage(), rect.TopLeft(), ILD_NORMAL);
        rect.left += margin + Info.rcImage.right - Info.rcImage.left;
    }

    // The printout uses the cell's own format, plus DT_NOPREFIX.
    pDC->DrawText(GetText(), -1, rect, GetFormat() | DT_NOPREFIX);
    pDC->RestoreDC(nSavedDC);
    return TRUE;
}

// ---------------------------------------------------------------- CGridCell

IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)

CGridCell::CGridCell() = default;

CGridCell::~CGridCell() = default;

// Creates the extras block on first need; Reset frees it.
CGridCell::CExtras& CGridCell::Extras() {
    if (!m_pExtras)
        m_pExtras = std::make_unique<CExtras>();
    return *m_pExtras;
}

// Setting a default value on a cell without extras stores nothing, so a plain cell carries no
// block, and the getters that fall back to the default cell still do so.
void CGridCell::SetImage(int nImage) {
    if (m_pExtras || nImage != -1)
        Extras().image = nImage;
}

void CGridCell::SetTextClr(COLORREF clr) {
    if (m_pExtras || clr != CLR_DEFAULT)
        Extras().textClr = clr;
}

void CGridCell::SetBackClr(COLORREF clr) {
    if (m_pExtras || clr != CLR_DEFAULT)
        Extras().backClr = clr;
}

void CGridCell::SetMargin(UINT nMargin) {
    if (m_pExtras || nMargin != kGridDefaultMargin)
        Extras().margin = nMargin;
}

// Null drops the cell's own font, so GetFont falls back to the default cell. Otherwise the LOGFONT
// is copied into cell-owned storage, which later calls reuse.
void CGridCell::SetFont(const LOGFONT* plf) {
    if (!plf) {
        if (m_pExtras)
            m_pExtras->font.reset();
        return;
    }
    CExtras& extras = Extras();
    if (!extras.font)
        extras.font = std::make_unique<LOGFONT>();
    std::memcpy(extras.font.get(), plf, sizeof(LOGFONT));
}

// kGridDefaultFormat in m_nFormat means inherit from the default cell; with no default cell the
// format is 0.
DWORD CGridCell::GetFormat() const {
    if (m_nFormat != kGridDefaultFormat)
        return m_nFormat;
    CGridCellBase* pDefaultCell = GetDefaultCell();
    return pDefaultCell ? pDefaultCell->GetFormat() : 0;
}

UINT CGridCell::GetMargin() const {
    if (m_pExtras && m_pExtras->margin != kGridDefaultMargin)
        return m_pExtras->margin;
    CGridCellBase* pDefaultCell = GetDefaultCell();
    return pDefaultCell ? pDefaultCell->GetMargin() : 0;
}

LOGFONT* CGridCell::GetFont() const {
    if (LOGFONT* plf = OwnFont())
        return plf;
    CGridCellBase* pDefaultCell = GetDefaultCell();
    return pDefaultCell ? pDefaultCell->GetFont() : nullptr;
}

// Builds a fresh GDI font in the shared object each time, so the pointer holds only until the next
// call for any cell with its own font.
CFont* CGridCell::GetFontObject() const {
    if (LOGFONT* plf = OwnFont()) {
        CFont& font = SharedCellFont();
        font.DeleteObject();
        font.CreateFontIndirect(plf);
        return &font;
    }
    CGridCellBase* pDefaultCell = GetDefaultCell();
    return pDefaultCell ? pDefaultCell->GetFontObject() : nullptr;
}

// Also drops the extras, edit state included, and detaches the cell from its grid.
void CGridCell::Reset() {
    CGridCellBase::Reset();
    m_text.Empty();
    m_pGrid = nullptr;
    m_nFormat = kGridDefaultFormat;
    m_pExtras.reset();
}

// While editing, a further call forwards the key to the open editor as WM_CHAR instead of opening
// a second one. The editor's alignment follows the format, with DT_RIGHT taking precedence over
// DT_CENTER.
BOOL CGridCell::Edit(int nRow, int nCol, CRect rect, CPoint /*point*/, UINT nID, UINT nChar) {
    if (IsEditing()) {
        if (CWnd* pEditWnd = GetEditWnd())
            pEditWnd->SendMessage(WM_CHAR, nChar, 0);
        return TRUE;
    }

    DWORD dwStyle = ES_LEFT;
    if (GetFormat() & DT_RIGHT)
        dwStyle = ES_RIGHT;
    else if (GetFormat() & DT_CENTER)
        dwStyle = ES_CENTER;

    Extras().bEditing = TRUE;
    CWnd* pEditWnd = new CInPlaceEdit(GetGrid(), rect, dwStyle, nID, nRow, nCol, GetText(), nChar);
    Extras().pEditWnd = pEditWnd;
    Sleep(kEditPause);
    return TRUE;
}

void CGridCell::EndEdit() {
    if (CWnd* pEditWnd = GetEditWnd())
        static_cast<CInPlaceEdit*>(pEditWnd)->EndEdit();
}

// Clears the edit flag and editor pointer without creating an extras block.
void CGridCell::OnEndEdit() {
    if (m_pExtras) {
        m_pExtras->bEditing = FALSE;
        m_pExtras->pEditWnd = nullptr;
    }
}

// ---------------------------------------------------------------- CGridDefaultCell

IMPLEMENT_DYNCREATE(CGridDefaultCell, CGridCell)

CGridDefaultCell::CGridDefaultCell() {
    // Default text format: one line, vertically centred, no & prefixes, and an ellipsis when cut.
    m_nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = kNonClientMetricsSize;
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &ncm, 0);
    // The default font is the system's message font.
    SetFont(&ncm.lfMessageFont);
}

CGridDefaultCell::~CGridDefaultCell() {
    m_Font.DeleteObject();
}

// Cells that inherit their font get this object, which lives as long as the default cell;
// const_cast because the getter is const.
CFont* CGridDefaultCell::GetFontObject() const {
    return const_cast<CFont*>(&m_Font);
}

// Null is ignored, so the default cell always keeps a font.
void CGridDefaultCell::SetFont(const LOGFONT* plf) {
    if (!plf)
        return;
    m_Font.DeleteObject();
    m_Font.CreateFontIndirect(plf);
    CGridCell::SetFont(plf);

    HDC hScreen = ::GetDC(nullptr);
    if (!hScreen) {
        // Without a screen DC, fixed values are used: margin 3 and size 40×16.
        SetMargin(3);
        m_Size = CSize(40, 16);
        return;
    }
    CDC* pDC = CDC::FromHandle(hScreen);
    CFont* pOldFont = pDC->SelectObject(&m_Font);
    // The margin is one space's width in the font. The default size is the extent of a
    // 14-character sample with its height raised by half, so 16 becomes 24.
    SetMargin(static_cast<UINT>(pDC->GetTextExtent(" ", 1).cx));
    m_Size = pDC->GetTextExtent(" XXXXXXXXXXXX ", 14);
    m_Size.cy = (m_Size.cy * 3) / 2;
    pDC->SelectObject(pOldFont);
    ::ReleaseDC(nullptr, hScreen);
}
