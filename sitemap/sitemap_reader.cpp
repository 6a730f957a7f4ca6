#include "sitemap/sitemap_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string_view>
#include <string>
#include <utility>

#include "sitemap/link_url.h"
#include "sitemap/xml_chars.h"

namespace {

// Url elements read between two calls of the caller's step: some tens of milliseconds.
constexpr int kElementsPerStep = 16384;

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

// The text's bytes. The platform string counts in int: a count turned negative by a
// text past 2 GiB reads as no text (files that large are refused before reading).
std::string_view BytesOf(const CString& text) {
    const int length = text.GetLength();
    return length > 0 ? std::string_view(text.GetString(), static_cast<std::size_t>(length)) : std::string_view();
}

// The record of a url element, its texts taken over rather than copied; null when its
// URL is empty, since a sitemap entry without an address (a loc missing, empty, or
// holding only markup) is no entry, and null (counted in `dropped`) when its address
// holds a control character, which no sitemap may carry. An address whose bytes are no
// UTF-8 text is kept in the form a crawl keeps it: escaped ASCII, every escape once.
CLinkEntry* MakeRecord(XMLelement& url, std::size_t& dropped) {
    CLinkEntry* pEntry = new CLinkEntry(CString());
    for (INT_PTR i = 0; i < url.m_arrChildren.GetSize(); ++i) {
        XMLelement& child = *url.m_arrChildren[i];
        if (HasLocalName(child.m_sName, "loc"))
            pEntry->m_sUrl = std::move(child.m_sText);
        else if (HasLocalName(child.m_sName, "lastmod"))
            pEntry->m_sDate = std::move(child.m_sText);
        else if (HasLocalName(child.m_sName, "priority"))
            pEntry->m_sPriority = std::move(child.m_sText);
        else if (HasLocalName(child.m_sName, "changefreq"))
            pEntry->m_sPeriod = std::move(child.m_sText);
    }
    const std::string address = TrimHtmlSpace(std::string(BytesOf(pEntry->m_sUrl)));
    if (address.empty() || HasControlCharacter(address)) {
        if (!address.empty())
            ++dropped;
        delete pEntry;
        return nullptr;
    }
    // Bytes that are no UTF-8 text (or characters XML does not allow) would make the
    // sitemap written from the list no XML: such an address is kept escaped, as a crawl
    // keeps it.
    if (!IsSitemapText(address))
        pEntry->m_sUrl = EscapeLinkUrl(address).c_str();
    return pEntry;
}

bool IsXmlSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// Past white space, comments and processing instructions from `at`.
std::size_t SkipSpaceAndComments(std::string_view text, std::size_t at) {
    for (;;) {
        while (at < text.size() && IsXmlSpace(text[at]))
            ++at;
        if (text.compare(at, 4, "<!--") != 0 && text.compare(at, 2, "<?") != 0)
            return at;
        const std::size_t next = SkipConstruct(text, at);
        if (next == at + 1)
            return at;  // left open: that is where reading stopped
        at = next;
    }
}

// Where reading stopped for good when the url elements end at `at`: npos when only the
// urlset's end tag, white space and comments follow, else the start of what was not read
// (past that end tag).
std::size_t UnreadRest(std::string_view text, std::size_t at) {
    at = SkipSpaceAndComments(text, at);
    if (at == text.size())
        return std::string_view::npos;
    if (text.compare(at, 2, "</") == 0) {
        std::size_t end = at + 2;
        while (end < text.size() && IsTagNameChar(text[end]))
            ++end;
        const std::size_t close = SkipSpaceAndComments(text, end);
        if (LocalName(text.substr(at + 2, end - at - 2)) == "urlset" && close < text.size() && text[close] == '>') {
            const std::size_t after = SkipSpaceAndComments(text, close + 1);
            return after == text.size() ? std::string_view::npos : after;
        }
    }
    return at;
}

}  // namespace

CSitemapReading::CSitemapReading(const CString& text, const KeepReading& keepReading) {
    const std::string_view whole = BytesOf(text);
    const std::size_t start = FindFirstUrlStartTag(whole);
    if (start == std::string_view::npos)
        return;
    // What stands before the first url element (declaration, urlset, comments) is never
    // parsed, and the urlset's end tag only ends the reading.
    const std::string_view rest = whole.substr(start);
    XMLdocument xml(rest.data(), rest.size());
    int readInStep = 0;
    for (;;) {
        // Each element becomes a record as soon as it is read and goes back to the
        // reader, which builds the next one in the same, still cached, memory: neither
        // a step's element trees nor a second walk over them.
        const std::optional<bool> parsed = xml.ParseSome(1);
        TakeRecordsFrom(xml);
        if (parsed) {
            if (!*parsed)
                NoteWhereReadingStopped(whole, start + static_cast<std::size_t>(xml.GetCompletedLength()));
            return;
        }
        if (++readInStep < kElementsPerStep)
            continue;
        readInStep = 0;
        if (keepReading && !keepReading()) {
            DeleteLinkEntries(m_records);
            m_bComplete = false;
            m_bAbandoned = true;
            return;
        }
    }
}

void CSitemapReading::TakeRecordsFrom(XMLdocument& xml) {
    XMLelementArray& elements = xml.m_arrElements;
    for (INT_PTR i = 0; i < elements.GetSize(); ++i) {
        if (HasLocalName(elements[i]->m_sName, "url")) {
            if (CLinkEntry* pEntry = MakeRecord(*elements[i], m_nDropped))
                AddLinkEntry(m_records, pEntry);
        }
        xml.Recycle(elements[i]);
        elements[i] = nullptr;  // the reader's own clean-up must not meet it again
    }
    // The list keeps its block for the next step's elements.
    elements.RemoveAt(0, elements.GetSize());
}

void CSitemapReading::NoteWhereReadingStopped(std::string_view whole, std::size_t completed) {
    const std::size_t stop = UnreadRest(whole, completed);
    if (stop == std::string_view::npos)
        return;
    m_bComplete = false;
    const std::string_view read = whole.substr(0, stop);
    m_nStopLine = 1 + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
}

CSitemapReading::~CSitemapReading() { DeleteLinkEntries(m_records); }

void CSitemapReading::ReplaceLinksOf(CCorvaleDoc& doc) {
    doc.DeleteAllLinks();
    doc.AppendLinks(m_records);
    doc.SetModifiedFlag(TRUE);
}

bool ReadSitemapXml(const CString& text, CCorvaleDoc& doc) {
    CSitemapReading reading(text);
    if (reading.GetCount() == 0)
        return false;
    reading.ReplaceLinksOf(doc);
    return true;
}
