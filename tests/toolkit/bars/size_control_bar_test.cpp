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

namespace {

// A bar that floats at the size it had docked used to keep the docked client area, with
// the room of a caption strip that a floating bar does not draw, and the reverse on
// docking again.
TEST_F(SizeControlBarTest, FloatingAndDockingAgainAtTheSameSizeLayTheClientAreaOutAnew) {
    COpenSizeBar* pBar = AddBar(kPaneA, CSize(300, 120));
    m_pFrame->RecalcLayout();
    corvale::user::PumpPending();
    auto inset = [pBar] {
        CRect rectWindow, rectClient;
        pBar->GetWindowRect(&rectWindow);
        pBar->GetClientRect(&rectClient);
        pBar->ClientToScreen(&rectClient);
        return rectClient.left - rectWindow.left;
    };
    const int nDocked = inset();
    ASSERT_GT(nDocked, 5) << "docked on top, the caption strip runs down the left side";
    CRect rectDocked;
    pBar->GetWindowRect(&rectDocked);
    pBar->m_FloatSize = rectDocked.Size();

    m_pFrame->FloatControlBar(pBar, CPoint(300, 300));
    corvale::user::PumpPending();
    CRect rectFloating;
    pBar->GetWindowRect(&rectFloating);
    ASSERT_EQ(rectFloating.Size(), rectDocked.Size()) << "the case of a bar floating at its docked size";
    EXPECT_EQ(inset(), 5) << "floating, the bar has no caption strip of its own";

    m_pFrame->DockControlBar(pBar, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->RecalcLayout();
    corvale::user::PumpPending();
    EXPECT_EQ(inset(), nDocked) << "docked again, the strip is back";
}

}  // namespace

namespace {

// A bar floated by its own live drag used to float in a frame never told it holds a
// sizeable bar: the frame kept the plain system menu and its edges did not resize the bar.
TEST_F(SizeControlBarTest, ABarFloatedByItsLiveDragGetsTheSizeableBarsFloatingFrame) {
    m_pFrame->m_bDockingMode = TRUE;
    COpenSizeBar* pBar = AddBar(kPaneA, CSize(300, 120));
    m_pFrame->RecalcLayout();
    corvale::user::PumpPending();
    const POINT press = corvale::user::ScreenPointOf(pBar->m_hWnd, CPoint(60, 60));
    const POINT middle = corvale::user::ScreenPointOf(m_pFrame->m_hWnd, CPoint(400, 400));
    corvale::user::InjectMouseMove(press);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, press);
    corvale::user::PumpPending();
    // A few pixels on the bar start the drag; then to the middle of the frame, where no
    // dock bar lies.
    corvale::user::InjectMouseMove(POINT{press.x + 6, press.y + 6});
    corvale::user::PumpPending();
    for (int step = 1; step <= 4; ++step) {
        corvale::user::InjectMouseMove(
            POINT{press.x + (middle.x - press.x) * step / 4, press.y + (middle.y - press.y) * step / 4});
        corvale::user::PumpPending();
    }
    corvale::user::InjectMouseButton(WM_LBUTTONUP, middle);
    corvale::user::PumpPending();

    ASSERT_TRUE(pBar->IsFloating());
    CFrameWnd* pFloating = pBar->GetParentFrame();
    ASSERT_NE(pFloating, nullptr);
    HMENU hMenu = ::GetSystemMenu(pFloating->m_hWnd, FALSE);
    ASSERT_NE(hMenu, nullptr);
    EXPECT_EQ(::GetMenuState(hMenu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1))
        << "the floating frame of a sizeable bar offers no maximise";
    EXPECT_NE(::GetMenuState(hMenu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

}  // namespace
