#include "sitemap/link_entry.h"

#include "sitemap/sitemap_defaults.h"

namespace {
const BYTE kRecordVersion = 1;
}

CLinkEntry::CLinkEntry(const CString& url) : m_sUrl(url), m_bVisited(0) {
    const CSitemapDefaults& defaults = GetSitemapDefaults();
    m_sDate = defaults.m_sDate;
    m_sPriority = defaults.m_sPriority;
    m_sPeriod = defaults.m_sPeriod;
}

void CLinkEntry::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kRecordVersion << m_sUrl << m_bVisited << m_sDate << m_sPriority << m_sPeriod << m_sPageRank;
    } else {
        BYTE version = 0;  // every version so far has the same fields
        ar >> version >> m_sUrl >> m_bVisited >> m_sDate >> m_sPriority >> m_sPeriod >> m_sPageRank;
    }
}

INT_PTR AddLinkEntry(CLinkEntryArray& links, CLinkEntry* pEntry) {
    constexpr INT_PTR kFirstGrowth = 1024;
    INT_PTR size = links.GetSize();
    if (size >= kFirstGrowth && (size & (size - 1)) == 0)
        links.SetSize(size, size);  // keeps the records, sets the next growth step
    return links.Add(pEntry);
}
