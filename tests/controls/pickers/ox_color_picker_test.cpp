/*
 * Drives the colour picker button through simulated clicks and keys inside a parent window
 * fixture. It checks the popup's layout, the colour the picker sets, the custom colour dialog path
 * and how the button paints its colour bar. The fixture creates the button with control ID 1201,
 * and Saved reads the colour back through DDX_ColorPicker with that same ID, so the ID in Create
 * and in every data exchange must stay the same. Each test clicks the button, presses keys, and
 * then lets Pump deliver them before it checks anything.
 */
#include "controls/pickers/ox_color_picker.h"

#include "tests/controls/parent_window_fixture.h"

namespace {

using corvale::user::ModalKind;

class OXColorPickerTest : public corvale::test::ParentWindowTest {
protected:
    void SetUp() override {
        ParentWindowTest::SetUp();
        // The popup bar messages are registered before the button is created, because its picker
        // is made along with it.
        RegisterPopupBarMessages();
        ASSERT_TRUE(button.Create("Colour", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(20, 20, 140, 60), Parent(), 1201));
        Pump();
    }
    void TearDown() override {
        // Destroys the button only if its handle still exists, so a button that failed to create,
        // or was already destroyed, is not destroyed twice.
        if (button.GetSafeHwnd())
            button.DestroyWindow();
        ParentWindowTest::TearDown();
    }
    void ClickButton() {
        // The point (10, 10) is in client coordinates and lies inside the 120 by 40 button made in
        // SetUp.
        corvale::user::ClickAt(button.m_hWnd, CPoint(10, 10));
    }
    COLORREF Saved() {
        COLORREF clr = 0;
        // Passing TRUE saves from the control into clr, so the starting 0 is always overwritten by
        // the button's colour.
        CDataExchange save(Parent(), TRUE);
        DDX_ColorPicker(&save, 1201, clr);
        return clr;
    }

    // The first two arguments give 40 cells in 4 rows, which the first test reads back as 10
    // columns. The colour starts as OX_NO_COLOR, and each cell is 18 by 18 pixels.
    COXColorPickerButton button{40, 4, OX_NO_COLOR, 18, 18, 26536, 26537};
};

TEST_F(OXColorPickerTest, ClickOpensFortyCellsInTenColumns) {
    ASSERT_NE(nullptr, button.GetColorPickerCtrl().GetSafeHwnd()) << "the picker is made with the button";
    ClickButton();
    // Escape cancels the picker, so the layout can be inspected after it ran while the colour
    // stays unchanged.
    corvale::user::PressKey(VK_ESCAPE);
    Pump();
    COXColorPickerCtrl& picker = button.GetColorPickerCtrl();
    EXPECT_EQ(COXPopupBarCtrl::ResultCancel, picker.GetLastResult()) << "the picker ran";
    EXPECT_EQ(40, picker.GetButtonData().GetSize());
    EXPECT_EQ(10, picker.GetColumnCount());
    EXPECT_FALSE(picker.GetDefaultButtonRect().IsRectEmpty());
    EXPECT_FALSE(picker.GetCustomButtonRect().IsRectEmpty());
    // The default button sits above cell 0 and the custom button below cell 39, the last of the
    // 40.
    EXPECT_LE(picker.GetDefaultButtonRect().bottom, picker.GetButtonRect(0).top);
    EXPECT_GE(picker.GetCustomButtonRect().top, picker.GetButtonRect(39).bottom);
    EXPECT_EQ(OX_NO_COLOR, button.GetColor());
    EXPECT_EQ(26563u, COXColorPickerCtrl::s_defaultNameIDs[15]);
    EXPECT_EQ(26555u, COXColorPickerCtrl::s_defaultNameIDs[23]);
}

TEST_F(OXColorPickerTest, ArrowsAndReturnChooseAColourThatDataExchangeSaves) {
    ClickButton();
    // As in the popup bar key test, the first right arrow enters the first cell and the second
    // moves on to the next. Return then picks that cell's colour.
    corvale::user::PressKey(VK_RIGHT);
    corvale::user::PressKey(VK_RIGHT);
    corvale::user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(RGB(165, 42, 42), button.GetColor());
    EXPECT_EQ(RGB(165, 42, 42), Saved());
    // Passing FALSE loads the variable into the control, which pushes OX_DEFAULT_COLOR into the
    // button.
    CDataExchange load(Parent(), FALSE);
    COLORREF def = OX_DEFAULT_COLOR;
    DDX_ColorPicker(&load, 1201, def);
    EXPECT_EQ(OX_NO_COLOR, button.GetColor()) << "the default colour stands for 0xFF000000";
}

TEST_F(OXColorPickerTest, CustomButtonOpensTheColourDialog) {
    button.SetColor(RGB(1, 2, 3));
    // The answer is queued before the click, so the modal colour dialog is answered with OK and
    // the colour 0x10, 0x20, 0x30.
    corvale::user::QueueAnswer(ModalKind::ColorDialog, {IDOK, "#102030"});
    ClickButton();
    corvale::user::PressKey(VK_TAB, corvale::user::kShift);  // back round to the custom button
    corvale::user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), button.GetColor());
    Wait(1000);

    corvale::user::QueueAnswer(ModalKind::ColorDialog, {IDCANCEL, ""});
    ClickButton();
    corvale::user::PressKey(VK_TAB, corvale::user::kShift);
    corvale::user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), button.GetColor()) << "a cancelled dialog keeps the colour";
    // Both queued answers were used up, which shows the dialog opened in each round.
    EXPECT_FALSE(corvale::user::HasAnswers(ModalKind::ColorDialog));
}

TEST_F(OXColorPickerTest, ColourBarShowsTheColour) {
    button.SetColor(RGB(255, 0, 0));
    button.RedrawWindow();
    CRect client;
    button.GetClientRect(&client);
    bool red = false;
    // Scans one column, 10 pixels left of the centre, from top to bottom. A drawn colour bar has
    // to cross that column.
    for (int y = 0; y < client.bottom && !red; ++y)
        red = PixelOf(button.m_hWnd, client.Width() / 2 - 10, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
    button.SetColor(OX_NO_COLOR);
    button.RedrawWindow();
    red = false;
    for (int y = 0; y < client.bottom && !red; ++y)
        red = PixelOf(button.m_hWnd, client.Width() / 2 - 10, y) == RGB(255, 0, 0);
    EXPECT_FALSE(red) << "no colour leaves the bar empty";
    EXPECT_EQ(5 + 2, button.GetDropDownArrowSize().cy);
}

}  // namespace
