// The up-down control as programs rely on it: what its creation tells the parent, its
// own size, the range packed as given, the position held to the range and read back
// from an edit buddy, the accelerations, the buddy narrowed beside it, and the messages
// that reach nothing but the control.
#include <string>
#include <vector>

#include "platform/controls/unicode_format.h"
#include "platform/controls/up_down.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

constexpr int kId = 1;

bool IsParentNoise(UINT m) {
    return m == WM_PAINT || m == WM_ERASEBKGND || m == WM_NCPAINT || m == WM_NCHITTEST || m == WM_GETICON ||
           m == WM_SETCURSOR || m == WM_GETTEXT || (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) ||
           m == WM_COMMAND;
}

class UpDownFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        MoveWindow(m_parent, 50, 50, 100, 100, TRUE);
        RECT client;
        GetClientRect(m_parent, &client);
        m_buddy = Create(WC_EDIT, "", 0, client, 2);
        Pump();
    }
    HWND Make(DWORD style, int width = 16, int height = 40) {
        return CreateWindowExA(0, UPDOWN_CLASS, nullptr, WS_CHILD | WS_BORDER | WS_VISIBLE | style, 0, 0, width,
                               height, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
    }
    // The usual control: buddy attached, range 0..100 (upper 100), position 50.
    HWND Attached(DWORD style) {
        HWND upDown = Make(style);
        SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
        SendMessageA(upDown, UDM_SETRANGE, 0, MAKELONG(100, 0));
        SendMessageA(upDown, UDM_SETPOS, 0, MAKELONG(50, 0));
        return upDown;
    }
    static RECT Client(HWND h) {
        RECT r{};
        GetClientRect(h, &r);
        return r;
    }
    static int Width(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return r.right - r.left;
    }
    static int Height(HWND h) {
        RECT r{};
        GetWindowRect(h, &r);
        return r.bottom - r.top;
    }
    HWND m_buddy = nullptr;
};

TEST_F(UpDownFidelityTest, CreationAsksTheParentsCharacterSetThenNotifiesIt) {
    user::MessageSpy spy;
    spy.Watch(m_parent);
    HWND upDown = Make(UDS_ALIGNRIGHT);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    std::vector<user::SpyMessage> got;
    for (const user::SpyMessage& m : spy.Messages())
        if (!IsParentNoise(m.message) && m.message != WM_QUERYUISTATE)
            got.push_back(m);
    EXPECT_EQ(user::CompareMessages(got, {{WM_NOTIFYFORMAT, user::kSpySent, reinterpret_cast<WPARAM>(upDown), NF_QUERY},
                                          {WM_PARENTNOTIFY, user::kSpySent, MAKEWPARAM(WM_CREATE, kId)}}),
              "");
}

TEST_F(UpDownFidelityTest, WithoutSetBuddyIntTheBuddyIsNotWritten) {
    Attached(UDS_ALIGNRIGHT);
    user::MessageSpy spy;
    spy.Watch(m_buddy);
    EXPECT_EQ(Text(m_buddy), "");
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{WM_GETTEXT}}), "");
}

TEST_F(UpDownFidelityTest, DefaultThicknessReplacesTheRequestedOne) {
    struct Case {
        const char* name;
        DWORD style;
        int width, height;
    } const cases[] = {
        {"vertical, 2 wide", 0, 2, 40}, {"vertical, 100 wide", 0, 100, 40}, {"horizontal, 100 high", UDS_HORZ, 40, 100}};
    for (const Case& c : cases) {
        HWND upDown = Make(c.style, c.width, c.height);
        RECT client = Client(upDown);
        if (c.style & UDS_HORZ) {
            EXPECT_GT(client.bottom, 0) << c.name;
            EXPECT_LT(client.bottom, 100) << c.name;
            EXPECT_EQ(Width(upDown), c.width) << c.name << ": the length is kept";
        } else {
            EXPECT_GT(client.right, 0) << c.name;
            EXPECT_NE(client.right, c.width) << c.name;
            EXPECT_LT(client.right, 100) << c.name;
            EXPECT_EQ(Height(upDown), c.height) << c.name << ": the length is kept";
        }
        DestroyWindow(upDown);
    }
}

TEST_F(UpDownFidelityTest, PositionHeldToTheRangeAndReadFromAnEditBuddy) {
    HWND upDown = Attached(UDS_ALIGNRIGHT);
    SendMessageA(upDown, UDM_SETPOS, 0, 5);
    LRESULT pos = SendMessageA(upDown, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 5);
    EXPECT_EQ(HIWORD(pos), 1) << "an edit buddy without a number is an error";
    SendMessageA(upDown, UDM_SETPOS, 0, 0);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETPOS, 0, MAKELONG(-1, 0)), 0);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 0) << "held to the low end";
    SendMessageA(upDown, UDM_SETPOS, 0, 100);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETPOS, 0, 101), 100);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 100) << "held to the high end";
}

TEST_F(UpDownFidelityTest, ReversedRangeAndAccelerations) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    SendMessageA(upDown, UDM_SETRANGE, 0, MAKELONG(1, 40));
    LRESULT range = SendMessageA(upDown, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(LOWORD(range), 1);
    EXPECT_EQ(HIWORD(range), 40);
    UDACCEL accel{0, 5};
    EXPECT_EQ(SendMessageA(upDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel)), TRUE);
    UDACCEL read[2]{};
    EXPECT_EQ(SendMessageA(upDown, UDM_GETACCEL, 2, reinterpret_cast<LPARAM>(read)), 1);
    EXPECT_EQ(read[0].nInc, 5u);
    SetWindowTextA(m_buddy, "50");
    LRESULT pos = SendMessageA(upDown, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 40);
    EXPECT_EQ(HIWORD(pos), 1) << "a number outside the range is an error";
    pos = SendMessageA(upDown, UDM_SETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 40);
    EXPECT_EQ(HIWORD(pos), 0);
    pos = SendMessageA(upDown, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 1) << "0 held to the range";
    EXPECT_EQ(HIWORD(pos), 0);
}

TEST_F(UpDownFidelityTest, ArrowKeyInTheBuddyStepsByTheAcceleration) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    SendMessageA(upDown, UDM_SETRANGE, 0, MAKELONG(1, 40));
    UDACCEL accel{0, 5};
    SendMessageA(upDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    SendMessageA(upDown, UDM_SETPOS, 0, 2);
    EXPECT_EQ(SendMessageA(m_buddy, WM_KEYDOWN, VK_UP, 0), 0);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 1) << "towards the upper end by 5, held there";
    SendMessageA(upDown, UDM_SETPOS, 0, 20);
    SendMessageA(m_buddy, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 25);
}

TEST_F(UpDownFidelityTest, ThirtyTwoBitRangeAndPosition) {
    HWND upDown = Attached(UDS_ALIGNRIGHT);
    SendMessageA(upDown, UDM_SETRANGE32, 0, 1000);
    int low = -1;
    int high = -1;
    EXPECT_EQ(SendMessageA(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high)), 0);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1000);
    SendMessageA(upDown, UDM_SETPOS32, 0, 500);
    struct Case {
        int set;
        LRESULT returned;
        int after;
    } const cases[] = {{0, 500, 0}, {-1, 0, 0}, {1000, 0, 1000}, {1001, 1000, 1000}};
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(upDown, UDM_SETPOS32, 0, c.set), c.returned) << c.set;
        EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), c.after) << c.set;
    }
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_buddy));
}

TEST_F(UpDownFidelityTest, ClearingTheBuddyLeavesTheControlsSize) {
    HWND upDown = Make(UDS_HORZ);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    SendMessageA(upDown, UDM_SETBUDDY, 0, 0);
    SetWindowLongA(upDown, GWL_STYLE, GetWindowLongA(upDown, GWL_STYLE) & ~UDS_HORZ);
    RECT before = Client(upDown);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBUDDY, 0, 0), 0);
    RECT after = Client(upDown);
    EXPECT_TRUE(before.right == after.right && before.bottom == after.bottom);
    DestroyWindow(upDown);

    upDown = Make(0);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    before = Client(upDown);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_buddy));
    after = Client(upDown);
    EXPECT_TRUE(before.right == after.right && before.bottom == after.bottom);
}

TEST_F(UpDownFidelityTest, BaseAndCharacterSetMessagesReachOnlyTheControl) {
    HWND upDown = Make(0);
    user::MessageSpy spy;
    spy.WatchAll();
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBASE, 10, 0), 10);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBASE, 0, 0), 10);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBASE, 80, 0), 0) << "no such base";
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBASE, 0, 0), 10);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETUNICODEFORMAT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETUNICODEFORMAT, 1, 0), 0);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETUNICODEFORMAT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETUNICODEFORMAT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETUNICODEFORMAT, 0, 0), 0);
    EXPECT_EQ(user::CompareMessages(spy.Messages(),
                                    {{UDM_SETBASE}, {UDM_GETBASE}, {UDM_SETBASE}, {UDM_GETBASE},
                                     {UDM_GETUNICODEFORMAT}, {UDM_SETUNICODEFORMAT}, {UDM_GETUNICODEFORMAT},
                                     {UDM_SETUNICODEFORMAT}, {UDM_GETUNICODEFORMAT}}),
              "");
}

TEST_F(UpDownFidelityTest, EachAttachNarrowsTheBuddyByTheControlsWidth) {
    HWND upDown = Make(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    MoveWindow(m_buddy, 0, 0, 100, 100, TRUE);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    int w = Client(upDown).right;
    EXPECT_GT(w, 0);
    EXPECT_EQ(Width(m_buddy), 100 - w);
    EXPECT_EQ(Height(m_buddy), 100);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    EXPECT_EQ(Width(m_buddy), 100 - 2 * w) << "no memory of the first narrowing";
}

TEST_F(UpDownFidelityTest, SetBuddyIntIsLatchedAndTheTextReadBack) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    EXPECT_EQ(Text(m_buddy), "50");
    SetWindowLongA(upDown, GWL_STYLE, GetWindowLongA(upDown, GWL_STYLE) & ~UDS_SETBUDDYINT);
    SendMessageA(upDown, UDM_SETPOS, 0, 20);
    EXPECT_EQ(Text(m_buddy), "20") << "still written";
    SetWindowTextA(m_buddy, "10");
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS, 0, 0), 10);
    SetWindowTextA(m_buddy, "11");
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS, 0, 0), 11);
    SetWindowTextA(m_buddy, "21st");
    LRESULT pos = SendMessageA(upDown, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 11) << "the last good value";
    EXPECT_EQ(HIWORD(pos), 1);
    SetWindowLongA(upDown, GWL_STYLE, GetWindowLongA(upDown, GWL_STYLE) | UDS_SETBUDDYINT);
    SendMessageA(upDown, UDM_SETPOS, 0, 30);
    EXPECT_EQ(Text(m_buddy), "30");
}

}  // namespace
}  // namespace corvale::controls::testing
