/*
 * Checks buttons through real input and messages: clicks and Space give one BN_CLICKED, a release
 * outside cancels, automatic boxes cycle their states, and automatic radios clear their group.
 * Owner-drawn buttons must hand their state and font to the parent's WM_DRAWITEM. Each test
 * creates buttons on the fixture's parent with Create, drives them with injected input or
 * SendMessageA, and pumps the queue. It then reads the notices CommandCodesFrom returns, window
 * state, or pixels read back from the button's DC. s_handler lets a test answer the parent's
 * messages itself.
 */
#include "platform/controls/button.h"

#include <cstring>

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Adds nothing; the tests use ControlTest's Create, Pump and notice helpers directly.
class ButtonTest : public ControlTest {};

// A full click must give exactly one BN_CLICKED, move the focus to the button, and leave
// BST_PUSHED clear.
TEST_F(ButtonTest, ClickSendsClickedOnceReleasedInside) {
    HWND button = Create(WC_BUTTON, "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 100);
    user::ClickWindow(button);
    Pump();
    EXPECT_EQ(CommandCodesFrom(100), std::vector<UINT>{BN_CLICKED}) << Describe(s_notices);
    EXPECT_EQ(GetFocus(), button) << "a click gives the button the focus";
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "released after the click";
}

// With BS_NOTIFY, the parent's WM_COMMANDs must be BN_SETFOCUS and then BN_CLICKED, each carrying
// the button handle as lParam. Other messages are filtered out before comparing.
TEST_F(ButtonTest, SpyedParentHearsTheClickAfterTheFocusChange) {
    HWND button = Create(WC_BUTTON, "OK", BS_PUSHBUTTON | BS_NOTIFY, RECT{10, 10, 90, 40}, 100);
    user::MessageSpy spy;
    spy.Watch(m_parent);
    user::ClickWindow(button);
    Pump();
    std::vector<user::SpyMessage> commands;
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_COMMAND)
            commands.push_back(m);
    std::vector<user::ExpectedMessage> expected{
        {WM_COMMAND, user::kSpySent, MAKEWPARAM(100, BN_SETFOCUS), reinterpret_cast<LPARAM>(button)},
        {WM_COMMAND, user::kSpySent, MAKEWPARAM(100, BN_CLICKED), reinterpret_cast<LPARAM>(button)},
    };
    EXPECT_EQ(user::CompareMessages(commands, expected), "");
}

// Press at (5,5) inside the 80 by 30 button, move to (200,200) outside, and release there. The
// button shows pushed only while the mouse is inside, sends no BN_CLICKED, and lets go of the
// capture.
TEST_F(ButtonTest, ReleasingOutsideDoesNotClick) {
    HWND button = Create(WC_BUTTON, "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 100);
    user::InjectMouseButton(WM_LBUTTONDOWN, user::ScreenPointOf(button, POINT{5, 5}));
    Pump();
    EXPECT_NE(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "pushed while held";
    // The button still holds the capture from the press, so this move outside reaches it and it
    // redraws as released.
    user::InjectMouseMove(user::ScreenPointOf(button, POINT{200, 200}));
    Pump();
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, 0) << "shown released when the mouse leaves";
    user::InjectMouseButton(WM_LBUTTONUP, user::ScreenPointOf(button, POINT{200, 200}));
    Pump();
    EXPECT_TRUE(CommandCodesFrom(100).empty()) << Describe(s_notices);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButton) {
    HWND button = Create(WC_BUTTON, "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 100);
    SetFocus(button);
    user::PressKey(VK_SPACE);
    Pump();
    EXPECT_EQ(CommandCodesFrom(100), std::vector<UINT>{BN_CLICKED});
}

// statesAfterClicks[i] is the BM_GETCHECK result expected after click i+1. Its size is also the
// number of BN_CLICKED notices expected.
struct CheckCase {
    DWORD style;
    std::vector<LRESULT> statesAfterClicks;
};

// BM_CLICK acts as a click. An automatic box alternates between checked and unchecked, and a
// three-state box goes checked, indeterminate, unchecked. BS_CHECKBOX never changes itself but
// still reports each click.
TEST_F(ButtonTest, AutomaticCheckBoxesCycleThroughTheirStates) {
    const CheckCase cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
    };
    // Pre-incremented where used, so the boxes get ids 201, 202 and 203, keeping each case's
    // notices apart.
    int id = 200;
    for (const CheckCase& c : cases) {
        HWND box = Create(WC_BUTTON, "Check", c.style, RECT{10, 50, 150, 70}, ++id);
        for (size_t i = 0; i < c.statesAfterClicks.size(); ++i) {
            SendMessageA(box, BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), c.statesAfterClicks[i])
                << "style " << c.style << " after click " << i + 1;
        }
        EXPECT_EQ(CommandCodesFrom(id).size(), c.statesAfterClicks.size()) << "one BN_CLICKED per click";
        DestroyWindow(box);
    }
}

// nextGroup opens a new group, so first, second and third form one group. Clicking first, then
// third, must leave only third checked while nextGroup keeps its check.
TEST_F(ButtonTest, AutomaticRadioButtonUnchecksTheRestOfItsGroup) {
    HWND first = Create(WC_BUTTON, "One", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 10, 100, 30}, 1);
    HWND second = Create(WC_BUTTON, "Two", BS_AUTORADIOBUTTON, RECT{10, 30, 100, 50}, 2);
    HWND third = Create(WC_BUTTON, "Three", BS_AUTORADIOBUTTON, RECT{10, 50, 100, 70}, 3);
    HWND nextGroup = Create(WC_BUTTON, "Other", BS_AUTORADIOBUTTON | WS_GROUP, RECT{10, 80, 100, 100}, 4);
    SendMessageA(nextGroup, BM_SETCHECK, BST_CHECKED, 0);
    user::ClickWindow(first);
    Pump();
    user::ClickWindow(third);
    Pump();
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(third, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(nextGroup, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group is left alone";
}

// Records each itemState the parent is given. The handler is installed before Create so the
// initial paint is seen too.
TEST_F(ButtonTest, OwnerDrawnButtonIsDrawnByItsParentWithItsState) {
    std::vector<UINT> states;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(item->CtlType, static_cast<UINT>(ODT_BUTTON));
        EXPECT_EQ(item->CtlID, 7u);
        states.push_back(item->itemState);
        *result = TRUE;
        return true;
    };
    HWND button = Create(WC_BUTTON, "", BS_OWNERDRAW, RECT{10, 10, 90, 40}, 7);
    Pump();
    // The first paint must already have asked the parent to draw.
    ASSERT_FALSE(states.empty());
    user::InjectMouseButton(WM_LBUTTONDOWN, user::ScreenPointOf(button, POINT{5, 5}));
    Pump();
    // Holding the mouse down gives the button the focus and the pushed state, so the last draw
    // must report both ODS_SELECTED and ODS_FOCUS.
    EXPECT_EQ(states.back() & (ODS_SELECTED | ODS_FOCUS), static_cast<UINT>(ODS_SELECTED | ODS_FOCUS));
    user::InjectMouseButton(WM_LBUTTONUP, user::ScreenPointOf(button, POINT{5, 5}));
    Pump();
    EXPECT_EQ(states.back() & ODS_SELECTED, 0u);
    EnableWindow(button, FALSE);
    Pump();
    EXPECT_NE(states.back() & ODS_DISABLED, 0u);
}

// The owner draws its caption in whatever font the DC holds: the button's own.
TEST_F(ButtonTest, OwnerDrawnButtonHandsItsFontInTheDc) {
    // Receives whatever font is selected into the DC that WM_DRAWITEM hands the parent.
    HFONT drawnWith = nullptr;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        drawnWith = static_cast<HFONT>(GetCurrentObject(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hDC, OBJ_FONT));
        *result = TRUE;
        return true;
    };
    // A negative lfHeight asks for a character height of 11 logical units rather than a cell
    // height.
    LOGFONTA lf{};
    lf.lfHeight = -11;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    HFONT font = CreateFontIndirectA(&lf);
    HWND button = Create(WC_BUTTON, "Next Tip", BS_OWNERDRAW, RECT{10, 10, 90, 40}, 7);
    // WM_SETFONT with TRUE asks for a redraw. The pump then delivers WM_DRAWITEM, whose DC must
    // hold this very handle.
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    Pump();
    EXPECT_EQ(drawnWith, font);
    DestroyWindow(button);
    // The test owns the font, so it is deleted only once the button it was given to is destroyed.
    DeleteObject(font);
}

// A focus change must draw nothing inside SetFocus. It must leave an update region, so the next
// pump gives exactly one WM_DRAWITEM with ODA_DRAWENTIRE and the new focus bit.
TEST_F(ButtonTest, OwnerDrawnButtonDrawsAFocusChangeWithTheNextPaint) {
    std::vector<std::pair<UINT, UINT>> drawn;  // action, state
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_DRAWITEM)
            return false;
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Keeps only the ODS_FOCUS bit, so the comparison with focusState (ODS_FOCUS or 0) ignores
        // every other state bit.
        drawn.emplace_back(item->itemAction, item->itemState & ODS_FOCUS);
        *result = TRUE;
        return true;
    };
    HWND button = Create(WC_BUTTON, "", BS_OWNERDRAW, RECT{10, 10, 90, 40}, 7);
    // A second, ordinary button that takes the focus away in the second step.
    HWND other = Create(WC_BUTTON, "Other", BS_PUSHBUTTON, RECT{100, 10, 180, 40}, 8);
    Pump();
    struct Step {
        const char* name;
        HWND focus;
        UINT focusState;
    } const steps[] = {{"gaining the focus", button, ODS_FOCUS}, {"losing the focus", other, 0}};
    for (const Step& step : steps) {
        drawn.clear();
        SetFocus(step.focus);
        EXPECT_TRUE(drawn.empty()) << step.name << ": nothing is drawn during SetFocus";
        // GetUpdateRect is nonzero when the button has an update region, that is, a paint is
        // pending.
        EXPECT_TRUE(GetUpdateRect(button, nullptr, FALSE)) << step.name << " leaves the button to paint";
        Pump();
        ASSERT_EQ(drawn.size(), 1u) << step.name << ": one WM_DRAWITEM with the paint";
        EXPECT_EQ(drawn[0].first, static_cast<UINT>(ODA_DRAWENTIRE)) << step.name;
        EXPECT_EQ(drawn[0].second, step.focusState) << step.name;
    }
}

// Push buttons add DLGC_UNDEFPUSHBUTTON or DLGC_DEFPUSHBUTTON to DLGC_BUTTON, and automatic radios
// add DLGC_RADIOBUTTON. Check boxes give DLGC_BUTTON alone, and group boxes give DLGC_STATIC
// instead.
TEST_F(ButtonTest, DialogCodesTellTheKindOfButton) {
    struct Case {
        DWORD style;
        LRESULT code;
    } const cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}, {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON}, {BS_AUTOCHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& c : cases) {
        HWND button = Create(WC_BUTTON, "x", c.style, RECT{0, 0, 50, 20}, 9);
        EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), c.code) << "style " << c.style;
        DestroyWindow(button);
    }
}

// Making the button the default one must keep the window style in the high word; WS_CHILD is the
// bit checked.
TEST_F(ButtonTest, SetStyleMakesTheDefaultButton) {
    HWND button = Create(WC_BUTTON, "OK", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 100);
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_NE(GetWindowLongA(button, GWL_STYLE) & WS_CHILD, 0) << "the high word is kept";
}

// Samples the 80 by 30 client area in three places: the face colour at (40,15) near the middle,
// the light edge at the top-left corner or one pixel in, and the dark shadow at the last pixel
// (79,29).
TEST_F(ButtonTest, PushButtonFaceIsDrawnInTheButtonColour) {
    HWND button = Create(WC_BUTTON, "", BS_PUSHBUTTON, RECT{10, 10, 90, 40}, 100);
    UpdateWindow(button);
    HDC dc = GetDC(button);
    EXPECT_EQ(GetPixel(dc, 40, 15), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(GetPixel(dc, 0, 0) == GetSysColor(COLOR_BTNHIGHLIGHT) || GetPixel(dc, 1, 1) == GetSysColor(COLOR_BTNHIGHLIGHT))
        << "raised: light top-left";
    EXPECT_EQ(GetPixel(dc, 79, 29), GetSysColor(COLOR_3DDKSHADOW)) << "raised: dark bottom-right";
    ReleaseDC(button, dc);
}

// The leftmost column of black (label) pixels inside a button, away from its edges and
// focus frame; -1 when there is none.
int LabelLeft(HWND button) {
    RECT client;
    GetClientRect(button, &client);
    HDC dc = GetDC(button);
    int found = -1;
    // Columns are the outer loop and rows the inner, so the first black pixel found has the
    // smallest x. Both loops test found, so the scan stops there.
    for (int x = 5; x < client.right - 5 && found < 0; ++x)
        for (int y = 5; y < client.bottom - 5 && found < 0; ++y)
            if (GetPixel(dc, x, y) == RGB(0, 0, 0))
                found = x;
    ReleaseDC(button, dc);
    return found;
}

// A push-like check box latched down by a click shows the pressed-in edge (shadow and dark
// shadow at its top left, highlight and light at its bottom right) round a checkerboard of
// the face and highlight colours, its label one pixel to the right; clicked again it stands
// out raised on the plain face.
TEST_F(ButtonTest, ACheckedPushLikeBoxIsSunkenOnACheckeredFace) {
    // A 120 by 28 client area, so the sunken edge is checked at corners (0,0) and (119,27) and one
    // pixel inside them.
    HWND button = Create(WC_BUTTON, "Customize", BS_AUTOCHECKBOX | BS_PUSHLIKE, RECT{10, 10, 130, 38}, 100);
    UpdateWindow(button);
    // The label's place while raised is the reference for the one-pixel shift once the box is
    // latched.
    const int raisedLabel = LabelLeft(button);
    ASSERT_GE(raisedLabel, 0);
    // Rows 2 and 3 over x 2 to 117: 116 columns by 2 rows, hence the 116 * 2 pixels expected in
    // face colour below.
    const RECT band{2, 2, 118, 4};  // between the edge and the focus frame
    user::ClickWindow(button);
    Pump();
    ASSERT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_CHECKED);
    HDC dc = GetDC(button);
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(dc, 119, 27), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, 118, 26), GetSysColor(COLOR_3DLIGHT));
    ReleaseDC(button, dc);
    EXPECT_TRUE(IsCheckered(button, band)) << "the face of a latched-down button";
    EXPECT_EQ(LabelLeft(button), raisedLabel + 1);

    user::ClickWindow(button);
    Pump();
    ASSERT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(IsCheckered(button, band));
    // Once released, every one of the band's 232 pixels is expected in the face colour, with no
    // highlight checks left.
    EXPECT_EQ(CountInk(button, band, GetSysColor(COLOR_BTNFACE), 0).ink, 116 * 2) << "the plain face";
    dc = GetDC(button);
    // The bottom-right corner turns from highlight back to dark shadow when unchecked.
    EXPECT_EQ(GetPixel(dc, 119, 27), GetSysColor(COLOR_3DDKSHADOW)) << "raised again";
    ReleaseDC(button, dc);
    EXPECT_EQ(LabelLeft(button), raisedLabel);
}

}  // namespace
}  // namespace corvale::controls::testing
