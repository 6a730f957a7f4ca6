// The file dialog a person sees, driven headless: a helper window's message, posted
// before the dialog opens, arrives inside the dialog's loop and works the dialog with
// the keyboard and the mouse as a person would, then checks what the call returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/core/file_api.h"
#include "platform/gdi/api.h"
#include "platform/gdi/shell_pictures.h"
#include "platform/mfc/api.h"
#include "platform/user/api.h"
#include "platform/user/input_injection.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/file_info.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/dialog_template_bytes.h"
#include "tests/support/forked_process.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::user::ModalKind;
using corvale::user::ScriptedAnswer;
namespace cm = corvale::mfc;

constexpr const char* kXmlFilter = "XML files (*.xml)\0*.xml\0All files (*.*)\0*.*\0\0";
// A private message posted to the owner before the dialog opens. It waits in the queue until the
// dialog's own modal loop dispatches it, so DriverProc runs the scenario while the dialog already
// exists.
constexpr UINT kRunScenario = WM_APP + 1;

// The scenario of the running test. It is cleared after each dialog and in TearDown, because its
// lambda captures a test's locals by reference and must never run once they are gone.
std::function<void(HWND)> g_scenario;
HWND g_ownerDuringScenario = nullptr;
// Written by DriverProc just before the scenario starts, so a test can check after the dialog has
// closed whether the owner was disabled while it ran.
bool g_ownerWasEnabled = true;

// Window procedure of the fixture's owner window. It turns the posted kRunScenario into a call of
// g_scenario with the dialog's handle, and hands every other message to the default procedure.
LRESULT CALLBACK DriverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunScenario) {
        // The message carries no handle. The dialog is found as the active window, which holds
        // because the message is only dispatched from inside the running modal dialog's loop.
        HWND dialog = GetActiveWindow();
        // hwnd is the owner here, since Run and the MFC tests post kRunScenario to m_owner.
        g_ownerWasEnabled = IsWindowEnabled(hwnd) != FALSE;
        if (g_scenario)
            g_scenario(dialog);
        // A scenario that failed half-way must not leave the test waiting on the dialog.
        if (IsWindow(dialog) && IsWindowVisible(dialog))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // After the scenario, any dialog still on screen gets a Cancel click posted. A scenario
        // that stopped early, for example on a failed ASSERT inside its lambda, therefore still
        // lets GetOpenFileName or DoModal return.
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Delivers everything queued, the dialog's keys through the dialog manager as its
// own loop would.
void Pump(HWND dialog) {
    MSG msg;
    // Takes messages for every window of the thread until the queue is empty. The 20000 cap stops
    // a window that keeps posting to itself from hanging the test.
    for (int i = 0; i < 20000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        // Once the dialog has ended, its handle is no longer a window, so messages skip
        // IsDialogMessageA and are dispatched plainly. While it lives, Tab, Enter and Escape get
        // the dialog manager's meaning, as in the dialog's own loop.
        if (!IsWindow(dialog) || !IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

// The zeroed buffer makes a failed call read as an empty string. Texts over 511 bytes come back
// cut short.
std::string Text(HWND hwnd) {
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

// Class names over 63 bytes come back cut short. The buffer is zeroed, so a bad handle gives "".
std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

HWND ListOf(HWND dialog) { return GetWindow(GetDlgItem(dialog, cm::kFileViewId), GW_CHILD); }

// Reads column 0 of every item in display order, since iSubItem stays zero from the
// value-initialised LVITEMA. Names of 260 bytes or more are cut to 259.
std::vector<std::string> ListedNames(HWND dialog) {
    HWND list = ListOf(dialog);
    std::vector<std::string> names;
    int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[260] = {};
        LVITEMA item{};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        // LVM_GETITEMTEXTA takes the item index in wParam and fills pszText up to cchTextMax
        // bytes.
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        names.push_back(text);
    }
    return names;
}

// Gives a point inside an item's label, in the list's client coordinates, for injected clicks.
POINT ItemCentre(HWND list, int item) {
    RECT r{};
    // LVM_GETITEMRECT reads which part of the item to measure from rect.left on input. LVIR_LABEL
    // asks for the text part.
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    // The point is 10 pixels into the label and halfway down it. For a label spanning left 40, top
    // 20 and bottom 36, the click lands at (50, 28).
    return POINT{r.left + 10, (r.top + r.bottom) / 2};
}

// Gives the first listed item whose text equals name exactly, case included, or -1 when none does.
int IndexOfName(HWND dialog, const std::string& name) {
    std::vector<std::string> names = ListedNames(dialog);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Asks the dialog for the folder it shows.
std::string FolderShown(HWND dialog) {
    char path[1024] = {};
    SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    return path;
}

// Clicks a toolbar button by its command id, with real injected input, so the toolbar's own click
// handling runs instead of a synthetic WM_COMMAND.
void ClickToolbarButton(HWND dialog, int command) {
    HWND toolbar = GetDlgItem(dialog, cm::kFileToolbarId);
    // Buttons are addressed by position in TB_GETITEMRECT, so the command id is first turned into
    // its index.
    LRESULT index = SendMessageA(toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0);
    RECT r{};
    SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    // The centre of the button's rectangle, in toolbar client coordinates, as ClickAt expects for
    // the toolbar window.
    corvale::user::ClickAt(toolbar, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Types text into the name edit and presses Enter, as a person would. Pump then delivers the keys,
// so the choice, a folder change or a refusal has taken effect when it returns.
void TypeAndEnter(HWND dialog, const std::string& text) {
    HWND edit = GetDlgItem(dialog, cm::kFileNameEditId);
    SetFocus(edit);
    // Selecting everything first makes the typed text replace whatever the edit held, such as a
    // pattern or a name from an earlier step.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    corvale::user::TypeText(text);
    corvale::user::PressKey(VK_RETURN);
    // Without this pump the injected keys would still be queued when the caller looks at the
    // dialog.
    Pump(dialog);
}

// Each test gets a fresh temp folder with a fixed tree and a visible top-level owner window driven
// by DriverProc. The tree holds alpha.xml, beta.xml, notes.txt and .hidden.xml, plus folders sub
// (with inner.xml) and Zeta.
class FileDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripted answers and input state are global to the process. Resetting them keeps a
        // queued answer or a held key from an earlier test out of this one.
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        m_folder = corvale::test::MakeTempFolder("filedlg");
        // The dot-named XML file exists so the listings can show that hidden files never appear,
        // even when their type matches.
        for (const char* name : {"alpha.xml", "beta.xml", "notes.txt", ".hidden.xml"})
            std::ofstream(m_folder + "/" + name) << "<x/>";
        std::filesystem::create_directory(m_folder + "/sub");
        std::ofstream(m_folder + "/sub/inner.xml") << "<x/>";
        std::filesystem::create_directory(m_folder + "/Zeta");
        WNDCLASSA wc{};
        wc.lpfnWndProc = DriverProc;
        wc.lpszClassName = "FileDialogTestDriver";
        // Later tests register the class again. That call finds it already registered, and
        // CreateWindowExA below still finds the class by name.
        RegisterClassA(&wc);
        // This window is the hwndOwner of every record, so the dialogs disable it and DriverProc
        // receives kRunScenario through it.
        m_owner = CreateWindowExA(0, "FileDialogTestDriver", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500,
                                  400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        g_ownerDuringScenario = m_owner;
    }
    void TearDown() override {
        // The scenario is dropped before the owner goes, so no later dispatch can reach a lambda
        // of a finished test.
        g_scenario = nullptr;
        DestroyWindow(m_owner);
        std::error_code error;
        // The error_code overload reports a failed delete through error instead of throwing from
        // TearDown.
        std::filesystem::remove_all(m_folder, error);
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
    }

    // Fills a record for the dialog in the test's folder.
    void Prepare(DWORD flags, const char* defExt = nullptr) {
        // A zeroed buffer is an empty file name, so the dialog starts with nothing typed unless a
        // test writes a name in afterwards.
        std::memset(m_buffer, 0, sizeof m_buffer);
        m_ofn = OPENFILENAME{};
        // The record is rebuilt from scratch on each call, so flags, hook, template and title from
        // an earlier case in a loop never carry over.
        m_ofn.lStructSize = kOpenFileNameSize;
        m_ofn.hwndOwner = m_owner;
        // Filter index 1 selects the first pair, the XML one. Tests that change the type read the
        // new index back from nFilterIndex.
        m_ofn.lpstrFilter = kXmlFilter;
        m_ofn.nFilterIndex = 1;
        m_ofn.lpstrFile = m_buffer;
        m_ofn.nMaxFile = sizeof m_buffer;
        // c_str of the fixture's own string stays valid for the whole test. Tests wanting no named
        // folder set this back to nullptr.
        m_ofn.lpstrInitialDir = m_folder.c_str();
        m_ofn.lpstrDefExt = defExt;
        m_ofn.Flags = flags;
    }

    // Opens an open or save dialog on the prepared record with a scenario to run inside it, and
    // returns what the call returned.
    BOOL Run(BOOL open, std::function<void(HWND)> scenario) {
        g_scenario = std::move(scenario);
        // The post must come before the blocking call. Only then does the message sit in the queue
        // for the dialog's loop to dispatch to DriverProc.
        PostMessageA(m_owner, kRunScenario, 0, 0);
        BOOL result = open ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
        // The call has returned by now, so the lambda, which may reference the caller's locals, is
        // cleared before they go out of scope.
        g_scenario = nullptr;
        return result;
    }

    // Where an open or save dialog starts when its caller names no folder, only a file.
    std::string FolderShownWhenNoneIsNamed(BOOL open) {
        // No folder and a bare file name give the dialog nothing to start from but what it
        // remembers.
        Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
        m_ofn.lpstrInitialDir = nullptr;
        // snprintf with "%s" copies the name and always NUL-terminates within the buffer's size.
        std::snprintf(m_buffer, sizeof m_buffer, "%s", "sitemap.xml");
        std::string folder;
        EXPECT_FALSE(Run(open, [&](HWND dialog) {
            folder = FolderShown(dialog);
            // Escape cancels, so the enclosing Run is expected to return FALSE. The folder was
            // already read while the dialog was open.
            corvale::user::PressKey(VK_ESCAPE);
            Pump(dialog);
        }));
        return folder;
    }

    // Root of the test's tree, removed in TearDown.
    std::string m_folder;
    HWND m_owner = nullptr;
    // The record handed to the dialog; the results are read back from its fields afterwards.
    OPENFILENAME m_ofn{};
    // lpstrFile points here. A chosen path, or several names in either multi-select form, is
    // written into these 1024 bytes.
    char m_buffer[1024] = {};
};

// Opens the start folder, records the listing, types an existing name and checks every result
// field the open call writes back.
TEST_F(FileDialogWindowTest, TypingAnExistingNameAndEnterOpensIt) {
    Prepare(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER);
    std::vector<std::string> listed;
    ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
        listed = ListedNames(dialog);
        TypeAndEnter(dialog, "alpha.xml");
    }));
    // Folders come first, then files matching the XML filter. notes.txt is left out by the filter
    // and .hidden.xml by its leading dot.
    EXPECT_EQ(listed, (std::vector<std::string>{"sub", "Zeta", "alpha.xml", "beta.xml"}))
        << "folders first, then the files of the first type; hidden files never";
    // Read by DriverProc while the dialog ran. The next line shows the owner enabled again after
    // the call returned.
    EXPECT_FALSE(g_ownerWasEnabled) << "the owner is disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(m_owner));
    // The dialog joins folder and name with '/', as the expected text spells out.
    std::string expected = m_folder + "/alpha.xml";
    EXPECT_EQ(std::string(m_buffer), expected);
    // nFileOffset indexes the name inside the buffer. With a folder of 12 bytes, "alpha.xml"
    // starts at 13, just past the slash.
    EXPECT_EQ(m_ofn.nFileOffset, m_folder.size() + 1);
    EXPECT_EQ(m_ofn.nFilterIndex, 1u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// Each case gives an initial folder (empty meaning nullptr) and a starting buffer, and expects the
// folder and name the dialog opens with. A full path in the buffer supplies the folder only when
// no initial folder is named; otherwise just its last part is kept as the name. A missing folder
// falls back to the working directory.
TEST_F(FileDialogWindowTest, TheDialogStartsWhereTheRecordSays) {
    // Two cases expect the working directory: a bare name with no folder, and a named folder that
    // does not exist.
    std::string current = std::filesystem::current_path().string();
    struct Case {
        std::string initialDir;  // empty: none
        std::string file;
        std::string folder;
        std::string name;
    } cases[] = {
        {m_folder, "", m_folder, ""},
        {"", m_folder + "/sub/inner.xml", m_folder + "/sub", "inner.xml"},
        {m_folder + "/sub", "name.xml", m_folder + "/sub", "name.xml"},
        {m_folder + "/sub", m_folder + "/Zeta/other.xml", m_folder + "/sub", "other.xml"},
        {"", "plain.xml", current, "plain.xml"},
        {m_folder + "/missing", "", current, ""},
        {m_folder, "*.txt", m_folder, "*.txt"},
    };
    // One dialog per case. Each is left with Escape, so Run returns FALSE every time.
    for (const Case& c : cases) {
        Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
        // The case strings outlive the dialog, so their c_str pointers stay valid during Run.
        m_ofn.lpstrInitialDir = c.initialDir.empty() ? nullptr : c.initialDir.c_str();
        // The starting name is written over the zeroed buffer. An empty string leaves it empty.
        std::snprintf(m_buffer, sizeof m_buffer, "%s", c.file.c_str());
        std::string folder, name;
        std::vector<std::string> listed;
        EXPECT_FALSE(Run(TRUE, [&](HWND dialog) {
            folder = FolderShown(dialog);
            name = Text(GetDlgItem(dialog, cm::kFileNameEditId));
            listed = ListedNames(dialog);
            corvale::user::PressKey(VK_ESCAPE);
            Pump(dialog);
        }));
        EXPECT_EQ(folder, c.folder) << c.initialDir << " | " << c.file;
        EXPECT_EQ(name, c.name) << c.initialDir << " | " << c.file;
        // Only the pattern case checks the listing. The pattern replaces the XML filter for files,
        // while both folders are still shown.
        if (c.file == "*.txt") {
            EXPECT_EQ(listed, (std::vector<std::string>{"sub", "Zeta", "notes.txt"})) << "a pattern given filters";
        }
    }
}

// A caller that names no folder gets the one where a file was last chosen, not the
// working directory.
TEST_F(FileDialogWindowTest, TheNextDialogStartsWhereTheLastFileWasChosen) {
    // A save dialog with no named folder, started from a full path in sub, so the choice lands in
    // sub.
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    m_ofn.lpstrInitialDir = nullptr;
    // The folder part of this path is where the dialog opens, since lpstrInitialDir is nullptr.
    std::snprintf(m_buffer, sizeof m_buffer, "%s", (m_folder + "/sub/inner.xml").c_str());
    // The typed bare name is joined to the shown folder, sub, as the next line checks.
    ASSERT_TRUE(Run(FALSE, [&](HWND dialog) { TypeAndEnter(dialog, "saved.xml"); }));
    ASSERT_EQ(std::string(m_buffer), m_folder + "/sub/saved.xml");
    // Both kinds of dialog, asked with no folder, now start in sub. The folder chosen in a save
    // dialog decides where an open dialog starts too.
    for (const BOOL open : {FALSE, TRUE})
        EXPECT_EQ(FolderShownWhenNoneIsNamed(open), m_folder + "/sub") << (open ? "open" : "save");
}

// The folder is the program's, kept beyond its run: a file saved by an earlier run of
// the program (a copy of this one that has ended since) decides where this run's
// dialogs start when their callers name no folder.
TEST_F(FileDialogWindowTest, TheLastFolderIsKeptForTheNextStartOfTheProgram) {
    // The lambda runs as an earlier run of the program and does the same save as the test above.
    // Its return value, 0 when the expected path came back, becomes the exit code that Wait
    // reports.
    corvale::test::ForkedProcess earlierRun([&](corvale::test::ForkedProcess&) {
        Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
        m_ofn.lpstrInitialDir = nullptr;
        std::snprintf(m_buffer, sizeof m_buffer, "%s", (m_folder + "/sub/inner.xml").c_str());
        bool saved = Run(FALSE, [&](HWND dialog) { TypeAndEnter(dialog, "saved.xml"); });
        return saved && std::string(m_buffer) == m_folder + "/sub/saved.xml" ? 0 : 1;
    });
    // A run that never started would make the exit-code check meaningless, so the test stops here
    // first.
    ASSERT_TRUE(earlierRun.Started());
    ASSERT_EQ(earlierRun.Wait(), 0) << "the earlier run saved its file";
    // Forget is called on this process's registry store before the dialogs are asked. The expected
    // folder must then come from what the earlier run left behind, not from anything this run
    // holds in memory.
    corvale::registry::RegistryStore::Instance().Forget();
    // Same checks as the test above, but the folder was chosen in the other run.
    for (const BOOL open : {FALSE, TRUE})
        EXPECT_EQ(FolderShownWhenNoneIsNamed(open), m_folder + "/sub") << (open ? "open" : "save");
}

// The read-only box belongs to open dialogs only.
TEST_F(FileDialogWindowTest, ASaveDialogHasNoReadOnlyBox) {
    // Runs an open and then a save dialog with the same flags.
    for (const BOOL open : {TRUE, FALSE}) {
        // OFN_HIDEREADONLY is left out, so only the kind of dialog decides whether the box
        // appears.
        Prepare(OFN_EXPLORER);
        bool box = false;
        EXPECT_FALSE(Run(open, [&](HWND dialog) {
            HWND check = GetDlgItem(dialog, cm::kFileReadOnlyCheckId);
            // A missing control gives a null handle, so box stays false without a call on it.
            box = check && IsWindowVisible(check);
            corvale::user::PressKey(VK_ESCAPE);
            Pump(dialog);
        }));
        EXPECT_EQ(box, open == TRUE) << (open ? "open" : "save");
    }
}

TEST_F(FileDialogWindowTest, AChoiceTooLongForTheBufferIsRefusedInTheDialogWithTheReason) {
    // The system's dialog ends with FNERR_BUFFERTOOSMALL here, as if the person had
    // cancelled; this one says why and lets the person choose again.
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    // The buffer holds 7 bytes plus the terminator. The full path of alpha.xml is longer, so the
    // choice cannot fit.
    m_ofn.nMaxFile = 8;
    // Read inside the dialog, after the refusal, while the dialog still runs.
    bool stayed = false;
    EXPECT_FALSE(Run(TRUE, [&](HWND dialog) {
        // The message box is modal and opens during TypeAndEnter, so its answer must be queued
        // before the typing.
        corvale::user::QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{IDOK, ""});
        TypeAndEnter(dialog, "alpha.xml");
        // Checked before Escape closes the dialog: a refused choice leaves it on screen.
        stayed = IsWindowVisible(dialog) != FALSE;
        corvale::user::PressKey(VK_ESCAPE);
        Pump(dialog);
    }));
    EXPECT_TRUE(stayed) << "the dialog stays open for another choice";
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "the person cancelled; nothing failed";
    std::vector<std::string> boxes;
    for (const auto& record : corvale::user::ModalRecords())
        if (record.kind == ModalKind::MessageBox)
            boxes.push_back(record.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{m_folder + "/alpha.xml\nThe path is too long: this program takes a "
                                               "path of at most 7 bytes.\nChoose a shorter path or file name."}));
    // Prepare zeroed the buffer. A zero at index 7, the last byte the caller allowed, shows that
    // no truncated path was copied in.
    EXPECT_EQ(m_buffer[7], '\0') << "nothing is written past the buffer the caller gave";
}

// Types a path of over 260 bytes into an MFC save dialog and expects it back whole, with the
// default extension added.
TEST_F(FileDialogWindowTest, APathLongerThanTheOldLimitIsTypedAndComesBackWhole) {
    // A real folder tree over 260 bytes deep, chosen as a person would: the whole path typed.
    std::string deep = m_folder;
    // Four levels, 'a' through 'd', of 90 characters each add 4 × 91 = 364 bytes to the temp
    // folder's path.
    for (char level = 'a'; level < 'e'; ++level)
        deep += "/" + std::string(90, level);
    std::filesystem::create_directories(deep);
    // Attach wraps the fixture's window without owning it. Detach below keeps the CWnd destructor
    // from destroying m_owner, which TearDown still needs.
    CWnd owner;
    owner.Attach(m_owner);
    // A save dialog with default extension "qxm". The typed name has no extension, so "site" comes
    // back as "site.qxm". No such file exists, so the overwrite prompt stays silent.
    CFileDialog dlg(FALSE, "qxm", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, &owner);
    dlg.m_ofn.lpstrInitialDir = m_folder.c_str();
    // DoModal opens the dialog here instead of Run, so the scenario is set and the message posted
    // by hand, in the same order Run uses.
    g_scenario = [&](HWND dialog) { TypeAndEnter(dialog, deep + "/site"); };
    PostMessageA(m_owner, kRunScenario, 0, 0);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    g_scenario = nullptr;
    // Detached before the assertions. m_owner stays alive, so the CWnd need not destroy it.
    owner.Detach();
    EXPECT_EQ(std::string(dlg.GetPathName()), deep + "/site.qxm");
    // Confirms the path really passed 260 bytes, so this case is not a short one.
    EXPECT_GT(deep.size(), 260u);
    // No message box may be the last modal shown: neither a too-long refusal nor an overwrite
    // question appeared.
    EXPECT_TRUE(corvale::user::ModalRecords().empty() ||
                corvale::user::ModalRecords().back().kind != ModalKind::MessageBox);
}

// For each kind of dialog, checks the caption, the OK text, the frame styles, the class of each
// control the code looks up by id, resizing, and that Cancel returns cleanly. A null title gives
// "Open" or "Save As", while a given title replaces only the caption, so OK still reads "Save".
// The read-only box exists only for an open dialog without OFN_HIDEREADONLY.
TEST_F(FileDialogWindowTest, TheDialogHasTheControlsCodeReachesFor) {
    struct Case {
        DWORD flags;
        BOOL open;
        const char* title;
        const char* caption;
        const char* okText;
        bool readOnlyBox;
    } cases[] = {
        {OFN_HIDEREADONLY | OFN_EXPLORER, TRUE, nullptr, "Open", "Open", false},
        {OFN_EXPLORER, TRUE, nullptr, "Open", "Open", true},
        {OFN_EXPLORER | OFN_HIDEREADONLY, FALSE, nullptr, "Save As", "Save", false},
        {OFN_EXPLORER | OFN_HIDEREADONLY, FALSE, "Export Sitemap", "Export Sitemap", "Save", false},
    };
    // Each case opens its own dialog and ends it with a real click on Cancel.
    for (const Case& c : cases) {
        Prepare(c.flags);
        // lpstrTitle is not set by Prepare, so each case sets it, null included.
        m_ofn.lpstrTitle = c.title;
        BOOL result = Run(c.open, [&](HWND dialog) {
            EXPECT_EQ(Text(dialog), c.caption);
            EXPECT_TRUE(GetWindowLongA(dialog, GWL_STYLE) & WS_THICKFRAME) << "the dialog can be resized";
            EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME)
                << "a modal frame: no icon in its caption";
            EXPECT_EQ(ClassOf(GetDlgItem(dialog, cm::kFolderComboId)), "ComboBox");
            EXPECT_EQ(ClassOf(GetDlgItem(dialog, cm::kFileTypeComboId)), "ComboBox");
            EXPECT_EQ(ClassOf(GetDlgItem(dialog, cm::kFileNameEditId)), "Edit");
            EXPECT_EQ(ClassOf(GetDlgItem(dialog, cm::kFileViewId)), "SHELLDLL_DefView");
            EXPECT_EQ(ClassOf(ListOf(dialog)), "SysListView32");
            EXPECT_EQ(ClassOf(GetDlgItem(dialog, cm::kFileToolbarId)), "ToolbarWindow32");
            EXPECT_EQ(Text(GetDlgItem(dialog, IDOK)), c.okText);
            EXPECT_EQ(Text(GetDlgItem(dialog, IDCANCEL)), "Cancel");
            EXPECT_EQ(GetDlgItem(dialog, cm::kFileReadOnlyCheckId) != nullptr, c.readOnlyBox);
            // One entry per filter pair in kXmlFilter.
            EXPECT_EQ(SendMessageA(GetDlgItem(dialog, cm::kFileTypeComboId), CB_GETCOUNT, 0, 0), 2);
            EXPECT_EQ(Text(GetDlgItem(dialog, cm::kFolderComboId)), m_folder) << "the folder combo shows the folder";
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, cm::kFileNameEditId)) << "the name edit waits for typing";

            // Resizing lays the controls out again along the new edges.
            RECT before{}, okBefore{};
            // Screen rectangles are read before and after, so only the size and position changes
            // matter.
            GetWindowRect(GetDlgItem(dialog, cm::kFileViewId), &before);
            GetWindowRect(GetDlgItem(dialog, IDOK), &okBefore);
            RECT frame{};
            GetWindowRect(dialog, &frame);
            SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 60,
                         SWP_NOMOVE | SWP_NOZORDER);
            RECT after{}, okAfter{};
            GetWindowRect(GetDlgItem(dialog, cm::kFileViewId), &after);
            GetWindowRect(GetDlgItem(dialog, IDOK), &okAfter);
            // The view grows by exactly the frame's growth: 100 pixels wider and 60 taller when
            // the frame grows by 100 and 60.
            EXPECT_EQ(after.right - after.left, before.right - before.left + 100);
            EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 60);
            // The OK button keeps its distance from the right and bottom edges, so it moves by the
            // same 100 and 60.
            EXPECT_EQ(okAfter.left, okBefore.left + 100);
            EXPECT_EQ(okAfter.top, okBefore.top + 60);

            // A real click on Cancel, so the result path of a person's cancel is the one under
            // test.
            corvale::user::ClickWindow(GetDlgItem(dialog, IDCANCEL));
            Pump(dialog);
        });
        // Cancel makes the call return FALSE with no extended error.
        EXPECT_FALSE(result) << c.caption;
        EXPECT_EQ(CommDlgExtendedError(), 0u) << "Cancel is no error";
        // The buffer started zeroed, and a cancel writes nothing into it.
        EXPECT_EQ(m_buffer[0], '\0') << "Cancel leaves the record alone";
    }
}

// Right of the folder box stand two small picture buttons side by side, Up One Level and
// Create New Folder, each showing its folder picture and no text, and named by its tip.
TEST_F(FileDialogWindowTest, TheFolderButtonsAreTwoPicturesSideBySideRightOfTheFolderBox) {
    // The dialog is always cancelled, so Run's result is not checked.
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    // An ASSERT failing inside the lambda only leaves the lambda. DriverProc then posts the Cancel
    // that closes the still-visible dialog.
    Run(TRUE, [&](HWND dialog) {
        HWND toolbar = GetDlgItem(dialog, cm::kFileToolbarId);
        // Exactly two buttons; the loop below reads indexes 0 and 1.
        ASSERT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 2);
        RECT combo{};
        GetWindowRect(GetDlgItem(dialog, cm::kFolderComboId), &combo);
        RECT toolbarRect{};
        GetWindowRect(toolbar, &toolbarRect);
        // Finishes any pending paint so GetPixel reads the drawn buttons, not an unpainted area.
        UpdateWindow(dialog);
        HDC hdc = GetDC(toolbar);
        RECT previous{};
        struct Button {
            int command;
            const char* tip;
        } const buttons[] = {{cm::kUpOneLevelCommand, "Up One Level"}, {cm::kNewFolderCommand, "Create New Folder"}};
        // Index i is both the button's position in the toolbar and its row in buttons[], so order
        // is checked along with identity.
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(buttons[i].tip);
            TBBUTTON button{};
            SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
            EXPECT_EQ(button.idCommand, buttons[i].command) << "the buttons' order";
            // I_IMAGENONE marks a button with no picture.
            EXPECT_NE(button.iBitmap, I_IMAGENONE) << "a picture button";
            char text[64] = {};
            // TB_GETBUTTONTEXTA returns the text's length, or -1 for a button without text, so
            // anything above zero means text is shown.
            EXPECT_LE(SendMessageA(toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(button.idCommand),
                                   reinterpret_cast<LPARAM>(text)),
                      0)
                << "no text beside the picture, found \"" << text << "\"";
            RECT r{};
            SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
            // The 24-pixel bound applies to both the width and the height.
            EXPECT_LE(r.right - r.left, 24) << "a small button";
            EXPECT_LE(r.bottom - r.top, 24) << "a small button";
            if (i > 0) {
                EXPECT_GE(r.left, previous.right) << "side by side, not overlapping";
            }
            previous = r;
            // r is in toolbar client coordinates and combo in screen coordinates, so the toolbar's
            // screen left edge is added before comparing.
            EXPECT_GE(toolbarRect.left + r.left, combo.right) << "right of the folder box";
            EXPECT_LT(toolbarRect.top + r.top, combo.bottom) << "on the folder box's row";
            // The folder picture shows inside the button.
            int folderPixels = 0;
            // Counts pixels inside the button that exactly match one colour. At least 30 must
            // match.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    if (GetPixel(hdc, x, y) == RGB(255, 216, 96))
                        ++folderPixels;
            EXPECT_GE(folderPixels, 30) << "the folder picture in the button at (" << r.left << ", " << r.top << ")";
            // The tip the toolbar's tooltip shows over the button, asked of the dialog.
            HWND tips = reinterpret_cast<HWND>(SendMessageA(toolbar, TB_GETTOOLTIPS, 0, 0));
            ASSERT_NE(tips, nullptr) << "the toolbar has tooltips";
            char tipText[80] = {};
            TOOLINFOA tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = toolbar;
            // The tool is found by toolbar window and command id, so the id here must match the
            // button's idCommand.
            tool.uId = static_cast<UINT_PTR>(buttons[i].command);
            tool.lpszText = tipText;
            // TTM_GETTEXTA takes the buffer size in wParam and writes through tool.lpszText.
            SendMessageA(tips, TTM_GETTEXTA, sizeof tipText, reinterpret_cast<LPARAM>(&tool));
            EXPECT_STREQ(tipText, buttons[i].tip) << "the button's tip";
        }
        ReleaseDC(toolbar, hdc);
        corvale::user::ClickWindow(GetDlgItem(dialog, IDCANCEL));
        Pump(dialog);
    });
}

// The item's picture in the list's small image list.
int ImageOf(HWND list, int item) {
    LVITEMA lv{};
    lv.mask = LVIF_IMAGE;
    lv.iItem = item;
    // Only LVIF_IMAGE is in the mask, so iImage is the one field filled.
    return SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv)) ? lv.iImage : -1;
}

// The system's picture of a file of that name.
int SystemImageOfFile(const char* name) {
    SHFILEINFO info{};
    // SHGFI_USEFILEATTRIBUTES makes SHGetFileInfo decide by name and the given attributes alone,
    // so "any.xml" need not exist.
    SHGetFileInfo(name, FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                  SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    return info.iIcon;
}

TEST_F(FileDialogWindowTest, TheListShowsTheSystemsPicturesOfFoldersAndFiles) {
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    // The handle the list view is expected to hold, compared as a handle: the very same list, not
    // a copy.
    HIMAGELIST system = corvale::shell::SystemImageList(true);
    const int xmlImage = SystemImageOfFile("any.xml");
    std::vector<std::pair<std::string, int>> shown, inside;
    int folderPixels = 0;
    Run(TRUE, [&](HWND dialog) {
        HWND list = ListOf(dialog);
        // LVSIL_SMALL asks for the small image list, the one the item pictures index into.
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), system)
            << "the list shows the system's small image list";
        std::vector<std::string> names = ListedNames(dialog);
        for (size_t i = 0; i < names.size(); ++i)
            shown.emplace_back(names[i], ImageOf(list, static_cast<int>(i)));
        // The yellow folder before the first folder's name.
        UpdateWindow(list);
        // LVIR_LABEL again selects the text part, so the picture lies just left of label.left.
        RECT label{};
        label.left = LVIR_LABEL;
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(IndexOfName(dialog, "sub")),
                     reinterpret_cast<LPARAM>(&label));
        HDC hdc = GetDC(list);
        // Scans up to 20 pixels left of the label on each of its rows. std::max clamps the start
        // at the list's left edge. At least 40 pixels must match kFolderFace.
        for (int y = label.top; y < label.bottom; ++y)
            for (int x = std::max(0, static_cast<int>(label.left) - 20); x < label.left; ++x)
                if (GetPixel(hdc, x, y) == corvale::gdi::kFolderFace)
                    ++folderPixels;
        ReleaseDC(list, hdc);
        // A folder entered by a double-click lists its files with their pictures too.
        corvale::user::DoubleClickAt(list, ItemCentre(list, IndexOfName(dialog, "sub")));
        Pump(dialog);
        names = ListedNames(dialog);
        for (size_t i = 0; i < names.size(); ++i)
            inside.emplace_back(names[i], ImageOf(list, static_cast<int>(i)));
        corvale::user::ClickWindow(GetDlgItem(dialog, IDCANCEL));
        Pump(dialog);
    });
    using Shown = std::vector<std::pair<std::string, int>>;
    // Folders get the system folder picture and XML files the picture SHGetFileInfo gives, in
    // listing order.
    EXPECT_EQ(shown, (Shown{{"sub", corvale::shell::kSystemIconFolder},
                            {"Zeta", corvale::shell::kSystemIconFolder},
                            {"alpha.xml", xmlImage},
                            {"beta.xml", xmlImage}}));
    EXPECT_EQ(inside, (Shown{{"inner.xml", xmlImage}}));
    // Without this check, equal folder and file pictures could pass the comparisons above.
    EXPECT_NE(xmlImage, corvale::shell::kSystemIconFolder);
    EXPECT_GE(folderPixels, 40) << "a yellow folder left of the folder's name";
    // Read after the dialog has closed: the shared list still holds pictures.
    EXPECT_GE(ImageList_GetImageCount(system), 5) << "the system's image list outlives the dialog";
    // Asking again gives a list of the same image count, so the dialog's end left the system list
    // as it was.
    EXPECT_EQ(ImageList_GetImageCount(system), ImageList_GetImageCount(corvale::shell::SystemImageList(true)));
}

// Walks through folders by mouse, keyboard, typing and toolbar, and ends by choosing a file with a
// double-click. Each step leaves one entry in folders: sub, up to the root, sub by typed name, up
// by "..", Zeta by Enter, and sub by OK with nothing typed.
TEST_F(FileDialogWindowTest, DoubleClickEntersAFolderAndTheUpButtonLeavesIt) {
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    std::string current = std::filesystem::current_path().string();
    std::vector<std::string> inside;
    std::vector<std::string> folders;
    ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
        HWND list = ListOf(dialog);
        // Double-clicking the folder's label enters it.
        corvale::user::DoubleClickAt(list, ItemCentre(list, IndexOfName(dialog, "sub")));
        Pump(dialog);
        folders.push_back(FolderShown(dialog));
        inside = ListedNames(dialog);
        ClickToolbarButton(dialog, cm::kUpOneLevelCommand);
        Pump(dialog);
        folders.push_back(FolderShown(dialog));
        // A folder typed as a name is entered; Enter on a selected folder enters it too.
        TypeAndEnter(dialog, "sub");
        folders.push_back(FolderShown(dialog));
        // The edit is cleared after entering the folder, so the next typed name starts fresh.
        EXPECT_EQ(Text(GetDlgItem(dialog, cm::kFileNameEditId)), "");
        TypeAndEnter(dialog, "..");
        folders.push_back(FolderShown(dialog));
        // This click selects Zeta and moves the keyboard focus to the list.
        corvale::user::ClickAt(list, ItemCentre(list, IndexOfName(dialog, "Zeta")));
        Pump(dialog);
        // Enter goes through IsDialogMessageA in Pump with a folder selected, and enters it.
        corvale::user::PressKey(VK_RETURN);
        Pump(dialog);
        folders.push_back(FolderShown(dialog));
        // With no name typed, the Open button opens the selected folder.
        ClickToolbarButton(dialog, cm::kUpOneLevelCommand);
        Pump(dialog);
        corvale::user::ClickAt(list, ItemCentre(list, IndexOfName(dialog, "sub")));
        Pump(dialog);
        // OK with an empty name and a selected folder enters the folder instead of returning.
        corvale::user::ClickWindow(GetDlgItem(dialog, IDOK));
        Pump(dialog);
        folders.push_back(FolderShown(dialog));
        // A double-click on a file chooses it.
        ClickToolbarButton(dialog, cm::kUpOneLevelCommand);
        Pump(dialog);
        // Leaves the dialog by choosing beta.xml, so Run returns TRUE and the buffer holds its
        // path.
        corvale::user::DoubleClickAt(list, ItemCentre(list, IndexOfName(dialog, "beta.xml")));
        Pump(dialog);
    }));
    // Navigation happens inside the dialog only; the process's working directory is the same after
    // the call.
    EXPECT_EQ(std::filesystem::current_path().string(), current) << "the dialog never changes the current folder";
    EXPECT_EQ(inside, (std::vector<std::string>{"inner.xml"}));
    // Six folders, one per navigation step, in the order the steps ran.
    EXPECT_EQ(folders, (std::vector<std::string>{m_folder + "/sub", m_folder, m_folder + "/sub", m_folder,
                                                 m_folder + "/Zeta", m_folder + "/sub"}));
    EXPECT_EQ(std::string(m_buffer), m_folder + "/beta.xml");
}

// LVM_GETNEXTITEM from -1 searches from the first item. Returns -1 when no item has the focus.
int FocusedItem(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// First selected item, or -1 when nothing is selected.
int SelectedItem(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The pixels along the top of an item's row that are not the window colour: the dotted
// focus rectangle leaves every other one.
int MarkedAlongTheTop(HWND list, int item) {
    // Finishes any pending paint so the row's pixels can be read.
    UpdateWindow(list);
    RECT r{};
    // LVIR_BOUNDS measures the whole row, so r.top is the row's top edge, where the focus
    // rectangle lies.
    r.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    RECT client{};
    GetClientRect(list, &client);
    HDC dc = GetDC(list);
    int marked = 0;
    // Stops at the client width. Pixels past the window would read as invalid colours and count as
    // marked.
    for (int x = r.left; x < std::min(r.right, client.right); ++x)
        if (GetPixel(dc, x, r.top) != GetSysColor(COLOR_WINDOW))
            ++marked;
    ReleaseDC(list, dc);
    return marked;
}

// By keys alone: Shift+Tab from the name brings the keyboard to the list, which shows its
// focus on the first item without selecting it; Backspace there goes up one folder and the
// focus shows again on the first item of the folder above.
TEST_F(FileDialogWindowTest, TheListShowsItsFocusWhenItGetsTheKeyboardAndBackspaceGoesUp) {
    // Drives the dialog by keys alone and picks a file by full path at the end, so Run returns
    // TRUE.
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
        HWND list = ListOf(dialog);
        // The initial focus and activation messages are processed before the starting focus is
        // checked.
        Pump(dialog);
        ASSERT_EQ(GetFocus(), GetDlgItem(dialog, cm::kFileNameEditId)) << "the dialog starts on the name";
        // Shift+Tab goes back one step in the tab order, from the name edit to the list.
        corvale::user::PressKey(VK_TAB, corvale::user::kShift);
        Pump(dialog);
        ASSERT_EQ(GetFocus(), list);
        EXPECT_EQ(FocusedItem(list), 0) << "the first item shows the focus";
        EXPECT_GT(MarkedAlongTheTop(list, 0), 40) << "its focus rectangle is drawn";
        EXPECT_EQ(SelectedItem(list), -1) << "and is not selected";
        EXPECT_EQ(Text(GetDlgItem(dialog, cm::kFileNameEditId)), "");

        // Down from the focused first folder, Enter enters the second; Backspace leaves it.
        corvale::user::PressKey(VK_DOWN);
        Pump(dialog);
        EXPECT_EQ(SelectedItem(list), IndexOfName(dialog, "Zeta"));
        corvale::user::PressKey(VK_RETURN);
        Pump(dialog);
        EXPECT_EQ(FolderShown(dialog), m_folder + "/Zeta");
        corvale::user::PressKey(VK_BACK);
        Pump(dialog);
        EXPECT_EQ(FolderShown(dialog), m_folder);
        EXPECT_EQ(GetFocus(), list) << "the keyboard stays in the list";
        // After going up, the focus lands again on the first item of the folder above.
        EXPECT_EQ(FocusedItem(list), 0);

        // The name's own Backspace still edits the name.
        TypeAndEnter(dialog, "sub");
        ASSERT_EQ(FolderShown(dialog), m_folder + "/sub");
        // TypeAndEnter left the focus in the name edit, and entering sub emptied it. Typing "ab"
        // then Backspace leaves "a".
        corvale::user::TypeText("ab");
        corvale::user::PressKey(VK_BACK);
        Pump(dialog);
        EXPECT_EQ(Text(GetDlgItem(dialog, cm::kFileNameEditId)), "a");
        EXPECT_EQ(FolderShown(dialog), m_folder + "/sub");

        // At the top of the file system Backspace has nowhere to go.
        TypeAndEnter(dialog, "/");
        ASSERT_EQ(FolderShown(dialog), "/");
        corvale::user::PressKey(VK_TAB, corvale::user::kShift);
        Pump(dialog);
        ASSERT_EQ(GetFocus(), list);
        corvale::user::PressKey(VK_BACK);
        Pump(dialog);
        EXPECT_EQ(FolderShown(dialog), "/");
        EXPECT_TRUE(IsWindowVisible(dialog));

        // A full path chooses the file whatever folder is shown.
        TypeAndEnter(dialog, m_folder + "/beta.xml");
    }));
    EXPECT_EQ(std::string(m_buffer), m_folder + "/beta.xml");
}

// Each case clicks the new-folder button in the same dialog and then types a name or presses
// Escape. Escape keeps the default name. A name leading out of the folder, or one already taken,
// is refused and the default stays. Each default name left behind makes the next default take the
// next number.
TEST_F(FileDialogWindowTest, ANewFolderIsNamedByThePersonWithinTheShownFolder) {
    // Cases run in order in one dialog, so the number expected in each default name depends on the
    // cases before it.
    struct Case {
        std::string typed;  // empty: Escape
        std::string folderLeft;
    } cases[] = {
        {"Maps", "Maps"},
        {"", "New Folder"},
        {"../outside", "New Folder (2)"},  // a name never leads out of the folder
        {"sub", "New Folder (3)"},         // nor takes one that exists
    };
    // The dialog is left with Escape at the end, so Run's result is not checked.
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    std::vector<std::vector<std::string>> listedAfter;
    Run(TRUE, [&](HWND dialog) {
        for (const Case& c : cases) {
            // Pump after the click lets the new folder appear with its name ready for typing
            // before the keys arrive.
            ClickToolbarButton(dialog, cm::kNewFolderCommand);
            Pump(dialog);
            // An empty typed string stands for pressing Escape during the naming.
            if (c.typed.empty()) {
                corvale::user::PressKey(VK_ESCAPE);
            } else {
                corvale::user::TypeText(c.typed);
                corvale::user::PressKey(VK_RETURN);
            }
            Pump(dialog);
            EXPECT_TRUE(IsWindowVisible(dialog)) << "naming the folder does not end the dialog: " << c.typed;
        }
        corvale::user::PressKey(VK_ESCAPE);
        Pump(dialog);
    });
    // Each case leaves one folder, under the name it expects.
    for (const Case& c : cases)
        EXPECT_TRUE(std::filesystem::is_directory(m_folder + "/" + c.folderLeft)) << c.folderLeft;
    // Four cases leave only three default names, so a fourth number would mean an extra folder.
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/New Folder (4)"));
    // The "../outside" name created nothing next to the test folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_folder).parent_path() / "outside"));
}

// Changes the file type, then types a pattern, then chooses a file the new type allows, checking
// the listing after each step.
TEST_F(FileDialogWindowTest, TheTypeComboAndATypedPatternFilterTheList) {
    Prepare(OFN_HIDEREADONLY | OFN_EXPLORER);
    std::vector<std::vector<std::string>> seen;
    ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, cm::kFileTypeComboId);
        SetFocus(combo);
        // The combo starts on index 1 (XML), so Down moves to the second pair, all files. The
        // listing then adds notes.txt, while .hidden.xml stays out.
        corvale::user::PressKey(VK_DOWN);  // the next type: all files
        Pump(dialog);
        seen.push_back(ListedNames(dialog));
        // A pattern is not a name to choose. It refilters the list, and the dialog stays open.
        TypeAndEnter(dialog, "*.txt");
        seen.push_back(ListedNames(dialog));
        EXPECT_EQ(Text(GetDlgItem(dialog, cm::kFileNameEditId)), "*.txt") << "the pattern stays in the edit";
        TypeAndEnter(dialog, "notes.txt");
    }));
    // Two snapshots: all files, then only the pattern's files, with folders still first.
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        {"sub", "Zeta", "alpha.xml", "beta.xml", "notes.txt"},
                        {"sub", "Zeta", "notes.txt"},
                    }));
    EXPECT_EQ(std::string(m_buffer), m_folder + "/notes.txt");
    // nFilterIndex is 1-based, so the second pair comes back as 2.
    EXPECT_EQ(m_ofn.nFilterIndex, 2u) << "the chosen type is written back";
}

// With OFN_FILEMUSTEXIST, a name not in the folder gets a message box and the dialog stays. A
// later existing name then ends it.
TEST_F(FileDialogWindowTest, AMissingFileIsRefusedAndTheDialogStays) {
    Prepare(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER);
    bool stayed = false;
    ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
        // Answers the "File not found" box that the next typing opens.
        corvale::user::QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{IDOK, ""});
        TypeAndEnter(dialog, "missing.xml");
        stayed = IsWindowVisible(dialog) != FALSE;
        TypeAndEnter(dialog, "beta.xml");
    }));
    EXPECT_TRUE(stayed);
    std::vector<std::string> boxes;
    for (const auto& record : corvale::user::ModalRecords())
        if (record.kind == ModalKind::MessageBox)
            boxes.push_back(record.text);
    // Exactly one box: the refusal. Choosing beta.xml raised none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("File not found"), std::string::npos) << boxes[0];
    EXPECT_EQ(std::string(m_buffer), m_folder + "/beta.xml");
}

// Saving over an existing file asks first. No keeps the dialog open with nothing chosen; Yes
// returns the path.
TEST_F(FileDialogWindowTest, TheOverwriteQuestionAnsweredNoKeepsTheDialogYesReturns) {
    Prepare(OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER, "xml");
    bool stayedAfterNo = false;
    ASSERT_TRUE(Run(FALSE, [&](HWND dialog) {
        // The first answer, No, belongs to the question the next typing raises.
        corvale::user::QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{IDNO, ""});
        TypeAndEnter(dialog, "alpha");
        // Read while the dialog still runs, just after No.
        stayedAfterNo = IsWindowVisible(dialog) != FALSE;
        EXPECT_EQ(m_buffer[0], '\0') << "nothing is chosen yet";
        // The second answer, Yes, is queued before Enter repeats the choice.
        corvale::user::QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{IDYES, ""});
        // The edit still holds "alpha" and has the focus, so Enter alone asks again.
        corvale::user::PressKey(VK_RETURN);
        Pump(dialog);
    }));
    EXPECT_TRUE(stayedAfterNo);
    EXPECT_EQ(std::string(m_buffer), m_folder + "/alpha.xml") << "the default extension was added";
    size_t questions = 0;
    for (const auto& record : corvale::user::ModalRecords())
        questions += record.kind == ModalKind::MessageBox && record.text.find("already exists") != std::string::npos;
    // One question per Enter: No the first time, Yes the second.
    EXPECT_EQ(questions, 2u);
}

// Selects two files with Ctrl+click and returns them in the Explorer form and in the older form.
// The Explorer form is the folder and each name NUL-separated, closed by a double NUL. The older
// form is the folder and names separated by spaces, closed by one NUL.
TEST_F(FileDialogWindowTest, SeveralFilesComeBackInBothForms) {
    // style is OR'd into the flags. 0 leaves out OFN_EXPLORER and selects the older multi-select
    // form.
    struct Case {
        DWORD style;
        std::string expected;
    } cases[] = {
        {OFN_EXPLORER, std::string(m_folder + '\0' + "alpha.xml" + '\0' + "beta.xml" + '\0' + '\0')},
        {0, std::string(m_folder + " alpha.xml beta.xml" + '\0')},
    };
    for (const Case& c : cases) {
        // OFN_ALLOWMULTISELECT lets the list keep more than one selected item.
        Prepare(OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | c.style);
        std::string edit;
        ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
            HWND list = ListOf(dialog);
            corvale::user::ClickAt(list, ItemCentre(list, IndexOfName(dialog, "alpha.xml")));
            // Ctrl is held down by injection around the second click, so it adds beta.xml to the
            // selection instead of replacing it.
            corvale::user::InjectKey(VK_CONTROL, true);
            corvale::user::ClickAt(list, ItemCentre(list, IndexOfName(dialog, "beta.xml")));
            corvale::user::InjectKey(VK_CONTROL, false);
            Pump(dialog);
            edit = Text(GetDlgItem(dialog, cm::kFileNameEditId));
            corvale::user::ClickWindow(GetDlgItem(dialog, IDOK));
            Pump(dialog);
        })) << c.style;
        // The edit shows each selected name in double quotes, separated by a space.
        EXPECT_EQ(edit, "\"alpha.xml\" \"beta.xml\"");
        // The comparison length includes the embedded NULs, so the whole result layout is
        // compared, not just up to the first NUL.
        EXPECT_EQ(std::string(m_buffer, c.expected.size()), c.expected) << c.style;
    }
}

// A hook of the caller's own: it hears the notifications with the record and refuses
// the first choice through its message result.
struct HookLog {
    // The lParam of WM_INITDIALOG; tests expect the caller's record itself.
    LPARAM initParam = 0;
    HWND hookWindow = nullptr;
    std::vector<UINT> codes;
    // How many CDN_FILEOK notifications are still to be refused. With 1, only the first choice is
    // turned down.
    int refusals = 1;
    std::string nameAtFileOk;
};
// Hook procedures get no context pointer of their own, so the hook reaches the test's log through
// this global. The tests point it at a local and clear it after Run.
HookLog* g_hookLog = nullptr;

// Logs the hook window from WM_INITDIALOG, every WM_NOTIFY code in order, and the typed name at
// each CDN_FILEOK. Returns FALSE for everything it does not handle, leaving it to the dialog.
UINT_PTR CALLBACK RecordingHook(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    // TRUE at WM_INITDIALOG; the hook takes no other action at that message.
    if (msg == WM_INITDIALOG) {
        g_hookLog->initParam = lParam;
        g_hookLog->hookWindow = hwnd;
        return TRUE;
    }
    // Only notifications are logged; other messages pass through untouched.
    if (msg != WM_NOTIFY)
        return FALSE;
    // For the file dialog's notifications, lParam points at an OFNOTIFY whose header carries the
    // code.
    auto* notify = reinterpret_cast<OFNOTIFY*>(lParam);
    g_hookLog->codes.push_back(notify->hdr.code);
    // At CDN_FILEOK the typed name is read, and a choice may be refused.
    if (notify->hdr.code == CDN_FILEOK) {
        char typedName[260] = {};
        // The hook window is a child of the dialog, so the CDM message goes to its parent.
        // CDM_GETSPEC returns the name as typed, without the folder.
        SendMessageA(GetParent(hwnd), CDM_GETSPEC, sizeof typedName, reinterpret_cast<LPARAM>(typedName));
        g_hookLog->nameAtFileOk = typedName;
        // Once refusals reaches zero, later CDN_FILEOK notifications are accepted.
        if (g_hookLog->refusals > 0) {
            --g_hookLog->refusals;
            // A nonzero DWLP_MSGRESULT with TRUE returned refuses the choice and keeps the dialog
            // open.
            SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 1);
            return TRUE;
        }
    }
    return FALSE;
}

// Checks where the hook window sits, the CDM queries and text changes a hook may use, the order of
// notifications, and a refused then accepted choice.
TEST_F(FileDialogWindowTest, AHookHearsTheDialogAndMayRefuseTheChoice) {
    HookLog log;
    g_hookLog = &log;
    Prepare(OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXPLORER);
    m_ofn.lpfnHook = RecordingHook;
    bool stayed = false;
    ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
        // Read after WM_INITDIALOG has run, which is before the posted scenario message is
        // dispatched.
        EXPECT_EQ(GetParent(log.hookWindow), dialog) << "the hook window is the dialog's child";
        // The first child is not the hook window; the standard controls come before it in the
        // dialog's child order.
        EXPECT_EQ(GetWindow(dialog, GW_CHILD) != log.hookWindow, true) << "the standard controls come first";
        char path[16] = {};
        // A 16-byte buffer is too short for the folder. The return is the size needed including
        // the terminator: a 12-byte folder gives 13.
        EXPECT_EQ(SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof path, reinterpret_cast<LPARAM>(path)),
                  static_cast<LRESULT>(m_folder.size() + 1))
            << "a short buffer learns the size it needs";
        // CDM_SETCONTROLTEXT takes the control's id in wParam and the new text in lParam.
        SendMessageA(dialog, CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<LPARAM>("Export"));
        EXPECT_EQ(Text(GetDlgItem(dialog, IDOK)), "Export");
        // Moving the selection from one file to another is one change, not two.
        HWND list = ListOf(dialog);
        corvale::user::ClickAt(list, ItemCentre(list, IndexOfName(dialog, "alpha.xml")));
        Pump(dialog);
        corvale::user::ClickAt(list, ItemCentre(list, IndexOfName(dialog, "beta.xml")));
        Pump(dialog);
        // Down in the type combo changes the type once, which is the single CDN_TYPECHANGE in the
        // log.
        SetFocus(GetDlgItem(dialog, cm::kFileTypeComboId));
        corvale::user::PressKey(VK_DOWN);
        Pump(dialog);
        // The first choice of alpha.xml is refused by the hook.
        TypeAndEnter(dialog, "alpha.xml");
        stayed = IsWindowVisible(dialog) != FALSE;
        // Enter again with the name still in the edit; this second CDN_FILEOK is accepted.
        corvale::user::PressKey(VK_RETURN);
        Pump(dialog);
    }));
    g_hookLog = nullptr;
    EXPECT_TRUE(stayed) << "a refused choice keeps the dialog open";
    EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&m_ofn));
    // The full order: INITDONE, then the start folder's FOLDERCHANGE, one SELCHANGE per click,
    // TYPECHANGE, then FILEOK twice for the refused and the accepted choice.
    EXPECT_EQ(log.codes,
              (std::vector<UINT>{CDN_INITDONE, CDN_FOLDERCHANGE, CDN_SELCHANGE, CDN_SELCHANGE, CDN_TYPECHANGE,
                                 CDN_FILEOK, CDN_FILEOK}));
    EXPECT_EQ(log.nameAtFileOk, "alpha.xml");
    EXPECT_EQ(std::string(m_buffer), m_folder + "/alpha.xml");
    EXPECT_EQ(m_ofn.nFilterIndex, 2u);
}

// At CDN_INITDONE this hook sets the dialog's default extension to "txt" and hides the type combo.
UINT_PTR CALLBACK ExtensionSettingHook(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
    // Only at CDN_INITDONE: the dialog exists by then and accepts CDM messages.
    if (msg == WM_NOTIFY && reinterpret_cast<OFNOTIFY*>(lParam)->hdr.code == CDN_INITDONE) {
        SendMessageA(GetParent(hwnd), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>("txt"));
        SendMessageA(GetParent(hwnd), CDM_HIDECONTROL, cm::kFileTypeComboId, 0);
    }
    // Returns 1 for WM_INITDIALOG and 0 otherwise; the bool converts to the UINT_PTR result.
    return msg == WM_INITDIALOG;
}

// The record asks for "xml", while the hook replaces it with "txt" inside the dialog.
TEST_F(FileDialogWindowTest, AHookSetsTheDefaultExtensionAndHidesAControl) {
    Prepare(OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXPLORER, "xml");
    m_ofn.lpfnHook = ExtensionSettingHook;
    bool typeComboShown = true;
    ASSERT_TRUE(Run(FALSE, [&](HWND dialog) {
        typeComboShown = IsWindowVisible(GetDlgItem(dialog, cm::kFileTypeComboId)) != FALSE;
        TypeAndEnter(dialog, "report");
    }));
    // Read inside the dialog after CDN_INITDONE has run, so the hidden combo is not visible.
    EXPECT_FALSE(typeComboShown);
    EXPECT_EQ(std::string(m_buffer), m_folder + "/report.txt");
    // CDM_SETDEFEXT changed the dialog's own setting; lpstrDefExt still points at the caller's
    // "xml".
    EXPECT_STREQ(m_ofn.lpstrDefExt, "xml") << "the caller's record keeps its own extension";
}

// The box starts checked when OFN_READONLY is passed in. A click toggles it, and its state at the
// end sets or clears OFN_READONLY in the record. OFN_READONLY passed in and clicked once comes
// back cleared; 0 passed in and clicked comes back set.
TEST_F(FileDialogWindowTest, TheReadOnlyBoxCarriesTheFlagInAndOut) {
    // checkedAtStart is the box before any click; readOnlyOut is the flag after the call returns.
    struct Case {
        DWORD flagsIn;
        bool click;
        bool checkedAtStart;
        bool readOnlyOut;
    } cases[] = {
        {OFN_READONLY, false, true, true},
        {0, true, false, true},
        {OFN_READONLY, true, true, false},
        {0, false, false, false},
    };
    // Each case opens its own dialog and chooses alpha.xml, so Run returns TRUE every time.
    for (const Case& c : cases) {
        // OFN_HIDEREADONLY is left out, so the box exists to be read and clicked.
        Prepare(OFN_EXPLORER | c.flagsIn);
        bool checked = false;
        ASSERT_TRUE(Run(TRUE, [&](HWND dialog) {
            HWND box = GetDlgItem(dialog, cm::kFileReadOnlyCheckId);
            // BM_GETCHECK returns BST_CHECKED only for a checked box.
            checked = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (c.click) {
                corvale::user::ClickWindow(box);
                Pump(dialog);
            }
            TypeAndEnter(dialog, "alpha.xml");
        }));
        EXPECT_EQ(checked, c.checkedAtStart) << c.flagsIn;
        // The record's Flags come back with OFN_READONLY matching the box's final state.
        EXPECT_EQ((m_ofn.Flags & OFN_READONLY) != 0, c.readOnlyOut) << c.flagsIn << " click " << c.click;
    }
}

// Builds a child dialog template in memory, registers it as a resource and passes it with
// OFN_ENABLETEMPLATE. Checks that its control appears in the hook window, which sits below the
// standard controls and spans the dialog's width.
TEST_F(FileDialogWindowTest, TheCallersTemplateBecomesTheChildBelowTheControls) {
    constexpr WORD kTemplateId = 4711;
    constexpr WORD kExtraFieldId = 1200;
    constexpr WORD kDialogResourceType = 5;  // RT_DIALOG as a number
    corvale::mfc::testing::RegisterStandIns();
    // A child template, 200 x 40 units, holding one field.
    std::vector<BYTE> extra;
    // Appends a 16-bit value low byte first.
    auto word = [&](WORD w) {
        extra.push_back(static_cast<BYTE>(w));
        extra.push_back(static_cast<BYTE>(w >> 8));
    };
    // Appends a 32-bit value as two words, low half first.
    auto dword = [&](DWORD v) {
        word(static_cast<WORD>(v));
        word(static_cast<WORD>(v >> 16));
    };
    // Appends a string one 16-bit unit per character, followed by a zero unit.
    auto text = [&](const char* t) {
        for (; *t; ++t) word(static_cast<BYTE>(*t));
        word(0);
    };
    // The header's style and extended style come first, followed by the counts and sizes listed in
    // the next comment.
    dword(WS_CHILD | WS_VISIBLE | DS_CONTROL);
    dword(0);
    // Each value is cast to WORD and written with word, as the comment lists them.
    for (int w : {1, 0, 0, 200, 40, 0, 0}) word(static_cast<WORD>(w));  // one item, place, size, no menu, dialog class
    text("");
    while (extra.size() % 4) extra.push_back(0);
    // The one item's style, then its extended style, then its position, size and id below.
    dword(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    dword(0);
    // Position (5, 5), size 100 × 12 and the id that GetDlgItem looks up later.
    for (int w : {5, 5, 100, 12, static_cast<int>(kExtraFieldId)}) word(static_cast<WORD>(w));
    text(corvale::mfc::testing::kFieldClass);
    text("Extra");
    // A zero count of creation data ends the item.
    word(0);
    // Registered under type 5 and id 4711 with no module, so MAKEINTRESOURCE(kTemplateId) names it
    // in the record.
    corvale::user::RegisterResource({kDialogResourceType, nullptr}, {kTemplateId, nullptr}, extra.data(),
                                    extra.size());
    HookLog log;
    g_hookLog = &log;
    Prepare(OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_EXPLORER);
    m_ofn.lpTemplateName = MAKEINTRESOURCE(kTemplateId);
    m_ofn.lpfnHook = RecordingHook;
    RECT cancel{}, child{}, client{};
    HWND field = nullptr;
    // The scenario only reads rectangles. DriverProc then posts Cancel because the dialog is still
    // visible, so Run's result is not checked.
    Run(TRUE, [&](HWND dialog) {
        field = GetDlgItem(log.hookWindow, kExtraFieldId);
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
        GetWindowRect(log.hookWindow, &child);
        GetClientRect(dialog, &client);
        EXPECT_EQ(GetParent(log.hookWindow), dialog);
    });
    g_hookLog = nullptr;
    // The resource is removed after the dialog has ended, so no other test finds it.
    corvale::user::UnregisterResource({kDialogResourceType, nullptr}, {kTemplateId, nullptr});
    EXPECT_NE(field, nullptr) << "the template's controls live in the child";
    EXPECT_EQ(log.initParam, reinterpret_cast<LPARAM>(&m_ofn));
    // Both rectangles are in screen coordinates, so the child's top is compared directly with
    // Cancel's bottom.
    EXPECT_GE(child.top, cancel.bottom) << "the child sits below the standard controls";
    // The client rectangle starts at 0, so client.right is the dialog's inner width.
    EXPECT_EQ(child.right - child.left, client.right) << "and spans the dialog's width";
}

// An MFC open dialog that logs each overridable call into events and refuses its first OK, so the
// notification order can be checked after DoModal.
class CRecordingFileDialog : public CFileDialog {
public:
    // An open dialog where a chosen file must exist. No default extension, name or filter is
    // given.
    explicit CRecordingFileDialog(CWnd* pParent)
        : CFileDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, nullptr, pParent) {}
    // Called once the dialog is set up; captures the parent and own handle, since both are gone
    // after DoModal.
    void OnInitDone() override {
        events.push_back("init");
        // GetParent may give null, so the handle is read only when there is a parent.
        parentAtInit = GetParent() ? GetParent()->GetSafeHwnd() : nullptr;
        handleAtInit = m_hWnd;
    }
    void OnFileNameChange() override { events.push_back("selection " + std::string(GetPathName())); }
    void OnFolderChange() override { events.push_back("folder " + std::string(GetFolderPath())); }
    // Logs the path at each OK. The first call refuses the choice and the second accepts it.
    BOOL OnFileNameOK() override {
        events.push_back("ok " + std::string(GetPathName()));
        // Returning TRUE refuses the name. The comma expression clears refuseNext first, so only
        // the first OK is refused.
        return refuseNext ? (refuseNext = false, TRUE) : FALSE;
    }
    // One entry per overridable call, in call order.
    std::vector<std::string> events;
    HWND parentAtInit = nullptr;
    HWND handleAtInit = nullptr;
    // Starts true, so the first choice is refused.
    bool refuseNext = true;
};

// Checks that the MFC object stands for the template child window, and the order in which its
// overridables hear folder changes, selections and OK.
TEST_F(FileDialogWindowTest, CFileDialogHearsItsOverridablesFromTheTemplateWindow) {
    CWnd owner;
    owner.Attach(m_owner);
    CRecordingFileDialog dlg(&owner);
    dlg.m_ofn.lpstrInitialDir = m_folder.c_str();
    HWND dialogSeen = nullptr;
    // Set directly because DoModal, not Run, opens the dialog.
    g_scenario = [&](HWND dialog) {
        dialogSeen = dialog;
        // The object's handle is the child window whose parent is the dialog.
        EXPECT_EQ(::GetParent(dlg.GetSafeHwnd()), dialog);
        HWND list = ListOf(dialog);
        corvale::user::DoubleClickAt(list, ItemCentre(list, IndexOfName(dialog, "sub")));
        Pump(dialog);
        ClickToolbarButton(dialog, cm::kUpOneLevelCommand);
        Pump(dialog);
        corvale::user::ClickAt(list, ItemCentre(list, IndexOfName(dialog, "alpha.xml")));
        Pump(dialog);
        // The first Enter with alpha.xml selected is refused by OnFileNameOK.
        corvale::user::PressKey(VK_RETURN);
        Pump(dialog);
        // The second Enter is accepted, so DoModal returns IDOK.
        corvale::user::PressKey(VK_RETURN);
        Pump(dialog);
    };
    PostMessageA(m_owner, kRunScenario, 0, 0);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    g_scenario = nullptr;
    owner.Detach();
    // The parent seen at init is the dialog that DriverProc found as the active window.
    EXPECT_EQ(dlg.parentAtInit, dialogSeen) << "the object stands for the template window";
    EXPECT_NE(dlg.handleAtInit, nullptr);
    // DoModal has returned, so the object no longer holds a window.
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the handle goes when the dialog ends";
    std::string alpha = m_folder + "/alpha.xml";
    // Selecting a folder is a selection too; with no name typed the path is the folder's.
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "folder " + m_folder, "selection " + m_folder,
                                                    "folder " + m_folder + "/sub", "folder " + m_folder,
                                                    "selection " + alpha, "ok " + alpha, "ok " + alpha}));
    // GetPathName still gives the accepted choice after the window is gone.
    EXPECT_EQ(std::string(dlg.GetPathName()), alpha);
}

// Each case checks one name against a filter's pattern string. Matching ignores case and covers
// the whole name. ';' separates patterns, and spaces after it are allowed. '?' stands for exactly
// one character. "*.*" also matches a name with no dot, and an empty pattern string matches
// nothing.
TEST(FileDialogFilterTest, PatternsMatchAsTheFilterMeansThem) {
    struct Case {
        const char* name;
        const char* patterns;
        bool matches;
    } cases[] = {
        {"site.xml", "*.xml", true},       {"SITE.XML", "*.xml", true},         {"site.xml.bak", "*.xml", false},
        {"site", "*.*", true},             {"notes.txt", "*.xml;*.txt", true},  {"notes.txt", "*.xml; *.txt", true},
        {"a1.log", "a?.log", true},        {"a12.log", "a?.log", false},        {"anything", "*", true},
        {"file.htm", "*.html", false},     {"x", "", false},                    {"map-01.xml", "map-*.xml", true},
    };
    // Name and patterns are printed with a failure, so the failing case can be found in the table.
    for (const Case& c : cases)
        EXPECT_EQ(cm::MatchesFilterPattern(c.name, c.patterns), c.matches) << c.name << " / " << c.patterns;
}

}  // namespace

namespace {

// An MFC dialog given no parent takes the application's main window as its owner, and disables it
// while it runs.
TEST_F(FileDialogWindowTest, CFileDialogWithoutAParentIsOwnedByTheMainWindow) {
    // A local application object; m_pMainWnd is set on it below.
    CWinApp app("FileDialogOwnerTest");
    CWnd mainWindow;
    mainWindow.Attach(m_owner);
    app.m_pMainWnd = &mainWindow;
    // The parent argument is nullptr, so the main window set above is the only owner available.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, nullptr);
    dlg.m_ofn.lpstrInitialDir = m_folder.c_str();
    HWND ownerSeen = nullptr;
    // Reads the owner only. DriverProc then cancels the still-visible dialog, so DoModal returns
    // IDCANCEL.
    g_scenario = [&](HWND dialog) { ownerSeen = ::GetWindow(dialog, GW_OWNER); };
    PostMessageA(m_owner, kRunScenario, 0, 0);
    // IDCANCEL comes from the Cancel that DriverProc posts.
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    g_scenario = nullptr;
    // The main window pointer is cleared and the CWnd detached before they go out of scope, so
    // m_owner is left for TearDown to destroy.
    app.m_pMainWnd = nullptr;
    mainWindow.Detach();
    EXPECT_EQ(m_owner, ownerSeen);
    EXPECT_FALSE(g_ownerWasEnabled) << "the main window is disabled while the dialog runs";
    EXPECT_TRUE(IsWindowEnabled(m_owner));
}

}  // namespace
