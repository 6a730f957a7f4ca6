/*
 * Tests the list control that shows one shortcut-bar group's items, using a real bar on the
 * headless screen with injected mouse and keys and a virtual clock. SHBListCtrlTest builds one bar
 * with one expanded group and fills it through the bar's item calls. It then reads geometry,
 * pixels and the hot, pressed and selected items back from the list; each step that changes the
 * screen is followed by Pump so messages and painting settle first. SHBListDragTest builds two
 * bars side by side that share one image list and drives whole drag gestures between their lists.
 * Notifications reach the recording parent, whose refused set lets a test turn down a change.
 */
#include "toolkit/views/shb_list_ctrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/views/shb_test_support.h"
#include "toolkit/views/shb_item_record.h"

namespace {

using shb_testing::ShortcutBarTest;

using Codes = std::vector<UINT>;

// Fixture for tests that work in a single group; the two image lists are built once per fixture
// and reused when MakeList runs again.
class SHBListCtrlTest : public ShortcutBarTest {
  protected:
    // A bar with one expanded group of nItems items and the list that shows them.
    COXSHBListCtrl& MakeList(int nItems, int nView = SHB_LARGEICON, DWORD dwBarStyle = SHBSTYLE_DEFAULT,
                             int nBarHeight = kBarHeight) {
        // MakeBar replaces any earlier bar, so each call starts from a bar with no groups.
        MakeBar(dwBarStyle, CRect(0, 0, kBarWidth, nBarHeight));
        // The group is made with view nView, so a test chooses large or small icons here; its
        // handle is kept for every later item call.
        m_hGroup = m_bar->InsertGroup("Items", -1, -1, -1, 0, nView);
        // Expanding gives the group's list the bar's child area, so its client rect and item rects
        // hold real values when the tests read them.
        m_bar->ExpandGroup(m_hGroup);
        // The image lists live in the fixture, so they are created only on the first call and
        // reused by any later one.
        if (m_large.GetSafeHandle() == nullptr) {
            // Three 32-pixel squares for large icons and three 16-pixel ones for small icons,
            // filled with ImageColor(0), ImageColor(1) and ImageColor(2).
            MakeImages(m_large, 32, 3);
            MakeImages(m_small, 16, 3);
        }
        m_bar->SetLCImageList(m_hGroup, &m_large, LVSIL_NORMAL);
        m_bar->SetLCImageList(m_hGroup, &m_small, LVSIL_SMALL);
        // Item i gets image i % 3, so items 0, 1, 2 and 3 get images 0, 1, 2 and 0, always within
        // the three-image lists.
        for (int i = 0; i < nItems; ++i)
            m_bar->InsertLCItem(m_hGroup, i, ("Item " + std::to_string(i)).c_str(), i % 3);
        // Layout and painting finish here, before the caller reads rects or pixels.
        Pump();
        return *m_bar->GetGroupListCtrl(m_hGroup);
    }
    // Puts nCode in rect.left before the call, the way LVM_GETITEMRECT takes its code in the
    // rectangle's left field; the tests pass -1 for the whole item row and LVIR_ICON or LVIR_LABEL
    // for one part.
    static CRect Rect(const COXSHBListCtrl& list, int nItem, int nCode) {
        CRect rect;
        rect.left = nCode;
        list.GetItemRect(nItem, &rect, static_cast<UINT>(nCode));
        return rect;
    }

    // Handle of the group made by MakeList; later item inserts and sorts go through it.
    HSHBGROUP m_hGroup = nullptr;
    CImageList m_large;
    CImageList m_small;
};

// Whole items start 2 pixels down, and each item begins 6 pixels below the previous one's bottom:
// with item 0 ending at bottom B, item 1's top must be B + 6.
TEST_F(SHBListCtrlTest, LargeIconsStackSixPixelsApartBelowATwoPixelInset) {
    COXSHBListCtrl& list = MakeList(3);
    CRect rectClient;
    list.GetClientRect(&rectClient);
    const CRect first = Rect(list, 0, -1);
    EXPECT_EQ(first.top, 2);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(Rect(list, i, -1).top, Rect(list, i - 1, -1).bottom + 6) << "item " << i;
    // The framed icon is centred, the label just below it.
    const CRect icon = Rect(list, 0, LVIR_ICON);
    // 38 = 32 + 6, the 32-pixel image plus its frame. The box is centred, so in a client 190
    // pixels wide its left edge would be (190 - 38) / 2 = 76.
    EXPECT_EQ(icon.Size(), CSize(38, 38));
    EXPECT_EQ(icon.left, (rectClient.Width() - 38) / 2);
    EXPECT_EQ(Rect(list, 0, LVIR_LABEL).top, icon.bottom);
    // The whole item spans the full client width, from 0 to the right edge, unlike its icon and
    // label parts.
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.right, rectClient.right);
    // The icon's colour shows inside its frame.
    EXPECT_EQ(Pixel(list, icon.CenterPoint()), ImageColor(0));
}

// With 16-pixel images the framed icon is 22 by 22 and sits at the left edge. The label starts
// where the icon ends, and their vertical centres may differ by one pixel from rounding.
TEST_F(SHBListCtrlTest, SmallIconsPutTheLabelBesideTheIcon) {
    COXSHBListCtrl& list = MakeList(3, SHB_SMALLICON);
    const CRect icon = Rect(list, 1, LVIR_ICON);
    const CRect label = Rect(list, 1, LVIR_LABEL);
    EXPECT_EQ(icon.Size(), CSize(22, 22));
    EXPECT_EQ(icon.left, 0);
    EXPECT_EQ(label.left, icon.right);
    EXPECT_LE(std::abs(label.CenterPoint().y - icon.CenterPoint().y), 1) << "centred on each other";
    // The 6-pixel gap between items holds in the small-icon view too.
    EXPECT_EQ(Rect(list, 1, -1).top, Rect(list, 0, -1).bottom + 6);
}

// Index 3 equals the count of the three-image list, so it is one past the last image. The list
// reports -1 for it and gives the icon part an empty rect.
TEST_F(SHBListCtrlTest, AnImageIndexAtTheCountDrawsNoIcon) {
    COXSHBListCtrl& list = MakeList(2);
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    item.iImage = 3;
    ASSERT_TRUE(list.SetItem(&item));
    Pump();
    EXPECT_EQ(list.GetItemImage(1), -1);
    EXPECT_TRUE(Rect(list, 1, LVIR_ICON).IsRectEmpty());
    const CRect whole = Rect(list, 1, -1);
    // With no icon drawn, a pixel just inside the item's top edge at its centre shows the list's
    // default background, COLOR_BTNSHADOW.
    EXPECT_EQ(Pixel(list, CPoint(whole.CenterPoint().x, whole.top + 1)), ::GetSysColor(COLOR_BTNSHADOW));
    // Item 0 keeps its valid image 0, so only the out-of-range index was turned away.
    EXPECT_EQ(list.GetItemImage(0), 0);
}

// A 200-pixel bar is too short for 12 large items, so a down button shows and there is no up
// button while the list is at the top.
TEST_F(SHBListCtrlTest, ScrollingToTheEndSwapsTheButtons) {
    COXSHBListCtrl& list = MakeList(12, SHB_LARGEICON, SHBSTYLE_DEFAULT, 200);
    EXPECT_TRUE(list.GetScrollUpRect().IsRectEmpty());
    ASSERT_FALSE(list.GetScrollDownRect().IsRectEmpty());
    CRect rectClient;
    list.GetClientRect(&rectClient);
    // The down button is 16 by 16, flush with the right edge and 2 pixels above the bottom: for a
    // client bottom of B it spans B - 18 to B - 2.
    EXPECT_EQ(list.GetScrollDownRect(),
              CRect(rectClient.right - 16, rectClient.bottom - 18, rectClient.right, rectClient.bottom - 2));

    // The down button scrolls one item at a time until the last one shows.
    int nClicks = 0;
    // The 20-click cap ends the loop if the button never goes away; reaching the cap fails the
    // check that follows.
    while (!list.GetScrollDownRect().IsRectEmpty() && nClicks < 20) {
        Click(list, list.GetScrollDownRect().CenterPoint());
        ++nClicks;
    }
    EXPECT_LT(nClicks, 20);
    EXPECT_TRUE(list.GetScrollDownRect().IsRectEmpty());
    EXPECT_FALSE(list.GetScrollUpRect().IsRectEmpty());
    // At the end, the last item sits flush with the 2-pixel bottom inset, matching the 2-pixel
    // inset at the top.
    EXPECT_EQ(Rect(list, 11, -1).bottom, rectClient.bottom - 2) << "the last item ends at the usable bottom";
    // Scroll returns FALSE when there is nothing further down to bring into view.
    EXPECT_FALSE(list.Scroll(0, 10)) << "nothing below the last item";

    // Bringing item 0 back into view resets the offset to (0, 0) and hides the up button again.
    ASSERT_TRUE(list.EnsureVisible(0, FALSE));
    EXPECT_EQ(list.GetScrollOffset(), CPoint(0, 0));
    EXPECT_TRUE(list.GetScrollUpRect().IsRectEmpty());
}

// A pixel just inside the button's top-left corner is sampled while the button is up and again
// while it is held. Only the virtual clock drives the repeat timer.
TEST_F(SHBListCtrlTest, TheButtonsLookPushedWhileHeld) {
    COXSHBListCtrl& list = MakeList(12, SHB_LARGEICON, SHBSTYLE_DEFAULT, 200);
    const CRect down = list.GetScrollDownRect();
    // Up: a raised button, its frame lit at the top-left.
    const COLORREF clrRaised = Pixel(list, CPoint(down.left + 1, down.top + 1));
    // The mouse moves over the button before the press, as a real pointer would.
    MoveMouse(list, down.CenterPoint());
    Button(list, WM_LBUTTONDOWN, down.CenterPoint());
    const CRect downAfter = list.GetScrollDownRect();
    // The press scrolls once, yet the down button must still be in the same place, or the pixel
    // compared below would lie on something else.
    ASSERT_EQ(downAfter, down);
    EXPECT_NE(Pixel(list, CPoint(down.left + 1, down.top + 1)), clrRaised) << "pushed, the frame changes";
    // Held, the list scrolls again on the timer.
    const CPoint before = list.GetScrollOffset();
    // 200 ms on the virtual clock lets the repeat timer fire while the button is held, so the
    // offset grows past the one from the press.
    Tick(200);
    EXPECT_GT(list.GetScrollOffset().y, before.y);
    Button(list, WM_LBUTTONUP, down.CenterPoint());
    const CPoint after = list.GetScrollOffset();
    // After the release, 400 ms pass and the offset must not change.
    Tick(400);
    EXPECT_EQ(list.GetScrollOffset(), after) << "released, the scrolling stops";
}

// Hot tracking needs SHBSTYLE_HOTITEM. The hot item is the one under the mouse, whether the
// pointer is over its icon or its label.
TEST_F(SHBListCtrlTest, TheHotItemFollowsTheMouseAndClearsWhenItLeaves) {
    COXSHBListCtrl& list = MakeList(3, SHB_LARGEICON, SHBSTYLE_DEFAULT | SHBSTYLE_HOTITEM);
    MoveMouse(list, Rect(list, 1, LVIR_ICON).CenterPoint());
    EXPECT_EQ(list.GetHotItem(), 1);
    // The hot icon gets the Classic raised frame in the list's colours.
    const CRect icon = Rect(list, 1, LVIR_ICON);
    const COLORREF clrBack = ::GetSysColor(COLOR_BTNSHADOW);
    // The lit frame colour is the background plus 64 in each channel, capped at 255: a shadow
    // colour of (160, 160, 160) gives (224, 224, 224).
    const COLORREF clrLight =
        RGB(std::min(GetRValue(clrBack) + 64, 255), std::min(GetGValue(clrBack) + 64, 255),
            std::min(GetBValue(clrBack) + 64, 255));
    EXPECT_EQ(Pixel(list, CPoint(icon.left + 1, icon.top + 1)), clrLight);

    MoveMouse(list, Rect(list, 2, LVIR_LABEL).CenterPoint());
    EXPECT_EQ(list.GetHotItem(), 2);
    // Once item 2 is hot, item 1's icon frame is no longer drawn lit.
    EXPECT_NE(Pixel(list, CPoint(icon.left + 1, icon.top + 1)), clrLight);

    // Off the list: cleared at once or by the next check.
    MoveMouse(m_parent, CPoint(350, 100));
    Tick(200);
    EXPECT_EQ(list.GetHotItem(), -1);
    // The last hot item stays 2 after the hot item clears.
    EXPECT_EQ(list.GetLastHotItem(), 2);
}

// One click on item 1 presses and selects it. The parent sees SHBN_ACTIVATEITEM and then
// SHBN_SELECTITEM, and the latter carries the group handle.
TEST_F(SHBListCtrlTest, PressingAndReleasingSelectsThroughTheParent) {
    COXSHBListCtrl& list = MakeList(3);
    m_parent.records.clear();
    Click(list, Rect(list, 1, LVIR_ICON).CenterPoint());
    EXPECT_EQ(list.GetPressedItem(), 1);
    EXPECT_EQ(list.GetSelectedItem(), 1);
    const Codes codes = m_parent.Codes();
    EXPECT_EQ(codes, (Codes{SHBN_ACTIVATEITEM, SHBN_SELECTITEM}));
    EXPECT_EQ(m_parent.records.back().hGroup, m_hGroup);

    // The parent answers SHBN_SELECTITEM with 1, which turns the selection down, so item 1 stays
    // selected after item 2 is clicked.
    m_parent.refused = {SHBN_SELECTITEM};
    Click(list, Rect(list, 2, LVIR_ICON).CenterPoint());
    EXPECT_EQ(list.GetSelectedItem(), 1);
}

TEST_F(SHBListCtrlTest, LabelsAreEditedInPlaceAndTheParentMayRefuse) {
    COXSHBListCtrl& list = MakeList(3, SHB_LARGEICON, SHBSTYLE_DEFAULT | SHBSTYLE_EDITITEMS);
    // The edit runs once with SHBN_ENDITEMEDIT refused and once accepted. Either way the editor
    // closes; a refusal keeps the old label.
    for (const bool bRefuse : {true, false}) {
        SCOPED_TRACE(bRefuse ? "refused" : "accepted");
        m_parent.refused.clear();
        if (bRefuse)
            m_parent.refused.insert(SHBN_ENDITEMEDIT);
        // EditItemLabel opens the editor over the label. After the editor's screen rect is
        // converted to list coordinates, its top matches the label rect's top.
        ASSERT_TRUE(list.EditItemLabel(1));
        Pump();
        COXSHBEdit* pEdit = list.GetEditControl();
        EXPECT_TRUE(pEdit->IsWindowVisible());
        CRect rectEdit;
        pEdit->GetWindowRect(&rectEdit);
        list.ScreenToClient(&rectEdit);
        EXPECT_EQ(rectEdit.top, Rect(list, 1, LVIR_LABEL).top);
        corvale::user::TypeText("Renamed item");
        corvale::user::PressKey(VK_RETURN);
        Pump();
        EXPECT_EQ(list.GetItemText(1, 0), bRefuse ? "Item 1" : "Renamed item");
        // No item is being edited once Return has ended the edit, whether the change was refused
        // or not.
        EXPECT_EQ(list.GetEditedItem(), -1);
    }
    // Escape changes nothing and tells nothing.
    m_parent.records.clear();
    ASSERT_TRUE(list.EditItemLabel(0));
    corvale::user::TypeText("Gone");
    corvale::user::PressKey(VK_ESCAPE);
    Pump();
    EXPECT_EQ(list.GetItemText(0, 0), "Item 0");
    EXPECT_EQ(m_parent.Codes(), (Codes{SHBN_BEGINITEMEDIT}));
}

// MakeList(0) gives an empty group. A 400-character label (one "z" and 399 "x") must come through
// the sort whole, after "a" and "b".
TEST_F(SHBListCtrlTest, SortingKeepsLongLabelsWhole) {
    MakeList(0);
    const std::string strLong = "z" + std::string(399, 'x');
    m_bar->InsertLCItem(m_hGroup, 0, strLong.c_str(), 0, 7);
    m_bar->InsertLCItem(m_hGroup, 1, "b", 1, 8);
    m_bar->InsertLCItem(m_hGroup, 2, "a", 2, 9);
    ASSERT_TRUE(m_bar->SortLCItems(m_hGroup));
    COXSHBListCtrl* pList = m_bar->GetGroupListCtrl(m_hGroup);
    ASSERT_EQ(pList->GetItemCount(), 3);
    EXPECT_EQ(pList->GetItemText(0, 0), "a");
    EXPECT_EQ(pList->GetItemText(1, 0), "b");
    EXPECT_EQ(std::string(pList->GetItemText(2, 0)), strLong);
    // Item data moves with its item through the sort: the long label was inserted with data 7.
    EXPECT_EQ(pList->GetItemData(2), 7u);
}

// Inserting above the selection moves the selected and pressed index from 1 to 2. Deleting item 0
// moves it back to 1, and deleting the selected item clears the selection to -1.
TEST_F(SHBListCtrlTest, InsertionsAndDeletionsKeepThePressedAndSelectedItems) {
    COXSHBListCtrl& list = MakeList(3);
    Click(list, Rect(list, 1, LVIR_ICON).CenterPoint());
    ASSERT_EQ(list.GetSelectedItem(), 1);
    m_bar->InsertLCItem(m_hGroup, 0, "First", 0);
    EXPECT_EQ(list.GetSelectedItem(), 2);
    EXPECT_EQ(list.GetPressedItem(), 2);
    list.DeleteItem(0);
    EXPECT_EQ(list.GetSelectedItem(), 1);
    list.DeleteItem(1);
    EXPECT_EQ(list.GetSelectedItem(), -1);
    // An index past the end is turned away and the count stays at 3 + 1 - 2 = 2.
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_EQ(list.GetItemCount(), 2);
}

// LVM_CREATEDRAGIMAGE returns an image list the size of the whole item and puts the item's
// top-left in origin; the test destroys the returned list itself.
TEST_F(SHBListCtrlTest, TheDragImageIsTheItemOnItsBackground) {
    COXSHBListCtrl& list = MakeList(2);
    POINT origin{};
    auto hImage = reinterpret_cast<HIMAGELIST>(
        list.SendMessage(LVM_CREATEDRAGIMAGE, 1, reinterpret_cast<LPARAM>(&origin)));
    ASSERT_NE(hImage, nullptr);
    const CRect whole = Rect(list, 1, -1);
    EXPECT_EQ(CPoint(origin), whole.TopLeft());
    int cx = 0, cy = 0;
    ImageList_GetIconSize(hImage, &cx, &cy);
    EXPECT_EQ(CSize(cx, cy), whole.Size());
    ImageList_Destroy(hImage);
    // There is no item 9, so no image list is made and the message returns 0.
    EXPECT_EQ(list.SendMessage(LVM_CREATEDRAGIMAGE, 9, 0), 0);
}

// Points in the icon and in the label get their own flags. A point inside the item but in neither
// part gets SHBLC_ONITEM, a point in the gap below item 0 hits nothing, and a point far below both
// items gets LVHT_BELOW.
TEST_F(SHBListCtrlTest, HitTestNamesThePartsOfAnItem) {
    COXSHBListCtrl& list = MakeList(2);
    const CRect icon = Rect(list, 0, LVIR_ICON);
    const CRect label = Rect(list, 0, LVIR_LABEL);
    const CRect whole = Rect(list, 0, -1);
    struct Case {
        CPoint point;
        int item;
        UINT flags;
    };
    const Case cases[] = {
        {icon.CenterPoint(), 0, LVHT_ONITEMICON},
        {label.CenterPoint(), 0, LVHT_ONITEMLABEL},
        {CPoint(whole.left + 1, whole.top + 1), 0, static_cast<UINT>(SHBLC_ONITEM)},
        {CPoint(whole.left + 5, whole.bottom + 2), -1, LVHT_NOWHERE},
        {CPoint(5, 280), -1, LVHT_BELOW},
    };
    for (const Case& c : cases) {
        UINT nFlags = 0;
        EXPECT_EQ(list.HitTest(c.point, &nFlags), c.item) << c.point.x << "," << c.point.y;
        EXPECT_EQ(nFlags, c.flags) << c.point.x << "," << c.point.y;
    }
}

} // namespace

namespace {

using shb_testing::ShortcutBarTest;

// Two bars side by side, one expanded group each, to drag between.
class SHBListDragTest : public ShortcutBarTest {
  protected:
    // Both bars share m_images, so an icon added when an item lands in either list raises one
    // count. Left items carry data 0 to 2 and right items 100 to 102.
    void SetUp() override {
        ShortcutBarTest::SetUp();
        MakeImages(m_images, 32, 3);
        for (int side = 0; side < 2; ++side) {
            auto& bar = m_bars[side];
            bar = std::make_unique<COXShortcutBar>();
            // Each bar is 190 wide, at x = 0 or x = 200, with control ID 1100 or 1101.
            ASSERT_TRUE(bar->Create(&m_parent, CRect(side * 200, 0, side * 200 + 190, 300),
                                    SHBSTYLE_EDITHEADERS | SHBSTYLE_EDITITEMS,
                                    1100 + static_cast<UINT>(side)));
            m_groups[side] = bar->InsertGroup(side == 0 ? "Left" : "Right");
            bar->ExpandGroup(m_groups[side]);
            bar->SetLCImageList(m_groups[side], &m_images, LVSIL_NORMAL);
            for (int i = 0; i < 3; ++i)
                bar->InsertLCItem(m_groups[side], i,
                                  (std::string(side == 0 ? "L" : "R") + std::to_string(i)).c_str(), i,
                                  100 * side + i);
        }
        Pump();
    }
    // The bars are destroyed before the base class destroys the parent they are children of.
    void TearDown() override {
        for (auto& bar : m_bars)
            bar.reset();
        ShortcutBarTest::TearDown();
    }
    COXSHBListCtrl& List(int side) { return *m_bars[side]->GetGroupListCtrl(m_groups[side]); }
    CRect ItemRect(int side, int nItem) {
        CRect rect;
        // Only the whole-item rect is asked for; the other two parts are passed as nullptr.
        List(side).GetItemRects(nItem, &rect, nullptr, nullptr);
        return rect;
    }
    std::vector<std::string> Labels(int side) {
        std::vector<std::string> labels;
        for (int i = 0; i < List(side).GetItemCount(); ++i)
            labels.emplace_back(List(side).GetItemText(i, 0));
        return labels;
    }
    // Presses on an item, moves past the drag distance and on to `to` in a list,
    // and lets go there; the whole gesture is queued before the drag loop reads it.
    void DragItem(int fromSide, int nItem, int toSide, CPoint to, bool bCopy = false) {
        // Both screen points are worked out before any input is injected, from the item's centre
        // and from `to` in the target list's coordinates.
        const CPoint from =
            corvale::user::ScreenPointOf(List(fromSide).m_hWnd, ItemRect(fromSide, nItem).CenterPoint());
        const CPoint target = corvale::user::ScreenPointOf(List(toSide).m_hWnd, to);
        corvale::user::InjectMouseMove(from);
        Pump();
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, from);
        Pump();
        if (bCopy)
            corvale::user::InjectKey(VK_CONTROL, true);
        // Moves between two reads are merged into one: the move that starts the drag is
        // handled on its own, and the drag then reads the rest of the gesture.
        corvale::user::InjectMouseMove(from + CPoint(0, 12));
        MSG msg;
        // Queued input is dispatched only up to the first mouse move, so the drag starts on that
        // move and the rest of the gesture stays queued for the drag loop.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            if (msg.message == WM_MOUSEMOVE)
                break;
        }
        // A move one pixel above the target and then onto it, so the last move before the release
        // lands exactly on `to`.
        corvale::user::InjectMouseMove(target + CPoint(0, -1));
        corvale::user::InjectMouseMove(target);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, target);
        if (bCopy)
            corvale::user::InjectKey(VK_CONTROL, false);
        Pump();
    }
    // The middle of the gap above an item.
    CPoint GapAbove(int side, int nItem) {
        // 3 pixels above the item's top is the middle of the 6-pixel gap between items.
        const CRect rect = ItemRect(side, nItem);
        return CPoint(rect.CenterPoint().x, rect.top - 3);
    }

    CImageList m_images;
    std::unique_ptr<COXShortcutBar> m_bars[2];
    HSHBGROUP m_groups[2] = {};
};

TEST_F(SHBListDragTest, AMoveTakesTheItemAcrossAndACopyKeepsBoth) {
    // Moving L0 into the gap above R1 puts it at index 1 on the right. Its icon is added to the
    // shared list as image 3, so the count grows from 3 to 4.
    DragItem(0, 0, 1, GapAbove(1, 1));
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"R0", "L0", "R1", "R2"}));
    EXPECT_EQ(m_images.GetImageCount(), 4) << "the dropped icon joins the right list's images";
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = 1;
    List(1).GetItem(&item);
    EXPECT_EQ(item.iImage, 3);
    // 10 pixels above the moved item's centre lies in its icon, which must show image 0's colour.
    EXPECT_EQ(Pixel(List(1), CRect(ItemRect(1, 1)).CenterPoint() + CPoint(0, -10)), ImageColor(0))
        << "found there with its icon";
    // No insert mark is left on the list after the drop.
    EXPECT_EQ(List(1).GetInsertIndex(), -1);

    // Dropping 10 pixels below the last right item appends there. With Ctrl held this is a copy,
    // so the left list keeps L2, which moved to index 1 after the first drag.
    DragItem(0, 1, 1, CPoint(ItemRect(1, 3).CenterPoint().x, ItemRect(1, 3).bottom + 10), true);
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"R0", "L0", "R1", "R2", "L2"}));
}

TEST_F(SHBListDragTest, MovingAnItemIntoTheGapAboveItselfLeavesOneCopyInPlace) {
    // Dropping L1 in the gap just above itself changes nothing, and it keeps its data 1.
    DragItem(0, 1, 0, GapAbove(0, 1));
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"L0", "L1", "L2"}));
    EXPECT_EQ(List(0).GetItemData(1), 1u) << "the item keeps its data within its own list";
    // Dropping L0 above L2 places it between L1 and L2, because L0 leaves index 0 first.
    DragItem(0, 0, 0, GapAbove(0, 2));
    EXPECT_EQ(Labels(0), (std::vector<std::string>{"L1", "L0", "L2"}));
}

// Each case puts one block on a data source and drops it over the right list. Every case must end
// with DROPEFFECT_NONE, the right list's labels unchanged and no insert mark left.
TEST_F(SHBListDragTest, DropsOfOtherDataOrOfDamagedRecordsAreRefused) {
    auto textBlock = [](const std::vector<BYTE>& bytes) {
        // The bytes are copied into a movable global block, and the copy is skipped for an empty
        // vector; CacheGlobalData hands the block to the data source.
        HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!bytes.empty())
            std::memcpy(::GlobalLock(hGlobal), bytes.data(), bytes.size());
        ::GlobalUnlock(hGlobal);
        return hGlobal;
    };
    std::vector<BYTE> noZero{'a', 'b', 'c'};
    std::vector<BYTE> threeImages{'a', 0, 1, 0, 0, 0, 3, 0, 0, 0};
    std::vector<BYTE> longImage{'a', 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    std::vector<BYTE> hugeExtra{'a', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
    struct Case {
        const char* name;
        CLIPFORMAT format;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"text only", CF_TEXT, {'h', 'i', 0}},
        {"label without its zero", GetSHBItemClipboardFormat(), noZero},
        {"image count 3", GetSHBItemClipboardFormat(), threeImages},
        {"image past the end", GetSHBItemClipboardFormat(), longImage},
        {"extra of 2^31", GetSHBItemClipboardFormat(), hugeExtra},
    };
    const CPoint target = corvale::user::ScreenPointOf(List(1).m_hWnd, GapAbove(1, 1));
    for (const Case& c : cases) {
        COleDataSource data;
        data.CacheGlobalData(c.format, textBlock(c.bytes));
        // The press is handled first. The moves and the release stay queued until the loop inside
        // DoDragDrop reads them, which ends the drag over the target.
        corvale::user::InjectMouseMove({5, 5});
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, {5, 5});
        Pump();
        corvale::user::InjectMouseMove(target + CPoint(0, -1));
        corvale::user::InjectMouseMove(target);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, target);
        EXPECT_EQ(data.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE) << c.name;
        Pump();
        EXPECT_EQ(Labels(1), (std::vector<std::string>{"R0", "R1", "R2"})) << c.name;
        EXPECT_EQ(List(1).GetInsertIndex(), -1) << c.name;
    }
}

TEST_F(SHBListDragTest, ExtraBytesOfTheParentTravelWithTheItem) {
    // The parent hands out three bytes for each dragged item and reads them on the drop.
    struct ExtraParent : shb_testing::RecordingParent {
        BYTE extra[3] = {7, 8, 9};
        std::vector<BYTE> received;

      protected:
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
            auto* pNotify = reinterpret_cast<NMSHORTCUTBAR*>(lParam);
            if (pNotify->hdr.code == SHBN_GETADDITIONALDRAGDATA) {
                auto* pInfo = reinterpret_cast<SHBADDITIONALDROPINFO*>(pNotify->lParam);
                pInfo->nBufferLength = sizeof extra;
                pInfo->lpBuffer = extra;
            } else if (pNotify->hdr.code == SHBN_SETADDITIONALDROPDATA) {
                auto* pInfo = reinterpret_cast<SHBADDITIONALDROPINFO*>(pNotify->lParam);
                const auto* p = static_cast<const BYTE*>(pInfo->lpBuffer);
                received.assign(p, p + pInfo->nBufferLength);
            }
            return RecordingParent::OnNotify(wParam, lParam, pResult);
        }
    };
    ExtraParent owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Both bars notify this owner for the rest of the test; they are set back to nullptr before
    // the owner is destroyed.
    m_bars[0]->SetOwner(&owner);
    m_bars[1]->SetOwner(&owner);
    // y = 1 is above the first right item, so L2 lands at the front of the right list.
    DragItem(0, 2, 1, CPoint(ItemRect(1, 0).CenterPoint().x, 1));
    EXPECT_EQ(owner.received, (std::vector<BYTE>{7, 8, 9}));
    const std::vector<UINT> codes = owner.Codes();
    // Only the presence of each code is checked, not their order or count.
    for (UINT code : {SHBN_BEGINDRAGITEM, SHBN_GETADDITIONALDRAGDATA, SHBN_BEGINDRAGITEMNOW,
                      SHBN_SETADDITIONALDROPDATA, SHBN_ENDDRAGITEM})
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << std::hex << code;
    EXPECT_EQ(Labels(1).front(), "L2");
    m_bars[0]->SetOwner(nullptr);
    m_bars[1]->SetOwner(nullptr);
    owner.DestroyWindow();
}

} // namespace
