// The colour picker: a popup bar of colour cells with a default-colour button and a
// custom-colour button that opens the colour dialog, and the drop-down button that shows
// the chosen colour in a bar under its caption and opens the picker when clicked.
#pragma once

#include "controls/pickers/ox_bitmap_button.h"
#include "controls/pickers/ox_popup_bar.h"

// The value standing for "the picker's default colour".
constexpr COLORREF OX_DEFAULT_COLOR = 0xFF000000;
// No colour at all: the bar stays empty.
constexpr COLORREF OX_NO_COLOR = 0xFFFFFFFF;

class COXColorPickerCtrl : public COXPopupBarCtrl {
public:
    COXColorPickerCtrl(UINT nColors = 40, UINT nRows = 4, COLORREF clrDefault = OX_NO_COLOR, int nCellWidth = 18,
                       int nCellHeight = 18, UINT nDefaultTextID = 26536, UINT nCustomTextID = 26537);

    BOOL Pick(UINT nAlignment = ID_POPUPBAR_ALIGNBOTTOM, CRect* pParentRect = nullptr, int nOffsetX = 0,
              int nOffsetY = 0) override;
    BOOL OnCustomButton() override;
    void DrawButton(CDC* pDC, int nIndex) override;
    void DrawDefaultButton(CDC* pDC) override;

    // Fills the buttons from the system palette, from a start index.
    void SetSystemPaletteColors(UINT nStart = 0);
    void AppendColors(const COLORREF* pColors, int nCount);
    BOOL BuildPalette(const COLORREF* pColors, int nCount);
    BOOL BuildSystemPalette();

    static const COLORREF s_defaultColors[40];
    static const UINT s_defaultNameIDs[40];
};

class COXColorPickerButton : public COXBitmapButton {
public:
    COXColorPickerButton(UINT nColors = 40, UINT nRows = 4, COLORREF clrDefault = OX_NO_COLOR, int nCellWidth = 18,
                         int nCellHeight = 18, UINT nDefaultTextID = 26536, UINT nCustomTextID = 26537);
    ~COXColorPickerButton() override;

    void SetColor(COLORREF clr, BOOL bRedraw = TRUE);
    COLORREF GetColor() const { return m_clrColor; }
    COXColorPickerCtrl& GetColorPickerCtrl() { return m_colorPicker; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    CSize GetDropDownArrowSize() override;
    void OnDropDown() override;
    virtual void DrawColorSwatch(CDC* pDC, UINT nState, CRect swatchRect);

protected:
    void PreSubclassWindow() override;
    BOOL CreatePicker();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nColorBarHeight = 5;
    COLORREF m_clrColor = OX_NO_COLOR;
    COXColorPickerCtrl m_colorPicker;
};

// Moves a colour between a dialog member and a colour picker button.
void DDX_ColorPicker(CDataExchange* pDX, int nIDC, COLORREF& clr);
