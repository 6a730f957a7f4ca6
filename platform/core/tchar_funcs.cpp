/*
 * Implements the Windows C-runtime string and number helpers over plain char text.
 * Case-insensitive comparisons all go through one ASCII loop. The integer-to-text calls all end in
 * one digit writer; signed values get either a minus sign or their unsigned bit pattern. _fcvt
 * rebuilds the runtime's digit string from snprintf's fixed-point text and keeps it in a
 * per-thread string.
 */
#include "platform/core/tchar_funcs.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// ASCII only: any byte outside A-Z, including bytes above 127, comes back unchanged.
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// Compares lowercased bytes as unsigned values, so "a" sorts before "B". It stops at the first
// difference, at a terminator both texts share, or after count bytes; npos means no limit.
int CompareNoCase(const char* a, const char* b, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char x = Lower(static_cast<unsigned char>(a[i]));
        unsigned char y = Lower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

// Writes digits least significant first into scratch space, then copies them reversed after an
// optional '-'. 72 bytes covers the 64 digits of a 64-bit value in radix 2. Letters are lowercase,
// so 255 in radix 16 gives "ff". A radix outside 2..36 yields an empty text.
char* UnsignedToText(ULONGLONG value, bool negative, char* buffer, int radix) {
    if (buffer == nullptr)
        return nullptr;
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    char digits[72];
    int n = 0;
    do {
        int digit = static_cast<int>(value % static_cast<ULONGLONG>(radix));
        digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= static_cast<ULONGLONG>(radix);
    } while (value != 0);
    char* out = buffer;
    if (negative)
        *out++ = '-';
    while (n > 0)
        *out++ = digits[--n];
    *out = 0;
    return buffer;
}

// Only radix 10 shows a sign; other radixes print asUnsigned, the caller's bit pattern, so
// _itoa(-1, buffer, 16) gives "ffffffff". The negation is done in unsigned arithmetic.
char* SignedToText(LONGLONG value, ULONGLONG asUnsigned, char* buffer, int radix) {
    if (radix == 10 && value < 0)
        return UnsignedToText(0 - static_cast<ULONGLONG>(value), true, buffer, radix);
    return UnsignedToText(asUnsigned, false, buffer, radix);
}

}  // namespace

int _stricmp(const char* string1, const char* string2) { return CompareNoCase(string1, string2, std::string::npos); }

int _strnicmp(const char* string1, const char* string2, std::size_t count) {
    return CompareNoCase(string1, string2, count);
}

char* _strlwr(char* str) {
    for (char* p = str; *p != 0; ++p)
        *p = static_cast<char>(Lower(static_cast<unsigned char>(*p)));
    return str;
}

char* _strupr(char* str) {
    for (char* p = str; *p != 0; ++p)
        *p = static_cast<char>(Upper(static_cast<unsigned char>(*p)));
    return str;
}

char* _strdup(const char* str) {
    if (str == nullptr)
        return nullptr;
    std::size_t size = std::strlen(str) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (copy != nullptr)
        std::memcpy(copy, str, size);
    return copy;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int maxLength) {
    if (dest == nullptr || maxLength <= 0)
        return dest;
    int n = 0;
    if (src != nullptr) {
        while (n < maxLength - 1 && src[n] != 0) {
            dest[n] = src[n];
            ++n;
        }
    }
    dest[n] = 0;
    return dest;
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    if (dest == nullptr)
        return nullptr;
    return std::strcpy(dest, src == nullptr ? "" : src);
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    if (dest == nullptr)
        return nullptr;
    return std::strcat(dest, src == nullptr ? "" : src);
}

int lstrlen(LPCSTR str) { return str == nullptr ? 0 : static_cast<int>(std::strlen(str)); }

int lstrcmpi(LPCSTR string1, LPCSTR string2) {
    return CompareNoCase(string1 == nullptr ? "" : string1, string2 == nullptr ? "" : string2, std::string::npos);
}

int lstrcmp(LPCSTR string1, LPCSTR string2) {
    const char* a = string1 == nullptr ? "" : string1;
    const char* b = string2 == nullptr ? "" : string2;
    // The case-insensitive pass decides unless the texts differ only by case. Then the first
    // differing byte is one letter in two cases, and the text holding the lowercase form sorts
    // first: "abc" before "aBc".
    int byLetters = CompareNoCase(a, b, std::string::npos);
    if (byLetters != 0)
        return byLetters;
    for (; *a != 0; ++a, ++b) {
        if (*a != *b)
            return Lower(static_cast<unsigned char>(*a)) == static_cast<unsigned char>(*a) ? -1 : 1;
    }
    return 0;
}

char* _itoa(int value, char* buffer, int radix) {
    return SignedToText(value, static_cast<std::uint32_t>(value), buffer, radix);
}

char* _ltoa(LONG value, char* buffer, int radix) {
    return SignedToText(value, static_cast<std::uint32_t>(value), buffer, radix);
}

char* _ultoa(ULONG value, char* buffer, int radix) { return UnsignedToText(value, false, buffer, radix); }

char* _i64toa(LONGLONG value, char* buffer, int radix) {
    return SignedToText(value, static_cast<ULONGLONG>(value), buffer, radix);
}

char* _ui64toa(ULONGLONG value, char* buffer, int radix) { return UnsignedToText(value, false, buffer, radix); }

char* _fcvt(double value, int count, int* decimalPoint, int* sign) {
    thread_local std::string digits;
    constexpr int kMostDecimals = 340;  // beyond the smallest double
    if (count < 0)
        count = 0;
    if (count > kMostDecimals)
        count = kMostDecimals;
    int negative = std::signbit(value) ? 1 : 0;
    int point = 0;
    digits.clear();
    if (std::isfinite(value)) {
        char text[320 + kMostDecimals];  // the largest double has 309 integer digits
        std::snprintf(text, sizeof text, "%.*f", count, std::fabs(value));
        std::string fixed(text);
        std::size_t dot = fixed.find('.');
        std::string whole = fixed.substr(0, dot);
        // With count 0 snprintf prints no point, so the whole text is the integer part.
        std::string fraction = dot == std::string::npos ? std::string() : fixed.substr(dot + 1);
        if (whole != "0") {
            digits = whole + fraction;
            point = static_cast<int>(whole.size());
        } else {
            std::size_t firstDigit = fraction.find_first_not_of('0');
            if (firstDigit != std::string::npos) {
                digits = fraction.substr(firstDigit);
                point = -static_cast<int>(firstDigit);
            }
        }
    } else {
        // Infinity and NaN give "inf" or "nan" with point 1; the sign still comes from signbit.
        digits = std::isnan(value) ? "nan" : "inf";
        point = 1;
    }
    if (decimalPoint != nullptr)
        *decimalPoint = point;
    if (sign != nullptr)
        *sign = negative;
    // The pointer stays valid until this thread's next _fcvt call reuses the string.
    return digits.data();
}
