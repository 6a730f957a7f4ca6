// The button's message sequences as the window system documents them, recorded by the
// message spy on the button and its parent: a press by Space or by the mouse goes through
// BM_SETSTATE with the mouse held, the release through BM_SETSTATE(FALSE) before
// WM_COMMAND; an automatic radio button reached by the keyboard clicks itself; only
// notifying buttons report BN_HILITE; BM_SETSTYLE changes only the kind; NM_CUSTOMDRAW
// asks the parent before erasing and before drawing, and honours its answers.
#include "platform/controls/button.h"
#include "platform/controls/common_controls.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

using user::ExpectedMessage;
using user::kSpyDefWindowProc;
using user::kSpyPosted;
using user::kSpySent;
using user::MessageSpy;

// Control id given to every button made by Button() unless a test passes another. The expected
// WM_COMMAND wParam and the idFrom check are built from it, so changing it here keeps them in
// step.
constexpr int kButtonId = 1400;

// Adds a button factory and a spy filter to ControlTest, so each test records only the messages
// that make up a press, not painting or hover traffic.
class ButtonMessagesTest : public ControlTest {
protected:
    // Makes the button a visible tab stop in a fixed 100 by 30 rectangle. It pumps once so
    // creation and first-paint messages are handled before a test starts recording.
    HWND Button(DWORD style, int id = kButtonId) {
        HWND b = Create(WC_BUTTON, "Press", style | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 110, 40}, id);
        Pump();
        return b;
    }
    // Watches the button and its parent for the messages that make up a press.
    void Watch(MessageSpy& spy, HWND button) {
        // Both windows are watched because the sequence mixes button messages (BM_SETSTATE,
        // WM_CAPTURECHANGED) with the parent's WM_COMMAND. The order of one against the other is
        // what the tests compare.
        spy.Watch(button);
        spy.Watch(m_parent);
        // These come from painting, hovering, text queries and typed characters, and their number
        // varies with timing. Leaving them in would make the recorded sequence differ from run to
        // run.
        for (UINT noise : {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_CTLCOLORBTN, WM_CTLCOLORSTATIC, WM_SETCURSOR,
                           WM_NCHITTEST, WM_MOUSEMOVE, WM_GETTEXT, WM_GETTEXTLENGTH, WM_GETFONT, WM_PRINTCLIENT,
                           WM_IME_SETCONTEXT, WM_IME_NOTIFY, WM_MOUSEACTIVATE, WM_NCMOUSEMOVE, WM_CHAR,
                           WM_PARENTNOTIFY})
            spy.Ignore(noise);
        spy.Ignore(WM_NOTIFY);  // NM_CUSTOMDRAW comes with every paint
    }
};

// A press by Space and a press by the mouse must give the same core: pushed state on, pushed state
// off, capture released, and BN_CLICKED last. A check box puts its BM_SETCHECK before the capture
// change.
TEST_F(ButtonMessagesTest, SpaceAndTheMouseFollowTheSameSequence) {
    struct Case {
        const char* what;
        DWORD style;
        bool mouse;
        std::vector<ExpectedMessage> expected;
    };
    // Builds the expected parent notification. For example, command(BN_CLICKED) expects a sent
    // WM_COMMAND whose wParam is MAKEWPARAM(1400, BN_CLICKED).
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
        // Only the old user buttons report their highlight, whatever BS_NOTIFY asks.
        {"a click on a notifying push button", BS_PUSHBUTTON | BS_NOTIFY, true,
         {{WM_LBUTTONDOWN, kSpyPosted},
          {BM_SETSTATE, kSpySent, TRUE},
          {WM_LBUTTONUP, kSpyPosted},
          {BM_SETSTATE, kSpySent, FALSE},
          {WM_CAPTURECHANGED},
          command(BN_CLICKED)}},
    };
    // Each case gets a fresh button and a fresh spy. The spy is made after the focus is set and
    // pumped, so the focus change's own messages are not recorded.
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
        // CompareMessages yields an empty string on a match, otherwise text that the failure
        // prints beside the case name.
        EXPECT_EQ(user::CompareMessages(spy.Messages(), c.expected), "") << c.what;
        // The capture taken during the press must be gone once the release is handled.
        EXPECT_EQ(GetCapture(), nullptr) << c.what << ": the mouse is let go";
        // Destroyed each round so the next case's button is the only window with id kButtonId.
        DestroyWindow(button);
    }
}

// BM_SETSTATE is sent directly, with no input. Only the BS_USERBUTTON case expects BN_HILITE and
// BN_UNHILITE, even though one case sets BS_NOTIFY.
TEST_F(ButtonMessagesTest, HiliteGoesOnlyToButtonsThatAskForNotifications) {
    struct Case {
        const char* what;
        DWORD style;
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"plain push button", BS_PUSHBUTTON, {}},
        {"check box", BS_CHECKBOX, {}},
        {"notifying push button", BS_PUSHBUTTON | BS_NOTIFY, {}},
        {"user button", BS_USERBUTTON, {BN_HILITE, BN_UNHILITE}},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        // Cleared after creation, so only notices caused by the BM_SETSTATE calls below are
        // counted.
        s_notices.clear();
        SendMessageA(button, BM_SETSTATE, TRUE, 0);
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, static_cast<LRESULT>(BST_PUSHED)) << c.what;
        // The second TRUE must not report again, so the user button's expected list is exactly one
        // hilite, then one unhilite from the FALSE below.
        SendMessageA(button, BM_SETSTATE, TRUE, 0);  // no change, no report
        SendMessageA(button, BM_SETSTATE, FALSE, 0);
        EXPECT_EQ(CommandCodesFrom(kButtonId), c.codes) << c.what << ": " << Describe(s_notices);
        DestroyWindow(button);
    }
}

// BM_SETSTYLE with BS_DEFPUSHBUTTON must replace only the bits under BS_TYPEMASK. BS_LEFT,
// BS_MULTILINE and WS_VISIBLE must survive.
TEST_F(ButtonMessagesTest, SetStyleReplacesOnlyTheKind) {
    HWND button = Button(BS_PUSHBUTTON | BS_LEFT | BS_MULTILINE);
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    DWORD style = static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(style & (BS_LEFT | BS_MULTILINE), static_cast<DWORD>(BS_LEFT | BS_MULTILINE)) << "the other bits stay";
    EXPECT_TRUE(style & WS_VISIBLE);
}

// Focus on an unchecked automatic radio sends BN_CLICKED without checking it. Focus on a checked
// one sends nothing, and a mouse click checks the radio and clears the rest of its group.
TEST_F(ButtonMessagesTest, ARadioReachedByTheKeyboardReportsAClickAndWaitsToBeChosen) {
    // first opens a group with WS_GROUP and second joins it. plain opens a new group, so it takes
    // no part in their single choice.
    HWND first = Button(BS_AUTORADIOBUTTON | WS_GROUP, 1401);
    HWND second = Create(WC_BUTTON, "Other", BS_AUTORADIOBUTTON | WS_VISIBLE, RECT{10, 50, 110, 80}, 1402);
    HWND plain = Create(WC_BUTTON, "Plain", BS_RADIOBUTTON | WS_VISIBLE | WS_GROUP, RECT{10, 90, 110, 120}, 1403);
    Pump();
    s_notices.clear();
    SetFocus(second);
    Pump();
    // The focus only reports a click; the dialog manager's arrows or a click choose.
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(CommandCodesFrom(1402), std::vector<UINT>{BN_CLICKED});
    // Checked by the program so the next focus arrival lands on an already chosen button.
    SendMessageA(second, BM_SETCHECK, BST_CHECKED, 0);
    s_notices.clear();
    // Moving the focus away and back gives second a new focus arrival, which must stay silent
    // because it is checked.
    SetFocus(first);
    SetFocus(second);  // already chosen: nothing more
    Pump();
    EXPECT_EQ(CommandCodesFrom(1402), std::vector<UINT>{});
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SetFocus(plain);
    Pump();
    // plain is BS_RADIOBUTTON, not automatic, so the focus alone must not check it.
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a radio the program checks waits for it";

    s_notices.clear();
    // The click on first must give exactly one BN_CLICKED from id 1401, check first, and clear
    // second in the same group.
    user::ClickWindow(first);
    Pump();
    EXPECT_EQ(CommandCodesFrom(1401), std::vector<UINT>{BN_CLICKED}) << "a click chooses once: " << Describe(s_notices);
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the group keeps one choice";
}

// The parent's handler records each custom-draw stage for this button, fills it red at pre-paint,
// and returns the case's answers. The test then checks which stages arrived and whether the button
// painted over the red.
TEST_F(ButtonMessagesTest, CustomDrawAsksTheParentAndHonoursItsAnswers) {
    // Marker colour: if a probed pixel is still this red after the paint, the button did not draw
    // its own face over the parent's fill.
    constexpr COLORREF kParentInk = RGB(255, 0, 0);
    struct Case {
        const char* what;
        DWORD style;
        LRESULT eraseAnswer;
        LRESULT paintAnswer;
        std::vector<DWORD> stages;
        bool faceDrawn;  // the button drew its own face over the parent's ink
    };
    // For example, answering pre-paint with CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT expects no
    // CDDS_POSTPAINT and faceDrawn false. Skipping the default drawing also drops the post-paint
    // request.
    const Case cases[] = {
        {"push button, default answers", BS_PUSHBUTTON, CDRF_DODEFAULT, CDRF_DODEFAULT,
         {CDDS_PREERASE, CDDS_PREPAINT}, true},
        {"push button asking for the post-paint", BS_PUSHBUTTON, CDRF_DODEFAULT, CDRF_NOTIFYPOSTPAINT,
         {CDDS_PREERASE, CDDS_PREPAINT, CDDS_POSTPAINT}, true},
        {"push button asking for the post-erase", BS_PUSHBUTTON, CDRF_NOTIFYPOSTERASE, CDRF_DODEFAULT,
         {CDDS_PREERASE, CDDS_POSTERASE, CDDS_PREPAINT}, true},
        {"push button drawn by the parent", BS_PUSHBUTTON, CDRF_DODEFAULT, CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT,
         {CDDS_PREERASE, CDDS_PREPAINT}, false},
        {"default push button", BS_DEFPUSHBUTTON, CDRF_DODEFAULT, CDRF_NOTIFYPOSTPAINT,
         {CDDS_PREERASE, CDDS_PREPAINT, CDDS_POSTPAINT}, true},
        // Without a visual theme check boxes and radio buttons do not ask.
        {"check box", BS_AUTOCHECKBOX, CDRF_DODEFAULT, CDRF_DODEFAULT, {}, true},
        {"radio button the parent would draw", BS_AUTORADIOBUTTON, CDRF_DODEFAULT, CDRF_SKIPDEFAULT, {}, true},
        {"group box", BS_GROUPBOX, CDRF_DODEFAULT, CDRF_DODEFAULT, {}, true},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        std::vector<DWORD> stages;
        UINT itemState = 0;
        // Returns false for anything but this button's NM_CUSTOMDRAW, leaving it to default
        // handling. For its own notifications it sets *result and returns true.
        s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY)
                return false;
            auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            if (draw->hdr.code != static_cast<UINT>(NM_CUSTOMDRAW) || draw->hdr.hwndFrom != button)
                return false;
            stages.push_back(draw->dwDrawStage);
            EXPECT_EQ(draw->hdr.idFrom, static_cast<UINT_PTR>(kButtonId)) << c.what;
            RECT client{};
            GetClientRect(button, &client);
            // rc must cover the whole client area; only right and bottom are compared.
            EXPECT_EQ(draw->rc.right, client.right) << c.what << ": the whole button";
            EXPECT_EQ(draw->rc.bottom, client.bottom) << c.what;
            itemState = draw->uItemState;
            // Fills only at pre-paint, so the probe differs from red only if the button draws
            // afterwards.
            if (draw->dwDrawStage == CDDS_PREPAINT) {
                HBRUSH ink = CreateSolidBrush(kParentInk);
                FillRect(draw->hdc, &draw->rc, ink);
                DeleteObject(ink);
            }
            *result = draw->dwDrawStage == CDDS_PREERASE ? c.eraseAnswer
                      : draw->dwDrawStage == CDDS_PREPAINT ? c.paintAnswer
                                                           : CDRF_DODEFAULT;
            return true;
        };
        // Invalidating with erase runs both the erase and paint phases. UpdateWindow paints
        // synchronously, so stages is complete when it returns.
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
        // Cleared before the locals the lambda captures by reference go out of scope.
        s_handler = nullptr;
        EXPECT_EQ(stages, c.stages) << c.what;
        // The pixel probe applies only where the parent was asked and could fill. Styles that send
        // no notification skip it.
        if (!c.stages.empty()) {
            HDC dc = GetDC(button);
            // A push button's frame, or the middle of a check box or radio button's box.
            bool pushLike = (c.style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
            POINT probe = pushLike ? POINT{0, 0} : POINT{6, 15};
            EXPECT_EQ(GetPixel(dc, probe.x, probe.y) != kParentInk, c.faceDrawn) << c.what;
            ReleaseDC(button, dc);
        }
        // The default push button never had the focus in this test, so the uItemState from its
        // last notification must lack CDIS_DEFAULT.
        if ((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            EXPECT_FALSE(itemState & CDIS_DEFAULT) << c.what << ": a button without the focus reports no state";
        }
        DestroyWindow(button);
    }
}

// With the focus and BM_SETSTATE(TRUE), the item state must show CDIS_SELECTED and CDIS_FOCUS but
// not CDIS_DISABLED. After EnableWindow(FALSE) it must show CDIS_DISABLED.
TEST_F(ButtonMessagesTest, CustomDrawReportsThePushAndTheFocus) {
    HWND button = Button(BS_PUSHBUTTON);
    SetFocus(button);
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    UINT itemState = 0;
    // Returns false so default handling still answers. It only copies uItemState from the latest
    // NM_CUSTOMDRAW.
    auto recordState = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(NM_CUSTOMDRAW))
            itemState = reinterpret_cast<NMCUSTOMDRAW*>(lParam)->uItemState;
        return false;
    };
    s_handler = recordState;
    // UpdateWindow paints only a pending update region, which the BM_SETSTATE above and
    // EnableWindow below are expected to leave.
    UpdateWindow(button);
    s_handler = nullptr;
    EXPECT_EQ(itemState & (CDIS_SELECTED | CDIS_FOCUS | CDIS_DISABLED), static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS));
    EnableWindow(button, FALSE);
    s_handler = recordState;
    UpdateWindow(button);
    s_handler = nullptr;
    EXPECT_TRUE(itemState & CDIS_DISABLED);
}

}  // namespace
}  // namespace corvale::controls::testing
