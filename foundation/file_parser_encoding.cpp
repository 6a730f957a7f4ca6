// CFileParser's percent encoding, query strings and the fixed ways of cutting free text
// into lists.
#include <cstring>
#include <string>

#include "foundation/file_parser.h"

namespace {

// Upper-case digits, so every code written here looks like "%3F" and never "%3f".
const char kHexDigits[] = "0123456789ABCDEF";
// Longest line SplitTrimmedLines takes: a line is read into a buffer of this size with
// its terminating NUL.
constexpr int kTrimmedLineLimit = 9999;
// Each pass replaces pairs of spaces, halving a run of them: runs of up to 32 spaces end as one,
// while longer runs keep more. Three passes likewise merge up to eight line ends.
constexpr int kSpacePasses = 5;
constexpr int kBlankLinePasses = 3;

bool IsUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// Cuts the text at every separator; `keepRest` decides about the text behind the last
// one, `keepEmpty` about empty pieces between separators.
void Cut(const CString& text, const char* separators, bool keepEmpty, bool keepRest, bool keepEmptyRest,
         CStringList_t& out) {
    // find_first_of makes any one of the separator characters end a piece. Worked trace:
    // Cut("a,,b,", ",", true, true, false) gives "a", "", "b", and the empty rest is dropped. With
    // keepEmptyRest set, a final "" is added, and an empty text yields one "".
    const std::string s = text.str();
    size_t start = 0;
    for (;;) {
        const size_t end = s.find_first_of(separators, start);
        if (end == std::string::npos) {
            const std::string rest = s.substr(start);
            if (keepRest && (keepEmptyRest || !rest.empty()))
                out.Add(CString(rest.c_str(), static_cast<int>(rest.size())));
            return;
        }
        const std::string piece = s.substr(start, end - start);
        if (keepEmpty || !piece.empty())
            out.Add(CString(piece.c_str(), static_cast<int>(piece.size())));
        start = end + 1;
    }
}

// What SplitList and SplitTrimmedLines do to a text before cutting it.
void PrepareList(CString& text) {
    // Every CR becomes a LF, so a CRLF first turns into a blank line that the passes below merge
    // away.
    text.Replace('\r', '\n');
    text.Replace('\t', ' ');
    for (int pass = 0; pass < kSpacePasses; ++pass)
        text.Replace("  ", " ");
    for (int pass = 0; pass < kBlankLinePasses; ++pass)
        text.Replace("\n\n", "\n");
}

} // namespace

CString CFileParser::ByteToHex(BYTE byte) {
    CString hex;
    // The high nibble comes first: 0x3F gives "3F".
    hex += kHexDigits[byte >> 4];
    hex += kHexDigits[byte & 0x0F];
    return hex;
}

// Two digits per byte: "Az" gives "417A".
CString CFileParser::HexEncode(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += ByteToHex(static_cast<BYTE>(text[i]));
    return out;
}

CString CFileParser::CharToPercent(char character) {
    return "%" + ByteToHex(static_cast<BYTE>(character));
}

// Every byte is coded, letters included: "a b" gives "%61%20%62".
CString CFileParser::PercentEncodeAll(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += CharToPercent(text[i]);
    return out;
}

CString CFileParser::UrlEncode(const CString& text) {
    // One pass does what the replacements in their order do: "%" is coded before any
    // code is written, so no code is coded twice.
    static const char kCoded[] = "%+&=?.'\"\n\r<>";
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const char c = text[i];
        const BYTE b = static_cast<BYTE>(c);
        if (c == ' ')
            out += '+';
        else if ((c != '\0' && std::strchr(kCoded, c)) || (b >= 0xE0 && b <= 0xFA) || b >= 0xFC || b == 0xB8)
            out += CharToPercent(c);
        else
            out += c;
    }
    return out;
}

// Anything that is not a hex digit counts as 0; '0' also reaches the final return, which is its
// value.
int CFileParser::HexDigitValue(char character) {
    if (character >= '1' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    return 0;
}

BYTE CFileParser::HexPairToByte(LPCTSTR pos) {
    if (!pos || pos[0] == '\0' || pos[1] == '\0')
        return 0;
    // `pos[0]` is the "%", so the digits are `pos[1]` and `pos[2]`. A missing second digit counts
    // as 0, so "%4" gives 0x40.
    return static_cast<BYTE>(HexDigitValue(pos[1]) * 16 + (pos[2] ? HexDigitValue(pos[2]) : 0));
}

CString CFileParser::PercentTripletToChar(const CString& triplet) {
    if (triplet.GetLength() < 3)
        return CString();
    // "%41" gives "A". A code of 0, whether from "%00" or from "%zz", gives an empty text. The
    // first character of the triplet is not checked.
    const BYTE byte = static_cast<BYTE>(HexDigitValue(triplet[1]) * 16 + HexDigitValue(triplet[2]));
    return byte == 0 ? CString() : CString(static_cast<char>(byte), 1);
}

CString CFileParser::DecodePercent(const CString& text) {
    // One pass from left to right: what a code gives is never read again, so "%2541" is
    // "%41" and not "A".
    CString out;
    const int length = text.GetLength();
    int i = 0;
    while (i < length) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        // Near the end Mid returns fewer than three characters, so a trailing "%4" is dropped, and
        // `i` then passes the length and ends the loop.
        out += PercentTripletToChar(text.Mid(i, 3));
        i += 3;
    }
    return out;
}

LPCTSTR CFileParser::ReadQueryPair(LPCTSTR pos, CString& name, CString& value) {
    if (!pos)
        return nullptr;
    // The name runs to the next "=" even across an "&": "a&b=1" gives the name "a&b" and the value
    // "1".
    const char* equals = std::strchr(pos, '=');
    if (!equals)
        return nullptr;
    name = CString(pos, static_cast<int>(equals - pos));
    const char* valueStart = equals + 1;
    const char* ampersand = std::strchr(valueStart, '&');
    const char* valueEnd = ampersand ? ampersand : valueStart + std::strlen(valueStart);
    value = CString(valueStart, static_cast<int>(valueEnd - valueStart));
    // "+" becomes a blank before decoding, so "%2B" still decodes to a literal "+".
    name.Replace('+', ' ');
    value.Replace('+', ' ');
    name = DecodePercent(name);
    value = DecodePercent(value);
    // At the end of the text the returned position is the NUL, so the next call finds no "=" and
    // returns null.
    return ampersand ? ampersand + 1 : valueEnd;
}

// For "a=1&b=x+y" the names are "a" and "b" and the values are "1" and "x y". The arrays are not
// emptied first.
void CFileParser::SplitQuery(const CString& query, CStringList_t& names, CStringList_t& values) {
    const char* pos = query;
    CString name;
    CString value;
    while ((pos = ReadQueryPair(pos, name, value)) != nullptr) {
        names.Add(name);
        values.Add(value);
    }
}

void CFileParser::SplitUrl(const CString& url) {
    const int question = url.Find('?');
    const CString address = question >= 0 ? url.Left(question) : url;
    const int dot = address.Find('.');
    m_sFirst = dot >= 0 ? address.Left(dot) : address;
    m_sSecond = dot >= 0 ? address.Mid(dot + 1) : CString();
    m_arrFirst.RemoveAll();
    m_arrSecond.RemoveAll();
    if (question >= 0) {
        CFileParser query;
        SplitQuery(url.Mid(question + 1), query.m_arrFirst, query.m_arrSecond);
        m_arrFirst.Copy(query.m_arrFirst);
        m_arrSecond.Copy(query.m_arrSecond);
    }
}

// Returns the value of the first match. A missing name and an empty value both give an empty text.
CString CFileParser::GetQueryValue(const CString& name) const {
    for (INT_PTR i = 0; i < m_arrFirst.GetSize(); ++i) {
        if (m_arrFirst[i] == name)
            return i < m_arrSecond.GetSize() ? m_arrSecond[i] : CString();
    }
    return CString();
}

LPCTSTR CFileParser::ReadKnownCode(LPCTSTR pos, CString& code) const {
    // Only two upper-case letters are taken, and what follows is not checked: with "US" known,
    // "USA" gives "US" and the position of the "A".
    if (!pos || !IsUpperLetter(pos[0]) || !IsUpperLetter(pos[1]))
        return nullptr;
    const CString candidate(pos, 2);
    if (!ArrayContains(candidate, m_arrFourth))
        return nullptr;
    code = candidate;
    return pos + 2;
}

bool CFileParser::ArrayContains(const CString& text, const CStringList_t& list) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i] == text)
            return true;
    }
    return false;
}

// The first occurrence stays in place, and each later equal entry is removed and adds one to that
// first entry's count. Worked trace: list a, b, a, a with counts 1, 1, 1, 1 becomes a, b with
// counts 3, 1.
void CFileParser::CountDuplicates(CStringList_t& list, CArray<int, int>* counts) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        for (INT_PTR j = i + 1; j < list.GetSize();) {
            if (list[j] != list[i]) {
                ++j;
                continue;
            }
            list.RemoveAt(j);
            if (counts && j < counts->GetSize())
                counts->RemoveAt(j);
            if (counts && i < counts->GetSize())
                ++(*counts)[i];
        }
    }
}

void CFileParser::SortByCount(CStringList_t& list, CArray<int, int>& counts) {
    // Sorts by descending count, swapping the entry and its count together. Only the first
    // min(list size, count size) entries take part.
    const INT_PTR size = std::min(list.GetSize(), counts.GetSize());
    for (INT_PTR i = 0; i < size; ++i) {
        for (INT_PTR j = i + 1; j < size; ++j) {
            if (counts[i] < counts[j]) {
                std::swap(counts[i], counts[j]);
                std::swap(list[i], list[j]);
            }
        }
    }
}

// An empty text counts as all digits.
bool CFileParser::IsAllDigits(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

bool CFileParser::IsGreater(const CString& first, const CString& second) {
    // strcmp compares byte values, so "a" sorts above "Z".
    return std::strcmp(first, second) > 0;
}

void CFileParser::NarrowInPlace(char* buffer, int length) {
    if (!buffer || length <= 0)
        return;
    const int half = length / 2;
    // Worked trace: "A\0B\0" with length 4 becomes "AB", with a NUL written at index 2.
    for (int i = 0; i < half; ++i)
        buffer[i] = buffer[i * 2];
    buffer[half] = '\0';
}

bool CFileParser::HasNoNul(const void* block, size_t size) {
    if (!block || size == 0)
        return true;
    // Only the first size - 1 bytes are searched, so a block whose last byte is its terminating
    // NUL still passes. A null or empty block also passes.
    return std::memchr(block, '\0', size - 1) == nullptr;
}

void CFileParser::SplitLines(const CString& text, CStringList_t& lines) {
    // Empty lines are dropped: "a\r\n\r\nb" gives "a" and "b".
    Cut(text, "\r\n", false, true, false, lines);
}

void CFileParser::SplitList(CString text, CStringList_t& items) {
    PrepareList(text);
    CStringList_t pieces;
    // Items are cut at commas when the text has any comma, otherwise at line ends, then
    // lower-cased and trimmed; empty ones go. "Red, Blue,,green" gives "red", "blue" and "green".
    Cut(text, text.Find(',') >= 0 ? "," : "\n", false, true, false, pieces);
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        CString item = pieces[i];
        item.MakeLower();
        item = TrimSpaces(item);
        if (!item.IsEmpty())
            items.Add(item);
    }
}

bool CFileParser::SplitTrimmedLines(CString text, CStringList_t& lines) {
    PrepareList(text);
    CStringList_t pieces;
    Cut(text, "\n", false, true, false, pieces);
    bool allTaken = true;
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        // An overlong line is skipped and later lines are still taken; only the result reports
        // that a line was left out.
        if (pieces[i].GetLength() > kTrimmedLineLimit) {
            allTaken = false;
            continue;
        }
        const CString line = TrimSpaces(pieces[i]);
        if (!line.IsEmpty())
            lines.Add(line);
    }
    return allTaken;
}

void CFileParser::SplitFields(const CString& text, CStringList_t& fields) {
    // Empty fields are kept, so "a\t\tb" gives "a", "", "b". A CRLF also leaves an empty field
    // between its two characters.
    Cut(text, "\r\t\n", true, true, false, fields);
}

void CFileParser::SplitSearchWords(const CString& text, CStringList_t& wanted, CStringList_t& unwanted) {
    wanted.RemoveAll();
    unwanted.RemoveAll();
    CStringList_t words;
    Cut(text, " ", false, true, false, words);
    for (INT_PTR i = 0; i < words.GetSize(); ++i) {
        const CString& word = words[i];
        // Empty pieces were dropped by Cut, so `word[0]` always exists. "cat -dog -" gives the
        // wanted word "cat" and the unwanted word "dog"; the lone "-" is dropped.
        if (word[0] == '-') {
            if (word.GetLength() > 1)
                unwanted.Add(word.Mid(1));
        } else {
            wanted.Add(word);
        }
    }
}

void CFileParser::SplitWords(const CString& text, CStringList_t& words) {
    CStringList_t pieces;
    Cut(text, " ", false, true, false, pieces);
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        if (pieces[i].GetLength() > 1)
            words.Add(pieces[i]);
    }
    // One-character pieces are dropped. When the array is still empty afterwards, the whole text
    // becomes its only word: "a b" gives the single word "a b".
    if (words.GetSize() == 0 && !text.IsEmpty())
        words.Add(text);
}

void CFileParser::SplitRecords(const CString& text, CStringList_t& records) {
    // Each of ";", CR and LF ends a record, and empty records are kept.
    Cut(text, "\r;\n", true, true, false, records);
}

void CFileParser::SplitLinesLf(CString text, CStringList_t& lines) {
    text.Replace("\r\n", "\n");
    // The final empty piece is kept: "a\nb\n" gives "a", "b", "", and an empty text gives one
    // empty line.
    Cut(text, "\n", true, true, true, lines);
}

void CFileParser::SplitAt(const CString& text, CStringList_t& pieces, char separator) {
    // The array is emptied first. "a,,b," cut at ',' gives "a", "", "b", "".
    pieces.RemoveAll();
    const char separators[2] = {separator, '\0'};
    Cut(text, separators, true, true, true, pieces);
}
