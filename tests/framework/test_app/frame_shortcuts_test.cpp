// The shortcut manager over the program's main frame: after the registration calls the
// frame's table carries Ctrl+N to "File - New"; the editor, run on a copy, assigns
// Ctrl+Shift+K to "File - Open", which reaches its command once the copy is taken over
// on OK, while Cancel leaves the old table.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/shortcuts/accel_map_dlg.h"
#include "framework/shortcuts/accel_resources.h"
#include "framework/shortcuts/accelerator_manager.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/framework/modal_steps.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::CTestMainFrame;
using corvale::framework::testing::ModalSteps;
using corvale::framework::testing::TestAppRun;
namespace user = corvale::user;

constexpr WORD kNew = 57600;
constexpr WORD kOpen = 57601;

// Delivers queued input as the program's loop does: the focus window's chain first.
void Pump(HWND dialog) {
    MSG msg;
    for (int i = 0; i < 5000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (dialog && ::IsWindow(dialog) && CWnd::WalkPreTranslateTree(dialog, &msg))
            continue;
        if (dialog && ::IsWindow(dialog) && ::IsDialogMessage(dialog, &msg))
            continue;
        if (!dialog && AfxGetApp()->PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

void Chord(HWND target, std::initializer_list<BYTE> keys) {
    for (BYTE key : keys) {
        user::InjectKey(key, true);
        Pump(target);
    }
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) {
        user::InjectKey(*it, false);
        Pump(target);
    }
}

class FrameShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        user::ResetInputState();
        user::ResetAnswers();
        ASSERT_TRUE(m_run.Start());
        m_frame = m_run.App().MainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_frame->ShowWindow(SW_SHOW);
        m_manager.Initialize(m_frame, false);
        m_manager.AddCommandFromTable(kNew, "File - New", true);
        m_manager.AddCommandFromTable(kOpen, "File - Open", true);
        m_manager.AddCommand(57665, "File - Exit");
        m_manager.CreateDefaultTable();
        ASSERT_TRUE(m_manager.UpdateWndTable());
    }
    void TearDown() override {
        user::ResetInputState();
        user::ResetAnswers();
        m_run.Stop();
    }
    bool Reached(WORD id) {
        return std::find(m_frame->m_commands.begin(), m_frame->m_commands.end(), id) != m_frame->m_commands.end();
    }
    // Presses the chord with the frame focused and tells whether `id` was reached.
    bool PressReaches(std::initializer_list<BYTE> keys, WORD id) {
        m_frame->m_commands.clear();
        // "File - Open" asks for a file: the person cancels.
        user::ResetAnswers();
        user::QueueAnswer(user::ModalKind::FileDialog, {IDCANCEL, ""});
        m_frame->SetFocus();
        Chord(nullptr, keys);
        return Reached(id);
    }
    // The editor on a copy: Ctrl+Shift+K assigned to "File - Open", ended with `end`.
    void EditCopy(int end) {
        CAcceleratorManager copy;
        copy = m_manager;
        ModalSteps driver;
        driver.WhenOpen("Accel Editor", [end](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            HWND list = ::GetDlgItem(dialog, IDC_ACCEL_COMMANDS);
            const LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>("File - Open"));
            ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_ACCEL_COMMANDS, LBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(list));
            ::SetFocus(::GetDlgItem(dialog, IDC_ACCEL_NEW_KEY));
            Chord(dialog, {VK_CONTROL, VK_SHIFT, 'K'});
            corvale::mfc::testing::Press(dialog, IDC_ACCEL_ASSIGN);
            corvale::mfc::testing::Press(dialog, end);
        });
        CAccelMapDlg dialog(&copy, nullptr);
        if (dialog.DoModal() == IDOK) {
            m_manager = copy;
            m_manager.UpdateWndTable();
        }
        EXPECT_TRUE(driver.Ran());
    }
    TestAppRun m_run;
    CTestMainFrame* m_frame = nullptr;
    CAcceleratorManager m_manager;
};

TEST_F(FrameShortcutsTest, CtrlNReachesNewThroughTheFramesTable) {
    EXPECT_TRUE(PressReaches({VK_CONTROL, 'N'}, kNew));
}

TEST_F(FrameShortcutsTest, AChordAssignedOnACopyReachesItsCommandAfterOk) {
    EXPECT_FALSE(PressReaches({VK_CONTROL, VK_SHIFT, 'K'}, kOpen));
    EditCopy(IDCANCEL);
    EXPECT_FALSE(PressReaches({VK_CONTROL, VK_SHIFT, 'K'}, kOpen)) << "Cancel leaves the old table";
    EditCopy(IDOK);
    EXPECT_TRUE(PressReaches({VK_CONTROL, VK_SHIFT, 'K'}, kOpen));
    EXPECT_TRUE(PressReaches({VK_CONTROL, 'N'}, kNew)) << "the other chords stay";
}

}  // namespace
