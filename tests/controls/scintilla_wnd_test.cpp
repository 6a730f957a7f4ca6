/*
 * Runs the Scintilla wrapper window against the real editor library. It covers choosing the lexer
 * from a file extension, setting and reading text, the line number margin, replace-all, searching,
 * bookmarks and saving to a file. SetUp points the library directory variable at the folder
 * holding SCILEXER_FILE before loading the library, then makes a plain parent window and the
 * editor as its child with ID 1095. TearDown destroys both windows before freeing the library,
 * because the editor window's code lives in that library.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "controls/scintilla_wnd.h"
#include "tests/support/temp_home.h"

namespace {

class ScintillaWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string file = SCILEXER_FILE;
        // Everything before the last '/' is the directory. The final argument 1 overwrites any
        // value already set.
        setenv("CORVALE_LIBDIR", file.substr(0, file.rfind('/')).c_str(), 1);
        library = CScintillaWnd::LoadScintillaDll();
        ASSERT_NE(nullptr, library) << "the editor component did not load";
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ScintillaWndTestParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "ScintillaWndTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_TRUE(editor.Create("ScntillaCtrl", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400),
                                  CWnd::FromHandle(parent), 1095));
    }
    void TearDown() override {
        editor.DestroyWindow();
        DestroyWindow(parent);
        FreeLibrary(library);
    }
    CString Text() {
        CString text;
        editor.GetText(text);
        return text;
    }

    HMODULE library = nullptr;
    HWND parent = nullptr;
    CScintillaWnd editor;
};

TEST_F(ScintillaWndTest, LexerComesFromTheFirstRowNamingTheExtension) {
    struct Case {
        const char* extension;
        int lexer;
    };
    // Each extension must give the listed lexer. Both an unknown extension and an empty one give
    // 1.
    const Case cases[] = {{"mak", 3}, {"XML", 5}, {"cpp", 3}, {"e", 23}, {"py", 2}, {"src", 41}, {"qxm", 1}, {"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.lexer, editor.GetLexerByExtension(c.extension)) << c.extension;
    EXPECT_TRUE(editor.SetLexerFromFileName("site.XML"));
    EXPECT_EQ(5, ::SendMessage(editor.m_hWnd, SCI_GETLEXER, 0, 0));
    // An empty name still returns true and leaves the lexer set by site.XML in place.
    EXPECT_TRUE(editor.SetLexerFromFileName(""));
    EXPECT_EQ(5, ::SendMessage(editor.m_hWnd, SCI_GETLEXER, 0, 0));
}

TEST_F(ScintillaWndTest, TextInAndOut) {
    editor.SetText("<urlset>\n</urlset>");
    EXPECT_STREQ("<urlset>\n</urlset>", Text());
    editor.GotoPosition(5);
    // A null text leaves the content alone but moves the caret back to 0.
    editor.SetText(nullptr);
    EXPECT_STREQ("<urlset>\n</urlset>", Text());
    EXPECT_EQ(0, editor.GetCurrentPosition());
    EXPECT_EQ(1, editor.GetCurrentLine());
    EXPECT_EQ(1, editor.GetCurrentColumn());
    editor.SetSelection(1, 7);
    EXPECT_STREQ("urlset", editor.GetSelectedText());
}

TEST_F(ScintillaWndTest, LineNumberMarginFitsTheLineCount) {
    editor.SetText("one line");
    // One line gives 2 characters and 120 lines give 4, which is the line count's digit count plus
    // one.
    EXPECT_EQ(2, editor.GetLineNumberChars());
    int nine = static_cast<int>(::SendMessage(editor.m_hWnd, SCI_TEXTWIDTH, STYLE_LINENUMBER,
                                              reinterpret_cast<LPARAM>("9")));
    editor.SetDisplayLineNumbers(TRUE);
    // With 2 characters, the margin measures three widths of "9" plus 4 pixels.
    EXPECT_EQ(3 * nine + 4, ::SendMessage(editor.m_hWnd, SCI_GETMARGINWIDTHN, 0, 0));
    editor.SetDisplayLineNumbers(FALSE);
    EXPECT_EQ(0, ::SendMessage(editor.m_hWnd, SCI_GETMARGINWIDTHN, 0, 0));
    std::string many;
    for (int i = 0; i < 120; ++i)
        many += "x\n";
    editor.SetText(many.c_str());
    EXPECT_EQ(4, editor.GetLineNumberChars());
}

TEST_F(ScintillaWndTest, ReplaceAllCountsAndEnds) {
    editor.SetText("aba");
    EXPECT_EQ(0, editor.ReplaceAll("z", "y", FALSE));
    EXPECT_EQ(2, editor.ReplaceAll("a", "xy", FALSE));
    EXPECT_STREQ("xybxy", Text());
    // The first call finds no "z" and returns 0. "aba" holds two "a", which gives "xybxy". An
    // empty search returns 0 and leaves the text as it was.
    EXPECT_EQ(0, editor.ReplaceAll("", "q", FALSE)) << "an empty search text must not loop";
    EXPECT_STREQ("xybxy", Text());
}

TEST_F(ScintillaWndTest, ReplaceAllOfAnExpressionMatchingNothingMovesOn) {
    editor.SetSearchFlags(SCFIND_REGEXP);
    ::SendMessage(editor.m_hWnd, SCI_SETSEARCHFLAGS, SCFIND_REGEXP, 0);
    // The text ends in a two-byte UTF-8 character, so stepping past each empty match must also
    // cross that multi-byte sequence.
    editor.SetText("ab\xC3\xA9");
    const int count = editor.ReplaceAll("x*", "", FALSE);
    EXPECT_GE(count, 1) << "the empty matches are replaced, one a place";
    EXPECT_STREQ("ab\xC3\xA9", Text()) << "replacing empty matches by nothing changes nothing and ends";
}

TEST_F(ScintillaWndTest, SearchesMoveTheSelection) {
    editor.SetText("abc abc abc");
    // The forward search finds the match at 4..7 rather than the one at 0 under the caret. The
    // backward search then returns to 0.
    EXPECT_TRUE(editor.SearchForward("abc"));
    EXPECT_EQ(4, editor.GetSelectionStart());
    EXPECT_EQ(7, editor.GetSelectionEnd());
    EXPECT_TRUE(editor.SearchBackward("abc"));
    EXPECT_EQ(0, editor.GetSelectionStart());
    // A null text and a text that does not occur both return false.
    EXPECT_FALSE(editor.SearchForward(nullptr));
    EXPECT_FALSE(editor.SearchForward("zzz"));
    editor.SetSelection(4, 7);
    editor.ReplaceSearchedText("X");
    EXPECT_STREQ("abc X abc", Text());
}

TEST_F(ScintillaWndTest, BracesBookmarksAndInit) {
    editor.Init();
    // After Init, margin 0 has width 0 and margin 2 is 16 pixels wide.
    EXPECT_EQ(0, ::SendMessage(editor.m_hWnd, SCI_GETMARGINWIDTHN, 0, 0));
    EXPECT_EQ(16, ::SendMessage(editor.m_hWnd, SCI_GETMARGINWIDTHN, 2, 0));
    editor.SetText("(a)\nb\nc");
    editor.UpdateBraceHighlight();  // the caret at 0 asks for position -1 and clears
    editor.AddBookmark(3);
    EXPECT_TRUE(editor.HasBookmark(3));
    EXPECT_FALSE(editor.HasBookmark(2));
    editor.FindNextBookmark();
    // FindNextBookmark moves the caret so that GetCurrentLine gives the same 3 that was passed to
    // AddBookmark.
    EXPECT_EQ(3, editor.GetCurrentLine());
    editor.DeleteBookmark(3);
    EXPECT_FALSE(editor.HasBookmark(3));
}

TEST_F(ScintillaWndTest, SavedFileHoldsTheTextOnly) {
    std::string folder = corvale::test::MakeTempFolder("sci-");
    std::string path = folder + "/out.xml";
    editor.SetText("<a>\n</a>");
    ASSERT_TRUE(editor.SaveFile(path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ("<a>\r\n</a>", bytes.str()) << "line feeds become CR LF and no NUL follows the text";
    // Saving into a folder that does not exist returns false.
    EXPECT_FALSE(editor.SaveFile((folder + "/missing/out.xml").c_str()));
}

}  // namespace
