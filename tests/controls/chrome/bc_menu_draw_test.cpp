// Measuring and drawing owner-drawn menu items in both looks: pixels of the selection,
// the image column, images (normal, faded, shadow, embossed), check marks and radio
// dots at their places, and the colour helpers.
#include "controls/chrome/bc_menu_draw.h"

#include <gtest/gtest.h>

#include "tests/controls/chrome/data/chrome_ids.h"

namespace {

// Draws single BCMenu items onto an off-screen bitmap through DrawItem, measures them through
// MeasureItem as the window system would, and checks pixels at fixed places in both looks. The
// look comes from BCMenu::SetDrawStyle, with 1 as the XP look and 0 as the classic one. The
// fixture builds one popup of three items and a separator, and gives the first item its toolbar
// image. Each test picks a look, draws through an ItemCanvas and compares pixels with system
// colours passed through LightenColor and DarkenColor. The canvas starts filled with kUntouched,
// so pixels the item never paints keep that colour.
constexpr COLORREF kUntouched = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr int kItemWidth = 160;
constexpr int kItemHeight = 22;

// Reads the current system colour on every call, so the expectations follow whatever colour scheme
// is running.
COLORREF Sys(int index) { return GetSysColor(index); }

// One item drawn on a bitmap of its own size.
class ItemCanvas {
public:
    // The desktop DC is only needed to make a compatible memory DC and bitmap of one item's size,
    // so it is released at once.
    ItemCanvas() {
        CDC* screen = CWnd::GetDesktopWindow()->GetDC();
        m_dc.CreateCompatibleDC(screen);
        m_bitmap.CreateCompatibleBitmap(screen, kItemWidth, kItemHeight);
        CWnd::GetDesktopWindow()->ReleaseDC(screen);
        // Keeps the bitmap that came with the memory DC so the destructor can put it back.
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, kItemWidth, kItemHeight, kUntouched);
    }
    // Selecting the original bitmap back in the destructor body means m_bitmap is no longer
    // selected into m_dc when the members are destroyed.
    ~ItemCanvas() { m_dc.SelectObject(m_old); }
    // Fills a DRAWITEMSTRUCT as the menu loop does for an owner-drawn item. For ODT_MENU, hwndItem
    // carries the menu handle, and itemData is the item's record found by command id, which
    // DrawItem reads. state takes ODS_ flags such as ODS_SELECTED, ODS_CHECKED and ODS_GRAYED, and
    // the rectangle always covers the whole bitmap.
    void Draw(BCMenu& menu, UINT id, UINT state) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = id;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
        dis.hDC = m_dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, kItemWidth, kItemHeight);
        dis.itemData = reinterpret_cast<ULONG_PTR>(menu.FindItemRecord(id));
        menu.DrawItem(&dis);
    }
    // Reads through the memory DC, so coordinates are relative to the item's top-left corner.
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }

private:
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

class BCMenuDrawTest : public ::testing::Test {
protected:
    // The draw style is static to BCMenu, so it is set here and reset in TearDown to keep one
    // test's look out of the next. Positions 0 to 3 are Open, Plain, Radio and a separator made
    // from id 0. Only Open is asserted to have a toolbar image.
    void SetUp() override {
        BCMenu::SetDrawStyle(1);
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendOwnerDrawItem("&Open\tCtrl+O", MF_OWNERDRAW, ID_CMD_OPEN);
        m_menu.AppendOwnerDrawItem("&Plain", MF_OWNERDRAW, 33900);
        m_menu.AppendOwnerDrawItem("&Radio", MF_OWNERDRAW, 33901);
        m_menu.AppendOwnerDrawItem("", MF_OWNERDRAW, 0);
        ASSERT_TRUE(m_menu.AddToolbarImages(IDR_CHROME_TOOLBAR));
        ASSERT_GE(m_menu.FindItemRecord(ID_CMD_OPEN)->sharedImageIndex, 0);
    }
    void TearDown() override { BCMenu::SetDrawStyle(1); }

    // Passes the record at a position as item data, as WM_MEASUREITEM would, and returns only the
    // height.
    UINT Measure(int position) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        mis.itemData = reinterpret_cast<ULONG_PTR>(m_menu.GetRecord(position));
        m_menu.MeasureItem(&mis);
        return mis.itemHeight;
    }

    BCMenu m_menu;
};

TEST_F(BCMenuDrawTest, SeparatorsMeasureThreePixelsInTheXPLookAndNineInTheClassicOne) {
    EXPECT_EQ(Measure(3), 3u);
    EXPECT_EQ(Measure(0), 22u) << "image height 15 and the XP margin 7";
    BCMenu::SetDrawStyle(0);
    EXPECT_EQ(Measure(3), 9u);
    EXPECT_EQ(Measure(0), 19u) << "the menu bar height beats 15 + 4";
}

TEST_F(BCMenuDrawTest, XPSelectedItemIsFilledAndFramedWithItsImageRaisedOverItsShadow) {
    ItemCanvas canvas;
    canvas.Draw(m_menu, ID_CMD_OPEN, ODS_SELECTED);
    EXPECT_EQ(canvas.At(150, 2), LightenColor(Sys(COLOR_HIGHLIGHT), 0.7)) << "selection fill";
    EXPECT_EQ(canvas.At(0, 0), Sys(COLOR_HIGHLIGHT)) << "frame";
    EXPECT_EQ(canvas.At(kItemWidth - 1, kItemHeight - 1), Sys(COLOR_HIGHLIGHT));
    // The image sits at (4, 4) in the 23-pixel column; selected, it moves up and left
    // by one and its shadow down and right by one.
    EXPECT_EQ(canvas.At(3 + 8, 3 + 7), kRed);
    // The shadow starts at (5, 5); its pixel at offset (12, 11) must show the button-shadow colour
    // instead of the image.
    EXPECT_EQ(canvas.At(5 + 12, 5 + 11), Sys(COLOR_BTNSHADOW)) << "the shadow's corner";
}

TEST_F(BCMenuDrawTest, XPUnselectedItemShowsTheImageColumnAndTheFadedImage) {
    ItemCanvas canvas;
    canvas.Draw(m_menu, ID_CMD_OPEN, 0);
    // Unselected, the 23-pixel image column, x 0 to 22, takes COLOR_3DFACE, while the rest of the
    // item takes the window colour darkened by 2 percent.
    EXPECT_EQ(canvas.At(1, 1), Sys(COLOR_3DFACE)) << "image column";
    EXPECT_EQ(canvas.At(22, 1), Sys(COLOR_3DFACE)) << "last column pixel";
    EXPECT_EQ(canvas.At(150, 2), DarkenColor(Sys(COLOR_WINDOW), 0.02)) << "menu background";
    // The faded image stays at its normal place (4, 4), so offset (8, 7) reads red lightened by
    // 0.3.
    EXPECT_EQ(canvas.At(4 + 8, 4 + 7), LightenColor(kRed, 0.3)) << "faded image";
}

// CheckMenuItem and CheckMenuRadioItem set the platform's check state, while the ODS_CHECKED
// passed to Draw is what the draw call itself receives.
TEST_F(BCMenuDrawTest, XPCheckMarkAndRadioDotSitInTheCheckBox) {
    ::CheckMenuItem(m_menu, 33900, MF_CHECKED);
    ::CheckMenuRadioItem(m_menu, 33901, 33901, 33901, MF_BYCOMMAND);
    ItemCanvas check;
    check.Draw(m_menu, 33900, ODS_CHECKED);
    // The box is (1, 1)-(22, 21): the glyphs start 7 pixels in.
    EXPECT_EQ(check.At(1, 1), Sys(COLOR_HIGHLIGHT)) << "box frame";
    EXPECT_EQ(check.At(2, 2), LightenColor(Sys(COLOR_HIGHLIGHT), 0.85)) << "box fill";
    EXPECT_EQ(check.At(8, 10), Sys(COLOR_MENUTEXT)) << "first stroke of the mark";
    EXPECT_EQ(check.At(14, 8), Sys(COLOR_MENUTEXT)) << "last stroke of the mark";
    // (11, 10) lies between the check mark's strokes but inside the radio dot, and (14, 8) the
    // other way round, so the two points tell the glyphs apart.
    EXPECT_NE(check.At(11, 10), Sys(COLOR_MENUTEXT));

    ItemCanvas radio;
    radio.Draw(m_menu, 33901, ODS_CHECKED | ODS_SELECTED);
    // Selection changes the box fill from the 0.85 lightening to 0.55.
    EXPECT_EQ(radio.At(2, 2), LightenColor(Sys(COLOR_HIGHLIGHT), 0.55)) << "selected box fill";
    EXPECT_EQ(radio.At(11, 10), Sys(COLOR_MENUTEXT)) << "inside the dot";
    EXPECT_NE(radio.At(14, 8), Sys(COLOR_MENUTEXT));
}

TEST_F(BCMenuDrawTest, DisabledImageIsEmbossedInShadowOverHighlight) {
    // This global flag is cleared before drawing; the embossed disabled image is what is expected
    // with it cleared.
    BCMenuGlobals().loadedNon16ColourBitmap = FALSE;
    ItemCanvas canvas;
    canvas.Draw(m_menu, ID_CMD_OPEN, ODS_GRAYED | ODS_SELECTED);
    // The image sits at (4, 4), so these are offsets (5, 5) and (13, 12) within it.
    EXPECT_EQ(canvas.At(4 + 5, 4 + 5), Sys(COLOR_BTNSHADOW)) << "inside the image";
    EXPECT_EQ(canvas.At(4 + 13, 4 + 12), Sys(COLOR_BTNHIGHLIGHT)) << "the highlight shows below and right";
    // ODS_SELECTED is passed, yet the background must be the unselected one, so a grayed item is
    // drawn without its selection.
    EXPECT_EQ(canvas.At(150, 2), DarkenColor(Sys(COLOR_WINDOW), 0.02)) << "drawn unselected";
}

TEST_F(BCMenuDrawTest, ClassicSelectedItemFillsRightOfTheRaisedImageCell) {
    BCMenu::SetDrawStyle(0);
    ItemCanvas canvas;
    canvas.Draw(m_menu, ID_CMD_OPEN, ODS_SELECTED);
    EXPECT_EQ(canvas.At(150, 2), Sys(COLOR_HIGHLIGHT));
    // Worked: the first filled column is x 21, which the message ties to image width + 5, so the
    // image is 16 wide; x 20 still shows the menu face.
    EXPECT_EQ(canvas.At(21, 2), Sys(COLOR_HIGHLIGHT)) << "the selection starts at image width + 5";
    EXPECT_EQ(canvas.At(20, 2), Sys(COLOR_3DFACE));
    // The cell is (0, 1)-(20, 20), raised; the image at (2, 3).
    EXPECT_EQ(canvas.At(0, 1), Sys(COLOR_BTNHIGHLIGHT));
    // The raised edge is light at the cell's top-left (0, 1) and dark at (19, 19), the last pixel
    // inside (0, 1)-(20, 20).
    EXPECT_EQ(canvas.At(19, 19), Sys(COLOR_BTNSHADOW));
    // The classic look does not shift a selected image: red is at offset (8, 7) from (2, 3) both
    // here and unselected below.
    EXPECT_EQ(canvas.At(2 + 8, 3 + 7), kRed);

    ItemCanvas plain;
    plain.Draw(m_menu, ID_CMD_OPEN, 0);
    EXPECT_EQ(plain.At(150, 2), Sys(COLOR_3DFACE));
    EXPECT_EQ(plain.At(0, 1), Sys(COLOR_3DFACE)) << "no frame on an unselected cell";
    EXPECT_EQ(plain.At(2 + 8, 3 + 7), kRed);
}

TEST_F(BCMenuDrawTest, ClassicCheckedItemWithoutImageGetsTheCheckBox) {
    BCMenu::SetDrawStyle(0);
    ::CheckMenuItem(m_menu, 33900, MF_CHECKED);
    ItemCanvas canvas;
    canvas.Draw(m_menu, 33900, ODS_CHECKED);
    // Cell (0, 1)-(20, 20): sunken edge, then a wide mark at (4, 5).
    EXPECT_EQ(canvas.At(0, 1), Sys(COLOR_BTNSHADOW));
    // Inside the edge, the cell is filled with the face colour lightened by 0.6.
    EXPECT_EQ(canvas.At(2, 3), LightenColor(Sys(COLOR_3DFACE), 0.6));
    // (4, 7) and (10, 5) both lie on the wide mark drawn from (4, 5).
    EXPECT_EQ(canvas.At(4, 7), Sys(COLOR_MENUTEXT));
    EXPECT_EQ(canvas.At(10, 5), Sys(COLOR_MENUTEXT));
}

// Worked for factor 0.5 on (100, 150, 200): lightening moves each channel halfway to 255, giving
// 177.5, 202.5 and 227.5, truncated to (177, 202, 227). Darkening halves each channel to (50, 75,
// 100). Factors of 0, below 0 and above 1 return the colour as it was, and 1 reaches white and
// black.
TEST(BCMenuColourTest, LightenAndDarkenKeepTheColourOutsideTheirRange) {
    const COLORREF colour = RGB(100, 150, 200);
    struct Case {
        double factor;
        COLORREF lighter;
        COLORREF darker;
    } cases[] = {
        {0.0, colour, colour},
        {-0.5, colour, colour},
        {1.5, colour, colour},
        {1.0, RGB(255, 255, 255), RGB(0, 0, 0)},
        {0.5, RGB(177, 202, 227), RGB(50, 75, 100)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LightenColor(colour, c.factor), c.lighter) << "factor " << c.factor;
        EXPECT_EQ(DarkenColor(colour, c.factor), c.darker) << "factor " << c.factor;
    }
}

}  // namespace
