// Small date and text functions: month names and lengths, line ends, line reading, a
// random number in a range, counted strings from an archive and a file test.
#pragma once

#include "platform/core/archive.h"
#include "platform/core/cstring.h"

// "January" ... "December"; "Month error" for any other number.
CString MonthName(int month);
// Days of the month index 0-11 (February always 29); 0 for any other index.
int DaysInMonth(int monthIndex);
// A number in [low, high).
double RandomBetween(double low, double high);
CString IntToText(int value);
CString LfToCrLf(const CString& text);
// CR LF and a lone CR both become LF.
CString CrLfToLf(const CString& text);
// The line at the position, which moves behind its end (CR LF, else LF); -1 after the last.
CString ReadLine(const CString& text, int& position);

// The longest counted string ReadCountedString takes; a longer count is refused before
// anything is allocated.
constexpr DWORD kMaxCountedStringLength = 16u * 1024u * 1024u;
// A 32-bit length and that many bytes. False, with the text empty, when the length is
// above the bound; the archive's own exception when the data ends early.
bool ReadCountedString(CArchive& archive, CString& text, DWORD maxLength = kMaxCountedStringLength);
bool FileExists(LPCTSTR path);
