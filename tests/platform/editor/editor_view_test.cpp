// What the window shows: margins, text in its style colours, the selection and the
// brace highlight; and scrolling in both directions.
#include "tests/platform/editor/editor_test_support.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/user/input_injection.h"

namespace corvale::editor::testing {
namespace {

// Each area gets a distinct colour so that a single pixel tells which one it belongs to.
constexpr COLORREF kPaper = RGB(0xFF, 0xFF, 0xEE);
constexpr COLORREF kNumbers = RGB(0x20, 0x40, 0x60);
constexpr COLORREF kBrace = RGB(0x00, 0xFF, 0x00);

class EditorViewTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // A 30-pixel line-number margin with margin 1 removed puts the text at x = 30, which the
        // cell helpers assume.
        Send(SCI_SETMARGINWIDTHN, 0, 30);
        Send(SCI_SETMARGINWIDTHN, 1, 0);
        for (WPARAM style = 0; style < 128; ++style) Send(SCI_STYLESETBACK, style, kPaper);
        Send(SCI_STYLESETBACK, STYLE_LINENUMBER, kNumbers);
        Send(SCI_STYLESETBACK, STYLE_BRACELIGHT, kBrace);
    }
    COLORREF Pixel(int x, int y) {
        // Pumping first lets pending paints finish before the pixel is read.
        Pump();
        HDC dc = GetDC(m_editor);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(m_editor, dc);
        return colour;
    }
    int LineHeight() { return static_cast<int>(Send(SCI_TEXTHEIGHT, 0)); }
    int CharWidth() { return static_cast<int>(SendText(SCI_TEXTWIDTH, STYLE_DEFAULT, "a")); }
    // The +1 samples just inside the row rather than on its top edge.
    int RowY(int row) { return row * LineHeight() + 1; }
    // Whether the cell holds some pixel other than `back` (glyph pixels are not compared).
    bool CellHasInk(int column, int row, COLORREF back) {
        Pump();
        HDC dc = GetDC(m_editor);
        bool ink = false;
        for (int y = row * LineHeight(); y < (row + 1) * LineHeight() && !ink; ++y)
            for (int x = 30 + column * CharWidth(); x < 30 + (column + 1) * CharWidth() && !ink; ++x)
                ink = GetPixel(dc, x, y) != back;
        ReleaseDC(m_editor, dc);
        return ink;
    }
    // The colour most of the cell at (column, row) has: its background.
    COLORREF CellBack(int column, int row) {
        Pump();
        HDC dc = GetDC(m_editor);
        std::map<COLORREF, int> counts;
        for (int y = row * LineHeight(); y < (row + 1) * LineHeight(); ++y)
            for (int x = 30 + column * CharWidth(); x < 30 + (column + 1) * CharWidth(); ++x) ++counts[GetPixel(dc, x, y)];
        ReleaseDC(m_editor, dc);
        auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        return most == counts.end() ? CLR_INVALID : most->first;
    }
    // Each line ends in a line feed, so the document has count + 1 lines, the last one empty.
    std::string ManyLines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "<url><loc>http://example.com/" + std::to_string(i) + "</loc></url>\n";
        return text;
    }
};

TEST_F(EditorViewTest, MarginAndTextAreaTakeTheirStyleColours) {
    SetText("<a>\nb");
    // x = 5 lies inside the 30-pixel margin. Row 5 is below both text lines.
    EXPECT_EQ(Pixel(5, RowY(0)), kNumbers) << "line-number margin";
    EXPECT_EQ(Pixel(5, RowY(5)), kNumbers) << "the margin runs below the last line";
    EXPECT_EQ(Pixel(300, RowY(0)), kPaper) << "right of the text";
    EXPECT_EQ(Pixel(300, RowY(6)), kPaper) << "below the text";
    EXPECT_TRUE(CellHasInk(0, 0, kPaper)) << "a character is drawn";
    // Column 5 is past the end of "<a>", so it shows only paper.
    EXPECT_FALSE(CellHasInk(5, 0, kPaper));
}

TEST_F(EditorViewTest, SelectionAndBraceHighlightShowAsBackgrounds) {
    SetText("(abc) def");
    // The parentheses of "(abc) def" are at 0 and 4. Highlighting both at -1 turns the highlight
    // off.
    Send(SCI_BRACEHIGHLIGHT, 0, 4);
    EXPECT_EQ(CellBack(0, 0), kBrace);
    EXPECT_EQ(CellBack(4, 0), kBrace);
    EXPECT_EQ(CellBack(2, 0), kPaper);
    Send(SCI_BRACEHIGHLIGHT, static_cast<WPARAM>(-1), -1);
    EXPECT_EQ(CellBack(0, 0), kPaper);
    // Positions 6 to 9 select "def". Column 7 is inside the selection, while the blank at 5 is
    // outside it.
    Send(SCI_SETSEL, 6, 9);
    EXPECT_NE(CellBack(7, 0), kPaper);
    EXPECT_EQ(CellBack(5, 0), kPaper);
}

TEST_F(EditorViewTest, StyleColoursFollowTheLexer) {
    Send(SCI_SETLEXER, SCLEX_XML);
    Send(SCI_STYLESETBACK, SCE_H_COMMENT, RGB(0xEE, 0xEE, 0xFF));
    SetText("x<!--c-->");
    EXPECT_EQ(CellBack(0, 0), kPaper);
    // Column 3 is the first '-' of "<!--", so it has the comment style's background.
    EXPECT_EQ(CellBack(3, 0), RGB(0xEE, 0xEE, 0xFF));
}

// The markup lexers show their own colours where the program set none: a sitemap shown
// with the XML lexer is coloured without the program choosing a palette.
TEST_F(EditorViewTest, MarkupLexersColourTagsTheProgramLeftUncoloured) {
    constexpr COLORREF kTag = RGB(0x00, 0x00, 0x80);
    // Counts the kTag pixels in columns 1 to 3 of row 0, the letters "loc" after the '<'.
    auto tagInk = [this] {
        Pump();
        HDC dc = GetDC(m_editor);
        int count = 0;
        for (int y = 0; y < LineHeight(); ++y)
            for (int x = 30 + CharWidth(); x < 30 + 4 * CharWidth(); ++x) count += GetPixel(dc, x, y) == kTag;
        ReleaseDC(m_editor, dc);
        return count;
    };
    SetText("<loc>x</loc>");
    EXPECT_EQ(tagInk(), 0) << "no lexer: the default colour";
    Send(SCI_SETLEXER, SCLEX_XML);
    EXPECT_GT(tagInk(), 0) << "the XML lexer's tag colour";
    // With an explicit foreground set for the tag style, the lexer's own tag colour no longer
    // shows.
    Send(SCI_STYLESETFORE, SCE_H_TAG, RGB(0x80, 0, 0));
    EXPECT_EQ(tagInk(), 0) << "the program's own colour wins";
}

TEST_F(EditorViewTest, LineScrollAndDocumentEndMoveTheFirstVisibleLine) {
    SetText(ManyLines(200));
    RECT client{};
    GetClientRect(m_editor, &client);
    // The number of whole lines that fit in the client area.
    const int lines = static_cast<int>(client.bottom) / LineHeight();
    Send(SCI_LINESCROLL, 0, 10);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 10);
    Send(SCI_LINESCROLL, 0, -3);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 7);
    Send(SCI_LINESCROLL, 0, -100);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 0);
    Send(SCI_DOCUMENTEND);
    // The document has 201 lines, so with `lines` rows visible the last line reaches the bottom
    // when the first visible line is 201 - lines.
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 201 - lines) << "the last line shows at the bottom";
    Send(SCI_GOTOLINE, 50);
    EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), 50) << "going up puts the line at the top";
    EXPECT_TRUE(CellHasInk(0, 0, kPaper));
}

TEST_F(EditorViewTest, ScrollBarRequestsMoveTheViewAndTheBarFollows) {
    SetText(ManyLines(100));
    // `page` is the line height, used to count how many whole lines the client shows.
    const int page = static_cast<int>(Send(SCI_TEXTHEIGHT, 0));
    RECT client{};
    GetClientRect(m_editor, &client);
    const int lines = static_cast<int>(client.bottom) / page;
    struct Case {
        WPARAM request;
        LRESULT firstLine;
    };
    const Case cases[] = {
        {SB_LINEDOWN, 1}, {SB_LINEDOWN, 2}, {SB_LINEUP, 1}, {SB_PAGEDOWN, 1 + lines - 1},
        {SB_PAGEUP, 1},   {SB_BOTTOM, 101 - lines}, {SB_TOP, 0},
    };
    for (const Case& c : cases) {
        Send(WM_VSCROLL, c.request);
        EXPECT_EQ(Send(SCI_GETFIRSTVISIBLELINE), c.firstLine) << "request " << c.request;
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(m_editor, SB_VERT, &info));
        EXPECT_EQ(info.nPos, c.firstLine) << "request " << c.request;
        EXPECT_EQ(info.nMax, 100);
        EXPECT_EQ(static_cast<int>(info.nPage), lines);
    }
    Send(WM_HSCROLL, SB_LINERIGHT);
    // One SB_LINERIGHT moves by the width of one character.
    EXPECT_EQ(Send(SCI_GETXOFFSET), CharWidth());
    Send(WM_HSCROLL, SB_LEFT);
    EXPECT_EQ(Send(SCI_GETXOFFSET), 0);
}

TEST_F(EditorViewTest, HorizontalOffsetFollowsTheCaretAndTheMessages) {
    SetText(std::string(300, 'x') + "\nshort");
    EXPECT_EQ(Send(SCI_GETXOFFSET), 0);
    // Position 300 is the end of the 300-character first line, so the view must scroll right to
    // show the caret.
    Send(SCI_GOTOPOS, 300);
    EXPECT_GT(Send(SCI_GETXOFFSET), 0) << "the caret at the end of a long line is shown";
    Send(SCI_GOTOPOS, 0);
    EXPECT_EQ(Send(SCI_GETXOFFSET), 0);
    Send(SCI_SETXOFFSET, 50);
    EXPECT_EQ(Send(SCI_GETXOFFSET), 50);
    // The first argument counts columns, so two columns add 2 × CharWidth pixels.
    Send(SCI_LINESCROLL, 2, 0);
    EXPECT_EQ(Send(SCI_GETXOFFSET), 50 + 2 * CharWidth());
    Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    EXPECT_EQ(Send(SCI_GETXOFFSET), 0) << "wrapped lines never scroll sideways";
}

TEST_F(EditorViewTest, IndentationGuidesMarkEachLevelOfLeadingBlanks) {
    // With an indent of 3, the six leading blanks hold one guide at column 3. Column 6 is where
    // the 'x' starts. Columns 0 and 4 stay empty.
    Send(SCI_SETINDENT, 3);
    SetText("      x");
    EXPECT_FALSE(CellHasInk(3, 0, kPaper));
    Send(SCI_SETINDENTATIONGUIDES, TRUE);
    EXPECT_TRUE(CellHasInk(3, 0, kPaper)) << "a guide at the first level";
    EXPECT_FALSE(CellHasInk(4, 0, kPaper));
    EXPECT_FALSE(CellHasInk(0, 0, kPaper)) << "none at the margin";
}

TEST_F(EditorViewTest, WrappedLinesContinueOnTheNextRowsAtBlanks) {
    RECT client{};
    GetClientRect(m_editor, &client);
    // The number of character columns right of the 30-pixel margin.
    const int columns = (static_cast<int>(client.right) - 30) / CharWidth();
    // Each word plus its blank takes at most columns / 3 cells, so three of them fit on the first
    // row and the fourth wraps to the next.
    std::string word(static_cast<std::size_t>(columns / 3 - 1), 'w');
    const std::string line = word + " " + word + " " + word + " " + word + " tail";
    SetText(line + "\nnext");
    // Unwrapped, row 1 shows "next", which is only 4 characters long, so column 6 is blank.
    EXPECT_FALSE(CellHasInk(6, 1, kPaper)) << "unwrapped, the second row is the short line's";
    Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
    EXPECT_TRUE(CellHasInk(6, 1, kPaper)) << "the long line's fourth word starts the second row";
    EXPECT_TRUE(CellHasInk(0, 2, kPaper)) << "the next line moves down a row";
    // The fourth word starts after three words and three blanks: 3 × (word.size() + 1).
    const LRESULT fourthWord = static_cast<LRESULT>(3 * (word.size() + 1));
    // The click lands a quarter character into column 0 of row 1, halfway down the row.
    user::ClickAt(m_editor, POINT{30 + CharWidth() / 4, LineHeight() + LineHeight() / 2});
    Pump();
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), fourthWord) << "a click on the second row lands in the first line";
    Send(SCI_SETWRAPMODE, SC_WRAP_NONE);
    user::ClickAt(m_editor, POINT{30 + 2 * CharWidth() + CharWidth() / 4, LineHeight() + LineHeight() / 2});
    Pump();
    EXPECT_EQ(Send(SCI_GETCURRENTPOS), static_cast<LRESULT>(line.size() + 3)) << "unwrapped, the second row is line 1";
}

// Every pixel of the client area, row by row.
std::vector<COLORREF> ClientPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return pixels;
}

TEST_F(EditorViewTest, TheLastScreenLooksTheSameWhetherStyledBeforehandOrWhilePainting) {
    // Each style its own colour, so that a style byte out of place shows.
    for (WPARAM style = 0; style < 32; ++style) Send(SCI_STYLESETFORE, style, RGB(style * 8, 0x80, 0xFF - style * 8));
    std::string text = "<?xml version=\"1.0\"?>\n<urlset a=\"b\">\n<!-- many -->\n" + ManyLines(3000) + "</urlset>\n";
    Send(SCI_SETLEXER, SCLEX_XML);
    SetText(text);
    // COLOURISE from 0 to -1 styles the whole document before anything is shown.
    Send(SCI_COLOURISE, 0, static_cast<LPARAM>(-1));
    Send(SCI_DOCUMENTEND);
    Pump();
    const std::vector<COLORREF> styledBeforehand = ClientPixels(m_editor);

    Send(SCI_SETLEXER, SCLEX_XML);  // drops the styles
    // This time nothing is styled ahead. Showing the start and then the end makes the last screen
    // get styled while it is being painted.
    SetText(text);
    Send(SCI_DOCUMENTSTART);
    Pump();
    Send(SCI_DOCUMENTEND);
    Pump();
    EXPECT_TRUE(ClientPixels(m_editor) == styledBeforehand) << "styled while painting the last screen";
}

}  // namespace
}  // namespace corvale::editor::testing
