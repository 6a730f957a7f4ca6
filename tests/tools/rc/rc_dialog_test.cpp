// The options dialog of the test script, compiled at build time, run through the
// dialog manager with the keyboard.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/clock.h"
#include "platform/core/module_api.h"
#include "platform/user/api.h"
#include "platform/user/input_injection.h"
#include "tests/platform/user/dialog_test_controls.h"

namespace corvale::user {
namespace {

// Identifiers of the controls in dialog template 101; the tests compare them with what the dialog
// manager reports and with where the focus lands.
constexpr int kName = 1001, kFast = 1002, kSlow = 1003, kCheck = 1004;

// What OptionsProc saw, written through g_record and read back by the tests.
struct Record {
    int controlsAtInit = -1;
    std::vector<int> idsAtInit;
    std::vector<WPARAM> commands;
};
// The only link from OptionsProc to the running fixture, since the dialog is created with an
// lParam of 0; it points at the fixture's record from SetUp until TearDown clears it.
Record* g_record = nullptr;

// Returning TRUE for the two messages it records marks them handled; FALSE for every other message
// leaves it to the dialog manager, which is what makes Tab, arrows, Enter and Escape work.
INT_PTR CALLBACK OptionsProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        g_record->controlsAtInit = 0;
        // Walks the children in window order, so the ids come out in the order the dialog manager
        // created them; the static text counts too.
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            ++g_record->controlsAtInit;
            g_record->idsAtInit.push_back(GetDlgCtrlID(c));
        }
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        // The whole wParam is kept so both the control id in the low word and the notification
        // code in the high word can be compared.
        g_record->commands.push_back(wParam);
        return TRUE;
    }
    return FALSE;
}

class RcDialog : public ::testing::Test {
protected:
    void SetUp() override {
        clock::UseVirtualClock(true);
        // Registered before the dialog is created, because its controls are created inside
        // CreateDialogParam.
        testing::RegisterFakeControls();
        // Set before CreateDialogParam, because WM_INITDIALOG is sent to OptionsProc while that
        // call is still running.
        g_record = &m_record;
        m_dialog = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(101), nullptr, OptionsProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        ShowWindow(m_dialog, SW_SHOW);
        // Every test starts from the name field, so the Tab and arrow sequences below have a known
        // starting point.
        SetFocus(GetDlgItem(m_dialog, kName));
    }
    void TearDown() override {
        // Pumping after the destroy lets the messages it queues reach OptionsProc while g_record
        // still points at a live record; only then is it cleared.
        if (IsWindow(m_dialog)) DestroyWindow(m_dialog);
        testing::PumpDialog(m_dialog);
        g_record = nullptr;
    }
    // The key is injected and then pumped, so the dialog manager has handled it before the test
    // reads the focus or the record.
    void Press(BYTE vk, unsigned modifiers = kNoModifier) {
        PressKey(vk, modifiers);
        testing::PumpDialog(m_dialog);
    }
    int FocusId() { return GetDlgCtrlID(GetFocus()); }

    Record m_record;
    HWND m_dialog = nullptr;
};

TEST_F(RcDialog, InitDialogSeesEveryControlInTemplateOrder) {
    EXPECT_EQ(m_record.controlsAtInit, 7);
    // The -1 is the static text's id; the other six follow it in template order.
    EXPECT_EQ(m_record.idsAtInit, (std::vector<int>{-1, kName, kFast, kSlow, kCheck, IDOK, IDCANCEL}));
    char caption[32];
    GetWindowText(m_dialog, caption, sizeof(caption));
    EXPECT_STREQ(caption, "Options");
    char text[32];
    GetDlgItemText(m_dialog, kFast, text, sizeof(text));
    // The mnemonic ampersand stays in the control's text; only drawing treats it specially.
    EXPECT_STREQ(text, "&Fast");
}

TEST_F(RcDialog, TabAndShiftTabMoveInOrder) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        Press(VK_TAB);
        order.push_back(FocusId());
    }
    // kSlow is passed over because Tab reaches only kFast of the radio group, and the static text
    // is never reached; the fifth press wraps from IDCANCEL back to kName.
    EXPECT_EQ(order, (std::vector<int>{kFast, kCheck, IDOK, IDCANCEL, kName}));
    // From kName, Shift+Tab wraps backwards to the last tab stop.
    Press(VK_TAB, kShift);
    EXPECT_EQ(FocusId(), IDCANCEL);
    Press(VK_TAB, kShift);
    EXPECT_EQ(FocusId(), IDOK);
}

TEST_F(RcDialog, EnterPressesTheDefaultButtonAndEscapeCancels) {
    // OptionsProc never ends the dialog, so it is still there to receive Escape after Enter has
    // clicked the default button.
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(m_record.commands, (std::vector<WPARAM>{MAKEWPARAM(IDOK, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
}

TEST_F(RcDialog, RadioGroupMovesWithArrows) {
    Press(VK_TAB);
    ASSERT_EQ(FocusId(), kFast);
    // An arrow key inside a radio group moves the focus and the check together.
    Press(VK_DOWN);
    EXPECT_EQ(FocusId(), kSlow);
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kSlow), static_cast<UINT>(BST_CHECKED));
    Press(VK_RIGHT);
    EXPECT_EQ(FocusId(), kFast) << "the group wraps: the check box after it starts a group of its own";
    // The check followed the focus back to kFast, so kSlow lost it.
    EXPECT_EQ(IsDlgButtonChecked(m_dialog, kSlow), static_cast<UINT>(BST_UNCHECKED));
}

}  // namespace
}  // namespace corvale::user
