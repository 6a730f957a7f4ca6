/*
 * Exercises the context menu that a shell folder hands out for one item in a scratch folder under
 * CORVALE_HOME. The fixture builds the folder with a file and a subfolder, binds the desktop to
 * it, and routes launches into a recorder. MenuOf asks the bound folder for a menu, and Invoke
 * runs a command by its offset. Delete confirmations are answered from a queue, so no dialog
 * waits. The recorded dialogs and launches are checked afterwards.
 */
#include "platform/shell/context_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/com/task_memory.h"
#include "platform/shell/launcher.h"
#include "platform/shell/shell_folder.h"
#include "platform/user/dialog_types.h"
#include "platform/user/menu.h"
#include "platform/user/test_answers.h"

namespace {

using corvale::user::ModalKind;

// lstat looks at the link itself, so a symbolic link counts as present even when its target is
// missing.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

class ContextMenuTest : public ::testing::Test {
  protected:
    // Earlier answers and dialog records are cleared first, so the delete test can count exactly
    // one dialog. mkdir failing on an existing folder is ignored, which lets "sub" be made again
    // after a test deleted it.
    void SetUp() override {
        corvale::user::ResetAnswers();
        corvale::shell::SetLauncherRecorder(&m_launches);
        m_folder = std::string(std::getenv("CORVALE_HOME")) + "/menu";
        mkdir(m_folder.c_str(), 0700);
        mkdir((m_folder + "/sub").c_str(), 0700);
        std::ofstream(m_folder + "/sub/inner.txt") << "x";
        std::ofstream(m_folder + "/note.txt") << "x";
        ASSERT_EQ(SHGetDesktopFolder(&m_desktop), S_OK);
        std::u16string path(m_folder.begin(), m_folder.end());
        LPITEMIDLIST list = nullptr;
        ASSERT_EQ(m_desktop->ParseDisplayName(nullptr, nullptr, path.data(), nullptr, &list, nullptr), S_OK);
        ASSERT_EQ(
            m_desktop->BindToObject(list, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&m_parent)),
            S_OK);
        CoTaskMemFree(list);
    }
    // The recorder is detached before m_launches goes away with the fixture.
    void TearDown() override {
        corvale::shell::SetLauncherRecorder(nullptr);
        corvale::user::ResetAnswers();
        m_parent->Release();
        m_desktop->Release();
    }

    // The caller owns the returned reference and must Release it. The parsed item is freed once
    // GetUIObjectOf has been given it.
    IContextMenu* MenuOf(const char16_t* name) {
        std::u16string text = name;
        LPITEMIDLIST item = nullptr;
        EXPECT_EQ(m_parent->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &item, nullptr), S_OK);
        LPCITEMIDLIST items[] = {item};
        void* menu = nullptr;
        EXPECT_EQ(m_parent->GetUIObjectOf(nullptr, 1, items, IID_IContextMenu, nullptr, &menu), S_OK);
        CoTaskMemFree(item);
        return static_cast<IContextMenu*>(menu);
    }

    // MAKEINTRESOURCEA puts the offset in lpVerb in place of a verb string, so the command is
    // picked by its offset from the first id rather than by name.
    static HRESULT Invoke(IContextMenu* menu, UINT offset) {
        CMINVOKECOMMANDINFO info{};
        info.cbSize = sizeof(info);
        info.lpVerb = MAKEINTRESOURCEA(offset);
        info.nShow = SW_SHOWNORMAL;
        return menu->InvokeCommand(&info);
    }

    corvale::shell::LaunchRecorder m_launches;
    std::string m_folder;
    IShellFolder* m_desktop = nullptr;
    IShellFolder* m_parent = nullptr;
};

// Filled from id 1, the commands sit at the ids hosts rely on; renaming only when the
// host can rename, and only the default command when that is all that is asked for.
TEST_F(ContextMenuTest, CommandsSitAtFixedIdsAndFollowTheFlags) {
    struct Case {
        UINT flags;
        std::vector<UINT> ids;
        HRESULT answer;
    };
    // The answer is the highest id used, minus the first id, plus one. Ids up to 27 from first id
    // 1 give 27 - 1 + 1 = 27, and open alone gives 1.
    const Case cases[] = {
        {CMF_EXPLORE | CMF_CANRENAME, {1, 18, 19, 27}, 27},
        {CMF_EXPLORE, {1, 18, 27}, 27},
        {CMF_DEFAULTONLY, {1}, 1},
    };
    IContextMenu* menu = MenuOf(u"note.txt");
    ASSERT_NE(menu, nullptr);
    for (const Case& c : cases) {
        HMENU popup = CreatePopupMenu();
        EXPECT_EQ(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, c.flags), c.answer) << "flags " << c.flags;
        // Entries with id 0, such as separators, are left out.
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(popup); ++i)
            if (UINT id = GetMenuItemID(popup, i); id != 0)
                ids.push_back(id);
        EXPECT_EQ(ids, c.ids) << "flags " << c.flags;
        EXPECT_EQ(GetMenuDefaultItem(popup, FALSE, 0), 1u) << "open is the default";
        DestroyMenu(popup);
    }
    char verb[16] = {};
    // Commands are named by offset rather than id, so offset 17 is the delete shown at id 18.
    EXPECT_EQ(menu->GetCommandString(17, GCS_VERBA, nullptr, verb, sizeof(verb)), S_OK);
    EXPECT_STREQ(verb, "delete");
    menu->Release();
}

// Deleting asks first: refused, the file stays and the call fails; agreed, a folder goes
// with everything in it.
TEST_F(ContextMenuTest, DeleteAsksAndFailsWhenRefused) {
    IContextMenu* file = MenuOf(u"note.txt");
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, ""});
    EXPECT_EQ(Invoke(file, corvale::shell::kContextDelete), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_TRUE(Exists(m_folder + "/note.txt"));
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_EQ(corvale::user::ModalRecords()[0].caption, "Confirm File Delete");
    EXPECT_NE(corvale::user::ModalRecords()[0].text.find("'note.txt'"), std::string::npos);
    file->Release();

    // The subfolder still holds inner.txt, so its disappearance shows the contents went with it.
    IContextMenu* folder = MenuOf(u"sub");
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, ""});
    EXPECT_EQ(Invoke(folder, corvale::shell::kContextDelete), S_OK);
    EXPECT_FALSE(Exists(m_folder + "/sub"));
    EXPECT_EQ(corvale::user::ModalRecords().back().caption, "Confirm Folder Delete");
    // The menu keeps its item after the folder is gone, so the same object can be invoked again.
    EXPECT_EQ(Invoke(folder, corvale::shell::kContextDelete), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        << "a second delete finds nothing";
    folder->Release();
}

// Open goes through the launcher; refresh has nothing to do; rename needs the host's
// editing; other interfaces and several objects at once are not offered.
TEST_F(ContextMenuTest, OpenLaunchesAndOtherCommandsAnswerAsWindowsDoes) {
    IContextMenu* menu = MenuOf(u"note.txt");
    EXPECT_EQ(Invoke(menu, corvale::shell::kContextOpen), S_OK);
    ASSERT_EQ(m_launches.launches.size(), 1u);
    EXPECT_EQ(m_launches.launches[0].argv.back(), m_folder + "/note.txt");
    EXPECT_EQ(Invoke(menu, corvale::shell::kContextRefresh), S_OK);
    EXPECT_EQ(Invoke(menu, corvale::shell::kContextRename), E_NOTIMPL);
    // Offset 5 matches no command in this menu.
    EXPECT_EQ(Invoke(menu, 5), E_INVALIDARG);
    menu->Release();

    std::u16string name = u"note.txt";
    LPITEMIDLIST item = nullptr;
    ASSERT_EQ(m_parent->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, &item, nullptr), S_OK);
    // The same item is listed twice, so it is freed only once at the end.
    LPCITEMIDLIST items[] = {item, item};
    // The out pointer starts non-null, so the check below shows that a failed call clears it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(m_parent->GetUIObjectOf(nullptr, 1, items, IID_IShellFolder, nullptr, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(m_parent->GetUIObjectOf(nullptr, 2, items, IID_IContextMenu, nullptr, &object), E_INVALIDARG);
    CoTaskMemFree(item);
}

} // namespace
