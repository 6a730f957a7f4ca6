/*
 * Implements CStringT, a string of char (UTF-8) or WCHAR (UTF-16) units held in m_text, and
 * instantiates it for both widths at the end. Text of the other width is converted through the
 * codepage helpers on construction and assignment. A pointer that is an integer resource id loads
 * its text through the loader set by SetStringResourceLoader. Positions and lengths are int
 * code-unit counts, mostly clamped to the text rather than rejected, and case, whitespace and
 * comparison work on ASCII and raw unit values. Text blocks come from operator new when small and
 * from large pages from 4 MiB on, with one freed large block kept for the next request of about
 * its size.
 */
#include "platform/core/cstring.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/core/codepage.h"
#include "platform/core/exceptions.h"
#include "platform/core/format.h"
#include "platform/core/large_page_block.h"

namespace {

// Null until SetStringResourceLoader is called; LoadString then returns FALSE, and a string built
// from a resource id stays empty.
StringResourceLoader g_stringLoader = nullptr;

template <typename CharT>
std::size_t TextLength(const CharT* text) {
    // A null text counts as empty, so the set-based members treat a null set as an empty one.
    return text == nullptr ? 0 : std::char_traits<CharT>::length(text);
}

template <typename CharT>
bool IsWhiteSpace(CharT ch) {
    // Only the six ASCII whitespace characters count; no other Unicode space is trimmed.
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

template <typename CharT>
CharT AsciiLower(CharT ch) {
    // ASCII only: letters outside A-Z, accented ones included, keep their case.
    return ch >= 'A' && ch <= 'Z' ? static_cast<CharT>(ch + ('a' - 'A')) : ch;
}

template <typename CharT>
CharT AsciiUpper(CharT ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<CharT>(ch - ('a' - 'A')) : ch;
}

template <typename CharT>
bool InSet(const CharT* set, std::size_t setLength, CharT ch) {
    // The search covers exactly setLength units, so the set's terminating NUL is not a member and
    // a NUL unit in the text never matches.
    return std::char_traits<CharT>::find(set, setLength, ch) != nullptr;
}

// Code units compared as unsigned values, so bytes 0x80-0xFF sort after ASCII.
template <typename CharT>
int CompareUnits(const CharT* a, std::size_t aLength, const CharT* b, std::size_t bLength, bool ignoreCase) {
    using Unit = std::make_unsigned_t<CharT>;
    std::size_t n = std::min(aLength, bLength);
    if constexpr (std::is_same_v<CharT, char>) {
        // Bytes compare as unsigned values, as memcmp compares them.
        if (!ignoreCase) {
            int r = n == 0 ? 0 : std::memcmp(a, b, n);
            if (r != 0)
                return r < 0 ? -1 : 1;
            // For narrow text without case folding, memcmp settles the common prefix, and setting
            // n to 0 skips the unit loop so only the length test remains.
            n = 0;
        }
    }
    // Wide units and case-folded bytes are compared one at a time as unsigned values after ASCII
    // lowering.
    for (std::size_t i = 0; i < n; ++i) {
        Unit x = static_cast<Unit>(ignoreCase ? AsciiLower(a[i]) : a[i]);
        Unit y = static_cast<Unit>(ignoreCase ? AsciiLower(b[i]) : b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal prefixes the shorter text sorts first, e.g. "ab" against "abc" gives -1.
    if (aLength == bLength)
        return 0;
    return aLength < bLength ? -1 : 1;
}

// Text of the other width, converted into out (UTF-8 <-> UTF-16).
template <typename Storage>
void AssignConverted(Storage& out, const char* text, std::size_t length) {
    // Same-width text is copied as is; only the other width goes through a whole-string
    // conversion, where ill-formed input becomes U+FFFD.
    if constexpr (std::is_same_v<typename Storage::value_type, char>) {
        out.assign(text, length);
    } else {
        std::u16string wide = corvale::text::Utf8ToUtf16(std::string_view(text, length));
        out.assign(wide.data(), wide.size());
    }
}

template <typename Storage>
void AssignConverted(Storage& out, const WCHAR* text, std::size_t length) {
    if constexpr (std::is_same_v<typename Storage::value_type, WCHAR>) {
        out.assign(text, length);
    } else {
        std::string narrow = corvale::text::Utf16ToUtf8(std::u16string_view(text, length));
        out.assign(narrow.data(), narrow.size());
    }
}

template <typename CharT>
bool IsResourceId(const CharT* text) {
    // IS_INTRESOURCE holds for a pointer whose value fits in 16 bits, the form in which a
    // string-table id is passed in place of text.
    return text != nullptr && IS_INTRESOURCE(text);
}

}  // namespace

void SetStringResourceLoader(StringResourceLoader loader) { g_stringLoader = loader; }

// One shared empty string, built on first use.
const CString& AfxGetEmptyString() {
    static const CString empty;
    return empty;
}

template <typename CharT>
CStringT<CharT>::CStringT(PCXSTR text) {
    // A resource id loads its string; when no loader is set or the load fails, the string stays
    // empty.
    if (IsResourceId(text))
        LoadString(LOWORD(reinterpret_cast<std::uintptr_t>(text)));
    else if (text != nullptr)
        m_text.assign(text);
}

template <typename CharT>
CStringT<CharT>::CStringT(PCXSTR text, int length) {
    // A null text or a length of 0 or less gives an empty string; length is in units and the text
    // is not scanned for a NUL.
    if (text != nullptr && length > 0)
        m_text.assign(text, static_cast<std::size_t>(length));
}

template <typename CharT>
CStringT<CharT>::CStringT(PCYSTR text) {
    if (IsResourceId(text))
        LoadString(LOWORD(reinterpret_cast<std::uintptr_t>(text)));
    else if (text != nullptr)
        AssignConverted(m_text, text, TextLength(text));
}

template <typename CharT>
CStringT<CharT>::CStringT(PCYSTR text, int length) {
    if (text != nullptr && length > 0)
        AssignConverted(m_text, text, static_cast<std::size_t>(length));
}

// Delegates to the char constructor, so the bytes are taken as UTF-8 and converted for a wide
// string.
template <typename CharT>
CStringT<CharT>::CStringT(const unsigned char* text) : CStringT(reinterpret_cast<const char*>(text)) {}

template <typename CharT>
CStringT<CharT>::CStringT(CharT ch, int repeat) {
    if (repeat > 0)
        m_text.assign(static_cast<std::size_t>(repeat), ch);
}

template <typename CharT>
CStringT<CharT>::CStringT(const CStringT<YCHAR>& other) {
    AssignConverted(m_text, other.GetString(), static_cast<std::size_t>(other.GetLength()));
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(PCXSTR text) {
    SetString(text);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(PCYSTR text) {
    AssignConverted(m_text, text, TextLength(text));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(CharT ch) {
    m_text.assign(1, ch);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(const CStringT<YCHAR>& other) {
    AssignConverted(m_text, other.GetString(), static_cast<std::size_t>(other.GetLength()));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::operator=(const unsigned char* text) {
    return *this = reinterpret_cast<const char*>(text);
}

template <typename CharT>
CharT CStringT<CharT>::GetAt(int index) const {
    // The index is checked against the unit count; out of range it throws through
    // AfxThrowInvalidArgException instead of reading past the text.
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    return m_text[static_cast<std::size_t>(index)];
}

template <typename CharT>
void CStringT<CharT>::SetAt(int index, CharT ch) {
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    m_text[static_cast<std::size_t>(index)] = ch;
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Left(int count) const {
    // The count is clamped, e.g. Left(10) on "abc" gives "abc" and Left(-1) gives "".
    count = std::clamp(count, 0, GetLength());
    return CStringT(m_text.substr(0, static_cast<std::size_t>(count)));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Mid(int first) const {
    // A negative first counts from 0, so on "abcd" Mid(-2) asks for 4 units from 0. Mid(6) asks
    // for -2 units, which the two-argument form clamps to an empty string.
    return Mid(first, GetLength() - std::max(first, 0));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CStringT(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    // After clamping, size minus count cannot underflow; Right(2) on "abcd" starts at 2 and gives
    // "cd".
    return CStringT(m_text.substr(m_text.size() - static_cast<std::size_t>(count)));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanIncluding(PCXSTR charSet) const {
    std::size_t setLength = TextLength(charSet);
    std::size_t n = 0;
    // The scan stops at the first unit outside the set; a null or empty set gives "".
    while (n < m_text.size() && InSet(charSet, setLength, m_text[n]))
        ++n;
    return CStringT(m_text.substr(0, n));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::SpanExcluding(PCXSTR charSet) const {
    std::size_t setLength = TextLength(charSet);
    std::size_t n = 0;
    // A null or empty set matches no unit, so the whole text is returned.
    while (n < m_text.size() && !InSet(charSet, setLength, m_text[n]))
        ++n;
    return CStringT(m_text.substr(0, n));
}

template <typename CharT>
CStringT<CharT> CStringT<CharT>::Tokenize(PCXSTR tokens, int& start) const {
    // A negative start is the end marker set by an earlier call, so every later call keeps
    // returning an empty string.
    if (start < 0) {
        start = -1;
        return CStringT();
    }
    std::size_t setLength = TextLength(tokens);
    if (setLength == 0) {
        // No separators: the rest of the text is the one token.
        if (start < GetLength()) {
            CStringT rest = Mid(start);
            start = GetLength();
            return rest;
        }
        start = -1;
        return CStringT();
    }
    // Separators before a token are skipped, so runs of them make no empty tokens. Example: "a,,b"
    // with "," gives "a" with start 2, then "b" with start 5, then "" with start -1.
    std::size_t from = static_cast<std::size_t>(start);
    while (from < m_text.size() && InSet(tokens, setLength, m_text[from]))
        ++from;
    if (from >= m_text.size()) {
        start = -1;
        return CStringT();
    }
    std::size_t to = from;
    while (to < m_text.size() && !InSet(tokens, setLength, m_text[to]))
        ++to;
    // start moves past the separator that ended the token; at the end of the text it becomes one
    // past the length, which the next call treats as the end.
    start = static_cast<int>(to + 1);
    return CStringT(m_text.substr(from, to - from));
}

template <typename CharT>
int CStringT<CharT>::Find(CharT ch, int start) const {
    if (start < 0)
        start = 0;
    if (start >= GetLength())
        return -1;
    std::size_t at = m_text.find(ch, static_cast<std::size_t>(start));
    return at == Storage::npos ? -1 : static_cast<int>(at);
}

template <typename CharT>
int CStringT<CharT>::Find(PCXSTR sub, int start) const {
    if (sub == nullptr)
        return -1;
    if (start < 0)
        start = 0;
    // start equal to the length is allowed, so an empty sub is found at the end of the text.
    if (start > GetLength())
        return -1;
    std::size_t at = m_text.find(sub, static_cast<std::size_t>(start));
    return at == Storage::npos ? -1 : static_cast<int>(at);
}

template <typename CharT>
int CStringT<CharT>::ReverseFind(CharT ch) const {
    std::size_t at = m_text.rfind(ch);
    return at == Storage::npos ? -1 : static_cast<int>(at);
}

template <typename CharT>
int CStringT<CharT>::FindOneOf(PCXSTR charSet) const {
    std::size_t setLength = TextLength(charSet);
    if (setLength == 0)
        return -1;
    // The explicit set length keeps the set's NUL out of the search.
    std::size_t at = m_text.find_first_of(charSet, 0, setLength);
    return at == Storage::npos ? -1 : static_cast<int>(at);
}

template <typename CharT>
int CStringT<CharT>::Replace(CharT oldCh, CharT newCh) {
    // When both characters are the same nothing changes, and 0 is reported even if the character
    // occurs.
    if (oldCh == newCh)
        return 0;
    int count = 0;
    for (CharT& ch : m_text) {
        if (ch == oldCh) {
            ch = newCh;
            ++count;
        }
    }
    return count;
}

template <typename CharT>
int CStringT<CharT>::Replace(PCXSTR oldText, PCXSTR newText) {
    std::size_t oldLength = TextLength(oldText);
    if (oldLength == 0)
        return 0;
    // Without a first match the method returns before building a new string.
    std::size_t first = m_text.find(oldText, 0, oldLength);
    if (first == Storage::npos)
        return 0;
    std::size_t newLength = TextLength(newText);
    Storage result;
    result.reserve(m_text.size());
    int count = 0;
    std::size_t from = 0;
    // Matches do not overlap, because the search resumes after each replaced one and never scans
    // the inserted text. For example, "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
    for (std::size_t at = first; at != Storage::npos; at = m_text.find(oldText, from, oldLength)) {
        result.append(m_text, from, at - from);
        result.append(newText, newLength);
        from = at + oldLength;
        ++count;
    }
    result.append(m_text, from, Storage::npos);
    m_text.swap(result);
    return count;
}

template <typename CharT>
int CStringT<CharT>::Remove(CharT ch) {
    std::size_t before = m_text.size();
    // Erase-remove in one pass; the count is the drop in size.
    m_text.erase(std::remove(m_text.begin(), m_text.end(), ch), m_text.end());
    return static_cast<int>(before - m_text.size());
}

template <typename CharT>
int CStringT<CharT>::Insert(int index, CharT ch) {
    // The index is clamped, so inserting past the end appends; the return value is the new length.
    index = std::clamp(index, 0, GetLength());
    m_text.insert(static_cast<std::size_t>(index), 1, ch);
    return GetLength();
}

template <typename CharT>
int CStringT<CharT>::Insert(int index, PCXSTR text) {
    index = std::clamp(index, 0, GetLength());
    if (text != nullptr)
        m_text.insert(static_cast<std::size_t>(index), text);
    return GetLength();
}

template <typename CharT>
int CStringT<CharT>::Delete(int index, int count) {
    if (index < 0)
        index = 0;
    // A start at or past the end deletes nothing, and count is cut to the units that remain.
    if (count > 0 && index < GetLength()) {
        count = std::min(count, GetLength() - index);
        m_text.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    }
    return GetLength();
}

template <typename CharT>
void CStringT<CharT>::SetString(PCXSTR text) {
    if (text == nullptr)
        m_text.clear();
    else
        m_text.assign(text);
}

template <typename CharT>
void CStringT<CharT>::SetString(PCXSTR text, int length) {
    // A null text or a length of 0 or less clears the string; otherwise length units are taken as
    // they are, NULs included.
    if (text == nullptr || length <= 0)
        m_text.clear();
    else
        m_text.assign(text, static_cast<std::size_t>(length));
}

template <typename CharT>
void CStringT<CharT>::Append(PCXSTR text) {
    if (text != nullptr)
        m_text.append(text);
}

template <typename CharT>
void CStringT<CharT>::Append(PCXSTR text, int length) {
    if (text != nullptr && length > 0)
        m_text.append(text, static_cast<std::size_t>(length));
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Truncate(int length) {
    // Truncate only shortens: a negative length, or one at or above the current length, leaves the
    // text as it is.
    if (length >= 0 && length < GetLength())
        m_text.resize(static_cast<std::size_t>(length));
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft() {
    std::size_t n = 0;
    while (n < m_text.size() && IsWhiteSpace(m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(CharT ch) {
    std::size_t n = 0;
    while (n < m_text.size() && m_text[n] == ch)
        ++n;
    m_text.erase(0, n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimLeft(PCXSTR charSet) {
    std::size_t setLength = TextLength(charSet);
    std::size_t n = 0;
    while (n < m_text.size() && InSet(charSet, setLength, m_text[n]))
        ++n;
    m_text.erase(0, n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight() {
    std::size_t n = m_text.size();
    while (n > 0 && IsWhiteSpace(m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(CharT ch) {
    std::size_t n = m_text.size();
    while (n > 0 && m_text[n - 1] == ch)
        --n;
    m_text.resize(n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::TrimRight(PCXSTR charSet) {
    std::size_t setLength = TextLength(charSet);
    std::size_t n = m_text.size();
    while (n > 0 && InSet(charSet, setLength, m_text[n - 1]))
        --n;
    m_text.resize(n);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim() {
    return TrimRight().TrimLeft();
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim(CharT ch) {
    return TrimRight(ch).TrimLeft(ch);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::Trim(PCXSTR charSet) {
    return TrimRight(charSet).TrimLeft(charSet);
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeLower() {
    for (CharT& ch : m_text)
        ch = AsciiLower(ch);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeUpper() {
    for (CharT& ch : m_text)
        ch = AsciiUpper(ch);
    return *this;
}

template <typename CharT>
CStringT<CharT>& CStringT<CharT>::MakeReverse() {
    std::reverse(m_text.begin(), m_text.end());
    // Reversing code units turned each multi-unit character around: turn those back.
    std::size_t i = 0;
    while (i < m_text.size()) {
        std::size_t n = 1;
        if constexpr (std::is_same_v<CharT, char>) {
            // A reversed UTF-8 character is up to three continuation bytes, then its lead.
            auto isContinuation = [&](std::size_t at) {
                return (static_cast<unsigned char>(m_text[at]) & 0xC0) == 0x80;
            };
            // Example: "aé" is 61 C3 A9, reversed to A9 C3 61. At i 0 the run is one continuation
            // byte, and forward rebuilds C3 A9, which decodes as one 2-byte character. Positions 0
            // and 1 are therefore turned back, giving C3 A9 61.
            std::size_t run = 0;
            while (run < 3 && i + run < m_text.size() && isContinuation(i + run))
                ++run;
            if (run > 0 && i + run < m_text.size()) {
                // Reading backward from the reverse end takes the run and the lead byte after it
                // in their original order.
                std::string forward(m_text.rbegin() + static_cast<std::ptrdiff_t>(m_text.size() - i - run - 1),
                                    m_text.rbegin() + static_cast<std::ptrdiff_t>(m_text.size() - i));
                // Only a run that forms exactly one well-formed character is restored; stray bytes
                // stay reversed and are passed one at a time.
                if (corvale::text::Utf8CharLength(forward.data(), forward.size()) ==
                    static_cast<int>(forward.size())) {
                    n = run + 1;
                    std::reverse(m_text.begin() + static_cast<std::ptrdiff_t>(i),
                                 m_text.begin() + static_cast<std::ptrdiff_t>(i + n));
                }
            }
        } else {
            // A low surrogate followed by a high one is a pair that was turned around, and
            // swapping restores high then low.
            if (i + 1 < m_text.size() && m_text[i] >= 0xDC00 && m_text[i] <= 0xDFFF && m_text[i + 1] >= 0xD800 &&
                m_text[i + 1] <= 0xDBFF) {
                std::swap(m_text[i], m_text[i + 1]);
                n = 2;
            }
        }
        i += n;
    }
    return *this;
}

template <typename CharT>
int CStringT<CharT>::Compare(PCXSTR other) const {
    // A null other is compared as the empty text, since its length is 0.
    return CompareUnits(m_text.data(), m_text.size(), other == nullptr ? m_text.data() : other, TextLength(other),
                        false);
}

template <typename CharT>
int CStringT<CharT>::Compare(const CStringT& other) const {
    return CompareUnits(m_text.data(), m_text.size(), other.m_text.data(), other.m_text.size(), false);
}

template <typename CharT>
int CStringT<CharT>::CompareNoCase(PCXSTR other) const {
    return CompareUnits(m_text.data(), m_text.size(), other == nullptr ? m_text.data() : other, TextLength(other),
                        true);
}

template <typename CharT>
int CStringT<CharT>::Collate(PCXSTR other) const {
    if constexpr (std::is_same_v<CharT, char>) {
        // Narrow text collates by strcoll in the current C locale, with null taken as "" and the
        // result reduced to -1, 0 or 1.
        int r = std::strcoll(m_text.c_str(), other == nullptr ? "" : other);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    } else {
        // Wide text falls back to the unit comparison.
        return Compare(other);
    }
}

template <typename CharT>
int CStringT<CharT>::CollateNoCase(PCXSTR other) const {
    // Both copies are lowered with the ASCII-only mapping before collating.
    CStringT a(*this), b(other);
    return a.MakeLower().Collate(b.MakeLower());
}

template <typename CharT>
void CStringT<CharT>::FormatV(PCXSTR format, va_list args) {
    if constexpr (std::is_same_v<CharT, char>) {
        // The text is formatted into a separate string and then assigned, so the old contents are
        // replaced only once formatting is done.
        std::string text;
        corvale::text::AppendFormatted(text, format, args);
        m_text.assign(text.data(), text.size());
    }
}

template <typename CharT>
void CStringT<CharT>::AppendFormatV(PCXSTR format, va_list args) {
    if constexpr (std::is_same_v<CharT, char>) {
        std::string text;
        corvale::text::AppendFormatted(text, format, args);
        m_text.append(text.data(), text.size());
    }
}

template <typename CharT>
void CStringT<CharT>::FormatRaw(PCXSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

template <typename CharT>
void CStringT<CharT>::AppendFormatRaw(PCXSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template <typename CharT>
BOOL CStringT<CharT>::LoadString(UINT nID) {
    if (g_stringLoader == nullptr)
        return FALSE;
    // The loader fills a narrow CString, and assigning it to a wide string converts it from UTF-8.
    CString text;
    if (!g_stringLoader(nID, text))
        return FALSE;
    *this = text;
    return TRUE;
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer() {
    return m_text.data();
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBuffer(int minLength) {
    // Growing fills with zero units and never shrinks. The pointer addresses m_text itself, so
    // writes through it change the string until ReleaseBuffer sets the length.
    if (minLength > GetLength())
        m_text.resize(static_cast<std::size_t>(minLength));
    return m_text.data();
}

template <typename CharT>
typename CStringT<CharT>::PXSTR CStringT<CharT>::GetBufferSetLength(int length) {
    // A negative length becomes 0, which empties the text.
    m_text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_text.data();
}

template <typename CharT>
void CStringT<CharT>::ReleaseBuffer(int newLength) {
    std::size_t length;
    // With -1 the length runs to the first NUL written into the buffer, e.g. "ab" followed by two
    // NULs after GetBuffer(4) becomes length 2. A larger newLength is capped at the current size.
    if (newLength < 0)
        length = std::char_traits<CharT>::length(m_text.c_str());
    else
        length = std::min(static_cast<std::size_t>(newLength), m_text.size());
    m_text.resize(length);
}

template <typename CharT>
void CStringT<CharT>::Preallocate(int length) {
    // Only reserves capacity; the length and text stay as they are.
    if (length > 0)
        m_text.reserve(static_cast<std::size_t>(length));
}

namespace corvale::text {

namespace {
// Blocks from this size on are on large pages.
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
// The largest block kept for reuse once freed.
constexpr std::size_t kMostKept = std::size_t{512} << 20;

// The largest text block freed lately, kept for the next text of about its size: a long
// text made again (the sitemap of a large list, each time it is shown) then fills pages
// the program already has, where a fresh block is pages the system must first clear
// one by one. One block at most is kept; a larger one freed takes its place.
struct KeptBlock {
    // lock guards block and bytes, and bytes holds the size rounded to large pages.
    std::mutex lock;
    void* block = nullptr;
    std::size_t bytes = 0;
};

KeptBlock& Kept() {
    static KeptBlock* kept = new KeptBlock;  // never destroyed: texts are freed until the very end
    return *kept;
}

void* TakeKeptBlock(std::size_t bytes) {
    KeptBlock& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    // Half of the block at least is used, so that a short text does not hold a long one's.
    if (kept.block == nullptr || kept.bytes < bytes || kept.bytes / 2 > bytes)
        return nullptr;
    // Example: with 64 MiB kept, a 40 MiB request takes it because 32 is not above 40. A 20 MiB
    // request does not, and neither does a 70 MiB one, which would not fit.
    void* block = kept.block;
    kept.block = nullptr;
    kept.bytes = 0;
    return block;
}

// Keeps `block` in place of a smaller kept one; returns the block to free, if any.
void* KeepBlock(void* block, std::size_t bytes) {
    // Blocks above 512 MiB are never kept and go straight back to be freed.
    if (bytes > kMostKept)
        return block;
    KeptBlock& kept = Kept();
    std::lock_guard<std::mutex> hold(kept.lock);
    // A larger kept block stays, and the new block is returned to be freed.
    if (kept.block != nullptr && kept.bytes > bytes)
        return block;
    // Otherwise the new block is kept, and the previous one (smaller, equal or null) is handed
    // back for freeing.
    std::swap(kept.block, block);
    kept.bytes = bytes;
    return block;
}
}  // namespace

void* AllocateTextBlock(std::size_t bytes) noexcept {
    // Requests under 4 MiB use the nothrow operator new, so a failure gives null instead of
    // throwing, as noexcept requires.
    if (bytes < kLargeBlock)
        return ::operator new(bytes, std::nothrow);
    // The size is rounded before both the reuse check and the allocation, so a kept block is
    // compared in the same units it was stored in.
    const std::size_t rounded = RoundToLargePages(bytes);
    if (void* kept = TakeKeptBlock(rounded))
        return kept;
    return AllocateLargePageBlock(rounded);
}

void FreeTextBlock(void* block, std::size_t bytes) noexcept {
    // The path is chosen from bytes alone, so a block must be freed with the size it was allocated
    // with, or it would reach the wrong free.
    if (bytes < kLargeBlock) {
        ::operator delete(block);
        return;
    }
    // Nothing is freed when the new block displaced no kept one.
    if (void* freed = KeepBlock(block, RoundToLargePages(bytes)))
        FreeLargePageBlock(freed);
}

}  // namespace corvale::text

// The member definitions are in this file, so both widths are instantiated here.
template class CStringT<char>;
template class CStringT<WCHAR>;
