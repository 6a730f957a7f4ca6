/*
 * Exercises the popup bar control on its own: the registered message names, the grid layout,
 * mapping a value to a button index, choosing by keyboard, placement under an anchor rectangle,
 * cancelling on an outside click, a bar too large for the work area, WM_QUIT during picking, and
 * tearing the bar off into a floating window. Pick runs a modal loop, so each test queues its
 * keys, clicks or quit message before calling Pick, and Pick consumes them before it returns. Pick
 * returned true after Return and false on cancel, tear-off, an oversized bar or quit;
 * GetLastResult tells cancel and tear-off apart. The constructor takes the button count, row
 * count, default value, cell width, cell height, and the default and custom texts.
 */
#include "controls/pickers/ox_popup_bar.h"

#include "tests/controls/parent_window_fixture.h"

namespace {

class OXPopupBarTest : public corvale::test::ParentWindowTest {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        RegisterPopupBarMessages();
    }
};

TEST_F(OXPopupBarTest, MessagesAreRegisteredByName) {
    // RegisterWindowMessage returns the same value for the same name, so each equality shows the
    // exact string the control registers.
    EXPECT_EQ(RegisterWindowMessage("_POPUPBAR_OK_"), WM_POPUPBAR_OK);
    EXPECT_EQ(RegisterWindowMessage("_POPUPBAR_CANCEL_"), WM_POPUPBAR_CANCEL);
    EXPECT_EQ(RegisterWindowMessage("_POPUPBAR_CUSTOMBUTTONPICKED_"), WM_POPUPBAR_CUSTOMBUTTONPICKED);
    EXPECT_EQ(RegisterWindowMessage("_POPUPBAR_TEAROFF_"), WM_POPUPBAR_TEAROFF);
    // Registered messages always fall in the range 0xC000 to 0xFFFF.
    EXPECT_GE(WM_POPUPBAR_OK, 0xC000u);
}

// Ten buttons in four rows need ceil(10 / 4) = 3 columns. The rows then hold 3, 3, 3 and 1
// buttons, so button 9 starts the fourth row at the first column, 3 * 20 pixels below button 0.
TEST_F(OXPopupBarTest, TenButtonsInFourRowsMakeThreeColumns) {
    COXPopupBarCtrl bar(10, 4, 99, 20, 20, "Default", "Custom");
    ASSERT_TRUE(bar.Create(Parent(), POPUPBAR_NOTEAROFF));
    bar.CalcLayout();
    EXPECT_EQ(3, bar.GetColumnCount());
    const CRect first = bar.GetButtonRect(0), last = bar.GetButtonRect(9);
    EXPECT_EQ(first.left, last.left) << "the last row holds one button";
    EXPECT_EQ(first.top + 3 * 20, last.top);
    EXPECT_LE(bar.GetDefaultButtonRect().bottom, first.top);
    EXPECT_GE(bar.GetCustomButtonRect().top, last.bottom);
    // Neighbouring cells touch, with no gap between them.
    EXPECT_EQ(bar.GetButtonRect(1).left, first.right);
}

TEST_F(OXPopupBarTest, IndexOfAValue) {
    COXPopupBarCtrl bar(3, 1, 99, 20, 20, "Default", "Custom");
    const DWORD values[] = {5, 6, 7};
    bar.SetButtonData(values, 3);
    ASSERT_TRUE(bar.Create(Parent()));
    // The default value 99 maps to index 0, the default button. The values 5, 6 and 7 map to
    // indexes 1 to 3, and any other value maps to 4, the custom button after the three cells.
    EXPECT_EQ(-1, bar.GetIndexFromData(static_cast<DWORD>(-1)));
    EXPECT_EQ(0, bar.GetIndexFromData(99));
    EXPECT_EQ(2, bar.GetIndexFromData(6));
    EXPECT_EQ(4, bar.GetIndexFromData(42)) << "a value no button holds selects the custom button";
    COXPopupBarCtrl plain(3, 1, 99, 20, 20, "Default", "Custom");
    plain.SetButtonData(values, 3);
    // With neither a custom nor a default button, an unknown value and the default value both give
    // -1.
    ASSERT_TRUE(plain.Create(Parent(), POPUPBAR_NOCUSTOM | POPUPBAR_NODEFAULT));
    EXPECT_EQ(-1, plain.GetIndexFromData(42));
    EXPECT_EQ(-1, plain.GetIndexFromData(99));
}

TEST_F(OXPopupBarTest, KeysChooseAValue) {
    COXPopupBarCtrl bar(6, 2, 99, 20, 20, "Default", "Custom");
    const DWORD values[] = {10, 11, 12, 13, 14, 15};
    bar.SetButtonData(values, 6);
    ASSERT_TRUE(bar.Create(Parent(), POPUPBAR_NOTEAROFF));
    corvale::user::PressKey(VK_RIGHT);  // onto the first cell
    corvale::user::PressKey(VK_RIGHT);
    // Six cells in two rows make three columns. Down moves from the second cell (value 11, index
    // 1) to index 4, which holds value 14.
    corvale::user::PressKey(VK_DOWN);
    corvale::user::PressKey(VK_RETURN);
    CRect anchor(50, 50, 100, 70);
    EXPECT_TRUE(bar.Pick(ID_POPUPBAR_ALIGNBOTTOM, &anchor));
    EXPECT_EQ(14u, bar.GetSelectedData()) << "second cell, one row down";
    EXPECT_FALSE(bar.IsWindowVisible());
    // After a choice, Pick hides the bar and releases the mouse capture.
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(OXPopupBarTest, PlacementBelowTheRectangle) {
    COXPopupBarCtrl bar(4, 1, 99, 20, 20, "Default", "Custom");
    ASSERT_TRUE(bar.Create(Parent(), POPUPBAR_NOTEAROFF));
    corvale::user::PressKey(VK_ESCAPE);
    CRect anchor(50, 50, 100, 70);
    // With these arguments the bar's top lands at the anchor's bottom (70) plus 3, which gives the
    // expected 73.
    EXPECT_FALSE(bar.Pick(ID_POPUPBAR_ALIGNBOTTOM, &anchor, 0, 3));
    EXPECT_EQ(COXPopupBarCtrl::ResultCancel, bar.GetLastResult());
    CRect placed;
    bar.GetWindowRect(&placed);
    EXPECT_EQ(CPoint(50, 73), placed.TopLeft());
    // The window takes exactly the size GetBarSize reports.
    EXPECT_EQ(bar.GetBarSize(), placed.Size());
}

int g_targetClicks = 0;
LRESULT CALLBACK TargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN)
        ++g_targetClicks;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(OXPopupBarTest, ClickOutsideCancelsAndStillReachesItsTarget) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TargetProc;
    wc.lpszClassName = "PopupBarTestTarget";
    RegisterClassA(&wc);
    HWND target = CreateWindowExA(0, "PopupBarTestTarget", "", WS_CHILD | WS_VISIBLE, 300, 250, 80, 60, m_parent,
                                  nullptr, nullptr, nullptr);
    g_targetClicks = 0;
    COXPopupBarCtrl bar(4, 1, 99, 20, 20, "Default", "Custom");
    ASSERT_TRUE(bar.Create(Parent(), POPUPBAR_NOTEAROFF));
    // The click on the target is queued before Pick. Pick cancels on it, and the click still
    // reaches the target, where it is counted after Pump.
    corvale::user::ClickAt(target, CPoint(10, 10));
    CRect anchor(30, 30, 80, 50);
    EXPECT_FALSE(bar.Pick(ID_POPUPBAR_ALIGNBOTTOM, &anchor));
    EXPECT_EQ(COXPopupBarCtrl::ResultCancel, bar.GetLastResult());
    Pump();
    EXPECT_EQ(1, g_targetClicks);
}

TEST_F(OXPopupBarTest, BarLargerThanTheWorkAreaIsNotShown) {
    // One row of 100 cells, each 100 pixels wide, makes the bar 10,000 pixels wide. Pick then
    // returns false without ever showing the bar.
    COXPopupBarCtrl bar(100, 1, 99, 100, 20, "Default", "Custom");
    ASSERT_TRUE(bar.Create(Parent(), POPUPBAR_NOTEAROFF));
    CRect anchor(30, 30, 80, 50);
    EXPECT_FALSE(bar.Pick(ID_POPUPBAR_ALIGNBOTTOM, &anchor));
    EXPECT_FALSE(bar.IsWindowVisible());
}

TEST_F(OXPopupBarTest, QuitWhilePickingEndsTheLoopAndStaysQueued) {
    COXPopupBarCtrl bar(4, 1, 99, 20, 20, "Default", "Custom");
    ASSERT_TRUE(bar.Create(Parent(), POPUPBAR_NOTEAROFF));
    ::PostQuitMessage(3);
    CRect anchor(30, 30, 80, 50);
    EXPECT_FALSE(bar.Pick(ID_POPUPBAR_ALIGNBOTTOM, &anchor));
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(3u, msg.wParam);
}

}  // namespace

namespace {

// A separate fixture name with the same setup, used to group the tear-off tests.
class TearOffTest : public OXPopupBarTest {};

TEST_F(TearOffTest, DraggedOffTheBarFloatsAndReportsChoices) {
    COXPopupBarCtrl bar(4, 1, 99, 20, 20, "Default", "Custom");
    const DWORD values[] = {1, 2, 3, 4};
    bar.SetButtonData(values, 4);
    // Created without POPUPBAR_NOTEAROFF, so the bar has its tear-off strip.
    ASSERT_TRUE(bar.Create(Parent()));
    CRect anchor(30, 30, 80, 50);
    bar.CalcLayout();
    // Press on the tear-off bar, leave it, and drop the outline elsewhere.
    const CRect tear = CRect(bar.GetButtonRect(0).left, 0, bar.GetButtonRect(3).right, 0);
    // Predicts where Pick will place the bar: at the anchor's bottom-left (30, 50), with no gap.
    // The press point then adds the fixed frame thickness and goes 5 pixels into the strip and 3
    // pixels down.
    CRect placed(anchor.left, anchor.bottom, anchor.left + bar.GetBarSize().cx, anchor.bottom + bar.GetBarSize().cy);
    const int frameX = GetSystemMetrics(SM_CXFIXEDFRAME), frameY = GetSystemMetrics(SM_CYFIXEDFRAME);
    const POINT press{placed.left + frameX + tear.left + 5, placed.top + frameY + 3};
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, press);
    // Moving 60 pixels down leaves the bar. The outline is then dropped at (300, 200), which
    // becomes the floating window's top-left corner.
    corvale::user::InjectMouseMove(POINT{press.x, press.y + 60});
    corvale::user::InjectMouseMove(POINT{300, 200});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, POINT{300, 200});
    EXPECT_FALSE(bar.Pick(ID_POPUPBAR_ALIGNBOTTOM, &anchor));
    EXPECT_EQ(COXPopupBarCtrl::ResultTearOff, bar.GetLastResult());
    ASSERT_TRUE(bar.IsTornOff());
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_TRUE(bar.GetStyle() & WS_CAPTION);
    CRect floating;
    bar.GetWindowRect(&floating);
    EXPECT_EQ(CPoint(300, 200), floating.TopLeft());

    s_messages.clear();
    Wait(1000);
    corvale::user::ClickAt(bar.m_hWnd, bar.GetButtonRect(2).CenterPoint());
    Pump();
    // Clicking cell 2 of the floating bar sends one WM_POPUPBAR_CHANGED, with the bar's handle as
    // lParam, and selects that cell's value 3.
    auto changes = MessagesOf(WM_POPUPBAR_CHANGED);
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(reinterpret_cast<LPARAM>(bar.m_hWnd), changes[0].lParam);
    EXPECT_EQ(3u, bar.GetSelectedData());
    bar.SendMessage(WM_CLOSE);
    EXPECT_FALSE(bar.IsWindowVisible()) << "closing hides a floating bar";
}

}  // namespace
