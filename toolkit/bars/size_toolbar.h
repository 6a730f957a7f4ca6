// A toolbar on a sizeable bar: a common toolbar control that wraps its buttons to
// whatever size the user gives the bar. The size dock bar lays it out like an ordinary
// toolbar: it shares no row length and gets no splitters.
#pragma once

#include "afxcmn.h"
#include "afxext.h"
#include "toolkit/bars/size_control_bar.h"

constexpr UINT OX_IDC_SIZETOOLBAR = 99;

// The toolbar control: a press between buttons goes to the bar, which drags.
class COXToolBarCtrl : public CToolBarCtrl {
    DECLARE_DYNAMIC(COXToolBarCtrl)
public:
    // The button (not a separator) under the point, or -1.
    int ButtonFromPoint(CPoint point) const;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()

private:
    // The window a press between the buttons goes to: the owner, or the parent.
    CWnd* PressTarget() const;
    void Forward(UINT message, UINT nFlags, CPoint point);
    // Set from a press between the buttons until the button is released or the target
    // takes the mouse: the moves go to the target, which starts its drag on them.
    BOOL m_bForwarding = FALSE;
};

class COXSizeToolBar : public COXSizeControlBar {
    DECLARE_DYNAMIC(COXSizeToolBar)
public:
    explicit COXSizeToolBar(DWORD dwSizeBarStyle = 0);

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCRECT lpRect = nullptr);
    AFX_HIDES_BASE_CREATE_END

    // The ids the buttons may have (0 a separator); the array is the caller's.
    void SetButtons(const UINT* lpIDArray, int nIDCount);
    int CommandToIndex(UINT nID) const;
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetSizes(SIZE sizeButton, SIZE sizeImage);
    BOOL AddButtons(const UINT* lpIDArray, int nIDCount);
    COXToolBarCtrl& GetToolBarCtrl() { return m_ToolCtrl; }

    void OnSizedOrDocked(int cx, int cy, BOOL bFloating, int nFlags) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    CSize m_sizeImage{16, 15};

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnNeedText(NMHDR* pNMHDR);
    BOOL OnGetButtonInfo(NMTOOLBARA* pInfo);

    COXToolBarCtrl m_ToolCtrl;
    CBitmap m_bitmap;
    const UINT* m_pBitmapIds = nullptr;
    int m_nBitmapButtons = 0;

    DECLARE_MESSAGE_MAP()
};

// Updates one button of a size toolbar.
class COXToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
};
