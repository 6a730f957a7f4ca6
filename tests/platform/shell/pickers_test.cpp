/*
 * Exercises the folder picker, the icon picker and icon extraction without showing any dialog.
 * SHBrowseForFolder reports cancel until a callback is installed with SetFolderPicker. Once
 * installed, it turns the callback's path into an item list. In these cases, PickIconDlg and the
 * extract calls report that nothing was found.
 */
#include "platform/shell/pickers.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/shell/icons.h"

namespace {

// With no picker installed, the call returns null and leaves the caller's display-name buffer as
// it was, whatever flags are passed.
TEST(Pickers, FolderPickerWithoutADialogAnswersCancelled) {
    char name[MAX_PATH] = "unchanged";
    BROWSEINFO info = {};
    info.pszDisplayName = name;
    info.ulFlags = 0x49;
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
    EXPECT_STREQ(name, "unchanged");
}

TEST(Pickers, InstalledFolderPickerGivesAnItemList) {
    corvale::shell::SetFolderPicker([](LPBROWSEINFO, std::string* folder) {
        *folder = "/srv/backup sites";
        return true;
    });
    char name[MAX_PATH] = "";
    BROWSEINFO info = {};
    info.pszDisplayName = name;
    LPITEMIDLIST list = SHBrowseForFolder(&info);
    ASSERT_NE(list, nullptr);
    char path[MAX_PATH] = "";
    EXPECT_TRUE(SHGetPathFromIDList(list, path));
    EXPECT_STREQ(path, "/srv/backup sites");
    // pszDisplayName receives only the last component of the chosen path, while the item list
    // resolves to the full path.
    EXPECT_STREQ(name, "backup sites");
    ILFree(list);
    // The picker is process-wide state, so it is reset to null here to put later tests back on the
    // cancelled path.
    corvale::shell::SetFolderPicker(nullptr);
}

TEST(Pickers, IconPickerAnswersCancelledAndKeepsItsArguments) {
    char16_t path[MAX_PATH] = u"shell32.dll";
    int index = 34;
    EXPECT_EQ(PickIconDlg(nullptr, path, MAX_PATH, &index), 0);
    EXPECT_EQ(std::u16string(path), u"shell32.dll");
    EXPECT_EQ(index, 34);
}

TEST(Icons, FilesHoldNoIcons) {
    EXPECT_EQ(ExtractIcon(nullptr, "/bin/sh", 0), nullptr);
    EXPECT_EQ(ExtractIcon(nullptr, "/bin/sh", static_cast<UINT>(-1)), nullptr) << "a count of 0";
    EXPECT_EQ(ExtractIconEx("/bin/sh", -1, nullptr, nullptr, 0), 0u);
    HICON large[2] = {reinterpret_cast<HICON>(1), reinterpret_cast<HICON>(1)};
    HICON small[2] = {reinterpret_cast<HICON>(1), reinterpret_cast<HICON>(1)};
    // Both arrays start with non-null values, so the checks show that the call clears the slots it
    // does not fill.
    EXPECT_EQ(ExtractIconEx("/bin/sh", 0, large, small, 2), 0u);
    EXPECT_EQ(large[1], nullptr);
    EXPECT_EQ(small[0], nullptr);
}

}  // namespace
