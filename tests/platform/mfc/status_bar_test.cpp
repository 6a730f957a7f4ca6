// The status bar and the toolbar on their real controls: panes, prompts from the frame,
// idle updates and the bars' places in the frame; a toolbar loaded from a compiled
// resource script.
#include <gtest/gtest.h>

#include "platform/controls/api.h"
#include "platform/mfc/api.h"
#include "tests/platform/mfc/test_app.h"

namespace {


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
        corvale::controls::RegisterAllControls();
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

TEST_F(StatusBarTest, PaneTextsReachTheControl) {
    m_bar->SetPaneText(0, "Crawling example.com");
    char text[64] = {};
    m_bar->SendMessage(SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("Crawling example.com", text);
}

// Ids of the toolbar in the compiled test resources.
constexpr UINT kBarResource = 300;
constexpr UINT kOpen = 33001;
constexpr UINT kSave = 33002;
constexpr UINT kPrint = 33003;

class CToolFrame : public CFrameWnd {
public:
    BOOL saveEnabled = FALSE;
    afx_msg void OnOpen() {}
    afx_msg void OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(saveEnabled); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CToolFrame, CFrameWnd)
    ON_COMMAND(kOpen, &CToolFrame::OnOpen)
    ON_UPDATE_COMMAND_UI(kSave, &CToolFrame::OnUpdateSave)
END_MESSAGE_MAP()

class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::controls::RegisterAllControls();
        m_frame = new CToolFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        m_bar = new CToolBar;
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->Create(m_frame));
    }
    void TearDown() override { m_frame->DestroyWindow(); }
    TBBUTTON ControlButton(int index) {
        TBBUTTON button{};
        m_bar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
        return button;
    }
    CToolFrame* m_frame = nullptr;
    CToolBar* m_bar = nullptr;
};

TEST_F(ToolBarTest, LoadsButtonsAndImagesFromTheResource) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    ASSERT_EQ(4, m_bar->GetCount());
    EXPECT_EQ(4, static_cast<int>(m_bar->SendMessage(TB_BUTTONCOUNT)));
    EXPECT_EQ(kOpen, m_bar->GetItemID(0));
    EXPECT_EQ(static_cast<UINT>(ID_SEPARATOR), m_bar->GetItemID(1));
    EXPECT_EQ(3, m_bar->CommandToIndex(kPrint));
    EXPECT_EQ(CSize(16, 15), m_bar->m_sizeImage);
    // Separators take no image: the buttons after one use the next images in the well.
    EXPECT_EQ(0, ControlButton(0).iBitmap);
    EXPECT_EQ(1, ControlButton(2).iBitmap);
    EXPECT_EQ(2, ControlButton(3).iBitmap);
    EXPECT_NE(0, ControlButton(1).fsStyle & TBSTYLE_SEP);
    CRect first;
    m_bar->GetItemRect(0, &first);
    EXPECT_GE(first.Width(), 16);
    EXPECT_FALSE(m_bar->LoadToolBar(999));
}

TEST_F(ToolBarTest, IdleUpdateGreysCommandsWithoutHandlers) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_TRUE(m_bar->SendMessage(TB_ISBUTTONENABLED, kOpen));
    EXPECT_FALSE(m_bar->SendMessage(TB_ISBUTTONENABLED, kSave));
    EXPECT_FALSE(m_bar->SendMessage(TB_ISBUTTONENABLED, kPrint));
    m_frame->saveEnabled = TRUE;
    m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_TRUE(m_bar->SendMessage(TB_ISBUTTONENABLED, kSave));
}

TEST_F(ToolBarTest, ButtonInfoAndTextReachTheControl) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    m_bar->SetButtonInfo(3, 33010, TBBS_CHECKBOX, 0);
    TBBUTTON changed = ControlButton(3);
    EXPECT_EQ(33010, changed.idCommand);
    EXPECT_EQ(0, changed.iBitmap);
    EXPECT_NE(0, changed.fsStyle & TBSTYLE_CHECK);

    ASSERT_TRUE(m_bar->SetButtonText(0, "Open"));
    char text[32] = {};
    m_bar->SendMessage(TB_GETBUTTONTEXT, kOpen, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("Open", text);
    EXPECT_EQ(CString("Open"), m_bar->GetButtonText(0));
    EXPECT_FALSE(m_bar->SetButtonText(9, "none"));
}

TEST_F(ToolBarTest, TheControlWrapperSeesTheSameButtons) {
    ASSERT_TRUE(m_bar->LoadToolBar(kBarResource));
    CToolBarCtrl& control = m_bar->GetToolBarCtrl();
    EXPECT_EQ(m_bar->GetSafeHwnd(), control.GetSafeHwnd());
    EXPECT_EQ(4, control.GetButtonCount());
    EXPECT_EQ(3u, control.CommandToIndex(kPrint));
    control.EnableButton(kOpen, FALSE);
    EXPECT_FALSE(control.IsButtonEnabled(kOpen));
    // The wrapper is a view: the bar stays the window's own object.
    EXPECT_EQ(m_bar, CWnd::FromHandlePermanent(m_bar->GetSafeHwnd()));
}

}  // namespace
