// The resizable property sheet: its start lays out the start page, every page takes
// the place of the first one, and the active page, the tab strip and the buttons
// follow the sheet's size.
#include "framework/layout/dynamic_prop_sheet.h"

#include <gtest/gtest.h>

#include "platform/user/message_queue.h"
#include "tests/framework/test_app/test_application.h"

namespace {

using corvale::framework::testing::TestAppRun;

// The ids the two pages are constructed with; each page is a different page of the one sheet.
constexpr UINT IDD_TEST_PAGE_ONE = 141;
constexpr UINT IDD_TEST_PAGE_TWO = 142;

// Turns the window's screen rectangle into the sheet's client coordinates, so places compare
// within the sheet wherever the sheet itself lies on the screen.
CRect RectInSheet(CWnd& sheet, CWnd& page) {
    CRect rect;
    page.GetWindowRect(&rect);
    sheet.ScreenToClient(&rect);
    return rect;
}

// The sheet and the pages are members so they outlive the test body. TearDown destroys the sheet's
// window, if one was made, before the application stops.
class DynamicPropSheetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_run.Start()); }
    void TearDown() override {
        if (m_sheet.m_hWnd)
            m_sheet.DestroyWindow();
        corvale::user::PumpPending();
        m_run.Stop();
    }
    TestAppRun m_run;
    cdxCDynamicPropSheet m_sheet{"Options"};
    cdxCDynamicPropPage m_one{IDD_TEST_PAGE_ONE};
    cdxCDynamicPropPage m_two{IDD_TEST_PAGE_TWO};
};

TEST_F(DynamicPropSheetTest, PagesShareOnePlaceThatGrowsWithTheSheet) {
    // Adding a page links it to the sheet before Create, through m_pDynamicSheet.
    m_sheet.AddPage(&m_one);
    m_sheet.AddPage(&m_two);
    EXPECT_EQ(m_one.m_pDynamicSheet, &m_sheet);
    // With a null parent the sheet is made modeless. Its first page is made and positioned here,
    // while the second is not made yet.
    ASSERT_TRUE(m_sheet.Create(nullptr));
    m_sheet.ShowWindow(SW_SHOW);
    EXPECT_TRUE(m_sheet.ArePagesPositioned());
    EXPECT_TRUE(m_one.m_bAttached);
    EXPECT_TRUE(m_sheet.GetStyle() & WS_THICKFRAME) << "the sheet can be resized";
    EXPECT_EQ(m_two.m_hWnd, nullptr) << "the second page is made when first shown";
    const CRect first = RectInSheet(m_sheet, m_one);
    CTabCtrl* tabs = m_sheet.GetTabControl();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetItemCount(), 2);
    const CRect strip = RectInSheet(m_sheet, *tabs);
    CWnd* ok = m_sheet.GetDlgItem(IDOK);
    ASSERT_NE(ok, nullptr);
    const CRect okBefore = RectInSheet(m_sheet, *ok);

    // Activating index 1 makes the second page and attaches it at the place the first page had.
    ASSERT_TRUE(m_sheet.SetActivePage(1));
    EXPECT_TRUE(m_two.m_bAttached);
    EXPECT_EQ(RectInSheet(m_sheet, m_two), first) << "every page takes the same place";

    CRect window;
    m_sheet.GetWindowRect(&window);
    // SWP_NOMOVE keeps the top-left corner fixed. A growth of 60 by 40 must reach the page and the
    // tab strip in full and move the OK button by the same amounts.
    m_sheet.SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
    const CRect grown = RectInSheet(m_sheet, m_two);
    EXPECT_EQ(grown.TopLeft(), first.TopLeft());
    EXPECT_EQ(grown.Width(), first.Width() + 60) << "the active page fills the grown sheet";
    EXPECT_EQ(grown.Height(), first.Height() + 40);
    const CRect grownStrip = RectInSheet(m_sheet, *tabs);
    EXPECT_EQ(grownStrip.Width(), strip.Width() + 60) << "the tab strip grows with the sheet";
    EXPECT_EQ(grownStrip.Height(), strip.Height() + 40);
    const CRect okAfter = RectInSheet(m_sheet, *ok);
    EXPECT_EQ(okAfter.TopLeft(), okBefore.TopLeft() + CSize(60, 40)) << "the buttons keep to the corner";

    // Back on the first page, it too fills the grown sheet.
    ASSERT_TRUE(m_sheet.SetActivePage(0));
    EXPECT_EQ(RectInSheet(m_sheet, m_one), grown);

    // Removing the page also unlinks it from the sheet.
    m_sheet.RemovePage(&m_two);
    EXPECT_EQ(m_two.m_pDynamicSheet, nullptr);
}

}  // namespace
