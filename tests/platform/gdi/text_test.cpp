/*
 * Checks the text side of the GDI layer on MemoryCanvas drawing surfaces. The tests cover the
 * Windows layout of the font records, how face names map to font files, metrics and extents
 * (including UTF-8 and UTF-16 input), and drawing with alignment, opaque backgrounds, clipping,
 * rotation and quality. They also cover the Marlett symbols, font enumeration, tab stops, and how
 * glyphs blend over one colour or mixed colours. Each drawing test selects a font into the canvas
 * DC, draws, and reads the result through InkBox, Count, Map or Pixels. It then selects
 * SYSTEM_FONT back before deleting its font, so the DC never holds a deleted handle.
 */
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;
using testing::RectText;

// The colour that tests pass to InkBox and Count as the untouched background.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Only height, weight and escapement vary between fonts; orientation is set equal to escapement,
// and a width of 0 leaves the character width to the face.
HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
    return CreateFont(height, 0, escapement, escapement, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// strlen counts bytes, so a UTF-8 character reaches GetTextExtentPoint32 as two or more bytes of
// the count.
SIZE Extent(HDC dc, const char* text) {
    SIZE s{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &s);
    return s;
}

TEST(TextTest, LogFontHasTheWindowsLayout) {
    // Five LONG fields (20 bytes) and eight BYTE fields put lfFaceName at offset 28, and its 32
    // bytes bring the total to 60. TEXTMETRICA's eleven LONGs, four chars and five bytes make 53
    // bytes, padded to 56.
    EXPECT_EQ(sizeof(LOGFONTA), 60u);
    EXPECT_EQ(offsetof(LOGFONTA, lfFaceName), 28u);
    EXPECT_EQ(sizeof(TEXTMETRICA), 56u);
}

TEST(TextTest, LongFaceNamesAreCutInsideTheirField) {
    // The face name field holds 32 bytes, so a longer name keeps 31 characters plus the
    // terminator.
    HFONT font = MakeFont("A face name that is much longer than thirty-one characters", -12);
    LOGFONTA lf;
    ASSERT_EQ(GetObject(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(std::strlen(lf.lfFaceName), 31u);
    EXPECT_EQ(lf.lfHeight, -12);
    DeleteObject(font);
}

TEST(TextTest, FaceNamesMapToInstalledFonts) {
    struct FaceCase {
        const char* face;
        int weight;
        const char* fileContains;
    } cases[] = {
        {"MS Sans Serif", FW_NORMAL, "LiberationSans-Regular"},
        {"MS Shell Dlg", FW_NORMAL, "LiberationSans-Regular"},
        {"Tahoma", FW_BOLD, "LiberationSans-Bold"},
        {"Verdana", FW_NORMAL, "DejaVuSans"},
        {"Arial", FW_NORMAL, "LiberationSans"},
        {"Courier New", FW_NORMAL, "Mono"},
        {"Times New Roman", FW_NORMAL, "Serif"},
        {"Tahoma,,BOLD", FW_NORMAL, "LiberationSans-Regular"},
        // A full name, face and style, is that face in that style.
        {"Tahoma BOLD", FW_NORMAL, "LiberationSans-Bold"},
        {"Arial Italic", FW_NORMAL, "LiberationSans-Italic"},
    };
    // Only a fragment of the resolved path is checked. A style word after a space ("Tahoma BOLD")
    // picks the bold file, but the same word after commas does not.
    for (const auto& c : cases) {
        std::string file = ResolvedFontFile(c.face, c.weight, false);
        EXPECT_NE(file.find(c.fileContains), std::string::npos) << c.face << " resolved to " << file;
    }
}

TEST(TextTest, MetricsFollowTheRequestedHeight) {
    MemoryCanvas canvas(10, 10);
    HFONT font = MakeFont("Arial", -16);
    SelectObject(canvas.dc(), font);
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetrics(canvas.dc(), &tm));
    // With a negative height, the cell height minus the internal leading must equal the 16 asked
    // for.
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16) << "a negative height is the character height";
    EXPECT_GT(tm.tmAveCharWidth, 0);
    HFONT cell = MakeFont("Arial", 20);
    SelectObject(canvas.dc(), cell);
    GetTextMetrics(canvas.dc(), &tm);
    // A positive height of 20 is the whole cell, allowed to differ by one pixel.
    EXPECT_NEAR(tm.tmHeight, 20, 1) << "a positive height is the cell height";
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(cell);
}

TEST(TextTest, AWidthStretchesTheAverageCharacter) {
    MemoryCanvas canvas(10, 10);
    // The second argument sets the average character width directly: 4 pixels for narrow and 16
    // for wide, both at character height 16.
    HFONT narrow = CreateFont(-16, 4, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT wide = CreateFont(-16, 16, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    TEXTMETRICA tm;
    SelectObject(canvas.dc(), narrow);
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmAveCharWidth, 4);
    int narrowWidth = Extent(canvas.dc(), "mmmm").cx;
    SelectObject(canvas.dc(), wide);
    GetTextMetrics(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmAveCharWidth, 16);
    // Width 16 against 4 is a fourfold stretch, and the test asks only that "mmmm" more than
    // doubles.
    EXPECT_GT(Extent(canvas.dc(), "mmmm").cx, 2 * narrowWidth);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 16) << "the height stays";
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(narrow);
    DeleteObject(wide);
}

TEST(TextTest, ExtentsAddUpAndAUtf8SequenceIsOneCharacter) {
    MemoryCanvas canvas(10, 10);
    HFONT font = MakeFont("Tahoma", -13);
    SelectObject(canvas.dc(), font);
    // Extents add up character by character, with no kerning between a and b.
    EXPECT_EQ(Extent(canvas.dc(), "ab").cx, Extent(canvas.dc(), "a").cx + Extent(canvas.dc(), "b").cx);
    INT width = 0;
    // The width of code point 0xE9, to compare with the two-byte UTF-8 string below.
    GetCharWidth32(canvas.dc(), 0xE9, 0xE9, &width);
    EXPECT_EQ(Extent(canvas.dc(), "\xC3\xA9").cx, width) << "U+00E9 written in two bytes";
    SIZE wide{};
    const WCHAR text[] = {u'a', u'b'};
    // The same two characters given as UTF-16 must measure the same as the narrow string.
    GetTextExtentPoint32W(canvas.dc(), text, 2, &wide);
    EXPECT_EQ(wide.cx, Extent(canvas.dc(), "ab").cx);

    INT fit = 0;
    INT dx[4] = {};
    SIZE all{};
    // The limit is the width of "x" plus the two-byte character, 3 bytes in all. The 4-byte string
    // with "y" then fits only 3, and dx gets one entry per byte.
    int limit = Extent(canvas.dc(), "x\xC3\xA9").cx;
    GetTextExtentExPoint(canvas.dc(), "x\xC3\xA9y", 4, limit, &fit, dx, &all);
    EXPECT_EQ(fit, 3) << "fit counts the bytes of whole characters";
    EXPECT_EQ(dx[1], dx[2]) << "both bytes of a character end at the same extent";
    EXPECT_EQ(all.cx, Extent(canvas.dc(), "x\xC3\xA9y").cx);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(TextTest, TextOutInksInsideItsCellAndFollowsTheAlignment) {
    MemoryCanvas canvas(200, 60);
    HFONT font = MakeFont("Arial", -20);
    SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TEXTMETRICA tm;
    GetTextMetrics(canvas.dc(), &tm);
    SIZE size = Extent(canvas.dc(), "Hello");
    // With no SetTextAlign call, y is the top of the cell. So ink from a word without descenders
    // must end at or above the top plus the ascent.
    TextOut(canvas.dc(), 10, 5, "Hello", 5);
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + size.cx + 1);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + tm.tmAscent) << "no descenders in Hello";
    // The ink must span more than half the measured width, so a blank or tiny drawing fails.
    EXPECT_GT(ink.right - ink.left, size.cx / 2);

    canvas.Fill(kWhite);
    // TA_RIGHT makes x the right end of the text, and TA_BASELINE makes y the baseline. The lowest
    // ink row is then 39, and InkBox's exclusive bottom is 40.
    SetTextAlign(canvas.dc(), TA_RIGHT | TA_BASELINE);
    TextOut(canvas.dc(), 150, 40, "Hello", 5);
    ink = canvas.InkBox(kWhite);
    EXPECT_LE(ink.right, 150);
    EXPECT_GE(ink.left, 150 - size.cx - 1);
    EXPECT_EQ(ink.bottom, 40) << "the baseline sits on y";
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

TEST(TextTest, OpaqueBackgroundFillsTheCell) {
    MemoryCanvas canvas(100, 40);
    SetBkColor(canvas.dc(), RGB(0, 0, 255));
    // The background mode is left opaque, so the whole cell from (0,0) to the text extent is
    // filled with blue, and the ink box is exactly that cell.
    TextOut(canvas.dc(), 0, 0, "ab", 2);
    SIZE size = Extent(canvas.dc(), "ab");
    EXPECT_EQ(RectText(canvas.InkBox(kWhite)), RectText({0, 0, size.cx, size.cy}));
}

TEST(TextTest, ExtTextOutClipsAndFillsItsRectangle) {
    MemoryCanvas canvas(100, 40);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    RECT r{5, 5, 30, 25};
    // ETO_OPAQUE fills r with the green background colour even though the mode is TRANSPARENT, and
    // ETO_CLIPPED keeps the W's inside r, so the ink box equals r.
    ExtTextOut(canvas.dc(), 5, 5, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWW", 8, nullptr);
    EXPECT_EQ(RectText(canvas.InkBox(kWhite)), RectText(r));
    // (5,24) is the bottom-left pixel of r and must hold the fill colour.
    EXPECT_EQ(canvas.At(5, 24), RGB(0, 255, 0));
}

TEST(TextTest, EscapementRotatesText) {
    MemoryCanvas canvas(120, 120);
    HFONT font = MakeFont("Arial", -16, FW_NORMAL, 900);
    SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    // 900 tenths of a degree is a quarter turn, so the text runs upwards from (20,100) and its ink
    // is taller than it is wide.
    TextOut(canvas.dc(), 20, 100, "Rotated", 7);
    RECT ink = canvas.InkBox(kWhite);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left) << "900 tenths of a degree runs upwards";
    EXPECT_LE(ink.bottom, 101);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);

    canvas.Fill(RGB(255, 255, 255));
    HFONT upsideDown = MakeFont("Arial", -16, FW_NORMAL, 1800);
    SelectObject(canvas.dc(), upsideDown);
    // At 1800, the text runs leftwards from (100,50) and upside down, so its ink ends at or before
    // x = 100 and y = 50.
    TextOut(canvas.dc(), 100, 50, "Turned", 6);
    ink = canvas.InkBox(kWhite);
    EXPECT_LE(ink.right, 101) << "half a turn runs to the left of the reference point";
    EXPECT_LE(ink.bottom, 51) << "and hangs above it";
    EXPECT_GT(ink.right - ink.left, 20);
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(upsideDown);
}

TEST(TextTest, GlyphsTurnWithTheEscapementWhateverTheOrientation) {
    // In the compatible graphics mode glyphs always stand on the baseline, so the
    // orientation a font asks for changes nothing.
    auto draw = [](int escapement, int orientation) {
        MemoryCanvas canvas(120, 120);
        HFONT font = CreateFont(-16, 0, escapement, orientation, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        SelectObject(canvas.dc(), font);
        SetBkMode(canvas.dc(), TRANSPARENT);
        TextOut(canvas.dc(), 40, 90, "Turn", 4);
        std::vector<std::string> map = canvas.Map(kWhite);
        SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
        return map;
    };
    // For each escapement, the drawing with orientation equal to escapement is the reference that
    // each other orientation must match pixel for pixel.
    for (int escapement : {0, 450, 900}) {
        std::vector<std::string> expected = draw(escapement, escapement);
        for (int orientation : {0, 900, 2700})
            EXPECT_EQ(draw(escapement, orientation), expected) << escapement << " / " << orientation;
    }
}

TEST(TextTest, MarlettArrowsAreDrawnShapes) {
    MemoryCanvas canvas(40, 40);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
    SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    INT width = 0;
    // The symbol cell is one em wide, which for character height 16 is 16 pixels.
    GetCharWidth(canvas.dc(), '6', '6', &width);
    EXPECT_EQ(width, 16) << "symbols are one em wide";
    TextOut(canvas.dc(), 0, 0, "6", 1);
    RECT ink = canvas.InkBox(kWhite);
    ASSERT_LT(ink.top, ink.bottom);
    int topRow = 0, bottomRow = 0;
    // Counts the non-white pixels on the first and last ink rows. A triangle pointing down is
    // wider at its top row.
    for (int x = 0; x < 40; ++x) {
        topRow += canvas.At(x, ink.top) != kWhite;
        bottomRow += canvas.At(x, ink.bottom - 1) != kWhite;
    }
    EXPECT_GT(topRow, bottomRow) << "'6' is a downward triangle";
    canvas.Fill(kWhite);
    TextOut(canvas.dc(), 0, 0, "r", 1);
    // More than ten black pixels shows that 'r' drew a shape, not an empty cell.
    EXPECT_GT(canvas.Count(RGB(0, 0, 0)), 10) << "'r' is the close cross";
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// EnumFonts callback: data carries the address of the caller's vector. Each face is added with "
// (TrueType)" and " (symbol)" tags where they apply. A nonzero return asks for more, so
// enumeration stops once 100 faces are collected.
int CollectFace(const LOGFONTA* lf, const TEXTMETRICA* tm, DWORD type, LPARAM data) {
    auto* faces = reinterpret_cast<std::vector<std::string>*>(data);
    faces->push_back(std::string(lf->lfFaceName) + (type & TRUETYPE_FONTTYPE ? " (TrueType)" : "") +
                     (lf->lfCharSet == SYMBOL_CHARSET ? " (symbol)" : ""));
    EXPECT_GT(tm->tmHeight, 0);
    return faces->size() < 100;
}

TEST(TextTest, EnumFontsGivesTheFixedListOfFaces) {
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    std::vector<std::string> faces;
    EXPECT_TRUE(EnumFonts(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces)));
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Marlett (TrueType) (symbol)"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "MS Sans Serif"), faces.end());
    EXPECT_NE(std::find(faces.begin(), faces.end(), "Tahoma (TrueType)"), faces.end());
    faces.clear();
    // The lowercase "arial" must find exactly the one Arial face, so the name match ignores case.
    EnumFonts(dc, "arial", CollectFace, reinterpret_cast<LPARAM>(&faces));
    EXPECT_EQ(faces, std::vector<std::string>{"Arial (TrueType)"});
    DeleteDC(dc);
}

TEST(TextTest, NonAntialiasedFontsInkOnlyInTheTextColour) {
    MemoryCanvas canvas(100, 30);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
    SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOut(canvas.dc(), 2, 2, "Sharp", 5);
    int black = canvas.Count(RGB(0, 0, 0)), white = canvas.Count(kWhite);
    EXPECT_GT(black, 20);
    // Every one of the 3000 pixels must be pure black or pure white, with no blended edge.
    EXPECT_EQ(black + white, 100 * 30) << "no grey edges";
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
}

// A text takes the same room whatever quality its font is drawn in, as on Windows (whose
// smoothed text keeps the widths of unsmoothed text): a label measured in one and drawn in
// the other, as disabled text is, is neither cut nor moved.
TEST(TextTest, TheQualityOfAFontLeavesItsWidthsAlone) {
    // 4 faces x 2 weights x 3 heights, each measured smoothed and unsmoothed on the same three
    // strings.
    const char* texts[] = {"Modify selection", "Reset all commands", "Wide WMW mm iii 1234567890"};
    for (const char* face : {"MS Shell Dlg", "MS Sans Serif", "Tahoma", "Arial"})
        for (int weight : {FW_NORMAL, FW_BOLD})
            for (int height : {-11, -13, -16}) {
                HFONT smooth = MakeFont(face, height, weight);
                LOGFONT lf{};
                GetObject(smooth, sizeof(lf), &lf);
                // The copy differs from the smoothed font only in lfQuality, so any difference in
                // extent comes from quality alone.
                lf.lfQuality = NONANTIALIASED_QUALITY;
                HFONT aliased = CreateFontIndirect(&lf);
                MemoryCanvas canvas(10, 10);
                for (const char* text : texts) {
                    SelectObject(canvas.dc(), smooth);
                    const SIZE smoothSize = Extent(canvas.dc(), text);
                    SelectObject(canvas.dc(), aliased);
                    const SIZE aliasedSize = Extent(canvas.dc(), text);
                    EXPECT_EQ(smoothSize.cx, aliasedSize.cx) << face << " " << weight << " " << height << ": " << text;
                    EXPECT_EQ(smoothSize.cy, aliasedSize.cy) << face << " " << weight << " " << height << ": " << text;
                }
                SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
                DeleteObject(aliased);
                DeleteObject(smooth);
            }
}

TEST(TextTest, StockFontsExist) {
    for (int index : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT, OEM_FIXED_FONT}) {
        LOGFONTA lf;
        // GetObject must fill a whole LOGFONTA for each stock font; index labels a failure.
        EXPECT_EQ(GetObject(GetStockObject(index), sizeof(lf), &lf), static_cast<int>(sizeof(lf))) << index;
    }
    MemoryCanvas canvas(4, 4);
    SelectObject(canvas.dc(), GetStockObject(ANSI_FIXED_FONT));
    // In a fixed-pitch face, narrow and wide letters take the same room.
    EXPECT_EQ(Extent(canvas.dc(), "iii").cx, Extent(canvas.dc(), "WWW").cx) << "a fixed-pitch face";
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

TEST(TextTest, TabbedTextStopsAtTheGivenPositions) {
    testing::MemoryCanvas canvas(300, 30);
    SetBkMode(canvas.dc(), TRANSPARENT);
    INT stops[1] = {100};
    // The stop at 100 places "b" at 100 from the start, so the low word of the extent is 100 plus
    // the width of b.
    DWORD extent = GetTabbedTextExtent(canvas.dc(), "a\tb", 3, 1, stops);
    SIZE b{};
    GetTextExtentPoint32(canvas.dc(), "b", 1, &b);
    EXPECT_EQ(LOWORD(extent), 100 + b.cx) << "the second column starts at the stop";
    // Drawn at x = 10 with tab origin 10, the stop falls at 110 on the canvas, so b's ink ends
    // between 110 and 110 + b.cx + 1.
    LONG drawn = TabbedTextOut(canvas.dc(), 10, 0, "a\tb", 3, 1, stops, 10);
    EXPECT_EQ(LOWORD(drawn), 100 + b.cx);
    RECT ink = canvas.InkBox(RGB(255, 255, 255));
    EXPECT_GE(ink.right, 110);
    EXPECT_LE(ink.right, 110 + b.cx + 1);
}

// Draws on `canvas` with `font` in one text colour over a transparent background.
template <class Draw>
void DrawInTextColour(const MemoryCanvas& canvas, HFONT font, Draw&& draw) {
    SelectObject(canvas.dc(), font);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), RGB(200, 20, 60));
    draw(canvas.dc());
    // Selecting SYSTEM_FONT back lets the caller delete font right after.
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
}

// Over one background colour a glyph is copied from its blend remembered for that
// colour; over mixed colours each pixel is blended on its own. Both give the same
// pixels, whichever backgrounds came before (three take turns with two remembered).
TEST(TextTest, TextBlendsAlikeOverOneColourAndOverMixedColours) {
    constexpr int kWidth = 280, kHeight = 30;
    const COLORREF kStripe = RGB(1, 2, 3);
    // White and blue come back after yellow, so each colour is drawn again after another one has
    // been used.
    const COLORREF backgrounds[] = {kWhite, RGB(30, 90, 200), RGB(250, 240, 10), kWhite, RGB(30, 90, 200)};
    const char* text = "Grid cell 12px: AVWgy fij";
    const int length = static_cast<int>(std::strlen(text));
    for (const char* face : {"MS Shell Dlg", "Times New Roman"}) {
        HFONT font = MakeFont(face, -13);
        for (COLORREF background : backgrounds) {
            MemoryCanvas plain(kWidth, kHeight, background);
            MemoryCanvas striped(kWidth, kHeight, background);
            // Every other row in another colour: no glyph lies on one colour.
            HBRUSH stripe = CreateSolidBrush(kStripe);
            // Odd rows get the stripe colour, so every glyph covers rows of two colours.
            for (int y = 1; y < kHeight; y += 2) {
                RECT row{0, y, kWidth, y + 1};
                FillRect(striped.dc(), &row, stripe);
            }
            DeleteObject(stripe);
            for (const MemoryCanvas* canvas : {&plain, &striped})
                DrawInTextColour(*canvas, font, [&](HDC dc) { TextOut(dc, 3, 4, text, length); });
            const std::vector<std::uint32_t> expected = plain.Pixels(), drawn = striped.Pixels();
            int inked = 0, differing = 0;
            // Only even rows are compared; those rows keep the same background colour on both
            // canvases.
            for (int y = 0; y < kHeight; y += 2) {
                for (int x = 0; x < kWidth; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                    // Counts pixels changed by the text, so a run that draws nothing cannot pass.
                    inked += ColorFromPixel(expected[at]) != background;
                    differing += expected[at] != drawn[at];
                }
            }
            EXPECT_GT(inked, 50) << face;
            EXPECT_EQ(differing, 0) << face << " over " << std::hex << background;
        }
        DeleteObject(font);
    }
}

// The same with columns of another colour, every other one and one in seven: narrow
// glyphs, wide ones and those between all find the column that breaks their box's one
// colour, wherever in the box it stands.
TEST(TextTest, TextBlendsAlikeOverColumnsOfAnotherColour) {
    constexpr int kWidth = 280, kHeight = 30;
    const COLORREF kStripe = RGB(1, 2, 3);
    const char* text = "il|!.,:;' fjt AVWgy MW mw 12 ecoa";
    const int length = static_cast<int>(std::strlen(text));
    for (const char* face : {"MS Shell Dlg", "Times New Roman"}) {
        HFONT font = MakeFont(face, -13);
        for (int period : {2, 7}) {
            // A column is dark when x % period == period - 1: every odd column for period 2, and
            // columns 6, 13, 20 and so on for period 7.
            auto dark = [&](int x) { return x % period == period - 1; };
            MemoryCanvas plain(kWidth, kHeight, kWhite);
            MemoryCanvas darkCanvas(kWidth, kHeight, kStripe);
            MemoryCanvas striped(kWidth, kHeight, kWhite);
            HBRUSH stripe = CreateSolidBrush(kStripe);
            for (int x = 0; x < kWidth; ++x) {
                RECT column{x, 0, x + 1, kHeight};
                if (dark(x)) FillRect(striped.dc(), &column, stripe);
            }
            DeleteObject(stripe);
            for (const MemoryCanvas* canvas : {&plain, &darkCanvas, &striped})
                DrawInTextColour(*canvas, font, [&](HDC dc) { TextOut(dc, 3, 4, text, length); });
            // Each column as over its own colour alone.
            const std::vector<std::uint32_t> overWhite = plain.Pixels(), overStripe = darkCanvas.Pixels(),
                                             drawn = striped.Pixels();
            int inked = 0, differing = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                    // Each pixel is expected to match the canvas that is wholly its own column's
                    // colour.
                    const std::uint32_t expected = dark(x) ? overStripe[at] : overWhite[at];
                    // Only white columns count as ink, because on a dark column every pixel
                    // differs from white.
                    inked += !dark(x) && ColorFromPixel(expected) != kWhite;
                    differing += expected != drawn[at];
                }
            }
            EXPECT_GT(inked, 50) << face;
            EXPECT_EQ(differing, 0) << face << ", one column in " << period;
        }
        DeleteObject(font);
    }
}

// Glyphs pushed together so that each one's ink meets the one before: a row of a glyph
// that lies on an earlier glyph's ink is blended over that ink, on one colour as on
// mixed colours (rows striped in turn, each row compared where it is plain).
TEST(TextTest, OverlappingGlyphsBlendOverEachOtherAlikeOnOneColourAndOnMixedColours) {
    constexpr int kWidth = 200, kHeight = 30;
    // An L's foot runs under the T after it while the T's bar stays clear of the L:
    // the overlap starts below a glyph's first row.
    const char* text = "LTLTL_T_TWMwmAVgyQ@#%";
    const int count = static_cast<int>(std::strlen(text));
    struct Size {
        const char* face;
        int height, weight, advance;
    };
    // Small glyphs take the narrow row copy, large ones the wide one.
    const Size sizes[] = {{"MS Shell Dlg", -11, FW_NORMAL, 4},
                          {"Times New Roman", -11, FW_NORMAL, 4},
                          {"MS Shell Dlg", -15, FW_BOLD, 5},
                          {"Times New Roman", -15, FW_BOLD, 5}};
    for (const Size& size : sizes) {
        const char* face = size.face;
        // Every character advances the same 4 or 5 pixels, so glyphs wider than that overlap the
        // one before.
        std::vector<INT> dx(static_cast<std::size_t>(count), size.advance);
        HFONT font = MakeFont(face, size.height, size.weight);
        MemoryCanvas plain(kWidth, kHeight, kWhite), oddStriped(kWidth, kHeight, kWhite),
            evenStriped(kWidth, kHeight, kWhite);
        HBRUSH stripe = CreateSolidBrush(RGB(1, 2, 3));
        for (int y = 0; y < kHeight; ++y) {
            RECT row{0, y, kWidth, y + 1};
            // Even rows are striped on evenStriped and odd rows on oddStriped, so each canvas has
            // the other half of its rows still white.
            FillRect((y % 2 ? oddStriped : evenStriped).dc(), &row, stripe);
        }
        DeleteObject(stripe);
        for (const MemoryCanvas* canvas : {&plain, &oddStriped, &evenStriped})
            DrawInTextColour(*canvas, font, [&](HDC dc) {
                ExtTextOut(dc, 6, 5, 0, nullptr, text, static_cast<UINT>(count), dx.data());
            });
        const std::vector<std::uint32_t> expected = plain.Pixels(), odd = oddStriped.Pixels(),
                                         even = evenStriped.Pixels();
        int inked = 0, differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * kWidth + x;
                inked += ColorFromPixel(expected[at]) != kWhite;
                // An odd row is read from evenStriped, where it is white but its neighbours are
                // striped, and an even row from oddStriped. Each row must match the plain canvas
                // exactly.
                differing += expected[at] != (y % 2 ? even[at] : odd[at]);
            }
        }
        EXPECT_GT(inked, 50) << face;
        EXPECT_EQ(differing, 0) << face;
        DeleteObject(font);
    }
}


}  // namespace
}  // namespace corvale::gdi
