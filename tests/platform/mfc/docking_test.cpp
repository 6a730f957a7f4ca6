// Docking with a bar of fixed size: docked along an edge, floated in its own small
// frame, docked again, dragged between the two by the mouse, hidden and shown, and the
// layout saved to the profile and restored from it; and the outline the drag draws on
// the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/mfc/api.h"
#include "platform/mfc/hides_base_create.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"

namespace {

// Every test starts from a frame window that accepts docking on all four edges, with a 120 by 26
// bar docked along its top; tests then move the bar by frame calls or by injected mouse and key
// input flushed with PumpPending, and check which dock bar, window and floating frame it ends in.
// DragOutlineTest swaps the bar's dock context for one that photographs the composed screen after
// each Move, so every drawn outline is compared pixel by pixel with a shot taken before the drag.
// ResizeTest also floats a bar of wrapping cells and checks that pulling one side of its frame
// rewraps the cells and moves only that side.
constexpr UINT kBarId = 0xE850;

// Its size depends only on the orientation asked: 120 by 26 lying horizontal, 26 by 120 standing
// vertical, the numbers the tests compare window sizes against.
class CFixedBar : public CControlBar {
public:
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParent) {
        // The top alignment is set before the window exists, so docking without a named edge picks
        // the top dock bar; the initial rect already matches the horizontal fixed size.
        m_dwStyle = CBRS_TOP;
        return CWnd::Create(AfxRegisterWndClass(0), "Bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 26), pParent,
                            kBarId);
    }
    AFX_HIDES_BASE_CREATE_END
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(120, 26) : CSize(26, 120); }
    // Left empty: the bar has no command items to update.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class DockingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a registry key set, the profile calls made by SaveBarState, LoadBarState and
        // GetProfileInt read and write the registry under this key.
        m_app.SetRegistryKey("Brackwen");
        // Not deleted in TearDown: an MFC frame window deletes its own object when its window is
        // destroyed.
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500)));
        // Creates the four edge dock bars; this has to happen before DockControlBar, which needs a
        // dock bar whose alignment the bar allows.
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(m_bar.Create(m_frame));
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        // No edge named, so the bar's own CBRS_TOP style chooses the top dock bar, as the first
        // test checks.
        m_frame->DockControlBar(&m_bar);
    }
    void TearDown() override {
        // Some tests may already have destroyed the bar's window, and the bar is a member rather
        // than a heap object, so only a live window is destroyed.
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.DestroyWindow();
        m_frame->DestroyWindow();
        // Frees the temporary CWnd wrappers handed out by calls such as GetParent and
        // GetControlBar during the test.
        CWnd::DeleteTempMap();
    }
    // The control ID of the dock bar holding the bar, or 0 when it is in none; a floating bar
    // reports the floating dock bar's ID.
    UINT DockedIn() { return m_bar.m_pDockBar ? static_cast<UINT>(m_bar.m_pDockBar->GetDlgCtrlID()) : 0; }
    CRect BarScreenRect() {
        CRect rect;
        m_bar.GetWindowRect(&rect);
        return rect;
    }
    // Converted to screen coordinates so it can be compared directly with GetWindowRect results.
    CRect FrameClientScreen() {
        CRect rect;
        m_frame->GetClientRect(&rect);
        m_frame->ClientToScreen(&rect);
        return rect;
    }
    // The first move places the cursor so the press lands on the start point; nothing is processed
    // until PumpPending, which then delivers the whole drag in order.
    void Drag(CPoint from, CPoint to) {
        corvale::user::InjectMouseMove(from);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, from);
        corvale::user::InjectMouseMove(to);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, to);
        corvale::user::PumpPending();
    }

    // Declared first so the application object is built before the bar and destroyed after it.
    CWinApp m_app{"DockingTest"};
    CFrameWnd* m_frame = nullptr;
    CFixedBar m_bar;
};

TEST_F(DockingTest, DockedBarSitsAlongTheTopOfTheClientArea) {
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_FALSE(m_bar.IsFloating());
    CRect bar = BarScreenRect();
    CRect client = FrameClientScreen();
    // The top dock bar starts at the client origin and the only bar in it sits at its start.
    EXPECT_EQ(bar.TopLeft(), client.TopLeft());
    EXPECT_EQ(bar.Size(), CSize(120, 26));
}

TEST_F(DockingTest, FloatThenDockOnAnotherEdge) {
    // The point becomes the top-left corner of the floating frame's window, as checked below.
    m_frame->FloatControlBar(&m_bar, CPoint(300, 300));
    EXPECT_TRUE(m_bar.IsFloating());
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_FLOAT));
    // A floating bar's dock bar is a child of the small floating frame, so its parent is that
    // frame.
    CWnd* pMiniFrame = m_bar.m_pDockBar->GetParent();
    // The handle is kept because the temporary wrapper may go away; IsWindow on the handle later
    // shows whether the frame was destroyed.
    HWND hMiniFrame = pMiniFrame->m_hWnd;
    EXPECT_TRUE(pMiniFrame->IsWindowVisible());
    CRect frameRect;
    pMiniFrame->GetWindowRect(&frameRect);
    EXPECT_EQ(frameRect.TopLeft(), CPoint(300, 300));

    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_FALSE(::IsWindow(hMiniFrame)) << "the empty floating frame stayed";
    // Docked on the left, the bar is laid out with bHorz false, giving 26 by 120.
    EXPECT_EQ(BarScreenRect().Size(), CSize(26, 120)) << "a bar on the left edge lies vertical";
    EXPECT_EQ(BarScreenRect().TopLeft(), FrameClientScreen().TopLeft());
}

TEST_F(DockingTest, DraggingAwayFloatsAndDraggingBackDocks) {
    CRect bar = BarScreenRect();
    // The middle of the 120 by 26 bar.
    CPoint grip = bar.TopLeft() + CPoint(60, 13);
    // The frame spans 100 to 700 by 100 to 500, so this point lies well away from every edge dock
    // area.
    Drag(grip, CPoint(400, 350));
    ASSERT_TRUE(m_bar.IsFloating()) << "dropped in the middle of the frame, the bar should float";
    CRect floating = BarScreenRect();
    // Back onto the bottom edge.
    CRect client = FrameClientScreen();
    CPoint grab = floating.TopLeft() + CPoint(60, 13);
    // Four pixels above the client's bottom, inside where the bottom dock bar lies.
    Drag(grab, CPoint(client.left + 200, client.bottom - 4));
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(BarScreenRect().bottom, FrameClientScreen().bottom);
}

TEST_F(DockingTest, HiddenBarGivesItsSpaceBack) {
    // The last argument asks for no delay, so the layout is recalculated before the checks that
    // follow.
    m_frame->ShowControlBar(&m_bar, FALSE, FALSE);
    EXPECT_FALSE(m_bar.IsWindowVisible());
    CWnd* pTopDock = m_frame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    CRect dockRect;
    pTopDock->GetWindowRect(&dockRect);
    // With no visible bar the top dock bar takes no height; shown again, it takes the bar's 26.
    EXPECT_EQ(dockRect.Height(), 0);
    m_frame->ShowControlBar(&m_bar, TRUE, FALSE);
    EXPECT_TRUE(m_bar.IsWindowVisible());
    pTopDock->GetWindowRect(&dockRect);
    EXPECT_EQ(dockRect.Height(), 26);
}

TEST_F(DockingTest, SavedLayoutComesBack) {
    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_RIGHT);
    m_frame->SaveBarState("Bars");
    // The count stored is four dock bars plus the one bar.
    EXPECT_EQ(m_app.GetProfileInt("Bars-Summary", "Bars", 0), 5u) << "four dock bars and the bar";

    // Floated and hidden, so restoring has to put back both the edge and the visibility.
    m_frame->FloatControlBar(&m_bar, CPoint(250, 260));
    m_frame->ShowControlBar(&m_bar, FALSE, FALSE);
    m_frame->LoadBarState("Bars");
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
    EXPECT_TRUE(m_bar.IsWindowVisible());
    CRect client = FrameClientScreen();
    EXPECT_EQ(BarScreenRect().right, client.right);

    // A floating layout comes back floating where it was.
    m_frame->FloatControlBar(&m_bar, CPoint(320, 330));
    // The second save replaces the first, now recording the floating position.
    m_frame->SaveBarState("Bars");
    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_TOP);
    m_frame->LoadBarState("Bars");
    ASSERT_TRUE(m_bar.IsFloating());
    CRect frameRect;
    m_bar.m_pDockBar->GetParent()->GetWindowRect(&frameRect);
    EXPECT_EQ(frameRect.TopLeft(), CPoint(320, 330));
}

TEST_F(DockingTest, DockStateSurvivesAnArchive) {
    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_LEFT);
    CDockState saved;
    m_frame->GetDockState(saved);
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        saved.Serialize(store);
    }
    file.SeekToBegin();
    CDockState loaded;
    {
        CArchive load(&file, CArchive::load);
        loaded.Serialize(load);
    }
    ASSERT_EQ(loaded.m_arrBarInfo.GetSize(), saved.m_arrBarInfo.GetSize());
    // Moved elsewhere first so that SetDockState has to move the bar back to the left edge.
    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_BOTTOM);
    m_frame->SetDockState(loaded);
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
}

// ---- the outline drawn during a drag ----

// The composed screen at one moment.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    // Row-major with no bounds check; callers keep x and y inside width and height.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Shot TakeShot() {
    corvale::gdi::SurfacePtr screen = corvale::user::ComposeScreen();
    Shot shot;
    shot.width = screen->Width();
    shot.height = screen->Height();
    for (int y = 0; y < shot.height; ++y)
        shot.pixels.insert(shot.pixels.end(), screen->Row(y), screen->Row(y) + shot.width);
    return shot;
}

// What the drag showed after one move: the screen and the outline it says it drew.
struct DragMoment {
    Shot screen;
    CRect rect;
    CSize border;
    // Zero when the cursor is over no dock bar the bar may join, otherwise the alignment of the
    // one it is over.
    DWORD overDockStyle;
};

// The bar's own drag, watched after every move.
class CWatchedDockContext : public CDockContext {
public:
    using CDockContext::CDockContext;
    std::vector<DragMoment> moments;
    // The base Move runs first, so the shot taken afterwards already holds the outline this move
    // drew.
    void Move(CPoint pt) override {
        CDockContext::Move(pt);
        // m_rectLast and m_sizeLast are the rectangle and border thickness of the outline just
        // drawn.
        moments.push_back(DragMoment{TakeShot(), m_rectLast, m_sizeLast, m_dwOverDockStyle});
    }
};

// The band is the rectangle less its inner part deflated by the border; for rect (0,0,10,10) with
// border (1,1) the inner rect is (1,1,9,9), so (0,5) and (9,5) are on the band but (5,5) and
// (10,5) are not, since PtInRect excludes the right and bottom edges.
bool InBand(int x, int y, const CRect& rect, CSize border) {
    CRect inner = rect;
    inner.DeflateRect(border.cx, border.cy);
    return rect.PtInRect(CPoint(x, y)) && !inner.PtInRect(CPoint(x, y));
}

class DragOutlineTest : public DockingTest {
protected:
    void SetUp() override {
        DockingTest::SetUp();
        // The bar owns its dock context, so the old one is deleted before the watched one takes
        // its place.
        delete m_bar.m_pDockContext;
        m_watch = new CWatchedDockContext(&m_bar);
        m_bar.m_pDockContext = m_watch;
        // The frame is active before anything is compared, so that the click on the
        // gripper changes nothing but the outline.
        m_frame->SetActiveWindow();
        m_frame->UpdateWindow();
        corvale::user::PumpPending();
        // The reference shot is taken only after all pending painting is done.
        m_before = TakeShot();
    }
    void TearDown() override {
        // Releases Ctrl in case a test left it held, so the injected key state does not carry into
        // later tests.
        corvale::user::InjectKey(VK_CONTROL, false);
        corvale::user::PumpPending();
        DockingTest::TearDown();
    }
    CPoint Grip() { return BarScreenRect().TopLeft() + CPoint(60, 13); }
    // Only presses; each test decides how the drag moves, ends or is cancelled.
    void Press(CPoint at) {
        corvale::user::InjectMouseMove(at);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, at);
    }
    // Every pixel that differs from the screen before the drag lies on the outline's
    // band, and the band shows: fully inverted when thin, every other pixel in halftone.
    void ExpectOnlyTheOutline(const DragMoment& m, const char* when) {
        // Eight pixels round the outline are searched for stray changes, clipped to the screen so
        // At never indexes outside it.
        CRect around = m.rect;
        around.InflateRect(8, 8);
        around.IntersectRect(&around, CRect(0, 0, m.screen.width, m.screen.height));
        int changedOnBand = 0, band = 0, changedOff = 0;
        for (int y = around.top; y < around.bottom; ++y)
            for (int x = around.left; x < around.right; ++x) {
                bool changed = m.screen.At(x, y) != m_before.At(x, y);
                if (InBand(x, y, m.rect, m.border)) {
                    ++band;
                    changedOnBand += changed;
                } else {
                    changedOff += changed;
                }
            }
        EXPECT_EQ(changedOff, 0) << when << ": pixels changed off the outline";
        ASSERT_GT(band, 0) << when;
        // A one-pixel outline is inverted, so every band pixel has to differ from before.
        if (m.border == CSize(1, 1)) {
            EXPECT_EQ(changedOnBand, band) << when << ": the thin outline is not whole";
        }
        else
            EXPECT_NEAR(changedOnBand * 2, band, band / 8) << when << ": the thick outline is not halftone";
    }
    bool ScreenIsAsBefore() {
        Shot now = TakeShot();
        // Compares the whole screen, not just the area round any outline.
        return now.pixels == m_before.pixels;
    }

    CWatchedDockContext* m_watch = nullptr;
    Shot m_before;
};

TEST_F(DragOutlineTest, OverFreeSpaceTheFloatingFrameIsOutlinedThickAndEscRestoresAll) {
    CRect barBefore = BarScreenRect();
    Press(Grip());
    corvale::user::InjectMouseMove(CPoint(400, 350));
    corvale::user::PressKey(VK_ESCAPE);
    corvale::user::PumpPending();

    // A single mouse move gives a single recorded moment.
    ASSERT_EQ(m_watch->moments.size(), 1u);
    const DragMoment& m = m_watch->moments[0];
    EXPECT_EQ(m.overDockStyle, 0u);
    // The thick outline's width derived from the system metrics, used by the floating frame's
    // outline.
    int thick = ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER);
    EXPECT_EQ(m.border, CSize(thick, thick));
    // The floating frame's size: the bar with a tool window's caption and borders.
    CRect frame(0, 0, 120, 26);
    ::AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(m.rect.Size(), frame.Size());
    EXPECT_TRUE(m.rect.PtInRect(CPoint(400, 350)));
    ExpectOnlyTheOutline(m, "over free space");

    EXPECT_FALSE(m_bar.IsFloating()) << "Esc should leave the bar where it was";
    EXPECT_EQ(BarScreenRect(), barBefore);
    // The drag must release the mouse capture when cancelled.
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(ScreenIsAsBefore()) << "the outline stayed on the screen after Esc";
}

TEST_F(DragOutlineTest, OverADockBarTheDockedBarIsOutlinedThin) {
    CRect bar = BarScreenRect();
    Press(Grip());
    // A small offset that keeps the cursor over the top dock bar.
    corvale::user::InjectMouseMove(Grip() + CPoint(40, 3));
    // The right button cancels the drag as Esc does.
    corvale::user::InjectMouseButton(WM_RBUTTONDOWN, Grip() + CPoint(40, 3));  // cancels too
    corvale::user::InjectMouseButton(WM_RBUTTONUP, Grip() + CPoint(40, 3));
    corvale::user::PumpPending();

    ASSERT_EQ(m_watch->moments.size(), 1u);
    const DragMoment& m = m_watch->moments[0];
    EXPECT_EQ(m.overDockStyle, static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_EQ(m.border, CSize(1, 1));
    // The expected outline is the docked bar moved by the same 40 by 3 as the mouse.
    bar.OffsetRect(40, 3);
    EXPECT_EQ(m.rect, bar) << "the outline is the bar's docked rectangle where the mouse took it";
    ExpectOnlyTheOutline(m, "over the top dock bar");
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_TRUE(ScreenIsAsBefore()) << "the outline stayed on the screen after the cancel";
}

TEST_F(DragOutlineTest, EachOutlineErasesThePreviousOne) {
    CRect client = FrameClientScreen();
    Press(Grip());
    // Two points over free space, then the bottom edge, then free space again, so outlines switch
    // between thick and thin.
    const CPoint path[] = {CPoint(400, 350), CPoint(410, 362), CPoint(client.left + 200, client.bottom - 4),
                           CPoint(380, 300)};
    for (CPoint at : path) {
        corvale::user::InjectMouseMove(at);
        // A key between the moves keeps the queue from merging them into one.
        corvale::user::PressKey(VK_SHIFT);
    }
    corvale::user::PressKey(VK_ESCAPE);
    corvale::user::PumpPending();

    ASSERT_EQ(m_watch->moments.size(), 4u);
    // The third point is the one over the bottom dock area.
    EXPECT_EQ(m_watch->moments[2].overDockStyle, static_cast<DWORD>(CBRS_ALIGN_BOTTOM));
    const char* whens[] = {"first move", "second move, overlapping the first", "over the bottom edge",
                           "back over free space"};
    for (size_t i = 0; i < 4; ++i)
        ExpectOnlyTheOutline(m_watch->moments[i], whens[i]);
    EXPECT_TRUE(ScreenIsAsBefore());
}

TEST_F(DragOutlineTest, ReleasingTheMouseTakesTheOutlineAwayAndDocks) {
    CRect client = FrameClientScreen();
    Press(Grip());
    CPoint bottom(client.left + 200, client.bottom - 4);
    corvale::user::InjectMouseMove(bottom);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, bottom);
    corvale::user::PumpPending();

    // The release also goes through Move, so it is recorded as a second moment.
    ASSERT_EQ(m_watch->moments.size(), 2u) << "a move and the release";
    EXPECT_EQ(m_watch->moments.back().border, CSize(1, 1));
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
    // Nothing of the outline is left: a full repaint changes no pixel.
    Shot afterDrop = TakeShot();
    ::RedrawWindow(m_frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    corvale::user::PumpPending();
    EXPECT_TRUE(TakeShot().pixels == afterDrop.pixels);
}

TEST_F(DragOutlineTest, CtrlHeldKeepsTheBarFromDocking) {
    CRect client = FrameClientScreen();
    Press(Grip());
    CPoint bottom(client.left + 200, client.bottom - 4);
    corvale::user::InjectMouseMove(bottom);
    // Pressed after the move and before the release, so the key itself triggers a redraw that no
    // longer docks.
    corvale::user::InjectKey(VK_CONTROL, true);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, bottom);
    corvale::user::PumpPending();

    ASSERT_GE(m_watch->moments.size(), 2u);
    EXPECT_EQ(m_watch->moments[0].overDockStyle, static_cast<DWORD>(CBRS_ALIGN_BOTTOM)) << "before Ctrl";
    EXPECT_EQ(m_watch->moments[1].overDockStyle, 0u) << "with Ctrl";
    EXPECT_NE(m_watch->moments[1].border, CSize(1, 1));
    ExpectOnlyTheOutline(m_watch->moments[1], "with Ctrl over the bottom edge");
    // Released with Ctrl held over the bottom edge, the bar floats instead of docking.
    EXPECT_TRUE(m_bar.IsFloating()) << "the bar docked although Ctrl was held";
}

TEST_F(DragOutlineTest, DraggingAFloatingFramesCaptionOutlinesTheFrameAndDocks) {
    m_frame->FloatControlBar(&m_bar, CPoint(300, 300));
    CWnd* pMiniFrame = m_bar.m_pDockBar->GetParent();
    CRect frameRect;
    pMiniFrame->GetWindowRect(&frameRect);
    // Floating the bar changed the screen, so the reference shot is taken again.
    m_before = TakeShot();
    // Thirty pixels in from the left and three below the sizing frame, which should be on the
    // caption, as the next check confirms.
    CPoint caption(frameRect.left + 30, frameRect.top + ::GetSystemMetrics(SM_CYFRAME) + 3);
    ASSERT_EQ(pMiniFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);

    CRect client = FrameClientScreen();
    corvale::user::InjectMouseMove(caption);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, caption);
    corvale::user::InjectMouseMove(caption + CPoint(20, 10));
    // A key between the moves keeps them from being merged into one.
    corvale::user::PressKey(VK_SHIFT);
    // The bar hangs below the caption held: the mouse goes above the edge for the bar
    // to meet it.
    CPoint top(client.left + 150, client.top - 8);
    corvale::user::InjectMouseMove(top);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, top);
    corvale::user::PumpPending();

    ASSERT_GE(m_watch->moments.size(), 2u);
    const DragMoment& first = m_watch->moments[0];
    EXPECT_EQ(first.overDockStyle, 0u);
    // The outline should be the floating frame shifted by the first move's 20 by 10.
    frameRect.OffsetRect(20, 10);
    EXPECT_EQ(first.rect, frameRect) << "the outline is the floating frame where the mouse took it";
    ExpectOnlyTheOutline(first, "the caption dragged over free space");
    EXPECT_EQ(m_watch->moments[1].overDockStyle, static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_FALSE(m_bar.IsFloating()) << "dropped on the top edge, the bar should dock";
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
}

// ---- resizing a floating bar by its frame's edge ----

// Six cells of 30 pixels that wrap into as many rows as the width asks; the width the
// bar was last committed to is what it floats at.
class CCellBar : public CControlBar {
public:
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParent) {
        // The dynamic style makes the frames ask CalcDynamicLayout for sizes; a remembered width
        // of six cells, 180, starts the bar in a single row.
        m_dwStyle = CBRS_TOP | CBRS_SIZE_DYNAMIC;
        m_nMRUWidth = 6 * kCell;
        return CWnd::Create(AfxRegisterWndClass(0), "Cells", WS_CHILD | WS_VISIBLE, CRect(0, 0, 180, 30), pParent,
                            kBarId + 1);
    }
    AFX_HIDES_BASE_CREATE_END
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override {
        // Every mode asked is recorded so tests can count which sizes were committed.
        modes.push_back(nMode);
        if (nMode & LM_HORZDOCK)
            return CSize(6 * kCell, kCell);
        if (nMode & LM_VERTDOCK)
            return CSize(kCell, 6 * kCell);
        // Columns come from the remembered width, from a requested height, or from a requested
        // width; for a width of 85, cols is 85 / 30 = 2 and rows is ceil(6 / 2) = 3, giving 60 by
        // 90.
        int cols = 0;
        if (nMode & LM_MRUWIDTH) {
            cols = static_cast<int>(m_nMRUWidth) / kCell;
        } else if (nMode & LM_LENGTHY) {
            // For a height of 95, rows is 3 and cols is ceil(6 / 3) = 2; for 65, rows is 2 and
            // cols is 3.
            int rows = std::clamp(nLength / kCell, 1, 6);
            cols = (6 + rows - 1) / rows;
        } else {
            cols = nLength / kCell;
        }
        cols = std::clamp(cols, 1, 6);
        int rows = (6 + cols - 1) / cols;
        // Only a committed layout changes the width the bar floats at next time.
        if (nMode & LM_COMMIT)
            m_nMRUWidth = static_cast<UINT>(cols * kCell);
        return CSize(cols * kCell, rows * kCell);
    }
    // Docked sizes are fixed: six cells in a line along the edge.
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return CalcDynamicLayout(-1, bHorz ? LM_HORZDOCK : LM_VERTDOCK); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    static constexpr int kCell = 30;
    std::vector<DWORD> modes;
};

// The resize's own steps, watched: the outline after each move.
class CWatchedResizeContext : public CDockContext {
public:
    using CDockContext::CDockContext;
    std::vector<std::pair<CRect, CSize>> outlines;
    // Recorded after the base Stretch so the entry is the outline just drawn.
    void Stretch(CPoint pt) override {
        CDockContext::Stretch(pt);
        outlines.emplace_back(m_rectLast, m_sizeLast);
    }
};

class ResizeTest : public DockingTest {
protected:
    void SetUp() override {
        DockingTest::SetUp();
        ASSERT_TRUE(m_cells.Create(m_frame));
        m_cells.EnableDocking(CBRS_ALIGN_ANY);
        // Floated at 300,300 so the frame's edges and corners are at known places on the screen.
        m_frame->FloatControlBar(&m_cells, CPoint(300, 300));
        ASSERT_TRUE(m_cells.IsFloating());
        m_miniFrame = m_cells.m_pDockBar->GetParent();
        // The one-row frame every test starts from and compares against.
        m_start = FrameRect();
    }
    void TearDown() override {
        if (::IsWindow(m_cells.m_hWnd))
            m_cells.DestroyWindow();
        DockingTest::TearDown();
    }
    CRect FrameRect() {
        CRect rect;
        m_miniFrame->GetWindowRect(&rect);
        return rect;
    }
    CSize CellsSize() {
        CRect rect;
        m_cells.GetWindowRect(&rect);
        return rect.Size();
    }
    int CommitCount() {
        int count = 0;
        // Laying the frame out keeps the width the bar has; only a resize asks another.
        for (DWORD mode : m_cells.modes)
            count += (mode & LM_COMMIT) && !(mode & LM_MRUWIDTH);
        return count;
    }
    void Pull(CPoint from, CPoint to, bool cancel = false) {
        // Pressing on the client area would not start a resize, so the point has to be on the
        // frame's border.
        ASSERT_EQ(m_miniFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y)) != HTCLIENT, true);
        corvale::user::InjectMouseMove(from);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, from);
        corvale::user::InjectMouseMove(to);
        // Esc goes after the move and before the release, so the release follows a cancelled
        // resize.
        if (cancel)
            corvale::user::PressKey(VK_ESCAPE);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, to);
        corvale::user::PumpPending();
    }

    CCellBar m_cells;
    CWnd* m_miniFrame = nullptr;
    CRect m_start;
};

TEST_F(ResizeTest, FloatsAtTheWidthItWasLastGiven) {
    // Six cells of 30 in one row.
    EXPECT_EQ(CellsSize(), CSize(180, 30));
    EXPECT_TRUE(m_miniFrame->GetStyle() & WS_THICKFRAME) << "a bar of any length gets a sizing border";
}

TEST_F(ResizeTest, RightEdgePulledInWrapsTheBarAndKeepsTheLeftEdge) {
    CPoint edge(m_start.right - 2, m_start.CenterPoint().y);
    ASSERT_EQ(m_miniFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTRIGHT);
    m_cells.modes.clear();
    Pull(edge, edge - CSize(95, 0));
    // 180 - 95 = 85 wide asked: two cells across, three rows.
    EXPECT_EQ(CellsSize(), CSize(60, 90));
    EXPECT_EQ(m_cells.m_nMRUWidth, 60u);
    EXPECT_EQ(CommitCount(), 1);
    CRect now = FrameRect();
    // Pulling the right edge leaves the top-left corner where it was.
    EXPECT_EQ(now.TopLeft(), m_start.TopLeft());
    EXPECT_EQ(now.Width(), m_start.Width() - 120);
    EXPECT_EQ(now.Height(), m_start.Height() + 60);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ResizeTest, EdgesAndCornersEachMoveTheirOwnSide) {
    enum Grab { kLeft, kTop, kBottom, kBottomRight, kTopLeft };
    struct Case {
        const char* name;
        Grab grab;
        int hitTest;
        CPoint pull;
        CSize expected;
        // The edges of the frame that stay where they were.
        bool keepLeft, keepTop, keepRight, keepBottom;
    } cases[] = {
        {"left edge in", kLeft, HTLEFT, CPoint(100, 0), CSize(60, 90), false, true, true, false},
        {"top edge up", kTop, HTTOP, CPoint(0, -65), CSize(60, 90), true, false, false, true},
        {"bottom edge down", kBottom, HTBOTTOM, CPoint(0, 35), CSize(90, 60), true, true, false, false},
        {"bottom right corner moves the bottom", kBottomRight, HTBOTTOMRIGHT, CPoint(40, 35), CSize(90, 60), true,
         true, false, false},
        {"top left corner moves the top", kTopLeft, HTTOPLEFT, CPoint(-40, -65), CSize(60, 90), true, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to one row where it started.
        m_cells.m_nMRUWidth = 180;
        m_miniFrame->SetWindowPos(nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        static_cast<CFrameWnd*>(m_miniFrame)->RecalcLayout();
        CRect start = FrameRect();
        ASSERT_EQ(start, m_start);
        CPoint mid = start.CenterPoint();
        CPoint from;
        switch (c.grab) {
        case kLeft: from = CPoint(start.left + 1, mid.y); break;
        case kTop: from = CPoint(mid.x, start.top + 1); break;
        case kBottom: from = CPoint(mid.x, start.bottom - 2); break;
        case kBottomRight: from = CPoint(start.right - 2, start.bottom - 2); break;
        case kTopLeft: from = CPoint(start.left + 1, start.top + 1); break;
        }
        ASSERT_EQ(m_miniFrame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(from.x, from.y)), c.hitTest);
        m_cells.modes.clear();
        // Left in by 100 asks 80 wide, giving two columns; up by 65 asks 95 high, three rows; down
        // by 35 asks 65 high, two rows; each corner follows its vertical part.
        Pull(from, from + c.pull);
        EXPECT_EQ(CellsSize(), c.expected);
        EXPECT_EQ(CommitCount(), 1);
        CRect now = FrameRect();
        // The frame grows or shrinks exactly as much as the bar inside it.
        EXPECT_EQ(now.Size(), start.Size() + (c.expected - CSize(180, 30)));
        if (c.keepLeft) {
            EXPECT_EQ(now.left, start.left);
        }
        if (c.keepTop) {
            EXPECT_EQ(now.top, start.top);
        }
        if (c.keepRight) {
            EXPECT_EQ(now.right, start.right);
        }
        if (c.keepBottom) {
            EXPECT_EQ(now.bottom, start.bottom);
        }
    }
}

TEST_F(ResizeTest, EscapeLeavesTheBarAsItWas) {
    CPoint edge(m_start.right - 2, m_start.CenterPoint().y);
    m_cells.modes.clear();
    Pull(edge, edge - CPoint(95, 0), true);
    EXPECT_EQ(CellsSize(), CSize(180, 30));
    EXPECT_EQ(m_cells.m_nMRUWidth, 180u);
    // With the resize cancelled, no size is committed and the remembered width stays 180.
    EXPECT_EQ(CommitCount(), 0);
    EXPECT_EQ(FrameRect(), m_start);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ResizeTest, OutlineFollowsTheSizeTheBarWillTake) {
    delete m_cells.m_pDockContext;
    auto* pWatch = new CWatchedResizeContext(&m_cells);
    m_cells.m_pDockContext = pWatch;
    CPoint edge(m_start.right - 2, m_start.CenterPoint().y);
    corvale::user::InjectMouseMove(edge);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, edge);
    corvale::user::InjectMouseMove(edge - CSize(95, 0));
    corvale::user::InjectMouseButton(WM_LBUTTONUP, edge - CSize(95, 0));
    corvale::user::PumpPending();
    ASSERT_FALSE(pWatch->outlines.empty());
    int thick = ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER);
    // The first outline is the one drawn after the only move.
    const auto& moved = pWatch->outlines.front();
    EXPECT_EQ(moved.second, CSize(thick, thick)) << "the floating frame's thick outline";
    // 85 asked: two cells across, three rows, the left edge staying.
    EXPECT_EQ(moved.first.TopLeft(), m_start.TopLeft());
    EXPECT_EQ(moved.first.Width(), m_start.Width() - 120);
    EXPECT_EQ(moved.first.Height(), m_start.Height() + 60);
    // The frame takes the last outline's rectangle when the mouse is released.
    EXPECT_EQ(pWatch->outlines.back().first, FrameRect()) << "the frame ends where the last outline was";
    EXPECT_EQ(CellsSize(), CSize(60, 90));
}

}  // namespace
