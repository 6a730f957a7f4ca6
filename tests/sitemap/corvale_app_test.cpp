// The program started as its main starts it, headless with a fresh home: the first
// show, the pages, the help file, the editor's search histories, Close, and a crawl
// through the crawl page with the commands that must wait while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "foundation/message_pump.h"
#include "platform/core/clock.h"
#include "platform/registry/registry_store.h"
#include "platform/user/compositor.h"
#include "platform/user/test_answers.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/html_page.h"
#include "sitemap/main_frame.h"
#include "tests/sitemap/corvale_app_fixture.h"
#include "tests/sitemap/sitemap_test_support.h"
#include "tests/support/net/raw_answer_server.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

using corvale::test::TestHttpServer;
using corvale::user::ModalKind;

namespace {

using sitemap_test::CorvaleAppTest;
using sitemap_test::WriteProfile;

TEST_F(CorvaleAppTest, EmptyProfileStartsMaximisedWithTheThreePages) {
    ASSERT_TRUE(Start());
    ASSERT_NE(g_pMainFrame, nullptr);
    EXPECT_TRUE(g_pMainFrame->IsZoomed());
    EXPECT_TRUE(g_pMainFrame->IsWindowVisible());
    EXPECT_TRUE(g_pMainFrame->m_wndStatusBar.IsWindowVisible());
    EXPECT_FALSE(g_pMainFrame->m_wndToolBar.IsWindowVisible()) << "the toolbar starts hidden";
    // The four panes are cast to CWnd* so that the braced list has one element type and can be
    // iterated as an initializer_list.
    for (CWnd* pPane : {static_cast<CWnd*>(g_pMainFrame->m_wndLeftTop), static_cast<CWnd*>(g_pMainFrame->m_wndLeftBottom),
                        static_cast<CWnd*>(g_pMainFrame->m_wndBottomLeft),
                        static_cast<CWnd*>(g_pMainFrame->m_wndBottomRight)})
        EXPECT_FALSE(pPane->IsWindowVisible()) << "no pane shows with an empty profile";
    ASSERT_NE(g_pCorvaleView, nullptr);
    EXPECT_EQ(g_pCorvaleView->m_TabCtrl.GetPageCount(), 3);
    ASSERT_NE(g_pCrawlPage, nullptr);
    EXPECT_EQ(g_pCorvaleDoc->m_sSite, "http://localhost/");
    CString site;
    g_pCrawlPage->m_wndSite.GetWindowText(site);
    EXPECT_STREQ(site.GetString(), "http://localhost/");
    EXPECT_TRUE(g_pCrawlPage->m_btnStart.IsWindowEnabled());
    EXPECT_FALSE(g_pCrawlPage->m_btnStop.IsWindowEnabled());
    CString count;
    g_pCrawlPage->m_wndCount.GetWindowText(count);
    EXPECT_EQ(count, "Urls Count: 0");
    // The buffer starts zeroed and GetWindowText copies at most 255 characters plus the
    // terminator, so the std::string built from it always ends inside the array.
    char title[256] = {};
    ::GetWindowText(g_pMainFrame->GetSafeHwnd(), title, sizeof title);
    EXPECT_NE(std::string(title).find("Corvale"), std::string::npos) << title;
}

// The help path comes from the application itself. Its backslashes become forward slashes before
// the file is read, the file must hold the guide's heading, and the help page must have navigated
// to the file URL of that same path.
TEST_F(CorvaleAppTest, HelpPageNavigatesToTheInstalledGuide) {
    ASSERT_TRUE(Start());
    const CString path = m_app->GetHelpFilePath();
    ASSERT_FALSE(path.IsEmpty());
    std::string file = path.GetString();
    std::replace(file.begin(), file.end(), '\\', '/');
    const std::string text = sitemap_test::ReadFileBytes(file);
    EXPECT_NE(text.find("Corvale - building a sitemap"), std::string::npos);
    ASSERT_NE(g_pHelpPage, nullptr);
    EXPECT_EQ(g_pHelpPage->GetNavigatedUrl(), LocalFileUrl(path));
    EXPECT_EQ(g_pHelpPage->GetNavigatedUrl().Left(8), "file:///");
}

// Each case writes the stored state, starts the program, checks the first show and stops it again.
// State 1 leaves the frame hidden, while 0 and 7 both show it at normal size, not maximised.
TEST_F(CorvaleAppTest, FirstShowFollowsTheStoredState) {
    struct Case {
        int state;
        bool visible;
        bool zoomed;
    };
    for (const Case& c : {Case{1, false, false}, Case{0, true, false}, Case{7, true, false}}) {
        WriteProfile("Settings", "Main Frame State", c.state);
        ASSERT_TRUE(Start());
        // Comparing with FALSE turns the BOOL results into bool so they can be compared with the
        // case's expected value.
        EXPECT_EQ(g_pMainFrame->IsWindowVisible() != FALSE, c.visible) << c.state;
        // A hidden frame is never checked for zoom: only visible cases carry an expectation about
        // maximising.
        if (c.visible) {
            EXPECT_EQ(g_pMainFrame->IsZoomed() != FALSE, c.zoomed) << c.state;
        }
        Stop();
        // Written after each run, so every later start in the loop begins with the same tip
        // setting.
        WriteProfile("Tip", "StartUp", 1);
    }
}

// The URL selection asked while the start-up document loads shows the window early, to
// stand over it; once the user has confirmed it, the window is in the stored state all the
// same.
TEST_F(CorvaleAppTest, ConfirmingTheStartUpSelectionKeepsTheStoredFirstShow) {
    // The saved document lives in a fresh temporary folder, and each run below names it as the
    // first recent file.
    const std::string path = corvale::test::MakeTempFolder("startup-selection") + "/last.qxm";
    // Each run starts as the one before it ended (the frame keeps its own placement too):
    // normal first, maximised last.
    WriteProfile("Settings", "Main Frame State", 0);
    // The first run only builds the file: two links are added and saved, so every later start has
    // a document with two URLs to load.
    ASSERT_TRUE(Start());
    g_pCorvaleDoc->AddLink("http://s.test/a");
    g_pCorvaleDoc->AddLink("http://s.test/b");
    ASSERT_TRUE(g_pCorvaleDoc->OnSaveDocument(path.c_str()));
    Stop();
    struct Case {
        int state;
        bool visible;
        bool zoomed;
    };
    // State 0 shows normal, 2 shows maximised and 1 stays hidden, even though the selection dialog
    // appears before the frame's first show.
    for (const Case& c : {Case{0, true, false}, Case{2, true, true}, Case{1, false, false}}) {
        // Every run rewrites the recent file, the selection-dialog switch, the frame state and the
        // tip setting, then queues exactly one dialog answer of OK for the selection.
        WriteProfile("Recent File List", "File1", path.c_str());
        WriteProfile("Settings", "m_bShowSelDlg", 1);
        WriteProfile("Settings", "Main Frame State", c.state);
        WriteProfile("Tip", "StartUp", 1);
        corvale::user::ResetAnswers();
        corvale::user::QueueAnswer(ModalKind::Dialog, {IDOK, {}});
        ASSERT_TRUE(Start());
        // The first modal recorded during start-up must be the URL selection, not any other dialog
        // or message box.
        ASSERT_FALSE(corvale::user::ModalRecords().empty());
        EXPECT_EQ(corvale::user::ModalRecords().front().caption, "Select Urls for Site Map") << c.state;
        EXPECT_EQ(g_pMainFrame->IsWindowVisible() != FALSE, c.visible) << c.state;
        if (c.visible) {
            EXPECT_EQ(g_pMainFrame->IsZoomed() != FALSE, c.zoomed) << c.state;
        }
        // OK keeps both URLs, because the selection dialog is confirmed without unticking any.
        EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 2) << "OK keeps the ticked URLs";
        Stop();
    }
}

// Find strings are stored with two leading spaces and a blank entry at index 3. Only the first
// hundred keys, 0 to 99, are read; they are trimmed and the blank one is dropped, which gives 99
// entries.
TEST_F(CorvaleAppTest, SearchHistoriesLoadAtMostAHundredNonBlankStrings) {
    WriteProfile("EDIT", "FINDSTRINGCOUNT", 250);
    for (int i = 0; i < 250; ++i) {
        CString key;
        key.Format("FINDSTRING%d", i);
        CString value;
        value.Format("  find%d", i);
        WriteProfile("EDIT", key, i == 3 ? "   " : value.GetString());
    }
    WriteProfile("EDIT", "REPLACESTRINGCOUNT", 2);
    WriteProfile("EDIT", "REPLACESTRING0", "");
    WriteProfile("EDIT", "REPLACESTRING1", "with");
    ASSERT_TRUE(Start());
    // 99 entries: keys 0..99 are read and key 3 is skipped. So position 3 holds "find4" and
    // position 98 holds "find99", with the leading spaces gone.
    ASSERT_EQ(m_app->m_arrFindHistory.GetSize(), 99);
    EXPECT_EQ(m_app->m_arrFindHistory[0], "find0");
    EXPECT_EQ(m_app->m_arrFindHistory[3], "find4");
    EXPECT_EQ(m_app->m_arrFindHistory[98], "find99");
    // Of the two replace strings the empty one is dropped, so only "with" remains.
    ASSERT_EQ(m_app->m_arrReplaceHistory.GetSize(), 1);
    EXPECT_EQ(m_app->m_arrReplaceHistory[0], "with");
}

// The document is made modified, so Close asks whether to save it. Answering No leaves a new,
// empty, unmodified document in its place.
TEST_F(CorvaleAppTest, CloseLeavesANewEmptyDocument) {
    ASSERT_TRUE(Start());
    g_pCorvaleDoc->AddLink("http://a.test/x");
    g_pCorvaleDoc->SetModifiedFlag(TRUE);
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
    // SendMessage runs the command synchronously, so the checks below see the state after Close
    // has finished.
    g_pMainFrame->SendMessage(WM_COMMAND, ID_FILE_CLOSE_DOCUMENT);
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 0);
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
}

// On the crawl tab, which is tab 0, four commands are enabled and 35019 is not. Tab 1 disables
// 35016 and enables 35030, and tab 2 disables both 35016 and 35019.
TEST_F(CorvaleAppTest, GenerateCommandsOnTheCrawlTabOnly) {
    ASSERT_TRUE(Start());
    for (UINT id : {35016u, 35029u, 35017u, 35018u})
        EXPECT_TRUE(IsEnabled(id)) << id;
    EXPECT_FALSE(IsEnabled(35019));
    g_pCorvaleView->ChooseTab(1);
    EXPECT_FALSE(IsEnabled(35016));
    EXPECT_TRUE(IsEnabled(35030));
    g_pCorvaleView->ChooseTab(2);
    EXPECT_FALSE(IsEnabled(35016));
    EXPECT_FALSE(IsEnabled(35019));
}

// A click on the Edit Site Map tab shows its page painted: the grid's grey, not the tab
// control's face where the crawl page was, and the column headings in its first row.
TEST_F(CorvaleAppTest, ClickingTheEditTabShowsItsPagePaintedWithItsHeadings) {
    ASSERT_TRUE(Start());
    // Queued messages, including paints, are drained before the tab rectangle is measured.
    for (int i = 0; i < 20; ++i)
        PumpMessages();
    const HWND tabs = g_pCorvaleView->m_TabCtrl.GetSafeHwnd();
    RECT item{};
    ::SendMessage(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // MAKELPARAM puts x in the low word and y in the high word, as mouse messages expect.
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ::SendMessage(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessage(tabs, WM_LBUTTONUP, 0, at);
    // The click's work and the resulting paints are delivered before the screen is sampled.
    for (int i = 0; i < 20; ++i)
        PumpMessages();
    ASSERT_EQ(g_pCorvaleView->m_TabCtrl.GetCurrentPage(), 1);
    RECT grid{};
    g_pEditPage->m_Grid.GetWindowRect(&grid);
    // A pixel 50 pixels inside the grid's bottom-left corner must not show the button-face colour.
    const COLORREF below = corvale::user::ScreenPixel(grid.left + 50, grid.bottom - 50);
    EXPECT_NE(below, ::GetSysColor(COLOR_BTNFACE)) << "the grid is not painted";
    // The heading "Url" shows in the grid's first row: nothing covers it.
    HDC screen = ::GetDC(nullptr);
    int ink = 0;
    // The scan covers a 58-pixel-wide band from 2 pixels inside the grid's top-left corner, as
    // tall as row 0. A pixel counts as ink when each of its channels is below 96.
    for (int y = grid.top + 2; y < grid.top + 2 + g_pEditPage->m_Grid.GetRowHeight(0); ++y)
        for (int x = grid.left + 2; x < grid.left + 60; ++x)
            // Dark pixels of the text: a face's stems need not cover whole pixels.
            if (const COLORREF p = ::GetPixel(screen, x, y); GetRValue(p) < 96 && GetGValue(p) < 96 && GetBValue(p) < 96)
                ++ink;
    ::ReleaseDC(nullptr, screen);
    // More than 10 dark pixels are taken as the heading text being drawn.
    EXPECT_GT(ink, 10) << "no heading in the first row";
}

// The status line may skip states a crawl sends in quick succession, but the one it
// shows when the crawl ends is the latest, whether a page's or a plain text.
TEST_F(CorvaleAppTest, TheStatusLineEndsOnTheLatestState) {
    // Each case sends its states between BeginCrawlWait and EndCrawlWait. After the end, the
    // status control must hold the last state sent.
    ASSERT_TRUE(Start());
    CDlgPageGenerateFromSite& page = *g_pCrawlPage;
    struct Case {
        const char* name;
        std::function<void()> states;
        const char* shown;
    };
    // A page state shows as prefix plus URL, a run of spaces and "[done/total]". A plain state
    // shows its text unchanged.
    const Case cases[] = {
        {"two page states",
         [&page] {
             page.ShowCrawlPageStatus("Loading page : ", "http://h.test/a", 1, 5);
             page.ShowCrawlPageStatus("Finding links on : ", "http://h.test/a", 2, 5);
         },
         "Finding links on : http://h.test/a       [2/5]"},
        {"a text after a page state",
         [&page] {
             page.ShowCrawlPageStatus("Loading page : ", "http://h.test/b", 3, 6);
             page.ShowCrawlStatus("Dedupe founded links ... ");
         },
         "Dedupe founded links ... "},
        {"a page state after a text",
         [&page] {
             page.ShowCrawlStatus("Dedupe founded links ... ");
             page.ShowCrawlPageStatus("Loading page : ", "http://h.test/c", 4, 7);
         },
         "Loading page : http://h.test/c       [4/7]"},
    };
    for (const Case& c : cases) {
        page.BeginCrawlWait();
        c.states();
        page.EndCrawlWait();
        CString shown;
        page.m_wndStatus.GetWindowText(shown);
        EXPECT_STREQ(shown.GetString(), c.shown) << c.name;
    }
}

// The site served has three pages: index.html links to a.html and b.html, a.html links back to the
// root, and b.html has no links. m_site is the server's root URL, ending in a slash.
class CorvaleCrawlTest : public CorvaleAppTest {
protected:
    void SetUp() override {
        CorvaleAppTest::SetUp();
        TestHttpServer::BypassProxiesForLoopback();
        m_folder = corvale::test::MakeTempFolder("app-site");
        sitemap_test::WriteFileBytes(m_folder + "/index.html", "<a href=\"a.html\">a</a><a href=\"b.html\">b</a>");
        sitemap_test::WriteFileBytes(m_folder + "/a.html", "<a href=\"/\">home</a>");
        sitemap_test::WriteFileBytes(m_folder + "/b.html", "none");
        m_server = std::make_unique<TestHttpServer>(m_folder);
        m_site = m_server->url("/");
    }
    // The application is torn down first, then the server is released and the site folder removed.
    void TearDown() override {
        CorvaleAppTest::TearDown();
        m_server.reset();
        std::filesystem::remove_all(m_folder);
    }
    // Typing the address into the site field is how each crawl test chooses the local server.
    void TypeSite() { g_pCrawlPage->m_wndSite.SetWindowText(m_site.c_str()); }

    std::string m_folder;
    std::unique_ptr<TestHttpServer> m_server;
    std::string m_site;
};

// The Start command is sent through the frame, and the whole crawl finishes before SendMessage
// returns.
TEST_F(CorvaleCrawlTest, StartCrawlsShowsTheSitemapAndMarksTheDocument) {
    ASSERT_TRUE(Start());
    TypeSite();
    g_pMainFrame->SendMessage(WM_COMMAND, ID_GENERATE_START);
    const std::string root = m_site.substr(0, m_site.size() - 1);
    // The start page is listed at the address it answered at, with its slash.
    EXPECT_EQ(sitemap_test::Urls(*g_pCorvaleDoc),
              (std::vector<std::string>{root + "/", root + "/a.html", root + "/b.html"}));
    // The crawl page's sitemap text must be exactly the XML the document builds from its list, and
    // it must include a.html.
    const CString xml = g_pCrawlPage->GetSitemapText();
    EXPECT_EQ(xml, g_pCorvaleDoc->BuildSitemapXml());
    EXPECT_NE(xml.Find(CString((root + "/a.html").c_str())), -1);
    CString count;
    g_pCrawlPage->m_wndCount.GetWindowText(count);
    // Three URLs: the root is listed once, even though a.html links back to it.
    EXPECT_EQ(count, "Urls Count: 3");
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    EXPECT_TRUE(g_pCrawlPage->m_btnStart.IsWindowEnabled());
    EXPECT_FALSE(g_pCrawlPage->m_btnStop.IsWindowEnabled());
    // The typed site is stored in the profile once the crawl has run.
    EXPECT_EQ(m_app->GetProfileString("CDlgPageGenerateFromSite", "m_Site", ""), CString(m_site.c_str()));
}

TEST_F(CorvaleCrawlTest, AnAddressWithoutSchemeIsAWebAddress) {
    ASSERT_TRUE(Start());
    const std::string typed = "127.0.0.1:" + std::to_string(m_server->port()) + "/";
    g_pCrawlPage->m_wndSite.SetWindowText(typed.c_str());
    g_pCrawlPage->OnStart();
    EXPECT_EQ(m_server->requestCount("/"), 1);
    const std::string root = "http://" + typed.substr(0, typed.size() - 1);
    EXPECT_EQ(sitemap_test::Urls(*g_pCorvaleDoc),
              (std::vector<std::string>{root + "/", root + "/a.html", root + "/b.html"}));
    // The streamed text is only built when the expectation fails, so back() is only read from a
    // non-empty list.
    EXPECT_TRUE(corvale::user::ModalRecords().empty()) << corvale::user::ModalRecords().back().text;
}

// One failing start address, the reason text expected in the error message and, optionally, the
// sitemap text expected afterwards.
struct FailedStartCase {
    const char* name;
    std::string address;
    const char* reason;
    const char* sitemap;  // what the editor shows afterwards, or null for a one-URL sitemap
};

// Each address must produce exactly one message box captioned "Error", whose text is "Can't load",
// the address, a CR LF and the reason.
TEST_F(CorvaleCrawlTest, AStartPageThatCannotBeCrawledIsReported) {
    ASSERT_TRUE(Start());
    // Answers no HTTP/1.x server sends: the body alone, and a header over what is read.
    corvale::test::RawAnswerServer oldServer("<html><a href=\"/a.html\">a</a></html>\n");
    // The Location header carries 1 << 20, that is 1,048,576, letters.
    corvale::test::RawAnswerServer hugeHeaderServer("HTTP/1.1 302 Found\r\nLocation: /" +
                                                      std::string(1 << 20, 'a') + "\r\nContent-Length: 0\r\n\r\n");
    const FailedStartCase cases[] = {
        {"unreachable", "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/",
         "A connection with the server could not be established.", nullptr},
        {"missing", m_server->url("/missing/"), "the server answered with status 404.", "Not found URLs for Site Maps"},
        {"not HTML", m_server->url("/status/200"), "the page is not HTML (text/plain).", nullptr},
        {"not HTTP/1.x", oldServer.url("/"),
         "The server did not answer in HTTP/1.x: its answer had no status line or headers.", nullptr},
        {"a header too large to read", hugeHeaderServer.url("/"),
         "The server returned an invalid or unrecognized response.", nullptr},
    };
    for (const FailedStartCase& c : cases) {
        // Answers and records are reset for each case, so the count of one checks this case alone.
        corvale::user::ResetAnswers();
        g_pCrawlPage->m_wndSite.SetWindowText(c.address.c_str());
        corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
        g_pCrawlPage->OnStart();
        ASSERT_EQ(corvale::user::ModalRecords().size(), 1u) << c.name;
        EXPECT_EQ(corvale::user::ModalRecords().back().caption, "Error") << c.name;
        EXPECT_EQ(corvale::user::ModalRecords().back().text, "Can't load " + c.address + "\r\n" + c.reason) << c.name;
        // Only the 404 case checks the text the editor shows afterwards.
        if (c.sitemap != nullptr) {
            EXPECT_EQ(g_pCrawlPage->GetSitemapText(), c.sitemap) << c.name;
        }
        // The flag is cleared so that the next start is not asked about saving a modified
        // document, which would add a second modal to the next case.
        g_pCorvaleDoc->SetModifiedFlag(FALSE);
    }
}

// Over a modified document, Start first asks whether to save. Cancel leaves the list as it was and
// fetches nothing; No lets the crawl replace the list with its three URLs.
TEST_F(CorvaleCrawlTest, StartOverAModifiedDocumentAsksToSaveFirst) {
    ASSERT_TRUE(Start());
    TypeSite();
    g_pCorvaleDoc->AddLink("http://kept.test/");
    g_pCorvaleDoc->SetModifiedFlag(TRUE);
    // Cancel: nothing happens.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDCANCEL, {}});
    g_pCrawlPage->OnStart();
    EXPECT_EQ(sitemap_test::Urls(*g_pCorvaleDoc), (std::vector<std::string>{"http://kept.test/"}));
    EXPECT_EQ(m_server->requestCount("/"), 0);
    // No: the crawl replaces the list.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
    g_pCrawlPage->OnStart();
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 3);
}

// An empty site gives one message and leaves the buttons as they were before the crawl.
TEST_F(CorvaleCrawlTest, AnEmptySiteIsRefused) {
    ASSERT_TRUE(Start());
    g_pCrawlPage->m_wndSite.SetWindowText("");
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDOK, {}});
    g_pCrawlPage->OnStart();
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(corvale::user::ModalRecords().back().text, "Please enter a site");
    EXPECT_TRUE(g_pCrawlPage->m_btnStart.IsWindowEnabled());
    EXPECT_FALSE(g_pCrawlPage->m_btnStop.IsWindowEnabled());
}

// The three commands are posted, not sent, so they are only delivered while the crawl pumps
// messages inside OnStart.
TEST_F(CorvaleCrawlTest, CommandsThatChangeTheDocumentWaitForTheCrawl) {
    ASSERT_TRUE(Start());
    TypeSite();
    // Delivered by the crawl's own message pump, while it runs.
    g_pMainFrame->PostMessage(WM_COMMAND, ID_GENERATE_START);
    g_pMainFrame->PostMessage(WM_COMMAND, 57600);
    g_pMainFrame->PostMessage(WM_COMMAND, ID_FILE_CLOSE_DOCUMENT);
    g_pCrawlPage->OnStart();
    // The second Start was refused (every page fetched once) and New and Close were
    // refused, so the crawl's list stands.
    EXPECT_EQ(m_server->requestCount("/"), 1);
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 3);
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
}

// While a RunningScope is alive, a crawl counts as running. Every listed document command is
// disabled, and 35029 stays enabled.
TEST_F(CorvaleCrawlTest, DocumentCommandsAreDisabledDuringACrawl) {
    ASSERT_TRUE(Start());
    EXPECT_TRUE(IsEnabled(57600));
    CSiteCrawler::RunningScope running;
    for (UINT id : {57600u, 57601u, 35031u, 57616u, 35021u, 35030u, 35019u})
        EXPECT_FALSE(IsEnabled(id)) << id;
    EXPECT_TRUE(IsEnabled(35029));
}

// The posted close is delivered during the crawl. It sets g_bStopCrawl, so the crawl ends with
// only its start URL listed.
TEST_F(CorvaleCrawlTest, CloseDuringACrawlStopsItThenCloses) {
    ASSERT_TRUE(Start());
    TypeSite();
    g_pCorvaleDoc->SetModifiedFlag(FALSE);
    g_pMainFrame->PostMessage(WM_CLOSE);
    g_pCrawlPage->OnStart();
    EXPECT_EQ(g_bStopCrawl, 1);
    EXPECT_EQ(g_pCorvaleDoc->m_arrLinks.GetSize(), 1);
    // The close comes once the crawl has returned; the document is modified by the
    // crawl, so the platform asks, and No lets the window go.
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
    HWND frame = g_pMainFrame->GetSafeHwnd();
    // Messages are pumped, for at most 100 rounds, until the frame window has been destroyed.
    for (int i = 0; i < 100 && ::IsWindow(frame); ++i)
        PumpMessages();
    EXPECT_FALSE(::IsWindow(frame));
    // The frame no longer exists, so the application's main-window pointer is cleared.
    m_app->m_pMainWnd = nullptr;
}

}  // namespace

namespace {

// Automatic saving on the virtual clock, with a period of one minute.
class AutoSaveTest : public CorvaleAppTest {
protected:
    // Auto-saving is switched on with a period of 1 in the profile before the start, and time runs
    // on the virtual clock.
    void SetUp() override {
        CorvaleAppTest::SetUp();
        WriteProfile("Settings", "m_bAutoSaveEnable", 1);
        WriteProfile("Settings", "m_iSaveTime", 1);
        corvale::clock::UseVirtualClock(true);
        m_path = corvale::test::MakeTempFolder("autosave") + "/map.qxm";
    }
    // The application is torn down while the virtual clock is still in use; only then is real time
    // restored.
    void TearDown() override {
        CorvaleAppTest::TearDown();
        corvale::clock::UseVirtualClock(false);
    }
    // One period passes and its timer message is delivered.
    static void OneMinutePasses() {
        // 60 * 1000 = 60,000 milliseconds, one period of the timer.
        corvale::clock::Advance(60 * 1000);
        for (int i = 0; i < 20; ++i)
            PumpMessages();
    }
    void ChangeDocument() {
        g_pCorvaleDoc->AddLink("http://a.test/new");
        g_pCorvaleDoc->SetModifiedFlag(TRUE);
    }
    std::string m_path;
};

// DoSave gives the document a path. After a change, one period saves it to that path: the file
// holds the new URL and the modified flag is cleared.
TEST_F(AutoSaveTest, ATitledModifiedDocumentIsSaved) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(g_pCorvaleDoc->DoSave(m_path.c_str(), TRUE));
    ChangeDocument();
    OneMinutePasses();
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
    EXPECT_NE(sitemap_test::ReadFileBytes(m_path).find("http://a.test/new"), std::string::npos);
}

// An untitled document stays modified after a period. Once it has a path, a period that passes
// while a crawl runs does not save it either.
TEST_F(AutoSaveTest, AnUntitledDocumentAndACrawlAreSkipped) {
    ASSERT_TRUE(Start());
    ChangeDocument();
    OneMinutePasses();
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    ASSERT_TRUE(g_pCorvaleDoc->DoSave(m_path.c_str(), TRUE));
    ChangeDocument();
    {
        CSiteCrawler::RunningScope running;
        OneMinutePasses();
        EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    }
}

// Switched off after the start (as the settings page does), the next tick saves nothing
// and stops the timer: switched on again later, nothing is saved without a new timer.
TEST_F(AutoSaveTest, SwitchedOffTheNextTickStopsTheTimer) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(g_pCorvaleDoc->DoSave(m_path.c_str(), TRUE));
    ChangeDocument();
    // The setting is changed on the application directly, after the timer has started.
    m_app->m_bAutoSaveEnable = 0;
    OneMinutePasses();
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    m_app->m_bAutoSaveEnable = 1;
    OneMinutePasses();
    EXPECT_TRUE(g_pCorvaleDoc->IsModified()) << "the timer ticked on after it was stopped";
}

// Cancel at the save question keeps the frame open. The next period still saves, so the auto-save
// timer was not stopped by the close that did not happen.
TEST_F(AutoSaveTest, TheTimerLivesOnAfterACancelledClose) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(g_pCorvaleDoc->DoSave(m_path.c_str(), TRUE));
    ChangeDocument();
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDCANCEL, {}});
    g_pMainFrame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(g_pMainFrame->GetSafeHwnd()));
    EXPECT_TRUE(g_pCorvaleDoc->IsModified());
    OneMinutePasses();
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
}

}  // namespace
