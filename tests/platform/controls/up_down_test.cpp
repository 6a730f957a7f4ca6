/*
 * Checks the spin (up-down) control through window messages and simulated clicks and key presses
 * on top of the ControlTest fixture. The tests cover how it attaches to and lines up with its edit
 * buddy, its range, stepping with and without thousands grouping, a parent refusing a step,
 * reading typed text back, focus, and arrow keys. Most tests build the pair with the Spin helper.
 * Tests that simulate input call Pump before checking, so the control has handled that input and
 * sent its notifications to the parent first.
 */
#include "platform/controls/up_down.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class UpDownTest : public ControlTest {
protected:
    // Always adds UDS_SETBUDDYINT and UDS_ALIGNRIGHT to the caller's style, so callers pass only
    // extras such as UDS_NOTHOUSANDS or UDS_ARROWKEYS. The buddy gets ID 1057 and the spin 1058,
    // and the click test reads notification codes by 1058. The buddy is attached explicitly with
    // UDM_SETBUDDY because the style carries no UDS_AUTOBUDDY.
    HWND Spin(DWORD style, HWND* buddy) {
        *buddy = Create(WC_EDIT, "0", ES_NUMBER, RECT{10, 10, 110, 34}, 1057);
        HWND spin = Create(UPDOWN_CLASS, "", style | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, RECT{0, 0, 16, 24}, 1058);
        SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(*buddy), 0);
        return spin;
    }
};

TEST_F(UpDownTest, AutoBuddyAttachesToThePreviousSibling) {
    // Built directly rather than through Spin, so that no UDM_SETBUDDY is sent and the buddy can
    // only come from UDS_AUTOBUDDY picking the edit created just before the spin.
    HWND buddy = CreateWindowExA(0, WC_EDIT, "0", WS_CHILD | WS_VISIBLE, 10, 10, 100, 24, m_parent, nullptr, nullptr,
                                 nullptr);
    HWND spin = CreateWindowExA(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY, 0, 0, 16, 24, m_parent,
                                nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageA(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(buddy));
}

TEST_F(UpDownTest, AlignedArrowsSitAtTheBuddysRight) {
    HWND buddy = nullptr;
    HWND spin = Spin(0, &buddy);
    EXPECT_EQ(SendMessageA(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(buddy));
    RECT spinRect{};
    RECT buddyRect{};
    GetWindowRect(spin, &spinRect);
    GetWindowRect(buddy, &buddyRect);
    // The spin is 16 pixels wide in Spin, and its right edge is expected 14 pixels past the
    // buddy's, so the arrows cover the buddy's last 2 pixels.
    EXPECT_EQ(spinRect.right, buddyRect.right + 16 - 2);
    EXPECT_EQ(spinRect.top, buddyRect.top);
}

TEST_F(UpDownTest, DefaultRangeRunsFromHundredDownToZero) {
    HWND buddy = nullptr;
    HWND spin = Spin(0, &buddy);
    // UDM_GETRANGE puts the upper limit in the low word and the lower limit in the high word, so
    // this expects lower 100 and upper 0.
    EXPECT_EQ(SendMessageA(spin, UDM_GETRANGE, 0, 0), MAKELRESULT(0, 100));
}

TEST_F(UpDownTest, ClickingTheArrowsStepsAndShowsThePositionInTheBuddy) {
    HWND buddy = nullptr;
    HWND spin = Spin(0, &buddy);
    // The upper limit of 32762 leaves room to step from 999 past 1000.
    SendMessageA(spin, UDM_SETRANGE32, 0, 32762);
    SendMessageA(spin, UDM_SETPOS32, 0, 999);
    EXPECT_EQ(Text(buddy), "999");
    // The spin is 24 pixels high, so y = 3 hits the upper (increasing) arrow and y = 20 the lower
    // one.
    user::ClickAt(spin, POINT{5, 3});
    Pump();
    EXPECT_EQ(Text(buddy), "1,000") << "thousands are grouped";
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 1000);
    user::ClickAt(spin, POINT{5, 20});
    user::ClickAt(spin, POINT{5, 20});
    Pump();
    // Two clicks on the lower arrow take 1000 down to 998.
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 998);
    std::vector<UINT> codes = CodesFrom(1058);
    EXPECT_EQ(codes.size(), 3u) << "one UDN_DELTAPOS per click";
    EXPECT_EQ(codes.front(), static_cast<UINT>(UDN_DELTAPOS));
}

TEST_F(UpDownTest, ParentCanRefuseAStep) {
    HWND buddy = nullptr;
    HWND spin = Spin(UDS_NOTHOUSANDS, &buddy);
    SendMessageA(spin, UDM_SETRANGE32, 0, 10);
    // A TRUE result to UDN_DELTAPOS refuses the step. Returning false for every other message
    // leaves them to the fixture's normal handling.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != UDN_DELTAPOS)
            return false;
        *result = TRUE;
        return true;
    };
    user::ClickAt(spin, POINT{5, 3});
    Pump();
    // The position stays at its starting 0 because the only step was refused.
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 0);
}

TEST_F(UpDownTest, GetPosReadsWhatWasTypedAndFlagsNonsense) {
    HWND buddy = nullptr;
    HWND spin = Spin(0, &buddy);
    SendMessageA(spin, UDM_SETRANGE32, 0, 5000);
    SetWindowTextA(buddy, "1,234");
    // UDM_GETPOS parses the buddy's text, separators included, and returns the position in the low
    // word and an error flag in the high word.
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), MAKELRESULT(1234, 0));
    SetWindowTextA(buddy, "");
    EXPECT_EQ(HIWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 1);
    struct Case {
        const char* typed;
        LRESULT answer;  // position in the low word, error in the high word
    };
    // Text above the range comes back clamped to 5000 and below it to 0, each with the error flag
    // set.
    const Case cases[] = {
        {"17", MAKELRESULT(17, 0)},
        {"5000", MAKELRESULT(5000, 0)},
        {"6,000", MAKELRESULT(5000, 1)},
        {"-3", MAKELRESULT(0, 1)},
    };
    for (const Case& c : cases) {
        SetWindowTextA(buddy, c.typed);
        EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), c.answer) << c.typed;
    }
    SetWindowTextA(buddy, "9999");
    BOOL error = FALSE;
    // UDM_GETPOS32 reports the error through the BOOL pointed to by lParam; 9999 is clamped to the
    // upper limit 5000.
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 5000);
    EXPECT_TRUE(error) << "UDM_GETPOS32 flags a number beyond the range too";
}

TEST_F(UpDownTest, TheBuddyIsWrittenOnlyWhenThePositionChanges) {
    HWND buddy = nullptr;
    HWND spin = Spin(0, &buddy);
    SendMessageA(spin, UDM_SETRANGE32, 0, 100);
    SendMessageA(spin, UDM_SETPOS32, 0, 5);
    EXPECT_EQ(Text(buddy), "5");
    SetWindowTextA(buddy, "typed");
    // Setting the position it already has returns that old position, 5, and leaves the buddy's
    // text alone.
    EXPECT_EQ(SendMessageA(spin, UDM_SETPOS32, 0, 5), 5);
    EXPECT_EQ(Text(buddy), "typed") << "the same position leaves what the user typed";
    SendMessageA(spin, UDM_SETPOS32, 0, 6);
    EXPECT_EQ(Text(buddy), "6");
}

TEST_F(UpDownTest, SetBuddyIntIsTakenAtCreation) {
    HWND buddy = nullptr;
    HWND spin = Spin(0, &buddy);
    SendMessageA(spin, UDM_SETRANGE32, 0, 100);
    // UDS_SETBUDDYINT is cleared only after creation; the checks below expect the control to keep
    // acting on the style it was created with.
    SetWindowLongA(spin, GWL_STYLE, GetWindowLongA(spin, GWL_STYLE) & ~UDS_SETBUDDYINT);
    SendMessageA(spin, UDM_SETPOS32, 0, 9);
    EXPECT_EQ(Text(buddy), "9") << "clearing the style later changes nothing";
    SetWindowTextA(buddy, "x");
    EXPECT_EQ(HIWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 1) << "and the buddy's text is still read";
}

TEST_F(UpDownTest, AClickPutsTheFocusInTheBuddy) {
    HWND buddy = nullptr;
    HWND spin = Spin(0, &buddy);
    SendMessageA(spin, UDM_SETRANGE32, 0, 100);
    // Focus goes to the parent first, so a focused buddy afterwards can only come from the click.
    SetFocus(m_parent);
    user::ClickWindow(spin);
    Pump();
    EXPECT_EQ(GetFocus(), buddy);
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyStep) {
    HWND buddy = nullptr;
    HWND spin = Spin(UDS_ARROWKEYS, &buddy);
    SendMessageA(spin, UDM_SETRANGE32, 0, 10);
    SetFocus(buddy);
    // With UDS_ARROWKEYS and focus in the buddy, up, up, down steps from 0 to 2 and back to 1.
    user::PressKey(VK_UP);
    user::PressKey(VK_UP);
    user::PressKey(VK_DOWN);
    Pump();
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS32, 0, 0), 1);
}

}  // namespace
}  // namespace corvale::controls::testing
