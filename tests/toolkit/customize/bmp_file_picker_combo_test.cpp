/*
 * Tests the bitmap file picker combo: each test queues a scripted answer for the modal file
 * dialog, calls BrowseFile, then checks the combo's text, the commands its parent received and the
 * dialog's recorded start text. SetUp clears the answers, creates a host window under the shared
 * test parent and the combo inside it, starting at "/pictures/old.bmp"; TearDown clears them again
 * so no queued answer reaches another test.
 */
#include "toolkit/customize/bmp_file_picker_combo.h"

#include <vector>

#include "platform/user/test_answers.h"
#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;
using corvale::user::ModalKind;
using corvale::user::ScriptedAnswer;

constexpr UINT kComboId = 300;
constexpr UINT kFilterStringId = 46010;

// The parent hears the combo's commands.
class CCommandParent : public CWnd {
public:
    // Records every WM_COMMAND in arrival order before normal handling, so tests can see which
    // notice came last and from which window.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        m_commands.push_back({wParam, lParam});
        return CWnd::OnCommand(wParam, lParam);
    }
    std::vector<std::pair<WPARAM, LPARAM>> m_commands;
};

class BMPFilePickerComboTest : public CoolTest {
protected:
    void SetUp() override {
        CoolTest::SetUp();
        corvale::user::ResetAnswers();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200),
                                    &m_parent, 100));
        ASSERT_TRUE(m_combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(10, 10, 250, 120),
                                   &m_host, kComboId));
        m_combo.SetWindowText("/pictures/old.bmp");
    }
    void TearDown() override {
        corvale::user::ResetAnswers();
        CoolTest::TearDown();
    }
    CString Text() const {
        CString text;
        m_combo.GetWindowText(text);
        return text;
    }

    CCommandParent m_host;
    COXBMPFilePickerCombo m_combo{kFilterStringId};
};

TEST_F(BMPFilePickerComboTest, AChosenFileFillsTheComboAndTellsTheParent) {
    EXPECT_EQ(CString("Pictures (*.bmp;*.png)|*.bmp;*.png|All Files (*.*)|*.*||"), m_combo.GetFilter());
    corvale::user::QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDOK, "/pictures/new.bmp"});
    // Cleared so that only commands caused by BrowseFile are checked.
    m_host.m_commands.clear();
    EXPECT_TRUE(m_combo.BrowseFile());
    EXPECT_EQ(CString("/pictures/new.bmp"), Text());
    // The edit's own notices of the new text come first; the combo's word comes last.
    ASSERT_FALSE(m_host.m_commands.empty());
    // wParam packs the control id 300 in the low word and CBN_EDITCHANGE in the high word.
    EXPECT_EQ(MAKEWPARAM(kComboId, CBN_EDITCHANGE), m_host.m_commands.back().first);
    EXPECT_EQ(reinterpret_cast<LPARAM>(m_combo.m_hWnd), m_host.m_commands.back().second);
    const auto& records = corvale::user::ModalRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ("/pictures/old.bmp", records.back().text) << "the dialog starts at the combo's file";
}

TEST_F(BMPFilePickerComboTest, CancellingTheDialogChangesNothingAndSendsNothing) {
    corvale::user::QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{IDCANCEL, ""});
    m_host.m_commands.clear();
    EXPECT_FALSE(m_combo.BrowseFile());
    EXPECT_EQ(CString("/pictures/old.bmp"), Text());
    EXPECT_TRUE(m_host.m_commands.empty());
}

TEST_F(BMPFilePickerComboTest, AFilterGivenAsTextIsKept) {
    // Built from filter text rather than a resource id, and never created as a window.
    COXBMPFilePickerCombo combo("Bitmaps|*.bmp||");
    EXPECT_EQ(CString("Bitmaps|*.bmp||"), combo.GetFilter());
}

}  // namespace
