/*
 * Tests the tree control, which shows its items as rows of the list control it derives from, using
 * fixtures built on TreeTest whose m_parent records each notification and can answer it through
 * m_answer. Most tests build a small tree, then expand, collapse, delete, move, sort, hide, type
 * or click, and check the rows, GetCount and the codes and items the parent received.
 * ExpectRowsMatchTree is the shared check, comparing RowItems against ExpectedRows after each
 * change. Later fixtures create the tree with column-header, extend-columns or item-tip styles to
 * test column fitting and tips.
 */
#include "toolkit/views/tree_ctrl.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "tests/toolkit/views/tree_test_support.h"

namespace {

using namespace tree_testing;

class TreeCtrlTest : public TreeTest {
protected:
    // The tree window must exist before any test inserts items, so it is made after the base
    // set-up.
    void SetUp() override {
        TreeTest::SetUp();
        MakeTree(m_tree);
    }
    // The tree is destroyed only if still a window, because some tests destroy it themselves, and
    // before the base tear-down runs.
    void TearDown() override {
        if (::IsWindow(m_tree.m_hWnd))
            m_tree.DestroyWindow();
        TreeTest::TearDown();
    }
    // The first check compares the list rows with ExpectedRows; the second checks that GetCount,
    // the row count the tests rely on elsewhere, equals the list's own item count. The given text
    // labels a failure with the moment it happened.
    void ExpectRowsMatchTree(const std::string& when) {
        EXPECT_EQ(RowItems(m_tree), ExpectedRows(m_tree)) << when;
        EXPECT_EQ(static_cast<int>(m_tree.GetCount()), m_tree.CListCtrl::GetItemCount());
    }

    COXTreeCtrl m_tree;
};

TEST_F(TreeCtrlTest, RowsStayTheVisibleItemsInPreOrderThroughAnySeries) {
    // A fixed seed makes the 400 steps the same series on every run, so a failure repeats.
    std::mt19937 random(7);
    std::vector<HTREEITEM> items;
    for (int step = 0; step < 400; ++step) {
        // Of the ten values, 0 to 4 insert, 5 and 6 expand, 7 and 8 collapse and 9 deletes. With
        // no handles yet the root is the only target, and the insert branch is forced, so expand,
        // collapse and delete always get a real item.
        const int action = static_cast<int>(random() % 10);
        HTREEITEM some = items.empty() ? TVI_ROOT : items[random() % items.size()];
        if (action < 5 || items.empty()) {
            const HTREEITEM places[] = {TVI_FIRST, TVI_LAST, TVI_SORT};
            // Each place is picked at random, so sorted inserts are mixed with inserts at either
            // end.
            const HTREEITEM place = places[random() % 3];
            items.push_back(m_tree.InsertItem(("item " + std::to_string(step)).c_str(), some, place));
        } else if (action < 7) {
            m_tree.Expand(some, TVE_EXPAND);
        } else if (action < 9) {
            m_tree.Expand(some, TVE_COLLAPSE);
        } else {
            // Deleting takes the subtree: forget the handles below it.
            COXTreeItem* gone = m_tree.GetXItem(some);
            // The handles are pruned while the subtree still exists, because GetXItem and
            // IsDescendantOf are only asked about items that are still in the tree.
            std::erase_if(items, [&](HTREEITEM h) {
                COXTreeItem* item = m_tree.GetXItem(h);
                return item == gone || item->IsDescendantOf(gone);
            });
            m_tree.DeleteItem(some);
        }
        ExpectRowsMatchTree("after step " + std::to_string(step));
        // The loop stops at the first failing step, so one broken state does not repeat its
        // failure for every later step.
        if (HasFailure())
            return;
    }
}

TEST_F(TreeCtrlTest, ANewChildOfACollapsedItemGetsNoRowButItsParentShowsAButton) {
    HTREEITEM parent = m_tree.InsertItem("parent");
    EXPECT_FALSE(m_tree.ItemHasChildren(parent));
    HTREEITEM child = m_tree.InsertItem("child", parent);
    // A child of a collapsed parent has no row, so its index is -1 and the count stays at the
    // parent's single row.
    EXPECT_EQ(m_tree.GetItemIndex(child), -1);
    EXPECT_EQ(m_tree.GetCount(), 1u);
    // The parent reports children even though none is shown; this is what gives it an expand
    // button.
    EXPECT_TRUE(m_tree.ItemHasChildren(parent));
    EXPECT_TRUE(m_tree.Expand(parent, TVE_EXPAND));
    EXPECT_EQ(m_tree.GetItemIndex(child), 1);
}

TEST_F(TreeCtrlTest, ExpandingTellsTheParentBeforeAndAfter) {
    HTREEITEM parent = m_tree.InsertItem("parent");
    m_tree.InsertItem("child", parent);
    m_parent.m_notes.clear();
    m_tree.Expand(parent, TVE_EXPAND);
    ASSERT_EQ(m_parent.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(m_parent.m_notes[0].item, parent);
    EXPECT_EQ(m_parent.m_notes[1].item, parent);

    // A parent that refuses keeps the item as it was.
    m_parent.m_notes.clear();
    // Any nonzero answer to TVN_ITEMEXPANDING refuses the change; every other code is answered 0.
    m_parent.m_answer = [](NMHDR* header) -> LRESULT { return header->code == TVN_ITEMEXPANDING; };
    // The refused collapse returns FALSE, sends no TVN_ITEMEXPANDED, and both rows stay.
    EXPECT_FALSE(m_tree.Expand(parent, TVE_COLLAPSE));
    EXPECT_EQ(m_parent.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING}));
    EXPECT_EQ(m_tree.GetCount(), 2u);
}

TEST_F(TreeCtrlTest, DeletingTellsTheParentOfTheItemAndClearsAnEmptiedParent) {
    HTREEITEM parent = m_tree.InsertItem("parent");
    HTREEITEM child = m_tree.InsertItem("child", parent);
    m_tree.Expand(parent, TVE_EXPAND);
    m_parent.m_notes.clear();
    EXPECT_TRUE(m_tree.DeleteItem(child));
    ASSERT_EQ(m_parent.Codes(), (std::vector<UINT>{TVN_DELETEITEM}));
    EXPECT_EQ(m_parent.m_notes[0].item, child);
    // Deleting the last child also clears the parent's children flag and its expanded state, so it
    // shows no button and no open state.
    EXPECT_FALSE(m_tree.ItemHasChildren(parent));
    EXPECT_EQ(m_tree.GetItemState(parent, TVIS_EXPANDED), 0u);
    m_parent.m_notes.clear();
    m_tree.DeleteAllItems();
    // DeleteAllItems sends a single note for TVI_ROOT, not one note per item.
    ASSERT_EQ(m_parent.Codes(), (std::vector<UINT>{TVN_DELETEITEM}));
    EXPECT_EQ(m_parent.m_notes[0].item, TVI_ROOT);
    EXPECT_EQ(m_tree.GetCount(), 0u);
}

TEST_F(TreeCtrlTest, CollapseResetThroughTheControlDropsChildrenAndTheirRows) {
    HTREEITEM parent = m_tree.InsertItem("parent");
    m_tree.InsertItem("a", parent);
    m_tree.InsertItem("b", parent);
    m_tree.Expand(parent, TVE_EXPAND);
    ASSERT_EQ(m_tree.GetCount(), 3u);
    // The collapse comes first; then TVE_COLLAPSERESET throws the children away, so the parent has
    // no child and no button afterwards.
    m_tree.Expand(parent, TVE_COLLAPSE);
    m_tree.Expand(parent, TVE_COLLAPSERESET);
    EXPECT_EQ(m_tree.GetCount(), 1u);
    EXPECT_FALSE(m_tree.ItemHasChildren(parent));
    EXPECT_EQ(m_tree.GetChildItem(parent), nullptr);
}

TEST_F(TreeCtrlTest, EnsureVisibleOpensTheAncestors) {
    HTREEITEM a = m_tree.InsertItem("a");
    HTREEITEM b = m_tree.InsertItem("b", a);
    HTREEITEM c = m_tree.InsertItem("c", b);
    // The grandchild starts with no row because both of its ancestors are collapsed.
    ASSERT_EQ(m_tree.GetItemIndex(c), -1);
    m_parent.m_notes.clear();
    EXPECT_TRUE(m_tree.EnsureVisible(c));
    // Both ancestors are opened, one TVN_ITEMEXPANDED each, which puts the rows at a=0, b=1, c=2.
    EXPECT_EQ(m_tree.GetItemIndex(c), 2);
    EXPECT_EQ(m_parent.Count(TVN_ITEMEXPANDED), 2);
    ExpectRowsMatchTree("after EnsureVisible");
}

TEST_F(TreeCtrlTest, IndentBelowFifteenBecomesFifteen) {
    const struct {
        int given;
        int kept;
    } cases[] = {{0, 15}, {5, 15}, {15, 15}, {16, 16}, {40, 40}};
    for (const auto& c : cases) {
        m_tree.SetIndent(c.given);
        EXPECT_EQ(m_tree.GetIndent(), c.kept) << c.given;
    }
}

TEST_F(TreeCtrlTest, NavigationCodes) {
    HTREEITEM a = m_tree.InsertItem("a");
    HTREEITEM a1 = m_tree.InsertItem("a1", a);
    HTREEITEM b = m_tree.InsertItem("b");
    m_tree.Expand(a, TVE_EXPAND);
    // A code outside the navigation codes gives null.
    EXPECT_EQ(m_tree.GetNextItem(a, 50), nullptr);
    EXPECT_EQ(m_tree.GetNextItem(a, TVGN_NEXT), b);
    EXPECT_EQ(m_tree.GetNextItem(b, TVGN_PREVIOUS), a);
    EXPECT_EQ(m_tree.GetNextItem(a1, TVGN_PARENT), a);
    EXPECT_EQ(m_tree.GetNextItem(a, TVGN_CHILD), a1);
    EXPECT_EQ(m_tree.GetNextItem(a1, TVGN_ROOT), a1);
    // Visible order goes a, a1, b, so the next visible item after a1 is b and the previous visible
    // item before b is a1.
    EXPECT_EQ(m_tree.GetNextItem(a1, TVGN_NEXTVISIBLE), b);
    EXPECT_EQ(m_tree.GetNextItem(b, TVGN_PREVIOUSVISIBLE), a1);
    EXPECT_EQ(m_tree.GetNextItem(nullptr, TVGN_FIRSTVISIBLE), a);
    EXPECT_TRUE(m_tree.SelectItem(b));
    EXPECT_EQ(m_tree.GetSelectedItem(), b);
    EXPECT_EQ(m_tree.GetNextItem(nullptr, TVGN_FIRSTSELECTED), b);
    // The root has no row and is index -1; GetItemFromIndex(-1) maps back to the root.
    EXPECT_EQ(m_tree.GetItemIndex(TVI_ROOT), -1);
    EXPECT_EQ(m_tree.GetItemFromIndex(-1), TVI_ROOT);
    // TVI_FIRST is an insert position, not an item, so deleting it fails, and using TVI_LAST as a
    // parent makes the insert fail.
    EXPECT_FALSE(m_tree.DeleteItem(TVI_FIRST));
    EXPECT_EQ(m_tree.InsertItem("x", TVI_LAST), nullptr);
}

TEST_F(TreeCtrlTest, HidingAndShowingAnItemTakesItsVisibleSubtreeAlong) {
    HTREEITEM a = m_tree.InsertItem("a");
    m_tree.InsertItem("a1", a);
    HTREEITEM b = m_tree.InsertItem("b");
    m_tree.Expand(a, TVE_EXPAND);
    // Hiding a takes its expanded child a1 off the rows with it, leaving only b.
    EXPECT_TRUE(m_tree.HideItem(a));
    EXPECT_EQ(RowItems(m_tree), (std::vector<HTREEITEM>{b}));
    // Passing FALSE shows the item again, and its open subtree returns, giving three rows.
    EXPECT_TRUE(m_tree.HideItem(a, FALSE));
    ExpectRowsMatchTree("after showing again");
    EXPECT_EQ(m_tree.GetCount(), 3u);
}

TEST_F(TreeCtrlTest, MovingAnItemRefusesItsOwnSubtreeAndMovesRows) {
    HTREEITEM a = m_tree.InsertItem("a");
    HTREEITEM a1 = m_tree.InsertItem("a1", a);
    HTREEITEM b = m_tree.InsertItem("b");
    m_tree.Expand(a, TVE_EXPAND);
    // Moving a under its own child a1 would put it inside its own subtree, so the move is refused.
    EXPECT_FALSE(m_tree.MoveItem(a, a1));
    EXPECT_TRUE(m_tree.MoveItem(a, b));
    m_tree.Expand(b, TVE_EXPAND);
    ExpectRowsMatchTree("after the move");
    EXPECT_EQ(m_tree.GetParentItem(a), b);
    HTREEITEM copy = nullptr;
    // The copy goes to the end of the root level; its handle comes back through the last argument
    // and its text matches the source.
    EXPECT_TRUE(m_tree.CopyItem(a, TVI_ROOT, TVI_LAST, TRUE, &copy));
    EXPECT_EQ(m_tree.GetItemText(copy), CString("a"));
    ExpectRowsMatchTree("after the copy");
}

TEST_F(TreeCtrlTest, SortingTheRootSortsEveryLevelAndKeepsExpandedRows) {
    HTREEITEM c = m_tree.InsertItem("c");
    m_tree.InsertItem("z", c);
    m_tree.InsertItem("y", c);
    m_tree.InsertItem("a");
    m_tree.Expand(c, TVE_EXPAND);
    // A null item with TRUE sorts the root and every level below, giving rows a, c, y, z, so row 0
    // is a and row 2 is y while c stays expanded.
    m_tree.SortChildren(nullptr, 0, TRUE);
    ExpectRowsMatchTree("after the sort");
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetItemFromIndex(0)), CString("a"));
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetItemFromIndex(2)), CString("y"));
    EXPECT_EQ(m_tree.GetSortColumn(), 0);
    // Sort order 1 means ascending, -1 descending and 0 none, as the header tests also show.
    EXPECT_EQ(m_tree.GetSortOrder(), 1);
}

// A text given by the parent comes back whole, and a later call does not change an
// earlier answer.
TEST_F(TreeCtrlTest, ACallbackTextIsReadWholeAndOwnedByTheCaller) {
    const std::string longText(1000, 'x');
    std::string answer = longText;
    // The parent answers TVN_GETDISPINFO by copying as much of the answer as fits into the given
    // buffer, leaving room for the terminating zero. A 1000-character answer can only come back
    // whole if the tree offers more than 1000 characters of room.
    m_parent.m_answer = [&answer](NMHDR* header) -> LRESULT {
        if (header->code == TVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
            if (info->item.cchTextMax > 0) {
                const size_t room = static_cast<size_t>(info->item.cchTextMax) - 1;
                const size_t n = std::min(room, answer.size());
                std::memcpy(info->item.pszText, answer.data(), n);
                info->item.pszText[n] = 0;
            }
        }
        return 0;
    };
    // LPSTR_TEXTCALLBACK stores no text, so every GetItemText asks the parent.
    HTREEITEM item = m_tree.InsertItem(LPSTR_TEXTCALLBACK);
    const CString first = m_tree.GetItemText(item, 0);
    EXPECT_EQ(first.GetLength(), 1000);
    EXPECT_EQ(std::string(first), longText);

    COXTreeCtrl other;
    MakeTree(other, TVS_HASBUTTONS, TVOXS_COLUMNHDR, CRect(0, 0, 100, 100));
    HTREEITEM second = other.InsertItem(LPSTR_TEXTCALLBACK);
    // Changing the answer and reading through a second tree must leave the first result as it was,
    // which the last check confirms.
    answer = "short";
    EXPECT_EQ(other.GetItemText(second, 0), CString("short"));
    EXPECT_EQ(std::string(first), longText);
    other.DestroyWindow();
}

TEST_F(TreeCtrlTest, ArrowKeysExpandCollapseAndWalk) {
    HTREEITEM a = m_tree.InsertItem("a");
    HTREEITEM a1 = m_tree.InsertItem("a1", a);
    m_tree.SetFocus();
    m_tree.SelectItem(a);
    // Right on a collapsed item expands it, and a second Right moves to its first child.
    Press(VK_RIGHT);
    EXPECT_EQ(m_tree.GetItemState(a, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    Press(VK_RIGHT);
    EXPECT_EQ(m_tree.GetSelectedItem(), a1);
    // Left on a child selects the parent, and a second Left collapses the expanded parent, leaving
    // one row.
    Press(VK_LEFT);
    EXPECT_EQ(m_tree.GetSelectedItem(), a);
    Press(VK_LEFT);
    EXPECT_EQ(m_tree.GetItemState(a, TVIS_EXPANDED), 0u);
    EXPECT_EQ(m_tree.GetCount(), 1u);
}

TEST_F(TreeCtrlTest, TypeAheadFindsRowsByTheirStartInAnyCase) {
    for (const char* text : {"Apple", "abacus", "Abbey", "banana", "Bee"})
        m_tree.InsertItem(text);
    m_tree.SetFocus();
    m_tree.SelectItem(m_tree.GetItemFromIndex(0));
    // Matching ignores case and uses the start of the text: after "a" and "b" the search text is
    // "ab", which Apple does not start with, so abacus is chosen.
    Press('A');
    Press('B');
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetSelectedItem()), CString("abacus"));
    // Still within the pause: the search text grows.
    Press('B');
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetSelectedItem()), CString("Abbey"));
    // After 600 milliseconds the search text is reset, so the next B starts a new search and finds
    // banana, and "be" then finds Bee.
    corvale::clock::Advance(600);
    Pump();
    Press('B');
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetSelectedItem()), CString("banana"));
    Press('E');
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetSelectedItem()), CString("Bee"));
    corvale::clock::Advance(600);
    Pump();
    // The search starts after the focused row Bee and wraps to the first match, banana.
    Press('B');
    EXPECT_EQ(m_tree.GetItemText(m_tree.GetSelectedItem()), CString("banana")) << "searching on from the focused row";
}

TEST_F(TreeCtrlTest, ClickingTheButtonTogglesTheItem) {
    HTREEITEM a = m_tree.InsertItem("a");
    m_tree.InsertItem("a1", a);
    CRect button;
    // Part 0 is the part rect this test clicks as the expand button; it must be non-empty or the
    // clicks below would miss.
    ASSERT_TRUE(m_tree.GetItemPartRect(0, m_tree.GetXItem(a), &button));
    ASSERT_FALSE(button.IsRectEmpty());
    m_parent.m_notes.clear();
    ClickAt(m_tree, button.CenterPoint());
    EXPECT_EQ(m_tree.GetCount(), 2u);
    EXPECT_EQ(m_parent.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    ClickAt(m_tree, button.CenterPoint());
    EXPECT_EQ(m_tree.GetCount(), 1u);
    UINT flags = 0;
    // Hit-testing the same point names a and marks the point as on its button.
    EXPECT_EQ(m_tree.HitTest(button.CenterPoint(), &flags), a);
    EXPECT_TRUE(flags & TVHT_ONITEMBUTTON);
    CRect row;
    m_tree.GetItemRect(a, &row, FALSE);
    // A point 40 pixels below the last row hits no item and reports TVHT_NOWHERE.
    EXPECT_EQ(m_tree.HitTest(CPoint(row.left + 2, row.bottom + 40), &flags), nullptr);
    EXPECT_EQ(flags, static_cast<UINT>(TVHT_NOWHERE));
}

class TreeFitTest : public TreeTest {
protected:
    void TearDown() override {
        if (::IsWindow(m_tree.m_hWnd))
            m_tree.DestroyWindow();
        TreeTest::TearDown();
    }
    COXTreeCtrl m_tree;
};

TEST_F(TreeFitTest, FittedColumnsEndAtTheClientEdgeAndTheLastDividerStays) {
    // TVOXS_EXTENDCOLUMNS makes the tree fit its columns to the client width.
    MakeTree(m_tree, TVS_HASBUTTONS, TVOXS_COLUMNHDR | TVOXS_EXTENDCOLUMNS);
    m_tree.SetColumnWidth(0, 100);
    m_tree.InsertColumn(1, "one", LVCFMT_LEFT, 100);
    m_tree.InsertColumn(2, "two", LVCFMT_LEFT, 100);
    m_parent.m_messages.clear();
    // Resizing makes the tree fit the columns and tell its parent with WM_OX_COLUMNSFITTED, which
    // the parent records.
    m_tree.MoveWindow(0, 0, 380, 200);
    Pump();
    CRect client;
    m_tree.GetClientRect(&client);
    auto total = [&] { return m_tree.GetColumnWidth(0) + m_tree.GetColumnWidth(1) + m_tree.GetColumnWidth(2); };
    EXPECT_EQ(total(), client.Width());
    EXPECT_NE(std::find(m_parent.m_messages.begin(), m_parent.m_messages.end(), WM_OX_COLUMNSFITTED),
              m_parent.m_messages.end());

    // Widening the middle column squeezes what no longer fits.
    m_tree.SetColumnWidth(1, 300);
    // Sending the fit message to the tree refits the columns. Column 0 keeps 100 and column 1
    // keeps as much of its 300 as fits, client width minus 100, so column 2 is squeezed to 0.
    m_tree.SendMessage(WM_OX_COLUMNSFITTED);
    EXPECT_EQ(total(), client.Width());
    EXPECT_EQ(m_tree.GetColumnWidth(1), client.Width() - 100);
    EXPECT_EQ(m_tree.GetColumnWidth(2), 0);

    NMHEADER track{};
    track.hdr.hwndFrom = m_tree.m_wndHdr.m_hWnd;
    track.hdr.code = HDN_BEGINTRACK;
    track.iItem = 2;
    // Starting to drag the divider of the last column is answered with 1, which refuses the drag,
    // so the fitted last edge stays put.
    EXPECT_EQ(m_tree.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&track)), 1);
}

}  // namespace

namespace {

class TreeItemTipTest : public TreeTest {
protected:
    void TearDown() override {
        if (::IsWindow(m_tree.m_hWnd))
            m_tree.DestroyWindow();
        TreeTest::TearDown();
    }
    // Moves the real mouse, in screen coordinates, to the given x on the item's row, then pumps so
    // the tip can react.
    void Hover(HTREEITEM item, int x) {
        CRect row;
        m_tree.GetItemRect(item, &row, FALSE);
        CPoint point(x, row.CenterPoint().y);
        m_tree.ClientToScreen(&point);
        corvale::user::InjectMouseMove(point);
        Pump();
    }
    bool TipShown() {
        // The tip is shown only if its window exists and is visible.
        COXItemTipWnd& tip = m_tree.GetItemTip().GetTipWnd();
        return ::IsWindow(tip.m_hWnd) && tip.IsWindowVisible();
    }
    COXTreeCtrl m_tree;
};

// The tree hooks its item tip itself when made with the style, and answers for its cells.
TEST_F(TreeItemTipTest, ACutOffCellShowsItsWholeTextAndAFittingOneNone) {
    MakeTree(m_tree, TVS_HASBUTTONS | TVS_LINESATROOT, TVOXS_COLUMNHDR | TVOXS_ITEMTIPS);
    m_tree.SetColumnWidth(0, 80);
    m_tree.InsertColumn(1, "Value", LVCFMT_LEFT, 100);
    HTREEITEM cut = m_tree.InsertItem("A name far too long for its narrow column");
    HTREEITEM whole = m_tree.InsertItem("Short");
    m_tree.SetFocus();
    Pump();
    ItemTipRecord asked{};
    CRect cutRow;
    m_tree.GetItemRect(cut, &cutRow, FALSE);
    // x = 40 lies inside column 0, which is 80 wide, on the row whose text is cut off.
    asked.x = 40;
    asked.y = cutRow.CenterPoint().y;
    asked.textLimit = kItemTipTextLimit;
    m_tree.SendMessage(WM_OX_GETITEMTIPINFO, 0, reinterpret_cast<LPARAM>(&asked));
    // The tip is asked for the cell at the given point and answers TipShow with the full, uncut
    // text.
    EXPECT_EQ(asked.result, TipShow);
    EXPECT_STREQ(asked.text, "A name far too long for its narrow column");
    Hover(whole, 40);
    EXPECT_FALSE(TipShown()) << "a whole text";
    Hover(cut, 40);
    EXPECT_TRUE(TipShown()) << "a cut text";
    // Any key hides a shown tip.
    Press(VK_DOWN);
    EXPECT_FALSE(TipShown()) << "a key hides the tip";

    ItemTipRecord record{};
    CRect row;
    m_tree.GetItemRect(cut, &row, FALSE);
    // x = 120 falls in column 1, from 80 to 180, where this row has no sub-item text, so the
    // answer is TipNoSuchCell.
    record.x = 120;
    record.y = row.CenterPoint().y;
    record.textLimit = kItemTipTextLimit;
    m_tree.SendMessage(WM_OX_GETITEMTIPINFO, 0, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(record.result, TipNoSuchCell) << "a column without a sub-item";
    // Clearing TVOXS_ITEMTIPS switches tips off, so hovering the cut row again shows nothing.
    m_tree.ModifyExStyle(TVOXS_ITEMTIPS, 0);
    Hover(whole, 40);
    Hover(cut, 41);
    EXPECT_FALSE(TipShown()) << "no tips once the style is off";
}

}  // namespace
