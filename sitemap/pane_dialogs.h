// The dialogs the main frame's docking bars host: two tabbed panes ("Sites" and the
// two browser pages) and two panes that each show one browser.
#pragma once

#include "stdafx_platform.h"

// A resizable dialog meant to live inside another window.
class cdxCDynamicChildDlg : public CDialog {
public:
    cdxCDynamicChildDlg(UINT nIDTemplate, CWnd* pParentWnd);
};

// The dialog a docking bar hosts: it creates itself from its own template.
class cdxCDynamicBarDlg : public cdxCDynamicChildDlg {
public:
    cdxCDynamicBarDlg(UINT nIDTemplate, CWnd* pParentWnd);

    using cdxCDynamicChildDlg::Create;
    // Creates the window from the stored template as a child of pParent.
    virtual BOOL Create(CWnd* pParent);
    // Passes command updates on to the dialog's controls.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

protected:
    // Enter and Escape in a pane do nothing.
    void OnOK() override {}
    void OnCancel() override {}

    UINT m_nTemplateId;
};

class CLeftTopDlg : public cdxCDynamicBarDlg {
public:
    CLeftTopDlg();
    ~CLeftTopDlg() override;
};

class CLeftBottomDlg : public cdxCDynamicBarDlg {
public:
    CLeftBottomDlg();
    ~CLeftBottomDlg() override;
};

class CBottomLeftDlg : public cdxCDynamicBarDlg {
public:
    CBottomLeftDlg();
    ~CBottomLeftDlg() override;
};

class CBottomRightDlg : public cdxCDynamicBarDlg {
public:
    CBottomRightDlg();
    ~CBottomRightDlg() override;
};
