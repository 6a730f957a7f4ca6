// The popup window that shows a menu while menus are customised, as the XP look paints
// it: flat frame with the image column, and the selected item framed.
#include <gtest/gtest.h>

#include <memory>

#include "platform/user/message_queue.h"
#include "toolkit/bars/bitmap_menu.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

namespace {

class CustomizePopupXPTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app = std::make_unique<COXSkinnedApp>();
        // The colour checks below hold only for the Office XP skin, so the test stops here if it
        // cannot be set or is not a COXSkinXP.
        ASSERT_TRUE(m_app->SetCurrentSkin("Office XP"));
        m_pSkin = dynamic_cast<COXSkinXP*>(GetCurrentSkin());
        ASSERT_NE(m_pSkin, nullptr);
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, 100, "&Open\tCtrl+O");
        m_menu.AppendMenu(MF_STRING, 101, "&Save");
        m_menu.AppendMenu(MF_STRING, 102, "&Close");
        m_organizer.ConvertMenu(&m_menu, FALSE);
        // The popup is shown at (120,90) with the organizer's converted items.
        ASSERT_TRUE(m_popup.TrackMenu(&m_menu, TPM_LEFTALIGN, 120, 90));
    }
    void TearDown() override {
        m_popup.DestroyWindow();
        // Pumps for 100 ms so the destroyed window's messages are handled before the organizer is
        // emptied and the app goes.
        corvale::user::PumpUntil([] { return false; }, 100);
        m_organizer.Empty(FALSE);
        m_app.reset();
    }
    // A pixel of the popup window, in window coordinates.
    COLORREF Pixel(int x, int y) {
        // A window DC is used so coordinates count from the frame's outer corner, not from the
        // client area.
        HDC hDC = ::GetWindowDC(m_popup.m_hWnd);
        const COLORREF clr = ::GetPixel(hDC, x, y);
        ::ReleaseDC(m_popup.m_hWnd, hDC);
        return clr;
    }
    // Where the client area starts in the window.
    CPoint ClientOrigin() {
        CRect window;
        m_popup.GetWindowRect(&window);
        CPoint origin(0, 0);
        m_popup.ClientToScreen(&origin);
        // The client origin's offset inside the window turns client item rectangles into window
        // coordinates for Pixel.
        return origin - window.TopLeft();
    }

    std::unique_ptr<COXSkinnedApp> m_app;
    COXSkinXP* m_pSkin = nullptr;
    COXBitmapMenuOrganizer m_organizer;
    COXBitmapMenu m_menu;
    COXBitmapMenuPopupWnd m_popup;
};

TEST_F(CustomizePopupXPTest, TheFrameIsFlatWithTheImageColumnAndTheSelectionIsFramed) {
    m_menu.SetSelectedItem(1);
    // RDW_FRAME repaints the non-client frame too, which holds the border and the image column
    // checked below.
    m_popup.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CRect window;
    m_popup.GetWindowRect(&window);
    const CPoint origin = ClientOrigin();
    // The checks read x = 0 as the border and x = 1 as the frame, so at least two pixels of frame
    // are needed.
    ASSERT_GT(origin.x, 1) << "the window has a frame to paint";

    EXPECT_EQ(Pixel(0, 0), ::GetSysColor(COLOR_BTNSHADOW)) << "the border";
    EXPECT_EQ(Pixel(window.Width() - 1, window.Height() / 2), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(window.Width() - 2, 1), m_pSkin->GetMenuBackgroundColor()) << "the frame beside the items";
    // The left frame pixel matches the image column colour, while the right one matches the menu
    // background.
    EXPECT_EQ(Pixel(1, window.Height() / 2), m_pSkin->GetBackgroundColor()) << "the image column in the frame";

    // Items: the first with its image column and body, the selected one framed.
    const CRect first = m_popup.GetItemRect(0) + origin;
    EXPECT_EQ(Pixel(first.left + 2, first.CenterPoint().y), m_pSkin->GetBackgroundColor());
    EXPECT_EQ(Pixel(first.right - 3, first.CenterPoint().y), m_pSkin->GetMenuBackgroundColor());
    const CRect selected = m_popup.GetItemRect(1) + origin;
    // The two rightmost columns of the selected item are the frame. Three pixels in from its right
    // edge, at right - 3, is the plain menu background.
    for (int nInset : {0, 1})
        EXPECT_EQ(Pixel(selected.right - 1 - nInset, selected.CenterPoint().y), ::GetSysColor(COLOR_BTNTEXT))
            << "the selection's double frame, inset " << nInset;
    EXPECT_EQ(Pixel(selected.right - 3, selected.CenterPoint().y), m_pSkin->GetMenuBackgroundColor());

    // Selecting another item moves the frame.
    m_menu.SetSelectedItem(2);
    // No repaint is asked for here: selecting item 2 must repaint the old and new items by itself.
    EXPECT_EQ(Pixel(selected.right - 1, selected.CenterPoint().y), m_pSkin->GetMenuBackgroundColor());
    const CRect third = m_popup.GetItemRect(2) + origin;
    EXPECT_EQ(Pixel(third.right - 1, third.CenterPoint().y), ::GetSysColor(COLOR_BTNTEXT));
}

}  // namespace
