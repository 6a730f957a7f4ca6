// The chevron rebar with a toolbar band in a frame: the popup of hidden buttons (a
// half-cut one included) in rows of four, its commands reaching the frame, Escape and
// a focus loss hiding it, the screen edge, and a band that hides nothing.
#include "controls/chrome/chev_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "tests/controls/chrome/data/chrome_ids.h"

namespace {

// The number of buttons the loops below walk in the source toolbar; every index from 0 to 9 is
// asked for its rect, so the toolbar resource must hold at least this many items.
constexpr int kButtons = 10;

// A frame that records each command from ID_CMD_OPEN through ID_CMD_10 and reports it handled, so
// a click in the popup can be checked as arriving here; every other command goes on to the base
// frame.
class CChevFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) >= ID_CMD_OPEN && LOWORD(wParam) <= ID_CMD_10) {
            m_commands.push_back(LOWORD(wParam));
            return TRUE;
        }
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

class ChevBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetInputState();
        m_frame = new CChevFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, "Chevron", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 350)));
        ASSERT_TRUE(m_toolbar.CreateEx(m_frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
        ASSERT_TRUE(m_toolbar.LoadToolBar(IDR_CHROME_TOOLBAR));
        ASSERT_TRUE(m_rebar.Create(m_frame));
        ASSERT_TRUE(m_rebar.AddBar(&m_toolbar, IDR_CHROME_TOOLBAR));
        m_frame->RecalcLayout();
        // The pump lets the layout messages land before a test measures the band or its buttons.
        corvale::user::PumpPending();
    }
    void TearDown() override {
        m_frame->DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Keeps the top at 50 and the height at 300, so only the width and left edge change the band;
    // the pump makes the new layout visible to the hit tests that follow.
    void SetFrameWidth(int width, int left = 50) {
        m_frame->MoveWindow(left, 50, width, 300);
        m_frame->RecalcLayout();
        corvale::user::PumpPending();
    }
    // The band's width less its chevron, in the toolbar's coordinates as the band
    // starts them: the part of the band where buttons show.
    int VisibleRight() {
        CRect band;
        m_rebar.SendMessage(RB_GETRECT, 0, reinterpret_cast<LPARAM>(&band));
        int chevronLeft = band.right;
        // Walks from the right edge leftwards and does not stop at the first chevron hit, so
        // chevronLeft ends on the chevron's leftmost pixel; with no chevron it stays band.right
        // and the whole width is returned. Example: band 10..310 with the chevron from 296 gives
        // 300 - 14 = 286.
        for (int x = band.right - 1; x > band.left; --x) {
            RBHITTESTINFO hit{{x, band.CenterPoint().y}, 0, -1};
            m_rebar.SendMessage(RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.flags == RBHT_CHEVRON)
                chevronLeft = x;
        }
        return band.Width() - (band.right - chevronLeft);
    }
    CRect SourceItem(int index) {
        CRect rect;
        m_toolbar.GetToolBarCtrl().GetItemRect(index, &rect);
        return rect;
    }
    // The first width at which the visible part ends inside a button.
    int WidthWithAHalfCutButton() {
        // Widens the frame one pixel at a time and returns the first width where a button
        // straddles the visible edge, leaving the frame at that width; 0 means no width from 150
        // to 299 cut a button, which the caller asserts against.
        for (int width = 150; width < 300; ++width) {
            SetFrameWidth(width);
            int right = VisibleRight();
            for (int i = 0; i < kButtons; ++i) {
                CRect item = SourceItem(i);
                if (item.left < right && item.right > right)
                    return width;
            }
        }
        return 0;
    }
    // Reads the popup's command ids in button order; it dereferences GetDrop, so call it only
    // after a push has made the popup window.
    std::vector<UINT> PopupCommands() {
        std::vector<UINT> ids;
        CToolBarCtrl& bar = m_rebar.GetDrop()->GetToolBar();
        for (int i = 0; i < bar.GetButtonCount(); ++i) {
            TBBUTTON button{};
            bar.GetButton(i, &button);
            ids.push_back(static_cast<UINT>(button.idCommand));
        }
        return ids;
    }
    void PushChevron() {
        // Pushes the chevron of band 0 through the rebar message rather than a mouse click; the
        // pump lets the popup show before the test looks at it.
        m_rebar.SendMessage(RB_PUSHCHEVRON, 0, 0);
        corvale::user::PumpPending();
    }

    // Declared first, so the application object is built before the frame and bars and destroyed
    // after them.
    CWinApp m_app{"ChevronTest"};
    CChevFrame* m_frame = nullptr;
    CToolBar m_toolbar;
    CChevBar m_rebar;
};

TEST_F(ChevBarTest, TheToolbarBandTakesTheChevronAndTheWholeToolbarAsItsIdealSize) {
    REBARBANDINFO info{};
    info.cbSize = kRebarBandInfoStoredSize;
    info.fMask = RBBIM_STYLE | RBBIM_IDEALSIZE | RBBIM_ID | RBBIM_CHILDSIZE;
    ASSERT_TRUE(m_rebar.GetReBarCtrl().GetBandInfo(0, &info));
    CSize largest;
    m_toolbar.GetToolBarCtrl().GetMaxSize(&largest);
    EXPECT_TRUE(info.fStyle & RBBS_USECHEVRON);
    EXPECT_EQ(info.cxIdeal, static_cast<UINT>(largest.cx));
    EXPECT_EQ(info.wID, static_cast<UINT>(IDR_CHROME_TOOLBAR));
    // The test expects a minimum child width of zero and a minimum height equal to the toolbar's
    // full height.
    EXPECT_EQ(info.cxMinChild, 0u);
    EXPECT_EQ(info.cyMinChild, static_cast<UINT>(largest.cy));

    // A plain window, not a toolbar, added with the chevron style asked for, to check that the
    // rebar drops that style for anything but a toolbar.
    CWnd plain;
    plain.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), m_frame, 4711);
    ASSERT_TRUE(m_rebar.AddBar(&plain, 7, nullptr, RBBS_USECHEVRON));
    info.fMask = RBBIM_STYLE;
    m_rebar.GetReBarCtrl().GetBandInfo(1, &info);
    EXPECT_FALSE(info.fStyle & RBBS_USECHEVRON) << "only toolbars get a chevron";
}

TEST_F(ChevBarTest, ThePopupHoldsExactlyTheHiddenButtonsInRowsOfFour) {
    int width = WidthWithAHalfCutButton();
    ASSERT_GT(width, 0);
    int right = VisibleRight();
    std::vector<UINT> hidden;
    for (int i = 0; i < kButtons; ++i) {
        CRect item = SourceItem(i);
        // A button counts as hidden as soon as its right edge passes the visible part, so the
        // half-cut one is expected in the popup too.
        if (item.right > right)
            hidden.push_back(m_toolbar.GetItemID(i));
    }
    ASSERT_FALSE(hidden.empty());
    PushChevron();
    CChevDrop* drop = m_rebar.GetDrop();
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->IsWindowVisible());
    EXPECT_EQ(PopupCommands(), hidden) << "the half-cut button included";
    int rows = static_cast<int>(drop->GetToolBar().SendMessage(TB_GETROWS));
    // Rows are the hidden count over four, rounded up, at least one: 5 hidden gives (5 + 3) / 4 =
    // 2 rows, 4 gives 1.
    EXPECT_EQ(rows, std::max<int>(1, (static_cast<int>(hidden.size()) + 3) / 4));
}

TEST_F(ChevBarTest, FiveHiddenButtonsMakeTwoRowsAndAClickReachesTheFrame) {
    // Stops at the first width that hides exactly five buttons; if none does, the frame ends at
    // 399 and the count assertion below fails.
    for (int width = 150; width < 400; ++width) {
        SetFrameWidth(width);
        int right = VisibleRight();
        int hidden = 0;
        for (int i = 0; i < kButtons; ++i)
            if (SourceItem(i).right > right)
                ++hidden;
        if (hidden == 5)
            break;
    }
    PushChevron();
    CChevDrop* drop = m_rebar.GetDrop();
    ASSERT_NE(drop, nullptr);
    ASSERT_EQ(drop->GetToolBar().GetButtonCount(), 5);
    EXPECT_EQ(drop->GetToolBar().SendMessage(TB_GETROWS), 2);

    CRect first;
    drop->GetToolBar().GetItemRect(0, &first);
    // A real click on the first popup button, so the command has to travel from the popup's
    // toolbar to the frame's OnCommand.
    corvale::user::ClickAt(drop->GetToolBar().GetSafeHwnd(), first.CenterPoint());
    corvale::user::PumpPending();
    ASSERT_EQ(m_frame->m_commands.size(), 1u);
    EXPECT_EQ(m_frame->m_commands[0], PopupCommands()[0]);
}

TEST_F(ChevBarTest, EscapeAndAFocusLossHideThePopup) {
    SetFrameWidth(200);
    PushChevron();
    CChevDrop* drop = m_rebar.GetDrop();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->IsWindowVisible());
    corvale::user::PressKey(VK_ESCAPE);
    corvale::user::PumpPending();
    EXPECT_FALSE(drop->IsWindowVisible());
    // Escape has to hand activation back to the frame, not only hide the popup.
    EXPECT_EQ(::GetActiveWindow(), m_frame->m_hWnd) << "the frame has the keyboard again";

    PushChevron();
    ASSERT_TRUE(drop->IsWindowVisible());
    // Moving the focus to the frame is the focus loss that must hide a popup shown a second time.
    m_frame->SetFocus();
    corvale::user::PumpPending();
    EXPECT_FALSE(drop->IsWindowVisible());
}

TEST_F(ChevBarTest, NearTheRightScreenEdgeThePopupMovesOntoTheScreen) {
    int screen = ::GetSystemMetrics(SM_CXSCREEN);
    // A 200-pixel frame whose left edge is 202 pixels from the screen's width ends 2 pixels short
    // of the edge, so a popup placed under the chevron would cross it and has to be shifted until
    // its right edge equals the screen width.
    SetFrameWidth(200, screen - 202);
    PushChevron();
    CChevDrop* drop = m_rebar.GetDrop();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(drop->IsWindowVisible());
    CRect popup;
    drop->GetWindowRect(&popup);
    EXPECT_EQ(popup.right, screen);
}

TEST_F(ChevBarTest, ABandWhoseButtonsAllShowOpensNothing) {
    SetFrameWidth(600);
    // Sends the chevron notice straight to the frame rather than through RB_PUSHCHEVRON; the rect
    // is a 14-pixel strip at the band's right end.
    NMREBARCHEVRON chevron{};
    chevron.hdr.hwndFrom = m_rebar.GetSafeHwnd();
    chevron.hdr.idFrom = static_cast<UINT_PTR>(m_rebar.GetDlgCtrlID());
    chevron.hdr.code = RBN_CHEVRONPUSHED;
    chevron.uBand = 0;
    CRect band;
    m_rebar.SendMessage(RB_GETRECT, 0, reinterpret_cast<LPARAM>(&band));
    chevron.rc = CRect(band.right - 14, band.top, band.right, band.bottom);
    m_frame->SendMessage(WM_NOTIFY, chevron.hdr.idFrom, reinterpret_cast<LPARAM>(&chevron));
    corvale::user::PumpPending();
    // Even when nothing is hidden, the push makes the popup window, but it must stay hidden with
    // no buttons.
    ASSERT_NE(m_rebar.GetDrop(), nullptr) << "the popup window is made on the first push";
    EXPECT_FALSE(m_rebar.GetDrop()->IsWindowVisible());
    EXPECT_EQ(m_rebar.GetDrop()->GetToolBar().GetButtonCount(), 0);
}

}  // namespace
