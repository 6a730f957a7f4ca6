// The find and replace dialog and its owner: every button tells the owner through the
// registered message with the flags and texts the user chose, Find Next waits for
// something to look for, the caller's flags hide or grey options, the keys work
// through the program's own message loop, and closing tells the owner and deletes the
// dialog object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/modal_driver.h"

namespace {

using corvale::mfc::testing::ItemText;
using corvale::mfc::testing::Press;
using namespace corvale::mfc;

// The registered message id the owner's message map listens for; RegisterWindowMessage gives the
// same id for the same string anywhere in the process, so it matches the id the dialog sends.
const UINT g_findMessage = ::RegisterWindowMessage(FINDMSGSTRING);

// What the owner learnt from one message.
struct Told {
    // Stays null when GetNotifier finds no dialog object behind the record, as with a bare
    // FINDREPLACE passed to FindText; every other field then keeps its default.
    CFindReplaceDialog* notifier = nullptr;
    DWORD flags = 0;
    std::string find;
    std::string replace;
    bool findNext = false, replaceCurrent = false, replaceAll = false, terminating = false;
    bool down = false, matchCase = false, wholeWord = false;
};

class COwnerWnd : public CWnd {
public:
    std::vector<Told> told;
    // Everything is read during the notification itself, because the terminating notification is
    // followed by deletion of the dialog object, as the closing tests check.
    afx_msg LRESULT OnFindReplace(WPARAM, LPARAM lParam) {
        Told t;
        t.notifier = CFindReplaceDialog::GetNotifier(lParam);
        if (t.notifier) {
            // The raw Flags are kept so tests can mask the action bits directly, alongside the
            // answers of the helper accessors.
            t.flags = t.notifier->m_fr.Flags;
            t.find = t.notifier->GetFindString();
            t.replace = t.notifier->GetReplaceString();
            t.findNext = t.notifier->FindNext();
            t.replaceCurrent = t.notifier->ReplaceCurrent();
            t.replaceAll = t.notifier->ReplaceAll();
            t.terminating = t.notifier->IsTerminating();
            t.down = t.notifier->SearchDown();
            t.matchCase = t.notifier->MatchCase();
            t.wholeWord = t.notifier->MatchWholeWord();
        }
        // Pushed even when no notifier was found, so each registered message counts as exactly one
        // entry.
        told.push_back(t);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerWnd, CWnd)
    ON_REGISTERED_MESSAGE(g_findMessage, &COwnerWnd::OnFindReplace)
END_MESSAGE_MAP()

// Counts the dialog objects that went away.
int g_deleted = 0;
// Exists only so its destructor counts deletions, letting tests prove the class library deletes
// the object when the dialog window goes away.
class CCountedFindDialog : public CFindReplaceDialog {
public:
    ~CCountedFindDialog() override { ++g_deleted; }
};

class FindReplaceDialogTest : public ::testing::Test {
protected:
    // Each test starts with no queued answers, a zero delete count and a visible top-level owner
    // window that every dialog is created against.
    void SetUp() override {
        corvale::user::ResetAnswers();
        g_deleted = 0;
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                     nullptr, 0));
    }
    void TearDown() override {
        // The owner's going takes an open dialog with it.
        m_owner.DestroyWindow();
        corvale::user::ResetAnswers();
    }
    // The dialog goes on the heap because the class library deletes it on close; only when Create
    // fails does the object stay the caller's, so it is deleted here and null returned.
    CFindReplaceDialog* Open(BOOL findOnly, const char* find, const char* replace, DWORD flags) {
        auto* dialog = new CCountedFindDialog;
        if (!dialog->Create(findOnly, find, replace, flags, &m_owner)) {
            delete dialog;
            return nullptr;
        }
        return dialog;
    }
    bool Enabled(CFindReplaceDialog* dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, id)); }
    bool Visible(CFindReplaceDialog* dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog->m_hWnd, id)); }
    // Runs the class library's message loop until `done` holds, for a bounded number
    // of messages.
    template <typename Condition>
    bool PumpUntil(Condition done) {
        // PM_NOREMOVE only checks that something is waiting; PumpMessage removes and dispatches
        // it, so the class library's pre-translation (the dialog keys) sees every message.
        MSG msg;
        // Stops after 500 messages, as soon as the condition holds, or when the queue runs dry.
        for (int i = 0; i < 500 && !done() && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i)
            m_loop.PumpMessage();
        // The condition is checked again rather than trusting the loop, so an empty queue before
        // success gives false.
        return done();
    }

    COwnerWnd m_owner;
    // A bare CWinThread, used only for its PumpMessage.
    CWinThread m_loop;
};

TEST_F(FindReplaceDialogTest, EachButtonTellsTheOwnerWhatTheUserChose) {
    // findOnly FALSE gives the Replace dialog; FR_MATCHCASE is passed so the box starts checked
    // and every notification reports matchCase.
    CFindReplaceDialog* dialog = Open(FALSE, "cat", "dog", FR_MATCHCASE);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = dialog->m_hWnd;
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "Replace");
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    EXPECT_EQ(ItemText(hwnd, kFindWhatId), "cat");
    EXPECT_EQ(ItemText(hwnd, kReplaceWithId), "dog");
    EXPECT_EQ(::IsDlgButtonChecked(hwnd, kFindMatchCaseId), static_cast<UINT>(BST_CHECKED));
    // Each row sets the texts and the whole-word box, presses one button and names the one action
    // bit expected; for example, Replace with "mouse", "rat" and whole word must arrive masked as
    // FR_REPLACE alone.
    struct Case {
        int button;
        const char* find;
        const char* replace;
        bool wholeWord;
        DWORD action;
    } cases[] = {
        {kFindNextId, "cat", "dog", false, FR_FINDNEXT},
        {kReplaceId, "mouse", "rat", true, FR_REPLACE},
        {kReplaceAllId, "a b", "", false, FR_REPLACEALL},
    };
    for (const Case& c : cases) {
        // Cleared each round so exactly one notification per press can be asserted.
        m_owner.told.clear();
        ::SetDlgItemText(hwnd, kFindWhatId, c.find);
        ::SetDlgItemText(hwnd, kReplaceWithId, c.replace);
        ::CheckDlgButton(hwnd, kFindWholeWordId, c.wholeWord ? BST_CHECKED : BST_UNCHECKED);
        // The owner's log is read straight after the press with no pumping, so the notification
        // reaches the owner during the press itself.
        Press(hwnd, c.button);
        ASSERT_EQ(m_owner.told.size(), 1u) << c.find;
        const Told& t = m_owner.told[0];
        EXPECT_EQ(t.notifier, dialog);
        // The mask keeps only the four action bits, so the option bits such as FR_MATCHCASE do not
        // disturb the comparison.
        EXPECT_EQ(t.flags & (FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM), c.action) << c.find;
        EXPECT_EQ(t.find, c.find);
        EXPECT_EQ(t.replace, c.replace);
        EXPECT_EQ(t.findNext, c.action == FR_FINDNEXT);
        EXPECT_EQ(t.replaceCurrent, c.action == FR_REPLACE);
        EXPECT_EQ(t.replaceAll, c.action == FR_REPLACEALL);
        EXPECT_FALSE(t.terminating);
        EXPECT_TRUE(t.matchCase);
        EXPECT_EQ(t.wholeWord, c.wholeWord) << c.find;
        // Down is expected even though only FR_MATCHCASE was passed and no direction flag.
        EXPECT_TRUE(t.down) << "replacing goes down the text";
    }
    // Destroying the modeless window deletes the object too, so `dialog` must not be touched after
    // this line.
    dialog->DestroyWindow();
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(FindReplaceDialogTest, FindDialogSearchesTheWayTheUserPoints) {
    // FR_DOWN preselects the Down radio button, which the first notification reports.
    CFindReplaceDialog* dialog = Open(TRUE, "needle", nullptr, FR_DOWN);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = dialog->m_hWnd;
    EXPECT_EQ(::GetDlgItem(hwnd, kReplaceWithId), nullptr) << "the find dialog has no replacement";
    EXPECT_EQ(::GetDlgItem(hwnd, kReplaceId), nullptr);
    EXPECT_EQ(::IsDlgButtonChecked(hwnd, kFindDownId), static_cast<UINT>(BST_CHECKED));
    Press(hwnd, kFindNextId);
    ::CheckRadioButton(hwnd, kFindUpId, kFindDownId, kFindUpId);
    // The second press follows the switch to Up, so it reports down false while the find text
    // stays "needle".
    Press(hwnd, kFindNextId);
    ASSERT_EQ(m_owner.told.size(), 2u);
    EXPECT_TRUE(m_owner.told[0].down);
    EXPECT_FALSE(m_owner.told[1].down);
    EXPECT_EQ(m_owner.told[1].find, "needle");
    dialog->DestroyWindow();
}

// HIDE flags remove a control from view but leave it enabled; NO flags grey it but keep it shown;
// for instance FR_HIDEUPDOWN expects direction hidden yet enabled.
TEST_F(FindReplaceDialogTest, CallerFlagsHideOrGreyTheOptions) {
    struct Case {
        DWORD flags;
        bool directionShown, directionEnabled, caseShown, caseEnabled, wordShown, wordEnabled;
    } cases[] = {
        {FR_DOWN, true, true, true, true, true, true},
        {FR_HIDEUPDOWN, false, true, true, true, true, true},
        {FR_NOUPDOWN, true, false, true, true, true, true},
        {FR_HIDEMATCHCASE | FR_NOWHOLEWORD, true, true, false, true, true, false},
        {FR_NOMATCHCASE | FR_HIDEWHOLEWORD, true, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        CFindReplaceDialog* dialog = Open(TRUE, "x", nullptr, c.flags);
        ASSERT_NE(dialog, nullptr);
        // Direction visibility is read from the Up button and its enabled state from the Down
        // button.
        EXPECT_EQ(Visible(dialog, kFindUpId), c.directionShown) << std::hex << c.flags;
        EXPECT_EQ(Enabled(dialog, kFindDownId), c.directionEnabled) << std::hex << c.flags;
        EXPECT_EQ(Visible(dialog, kFindMatchCaseId), c.caseShown) << std::hex << c.flags;
        EXPECT_EQ(Enabled(dialog, kFindMatchCaseId), c.caseEnabled) << std::hex << c.flags;
        EXPECT_EQ(Visible(dialog, kFindWholeWordId), c.wordShown) << std::hex << c.flags;
        EXPECT_EQ(Enabled(dialog, kFindWholeWordId), c.wordEnabled) << std::hex << c.flags;
        // A fresh dialog per row, so no row inherits another row's hidden or greyed controls.
        dialog->DestroyWindow();
    }
}

TEST_F(FindReplaceDialogTest, NothingToFindLeavesFindNextDisabled) {
    // Empty find and replace texts leave all three action buttons greyed.
    CFindReplaceDialog* dialog = Open(FALSE, "", "", FR_DOWN);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = dialog->m_hWnd;
    for (int id : {static_cast<int>(kFindNextId), static_cast<int>(kReplaceId), static_cast<int>(kReplaceAllId)})
        EXPECT_FALSE(Enabled(dialog, id)) << id;
    // Pressing the greyed Find Next must not produce any notification.
    Press(hwnd, kFindNextId);
    EXPECT_TRUE(m_owner.told.empty()) << "an empty search is never asked for";
    ::SetDlgItemText(hwnd, kFindWhatId, "x");
    // Typing into the find box enables the action buttons again, and clearing it greys them.
    EXPECT_TRUE(Enabled(dialog, kFindNextId));
    EXPECT_TRUE(Enabled(dialog, kReplaceAllId));
    ::SetDlgItemText(hwnd, kFindWhatId, "");
    EXPECT_FALSE(Enabled(dialog, kFindNextId));
    dialog->DestroyWindow();
}

TEST_F(FindReplaceDialogTest, KeysWorkThroughTheProgramsMessageLoop) {
    CFindReplaceDialog* dialog = Open(TRUE, "word", nullptr, FR_DOWN);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = dialog->m_hWnd;
    // WM_NEXTDLGCTL with TRUE in lParam puts focus on the control whose handle is in wParam.
    HWND edit = ::GetDlgItem(hwnd, kFindWhatId);
    ::SetActiveWindow(hwnd);
    ::SendMessage(hwnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    // Injected keys reach the dialog only when the loop is pumped, hence each PumpUntil.
    corvale::user::PressKey(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() != edit; }));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(hwnd, kFindWholeWordId)) << "Tab moves to the next option";
    // Enter acts on the default button, so the owner gets a Find Next notification.
    corvale::user::PressKey(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return !m_owner.told.empty(); })) << "Enter presses Find Next";
    // Escape cancels, which sends the terminating notification as the second entry, destroys the
    // window and deletes the object.
    corvale::user::PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hwnd); })) << "Escape closes the dialog";
    ASSERT_EQ(m_owner.told.size(), 2u);
    EXPECT_TRUE(m_owner.told[0].findNext);
    EXPECT_TRUE(m_owner.told[1].terminating);
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(FindReplaceDialogTest, ClosingTellsTheOwnerThenDeletesTheDialog) {
    // Both ways of closing, the Cancel button and WM_CLOSE, must behave the same.
    for (UINT how : {static_cast<UINT>(IDCANCEL), static_cast<UINT>(WM_CLOSE)}) {
        // The count and log are shared fixture state, so each round starts from zero.
        g_deleted = 0;
        m_owner.told.clear();
        CFindReplaceDialog* dialog = Open(TRUE, "x", nullptr, FR_DOWN);
        ASSERT_NE(dialog, nullptr);
        HWND hwnd = dialog->m_hWnd;
        if (how == WM_CLOSE)
            ::SendMessage(hwnd, WM_CLOSE, 0, 0);
        else
            Press(hwnd, IDCANCEL);
        ASSERT_EQ(m_owner.told.size(), 1u) << how;
        EXPECT_TRUE(m_owner.told[0].terminating);
        // The terminating notification arrives while the object still exists, before it is
        // deleted.
        EXPECT_EQ(m_owner.told[0].notifier, dialog) << "the owner still reaches the dialog when told";
        // FR_DIALOGTERM must be set and FR_FINDNEXT clear on the closing notification.
        EXPECT_EQ(m_owner.told[0].flags & (FR_FINDNEXT | FR_DIALOGTERM), static_cast<DWORD>(FR_DIALOGTERM));
        EXPECT_FALSE(::IsWindow(hwnd));
        EXPECT_EQ(g_deleted, 1) << how;
    }
}

TEST_F(FindReplaceDialogTest, OwnerClosingTakesTheDialogAndItsObject) {
    CFindReplaceDialog* dialog = Open(FALSE, "x", "y", FR_DOWN);
    ASSERT_NE(dialog, nullptr);
    HWND hwnd = dialog->m_hWnd;
    // The dialog is owned by this window, so destroying the owner destroys the dialog and deletes
    // its object; TearDown later calls DestroyWindow on a window already gone.
    m_owner.DestroyWindow();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(FindReplaceDialogTest, RawCallsCheckTheRecordAndFitTheTextToTheBuffer) {
    // Room for three characters and a terminator, which lets the final part show truncation.
    char find[4] = "ab";
    char replace[8] = "";
    // Each row breaks one rule of the record: a short struct size, a null owner, or a zero length
    // for either buffer, paired with the extended error it must leave.
    struct Case {
        DWORD size;
        HWND owner;
        WORD findLength;
        WORD replaceLength;
        DWORD error;
    } cases[] = {
        {kFindReplaceSize - 4, m_owner.m_hWnd, sizeof find, sizeof replace, CDERR_STRUCTSIZE},
        {kFindReplaceSize, nullptr, sizeof find, sizeof replace, CDERR_DIALOGFAILURE},
        {kFindReplaceSize, m_owner.m_hWnd, 0, sizeof replace, FRERR_BUFFERLENGTHZERO},
        {kFindReplaceSize, m_owner.m_hWnd, sizeof find, 0, FRERR_BUFFERLENGTHZERO},
    };
    for (const Case& c : cases) {
        FINDREPLACE fr{};
        fr.lStructSize = c.size;
        fr.hwndOwner = c.owner;
        fr.lpstrFindWhat = find;
        fr.wFindWhatLen = c.findLength;
        fr.lpstrReplaceWith = replace;
        fr.wReplaceWithLen = c.replaceLength;
        // Every bad record makes ReplaceText return null, and CommDlgExtendedError gives the
        // reason for the last failure.
        EXPECT_EQ(ReplaceText(&fr), nullptr) << std::hex << c.error;
        EXPECT_EQ(CommDlgExtendedError(), c.error);
    }

    // A valid find-only record: FindText reads no replace fields.
    FINDREPLACE fr{};
    fr.lStructSize = kFindReplaceSize;
    fr.hwndOwner = m_owner.m_hWnd;
    fr.Flags = FR_DOWN;
    fr.lpstrFindWhat = find;
    fr.wFindWhatLen = sizeof find;
    // FindText returns the dialog's window handle; `fr` stays alive until the dialog is destroyed.
    HWND hwnd = FindText(&fr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ::SetDlgItemText(hwnd, kFindWhatId, "abcdef");
    Press(hwnd, kFindNextId);
    ASSERT_EQ(m_owner.told.size(), 1u);
    // No CFindReplaceDialog stands behind this record, so GetNotifier gives null.
    EXPECT_EQ(m_owner.told[0].notifier, nullptr) << "a bare record belongs to no dialog object";
    // With wFindWhatLen 4, the typed "abcdef" is cut to three characters plus the terminator,
    // giving "abc".
    EXPECT_STREQ(find, "abc") << "the text is cut to the caller's buffer";
    // The action bit is written back into the caller's own record, next to the FR_DOWN it passed
    // in.
    EXPECT_EQ(fr.Flags & (FR_FINDNEXT | FR_DOWN), static_cast<DWORD>(FR_FINDNEXT | FR_DOWN));
    ::DestroyWindow(hwnd);
    EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
