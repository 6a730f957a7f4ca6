#include "toolkit/views/shb_list_ctrl.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/toolkit/views/shb_test_support.h"

namespace {

using shb_testing::ShortcutBarTest;

using Codes = std::vector<UINT>;

class SHBListCtrlTest : public ShortcutBarTest {
protected:
    // A bar with one expanded group of nItems items and the list that shows them.
    COXSHBListCtrl& MakeList(int nItems, int nView = SHB_LARGEICON, DWORD dwBarStyle = SHBSTYLE_DEFAULT,
                             int nBarHeight = kBarHeight) {
        MakeBar(dwBarStyle, CRect(0, 0, kBarWidth, nBarHeight));
        m_hGroup = m_bar->InsertGroup("Items", -1, -1, -1, 0, nView);
        m_bar->ExpandGroup(m_hGroup);
        if (m_large.GetSafeHandle() == nullptr) {
            MakeImages(m_large, 32, 3);
            MakeImages(m_small, 16, 3);
        }
        m_bar->SetLCImageList(m_hGroup, &m_large, LVSIL_NORMAL);
        m_bar->SetLCImageList(m_hGroup, &m_small, LVSIL_SMALL);
        for (int i = 0; i < nItems; ++i)
            m_bar->InsertLCItem(m_hGroup, i, ("Item " + std::to_string(i)).c_str(), i % 3);
        Pump();
        return *m_bar->GetGroupListCtrl(m_hGroup);
    }
    static CRect Rect(const COXSHBListCtrl& list, int nItem, int nCode) {
        CRect rect;
        rect.left = nCode;
        list.GetItemRect(nItem, &rect, static_cast<UINT>(nCode));
        return rect;
    }

    HSHBGROUP m_hGroup = nullptr;
    CImageList m_large;
    CImageList m_small;
};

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
    EXPECT_EQ(icon.Size(), CSize(38, 38));
    EXPECT_EQ(icon.left, (rectClient.Width() - 38) / 2);
    EXPECT_EQ(Rect(list, 0, LVIR_LABEL).top, icon.bottom);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.right, rectClient.right);
    // The icon's colour shows inside its frame.
    EXPECT_EQ(Pixel(list, icon.CenterPoint()), ImageColor(0));
}

TEST_F(SHBListCtrlTest, SmallIconsPutTheLabelBesideTheIcon) {
    COXSHBListCtrl& list = MakeList(3, SHB_SMALLICON);
    const CRect icon = Rect(list, 1, LVIR_ICON);
    const CRect label = Rect(list, 1, LVIR_LABEL);
    EXPECT_EQ(icon.Size(), CSize(22, 22));
    EXPECT_EQ(icon.left, 0);
    EXPECT_EQ(label.left, icon.right);
    EXPECT_LE(std::abs(label.CenterPoint().y - icon.CenterPoint().y), 1) << "centred on each other";
    EXPECT_EQ(Rect(list, 1, -1).top, Rect(list, 0, -1).bottom + 6);
}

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
    EXPECT_EQ(Pixel(list, CPoint(whole.CenterPoint().x, whole.top + 1)), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(list.GetItemImage(0), 0);
}

TEST_F(SHBListCtrlTest, ScrollingToTheEndSwapsTheButtons) {
    COXSHBListCtrl& list = MakeList(12, SHB_LARGEICON, SHBSTYLE_DEFAULT, 200);
    EXPECT_TRUE(list.GetScrollUpRect().IsRectEmpty());
    ASSERT_FALSE(list.GetScrollDownRect().IsRectEmpty());
    CRect rectClient;
    list.GetClientRect(&rectClient);
    EXPECT_EQ(list.GetScrollDownRect(), CRect(rectClient.right - 16, rectClient.bottom - 18, rectClient.right,
                                              rectClient.bottom - 2));

    // The down button scrolls one item at a time until the last one shows.
    int nClicks = 0;
    while (!list.GetScrollDownRect().IsRectEmpty() && nClicks < 20) {
        Click(list, list.GetScrollDownRect().CenterPoint());
        ++nClicks;
    }
    EXPECT_LT(nClicks, 20);
    EXPECT_TRUE(list.GetScrollDownRect().IsRectEmpty());
    EXPECT_FALSE(list.GetScrollUpRect().IsRectEmpty());
    EXPECT_EQ(Rect(list, 11, -1).bottom, rectClient.bottom - 2) << "the last item ends at the usable bottom";
    EXPECT_FALSE(list.Scroll(0, 10)) << "nothing below the last item";

    ASSERT_TRUE(list.EnsureVisible(0, FALSE));
    EXPECT_EQ(list.GetScrollOffset(), CPoint(0, 0));
    EXPECT_TRUE(list.GetScrollUpRect().IsRectEmpty());
}

TEST_F(SHBListCtrlTest, TheButtonsLookPushedWhileHeld) {
    COXSHBListCtrl& list = MakeList(12, SHB_LARGEICON, SHBSTYLE_DEFAULT, 200);
    const CRect down = list.GetScrollDownRect();
    // Up: a raised button, its frame lit at the top-left.
    const COLORREF clrRaised = Pixel(list, CPoint(down.left + 1, down.top + 1));
    MoveMouse(list, down.CenterPoint());
    Button(list, WM_LBUTTONDOWN, down.CenterPoint());
    const CRect downAfter = list.GetScrollDownRect();
    ASSERT_EQ(downAfter, down);
    EXPECT_NE(Pixel(list, CPoint(down.left + 1, down.top + 1)), clrRaised) << "pushed, the frame changes";
    // Held, the list scrolls again on the timer.
    const CPoint before = list.GetScrollOffset();
    Tick(200);
    EXPECT_GT(list.GetScrollOffset().y, before.y);
    Button(list, WM_LBUTTONUP, down.CenterPoint());
    const CPoint after = list.GetScrollOffset();
    Tick(400);
    EXPECT_EQ(list.GetScrollOffset(), after) << "released, the scrolling stops";
}

TEST_F(SHBListCtrlTest, TheHotItemFollowsTheMouseAndClearsWhenItLeaves) {
    COXSHBListCtrl& list = MakeList(3, SHB_LARGEICON, SHBSTYLE_DEFAULT | SHBSTYLE_HOTITEM);
    MoveMouse(list, Rect(list, 1, LVIR_ICON).CenterPoint());
    EXPECT_EQ(list.GetHotItem(), 1);
    // The hot icon gets the Classic raised frame in the list's colours.
    const CRect icon = Rect(list, 1, LVIR_ICON);
    const COLORREF clrBack = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrLight = RGB(std::min(GetRValue(clrBack) + 64, 255), std::min(GetGValue(clrBack) + 64, 255),
                                  std::min(GetBValue(clrBack) + 64, 255));
    EXPECT_EQ(Pixel(list, CPoint(icon.left + 1, icon.top + 1)), clrLight);

    MoveMouse(list, Rect(list, 2, LVIR_LABEL).CenterPoint());
    EXPECT_EQ(list.GetHotItem(), 2);
    EXPECT_NE(Pixel(list, CPoint(icon.left + 1, icon.top + 1)), clrLight);

    // Off the list: cleared at once or by the next check.
    MoveMouse(m_parent, CPoint(350, 100));
    Tick(200);
    EXPECT_EQ(list.GetHotItem(), -1);
    EXPECT_EQ(list.GetLastHotItem(), 2);
}

TEST_F(SHBListCtrlTest, PressingAndReleasingSelectsThroughTheParent) {
    COXSHBListCtrl& list = MakeList(3);
    m_parent.records.clear();
    Click(list, Rect(list, 1, LVIR_ICON).CenterPoint());
    EXPECT_EQ(list.GetPressedItem(), 1);
    EXPECT_EQ(list.GetSelectedItem(), 1);
    const Codes codes = m_parent.Codes();
    EXPECT_EQ(codes, (Codes{SHBN_ACTIVATEITEM, SHBN_SELECTITEM}));
    EXPECT_EQ(m_parent.records.back().hGroup, m_hGroup);

    m_parent.refused = {SHBN_SELECTITEM};
    Click(list, Rect(list, 2, LVIR_ICON).CenterPoint());
    EXPECT_EQ(list.GetSelectedItem(), 1);
}

TEST_F(SHBListCtrlTest, LabelsAreEditedInPlaceAndTheParentMayRefuse) {
    COXSHBListCtrl& list = MakeList(3, SHB_LARGEICON, SHBSTYLE_DEFAULT | SHBSTYLE_EDITITEMS);
    for (const bool bRefuse : {true, false}) {
        SCOPED_TRACE(bRefuse ? "refused" : "accepted");
        m_parent.refused.clear();
        if (bRefuse)
            m_parent.refused.insert(SHBN_ENDITEMEDIT);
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
    EXPECT_EQ(pList->GetItemData(2), 7u);
}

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
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_EQ(list.GetItemCount(), 2);
}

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

}  // namespace
