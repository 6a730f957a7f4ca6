/*
 * Drives COXMenuBar on the MenuBarTest fixture's frame and reads the results through what that
 * frame records: the messages it receives (filtered by Menus), the item indexes it lists in
 * m_dropped, and the bar's hot item. Keys enter through HandleMenuKey and the mouse through
 * ClickButton or injected input. Callbacks in m_onPopup steer each popup while its modal loop runs
 * inside Pump. The tests cover creation, the button per menu item, menu mode and arrow wrapping,
 * mnemonics, popup switching, command and disabled items, deleting buttons, the shared mouse hook,
 * and the bar's place in the frame's control bar list and saved bar state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/toolkit/bars/menu_bar_fixture.h"

namespace {

using namespace menubar_test;
using bars_test::ComCtlVersion;

TEST(MenuBarCreation, NeedsTheNewCommonControls) {
    // While version is alive the bar sees common controls 4.70. Its construction is expected to
    // throw a CNotSupportedException pointer, which MFC code frees with Delete().
    ComCtlVersion version(4, 70);
    BOOL bThrown = FALSE;
    try {
        COXMenuBar bar;
    } catch (CNotSupportedException* e) {
        bThrown = TRUE;
        e->Delete();
    }
    EXPECT_TRUE(bThrown) << "common controls 4.70 cannot carry a menu bar";
}

TEST_F(MenuBarTest, OneDropDownButtonAnItemAndTheBarFollowsTheMenu) {
    ASSERT_EQ(4, m_bar.SendMessage(TB_BUTTONCOUNT));
    for (int i = 0; i < 4; ++i) {
        TBBUTTON button{};
        m_bar.SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        // Each button's command id is its item index plus one and its dwData is the index, which
        // is why later checks pass kAbout + 1 and kWindow + 1 as button ids.
        EXPECT_EQ(i + 1, button.idCommand);
        EXPECT_EQ(TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE, button.fsStyle);
        EXPECT_EQ(static_cast<DWORD_PTR>(i), button.dwData);
    }
    EXPECT_EQ("&view", m_bar.GetMenuItemText(kView));
    EXPECT_TRUE(m_bar.IsWindowVisible());

    // SetMenu(nullptr) hides the bar, while an empty menu shows it with no buttons.
    EXPECT_TRUE(m_bar.SetMenu(nullptr));
    EXPECT_FALSE(m_bar.IsWindowVisible()) << "no menu: no bar";
    CMenu empty;
    empty.CreateMenu();
    EXPECT_TRUE(m_bar.SetMenu(empty.GetSafeHmenu()));
    EXPECT_TRUE(m_bar.IsWindowVisible()) << "an empty menu shows the bar";
    EXPECT_EQ(0, m_bar.SendMessage(TB_BUTTONCOUNT));
    // The bar lets go of the empty menu before the menu is destroyed.
    m_bar.SetMenu(nullptr);
    empty.DestroyMenu();
}

TEST_F(MenuBarTest, FindsTheBarOfTheMainWindow) {
    // With no argument FindMenuBar is expected to return the same bar as when it is given the
    // frame. A frame without a bar gives null.
    EXPECT_EQ(&m_bar, COXMenuBar::FindMenuBar());
    EXPECT_EQ(&m_bar, COXMenuBar::FindMenuBar(m_pFrame));
    CFrameWnd* pOther = new CFrameWnd;
    ASSERT_TRUE(pOther->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
    EXPECT_EQ(nullptr, COXMenuBar::FindMenuBar(pOther));
    pOther->DestroyWindow();
}

TEST_F(MenuBarTest, TheMenuKeyTogglesMenuMode) {
    // An edit control takes the focus first, so the test can check that leaving menu mode gives
    // the focus back to it.
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 100, 100, 120), m_pFrame, 1));
    edit.SetFocus();
    // Key 0 toggles menu mode. Entering it sends the frame WM_ENTERMENULOOP, WM_INITMENU with the
    // menu handle, and a WM_MENUSELECT highlighting item 0, in that order.
    EXPECT_TRUE(m_bar.HandleMenuKey(0));
    EXPECT_TRUE(m_bar.IsInMenuMode());
    EXPECT_EQ(m_bar.m_hWnd, ::GetFocus()) << "the bar takes the keys";
    EXPECT_EQ(0, HotItem());
    const std::vector<FrameMessage> entered = {
        {WM_ENTERMENULOOP, FALSE}, {WM_INITMENU, reinterpret_cast<WPARAM>(m_menu.GetSafeHmenu())},
        {WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE)}};
    EXPECT_EQ(entered, m_pFrame->m_messages);

    m_pFrame->m_messages.clear();
    EXPECT_TRUE(m_bar.HandleMenuKey(0));
    EXPECT_FALSE(m_bar.IsInMenuMode());
    EXPECT_EQ(edit.m_hWnd, ::GetFocus()) << "the focus goes back where it was";
    EXPECT_EQ(-1, HotItem());
    // Leaving sends only WM_EXITMENULOOP.
    EXPECT_EQ((std::vector<FrameMessage>{{WM_EXITMENULOOP, FALSE}}), m_pFrame->m_messages);
}

// The arrow keys in menu mode, as a table: the hot item before, the key, the hot item
// after and the WM_MENUSELECT the frame gets (-1 none).
TEST_F(MenuBarTest, ArrowsMoveTheHotItemAlongTheBar) {
    struct Case {
        int nHot;
        UINT nKey;
        int nHotAfter;
        int nSelected;
    };
    const Case cases[] = {
        {0, VK_RIGHT, 1, 1},
        {3, VK_RIGHT, 0, 0},  // past the last: the first again
        {0, VK_LEFT, 3, 3},   // before the first: the last, no child icon here
        {2, VK_LEFT, 1, 1},
    };
    // Each case sets the hot item, moves it with one key and then leaves menu mode again, so that
    // each case sends one WM_MENUSELECT and none carries over to the next.
    for (const Case& c : cases) {
        m_bar.SetMenuMode(TRUE, c.nHot);
        m_pFrame->m_messages.clear();
        EXPECT_TRUE(m_bar.HandleMenuKey(c.nKey));
        EXPECT_EQ(c.nHotAfter, HotItem()) << c.nHot << " key " << c.nKey;
        const std::vector<FrameMessage> selected = m_pFrame->Menus(WM_MENUSELECT);
        ASSERT_EQ(1U, selected.size());
        EXPECT_EQ(MAKEWPARAM(c.nSelected, MF_POPUP | MF_HILITE), selected[0].wParam);
        m_bar.SetMenuMode(FALSE, 0);
    }
    EXPECT_FALSE(m_bar.HandleMenuKey(VK_RIGHT)) << "outside menu mode the arrows are not the bar's";
}

TEST_F(MenuBarTest, AMnemonicOpensItsPopupWhateverItsCase) {
    // The mnemonic in "&view" is lower case, yet the upper-case key finds it.
    EXPECT_TRUE(m_bar.HandleMenuKey('V')) << "\"&view\" is found by the upper-case key";
    Pump();
    EXPECT_EQ(std::vector<int>{kView}, m_pFrame->m_dropped);
    EXPECT_EQ(-1, m_bar.GetDroppedItem()) << "closed again";
    EXPECT_FALSE(m_bar.HandleMenuKey('Q')) << "no item has Q";
}

TEST_F(MenuBarTest, EscapeInAPopupLeavesTheBarInMenuModeWithThatItemHot) {
    // Enters menu mode on item 0, then Right moves to kView.
    m_bar.HandleMenuKey(0);
    m_bar.HandleMenuKey(VK_RIGHT);
    ASSERT_EQ(kView, HotItem());
    // Enter drops the hot item. When its popup closes, the bar stays in menu mode with kView hot
    // and the focus still on the bar, and only an Escape sent to the bar itself leaves menu mode.
    EXPECT_TRUE(m_bar.HandleMenuKey(VK_RETURN));
    Pump();
    EXPECT_EQ(std::vector<int>{kView}, m_pFrame->m_dropped);
    EXPECT_TRUE(m_bar.IsInMenuMode());
    EXPECT_EQ(kView, HotItem());
    EXPECT_EQ(m_bar.m_hWnd, ::GetFocus());
    EXPECT_TRUE(m_bar.HandleMenuKey(VK_ESCAPE));
    EXPECT_FALSE(m_bar.IsInMenuMode());
}

TEST_F(MenuBarTest, RightAndLeftInAnOpenPopupMoveToTheNeighboursPopup) {
    int nStep = 0;
    // Called once for every popup shown. nStep is clamped at 2, so any further popup is closed
    // with Escape.
    m_pFrame->m_onPopup = [&nStep](HWND hPopup) {
        // File, then Right to view, then Left back to File, then Escape.
        const WPARAM keys[] = {VK_RIGHT, VK_LEFT, VK_ESCAPE};
        ::PostMessage(hPopup, WM_KEYDOWN, keys[std::min(nStep++, 2)], 0);
    };
    m_bar.HandleMenuKey('F');
    Pump();
    EXPECT_EQ((std::vector<int>{kFile, kView, kFile}), m_pFrame->m_dropped);
    const std::vector<FrameMessage> loops = m_pFrame->Menus(WM_ENTERMENULOOP);
    // Moving between neighbours reuses the single menu loop, and the closing Escape returns to
    // menu mode without sending WM_EXITMENULOOP.
    EXPECT_EQ(1U, loops.size()) << "one menu loop for the whole walk";
    EXPECT_TRUE(m_pFrame->Menus(WM_EXITMENULOOP).empty()) << "Escape went back to menu mode";
    EXPECT_EQ(kFile, HotItem());
}

TEST_F(MenuBarTest, RightOnASubmenuItemOpensTheSubmenuFirst) {
    int nStep = 0;
    m_pFrame->m_onPopup = [&nStep](HWND hPopup) {
        // view: Down to History, Down to Zoom, Right opens Zoom; then Escape closes Zoom
        // (view shows again) and Escape closes view.
        if (nStep++ == 0) {
            ::PostMessage(hPopup, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessage(hPopup, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessage(hPopup, WM_KEYDOWN, VK_RIGHT, 0);
        } else {
            ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
        }
    };
    // The callback runs for the View popup, for Zoom and again for View, so m_dropped holds kView
    // three times. Right on Zoom opened the submenu and did not move to Window.
    m_bar.HandleMenuKey('V');
    Pump();
    EXPECT_EQ((std::vector<int>{kView, kView, kView}), m_pFrame->m_dropped) << "Zoom opened, Window did not";
    EXPECT_TRUE(m_bar.IsInMenuMode()) << "only the Escape that closed view returns to menu mode";
    EXPECT_EQ(kView, HotItem());
}

TEST_F(MenuBarTest, AClickOnTheOpenItemsButtonClosesItWithoutReopening) {
    // The click lands on File's own button while its popup is open. The popup closes and does not
    // reopen, and m_nClosedItem is back at -1 afterwards, so the next click is not treated as the
    // closing one.
    m_pFrame->m_onPopup = [this](HWND) { ClickButton(kFile); };
    ClickButton(kFile);
    Pump();
    EXPECT_EQ(std::vector<int>{kFile}, m_pFrame->m_dropped);
    EXPECT_EQ(-1, m_bar.GetDroppedItem());
    EXPECT_EQ(-1, m_bar.m_nClosedItem);

    // The next click opens it again.
    m_pFrame->m_onPopup = nullptr;
    ClickButton(kFile);
    Pump();
    EXPECT_EQ((std::vector<int>{kFile, kFile}), m_pFrame->m_dropped);
}

TEST_F(MenuBarTest, MovingOntoAnotherButtonSwitchesThePopup) {
    int nStep = 0;
    // On the first popup the mouse moves onto Window's button, which switches to that popup. The
    // second popup is then closed with Escape.
    m_pFrame->m_onPopup = [this, &nStep](HWND hPopup) {
        if (nStep++ == 0)
            corvale::user::InjectMouseMove(ButtonCentre(kWindow));
        else
            ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    ClickButton(kFile);
    Pump();
    EXPECT_EQ((std::vector<int>{kFile, kWindow}), m_pFrame->m_dropped);
}

TEST_F(MenuBarTest, ATopLevelCommandGoesToTheFrame) {
    // About has no submenu, so the click sends WM_COMMAND with kAboutId to the frame instead of
    // dropping anything, and its button is released again afterwards.
    ClickButton(kAbout);
    Pump();
    EXPECT_TRUE(m_pFrame->m_dropped.empty()) << "nothing drops";
    EXPECT_EQ((std::vector<FrameMessage>{{WM_COMMAND, kAboutId}}), m_pFrame->Menus(WM_COMMAND));
    EXPECT_FALSE(m_bar.SendMessage(TB_ISBUTTONPRESSED, kAbout + 1)) << "released again";
}

TEST_F(MenuBarTest, ADisabledItemOpensNothing) {
    // Only the menu item is grayed. Its button follows once the idle update runs, while File's
    // button stays enabled.
    m_menu.EnableMenuItem(kWindow, MF_BYPOSITION | MF_GRAYED);
    m_bar.HandleMenuKey('W');
    Pump();
    EXPECT_TRUE(m_pFrame->m_dropped.empty());
    m_bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(m_bar.SendMessage(TB_ISBUTTONENABLED, kWindow + 1)) << "its button is disabled";
    EXPECT_TRUE(m_bar.SendMessage(TB_ISBUTTONENABLED, kFile + 1));
}

TEST_F(MenuBarTest, DeletingAButtonDeletesItsItemAndRenumbersTheRest) {
    // Deleting button 0 removes item 0 as well. The remaining buttons take command ids index plus
    // one again, so Window's mnemonic now drops index 1.
    m_bar.DeleteButton(kFile);
    ASSERT_EQ(3, m_menu.GetMenuItemCount());
    EXPECT_EQ("&view", m_bar.GetMenuItemText(0));
    TBBUTTON button{};
    m_bar.SendMessage(TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&button));
    EXPECT_EQ(1, button.idCommand);
    EXPECT_TRUE(m_bar.HandleMenuKey('W'));
    Pump();
    EXPECT_EQ(std::vector<int>{1}, m_pFrame->m_dropped) << "Window moved to 1, and its mnemonic with it";
}

// The shared mouse hook lives as long as any menu bar.
TEST_F(MenuBarTest, TheSharedHookLivesWhileAnyBarDoes) {
    // The count and the hook are shared across bars. The hook stays while at least one bar is
    // alive and is removed when the last one is destroyed.
    EXPECT_EQ(1, COXMenuBar::GetLiveMenuBarCount());
    {
        COXMenuBar second;
        ASSERT_TRUE(second.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, ID_OX_MENUBAR + 1));
        EXPECT_EQ(2, COXMenuBar::GetLiveMenuBarCount());
        second.DestroyWindow();
    }
    EXPECT_EQ(1, COXMenuBar::GetLiveMenuBarCount());
    EXPECT_TRUE(COXMenuBar::IsMouseHookInstalled()) << "the first bar keeps its hot tracking";
    m_bar.DestroyWindow();
    EXPECT_EQ(0, COXMenuBar::GetLiveMenuBarCount());
    EXPECT_FALSE(COXMenuBar::IsMouseHookInstalled());
}

// The bar is one of its frame's control bars from its creation until its window goes, so
// that the frame lays it out and keeps its place with the others'.
TEST_F(MenuBarTest, TheFrameListsTheBarWhileItsWindowLives) {
    // Counts how many times the bar appears in the frame's control bar list, so that a duplicate
    // entry would show as 2.
    auto listed = [this] {
        int nCount = 0;
        for (POSITION pos = m_pFrame->m_listControlBars.GetHeadPosition(); pos != nullptr;)
            nCount += m_pFrame->m_listControlBars.GetNext(pos) == &m_bar ? 1 : 0;
        return nCount;
    };
    EXPECT_EQ(1, listed());
    EXPECT_EQ(&m_bar, m_pFrame->GetControlBar(ID_OX_MENUBAR));
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(1, listed()) << "docking does not enter it twice";
    m_bar.DestroyWindow();
    EXPECT_EQ(0, listed());
}

// The frame's saved bar state holds the menu bar: a bar hidden when the state was saved
// is hidden again when it is loaded.
TEST_F(MenuBarTest, TheFramesBarStateKeepsTheMenuBar) {
    constexpr const char* kState = "MenuBarState";
    // The bar is docked first so that it is part of the frame's dock layout, then hidden before
    // the state is saved.
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&m_bar, AFX_IDW_DOCKBAR_TOP);
    m_pFrame->ShowControlBar(&m_bar, FALSE, FALSE);
    m_pFrame->SaveBarState(kState);
    const int nBars = static_cast<int>(m_app.GetProfileInt("MenuBarState-Summary", "Bars", 0));
    auto barSection = [](int n) {
        CString sSection;
        sSection.Format("MenuBarState-Bar%d", n);
        return sSection;
    };
    bool bStored = false;
    // Looks through every bar section the summary lists for one whose BarID is the menu bar's.
    for (int n = 0; n < nBars; ++n)
        bStored = bStored || m_app.GetProfileInt(barSection(n), "BarID", 0) == ID_OX_MENUBAR;
    EXPECT_TRUE(bStored) << "the menu bar is among the " << nBars << " bars stored";
    m_pFrame->ShowControlBar(&m_bar, TRUE, FALSE);
    ASSERT_TRUE(m_bar.IsWindowVisible());
    m_pFrame->LoadBarState(kState);
    EXPECT_FALSE(m_bar.IsWindowVisible());
    // Deletes the registry sections that SaveBarState wrote, so that later runs start without
    // them. This is skipped when the application has no registry key.
    if (HKEY hApp = m_app.GetAppRegistryKey()) {
        ::RegDeleteKey(hApp, "MenuBarState-Summary");
        for (int n = 0; n < nBars; ++n)
            ::RegDeleteKey(hApp, barSection(n));
        ::RegCloseKey(hApp);
    }
}

}  // namespace
