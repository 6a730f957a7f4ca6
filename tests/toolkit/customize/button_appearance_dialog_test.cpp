/*
 * Tests the button appearance dialog, run modeless on the shared test parent. Callers set its
 * public members first; Open then creates, shows and pumps it, so its setup reads those members.
 * Checks read each control's enabled state by id, or read values back into the members through
 * UpdateData. TearDown destroys a dialog still open so no window outlives its test.
 */
#include "toolkit/customize/button_appearance_dialog.h"

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

class ButtonAppearanceDialogTest : public CoolTest {
protected:
    void TearDown() override {
        if (::IsWindow(m_dialog.m_hWnd))
            m_dialog.DestroyWindow();
        CoolTest::TearDown();
    }
    void Open() {
        ASSERT_TRUE(m_dialog.Create(COXButtonAppearanceDlg::IDD, &m_parent));
        m_dialog.ShowWindow(SW_SHOW);
        Pump();
    }
    // A control id missing from the dialog reads as disabled here, so a wrong id fails the check
    // instead of crashing.
    bool Enabled(UINT nID) const { return ::IsWindowEnabled(::GetDlgItem(m_dialog.m_hWnd, static_cast<int>(nID))) != FALSE; }

    // Built without a parent; Open supplies one when it creates the window.
    COXButtonAppearanceDlg m_dialog{nullptr};
};

TEST_F(ButtonAppearanceDialogTest, TheCallersFlagsDecideWhatCanBeChanged) {
    // The four BOOLs and textMode are inputs; the six bools are the expected enabled states of the
    // text edit, both mode radios, the image list, the drop-down check, the type combo and,
    // together, every custom size and option control.
    struct Case {
        const char* name;
        BOOL textOnly, fixedDropDown, fixedCustomType, customButton;
        int textMode;
        bool text, modes, images, dropDown, type, custom;
    } const cases[] = {
        {"defaults", FALSE, FALSE, TRUE, FALSE, -1, true, true, true, true, false, false},
        {"image only", FALSE, FALSE, TRUE, FALSE, 0, false, true, true, true, false, false},
        {"image and text", FALSE, FALSE, TRUE, FALSE, 1, true, true, true, true, false, false},
        {"text only", TRUE, FALSE, TRUE, FALSE, 0, true, false, false, true, false, false},
        {"custom button", FALSE, FALSE, FALSE, TRUE, 1, false, false, true, false, false, true},
        {"custom text-only button", TRUE, FALSE, TRUE, TRUE, 1, false, false, true, false, false, true},
        {"free type, fixed arrow", FALSE, TRUE, FALSE, FALSE, 1, true, true, true, false, true, false},
    };
    // Each case sets the flags, then opens the dialog and destroys it again, because the flags are
    // read only when the window is created. In "custom button", customButton is TRUE and
    // fixedCustomType is FALSE: text, modes, drop-down and type are locked, while images and
    // custom controls stay enabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialog.m_bTextOnly = c.textOnly;
        m_dialog.m_bFixedDropDown = c.fixedDropDown;
        m_dialog.m_bFixedCustomType = c.fixedCustomType;
        m_dialog.m_bCustomButton = c.customButton;
        m_dialog.m_nTextMode = c.textMode;
        Open();
        EXPECT_EQ(c.text, Enabled(IDC_OX_EDIT_TEXT));
        EXPECT_EQ(c.modes, Enabled(IDC_OX_RADIO_IMAGE_ONLY));
        EXPECT_EQ(c.modes, Enabled(IDC_OX_RADIO_IMAGE_TEXT));
        EXPECT_EQ(c.images, Enabled(IDC_OX_LIST_IMAGES));
        EXPECT_EQ(c.dropDown, Enabled(IDC_OX_CHECK_DROPDOWN));
        EXPECT_EQ(c.type, Enabled(IDC_OX_COMBO_CUSTOM_TYPE));
        for (UINT nID : {IDC_OX_EDIT_CUSTOM_WIDTH, IDC_OX_SPIN_CUSTOM_WIDTH, IDC_OX_EDIT_CUSTOM_HEIGHT,
                         IDC_OX_SPIN_CUSTOM_HEIGHT, IDC_OX_CHECK_CUSTOM_OPTION1, IDC_OX_CHECK_CUSTOM_OPTION2,
                         IDC_OX_CHECK_CUSTOM_OPTION3})
            EXPECT_EQ(c.custom, Enabled(nID)) << nID;
        m_dialog.DestroyWindow();
    }
}

TEST_F(ButtonAppearanceDialogTest, TheTypeComboShowsNoneFirstAndTheCallersTypes) {
    m_dialog.m_arrCustomTypeNames.Add(CString("Edit box"));
    m_dialog.m_arrCustomTypeNames.Add(CString("Combo box"));
    Open();
    // Three entries: "None" followed by the two names added above.
    ASSERT_EQ(3, m_dialog.m_comboCustomType.GetCount());
    CString shown;
    m_dialog.m_comboCustomType.GetWindowText(shown);
    EXPECT_EQ(CString("None"), shown) << "type 0 is chosen";
    CString last;
    m_dialog.m_comboCustomType.GetLBText(2, last);
    EXPECT_EQ(CString("Combo box"), last);
    int lower = -1, upper = -1;
    m_dialog.m_spinCustomWidth.GetRange(lower, upper);
    EXPECT_EQ(0, lower);
    // The width spin runs from 0 up to the dialog's own kCustomValueMax.
    EXPECT_EQ(COXButtonAppearanceDlg::kCustomValueMax, upper);
}

TEST_F(ButtonAppearanceDialogTest, ChoosingImageOnlyLocksTheTextAndTheValuesComeBack) {
    m_dialog.m_nTextMode = 1;
    m_dialog.m_sText = "Open";
    Open();
    ASSERT_TRUE(Enabled(IDC_OX_EDIT_TEXT));
    // The radio is clicked through user input, and the pump lets the dialog handle the click
    // before the checks.
    corvale::user::ClickWindow(::GetDlgItem(m_dialog.m_hWnd, IDC_OX_RADIO_IMAGE_ONLY));
    Pump();
    EXPECT_FALSE(Enabled(IDC_OX_EDIT_TEXT)) << "image only: no text to edit";
    EXPECT_EQ(0, m_dialog.m_nTextMode);
    ::CheckDlgButton(m_dialog.m_hWnd, IDC_OX_CHECK_DROPDOWN, BST_CHECKED);
    // UpdateData(TRUE) copies the controls into the members; the text stays "Open" although its
    // edit is now disabled.
    ASSERT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_TRUE(m_dialog.m_bDropDown);
    EXPECT_EQ(CString("Open"), m_dialog.m_sText);
}

TEST_F(ButtonAppearanceDialogTest, AnImageListGivenLaterShowsAtOnceAndOnlyOnce) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0));
    for (int i = 0; i < 3; i++)
        images.Add(::LoadIcon(nullptr, IDI_APPLICATION));
    Open();
    EXPECT_EQ(0, m_dialog.m_listImages.GetCount());
    // With no image list, the list is empty and painted in the face colour.
    EXPECT_EQ(Face(), m_dialog.m_listImages.GetBackgroundColor());
    m_dialog.SetImageList(&images);
    EXPECT_EQ(3, m_dialog.m_listImages.GetCount());
    // One entry is removed by hand, so a refill by the second SetImageList call would show as 3
    // again.
    m_dialog.m_listImages.DeleteString(0);
    m_dialog.SetImageList(&images);
    EXPECT_EQ(2, m_dialog.m_listImages.GetCount()) << "the same list again changes nothing";
    EXPECT_EQ(&images, m_dialog.GetImageList());
}

}  // namespace
