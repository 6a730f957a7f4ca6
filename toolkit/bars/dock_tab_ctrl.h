// The tab strip along the bottom of a size dock bar. Sizeable bars docked in one place
// become pages of one group: each tab carries its bar, only the selected page's bar is
// shown, and a tab dragged away drags its bar out of the group.
#pragma once

#include "afxcmn.h"
#include "afxext.h"
#include "afxwin.h"
#include "toolkit/decor/skinned_controls.h"

class COXSizeControlBar;
class COXSizeDockBar;

class COXDockTabCtrl : public COXSkinnedTabCtrl {
    DECLARE_DYNAMIC(COXDockTabCtrl)
public:
    explicit COXDockTabCtrl(COXSizeDockBar* pSizeDockBar);
    ~COXDockTabCtrl() override;

    // The page that carries the bar; -1 when there is none.
    int FindTab(CControlBar* pBar);
    // The page under a screen point in the dock bar's lowest strip: -1 outside that
    // strip, the first page (0) when the point is in it but on no tab.
    int TabFromPoint(CPoint ptScreen, CControlBar* pBar = nullptr);
    // Moves a page to another place once the screen point has passed the middle of the
    // tab it goes to.
    void MoveTab(int nFrom, int nTo, CPoint ptScreen);
    CControlBar* GetTabBar(int nIndex);
    // Makes the bar a page at nIndex and selects it; the dock bar's other sizeable bars
    // become pages first. Without bRefresh the other pages are only hidden.
    void InsertTab(COXSizeControlBar* pBar, int nIndex, BOOL bRefresh);
    // Takes the bar's page out; a group left with one page is dissolved.
    void RemoveTab(COXSizeControlBar* pBar);
    // Shows the selected page's bar, sized to the dock bar, and hides the others.
    void Refresh();
    // Drops the pages whose bars no longer dock in the dock bar.
    void RemoveStrayTabs();

    // A point this close above the dock bar's bottom edge counts as on the tab strip.
    static constexpr int kHitStripHeight = 48;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    int InsertPage(int nIndex, CControlBar* pBar);
    void ShowPageBar(CControlBar* pBar, BOOL bShow);

    CFont m_font;
    CControlBar* m_pLastSelectedBar = nullptr;
    COXSizeDockBar* m_pSizeDockBar;
    CPoint m_ptButtonDown{0, 0};
};
