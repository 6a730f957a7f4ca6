/*
 * Tests MessageBoxWithCheck, a message box built as a dialog that can add a "don't ask/tell again"
 * check box. When the box is ticked, the returned button id has MB_DONT_ASK_AGAIN added to it.
 * Each test registers steps that run when a dialog with a given caption opens; the steps inspect
 * controls, inject keys or clicks, and pump the dialog until it closes, after which the call
 * returns. The fixture sets up common controls and clears queued answers and injected input before
 * each test. One flag combination skips the dialog and uses the platform message box instead.
 */
#include "framework/app/message_box_with_check.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/framework/modal_steps.h"

namespace {

using corvale::framework::testing::ItemRect;
using corvale::framework::testing::ItemText;
using corvale::framework::testing::ModalSteps;
using corvale::framework::testing::PumpDialog;
namespace user = corvale::user;

class MessageBoxWithCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        user::ResetAnswers();
        user::ResetInputState();
    }
    void TearDown() override { user::ResetAnswers(); }
    ModalSteps steps;
};

// Escape is pressed first, but the box stays open because it has no Cancel button. The tick and
// the No click then close it, so the result is IDNO plus the flag value.
TEST_F(MessageBoxWithCheckTest, AskBoxWithYesAndNoIgnoresEscapeAndReportsTheTick) {
    bool checked = false;
    steps.WhenOpen("Question?", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ItemText(dialog, IDYES), "&Yes");
        EXPECT_EQ(ItemText(dialog, IDNO), "&No");
        EXPECT_EQ(ItemText(dialog, kCheckBoxCheckId), "Don't ask me again");
        EXPECT_EQ(ItemText(dialog, kCheckBoxTextId), "Shall we go on?");
        EXPECT_NE(::GetDlgItem(dialog, kCheckBoxIconId), nullptr) << "the question icon";
        EXPECT_EQ(::GetDlgItem(dialog, IDCANCEL), nullptr);
        EXPECT_EQ(::GetDlgItem(dialog, IDOK), nullptr);
        // The system menu's Close item is greyed, which matches the box refusing to close on
        // Escape.
        UINT close = ::GetMenuState(::GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND);
        EXPECT_TRUE(close & MF_GRAYED) << "without Cancel the box cannot be closed";
        EXPECT_TRUE(::GetWindowLong(dialog, GWL_STYLE) & DS_SYSMODAL);
        EXPECT_EQ(::IsDlgButtonChecked(dialog, kCheckBoxCheckId), BST_UNCHECKED);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDYES)) << "the first button is the default";

        user::PressKey(VK_ESCAPE);
        PumpDialog(dialog);
        user::ClickWindow(::GetDlgItem(dialog, kCheckBoxCheckId));
        PumpDialog(dialog);
        checked = ::IsDlgButtonChecked(dialog, kCheckBoxCheckId) == BST_CHECKED;
        user::ClickWindow(::GetDlgItem(dialog, IDNO));
        PumpDialog(dialog);
    });
    int result = MessageBoxWithCheck(nullptr, "Shall we go on?", "Question?", 0x1001024);
    EXPECT_TRUE(steps.Ran());
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, IDNO + MB_DONT_ASK_AGAIN) << "Escape did nothing, the tick is reported";
}

// Return presses the default Yes. Since the box is left unticked, the result is plain IDYES with
// no flag added.
TEST_F(MessageBoxWithCheckTest, UntickedYesByKeyboard) {
    steps.WhenOpen("Keys", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        user::PressKey(VK_RETURN);
        PumpDialog(dialog);
    });
    EXPECT_EQ(MessageBoxWithCheck(nullptr, "Go?", "Keys", MB_YESNO | MB_ICONQUESTION | MB_DONT_ASK_AGAIN), IDYES);
}

TEST_F(MessageBoxWithCheckTest, LayoutFollowsTheMeasuredText) {
    const char* text = "A message long enough to need a wide box, and then some more words to be sure of it";
    steps.WhenOpen("Layout", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        CRect message = ItemRect(dialog, kCheckBoxTextId);
        CRect icon = ItemRect(dialog, kCheckBoxIconId);
        CRect yes = ItemRect(dialog, IDYES);
        CRect no = ItemRect(dialog, IDNO);
        CRect cancel = ItemRect(dialog, IDCANCEL);
        CRect check = ItemRect(dialog, kCheckBoxCheckId);
        CRect client;
        ::GetClientRect(dialog, &client);

        // The text's own extent, measured as the box measures it.
        LOGFONT lf{};
        // These values mirror the box's own font, so the measured extent can be compared with the
        // control sizes.
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lstrcpyn(lf.lfFaceName, "MS Sans Serif", LF_FACESIZE);
        HFONT font = ::CreateFontIndirect(&lf);
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, font);
        // Text wraps at half the screen width plus 50 pixels; DT_CALCRECT writes the wrapped
        // text's size back into measured.
        int side = ::GetSystemMetrics(SM_CXSCREEN) / 2 + 50;
        CRect measured(0, 0, side, side);
        ::DrawText(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        ::DeleteObject(font);

        const int tolerance = 4;  // pixels lost to dialog units
        EXPECT_NEAR(message.Width(), measured.Width() + 12, tolerance);
        EXPECT_NEAR(message.Height(), measured.Height() + 5, tolerance);
        EXPECT_NEAR(message.left, 16 + ::GetSystemMetrics(SM_CXICON) + 8, tolerance) << "right of the icon";
        EXPECT_NEAR(icon.left, 8, tolerance);
        // The button row starts 8 pixels below whichever of text and icon ends lower. Buttons are
        // 75 wide and their left edges 81 apart, which leaves a 6-pixel gap.
        EXPECT_NEAR(yes.top, std::max(message.bottom, icon.bottom) + 8, tolerance);
        EXPECT_NEAR(icon.bottom, ::GetSystemMetrics(SM_CYICON) + 10, tolerance);
        EXPECT_NEAR(yes.Width(), 75, tolerance);
        EXPECT_NEAR(no.left - yes.left, 81, tolerance);
        EXPECT_NEAR(cancel.left - no.left, 81, tolerance);
        EXPECT_EQ(yes.top, cancel.top);
        // The row is centred under the text.
        EXPECT_NEAR(yes.left - client.left, client.right - cancel.right, tolerance * 2);
        EXPECT_NEAR(check.top, yes.top + 35, tolerance);
        EXPECT_NEAR(check.left, 17, tolerance);
        EXPECT_GE(client.bottom, check.bottom);
        // The text was measured wrapping at side, so the control can be no wider than side plus
        // its 12-pixel margin.
        EXPECT_LE(message.Width(), side + 12 + tolerance) << "long text wraps within half the screen";
        // MB_DEFBUTTON2 makes No, the second button, the default.
        EXPECT_TRUE(::GetWindowLong(::GetDlgItem(dialog, IDNO), GWL_STYLE) & BS_DEFPUSHBUTTON);

        user::PressKey(VK_ESCAPE);  // a Cancel button exists: Escape closes
        PumpDialog(dialog);
    });
    int result = MessageBoxWithCheck(nullptr, text, "Layout", MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 |
                                                                   MB_DONT_TELL_AGAIN);
    EXPECT_EQ(result, IDCANCEL);
}

// Buttons appear in order with these ids and labels, and the default follows the default-button
// number. A number past the set, as the fourth on Yes/No, falls back to the first button.
TEST_F(MessageBoxWithCheckTest, ButtonSetsAndDefaults) {
    struct Case {
        UINT flags;
        std::vector<std::pair<int, const char*>> buttons;
        int defaultId;
    } cases[] = {
        {MB_OK, {{IDOK, "OK"}}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}, IDIGNORE},
        {MB_YESNO | MB_DEFBUTTON4, {{IDYES, "&Yes"}, {IDNO, "&No"}}, IDYES},
        {MB_RETRYCANCEL, {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, IDRETRY},
        {8, {{10, "&Continue"}, {IDABORT, "&Abort"}}, 10},
        {MB_OK | MB_HELP | MB_DEFBUTTON2, {{IDOK, "OK"}, {kCheckBoxHelpId, "&Help"}}, kCheckBoxHelpId},
        {7, {{IDOK, "OK"}}, IDOK},
    };
    for (const Case& c : cases) {
        // The steps are set again for each case, since each call opens a new dialog with the same
        // caption.
        steps.WhenOpen("Sets", [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            for (const auto& [id, label] : c.buttons)
                EXPECT_EQ(ItemText(dialog, id), label) << "flags " << c.flags;
            EXPECT_TRUE(::GetWindowLong(::GetDlgItem(dialog, c.defaultId), GWL_STYLE) & BS_DEFPUSHBUTTON)
                << "flags " << c.flags;
            // Without an icon flag or a "don't ask/tell" flag, neither the check box nor the icon
            // is made. The first button is then clicked through a WM_COMMAND, and its id must come
            // back as the result.
            EXPECT_EQ(::GetDlgItem(dialog, kCheckBoxCheckId), nullptr);
            EXPECT_EQ(::GetDlgItem(dialog, kCheckBoxIconId), nullptr);
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(c.buttons[0].first, BN_CLICKED), 0);
        });
        EXPECT_EQ(MessageBoxWithCheck(nullptr, "Text", "Sets", c.flags), c.buttons[0].first);
    }
}

// Stop icon plus system modality bypasses the dialog: the call goes to the platform message box,
// which is answered from the queue and recorded with its text and caption.
TEST_F(MessageBoxWithCheckTest, StopWithSystemModalIsThePlatformBox) {
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    int result = MessageBoxWithCheck(nullptr, "Fatal", "Stop", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL | MB_DONT_ASK_AGAIN);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(user::ModalRecords().size(), 1u);
    EXPECT_EQ(user::ModalRecords()[0].kind, user::ModalKind::MessageBox);
    EXPECT_EQ(user::ModalRecords()[0].text, "Fatal");
    EXPECT_EQ(user::ModalRecords()[0].caption, "Stop");
}

TEST_F(MessageBoxWithCheckTest, AnEmptyCaptionTakesTheProgramTitleOrError) {
    // With an empty caption the box uses the program's title string; this program has none, so the
    // caption is "Error". A WM_COMMAND carrying IDOK then closes the box as an OK click.
    steps.WhenOpen("Error", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr) << "no title string in this program";
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(MessageBoxWithCheck(nullptr, "Text", "", MB_OK), IDOK);
}

}  // namespace
