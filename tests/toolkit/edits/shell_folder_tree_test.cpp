/*
 * Tests the shell folder tree control against the fresh folder tree that ShellScene builds. Each
 * test creates the control as a child of the fixture's parent window, rooted at that folder, and
 * then drives it through expansion, file filters, refresh, label edits, the context menu and
 * double clicks. Answers for menus and message boxes are queued before the action that shows them,
 * and launches are recorded rather than started. The assertions therefore read only the tree's
 * items, the disk and the launch record. CountingTree sits between the control and its window
 * procedure to count the redraw switches it sends itself.
 */
#include "toolkit/edits/shell_folder_tree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/launcher.h"
#include "platform/user/test_answers.h"
#include "tests/toolkit/decor/cool_test_support.h"
#include "tests/toolkit/edits/shell_test_support.h"

namespace {

using corvale::user::ModalKind;
using shell_testing::Exists;

// The control id, used both at Create and in the hand-built NM_DBLCLK notification, so that the
// parent routes that notification to this tree.
constexpr UINT kTreeId = 411;

// Counts the redraw switches the tree sends itself.
class CountingTree : public COXShellFolderTree {
  public:
    using COXShellFolderTree::COXShellFolderTree;
    // Counts WM_SETREDRAW messages with a zero wParam (redraw off) that actually reach the window;
    // SetRedraw calls that the control absorbs do not show up here.
    int m_nRedrawOff = 0;
    int m_nRedrawOn = 0;

  protected:
    // Counts the message first and then forwards every message unchanged, so the base control
    // behaves exactly as it would without the counter.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SETREDRAW)
            ++(wParam ? m_nRedrawOn : m_nRedrawOff);
        return COXShellFolderTree::WindowProc(message, wParam, lParam);
    }
};

class ShellFolderTreeTest : public cool_testing::CoolTest {
  protected:
    // Fatal assertions here return only from Make, not from the calling test. TVS_EDITLABELS is
    // needed by the rename tests.
    void Make(COXShellFolderTree& tree, const std::string& root) {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS,
                                CRect(10, 10, 300, 340), &m_parent, kTreeId));
        ASSERT_TRUE(tree.InitializeTree(root.c_str()));
    }
    // TVI_ROOT is mapped to the first top-level item, so Labels(tree, TVI_ROOT) lists the top
    // level in the same way as any other parent's children.
    static HTREEITEM FirstChild(CTreeCtrl& tree, HTREEITEM hParent) {
        return hParent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(hParent);
    }
    // Labels come back in the tree's sibling order, so the expected vectors also check the order
    // the control sorted into.
    static std::vector<std::string> Labels(CTreeCtrl& tree, HTREEITEM hParent) {
        std::vector<std::string> labels;
        for (HTREEITEM hItem = FirstChild(tree, hParent); hItem; hItem = tree.GetNextSiblingItem(hItem))
            labels.emplace_back(tree.GetItemText(hItem));
        return labels;
    }
    // Returns the first sibling whose text matches exactly, or nullptr, which the tests use to
    // check that an item has been removed.
    static HTREEITEM Child(CTreeCtrl& tree, HTREEITEM hParent, const char* label) {
        for (HTREEITEM hItem = FirstChild(tree, hParent); hItem; hItem = tree.GetNextSiblingItem(hItem))
            if (tree.GetItemText(hItem) == label)
                return hItem;
        return nullptr;
    }
    // Null while no label edit is in progress, which is how the rename-from-menu test knows that
    // editing started.
    static HWND EditOf(CTreeCtrl& tree) {
        return reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL));
    }
    // Right button down and up over an item: the tree's context menu, answered by the hook.
    static void RightClick(CTreeCtrl& tree, HTREEITEM hItem) {
        CRect rect;
        // TRUE asks for the label's own rectangle, so its centre lands on the item's text rather
        // than on the indentation.
        tree.GetItemRect(hItem, rect, TRUE);
        const LPARAM at = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
        tree.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
        tree.SendMessage(WM_RBUTTONUP, 0, at);
        // Lets any posted work that follows the menu choice, such as a refill, run before the test
        // looks at the tree.
        Pump();
    }

    // m_shell must stay declared before the two references below, because members are built in
    // declaration order and the references bind into it.
    shell_testing::ShellScene m_shell;
    const std::string& m_root = m_shell.root;
    corvale::shell::LaunchRecorder& m_launches = m_shell.launches;
};

// Below a root item ("Desktop") the root's folders, sorted; files stay hidden; the
// branches fill when first opened.
TEST_F(ShellFolderTreeTest, TheRootsFoldersFillLazily) {
    COXShellFolderTree tree;
    Make(tree, m_root);
    HTREEITEM hRoot = tree.GetRootItem();
    EXPECT_EQ(tree.GetItemText(hRoot), "Desktop");
    // The root item carries no data, unlike the folder items below it.
    EXPECT_EQ(tree.GetItemData(hRoot), 0u);
    EXPECT_EQ(Labels(tree, hRoot), (std::vector<std::string>{"alpha", "beta"}));
    HTREEITEM hAlpha = Child(tree, hRoot, "alpha");
    // The item still reports children through its button before any child item exists.
    EXPECT_EQ(tree.GetChildItem(hAlpha), nullptr) << "not filled before it is opened";
    EXPECT_TRUE(tree.ItemHasChildren(hAlpha));
    tree.Expand(hAlpha, TVE_EXPAND);
    EXPECT_EQ(Labels(tree, hAlpha), std::vector<std::string>{"inner"});
    EXPECT_EQ(tree.GetFullPath(Child(tree, hAlpha, "inner")), CString((m_root + "/alpha/inner").c_str()));
    EXPECT_EQ(tree.GetFullPath(hRoot), "");
    int nImage = -1, nSelected = -1;
    tree.GetItemImage(hRoot, nImage, nSelected);
    EXPECT_EQ(nImage, 0) << "the root shows the desktop icon";
    tree.GetItemImage(hAlpha, nImage, nSelected);
    EXPECT_GT(nImage, 0);
    EXPECT_NE(nImage, nSelected) << "closed and open folder";
    // A missing root makes InitializeTree fail; the next check confirms the existing root item and
    // its first child are still the ones already shown.
    EXPECT_FALSE(tree.InitializeTree((m_root + "/missing").c_str()));
    EXPECT_EQ(tree.GetChildItem(hRoot), tree.GetChildItem(tree.GetRootItem()))
        << "a failed start leaves the tree";
}

// Files show only when asked and when their extension, what follows the last dot,
// is in the filter; a name without a dot only with an empty entry.
TEST_F(ShellFolderTreeTest, FilesFollowTheFilterByTheirLastExtension) {
    struct Case {
        const char* filter;
        std::vector<std::string> shown;
        const char* stored;
    };
    // Traced: "txt" hides README because it has no dot. "TXT|" matches regardless of case, and its
    // empty entry admits README. "v2.txt|log" hides every file, because report.v2.txt's last
    // extension is only "txt". "|" admits only README. Folders always show.
    const Case cases[] = {
        {nullptr, {"alpha", "beta", "notes.txt", "README", "report.v2.txt"}, ""},
        {"txt", {"alpha", "beta", "notes.txt", "report.v2.txt"}, "txt"},
        {"TXT|", {"alpha", "beta", "notes.txt", "README", "report.v2.txt"}, "TXT|"},
        {"v2.txt|log", {"alpha", "beta"}, "v2.txt|log"},
        {"|", {"alpha", "beta", "README"}, "|"},
    };
    for (const Case& c : cases) {
        COXShellFolderTree tree(TRUE, TRUE, TRUE, FALSE, TRUE, c.filter);
        Make(tree, m_root);
        EXPECT_EQ(Labels(tree, TVI_ROOT), c.shown) << (c.filter ? c.filter : "no filter");
        EXPECT_EQ(tree.GetFilter(), c.stored);
        // Destroyed so that the next case can Create again with the same id on the same parent.
        tree.DestroyWindow();
    }
}

// Collapsing keeps what was filled; only a refresh reads the folder again.
TEST_F(ShellFolderTreeTest, CollapsingDoesNotRefillButRefreshingDoes) {
    COXShellFolderTree tree(TRUE, TRUE, TRUE, FALSE);
    Make(tree, m_root);
    HTREEITEM hAlpha = Child(tree, TVI_ROOT, "alpha");
    tree.Expand(hAlpha, TVE_EXPAND);
    ::mkdir((m_root + "/alpha/later").c_str(), 0700);
    tree.Expand(hAlpha, TVE_COLLAPSE);
    tree.Expand(hAlpha, TVE_EXPAND);
    EXPECT_EQ(Labels(tree, hAlpha), std::vector<std::string>{"inner"});
    // Selected so that the check after the refresh shows the selection is restored by path.
    tree.SelectItem(Child(tree, hAlpha, "inner"));
    EXPECT_TRUE(tree.RefreshFolder((m_root + "/alpha").c_str()));
    EXPECT_EQ(Labels(tree, hAlpha), (std::vector<std::string>{"inner", "later"}));
    EXPECT_EQ(tree.GetFullPath(tree.GetSelectedItem()), CString((m_root + "/alpha/inner").c_str()))
        << "the selection comes back";

    // A closed branch is only forgotten and fills afresh when opened.
    ::mkdir((m_root + "/beta/fresh").c_str(), 0700);
    HTREEITEM hBeta = Child(tree, TVI_ROOT, "beta");
    tree.Expand(hBeta, TVE_EXPAND);
    // Beta has been filled and then collapsed. The refresh must drop those children rather than
    // add to them, or "fresh" would appear twice after the next expand.
    tree.Expand(hBeta, TVE_COLLAPSE);
    ::mkdir((m_root + "/beta/fresher").c_str(), 0700);
    EXPECT_TRUE(tree.RefreshFolder(hBeta));
    tree.Expand(hBeta, TVE_EXPAND);
    EXPECT_EQ(Labels(tree, hBeta), (std::vector<std::string>{"fresh", "fresher"})) << "no entry twice";
}

// Refreshing the whole tree keeps it below the root it was given, and what was open.
TEST_F(ShellFolderTreeTest, RefreshingTheWholeTreeKeepsItsRoot) {
    COXShellFolderTree tree;
    Make(tree, m_root);
    // TRUE makes the opened folder the selection, and the branches on its path are left open.
    ASSERT_TRUE(tree.OpenFolder((m_root + "/alpha/inner").c_str(), TRUE));
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "inner");
    EXPECT_TRUE(tree.RefreshFolder(TVI_ROOT));
    EXPECT_EQ(Labels(tree, tree.GetRootItem()), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(tree.GetRootFolder(), CString(m_root.c_str()));
    EXPECT_EQ(tree.GetFullPath(tree.GetSelectedItem()), CString((m_root + "/alpha/inner").c_str()));
    // Deep can be found only because inner stays expanded across the full refresh.
    EXPECT_NE(tree.FindFolder((m_root + "/alpha/inner/deep").c_str()), nullptr) << "inner is still open";
    EXPECT_EQ(tree.FindFolder((m_root + "/beta").c_str()), Child(tree, tree.GetRootItem(), "beta"));
    EXPECT_FALSE(tree.OpenFolder("/usr")) << "outside the root";
    EXPECT_FALSE(tree.OpenFolder((m_root + "/missing").c_str()));
    // The empty path names the root, so it opens successfully.
    EXPECT_TRUE(tree.OpenFolder(""));
}

TEST_F(ShellFolderTreeTest, RedrawLocksNest) {
    CountingTree tree;
    Make(tree, m_root);
    // Cleared because creating and filling the tree may already have switched redraw.
    tree.m_nRedrawOff = tree.m_nRedrawOn = 0;
    // Traced: the first FALSE sends redraw off, and the second only raises the lock count to 2.
    // The TRUE brings the count to 1 and sends nothing. The next TRUE reaches zero and sends
    // redraw on, and the extra TRUE sends nothing more and leaves the count at 0.
    tree.SetRedraw(FALSE);
    tree.SetRedraw(FALSE);
    tree.SetRedraw(TRUE);
    EXPECT_EQ(tree.m_nRedrawOff, 1);
    EXPECT_EQ(tree.m_nRedrawOn, 0) << "one lock is still held";
    tree.SetRedraw(TRUE);
    tree.SetRedraw(TRUE);
    EXPECT_EQ(tree.m_nRedrawOn, 1);
    EXPECT_EQ(tree.GetRedrawLockCount(), 0);
}

// A renamed folder is renamed on disk; its children are read again so that their paths
// carry the new name.
TEST_F(ShellFolderTreeTest, RenamingALabelRenamesTheFolderAndItsChildrenFollow) {
    COXShellFolderTree tree(TRUE, TRUE, TRUE, FALSE);
    Make(tree, m_root);
    HTREEITEM hAlpha = Child(tree, TVI_ROOT, "alpha");
    tree.Expand(hAlpha, TVE_EXPAND);
    // EditLabel returns the edit control; the new text is typed straight into it.
    ASSERT_NE(tree.EditLabel(hAlpha), nullptr);
    ::SetWindowTextA(EditOf(tree), "omega");
    // FALSE commits the edit rather than cancelling it.
    tree.EndEditLabelNow(FALSE);
    // Lets the refill of alpha's children, which carries the new name, finish first.
    Pump();
    EXPECT_EQ(tree.GetItemText(hAlpha), "omega");
    EXPECT_TRUE(Exists(m_root + "/omega/inner"));
    EXPECT_EQ(tree.GetFullPath(hAlpha), CString((m_root + "/omega").c_str()));
    tree.Expand(hAlpha, TVE_EXPAND);
    EXPECT_EQ(tree.GetFullPath(Child(tree, hAlpha, "inner")), CString((m_root + "/omega/inner").c_str()));

    // A name already taken is refused: the label and the folder stay.
    ASSERT_NE(tree.EditLabel(hAlpha), nullptr);
    ::SetWindowTextA(EditOf(tree), "beta");
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ(tree.GetItemText(hAlpha), "omega");
    EXPECT_TRUE(Exists(m_root + "/omega"));
}

// The shell's menu on the right button: delete takes the item away only when the
// folder is gone, rename starts the label edit, refresh reads the branch again.
TEST_F(ShellFolderTreeTest, TheContextMenuDeletesRenamesAndRefreshes) {
    COXShellFolderTree tree(TRUE, TRUE, TRUE, TRUE);
    Make(tree, m_root);
    HTREEITEM hRoot = tree.GetRootItem();
    HTREEITEM hBeta = Child(tree, hRoot, "beta");

    // Answers are consumed in order: first the menu choice 18, then a No to the box it raises, so
    // nothing is deleted.
    corvale::user::QueueAnswer(ModalKind::PopupMenu, {18, ""});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, ""});
    RightClick(tree, hBeta);
    EXPECT_EQ(Child(tree, hRoot, "beta"), hBeta) << "a refused delete keeps the item";
    EXPECT_TRUE(Exists(m_root + "/beta"));
    // The item is highlighted while its menu is shown; the highlight must be cleared once the menu
    // has been answered.
    EXPECT_FALSE(tree.GetItemState(hBeta, TVIS_DROPHILITED) & TVIS_DROPHILITED) << "the highlight goes";

    corvale::user::QueueAnswer(ModalKind::PopupMenu, {18, ""});
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, ""});
    RightClick(tree, hBeta);
    EXPECT_EQ(Child(tree, hRoot, "beta"), nullptr);
    EXPECT_FALSE(Exists(m_root + "/beta"));

    HTREEITEM hAlpha = Child(tree, hRoot, "alpha");
    tree.Expand(hAlpha, TVE_EXPAND);
    ::mkdir((m_root + "/alpha/new").c_str(), 0700);
    // Menu choice 27 on an open branch rereads it, so "new" appears without collapsing alpha.
    corvale::user::QueueAnswer(ModalKind::PopupMenu, {27, ""});
    RightClick(tree, hAlpha);
    EXPECT_EQ(Labels(tree, hAlpha), (std::vector<std::string>{"inner", "new"}));

    corvale::user::QueueAnswer(ModalKind::PopupMenu, {19, ""});
    RightClick(tree, hAlpha);
    ASSERT_NE(EditOf(tree), nullptr) << "rename edits the label";
    // TRUE cancels the edit that the menu started, leaving alpha's name unchanged.
    tree.EndEditLabelNow(TRUE);

    // The root item has no menu: nothing is asked.
    const size_t asked = corvale::user::ModalRecords().size();
    RightClick(tree, hRoot);
    EXPECT_EQ(corvale::user::ModalRecords().size(), asked);
}

// A double click opens a file; on a folder or the root item it does nothing more.
TEST_F(ShellFolderTreeTest, ADoubleClickOpensAFile) {
    COXShellFolderTree tree(TRUE, TRUE, TRUE, TRUE, TRUE);
    Make(tree, m_root);
    HTREEITEM hRoot = tree.GetRootItem();
    auto doubleClick = [&](HTREEITEM hItem) {
        CRect rect;
        tree.GetItemRect(hItem, rect, TRUE);
        CPoint point = rect.CenterPoint();
        tree.ClientToScreen(&point);
        MoveMouseTo(point);
        // NM_DBLCLK carries no position, so the cursor is first moved over the item for the
        // handler to locate it. The notification is sent to the parent, as the control itself
        // would send it.
        NMHDR hdr{tree.m_hWnd, kTreeId, static_cast<UINT>(NM_DBLCLK)};
        m_parent.SendMessage(WM_NOTIFY, kTreeId, reinterpret_cast<LPARAM>(&hdr));
    };
    doubleClick(hRoot);
    doubleClick(Child(tree, hRoot, "alpha"));
    // Neither the root item nor a folder launches anything.
    EXPECT_TRUE(m_launches.launches.empty());
    doubleClick(Child(tree, hRoot, "notes.txt"));
    ASSERT_EQ(m_launches.launches.size(), 1u);
    // The launched file is the last argument, given by its full path.
    EXPECT_EQ(m_launches.launches[0].argv.back(), m_root + "/notes.txt");
}

} // namespace
