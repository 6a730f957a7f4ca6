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

// Control ID given to every up-down through its HMENU; the tests expect it in WM_PARENTNOTIFY and
// in the WM_NOTIFY wParam.
constexpr int kId = 1;

// Parent messages the up-down tests disregard: painting, hit-testing, cursor and icon queries,
// text reads, the whole WM_CTLCOLOR range and WM_COMMAND. What remains is the traffic the tests
// compare.
bool IsParentNoise(UINT m) {
    return m == WM_PAINT || m == WM_ERASEBKGND || m == WM_NCPAINT || m == WM_NCHITTEST || m == WM_GETICON ||
           m == WM_SETCURSOR || m == WM_GETTEXT || (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) ||
           m == WM_COMMAND;
}

class UpDownFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The parent is made 100 by 100, so the buddy that fills its client area is of a known
        // size.
        MoveWindow(m_parent, 50, 50, 100, 100, TRUE);
        RECT client;
        GetClientRect(m_parent, &client);
        // The buddy is an edit with ID 2 created before any up-down, which makes it the window
        // UDS_AUTOBUDDY picks.
        m_buddy = Create(WC_EDIT, "", 0, client, 2);
        // Messages produced by creating the buddy are handled before each test starts its spies.
        Pump();
    }
    // Creates an up-down at (0,0) as a visible bordered child with ID kId. The requested width and
    // height default to 16 by 40, and the control may replace one of them.
    HWND Make(DWORD style, int width = 16, int height = 40) {
        return CreateWindowExA(0, UPDOWN_CLASS, nullptr, WS_CHILD | WS_BORDER | WS_VISIBLE | style, 0, 0, width,
                               height, m_parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
    }
    // The usual control: buddy attached, range 0..100 (upper 100), position 50.
    HWND Attached(DWORD style) {
        HWND upDown = Make(style);
        SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
        // MAKELONG(100, 0) puts the upper end in the low word and the lower end in the high word,
        // so the range runs from 0 to 100.
        SendMessageA(upDown, UDM_SETRANGE, 0, MAKELONG(100, 0));
        SendMessageA(upDown, UDM_SETPOS, 0, MAKELONG(50, 0));
        return upDown;
    }
    // Client size of h; the helpers below give the outer window size instead.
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
    // The edit created in SetUp; Attached uses it as the buddy.
    HWND m_buddy = nullptr;
};

TEST_F(UpDownFidelityTest, CreationAsksTheParentsCharacterSetThenNotifiesIt) {
    user::MessageSpy spy;
    spy.Watch(m_parent);
    HWND upDown = Make(UDS_ALIGNRIGHT);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    std::vector<user::SpyMessage> got;
    // WM_QUERYUISTATE is dropped here as well, so only the character-set query and the creation
    // notice remain.
    for (const user::SpyMessage& m : spy.Messages())
        if (!IsParentNoise(m.message) && m.message != WM_QUERYUISTATE)
            got.push_back(m);
    // Exactly two messages: WM_NOTIFYFORMAT asking with NF_QUERY and the control as wParam, then
    // WM_PARENTNOTIFY for WM_CREATE with ID 1. Attaching a buddy without UDS_SETBUDDYINT adds
    // nothing past the filter.
    EXPECT_EQ(user::CompareMessages(got, {{WM_NOTIFYFORMAT, user::kSpySent, reinterpret_cast<WPARAM>(upDown), NF_QUERY},
                                          {WM_PARENTNOTIFY, user::kSpySent, MAKEWPARAM(WM_CREATE, kId)}}),
              "");
}

TEST_F(UpDownFidelityTest, WithoutSetBuddyIntTheBuddyIsNotWritten) {
    Attached(UDS_ALIGNRIGHT);
    user::MessageSpy spy;
    spy.Watch(m_buddy);
    // Setting position 50 did not fill the buddy, which stays empty.
    EXPECT_EQ(Text(m_buddy), "");
    // The only message the buddy receives is the WM_GETTEXT from reading its text.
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
            // For the 2-wide case this shows the width was replaced rather than only capped at
            // 100.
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
    // Without UDS_SETBUDDYINT the buddy stays empty, so reading it fails. The stored 5 comes back
    // with 1 in the high word.
    EXPECT_EQ(HIWORD(pos), 1) << "an edit buddy without a number is an error";
    SendMessageA(upDown, UDM_SETPOS, 0, 0);
    // MAKELONG(-1, 0) sends 0xFFFF, which is read as -1 and held to 0 rather than to 100. The
    // returned 0 is the position being replaced.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETPOS, 0, MAKELONG(-1, 0)), 0);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 0) << "held to the low end";
    SendMessageA(upDown, UDM_SETPOS, 0, 100);
    // 101 is past the upper end 100. The answer is the previous position, 100, and the new one is
    // held to 100.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETPOS, 0, 101), 100);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 100) << "held to the high end";
}

TEST_F(UpDownFidelityTest, ReversedRangeAndAccelerations) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    // MAKELONG(1, 40) gives upper 1 and lower 40, a range that counts down from 40 to 1.
    SendMessageA(upDown, UDM_SETRANGE, 0, MAKELONG(1, 40));
    // The range reads back with the same packing: upper end in the low word, lower end in the high
    // word.
    LRESULT range = SendMessageA(upDown, UDM_GETRANGE, 0, 0);
    EXPECT_EQ(LOWORD(range), 1);
    EXPECT_EQ(HIWORD(range), 40);
    UDACCEL accel{0, 5};
    // One acceleration with nSec 0 and a step of 5.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel)), TRUE);
    UDACCEL read[2]{};
    // Room for 2 accelerations is offered; the answer is the count actually stored, 1.
    EXPECT_EQ(SendMessageA(upDown, UDM_GETACCEL, 2, reinterpret_cast<LPARAM>(read)), 1);
    EXPECT_EQ(read[0].nInc, 5u);
    // With UDS_SETBUDDYINT the position is read from the buddy's text. 50 lies outside 1..40, so
    // 40 comes back with the error flag set.
    SetWindowTextA(m_buddy, "50");
    LRESULT pos = SendMessageA(upDown, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 40);
    EXPECT_EQ(HIWORD(pos), 1) << "a number outside the range is an error";
    // Setting 0 returns the previous position 40 with no error in the high word.
    pos = SendMessageA(upDown, UDM_SETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 40);
    EXPECT_EQ(HIWORD(pos), 0);
    pos = SendMessageA(upDown, UDM_GETPOS, 0, 0);
    // 0 lies below 1, so the stored position is held to 1.
    EXPECT_EQ(LOWORD(pos), 1) << "0 held to the range";
    EXPECT_EQ(HIWORD(pos), 0);
}

TEST_F(UpDownFidelityTest, ArrowKeyInTheBuddyStepsByTheAcceleration) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    SendMessageA(upDown, UDM_SETRANGE, 0, MAKELONG(1, 40));
    UDACCEL accel{0, 5};
    SendMessageA(upDown, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    SendMessageA(upDown, UDM_SETPOS, 0, 2);
    // UP moves towards the upper end 1. From 2 by 5 is -3, which is held to 1.
    EXPECT_EQ(SendMessageA(m_buddy, WM_KEYDOWN, VK_UP, 0), 0);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 1) << "towards the upper end by 5, held there";
    SendMessageA(upDown, UDM_SETPOS, 0, 20);
    // DOWN moves away from the upper end: 20 plus 5 gives 25, still inside 1..40.
    SendMessageA(m_buddy, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 25);
}

TEST_F(UpDownFidelityTest, ThirtyTwoBitRangeAndPosition) {
    HWND upDown = Attached(UDS_ALIGNRIGHT);
    // UDM_SETRANGE32 takes the lower end in wParam and the upper end in lParam: here 0 and 1000.
    SendMessageA(upDown, UDM_SETRANGE32, 0, 1000);
    int low = -1;
    int high = -1;
    // UDM_GETRANGE32 writes the ends through its two pointers and answers 0.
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
    // The 32-bit calls leave the buddy attached.
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_buddy));
}

TEST_F(UpDownFidelityTest, ClearingTheBuddyLeavesTheControlsSize) {
    // The control is first made horizontal so that its buddy can be set and cleared in that form.
    HWND upDown = Make(UDS_HORZ);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    SendMessageA(upDown, UDM_SETBUDDY, 0, 0);
    // Clearing UDS_HORZ after creation checks that clearing with no buddy attached does not resize
    // the control for the new orientation.
    SetWindowLongA(upDown, GWL_STYLE, GetWindowLongA(upDown, GWL_STYLE) & ~UDS_HORZ);
    RECT before = Client(upDown);
    // No buddy is attached, so the answer is 0 and the client size stays unchanged.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBUDDY, 0, 0), 0);
    RECT after = Client(upDown);
    EXPECT_TRUE(before.right == after.right && before.bottom == after.bottom);
    DestroyWindow(upDown);

    upDown = Make(0);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    before = Client(upDown);
    // Clearing a real buddy returns it and still leaves the control's size as it was.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_buddy));
    after = Client(upDown);
    EXPECT_TRUE(before.right == after.right && before.bottom == after.bottom);
}

TEST_F(UpDownFidelityTest, BaseAndCharacterSetMessagesReachOnlyTheControl) {
    HWND upDown = Make(0);
    user::MessageSpy spy;
    // Watching every window shows that these messages produce no notification or other traffic
    // anywhere.
    spy.WatchAll();
    // Setting a base answers the one it replaces, 10.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBASE, 10, 0), 10);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBASE, 0, 0), 10);
    // 80 is not accepted as a base: the answer is 0 and the base stays 10.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBASE, 80, 0), 0) << "no such base";
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBASE, 0, 0), 10);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETUNICODEFORMAT, 0, 0), 0);
    // UDM_SETUNICODEFORMAT answers the previous flag, so each set returns the value that the read
    // before it reported.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETUNICODEFORMAT, 1, 0), 0);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETUNICODEFORMAT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(upDown, UDM_SETUNICODEFORMAT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETUNICODEFORMAT, 0, 0), 0);
    // The nine sent messages are all that was seen, in the order sent.
    EXPECT_EQ(user::CompareMessages(spy.Messages(),
                                    {{UDM_SETBASE}, {UDM_GETBASE}, {UDM_SETBASE}, {UDM_GETBASE},
                                     {UDM_GETUNICODEFORMAT}, {UDM_SETUNICODEFORMAT}, {UDM_GETUNICODEFORMAT},
                                     {UDM_SETUNICODEFORMAT}, {UDM_GETUNICODEFORMAT}}),
              "");
}

TEST_F(UpDownFidelityTest, EachAttachNarrowsTheBuddyByTheControlsWidth) {
    HWND upDown = Make(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    // The buddy is made 100 by 100 before it is attached, so its new width can be computed.
    MoveWindow(m_buddy, 0, 0, 100, 100, TRUE);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    int w = Client(upDown).right;
    EXPECT_GT(w, 0);
    // With UDS_ALIGNRIGHT the buddy gives up exactly the control's width, w, and keeps its height.
    EXPECT_EQ(Width(m_buddy), 100 - w);
    EXPECT_EQ(Height(m_buddy), 100);
    SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(m_buddy), 0);
    // A second attach narrows it again from its current width: for w of 17, 100 becomes 83 and
    // then 66.
    EXPECT_EQ(Width(m_buddy), 100 - 2 * w) << "no memory of the first narrowing";
}

TEST_F(UpDownFidelityTest, SetBuddyIntIsLatchedAndTheTextReadBack) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    // Attaching with UDS_SETBUDDYINT writes the position 50 into the buddy straight away.
    EXPECT_EQ(Text(m_buddy), "50");
    // UDS_SETBUDDYINT is cleared from the live style, yet the control keeps writing the buddy,
    // because it acts on the style it had at creation.
    SetWindowLongA(upDown, GWL_STYLE, GetWindowLongA(upDown, GWL_STYLE) & ~UDS_SETBUDDYINT);
    SendMessageA(upDown, UDM_SETPOS, 0, 20);
    EXPECT_EQ(Text(m_buddy), "20") << "still written";
    SetWindowTextA(m_buddy, "10");
    // Reads parse the buddy's current text, so each new text is picked up.
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS, 0, 0), 10);
    SetWindowTextA(m_buddy, "11");
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS, 0, 0), 11);
    // "21st" does not parse, so the read returns the last good value 11 with the error flag set.
    SetWindowTextA(m_buddy, "21st");
    LRESULT pos = SendMessageA(upDown, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(pos), 11) << "the last good value";
    EXPECT_EQ(HIWORD(pos), 1);
    SetWindowLongA(upDown, GWL_STYLE, GetWindowLongA(upDown, GWL_STYLE) | UDS_SETBUDDYINT);
    SendMessageA(upDown, UDM_SETPOS, 0, 30);
    EXPECT_EQ(Text(m_buddy), "30");
}

TEST_F(UpDownFidelityTest, AFreshControlAnswersItsDefaults) {
    HWND upDown = Make(0);
    // A fresh control holds upper 0 in the low word and lower 100 in the high word.
    EXPECT_EQ(SendMessageA(upDown, UDM_GETRANGE, 0, 0), MAKELONG(0, 100)) << "upper 0, lower 100";
    int low = -1;
    int high = -1;
    // The 32-bit read shows the same ends through its pointers: low 100, high 0.
    SendMessageA(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 100);
    EXPECT_EQ(high, 0);
    // Position 0 with no error in the high word, since there is no buddy to fail parsing.
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS, 0, 0), 0) << "position 0, no buddy to be wrong";
    BOOL error = TRUE;
    // The error flag is preset to TRUE, so a FALSE result shows the control wrote it.
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 0);
    EXPECT_FALSE(error);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBASE, 0, 0), 10);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBUDDY, 0, 0), 0);
}

// The 32-bit read reports through its pointer what the 16-bit one puts in its high word.
TEST_F(UpDownFidelityTest, TheThirtyTwoBitReadReportsTheErrorThroughItsPointer) {
    struct Case {
        const char* name;
        DWORD style;
        BOOL error;
    } const cases[] = {{"buddy not written", UDS_ALIGNRIGHT, TRUE},
                       {"buddy holding the number", UDS_ALIGNRIGHT | UDS_SETBUDDYINT, FALSE}};
    for (const Case& c : cases) {
        HWND upDown = Attached(c.style);
        // 2 is neither TRUE nor FALSE, so finding either value proves the control wrote the flag.
        BOOL error = 2;
        // Both cases return the stored 50; only the flag differs.
        EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 50) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // The 16-bit read reports the same error in its high word: 1 or 0.
        EXPECT_EQ(HIWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), c.error ? 1 : 0) << c.name;
        DestroyWindow(upDown);
    }
}

TEST_F(UpDownFidelityTest, EverySixteenBitSetPositionIsAValueChangeEvenWhenHeld) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    // Each 16-bit set raises one value-change event: a repeat of 20, and 500 held to 100, both
    // count.
    for (LPARAM pos : {LPARAM{20}, LPARAM{20}, LPARAM{500}}) {
        user::MessageSpy spy;
        // The spy is renewed on each pass, so every set is compared alone.
        spy.Watch(upDown);
        spy.RecordWinEvents();
        SendMessageA(upDown, UDM_SETPOS, 0, pos);
        EXPECT_EQ(user::CompareMessages(spy.Messages(),
                                        {{UDM_SETPOS},
                                         user::ExpectedWinEvent(EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT, CHILDID_SELF)}),
                  "")
            << pos;
    }
}

TEST_F(UpDownFidelityTest, SettersAnswerWhatTheyReplace) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    // Setting base 16 answers the base it replaces, 10.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBASE, 16, 0), 10);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBASE, 0, 0), 16);
    // 0 is not accepted as a base; its answer is 0, and the next set still replaces 16.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBASE, 0, 0), 0) << "no such base";
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBASE, 10, 0), 16);
    HWND other = Create(WC_EDIT, "", 0, RECT{0, 0, 40, 20}, 3);
    // UDM_SETBUDDY answers the buddy it replaces.
    EXPECT_EQ(SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0),
              reinterpret_cast<LRESULT>(m_buddy));
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(other));
    // Lower end 100 and upper end 0 are stored reversed, exactly as given.
    SendMessageA(upDown, UDM_SETRANGE32, 100, 0);
    int low = 0;
    int high = 0;
    SendMessageA(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 100) << "a reversed 32-bit range is kept as given";
    EXPECT_EQ(high, 0);
}

// An arrow key past an end stops there, or with UDS_WRAP comes round to the other end.
TEST_F(UpDownFidelityTest, AStepPastAnEndWrapsOnlyWithTheWrapStyle) {
    struct Case {
        DWORD wrap;
        int start;
        WPARAM key;
        int expected;
    } const cases[] = {{UDS_WRAP, 10, VK_UP, 0}, {UDS_WRAP, 0, VK_DOWN, 10}, {0, 10, VK_UP, 10}, {0, 0, VK_DOWN, 0}};
    for (const Case& c : cases) {
        HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS | c.wrap);
        SendMessageA(upDown, UDM_SETRANGE32, 0, 10);
        SendMessageA(upDown, UDM_SETPOS32, 0, c.start);
        // The key goes to the buddy, where UDS_ARROWKEYS makes the control step on its behalf.
        SendMessageA(m_buddy, WM_KEYDOWN, c.key, 0);
        SendMessageA(m_buddy, WM_KEYUP, c.key, 0);
        EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), c.expected)
            << (c.wrap ? "wrapping" : "held") << " from " << c.start;
        DestroyWindow(upDown);
    }
}

// A click on an arrow asks the parent first (UDN_DELTAPOS with the position and the
// change), then reports the new position as a scroll of its direction; letting go ends
// the scroll.
TEST_F(UpDownFidelityTest, AClickAsksTheParentThenScrollsAndTheReleaseEndsIt) {
    struct Case {
        const char* name;
        DWORD style;
        UINT scroll;
    } const cases[] = {{"vertical", 0, WM_VSCROLL}, {"horizontal", UDS_HORZ, WM_HSCROLL}};
    for (const Case& c : cases) {
        HWND upDown = Attached(c.style);
        RECT client = Client(upDown);
        // The up arrow is the top half of a vertical control, the right half of a horizontal one.
        LPARAM at = c.style & UDS_HORZ ? MAKELPARAM(client.right * 3 / 4, client.bottom / 2)
                                       : MAKELPARAM(client.right / 2, client.bottom / 4);
        int delta = 0;
        // The parent's answer records iDelta and allows the change by returning 0.
        AnswerNotices([&](const NMHDR* header, LPARAM lParam, LRESULT* result) {
            if (header->code != UDN_DELTAPOS)
                return false;
            delta = reinterpret_cast<const NMUPDOWN*>(lParam)->iDelta;
            *result = 0;
            return true;
        });
        user::MessageSpy spy;
        spy.Watch(m_parent);
        // Both messages are sent directly, so the press and the release are handled before the spy
        // is read.
        SendMessageA(upDown, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(upDown, WM_LBUTTONUP, 0, at);
        std::vector<user::SpyMessage> got;
        for (const user::SpyMessage& m : spy.Messages())
            if (m.message == WM_NOTIFY || m.message == WM_VSCROLL || m.message == WM_HSCROLL)
                got.push_back(m);
        // Expected order: the UDN_DELTAPOS notification, then SB_THUMBPOSITION carrying the new
        // position 51 (50 + 1), then SB_ENDSCROLL on release.
        EXPECT_EQ(user::CompareMessages(got, {{WM_NOTIFY, user::kSpySent, kId},
                                              {c.scroll, user::kSpySent, MAKEWPARAM(SB_THUMBPOSITION, 51)},
                                              {c.scroll, user::kSpySent, MAKEWPARAM(SB_ENDSCROLL, 0)}}),
                  "")
            << c.name;
        EXPECT_EQ(delta, 1) << c.name;
        EXPECT_EQ(LOWORD(SendMessageA(upDown, UDM_GETPOS, 0, 0)), 51) << c.name;
        // Resets s_handler so the next case starts with the notification unanswered.
        s_handler = nullptr;
        DestroyWindow(upDown);
    }
}

TEST_F(UpDownFidelityTest, AParentRefusingTheChangeKeepsThePosition) {
    HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    AnswerNotices([](const NMHDR* header, LPARAM, LRESULT* result) {
        if (header->code != UDN_DELTAPOS)
            return false;
        *result = 1;
        return true;
    });
    RECT client = Client(upDown);
    // The upper quarter of the control is its up arrow; the click would move 50 to 51 if it were
    // allowed.
    SendMessageA(upDown, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom / 4));
    SendMessageA(upDown, WM_LBUTTONUP, 0, MAKELPARAM(client.right / 2, client.bottom / 4));
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), 50) << "the click";
    // The arrow key goes through the same parent query and is refused the same way.
    SendMessageA(m_buddy, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), 50) << "the arrow key";
    // The buddy's text is not rewritten by a refused step either.
    EXPECT_EQ(Text(m_buddy), "50");
    s_handler = nullptr;
}

// The buddy's arrow keys belong to the control that has the buddy now: a buddy let go
// or outlived keeps its own window procedure and steps nothing.
TEST_F(UpDownFidelityTest, TheBuddysArrowKeysFollowTheControlThatHasIt) {
    LONG_PTR own = GetWindowLongPtrA(m_buddy, GWLP_WNDPROC);
    HWND first = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    // With UDS_ARROWKEYS the control replaces the buddy's window procedure to catch its keys.
    EXPECT_NE(GetWindowLongPtrA(m_buddy, GWLP_WNDPROC), own) << "the control listens to the buddy's keys";
    DestroyWindow(first);
    // Destroying the control restores the buddy's own procedure.
    EXPECT_EQ(GetWindowLongPtrA(m_buddy, GWLP_WNDPROC), own) << "given back when the control goes";

    HWND second = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS);
    SendMessageA(m_buddy, WM_KEYDOWN, VK_UP, 0);
    // A new control hooks the same buddy again, and UP steps 50 to 51.
    EXPECT_EQ(SendMessageA(second, UDM_GETPOS32, 0, 0), 51) << "a later control steps with the same buddy";
    HWND other = Create(WC_EDIT, "", 0, RECT{0, 0, 40, 20}, 3);
    SendMessageA(second, UDM_SETBUDDY, reinterpret_cast<WPARAM>(other), 0);
    // Switching to another buddy restores the old buddy's procedure.
    EXPECT_EQ(GetWindowLongPtrA(m_buddy, GWLP_WNDPROC), own) << "given back when the buddy is let go";
    SendMessageA(m_buddy, WM_KEYDOWN, VK_UP, 0);
    // The old buddy's key now reaches only its own procedure, so the position stays 51.
    EXPECT_EQ(SendMessageA(second, UDM_GETPOS32, 0, 0), 51) << "the old buddy's keys step nothing";
    SendMessageA(other, WM_KEYDOWN, VK_UP, 0);
    // The new buddy's UP steps 51 to 52.
    EXPECT_EQ(SendMessageA(second, UDM_GETPOS32, 0, 0), 52) << "the new buddy's do";
}

// The number written into the buddy groups its thousands unless UDS_NOTHOUSANDS, and
// reads back either way.
TEST_F(UpDownFidelityTest, TheBuddysNumberGroupsThousandsUnlessTold) {
    struct Case {
        DWORD style;
        int pos;
        const char* text;
    } const cases[] = {{0, 1234, "1,234"}, {0, -1234567, "-1,234,567"}, {0, 999, "999"},
                       {UDS_NOTHOUSANDS, 1234, "1234"}};
    for (const Case& c : cases) {
        HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | c.style);
        // The range is widened to -2,000,000..2,000,000 so that no case is held; the negative
        // lower end is cast to fit WPARAM.
        SendMessageA(upDown, UDM_SETRANGE32, static_cast<WPARAM>(-2000000), 2000000);
        SendMessageA(upDown, UDM_SETPOS32, 0, c.pos);
        EXPECT_EQ(Text(m_buddy), c.text) << c.pos;
        BOOL error = TRUE;
        // The grouped text parses back to the same number with no error.
        EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), c.pos) << c.text;
        EXPECT_FALSE(error) << c.text;
        DestroyWindow(upDown);
    }
}

TEST_F(UpDownFidelityTest, AnAutomaticBuddyIsTheWindowCreatedJustBefore) {
    // UDS_AUTOBUDDY takes the window created just before the control, which is the edit made in
    // SetUp.
    HWND upDown = Make(UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT);
    EXPECT_EQ(SendMessageA(upDown, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_buddy));
    SendMessageA(upDown, UDM_SETRANGE32, 0, 10);
    SendMessageA(upDown, UDM_SETPOS32, 0, 7);
    // UDS_SETBUDDYINT writes 7 into that buddy without any UDM_SETBUDDY.
    EXPECT_EQ(Text(m_buddy), "7");
}

// The arrow keys step the control itself as they step it from its buddy, and only with
// UDS_ARROWKEYS.
TEST_F(UpDownFidelityTest, ArrowKeysStepTheControlItselfOnlyWithTheStyle) {
    struct Case {
        DWORD style;
        WPARAM key;
        int expected;
    } const cases[] = {{UDS_ARROWKEYS, VK_UP, 51}, {UDS_ARROWKEYS, VK_DOWN, 49}, {0, VK_UP, 50}};
    for (const Case& c : cases) {
        HWND upDown = Attached(UDS_ALIGNRIGHT | UDS_SETBUDDYINT | c.style);
        // The keys go to the up-down itself, not to its buddy.
        SendMessageA(upDown, WM_KEYDOWN, c.key, 0);
        SendMessageA(upDown, WM_KEYUP, c.key, 0);
        EXPECT_EQ(SendMessageA(upDown, UDM_GETPOS32, 0, 0), c.expected) << c.style << " " << c.key;
        DestroyWindow(upDown);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
