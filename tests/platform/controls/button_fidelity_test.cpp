// Buttons as the system documents them, family by family: what a radio button does when
// the keyboard brings the focus, the custom-draw answers and states, the dialog codes,
// double clicks, and the later messages of split buttons, command links, pictures, text
// margins and ideal sizes.
#include "platform/controls/button.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/control_support.h"
#include "platform/core/win_error.h"
#include "platform/gdi/image_list.h"

#include "platform/core/geometry.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Control id of the buttons under test; CommandCodesFrom(kButtonId) picks out their WM_COMMAND
// codes, and buttons made alongside take kButtonId + 1 and up so their notices stay apart.
constexpr int kButtonId = 1500;

// Fixture whose helpers make a visible tab-stop button, click it with mouse messages and record
// split-button drop-downs; tests that install their own s_handler clear it themselves, and
// TearDown clears any that is left.
class ButtonFidelityTest : public ControlTest {
protected:
    // Adds WS_VISIBLE and WS_TABSTOP to the style asked. The default rectangle {10, 10, 150, 50}
    // gives a 140 by 40 button, the size the split-button and drawing tests count on. Pumping
    // after creation lets the messages of creation be handled before a test starts counting.
    HWND Button(DWORD style, RECT r = RECT{10, 10, 150, 50}, int id = kButtonId) {
        HWND b = Create(WC_BUTTON, "Press", style | WS_VISIBLE | WS_TABSTOP, r, id);
        Pump();
        return b;
    }
    // Where in the button (client coordinates) a click lands, as the mouse gives it.
    void ClickAt(HWND button, int x, int y) {
        // Down then up at one point with no move between, so the release lands inside and counts
        // as a click; the Pump afterwards lets the notices the click caused reach the parent's
        // record.
        SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }
    // The parent records the button rectangle each drop-down notification carried.
    void ListenForDropDowns() {
        // Returns false so the parent still handles BCN_DROPDOWN as usual, and only the rectangle
        // is copied out; the handler holds this, so it must not outlive the fixture.
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == BCN_DROPDOWN)
                m_dropDowns.push_back(reinterpret_cast<NMBCDROPDOWN*>(lParam)->rcButton);
            return false;
        };
    }
    // s_handler is cleared before the base teardown so no handler capturing this fixture or a
    // test's locals runs after they are gone.
    void TearDown() override {
        s_handler = nullptr;
        ControlTest::TearDown();
    }
    // One rectangle per BCN_DROPDOWN, in order of arrival; tests clear it before each click.
    std::vector<RECT> m_dropDowns;
};

TEST_F(ButtonFidelityTest, FocusFromTheKeyboardClicksARadioButtonNotYetChosen) {
    struct Case {
        const char* what;
        DWORD style;
        bool checkedBefore;
        std::vector<UINT> codes;
        LRESULT checkedAfter;
    };
    const Case cases[] = {
        // The parent hears of it; the dialog manager, not the focus, checks the button.
        {"automatic radio", BS_AUTORADIOBUTTON, false, {BN_CLICKED}, BST_UNCHECKED},
        {"radio the program checks", BS_RADIOBUTTON, false, {BN_CLICKED}, BST_UNCHECKED},
        {"automatic radio already chosen", BS_AUTORADIOBUTTON, true, {}, BST_CHECKED},
        {"radio already checked", BS_RADIOBUTTON, true, {}, BST_CHECKED},
        {"check box", BS_AUTOCHECKBOX, false, {}, BST_UNCHECKED},
        {"push button", BS_PUSHBUTTON, false, {}, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        // WS_GROUP makes each button a group of its own, so no neighbour's check takes part.
        HWND button = Button(c.style | WS_GROUP);
        if (c.checkedBefore)
            SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
        // The focus is put on the parent and pumped before s_notices is cleared, so the only
        // notices counted are those that SetFocus(button) causes.
        SetFocus(m_parent);
        Pump();
        s_notices.clear();
        SetFocus(button);
        Pump();
        // An unchecked radio answers the focus with one BN_CLICKED, a checked radio with nothing,
        // and the check box and push button with nothing.
        EXPECT_EQ(CommandCodesFrom(kButtonId), c.codes) << c.what;
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.checkedAfter) << c.what;
        // Destroyed so the next case can reuse kButtonId without two buttons reporting under it.
        DestroyWindow(button);
    }
}

// Each case repaints the button with erasing and records the custom-draw stages the parent is
// asked about. The parent answers eraseAnswer at CDDS_PREERASE and CDRF_DODEFAULT at any other
// stage, and every case expects CDIS_DEFAULT clear in the item state of the last stage seen.
TEST_F(ButtonFidelityTest, CustomDrawCallsAFocusedPushButtonTheDefaultAndASkippedEraseEndsTheDrawing) {
    struct Case {
        const char* what;
        DWORD style;
        bool focused;
        LRESULT eraseAnswer;
        bool isDefault;
        std::vector<DWORD> stages;
    };
    const Case cases[] = {
        {"push button", BS_PUSHBUTTON, false, CDRF_DODEFAULT, false, {CDDS_PREERASE, CDDS_PREPAINT}},
        {"focused push button", BS_PUSHBUTTON, true, CDRF_DODEFAULT, false, {CDDS_PREERASE, CDDS_PREPAINT}},
        {"default push button", BS_DEFPUSHBUTTON, false, CDRF_DODEFAULT, false, {CDDS_PREERASE, CDDS_PREPAINT}},
        // Without a visual theme only push buttons ask.
        {"focused check box", BS_AUTOCHECKBOX, true, CDRF_DODEFAULT, false, {}},
        {"parent takes the erase", BS_PUSHBUTTON, false, CDRF_SKIPDEFAULT, false, {CDDS_PREERASE}},
        {"parent takes the erase, asks after it", BS_PUSHBUTTON, false, CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTERASE, false,
         {CDDS_PREERASE}},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        if (c.focused)
            SetFocus(button);
        else
            SetFocus(m_parent);
        Pump();
        std::vector<DWORD> stages;
        UINT itemState = 0;
        // Captures stages, itemState and c by reference, so it is cleared right after the paint,
        // before these locals go out of scope; returning true with *result set gives the button
        // the parent's answer.
        s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(NM_CUSTOMDRAW))
                return false;
            auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            stages.push_back(draw->dwDrawStage);
            // Overwritten at each stage, so the check below reads the state sent with the last
            // one.
            itemState = draw->uItemState;
            *result = draw->dwDrawStage == CDDS_PREERASE ? c.eraseAnswer : CDRF_DODEFAULT;
            return true;
        };
        // Invalidating with erase TRUE and then calling UpdateWindow paints at once, so the stages
        // are recorded before the handler is removed.
        InvalidateRect(button, nullptr, TRUE);
        UpdateWindow(button);
        s_handler = nullptr;
        // A CDRF_SKIPDEFAULT answer to the erase ends the drawing: only {CDDS_PREERASE} is seen,
        // with no CDDS_PREPAINT, and adding CDRF_NOTIFYPOSTERASE brings no post-erase stage
        // either.
        EXPECT_EQ(stages, c.stages) << c.what;
        EXPECT_EQ((itemState & CDIS_DEFAULT) != 0, c.isDefault) << c.what;
        DestroyWindow(button);
    }
}

// Push, split and command-link buttons report DLGC_UNDEFPUSHBUTTON and their default forms
// DLGC_DEFPUSHBUTTON; an automatic radio adds DLGC_RADIOBUTTON; owner-drawn buttons and check
// boxes report DLGC_BUTTON alone; a group box reports only DLGC_STATIC.
TEST_F(ButtonFidelityTest, DialogCodesByKind) {
    struct Case {
        DWORD style;
        LRESULT code;
    };
    const Case cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_OWNERDRAW, DLGC_BUTTON},
        {BS_SPLITBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFSPLITBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_COMMANDLINK, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFCOMMANDLINK, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
        DestroyWindow(button);
    }
}

// A click by the mouse, by Space or by BM_CLICK is one BN_CLICKED and moves an automatic
// kind on: a check box between checked and not, a three-state box through the third
// state, a radio button to checked. A press released outside the button is no click.
TEST_F(ButtonFidelityTest, EveryWayOfClickingMovesTheAutomaticKindsOn) {
    // How one click is delivered: BM_CLICK, Space down then up, a mouse press and release inside,
    // or a press dragged out to (500, 500) before the release.
    enum class Way { Message, Space, Mouse, MouseOutside };
    struct Case {
        const char* what;
        DWORD style;
        Way way;
        std::vector<LRESULT> checks;  // after each of as many clicks
        int clicks;                   // BN_CLICKED the parent gets for each
    };
    const Case cases[] = {
        {"check box by BM_CLICK", BS_AUTOCHECKBOX, Way::Message, {BST_CHECKED, BST_UNCHECKED}, 1},
        {"check box by Space", BS_AUTOCHECKBOX, Way::Space, {BST_CHECKED, BST_UNCHECKED}, 1},
        {"check box by the mouse", BS_AUTOCHECKBOX, Way::Mouse, {BST_CHECKED, BST_UNCHECKED}, 1},
        {"check box released outside", BS_AUTOCHECKBOX, Way::MouseOutside, {BST_UNCHECKED}, 0},
        {"three states by BM_CLICK", BS_AUTO3STATE, Way::Message, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}, 1},
        {"three states by Space", BS_AUTO3STATE, Way::Space, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}, 1},
        {"radio by BM_CLICK", BS_AUTORADIOBUTTON, Way::Message, {BST_CHECKED, BST_CHECKED}, 1},
        {"radio by the mouse", BS_AUTORADIOBUTTON, Way::Mouse, {BST_CHECKED, BST_CHECKED}, 1},
        {"a check box the program checks", BS_CHECKBOX, Way::Message, {BST_UNCHECKED}, 1},
        {"a radio the program checks", BS_RADIOBUTTON, Way::Space, {BST_UNCHECKED}, 1},
        {"push button by Space", BS_PUSHBUTTON, Way::Space, {BST_UNCHECKED}, 1},
        {"push button released outside", BS_PUSHBUTTON, Way::MouseOutside, {BST_UNCHECKED}, 0},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style | WS_GROUP);
        SetFocus(button);
        Pump();
        // One round per entry in checks, so a check box clicked twice goes checked then unchecked,
        // and a three-state box goes checked, indeterminate, unchecked.
        for (size_t i = 0; i < c.checks.size(); ++i) {
            s_notices.clear();
            switch (c.way) {
            case Way::Message: SendMessageA(button, BM_CLICK, 0, 0); break;
            case Way::Space:
                SendMessageA(button, WM_KEYDOWN, VK_SPACE, 0);
                // While Space is held the button must show BST_PUSHED; the click itself comes with
                // the key-up.
                EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.what << ": pushed while down";
                SendMessageA(button, WM_KEYUP, VK_SPACE, 0);
                break;
            case Way::Mouse: ClickAt(button, 5, 5); break;
            case Way::MouseOutside:
                SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                // (500, 500) lies outside the 140 by 40 button, so the move alone must drop the
                // pushed look before the release.
                SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 500));
                EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.what << ": let go outside";
                SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
                break;
            }
            Pump();
            std::vector<UINT> codes = CommandCodesFrom(kButtonId);
            // Counting BN_CLICKED rather than comparing the whole list lets other codes pass;
            // Describe(s_notices) prints everything heard when the count is off.
            EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(BN_CLICKED)), c.clicks)
                << c.what << " click " << i << ": " << Describe(s_notices);
            // A radio clicked a second time by BM_CLICK stays BST_CHECKED, and BS_CHECKBOX and
            // BS_RADIOBUTTON report the click but stay BST_UNCHECKED.
            EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), c.checks[i]) << c.what << " click " << i;
            EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << c.what << " click " << i;
            // After every way of clicking, the press released outside included, the button must
            // have let go of the mouse capture.
            EXPECT_EQ(GetCapture(), nullptr) << c.what << " click " << i << ": the mouse is let go";
        }
        DestroyWindow(button);
    }
}

// BM_GETSTATE holds the check, the focus and the pushed state together; a push button
// has no check to set.
TEST_F(ButtonFidelityTest, TheStateHoldsCheckFocusAndPush) {
    // BS_CHECKBOX, so the check changes only through BM_SETCHECK.
    HWND box = Button(BS_CHECKBOX);
    SetFocus(m_parent);
    Pump();
    EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0), 0);
    SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0), BST_CHECKED);
    SetFocus(box);
    // There is no Pump between SetFocus and BM_GETSTATE, so BST_FOCUS must be set as soon as
    // SetFocus returns.
    EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
    SendMessageA(box, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS | BST_PUSHED);
    SendMessageA(box, BM_SETSTATE, FALSE, 0);
    // BST_INDETERMINATE sent to a two-state box is kept as checked, as the next expectation shows.
    SendMessageA(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED) << "two states: the third reads as checked";
    SetFocus(m_parent);
    EXPECT_EQ(SendMessageA(box, BM_GETSTATE, 0, 0), BST_CHECKED);

    HWND push = Button(BS_PUSHBUTTON, RECT{10, 60, 150, 100}, kButtonId + 1);
    // A push button ignores BM_SETCHECK, so both its check and its state stay 0.
    SendMessageA(push, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(push, BM_GETSTATE, 0, 0), 0);
}

// An automatic radio button clicked is the only one checked in its group (up to the next
// WS_GROUP) and the group's tab stop; a radio unchecked stops being a tab stop. A radio
// the program checks leaves the others alone.
TEST_F(ButtonFidelityTest, AnAutomaticRadioIsTheOnlyOneCheckedInItsGroup) {
    // first to third form one group, started by WS_GROUP on first; other starts a second group, so
    // a click in the first group must leave it alone.
    HWND first = Button(BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 150, 30}, kButtonId);
    HWND second = Button(BS_AUTORADIOBUTTON, RECT{10, 40, 150, 60}, kButtonId + 1);
    HWND third = Button(BS_AUTORADIOBUTTON, RECT{10, 70, 150, 90}, kButtonId + 2);
    HWND other = Button(BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 100, 150, 120}, kButtonId + 3);
    HWND all[] = {first, second, third, other};
    auto checks = [&] {
        std::vector<LRESULT> got;
        for (HWND b : all)
            got.push_back(SendMessageA(b, BM_GETCHECK, 0, 0));
        return got;
    };
    // Both checks are set by the program first, so the click on second must uncheck first while
    // other stays checked.
    SendMessageA(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(second, BM_CLICK, 0, 0);
    // After BM_CLICK on second: first unchecked, second checked, third still unchecked, and other
    // still checked in its own group.
    EXPECT_EQ(checks(), (std::vector<LRESULT>{BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED, BST_CHECKED}));
    EXPECT_TRUE(GetWindowLongA(second, GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongA(first, GWL_STYLE) & WS_TABSTOP) << "unchecked, no longer the tab stop";
    // BM_SETCHECK on third leaves second checked as well, giving two checked buttons in one group;
    // only the click keeps the group to one.
    SendMessageA(third, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(checks(), (std::vector<LRESULT>{BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_CHECKED}))
        << "BM_SETCHECK checks one button only";
}

// BM_SETIMAGE answers the image it replaces; BM_SETSTYLE changes the kind and keeps the
// rest of the style.
TEST_F(ButtonFidelityTest, SetImageAnswersThePreviousAndSetStyleKeepsTheRest) {
    HWND button = Button(BS_PUSHBUTTON | BS_LEFT);
    HBITMAP one = CreateBitmap(8, 8, 1, 32, nullptr);
    HBITMAP two = CreateBitmap(8, 8, 1, 32, nullptr);
    // The first BM_SETIMAGE answers 0 because no image was set; each later one answers the image
    // it replaces, and setting 0 removes the image.
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(one)), 0);
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(two)),
              reinterpret_cast<LRESULT>(one));
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(two));
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(two));
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    // The button is destroyed before the bitmaps are deleted, so it never holds the handle of a
    // deleted bitmap.
    DestroyWindow(button);
    DeleteObject(one);
    DeleteObject(two);

    HWND styled = Button(BS_PUSHBUTTON | BS_LEFT | BS_MULTILINE);
    // BM_SETSTYLE with redraw TRUE changes only the BS_TYPEMASK part; BS_LEFT, BS_MULTILINE,
    // WS_VISIBLE and WS_TABSTOP are checked to survive it.
    SendMessageA(styled, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    DWORD style = static_cast<DWORD>(GetWindowLongA(styled, GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(style & (BS_LEFT | BS_MULTILINE | WS_VISIBLE | WS_TABSTOP),
              static_cast<DWORD>(BS_LEFT | BS_MULTILINE | WS_VISIBLE | WS_TABSTOP));
    // The dialog code follows the new kind at once.
    EXPECT_EQ(SendMessageA(styled, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    SendMessageA(styled, BM_SETSTYLE, BS_AUTOCHECKBOX, TRUE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(styled, GWL_STYLE)) & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
    // After the change to BS_AUTOCHECKBOX a BM_CLICK checks the box, so behaviour follows the
    // stored kind.
    SendMessageA(styled, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(styled, BM_GETCHECK, 0, 0), BST_CHECKED) << "it now behaves as its new kind";
}

// Only a button with BS_NOTIFY tells its parent of the focus; a press cut short by the loss
// of the mouse is no click; a group box lets the mouse through to what lies inside it.
TEST_F(ButtonFidelityTest, FocusNoticesNeedNotifyAndALostPressIsNoClick) {
    struct Case {
        const char* what;
        DWORD style;
        std::vector<UINT> codes;
    };
    const Case cases[] = {
        {"push button", BS_PUSHBUTTON, {}},
        {"push button with BS_NOTIFY", BS_PUSHBUTTON | BS_NOTIFY, {BN_SETFOCUS, BN_KILLFOCUS}},
        {"check box", BS_AUTOCHECKBOX, {}},
        {"check box with BS_NOTIFY", BS_AUTOCHECKBOX | BS_NOTIFY, {BN_SETFOCUS, BN_KILLFOCUS}},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        SetFocus(m_parent);
        Pump();
        s_notices.clear();
        // The focus goes in and out with no pump between; BS_NOTIFY gives BN_SETFOCUS then
        // BN_KILLFOCUS in that order, and without it nothing is sent.
        SetFocus(button);
        SetFocus(m_parent);
        Pump();
        EXPECT_EQ(CommandCodesFrom(kButtonId), c.codes) << c.what;
        DestroyWindow(button);
    }

    HWND button = Button(BS_AUTOCHECKBOX);
    s_notices.clear();
    // The press takes the mouse capture and shows the pushed look.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), button);
    EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    // ReleaseCapture stands for the mouse being taken away mid-press, and the pushed look must end
    // with it.
    ReleaseCapture();
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "the press ends with the mouse";
    // The later button-up no longer counts: no WM_COMMAND is sent and the automatic check box
    // stays unchecked.
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_TRUE(CommandCodesFrom(kButtonId).empty()) << Describe(s_notices);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);

    HWND group = Button(BS_GROUPBOX, RECT{10, 60, 150, 150}, kButtonId + 1);
    RECT r{};
    // WM_NCHITTEST takes screen coordinates, hence the window rectangle; the point 20 pixels in
    // from its top-left corner lies inside the group box, where HTTRANSPARENT passes the mouse on.
    GetWindowRect(group, &r);
    EXPECT_EQ(SendMessageA(group, WM_NCHITTEST, 0, MAKELPARAM(r.left + 20, r.top + 20)), HTTRANSPARENT);
}

TEST_F(ButtonFidelityTest, DoubleClicksReachTheParentFromTheKindsThatSendThem) {
    struct Case {
        DWORD style;
        bool sends;
    };
    const Case cases[] = {
        {BS_USERBUTTON, true},   {BS_RADIOBUTTON, true},         {BS_OWNERDRAW, true},
        {BS_PUSHBUTTON, false},  {BS_PUSHBUTTON | BS_NOTIFY, true}, {BS_AUTOCHECKBOX, false},
    };
    for (const Case& c : cases) {
        HWND button = Button(c.style);
        s_notices.clear();
        // The double click is followed by a button-up so the press ends as it would with a real
        // mouse.
        SendMessageA(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
        std::vector<UINT> codes = CommandCodesFrom(kButtonId);
        // Only the presence of BN_DOUBLECLICKED is tested, so other codes the double click brings
        // do not matter.
        bool sent = std::find(codes.begin(), codes.end(), static_cast<UINT>(BN_DOUBLECLICKED)) != codes.end();
        EXPECT_EQ(sent, c.sends) << "style " << c.style;
        DestroyWindow(button);
    }
}

TEST_F(ButtonFidelityTest, ASplitButtonDropsDownFromItsPartAndClicksElsewhere) {
    ListenForDropDowns();
    struct Case {
        const char* what;
        UINT splitStyle;
        POINT at;
        bool dropsDown;
    };
    // The button is 140 wide: its part is the 16 pixels at the right, or at the left.
    const Case cases[] = {
        {"the arrow part", 0, {132, 20}, true},
        {"the face", 0, {40, 20}, false},
        {"the left part of a left-aligned split", BCSS_ALIGNLEFT, {6, 20}, true},
        {"the right end of a left-aligned split", BCSS_ALIGNLEFT, {132, 20}, false},
        {"anywhere on a button without a split", BCSS_NOSPLIT, {40, 20}, true},
    };
    for (const Case& c : cases) {
        HWND button = Button(BS_SPLITBUTTON);
        // Only BCSIF_STYLE is in the mask, so the glyph and size stay as the button had them.
        BUTTON_SPLITINFO info{BCSIF_STYLE, nullptr, c.splitStyle, {0, 0}};
        EXPECT_TRUE(SendMessageA(button, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&info))) << c.what;
        m_dropDowns.clear();
        s_notices.clear();
        // Client x runs from 0 to 139: the default right-hand part covers 124 to 139, so x 132
        // drops down and x 40 is the face; with BCSS_ALIGNLEFT the part is 0 to 15, so x 6 drops
        // down and x 132 does not; BCSS_NOSPLIT makes every point drop down.
        ClickAt(button, c.at.x, c.at.y);
        std::vector<UINT> codes = CommandCodesFrom(kButtonId);
        EXPECT_EQ(m_dropDowns.size(), c.dropsDown ? 1u : 0u) << c.what;
        // A drop-down sends no WM_COMMAND at all, while a click on the face sends at least one.
        EXPECT_EQ(codes.empty(), c.dropsDown) << c.what << ": a drop-down is no click";
        if (!m_dropDowns.empty()) {
            // rcButton is the whole client rectangle, 140 by 40, not only the split part.
            EXPECT_EQ(m_dropDowns[0].right, 140) << c.what << ": the whole button's rectangle";
            EXPECT_EQ(m_dropDowns[0].bottom, 40) << c.what;
        }
        DestroyWindow(button);
    }
}

TEST_F(ButtonFidelityTest, SplitInfoAndDropDownStateBelongToSplitButtons) {
    HWND split = Button(BS_SPLITBUTTON);
    HWND push = Button(BS_PUSHBUTTON, RECT{10, 60, 150, 100}, kButtonId + 1);
    BUTTON_SPLITINFO set{BCSIF_STYLE | BCSIF_SIZE, nullptr, BCSS_STRETCH, {24, 0}};
    EXPECT_TRUE(SendMessageA(split, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&set)));
    // A push button accepts split info too; of these messages only BCM_SETDROPDOWNSTATE is refused
    // by a push button.
    EXPECT_TRUE(SendMessageA(push, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&set))) << "every kind keeps it";
    BUTTON_SPLITINFO got{BCSIF_STYLE | BCSIF_SIZE, nullptr, 0, {0, 0}};
    EXPECT_TRUE(SendMessageA(split, BCM_GETSPLITINFO, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.uSplitStyle, static_cast<UINT>(BCSS_STRETCH));
    EXPECT_EQ(got.size.cx, 24);
    EXPECT_TRUE(SendMessageA(split, BCM_SETDROPDOWNSTATE, TRUE, 0));
    // BCM_SETDROPDOWNSTATE answers TRUE for the split button and FALSE for the push button.
    EXPECT_FALSE(SendMessageA(push, BCM_SETDROPDOWNSTATE, TRUE, 0));

    // The dialog manager moves the default with the push button's kinds: a split button
    // stays one.
    SendMessageA(split, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongA(split, GWL_STYLE) & BS_TYPEMASK, BS_DEFSPLITBUTTON);
    // Setting BS_PUSHBUTTON turns it back into BS_SPLITBUTTON, not into a plain push button.
    SendMessageA(split, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongA(split, GWL_STYLE) & BS_TYPEMASK, BS_SPLITBUTTON);
}

TEST_F(ButtonFidelityTest, OnlyACommandLinkHasANote) {
    HWND link = Button(BS_COMMANDLINK, RECT{10, 10, 250, 80});
    HWND push = Button(BS_PUSHBUTTON, RECT{10, 90, 150, 120}, kButtonId + 1);
    const char16_t note[] = u"Keeps every page";
    // The last error is cleared first so ERROR_NOT_SUPPORTED is known to come from this
    // BCM_SETNOTE.
    SetLastError(0);
    EXPECT_FALSE(SendMessageA(push, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(SendMessageA(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note)));
    // The note has 16 characters, and the length leaves out the terminator.
    EXPECT_EQ(SendMessageA(link, BCM_GETNOTELENGTH, 0, 0), 16);

    struct Case {
        DWORD size;
        LRESULT answer;
        DWORD sizeAfter;
    };
    // Sizes count characters with the terminator, so 16 + 1 = 17 are needed: 4 and 16 fail and set
    // size to 17, 17 succeeds and stays 17, and 64 succeeds with size left at 64.
    const Case cases[] = {{4, FALSE, 17}, {16, FALSE, 17}, {17, TRUE, 17}, {64, TRUE, 64}};
    for (const Case& c : cases) {
        char16_t buffer[64] = {};
        DWORD size = c.size;
        EXPECT_EQ(SendMessageA(link, BCM_GETNOTE, reinterpret_cast<WPARAM>(&size), reinterpret_cast<LPARAM>(buffer)),
                  c.answer)
            << c.size;
        EXPECT_EQ(size, c.sizeAfter) << c.size;
        if (c.answer) {
            // The text is compared only on success; on failure the buffer is not checked.
            EXPECT_EQ(std::u16string(buffer), std::u16string(note));
        }
    }
}

TEST_F(ButtonFidelityTest, TheIdealSizeHoldsTextMarginsPicturesAndTheSplitPart) {
    // width goes in as size.cx; EXPECT_TRUE inside the lambda records a failed call without
    // stopping the test.
    auto ideal = [](HWND button, LONG width = 0) {
        SIZE size{width, 0};
        EXPECT_TRUE(SendMessageA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)));
        return size;
    };
    HWND push = Button(BS_PUSHBUTTON);
    SIZE plain = ideal(push);
    EXPECT_GT(plain.cx, 8);
    EXPECT_GT(plain.cy, 8);

    RECT margin{5, 3, 7, 2};
    // Margins of left 5, top 3, right 7 and bottom 2 add 5 + 7 = 12 to the ideal width and 3 + 2 =
    // 5 to its height.
    EXPECT_TRUE(SendMessageA(push, BCM_SETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&margin)));
    RECT read{};
    SendMessageA(push, BCM_GETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.left, 5);
    EXPECT_EQ(read.right, 7);
    SIZE margined = ideal(push);
    EXPECT_EQ(margined.cx, plain.cx + 12);
    EXPECT_EQ(margined.cy, plain.cy + 5);

    // A 20 by 30 image list with margins left 2 and right 3, aligned left: the width grows by 20 +
    // 2 + 3 = 25, and the height becomes the larger of the text height and 30 + 8.
    HIMAGELIST images = ImageList_Create(20, 30, ILC_COLOR24, 1, 0);
    BUTTON_IMAGELIST pictures{images, RECT{2, 0, 3, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    EXPECT_TRUE(SendMessageA(push, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&pictures)));
    BUTTON_IMAGELIST readBack{};
    SendMessageA(push, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&readBack));
    EXPECT_EQ(readBack.himl, images);
    EXPECT_EQ(readBack.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_LEFT));
    SIZE pictured = ideal(push);
    EXPECT_EQ(pictured.cx, margined.cx + 25) << "the picture and its margins beside the text";
    EXPECT_EQ(pictured.cy, std::max<LONG>(margined.cy, 30 + 8));

    HWND split = Button(BS_SPLITBUTTON, RECT{10, 60, 150, 100}, kButtonId + 1);
    // A split button's ideal width is a plain push button's plus 16 for its part; the margins and
    // pictures set on push belong to that window only.
    EXPECT_EQ(ideal(split).cx, plain.cx + 16) << "the drop-down part";

    HWND link = Button(BS_COMMANDLINK, RECT{10, 110, 300, 180}, kButtonId + 2);
    // A command link asked for 200 wide answers 200 wide.
    SIZE titleOnly = ideal(link, 200);
    EXPECT_EQ(titleOnly.cx, 200) << "a command link keeps the width asked";
    const char16_t note[] = u"A note long enough to need a second line at this width, and a third";
    SendMessageA(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note));
    SIZE withNote = ideal(link, 200);
    // At 200 wide the note wraps and lies under the title, so the height grows by more than 10; at
    // 120 wide it wraps into still more lines.
    EXPECT_GT(withNote.cy, titleOnly.cy + 10) << "the note goes under the title";
    EXPECT_GT(ideal(link, 120).cy, withNote.cy) << "a narrower link needs more lines";
    ImageList_Destroy(images);
}

TEST_F(ButtonFidelityTest, SplitButtonsAndCommandLinksAreDrawnInTheClassicLook) {
    HWND split = Button(BS_SPLITBUTTON);
    HWND link = Button(BS_COMMANDLINK, RECT{10, 60, 250, 130}, kButtonId + 1);
    const char16_t note[] = u"Note text";
    SendMessageA(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(note));
    // UpdateWindow paints both buttons before their pixels are read through GetDC.
    UpdateWindow(split);
    UpdateWindow(link);
    // Counts pixels whose red, green and blue add up to less than 200, as a rough sign of drawn
    // ink against the button face.
    auto darkIn = [](HWND button, RECT area) {
        HDC dc = GetDC(button);
        int dark = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
                    ++dark;
            }
        ReleaseDC(button, dc);
        return dark;
    };
    // x 126 to 135 and y 14 to 25 lie inside the right-hand 16-pixel part (x 124 to 139), around
    // the middle of the 40-pixel height.
    EXPECT_GT(darkIn(split, RECT{126, 14, 136, 26}), 3) << "the drop-down arrow in its part";
    // The title band is y 4 to 23 and the note band y 26 to 49, both from x 24, so the note must
    // be drawn below the title.
    EXPECT_GT(darkIn(link, RECT{24, 4, 200, 24}), 10) << "the title";
    EXPECT_GT(darkIn(link, RECT{24, 26, 200, 50}), 5) << "the note under it";
}

// ---- sequences of messages, as the button and its parent get them

using user::ExpectedMessage;
using user::kSpyPosted;
using user::kSpySent;

// Sent after the action under test: what is logged before it happened during the action, and a
// WM_PAINT logged after it was posted rather than sent.
constexpr UINT kMarker = WM_APP + 7;

// All sixteen kinds, for tests that loop over every kind.
const DWORD kEveryKind[] = {BS_PUSHBUTTON,  BS_DEFPUSHBUTTON,   BS_CHECKBOX,     BS_AUTOCHECKBOX, BS_RADIOBUTTON,
                            BS_3STATE,      BS_AUTO3STATE,      BS_GROUPBOX,     BS_USERBUTTON,   BS_AUTORADIOBUTTON,
                            BS_PUSHBOX,     BS_OWNERDRAW,       BS_SPLITBUTTON,  BS_DEFSPLITBUTTON, BS_COMMANDLINK,
                            BS_DEFCOMMANDLINK};

// Compares MessageSpy logs of a button and its parent against expected sequences, using kMarker to
// split what happened during a call from what came later.
class ButtonSequenceTest : public ButtonFidelityTest {
protected:
    // A child as the documented tests make it: "test", 50x14, id 0x0E, BS_NOTIFY.
    HWND Small(DWORD kind, DWORD extra = 0) {
        HWND b = Create(WC_BUTTON, "test", kind | BS_NOTIFY | extra, RECT{0, 0, 50, 14}, kSmallId);
        Pump();
        return b;
    }
    // Logs both the button and its parent but drops the listed messages, which come from painting,
    // text queries, IME, hit testing and notifications, so the sequences do not hang on those
    // details.
    void Watch(user::MessageSpy& spy, HWND button) {
        spy.Watch(button);
        spy.Watch(m_parent);
        for (UINT noise : {WM_ERASEBKGND, WM_NCPAINT, WM_CTLCOLORBTN, WM_CTLCOLORSTATIC, WM_GETTEXT, WM_GETTEXTLENGTH,
                           WM_IME_SETCONTEXT, WM_IME_NOTIFY, WM_GETICON, WM_NCHITTEST, WM_NOTIFY, WM_SETCURSOR,
                           WM_PARENTNOTIFY, WM_MOUSEACTIVATE, WM_GETDLGCODE})
            spy.Ignore(noise);
    }
    // What was logged up to and with the first paint of the button (and the parent's
    // WM_DRAWITEM right after it, when asked).
    static std::vector<user::SpyMessage> UpToThePaint(const std::vector<user::SpyMessage>& all, HWND button,
                                                      bool withDrawItem = false) {
        // If the button never gets WM_PAINT the whole log is returned; with withDrawItem and the
        // paint as the last entry, nothing is added after it.
        std::vector<user::SpyMessage> got;
        for (size_t i = 0; i < all.size(); ++i) {
            got.push_back(all[i]);
            if (all[i].message == WM_PAINT && all[i].hwnd == button) {
                if (withDrawItem && i + 1 < all.size())
                    got.push_back(all[i + 1]);
                break;
            }
        }
        return got;
    }
    ExpectedMessage Command(WORD code) const {
        // lParam is std::nullopt, so the control handle is not compared; wParam holds kSmallId in
        // the low word and the code in the high word.
        return ExpectedMessage{WM_COMMAND, kSpySent, MAKEWPARAM(kSmallId, code), std::nullopt, m_parent};
    }
    static constexpr int kSmallId = 0x0E;
};

TEST_F(ButtonSequenceTest, TheKindReadsBackAsGivenButAUserButtonIsAPushButton) {
    for (DWORD kind : kEveryKind) {
        HWND button = Small(kind);
        // BS_USERBUTTON is stored as BS_PUSHBUTTON; every fresh button has state 0, is unchecked
        // and has no font.
        DWORD expected = kind == BS_USERBUTTON ? BS_PUSHBUTTON : kind;
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(button, GWL_STYLE)) & BS_TYPEMASK, expected) << "kind " << kind;
        EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), 0) << "kind " << kind;
        EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "kind " << kind;
        EXPECT_EQ(SendMessageA(button, WM_GETFONT, 0, 0), 0) << "kind " << kind;
        DestroyWindow(button);
    }
}

TEST_F(ButtonSequenceTest, TheFocusIsReportedAndRepaintedLater) {
    for (DWORD kind : kEveryKind) {
        // Owner-drawn buttons are left to the next test, whose expected log ends with the parent's
        // WM_DRAWITEM.
        if (kind == BS_OWNERDRAW)
            continue;
        HWND button = Small(kind);
        // Starting with no focus makes SetFocus(button) produce the full WM_SETFOCUS sequence.
        SetFocus(nullptr);
        Pump();
        user::MessageSpy spy;
        Watch(spy, button);
        SetFocus(button);
        SendMessageA(button, kMarker, 0, 0);
        Pump();
        std::vector<ExpectedMessage> expected = {{WM_SETFOCUS, kSpySent, std::nullopt, std::nullopt, button},
                                                 Command(BN_SETFOCUS)};
        // A fresh radio is unchecked, so gaining the focus reports BN_CLICKED as well.
        if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
            expected.push_back(Command(BN_CLICKED));
        expected.push_back({kMarker, kSpySent, std::nullopt, std::nullopt, button});
        // The repaint is posted: it appears after kMarker, once SetFocus has returned.
        expected.push_back({WM_PAINT, kSpyPosted, std::nullopt, std::nullopt, button});
        EXPECT_EQ(user::CompareMessages(UpToThePaint(spy.Messages(), button), expected), "") << "kind " << kind;

        spy.Clear();
        SetFocus(nullptr);
        SendMessageA(button, kMarker, 0, 0);
        Pump();
        const std::vector<ExpectedMessage> losing = {{WM_KILLFOCUS, kSpySent, std::nullopt, std::nullopt, button},
                                                     Command(BN_KILLFOCUS),
                                                     {kMarker, kSpySent, std::nullopt, std::nullopt, button},
                                                     {WM_PAINT, kSpyPosted, std::nullopt, std::nullopt, button}};
        EXPECT_EQ(user::CompareMessages(UpToThePaint(spy.Messages(), button), losing), "") << "kind " << kind;
        DestroyWindow(button);
    }
}

TEST_F(ButtonSequenceTest, AnOwnerDrawnButtonIsDrawnWithThePaintAfterTheFocusMoves) {
    // The focus is given and pumped before the spy starts, so only the loss is logged.
    HWND button = Small(BS_OWNERDRAW);
    SetFocus(button);
    Pump();
    user::MessageSpy spy;
    Watch(spy, button);
    SetFocus(nullptr);
    SendMessageA(button, kMarker, 0, 0);
    Pump();
    const std::vector<ExpectedMessage> expected = {{WM_KILLFOCUS, kSpySent, std::nullopt, std::nullopt, button},
                                                   Command(BN_KILLFOCUS),
                                                   {kMarker, kSpySent, std::nullopt, std::nullopt, button},
                                                   {WM_PAINT, kSpyPosted, std::nullopt, std::nullopt, button},
                                                   {WM_DRAWITEM, kSpySent, kSmallId, std::nullopt, m_parent}};
    EXPECT_EQ(user::CompareMessages(UpToThePaint(spy.Messages(), button, true), expected), "");
}

TEST_F(ButtonSequenceTest, OnlyAUserButtonReportsItsHighlight) {
    for (DWORD kind : kEveryKind) {
        HWND button = Small(kind);
        s_notices.clear();
        // s_notices is cleared once, so afterOff holds the codes of both calls: BN_HILITE then
        // BN_UNHILITE for a user button, and nothing for other kinds.
        SendMessageA(button, BM_SETSTATE, TRUE, 0);
        std::vector<UINT> afterOn = CommandCodesFrom(kSmallId);
        SendMessageA(button, BM_SETSTATE, FALSE, 0);
        std::vector<UINT> afterOff = CommandCodesFrom(kSmallId);
        if (kind == BS_USERBUTTON) {
            EXPECT_EQ(afterOn, std::vector<UINT>{BN_HILITE});
            EXPECT_EQ(afterOff, (std::vector<UINT>{BN_HILITE, BN_UNHILITE}));
        } else {
            EXPECT_TRUE(afterOff.empty()) << "kind " << kind << ": " << Describe(s_notices);
        }
        DestroyWindow(button);
    }
}

TEST_F(ButtonSequenceTest, CheckingARadioButtonMakesItTheGroupsTabStop) {
    for (DWORD kind : kEveryKind) {
        HWND button = Small(kind);
        bool radio = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
        user::MessageSpy spy;
        Watch(spy, button);
        // Radios are checked and other kinds set unchecked; only the radios' check changes the
        // style.
        SendMessageA(button, BM_SETCHECK, radio ? BST_CHECKED : BST_UNCHECKED, 0);
        SendMessageA(button, kMarker, 0, 0);
        std::vector<ExpectedMessage> expected = {{BM_SETCHECK, kSpySent, std::nullopt, std::nullopt, button}};
        if (radio) {
            // The style change, with GWL_STYLE in wParam, comes inside BM_SETCHECK and before
            // kMarker.
            expected.push_back({WM_STYLECHANGING, kSpySent, static_cast<WPARAM>(GWL_STYLE), std::nullopt, button});
            expected.push_back({WM_STYLECHANGED, kSpySent, static_cast<WPARAM>(GWL_STYLE), std::nullopt, button});
        }
        expected.push_back({kMarker, kSpySent, std::nullopt, std::nullopt, button});
        EXPECT_EQ(user::CompareMessages(spy.Messages(), expected), "") << "kind " << kind;
        if (radio) {
            EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
            // The style change gives the checked radio WS_TABSTOP.
            EXPECT_TRUE(GetWindowLongA(button, GWL_STYLE) & WS_TABSTOP) << "kind " << kind;
        }
        DestroyWindow(button);
    }
}

TEST_F(ButtonSequenceTest, AClickTakesTheMouseBeforeThePush) {
    // A visible top-level popup with no parent, so it can be made active and gets the focus from
    // its own press.
    HWND button = CreateWindowExA(0, WC_BUTTON, "test", WS_POPUP | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 50, 14, nullptr,
                                  nullptr, nullptr, nullptr);
    SetActiveWindow(button);
    SetFocus(nullptr);
    Pump();
    user::MessageSpy spy;
    Watch(spy, button);
    HWND captureAtPush = nullptr;
    // WM_CAPTURECHANGED is ignored here and activation messages are filtered below, so the log
    // shows only the press, the focus and the push.
    spy.Ignore(WM_CAPTURECHANGED);
    SendMessageA(button, WM_LBUTTONDOWN, 0, 0);
    // Read right after the press returns: the capture must already be the button's.
    captureAtPush = GetCapture();
    std::vector<user::SpyMessage> got;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.hwnd == button && m.message != WM_ACTIVATE && m.message != WM_NCACTIVATE)
            got.push_back(m);
    const std::vector<ExpectedMessage> expected = {{WM_LBUTTONDOWN}, {WM_SETFOCUS}, {BM_SETSTATE, kSpySent, TRUE}};
    EXPECT_EQ(user::CompareMessages(got, expected), "");
    EXPECT_EQ(captureAtPush, button);
    // The capture is released before the window is destroyed, since no button-up ends the press.
    ReleaseCapture();
    DestroyWindow(button);
}

TEST_F(ButtonSequenceTest, AHiddenButtonIsNotPaintedForANewFont) {
    // No WS_VISIBLE, so the window stays hidden.
    HWND button = CreateWindowExA(0, WC_BUTTON, "test", WS_POPUP | BS_PUSHBUTTON, 0, 0, 50, 14, nullptr, nullptr,
                                  nullptr, nullptr);
    user::MessageSpy spy;
    spy.Watch(button);
    // WM_SETFONT asks for a redraw and UpdateWindow follows, yet the log must hold WM_SETFONT
    // alone, with no WM_PAINT.
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(SYSTEM_FONT)), TRUE);
    UpdateWindow(button);
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{WM_SETFONT}}), "");
    DestroyWindow(button);
}

TEST_F(ButtonSequenceTest, CustomDrawAsksOnlyForPushButtonsAndTellsTheFocus) {
    struct Case {
        DWORD kind;
        bool asks;
    };
    const Case cases[] = {{BS_PUSHBUTTON, true},   {BS_DEFPUSHBUTTON, true},  {BS_CHECKBOX, false},
                          {BS_AUTORADIOBUTTON, false}, {BS_3STATE, false}, {BS_SPLITBUTTON, false},
                          {BS_COMMANDLINK, false}, {BS_GROUPBOX, false},    {BS_OWNERDRAW, false},
                          {BS_USERBUTTON, false}};
    for (const Case& c : cases) {
        HWND button = Small(c.kind);
        // Each kind is tested gaining the focus, then losing it.
        for (bool gaining : {true, false}) {
            if (!gaining) {
                // For the losing round the focus is given and pumped while no handler is set, so
                // only the loss is recorded.
                SetFocus(button);
                Pump();
            }
            std::vector<std::pair<DWORD, UINT>> asked;  // stage, item state
            // Captures asked by reference; it is cleared after Pump, before the continue or the
            // end of the round leaves asked's scope.
            s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
                if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != static_cast<UINT>(NM_CUSTOMDRAW))
                    return false;
                auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
                asked.emplace_back(draw->dwDrawStage, draw->uItemState);
                *result = CDRF_DODEFAULT;
                return true;
            };
            SetFocus(gaining ? button : nullptr);
            Pump();
            s_handler = nullptr;
            if (!c.asks) {
                EXPECT_TRUE(asked.empty()) << "kind " << c.kind;
                continue;
            }
            // ASSERT stops here so asked[0] and asked[1] are never read when fewer notices came.
            ASSERT_EQ(asked.size(), 2u) << "kind " << c.kind;
            EXPECT_EQ(asked[0].first, static_cast<DWORD>(CDDS_PREERASE));
            EXPECT_EQ(asked[1].first, static_cast<DWORD>(CDDS_PREPAINT));
            for (const auto& [stage, state] : asked) {
                // On gaining both stages carry CDIS_FOCUS, on losing the item state is 0, and
                // neither stage has CDDS_ITEM.
                EXPECT_EQ(state, gaining ? static_cast<UINT>(CDIS_FOCUS) : 0u) << "kind " << c.kind << " stage " << stage;
                EXPECT_FALSE(stage & CDDS_ITEM);
            }
        }
        SetFocus(nullptr);
        DestroyWindow(button);
    }
}

TEST_F(ButtonSequenceTest, ARadioButtonGivenTheFocusReportsAClickUnlessChecked) {
    struct Case {
        const char* what;
        DWORD kind;
        bool checked;
        bool disabled;
    };
    const Case cases[] = {
        {"radio", BS_RADIOBUTTON, false, false},
        {"automatic radio", BS_AUTORADIOBUTTON, false, false},
        {"checked radio", BS_RADIOBUTTON, true, false},
        {"disabled radio", BS_RADIOBUTTON, false, true},
    };
    for (const Case& c : cases) {
        HWND button = Small(c.kind);
        if (c.checked)
            SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
        if (c.disabled)
            EnableWindow(button, FALSE);
        Pump();
        user::MessageSpy spy;
        Watch(spy, button);
        // WM_SETFOCUS is sent straight to the button, so no other window sees a focus change; even
        // the disabled radio reports the click.
        SendMessageA(button, WM_SETFOCUS, 0, 0);
        Pump();
        std::vector<ExpectedMessage> expected = {{WM_SETFOCUS, kSpySent, std::nullopt, std::nullopt, button},
                                                 Command(BN_SETFOCUS)};
        // Only the checked radio gets no BN_CLICKED.
        if (!c.checked)
            expected.push_back(Command(BN_CLICKED));
        expected.push_back({WM_PAINT, kSpyPosted, std::nullopt, std::nullopt, button});
        EXPECT_EQ(user::CompareMessages(UpToThePaint(spy.Messages(), button), expected), "") << c.what;
        DestroyWindow(button);
    }

    // A click holds the mouse when the focus arrives: no click is reported yet.
    HWND button = Small(BS_RADIOBUTTON);
    SetFocus(m_parent);
    Pump();
    user::MessageSpy spy;
    Watch(spy, button);
    // The press at (7, 7) moves the focus from the parent to the button; the log stops at
    // BM_SETSTATE TRUE with no BN_CLICKED after BN_SETFOCUS.
    SendMessageA(button, WM_LBUTTONDOWN, 0, MAKELPARAM(7, 7));
    std::vector<user::SpyMessage> got;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message != WM_CAPTURECHANGED)
            got.push_back(m);
    const std::vector<ExpectedMessage> expected = {{WM_LBUTTONDOWN, kSpySent, std::nullopt, std::nullopt, button},
                                                   {WM_KILLFOCUS, kSpySent, std::nullopt, std::nullopt, m_parent},
                                                   {WM_SETFOCUS, kSpySent, std::nullopt, std::nullopt, button},
                                                   Command(BN_SETFOCUS),
                                                   {BM_SETSTATE, kSpySent, TRUE, std::nullopt, button}};
    EXPECT_EQ(user::CompareMessages(got, expected), "");
    // Released because no button-up ends this press.
    ReleaseCapture();
}

// ---- the later messages: notes, split info, pictures, margins, ideal sizes

TEST_F(ButtonSequenceTest, ANoteIsReadWithTheDocumentedErrors) {
    const DWORD kinds[] = {BS_COMMANDLINK, BS_DEFCOMMANDLINK};
    for (DWORD kind : kinds) {
        HWND link = Small(kind);
        // Prefilled with x characters so a buffer left untouched can be told apart.
        char16_t buffer[10] = {u'x', u'x', 0};
        DWORD size = 10;
        SetLastError(0);
        // With no note set, BCM_GETNOTE fails with ERROR_INVALID_PARAMETER and leaves both size
        // and buffer as they were.
        EXPECT_FALSE(SendMessageA(link, BCM_GETNOTE, reinterpret_cast<WPARAM>(&size), reinterpret_cast<LPARAM>(buffer)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(size, 10u);
        EXPECT_EQ(buffer[0], u'x') << "the buffer is left alone";
        EXPECT_EQ(SendMessageA(link, BCM_GETNOTELENGTH, 0, 0), 0);

        EXPECT_TRUE(SendMessageA(link, BCM_SETNOTE, 0, reinterpret_cast<LPARAM>(u"test")));
        // "test" needs 4 + 1 = 5: with size 4 the call fails, copies 3 characters and a terminator
        // ("tes"), sets size to 5 and sets ERROR_INSUFFICIENT_BUFFER.
        size = 4;
        SetLastError(0);
        EXPECT_FALSE(SendMessageA(link, BCM_GETNOTE, reinterpret_cast<WPARAM>(&size), reinterpret_cast<LPARAM>(buffer)));
        EXPECT_EQ(std::u16string(buffer), u"tes");
        EXPECT_EQ(size, 5u);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

        SetLastError(0);
        // A null buffer or a null size pointer gives ERROR_INVALID_PARAMETER.
        EXPECT_FALSE(SendMessageA(link, BCM_GETNOTE, reinterpret_cast<WPARAM>(&size), 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        SetLastError(0);
        EXPECT_FALSE(SendMessageA(link, BCM_GETNOTE, 0, reinterpret_cast<LPARAM>(buffer)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        DestroyWindow(link);
    }
    HWND push = Small(BS_PUSHBUTTON);
    DWORD size = 10;
    char16_t buffer[10] = {};
    SetLastError(0);
    // A push button answers ERROR_NOT_SUPPORTED instead.
    EXPECT_FALSE(SendMessageA(push, BCM_GETNOTE, reinterpret_cast<WPARAM>(&size), reinterpret_cast<LPARAM>(buffer)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST_F(ButtonSequenceTest, EveryKindKeepsSplitInfoAndAGlyphBringsBackTheDefaults) {
    // arrow is the glyph handle every fresh button is expected to report, and other is a different
    // handle; both are compared as they stand.
    const HIMAGELIST arrow = reinterpret_cast<HIMAGELIST>(static_cast<INT_PTR>(0x36));
    const HIMAGELIST other = reinterpret_cast<HIMAGELIST>(static_cast<INT_PTR>(0x35));
    // The split width every fresh button reports, with a height of 0.
    const LONG defaultWidth = GetSystemMetrics(SM_CYMENUCHECK);
    auto read = [](HWND button) {
        BUTTON_SPLITINFO info{};
        info.mask = BCSIF_GLYPH | BCSIF_STYLE | BCSIF_SIZE;
        EXPECT_TRUE(SendMessageA(button, BCM_GETSPLITINFO, 0, reinterpret_cast<LPARAM>(&info)));
        return info;
    };
    for (DWORD kind : kEveryKind) {
        HWND button = Small(kind);
        BUTTON_SPLITINFO fresh = read(button);
        EXPECT_EQ(fresh.himlGlyph, arrow) << "kind " << kind;
        EXPECT_EQ(fresh.uSplitStyle, static_cast<UINT>(BCSS_STRETCH)) << "kind " << kind;
        EXPECT_EQ(fresh.size.cx, defaultWidth) << "kind " << kind;
        EXPECT_EQ(fresh.size.cy, 0) << "kind " << kind;

        // A custom size is set first so the glyph-only call can be seen to reset it.
        BUTTON_SPLITINFO sized{BCSIF_SIZE, nullptr, 0, {defaultWidth + 7, 11}};
        SendMessageA(button, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&sized));
        BUTTON_SPLITINFO glyph{BCSIF_GLYPH, other, 0, {0, 0}};
        EXPECT_TRUE(SendMessageA(button, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&glyph)));
        BUTTON_SPLITINFO afterGlyph = read(button);
        EXPECT_EQ(afterGlyph.himlGlyph, other);
        // A glyph set alone puts the size back to defaultWidth by 0.
        EXPECT_EQ(afterGlyph.size.cx, defaultWidth) << "kind " << kind << ": the size goes back";
        EXPECT_EQ(afterGlyph.size.cy, 0);

        // Glyph and size given in one call keep the size: defaultWidth + 7 by 11.
        BUTTON_SPLITINFO both{BCSIF_GLYPH | BCSIF_SIZE, arrow, 0, {defaultWidth + 7, 11}};
        SendMessageA(button, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&both));
        BUTTON_SPLITINFO afterBoth = read(button);
        EXPECT_EQ(afterBoth.size.cx, defaultWidth + 7);
        EXPECT_EQ(afterBoth.size.cy, 11);

        // BCSIF_IMAGE with the glyph puts the style back to BCSS_STRETCH and the size back to its
        // defaults.
        BUTTON_SPLITINFO glyphAndImage{BCSIF_GLYPH | BCSIF_IMAGE, arrow, 0, {0, 0}};
        SendMessageA(button, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&glyphAndImage));
        BUTTON_SPLITINFO afterImage = read(button);
        EXPECT_EQ(afterImage.uSplitStyle, static_cast<UINT>(BCSS_STRETCH)) << "the glyph wins";
        EXPECT_EQ(afterImage.size.cx, defaultWidth);
        EXPECT_EQ(afterImage.size.cy, 0);
        DestroyWindow(button);
    }
}

TEST_F(ButtonSequenceTest, PicturesImageListsAndTextMarginsAreKept) {
    HWND push = Small(BS_PUSHBUTTON);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    // CopyIcon gives an icon this test owns and destroys at the end.
    HICON icon = CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
    SendMessageA(push, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    EXPECT_EQ(SendMessageA(push, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
    // The bitmap and the icon are set by image type, and each reads back by its own type.
    SendMessageA(push, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    EXPECT_EQ(SendMessageA(push, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));

    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 1, 0);
    for (DWORD kind : kEveryKind) {
        HWND button = Small(kind);
        // A null image list and an alignment of -1 are both accepted; the centred list set last is
        // what reads back.
        BUTTON_IMAGELIST none{nullptr, {}, BUTTON_IMAGELIST_ALIGN_LEFT};
        EXPECT_TRUE(SendMessageA(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&none))) << "kind " << kind;
        BUTTON_IMAGELIST odd{images, {}, static_cast<UINT>(-1)};
        EXPECT_TRUE(SendMessageA(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&odd))) << "kind " << kind;
        BUTTON_IMAGELIST centred{images, {}, BUTTON_IMAGELIST_ALIGN_CENTER};
        EXPECT_TRUE(SendMessageA(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&centred)));
        BUTTON_IMAGELIST read{};
        EXPECT_TRUE(SendMessageA(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&read)));
        EXPECT_EQ(read.himl, images);
        EXPECT_EQ(read.uAlign, static_cast<UINT>(BUTTON_IMAGELIST_ALIGN_CENTER));

        // Prefilled with 1s so the call must write an empty margin for IsRectEmpty to pass.
        RECT margin{1, 1, 1, 1};
        EXPECT_TRUE(SendMessageA(button, BCM_GETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&margin)));
        EXPECT_TRUE(::IsRectEmpty(&margin));
        RECT set{2, 1, 3, 4};
        EXPECT_TRUE(SendMessageA(button, BCM_SETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&set)));
        EXPECT_TRUE(SendMessageA(button, BCM_GETTEXTMARGIN, 0, reinterpret_cast<LPARAM>(&margin)));
        EXPECT_TRUE(::EqualRect(&margin, &set));
        // A null RECT pointer makes both margin messages answer FALSE.
        EXPECT_FALSE(SendMessageA(button, BCM_SETTEXTMARGIN, 0, 0));
        EXPECT_FALSE(SendMessageA(button, BCM_GETTEXTMARGIN, 0, 0));
        DestroyWindow(button);
    }
    ImageList_Destroy(images);
    DeleteObject(bitmap);
    DestroyIcon(icon);
}

TEST_F(ButtonSequenceTest, TheIdealSizeOfKindsThatDoNotMeasureIsTheirSize) {
    for (DWORD kind : kEveryKind) {
        // Command links are left out since they measure by the width passed in.
        if (kind == BS_COMMANDLINK || kind == BS_DEFCOMMANDLINK)
            continue;
        // With empty text in a 400 by 200 window, the ideal size is the window size.
        HWND empty = Create(WC_BUTTON, "", kind, RECT{0, 0, 400, 200}, kSmallId);
        SIZE size{};
        EXPECT_TRUE(SendMessageA(empty, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)));
        EXPECT_EQ(size.cx, 400) << "empty, kind " << kind;
        EXPECT_EQ(size.cy, 200) << "empty, kind " << kind;
        DestroyWindow(empty);
    }
    // These kinds keep their window size even with text.
    for (DWORD kind : {DWORD{BS_3STATE}, DWORD{BS_AUTO3STATE}, DWORD{BS_GROUPBOX}, DWORD{BS_PUSHBOX}, DWORD{BS_OWNERDRAW}}) {
        HWND button = Create(WC_BUTTON, "some text", kind, RECT{0, 0, 400, 200}, kSmallId);
        SIZE size{};
        EXPECT_TRUE(SendMessageA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)));
        EXPECT_EQ(size.cx, 400) << "kind " << kind;
        EXPECT_EQ(size.cy, 200) << "kind " << kind;
        DestroyWindow(button);
    }
    // A picture stands beside the text.
    for (DWORD style : {DWORD{BS_PUSHBUTTON | BS_BITMAP}, DWORD{BS_PUSHBUTTON}}) {
        HWND button = Create(WC_BUTTON, "Picture", style, RECT{0, 0, 100, 30}, kSmallId);
        HBITMAP bitmap = CreateBitmap(48, 48, 1, 32, nullptr);
        SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        SIZE text{};
        {
            ClientDc measuring(button);
            DcFont font(measuring.dc(), nullptr);  // the font the button draws with
            // Width of the 7 characters of "Picture" in the button's font; the DC is released at
            // the closing brace.
            text = TextSize(measuring.dc(), "Picture", 7);
        }
        SIZE size{};
        EXPECT_TRUE(SendMessageA(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)));
        // With or without BS_BITMAP the 48-pixel bitmap stands beside the text, so the width is at
        // least 48 plus the text width.
        EXPECT_GE(size.cx, 48 + text.cx) << "style " << style;
        EXPECT_GE(size.cy, 48) << "style " << style;
        DestroyWindow(button);
        DeleteObject(bitmap);
    }
}

TEST_F(ButtonSequenceTest, TheClassKeepsAPointerPerWindow) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetClassInfoExA(nullptr, WC_BUTTON, &info));
    EXPECT_EQ(info.cbClsExtra, 0);
    // One pointer of extra window bytes per button and no class bytes; the class name reads back
    // as "Button".
    EXPECT_EQ(info.cbWndExtra, static_cast<int>(sizeof(void*)));
    HWND button = Small(BS_PUSHBUTTON);
    char name[32] = {};
    GetClassNameA(button, name, sizeof(name));
    EXPECT_STREQ(name, "Button");
}

TEST_F(ButtonSequenceTest, ADisabledButtonLooksTheSameAfterItsOwnTextIsSetAgain) {
    for (DWORD kind : kEveryKind) {
        // Owner-drawn buttons are skipped because their parent draws them.
        if (kind == BS_OWNERDRAW)
            continue;
        HWND button = Create(WC_BUTTON, "test", kind | WS_DISABLED, RECT{0, 0, 80, 30}, kSmallId);
        UpdateWindow(button);
        // Reads all 80 by 30 client pixels.
        auto pixels = [&] {
            std::vector<COLORREF> all;
            HDC dc = GetDC(button);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 80; ++x)
                    all.push_back(GetPixel(dc, x, y));
            ReleaseDC(button, dc);
            return all;
        };
        std::vector<COLORREF> before = pixels();
        // The same text is set again, and the disabled look must come back pixel for pixel.
        SendMessageA(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("test"));
        UpdateWindow(button);
        EXPECT_TRUE(before == pixels()) << "kind " << kind;
        DestroyWindow(button);
    }
}

// ---- how check boxes and radio buttons look

// A radio button's circle: sunken (shadow above and to the left, highlight below and to
// the right) or, with BS_FLAT, a flat one-pixel circle in the window-frame colour; the
// dot in the middle when checked.
TEST_F(ButtonSequenceTest, ARadioButtonIsASunkenOrAFlatCircle) {
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const COLORREF light = GetSysColor(COLOR_3DLIGHT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    struct Probe {
        const char* what;
        POINT at;  // in the 12x12 circle at the box's top left
        COLORREF sunken;
        COLORREF flat;
    };
    // The sunken ring is shadow-coloured at top and left, highlight-coloured at bottom and right,
    // with a dark and a light inner ring; the flat circle is frame colour with window colour
    // inside; the dot and the face outside the circle match in both.
    const Probe probes[] = {
        {"top of the ring", {5, 0}, shadow, frame},
        {"left of the ring", {0, 6}, shadow, frame},
        {"bottom of the ring", {6, 11}, highlight, frame},
        {"right of the ring", {11, 5}, highlight, frame},
        {"inner ring, top", {5, 1}, dark, window},
        {"inner ring, bottom", {6, 10}, light, window},
        {"inside", {3, 5}, window, window},
        {"the dot", {5, 5}, ink, ink},
        {"outside the circle", {0, 0}, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
    };
    for (bool flat : {false, true}) {
        HWND button = Create(WC_BUTTON, "Daily", BS_AUTORADIOBUTTON | (flat ? BS_FLAT : 0), RECT{0, 0, 120, 20},
                             kSmallId);
        // Checked so the dot is drawn.
        SendMessageA(button, BM_SETCHECK, BST_CHECKED, 0);
        UpdateWindow(button);
        HDC dc = GetDC(button);
        // (20 - 13) / 2 = 3 in integer division: the circle starts at row 3 of the 20-pixel-high
        // button, and each probe's y is offset by it.
        int top = (20 - 13) / 2;
        for (const Probe& p : probes)
            EXPECT_EQ(GetPixel(dc, p.at.x, top + p.at.y), flat ? p.flat : p.sunken)
                << (flat ? "flat: " : "sunken: ") << p.what;
        ReleaseDC(button, dc);
        DestroyWindow(button);
    }
}

TEST_F(ButtonSequenceTest, AFlatCheckBoxIsAOnePixelFrame) {
    HWND button = Create(WC_BUTTON, "Keep", BS_AUTOCHECKBOX | BS_FLAT, RECT{0, 0, 120, 20}, kSmallId);
    UpdateWindow(button);
    HDC dc = GetDC(button);
    int top = (20 - 13) / 2;
    // Top-left (0, 3) and bottom-right (12, 15) of the frame are COLOR_WINDOWFRAME, and (1, 4),
    // just inside, is COLOR_WINDOW.
    EXPECT_EQ(GetPixel(dc, 0, top), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(dc, 12, top + 12), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(dc, 1, top + 1), GetSysColor(COLOR_WINDOW)) << "no sunken edge inside the frame";
    ReleaseDC(button, dc);
}

}  // namespace
}  // namespace corvale::controls::testing
