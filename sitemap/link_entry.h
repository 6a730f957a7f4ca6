// One URL of the sitemap with the fields the sitemap text and the edit page show.
#pragma once

#include "afx.h"
#include "afxtempl.h"

class CLinkEntry {
public:
    // The date, priority and period start as the sitemap defaults of this moment.
    explicit CLinkEntry(const CString& url);

    // One link record of the document file.
    void Serialize(CArchive& ar);

    CString m_sUrl;
    int m_bVisited;  // 1 once the crawl has fetched the page
    CString m_sDate;
    CString m_sPriority;
    CString m_sPeriod;
    CString m_sPageRank;
};

// The document's list: it owns the records its pointers lead to.
typedef CArray<CLinkEntry*, CLinkEntry*> CLinkEntryArray;

// Appends `pEntry`, growing the list's storage in proportion to its size, so that a
// million records cost a few dozen reallocations rather than a thousand.
INT_PTR AddLinkEntry(CLinkEntryArray& links, CLinkEntry* pEntry);
