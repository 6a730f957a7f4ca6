/*
 * Tests of the drag-dock context that size-dock frames give their sizeable bars, and of the
 * floating mini frames those bars land in. Each test starts with two bars sharing the top row and
 * a third on the left dock bar. Drags are driven with injected mouse and key input, pumped so the
 * context's tracking sees it. The checks cover the drop preview over a row, a drag that ends where
 * it began, Ctrl forcing a float, cancelling, the floating frame's close button, the mouse hook
 * shared by floating frames, and the floating size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/toolkit/bars/docking_fixture.h"
#include "toolkit/bars/drag_dock_context.h"

namespace {

using corvale::user::InjectKey;
using corvale::user::InjectMouseButton;
using corvale::user::InjectMouseMove;
using corvale::user::PumpPending;
using corvale::user::ScreenPointOf;
using docking_test::COpenSizeBar;
using docking_test::DockingFixture;
using docking_test::kClientWidth;

// A floating frame whose skin counts the close-button paints.
class CCountingMiniFrameSkin : public COXMiniFrameSkinClassic {
public:
    // Counts every paint of the close button, so a test can see when a frame redraws it.
    BOOL DrawCloseButton(CWnd* pFrame) override {
        ++closePaints;
        return COXMiniFrameSkinClassic::DrawCloseButton(pFrame);
    }
    int closePaints = 0;
};

class CCountingMiniFrame : public COXSizableMiniDockFrameWnd {
    DECLARE_DYNCREATE(CCountingMiniFrame)
public:
    // Installs the counting skin as the frame's own skin; ClosePaints casts m_pOwnSkin back to
    // that type to read the count.
    CCountingMiniFrame() { m_pOwnSkin = new CCountingMiniFrameSkin; }
    int ClosePaints() const { return static_cast<CCountingMiniFrameSkin*>(m_pOwnSkin)->closePaints; }
};
IMPLEMENT_DYNCREATE(CCountingMiniFrame, COXSizableMiniDockFrameWnd)

constexpr UINT kPane1 = 42140;
constexpr UINT kPane2 = 42141;
constexpr UINT kPane3 = 42142;

class DragDockContextTest : public DockingFixture<COXFrameWndSizeDock> {
protected:
    void SetUp() override {
        DockingFixture::SetUp();
        m_p1 = AddBar(kPane1, CSize(300, 120));
        m_p2 = AddBar(kPane2, CSize(300, 120));
        // Bars 1 and 2 share one top row. Bar 3 is 200 pixels wide, docked on the left, and is the
        // bar the drag tests move.
        DockBeside(m_p2, m_p1);
        m_p3 = AddBar(kPane3, CSize(200, 120), AFX_IDW_DOCKBAR_LEFT);
        m_pFrame->RecalcLayout();
        PumpPending();
    }
    COXDragDockContext* Context(CControlBar* pBar) { return static_cast<COXDragDockContext*>(pBar->m_pDockContext); }
    POINT Screen(CWnd* pWnd, CPoint client) { return ScreenPointOf(pWnd->m_hWnd, client); }
    // Presses in the middle of the bar, moves by each offset in turn and, unless told
    // otherwise, lets go at the last place and lets the drag run.
    void Drag(CWnd* pBar, const std::vector<CSize>& moves, bool release = true) {
        CRect rect;
        pBar->GetClientRect(&rect);
        // The press lands at the centre of the bar's client area, converted to screen coordinates
        // for the injected input.
        const POINT start = Screen(pBar, rect.CenterPoint());
        InjectMouseMove(start);
        InjectMouseButton(WM_LBUTTONDOWN, start);
        POINT at = start;
        for (CSize move : moves) {
            // Each offset is taken from the start point, not from the previous position.
            at = {start.x + move.cx, start.y + move.cy};
            InjectMouseMove(at);
        }
        // A drag left open is ended by the caller's input, pumped with it.
        if (!release)
            return;
        InjectMouseButton(WM_LBUTTONUP, at);
        PumpPending();
    }
    CSize UpToTheTopRow() {
        CRect rect1, rect3;
        m_p1->GetWindowRect(&rect1);
        m_p3->GetWindowRect(&rect3);
        CRect client3;
        m_p3->GetClientRect(&client3);
        m_p3->ClientToScreen(&client3);
        // Gives the offset from bar 3's client centre to a point 260 pixels right of and 30 pixels
        // below bar 1's top-left corner, which lies inside the top row the two panes share.
        return CSize(rect1.left + 260 - client3.CenterPoint().x, rect1.top + 30 - client3.CenterPoint().y);
    }

    COpenSizeBar* m_p1 = nullptr;
    COpenSizeBar* m_p2 = nullptr;
    COpenSizeBar* m_p3 = nullptr;
};

TEST_F(DragDockContextTest, SizeableBarsGetTheDragDockContext) {
    ASSERT_NE(m_p1->m_pDockContext, nullptr);
    EXPECT_NE(dynamic_cast<COXDragDockContext*>(m_p1->m_pDockContext), nullptr);
    EXPECT_EQ(m_pFrame->m_pFloatingFrameClass, RUNTIME_CLASS(COXSizableMiniDockFrameWnd));
}

TEST_F(DragDockContextTest, ADropOntoARowOfTwoPreviewsAThirdOfTheStrip) {
    // Bar 3 is dragged onto the top row. The test strip must span the 800-pixel client width,
    // while the dock preview is one third of it: 800 / 3 = 266.
    Drag(m_p3, {CSize(10, -10), UpToTheTopRow()});
    COXDragDockContext* pContext = Context(m_p3);
    EXPECT_EQ(pContext->m_rectTestHorz.Width(), kClientWidth);
    EXPECT_EQ(pContext->m_rectDock.Width(), kClientWidth / 3);
    EXPECT_EQ(m_p3->m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP));
    COXSizeDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    const int n1 = pTop->FindBar(m_p1);
    const int n3 = pTop->FindBar(m_p3);
    EXPECT_TRUE(n3 == n1 + 1 || n3 == n1 + 2) << "in the row of the two panes (entry " << n3 << ")";
    // The row made room: the three share it.
    const int nRow = m_p1->m_HorzDockSize.cx + m_p2->m_HorzDockSize.cx + m_p3->m_HorzDockSize.cx;
    // The three docked widths plus two splitters, less three double borders, must add up to the
    // 800-pixel client width within 3 pixels.
    EXPECT_NEAR(nRow + 2 * OX_SPLITTER_SIZE - 3 * afxData.cxBorder2, kClientWidth, 3);
}

TEST_F(DragDockContextTest, ADragThatEndsWhereItStartedChangesNothing) {
    const CSize horz = m_p3->m_HorzDockSize, vert = m_p3->m_VertDockSize;
    CRect before;
    m_p3->GetWindowRect(&before);
    // The last offset returns to the start point, so the drop lands on bar 3's own place and
    // nothing about it may change.
    Drag(m_p3, {CSize(40, -30), UpToTheTopRow(), CSize(0, 0)});
    EXPECT_EQ(m_p3->m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT));
    CRect after;
    m_p3->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(m_p3->m_HorzDockSize, horz);
    EXPECT_EQ(m_p3->m_VertDockSize, vert);
}

TEST_F(DragDockContextTest, CtrlOverADockBarFloatsTheBar) {
    // Ctrl is held through the whole drag, so the drop must float the bar even though it ends over
    // the top dock bar.
    InjectKey(VK_CONTROL, true);
    Drag(m_p3, {CSize(10, -10), UpToTheTopRow()});
    InjectKey(VK_CONTROL, false);
    PumpPending();
    EXPECT_TRUE(m_p3->IsFloating());
    CFrameWnd* pFloating = m_p3->GetParentFrame();
    ASSERT_NE(pFloating, nullptr);
    EXPECT_TRUE(pFloating->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)));
    EXPECT_EQ(static_cast<COXSizableMiniDockFrameWnd*>(pFloating)->m_nSystemMenuState, 2);
}

TEST_F(DragDockContextTest, EscapeAndTheRightButtonCancel) {
    for (UINT cancel : {static_cast<UINT>(VK_ESCAPE), static_cast<UINT>(WM_RBUTTONDOWN)}) {
        // The drag is left open so that the cancel input arrives while it still runs. The left
        // button is then released at the point where the drop would have been.
        Drag(m_p3, {CSize(10, -10), UpToTheTopRow()}, false);
        const CSize to = UpToTheTopRow();
        CRect client3;
        m_p3->GetClientRect(&client3);
        POINT at = Screen(m_p3, client3.CenterPoint());
        at.x += to.cx;
        at.y += to.cy;
        if (cancel == VK_ESCAPE) {
            InjectKey(VK_ESCAPE, true);
            InjectKey(VK_ESCAPE, false);
        } else {
            InjectMouseButton(WM_RBUTTONDOWN, at);
            InjectMouseButton(WM_RBUTTONUP, at);
        }
        InjectMouseButton(WM_LBUTTONUP, at);
        PumpPending();
        EXPECT_EQ(m_p3->m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT)) << "cancelled by " << cancel;
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // A fresh frame: a second press so soon at the same place would be a double click.
        TearDown();
        SetUp();
    }
}

TEST_F(DragDockContextTest, TheFloatingFramesCloseButtonHidesOrDeletes) {
    m_pFrame->FloatControlBar(m_p3, CPoint(300, 300));
    CFrameWnd* pFloating = m_p3->GetParentFrame();
    ASSERT_TRUE(pFloating->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)));
    // Closing the floating frame of an ordinary bar only hides the bar; its window lives on.
    pFloating->SendMessage(WM_CLOSE);
    PumpPending();
    EXPECT_TRUE(::IsWindow(m_p3->m_hWnd));
    EXPECT_FALSE(m_p3->IsWindowVisible());

    // A bar created with SZBARF_DESTROY_ON_CLOSE goes away with its floating frame on close, so
    // the main frame no longer finds it by ID.
    auto* pGone = new COXSizeControlBar(SZBARF_DESTROY_ON_CLOSE);
    ASSERT_TRUE(pGone->Create(m_pFrame, "Gone", 42143, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 90)));
    pGone->EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(pGone, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->FloatControlBar(pGone, CPoint(320, 320));
    const HWND hFloating = pGone->GetParentFrame()->m_hWnd;
    ::SendMessage(hFloating, WM_CLOSE, 0, 0);
    PumpPending();
    EXPECT_FALSE(::IsWindow(hFloating));
    EXPECT_EQ(m_pFrame->GetControlBar(42143), nullptr);
}

// The first floating frame closed used to take the shared mouse hook with it.
TEST_F(DragDockContextTest, ClosingOneFloatingFrameLeavesTheMouseHookToTheOthers) {
    // From here on, the frames made for floating bars are counting frames.
    m_pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CCountingMiniFrame);
    m_pFrame->FloatControlBar(m_p2, CPoint(200, 300));
    m_pFrame->FloatControlBar(m_p3, CPoint(500, 300));
    auto* pKept = static_cast<CCountingMiniFrame*>(m_p3->GetParentFrame());
    // Bar 2's frame is destroyed first, and bar 3's frame must still receive mouse notices
    // afterwards.
    m_p2->GetParentFrame()->DestroyWindow();
    PumpPending();

    InjectMouseMove(Screen(m_p3, CPoint(10, 10)));
    PumpPending();
    const int nBefore = pKept->ClosePaints();
    // Moving from over bar 3 to a point in the main frame must make the kept frame repaint its
    // close button.
    InjectMouseMove(Screen(m_pFrame, CPoint(700, 580)));
    PumpPending();
    EXPECT_GT(pKept->ClosePaints(), nBefore) << "its close button is told the mouse left";
}

TEST_F(DragDockContextTest, AFloatingFramesSizeIsTheBarsFloatingSize) {
    m_pFrame->FloatControlBar(m_p3, CPoint(300, 300));
    CFrameWnd* pFloating = m_p3->GetParentFrame();
    CRect rect;
    pFloating->GetWindowRect(&rect);
    // Growing the floating frame by 40 x 30 must set the bar's floating size to the new client
    // size. CalcFixedLayout for a horizontal bar must then report that same size.
    pFloating->SetWindowPos(nullptr, 0, 0, rect.Width() + 40, rect.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    CRect client;
    pFloating->GetClientRect(&client);
    EXPECT_EQ(m_p3->m_FloatSize, client.Size());
    EXPECT_EQ(m_p3->m_FloatSize, m_p3->CalcFixedLayout(FALSE, TRUE));
}

} // namespace
