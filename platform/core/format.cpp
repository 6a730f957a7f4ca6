/*
 * Printf-style formatting with the Windows conventions for length modifiers and for wide
 * characters and strings. AppendFormatted copies literal text, parses each conversion into a
 * FieldFormat through ParseSpec, and then dispatches it. Integers and floats are rebuilt as a C
 * format for snprintf to produce the digits. Characters, strings and pointers are padded here,
 * with UTF-16 text turned into UTF-8 first. The CRT-named entry points all format the whole text
 * into a std::string first and then apply their own rules for fitting it into the caller's buffer.
 */
#include "platform/core/format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/codepage.h"

namespace {

// Int32 stands for both "l" and "I32"; on 'c' and 's' it also marks the argument as wide, as Wide
// does.
enum class Size { None, Char, Short, Int32, Long64, LongDouble, Pointer, Wide, Narrow };

struct FieldFormat {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alternate = false;
    int width = 0;
    int precision = -1;  // -1: none given
    Size size = Size::None;
    char type = 0;
};

const char kNullText[] = "(null)";

// Pads with spaces only, so the zero flag has no effect on text or pointers; the width counts
// bytes. Width 5 on "ab" gives "   ab".
void Pad(std::string& out, std::size_t length, const FieldFormat& field, const char* text, std::size_t textLength) {
    std::size_t padding = field.width > 0 && static_cast<std::size_t>(field.width) > length
                              ? static_cast<std::size_t>(field.width) - length
                              : 0;
    if (!field.left)
        out.append(padding, ' ');
    out.append(text, textLength);
    if (field.left)
        out.append(padding, ' ');
}

// The length a UTF-8 lead byte announces, from the lead alone.
std::size_t AnnouncedLength(char lead) {
    // Continuation bytes, ASCII and bytes that cannot lead a sequence all count as one.
    auto c = static_cast<unsigned char>(lead);
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 1;
}

// Text limited to the precision, never cutting a multi-byte character in two. With a
// precision the text need not be terminated, so nothing past the precision is read.
void AppendText(std::string& out, const char* text, const FieldFormat& field) {
    std::size_t length;
    if (field.precision < 0) {
        length = std::strlen(text);
    } else {
        auto limit = static_cast<std::size_t>(field.precision);
        length = strnlen(text, limit);
        // A terminator found before the limit means the whole text fits, so no scan is needed;
        // otherwise whole characters are kept up to the limit. With precision 4 on "ab€…", where €
        // takes three bytes, the scan stops at offset 2 because 2 + 3 > 4, and only "ab" is
        // printed.
        if (length == limit) {
            std::size_t kept = 0;
            while (kept < limit) {
                std::size_t announced = AnnouncedLength(text[kept]);
                if (kept + announced > limit)
                    break;
                kept += static_cast<std::size_t>(corvale::text::Utf8CharLength(text + kept, announced));
            }
            length = kept;
        }
    }
    Pad(out, length, field, text, length);
}

void AppendWideText(std::string& out, const WCHAR* text, const FieldFormat& field) {
    // Each unit gives at least one byte, so a precision also bounds the units read.
    std::size_t length = 0;
    while ((field.precision < 0 || length < static_cast<std::size_t>(field.precision)) && text[length] != 0)
        ++length;
    // The precision is applied again in bytes by AppendText, after the conversion.
    std::string narrow = corvale::text::Utf16ToUtf8(std::u16string_view(text, length));
    AppendText(out, narrow.c_str(), field);
}

// The flags, width and precision of a conversion as a C format, ending in the given length
// modifier and conversion, for the C library to do the digit work.
std::string CFormat(const FieldFormat& field, const char* lengthModifier, char type) {
    // Left-justified, width 8 and precision 2, with "ll" and 'd', give "%-8.2lld".
    std::string f = "%";
    if (field.left)
        f += '-';
    if (field.plus)
        f += '+';
    if (field.space)
        f += ' ';
    if (field.zero)
        f += '0';
    if (field.alternate)
        f += '#';
    if (field.width > 0)
        f += std::to_string(field.width);
    if (field.precision >= 0) {
        f += '.';
        f += std::to_string(field.precision);
    }
    f += lengthModifier;
    f += type;
    return f;
}

template <typename T>
void AppendNumber(std::string& out, const std::string& cFormat, T value) {
    char small[128];
    // The 128-byte buffer covers the common case. A longer result, from a wide field or a huge %f,
    // is formatted a second time directly into out, with room for the terminator, which is then
    // trimmed off. A negative result from snprintf appends nothing.
    int n = std::snprintf(small, sizeof small, cFormat.c_str(), value);
    if (n < 0)
        return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data() + start, static_cast<std::size_t>(n) + 1, cFormat.c_str(), value);
    out.resize(start + static_cast<std::size_t>(n));
}

void AppendInteger(std::string& out, const FieldFormat& field, va_list& args) {
    bool isSigned = field.type == 'd' || field.type == 'i';
    // The C format always carries "ll", so every argument is read at its own size and then widened
    // to long long or unsigned long long. Short and char values arrive promoted to int and are cut
    // back: %hd of 70000 prints 4464, %hhd of 200 prints -56, %hu of -1 prints 65535.
    std::string cFormat = CFormat(field, "ll", field.type);
    if (isSigned) {
        long long value;
        switch (field.size) {
        case Size::Long64:
            value = va_arg(args, long long);
            break;
        case Size::Pointer:
            value = va_arg(args, std::intptr_t);
            break;
        case Size::Short:
            value = static_cast<short>(va_arg(args, int));
            break;
        case Size::Char:
            value = static_cast<signed char>(va_arg(args, int));
            break;
        default:  // int, and the 32-bit LONG of %ld
            value = va_arg(args, int);
            break;
        }
        AppendNumber(out, cFormat, value);
    } else {
        unsigned long long value;
        switch (field.size) {
        case Size::Long64:
            value = va_arg(args, unsigned long long);
            break;
        case Size::Pointer:
            value = va_arg(args, std::uintptr_t);
            break;
        case Size::Short:
            value = static_cast<unsigned short>(va_arg(args, unsigned int));
            break;
        case Size::Char:
            value = static_cast<unsigned char>(va_arg(args, unsigned int));
            break;
        default:
            value = va_arg(args, unsigned int);
            break;
        }
        AppendNumber(out, cFormat, value);
    }
}

void AppendFloat(std::string& out, const FieldFormat& field, va_list& args) {
    // Only 'L' reads a long double; a float argument has already been promoted to double.
    if (field.size == Size::LongDouble)
        AppendNumber(out, CFormat(field, "L", field.type), va_arg(args, long double));
    else
        AppendNumber(out, CFormat(field, "", field.type), va_arg(args, double));
}

void AppendPointer(std::string& out, FieldFormat field, va_list& args) {
    // Always 16 uppercase hex digits with leading zeros, whatever the flags or precision; only the
    // width and '-' apply. 0x1234 prints "0000000000001234".
    auto value = reinterpret_cast<std::uintptr_t>(va_arg(args, void*));
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%016llX", static_cast<unsigned long long>(value));
    Pad(out, static_cast<std::size_t>(n), field, digits, static_cast<std::size_t>(n));
}

void AppendChar(std::string& out, const FieldFormat& field, bool wide, va_list& args) {
    if (wide) {
        // The argument arrives promoted to int and is cut to one UTF-16 unit before being
        // converted to UTF-8.
        WCHAR unit = static_cast<WCHAR>(va_arg(args, int));
        std::string narrow = corvale::text::Utf16ToUtf8(std::u16string_view(&unit, 1));
        Pad(out, narrow.size(), field, narrow.data(), narrow.size());
    } else {
        char ch = static_cast<char>(va_arg(args, int));
        Pad(out, 1, field, &ch, 1);
    }
}

// Reads flags, width, precision and size after a '%'. Returns the position of the
// conversion character.
const char* ParseSpec(const char* p, FieldFormat& field, va_list& args) {
    // Flags may repeat and appear in any order.
    for (;; ++p) {
        if (*p == '-')
            field.left = true;
        else if (*p == '+')
            field.plus = true;
        else if (*p == ' ')
            field.space = true;
        else if (*p == '0')
            field.zero = true;
        else if (*p == '#')
            field.alternate = true;
        else
            break;
    }
    if (*p == '*') {
        int width = va_arg(args, int);
        // A negative '*' width means left-justified. INT32_MIN is mapped to INT32_MAX because
        // negating it would overflow.
        if (width < 0) {
            field.left = true;
            width = width == INT32_MIN ? INT32_MAX : -width;
        }
        field.width = width;
        ++p;
    } else {
        while (*p >= '0' && *p <= '9') {
            // Digits are skipped once the width reaches 100000000, so the int cannot overflow;
            // 99999999 * 10 + 9 is the largest value reached.
            if (field.width < 100000000)
                field.width = field.width * 10 + (*p - '0');
            ++p;
        }
    }
    if (*p == '.') {
        ++p;
        // A '.' with no digits means precision 0, and a negative '*' precision means none at all.
        field.precision = 0;
        if (*p == '*') {
            int precision = va_arg(args, int);
            field.precision = precision < 0 ? -1 : precision;
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') {
                if (field.precision < 100000000)
                    field.precision = field.precision * 10 + (*p - '0');
                ++p;
            }
        }
    }
    // The longer prefixes are tested first, so "I64" and "I32" are not taken as a bare "I", "hh"
    // as "h", or "ll" as "l". "l" is 32-bit, like the Windows LONG.
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
        field.size = Size::Long64;
        p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
        field.size = Size::Int32;
        p += 3;
    } else if (p[0] == 'I') {
        field.size = Size::Pointer;
        p += 1;
    } else if (p[0] == 'h' && p[1] == 'h') {
        field.size = Size::Char;
        p += 2;
    } else if (p[0] == 'l' && p[1] == 'l') {
        field.size = Size::Long64;
        p += 2;
    } else if (p[0] == 'h') {
        field.size = Size::Short;
        p += 1;
    } else if (p[0] == 'l') {
        field.size = Size::Int32;
        p += 1;
    } else if (p[0] == 'w') {
        field.size = Size::Wide;
        p += 1;
    } else if (p[0] == 'L') {
        field.size = Size::LongDouble;
        p += 1;
    } else if (p[0] == 'j' || p[0] == 'z' || p[0] == 't') {
        field.size = Size::Pointer;
        p += 1;
    }
    // This is 0 when the format ends inside the spec.
    field.type = *p;
    return p;
}

}  // namespace

namespace corvale::text {

void AppendFormatted(std::string& out, const char* format, va_list args) {
    // A null format appends nothing.
    if (format == nullptr)
        return;
    va_list ap;
    // The helpers advance this local copy through a reference, so each conversion consumes its
    // arguments in order; the copy is ended after the loop.
    va_copy(ap, args);
    const char* p = format;
    while (*p != 0) {
        const char* percent = std::strchr(p, '%');
        if (percent == nullptr) {
            out.append(p);
            break;
        }
        out.append(p, static_cast<std::size_t>(percent - p));
        FieldFormat field;
        const char* conversion = ParseSpec(percent + 1, field, ap);
        // A 'l' or 'w' on a character or a string makes it wide, a 'h' narrow.
        bool wideSize = field.size == Size::Int32 || field.size == Size::Wide;
        bool narrowSize = field.size == Size::Short;
        switch (field.type) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            AppendInteger(out, field, ap);
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            AppendFloat(out, field, ap);
            break;
        case 'c':
            AppendChar(out, field, wideSize, ap);
            break;
        // 'C' and 'S' are wide unless 'h' is given: %S takes a WCHAR string and %hS a char string.
        case 'C':
            AppendChar(out, field, !narrowSize, ap);
            break;
        case 's':
        case 'S':
            if ((field.type == 's' && wideSize) || (field.type == 'S' && !narrowSize)) {
                const WCHAR* text = va_arg(ap, const WCHAR*);
                // A null wide pointer prints "(null)", the same as a null narrow one.
                if (text == nullptr)
                    AppendText(out, kNullText, field);
                else
                    AppendWideText(out, text, field);
            } else {
                const char* text = va_arg(ap, const char*);
                AppendText(out, text == nullptr ? kNullText : text, field);
            }
            break;
        case 'p':
            AppendPointer(out, field, ap);
            break;
        // The pointer is consumed so that later arguments stay aligned, but nothing is written
        // through it.
        case 'n':
            (void)va_arg(ap, void*);
            break;
        case '%':
            out += '%';
            break;
        case 0:  // a lone '%' at the end
            // Stepping back makes p land on the terminator, so the loop ends and the lone '%'
            // prints nothing.
            conversion = conversion - 1;
            break;
        default:  // an unknown conversion is kept as written
            // Any '*' arguments in the spec have already been consumed; "%5y" prints as "%5y".
            out.append(percent, static_cast<std::size_t>(conversion - percent + 1));
            break;
        }
        p = conversion + 1;
    }
    va_end(ap);
}

std::string Formatted(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    AppendFormatted(out, format, args);
    va_end(args);
    return out;
}

}  // namespace corvale::text

// A text that fits with its terminator is copied whole and its length returned. Otherwise count
// bytes are copied with no terminator: with count 5, "abcde" returns 5 and "abcdef" leaves "abcde"
// and returns -1.
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args) {
    std::string text;
    corvale::text::AppendFormatted(text, format, args);
    if (text.size() < count) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<int>(text.size());
    }
    if (count > 0)
        std::memcpy(buffer, text.data(), count);
    return text.size() == count ? static_cast<int>(count) : -1;
}

int _snprintf(char* buffer, std::size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

// The text must fit together with its terminator; if it does not, the buffer is emptied and -1
// returned.
int vsprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, va_list args) {
    if (buffer == nullptr || sizeOfBuffer == 0 || format == nullptr)
        return -1;
    std::string text;
    corvale::text::AppendFormatted(text, format, args);
    if (text.size() >= sizeOfBuffer) {
        buffer[0] = 0;
        return -1;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

int sprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsprintf_s(buffer, sizeOfBuffer, format, args);
    va_end(args);
    return n;
}

int _vsnprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format, va_list args) {
    if (buffer == nullptr || sizeOfBuffer == 0 || format == nullptr)
        return -1;
    std::string text;
    corvale::text::AppendFormatted(text, format, args);
    bool truncateMode = count == _TRUNCATE;
    // With sizeOfBuffer 5, _TRUNCATE and "abcdef" leave "abcd" and return -1. A count of 3 leaves
    // "abc" and returns -1. A count of 10 fails with an empty buffer. "abc" fits in every case.
    std::size_t limit = truncateMode ? sizeOfBuffer - 1 : count;
    if (!truncateMode && limit >= sizeOfBuffer && text.size() >= sizeOfBuffer) {
        // Neither the text nor the count fits the buffer: an error, not a truncation.
        buffer[0] = 0;
        return -1;
    }
    if (text.size() <= limit && text.size() < sizeOfBuffer) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return static_cast<int>(text.size());
    }
    // The kept bytes never reach past the last slot, which is left for the terminator.
    std::size_t kept = limit < sizeOfBuffer ? limit : sizeOfBuffer - 1;
    std::memcpy(buffer, text.data(), kept);
    buffer[kept] = 0;
    return -1;
}

int _snprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnprintf_s(buffer, sizeOfBuffer, count, format, args);
    va_end(args);
    return n;
}

// The length of the formatted text without its terminator.
int _vscprintf(const char* format, va_list args) {
    if (format == nullptr)
        return -1;
    std::string text;
    corvale::text::AppendFormatted(text, format, args);
    return static_cast<int>(text.size());
}

int _scprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vscprintf(format, args);
    va_end(args);
    return n;
}
