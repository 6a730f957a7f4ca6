/*
 * Tests for CLabel, a static control that can act as a web or mail link, paint a solid or
 * two-colour background, flash its text and rotate its font. The fixture routes shell launches
 * into a LaunchRecorder, so each click on a link adds an entry whose argv can be checked, and it
 * detaches the recorder after each test. Click sends a click at (3,3) and pumps messages, so the
 * handler has run before the checks. Pixel redraws first, so the colour read reflects the latest
 * setters.
 */
#include "controls/chrome/label.h"

#include <cstdlib>

#include "platform/shell/launcher.h"
#include "tests/controls/parent_window_fixture.h"

namespace {

class LabelTest : public corvale::test::ParentWindowTest {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        corvale::shell::SetLauncherRecorder(&launches);
    }
    void TearDown() override {
        // The window exists only once MakeLabel has run, so teardown checks the handle first.
        if (label.GetSafeHwnd())
            label.DestroyWindow();
        corvale::shell::SetLauncherRecorder(nullptr);
        ParentWindowTest::TearDown();
    }
    void MakeLabel(const char* text, DWORD style = 0, int width = 200) {
        // The label is 30 pixels tall and width pixels wide, with control id 77, which the
        // notification test expects as wParam.
        ASSERT_TRUE(label.Create(text, WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 40), Parent(), 77));
    }
    void Click() {
        corvale::user::ClickAt(label.m_hWnd, CPoint(3, 3));
        Pump();
    }
    COLORREF Pixel(int x, int y) {
        label.RedrawWindow();
        return PixelOf(label.m_hWnd, x, y);
    }

    corvale::shell::LaunchRecorder launches;
    CLabel label;
};

TEST_F(LabelTest, WebLinkOpensItsAddressAsOneArgument) {
    MakeLabel("www.example.org/start page");
    // Turning the link on also adds SS_NOTIFY, without which a static control does not receive
    // clicks.
    label.SetLink(TRUE, FALSE);
    EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
    Click();
    ASSERT_EQ(1u, launches.launches.size());
    // The address reaches the launcher as a single argument even though it contains a blank.
    ASSERT_EQ(2u, launches.launches[0].argv.size());
    EXPECT_EQ("http://www.example.org/start page", launches.launches[0].argv[1]) << "the text, with a scheme";
    // An address set with SetLinkAddress replaces the text and is passed on unchanged, query
    // string included.
    label.SetLinkAddress("https://example.org/?a=1&b=2");
    Wait(1000);  // not a double click
    Click();
    ASSERT_EQ(2u, launches.launches.size());
    ASSERT_EQ(2u, launches.launches[1].argv.size());
    EXPECT_EQ("https://example.org/?a=1&b=2", launches.launches[1].argv[1]);
}

TEST_F(LabelTest, MailLinkOpensOnePercentEncodedAddress) {
    MakeLabel("");
    label.SetWindowText("Ann Lee \"boss\" <a&b@x.org>\r\n?cc=me");
    label.SetMailLink(TRUE, FALSE);
    Click();
    ASSERT_EQ(1u, launches.launches.size());
    ASSERT_EQ(2u, launches.launches[0].argv.size());
    // The text is prefixed with "mailto:". Blanks, quotes, '&', '?', CR and LF are
    // percent-encoded, while '<', '>', '@' and '=' pass through as they are.
    EXPECT_EQ("mailto:Ann%20Lee%20%22boss%22%20<a%26b@x.org>%0D%0A%3Fcc=me", launches.launches[0].argv[1]);
}

TEST_F(LabelTest, NotifyParentSendsTheClickInstead) {
    MakeLabel("www.example.org");
    // With the second argument TRUE, the click goes to the parent as WM_NOTIFY with code 0x8200,
    // the control id as wParam and the label as sender, and nothing is launched.
    label.SetLink(TRUE, TRUE);
    Click();
    EXPECT_TRUE(launches.launches.empty());
    auto notes = MessagesOf(WM_NOTIFY);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(0x8200u, notes[0].code);
    EXPECT_EQ(77u, notes[0].wParam);
    EXPECT_EQ(label.m_hWnd, notes[0].from);
    // Turning the link off removes SS_NOTIFY again.
    label.SetLink(FALSE, FALSE);
    EXPECT_FALSE(label.GetStyle() & SS_NOTIFY);
}

TEST_F(LabelTest, GradientRunsFromTheFirstColourToTheSecond) {
    MakeLabel("");
    label.SetBkColor(RGB(0, 0, 0), RGB(200, 100, 250), TRUE);
    EXPECT_EQ(RGB(0, 0, 0), Pixel(0, 5));
    // One band of 100 steps each channel 2, 1 and 2.5 on its way.
    COLORREF right = Pixel(199, 5);
    EXPECT_LE(std::abs(200 - GetRValue(right)), 2);
    EXPECT_LE(std::abs(100 - GetGValue(right)), 1);
    EXPECT_LE(std::abs(250 - GetBValue(right)), 3);
}

TEST_F(LabelTest, NarrowGradientPaintsOneBandPerColumn) {
    MakeLabel("", 0, 50);
    // Over 50 columns, the red ramp from 0 to 250 becomes one band per column in steps of 5, so
    // column 1 is 5 and column 49 is 245, one step short of the end colour.
    label.SetBkColor(RGB(0, 0, 0), RGB(250, 0, 0), TRUE);
    EXPECT_EQ(RGB(0, 0, 0), Pixel(0, 5));
    EXPECT_EQ(RGB(5, 0, 0), Pixel(1, 5));
    EXPECT_EQ(RGB(245, 0, 0), Pixel(49, 5));
}

TEST_F(LabelTest, SolidBackgroundAndSysColourFace) {
    MakeLabel("");
    // While no colour is set, the background is the button face colour.
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), Pixel(5, 5));
    label.SetBkColor(RGB(0, 0, 200));
    EXPECT_EQ(RGB(0, 0, 200), Pixel(5, 5));
}

TEST_F(LabelTest, FlashingTogglesOnTheClockAndEndsVisible) {
    MakeLabel("Flash");
    // The flash phase starts off and flips every 500 ms; after FlashText(FALSE) the phase stays
    // off.
    label.FlashText(TRUE);
    EXPECT_FALSE(label.GetFlashPhase());
    Wait(500);
    EXPECT_TRUE(label.GetFlashPhase());
    Wait(500);
    EXPECT_FALSE(label.GetFlashPhase());
    label.FlashText(FALSE);
    Wait(1000);
    EXPECT_FALSE(label.GetFlashPhase()) << "the timer stopped";
    // Visible text: some pixel of the text's row differs from the background.
    label.SetBkColor(RGB(255, 255, 255));
    label.SetTextColor(RGB(0, 0, 0));
    label.RedrawWindow();
    bool dark = false;
    // Scans the top-left 60 by 20 pixels for any pixel that is not white, which shows the black
    // text is still drawn.
    for (int x = 0; x < 60 && !dark; ++x)
        for (int y = 0; y < 20 && !dark; ++y)
            dark = PixelOf(label.m_hWnd, x, y) != RGB(255, 255, 255);
    EXPECT_TRUE(dark);
}

TEST_F(LabelTest, ChainedFontSettersRebuildTheFont) {
    MakeLabel("Text");
    // Each setter returns the label, so the calls chain; 90 degrees is stored in tenths of a
    // degree as an escapement of 900.
    label.SetFontName("Tahoma").SetFontBold(TRUE).SetFontItalic(TRUE).SetFontUnderline(TRUE).SetRotationAngle(90, TRUE);
    EXPECT_STREQ("Tahoma", label.GetLogFont().lfFaceName);
    EXPECT_EQ(FW_BOLD, label.GetLogFont().lfWeight);
    EXPECT_EQ(1, label.GetLogFont().lfItalic);
    EXPECT_EQ(900, label.GetLogFont().lfEscapement);
    // SetSunken shows up as WS_EX_STATICEDGE and SetBorder as WS_BORDER.
    label.SetSunken(TRUE).SetBorder(TRUE);
    EXPECT_TRUE(label.GetExStyle() & WS_EX_STATICEDGE);
    EXPECT_TRUE(label.GetStyle() & WS_BORDER);
}

}  // namespace

namespace {

TEST_F(LabelTest, OneLineTextWithCenterImageIsCentredBothWays) {
    MakeLabel("Hi", SS_CENTERIMAGE);
    label.SetBkColor(RGB(255, 255, 255));
    label.SetTextColor(RGB(0, 0, 0));
    label.RedrawWindow();
    CRect client;
    label.GetClientRect(&client);
    // InkOf gives the bounding box of the pixels that differ from white; a centre within a few
    // pixels of the client centre shows the text is centred both ways.
    const CRect ink = InkOf(label.m_hWnd, RGB(255, 255, 255));
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_NEAR(client.CenterPoint().x, ink.CenterPoint().x, 3);
    EXPECT_NEAR(client.CenterPoint().y, ink.CenterPoint().y, 4);
}

}  // namespace

namespace {

TEST_F(LabelTest, RotatedTextIsCentred) {
    // A label 60 wide and 200 tall leaves room for the rotated text to run upwards.
    ASSERT_TRUE(label.Create("Rotated", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 210), Parent(), 78));
    label.SetBkColor(RGB(255, 255, 255));
    label.SetTextColor(RGB(0, 0, 0));
    label.SetFontName("DejaVu Sans").SetFontSize(12).SetRotationAngle(90, TRUE);
    label.RedrawWindow();
    CRect client;
    label.GetClientRect(&client);
    const CRect ink = InkOf(label.m_hWnd, RGB(255, 255, 255));
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_GT(ink.Height(), ink.Width()) << "the text runs upwards";
    EXPECT_NEAR(client.CenterPoint().x, ink.CenterPoint().x, 4);
    EXPECT_NEAR(client.CenterPoint().y, ink.CenterPoint().y, 4);
}

}  // namespace
