/*
 * Implements the Windows code-page calls and the C runtime's multibyte conversions for a system
 * whose only code page is UTF-8, on top of a UTF-8 decoder and encoder and a pair of UTF-16
 * helpers. Each conversion first decodes the whole input into a temporary string in the other
 * encoding. A size query (destination size 0) and a real call therefore share one path and give
 * the same count. Only after that is the result checked against the destination and copied.
 * Failures return 0 or FALSE and, when the last-error header is present, record a Windows error
 * code through SetError.
 */
#include "platform/core/codepage.h"

#include <cstring>

#if __has_include("platform/core/win_error.h")
#include "platform/core/win_error.h"
// Without this macro SetError drops the code, so callers see only the 0 or FALSE result.
#define CORVALE_HAS_LAST_ERROR 1
#endif

namespace {

// The Windows error codes ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_FLAGS
// and ERROR_NO_UNICODE_TRANSLATION, given by value.
constexpr DWORD kErrorInvalidParameter = 87;
constexpr DWORD kErrorInsufficientBuffer = 122;
constexpr DWORD kErrorInvalidFlags = 1004;
constexpr DWORD kErrorNoUnicodeTranslation = 1113;
// U+FFFD stands in for every ill-formed sequence, and the decoders also return it as their error
// marker.
constexpr char32_t kReplacement = 0xFFFD;

void SetError(DWORD code) {
#ifdef CORVALE_HAS_LAST_ERROR
    ::SetLastError(code);
#else
    (void)code;
#endif
}

// The ANSI, OEM and thread code pages are all UTF-8 here, so any of these four is accepted; every
// other code page fails with ERROR_INVALID_PARAMETER.
bool IsUtf8CodePage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One UTF-16 unit sequence decoded; a lone surrogate is reported as ill-formed.
int DecodeUtf16(const WCHAR* text, std::size_t available, char32_t& codePoint, bool& wellFormed) {
    char16_t first = text[0];
    wellFormed = true;
    if (first < 0xD800 || first > 0xDFFF) {
        codePoint = first;
        return 1;
    }
    // A high surrogate followed by a low one takes two units, e.g. D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = U+1F600. A low surrogate first, or a high one as the last unit, consumes
    // only one unit and reports U+FFFD.
    if (first <= 0xDBFF && available >= 2 && text[1] >= 0xDC00 && text[1] <= 0xDFFF) {
        codePoint = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (text[1] - 0xDC00);
        return 2;
    }
    wellFormed = false;
    codePoint = kReplacement;
    return 1;
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint >= 0x10000) {
        // Example: U+1F600 minus 0x10000 is 0xF600; its top ten bits 0x3D give D83D and its low
        // ten bits 0x200 give DE00.
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
        out += static_cast<char16_t>(codePoint);
    }
}

}  // namespace

namespace corvale::text {

int DecodeUtf8(const char* text, std::size_t available, char32_t& codePoint) {
    if (available == 0)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    unsigned char lead = p[0];
    // Preset so that every early return reports U+FFFD with length 1. Only the lead byte is
    // consumed, so the bytes after a broken sequence are decoded again as a possible start.
    codePoint = kReplacement;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;  // overlong
        if (lead == 0xED)
            high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;  // overlong
        if (lead == 0xF4)
            high = 0x8F;  // above U+10FFFF
    } else {
        // Lead bytes C0, C1, F5 to FF and stray continuation bytes 80 to BF start no character.
        return 1;
    }
    // A sequence cut off by the end of the input is treated as ill-formed, so nothing past
    // available is read.
    if (static_cast<std::size_t>(length) > available)
        return 1;
    // The narrowed second-byte range rejects in one test the overlong forms (E0 80..9F, F0
    // 80..8F), the surrogates (ED A0..BF) and values above U+10FFFF (F4 90..BF).
    if (p[1] < low || p[1] > high)
        return 1;
    // Example: for C3 A9 the value starts at 0x03, then (0x03 << 6) | 0x29 = 0xE9, with length 2.
    value = (value << 6) | (p[1] & 0x3F);
    for (int i = 2; i < length; ++i) {
        if (!IsContinuation(p[i]))
            return 1;
        value = (value << 6) | (p[i] & 0x3F);
    }
    codePoint = value;
    return length;
}

int Utf8CharLength(const char* text, std::size_t available) {
    char32_t ignored;
    return DecodeUtf8(text, available, ignored);
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // The byte count follows the code point's size, e.g. U+20AC is below 0x10000 and becomes E2 82
    // AC.
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Each byte gives at most one UTF-16 unit, and a four-byte character gives two, so the byte
    // count bounds the result and one reservation suffices.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {  // the common case, without the decoder
            out += static_cast<char16_t>(c);
            ++i;
            continue;
        }
        char32_t codePoint;
        i += DecodeUtf8(text.data() + i, text.size() - i, codePoint);
        AppendUtf16(out, codePoint);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t codePoint;
        bool wellFormed;
        // The well-formed flag is ignored here: a lone surrogate is written as the UTF-8 of
        // U+FFFD.
        i += DecodeUtf16(text.data() + i, text.size() - i, codePoint, wellFormed);
        AppendUtf8(out, codePoint);
    }
    return out;
}

}  // namespace corvale::text

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength) {
    if (!IsUtf8CodePage(codePage) || multiByte == nullptr || multiByteLength == 0 || multiByteLength < -1 ||
        wideLength < 0 || (wideLength > 0 && wide == nullptr)) {
        SetError(kErrorInvalidParameter);
        return 0;
    }
    // Only CP_UTF8 itself restricts the flags to MB_ERR_INVALID_CHARS; the other UTF-8 aliases
    // accept any flags.
    if (codePage == CP_UTF8 && (flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) != 0) {
        SetError(kErrorInvalidFlags);
        return 0;
    }
    // With -1 the NUL is decoded too, so the result counts it.
    std::size_t length =
        multiByteLength == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(multiByteLength);
    std::u16string converted;
    converted.reserve(length);
    std::size_t i = 0;
    while (i < length) {
        char32_t codePoint;
        int used = corvale::text::DecodeUtf8(multiByte + i, length - i, codePoint);
        // The test needs both U+FFFD and length 1, because a real U+FFFD in the input (EF BF BD)
        // decodes with length 3 and is not an error.
        if (codePoint == kReplacement && used == 1 && (flags & MB_ERR_INVALID_CHARS)) {
            SetError(kErrorNoUnicodeTranslation);
            return 0;
        }
        i += used;
        AppendUtf16(converted, codePoint);
    }
    // Example: "h\xC3" with length 2 gives 'h' and, for the truncated C3, U+FFFD, so 2 units are
    // needed.
    int needed = static_cast<int>(converted.size());
    if (wideLength == 0)
        return needed;
    // A destination that is too small gets nothing written, not even a partial result.
    if (needed > wideLength) {
        SetError(kErrorInsufficientBuffer);
        return 0;
    }
    std::memcpy(wide, converted.data(), converted.size() * sizeof(WCHAR));
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (!IsUtf8CodePage(codePage) || wide == nullptr || wideLength == 0 || wideLength < -1 ||
        multiByteLength < 0 || (multiByteLength > 0 && multiByte == nullptr)) {
        SetError(kErrorInvalidParameter);
        return 0;
    }
    // The UTF-8 code page never substitutes a default character, so asking for one is
    // a caller error there.
    if (codePage == CP_UTF8) {
        if (defaultChar != nullptr || usedDefaultChar != nullptr) {
            SetError(kErrorInvalidParameter);
            return 0;
        }
        if ((flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) {
            SetError(kErrorInvalidFlags);
            return 0;
        }
    }
    std::size_t length = 0;
    // With -1 the text is scanned to its NUL, and the NUL is included in the conversion.
    if (wideLength == -1) {
        while (wide[length] != 0)
            ++length;
        ++length;
    } else {
        length = static_cast<std::size_t>(wideLength);
    }
    std::string converted;
    converted.reserve(length);
    bool usedDefault = false;
    std::size_t i = 0;
    while (i < length) {
        char32_t codePoint;
        bool wellFormed;
        i += DecodeUtf16(wide + i, length - i, codePoint, wellFormed);
        if (!wellFormed) {
            if (flags & WC_ERR_INVALID_CHARS) {
                SetError(kErrorNoUnicodeTranslation);
                return 0;
            }
            // For the non-UTF8 code-page names, a default character replaces each ill-formed unit
            // and is appended as a whole C string. The continue skips the U+FFFD that would
            // otherwise follow, since i has already moved past the unit.
            if (defaultChar != nullptr) {
                converted += defaultChar;
                usedDefault = true;
                continue;
            }
        }
        corvale::text::AppendUtf8(converted, codePoint);
    }
    // This is set before the size check, so a size query also reports whether a default was used.
    if (usedDefaultChar != nullptr)
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    int needed = static_cast<int>(converted.size());
    if (multiByteLength == 0)
        return needed;
    if (needed > multiByteLength) {
        SetError(kErrorInsufficientBuffer);
        return 0;
    }
    std::memcpy(multiByte, converted.data(), converted.size());
    return needed;
}

BOOL GetCPInfo(UINT codePage, LPCPINFO info) {
    if (!IsUtf8CodePage(codePage) || info == nullptr) {
        SetError(kErrorInvalidParameter);
        return FALSE;
    }
    // Zeroing leaves LeadByte all zero (no double-byte ranges) and DefaultChar NUL-terminated
    // after '?'.
    std::memset(info, 0, sizeof(*info));
    info->MaxCharSize = 4;
    info->DefaultChar[0] = '?';
    return TRUE;
}

// GetACP and GetOEMCP both report CP_UTF8, while IsValidCodePage accepts only CP_UTF8 itself even
// though the conversions also take the ACP, OEM and thread aliases.
UINT GetACP() { return CP_UTF8; }
UINT GetOEMCP() { return CP_UTF8; }
BOOL IsValidCodePage(UINT codePage) { return codePage == CP_UTF8 ? TRUE : FALSE; }
BOOL IsDBCSLeadByte(BYTE) { return FALSE; }

int lstrlenW(LPCWSTR text) {
    if (text == nullptr)
        return 0;
    int n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

std::size_t mbstowcs(WCHAR* wide, const char* multiByte, std::size_t count) {
    std::size_t length = std::strlen(multiByte);
    std::size_t written = 0;
    std::size_t i = 0;
    while (i < length) {
        char32_t codePoint;
        int used = corvale::text::DecodeUtf8(multiByte + i, length - i, codePoint);
        // An ill-formed byte gives (size_t)-1 even when units were already written to wide.
        if (codePoint == kReplacement && used == 1)
            return static_cast<std::size_t>(-1);
        // count is in UTF-16 units. A character above U+FFFF needs two units, and one that does
        // not fit whole ends the conversion with the count written so far.
        std::size_t units = codePoint >= 0x10000 ? 2 : 1;
        // With wide null nothing is written, and the loop only counts the units needed, without
        // the NUL.
        if (wide != nullptr) {
            if (written + units > count)
                return written;
            std::u16string unit;
            AppendUtf16(unit, codePoint);
            std::memcpy(wide + written, unit.data(), units * sizeof(WCHAR));
        }
        written += units;
        i += used;
    }
    // The NUL is written only when room is left, so a result equal to count leaves the text
    // unterminated.
    if (wide != nullptr && written < count)
        wide[written] = 0;
    return written;
}

std::size_t wcstombs(char* multiByte, const WCHAR* wide, std::size_t count) {
    std::size_t written = 0;
    // lstrlenW gives 0 for a null wide, so a null wide converts nothing and returns 0.
    std::size_t length = static_cast<std::size_t>(lstrlenW(wide));
    std::size_t i = 0;
    while (i < length) {
        char32_t codePoint;
        bool wellFormed;
        i += DecodeUtf16(wide + i, length - i, codePoint, wellFormed);
        if (!wellFormed)
            return static_cast<std::size_t>(-1);
        std::string bytes;
        corvale::text::AppendUtf8(bytes, codePoint);
        if (multiByte != nullptr) {
            // A character that does not fit whole is not written at all.
            if (written + bytes.size() > count)
                return written;
            std::memcpy(multiByte + written, bytes.data(), bytes.size());
        }
        written += bytes.size();
    }
    // As in mbstowcs, the terminator is written only when count leaves room for it.
    if (multiByte != nullptr && written < count)
        multiByte[written] = 0;
    return written;
}
