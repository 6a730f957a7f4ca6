#include "foundation/file_parser.h"

#include "foundation/char_references.h"

#include <cstring>
#include <string>
#include <vector>

const char kTagOpen = '<';
const char kTagClose = '>';

namespace {

const char kCommentClose[] = "-->";

// Blanks are all below "!": one comparison turns nearly every other byte away.
inline bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n' || c == '\r');
}

inline bool IsDelimiter(char c) { return c == '=' || c == '<' || c == '>' || c == '"' || c == '\''; }

// What ends a word (a blank, a delimiter or the text's end; a comment starts with "<",
// a delimiter) and what ends an unquoted value (a blank, ">" or the end), in one table
// for the loops that run over every byte of a tag.
enum : unsigned char { kEndsWord = 1, kEndsValue = 2 };

struct CharClasses {
    unsigned char of[256] = {};
    constexpr CharClasses() {
        for (unsigned char c : {'\0', ' ', '\t', '\n', '\r'})
            of[c] = kEndsWord | kEndsValue;
        for (unsigned char c : {'=', '<', '>', '"', '\''})
            of[c] |= kEndsWord;
        of[static_cast<unsigned char>('>')] |= kEndsValue;
    }
};

constexpr CharClasses kCharClasses;

inline bool Ends(char c, unsigned char what) { return (kCharClasses.of[static_cast<unsigned char>(c)] & what) != 0; }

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
        if (!pos || !StartsBlanks(pos))
            return nullptr;
        return SkipBlanksFrom(pos);
    }

    static bool StartsBlanks(const char* pos) { return IsBlank(*pos) || StartsComment(pos); }

    // Behind the blanks and comments at `pos`, which starts with one of them.
    const char* SkipBlanksFrom(const char* pos) const {
        for (;;) {
            while (IsBlank(*pos))
                ++pos;
            if (!StartsComment(pos))
                return pos;
            pos = SkipComment(pos);
        }
    }

    // The word's extent; null when a blank, comment or delimiter stands at `pos`.
    const char* ReadWord(const char* pos, const char** wordEnd) const {
        if (!pos || IsBlank(*pos) || StartsComment(pos) || IsDelimiter(*pos))
            return nullptr;
        const char* p = pos;
        while (!Ends(*p, kEndsWord))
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
        if (StartsBlanks(p))
            p = SkipBlanksFrom(p);
        if (*p != '=') {
            out->value = p;
            out->valueLength = 0;
            return p;
        }
        ++p;
        if (StartsBlanks(p))
            p = SkipBlanksFrom(p);
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            const char* close = FindQuote(quote, p);
            out->value = p;
            out->valueLength = static_cast<std::size_t>(close - p);
            return *close ? close + 1 : close;
        }
        // An unquoted value ends at white space or at the tag's ">".
        const char* end = p;
        while (!Ends(*end, kEndsValue))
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

// Setting the 0x20 bit lowers a capital letter and leaves its small letter as it is, and
// no other byte becomes one of these letters.
bool IsHrefName(const Scanner::Attribute& a) {
    const char* n = a.name;
    return a.nameLength == 4 && (n[0] | 0x20) == 'h' && (n[1] | 0x20) == 'r' && (n[2] | 0x20) == 'e' &&
           (n[3] | 0x20) == 'f';
}

// What an attribute list starting at a given position comes to: where its tag ends
// (0 when the list fails) and its first href. Lists that the scan walks again, because
// a later "<" lies inside one already walked (nested or unterminated markup), are
// remembered here so that no list is walked twice from the same position.
struct ListOutcome {
    std::uint32_t end = 0;
    std::uint32_t hrefStart = kNoHref;
    std::uint32_t hrefLength = 0;
    static constexpr std::uint32_t kNoHref = 0xFFFFFFFFu;
};

// Open addressing keyed by position. Positions behind the scan's current "<" can never
// be asked for again, so growing first drops them: on a page of constructs that never
// end the table stays as small as the stretch of markup still open.
class OutcomeMemo {
public:
    const ListOutcome* Find(std::uint32_t position) const {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t i = Home(position);; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.key == 0)
                return nullptr;
            if (slot.key == position + 1)
                return &slot.outcome;
        }
    }

    // `live` is the lowest position still wanted when the table has to grow.
    void Set(std::uint32_t position, const ListOutcome& outcome, std::uint32_t live) {
        if ((m_used + 1) * 2 > m_slots.size())
            Rebuild(live);
        Slot& slot = Place(position);
        if (slot.key == 0) {
            slot.key = position + 1;
            ++m_used;
        }
        slot.outcome = outcome;
    }

private:
    struct Slot {
        std::uint32_t key = 0;  // position + 1; 0 for an empty slot
        ListOutcome outcome;
    };

    std::size_t Home(std::uint32_t position) const {
        return static_cast<std::size_t>((position * 0x9E3779B1u) >> 7) & m_mask;
    }

    Slot& Place(std::uint32_t position) {
        for (std::size_t i = Home(position);; i = (i + 1) & m_mask)
            if (m_slots[i].key == 0 || m_slots[i].key == position + 1)
                return m_slots[i];
    }

    // Keeps the live entries in a table of the same size, or of twice the size when
    // they would fill more than a quarter of it.
    void Rebuild(std::uint32_t live) {
        m_live.clear();
        for (const Slot& slot : m_slots)
            if (slot.key != 0 && slot.key - 1 >= live)
                m_live.push_back(slot);
        std::size_t size = m_slots.empty() ? 4096 : m_slots.size();
        while (size < (m_live.size() + 1) * 4)
            size *= 2;
        if (size != m_slots.size())
            m_slots.resize(size);
        std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_mask = size - 1;
        for (const Slot& slot : m_live)
            Place(slot.key - 1) = slot;
        m_used = m_live.size();
    }

    std::vector<Slot> m_slots;
    std::vector<Slot> m_live;  // scratch of Rebuild
    std::size_t m_mask = 0;
    std::size_t m_used = 0;
};

// The whole-page link scan. It gives exactly the links that trying a link tag at every
// "<" gives, in time linear in the page. A list that starts behind everything walked so
// far is walked plainly; one that starts inside walked markup goes through the memo,
// after the plain walks it may run into have been entered there, so that every list
// is walked once from any position however the tags nest.
class LinkScan {
public:
    LinkScan(const char* text, std::size_t length)
        : m_text(text), m_length(length), m_search(text, length), m_scanner(text, &m_search) {}

    // The links are found first and made at the end, in a list grown once: grown a link
    // at a time, the list moved every link made so far at each step, and each larger block
    // was fresh memory to fault in, three times the list's final size in all.
    void Run(CStringList_t& links) {
        std::vector<LinkSpan> found;
        Find(found);
        const INT_PTR first = links.GetSize();
        links.SetSize(first + static_cast<INT_PTR>(found.size()));
        for (std::size_t i = 0; i < found.size(); ++i)
            links[first + static_cast<INT_PTR>(i)] = MakeLink(m_text + found[i].start, found[i].length);
    }

private:
    struct LinkSpan {
        std::uint32_t start;
        std::uint32_t length;
    };

    void Find(std::vector<LinkSpan>& found) {
        std::size_t at = 0;
        while (at < m_length) {
            const void* hit = std::memchr(m_text + at, '<', m_length - at);
            if (!hit)
                break;
            const char* tag = static_cast<const char*>(hit);
            const char* attributes = LinkAttributes(tag);
            if (attributes) {
                m_tag = static_cast<std::uint32_t>(tag - m_text);
                const ListOutcome outcome = Outcome(static_cast<std::uint32_t>(attributes - m_text));
                if (outcome.end != 0 && outcome.hrefStart != ListOutcome::kNoHref) {
                    found.push_back({outcome.hrefStart, outcome.hrefLength});
                    at = outcome.end;
                    continue;
                }
            }
            at = static_cast<std::size_t>(tag - m_text) + 1;
        }
    }

    // Only a value holding "&" is decoded.
    static CString MakeLink(const char* value, std::uint32_t length) {
        CString link(value, static_cast<int>(length));
        if (std::memchr(value, '&', length))
            link = CFileParser::DecodeCharacterReferences(link);
        return link;
    }

    // The attribute list of a link tag at the "<" `tag`; null when it is no link tag.
    const char* LinkAttributes(const char* tag) const {
        const char next = tag[1];
        if (next == 'a' || next == 'A') {
            // Most tags are told apart here: "a" must stand alone and a blank or a
            // comment must follow it.
            if (!IsBlank(tag[2]) && !StartsComment(tag + 2))
                return nullptr;
            return m_scanner.SkipBlanks(tag + 2);
        }
        if (!IsBlank(next) && next != '<')
            return nullptr;
        const char* name = nullptr;
        const char* nameEnd = nullptr;
        const char* attributes = m_scanner.ParseTagHead(tag, &name, &nameEnd);
        return attributes && IsLinkTagName(name, nameEnd) ? attributes : nullptr;
    }

    struct Step {
        std::uint32_t at;
        std::uint32_t valueStart;
        std::uint32_t valueLength;
        bool href;
    };

    // One attribute from `pos`: false when the list fails there. Otherwise `*next` is
    // the next attribute, or `*end` is set behind the tag's ">".
    bool Advance(const char* pos, Step* step, const char** next, std::uint32_t* end) const {
        Scanner::Attribute attribute;
        const char* p = m_scanner.ParseAttribute(pos, &attribute);
        if (!p)
            return false;
        step->at = static_cast<std::uint32_t>(pos - m_text);
        step->href = IsHrefName(attribute);
        step->valueStart = static_cast<std::uint32_t>(attribute.value - m_text);
        step->valueLength = static_cast<std::uint32_t>(attribute.valueLength);
        if (Scanner::StartsBlanks(p))
            p = m_scanner.SkipBlanksFrom(p);
        if (*p == '/')
            ++p;
        *end = *p == '>' ? static_cast<std::uint32_t>(p - m_text) + 1 : 0;
        *next = p;
        return true;
    }

    // A list starting a few bytes inside markup already walked is walked plainly too:
    // that re-reads at most kRewalk bytes per tag. Deeper inside, the memo answers.
    static constexpr std::uint32_t kRewalk = 32;

    ListOutcome Outcome(std::uint32_t start) {
        if (m_walked && start <= m_frontier && m_frontier - start > kRewalk) {
            EnterPlainWalksFrom(start);
            return MemoWalk(start);
        }
        return PlainWalk(start);
    }

    // A walk nothing is looked up for. Its steps are kept until the next plain walk, in
    // case a later tag starts deep inside.
    ListOutcome PlainWalk(std::uint32_t start) {
        m_plainSteps.clear();
        ListOutcome tail;
        const char* pos = m_text + start;
        for (;;) {
            Step step;
            const char* next = nullptr;
            std::uint32_t end = 0;
            if (!Advance(pos, &step, &next, &end)) {
                m_plainFailure = static_cast<std::uint32_t>(pos - m_text);
                tail = ListOutcome{};
                break;
            }
            m_plainSteps.push_back(step);
            if (end != 0) {
                m_plainFailure = kNone;
                tail.end = end;
                break;
            }
            pos = next;
        }
        m_plainTail = tail;
        const std::uint32_t last = m_plainFailure != kNone ? m_plainFailure : m_plainSteps.back().at;
        // A walk that ended before this tag can never be met again.
        if (!m_plain.empty() && m_plain.back().last < m_tag)
            m_plain.pop_back();
        m_plain.push_back({start, last});
        m_plainStepsAtHand = true;
        Reached(last);
        return Outcome(tail, m_plainSteps);
    }

    // The outcome of a list from its first step: the tag's end with the first href.
    static ListOutcome Outcome(ListOutcome tail, const std::vector<Step>& steps) {
        if (tail.end != 0) {
            for (const Step& step : steps) {
                if (step.href) {
                    tail.hrefStart = step.valueStart;
                    tail.hrefLength = step.valueLength;
                    break;
                }
            }
        }
        return tail;
    }

    // Records every step of a walk, from the last back to the first.
    void Remember(ListOutcome tail, const std::vector<Step>& steps) {
        for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
            if (tail.end != 0 && step->href) {
                tail.hrefStart = step->valueStart;
                tail.hrefLength = step->valueLength;
            }
            m_memo.Set(step->at, tail, m_tag);
        }
    }

    // Plain walks that reach `start` or beyond go into the memo (each once), so the memo
    // holds every list outcome a walk from `start` may meet. The latest one's steps are
    // at hand; an earlier one is walked again. Walks that ended before the current tag
    // are dropped.
    void EnterPlainWalksFrom(std::uint32_t start) {
        std::vector<PlainRange> pending;
        pending.swap(m_plain);
        const bool latestAtHand = m_plainStepsAtHand;
        m_plainStepsAtHand = false;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const PlainRange& walk = pending[i];
            if (walk.last < m_tag)
                continue;
            if (walk.last < start) {
                m_plain.push_back(walk);
                continue;
            }
            if (latestAtHand && i + 1 == pending.size()) {
                if (m_plainFailure != kNone)
                    m_memo.Set(m_plainFailure, ListOutcome{}, m_tag);
                Remember(m_plainTail, m_plainSteps);
            } else {
                MemoWalk(walk.start);
            }
        }
    }

    // Walks attribute by attribute until the tag ends, fails, or meets a list already
    // known; then records every step on the way back.
    ListOutcome MemoWalk(std::uint32_t start) {
        if (const ListOutcome* known = m_memo.Find(start))
            return *known;
        m_steps.clear();
        ListOutcome tail;
        const char* pos = m_text + start;
        std::uint32_t last = start;
        for (;;) {
            const std::uint32_t here = static_cast<std::uint32_t>(pos - m_text);
            last = here;
            if (!m_steps.empty()) {
                if (const ListOutcome* known = m_memo.Find(here)) {
                    tail = *known;
                    break;
                }
            }
            Step step;
            const char* next = nullptr;
            std::uint32_t end = 0;
            if (!Advance(pos, &step, &next, &end)) {
                tail = ListOutcome{};
                m_memo.Set(here, tail, m_tag);
                break;
            }
            m_steps.push_back(step);
            if (end != 0) {
                tail = ListOutcome{};
                tail.end = end;
                break;
            }
            pos = next;
        }
        Remember(tail, m_steps);
        Reached(last);
        return Outcome(tail, m_steps);
    }

    void Reached(std::uint32_t last) {
        if (!m_walked || last > m_frontier)
            m_frontier = last;
        m_walked = true;
    }

    struct PlainRange {
        std::uint32_t start;
        std::uint32_t last;
    };

    const char* m_text;
    std::size_t m_length;
    ForwardSearch m_search;
    Scanner m_scanner;
    OutcomeMemo m_memo;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::vector<Step> m_steps;
    std::vector<PlainRange> m_plain;
    // The latest plain walk: its steps, where it failed (kNone when its tag ended), and
    // what its last step came to.
    std::vector<Step> m_plainSteps;
    std::uint32_t m_plainFailure = kNone;
    ListOutcome m_plainTail;
    bool m_plainStepsAtHand = false;  // the latest plain walk is not in the memo yet
    std::uint32_t m_tag = 0;       // the "<" being tried: no later walk goes back past it
    std::uint32_t m_frontier = 0;  // the furthest attribute position any walk reached
    bool m_walked = false;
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

void CFileParser::GetLinks(const CString& text, CStringList_t& links) {
    links.RemoveAll();
    const char* buffer = text;
    // The page is a NUL-terminated text: a NUL byte ends it.
    LinkScan scan(buffer, std::strlen(buffer));
    scan.Run(links);
}

CString CFileParser::DecodeCharacterReferences(const CString& value) { return ::DecodeCharacterReferences(value); }
