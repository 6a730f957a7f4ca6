/*
 * Builds a real directory tree under CORVALE_HOME and checks the IShellFolder view of it. SetUp
 * gets the desktop folder, parses the tree's absolute path into an item list and binds that list
 * to m_tree. Each test then enumerates, compares, renames or queries items through m_tree. Item
 * lists come from the task allocator and are freed with CoTaskMemFree, and TearDown releases both
 * folder interfaces.
 */
#include "platform/shell/shell_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/com/task_memory.h"
#include "platform/shell/file_info.h"

namespace {

// Widens each byte to one UTF-16 unit, which gives the right text only for ASCII input.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class ShellFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // CORVALE_HOME must be set before the tests run.
        m_folder = std::string(std::getenv("CORVALE_HOME")) + "/tree";
        // mkdir results are ignored, so a tree left from an earlier run is reused. b-folder gets a
        // child folder so it can report SFGAO_HASSUBFOLDER.
        mkdir(m_folder.c_str(), 0700);
        mkdir((m_folder + "/b-folder").c_str(), 0700);
        mkdir((m_folder + "/b-folder/deeper").c_str(), 0700);
        // Each file holds one byte. The name .dot begins with a dot, and the enumeration test
        // expects it only when hidden items are asked for.
        for (const char* name : {"A.txt", "c.txt", ".dot"})
            std::ofstream(m_folder + "/" + name) << "x";
        ASSERT_EQ(SHGetDesktopFolder(&m_desktop), S_OK);
        std::u16string path = Wide(m_folder);
        LPITEMIDLIST list = nullptr;
        // The desktop turns the absolute path into an item list, and BindToObject turns that list
        // into the tree's own folder. The list is freed right after binding, and m_tree is used
        // from then on.
        ASSERT_EQ(m_desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &list, nullptr), S_OK);
        ASSERT_EQ(m_desktop->BindToObject(list, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&m_tree)), S_OK);
        CoTaskMemFree(list);
    }
    void TearDown() override {
        if (m_tree)
            m_tree->Release();
        if (m_desktop)
            m_desktop->Release();
    }

    // Enumerates the tree with the given SHCONTF flags and returns each item's normal display name
    // in the order Next yields them. Each item is checked for a byte-string name and the expected
    // size, then freed.
    std::vector<std::string> Names(DWORD flags) {
        IEnumIDList* items = nullptr;
        EXPECT_EQ(m_tree->EnumObjects(nullptr, flags, &items), S_OK);
        std::vector<std::string> names;
        LPITEMIDLIST item = nullptr;
        while (items->Next(1, &item, nullptr) == S_OK) {
            STRRET name{};
            EXPECT_EQ(m_tree->GetDisplayNameOf(item, SHGDN_NORMAL, &name), S_OK);
            EXPECT_EQ(name.uType, static_cast<UINT>(STRRET_CSTR));
            names.emplace_back(name.cStr);
            // An item is {cb, name, 0} followed by the list's end.
            EXPECT_EQ(ILGetSize(item), 2u + 2u + names.back().size() + 1u);
            CoTaskMemFree(item);
        }
        items->Release();
        return names;
    }

    std::string m_folder;
    IShellFolder* m_desktop = nullptr;
    IShellFolder* m_tree = nullptr;
};

TEST_F(ShellFolderTest, EnumerationFollowsTheFlags) {
    // SHCONTF_INCLUDEHIDDEN is what admits .dot. The folder-only and file-only runs leave it out,
    // so .dot does not appear in them.
    const DWORD all = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
    EXPECT_EQ(Names(all), (std::vector<std::string>{".dot", "A.txt", "b-folder", "c.txt"}));
    EXPECT_EQ(Names(SHCONTF_FOLDERS), (std::vector<std::string>{"b-folder"}));
    EXPECT_EQ(Names(SHCONTF_NONFOLDERS), (std::vector<std::string>{"A.txt", "c.txt"}));
}

// The desktop has exactly one child, the root: its item list resolves to "/", and a second Next
// call answers S_FALSE.
TEST_F(ShellFolderTest, DesktopHoldsTheRootFolder) {
    IEnumIDList* items = nullptr;
    ASSERT_EQ(m_desktop->EnumObjects(nullptr, SHCONTF_FOLDERS, &items), S_OK);
    LPITEMIDLIST item = nullptr;
    ASSERT_EQ(items->Next(1, &item, nullptr), S_OK);
    char path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDList(item, path));
    EXPECT_STREQ(path, "/");
    EXPECT_EQ(items->Next(1, &item, nullptr), S_FALSE);
    CoTaskMemFree(item);
    items->Release();
}

TEST_F(ShellFolderTest, AttributesAreCommonToAllItemsAsked) {
    LPITEMIDLIST folder = nullptr;
    LPITEMIDLIST file = nullptr;
    std::u16string folderName = u"b-folder";
    std::u16string fileName = u"A.txt";
    ASSERT_EQ(m_tree->ParseDisplayName(nullptr, nullptr, folderName.data(), nullptr, &folder, nullptr), S_OK);
    ASSERT_EQ(m_tree->ParseDisplayName(nullptr, nullptr, fileName.data(), nullptr, &file, nullptr), S_OK);
    // The attributes start as all ones because GetAttributesOf narrows them to what every listed
    // item has.
    ULONG attributes = 0xFFFFFFFF;
    LPCITEMIDLIST one[] = {folder};
    ASSERT_EQ(m_tree->GetAttributesOf(1, one, &attributes), S_OK);
    EXPECT_TRUE(attributes & SFGAO_FOLDER);
    EXPECT_TRUE(attributes & SFGAO_HASSUBFOLDER);
    EXPECT_TRUE(attributes & SFGAO_CANRENAME);
    attributes = 0xFFFFFFFF;
    LPCITEMIDLIST both[] = {folder, file};
    // With a file added, SFGAO_FOLDER drops out because only one item has it, while
    // SFGAO_FILESYSTEM stays because both items have it.
    ASSERT_EQ(m_tree->GetAttributesOf(2, both, &attributes), S_OK);
    EXPECT_FALSE(attributes & SFGAO_FOLDER);
    EXPECT_TRUE(attributes & SFGAO_FILESYSTEM);
    CoTaskMemFree(folder);
    CoTaskMemFree(file);
}

TEST_F(ShellFolderTest, ComparisonPutsFoldersFirstThenNamesWithoutCase) {
    std::u16string names[] = {u"b-folder", u"A.txt", u"c.txt"};
    LPITEMIDLIST lists[3] = {};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(m_tree->ParseDisplayName(nullptr, nullptr, names[i].data(), nullptr, &lists[i], nullptr), S_OK);
    // CompareIDs returns its order in the HRESULT code. The cast to short recovers the sign, so a
    // negative value means item a sorts first.
    auto order = [&](int a, int b) { return static_cast<short>(HRESULT_CODE(m_tree->CompareIDs(0, lists[a], lists[b]))); };
    EXPECT_LT(order(0, 1), 0); // folder before file
    EXPECT_GT(order(1, 0), 0);
    EXPECT_LT(order(1, 2), 0); // "A.txt" before "c.txt"
    // An item compares equal to itself.
    EXPECT_EQ(order(2, 2), 0);
    for (LPITEMIDLIST list : lists)
        CoTaskMemFree(list);
}

TEST_F(ShellFolderTest, RenamingGivesTheNewItemAndRefusesClashes) {
    std::u16string oldName = u"c.txt";
    LPITEMIDLIST list = nullptr;
    ASSERT_EQ(m_tree->ParseDisplayName(nullptr, nullptr, oldName.data(), nullptr, &list, nullptr), S_OK);
    LPITEMIDLIST renamed = nullptr;
    // The rename is refused when a sibling already has the name, and when the name holds a path
    // separator. Each refusal gives its own Win32 error and renames nothing.
    EXPECT_EQ(m_tree->SetNameOf(nullptr, list, u"A.txt", SHGDN_INFOLDER, &renamed),
              HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(m_tree->SetNameOf(nullptr, list, u"../escape", SHGDN_INFOLDER, &renamed),
              HRESULT_FROM_WIN32(ERROR_INVALID_NAME));
    // A successful rename returns a new item list in renamed, and its parsing name is the full new
    // path. The stat check below confirms the old file is gone from disk.
    ASSERT_EQ(m_tree->SetNameOf(nullptr, list, u"d.txt", SHGDN_INFOLDER, &renamed), S_OK);
    STRRET name{};
    ASSERT_EQ(m_tree->GetDisplayNameOf(renamed, SHGDN_FORPARSING, &name), S_OK);
    EXPECT_EQ(std::string(name.cStr), m_folder + "/d.txt");
    struct stat info {};
    EXPECT_EQ(stat((m_folder + "/c.txt").c_str(), &info), -1);
    CoTaskMemFree(list);
    CoTaskMemFree(renamed);
}

// A name that is not in the folder fails with file-not-found and leaves the out list null. Binding
// a file as a folder gives E_FAIL, and asking for an unrelated interface gives E_NOINTERFACE.
TEST_F(ShellFolderTest, MissingItemsAndOtherInterfacesFail) {
    std::u16string missing = u"nope.txt";
    LPITEMIDLIST list = nullptr;
    EXPECT_EQ(m_tree->ParseDisplayName(nullptr, nullptr, missing.data(), nullptr, &list, nullptr),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(list, nullptr);
    std::u16string file = u"A.txt";
    ASSERT_EQ(m_tree->ParseDisplayName(nullptr, nullptr, file.data(), nullptr, &list, nullptr), S_OK);
    void* object = nullptr;
    EXPECT_EQ(m_tree->BindToObject(list, nullptr, IID_IShellFolder, &object), E_FAIL);
    EXPECT_EQ(m_tree->QueryInterface(IID_IEnumIDList, &object), E_NOINTERFACE);
    CoTaskMemFree(list);
}

} // namespace
