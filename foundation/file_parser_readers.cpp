// The readers of CFileParser beside the link extractor: meta keywords, image texts,
// titles, element contents, links with their text, site links, and the text cleaners.
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

#include "foundation/file_parser.h"

namespace {

// Texts longer than this are no keyword or caption but running prose: they are dropped.
constexpr int kCleanTextLimit = 50;
// A "<" without its ">" swallows at most this many characters behind it.
constexpr int kStrayTagReach = 1000;
// Runs of double spaces are halved this many times in a keyword text.
constexpr int kKeywordSpacePasses = 5;

// The upper-case tails that IsPageUrl compares with the last three, four or five characters of an
// address. Those characters are upper-cased first, and no dot is required before them.
const char* const kPageExtensions3[] = {"HTM", "CFM", "CFC", "DBM", "ASP", "INC", "ASA", "JSP", "PHP", "SHT"};
const char* const kPageExtensions4[] = {"HTML", "CFML", "ASPX", "ASMX", "ASAX", "JAVA", "PHP3", "PHP4"};
const char* const kPageExtensions5[] = {"SHTML"};

bool IsBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Removes every stretch from `open` up to and including the nearest of the closers; an
// unclosed stretch takes the rest of the text.
void RemoveStretches(CString& text, const char* open, std::initializer_list<const char*> closers) {
    // Works on a std::string copy and writes the result back once. Text before each opener is
    // kept, the opener through the earliest-ending closer is dropped, and the search resumes right
    // after that closer.
    std::string s = text.str();
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t start = s.find(open, at);
        if (start == std::string::npos) {
            out.append(s, at, std::string::npos);
            break;
        }
        out.append(s, at, start - at);
        size_t end = std::string::npos;
        for (const char* closer : closers) {
            // Of several closers, the one whose end comes first wins. For "<script a/noscript>
            // b/script>" the stretch stops after "/noscript>". Closers are only looked for after
            // the whole opener.
            const size_t found = s.find(closer, start + std::strlen(open));
            if (found != std::string::npos && (end == std::string::npos || found + std::strlen(closer) < end))
                end = found + std::strlen(closer);
        }
        if (end == std::string::npos)
            break;
        at = end;
    }
    text = CString(out.c_str(), static_cast<int>(out.size()));
}

// ";" becomes "," except where it closes a numeric character reference, which must stay
// readable for the reference decoder that runs after it.
void SemicolonsToCommas(CString& text) {
    // Example: "a;b&#59;c" becomes "a,b&#59;c". The first ';' has no digit before it, while the
    // second follows "&#59".
    std::string s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ';')
            continue;
        size_t digits = i;
        while (digits > 0 && IsDigit(s[digits - 1]))
            --digits;
        // digits < i demands at least one digit, and digits >= 2 leaves room for the '&' and '#',
        // so "5;" or a lone "#5;" still turns into a comma.
        const bool closesReference = digits < i && digits >= 2 && s[digits - 1] == '#' && s[digits - 2] == '&';
        if (!closesReference)
            s[i] = ',';
    }
    text = CString(s.c_str(), static_cast<int>(s.size()));
}

// The parts of an address: scheme "://" authority path ? query # fragment. A part that
// is absent has its flag off (an empty query "?" is present but empty).
struct UrlParts {
    CString scheme;
    bool hasAuthority = false;
    CString authority;
    CString path;
    bool hasQuery = false;
    CString query;
    bool hasFragment = false;
    CString fragment;
};

UrlParts SplitAddress(const CString& url) {
    UrlParts parts;
    std::string s = url.str();
    // A scheme is letters, digits, "+", "-" or "." after a first letter, then ":".
    const size_t colon = s.find(':');
    const size_t firstDelimiter = s.find_first_of("/?#");
    // The colon must come before any '/', '?' or '#', so "a/b:c" is all path. A scheme that fails
    // the character test leaves the colon in the path.
    if (colon != std::string::npos && colon > 0 && (firstDelimiter == std::string::npos || colon < firstDelimiter) &&
        std::isalpha(static_cast<unsigned char>(s[0]))) {
        bool valid = true;
        for (size_t i = 0; i < colon; ++i) {
            const char c = s[i];
            valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
        }
        if (valid) {
            parts.scheme = s.substr(0, colon).c_str();
            s.erase(0, colon + 1);
        }
    }
    // Only a leading "//" marks an authority. It ends at the next '/', '?' or '#' or at the end of
    // the text, so "//host" leaves an empty path.
    if (s.rfind("//", 0) == 0) {
        const size_t end = s.find_first_of("/?#", 2);
        parts.hasAuthority = true;
        parts.authority = s.substr(2, end == std::string::npos ? std::string::npos : end - 2).c_str();
        s.erase(0, end == std::string::npos ? s.size() : end);
    }
    const size_t hash = s.find('#');
    if (hash != std::string::npos) {
        parts.hasFragment = true;
        parts.fragment = s.substr(hash + 1).c_str();
        s.erase(hash);
    }
    const size_t question = s.find('?');
    if (question != std::string::npos) {
        parts.hasQuery = true;
        parts.query = s.substr(question + 1).c_str();
        s.erase(question);
    }
    parts.path = s.c_str();
    return parts;
}

// Writes the parts back in address order. The flags, not the contents, decide whether "//", "?"
// and "#" appear, so an empty query comes back as a bare "?". A scheme is written only when it is
// non-empty.
CString JoinUrl(const UrlParts& parts) {
    CString url;
    if (!parts.scheme.IsEmpty())
        url += parts.scheme + ":";
    if (parts.hasAuthority)
        url += "//" + parts.authority;
    url += parts.path;
    if (parts.hasQuery)
        url += "?" + parts.query;
    if (parts.hasFragment)
        url += "#" + parts.fragment;
    return url;
}

// The host of an authority: without user information and port.
CString HostOf(const CString& authority) {
    CString host = authority;
    const int at = host.ReverseFind('@');
    if (at >= 0)
        host = host.Mid(at + 1);
    if (!host.IsEmpty() && host[0] == '[') {
        const int close = host.Find(']');
        return close >= 0 ? host.Left(close + 1) : host;
    }
    const int colon = host.Find(':');
    return colon >= 0 ? host.Left(colon) : host;
}

// "." and ".." segments taken out of a path, as an address resolver does.
CString RemoveDotSegments(const CString& path) {
    std::string input = path.str();
    std::string output;
    while (!input.empty()) {
        if (input.rfind("../", 0) == 0) {
            input.erase(0, 3);
        } else if (input.rfind("./", 0) == 0) {
            input.erase(0, 2);
        } else if (input.rfind("/./", 0) == 0) {
            input.replace(0, 3, "/");
        } else if (input == "/.") {
            input = "/";
        } else if (input.rfind("/../", 0) == 0 || input == "/..") {
            input = input == "/.." ? "/" : input.substr(3);
            const size_t last = output.rfind('/');
            // With no '/' in the output, everything written so far is dropped, so leading ".."
            // segments cannot climb above the start.
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            // An ordinary segment is copied with its leading '/', up to but not including the next
            // '/'.
            const size_t next = input.find('/', input[0] == '/' ? 1 : 0);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return CString(output.c_str(), static_cast<int>(output.size()));
}

// Compared without regard to case, so "HTTPS" passes. Any other scheme makes ResolveLink give up.
bool IsWebScheme(const CString& scheme) {
    return scheme.CompareNoCase("http") == 0 || scheme.CompareNoCase("https") == 0;
}

} // namespace

// Names are compared whole and case-sensitively, and the first match wins. A name found with no
// value at the same index yields an empty string, not the default. A null default also yields an
// empty string.
CString CFileParser::GetAttributeValue(const CStringList_t& names, const CStringList_t& values, LPCTSTR name,
                                       LPCTSTR defaultValue) {
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        if (names[i] == name)
            return i < values.GetSize() ? values[i] : CString();
    }
    return defaultValue ? defaultValue : "";
}

// On success, output holds the text before the first occurrence of pattern, and the return points
// just past it. On null or empty input, or when pattern never occurs, output is left as it was and
// null is returned.
LPCTSTR CFileParser::ReadUntil(LPCTSTR pos, LPCTSTR pattern, CString& output) {
    if (!pos || !pattern || !*pattern)
        return nullptr;
    const char* found = std::strstr(pos, pattern);
    if (!found)
        return nullptr;
    output = CString(pos, static_cast<int>(found - pos));
    return found + std::strlen(pattern);
}

// The tag must start exactly at pos with "<a". GetNextLink fills link and gives the place to go on
// from. The anchor text is then read raw, inner tags included, up to "</a>".
LPCTSTR CFileParser::GetLinkWithText(LPCTSTR pos, CString& link, CString& text) {
    if (!MatchPrefix(pos, "<a"))
        return nullptr;
    const char* p = GetNextLink(pos, &link);
    if (!p)
        return nullptr;
    return ReadUntil(p, "</a>", text);
}

// Works on a lower-cased copy, so names, values and keywords all come out lower case. Only the
// first meta tag named "keywords" or "keyphrases" is split, and the scan ends there.
void CFileParser::GetMetaKeywords(CString text, CStringList_t& keywords) {
    text.MakeLower();
    const char* page = text;
    const char* searchFrom = page;
    while (const char* opener = std::strstr(searchFrom, "<meta")) {
        CString tagName;
        CStringList_t names;
        CStringList_t values;
        const char* end = ParseTag(opener, tagName, names, values);
        if (!end) {
            // A meta tag that does not parse ends the scan; a longer word (such as
            // "<metadata") is no meta tag and the search goes on past its opener.
            if (tagName == "meta")
                return;
            searchFrom = opener + 1;
            continue;
        }
        if (tagName != "meta") {
            // Stepping one past a parsed non-meta tag is allowed only while that stays within the
            // string. A tag that ends at the terminator resumes from its end instead.
            searchFrom = end + 1 <= page + text.GetLength() ? end + 1 : end;
            continue;
        }
        const CString name = GetAttributeValue(names, values, "name", "");
        if (name == "keywords" || name == "keyphrases") {
            SplitKeywords(GetAttributeValue(names, values, "content", ""), keywords);
            return;
        }
        searchFrom = end;
    }
}

// Semicolons count as commas. If any comma is present the text is split on commas only, otherwise
// on spaces. Example: "red; big car" yields "red" and "big car", while "red big" yields "red" and
// "big". Pieces are lower-cased and trimmed, and empty ones are dropped.
void CFileParser::SplitKeywords(CString text, CStringList_t& keywords) {
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    text.Replace('\t', ' ');
    text.Replace(';', ',');
    // Each pass turns a run of n spaces into n/2 rounded up, so five passes bring any run of up to
    // 32 spaces (32, 16, 8, 4, 2, 1) down to one.
    for (int pass = 0; pass < kKeywordSpacePasses; ++pass)
        text.Replace("  ", " ");
    const char separator = text.Find(',') >= 0 ? ',' : ' ';
    int start = 0;
    // Using <= lets the piece after the last separator be read. A trailing separator only adds an
    // empty piece, which is dropped.
    while (start <= text.GetLength()) {
        int end = text.Find(separator, start);
        if (end < 0)
            end = text.GetLength();
        CString piece = text.Mid(start, end - start);
        piece.MakeLower();
        piece = TrimSpaces(piece);
        if (!piece.IsEmpty())
            keywords.Add(piece);
        start = end + 1;
    }
}

// Adds only alt texts that CleanText keeps, all in lower case. An alt that is empty or longer than
// kCleanTextLimit after cleaning is left out.
void CFileParser::GetImageAlts(CString text, CStringList_t& alts) {
    text.MakeLower();
    const char* searchFrom = text;
    while (const char* opener = std::strstr(searchFrom, "<img")) {
        CString tagName;
        CStringList_t names;
        CStringList_t values;
        const char* end = ParseTag(opener, tagName, names, values);
        // A failed parse, or a longer tag name that merely starts with "img", moves the search one
        // character past the opener.
        if (!end || tagName != "img") {
            searchFrom = opener + 1;
            continue;
        }
        const CString alt = CleanText(GetAttributeValue(names, values, "alt", ""));
        if (!alt.IsEmpty())
            alts.Add(alt);
        searchFrom = end;
    }
}

// Visits every '<' in the lower-cased text, so a title attribute on any tag counts. A '<' that
// does not start a tag is stepped over one character at a time.
void CFileParser::GetTitleAttributes(CString text, CStringList_t& titles) {
    text.MakeLower();
    const char* searchFrom = text;
    while (const char* opener = std::strchr(searchFrom, '<')) {
        CString tagName;
        CStringList_t names;
        CStringList_t values;
        const char* end = ParseTag(opener, tagName, names, values);
        if (!end) {
            searchFrom = opener + 1;
            continue;
        }
        const CString title = CleanText(GetAttributeValue(names, values, "title", ""));
        if (!title.IsEmpty())
            titles.Add(title);
        searchFrom = end;
    }
}

// "<name>" is searched literally, so only a bare opening tag matches: "<p class=x>" is not found
// for "p". The text is lowered but name is not, so an upper-case name finds nothing. The scan
// stops at the first opening tag that has no closing tag after it.
void CFileParser::GetElementTexts(CString text, LPCTSTR name, CStringList_t& texts) {
    if (!name)
        return;
    text.MakeLower();
    const CString open = CString("<") + name + ">";
    const CString close = CString("</") + name + ">";
    const char* searchFrom = text;
    for (;;) {
        const char* opening = std::strstr(searchFrom, open);
        if (!opening)
            return;
        const char* contentStart = opening + open.GetLength();
        const char* closing = std::strstr(contentStart, close);
        if (!closing)
            return;
        const CString content = CleanText(CString(contentStart, static_cast<int>(closing - contentStart)));
        if (!content.IsEmpty())
            texts.Add(content);
        searchFrom = closing + close.GetLength();
    }
}

// Without wanted or output, a matching tag name is enough. Otherwise each wanted name adds one
// value per matching attribute, in the order of wanted. The tag counts only if output then holds
// exactly as many entries as wanted. A missing or repeated attribute returns null and leaves the
// added values in output.
LPCTSTR CFileParser::GetTagAttributes(LPCTSTR pos, LPCTSTR tagName, const CStringList_t* wanted,
                                      CStringList_t* output) {
    CString name;
    CStringList_t names;
    CStringList_t values;
    const char* end = ParseTag(pos, name, names, values);
    if (!end || !tagName || name != tagName)
        return nullptr;
    if (!wanted || !output)
        return end;
    for (INT_PTR w = 0; w < wanted->GetSize(); ++w) {
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            if (names[i] == (*wanted)[w])
                output->Add(values[i]);
        }
    }
    return output->GetSize() == wanted->GetSize() ? end : nullptr;
}

// Leading blanks are skipped only when SkipBlanks returns a position. The element must then open
// right there with "<name>", and its content up to the first "</name>" is returned with the
// position after it.
LPCTSTR CFileParser::ReadElement(LPCTSTR pos, LPCTSTR name, CString& output) {
    if (!pos || !name)
        return nullptr;
    if (const char* after = SkipBlanks(pos))
        pos = after;
    const char* content = MatchPrefix(pos, CString("<") + name + ">");
    if (!content)
        return nullptr;
    return ReadUntil(content, CString("</") + name + ">", output);
}

// An empty address is no page, and a trailing '/' makes a folder address count as one. Example:
// "index.Html" matches "HTML" in the four-letter table, while "report.pdf" matches none.
bool CFileParser::IsPageUrl(const CString& url) {
    const int length = url.GetLength();
    if (length == 0)
        return false;
    if (url[length - 1] == '/')
        return true;
    auto endsWithOneOf = [&](int count, auto& table) {
        if (length < count)
            return false;
        CString tail = url.Right(count);
        tail.MakeUpper();
        for (const char* extension : table) {
            if (tail == extension)
                return true;
        }
        return false;
    };
    return endsWithOneOf(3, kPageExtensions3) || endsWithOneOf(4, kPageExtensions4) ||
           endsWithOneOf(5, kPageExtensions5);
}

CString CFileParser::ResolveLink(const CString& siteHost, const CString& pageUrl, const CString& link) {
    if (pageUrl.IsEmpty())
        return CString();
    UrlParts base = SplitAddress(pageUrl);
    // A page address that names no page is taken as a folder ("/dir" means "/dir/").
    if (!IsPageUrl(base.path))
        base.path += "/";
    const UrlParts reference = SplitAddress(link);

    UrlParts target;
    // A link with its own scheme is taken whole, with only its dot segments removed. No base part
    // is used.
    if (!reference.scheme.IsEmpty()) {
        if (!IsWebScheme(reference.scheme))
            return CString();
        target = reference;
        target.path = RemoveDotSegments(reference.path);
    } else {
        target.scheme = base.scheme;
        if (reference.hasAuthority) {
            target.hasAuthority = true;
            target.authority = reference.authority;
            target.path = RemoveDotSegments(reference.path);
            target.hasQuery = reference.hasQuery;
            target.query = reference.query;
        } else {
            target.hasAuthority = base.hasAuthority;
            target.authority = base.authority;
            // An empty reference path, from a link of only "?q" or "#f", keeps the base path. It
            // takes the link's query if it has one, otherwise the base query.
            if (reference.path.IsEmpty()) {
                target.path = base.path;
                target.hasQuery = reference.hasQuery || base.hasQuery;
                target.query = reference.hasQuery ? reference.query : base.query;
            } else {
                if (reference.path[0] == '/') {
                    target.path = RemoveDotSegments(reference.path);
                } else {
                    const int slash = base.path.ReverseFind('/');
                    // A relative reference path replaces everything after the last '/' of the base
                    // path.
                    CString merged = base.hasAuthority && base.path.IsEmpty() ? CString("/") : base.path.Left(slash + 1);
                    target.path = RemoveDotSegments(merged + reference.path);
                }
                target.hasQuery = reference.hasQuery;
                target.query = reference.query;
            }
        }
        target.hasFragment = reference.hasFragment;
        target.fragment = reference.fragment;
    }
    if (target.hasAuthority && target.path.IsEmpty())
        target.path = "/";
    // A link that names its own server is kept only when that server is the site.
    if ((reference.hasAuthority || !reference.scheme.IsEmpty()) && HostOf(target.authority) != siteHost)
        return CString();
    return JoinUrl(target);
}

// Scans the raw text for '<' and lets ParseTag read each tag; a '<' that does not parse moves one
// character on. Tag and attribute names are compared upper case. Only the first HREF of each A tag
// is resolved. The result is kept only if it is non-empty, is a page by IsPageUrl and has no '@'.
// Repeated links are added again.
void CFileParser::GetPageLinks(CString text, const CString& siteHost, const CString& pageUrl, CStringList_t& links) {
    CFileParser tagReader;
    const char* p = text;
    while (*p) {
        if (*p != '<') {
            ++p;
            continue;
        }
        CString tagName;
        CStringList_t names;
        CStringList_t values;
        const char* end = tagReader.ParseTag(p, tagName, names, values);
        if (!end) {
            ++p;
            continue;
        }
        tagName.MakeUpper();
        if (tagName == "A") {
            for (INT_PTR i = 0; i < names.GetSize(); ++i) {
                CString name = names[i];
                name.MakeUpper();
                if (name != "HREF")
                    continue;
                const CString resolved = ResolveLink(siteHost, pageUrl, values[i]);
                if (!resolved.IsEmpty() && IsPageUrl(resolved) && resolved.Find('@') < 0)
                    links.Add(resolved);
                break;
            }
        }
        p = end;
    }
}

// Order matters. The two named references become characters before semicolons turn into commas,
// and numeric references keep their ';' so StripTagsAndReferences can decode them. Decoded
// characters are not lowered, since decoding comes after MakeLower. Example: "A;b" becomes "a,b".
// Only one halving pass runs, so four spaces inside the text still leave two.
CString CFileParser::CleanText(CString text) {
    text.MakeLower();
    text.Replace("&nbsp;", " ");
    text.Replace("&amp;", "&");
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    text.Replace('\t', ' ');
    SemicolonsToCommas(text);
    text.Replace("  ", " ");
    text = TrimSpaces(StripTagsAndReferences(text));
    return text.GetLength() > kCleanTextLimit ? CString() : text;
}

// Tags are skipped from '<' through the next '>', and a '<' without a '>' ends the output there.
// Tabs and line breaks are dropped without leaving a space. An '&' that does not start a numeric
// reference is kept as it is.
CString CFileParser::StripTagsAndReferences(const CString& text) {
    CString out;
    const char* p = text;
    while (*p) {
        const char c = *p;
        if (c == '\t' || c == '\n' || c == '\r') {
            ++p;
        } else if (c == '<') {
            const char* close = std::strchr(p, '>');
            if (!close)
                break;
            p = close + 1;
        } else if (c == '&') {
            char decoded = 0;
            if (const char* after = ReadCharReference(p, decoded)) {
                out += decoded;
                p = after;
            } else {
                out += c;
                ++p;
            }
        } else {
            out += c;
            ++p;
        }
    }
    return out;
}

// Reads "&#", decimal digits, then ';'. The code is reduced modulo 256 after each digit, so
// "&#321;" gives 65 and long digit runs cannot overflow. A code of 0, as "&#256;" gives, or a
// missing ';' returns null.
LPCTSTR CFileParser::ReadCharReference(LPCTSTR pos, char& character) {
    const char* p = MatchPrefix(pos, "&#");
    if (!p || !IsDigit(*p))
        return nullptr;
    unsigned code = 0;
    for (; IsDigit(*p); ++p)
        code = (code * 10 + static_cast<unsigned>(*p - '0')) % 256;
    if (*p != ';' || code == 0)
        return nullptr;
    character = static_cast<char>(code);
    return p + 1;
}

// Only the space character is trimmed, at both ends; tabs and line breaks stay.
CString CFileParser::TrimSpaces(CString text) {
    text.Trim(' ');
    return text;
}

// Quotes and brackets are removed anywhere in the text, and only after trimming. So ' "[x]" '
// gives "x", but '" x "' keeps its inner spaces.
CString CFileParser::TrimAndStripBrackets(CString text) {
    text = TrimSpaces(text);
    text.Remove('"');
    text.Remove('[');
    text.Remove(']');
    return text;
}

// Removes one pair of double quotes only when they are both the first and the last character. A
// text of a single '"' is kept.
CString CFileParser::Unquote(CString text) {
    const int length = text.GetLength();
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"')
        return text.Mid(1, length - 2);
    return text;
}

// Stops at "/script>" or "/noscript>", whichever ends first. The search is case-sensitive, so
// "<SCRIPT" is left alone.
void CFileParser::StripScripts(CString& text) {
    RemoveStretches(text, "<script", {"/script>", "/noscript>"});
}

void CFileParser::StripStyles(CString& text) {
    RemoveStretches(text, "<style", {"</style>"});
}

void CFileParser::StripComments(CString& text) {
    RemoveStretches(text, "<!--", {"-->"});
}

void CFileParser::StripOptions(CString& text) {
    RemoveStretches(text, "<option", {"</option>"});
}

// Each of the four named references becomes one space before tags are removed.
void CFileParser::StripTags(CString& text) {
    for (const char* entity : {"&nbsp;", "&amp;", "&copy;", "&quote;"})
        text.Replace(entity, " ");
    std::string s = text.str();
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '<') {
            out += s[i];
            continue;
        }
        // From a '<', the scan looks for '>' at most kStrayTagReach characters ahead. The '<',
        // everything scanned and the character where the scan stopped are dropped. A '<' near the
        // end with no '>' takes the rest of the text.
        size_t j = i + 1;
        while (j < s.size() && s[j] != '>' && j - i < static_cast<size_t>(kStrayTagReach) + 1)
            ++j;
        i = j; // the character that ends the tag goes with it
    }
    text = CString(out.c_str(), static_cast<int>(out.size()));
}

// Drops every '&' through the next ';', known reference or not, so "a&amp;b" gives "ab". An '&'
// with no ';' after it drops the rest of the text.
void CFileParser::StripEntities(CString& text) {
    RemoveStretches(text, "&", {";"});
}

// Keeps the first space of each run, then removes one leading and one trailing space. After
// collapsing, at most one space can remain at either end. Tabs do not count as spaces here.
void CFileParser::CollapseSpaces(CString& text) {
    std::string s = text.str();
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    if (!out.empty() && out.front() == ' ')
        out.erase(0, 1);
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    text = CString(out.c_str(), static_cast<int>(out.size()));
}

// Each listed character becomes a space in place, so the length never changes; '_', '^', '{' and
// '}' are not listed and stay. The '\0' test stops strchr from matching an embedded zero byte
// against the list's terminator.
void CFileParser::PunctuationToSpaces(CString& text) {
    static const char kPunctuation[] = "\t\n\r!\"#$%&'()*+,-./:;<=>?@[\\]|~`";
    for (int i = 0; i < text.GetLength(); ++i) {
        if (std::strchr(kPunctuation, text[i]) && text[i] != '\0')
            text.SetAt(i, ' ');
    }
}

// Jumps past the next '>', skips spaces and tabs, and repeats while the next character opens
// another tag. Returns the first other character, or null when the text ends or no '>' is left.
// Example: "<b> <i>x" gives the position of "x". A line break counts as text.
LPCTSTR CFileParser::SkipToText(LPCTSTR pos) {
    if (!pos)
        return nullptr;
    for (;;) {
        const char* close = std::strchr(pos, '>');
        if (!close)
            return nullptr;
        const char* p = close + 1;
        while (IsBlankOrTab(*p))
            ++p;
        if (*p == '\0')
            return nullptr;
        if (*p != '<')
            return p;
        pos = p;
    }
}
