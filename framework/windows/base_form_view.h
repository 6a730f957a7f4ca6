// The bases of the program's dialog-template views: a resizable form view with a
// profile section and a context menu that mirrors its buttons, and a form view that
// holds a tab control of child-dialog pages and reopens on the tab last shown.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "controls/chrome/dialog_tab_ctrl.h"
#include "framework/layout/dynamic_form_view.h"
#include "framework/windows/base_dlg.h"

class CBaseFormView : public cdxCDynamicFormView {
    DECLARE_DYNAMIC(CBaseFormView)
public:
    explicit CBaseFormView(UINT nIDTemplate);

    CString m_strSection;
    UINT m_nContextMenuId;

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    DECLARE_MESSAGE_MAP()
};

class CBaseTabCtrlFormView : public CBaseFormView {
    DECLARE_DYNAMIC(CBaseTabCtrlFormView)
public:
    static constexpr int kTabCtrlId = 1023;
    explicit CBaseTabCtrlFormView(UINT nIDTemplate) : CBaseFormView(nIDTemplate) {}

    // Adds a page before the initial update; the derived view owns the page.
    void AddTab(const CString& title, CBaseDlg* pPage);
    virtual void CreateTabs();
    virtual void OnTabsCreated() {}
    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Ctrl+Tab and Ctrl+Page Down (Ctrl+Shift+Tab, Ctrl+Page Up back) switch the pages.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CStringArray m_arrTabTitles;
    CArray<CBaseDlg*, CBaseDlg*> m_arrTabPages;
    CDialogTabCtrl m_TabCtrl;

protected:
    // Enter and Escape pressed in a page come to the view, the dialog its pages' keys
    // navigate in; they are the shown page's.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
