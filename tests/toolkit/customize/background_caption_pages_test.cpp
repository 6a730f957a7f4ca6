/*
 * Tests the customize manager's background and caption pages: how InitializeBackground and
 * InitializeCaption attach painters from their arguments and from stored profile values, and how
 * edits reach the page's preview at once but reach the frame only on Apply or OK. They also cover
 * what OK writes to the profile, what Cancel puts back, and how an empty profile name keeps the
 * registry untouched. Both fixtures build on CustomizePageTest, whose host, OpenManager,
 * ClickManager and Restart drive the dialog and its program. Restart comes between an OK and a
 * second set-up, so that the second set-up reads what the first OK stored.
 */
#include "toolkit/customize/background_caption_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/customize/customize_host.h"
#include "tests/toolkit/customize/picker_steps.h"

namespace {

using namespace customize_test;

// The profile section the background page reads and writes in these tests.
constexpr const char* kSection = "BackgroundTest";
// The program's own picture: 240 pixels wide.
constexpr UINT kPicture = 44010;
// The colour passed to every set-up; it is checked on the painter and, as an int, in the profile.
constexpr COLORREF kColour = RGB(10, 120, 200);

// Nothing at all below the program's key: no section, no value.
bool IsProfileEmpty() {
    HKEY hKey = nullptr;
    DWORD nValues = 0, nKeys = 0;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS) {
        ::RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &nKeys, nullptr, nullptr, &nValues, nullptr, nullptr,
                           nullptr, nullptr);
        ::RegCloseKey(hKey);
    }
    return nKeys == 0 && nValues == 0;
}

class BackgroundPageTest : public CustomizePageTest<COXCustomizeBackgroundPage> {
protected:
    // Deletes the bitmap file a test wrote, if any, before the page and host are torn down.
    void TearDown() override {
        if (!m_file.empty())
            ::DeleteFileA(m_file.c_str());
        CustomizePageTest::TearDown();
    }
    CWnd* Client() { return CWnd::FromHandle(m_host.Frame()->m_hWndMDIClient); }
    // The painter attached to the window the page paints, or null when nothing is attached to it.
    COXBackgroundPainter* FramePainter() { return m_page->GetOrganizer().GetPainter(m_page->GetPaintedWnd()); }
    // The painter of the page's own preview window, which shows edits before OK.
    COXBackgroundPainter* PreviewPainter() { return m_page->GetOrganizer().GetPainter(&m_page->GetPreviewWnd()); }
    BOOL IsChecked(UINT nID) { return m_page->IsDlgButtonChecked(static_cast<int>(nID)) == BST_CHECKED; }
    // BM_CLICK clicks the radio as a user would, so the page gets its notification; the pump lets
    // it act before the test reads anything.
    void ClickRadio(UINT nID) {
        CWnd* pRadio = m_page->GetDlgItem(static_cast<int>(nID));
        ASSERT_NE(nullptr, pRadio);
        pRadio->SendMessage(BM_CLICK);
        corvale::user::PumpPending();
    }
    // Asks for painting, the program's own picture, Center and kColour. A section that already
    // holds values overrides these arguments, as the first test shows.
    BOOL SetUpBackground(LPCTSTR lpszProfileName = kSection, BOOL bOnlyClientArea = TRUE) {
        return m_page->InitializeBackground(TRUE, bOnlyClientArea, kPicture, Center, kColour, lpszProfileName);
    }

    std::string m_file;
};

TEST_F(BackgroundPageTest, TheSetUpPaintsTheDocumentAreaOrTheWholeFrame) {
    ASSERT_TRUE(SetUpBackground());
    EXPECT_EQ(Client()->GetSafeHwnd(), m_page->GetPaintedWnd()->GetSafeHwnd());
    EXPECT_TRUE(m_page->GetOrganizer().IsAttached(m_page->GetPaintedWnd()));
    EXPECT_FALSE(m_page->GetOrganizer().IsAttachedToThread());
    ASSERT_NE(nullptr, FramePainter());
    EXPECT_EQ(Center, FramePainter()->GetPaintType());
    EXPECT_EQ(kColour, FramePainter()->GetBackgroundColor());
    EXPECT_EQ(240, FramePainter()->GetWallpaperImage().GetSize().cx);

    // Stored values for the whole frame and paint type 1: the set-up must follow the profile,
    // attaching to the whole thread with Stretch, not to the client with Center.
    CustomizeHost::PrepareProfile({{kSection, "OnlyClientArea", 0}, {kSection, "PaintType", 1}});
    ASSERT_TRUE(SetUpBackground());
    EXPECT_TRUE(m_page->GetOrganizer().IsAttachedToThread()) << "the stored choice wins: the whole frame";
    EXPECT_TRUE(m_page->GetOrganizer().IsAttached(Client())) << "the frame's document area is among its windows";
    EXPECT_EQ(Stretch, m_page->GetOrganizer().GetPainter(Client())->GetPaintType());

    // Resource id 1 holds no picture, so the set-up fails and the attachment from the last set-up
    // stays.
    EXPECT_FALSE(m_page->InitializeBackground(FALSE, TRUE, 1u, Tile, kColour, kSection)) << "no such picture";
    EXPECT_TRUE(m_page->GetOrganizer().IsAttachedToThread()) << "a failed set-up changes nothing";
}

TEST_F(BackgroundPageTest, CancelRestoresTheStoredPaintTypeAndOkKeepsTheNewOne) {
    // Stored type 6 must show as Center. Each paint-type radio is IDC_OX_RADIO_PAINTTYPE_FIRST
    // plus the number stored as PaintType: 6 is checked here, and choosing FIRST + 2 later stores
    // 2.
    CustomizeHost::PrepareProfile({{kSection, "PaintType", 6}});
    ASSERT_TRUE(SetUpBackground());
    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_PAINTTYPE_FIRST + 6));
    ClickRadio(IDC_OX_RADIO_PAINTTYPE_FIRST + 10);
    ASSERT_NE(nullptr, PreviewPainter());
    EXPECT_EQ(BottomRight, PreviewPainter()->GetPaintType()) << "the preview shows the edit at once";
    EXPECT_EQ(Center, FramePainter()->GetPaintType()) << "the frame waits for OK";
    ClickManager(IDCANCEL);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(Center, FramePainter()->GetPaintType());
    // Cancel leaves both the frame's painter and the stored value as they were.
    EXPECT_EQ(6, CustomizeHost::ProfileInt(kSection, "PaintType"));

    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_PAINTTYPE_FIRST + 6)) << "the page shows the stored type again";
    ClickRadio(IDC_OX_RADIO_PAINTTYPE_FIRST + 2);
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(TopLeft, FramePainter()->GetPaintType());
    struct Stored {
        const char* entry;
        int value;
    } const stored[] = {{"PaintBackground", 1}, {"OnlyClientArea", 1},    {"PaintType", 2},
                        {"BackgroundColor", static_cast<int>(kColour)}, {"UseDefaultImage", 1}};
    for (const Stored& s : stored)
        EXPECT_EQ(s.value, CustomizeHost::ProfileInt(kSection, s.entry)) << s.entry;
    // The default "missing" tells an absent value from an empty one: the file name is stored, and
    // stored empty.
    EXPECT_EQ("", CustomizeHost::ProfileString(kSection, "ImageFileName", "missing"));

    // After a restart the set-up passes Center again, but the stored TopLeft wins.
    Restart();
    ASSERT_TRUE(SetUpBackground());
    EXPECT_EQ(TopLeft, FramePainter()->GetPaintType()) << "the next start paints as chosen";
}

TEST_F(BackgroundPageTest, PaintingOffDisablesAllButItsCheckBoxAndOkStopsPainting) {
    ASSERT_TRUE(SetUpBackground());
    OpenManager();
    // The box is unchecked first; ClickPage then lets the page react to its new state.
    m_page->CheckDlgButton(static_cast<int>(IDC_OX_CHECK_BACKGROUND_PAINT), BST_UNCHECKED);
    ClickPage(IDC_OX_CHECK_BACKGROUND_PAINT);
    for (CWnd* pChild = m_page->GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT)) {
        const int nID = pChild->GetDlgCtrlID();
        if (nID == static_cast<int>(IDC_OX_CHECK_BACKGROUND_PAINT)) {
            EXPECT_TRUE(pChild->IsWindowEnabled());
        } else if (nID != -1 && nID != 0xFFFF) {
            EXPECT_FALSE(pChild->IsWindowEnabled()) << nID;
        }
    }
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    // OK with painting off detaches the painter from the client and stores 0.
    EXPECT_FALSE(m_page->GetOrganizer().IsAttached(Client()));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "PaintBackground"));

    OpenManager();
    EXPECT_FALSE(IsChecked(IDC_OX_CHECK_BACKGROUND_PAINT));
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_RADIO_PAINTTYPE_FIRST));
    // The preview keeps painting with the settings even while painting is off.
    ASSERT_NE(nullptr, PreviewPainter()) << "the preview still shows the settings";
    EXPECT_EQ(Center, PreviewPainter()->GetPaintType());
}

TEST_F(BackgroundPageTest, TheDefaultPictureRadioEmptiesTheFileNameAndShowsTheProgramsPicture) {
    // A 20-pixel-wide bitmap, so widths tell it from the program's 240-pixel picture.
    m_file = WriteBitmapFile("background-page-test.bmp", 20, 10);
    CustomizeHost::PrepareProfile({{kSection, "UseDefaultImage", 0}, {kSection, "ImageFileName", m_file.c_str()}});
    ASSERT_TRUE(SetUpBackground());
    EXPECT_EQ(20, FramePainter()->GetWallpaperImage().GetSize().cx) << "the stored file is painted";
    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_BACKGROUND_IMAGEFILE)) << "showing the page keeps the stored choice";
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_COMBO_BACKGROUND_IMAGEFILE));
    EXPECT_EQ(20, PreviewPainter()->GetWallpaperImage().GetSize().cx);

    // Choosing the program's picture empties and disables the file box; the preview shows the
    // 240-wide picture at once, while the frame keeps the file until OK.
    ClickRadio(IDC_OX_RADIO_BACKGROUND_DEFAULTIMAGE);
    CString sFile;
    m_page->GetDlgItemText(static_cast<int>(IDC_OX_COMBO_BACKGROUND_IMAGEFILE), sFile);
    EXPECT_EQ(CString(), sFile);
    EXPECT_FALSE(IsPageControlEnabled(IDC_OX_COMBO_BACKGROUND_IMAGEFILE));
    EXPECT_EQ(240, PreviewPainter()->GetWallpaperImage().GetSize().cx);
    EXPECT_EQ(20, FramePainter()->GetWallpaperImage().GetSize().cx);

    ClickRadio(IDC_OX_RADIO_BACKGROUND_IMAGEFILE);
    // A file that does not exist: OK must leave the frame with the picture it had.
    SetPageText(IDC_OX_COMBO_BACKGROUND_IMAGEFILE, "/nowhere/missing.bmp");
    ClickManager(IDOK);
    EXPECT_EQ(20, FramePainter()->GetWallpaperImage().GetSize().cx) << "a missing file keeps the picture there was";
}

// The picture file comes through the picker's browse button and its preview dialog, never
// by typing: the preview shows it at once, OK paints the frame with it and keeps it with
// the box's history, and the next start paints it again.
TEST_F(BackgroundPageTest, AFileChosenWithThePickerIsPaintedKeptAndRemembered) {
    m_file = WriteBitmapFile("background-picker-test.bmp", 20, 10);
    ASSERT_TRUE(SetUpBackground());
    OpenManager();
    auto* pPicker = PageControl<COXBMPFilePickerCombo>(IDC_OX_COMBO_BACKGROUND_IMAGEFILE);
    ASSERT_NE(nullptr, pPicker) << "the file box is the bitmap-file picker";
    // The picker's edit child, which must be read-only so a name can only be chosen.
    CWnd* pEdit = pPicker->GetDlgItem(1001);
    ASSERT_NE(nullptr, pEdit);
    EXPECT_TRUE(pEdit->GetStyle() & ES_READONLY) << "the name is chosen, not typed";
    ClickRadio(IDC_OX_RADIO_BACKGROUND_IMAGEFILE);
    EXPECT_TRUE(pPicker->GetToolbar()->IsWindowEnabled());

    // Drives the picker's browse button and its preview dialog to choose the written file.
    BrowseWithPicker(*pPicker, m_file);
    CString sFile;
    m_page->GetDlgItemText(static_cast<int>(IDC_OX_COMBO_BACKGROUND_IMAGEFILE), sFile);
    EXPECT_EQ(CString(m_file.c_str()), sFile);
    EXPECT_EQ(20, PreviewPainter()->GetWallpaperImage().GetSize().cx) << "the preview shows the file at once";
    EXPECT_EQ(240, FramePainter()->GetWallpaperImage().GetSize().cx) << "the frame waits for OK";

    ClickManager(IDOK);
    ASSERT_FALSE(IsManagerOpen());
    EXPECT_EQ(20, FramePainter()->GetWallpaperImage().GetSize().cx);
    EXPECT_EQ(m_file, CustomizeHost::ProfileString(kSection, "ImageFileName"));
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kSection, "UseDefaultImage"));
    // The history is kept in its own section, under the box's name, when the dialog closes.
    EXPECT_EQ(m_file, CustomizeHost::ProfileString("HistoryCombo", "CustomizeBackgroundPainter_ImageFileName"))
        << "the box's history is kept when the dialog closes";

    Restart();
    ASSERT_TRUE(SetUpBackground());
    EXPECT_EQ(20, FramePainter()->GetWallpaperImage().GetSize().cx) << "the next start paints the file";
    OpenManager();
    EXPECT_TRUE(IsChecked(IDC_OX_RADIO_BACKGROUND_IMAGEFILE));
    m_page->GetDlgItemText(static_cast<int>(IDC_OX_COMBO_BACKGROUND_IMAGEFILE), sFile);
    EXPECT_EQ(CString(m_file.c_str()), sFile);
    pPicker = PageControl<COXBMPFilePickerCombo>(IDC_OX_COMBO_BACKGROUND_IMAGEFILE);
    ASSERT_NE(nullptr, pPicker);
    // After the restart the box's history lists the chosen file and nothing else.
    EXPECT_EQ(std::vector<std::string>{m_file}, HistoryOf(*pPicker));
}

TEST_F(BackgroundPageTest, WithoutAProfileNameOkChangesTheWindowsAndWritesNothing) {
    // An empty profile name: the painters still change, but nothing is written below the program's
    // key.
    ASSERT_TRUE(SetUpBackground(""));
    OpenManager();
    ClickRadio(IDC_OX_RADIO_PAINTTYPE_FIRST);
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(Tile, FramePainter()->GetPaintType());
    EXPECT_TRUE(IsProfileEmpty());
}

}  // namespace

namespace {

constexpr const char* kCaptionSection = "CaptionTest";

class CaptionPageTest : public CustomizePageTest<COXCustomizeCaptionPage> {
protected:
    // The painter attached to the host's main frame, or null when its caption is not painted.
    COXCaptionPainter* MainPainter() { return m_page->GetOrganizer().GetPainter(m_host.Frame()); }
    // CB_SETCURSEL sends no notification, so CBN_SELCHANGE is sent to the page by hand, as a
    // user's choice would send it.
    void SelectCombo(UINT nID, int nIndex) {
        auto* pCombo = static_cast<CComboBox*>(m_page->GetDlgItem(static_cast<int>(nID)));
        ASSERT_NE(nullptr, pCombo);
        pCombo->SetCurSel(nIndex);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->m_hWnd));
        corvale::user::PumpPending();
    }
    int ComboIndex(UINT nID) {
        return static_cast<int>(m_page->SendDlgItemMessage(static_cast<int>(nID), CB_GETCURSEL, 0, 0));
    }
};

TEST_F(CaptionPageTest, TextPlacementsAndEllipsesGiveTheirFlagsBothWays) {
    // The alignment index counts a 3x3 grid, row times 3 plus column, with rows top, middle and
    // bottom and columns left, centre and right: 4 = 1*3+1 is middle centre, 5 is middle right, 8
    // is bottom right, 6 is bottom left. The ellipsis index is 0 for none, 1 for end, 2 for path.
    struct Case {
        int alignment, ellipsis;
        UINT format;
    } const cases[] = {
        {0, 0, DT_SINGLELINE},
        {4, 1, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS},
        {5, 2, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_VCENTER | DT_RIGHT},
        {8, 0, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT},
        {6, 2, DT_SINGLELINE | DT_BOTTOM | DT_PATH_ELLIPSIS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format, COXCustomizeCaptionPage::TextFormat(c.alignment, c.ellipsis)) << c.alignment;
        int nAlignment = -1, nEllipsis = -1;
        COXCustomizeCaptionPage::TextPlacement(c.format, nAlignment, nEllipsis);
        EXPECT_EQ(c.alignment, nAlignment);
        EXPECT_EQ(c.ellipsis, nEllipsis);
    }
    int nAlignment = -1, nEllipsis = -1;
    // Both ellipsis flags at once give 1, the end ellipsis.
    COXCustomizeCaptionPage::TextPlacement(DT_END_ELLIPSIS | DT_PATH_ELLIPSIS, nAlignment, nEllipsis);
    EXPECT_EQ(1, nEllipsis) << "the end ellipsis wins";
}

TEST_F(CaptionPageTest, OkPaintsTheEditedCaptionAndTheNextStartShowsIt) {
    ASSERT_TRUE(m_page->InitializeCaption(TRUE, kCaptionSection, TRUE));
    ASSERT_NE(nullptr, MainPainter());
    EXPECT_FALSE(m_page->GetOrganizer().IsAttachedToThread()) << "only the main window";
    OpenManager();
    EXPECT_EQ(0, ComboIndex(IDC_OX_COMBO_CAPTION_STATE)) << "the active caption first";
    // Alignment 5 and ellipsis 2 give DT_VCENTER | DT_RIGHT | DT_PATH_ELLIPSIS, the nExpected
    // checked after OK.
    SelectCombo(IDC_OX_COMBO_CAPTION_ALIGNMENT, 5);
    SelectCombo(IDC_OX_COMBO_CAPTION_ELLIPSIS, 2);
    SetPageText(IDC_OX_EDIT_CAPTION_STEPS, "12");
    // The inactive caption is shown before the gradient type is chosen, so type 2 goes to the
    // inactive state only; steps 12, set while the active state was shown, go to the active
    // caption.
    SelectCombo(IDC_OX_COMBO_CAPTION_STATE, 1);
    EXPECT_EQ(1, ComboIndex(IDC_OX_COMBO_CAPTION_STATE));
    SelectCombo(IDC_OX_COMBO_CAPTION_GRADIENTTYPE, 2);
    ClickManager(IDOK);
    ASSERT_FALSE(IsManagerOpen());

    const UINT nExpected = DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_VCENTER | DT_RIGHT;
    EXPECT_EQ(nExpected, MainPainter()->GetCaptionInfo(TRUE).GetTextFormat());
    EXPECT_EQ(12, MainPainter()->GetCaptionInfo(TRUE).GetNumberShade());
    EXPECT_EQ(2, MainPainter()->GetCaptionInfo(FALSE).GetGradientAlignment());
    EXPECT_EQ(0, MainPainter()->GetCaptionInfo(TRUE).GetGradientAlignment()) << "each state keeps its own";
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kCaptionSection, "PaintCaption"));
    EXPECT_EQ(1, CustomizeHost::ProfileInt(kCaptionSection, "OnlyMainWindow"));

    Restart();
    // FALSE asks for every window, but the stored OnlyMainWindow value of 1 wins.
    ASSERT_TRUE(m_page->InitializeCaption(TRUE, kCaptionSection, FALSE));
    EXPECT_FALSE(m_page->GetOrganizer().IsAttachedToThread()) << "the stored switch wins over the argument";
    ASSERT_NE(nullptr, MainPainter());
    EXPECT_EQ(nExpected, MainPainter()->GetCaptionInfo(TRUE).GetTextFormat());
    EXPECT_EQ(2, MainPainter()->GetCaptionInfo(FALSE).GetGradientAlignment());
    OpenManager();
    EXPECT_EQ(5, ComboIndex(IDC_OX_COMBO_CAPTION_ALIGNMENT));
    EXPECT_EQ(2, ComboIndex(IDC_OX_COMBO_CAPTION_ELLIPSIS));
}

// The two font labels show the caption's fonts as a caption shows them: the caption's
// text colour on the caption's own colour, for the state shown, also after the caption
// colour is changed; never the caption's white text on the dialog's grey.
TEST_F(CaptionPageTest, TheFontLabelsShowTheCaptionsTextColourOnTheCaptionsColour) {
    ASSERT_TRUE(m_page->InitializeCaption(TRUE, kCaptionSection, TRUE));
    OpenManager();
    auto expectLabels = [&](BOOL bActive, COLORREF clrBack, const char* lpszWhen) {
        SCOPED_TRACE(lpszWhen);
        // The text colour the caption info gives for the state being shown, which each label must
        // use.
        const COLORREF clrText = m_page->GetCaptionInfo(bActive).GetTextColor(bActive);
        for (auto [nButton, nLabel] : {std::pair{IDC_OX_BUTTON_CAPTION_FONT, IDC_OX_STATIC_CAPTION_FONT},
                                       std::pair{IDC_OX_BUTTON_CAPTION_SMALLFONT, IDC_OX_STATIC_CAPTION_SMALLFONT}}) {
            auto* pButton = PageControl<COXFontPickerButton>(nButton);
            ASSERT_NE(nullptr, pButton) << nButton;
            EXPECT_EQ(clrText, pButton->GetBuddyTextColor()) << "label " << nLabel << "'s text colour";
            HWND hLabel = ::GetDlgItem(m_page->m_hWnd, static_cast<int>(nLabel));
            ASSERT_NE(nullptr, hLabel) << nLabel;
            ::UpdateWindow(hLabel);
            HDC hdc = ::GetDC(hLabel);
            // Pixel 1,1 is taken as background only, so it must be the caption's colour and not
            // the dialog's.
            const COLORREF clrCorner = ::GetPixel(hdc, 1, 1);
            ::ReleaseDC(hLabel, hdc);
            EXPECT_EQ(clrBack, clrCorner) << "label " << nLabel << "'s background, under its text colour 0x" << std::hex
                                          << clrText;
        }
    };
    expectLabels(TRUE, m_page->GetCaptionInfo(TRUE).GetBackgroundColor(TRUE), "the active caption");
    SelectCombo(IDC_OX_COMBO_CAPTION_STATE, 1);
    expectLabels(FALSE, m_page->GetCaptionInfo(FALSE).GetBackgroundColor(FALSE), "the inactive caption");
    auto* pColour = PageControl<COXColorPickerButton>(IDC_OX_BUTTON_CAPTION_COLOR);
    ASSERT_NE(nullptr, pColour);
    pColour->SetColor(RGB(120, 20, 40));
    // The message the colour picker sends on a change, sent by hand after SetColor so the page
    // takes up the new colour.
    m_page->SendMessage(WM_POPUPBAR_CHANGED, 0, 0);
    corvale::user::PumpPending();
    expectLabels(FALSE, RGB(120, 20, 40), "a caption colour picked");
}

TEST_F(CaptionPageTest, StepsOutsideOneTo128AreRefused) {
    ASSERT_TRUE(m_page->InitializeCaption(TRUE, kCaptionSection, TRUE));
    OpenManager();
    // 0 and 129 lie just outside 1 to 128. The queued OK answers the refusal's message box; the
    // manager stays open and PaintCaption is never written.
    for (const char* lpszSteps : {"0", "129"}) {
        SetPageText(IDC_OX_EDIT_CAPTION_STEPS, lpszSteps);
        corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
        ClickManager(IDOK);
        EXPECT_TRUE(IsManagerOpen()) << lpszSteps;
        EXPECT_FALSE(CustomizeHost::HasProfileValue(kCaptionSection, "PaintCaption")) << lpszSteps;
    }
    // 128, the upper bound, is accepted and reaches the painter.
    SetPageText(IDC_OX_EDIT_CAPTION_STEPS, "128");
    ClickManager(IDOK);
    EXPECT_FALSE(IsManagerOpen());
    EXPECT_EQ(128, MainPainter()->GetCaptionInfo(TRUE).GetNumberShade());
}

TEST_F(CaptionPageTest, PaintingOffDisablesTheSettingsAndCancelPaintsAsStored) {
    ASSERT_TRUE(m_page->InitializeCaption(TRUE, kCaptionSection, TRUE));
    OpenManager();
    m_page->CheckDlgButton(static_cast<int>(IDC_OX_CHECK_CAPTION_PAINT), BST_UNCHECKED);
    ClickPage(IDC_OX_CHECK_CAPTION_PAINT);
    for (UINT nID : {IDC_OX_BUTTON_CAPTION_FONT, IDC_OX_BUTTON_CAPTION_COLOR, IDC_OX_COMBO_CAPTION_ALIGNMENT,
                     IDC_OX_SPIN_CAPTION_STEPS, IDC_OX_CHECK_CAPTION_GRADIENT})
        EXPECT_FALSE(IsPageControlEnabled(nID)) << nID;
    // Cancel after unchecking keeps the painter that was attached; only OK with the box unchecked
    // removes it and stores 0.
    ClickManager(IDCANCEL);
    EXPECT_NE(nullptr, MainPainter()) << "Cancel keeps painting";

    OpenManager();
    EXPECT_TRUE(IsPageControlEnabled(IDC_OX_COMBO_CAPTION_ALIGNMENT));
    m_page->CheckDlgButton(static_cast<int>(IDC_OX_CHECK_CAPTION_PAINT), BST_UNCHECKED);
    ClickPage(IDC_OX_CHECK_CAPTION_PAINT);
    ClickManager(IDOK);
    EXPECT_EQ(nullptr, MainPainter());
    EXPECT_EQ(0, CustomizeHost::ProfileInt(kCaptionSection, "PaintCaption"));
}

TEST_F(CaptionPageTest, ApplyPaintsTheEditAndCancelPaintsAsStored) {
    ASSERT_TRUE(m_page->InitializeCaption(TRUE, kCaptionSection, TRUE));
    const UINT nStored = MainPainter()->GetCaptionInfo(TRUE).GetTextFormat();
    OpenManager();
    // Alignment 8 is bottom right; the edit waits for Apply.
    SelectCombo(IDC_OX_COMBO_CAPTION_ALIGNMENT, 8);
    EXPECT_EQ(nStored, MainPainter()->GetCaptionInfo(TRUE).GetTextFormat()) << "edits wait for Apply or OK";
    ClickManager(IDC_OX_BUTTON_APPLY);
    ASSERT_NE(nullptr, MainPainter());
    // The low four bits hold the DT_ placement flags, so masking with 0x0F leaves DT_BOTTOM |
    // DT_RIGHT.
    EXPECT_EQ(static_cast<UINT>(DT_BOTTOM | DT_RIGHT), MainPainter()->GetCaptionInfo(TRUE).GetTextFormat() & 0x0F);
    EXPECT_TRUE(IsProfileEmpty()) << "Apply stores nothing";
    ClickManager(IDCANCEL);
    ASSERT_NE(nullptr, MainPainter());
    // Cancel after Apply puts back the stored format, not the applied one.
    EXPECT_EQ(nStored, MainPainter()->GetCaptionInfo(TRUE).GetTextFormat());
}

TEST_F(CaptionPageTest, WithoutAProfileNameOkChangesTheWindowsAndWritesNothing) {
    // An empty profile name: OK changes the painter but writes nothing below the program's key.
    ASSERT_TRUE(m_page->InitializeCaption(TRUE, "", TRUE));
    OpenManager();
    SelectCombo(IDC_OX_COMBO_CAPTION_ALIGNMENT, 8);
    ClickManager(IDOK);
    ASSERT_NE(nullptr, MainPainter());
    EXPECT_EQ(static_cast<UINT>(DT_BOTTOM | DT_RIGHT), MainPainter()->GetCaptionInfo(TRUE).GetTextFormat() & 0x0F);
    EXPECT_TRUE(IsProfileEmpty());
}

}  // namespace
