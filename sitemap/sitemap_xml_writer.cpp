#include "sitemap/sitemap_xml_writer.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
constexpr std::string_view kTail = "</urlset>\r\n";

// Records written between two calls of the caller's step: a few milliseconds' work.
constexpr INT_PTR kRecordsPerStep = 16384;

const char* ReferenceFor(char ch) {
    switch (ch) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&apos;";
        default: return nullptr;
    }
}

// The bytes ReferenceFor writes as references, as a table: the scan for them costs a
// lookup a byte instead of a switch.
struct CEscapedBytes {
    bool marked[256] = {};
    constexpr CEscapedBytes() {
        for (unsigned char ch : std::string_view("&<>\"'"))
            marked[ch] = true;
    }
    bool operator()(char ch) const { return marked[static_cast<unsigned char>(ch)]; }
};
constexpr CEscapedBytes kIsEscaped;

// Builds into the text it hands back, sized once beforehand: a long list costs one
// pass and no copy of the whole text. The small pieces of a record gather in a block
// that stays in the cache and join the text a block at a time.
class CXmlBuilder {
public:
    explicit CXmlBuilder(std::size_t expected) {
        if (expected <= static_cast<std::size_t>(INT_MAX))
            m_text.Preallocate(static_cast<int>(expected));
    }
    void Add(std::string_view piece) {
        if (piece.size() > sizeof m_block - m_used) {
            Flush();
            if (piece.size() > sizeof m_block) {
                m_text.Append(piece.data(), static_cast<int>(piece.size()));
                return;
            }
        }
        std::memcpy(m_block + m_used, piece.data(), piece.size());
        m_used += piece.size();
    }
    void AddEscaped(const CString& text) {
        const char* p = text.GetString();
        const char* end = p + text.GetLength();
        const char* run = p;
        for (; p != end; ++p) {
            if (kIsEscaped(*p)) {
                Add(std::string_view(run, static_cast<std::size_t>(p - run)));
                Add(ReferenceFor(*p));
                run = p + 1;
            }
        }
        Add(std::string_view(run, static_cast<std::size_t>(end - run)));
    }
    void AddElement(std::string_view open, const CString& text, std::string_view close) {
        Add(open);
        AddEscaped(text);
        Add(close);
    }
    CString TakeText() {
        Flush();
        return std::move(m_text);
    }

private:
    void Flush() {
        m_text.Append(m_block, static_cast<int>(m_used));
        m_used = 0;
    }

    CString m_text;
    char m_block[16384];
    std::size_t m_used = 0;
};

}  // namespace

CString FormatSitemapXml(const CLinkEntryArray& links, const std::function<void()>& betweenSteps) {
    // The markup of one record without its texts, to size the text once.
    constexpr std::size_t kRecordMarkup = 120;
    std::size_t expected = kHead.size() + kTail.size();
    INT_PTR count = links.GetSize();
    CLinkEntry* const* records = links.GetData();
    // Records lie wherever the heap put them, and a sorted list is not in the order they
    // were made: each block's memory is asked for at once before the block is read.
    for (INT_PTR block = 0; block < count; block += kLinkEntriesTouchedTogether) {
        const INT_PTR end = std::min(count, block + kLinkEntriesTouchedTogether);
        TouchLinkEntryRecords(records + block, end - block);
        for (INT_PTR i = block; i < end; ++i) {
            const CLinkEntry* pEntry = records[i];
            expected += kRecordMarkup + pEntry->m_sUrl.GetLength() + pEntry->m_sDate.GetLength() +
                        pEntry->m_sPeriod.GetLength() + pEntry->m_sPriority.GetLength();
        }
    }
    CXmlBuilder xml(expected);
    xml.Add(kHead);
    static_assert(kRecordsPerStep % kLinkEntriesTouchedTogether == 0, "a step ends between two blocks");
    for (INT_PTR block = 0; block < links.GetSize(); block += kLinkEntriesTouchedTogether) {
        if (betweenSteps && block > 0 && block % kRecordsPerStep == 0) {
            betweenSteps();
            count = links.GetSize();
            records = links.GetData();
        }
        const INT_PTR end = std::min(count, block + kLinkEntriesTouchedTogether);
        TouchLinkEntries(records + block, end - block);
        for (INT_PTR i = block; i < end; ++i) {
            const CLinkEntry* pEntry = records[i];
            xml.Add("<url>\r\n");
            xml.AddElement("<loc>", pEntry->m_sUrl, "</loc>\r\n");
            xml.AddElement("<lastmod>", pEntry->m_sDate, "</lastmod>\r\n");
            xml.AddElement("<changefreq>", pEntry->m_sPeriod, "</changefreq>\r\n");
            xml.AddElement("<priority>", pEntry->m_sPriority, "</priority>\r\n");
            xml.Add("</url>\r\n\r\n");
        }
    }
    xml.Add(kTail);
    return xml.TakeText();
}
