// Modeless search, and search and replace, over an editor that the owner hands them.
// Each dialog deletes itself when its window goes and clears the owner's pointer to it.
#pragma once

#include <afxwin.h>

#include "controls/chrome/button_st.h"
#include "controls/scintilla_wnd.h"
#include "framework/windows/base_dlg.h"

// The search and replacement histories the application keeps for its life (filled
// from the profile at start-up); entries are appended and shown newest first.
CStringArray& GetFindHistory();
CStringArray& GetReplaceHistory();

class CFindDlg : public CBaseDlg {
public:
    explicit CFindDlg(CWnd* parent = nullptr);
    // Where the owner keeps its pointer to this dialog; cleared when the window goes.
    void SetOwnerPointer(CFindDlg** pointer) { m_ppOwnerPointer = pointer; }
    virtual BOOL InitTexts();

    CScintillaWnd* m_pEditor = nullptr;
    CComboBox m_cSearchText;
    int m_bMatchCase = 0;
    int m_bRegularExpressions = 0;
    int m_bWholeWords = 0;
    CButtonST m_btnClose;
    CButtonST m_btnFindNext;
    CButtonST m_btnFindPrevious;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnFindNext();
    afx_msg void OnFindPrevious();
    DECLARE_MESSAGE_MAP()

private:
    void Search(bool forward);
    CFindDlg** m_ppOwnerPointer = nullptr;
};

class CReplaceDlg : public CBaseDlg {
public:
    explicit CReplaceDlg(CWnd* parent = nullptr);
    void SetOwnerPointer(CReplaceDlg** pointer) { m_ppOwnerPointer = pointer; }
    virtual BOOL InitTexts();

    CScintillaWnd* m_pEditor = nullptr;
    int m_nDirection = 1;  // 1 forward, 0 backward
    CComboBox m_cSearchText;
    CComboBox m_cReplaceText;
    int m_bMatchCase = 0;
    int m_bRegularExpressions = 0;
    int m_bWholeWords = 0;
    int m_bSelectionOnly = 0;
    CButtonST m_btnReplace;
    CButtonST m_btnFindNext;
    CButtonST m_btnFindPrevious;
    CButtonST m_btnReplaceAll;
    CButtonST m_btnClose;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnFindNext();
    afx_msg void OnFindPrevious();
    afx_msg void OnReplace();
    afx_msg void OnReplaceAll();
    afx_msg void OnSelectionOnly();
    DECLARE_MESSAGE_MAP()

private:
    DWORD Flags() const;
    void Search(bool forward);
    CReplaceDlg** m_ppOwnerPointer = nullptr;
};
