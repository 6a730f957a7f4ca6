// The status bar's own part: panes, prompts from the frame, idle updates and its place
// at the bottom of the frame. The control that draws it is stood in for by a plain
// window class of the same name, so only the bar's bookkeeping is tested here.
#include <gtest/gtest.h>

#include "platform/mfc/api.h"
#include "tests/platform/mfc/test_app.h"

namespace {

void RegisterStandIn(const char* className) {
    WNDCLASS wc{};
    if (::GetClassInfo(nullptr, className, &wc))
        return;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = className;
    ::RegisterClass(&wc);
}

constexpr UINT kPaneId = 0xE8A0;

class CIndicatorFrame : public CFrameWnd {
public:
    BOOL paneEnabled = FALSE;
    afx_msg void OnUpdatePane(CCmdUI* pCmdUI) {
        pCmdUI->Enable(paneEnabled);
        pCmdUI->SetText("Busy");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIndicatorFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(kPaneId, &CIndicatorFrame::OnUpdatePane)
END_MESSAGE_MAP()

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandIn("msctls_statusbar32");
        m_frame = new CIndicatorFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Status", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        m_bar = new CStatusBar;
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->Create(m_frame));
        static const UINT indicators[] = {ID_SEPARATOR, kPaneId, ID_INDICATOR_CAPS};
        ASSERT_TRUE(m_bar->SetIndicators(indicators, 3));
        m_frame->RecalcLayout();
    }
    void TearDown() override { m_frame->DestroyWindow(); }
    CIndicatorFrame* m_frame = nullptr;
    CStatusBar* m_bar = nullptr;
};

TEST_F(StatusBarTest, BarLiesAlongTheBottomAndIsTheFramesMessageBar) {
    CRect client;
    m_frame->GetClientRect(&client);
    CRect bar;
    m_bar->GetWindowRect(&bar);
    m_frame->ScreenToClient(&bar);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_EQ(bar.left, client.left);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(m_frame->GetMessageBar(), m_bar);
    EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_STATUS_BAR), m_bar);
}

TEST_F(StatusBarTest, PromptsGoToTheFirstPaneAndIdleMessageIsReady) {
    m_frame->SetMessageText("Crawling...");
    EXPECT_EQ(m_bar->GetPaneText(0), "Crawling...");
    m_frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(m_bar->GetPaneText(0), "Ready");
    EXPECT_EQ(m_bar->GetPaneText(2), "CAP");
}

TEST_F(StatusBarTest, IdleUpdateSetsPaneTextAndDisablesPanes) {
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    int index = m_bar->CommandToIndex(kPaneId);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(m_bar->GetPaneText(index), "Busy");
    EXPECT_TRUE(m_bar->GetPaneStyle(index) & SBPS_DISABLED);
    m_frame->paneEnabled = TRUE;
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_FALSE(m_bar->GetPaneStyle(index) & SBPS_DISABLED);
}

TEST_F(StatusBarTest, ViewMenuCommandHidesAndShowsTheBar) {
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(m_bar->IsWindowVisible());
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(m_bar->IsWindowVisible());
}

}  // namespace
