// Docking with a bar of fixed size: docked along an edge, floated in its own small
// frame, docked again, dragged between the two by the mouse, hidden and shown, and the
// layout saved to the profile and restored from it.
#include <gtest/gtest.h>

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"

namespace {

constexpr UINT kBarId = 0xE850;

class CFixedBar : public CControlBar {
public:
    BOOL Create(CWnd* pParent) {
        m_dwStyle = CBRS_TOP;
        return CWnd::Create(AfxRegisterWndClass(0), "Bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 26), pParent,
                            kBarId);
    }
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(120, 26) : CSize(26, 120); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class DockingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.SetRegistryKey("Brackwen");
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500)));
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(m_bar.Create(m_frame));
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        m_frame->DockControlBar(&m_bar);
    }
    void TearDown() override {
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.DestroyWindow();
        m_frame->DestroyWindow();
        CWnd::DeleteTempMap();
    }
    UINT DockedIn() { return m_bar.m_pDockBar ? static_cast<UINT>(m_bar.m_pDockBar->GetDlgCtrlID()) : 0; }
    CRect BarScreenRect() {
        CRect rect;
        m_bar.GetWindowRect(&rect);
        return rect;
    }
    CRect FrameClientScreen() {
        CRect rect;
        m_frame->GetClientRect(&rect);
        m_frame->ClientToScreen(&rect);
        return rect;
    }
    void Drag(CPoint from, CPoint to) {
        corvale::user::InjectMouseMove(from);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, from);
        corvale::user::InjectMouseMove(to);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, to);
        corvale::user::PumpPending();
    }

    CWinApp m_app{"DockingTest"};
    CFrameWnd* m_frame = nullptr;
    CFixedBar m_bar;
};

TEST_F(DockingTest, DockedBarSitsAlongTheTopOfTheClientArea) {
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_FALSE(m_bar.IsFloating());
    CRect bar = BarScreenRect();
    CRect client = FrameClientScreen();
    EXPECT_EQ(bar.TopLeft(), client.TopLeft());
    EXPECT_EQ(bar.Size(), CSize(120, 26));
}

TEST_F(DockingTest, FloatThenDockOnAnotherEdge) {
    m_frame->FloatControlBar(&m_bar, CPoint(300, 300));
    EXPECT_TRUE(m_bar.IsFloating());
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_FLOAT));
    CWnd* pMiniFrame = m_bar.m_pDockBar->GetParent();
    HWND hMiniFrame = pMiniFrame->m_hWnd;
    EXPECT_TRUE(pMiniFrame->IsWindowVisible());
    CRect frameRect;
    pMiniFrame->GetWindowRect(&frameRect);
    EXPECT_EQ(frameRect.TopLeft(), CPoint(300, 300));

    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_FALSE(::IsWindow(hMiniFrame)) << "the empty floating frame stayed";
    EXPECT_EQ(BarScreenRect().Size(), CSize(26, 120)) << "a bar on the left edge lies vertical";
    EXPECT_EQ(BarScreenRect().TopLeft(), FrameClientScreen().TopLeft());
}

TEST_F(DockingTest, DraggingAwayFloatsAndDraggingBackDocks) {
    CRect bar = BarScreenRect();
    CPoint grip = bar.TopLeft() + CPoint(60, 13);
    Drag(grip, CPoint(400, 350));
    ASSERT_TRUE(m_bar.IsFloating()) << "dropped in the middle of the frame, the bar should float";
    CRect floating = BarScreenRect();
    // Back onto the bottom edge.
    CRect client = FrameClientScreen();
    CPoint grab = floating.TopLeft() + CPoint(60, 13);
    Drag(grab, CPoint(client.left + 200, client.bottom - 4));
    EXPECT_FALSE(m_bar.IsFloating());
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(BarScreenRect().bottom, FrameClientScreen().bottom);
}

TEST_F(DockingTest, HiddenBarGivesItsSpaceBack) {
    m_frame->ShowControlBar(&m_bar, FALSE, FALSE);
    EXPECT_FALSE(m_bar.IsWindowVisible());
    CWnd* pTopDock = m_frame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    CRect dockRect;
    pTopDock->GetWindowRect(&dockRect);
    EXPECT_EQ(dockRect.Height(), 0);
    m_frame->ShowControlBar(&m_bar, TRUE, FALSE);
    EXPECT_TRUE(m_bar.IsWindowVisible());
    pTopDock->GetWindowRect(&dockRect);
    EXPECT_EQ(dockRect.Height(), 26);
}

TEST_F(DockingTest, SavedLayoutComesBack) {
    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_RIGHT);
    m_frame->SaveBarState("Bars");
    EXPECT_EQ(m_app.GetProfileInt("Bars-Summary", "Bars", 0), 5u) << "four dock bars and the bar";

    m_frame->FloatControlBar(&m_bar, CPoint(250, 260));
    m_frame->ShowControlBar(&m_bar, FALSE, FALSE);
    m_frame->LoadBarState("Bars");
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_RIGHT));
    EXPECT_TRUE(m_bar.IsWindowVisible());
    CRect client = FrameClientScreen();
    EXPECT_EQ(BarScreenRect().right, client.right);

    // A floating layout comes back floating where it was.
    m_frame->FloatControlBar(&m_bar, CPoint(320, 330));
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
    m_frame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_BOTTOM);
    m_frame->SetDockState(loaded);
    EXPECT_EQ(DockedIn(), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
}

}  // namespace
