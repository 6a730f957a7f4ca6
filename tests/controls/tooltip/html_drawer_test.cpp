/*
 * Checks CPPHtmlDrawer, which lays out and paints a small HTML-like markup. It covers font tags
 * and styles, literal '<', tab stops, line breaks, rules, links with hover colours, hover
 * notifications and clicks, tables, images and icons, and malformed input. Each test uses the
 * HtmlDrawerTest fixture, which owns a drawer and a 400×300 MemoryCanvas wrapped in a CDC. Results
 * come from canvas pixels or from GetLogFont, GetHyperlinkAreas and GetTables after a measure or
 * draw. Measured sizes exceed the content by 2 pixels, which the tests add or subtract throughout.
 */
#include <gtest/gtest.h>

#include <string>

#include "controls/tooltip/html_drawer.h"
#include "platform/shell/launcher.h"
#include "tests/platform/gdi/canvas_fixture.h"
#include "tests/support/temp_home.h"

using corvale::gdi::testing::MemoryCanvas;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// All of a canvas's pixels read once, for loops over many of them.
struct Snapshot {
    // Reading every pixel once spares a per-pixel query in loops over whole areas.
    explicit Snapshot(const MemoryCanvas& canvas) { corvale::gdi::ReadBitmapPixels(canvas.bitmap(), &w, &h, &pixels); }
    COLORREF At(int x, int y) const {
        // Indexes row by row with no bounds check, so callers keep x below w and y below h.
        return corvale::gdi::ColorFromPixel(pixels[static_cast<std::size_t>(y) * w + x]);
    }
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> pixels;
};

class HtmlDrawerTest : public ::testing::Test {
protected:
    // Members are built in declaration order (drawer, canvas, then dc), so the canvas exists
    // before its handle is wrapped.
    HtmlDrawerTest() : canvas(400, 300), dc(CDC::FromHandle(canvas.dc())) {}

    CSize Measure(const char* markup) { return drawer.MeasureOutput(dc, markup); }
    // Draw always measures first and then draws into rect, which defaults to the whole canvas.
    void Draw(const char* markup, CRect rect = CRect(0, 0, 400, 300)) {
        drawer.MeasureOutput(dc, markup);
        drawer.DrawOutput(dc, markup, rect);
    }
    int TextWidth(const char* text, int size = 0) {
        // The width of plain text in the body font (or a font of the given size).
        CString markup = size ? CString("<font size=") + std::to_string(size).c_str() + "px>" + text : CString(text);
        // Every measured width here exceeds the content by 2, as the tab-stop cases show with 32 +
        // 2.
        return Measure(markup).cx - 2;
    }

    CPPHtmlDrawer drawer;
    MemoryCanvas canvas;
    CDC* dc;
};

TEST_F(HtmlDrawerTest, NestedBoldDoublesAndClosingTagsRestore) {
    struct Case {
        const char* markup;
        int weight;
    };
    // Normal weight is 400. Each <b> doubles it, to 800 and then at most 900, and a closing </b>
    // restores the weight before its tag. An unmatched </font> is ignored, and closing <i> leaves
    // an open <b> in force.
    const Case cases[] = {{"<b>x", 800},
                          {"<b><b>x", 900},
                          {"<b><b>x</b>", 800},
                          {"<b><b>x</b></b>", 400},
                          {"</font><b>x</font>", 800},
                          {"<i><b>x</i>", 800}};
    for (const Case& c : cases) {
        Measure(c.markup);
        EXPECT_EQ(c.weight, drawer.GetLogFont().lfWeight) << c.markup;
    }
    // The face name comes back lower-cased, and in style the letters after + switch italic and
    // underline on.
    Measure("<font face=Arial style=-b+iu>x");
    EXPECT_STREQ("arial", drawer.GetLogFont().lfFaceName);
    EXPECT_EQ(1, drawer.GetLogFont().lfItalic);
    EXPECT_EQ(1, drawer.GetLogFont().lfUnderline);
}

TEST_F(HtmlDrawerTest, DoubledLessThanIsALiteral) {
    // An unknown tag adds no width, while a doubled '<' prints one '<' and so widens the text.
    EXPECT_EQ(TextWidth("ab"), TextWidth("a<unknown>b"));
    const int literal = TextWidth("a<<b");
    EXPECT_GT(literal, TextWidth("ab"));
    MemoryCanvas text(100, 30);
    HDC hdc = text.dc();
    CPPHtmlDrawer plain;
    // MarkupLiteral turns plain text into markup that measures like the hand-escaped "a<<b". The
    // separate drawer and canvas show it depends on no fixture state.
    CSize size = plain.MeasureOutput(CDC::FromHandle(hdc), CPPHtmlDrawer::MarkupLiteral("a<b"));
    EXPECT_EQ(literal + 2, size.cx);
}

TEST_F(HtmlDrawerTest, TabStopsEveryThirtyTwoPixels) {
    struct Case {
        const char* markup;
        int width;
    };
    // Stops fall every 32 pixels: <t> moves to the next one, <t=n> moves n stops, and 0 counts as
    // 1. After a 40-pixel rule the next stop is 64. A position already on a stop (64) still
    // advances a full stop, to 96. A tab character acts like <t>, and 100000 stops are held to
    // 100, which is 3200 pixels.
    const Case cases[] = {{"<t>", 32},
                          {"<t=2>", 64},
                          {"<t=0>", 32},
                          {"<hr width=40><t>", 64},
                          {"<hr width=40><t=2>", 96},
                          {"<hr width=64><t>", 96},
                          {"<hr width=40>\t", 64},
                          {"<t=100000>", 3200}};
    for (const Case& c : cases)
        EXPECT_EQ(c.width + 2, Measure(c.markup).cx) << c.markup;
}

TEST_F(HtmlDrawerTest, LineBreaksRepeatTheLineHeight) {
    // One line height is the single-line height minus the 2-pixel margin.
    const int one = Measure("x").cy - 2;
    EXPECT_EQ(2 * one + 2, Measure("x<br>y").cy);
    // <br=3> adds three breaks, so two lines of text make four lines in all.
    EXPECT_EQ(4 * one + 2, Measure("x<br=3>y").cy);
    EXPECT_EQ(2 * one + 2, Measure("x\ny").cy);
    // With control characters not treated as tags, '\n' adds no line; the setting is put back
    // before the next measure.
    drawer.SetControlCharsAsTags(FALSE);
    EXPECT_EQ(one + 2, Measure("x\ny").cy);
    drawer.SetControlCharsAsTags(TRUE);
    // A huge count is held, so the height stays finite and positive.
    EXPECT_EQ(101 * one + 2, Measure("x<br=99999999999>y").cy);
}

TEST_F(HtmlDrawerTest, RuleOfHalfTheWidthSpansHalfTheRectangle) {
    // Measuring a percentage rule beside a 200-pixel rule still yields at least 200 pixels of
    // content.
    CSize size = Measure("<hr width=50% size=2 color=red><br><hr width=200>");
    EXPECT_GE(size.cx - 2, 200);
    // Drawn into a 201-pixel rectangle, the 50% rule starts at 0, ends within one pixel of 100,
    // and is red across its middle row.
    Draw("<hr width=50% size=2 color=red>", CRect(0, 0, 201, 40));
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_EQ(0, ink.left);
    EXPECT_NEAR(100, ink.right, 1);
    EXPECT_EQ(kRed, canvas.At(50, (ink.top + ink.bottom) / 2));
}

TEST_F(HtmlDrawerTest, HoveredLinkUsesTheHoverRule) {
    // Both link rules are set and the hot link is index 0 before drawing, so the first link must
    // draw only in red and the second only in blue.
    drawer.SetCssStyle("a:hover", "color:red");
    drawer.SetCssStyle("a:link", "color:blue");
    const char* markup = "<font size=30px><a href=\"http://one\">WWW</a> <a href=\"http://two\">WWW</a>";
    drawer.SetHotLink(0);
    Draw(markup);
    const auto& areas = drawer.GetHyperlinkAreas();
    ASSERT_EQ(2u, areas.size());
    EXPECT_EQ(0, areas[0].nIndexLink);
    EXPECT_EQ(1, areas[1].nIndexLink);
    EXPECT_STREQ("http://two", areas[1].sHyperlink);
    const Snapshot shot(canvas);
    // Counts pixels of one colour inside a link's area, from left and top up to but excluding
    // right and bottom.
    auto count = [&](const HyperlinkArea& a, COLORREF color) {
        int n = 0;
        for (int y = a.top; y < a.bottom; ++y)
            for (int x = a.left; x < a.right; ++x)
                n += shot.At(x, y) == color;
        return n;
    };
    EXPECT_GT(count(areas[0], kRed), 0);
    EXPECT_EQ(0, count(areas[0], kBlue));
    EXPECT_GT(count(areas[1], kBlue), 0);
    EXPECT_EQ(0, count(areas[1], kRed));
}

TEST_F(HtmlDrawerTest, HoverNotificationsOnlyOnChange) {
    struct Recorder {
        // Records the wParam of every WM_APP + 1 message in a static list, so the test can read
        // what the drawer sent.
        static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_APP + 1)
                received().push_back(static_cast<int>(wParam));
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
        static std::vector<int>& received() {
            static std::vector<int> list;
            return list;
        }
    };
    WNDCLASSA wc{};
    wc.lpfnWndProc = Recorder::Proc;
    wc.lpszClassName = "HtmlDrawerHoverTarget";
    RegisterClassA(&wc);
    HWND target = CreateWindowExA(0, "HtmlDrawerHoverTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                  nullptr);
    // The list is read straight after the OnSetCursor calls with no message loop, so the
    // notifications must arrive before those calls return.
    drawer.SetHoverNotify(target, WM_APP + 1);
    Draw("<a href=\"http://one\">first</a> and <a msg=\"two\">second</a>");
    const auto areas = drawer.GetHyperlinkAreas();
    ASSERT_EQ(2u, areas.size());
    Recorder::received().clear();
    // Two points on the first link, one on the second, then two off any link: only changes are
    // reported, giving 0, then 1, then -2 on leaving. The msg= link counts as a link area too.
    drawer.OnSetCursor(CPoint(areas[0].left + 1, areas[0].top + 1));
    drawer.OnSetCursor(CPoint(areas[0].left + 2, areas[0].top + 1));
    drawer.OnSetCursor(CPoint(areas[1].left + 1, areas[1].top + 1));
    drawer.OnSetCursor(CPoint(399, 299));
    drawer.OnSetCursor(CPoint(398, 299));
    EXPECT_EQ((std::vector<int>{0, 1, -2}), Recorder::received());
    DestroyWindow(target);
}

TEST_F(HtmlDrawerTest, LinksOpenOnlyWebAndMailAddressesAsOneArgument) {
    corvale::shell::LaunchRecorder recorder;
    // The recorder captures launches instead of running them; it is cleared at the end so no later
    // test sees it.
    corvale::shell::SetLauncherRecorder(&recorder);
    Draw("<a href=\"http://x/a b\">web</a><br><a href=\"file:///bin/sh\">file</a><br><a href=\"mailto:a@b\">m</a>");
    const auto areas = drawer.GetHyperlinkAreas();
    ASSERT_EQ(3u, areas.size());
    drawer.OnLButtonDown(CPoint(areas[0].left, areas[0].top));
    // The web link launches once with two arguments, the URL kept whole, space included, in
    // argv[1].
    ASSERT_EQ(1u, recorder.launches.size());
    ASSERT_EQ(2u, recorder.launches[0].argv.size());
    EXPECT_EQ("http://x/a b", recorder.launches[0].argv[1]);
    // A file: link launches nothing. GotoURL returns 32 or less, as ShellExecute does on failure,
    // for file URLs, bare paths and javascript: alike.
    drawer.OnLButtonDown(CPoint(areas[1].left, areas[1].top));
    EXPECT_EQ(1u, recorder.launches.size());
    EXPECT_LE(reinterpret_cast<INT_PTR>(drawer.GotoURL("file:///bin/sh")), 32);
    EXPECT_LE(reinterpret_cast<INT_PTR>(drawer.GotoURL("/bin/sh")), 32);
    EXPECT_LE(reinterpret_cast<INT_PTR>(drawer.GotoURL("javascript:alert(1)")), 32);
    // mailto: addresses are launched like web links.
    drawer.OnLButtonDown(CPoint(areas[2].left, areas[2].top));
    ASSERT_EQ(2u, recorder.launches.size());
    EXPECT_EQ("mailto:a@b", recorder.launches[1].argv[1]);
    corvale::shell::SetLauncherRecorder(nullptr);
}

TEST_F(HtmlDrawerTest, ColumnSpanWidensBothColumnsEvenly) {
    // The columns measure 30 and 40, a total of 70. The spanned cell needs 100, so the 30 left
    // over is split evenly, 15 each, giving 45 and 55.
    Measure("<table cellpadding=0><tr><td><hr width=30></td><td><hr width=40></td></tr>"
            "<tr><td colspan=2><hr width=100></td></tr></table>");
    ASSERT_EQ(1u, drawer.GetTables().size());
    EXPECT_EQ((std::vector<int>{45, 55}), drawer.GetTables()[0].columnWidths);
}

TEST_F(HtmlDrawerTest, RowSpanRemainderGoesToTheFirstRow) {
    // The rowspan cell's height is shared over its three rows and the leftover pixel goes to the
    // first row, giving 10, 9 and 9; the table still has two columns.
    Measure("<table cellpadding=0><tr><td rowspan=3><hr size=20></td><td><hr></td></tr>"
            "<tr><td><hr></td></tr><tr><td><hr></td></tr></table>");
    ASSERT_EQ(1u, drawer.GetTables().size());
    EXPECT_EQ((std::vector<int>{10, 9, 9}), drawer.GetTables()[0].rowHeights);
    EXPECT_EQ(2u, drawer.GetTables()[0].columnWidths.size());
}

TEST_F(HtmlDrawerTest, PercentTableWidthMeasuresTheWholeFromItsContent) {
    // A 120-pixel cell in a 50% table makes the whole 240, plus the 2-pixel margin; a fixed width
    // of 150 is used as given.
    EXPECT_EQ(242, Measure("<table width=50% cellpadding=0><tr><td><hr width=120></td></tr></table>").cx);
    // 0% counts as 1%: a hundred times the content, held to the longest length.
    EXPECT_EQ(10002, Measure("<table width=0% cellpadding=0><tr><td><hr width=120></td></tr></table>").cx);
    EXPECT_EQ(152, Measure("<table width=150 cellpadding=0><tr><td><hr width=120></td></tr></table>").cx);
}

TEST_F(HtmlDrawerTest, CellBackgroundAndSolidBorder) {
    Draw("<table cellpadding=4 border=1 bordercolor=#0000ff><tr><td bgcolor=#ff0000><hr width=30></td></tr></table>");
    // The table frame, then the cell frame one pixel inside it, then the red cell.
    EXPECT_EQ(kBlue, canvas.At(0, 0));
    EXPECT_EQ(kBlue, canvas.At(1, 1));
    EXPECT_EQ(kRed, canvas.At(3, 3));
    EXPECT_EQ(kRed, canvas.At(10, 5));
}

TEST_F(HtmlDrawerTest, NestedTableStaysInsideItsCell) {
    const char* markup = "<table cellpadding=3 border=1><tr><td>"
                         "<table bgcolor=#ff0000 cellpadding=0><tr><td><hr width=20 size=10></td></tr></table>"
                         "</td><td><hr width=50></td></tr><tr><td>x</td><td>y</td></tr></table>";
    Draw(markup, CRect(0, 0, 200, 150));
    // Both tables are listed, the outer one first, so index 0 gives the outer table's two rows.
    ASSERT_EQ(2u, drawer.GetTables().size());
    EXPECT_EQ(2u, drawer.GetTables()[0].rowHeights.size());
    // The red nested table lies within the first cell of the first row.
    const int firstRow = drawer.GetTables()[0].rowHeights[0];
    const Snapshot shot(canvas);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    // Finds the bounding box of every red pixel, which should be the nested table's background
    // alone.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (shot.At(x, y) == kRed) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0) << "the nested table was not drawn";
    // The outer border and the cell frame take rows and columns 0 and 1, so red must start at 2 or
    // later and end within the first row's height.
    EXPECT_GE(minX, 2);
    EXPECT_GE(minY, 2);
    EXPECT_LT(maxY, firstRow + 1);
    EXPECT_LT(maxX, 1 + drawer.GetTables()[0].columnWidths[0] + 100);
}

TEST_F(HtmlDrawerTest, CellsOutsideTheGridAreDropped) {
    // Each markup breaks the grid in a different way: a rowspan past the last row, extra cells in
    // a later row, a colspan of 9, a cell outside any row, "<tr>" inside an attribute value, and
    // unclosed and empty tables.
    const char* markups[] = {
        "<table><tr><td rowspan=5>a</td><td>b</td></tr><tr><td>c</td><td>d</td><td>e</td></tr></table>",
        "<table><tr><td colspan=9>a</td></tr><tr><td>b</td><td>c</td></tr><tr><td rowspan=2>z</td></tr></table>",
        "<table><td>no row</td><tr></tr><tr><td>x</td></table><td>after</td>",
        "<table><tr><td x=\"<tr>\">a<td>b</tr></table>",
        "<table><tr><td>open",
        "<table>",
    };
    for (const char* markup : markups) {
        CSize size = Measure(markup);
        drawer.DrawOutput(dc, markup, CRect(0, 0, 400, 300));
        EXPECT_GT(size.cx, 0) << markup;
        for (const HtmlTableLayout& t : drawer.GetTables()) {
            // Every laid-out table keeps one cell row per row height and one cell per column in
            // each row, whatever the markup.
            EXPECT_EQ(t.rowHeights.size(), t.cells.size()) << markup;
            for (const auto& row : t.cells)
                EXPECT_EQ(t.columnWidths.size(), row.size()) << markup;
        }
    }
}

TEST_F(HtmlDrawerTest, DeeplyNestedTablesAreNotLaidOut) {
    std::string markup;
    for (int i = 0; i < 40; ++i)
        markup += "<table><tr><td>";
    markup += "deep";
    for (int i = 0; i < 40; ++i)
        markup += "</td></tr></table>";
    Measure(markup.c_str());
    // Forty levels are given but only 32 tables are laid out, and drawing the same markup must
    // still return.
    EXPECT_EQ(32u, drawer.GetTables().size());
    drawer.DrawOutput(dc, markup.c_str(), CRect(0, 0, 400, 300));
}

TEST_F(HtmlDrawerTest, MarkupNamesNoFilesLibrariesOrRawHandles) {
    // A real bitmap file: markup must not read it.
    std::string folder = corvale::test::MakeTempFolder("tipimage");
    std::string file = folder + "/image.bmp";
    {
        HBITMAP bitmap = CreateCompatibleBitmap(canvas.dc(), 16, 16);
        auto bytes = corvale::gdi::BmpFileFromBitmap(bitmap, false);
        FILE* out = fopen(file.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        fwrite(bytes.data(), 1, bytes.size(), out);
        fclose(out);
        DeleteObject(bitmap);
    }
    // Each markup names a file, a DLL resource or a file: background.
    const std::string images[] = {"<bmp file=\"" + file + "\">", "<icon file=\"" + file + "\">",
                                  "<bmp srcdll=dbghelp.dll iddll=1>", "<string srcdll=dbghelp.dll iddll=1>",
                                  "<table background=\"file:" + file + "\"><tr><td>x</td></tr></table>"};
    for (const std::string& markup : images) {
        canvas.Fill(kWhite);
        Draw(markup.c_str());
        // Only the table markup has 't' at index 1; every other markup must leave the canvas
        // white.
        if (markup[1] != 't') {
            EXPECT_EQ(0, canvas.InkBox(kWhite).right) << markup;
        } else {
            // The table draws its text, but no tile of the file's bitmap (black).
            EXPECT_EQ(0, canvas.Count(RGB(0, 0, 0)) > 200 ? 1 : 0) << markup;
        }
    }
    // No markup may have loaded the library into the process.
    EXPECT_EQ(nullptr, GetModuleHandle("dbghelp.dll"));

    // An icon the program did not hand over draws nothing, one it registered does.
    std::vector<std::uint32_t> pixels(32 * 32, corvale::gdi::PixelFromColor(kRed));
    HBITMAP colour = corvale::gdi::CreateBitmapFromPixels(32, 32, pixels.data());
    // An all-zero mask makes every icon pixel opaque, so a drawn icon shows exactly 32 × 32 red
    // pixels.
    std::vector<std::uint32_t> maskPixels(32 * 32, 0);
    HBITMAP mask = corvale::gdi::CreateBitmapFromPixels(32, 32, maskPixels.data());
    ICONINFO info{TRUE, 16, 16, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    CString markup;
    // The handle is written into the markup as hexadecimal.
    markup.Format("<icon handle=0x%X>", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(icon)));
    canvas.Fill(kWhite);
    Draw(markup);
    EXPECT_EQ(0, canvas.Count(kRed));
    drawer.RegisterIcon(icon);
    Draw(markup);
    EXPECT_EQ(32 * 32, canvas.Count(kRed));
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

TEST_F(HtmlDrawerTest, ImageListEntriesDrawFromTheDrawersList) {
    std::vector<std::uint32_t> pixels(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            pixels[y * 32 + x] = corvale::gdi::PixelFromColor(x < 16 ? kRed : kBlue);
    HBITMAP strip = corvale::gdi::CreateBitmapFromPixels(32, 16, pixels.data());
    // The strip holds two 16-pixel images, red at index 0 and blue at index 1, with green as the
    // mask colour. Deleting the strip straight after shows the drawer keeps what it needs.
    drawer.SetImageList(strip, 16, 16, 2, RGB(0, 255, 0));
    DeleteObject(strip);
    Draw("<ilst index=1>");
    EXPECT_EQ(16 * 16, canvas.Count(kBlue));
    EXPECT_EQ(0, canvas.Count(kRed));
    canvas.Fill(kWhite);
    // Index 2 and 99999 are past the two images, so nothing is drawn.
    Draw("<ilst index=2><ilst index=99999>");
    EXPECT_EQ(0, canvas.InkBox(kWhite).right);
}

TEST_F(HtmlDrawerTest, AnyTextIsSafe) {
    // The inputs include unfinished tags, huge and negative numbers, a long face name, bad colours
    // and effects, stray closing tags and every heading and text tag. Each must measure to at
    // least 1×1 and draw without failing.
    const char* markups[] = {
        "<", "<<", "<>", "</>", "< >", "<=>", "<br=>", "<t=-5>", "<font size=99999999999999999999>x",
        "<font face=\"" "0123456789012345678901234567890123456789" "\">x", "<hr width=999999%>",
        "<hr width=-5% size=-9999999>", "<table width=-1%><tr><td>x", "<table><tr><td colspan=-1 rowspan=0>x",
        "<a href=\"", "<a href=\"x\"", "<span class>x</span>", "<span class=\"\">x",
        "<table bgeffect=metal width=30><tr><td bgeffect=hardbump>x</td></tr></table>",
        "<table bgeffect=99999 bgcolor=#zzzzzz><tr><td>x</td></tr></table>", "\t\n\r<t>\t",
        "<string idres=99999999>", "<ilst index=99999999 idres=1 cx=0 cy=0>", "<bmp idres=1 width=0% height=0%>",
        "</table></tr></td><td><tr>", "<h1><h2><h3><h4><h5><h6><code><pre><big><small><sub><sup>x",
    };
    for (const char* markup : markups) {
        CSize size = Measure(markup);
        EXPECT_GE(size.cx, 1) << markup;
        EXPECT_GE(size.cy, 1) << markup;
        drawer.DrawOutput(dc, markup, CRect(0, 0, 400, 300));
    }
}

}  // namespace
