/*
 * Tests the shell namespace navigator on the same fresh folder tree. It covers ID list arithmetic
 * on hand-built lists, lookups from path to list and from path to folder, splitting off the parent
 * folder, one enumeration at a time, decoding every kind of returned name through a stub folder,
 * and context menu commands and renaming. Every list the navigator returns is freed with
 * FreeShellObject, lists built here are freed with CoTaskMemFree, and every folder obtained is
 * released. Deletes answer a queued message box, and opens land in the launch recorder.
 */
#include "toolkit/edits/shell_navigator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/task_memory.h"
#include "platform/shell/launcher.h"
#include "platform/user/test_answers.h"
#include "tests/toolkit/edits/shell_test_support.h"

namespace {

using corvale::user::ModalKind;
using shell_testing::Exists;

// An item ID list of the given items, from the task allocator.
LPITEMIDLIST MakeList(const std::vector<std::string>& items) {
    // Layout: each item is its own 2-byte size followed by its text and NUL, and a zero size ends
    // the list. For {"ab", "c"} the total is 2 + (2+3) + (2+2) = 11.
    size_t total = sizeof(WORD);
    for (const std::string& item : items)
        total += sizeof(WORD) + item.size() + 1;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(total));
    BYTE* at = bytes;
    for (const std::string& item : items) {
        const WORD cb = static_cast<WORD>(sizeof(WORD) + item.size() + 1);
        std::memcpy(at, &cb, sizeof(cb));
        std::memcpy(at + sizeof(WORD), item.c_str(), item.size() + 1);
        at += cb;
    }
    // This zero size is the terminator that GetIDLSize and GetNextIDLItem stop at.
    std::memset(at, 0, sizeof(WORD));
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

std::string PathOf(LPCITEMIDLIST pidl) {
    char path[MAX_PATH] = {};
    return ::SHGetPathFromIDList(pidl, path) ? std::string(path) : std::string("<none>");
}

class ShellNavigatorTest : public ::testing::Test {
  protected:
    // The names of a folder's children as the navigator describes them.
    std::vector<std::string> Children(IShellFolder* pFolder, LPCITEMIDLIST pidlParent) {
        std::vector<std::string> names;
        EXPECT_TRUE(m_navigator.BeginEnumeration(pFolder, pidlParent));
        BOOL bEnd = FALSE;
        while (!bEnd) {
            if (NAMESPACEOBJECT* pObject = m_navigator.GetNextEnumObject(&bEnd)) {
                names.emplace_back(pObject->szDisplayName);
                m_navigator.FreeNameSpaceObject(pObject);
            }
        }
        EXPECT_TRUE(m_navigator.StopEnumeration());
        return names;
    }

    shell_testing::ShellScene m_shell;
    const std::string& m_root = m_shell.root;
    corvale::shell::LaunchRecorder& m_launches = m_shell.launches;
    COXShellNamespaceNavigator m_navigator;
};

TEST_F(ShellNavigatorTest, ListsAreMeasuredWalkedCopiedAndJoined) {
    LPITEMIDLIST empty = MakeList({});
    LPITEMIDLIST two = MakeList({"ab", "c"});
    // A null list has size 0, but an empty list still counts its 2-byte terminator.
    EXPECT_EQ(m_navigator.GetIDLSize(nullptr), 0u);
    EXPECT_EQ(m_navigator.GetIDLSize(empty), 2u);
    EXPECT_EQ(m_navigator.GetIDLSize(two), 2u + 5u + 4u);
    EXPECT_EQ(m_navigator.GetNextIDLItem(empty), nullptr);
    // "ab" takes 2 + 2 + 1 = 5 bytes, so the second item starts 5 bytes in.
    EXPECT_EQ(reinterpret_cast<BYTE*>(m_navigator.GetNextIDLItem(two)), reinterpret_cast<BYTE*>(two) + 5);
    EXPECT_EQ(m_navigator.GetNextIDLItem(m_navigator.GetNextIDLItem(two)), nullptr)
        << "no item after the last";

    EXPECT_EQ(m_navigator.ConcatenatePIDLs(nullptr, nullptr), nullptr);
    struct Case {
        LPCITEMIDLIST first;
        LPCITEMIDLIST second;
        UINT size;
    };
    // Joining drops one terminator: two + two gives 11 + 11 - 2 = 20. A null or empty side yields
    // a copy of the other side, which is 11 bytes.
    const Case cases[] = {{nullptr, two, 11}, {two, nullptr, 11}, {two, two, 20}, {empty, two, 11}};
    for (const Case& c : cases) {
        LPITEMIDLIST joined = m_navigator.ConcatenatePIDLs(c.first, c.second);
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(m_navigator.GetIDLSize(joined), c.size);
        // Compares the first list without its terminator against the front of the result. For the
        // empty first list that is 0 bytes, so only the size check counts.
        EXPECT_EQ(std::memcmp(joined, c.first ? c.first : c.second,
                              m_navigator.GetIDLSize(c.first ? c.first : c.second) - 2),
                  0);
        m_navigator.FreeShellObject(joined);
    }
    CoTaskMemFree(empty);
    CoTaskMemFree(two);
}

// A path that names nothing, or a file, gives no folder: the tree must not show the
// desktop in its place. The empty path is the desktop.
TEST_F(ShellNavigatorTest, PathsGiveListsAndFoldersOrFail) {
    // Starts non-null so that the next check proves the empty path writes a null list, which
    // stands for the desktop.
    LPITEMIDLIST pidl = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_TRUE(m_navigator.GetShellFolderFullIDL("", &pidl));
    EXPECT_EQ(pidl, nullptr);
    ASSERT_TRUE(m_navigator.GetShellFolderFullIDL((m_root + "/alpha").c_str(), &pidl));
    EXPECT_EQ(PathOf(pidl), m_root + "/alpha");
    m_navigator.FreeShellObject(pidl);
    EXPECT_FALSE(m_navigator.GetShellFolderFullIDL((m_root + "/missing").c_str(), &pidl));
    EXPECT_FALSE(m_navigator.GetShellFolderFullIDL(std::string(400, 'x').c_str(), &pidl))
        << "too long to widen";

    EXPECT_EQ(m_navigator.GetShellFolder((m_root + "/missing").c_str()), nullptr);
    // A file is not a folder, so it gives nothing, just as a missing path does.
    EXPECT_EQ(m_navigator.GetShellFolder((m_root + "/notes.txt").c_str()), nullptr);
    IShellFolder* pDesktop = m_navigator.GetShellFolder("");
    ASSERT_NE(pDesktop, nullptr);
    // The desktop's only child is "/".
    EXPECT_EQ(Children(pDesktop, nullptr), std::vector<std::string>{"/"});
    pDesktop->Release();

    IShellFolder* pFolder = m_navigator.GetShellFolder(m_root.c_str());
    ASSERT_NE(pFolder, nullptr);
    LPITEMIDLIST relative = nullptr;
    // A two-level relative path from the root folder yields one list, which GetSubFolder binds
    // straight to inner.
    ASSERT_TRUE(m_navigator.GetShellFolderRelativeIDL(pFolder, "alpha/inner", &relative));
    IShellFolder* pInner = m_navigator.GetSubFolder(pFolder, relative);
    ASSERT_NE(pInner, nullptr);
    EXPECT_EQ(Children(pInner, nullptr), std::vector<std::string>{"deep"});
    pInner->Release();
    m_navigator.FreeShellObject(relative);
    pFolder->Release();
}

TEST_F(ShellNavigatorTest, TheParentFolderAndTheLastItemOfAList) {
    LPITEMIDLIST pidl = nullptr;
    ASSERT_TRUE(m_navigator.GetShellFolderFullIDL((m_root + "/alpha/inner").c_str(), &pidl));
    LPITEMIDLIST last = nullptr;
    IShellFolder* pParent = m_navigator.GetParentShellFolder(pidl, &last);
    ASSERT_NE(pParent, nullptr);
    ASSERT_NE(last, nullptr);
    // The last item is its own allocation: a 2-byte size plus "inner" with its NUL, 8 bytes, then
    // the 2-byte terminator, making 10 in total. It is freed apart from the full list.
    EXPECT_EQ(m_navigator.GetIDLSize(last), 2u + 2u + 6u);
    EXPECT_EQ(m_navigator.GetDisplayName(pParent, last), "inner");
    // The parent is alpha, so the enumeration lists alpha's children.
    EXPECT_EQ(Children(pParent, nullptr), (std::vector<std::string>{"a.txt", "inner"}));
    pParent->Release();
    m_navigator.FreeShellObject(last);
    m_navigator.FreeShellObject(pidl);
    // The profile folder is the test's home, taken from the same environment variable that the
    // folder tree is built under.
    EXPECT_EQ(m_navigator.GetSpecialFolderPath(CSIDL_PROFILE), CString(std::getenv("CORVALE_HOME")));
}

// One enumeration at a time: a second start fails and leaves the first running. Each
// record carries its attributes, lists and icons.
TEST_F(ShellNavigatorTest, OneEnumerationAtATimeGivesWholeRecords) {
    IShellFolder* pFolder = m_navigator.GetShellFolder(m_root.c_str());
    LPITEMIDLIST pidlRoot = nullptr;
    ASSERT_TRUE(m_navigator.GetShellFolderFullIDL(m_root.c_str(), &pidlRoot));
    ASSERT_TRUE(m_navigator.BeginEnumeration(pFolder, pidlRoot));
    // The refused second start must not end the first; IsEnumerating still reports it running, and
    // records keep coming.
    EXPECT_FALSE(m_navigator.BeginEnumeration(pFolder, pidlRoot));
    EXPECT_TRUE(m_navigator.IsEnumerating());
    std::vector<std::string> names;
    BOOL bEnd = FALSE;
    while (!bEnd) {
        NAMESPACEOBJECT* pObject = m_navigator.GetNextEnumObject(&bEnd);
        if (!pObject)
            continue;
        names.emplace_back(pObject->szDisplayName);
        // Each record's full list resolves to the root path joined with its display name, and each
        // record points at the folder being enumerated.
        EXPECT_EQ(PathOf(pObject->lpFullIDL), m_root + "/" + pObject->szDisplayName);
        EXPECT_EQ(pObject->lpParentFolder, pFolder);
        const bool folder = names.back() == "alpha" || names.back() == "beta";
        EXPECT_EQ((pObject->dwFlags & SFGAO_FOLDER) != 0, folder) << names.back();
        if (folder) {
            EXPECT_NE(pObject->nImageSmall, pObject->nImageSelectedSmall) << "an open folder has its own icon";
        }
        m_navigator.FreeNameSpaceObject(pObject);
    }
    // The expected order is byte order, so README with its uppercase letters comes first.
    EXPECT_EQ(names, (std::vector<std::string>{"README", "alpha", "beta", "notes.txt", "report.v2.txt"}));
    EXPECT_TRUE(m_navigator.StopEnumeration());
    // With no enumeration left running, stopping fails.
    EXPECT_FALSE(m_navigator.StopEnumeration());
    m_navigator.FreeShellObject(pidlRoot);
    pFolder->Release();
}

// A folder whose names come as wide strings from the allocator, as an offset into the
// item, or empty; everything else is refused.
class NamingFolder final : public IShellFolder {
  public:
    // Every method fails except the reference count, GetAttributesOf and GetDisplayNameOf. The
    // object lives on the stack, so Release only counts and never deletes it.
    STDMETHODIMP QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override { return --m_references; }
    STDMETHODIMP ParseDisplayName(HWND, LPBC, LPWSTR, ULONG*, LPITEMIDLIST*, ULONG*) override {
        return E_FAIL;
    }
    STDMETHODIMP EnumObjects(HWND, DWORD, IEnumIDList**) override { return E_FAIL; }
    STDMETHODIMP BindToObject(LPCITEMIDLIST, LPBC, REFIID, void**) override { return E_FAIL; }
    STDMETHODIMP BindToStorage(LPCITEMIDLIST, LPBC, REFIID, void**) override { return E_FAIL; }
    STDMETHODIMP CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_FAIL; }
    STDMETHODIMP CreateViewObject(HWND, REFIID, void**) override { return E_FAIL; }
    // Keeps only the SFGAO_FILESYSTEM bit of whatever the caller asked for, so a record's flags
    // can be checked exactly.
    STDMETHODIMP GetAttributesOf(UINT, LPCITEMIDLIST*, ULONG* attributes) override {
        *attributes &= SFGAO_FILESYSTEM;
        return S_OK;
    }
    STDMETHODIMP GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID, UINT*, void**) override { return E_FAIL; }
    STDMETHODIMP GetDisplayNameOf(LPCITEMIDLIST pidl, DWORD, LPSTRRET name) override {
        // The item's text starts after its 2-byte size, matching MakeList's layout.
        const char* item = reinterpret_cast<const char*>(pidl) + sizeof(WORD);
        if (std::strcmp(item, "wide") == 0) {
            name->uType = STRRET_WSTR;
            // The caller receives this task-allocator string and must free it; the five characters
            // include the terminator.
            name->pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(5 * sizeof(WCHAR)));
            std::memcpy(name->pOleStr, u"Wide", 5 * sizeof(WCHAR));
        } else if (std::strcmp(item, "offset") == 0) {
            name->uType = STRRET_OFFSET;
            name->uOffset = sizeof(WORD); // the item's own text
        } else {
            name->uType = STRRET_CSTR;
            // The empty name is the case in which the navigator must refuse to build a record.
            name->cStr[0] = '\0';
        }
        return S_OK;
    }
    STDMETHODIMP SetNameOf(HWND, LPCITEMIDLIST, LPCWSTR, DWORD, LPITEMIDLIST*) override { return E_FAIL; }

    // Starts at 1 for the stack object's own reference.
    std::atomic<ULONG> m_references{1};
};

// Wide names are converted and their memory given back; an object without a name is
// not described, and nothing made for it is kept (the leak check watches).
TEST_F(ShellNavigatorTest, NamesOfEveryKindAndNoRecordWithoutOne) {
    NamingFolder folder;
    LPITEMIDLIST wide = MakeList({"wide"});
    LPITEMIDLIST offset = MakeList({"offset"});
    LPITEMIDLIST nameless = MakeList({"nameless"});
    EXPECT_EQ(m_navigator.GetDisplayName(&folder, wide), "Wide");
    EXPECT_EQ(m_navigator.GetDisplayName(&folder, offset), "offset");
    NAMESPACEOBJECT* pObject = m_navigator.GetNameSpaceObject(&folder, wide, wide);
    ASSERT_NE(pObject, nullptr);
    // The record took one reference on the folder, and freeing the record is expected to give it
    // back.
    EXPECT_EQ(folder.m_references, 2u) << "the record holds the folder";
    EXPECT_EQ(pObject->dwFlags, static_cast<DWORD>(SFGAO_FILESYSTEM));
    m_navigator.FreeNameSpaceObject(pObject);
    EXPECT_EQ(m_navigator.GetNameSpaceObject(&folder, nameless, nameless), nullptr);
    // Back to 1 means the refused record released the folder reference it had taken.
    EXPECT_EQ(folder.m_references, 1u) << "a record not handed out keeps no reference";
    for (LPITEMIDLIST list : {wide, offset, nameless})
        CoTaskMemFree(list);
}

// The shell's menu fills from id 1; a command runs by its id; the default command is
// open; renaming goes through the shell and answers the new item.
TEST_F(ShellNavigatorTest, ContextMenusCommandsAndRenaming) {
    IShellFolder* pFolder = m_navigator.GetShellFolder(m_root.c_str());
    LPITEMIDLIST notes = nullptr;
    ASSERT_TRUE(m_navigator.GetShellFolderRelativeIDL(pFolder, "notes.txt", &notes));
    HMENU hMenu = m_navigator.GetObjectContextMenu(pFolder, notes, CMF_EXPLORE);
    ASSERT_NE(hMenu, nullptr);
    // The default item has id 1, the first id the menu fills from.
    EXPECT_EQ(::GetMenuDefaultItem(hMenu, FALSE, 0), 1u);
    ::DestroyMenu(hMenu);

    EXPECT_TRUE(m_navigator.InvokeDefaultCommand(pFolder, notes));
    ASSERT_EQ(m_launches.launches.size(), 1u);
    EXPECT_EQ(m_launches.launches[0].argv.back(), m_root + "/notes.txt");

    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, ""});
    // The command is answered No, so InvokeCommand reports failure and the file stays.
    EXPECT_FALSE(m_navigator.InvokeCommand(pFolder, notes, 18, CMF_EXPLORE));
    EXPECT_TRUE(Exists(m_root + "/notes.txt"));

    LPITEMIDLIST renamed = nullptr;
    // The new relative list comes back in renamed; notes remains a separate allocation and is
    // freed at the end.
    ASSERT_TRUE(m_navigator.RenameShellObject(pFolder, notes, &renamed, "memo.txt"));
    EXPECT_EQ(m_navigator.GetDisplayName(pFolder, renamed), "memo.txt");
    EXPECT_TRUE(Exists(m_root + "/memo.txt"));
    // A folder named alpha already exists, so the shell refuses the rename.
    EXPECT_FALSE(m_navigator.RenameShellObject(pFolder, renamed, nullptr, "alpha")) << "the name is taken";

    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, ""});
    EXPECT_TRUE(m_navigator.InvokeCommand(pFolder, renamed, 18, CMF_EXPLORE));
    EXPECT_FALSE(Exists(m_root + "/memo.txt"));
    // Once the file is deleted, no menu can be built for its list.
    EXPECT_EQ(m_navigator.GetObjectContextMenu(pFolder, renamed, CMF_EXPLORE), nullptr)
        << "nothing left to show";
    m_navigator.FreeShellObject(renamed);
    m_navigator.FreeShellObject(notes);
    pFolder->Release();
}

} // namespace
