/*
 * Prints the trace list through CPrinter. Print asks for a printer, prints each entry's file line
 * (or only the selected ones), then ends the document and frees the device context. Each page is
 * started lazily by the first line that needs it.
 */
#include "framework/tracelog/printer.h"

#include <afxdlgs.h>

#include <algorithm>

#include "framework/tracelog/trace_list.h"

namespace {

CString AppName() {
    CWinApp* app = AfxGetApp();
    // Gives an empty name when there is no application object or no name is set.
    return app && app->m_pszAppName ? CString(app->m_pszAppName) : CString();
}

}  // namespace

CPrinter::CPrinter(CDC* pDC) : m_pDC(pDC) {}

CPrinter::~CPrinter() {
    // A document still open when printing stops is closed properly.
    if (m_bDocStarted)
        EndDocument();
}

void CPrinter::SelectFont() { m_pDC->SelectStockObject(ANSI_FIXED_FONT); }

bool CPrinter::StartDocument(const CString& name) {
    if (m_pDC->StartDoc(name) <= 0)
        return false;
    m_bDocStarted = true;
    SelectFont();
    TEXTMETRIC metrics{};
    m_pDC->GetTextMetrics(&metrics);
    m_nLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    // LOGPIXELSY and LOGPIXELSX are device pixels per inch, so both margins are half an inch: 150
    // pixels at 300 dpi.
    m_nTopMargin = m_pDC->GetDeviceCaps(LOGPIXELSY) / 2;
    m_nLeftMargin = m_pDC->GetDeviceCaps(LOGPIXELSX) / 2;
    m_nPageHeight = m_pDC->GetDeviceCaps(VERTRES);
    m_nPageWidth = m_pDC->GetDeviceCaps(HORZRES);
    return true;
}

void CPrinter::PageHeader() {
    const CString title = AppName();
    const int rightMargin = m_nPageWidth - m_nLeftMargin;
    // The header sits above the top margin, with its text 1.5 lines up and the rule half a line
    // up. For example, a top margin of 150 and a line height of 50 put the text at 75 and the rule
    // at 125.
    const int textY = m_nTopMargin - m_nLineHeight * 3 / 2;
    m_pDC->TextOut(m_nLeftMargin, textY, title);
    CString number;
    number.Format("%d", m_nPage);
    const CSize size = m_pDC->GetTextExtent(number);
    m_pDC->TextOut(rightMargin - size.cx, textY, number);
    // The pen width scales with resolution but never drops below 1; 300 dpi gives 3.
    CPen pen(PS_SOLID, std::max(1, m_pDC->GetDeviceCaps(LOGPIXELSX) / 100), RGB(255, 0, 0));
    CPen* old = m_pDC->SelectObject(&pen);
    const int ruleY = m_nTopMargin - m_nLineHeight / 2;
    m_pDC->MoveTo(m_nLeftMargin, ruleY);
    m_pDC->LineTo(rightMargin, ruleY);
    m_pDC->SelectObject(old);
}

void CPrinter::PrintLine(const CString& line) {
    // The page is checked before printing rather than after, so a full page ends only when another
    // line comes, and no blank trailing page is started. The bottom margin mirrors the top one.
    if (m_bPageStarted && m_y > m_nPageHeight - m_nTopMargin)
        EndPage();
    if (!m_bPageStarted) {
        m_pDC->StartPage();
        m_bPageStarted = true;
        ++m_nPage;
        m_y = m_nTopMargin;
        SelectFont();
        PageHeader();
    }
    m_pDC->TextOut(m_nLeftMargin, m_y, line);
    m_y += m_nLineHeight;
}

void CPrinter::EndPage() {
    if (!m_bPageStarted)
        return;
    m_pDC->EndPage();
    m_bPageStarted = false;
}

void CPrinter::EndDocument() {
    EndPage();
    if (m_bDocStarted) {
        m_pDC->EndDoc();
        m_bDocStarted = false;
    }
}

void CTraceList::Print() {
    const int count = GetCount();
    // Selection printing is unavailable with fewer than 2 entries, and the Selection option starts
    // chosen with more than 10.
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE |
                                   (count < 2 ? PD_NOSELECTION : 0) | (count > 10 ? PD_SELECTION : 0));
    if (dialog.DoModal() != IDOK)
        return;
    HDC hDC = dialog.GetPrinterDC();
    if (!hDC)
        hDC = dialog.CreatePrinterDC();
    if (!hDC)
        return;
    CDC dc;
    dc.Attach(hDC);
    m_pPrinter = new CPrinter(&dc);
    if (m_pPrinter->StartDocument(AppName())) {
        const bool selectionOnly = dialog.PrintSelection() != FALSE;
        for (int i = 0; i < count; ++i) {
            // GetSel returns a negative value on error and 0 when not selected; both cases are
            // skipped.
            if (selectionOnly && GetSel(i) <= 0)
                continue;
            if (TraceEvent* entry = GetEntry(i))
                m_pPrinter->PrintLine(entry->GetFileLine());
        }
        m_pPrinter->EndDocument();
    }
    delete m_pPrinter;
    m_pPrinter = nullptr;
    // Detached before DeleteDC so that the CDC object's destruction does not delete the same
    // handle a second time.
    dc.Detach();
    ::DeleteDC(hDC);
}
