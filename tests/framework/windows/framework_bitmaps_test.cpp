// The framework's own pictures ship with it: the tip of the day's light bulb and the
// credits' background and overlay load by their ids, at their sizes, and are light
// where text is drawn over them.
#include <gtest/gtest.h>

#include "framework/windows/about_dlg.h"
#include "framework/windows/tip_dlg.h"

namespace {

struct PictureCase {
    const char* name;
    UINT id;
    int width;
    int height;
    POINT lightPoint;  // a place that stays light under dark text
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class FrameworkBitmapsTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FrameworkBitmapsTest, LoadsAtItsSize) {
    const PictureCase& c = GetParam();
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(c.id)) << c.name;
    BITMAP info{};
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, c.width);
    EXPECT_EQ(info.bmHeight, c.height);

    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap* old = memory.SelectObject(&bitmap);
    const COLORREF light = memory.GetPixel(c.lightPoint.x, c.lightPoint.y);
    memory.SelectObject(old);
    EXPECT_GE(GetRValue(light), 200);
    EXPECT_GE(GetGValue(light), 200);
    EXPECT_GE(GetBValue(light), 200);
}

INSTANTIATE_TEST_SUITE_P(Pictures, FrameworkBitmapsTest,
                         ::testing::Values(PictureCase{"TipLight", IDB_TIP_LIGHT, 40, 40, {0, 0}},
                                           PictureCase{"AboutBackground", IDB_ABOUT_BACKGROUND, 400, 400, {0, 0}},
                                           PictureCase{"AboutOverlay", IDB_ABOUT_OVERLAY, 64, 64, {32, 32}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameworkBitmapsTest, TheBulbGlowsYellow) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_TIP_LIGHT));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap* old = memory.SelectObject(&bitmap);
    const COLORREF glass = memory.GetPixel(20, 20);
    memory.SelectObject(old);
    EXPECT_GT(GetRValue(glass), 200);
    EXPECT_GT(GetGValue(glass), 150);
    EXPECT_LT(GetBValue(glass), 150) << "yellow, not white";
}

}  // namespace
