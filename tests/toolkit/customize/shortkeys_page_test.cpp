/*
 * Tests the shortcut-key page of the customize manager in a host program with two document
 * templates. Each test loads the page from the "Shortkeys" profile section and opens the manager.
 * It then drives the command tree, hot-key box, key list and buttons as a user would, and checks
 * the accelerator tables held by the page's organizer. The fixture finds tree items by their shown
 * text and selects a command, which makes the page refill its key list. Keys are assigned through
 * the hot-key box and the Assign button, and the main table is copied into tuples so a whole table
 * can be compared. In every test Load runs before OpenManager, and SelectCommand comes before any
 * Assign or Remove.
 */
#include "toolkit/customize/shortkeys_page.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/toolkit/customize/customize_host.h"

namespace {

using namespace customize_test;

// Profile section passed to LoadFromProfile; the last test checks the "AcceleratorsState" entry
// under it to see whether OK or Cancel wrote the tables.
constexpr const char* kSection = "Shortkeys";

using Key = std::tuple<BYTE, WORD, WORD>;

// Fixture over the shared page harness; its helpers reach the page's controls by dialog ID and
// return them typed.
class ShortkeysPageTest : public CustomizePageTest<COXCustomizeShortkeysPage> {
protected:
    // Hands the page the host's frame and this file's section; the BOOL is the page's own result
    // and tests assert it before opening the manager.
    BOOL Load() { return m_page->LoadFromProfile(m_host.Frame(), kSection); }
    CTreeCtrl* Tree() { return PageControl<CTreeCtrl>(IDC_OX_TREE_SHORTKEYS_COMMANDS); }
    COXListBoxEx* List() { return PageControl<COXListBoxEx>(IDC_OX_LIST_SHORTKEYS); }
    CHotKeyCtrl* HotKey() { return PageControl<CHotKeyCtrl>(IDC_OX_HOTKEY_SHORTKEYS); }
    // The tree item with that text under a parent (the root when none).
    HTREEITEM FirstChild(HTREEITEM hParent) {
        // TVI_ROOT is not a real item, so GetChildItem cannot be used for it; the top level starts
        // at GetRootItem instead.
        return hParent == TVI_ROOT ? Tree()->GetRootItem() : Tree()->GetChildItem(hParent);
    }
    // Scans one level only, in sibling order, and returns the first match or nullptr. It compares
    // shown text, which the first test expects without '&' or a tab-and-key suffix ("Refresh", not
    // "&Refresh\tF5").
    HTREEITEM Item(const char* lpszText, HTREEITEM hParent = TVI_ROOT) {
        CTreeCtrl* pTree = Tree();
        for (HTREEITEM hItem = FirstChild(hParent); hItem != nullptr; hItem = pTree->GetNextSiblingItem(hItem))
            if (pTree->GetItemText(hItem) == lpszText)
                return hItem;
        return nullptr;
    }
    // Keeps sibling order, so comparing with an expected vector checks the order of the groups as
    // well as their names.
    std::vector<CString> Children(HTREEITEM hParent) {
        std::vector<CString> texts;
        CTreeCtrl* pTree = Tree();
        for (HTREEITEM hItem = FirstChild(hParent); hItem != nullptr; hItem = pTree->GetNextSiblingItem(hItem))
            texts.push_back(pTree->GetItemText(hItem));
        return texts;
    }
    // ASSERT_NE inside a void helper only returns from the helper, so the calling test keeps
    // running after a missing item. Pumping after SelectItem lets the page handle the selection
    // before the caller reads the description or the key list.
    void SelectCommand(const char* lpszMenu, const char* lpszCommand) {
        HTREEITEM hMenu = Item(lpszMenu);
        ASSERT_NE(nullptr, hMenu) << lpszMenu;
        HTREEITEM hCommand = Item(lpszCommand, hMenu);
        ASSERT_NE(nullptr, hCommand) << lpszCommand;
        Tree()->SelectItem(hCommand);
        corvale::user::PumpPending();
    }
    // The main table's keys, in order.
    std::vector<Key> MainTable() {
        std::vector<Key> keys;
        // A null key finds the main table. If it is missing, an empty vector is returned, so
        // comparisons still work rather than dereferencing null.
        OXACCELTABLE* pTable = m_page->GetShortkeysOrganizer()->FindAccelTable(nullptr);
        if (pTable == nullptr)
            return keys;
        // Copies fVirt, key and cmd in table order, so EXPECT_EQ(before, MainTable()) also catches
        // entries that were reordered.
        for (INT_PTR i = 0; i < pTable->m_accelerators.GetSize(); ++i) {
            const ACCEL& accel = pTable->m_accelerators[i];
            keys.emplace_back(accel.fVirt, accel.key, accel.cmd);
        }
        return keys;
    }
    // modifiers uses the hot-key control's HOTKEYF_* bits; the last test shows HOTKEYF_CONTROL |
    // HOTKEYF_SHIFT reaching the organizer as FVIRTKEY | FCONTROL | FSHIFT.
    void Assign(WORD vk, WORD modifiers) {
        HotKey()->SetHotKey(vk, modifiers);
        ClickPage(IDC_OX_BUTTON_SHORTKEYS_ASSIGN);
    }
    // Whole-text match on the list's entries; returns the first index, or -1 when no entry
    // matches.
    int FindListEntry(const CString& text) {
        for (int i = 0; i < List()->GetCount(); ++i) {
            CString entry;
            List()->GetText(i, entry);
            if (entry == text)
                return i;
        }
        return -1;
    }
};

// The menus are changed before Load because the page builds its tree from the templates' shared
// menus when it loads.
TEST_F(ShortkeysPageTest, TheTreeMergesMenusOfTheSameNameAndLeavesOutRecentFilesAndTheWindowList) {
    // What the framework adds at run time: a recent file and an entry of the window list.
    CMenu* pSiteMenu = CMenu::FromHandle(m_host.SiteTemplate()->m_hMenuShared);
    ASSERT_NE(nullptr, pSiteMenu);
    pSiteMenu->GetSubMenu(0)->AppendMenu(MF_STRING, 0xE110, "&1 site.site");
    pSiteMenu->GetSubMenu(2)->AppendMenu(MF_STRING, 0xFF00, "&1 Site1");
    // The list's Edit menu gets a command of its own and a second entry of Refresh.
    CMenu* pListEdit = CMenu::FromHandle(m_host.ListTemplate()->m_hMenuShared)->GetSubMenu(1);
    pListEdit->AppendMenu(MF_STRING, kPropertiesCommand, "&Properties");
    pListEdit->AppendMenu(MF_STRING, kRefreshCommand, "&Refresh\tF5");
    ASSERT_TRUE(Load());
    OpenManager();
    CTreeCtrl* pTree = Tree();
    ASSERT_NE(nullptr, pTree);
    EXPECT_EQ((std::vector<CString>{"File", "Edit", "Window", "View"}), Children(TVI_ROOT));
    EXPECT_EQ((std::vector<CString>{"Refresh", "Properties"}), Children(Item("Edit")))
        << "one Edit group holding both documents' commands, Refresh once; commands without a prompt are left out";
    for (const CString& text : Children(Item("File")))
        EXPECT_NE(CString("1 site.site"), text);
    for (const CString& text : Children(Item("Window")))
        EXPECT_NE(CString("1 Site1"), text);
    // Group items carry -1 as item data and command items carry their command ID; this is how the
    // page tells a menu node from a command.
    EXPECT_EQ(static_cast<DWORD_PTR>(-1), pTree->GetItemData(Item("Edit")));
    EXPECT_EQ(kRefreshCommand, pTree->GetItemData(Item("Refresh", Item("Edit"))));

    // Selecting Refresh fills the description and the key list; exactly one key, shown as "F5", is
    // expected for it.
    SelectCommand("Edit", "Refresh");
    CString sDescription;
    m_page->GetDlgItemText(IDC_OX_STATIC_SHORTKEYS_DESCRIPTION, sDescription);
    EXPECT_EQ(CString("Reads the page again"), sDescription);
    ASSERT_EQ(1, List()->GetCount());
    CString sKey;
    List()->GetText(0, sKey);
    EXPECT_EQ(CString("F5"), sKey);
}

// Each case is a full round trip. Assigning adds one entry to the main table and a second list row
// at index 1, with item data 0 (a key of the current table). Removing that row restores the table
// exactly, so every case starts from the same state. The cases cover a function key, navigation,
// the numeric pad, Space and an OEM key, with different modifiers.
TEST_F(ShortkeysPageTest, AssigningAKeyAndRemovingItLeavesTheTableAsBefore) {
    struct Case {
        const char* name;
        WORD vk;
        WORD modifiers;
    };
    ASSERT_TRUE(Load());
    OpenManager();
    const std::vector<Key> before = MainTable();
    for (const Case& c : {Case{"Ctrl+Shift+F5", VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT},
                          Case{"Ctrl+Page Up", VK_PRIOR, HOTKEYF_CONTROL}, Case{"Alt+Num +", VK_ADD, HOTKEYF_ALT},
                          Case{"Ctrl+Space", VK_SPACE, HOTKEYF_CONTROL}, Case{"Shift+;", VK_OEM_1, HOTKEYF_SHIFT}}) {
        SCOPED_TRACE(c.name);
        SelectCommand("Edit", "Refresh");
        Assign(c.vk, c.modifiers);
        // ASSERT stops the whole test at the first failing case, because later cases rely on the
        // table having been restored.
        ASSERT_EQ(before.size() + 1, MainTable().size());
        ASSERT_EQ(2, List()->GetCount());
        List()->SetCurSel(1);
        EXPECT_EQ(0u, List()->GetItemData(1));
        ClickPage(IDC_OX_BUTTON_SHORTKEYS_REMOVE);
        EXPECT_EQ(before, MainTable());
        EXPECT_EQ(1, List()->GetCount());
    }
}

TEST_F(ShortkeysPageTest, ARemovalThatFindsNothingIsReported) {
    ASSERT_TRUE(Load());
    OpenManager();
    SelectCommand("Edit", "Refresh");
    Assign(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    // Taken after the assignment, so before includes the new key.
    const std::vector<Key> before = MainTable();
    ASSERT_EQ(2, List()->GetCount());
    List()->SetCurSel(1);
    // The key leaves the table behind the list's back, as another page's change would.
    ASSERT_TRUE(m_page->GetShortkeysOrganizer()->RemoveAccelerator(FVIRTKEY | FCONTROL | FSHIFT, VK_F5,
                                                                   static_cast<WORD>(kRefreshCommand), nullptr));
    // Queued before the click because the message box opens during the Remove handler and would
    // otherwise wait for an answer.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    ClickPage(IDC_OX_BUTTON_SHORTKEYS_REMOVE);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_NE(std::string::npos, corvale::user::ModalRecords().back().text.find("nothing was removed"));
    // One less than before: the direct RemoveAccelerator accounts for the drop, so the Remove
    // click took nothing more out, yet the stale row still left the list.
    EXPECT_EQ(before.size() - 1, MainTable().size());
    EXPECT_EQ(1, List()->GetCount());
}

// With the document table "Site" chosen, Refresh lists the main table's F5 first as a grey row
// with item data -1, then the document's own F5 with item data 0. Remove is enabled only for the
// second row.
TEST_F(ShortkeysPageTest, ADocumentTableShowsTheMainKeysGreyAndTheyCannotBeRemovedThere) {
    ASSERT_TRUE(Load());
    OpenManager();
    CComboBox* pTables = PageControl<CComboBox>(IDC_OX_COMBO_SHORTKEYS_TABLES);
    ASSERT_NE(nullptr, pTables);
    ASSERT_EQ(3, pTables->GetCount());
    CString sName;
    pTables->GetLBText(0, sName);
    EXPECT_EQ(CString("Main"), sName);
    pTables->GetLBText(1, sName);
    EXPECT_EQ(CString("Site"), sName);
    pTables->SetCurSel(1);
    // SetCurSel does not send CBN_SELCHANGE, so the notification is sent by hand to make the page
    // switch tables.
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OX_COMBO_SHORTKEYS_TABLES, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(pTables->m_hWnd));
    SelectCommand("Edit", "Refresh");
    ASSERT_EQ(2, List()->GetCount()) << "F5 of the main table, then F5 of the document's";
    EXPECT_EQ(static_cast<DWORD_PTR>(-1), List()->GetItemData(0));
    EXPECT_EQ(RGB(0x80, 0x80, 0x80), List()->GetItemTextColor(0));
    EXPECT_EQ(0u, List()->GetItemData(1));
    List()->SetCurSel(0);
    // As with the combo box, LBN_SELCHANGE is sent by hand so the page updates the Remove button
    // for the new selection.
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OX_LIST_SHORTKEYS, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(List()->m_hWnd));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_SHORTKEYS_REMOVE));
    List()->SetCurSel(1);
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OX_LIST_SHORTKEYS, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(List()->m_hWnd));
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_BUTTON_SHORTKEYS_REMOVE));
}

// F5 already runs Refresh. While the hot-key box has the focus, pressing it only fills the box:
// the frame's command log stays empty. The owner label names Refresh, and Assign stays enabled so
// the key can be moved to Properties.
TEST_F(ShortkeysPageTest, AnExistingShortcutPressedInTheHotKeyBoxIsEnteredThereAndRunsNothing) {
    ASSERT_TRUE(Load());
    OpenManager();
    SelectCommand("View", "Properties");
    HotKey()->SetFocus();
    corvale::user::PumpPending();
    corvale::user::PressKey(VK_F5);
    m_host.PumpProgram();
    EXPECT_TRUE(m_host.Frame()->m_commands.empty()) << "F5 did not run Refresh";
    WORD vk = 0, modifiers = 0;
    HotKey()->GetHotKey(vk, modifiers);
    EXPECT_EQ(VK_F5, vk);
    CString sOwner;
    m_page->GetDlgItemText(IDC_OX_STATIC_SHORTKEYS_OWNER, sOwner);
    EXPECT_EQ(CString("Now runs: Refresh"), sOwner);
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_BUTTON_SHORTKEYS_ASSIGN));
}

TEST_F(ShortkeysPageTest, CancelKeepsTheSavedTablesAndOkKeepsTheKeysForTheNextStart) {
    // The organizer's form of the HOTKEYF_CONTROL | HOTKEYF_SHIFT passed to Assign below.
    const BYTE fVirt = FVIRTKEY | FCONTROL | FSHIFT;
    ASSERT_TRUE(Load());
    OpenManager();
    SelectCommand("Edit", "Refresh");
    Assign(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    EXPECT_EQ(kRefreshCommand, m_page->GetShortkeysOrganizer()->FindCommand(fVirt, VK_F5, nullptr));
    ClickManager(IDCANCEL);
    EXPECT_FALSE(IsManagerOpen());
    // FindCommand returns 0 when no entry matches, so Cancel undid the assignment in memory and
    // wrote no profile entry.
    EXPECT_EQ(0, m_page->GetShortkeysOrganizer()->FindCommand(fVirt, VK_F5, nullptr));
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "AcceleratorsState"));

    OpenManager();
    SelectCommand("Edit", "Refresh");
    Assign(VK_F5, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_TRUE(CustomizeHost::HasProfileValue(kSection, "AcceleratorsState"));

    // The profile entry written by OK is what Load reads after the restart. Pressing Ctrl+Shift+F5
    // must then run Refresh exactly once in the frame.
    Restart();
    ASSERT_TRUE(Load());
    EXPECT_EQ(kRefreshCommand, m_page->GetShortkeysOrganizer()->FindCommand(fVirt, VK_F5, nullptr));
    corvale::user::PressKey(VK_F5, corvale::user::kCtrl | corvale::user::kShift);
    m_host.PumpProgram();
    EXPECT_EQ((std::vector<UINT>{kRefreshCommand}), m_host.Frame()->m_commands) << "the frame runs the new key";
}

}  // namespace
