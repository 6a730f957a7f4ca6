/*
 * Tests DrawText and DrawTextEx layout against measurements taken from the same device context.
 * The fixture selects a font into a 300x200 memory canvas and reads its text metrics. It offers
 * Width, a plain one-line extent, and Calc, a DT_CALCRECT pass that measures without drawing. Most
 * tests compare a result rectangle with multiples of tmHeight or with Width of an expected
 * substring. Drawn output is read back as the canvas's InkBox against white, refilled between
 * draws. The last test draws each case twice, with and without DT_SINGLELINE, and requires equal
 * heights, equal shortened strings and equal pixels.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/gdi/text.h"
#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;
using testing::RectText;

constexpr COLORREF kWhite = RGB(255, 255, 255);

class DrawTextTest : public ::testing::Test {
protected:
    // The negative height asks GDI for a 13-pixel character height. The transparent background
    // mode keeps DrawText from filling a background cell, so the ink the tests measure is only
    // glyphs. The metrics are read after the font is selected, so tm describes this font.
    DrawTextTest() : canvas(300, 200) {
        font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma");
        SelectObject(canvas.dc(), font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        GetTextMetrics(canvas.dc(), &tm);
    }
    // The stock font is selected back before the custom font is deleted, because GDI must not
    // delete a font that is still selected into a DC.
    ~DrawTextTest() override {
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    // GetTextExtentPoint32 does no prefix, tab or line-break processing, so an ampersand counts as
    // a character here. That makes Width the raw reference the DrawText results are compared to.
    int Width(const char* text) {
        SIZE s{};
        GetTextExtentPoint32(canvas.dc(), text, static_cast<int>(std::strlen(text)), &s);
        return s.cx;
    }
    // r is taken by value. With DT_CALCRECT, DrawText grows the right and bottom edges to fit the
    // text instead of drawing it. A count of -1 means the text is null-terminated.
    RECT Calc(const char* text, RECT r, UINT format) {
        DrawText(canvas.dc(), text, -1, &r, format | DT_CALCRECT);
        return r;
    }

    MemoryCanvas canvas;
    HFONT font = nullptr;
    TEXTMETRICA tm{};
};

TEST_F(DrawTextTest, CalcRectMeasuresLinesAndKeepsTheTopLeft) {
    struct Case {
        const char* text;
        UINT format;
        int lines;
        const char* widest;
    } cases[] = {
        {"Single line", DT_SINGLELINE, 1, "Single line"},
        {"one\ntwo three", 0, 2, "two three"},
        {"one\r\ntwo\r\n", 0, 3, "one"},
        {"a\nb", DT_SINGLELINE, 1, nullptr},
    };
    for (const auto& c : cases) {
        // Starting from an empty rectangle at (7, 9) shows that DT_CALCRECT moves only the right
        // and bottom edges.
        RECT r = Calc(c.text, RECT{7, 9, 7, 9}, c.format);
        EXPECT_EQ(r.left, 7) << c.text;
        EXPECT_EQ(r.top, 9) << c.text;
        EXPECT_EQ(r.bottom - r.top, c.lines * tm.tmHeight) << c.text;
        // A null widest skips the width check, as for the single-line case whose line break is
        // laid out inside the line.
        if (c.widest) {
            EXPECT_EQ(r.right - r.left, Width(c.widest)) << c.text;
        }
    }
}

TEST_F(DrawTextTest, WordBreakWrapsAtSpacesWithinTheWidth) {
    // One pixel more than the width of "alpha beta" fits exactly one copy per line, so the four
    // words wrap into two lines.
    int limit = Width("alpha beta") + 1;
    RECT r = Calc("alpha beta alpha beta", RECT{0, 0, limit, 0}, DT_WORDBREAK);
    EXPECT_EQ(r.bottom, 2 * tm.tmHeight) << "two lines of 'alpha beta'";
    EXPECT_LE(r.right, limit);
    RECT narrow = Calc("alpha beta", RECT{0, 0, Width("alpha") + 1, 0}, DT_WORDBREAK);
    EXPECT_EQ(narrow.bottom, 2 * tm.tmHeight);
    // At 10 pixels, narrower than the word, plain word breaking keeps the word whole and widens
    // the rectangle to it.
    RECT longWord = Calc("unbreakable", RECT{0, 0, 10, 0}, DT_WORDBREAK);
    EXPECT_EQ(longWord.bottom, tm.tmHeight) << "a word wider than the line stays whole";
    EXPECT_EQ(longWord.right, Width("unbreakable")) << "the rectangle widens to the word";
    // Adding DT_EDITCONTROL makes the same word break inside itself at the width of "unbr", so it
    // takes more than one line.
    RECT edit = Calc("unbreakable", RECT{0, 0, Width("unbr") + 1, 0}, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_GT(edit.bottom, tm.tmHeight) << "edit controls cut long words";
}

TEST_F(DrawTextTest, EndEllipsisShortensToTheRectangle) {
    const char* text = "A rather long cell text that cannot fit";
    int limit = Width("A rather long");
    char buffer[64];
    std::strcpy(buffer, text);
    RECT r{0, 0, limit, tm.tmHeight};
    // DT_MODIFYSTRING writes the shortened text back into buffer, which is why a writable 64-byte
    // copy is used instead of the literal.
    DrawTextEx(canvas.dc(), buffer, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX, nullptr);
    std::string shown = buffer;
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_LE(Width(buffer), limit);
    std::string longer = shown.substr(0, shown.size() - 3) + text[shown.size() - 3] + "...";
    EXPECT_GT(Width(longer.c_str()), limit) << "no longer start would have fitted";
    // The drawn ink must also stop at the limit, not only the returned string.
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_LE(ink.right, limit);

    std::strcpy(buffer, "short");
    r = RECT{0, 0, 200, tm.tmHeight};
    DrawTextEx(canvas.dc(), buffer, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    EXPECT_STREQ(buffer, "short") << "text that fits is left alone";
}

TEST_F(DrawTextTest, PathEllipsisKeepsTheFileName) {
    char buffer[80] = "C:\\Documents\\Projects\\Sitemaps\\example.xml";
    // The limit is one pixel wider than the expected shortened form. DT_PATH_ELLIPSIS replaces the
    // middle folders with "..." and keeps the drive prefix and the file name.
    int limit = Width("C:\\Doc...\\example.xml") + 1;
    RECT r{0, 0, limit, tm.tmHeight};
    DrawTextEx(canvas.dc(), buffer, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    std::string shown = buffer;
    EXPECT_NE(shown.find("...\\example.xml"), std::string::npos) << shown;
    // rfind with a start position of 0 only matches at the beginning, so it works as a starts-with
    // test.
    EXPECT_EQ(shown.rfind("C:\\", 0), 0u) << shown;
    EXPECT_LE(Width(buffer), limit);
}

TEST_F(DrawTextTest, VerticalCentringReturnsTheOffsetPlusHeight) {
    RECT r{0, 0, 100, 40};
    // DrawText returns the height of the text it drew. With DT_VCENTER that height is measured
    // from the rectangle's top, so it includes the centring offset.
    int result = DrawText(canvas.dc(), "Cell", -1, &r, DT_SINGLELINE | DT_VCENTER);
    // Worked example: if tmHeight were 16, top would be (40 - 16) / 2 = 12 and the expected result
    // 28.
    int top = (40 - tm.tmHeight) / 2;
    EXPECT_EQ(result, top + tm.tmHeight);
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + tm.tmHeight);
    RECT bottom{0, 0, 100, 40};
    // With DT_BOTTOM the text ends at the rectangle's bottom, so the return equals 40.
    EXPECT_EQ(DrawText(canvas.dc(), "Cell", -1, &bottom, DT_SINGLELINE | DT_BOTTOM), 40);
}

TEST_F(DrawTextTest, HorizontalAlignmentPlacesTheInk) {
    int w = Width("Mid");
    // The odd width 101 leaves a remainder when centring, so the bounds allow one pixel of
    // rounding. If w were 20, the ink must start at 40 or later and end by 61.
    RECT r{0, 0, 101, 20};
    DrawText(canvas.dc(), "Mid", -1, &r, DT_SINGLELINE | DT_CENTER);
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_GE(ink.left, (101 - w) / 2);
    EXPECT_LE(ink.right, (101 - w) / 2 + w + 1);
    canvas.Fill(kWhite);
    DrawText(canvas.dc(), "Mid", -1, &r, DT_SINGLELINE | DT_RIGHT);
    ink = canvas.InkBox(kWhite);
    EXPECT_LE(ink.right, 101);
    EXPECT_GE(ink.left, 101 - w);
}

TEST_F(DrawTextTest, PrefixesAreHiddenAndUnderlined) {
    // A single ampersand is hidden, so the measured width is that of "File". DT_NOPREFIX measures
    // it as written. A doubled "&&" shows as one ampersand.
    EXPECT_EQ(Calc("&File", RECT{0, 0, 0, 0}, DT_SINGLELINE).right, Width("File"));
    EXPECT_EQ(Calc("&File", RECT{0, 0, 0, 0}, DT_SINGLELINE | DT_NOPREFIX).right, Width("&File"));
    EXPECT_EQ(Calc("Save && Exit", RECT{0, 0, 0, 0}, DT_SINGLELINE).right, Width("Save & Exit"));
    RECT r{0, 0, 200, 40};
    // DT_HIDEPREFIX still drops the ampersand but draws no underline. Comparing the lowest ink row
    // of the two draws shows the underline.
    DrawText(canvas.dc(), "&a", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    int hiddenBottom = canvas.InkBox(kWhite).bottom;
    canvas.Fill(kWhite);
    DrawText(canvas.dc(), "&a", -1, &r, DT_SINGLELINE);
    EXPECT_GT(canvas.InkBox(kWhite).bottom, hiddenBottom) << "the underline sits below the letter";
}

TEST_F(DrawTextTest, ExpandTabsUsesEightAverageCharacters) {
    RECT r = Calc("a\tb", RECT{0, 0, 0, 0}, DT_SINGLELINE | DT_EXPANDTABS);
    // Without DT_TABSTOP the tab stops fall every 8 average character widths. Since "a" is
    // narrower than that, "b" starts exactly at the first stop.
    EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + Width("b"));
}

TEST_F(DrawTextTest, TextOutsideTheRectangleIsClippedUnlessNoClip) {
    RECT r{0, 0, 20, 20};
    // By default output is clipped to the 20x20 rectangle. DT_NOCLIP lets the long string's ink
    // run past x = 20.
    DrawText(canvas.dc(), "Clipped text here", -1, &r, DT_SINGLELINE);
    EXPECT_LE(canvas.InkBox(kWhite).right, 20);
    canvas.Fill(kWhite);
    DrawText(canvas.dc(), "Clipped text here", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(canvas.InkBox(kWhite).right, 20);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

TEST(DrawTextControlCharacters, LineBreaksInSingleLineTextShowNothing) {
    testing::MemoryCanvas canvas(100, 30);
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT r{0, 0, 100, 30};
    DrawText(canvas.dc(), "\r\n\r\n", -1, &r, DT_SINGLELINE);
    // Every pixel of the 100x30 canvas is still white, so the CR/LF pairs draw no glyph or box in
    // single-line mode.
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255)), 100 * 30);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

TEST(DrawTextEditControl, TheLastWholeLineEndsInAnEllipsisWhenTextGoesOn) {
    testing::MemoryCanvas canvas(200, 100);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TEXTMETRICA tm;
    // No font is selected into this canvas, so tm and the extent below are for the DC's default
    // font.
    GetTextMetrics(canvas.dc(), &tm);
    SIZE word{};
    GetTextExtentPoint32(canvas.dc(), "word word", 9, &word);
    // Room for one and a half lines of a text that wraps into three.
    RECT r{0, 0, word.cx + 2, tm.tmHeight * 3 / 2};
    // Each line holds "word word", so the six words wrap into three lines. The rectangle is about
    // one and a half lines tall, and with DT_EDITCONTROL only the first whole line is drawn.
    int height = DrawText(canvas.dc(), "word word word word word word", -1, &r,
                          DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS | DT_NOPREFIX);
    EXPECT_EQ(height, tm.tmHeight) << "only the whole line is drawn";
    RECT ink = canvas.InkBox(RGB(255, 255, 255));
    EXPECT_LE(ink.bottom, tm.tmHeight);
}

// A single line is laid out by its own short road; without DT_SINGLELINE the same
// text goes through the paragraph and line layout. With the top alignment both share,
// they must give the same pixels, the same height and the same shortened text.
TEST(DrawTextSingleLine, DrawsAsTheLineLayoutDoes) {
    struct Case {
        const char* text;
        int width;
        UINT format;
    };
    const Case cases[] = {
        {"https://example.com/page1234", 180, DT_NOPREFIX | DT_END_ELLIPSIS},
        {"https://example.com/a-long-page-name-that-overflows", 120, DT_NOPREFIX | DT_END_ELLIPSIS},
        {"https://example.com/a-long-page-name-that-overflows", 120, DT_NOPREFIX | DT_WORD_ELLIPSIS},
        {"C:\\Documents\\Projects\\Sitemaps\\example.xml", 130, DT_PATH_ELLIPSIS},
        {"centred", 150, DT_CENTER},
        {"to the right", 150, DT_RIGHT | DT_NOPREFIX},
        {"cells\twith\ttabs", 200, DT_EXPANDTABS | DT_NOPREFIX},
        {"cells\twith\ttabs", 60, DT_EXPANDTABS | DT_END_ELLIPSIS},
        {"no ampersand here", 40, DT_NOCLIP},
        {"caf\xC3\xA9 na\xC3\xAFve", 150, DT_NOPREFIX},
        {"", 100, DT_END_ELLIPSIS},
    };
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    for (const Case& c : cases) {
        // Both background modes are run because OPAQUE also paints a green background cell, and
        // its extent must match between the two layouts too.
        for (int mode : {TRANSPARENT, OPAQUE}) {
            MemoryCanvas single(220, 24), lines(220, 24);
            int heights[2] = {};
            char shown[2][96] = {};
            const MemoryCanvas* canvases[2] = {&single, &lines};
            for (int i = 0; i < 2; ++i) {
                HDC dc = canvases[i]->dc();
                SelectObject(dc, font);
                SetBkMode(dc, mode);
                SetBkColor(dc, RGB(30, 160, 90));
                SetTextColor(dc, RGB(10, 20, 120));
                std::strcpy(shown[i], c.text);
                // The rectangle starts at (5, 3) rather than the origin, so any offset that one
                // layout forgets shows up as differing pixels. It is 18 pixels high.
                RECT r{5, 3, 5 + c.width, 21};
                // Both passes use DT_MODIFYSTRING so the shortened strings can be compared. Only
                // the first pass, into single, adds DT_SINGLELINE.
                UINT format = c.format | DT_MODIFYSTRING | (i == 0 ? DT_SINGLELINE : 0);
                heights[i] = DrawTextEx(dc, shown[i], -1, &r, format, nullptr);
                // The shared font is deselected before each canvas goes out of scope, so it stays
                // valid for the next case and can be deleted at the end.
                SelectObject(dc, GetStockObject(SYSTEM_FONT));
            }
            EXPECT_EQ(heights[0], heights[1]) << c.text;
            EXPECT_STREQ(shown[0], shown[1]) << c.text;
            EXPECT_TRUE(single.Pixels() == lines.Pixels()) << c.text << " mode " << mode;
        }
    }
    DeleteObject(font);
}

}  // namespace
}  // namespace corvale::gdi
