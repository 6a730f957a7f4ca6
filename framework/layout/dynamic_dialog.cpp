/*
 * Implements resizable dialogs. Each one hands itself to the layout only after the base
 * OnInitDialog has created its controls, and releases it in its destructor. The top-level dialog
 * keeps its placement under a name built from its template ID. The child dialog keeps no name and
 * tracks scrolling. The bar dialog is created modeless inside its bar and cannot be closed.
 */
#include "framework/layout/dynamic_dialog.h"

IMPLEMENT_DYNAMIC(cdxCDynamicDialog, CDialog)
IMPLEMENT_DYNAMIC(cdxCDynamicChildDlg, cdxCDynamicDialog)
IMPLEMENT_DYNAMIC(cdxCDynamicBarDlg, cdxCDynamicChildDlg)

BEGIN_MESSAGE_MAP(cdxCDynamicDialog, CDialog)
    ON_WM_PARENTNOTIFY()
    ON_DYNAMIC_LAYOUT_MESSAGES()
END_MESSAGE_MAP()

cdxCDynamicDialog::cdxCDynamicDialog(UINT nIDTemplate, CWnd* pParent, int freedom, UINT flags)
    : CDialog(nIDTemplate, pParent), cdxCDynamicWndEx(freedom, flags) {
    // Example: template 0x81 gives "ID=0x00000081". A zero template gets no name.
    if (nIDTemplate)
        m_sAutoPosName.Format("ID=0x%08lx", static_cast<unsigned long>(nIDTemplate));
}

cdxCDynamicDialog::~cdxCDynamicDialog() { DoOnDestroy(); }

BOOL cdxCDynamicDialog::OnInitDialog() {
    BOOL result = CDialog::OnInitDialog();
    // Runs after the base call, so the template's controls exist to be registered.
    DoOnCreate(this);
    return result;
}

IMPLEMENT_DYNAMIC_LAYOUT_HANDLERS(cdxCDynamicDialog, CDialog)

cdxCDynamicChildDlg::cdxCDynamicChildDlg(UINT nIDTemplate, CWnd* pParent, int freedom, UINT flags)
    : cdxCDynamicDialog(nIDTemplate, pParent, freedom, flags) {
    // A child's place is its parent's business: nothing is stored.
    m_sAutoPosName.Empty();
    // A child may be scrolled by its parent, so its layout follows the scroll position.
    m_useScrollPos = true;
}

BEGIN_MESSAGE_MAP(cdxCDynamicBarDlg, cdxCDynamicChildDlg)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

cdxCDynamicBarDlg::cdxCDynamicBarDlg(UINT nIDTemplate, CWnd* pParent)
    : cdxCDynamicChildDlg(nIDTemplate, pParent, fdAll, flAntiFlicker), m_nTemplateId(nIDTemplate) {}

bool cdxCDynamicBarDlg::CreateInBar(CWnd* pParent) { return Create(m_nTemplateId, pParent) != FALSE; }

void cdxCDynamicBarDlg::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// OnCancel is empty here, so closing leaves the dialog open.
void cdxCDynamicBarDlg::OnClose() { OnCancel(); }
