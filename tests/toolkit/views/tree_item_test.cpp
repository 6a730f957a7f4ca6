/*
 * Unit tests of COXTreeItem used as a bare node tree with no window behind it. Each test builds a
 * root on the stack, hangs heap items under it through Add, and then checks several things: the
 * sibling links (pxFirstChild, pxNext, pxPrev, pxParent), sort results, per-column data, expansion
 * flags and pre-order navigation. ChildTexts flattens one level of children into strings, so a
 * whole order can be compared in a single EXPECT. The tests keep only raw pointers to the items
 * they add and never delete them.
 */
#include "toolkit/views/tree_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows pxFirstChild and then pxNext, so it proves only the forward links. A callback item is
// recognised by comparing its pointer with LPSTR_TEXTCALLBACK before any std::string is built,
// because that value is a marker and not readable text.
std::vector<std::string> ChildTexts(const COXTreeItem& parent) {
    std::vector<std::string> texts;
    for (const COXTreeItem* p = parent.pxFirstChild; p; p = p->pxNext)
        texts.push_back(p->GetItemText() == LPSTR_TEXTCALLBACK ? "<cb>" : std::string(p->GetItemText()));
    return texts;
}

// Hands the new item to AddChild at the place `after`. The tests pass TVI_FIRST, TVI_LAST, null or
// a sibling's handle there. The raw pointer is returned so later checks can compare links.
COXTreeItem* Add(COXTreeItem& parent, LPCTSTR text, HTREEITEM after = TVI_LAST) {
    auto* item = new COXTreeItem(text);
    parent.AddChild(item, after);
    return item;
}

// The plain root gets only TVIF_HANDLE and image 0. A text item adds TVIF_TEXT, points hItem at
// its own handle, starts both images at -1, is shown, and has an end ellipsis in column 0.
TEST(TreeItemTest, NewItemsCarryTheirRecordDefaults) {
    COXTreeItem root;
    EXPECT_EQ(root.m_tvi.mask, static_cast<UINT>(TVIF_HANDLE));
    EXPECT_EQ(root.m_tvi.iImage, 0);
    COXTreeItem item("text");
    EXPECT_EQ(item.m_tvi.mask, static_cast<UINT>(TVIF_TEXT | TVIF_HANDLE));
    EXPECT_EQ(item.m_tvi.hItem, item.Handle());
    EXPECT_EQ(item.m_tvi.iImage, -1);
    EXPECT_EQ(item.m_tvi.iSelectedImage, -1);
    EXPECT_EQ(item.dwStateEx, COXTreeItem::kShown);
    EXPECT_EQ(item.GetEllipsis(0), static_cast<UINT>(DT_END_ELLIPSIS));
}

TEST(TreeItemTest, InsertingIntoAnEmptyListMakesTheOnlyChildWhateverThePlace) {
    // Null is tried as a third place; on an empty list each of the three must give a head with no
    // neighbours.
    const HTREEITEM places[] = {TVI_FIRST, TVI_LAST, nullptr};
    for (HTREEITEM place : places) {
        // A fresh root each time, so every place starts from an empty child list.
        COXTreeItem root;
        COXTreeItem* only = Add(root, "only", place);
        EXPECT_EQ(root.pxFirstChild, only);
        EXPECT_EQ(only->pxParent, &root);
        EXPECT_EQ(only->pxNext, nullptr);
        EXPECT_EQ(only->pxPrev, nullptr);
    }
}

TEST(TreeItemTest, PlacesOfInsertion) {
    struct Case {
        const char* name;
        int afterIndex;  // -1 TVI_FIRST, -2 TVI_LAST, -3 NULL, else after that child
        std::vector<std::string> expected;
    } cases[] = {
        {"first", -1, {"new", "a", "b", "c"}},
        {"last", -2, {"a", "b", "c", "new"}},
        {"null appends", -3, {"a", "b", "c", "new"}},
        {"after a", 0, {"a", "new", "b", "c"}},
        {"after c", 2, {"a", "b", "c", "new"}},
    };
    for (const Case& c : cases) {
        COXTreeItem root;
        COXTreeItem* children[] = {Add(root, "a"), Add(root, "b"), Add(root, "c")};
        // Maps the encoded index to a real place. For example, afterIndex 0 gives a's handle, so
        // "new" lands between a and b, giving a, new, b, c.
        HTREEITEM after = c.afterIndex == -1 ? TVI_FIRST
                          : c.afterIndex == -2 ? TVI_LAST
                          : c.afterIndex == -3 ? nullptr
                                               : children[c.afterIndex]->Handle();
        Add(root, "new", after);
        // The case name is printed with a failure, to tell the table rows apart.
        EXPECT_EQ(ChildTexts(root), c.expected) << c.name;
    }
}

TEST(TreeItemTest, SortedInsertionPutsAnEqualTextBeforeTheExistingOne) {
    COXTreeItem root;
    Add(root, "a");
    COXTreeItem* oldB = Add(root, "b");
    Add(root, "c");
    // FindSortedPosition returns the place to insert after. For "b" among a, b, c the new b ends
    // up in front of the old one, which the pxNext check below proves.
    COXTreeItem* newB = Add(root, "b", root.FindSortedPosition("b", TRUE));
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"a", "b", "b", "c"}));
    EXPECT_EQ(newB->pxNext, oldB);
    // An empty text yields null when the flag is TRUE and TVI_FIRST when it is FALSE. "0", which
    // compares below "a", yields TVI_FIRST.
    EXPECT_EQ(root.FindSortedPosition("", TRUE), nullptr);
    EXPECT_EQ(root.FindSortedPosition("", FALSE), TVI_FIRST);
    EXPECT_EQ(root.FindSortedPosition("0", TRUE), TVI_FIRST);
}

TEST(TreeItemTest, SortingSortedChildrenTakesOnePassAndKeepsEqualsInOrder) {
    COXTreeItem root;
    COXTreeItem* first = Add(root, "a");
    COXTreeItem* second = Add(root, "a");
    Add(root, "b");
    // Already sorted children make SortChildren return 1, and the two equal "a" items keep their
    // order, so the sort is stable.
    EXPECT_EQ(root.SortChildren(0, TRUE, TRUE), 1);
    EXPECT_EQ(root.pxFirstChild, first);
    EXPECT_EQ(first->pxNext, second);
}

TEST(TreeItemTest, SortingOrdersByColumnBothWaysAndDescends) {
    COXTreeItem root;
    COXTreeItem* c = Add(root, "c");
    Add(root, "a");
    Add(root, "b");
    Add(*c, "z");
    Add(*c, "y");
    // With the second flag FALSE, c's own children z, y are sorted as well. The later call with
    // the third flag FALSE gives the descending order c, b, a.
    root.SortChildren(0, FALSE, TRUE);
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ChildTexts(*c), (std::vector<std::string>{"y", "z"}));
    // A sort relinks the nodes, so the head's pxPrev and the tail's pxNext must still be null
    // afterwards.
    EXPECT_EQ(root.pxFirstChild->pxPrev, nullptr);
    root.SortChildren(0, TRUE, FALSE);
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(root.GetLastChild()->pxNext, nullptr);
}

TEST(TreeItemTest, ACallbackTextNeverMovesByText) {
    COXTreeItem root;
    Add(root, "b");
    Add(root, LPSTR_TEXTCALLBACK);
    Add(root, "a");
    // The callback item splits the list into runs sorted apart. Here each run holds a single item,
    // so b and a stay on their own sides of it.
    root.SortChildren(0, TRUE, TRUE);
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"b", "<cb>", "a"}));
}

TEST(TreeItemTest, NothingCrossesACallbackTextAndEqualsKeepTheirOrder) {
    COXTreeItem root;
    COXTreeItem* firstB = Add(root, "b");
    Add(root, "a");
    COXTreeItem* secondB = Add(root, "b");
    Add(root, LPSTR_TEXTCALLBACK);
    Add(root, "d");
    Add(root, "c");
    // The run b, a, b before the callback becomes a, b, b and the run d, c after it becomes c, d.
    // The call returns 2, where an already sorted list returned 1.
    EXPECT_EQ(root.SortChildren(0, TRUE, TRUE), 2);
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"a", "b", "b", "<cb>", "c", "d"}));
    // The two b items keep their original order inside their run.
    EXPECT_EQ(firstB->pxNext, secondB);
    EXPECT_EQ(root.GetLastChild()->pxNext, nullptr);
    EXPECT_EQ(root.pxFirstChild->pxPrev, nullptr);
}

TEST(TreeItemTest, SortingBySubItemText) {
    COXTreeItem root;
    COXTreeItem* x = Add(root, "x");
    COXTreeItem* y = Add(root, "y");
    x->SetSubItemText("2", 1);
    y->SetSubItemText("1", 1);
    // Column 1 compares the sub-item texts "2" and "1", so y comes first although "y" sorts after
    // "x" in column 0.
    root.SortChildren(1, TRUE, TRUE);
    EXPECT_EQ(root.pxFirstChild, y);
}

TEST(TreeItemTest, ColumnAccessorsOfMissingSubItemsAreNeutral) {
    COXTreeItem item("i");
    // A column with no sub-item reads as empty text, images -1, colour 0, no font, OXET_EDIT and
    // an end ellipsis.
    EXPECT_EQ(item.GetSubItemText(3), CString(""));
    EXPECT_EQ(item.GetItemImage(3, 1), -1);
    EXPECT_EQ(item.GetSubItemImage(3), -1);
    EXPECT_EQ(item.GetColor(3), 0u);
    EXPECT_EQ(item.GetFont(3), nullptr);
    EXPECT_EQ(item.GetEditMode(3), OXET_EDIT);
    EXPECT_EQ(item.GetEllipsis(3), static_cast<UINT>(DT_END_ELLIPSIS));
    // SetColor fails on a column with no sub-item, but succeeds once SetSubItemText has created
    // column 3. SetSubItem rejects columns 0 and -1.
    EXPECT_FALSE(item.SetColor(RGB(1, 2, 3), 3));
    EXPECT_FALSE(item.SetSubItem(0, OX_SUBITEM_TEXT, "no"));
    EXPECT_FALSE(item.SetSubItem(-1, OX_SUBITEM_TEXT, "no"));
    EXPECT_TRUE(item.SetSubItemText("set", 3));
    EXPECT_EQ(item.GetSubItemText(3), CString("set"));
    EXPECT_TRUE(item.SetColor(RGB(1, 2, 3), 3));
    EXPECT_TRUE(item.HasColor(3));
}

TEST(TreeItemTest, EditModeAboveThreeKeepsTheModeButTakesTheOptions) {
    COXTreeItem item("i");
    CStringArray first;
    first.Add("one");
    ASSERT_TRUE(item.SetEditMode(OXET_COMBO, first, 0));
    CStringArray second;
    second.Add("two");
    second.Add("three");
    // A mode of 7 is accepted but leaves OXET_COMBO in place, while the option list is replaced by
    // the two new strings.
    EXPECT_TRUE(item.SetEditMode(7, second, 0));
    EXPECT_EQ(item.GetEditMode(0), OXET_COMBO);
    ASSERT_EQ(item.GetTextOptions(0)->GetSize(), 2);
    EXPECT_EQ(item.GetTextOptions(0)->GetAt(1), CString("three"));
}

TEST(TreeItemTest, DeletingAColumnShiftsLaterSubItemsDown) {
    COXTreeItem item("i");
    item.SetSubItemText("one", 1);
    item.SetSubItemText("two", 2);
    item.SetSubItemText("three", 3);
    // Column 0 cannot be deleted. Deleting column 2 moves "three" from 3 down to 2 and leaves 3
    // empty, and column 5 no longer exists.
    EXPECT_FALSE(item.DeleteColumn(0));
    EXPECT_TRUE(item.DeleteColumn(2));
    EXPECT_EQ(item.GetSubItemText(1), CString("one"));
    EXPECT_EQ(item.GetSubItemText(2), CString("three"));
    EXPECT_EQ(item.GetSubItemText(3), CString(""));
    EXPECT_FALSE(item.DeleteColumn(5));
}

TEST(TreeItemTest, CollapseResetRemovesChildrenAndTheButton) {
    COXTreeItem root;
    root.SetExpanded(TRUE);
    COXTreeItem* parent = Add(root, "p");
    // cChildren is set by hand so the item counts as having children before it is expanded.
    parent->m_tvi.cChildren = 1;
    Add(*parent, "c1");
    Add(*parent, "c2");
    ASSERT_TRUE(parent->Expand(TVE_EXPAND, nullptr));
    EXPECT_TRUE(parent->IsExpandedOnce());
    // The collapse-reset drops the children, zeroes cChildren and clears both the expanded and the
    // expanded-once flags.
    EXPECT_TRUE(parent->Expand(TVE_COLLAPSERESET, nullptr));
    EXPECT_FALSE(parent->HasChildren());
    EXPECT_EQ(parent->m_tvi.cChildren, 0);
    EXPECT_FALSE(parent->IsExpanded());
    EXPECT_FALSE(parent->IsExpandedOnce());
    EXPECT_FALSE(parent->ItemHasChildren());
    // An action code other than the ones used above makes Expand return FALSE.
    EXPECT_FALSE(parent->Expand(0x4000, nullptr));
}

TEST(TreeItemTest, ExpandingAnItemBelowCollapsedOnesOpensTheWayDown) {
    COXTreeItem root;
    root.SetExpanded(TRUE);
    COXTreeItem* top = Add(root, "top");
    COXTreeItem* middle = Add(*top, "middle");
    COXTreeItem* bottom = Add(*middle, "bottom");
    Add(*bottom, "leaf");
    // The item is hidden from view because top and middle are still collapsed.
    ASSERT_FALSE(bottom->IsVisible());
    // Expanding bottom also expands every collapsed ancestor, so leaf becomes visible.
    EXPECT_TRUE(bottom->Expand(TVE_EXPAND, nullptr));
    EXPECT_TRUE(top->IsExpanded());
    EXPECT_TRUE(middle->IsExpanded());
    EXPECT_TRUE(bottom->IsExpanded());
    EXPECT_TRUE(bottom->pxFirstChild->IsVisible());
}

TEST(TreeItemTest, NavigationInPreOrder) {
    COXTreeItem root;
    COXTreeItem* a = Add(root, "a");
    COXTreeItem* a1 = Add(*a, "a1");
    COXTreeItem* a2 = Add(*a, "a2");
    COXTreeItem* b = Add(root, "b");
    // Pre-order: a's children come before its next sibling. Going backwards, b's predecessor is
    // a2, the deepest last descendant of a.
    EXPECT_EQ(a->GetNextInTree(), a1);
    EXPECT_EQ(a1->GetNextInTree(), a2);
    EXPECT_EQ(a2->GetNextInTree(), b);
    EXPECT_EQ(b->GetNextInTree(), nullptr);
    EXPECT_EQ(b->GetPrevInTree(), a2);
    EXPECT_EQ(a1->GetPrevInTree(), a);
    // Levels count from the root at 0, so a2 under a is at 2.
    EXPECT_EQ(a2->GetLevel(), 2);
    EXPECT_EQ(root.GetLevel(), 0);
    // Hiding a2 makes a1 the last visible sibling. GetChildCount(FALSE) then gives 1 and
    // GetChildCount(TRUE) gives 2, so TRUE also counts hidden children.
    a2->SetHidden(TRUE);
    EXPECT_TRUE(a1->IsLastVisibleSibling());
    EXPECT_EQ(a->GetChildCount(FALSE), 1);
    EXPECT_EQ(a->GetChildCount(TRUE), 2);
}

TEST(TreeItemTest, SwappingTheFirstChildMovesTheParentsHead) {
    COXTreeItem root;
    COXTreeItem* a = Add(root, "a");
    COXTreeItem* b = Add(root, "b");
    // Swapping the head must also move the parent's pxFirstChild, besides fixing the four sibling
    // links.
    a->SwapWithNext();
    EXPECT_EQ(root.pxFirstChild, b);
    EXPECT_EQ(b->pxNext, a);
    EXPECT_EQ(a->pxPrev, b);
    EXPECT_EQ(a->pxNext, nullptr);
    EXPECT_EQ(b->pxPrev, nullptr);
}

TEST(TreeItemTest, CopyingASubtreeMakesDeepCopiesInOrder) {
    COXTreeItem root;
    COXTreeItem* source = Add(root, "s");
    Add(*source, "s1");
    Add(*source, "s2");
    source->SetSubItemText("cell", 1);
    COXTreeItem target;
    // The copy goes under target at TVI_LAST and is a deep copy. Its text pointer and its sub-item
    // object both differ from the source's while the contents match, and the source keeps its
    // children.
    COXTreeItem* copy = target.CopySubtree(source, TVI_LAST, TRUE);
    EXPECT_EQ(copy->pxParent, &target);
    EXPECT_NE(copy->GetItemText(), source->GetItemText());
    EXPECT_EQ(CString(copy->GetItemText()), CString("s"));
    EXPECT_EQ(copy->GetSubItemText(1), CString("cell"));
    EXPECT_NE(copy->GetSubItem(1), source->GetSubItem(1));
    EXPECT_EQ(ChildTexts(*copy), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(ChildTexts(*source), (std::vector<std::string>{"s1", "s2"}));
}

}  // namespace
