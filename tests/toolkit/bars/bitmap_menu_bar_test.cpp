// A bitmap menu dropped from a toolbar button: placed below the button, joined to it by a
// window over the button that the skin paints, and both gone when the menu closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/bars/menu_bar_fixture.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace menubar_test;

// Walks the desktop's top-level windows and returns the first one the framework has permanently
// mapped to a COXShadowedItemWnd, or null when there is none; the test calls it both while the
// menu is open and after it has closed.
COXShadowedItemWnd* FindShadowedItemWindow() {
    for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        if (auto* pWnd = dynamic_cast<COXShadowedItemWnd*>(CWnd::FromHandlePermanent(hWnd)))
            return pWnd;
    return nullptr;
}

// Parameterised by skin name; each instance has a skinned app, a frame that reports its popups, a
// toolbar loaded from the test toolbar resource and a two-item bitmap menu.
class TrackFromBarTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ::InitCommonControls();
        corvale::user::ResetAnswers();
        m_app = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_app->SetCurrentSkin(GetParam()));
        m_pFrame = new RecordingFrame<CFrameWnd>;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Track", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(30, 30, 530, 330)));
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->m_bAutoMenuEnable = FALSE;
        ASSERT_TRUE(m_bar.Create(m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP));
        ASSERT_TRUE(m_bar.LoadToolBar(bars_test::kToolBarId));
        m_pFrame->RecalcLayout();
        m_menu.CreatePopupMenu();
        m_menu.AppendMenu(MF_STRING, 100, "&Back");
        m_menu.AppendMenu(MF_STRING, 101, "&Forward");
        Pump();
    }
    // The bar goes before its parent frame, and m_pMainWnd is cleared first so the frame's end is
    // not the main window's; DeleteTempMap drops the temporary CWnd wrappers FromHandle made
    // during the test.
    void TearDown() override {
        m_bar.DestroyWindow();
        m_app->m_pMainWnd = nullptr;
        m_pFrame->DestroyWindow();
        m_menu.DestroyMenu();
        m_app.reset();
        CWnd::DeleteTempMap();
    }

    std::unique_ptr<COXSkinnedApp> m_app;
    RecordingFrame<CFrameWnd>* m_pFrame = nullptr;
    COXCoolToolBar m_bar;
    COXBitmapMenu m_menu;
};

TEST_P(TrackFromBarTest, TheMenuDropsFromThePressedButtonJoinedToIt) {
    // GetItemRect and TB_SETHOTITEM take the button's index, while TB_PRESSBUTTON takes its
    // command id.
    const int nHistory = m_bar.CommandToIndex(bars_test::kHistoryId);
    m_bar.SendMessage(TB_PRESSBUTTON, bars_test::kHistoryId, TRUE);
    // Under the mouse as well, as the button clicked to open the menu is.
    m_bar.SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(nHistory));
    CRect rectButton;
    m_bar.GetItemRect(nHistory, &rectButton);
    m_bar.ClientToScreen(&rectButton);

    CRect rectPopup, rectShadow, rectStored;
    int nPlacement = 0;
    COLORREF clrTop = 0, clrBottom = 0, clrFace = 0;
    HWND hActive = nullptr;
    // Runs while the popup is on screen: records its rectangle, the rectangle the menu stores and
    // the shadowed window's pixels, then posts Escape so TrackPopupMenuFromBar returns.
    m_pFrame->m_onPopup = [&](HWND hPopup) {
        hActive = ::GetActiveWindow();
        ::GetWindowRect(hPopup, &rectPopup);
        rectStored = m_menu.GetButtonRect();
        if (COXShadowedItemWnd* pShadow = FindShadowedItemWindow()) {
            pShadow->GetWindowRect(&rectShadow);
            nPlacement = pShadow->GetPlacement();
            pShadow->UpdateWindow();
            CClientDC dc(pShadow);
            clrTop = dc.GetPixel(rectShadow.Width() / 2, 0);
            // Height - 4 - 1 is the button's own last row, above the 4 shadow rows the window
            // adds; for a 22-pixel button the window is 26 high and y is 21.
            clrBottom = dc.GetPixel(rectShadow.Width() / 2, rectShadow.Height() - 4 - 1);
            // x = 1 is just inside the button's left border, half way down.
            clrFace = dc.GetPixel(1, rectShadow.Height() / 2);
        }
        ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    m_menu.TrackPopupMenuFromBar(&m_bar, m_pFrame);
    // The popup overlaps the button's bottom row by one pixel.
    EXPECT_EQ(rectButton.bottom - 1, rectPopup.top) << "below the button";
    EXPECT_EQ(rectButton.left, rectPopup.left);
    // The stored rectangle is the button shrunk by one pixel at top and bottom.
    EXPECT_EQ(CRect(rectButton.left, rectButton.top + 1, rectButton.right, rectButton.bottom - 1), rectStored)
        << "the menu knows its button while it is open";
    EXPECT_EQ(CRect(rectButton.left, rectButton.top, rectButton.right + 4, rectButton.bottom + 4), rectShadow)
        << "the button's window reaches 4 pixels past it for the shadow";
    EXPECT_EQ(1, nPlacement) << "the menu opened below";
    EXPECT_EQ(m_pFrame->m_hWnd, hActive) << "the window over the button takes no activation from the menu's owner";
    // Pixel checks depend on the XP skin's drawing; the 2003 look is checked only for geometry and
    // lifetime.
    if (std::string(GetParam()) == "Office XP") {
        EXPECT_EQ(::GetSysColor(COLOR_BTNSHADOW), clrTop) << "the button's border";
        EXPECT_NE(::GetSysColor(COLOR_BTNSHADOW), clrBottom) << "open toward the menu";
        auto* pScheme = dynamic_cast<COXSkinXP*>(m_app->GetCurrentSkin());
        ASSERT_NE(nullptr, pScheme);
        EXPECT_EQ(pScheme->GetBackgroundColor(), clrFace)
            << "the button's face in the menu's column colour, not in the pressed colour";
    }
    EXPECT_EQ(nullptr, FindShadowedItemWindow()) << "gone with the menu";
    EXPECT_TRUE(m_menu.GetButtonRect().IsRectEmpty());

    m_bar.SendMessage(TB_PRESSBUTTON, bars_test::kHistoryId, FALSE);
    EXPECT_FALSE(m_menu.TrackPopupMenuFromBar(&m_bar, m_pFrame)) << "no pressed button, no drop-down command";
}

// Test names are the skin names without their first seven characters, "Office ": "XP" and "2003".
INSTANTIATE_TEST_SUITE_P(Looks, TrackFromBarTest, ::testing::Values("Office XP", "Office 2003"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(7);
                         });

}  // namespace
