/*
 * Tests message boxes through the scripted-answer queue and through injected keyboard input. A
 * queued answer settles a box without showing it, so no beep is recorded. A box that does show
 * runs its own modal loop, which reads the injected keys and dispatches posted messages to the
 * owner. Boxes leave modal records of their text, caption, style and whether the script answered
 * them. Exception reports, beeps, help requests and system icons are checked against the same
 * recording functions.
 */
#include "platform/user/message_box.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/exceptions.h"
#include "platform/gdi/icon.h"
#include "platform/user/help.h"
#include "platform/user/input_injection.h"
#include "platform/user/resource_images.h"
#include "platform/user/test_answers.h"
#include "tests/platform/user/dialog_test_controls.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user {
namespace {

using testing::WindowTest;

class MessageBoxTest : public WindowTest {
protected:
    // Each test starts with the answer queue and the beep list reset, and the fake controls
    // registered for boxes that actually show.
    void SetUp() override {
        WindowTest::SetUp();
        testing::RegisterFakeControls();
        ResetAnswers();
        ResetBeeps();
    }
};

TEST_F(MessageBoxTest, QueuedAnswersReturnTheButtonsOfTheSet) {
    struct Case {
        UINT type;
        INT_PTR answer;
        int expected;
    } cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OKCANCEL, IDCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDRETRY, IDRETRY},
        {MB_YESNOCANCEL, IDNO, IDNO},
        {MB_YESNO | MB_ICONQUESTION, IDYES, IDYES},
        {MB_RETRYCANCEL, IDRETRY, IDRETRY},
        {MB_CANCELTRYCONTINUE, IDCONTINUE, IDCONTINUE},
        {MB_CANCELTRYCONTINUE, IDTRYAGAIN, IDTRYAGAIN},
        // An answer the box cannot give is Enter on its default button.
        {MB_YESNO, IDCANCEL, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDOK, IDNO},
        {MB_OK | MB_HELP, IDHELP, IDOK},
    };
    // Each case queues exactly one answer, and the next box consumes it.
    for (const Case& c : cases) {
        QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{c.answer, {}});
        EXPECT_EQ(MessageBox(nullptr, "Text", "Caption", c.type), c.expected) << "type " << std::hex << c.type;
    }
    EXPECT_TRUE(RecordedBeeps().empty()) << "an answered box never showed";
}

TEST_F(MessageBoxTest, CaptionTextAndStyleAreRecorded) {
    QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{IDOK, {}});
    MessageBox(nullptr, "Socket initialization failed", "Corvale", MB_OK | MB_ICONERROR);
    QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{IDOK, {}});
    MessageBoxW(nullptr, u"Caf\u00e9", nullptr, MB_OK);
    ASSERT_EQ(ModalRecords().size(), 2u);
    EXPECT_EQ(ModalRecords()[0].text, "Socket initialization failed");
    EXPECT_EQ(ModalRecords()[0].caption, "Corvale");
    EXPECT_EQ(ModalRecords()[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(ModalRecords()[0].answered);
    EXPECT_EQ(ModalRecords()[1].text, "Caf\xC3\xA9");
    // The wide text is recorded as UTF-8, and a null caption is recorded as Error.
    EXPECT_EQ(ModalRecords()[1].caption, "Error") << "a box without a caption says Error";
}

// Measures the box that shows while it runs, then answers it.
constexpr UINT kMeasureBox = WM_APP + 7;
RECT g_boxRect{};
// kMeasureBox is posted before MessageBox is called, so the box's own modal loop dispatches it. At
// that moment the owner's last active popup is the box: its rect is recorded, then IDOK closes it.
// If no popup exists, the message does nothing and g_boxRect stays empty.
LRESULT CALLBACK MeasuringOwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMeasureBox) {
        HWND box = GetLastActivePopup(hwnd);
        if (box != hwnd) {
            GetWindowRect(box, &g_boxRect);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(MessageBoxTest, AMessageWithALongPathBreaksThePathAndKeepsTheBoxNarrow) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MeasuringOwnerProc;
    wc.lpszClassName = "MessageBoxMeasuringOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "MessageBoxMeasuringOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The 700 'p' characters form one unbreakable word that is far wider than the screen.
    const std::string path = "/home/user/" + std::string(700, 'p') + "/site.qxm";
    for (const std::string& text : {std::string("Short."), path + " was not found."}) {
        // Cleared first, so a box that never showed reads as width 0.
        g_boxRect = RECT{};
        PostMessageA(owner, kMeasureBox, 0, 0);
        EXPECT_EQ(MessageBox(owner, text.c_str(), "Corvale", MB_OK | MB_ICONEXCLAMATION), IDOK);
        const int width = g_boxRect.right - g_boxRect.left;
        EXPECT_GT(width, 0) << "the box did not show";
        // The text takes at most 400 pixels beside the icon: the whole box stays within
        // the screen however long a word of it is.
        EXPECT_LE(width, 520) << text.size() << " bytes of text";
    }
    DestroyWindow(owner);
}

TEST_F(MessageBoxTest, KeyboardAnswersEachSet) {
    struct Case {
        UINT type;
        std::vector<std::pair<BYTE, unsigned>> keys;
        int expected;
    } cases[] = {
        {MB_OK, {{VK_RETURN, kNoModifier}}, IDOK},
        {MB_OK | MB_ICONINFORMATION, {{VK_ESCAPE, kNoModifier}}, IDOK},
        {MB_OKCANCEL, {{VK_ESCAPE, kNoModifier}}, IDCANCEL},
        {MB_OKCANCEL, {{VK_RETURN, kNoModifier}}, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, {{VK_RETURN, kNoModifier}}, IDCANCEL},
        {MB_YESNO, {{'N', kNoModifier}}, IDNO},
        {MB_YESNO, {{'Y', kAlt}}, IDYES},
        {MB_YESNO, {{VK_ESCAPE, kNoModifier}, {VK_RETURN, kNoModifier}}, IDYES},  // Escape cannot close it
        {MB_YESNOCANCEL | MB_ICONQUESTION, {{VK_ESCAPE, kNoModifier}}, IDCANCEL},
        {MB_ABORTRETRYIGNORE, {{'R', kNoModifier}}, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {{VK_RETURN, kNoModifier}}, IDIGNORE},
        {MB_RETRYCANCEL, {{VK_TAB, kNoModifier}, {VK_RETURN, kNoModifier}}, IDCANCEL},
        {MB_CANCELTRYCONTINUE, {{'C', kNoModifier}}, IDCONTINUE},
        {MB_CANCELTRYCONTINUE, {{'T', kNoModifier}}, IDTRYAGAIN},
    };
    HWND owner = CreateTopLevel();
    for (const Case& c : cases) {
        // The keys are queued before the box exists, and its modal loop reads them in order. In
        // the Tab case, focus moves from Retry to Cancel before Return is pressed.
        for (auto [vk, modifiers] : c.keys) PressKey(vk, modifiers);
        EXPECT_EQ(MessageBox(owner, "Save the changes?", "Corvale", c.type), c.expected) << "type " << std::hex << c.type;
        // The owner is disabled while the box is modal and must be enabled again afterwards.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    ASSERT_FALSE(ModalRecords().empty());
    EXPECT_FALSE(ModalRecords().back().answered) << "the person answered, not the test";
    // One beep per case, because every box in this test was shown.
    EXPECT_EQ(RecordedBeeps().size(), std::size(cases)) << "every box that shows sounds";
}

TEST_F(MessageBoxTest, ExceptionReportsShowABox) {
    QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{IDOK, {}});
    CResourceException e(FALSE);
    // The report uses the style that was passed in, together with some non-empty text.
    EXPECT_EQ(e.ReportError(MB_OK | MB_ICONEXCLAMATION), IDOK);
    ASSERT_EQ(ModalRecords().size(), 1u);
    EXPECT_FALSE(ModalRecords()[0].text.empty());
    EXPECT_EQ(ModalRecords()[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
}

TEST_F(MessageBoxTest, BeepsAndHelpAreRecorded) {
    MessageBeep(0);
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(RecordedBeeps(), (std::vector<UINT>{0, MB_ICONEXCLAMATION}));
    ResetHelpRequests();
    // WinHelp returns FALSE here, yet the request is still recorded with its file, command and
    // data.
    EXPECT_FALSE(WinHelp(nullptr, "corvale.hlp", HELP_CONTEXT, 0x105));
    ASSERT_EQ(RecordedHelpRequests().size(), 1u);
    EXPECT_EQ(RecordedHelpRequests()[0].file, "corvale.hlp");
    EXPECT_EQ(RecordedHelpRequests()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(RecordedHelpRequests()[0].data, 0x105u);
}

TEST_F(MessageBoxTest, SystemIconsAreSharedAndSized) {
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_WINLOGO}) {
        HICON icon = LoadIcon(nullptr, id);
        ASSERT_NE(icon, nullptr) << reinterpret_cast<ULONG_PTR>(id);
        // Repeated loads return the same handle, and each icon is 32 pixels wide.
        EXPECT_EQ(LoadIcon(nullptr, id), icon) << "the same icon every time";
        EXPECT_EQ(corvale::gdi::IconSize(icon).cx, 32);
    }
    // A resource number that is not a system icon yields nullptr.
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(1)), nullptr);
}

}  // namespace
}  // namespace corvale::user
