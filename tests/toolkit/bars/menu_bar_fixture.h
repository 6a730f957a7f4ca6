// A frame with a menu bar showing the toolkit's test menu: "&File" and "&view" popups,
// "&Window", and the command "&About". The frame records what the bar tells it and can
// act while a popup is open (the menu loop's idle message).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "afxext.h"
#include "afxwin.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/toolkit/bars/cool_toolbar_fixture.h"
#include "toolkit/bars/menu_bar.h"

namespace menubar_test {

constexpr UINT kMenuId = 45000;
constexpr UINT kAboutId = 45013;
constexpr int kFile = 0;
constexpr int kView = 1;
constexpr int kWindow = 2;
constexpr int kAbout = 3;

// The menu bar with its protected parts open to the tests.
class TestMenuBar : public COXMenuBar {
public:
    using COXMenuBar::m_dwStyle;
    using COXMenuBar::m_nClosedItem;
};

// One message the frame received from the bar.
struct FrameMessage {
    UINT message;
    WPARAM wParam;
    bool operator==(const FrameMessage&) const = default;
};

inline bool IsMenuMessage(UINT message) {
    return message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP || message == WM_INITMENU ||
           message == WM_MENUSELECT || message == WM_COMMAND || message == WM_OX_MENUSTATESAVED ||
           message == WM_OX_MENUSTATELOADED;
}

// Records the menu messages and runs m_onPopup once for every popup that opens (the
// popup's window and the item the bar dropped).
template <class Base>
class RecordingFrame : public Base {
public:
    std::vector<FrameMessage> m_messages;
    std::vector<int> m_dropped;
    // The buttons whose drag the bar asked for (TBN_BEGINDRAG), and from which bar.
    std::vector<int> m_beginDrags;
    std::vector<HWND> m_beginDragBars;
    std::function<void(HWND)> m_onPopup;
    COXMenuBar* m_pBar = nullptr;

    std::vector<FrameMessage> Menus(UINT nOnly = 0) const {
        std::vector<FrameMessage> result;
        for (const FrameMessage& m : m_messages)
            if (nOnly == 0 || m.message == nOnly)
                result.push_back(m);
        return result;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The menu loop's own enter and exit (TRUE) and the controls' notifications
        // (WM_COMMAND from a window) are not the bar's.
        const bool bLoopsOwn = (message == WM_ENTERMENULOOP || message == WM_EXITMENULOOP) && wParam != FALSE;
        const bool bNotification = message == WM_COMMAND && lParam != 0;
        if (IsMenuMessage(message) && !bLoopsOwn && !bNotification)
            m_messages.push_back({message, message == WM_COMMAND ? LOWORD(wParam) : wParam});
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TBN_BEGINDRAG) {
            m_beginDrags.push_back(reinterpret_cast<NMTOOLBAR*>(lParam)->iItem);
            m_beginDragBars.push_back(reinterpret_cast<NMHDR*>(lParam)->hwndFrom);
        }
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && lParam != 0) {
            const HWND hPopup = reinterpret_cast<HWND>(lParam);
            if (m_shown != hPopup) {
                m_shown = hPopup;
                m_dropped.push_back(m_pBar != nullptr ? m_pBar->GetDroppedItem() : -2);
                if (m_onPopup)
                    m_onPopup(hPopup);
                else
                    ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
            }
        }
        return Base::WindowProc(message, wParam, lParam);
    }

private:
    HWND m_shown = nullptr;
};

// Pumps the thread's messages until none are left (a bounded number of rounds).
inline void Pump() {
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::InitCommonControls();
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        m_app.SetRegistryKey("Brackwen");
        ForgetStoredMenus();
        m_pFrame = new RecordingFrame<CFrameWnd>;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 400)));
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->m_bAutoMenuEnable = FALSE;
        ASSERT_TRUE(m_menu.LoadMenu(kMenuId));
        ASSERT_TRUE(m_bar.Create(m_pFrame));
        m_pFrame->m_pBar = &m_bar;
        m_bar.SetMenu(m_menu.GetSafeHmenu());
        m_pFrame->RecalcLayout();
        Pump();
        m_pFrame->m_messages.clear();
    }
    void TearDown() override {
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        m_pFrame->DestroyWindow();
        m_menu.DestroyMenu();
        ForgetStoredMenus();
        CWnd::DeleteTempMap();
    }
    // The menus a test stored must not reach the next one's bar.
    void ForgetStoredMenus() {
        if (HKEY hApp = m_app.GetAppRegistryKey()) {
            for (const char* pszName : {"", "CReport"})
                ::RegDeleteKey(hApp, COXMenuBar::MenuSection(pszName));
            ::RegCloseKey(hApp);
        }
    }
    // The centre of an item's button on the screen.
    POINT ButtonCentre(int nIndex) {
        CRect rect;
        m_bar.GetItemRect(nIndex, &rect);
        return corvale::user::ScreenPointOf(m_bar.m_hWnd, rect.CenterPoint());
    }
    void ClickButton(int nIndex) {
        const POINT pt = ButtonCentre(nIndex);
        corvale::user::InjectMouseMove(pt);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, pt);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, pt);
    }
    int HotItem() { return static_cast<int>(m_bar.SendMessage(TB_GETHOTITEM)); }

    CWinApp m_app{"MenuBarTest"};
    RecordingFrame<CFrameWnd>* m_pFrame = nullptr;
    TestMenuBar m_bar;
    CMenu m_menu;
};

}  // namespace menubar_test
