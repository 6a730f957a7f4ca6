/*
 * Checks the five message box helpers, AskQuestionOnce and their trace logging, with answers
 * either queued through the user test layer or given by ModalSteps callbacks that press a button
 * in the open dialog. The fixture routes the logger to a TestTraceWindow and turns logging on.
 * Tests then read the trace list's entries back to see what was logged and in what order. Queued
 * answers and the modal records they leave are reset in both SetUp and TearDown, so no test sees
 * another's boxes.
 */
#include "framework/app/message_boxes.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/app/message_box_with_check.h"
#include "platform/registry/registry_store.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/framework/modal_steps.h"
#include "tests/framework/trace_window.h"

namespace {

using corvale::framework::testing::ModalSteps;
using corvale::framework::testing::TestTraceWindow;
namespace user = corvale::user;

class MessageBoxesTest : public ::testing::Test {
protected:
    // Clears answers and records left by an earlier test before the logger is pointed at this
    // test's window.
    void SetUp() override {
        user::ResetAnswers();
        m_app.SetRegistryKey("Brackwen");
        GetLogger().SetWindow(&m_trace);
        g_bEnableLog = 1;
    }
    // Unhooks the trace window before the fixture member is destroyed, and puts logging back on in
    // case a test turned it off.
    void TearDown() override {
        GetLogger().SetWindow(nullptr);
        user::ResetAnswers();
        g_bEnableLog = 1;
    }
    // Copies the text of every trace entry in order; an entry with no text shows up as an empty
    // string.
    std::vector<std::string> Logged() {
        std::vector<std::string> lines;
        for (int i = 0; i < m_trace.list.GetCount(); ++i)
            lines.push_back(std::string(m_trace.list.GetEntry(i)->GetText()));
        return lines;
    }
    CWinApp m_app{"MessageBoxTest"};
    TestTraceWindow m_trace;
};

// One of the five boxes, the answer the test gives it and what it must show.
struct BoxCase {
    const char* function;
    std::function<int()> show;
    int answer;
    const char* caption;
    UINT style;
};

TEST_F(MessageBoxesTest, FiveBoxesShowTheirCaptionStyleAndLogTwoEvents) {
    BoxCase cases[] = {
        {"WarningMessage", [] { WarningMessage("careful", "Mind"); return 0; }, IDOK, "Mind", MB_OK | MB_ICONWARNING},
        {"InfoMessage", [] { InfoMessage("careful"); return 0; }, IDOK, "Information", MB_OK | MB_ICONINFORMATION},
        {"ErrorMessage", [] { ErrorMessage("careful"); return 0; }, IDOK, "Error", MB_OK | MB_ICONERROR},
        {"QuestionMessage", [] { return QuestionMessage("careful"); }, IDNO, "Question", MB_YESNO | MB_ICONQUESTION},
        {"QuestionWarningMessage", [] { return QuestionWarningMessage("careful"); }, IDYES, "Warning",
         MB_YESNO | MB_ICONWARNING},
    };
    // Each box gets a fresh trace and exactly one queued answer, so one modal record and two trace
    // entries are expected per case.
    for (const BoxCase& c : cases) {
        m_trace.list.Clear();
        user::ResetAnswers();
        user::QueueAnswer(user::ModalKind::MessageBox, {c.answer, ""});
        int result = c.show();
        // The lambdas for the OK-only helpers return 0 rather than the box's result, so only the
        // two Yes/No questions have a result to compare.
        if (c.answer != IDOK) {
            EXPECT_EQ(result, c.answer) << c.function;
        }
        ASSERT_EQ(user::ModalRecords().size(), 1u) << c.function;
        EXPECT_EQ(user::ModalRecords()[0].text, "careful");
        EXPECT_EQ(user::ModalRecords()[0].caption, c.caption) << c.function;
        // Only the button-type and icon bits are compared, so any other style flags a helper adds
        // do not matter.
        EXPECT_EQ(user::ModalRecords()[0].style & (MB_TYPEMASK | MB_ICONMASK), c.style) << c.function;
        // For QuestionMessage the expected lines are "== QuestionMessage: careful" followed by an
        // empty line.
        EXPECT_EQ(Logged(), (std::vector<std::string>{std::string("== ") + c.function + ": careful", ""})) << c.function;
        EXPECT_TRUE(m_trace.list.GetEntry(0)->IsKindOf(RUNTIME_CLASS(TraceComment)));
        EXPECT_TRUE(m_trace.list.GetEntry(1)->IsKindOf(RUNTIME_CLASS(TraceData)));
        // The comment line is logged at level -1.
        EXPECT_EQ(m_trace.list.GetEntry(0)->GetLevel(), -1);
    }
}

TEST_F(MessageBoxesTest, QuestionsAreLoggedBeforeTheBoxAppears) {
    int whileOpen = -1;
    ModalSteps steps;
    steps.WhenOpen("Question", [&](HWND dialog) {
        whileOpen = m_trace.list.GetCount();
        ::SendMessage(dialog, WM_COMMAND, IDYES, 0);
    });
    EXPECT_EQ(QuestionMessage("open?"), IDYES);
    // Two entries already exist while the question is open, so a question is logged before its box
    // shows.
    EXPECT_EQ(whileOpen, 2);

    int errorWhileOpen = -1;
    steps.WhenOpen("Error", [&](HWND dialog) {
        errorWhileOpen = m_trace.list.GetCount();
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    ErrorMessage("after");
    // The question's two entries are all there while the error box is open; the error's own two
    // come after it closes, making four.
    EXPECT_EQ(errorWhileOpen, 2) << "the error is logged after the box closed";
    EXPECT_EQ(m_trace.list.GetCount(), 4);
}

TEST_F(MessageBoxesTest, NothingIsLoggedWithLoggingOff) {
    // Logging is off for this test only; TearDown sets it back to 1.
    g_bEnableLog = 0;
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    user::QueueAnswer(user::ModalKind::MessageBox, {IDYES, ""});
    ErrorMessage("quiet");
    QuestionMessage("quiet?");
    EXPECT_EQ(m_trace.list.GetCount(), 0);
    // Both boxes still appeared, one record each.
    EXPECT_EQ(user::ModalRecords().size(), 2u);
}

TEST_F(MessageBoxesTest, TheMainWindowOwnsTheBoxes) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    // The app's main window becomes the box owner; it is unset again before the window is
    // destroyed, so the app is not left pointing at a destroyed window.
    m_app.m_pMainWnd = &main;
    HWND owner = nullptr;
    ModalSteps steps;
    steps.WhenOpen("Error", [&](HWND dialog) {
        owner = ::GetWindow(dialog, GW_OWNER);
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    ErrorMessage("owned");
    EXPECT_EQ(owner, main.m_hWnd);
    m_app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// Returns -1 when the Settings key is absent, which is how the tests tell that no answer was
// remembered.
int ReadSetting(const char* key) {
    corvale::registry::RegistryStore::Instance().Forget();  // as the file holds it
    return static_cast<int>(AfxGetApp()->GetProfileInt("Settings", key, -1));
}

TEST_F(MessageBoxesTest, AskQuestionOnceRemembersATickedYes) {
    ModalSteps steps;
    // Arranges for the next "Once" box to have its check box ticked or left alone, and then the
    // given button pressed.
    auto answer = [&](int button, bool tick) {
        steps.WhenOpen("Once", [=](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            if (tick)
                ::CheckDlgButton(dialog, kCheckBoxCheckId, BST_CHECKED);
            ::SendMessage(dialog, WM_COMMAND, button, 0);
        });
    };
    answer(IDNO, true);
    EXPECT_EQ(AskQuestionOnce("Again?", "AskA", "Once"), IDNO);
    EXPECT_EQ(ReadSetting("AskA"), -1) << "a ticked No asks again";
    answer(IDYES, false);
    EXPECT_EQ(AskQuestionOnce("Again?", "AskA", "Once"), IDYES);
    EXPECT_EQ(ReadSetting("AskA"), -1) << "an unticked Yes asks again";
    answer(IDYES, true);
    EXPECT_EQ(AskQuestionOnce("Again?", "AskA", "Once"), IDYES);
    // Only a ticked Yes stores 1 under the key.
    EXPECT_EQ(ReadSetting("AskA"), 1);
    EXPECT_EQ(AskQuestionOnce("Again?", "AskA", "Once"), IDYES) << "no box: nothing answers it";
    EXPECT_TRUE(steps.Ran());

    answer(IDNO, false);
    EXPECT_EQ(AskQuestionOnce("Other?", "AskB", "Once"), IDNO) << "another key asks for itself";
    EXPECT_EQ(ReadSetting("AskB"), -1);
    // Writing 0 under AskA makes the remembered Yes count for nothing.
    m_app.WriteProfileInt("Settings", "AskA", 0);
    answer(IDNO, false);
    EXPECT_EQ(AskQuestionOnce("Again?", "AskA", "Once"), IDNO) << "a key set back to 0 asks again";
}

}  // namespace
