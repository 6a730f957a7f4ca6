/*
 * Checks COX3DTabViewContainer, a tab control that holds page windows and shows only the active
 * one in its page area. SetUp builds a frame and a 500 by 300 container. NewPage makes pages with
 * ids from the container's GetUniqueId, and AddPage or InsertPage adds them. Tests follow the
 * active index through SetActivePage, DeletePage and InsertPage, the reuse of freed ids, the
 * placeholder tab for a lone over-wide tab, and activation by the drop target. TearDown destroys
 * the frame, and with it every child window of the frame.
 */
#include "toolkit/bars/tab_view_container.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/user/message_queue.h"

namespace {

// A plain view of no document, to be made from its run-time class.
class CPlainPageView : public CView {
    // Lets InsertViewPage build this view from RUNTIME_CLASS, together with the
    // IMPLEMENT_DYNCREATE below.
    DECLARE_DYNCREATE(CPlainPageView)
public:
    // Counts OnInitialUpdate calls, so the id test can see that an inserted view page gets exactly
    // one.
    int m_nInitialUpdates = 0;
    void OnDraw(CDC* /*pDC*/) override {}
    void OnInitialUpdate() override { ++m_nInitialUpdates; }
};
IMPLEMENT_DYNCREATE(CPlainPageView, CView)

class TabViewContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        // The frame is allocated on the heap and never deleted by the fixture; destroying its
        // window in TearDown makes the MFC frame delete itself.
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 30, 640, 430)));
        ASSERT_TRUE(m_container.Create(m_pFrame, CRect(0, 0, 500, 300), COX3DTabViewContainer::kDefaultStyle, 100));
    }
    void TearDown() override {
        m_pFrame->DestroyWindow();
        corvale::user::PumpPending();
    }
    // A page window of the given title, made as a child of the frame.
    CWnd* NewPage() {
        // A plain CWnd does not delete itself when its window goes, so m_owned keeps the objects
        // alive and frees them with the fixture. The control id is taken from the container's
        // GetUniqueId.
        auto* pPage = new CWnd;
        m_owned.emplace_back(pPage);
        EXPECT_TRUE(pPage->Create(nullptr, "page", WS_CHILD, CRect(0, 0, 10, 10), m_pFrame,
                                  static_cast<UINT>(m_container.GetUniqueId())));
        return pPage;
    }
    // Appends pages named "Page 0", "Page 1" and so on. The first test shows that no page is
    // active after this.
    void AddPages(int nCount) {
        for (int i = 0; i < nCount; ++i)
            ASSERT_TRUE(m_container.AddPage(NewPage(), ("Page " + std::to_string(i)).c_str(), -1, 0, FALSE));
    }

    CFrameWnd* m_pFrame = new CFrameWnd;
    COX3DTabViewContainer m_container;
    std::vector<std::unique_ptr<CWnd>> m_owned;
};

TEST_F(TabViewContainerTest, OnlyTheActivePageShowsAndFillsThePageArea) {
    AddPages(3);
    EXPECT_EQ(m_container.GetActivePageIndex(), -1);
    ASSERT_TRUE(m_container.SetActivePage(1));
    CWnd* pActive = m_container.GetActivePage();
    EXPECT_TRUE(pActive->IsWindowVisible());
    EXPECT_FALSE(m_container.GetPage(0)->IsWindowVisible());
    EXPECT_EQ(::GetParent(pActive->m_hWnd), m_container.m_hWnd);
    EXPECT_TRUE(pActive->GetStyle() & WS_TABSTOP);
    CRect rectPage;
    pActive->GetWindowRect(&rectPage);
    m_container.ScreenToClient(&rectPage);
    EXPECT_EQ(rectPage, m_container.GetPageRect());
    CRect rectClient;
    m_container.GetClientRect(&rectClient);
    EXPECT_GT(rectPage.Width(), rectClient.Width() - 12);
    EXPECT_LT(rectPage.bottom, rectClient.bottom - 15) << "the row of tabs at the bottom stays free";

    m_container.SetActivePage(2);
    EXPECT_FALSE(pActive->IsWindowVisible());
    EXPECT_EQ(m_container.GetCurSel(), 2);
    // Index 3 is past the last of the three pages, so SetActivePage fails and page 2 stays active.
    EXPECT_FALSE(m_container.SetActivePage(3));
    EXPECT_EQ(m_container.GetActivePageIndex(), 2);
}

TEST_F(TabViewContainerTest, DeletingPagesMovesTheActivePageAsExpected) {
    struct Case {
        const char* name;
        int nPages, nActive, nDelete, nActiveAfter;
    };
    // Each case rebuilds the pages, activates nActive, deletes nDelete without destroying the
    // window, and checks the new active index. Deleting the active page moves to the next page, or
    // to page 0 when it was the last; for example, with 3 pages, active 2 and delete 2, the result
    // is 0. Deleting another page keeps the same window active, one index lower when the deleted
    // page came before it.
    const Case cases[] = {
        {"the only page", 1, 0, 0, -1},
        {"the active last page", 3, 2, 2, 0},
        {"the active middle page", 3, 1, 1, 1},  // the next page, now at the same index
        {"a page before the active one", 3, 2, 0, 1},
        {"a page after the active one", 3, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (m_container.GetPageCount() > 0)
            m_container.DeletePage(0, TRUE);
        AddPages(c.nPages);
        m_container.SetActivePage(c.nActive);
        // pExpected is worked out before the delete, because the indices shift afterwards.
        CWnd* pExpected = c.nActiveAfter < 0 ? nullptr
                          : c.nDelete == c.nActive
                              ? m_container.GetPage(c.nActive == c.nPages - 1 ? 0 : c.nActive + 1)
                              : m_container.GetActivePage();
        ASSERT_TRUE(m_container.DeletePage(c.nDelete, FALSE));
        EXPECT_EQ(m_container.GetActivePageIndex(), c.nActiveAfter);
        EXPECT_EQ(m_container.GetActivePage(), pExpected);
        if (pExpected != nullptr) {
            EXPECT_EQ(m_container.GetCurSel(), c.nActiveAfter);
        }
    }
    // Index 7 is out of range for the two pages the last case leaves.
    EXPECT_FALSE(m_container.DeletePage(7, TRUE));
}

TEST_F(TabViewContainerTest, InsertingAtOrBeforeTheActivePageKeepsItActive) {
    AddPages(3);
    m_container.SetActivePage(1);
    CWnd* pActive = m_container.GetActivePage();
    // Inserting at 1 and then at 0 pushes the active page to index 2 and then 3. It stays active
    // and the tab selection follows it.
    for (int nAt : {1, 0}) {
        ASSERT_TRUE(m_container.InsertPage(nAt, NewPage(), "New", -1, 0, FALSE));
        EXPECT_EQ(m_container.GetActivePage(), pActive) << "inserted at " << nAt;
        EXPECT_EQ(m_container.GetCurSel(), m_container.GetActivePageIndex());
    }
    ASSERT_TRUE(m_container.InsertPage(m_container.GetPageCount(), NewPage(), "End", -1, 0, FALSE));
    EXPECT_EQ(m_container.GetActivePage(), pActive);
    // Inserting at GetPageCount appends, one past it is refused, and so is a null page.
    EXPECT_FALSE(m_container.InsertPage(m_container.GetPageCount() + 1, NewPage(), "Beyond", -1, 0, FALSE));
    EXPECT_FALSE(m_container.InsertPage(0, nullptr, "None", -1, 0, FALSE));
}

TEST_F(TabViewContainerTest, FreedIdsAreReusedAndLivePagesNeverShareOne) {
    COX3DTabViewContainer container;
    ASSERT_TRUE(container.Create(m_pFrame, CRect(0, 0, 300, 200), COX3DTabViewContainer::kDefaultStyle, 101));
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(container.InsertViewPage(i, RUNTIME_CLASS(CPlainPageView), nullptr, "View"));
    EXPECT_EQ(static_cast<CPlainPageView*>(container.GetPage(0))->m_nInitialUpdates, 1);
    const int nFreedA = container.GetPage(1)->GetDlgCtrlID();
    const int nFreedB = container.GetPage(2)->GetDlgCtrlID();
    // Deleting index 1 twice frees the ids of the second page and then the third. GetUniqueId
    // hands back the id freed last first.
    container.DeletePage(1, TRUE);
    container.DeletePage(1, TRUE);
    EXPECT_EQ(container.GetUniqueId(), nFreedB) << "the last freed id first";
    EXPECT_EQ(container.GetUniqueId(), nFreedA);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(container.InsertViewPage(0, RUNTIME_CLASS(CPlainPageView), nullptr, "More"));
    std::set<int> ids;
    for (int i = 0; i < container.GetPageCount(); ++i)
        EXPECT_TRUE(ids.insert(container.GetPage(i)->GetDlgCtrlID()).second) << "page " << i;
    container.DestroyWindow();
}

TEST_F(TabViewContainerTest, ASingleTabTooWideForItsRowGetsAPlaceholder) {
    // At 160 pixels wide the single tab does not fit, so a placeholder item is added. GetItemCount
    // counts it and GetPageCount does not. Widening to 560 removes it, and a second page then
    // gives two items with no placeholder.
    m_container.SetWindowPos(nullptr, 0, 0, 160, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(m_container.AddPage(NewPage(), "A title much wider than the whole container"));
    EXPECT_EQ(m_container.GetDummyTabCount(), 1);
    EXPECT_EQ(m_container.GetItemCount(), 2);
    EXPECT_EQ(m_container.GetPageCount(), 1);

    m_container.SetWindowPos(nullptr, 0, 0, 560, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(m_container.GetDummyTabCount(), 0);
    EXPECT_EQ(m_container.GetItemCount(), 1);
    ASSERT_TRUE(m_container.AddPage(NewPage(), "Second"));
    EXPECT_EQ(m_container.GetItemCount(), 2);
}

TEST_F(TabViewContainerTest, DraggingOverATabShowsItsPage) {
    AddPages(2);
    m_container.SetActivePage(0);
    CRect rectSecond;
    m_container.GetItemRect(1, &rectSecond);
    // A standalone drop target is fed the container directly. Its first OnDragOver activates the
    // page under the point and shows it.
    COX3DTabViewDropTarget target;
    EXPECT_EQ(target.OnDragOver(&m_container, nullptr, 0, rectSecond.CenterPoint()), DROPEFFECT_NONE);
    EXPECT_EQ(m_container.GetActivePageIndex(), 1);
    EXPECT_TRUE(m_container.GetPage(1)->IsWindowVisible());
    // Resting on the same tab leaves a page chosen meanwhile alone; a new drag does not.
    m_container.SetActivePage(0);
    target.OnDragOver(&m_container, nullptr, 0, rectSecond.CenterPoint());
    EXPECT_EQ(m_container.GetActivePageIndex(), 0);
    target.OnDragLeave(&m_container);
    target.OnDragOver(&m_container, nullptr, 0, rectSecond.CenterPoint());
    EXPECT_EQ(m_container.GetActivePageIndex(), 1);
}

TEST_F(TabViewContainerTest, ANamedClassOtherThanTheTabControlsGivesTheDefaultStyle) {
    COX3DTabViewContainer container;
    // Uses the overload that takes a class name, here null, and a window name. The container still
    // gets the default tab style and WS_EX_CONTROLPARENT, and its text is the given name.
    ASSERT_TRUE(container.Create(nullptr, "Views", WS_CHILD, CRect(0, 0, 200, 100), m_pFrame, 102));
    EXPECT_EQ(container.GetStyle() & COX3DTabViewContainer::kDefaultStyle, COX3DTabViewContainer::kDefaultStyle);
    EXPECT_TRUE(container.GetExStyle() & WS_EX_CONTROLPARENT);
    CString sText;
    container.GetWindowText(sText);
    EXPECT_EQ(sText, CString("Views"));
    container.DestroyWindow();
}

}  // namespace
