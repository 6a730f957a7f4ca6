// Owner-drawn menu items reach their menu's object through the owner window, as
// controls reach theirs: WM_DRAWITEM names the menu, WM_MEASUREITEM only the item, which
// is looked up in the popup being tracked or else in the window's own menu.
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/menu_loop.h"
#include "platform/user/test_answers.h"

namespace {

constexpr UINT kItemId = 4711;

// DrawItem and MeasureItem log the item ids they get; MeasureItem answers 120 by 30, and with
// endTracking set it ends menu tracking from inside the layout, so TrackPopupMenu returns without
// user input.
class CRecordingMenu : public CMenu {
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { drawn.push_back(lpDIS->itemID); }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override {
        measured.push_back(lpMIS->itemID);
        lpMIS->itemWidth = 120;
        lpMIS->itemHeight = 30;
        if (endTracking)
            ::EndMenu();
    }
    std::vector<UINT> drawn;
    std::vector<UINT> measured;
    bool endTracking = false;
};

class OwnerDrawMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        // The frame is created with new and only destroyed in TearDown; an MFC frame window
        // deletes its own object when its window is destroyed.
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(m_popup.CreatePopupMenu());
        // For an owner-drawn item the last argument is item data, not text.
        ASSERT_TRUE(m_popup.AppendMenu(MF_OWNERDRAW, kItemId, reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(7))));
    }
    void TearDown() override {
        m_frame->DestroyWindow();
        corvale::user::ResetAnswers();
    }
    LRESULT Measure(UINT id, MEASUREITEMSTRUCT& mis) {
        mis.CtlType = ODT_MENU;
        mis.itemID = id;
        // wParam 0 is what a menu's measure message carries, so only the item id identifies the
        // item.
        return m_frame->SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    }
    CFrameWnd* m_frame = nullptr;
    CRecordingMenu m_popup;
};

TEST_F(OwnerDrawMenuTest, DrawItemGoesToTheMenuObjectTheMessageNames) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = kItemId;
    // For menus hwndItem carries the HMENU, which MFC maps back to m_popup because that object
    // created the menu.
    dis.hwndItem = reinterpret_cast<HWND>(m_popup.m_hMenu);
    m_frame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(m_popup.drawn, std::vector<UINT>{kItemId});

    CMenu plain;
    ASSERT_TRUE(plain.CreatePopupMenu());
    // After Detach the handle has no CMenu object, so the second draw reaches nobody and drawn
    // keeps one entry.
    HMENU bare = plain.Detach();  // a menu without an object of its own
    dis.hwndItem = reinterpret_cast<HWND>(bare);
    m_frame->SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(m_popup.drawn.size(), 1u);
    ::DestroyMenu(bare);
}

TEST_F(OwnerDrawMenuTest, MeasureItemFindsThePopupOfTheWindowsMenu) {
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_popup.m_hMenu), "&File"));
    // With the popup inside the frame's own menu, the id can be found without any tracking.
    ASSERT_TRUE(m_frame->SetMenu(&bar));
    MEASUREITEMSTRUCT mis{};
    Measure(kItemId, mis);
    EXPECT_EQ(m_popup.measured, std::vector<UINT>{kItemId});
    EXPECT_EQ(mis.itemWidth, 120u);
    EXPECT_EQ(mis.itemHeight, 30u);

    MEASUREITEMSTRUCT other{};
    // The id after kItemId is in no popup, so the default handling runs and MeasureItem is not
    // called.
    Measure(kItemId + 1, other);
    EXPECT_EQ(m_popup.measured.size(), 1u) << "an item no popup holds takes the default handling";
    m_frame->SetMenu(nullptr);
    // The popup is removed from the bar first, because DestroyMenu also destroys submenus and
    // would take m_popup's menu with it.
    bar.RemoveMenu(0, MF_BYPOSITION);
    bar.DestroyMenu();
}

TEST_F(OwnerDrawMenuTest, MeasureItemFindsThePopupBeingTracked) {
    m_popup.endTracking = true;
    // The first layout measure calls EndMenu, so tracking ends at once.
    m_popup.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, m_frame);
    ASSERT_FALSE(m_popup.measured.empty()) << "laying the tracked popup out measures its owner-drawn item";
    EXPECT_EQ(m_popup.measured.front(), kItemId);
    EXPECT_EQ(AfxGetThreadState()->m_hTrackingMenu, nullptr) << "the tracked popup is forgotten afterwards";

    m_popup.measured.clear();
    MEASUREITEMSTRUCT mis{};
    // The popup is neither being tracked nor part of the frame's menu, so the lookup finds
    // nothing.
    Measure(kItemId, mis);
    EXPECT_TRUE(m_popup.measured.empty()) << "outside tracking a popup that is not the window's menu is not found";
}

}  // namespace
