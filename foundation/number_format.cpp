/*
 * Formats numbers as text, with optional "," separators between groups of thousands, and converts
 * between times and six-digit HHMMSS text and between month letters and month numbers. The integer
 * formatters add a "." so that GroupThousands can find the end of the integer part, and then
 * remove it again.
 */
#include "foundation/number_format.h"

#include <cstdlib>

namespace {

// Puts "," between groups of three digits of the integer part (the text before the
// first "."); a sign never gets a separator, and a text without "." stays as it is.
CString GroupThousands(const CString& formatted) {
    int point = formatted.Find('.');
    if (point < 0)
        return formatted;
    CString integer = formatted.Left(point);
    CString suffix;
    bool moved = false;
    // For example, "-1234567." becomes "-1,234,567.". For "-123.", the character four places from
    // the end is the sign, so the loop stops without adding a separator.
    while (integer.GetLength() > 3) {
        if (integer[integer.GetLength() - 4] == '-')
            break;
        suffix = "," + integer.Right(3) + suffix;
        integer = integer.Left(integer.GetLength() - 3);
        moved = true;
    }
    if (!moved)
        return formatted;
    return integer + suffix + formatted.Mid(point);
}

CString DropLast(const CString& text) { return text.Left(text.GetLength() - 1); }

}  // namespace

CString FormatUInt(UINT n) {
    CString text;
    text.Format("%u", n);
    return text;
}

CString IntToString(int n, bool group) {
    CString text;
    text.Format("%d.", n);
    // For example, 1234567 becomes "1234567." and then "1,234,567." before the last character is
    // dropped.
    return DropLast(group ? GroupThousands(text) : text);
}

CString UIntToString(ULONGLONG n, bool group) {
    CString text;
    text.Format("%u.", static_cast<unsigned>(n & 0xFFFFFFFFu));
    return DropLast(group ? GroupThousands(text) : text);
}

CString DoubleToString(float v, bool group, int decimals) {
    // The format is built from the number of decimals, so 3 gives "%.3f".
    CString format = "%." + IntToString(decimals, false) + "f";
    CString text;
    text.Format(format, static_cast<double>(v));
    return group ? GroupThousands(text) : text;
}

CString DoubleToString2Dec(double v, bool group) {
    CString text;
    text.Format("%.2f", v);
    return group ? GroupThousands(text) : text;
}

CString TimeToHHMMSS(const CTime& time) { return time.Format("%H%M%S"); }

CTime HHMMSSToTime(const CString& text) {
    // For example, "093015" gives 93015, which is hour 9, minute 30 and second 15. The date is
    // always 1 January 2001, and -1 lets the runtime decide whether daylight saving time applies.
    int n = std::atoi(text);
    int hour = n / 10000;
    int minute = (n / 100) % 100;
    int second = n - (n / 100) * 100;
    return CTime(2001, 1, 1, hour, minute, second, -1);
}

int MonthFromCode(const CString& code) {
    static const char kLetters[] = "FGHJKMNQUVXZ";
    // Only a single letter matches, compared by case. Its position in kLetters plus one is the
    // month, so F gives 1 and Z gives 12.
    if (code.GetLength() != 1)
        return -1;
    for (int i = 0; i < 12; ++i)
        if (code[0] == kLetters[i])
            return i + 1;
    return -1;
}
