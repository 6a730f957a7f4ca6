#include "platform/controls/status_bar.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class StatusBarTest : public ControlTest {};

TEST_F(StatusBarTest, LiesAlongTheBottomOfItsParent) {
    HWND bar = Create(STATUSCLASSNAME, "Ready", SBARS_SIZEGRIP, RECT{0, 0, 0, 0}, 0xE801);
    RECT parent{};
    GetClientRect(m_parent, &parent);
    RECT r{};
    GetWindowRect(bar, &r);
    POINT bottomRight{r.right, r.bottom};
    ScreenToClient(m_parent, &bottomRight);
    EXPECT_EQ(bottomRight.y, parent.bottom);
    EXPECT_EQ(bottomRight.x, parent.right);
    char text[32] = {};
    EXPECT_EQ(LOWORD(SendMessageA(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text))), 5);
    EXPECT_STREQ(text, "Ready");
}

TEST_F(StatusBarTest, PartsHoldTheirTextsAndRectangles) {
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 0, 0}, 0xE801);
    INT rights[] = {100, 250, -1};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
    SendMessageA(bar, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("Second"));
    char text[32] = {};
    LRESULT answer = SendMessageA(bar, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(LOWORD(answer), 6);
    EXPECT_EQ(HIWORD(answer), SBT_POPOUT);
    RECT part{};
    ASSERT_TRUE(SendMessageA(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.right, 250);
    EXPECT_GT(part.left, 100);
    INT got[3] = {};
    EXPECT_EQ(SendMessageA(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(got)), 3);
    EXPECT_EQ(got[2], -1);
    INT borders[3] = {};
    EXPECT_TRUE(SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders)));
}

TEST_F(StatusBarTest, SimpleModeShowsItsOwnText) {
    HWND bar = Create(STATUSCLASSNAME, "Part zero", 0, RECT{0, 0, 0, 0}, 0xE801);
    SendMessageA(bar, SB_SIMPLE, TRUE, 0);
    SendMessageA(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Menu help"));
    EXPECT_TRUE(SendMessageA(bar, SB_ISSIMPLE, 0, 0));
    char text[32] = {};
    SendMessageA(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Part zero") << "the parts keep their texts";
    EXPECT_EQ(CodesFrom(0xE801), std::vector<UINT>{SBN_SIMPLEMODECHANGE});
}

TEST_F(StatusBarTest, OwnerDrawnPartIsDrawnByTheParent) {
    std::vector<ULONG_PTR> drawn;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        drawn.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemData);
        *result = TRUE;
        return true;
    };
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 0, 0}, 0xE801);
    SendMessageA(bar, SB_SETTEXT, 0 | SBT_OWNERDRAW, 77);
    UpdateWindow(bar);
    EXPECT_EQ(drawn, std::vector<ULONG_PTR>{77});
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXT, 0, 0), 77);
}

}  // namespace
}  // namespace corvale::controls::testing
