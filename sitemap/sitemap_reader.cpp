#include "sitemap/sitemap_reader.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "foundation/xml_element.h"

namespace {

bool IsTagNameChar(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == ':' || ch == '-' || ch == '.';
}

// The part of a name after its namespace prefix: "sm:url" is a url element.
std::string_view LocalName(std::string_view name) {
    std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool HasLocalName(const CString& name, std::string_view local) {
    return LocalName(std::string_view(name.GetString(), static_cast<std::size_t>(name.GetLength()))) == local;
}

// Where `text` continues after the markup construct at `at` that is not an element
// (comment, processing instruction, declaration), or `at` + 1 when it is left open.
std::size_t SkipConstruct(std::string_view text, std::size_t at) {
    struct Construct {
        std::string_view open, close;
    };
    static const Construct kConstructs[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    for (const Construct& construct : kConstructs) {
        if (text.compare(at, construct.open.size(), construct.open) != 0)
            continue;
        std::size_t end = text.find(construct.close, at + construct.open.size());
        return end == std::string_view::npos ? at + 1 : end + construct.close.size();
    }
    return at + 1;
}

// The position of the first start tag of a url element, npos when there is none.
std::size_t FindFirstUrlStartTag(std::string_view text) {
    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '!' || next == '?') {
            at = text.find('<', SkipConstruct(text, at));
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && IsTagNameChar(text[end]))
            ++end;
        if (LocalName(text.substr(at + 1, end - at - 1)) == "url" && end < text.size() &&
            (text[end] == '>' || text[end] == '/' || std::isspace(static_cast<unsigned char>(text[end]))))
            return at;
        at = text.find('<', end);
    }
    return std::string_view::npos;
}

CLinkEntry* MakeRecord(const XMLelement& url) {
    CLinkEntry* pEntry = new CLinkEntry(CString());
    for (INT_PTR i = 0; i < url.m_arrChildren.GetSize(); ++i) {
        const XMLelement& child = *url.m_arrChildren[i];
        if (HasLocalName(child.m_sName, "loc"))
            pEntry->m_sUrl = child.m_sText;
        else if (HasLocalName(child.m_sName, "lastmod"))
            pEntry->m_sDate = child.m_sText;
        else if (HasLocalName(child.m_sName, "priority"))
            pEntry->m_sPriority = child.m_sText;
        else if (HasLocalName(child.m_sName, "changefreq"))
            pEntry->m_sPeriod = child.m_sText;
    }
    return pEntry;
}

}  // namespace

bool ReadSitemapXml(const CString& text, CCorvaleDoc& doc) {
    std::string_view whole(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    std::size_t start = FindFirstUrlStartTag(whole);
    if (start == std::string_view::npos)
        return false;
    // What stands before the first url element (declaration, urlset, comments) is never
    // parsed, and the urlset's end tag only ends the reading.
    std::string_view rest = whole.substr(start);
    XMLdocument xml(rest.data(), static_cast<int>(rest.size()));
    xml.Parse();
    CLinkEntryArray records;
    for (INT_PTR i = 0; i < xml.m_arrElements.GetSize(); ++i) {
        if (HasLocalName(xml.m_arrElements[i]->m_sName, "url"))
            AddLinkEntry(records, MakeRecord(*xml.m_arrElements[i]));
    }
    if (records.GetSize() == 0)
        return false;
    doc.DeleteAllLinks();
    doc.AppendLinks(records);
    doc.SetModifiedFlag(TRUE);
    return true;
}
