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

TEST_F(StatusBarTest, WindowTextIsTheFirstPartsText) {
    HWND bar = Create(STATUSCLASSNAME, "Ready", 0, RECT{0, 0, 0, 0}, 0xE801);
    SendMessageA(bar, SB_SETTEXT, 0, reinterpret_cast<LPARAM>("Crawling"));
    EXPECT_EQ(SendMessageA(bar, WM_GETTEXTLENGTH, 0, 0), 8);
    char text[5] = {};
    EXPECT_EQ(SendMessageA(bar, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, "Craw") << "WM_GETTEXT keeps to the buffer";
    EXPECT_EQ(Text(bar), "Crawling");
}

TEST_F(StatusBarTest, TheGripSizesTheWindowFromItsCorner) {
    HWND bar = Create(STATUSCLASSNAME, "", SBARS_SIZEGRIP, RECT{0, 0, 0, 0}, 0xE801);
    RECT r{};
    GetWindowRect(bar, &r);
    EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(r.right - 2, r.bottom - 2)), HTBOTTOMRIGHT);
    EXPECT_NE(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(r.left + 2, r.bottom - 2)), HTBOTTOMRIGHT);
}

struct MouseCase {
    UINT msg;
    UINT code;
};

TEST_F(StatusBarTest, MouseClicksAreNotifiedToTheParent) {
    const MouseCase cases[] = {
        {WM_LBUTTONUP, static_cast<UINT>(NM_CLICK)},
        {WM_LBUTTONDBLCLK, static_cast<UINT>(NM_DBLCLK)},
        {WM_RBUTTONDBLCLK, static_cast<UINT>(NM_RDBLCLK)},
    };
    HWND bar = Create(STATUSCLASSNAME, "", 0, RECT{0, 0, 0, 0}, 0xE801);
    for (const MouseCase& c : cases) {
        s_notices.clear();
        SendMessageA(bar, c.msg, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(s_notices, (std::vector<Notice>{{WM_NOTIFY, 0xE801, c.code}})) << Describe(s_notices);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
