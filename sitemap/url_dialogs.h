// The two small dialogs around the URL list: one URL with its fields to add or edit,
// and the list of every URL with a tick each, to leave some out of the sitemap.
#pragma once

#include <vector>

#include "afxwin.h"
#include "controls/chrome/button_st.h"
#include "sitemap/corvale_doc.h"

class CAddUrlDlg : public CDialog {
public:
    explicit CAddUrlDlg(CWnd* pParent = nullptr);

    // "http://" in front of a typed address that names no scheme; the text trimmed.
    static CString NormaliseUrl(CString url);

    CString m_sUrl;
    CString m_sDate;
    CString m_sPriority;
    CString m_sPeriod;
    bool m_bEditMode = false;
    CButtonST m_btnOk;
    CButtonST m_btnCancel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnFieldChange();
    DECLARE_MESSAGE_MAP()

private:
    // OK only while none of the four fields is empty.
    void UpdateOkButton();
};

class CSelectUrlsDlg : public CDialog, public CUrlSelection {
public:
    explicit CSelectUrlsDlg(CWnd* pParent = nullptr);

    // The selection step of the sitemap text: the dialog over `doc`.
    void SelectUrls(CCorvaleDoc& doc) override;

    CCheckListBox m_wndList;
    CButtonST m_btnOk;
    CButtonST m_btnCancel;
    CButtonST m_btnCheckAll;
    CButtonST m_btnUncheckAll;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCheckAll();
    afx_msg void OnUncheckAll();
    DECLARE_MESSAGE_MAP()

private:
    void SetAllChecks(int check);
    CCorvaleDoc* m_pDoc = nullptr;
    // The list's check state lives in the item data, so the record index of each item
    // is kept here (item i shows record m_arrIndex[i]).
    std::vector<INT_PTR> m_arrIndex;
};
