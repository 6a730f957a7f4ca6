/*
 * Drives the find and replace dialogs against a real Scintilla editor that is a child of a plain
 * parent window, by setting their fields and sending the same WM_COMMAND a button click would.
 * Each test opens a dialog through OpenFind or OpenReplace, which hand it the editor and the
 * address of the fixture's pointer, so closing the dialog sets that pointer to null. TearDown
 * destroys only the dialogs that are still open. SetUp empties the shared find and replace
 * histories and the recorded beeps, so each test counts from nothing.
 */
#include "framework/windows/find_replace_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "framework/windows/find_replace_resources.h"
#include "platform/controls/common_controls.h"
#include "platform/user/message_box.h"
#include "tests/framework/modal_steps.h"

namespace {

using corvale::framework::testing::ItemText;

// Offsets used below: alpha 0-5, Beta 6-10, alpha 11-16, newline at 16, beta 17-21, alphabet
// 22-30, newline at 30, 31 characters in all.
constexpr const char* kText = "alpha Beta alpha\nbeta alphabet\n";

void Click(CWnd& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->GetSafeHwnd()));
}

// Only sets the check box state and does not notify the dialog, so where the dialog must react
// (the selection-only option) the test follows with Click.
void Check(CWnd& dialog, int id, bool on) {
    dialog.GetDlgItem(id)->SendMessage(BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED);
}

class FindReplaceDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::controls::RegisterStandardControls();
        // The Scintilla library is found through CORVALE_LIBDIR, set to the directory part of
        // SCILEXER_FILE before loading. The handle is freed in TearDown after every window using
        // it is gone.
        std::string file = SCILEXER_FILE;
        setenv("CORVALE_LIBDIR", file.substr(0, file.rfind('/')).c_str(), 1);
        library = CScintillaWnd::LoadScintillaDll();
        ASSERT_NE(nullptr, library);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "FindReplaceTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "FindReplaceTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_TRUE(editor.Create("ScntillaCtrl", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                  CWnd::FromHandle(parent), 1095));
        editor.SetText(kText);
        GetFindHistory().RemoveAll();
        GetReplaceHistory().RemoveAll();
        corvale::user::ResetBeeps();
    }
    void TearDown() override {
        if (find)
            find->DestroyWindow();
        if (replace)
            replace->DestroyWindow();
        editor.DestroyWindow();
        DestroyWindow(parent);
        FreeLibrary(library);
    }
    // The editor is set before Create because creation reads its selection into the search field.
    CFindDlg& OpenFind() {
        find = new CFindDlg(CWnd::FromHandle(parent));
        find->m_pEditor = &editor;
        find->SetOwnerPointer(&find);
        EXPECT_TRUE(find->Create(IDD_FIND, CWnd::FromHandle(parent)));
        return *find;
    }
    CReplaceDlg& OpenReplace() {
        replace = new CReplaceDlg(CWnd::FromHandle(parent));
        replace->m_pEditor = &editor;
        replace->SetOwnerPointer(&replace);
        EXPECT_TRUE(replace->Create(IDD_REPLACE, CWnd::FromHandle(parent)));
        return *replace;
    }
    std::pair<long, long> Selection() { return {editor.GetSelectionStart(), editor.GetSelectionEnd()}; }
    CString Text() {
        CString text;
        editor.GetText(text);
        return text;
    }

    HMODULE library = nullptr;
    HWND parent = nullptr;
    CScintillaWnd editor;
    CFindDlg* find = nullptr;
    CReplaceDlg* replace = nullptr;
};

// From 0, "beta" first meets Beta at 6-10, and with match case it skips to beta at 17-21.
// Backwards from 31, whole words skips alphabet at 22 and finds alpha at 11-16. The regular
// expression cannot cross a space, so only alphabet, 22-30, matches.
TEST_F(FindReplaceDlgTest, FindNextAndPreviousSelectTheMatches) {
    CFindDlg& dialog = OpenFind();
    EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_FIND_NEXT), "Find Next");
    dialog.m_cSearchText.SetWindowText("beta");
    editor.GotoPosition(0);
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(Selection(), std::make_pair(6L, 10L)) << "without match case Beta matches";
    Check(dialog, IDC_MATCH_CASE, true);
    editor.GotoPosition(0);
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(Selection(), std::make_pair(17L, 21L));
    Check(dialog, IDC_MATCH_CASE, false);

    dialog.m_cSearchText.SetWindowText("alpha");
    Check(dialog, IDC_WHOLE_WORDS, true);
    editor.GotoPosition(31);
    Click(dialog, IDC_FIND_PREVIOUS);
    EXPECT_EQ(Selection(), std::make_pair(11L, 16L)) << "alphabet is no whole word";
    Check(dialog, IDC_WHOLE_WORDS, false);

    dialog.m_cSearchText.SetWindowText("al[a-z]+et");
    Check(dialog, IDC_REGULAR_EXPRESSIONS, true);
    editor.GotoPosition(0);
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(Selection(), std::make_pair(22L, 30L));
    EXPECT_TRUE(corvale::user::RecordedBeeps().empty());

    dialog.m_cSearchText.SetWindowText("gamma");
    Check(dialog, IDC_REGULAR_EXPRESSIONS, false);
    Click(dialog, IDC_FIND_NEXT);
    EXPECT_EQ(corvale::user::RecordedBeeps(), std::vector<UINT>{0}) << "a miss beeps";
}

// The stored history keeps "alpha" first, in the order searched, while the combo box lists the
// newest first. The second search for alpha adds no entry.
TEST_F(FindReplaceDlgTest, ATextSearchedTwiceEntersTheHistoryOnce) {
    CFindDlg& dialog = OpenFind();
    dialog.m_cSearchText.SetWindowText("alpha");
    Click(dialog, IDC_FIND_NEXT);
    Click(dialog, IDC_FIND_NEXT);
    dialog.m_cSearchText.SetWindowText("beta");
    Click(dialog, IDC_FIND_NEXT);
    ASSERT_EQ(GetFindHistory().GetSize(), 2);
    EXPECT_EQ(GetFindHistory()[0], "alpha");
    EXPECT_EQ(dialog.m_cSearchText.GetCount(), 2);
    CString top;
    dialog.m_cSearchText.GetLBText(0, top);
    EXPECT_EQ(top, "beta") << "newest first";
}

TEST_F(FindReplaceDlgTest, AOneLineSelectionFillsTheSearchField) {
    editor.SetSelection(6, 10);
    CFindDlg& dialog = OpenFind();
    EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_SEARCH_TEXT), "Beta");
    dialog.DestroyWindow();
    EXPECT_EQ(find, nullptr) << "closing clears the owner's pointer";

    // The range 6 to 20 runs over the newline at 16, so the field starts empty.
    editor.SetSelection(6, 20);
    CFindDlg& second = OpenFind();
    EXPECT_EQ(ItemText(second.m_hWnd, IDC_SEARCH_TEXT), "");
}

TEST_F(FindReplaceDlgTest, SelectionOnlyDisablesSearchingAndKeepsReplaceAllInside) {
    CReplaceDlg& dialog = OpenReplace();
    Check(dialog, IDC_SELECTION_ONLY, true);
    Click(dialog, IDC_SELECTION_ONLY);
    for (int id : {IDC_FIND_NEXT, IDC_FIND_PREVIOUS, IDC_REPLACE})
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsWindowEnabled()) << id;
    // Replace All with the selection 0-16 changes both alphas of the first line and leaves
    // alphabet on the second line untouched.
    editor.SetSelection(0, 16);
    dialog.m_cSearchText.SetWindowText("alpha");
    dialog.m_cReplaceText.SetWindowText("omega");
    Click(dialog, IDC_REPLACE_ALL);
    EXPECT_EQ(Text(), "omega Beta omega\nbeta alphabet\n");
    Check(dialog, IDC_SELECTION_ONLY, false);
    Click(dialog, IDC_SELECTION_ONLY);
    EXPECT_TRUE(dialog.GetDlgItem(IDC_REPLACE)->IsWindowEnabled());
}

// Going back from 17, the match is 11-16. Replace puts A there and, since the last search went
// backwards, selects the previous match at 0-5.
TEST_F(FindReplaceDlgTest, ReplaceAfterABackwardSearchGoesOnBackwards) {
    CReplaceDlg& dialog = OpenReplace();
    dialog.m_cSearchText.SetWindowText("alpha");
    dialog.m_cReplaceText.SetWindowText("A");
    editor.GotoPosition(17);
    Click(dialog, IDC_FIND_PREVIOUS);
    EXPECT_EQ(Selection(), std::make_pair(11L, 16L));
    Click(dialog, IDC_REPLACE);
    EXPECT_EQ(Text(), "alpha Beta A\nbeta alphabet\n");
    EXPECT_EQ(Selection(), std::make_pair(0L, 5L)) << "the previous match";
    ASSERT_EQ(GetReplaceHistory().GetSize(), 1);
}

// An empty search text makes Replace All a miss: the text stays as kText and one beep with 0 is
// recorded.
TEST_F(FindReplaceDlgTest, AnEmptyReplaceAllChangesNothingAndBeeps) {
    CReplaceDlg& dialog = OpenReplace();
    dialog.m_cSearchText.SetWindowText("");
    dialog.m_cReplaceText.SetWindowText("x");
    Click(dialog, IDC_REPLACE_ALL);
    EXPECT_EQ(Text(), kText);
    EXPECT_EQ(corvale::user::RecordedBeeps(), std::vector<UINT>{0});
}

TEST_F(FindReplaceDlgTest, CloseDeletesTheDialogAndClearsThePointer) {
    CReplaceDlg& dialog = OpenReplace();
    Click(dialog, IDOK);
    EXPECT_EQ(replace, nullptr);
    CFindDlg& search = OpenFind();
    Click(search, IDOK);
    EXPECT_EQ(find, nullptr);
}

}  // namespace
