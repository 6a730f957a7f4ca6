// A bitmap button that picks a font and a text colour with the font dialog and shows the
// choice in a buddy label beside it: the label takes the font and the colour and reads
// "<points> pt, <face>".
#pragma once

#include "afxwin.h"
#include "controls/pickers/ox_bitmap_button.h"
#include "toolkit/decor/static_label.h"

class COXFontPickerButton : public COXBitmapButton {
    DECLARE_DYNAMIC(COXFontPickerButton)
public:
    COXFontPickerButton();
    ~COXFontPickerButton() override;

    BOOL SetBuddy(UINT nCtrlID);
    BOOL SetBuddy(CWnd* pWnd);
    COXStatic* GetBuddy() const { return m_pBuddy; }

    BOOL SetBuddyFont(CFont* pFont, BOOL bRedraw = TRUE);
    BOOL SetBuddyLogFont(LOGFONT* pLogFont, BOOL bRedraw = TRUE);
    CFont* GetBuddyFont() const;
    BOOL GetBuddyLogFont(LOGFONT* pLogFont) const;
    BOOL SetBuddyTextColor(COLORREF color, BOOL bRedraw = TRUE);
    COLORREF GetBuddyTextColor() const;

    LRESULT NotifyDropDown() override;

    // The point size the label shows for a logical font height, on the screen or the
    // given device context.
    static int GetPointSize(int nHeight, CDC* pDC = nullptr);
    // The logical font height of a size in tenths of a point.
    static int GetFontHeight(int nTenthsOfPoint, CDC* pDC = nullptr);

protected:
    BOOL HasBuddyWindow() const { return m_pBuddy != nullptr && ::IsWindow(m_pBuddy->GetSafeHwnd()); }
    void UpdateBuddyText(const LOGFONT& lf);
    void ReleaseBuddy();

    COXStatic* m_pBuddy;
};

void DDX_FontPickerFont(CDataExchange* pDX, int nIDC, CFont& font);
void DDX_FontPickerColor(CDataExchange* pDX, int nIDC, COLORREF& color);
