#include "sitemap/link_entry.h"

#include <cstring>
#include <memory>

#include "sitemap/sitemap_defaults.h"

namespace {

const BYTE kRecordVersion = 1;
constexpr int kCacheLine = 64;

// A record whose texts are all short, as nearly all are, put together in `out` with the
// bytes the archive gives it field by field: a text under 255 bytes has a one-byte
// length. Returns its size, or 0 when it does not fit or has a longer text.
size_t PackShortRecord(const CLinkEntry& entry, BYTE* out, size_t room) {
    const CString* texts[] = {&entry.m_sUrl, &entry.m_sDate, &entry.m_sPriority, &entry.m_sPeriod, &entry.m_sPageRank};
    size_t size = 1 + sizeof entry.m_bVisited;
    for (const CString* text : texts) {
        if (text->GetLength() >= 0xFF)
            return 0;
        size += 1 + static_cast<size_t>(text->GetLength());
    }
    if (size > room)
        return 0;
    BYTE* p = out;
    auto put = [&p](const void* bytes, size_t count) {
        std::memcpy(p, bytes, count);
        p += count;
    };
    auto putText = [&](const CString& text) {
        *p++ = static_cast<BYTE>(text.GetLength());
        put(text.GetString(), static_cast<size_t>(text.GetLength()));
    };
    *p++ = kRecordVersion;
    putText(entry.m_sUrl);
    put(&entry.m_bVisited, sizeof entry.m_bVisited);
    putText(entry.m_sDate);
    putText(entry.m_sPriority);
    putText(entry.m_sPeriod);
    putText(entry.m_sPageRank);
    return size;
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
        // One write a record rather than one for each field and each text's length.
        BYTE record[1024];
        if (const size_t size = PackShortRecord(*this, record, sizeof record)) {
            ar.Write(record, static_cast<UINT>(size));
            return;
        }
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

void TouchLinkEntryRecords(CLinkEntry* const* links, INT_PTR count) {
    for (INT_PTR i = 0; i < count; ++i) {
        if (!links[i])
            continue;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(links[i]);
        for (size_t offset = 0; offset < sizeof(CLinkEntry); offset += kCacheLine)
            TouchByte(bytes + offset);
        TouchByte(bytes + sizeof(CLinkEntry) - 1);
    }
}

void TouchLinkEntries(CLinkEntry* const* links, INT_PTR count) {
    TouchLinkEntryRecords(links, count);
    // The texts' addresses are in the records, which the reads above have fetched.
    for (INT_PTR i = 0; i < count; ++i) {
        if (!links[i])
            continue;
        const CString& url = links[i]->m_sUrl;
        for (int offset = 0; offset < url.GetLength(); offset += kCacheLine)
            TouchByte(url.GetString() + offset);
        TouchByte(url.GetString() + url.GetLength());
    }
}

INT_PTR AddLinkEntry(CLinkEntryArray& links, CLinkEntry* pEntry) {
    constexpr INT_PTR kFirstGrowth = 1024;
    INT_PTR size = links.GetSize();
    if (size >= kFirstGrowth && (size & (size - 1)) == 0)
        links.SetSize(size, size);  // keeps the records, sets the next growth step
    return links.Add(pEntry);
}
