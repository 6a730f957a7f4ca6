#include "platform/gdi/user_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/gdi/canvas_fixture.h"

namespace corvale::gdi {
namespace {

using testing::MemoryCanvas;
using testing::RectText;

constexpr int kBtnFace = 15, kBtnShadow = 16, kBtnHighlight = 20, k3dDkShadow = 21, k3dLight = 22;

struct EdgeCase {
    const char* name;
    UINT edge;
    COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

TEST(UserDrawTest, EdgesPaintTheirRingsInTheThreeDColours) {
    const EdgeCase cases[] = {
        {"raised", EDGE_RAISED, SysColor(k3dLight), SysColor(k3dDkShadow), SysColor(kBtnHighlight), SysColor(kBtnShadow)},
        {"sunken", EDGE_SUNKEN, SysColor(kBtnShadow), SysColor(kBtnHighlight), SysColor(k3dDkShadow), SysColor(k3dLight)},
        {"etched", EDGE_ETCHED, SysColor(kBtnShadow), SysColor(kBtnHighlight), SysColor(kBtnHighlight), SysColor(kBtnShadow)},
    };
    for (const EdgeCase& c : cases) {
        MemoryCanvas canvas(10, 10, RGB(1, 2, 3));
        RECT r{0, 0, 10, 10};
        DrawEdge(canvas.dc(), &r, c.edge, BF_RECT | BF_ADJUST | BF_MIDDLE);
        EXPECT_EQ(canvas.At(0, 0), c.outerTopLeft) << c.name;
        EXPECT_EQ(canvas.At(9, 9), c.outerBottomRight) << c.name;
        EXPECT_EQ(canvas.At(9, 0), c.outerBottomRight) << c.name << ": bottom-right colours win the corners";
        EXPECT_EQ(canvas.At(1, 1), c.innerTopLeft) << c.name;
        EXPECT_EQ(canvas.At(8, 8), c.innerBottomRight) << c.name;
        EXPECT_EQ(canvas.At(5, 5), SysColor(kBtnFace)) << c.name;
        EXPECT_EQ(RectText(r), RectText({2, 2, 8, 8})) << c.name << ": BF_ADJUST gives the inside";
    }
}

TEST(UserDrawTest, SoftEdgesPutTheStrongerTopLeftColourOutside) {
    const EdgeCase cases[] = {
        {"raised", EDGE_RAISED, SysColor(kBtnHighlight), SysColor(k3dDkShadow), SysColor(k3dLight), SysColor(kBtnShadow)},
        {"sunken", EDGE_SUNKEN, SysColor(k3dDkShadow), SysColor(kBtnHighlight), SysColor(kBtnShadow), SysColor(k3dLight)},
    };
    for (const EdgeCase& c : cases) {
        MemoryCanvas canvas(10, 10, RGB(1, 2, 3));
        RECT r{0, 0, 10, 10};
        DrawEdge(canvas.dc(), &r, c.edge, BF_RECT | BF_SOFT);
        EXPECT_EQ(canvas.At(0, 0), c.outerTopLeft) << c.name;
        EXPECT_EQ(canvas.At(1, 1), c.innerTopLeft) << c.name;
        EXPECT_EQ(canvas.At(9, 9), c.outerBottomRight) << c.name << ": bottom-right colours stay";
        EXPECT_EQ(canvas.At(8, 8), c.innerBottomRight) << c.name;
        EXPECT_EQ(canvas.At(5, 5), RGB(1, 2, 3)) << c.name;
    }
}

TEST(UserDrawTest, DiagonalEdgesCrossTheRectangleToTheNamedCorner) {
    struct Case {
        UINT ends;
        POINT from, to;   // first and last pixel of the outer line
        COLORREF outer;   // raised: top-left colour rising, bottom-right falling
    } cases[] = {
        {BF_TOP | BF_RIGHT, {0, 7}, {7, 0}, SysColor(k3dLight)},
        {BF_BOTTOM | BF_LEFT, {0, 7}, {7, 0}, SysColor(k3dLight)},
        {BF_TOP | BF_LEFT, {0, 0}, {7, 7}, SysColor(k3dDkShadow)},
        {BF_BOTTOM | BF_RIGHT, {0, 0}, {7, 7}, SysColor(k3dDkShadow)},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(8, 8, RGB(1, 2, 3));
        RECT r{0, 0, 8, 8};
        DrawEdge(canvas.dc(), &r, BDR_RAISEDOUTER, BF_DIAGONAL | c.ends);
        EXPECT_EQ(canvas.At(c.from.x, c.from.y), c.outer) << c.ends;
        EXPECT_EQ(canvas.At(c.to.x, c.to.y), c.outer) << c.ends;
        EXPECT_EQ(canvas.At(3, c.from.y == 0 ? 3 : 4), c.outer) << c.ends << ": on the diagonal";
        EXPECT_EQ(canvas.At(c.from.y == 0 ? 7 : 0, 0), RGB(1, 2, 3)) << c.ends << ": no frame";
        EXPECT_EQ(canvas.At(c.from.y == 0 ? 0 : 7, 7), RGB(1, 2, 3)) << c.ends << ": no frame";
    }
    MemoryCanvas canvas(8, 8, RGB(1, 2, 3));
    RECT r{0, 0, 8, 8};
    DrawEdge(canvas.dc(), &r, EDGE_RAISED, BF_DIAGONAL_ENDTOPRIGHT);
    EXPECT_EQ(canvas.At(0, 7), SysColor(k3dLight)) << "outer line";
    EXPECT_EQ(canvas.At(1, 7), SysColor(kBtnHighlight)) << "inner line beside it";
}

TEST(UserDrawTest, OnlyTheFlaggedSidesArePainted) {
    MemoryCanvas canvas(6, 6, RGB(1, 2, 3));
    RECT r{0, 0, 6, 6};
    DrawEdge(canvas.dc(), &r, EDGE_ETCHED, BF_TOP);
    EXPECT_EQ(canvas.At(3, 0), SysColor(kBtnShadow));
    EXPECT_EQ(canvas.At(3, 1), SysColor(kBtnHighlight));
    EXPECT_EQ(canvas.At(0, 3), RGB(1, 2, 3));
    EXPECT_EQ(canvas.At(3, 5), RGB(1, 2, 3));
}

TEST(UserDrawTest, FrameControlsDrawTheirGlyphs) {
    struct Case {
        const char* name;
        UINT type, state;
    } cases[] = {
        {"caption close", DFC_CAPTION, DFCS_CAPTIONCLOSE},
        {"scroll up", DFC_SCROLL, DFCS_SCROLLUP},
        {"scroll right", DFC_SCROLL, DFCS_SCROLLRIGHT},
        {"checked box", DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
        {"menu check", DFC_MENU, DFCS_MENUCHECK},
    };
    for (const auto& c : cases) {
        MemoryCanvas canvas(16, 16);
        RECT r{0, 0, 16, 16};
        EXPECT_TRUE(DrawFrameControl(canvas.dc(), &r, c.type, c.state)) << c.name;
        EXPECT_GT(canvas.Count(RGB(0, 0, 0)), 4) << c.name << ": a black glyph is drawn";
    }
    MemoryCanvas unchecked(16, 16);
    RECT r{0, 0, 16, 16};
    DrawFrameControl(unchecked.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK);
    EXPECT_EQ(unchecked.Count(RGB(0, 0, 0)), 0) << "no check mark";
}

TEST(UserDrawTest, DisabledStateEmbossesTheItem) {
    MemoryCanvas canvas(60, 30, SysColor(kBtnFace));
    const char* text = "Off";
    DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), 3, 5, 5, 0, 0, DST_TEXT | DSS_DISABLED);
    EXPECT_GT(canvas.Count(SysColor(kBtnShadow)), 0);
    EXPECT_GT(canvas.Count(SysColor(kBtnHighlight)), 0);
    EXPECT_EQ(canvas.Count(RGB(0, 0, 0)), 0);
}

// Disabled text keeps its weight: its grey and white copies are the glyphs' own unsmoothed
// shape, so the holes of bold letters stay open (smoothed edge pixels must not join the shape).
// A label measured in the caller's font, as buttons measure theirs, shows whole: the
// last stem of "Modify selection" in bold is not cut.
TEST(UserDrawTest, DisabledTextIsTheUnsmoothedGlyphShape) {
    for (const char* text : {"B8e@", "Modify selection"})
    for (int weight : {FW_NORMAL, FW_BOLD}) {
        const int length = static_cast<int>(std::strlen(text));
        HFONT smooth = CreateFont(-11, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        LOGFONT lf{};
        GetObject(smooth, sizeof(lf), &lf);
        lf.lfQuality = NONANTIALIASED_QUALITY;
        HFONT aliased = CreateFontIndirect(&lf);

        MemoryCanvas expected(140, 30, RGB(255, 255, 255));
        HGDIOBJ old = SelectObject(expected.dc(), aliased);
        SetBkMode(expected.dc(), TRANSPARENT);
        SetTextColor(expected.dc(), RGB(0, 0, 0));
        TextOut(expected.dc(), 5, 5, text, length);
        SelectObject(expected.dc(), old);

        MemoryCanvas disabled(140, 30, SysColor(kBtnFace));
        old = SelectObject(disabled.dc(), smooth);
        RECT bounds{0, 0, 0, 0};
        DrawText(disabled.dc(), text, length, &bounds, DT_CALCRECT | DT_SINGLELINE);
        DrawState(disabled.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), static_cast<WPARAM>(length), 5, 5,
                  bounds.right, bounds.bottom, DST_TEXT | DSS_DISABLED);
        SelectObject(disabled.dc(), old);

        EXPECT_GT(expected.Count(RGB(0, 0, 0)), 20) << weight;
        EXPECT_EQ(disabled.Map(SysColor(kBtnShadow)), expected.Map(RGB(0, 0, 0)))
            << text << ", weight " << weight << ": the grey copy is exactly the glyphs' shape";
        DeleteObject(aliased);
        DeleteObject(smooth);
    }
}

// A small arrow button, as an up-down's halves are, keeps a real triangle of three rows
// (5, 3 and 1 pixels) in each direction, so that disabled it still reads as an arrow:
// grey, with its white copy one pixel down and to the right.
TEST(UserDrawTest, SmallDisabledArrowsAreEmbossedTriangles) {
    for (UINT kind : {DFCS_SCROLLUP, DFCS_SCROLLDOWN}) {
        MemoryCanvas canvas(16, 11, RGB(1, 2, 3));
        RECT r{0, 0, 16, 11};
        DrawFrameControl(canvas.dc(), &r, DFC_SCROLL, kind | DFCS_INACTIVE);
        std::vector<int> rows;
        // Inside the button's two-pixel edges: the shadow ring is the same grey.
        for (int y = 2; y < 9; ++y) {
            int grey = 0;
            for (int x = 2; x < 14; ++x)
                grey += canvas.At(x, y) == SysColor(kBtnShadow);
            if (grey)
                rows.push_back(grey);
        }
        const std::vector<int> expected = kind == DFCS_SCROLLUP ? std::vector<int>{1, 3, 5} : std::vector<int>{5, 3, 1};
        EXPECT_EQ(rows, expected) << (kind == DFCS_SCROLLUP ? "up" : "down") << ": grey pixels a row";
        EXPECT_GT(canvas.Count(SysColor(kBtnHighlight)), 20) << "the white copy and the raised edge";
    }
}

// A check box is 13 x 13: a sunken edge of two rings round a white 9 x 9 square, and when
// checked the 7 x 7 tick one pixel in from the square's corner.
TEST(UserDrawTest, ACheckedBoxShowsTheSevenBySevenTick) {
    MemoryCanvas canvas(13, 13, RGB(1, 2, 3));
    RECT r{0, 0, 13, 13};
    DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    const std::vector<std::string> expected = {
        ".............", ".............", ".............", ".........#...", "........##...",
        "...#...###...", "...##.###....", "...#####.....", "....###......", ".....#.......",
        ".............", ".............", ".............",
    };
    EXPECT_EQ(canvas.Map(RGB(0, 0, 0)), expected);
    EXPECT_EQ(canvas.At(0, 0), SysColor(kBtnShadow));
    EXPECT_EQ(canvas.At(1, 1), SysColor(k3dDkShadow));
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
}

// A checked push button is latched down: the sunken edge round a checkerboard of the face
// and highlight colours.
TEST(UserDrawTest, ACheckedPushButtonIsSunkenOnACheckeredFace) {
    MemoryCanvas canvas(12, 10, RGB(1, 2, 3));
    RECT r{0, 0, 12, 10};
    ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_CHECKED));
    EXPECT_EQ(canvas.At(0, 0), SysColor(kBtnShadow));
    EXPECT_EQ(canvas.At(1, 1), SysColor(k3dDkShadow));
    EXPECT_EQ(canvas.At(11, 9), SysColor(kBtnHighlight));
    EXPECT_EQ(canvas.At(10, 8), SysColor(k3dLight));
    const COLORREF first = canvas.At(2, 2);
    ASSERT_TRUE(first == SysColor(kBtnFace) || first == SysColor(kBtnHighlight));
    const COLORREF second = first == SysColor(kBtnFace) ? SysColor(kBtnHighlight) : SysColor(kBtnFace);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 10; ++x)
            EXPECT_EQ(canvas.At(x, y), ((x + y) & 1) ? second : first) << x << ", " << y;
}

// The pixels of one colour inside a button's two-pixel edges, as rows of '#' and '.'.
std::vector<std::string> InsideEdges(const MemoryCanvas& canvas, COLORREF ink) {
    std::vector<std::string> inside;
    const std::vector<std::string> map = canvas.Map(ink);
    for (int y = 2; y < canvas.height() - 2; ++y)
        inside.push_back(map[std::size_t(y)].substr(2, std::size_t(canvas.width() - 4)));
    return inside;
}

// The bounding box of a canvas's pixels of one colour (empty when none).
RECT InkOf(const MemoryCanvas& canvas, COLORREF ink) {
    RECT box{canvas.width(), canvas.height(), 0, 0};
    const std::vector<std::string> map = canvas.Map(ink);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (map[std::size_t(y)][std::size_t(x)] == '#')
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                           std::max<LONG>(box.bottom, y + 1)};
    return box.right ? box : RECT{0, 0, 0, 0};
}

// The close cross of a caption button is half the button each way, centred, its strokes
// two pixels wide: 8 x 7 in the 16 x 14 buttons of a caption, 6 x 5 in a 12 x 10 button and
// 5 x 4 in the 10 x 10 buttons of a tool window's caption.
TEST(UserDrawTest, TheCloseCrossIsHalfItsButton) {
    struct Case {
        int width, height;
        std::vector<std::string> cross;  // the black pixels inside the button's edges
    } cases[] = {
        {16, 14, {"............", "............", "..##....##..", "...##..##...", "....####....", ".....##.....",
                  "....####....", "...##..##...", "..##....##..", "............"}},
        {12, 10, {"........", ".##..##.", "..####..", "...##...", "..####..", ".##..##."}},
        {10, 10, {"......", ".##.##", "..###.", "..###.", ".##.##", "......"}},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(c.width, c.height, RGB(1, 2, 3));
        RECT r{0, 0, c.width, c.height};
        ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_CAPTION, DFCS_CAPTIONCLOSE));
        EXPECT_EQ(InsideEdges(canvas, RGB(0, 0, 0)), c.cross) << c.width << " x " << c.height;
        EXPECT_EQ(canvas.At(1, 1), SysColor(kBtnHighlight)) << c.width << " x " << c.height << ": the edge stays whole";
        EXPECT_EQ(canvas.At(c.width - 2, c.height - 2), SysColor(kBtnShadow)) << c.width << " x " << c.height;
    }
}

// Every caption glyph is drawn inside the button's edges, in any size of button; disabled,
// it is grey where it was black.
TEST(UserDrawTest, CaptionGlyphsLieInsideTheirButtonsEdges) {
    const UINT kinds[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP};
    const SIZE sizes[] = {{16, 14}, {12, 10}, {10, 10}, {22, 20}};
    for (UINT kind : kinds) {
        for (SIZE size : sizes) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", " + std::to_string(size.cx) + " x " +
                         std::to_string(size.cy));
            MemoryCanvas canvas(size.cx, size.cy, RGB(1, 2, 3));
            RECT r{0, 0, size.cx, size.cy};
            ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_CAPTION, kind));
            const RECT glyph = InkOf(canvas, RGB(0, 0, 0));
            ASSERT_GE(canvas.Count(RGB(0, 0, 0)), 3) << "a glyph is drawn";
            EXPECT_GE(glyph.left, 2);
            EXPECT_LE(glyph.right, size.cx - 2);
            EXPECT_GE(glyph.top, 2);
            EXPECT_LE(glyph.bottom, size.cy - 2);

            MemoryCanvas disabled(size.cx, size.cy, RGB(1, 2, 3));
            DrawFrameControl(disabled.dc(), &r, DFC_CAPTION, kind | DFCS_INACTIVE);
            EXPECT_EQ(disabled.Count(RGB(0, 0, 0)), 0);
            EXPECT_EQ(InsideEdges(disabled, SysColor(kBtnShadow)), InsideEdges(canvas, RGB(0, 0, 0)))
                << "the grey glyph where the black one was";
        }
    }
}

// An icon is drawn at its own size whatever box it is given: a larger box is not
// filled by stretching, a smaller one cuts it. Disabled, its shape stays as large.
TEST(UserDrawTest, IconsKeepTheirSizeInAnyBox) {
    std::vector<std::uint32_t> red(4 * 4, PixelFromColor(RGB(255, 0, 0)));
    HBITMAP colour = CreateBitmapFromPixels(4, 4, red.data());
    const BYTE maskBits[8] = {};  // every pixel opaque
    HBITMAP mask = CreateBitmap(4, 4, 1, 1, maskBits);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    struct Case {
        int cx, cy;
        UINT state;
        COLORREF ink;
        int count;
    } cases[] = {
        {0, 0, DSS_NORMAL, RGB(255, 0, 0), 16},
        {40, 20, DSS_NORMAL, RGB(255, 0, 0), 16},
        {2, 3, DSS_NORMAL, RGB(255, 0, 0), 6},
        {40, 20, DSS_DISABLED, SysColor(kBtnShadow), 16},
    };
    for (const Case& c : cases) {
        MemoryCanvas canvas(60, 30, RGB(0, 255, 0));
        EXPECT_TRUE(DrawState(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, 5, 5, c.cx, c.cy,
                              DST_ICON | c.state));
        EXPECT_EQ(canvas.Count(c.ink), c.count) << c.cx << " x " << c.cy;
        EXPECT_EQ(canvas.At(5, 5), c.ink) << c.cx << " x " << c.cy;
    }
    DestroyIcon(icon);
    DeleteObject(colour);
    DeleteObject(mask);
}

}  // namespace
}  // namespace corvale::gdi

namespace corvale::gdi {
namespace {

TEST(UserDrawTest, GrayStringDrawsInTheGreyTextColour) {
    testing::MemoryCanvas canvas(60, 30);
    const char* text = "Grey";
    GrayString(canvas.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(text), 4, 2, 2, 0, 0);
    EXPECT_GT(canvas.Count(SysColor(17)), 0);
    EXPECT_EQ(canvas.Count(RGB(0, 0, 0)), 0);
}

}  // namespace
}  // namespace corvale::gdi
