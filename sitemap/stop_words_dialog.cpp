/*
 * Sets up the filter-word dialog: the constructor names it, DoDataExchange binds the two buttons
 * and moves m_sText into and out of the edit box, and OnInitDialog lays out the controls and sets
 * their texts and icons.
 */
#include "sitemap/stop_words_dialog.h"

#include "resources/panes_resource.h"
#include "resources/resource.h"
#include "sitemap/generate_page.h"

CStopWordsDialog::CStopWordsDialog(CWnd* pParent) : CBaseDlg(IDD_STOP_WORDS, pParent) {
    m_strName = "CStopWordsDialog";
}

void CStopWordsDialog::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Text(pDX, IDC_STOP_WORDS_EDIT, m_sText);
}

BOOL CStopWordsDialog::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // The edit box is added in resize mode on both axes and the two buttons in reposition mode, so
    // the layout follows the dialog's size.
    AddControlByMode(::GetDlgItem(m_hWnd, IDC_STOP_WORDS_EDIT), mdResize, mdResize);
    AddControlByMode(m_btnOk.m_hWnd, mdRepos, mdRepos);
    AddControlByMode(m_btnCancel.m_hWnd, mdRepos, mdRepos);
    SetWindowText("Edit Filters");
    SetDlgItemText(IDC_STOP_WORDS_PROMPT,
                   "Enter filters - urls and words and symbols that will be ignored during creation a Site Map");
    m_btnCancel.SetWindowText("Cancel");
    SetButtonLook(m_btnOk, IDI_OK, "OK");
    SetButtonLook(m_btnCancel, IDI_CANCEL, "Cancel");
    return TRUE;
}
