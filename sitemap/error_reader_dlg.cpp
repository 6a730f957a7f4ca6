/*
 * Finds the newest exception report in the temporary folder and shows its text once, when the
 * dialog opens. FindNewestReport searches by name and OnInitDialog reads the file it names into
 * the edit control.
 */
#include "sitemap/error_reader_dlg.h"

#include "foundation/text_files.h"
#include "framework/app/based_app.h"
#include "framework/exceptions/exception_report.h"
#include "resources/panes_resource.h"
#include "resources/resource.h"
#include "sitemap/generate_page.h"

CErrorReaderDlg::CErrorReaderDlg(CWnd* pParent) : CBaseDlg(IDD_ERROR_READER, pParent) {
    m_strName = "CErrorReaderDlg";
}

void CErrorReaderDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnClose);
    DDX_Control(pDX, IDC_ERROR_REPORT, m_editReport);
}

CString CErrorReaderDlg::FindNewestReport() {
    // Every fault writes a report of its own, named after its date and time, so the
    // greatest name is the newest report.
    const CString folder = GetTempFolderPath();
    CString newest;
    WIN32_FIND_DATA found{};
    HANDLE search = ::FindFirstFile(folder + kExceptionReportAppName + "*.err", &found);
    if (search == INVALID_HANDLE_VALUE)
        return CString();
    do {
        // Directories are skipped. An empty `newest` compares below any name, so the first file
        // found is always taken.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && CString(found.cFileName).Compare(newest) > 0)
            newest = found.cFileName;
    } while (::FindNextFile(search, &found));
    ::FindClose(search);
    // A search that matched only directories leaves `newest` empty and returns an empty path.
    return newest.IsEmpty() ? CString() : folder + newest;
}

BOOL CErrorReaderDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // The report grows with the dialog on both axes, while the Close button moves to keep its
    // place at the corner.
    AddControlByMode(m_editReport.m_hWnd, mdResize, mdResize);
    AddControlByMode(m_btnClose.m_hWnd, mdRepos, mdRepos);
    SetButtonLook(m_btnClose, IDI_CANCEL, "Close this dialog");
    const CString path = FindNewestReport();
    CString text;
    // The file is checked again here because it may be gone since the search.
    if (!path.IsEmpty() && ::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES)
        text = CBasedApp::ReadTextFile(path, false);
    else
        text = "No file";
    m_editReport.SetWindowText(text);
    return TRUE;
}
