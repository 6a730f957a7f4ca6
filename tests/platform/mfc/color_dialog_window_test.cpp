// The colour dialog a person sees, driven headless with clicks and keys: choosing a
// cell, the arrows, the initial colour, the defining part kept in step, the custom
// colours written back, and cancelling.
#include "platform/mfc/color_dialog_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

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
using testing::TypeInto;

// The middle of a cell as a person aims at it: cells fill their grid evenly, eight to a row.
POINT CellCentre(HWND cells, int index) {
    // The client rectangle is split by integer division, so leftover pixels on the right or bottom
    // are ignored and the centre stays inside the cell. Suppose the client is 163 wide and
    // kBasicColorColumns is 8: each cell is 20 wide, index 13 sits in column 5 of row 1, and x is
    // 5*20+10 = 110.
    RECT client{};
    GetClientRect(cells, &client);
    // The grid's own control id picks the row count. This lets one helper aim at both the basic
    // grid and the custom grid, each count divided by the same column count.
    int rows = GetDlgCtrlID(cells) == kColorBasicCells ? kBasicColorCount / kBasicColorColumns
                                                        : kCustomColorCount / kBasicColorColumns;
    int width = client.right / kBasicColorColumns;
    int height = client.bottom / rows;
    return POINT{(index % kBasicColorColumns) * width + width / 2, (index / kBasicColorColumns) * height + height / 2};
}

// A selected cell wears a black frame just inside its edge.
bool CellLooksSelected(HWND cells, int index) {
    // The cells are repainted first, so a selection changed by the last click or key is already
    // drawn when the pixel is read.
    UpdateWindow(cells);
    RECT client{};
    GetClientRect(cells, &client);
    POINT centre = CellCentre(cells, index);
    int width = client.right / kBasicColorColumns;
    HDC dc = GetDC(cells);
    // The sampled pixel is one to the right of the cell's left edge, at the centre's height, where
    // the frame of a selected cell is drawn.
    COLORREF frame = GetPixel(dc, centre.x - width / 2 + 1, centre.y);
    ReleaseDC(cells, dc);
    return frame == RGB(0, 0, 0);
}

int EditValue(HWND dialog, int id) {
    BOOL ok = FALSE;
    // The value is read as unsigned. When the text is empty or not a number the read fails and -1
    // is returned, which no colour field holds, so a blank field never matches an expected value.
    UINT value = GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok ? static_cast<int>(value) : -1;
}

void TypeRgb(HWND dialog, int red, int green, int blue) {
    TypeInto(dialog, GetDlgItem(dialog, kColorRedEdit), std::to_string(red));
    TypeInto(dialog, GetDlgItem(dialog, kColorGreenEdit), std::to_string(green));
    TypeInto(dialog, GetDlgItem(dialog, kColorBlueEdit), std::to_string(blue));
}

class ColorDialogWindowTest : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        // Every custom slot starts white, so a test can tell a slot the dialog wrote from one it
        // left alone.
        m_custom.fill(RGB(255, 255, 255));
        m_cc.lStructSize = kChooseColorSize;
        // The dialog reads and writes custom colours through this pointer into m_custom, which as
        // a fixture member lives through every ChooseColor call of a test.
        m_cc.lpCustColors = m_custom.data();
    }
    BOOL Choose(PickerDriver::Script script) {
        // The driver is built before ChooseColor because that call does not return until the
        // dialog closes; the script it holds is what closes it.
        PickerDriver driver("Color", std::move(script));
        BOOL ok = ChooseColor(&m_cc);
        // EXPECT rather than ASSERT lets the test go on to check the result even when the script
        // never ran.
        EXPECT_TRUE(driver.Ran()) << "the dialog never showed";
        return ok;
    }
    std::array<COLORREF, kCustomColorCount> m_custom{};
    CHOOSECOLOR m_cc{};
};

TEST_F(ColorDialogWindowTest, ClickingABasicCellThenOkChoosesItsColour) {
    // The indices reach rows below the first, so a wrong row height in CellCentre would aim at a
    // different cell.
    for (int index : {0, 9, 13, 40, 47}) {
        // m_cc is reused across iterations, so the result and flags are reset each time. Without
        // CC_RGBINIT the marker is not a starting colour, and a result still equal to it would
        // show OK wrote nothing.
        m_cc.rgbResult = RGB(1, 2, 3);
        m_cc.Flags = 0;
        BOOL ok = Choose([index](HWND dialog) {
            HWND cells = GetDlgItem(dialog, kColorBasicCells);
            Click(dialog, cells, CellCentre(cells, index));
            EXPECT_TRUE(CellLooksSelected(cells, index)) << "cell " << index;
            ClickControl(dialog, GetDlgItem(dialog, IDOK));
        });
        EXPECT_TRUE(ok) << "cell " << index;
        EXPECT_EQ(m_cc.rgbResult, BasicColor(index)) << "cell " << index;
        // Zero from CommDlgExtendedError means the dialog ended without a failure.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
    }
}

TEST_F(ColorDialogWindowTest, ArrowsMoveBetweenCellsAndEnterAccepts) {
    // CC_RGBINIT with BasicColor(0) starts the selection on cell 0. Right goes to 1 and again to
    // 2, Down goes to 2 + kBasicColorColumns, Left goes to kBasicColorColumns + 1, and Enter
    // accepts that cell.
    m_cc.Flags = CC_RGBINIT;
    m_cc.rgbResult = BasicColor(0);
    EXPECT_TRUE(Choose([](HWND dialog) {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kColorBasicCells)) << "the cells have the focus first";
        Press(dialog, VK_RIGHT);
        Press(dialog, VK_RIGHT);
        Press(dialog, VK_DOWN);
        Press(dialog, VK_LEFT);
        Press(dialog, VK_RETURN);
    }));
    EXPECT_EQ(m_cc.rgbResult, BasicColor(kBasicColorColumns + 1));
}

TEST_F(ColorDialogWindowTest, ArrowsWrapAroundTheGrid) {
    // From cell 0, Left wraps within the top row to column kBasicColorColumns - 1. Up then wraps
    // from the top row to the bottom row in the same column, which is cell kBasicColorCount - 1.
    m_cc.Flags = CC_RGBINIT;
    m_cc.rgbResult = BasicColor(0);
    EXPECT_TRUE(Choose([](HWND dialog) {
        Press(dialog, VK_LEFT);
        Press(dialog, VK_UP);
        Press(dialog, VK_RETURN);
    }));
    EXPECT_EQ(m_cc.rgbResult, BasicColor(kBasicColorCount - 1));
}

TEST_F(ColorDialogWindowTest, FirstArrowWithNothingSelectedChoosesTheFirstCell) {
    m_cc.Flags = CC_RGBINIT;
    // RGB(10,20,30) matches no basic cell, so nothing starts selected. The first Right selects
    // cell 0 rather than moving past it, and the second reaches cell 1.
    m_cc.rgbResult = RGB(10, 20, 30);
    EXPECT_TRUE(Choose([](HWND dialog) {
        Press(dialog, VK_RIGHT);
        EXPECT_TRUE(CellLooksSelected(GetDlgItem(dialog, kColorBasicCells), 0));
        Press(dialog, VK_RIGHT);
        Press(dialog, VK_RETURN);
    }));
    EXPECT_EQ(m_cc.rgbResult, BasicColor(1));
}

TEST_F(ColorDialogWindowTest, InitialColourIsSelectedWhenItIsACell) {
    struct Case {
        COLORREF initial;
        int selectedCell;  // -1: no basic cell holds it
    } const cases[] = {
        {RGB(0, 128, 192), 13},
        {RGB(255, 255, 255), 47},
        {RGB(10, 20, 30), -1},
    };
    // Each case checks the whole grid: only the cell holding the initial colour is framed, and in
    // the -1 case none is.
    for (const Case& c : cases) {
        m_cc.Flags = CC_RGBINIT;
        m_cc.rgbResult = c.initial;
        EXPECT_TRUE(Choose([&c](HWND dialog) {
            HWND cells = GetDlgItem(dialog, kColorBasicCells);
            for (int i = 0; i < kBasicColorCount; ++i)
                EXPECT_EQ(CellLooksSelected(cells, i), i == c.selectedCell) << "cell " << i;
            Press(dialog, VK_RETURN);
        }));
        EXPECT_EQ(m_cc.rgbResult, c.initial) << "OK keeps the colour the dialog started with";
    }
}

TEST_F(ColorDialogWindowTest, WithoutInitialColourTheDialogStartsAtBlack) {
    // Without CC_RGBINIT the RGB(200,100,50) already in rgbResult is ignored, so accepting at once
    // returns black.
    m_cc.Flags = 0;
    m_cc.rgbResult = RGB(200, 100, 50);
    EXPECT_TRUE(Choose([](HWND dialog) { Press(dialog, VK_RETURN); }));
    EXPECT_EQ(m_cc.rgbResult, RGB(0, 0, 0));
}

TEST_F(ColorDialogWindowTest, DefineButtonOpensTheFullPart) {
    m_cc.Flags = 0;
    EXPECT_TRUE(Choose([](HWND dialog) {
        HWND red = GetDlgItem(dialog, kColorRedEdit);
        RECT before{};
        // The window size is read before and after the button, so the dialog can be required to
        // grow past one and a half times its closed width.
        GetWindowRect(dialog, &before);
        EXPECT_FALSE(IsWindowVisible(red)) << "the defining part starts closed";
        ClickControl(dialog, corvale::user::FindChildByText(dialog, "&Define Custom Colors >>"));
        RECT after{};
        GetWindowRect(dialog, &after);
        EXPECT_GT(after.right - after.left, (before.right - before.left) * 3 / 2) << "the dialog widens";
        EXPECT_TRUE(IsWindowVisible(red));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, kColorSpectrum)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kColorDefineCustom))) << "it opens once";
        Press(dialog, VK_RETURN);
    }));
}

TEST_F(ColorDialogWindowTest, FullOpenAndPreventFullOpenFlags) {
    // Each row pairs a flag set with whether the defining part is open at start and whether the
    // define button can still be pressed.
    struct Case {
        DWORD flags;
        bool open;
        bool defineEnabled;
    } const cases[] = {
        {0, false, true},
        {CC_FULLOPEN, true, false},
        {CC_PREVENTFULLOPEN, false, false},
    };
    for (const Case& c : cases) {
        m_cc.Flags = c.flags;
        // The return value is left unchecked because Escape closes every case; only the layout
        // seen while the dialog is up matters here.
        Choose([&c](HWND dialog) {
            EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, kColorHueEdit)) != 0, c.open) << "flags " << c.flags;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, kColorDefineCustom)) != 0, c.defineEnabled)
                << "flags " << c.flags;
            Press(dialog, VK_ESCAPE);
        });
    }
}

TEST_F(ColorDialogWindowTest, TypedRedGreenBlueUpdatesHueSatLumAndTheResult) {
    // Hue runs 0 to 239, while saturation and luminosity run 0 to 240. The greys have saturation 0
    // and report hue 160, and orange RGB(255,128,0) sits at hue 20, a twelfth of the hue circle.
    struct Case {
        int red, green, blue;
        int hue, sat, lum;
    } const cases[] = {
        {255, 0, 0, 0, 240, 120},     {0, 255, 0, 80, 240, 120},   {0, 0, 255, 160, 240, 120},
        {255, 255, 255, 160, 0, 240}, {128, 128, 128, 160, 0, 120}, {0, 0, 0, 160, 0, 0},
        {255, 128, 0, 20, 240, 120},
    };
    for (const Case& c : cases) {
        // CC_FULLOPEN opens the defining part at once, so its edits can be typed into without
        // pressing the define button.
        m_cc.Flags = CC_FULLOPEN;
        EXPECT_TRUE(Choose([&c](HWND dialog) {
            TypeRgb(dialog, c.red, c.green, c.blue);
            EXPECT_EQ(EditValue(dialog, kColorHueEdit), c.hue) << c.red << "," << c.green << "," << c.blue;
            EXPECT_EQ(EditValue(dialog, kColorSatEdit), c.sat) << c.red << "," << c.green << "," << c.blue;
            EXPECT_EQ(EditValue(dialog, kColorLumEdit), c.lum) << c.red << "," << c.green << "," << c.blue;
            ClickControl(dialog, GetDlgItem(dialog, IDOK));
        }));
        EXPECT_EQ(m_cc.rgbResult, RGB(c.red, c.green, c.blue));
    }
}

TEST_F(ColorDialogWindowTest, TypedHueSatLumUpdatesRedGreenBlue) {
    m_cc.Flags = CC_FULLOPEN;
    EXPECT_TRUE(Choose([](HWND dialog) {
        // Hue 80 at saturation 240 is pure green. Luminosity 60 is half of pure green's 120, so
        // green drops to about half of 255, the expected 128.
        TypeInto(dialog, GetDlgItem(dialog, kColorHueEdit), "80");
        TypeInto(dialog, GetDlgItem(dialog, kColorSatEdit), "240");
        TypeInto(dialog, GetDlgItem(dialog, kColorLumEdit), "60");
        EXPECT_EQ(EditValue(dialog, kColorRedEdit), 0);
        EXPECT_EQ(EditValue(dialog, kColorGreenEdit), 128);
        EXPECT_EQ(EditValue(dialog, kColorBlueEdit), 0);
        Press(dialog, VK_RETURN);
    }));
    EXPECT_EQ(m_cc.rgbResult, RGB(0, 128, 0));
}

TEST_F(ColorDialogWindowTest, ValueAboveTheRangeIsHeldAtItsEnd) {
    m_cc.Flags = CC_FULLOPEN;
    EXPECT_FALSE(Choose([](HWND dialog) {
        // 300 lies above red's 0 to 255 range and is held at 255. Hue 250 is held at 239, one
        // below the 240 that ends the other two scales. Escape closes the dialog, so Choose
        // returns FALSE.
        TypeInto(dialog, GetDlgItem(dialog, kColorRedEdit), "300");
        EXPECT_EQ(EditValue(dialog, kColorRedEdit), 255);
        TypeInto(dialog, GetDlgItem(dialog, kColorHueEdit), "250");
        EXPECT_EQ(EditValue(dialog, kColorHueEdit), 239);
        Press(dialog, VK_ESCAPE);
    }));
}

TEST_F(ColorDialogWindowTest, UpDownArrowStepsTheFieldAndTheOthersFollow) {
    m_cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    m_cc.rgbResult = RGB(100, 0, 0);
    EXPECT_TRUE(Choose([](HWND dialog) {
        HWND red = GetDlgItem(dialog, kColorRedEdit);
        // The up-down control is the window right after the red edit in window order. A click a
        // quarter of the way down hits its upper half, which steps red from 100 to 101.
        HWND spin = GetWindow(red, GW_HWNDNEXT);
        RECT r{};
        GetClientRect(spin, &r);
        Click(dialog, spin, POINT{r.right / 2, r.bottom / 4});
        EXPECT_EQ(EditValue(dialog, kColorRedEdit), 101);
        // The expected luminosity comes from ToHueSatLum itself, so this checks that the fields
        // follow a step, not the conversion's numbers.
        EXPECT_EQ(EditValue(dialog, kColorLumEdit), ToHueSatLum(RGB(101, 0, 0)).lum);
        Press(dialog, VK_RETURN);
    }));
    EXPECT_EQ(m_cc.rgbResult, RGB(101, 0, 0));
}

TEST_F(ColorDialogWindowTest, SpectrumAndLuminosityBarChooseByPosition) {
    m_cc.Flags = CC_FULLOPEN;
    EXPECT_TRUE(Choose([](HWND dialog) {
        HWND spectrum = GetDlgItem(dialog, kColorSpectrum);
        // A point two pixels in from the spectrum's top-left corner must read as hue 0 and
        // saturation 240.
        Click(dialog, spectrum, POINT{2, 2});
        EXPECT_EQ(EditValue(dialog, kColorHueEdit), 0) << "the left edge is red's hue";
        EXPECT_EQ(EditValue(dialog, kColorSatEdit), 240) << "the top is full saturation";
        HWND lum = GetDlgItem(dialog, kColorLumBar);
        RECT r{};
        GetClientRect(lum, &r);
        Click(dialog, lum, POINT{4, r.bottom / 2});
        int middle = EditValue(dialog, kColorLumEdit);
        // The tolerance of 3 allows the click's pixel to map to a luminosity near the exact
        // middle.
        EXPECT_NEAR(middle, 120, 3);
        // At hue 0 and full saturation, the middle of the bar is close to pure red.
        EXPECT_GT(EditValue(dialog, kColorRedEdit), 200);
        EXPECT_LT(EditValue(dialog, kColorGreenEdit), 10);
        Click(dialog, lum, POINT{4, 2});
        EXPECT_EQ(EditValue(dialog, kColorLumEdit), 240) << "the top of the bar is white";
        Press(dialog, VK_RETURN);
    }));
    // The last click, at the top of the bar, made the colour white, and Enter accepts it.
    EXPECT_EQ(m_cc.rgbResult, RGB(255, 255, 255));
}

TEST_F(ColorDialogWindowTest, PreviewShowsTheCurrentColour) {
    m_cc.Flags = CC_FULLOPEN;
    EXPECT_FALSE(Choose([](HWND dialog) {
        TypeRgb(dialog, 200, 30, 90);
        HWND preview = GetDlgItem(dialog, kColorPreview);
        UpdateWindow(preview);
        RECT r{};
        GetClientRect(preview, &r);
        HDC dc = GetDC(preview);
        // Points a quarter and three quarters across show the preview filled with the typed colour
        // on both sides.
        EXPECT_EQ(GetPixel(dc, r.right / 4, r.bottom / 2), RGB(200, 30, 90));
        EXPECT_EQ(GetPixel(dc, r.right * 3 / 4, r.bottom / 2), RGB(200, 30, 90));
        ReleaseDC(preview, dc);
        Press(dialog, VK_ESCAPE);
    }));
}

TEST_F(ColorDialogWindowTest, AddedCustomColoursAreWrittenBackAndChoosable) {
    m_cc.Flags = CC_FULLOPEN;
    EXPECT_TRUE(Choose([](HWND dialog) {
        TypeRgb(dialog, 12, 34, 56);
        HWND add = corvale::user::FindChildByText(dialog, "&Add to Custom Colors");
        // With no custom cell chosen, the first add goes to slot 0. After red is changed to 99,
        // the second add goes to slot 1.
        ClickControl(dialog, add);
        // The next goes into the following cell, unless a cell is chosen first.
        TypeInto(dialog, GetDlgItem(dialog, kColorRedEdit), "99");
        ClickControl(dialog, add);
        HWND custom = GetDlgItem(dialog, kColorCustomCells);
        // Clicking custom cell 9 selects it and makes the current colour that slot's white, so the
        // next add goes to slot 9. Typing blue 7 first gives RGB(255,255,7).
        Click(dialog, custom, CellCentre(custom, 9));
        TypeInto(dialog, GetDlgItem(dialog, kColorBlueEdit), "7");
        ClickControl(dialog, add);
        // Clicking slot 0 makes its RGB(12,34,56) the current colour, which OK returns.
        Click(dialog, custom, CellCentre(custom, 0));
        ClickControl(dialog, GetDlgItem(dialog, IDOK));
    }));
    EXPECT_EQ(m_custom[0], RGB(12, 34, 56));
    EXPECT_EQ(m_custom[1], RGB(99, 34, 56));
    EXPECT_EQ(m_custom[9], RGB(255, 255, 7));
    EXPECT_EQ(m_custom[2], RGB(255, 255, 255)) << "cells not added to stay as they were";
    EXPECT_EQ(m_cc.rgbResult, RGB(12, 34, 56)) << "a custom cell chooses its colour";
}

TEST_F(ColorDialogWindowTest, CustomColoursOfTheCallerAreShownAndChoosable) {
    // Only slot 3 differs from the white put in every slot by SetUp.
    m_custom[3] = RGB(10, 200, 30);
    m_cc.Flags = 0;
    EXPECT_TRUE(Choose([](HWND dialog) {
        HWND custom = GetDlgItem(dialog, kColorCustomCells);
        Click(dialog, custom, CellCentre(custom, 3));
        Press(dialog, VK_RETURN);
    }));
    EXPECT_EQ(m_cc.rgbResult, RGB(10, 200, 30));
}

TEST_F(ColorDialogWindowTest, CancelLeavesTheResultAndReportsNoError) {
    struct Case {
        const char* how;
        bool escape;
    } const cases[] = {{"Escape", true}, {"Cancel button", false}};
    for (const Case& c : cases) {
        // Cell 8 is clicked before cancelling, so the current colour has changed, yet the result
        // must stay RGB(1,2,3).
        m_cc.Flags = CC_RGBINIT;
        m_cc.rgbResult = RGB(1, 2, 3);
        BOOL ok = Choose([&c](HWND dialog) {
            HWND cells = GetDlgItem(dialog, kColorBasicCells);
            Click(dialog, cells, CellCentre(cells, 8));
            if (c.escape)
                Press(dialog, VK_ESCAPE);
            else
                ClickControl(dialog, GetDlgItem(dialog, IDCANCEL));
        });
        EXPECT_FALSE(ok) << c.how;
        EXPECT_EQ(m_cc.rgbResult, RGB(1, 2, 3)) << c.how;
        EXPECT_EQ(CommDlgExtendedError(), 0u) << c.how;
    }
}

TEST_F(ColorDialogWindowTest, HookSeesInitialisationWithTheRecordAndLaterMessages) {
    // g_hookSeen is a global the hook writes into, so it is cleared before the dialog runs.
    g_hookSeen = HookSeen{};
    m_cc.Flags = CC_ENABLEHOOK;
    m_cc.lpfnHook = &RecordingHook;
    EXPECT_TRUE(Choose([](HWND dialog) { ClickControl(dialog, GetDlgItem(dialog, IDOK)); }));
    EXPECT_EQ(g_hookSeen.initDialogs, 1);
    // The hook's initialisation message carries the address of m_cc itself as its parameter.
    EXPECT_EQ(g_hookSeen.initParam, reinterpret_cast<LPARAM>(&m_cc));
    EXPECT_GE(g_hookSeen.commands, 1);
}

TEST_F(ColorDialogWindowTest, ScriptedAnswerStillStandsInForThePerson) {
    // A queued answer makes ChooseColor return without showing a window, so no driver is set up.
    // The text gives red, green and blue as hexadecimal pairs.
    corvale::user::QueueAnswer(corvale::user::ModalKind::ColorDialog, {IDOK, "#102030"});
    EXPECT_TRUE(ChooseColor(&m_cc));
    EXPECT_EQ(m_cc.rgbResult, RGB(0x10, 0x20, 0x30));
    // No window with the dialog's class and title remains after the call.
    EXPECT_EQ(FindWindowA("#32770", "Color"), nullptr);
}

TEST_F(ColorDialogWindowTest, ClassLibraryDialogRunsTheRealDialog) {
    CColorDialog dlg(RGB(0, 0, 255), CC_FULLOPEN | CC_ANYCOLOR);
    // The driver runs its script inside DoModal. Blue 255 in the edit shows the constructor's
    // initial colour reached the dialog.
    PickerDriver driver("Color", [](HWND dialog) {
        EXPECT_EQ(EditValue(dialog, kColorBlueEdit), 255) << "the initial colour is shown";
        TypeInto(dialog, GetDlgItem(dialog, kColorGreenEdit), "64");
        Press(dialog, VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Only green was typed, so red 0 and blue 255 remain from the initial colour.
    EXPECT_EQ(dlg.GetColor(), RGB(0, 64, 255));
}

TEST(HueSatLumTest, KnownColoursConvertBothWays) {
    // Black and white have no hue and report 160. RGB(128,0,0) is red at luminosity 60, about half
    // of pure red's 120.
    struct Case {
        COLORREF color;
        HueSatLum hsl;
    } const cases[] = {
        {RGB(255, 0, 0), {0, 240, 120}},     {RGB(255, 255, 0), {40, 240, 120}}, {RGB(0, 255, 0), {80, 240, 120}},
        {RGB(0, 255, 255), {120, 240, 120}}, {RGB(0, 0, 255), {160, 240, 120}}, {RGB(255, 0, 255), {200, 240, 120}},
        {RGB(0, 0, 0), {160, 0, 0}},         {RGB(255, 255, 255), {160, 0, 240}},
        {RGB(128, 0, 0), {0, 240, 60}},
    };
    for (const Case& c : cases) {
        HueSatLum hsl = ToHueSatLum(c.color);
        EXPECT_EQ(hsl.hue, c.hsl.hue) << std::hex << c.color;
        EXPECT_EQ(hsl.sat, c.hsl.sat) << std::hex << c.color;
        EXPECT_EQ(hsl.lum, c.hsl.lum) << std::hex << c.color;
        // The reverse conversion of each listed value must give the exact colour, not just a close
        // one.
        EXPECT_EQ(FromHueSatLum(c.hsl), c.color) << std::hex << c.color;
    }
}

TEST(HueSatLumTest, EveryBasicColourSurvivesTheRoundTripWithinRounding) {
    for (int i = 0; i < kBasicColorCount; ++i) {
        COLORREF c = BasicColor(i);
        COLORREF back = FromHueSatLum(ToHueSatLum(c));
        // Two units per channel are allowed because the 0 to 240 scales are coarser than 0 to 255,
        // so a round trip can land a step off.
        EXPECT_LE(std::abs(GetRValue(back) - GetRValue(c)), 2) << "cell " << i;
        EXPECT_LE(std::abs(GetGValue(back) - GetGValue(c)), 2) << "cell " << i;
        EXPECT_LE(std::abs(GetBValue(back) - GetBValue(c)), 2) << "cell " << i;
    }
}

TEST(HueSatLumTest, ValuesOutsideTheScaleAreHeldAtItsEnds) {
    // Luminosity 500 is held at 240, which is white whatever the hue and saturation. Below,
    // luminosity -1 is held at 0, which is black even with hue 400.
    EXPECT_EQ(FromHueSatLum({-5, 300, 500}), RGB(255, 255, 255));
    EXPECT_EQ(FromHueSatLum({400, 240, -1}), RGB(0, 0, 0));
}

}  // namespace
}  // namespace corvale::mfc
