/*
 * Tests the extended tree control and its XML-loading subclass: per-item colours and bold or
 * italic styles, a default font read from the profile value Settings/treeFont and shared by every
 * tree, highlight painting of the selection, and items built from XMLelement trees with hidden
 * entries, checks, selection and expansion. The fixture wipes the stored font and calls
 * RefreshDefaultFont before and after each test, so the shared font never carries over. XML
 * children are created with new and added to their parent's child array; the test keeps only the
 * root.
 */
#include "controls/chrome/tree_ctrl_ex.h"

#include <cstring>
#include <memory>

#include "foundation/xml_element.h"
#include "tests/controls/parent_window_fixture.h"

namespace {

class TreeCtrlExTest : public corvale::test::ParentWindowTest {
protected:
    // A zero-length write wipes the stored font, and the refresh rereads it, so each test starts
    // with no default font.
    void SetUp() override {
        ParentWindowTest::SetUp();
        app.SetRegistryKey("Corvale Tests");
        app.WriteProfileBinary("Settings", "treeFont", nullptr, 0);
        CTreeCtrlEx::RefreshDefaultFont();
    }
    void TearDown() override {
        app.WriteProfileBinary("Settings", "treeFont", nullptr, 0);
        CTreeCtrlEx::RefreshDefaultFont();
        ParentWindowTest::TearDown();
    }
    // Writes only the first `bytes` bytes of a LOGFONT, so short records can be stored. The face
    // name is copied with strcpy and must fit lfFaceName.
    void StoreTreeFont(const char* face, UINT bytes) {
        LOGFONT lf{};
        lf.lfHeight = -30;
        lf.lfWeight = FW_NORMAL;
        std::strcpy(lf.lfFaceName, face);
        app.WriteProfileBinary("Settings", "treeFont", reinterpret_cast<LPBYTE>(&lf), bytes);
        CTreeCtrlEx::RefreshDefaultFont();
    }
    template <class Tree>
    void Make(Tree& tree, int id, int top = 10) {
        // Each tree is 240 by 150. The second tree in the font test is placed at top 170 so the
        // two do not overlap.
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(10, top, 250, top + 150), Parent(), id));
    }

    CWinApp app{"TreeCtrlExTest"};
};

TEST_F(TreeCtrlExTest, ItemStylesAreKeptPerItem) {
    CTreeCtrlEx tree;
    Make(tree, 1);
    HTREEITEM a = tree.InsertItem("a"), b = tree.InsertItem("b");
    // -1 is what an item with no colour of its own reports, for text and background alike.
    EXPECT_EQ(static_cast<COLORREF>(-1), tree.GetItemColor(a));
    tree.SetItemColor(a, RGB(1, 2, 3));
    tree.SetItemItalic(a, TRUE);
    EXPECT_EQ(RGB(1, 2, 3), tree.GetItemColor(a));
    EXPECT_EQ(static_cast<COLORREF>(-1), tree.GetItemBkColor(a));
    EXPECT_TRUE(tree.IsItemItalic(a));
    EXPECT_FALSE(tree.IsItemItalic(b));
    // No face name was set, so the item has no font of its own even though it is italic.
    EXPECT_FALSE(tree.GetItemFont(a, nullptr)) << "no face name, no font of its own";
    tree.SetItemBold(b, TRUE);
    EXPECT_TRUE(tree.IsItemBold(b));
    // Clears the styles of every item, not only one.
    tree.RemoveAllItemStyles();
    EXPECT_EQ(static_cast<COLORREF>(-1), tree.GetItemColor(a));
    tree.DestroyWindow();
}

TEST_F(TreeCtrlExTest, DefaultFontOutlivesTheTreeThatReadIt) {
    // 60 bytes covers a whole LOGFONTA: the fields plus a 32-byte face name.
    StoreTreeFont("DejaVu Sans", 60);
    auto first = std::make_unique<CTreeCtrlEx>();
    CTreeCtrlEx second;
    Make(*first, 1);
    Make(second, 2, 170);
    // The tree that read the font first is destroyed and deleted, so the checks show the shared
    // font outlives it.
    first->DestroyWindow();
    first.reset();
    ASSERT_NE(nullptr, CTreeCtrlEx::GetDefaultFont());
    EXPECT_STREQ("DejaVu Sans", CTreeCtrlEx::GetDefaultFont()->lfFaceName);
    EXPECT_EQ(-30, CTreeCtrlEx::GetDefaultFont()->lfHeight);
    HTREEITEM item = second.InsertItem("WWWW");
    second.InsertItem("x");
    second.RedrawWindow();
    // The 30-pixel font reaches well below the first item's row.
    CRect rect;
    second.GetItemRect(item, &rect, TRUE);
    bool ink = false;
    // Scans rows 20 to 27 below the item's top. Only a font about 30 pixels high puts ink from
    // "WWWW" that far down; any pixel other than the window colour counts.
    for (int y = rect.top + 20; y < rect.top + 28 && !ink; ++y)
        for (int x = rect.left + 2; x < rect.left + 40 && !ink; ++x)
            ink = PixelOf(second.m_hWnd, x, y) != GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(ink);
    second.DestroyWindow();
}

TEST_F(TreeCtrlExTest, ShortOrUnterminatedTreeFontIsIgnored) {
    // 12 bytes is shorter than a LOGFONT, so the stored value is rejected and no default font
    // exists.
    StoreTreeFont("DejaVu Sans", 12);
    EXPECT_EQ(nullptr, CTreeCtrlEx::GetDefaultFont());
    LOGFONT lf{};
    // The face name fills its whole array with no terminator, so even a full-size record is
    // rejected.
    std::memset(lf.lfFaceName, 'A', sizeof lf.lfFaceName);
    app.WriteProfileBinary("Settings", "treeFont", reinterpret_cast<LPBYTE>(&lf), 60);
    CTreeCtrlEx::RefreshDefaultFont();
    EXPECT_EQ(nullptr, CTreeCtrlEx::GetDefaultFont());
}

TEST_F(TreeCtrlExTest, SelectedItemPaintsInTheHighlightColours) {
    CTreeCtrlEx tree;
    Make(tree, 1);
    HTREEITEM a = tree.InsertItem("alpha"), b = tree.InsertItem("beta");
    // Both items get the same red text on green, so only the selection can make them paint
    // differently.
    for (HTREEITEM item : {a, b}) {
        tree.SetItemColor(item, RGB(255, 0, 0));
        tree.SetItemBkColor(item, RGB(0, 255, 0));
    }
    tree.SelectItem(a);
    tree.RedrawWindow();
    CRect ra, rb;
    tree.GetItemRect(a, &ra, TRUE);
    tree.GetItemRect(b, &rb, TRUE);
    // The selected item's corner paints in the highlight colour instead of its green background,
    // while the unselected item keeps green.
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), PixelOf(tree.m_hWnd, ra.left, ra.top));
    EXPECT_EQ(RGB(0, 255, 0), PixelOf(tree.m_hWnd, rb.left, rb.top));
    tree.DestroyWindow();
}

// Builds a "source" element with one child per name and text pair, and adds it to the parent's
// children when a parent is given.
XMLelement* Element(XMLelement* parent, std::initializer_list<std::pair<const char*, const char*>> values) {
    auto* e = new XMLelement;
    e->m_sName = "source";
    for (auto& [name, text] : values)
        e->AddChild(name, text, false);
    if (parent)
        parent->m_arrChildren.Add(e);
    return e;
}

TEST_F(TreeCtrlExTest, LoadFromXmlBuildsTheItems) {
    // Underscores in the name are shown as spaces, and a "bold" child makes the item bold even
    // with the text "false".
    std::unique_ptr<XMLelement> root(Element(nullptr, {{"name", "Top_level_node"}, {"bold", "false"}, {"expand", "true"}}));
    Element(root.get(), {{"name", "shown_child"}, {"checked", "true"}, {"color", "255"}});
    // An element whose "hide" child is "1" gets no item unless hidden elements are asked for.
    Element(root.get(), {{"name", "hidden"}, {"hide", "1"}});
    Element(root.get(), {{"name", "plain"}, {"checked", "no"}, {"selected", "true"}});
    CXMLTreeCtrl tree;
    Make(tree, 1);
    HTREEITEM top = tree.LoadFromXml(root.get());
    ASSERT_NE(nullptr, top);
    EXPECT_STREQ("Top level node", tree.GetItemText(top));
    EXPECT_TRUE(tree.IsItemBold(top)) << "any bold value makes it bold";
    // Each item's data is the pointer to the element it came from.
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(root.get()), tree.GetItemData(top));
    HTREEITEM child = tree.GetChildItem(top);
    ASSERT_NE(nullptr, child);
    EXPECT_STREQ("shown child", tree.GetItemText(child));
    EXPECT_TRUE(tree.IsItemChecked(child));
    // The number 255 is taken as a COLORREF, whose low byte is red, so it reads back as pure red.
    EXPECT_EQ(RGB(255, 0, 0), tree.GetItemColor(child));
    HTREEITEM next = tree.GetNextSiblingItem(child);
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ("plain", tree.GetItemText(next)) << "the hidden element is skipped";
    EXPECT_FALSE(tree.IsItemChecked(next));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(next));
    // "selected" true makes this item the tree's selection, which is the item ToggleCheck flips.
    EXPECT_EQ(next, tree.GetSelectedItem());
    tree.ToggleCheck();
    EXPECT_TRUE(tree.IsItemChecked(next));
    tree.ToggleCheck();
    EXPECT_FALSE(tree.IsItemChecked(next));

    tree.DeleteAllItems();
    // With TRUE as the fourth argument the loader includes hidden elements, so all three children
    // come back.
    HTREEITEM again = tree.LoadFromXml(root.get(), TVI_ROOT, FALSE, TRUE);
    int children = 0;
    for (HTREEITEM c = tree.GetChildItem(again); c; c = tree.GetNextSiblingItem(c))
        ++children;
    EXPECT_EQ(3, children) << "hidden elements when asked for";
    tree.DestroyWindow();
}

}  // namespace

namespace {

// Like Element, but the tag is the given kind (folder or file), and an "expand" child is added
// only when a value is given.
XMLelement* Named(XMLelement* parent, const char* kind, const char* name, const char* expand = nullptr) {
    auto* e = new XMLelement;
    e->m_sName = kind;
    e->AddChild("name", name, false);
    if (expand)
        e->AddChild("expand", expand, false);
    if (parent)
        parent->m_arrChildren.Add(e);
    return e;
}

TEST_F(TreeCtrlExTest, LoadFilesFromXmlBuildsFoldersAndFiles) {
    std::unique_ptr<XMLelement> root(Named(nullptr, "folder", "root"));
    XMLelement* closed = Named(root.get(), "folder", "closed", "false");
    Named(closed, "file", "inner.txt");
    Named(root.get(), "file", "a.txt");
    CXMLTreeCtrl tree;
    Make(tree, 1);
    HTREEITEM top = tree.LoadFilesFromXml(root.get());
    EXPECT_STREQ("root", tree.GetItemText(top));
    // The root has no expand value and comes up expanded; the folder given "false" stays
    // collapsed.
    EXPECT_TRUE(tree.GetItemState(top, TVIS_EXPANDED) & TVIS_EXPANDED);
    HTREEITEM folder = tree.GetChildItem(top);
    EXPECT_STREQ("closed", tree.GetItemText(folder));
    EXPECT_FALSE(tree.GetItemState(folder, TVIS_EXPANDED) & TVIS_EXPANDED) << "\"false\" keeps it collapsed";
    EXPECT_STREQ("inner.txt", tree.GetItemText(tree.GetChildItem(folder)));
    EXPECT_STREQ("a.txt", tree.GetItemText(tree.GetNextSiblingItem(folder)));
    tree.DestroyWindow();
}

}  // namespace
