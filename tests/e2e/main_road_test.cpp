// The main road end to end, headless: the real application object in a fresh home, a
// generated site of 500 pages on the loopback server, the site typed into the address
// box and Start clicked by injected input; then the document, the sitemap text, the
// grid, the saved files, New and Open, the help page, and a crawl stopped by Stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "afxwin.h"
#include "foundation/text_files.h"
#include "platform/registry/registry_store.h"
#include "platform/user/input_injection.h"
#include "platform/user/queue_stretch.h"
#include "platform/user/test_answers.h"
#include "resources/resource.h"
#include "sitemap/corvale_app.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/corvale_view.h"
#include "sitemap/edit_page.h"
#include "sitemap/generate_page.h"
#include "sitemap/html_page.h"
#include "sitemap/main_frame.h"
#include "sitemap/site_crawler.h"
#include "tests/e2e/program_fixture.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::test::TestHttpServer;
using corvale::user::ModalKind;

constexpr int kPages = 500;
// Filtered out by the program's filter words: p49 and p490 to p499.
constexpr const char* kFilterWord = "p49";
constexpr const char* kOriginMark = "{ORIGIN}";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Page 0 is the index; page i lives in folder d<i % 10>.
std::string PagePath(int i) {
    return i == 0 ? std::string("index.html") : "d" + std::to_string(i % 10) + "/p" + std::to_string(i) + ".html";
}

// How page `from` refers to page `to`: relative to its own folder.
std::string Href(int from, int to) {
    if (from == 0)
        return PagePath(to);
    if (to == 0)
        return "../index.html";
    if (from % 10 == to % 10)
        return "p" + std::to_string(to) + ".html";
    return "../" + PagePath(to);
}

// The site: each page links to its two children (so every page is reached), to its
// parent with a fragment, to another page with a query string, to itself by a bare
// fragment, and now and then to mail, other sites, another port, pictures, archives,
// a missing page and a redirect.
class GeneratedSite {
public:
    GeneratedSite() : m_folder(corvale::test::MakeTempFolder("corvale-site500-")) {
        for (int i = 0; i < kPages; ++i)
            WriteFile(m_folder + "/" + PagePath(i), Page(i));
        TestHttpServer::BypassProxiesForLoopback();
        m_server = std::make_unique<TestHttpServer>(m_folder);
    }
    ~GeneratedSite() {
        m_server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // "http://127.0.0.1:<port>", as the sitemap writes it.
    std::string Origin() const { return m_server->url(""); }
    TestHttpServer& Server() { return *m_server; }

    // The URLs the program must list: sorted, the filtered ones and the missing one gone.
    std::vector<std::string> ExpectedUrls() const {
        // Each page is listed at the address that answered it: the start page typed with
        // its slash, the redirected link at the end of its redirects.
        std::set<std::string> urls = {Origin() + "/", Origin() + "/index.html", Origin() + "/redirect/0"};
        for (int i = 1; i < kPages; ++i)
            urls.insert(Origin() + "/" + PagePath(i));
        std::vector<std::string> kept;
        for (const std::string& url : urls)
            if (url.find(kFilterWord) == std::string::npos)
                kept.push_back(url);
        return kept;
    }

private:
    static std::string Page(int i) {
        std::string html = "<html><head><title>Page " + std::to_string(i) + "</title></head><body>\n";
        for (int child = 2 * i + 1; child <= 2 * i + 2 && child < kPages; ++child) {
            if (child % 2)
                html += "<A HREF=\"" + Href(i, child) + "\">child</A>\n";
            else
                html += "<a href='" + Href(i, child) + "'>child</a>\n";
        }
        if (i > 0)
            html += "<a href=\"" + Href(i, (i - 1) / 2) + "#top\">parent</a>\n";
        const int other = 1 + (i * 7) % (kPages - 1);
        html += "<a href=\"" + Href(i, other) + "?ref=" + std::to_string(i) + "&amp;x=1\">other</a>\n";
        html += "<a href=\"#top\">top</a>\n";
        if (i % 50 == 0)
            html += "<a href=\"mailto:webmaster@example.test\">mail</a>\n";
        if (i % 10 == 0)
            html += "<a href=\"http://elsewhere.test/p" + std::to_string(i) +
                    ".html\">away</a><a href=\"//elsewhere.test/x\">away</a>"
                    "<a href=\"http://127.0.0.1:1/x.html\">port</a>\n";
        if (i % 25 == 0)
            html += "<a href=\"pic" + std::to_string(i) + ".jpg\">pic</a><a href=\"archive.zip\">zip</a>\n";
        if (i == 7)
            html += "<a href=\"missing.html\">gone</a>\n";
        if (i == 0)
            html += "<a href=\"/redirect/1\">moved</a>\n";
        html += "<p>Some text to make the page look like a page.</p>\n</body></html>\n";
        return html;
    }

    std::string m_folder;
    std::unique_ptr<TestHttpServer> m_server;
};

class MainRoadTest : public corvale::test::ProgramTest {
protected:
    void BeforeStart() override {
        corvale::test::SeedProfile("Settings", "m_sDate", "2026-12-01");
        WriteFile(std::string(GetProgramFolder().GetString()) + "filters.txt", std::string(kFilterWord) + "\n");
    }

    // Types the site into the address box and clicks Start, as a person does; returns
    // once Start is enabled again (the crawl runs inside the click).
    void CrawlByHand(const std::string& site) {
        HWND edit = ::GetWindow(g_pCrawlPage->m_wndSite.GetSafeHwnd(), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        corvale::user::ClickWindow(edit);
        Deliver();
        corvale::user::PressKey(VK_END);
        corvale::user::PressKey(VK_HOME, corvale::user::kShift);
        corvale::user::TypeText(site);
        Deliver();
        corvale::user::ClickWindow(g_pCrawlPage->m_btnStart.GetSafeHwnd());
        for (int i = 0; i < 100; ++i) {
            Deliver();
            if (g_pCrawlPage->m_btnStart.IsWindowEnabled() && m_server().requestCount("/") > 0)
                break;
        }
        ASSERT_TRUE(g_pCrawlPage->m_btnStart.IsWindowEnabled());
        ASSERT_FALSE(g_pCrawlPage->m_btnStop.IsWindowEnabled());
    }
    void Command(UINT id) { g_pMainFrame->SendMessage(WM_COMMAND, id); }

    std::string ExpectedXml() const {
        std::string xml = ReadFile(std::string(CORVALE_E2E_DATA) + "/site500.xml");
        const std::string origin = m_site.Origin();
        for (std::size_t at = xml.find(kOriginMark); at != std::string::npos; at = xml.find(kOriginMark, at))
            xml.replace(at, std::string(kOriginMark).size(), origin);
        return xml;
    }
    static std::vector<std::string> DocumentUrls() {
        std::vector<std::string> urls;
        for (INT_PTR i = 0; i < g_pCorvaleDoc->m_arrLinks.GetSize(); ++i)
            urls.push_back(g_pCorvaleDoc->m_arrLinks[i]->m_sUrl.GetString());
        return urls;
    }
    // The URLs only one of the lists holds, for a readable failure.
    static std::string Difference(const std::vector<std::string>& listed, const std::vector<std::string>& expected) {
        std::string text;
        for (const std::string& url : listed)
            if (std::find(expected.begin(), expected.end(), url) == expected.end())
                text += "\n  listed, not expected: " + url;
        for (const std::string& url : expected)
            if (std::find(listed.begin(), listed.end(), url) == listed.end())
                text += "\n  expected, not listed: " + url;
        return text;
    }
    TestHttpServer& m_server() { return m_site.Server(); }

    GeneratedSite m_site;
};

TEST_F(MainRoadTest, CrawlEditSaveNewAndOpen) {
    CrawlByHand(m_site.Origin() + "/");
    const std::vector<std::string> expected = m_site.ExpectedUrls();
    EXPECT_EQ(DocumentUrls(), expected) << Difference(DocumentUrls(), expected);
    EXPECT_EQ(m_server().requestCount("/d7/missing.html"), 1) << "the missing page was asked for once";

    const std::string xml = ExpectedXml();
    // With CORVALE_E2E_KEEP_XML naming a file, the program's text is kept there for review.
    if (const char* keep = std::getenv("CORVALE_E2E_KEEP_XML"))
        WriteFile(keep, g_pCrawlPage->GetSitemapText().GetString());
    ASSERT_FALSE(xml.empty()) << "the expected sitemap file is missing";
    EXPECT_EQ(std::string(g_pCrawlPage->GetSitemapText().GetString()), xml);

    CGridCtrl& grid = g_pEditPage->m_Grid;
    ASSERT_EQ(grid.GetRowCount(), static_cast<int>(expected.size()) + 1);
    EXPECT_EQ(grid.GetColumnCount(), 5);
    EXPECT_EQ(std::string(grid.GetItemText(1, 0).GetString()), expected[0]);

    const std::string folder = corvale::test::MakeTempFolder("corvale-main-road-");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, folder + "/generate.xml"});
    Command(ID_GENERATE_SAVE);
    EXPECT_EQ(ReadFile(folder + "/generate.xml"), xml);

    g_pCorvaleView->ChooseTab(CCorvaleView::kEditTab);
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, folder + "/edit.xml"});
    Command(ID_EDITMAP_SAVE);
    EXPECT_EQ(ReadFile(folder + "/edit.xml"), xml);

    const std::string document = folder + "/site.qxm";
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, document});
    Command(57604);  // File/Save As
    const std::string bytes = ReadFile(document);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], '\x01');
    const unsigned count = static_cast<unsigned char>(bytes[1]) | static_cast<unsigned char>(bytes[2]) << 8 |
                           static_cast<unsigned char>(bytes[3]) << 16 | static_cast<unsigned char>(bytes[4]) << 24;
    EXPECT_EQ(count, expected.size());

    Command(57600);  // File/New
    Deliver();
    EXPECT_EQ(std::string(g_pCrawlPage->GetSitemapText().GetString()), "Not found URLs for Site Maps");
    EXPECT_EQ(grid.GetRowCount(), 1);

    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, document});
    Command(57601);  // File/Open...
    Deliver();
    EXPECT_EQ(DocumentUrls(), expected);
    EXPECT_EQ(std::string(g_pCrawlPage->GetSitemapText().GetString()), xml);
    EXPECT_EQ(grid.GetRowCount(), static_cast<int>(expected.size()) + 1);
    EXPECT_FALSE(g_pCorvaleDoc->IsModified());
    std::filesystem::remove_all(folder);
}

TEST_F(MainRoadTest, TheHelpTabShowsTheBundledGuide) {
    g_pCorvaleView->ChooseTab(CCorvaleView::kHelpTab);
    Deliver();
    const CString guide = m_app->GetHelpFilePath();
    ASSERT_FALSE(guide.IsEmpty());
    EXPECT_EQ(g_pHelpPage->GetNavigatedUrl(), LocalFileUrl(guide));
    std::string path = guide.GetString();
    std::replace(path.begin(), path.end(), '\\', '/');
    EXPECT_NE(ReadFile(path).find("Corvale"), std::string::npos);
}

// Stop chosen from the menu while the crawl runs: a timer tick that finds a crawl.
void CALLBACK StopWhileCrawling(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    if (!CSiteCrawler::IsRunning() || g_pCrawlPage->m_wndSite.GetSafeHwnd() == nullptr)
        return;
    ::KillTimer(hwnd, id);
    g_pMainFrame->SendMessage(WM_COMMAND, ID_GENERATE_STOP);
    corvale::user::ResetLongestQueueStretch();
}

TEST_F(MainRoadTest, StopEndsTheCrawlSortedAndFiltered) {
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, {}});
    const UINT_PTR kStopTimer = 7001;
    ::SetTimer(g_pMainFrame->GetSafeHwnd(), kStopTimer, 200, &StopWhileCrawling);
    CrawlByHand(m_site.Origin() + "/");
    ::KillTimer(g_pMainFrame->GetSafeHwnd(), kStopTimer);
    const std::vector<std::string> urls = DocumentUrls();
    EXPECT_LT(urls.size(), m_site.ExpectedUrls().size());
    EXPECT_FALSE(urls.empty());
    EXPECT_TRUE(std::is_sorted(urls.begin(), urls.end()));
    for (const std::string& url : urls)
        EXPECT_EQ(url.find(kFilterWord), std::string::npos) << url;
    EXPECT_EQ(corvale::user::ModalRecords().back().text, "Are you sure ?");
}

// The longest stretch without a pass through the queue from the last reset (Stop) to the
// Select Urls dialog's OK.
double g_longestBeforeOkMs = 0;

// The Select Urls dialog, once it is up, closed by OK; from that press on the longest
// stretch without a pass through the queue is counted.
void CALLBACK PressOkInSelection(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ::FindWindow(nullptr, "Select Urls for Site Map");
    if (dialog == nullptr || !::IsWindowVisible(dialog))
        return;
    ::KillTimer(hwnd, id);
    g_longestBeforeOkMs = corvale::user::LongestQueueStretchMs();
    corvale::user::ResetLongestQueueStretch();
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The longest time the window may go unserved after Stop or OK: long enough for any
// single step on a loaded machine, far short of the seconds a user notices as a hang.
constexpr double kLongestStretchAfterOkMs = 250.0;

class SelectionRoadTest : public MainRoadTest {
protected:
    void BeforeStart() override {
        MainRoadTest::BeforeStart();
        corvale::test::SeedProfile("Settings", "m_bShowSelDlg", 1);
    }
};

TEST_F(SelectionRoadTest, TheWindowAnswersAtOnceAfterOkInTheSelection) {
    const UINT_PTR kOkTimer = 7002;
    ::SetTimer(g_pMainFrame->GetSafeHwnd(), kOkTimer, 20, &PressOkInSelection);
    CrawlByHand(m_site.Origin() + "/");
    ::KillTimer(g_pMainFrame->GetSafeHwnd(), kOkTimer);
    const double longest = corvale::user::LongestQueueStretchMs();
    EXPECT_EQ(DocumentUrls(), m_site.ExpectedUrls()) << Difference(DocumentUrls(), m_site.ExpectedUrls());
    EXPECT_LT(longest, kLongestStretchAfterOkMs) << "the window went " << longest << " ms unserved after OK";
}

TEST_F(SelectionRoadTest, TheWindowAnswersAtOnceAfterStopAndOk) {
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, {}});
    const UINT_PTR kStopTimer = 7001;
    const UINT_PTR kOkTimer = 7002;
    ::SetTimer(g_pMainFrame->GetSafeHwnd(), kStopTimer, 200, &StopWhileCrawling);
    ::SetTimer(g_pMainFrame->GetSafeHwnd(), kOkTimer, 20, &PressOkInSelection);
    CrawlByHand(m_site.Origin() + "/");
    ::KillTimer(g_pMainFrame->GetSafeHwnd(), kStopTimer);
    ::KillTimer(g_pMainFrame->GetSafeHwnd(), kOkTimer);
    const double longest = corvale::user::LongestQueueStretchMs();
    EXPECT_FALSE(DocumentUrls().empty());
    EXPECT_LT(DocumentUrls().size(), m_site.ExpectedUrls().size());
    EXPECT_LT(g_longestBeforeOkMs, kLongestStretchAfterOkMs)
        << "the window went " << g_longestBeforeOkMs << " ms unserved between Stop and the selection";
    EXPECT_LT(longest, kLongestStretchAfterOkMs) << "the window went " << longest << " ms unserved after OK";
}

// What the next start shows while the selection it asks for is up, seen by a timer in
// the dialog's own loop; the first tick that finds the dialog presses Enter, as a person
// does, and a later tick that still finds it knows the Enter was lost (input is served
// before timers) and closes it so that the start can go on.
struct StartSelectionSeen {
    HWND dialog = nullptr;
    HWND active = nullptr;
    bool focusInDialog = false;
    bool splashShown = false;
    bool enterLost = false;
};
StartSelectionSeen g_startSelection;

void CALLBACK PressEnterInStartSelection(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = ::FindWindow(nullptr, "Select Urls for Site Map");
    if (dialog == nullptr || !::IsWindowVisible(dialog))
        return;
    if (g_startSelection.dialog == dialog) {
        g_startSelection.enterLost = true;
        ::KillTimer(nullptr, id);
        ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    g_startSelection.dialog = dialog;
    g_startSelection.active = ::GetActiveWindow();
    g_startSelection.focusInDialog = ::IsChild(dialog, ::GetFocus()) != FALSE;
    const CBasedApp* app = dynamic_cast<CBasedApp*>(AfxGetApp());
    g_startSelection.splashShown = app && app->m_pSplash && ::IsWindow(app->m_pSplash->GetSafeHwnd()) &&
                                   ::IsWindowVisible(app->m_pSplash->GetSafeHwnd());
    corvale::user::PressKey(VK_RETURN);
}

TEST_F(SelectionRoadTest, AtTheNextStartTheSelectionHasTheKeyboardAndTakesTheFirstEnter) {
    const UINT_PTR kOkTimer = 7002;
    ::SetTimer(g_pMainFrame->GetSafeHwnd(), kOkTimer, 20, &PressOkInSelection);
    CrawlByHand(m_site.Origin() + "/");
    ::KillTimer(g_pMainFrame->GetSafeHwnd(), kOkTimer);
    const std::vector<std::string> crawled = DocumentUrls();
    ASSERT_FALSE(crawled.empty());
    const std::string folder = corvale::test::MakeTempFolder("corvale-start-selection-");
    corvale::user::QueueAnswer(ModalKind::FileDialog, {IDOK, folder + "/site.qxm"});
    Command(57604);  // File/Save As: the next start opens it again

    g_startSelection = {};
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &PressEnterInStartSelection);
    Restart();
    ::KillTimer(nullptr, timer);
    ASSERT_NE(g_startSelection.dialog, nullptr) << "the next start showed no selection";
    EXPECT_FALSE(g_startSelection.splashShown) << "the start-up splash stood over the selection";
    EXPECT_EQ(g_startSelection.active, g_startSelection.dialog) << "the selection was not the active window";
    EXPECT_TRUE(g_startSelection.focusInDialog) << "the keyboard focus was not in the selection";
    EXPECT_FALSE(g_startSelection.enterLost) << "the first Enter did not confirm the selection";
    EXPECT_EQ(DocumentUrls(), crawled) << "OK with every URL ticked keeps them all";
    std::filesystem::remove_all(folder);
}

}  // namespace
