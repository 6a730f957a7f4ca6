#include "sitemap/sitemap_xml_writer.h"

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

// Builds straight into the text it hands back, sized once beforehand: a long list costs
// one pass and no copy of the whole text.
class CXmlBuilder {
public:
    explicit CXmlBuilder(std::size_t expected) {
        if (expected <= static_cast<std::size_t>(INT_MAX))
            m_text.Preallocate(static_cast<int>(expected));
    }
    void Add(std::string_view piece) { m_text.Append(piece.data(), static_cast<int>(piece.size())); }
    void AddEscaped(const CString& text) {
        const char* p = text.GetString();
        const char* end = p + text.GetLength();
        const char* run = p;
        for (; p != end; ++p) {
            if (const char* reference = ReferenceFor(*p)) {
                Add(std::string_view(run, static_cast<std::size_t>(p - run)));
                m_text.Append(reference);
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
    CString TakeText() { return std::move(m_text); }

private:
    CString m_text;
};

}  // namespace

CString FormatSitemapXml(const CLinkEntryArray& links, const std::function<void()>& betweenSteps) {
    // The markup of one record without its texts, to size the text once.
    constexpr std::size_t kRecordMarkup = 120;
    std::size_t expected = kHead.size() + kTail.size();
    for (INT_PTR i = 0; i < links.GetSize(); ++i) {
        const CLinkEntry* pEntry = links[i];
        expected += kRecordMarkup + pEntry->m_sUrl.GetLength() + pEntry->m_sDate.GetLength() +
                    pEntry->m_sPeriod.GetLength() + pEntry->m_sPriority.GetLength();
    }
    CXmlBuilder xml(expected);
    xml.Add(kHead);
    for (INT_PTR i = 0; i < links.GetSize(); ++i) {
        if (betweenSteps && i > 0 && i % kRecordsPerStep == 0)
            betweenSteps();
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
