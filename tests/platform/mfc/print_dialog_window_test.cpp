// The print dialog as a person uses it: pages typed and returned, a range outside the
// document refused with the dialog kept open, the choices a caller rules out greyed,
// copies and collation, the output folder chosen by browsing, and the PDF landing in
// that folder; the print setup's paper and orientation reaching the printer's DC.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/controls/api.h"
#include "platform/gdi/api.h"
#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/test_answers.h"
#include "tests/platform/mfc/modal_driver.h"

namespace {

using corvale::mfc::testing::ItemText;
using corvale::mfc::testing::ModalDriver;
using corvale::mfc::testing::Press;
using namespace corvale::mfc;

// Each test starts with an empty answer queue and its own output folder, and m_pd describes a
// five-page document (pages 1 to 5, one copy) owned by the driver's window; a test changes Flags
// or pages before calling PrintDlg.
class PrintDialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::user::ResetAnswers();
        // The process id in the folder name keeps suites that run in separate processes from
        // writing into, or removing, each other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("print-dialog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_pd.lStructSize = kPrintDlgSize;
        m_pd.hwndOwner = m_driver.Window();
        m_pd.nMinPage = 1;
        m_pd.nMaxPage = 5;
        m_pd.nFromPage = 1;
        m_pd.nToPage = 5;
        m_pd.nCopies = 1;
    }
    void TearDown() override {
        // A DC returned through PD_RETURNDC belongs to the caller, so it is deleted here; a test
        // that deletes it itself must set hDC back to nullptr, or it would be deleted twice.
        if (m_pd.hDC)
            ::DeleteDC(m_pd.hDC);
        // This also removes every PDF a test wrote into the folder.
        std::filesystem::remove_all(m_folder);
        corvale::user::ResetAnswers();
    }
    // Only BST_CHECKED counts, so an indeterminate button reads as unchecked.
    bool Checked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }

    // WhenOpen takes a window caption and a handler that is given that window's HWND while the
    // modal loop runs; Ran reports whether the handler was called.
    ModalDriver m_driver;
    // Value-initialised, so every field SetUp leaves alone (hDC included) starts at zero.
    PRINTDLG m_pd{};
    std::filesystem::path m_folder;
};

TEST_F(PrintDialogWindowTest, PagesTypedByTheUserComeBackInTheRecord) {
    // With only PD_NOSELECTION set, All is the radio checked when the dialog opens.
    m_pd.Flags = PD_NOSELECTION;
    bool pagesChosenByTyping = false;
    m_driver.WhenOpen("Print", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(Checked(dialog, kPrintAllId)) << "All is the choice until the user makes another";
        // WM_NEXTDLGCTL with lParam TRUE moves the focus to this handle as a dialog would.
        // TypeText then sends real keystrokes into From, and typing is what should switch the
        // range to Pages; SetDlgItemText on To types nothing.
        HWND from = ::GetDlgItem(dialog, kPrintFromId);
        ::SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(from), TRUE);
        corvale::user::TypeText("2");
        ::SetDlgItemText(dialog, kPrintToId, "4");
        // Read inside the handler, because the Return below closes the dialog.
        pagesChosenByTyping = Checked(dialog, kPrintPagesId);
        corvale::user::PressKey(VK_RETURN);
    });
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_TRUE(m_driver.Ran());
    EXPECT_TRUE(pagesChosenByTyping) << "typing a page chooses Pages";
    // Both bits are masked and only PD_PAGENUMS is expected, so Selection must not come back set.
    EXPECT_EQ(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION), static_cast<DWORD>(PD_PAGENUMS));
    EXPECT_EQ(m_pd.nFromPage, 2);
    EXPECT_EQ(m_pd.nToPage, 4);
}

// A view that records the pages it is asked to print.
class CPagesView : public CView {
public:
    // One entry per OnPrint call, holding m_nCurPage, in the order the pages were printed.
    std::vector<UINT> printed;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
        // The maximum is set before DoPreparePrinting runs the dialog, which is why its To field
        // shows "5".
        pInfo->SetMaxPage(5);
        return DoPreparePrinting(pInfo);
    }
    void OnPrint(CDC*, CPrintInfo* pInfo) override { printed.push_back(pInfo->m_nCurPage); }
    void OnDraw(CDC*) override {}
    using CView::OnFilePrint;
};

TEST_F(PrintDialogWindowTest, ViewPrintsOnlyThePagesTheUserChose) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
    auto* view = new CPagesView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1));
    m_driver.WhenOpen("Print", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(Enabled(dialog, kPrintSelectionId)) << "the view has no selection to print";
        EXPECT_EQ(ItemText(dialog, kPrintToId), "5") << "the dialog offers the pages the view has";
        ::SetDlgItemText(dialog, kPrintFolderId, m_folder.string().c_str());
        ::SetDlgItemText(dialog, kPrintFromId, "2");
        ::SetDlgItemText(dialog, kPrintToId, "3");
        Press(dialog, IDOK);
    });
    // OnFilePrint opens the Print dialog, the handler above answers it, and OnPrint is then called
    // only for pages 2 and 3.
    view->OnFilePrint();
    EXPECT_EQ(view->printed, (std::vector<UINT>{2, 3}));
    host.DestroyWindow();
}

TEST_F(PrintDialogWindowTest, RangeOutsideTheDocumentIsRefusedAndTheDialogStays) {
    // PD_PAGENUMS opens the dialog on Pages, so OK checks the From and To fields against nMinPage
    // 1 and nMaxPage 5.
    m_pd.Flags = PD_NOSELECTION | PD_PAGENUMS;
    // One refused entry: the text typed into From and To, the field that must hold the focus after
    // the refusal, and the message shown.
    struct Case {
        const char* from;
        const char* to;
        int fieldToMend;
        const char* message;
    } cases[] = {
        {"0", "3", kPrintFromId, "Enter a page number between 1 and 5."},
        {"2", "9", kPrintToId, "Enter a page number between 1 and 5."},
        {"", "3", kPrintFromId, "Enter a page number between 1 and 5."},
        {"4", "2", kPrintToId, "The last page comes before the first page."},
    };
    m_driver.WhenOpen("Print", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // The cases cover From below the minimum (0), To above the maximum (9), an empty From, and
        // a reversed range (4 to 2), where the focus goes to To rather than From.
        for (const Case& c : cases) {
            // Clearing the answers before each case leaves exactly this case's message box in
            // ModalRecords, so the size check is 1.
            corvale::user::ResetAnswers();
            // The queued IDOK dismisses the error box, so Press returns instead of waiting on it.
            corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
            ::SetDlgItemText(dialog, kPrintFromId, c.from);
            ::SetDlgItemText(dialog, kPrintToId, c.to);
            Press(dialog, IDOK);
            EXPECT_TRUE(::IsWindowVisible(dialog)) << c.from << "-" << c.to << " must keep the dialog open";
            ASSERT_EQ(corvale::user::ModalRecords().size(), 1u) << c.from << "-" << c.to;
            EXPECT_EQ(corvale::user::ModalRecords()[0].text, c.message);
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, c.fieldToMend)) << c.from << "-" << c.to;
        }
        // An empty "to" prints the one page.
        ::SetDlgItemText(dialog, kPrintFromId, "5");
        ::SetDlgItemText(dialog, kPrintToId, "");
        // From 5 with an empty To is accepted, and the record comes back as 5 to 5.
        Press(dialog, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_EQ(m_pd.nFromPage, 5);
    EXPECT_EQ(m_pd.nToPage, 5);
}

TEST_F(PrintDialogWindowTest, CallerFlagsDecideWhatCanBeChosen) {
    // One caller setting: the flags given, whether the Selection and Pages controls are enabled,
    // and the radio checked at open.
    struct Case {
        DWORD flags;
        bool selectionEnabled;
        bool pagesEnabled;
        // Each row pairs a choice with a flag that rules it out: PD_SELECTION with PD_NOSELECTION
        // and PD_PAGENUMS with PD_NOPAGENUMS both open on All, so the ruling-out flag wins.
        // Selection stays enabled in the last row because PD_NOSELECTION is absent.
        int checked;
    } cases[] = {
        {PD_NOSELECTION | PD_NOPAGENUMS, false, false, kPrintAllId},
        {PD_SELECTION, true, true, kPrintSelectionId},
        {PD_SELECTION | PD_NOSELECTION, false, true, kPrintAllId},
        {PD_PAGENUMS | PD_NOSELECTION, false, true, kPrintPagesId},
        {PD_PAGENUMS | PD_NOPAGENUMS, true, false, kPrintAllId},
    };
    for (const Case& c : cases) {
        // Flags is assigned fresh for each case, because PrintDlg writes its results back into the
        // same field.
        m_pd.Flags = c.flags;
        m_driver.WhenOpen("Print", [&](HWND dialog) {
            ASSERT_NE(dialog, nullptr);
            // std::hex prints the failing case's flags in hexadecimal.
            EXPECT_EQ(Enabled(dialog, kPrintSelectionId), c.selectionEnabled) << std::hex << c.flags;
            EXPECT_EQ(Enabled(dialog, kPrintPagesId), c.pagesEnabled) << std::hex << c.flags;
            EXPECT_EQ(Enabled(dialog, kPrintFromId), c.pagesEnabled) << std::hex << c.flags;
            EXPECT_EQ(Enabled(dialog, kPrintToId), c.pagesEnabled) << std::hex << c.flags;
            EXPECT_TRUE(Checked(dialog, c.checked)) << std::hex << c.flags;
            Press(dialog, IDOK);
        });
        ASSERT_TRUE(PrintDlg(&m_pd));
        // The checked radio decides the bit OK must return. For example, kPrintPagesId gives
        // PD_PAGENUMS, and All gives 0, so neither bit may come back.
        DWORD expected = c.checked == kPrintSelectionId ? PD_SELECTION : c.checked == kPrintPagesId ? PD_PAGENUMS : 0;
        EXPECT_EQ(m_pd.Flags & (PD_SELECTION | PD_PAGENUMS), expected) << std::hex << c.flags;
    }
}

TEST_F(PrintDialogWindowTest, CopiesAndCollationAreReturned) {
    // Both range choices are ruled out, so only copies and collation are in play.
    m_pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS;
    m_driver.WhenOpen("Print", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // The field starts from nCopies, which SetUp set to 1.
        EXPECT_EQ(ItemText(dialog, kPrintCopiesId), "1");
        // This queued answer is for the box that refuses "0" copies.
        corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
        ::SetDlgItemText(dialog, kPrintCopiesId, "0");
        Press(dialog, IDOK);
        EXPECT_TRUE(::IsWindowVisible(dialog)) << "no copies at all is refused";
        // The up-down's arrow counts up from what the field shows.
        ::SetDlgItemText(dialog, kPrintCopiesId, "2");
        HWND spin = ::GetDlgItem(dialog, kPrintCopiesSpinId);
        ::SendMessage(spin, UDM_SETPOS32, 0, 3);
        EXPECT_EQ(ItemText(dialog, kPrintCopiesId), "3");
        ::SendMessage(::GetDlgItem(dialog, kPrintCollateId), BM_CLICK, 0, 0);
        Press(dialog, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_EQ(m_pd.nCopies, 3);
    EXPECT_EQ(m_pd.Flags & PD_COLLATE, static_cast<DWORD>(PD_COLLATE));
}

TEST_F(PrintDialogWindowTest, CancelReturnsFalseWithoutAnError) {
    // A DC is asked for, so the test can check that a cancel gives none.
    m_pd.Flags = PD_RETURNDC;
    m_driver.WhenOpen("Print", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        corvale::user::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(PrintDlg(&m_pd));
    // A zero extended error tells a user's cancel apart from a failed dialog.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // No DC comes back on cancel, so TearDown has nothing to delete.
    EXPECT_EQ(m_pd.hDC, nullptr);
}

TEST_F(PrintDialogWindowTest, DocumentLandsInTheFolderChosenByBrowsing) {
    m_pd.Flags = PD_RETURNDC | PD_NOSELECTION;
    // A path inside the folder that is never created.
    std::string missing = (m_folder / "not-there").string();
    m_driver.WhenOpen("Print", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // The dialog offers the PDF printer, whose output is a file in the chosen folder.
        EXPECT_EQ(ItemText(dialog, kPrintPrinterNameId), corvale::gdi::kPdfPrinterName);
        // A folder that does not exist is refused.
        corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDOK, ""});
        ::SetDlgItemText(dialog, kPrintFolderId, missing.c_str());
        Press(dialog, IDOK);
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, kPrintFolderId));
        // Browse opens a folder dialog, and this answer picks m_folder in it; the choice is
        // written into the folder field.
        corvale::user::QueueAnswer(corvale::user::ModalKind::FolderDialog, {IDOK, m_folder.string()});
        Press(dialog, kPrintBrowseId);
        EXPECT_EQ(ItemText(dialog, kPrintFolderId), m_folder.string());
        Press(dialog, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&m_pd));
    ASSERT_NE(m_pd.hDC, nullptr);
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "Browsed";
    // StartDoc returns a value above zero on success.
    ASSERT_GT(StartDoc(m_pd.hDC, &info), 0);
    StartPage(m_pd.hDC);
    ::Rectangle(m_pd.hDC, 10, 10, 200, 200);
    EndPage(m_pd.hDC);
    EndDoc(m_pd.hDC);
    // PrintOutputPath names the file written for this DC, so its parent directory must be the
    // browsed folder.
    std::filesystem::path written = corvale::gdi::PrintOutputPath(m_pd.hDC);
    EXPECT_EQ(written.parent_path(), m_folder);
    EXPECT_TRUE(std::filesystem::exists(written)) << written;
    EXPECT_EQ(CurrentPrinterSettings().outputFolder, m_folder.string()) << "the chosen folder is remembered";
}

TEST_F(PrintDialogWindowTest, SetupChoosesPaperAndOrientation) {
    // PD_PRINTSETUP opens the setup dialog, whose caption is "Print Setup" rather than "Print".
    m_pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
    m_driver.WhenOpen("Print Setup", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(::GetDlgItem(dialog, kPrintCopiesId), nullptr) << "setup asks nothing about copies";
        ::SetDlgItemText(dialog, kPrintFolderId, m_folder.string().c_str());
        ::SendDlgItemMessage(dialog, kPrintPaperSizeId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("A4"));
        ::CheckRadioButton(dialog, kPrintPortraitId, kPrintLandscapeId, kPrintLandscapeId);
        Press(dialog, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&m_pd));
    ASSERT_NE(m_pd.hDC, nullptr);
    corvale::gdi::PrinterSettings settings = CurrentPrinterSettings();
    // Sizes are in thousandths of an inch: A4's 210 by 297 mm gives 210 / 25.4 × 1000 ≈ 8268 and
    // 297 / 25.4 × 1000 ≈ 11693.
    EXPECT_EQ(settings.paperWidthMils, 8268);
    EXPECT_EQ(settings.paperHeightMils, 11693);
    EXPECT_TRUE(settings.landscape);
    // The orientation reaches the device, not just the settings: width and height swap on the
    // returned DC.
    EXPECT_GT(::GetDeviceCaps(m_pd.hDC, PHYSICALWIDTH), ::GetDeviceCaps(m_pd.hDC, PHYSICALHEIGHT))
        << "a landscape page is wider than high";

    // The next setup starts from what was chosen, and puts the paper back.
    ::DeleteDC(m_pd.hDC);
    m_pd.hDC = nullptr;
    m_driver.WhenOpen("Print Setup", [&](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        // The dialog opens on what the last setup chose.
        EXPECT_EQ(ItemText(dialog, kPrintPaperSizeId), "A4");
        EXPECT_TRUE(Checked(dialog, kPrintLandscapeId));
        ::SendDlgItemMessage(dialog, kPrintPaperSizeId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>("Letter"));
        ::CheckRadioButton(dialog, kPrintPortraitId, kPrintLandscapeId, kPrintPortraitId);
        Press(dialog, IDOK);
    });
    ASSERT_TRUE(PrintDlg(&m_pd));
    EXPECT_FALSE(CurrentPrinterSettings().landscape);
    // Letter is 8.5 inches wide, which is 8500 thousandths of an inch.
    EXPECT_EQ(CurrentPrinterSettings().paperWidthMils, 8500);
}

}  // namespace
