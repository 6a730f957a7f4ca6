// The rebar bar on the real rebar control, holding a toolbar from the test resources
// and a plain window.
#include <gtest/gtest.h>

#include "platform/controls/api.h"
#include "platform/mfc/api.h"

namespace {

// Builds a frame in SetUp with an empty rebar and a toolbar loaded from resource kBarResource. The
// tests then check three things about AddBar: it turns each child window into a band found by the
// child's control ID, it reparents that child into the rebar, and it copies the toolbar's fixed
// horizontal size into the band's minimum child size. The frame's layout must put the rebar along
// the top of its client area, and the control must paint the background colour it was given. The
// rebar and toolbar set m_bAutoDelete, so destroying the frame in TearDown takes them with it.
constexpr UINT kBarResource = 300;

class ReBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::controls::RegisterAllControls();
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Bands", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
        m_rebar = new CReBar;
        m_rebar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_rebar->Create(m_frame));
        m_toolbar = new CToolBar;
        m_toolbar->m_bAutoDelete = TRUE;
        // CreateEx is given no ID here, so the toolbar keeps the default bar ID that the first
        // test finds as band 0 through IDToIndex.
        ASSERT_TRUE(m_toolbar->CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
        ASSERT_TRUE(m_toolbar->LoadToolBar(kBarResource));
    }
    void TearDown() override { m_frame->DestroyWindow(); }
    CFrameWnd* m_frame = nullptr;
    CReBar* m_rebar = nullptr;
    CToolBar* m_toolbar = nullptr;
};

TEST_F(ReBarTest, BandsHoldTheBarsAndTheRebarTopsTheFrame) {
    ASSERT_TRUE(m_rebar->AddBar(m_toolbar));
    // The label is a stack object and a child of the frame until AddBar moves it; it is destroyed
    // explicitly before TearDown destroys the frame.
    CStatic label;
    ASSERT_TRUE(label.Create("Address", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 20), m_frame, 0x1234));
    ASSERT_TRUE(m_rebar->AddBar(&label, "Go", nullptr, RBBS_GRIPPERALWAYS));

    CReBarCtrl& bands = m_rebar->GetReBarCtrl();
    EXPECT_EQ(m_rebar->GetSafeHwnd(), bands.GetSafeHwnd());
    ASSERT_EQ(2u, bands.GetBandCount());
    EXPECT_EQ(0, bands.IDToIndex(AFX_IDW_TOOLBAR));
    EXPECT_EQ(1, bands.IDToIndex(0x1234));
    // The bars now live inside the rebar.
    EXPECT_EQ(m_rebar->GetSafeHwnd(), ::GetParent(m_toolbar->GetSafeHwnd()));

    REBARBANDINFO band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILDSIZE | RBBIM_CHILD;
    ASSERT_TRUE(bands.GetBandInfo(0, &band));
    // The arguments ask for the non-stretched horizontal size, which AddBar is expected to copy
    // into the band's minimum child width and height.
    CSize wanted = m_toolbar->CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(static_cast<UINT>(wanted.cx), band.cxMinChild);
    EXPECT_EQ(static_cast<UINT>(wanted.cy), band.cyMinChild);

    // The frame's bar layout must dock the rebar flush with the client top and right edges and
    // give it at least the toolbar's height.
    m_frame->RecalcLayout();
    CRect client;
    m_frame->GetClientRect(&client);
    CRect rect;
    m_rebar->GetWindowRect(&rect);
    m_frame->ScreenToClient(&rect);
    EXPECT_EQ(client.top, rect.top);
    EXPECT_EQ(client.right, rect.right);
    EXPECT_GE(rect.Height(), wanted.cy);
    label.DestroyWindow();
}

// The rebar is the common control's own window: the control paints it, bands and the
// colour it was given, rather than a plain face painted over them.
TEST_F(ReBarTest, TheRebarIsPaintedByTheControl) {
    constexpr COLORREF kBack = RGB(200, 40, 40);
    m_rebar->GetReBarCtrl().SetBkColor(kBack);
    ASSERT_TRUE(m_rebar->AddBar(m_toolbar, nullptr, nullptr, RBBS_GRIPPERALWAYS));
    m_frame->RecalcLayout();
    m_frame->UpdateWindow();
    CRect client;
    m_rebar->GetClientRect(&client);
    ASSERT_GT(client.Height(), 2);
    // After UpdateWindow has flushed the paint, the pixel at x 0, halfway down, must be the colour
    // given to SetBkColor.
    CClientDC dc(m_rebar);
    EXPECT_EQ(dc.GetPixel(0, client.Height() / 2), kBack) << "the control's own colour is covered";
}

TEST_F(ReBarTest, AddingNothingFails) {
    EXPECT_FALSE(m_rebar->AddBar(nullptr));
    CStatic unborn;
    // A CStatic that was never created has no window handle, and AddBar must refuse it just as it
    // refuses null, leaving zero bands.
    EXPECT_FALSE(m_rebar->AddBar(&unborn));
    EXPECT_EQ(0u, m_rebar->GetReBarCtrl().GetBandCount());
}

}  // namespace
