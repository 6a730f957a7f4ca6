// The printf engine behind CString::Format and the C runtime's Windows-flavoured
// formatting calls. It speaks the Windows dialect on top of the usual conversions:
// %I64d/%I64u/%I64x/%I64X take 64-bit values, %I32 and plain %ld/%lu/%lx take 32-bit
// LONG/DWORD values, %I takes a pointer-sized value, %S/%ls/%ws and %C/%lc/%wc take
// UTF-16 text (written out as UTF-8), %hs/%hc narrow text, %p prints 16 upper-case hex
// digits, and a NULL string prints "(null)". %n writes nothing: a format string must
// never be able to write to memory.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/core/wintypes.h"

namespace corvale::text {

// Appends the formatted text to out.
void AppendFormatted(std::string& out, const char* format, va_list args);
std::string Formatted(const char* format, ...);

}  // namespace corvale::text

// Writes at most count bytes. Returns the length when it fits with room for the NUL;
// exactly count when it fills the buffer (no NUL then); -1 when it is truncated.
int _vsnprintf(char* buffer, std::size_t count, const char* format, va_list args);
int _snprintf(char* buffer, std::size_t count, const char* format, ...);

// The checked forms: a text that does not fit leaves an empty buffer and returns -1.
int vsprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, va_list args);
int sprintf_s(char* buffer, std::size_t sizeOfBuffer, const char* format, ...);
template <std::size_t N>
int sprintf_s(char (&buffer)[N], const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vsprintf_s(buffer, N, format, args);
    va_end(args);
    return n;
}

// count may be _TRUNCATE: then as much as fits is kept, NUL-terminated, and -1 returned.
#define _TRUNCATE (static_cast<std::size_t>(-1))
int _vsnprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format, va_list args);
int _snprintf_s(char* buffer, std::size_t sizeOfBuffer, std::size_t count, const char* format, ...);

// The length the text would have, without the NUL.
int _vscprintf(const char* format, va_list args);
int _scprintf(const char* format, ...);

#define _vsntprintf _vsnprintf
#define _sntprintf _snprintf
#define _stprintf_s sprintf_s
#define _vstprintf_s vsprintf_s
#define _sntprintf_s _snprintf_s
#define _vsntprintf_s _vsnprintf_s
#define _vsctprintf _vscprintf
#define _sctprintf _scprintf
