#include "sitemap/pane_dialogs.h"

#include "resources/panes_resource.h"

cdxCDynamicChildDlg::cdxCDynamicChildDlg(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

cdxCDynamicBarDlg::cdxCDynamicBarDlg(UINT nIDTemplate, CWnd* pParentWnd)
    : cdxCDynamicChildDlg(nIDTemplate, pParentWnd), m_nTemplateId(nIDTemplate) {}

BOOL cdxCDynamicBarDlg::Create(CWnd* pParent) { return CDialog::Create(m_nTemplateId, pParent); }

void cdxCDynamicBarDlg::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

CLeftTopDlg::CLeftTopDlg() : cdxCDynamicBarDlg(IDD_LEFT_TOP, nullptr) {}
CLeftTopDlg::~CLeftTopDlg() = default;
CLeftBottomDlg::CLeftBottomDlg() : cdxCDynamicBarDlg(IDD_LEFT_BOTTOM, nullptr) {}
CLeftBottomDlg::~CLeftBottomDlg() = default;
CBottomLeftDlg::CBottomLeftDlg() : cdxCDynamicBarDlg(IDD_BOTTOM_LEFT, nullptr) {}
CBottomLeftDlg::~CBottomLeftDlg() = default;
CBottomRightDlg::CBottomRightDlg() : cdxCDynamicBarDlg(IDD_BOTTOM_RIGHT, nullptr) {}
CBottomRightDlg::~CBottomRightDlg() = default;
