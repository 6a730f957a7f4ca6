#include "foundation/file_parser.h"

#include "foundation/char_references.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

const char kTagOpen = '<';
const char kTagClose = '>';

namespace {

const char kCommentOpen[] = "<!--";
const char kCommentClose[] = "-->";

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool IsDelimiter(char c) { return c == '=' || c == '<' || c == '>' || c == '"' || c == '\''; }

inline bool StartsComment(const char* p) {
    return p[0] == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-';
}

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(const char* s, std::size_t n, const char* lowerName) {
    std::size_t i = 0;
    for (; i < n; ++i)
        if (lowerName[i] == '\0' || AsciiLower(s[i]) != lowerName[i])
            return false;
    return lowerName[i] == '\0';
}

// Searches that a page scan repeats from positions that only grow: each remembers its
// last answer, so a page full of unterminated constructs is searched once, not once
// per "<" that reaches them.
class ForwardSearch {
public:
    ForwardSearch(const char* text, std::size_t length) : m_text(text), m_length(length) {}

    const char* End() const { return m_text + m_length; }

    // Index of the first "-->" at or after `from`; npos when there is none.
    std::size_t NextCommentClose(std::size_t from) {
        return Cached(m_comment, from, [&](std::size_t start) -> std::size_t {
            if (start >= m_length)
                return std::string::npos;
            const void* hit = memmem(m_text + start, m_length - start, kCommentClose, 3);
            return hit ? static_cast<const char*>(hit) - m_text : std::string::npos;
        });
    }

    // Index of the first `quote` at or after `from`; npos when there is none.
    std::size_t NextQuote(char quote, std::size_t from) {
        Memo& memo = quote == '"' ? m_doubleQuote : m_singleQuote;
        return Cached(memo, from, [&](std::size_t start) -> std::size_t {
            if (start >= m_length)
                return std::string::npos;
            const void* hit = std::memchr(m_text + start, quote, m_length - start);
            return hit ? static_cast<const char*>(hit) - m_text : std::string::npos;
        });
    }

private:
    struct Memo {
        bool valid = false;
        std::size_t from = 0;
        std::size_t found = 0;
    };

    template <typename Search>
    std::size_t Cached(Memo& memo, std::size_t from, Search search) {
        if (memo.valid && from >= memo.from && (memo.found == std::string::npos || from <= memo.found))
            return memo.found;
        memo.valid = true;
        memo.from = from;
        memo.found = search(from);
        return memo.found;
    }

    const char* m_text;
    std::size_t m_length;
    Memo m_comment;
    Memo m_doubleQuote;
    Memo m_singleQuote;
};

// The primitives, written once for both the public calls (no search memory) and the
// whole-page scan (with it). Positions are pointers into a NUL-terminated text.
class Scanner {
public:
    Scanner(const char* text, ForwardSearch* search) : m_text(text), m_search(search) {}

    const char* SkipComment(const char* pos) const {
        if (!pos || !StartsComment(pos))
            return nullptr;
        const char* from = pos + 4;
        if (m_search) {
            std::size_t at = m_search->NextCommentClose(static_cast<std::size_t>(from - m_text));
            return at == std::string::npos ? m_search->End() : m_text + at + 3;
        }
        const char* close = std::strstr(from, kCommentClose);
        return close ? close + 3 : from + std::strlen(from);
    }

    const char* SkipBlanks(const char* pos) const {
        if (!pos || (!StartsComment(pos) && !IsBlank(*pos)))
            return nullptr;
        for (;;) {
            if (StartsComment(pos))
                pos = SkipComment(pos);
            else if (IsBlank(*pos))
                ++pos;
            else
                return pos;
        }
    }

    // The word's extent; null when a blank, comment or delimiter stands at `pos`.
    const char* ReadWord(const char* pos, const char** wordEnd) const {
        if (!pos || IsBlank(*pos) || StartsComment(pos) || IsDelimiter(*pos))
            return nullptr;
        const char* p = pos;
        while (*p && !IsBlank(*p) && !IsDelimiter(*p) && !StartsComment(p))
            ++p;
        if (wordEnd)
            *wordEnd = p;
        return p;
    }

    struct Attribute {
        const char* name = nullptr;
        std::size_t nameLength = 0;
        const char* value = nullptr;
        std::size_t valueLength = 0;
    };

    // One attribute at `pos`; null when there is none. A bare name has an empty value.
    const char* ParseAttribute(const char* pos, Attribute* out) const {
        const char* nameEnd = nullptr;
        const char* p = ReadWord(pos, &nameEnd);
        // At the end of the text there is no name: the tag has ended without ">".
        if (!p || p == pos)
            return nullptr;
        out->name = pos;
        out->nameLength = static_cast<std::size_t>(nameEnd - pos);
        if (const char* after = SkipBlanks(p))
            p = after;
        if (*p != '=') {
            out->value = p;
            out->valueLength = 0;
            return p;
        }
        ++p;
        if (const char* after = SkipBlanks(p))
            p = after;
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            const char* close = FindQuote(quote, p);
            out->value = p;
            out->valueLength = static_cast<std::size_t>(close - p);
            return *close ? close + 1 : close;
        }
        // An unquoted value ends at white space or at the tag's ">".
        const char* end = p;
        while (*end && !IsBlank(*end) && *end != '>')
            ++end;
        out->value = p;
        out->valueLength = static_cast<std::size_t>(end - p);
        return IsBlank(*end) ? end + 1 : end;
    }

    // From the start of an attribute list to the tag's end: "/" may stand before ">".
    // Returns the position behind ">" or null; `each` sees every attribute in order.
    template <typename Each>
    const char* ParseAttributeList(const char* pos, Each each) const {
        for (;;) {
            Attribute attribute;
            pos = ParseAttribute(pos, &attribute);
            if (!pos)
                return nullptr;
            each(attribute);
            if (const char* after = SkipBlanks(pos))
                pos = after;
            if (*pos == '/')
                ++pos;
            if (*pos == '>')
                return pos + 1;
        }
    }

    // "<", blanks, the tag name, at least one blank: the position of the first
    // attribute, with the name's extent; null when the tag cannot have attributes.
    const char* ParseTagHead(const char* pos, const char** name, const char** nameEnd) const {
        if (!pos || *pos != '<')
            return nullptr;
        ++pos;
        if (const char* after = SkipBlanks(pos))
            pos = after;
        const char* end = nullptr;
        const char* p = ReadWord(pos, &end);
        if (!p)
            return nullptr;
        if (p == pos)
            end = pos;
        *name = pos;
        *nameEnd = end;
        return SkipBlanks(p);
    }

private:
    const char* FindQuote(char quote, const char* from) const {
        if (m_search) {
            std::size_t at = m_search->NextQuote(quote, static_cast<std::size_t>(from - m_text));
            return at == std::string::npos ? m_search->End() : m_text + at;
        }
        const char* close = std::strchr(from, quote);
        return close ? close : from + std::strlen(from);
    }

    const char* m_text;
    ForwardSearch* m_search;
};

bool IsLinkTagName(const char* name, const char* nameEnd) {
    return EqualsNoCase(name, static_cast<std::size_t>(nameEnd - name), "a");
}

bool IsHrefName(const Scanner::Attribute& a) { return EqualsNoCase(a.name, a.nameLength, "href"); }

// The whole-page link scan. It gives exactly the links that trying a link tag at every
// "<" gives, in time linear in the page: what an attribute list starting at a given
// position comes to is remembered, so a later "<" whose tag runs into the same list
// (nested or unterminated markup) does not parse it again.
class LinkScan {
public:
    LinkScan(const char* text, std::size_t length)
        : m_text(text), m_length(length), m_search(text, length), m_scanner(text, &m_search) {}

    void Run(CStringList_t& links) {
        std::size_t at = 0;
        while (at < m_length) {
            const void* hit = std::memchr(m_text + at, '<', m_length - at);
            if (!hit)
                break;
            const char* tag = static_cast<const char*>(hit);
            const char* name = nullptr;
            const char* nameEnd = nullptr;
            const char* attributes = m_scanner.ParseTagHead(tag, &name, &nameEnd);
            if (attributes && IsLinkTagName(name, nameEnd)) {
                const Outcome& outcome = ListOutcome(static_cast<std::uint32_t>(attributes - m_text));
                if (outcome.end != 0 && outcome.hrefStart >= 0) {
                    links.Add(CFileParser::DecodeCharacterReferences(
                        CString(m_text + outcome.hrefStart, static_cast<int>(outcome.hrefLength))));
                    at = outcome.end;
                    continue;
                }
            }
            at = static_cast<std::size_t>(tag - m_text) + 1;
        }
    }

private:
    struct Outcome {
        std::uint32_t end = 0;  // index behind ">", 0 when the list fails
        std::int64_t hrefStart = -1;
        std::uint32_t hrefLength = 0;
    };

    const Outcome& ListOutcome(std::uint32_t start) {
        if (auto found = m_memo.find(start); found != m_memo.end())
            return found->second;

        // Walk attribute by attribute until the tag ends, fails, or meets a list
        // already known; then fill in every step on the way back.
        struct Step {
            std::uint32_t at;
            Scanner::Attribute attribute;
        };
        std::vector<Step> steps;
        Outcome tail;
        const char* pos = m_text + start;
        for (;;) {
            std::uint32_t here = static_cast<std::uint32_t>(pos - m_text);
            if (!steps.empty()) {
                if (auto found = m_memo.find(here); found != m_memo.end()) {
                    tail = found->second;
                    break;
                }
            }
            Scanner::Attribute attribute;
            const char* next = m_scanner.ParseAttribute(pos, &attribute);
            if (!next) {
                tail = Outcome{};
                m_memo[here] = tail;
                break;
            }
            steps.push_back({here, attribute});
            if (const char* after = m_scanner.SkipBlanks(next))
                next = after;
            if (*next == '/')
                ++next;
            if (*next == '>') {
                tail = Outcome{};
                tail.end = static_cast<std::uint32_t>(next - m_text) + 1;
                break;
            }
            pos = next;
        }
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
            if (tail.end != 0 && IsHrefName(step->attribute)) {
                tail.hrefStart = step->attribute.value - m_text;
                tail.hrefLength = static_cast<std::uint32_t>(step->attribute.valueLength);
            }
            m_memo[step->at] = tail;
        }
        return m_memo[start];
    }

    const char* m_text;
    std::size_t m_length;
    ForwardSearch m_search;
    Scanner m_scanner;
    std::unordered_map<std::uint32_t, Outcome> m_memo;
};

template <typename List>
void AppendPair(List* names, List* values, const Scanner::Attribute& a) {
    if (names && values) {
        names->Add(CString(a.name, static_cast<int>(a.nameLength)));
        values->Add(CString(a.value, static_cast<int>(a.valueLength)));
    }
}

}  // namespace

CFileParser::CFileParser() = default;
CFileParser::~CFileParser() = default;

LPCTSTR CFileParser::MatchPrefix(LPCTSTR pos, LPCTSTR pattern) {
    if (!pos || *pos == '\0' || !pattern || *pattern == '\0')
        return nullptr;
    while (*pattern) {
        if (*pos != *pattern)
            return nullptr;
        ++pos;
        ++pattern;
    }
    return pos;
}

LPCTSTR CFileParser::SkipBlank(LPCTSTR pos) { return (pos && IsBlank(*pos)) ? pos + 1 : nullptr; }

LPCTSTR CFileParser::SkipComment(LPCTSTR pos) { return Scanner(pos, nullptr).SkipComment(pos); }

LPCTSTR CFileParser::SkipBlanks(LPCTSTR pos) { return Scanner(pos, nullptr).SkipBlanks(pos); }

LPCTSTR CFileParser::ReadWord(LPCTSTR pos, CString* word) {
    const char* end = nullptr;
    const char* p = Scanner(pos, nullptr).ReadWord(pos, &end);
    if (p && word && p != pos)
        *word += CString(pos, static_cast<int>(end - pos));
    return p;
}

LPCTSTR CFileParser::ParseAttribute(LPCTSTR pos, CStringList_t* names, CStringList_t* values) {
    Scanner::Attribute attribute;
    const char* p = Scanner(pos, nullptr).ParseAttribute(pos, &attribute);
    if (p)
        AppendPair(names, values, attribute);
    return p;
}

LPCTSTR CFileParser::ParseTag(LPCTSTR pos, CString& tagName, CStringList_t& names, CStringList_t& values) {
    names.RemoveAll();
    values.RemoveAll();
    Scanner scanner(pos, nullptr);
    const char* name = nullptr;
    const char* nameEnd = nullptr;
    const char* attributes = scanner.ParseTagHead(pos, &name, &nameEnd);
    if (name && nameEnd > name)
        tagName += CString(name, static_cast<int>(nameEnd - name));
    if (!attributes)
        return nullptr;
    return scanner.ParseAttributeList(
        attributes, [&](const Scanner::Attribute& a) { AppendPair(&names, &values, a); });
}

LPCTSTR CFileParser::GetNextLink(LPCTSTR pos, CString* link) {
    Scanner scanner(pos, nullptr);
    const char* name = nullptr;
    const char* nameEnd = nullptr;
    const char* attributes = scanner.ParseTagHead(pos, &name, &nameEnd);
    if (!attributes || !IsLinkTagName(name, nameEnd))
        return nullptr;
    const Scanner::Attribute* href = nullptr;
    Scanner::Attribute first;
    const char* end = scanner.ParseAttributeList(attributes, [&](const Scanner::Attribute& a) {
        if (!href && IsHrefName(a)) {
            first = a;
            href = &first;
        }
    });
    if (!end || !href)
        return nullptr;
    if (link)
        *link = DecodeCharacterReferences(CString(href->value, static_cast<int>(href->valueLength)));
    return end;
}

void CFileParser::GetLinks(CString text, CStringList_t& links) {
    links.RemoveAll();
    const char* buffer = text;
    // The page is a NUL-terminated text: a NUL byte ends it.
    LinkScan scan(buffer, std::strlen(buffer));
    scan.Run(links);
}

CString CFileParser::DecodeCharacterReferences(const CString& value) { return ::DecodeCharacterReferences(value); }
