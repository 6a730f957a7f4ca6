// Resizable dialogs: the top-level dialog that keeps its placement per template, the
// child dialog that never stores one, and the dialog hosted in a docking bar, which
// lives as long as its bar.
#pragma once

#include <afxwin.h>

#include "framework/layout/dynamic_wnd.h"

class cdxCDynamicDialog : public CDialog, public cdxCDynamicWndEx {
    DECLARE_DYNAMIC(cdxCDynamicDialog)
public:
    explicit cdxCDynamicDialog(UINT nIDTemplate = 0, CWnd* pParent = nullptr, int freedom = fdAll,
                               UINT flags = flSizeIcon | flAntiFlicker);
    ~cdxCDynamicDialog() override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;

    DECLARE_DYNAMIC_LAYOUT_HANDLERS()
    DECLARE_MESSAGE_MAP()
};

class cdxCDynamicChildDlg : public cdxCDynamicDialog {
    DECLARE_DYNAMIC(cdxCDynamicChildDlg)
public:
    explicit cdxCDynamicChildDlg(UINT nIDTemplate = 0, CWnd* pParent = nullptr, int freedom = fdAll,
                                 UINT flags = flAntiFlicker);
};

class cdxCDynamicBarDlg : public cdxCDynamicChildDlg {
    DECLARE_DYNAMIC(cdxCDynamicBarDlg)
public:
    explicit cdxCDynamicBarDlg(UINT nIDTemplate = 0, CWnd* pParent = nullptr);
    // Makes the modeless dialog inside its bar.
    virtual bool CreateInBar(CWnd* pParent);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    UINT TemplateId() const { return m_nTemplateId; }

protected:
    // Enter, Escape and closing never end a hosted dialog.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nTemplateId;
};
