// Images by number, name and address: properties, labels and JPEG snapshots.
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/browser/dom_page_fixture.h"

namespace corvale::browser::testing {
namespace {

// Two img elements, i0 named logo and i1 with no name or alt, with an image-type input between
// them.
class DomImagesTest : public DomPageTest {
protected:
    void LoadImages() {
        Load("<p>text</p><img id='i0' name='logo' src='pics/logo.png' alt='Logo' width='120' height='40'>"
             "<input type='image' id='button' src='go.png'>"
             "<img id='i1' src='pics/photo.png' width='30' height='20'>");
    }
};

TEST_F(DomImagesTest, FindersByNumberAndAddress) {
    LoadImages();
    // The image-type input is not counted, so number 1 is i1 and number 2 does not exist.
    EXPECT_EQ(IdOf(m_ctrl.FindImageByNumber(1)), "i1");
    EXPECT_EQ(IdOf(m_ctrl.FindImageByNumber(2)), "<null>");
    // With false, a part of the address is enough and the first image that matches wins ("pics/"
    // matches both and gives i0). With true, the whole address must match.
    EXPECT_EQ(IdOf(m_ctrl.FindImageBySrc("photo", false)), "i1");
    EXPECT_EQ(IdOf(m_ctrl.FindImageBySrc("pics/", false)), "i0");
    EXPECT_EQ(IdOf(m_ctrl.FindImageBySrc("photo", true)), "<null>");
    CString src;
    ASSERT_TRUE(m_ctrl.GetImageHrefByNumber(1, src));
    // The address the getter reports matches exactly when passed back with true.
    EXPECT_EQ(IdOf(m_ctrl.FindImageBySrc(src, true)), "i1");
    EXPECT_EQ(IdOf(m_ctrl.LookupImageByName("logo")), "i0");
    // i1 has no name and is found through its id.
    EXPECT_EQ(IdOf(m_ctrl.LookupImageByName("i1")), "i1");
}

TEST_F(DomImagesTest, GettersGiveTextsOrNotFound) {
    LoadImages();
    struct Case {
        // Member pointers let one loop run the same checks on the width, height and alt getters.
        bool (CHtmlCtrl::*byNumber)(int, CString&, IWebBrowser2*);
        bool (CHtmlCtrl::*byName)(const CString&, CString&, IWebBrowser2*);
        const char* expected;
    } cases[] = {
        {&CHtmlCtrl::GetImageWidthByNumber, &CHtmlCtrl::GetImageWidthByName, "120"},
        {&CHtmlCtrl::GetImageHeightByNumber, &CHtmlCtrl::GetImageHeightByName, "40"},
        {&CHtmlCtrl::GetImageAltByNumber, &CHtmlCtrl::GetImageAltByName, "Logo"},
    };
    for (const Case& c : cases) {
        CString text;
        EXPECT_TRUE((m_ctrl.*c.byNumber)(0, text, nullptr));
        EXPECT_EQ(text, c.expected);
        text = "";
        EXPECT_TRUE((m_ctrl.*c.byName)("logo", text, nullptr));
        EXPECT_EQ(text, c.expected);
        EXPECT_FALSE((m_ctrl.*c.byNumber)(5, text, nullptr));
        // Unlike the frame and file-field getters, these getters write "Not Found" into the text
        // when they fail.
        EXPECT_EQ(text, "Not Found");
        text = "";
        EXPECT_FALSE((m_ctrl.*c.byName)("missing", text, nullptr));
        EXPECT_EQ(text, "Not Found");
    }
    EXPECT_TRUE(m_ctrl.SetFocusImageByNumber(1));
    EXPECT_FALSE(m_ctrl.SetFocusImageByNumber(2));
    EXPECT_FALSE(m_ctrl.IsImageCompleteByName("missing"));
    EXPECT_TRUE(m_ctrl.ClickImageByNumber(0));
}

TEST_F(DomImagesTest, LabellingTwicePutsTwoLabelsBeforeTheAltText) {
    LoadImages();
    m_ctrl.LabelImages();
    m_ctrl.LabelImages();
    CString alt;
    m_ctrl.GetImageAltByNumber(0, alt);
    // Each labelling puts the number, a space and the name before the alt: "Logo" becomes "0
    // logoLogo" and then "0 logo0 logoLogo"; i1 has no name or alt, so it goes from "" to "1 " to
    // "1 1 ".
    EXPECT_EQ(alt, "0 logo0 logoLogo");
    m_ctrl.GetImageAltByNumber(1, alt);
    EXPECT_EQ(alt, "1 1 ");
}

TEST_F(DomImagesTest, SnapshotWritesAJpegOfTheImageSize) {
    LoadImages();
    std::string file = m_folder + "/shot.jpg";
    EXPECT_TRUE(m_ctrl.SaveImageToFileByNumber(0, file.c_str()));
    ASSERT_TRUE(std::filesystem::exists(file));
    BSTR path = PageTextOf(file.c_str());
    std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(path));
    SysFreeString(path);
    ASSERT_TRUE(picture);
    // The JPEG has the size of the image's width and height attributes, 120 by 40.
    EXPECT_EQ(picture->GetWidth(), 120u);
    EXPECT_EQ(picture->GetHeight(), 40u);

    std::string byName = m_folder + "/byname.jpg";
    EXPECT_TRUE(m_ctrl.SaveImageToFileByName("i1", byName.c_str()));
    std::string bySrc = m_folder + "/bysrc.jpg";
    // "photo" is part of i1's address, so both snapshots are of i1.
    EXPECT_TRUE(m_ctrl.SaveImageToFileBySrc("photo", false, bySrc.c_str()));
    EXPECT_TRUE(std::filesystem::exists(byName) && std::filesystem::exists(bySrc));
}

TEST_F(DomImagesTest, SnapshotFailsWithoutImageSizeOrWritableFile) {
    Load("<img id='a' src='a.png' width='10' height='10'><img id='flat' name='flat' src='b.png' width='0' "
         "height='5'>");
    std::string past = m_folder + "/past.jpg";
    // There are only two images, so number 2 fails and no file is made.
    EXPECT_FALSE(m_ctrl.SaveImageToFileByNumber(2, past.c_str()));
    EXPECT_FALSE(std::filesystem::exists(past));
    std::string flat = m_folder + "/flat.jpg";
    // An image with zero width gives no snapshot and no file.
    EXPECT_FALSE(m_ctrl.SaveImageToFileByName("flat", flat.c_str()));
    EXPECT_FALSE(std::filesystem::exists(flat));
    std::string nowhere = m_folder + "/no/such/folder/x.jpg";
    // The folder does not exist, so writing fails. No image's address contains "zzz".
    EXPECT_FALSE(m_ctrl.SaveImageToFileByNumber(0, nowhere.c_str()));
    EXPECT_FALSE(m_ctrl.SaveImageToFileBySrc("zzz", false, past.c_str()));
}

}  // namespace
}  // namespace corvale::browser::testing
