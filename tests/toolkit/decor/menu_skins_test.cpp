/*
 * Checks bitmap-menu item layout and separator drawing in each of the three looks, and the XP
 * popup frame painting where its shadow lies over the item it drops from. The parameterised
 * fixture picks a look through COXSkinnedApp and builds a one-image list of 16 by 14 images.
 * StandInMenu supplies fixed measures, so the expected rectangles can be worked out from the
 * look's COXMenuDimensions. Skin() returns the current look's menu skin, so each test runs against
 * whichever look GetParam named.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/decor/skin_test_support.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

namespace {

using namespace skin_test;

// Each canvas starts in this colour; pixels still equal to it were not painted.
constexpr COLORREF kPaper = RGB(1, 2, 3);

// A bitmap menu's measures: images up to 16 wide, text 13 high, accelerators up to 40
// wide, item texts up to 80 wide.
class StandInMenu : public COXBitmapMenuSkinClient {
public:
    CMenu* GetMenu() override { return nullptr; }
    int GetMaxImageWidth() override { return 16; }
    int GetTextHeight() override { return 13; }
    int GetMaxShortcutWidth() override { return 40; }
    int GetMaxTextWidth() override { return 80; }
};

// The XP look's popup frame painting, open to a test.
class OpenMenuSkinXP : public COXMenuSkinXP {
  public:
    using COXMenuSkinXP::COXMenuSkinXP;
    using COXMenuSkinXP::PaintPopupNonClient;
};

// A menu whose popup drops from an item at a given place on the screen.
class StandInDroppedMenu : public StandInMenu {
  public:
    explicit StandInDroppedMenu(const CRect& rectItem) : m_rectItem(rectItem) {}
    CRect GetParentItemRect() override { return m_rectItem; }
    CRect m_rectItem;
};

class MenuSkinTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        UseFixedSystemColours();
        m_pApp = std::make_unique<COXSkinnedApp>();
        ASSERT_TRUE(m_pApp->SetCurrentSkin(GetParam()));
        // One 16 by 14 image from a blank screen-compatible bitmap, so ItemInfo can point at index
        // 0 of a real list.
        m_images.Create(16, 14, ILC_COLOR24, 1, 1);
        CBitmap bitmap;
        CClientDC screen(nullptr);
        bitmap.CreateCompatibleBitmap(&screen, 16, 14);
        m_images.Add(&bitmap, RGB(0, 0, 0));
    }
    void TearDown() override {
        m_images.DeleteImageList();
        m_pApp.reset();
        corvale::user::ResetSystemParameters();
    }
    COXMenuSkin* Skin() { return m_pApp->GetCurrentSkin()->GetMenuSkin(); }
    bool IsClassic() const { return std::string(GetParam()) == "Classic"; }

    std::unique_ptr<COXSkinnedApp> m_pApp;
    CImageList m_images;
    StandInMenu m_menu;
};

TEST_P(MenuSkinTest, ItemsKeepTheImageColumnWithOrWithoutAnImage) {
    const COXMenuDimensions& m = *Skin()->GetDimensions();
    EXPECT_EQ(IsClassic() ? 8 : 3, m.m_nSeparatorHeight);
    CRect item(0, 0, 200, 23);
    ItemInfo withImage;
    withImage.m_pImageList = &m_images;
    withImage.m_nImageIndex = 0;
    ItemInfo withoutImage;
    // The text column starts after the left margin, StandInMenu's maximum image width of 16 and
    // the gap, whether or not the item has an image.
    const int textLeft = m.m_nLeftMargin + 16 + m.m_nImageToTextGap;
    for (ItemInfo* pItem : {&withImage, &withoutImage}) {
        CRect frame, image, text, shortcut;
        Skin()->DistributeSpace(nullptr, pItem, &item, &frame, &image, &text, &shortcut, &m_menu);
        const char* name = pItem == &withImage ? "with an image" : "without an image";
        // (23 - 13) / 2 = 5 gives top 5 and bottom 18; the width is StandInMenu's 80.
        EXPECT_EQ(CRect(textLeft, 5, textLeft + 80, 18), text) << name;
        // The accelerator column ends at the right margin, moved half-way towards the text.
        const int right = 200 - m.m_nRightMargin, left = right - 40;
        // For example, with textLeft 30 and a right margin of 10, the column runs from 150 to 190
        // and the text ends at 110; the shift is 20, so the shortcut lands at 130 to 170.
        const int shift = (left - (textLeft + 80)) / 2;
        EXPECT_EQ(CRect(left - shift, 5, right - shift, 18), shortcut) << name;
        if (pItem == &withImage) {
            // The 14-high image starts at (23 - 14) / 2 rounded down, which is 4. The classic
            // frame is the image grown by 2 on each side; the XP frame is a fixed (1, 1, 21, 22).
            EXPECT_EQ(CRect(m.m_nLeftMargin, 4, m.m_nLeftMargin + 16, 18), image);
            EXPECT_EQ(IsClassic() ? CRect(m.m_nLeftMargin - 2, 2, m.m_nLeftMargin + 18, 20) : CRect(1, 1, 21, 22),
                      frame);
        } else {
            EXPECT_TRUE(image.IsRectEmpty());
        }
    }
}

TEST_P(MenuSkinTest, SeparatorsInTheirLook) {
    const COXMenuDimensions& m = *Skin()->GetDimensions();
    Canvas canvas(100, 10, kPaper);
    // The rectangle is exactly the look's separator height: 8 for Classic, 3 for the others.
    CRect rect(0, 0, 100, m.m_nSeparatorHeight);
    Skin()->DrawSeparator(canvas.DC(), &rect, &m_menu);
    if (IsClassic()) {
        // A groove 2 high around the middle, 2 in from each side.
        EXPECT_EQ(Describe(::GetSysColor(COLOR_BTNSHADOW)), Describe(canvas.At(50, 3)));
        EXPECT_EQ(Describe(::GetSysColor(COLOR_3DHILIGHT)), Describe(canvas.At(50, 4)));
        EXPECT_EQ(Describe(kPaper), Describe(canvas.At(1, 3)));
        EXPECT_EQ(Describe(kPaper), Describe(canvas.At(50, 5)));
        return;
    }
    auto* pXP = dynamic_cast<COXSkinXP*>(m_pApp->GetCurrentSkin());
    // The flat-look line starts at the text column and runs to the right edge on row 1.
    const int lineFrom = m.m_nLeftMargin + 16 + m.m_nImageToTextGap;
    EXPECT_EQ(Describe(pXP->GetSeparatorColor()), Describe(canvas.At(lineFrom, 1)));
    EXPECT_EQ(Describe(pXP->GetSeparatorColor()), Describe(canvas.At(99, 1)));
    EXPECT_EQ(Describe(pXP->GetMenuBackgroundColor()), Describe(canvas.At(lineFrom - 1, 1)));
    EXPECT_EQ(Describe(pXP->GetMenuBackgroundColor()), Describe(canvas.At(50, 0)));
    if (std::string(GetParam()) == "Office XP") {
        EXPECT_EQ(Describe(pXP->GetBackgroundColor()), Describe(canvas.At(m.m_nLeftMargin + 5 + 16 - 1, 0)))
            << "the image column";
    }
    // Column 1 of row 0 lies in the image column, which is painted in a colour other than the menu
    // background.
    EXPECT_NE(Describe(pXP->GetMenuBackgroundColor()), Describe(canvas.At(1, 0))) << "the image column";
}

// Where the popup's shadow strip lies over its parent item, no shadow is drawn: the gap
// takes the item's colour and a border-coloured line closes the border on either side.
TEST(MenuSkinPopupGap, TheGapOverTheParentItemIsFilledAndClosedByBorderLines) {
    UseFixedSystemColours();
    auto pApp = std::make_unique<COXSkinnedApp>();
    ASSERT_TRUE(pApp->SetCurrentSkin("Office XP"));
    auto* pScheme = dynamic_cast<COXSkinXP*>(pApp->GetCurrentSkin());
    ASSERT_NE(nullptr, pScheme);
    OpenMenuSkinXP skin(pScheme);
    // The popup window: 100 x 80 at (100, 100), its shadow the 4 right columns and bottom rows.
    CWnd popup;
    ASSERT_TRUE(
        popup.CreateEx(0, AfxRegisterWndClass(0), "popup", WS_POPUP, 100, 100, 100, 80, nullptr, nullptr));
    struct Case {
        const char* what;
        CRect rectItem;              // on the screen
        CPoint inside, line1, line2; // in the window
    } const cases[] = {
        {"an item to the right, over the right shadow",
         CRect(190, 120, 260, 140),
         {98, 30},
         {98, 20},
         {98, 39}},
        {"an item below, over the bottom shadow", CRect(120, 178, 160, 230), {40, 79}, {20, 79}, {59, 79}},
    };
    // In the right case, the item spans screen rows 120 to 140, which are window rows 20 to 39, so
    // border lines close the gap at rows 20 and 39 of column 98. In the case below, screen x 120
    // to 160 gives window columns 20 to 59 on the last row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandInDroppedMenu menu(c.rectItem);
        Canvas canvas(100, 80, kPaper);
        // The canvas receives the painting, and the parent item's rectangle comes from menu.
        skin.PaintPopupNonClient(popup.m_hWnd, canvas.DC()->GetSafeHdc(), &menu);
        EXPECT_EQ(Describe(pScheme->GetBackgroundColor()), Describe(canvas.At(c.inside.x, c.inside.y)))
            << "the gap takes the item's colour";
        EXPECT_EQ(Describe(pScheme->GetMenuBorderColor()), Describe(canvas.At(c.line1.x, c.line1.y)));
        EXPECT_EQ(Describe(pScheme->GetMenuBorderColor()), Describe(canvas.At(c.line2.x, c.line2.y)));
    }
    // Cleaned up by hand because this test has no fixture: the window first, then the app, then
    // the system parameters.
    popup.DestroyWindow();
    pApp.reset();
    corvale::user::ResetSystemParameters();
}

INSTANTIATE_TEST_SUITE_P(Looks, MenuSkinTest, ::testing::Values("Classic", "Office XP", "Office 2003"),
                         [](const auto& info) {
                             const std::string name = info.param;
                             return name == "Classic" ? std::string("Classic")
                                    : name == "Office XP" ? std::string("XP")
                                                          : std::string("Office2003");
                         });

}  // namespace
