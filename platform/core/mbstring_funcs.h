// The C runtime's multibyte string helpers for the system code page, UTF-8: a whole
// UTF-8 sequence is one character. Comparisons are byte-wise, which for UTF-8 is also
// code-point order; case mapping and character classes are ASCII, and any value
// outside ASCII (a multi-byte character, or a byte passed as a negative number) is in
// no class and maps to itself.
#pragma once

#include <cstddef>

#include "platform/core/wintypes.h"

int _mbscmp(const unsigned char* string1, const unsigned char* string2);
int _mbsicmp(const unsigned char* string1, const unsigned char* string2);
// Compares at most count bytes, ignoring ASCII case.
int _mbsnbicmp(const unsigned char* string1, const unsigned char* string2, std::size_t count);
int _mbsnbcmp(const unsigned char* string1, const unsigned char* string2, std::size_t count);
// Copies at most count bytes and pads with NULs like strncpy (no NUL when the source
// is as long as count). A character cut by the limit is not copied in part: its bytes
// become NULs.
unsigned char* _mbsnbcpy(unsigned char* dest, const unsigned char* src, std::size_t count);
// The next character. A sequence cut short by the NUL counts as one byte, so a walk
// always reaches the NUL.
unsigned char* _mbsinc(const unsigned char* current);
// The number of characters.
std::size_t _mbslen(const unsigned char* str);

int _ismbcdigit(unsigned int c);
int _ismbcalnum(unsigned int c);
int _ismbcalpha(unsigned int c);
int _ismbcspace(unsigned int c);
int _ismbcupper(unsigned int c);
int _ismbclower(unsigned int c);
unsigned int _mbctoupper(unsigned int c);
unsigned int _mbctolower(unsigned int c);

// The same calls on plain char texts, so callers need no casts.
inline int _mbscmp(const char* a, const char* b) {
    return _mbscmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b));
}
inline int _mbsicmp(const char* a, const char* b) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b));
}
inline int _mbsnbicmp(const char* a, const char* b, std::size_t count) {
    return _mbsnbicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), count);
}
inline int _mbsnbcmp(const char* a, const char* b, std::size_t count) {
    return _mbsnbcmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b), count);
}
inline char* _mbsnbcpy(char* dest, const char* src, std::size_t count) {
    return reinterpret_cast<char*>(
        _mbsnbcpy(reinterpret_cast<unsigned char*>(dest), reinterpret_cast<const unsigned char*>(src), count));
}
inline char* _mbsinc(const char* current) {
    return reinterpret_cast<char*>(_mbsinc(reinterpret_cast<const unsigned char*>(current)));
}
inline std::size_t _mbslen(const char* str) { return _mbslen(reinterpret_cast<const unsigned char*>(str)); }
