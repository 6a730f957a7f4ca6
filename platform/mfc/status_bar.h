// The status bar and the toolbar as control bars: they keep their panes and buttons,
// size themselves in the frame's layout, update from the command handlers at idle
// time, and leave the drawing to the status bar and toolbar controls they wrap.
#pragma once

#include "platform/core/cstring.h"
#include "platform/mfc/toolbar_ctrl.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/hides_base_create.h"

#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

struct AFX_STATUSPANE {
    UINT nID;
    int cxText;
    UINT nStyle;
    UINT nFlags;  // the text waits to go to the control
    CString strText;
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT nID = AFX_IDW_STATUS_BAR);
    AFX_HIDES_BASE_CREATE_END
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; ID_SEPARATOR makes a pane the program fills itself. The first
    // pane stretches and carries the menu prompts.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneText(int nIndex, CString& rString) const;
    CString GetPaneText(int nIndex) const;
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    int GetCount() const { return m_nCount; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);

protected:
    AFX_STATUSPANE* Pane(int nIndex) const;
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
    int m_nMinHeight;

    DECLARE_MESSAGE_MAP()
};

// The toolbar's buttons come from a toolbar resource (the bitmap of images and the
// command of each button) or from SetButtons.
#define TBBS_BUTTON 0x00
#define TBBS_SEPARATOR 0x01
#define TBBS_CHECKBOX 0x02
#define TBBS_GROUP 0x04
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN 0x08
#define TBBS_CHECKED 0x0100
#define TBBS_INDETERMINATE 0x1000
#define TBBS_DISABLED 0x0400
#define TBBS_PRESSED 0x0200
// The button ends its row: set by the bar's own layout.
#define TBBS_WRAPPED 0x2000
#define TBBS_HIDDEN 0x0800

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                        UINT nID = AFX_IDW_TOOLBAR);
    AFX_HIDES_BASE_CREATE_END
    virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                          DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                          UINT nID = AFX_IDW_TOOLBAR);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // lpIDArray null: nIDCount empty buttons to be set up one by one.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;
    int GetCount() const { return m_nCount; }
    // The same window seen through the control's own wrapper.
    CToolBarCtrl& GetToolBarCtrl() const {
        m_ctrlView.m_hWnd = m_hWnd;
        return m_ctrlView;
    }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The command of the button under the point, with the button's rectangle as the
    // tool; -1 on a separator or off the buttons. A control placed on the bar is a
    // tool of its own.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    CSize m_sizeButton;
    CSize m_sizeImage;
    HBITMAP m_hbmImageWell;

    struct Button {
        UINT nID;
        UINT nStyle;
        int iImage;
        CString strText;
    };

protected:
    // The layout steps. The buttons go through them as the control's TBBUTTON records
    // (iBitmap of a separator is its width); with LM_COMMIT the rows found are kept:
    // the wrap flags go to the buttons and the control, and a floating bar that sizes
    // itself remembers its width in m_nMRUWidth.
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);
    // The size of the buttons as wrapped, borders not counted.
    virtual CSize CalcSize(TBBUTTON* pData, int nCount);
    // Sets the wrap flags so that no row is wider than nWidth where a row can be broken;
    // answers the number of rows.
    virtual int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth);
    // Wraps the buttons for a length: the narrowest layout with as few rows as nLength
    // wide allows, or with bVert the one whose height comes nearest nLength.
    virtual void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE);
    // The buttons as the control's records, and the wrap flags put back from them.
    void GetButtonRecords(TBBUTTON* pData) const;
    void CommitWrapFlags(const TBBUTTON* pData);

    // Shares the bar's handle without owning it: never in the handle map.
    mutable CToolBarCtrl m_ctrlView;
    Button* ButtonAt(int nIndex) const;
    void SyncButtonToControl(int nIndex, bool bWithText = false);
    void SetButtonState(int nIndex, UINT nState);

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()
};
