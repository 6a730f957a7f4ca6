/*
 * Tests the top and side dock bars of a size-dock frame: where splitters stand, how a row shares
 * its length, how one bar is maximised and restored, where a drop near the far edge lands, how a
 * splitter drag moves length, and how a row is equalised. Each test builds bars with the fixture's
 * AddBar, AddTool and DockBeside, forces a layout with RecalcLayout, then reads the bars'
 * m_HorzDockSize or their rectangles in dock-bar coordinates. One table-driven test calls TearDown
 * and SetUp itself so that each case starts from a fresh frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/bars/docking_fixture.h"

namespace {

using docking_test::COpenSizeBar;
using docking_test::DockingFixture;
using docking_test::kClientHeight;
using docking_test::kClientWidth;

// Distinct command ids, one per bar, so that FindBar and GetControlBar tell the bars apart.
constexpr UINT kPane1 = 42110;
constexpr UINT kPane2 = 42111;
constexpr UINT kPane3 = 42112;
constexpr UINT kPane4 = 42113;
constexpr UINT kTools = 42120;

class SizeDockBarTest : public DockingFixture<COXFrameWndSizeDock> {
protected:
    // The splitters of the top dock bar as "kind@index".
    std::vector<std::string> Splitters() {
        // Builds one "m_type@m_nBarIndex" string per splitter, in the array's order, so that a
        // whole layout can be compared with a single EXPECT_EQ.
        std::vector<std::string> result;
        COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
        for (INT_PTR i = 0; i < pDock->m_arrSplitters.GetSize(); ++i) {
            // m_arrSplitters holds untyped pointers, hence the static_cast.
            auto* pSplitter = static_cast<COXSplitterRect*>(pDock->m_arrSplitters[i]);
            result.push_back(std::to_string(pSplitter->m_type) + "@" + std::to_string(pSplitter->m_nBarIndex));
        }
        return result;
    }
    // For a bar in a top row, this width is its length along the row.
    int Length(CWnd* pBar) { return RectIn(pBar, Dock(AFX_IDW_DOCKBAR_TOP)).Width(); }
};

TEST_F(SizeDockBarTest, SplittersStandBetweenSizeableBarsAndAfterSizeableRows) {
    struct Case {
        const char* name;
        bool secondRowSizeable;
        std::vector<std::string> expected;
    } const cases[] = {
        // Row 1: two panes (entries 1 and 2); row 2 starts at entry 4.
        {"toolbar row below", false, {"1@2", "2@4"}},
        {"sizeable row below", true, {"1@2", "2@4", "2@6"}},
    };
    // The fixture is rebuilt at the end of each pass, so the second case's bars do not join the
    // rows that the first case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COpenSizeBar* p1 = AddBar(kPane1, CSize(300, 100));
        COpenSizeBar* p2 = AddBar(kPane2, CSize(100, 100));
        DockBeside(p2, p1);
        // The third bar is not docked beside the others, and the expected lists put it on a second
        // row. A sizeable bar there adds a trailing "2@6", while a toolbar row adds no splitter
        // after itself.
        if (c.secondRowSizeable)
            AddBar(kPane3, CSize(200, 80));
        else
            AddTool(kTools);
        m_pFrame->RecalcLayout();
        EXPECT_EQ(Splitters(), c.expected);

        // The splitter between the panes lies between them, across the whole row.
        auto* pBetween = static_cast<COXSplitterRect*>(Dock(AFX_IDW_DOCKBAR_TOP)->m_arrSplitters[0]);
        const CRect r1 = RectIn(p1, Dock(AFX_IDW_DOCKBAR_TOP));
        const CRect r2 = RectIn(p2, Dock(AFX_IDW_DOCKBAR_TOP));
        // The 2-pixel slack covers the overlapping borders of neighbouring bars. The splitter must
        // be exactly OX_SPLITTER_SIZE wide and must reach down at least to the first bar's bottom.
        EXPECT_GE(pBetween->m_rect.left, r1.right - 2);
        EXPECT_LE(pBetween->m_rect.right, r2.left + 2);
        EXPECT_EQ(pBetween->m_rect.Width(), OX_SPLITTER_SIZE);
        EXPECT_GE(pBetween->m_rect.bottom, r1.bottom - 2);
        EXPECT_EQ(r1.top, r2.top);

        TearDown();
        SetUp();
    }
}

// The lengths start at 300 and 100, so the row must stay near 3:1 at each width. At 1000, for
// example, the two lengths sum to about 1000 - OX_SPLITTER_SIZE + 2 * cxBorder2, with the first
// about three times the second. The tolerance absorbs integer rounding of the shares.
TEST_F(SizeDockBarTest, ARowKeepsItsProportionsWhenTheDockBarsLengthChanges) {
    COpenSizeBar* p1 = AddBar(kPane1, CSize(300, 100));
    COpenSizeBar* p2 = AddBar(kPane2, CSize(100, 100));
    DockBeside(p2, p1);
    p1->m_HorzDockSize.cx = 300;
    p2->m_HorzDockSize.cx = 100;
    for (int width : {600, 1000, 700}) {
        // A new client width changes the top dock bar's length, which re-lays the row.
        ResizeClient(width, kClientHeight);
        const int n1 = p1->m_HorzDockSize.cx;
        const int n2 = p2->m_HorzDockSize.cx;
        EXPECT_NEAR(n1, 3 * n2, 3) << "width " << width << ": " << n1 << " and " << n2;
        // The row fills the dock bar: two bars less their overlapping borders and a splitter.
        EXPECT_NEAR(n1 + n2 + OX_SPLITTER_SIZE - 2 * afxData.cxBorder2, width, 2) << "width " << width;
    }
}

// The two bars that are not maximised keep 21 pixels each. p2 takes everything else, which is the
// sum of the three stored lengths less 42. With stored lengths of 300, 200 and 300, that would be
// 758.
TEST_F(SizeDockBarTest, MaximisingOneBarLeavesTheOthersTwentyOnePixels) {
    COpenSizeBar* p1 = AddBar(kPane1, CSize(300, 100));
    COpenSizeBar* p2 = AddBar(kPane2, CSize(200, 100));
    COpenSizeBar* p3 = AddBar(kPane3, CSize(300, 100));
    DockBeside(p2, p1);
    DockBeside(p3, p2);
    m_pFrame->RecalcLayout();
    // The sizes are captured before maximising, because un-maximising must restore each bar's size
    // exactly.
    const CSize before[3] = {p1->m_HorzDockSize, p2->m_HorzDockSize, p3->m_HorzDockSize};
    EXPECT_TRUE(p2->CanMaximize());

    Dock(AFX_IDW_DOCKBAR_TOP)->MaximizeBar(p2, TRUE);
    EXPECT_EQ(Length(p1), 21);
    EXPECT_EQ(Length(p3), 21);
    EXPECT_EQ(p2->m_HorzDockSize.cx, before[0].cx + before[1].cx + before[2].cx - 42);
    EXPECT_TRUE(p2->m_bMaximized);
    EXPECT_EQ(p2->GetExpandedState(), 1);

    Dock(AFX_IDW_DOCKBAR_TOP)->MaximizeBar(p2, FALSE);
    EXPECT_EQ(p1->m_HorzDockSize, before[0]);
    EXPECT_EQ(p2->m_HorzDockSize, before[1]);
    EXPECT_EQ(p3->m_HorzDockSize, before[2]);
    EXPECT_FALSE(p2->m_bMaximized);
}

// A drop 5 or 6 pixels before the right edge lands 2 pixels before it. Drops 7 and 16 pixels
// before the edge land 5 pixels further in, at 12 and 21.
TEST_F(SizeDockBarTest, ADropJustBeforeTheFarEdgeSnapsTwoPixelsBeforeIt) {
    AddTool(kTools);
    docking_test::CFixedSizeBar* pTool = m_tools.back().get();
    m_pFrame->RecalcLayout();
    COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
    CRect rectDock;
    pDock->GetClientRect(&rectDock);
    struct Case {
        int dropBeforeEdge;
        int expectedBeforeEdge;
    } const cases[] = {{5, 2}, {6, 2}, {7, 12}, {16, 21}};
    for (const Case& c : cases) {
        // The drop rectangle is built in dock-bar client coordinates, then converted to screen
        // coordinates, which is the form the rectangle overload of DockControlBar takes.
        CRect rectDrop(CPoint(rectDock.right - c.dropBeforeEdge, 0), CSize(120, 26));
        pDock->ClientToScreen(&rectDrop);
        // A bar docked elsewhere, so that the drop is a real move.
        m_pFrame->DockControlBar(pTool, AFX_IDW_DOCKBAR_BOTTOM);
        pDock->DockControlBar(pTool, &rectDrop);
        EXPECT_EQ(rectDock.right - RectIn(pTool, pDock).left, c.expectedBeforeEdge)
            << "dropped " << c.dropBeforeEdge << " before the edge";
    }
}

// Drags the splitter between two 300-wide bars 60 pixels to the left with real mouse input. The
// last move also drifts 5 pixels down, which must not matter. The first bar must lose exactly what
// the second gains.
TEST_F(SizeDockBarTest, ASplitterDragMovesLengthBetweenTheBars) {
    COpenSizeBar* p1 = AddBar(kPane1, CSize(300, 100));
    COpenSizeBar* p2 = AddBar(kPane2, CSize(300, 100));
    DockBeside(p2, p1);
    m_pFrame->RecalcLayout();
    // Drains queued messages before the drag is aimed at the splitter's rectangle.
    corvale::user::PumpPending();
    COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
    auto* pSplitter = static_cast<COXSplitterRect*>(pDock->m_arrSplitters[0]);
    ASSERT_EQ(pSplitter->m_type, COXSplitterRect::SPLITTER_VERT);
    const int n1 = p1->m_HorzDockSize.cx;
    const int n2 = p2->m_HorzDockSize.cx;
    const CPoint from = pSplitter->m_rect.CenterPoint();
    // Injected input takes screen points, so dock-bar client points are converted first.
    auto screen = [pDock](CPoint p) { return corvale::user::ScreenPointOf(pDock->m_hWnd, p); };
    corvale::user::InjectMouseMove(screen(from));
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, screen(from));
    corvale::user::InjectMouseMove(screen(from + CSize(-30, 0)));
    corvale::user::InjectMouseMove(screen(from + CSize(-60, 5)));
    corvale::user::InjectMouseButton(WM_LBUTTONUP, screen(from + CSize(-60, 5)));
    corvale::user::PumpPending();
    EXPECT_EQ(p1->m_HorzDockSize.cx, n1 - 60);
    EXPECT_EQ(p2->m_HorzDockSize.cx, n2 + 60);
    EXPECT_EQ(Length(p1), n1 - 60);
}

TEST_F(SizeDockBarTest, ASplitterBetweenABarAndNothingDoesNotMove) {
    COpenSizeBar* p1 = AddBar(kPane1, CSize(300, 100));
    m_pFrame->RecalcLayout();
    COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
    // A splitter standing after the row's only bar.
    const int nEnd = pDock->FindBar(p1) + 1;
    const CRect rect1 = RectIn(p1, pDock);
    COXSplitterRect splitter(COXSplitterRect::SPLITTER_VERT, CRect(rect1.right, 0, rect1.right + 8, rect1.bottom), nEnd);
    const CSize before = p1->m_HorzDockSize;
    // Tracking a splitter with nothing beyond it must neither capture the mouse nor change the
    // bar's size.
    pDock->TrackSplitter(&splitter, splitter.m_rect.CenterPoint());
    EXPECT_EQ(CWnd::GetCapture(), nullptr) << "no tracking starts";
    EXPECT_EQ(p1->m_HorzDockSize, before);
}

// Equalising a row of toolbars only used to divide by the number of sizeable bars.
TEST_F(SizeDockBarTest, EqualisingARowWithoutSizeableBarsChangesNothing) {
    docking_test::CFixedSizeBar* pTool = AddTool(kTools);
    m_pFrame->RecalcLayout();
    COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
    const CRect before = RectIn(pTool, pDock);
    // A row made only of a toolbar has no sizeable bar to share among, so the toolbar's rectangle
    // must come back unchanged.
    pDock->EqualizeRow(pDock->FindBar(pTool));
    EXPECT_EQ(RectIn(pTool, pDock), before);
}

TEST_F(SizeDockBarTest, EqualisingShareTheRowEvenlyTheLastTakingTheRest) {
    COpenSizeBar* p1 = AddBar(kPane1, CSize(500, 100));
    COpenSizeBar* p2 = AddBar(kPane2, CSize(100, 100));
    COpenSizeBar* p3 = AddBar(kPane3, CSize(50, 100));
    DockBeside(p2, p1);
    DockBeside(p3, p2);
    m_pFrame->RecalcLayout();
    m_pFrame->EqualizeDockBars(CBRS_ALIGN_TOP);
    // The room is the client width less the two splitters between the three bars. Each of the
    // first two bars gets nRoom / 3 and the last takes the remainder. For example, a room of 790
    // gives 263, 263 and 264, whatever the bars' earlier lengths of 500, 100 and 50.
    const int nRoom = kClientWidth - 2 * OX_SPLITTER_SIZE;
    EXPECT_EQ(p1->m_HorzDockSize.cx, nRoom / 3);
    EXPECT_EQ(p2->m_HorzDockSize.cx, nRoom / 3);
    EXPECT_EQ(p3->m_HorzDockSize.cx, nRoom - 2 * (nRoom / 3));
}

TEST_F(SizeDockBarTest, SideDockBarsLayOutColumns) {
    COpenSizeBar* p1 = AddBar(kPane1, CSize(150, 200), AFX_IDW_DOCKBAR_LEFT);
    COpenSizeBar* p4 = AddBar(kPane4, CSize(150, 200), AFX_IDW_DOCKBAR_LEFT);
    m_pFrame->RecalcLayout();
    COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_LEFT);
    const CRect r1 = RectIn(p1, pDock);
    const CRect r4 = RectIn(p4, pDock);
    // A side dock bar lays bars out in columns, so the second bar starts to the right of the
    // first.
    EXPECT_GT(r4.left, r1.right) << "each its own column";
    // Columns separated by a splitter that runs down the dock bar, one trailing.
    int nColumnSplitters = 0;
    for (INT_PTR i = 0; i < pDock->m_arrSplitters.GetSize(); ++i)
        nColumnSplitters += static_cast<COXSplitterRect*>(pDock->m_arrSplitters[i])->m_type == 1;
    EXPECT_EQ(nColumnSplitters, 2);
}

} // namespace
