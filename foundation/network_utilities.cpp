/*
 * Provides small byte and text helpers that work on single bytes and CString: percent-encoding of
 * one byte, a mapping from a two-byte UTF-8 sequence to a code page 1251 byte, and splitting a
 * text into lines.
 */
#include "foundation/network_utilities.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";
constexpr BYTE kBlank = 0x20;

} // namespace

CString PercentEncodeByte(BYTE byte) {
    CString text = "%";
    // The high four bits pick the first digit, so the byte 0x2F gives "%2F", always in upper case.
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
    return text;
}

BYTE Utf8CyrillicToCp1251(const BYTE* lead, const BYTE* trail) {
    if (!lead || !trail)
        return kBlank;
    // For example, the lead 0xD0 and the trail 0xB5 give 0xB5 + 0x30 = 0xE5. The lead 0xD1 and the
    // trail 0x80 give 0xF0.
    if (*lead == 0xD0 && *trail >= 0xB0 && *trail <= 0xBF)
        return static_cast<BYTE>(*trail + 0x30);
    if (*lead == 0xD1 && *trail >= 0x80 && *trail <= 0x8F)
        return static_cast<BYTE>(*trail + 0x70);
    if (*lead == 0xD1 && *trail == 0x91)
        return 0xB8; // the letter yo
    return kBlank;
}

void SplitLines(CString text, CStringArray& lines) {
    lines.RemoveAll();
    int start = 0;
    int searchFrom = 0;
    for (;;) {
        const int lineFeed = text.Find('\n', searchFrom);
        if (lineFeed < 0)
            break;
        CString line = text.Mid(start, lineFeed - start);
        // Removing CR lets texts with CRLF line ends split the same way as texts with bare LF.
        line.Remove('\r');
        line.Remove('\n');
        if (!line.IsEmpty())
            lines.Add(line);
        start = lineFeed + 1;
        searchFrom = start + 1;
    }
    CString last = text.Mid(start);
    last.Remove('\n');
    last.Remove(' ');
    last.Remove('\r');
    if (!last.IsEmpty())
        lines.Add(last);
}
