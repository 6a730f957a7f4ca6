#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/bars/docking_fixture.h"

namespace {

using docking_test::COpenSizeBar;
using docking_test::DockingFixture;

constexpr UINT kPaneA = 42100;
constexpr UINT kPaneB = 42101;

// Counts what the bar asks the skin to paint.
class CCountingDockbarSkin : public COXDockbarSkinClassic {
public:
    int borders = 0, captions = 0, closes = 0, resizes = 0;
    void DrawBorders(CDC* pDC, CRect& rect, COXSizeControlBarSkinClient* pBar) override {
        ++borders;
        COXDockbarSkinClassic::DrawBorders(pDC, rect, pBar);
    }
    void DrawCaption(CDC*, COXSizeControlBarSkinClient*) override { ++captions; }
    void DrawCloseButton(CDC*, COXSizeControlBarSkinClient*) override { ++closes; }
    void DrawResizeButton(CDC*, COXSizeControlBarSkinClient*) override { ++resizes; }
};

class SizeControlBarTest : public DockingFixture<COXFrameWndSizeDock> {};

TEST_F(SizeControlBarTest, TheDefaultRectangleTakesHalfTheWidthAndAQuarterOfTheHeight) {
    COXSizeControlBar bar;
    ASSERT_TRUE(bar.Create(m_pFrame, "Pane", kPaneA));
    EXPECT_EQ(bar.m_FloatSize, CSize(400, 150));
    EXPECT_EQ(bar.m_HorzDockSize, CSize(400, 150));
    EXPECT_EQ(bar.m_VertDockSize, CSize(400, 150));
    EXPECT_TRUE(bar.GetStyle() & WS_CLIPCHILDREN);

    COXSizeControlBar sized;
    ASSERT_TRUE(sized.Create(m_pFrame, "Pane", kPaneB, WS_CHILD | CBRS_LEFT, CRect(10, 10, 130, 90)));
    EXPECT_EQ(sized.m_VertDockSize, CSize(120, 80));
    EXPECT_EQ(sized.CalcFixedLayout(FALSE, FALSE), CSize(120, 80));
}

TEST_F(SizeControlBarTest, AFourPixelMoveStartsTheLiveDragAndAThreePixelMoveDoesNot) {
    m_pFrame->m_bDockingMode = TRUE;
    COpenSizeBar* pBar = AddBar(kPaneA, CSize(300, 120));
    m_pFrame->RecalcLayout();
    struct Case {
        CPoint move;
        bool starts;
    } const cases[] = {{{3, 3}, false}, {{4, 0}, true}, {{0, -4}, true}, {{-3, 2}, false}};
    const CPoint press(60, 60);
    for (const Case& c : cases) {
        pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
        EXPECT_TRUE(pBar->m_bDragPending);
        const CPoint to = press + c.move;
        pBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        EXPECT_EQ(pBar->m_bTracking, c.starts) << "move " << c.move.x << "," << c.move.y;
        EXPECT_EQ(CWnd::GetCapture() == pBar, c.starts);
        pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        EXPECT_FALSE(pBar->m_bTracking);
        EXPECT_FALSE(pBar->m_bDragPending);
    }
}

TEST_F(SizeControlBarTest, TheSuppressingBitsLeaveOnlyTheBackground) {
    struct Case {
        DWORD style;
        int parts;  // caption, close and resize drawn
    } const cases[] = {{0, 3}, {SZBARF_NOGRIPPER | SZBARF_NOCLOSEBTN | SZBARF_NORESIZEBTN, 0}, {SZBARF_NOCLOSEBTN, 2}};
    UINT nID = kPaneA;
    for (const Case& c : cases) {
        COpenSizeBar* pBar = AddBar(nID++, CSize(300, 120), AFX_IDW_DOCKBAR_TOP, c.style);
        auto* pSkin = new CCountingDockbarSkin;
        delete pBar->m_pOwnSkin;
        pBar->m_pOwnSkin = pSkin;
        m_pFrame->RecalcLayout();
        pSkin->borders = pSkin->captions = pSkin->closes = pSkin->resizes = 0;
        pBar->SendMessage(WM_NCPAINT, 1);
        EXPECT_EQ(pSkin->borders, 1) << "style " << c.style;
        EXPECT_EQ(pSkin->captions + pSkin->closes + pSkin->resizes, c.parts) << "style " << c.style;
    }
}

TEST_F(SizeControlBarTest, TheMenuOffersWhatTheBarCanDo) {
    COpenSizeBar* pBar = AddBar(kPaneA, CSize(300, 120), AFX_IDW_DOCKBAR_TOP, SZBARF_ALLOW_MDI_FLOAT);
    auto items = [pBar] {
        CMenu menu;
        menu.CreatePopupMenu();
        pBar->SendMessage(WM_OX_ADDCONTEXTMENUITEMS, 0, reinterpret_cast<LPARAM>(menu.m_hMenu));
        std::vector<std::string> result;
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT nID = menu.GetMenuItemID(i);
            std::string item = std::to_string(nID);
            if (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_CHECKED)
                item += "*";
            result.push_back(item);
        }
        return result;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"26433", "26431*", "26432"}));

    // Docking switched off: the bar floats and the item stays, unchecked.
    pBar->SendMessage(WM_COMMAND, ID_OX_SHOWDOCKING);
    EXPECT_TRUE(pBar->IsFloating());
    EXPECT_EQ(pBar->m_dwDockStyle & CBRS_ALIGN_ANY, 0u);
    EXPECT_EQ(items(), (std::vector<std::string>{"26433", "26431", "26432"}));
    pBar->SendMessage(WM_COMMAND, ID_OX_SHOWDOCKING);
    EXPECT_EQ(pBar->m_dwDockStyle & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_ANY));

    pBar->SendMessage(WM_COMMAND, ID_OX_HIDE);
    EXPECT_FALSE(pBar->IsWindowVisible());
}

TEST_F(SizeControlBarTest, TheCloseButtonHidesTheBar) {
    COpenSizeBar* pBar = AddBar(kPaneA, CSize(300, 120));
    m_pFrame->RecalcLayout();
    pBar->SendMessage(WM_NCPAINT, 1);
    const CRect close = pBar->CloseButtonRect();
    ASSERT_FALSE(close.IsRectEmpty());
    const CPoint at = close.CenterPoint();
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(pBar->GetPressedButton(), OX_BUTTON_CLOSE);
    // Released away from the button: nothing happens.
    pBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 40, at.y + 40));
    EXPECT_EQ(pBar->GetPressedButton(), OX_BUTTON_NONE);
    pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x + 40, at.y + 40));
    EXPECT_TRUE(pBar->IsWindowVisible());

    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(pBar->IsWindowVisible());
}

// A bar of no extent used to divide by zero when a drag began on it.
TEST(SizeControlBarGrabOffset, FollowsTheCursorAndStaysInsideTheFloatingFrame) {
    struct Case {
        CRect window;
        int cxFloat;
        CPoint point;
        BOOL horz;
        CPoint expected;
    } const cases[] = {
        {{0, 0, 200, 100}, 400, {100, 30}, FALSE, {200, 10}},  // half way along: half the floating width
        {{0, 0, 200, 100}, 400, {1, 30}, FALSE, {5, 10}},      // the lower clamp
        {{0, 0, 200, 100}, 400, {199, 30}, FALSE, {380, 10}},  // the upper clamp
        {{0, 0, 100, 200}, 400, {30, 50}, TRUE, {300, 10}},    // docked at the top: along the height, upwards
        {{0, 0, 0, 100}, 400, {0, 30}, FALSE, {5, 10}},        // no width
        {{0, 0, 100, 0}, 400, {30, 0}, TRUE, {5, 10}},         // no height
    };
    for (const Case& c : cases)
        EXPECT_EQ(COXSizeControlBar::CalcGrabOffset(c.window, c.cxFloat, c.point, c.horz, FALSE), c.expected)
            << c.window.Width() << "x" << c.window.Height() << " at " << c.point.x << "," << c.point.y;
}

// The first bar destroyed used to take the shared mouse hook with it, so the other
// bars' hot buttons stayed hot.
TEST_F(SizeControlBarTest, DestroyingOneBarLeavesTheMouseHookToTheOthers) {
    COpenSizeBar* pFirst = AddBar(kPaneA, CSize(300, 120));
    COpenSizeBar* pSecond = AddBar(kPaneB, CSize(300, 120));
    m_pFrame->RecalcLayout();
    corvale::user::PumpPending();
    pFirst->DestroyWindow();
    corvale::user::PumpPending();

    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(pSecond->m_hWnd, CPoint(40, 40)));
    corvale::user::PumpPending();
    const int nBefore = pSecond->m_nNonClientPaints;
    // Off the bar: its buttons are drawn cold again.
    corvale::user::InjectMouseMove(corvale::user::ScreenPointOf(m_pFrame->m_hWnd, CPoint(700, 580)));
    corvale::user::PumpPending();
    EXPECT_GT(pSecond->m_nNonClientPaints, nBefore);
}

} // namespace
