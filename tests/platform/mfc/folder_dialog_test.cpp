// The folder browser as a person uses it: the tree of a folder made for the test,
// opened a level at a time with hidden folders left out; the callback's sequence and
// the messages it sends back; a typed path checked; a new folder made and named; and
// the shell's picker answering cancelled or with a scripted folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/controls/api.h"
#include "platform/mfc/api.h"
#include "platform/gdi/api.h"
#include "platform/gdi/shell_pictures.h"
#include "platform/shell/file_info.h"
#include "platform/shell/special_folders.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/modal_driver.h"

namespace {

using corvale::mfc::testing::ItemText;
using corvale::mfc::testing::ModalDriver;
using corvale::mfc::testing::Press;
using namespace corvale::mfc;
namespace fs = std::filesystem;

// The caption the driver waits for; the shell picker records the same caption.
constexpr const char* kCaption = "Browse For Folder";

// What the browse callback was told, and what it answers.
struct CallbackLog {
    // One entry per callback message: the selected path for BFFM_SELCHANGED, the rejected text for
    // BFFM_VALIDATEFAILED, empty for the rest.
    std::vector<std::pair<UINT, std::string>> events;
    std::string startAt;        // sent back with BFFM_SETSELECTION on BFFM_INITIALIZED
    std::string statusText;     // sent back with BFFM_SETSTATUSTEXT on BFFM_INITIALIZED
    std::string refuseOk;       // BFFM_ENABLEOK FALSE when this folder is selected
    // Returned on BFFM_VALIDATEFAILED; 1 keeps the dialog open, while 0 ends it as cancelled, as
    // the validation test shows.
    int validateAnswer = 0;
};

// A key pressed in `window` as a person presses it, and what it sets off handled.
void PressKeyIn(HWND window, UINT key) {
    ::SetFocus(window);
    corvale::user::PressKey(key);
    // Drains up to 100 waiting messages through TranslateMessage and DispatchMessage, so character
    // messages and whatever the key sets off are handled before returning.
    MSG msg;
    for (int i = 0; i < 100 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

int CALLBACK RecordingCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
    // `data` is the lParam from BROWSEINFO, which the fixture sets to its CallbackLog.
    auto* log = reinterpret_cast<CallbackLog*>(data);
    std::string detail;
    // For a selection change lParam is an item id list, turned into a path; for a validation
    // failure it is the typed text itself.
    if (message == BFFM_SELCHANGED)
        corvale::shell::PathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(lParam), &detail);
    else if (message == BFFM_VALIDATEFAILED)
        detail = reinterpret_cast<const char*>(lParam);
    log->events.emplace_back(message, detail);
    // BFFM_SETSELECTION with TRUE passes a path string, and it produces a BFFM_SELCHANGED, which
    // is why the expected sequence has a selection right after initialisation.
    if (message == BFFM_INITIALIZED) {
        if (!log->startAt.empty())
            ::SendMessage(browser, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(log->startAt.c_str()));
        if (!log->statusText.empty())
            ::SendMessage(browser, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(log->statusText.c_str()));
    }
    // OK is enabled again on every other selection, so moving off the refused folder turns it back
    // on.
    if (message == BFFM_SELCHANGED && !log->refuseOk.empty())
        ::SendMessage(browser, BFFM_ENABLEOK, 0, detail == log->refuseOk ? FALSE : TRUE);
    // The return value only matters for a validation failure; every other message gets 0.
    return message == BFFM_VALIDATEFAILED ? log->validateAnswer : 0;
}

class FolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        // The root is named after the process id, for example browse-4242, so parallel runs do not
        // collide; ".hidden" is made to check it never shows in the tree.
        m_root = fs::path(corvale::shell::SpecialFolderPath(CSIDL_PROFILE)) / ("browse-" + std::to_string(::getpid()));
        for (const char* sub : {"beta", "Alpha/inner", ".hidden/deep"})
            fs::create_directories(m_root / sub);
        // The browser is owned by the driver's window, and the callback finds the log through
        // lParam.
        m_info.hwndOwner = m_driver.Window();
        m_info.lpszTitle = "Choose a folder:";
        m_info.lpfn = &RecordingCallback;
        m_info.lParam = reinterpret_cast<LPARAM>(&m_log);
    }
    void TearDown() override {
        // remove_all also removes any folder a test made or renamed under the root.
        fs::remove_all(m_root);
        corvale::user::ResetAnswers();
    }
    std::string Path(const char* sub) const { return (m_root / sub).string(); }

    // Wraps TVM_GETNEXTITEM with a TVGN_ relation; it gives null when no such item exists, which
    // ends the sibling walks below.
    static HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item) {
        return reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    }
    // The label is read into a 260-character buffer, so a longer label would come back cut short.
    static std::string Text(HWND tree, HTREEITEM item) {
        char buffer[260] = {};
        TVITEM tv{};
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = sizeof buffer;
        ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        return buffer;
    }
    // Reads the child count the tree has stored for the item.
    static int Children(HWND tree, HTREEITEM item) {
        TVITEM tv{};
        tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
        tv.hItem = item;
        ::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        return tv.cChildren;
    }
    // Sends the dialog the TVN_GETDISPINFO notification the tree would send, so the answer shows
    // what the dialog reports for a folder not yet opened.
    static int AskedChildren(HWND dialog, HWND tree, HTREEITEM item) {
        NMTVDISPINFO info{};
        info.hdr.hwndFrom = tree;
        info.hdr.idFrom = kFolderTreeId;
        info.hdr.code = TVN_GETDISPINFO;
        info.item.mask = TVIF_CHILDREN;
        info.item.hItem = item;
        ::SendMessage(dialog, WM_NOTIFY, kFolderTreeId, reinterpret_cast<LPARAM>(&info));
        return info.item.cChildren;
    }
    static std::vector<std::string> ChildTexts(HWND tree, HTREEITEM parent) {
        std::vector<std::string> texts;
        for (HTREEITEM item = Next(tree, TVGN_CHILD, parent); item; item = Next(tree, TVGN_NEXT, item))
            texts.push_back(Text(tree, item));
        return texts;
    }
    static HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::string& name) {
        for (HTREEITEM item = Next(tree, TVGN_CHILD, parent); item; item = Next(tree, TVGN_NEXT, item))
            if (Text(tree, item) == name)
                return item;
        return nullptr;
    }
    // Returns the item so a call can sit inside an expression.
    static HTREEITEM Expand(HWND tree, HTREEITEM item) {
        ::SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        return item;
    }

    ModalDriver m_driver;
    BROWSEINFO m_info{};
    CallbackLog m_log;
    fs::path m_root;
};

TEST_F(FolderDialogTest, TreeOpensALevelAtATimeWithoutHiddenFolders) {
    m_info.lpfn = nullptr;
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ItemText(dialog, kFolderTitleId), "Choose a folder:");
        EXPECT_EQ(::GetDlgItem(dialog, kFolderEditId), nullptr) << "no path box without BIF_EDITBOX";
        EXPECT_EQ(::GetDlgItem(dialog, kFolderNewFolderId), nullptr) << "no new folder without the new style";
        HWND tree = ::GetDlgItem(dialog, kFolderTreeId);
        // The root "/" is the first top-level item and the home folder is its next sibling, not
        // its child.
        HTREEITEM top = Next(tree, TVGN_ROOT, nullptr);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(Text(tree, top), "/");
        HTREEITEM home = Next(tree, TVGN_NEXT, top);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), home) << "the browser opens on the home folder";
        HTREEITEM mine = ChildNamed(tree, home, m_root.filename().string());
        ASSERT_NE(mine, nullptr);
        // Until expanded, the test folder shows no children.
        EXPECT_TRUE(ChildTexts(tree, mine).empty()) << "a folder is read only when opened";
        Expand(tree, mine);
        // Expansion lists Alpha and beta only; ".hidden" stays out.
        EXPECT_EQ(ChildTexts(tree, mine), (std::vector<std::string>{"Alpha", "beta"}));
        HTREEITEM alpha = ChildNamed(tree, mine, "Alpha");
        HTREEITEM beta = ChildNamed(tree, mine, "beta");
        // Before a folder is opened the tree asks whether to show its button.
        EXPECT_EQ(AskedChildren(dialog, tree, alpha), 1) << "Alpha holds a folder";
        EXPECT_EQ(AskedChildren(dialog, tree, beta), 0) << "beta holds none";
        Expand(tree, alpha);
        EXPECT_EQ(Children(tree, alpha), 1);
        ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(ChildNamed(tree, alpha, "inner")));
        // Enter presses OK on the selected "inner", which ends the dialog.
        corvale::user::PressKey(VK_RETURN);
    });
    std::string chosen;
    ASSERT_TRUE(BrowseForFolder(&m_info, &chosen));
    EXPECT_EQ(chosen, Path("Alpha/inner"));
}

TEST_F(FolderDialogTest, CallbackIsToldEachStepAndSteersTheBrowser) {
    m_info.ulFlags = BIF_STATUSTEXT | BIF_EDITBOX;
    m_log.startAt = Path("beta");
    m_log.statusText = "Where shall it go?";
    m_log.refuseOk = Path("Alpha");
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(ItemText(dialog, kFolderStatusId), "Where shall it go?");
        EXPECT_EQ(ItemText(dialog, kFolderEditId), Path("beta")) << "the path box follows the selection";
        HWND tree = ::GetDlgItem(dialog, kFolderTreeId);
        HWND ok = ::GetDlgItem(dialog, IDOK);
        // Up from beta is Alpha, which the callback will not have chosen.
        PressKeyIn(tree, VK_UP);
        EXPECT_EQ(ItemText(dialog, kFolderEditId), Path("Alpha"));
        EXPECT_FALSE(::IsWindowEnabled(ok)) << "BFFM_ENABLEOK FALSE greys OK";
        ::SendMessage(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(Path("beta").c_str()));
        EXPECT_TRUE(::IsWindowEnabled(ok));
        // The failed selection of a missing folder adds no event, so the expected list holds four
        // entries only.
        EXPECT_FALSE(::SendMessage(dialog, BFFM_SETSELECTION, TRUE,
                                   reinterpret_cast<LPARAM>(Path("missing").c_str())))
            << "a folder that does not exist cannot be selected";
        Press(dialog, IDOK);
    });
    std::string chosen;
    ASSERT_TRUE(BrowseForFolder(&m_info, &chosen));
    EXPECT_EQ(chosen, Path("beta"));
    std::vector<std::pair<UINT, std::string>> expected = {
        {BFFM_INITIALIZED, ""},
        {BFFM_SELCHANGED, Path("beta")},
        {BFFM_SELCHANGED, Path("Alpha")},
        {BFFM_SELCHANGED, Path("beta")},
    };
    EXPECT_EQ(m_log.events, expected);
}

TEST_F(FolderDialogTest, TypedPathIsCheckedBeforeItIsTaken) {
    m_info.ulFlags = BIF_EDITBOX | BIF_VALIDATE;
    m_log.startAt = Path("Alpha");
    m_log.validateAnswer = 1;  // keep the dialog open
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        ::SetDlgItemText(dialog, kFolderEditId, "nowhere");
        // "nowhere" does not exist, so the callback gets BFFM_VALIDATEFAILED with the typed text
        // and its answer of 1 keeps the dialog open.
        Press(dialog, IDOK);
        EXPECT_TRUE(::IsWindowVisible(dialog)) << "the callback kept the dialog open";
        // A name alone is a folder inside the selected one.
        ::SetDlgItemText(dialog, kFolderEditId, "inner");
        Press(dialog, IDOK);
    });
    std::string chosen;
    ASSERT_TRUE(BrowseForFolder(&m_info, &chosen));
    EXPECT_EQ(chosen, Path("Alpha/inner"));
    ASSERT_GE(m_log.events.size(), 3u);
    // Entry 2 follows BFFM_INITIALIZED and the selection of Alpha from startAt.
    EXPECT_EQ(m_log.events[2], std::make_pair(static_cast<UINT>(BFFM_VALIDATEFAILED), std::string("nowhere")));

    // A callback that answers 0 ends the dialog as cancelled.
    m_log = CallbackLog{};
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        ::SetDlgItemText(dialog, kFolderEditId, "/no/such/folder");
        Press(dialog, IDOK);
    });
    // The callback returned 0, so BrowseForFolder reports no choice.
    EXPECT_FALSE(BrowseForFolder(&m_info, &chosen));

    // Without BIF_VALIDATE the user is told and stays.
    m_info.ulFlags = BIF_EDITBOX;
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // The answer is queued before the press because the message box opens during the press.
        corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
        ::SetDlgItemText(dialog, kFolderEditId, "/no/such/folder");
        Press(dialog, IDOK);
        EXPECT_TRUE(::IsWindowVisible(dialog));
        ASSERT_FALSE(corvale::user::ModalRecords().empty());
        EXPECT_EQ(corvale::user::ModalRecords().back().text, "The folder \"/no/such/folder\" does not exist.");
        ::SetDlgItemText(dialog, kFolderEditId, Path("beta").c_str());
        Press(dialog, IDOK);
    });
    ASSERT_TRUE(BrowseForFolder(&m_info, &chosen));
    EXPECT_EQ(chosen, Path("beta"));
}

TEST_F(FolderDialogTest, NewFolderIsMadeAndNamedInTheTree) {
    m_info.ulFlags = BIF_NEWDIALOGSTYLE;
    m_log.startAt = Path("beta");
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // New Folder makes "New Folder" inside the selected beta and starts editing its label.
        Press(dialog, kFolderNewFolderId);
        EXPECT_TRUE(fs::is_directory(Path("beta/New Folder")));
        HWND tree = ::GetDlgItem(dialog, kFolderTreeId);
        HWND editor = reinterpret_cast<HWND>(::SendMessage(tree, TVM_GETEDITCONTROL, 0, 0));
        ASSERT_NE(editor, nullptr) << "the new folder's name is being edited";
        ::SetWindowText(editor, "gamma");
        ::SendMessage(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
        EXPECT_EQ(Text(tree, Next(tree, TVGN_CARET, nullptr)), "gamma");
        Press(dialog, IDOK);
    });
    std::string chosen;
    ASSERT_TRUE(BrowseForFolder(&m_info, &chosen));
    EXPECT_EQ(chosen, Path("beta/gamma"));
    EXPECT_TRUE(fs::is_directory(Path("beta/gamma")));
    // The rename leaves no folder under the first name.
    EXPECT_FALSE(fs::exists(Path("beta/New Folder")));
}

// How many pixels of the folder's yellow face show in the 16 pixels left of an item's
// label, where the tree draws the item's picture.
int FolderFacePixelsBeside(HWND tree, HTREEITEM item) {
    RECT label{};
    std::memcpy(&label, &item, sizeof item);  // the message takes the item at the rectangle's start
    // TRUE asks for the label's rectangle alone, so the item's picture lies just left of it.
    if (!::SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)))
        return 0;
    ::UpdateWindow(tree);
    HDC dc = ::GetDC(tree);
    int count = 0;
    // Only pixels exactly equal to kFolderFace are counted.
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = std::max(0, static_cast<int>(label.left) - 20); x < label.left; ++x)
            if (::GetPixel(dc, x, y) == corvale::gdi::kFolderFace)
                ++count;
    ::ReleaseDC(tree, dc);
    return count;
}

TEST_F(FolderDialogTest, TheTreeShowsTheSystemsPicturesOfTheDiskAndItsFolders) {
    m_log.startAt = Path("Alpha");
    // Taken before the browser opens so its image count can be compared after the browser closes.
    HIMAGELIST system = corvale::shell::SystemImageList(true);
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        HWND tree = ::GetDlgItem(dialog, kFolderTreeId);
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(::SendMessage(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)), system)
            << "the tree shows the system's small image list";
        // The person moves from Alpha down to beta with the keyboard.
        PressKeyIn(tree, VK_DOWN);
        HTREEITEM top = Next(tree, TVGN_ROOT, nullptr);
        HTREEITEM home = Next(tree, TVGN_NEXT, top);
        HTREEITEM mine = ChildNamed(tree, home, m_root.filename().string());
        ASSERT_NE(mine, nullptr);
        HTREEITEM alpha = ChildNamed(tree, mine, "Alpha");
        HTREEITEM beta = ChildNamed(tree, mine, "beta");
        ASSERT_NE(alpha, nullptr);
        ASSERT_NE(beta, nullptr);
        EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), beta);
        struct Expected {
            const char* what;
            HTREEITEM item;
            int image;
            int selectedImage;
        } const expected[] = {
            {"the disk", top, corvale::shell::kSystemIconDrive, corvale::shell::kSystemIconDrive},
            {"the home folder", home, corvale::shell::kSystemIconFolder, corvale::shell::kSystemIconOpenFolder},
            {"Alpha", alpha, corvale::shell::kSystemIconFolder, corvale::shell::kSystemIconOpenFolder},
            {"beta", beta, corvale::shell::kSystemIconFolder, corvale::shell::kSystemIconOpenFolder},
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.what);
            TVITEM tv{};
            tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
            tv.hItem = e.item;
            ASSERT_TRUE(::SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv)));
            EXPECT_EQ(tv.iImage, e.image);
            EXPECT_EQ(tv.iSelectedImage, e.selectedImage) << "a selected folder shows the open folder";
        }
        // At least 40 face pixels beside Alpha and 20 beside the selected beta.
        EXPECT_GE(FolderFacePixelsBeside(tree, alpha), 40) << "a yellow folder before Alpha";
        EXPECT_GE(FolderFacePixelsBeside(tree, beta), 20) << "an open yellow folder before the selected beta";
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    std::string chosen;
    EXPECT_FALSE(BrowseForFolder(&m_info, &chosen));
    // Closing the browser leaves the system image list with the same number of pictures.
    EXPECT_EQ(ImageList_GetImageCount(system), ImageList_GetImageCount(corvale::shell::SystemImageList(true)));
    EXPECT_GE(ImageList_GetImageCount(system), 5) << "the system's image list outlives the browser";
}

TEST_F(FolderDialogTest, ShellPickerAnswersCancelledOrTheScriptedFolder) {
    // After this, SHBrowseForFolder opens the dialog the driver sees, and Escape gives null.
    InstallFolderPicker();
    m_driver.WhenOpen(kCaption, [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        corvale::user::PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(SHBrowseForFolder(&m_info), nullptr);

    // Each row queues a scripted picker answer: OK on an existing folder is chosen, while Cancel,
    // a missing folder under BIF_VALIDATE and a relative path all give null.
    struct Case {
        INT_PTR result;
        std::string folder;
        UINT flags;
        bool chosen;
    } cases[] = {
        {IDOK, Path("beta"), 0, true},
        {IDCANCEL, Path("beta"), 0, false},
        {IDOK, Path("missing"), BIF_VALIDATE, false},
        {IDOK, "relative/path", 0, false},
    };
    for (const Case& c : cases) {
        // Cleared first so the record list holds only this call's one record.
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(corvale::user::ModalKind::FolderDialog, {c.result, c.folder});
        m_info.ulFlags = c.flags;
        char name[MAX_PATH] = {};
        // The picker writes the chosen folder's last name, "beta", into this buffer.
        m_info.pszDisplayName = name;
        LPITEMIDLIST list = SHBrowseForFolder(&m_info);
        EXPECT_EQ(list != nullptr, c.chosen) << c.folder;
        ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
        EXPECT_EQ(corvale::user::ModalRecords()[0].caption, kCaption);
        EXPECT_EQ(corvale::user::ModalRecords()[0].text, "Choose a folder:");
        if (list) {
            char path[MAX_PATH] = {};
            EXPECT_TRUE(SHGetPathFromIDList(list, path));
            EXPECT_EQ(std::string(path), c.folder);
            EXPECT_STREQ(name, "beta");
            // The id list belongs to the caller and is freed with ILFree.
            ILFree(list);
        }
    }
    // The pointer is cleared because `name` lived only inside the loop.
    m_info.pszDisplayName = nullptr;
}

}  // namespace
