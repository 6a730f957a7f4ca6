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

// The part of a sitemap text a reading still needs, from where it has read to.
class CSitemapTextWindow {
public:
    virtual ~CSitemapTextWindow() = default;
    virtual std::string_view View() const = 0;
    // Takes in at least `bytes` more of the text (less at its end). Nothing more comes
    // once the text has ended or could not be read.
    virtual void More(std::size_t bytes) = 0;
    // True once the whole text has been taken in (or what was left could not be read).
    virtual bool AtEnd() const = 0;
    // True when the text could not be read to its end.
    virtual bool Failed() const { return false; }
    // About how long the whole text is.
    virtual std::size_t ExpectedSize() const = 0;
    // Lets go of the first `bytes` of the view, counting their lines.
    void Drop(std::size_t bytes) {
        const std::string_view dropped = View().substr(0, bytes);
        m_nDroppedLines += static_cast<std::size_t>(std::count(dropped.begin(), dropped.end(), '\n'));
        m_nDroppedBytes += dropped.size();
        DropBytes(dropped.size());
    }
    std::size_t DroppedBytes() const { return m_nDroppedBytes; }
    std::size_t DroppedLines() const { return m_nDroppedLines; }

protected:
    virtual void DropBytes(std::size_t bytes) = 0;

private:
    std::size_t m_nDroppedBytes = 0;
    std::size_t m_nDroppedLines = 0;
};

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
// (comment, processing instruction, declaration), or `at` + 1 when it is left open (then
// `leftOpen`, when given, is set) or none starts there.
std::size_t SkipConstruct(std::string_view text, std::size_t at, bool* leftOpen = nullptr) {
    struct Construct {
        std::string_view open, close;
    };
    static const Construct kConstructs[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
    for (const Construct& construct : kConstructs) {
        if (text.compare(at, construct.open.size(), construct.open) != 0)
            continue;
        std::size_t end = text.find(construct.close, at + construct.open.size());
        if (end == std::string_view::npos && leftOpen)
            *leftOpen = true;
        return end == std::string_view::npos ? at + 1 : end + construct.close.size();
    }
    return at + 1;
}

// True when the "url>" at `at` ends a url element's end tag ("</url>", "</sm:url>").
bool IsUrlEndTagAt(std::string_view text, std::size_t at) {
    std::size_t name = at;
    if (name > 0 && text[name - 1] == ':') {
        --name;
        while (name > 0 && text[name - 1] != ':' && IsTagNameChar(text[name - 1]))
            --name;
    }
    return name >= 2 && text.compare(name - 2, 2, "</") == 0;
}

// The position of the first start tag of a url element, npos when there is none. When
// `cut` is given the text may go on: it is set when more of it could change the answer
// (a construct before the position found is left open, or markup runs to the text's end).
std::size_t FindFirstUrlStartTag(std::string_view text, bool* cut = nullptr) {
    std::size_t at = text.find('<');
    while (at != std::string_view::npos) {
        char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == '!' || next == '?') {
            at = text.find('<', SkipConstruct(text, at, cut));
            continue;
        }
        std::size_t end = at + 1;
        while (end < text.size() && IsTagNameChar(text[end]))
            ++end;
        if (cut && end + 1 >= text.size())
            *cut = true;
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

// A text held whole by its owner.
class CWholeText : public CSitemapTextWindow {
public:
    explicit CWholeText(std::string_view text) : m_text(text) {}
    std::string_view View() const override { return m_text; }
    void More(std::size_t) override {}
    bool AtEnd() const override { return true; }
    std::size_t ExpectedSize() const override { return m_text.size(); }

protected:
    void DropBytes(std::size_t bytes) override { m_text.remove_prefix(bytes); }

private:
    std::string_view m_text;
};

// A file read as text files are read (each line ended by CR LF), a block at a time: only
// the text not read yet and the element being read are held.
class CFileText : public CSitemapTextWindow {
public:
    CFileText(const CString& path, ULONGLONG size) : m_nExpected(static_cast<std::size_t>(size)) {
        m_bEnd = m_bFailed = !m_file.Open(path, CFile::modeRead | CFile::typeText);
    }
    std::string_view View() const override { return m_text; }
    void More(std::size_t bytes) override {
        const std::size_t before = m_text.size();
        try {
            char block[65536];
            while (!m_bEnd && m_text.size() - before < bytes) {
                // Text mode gives each CR LF as LF; every line then ends in CR LF, the
                // last one too, as when the file is read line by line.
                const UINT got = m_file.Read(block, sizeof block);
                if (got == 0) {
                    m_bEnd = true;
                    if (m_chLast != '\0' && m_chLast != '\n')
                        Take("\r\n");
                    break;
                }
                std::string_view rest(block, got);
                for (std::size_t lineEnd; (lineEnd = rest.find('\n')) != std::string_view::npos;) {
                    Take(rest.substr(0, lineEnd));
                    Take("\r\n");
                    rest.remove_prefix(lineEnd + 1);
                }
                Take(rest);
                m_chLast = block[got - 1] == '\n' ? '\n' : 'x';
                // A file that grew past the limit since its size was looked at is read no further.
                if (m_nTaken > kMaxSitemapFileBytes)
                    m_bEnd = m_bFailed = true;
            }
        } catch (CException* e) {
            e->Delete();
            m_bEnd = m_bFailed = true;
        }
    }
    bool AtEnd() const override { return m_bEnd; }
    bool Failed() const override { return m_bFailed; }
    std::size_t ExpectedSize() const override { return m_nExpected; }

protected:
    void DropBytes(std::size_t bytes) override { m_text.erase(0, bytes); }

private:
    void Take(std::string_view piece) {
        m_text.append(piece);
        m_nTaken += piece.size();
    }

    CStdioFile m_file;
    std::string m_text;
    std::size_t m_nExpected;
    ULONGLONG m_nTaken = 0;
    // The last byte read: none yet, a line feed, or another.
    char m_chLast = '\0';
    bool m_bEnd = false;
    bool m_bFailed = false;
};

// What a file's text is taken in by at least: about a second's work of reading.
constexpr std::size_t kFileBlockBytes = 1024 * 1024;

}  // namespace

CSitemapReading::CSitemapReading(const CString& path, ULONGLONG size, const KeepReading& keepReading,
                                 const ShowProgress& showProgress) {
    CFileText text(path, size);
    Read(text, keepReading, showProgress);
}

CSitemapReading::CSitemapReading(const CString& text, const KeepReading& keepReading,
                                 const ShowProgress& showProgress) {
    CWholeText whole(BytesOf(text));
    Read(whole, keepReading, showProgress);
}

void CSitemapReading::Read(CSitemapTextWindow& text, const KeepReading& keepReading, const ShowProgress& showProgress) {
    // A text that is taken in by blocks grows by as much as it holds, so that a long
    // stretch without a url element, or one long element, is read in a few passes.
    auto takeMore = [&] {
        text.More(std::max(kFileBlockBytes, text.View().size()));
        if (text.Failed())
            return false;
        if (keepReading && !text.AtEnd() && !keepReading()) {
            m_bAbandoned = true;
            return false;
        }
        return true;
    };
    auto endWithoutRecords = [&] {
        DeleteLinkEntries(m_records);
        m_bComplete = !m_bAbandoned;
        m_nStopLine = 0;
    };
    if (!text.AtEnd() && !takeMore())
        return endWithoutRecords();
    std::size_t start;
    for (;;) {
        bool cut = false;
        start = FindFirstUrlStartTag(text.View(), text.AtEnd() ? nullptr : &cut);
        if (start != std::string_view::npos && !cut)
            break;
        if (text.AtEnd())
            return;
        if (!takeMore())
            return endWithoutRecords();
    }
    // What stands before the first url element (declaration, urlset, comments) is never
    // parsed, and the urlset's end tag only ends the reading.
    text.Drop(start);
    std::optional<XMLdocument> xml(std::in_place, text.View().data(), text.View().size());
    int readInStep = 0;
    for (;;) {
        // Each element becomes a record as soon as it is read and goes back to the
        // reader, which builds the next one in the same, still cached, memory: neither
        // a step's element trees nor a second walk over them.
        const std::optional<bool> parsed = xml->ParseSome(1);
        TakeRecordsFrom(*xml);
        if (parsed && !text.AtEnd()) {
            // The text taken in so far ended, or an element could not be read to its end:
            // perhaps only because the rest is still to come. What was read goes, and
            // the reading goes on from the first element not read.
            text.Drop(static_cast<std::size_t>(xml->GetCompletedLength()));
            xml.reset();
            if (!takeMore())
                return endWithoutRecords();
            xml.emplace(text.View().data(), text.View().size());
            continue;
        }
        if (parsed) {
            if (!*parsed)
                NoteWhereReadingStopped(text.View(), static_cast<std::size_t>(xml->GetCompletedLength()),
                                        text.DroppedLines());
            return;
        }
        if (++readInStep < kElementsPerStep)
            continue;
        readInStep = 0;
        if (showProgress)
            showProgress(m_records.GetSize(), text.DroppedBytes() + static_cast<std::size_t>(xml->GetPosition()),
                         text.ExpectedSize());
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

void CSitemapReading::NoteWhereReadingStopped(std::string_view rest, std::size_t completed, std::size_t linesBefore) {
    const std::size_t stop = UnreadRest(rest, completed);
    if (stop == std::string_view::npos)
        return;
    m_bComplete = false;
    const std::string_view read = rest.substr(0, stop);
    m_nStopLine = 1 + linesBefore + static_cast<std::size_t>(std::count(read.begin(), read.end(), '\n'));
}

CSitemapReading::~CSitemapReading() { DeleteLinkEntries(m_records); }

void CSitemapReading::ReplaceLinksOf(CCorvaleDoc& doc) {
    doc.DeleteAllLinks();
    doc.AppendLinks(m_records);
    doc.SetModifiedFlag(TRUE);
}

const char* WideUnicodeFormOf(std::string_view head) {
    using namespace std::string_view_literals;
    // The four-byte forms first: a UTF-32 little-endian mark begins with UTF-16's.
    for (std::string_view start : {"\xFF\xFE\0\0"sv, "\0\0\xFE\xFF"sv, "<\0\0\0"sv, "\0\0\0<"sv})
        if (head.substr(0, start.size()) == start)
            return "UTF-32";
    for (std::string_view start : {"\xFF\xFE"sv, "\xFE\xFF"sv, "<\0"sv, "\0<"sv})
        if (head.substr(0, start.size()) == start)
            return "UTF-16";
    return nullptr;
}

ULONGLONG EstimateSitemapReadingBytes(std::string_view head, ULONGLONG fileSize) {
    // What a listed URL holds besides its texts: the record with its five strings and its
    // place in the list, and the grid's row of five cells with the row's own array.
    constexpr ULONGLONG kBytesPerListedUrl = 640;
    // The text is read a block at a time: what it takes is a block and the element
    // being read.
    ULONGLONG bytes = 4 * kFileBlockBytes;
    head = head.substr(0, static_cast<std::size_t>(std::min<ULONGLONG>(head.size(), fileSize)));
    ULONGLONG elements = 0;
    for (std::size_t at = head.find("url>"); at != std::string_view::npos; at = head.find("url>", at + 4))
        elements += IsUrlEndTagAt(head, at) ? 1 : 0;
    if (elements == 0 || head.empty())
        return bytes;
    const ULONGLONG expected = elements * fileSize / head.size();
    // The record and the grid each hold a copy of an element's texts: at most its size.
    const ULONGLONG textsPerUrl = 2 * head.size() / elements;
    return bytes + expected * (kBytesPerListedUrl + textsPerUrl);
}

bool ReadSitemapXml(const CString& text, CCorvaleDoc& doc) {
    CSitemapReading reading(text);
    if (reading.GetCount() == 0)
        return false;
    reading.ReplaceLinksOf(doc);
    return true;
}
