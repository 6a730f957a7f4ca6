// The menu bar in the frames that carry it: the MDI child's icon and buttons, and the
// keyboard as the frame routes it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/user/input_injection.h"
#include "tests/toolkit/bars/menu_bar_fixture.h"

namespace {

using namespace menubar_test;

// A document window that records the system commands the bar posts and keeps itself.
class RecordingChild : public CMDIChildWnd {
public:
    std::vector<UINT> m_commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SYSCOMMAND) {
            m_commands.push_back(static_cast<UINT>(wParam & 0xFFF0));
            return 0;
        }
        return CMDIChildWnd::WindowProc(message, wParam, lParam);
    }
};

class MDIFrame : public RecordingFrame<COXMenuBarMDIFrameWnd> {
public:
    COXMenuBar& Bar() { return m_menuBar; }
};

class MenuBarMDITest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        m_pFrame = new MDIFrame;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Workspace", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 740, 540),
                                     nullptr, MAKEINTRESOURCE(kMenuId)));
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->m_bAutoMenuEnable = FALSE;
        m_pFrame->m_pBar = &m_pFrame->Bar();
        m_pFrame->RecalcLayout();
        Pump();
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        m_app.m_pMainWnd = nullptr;
        m_pFrame->DestroyWindow();
        CWnd::DeleteTempMap();
    }
    RecordingChild* AddMaximisedChild(DWORD dwBoxes = WS_MINIMIZEBOX | WS_MAXIMIZEBOX) {
        auto* pChild = new RecordingChild;
        const DWORD dwStyle = (WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW) & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
        EXPECT_TRUE(pChild->Create(nullptr, "Report", dwStyle | dwBoxes, CFrameWnd::rectDefault, m_pFrame));
        // The document frame adds the boxes itself; a child without them takes them away.
        pChild->ModifyStyle(WS_MINIMIZEBOX | WS_MAXIMIZEBOX, dwBoxes);
        m_pFrame->MDIMaximize(pChild);
        Bar().SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        Pump();
        return pChild;
    }
    COXMenuBar& Bar() { return m_pFrame->Bar(); }

    CWinApp m_app{"MenuBarMDITest"};
    MDIFrame* m_pFrame = nullptr;
};

// With no maximised child the frame's menu lives only on the bar: the frame's own menu is removed,
// and the bar gets one button per top-level item of kMenuId, four here.
TEST_F(MenuBarMDITest, TheFramesMenuMovesOntoTheBar) {
    EXPECT_EQ(nullptr, ::GetMenu(m_pFrame->m_hWnd)) << "the frame draws no menu of its own";
    ASSERT_NE(nullptr, Bar().GetMenu());
    EXPECT_EQ(4, Bar().SendMessage(TB_BUTTONCOUNT));
    EXPECT_EQ(nullptr, Bar().GetMDIIcon()) << "no maximised child, no icon";
}

// Where the MDI buttons stand, as a table: the child's boxes and the bar's thickness.
TEST_F(MenuBarMDITest, TheChildsButtonsStandAtTheFarEnd) {
    struct Case {
        DWORD dwBoxes;
        // nSize is the button size the case expects: 18 on a bar thick enough, otherwise the bar's
        // own height.
        int nThickness;  // 0: as laid out
        bool bRestoreAndMinimize;
        int nSize;
    };
    const Case cases[] = {
        {WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, true, 18},
        {0, 0, false, 18},                          // no boxes: only the close button
        {WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 14, true, 14},  // thinner than 18: as thick as the bar
    };
    for (const Case& c : cases) {
        RecordingChild* pChild = AddMaximisedChild(c.dwBoxes);
        ASSERT_NE(nullptr, Bar().GetMDIIcon()) << "a maximised child shows its icon";
        CRect rectBar;
        Bar().GetWindowRect(&rectBar);
        // Only the height changes: SWP_NOMOVE keeps the position and the width stays the same. The
        // rect is then read again because the expected offsets come from the new height.
        if (c.nThickness != 0) {
            Bar().SetWindowPos(nullptr, 0, 0, rectBar.Width(), c.nThickness, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            Bar().GetWindowRect(&rectBar);
        }
        // The strip width that CalcMDIButtons returns is checked below: 3 * 18 + 2 + 6 = 62 with
        // all three buttons, and 18 + 2 + 6 = 26 with the close button alone.
        const int nStrip = Bar().CalcMDIButtons();
        const CRect rectClose = Bar().GetMDIButtonRect(0);
        // 18-pixel buttons are centred vertically. On a bar 26 high the offset is (26 - 18 + 1) /
        // 2 = 4, so the close rect spans tops 6 to 22. A 14-high bar gives offset 0 and a close
        // rect from 2 to 14.
        const int nOffset = c.nSize == 18 ? (rectBar.Height() - 18 + 1) / 2 : 0;
        EXPECT_EQ(CRect(rectBar.Width() - 2 - c.nSize, nOffset + 2, rectBar.Width() - 4, nOffset + c.nSize),
                  rectClose)
            << "thickness " << rectBar.Height();
        const CRect rectRestore = Bar().GetMDIButtonRect(1);
        const CRect rectMinimize = Bar().GetMDIButtonRect(2);
        if (c.bRestoreAndMinimize) {
            // Restore starts one full size left of close. Minimise starts size - 2 left of
            // restore, so the last two buttons sit closer together.
            EXPECT_EQ(rectClose.left - c.nSize, rectRestore.left);
            EXPECT_EQ(rectRestore.left - (c.nSize - 2), rectMinimize.left);
            EXPECT_EQ(3 * c.nSize + 2 + 6, nStrip);
        } else {
            EXPECT_TRUE(rectRestore.IsRectEmpty());
            EXPECT_TRUE(rectMinimize.IsRectEmpty());
            EXPECT_EQ(c.nSize + 2 + 6, nStrip);
        }
        // MDIDestroy goes through WM_MDIDESTROY rather than WM_SYSCOMMAND, so RecordingChild does
        // not swallow it. The idle update and the layout then clear the icon and the buttons
        // before the next case starts.
        pChild->MDIDestroy();
        Bar().SendMessage(WM_IDLEUPDATECMDUI, TRUE);
        m_pFrame->RecalcLayout();
        Pump();
    }
    // Once the last child is gone the bar has no icon, and CalcMDIButtons reports a zero-width
    // strip.
    EXPECT_EQ(nullptr, Bar().GetMDIIcon());
    EXPECT_EQ(0, Bar().CalcMDIButtons());
}

TEST_F(MenuBarMDITest, AClickOnAChildButtonSendsItsCommand) {
    RecordingChild* pChild = AddMaximisedChild();
    Bar().CalcMDIButtons();
    struct Case {
        int nButton;
        UINT nCommand;
    };
    // Button indexes 0, 1 and 2 are close, restore and minimise. The pressed-button codes run on
    // from OXMB_HIT_CLOSE in the same order.
    for (const Case& c : {Case{0, SC_CLOSE}, Case{1, SC_RESTORE}, Case{2, SC_MINIMIZE}}) {
        CRect rect = Bar().GetMDIButtonRect(c.nButton);
        CRect rectBar;
        Bar().GetWindowRect(&rectBar);
        // GetMDIButtonRect is relative to the bar window, so adding the window's top-left gives
        // screen coordinates for the injected mouse.
        rect.OffsetRect(rectBar.TopLeft());
        const POINT pt = rect.CenterPoint();
        corvale::user::InjectMouseMove(pt);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, pt);
        Pump();
        EXPECT_EQ(OXMB_HIT_CLOSE + c.nButton, Bar().GetPressedMDIButton()) << "held down";
        corvale::user::InjectMouseButton(WM_LBUTTONUP, pt);
        Pump();
        EXPECT_EQ(-1, Bar().GetPressedMDIButton());
    }
    EXPECT_EQ((std::vector<UINT>{SC_CLOSE, SC_RESTORE, SC_MINIMIZE}), pChild->m_commands);

    // Pressed, moved away and released: nothing.
    CRect rect = Bar().GetMDIButtonRect(0);
    CRect rectBar;
    Bar().GetWindowRect(&rectBar);
    rect.OffsetRect(rectBar.TopLeft());
    corvale::user::InjectMouseMove(rect.CenterPoint());
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, rect.CenterPoint());
    // The mouse goes off the button while still held. The bar shows the button released, and the
    // release away from it posts no fourth command.
    corvale::user::InjectMouseMove(POINT{rectBar.left + 2, rectBar.bottom + 40});
    Pump();
    EXPECT_EQ(-1, Bar().GetPressedMDIButton()) << "shown released while the mouse is off it";
    corvale::user::InjectMouseButton(WM_LBUTTONUP, POINT{rectBar.left + 2, rectBar.bottom + 40});
    Pump();
    EXPECT_EQ(3U, pChild->m_commands.size());
}

// With a maximised child the icon counts as an item just past the last menu item, at index
// nSystem. Left from item 0 reaches the icon instead of wrapping to the last item as it does
// without a child.
TEST_F(MenuBarMDITest, LeftFromTheFirstItemReachesTheChildsSystemMenu) {
    AddMaximisedChild();
    const int nSystem = ::GetMenuItemCount(Bar().GetMenu());
    Bar().SetMenuMode(TRUE, 0);
    EXPECT_TRUE(Bar().HandleMenuKey(VK_LEFT));
    EXPECT_EQ(-1, static_cast<int>(Bar().SendMessage(TB_GETHOTITEM))) << "the icon has no button to light";
    const std::vector<FrameMessage> selected = m_pFrame->Menus(WM_MENUSELECT);
    ASSERT_FALSE(selected.empty());
    // Selecting the icon reports item 0 with MF_SYSMENU, not MF_POPUP, and lights no toolbar
    // button.
    EXPECT_EQ(MAKEWPARAM(0, MF_SYSMENU), selected.back().wParam);
    EXPECT_TRUE(Bar().HandleMenuKey(VK_RETURN));
    Pump();
    EXPECT_EQ(std::vector<int>{nSystem}, m_pFrame->m_dropped) << "the child's system menu dropped";
}

// A click on the maximised child's icon drops the child's system menu from the icon; a
// double click closes the child.
TEST_F(MenuBarMDITest, AClickOnTheChildsIconDropsItsSystemMenu) {
    RecordingChild* pChild = AddMaximisedChild();
    const int nSystem = ::GetMenuItemCount(Bar().GetMenu());
    ASSERT_NE(nullptr, Bar().GetMDIIcon());
    HMENU hShown = nullptr;
    // Called when the popup shows. It records which menu the popup holds and posts Escape so that
    // the modal menu loop ends and Pump returns.
    m_pFrame->m_onPopup = [&hShown](HWND hPopup) {
        hShown = reinterpret_cast<HMENU>(::SendMessage(hPopup, MN_GETHMENU, 0, 0));
        ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    CRect rectIcon;
    // The icon's rect is the toolbar item at index nSystem, the same index that m_dropped records
    // when the system menu drops.
    Bar().GetItemRect(nSystem, &rectIcon);
    ASSERT_FALSE(rectIcon.IsRectEmpty());
    Bar().ClientToScreen(&rectIcon);
    const POINT pt = rectIcon.CenterPoint();
    corvale::user::InjectMouseMove(pt);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, pt);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, pt);
    Pump();
    EXPECT_EQ(std::vector<int>{nSystem}, m_pFrame->m_dropped);
    EXPECT_EQ(::GetSystemMenu(pChild->m_hWnd, FALSE), hShown) << "the child's own system menu";
    const std::vector<FrameMessage> selected = m_pFrame->Menus(WM_MENUSELECT);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(MAKEWPARAM(0, MF_SYSMENU), selected.front().wParam);
    EXPECT_TRUE(pChild->m_commands.empty());

    // The double click is sent straight to the bar as a caption hit at the icon's point. The
    // SC_CLOSE it produces is swallowed, so the child is still there to be inspected.
    Bar().SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(pt.x, pt.y));
    Pump();
    EXPECT_EQ(std::vector<UINT>{SC_CLOSE}, pChild->m_commands);
}

// The keys a person presses reach the bar through the frame: Alt alone, Alt with a
// mnemonic, F10.
TEST_F(MenuBarMDITest, TheFrameRoutesTheMenuKeys) {
    // The frame has to be active and focused, or the injected keys would not reach the frame that
    // routes them to the bar.
    m_pFrame->SetActiveWindow();
    m_pFrame->SetFocus();
    corvale::user::PressKey(VK_MENU);
    Pump();
    EXPECT_TRUE(Bar().IsInMenuMode()) << "Alt";
    corvale::user::PressKey(VK_RIGHT);
    Pump();
    // Right from the first item lights kView.
    EXPECT_EQ(kView, static_cast<int>(Bar().SendMessage(TB_GETHOTITEM)));
    corvale::user::PressKey(VK_F10);
    Pump();
    EXPECT_FALSE(Bar().IsInMenuMode()) << "F10 leaves menu mode";

    // Alt held with W goes through the frame's mnemonic handling and drops Window.
    corvale::user::PressKey('W', corvale::user::kAlt);
    Pump();
    EXPECT_EQ(std::vector<int>{kWindow}, m_pFrame->m_dropped) << "Alt+W";
}

}  // namespace
