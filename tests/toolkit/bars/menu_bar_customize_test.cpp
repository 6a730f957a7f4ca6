// The menu bar while the bars are customised: popups handed to the customiser instead of
// tracked, the button context menu and its delete command, and the press held on a button
// that starts its drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/toolkit/bars/menu_bar_fixture.h"

namespace {

using namespace menubar_test;

// Receives the bar's customisation notifications, keeps the events and a copy of the
// popup record, and answers one chosen event as handled.
class Customizer : public CWnd {
public:
    std::vector<int> m_events;
    OXMENUBARPOPUP m_popup{};
    int m_nHandled = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == OXCTBN_CUSTOMIZECMD) {
            const auto* pNotify = reinterpret_cast<NMCBCUSTOMIZE*>(lParam);
            m_events.push_back(pNotify->nCustomizeEventID);
            if (pNotify->nCustomizeEventID == ID_OXCUSTMB_SHOWPOPUP)
                m_popup = *reinterpret_cast<const OXMENUBARPOPUP*>(pNotify->lParam);
            return pNotify->nCustomizeEventID == m_nHandled ? 1 : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class MenuBarCustomizeTest : public MenuBarTest {
protected:
    void SetUp() override {
        MenuBarTest::SetUp();
        ASSERT_TRUE(m_customizer.CreateEx(0, AfxRegisterWndClass(0), "customizer", WS_POPUP, 0, 0, 10, 10, nullptr,
                                          nullptr));
        m_bar.SetCustomizeMode(TRUE, m_customizer.m_hWnd);
        m_customizer.m_events.clear();
    }
    void TearDown() override {
        m_bar.SetCustomizeMode(FALSE);
        m_customizer.DestroyWindow();
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        MenuBarTest::TearDown();
    }
    bool Saw(int nEvent) const {
        return std::find(m_customizer.m_events.begin(), m_customizer.m_events.end(), nEvent) !=
               m_customizer.m_events.end();
    }
    std::vector<CString> TopItems() {
        std::vector<CString> items;
        for (int i = 0; i < m_menu.GetMenuItemCount(); ++i)
            items.push_back(m_bar.GetMenuItemText(i));
        return items;
    }

    Customizer m_customizer;
};

TEST_F(MenuBarCustomizeTest, ADroppedItemsPopupGoesToTheCustomizerUntracked) {
    // A changed menu is stored before its popup is shown.
    m_bar.DeleteButton(kAbout);
    m_pFrame->m_messages.clear();
    m_bar.PostMessage(WM_OX_MENUBAR_DROPITEM, kFile);
    Pump();

    ASSERT_TRUE(Saw(ID_OXCUSTMB_SHOWPOPUP));
    EXPECT_EQ(m_customizer.m_popup.hMenu, ::GetSubMenu(m_menu.GetSafeHmenu(), kFile));
    CRect rectButton;
    m_bar.GetItemRect(kFile, &rectButton);
    m_bar.ClientToScreen(&rectButton);
    CPoint point;
    UINT nFlags = 0;
    int nDirection = 0;
    COXBitmapMenu::CalcPopupPosition(COXBitmapMenu::CalcMenuSize(m_menu.GetSubMenu(kFile)), rectButton,
                                     m_bar.m_dwStyle, point, nFlags, nDirection);
    EXPECT_EQ(CPoint(m_customizer.m_popup.x, m_customizer.m_popup.y), point) << "below the button";
    EXPECT_EQ(m_customizer.m_popup.nFlags, nFlags);
    EXPECT_TRUE(m_pFrame->m_dropped.empty()) << "no menu loop ran";
    EXPECT_EQ(m_bar.GetDroppedItem(), kFile);
    EXPECT_EQ(m_bar.m_nClosedItem, -1);
    EXPECT_FALSE(m_bar.SendMessage(TB_ISBUTTONPRESSED, kFile + 1)) << "the button is not held down";
    const std::vector<FrameMessage> menus = m_pFrame->Menus();
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.front().message, static_cast<UINT>(WM_OX_MENUSTATESAVED)) << "stored first";
}

// The WM_INITMENUPOPUP the bar receives while its context menu opens: the menu's items.
std::vector<std::string> g_contextItems;
WNDPROC g_pfnBarProc = nullptr;

LRESULT CALLBACK ContextMenuWatch(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (nMsg == WM_INITMENUPOPUP) {
        const HMENU hMenu = reinterpret_cast<HMENU>(wParam);
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
            char szText[64] = {};
            ::GetMenuString(hMenu, static_cast<UINT>(i), szText, sizeof(szText), MF_BYPOSITION);
            g_contextItems.push_back(std::to_string(::GetMenuItemID(hMenu, i)) + " " + szText);
        }
    }
    if (nMsg == WM_ENTERIDLE && wParam == MSGF_MENU && lParam != 0)
        ::PostMessage(reinterpret_cast<HWND>(lParam), WM_KEYDOWN, VK_ESCAPE, 0);
    return ::CallWindowProc(g_pfnBarProc, hWnd, nMsg, wParam, lParam);
}

TEST_F(MenuBarCustomizeTest, TheButtonContextMenuOffersDeleteAndAppearance) {
    g_contextItems.clear();
    g_pfnBarProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(m_bar.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ContextMenuWatch)));
    m_bar.DisplayCustomizeButtonContextMenu(kView, ButtonCentre(kView));
    ::SetWindowLongPtr(m_bar.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnBarProc));
    EXPECT_EQ(g_contextItems, (std::vector<std::string>{"32893 Delete", "0 ", "32894 Appearance..."}));

    // Tracked with the right button, from the bar.
    corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {0, ""});
    m_bar.DisplayCustomizeButtonContextMenu(kView, ButtonCentre(kView));
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_NE(corvale::user::ModalRecords().back().style & TPM_RIGHTBUTTON, 0u);
}

// Delete from the context menu: the customizer is asked first and may keep the button.
TEST_F(MenuBarCustomizeTest, DeleteTakesTheItemUnlessTheCustomizerHandlesIt) {
    const struct {
        const char* name;
        int nHandled;
        std::vector<CString> items;
    } cases[] = {
        {"handled by the customizer", ID_OXCUSTTB_DELETE, {"&File", "&view", "&Window", "&About"}},
        {"left to the bar", 0, {"&File", "&Window", "&About"}},
    };
    for (const auto& c : cases) {
        m_customizer.m_nHandled = c.nHandled;
        m_customizer.m_events.clear();
        m_bar.SetCustomizedButton(kView);
        corvale::user::QueueAnswer(corvale::user::ModalKind::PopupMenu, {ID_OXCUSTTB_DELETE, ""});
        m_bar.DisplayCustomizeButtonContextMenu(kView, ButtonCentre(kView));
        Pump();
        EXPECT_TRUE(Saw(ID_OXCUSTTB_DELETE)) << c.name;
        EXPECT_EQ(TopItems(), c.items) << c.name;
        EXPECT_EQ(m_bar.SendMessage(TB_BUTTONCOUNT), static_cast<LRESULT>(c.items.size())) << c.name;
    }
}

// A press held on a button for timer 412 asks the parent to start the button's drag; a
// release, a second click or leaving customise mode first starts nothing.
TEST_F(MenuBarCustomizeTest, APressHeldOnAButtonStartsItsDrag) {
    corvale::clock::UseVirtualClock(true);
    const POINT view = ButtonCentre(kView);
    corvale::user::InjectMouseMove(view);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, view);
    Pump();
    EXPECT_TRUE(m_pFrame->m_beginDrags.empty()) << "not before the delay";
    corvale::clock::Advance(200);
    corvale::user::PumpUntil([&] { return !m_pFrame->m_beginDrags.empty(); }, 1000);
    EXPECT_EQ(m_pFrame->m_beginDrags, std::vector<int>{kView + 1});
    EXPECT_EQ(m_pFrame->m_beginDragBars, std::vector<HWND>{m_bar.m_hWnd});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, view);
    Pump();

    // Released and moved before the delay.
    m_pFrame->m_beginDrags.clear();
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, view);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, view);
    corvale::user::InjectMouseMove(POINT{view.x + 1, view.y});
    Pump();
    corvale::clock::Advance(400);
    Pump();
    EXPECT_TRUE(m_pFrame->m_beginDrags.empty()) << "released";

    // A second click stops the first one's timer.
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, view);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, view);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, view);
    Pump();
    corvale::clock::Advance(400);
    Pump();
    EXPECT_TRUE(m_pFrame->m_beginDrags.empty()) << "second click";
    corvale::user::InjectMouseButton(WM_LBUTTONUP, view);
    Pump();

    // Customise mode left while the button is held.
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, view);
    Pump();
    m_bar.SetCustomizeMode(FALSE);
    corvale::clock::Advance(400);
    Pump();
    EXPECT_TRUE(m_pFrame->m_beginDrags.empty()) << "no longer customising";
    corvale::user::InjectMouseButton(WM_LBUTTONUP, view);
    Pump();
    corvale::clock::UseVirtualClock(false);
}

}  // namespace
