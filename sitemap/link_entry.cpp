#include "sitemap/link_entry.h"

#include <memory>

#include "sitemap/sitemap_defaults.h"

namespace {

const BYTE kRecordVersion = 1;
constexpr int kCacheLine = 64;

// A read the compiler must keep, though its value is not used.
void Touch(const void* p) {
    (void)*static_cast<const volatile unsigned char*>(p);
}

}  // namespace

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

CLinkEntry* CLinkEntry::Load(CArchive& ar) {
    std::unique_ptr<CLinkEntry> pEntry(new CLinkEntry);
    pEntry->Serialize(ar);
    return pEntry.release();
}

void TouchLinkEntries(CLinkEntry* const* links, INT_PTR count) {
    for (INT_PTR i = 0; i < count; ++i) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(links[i]);
        for (size_t offset = 0; offset < sizeof(CLinkEntry); offset += kCacheLine)
            Touch(bytes + offset);
        Touch(bytes + sizeof(CLinkEntry) - 1);
    }
    // The texts' addresses are in the records, which the reads above have fetched.
    for (INT_PTR i = 0; i < count; ++i) {
        const CString& url = links[i]->m_sUrl;
        for (int offset = 0; offset < url.GetLength(); offset += kCacheLine)
            Touch(url.GetString() + offset);
        Touch(url.GetString() + url.GetLength());
    }
}

INT_PTR AddLinkEntry(CLinkEntryArray& links, CLinkEntry* pEntry) {
    constexpr INT_PTR kFirstGrowth = 1024;
    INT_PTR size = links.GetSize();
    if (size >= kFirstGrowth && (size & (size - 1)) == 0)
        links.SetSize(size, size);  // keeps the records, sets the next growth step
    return links.Add(pEntry);
}
