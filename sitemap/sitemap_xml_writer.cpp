#include "sitemap/sitemap_xml_writer.h"

#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

#include "sitemap/xml_chars.h"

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

// The bytes a field's text goes out as they stand, as a table: printable ASCII that is
// no markup. Checking them costs a lookup a byte; every other byte takes the longer way.
struct CPlainBytes {
    bool plain[256] = {};
    constexpr CPlainBytes() {
        for (int ch = 0x20; ch < 0x7F; ++ch)
            plain[ch] = true;
        for (unsigned char ch : std::string_view("&<>\"'"))
            plain[ch] = false;
    }
    bool operator()(char ch) const { return plain[static_cast<unsigned char>(ch)]; }
};
constexpr CPlainBytes kIsPlain;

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
    // A field's text as XML text, whatever the record holds: markup characters as
    // references, and each byte a sitemap may not carry (a control character, a byte of
    // no UTF-8 character, U+FFFE or U+FFFF) as a %XX escape, the form an address keeps
    // such bytes in. The other characters go out as they stand.
    void AddField(const CString& text) {
        const char* p = text.GetString();
        const char* end = p + text.GetLength();
        const char* run = p;
        auto endRun = [&](const char* at) { Add(std::string_view(run, static_cast<std::size_t>(at - run))); };
        while (p != end) {
            if (kIsPlain(*p)) {
                ++p;
            } else if (const char* reference = ReferenceFor(*p)) {
                endRun(p);
                Add(reference);
                run = ++p;
            } else if (const std::size_t length = SitemapCharLength(p, end)) {
                p += length;
            } else {
                endRun(p);
                static const char kHex[] = "0123456789ABCDEF";
                const auto byte = static_cast<unsigned char>(*p);
                const char escape[] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
                Add(std::string_view(escape, sizeof escape));
                run = ++p;
            }
        }
        endRun(end);
    }
    void AddElement(std::string_view open, const CString& text, std::string_view close) {
        Add(open);
        AddField(text);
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

// The markup of one record without its texts, with room for a few references.
constexpr std::size_t kRecordMarkup = 120;
// Lists up to this long are sized record by record; a longer one from this many records
// spread over it.
constexpr INT_PTR kRecordsSizedWhole = 65536;
constexpr INT_PTR kRecordsSampled = 4096;

std::size_t RecordTextsSize(const CLinkEntry& entry) {
    return kRecordMarkup + static_cast<std::size_t>(entry.m_sUrl.GetLength() + entry.m_sDate.GetLength() +
                                                    entry.m_sPeriod.GetLength() + entry.m_sPriority.GetLength());
}

// The size to make the text at once. Reading every record of a long list only to size
// the text is a second walk over records scattered through memory; a sample gives the
// size with room to spare, and a text that still outgrows it grows as any string does.
std::size_t ExpectedTextSize(CLinkEntry* const* records, INT_PTR count) {
    std::size_t expected = kHead.size() + kTail.size();
    if (count <= kRecordsSizedWhole) {
        for (INT_PTR i = 0; i < count; ++i)
            expected += RecordTextsSize(*records[i]);
        return expected;
    }
    std::size_t sampled = 0;
    for (INT_PTR n = 0; n < kRecordsSampled; ++n)
        sampled += RecordTextsSize(*records[n * (count / kRecordsSampled)]);
    const std::size_t perRecord = sampled / kRecordsSampled;
    return expected + static_cast<std::size_t>(count) * (perRecord + perRecord / 16);
}

}  // namespace

CString FormatSitemapXml(const CLinkEntryArray& links, const std::function<void()>& betweenSteps) {
    CXmlBuilder xml(ExpectedTextSize(links.GetData(), links.GetSize()));
    xml.Add(kHead);
    for (INT_PTR i = 0; i < links.GetSize(); ++i) {
        if (betweenSteps && i > 0 && i % kRecordsPerStep == 0)
            betweenSteps();
        // Records lie wherever the heap put them, and a sorted list is not in the order
        // they were made: each block's memory is asked for at once.
        TouchLinkEntriesAt(links.GetData(), links.GetSize(), i);
        const CLinkEntry* pEntry = links[i];
        xml.Add("<url>\r\n");
        xml.AddElement("<loc>", pEntry->m_sUrl, "</loc>\r\n");
        xml.AddElement("<lastmod>", pEntry->m_sDate, "</lastmod>\r\n");
        xml.AddElement("<changefreq>", pEntry->m_sPeriod, "</changefreq>\r\n");
        xml.AddElement("<priority>", pEntry->m_sPriority, "</priority>\r\n");
        xml.Add("</url>\r\n\r\n");
    }
    xml.Add(kTail);
    return xml.TakeText();
}
