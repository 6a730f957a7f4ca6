/*
 * Tests the tree's column header: clicking a title sorts the rows by that column, repeated clicks
 * flip the order, and the sorted title is marked by drawing it owner-drawn. MakeSortable builds
 * three rows b, c, a with sizes 1, 2, 3 in a second column, so the first row's text shows the sort
 * state, and "b" means the rows are still unsorted. The pixel tests compare the drawn title edges
 * and the sort mark against the system button colours. The last test checks that a mouse hook
 * shared by all headers is counted per header and removed with the last one.
 */
#include "toolkit/views/tree_header.h"

#include <vector>

#include "tests/toolkit/views/tree_test_support.h"

namespace {

using namespace tree_testing;

class TreeHeaderTest : public TreeTest {
protected:
    void TearDown() override {
        if (::IsWindow(m_tree.m_hWnd))
            m_tree.DestroyWindow();
        TreeTest::TearDown();
    }
    void MakeSortable(DWORD exStyle = TVOXS_COLUMNHDR) {
        MakeTree(m_tree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, exStyle);
        m_tree.SetColumnWidth(0, 120);
        m_tree.InsertColumn(1, "Size", LVCFMT_LEFT, 120);
        for (const char* text : {"b", "c", "a"}) {
            HTREEITEM item = m_tree.InsertItem(text);
            // b gets "1", c gets "2" and a gets "3", so sorting by column 1 gives b first.
            m_tree.SetItemText(item, text[0] == 'a' ? "3" : text[0] == 'b' ? "1" : "2", 1);
        }
        Pump();
    }
    CRect Title(int col) {
        CRect rect;
        m_tree.m_wndHdr.GetItemRect(col, &rect);
        return rect;
    }
    void ClickTitle(int col) { ClickAt(m_tree.m_wndHdr, Title(col).CenterPoint()); }
    CString FirstRowText(int col = 0) { return m_tree.GetItemText(m_tree.GetItemFromIndex(0), col); }
    // Only the title of the sorted column is owner-drawn, so this flag tells which column carries
    // the mark.
    BOOL IsOwnerDrawn(int col) {
        HDITEM item{};
        item.mask = HDI_FORMAT;
        m_tree.m_wndHdr.GetItem(col, &item);
        return (item.fmt & HDF_OWNERDRAW) != 0;
    }

    COXTreeCtrl m_tree;
};

TEST_F(TreeHeaderTest, ClicksSortAscendingThenDescendingAndAnotherColumnStartsAscending) {
    MakeSortable();
    // The first click sorts ascending, putting a first; a second click on the same title flips to
    // descending, putting c first.
    ClickTitle(0);
    EXPECT_EQ(m_tree.GetSortColumn(), 0);
    EXPECT_EQ(m_tree.GetSortOrder(), 1);
    EXPECT_EQ(FirstRowText(), CString("a"));
    corvale::clock::Advance(1000);  // two clicks, not a double click
    ClickTitle(0);
    EXPECT_EQ(m_tree.GetSortOrder(), -1);
    EXPECT_EQ(FirstRowText(), CString("c"));
    corvale::clock::Advance(1000);
    // A click on another column starts ascending again, and the mark moves to it.
    ClickTitle(1);
    EXPECT_EQ(m_tree.GetSortColumn(), 1);
    EXPECT_EQ(m_tree.GetSortOrder(), 1);
    EXPECT_EQ(FirstRowText(1), CString("1"));
    EXPECT_TRUE(IsOwnerDrawn(1));
    EXPECT_FALSE(IsOwnerDrawn(0));
}

TEST_F(TreeHeaderTest, AClickEndingOnADividerDoesNotSort) {
    MakeSortable();
    const CRect title = Title(0);
    // The press starts mid-title but is released one pixel inside the right edge, on the divider,
    // so no sort happens and the column stays -1.
    corvale::user::DragFromTo(m_tree.m_wndHdr.m_hWnd, title.CenterPoint(), CPoint(title.right - 1, title.CenterPoint().y));
    Pump();
    EXPECT_EQ(m_tree.GetSortColumn(), -1);
    EXPECT_EQ(FirstRowText(), CString("b"));
}

TEST_F(TreeHeaderTest, AHeaderThatDoesNotSortIgnoresClicks) {
    // TVOXS_NOSORTHEADER turns off sorting by clicks.
    MakeSortable(TVOXS_COLUMNHDR | TVOXS_NOSORTHEADER);
    ClickTitle(0);
    EXPECT_EQ(m_tree.GetSortColumn(), -1);
    EXPECT_EQ(FirstRowText(), CString("b"));
}

TEST_F(TreeHeaderTest, SortColumnMinusOneRemovesTheMark) {
    MakeSortable();
    m_tree.SortChildren(nullptr, 1, FALSE);
    EXPECT_TRUE(IsOwnerDrawn(1));
    // Setting the sort column to -1 removes the mark and sets the order to 0, whatever order was
    // passed.
    m_tree.m_wndHdr.SetSortColumn(-1, 1);
    EXPECT_FALSE(IsOwnerDrawn(1));
    EXPECT_EQ(m_tree.GetSortColumn(), -1);
    EXPECT_EQ(m_tree.GetSortOrder(), 0);
}

TEST_F(TreeHeaderTest, ASortedTitleKeepsTheRaisedEdgeOfTheOthers) {
    MakeSortable();
    ClickTitle(0);
    ASSERT_TRUE(IsOwnerDrawn(0));
    ASSERT_FALSE(IsOwnerDrawn(1));
    // Each title's edge, pixel for pixel: left, top, right and bottom, away from the corners.
    const auto edge = [&](int col) {
        const CRect title = Title(col);
        return std::vector<COLORREF>{PixelAt(m_tree.m_wndHdr, title.left, title.top + 4),
                                     PixelAt(m_tree.m_wndHdr, title.left + 8, title.top),
                                     PixelAt(m_tree.m_wndHdr, title.right - 1, title.top + 4),
                                     PixelAt(m_tree.m_wndHdr, title.left + 8, title.bottom - 1)};
    };
    // The sorted title keeps the same edge as the unsorted one, and its left side is the highlight
    // colour.
    EXPECT_EQ(edge(0), edge(1));
    EXPECT_EQ(edge(1)[0], ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(TreeHeaderTest, TheClassicMarkIsDrawnWithLinesAtItsPlaces) {
    MakeSortable();
    CClientDC dc(&m_tree.m_wndHdr);
    CFont* font = m_tree.m_wndHdr.GetFont() ? m_tree.m_wndHdr.GetFont() : m_tree.GetFont();
    if (font == nullptr)
        font = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    CFont* old = dc.SelectObject(font);
    // The mark is laid out in units of the width of a space in the header font; for u = 3 and a
    // title ending at 120, the ascending light base is sampled at x = 106.
    const int u = dc.GetTextExtent(" ", 1).cx;
    dc.SelectObject(old);
    ASSERT_GT(u, 0);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);

    m_tree.SortChildren(nullptr, 0, TRUE);
    m_tree.m_wndHdr.Invalidate();
    CRect title = Title(0);
    const int r = title.right;
    const int b = title.bottom;
    EXPECT_EQ(PixelAt(m_tree.m_wndHdr, r - 4 * u - 2, b - 2 * u), light) << "ascending: the light base";
    EXPECT_EQ(PixelAt(m_tree.m_wndHdr, r - 5 * u - 1, b - 2 * u - 1), shadow) << "ascending: the shadow edge";

    m_tree.SortChildren(nullptr, 0, FALSE);
    m_tree.m_wndHdr.Invalidate();
    EXPECT_EQ(PixelAt(m_tree.m_wndHdr, r - 3 * u, 2 * u - 1), light) << "descending: the light edge starts at the top";
    EXPECT_EQ(PixelAt(m_tree.m_wndHdr, r - 4 * u, 2 * u - 1), shadow) << "descending: the shadow top line";

    m_tree.m_wndHdr.SetSortColumn(-1, 0);
    EXPECT_NE(PixelAt(m_tree.m_wndHdr, r - 4 * u, 2 * u - 1), shadow) << "no mark once unsorted";
}

// The mouse hook is shared: destroying one tree leaves it for the others.
TEST_F(TreeHeaderTest, TheMouseHookLivesAsLongAsAnyHeader) {
    // Starting from the current user count, each header adds one user and each destroyed header
    // removes one.
    const int before = COXTreeHeader::GetHookUsers();
    MakeSortable();
    COXTreeCtrl second;
    MakeTree(second, TVS_HASBUTTONS, TVOXS_COLUMNHDR, CRect(0, 0, 100, 100));
    EXPECT_EQ(COXTreeHeader::GetHookUsers(), before + 2);
    second.DestroyWindow();
    Pump();
    EXPECT_EQ(COXTreeHeader::GetHookUsers(), before + 1);
    EXPECT_TRUE(COXTreeHeader::IsHookInstalled());
    m_tree.DestroyWindow();
    Pump();
    EXPECT_EQ(COXTreeHeader::GetHookUsers(), before);
    // The hook is expected to be gone only if no header used it before this test.
    if (before == 0) {
        EXPECT_FALSE(COXTreeHeader::IsHookInstalled());
    }
}

}  // namespace
