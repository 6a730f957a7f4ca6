/*
 * Drives the tooltip control with mouse moves and messages relayed from the parent window. It
 * checks the tool record, the show and pop timing, popping on clicks and keys, re-arming for
 * another tool, text from TTN_NEEDTEXT replies, switching between short and long text, placement
 * near the screen edges, and the delay settings. The control learns of parent input only through
 * RelayEvent, so MoveTo both injects a real move and relays a matching WM_MOUSEMOVE. Timing is
 * checked with the fixture's Wait: the tip appears 500 ms after the mouse rests on a tool and pops
 * 5000 ms after it appeared. The text test answers notifications through the fixture's s_answer
 * hook and an in-memory string resource.
 */
#include "controls/pickers/ox_tooltip_ctrl.h"

#include <string>
#include <vector>

#include "platform/user/message_spy.h"
#include "platform/user/resource_table.h"
#include "tests/controls/parent_window_fixture.h"

namespace {

class OXToolTipCtrlTest : public corvale::test::ParentWindowTest {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        ASSERT_TRUE(tip.Create(Parent()));
    }
    void TearDown() override {
        if (tip.GetSafeHwnd())
            tip.DestroyWindow();
        ParentWindowTest::TearDown();
    }
    // Moves the mouse to a point of the parent's client area and relays the move.
    void MoveTo(CPoint client) {
        POINT screen = corvale::user::ScreenPointOf(m_parent, client);
        corvale::user::InjectMouseMove(screen);
        Pump();
        // lParam carries the client coordinates, as a real WM_MOUSEMOVE to the parent would.
        Relay(WM_MOUSEMOVE, client);
    }
    void Relay(UINT message, CPoint client = CPoint(0, 0)) {
        MSG msg{};
        // Every relayed message is addressed to the parent, because all tools are registered on
        // Parent().
        msg.hwnd = m_parent;
        msg.message = message;
        msg.lParam = MAKELPARAM(client.x, client.y);
        tip.RelayEvent(&msg);
    }
    CRect TipRect() {
        CRect r;
        tip.GetWindowRect(&r);
        return r;
    }

    COXToolTipCtrl tip;
};

TEST_F(OXToolTipCtrlTest, RecordSizeIsThePlatformRecordAndThreeFields) {
    EXPECT_EQ(56u, kOXToolInfoSize);
    CRect r(10, 10, 60, 40);
    ASSERT_TRUE(tip.AddTool(Parent(), "Tip", &r, 5));
    OXTOOLINFO info;
    ASSERT_TRUE(tip.GetToolInfo(info, Parent(), 5));
    EXPECT_EQ(56u, info.cbSize);
    EXPECT_EQ(r, CRect(info.rect));
    EXPECT_STREQ("Tip", info.lpszText);
    // A tool added without a colour reports kSystemColor as its background.
    EXPECT_EQ(COXToolTipCtrl::kSystemColor, info.clrBackColor);
    // A tool needs a window, so adding one with none fails.
    EXPECT_FALSE(tip.AddTool(nullptr, "x"));
}

TEST_F(OXToolTipCtrlTest, ShowsAfterTheDelayBelowTheCursorAndPopsLater) {
    CRect r(10, 10, 110, 60);
    tip.AddTool(Parent(), "Hello", &r, 1);
    MoveTo(CPoint(30, 30));
    Wait(499);
    EXPECT_FALSE(tip.IsTipShown());
    // The extra 1 ms reaches the 500 ms initial delay; at 499 ms the tip was still hidden.
    Wait(1);
    ASSERT_TRUE(tip.IsTipShown());
    EXPECT_STREQ("Hello", tip.GetShownText());
    POINT cursor = corvale::user::ScreenPointOf(m_parent, CPoint(30, 30));
    // The tip's top-left is 20 pixels below the cursor, at the same x.
    EXPECT_EQ(CPoint(cursor.x, cursor.y + 20), TipRect().TopLeft());
    // The poll timer ticks every 500 ms; ticks do not pile up, so the clock moves tick by tick.
    for (int i = 0; i < 9; ++i)
        Wait(500);
    // This is 500 + 9 * 500 = 5000 ms after the move, so 4500 ms after the tip appeared, and it is
    // still up. The next 500 ms brings it to 5000 ms.
    EXPECT_TRUE(tip.IsTipShown());
    Wait(500);
    EXPECT_FALSE(tip.IsTipShown()) << "popped after 5000 ms though the mouse stays";
}

TEST_F(OXToolTipCtrlTest, ClicksAndKeysPopTheTip) {
    CRect r(10, 10, 110, 60);
    tip.AddTool(Parent(), "Hello", &r, 1);
    const UINT poppers[] = {WM_LBUTTONDOWN, WM_KEYDOWN, WM_RBUTTONDOWN, WM_NCLBUTTONDOWN, WM_CHAR};
    for (UINT message : poppers) {
        // Leaving the tool's rectangle (10..110, 10..60) and coming back starts a fresh delay,
        // because the previous message popped the tip.
        MoveTo(CPoint(200, 200));
        MoveTo(CPoint(30, 30));
        Wait(500);
        ASSERT_TRUE(tip.IsTipShown()) << corvale::user::MessageName(message);
        Relay(message, CPoint(30, 30));
        EXPECT_FALSE(tip.IsTipShown()) << corvale::user::MessageName(message);
    }
}

TEST_F(OXToolTipCtrlTest, AnotherToolReArmsWithTheFullDelay) {
    CRect one(10, 10, 110, 60), two(120, 10, 220, 60);
    tip.AddTool(Parent(), "One", &one, 1);
    tip.AddTool(Parent(), "Two", &two, 2);
    MoveTo(CPoint(30, 30));
    Wait(500);
    ASSERT_TRUE(tip.IsTipShown());
    // Moving onto the second tool hides the tip at once and requires the full 500 ms again, so 400
    // ms is not enough.
    MoveTo(CPoint(150, 30));
    EXPECT_FALSE(tip.IsTipShown());
    Wait(400);
    EXPECT_FALSE(tip.IsTipShown());
    Wait(100);
    ASSERT_TRUE(tip.IsTipShown());
    EXPECT_STREQ("Two", tip.GetShownText());
}

TEST_F(OXToolTipCtrlTest, EmptyTextNeverShows) {
    CRect r(10, 10, 110, 60);
    tip.AddTool(Parent(), "", &r, 1);
    MoveTo(CPoint(30, 30));
    Wait(600);
    EXPECT_FALSE(tip.IsTipShown());
}

// A string table block holding one string.
std::vector<BYTE> StringBlock(UINT id, const std::string& text) {
    std::vector<BYTE> block;
    // A resource string block holds 16 counted strings. Each slot is a 16-bit little-endian length
    // followed by that many UTF-16 units, and an unused slot is just a zero length. The character
    // loop widens each ASCII byte by adding a zero byte.
    for (UINT i = 0; i < 16; ++i) {
        const bool ours = i == id % 16;
        const WORD length = ours ? static_cast<WORD>(text.size()) : 0;
        block.push_back(static_cast<BYTE>(length & 0xFF));
        block.push_back(static_cast<BYTE>(length >> 8));
        if (ours)
            for (char c : text) {
                block.push_back(static_cast<BYTE>(c));
                block.push_back(0);
            }
    }
    return block;
}

TEST_F(OXToolTipCtrlTest, NeedTextRepliesAreReadBounded) {
    CRect r(10, 10, 110, 60);
    tip.AddTool(Parent(), LPSTR_TEXTCALLBACK, &r, 7);
    static const std::vector<BYTE> block = StringBlock(26545, "From the resources");
    // Type 6 is the string table resource type. String id belongs to block id / 16 + 1, at slot id
    // % 16, so 26545 lands in slot 1 of block 1660.
    corvale::user::RegisterResource({6, nullptr}, {26545 / 16 + 1, nullptr}, block.data(), block.size());
    static std::string longText(300, 'L');
    int mode = 0;
    // Returns true only for the TTN_NEEDTEXT notify it handles, and lets every other message
    // through. Mode 0 replies with a resource ID, mode 1 with text copied into szText, and mode 2
    // with a pointer to 300 characters.
    s_answer = [&](UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY)
            return false;
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        if (info->hdr.code != TTN_NEEDTEXT)
            return false;
        EXPECT_EQ(7u, info->hdr.idFrom);
        if (mode == 0) {
            // A non-null hinst marks lpszText as a string resource ID rather than a text pointer.
            info->hinst = AfxGetResourceHandle() ? AfxGetResourceHandle() : reinterpret_cast<HINSTANCE>(1);
            info->lpszText = MAKEINTRESOURCE(26545);
        } else if (mode == 1) {
            strcpy(info->szText, "In the buffer");
        } else {
            info->lpszText = longText.data();
        }
        return true;
    };
    EXPECT_STREQ("From the resources", tip.GetText(Parent(), 7));
    mode = 1;
    EXPECT_STREQ("In the buffer", tip.GetText(Parent(), 7));
    mode = 2;
    // The 300 characters are read only up to 80, the length of the reply's szText buffer.
    EXPECT_EQ(80, tip.GetText(Parent(), 7).GetLength());
    mode = 0;
    // Once the block is removed, loading the string fails.
    corvale::user::UnregisterResource({6, nullptr}, {26545 / 16 + 1, nullptr});
    EXPECT_STREQ("", tip.GetText(Parent(), 7)) << "a missing string gives an empty text";
}

TEST_F(OXToolTipCtrlTest, ClicksOnTheTipSwitchBetweenShortAndLongText) {
    CRect r(10, 10, 110, 60);
    tip.AddTool(Parent(), "Short\rThe much longer explanation", &r, 1);
    MoveTo(CPoint(30, 30));
    Wait(500);
    ASSERT_TRUE(tip.IsTipShown());
    EXPECT_STREQ("Short  ", tip.GetShownText());
    const CPoint corner = TipRect().TopLeft();
    // A click inside the tip switches to the text after the \r, and the tip is shown again with
    // the same top-left corner.
    corvale::user::ClickAt(tip.m_hWnd, CPoint(3, 3));
    Pump();
    EXPECT_STREQ("  The much longer explanation", tip.GetShownText());
    EXPECT_EQ(corner, TipRect().TopLeft()) << "shown again at its own corner";
    Wait(1000);
    corvale::user::ClickAt(tip.m_hWnd, CPoint(3, 3));
    Pump();
    EXPECT_STREQ("Short  ", tip.GetShownText());
}

TEST_F(OXToolTipCtrlTest, TipStaysOnScreenNearTheEdges) {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Puts a 100 by 60 parent in the screen's bottom-right corner. There, a tip placed below the
    // cursor would leave the screen, so it has to stay within the right edge and sit above the
    // parent.
    SetWindowPos(m_parent, nullptr, cx - 100, cy - 60, 100, 60, SWP_NOZORDER);
    Pump();
    CRect r(0, 0, 100, 60);
    tip.AddTool(Parent(), "A tip with a fairly long text", &r, 1);
    MoveTo(CPoint(90, 30));
    Wait(500);
    ASSERT_TRUE(tip.IsTipShown());
    CRect shown = TipRect();
    EXPECT_LE(shown.right, cx);
    CRect parentRect;
    GetWindowRect(m_parent, &parentRect);
    EXPECT_EQ(parentRect.top, shown.bottom) << "above the tool's window";
}

TEST_F(OXToolTipCtrlTest, DelayTimesAndDefaults) {
    tip.SetDelayTime(TTDT_INITIAL, 200);
    tip.SetDelayTime(TTDT_AUTOPOP, 1000);
    tip.SetDelayTime(TTDT_RESHOW, 7);
    EXPECT_EQ(200, tip.GetDelayTime(TTDT_INITIAL));
    EXPECT_EQ(1000, tip.GetDelayTime(TTDT_AUTOPOP));
    EXPECT_EQ(0, tip.GetDelayTime(TTDT_RESHOW));
    CRect r(10, 10, 110, 60);
    tip.AddTool(Parent(), "T", &r, 1);
    // Tools still holding the previous default colour follow the new one.
    tip.SetTipBkColor(RGB(1, 2, 3));
    OXTOOLINFO info;
    tip.GetToolInfo(info, Parent(), 1);
    EXPECT_EQ(RGB(1, 2, 3), info.clrBackColor) << "tools with the old default take the new one";
    tip.DelTool(Parent(), 1);
    EXPECT_EQ(0, tip.GetToolCount());
}

}  // namespace
