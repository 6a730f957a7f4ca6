// The grid dialog: the settings stored at close and restored at the next start, the
// shared width of a column stored as -1, and the setup dialog a right click on the
// header opens.
#include "framework/windows/grid_dlg.h"

#include <gtest/gtest.h>

#include "framework/windows/grid_setup_dlg.h"
#include "platform/user/test_answers.h"
#include "tests/framework/modal_steps.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::ModalSteps;
using corvale::framework::testing::TestAppRun;
namespace user = corvale::user;

// The dialog template id: Open hands it both to the constructor and to Create.
constexpr UINT IDD_TEST_GRID_DLG = 144;

// A grid dialog with three columns whose FillGrid appends `records` rows, each with its index as
// text and item data in column 0, and whose two overrides only count their calls so the tests can
// see when the base class invokes them.
class CRecordsDlg : public CBasedGridDlg {
public:
    CRecordsDlg() : CBasedGridDlg(IDD_TEST_GRID_DLG) {
        // The profile section the dialog stores under, which is the one Setting reads back.
        m_strName = "CRecordsDlg";
        // Each column name is the header text in row 0 and also the profile key for its width,
        // with "_Visible" appended for its visibility.
        m_arrColumnNames.Add("URL");
        m_arrColumnNames.Add("Priority");
        m_arrColumnNames.Add("Changes");
    }
    void FillGrid() override {
        // Each pass appends one row after the rows already present, so with the default 4 records
        // the grid ends with 5 rows: the header plus rows 1 to 4 holding data 0 to 3.
        for (int i = 0; i < records; ++i) {
            const int row = m_Grid.GetRowCount();
            m_Grid.SetRowCount(row + 1);
            CString text;
            text.Format("%d", i);
            m_Grid.SetItemText(row, 0, text);
            m_Grid.SetItemData(row, 0, i);
        }
        CBasedGridDlg::FillGrid();
    }
    void UpdateControls() override { ++updates; }
    void OnSelectionChanged() override { ++selectionChanges; }
    // The tests lower this before RefreshGrid to make a refill produce fewer rows.
    int records = 4;
    int updates = 0;
    int selectionChanges = 0;
};

class GridDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_run.Start());
        user::ResetAnswers();
    }
    void TearDown() override {
        Close();
        user::ResetAnswers();
        m_run.Stop();
    }
    void Open() {
        m_dlg = std::make_unique<CRecordsDlg>();
        ASSERT_TRUE(m_dlg->Create(IDD_TEST_GRID_DLG, nullptr));
    }
    void Close() {
        if (m_dlg && m_dlg->m_hWnd)
            m_dlg->DestroyWindow();
        m_dlg.reset();
    }
    // -99 is returned when the key is absent, so that value marks a setting that was never
    // written.
    int Setting(const char* key) { return static_cast<int>(AfxGetApp()->GetProfileInt("CRecordsDlg", key, -99)); }
    // A right click at (x, y) of the grid's client area, as the message loop hands it on.
    BOOL RightClick(int x, int y) {
        // The message is built by hand and passed straight to PreTranslateMessage, as the loop
        // would pass it. TRUE means the dialog took the click: the tests get TRUE on the header
        // row and FALSE below it or on an empty grid.
        MSG msg{};
        msg.hwnd = m_dlg->m_Grid.m_hWnd;
        msg.message = WM_RBUTTONDOWN;
        msg.wParam = MK_RBUTTON;
        msg.lParam = MAKELPARAM(x, y);
        return m_dlg->PreTranslateMessage(&msg);
    }
    TestAppRun m_run;
    std::unique_ptr<CRecordsDlg> m_dlg;
};

TEST_F(GridDlgTest, CloseStoresTheSettingsAndTheNextStartRestoresThem) {
    Open();
    CGridCtrl& grid = m_dlg->m_Grid;
    EXPECT_EQ(grid.GetColumnCount(), 3);
    // 5 rows: the header row and the 4 records.
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetItemText(0, 2), "Changes");
    EXPECT_EQ(grid.GetColumnWidth(1), 70);
    EXPECT_TRUE(grid.GetSortAscending()) << "a grid dialog sorts ascending by default";
    grid.SetColumnWidth(0, 120);
    // A width of 0 is how the grid reflects a column dragged shut; Close stores it with its
    // _Visible entry at 0.
    grid.SetColumnWidth(1, 0);  // dragged to nothing
    grid.SetSortColumn(2);
    grid.SetSortAscending(FALSE);
    m_dlg->m_clrBackground = RGB(1, 2, 3);
    m_dlg->m_clrTextBackground = RGB(4, 5, 6);
    m_dlg->m_clrTextForeground = RGB(7, 8, 9);
    m_dlg->m_clrGridLines = RGB(10, 11, 12);
    // The settings are written by the time Close has destroyed the window; the checks below read
    // them straight from the profile.
    Close();
    EXPECT_EQ(Setting("URL"), 120);
    EXPECT_EQ(Setting("URL_Visible"), 1);
    EXPECT_EQ(Setting("Priority"), 0);
    EXPECT_EQ(Setting("Priority_Visible"), 0) << "a column dragged to zero width is stored hidden";
    EXPECT_EQ(Setting("Changes_Visible"), 1);
    EXPECT_EQ(Setting("SetSortColumn"), 2);
    EXPECT_EQ(Setting("SetSortAscending"), 0);
    EXPECT_EQ(Setting("m_clrBackground"), static_cast<int>(RGB(1, 2, 3)));
    EXPECT_EQ(Setting("m_clrTextBackground"), static_cast<int>(RGB(4, 5, 6)));
    EXPECT_EQ(Setting("m_clrTextForeground"), static_cast<int>(RGB(7, 8, 9)));
    EXPECT_EQ(Setting("m_clrGridLines"), static_cast<int>(RGB(10, 11, 12)));

    // A new dialog object, so anything below that matches comes from the profile alone.
    Open();
    CGridCtrl& again = m_dlg->m_Grid;
    EXPECT_EQ(again.GetColumnWidth(0), 120);
    EXPECT_EQ(again.GetColumnWidth(1), 0);
    EXPECT_EQ(m_dlg->m_arrColumnVisible[1], 0u);
    EXPECT_EQ(again.GetSortColumn(), 2);
    EXPECT_FALSE(again.GetSortAscending());
    EXPECT_EQ(again.GetGridBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(again.GetDefaultCell(FALSE, FALSE)->GetBackClr(), RGB(4, 5, 6));
    EXPECT_EQ(again.GetDefaultCell(FALSE, FALSE)->GetTextClr(), RGB(7, 8, 9));
    EXPECT_EQ(again.GetGridLineColor(), RGB(10, 11, 12));
}

TEST_F(GridDlgTest, AStoredWidthOfMinusOneSharesTheClientWidthAndStays) {
    AfxGetApp()->WriteProfileInt("CRecordsDlg", "Priority", -1);
    Open();
    CRect client;
    m_dlg->GetClientRect(&client);
    // A stored -1 gives the column (client width - vertical scroll bar width - 1) / 3, 3 being the
    // column count; with a 400-pixel client and a 17-pixel bar that is (400 - 17 - 1) / 3 = 127.
    EXPECT_EQ(m_dlg->m_Grid.GetColumnWidth(1), (client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 1) / 3);
    // The array keeps -1 and not the computed pixel width.
    EXPECT_EQ(static_cast<int>(m_dlg->m_arrColumnWidths[1]), -1);
}

TEST_F(GridDlgTest, RefillKeepsTheSelectionAndTheSelectionOperationsWarn) {
    Open();
    m_dlg->SelectRow(3);
    // Row 3 holds record 2, since row 1 holds record 0.
    EXPECT_EQ(m_dlg->GetSelectedItemIndex(false), 2);
    m_dlg->RefreshGrid();
    EXPECT_EQ(m_dlg->GetSelectedRow(false), 3);
    m_dlg->records = 1;
    m_dlg->RefreshGrid();
    // With 1 record the grid has the header and row 1 only, so the old row 3 is gone and the
    // selection moves to row 1.
    EXPECT_EQ(m_dlg->GetSelectedRow(false), 1) << "fewer rows: the last one is selected";
    m_dlg->DeleteAllRows();
    // DeleteAllRows keeps the header row.
    EXPECT_EQ(m_dlg->m_Grid.GetRowCount(), 1);
    // With nothing selected and a warning asked for, the call shows a message box, so its answer
    // has to be queued first or the box would wait.
    user::QueueAnswer(user::ModalKind::MessageBox, {IDOK, ""});
    EXPECT_EQ(m_dlg->GetSelectedItemIndex(true), -1);
    ASSERT_FALSE(user::ModalRecords().empty());
    EXPECT_EQ(user::ModalRecords().back().text, "Please select a item");

    // A hand-built notification carrying the grid's own selection-changed code; the dialog answers
    // it with one call to UpdateControls and one to OnSelectionChanged.
    NMHDR header{m_dlg->m_Grid.m_hWnd, IDC_RECORD_GRID, static_cast<UINT>(kRecordGridSelectionChanged)};
    const int updates = m_dlg->updates;
    m_dlg->SendMessage(WM_NOTIFY, IDC_RECORD_GRID, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(m_dlg->updates, updates + 1);
    EXPECT_EQ(m_dlg->selectionChanges, 1);
}

TEST_F(GridDlgTest, HeaderRightClickOpensTheSetupWhoseDefaultGivesSystemColours) {
    Open();
    const int headerHeight = m_dlg->m_Grid.GetRowHeight(0);
    // headerHeight + 2 lies in the first data row, below the header.
    EXPECT_FALSE(RightClick(10, headerHeight + 2)) << "a click below the header is the grid's";
    EXPECT_TRUE(user::ModalRecords().empty());

    // The steps have to be registered before the click, since the setup dialog runs modally inside
    // RightClick.
    ModalSteps steps;
    bool listed = false;
    steps.WhenOpen("Setup Grid", [&](HWND dialog) {
        ASSERT_TRUE(dialog);
        auto* setup = static_cast<CSetupBasesGridDlg*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_TRUE(setup);
        // Three entries, the third carrying 2: each entry's data is its column index.
        listed = setup->m_lstColumns.GetCount() == 3 && setup->m_lstColumns.GetItemData(2) == 2;
        // Hide All first, so that everything checked afterwards comes from Default, apart from
        // column 1, which is unticked by hand.
        corvale::mfc::testing::Press(dialog, IDC_GRID_SETUP_HIDE_ALL);
        corvale::mfc::testing::Press(dialog, IDC_GRID_SETUP_DEFAULT);
        setup->m_lstColumns.SetCheck(1, 0);
        corvale::mfc::testing::Press(dialog, IDOK);
    });
    // Column 2 starts at zero width, so a width of 70 afterwards shows that showing it again gives
    // the default width.
    m_dlg->m_Grid.SetColumnWidth(2, 0);
    EXPECT_TRUE(RightClick(10, 2));
    EXPECT_TRUE(steps.Ran());
    EXPECT_TRUE(listed);
    CGridCtrl& grid = m_dlg->m_Grid;
    EXPECT_EQ(m_dlg->m_clrBackground, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(m_dlg->m_clrTextBackground, ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(m_dlg->m_clrTextForeground, ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(m_dlg->m_clrGridLines, kDefaultGridLines);
    EXPECT_EQ(grid.GetGridLineColor(), kDefaultGridLines);
    EXPECT_EQ(grid.GetGridBkColor(), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(grid.GetColumnWidth(0), 70);
    EXPECT_EQ(grid.GetColumnWidth(1), 0) << "unticked after Default";
    EXPECT_EQ(grid.GetColumnWidth(2), 70) << "shown again from zero: the default width";

    ModalSteps cancel;
    cancel.WhenOpen("Setup Grid", [&](HWND dialog) {
        // Show All would make column 1 visible, but Cancel is meant to discard that.
        corvale::mfc::testing::Press(dialog, IDC_GRID_SETUP_SHOW_ALL);
        corvale::mfc::testing::Press(dialog, IDCANCEL);
    });
    EXPECT_TRUE(RightClick(10, 2));
    EXPECT_EQ(grid.GetColumnWidth(1), 0) << "Cancel changes nothing";

    m_dlg->DeleteAllRows();
    // SetRowCount(0) also removes the header row that DeleteAllRows keeps.
    m_dlg->m_Grid.SetRowCount(0);
    const size_t shown = user::ModalRecords().size();
    EXPECT_FALSE(RightClick(10, 2)) << "an empty grid has no header to click";
    EXPECT_EQ(user::ModalRecords().size(), shown);
}

}  // namespace
