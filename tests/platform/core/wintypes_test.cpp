/*
 * Checks the word and colour packing macros and MulDiv's rounding against worked values, each case
 * independent.
 */
#include <gtest/gtest.h>

#include "platform/core/wintypes.h"

TEST(WinTypes, MacrosSplitAndJoinWords) {
    EXPECT_EQ(0x12345678, MAKELONG(0x5678, 0x1234));
    EXPECT_EQ(0x5678, LOWORD(0x12345678));
    EXPECT_EQ(0x1234, HIWORD(0x12345678));
    // 0xFFFE in the low word reads back as -2 because GET_X_LPARAM takes the low word as signed.
    EXPECT_EQ(-2, GET_X_LPARAM(MAKELPARAM(0xFFFE, 7)));
    COLORREF c = RGB(1, 2, 3);
    // RGB puts red in the lowest byte.
    EXPECT_EQ(0x00030201u, c);
    EXPECT_EQ(1, GetRValue(c));
    EXPECT_EQ(2, GetGValue(c));
    EXPECT_EQ(3, GetBValue(c));
}

// A zero divisor or a result too large for an int gives -1; the last case's product, 10^10, passes
// only if MulDiv multiplies in a wider type.
TEST(WinTypes, MulDivRoundsHalfAwayFromZero) {
    struct Case { int a, b, c, expected; };
    const Case cases[] = {
        {10, 3, 4, 8},    // 7.5 -> 8
        {-10, 3, 4, -8},  // -7.5 -> -8
        {5, 1, 2, 3},     // 2.5 -> 3
        {7, 1, 3, 2},     // 2.33 -> 2
        {1, 1, 0, -1},    // division by zero
        {0x40000000, 4, 1, -1},  // overflow
        {100000, 100000, 100000, 100000},  // the product does not overflow 32 bits
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, MulDiv(k.a, k.b, k.c)) << k.a << "*" << k.b << "/" << k.c;
}
