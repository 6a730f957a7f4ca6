/*
 * Tests the colour helpers AdjustColor, Blend, ShiftColor and ScaleColor, each of which must clamp
 * every channel to the range 0 to 255.
 */
#include <gtest/gtest.h>

#include "toolkit/decor/skin_colors.h"

namespace {

TEST(SkinColorsTest, AdjustColorStopsEachChannelAtTheEnds) {
    struct Case {
        COLORREF c;
        int d;
        COLORREF expected;
    };
    // For example, 250 + 10 clamps to 255 and 10 - 20 clamps to 0; by -128, 128 becomes 0 and 255
    // becomes 127.
    const Case cases[] = {
        {RGB(250, 10, 5), 10, RGB(255, 20, 15)},
        {RGB(250, 10, 5), -20, RGB(230, 0, 0)},
        {RGB(0, 0, 0), 0, RGB(0, 0, 0)},
        {RGB(128, 255, 1), -128, RGB(0, 127, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, AdjustColor(c.c, c.d)) << "AdjustColor by " << c.d;
}

TEST(SkinColorsTest, BlendTruncatesSinglePrecisionSumsAndCapsAt255) {
    // 255 * 0.7 + 49 * 0.3 = 193.2 and so on: every channel truncated.
    EXPECT_EQ(RGB(193, 210, 237), Blend(RGB(255, 255, 255), RGB(49, 106, 197), 0.7f, 0.3f));
    // 255 * 0.9 + 255 * 0.9 would be 459 and is capped at 255.
    EXPECT_EQ(RGB(255, 255, 255), Blend(RGB(255, 255, 255), RGB(255, 255, 255), 0.9f, 0.9f)) << "capped";
    EXPECT_EQ(RGB(0, 46, 124), Blend(RGB(0, 84, 227), RGB(0, 0, 0), 0.55f, 0.45f));
    EXPECT_EQ(RGB(91, 108, 135), Blend(RGB(255, 255, 255), RGB(49, 106, 197), 0, 0.3f, 0.3f, 0.4f));
}

TEST(SkinColorsTest, ShiftAndScaleKeepChannelsWithinRange) {
    // 250 + 38 clamps to 255, 10 - 12 clamps to 0, and 50 + 50 gives 100.
    EXPECT_EQ(RGB(255, 0, 100), ShiftColor(RGB(250, 10, 50), 38, -12, 50));
    EXPECT_EQ(RGB(0, 0, 0), ShiftColor(RGB(5, 5, 5), -8, -12, -22));
    // 236 * 1.2 = 283.2 clamps to 255, and 100 * 1.2 = 120.
    EXPECT_EQ(RGB(255, 120, 0), ScaleColor(RGB(236, 100, 0), 1.2f, 1.2f, 1.2f));
}

}  // namespace
