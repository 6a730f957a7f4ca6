// A size-dock frame with an 800 x 600 client area and bars to put in it, for the tests of
// the sizeable bars, the size dock bars and the frames' bar state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "afxext.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "toolkit/bars/size_control_bar.h"
#include "toolkit/bars/size_dock_bar.h"
#include "toolkit/bars/size_dock_frames.h"

namespace docking_test {

constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

// A sizeable bar with its inner state open to the tests.
class COpenSizeBar : public COXSizeControlBar {
public:
    explicit COpenSizeBar(DWORD dwStyle = 0) : COXSizeControlBar(dwStyle) {}
    using COXSizeControlBar::m_bDragPending;
    using COXSizeControlBar::m_bTracking;
    using COXSizeControlBar::m_pOwnSkin;
    int m_nNonClientPaints = 0;
    void DrawNonClient() override {
        ++m_nNonClientPaints;
        COXSizeControlBar::DrawNonClient();
    }
};

// A toolbar-like bar of a fixed size: what the dock bar lays out but does not share.
class CFixedSizeBar : public CControlBar {
public:
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParent, UINT nID, CSize size = CSize(120, 26)) {
        m_size = size;
        m_dwStyle = CBRS_TOP;
        return CWnd::Create(AfxRegisterWndClass(0), "Tools", WS_CHILD | WS_VISIBLE, CRect(CPoint(0, 0), size), pParent,
                            nID);
    }
    AFX_HIDES_BASE_CREATE_END
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? m_size : CSize(m_size.cy, m_size.cx); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    CSize m_size;
};

template <class Frame>
class DockingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_app.SetRegistryKey("Brackwen");
        m_pFrame = new Frame;
        CRect rect(0, 0, kClientWidth, kClientHeight);
        ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        rect.OffsetRect(40 - rect.left, 30 - rect.top);
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Docking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect));
        m_hFrame = m_pFrame->m_hWnd;
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        corvale::user::PumpPending();
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        corvale::user::PumpPending();
        // The main window's end would post WM_QUIT, which stays in the queue and keeps the
        // next test's pumps from ever reaching paints and timers.
        m_app.m_pMainWnd = nullptr;
        // A test may have destroyed the frame, which deletes itself.
        if (::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        m_bars.clear();
        m_tools.clear();
        CWnd::DeleteTempMap();
    }

    // A sizeable bar docked on the given side (a new row at the end).
    COpenSizeBar* AddBar(UINT nID, CSize size, UINT nDockBar = AFX_IDW_DOCKBAR_TOP, DWORD dwSizeStyle = 0) {
        auto bar = std::make_unique<COpenSizeBar>(dwSizeStyle);
        EXPECT_TRUE(bar->Create(m_pFrame, "Pane", nID, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(CPoint(0, 0), size)));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(bar.get(), nDockBar);
        m_bars.push_back(std::move(bar));
        return m_bars.back().get();
    }
    CFixedSizeBar* AddTool(UINT nID, UINT nDockBar = AFX_IDW_DOCKBAR_TOP) {
        auto bar = std::make_unique<CFixedSizeBar>();
        EXPECT_TRUE(bar->Create(m_pFrame, nID));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        m_pFrame->DockControlBar(bar.get(), nDockBar);
        m_tools.push_back(std::move(bar));
        return m_tools.back().get();
    }
    // Puts `pBar` into the row of `pBeside`, after it, and shares the row evenly.
    void DockBeside(CControlBar* pBar, CControlBar* pBeside) {
        COXSizeDockBar* pDock = Dock(AFX_IDW_DOCKBAR_TOP);
        pDock->RemoveControlBar(pBar);
        const int nAt = pDock->FindBar(pBeside);
        ASSERT_GT(nAt, 0);
        pDock->m_arrBars.InsertAt(pDock->FindBar(pBeside) + 1, pBar);
        int nRowStart = nAt;
        while (nRowStart > 1 && pDock->m_arrBars[nRowStart - 1] != nullptr)
            --nRowStart;
        pDock->EqualizeRow(nRowStart);
        m_pFrame->RecalcLayout();
    }
    COXSizeDockBar* Dock(UINT nID) { return static_cast<COXSizeDockBar*>(m_pFrame->GetControlBar(nID)); }
    static CRect RectIn(CWnd* pWnd, CWnd* pIn) {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        pIn->ScreenToClient(&rect);
        return rect;
    }
    void ResizeClient(int cx, int cy) {
        CRect rect(0, 0, cx, cy);
        ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
        m_pFrame->SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
        m_pFrame->RecalcLayout();
        corvale::user::PumpPending();
    }

    CWinApp m_app{"Docking"};
    Frame* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    std::vector<std::unique_ptr<COpenSizeBar>> m_bars;
    std::vector<std::unique_ptr<CFixedSizeBar>> m_tools;
};

// Whether a button lies whole inside a bar's client area (both in one coordinate space);
// when not, the message says where each lies.
inline ::testing::AssertionResult LiesWholeInside(const CRect& button, const CRect& client) {
    CRect inside;
    inside.IntersectRect(&button, &client);
    if (inside == button)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << button.left << ", " << button.top << ")-(" << button.right << ", "
                                         << button.bottom << ") is cut by the client area (" << client.left << ", "
                                         << client.top << ")-(" << client.right << ", " << client.bottom << ")";
}

}  // namespace docking_test
