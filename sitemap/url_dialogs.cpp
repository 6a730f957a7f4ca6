/*
 * Implements both URL dialogs. CAddUrlDlg copies its four strings into the edit boxes when it
 * opens, keeps OK enabled only while every box holds text, and on OK reads them back with the
 * address passed through NormaliseUrl. CSelectUrlsDlg, run through SelectUrls, lists each record's
 * URL with a tick, and on OK removes from the document every record whose tick was cleared.
 */
#include "sitemap/url_dialogs.h"

#include <cctype>

#include "resources/resource.h"
#include "sitemap/generate_page.h"

BEGIN_MESSAGE_MAP(CAddUrlDlg, CDialog)
    ON_EN_CHANGE(IDC_URL, &CAddUrlDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_DATE, &CAddUrlDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_PRIORITY, &CAddUrlDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_PERIOD, &CAddUrlDlg::OnFieldChange)
END_MESSAGE_MAP()

namespace {
// The four edit boxes UpdateOkButton checks; the message map sends a change in any of them to the
// same handler.
const UINT kFields[] = {IDC_URL, IDC_DATE, IDC_PRIORITY, IDC_PERIOD};
}

CAddUrlDlg::CAddUrlDlg(CWnd* pParent) : CDialog(IDD_ADD_URL, pParent) {}

CString CAddUrlDlg::NormaliseUrl(CString url) {
    url.Trim();
    // Any scheme followed by "://" stays as typed, whatever its case.
    const int separator = url.Find("://");
    bool hasScheme = separator > 0;
    for (int i = 0; hasScheme && i < separator; ++i) {
        const char c = url[i];
        hasScheme = std::isalpha(static_cast<unsigned char>(c)) ||
                    (i > 0 && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'));
    }
    return hasScheme ? url : "http://" + url;
}

void CAddUrlDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CAddUrlDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetButtonLook(m_btnOk, IDI_OK, "OK");
    SetButtonLook(m_btnCancel, IDI_CANCEL, "Cancel");
    if (m_bEditMode)
        SetWindowText("Edit Selected Item");
    SetDlgItemText(IDC_URL, m_sUrl);
    SetDlgItemText(IDC_DATE, m_sDate);
    SetDlgItemText(IDC_PRIORITY, m_sPriority);
    SetDlgItemText(IDC_PERIOD, m_sPeriod);
    UpdateOkButton();
    return TRUE;
}

void CAddUrlDlg::OnFieldChange() { UpdateOkButton(); }

void CAddUrlDlg::UpdateOkButton() {
    bool allFilled = true;
    for (UINT id : kFields) {
        CWnd* pEdit = GetDlgItem(static_cast<int>(id));
        // A missing control counts as empty, so OK stays disabled.
        allFilled = allFilled && pEdit && pEdit->GetWindowTextLength() > 0;
    }
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(allFilled);
}

void CAddUrlDlg::OnOK() {
    CString url;
    GetDlgItemText(IDC_URL, url);
    // Only the URL is trimmed and normalised; the other three fields are stored exactly as typed.
    m_sUrl = NormaliseUrl(url);
    GetDlgItemText(IDC_DATE, m_sDate);
    GetDlgItemText(IDC_PRIORITY, m_sPriority);
    GetDlgItemText(IDC_PERIOD, m_sPeriod);
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CSelectUrlsDlg, CDialog)
    ON_BN_CLICKED(IDC_CHECK_ALL, &CSelectUrlsDlg::OnCheckAll)
    ON_BN_CLICKED(IDC_UNCHECK_ALL, &CSelectUrlsDlg::OnUncheckAll)
END_MESSAGE_MAP()

CSelectUrlsDlg::CSelectUrlsDlg(CWnd* pParent) : CDialog(IDD_SELECT_URLS, pParent) {}

// m_pDoc is set only while the modal loop runs, where OnInitDialog and OnOK read it, and is
// cleared afterwards so the dialog keeps no pointer past this call.
void CSelectUrlsDlg::SelectUrls(CCorvaleDoc& doc) {
    m_pDoc = &doc;
    DoModal();
    m_pDoc = nullptr;
}

void CSelectUrlsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_URL_LIST, m_wndList);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_CHECK_ALL, m_btnCheckAll);
    DDX_Control(pDX, IDC_UNCHECK_ALL, m_btnUncheckAll);
}

BOOL CSelectUrlsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetButtonLook(m_btnOk, IDI_OK, "OK");
    SetButtonLook(m_btnCancel, IDI_CANCEL, "Cancel");
    SetButtonLook(m_btnCheckAll, IDI_CHECK_ALL, "Select All Urls");
    SetButtonLook(m_btnUncheckAll, IDI_UNCHECK_ALL, "Deselect All Urls");
    m_arrIndex.clear();
    // Opened through DoModal directly, the dialog falls back to g_pCorvaleDoc and keeps it for
    // OnOK.
    CCorvaleDoc* pDoc = m_pDoc ? m_pDoc : g_pCorvaleDoc;
    m_pDoc = pDoc;
    if (pDoc) {
        for (INT_PTR i = 0; i < pDoc->m_arrLinks.GetSize(); ++i) {
            const int item = m_wndList.AddString(pDoc->m_arrLinks[i]->m_sUrl);
            // An item the list box fails to add gets no entry in m_arrIndex either.
            if (item < 0)
                continue;
            m_wndList.SetCheck(item, 1);
            m_arrIndex.push_back(i);
        }
    }
    return TRUE;
}

void CSelectUrlsDlg::SetAllChecks(int check) {
    for (int i = 0; i < m_wndList.GetCount(); ++i)
        m_wndList.SetCheck(i, check);
}

void CSelectUrlsDlg::OnCheckAll() { SetAllChecks(1); }

void CSelectUrlsDlg::OnUncheckAll() { SetAllChecks(0); }

void CSelectUrlsDlg::OnOK() {
    // From the end, so that the indices of the items still to visit stay valid.
    if (m_pDoc) {
        for (int i = m_wndList.GetCount() - 1; i >= 0; --i) {
            // The bound check passes over list items that have no recorded index.
            if (!m_wndList.GetCheck(i) && static_cast<size_t>(i) < m_arrIndex.size())
                m_pDoc->RemoveLink(m_arrIndex[static_cast<size_t>(i)]);
        }
    }
    EndDialog(IDOK);
}
