/*
 * Keeps one print job's page range inside the PRINTDLG record of a CPrintDialog that CPrintInfo
 * owns, so the dialog and the print loop read the same numbers. DoPreparePrinting takes printer
 * defaults for direct printing and otherwise runs the dialog, and succeeds only with a printer DC.
 * OnFilePrint calls the view's hooks in order: OnPreparePrinting, OnBeginPrinting, then
 * OnPrepareDC and OnPrint for each page, then OnEndPrinting. Copies are made by repeating pages
 * rather than left to the printer.
 */
#include "platform/mfc/print_info.h"

#include "platform/mfc/common_dialogs.h"
#include "platform/mfc/dc.h"
#include "platform/mfc/document.h"
#include "platform/mfc/view.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/gdi/dc.h"

// Until the view narrows it, the range is the widest a WORD allows, 1 to 0xFFFF, and from/to cover
// all of it.
CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)),
      m_bDocObject(FALSE),
      m_bDirect(FALSE),
      m_bPreview(FALSE),
      m_bContinuePrinting(TRUE),
      m_nCurPage(1),
      m_nNumPreviewPages(0),
      m_lpUserData(nullptr) {
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() { delete m_pPD; }

// Values above 0xFFFF are cut to the WORD the record holds.
void CPrintInfo::SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
void CPrintInfo::SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
UINT CPrintInfo::GetMinPage() const { return m_pPD->m_pd.nMinPage; }
UINT CPrintInfo::GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
UINT CPrintInfo::GetFromPage() const { return m_pPD->m_pd.nFromPage; }
UINT CPrintInfo::GetToPage() const { return m_pPD->m_pd.nToPage; }

// ---- the view's print loop ----

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
    CPrintDialog* pPD = pInfo->m_pPD;
    if (pInfo->m_bDirect) {
        if (!pPD->GetDefaults())
            return FALSE;
    } else {
        // The dialog offers the pages the view knows of.
        pPD->m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
        pPD->m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
        CWinApp* pApp = AfxGetApp();
        // The application can route the dialog through its own DoPrintDialog. Without an
        // application, the dialog runs directly.
        if ((pApp ? pApp->DoPrintDialog(pPD) : pPD->DoModal()) != IDOK)
            return FALSE;
    }
    // A dialog that returned OK without a printer DC still counts as failure.
    return pPD->m_pd.hDC != nullptr;
}

void CView::OnFilePrint() {
    CPrintInfo printInfo;
    const MSG* pMsg = GetCurrentMessage();
    // Direct printing is chosen only by the ID_FILE_PRINT_DIRECT command.
    printInfo.m_bDirect = pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT;
    if (!OnPreparePrinting(&printInfo))
        return;
    CDC dcPrint;
    dcPrint.Attach(printInfo.m_pPD->m_pd.hDC);
    dcPrint.m_bPrinting = TRUE;
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    DOCINFO docInfo{};
    docInfo.cbSize = 20;
    docInfo.lpszDocName = title;
    OnBeginPrinting(&dcPrint, &printInfo);
    // OnEndPrinting still runs here, to pair with the OnBeginPrinting already made.
    if (dcPrint.StartDoc(&docInfo) == SP_ERROR) {
        OnEndPrinting(&dcPrint, &printInfo);
        dcPrint.Detach();
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_START_PRINT));
        return;
    }
    // The range is clamped to the document. With from 1, to 0xFFFF and max 12, pages 1 to 12
    // print.
    UINT nStartPage = std::max(printInfo.GetFromPage(), printInfo.GetMinPage());
    UINT nEndPage = std::min(printInfo.GetToPage(), printInfo.GetMaxPage());
    // The PDF printer makes no copies itself: collated copies repeat the whole range,
    // uncollated ones repeat each page where it stands.
    const PRINTDLG& pd = printInfo.m_pPD->m_pd;
    UINT nCopies = std::max<UINT>(pd.nCopies, 1);
    bool bCollate = (pd.Flags & PD_COLLATE) != 0;
    // With 3 copies of pages 1 to 2, collated prints 1,2,1,2,1,2 and uncollated prints
    // 1,1,1,2,2,2.
    UINT nRangeCopies = bCollate ? nCopies : 1;
    UINT nPageCopies = bCollate ? 1 : nCopies;
    BOOL bError = FALSE;
    for (UINT nCopy = 0; nCopy < nRangeCopies && !bError; ++nCopy) {
        for (UINT nPage = nStartPage; nPage <= nEndPage && !bError; ++nPage) {
            printInfo.m_nCurPage = nPage;
            OnPrepareDC(&dcPrint, &printInfo);
            if (!printInfo.m_bContinuePrinting) {
                // The document ended here: later copies stop at the same page.
                nEndPage = nPage - 1;
                break;
            }
            for (UINT nSame = 0; nSame < nPageCopies; ++nSame) {
                if (dcPrint.StartPage() < 0) {
                    bError = TRUE;
                    break;
                }
                // A fresh drawing area each page, in the view's logical units.
                printInfo.m_rectDraw.SetRect(0, 0, dcPrint.GetDeviceCaps(HORZRES), dcPrint.GetDeviceCaps(VERTRES));
                dcPrint.DPtoLP(&printInfo.m_rectDraw);
                OnPrint(&dcPrint, &printInfo);
                if (dcPrint.EndPage() < 0) {
                    bError = TRUE;
                    break;
                }
            }
        }
    }
    // After a failed page, the job is aborted rather than ended, so the partial document is
    // dropped.
    if (bError)
        dcPrint.AbortDoc();
    else
        dcPrint.EndDoc();
    OnEndPrinting(&dcPrint, &printInfo);
    dcPrint.Detach();  // the print dialog owns the DC and deletes it
}
