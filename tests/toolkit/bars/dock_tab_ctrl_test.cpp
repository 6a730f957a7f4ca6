/*
 * Tests of the tab control that a size dock bar keeps for bars grouped in one place. Each test
 * builds its own layout on the fixture's frame: bars are added to the top dock bar, DockBeside
 * puts them into one row, and InsertTab hands them to the tab control. A RecalcLayout and a pump
 * after each change let the frame place the strip and show or hide pages before anything is
 * measured. The checks cover forming and dissolving a group, hit testing, dragging and moving
 * tabs, and where the strip sits under the page shown.
 */
#include <gtest/gtest.h>

#include "tests/toolkit/bars/docking_fixture.h"
#include "toolkit/bars/dock_tab_ctrl.h"

namespace {

using docking_test::COpenSizeBar;
using docking_test::DockingFixture;

// Control IDs for the bars. kPaneC serves as a third sizeable bar in some tests and as a fixed
// tool in another.
constexpr UINT kPaneA = 42110;
constexpr UINT kPaneB = 42111;
constexpr UINT kPaneC = 42112;

// Tabs asks the top dock bar each time it is called, so it returns whatever tab control that dock
// bar holds at that moment.
class DockTabCtrlTest : public DockingFixture<COXFrameWndSizeDock> {
protected:
    // Two bars sharing the top row.
    void DockTwoInARow() {
        m_pA = AddBar(kPaneA, CSize(300, 120));
        m_pB = AddBar(kPaneB, CSize(300, 120));
        // AddBar puts each bar in a new row at the end. DockBeside moves B into A's row so that
        // both share one place, which a group needs; a bar alone makes no group, as a test below
        // shows.
        DockBeside(m_pB, m_pA);
    }
    // Those two made one group with the second in front.
    void MakeGroupOfTwo() {
        DockTwoInARow();
        // Inserting B at index 1 with TRUE leaves A as tab 0, and the tests expect B to be the
        // selection. The layout and pump then place the strip and the pages.
        Tabs()->InsertTab(m_pB, 1, TRUE);
        m_pFrame->RecalcLayout();
        corvale::user::PumpPending();
    }
    COXDockTabCtrl* Tabs() { return Dock(AFX_IDW_DOCKBAR_TOP)->GetDockTabCtrl(); }

    COpenSizeBar* m_pA = nullptr;
    COpenSizeBar* m_pB = nullptr;
};

TEST_F(DockTabCtrlTest, TwoBarsInOnePlaceFormAGroupThatHidingOneDissolves) {
    MakeGroupOfTwo();
    COXDockTabCtrl* pTabs = Tabs();
    ASSERT_NE(pTabs, nullptr);
    ASSERT_EQ(pTabs->GetItemCount(), 2);
    EXPECT_EQ(pTabs->FindTab(m_pA), 0);
    EXPECT_EQ(pTabs->FindTab(m_pB), 1);
    // Only the selected page is visible. The other bar stays in the dock bar but hidden.
    EXPECT_EQ(pTabs->GetCurSel(), 1);
    EXPECT_TRUE(m_pB->IsWindowVisible());
    EXPECT_FALSE(m_pA->IsWindowVisible());
    // The dock bar reserves OX_TAB_STRIP_HEIGHT only while it holds a group. Once the group
    // dissolves, the height goes back to 0.
    EXPECT_EQ(Dock(AFX_IDW_DOCKBAR_TOP)->GetTabStripHeight(), OX_TAB_STRIP_HEIGHT);
    EXPECT_EQ(m_pB->GetDockTabCtrl(), pTabs);
    // A page of a group is expected to refuse maximizing.
    EXPECT_FALSE(m_pB->CanMaximize());

    // The tab strip sits along the dock bar's bottom edge.
    CRect rectDock = RectIn(Dock(AFX_IDW_DOCKBAR_TOP), m_pFrame);
    CRect rectTabs = RectIn(pTabs, m_pFrame);
    EXPECT_EQ(rectTabs.bottom, rectDock.bottom);
    EXPECT_EQ(rectTabs.Height(), OX_TAB_STRIP_HEIGHT);

    // Choosing the first tab shows its bar in place of the other.
    pTabs->SetCurSel(0);
    // Refresh after SetCurSel applies the new selection to the pages. The page now shown must take
    // over the docked width of the one it replaces.
    pTabs->Refresh();
    m_pFrame->RecalcLayout();
    EXPECT_TRUE(m_pA->IsWindowVisible());
    EXPECT_FALSE(m_pB->IsWindowVisible());
    EXPECT_EQ(m_pA->m_HorzDockSize.cx, m_pB->m_HorzDockSize.cx);

    // Hiding one page of a group of two leaves a single bar. The group dissolves to zero tabs and
    // B shows on its own, while A keeps its tab index 0 in m_nSavedTabIndex.
    m_pA->ShowBar(FALSE);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(pTabs->GetItemCount(), 0);
    EXPECT_FALSE(m_pA->IsWindowVisible());
    EXPECT_TRUE(m_pB->IsWindowVisible());
    EXPECT_EQ(m_pA->m_nSavedTabIndex, 0);
    EXPECT_EQ(m_pB->GetDockTabCtrl(), nullptr);
    EXPECT_EQ(Dock(AFX_IDW_DOCKBAR_TOP)->GetTabStripHeight(), 0);

    // Shown again, the bar goes back into its place in the group.
    m_pA->ShowBar(TRUE);
    // There is no RecalcLayout before these checks: ShowBar(TRUE) by itself must put A back at its
    // saved index 0 and select it.
    EXPECT_EQ(pTabs->GetItemCount(), 2);
    EXPECT_EQ(pTabs->FindTab(m_pA), 0);
    EXPECT_EQ(pTabs->GetCurSel(), 0);
}

// The group's pages take part of a dock bar that runs along the whole frame: the tabs
// stand under the page shown, as wide as it, whichever tab the user chooses.
TEST_F(DockTabCtrlTest, TheTabsStandUnderThePageShownAndAreAsWideAsIt) {
    MakeGroupOfTwo();
    COXDockTabCtrl* pTabs = Tabs();
    ASSERT_EQ(pTabs->GetItemCount(), 2);
    // The page must be narrower than the dock bar by more than 50 pixels; otherwise matching the
    // strip's width to the page's would prove nothing.
    ASSERT_LT(RectIn(m_pB, m_pFrame).Width(), RectIn(Dock(AFX_IDW_DOCKBAR_TOP), m_pFrame).Width() - 50)
        << "the page leaves part of the dock bar empty";
    for (int nTab : {0, 1}) {
        SCOPED_TRACE(nTab);
        CRect rectTab;
        pTabs->GetItemRect(nTab, &rectTab);
        // A real click at each tab's centre, pumped, selects it as a user would. Both tabs are
        // visited, so the checks cover a change of page.
        corvale::user::ClickAt(pTabs->m_hWnd, rectTab.CenterPoint());
        corvale::user::PumpPending();
        m_pFrame->RecalcLayout();
        CControlBar* pShown = pTabs->GetTabBar(nTab);
        ASSERT_EQ(pTabs->GetCurSel(), nTab);
        ASSERT_TRUE(pShown->IsWindowVisible());
        const CRect rectPage = RectIn(pShown, m_pFrame);
        const CRect rectStrip = RectIn(pTabs, m_pFrame);
        EXPECT_EQ(rectPage.left, rectStrip.left);
        EXPECT_EQ(rectPage.right, rectStrip.right);
        // GE rather than EQ: the strip only has to lie below the page's bottom edge, and a gap
        // between them is allowed.
        EXPECT_GE(rectStrip.top, rectPage.bottom) << "under the page";
        EXPECT_EQ(rectStrip.bottom, RectIn(Dock(AFX_IDW_DOCKBAR_TOP), m_pFrame).bottom) << "along the dock bar's edge";
    }
    corvale::user::ResetInputState();
}

TEST_F(DockTabCtrlTest, ABarAloneInItsDockBarMakesNoGroup) {
    COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    AddTool(kPaneC);
    // One sizeable bar and one fixed tool share the dock bar. InsertTab must still decline,
    // leaving zero tabs and FindTab at -1.
    Tabs()->InsertTab(pA, 0, TRUE);
    EXPECT_EQ(Tabs()->GetItemCount(), 0);
    EXPECT_EQ(Tabs()->FindTab(pA), -1);
    EXPECT_EQ(pA->GetDockTabCtrl(), nullptr);
}

TEST_F(DockTabCtrlTest, ABarTheUserHidStaysOutOfANewGroup) {
    // This bar is hidden before the group forms. It must stay out of the group and stay hidden
    // when the group later dissolves.
    COpenSizeBar* pHidden = AddBar(kPaneC, CSize(300, 120));
    pHidden->ShowBar(FALSE);
    MakeGroupOfTwo();
    EXPECT_EQ(Tabs()->GetItemCount(), 2);
    EXPECT_EQ(Tabs()->FindTab(pHidden), -1);
    EXPECT_FALSE(pHidden->IsWindowVisible());
    // Hiding a page of the two still dissolves the group.
    m_pB->ShowBar(FALSE);
    // The group falls to zero tabs even though a third bar sits in the dock bar, because the
    // hidden bar was never a page.
    EXPECT_EQ(Tabs()->GetItemCount(), 0);
    EXPECT_TRUE(m_pA->IsWindowVisible());
    EXPECT_FALSE(pHidden->IsWindowVisible());
}

TEST_F(DockTabCtrlTest, APageRemovedFromAGroupOfThreeSelectsThePageBefore) {
    MakeGroupOfTwo();
    COpenSizeBar* pC = AddBar(kPaneC, CSize(300, 120));
    DockBeside(pC, m_pA);
    COXDockTabCtrl* pTabs = Tabs();
    // C goes in at index 2 and becomes the selection. Removing that last, selected tab must move
    // the selection to index 1 (B), not to 0.
    pTabs->InsertTab(pC, 2, TRUE);
    ASSERT_EQ(pTabs->GetItemCount(), 3);
    EXPECT_EQ(pTabs->GetCurSel(), 2);
    pTabs->RemoveTab(pC);
    EXPECT_EQ(pTabs->GetItemCount(), 2);
    EXPECT_EQ(pTabs->GetCurSel(), 1);
    EXPECT_TRUE(m_pB->IsWindowVisible());
    EXPECT_FALSE(m_pA->IsWindowVisible());
}

TEST_F(DockTabCtrlTest, APointLowInTheDockBarButOffTheTabsCountsAsTheFirstTab) {
    MakeGroupOfTwo();
    COXDockTabCtrl* pTabs = Tabs();
    CRect rectDock;
    Dock(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&rectDock);
    CRect rectSecond;
    pTabs->GetItemRect(1, &rectSecond);
    pTabs->ClientToScreen(&rectSecond);
    // The second tab's centre gives 1. Points near the dock bar's bottom-right corner but off the
    // tabs give 0 up to 48 pixels above its bottom edge. At 49 pixels above, or 2 pixels below the
    // dock bar, they give -1.
    struct Case {
        CPoint point;
        int tab;
    } const cases[] = {
        {rectSecond.CenterPoint(), 1},
        {CPoint(rectDock.right - 5, rectDock.bottom - 3), 0},
        {CPoint(rectDock.right - 5, rectDock.bottom - 48), 0},
        {CPoint(rectDock.right - 5, rectDock.bottom - 49), -1},
        {CPoint(rectDock.right - 5, rectDock.bottom + 2), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pTabs->TabFromPoint(c.point), c.tab) << c.point.x << "," << c.point.y;
}

TEST_F(DockTabCtrlTest, APageDraggedFewerThanFourPixelsStaysAndFourPixelsDragItsBar) {
    MakeGroupOfTwo();
    COXDockTabCtrl* pTabs = Tabs();
    CRect rectTab;
    pTabs->GetItemRect(1, &rectTab);
    const CPoint press = rectTab.CenterPoint();
    struct Case {
        CPoint move;
        bool drags;
    } const cases[] = {{{3, -3}, false}, {{-3, 0}, false}, {{0, -4}, true}};
    for (const Case& c : cases) {
        pTabs->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
        const CPoint to = press + c.move;
        pTabs->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        EXPECT_EQ(m_pB->m_bTracking, c.drags) << c.move.x << "," << c.move.y;
        EXPECT_EQ(CWnd::GetCapture() == m_pB, c.drags);
        // A press that did not become a drag leaves the capture with the tab control. Releasing it
        // lets the next case start from no capture.
        if (CWnd::GetCapture() == pTabs)
            ::ReleaseCapture();
        EXPECT_EQ(pTabs->GetItemCount(), 2);
    }
    // Ends the drag that the last case started, so B must stop tracking.
    m_pB->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(m_pB->m_bTracking);
}

TEST_F(DockTabCtrlTest, ALiveDragOntoTheStripJoinsTheGroupAndOffItLeavesIt) {
    // With docking mode on, a drop on a rectangle that starts 10 pixels above the dock bar's
    // bottom must add B to A's group as the selected page.
    m_pFrame->m_bDockingMode = TRUE;
    DockTwoInARow();
    COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
    CRect rectDock;
    pDock->GetWindowRect(&rectDock);
    const CRect rectDrop(CPoint(rectDock.left + 20, rectDock.bottom - 10), CSize(300, 120));
    pDock->DockControlBar(m_pB, &rectDrop);
    ASSERT_EQ(Tabs()->GetItemCount(), 2);
    EXPECT_EQ(Tabs()->GetCurSel(), Tabs()->FindTab(m_pB));
    EXPECT_FALSE(m_pA->IsWindowVisible());

    // A drop high in the dock bar takes the page out again.
    const CRect rectHigh(CPoint(rectDock.left + 20, rectDock.top + 4), CSize(300, 120));
    // This drop starts 4 pixels below the dock bar's top, away from the strip, so B leaves the
    // group and A shows again.
    pDock->DockControlBar(m_pB, &rectHigh);
    EXPECT_EQ(Tabs()->GetItemCount(), 0);
    EXPECT_TRUE(m_pA->IsWindowVisible());
}

TEST_F(DockTabCtrlTest, APageFloatedOrDestroyedLeavesTheGroup) {
    MakeGroupOfTwo();
    CPoint ptFloat(300, 300);
    // Floating a page takes it out of the group; with one bar left, the group dissolves.
    m_pFrame->FloatControlBar(m_pB, ptFloat);
    m_pFrame->RecalcLayout();
    EXPECT_EQ(Tabs()->GetItemCount(), 0);
    EXPECT_TRUE(m_pA->IsWindowVisible());

    // B is docked back and grouped again, this time at index 0, so that destroying its window can
    // be checked to dissolve the group as well.
    m_pFrame->DockControlBar(m_pB, AFX_IDW_DOCKBAR_TOP);
    DockBeside(m_pB, m_pA);
    Tabs()->InsertTab(m_pB, 0, TRUE);
    ASSERT_EQ(Tabs()->GetItemCount(), 2);
    m_pB->DestroyWindow();
    EXPECT_EQ(Tabs()->GetItemCount(), 0);
    EXPECT_TRUE(m_pA->IsWindowVisible());
    m_pFrame->RecalcLayout();
}

TEST_F(DockTabCtrlTest, ADockBarWithAGroupTakesBarsOnlyLowOnItsStrip) {
    DockTwoInARow();
    COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
    CRect rectDock;
    pDock->GetWindowRect(&rectDock);
    const CPoint ptHigh(rectDock.left + 200, rectDock.top + 10);
    // Before any group exists, a point 10 pixels below the dock bar's top still finds the dock bar
    // for B.
    EXPECT_EQ(COXSizeDockBar::FindDockBarAtPoint(ptHigh, m_pB), pDock) << "without a group, anywhere";

    // Once the group exists, the same high point finds no dock bar; only points low near the strip
    // are accepted.
    Tabs()->InsertTab(m_pB, 0, TRUE);
    m_pFrame->RecalcLayout();
    pDock->GetWindowRect(&rectDock);
    EXPECT_EQ(COXSizeDockBar::FindDockBarAtPoint(CPoint(rectDock.left + 200, rectDock.top + 10), m_pB), nullptr);
    // Just above the tabs (the strip grew under the cursor) still counts.
    EXPECT_EQ(COXSizeDockBar::FindDockBarAtPoint(CPoint(rectDock.right - 30, rectDock.bottom - 40), m_pB), pDock);
}

TEST_F(DockTabCtrlTest, ADoubleClickOnAPageTakesItOutOfTheGroupAndFloatsIt) {
    m_pFrame->m_bDockingMode = TRUE;
    MakeGroupOfTwo();
    // A double click in B's client area floats B, which takes it out of the group and shows A
    // again.
    m_pB->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(40, 40));
    m_pFrame->RecalcLayout();
    EXPECT_TRUE(m_pB->IsFloating());
    EXPECT_EQ(Tabs()->GetItemCount(), 0);
    EXPECT_TRUE(m_pA->IsWindowVisible());
}

TEST_F(DockTabCtrlTest, MovingAPageWaitsForTheMiddleOfTheTabItTakesOver) {
    MakeGroupOfTwo();
    COXDockTabCtrl* pTabs = Tabs();
    CRect rectFirst;
    pTabs->GetItemRect(0, &rectFirst);
    pTabs->ClientToScreen(&rectFirst);
    const int y = rectFirst.CenterPoint().y;
    // Tab 1 is moved onto tab 0, and the swap happens only past the middle of tab 0. A point 2
    // pixels right of its centre keeps B at 1; 2 pixels left moves B to 0, selects it, and pushes
    // A to 1.
    pTabs->MoveTab(1, 0, CPoint(rectFirst.CenterPoint().x + 2, y));
    EXPECT_EQ(pTabs->FindTab(m_pB), 1);
    pTabs->MoveTab(1, 0, CPoint(rectFirst.CenterPoint().x - 2, y));
    EXPECT_EQ(pTabs->FindTab(m_pB), 0);
    EXPECT_EQ(pTabs->GetCurSel(), 0);
    EXPECT_EQ(pTabs->GetTabBar(1), m_pA);
}

TEST_F(DockTabCtrlTest, TheTabsTakeTheBarsTitlesAndASmallFont) {
    MakeGroupOfTwo();
    m_pA->SetWindowText("Links");
    COXDockTabCtrl* pTabs = Tabs();
    // A is taken out and put back so that its tab is made anew after the title became "Links". The
    // new tab must carry that text.
    pTabs->RemoveTab(m_pA);
    ASSERT_EQ(pTabs->GetItemCount(), 0);
    m_pA->ShowBar(TRUE);
    pTabs->InsertTab(m_pA, 0, TRUE);
    char text[64] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(pTabs->GetItem(pTabs->FindTab(m_pA), &item));
    EXPECT_STREQ(text, "Links");
    // A nonzero WM_GETFONT means the tab control has been given a font of its own.
    EXPECT_NE(pTabs->SendMessage(WM_GETFONT), 0);
}

}  // namespace
