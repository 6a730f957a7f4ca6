// The edit page as a user meets it, headless: the real application object with a list
// of 531 URLs, driven by injected keys and the wheel. The grid scrolls to its last URL,
// a typed cell value reaches the document and its file, Add takes what is typed and
// shows the new URL, the frame's shortcuts work while a page has the keyboard, and a
// user without a mouse reaches every page and the edit page's buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "afxwin.h"
#include "framework/shortcuts/accel_resources.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_spy.h"
#include "platform/user/test_answers.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/html_page.h"
#include "sitemap/main_frame.h"
#include "tests/e2e/program_fixture.h"
#include "tests/framework/modal_steps.h"
#include "tests/support/command_enabled.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::user::ModalKind;

constexpr int kUrls = 531;
constexpr int kPriorityColumn = 1;

// A key chord and the command it runs (0: the request for help, WM_HELP).
struct Shortcut {
    BYTE key;
    unsigned modifiers;
    UINT command;
};
constexpr UINT kHelpRequest = 0;

// The frame's shortcuts, as the menus and the Help page show them.
const Shortcut kFrameShortcuts[] = {
    {'N', corvale::user::kCtrl, 57600},
    {'O', corvale::user::kCtrl, 57601},
    {'S', corvale::user::kCtrl, 57603},
    {'E', corvale::user::kCtrl, IDM_EXTERNAL_TOOLS},
    {'1', corvale::user::kCtrl, 59392},
    {'2', corvale::user::kCtrl, 59393},
    {VK_F7, corvale::user::kNoModifier, IDM_FILE_PROPERTIES},
    {VK_F1, corvale::user::kNoModifier, kHelpRequest},
};

class EditRoadTest : public corvale::test::ProgramTest {
protected:
    static void Press(BYTE key, unsigned modifiers = corvale::user::kNoModifier) {
        corvale::user::PressKey(key, modifiers);
        Deliver();
    }
    static void Command(UINT id) { g_pMainFrame->SendMessage(WM_COMMAND, id); }

    // A list of `count` URLs, shown on the edit page with the keyboard in its grid.
    void ShowList(int count) {
        for (int i = 0; i < count; ++i) {
            char url[64];
            std::snprintf(url, sizeof url, "http://127.0.0.1/docs/page%03d.html", i);
            g_pCorvaleDoc->AddLink(url);
        }
        g_pCorvaleDoc->SetModifiedFlag(FALSE);
        g_pCorvaleView->RefreshPages();
        g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
        Deliver();
        Grid().SetFocus();
        Deliver();
    }
    static CGridCtrl& Grid() { return g_pEditPage->m_Grid; }
    static int LastRow() { return Grid().GetRowCount() - 1; }
    static CLinkEntry& RecordOfRow(int row) {
        return *g_pCorvaleDoc->m_arrLinks[static_cast<INT_PTR>(Grid().GetItemData(row, 0))];
    }
    // The focus cell is where the keyboard left it and on screen.
    static void ExpectFocusRowShown(int row, const char* after) {
        EXPECT_EQ(Grid().GetFocusCell().row, row) << after;
        EXPECT_TRUE(Grid().IsCellVisible(row, 0)) << "row " << row << " is out of sight after " << after;
    }
    // Whether the chord pressed in `keyboard` comes to the frame as its command; whatever
    // the command opens is answered with Cancel or No.
    static bool Runs(HWND keyboard, const Shortcut& shortcut) {
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
        corvale::user::QueueAnswer(ModalKind::FileDialog, {IDCANCEL, {}});
        corvale::user::QueueAnswer(ModalKind::Dialog, {IDCANCEL, {}});
        ::SetFocus(keyboard);
        Deliver();
        corvale::user::MessageSpy spy;
        spy.Watch(g_pMainFrame->GetSafeHwnd());
        Press(shortcut.key, shortcut.modifiers);
        bool ran = false;
        for (const corvale::user::SpyMessage& m : spy.Messages()) {
            if (shortcut.command == kHelpRequest)
                ran = ran || m.message == WM_HELP;
            else
                ran = ran || (m.message == WM_COMMAND && m.wParam == MAKEWPARAM(shortcut.command, 1));
        }
        corvale::user::ResetAnswers();
        return ran;
    }

};

TEST_F(EditRoadTest, TheGridScrollsToItsLastUrlByKeyboardAndWheel) {
    ShowList(kUrls);
    CGridCtrl& grid = Grid();
    ASSERT_EQ(LastRow(), kUrls);
    ASSERT_FALSE(grid.IsCellVisible(LastRow(), 0)) << "the list must be longer than the view";
    EXPECT_TRUE(grid.GetStyle() & WS_VSCROLL) << "a list longer than the view shows a vertical scroll bar";
    SCROLLINFO info{kScrollInfoSize, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(grid.GetSafeHwnd(), SB_VERT, &info));
    EXPECT_GT(info.nMax, static_cast<int>(info.nPage)) << "the bar's range covers the whole list";

    grid.SetFocusCell(1, 0);
    for (int i = 0; i < 30; ++i)
        Press(VK_DOWN);
    ExpectFocusRowShown(31, "30 x Down");
    Press(VK_END, corvale::user::kCtrl);
    ExpectFocusRowShown(LastRow(), "Ctrl+End");
    Press(VK_HOME, corvale::user::kCtrl);
    ExpectFocusRowShown(1, "Ctrl+Home");
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 0);
    Press(VK_NEXT);
    EXPECT_GT(grid.GetScrollPos32(SB_VERT), 0) << "Page Down did not move the view";
    EXPECT_TRUE(grid.IsCellVisible(grid.GetFocusCell().row, 0)) << "Page Down left the focus cell out of sight";

    const int before = grid.GetScrollPos32(SB_VERT);
    CRect rect;
    grid.GetWindowRect(&rect);
    corvale::user::InjectMouseWheel(rect.CenterPoint(), -120);
    Deliver();
    EXPECT_GT(grid.GetScrollPos32(SB_VERT), before) << "the wheel did not scroll the list";
}

TEST_F(EditRoadTest, ACellEditReachesTheDocumentItsFileAndTheModifiedFlag) {
    ShowList(3);
    const std::string folder = corvale::test::MakeTempFolder("corvale-edit-road-");
    const std::string document = folder + "/edited.qxm";
    // Typed into the priority cell of the last row: F2, the old text selected and replaced, Enter.
    Grid().SetFocusCell(LastRow(), kPriorityColumn);
    Press(VK_F2);
    Press(VK_HOME, corvale::user::kShift);
    corvale::user::TypeText("0.3");
    Press(VK_RETURN);
    CLinkEntry& edited = RecordOfRow(LastRow());
    EXPECT_EQ(edited.m_sPriority, "0.3") << "the typed value did not reach its record";
    EXPECT_TRUE(g_pCorvaleDoc->IsModified()) << "the edit did not mark the document modified";

    // A command on another row refills the grid from the records: the edit stays.
    Grid().SetSelectedRange(1, 0, 1, 4);
    Command(ID_EDITMAP_DELETE);
    Deliver();
    EXPECT_EQ(RecordOfRow(LastRow()).m_sPriority, "0.3") << "a refill put the old value back";

    // A value still being typed when the document is saved goes with it.
    Grid().SetFocus();
    Grid().SetFocusCell(1, kPriorityColumn);
    Press(VK_F2);
    Press(VK_HOME, corvale::user::kShift);
    corvale::user::TypeText("0.7");
    Deliver();
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, document});
    Command(57604);  // File/Save As
    Deliver();
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());

    Command(57600);  // File/New
    Deliver();
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 0);
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, document});
    Command(57601);  // File/Open...
    Deliver();
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2);
    std::vector<std::string> priorities;
    for (INT_PTR i = 0; i < g_pCorvaleDoc->m_arrLinks.GetSize(); ++i)
        priorities.push_back(g_pCorvaleDoc->m_arrLinks[i]->m_sPriority.GetString());
    EXPECT_EQ(priorities, (std::vector<std::string>{"0.7", "0.3"}));
    std::filesystem::remove_all(folder);
}

// Add opens with the URL field focused: what is typed goes there, emptying the field
// (which disables OK) leaves the focus in it, and Enter adds the URL, which is then
// selected and in view at the end of a long list.
TEST_F(EditRoadTest, AddTakesTheTypedUrlAndShowsIt) {
    ShowList(kUrls);
    corvale::user::TypeText("x");
    corvale::user::PressKey(VK_BACK);
    corvale::user::TypeText("zzz.test/added.html");
    corvale::user::PressKey(VK_RETURN);
    // Should the field not have the keyboard, Escape still ends the dialog.
    corvale::user::PressKey(VK_ESCAPE);
    Command(ID_EDITMAP_ADD);
    Deliver();
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), kUrls + 1) << "the typed URL was not added";
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks[kUrls]->m_sUrl, "http://zzz.test/added.html");
    const int row = Grid().GetFocusCell().row;
    ASSERT_GE(row, 1);
    EXPECT_EQ(Grid().GetItemText(row, 0), "http://zzz.test/added.html") << "the new URL is not the selected row";
    EXPECT_TRUE(Grid().IsCellVisible(row, 0)) << "the new URL is out of sight";
}

// The frame's shortcuts run their commands whichever page has the keyboard: each key
// comes to the frame as the accelerator's command, and F1 as the request for help.
TEST_F(EditRoadTest, ShortcutsRunTheirCommandsFromEveryPage) {
    ShowList(3);
    struct Page {
        int tab;
        const char* name;
        HWND keyboard;
    };
    const Page pages[] = {
        {CCorvaleView::kCrawlTab, "crawl page", ::GetWindow(g_pCrawlPage->m_wndSite.GetSafeHwnd(), GW_CHILD)},
        {CCorvaleView::kEditTab, "edit page", Grid().GetSafeHwnd()},
        {CCorvaleView::kHelpTab, "help page", g_pHelpPage->GetSafeHwnd()},
    };
    for (const Page& page : pages) {
        g_pCorvaleView->ChooseTab(page.tab);
        Deliver();
        for (const Shortcut& shortcut : kFrameShortcuts) {
            ASSERT_NE(page.keyboard, nullptr) << page.name;
            EXPECT_TRUE(Runs(page.keyboard, shortcut))
                << "key " << int(shortcut.key) << " did not run command " << shortcut.command << " from the "
                << page.name;
        }
    }
}

// OK in the shortcut editor keeps every shortcut of the frame, those of commands the
// editor does not list among them, and the chord the user gave a command is there
// again at the next start.
TEST_F(EditRoadTest, ShortcutsSurviveTheEditorsOkAndTheNextStart) {
    corvale::framework::testing::ModalSteps driver;
    driver.WhenOpen("Accel Editor", [](HWND dialog) {
        ASSERT_NE(dialog, nullptr);
        HWND list = ::GetDlgItem(dialog, IDC_ACCEL_COMMANDS);
        const LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>("File - Properties ..."));
        ASSERT_GE(index, 0);
        ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_ACCEL_COMMANDS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        ::SetFocus(::GetDlgItem(dialog, IDC_ACCEL_NEW_KEY));
        for (const auto& [key, down] : {std::pair<BYTE, bool>{VK_CONTROL, true}, {VK_SHIFT, true}, {'L', true},
                                        {'L', false}, {VK_SHIFT, false}, {VK_CONTROL, false}}) {
            corvale::user::InjectKey(key, down);
            Deliver();
        }
        EXPECT_EQ(corvale::mfc::testing::ItemText(dialog, IDC_ACCEL_NEW_KEY), "Ctrl+Shift+L");
        corvale::mfc::testing::Press(dialog, IDC_ACCEL_ASSIGN);
        corvale::mfc::testing::Press(dialog, IDOK);
    });
    Command(ID_EDIT_ACCELS);
    ASSERT_TRUE(driver.Ran());
    Deliver();

    const Shortcut chosen{'L', corvale::user::kCtrl | corvale::user::kShift, IDM_FILE_PROPERTIES};
    for (const char* when : {"after OK", "at the next start"}) {
        HWND keyboard = ::GetWindow(g_pCrawlPage->m_wndSite.GetSafeHwnd(), GW_CHILD);
        ASSERT_NE(keyboard, nullptr);
        for (const Shortcut& shortcut : kFrameShortcuts)
            EXPECT_TRUE(Runs(keyboard, shortcut))
                << "key " << int(shortcut.key) << " did not run command " << shortcut.command << " " << when;
        EXPECT_TRUE(Runs(keyboard, chosen)) << "the chord the user chose does nothing " << when;
        Restart();
    }
}

// The keyboard comes back to the grid the user worked in: after a dialog of a command,
// closed with Enter or Escape, and after the user went to another program and came back
// by a click on the caption; never to the page's tab control.
TEST_F(EditRoadTest, TheKeyboardComesBackToTheGridAfterADialogOrAnotherProgram) {
    ShowList(3);
    CRect cell;
    ASSERT_TRUE(Grid().GetCellRect(2, 0, cell));
    corvale::user::ClickAt(Grid().GetSafeHwnd(), cell.CenterPoint());
    Deliver();
    ASSERT_EQ(::GetFocus(), Grid().GetSafeHwnd()) << "the click gave the grid the keyboard";
    struct Case {
        const char* what;
        UINT command;
        const char* caption;
        BYTE closingKey;
    };
    const Case cases[] = {
        {"Set Priority", ID_EDITMAP_SET_PRIORITY, "Set Priority For selected Item(s)", VK_ESCAPE},
        {"Set Date", ID_EDITMAP_SET_DATE, "Set Date For selected Item(s)", VK_RETURN},
        {"Set Period", ID_EDITMAP_SET_PERIOD, "Set Period For selected Item(s)", VK_ESCAPE},
        {"Options", ID_SETTINGS, "Options", VK_ESCAPE},
    };
    for (const Case& c : cases) {
        corvale::framework::testing::ModalSteps driver;
        HWND shown = nullptr;
        driver.WhenOpen(c.caption, [&](HWND dialog) {
            shown = dialog;
            if (dialog)
                corvale::user::PressKey(c.closingKey);
        });
        Command(c.command);
        Deliver();
        ASSERT_NE(shown, nullptr) << c.what << " showed no dialog";
        EXPECT_EQ(::GetFocus(), Grid().GetSafeHwnd()) << "after " << c.what;
    }
    corvale::user::SwitchToAnotherProgram();
    Deliver();
    ASSERT_EQ(::GetActiveWindow(), nullptr);
    CRect frame;
    g_pMainFrame->GetWindowRect(&frame);
    const POINT caption{frame.CenterPoint().x, frame.top + ::GetSystemMetrics(SM_CYFRAME) + 4};
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, caption);
    corvale::user::InjectMouseButton(WM_LBUTTONUP, caption);
    Deliver();
    EXPECT_EQ(::GetActiveWindow(), g_pMainFrame->GetSafeHwnd());
    EXPECT_EQ(::GetFocus(), Grid().GetSafeHwnd()) << "back from another program";
}

// A user without a mouse: from the crawl page to the edit page by the tabs, three rows
// down the grid, Set Priority by its button, back to the crawl page, then to the Help
// page. Each page the keys select is the page shown, and the menu commands follow it.
TEST_F(EditRoadTest, EveryPageIsReachedAndUsedWithKeysAlone) {
    // A list of six URLs, opened from its file as a user opens it.
    for (int i = 0; i < 6; ++i) {
        char url[64];
        std::snprintf(url, sizeof url, "http://127.0.0.1/docs/page%d.html", i);
        g_pCorvaleDoc->AddLink(url);
    }
    const std::string folder = corvale::test::MakeTempFolder("corvale-keys-road-");
    const std::string document = folder + "/six.qxm";
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, document});
    Command(57604);  // File/Save As
    Command(57600);  // File/New
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, document});
    Command(57601);  // File/Open...
    Deliver();
    ASSERT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 6);
    CCorvaleView& view = *g_pCorvaleView;
    const HWND strip = view.m_TabCtrl.GetSafeHwnd();
    auto keyboardIn = [](CWnd& wnd) {
        const HWND focus = ::GetFocus();
        return focus && (focus == wnd.GetSafeHwnd() || ::IsChild(wnd.GetSafeHwnd(), focus));
    };
    auto shown = [&view]() {
        std::vector<int> pages;
        for (int i = 0; i < view.m_TabCtrl.GetPageCount(); ++i)
            if (view.m_TabCtrl.GetPage(i)->IsWindowVisible())
                pages.push_back(i);
        return pages;
    };
    auto enabled = [](UINT id) { return corvale::test::IsCommandEnabled(g_pMainFrame, id); };
    ASSERT_EQ(view.GetCurrentTab(), CCorvaleView::kCrawlTab);
    ASSERT_TRUE(keyboardIn(g_pCrawlPage->m_wndSite)) << "the program starts with the keyboard in the address box";

    Press(VK_TAB, corvale::user::kShift);
    ASSERT_EQ(::GetFocus(), strip) << "the tabs are a tab stop before the page's controls";
    Press(VK_RIGHT);
    EXPECT_EQ(view.GetCurrentTab(), CCorvaleView::kEditTab);
    EXPECT_EQ(shown(), std::vector<int>{CCorvaleView::kEditTab}) << "the tab the arrow selected shows its page";
    EXPECT_EQ(::GetFocus(), strip) << "the arrows leave the keyboard on the tabs";
    EXPECT_TRUE(enabled(ID_EDITMAP_SET_PRIORITY)) << "the Edit Map commands follow the page shown";
    EXPECT_FALSE(enabled(ID_GENERATE_START));
    Press(VK_TAB);
    ASSERT_EQ(::GetFocus(), Grid().GetSafeHwnd()) << "Tab goes from the tabs into the page shown";

    ASSERT_EQ(Grid().GetFocusCell().row, 1) << "the grid's keyboard starts on its first row";
    for (int i = 0; i < 3; ++i)
        Press(VK_DOWN);
    const int row = Grid().GetFocusCell().row;
    ASSERT_EQ(row, 4) << "three rows down";
    EXPECT_TRUE(Grid().IsCellSelected(row, 0)) << "the row the arrows came to is the one selected";
    // The grid keeps Tab for its cells; Ctrl+Tab takes the keyboard on to the buttons.
    Press(VK_TAB, corvale::user::kCtrl);
    ASSERT_EQ(::GetFocus(), g_pEditPage->m_btnAdd.GetSafeHwnd());
    for (int i = 0; i < 4; ++i)
        Press(VK_TAB);
    ASSERT_EQ(::GetFocus(), g_pEditPage->m_btnSetPriority.GetSafeHwnd()) << "Add, Edit, Delete, Delete All, Set Priority";
    // Space presses the button; its dialog, opened with the keyboard in its field, takes
    // the value typed next and Enter.
    corvale::user::PressKey(VK_SPACE);
    corvale::user::TypeText("0.9");
    corvale::user::PressKey(VK_RETURN);
    Deliver();
    EXPECT_EQ(::GetFocus(), Grid().GetSafeHwnd()) << "the keyboard comes back to the grid the user worked in";
    EXPECT_EQ(RecordOfRow(row).m_sPriority, "0.9") << "the priority typed did not reach the row's record";

    // Ctrl+Shift+Tab would take the keyboard back out of the grid; Ctrl+Page Up switches.
    Press(VK_PRIOR, corvale::user::kCtrl);
    EXPECT_EQ(view.GetCurrentTab(), CCorvaleView::kCrawlTab);
    EXPECT_EQ(shown(), std::vector<int>{CCorvaleView::kCrawlTab});
    EXPECT_TRUE(keyboardIn(g_pCrawlPage->m_wndSite)) << "the page shown gets the keyboard on its first control";
    EXPECT_NE(std::string(g_pCrawlPage->GetSitemapText().GetString()).find("<priority>0.9</priority>"),
              std::string::npos)
        << "the crawl page shows the list as edited";
    EXPECT_TRUE(enabled(ID_GENERATE_START));
    EXPECT_FALSE(enabled(ID_EDITMAP_SET_PRIORITY));

    Press(VK_TAB, corvale::user::kCtrl | corvale::user::kShift);
    EXPECT_EQ(view.GetCurrentTab(), CCorvaleView::kHelpTab) << "Ctrl+Shift+Tab on the first page goes round to the last";
    EXPECT_EQ(shown(), std::vector<int>{CCorvaleView::kHelpTab});
    EXPECT_FALSE(enabled(ID_GENERATE_START));
    EXPECT_FALSE(enabled(ID_EDITMAP_SET_PRIORITY));
    std::filesystem::remove_all(folder);
}

}  // namespace
