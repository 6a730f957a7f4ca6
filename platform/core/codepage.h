// Code pages. The system code page (CP_ACP, also the OEM and thread code pages) is
// UTF-8, and the wide type is UTF-16, so every conversion the program makes is
// UTF-8 <-> UTF-16 with the Windows rules for sizes, terminators and return values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/wintypes.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_SYMBOL 42
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2

typedef struct _cpinfo {
    UINT MaxCharSize;
    BYTE DefaultChar[MAX_DEFAULTCHAR];
    BYTE LeadByte[MAX_LEADBYTES];
} CPINFO, *LPCPINFO;

// A length of -1 means "up to and including the NUL"; the result then counts the NUL.
// A destination size of 0 asks for the size needed. A destination that is too small
// fails with ERROR_INSUFFICIENT_BUFFER and 0. Ill-formed input becomes U+FFFD unless
// the caller asks for the error (MB_ERR_INVALID_CHARS, WC_ERR_INVALID_CHARS), which is
// ERROR_NO_UNICODE_TRANSLATION. Other code pages fail with ERROR_INVALID_PARAMETER.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteLength, LPWSTR wide,
                        int wideLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR multiByte,
                        int multiByteLength, LPCSTR defaultChar, LPBOOL usedDefaultChar);

BOOL GetCPInfo(UINT codePage, LPCPINFO info);
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT codePage);
// UTF-8 has no double-byte lead bytes.
BOOL IsDBCSLeadByte(BYTE testChar);

int lstrlenW(LPCWSTR text);

// The C runtime's conversions for the 16-bit wide type (the runtime's own wchar_t is
// 32 bits on this system). They stop at the NUL, write at most count units, and return
// the number of units written without the NUL, or (size_t)-1 on ill-formed input.
std::size_t mbstowcs(WCHAR* wide, const char* multiByte, std::size_t count);
std::size_t wcstombs(char* multiByte, const WCHAR* wide, std::size_t count);

namespace corvale::text {

// Whole-string conversions; ill-formed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Decodes one character of at most available bytes: its length in bytes, and its code
// point in codePoint. An ill-formed or truncated sequence gives length 1 and U+FFFD,
// so a walk over any bytes always moves on. available 0 gives 0.
int DecodeUtf8(const char* text, std::size_t available, char32_t& codePoint);
// The length of the character at text; a NUL stops a sequence, so a NUL-terminated
// text never reads past its end.
int Utf8CharLength(const char* text, std::size_t available);
// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace corvale::text
