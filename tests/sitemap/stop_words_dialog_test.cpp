// The filter editor on its own: its caption and prompt, the text given back exactly
// as typed with CR LF line breaks, and Cancel leaving the text alone.
#include <string>

#include "resources/panes_resource.h"
#include "sitemap/stop_words_dialog.h"
#include "tests/platform/mfc/modal_driver.h"
#include "tests/sitemap/program_home_fixture.h"

using namespace sitemap_test;
using corvale::mfc::testing::ModalDriver;

namespace {

class StopWordsDialogTest : public ProgramHomeTest {
protected:
    ModalDriver m_driver;
};

TEST_F(StopWordsDialogTest, CaptionPromptAndButtonsAreThoseOfTheFilterEditor) {
    CStopWordsDialog dialog;
    dialog.m_sText = "a\r\n";
    std::string prompt, cancel, shown;
    m_driver.WhenOpen("Edit Filters", [&](HWND dlg) {
        ASSERT_NE(dlg, nullptr);
        prompt = ItemText(dlg, IDC_STOP_WORDS_PROMPT);
        cancel = ItemText(dlg, IDCANCEL);
        shown = ItemText(dlg, IDC_STOP_WORDS_EDIT);
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_driver.Ran());
    EXPECT_EQ(prompt, "Enter filters - urls and words and symbols that will be ignored during creation a Site Map");
    EXPECT_EQ(cancel, "Cancel");
    EXPECT_EQ(shown, "a\r\n");
}

TEST_F(StopWordsDialogTest, TypedTextComesBackExactlyWithCrLfLineBreaks) {
    CStopWordsDialog dialog;
    dialog.m_sText = "first\r\n";
    m_driver.WhenOpen("Edit Filters", [&](HWND dlg) {
        HWND edit = ::GetDlgItem(dlg, IDC_STOP_WORDS_EDIT);
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 7, 7);
        // A blank line, a comma, brackets and a trailing line break, typed key by key.
        for (char c : std::string("\r(x),y\r\r"))
            ::SendMessage(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.m_sText.GetString(), "first\r\n\r\n(x),y\r\n\r\n");
}

TEST_F(StopWordsDialogTest, CancelLeavesTheTextAsItWas) {
    CStopWordsDialog dialog;
    dialog.m_sText = "kept\r\n";
    m_driver.WhenOpen("Edit Filters", [&](HWND dlg) {
        ::SetDlgItemText(dlg, IDC_STOP_WORDS_EDIT, "changed");
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_STREQ(dialog.m_sText.GetString(), "kept\r\n");
}

}  // namespace
