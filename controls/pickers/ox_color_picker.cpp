/*
 * Builds the colour picker on the popup bar and a drop-down button that shows and edits one
 * colour. The picker fills its cells with colours and builds a palette from them, which the bar's
 * painting selects. It answers the custom button with the colour dialog. The button owns a picker,
 * creates its window once, opens it from OnDropDown and keeps the result in m_clrColor. A floating
 * picker reports each choice with WM_POPUPBAR_CHANGED, which the button passes on to its own
 * parent.
 */
#include "controls/pickers/ox_color_picker.h"

#include <algorithm>
#include <vector>

// ---- COXColorPickerCtrl --------------------------------------------------------------

const COLORREF COXColorPickerCtrl::s_defaultColors[40] = {
    RGB(0, 0, 0),       RGB(165, 42, 42),   RGB(0, 64, 64),     RGB(0, 85, 0),      RGB(0, 0, 94),
    RGB(0, 0, 139),     RGB(75, 0, 130),    RGB(40, 40, 40),    RGB(139, 0, 0),     RGB(255, 104, 32),
    RGB(139, 139, 0),   RGB(0, 147, 0),     RGB(56, 142, 142),  RGB(0, 0, 255),     RGB(123, 123, 192),
    RGB(102, 102, 102), RGB(255, 0, 0),     RGB(255, 173, 91),  RGB(50, 205, 50),   RGB(60, 179, 113),
    RGB(127, 255, 212), RGB(125, 158, 192), RGB(128, 0, 128),   RGB(127, 127, 127), RGB(255, 192, 203),
    RGB(255, 215, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(64, 224, 208),  RGB(192, 255, 255),
    RGB(72, 0, 72),     RGB(192, 192, 192), RGB(255, 228, 225), RGB(210, 180, 140), RGB(255, 255, 224),
    RGB(152, 251, 152), RGB(175, 238, 238), RGB(104, 131, 139), RGB(230, 230, 250), RGB(255, 255, 255),
};

// Pick hands this table and s_defaultColors to SetToolTipText, which pairs them by position, so
// entry i names colour i.
const UINT COXColorPickerCtrl::s_defaultNameIDs[40] = {
    26540, 26541, 26542, 26543, 26544, 26545, 26546, 26547, 26548, 26549, 26550, 26551, 26552, 26553,
    26554, 26563, 26556, 26557, 26558, 26559, 26560, 26561, 26562, 26555, 26564, 26565, 26566, 26567,
    26568, 26569, 26570, 26571, 26572, 26573, 26574, 26575, 26576, 26577, 26578, 26579,
};

COXColorPickerCtrl::COXColorPickerCtrl(UINT nColors, UINT nRows, COLORREF clrDefault, int nCellWidth,
                                       int nCellHeight, UINT nDefaultTextID, UINT nCustomTextID)
    : COXPopupBarCtrl(nColors, nRows, clrDefault, nCellWidth, nCellHeight, nDefaultTextID, nCustomTextID) {}

// Turns a colour array into m_palette, which the bar's OnPaint selects and realizes before
// drawing. At most 256 entries are taken, and a zero or negative count returns FALSE with the old
// palette kept.
BOOL COXColorPickerCtrl::BuildPalette(const COLORREF* pColors, int nCount) {
    const int count = std::clamp(nCount, 0, 256);
    if (count == 0)
        return FALSE;
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i) {
        palette->palPalEntry[i].peRed = GetRValue(pColors[i]);
        palette->palPalEntry[i].peGreen = GetGValue(pColors[i]);
        palette->palPalEntry[i].peBlue = GetBValue(pColors[i]);
        palette->palPalEntry[i].peFlags = 0;
    }
    // The CPalette object holds only one handle, so the old one is deleted before the new one is
    // created.
    m_palette.DeleteObject();
    return m_palette.CreatePalette(palette);
}

BOOL COXColorPickerCtrl::BuildSystemPalette() {
    std::vector<COLORREF> colours;
    for (int i = 0; i < COLOR_INFOBK + 1; ++i)
        colours.push_back(::GetSysColor(i));
    return BuildPalette(colours.data(), static_cast<int>(colours.size()));
}

// Puts exactly m_nButtons system colours in the cells, wrapping round the 25 indices 0 to
// COLOR_INFOBK. For example, with nStart 20 the sixth cell (i = 5) gets index (20 + 5) % 25 = 0.
void COXColorPickerCtrl::SetSystemPaletteColors(UINT nStart) {
    m_arrData.RemoveAll();
    for (UINT i = 0; i < m_nButtons; ++i)
        m_arrData.Add(::GetSysColor(static_cast<int>((nStart + i) % (COLOR_INFOBK + 1))));
}

void COXColorPickerCtrl::AppendColors(const COLORREF* pColors, int nCount) {
    for (int i = 0; i < nCount; ++i)
        m_arrData.Add(pColors[i]);
}

BOOL COXColorPickerCtrl::Pick(UINT nAlignment, CRect* pParentRect, int nOffsetX, int nOffsetY) {
    // With no data at all, the 40 built-in colours and their names are used. A button count other
    // than 40 still works, because padding and layout go by m_nButtons.
    if (m_arrData.GetSize() == 0) {
        SetButtonData(s_defaultColors, 40);
        SetToolTipText(s_defaultColors, s_defaultNameIDs, 40);
    }
    // Missing cells become black before the palette is built, so every cell colour has a palette
    // entry. The base Pick then finds nothing left to pad.
    while (m_arrData.GetSize() < static_cast<INT_PTR>(m_nButtons))
        m_arrData.Add(0);
    BuildPalette(m_arrData.GetData(), static_cast<int>(m_arrData.GetSize()));
    return COXPopupBarCtrl::Pick(nAlignment, pParentRect, nOffsetX, nOffsetY);
}

BOOL COXColorPickerCtrl::OnCustomButton() {
    // A floating bar calls this directly while it may still hold the mouse, and the modal dialog
    // needs the mouse back.
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    CColorDialog dialog(m_dwSelected, CC_FULLOPEN | CC_ANYCOLOR, m_pParentWnd);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The chosen colour marks the custom button as selected. This matches what GetIndexFromData
    // gives for a value found in no cell.
    m_nSelectedIndex = CustomIndex();
    m_dwSelected = dialog.GetColor();
    return TRUE;
}

// nIndex counts cells from 1, so the cell's rectangle is nIndex - 1. Inside the hot or selected
// frame come a shadow outline 2 px in and the fill 1 px further in: an 18 px cell gives a 14 px
// outline around a 12 px swatch.
void COXColorPickerCtrl::DrawButton(CDC* pDC, int nIndex) {
    CRect rect = GetButtonRect(nIndex - 1);
    DrawFrameRect(pDC, rect, nIndex);
    rect.DeflateRect(2, 2);
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    pDC->FrameRect(rect, &shadow);
    rect.DeflateRect(1, 1);
    const COLORREF clr = m_arrData[nIndex - 1];
    pDC->FillSolidRect(rect, PALETTERGB(GetRValue(clr), GetGValue(clr), GetBValue(clr)));
}

void COXColorPickerCtrl::DrawDefaultButton(CDC* pDC) {
    CRect rect = m_rectDefaultButton;
    DrawFrameRect(pDC, rect, 0);
    rect.DeflateRect(2, 2);
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    pDC->FrameRect(rect, &shadow);
    rect.DeflateRect(1, 1);
    // A real default colour gets a square swatch at the left, as tall as the inner rectangle, and
    // the text is centred in the rest. With OX_NO_COLOR the text takes the whole width.
    if (m_dwDefault != OX_NO_COLOR) {
        CRect swatch(rect.left, rect.top, rect.left + rect.Height(), rect.bottom);
        pDC->FillSolidRect(swatch, m_dwDefault);
        rect.left = swatch.right;
    }
    pDC->DrawText(m_sDefaultButtonText, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// ---- COXColorPickerButton -----------------------------------------------------------

BEGIN_MESSAGE_MAP(COXColorPickerButton, COXBitmapButton)
    ON_WM_CREATE()
    ON_MESSAGE(WM_POPUPBAR_CHANGED, &COXColorPickerButton::OnColorChanged)
END_MESSAGE_MAP()

COXColorPickerButton::COXColorPickerButton(UINT nColors, UINT nRows, COLORREF clrDefault, int nCellWidth,
                                           int nCellHeight, UINT nDefaultTextID, UINT nCustomTextID)
    : m_colorPicker(nColors, nRows, clrDefault, nCellWidth, nCellHeight, nDefaultTextID, nCustomTextID) {
    SetStyleEx(OXBB_EX_DROPDOWN, TRUE);
}

COXColorPickerButton::~COXColorPickerButton() = default;

// For a button made by Create, this is reached from both PreSubclassWindow and OnCreate. The
// handle test keeps it to one picker window.
BOOL COXColorPickerButton::CreatePicker() {
    if (m_colorPicker.GetSafeHwnd())
        return TRUE;
    return m_colorPicker.Create(this, POPUPBAR_NOTEAROFF);
}

void COXColorPickerButton::PreSubclassWindow() {
    COXBitmapButton::PreSubclassWindow();
    // A button bound to a dialog's control never sees WM_CREATE.
    CreatePicker();
}

int COXColorPickerButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (COXBitmapButton::OnCreate(lpCreateStruct) == -1)
        return -1;
    return CreatePicker() ? 0 : -1;
}

void COXColorPickerButton::SetColor(COLORREF clr, BOOL bRedraw) {
    // OX_DEFAULT_COLOR is resolved here, so m_clrColor holds the picker's default value itself,
    // which may be OX_NO_COLOR.
    m_clrColor = clr == OX_DEFAULT_COLOR ? m_colorPicker.GetDefaultData() : clr;
    if (bRedraw && GetSafeHwnd())
        Repaint();
}

CSize COXColorPickerButton::GetDropDownArrowSize() {
    CSize size = COXBitmapButton::GetDropDownArrowSize();
    size.cy += m_nColorBarHeight + 2;
    return size;
}

void COXColorPickerButton::OnDropDown() {
    m_colorPicker.SetSelectedData(m_clrColor == OX_DEFAULT_COLOR ? m_colorPicker.GetDefaultData() : m_clrColor);
    CRect rect;
    GetWindowRect(&rect);
    const UINT placement = (GetStyleEx() & OXBB_EX_DROPDOWNRIGHT) ? ID_POPUPBAR_ALIGNRIGHT : ID_POPUPBAR_ALIGNBOTTOM;
    // Pick runs its own message loop and returns when the bar closes. TRUE means a cell, the
    // default or a custom colour was taken.
    if (m_colorPicker.Pick(placement, &rect)) {
        m_clrColor = m_colorPicker.GetSelectedData();
        Repaint();
    }
}

LRESULT COXColorPickerButton::OnColorChanged(WPARAM, LPARAM lParam) {
    // The picker puts its own window in lParam, so WM_POPUPBAR_CHANGED from any other window is
    // ignored.
    if (reinterpret_cast<HWND>(lParam) != m_colorPicker.GetSafeHwnd())
        return 0;
    const COLORREF clr = m_colorPicker.GetSelectedData();
    m_clrColor = clr == OX_DEFAULT_COLOR ? m_colorPicker.GetDefaultData() : clr;
    Repaint();
    // The parent gets the same message with this button's window in lParam, so it can tell which
    // button changed. SendMessage delivers it before returning.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_POPUPBAR_CHANGED, 0, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    return 0;
}

void COXColorPickerButton::DrawColorSwatch(CDC* pDC, UINT nState, CRect swatchRect) {
    if ((GetCheckState() & OXBB_CHECKED) || (nState & ODS_SELECTED))
        swatchRect.OffsetRect(m_pressedOffset);
    CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
    pDC->FrameRect(swatchRect, &shadow);
    if (m_clrColor == OX_NO_COLOR || (nState & ODS_DISABLED))
        return;
    swatchRect.DeflateRect(1, 1);
    pDC->FillSolidRect(swatchRect, m_clrColor);
}

void COXColorPickerButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect item(lpDrawItemStruct->rcItem);
    const UINT state = ItemState(lpDrawItemStruct->itemState);
    CRect button, imageRect, textRect;
    LayoutItem(state, item, button, imageRect, textRect);
    CPalette* pOldPalette = SelectButtonPalette(pDC);
    DrawButtonFrame(pDC, state, item);
    DrawButtonImage(pDC, state, imageRect);
    const CString caption = GetText();
    DrawButtonText(pDC, state, textRect, caption);
    if ((GetStyleEx() & OXBB_EX_DROPDOWN) && !(GetStyleEx() & OXBB_EX_DROPDOWNNOARROW)) {
        // The arrow sits just right of the button area, m_nArrowWidth wide. With m_arrowSpacing.cy
        // at -5, an item running from 0 to 24 gives an arrow from 5 to 19.
        CRect arrowRect(button.right, item.top - m_arrowSpacing.cy, button.right + m_nArrowWidth,
                        item.bottom + m_arrowSpacing.cy);
        DrawDropDownArrow(pDC, state, arrowRect);
    }
    // The colour bar lies under the caption (or the image), across the content.
    const CRect above = caption.IsEmpty() ? imageRect : textRect;
    int top = above.IsRectEmpty() ? button.top + (button.Height() - m_nColorBarHeight) / 2 : above.bottom;
    // The bar must end at least 3 px above the item's bottom: with a bottom of 24 and a bar height
    // of 5, the top is at most 16.
    top = std::min(top, static_cast<int>(item.bottom) - m_nColorBarHeight - 3);
    CRect swatch(button.left + 4, top, button.right - 4, top + m_nColorBarHeight);
    DrawColorSwatch(pDC, state, swatch);
    if (state & ODS_FOCUS)
        DrawButtonFocus(pDC, state, item, textRect);
    RestoreButtonPalette(pDC, pOldPalette);
}

void DDX_ColorPicker(CDataExchange* pDX, int nIDC, COLORREF& clr) {
    HWND hwnd = pDX->PrepareCtrl(nIDC);
    // Only a control subclassed as a COXColorPickerButton is found in the permanent map. For any
    // other control no colour moves in either direction.
    auto* button = dynamic_cast<COXColorPickerButton*>(CWnd::FromHandlePermanent(hwnd));
    if (!button)
        return;
    if (pDX->m_bSaveAndValidate)
        clr = button->GetColor();
    else
        button->SetColor(clr, TRUE);
}
