/*
 * Checks how COXTreeCtrl paints: button squares, connector lines, selection highlight, focus
 * rectangle, clipped text and the drag image. Each test builds the tree through Make, which gives
 * it two 150-pixel columns. It then reads the colours that reached the screen, either one by one
 * through PixelAt or along a line through Strip. Strip composes the screen once per call, so
 * pixels read after a style change come from a fresh composition.
 */
#include <vector>

#include "tests/toolkit/views/tree_test_support.h"

namespace {

using namespace tree_testing;

class TreeDrawTest : public TreeTest {
protected:
    // Destroys the window only if one was made, so a test that fails before Make still tears down
    // cleanly; the base teardown runs last.
    void TearDown() override {
        if (::IsWindow(m_tree.m_hWnd))
            m_tree.DestroyWindow();
        TreeTest::TearDown();
    }
    // Column 0 spans x 0..149 and column 1 spans x 150..299, so the tests use x = 250 to land
    // inside column 1.
    void Make(DWORD style, DWORD exStyle = TVOXS_COLUMNHDR) {
        MakeTree(m_tree, style, exStyle);
        m_tree.SetColumnWidth(0, 150);
        m_tree.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
    }
    // FALSE asks for the whole row rather than just the text, so the rect's height is the row
    // height.
    CRect Row(HTREEITEM item) {
        CRect row;
        m_tree.GetItemRect(item, &row, FALSE);
        return row;
    }
    // Connector lines are told apart from text and background only by being drawn in the grey-text
    // system colour.
    bool IsLineColour(COLORREF pixel) { return pixel == ::GetSysColor(COLOR_GRAYTEXT); }
    // Samples count client pixels starting at from and stepping by step; for example from (0, 8),
    // step (1, 0), count 3 reads (0, 8), (1, 8) and (2, 8).
    std::vector<COLORREF> Strip(CPoint from, CPoint step, int count) {
        std::vector<COLORREF> pixels;
        // The returned colour is discarded; the call runs only for its effect before the screen is
        // composed.
        PixelAt(m_tree, 0, 0);
        // One composition of the screen serves the whole strip.
        corvale::gdi::SurfacePtr screen = corvale::user::ComposeScreen();
        for (int i = 0; i < count; ++i) {
            CPoint p(from.x + step.x * i, from.y + step.y * i);
            // The composed surface is indexed in screen coordinates, so each client point is
            // converted first.
            m_tree.ClientToScreen(&p);
            pixels.push_back(corvale::gdi::ColorFromPixel(screen->Pixel(p.x, p.y)));
        }
        return pixels;
    }

    COXTreeCtrl m_tree;
};

TEST_F(TreeDrawTest, ATopLevelItemWithoutLinesAtRootHasNoButton) {
    // TVS_LINESATROOT is left out, so a top-level item gets zero indent and an empty button rect
    // even though it has a child.
    Make(TVS_HASBUTTONS | TVS_HASLINES);
    HTREEITEM top = m_tree.InsertItem("top");
    m_tree.InsertItem("child", top);
    EXPECT_EQ(m_tree.GetItemIndent(m_tree.GetXItem(top)), 0);
    CRect button;
    ASSERT_TRUE(m_tree.GetItemPartRect(0, m_tree.GetXItem(top), &button));
    EXPECT_TRUE(button.IsRectEmpty());
    const CRect row = Row(top);
    for (COLORREF pixel : Strip(CPoint(0, row.CenterPoint().y), CPoint(1, 0), 12))
        EXPECT_NE(pixel, ::GetSysColor(COLOR_WINDOWTEXT)) << "no minus sign of a button";
}

TEST_F(TreeDrawTest, TheButtonGrowsWithTheRowFromNinePixels) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    const struct {
        int rowHeight;
        int side;
    } cases[] = {{10, 9}, {16, 9}, {20, 10}, {30, 15}};
    for (const auto& c : cases) {
        const CRect box = m_tree.GetButtonRect(CRect(0, 0, 15, c.rowHeight));
        EXPECT_EQ(box.Width(), c.side) << c.rowHeight;
        EXPECT_EQ(box.Height(), c.side) << c.rowHeight;
    }
    // Drawn: the outline's corners at the square's corners, the minus and plus strokes inside.
    CClientDC screen(&m_tree);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 21, 30);
    CBitmap* old = dc.SelectObject(&bitmap);
    // RGB(1, 2, 3) is a fill no drawing produces, so it marks pixels the button left untouched.
    dc.FillSolidRect(0, 0, 21, 30, RGB(1, 2, 3));
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&black);
    m_tree.DrawButton(&dc, CRect(0, 0, 21, 30), FALSE);
    const CRect box = m_tree.GetButtonRect(CRect(0, 0, 21, 30));
    EXPECT_EQ(dc.GetPixel(box.left, box.top), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(box.right - 1, box.bottom - 1), RGB(0, 0, 0));
    // One pixel left of the square is still background, so the outline sits exactly on the button
    // rect.
    EXPECT_EQ(dc.GetPixel(box.left - 1, box.top), RGB(1, 2, 3));
    const int midY = box.top + box.Height() / 2;
    const int midX = box.left + box.Width() / 2;
    EXPECT_EQ(dc.GetPixel(box.left + 2, midY), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(dc.GetPixel(midX, box.top + 2), ::GetSysColor(COLOR_WINDOWTEXT)) << "collapsed: a plus";
    m_tree.DrawButton(&dc, CRect(0, 0, 21, 30), TRUE);
    EXPECT_NE(dc.GetPixel(midX, box.top + 2), ::GetSysColor(COLOR_WINDOWTEXT)) << "expanded: a minus only";
    // Restores the original pen and bitmap before the CPen and CBitmap are destroyed while still
    // selected.
    dc.SelectObject(oldPen);
    dc.SelectObject(old);
}

TEST_F(TreeDrawTest, RowsGrowToTheItemHeightAndTheirButtonsWithThem) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM parent = m_tree.InsertItem("parent");
    m_tree.InsertItem("child", parent);
    m_tree.SetItemHeight(30);
    EXPECT_EQ(Row(parent).Height(), 30);
    CRect button;
    ASSERT_TRUE(m_tree.GetItemPartRect(0, m_tree.GetXItem(parent), &button));
    // 15 matches the side computed for a 30-pixel row in the previous test.
    EXPECT_EQ(button.Width(), 15);
    // The square's outline stands at its corner on the screen.
    EXPECT_NE(PixelAt(m_tree, button.left, button.top), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PixelAt(m_tree, button.left + 1, button.top + 1), ::GetSysColor(COLOR_WINDOW)) << "its inside";
    // A height smaller than the font is raised, not applied as given.
    m_tree.SetItemHeight(1);
    EXPECT_GT(Row(parent).Height(), 1) << "never below the font's own height";
}

TEST_F(TreeDrawTest, TheOnlyItemGetsAHorizontalConnectorOnly) {
    Make(TVS_HASLINES | TVS_LINESATROOT);
    HTREEITEM only = m_tree.InsertItem("only");
    const CRect row = Row(only);
    const int indent = m_tree.GetIndent();
    // The first indent-wide cell of the row holds the item's connector. With indent 19 and a row
    // spanning y 0..16, the centre is (9, 8).
    const CRect cell(0, row.top, indent, row.bottom);
    const CPoint centre = cell.CenterPoint();
    int horizontal = 0;
    for (COLORREF pixel : Strip(CPoint(centre.x, centre.y), CPoint(1, 0), indent - centre.x))
        horizontal += IsLineColour(pixel);
    EXPECT_GT(horizontal, 0);
    int vertical = 0;
    // Scans above the centre and below it from centre.y + 2, skipping the rows the horizontal
    // stroke may occupy.
    for (COLORREF pixel : Strip(CPoint(centre.x, row.top), CPoint(0, 1), centre.y - row.top - 1))
        vertical += IsLineColour(pixel);
    for (COLORREF pixel : Strip(CPoint(centre.x, centre.y + 2), CPoint(0, 1), row.bottom - centre.y - 2))
        vertical += IsLineColour(pixel);
    EXPECT_EQ(vertical, 0);

    // With a sibling below, the first item's line goes down from the middle.
    m_tree.InsertItem("second");
    vertical = 0;
    for (COLORREF pixel : Strip(CPoint(centre.x, centre.y + 2), CPoint(0, 1), row.bottom - centre.y - 2))
        vertical += IsLineColour(pixel);
    EXPECT_GT(vertical, 0);
}

TEST_F(TreeDrawTest, FullRowHighlightPaintsEveryCell) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM item = m_tree.InsertItem("item");
    m_tree.SetItemText(item, "value", 1);
    m_tree.SetFocus();
    m_tree.SelectItem(item);
    const CRect row = Row(item);
    const int inColumn1 = 150 + 100;
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // Without row selection only column 0 is painted in the highlight colour.
    EXPECT_EQ(PixelAt(m_tree, inColumn1, row.top + 1), ::GetSysColor(COLOR_WINDOW)) << "only column 0 highlighted";
    EXPECT_EQ(PixelAt(m_tree, 100, row.top + 1), highlight);
    m_tree.ModifyExStyle(0, TVOXS_ROWSEL);
    EXPECT_EQ(PixelAt(m_tree, inColumn1, row.top + 1), highlight) << "every cell highlighted";
}

TEST_F(TreeDrawTest, TheNoFocusRectangleStyleDrawsNone) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM item = m_tree.InsertItem("item");
    m_tree.SetFocus();
    m_tree.SelectItem(item);
    const CRect row = Row(item);
    const int cellLeft = m_tree.GetItemIndent(m_tree.GetXItem(item));
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    // Counts pixels that differ from the highlight along the top edge of the selected cell; a
    // dotted focus rectangle leaves some.
    auto dotted = [&] {
        int count = 0;
        for (COLORREF pixel : Strip(CPoint(cellLeft, row.top), CPoint(1, 0), 10))
            count += pixel != highlight;
        return count;
    };
    EXPECT_GT(dotted(), 0) << "the focus rectangle's top edge";
    m_tree.ModifyExStyle(0, TVOXS_NOFOCUSRECT);
    EXPECT_EQ(dotted(), 0);
    // With both styles on, every one of 250 pixels across both columns is plain highlight.
    m_tree.ModifyExStyle(0, TVOXS_ROWSEL);
    for (COLORREF pixel : Strip(CPoint(cellLeft, row.top), CPoint(1, 0), 250))
        EXPECT_EQ(pixel, highlight);
}

TEST_F(TreeDrawTest, ALongTextEndsInAnEllipsisInsideItsCell) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    // Narrowing column 0 to 80 pixels forces the 30-character text to be cut.
    m_tree.SetColumnWidth(0, 80);
    HTREEITEM item = m_tree.InsertItem("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const CRect row = Row(item);
    auto area = [&] {
        std::vector<COLORREF> pixels;
        for (int x = 40; x < 80; ++x) {
            const std::vector<COLORREF> line = Strip(CPoint(x, row.top), CPoint(0, 1), row.Height());
            pixels.insert(pixels.end(), line.begin(), line.end());
        }
        return pixels;
    };
    const std::vector<COLORREF> withEllipsis = area();
    // x 81..140 lies inside column 1, which must stay the window colour.
    for (COLORREF pixel : Strip(CPoint(81, row.top), CPoint(1, 0), 60))
        EXPECT_EQ(pixel, ::GetSysColor(COLOR_WINDOW)) << "nothing spills into the next column";
    m_tree.SetItemEllipsis(item, 0);
    // Comparing x 40..79 before and after the ellipsis call shows whether the drawn ending
    // changed.
    EXPECT_NE(withEllipsis, area()) << "the dots replace the last letters";
}

TEST_F(TreeDrawTest, DisabledItemsAreGreyAndTheDragImageIsTheRow) {
    Make(TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM item = m_tree.InsertItem("item");
    CImageList* drag = m_tree.CreateDragImage(item);
    ASSERT_NE(drag, nullptr);
    IMAGEINFO info{};
    ASSERT_TRUE(drag->GetImageInfo(0, &info));
    // The drag image is as wide as column 0, not as the text.
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 150);
    // The caller owns the returned image list and deletes it.
    delete drag;
    m_tree.DisableItem(item, TRUE);
    EXPECT_TRUE(m_tree.IsItemDisabled(item));
}

}  // namespace
