/*
 * Tests for COXLayoutManager, which moves the children of a container window to meet constraints
 * on their sides and re-solves them when the container is resized. A constraint ties a side to the
 * container, to a proportion of the container's width, or to another child named as its base. The
 * fixture creates buttons on the parent window, reads their rectangles back in the parent's client
 * coordinates, and resizes the parent so that the layout runs. The cases also cover reading
 * constraints back, layouts that cannot be solved, a learned minimum width, a zero size, and
 * attaching to and detaching from the container's window procedure.
 */
#include "toolkit/customize/layout_manager.h"

#include <memory>
#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

class LayoutManagerTest : public CoolTest {
protected:
    // A child button at the rectangle (client coordinates of the parent).
    CButton& AddButton(UINT nID, const CRect& rect) {
        // The vector holds pointers, so each CButton keeps its address as more are added, and the
        // reference this returns stays valid.
        m_buttons.push_back(std::make_unique<CButton>());
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions that return void.
        EXPECT_TRUE(m_buttons.back()->Create("B", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, &m_parent, nID));
        return *m_buttons.back();
    }
    CRect ChildRect(UINT nID) {
        CRect rect;
        // GetWindowRect gives screen coordinates; converting them to the parent's client
        // coordinates lets the result be compared with the rectangles passed to AddButton.
        m_parent.GetDlgItem(static_cast<int>(nID))->GetWindowRect(&rect);
        m_parent.ScreenToClient(&rect);
        return rect;
    }
    // Resizes the parent's client area; the layout follows through WM_SIZE.
    void ResizeParent(int cx, int cy) {
        m_parent.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
        // Handles pending messages so that the resize has been acted on before the test reads any
        // child's rectangle.
        Pump();
    }

    std::vector<std::unique_ptr<CButton>> m_buttons;
};

TEST_F(LayoutManagerTest, AButtonTiedRightAndBottomKeepsItsDistancesAndSize) {
    // The expected rectangles imply a parent of 480 by 360, since the button ends 20 pixels short
    // of each far edge.
    AddButton(10, CRect(380, 310, 460, 340));  // 20 from the right, 20 from the bottom
    COXLayoutManager layout(&m_parent);
    ASSERT_TRUE(layout.TieChild(10, LM_SIDE_RIGHT | LM_SIDE_BOTTOM, LM_TYPE_SAME));
    ResizeParent(600, 500);
    // At 600 by 500, the right edge is 600 - 20 = 580 and the left edge is 580 - 80 = 500; the
    // bottom is 500 - 20 = 480 and the top is 480 - 30 = 450.
    EXPECT_EQ(CRect(500, 450, 580, 480), ChildRect(10)) << "the distances to the far edges and the size stay";
    ResizeParent(300, 200);
    EXPECT_EQ(CRect(200, 150, 280, 180), ChildRect(10));
}

TEST_F(LayoutManagerTest, APositionConstraintPlacesTheSideAtAProportionOfTheWidth) {
    AddButton(10, CRect(10, 10, 60, 40));
    COXLayoutManager layout(&m_parent);
    // With LM_TYPE_POSITION the offset is a percentage of the container's width, so 50 puts the
    // left side at the middle.
    ASSERT_TRUE(layout.SetConstraint(10, LM_SIDE_LEFT, LM_TYPE_POSITION, 50));
    ResizeParent(301, 200);
    EXPECT_EQ(150, ChildRect(10).left) << "half of 301 in integer division";
    EXPECT_EQ(50, ChildRect(10).Width()) << "an unconstrained right side keeps the width";
    ResizeParent(480, 200);
    // 480 * 50 / 100 = 240.
    EXPECT_EQ(240, ChildRect(10).left);
}

TEST_F(LayoutManagerTest, GetConstraintReadsBackTheStoredForm) {
    AddButton(10, CRect(10, 10, 60, 40));
    AddButton(11, CRect(10, 50, 60, 80));
    COXLayoutManager layout(&m_parent);
    // The top is measured from child 11 with an offset of 7; the other sides are set without a
    // base.
    layout.SetConstraint(10, LM_SIDE_TOP, LM_TYPE_OPPOSITE, 7, 11);
    layout.SetConstraint(10, LM_SIDE_BOTTOM, LM_TYPE_SAME, -5);
    layout.SetConstraint(10, LM_SIDE_LEFT, LM_TYPE_POSITION, 25);
    // Each row is what GetConstraint should report for one side; the right side was never set, so
    // it reads back type 0 and kUnset.
    struct Case {
        UINT nSide;
        int nType, nOffset;
        UINT nBase;
    } const cases[] = {
        {LM_SIDE_TOP, LM_TYPE_OPPOSITE, 7, 11},
        {LM_SIDE_BOTTOM, LM_TYPE_SAME, -5, 0},
        {LM_SIDE_LEFT, LM_TYPE_POSITION, 25, 0},
        {LM_SIDE_RIGHT, 0, COXWndConstraint::kUnset, 0},
    };
    for (const Case& c : cases) {
        // The starting values differ from every expected value, so the checks prove that
        // GetConstraint writes each output.
        int nType = -1, nOffset = -1;
        UINT nBase = 99;
        ASSERT_TRUE(layout.GetConstraint(10, c.nSide, nType, nOffset, nBase));
        EXPECT_EQ(c.nType, nType) << "side " << c.nSide;
        EXPECT_EQ(c.nOffset, nOffset) << "side " << c.nSide;
        EXPECT_EQ(c.nBase, nBase) << "side " << c.nSide;
    }
    int nType = 0, nOffset = 0;
    UINT nBase = 0;
    EXPECT_FALSE(layout.GetConstraint(12, LM_SIDE_TOP, nType, nOffset, nBase)) << "an unregistered child";
}

TEST_F(LayoutManagerTest, AChildTiedToAnotherFollowsIt) {
    AddButton(10, CRect(380, 10, 460, 40));
    AddButton(11, CRect(290, 10, 370, 40));  // 10 to the left of button 10
    COXLayoutManager layout(&m_parent);
    layout.TieChild(10, LM_SIDE_RIGHT, LM_TYPE_SAME);
    // Button 11's right side is held against button 10, so it keeps the 10-pixel gap: 500 - 10 =
    // 490 on the right and 490 - 80 = 410 on the left.
    layout.TieChild(11, LM_SIDE_RIGHT, LM_TYPE_OPPOSITE, 10);
    ResizeParent(600, 300);
    EXPECT_EQ(CRect(500, 10, 580, 40), ChildRect(10));
    EXPECT_EQ(CRect(410, 10, 490, 40), ChildRect(11));
}

TEST_F(LayoutManagerTest, UnsolvableLayoutsMoveNothing) {
    struct Case {
        const char* name;
        void (*setUp)(COXLayoutManager&);
    } const cases[] = {
        {"a cycle of bases",
         [](COXLayoutManager& l) {
             // Each child takes the other as its base, so neither can be placed first.
             l.SetConstraint(10, LM_SIDE_LEFT, LM_TYPE_OPPOSITE, 5, 11);
             l.SetConstraint(11, LM_SIDE_LEFT, LM_TYPE_OPPOSITE, 5, 10);
         }},
        {"one child too narrow and another too wide",
         [](COXLayoutManager& l) {
             l.SetConstraint(10, LM_SIDE_RIGHT, LM_TYPE_SAME, 0);
             l.SetConstraint(10, LM_SIDE_LEFT, LM_TYPE_SAME, 0);
             // Child 10 spans the container and needs a width of at least 1000, while child 11
             // spans it too and allows at most 100.
             l.SetMinMax(10, CSize(1000, 0));
             l.SetConstraint(11, LM_SIDE_RIGHT, LM_TYPE_SAME, 0);
             l.SetConstraint(11, LM_SIDE_LEFT, LM_TYPE_SAME, 0);
             l.SetMinMax(11, CSize(0, 0), CSize(100, 0));
         }},
        {"sizes that swing between too narrow and too wide",
         // 10 needs half the width to reach 100 pixels; 11, as wide as the container,
         // allows at most 150: no width satisfies both.
         [](COXLayoutManager& l) {
             l.SetConstraint(10, LM_SIDE_LEFT, LM_TYPE_SAME, 0);
             l.SetConstraint(10, LM_SIDE_RIGHT, LM_TYPE_POSITION, 50);
             l.SetMinMax(10, CSize(100, 0));
             l.SetConstraint(11, LM_SIDE_LEFT, LM_TYPE_SAME, 0);
             l.SetConstraint(11, LM_SIDE_RIGHT, LM_TYPE_SAME, 0);
             l.SetMinMax(11, CSize(0, 0), CSize(150, 0));
         }},
        {"a base that does not exist",
         [](COXLayoutManager& l) { l.SetConstraint(10, LM_SIDE_TOP, LM_TYPE_SAME, 0, 77); }},
    };
    // Each case gets fresh buttons at their starting rectangles, so a move made by one case cannot
    // hide a failure in the next.
    for (const Case& c : cases) {
        AddButton(10, CRect(10, 10, 60, 40));
        AddButton(11, CRect(10, 50, 60, 80));
        {
            // The manager lives in this inner scope, so it is destroyed before the buttons and
            // each case attaches a new one.
            COXLayoutManager layout(&m_parent);
            c.setUp(layout);
            // OnSize is called directly; FALSE reports that no solution was found, and the checks
            // that follow show that neither child moved.
            EXPECT_FALSE(layout.OnSize(190, 300)) << c.name;
            EXPECT_EQ(CRect(10, 10, 60, 40), ChildRect(10)) << c.name;
            EXPECT_EQ(CRect(10, 50, 60, 80), ChildRect(11)) << c.name;
        }
        // Destroying the windows frees control IDs 10 and 11 for the next case, so GetDlgItem will
        // not find an old button.
        for (auto& button : m_buttons)
            button->DestroyWindow();
        m_buttons.clear();
    }
}

TEST_F(LayoutManagerTest, AMinimumWidthGrowsTheLayoutAndIsLearned) {
    AddButton(10, CRect(0, 10, 60, 40));
    COXLayoutManager layout(&m_parent);
    layout.SetConstraint(10, LM_SIDE_LEFT, LM_TYPE_SAME, 0);
    // The right side sits at 50% of the width, so the child is half as wide as the container.
    layout.SetConstraint(10, LM_SIDE_RIGHT, LM_TYPE_POSITION, 50);
    layout.SetMinMax(10, CSize(100, 0));
    // At 150 the child would be 75 wide, below its minimum of 100, so the layout is solved at 200,
    // where 50% gives exactly 100.
    EXPECT_TRUE(layout.OnSize(150, 300));
    EXPECT_EQ(100, ChildRect(10).Width()) << "the layout grew to 200 pixels";
    EXPECT_EQ(200, layout.GetLearnedMinWidth());
    // 120 is below the learned 200, so the layout is still solved at 200.
    EXPECT_TRUE(layout.OnSize(120, 300));
    EXPECT_EQ(100, ChildRect(10).Width()) << "the learned minimum holds";
    // 400 is above the minimum, so the child is 400 / 2 = 200 wide.
    EXPECT_TRUE(layout.OnSize(400, 300));
    EXPECT_EQ(200, ChildRect(10).Width());
    layout.SetMinMax(10, CSize(50, 0));
    EXPECT_EQ(-1, layout.GetLearnedMinWidth()) << "a change of sizes forgets what was learned";
}

TEST_F(LayoutManagerTest, AZeroSizeMovesNothing) {
    AddButton(10, CRect(380, 310, 460, 340));
    COXLayoutManager layout(&m_parent);
    layout.TieChild(10, LM_SIDE_RIGHT | LM_SIDE_BOTTOM, LM_TYPE_SAME);
    // WM_SIZE is sent directly, so the manager sees exactly a 0 by 0 minimized size.
    m_parent.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(CRect(380, 310, 460, 340), ChildRect(10));
}

TEST_F(LayoutManagerTest, DetachRestoresTheContainersProcedure) {
    AddButton(10, CRect(380, 310, 460, 340));
    const LONG_PTR before = ::GetWindowLongPtr(m_parent.m_hWnd, GWLP_WNDPROC);
    {
        COXLayoutManager layout(&m_parent);
        // Constructing the manager with a container replaces the container's window procedure.
        EXPECT_NE(before, ::GetWindowLongPtr(m_parent.m_hWnd, GWLP_WNDPROC));
        // Attaching to the window it already holds succeeds.
        EXPECT_TRUE(layout.Attach(&m_parent)) << "the same window again";
        layout.TieChild(10, LM_SIDE_RIGHT | LM_SIDE_BOTTOM, LM_TYPE_SAME);
    }
    // When the manager goes out of scope, it puts back the procedure recorded in before.
    EXPECT_EQ(before, ::GetWindowLongPtr(m_parent.m_hWnd, GWLP_WNDPROC));
    // The tie set inside the scope has no effect any more: after the resize the button is still at
    // its original rectangle.
    ResizeParent(600, 500);
    EXPECT_EQ(CRect(380, 310, 460, 340), ChildRect(10)) << "no manager answers WM_SIZE any more";
}

TEST_F(LayoutManagerTest, ADestroyedContainerLeavesNoManagerBehindItsHandle) {
    // A default-constructed manager starts with no container and is attached later.
    COXLayoutManager layout;
    {
        CWnd container;
        ASSERT_TRUE(container.CreateEx(0, AfxRegisterWndClass(0), "C", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100),
                                       &m_parent, 5));
        ASSERT_TRUE(layout.Attach(&container));
        // The container is destroyed while still attached, before its CWnd object leaves the
        // scope.
        container.DestroyWindow();
    }
    // After the container's window is destroyed, the manager reports no container.
    EXPECT_EQ(nullptr, layout.GetContainer());
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "D", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &m_parent,
                               6));
    EXPECT_TRUE(layout.Attach(&other)) << "the manager subclasses a new container";
    other.DestroyWindow();
}

}  // namespace
