// The font dialog a person sees, driven headless with clicks and keys: the initial
// font shown, a face, style, size, underline and colour chosen, the size limits and
// the face that must exist refused, and the sample drawn in the chosen font.
#include "platform/mfc/font_dialog_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/platform/mfc/picker_test_driver.h"

namespace corvale::mfc {
namespace {

using testing::Click;
using testing::g_hookSeen;
using testing::HookSeen;
using testing::RecordingHook;
using testing::ClickControl;
using testing::PickerDriver;
using testing::PickerTest;
using testing::Press;
using testing::PumpDialog;
using testing::TextOf;
using testing::TypeInto;

HWND FieldOf(HWND dialog, int comboId) {
    return GetDlgItem(GetDlgItem(dialog, comboId), corvale::controls::kComboEditId);
}

HWND ListOf(HWND dialog, int comboId) {
    return GetDlgItem(GetDlgItem(dialog, comboId), corvale::controls::kComboListId);
}

// Clicks an entry of a list that is always shown, as a person picks it.
void ClickEntry(HWND dialog, int comboId, const char* text) {
    HWND list = ListOf(dialog, comboId);
    // LB_FINDSTRINGEXACT with a start of -1 searches the whole list from its top and returns -1
    // when no entry matches, so the assertion below ends the helper before any click is made.
    LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(index, 0) << text << " is not listed";
    // Scrolling the entry to the top puts its rectangle inside the visible part of the list;
    // without this, an entry further down could have a rectangle outside the list, and the click
    // would miss it.
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // The click goes to the centre of the entry's rectangle in the list's coordinates; an entry at
    // (0,16)-(120,32) is clicked at (60,24).
    Click(dialog, list, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
}

bool Listed(HWND dialog, int comboId, const char* text) {
    // The combo is asked directly, so the answer covers every entry, not only the visible ones;
    // CB_FINDSTRINGEXACT gives -1 for a missing text.
    return SendMessageA(GetDlgItem(dialog, comboId), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(text)) >= 0;
}

// Chooses a colour of the colour list by its first letter, with the keyboard.
void ChooseColorByKey(HWND dialog, char letter) {
    // WM_NEXTDLGCTL with a true lParam takes the wParam as the control to focus, so the letter
    // typed next goes to the colour combo. The pump lets the dialog handle the key before the
    // caller reads the result.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kFontColorCombo)), TRUE);
    corvale::user::TypeText(std::string(1, letter));
    PumpDialog(dialog);
}

// The three tallies never overlap: dark needs red below 96, red needs it above 160, and blue needs
// blue above 160 where dark needs it below 96. A navy RGB(0,0,128) pixel falls in none of them.
struct PixelCount {
    int dark = 0;
    int red = 0;
    int blue = 0;
};

PixelCount CountSamplePixels(HWND dialog) {
    HWND sample = GetDlgItem(dialog, kFontSample);
    // Painting any pending update first makes the pixels reflect the latest size or colour change
    // and not the previous drawing.
    UpdateWindow(sample);
    RECT r{};
    GetClientRect(sample, &r);
    HDC dc = GetDC(sample);
    PixelCount count;
    // A client rectangle starts at (0,0), so right and bottom are the width and height scanned.
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96)
                ++count.dark;
            if (GetRValue(c) > 160 && GetGValue(c) < 96 && GetBValue(c) < 96)
                ++count.red;
            if (GetBValue(c) > 160 && GetRValue(c) < 96 && GetGValue(c) < 96)
                ++count.blue;
        }
    // The device context taken by GetDC is handed back before returning.
    ReleaseDC(sample, dc);
    return count;
}

// Builds a record with only face, height, weight and italic set, and every other field zero.
LOGFONT Font(const char* face, int points, int weight, bool italic) {
    LOGFONT lf{};
    // At most LF_FACESIZE-1 characters are copied, so the zeroed last byte always ends the name.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    // A negative height asks for that character height in pixels at 96 per inch: 12 points gives
    // -MulDiv(12,96,72) = -16, and 10 points gives -13 after rounding.
    lf.lfHeight = -MulDiv(points, 96, 72);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? TRUE : FALSE;
    return lf;
}

class FontDialogWindowTest : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        // lpLogFont points at m_lf, so the dialog starts from m_lf and writes the chosen font back
        // into it. Each test sets Flags itself.
        m_cf.lStructSize = kChooseFontSize;
        m_cf.lpLogFont = &m_lf;
    }
    BOOL Choose(PickerDriver::Script script) {
        // The driver is made before ChooseFont, which blocks until the script closes the window
        // captioned "Font"; the result is TRUE only for OK.
        PickerDriver driver("Font", std::move(script));
        BOOL ok = ChooseFont(&m_cf);
        EXPECT_TRUE(driver.Ran()) << "the dialog never showed";
        return ok;
    }
    LOGFONT m_lf{};
    CHOOSEFONT m_cf{};
};

TEST_F(FontDialogWindowTest, InitialFontIsShownInEveryField) {
    struct Case {
        LOGFONT lf;
        bool underline;
        bool strikeout;
        const char* face;
        const char* style;
        const char* size;
    } const cases[] = {
        {Font("Courier New", 12, FW_BOLD, true), true, false, "Courier New", "Bold Italic", "12"},
        {Font("arial", 10, FW_NORMAL, false), false, true, "Arial", "Regular", "10"},
        {Font("Times New Roman", 9, FW_SEMIBOLD, false), false, false, "Times New Roman", "Bold", "9"},
        {Font("Not A Face At All", 36, FW_NORMAL, true), false, false, "Not A Face At All", "Italic", "36"},
    };
    for (const Case& c : cases) {
        m_lf = c.lf;
        m_lf.lfUnderline = c.underline;
        m_lf.lfStrikeOut = c.strikeout;
        LOGFONT before = m_lf;
        // CF_INITTOLOGFONTSTRUCT makes m_lf the starting font, and CF_EFFECTS shows the underline,
        // strikeout and colour controls checked here.
        m_cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
        m_cf.rgbColors = RGB(0, 0, 128);
        BOOL ok = Choose([&c](HWND dialog) {
            EXPECT_EQ(TextOf(FieldOf(dialog, kFontFaceCombo)), c.face);
            EXPECT_EQ(TextOf(FieldOf(dialog, kFontStyleCombo)), c.style) << c.face;
            EXPECT_EQ(TextOf(FieldOf(dialog, kFontSizeCombo)), c.size) << c.face;
            EXPECT_EQ(IsDlgButtonChecked(dialog, kFontUnderline) == BST_CHECKED, c.underline) << c.face;
            EXPECT_EQ(IsDlgButtonChecked(dialog, kFontStrikeout) == BST_CHECKED, c.strikeout) << c.face;
            EXPECT_EQ(TextOf(GetDlgItem(dialog, kFontColorCombo)), "Navy") << c.face;
            Press(dialog, VK_ESCAPE);
        });
        EXPECT_FALSE(ok) << c.face;
        // An extended error of 0 tells a cancel apart from a dialog that failed.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        // The whole record is compared byte for byte, so no field may change on cancel.
        EXPECT_EQ(std::memcmp(&m_lf, &before, sizeof before), 0) << "cancel leaves the font as it was";
    }
}

TEST_F(FontDialogWindowTest, ChosenFaceStyleSizeEffectsAndColourFillTheRecord) {
    m_lf = Font("Arial", 10, FW_NORMAL, false);
    m_cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    m_cf.rgbColors = RGB(0, 0, 0);
    EXPECT_TRUE(Choose([](HWND dialog) {
        ClickEntry(dialog, kFontFaceCombo, "Courier New");
        EXPECT_EQ(TextOf(FieldOf(dialog, kFontFaceCombo)), "Courier New") << "the field shows the entry clicked";
        ClickEntry(dialog, kFontStyleCombo, "Bold Italic");
        TypeInto(dialog, FieldOf(dialog, kFontSizeCombo), "14");
        // The checkbox is found by its caption, ampersand included.
        ClickControl(dialog, corvale::user::FindChildByText(dialog, "&Underline"));
        ChooseColorByKey(dialog, 'R');
        EXPECT_EQ(TextOf(GetDlgItem(dialog, kFontColorCombo)), "Red");
        Press(dialog, VK_RETURN);
    }));
    EXPECT_STREQ(m_lf.lfFaceName, "Courier New");
    // 14 points is -MulDiv(14,96,72) = -19 pixels.
    EXPECT_EQ(m_lf.lfHeight, -MulDiv(14, 96, 72));
    EXPECT_EQ(m_lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(m_lf.lfItalic);
    EXPECT_TRUE(m_lf.lfUnderline);
    EXPECT_FALSE(m_lf.lfStrikeOut);
    // A face picked from the list brings its character set; a typed, unlisted face gets
    // DEFAULT_CHARSET instead, as a later test checks.
    EXPECT_EQ(m_lf.lfCharSet, ANSI_CHARSET);
    // iPointSize is in tenths of a point, so 14 gives 140.
    EXPECT_EQ(m_cf.iPointSize, 140);
    EXPECT_EQ(m_cf.rgbColors, RGB(255, 0, 0));
}

TEST_F(FontDialogWindowTest, TypedFaceFindsItsEntryWhateverItsCase) {
    m_cf.Flags = CF_SCREENFONTS;
    EXPECT_TRUE(Choose([](HWND dialog) {
        // Typing a prefix moves the list's selection to the first match, ignoring case, without
        // rewriting what was typed.
        TypeInto(dialog, FieldOf(dialog, kFontFaceCombo), "times new");
        HWND list = ListOf(dialog, kFontFaceCombo);
        LRESULT shown = SendMessageA(list, LB_GETCURSEL, 0, 0);
        char entry[64] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(entry));
        EXPECT_STREQ(entry, "Times New Roman") << "the list follows the typing";
        EXPECT_EQ(TextOf(FieldOf(dialog, kFontFaceCombo)), "times new") << "the typing is left as it is";
        TypeInto(dialog, FieldOf(dialog, kFontFaceCombo), "times new roman");
        // A fractional size is accepted: 10.5 gives iPointSize 105 and a height of -(10.5*96/72) =
        // -14 exactly.
        TypeInto(dialog, FieldOf(dialog, kFontSizeCombo), "10.5");
        Press(dialog, VK_RETURN);
    }));
    EXPECT_STREQ(m_lf.lfFaceName, "Times New Roman");
    EXPECT_EQ(m_cf.iPointSize, 105);
    EXPECT_EQ(m_lf.lfHeight, -14);
    // With no initial font and no style chosen, the record gets the regular weight.
    EXPECT_EQ(m_lf.lfWeight, FW_NORMAL);
}

TEST_F(FontDialogWindowTest, SizesOutsideTheLimitsAreRefusedAndTheDialogStaysOpen) {
    m_lf = Font("Arial", 10, FW_NORMAL, false);
    m_cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    m_cf.nSizeMin = 8;
    m_cf.nSizeMax = 12;
    EXPECT_TRUE(Choose([](HWND dialog) {
        // With limits of 8 and 12 the size list holds the five whole sizes 8, 9, 10, 11 and 12.
        EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kFontSizeCombo), CB_GETCOUNT, 0, 0), 5)
            << "only 8 to 12 are offered";
        struct Refusal {
            const char* typed;
            const char* message;
        } const refusals[] = {
            {"14", "Size must be between 8 and 12 points."},
            {"7", "Size must be between 8 and 12 points."},
            {"big", "Size must be a number."},
        };
        for (const Refusal& r : refusals) {
            // The answers are reset for each attempt, so the records hold only this attempt's
            // message box; the queued IDOK closes it.
            corvale::user::ResetAnswers();
            corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
            TypeInto(dialog, FieldOf(dialog, kFontSizeCombo), r.typed);
            Press(dialog, VK_RETURN);
            ASSERT_EQ(corvale::user::ModalRecords().size(), 1u) << r.typed;
            EXPECT_EQ(corvale::user::ModalRecords()[0].text, r.message);
            EXPECT_EQ(corvale::user::ModalRecords()[0].caption, "Font");
            EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog stays open after " << r.typed;
            EXPECT_EQ(GetFocus(), FieldOf(dialog, kFontSizeCombo)) << "the size is to be corrected";
        }
        // 12 is the upper limit itself and is accepted, so the limits are inclusive.
        TypeInto(dialog, FieldOf(dialog, kFontSizeCombo), "12");
        Press(dialog, VK_RETURN);
    }));
    EXPECT_EQ(m_cf.iPointSize, 120);
}

TEST_F(FontDialogWindowTest, UnknownFaceIsRefusedOnlyWhenTheFontMustExist) {
    struct Case {
        DWORD flags;
        bool refused;
    } const cases[] = {{CF_SCREENFONTS | CF_FORCEFONTEXIST, true}, {CF_SCREENFONTS, false}};
    for (const Case& c : cases) {
        // Resetting per case keeps the first case's message box out of the second case's check.
        corvale::user::ResetAnswers();
        m_cf.Flags = c.flags;
        BOOL ok = Choose([&c](HWND dialog) {
            // The answer is queued in both cases but is used only when the face is refused.
            corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
            TypeInto(dialog, FieldOf(dialog, kFontFaceCombo), "No Such Face");
            TypeInto(dialog, FieldOf(dialog, kFontSizeCombo), "11");
            Press(dialog, VK_RETURN);
            if (c.refused) {
                EXPECT_TRUE(IsWindowVisible(dialog));
                EXPECT_EQ(GetFocus(), FieldOf(dialog, kFontFaceCombo));
                // After a refusal the dialog is still open, so Escape closes it and ChooseFont
                // returns FALSE.
                Press(dialog, VK_ESCAPE);
            }
        });
        EXPECT_EQ(ok, !c.refused) << "flags " << c.flags;
        bool asked = false;
        // asked takes its value from the last message box recorded.
        for (const auto& record : corvale::user::ModalRecords())
            if (record.kind == corvale::user::ModalKind::MessageBox)
                asked = record.text == "There is no font with that name.\nChoose a font from the list of fonts.";
        EXPECT_EQ(asked, c.refused) << "flags " << c.flags;
        if (!c.refused) {
            EXPECT_STREQ(m_lf.lfFaceName, "No Such Face");
            // An unknown face that is accepted keeps the typed name and gets DEFAULT_CHARSET, with
            // 11 points giving 110.
            EXPECT_EQ(m_lf.lfCharSet, DEFAULT_CHARSET);
            EXPECT_EQ(m_cf.iPointSize, 110);
        }
    }
}

TEST_F(FontDialogWindowTest, FixedPitchOnlyListsFixedPitchFaces) {
    struct Case {
        DWORD flags;
        bool arial;
    } const cases[] = {{CF_SCREENFONTS | CF_FIXEDPITCHONLY, false}, {CF_SCREENFONTS, true}};
    for (const Case& c : cases) {
        m_cf.Flags = c.flags;
        // Both cases end with Escape, so the result is not checked.
        Choose([&c](HWND dialog) {
            EXPECT_TRUE(Listed(dialog, kFontFaceCombo, "Courier New"));
            EXPECT_EQ(Listed(dialog, kFontFaceCombo, "Arial"), c.arial) << "flags " << c.flags;
            EXPECT_FALSE(Listed(dialog, kFontFaceCombo, "Marlett")) << "the symbol face is not offered";
            Press(dialog, VK_ESCAPE);
        });
    }
}

TEST_F(FontDialogWindowTest, EffectsAppearOnlyWhenAskedFor) {
    struct Case {
        DWORD flags;
        bool effects;
    } const cases[] = {{CF_SCREENFONTS | CF_EFFECTS, true}, {CF_SCREENFONTS, false}};
    for (const Case& c : cases) {
        m_lf = Font("Arial", 10, FW_NORMAL, false);
        m_lf.lfUnderline = TRUE;
        // The underline and a colour are preset so the test can see that hiding the effects
        // controls does not drop them.
        m_cf.Flags = c.flags | CF_INITTOLOGFONTSTRUCT;
        m_cf.rgbColors = RGB(1, 2, 3);
        EXPECT_TRUE(Choose([&c](HWND dialog) {
            for (int id : {kFontEffectsGroup, kFontStrikeout, kFontUnderline, kFontColorCombo})
                EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, id)) != 0, c.effects) << "control " << id;
            Press(dialog, VK_RETURN);
        }));
        EXPECT_TRUE(m_lf.lfUnderline) << "the underline is kept either way";
        // RGB(1,2,3) is returned as it was whether or not the colour control is shown.
        EXPECT_EQ(m_cf.rgbColors, RGB(1, 2, 3)) << "a colour of its own comes back unchanged";
    }
}

TEST_F(FontDialogWindowTest, SampleIsDrawnInTheChosenFontAndColour) {
    m_lf = Font("Arial", 10, FW_NORMAL, false);
    m_cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    m_cf.rgbColors = RGB(0, 0, 0);
    Choose([](HWND dialog) {
        PixelCount small = CountSamplePixels(dialog);
        EXPECT_GT(small.dark, 20) << "the sample text is drawn in black";
        TypeInto(dialog, FieldOf(dialog, kFontSizeCombo), "20");
        PixelCount large = CountSamplePixels(dialog);
        // Going from 10 to 20 points must more than double the dark pixels.
        EXPECT_GT(large.dark, small.dark * 2) << "a larger size draws larger letters";
        ChooseColorByKey(dialog, 'R');
        PixelCount red = CountSamplePixels(dialog);
        EXPECT_GT(red.red, 20);
        // After red is chosen, the dark count must fall below a quarter of the 20-point count, so
        // the text itself changed colour.
        EXPECT_LT(red.dark, large.dark / 4);
        ChooseColorByKey(dialog, 'B');  // the first after "Red" is "Blue"
        PixelCount blue = CountSamplePixels(dialog);
        EXPECT_GT(blue.blue, 20);
        // No red pixel may remain once blue is chosen.
        EXPECT_EQ(blue.red, 0);
        Press(dialog, VK_ESCAPE);
    });
}

TEST_F(FontDialogWindowTest, HookSeesInitialisationWithTheRecord) {
    // The record is global and shared by every test, so it is cleared before this one counts.
    g_hookSeen = HookSeen{};
    m_cf.Flags = CF_SCREENFONTS | CF_ENABLEHOOK;
    m_cf.lpfnHook = &RecordingHook;
    // With CF_ENABLEHOOK set, lpfnHook receives the dialog's messages, and the checks below expect
    // one initialisation whose lParam is the caller's CHOOSEFONT record.
    EXPECT_TRUE(Choose([](HWND dialog) { Press(dialog, VK_RETURN); }));
    EXPECT_EQ(g_hookSeen.initDialogs, 1);
    EXPECT_EQ(g_hookSeen.initParam, reinterpret_cast<LPARAM>(&m_cf));
}

TEST_F(FontDialogWindowTest, RecordWithoutLogFontFailsAsADialogThatCouldNotBeMade) {
    // No driver is made, because ChooseFont must fail before any dialog is shown.
    m_cf.lpLogFont = nullptr;
    EXPECT_FALSE(ChooseFont(&m_cf));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_DIALOGFAILURE));
}

TEST_F(FontDialogWindowTest, ClassLibraryDialogRunsTheRealDialog) {
    LOGFONT initial = Font("Arial", 12, FW_NORMAL, false);
    CFontDialog dlg(&initial);
    // Setting the colour before DoModal makes the colour list open on "Green".
    dlg.m_cf.rgbColors = RGB(0, 128, 0);
    PickerDriver driver("Font", [](HWND dialog) {
        EXPECT_EQ(TextOf(GetDlgItem(dialog, kFontColorCombo)), "Green");
        ClickEntry(dialog, kFontStyleCombo, "Bold");
        Press(dialog, VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    LOGFONT chosen{};
    dlg.GetCurrentFont(&chosen);
    EXPECT_STREQ(chosen.lfFaceName, "Arial");
    EXPECT_TRUE(dlg.IsBold());
    EXPECT_FALSE(dlg.IsItalic());
    // GetSize is in tenths of a point: 12 gives 120. The colour is unchanged because only the
    // style was clicked.
    EXPECT_EQ(dlg.GetSize(), 120);
    EXPECT_EQ(dlg.GetColor(), RGB(0, 128, 0));
}

}  // namespace
}  // namespace corvale::mfc
