// The base of every dialog of the framework and the program: resizable, with its size
// kept under its name in "Settings", profile access under that name, a context menu
// that mirrors its buttons, and an optional background brush, image list and labels.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "controls/chrome/label.h"
#include "framework/layout/dynamic_dialog.h"

class CBaseDlg : public cdxCDynamicDialog {
    DECLARE_DYNAMIC(CBaseDlg)
public:
    CBaseDlg();
    explicit CBaseDlg(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CBaseDlg() override;

    int GetProfileInt(const CString& key, int nDefault);
    BOOL WriteProfileInt(const CString& key, int value);
    CString GetProfileString(const CString& key, const CString& strDefault);
    BOOL WriteProfileString(const CString& key, const CString& value);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Ctrl+Tab and Ctrl+Page Down (Ctrl+Shift+Tab, Ctrl+Page Up back) switch the pages of
    // the tab control the dialog is a page of or holds, before the dialog keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    virtual bool CanBeShown() { return true; }
    // Stores what the dialog shows; a page of a dialog that cannot store returns false
    // and keeps its dialog open.
    virtual bool StoreData() { return true; }

    CString m_strName;
    HBRUSH m_hBackgroundBrush = nullptr;
    CArray<CLabel*, CLabel*> m_arrLabels;
    CImageList* m_pImageList;
    UINT m_nTemplateId;
    UINT m_nContextMenuId;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
