// The file dialog with a preview pane, driven headless: a helper window's message, posted
// before the dialog opens, arrives inside the dialog's loop and works the dialog as a
// person would; the dialog ends by Cancel so that it saves its state.
#include "toolkit/customize/preview_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/mfc/file_dialog_window.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/test_answers.h"
#include "tests/support/temp_home.h"

namespace {

namespace cm = corvale::mfc;
constexpr UINT kRunScenario = WM_APP + 1;
// The profile section where the dialog stores its preview settings; the tests read and write it
// through m_app.
constexpr const char* kSection = COXPreviewDialog::kSettingsSection;

// A global, because DriverProc is a plain window procedure with no way to receive test state; Run
// sets it and clears it.
std::function<void(HWND)> g_scenario;

// The condition never holds, so this just processes messages until PumpUntil's limit runs out.
void Pump() { corvale::user::PumpUntil([] { return false; }, 2000); }

LRESULT CALLBACK DriverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunScenario) {
        // The message arrives inside the dialog's modal loop, so the active window is the open
        // file dialog.
        HWND dialog = GetActiveWindow();
        Pump();  // the dialog applies its stored state from messages of its own
        if (g_scenario)
            g_scenario(dialog);
        // Cancel is posted only if the scenario has not already closed the dialog.
        if (IsWindow(dialog))
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Hears the chain's calls in order.
class CRecordingViewer : public COXFileViewer {
public:
    // bTakes is what every OnNewFileSelect call returns; one viewer that returns TRUE makes later
    // viewers in the chain hear bTaken as TRUE.
    explicit CRecordingViewer(BOOL bTakes = FALSE) : m_bTakes(bTakes) {}
    // Records each file announced and whether an earlier viewer had taken it; an empty path means
    // that nothing is previewed.
    BOOL OnNewFileSelect(LPCTSTR lpszPath, BOOL bTaken) override {
        m_files.push_back(lpszPath);
        m_taken.push_back(bTaken);
        return m_bTakes;
    }
    BOOL OnPaintPreview(CDC*, const CRect&) override { return FALSE; }
    BOOL OnDoRealizePalette(CWnd*) override { return FALSE; }
    // Records each time the preview is switched on or off, in order.
    void OnPreviewStateChange(BOOL bPreview) override { m_states.push_back(bPreview); }
    std::vector<std::string> m_files;
    std::vector<BOOL> m_taken;
    std::vector<BOOL> m_states;
    BOOL m_bTakes;
};

// Lets the test reach what a derived dialog may.
class CTestPreviewDialog : public COXPreviewDialog {
public:
    using COXPreviewDialog::COXPreviewDialog;
    using COXPreviewDialog::OnFileNameChange;
    // Writes the protected current-file field, so UpdatePreview can be given a path without going
    // through the file list.
    void SetCurrentFile(const char* path) { m_sCurrentFile = path; }
    HWND List() const { return FileList(); }
    HWND Bar() const { return Toolbar(); }
    CRect Child(HWND hWnd) const { return ChildRect(hWnd); }
};

class PreviewDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears any scripted answers and injected input left by an earlier test.
        corvale::user::ResetAnswers();
        corvale::user::ResetInputState();
        // Makes m_app's profile functions use the registry under this key, where the dialog's
        // settings are later read back.
        m_app.SetRegistryKey("Corvale Tests");
        m_folder = corvale::test::MakeTempFolder("preview");
        for (const char* name : {"sun.bmp", "moon.bmp"})
            std::ofstream(m_folder + "/" + name) << "BM";
        // A subfolder, used to name something that is not a file.
        std::filesystem::create_directory(m_folder + "/sub");
        WNDCLASSA wc{};
        wc.lpfnWndProc = DriverProc;
        wc.lpszClassName = "PreviewDialogTestDriver";
        RegisterClassA(&wc);
        // A hidden popup that only receives the posted scenario message.
        m_driver = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_driver);
    }
    void TearDown() override {
        // Clears the scenario so that no lambda capturing a finished test's locals can run later.
        g_scenario = nullptr;
        DestroyWindow(m_driver);
        std::error_code error;
        // The error_code overload reports a failure instead of throwing, so cleanup cannot abort
        // the teardown.
        std::filesystem::remove_all(m_folder, error);
        corvale::user::ResetInputState();
    }

    // Runs the dialog in the test's folder; `scenario` gets the common dialog window.
    void Run(CTestPreviewDialog& dialog, std::function<void(HWND)> scenario) {
        // The dialog keeps a pointer into m_folder's buffer, so m_folder must outlive DoModal.
        dialog.m_ofn.lpstrInitialDir = m_folder.c_str();
        g_scenario = std::move(scenario);
        // Posted before DoModal, so the message waits in the queue and the dialog's own loop
        // delivers it.
        PostMessageA(m_driver, kRunScenario, 0, 0);
        // Blocks until the scenario's Cancel ends the dialog.
        dialog.DoModal();
        g_scenario = nullptr;
    }
    static CTestPreviewDialog* NewDialog() {
        return new CTestPreviewDialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER,
                                      "Pictures (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    }
    static void ClickToolbarButton(HWND toolbar, int command) {
        // The command is turned into a button index to find the button's rectangle.
        LRESULT index = SendMessageA(toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0);
        RECT r{};
        SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // A real click at the button's centre, so the toolbar's own hit testing and command
        // handling run.
        corvale::user::ClickAt(toolbar, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Pump();
    }
    static void SelectListItem(HWND common, const char* name) {
        // The list view is the first child of the control with the file view ID.
        HWND list = GetWindow(GetDlgItem(common, cm::kFileViewId), GW_CHILD);
        LVFINDINFOA find{};
        find.flags = LVFI_STRING;
        find.psz = name;
        // LVFI_STRING with a start of -1 searches every item for an exact name.
        int item = static_cast<int>(SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(&find)));
        ASSERT_GE(item, 0) << name;
        RECT r{};
        // LVM_GETITEMRECT reads the wanted part from left, so LVIR_LABEL here asks for the label's
        // rectangle.
        r.left = LVIR_LABEL;
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        // Clicks 6 pixels inside the label, so the click lands on the item's text.
        corvale::user::ClickAt(list, POINT{r.left + 6, (r.top + r.bottom) / 2});
        Pump();
    }
    // Drags the splitter by dx and back to where the mouse let go.
    static void DragSplitter(CTestPreviewDialog& dialog, HWND common, int dx) {
        CRect splitter = dialog.GetSplitterRect();
        // The drag starts at the splitter's centre.
        POINT from{splitter.CenterPoint().x, splitter.CenterPoint().y};
        corvale::user::DragFromTo(common, from, POINT{from.x + dx, from.y});
        Pump();
    }

    corvale::test::TempHome m_home;
    CWinApp m_app{"PreviewDialogTest"};
    std::string m_folder;
    HWND m_driver = nullptr;
};

TEST_F(PreviewDialogTest, AFirstTimeUserSeesThePaneWithNoViewerSaying) {
    std::unique_ptr<CTestPreviewDialog> dialog(NewDialog());
    CRect list, pane;
    BOOL checked = FALSE;
    int textPixels = 0;
    COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    Run(*dialog, [&](HWND common) {
        EXPECT_TRUE(dialog->IsPreviewOn());
        // With nothing stored yet, the pane has moved 0 pixels from where it starts.
        EXPECT_EQ(0, dialog->GetPreviewWndOffset());
        HWND hPane = ::GetDlgItem(common, AFX_IDW_PANE_FIRST);
        ASSERT_EQ(dialog->GetPreviewWnd()->m_hWnd, hPane);
        ASSERT_TRUE(::IsWindowVisible(hPane));
        list = dialog->Child(dialog->List());
        pane = dialog->Child(hPane);
        checked = static_cast<BOOL>(SendMessageA(dialog->Bar(), TB_ISBUTTONCHECKED, ID_OX_PREVIEW_BUTTON, 0));
        ::UpdateWindow(hPane);
        CRect client;
        ::GetClientRect(hPane, &client);
        HDC hdc = ::GetDC(hPane);
        // Counts every pixel of the pane that is not the button-face colour, which is the text
        // drawn on it.
        for (int y = client.top; y < client.bottom; y += 1)
            for (int x = client.left; x < client.right; x += 1)
                if (::GetPixel(hdc, x, y) != face)
                    ++textPixels;
        ::ReleaseDC(hPane, hdc);
        // Builds the notification a toolbar's tooltip would send and asks the dialog to fill in
        // the text.
        TOOLTIPTEXTA tip{};
        tip.hdr.hwndFrom = dialog->Bar();
        tip.hdr.idFrom = ID_OX_PREVIEW_BUTTON;
        tip.hdr.code = TTN_NEEDTEXTA;
        ::SendMessage(dialog->m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        EXPECT_STREQ("Show or hide the preview", tip.szText) << "the preview button's tip";
        // The toolbar's other buttons still do their own work.
        ClickToolbarButton(dialog->Bar(), cm::kUpOneLevelCommand);
        char folder[1024] = {};
        SendMessageA(common, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
        // The folder is compared with the parent of the test folder, which the dialog opened in.
        EXPECT_EQ(std::filesystem::path(m_folder).parent_path().string(), folder) << "Up goes to the parent folder";
        EXPECT_TRUE(dialog->IsPreviewOn()) << "and leaves the preview as it was";
    });
    // The values were captured inside the scenario, because the dialog's windows are gone once Run
    // returns.
    EXPECT_TRUE(checked) << "the preview button is pressed while the pane shows";
    EXPECT_GT(pane.left, list.right) << "the pane stands right of the file list";
    EXPECT_GE(pane.Width(), COXPreviewDialog::kMinimumPartWidth);
    EXPECT_GT(textPixels, 20) << "\"Preview not available.\" is written on the pane";
    EXPECT_LT(textPixels, pane.Width() * pane.Height() / 4) << "on a face-coloured pane";
}

TEST_F(PreviewDialogTest, TheSplitterKeepsFiftyPixelsOnEachSideAndItsPlaceIsKept) {
    std::unique_ptr<CTestPreviewDialog> dialog(NewDialog());
    CRect farLeft, farRight, listLeft, listRight, listAtEnd;
    int offset = 0;
    Run(*dialog, [&](HWND common) {
        CRect start = dialog->Child(dialog->List());
        // Dragging 2000 pixels left goes past the limit, so the list is held at its minimum width.
        DragSplitter(*dialog, common, -2000);
        listLeft = dialog->Child(dialog->List());
        farLeft = dialog->Child(dialog->GetPreviewWnd()->m_hWnd);
        // Dragging 4000 pixels right goes past the other limit, so the pane is held at its minimum
        // width.
        DragSplitter(*dialog, common, 4000);
        listRight = dialog->Child(dialog->List());
        farRight = dialog->Child(dialog->GetPreviewWnd()->m_hWnd);
        // This moves the list's right edge back to where it started and 30 pixels further, so the
        // pane ends up 30 pixels further left than at first.
        DragSplitter(*dialog, common, -(listRight.right - start.right) - 30);
        listAtEnd = dialog->Child(dialog->List());
        offset = dialog->GetPreviewWndOffset();
    });
    EXPECT_EQ(COXPreviewDialog::kMinimumPartWidth, listLeft.Width()) << "the list keeps 50 pixels";
    // The splitter was taken at its middle, so the mouse stops a little short of the limit.
    EXPECT_LE(listRight.right, farRight.right - COXPreviewDialog::kMinimumPartWidth)
        << "the list ends at least 50 pixels before the pane's right edge";
    // The list stops less than one splitter width short of the limit.
    EXPECT_GT(listRight.right, farRight.right - COXPreviewDialog::kMinimumPartWidth - COXPreviewDialog::kSplitterWidth);
    EXPECT_EQ(farLeft.right, farRight.right) << "the pane's right edge never moves";
    EXPECT_EQ(30, offset) << "the pane reaches 30 pixels further left than at first";
    // On Cancel the dialog has written both the offset and the preview state to the profile.
    EXPECT_EQ(30, static_cast<int>(m_app.GetProfileInt(kSection, "Preview Window Offset", -1)));
    EXPECT_EQ(1, static_cast<int>(m_app.GetProfileInt(kSection, "Preview", -1)));

    std::unique_ptr<CTestPreviewDialog> again(NewDialog());
    CRect listAgain;
    // The second dialog reads the stored offset and places the list exactly where the first dialog
    // left it.
    Run(*again, [&](HWND) { listAgain = again->Child(again->List()); });
    EXPECT_EQ(30, again->GetPreviewWndOffset());
    EXPECT_EQ(listAtEnd, listAgain) << "the next dialog opens with the splitter where it was left";
}

TEST_F(PreviewDialogTest, AStoredOffsetBeyondTheLimitsIsHeldByThem) {
    for (int stored : {100000, -100000}) {
        SCOPED_TRACE(stored);
        // The offset is written before the dialog opens, so the dialog starts from the
        // out-of-range value.
        m_app.WriteProfileInt(kSection, "Preview Window Offset", stored);
        std::unique_ptr<CTestPreviewDialog> dialog(NewDialog());
        CRect list, pane;
        Run(*dialog, [&](HWND) {
            list = dialog->Child(dialog->List());
            pane = dialog->Child(dialog->GetPreviewWnd()->m_hWnd);
        });
        // Whatever the stored value, the list keeps its minimum width and ends at least that far
        // before the pane's right edge.
        EXPECT_GE(list.Width(), COXPreviewDialog::kMinimumPartWidth);
        EXPECT_LE(list.right, pane.right - COXPreviewDialog::kMinimumPartWidth);
        EXPECT_GT(pane.Width(), 0);
        EXPECT_NE(stored, dialog->GetPreviewWndOffset()) << "the offset says where the pane really went";
    }
}

TEST_F(PreviewDialogTest, TheButtonHidesThePaneAndTheNextDialogOpensWithout) {
    std::unique_ptr<CTestPreviewDialog> dialog(NewDialog());
    CRecordingViewer viewer;
    dialog->AddFileViewer(&viewer);
    CRect before, after;
    BOOL paneAfter = TRUE;
    Run(*dialog, [&](HWND) {
        before = dialog->Child(dialog->List());
        // A click on the preview button switches the pane off, which destroys its window and gives
        // the list its width.
        ClickToolbarButton(dialog->Bar(), ID_OX_PREVIEW_BUTTON);
        after = dialog->Child(dialog->List());
        paneAfter = ::IsWindow(dialog->GetPreviewWnd()->m_hWnd);
    });
    EXPECT_FALSE(paneAfter);
    EXPECT_GT(after.Width(), before.Width()) << "the list takes the pane's place";
    // The viewer hears exactly one state change: the switch to off.
    EXPECT_EQ(std::vector<BOOL>{FALSE}, viewer.m_states);
    EXPECT_EQ(0, static_cast<int>(m_app.GetProfileInt(kSection, "Preview", -1)));

    std::unique_ptr<CTestPreviewDialog> again(NewDialog());
    BOOL paneAgain = TRUE;
    // The next dialog reads "Preview" as 0 and opens with no pane.
    Run(*again, [&](HWND) { paneAgain = ::IsWindow(again->GetPreviewWnd()->m_hWnd); });
    EXPECT_FALSE(again->IsPreviewOn());
    EXPECT_FALSE(paneAgain);
}

TEST_F(PreviewDialogTest, OneDialogOpenedTwiceShowsItsPaneBothTimes) {
    std::unique_ptr<CTestPreviewDialog> dialog(NewDialog());
    // The same dialog object runs DoModal twice; each opening must create the pane again and press
    // the button.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening == 1 ? "first opening" : "second opening");
        BOOL pane = FALSE, checked = FALSE;
        Run(*dialog, [&](HWND) {
            pane = ::IsWindow(dialog->GetPreviewWnd()->m_hWnd);
            checked = static_cast<BOOL>(SendMessageA(dialog->Bar(), TB_ISBUTTONCHECKED, ID_OX_PREVIEW_BUTTON, 0));
        });
        EXPECT_TRUE(pane) << "the pane is shown";
        EXPECT_TRUE(checked) << "and the Preview button pushed in";
    }
}

TEST_F(PreviewDialogTest, ViewersHearOnlyExistingFilesAndEachChangeOnce) {
    std::unique_ptr<CTestPreviewDialog> dialog(NewDialog());
    // first returns TRUE, so second, which comes after it in the chain, hears every file as
    // already taken.
    CRecordingViewer first(TRUE), second;
    dialog->AddFileViewer(&first);
    dialog->AddFileViewer(&second);
    Run(*dialog, [&](HWND common) {
        SelectListItem(common, "sun.bmp");
        // A folder, or a name that is no file, is nothing to preview.
        SendMessageA(common, CDM_SETCONTROLTEXT, cm::kFileNameEditId, reinterpret_cast<LPARAM>("sub"));
        // The handler is run by hand after the text is set, so the dialog reads the new name.
        dialog->OnFileNameChange();
        SelectListItem(common, "moon.bmp");
        SendMessageA(common, CDM_SETCONTROLTEXT, cm::kFileNameEditId, reinterpret_cast<LPARAM>("missing.bmp"));
        dialog->OnFileNameChange();
        // Selecting moon.bmp again counts as a change, because the previous announcement was the
        // empty path.
        SelectListItem(common, "moon.bmp");
        // The same file named in other letters is not told again.
        std::string upper = m_folder + "/MOON.BMP";
        // The path set here is the file already announced, so UpdatePreview tells no one.
        dialog->SetCurrentFile((m_folder + "/moon.bmp").c_str());
        dialog->UpdatePreview();
        // The same path in capital letters counts as the same file, so no sixth entry appears.
        dialog->SetCurrentFile(upper.c_str());
        dialog->UpdatePreview();
    });
    // The expected order: sun, empty for the folder, moon, empty for the missing file, and moon
    // again.
    const std::vector<std::string> expected{m_folder + "/sun.bmp", "", m_folder + "/moon.bmp", "", m_folder + "/moon.bmp"};
    EXPECT_EQ(expected, first.m_files);
    EXPECT_EQ(expected, second.m_files);
    EXPECT_EQ(std::vector<BOOL>(expected.size(), FALSE), first.m_taken);
    EXPECT_EQ(std::vector<BOOL>(expected.size(), TRUE), second.m_taken) << "the first viewer took every file";
}

TEST(PreviewDialogGeometryTest, TheFitRectangleKeepsTheAspectAndNeverGrows) {
    struct Case {
        CRect image, area, fit;
    } const cases[] = {
        {CRect(0, 0, 200, 100), CRect(0, 0, 100, 100), CRect(0, 25, 100, 75)},   // wider: the width decides
        {CRect(0, 0, 100, 200), CRect(0, 0, 100, 100), CRect(25, 0, 75, 100)},   // taller: the height decides
        {CRect(0, 0, 40, 20), CRect(0, 0, 100, 100), CRect(30, 40, 70, 60)},     // smaller: kept, centred
        {CRect(10, 10, 310, 110), CRect(0, 0, 150, 90), CRect(10, 30, 160, 80)}, // from the image's origin
        {CRect(5, 5, 5, 105), CRect(0, 0, 100, 100), CRect(5, 5, 5, 5)},         // no width: nothing to fit
        {CRect(5, 5, 5, 5), CRect(0, 0, 100, 100), CRect(5, 5, 5, 5)},           // an empty picture
    };
    // GetFitRect is static, so it is tested without a dialog.
    for (const Case& c : cases)
        EXPECT_EQ(c.fit, COXPreviewDialog::GetFitRect(c.image, c.area)) << c.image.Width() << "x" << c.image.Height();
}

TEST(PreviewDialogViewersTest, IndexesOutsideTheChainAreRefused) {
    // The dialog is constructed but never shown; managing the viewer chain needs no window.
    CTestPreviewDialog dialog(TRUE);
    CRecordingViewer viewer;
    // The first viewer added gets index 0.
    EXPECT_EQ(0, dialog.AddFileViewer(&viewer));
    EXPECT_EQ(&viewer, dialog.GetFileViewer(0));
    // -1 lies before the chain and 1 just past its single viewer.
    for (int index : {-1, 1}) {
        bool refused = false;
        try {
            dialog.GetFileViewer(index);
        } catch (CException* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused) << index;
    }
    dialog.RemoveFileViewer(0);
    EXPECT_EQ(0, dialog.GetFileViewerCount());
}

}  // namespace
