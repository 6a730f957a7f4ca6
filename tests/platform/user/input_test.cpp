/*
 * Checks how injected mouse and keyboard input, activation and focus reach windows. It covers the
 * messages and their order, hit testing, capture, tracking, hooks, key state and key names. Each
 * test builds windows with the WindowTest helpers and watches them with a MessageSpy. It queues
 * input with the injection helpers, then runs Pump so the queued messages are dispatched.
 * CompareMessages returns an empty string when the recorded messages match the expected list.
 * clock::Advance moves the clock that double-click, hover, timer and message times are measured
 * against.
 */
#include "platform/user/input.h"

#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

using Expected = std::vector<ExpectedMessage>;
constexpr std::nullopt_t any = std::nullopt;

class InputTest : public WindowTest {};

TEST_F(InputTest, ShowingATopLevelActivatesAndFocusesIt) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW);
    MessageSpy spy;
    spy.Watch(h);
    ShowWindow(h, SW_SHOW);
    // Activation and focus come between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED, and WM_SIZE
    // and WM_MOVE come last, after the window is placed.
    Expected expected = {{WM_SHOWWINDOW, kSpySent, TRUE},
                         {WM_WINDOWPOSCHANGING},
                         {WM_ACTIVATEAPP, kSpySent, TRUE},
                         {WM_NCACTIVATE, kSpySent, TRUE},
                         {WM_ACTIVATE, kSpySent, WA_ACTIVE},
                         {WM_SETFOCUS, kSpySent | kSpyDefWindowProc},
                         {WM_NCPAINT, kSpySent, 1},
                         {WM_ERASEBKGND},
                         {WM_WINDOWPOSCHANGED},
                         {WM_SIZE, kSpySent, SIZE_RESTORED},
                         {WM_MOVE, kSpySent}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
    EXPECT_EQ(GetForegroundWindow(), h);
}

TEST_F(InputTest, ActivationMovesBetweenTopLevelsInSystemOrder) {
    // b is created second, so b is the active window when the spy starts.
    HWND a = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 200, 400, 400});
    ASSERT_EQ(GetActiveWindow(), b);
    MessageSpy spy;
    spy.Watch(a);
    spy.Watch(b);
    SetActiveWindow(a);
    // b is deactivated before a is activated: first its frame, then WM_ACTIVATE naming a in
    // lParam. Then a is raised, and only after that is a activated and b's focus given to a. The
    // fifth value in each entry is the window that gets the message.
    Expected expected = {
        {WM_NCACTIVATE, kSpySent, FALSE, any, b},
        {WM_ACTIVATE, kSpySent, WA_INACTIVE, reinterpret_cast<LPARAM>(a), b},
        {WM_WINDOWPOSCHANGING, kSpySent, any, any, a},
        {WM_WINDOWPOSCHANGED, kSpySent, any, any, a},
        {WM_NCACTIVATE, kSpySent, TRUE, any, a},
        {WM_ACTIVATE, kSpySent, WA_ACTIVE, reinterpret_cast<LPARAM>(b), a},
        {WM_KILLFOCUS, kSpySent, reinterpret_cast<WPARAM>(a), any, b},
        {WM_SETFOCUS, kSpySent | kSpyDefWindowProc, reinterpret_cast<WPARAM>(b), any, a},
    };
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    EXPECT_EQ(GetTopWindow(nullptr), a);
}

TEST_F(InputTest, FocusMovesBetweenChildren) {
    HWND top = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = CreateChild(top, RECT{0, 0, 20, 20});
    HWND b = CreateChild(top, RECT{30, 0, 50, 20});
    SetFocus(a);
    MessageSpy spy;
    spy.WatchAll();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(b), a);
    // Each of the two messages names the other window in wParam: the window losing focus is told
    // who gains it, and the other way round.
    Expected expected = {{WM_KILLFOCUS, kSpySent, reinterpret_cast<WPARAM>(b), any, a},
                         {WM_SETFOCUS, kSpySent, reinterpret_cast<WPARAM>(a), any, b}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    // Disabling the focused window takes the focus away.
    EnableWindow(b, FALSE);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(b));
}

TEST_F(InputTest, DestroyingTheActiveWindowActivatesTheNext) {
    HWND a = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 200, 400, 400});
    ASSERT_EQ(GetActiveWindow(), b);
    // Destroying the active window hands activation and focus to the next top-level window, a.
    DestroyWindow(b);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(InputTest, ClickSendsHitTestCursorAndButtonMessages) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
    // top is a popup without a frame at (100,100), so the child's client origin is screen
    // (110,110), and the point (5,6) in the child is screen (115,116).
    HWND child = CreateChild(top, RECT{10, 10, 110, 60});
    Pump();
    MessageSpy spy;
    spy.Watch(child);
    ClickAt(child, POINT{5, 6});
    Pump();
    // WM_NCHITTEST carries screen coordinates; the posted mouse messages carry client coordinates.
    Expected expected = {
        {WM_NCHITTEST, kSpySent, 0, MAKELPARAM(115, 116)},
        {WM_SETCURSOR, kSpySent, reinterpret_cast<WPARAM>(child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)},
        {WM_MOUSEMOVE, kSpyPosted, 0, MAKELPARAM(5, 6)},
        {WM_NCHITTEST},
        // A child is never the active window, so a press on it asks even inside the
        // active window (a view becomes its frame's active view this way).
        {WM_MOUSEACTIVATE, kSpySent, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {WM_SETCURSOR, kSpySent, any, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)},
        {WM_LBUTTONDOWN, kSpyPosted, MK_LBUTTON, MAKELPARAM(5, 6)},
        {WM_NCHITTEST},
        {WM_SETCURSOR, kSpySent, any, MAKELPARAM(HTCLIENT, WM_LBUTTONUP)},
        {WM_LBUTTONUP, kSpyPosted, 0, MAKELPARAM(5, 6)},
    };
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(InputTest, ClickOnAnInactiveWindowAsksWhetherToActivate) {
    HWND a = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    // b is created second and is active, so a is inactive when it is clicked.
    HWND b = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{500, 500, 600, 600});
    ASSERT_EQ(GetActiveWindow(), b);
    Pump();
    MessageSpy spy;
    spy.Watch(a);
    // Hit tests, cursor and paint messages are left out, so only activation and button messages
    // remain to check.
    spy.Ignore(WM_NCHITTEST);
    spy.Ignore(WM_SETCURSOR);
    spy.Ignore(WM_MOUSEMOVE);
    spy.Ignore(WM_PAINT);
    spy.Ignore(WM_NCPAINT);
    spy.Ignore(WM_ERASEBKGND);
    InjectMouseButton(WM_LBUTTONDOWN, POINT{50, 50});
    Pump();
    ASSERT_FALSE(spy.Messages().empty());
    // WM_MOUSEACTIVATE comes before activation, so a window can refuse it.
    EXPECT_EQ(spy.Messages().front().message, static_cast<UINT>(WM_MOUSEACTIVATE));
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(spy.Messages().back().message, static_cast<UINT>(WM_LBUTTONDOWN));
    // The button is released again so that no press is left down when the test ends.
    InjectMouseButton(WM_LBUTTONUP, POINT{50, 50});
    Pump();
}

TEST_F(InputTest, DoubleClickNeedsTheClassStyle) {
    struct Case {
        const char* cls;
        UINT secondDown;
    } cases[] = {{kPlainClass, WM_LBUTTONDOWN}, {kDoubleClickClass, WM_LBUTTONDBLCLK}};
    for (const Case& c : cases) {
        HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, c.cls);
        Pump();
        MessageSpy spy;
        spy.Watch(top);
        spy.Ignore(WM_NCHITTEST);
        spy.Ignore(WM_SETCURSOR);
        spy.Ignore(WM_MOUSEMOVE);
        DoubleClickAt(top, POINT{20, 20});
        Pump();
        Expected expected = {{WM_LBUTTONDOWN, kSpyPosted}, {WM_LBUTTONUP, kSpyPosted}, {c.secondDown, kSpyPosted},
                             {WM_LBUTTONUP, kSpyPosted}};
        EXPECT_EQ(CompareMessages(spy.Messages(), expected), "") << c.cls;
        DestroyWindow(top);
    }
}

TEST_F(InputTest, ClicksTooFarApartInTimeAreTwoClicks) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, kDoubleClickClass);
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    ClickAt(top, POINT{20, 20});
    Pump();
    // One millisecond past the double-click time, so the second press counts as a new single
    // click.
    clock::Advance(GetDoubleClickTime() + 1);
    InjectMouseButton(WM_LBUTTONDOWN, POINT{20, 20});
    Pump();
    EXPECT_EQ(spy.Messages().back().message, static_cast<UINT>(WM_LBUTTONDOWN));
    InjectMouseButton(WM_LBUTTONUP, POINT{20, 20});
    Pump();
}

TEST_F(InputTest, DisabledWindowsIgnoreInput) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    HWND child = CreateChild(top, RECT{0, 0, 100, 100});
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    spy.Watch(child);
    spy.Ignore(WM_NCHITTEST);
    spy.Ignore(WM_SETCURSOR);
    EnableWindow(child, FALSE);
    spy.Clear();
    ClickAt(top, POINT{10, 10});
    Pump();
    // The child is disabled, so every message from the click goes to top.
    for (const SpyMessage& m : spy.Messages())
        EXPECT_EQ(m.hwnd, top) << "a disabled child passes its clicks to the parent: " << MessageName(m.message);
    EnableWindow(top, FALSE);
    spy.Clear();
    // (150,150) lies outside the child, so the click goes to top itself, which is now disabled.
    ClickAt(top, POINT{150, 150});
    Pump();
    EXPECT_TRUE(spy.Messages().empty()) << "a disabled top-level window takes nothing";
}

TEST_F(InputTest, CaptureGetsTheMouseEverywhere) {
    HWND a = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    HWND b = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{300, 300, 400, 400});
    Pump();
    SetCapture(a);
    MessageSpy spy;
    spy.Watch(a);
    spy.Watch(b);
    // (350,350) lies over b, but capture sends the move to a. a's client origin is the screen
    // origin, so the coordinates stay (350,350).
    InjectMouseMove(POINT{350, 350});
    Pump();
    Expected expected = {{WM_MOUSEMOVE, kSpyPosted, 0, MAKELPARAM(350, 350), a}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    spy.Clear();
    SetCapture(b);
    // The window losing capture is told, with the new owner in lParam.
    EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_CAPTURECHANGED, kSpySent, 0, reinterpret_cast<LPARAM>(b), a}}), "");
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, MouseLeaveIsPostedOnceWhenTracking) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    Pump();
    InjectMouseMove(POINT{50, 50});
    Pump();
    // The pointer is inside top when tracking starts; otherwise a leave would be due at once.
    TRACKMOUSEEVENT tme{kTrackMouseEventSize, TME_LEAVE, top, 0};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    MessageSpy spy;
    spy.Watch(top);
    InjectMouseMove(POINT{60, 60});
    Pump();
    // The first move outside posts WM_MOUSELEAVE and ends the tracking. The second move outside
    // then posts nothing, which the count of 1 checks.
    InjectMouseMove(POINT{500, 500});
    Pump();
    InjectMouseMove(POINT{600, 600});
    Pump();
    int leaves = 0;
    for (const SpyMessage& m : spy.Messages())
        leaves += m.message == WM_MOUSELEAVE;
    EXPECT_EQ(leaves, 1);
}

TEST_F(InputTest, MouseHoverComesAfterTheHoverTime) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    InjectMouseMove(POINT{50, 50});
    Pump();
    // The hover time is 200 ms; the pointer stays at (50,50) from now on.
    TRACKMOUSEEVENT tme{kTrackMouseEventSize, TME_HOVER, top, 200};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    MessageSpy spy;
    spy.Watch(top);
    // At 199 ms the hover time has not passed; the next millisecond posts WM_MOUSEHOVER.
    clock::Advance(199);
    Pump();
    EXPECT_TRUE(spy.Messages().empty());
    clock::Advance(1);
    Pump();
    EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_MOUSEHOVER, kSpyPosted, 0, MAKELPARAM(50, 50)}}), "");
}

TEST_F(InputTest, KeyPressWithTranslateMessage) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    PressKey('A', kShift);
    Pump();
    // In each lParam the low word is the repeat count 1 and bits 16 to 23 hold the scan code. On
    // key-up, bits 30 and 31 are also set, marking the key as down before and now released. Shift
    // held makes the character an upper-case 'A'.
    Expected expected = {
        {WM_KEYDOWN, kSpyPosted, VK_SHIFT, 0x002A0001},
        {WM_KEYDOWN, kSpyPosted, 'A', 0x001E0001},
        {WM_CHAR, kSpyPosted, 'A', 0x001E0001},
        {WM_KEYUP, kSpyPosted, 'A', static_cast<LPARAM>(static_cast<LONG>(0xC01E0001))},
        {WM_KEYUP, kSpyPosted, VK_SHIFT, static_cast<LPARAM>(static_cast<LONG>(0xC02A0001))},
    };
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(InputTest, Utf8CharacterArrivesAsOneCharMessagePerByte) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    spy.Ignore(WM_KEYDOWN);
    spy.Ignore(WM_KEYUP);
    TypeText("a\xC3\xA9\xE2\x82\xAC");  // a, e acute, euro sign
    Pump();
    // The bytes are not joined into characters: a window that wants the text must put the UTF-8
    // sequence back together itself.
    Expected expected = {{WM_CHAR, kSpyPosted, 'a'},  {WM_CHAR, kSpyPosted, 0xC3}, {WM_CHAR, kSpyPosted, 0xA9},
                         {WM_CHAR, kSpyPosted, 0xE2}, {WM_CHAR, kSpyPosted, 0x82}, {WM_CHAR, kSpyPosted, 0xAC}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(InputTest, AltMakesSystemKeys) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    spy.Ignore(WM_SYSCOMMAND);  // Alt+X asks the menu bar for its X item
    PressKey('X', kAlt);
    Pump();
    // Bit 29, the context bit, is set while Alt is held, which turns the messages into system key
    // messages. The release of Alt itself clears it, giving 0xC0... instead of 0xE0.... No Shift
    // is held, so WM_SYSCHAR carries a lower-case 'x'.
    Expected expected = {
        {WM_SYSKEYDOWN, kSpyPosted, VK_MENU, 0x20380001},
        {WM_SYSKEYDOWN, kSpyPosted, 'X', 0x202D0001},
        {WM_SYSCHAR, kSpyPosted, 'x', 0x202D0001},
        {WM_SYSKEYUP, kSpyPosted, 'X', static_cast<LPARAM>(static_cast<LONG>(0xE02D0001))},
        {WM_SYSKEYUP, kSpyPosted, VK_MENU, static_cast<LPARAM>(static_cast<LONG>(0xC0380001))},
    };
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(InputTest, KeyStateFollowsRetrievedMessages) {
    CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    InjectKey(VK_CONTROL, true);
    // GetAsyncKeyState follows the injected input at once, while GetKeyState changes only when the
    // key message is retrieved.
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "not before the message is retrieved";
    Pump();
    EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
    InjectKey(VK_CONTROL, false);
    PressKey(VK_CAPITAL);
    Pump();
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    // Bit 0 of GetKeyState is the toggle state: each full press of Caps Lock flips it.
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "Caps Lock toggled on";
    PressKey(VK_CAPITAL);
    Pump();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

// The program gets the keyboard back after another window had it: Alt, held when it left,
// was released there, Ctrl was pressed there and is still held, Caps Lock was turned on.
// As Windows keeps the foreground thread's key state with the keyboard, the state the
// device reports becomes the program's: at once for GetAsyncKeyState, after the keys
// queued before for GetKeyState and the messages. No message comes of it (the release
// of Alt went to the other window), and the next arrow comes as a plain key with Ctrl.
TEST_F(InputTest, TheKeyStateFollowsTheKeyboardWhenTheProgramGetsItBack) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    spy.Ignore(WM_SYSCOMMAND);
    // Alt is queued before the device state comes, so its message still arrives and is taken with
    // the state from before.
    InjectKey(VK_LMENU, true);
    DeviceKeyboard keyboard;
    keyboard.down.set(VK_LCONTROL);
    keyboard.toggled.set(VK_CAPITAL);
    // The device reports Alt up, left Ctrl down and Caps Lock toggled on.
    SetKeyboardFromDevice(keyboard);
    EXPECT_FALSE(GetAsyncKeyState(VK_MENU) & 0x8000) << "the device's Alt is up";
    EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000) << "the generic key follows its side";
    // Only the queued Alt counts as key input; setting the state from the device queues nothing.
    EXPECT_EQ(LOWORD(GetQueueStatus(QS_INPUT)), QS_KEY) << "the keyboard's state is no input of its own";
    InjectKey(VK_DOWN, true);
    InjectKey(VK_DOWN, false);
    Pump();
    Expected expected = {
        {WM_SYSKEYDOWN, kSpyPosted, VK_MENU, 0x20380001},  // queued before: taken with the state before
        {WM_KEYDOWN, kSpyPosted, VK_DOWN, 0x01500001},
        {WM_KEYUP, kSpyPosted, VK_DOWN, static_cast<LPARAM>(static_cast<LONG>(0xC1500001))},
    };
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    struct KeyCase {
        int vk;
        bool down;
    };
    // After the messages are pumped, both functions agree with the device. The left key sets the
    // generic Ctrl, the right one stays up, and Alt is up on both sides.
    const KeyCase keys[] = {{VK_MENU, false},    {VK_LMENU, false},    {VK_CONTROL, true},
                            {VK_LCONTROL, true}, {VK_RCONTROL, false}, {VK_CAPITAL, false}};
    for (const KeyCase& k : keys) {
        EXPECT_EQ((GetKeyState(k.vk) & 0x8000) != 0, k.down) << "GetKeyState of virtual key " << k.vk;
        EXPECT_EQ((GetAsyncKeyState(k.vk) & 0x8000) != 0, k.down) << "GetAsyncKeyState of virtual key " << k.vk;
    }
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "Caps Lock is on";
}

TEST_F(InputTest, KeyboardHookCanSwallowKeys) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    // A nonzero return swallows the key. The hook drops 'Q' and lets every other key through
    // without calling the next hook.
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD, [](int, WPARAM wParam, LPARAM) -> LRESULT { return wParam == 'Q'; },
                                   nullptr, 0);
    MessageSpy spy;
    spy.Watch(top);
    PressKey('Q');
    PressKey('W');
    Pump();
    UnhookWindowsHookEx(hook);
    for (const SpyMessage& m : spy.Messages())
        EXPECT_NE(m.wParam, static_cast<WPARAM>('Q')) << MessageName(m.message);
    EXPECT_FALSE(spy.Messages().empty());
}

TEST_F(InputTest, KeyNamesOfTheUsLayout) {
    struct Case {
        UINT vk;
        const char* name;
    } cases[] = {{VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"},     {VK_SPACE, "Space"},  {VK_F2, "F2"},
                 {'A', "A"},         {'7', "7"},               {VK_OEM_2, "/"},      {VK_DELETE, "Delete"},
                 {VK_PRIOR, "Page Up"}, {VK_HOME, "Home"},     {VK_LEFT, "Left"},    {VK_CONTROL, "Ctrl"},
                 {VK_SHIFT, "Shift"},  {VK_NUMPAD5, "Num 5"},  {VK_DIVIDE, "Num /"}, {VK_CAPITAL, "Caps Lock"}};
    for (const Case& c : cases) {
        bool extended = false;
        // ScanCodeOfKey must agree with MapVirtualKeyA and also says whether the key needs the
        // extended bit.
        UINT scan = ScanCodeOfKey(static_cast<BYTE>(c.vk), &extended);
        EXPECT_EQ(scan, MapVirtualKeyA(c.vk, MAPVK_VK_TO_VSC)) << c.name;
        // The name lookup takes a keystroke lParam: the scan code in bits 16 to 23 and the
        // extended flag in bit 24.
        LONG lParam = static_cast<LONG>((scan << 16) | (extended ? (1u << 24) : 0u));
        char buffer[32];
        GetKeyNameTextA(lParam, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, c.name);
    }
    char small[4];
    // The name is cut to 3 characters, leaving room for the terminating null in the 4-byte buffer.
    EXPECT_EQ(GetKeyNameTextA(static_cast<LONG>(0x49u << 16 | 1u << 24), small, 4), 3) << "the buffer limits the name";
}

TEST_F(InputTest, VkKeyScanAndCharacterMapping) {
    EXPECT_EQ(VkKeyScanA('a'), 'A');
    // The high byte gives the shift state: 1 for Shift, as for '?' on the VK_OEM_2 key, and 2 for
    // Ctrl, as for the control character 0x01 typed with Ctrl+A.
    EXPECT_EQ(VkKeyScanA('A'), 0x100 | 'A');
    EXPECT_EQ(VkKeyScanA('?'), 0x100 | VK_OEM_2);
    EXPECT_EQ(VkKeyScanA(' '), VK_SPACE);
    EXPECT_EQ(VkKeyScanA('\x01'), 0x200 | 'A');
    EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_CHAR), static_cast<UINT>('A'));
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    // MAPVK_VSC_TO_VK_EX tells the sides apart; the scan code 0x36 gives the right Shift.
    EXPECT_EQ(MapVirtualKeyA(0x36, MAPVK_VSC_TO_VK_EX), static_cast<UINT>(VK_RSHIFT));
}

TEST_F(InputTest, HitTestCoversEveryPartOfAFrame) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, RECT{100, 100, 500, 400});
    // Frame 4, caption 18 + 1 line; buttons 16x14 at 2 from the right and top.
    struct Case {
        POINT pt;  // window coordinates
        LRESULT hit;
    } cases[] = {
        {{200, 150}, HTCLIENT},    {{1, 200}, HTLEFT},        {{398, 200}, HTRIGHT},   {{200, 1}, HTTOP},
        {{200, 298}, HTBOTTOM},    {{1, 1}, HTTOPLEFT},       {{398, 1}, HTTOPRIGHT},  {{1, 298}, HTBOTTOMLEFT},
        {{398, 298}, HTBOTTOMRIGHT}, {{200, 10}, HTCAPTION},  {{8, 10}, HTSYSMENU},    {{385, 10}, HTCLOSE},
        {{365, 10}, HTMAXBUTTON},  {{349, 10}, HTMINBUTTON},  {{390, 150}, HTVSCROLL}, {{200, 290}, HTHSCROLL},
        {{390, 290}, HTBOTTOMRIGHT}, {{-5, 10}, HTNOWHERE},
    };
    for (const Case& c : cases) {
        LRESULT hit = SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(100 + c.pt.x, 100 + c.pt.y));
        EXPECT_EQ(hit, c.hit) << "at " << c.pt.x << "," << c.pt.y;
    }
    ShowWindow(h, SW_MAXIMIZE);
    RECT r;
    GetWindowRect(h, &r);
    // The same left-edge point that gave HTLEFT before gives HTBORDER once the window is
    // maximized.
    EXPECT_EQ(SendMessageA(h, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 200)), HTBORDER)
        << "a maximized window does not size";
}

TEST_F(InputTest, CaptionDragMovesTheWindowInAModalLoop) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    Pump();
    MessageSpy spy;
    spy.Watch(h);
    InjectMouseMove(POINT{300, 110});
    // (300,110) is inside the caption, 10 pixels below the top of a window whose top is 100.
    InjectMouseButton(WM_LBUTTONDOWN, POINT{300, 110});
    InjectMouseMove(POINT{350, 160});
    InjectMouseButton(WM_LBUTTONUP, POINT{350, 160});
    Pump();
    RECT r;
    GetWindowRect(h, &r);
    // The press is dragged by (50,50), so the window moves from (100,100) to (150,150) and keeps
    // its 400-pixel width.
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.right - r.left, 400);
    bool entered = false, exited = false;
    for (const SpyMessage& m : spy.Messages()) {
        entered |= m.message == WM_ENTERSIZEMOVE;
        exited |= m.message == WM_EXITSIZEMOVE;
    }
    EXPECT_TRUE(entered && exited);
    // The modal loop releases the capture it took when the button comes up.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, BorderDragSizesTheWindowWithinTheMinimum) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    Pump();
    InjectMouseMove(POINT{499, 250});
    // 499 is the last pixel of a window whose right edge is 500, on the right sizing border.
    // Dragging 40 pixels moves the right edge to 540.
    InjectMouseButton(WM_LBUTTONDOWN, POINT{499, 250});
    InjectMouseMove(POINT{539, 250});
    InjectMouseButton(WM_LBUTTONUP, POINT{539, 250});
    Pump();
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right, 540);
    EXPECT_EQ(r.left, 100);
    InjectMouseMove(POINT{539, 250});
    InjectMouseButton(WM_LBUTTONDOWN, POINT{539, 250});
    // Dragging the right edge back to x = 100 would leave no width at all, so the size stops at
    // the minimum tracking width.
    InjectMouseMove(POINT{100, 250});
    InjectMouseButton(WM_LBUTTONUP, POINT{100, 250});
    Pump();
    GetWindowRect(h, &r);
    EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
}

TEST_F(InputTest, CloseButtonClosesOnRelease) {
    HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    Pump();
    ClickAt(h, POINT{0, 0});  // activate first
    Pump();
    // Window point (385,10) is the close button, as the hit-test table shows.
    POINT close{100 + 385, 100 + 10};
    InjectMouseMove(close);
    InjectMouseButton(WM_LBUTTONDOWN, close);
    InjectMouseButton(WM_LBUTTONUP, close);
    Pump();
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(InputTest, WheelGoesToTheFocusAndClimbsToTheParent) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    HWND child = CreateChild(top, RECT{0, 0, 50, 50});
    SetFocus(child);
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    spy.Watch(child);
    // (150,150) is outside the child, yet the wheel goes to the focused child. The child's default
    // procedure passes it on to top as a sent message.
    InjectMouseWheel(POINT{150, 150}, -120);
    Pump();
    // The delta is in the high word of wParam; -120 is one notch toward the user.
    Expected expected = {{WM_MOUSEWHEEL, kSpyPosted, MAKEWPARAM(0, static_cast<WORD>(-120)), any, child},
                         {WM_MOUSEWHEEL, kSpySent, any, any, top}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(InputTest, ClipCursorKeepsTheCursorInside) {
    RECT clip{10, 10, 20, 20};
    ClipCursor(&clip);
    InjectMouseMove(POINT{100, 100});
    POINT p;
    GetCursorPos(&p);
    ClipCursor(nullptr);
    // Clipping keeps the cursor inside the rectangle, whose right and bottom edges are exclusive,
    // so 100 becomes 19.
    EXPECT_EQ(p.x, 19);
    EXPECT_EQ(p.y, 19);
    Pump();
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

HHOOK g_mouseHook = nullptr;
std::vector<UINT> g_hookedMouse;
LRESULT CALLBACK RecordMouse(int code, WPARAM wParam, LPARAM lParam) {
    // Only HC_ACTION calls are recorded. The right-button check below is made whatever the code
    // is.
    if (code == HC_ACTION)
        g_hookedMouse.push_back(static_cast<UINT>(wParam));
    // Right buttons are swallowed.
    if (wParam == WM_RBUTTONDOWN || wParam == WM_RBUTTONUP)
        return 1;
    return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

TEST_F(InputTest, MouseHookSeesAndMaySwallowMouseMessages) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    Pump();
    g_hookedMouse.clear();
    g_mouseHook = SetWindowsHookExA(WH_MOUSE, RecordMouse, nullptr, 0);
    MessageSpy spy;
    spy.Watch(top);
    spy.Ignore(WM_NCHITTEST);
    spy.Ignore(WM_SETCURSOR);
    ClickAt(top, POINT{10, 10}, WM_RBUTTONDOWN);
    ClickAt(top, POINT{10, 10});
    Pump();
    UnhookWindowsHookEx(g_mouseHook);
    // The hook sees all five messages, swallowed ones included.
    std::vector<UINT> expectedHooked = {WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
    EXPECT_EQ(g_hookedMouse, expectedHooked);
    // The right-button messages never reach the window, because the hook returned 1 for them.
    std::vector<ExpectedMessage> expected = {{WM_MOUSEMOVE, kSpyPosted}, {WM_LBUTTONDOWN, kSpyPosted},
                                             {WM_LBUTTONUP, kSpyPosted}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(InputTest, EnablingIsAnnouncedAndReported) {
    HWND h = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    MessageSpy spy;
    spy.Watch(h);
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // succeeded.
    EXPECT_FALSE(EnableWindow(h, FALSE)) << "it was enabled";
    EXPECT_TRUE(EnableWindow(h, TRUE)) << "it was disabled";
    // Disabling cancels any mode and takes away the focus the window held before WM_ENABLE is
    // sent.
    std::vector<ExpectedMessage> expected = {{WM_CANCELMODE}, {WM_KILLFOCUS}, {WM_ENABLE, kSpySent, FALSE},
                                             {WM_ENABLE, kSpySent, TRUE}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
}

TEST_F(InputTest, MessagePositionAndTimeComeWithTheMessage) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
    Pump();
    clock::Advance(1234);
    InjectMouseMove(POINT{33, 44});
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, top, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
    // GetMessagePos and GetMessageTime give the position and time stored with the last retrieved
    // message, not the current ones.
    EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELONG(33, 44)));
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), msg.time);
    // The time is the clock at the moment the move was injected, after the 1234 ms advance.
    EXPECT_EQ(msg.time, static_cast<DWORD>(clock::NowMs()));
}

TEST_F(InputTest, FindAndClickWhatAPersonReads) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300}, kDoubleClickClass);
    HWND start = CreateWindowExA(0, kPlainClass, "Start", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, top, nullptr, nullptr, nullptr);
    Pump();
    ASSERT_EQ(FindChildByText(top, "Start"), start);
    MessageSpy spy;
    spy.Watch(start);
    ClickWindow(start);
    Pump();
    ASSERT_FALSE(spy.Messages().empty());
    EXPECT_EQ(spy.Messages().back().message, static_cast<UINT>(WM_LBUTTONUP));
    // ClickWindow clicks the center of the 80 x 24 control, client point (40,12).
    EXPECT_EQ(spy.Messages().back().lParam, MAKELPARAM(40, 12));
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

LRESULT CALLBACK TransparentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // HTTRANSPARENT makes the hit test pass the point on to the window beneath it.
    if (msg == WM_NCHITTEST)
        return HTTRANSPARENT;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(InputTest, TransparentWindowsLetTheWindowBeneathHaveTheMouse) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TransparentProc;
    wc.lpszClassName = "CorvaleTransparent";
    RegisterClassA(&wc);
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200});
    HWND below = CreateChild(top, RECT{0, 0, 100, 100});
    HWND cover = CreateWindowExA(0, "CorvaleTransparent", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top, nullptr,
                                 nullptr, nullptr);
    // Raises the cover to the top of its siblings, so a hit test meets it first.
    SetWindowPos(cover, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetWindow(top, GW_CHILD), cover);
    // WindowFromPoint skips the cover because its hit test answers HTTRANSPARENT.
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), below);
    Pump();
    MessageSpy spy;
    spy.Watch(below);
    spy.Watch(cover);
    spy.Ignore(WM_NCHITTEST);
    spy.Ignore(WM_SETCURSOR);
    ClickAt(top, POINT{50, 50});
    Pump();
    for (const SpyMessage& m : spy.Messages())
        EXPECT_EQ(m.hwnd, below) << MessageName(m.message);
    EXPECT_FALSE(spy.Messages().empty());
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

TEST_F(InputTest, SidedKeysReportTheGenericKeyAndKeepBothStates) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    MessageSpy spy;
    spy.Watch(top);
    InjectKey(VK_RSHIFT, true);
    Pump();
    // The right Shift is reported as the generic VK_SHIFT; only the scan code 0x36 shows the side.
    EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_KEYDOWN, kSpyPosted, VK_SHIFT, 0x00360001}}), "");
    EXPECT_TRUE(GetKeyState(VK_RSHIFT) & 0x8000);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_LSHIFT) & 0x8000);
    InjectKey(VK_RSHIFT, false);
    InjectKey(VK_CONTROL, true);
    Pump();
    // VK_CONTROL injected on its own sets the state of the left key.
    EXPECT_TRUE(GetKeyState(VK_LCONTROL) & 0x8000) << "the generic key stands for the left one";
    EXPECT_TRUE(GetAsyncKeyState(VK_LCONTROL) & 0x8000);
    InjectKey(VK_CONTROL, false);
    Pump();
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

TEST_F(InputTest, TimerWaitsWhileInputIsQueued) {
    HWND top = CreateTopLevel(WS_POPUP | WS_VISIBLE);
    Pump();
    SetTimer(top, 7, 50, nullptr);
    // The clock is advanced exactly the 50 ms interval, so the timer is already due when the key
    // is pressed.
    clock::Advance(50);
    PressKey('K');
    MessageSpy spy;
    spy.Watch(top);
    Pump();
    // Although it was due first, WM_TIMER comes only after all the queued key messages.
    std::vector<ExpectedMessage> expected = {{WM_KEYDOWN, kSpyPosted, 'K'}, {WM_CHAR, kSpyPosted, 'k'},
                                             {WM_KEYUP, kSpyPosted, 'K'}, {WM_TIMER, kSpyPosted, 7}};
    EXPECT_EQ(CompareMessages(spy.Messages(), expected), "");
    KillTimer(top, 7);
}

}  // namespace
}  // namespace corvale::user::testing
