// Line printing on a printer's device context: pages start on demand with a header
// (the program's name, the page number and a red rule), and a page ends when the next
// line would pass the bottom margin.
#pragma once

#include <afxwin.h>

class CPrinter {
public:
    // The device context stays the caller's.
    explicit CPrinter(CDC* pDC);
    virtual ~CPrinter();
    CPrinter(const CPrinter&) = delete;
    CPrinter& operator=(const CPrinter&) = delete;

    virtual void PageHeader();
    virtual void SelectFont();

    // Starts the document under this name and measures the page and the font.
    bool StartDocument(const CString& name);
    void PrintLine(const CString& line);
    void EndPage();
    void EndDocument();
    int GetPageNumber() const { return m_nPage; }

protected:
    CDC* m_pDC;
    int m_nTopMargin = 0;
    int m_nLeftMargin = 0;
    int m_nPageHeight = 0;
    int m_nPageWidth = 0;
    int m_y = 0;
    int m_nLineHeight = 0;
    bool m_bPageStarted = false;
    bool m_bDocStarted = false;
    int m_nPage = 0;
};
