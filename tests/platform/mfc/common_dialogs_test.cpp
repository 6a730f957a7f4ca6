// The common dialogs on scripted answers: the file dialog's rules (a file that must
// exist, the overwrite question, the default extension, the caller's buffer, several
// files), the colour and font choices, and the owner of a dialog made without a parent.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/modal_driver.h"
#include "tests/platform/mfc/modal_owner.h"

namespace {

// Each case builds a fresh OPENFILENAME over a 260-character buffer, queues a message-box answer
// only when the rule should ask a question, then checks the return value, how many questions were
// asked and, on success, the name left in the buffer.
TEST(FileDialogAnswerTest, RulesOfTheDialogApplyToTheScriptedName) {
    std::string folder = std::filesystem::temp_directory_path().string();
    // A real file is needed so the must-exist and overwrite rules have something to find; it is
    // removed after the loop.
    std::string existing = folder + "/mfc-existing.xml";
    { std::ofstream(existing) << "x"; }
    // One row per rule: open or save, the dialog flags, the default extension, the scripted name,
    // the answer to any question, and the expected result and buffer.
    struct Case {
        BOOL open;
        DWORD flags;
        const char* defExt;
        std::string answer;
        int messageAnswer;  // 0: no question expected
        BOOL ok;
        std::string result;
    } cases[] = {
        {TRUE, OFN_FILEMUSTEXIST, nullptr, existing, 0, TRUE, existing},
        {TRUE, OFN_FILEMUSTEXIST, nullptr, folder + "/mfc-missing.xml", IDOK, FALSE, ""},
        {FALSE, OFN_OVERWRITEPROMPT, nullptr, existing, IDNO, FALSE, ""},
        {FALSE, OFN_OVERWRITEPROMPT, nullptr, existing, IDYES, TRUE, existing},
        {FALSE, OFN_OVERWRITEPROMPT, "xml", folder + "/mfc-existing", IDYES, TRUE, existing},
        {FALSE, 0, "*.xml", folder + "/mfc-new", 0, TRUE, folder + "/mfc-new.xml"},
        // Open with the overwrite flag asks nothing: only saving replaces files.
        {TRUE, OFN_OVERWRITEPROMPT, nullptr, existing, 0, TRUE, existing},
    };
    for (const Case& c : cases) {
        // Clearing the records here keeps questions from an earlier case out of this case's count.
        corvale::user::ResetAnswers();
        // The missing-file case queues IDOK and expects one record, so a failing open still tells
        // the user before returning FALSE.
        if (c.messageAnswer)
            corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {c.messageAnswer, ""});
        char buffer[260] = {};
        OPENFILENAME ofn{};
        ofn.lStructSize = kOpenFileNameSize;
        ofn.lpstrFile = buffer;
        // With char storage, sizeof gives the 260 characters the dialog may write, terminator
        // included.
        ofn.nMaxFile = sizeof buffer;
        ofn.Flags = c.flags;
        ofn.lpstrDefExt = c.defExt;
        // For the fifth row, "mfc-existing" plus the default extension "xml" becomes
        // "mfc-existing.xml", which exists, so the overwrite question is asked and IDYES accepts
        // it. The sixth row shows that a default extension of "*.xml" still appends only ".xml".
        EXPECT_EQ(corvale::mfc::ApplyFileDialogAnswer(&ofn, c.open, c.answer.c_str()), c.ok) << c.answer;
        EXPECT_EQ(corvale::user::ModalRecords().size(), c.messageAnswer ? 1u : 0u) << c.answer;
        // The buffer is compared only on success.
        if (c.ok) {
            EXPECT_EQ(std::string(buffer), c.result);
        }
    }
    // EXPECT failures do not end the test, so this cleanup runs even after a failed case.
    std::remove(existing.c_str());
}

// The buffer is 16 bytes but nMaxFile claims 10, so bytes 10 to 15 act as a guard that must stay
// 'X'. The 23-character name needs 24 places and is refused.
TEST(FileDialogAnswerTest, LongNameNeverOverrunsOrLeavesTheBufferUnterminated) {
    char buffer[16];
    std::memset(buffer, 'X', sizeof buffer);
    OPENFILENAME ofn{};
    ofn.lStructSize = kOpenFileNameSize;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = 10;
    EXPECT_FALSE(corvale::mfc::ApplyFileDialogAnswer(&ofn, FALSE, "/a/much/longer/name.xml"));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    for (size_t i = 10; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], 'X') << "byte " << i << " past the buffer was written";
    // Exactly fitting: name and terminator.
    char exact[8];
    // "/ab.xml" is 7 characters plus the terminator, exactly the 8 bytes given, so the size limit
    // counts the terminator and is met, not exceeded.
    ofn.lpstrFile = exact;
    ofn.nMaxFile = sizeof exact;
    EXPECT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, FALSE, "/ab.xml"));
    EXPECT_STREQ(exact, "/ab.xml");
}

TEST(FileDialogAnswerTest, MultipleSelectionIsFolderThenNamesInEitherStyle) {
    char buffer[128];
    OPENFILENAME ofn{};
    ofn.lStructSize = kOpenFileNameSize;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    // The answer lists full paths separated by newlines, and the dialog splits them into a shared
    // folder and bare names.
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, TRUE, "/data/a.csv\n/data/b.csv"));
    // A string compare would stop at the first NUL, so all 19 bytes are compared: "/data", NUL,
    // "a.csv", NUL, "b.csv", NUL, and a final NUL that ends the list.
    EXPECT_EQ(std::string(buffer, 19), std::string("/data\0a.csv\0b.csv\0\0", 19));
    ofn.Flags = OFN_ALLOWMULTISELECT;
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, TRUE, "/data/a.csv\n/data/b.csv"));
    // Without OFN_EXPLORER the older style puts folder and names in one string separated by
    // spaces.
    EXPECT_STREQ(buffer, "/data a.csv b.csv");
    // A save dialog names one file even when asked for several.
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER;
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, FALSE, "/data/a.csv\n/data/b.csv"));
    EXPECT_STREQ(buffer, "/data/a.csv");
    // Without the flag only the first file is taken.
    ofn.Flags = OFN_EXPLORER;
    ASSERT_TRUE(corvale::mfc::ApplyFileDialogAnswer(&ofn, TRUE, "/data/a.csv\n/data/b.csv"));
    EXPECT_STREQ(buffer, "/data/a.csv");
}

// The queued answer must be in place before DoModal, which consumes it.
TEST(FileDialogAnswerTest, DialogObjectWalksAMultipleSelection) {
    corvale::user::ResetAnswers();
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY, "All Files (*.*)|*.*||");
    corvale::user::QueueAnswer(corvale::user::ModalKind::FileDialog, {IDOK, "/data/a.csv\n/data/b.csv"});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // GetNextPathName joins the folder with each name and leaves pos null after the last one,
    // which ends the loop.
    POSITION pos = dialog.GetStartPosition();
    std::vector<std::string> names;
    while (pos)
        names.push_back(static_cast<LPCTSTR>(dialog.GetNextPathName(pos)));
    EXPECT_EQ(names, (std::vector<std::string>{"/data/a.csv", "/data/b.csv"}));
}

// The colour answer "#FF8000" gives red 0xFF = 255, green 0x80 = 128 and blue 0x00 = 0.
TEST(ColorAndFontDialogTest, ScriptedChoicesComeBackInTheRecords) {
    corvale::user::ResetAnswers();
    CColorDialog color(RGB(1, 2, 3), CC_FULLOPEN | CC_ANYCOLOR);
    corvale::user::QueueAnswer(corvale::user::ModalKind::ColorDialog, {IDOK, "#FF8000"});
    ASSERT_EQ(color.DoModal(), IDOK);
    EXPECT_EQ(color.GetColor(), RGB(255, 128, 0));
    corvale::user::QueueAnswer(corvale::user::ModalKind::ColorDialog, {IDCANCEL, ""});
    // A cancelled run must leave the colour chosen by the previous run.
    EXPECT_EQ(color.DoModal(), IDCANCEL);
    EXPECT_EQ(color.GetColor(), RGB(255, 128, 0)) << "a cancelled dialog changed the colour";

    LOGFONT initial{};
    std::strcpy(initial.lfFaceName, "Tahoma");
    CFontDialog font(&initial);
    // The font answer reads as face, point size, weight and colour.
    corvale::user::QueueAnswer(corvale::user::ModalKind::FontDialog, {IDOK, "Arial,12,bold,#0000FF"});
    ASSERT_EQ(font.DoModal(), IDOK);
    LOGFONT chosen{};
    font.GetCurrentFont(&chosen);
    EXPECT_STREQ(chosen.lfFaceName, "Arial");
    // The height is negative because it gives the character height; 16 equals 12 points at 96
    // pixels per inch (12 × 96 / 72).
    EXPECT_EQ(chosen.lfHeight, -16);
    EXPECT_TRUE(font.IsBold());
    EXPECT_EQ(font.GetColor(), RGB(0, 0, 255));
    // GetSize reports tenths of a point, so 12 points reads as 120.
    EXPECT_EQ(font.GetSize(), 120);
    // A face too long for the record is refused, not cut.
    corvale::user::QueueAnswer(corvale::user::ModalKind::FontDialog,
                               {IDOK, "A face name that is far longer than thirty-two characters,10"});
    // LOGFONT holds a face name of at most 32 characters including the terminator; the longer name
    // makes the dialog return IDCANCEL and keep "Arial".
    EXPECT_EQ(font.DoModal(), IDCANCEL);
    EXPECT_STREQ(font.GetFaceName(), "Arial");
}

// A common dialog made without a parent belongs, as every dialog of the class library,
// to the program's main window, which it disables while it runs.
TEST(CommonDialogOwnerTest, ADialogWithoutAParentBelongsToTheMainWindow) {
    // Each row gives the caption the driver waits for and a runner that builds the dialog with no
    // parent and runs it.
    struct Case {
        const char* caption;
        std::function<INT_PTR()> run;
    } cases[] = {
        {"Color", [] { return CColorDialog().DoModal(); }},
        {"Font", [] { return CFontDialog().DoModal(); }},
        {"Print", [] { return CPrintDialog(FALSE).DoModal(); }},
    };
    for (const Case& c : cases) {
        corvale::user::ResetAnswers();
        // A new main window for each case keeps one dialog's disabling of the owner from affecting
        // the next case.
        corvale::mfc::testing::ModalOwner mainWindow("CommonDialogOwner");
        corvale::mfc::testing::ModalDriver driver;
        HWND ownerSeen = nullptr;
        bool mainWindowEnabled = true;
        // The callback runs while the dialog is open, which is the only moment the owner and the
        // disabled state can be seen; pressing Cancel is what lets DoModal return.
        driver.WhenOpen(c.caption, [&](HWND dialog) {
            ownerSeen = dialog ? ::GetWindow(dialog, GW_OWNER) : nullptr;
            mainWindowEnabled = mainWindow.Window().IsWindowEnabled() != FALSE;
            if (dialog)
                corvale::mfc::testing::Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(c.run(), IDCANCEL) << c.caption;
        EXPECT_TRUE(driver.Ran()) << c.caption;
        EXPECT_EQ(ownerSeen, mainWindow.Window().m_hWnd) << c.caption;
        EXPECT_FALSE(mainWindowEnabled) << c.caption << ": the main window is disabled while the dialog runs";
        // Once DoModal has returned, the main window must be enabled again.
        EXPECT_TRUE(mainWindow.Window().IsWindowEnabled()) << c.caption;
    }
}

}  // namespace
