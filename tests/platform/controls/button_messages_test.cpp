// The button's message sequences as the window system documents them, recorded by the
// message spy on the button and its parent: a press by Space or by the mouse goes through
// BM_SETSTATE with the mouse held, the release through BM_SETSTATE(FALSE) before
// WM_COMMAND; an automatic radio button reached by the keyboard clicks itself; only
// notifying buttons report BN_HILITE; BM_SETSTYLE changes only the kind.
#include "platform/controls/button.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

using user::ExpectedMessage;
using user::kSpyDefWindowProc;
using user::kSpyPosted;
using user::kSpySent;
using user::MessageSpy;

constexpr int kButtonId = 1400;

class ButtonMessagesTest : public ControlTest {
protected:
    HWND Button(DWORD style, int id = kButtonId) {
        HWND b = Create(WC_BUTTON, "Press", style | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 110, 40}, id);
        Pump();
        return b;
    }
    // Watches the button and its parent for the messages that make up a press.
    void Watch(MessageSpy& spy, HWND button) {
        spy.Watch(button);
        spy.Watch(m_parent);
        for (UINT noise : {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_CTLCOLORBTN, WM_CTLCOLORSTATIC, WM_SETCURSOR,
                           WM_NCHITTEST, WM_MOUSEMOVE, WM_GETTEXT, WM_GETTEXTLENGTH, WM_GETFONT, WM_PRINTCLIENT,
                           WM_IME_SETCONTEXT, WM_IME_NOTIFY, WM_MOUSEACTIVATE, WM_NCMOUSEMOVE, WM_CHAR,
                           WM_PARENTNOTIFY})
            spy.Ignore(noise);
    }
};

TEST_F(ButtonMessagesTest, SpaceAndTheMouseFollowTheSameSequence) {
    struct Case {
        const char* what;
        DWORD style;
        bool mouse;
        std::vector<ExpectedMessage> expected;
    };
    auto command = [](WORD code) {
        return ExpectedMessage{WM_COMMAND, kSpySent, MAKEWPARAM(kButtonId, code)};
    };
    const Case cases[] = {
        {"Space on a push button", BS_PUSHBUTTON, false,
         {{WM_KEYDOWN, kSpyPosted, VK_SPACE},
          {BM_SETSTATE, kSpySent, TRUE},
          {WM_KEYUP, kSpyPosted, VK_SPACE},
          {BM_SETSTATE, kSpySent, FALSE},
          {WM_CAPTURECHANGED},
          command(BN_CLICKED)}},
        {"Space on a check box", BS_AUTOCHECKBOX, false,
         {{WM_KEYDOWN, kSpyPosted, VK_SPACE},
          {BM_SETSTATE, kSpySent, TRUE},
          {WM_KEYUP, kSpyPosted, VK_SPACE},
          {BM_SETSTATE, kSpySent, FALSE},
          {BM_SETCHECK, kSpySent, BST_CHECKED},
          {WM_CAPTURECHANGED},
          command(BN_CLICKED)}},
        {"a click on a push button", BS_PUSHBUTTON, true,
         {{WM_LBUTTONDOWN, kSpyPosted},
          {BM_SETSTATE, kSpySent, TRUE},
          {WM_LBUTTONUP, kSpyPosted},
          {BM_SETSTATE, kSpySent, FALSE},
          {WM_CAPTURECHANGED},
          command(BN_CLICKED)}},
        {"a click on a notifying push button", BS_PUSHBUTTON | BS_NOTIFY, true,
         {{WM_LBUTTONDOWN, kSpyPosted},
          {BM_SETSTATE, kSpySent, TRUE},
          command(BN_HILITE),
          {WM_LBUTTONUP, kSpyPosted},
          {BM_SETSTATE, kSpySent, FALSE},
          command(BN_UNHILITE),
          {WM_CAPTURECHANGED},
          command(BN_CLICKED)}},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        SetFocus(button);
        Pump();
        MessageSpy spy;
        Watch(spy, button);
        if (c.mouse) {
            user::ClickWindow(button);
        } else {
            user::PressKey(VK_SPACE);
        }
        Pump();
        EXPECT_EQ(user::CompareMessages(spy.Messages(), c.expected), "") << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what << ": the mouse is let go";
        DestroyWindow(button);
    }
}

TEST_F(ButtonMessagesTest, HiliteGoesOnlyToButtonsThatAskForNotifications) {
    struct Case {
        const char* what;
        DWORD style;
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"plain push button", BS_PUSHBUTTON, {}},
        {"check box", BS_CHECKBOX, {}},
        {"notifying push button", BS_PUSHBUTTON | BS_NOTIFY, {BN_HILITE, BN_UNHILITE}},
        {"user button", BS_USERBUTTON, {BN_HILITE, BN_UNHILITE}},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        s_notices.clear();
        SendMessageA(button, BM_SETSTATE, TRUE, 0);
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, static_cast<LRESULT>(BST_PUSHED)) << c.what;
        SendMessageA(button, BM_SETSTATE, TRUE, 0);  // no change, no report
        SendMessageA(button, BM_SETSTATE, FALSE, 0);
        EXPECT_EQ(CodesFrom(kButtonId), c.codes) << c.what << ": " << Describe(s_notices);
        DestroyWindow(button);
    }
}

TEST_F(ButtonMessagesTest, SetStyleReplacesOnlyTheKind) {
    HWND button = Button(BS_PUSHBUTTON | BS_LEFT | BS_MULTILINE);
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    DWORD style = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(style & (BS_LEFT | BS_MULTILINE), static_cast<DWORD>(BS_LEFT | BS_MULTILINE)) << "the other bits stay";
    EXPECT_TRUE(style & WS_VISIBLE);
}

TEST_F(ButtonMessagesTest, AnAutomaticRadioReachedByTheKeyboardIsChosen) {
    HWND first = Button(BS_AUTORADIOBUTTON | WS_GROUP, 1401);
    HWND second = Create(WC_BUTTON, "Other", BS_AUTORADIOBUTTON | WS_VISIBLE, RECT{10, 50, 110, 80}, 1402);
    HWND plain = Create(WC_BUTTON, "Plain", BS_RADIOBUTTON | WS_VISIBLE | WS_GROUP, RECT{10, 90, 110, 120}, 1403);
    Pump();
    s_notices.clear();
    SetFocus(second);
    Pump();
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(CodesFrom(1402), std::vector<UINT>{BN_CLICKED});
    SetFocus(second);  // already chosen: nothing more
    SetFocus(first);
    Pump();
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the group keeps one choice";
    SetFocus(plain);
    Pump();
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a radio the program checks waits for it";

    s_notices.clear();
    user::ClickWindow(second);
    Pump();
    EXPECT_EQ(CodesFrom(1402), std::vector<UINT>{BN_CLICKED}) << "a click chooses once: " << Describe(s_notices);
}

}  // namespace
}  // namespace corvale::controls::testing
