// The C runtime's text-character names for this system, where TCHAR is char: the _tcs
// and _t names map to the char functions, plus the Windows-only string and number
// calls the program uses (_stricmp, lstrcpyn, _itoa, _fcvt...). Case-insensitive
// comparisons and case mapping are ASCII.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/core/mbstring_funcs.h"
#include "platform/core/wintypes.h"

int _stricmp(const char* string1, const char* string2);
int _strnicmp(const char* string1, const char* string2, std::size_t count);
char* _strlwr(char* str);
char* _strupr(char* str);
char* _strdup(const char* str);

// Copies at most maxLength - 1 bytes and always terminates (when maxLength > 0).
LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int maxLength);
LPSTR lstrcpy(LPSTR dest, LPCSTR src);
LPSTR lstrcat(LPSTR dest, LPCSTR src);
// NULL counts as an empty text.
int lstrlen(LPCSTR str);
// Ordered as a word list is: letters compare without regard to case first, and only
// texts that differ by case alone put the lower case first.
int lstrcmp(LPCSTR string1, LPCSTR string2);
int lstrcmpi(LPCSTR string1, LPCSTR string2);
#define lstrcpynA lstrcpyn
#define lstrcpyA lstrcpy
#define lstrcatA lstrcat
#define lstrlenA lstrlen
#define lstrcmpA lstrcmp
#define lstrcmpiA lstrcmpi

// Digits in the radix (2-36), with a minus sign only for negative values in radix 10.
char* _itoa(int value, char* buffer, int radix);
char* _ltoa(LONG value, char* buffer, int radix);
char* _ultoa(ULONG value, char* buffer, int radix);
char* _i64toa(LONGLONG value, char* buffer, int radix);
char* _ui64toa(ULONGLONG value, char* buffer, int radix);

// The digits of value rounded to count decimals, without a decimal point or leading
// zeros; *decimalPoint is the position of the point in them (0 or negative when the
// value is below 1) and *sign is non-zero for a negative value. A value that rounds to
// zero gives no digits. The text lives until the thread's next call.
char* _fcvt(double value, int count, int* decimalPoint, int* sign);

#define _tcslen strlen
#define _tcscpy strcpy
#define _tcsncpy strncpy
#define _tcscat strcat
#define _tcsncat strncat
#define _tcscmp strcmp
#define _tcsncmp strncmp
#define _tcsicmp _stricmp
#define _tcsnicmp _strnicmp
#define _tcsstr strstr
#define _tcschr strchr
#define _tcsrchr strrchr
#define _tcspbrk strpbrk
#define _tcsspn strspn
#define _tcscspn strcspn
#define _tcstok strtok
#define _tcsdup _strdup
#define _tcslwr _strlwr
#define _tcsupr _strupr
#define _tcsinc _mbsinc
#define _tcstol strtol
#define _tcstoul strtoul
#define _tcstod strtod
#define _ttoi atoi
#define _tstoi atoi
#define _ttol atol
#define _tstol atol
#define _ttof atof
#define _tstof atof
#define _itot _itoa
#define _ltot _ltoa
#define _ultot _ultoa
#define _i64tot _i64toa
#define _istdigit isdigit
#define _istspace isspace
#define _istalpha isalpha
#define _istalnum isalnum
#define _istupper isupper
#define _istlower islower
#define _istxdigit isxdigit
#define _totupper toupper
#define _totlower tolower
