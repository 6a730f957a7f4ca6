// The grid form view: first-use column defaults, shared widths, the settings stored at
// close, and a refill that keeps the selected row.
#include "framework/windows/grid_form_view.h"

#include <gtest/gtest.h>

#include "platform/user/message_queue.h"
#include "tests/framework/test_app/test_application.h"
#include "tests/framework/test_app/view_frame.h"

namespace {

using corvale::framework::testing::TestAppRun;

// The form view's template id, passed to the base constructor.
constexpr UINT IDD_TEST_GRID_FORM = 143;

// A grid view whose third column is hidden on first use. It fills its rows from the static count
// `s_records`.
class CRecordsView : public CBaseGridFormView {
    DECLARE_DYNCREATE(CRecordsView)
public:
    CRecordsView() : CBaseGridFormView(IDD_TEST_GRID_FORM) {
        m_strSection = "CRecordsView";
        m_arrColumnNames.Add("URL");
        m_arrColumnNames.Add("Priority");
        m_arrColumnNames.Add("Changes");
        // The default visibility follows the order of the column names: URL and Priority are
        // shown, and Changes is hidden.
        m_arrDefaultVisible.Add(1);
        m_arrDefaultVisible.Add(1);
        m_arrDefaultVisible.Add(0);
    }
    void FillGrid() override {
        // A static count, because the frame creates the view from RUNTIME_CLASS and no instance
        // exists in which to set it beforehand.
        for (int i = 0; i < s_records; ++i) {
            const int row = m_Grid.GetRowCount();
            m_Grid.SetRowCount(row + 1);
            CString text;
            text.Format("%d", i);
            m_Grid.SetItemText(row, 0, text);
            m_Grid.SetItemData(row, 0, i);
        }
        CBaseGridFormView::FillGrid();
    }
    void UpdateControls() override { ++updates; }
    static inline int s_records = 5;
    int updates = 0;
};
IMPLEMENT_DYNCREATE(CRecordsView, CBaseGridFormView)

class GridFormViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_run.Start());
        // The static keeps its value between tests, so each test starts again from 5.
        CRecordsView::s_records = 5;
    }
    void TearDown() override {
        Close();
        m_run.Stop();
    }
    void Open() { ASSERT_TRUE(m_view.Open(RUNTIME_CLASS(CRecordsView), "Records")); }
    void Close() { m_view.Close(); }
    CRecordsView* View() { return static_cast<CRecordsView*>(m_view.View()); }
    // -99 means the key was never written.
    int Setting(const char* key) { return static_cast<int>(AfxGetApp()->GetProfileInt("CRecordsView", key, -99)); }
    TestAppRun m_run;
    corvale::framework::testing::ViewFrame m_view;
};

TEST_F(GridFormViewTest, FirstUseHidesDefaultHiddenColumnsAndCloseStoresTheSettings) {
    // Changes_Visible is stored as 1 before the first open, yet the column opens at zero width: on
    // first use the view's defaults win over the profile.
    AfxGetApp()->WriteProfileInt("CRecordsView", "Changes_Visible", 1);
    Open();
    CGridCtrl& grid = View()->m_Grid;
    EXPECT_EQ(grid.GetColumnCount(), 3);
    // 6 rows: the header row and 5 records.
    EXPECT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetItemText(0, 1), "Priority");
    EXPECT_EQ(grid.GetColumnWidth(0), 70);
    EXPECT_EQ(grid.GetColumnWidth(2), 0) << "the first use hides what the view hides by default";
    grid.SetColumnWidth(1, 0);  // dragged to nothing
    grid.SetColumnWidth(2, 55);
    Close();
    EXPECT_EQ(Setting("URL"), 70);
    EXPECT_EQ(Setting("URL_Visible"), 1);
    EXPECT_EQ(Setting("Priority_Visible"), 0) << "a column dragged to zero width is stored hidden";
    EXPECT_EQ(Setting("Changes"), 55);
    EXPECT_EQ(Setting("Changes_Visible"), 1);
    EXPECT_NE(Setting("m_clrBackground"), -99);
    EXPECT_NE(Setting("m_clrGridLines"), -99);
    EXPECT_NE(Setting("SetSortColumn"), -99);
    // After Close this marker entry reads 0, which is what the next test writes up front so that
    // its open is treated as a later start.
    EXPECT_EQ(static_cast<int>(AfxGetApp()->GetProfileInt("CRecordsView_", "CRecordsView_", -99)), 0);
    Open();
    EXPECT_EQ(View()->m_Grid.GetColumnWidth(2), 55) << "later the profile rules";
    EXPECT_EQ(View()->m_Grid.GetColumnWidth(1), 0);
}

TEST_F(GridFormViewTest, AStoredWidthOfMinusOneSharesTheClientWidth) {
    // Written before the first open so that the stored -1 below is honoured, as on a later start,
    // and not replaced by first-use defaults.
    AfxGetApp()->WriteProfileInt("CRecordsView_", "CRecordsView_", 0);
    AfxGetApp()->WriteProfileInt("CRecordsView", "URL", -1);
    Open();
    CRect client;
    View()->GetClientRect(&client);
    // The same sharing rule as the dialog uses: (client width - scroll bar width - 1) / 3 for
    // three columns.
    EXPECT_EQ(View()->m_Grid.GetColumnWidth(0), (client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - 1) / 3);
}

TEST_F(GridFormViewTest, ARefillKeepsTheSelectedRowOrSelectsTheLast) {
    Open();
    CRecordsView* view = View();
    view->SelectRow(3);
    EXPECT_EQ(view->GetSelectedRow(false), 3);
    view->RefreshGrid();
    EXPECT_EQ(view->GetSelectedRow(false), 3);
    CRecordsView::s_records = 2;
    view->RefreshGrid();
    // With 2 records the rows are 0 to 2, so row 3 is gone and row 2, the last, is selected.
    EXPECT_EQ(view->GetSelectedRow(false), 2) << "fewer rows: the last one is selected";
    view->SelectRow(0);
    // Row 0 is the header and GetRowCount() is one past the last row; both calls leave row 2
    // selected.
    view->SelectRow(view->m_Grid.GetRowCount());
    EXPECT_EQ(view->GetSelectedRow(false), 2) << "the header and rows past the end are not selectable";
    CRecordsView::s_records = 0;
    view->RefreshGrid();
    // With no records only the header row is left.
    EXPECT_EQ(view->m_Grid.GetRowCount(), 1);
}

}  // namespace
