/*
 * Implements the multibyte helpers on top of one shared byte comparer and one character-length
 * step. The four comparisons differ only in their byte limit, where no limit means the largest
 * size_t, and in whether ASCII letters are lowered first. The copy, advance and count functions
 * walk the text by the length of the UTF-8 sequence at each position.
 */
#include "platform/core/mbstring_funcs.h"

#include <cstring>

#include "platform/core/codepage.h"

namespace {

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Stops at the first differing byte or at a NUL both texts share, comparing unsigned bytes so that
// anything at or above 0x80 sorts after ASCII. Ignoring case, "Apple" against "apricot" meets 'p'
// against 'r' at the third byte and returns -1.
int CompareBytes(const unsigned char* a, const unsigned char* b, std::size_t count, bool ignoreCase) {
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char x = ignoreCase ? Lower(a[i]) : a[i];
        unsigned char y = ignoreCase ? Lower(b[i]) : b[i];
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
    return 0;
}

std::size_t CharLength(const unsigned char* p) {
    return static_cast<std::size_t>(corvale::text::Utf8CharLength(reinterpret_cast<const char*>(p), 4));
}

}  // namespace

int _mbscmp(const unsigned char* string1, const unsigned char* string2) {
    return CompareBytes(string1, string2, static_cast<std::size_t>(-1), false);
}

int _mbsicmp(const unsigned char* string1, const unsigned char* string2) {
    return CompareBytes(string1, string2, static_cast<std::size_t>(-1), true);
}

int _mbsnbicmp(const unsigned char* string1, const unsigned char* string2, std::size_t count) {
    return CompareBytes(string1, string2, count, true);
}

int _mbsnbcmp(const unsigned char* string1, const unsigned char* string2, std::size_t count) {
    return CompareBytes(string1, string2, count, false);
}

unsigned char* _mbsnbcpy(unsigned char* dest, const unsigned char* src, std::size_t count) {
    std::size_t copied = 0;
    // With count 4 and the text "ab€", where € takes three bytes, "ab" is copied, the € would end
    // at byte 5 and so stops the loop, and the last two bytes become NULs.
    while (copied < count && src[copied] != 0) {
        std::size_t length = CharLength(src + copied);
        if (copied + length > count)
            break;
        std::memcpy(dest + copied, src + copied, length);
        copied += length;
    }
    if (copied < count)
        std::memset(dest + copied, 0, count - copied);
    return dest;
}

unsigned char* _mbsinc(const unsigned char* current) {
    return const_cast<unsigned char*>(current + CharLength(current));
}

std::size_t _mbslen(const unsigned char* str) {
    std::size_t characters = 0;
    while (*str != 0) {
        str += CharLength(str);
        ++characters;
    }
    return characters;
}

int _ismbcdigit(unsigned int c) { return c >= '0' && c <= '9'; }
int _ismbcupper(unsigned int c) { return c >= 'A' && c <= 'Z'; }
int _ismbclower(unsigned int c) { return c >= 'a' && c <= 'z'; }
int _ismbcalpha(unsigned int c) { return _ismbcupper(c) || _ismbclower(c); }
int _ismbcalnum(unsigned int c) { return _ismbcalpha(c) || _ismbcdigit(c); }
// Covers space, tab, line feed, vertical tab, form feed and carriage return.
int _ismbcspace(unsigned int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
unsigned int _mbctoupper(unsigned int c) { return _ismbclower(c) ? c - 32 : c; }
unsigned int _mbctolower(unsigned int c) { return _ismbcupper(c) ? c + 32 : c; }
