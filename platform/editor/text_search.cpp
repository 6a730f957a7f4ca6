/*
 * FindText clamps the requested range to the document, takes the direction from the order of its
 * two ends, and passes the range to either a plain byte scan or a line-by-line ECMAScript search.
 * Both searches fill a SearchResult whose groups start with the matched text. For a plain search
 * that first group is the pattern as given. ExpandReplacement later reads those groups to turn
 * "\0".."\9" in a replacement into text. Whole-word checks use the same IsWordByte rule the header
 * states for words.
 */
#include "platform/editor/text_search.h"

#include <algorithm>
#include <regex>

namespace corvale::editor {
namespace {

// Only ASCII letters fold. Bytes of multi-byte characters compare exactly, so case-insensitive
// matching ignores case outside ASCII.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A document edge counts as a non-word neighbour, so a match at position 0, or one ending at
// Length(), passes on that side.
bool IsWholeWord(Document& document, Sci_Position start, Sci_Position end) {
    bool wordBefore = start > 0 && IsWordByte(document.CharAt(start - 1));
    bool wordAfter = end < document.Length() && IsWordByte(document.CharAt(end));
    return !wordBefore && !wordAfter;
}

// Reads pattern.size() bytes from text with no bounds check; FindPlain only calls it where the
// whole pattern fits before high. An empty pattern matches anywhere.
bool MatchesAt(const char* text, const std::string& pattern, bool matchCase) {
    if (matchCase) return std::equal(pattern.begin(), pattern.end(), text);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (FoldCase(text[i]) != FoldCase(pattern[i])) return false;
    return true;
}

bool FindPlain(Document& document, const std::string& pattern, int flags, Sci_Position low, Sci_Position high,
               bool forwards, SearchResult* result) {
    const auto length = static_cast<Sci_Position>(pattern.size());
    if (high - low < length) return false;
    const char* text = document.RangePointer(low, high - low);
    const bool matchCase = (flags & SCFIND_MATCHCASE) != 0;
    const bool wholeWord = (flags & SCFIND_WHOLEWORD) != 0;
    // last is the final start where the pattern still fits. With low 10, high 20 and length 3, the
    // starts are 10..17, visited upwards when searching forwards and from 17 down when searching
    // backwards.
    const Sci_Position last = high - length;
    for (Sci_Position i = 0; i <= last - low; ++i) {
        Sci_Position at = forwards ? low + i : last - i;
        if (!MatchesAt(text + (at - low), pattern, matchCase)) continue;
        if (wholeWord && !IsWholeWord(document, at, at + length)) continue;
        result->start = at;
        result->end = at + length;
        // Group 0 holds the pattern text itself; plain searches have no other groups.
        result->groups = {pattern};
        return true;
    }
    return false;
}

// Matches never cross a line end, so '^' and '$' mean the start and end of a line.
bool FindRegex(Document& document, const std::string& pattern, int flags, Sci_Position low, Sci_Position high,
               bool forwards, SearchResult* result) {
    auto syntax = std::regex::ECMAScript;
    // Without SCFIND_MATCHCASE the whole expression is compiled case-insensitive.
    if (!(flags & SCFIND_MATCHCASE)) syntax |= std::regex::icase;
    std::regex expression;
    try {
        expression.assign(pattern, syntax);
    } catch (const std::regex_error&) {
        return false;
    }
    // The line containing high is included even when high is its first byte; that line then gets
    // an empty span, where only an empty match can occur.
    const int firstLine = document.LineFromPosition(low);
    const int lastLine = document.LineFromPosition(high);
    for (int step = 0; step <= lastLine - firstLine; ++step) {
        const int line = forwards ? firstLine + step : lastLine - step;
        const Sci_Position lineStart = document.LineStart(line);
        const Sci_Position begin = std::max(lineStart, low);
        const Sci_Position end = std::min(document.LineEnd(line), high);
        // Skips a line when the range begins after that line's end.
        if (begin > end) continue;
        // The text is taken from the line start, not from begin, so the byte before begin can be
        // read. match_prev_avail then lets '^' and '\b' see that byte instead of treating begin as
        // a line start.
        const char* text = document.RangePointer(lineStart, end - lineStart);
        const char* first = text + (begin - lineStart);
        const char* stop = text + (end - lineStart);
        auto matchFlags = std::regex_constants::match_default;
        if (begin != lineStart) matchFlags |= std::regex_constants::match_prev_avail;
        bool found = false;
        SearchResult best;
        // Forwards, the first match on the line wins. Backwards, each later non-overlapping match
        // overwrites best, which leaves the last one the iterator yields.
        for (std::cregex_iterator it(first, stop, expression, matchFlags), none; it != none; ++it) {
            const std::cmatch& match = *it;
            Sci_Position start = lineStart + static_cast<Sci_Position>(match[0].first - text);
            Sci_Position matchEnd = start + static_cast<Sci_Position>(match.length(0));
            best.start = start;
            best.end = matchEnd;
            best.groups.clear();
            for (std::size_t g = 0; g < match.size(); ++g) best.groups.push_back(match[g].str());
            found = true;
            if (forwards) break;
        }
        // Lines are tried in search order, so the first line with any match ends the search.
        if (found) {
            *result = std::move(best);
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsWordByte(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '_' || byte >= 0x80;
}

bool FindText(Document& document, const std::string& pattern, int flags, Sci_Position from, Sci_Position to,
              SearchResult* result) {
    // Equal ends count as a forwards search over an empty range; both ends are clamped into [0,
    // Length()] before dispatch.
    const bool forwards = from <= to;
    Sci_Position low = std::clamp<Sci_Position>(forwards ? from : to, 0, document.Length());
    Sci_Position high = std::clamp<Sci_Position>(forwards ? to : from, 0, document.Length());
    if (low > high) return false;
    if (flags & SCFIND_REGEXP) return FindRegex(document, pattern, flags, low, high, forwards, result);
    return FindPlain(document, pattern, flags, low, high, forwards, result);
}

// Only one digit follows the backslash, so "\12" is group 1 followed by "2". A group the match
// lacks adds nothing, and a backslash before anything else, or at the end, is copied as is. With
// groups {"ab", "b"}, "x\1\\" gives "xb\".
std::string ExpandReplacement(const std::string& replacement, const std::vector<std::string>& groups) {
    std::string out;
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        char c = replacement[i];
        if (c == '\\' && i + 1 < replacement.size()) {
            char next = replacement[i + 1];
            if (next >= '0' && next <= '9') {
                auto group = static_cast<std::size_t>(next - '0');
                if (group < groups.size()) out += groups[group];
                ++i;
                continue;
            }
            if (next == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace corvale::editor
