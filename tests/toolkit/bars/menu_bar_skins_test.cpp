// The menu bar as the skins paint it: its drop-downs joined to their buttons, and the
// buttons of a maximised MDI child in each look.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/toolkit/bars/menu_bar_fixture.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace menubar_test;

// Reads through the window DC, so x and y are measured from the window's top-left corner,
// non-client area included, not from the client area. The DC is fetched and released on every
// call.
COLORREF WindowPixel(HWND hWnd, int x, int y) {
    HDC hDC = ::GetWindowDC(hWnd);
    const COLORREF clr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(hWnd, hDC);
    return clr;
}

class SkinnedMenuBarTest : public ::testing::TestWithParam<const char*> {
protected:
    // The skin is set on the application before the frame is created, so the frame and the bar it
    // holds are built in that look. The bitmap menu organizer is attached only after the bar has
    // been found.
    void SetUp() override {
        ::InitCommonControls();
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        m_app = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_app->SetCurrentSkin(GetParam()));
        m_pFrame = new RecordingFrame<COXMenuBarMDIFrameWnd>;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "Skins", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 620, 420),
                                     nullptr, MAKEINTRESOURCE(kMenuId)));
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->m_bAutoMenuEnable = FALSE;
        m_pBar = COXMenuBar::FindMenuBar(m_pFrame);
        ASSERT_NE(nullptr, m_pBar);
        m_pFrame->m_pBar = m_pBar;
        ASSERT_TRUE(m_organizer.AttachFrameWnd(m_pFrame));
        m_pFrame->RecalcLayout();
        Pump();
    }
    // Teardown runs in reverse order: the organizer lets go of the frame first, and the
    // application goes only after the frame's window is destroyed.
    void TearDown() override {
        m_organizer.DetachFrameWnd();
        m_app->m_pMainWnd = nullptr;
        m_pFrame->DestroyWindow();
        m_app.reset();
        CWnd::DeleteTempMap();
    }

    std::unique_ptr<COXSkinnedApp> m_app;
    RecordingFrame<COXMenuBarMDIFrameWnd>* m_pFrame = nullptr;
    COXMenuBar* m_pBar = nullptr;
    COXBitmapMenuOrganizer m_organizer;
};

// Where the drop-down overlaps its button its border stays open: the popup looks joined
// to the button; past the button the border runs on.
TEST_P(SkinnedMenuBarTest, ADropDownIsOpenTowardItsButton) {
    // Classic is skipped because its popups are the system's and are not painted by the skin.
    if (std::string(GetParam()) == "Classic")
        GTEST_SKIP() << "the Classic popups are the system's";
    CRect rectButton;
    m_pBar->GetItemRect(kFile, &rectButton);
    m_pBar->ClientToScreen(&rectButton);
    COLORREF clrUnderButton = 0;
    COLORREF clrPastButton = 0;
    COLORREF clrLeftBorder = 0;
    CRect rectPopup;
    // Popup-window x equals screen x minus the popup's left edge. The samples are taken on row 0,
    // the top edge: 4 pixels inside the button's left, and 6 pixels past its right. A reference
    // sample of the left border is taken 12 pixels down. Escape is then posted so the loop ends.
    m_pFrame->m_onPopup = [&](HWND hPopup) {
        ::GetWindowRect(hPopup, &rectPopup);
        clrUnderButton = WindowPixel(hPopup, rectButton.left + 4 - rectPopup.left, 0);
        clrPastButton = WindowPixel(hPopup, rectButton.right + 6 - rectPopup.left, 0);
        clrLeftBorder = WindowPixel(hPopup, 0, 12);
        ::PostMessage(hPopup, WM_KEYDOWN, VK_ESCAPE, 0);
    };
    m_pBar->HandleMenuKey('F');
    Pump();
    ASSERT_EQ(std::vector<int>{kFile}, m_pFrame->m_dropped);
    EXPECT_EQ(rectButton.bottom - 1, rectPopup.top) << "the popup overlaps its button by a pixel";
    // This guarantees that the sample taken past the button lies inside the popup, so the
    // comparison below means something.
    ASSERT_GT(rectPopup.right, rectButton.right + 6) << "the popup is wider than its button";
    EXPECT_EQ(clrLeftBorder, clrPastButton) << "the border along the top past the button";
    EXPECT_NE(clrLeftBorder, clrUnderButton) << "no border under the button";
}

// The MDI child's buttons are drawn in every look, and the held one differently.
TEST_P(SkinnedMenuBarTest, TheChildsButtonsAreDrawn) {
    // A plain child with both boxes, so the restore, minimise and close buttons all appear.
    auto* pChild = new CMDIChildWnd;
    ASSERT_TRUE(pChild->Create(nullptr, "Report", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                               m_pFrame));
    m_pFrame->MDIMaximize(pChild);
    m_pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    m_pFrame->RecalcLayout();
    Pump();
    ASSERT_NE(nullptr, m_pBar->GetMDIIcon());
    m_pBar->CalcMDIButtons();
    // Repaints the bar, frame included, then takes the pixel at (left + 1, top + 1) as the
    // background. It counts the pixels that differ from it and also returns every pixel, so that
    // two drawings of one button can be compared.
    auto glyphPixels = [this](int nButton) {
        m_pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        const CRect rect = m_pBar->GetMDIButtonRect(nButton);
        const COLORREF clrCorner = WindowPixel(m_pBar->m_hWnd, rect.left + 1, rect.top + 1);
        std::string pixels;
        int nOther = 0;
        // The button rects are in window coordinates, which matches WindowPixel's window DC.
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const COLORREF clr = WindowPixel(m_pBar->m_hWnd, x, y);
                nOther += clr != clrCorner ? 1 : 0;
                pixels += std::to_string(clr) + ",";
            }
        return std::make_pair(nOther, pixels);
    };
    for (int nButton = 0; nButton < 3; ++nButton) {
        ASSERT_FALSE(m_pBar->GetMDIButtonRect(nButton).IsRectEmpty());
        // The smallest glyph, the minimise bar, is a few pixels.
        EXPECT_GT(glyphPixels(nButton).first, 3) << GetParam() << " button " << nButton << " shows its glyph";
    }
    // Only Classic is checked for a drawing that changes while the button is held.
    if (std::string(GetParam()) == "Classic") {
        // Held down with the mouse on it: drawn pushed.
        const std::string released = glyphPixels(0).second;
        CRect rect = m_pBar->GetMDIButtonRect(0);
        CRect rectBar;
        m_pBar->GetWindowRect(&rectBar);
        rect.OffsetRect(rectBar.TopLeft());
        corvale::user::InjectMouseMove(rect.CenterPoint());
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, rect.CenterPoint());
        Pump();
        EXPECT_NE(released, glyphPixels(0).second) << "pushed";
        // Releases the held button so that no pressed state lasts into teardown.
        corvale::user::ResetInputState();
        Pump();
    }
}

// Each suite name is the skin name with its spaces removed, for example "Office XP" becomes
// "OfficeXP", because gtest names may not contain spaces.
INSTANTIATE_TEST_SUITE_P(Looks, SkinnedMenuBarTest, ::testing::Values("Classic", "Office XP", "Office 2003"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

}  // namespace
