/*
 * Small standalone helpers for month names and lengths, a scaled random number, line-end
 * conversion, reading lines and counted strings, and a file existence test. ReadLine keeps its
 * place through the caller's position variable, so repeated calls walk a text line by line until
 * the position becomes -1.
 */
#include "foundation/date_text_functions.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/file_api.h"

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// February is given 29 days, the most it can have, since no year is known here.
const int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The random source's range: numbers 0 to 32767.
constexpr int kRandomRange = 32768;

} // namespace

CString MonthName(int month) {
    if (month < 1 || month > 12)
        return "Month error";
    return kMonthNames[month - 1];
}

int DaysInMonth(int monthIndex) {
    if (monthIndex < 0 || monthIndex > 11)
        return 0;
    return kDaysInMonth[monthIndex];
}

double RandomBetween(double low, double high) {
    const int r = std::rand() % kRandomRange;
    // r stays within 0 to 32767 and is divided by 32768, so the result stays below high; with low
    // 0 and high 10, r = 32767 gives about 9.9997.
    return low + (high - low) * r / kRandomRange;
}

CString IntToText(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

CString LfToCrLf(const CString& text) {
    CString out;
    // Every LF gets a CR in front of it, even one that already follows a CR.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\n')
            out += '\r';
        out += text[i];
    }
    return out;
}

CString CrLfToLf(const CString& text) {
    CString out;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        // Only the LF of a CR LF pair goes with the CR; a lone CR keeps what follows it.
        if (i + 1 < length && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

CString ReadLine(const CString& text, int& position) {
    const int length = text.GetLength();
    if (position < 0 || position >= length) {
        position = -1;
        return CString();
    }
    // For example, with "ab\r\ncd" and position 0, end is 2, so the line is "ab" and position
    // becomes 4; the next call finds no line end, returns "cd" and sets position to -1.
    int end = text.Find("\r\n", position);
    int endLength = 2;
    if (end < 0) {
        end = text.Find('\n', position);
        endLength = 1;
    }
    if (end < 0) {
        const CString rest = text.Mid(position);
        position = -1;
        return rest;
    }
    const CString line = text.Mid(position, end - position);
    position = end + endLength;
    return line;
}

bool ReadCountedString(CArchive& archive, CString& text, DWORD maxLength) {
    text.Empty();
    DWORD length = 0;
    archive >> length;
    // The length is checked before any byte is read, so a huge count costs nothing.
    if (length > maxLength)
        return false;
    for (DWORD i = 0; i < length; ++i) {
        BYTE byte = 0;
        archive >> byte;
        text += static_cast<char>(byte);
    }
    return true;
}

bool FileExists(LPCTSTR path) {
    if (!path || !*path)
        return false;
    OFSTRUCT record{};
    // OF_EXIST opens the file and closes it again, so the test needs read access as well as
    // existence.
    return OpenFile(path, &record, OF_EXIST) != HFILE_ERROR;
}
