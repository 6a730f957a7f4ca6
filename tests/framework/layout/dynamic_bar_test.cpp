// A dialog hosted in a docking bar fills the bar after every resize, the bar's minimum
// is the dialog's design size plus the bar's borders, and minimising moves nothing.
#include "framework/layout/dynamic_bar.h"

#include <gtest/gtest.h>

#include "platform/controls/common_controls.h"
#include "platform/core/clock.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/message_queue.h"

namespace {

// Hosts an in-memory 120 by 80 child dialog with one edit box. failCreation makes CreateInBar fail
// so that the bar's error path can be tested.
class CPaneDlg : public cdxCDynamicBarDlg {
public:
    bool CreateInBar(CWnd* pParent) override {
        if (failCreation)
            return false;
        corvale::mfc::DialogTemplateBuilder t("", WS_CHILD | WS_VISIBLE, 120, 80);
        t.Add("Edit", "", 1001, WS_VISIBLE | WS_BORDER, 4, 4, 100, 14);
        // CreateIndirect returns a BOOL, which is turned into bool for the override.
        return CreateIndirect(t.Bytes().data(), pParent) != FALSE;
    }
    bool failCreation = false;
};

class DynamicBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture runs on the virtual clock and registers the controls before it creates the
        // 800 by 600 frame that hosts the bars.
        corvale::clock::UseVirtualClock(true);
        corvale::controls::RegisterAllControls();
        ASSERT_TRUE(m_frame.Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    }
    void TearDown() override {
        m_frame.DestroyWindow();
        // Handles the messages queued by the frame's destruction before the real clock is switched
        // back on.
        corvale::user::PumpPending();
        corvale::clock::UseVirtualClock(false);
    }
    CFrameWnd& m_frame = *new CFrameWnd;  // deletes itself with its window
};

TEST_F(DynamicBarTest, TheDialogFillsTheBarAndSetsItsMinimum) {
    cdxCDynamicBarT<CPaneDlg> bar;
    // Each test passes its own bar id.
    ASSERT_TRUE(bar.Create("Pane", &m_frame, CSize(300, 200), TRUE, 0xE901));
    ASSERT_NE(bar.m_dialog.m_hWnd, nullptr);
    // One size is wider and taller, the other wider but shorter; after pending messages are
    // handled, the dialog must match the bar's client area each time.
    for (CSize size : {CSize(320, 240), CSize(400, 180)}) {
        bar.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        corvale::user::PumpPending();
        CRect client, dialog;
        bar.GetClientRect(&client);
        bar.m_dialog.GetWindowRect(&dialog);
        bar.ScreenToClient(&dialog);
        EXPECT_EQ(dialog, client) << size.cx;
    }
    const CRect borders = bar.GetBorders();
    const CSize minimum = bar.m_dialog.MinimumClientSize();
    // The bar's minimum is the dialog's minimum client size plus the bar's border on each side.
    EXPECT_EQ(bar.minSize, CSize(minimum.cx + borders.left + borders.right, minimum.cy + borders.top + borders.bottom));
    EXPECT_GT(minimum.cx, 0);
    bar.DestroyWindow();
}

TEST_F(DynamicBarTest, MinimisingTheBarDoesNotMoveTheDialog) {
    cdxCDynamicBarT<CPaneDlg> bar;
    ASSERT_TRUE(bar.Create("Pane", &m_frame, CSize(300, 200), TRUE, 0xE902));
    CRect before;
    bar.m_dialog.GetWindowRect(&before);
    // A minimised size of 0 by 0 must leave the dialog's screen rectangle unchanged.
    bar.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    CRect after;
    bar.m_dialog.GetWindowRect(&after);
    EXPECT_EQ(after, before);
    bar.DestroyWindow();
}

TEST_F(DynamicBarTest, ADialogThatCannotBeMadeFailsTheBar) {
    cdxCDynamicBarT<CPaneDlg> bar;
    bar.m_dialog.failCreation = true;
    EXPECT_FALSE(bar.Create("Pane", &m_frame, CSize(300, 200), TRUE, 0xE903));
    // When the hosted dialog cannot be created, Create returns false and the bar keeps no window.
    EXPECT_EQ(bar.m_hWnd, nullptr) << "the bar destroyed itself";
}

}  // namespace
