// The ranges to which the tooltip markup's numbers are held, so that no text can make
// the layout's arithmetic overflow or ask for absurd amounts of drawing.
#pragma once

#include <algorithm>
#include <cstring>

#include "afxwin.h"

// Any number read from markup (ids and indexes included).
constexpr long long kMarkupMaxNumber = 1000000;
// Lengths in pixels: margins, borders, widths and heights.
constexpr int kMarkupMaxLength = 10000;
// Font cell heights in pixels.
constexpr int kMarkupMinFontSize = 1;
constexpr int kMarkupMaxFontSize = 400;
constexpr long long kMarkupMaxWeight = 1000;
// Positions within an output, so that line and table sums cannot overflow.
constexpr int kMarkupMaxCoordinate = 1000000000;
// Repeat counts of "br" and "t", and the spans of table cells.
constexpr int kMarkupMaxRepeat = 100;
// Tables nested deeper than this are not laid out.
constexpr int kMarkupMaxTableDepth = 32;
// Tables with more grid positions than this are not laid out.
constexpr long long kMarkupMaxTableCells = 100000;
constexpr std::size_t kMarkupMaxResourceString = 65536;

inline int HoldLength(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, kMarkupMaxLength)); }
inline int HoldFontSize(long long value) {
    return static_cast<int>(std::clamp<long long>(value, kMarkupMinFontSize, kMarkupMaxFontSize));
}
// A repeat count: 0 counts as 1.
inline int HoldRepeat(long long value) { return static_cast<int>(std::clamp<long long>(value, 1, kMarkupMaxRepeat)); }

// a × b / c rounded half away from zero, on 64 bits; 0 when c is 0.
inline long long MulDiv64(long long a, long long b, long long c) {
    if (c == 0)
        return 0;
    const long long product = a * b;
    const long long half = (c < 0 ? -c : c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = ((product < 0 ? -product : product) + half) / (c < 0 ? -c : c);
    return negative ? -magnitude : magnitude;
}

// Copies a face name into the font record, cut to fit at a character boundary.
inline void CopyFaceName(LOGFONT& lf, const char* face) {
    std::size_t length = std::strlen(face);
    const std::size_t room = sizeof(lf.lfFaceName) - 1;
    if (length > room) {
        length = room;
        // Step back over UTF-8 continuation bytes so no character is split.
        while (length > 0 && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(lf.lfFaceName, face, length);
    lf.lfFaceName[length] = '\0';
}
