// CFileParser's readers of data texts: daily quote files and quote tables, the
// commodity markup file and access-log lines.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "foundation/file_parser.h"
#include "platform/core/file_api.h"
#include "platform/core/kernel_object.h"

namespace {

// ReadQuoteRow matches these markup strings byte for byte, case and attribute order included, so a
// table written even slightly differently makes every row refuse.
const char kQuoteRowOpen[] = "<TR>";
const char kQuoteRowClose[] = "</TR>";
const char kTextCellOpen[] = "<TD align=left><FONT size=-1>";
const char kNumberCellOpen[] = "<TD align=right><FONT size=-1>";
const char kCellClose[] = "</FONT></TD>";
// A row has four text cells followed by five number cells. Cells 0-3 become the texts, 4 and 5 the
// first two integers, 6 and 7 the prices, and 8 the last integer.
constexpr int kTextCells = 4;
constexpr int kNumberCells = 5;
// Kept in lower case because ReadLogTimestamp lower-cases the month name before comparing; an
// entry's index plus one is the month number.
const char* const kMonthAbbreviations[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                           "jul", "aug", "sep", "oct", "nov", "dec"};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Blanks and comments are allowed between the pieces of a row or a section.
LPCTSTR SkipSpace(CFileParser& parser, LPCTSTR pos) {
    if (!pos)
        return nullptr;
    // SkipBlanks refuses when there is nothing to skip, so falling back to `pos` makes the
    // skipping optional. A null `pos` stays null, so a failure earlier in a chain reaches the end
    // of it.
    const char* after = parser.SkipBlanks(pos);
    return after ? after : pos;
}

// Passing null through lets chains such as ReadMilli(Expect(pos, ','), ...) fail as a whole at the
// first missing piece.
LPCTSTR Expect(LPCTSTR pos, char c) {
    return pos && *pos == c ? pos + 1 : nullptr;
}

// strtoll stops at the first character that is not a digit, so "1,234" becomes "1234" and gives
// 1234; an empty cell gives 0.
int IntegerWithoutCommas(CString text) {
    text.Remove(',');
    return static_cast<int>(std::strtoll(text, nullptr, 10));
}

// One field of a log line up to the next blank; null when the text ends first.
LPCTSTR SkipField(LPCTSTR pos) {
    // Returns the position of the blank itself, not the one behind it; callers take the blank
    // afterwards with SkipOneBlank.
    return pos ? std::strchr(pos, ' ') : nullptr;
}

LPCTSTR SkipOneBlank(LPCTSTR pos) {
    return Expect(pos, ' ');
}

} // namespace

char* CFileParser::ReadWholeFile(LPCTSTR path) {
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    char* buffer = nullptr;
    LARGE_INTEGER size{};
    // Sizes of 0xFFFFFFFF bytes or more are refused, so the length fits a DWORD and the extra byte
    // for the NUL can be added. An empty file yields a one-byte block that holds only the NUL.
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < static_cast<LONGLONG>(0xFFFFFFFFu)) {
        const DWORD length = static_cast<DWORD>(size.QuadPart);
        buffer = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        DWORD read = 0;
        // A short or failed read frees the block, so callers get either the whole text or null,
        // never part of it.
        if (buffer && ReadFile(file, buffer, length, &read, nullptr) && read == length) {
            buffer[length] = '\0';
        } else {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    // The handle is closed on every path once the open has succeeded.
    CloseHandle(file);
    return buffer;
}

// Takes exactly one digit: "7x" gives 7 and the position of "x".
LPCTSTR CFileParser::ReadDigit(LPCTSTR pos, DWORD& value) {
    if (!pos || !IsDigit(*pos))
        return nullptr;
    value = static_cast<DWORD>(*pos - '0');
    return pos + 1;
}

// Takes the whole run of digits: "0042," gives 42 and the position of the comma.
LPCTSTR CFileParser::ReadUInt(LPCTSTR pos, DWORD& value) {
    if (!pos || !IsDigit(*pos))
        return nullptr;
    DWORD number = 0;
    for (; IsDigit(*pos); ++pos)
        number = number * 10 + static_cast<DWORD>(*pos - '0');
    value = number;
    return pos;
}

// Exactly eight digits: "12345678," gives 12345678, while "1234567" and "123456789" are both
// refused. `value` is written only on success.
LPCTSTR CFileParser::ReadDate8(LPCTSTR pos, DWORD& value) {
    if (!pos)
        return nullptr;
    DWORD number = 0;
    for (int i = 0; i < 8; ++i) {
        if (!IsDigit(pos[i]))
            return nullptr;
        number = number * 10 + static_cast<DWORD>(pos[i] - '0');
    }
    if (IsDigit(pos[8]))
        return nullptr;
    value = number;
    return pos + 8;
}

// Worked trace for "12.5": 12 becomes 12000, then 5 counts 500, so the result is 12500. The weight
// reaches 0 after three decimals, so further digits are consumed but add nothing: "1.2345" gives
// 1234. A "." with no digits behind it is consumed, so "7." gives 7000.
LPCTSTR CFileParser::ReadMilli(LPCTSTR pos, DWORD& value) {
    DWORD whole = 0;
    pos = ReadUInt(pos, whole);
    if (!pos)
        return nullptr;
    DWORD milli = whole * 1000;
    if (*pos == '.') {
        ++pos;
        DWORD weight = 100;
        for (; IsDigit(*pos); ++pos) {
            milli += static_cast<DWORD>(*pos - '0') * weight;
            weight /= 10;
        }
    }
    value = milli;
    return pos;
}

// A comma is consumed only when a digit follows it. "1,234" gives 1234, while "12," stops at the
// comma and leaves it for the caller.
LPCTSTR CFileParser::ReadNumberWithCommas(LPCTSTR pos, int& value) {
    if (!pos || !IsDigit(*pos))
        return nullptr;
    DWORD number = 0;
    for (;;) {
        if (IsDigit(*pos))
            number = number * 10 + static_cast<DWORD>(*pos - '0');
        else if (!(*pos == ',' && IsDigit(pos[1])))
            break;
        ++pos;
    }
    value = static_cast<int>(number);
    return pos;
}

// After the first digit, spaces and "&nbsp;" are skipped wherever they appear, trailing ones
// included. "1&nbsp;234 " gives 1234 and the position behind the last space.
LPCTSTR CFileParser::ReadNumberWithNbsp(LPCTSTR pos, int& value) {
    if (!pos || !IsDigit(*pos))
        return nullptr;
    DWORD number = 0;
    for (;;) {
        if (IsDigit(*pos)) {
            number = number * 10 + static_cast<DWORD>(*pos - '0');
            ++pos;
        } else if (*pos == ' ') {
            ++pos;
        } else if (std::strncmp(pos, "&nbsp;", 6) == 0) {
            pos += 6;
        } else {
            break;
        }
    }
    value = static_cast<int>(number);
    return pos;
}

LPCTSTR CFileParser::ReadBoldNumber(LPCTSTR pos, int& value) {
    // No blanks are allowed inside: "<b>1,234</b>" gives 1234 and the position behind "</b>".
    return MatchPrefix(ReadNumberWithCommas(MatchPrefix(pos, "<b>"), value), "</b>");
}

LPCTSTR CFileParser::ReadBoldNumberWithNbsp(LPCTSTR pos, int& value) {
    return MatchPrefix(ReadNumberWithNbsp(MatchPrefix(pos, "<b>"), value), "</b>");
}

// Refuses when the line begins with an eight-digit date, so a data line is never taken for a
// header. Otherwise returns the position behind the first CRLF, or null when there is none.
LPCTSTR CFileParser::SkipHeaderLine(LPCTSTR pos) {
    if (!pos)
        return nullptr;
    DWORD date = 0;
    if (ReadDate8(pos, date))
        return nullptr;
    const char* lineEnd = std::strstr(pos, "\r\n");
    return lineEnd ? lineEnd + 2 : nullptr;
}

LPCTSTR CFileParser::ParseQuoteLine(LPCTSTR pos, CDWordArray& dates, CDWordArray& opens, CDWordArray& highs,
                                    CDWordArray& lows, CDWordArray& closes, CDWordArray& volumes,
                                    CDWordArray& openInterests) {
    if (!pos)
        return nullptr;
    // One leading CRLF is taken, so each call can start right behind the last digit of the line
    // before it.
    if (pos[0] == '\r' && pos[1] == '\n')
        pos += 2;
    // The values are gathered here first and appended only once the whole line has parsed. A line
    // that fails halfway therefore adds nothing, and the seven arrays keep equal lengths.
    DWORD values[7] = {};
    pos = ReadDate8(pos, values[0]);
    // Worked trace for "12345678,12.5,13,11.25,12.75,900,40": the date is 12345678, the four
    // prices are 12500, 13000, 11250 and 12750, the volume is 900 and the open interest is 40.
    for (int field = 1; field <= 4; ++field)
        pos = ReadMilli(Expect(pos, ','), values[field]);
    pos = ReadUInt(Expect(pos, ','), values[5]);
    pos = ReadUInt(Expect(pos, ','), values[6]);
    if (!pos)
        return nullptr;
    CDWordArray* arrays[7] = {&dates, &opens, &highs, &lows, &closes, &volumes, &openInterests};
    for (int field = 0; field < 7; ++field)
        arrays[field]->Add(values[field]);
    return pos;
}

bool CFileParser::ReadQuotesFile(LPCTSTR path, CDWordArray& dates, CDWordArray& opens, CDWordArray& highs,
                                 CDWordArray& lows, CDWordArray& closes, CDWordArray& volumes,
                                 CDWordArray& openInterests) {
    // The deleter is free because ReadWholeFile allocates with malloc.
    std::unique_ptr<char, decltype(&std::free)> buffer(ReadWholeFile(path), &std::free);
    if (!buffer)
        return false;
    const char* pos = ParseQuoteLine(buffer.get(), dates, opens, highs, lows, closes, volumes, openInterests);
    // Only the first line decides the result. Reading later stops silently at the first line that
    // does not parse, so the call still returns true with only the lines before it appended. The
    // arrays are not emptied first.
    if (!pos)
        return false;
    while ((pos = ParseQuoteLine(pos, dates, opens, highs, lows, closes, volumes, openInterests)) != nullptr) {
    }
    return true;
}

LPCTSTR CFileParser::ReadQuoteRow(LPCTSTR pos, CString& text1, CString& text2, CString& text3, CString& text4,
                                  int& number1, int& number2, float& price1, float& price2, int& number3) {
    // Blanks and comments are allowed before each tag of the row.
    pos = MatchPrefix(SkipSpace(*this, pos), kQuoteRowOpen);
    CString cells[kTextCells + kNumberCells];
    // Once a cell fails, `pos` is null, the loop ends and the remaining cells are not tried.
    for (int cell = 0; cell < kTextCells + kNumberCells && pos; ++cell) {
        pos = MatchPrefix(SkipSpace(*this, pos), cell < kTextCells ? kTextCellOpen : kNumberCellOpen);
        pos = ReadUntil(pos, kCellClose, cells[cell]);
        cells[cell] = TrimSpaces(cells[cell]);
    }
    pos = MatchPrefix(SkipSpace(*this, pos), kQuoteRowClose);
    // The outputs are written only after the whole row has matched, so a refused row leaves the
    // caller's variables as they were.
    if (!pos)
        return nullptr;
    text1 = cells[0];
    text2 = cells[1];
    text3 = cells[2];
    text4 = cells[3];
    number1 = IntegerWithoutCommas(cells[4]);
    number2 = IntegerWithoutCommas(cells[5]);
    // The first price is written behind a currency sign.
    price1 = static_cast<float>(std::atof(cells[6].IsEmpty() ? "" : cells[6].GetString() + 1));
    price2 = static_cast<float>(std::atof(cells[7]));
    number3 = IntegerWithoutCommas(cells[8]);
    return pos;
}

void CFileParser::ReadQuoteTable(const CString& page, CStringList_t& texts1, CStringList_t& texts2,
                                 CStringList_t& texts3, CStringList_t& texts4, CArray<int, int>& numbers1,
                                 CArray<int, int>& numbers2, CArray<float, float>& prices1,
                                 CArray<float, float>& prices2, CArray<int, int>& numbers3) {
    const char* text = page;
    CString t1, t2, t3, t4;
    int n1 = 0, n2 = 0, n3 = 0;
    float p1 = 0, p2 = 0;
    auto append = [&] {
        texts1.Add(t1);
        texts2.Add(t2);
        texts3.Add(t3);
        texts4.Add(t4);
        numbers1.Add(n1);
        numbers2.Add(n2);
        prices1.Add(p1);
        prices2.Add(p2);
        numbers3.Add(n3);
    };
    // The first "<TR>" whose row parses starts the table. Each later occurrence is tried in turn,
    // and searching from `row + 1` keeps the same tag from being found again.
    const char* row = std::strstr(text, kQuoteRowOpen);
    const char* pos = nullptr;
    while (row && !(pos = ReadQuoteRow(row, t1, t2, t3, t4, n1, n2, p1, p2, n3)))
        row = std::strstr(row + 1, kQuoteRowOpen);
    // Rows are read one after another until the first one that refuses; rows later in the page are
    // not reached. Each append takes the values the last successful ReadQuoteRow wrote.
    while (pos) {
        append();
        pos = ReadQuoteRow(pos, t1, t2, t3, t4, n1, n2, p1, p2, n3);
    }
}

LPCTSTR CFileParser::ReadSectionTag(LPCTSTR pos, CString* name) {
    CString tagName;
    CStringList_t names;
    CStringList_t values;
    pos = ParseTag(pos, tagName, names, values);
    // "name" must be the first attribute: "<section name=x>" is read, while "<section id=1
    // name=x>" is refused.
    if (!pos || tagName != "section" || names.GetSize() == 0 || names[0] != "name")
        return nullptr;
    if (name)
        *name = values[0];
    return pos;
}

LPCTSTR CFileParser::ReadCommodityTag(LPCTSTR pos, CString* name, CString* exchange, CString* symbol) {
    CString tagName;
    CStringList_t names;
    CStringList_t values;
    pos = ParseTag(pos, tagName, names, values);
    if (!pos || tagName != "commodity")
        return nullptr;
    bool found[3] = {false, false, false};
    CString taken[3];
    const char* const wanted[3] = {"name", "exchange", "symbol"};
    // The three attributes may come in any order and others are ignored. When a name repeats, the
    // last value wins because later matches overwrite `taken`.
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        for (int w = 0; w < 3; ++w) {
            if (names[i] == wanted[w]) {
                found[w] = true;
                taken[w] = values[i];
            }
        }
    }
    if (!found[0] || !found[1] || !found[2])
        return nullptr;
    if (name)
        *name = taken[0];
    if (exchange)
        *exchange = taken[1];
    if (symbol)
        *symbol = taken[2];
    return pos;
}

LPCTSTR CFileParser::MatchSectionEnd(LPCTSTR pos) {
    // Blanks and comments may stand after "<" and after "/section", but "/section" itself must be
    // written in one piece.
    pos = MatchPrefix(pos, "<");
    pos = MatchPrefix(SkipSpace(*this, pos), "/section");
    return MatchPrefix(SkipSpace(*this, pos), ">");
}

LPCTSTR CFileParser::ReadSection(LPCTSTR pos, CStringList_t* sections, CStringList_t* names,
                                 CStringList_t* exchanges, CStringList_t* symbols) {
    CString section;
    pos = ReadSectionTag(pos, &section);
    if (!pos)
        return nullptr;
    pos = SkipSpace(*this, pos);
    // Commodities are collected locally, so a section without its closing tag adds nothing. A
    // section with no commodities is accepted and adds nothing either.
    CStringList_t readNames, readExchanges, readSymbols;
    CString name, exchange, symbol;
    while (const char* next = ReadCommodityTag(pos, &name, &exchange, &symbol)) {
        readNames.Add(name);
        readExchanges.Add(exchange);
        readSymbols.Add(symbol);
        pos = SkipSpace(*this, next);
    }
    pos = MatchSectionEnd(pos);
    if (!pos)
        return nullptr;
    // With any array missing the call is a trial read: the section is checked and the position is
    // returned, but nothing is appended.
    if (sections && names && exchanges && symbols) {
        for (INT_PTR i = 0; i < readNames.GetSize(); ++i) {
            sections->Add(section);
            names->Add(readNames[i]);
            exchanges->Add(readExchanges[i]);
            symbols->Add(readSymbols[i]);
        }
    }
    return pos;
}

bool CFileParser::ReadCommodityFile(LPCTSTR path, CStringList_t& sections, CStringList_t& names,
                                    CStringList_t& exchanges, CStringList_t& symbols) {
    std::unique_ptr<char, decltype(&std::free)> buffer(ReadWholeFile(path), &std::free);
    if (!buffer)
        return false;
    // The arrays are emptied only after the file has been read, so an unreadable file leaves them
    // intact and the call returns false.
    sections.RemoveAll();
    names.RemoveAll();
    exchanges.RemoveAll();
    symbols.RemoveAll();
    const char* pos = SkipSpace(*this, buffer.get());
    // Each section is parsed twice, first as a trial and then for real, so a broken section
    // appends nothing. Reading stops at the first text that is not a whole section, and the call
    // returns true regardless.
    while (ReadSection(pos, nullptr, nullptr, nullptr, nullptr)) {
        pos = SkipSpace(*this, ReadSection(pos, &sections, &names, &exchanges, &symbols));
    }
    return true;
}

// The output excludes `character`, and the returned position is the one behind it. When the
// character does not occur, the call returns null and `output` is untouched.
LPCTSTR CFileParser::ReadUntilChar(LPCTSTR pos, char character, CString& output) {
    if (!pos || character == '\0')
        return nullptr;
    const char* found = std::strchr(pos, character);
    if (!found)
        return nullptr;
    output = CString(pos, static_cast<int>(found - pos));
    return found + 1;
}

LPCTSTR CFileParser::ReadIPv4(LPCTSTR pos, DWORD& address) {
    DWORD parts[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (!pos || *pos == '\0')
                return nullptr;
            ++pos; // the separator, whatever it is
        }
        pos = ReadUInt(pos, parts[i]);
        if (!pos)
            return nullptr;
    }
    address = (parts[0] << 24) + (parts[1] << 16) + (parts[2] << 8) + parts[3];
    return pos;
}

LPCTSTR CFileParser::ReadLogTimestamp(LPCTSTR pos, LogTimestamp& timestamp) {
    DWORD day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Worked trace for "[10/Oct/2000:13:55:36 -0700]": day 10, month 10, year 2000, hour 13,
    // minute 55 and second 36. The zone is read into `rest` and dropped.
    pos = ReadUInt(Expect(pos, '['), day);
    pos = Expect(pos, '/');
    CString monthName;
    pos = ReadUntilChar(pos, '/', monthName);
    pos = ReadUInt(pos, year);
    for (DWORD* part : {&hour, &minute, &second}) {
        if (!pos || *pos == '\0')
            return nullptr;
        // `pos + 1` steps over the separator in front of each part, whatever character it is.
        pos = ReadUInt(pos + 1, *part);
    }
    CString rest;
    pos = ReadUntilChar(pos, ']', rest);
    if (!pos)
        return nullptr;
    monthName.MakeLower();
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        // The comparison ignores case because of the MakeLower above. A name that is no month
        // gives 0 without refusing the line.
        if (monthName == kMonthAbbreviations[m])
            month = m + 1;
    }
    // The timestamp is assigned only after every part has been read.
    timestamp = LogTimestamp{static_cast<int>(day),  month, static_cast<int>(year), static_cast<int>(hour),
                             static_cast<int>(minute), static_cast<int>(second)};
    return pos;
}

LPCTSTR CFileParser::ReadRequest(LPCTSTR pos, CString& path) {
    CString method;
    CString protocol;
    // For "\"GET /index.html HTTP/1.0\"" the path is "/index.html"; the method and protocol are
    // read only to reach the closing quote.
    pos = ReadUntilChar(Expect(pos, '"'), ' ', method);
    CString requestPath;
    pos = ReadUntilChar(pos, ' ', requestPath);
    pos = ReadUntilChar(pos, '"', protocol);
    if (!pos)
        return nullptr;
    path = requestPath;
    return pos;
}

LPCTSTR CFileParser::ReadQuoted(LPCTSTR pos, CString& text) {
    // The text is everything up to the next quote, and the position returned is the one behind it.
    return ReadUntilChar(Expect(pos, '"'), '"', text);
}

LPCTSTR CFileParser::ParseLogLine(LPCTSTR pos, DWORD& address, LogTimestamp& timestamp, CString& path,
                                  DWORD& status, DWORD& size, CString& referrer) {
    if (!pos)
        return nullptr;
    // Leading blanks, including the line end left over from the previous line, are skipped, so
    // calls can go from line to line.
    while (*pos == ' ' || *pos == '\t' || *pos == '\r' || *pos == '\n')
        ++pos;
    pos = ReadIPv4(pos, address);
    // These are the two fields between the address and the time stamp, each skipped up to the
    // blank that follows it.
    for (int field = 0; field < 2 && pos; ++field)
        pos = SkipField(SkipOneBlank(pos));
    pos = ReadLogTimestamp(SkipOneBlank(pos), timestamp);
    pos = ReadRequest(SkipOneBlank(pos), path);
    pos = ReadUInt(SkipOneBlank(pos), status);
    pos = SkipOneBlank(pos);
    if (!pos)
        return nullptr;
    // A "-" is no digit, so ReadUInt refuses, SkipField steps over it and `size` keeps its earlier
    // value.
    if (const char* afterSize = ReadUInt(pos, size))
        pos = afterSize;
    else
        pos = SkipField(pos);
    pos = ReadQuoted(SkipOneBlank(pos), referrer);
    CString agent;
    // The user agent is read only to consume the line; the result is the position behind its
    // closing quote.
    return ReadQuoted(SkipOneBlank(pos), agent);
}
