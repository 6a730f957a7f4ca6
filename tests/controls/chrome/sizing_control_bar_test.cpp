// The resizable docking bar in a frame: which edges drag, a drag by the mouse that
// resizes a bar and trades length with its neighbour, the tracker line, the close
// button, floating and docking by double click, and the sizes in the profile.
#include "controls/chrome/sizing_control_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"

namespace {

// IDs for the two bars. The saved-state test builds its profile section from kFirstId, so this
// value must stay the one passed to Create for m_first.
constexpr UINT kFirstId = 5001;
constexpr UINT kSecondId = 5002;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC;

// Fixture: a 600 by 400 frame that docks on any side, with m_first docked alone in the top row.
// m_second is created only by AddSecond, so each test chooses between one bar and two.
class SizingBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Injected input state is cleared first, so a button or position left by an earlier test
        // cannot turn this test's first move into a drag.
        corvale::user::ResetInputState();
        m_app.SetRegistryKey("Brackwen");
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500)));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(m_first.Create("One", m_frame, CSize(200, 100), TRUE, kFirstId, kBarStyle));
        m_first.EnableDocking(CBRS_ALIGN_ANY);
        // With liveDrag FALSE a drag draws the tracker line instead of resizing live. The drag
        // test switches this per pass.
        m_first.liveDrag = FALSE;
        m_frame->DockControlBar(&m_first, AFX_IDW_DOCKBAR_TOP);
        // Docking alone does not place the bar. The layout must run before any test reads a window
        // rectangle.
        Layout();
    }
    // Each bar is destroyed only if its window exists, because m_second exists only after
    // AddSecond. The bars go before the frame that parents them.
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        if (::IsWindow(m_first.m_hWnd))
            m_first.DestroyWindow();
        if (::IsWindow(m_second.m_hWnd))
            m_second.DestroyWindow();
        m_frame->DestroyWindow();
        // Drops the temporary CWnd wrappers made during the test, so none point at destroyed
        // windows in the next test.
        CWnd::DeleteTempMap();
    }
    // Docks a second bar of the same size into the first bar's row.
    void AddSecond() {
        ASSERT_TRUE(m_second.Create("Two", m_frame, CSize(200, 100), TRUE, kSecondId, kBarStyle));
        m_second.EnableDocking(CBRS_ALIGN_ANY);
        m_second.liveDrag = FALSE;
        // Dropped over the first bar's right half: the same row.
        CRect beside = WindowRect(m_first);
        // Moving the first bar's rectangle right by half its width puts the drop rectangle over
        // its right half. For example, a 200-wide bar moves 100 pixels, which docks the new bar
        // beside it in the same row rather than in a new row.
        beside.OffsetRect(beside.Width() / 2, 0);
        m_frame->DockControlBar(&m_second, AFX_IDW_DOCKBAR_TOP, &beside);
        Layout();
    }
    void Layout() {
        m_frame->RecalcLayout();
        // RecalcLayout queues size and paint messages. Pumping them makes rectangles, sizes and
        // screen pixels match the new layout.
        corvale::user::PumpPending();
    }
    CRect WindowRect(CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect;
    }
    // Press, move and release are each pumped before the next. The bar then sees the press that
    // starts tracking before the move, and the move before the release that ends it. The closing
    // Layout applies the sizes the release stored.
    void DragEdge(CPoint from, CPoint to) {
        corvale::user::InjectMouseMove(from);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, from);
        corvale::user::PumpPending();
        corvale::user::InjectMouseMove(to);
        corvale::user::PumpPending();
        corvale::user::InjectMouseButton(WM_LBUTTONUP, to);
        corvale::user::PumpPending();
        Layout();
    }

    CWinApp m_app{"SizingBarTest"};
    CFrameWnd* m_frame = nullptr;
    CSizingControlBar m_first;
    CSizingControlBar m_second;
};

TEST_F(SizingBarTest, ABarAloneInATopRowDragsOnlyByItsBottomEdge) {
    // Mask 8 is the bottom edge, the only one a lone top-row bar lets the mouse grab. The hit
    // tests below check that edge against the right and top ones.
    EXPECT_EQ(m_first.GetEdgeMask(), 8u);
    CRect rect = WindowRect(m_first);
    // Each probe lies 2 pixels inside an edge. Only the bottom probe is a sizing hit; the right
    // and top probes fall in the client area.
    EXPECT_EQ(m_first.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rect.CenterPoint().x, rect.bottom - 2)), HTBOTTOM);
    EXPECT_EQ(m_first.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rect.right - 2, rect.CenterPoint().y)), HTCLIENT);
    EXPECT_EQ(m_first.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(rect.CenterPoint().x, rect.top + 2)), HTCLIENT);
}

TEST_F(SizingBarTest, TwoBarsInARowShareTheirInnerEdges) {
    AddSecond();
    // With a neighbour in the row, the first bar adds its right edge (2) and the second its left
    // edge (1). The shared border can therefore be grabbed from either bar.
    EXPECT_EQ(m_first.GetEdgeMask(), 8u | 2u) << "bottom and right";
    EXPECT_EQ(m_second.GetEdgeMask(), 8u | 1u) << "bottom and left";
    CRect first = WindowRect(m_first);
    EXPECT_EQ(m_first.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(first.right - 2, first.CenterPoint().y)), HTRIGHT);
    // A point 2 pixels from both the right and the top sits at the corner, where the side sizing
    // strip does not reach.
    EXPECT_EQ(m_first.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(first.right - 2, first.top + 2)), HTCLIENT)
        << "the side edge stops short of the corners";
}

TEST_F(SizingBarTest, DraggingTheEdgeBetweenBarsTradesLengthAndStopsAtTheMinimum) {
    // Each pass rebuilds the second bar, so both modes start from the same pair of widths.
    for (BOOL live : {FALSE, TRUE}) {
        SCOPED_TRACE(live ? "full-window dragging" : "tracker line");
        if (::IsWindow(m_second.m_hWnd))
            m_second.DestroyWindow();
        AddSecond();
        m_first.liveDrag = live;
        m_second.liveDrag = live;
        LONG firstBefore = m_first.sizeDockedHorz.cx;
        LONG secondBefore = m_second.sizeDockedHorz.cx;
        CRect edge = WindowRect(m_first);
        // The centre of the 5-pixel edge, where the drag measures from.
        CPoint grip(edge.right - 3, edge.CenterPoint().y);

        DragEdge(grip, grip + CPoint(40, 0));
        // A 40-pixel move widens the first bar by exactly 40 and narrows the neighbour by the same
        // 40, so the row's total length is unchanged.
        EXPECT_EQ(m_first.sizeDockedHorz.cx, firstBefore + 40);
        EXPECT_EQ(m_second.sizeDockedHorz.cx, secondBefore - 40);
        EXPECT_FALSE(m_first.IsDragging());

        edge = WindowRect(m_first);
        grip = CPoint(edge.right - 3, edge.CenterPoint().y);
        DragEdge(grip, grip + CPoint(2000, 0));
        // A 2000-pixel move is far more than the neighbour has. The drag stops when the second bar
        // reaches 33 pixels, and the first bar gains only what the second gave up, as the sum
        // check shows.
        EXPECT_EQ(m_second.sizeDockedHorz.cx, 33) << "the neighbour stops at its minimum width";
        EXPECT_EQ(m_first.sizeDockedHorz.cx + m_second.sizeDockedHorz.cx, firstBefore + secondBefore);
    }
}

TEST_F(SizingBarTest, DraggingTheBottomEdgeSetsTheRowsThicknessDownToTheMinimum) {
    AddSecond();
    CRect rect = WindowRect(m_first);
    // 3 pixels inside the bottom is the centre of the 5-pixel strip, as for the side edge.
    CPoint grip(rect.CenterPoint().x, rect.bottom - 3);
    DragEdge(grip, grip + CPoint(0, 30));
    // Both bars were created 100 high, so a 30-pixel drag gives 130. The new thickness applies to
    // every bar in the row, not only the dragged one.
    EXPECT_EQ(m_first.sizeDockedHorz.cy, 130);
    EXPECT_EQ(m_second.sizeDockedHorz.cy, 130) << "every bar of the row";
    rect = WindowRect(m_first);
    grip = CPoint(rect.CenterPoint().x, rect.bottom - 3);
    // Dragging up 500 pixels would leave no height at all. The thickness stops at 32, the same
    // minimum the profile values are raised to.
    DragEdge(grip, grip - CPoint(0, 500));
    EXPECT_EQ(m_first.sizeDockedHorz.cy, 32);
}

TEST_F(SizingBarTest, TheTrackerDrawnTwiceLeavesTheFramesPixels) {
    CRect frame = WindowRect(*m_frame);
    // Reads the composed screen over the frame's window rectangle in row order, so two grabs
    // compare pixel for pixel.
    auto grab = [&] {
        corvale::gdi::SurfacePtr screen = corvale::user::ComposeScreen();
        std::vector<std::uint32_t> pixels;
        for (int y = frame.top; y < frame.bottom; ++y)
            for (int x = frame.left; x < frame.right; ++x)
                pixels.push_back(screen->Pixel(x, y));
        return pixels;
    };
    std::vector<std::uint32_t> before = grab();
    // Tracking is started directly with HTBOTTOM, without a mouse press, so only the line's
    // drawing and erasing are under test.
    m_first.BeginResizeTracking(HTBOTTOM);
    EXPECT_NE(grab(), before) << "the line shows while dragging";
    m_first.EndResizeTracking();
    // Ending tracking must erase the line completely: every frame pixel returns to its value from
    // before tracking.
    EXPECT_EQ(grab(), before);
}

TEST_F(SizingBarTest, TheCloseButtonRisesUnderTheMouseSinksWhenPressedAndHidesTheBar) {
    CRect window = WindowRect(m_first);
    // The button origin is relative to the bar window's top-left corner, so it is added to the
    // window rectangle's corner to get a screen point.
    CPoint close = window.TopLeft() + m_first.GetCloseButtonOrigin();
    // 5 pixels in from the origin lands inside the button, away from the corner pixel that shows
    // its raised or sunken look.
    CPoint centre = close + CPoint(5, 5);
    auto corner = [&] { return corvale::user::ScreenPixel(close.x, close.y); };
    COLORREF flat = corner();
    EXPECT_EQ(m_first.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(centre.x, centre.y)), HTCLOSE);

    corvale::user::InjectMouseMove(centre);
    corvale::user::PumpPending();
    // The hover and push states are refreshed through OnUpdateCmdUI, which is called by hand here
    // rather than waiting for idle processing.
    m_first.OnUpdateCmdUI(m_frame, FALSE);
    EXPECT_TRUE(m_first.IsCloseHovered());
    EXPECT_EQ(corner(), ::GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised";
    EXPECT_NE(flat, corner());

    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, centre);
    corvale::user::PumpPending();
    m_first.OnUpdateCmdUI(m_frame, FALSE);
    EXPECT_TRUE(m_first.IsClosePushed());
    EXPECT_EQ(corner(), ::GetSysColor(COLOR_BTNSHADOW)) << "sunken";

    corvale::user::InjectMouseButton(WM_LBUTTONUP, centre);
    corvale::user::PumpPending();
    // The release on the button hides the bar; the window still exists, so TearDown destroys it.
    EXPECT_FALSE(m_first.IsWindowVisible()) << "a release on the close button hides the bar";
}

TEST_F(SizingBarTest, ADoubleClickFloatsTheBarAndAnotherDocksIt) {
    ASSERT_FALSE(m_first.IsFloating());
    // The point (20, 20) is in the bar's client area. The first double click floats the bar and
    // the second docks it back.
    m_first.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    Layout();
    EXPECT_TRUE(m_first.IsFloating());
    m_first.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    Layout();
    EXPECT_FALSE(m_first.IsFloating());
    // The bar returns to the top dock bar it was floated from.
    EXPECT_EQ(m_first.m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP);
}

TEST_F(SizingBarTest, SavedSizesComeBackAndStoredValuesAreHeldToTheirLimits) {
    m_first.sizeDockedHorz = CSize(300, 120);
    m_first.sizeDockedVert = CSize(150, 330);
    m_first.sizeFloating = CSize(250, 180);
    m_first.SaveState("Panes");
    // All three sizes are overwritten first, so the checks prove LoadState read them back rather
    // than finding them unchanged.
    m_first.sizeDockedHorz = m_first.sizeDockedVert = m_first.sizeFloating = CSize(50, 50);
    m_first.LoadState("Panes");
    EXPECT_EQ(m_first.sizeDockedHorz, CSize(300, 120));
    EXPECT_EQ(m_first.sizeDockedVert, CSize(150, 330));
    EXPECT_EQ(m_first.sizeFloating, CSize(250, 180));

    CString section;
    // This is the same section name SaveState and LoadState use for this bar: the state name, the
    // fixed marker and the bar's ID.
    section.Format("%s-SCBar-%d", "Panes", kFirstId);
    m_app.WriteProfileInt(section, "sizeHorzCX", 10);
    m_app.WriteProfileInt(section, "sizeHorzCY", 10);
    m_app.WriteProfileInt(section, "sizeVertCX", 1000000);
    m_app.WriteProfileInt(section, "sizeVertCY", -5);
    // LoadAllStates is static and reloads every bar, so m_first picks up the edited values without
    // its own LoadState call.
    CSizingControlBar::LoadAllStates("Panes");
    // 10 by 10 is below both minimums, so it rises to 33 wide and 32 high, the limits the drags
    // also stop at.
    EXPECT_EQ(m_first.sizeDockedHorz, CSize(33, 32));
    // The far too large width is cut to the screen width, and the negative height rises to 32.
    EXPECT_EQ(m_first.sizeDockedVert.cx, ::GetSystemMetrics(SM_CXSCREEN)) << "held to the screen";
    EXPECT_EQ(m_first.sizeDockedVert.cy, 32);
}

TEST_F(SizingBarTest, AFloatingBarKeepsItsSizeWhenTheLayoutIsOnlyCommitted) {
    m_first.sizeFloating = CSize(240, 160);
    // On commit a floating bar returns its stored floating size, whatever length is asked for.
    // With LM_LENGTHY the length 10 is a height, raised to 32, while the width stays 240. With no
    // flags the length 300 becomes the width and the height comes out at 32.
    EXPECT_EQ(m_first.CalcDynamicLayout(500, LM_COMMIT), CSize(240, 160));
    EXPECT_EQ(m_first.CalcDynamicLayout(10, LM_LENGTHY), CSize(240, 32));
    EXPECT_EQ(m_first.CalcDynamicLayout(300, 0), CSize(300, 32));
}

TEST_F(SizingBarTest, TheDragSettingFollowsTheSystem) {
    // The current setting is read so it can be flipped and then restored, leaving the system as it
    // was found.
    BOOL old = FALSE;
    ::SystemParametersInfo(SPI_GETDRAGFULLWINDOWS, 0, &old, 0);
    ::SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, !old, nullptr, 0);
    // The bar rereads the system setting when WM_SETTINGCHANGE arrives for SPI_SETDRAGFULLWINDOWS,
    // so the message is sent after the change.
    m_first.SendMessage(WM_SETTINGCHANGE, SPI_SETDRAGFULLWINDOWS, 0);
    EXPECT_EQ(m_first.liveDrag, !old);
    ::SystemParametersInfo(SPI_SETDRAGFULLWINDOWS, old, nullptr, 0);
}

}  // namespace
