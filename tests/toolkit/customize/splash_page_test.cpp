/*
 * Tests the splash-window page and the start splash it controls. LoadFromProfile gets the
 * program's defaults as arguments: picture, whether to display, delay (-1 meaning until closed),
 * interruptible flag, transparent colour and start point. Values already stored in the profile
 * section win over these arguments. It shows the start window when display is on, and when the
 * manager opens the page's radio buttons, edits and enabled states mirror the loaded settings. The
 * Test button builds a separate test window from the page's current choices. OK writes the choices
 * back to the section and Cancel writes nothing. Restart then shows what the next program start
 * would read.
 */
#include "toolkit/customize/splash_page.h"

#include <gtest/gtest.h>

#include "tests/toolkit/customize/customize_host.h"
#include "tests/toolkit/customize/picker_steps.h"

namespace {

using namespace customize_test;

// Section all the page's profile reads and writes use here; PrepareProfile seeds entries under it
// and HasProfileValue/ProfileInt read them back.
constexpr const char* kSection = "SplashTest";
// The program's splash picture: magenta around a rounded card.
constexpr UINT kPicture = 44010;
// Expected transparent colour when the start point is the picture's corner (0,0).
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Fixture adding a check-state reader, a text reader and a radio click that notifies the page.
class SplashPageTest : public CustomizePageTest<COXCustomizeSplashWindowPage> {
protected:
    // Compares against BST_CHECKED, so an indeterminate button counts as unchecked.
    BOOL IsChecked(UINT nID) { return m_page->IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED; }
    CString PageText(UINT nID) {
        CString sText;
        m_page->GetDlgItemText(static_cast<int>(nID), sText);
        return sText;
    }
    // A radio button clicked as the user would: it checks itself and tells the page.
    void ClickRadio(UINT nID) {
        // BM_CLICK makes the button check itself and send BN_CLICKED to the page, which
        // CheckDlgButton would not. The enable-state checks depend on the page seeing that
        // notification.
        CWnd* pRadio = m_page->GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(nullptr, pRadio);
        pRadio->SendMessage(BM_CLICK);
        corvale::user::PumpPending();
    }
};

// The corner start point with CLR_DEFAULT takes the corner's magenta as the key. The delay of -1
// gives kUntilDismissed, so even a minute on the clock leaves the window open. A click at the
// window's centre, inside the card, closes it.
TEST_F(SplashPageTest, UntilClosedShowsTheStartWindowUntilTheUserClosesIt) {
    CPoint corner(0, 0);
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, TRUE, -1, TRUE, CLR_DEFAULT, &corner, 0, kSection));
    COXSplashWnd& splash = m_page->GetSplashWnd();
    ASSERT_TRUE(::IsWindow(splash.GetSafeHwnd()));
    EXPECT_EQ(COXSplashWnd::kUntilDismissed, splash.GetDisplayTime());
    EXPECT_EQ(kMagenta, splash.GetTransparentColor()) << "the colour of the picture's corner";
    corvale::clock::Advance(60000);
    m_host.PumpProgram();
    EXPECT_TRUE(::IsWindow(splash.GetSafeHwnd())) << "no time limit";

    // The page mirrors "until closed": the delay edit and its spin are disabled, and with the
    // default image the file box is disabled too.
    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_UNTILCLOSED));
    EXPECT_FALSE(IsChecked(IDC_OX_RADIO_SPLASH_FORDELAY));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_EDIT_SPLASH_DELAY));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_SPIN_SPLASH_DELAY));
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_DEFAULTIMAGE));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_COMBO_SPLASH_IMAGEFILE));
    m_manager.reset();

    CRect rectSplash;
    splash.GetWindowRect(rectSplash);
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, rectSplash.CenterPoint());
    m_host.PumpProgram();
    EXPECT_FALSE(::IsWindow(splash.GetSafeHwnd())) << "a click closes it";

    Restart();
    // Nothing was written to the profile, because the manager was reset without OK, so the FALSE
    // display argument alone decides and no start window appears.
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, FALSE, 500, FALSE, CLR_NONE, nullptr, 0, kSection));
    EXPECT_FALSE(::IsWindow(m_page->GetSplashWnd().GetSafeHwnd())) << "switched off by the argument";
}

// The start point (120,60) lies inside the card, so the transparent colour becomes the card's
// colour rather than magenta. The table then checks which controls each transparency radio
// enables. It ends on the point radio again, so switching back is checked as well.
TEST_F(SplashPageTest, TheColourAtAPointIsTakenFromThePictureAndOnlyThenThePointCanBeEdited) {
    // A point inside the card: the card's colour is cut away, the magenta around it stays.
    CPoint inside(120, 60);
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, FALSE, 1000, FALSE, CLR_DEFAULT, &inside, 0, kSection));
    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_POINTCOLOR));
    EXPECT_EQ(CString("120"), PageText(IDC_OX_EDIT_SPLASH_POINTX));
    EXPECT_EQ(CString("60"), PageText(IDC_OX_EDIT_SPLASH_POINTY));
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_EDIT_SPLASH_POINTX));
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_EDIT_SPLASH_POINTY));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_BUTTON_SPLASH_COLOR));
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_EDIT_SPLASH_TOLERANCE));

    // The test window is a separate window; its transparent colour must equal the card pixel at
    // the stored point, and its display time must be the 1000 ms passed to LoadFromProfile.
    ClickPage(IDC_OX_BUTTON_SPLASH_TEST);
    COXSplashWnd& test = m_page->GetTestSplashWnd();
    ASSERT_TRUE(::IsWindow(test.GetSafeHwnd()));
    const COLORREF clrCard = test.GetPicture().GetPixel(120, 60);
    EXPECT_NE(kMagenta, clrCard);
    EXPECT_EQ(clrCard, test.GetTransparentColor());
    EXPECT_EQ(1000, test.GetDisplayTime());

    // Expected enabled state per radio: a fixed colour needs the picker and a tolerance, no colour
    // needs neither, and a point colour needs the coordinates and a tolerance. The tolerance spin
    // follows its edit.
    struct Case {
        UINT radio;
        BOOL point, picker, tolerance;
    } const cases[] = {
        {IDC_OX_RADIO_SPLASH_COLOR, FALSE, TRUE, TRUE},
        {IDC_OX_RADIO_SPLASH_NOCOLOR, FALSE, FALSE, FALSE},
        {IDC_OX_RADIO_SPLASH_POINTCOLOR, TRUE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        ClickRadio(c.radio);
        EXPECT_EQ(c.point, IsPageControlEnabled(IDC_OX_EDIT_SPLASH_POINTX)) << c.radio;
        EXPECT_EQ(c.point, IsPageControlEnabled(IDC_OX_EDIT_SPLASH_POINTY)) << c.radio;
        EXPECT_EQ(c.picker, IsPageControlEnabled(IDC_OX_BUTTON_SPLASH_COLOR)) << c.radio;
        EXPECT_EQ(c.tolerance, IsPageControlEnabled(IDC_OX_EDIT_SPLASH_TOLERANCE)) << c.radio;
        EXPECT_EQ(c.tolerance, IsPageControlEnabled(IDC_OX_SPIN_SPLASH_TOLERANCE)) << c.radio;
    }
}

// Stored values beat the arguments: display 1 shows the start window despite FALSE, and
// interruptible 0 gives a window that input cannot cancel. The test window is still cancellable,
// so Space down and up closes it. The start window has to be destroyed by hand because input would
// not close it.
TEST_F(SplashPageTest, TheTestWindowCanAlwaysBeClosed) {
    CustomizeHost::PrepareProfile({{kSection, "SplashWindow_Interruptable", 0}, {kSection, "DisplaySplashWindow", 1}});
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, FALSE, -1, TRUE, CLR_DEFAULT, nullptr, 0, kSection));
    COXSplashWnd& start = m_page->GetSplashWnd();
    ASSERT_TRUE(::IsWindow(start.GetSafeHwnd())) << "the stored switch wins over the argument";
    EXPECT_FALSE(start.GetUserCancel());

    OpenManager();
    EXPECT_FALSE(IsChecked(IDC_OX_CHECK_SPLASH_INTERRUPTABLE));
    ClickPage(IDC_OX_BUTTON_SPLASH_TEST);
    COXSplashWnd& test = m_page->GetTestSplashWnd();
    ASSERT_TRUE(::IsWindow(test.GetSafeHwnd()));
    EXPECT_TRUE(test.GetUserCancel());
    corvale::user::InjectKey(VK_SPACE, true);
    corvale::user::InjectKey(VK_SPACE, false);
    m_host.PumpProgram();
    EXPECT_FALSE(::IsWindow(test.GetSafeHwnd())) << "a key closes the test";
    start.DestroyWindow();
}

// The stored choices are delay 1500, an image file and colour type 1. Opening the page must show
// them unchanged: type 1 appears as the no-colour radio. The test then checks Cancel, a refused
// tolerance, and what OK writes.
TEST_F(SplashPageTest, OpeningThePageKeepsTheStoredChoicesAndOkKeepsThemForTheNextStart) {
    CustomizeHost::PrepareProfile({{kSection, "DisplaySplashWindow", 0},
                                   {kSection, "SplashWindowShowInfinitely", 0},
                                   {kSection, "SplashWindowShowDelay", 1500},
                                   {kSection, "UseDefaultImage", 0},
                                   {kSection, "SplashImageFileName", "/nowhere/splash.bmp"},
                                   {kSection, "TransparentColorType", 1},
                                   {kSection, "ColorTolerance", 12}});
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, TRUE, -1, TRUE, CLR_DEFAULT, nullptr, 0, kSection));
    EXPECT_FALSE(::IsWindow(m_page->GetSplashWnd().GetSafeHwnd()));
    OpenManager();
    // The page takes the focus when shown: no radio button may check itself on the way.
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_FORDELAY));
    EXPECT_FALSE(IsChecked(IDC_OX_RADIO_SPLASH_UNTILCLOSED));
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_IMAGEFILE));
    EXPECT_FALSE(IsChecked(IDC_OX_RADIO_SPLASH_DEFAULTIMAGE));
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_NOCOLOR));
    EXPECT_FALSE(IsChecked(IDC_OX_RADIO_SPLASH_COLOR));
    EXPECT_EQ(CString("1500"), PageText(IDC_OX_EDIT_SPLASH_DELAY));
    EXPECT_EQ(CString("/nowhere/splash.bmp"), PageText(IDC_OX_COMBO_SPLASH_IMAGEFILE));
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_COMBO_SPLASH_IMAGEFILE));

    ClickPage(IDC_OX_BUTTON_SPLASH_TEST);
    // The stored file path does not exist, so the test button produces no window and raises no
    // error.
    EXPECT_FALSE(::IsWindow(m_page->GetTestSplashWnd().GetSafeHwnd())) << "a file that does not load shows nothing";

    // TransparentColor serves as the marker for a write because it was not seeded by
    // PrepareProfile above.
    ClickManager(IDCANCEL);
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "TransparentColor")) << "Cancel writes nothing";

    OpenManager();
    // Choosing the default picture clears the file box's text as well as disabling it, so OK
    // stores an empty file name.
    ClickRadio(IDC_OX_RADIO_SPLASH_DEFAULTIMAGE);
    EXPECT_EQ(CString(), PageText(IDC_OX_COMBO_SPLASH_IMAGEFILE)) << "the default picture needs no file";
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_COMBO_SPLASH_IMAGEFILE));
    ClickRadio(IDC_OX_RADIO_SPLASH_COLOR);
    SetPageText(IDC_OX_EDIT_SPLASH_TOLERANCE, "256");
    // Queued before OK because the refusal shows a message box during validation; without the
    // answer the modal loop would not return.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
    ClickManager(IDOK);
    EXPECT_TRUE(IsManagerOpen()) << "a tolerance above 255 is refused";
    EXPECT_FALSE(CustomizeHost::HasProfileValue(kSection, "TransparentColor"));
    SetPageText(IDC_OX_EDIT_SPLASH_TOLERANCE, "255");
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());

    // Expected stored values after OK. Display stays 0 as loaded, interruptible becomes 1 from the
    // TRUE argument, and the point is 0,0 because no point was loaded. Type 0 matches the colour
    // radio chosen above and 1 records the default image.
    struct Stored {
        const char* entry;
        int value;
    } const stored[] = {
        {"DisplaySplashWindow", 0},
        {"SplashWindow_Interruptable", 1},
        {"SplashWindowShowDelay", 1500},
        {"TransparentColorPoint_CoordX", 0},
        {"TransparentColorPoint_CoordY", 0},
        {"TransparentColorType", 0},
        {"UseDefaultImage", 1},
        {"SplashWindowShowInfinitely", 0},
        {"ColorTolerance", 255},
    };
    for (const Stored& s : stored)
        EXPECT_EQ(s.value, CustomizeHost::ProfileInt(kSection, s.entry)) << s.entry;
    // The fallback "missing" proves the entry exists and holds an empty string, rather than being
    // absent.
    EXPECT_EQ("", CustomizeHost::ProfileString(kSection, "SplashImageFileName", "missing"));
    EXPECT_TRUE(CustomizeHost::HasProfileValue(kSection, "TransparentColor"));

    // The reload after the restart must show the stored delay, default image, colour radio and
    // tolerance 255, not the arguments.
    Restart();
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, TRUE, -1, TRUE, CLR_DEFAULT, nullptr, 0, kSection));
    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_FORDELAY));
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_DEFAULTIMAGE));
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_COLOR));
    EXPECT_EQ(CString("255"), PageText(IDC_OX_EDIT_SPLASH_TOLERANCE));
}

// The picture file comes through the picker's browse button and its preview dialog: the
// test button shows it, OK keeps it with the box's history, and the next start shows it.
TEST_F(SplashPageTest, AFileChosenWithThePickerIsShownKeptAndRemembered) {
    // 30 pixels wide so the width can tell it apart from the program's built-in picture.
    const std::string file = WriteBitmapFile("splash-page-test.bmp", 30, 20);
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, FALSE, 1000, FALSE, CLR_NONE, nullptr, 0, kSection));
    OpenManager();
    // The file box starts disabled here because no file is stored, and the picker's toolbar is
    // disabled with it; choosing the file radio enables both.
    auto* pPicker = PageControl<COXBMPFilePickerCombo>(IDC_OX_COMBO_SPLASH_IMAGEFILE);
    ASSERT_NE(nullptr, pPicker) << "the file box is the bitmap-file picker";
    EXPECT_FALSE(pPicker->GetToolbar()->IsWindowEnabled()) << "its buttons follow the box";
    ClickRadio(IDC_OX_RADIO_SPLASH_IMAGEFILE);
    EXPECT_TRUE(pPicker->GetToolbar()->IsWindowEnabled());
    // Only the picker's first three button slots are shown.
    for (int nTool = 3; nTool < COXHistoryCombo::kButtonSlots; ++nTool)
        EXPECT_FALSE(pPicker->IsButtonShown(nTool)) << nTool;

    // The browse goes through a file dialog, which the last modal record must show, and the chosen
    // path fills the box.
    BrowseWithPicker(*pPicker, file);
    EXPECT_EQ(CString(file.c_str()), PageText(IDC_OX_COMBO_SPLASH_IMAGEFILE));
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(corvale::user::ModalKind::FileDialog, corvale::user::ModalRecords().back().kind);
    ClickPage(IDC_OX_BUTTON_SPLASH_TEST);
    COXSplashWnd& test = m_page->GetTestSplashWnd();
    ASSERT_TRUE(::IsWindow(test.GetSafeHwnd())) << "the chosen file shows";
    EXPECT_EQ(30, test.GetPicture().GetWidth());
    test.DestroyWindow();

    // Display is switched on so the next start shows the splash and the file can be checked there.
    SetPageCheck(IDC_OX_CHECK_SPLASH_DISPLAY, TRUE);
    ClickManager(IDOK);
    ASSERT_FALSE(IsManagerOpen());
    EXPECT_EQ(file, CustomizeHost::ProfileString(kSection, "SplashImageFileName"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "UseDefaultImage"));
    // The picker's history lives in its own "HistoryCombo" section, under the page's key name, not
    // in kSection.
    EXPECT_EQ(file, CustomizeHost::ProfileString("HistoryCombo", "CustomizeSplashWindow_ImageFileName"))
        << "the box's history is kept when the dialog closes";

    Restart();
    // Display TRUE with no stored image switch would give the built-in picture; the width of 30
    // proves the stored file was used.
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, TRUE, 1000, TRUE, CLR_NONE, nullptr, 0, kSection));
    ASSERT_TRUE(::IsWindow(m_page->GetSplashWnd().GetSafeHwnd()));
    EXPECT_EQ(30, m_page->GetSplashWnd().GetPicture().GetWidth()) << "the start shows the chosen file";
    m_page->GetSplashWnd().DestroyWindow();
    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_SPLASH_IMAGEFILE));
    EXPECT_EQ(CString(file.c_str()), PageText(IDC_OX_COMBO_SPLASH_IMAGEFILE));
    pPicker = PageControl<COXBMPFilePickerCombo>(IDC_OX_COMBO_SPLASH_IMAGEFILE);
    ASSERT_NE(nullptr, pPicker);
    // The history holds the chosen path exactly once.
    EXPECT_EQ(std::vector<std::string>{file}, HistoryOf(*pPicker));
    ::DeleteFileA(file.c_str());
}

// A history entry that merely begins with the stored name is not taken for it.
TEST_F(SplashPageTest, TheStoredFileIsShownEvenWhenALongerEntryBeginsWithIt) {
    // The longer entry is listed first in the history, so matching by prefix would pick
    // "sun.bmp.old" instead of the stored name.
    CustomizeHost::PrepareProfile({{kSection, "UseDefaultImage", 0},
                                   {kSection, "SplashImageFileName", "/pictures/sun.bmp"},
                                   {"HistoryCombo", "CustomizeSplashWindow_ImageFileName",
                                    "/pictures/sun.bmp.old|/pictures/sun.bmp"}});
    ASSERT_TRUE(m_page->LoadFromProfile(kPicture, FALSE, 1000, FALSE, CLR_NONE, nullptr, 0, kSection));
    OpenManager();
    EXPECT_EQ(CString("/pictures/sun.bmp"), PageText(IDC_OX_COMBO_SPLASH_IMAGEFILE));
    ClickManager(IDOK);
    EXPECT_EQ("/pictures/sun.bmp", CustomizeHost::ProfileString(kSection, "SplashImageFileName"));
}

}  // namespace
