/*
 * Tests COXFolderPickerDlg, a dialog with a shell folder tree and a history combo. The combo's
 * entries are kept in the registry as one '|'-joined value under kKeyPath, newest first. SetUp
 * gives the application a registry key, builds a scratch folder tree with MakeShellTree and
 * deletes the key, so each test starts with no history. Store and Stored write and read that value
 * directly, so a test can seed earlier runs and check what the dialog kept. Click sends a button's
 * BN_CLICKED notification, as the button would, and pumps.
 */
#include "toolkit/edits/folder_picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/test_answers.h"
#include "tests/toolkit/decor/cool_test_support.h"
#include "tests/toolkit/edits/shell_test_support.h"

namespace {

// The application's registry key and name make up the first parts of this path; the combo's
// history lives in the "HistoryCombo" subkey under kValue.
constexpr char kKeyPath[] = "Software\\Corvale Tests\\FolderPickerTest\\HistoryCombo";
constexpr char kValue[] = "Current Folder";

class FolderPickerTest : public cool_testing::CoolTest {
  protected:
    void SetUp() override {
        CoolTest::SetUp();
        // SetRegistryKey routes the application's profile calls to HKEY_CURRENT_USER under this
        // key and the application's name, which is where kKeyPath points.
        m_app.SetRegistryKey("Corvale Tests");
        m_root = shell_testing::MakeShellTree();
        ::RegDeleteKeyA(HKEY_CURRENT_USER, kKeyPath);
    }
    static void Store(const std::string& history) {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, nullptr, 0, KEY_WRITE,
                                                   nullptr, &hKey, nullptr));
        ::RegSetValueExA(hKey, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(history.c_str()),
                         static_cast<DWORD>(history.size() + 1));
        ::RegCloseKey(hKey);
    }
    static std::string Stored() {
        HKEY hKey = nullptr;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKeyPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return "<no key>";
        char data[1024] = {};
        // The size passed is one byte short of the zeroed buffer, so even a value stored without
        // its NUL ends within it.
        DWORD size = sizeof data - 1;
        const LSTATUS status =
            ::RegQueryValueExA(hKey, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
        ::RegCloseKey(hKey);
        return status == ERROR_SUCCESS ? std::string(data) : "<none>";
    }
    static std::vector<std::string> History(COXHistoryCombo& combo) {
        std::vector<std::string> entries;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            entries.emplace_back(text);
        }
        return entries;
    }
    static void Click(CDialog& dialog, UINT nID) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(static_cast<int>(nID))->m_hWnd));
        Pump();
    }
    // The relative paths start with '/', so they are appended straight to the scratch root.
    std::string Path(const char* relative) const { return m_root + relative; }

    // The application object whose registry key and name the dialog's history uses.
    CWinApp m_app{"FolderPickerTest"};
    std::string m_root;
};

// The title names the root ("Desktop" without one); the tree opens on the current folder
// and the combo shows it above the folders of earlier runs, newest first.
TEST_F(FolderPickerTest, TitleTreeAndHistoryAtTheStart) {
    // Two earlier runs are seeded, "beta" being the newer.
    Store(Path("/beta") + "|" + Path("/alpha"));
    {
        COXFolderPickerDlg dialog(Path("/alpha/inner").c_str(), m_root.c_str());
        ASSERT_TRUE(dialog.Create(IDD_OX_FOLDER_PICKER, &m_parent));
        CString title;
        dialog.GetWindowText(title);
        // With a root given, the title shows its full path inside the brackets.
        EXPECT_EQ(title, CString(("Select a Folder [ Root: " + m_root + " ]").c_str()));
        EXPECT_EQ(History(dialog.GetCombo()), (std::vector<std::string>{Path("/beta"), Path("/alpha")}));
        EXPECT_EQ(dialog.GetTree().GetFullPath(dialog.GetTree().GetSelectedItem()),
                  CString(Path("/alpha/inner").c_str()));
        CString text;
        dialog.GetCombo().GetWindowText(text);
        EXPECT_EQ(text, CString(Path("/alpha/inner").c_str()));
        for (int i = 0; i < COXHistoryCombo::kButtonSlots; ++i)
            EXPECT_FALSE(dialog.GetCombo().IsButtonShown(i)) << "the combo shows no buttons";
        dialog.DestroyWindow();
    }
    // When the dialog is destroyed the current folder is put in front of the stored value, ahead
    // of the two earlier entries.
    EXPECT_EQ(Stored(), Path("/alpha/inner") + "|" + Path("/beta") + "|" + Path("/alpha"))
        << "the chosen folder is the newest entry";

    // Without a folder or a root, the tree's top item and the title both read "Desktop".
    COXFolderPickerDlg desktop;
    ASSERT_TRUE(desktop.Create(IDD_OX_FOLDER_PICKER, &m_parent));
    CString title;
    desktop.GetWindowText(title);
    EXPECT_EQ(title, "Select a Folder [ Root: Desktop ]");
    EXPECT_EQ(desktop.GetTree().GetItemText(desktop.GetTree().GetRootItem()), "Desktop");
    desktop.DestroyWindow();
}

// Selecting in the tree fills the combo; a typed folder that does not exist leaves the
// tree and the focus where they were; one that exists is opened; OK keeps the choice.
TEST_F(FolderPickerTest, TypedFoldersAndTheSelection) {
    COXFolderPickerDlg dialog(Path("/alpha").c_str(), m_root.c_str());
    ASSERT_TRUE(dialog.Create(IDD_OX_FOLDER_PICKER, &m_parent));
    COXShellFolderTree& tree = dialog.GetTree();
    HTREEITEM hAlpha = tree.GetSelectedItem();
    ASSERT_NE(hAlpha, nullptr);
    dialog.GetCombo().SetFocus();

    // A folder that does not exist leaves the tree's selection on "alpha" and keeps the focus off
    // the tree.
    dialog.GetCombo().SetWindowText((m_root + "/nowhere").c_str());
    Click(dialog, IDC_OX_FOLDER_OPEN);
    EXPECT_EQ(tree.GetSelectedItem(), hAlpha);
    EXPECT_NE(::GetFocus(), tree.m_hWnd);

    dialog.GetCombo().SetWindowText(Path("/beta").c_str());
    Click(dialog, IDC_OX_FOLDER_OPEN);
    EXPECT_EQ(tree.GetFullPath(tree.GetSelectedItem()), CString(Path("/beta").c_str()));
    EXPECT_EQ(::GetFocus(), tree.m_hWnd);
    // A lock count back at 0 shows that each redraw lock taken while opening the folder was
    // released.
    EXPECT_EQ(tree.GetRedrawLockCount(), 0);

    ASSERT_TRUE(tree.OpenFolder(Path("/alpha/inner").c_str()));
    // IDOK is sent with lParam 0, as from a menu or accelerator; GetFolder then returns the folder
    // selected in the tree at that moment.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog.GetFolder(), CString(Path("/alpha/inner").c_str()));
    dialog.DestroyWindow();
}

// The option boxes change the tree and keep it below its root.
TEST_F(FolderPickerTest, OptionBoxesKeepARestrictedTreeRestricted) {
    COXFolderPickerDlg dialog(Path("/alpha").c_str(), m_root.c_str(), FALSE);
    ASSERT_TRUE(dialog.Create(IDD_OX_FOLDER_PICKER, &m_parent));
    COXShellFolderTree& tree = dialog.GetTree();
    auto topLevel = [&] {
        std::vector<std::string> labels;
        for (HTREEITEM hItem = tree.GetRootItem(); hItem; hItem = tree.GetNextSiblingItem(hItem))
            labels.emplace_back(tree.GetItemText(hItem));
        return labels;
    };
    // With a root, the tree's top level holds the root's own folders.
    EXPECT_EQ(topLevel(), (std::vector<std::string>{"alpha", "beta"}));
    // CheckDlgButton sets the box first, because Click only sends the notification and the handler
    // reads the box's state.
    dialog.CheckDlgButton(IDC_OX_FOLDER_SHOW_FILES, BST_CHECKED);
    Click(dialog, IDC_OX_FOLDER_SHOW_FILES);
    // The files come after the folders, in case-insensitive order, which puts "README" between
    // "notes.txt" and "report.v2.txt".
    EXPECT_EQ(topLevel(),
              (std::vector<std::string>{"alpha", "beta", "notes.txt", "README", "report.v2.txt"}));
    EXPECT_EQ(tree.GetFullPath(tree.GetSelectedItem()), CString(Path("/alpha").c_str()))
        << "the selection stays";

    dialog.CheckDlgButton(IDC_OX_FOLDER_SHOW_ROOT, BST_CHECKED);
    Click(dialog, IDC_OX_FOLDER_SHOW_ROOT);
    // Showing the root adds a "Desktop" item on top while the tree's root folder stays the scratch
    // root.
    EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Desktop");
    EXPECT_EQ(tree.GetRootFolder(), CString(m_root.c_str()));

    ::mkdir(Path("/gamma").c_str(), 0700);
    // "gamma" was created on disk after the tree was built, so only a refresh brings it into the
    // tree.
    Click(dialog, IDC_OX_FOLDER_REFRESH);
    EXPECT_NE(tree.FindFolder(Path("/gamma").c_str()), nullptr);

    dialog.CheckDlgButton(IDC_OX_FOLDER_SHELL_UI, BST_UNCHECKED);
    Click(dialog, IDC_OX_FOLDER_SHELL_UI);
    // Turning the shell UI off leaves the navigator with no owner window.
    EXPECT_EQ(tree.GetNavigator().GetOwnerWnd(), nullptr);
    dialog.CheckDlgButton(IDC_OX_FOLDER_CONTEXT_MENU, BST_UNCHECKED);
    Click(dialog, IDC_OX_FOLDER_CONTEXT_MENU);
    EXPECT_FALSE(tree.IsContextMenu());
    dialog.DestroyWindow();
}

} // namespace
