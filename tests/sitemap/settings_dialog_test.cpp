// The "Options" dialog driven as a user would: what OK stores and Cancel leaves, the
// stored tab, the period refusals, the filter text written as typed and read back by
// the filter rules, a failed write reported with the list kept, and the automatic-save
// timer of a small frame restarted through the hook.
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/text_files.h"
#include "platform/core/clock.h"
#include "platform/user/message_queue.h"
#include "resources/panes_resource.h"
#include "sitemap/filter_words.h"
#include "sitemap/settings_dialog.h"
#include "tests/platform/mfc/modal_driver.h"
#include "tests/sitemap/program_home_fixture.h"
#include "tests/support/app_messages.h"

using namespace sitemap_test;
using corvale::mfc::testing::ModalDriver;
using corvale::user::ModalKind;

namespace {

// Copies a CStringArray into a std::vector, so gtest can compare whole lists and print them when
// they differ.
std::vector<std::string> Words(const CStringArray& words) {
    std::vector<std::string> result;
    for (INT_PTR i = 0; i < words.GetSize(); ++i)
        result.emplace_back(words[i].GetString());
    return result;
}

// The message boxes shown so far (dialogs are recorded too).
std::vector<corvale::user::ModalRecord> Boxes() {
    std::vector<corvale::user::ModalRecord> boxes;
    for (const auto& record : corvale::user::ModalRecords())
        if (record.kind == ModalKind::MessageBox)
            boxes.push_back(record);
    return boxes;
}

// Each test gets the home folder, profile and application object of the base test. m_driver runs
// the steps once the "Options" dialog is open.
class SettingsDialogTest : public ProgramHomeTest {
protected:
    // The hook is cleared before the base teardown, so a lambda that captured a test's locals or a
    // destroyed frame is never called after its test.
    void TearDown() override {
        SetAutoSaveTimerHook(nullptr);
        ProgramHomeTest::TearDown();
    }

    // In these tests page 0 holds the general controls (tips, log, auto-save, period) and page 1
    // holds the site map defaults and the Filters button.
    HWND Page(CSettingsDialog& dialog, int index) { return dialog.m_wndTabCtrl.GetPage(index)->m_hWnd; }

    // Opens the dialog, runs the steps on it and returns DoModal's result.
    INT_PTR Run(const std::function<void(CSettingsDialog&, HWND)>& steps) {
        CSettingsDialog dialog;
        // Registered before DoModal because DoModal blocks until the dialog ends. Each steps
        // lambda here ends the dialog by sending OK or Cancel.
        m_driver.WhenOpen("Options", [&](HWND dlg) {
            ASSERT_NE(dlg, nullptr);
            steps(dialog, dlg);
        });
        return dialog.DoModal();
    }

    // Writes raw bytes, so the test controls the exact line endings that the dialog reads back.
    void WriteFilters(const std::string& text) { WriteFileBytes(GetFilterWordsPath().GetString(), text); }

    ModalDriver m_driver;
};

TEST_F(SettingsDialogTest, CancelStoresNothingButReadsTheFiltersAgain) {
    WriteFilters("alpha\r\nbeta\r\n");
    // "stale" exists only in memory and not in the file, so finding alpha and beta afterwards
    // shows that Cancel still reloads the list from disk.
    m_app->m_arrFilterWords.Add("stale");
    std::string filterText;
    const INT_PTR result = Run([&](CSettingsDialog& dialog, HWND dlg) {
        auto* sitemapPage = static_cast<CSettingsPageDlg*>(dialog.m_wndTabCtrl.GetPage(1));
        filterText = sitemapPage->m_sFilterText.GetString();
        // "Set Default" and a changed box are lost with Cancel.
        Click(Page(dialog, 1), IDC_SET_DEFAULTS);
        Click(Page(dialog, 0), IDC_SHOW_TIPS);
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(filterText, "alpha\r\nbeta\r\n");
    EXPECT_EQ(Words(m_app->m_arrFilterWords), (std::vector<std::string>{"alpha", "beta"}));
    // Each key still reads -12345, which these tests treat as a key never written.
    for (const char* key : {"m_iSaveTime", "m_bAutoSaveEnable", "m_bShowSelDlg"})
        EXPECT_EQ(ProfileInt("Settings", key), -12345) << key;
    EXPECT_EQ(ProfileInt("Tip", "StartUp"), -12345);
    EXPECT_EQ(ProfileInt("CBasedApp", "m_bEnableLog"), -12345);
    EXPECT_EQ(ProfileInt("CSettingsDialog", "CurrentTab"), -12345);
    for (const char* key : {"m_sDate", "m_sPriority", "m_sPeriod"})
        EXPECT_EQ(ProfileString("Settings", key), "<none>") << key;
}

TEST_F(SettingsDialogTest, TheControlsShowTheStoredValues) {
    m_app->WriteProfileInt("Settings", "m_iSaveTime", 25);
    m_app->WriteProfileInt("Settings", "m_bAutoSaveEnable", 1);
    m_app->WriteProfileInt("CBasedApp", "m_bEnableLog", 0);
    m_app->m_SitemapDefaults.m_sDate = "2020-02-02";
    m_app->m_SitemapDefaults.m_sPriority = "0.3";
    m_app->m_SitemapDefaults.m_sPeriod = "weekly";
    m_app->m_SitemapDefaults.m_bShowSelDlg = 1;
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        HWND common = Page(dialog, 0), sitemap = Page(dialog, 1);
        // The tips key is never written in this test, so the box opens ticked.
        EXPECT_EQ(::IsDlgButtonChecked(common, IDC_SHOW_TIPS), BST_CHECKED) << "no stored value: tips shown";
        EXPECT_EQ(::IsDlgButtonChecked(common, IDC_KEEP_LOG), BST_UNCHECKED);
        EXPECT_EQ(::IsDlgButtonChecked(common, IDC_AUTO_SAVE), BST_CHECKED);
        EXPECT_EQ(ItemText(common, IDC_SAVE_PERIOD), "25");
        // The period box is enabled because auto-save is stored as on.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(common, IDC_SAVE_PERIOD)));
        EXPECT_EQ(ItemText(sitemap, IDC_DEFAULT_DATE), "2020-02-02");
        EXPECT_EQ(ItemText(sitemap, IDC_DEFAULT_PRIORITY), "0.3");
        EXPECT_EQ(ItemText(sitemap, IDC_DEFAULT_PERIOD), "weekly");
        EXPECT_EQ(::IsDlgButtonChecked(sitemap, IDC_SHOW_SELECTION), BST_CHECKED);
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(SettingsDialogTest, AutoSaveClearedDisablesThePeriodAndOkStillStoresIt) {
    m_app->WriteProfileInt("Settings", "m_bAutoSaveEnable", 1);
    // Auto-save is set both in the profile and on the application, so the box opens ticked and the
    // click below clears it.
    m_app->m_bAutoSaveEnable = 1;
    std::vector<int> restarts;
    // Records every restart the dialog requests, with its minutes.
    SetAutoSaveTimerHook([&](int minutes) { restarts.push_back(minutes); });
    bool enabledAfterClearing = true;
    const INT_PTR result = Run([&](CSettingsDialog& dialog, HWND dlg) {
        HWND common = Page(dialog, 0);
        Click(common, IDC_AUTO_SAVE);
        enabledAfterClearing = ::IsWindowEnabled(::GetDlgItem(common, IDC_SAVE_PERIOD)) != FALSE;
        ::SetDlgItemText(common, IDC_SAVE_PERIOD, "40");
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(enabledAfterClearing);
    // The period is stored even though auto-save ends up off.
    EXPECT_EQ(ProfileInt("Settings", "m_iSaveTime"), 40);
    EXPECT_EQ(ProfileInt("Settings", "m_bAutoSaveEnable"), 0);
    EXPECT_EQ(m_app->m_bAutoSaveEnable, 0);
    // Turning auto-save off requests no restart.
    EXPECT_TRUE(restarts.empty()) << "the frame stops its own timer at the next tick";
}

TEST_F(SettingsDialogTest, SetDefaultThenOkStoresTodayAndTheBuiltInDefaults) {
    m_app->m_SitemapDefaults.m_sDate = "2001-01-01";
    m_app->m_SitemapDefaults.m_sPriority = "0.1";
    m_app->m_SitemapDefaults.m_sPeriod = "never";
    m_app->m_SitemapDefaults.m_bShowSelDlg = 1;
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        // Set Default replaces the page's fields with today's date, priority 1.0, period monthly
        // and the selection box cleared.
        Click(Page(dialog, 1), IDC_SET_DEFAULTS);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    // Compared with Today() rather than a fixed date, so the expectation holds on any day.
    EXPECT_EQ(ProfileString("Settings", "m_sDate"), CSitemapDefaults::Today().GetString());
    EXPECT_EQ(ProfileString("Settings", "m_sPriority"), "1.0");
    EXPECT_EQ(ProfileString("Settings", "m_sPeriod"), "monthly");
    EXPECT_EQ(ProfileInt("Settings", "m_bShowSelDlg"), 0);
    // The application's in-memory defaults change as well as the profile.
    EXPECT_EQ(m_app->m_SitemapDefaults.m_sPeriod, "monthly");
    EXPECT_EQ(m_app->m_SitemapDefaults.m_bShowSelDlg, 0);
}

TEST_F(SettingsDialogTest, TheEditedDefaultsAreStoredAsTyped) {
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        HWND sitemap = Page(dialog, 1);
        ::SetDlgItemText(sitemap, IDC_DEFAULT_DATE, "not a date");
        ::SetDlgItemText(sitemap, IDC_DEFAULT_PRIORITY, "7");
        ::SetDlgItemText(sitemap, IDC_DEFAULT_PERIOD, "hourly");
        // Nothing is stored for this box, so it opens cleared and the click makes the stored value
        // 1.
        Click(sitemap, IDC_SHOW_SELECTION);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    // No field on this page is checked: an invalid date, a priority of 7 and an unknown period are
    // all stored as typed.
    EXPECT_EQ(ProfileString("Settings", "m_sDate"), "not a date");
    EXPECT_EQ(ProfileString("Settings", "m_sPriority"), "7");
    EXPECT_EQ(ProfileString("Settings", "m_sPeriod"), "hourly");
    EXPECT_EQ(ProfileInt("Settings", "m_bShowSelDlg"), 1);
}

struct TabCase {
    int stored;  // -1: nothing stored
    int selected;
};

TEST_F(SettingsDialogTest, TheStoredTabOpensItsPage) {
    // Nothing stored opens page 0, 1 opens page 1, and 7 (out of range for two pages) and 0 both
    // open page 0. The first case runs before any write, so it really does find nothing stored.
    for (const TabCase c : {TabCase{-1, 0}, TabCase{1, 1}, TabCase{7, 0}, TabCase{0, 0}}) {
        if (c.stored >= 0)
            m_app->WriteProfileInt("CSettingsDialog", "CurrentTab", c.stored);
        Run([&](CSettingsDialog& dialog, HWND dlg) {
            EXPECT_EQ(dialog.m_wndTabCtrl.GetCurSel(), c.selected) << c.stored;
            EXPECT_EQ(::IsWindowVisible(Page(dialog, c.selected)), TRUE) << c.stored;
            // With two pages, 1 - selected is the other page, which must be hidden.
            EXPECT_EQ(::IsWindowVisible(Page(dialog, 1 - c.selected)), FALSE) << c.stored;
            ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        });
    }
}

// A key pressed in the open dialog, delivered as the program's loop delivers it.
void Key(BYTE key, unsigned modifiers = corvale::user::kNoModifier) { corvale::test::PressAppKey(key, modifiers); }

// Without a mouse: Ctrl+Tab and Ctrl+Page Up switch the pages from the page's controls,
// with the keyboard on the first control of the page shown; Shift+Tab reaches the tabs,
// whose arrows select and show a page, and Tab goes on into it.
TEST_F(SettingsDialogTest, TheSiteMapPageIsReachedWithKeys) {
    using corvale::user::kCtrl;
    using corvale::user::kShift;
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        const HWND tabs = dialog.m_wndTabCtrl.GetSafeHwnd();
        const HWND siteMapFirst = ::GetDlgItem(Page(dialog, 1), IDC_DEFAULT_DATE);
        ASSERT_TRUE(::IsChild(Page(dialog, 0), ::GetFocus())) << "the dialog opens with the keyboard in its first page";
        // Ctrl+Tab moves to the next page.
        Key(VK_TAB, kCtrl);
        EXPECT_EQ(dialog.m_wndTabCtrl.GetCurSel(), 1);
        EXPECT_TRUE(::IsWindowVisible(Page(dialog, 1)));
        EXPECT_FALSE(::IsWindowVisible(Page(dialog, 0)));
        EXPECT_EQ(::GetFocus(), siteMapFirst) << "the Site Map page gets the keyboard on its first control";
        // Ctrl+Page Up moves back to the previous page.
        Key(VK_PRIOR, kCtrl);
        EXPECT_EQ(dialog.m_wndTabCtrl.GetCurSel(), 0);
        EXPECT_TRUE(::IsWindowVisible(Page(dialog, 0)));
        Key(VK_TAB, kShift);
        ASSERT_EQ(::GetFocus(), tabs) << "Shift+Tab from the page's first control reaches the tabs";
        // With the keyboard on the tabs, the right arrow selects the next tab and shows its page.
        Key(VK_RIGHT);
        EXPECT_EQ(dialog.m_wndTabCtrl.GetCurSel(), 1);
        EXPECT_TRUE(::IsWindowVisible(Page(dialog, 1))) << "the arrow's tab shows its page";
        EXPECT_FALSE(::IsWindowVisible(Page(dialog, 0)));
        Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), siteMapFirst) << "Tab goes from the tabs into the page shown";
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
}

TEST_F(SettingsDialogTest, ShowTipsTickedStoresZeroAndClearedStoresOne) {
    m_app->WriteProfileInt("Tip", "StartUp", 1);
    bool tickedAtOpen = true;
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        // StartUp 1 opens the box cleared, because the box is the inverse of the stored value.
        tickedAtOpen = ::IsDlgButtonChecked(Page(dialog, 0), IDC_SHOW_TIPS) == BST_CHECKED;
        Click(Page(dialog, 0), IDC_SHOW_TIPS);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(tickedAtOpen);
    EXPECT_EQ(ProfileInt("Tip", "StartUp"), 0);
    // The second run opens from StartUp 0, so the box is ticked; the click clears it and OK stores
    // 1.
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        Click(Page(dialog, 0), IDC_SHOW_TIPS);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ProfileInt("Tip", "StartUp"), 1);
}

TEST_F(SettingsDialogTest, KeepALogSetsTheLoggingSwitchAtOnce) {
    // The global is 1 here, so the box opens ticked and the click clears it.
    g_bEnableLog = 1;
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        Click(Page(dialog, 0), IDC_KEEP_LOG);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ProfileInt("CBasedApp", "m_bEnableLog"), 0);
    EXPECT_EQ(g_bEnableLog, 0);
    // Restored, so the tests that follow start with logging on.
    g_bEnableLog = 1;
}

TEST_F(SettingsDialogTest, PeriodsOutsideOneTo32767MinutesAreRefusedAndTheDialogStaysOpen) {
    m_app->WriteProfileInt("Settings", "m_iSaveTime", 10);
    // 0 is below the range, an empty box and "abc" give no number, -3 is negative, 32768 is one
    // above the maximum, and the twenty-digit value overflows.
    for (const char* typed : {"0", "", "abc", "-3", "32768", "99999999999999999999"}) {
        corvale::user::ResetAnswers();
        // The queued IDOK answers the single refusal box without a user.
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
        bool openAfterOk = false;
        Run([&](CSettingsDialog& dialog, HWND dlg) {
            ::SetDlgItemText(Page(dialog, 0), IDC_SAVE_PERIOD, typed);
            ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
            // Checked right after OK and before Cancel closes the dialog: a refused period leaves
            // the dialog open.
            openAfterOk = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
            ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_TRUE(openAfterOk) << typed;
        ASSERT_EQ(Boxes().size(), 1u) << typed;
        EXPECT_EQ(Boxes()[0].text, "Enter a period from 1 to 32767 minutes.");
        EXPECT_EQ(ProfileInt("Settings", "m_iSaveTime"), 10) << typed;
        EXPECT_EQ(ProfileInt("Tip", "StartUp"), -12345) << "a refused page stores nothing";
    }
}

TEST_F(SettingsDialogTest, PeriodsFromOneTo32767AreTakenByTheirLeadingDigits) {
    // Leading blanks are skipped and reading stops at the first non-digit, so "12abc" gives 12 and
    // " 7" gives 7.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"32767", 32767}, {"12abc", 12}, {" 7", 7}};
    for (const auto& [typedText, minutes] : cases) {
        // A copy, since some compilers cannot capture a structured binding in a lambda.
        const char* typed = typedText;
        const INT_PTR result = Run([&](CSettingsDialog& dialog, HWND dlg) {
            ::SetDlgItemText(Page(dialog, 0), IDC_SAVE_PERIOD, typed);
            ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(result, IDOK) << typed;
        EXPECT_EQ(ProfileInt("Settings", "m_iSaveTime"), minutes) << typed;
    }
    // Any message box shown during these valid cases is a failure.
    for (const auto& record : Boxes())
        ADD_FAILURE() << "unexpected box: " << record.text;
}

// A frame that owns the automatic-save timer and counts its ticks.
class CTimerFrame : public CFrameWnd {
public:
    // Counts WM_TIMER messages for timer 45 only.
    int ticks = 0;

protected:
    afx_msg void OnTimer(UINT_PTR id) {
        if (id == 45)
            ++ticks;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerFrame, CFrameWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(SettingsDialogTest, OkWithAutoSaveOnRestartsTheFramesTimerWithThePeriod) {
    // On the virtual clock, timers run out only through Advance and fire when PumpPending delivers
    // them.
    corvale::clock::UseVirtualClock(true);
    auto* frame = new CTimerFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    // A ten-minute timer plays the part of the frame's current period.
    frame->SetTimer(45, 10 * 60000, nullptr);
    // The hook does what a frame's restart would do: kill timer 45, then set it again at minutes
    // times 60000 ms, which is 180000 ms for 3.
    SetAutoSaveTimerHook([frame](int minutes) {
        frame->KillTimer(45);
        frame->SetTimer(45, static_cast<UINT>(minutes) * 60000, nullptr);
    });
    // One minute on the old timer means it would next fire nine minutes on, so a tick at three
    // minutes can only come from the restarted timer.
    corvale::clock::Advance(60000);
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        // Auto-save starts off in this test, so the click turns it on and OK requests a restart
        // with 3.
        Click(Page(dialog, 0), IDC_AUTO_SAVE);
        ::SetDlgItemText(Page(dialog, 0), IDC_SAVE_PERIOD, "3");
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(m_app->m_bAutoSaveEnable, 1);
    EXPECT_EQ(m_app->m_iSaveTime, 3);
    // Stopping one millisecond short of three minutes after the restart, no tick may arrive yet.
    corvale::clock::Advance(3 * 60000 - 1);
    corvale::user::PumpPending();
    EXPECT_EQ(frame->ticks, 0) << "the old period's timer was killed and the new one has not run out";
    // The last millisecond runs the new timer out, giving exactly one tick.
    corvale::clock::Advance(1);
    corvale::user::PumpPending();
    EXPECT_EQ(frame->ticks, 1);
    frame->DestroyWindow();
    // Lets the destruction messages run before the real clock is switched back.
    corvale::user::PumpPending();
    corvale::clock::UseVirtualClock(false);
}

TEST_F(SettingsDialogTest, FilterTextIsWrittenAsTypedAndReadBackByTheFilterRules) {
    WriteFilters("old\r\n");
    // The typed text gives the expected list below: "one" is kept, the empty line is dropped,
    // "two,three" loses its comma, "(four)" becomes "-four", and "  five  " is trimmed.
    const std::string typed = "one\r\n\r\ntwo,three\r\n(four)\r\n  five  \r\n";
    // A second driver for the nested editor, which runs modally inside the Filters click.
    ModalDriver filters;
    const INT_PTR result = Run([&](CSettingsDialog& dialog, HWND dlg) {
        filters.WhenOpen("Edit Filters", [&](HWND editor) {
            ASSERT_NE(editor, nullptr);
            // The editor opens with the file's current contents.
            EXPECT_EQ(ItemText(editor, IDC_STOP_WORDS_EDIT), "old\r\n");
            ::SetDlgItemText(editor, IDC_STOP_WORDS_EDIT, typed.c_str());
            ::SendMessage(editor, WM_COMMAND, IDOK, 0);
        });
        Click(Page(dialog, 1), IDC_FILTERS);
        // The editor's OK alone has not touched the file; only the dialog's OK writes it.
        EXPECT_EQ(ReadFileBytes(GetFilterWordsPath().GetString()), "old\r\n") << "nothing is written before OK";
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(filters.Ran());
    // The file holds the text byte for byte, and the list in memory matches the list
    // LoadFilterWords reads back from disk.
    EXPECT_EQ(ReadFileBytes(GetFilterWordsPath().GetString()), typed);
    const std::vector<std::string> expected{"one", "twothree", "-four", "five"};
    EXPECT_EQ(Words(m_app->m_arrFilterWords), expected);
    CStringArray reread;
    ASSERT_TRUE(LoadFilterWords(reread));
    EXPECT_EQ(Words(reread), expected);
}

TEST_F(SettingsDialogTest, CancelInTheFilterEditorKeepsThePagesText) {
    WriteFilters("kept\r\n");
    ModalDriver filters;
    std::string after;
    Run([&](CSettingsDialog& dialog, HWND dlg) {
        filters.WhenOpen("Edit Filters", [&](HWND editor) {
            ::SetDlgItemText(editor, IDC_STOP_WORDS_EDIT, "lost\r\n");
            ::SendMessage(editor, WM_COMMAND, IDCANCEL, 0);
        });
        Click(Page(dialog, 1), IDC_FILTERS);
        // Read after the editor was cancelled: the page keeps its earlier text.
        after = static_cast<CSettingsPageDlg*>(dialog.m_wndTabCtrl.GetPage(1))->m_sFilterText.GetString();
        ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(after, "kept\r\n");
    EXPECT_EQ(ReadFileBytes(GetFilterWordsPath().GetString()), "kept\r\n");
}

TEST_F(SettingsDialogTest, AFailedWriteIsReportedAndTheListFromTheTextIsKept) {
    // Tests run as root, so only a folder in the file's place stops the write.
    std::filesystem::create_directories(GetFilterWordsPath().GetString());
    // Answers the error box that the failed write shows.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, ""});
    ModalDriver filters;
    const INT_PTR result = Run([&](CSettingsDialog& dialog, HWND dlg) {
        filters.WhenOpen("Edit Filters", [&](HWND editor) {
            ::SetDlgItemText(editor, IDC_STOP_WORDS_EDIT, "x\r\ny\r\n");
            ::SendMessage(editor, WM_COMMAND, IDOK, 0);
        });
        Click(Page(dialog, 1), IDC_FILTERS);
        ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    // The list built from the typed text is kept even though the file could not be written.
    EXPECT_EQ(Words(m_app->m_arrFilterWords), (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Error");
    // The error text names the filter file's path.
    EXPECT_NE(Boxes()[0].text.find(GetFilterWordsPath().GetString()), std::string::npos);
}

}  // namespace
