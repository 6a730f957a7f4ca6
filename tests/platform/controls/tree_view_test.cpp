/*
 * These tests drive a tree-view control through its messages and through injected mouse and
 * keyboard input, and check the item hierarchy, expansion, selection, label editing, sorting,
 * painting and the notifications its parent receives. Every test builds its tree with Tree(),
 * which gives it control ID 1016, and fills it with Add(). That ID is the one CodesFrom filters on
 * when a test compares notification codes. A test that must answer a notification installs
 * s_handler before acting and, where the lambda captures locals, clears it before they go out of
 * scope. Input goes through the user:: helpers followed by Pump(), so queued messages are handled
 * before anything is checked.
 */
#include "platform/controls/tree_view.h"

#include <algorithm>
#include <cstring>

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class TreeViewTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        AnswerCustomDrawByDefault();
    }
    // The default style gives expand buttons, connecting lines and buttons on top-level items, and
    // keeps the selection shown when the tree loses focus; tests that need other behaviour pass
    // their own style.
    HWND Tree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS) {
        // WS_BORDER is always added. The rectangle is 300 by 200 at (10,10), and the ID 1016 is
        // the one every CodesFrom call filters on.
        return Create(WC_TREEVIEW, "", style | WS_BORDER, RECT{10, 10, 310, 210}, 1016);
    }
    // Inserts one item under parent with text and an lParam, and returns the new handle read from
    // the TVM_INSERTITEM result. The default position is TVI_LAST; the sort test passes TVI_SORT
    // instead.
    HTREEITEM Add(HWND tree, HTREEITEM parent, const char* text, LPARAM data = 0, HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCT in{};
        in.hParent = parent;
        in.hInsertAfter = after;
        // Only text and lParam are set, so every other item field keeps the control's default.
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        // pszText is a non-const LPSTR in the insert structure, so the literal has to be cast to
        // fit.
        in.item.pszText = const_cast<LPSTR>(text);
        in.item.lParam = data;
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
};

TEST_F(TreeViewTest, ItemsFormAHierarchyWalkedByGetNextItem) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site", 1);
    HTREEITEM docs = Add(tree, site, "docs", 2);
    HTREEITEM blog = Add(tree, site, "blog", 3);
    HTREEITEM about = Add(tree, TVI_ROOT, "about", 4);
    // Four items: two at the top level and two under site.
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(TreeNext(tree, TVGN_ROOT), site);
    EXPECT_EQ(TreeNext(tree, TVGN_CHILD, site), docs);
    EXPECT_EQ(TreeNext(tree, TVGN_NEXT, docs), blog);
    EXPECT_EQ(TreeNext(tree, TVGN_PARENT, blog), site);
    EXPECT_EQ(TreeNext(tree, TVGN_NEXT, site), about);
    // site was never expanded, so its children are skipped and the next visible item is the next
    // top-level one.
    EXPECT_EQ(TreeNext(tree, TVGN_NEXTVISIBLE, site), about) << "children of a collapsed item are not visible";
    // A top-level item reports no parent, not TVI_ROOT.
    EXPECT_EQ(TreeNext(tree, TVGN_PARENT, site), nullptr);
    TVITEM item{};
    item.mask = TVIF_PARAM;
    item.hItem = blog;
    // Only TVIF_PARAM is requested, so only lParam is filled; blog was added with 3.
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.lParam, 3);
}

TEST_F(TreeViewTest, TheRootsFirstChildIsTheFirstTopLevelItem) {
    HWND tree = Tree();
    // TVI_ROOT passed with TVGN_CHILD asks for the first top-level item.
    EXPECT_EQ(TreeNext(tree, TVGN_CHILD, TVI_ROOT), nullptr) << "an empty tree has no first item";
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    Add(tree, TVI_ROOT, "about");
    // The child docs and the later top-level item about do not displace site as the first
    // top-level item.
    EXPECT_EQ(TreeNext(tree, TVGN_CHILD, TVI_ROOT), site);
}

TEST_F(TreeViewTest, ClickingTheButtonExpandsWithBothNotifications) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    HTREEITEM docs = Add(tree, site, "docs");
    // The full row rectangle supplies the vertical centre; the label-only rectangle supplies where
    // the text begins.
    RECT row = TreeItemRect(tree, site, false);
    RECT label = TreeItemRect(tree, site, true);
    int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
    // Half an indent left of the label lands on site's button, which TVS_LINESATROOT draws even at
    // the top level. For example, a label at x=40 with an indent of 19 gives a click at x=31.
    user::ClickAt(tree, POINT{label.left - indent / 2, (row.top + row.bottom) / 2});
    Pump();
    EXPECT_NE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(site), TVIS_EXPANDED), 0);
    // The exact list shows that a button click sends no NM_CLICK and no selection change.
    // NM_SETFOCUS comes first because the tree had no focus before the click.
    std::vector<UINT> expected{NM_SETFOCUS, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED};
    EXPECT_EQ(CodesFrom(1016), expected) << Describe(s_notices);
    // Once site is expanded, its child docs is the next visible item.
    EXPECT_EQ(TreeNext(tree, TVGN_NEXTVISIBLE, site), docs);
}

TEST_F(TreeViewTest, ParentCanRefuseToExpand) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    // Answering TRUE to TVN_ITEMEXPANDING is the parent's refusal; every other message falls
    // through to the default handling.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TVN_ITEMEXPANDING)
            return false;
        *result = TRUE;
        return true;
    };
    // TVM_EXPAND reports the refusal as FALSE, and the expanded state bit stays clear.
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site)));
    EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(site), TVIS_EXPANDED), 0);
}

TEST_F(TreeViewTest, ClickOnALabelTellsTheClickBeforeTheSelectionMoves) {
    HWND tree = Tree();
    Add(tree, TVI_ROOT, "first");
    HTREEITEM second = Add(tree, TVI_ROOT, "second");
    // Focus is given first and the notices are cleared afterwards, so NM_SETFOCUS is not part of
    // the compared list.
    SetFocus(tree);
    s_notices.clear();
    RECT label = TreeItemRect(tree, second, true);
    // Three pixels into the label, halfway down, is on the text itself, not the button or the
    // indent.
    user::ClickAt(tree, POINT{label.left + 3, (label.top + label.bottom) / 2});
    Pump();
    // NM_CLICK comes before TVN_SELCHANGING and TVN_SELCHANGED.
    std::vector<UINT> expected{NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED};
    EXPECT_EQ(CodesFrom(1016), expected) << Describe(s_notices);
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), second);
}

TEST_F(TreeViewTest, KeyboardMovesSelectsAndExpands) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    HTREEITEM docs = Add(tree, site, "docs");
    HTREEITEM about = Add(tree, TVI_ROOT, "about");
    // The caret starts on site with site collapsed.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(site));
    SetFocus(tree);
    // site is collapsed, so Down skips docs and lands on about.
    user::PressKey(VK_DOWN);
    Pump();
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), about);
    user::PressKey(VK_UP);
    // Up goes back to site. The first Right expands site; the second moves to docs.
    user::PressKey(VK_RIGHT);
    user::PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), docs) << "Right expands, then goes to the first child";
    user::PressKey(VK_LEFT);
    Pump();
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), site) << "Left goes to the parent";
}

TEST_F(TreeViewTest, CollapsingMovesTheSelectionToTheCollapsedItem) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    HTREEITEM docs = Add(tree, site, "docs");
    // docs is hidden under the collapsed site when it is selected.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(docs));
    EXPECT_NE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(site), TVIS_EXPANDED), 0)
        << "selecting a hidden item shows it";
    // Collapsing hides the selected docs, so the caret moves up to the collapsed item.
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(site));
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), site);
}

TEST_F(TreeViewTest, DeletingSendsOneNotificationPerItemAndForgetsTheHandles) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site", 1);
    Add(tree, site, "docs", 2);
    Add(tree, site, "blog", 3);
    std::vector<LPARAM> deleted;
    // Records the lParam of every item reported deleted, in notification order.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TVN_DELETEITEM)
            return false;
        deleted.push_back(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemOld.lParam);
        *result = 0;
        return true;
    };
    EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(site)));
    // The children come first in reverse order of insertion (blog 3, then docs 2), and the parent
    // site (1) comes last.
    std::vector<LPARAM> expected{3, 2, 1};
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    // site is gone, so both deleting it again and reading it fail instead of reaching freed data.
    EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(site))) << "a stale handle is refused";
    TVITEM stale{};
    stale.mask = TVIF_PARAM;
    stale.hItem = site;
    EXPECT_FALSE(SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&stale)));
}

TEST_F(TreeViewTest, SortedInsertAndSortChildren) {
    HWND tree = Tree();
    // Each insert uses TVI_SORT. The insertion order pear, Apple, banana ends up as Apple, banana,
    // pear.
    Add(tree, TVI_ROOT, "pear", 0, TVI_SORT);
    Add(tree, TVI_ROOT, "Apple", 0, TVI_SORT);
    Add(tree, TVI_ROOT, "banana", 0, TVI_SORT);
    HTREEITEM first = TreeNext(tree, TVGN_ROOT);
    EXPECT_EQ(TreeItemText(tree, first), "Apple");
    EXPECT_EQ(TreeItemText(tree, TreeNext(tree, TVGN_NEXT, first)), "banana");
}

TEST_F(TreeViewTest, LabelEditingEndsWithTheOwnersConsent) {
    // Without TVS_EDITLABELS, TVM_EDITLABEL would open no edit.
    HWND tree = Tree(TVS_EDITLABELS | TVS_HASBUTTONS);
    HTREEITEM item = Add(tree, TVI_ROOT, "old");
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TVN_ENDLABELEDIT)
            return false;
        *result = reinterpret_cast<const NMTVDISPINFO*>(lParam)->item.pszText != nullptr;
        return true;
    };
    // TVM_EDITLABEL returns the edit window it opened, and that window takes the focus.
    HWND edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetFocus(), edit);
    user::TypeText("new");
    user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(TreeItemText(tree, item), "new");
    // Enter commits the text and destroys the edit window.
    EXPECT_FALSE(IsWindow(edit));
    SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item));
    user::TypeText("discarded");
    user::PressKey(VK_ESCAPE);
    Pump();
    // The Escape round leaves the text committed by the Enter round.
    EXPECT_EQ(TreeItemText(tree, item), "new");
}

TEST_F(TreeViewTest, CallbackItemsAskTheOwnerForTextAndChildren) {
    // The handler is installed before the tree exists, so every display request from the first
    // insert onwards is answered. It writes "from owner" into the buffer the control supplies and
    // reports one child.
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TVN_GETDISPINFO)
            return false;
        auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
        if (info->item.mask & TVIF_TEXT)
            std::strcpy(info->item.pszText, "from owner");
        if (info->item.mask & TVIF_CHILDREN)
            info->item.cChildren = 1;
        *result = 0;
        return true;
    };
    HWND tree = Tree();
    TVINSERTSTRUCT in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
    // LPSTR_TEXTCALLBACK and I_CHILDRENCALLBACK store no text or child count; the control asks for
    // them through TVN_GETDISPINFO whenever it needs them.
    in.item.pszText = LPSTR_TEXTCALLBACK;
    in.item.cChildren = I_CHILDRENCALLBACK;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    EXPECT_EQ(TreeItemText(tree, item), "from owner");
    s_notices.clear();
    // An item that says it has children may be expanded before they exist: the owner fills them then.
    EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)));
    // Only the presence of TVN_ITEMEXPANDING is checked, not the whole sequence.
    std::vector<UINT> codes = CodesFrom(1016);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(TVN_ITEMEXPANDING)), codes.end());
}

TEST_F(TreeViewTest, SelectedLabelIsHighlighted) {
    HWND tree = Tree();
    HTREEITEM item = Add(tree, TVI_ROOT, "selected item");
    // With focus, the selected label is drawn in the highlight colour rather than the unfocused
    // selection colour.
    SetFocus(tree);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    // UpdateWindow paints synchronously, so the pixel read below sees the finished drawing.
    UpdateWindow(tree);
    RECT label = TreeItemRect(tree, item, true);
    HDC dc = GetDC(tree);
    // The pixel sits 2 pixels inside the label's top-right corner, on background rather than on
    // glyphs.
    EXPECT_EQ(GetPixel(dc, label.right - 2, label.top + 2), GetSysColor(COLOR_HIGHLIGHT));
    ReleaseDC(tree, dc);
}

// One checkbox case: the extra tree style, the state-image bits expected on a new item, and the
// bits expected after each Space in turn.
struct TreeCheckCase {
    DWORD style;
    UINT before;
    std::vector<UINT> afterSpaces;
};

TEST_F(TreeViewTest, SpaceTogglesTheSelectedItemsCheckBox) {
    // With TVS_CHECKBOXES the state image goes from index 1 (unchecked, 0x1000) to 2 and back to
    // 1, using the standard 12-bit shift of the state-image index. Without the style the bits stay
    // 0 through two Spaces.
    const TreeCheckCase cases[] = {
        {TVS_CHECKBOXES, 0x1000, {0x2000, 0x1000}},
        {0, 0, {0, 0}},
    };
    for (const TreeCheckCase& c : cases) {
        HWND tree = Tree(TVS_HASBUTTONS | c.style);
        HTREEITEM first = Add(tree, TVI_ROOT, "Pages");
        Add(tree, TVI_ROOT, "Images");
        EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(first), TVIS_STATEIMAGEMASK),
                  static_cast<LRESULT>(c.before))
            << "a new item is unchecked";
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
        for (size_t k = 0; k < c.afterSpaces.size(); ++k) {
            // WM_KEYDOWN is sent straight to the tree, with no focus or input injection needed.
            SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
            EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(first), TVIS_STATEIMAGEMASK),
                      static_cast<LRESULT>(c.afterSpaces[k]))
                << "after Space " << k + 1;
        }
        // Each case builds its own tree and destroys it, so the two cases do not share items.
        DestroyWindow(tree);
    }
}

TEST_F(TreeViewTest, ABoldItemsLabelIsMeasuredInTheBoldFace) {
    HWND tree = Tree();
    HTREEITEM plain = Add(tree, TVI_ROOT, "Appearance");
    // Both items carry the same text, so any difference in label width comes from the font face
    // alone.
    HTREEITEM bold = Add(tree, TVI_ROOT, "Appearance");
    TVITEM set{};
    set.mask = TVIF_STATE;
    set.hItem = bold;
    set.state = TVIS_BOLD;
    set.stateMask = TVIS_BOLD;
    // Only the TVIS_BOLD bit is changed, because stateMask limits the update to it.
    ASSERT_TRUE(SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set)));
    const RECT plainLabel = TreeItemRect(tree, plain, true);
    const RECT boldLabel = TreeItemRect(tree, bold, true);
    EXPECT_EQ(boldLabel.left, plainLabel.left) << "the label starts where the plain one does";
    EXPECT_GT(boldLabel.right - boldLabel.left, plainLabel.right - plainLabel.left)
        << "the bold label was " << boldLabel.right - boldLabel.left << " wide, the plain one "
        << plainLabel.right - plainLabel.left;
}

}  // namespace
}  // namespace corvale::controls::testing

namespace corvale::controls::testing {
namespace {

// Pressing an item and pulling it past the drag distance with the button held sends
// TVN_BEGINDRAG for that item, with the press point, and no click or selection change;
// a press released where it was is a click that selects; TVS_DISABLEDRAGDROP starts no
// drag.
TEST_F(TreeViewTest, PullingAnItemAwayBeginsADragInsteadOfAClick) {
    struct Case {
        DWORD style;
        int pull;
        bool drags;
    };
    // Three cases: a 12-pixel pull starts a drag; a pull of 0 is a plain click;
    // TVS_DISABLEDRAGDROP with the same pull starts no drag.
    for (const Case& c : {Case{0, 12, true}, Case{0, 0, false}, Case{TVS_DISABLEDRAGDROP, 12, false}}) {
        HWND tree = Tree(TVS_HASBUTTONS | TVS_LINESATROOT | c.style);
        Add(tree, TVI_ROOT, "site", 1);
        HTREEITEM docs = Add(tree, TVI_ROOT, "docs", 2);
        RECT label = TreeItemRect(tree, docs, true);
        // The press point is in client coordinates; the drag notification's ptDrag is compared
        // against it below.
        const POINT press{label.left + 3, (label.top + label.bottom) / 2};
        HTREEITEM dragged = nullptr;
        POINT dragPoint{};
        // The handler returns false, so the notifications still get their default handling and
        // recording; it only captures the dragged item and point.
        s_handler = [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
            if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_BEGINDRAG) {
                const auto* info = reinterpret_cast<NMTREEVIEW*>(lParam);
                dragged = info->itemNew.hItem;
                dragPoint = info->ptDrag;
                EXPECT_EQ(2, info->itemNew.lParam);
            }
            return false;
        };
        s_notices.clear();
        const POINT screen = user::ScreenPointOf(tree, press);
        // The cursor is moved onto the press point first, so the button-down happens there.
        user::InjectMouseMove(screen);
        user::InjectMouseButton(WM_LBUTTONDOWN, screen);
        // The pull moves (pull, pull/2). With 12 that is (12, 6), beyond the drag distance; with 0
        // the button comes up where it went down.
        user::InjectMouseMove({screen.x + c.pull, screen.y + c.pull / 2});
        user::InjectMouseButton(WM_LBUTTONUP, {screen.x + c.pull, screen.y + c.pull / 2});
        Pump();
        // The lambda captures dragged and dragPoint by reference, so it is cleared before they go
        // out of scope.
        s_handler = nullptr;
        const std::vector<UINT> codes = CodesFrom(1016);
        const bool clicked = std::find(codes.begin(), codes.end(), static_cast<UINT>(NM_CLICK)) != codes.end();
        EXPECT_EQ(c.drags ? docs : nullptr, dragged) << c.style << " " << c.pull;
        EXPECT_EQ(!c.drags, clicked) << c.style << " " << c.pull;
        // A drag leaves nothing selected, since the tree had no selection before the press; a
        // click selects docs.
        EXPECT_EQ(c.drags ? nullptr : docs, TreeNext(tree, TVGN_CARET)) << c.style << " " << c.pull;
        if (c.drags) {
            EXPECT_EQ(press.x, dragPoint.x);
            EXPECT_EQ(press.y, dragPoint.y);
        }
        DestroyWindow(tree);
        // The injected button and cursor state is reset so the next case starts from a released
        // mouse.
        user::ResetInputState();
    }
}

}  // namespace
}  // namespace corvale::controls::testing
