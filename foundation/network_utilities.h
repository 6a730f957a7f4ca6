// Small network and text utilities: one byte percent-encoded, a lower-case Cyrillic
// letter from UTF-8 to code page 1251, and a text cut into lines.
#pragma once

#include "platform/core/array.h"
#include "platform/core/cstring.h"

CString PercentEncodeByte(BYTE byte);
// The code page 1251 byte of a two-byte UTF-8 lower-case Cyrillic letter; a blank for
// any other pair.
BYTE Utf8CyrillicToCp1251(const BYTE* lead, const BYTE* trail);
// The non-empty lines of the text, without CR and LF; the last line also loses its blanks.
void SplitLines(CString text, CStringArray& lines);
