// The size dock bar: the dock bar of a size-dock frame. It lays out rows (top and
// bottom) or columns (left and right) of docked bars as the plain dock bar does, but
// shares each row's length among its sizeable bars, puts an 8-pixel splitter between
// neighbouring sizeable bars and between rows, lets the user drag those splitters and
// maximises one bar of a row. A tab control along its bottom edge groups bars docked
// in one place.
#pragma once

#include "afxcmn.h"
#include "afxext.h"
#include "afxwin.h"
#include "toolkit/bars/dock_tab_ctrl.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin_clients.h"

class COXCoolToolBar;
class COXSizeControlBar;

constexpr int OX_SPLITTER_SIZE = 8;
constexpr int OX_TAB_STRIP_HEIGHT = 28;
constexpr UINT OX_IDC_DOCKTAB = 3000;

// One splitter of a dock bar.
class COXSplitterRect : public CObject, public COXSplitterSkinClient {
    DECLARE_DYNAMIC(COXSplitterRect)
public:
    enum { SPLITTER_VERT = 1, SPLITTER_HORZ = 2 };

    COXSplitterRect(int nType, const CRect& rect, int nBarIndex = 0)
        : m_type(static_cast<BYTE>(nType)), m_rect(rect), m_nBarIndex(nBarIndex) {}

    // Four one-pixel lines along the splitter's length.
    void Draw(CDC* pDC);

    CRect GetRect() const override { return m_rect; }
    int GetKind() const override { return m_type; }

    // 1: a vertical line that moves horizontally; 2: a horizontal line that moves vertically.
    BYTE m_type;
    CRect m_rect;
    // The entry of the bar array the splitter stands at.
    int m_nBarIndex;
};

// What GetRowStats measures over one row.
struct OXRowStats {
    int nSizeBarsLength = 0;     // total length of the sizeable bars
    int nOtherBarsLength = 0;    // the other bars, plus a splitter between sizeable bars
    int nMaxThickness = 0;
    int nMaxOtherThickness = 0;  // the thickest non-sizeable bar
    int nSizeBars = 0;
    int nBars = 0;
    int nTotalLength = 0;
    int nMinTrackWidth = 0;      // the largest minimum tracking size the bars report
    int nMinTrackHeight = 0;
};

class COXSizeDockBar : public CDockBar, public COXSizeDockBarSkinClient {
    DECLARE_DYNAMIC(COXSizeDockBar)
public:
    COXSizeDockBar();
    ~COXSizeDockBar() override;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    // The main frame's size dock bar that would take the bar at the screen point.
    static COXSizeDockBar* FindDockBarAtPoint(CPoint point, CControlBar* pBar);
    // Whether a bar of the class (or derived from it) is docked here.
    BOOL HoldsBarOf(CRuntimeClass* pClass) const;
    void MaximizeBar(COXSizeControlBar* pBar, BOOL bMaximize);
    // A bar dropped with its corner on the tab strip joins the group at that tab (or
    // moves its page there); dropped elsewhere it leaves the group.
    void JoinOrLeaveTabGroup(COXSizeControlBar* pBar, CPoint ptScreen);
    int GetTabStripHeight() const;
    // The tab strip that groups bars docked in one place; NULL before the dock bar's
    // window exists.
    COXDockTabCtrl* GetDockTabCtrl() { return m_wndDockTabCtrl.m_hWnd != nullptr ? &m_wndDockTabCtrl : nullptr; }
    // Puts the tab strip along the bottom edge at its current height, under the page
    // shown and as wide as it.
    void RepositionTabCtrl();

    void GetRowStats(int nFirst, OXRowStats& stats, const CPtrArray& arrBars) const;
    void DistributeRow(int nFirst, int nLength, const CPtrArray& arrBars);
    void EqualizeRow(int nFirst);
    void EqualizeAllRows();
    // Shares the row of a bar that came in among its bars, to the dock bar's length.
    void MakeRoomFor(CControlBar* pBar);
    int CountBarsInRow(COXSizeControlBar* pBar);
    COXSizeControlBar* FindSizeControlBar(CControlBar* pSkip = nullptr);
    COXCoolToolBar* FindCoolToolBar(CControlBar* pSkip = nullptr);
    CControlBar* GetFirstControlBar();
    int CountSizeControlBars(CControlBar* pSkip = nullptr);
    BOOL IsHorz() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    static BOOL IsSizeable(CControlBar* pBar);
    // Drags the splitter from the point (client coordinates) and gives the bars their
    // new sizes; nothing moves where fewer than two bars are involved.
    void TrackSplitter(COXSplitterRect* pSplitter, CPoint point);

    // COXSizeDockBarSkinClient
    CWnd* GetDockBarWnd() override { return this; }
    BOOL HasSizeControlBars() override { return CountSizeControlBars() > 0; }

    COXDockbarSkin* GetDockbarSkin();

    CObArray m_arrSplitters;
    // Docked bars that are not visible, refilled by every layout pass of the frame.
    CPtrArray m_arrHiddenBars;

protected:
    COXSplitterRect* GetSplitter(int nIndex) const { return static_cast<COXSplitterRect*>(m_arrSplitters[nIndex]); }
    void DeleteSplitters();
    COXSplitterRect* SplitterFromPoint(CPoint point) const;
    void AddSplitter(int nType, const CRect& rect, int nBarIndex);
    // Where a row starts and ends (the entry of its closing NULL).
    int RowStart(int nIndex) const;
    int RowEnd(int nIndex) const;
    CControlBar* BarAtIndex(int nIndex) const;
    // Moves a drop point off a menu bar (or, for a dropped menu bar, off any bar).
    void SkipMenuBarAt(CControlBar* pBar, CPoint& ptDrop) const;
    int LengthOf(const CRect& rect) const { return IsHorz() ? rect.Width() : rect.Height(); }
    int ThicknessOf(const CRect& rect) const { return IsHorz() ? rect.Height() : rect.Width(); }
    void SetBarLength(COXSizeControlBar* pBar, int nLength, int nThickness, BOOL bResize);
    int GetBarLength(CControlBar* pBar) const;
    int DockLength() const;
    int ShrinkRoom(int nFrom, int nTo, int nStep, int nWanted) const;
    void ShrinkBars(int nFrom, int nTo, int nStep, int nAmount);
    CRect AvailableRect();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

    COXSplitterRect* m_pSplitCapture = nullptr;
    HCURSOR m_hcurSizeWE = nullptr;
    HCURSOR m_hcurSizeNS = nullptr;
    CSize m_sizeLast{0, 0};
    int m_nLastLayoutSignature = 0;
    COXDockTabCtrl m_wndDockTabCtrl{this};
    COXDockbarSkin* m_pOwnSkin = nullptr;

    DECLARE_MESSAGE_MAP()
};
