// Standard controls that let the current skin paint them: a combo box painted and hot
// tracked through the toolbar skin, and a tab control with its scroll arrows painted
// through the tab skin. The tab control is the base of the toolkit's docked-bar tabs,
// tabbed workspace and 3-D tab views.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "toolkit/decor/element_skins.h"

class COXSkinnedComboBox : public CComboBox {
    DECLARE_DYNCREATE(COXSkinnedComboBox)
public:
    COXSkinnedComboBox();
    ~COXSkinnedComboBox() override;

    COXToolbarSkin* GetToolbarSkin();
    // TRUE when the common controls are version 6.0 or later: the field frame is wider.
    BOOL IsCommonControls6() const { return m_bCommonControls6; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnChangeState();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    COXToolbarSkin* m_pToolbarSkin = nullptr;
    BYTE m_bCommonControls6 = FALSE;
    // Whether this control counts towards the thread's hot-tracking hook.
    bool m_bHooked = false;
};

class COXSkinnedSpinCtrl : public CSpinButtonCtrl {
    DECLARE_DYNCREATE(COXSkinnedSpinCtrl)
public:
    COXSkinnedSpinCtrl() = default;
    ~COXSkinnedSpinCtrl() override;

    COXTabSkin* GetTabSkin();

protected:
    void PreSubclassWindow() override;
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    COXTabSkin* m_pTabSkin = nullptr;
};

class COXSkinnedTabCtrl : public CTabCtrl {
    DECLARE_DYNAMIC(COXSkinnedTabCtrl)
public:
    COXSkinnedTabCtrl() = default;
    ~COXSkinnedTabCtrl() override;

    // The current scheme's tab skin, else the control's own Classic one; never NULL.
    COXTabSkin* GetTabSkin();
    // The embedded control that draws the scroll arrows once a skin has attached it.
    COXSkinnedSpinCtrl* GetSpinCtrl() { return &m_spin; }
    // A derived control that draws its own arrows forbids attaching them.
    BOOL IsSpinAttachForbidden() const { return m_bNoSpinAttach; }
    void ForbidSpinAttach(BOOL bForbid) { m_bNoSpinAttach = bForbid; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    COXTabSkin* m_pTabSkin = nullptr;
    COXSkinnedSpinCtrl m_spin;
    BOOL m_bNoSpinAttach = FALSE;
};
