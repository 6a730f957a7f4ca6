// The toolkit's status bar: every pane may carry a text colour and font (the pane is then
// owner-drawn), a bitmap placed by an alignment code, a progress control with an
// optional percentage, a cursor and a tool tip. A double click on a pane is reported to
// the parent. The current skin paints the bar.
#pragma once

#include "afxcmn.h"
#include "afxcoll.h"
#include "afxext.h"
#include "afxwin.h"
#include "toolkit/decor/element_skins.h"

// To the parent: a pane was double-clicked (wParam: the pane's id).
constexpr UINT WM_OX_STATUSBAR_DBLCLK = 0x80CE;
// A pane whose progress control the bar lays out.
constexpr UINT SBPS_OXPROGRESS = 0x02000000;

class COXStatusBar : public CStatusBar, public COXStatusBarSkinClient {
    DECLARE_DYNAMIC(COXStatusBar)
public:
    class CBmpInfo : public CObject {
    public:
        ~CBmpInfo() override { delete m_pBitmap; }
        int m_nBitmapID = 0;
        CBitmap* m_pBitmap = nullptr;
        int m_nWidth = 0;
        int m_nHeight = 0;
        int m_nAlign = 2;
        COLORREF m_crTransparent = 0;
    };
    class CEvolInfo : public CObject {
    public:
        CProgressCtrl m_progress;
        int m_nPercent = 0;
        CRect m_rect;
        BOOL m_bShowPercent = FALSE;
        BOOL m_bPlaced = FALSE;
    };

    COXStatusBar();
    ~COXStatusBar() override;

    // The per-pane arrays follow the pane count.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    BOOL SetPaneText(int nIndex, LPCTSTR lpszText, BOOL bUpdate = TRUE);
    BOOL SetPaneText(int nIndex, LPCTSTR lpszText, COLORREF crText, BOOL bUpdate);
    BOOL SetPaneFont(int nIndex, CFont* pFont);
    BOOL SetPaneBitmap(int nIndex, UINT nBitmapID, int nAlign = 2, COLORREF crTransparent = RGB(255, 0, 255),
                       BOOL bRedraw = TRUE);
    BOOL SetPaneCursor(int nIndex, UINT nCursorID);
    void SetPaneTooltip(int nIndex, LPCTSTR lpszText);
    void ResetPaneTooltip(int nIndex) { SetPaneTooltip(nIndex, ""); }
    BOOL EnablePaneTooltips(BOOL bEnable = TRUE);
    void SetPaneStyle(int nIndex, UINT nStyle);
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);

    BOOL SetUpProgress(int nIndex, BOOL bReserved = FALSE, BOOL bShowPercent = TRUE);
    void SetProgress(int nIndex, int nReserved, int nRange, int nPos);
    void ResetProgress(int nIndex, BOOL bDestroy = TRUE);
    CProgressCtrl* GetProgressCtrl(int nIndex);

    // The pane rectangle as the control lays it out.
    CRect GetPaneRect(int nIndex) const;
    COXStatusbarSkin* GetStatusbarSkin();

    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // COXStatusBarSkinClient
    CStatusBar* GetStatusBar() override { return this; }
    void RecalcPaneLayout(BOOL bRecalcParts, BOOL bUpdateTexts) override;
    int GetPaneBitmapCount() override { return static_cast<int>(m_arrBitmaps.GetSize()); }
    BOOL HasPaneBitmap(int nIndex) override;
    void DrawPaneBitmap(CDC* pDC, int nIndex, UINT nStyle) override;
    void DrawPaneItem(LPDRAWITEMSTRUCT pDIS) override { DrawItem(pDIS); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void CheckIndex(int nIndex) const;
    void ResizeArrays();
    BOOL PlaceProgress(int nIndex, CEvolInfo* pInfo);
    int PercentTextWidth(int nIndex);
    CRect InnerPaneRect(int nIndex) const;
    CEvolInfo* ProgressOf(int nIndex) const;

    int m_nMinHeight2 = 0;
    CDWordArray m_arrCursors;
    CObArray m_arrBitmaps;
    CDWordArray m_arrTextColors;
    CPtrArray m_arrProgress;
    CObArray m_arrFonts;
    CStringArray m_arrTooltips;
    CDC m_dcMem;
    COXStatusbarSkin* m_pOwnedSkin = nullptr;
};

// The percentage a progress shows, computed wide enough for any position and range.
int ProgressPercent(int nPos, int nRange);
