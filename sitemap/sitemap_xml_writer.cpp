#include "sitemap/sitemap_xml_writer.h"

#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\r\n";
constexpr std::string_view kTail = "</urlset>\r\n";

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

// Builds into a byte string that grows by doubling, so a long list costs one pass.
class CXmlBuilder {
public:
    explicit CXmlBuilder(std::size_t expected) { m_text.reserve(expected); }
    void Add(std::string_view piece) { m_text.append(piece); }
    void AddEscaped(const CString& text) {
        const char* p = text.GetString();
        const char* end = p + text.GetLength();
        const char* run = p;
        for (; p != end; ++p) {
            if (const char* reference = ReferenceFor(*p)) {
                m_text.append(run, p);
                m_text.append(reference);
                run = p + 1;
            }
        }
        m_text.append(run, end);
    }
    void AddElement(std::string_view open, const CString& text, std::string_view close) {
        Add(open);
        AddEscaped(text);
        Add(close);
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

}  // namespace

CString FormatSitemapXml(const CLinkEntryArray& links) {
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
        const CLinkEntry* pEntry = links[i];
        xml.Add("<url>\r\n");
        xml.AddElement("<loc>", pEntry->m_sUrl, "</loc>\r\n");
        xml.AddElement("<lastmod>", pEntry->m_sDate, "</lastmod>\r\n");
        xml.AddElement("<changefreq>", pEntry->m_sPeriod, "</changefreq>\r\n");
        xml.AddElement("<priority>", pEntry->m_sPriority, "</priority>\r\n");
        xml.Add("</url>\r\n\r\n");
    }
    xml.Add(kTail);
    return CString(xml.Text().data(), static_cast<int>(xml.Text().size()));
}
