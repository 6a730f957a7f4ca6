// One URL of the sitemap with the fields the sitemap text and the edit page show.
#pragma once

#include <algorithm>

#include "afx.h"
#include "afxtempl.h"

class CLinkEntry {
public:
    // The date, priority and period start as the sitemap defaults of this moment.
    explicit CLinkEntry(const CString& url);

    // One link record of the document file.
    void Serialize(CArchive& ar);
    // A record read from the document file, which gives every field: nothing is set
    // beforehand only to be overwritten. Throws as Serialize does, keeping nothing.
    static CLinkEntry* Load(CArchive& ar);

    CString m_sUrl;
    int m_bVisited;  // 1 once the crawl has fetched the page
    CString m_sDate;
    CString m_sPriority;
    CString m_sPeriod;
    CString m_sPageRank;

private:
    CLinkEntry() : m_bVisited(0) {}
};

// The document's list: it owns the records its pointers lead to.
typedef CArray<CLinkEntry*, CLinkEntry*> CLinkEntryArray;

// Reads a byte of every cache line of the records and of their URLs' texts, in a loop
// short enough for the processor to have all those reads under way at once: records
// scattered over the heap (a sorted list) then cost one wait for memory, not one each.
// Walks over a long list call it a block of kLinkEntriesTouchedTogether records at a
// time. Hints to fetch ahead served far less: over a sorted million records a walk with
// them took about twice as long as one by blocks (most likely such hints are dropped
// where the page is not in the processor's address cache, as nearly none is there).
// Empty places (a list being filled) are passed over.
void TouchLinkEntries(CLinkEntry* const* links, INT_PTR count);
// The same for the records alone, for walks that read no URL.
void TouchLinkEntryRecords(CLinkEntry* const* links, INT_PTR count);
constexpr INT_PTR kLinkEntriesTouchedTogether = 32;

// For a walk over links[0, count) in order, at its record `i`: where a block starts,
// reads that block (TouchLinkEntries).
inline void TouchLinkEntriesAt(CLinkEntry* const* links, INT_PTR count, INT_PTR i) {
    if (i % kLinkEntriesTouchedTogether == 0)
        TouchLinkEntries(links + i, std::min(kLinkEntriesTouchedTogether, count - i));
}

// A read of one byte the compiler must keep, though its value is not used: how the
// walks above have memory fetched.
inline void TouchByte(const void* p) {
    (void)*static_cast<const volatile unsigned char*>(p);
}

// Appends `pEntry`, growing the list's storage in proportion to its size, so that a
// million records cost a few dozen reallocations rather than a thousand.
INT_PTR AddLinkEntry(CLinkEntryArray& links, CLinkEntry* pEntry);
