// The test application's document flow, driven headless: File New, an edit, Save As
// answered by a scripted file dialog, closing with the "save changes" prompt, opening
// again from the recent-file list; and command routing from the frame through the
// view and document to the application.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/mfc/api.h"
#include "platform/registry/api.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/test_app.h"

using namespace corvale::mfc::testing;
using corvale::user::ModalKind;

namespace {

// A file that cannot be opened gives an empty string rather than an error, so the byte comparisons
// below fail instead of throwing.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test gets a fresh CTestApp, an empty answer queue, an empty command log and a temporary
// folder that TearDown removes with everything in it.
class DocumentFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers still queued from an earlier test would otherwise answer this test's dialogs.
        corvale::user::ResetAnswers();
        CommandLog().clear();
        // The process id keeps separate runs apart, while the copies forked in one test share the
        // folder because they inherit this path.
        m_folder = std::filesystem::temp_directory_path() / ("mfc-doc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_app = new CTestApp;
        // If InitInstance fails, ASSERT stops the test here, and TearDown still runs with the app
        // object already made.
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
        // Tests that close through WM_CLOSE leave m_pMainWnd null, so only a window that still
        // exists is destroyed here.
        if (m_app->m_pMainWnd && m_app->m_pMainWnd->m_hWnd) {
            // Nothing is asked on the way out of a test.
            POSITION pos = m_app->m_pTemplate->GetFirstDocPosition();
            // With no document open there is no flag to clear, and the window is destroyed as it
            // is.
            if (pos)
                m_app->m_pTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
            m_app->m_pMainWnd->DestroyWindow();
        }
        // One idle pass runs after the window is destroyed and before the application object is
        // deleted.
        m_app->OnIdle(1);
        delete m_app;
        corvale::user::ResetAnswers();
        std::filesystem::remove_all(m_folder);
    }

    // Returns the template's first document, or null once closing the frame has removed it.
    CTestDoc* Document() {
        POSITION pos = m_app->m_pTemplate->GetFirstDocPosition();
        return pos ? static_cast<CTestDoc*>(m_app->m_pTemplate->GetNextDoc(pos)) : nullptr;
    }
    // Saves the document to its path while no file of this process may grow past
    // `bytes`, as on a full disk.
    bool SaveWithFileSizeLimit(rlim_t bytes) {
        // The original limit is kept so the process can have it back after the one save.
        rlimit before{};
        ::getrlimit(RLIMIT_FSIZE, &before);
        // By default SIGXFSZ ends a process whose write passes RLIMIT_FSIZE; with the signal
        // ignored, the write fails with EFBIG and the save sees an error.
        auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = before;
        // Only the soft limit is lowered, which leaves the process free to raise it again to the
        // unchanged hard limit.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        // The save writes to m_savePath, which each caller must set first; the limit and then the
        // signal handler are restored afterwards.
        const BOOL saved = Document()->OnSaveDocument(m_savePath.c_str());
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, oldHandler);
        return saved != FALSE;
    }
    CFrameWnd* Frame() { return static_cast<CFrameWnd*>(m_app->m_pMainWnd); }
    // SendMessage delivers the command synchronously, so its routing is done before Command
    // returns, and lParam 0 marks it as coming from no control.
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id, 0); }
    CString Caption() {
        CString text;
        Frame()->GetWindowText(text);
        return text;
    }

    // The fixture owns the app and deletes it in TearDown.
    CTestApp* m_app = nullptr;
    std::filesystem::path m_folder;
    // Only SaveWithFileSizeLimit reads this; it stays empty unless a test sets it.
    std::string m_savePath;
};

TEST_F(DocumentFlowTest, NewEditSaveAsCloseAndReopenFromRecentFiles) {
    // One call creates the main frame, its view and an untitled document.
    m_app->OnFileNew();
    ASSERT_NE(Frame(), nullptr) << "File New made no main window";
    CTestDoc* pDoc = Document();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetTitle(), "Untitled");
    EXPECT_EQ(Caption(), "Untitled - Corvale");
    auto* pView = static_cast<CTestView*>(Frame()->GetActiveView());
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->GetDocument(), pDoc);
    // The view was given exactly one initial update when the document was made.
    EXPECT_EQ(pView->m_initialUpdates, 1);

    pDoc->m_text = "hello";
    // The document is marked changed so the test can check that Save As clears the flag.
    pDoc->SetModifiedFlag();

    std::string path = (m_folder / "site.qxm").string();
    // The dialog's answer has no extension, so ".../site" must come back as ".../site.qxm" when
    // saved.
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, (m_folder / "site").string()});
    Command(ID_FILE_SAVE_AS);
    // One record means Save As showed only the file dialog and no message box.
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u);
    EXPECT_EQ(corvale::user::ModalRecords()[0].kind, ModalKind::FileDialog);
    EXPECT_EQ(pDoc->GetPathName(), path.c_str()) << "the default extension was not added";
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(Caption(), "site.qxm - Corvale");
    // The file is a length byte followed by the text: "hello" has 5 bytes, so 0x05 then the five
    // letters, 6 bytes in all.
    EXPECT_EQ(ReadBytes(path), std::string("\x05hello", 6));

    // A change, then closing: the prompt names the file; "No" keeps the saved bytes.
    pDoc->m_text = "changed";
    pDoc->SetModifiedFlag();
    // This "No" answers the save-changes prompt that closing the frame raises.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, ""});
    Frame()->SendMessage(WM_CLOSE);
    ASSERT_EQ(corvale::user::ModalRecords().size(), 2u);
    EXPECT_EQ(corvale::user::ModalRecords()[1].text, "Save changes to " + path + "?");
    // Closing the only frame also clears the application's main-window pointer.
    EXPECT_EQ(m_app->m_pMainWnd, nullptr) << "the main window stayed after close";
    EXPECT_EQ(Document(), nullptr);
    // "changed" was never written, so the file still holds the 6 bytes of the first save.
    EXPECT_EQ(ReadBytes(path), std::string("\x05hello", 6));

    // The recent-file list is kept in the profile and opens the file again.
    m_app->ExitInstance();
    // After ExitInstance, the profile names the saved path as File1, the first entry of the list.
    EXPECT_EQ(m_app->GetProfileString("Recent File List", "File1"), path.c_str());
    // With no frame left, the recent-file command is routed through the application directly, and
    // opening it makes a new frame and document.
    EXPECT_TRUE(m_app->OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    ASSERT_NE(Document(), nullptr);
    // The text comes back from disk as "hello", not "changed", because "No" was answered.
    EXPECT_EQ(Document()->m_text, "hello");
    EXPECT_EQ(Caption(), "site.qxm - Corvale");
}

TEST_F(DocumentFlowTest, CancellingTheSavePromptKeepsTheDocumentOpen) {
    m_app->OnFileNew();
    Document()->SetModifiedFlag();
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDCANCEL, ""});
    Frame()->SendMessage(WM_CLOSE);
    // Cancel stops the close, so the frame, its window and the unsaved flag all remain.
    ASSERT_NE(m_app->m_pMainWnd, nullptr);
    EXPECT_TRUE(::IsWindow(Frame()->m_hWnd));
    EXPECT_TRUE(Document()->IsModified());
}

TEST_F(DocumentFlowTest, AnsweringYesSavesThroughTheSaveAsDialogBeforeClosing) {
    m_app->OnFileNew();
    Document()->m_text = "kept";
    Document()->SetModifiedFlag();
    std::string path = (m_folder / "kept.qxm").string();
    // One answer is queued for each kind of modal the close shows: "Yes" to the prompt, then the
    // path for the Save As dialog that an untitled document needs.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, ""});
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, path});
    Frame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    // Four bytes of "kept" give the prefix 0x04 and 5 bytes in all.
    EXPECT_EQ(ReadBytes(path), std::string("\x04kept", 5));
}

TEST_F(DocumentFlowTest, ALongDocumentSavedOverAShortOneIsWholeOnDiskAndOpensAgain) {
    // Megabytes of it: the save asks the system to start writing before the flush.
    m_app->OnFileNew();
    std::string path = (m_folder / "long.qxm").string();
    Document()->m_text = "short";
    // The short file is written first, so the long save replaces an existing, shorter file.
    ASSERT_TRUE(Document()->OnSaveDocument(path.c_str()));
    // 9 << 20 gives 9,437,184 bytes.
    std::string text(9 << 20, 'x');
    // Every 4093rd byte gets a letter, so misplaced blocks differ from the 'x' fill; for example,
    // index 0 gets 'a' and index 4093 gets 'l' (4093 % 26 = 11).
    for (std::size_t i = 0; i < text.size(); i += 4093)
        text[i] = static_cast<char>('a' + i % 26);
    Document()->m_text = CString(text.data(), static_cast<int>(text.size()));
    ASSERT_TRUE(Document()->OnSaveDocument(path.c_str()));
    // The length prefix of a text of 2^32-2 bytes or fewer: 0xFF, 0xFFFF, a DWORD.
    const DWORD length = static_cast<DWORD>(text.size());
    // At 9,437,184 bytes the text is longer than 0xFFFF, so both markers come before the four-byte
    // length.
    std::string expected("\xFF\xFF\xFF", 3);
    // The DWORD's bytes are copied as they lie in memory, that is, in the machine's byte order.
    expected.append(reinterpret_cast<const char*>(&length), sizeof length);
    // EXPECT_TRUE on == keeps a failure from printing megabytes of both strings.
    EXPECT_TRUE(ReadBytes(path) == expected + text);
    // A save that succeeds leaves no ".saving" file beside its target.
    EXPECT_FALSE(std::filesystem::exists(path + ".saving"));
    // The text is changed first, so the later check proves that the open replaced it.
    Document()->m_text = "other";
    ASSERT_TRUE(Document()->OnOpenDocument(path.c_str()));
    EXPECT_TRUE(Document()->m_text == CString(text.data(), static_cast<int>(text.size())));
}

TEST_F(DocumentFlowTest, FailedSaveKeepsThePreviousFileAndTheModifiedFlag) {
    m_app->OnFileNew();
    // m_savePath is set as well, because SaveWithFileSizeLimit saves there.
    std::string path = m_savePath = (m_folder / "old.qxm").string();
    Document()->m_text = "first";
    ASSERT_TRUE(Document()->OnSaveDocument(path.c_str()));
    // A file may grow no longer than one byte: the next save fails while it writes.
    Document()->m_text = "second";
    Document()->SetModifiedFlag();
    // IDOK answers the message box that reports the failed save.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
    EXPECT_FALSE(SaveWithFileSizeLimit(1));
    EXPECT_TRUE(Document()->IsModified());
    // The failed save left the old 6-byte file untouched.
    EXPECT_EQ(ReadBytes(path), std::string("\x05" "first", 6));
    EXPECT_EQ(corvale::user::ModalRecords().size(), 1u) << "the failure was not told";
}

TEST_F(DocumentFlowTest, AFullDiskNamesTheDocumentSavedAndKeepsTheOldFile) {
    m_app->OnFileNew();
    std::string path = m_savePath = (m_folder / "doc.qxm").string();
    Document()->m_text = "first";
    ASSERT_TRUE(Document()->OnSaveDocument(path.c_str()));
    // A file may grow no longer than one byte: the save's write finds no room for the rest.
    Document()->m_text = "second";
    Document()->SetModifiedFlag();
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
    EXPECT_FALSE(SaveWithFileSizeLimit(1));
    ASSERT_EQ(corvale::user::ModalRecords().size(), 1u) << "the failure was not told";
    // The message carries the document's whole path.
    EXPECT_EQ(corvale::user::ModalRecords()[0].text, "The disk is full while accessing " + path + ".");
    EXPECT_EQ(ReadBytes(path), std::string("\x05" "first", 6));
    EXPECT_TRUE(Document()->IsModified());
}

TEST_F(DocumentFlowTest, TwoCopiesSavingOneDocumentAndKilledAtRandomLeaveItWhole) {
    m_app->OnFileNew();
    const std::string path = (m_folder / "shared.qxm").string();
    // Two versions long enough that a kill lands inside a save more often than not.
    const CString versions[2] = {CString('a', 1 << 20), CString('b', 3 << 19)};
    std::string whole[2];
    // Each version is saved alone once, giving the exact bytes that a whole file of that version
    // must have.
    for (int i = 0; i < 2; ++i) {
        const std::string alone = (m_folder / ("alone" + std::to_string(i) + ".qxm")).string();
        Document()->m_text = versions[i];
        ASSERT_TRUE(Document()->OnSaveDocument(alone.c_str()));
        whole[i] = ReadBytes(alone);
    }
    // Seeding with the process id changes how many saves each run waits for.
    std::srand(static_cast<unsigned>(::getpid()));
    for (int round = 0; round < 12; ++round) {
        int saved[2];
        // Each copy writes one byte to this pipe for every save it finishes.
        ASSERT_EQ(0, ::pipe(saved));
        pid_t copies[2];
        for (int i = 0; i < 2; ++i) {
            // Each child inherits the app and its open document, and saves the same path as the
            // other copy.
            copies[i] = ::fork();
            ASSERT_GE(copies[i], 0);
            if (copies[i] == 0) {
                ::close(saved[0]);
                Document()->m_text = versions[i];
                // A save that fails would ask the user; this copy just stops.
                while (Document()->OnSaveDocument(path.c_str())) {
                    const char done = static_cast<char>('0' + i);
                    // If the byte cannot be written, the loop ends and the copy leaves through
                    // _exit.
                    if (::write(saved[1], &done, 1) != 1)
                        break;
                }
                ::_exit(3);
            }
        }
        ::close(saved[1]);
        // A random number of finished saves, then both copies die wherever they are.
        const int saves = 1 + std::rand() % 4;
        // Counts both an early end of the pipe and any copy that ended by itself rather than by
        // the kill.
        int failures = 0;
        // The wait counts finished saves from either copy; with saves = 3, any three bytes end it.
        for (int seen = 0; seen < saves; ++seen) {
            char done = 0;
            // A read of 0 means both copies have closed their write ends, so neither is saving any
            // more.
            if (::read(saved[0], &done, 1) != 1) {
                ++failures;
                break;
            }
        }
        // Both copies are killed wherever they are, often in the middle of a save.
        for (pid_t copy : copies)
            ::kill(copy, SIGKILL);
        for (pid_t copy : copies) {
            int status = 0;
            ASSERT_EQ(copy, ::waitpid(copy, &status, 0));
            // A normal exit means the copy left its save loop, which happens only when a save or a
            // pipe write failed.
            if (WIFEXITED(status))
                ++failures;
        }
        ::close(saved[0]);
        EXPECT_EQ(0, failures) << "round " << round << ": a copy's save failed";
        const std::string onDisk = ReadBytes(path);
        // Whatever moment the kill hit, the file must be exactly one whole version.
        EXPECT_TRUE(onDisk == whole[0] || onDisk == whole[1])
            << "round " << round << ": the document on disk is " << onDisk.size() << " bytes, neither version";
    }
    // The temporary files of the killed saves go with the next save.
    Document()->m_text = "last";
    // This save is made after the killed ones, and afterwards no ".saving" file may remain in the
    // folder.
    ASSERT_TRUE(Document()->OnSaveDocument(path.c_str()));
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".saving")) << entry.path();
}

TEST_F(DocumentFlowTest, OpeningAMissingFileTellsTheUserAndLeavesTheDocument) {
    m_app->OnFileNew();
    Document()->m_text = "unsaved";
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
    // A missing file yields null, and the existing document is neither closed nor changed.
    EXPECT_EQ(m_app->OpenDocumentFile((m_folder / "missing.qxm").string().c_str()), nullptr);
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->m_text, "unsaved");
    EXPECT_EQ(corvale::user::ModalRecords().size(), 1u);
}

TEST_F(DocumentFlowTest, AFailedOpenOrSaveNamesItsCauseWithTheWholePath) {
    // Folders deep enough that the path alone is longer than a message buffer of old.
    std::filesystem::path deep = m_folder;
    // Six names of 100 letters each make the folder part of the path longer than 600 characters.
    for (int level = 0; level < 6; ++level)
        deep /= std::string(100, static_cast<char>('a' + level));
    std::filesystem::create_directories(deep);
    // These two links point at each other, so resolving either one never ends.
    std::filesystem::create_symlink("loop-b.qxm", m_folder / "loop-a.qxm");
    std::filesystem::create_symlink("loop-a.qxm", m_folder / "loop-b.qxm");
    // A link that points at itself makes any path through "looping" unreachable, which a save must
    // report too.
    std::filesystem::create_symlink("looping", m_folder / "looping");
    const std::string missing = (deep / "missing.qxm").string();
    const std::string loop = (m_folder / "loop-a.qxm").string();
    const std::string inLoop = (m_folder / "looping" / "site.qxm").string();
    struct Case {
        const char* what;
        bool saving;
        std::string path;
        std::string message;
    } cases[] = {
        {"a missing file with a long path", false, missing, missing + " was not found."},
        {"a file whose links loop", false, loop, loop + " cannot be reached: its symbolic links form a loop."},
        {"a save into a folder whose link loops", true, inLoop,
         inLoop + " cannot be reached: its symbolic links form a loop."},
    };
    m_app->OnFileNew();
    for (const Case& c : cases) {
        // The queue is reset for each case, so the record count covers only that case's message.
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
        if (c.saving) {
            EXPECT_FALSE(Document()->OnSaveDocument(c.path.c_str())) << c.what;
        } else {
            EXPECT_EQ(m_app->OpenDocumentFile(c.path.c_str()), nullptr) << c.what;
        }
        ASSERT_EQ(corvale::user::ModalRecords().size(), 1u) << c.what;
        EXPECT_EQ(corvale::user::ModalRecords()[0].text, c.message) << c.what;
    }
}

TEST_F(DocumentFlowTest, CommandsGoToTheViewThenDocumentThenFrameThenApplication) {
    m_app->OnFileNew();
    struct Case {
        UINT id;
        const char* expected;
    } cases[] = {
        {kCmdEverywhere, "view"},
        {kCmdDocAndBelow, "doc"},
        {kCmdFrameAndApp, "frame"},
        {kCmdAppOnly, "app"},
    };
    // Each id is handled at a different level, and the handler logs "who:id", for example "doc:"
    // followed by the id.
    for (const Case& c : cases) {
        CommandLog().clear();
        Command(c.id);
        ASSERT_EQ(CommandLog().size(), 1u) << "command " << c.id;
        EXPECT_EQ(CommandLog()[0], std::string(c.expected) + ":" + std::to_string(c.id));
    }
    // A command nobody handles goes nowhere.
    CommandLog().clear();
    // No handler at any level means an empty log.
    Command(kCmdUnhandled);
    EXPECT_TRUE(CommandLog().empty());
}

TEST_F(DocumentFlowTest, DisabledCommandDoesNotRunFromAMenuOrAccelerator) {
    m_app->OnFileNew();
    // The view disables it; an accelerator's WM_COMMAND must not get through.
    CommandLog().clear();
    // A WM_COMMAND sent directly must still be refused because the view's update handler disables
    // the command.
    Command(kCmdDisabledByView);
    EXPECT_TRUE(CommandLog().empty());
}

TEST_F(DocumentFlowTest, IdleTimeGreysDisabledAndUnhandledCommandsInTheMenu) {
    m_app->OnFileNew();
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, kCmdEverywhere, "Everywhere");
    popup.AppendMenu(MF_STRING, kCmdDisabledByView, "Disabled");
    popup.AppendMenu(MF_STRING, kCmdUnhandled, "Unhandled");
    popup.AppendMenu(MF_STRING, kCmdAppOnly, "Application");
    // Detach hands the popup's handle to the bar, so the local popup object no longer destroys it.
    bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), "&Test");
    ASSERT_TRUE(Frame()->SetMenu(&bar));
    bar.Detach();  // the frame's window owns the menu now
    CMenu* pPopup = Frame()->GetMenu()->GetSubMenu(0);
    ASSERT_NE(pPopup, nullptr);
    struct Case {
        UINT id;
        bool greyed;
    } cases[] = {{kCmdEverywhere, false}, {kCmdDisabledByView, true}, {kCmdUnhandled, true}, {kCmdAppOnly, false}};
    for (const Case& c : cases)
        EXPECT_FALSE(pPopup->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED) << "greyed before idle: " << c.id;
    LONG count = 0;
    // OnIdle is called with rising counts, starting at 0, until it reports no more idle work.
    while (m_app->OnIdle(count++)) {
    }
    // The submenu is fetched again after idle rather than reusing the earlier pointer.
    pPopup = Frame()->GetMenu()->GetSubMenu(0);
    for (const Case& c : cases)
        EXPECT_EQ((pPopup->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED) != 0, c.greyed) << "command " << c.id;
    EXPECT_TRUE(CommandLog().empty()) << "updating the menu ran a command";
}

TEST_F(DocumentFlowTest, IdleTimeDisablesToolbarButtonsOfDisabledAndUnhandledCommands) {
    // The toolbar control is stood in for: only the bar's own button states are checked.
    WNDCLASS wc{};
    if (!::GetClassInfo(nullptr, "ToolbarWindow32", &wc)) {
        wc.lpfnWndProc = ::DefWindowProc;
        wc.lpszClassName = "ToolbarWindow32";
        ::RegisterClass(&wc);
    }
    m_app->OnFileNew();
    auto* pToolBar = new CToolBar;
    // The test never deletes pToolBar; m_bAutoDelete is left to take care of that.
    pToolBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(pToolBar->Create(Frame()));
    // The separator takes a slot, so kCmdDisabledByView is at index 2, not 1.
    const UINT buttons[] = {kCmdEverywhere, ID_SEPARATOR, kCmdDisabledByView, kCmdUnhandled, kCmdAppOnly};
    ASSERT_TRUE(pToolBar->SetButtons(buttons, 5));
    // The layout is computed so the bar and the view have positions for the check at the end.
    Frame()->RecalcLayout();
    LONG count = 0;
    while (m_app->OnIdle(count++)) {
    }
    struct Case {
        UINT id;
        bool disabled;
    } cases[] = {{kCmdEverywhere, false}, {kCmdDisabledByView, true}, {kCmdUnhandled, true}, {kCmdAppOnly, false}};
    for (const Case& c : cases) {
        int index = pToolBar->CommandToIndex(c.id);
        ASSERT_GE(index, 0);
        EXPECT_EQ((pToolBar->GetButtonStyle(index) & TBBS_DISABLED) != 0, c.disabled) << "command " << c.id;
    }
    EXPECT_TRUE(CommandLog().empty()) << "updating the toolbar ran a command";
    // The toolbar sits at the top of the frame, above the view.
    CRect barRect, viewRect;
    pToolBar->GetWindowRect(&barRect);
    Frame()->GetActiveView()->GetWindowRect(&viewRect);
    EXPECT_LE(barRect.bottom, viewRect.top);
}

TEST_F(DocumentFlowTest, OpeningTheFileMenuListsTheRecentFiles) {
    m_app->OnFileNew();
    // Files of earlier tests in this run are not this test's.
    for (int i = 0; i < m_app->m_pRecentFileList->GetSize(); ++i)
        m_app->m_pRecentFileList->Remove(0);
    m_app->AddToRecentFileList((m_folder / "b.qxm").string().c_str());
    // The path "a&b.qxm" is added last, so it is the most recent and lands in the first slot.
    m_app->AddToRecentFileList((m_folder / "a&b.qxm").string().c_str());
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_FILE_NEW, "&New");
    popup.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    popup.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    // The popup message replaces the single placeholder with one item per recent file, giving New,
    // two files and Exit, four items in all.
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
    ASSERT_EQ(popup.GetMenuItemCount(), 4);
    CString first, second;
    popup.GetMenuString(1, first, MF_BYPOSITION);
    popup.GetMenuString(2, second, MF_BYPOSITION);
    EXPECT_EQ(popup.GetMenuItemID(1), static_cast<UINT>(ID_FILE_MRU_FILE1));
    EXPECT_EQ(popup.GetMenuItemID(2), static_cast<UINT>(ID_FILE_MRU_FILE2));
    EXPECT_EQ(std::string(first).substr(0, 3), "&1 ");
    // The ampersand is doubled, so the menu shows it as a character instead of a mnemonic.
    EXPECT_NE(std::string(first).find("a&&b.qxm"), std::string::npos) << first;
    EXPECT_EQ(std::string(second).substr(0, 3), "&2 ");
    EXPECT_EQ(popup.GetMenuItemID(3), static_cast<UINT>(ID_APP_EXIT));
}

TEST_F(DocumentFlowTest, FileExitIsTheApplicationsCommandAndStaysEnabled) {
    // The application object answers ID_APP_EXIT itself (it closes the main window),
    // so a frame's File/Exit item is enabled without a handler of the program's own.
    m_app->OnFileNew();
    AFX_CMDHANDLERINFO info{};
    // The info structure receives the handler's target, which must be the application itself.
    EXPECT_TRUE(m_app->OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, m_app);
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    Frame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
    // The item is neither greyed nor disabled after the popup update.
    EXPECT_EQ(popup.GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
}

TEST_F(DocumentFlowTest, SettingsGoUnderTheCompanyKeyAndApplicationName) {
    EXPECT_TRUE(m_app->WriteProfileInt("Settings", "Width", 640));
    EXPECT_EQ(m_app->GetProfileInt("Settings", "Width", 0), 640u);
    // The value is read back straight from the registry, under the company key and application
    // name.
    EXPECT_EQ(corvale::registry::ProfileGetInt("Brackwen", "Corvale", "Settings", "Width", 0), 640u);
}

TEST_F(DocumentFlowTest, RegisteringTheDocumentTypeWritesItsClassKeys) {
    m_app->RegisterShellFileTypes(FALSE);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, ".qxm", 0, KEY_READ, &key), ERROR_SUCCESS);
    // The buffer is zeroed, so a value shorter than 64 bytes stays terminated.
    char value[64] = {};
    DWORD size = sizeof value;
    EXPECT_EQ(RegQueryValueEx(key, nullptr, nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "QXM.Document");
    RegCloseKey(key);
}

}  // namespace
