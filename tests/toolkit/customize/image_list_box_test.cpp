/*
 * Tests the image list box. Each test creates a box as a child of the fixture's parent window and
 * builds an image list from generated square bitmaps whose top-left quarter is the mask colour. It
 * hands the list to the box, then checks the cell geometry, the item data, and the screen colours
 * read back after a forced repaint. The bitmaps cycle through five colours, so the colour in a
 * cell's opaque lower-right part tells which image the cell shows.
 */
#include "toolkit/customize/image_list_box.h"

#include <cstdio>
#include <string>
#include <vector>

#include "shellapi.h"
#include "tests/support/ico_file.h"
#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

// Image i gets kColors[i % 5], so in a list of up to five images each colour names exactly one
// image.
constexpr COLORREF kColors[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0), RGB(0, 200, 200)};
// Passed to CImageList::Add as the mask colour, so these pixels are drawn transparent and the
// cell's background or highlight shows through.
constexpr COLORREF kMaskColor = RGB(255, 0, 255);

class ImageListBoxTest : public CoolTest {
protected:
    static constexpr int kBoxLeft = 10, kBoxTop = 10;

    // The box gets control ID 100. With the default 300 by 200 size, several 40-pixel cells fit in
    // each direction.
    void Create(COXImageListBox& box, int cx = 300, int cy = 200) {
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(kBoxLeft, kBoxTop, kBoxLeft + cx, kBoxTop + cy),
                               &m_parent, 100));
    }
    // A bitmap of one colour with a square of the mask colour in its top-left quarter.
    static void MakeBitmap(CBitmap& bitmap, int side, COLORREF color) {
        // A CClientDC of no window is the screen DC; the bitmap is made compatible with it so it
        // matches the display format.
        CClientDC screen(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, side, side);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, side, side, color);
        // For side 32, the masked square covers pixels 0 to 15 on both axes. Image pixel (2,2) is
        // therefore transparent and (24,24) opaque, as the tests' offsets rely on.
        dc.FillSolidRect(0, 0, side / 2, side / 2, kMaskColor);
        // The old bitmap is put back so that the new one is no longer selected into the DC when
        // the list takes it.
        dc.SelectObject(pOld);
    }
    static void FillList(CImageList& list, int side, int count) {
        list.Create(side, side, ILC_COLOR24 | ILC_MASK, 0, 0);
        for (int i = 0; i < count; ++i) {
            CBitmap bitmap;
            MakeBitmap(bitmap, side, kColors[i % 5]);
            list.Add(&bitmap, kMaskColor);
        }
    }
    // The screen colour at (x, y) of the box's client area.
    COLORREF BoxPixel(COXImageListBox& box, int x, int y) {
        // RDW_UPDATENOW paints before returning, so the pixel is read after the box has drawn.
        // RDW_ERASE makes the background repaint too.
        box.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CPoint point(x, y);
        ::ClientToScreen(box.m_hWnd, &point);
        // At is given screen coordinates, hence the conversion from the box's client coordinates.
        return At(point.x, point.y);
    }
    std::string WriteTemp(const char* name, const std::vector<std::uint8_t>& bytes) {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        const std::string path = std::string(temp) + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The file stays on disk; callers delete it themselves.
        return path;
    }
};

// The test expects 32-pixel images to get 40-pixel cells: image pixel (x,y) then sits at cell
// offset (x+4, y+4), which the later tests use.
TEST_F(ImageListBoxTest, ImagesOf32PixelsGiveCellsOf40) {
    COXImageListBox box;
    Create(box);
    CImageList list;
    FillList(list, 32, 5);
    ASSERT_EQ(5, box.SetImageList(&list));
    EXPECT_EQ(40, box.GetItemHeight(0));
    CRect first, second;
    box.GetItemRect(0, first);
    box.GetItemRect(1, second);
    EXPECT_EQ(40, first.Width()) << "the column width";
    // The second cell may lie to the right or below, depending on how the box lays the cells out.
    EXPECT_TRUE(second.left == 40 || second.top == 40) << "the next cell follows";
    // Each item's data is its image's index in the list.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(static_cast<DWORD_PTR>(i), box.GetItemData(i));
}

TEST_F(ImageListBoxTest, DeletingAnItemRenumbersTheOnesAfterIt) {
    COXImageListBox box;
    // A height of 44 holds one row of 40-pixel cells, so all five cells lie side by side.
    Create(box, 400, 44);  // one row of cells
    CImageList list;
    FillList(list, 32, 5);
    ASSERT_EQ(5, box.SetImageList(&list));
    ASSERT_NE(LB_ERR, box.DeleteString(2));
    ASSERT_EQ(4, box.GetCount());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<DWORD_PTR>(i), box.GetItemData(i)) << "item " << i;
    // Deleting an item also removes its image from the box's list.
    EXPECT_EQ(4, box.GetImageList()->GetImageCount());
    // The cells show the former images 3 and 4: the colour at each cell's lower right
    // part, which the mask leaves opaque.
    for (int i = 2; i < 4; ++i) {
        CRect cell;
        box.GetItemRect(i, cell);
        // Cell i now shows the former image i+1. Offset 28 is image pixel 24, in the opaque part.
        EXPECT_EQ(kColors[i + 1], BoxPixel(box, cell.left + 4 + 24, cell.top + 4 + 24)) << "cell " << i;
    }
}

TEST_F(ImageListBoxTest, ASelectedCellShowsTheHighlightBehindTheTransparentPart) {
    COXImageListBox box;
    Create(box, 400, 44);
    CImageList list;
    FillList(list, 32, 3);
    box.SetImageList(&list);
    box.SetCurSel(1);
    CRect cell;
    box.GetItemRect(1, cell);
    // Cell offset 6 is image pixel 2, inside the masked quarter.
    EXPECT_EQ(box.GetHighlightColor(), BoxPixel(box, cell.left + 4 + 2, cell.top + 4 + 2)) << "the masked corner";
    EXPECT_EQ(box.GetHighlightColor(), BoxPixel(box, cell.left + 1, cell.top + 1)) << "the cell's margin";
    EXPECT_EQ(kColors[1], BoxPixel(box, cell.left + 4 + 24, cell.top + 4 + 24));
    box.GetItemRect(0, cell);
    EXPECT_EQ(box.GetBackgroundColor(), BoxPixel(box, cell.left + 4 + 2, cell.top + 4 + 2)) << "not selected";
    // The caller owns the returned icon and destroys it.
    HICON hIcon = box.GetSelectedIcon();
    EXPECT_NE(nullptr, hIcon);
    ::DestroyIcon(hIcon);
}

TEST_F(ImageListBoxTest, ABackgroundColourCoversTheCellsAndTheEmptyPart) {
    COXImageListBox box;
    // Three 40-pixel cells fill only part of a 400 by 100 box, so its lower-right corner has no
    // cell.
    Create(box, 400, 100);
    CImageList list;
    FillList(list, 32, 3);
    box.SetImageList(&list);
    const COLORREF kBackground = RGB(90, 60, 30);
    box.SetBackgroundColor(kBackground);
    CRect cell;
    box.GetItemRect(0, cell);
    EXPECT_EQ(kBackground, BoxPixel(box, cell.left + 4 + 2, cell.top + 4 + 2)) << "behind an image";
    CRect client;
    box.GetClientRect(client);
    EXPECT_EQ(kBackground, BoxPixel(box, client.right - 3, client.bottom - 3)) << "where no cell is";
}

TEST_F(ImageListBoxTest, EmptyOrMismatchedListsAndBadIndexesAreRefused) {
    COXImageListBox box;
    Create(box);
    CImageList list;
    FillList(list, 32, 2);
    ASSERT_EQ(2, box.SetImageList(&list));
    EXPECT_EQ(0, box.SetImageList(nullptr));
    EXPECT_EQ(0, box.GetCount()) << "emptied";
    // An empty box refuses to append a list and answers -1.
    EXPECT_EQ(-1, box.AddImageList(&list)) << "an empty box takes no list to add";
    box.SetImageList(&list);
    CImageList other;
    FillList(other, 16, 2);
    EXPECT_EQ(-1, box.AddImageList(&other)) << "another image size";
    // The answer is the index of the first appended item, and item data keeps counting on from
    // there: item 3 holds 3.
    EXPECT_EQ(2, box.AddImageList(&list)) << "the first new item";
    EXPECT_EQ(4, box.GetCount());
    EXPECT_EQ(3u, box.GetItemData(3));
    // Index 4 equals the count, one past the last item.
    EXPECT_FALSE(box.ReplaceIcon(4, ::LoadIcon(nullptr, IDI_APPLICATION)));
    EXPECT_FALSE(box.ReplaceIcon(-1, ::LoadIcon(nullptr, IDI_APPLICATION)));
    EXPECT_EQ(nullptr, box.GetIcon(4));
    IMAGEINFO info;
    EXPECT_FALSE(box.GetImageInfo(-1, &info));
    EXPECT_EQ(nullptr, box.GetSelectedIcon()) << "no selection";
}

TEST_F(ImageListBoxTest, IconsAreLoadedFromIconFilesAndFromTheProgram) {
    COXImageListBox box;
    Create(box);
    const std::string ico =
        WriteTemp("three.ico", corvale::testing::MakeIcoFile({{16, 255, 0, 0}, {32, 0, 255, 0}, {48, 0, 0, 255}}));
    ASSERT_TRUE(box.LoadIconsFromFile(ico.c_str()));
    // The file's three images make one item, not three.
    EXPECT_EQ(1, box.GetCount()) << "an icon file is one icon in three sizes";
    EXPECT_EQ(40, box.GetItemHeight(0));

    const std::string plain = WriteTemp("plain.txt", {'n', 'o'});
    // A file with no icons still succeeds but adds nothing; a missing file fails.
    EXPECT_TRUE(box.LoadIconsFromFile(plain.c_str())) << "a file without icons";
    EXPECT_EQ(1, box.GetCount()) << "leaves the list as it was";
    EXPECT_FALSE(box.LoadIconsFromFile("/nonexistent/icons.ico"));

    ASSERT_TRUE(box.LoadIconsFromFile(nullptr, TRUE)) << "the program's own icons";
    char own[MAX_PATH];
    ::GetModuleFileNameA(nullptr, own, MAX_PATH);
    // ExtractIconEx with index -1 and no output arrays returns the number of icons in the file.
    EXPECT_EQ(static_cast<int>(::ExtractIconExA(own, -1, nullptr, nullptr, 0)), box.GetCount());
    EXPECT_GE(box.GetCount(), 2) << "at least the customize icons";
    // Unlike the 40-pixel cells of 32-pixel images, the program's icons give 20-pixel cells.
    EXPECT_EQ(20, box.GetItemHeight(0)) << "small icons";
    ::DeleteFileA(ico.c_str());
    ::DeleteFileA(plain.c_str());
}

}  // namespace
