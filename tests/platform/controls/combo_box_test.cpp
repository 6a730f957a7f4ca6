#include "platform/controls/combo_box.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ComboBoxTest : public ControlTest {
protected:
    HWND Combo(DWORD style, int items = 3) {
        HWND combo = Create(WC_COMBOBOX, "", style | WS_VSCROLL, RECT{10, 10, 210, 200}, 1015);
        const char* words[] = {"alpha", "beta", "gamma", "delta"};
        for (int i = 0; i < items; ++i)
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(words[i % 4]));
        return combo;
    }
    HWND DroppedList(HWND combo) {
        for (HWND h = FindWindowExA(nullptr, nullptr, "ComboLBox", nullptr); h;
             h = FindWindowExA(nullptr, h, "ComboLBox", nullptr))
            if (IsWindowVisible(h) || !SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
                return h;
        return nullptr;
    }
};

TEST_F(ComboBoxTest, DropDownHasItsEditAndListChildren) {
    HWND combo = Combo(CBS_DROPDOWN);
    HWND edit = GetDlgItem(combo, kComboEditId);
    ASSERT_NE(edit, nullptr);
    char cls[32] = {};
    GetClassNameA(edit, cls, sizeof(cls));
    EXPECT_STREQ(cls, "Edit");
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    RECT window{};
    GetWindowRect(combo, &window);
    EXPECT_LT(window.bottom - window.top, 40) << "a drop-down combo is as high as its field";
    EXPECT_EQ(Combo(CBS_DROPDOWNLIST) != nullptr, true);
    EXPECT_EQ(GetDlgItem(Combo(CBS_DROPDOWNLIST), kComboEditId), nullptr) << "a list-only combo has no edit";
}

TEST_F(ComboBoxTest, SetCurSelShowsTheItemInTheEdit) {
    HWND combo = Combo(CBS_DROPDOWN);
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(combo), "beta");
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    char text[32] = {};
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "gamma");
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GAMMA")), 2);
    EXPECT_TRUE(CodesFrom(1015).empty()) << "no notification for changes by message: " << Describe(s_notices);
}

TEST_F(ComboBoxTest, TypingInTheEditSendsEditNotifications) {
    HWND combo = Combo(CBS_DROPDOWN);
    user::ClickWindow(GetDlgItem(combo, kComboEditId));
    Pump();
    user::TypeText("x");
    Pump();
    std::vector<UINT> expected{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
    EXPECT_EQ(Text(combo), "x");
}

TEST_F(ComboBoxTest, ArrowKeysSelectInAListOnlyCombo) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SetFocus(combo);
    Pump();
    s_notices.clear();
    user::PressKey(VK_DOWN);
    user::PressKey(VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(combo), "beta");
    std::vector<UINT> expected{CBN_SELCHANGE, CBN_SELCHANGE};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
}

TEST_F(ComboBoxTest, ClickingAnItemInTheDroppedListChoosesIt) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    user::ClickWindow(combo);
    Pump();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DroppedList(combo);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    user::ClickAt(list, POINT{item.left + 5, (item.top + item.bottom) / 2});
    Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    std::vector<UINT> expected{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
}

TEST_F(ComboBoxTest, EscapeClosesTheListAndKeepsTheSelection) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    user::PressKey(VK_F4);
    Pump();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    user::PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(CodesFrom(1015).back(), static_cast<UINT>(CBN_CLOSEUP));
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListBelowTheEdit) {
    HWND combo = Combo(CBS_SIMPLE);
    HWND list = GetDlgItem(combo, kComboListId);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    user::ClickAt(list, POINT{item.left + 5, (item.top + item.bottom) / 2});
    Pump();
    EXPECT_EQ(Text(combo), "beta");
    EXPECT_EQ(CodesFrom(1015).back(), static_cast<UINT>(CBN_SELCHANGE)) << Describe(s_notices);
}

TEST_F(ComboBoxTest, DroppedListAsksTheParentForListColours) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    UpdateWindow(DroppedList(combo));
    EXPECT_NE(std::find(s_parentMessages.begin(), s_parentMessages.end(), static_cast<UINT>(WM_CTLCOLORLISTBOX)),
              s_parentMessages.end());
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboBoxTest, OwnerDrawnComboMeasuresItsFieldThenItsItemsAndDrawsThem) {
    std::vector<UINT> measured;
    std::vector<UINT> drawnStates;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(m->CtlType, static_cast<UINT>(ODT_COMBOBOX));
            measured.push_back(m->itemID);
            m->itemHeight = 20;
            *result = TRUE;
            return true;
        }
        if (msg == WM_DRAWITEM) {
            drawnStates.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemState);
            *result = TRUE;
            return true;
        }
        return false;
    };
    HWND combo = Create(WC_COMBOBOX, "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, RECT{10, 10, 210, 200},
                        1016);
    std::vector<UINT> expected{static_cast<UINT>(-1), 0};
    EXPECT_EQ(measured, expected);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 0, 0), 20);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    UpdateWindow(combo);
    ASSERT_FALSE(drawnStates.empty());
    EXPECT_NE(drawnStates.back() & ODS_COMBOBOXEDIT, 0u) << "the field is drawn as the combo's edit";
}

TEST_F(ComboBoxTest, KillFocusIsReportedWhenFocusLeavesTheCombo) {
    HWND combo = Combo(CBS_DROPDOWN);
    HWND other = Create(WC_EDIT, "", 0, RECT{300, 10, 400, 30}, 2);
    SetFocus(combo);
    EXPECT_EQ(GetFocus(), GetDlgItem(combo, kComboEditId)) << "the edit takes the combo's focus";
    SetFocus(other);
    std::vector<UINT> expected{CBN_SETFOCUS, CBN_KILLFOCUS};
    EXPECT_EQ(CodesFrom(1015), expected) << Describe(s_notices);
}

}  // namespace
}  // namespace corvale::controls::testing
