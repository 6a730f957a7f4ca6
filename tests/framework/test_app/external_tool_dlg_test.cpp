// The external tools dialog: Add numbers the tools from 0, Up and Down exchange and keep
// the moved tool selected, edits go straight into the list without line breaks, a new
// hot key shows in its column at once, Delete all asks once, and the selected row is
// restored at the next opening.
#include "framework/windows/external_tool_dlg.h"

#include <gtest/gtest.h>

#include "framework/app/message_box_with_check.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/framework/modal_steps.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::ModalSteps;
using corvale::framework::testing::PumpDialog;
using corvale::framework::testing::TestAppRun;
namespace user = corvale::user;

// Open makes the dialog modeless and owned by a unique_ptr. Close destroys the window before the
// object. TearDown closes the dialog before the application stops.
class ExternalToolDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        user::ResetAnswers();
        ASSERT_TRUE(m_run.Start());
    }
    void TearDown() override {
        Close();
        user::ResetAnswers();
        m_run.Stop();
    }
    void Open() {
        m_dlg = std::make_unique<CExternalToolDlg>();
        ASSERT_TRUE(m_dlg->Create(IDD_EXTERNAL_TOOLS, nullptr));
    }
    void Close() {
        if (m_dlg && m_dlg->m_hWnd)
            m_dlg->DestroyWindow();
        m_dlg.reset();
    }
    // The click carries BN_CLICKED and the control's own window handle, as a real button press
    // would.
    void Click(UINT id) {
        m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(m_dlg->GetDlgItem(static_cast<int>(id))->m_hWnd));
    }
    bool Enabled(UINT id) { return m_dlg->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    // The dialog edits the application's array directly, so the checks read the array and not the
    // dialog.
    CExternalToolArray& Tools() { return m_run.App().m_arrExternalTools; }
    CString Field(UINT id) {
        CString text;
        m_dlg->GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
    TestAppRun m_run;
    std::unique_ptr<CExternalToolDlg> m_dlg;
};

TEST_F(ExternalToolDlgTest, AddNumbersFromZeroAndUpDownKeepTheMovedToolSelected) {
    Open();
    EXPECT_FALSE(Enabled(IDC_TOOL_DELETE_ALL)) << "nothing to delete";
    EXPECT_FALSE(Enabled(IDC_TOOL_TITLE));
    // Add names each tool after its index and selects its grid row, which is the index plus 1
    // because row 0 is the header: tool 0 is row 1 and tool 2 is row 3.
    Click(IDC_TOOL_ADD);
    ASSERT_EQ(Tools().GetSize(), 1);
    EXPECT_EQ(Tools()[0]->m_sTitle, "External Tool #0");
    EXPECT_EQ(m_dlg->GetSelectedRow(false), 1);
    EXPECT_EQ(Field(IDC_TOOL_TITLE), "External Tool #0");
    EXPECT_FALSE(Enabled(IDC_TOOL_UP)) << "a single tool cannot move";
    EXPECT_FALSE(Enabled(IDC_TOOL_DOWN));
    EXPECT_TRUE(Enabled(IDC_TOOL_DELETE));
    Click(IDC_TOOL_ADD);
    Click(IDC_TOOL_ADD);
    ASSERT_EQ(Tools().GetSize(), 3);
    EXPECT_EQ(Tools()[2]->m_sTitle, "External Tool #2");
    EXPECT_EQ(m_dlg->GetSelectedRow(false), 3);
    EXPECT_FALSE(Enabled(IDC_TOOL_DOWN)) << "the last tool cannot go down";
    EXPECT_TRUE(Enabled(IDC_TOOL_UP));

    // Up swaps tool 2 with tool 1, and the grid text at row 2 follows the move.
    Click(IDC_TOOL_UP);
    EXPECT_EQ(Tools()[1]->m_sTitle, "External Tool #2");
    EXPECT_EQ(m_dlg->GetSelectedRow(false), 2) << "the moved tool stays selected";
    EXPECT_EQ(m_dlg->m_Grid.GetItemText(2, 0), "External Tool #2");
    Click(IDC_TOOL_DOWN);
    EXPECT_EQ(Tools()[2]->m_sTitle, "External Tool #2");
    EXPECT_EQ(m_dlg->GetSelectedRow(false), 3);

    // Row 1 holds the first tool, so Up leaves the order unchanged. Delete then removes that tool,
    // and #1 comes first.
    m_dlg->SelectRow(1);
    Click(IDC_TOOL_UP);
    EXPECT_EQ(Tools()[0]->m_sTitle, "External Tool #0") << "the first tool does not go up";
    Click(IDC_TOOL_DELETE);
    ASSERT_EQ(Tools().GetSize(), 2);
    EXPECT_EQ(Tools()[0]->m_sTitle, "External Tool #1");
}

TEST_F(ExternalToolDlgTest, EditsGoIntoTheListAsSingleLinesAndTheHotKeyShowsAtOnce) {
    Open();
    Click(IDC_TOOL_ADD);
    // Setting the text fires the edit's change handling, which writes straight into the tool. Each
    // of \r and \n becomes a blank, which gives the two blanks.
    m_dlg->SetDlgItemText(IDC_TOOL_COMMAND, "/usr/bin/tool\r\nrm -rf");
    EXPECT_EQ(Tools()[0]->m_sCommand, "/usr/bin/tool  rm -rf") << "line breaks become blanks";
    m_dlg->SetDlgItemText(IDC_TOOL_ARGUMENTS, "--all");
    EXPECT_EQ(Tools()[0]->m_sArguments, "--all");
    // Grid column 2 shows the arguments and column 3 the hot key.
    EXPECT_EQ(m_dlg->m_Grid.GetItemText(1, 2), "--all");

    m_dlg->m_wndHotKey.SetFocus();
    // Ctrl+Shift+K goes into the focused hot-key control. Pumping then lets the dialog handle the
    // resulting notification.
    user::PressKey('K', user::kCtrl | user::kShift);
    PumpDialog(m_dlg->m_hWnd);
    EXPECT_EQ(Tools()[0]->m_wVirtualKey, 'K');
    EXPECT_EQ(Tools()[0]->m_wModifiers, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    EXPECT_EQ(Tools()[0]->m_sHotkey, "Ctrl + Shift + K");
    EXPECT_EQ(m_dlg->m_Grid.GetItemText(1, 3), "Ctrl + Shift + K") << "the Hotkey column shows it at once";

    // Clearing the grid's selection after selecting row 1 leaves no tool selected. An edit then
    // brings up a box, answered by the queued IDOK, and changes no tool.
    m_dlg->SelectRow(1);
    m_dlg->m_Grid.SetSelectedRange(-1, -1, -1, -1);
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    m_dlg->SetDlgItemText(IDC_TOOL_TITLE, "Changed");
    EXPECT_NE(Tools()[0]->m_sTitle, "Changed") << "with no tool selected an edit changes nothing";
    ASSERT_FALSE(user::ModalRecords().empty());
    EXPECT_EQ(user::ModalRecords().back().text, "Please select a external tool");
}

TEST_F(ExternalToolDlgTest, DeleteAllAsksOnceAndTheSelectedRowIsRestored) {
    Open();
    for (int i = 0; i < 3; ++i)
        Click(IDC_TOOL_ADD);
    // Closing stores the selected row under CExternalToolDlg/SelectedRow. Reopening restores it,
    // so row 2 shows the second tool's title.
    m_dlg->SelectRow(2);
    Close();
    EXPECT_EQ(static_cast<int>(AfxGetApp()->GetProfileInt("CExternalToolDlg", "SelectedRow", -9)), 2);
    Open();
    EXPECT_EQ(m_dlg->GetSelectedRow(false), 2);
    EXPECT_EQ(Field(IDC_TOOL_TITLE), "External Tool #1");

    // Delete all asks through a box with a check. The step checks the box's text, ticks the check
    // and presses Yes.
    ModalSteps steps;
    steps.WhenOpen("Question", [&](HWND box) {
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(corvale::framework::testing::ItemText(box, kCheckBoxTextId),
                  "Are you sure to delete all external tools ?");
        ::CheckDlgButton(box, kCheckBoxCheckId, BST_CHECKED);
        corvale::mfc::testing::Press(box, IDYES);
    });
    Click(IDC_TOOL_DELETE_ALL);
    EXPECT_TRUE(steps.Ran());
    EXPECT_EQ(Tools().GetSize(), 0);
    // Only the header row is left in the grid.
    EXPECT_EQ(m_dlg->m_Grid.GetRowCount(), 1);
    EXPECT_FALSE(Enabled(IDC_TOOL_DELETE_ALL));

    // With the check ticked earlier, the next Delete all removes the new tool without opening any
    // box, so the count of modal records stays the same.
    Click(IDC_TOOL_ADD);
    const size_t shown = user::ModalRecords().size();
    Click(IDC_TOOL_DELETE_ALL);
    EXPECT_EQ(Tools().GetSize(), 0) << "answered for good: no question next time";
    EXPECT_EQ(user::ModalRecords().size(), shown);
}

}  // namespace
