/*
 * Tests the theme wrapper against the fake theme module: with the fake removed nothing loads and
 * the calls shown return null, and with it installed the calls reach the fake, which records the
 * class list it receives and returns the result set in drawResult.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/ux_theme.h"

namespace {

using namespace skin_test;

TEST(UxThemeTest, WithoutTheLibraryThereIsNoTheme) {
    FakeTheme::Remove();
    COXUxTheme theme;
    EXPECT_FALSE(theme.IsLoaded());
    EXPECT_EQ(nullptr, theme.OpenThemeData(nullptr, "button"));
    EXPECT_EQ(nullptr, theme.GetWindowTheme(nullptr));
}

TEST(UxThemeTest, CallsReachTheModuleAndOnlySOkCountsAsSuccess) {
    FakeTheme::Install();
    {
        // The wrapper lives only inside this block, so it is gone before the fake module is
        // removed below.
        COXUxTheme theme;
        ASSERT_TRUE(theme.IsLoaded());
        HTHEME hTheme = theme.OpenThemeData(nullptr, "button");
        EXPECT_EQ(FakeTheme::Handle(), hTheme);
        EXPECT_EQ(std::u16string(u"button"), FakeTheme::lastClassList) << "the class list reaches it as wide text";
        EXPECT_EQ(FakeTheme::Handle(), theme.GetWindowTheme(nullptr));
        EXPECT_EQ(kThemeCaption, theme.GetThemeSysColor(hTheme, COLOR_ACTIVECAPTION));
        RECT rect{0, 0, 10, 10};
        FakeTheme::drawResult = S_FALSE;
        // S_FALSE counts as success under SUCCEEDED, yet the wrapper reports failure for it; only
        // S_OK yields TRUE.
        EXPECT_FALSE(theme.DrawThemeBackground(hTheme, nullptr, 1, 1, &rect, nullptr)) << "S_FALSE is no success";
        EXPECT_FALSE(theme.DrawThemeText(hTheme, nullptr, 1, 1, "text", 4, 0, 0, &rect));
        FakeTheme::drawResult = S_OK;
        EXPECT_TRUE(theme.DrawThemeBackground(hTheme, nullptr, 1, 1, &rect, nullptr));
        EXPECT_TRUE(theme.DrawThemeText(hTheme, nullptr, 1, 1, "text", 4, 0, 0, &rect));
        EXPECT_TRUE(theme.CloseThemeData(hTheme));
    }
    FakeTheme::Remove();
}

}  // namespace
