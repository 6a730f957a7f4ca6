// The crawl: which links it keeps, the order it fetches in, its status texts, Stop,
// a quit message, exceptions, the filter words, and a real site on the loopback server.
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <stdexcept>

#include "foundation/message_pump.h"
#include "platform/core/clock.h"
#include "sitemap/site_crawler.h"
#include "tests/sitemap/sitemap_test_support.h"
#include "tests/support/net/test_http_server.h"

using namespace sitemap_test;
using corvale::test::TestHttpServer;
using corvale::user::ModalKind;

namespace {

class CRecordingMonitor : public CCrawlMonitor {
public:
    void ShowCrawlStatus(const CString& text) override { statuses.push_back(text.GetString()); }
    void ShowCrawlProgress(int percent) override { progress.push_back(percent); }
    void BeginCrawlWait() override { ++waits; }
    void EndCrawlWait() override { --waits; }
    std::vector<std::string> statuses;
    std::vector<int> progress;
    int waits = 0;
};

const std::string S = "http://example.test:8080";

class SiteCrawlerTest : public SitemapTest {
protected:
    void SetUp() override {
        SitemapTest::SetUp();
        DropQueuedMessages();
        g_bStopCrawl = 0;
        m_crawler.SetDownload([this](const CString& url) { return Fetch(url); });
    }
    void TearDown() override {
        g_bStopCrawl = 0;
        m_doc.DeleteAllLinks();
        SitemapTest::TearDown();
    }

    CString Fetch(const CString& url) {
        fetched.push_back(url.GetString());
        if (onFetch)
            onFetch(url.GetString());
        const auto page = pages.find(url.GetString());
        return page == pages.end() ? CString() : CString(page->second.c_str());
    }

    static std::string Links(std::initializer_list<const char*> hrefs) {
        std::string html = "<html><body>";
        for (const char* href : hrefs)
            html += std::string("<a href=\"") + href + "\">x</a>\n";
        return html + "</body></html>";
    }

    static std::vector<std::string> Sorted(std::vector<std::string> urls) {
        std::sort(urls.begin(), urls.end());
        return urls;
    }

    CCorvaleDoc m_doc;
    CStringArray m_filterWords;
    CRecordingMonitor m_monitor;
    CSiteCrawler m_crawler{m_doc, m_filterWords, m_monitor};
    std::map<std::string, std::string> pages;
    std::vector<std::string> fetched;
    std::function<void(const std::string&)> onFetch;
};

TEST_F(SiteCrawlerTest, KeepsSiteLinksResolvedAgainstTheirPage) {
    pages[S] = Links({"/a/", "\\b", "page.html", "http://other.test/z", "/c.php?id=2", "/f.JPG", "/f.jpg",
                      "mailto:me@example.test", "#frag", "HTTP://EXAMPLE.TEST:8080/caps", "http://example.test:8081/port",
                      "//example.test:8080/proto", "/d/e.html", "", "https://example.test:8080/secure"});
    pages[S + "/d/e.html"] = Links({"../x", "?q=1", "f.html#top", "/d/e.html"});
    m_crawler.CrawlSite(S.c_str());

    const std::vector<std::string> expectedFetchOrder = {
        S, S + "/a", S + "/b", S + "/page.html", S + "/c.php", S + "/f.JPG", "HTTP://EXAMPLE.TEST:8080/caps",
        S + "/proto", S + "/d/e.html", S + "/x", S + "/d/f.html"};
    EXPECT_EQ(fetched, expectedFetchOrder);
    EXPECT_EQ(Urls(m_doc), Sorted(expectedFetchOrder));
    EXPECT_EQ(m_crawler.m_nPending, 0);
    for (const Row& row : Rows(m_doc))
        EXPECT_EQ(row.visited, 1) << row.url;
    EXPECT_EQ(m_monitor.waits, 0);
    EXPECT_EQ(m_monitor.progress.back(), 100);
}

TEST_F(SiteCrawlerTest, KeepsLinksBelowTheSitePathByWholeSegments) {
    const std::string site = S + "/dir";
    pages[site] = Links({"/dir/x", "/dirx/y", "/other", "dir/z", "/dir"});
    m_crawler.CrawlSite(site.c_str());
    // "dir/z" on the page "/dir" names "/dir/z".
    EXPECT_EQ(Urls(m_doc), Sorted({site, site + "/x", site + "/z"}));
}

TEST_F(SiteCrawlerTest, ALinkOnThreePagesIsListedOnceAtItsFirstPlace) {
    pages[S] = Links({"/p1", "/p2", "/a"});
    pages[S + "/p1"] = Links({"/a", "/p2"});
    pages[S + "/p2"] = Links({"/a", "/p1", "/"});
    std::vector<std::string> listAtLastFetch;
    onFetch = [&](const std::string&) { listAtLastFetch = Urls(m_doc); };
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(fetched, (std::vector<std::string>{S, S + "/p1", S + "/p2", S + "/a"}));
    EXPECT_EQ(listAtLastFetch, (std::vector<std::string>{S, S + "/p1", S + "/p2", S + "/a"}));
}

TEST_F(SiteCrawlerTest, StatusTextsFromFirstFetchToCompletion) {
    pages[S] = Links({"/a"});
    std::vector<std::string> statusAtFirstFetch;
    onFetch = [&](const std::string&) {
        if (statusAtFirstFetch.empty())
            statusAtFirstFetch = m_monitor.statuses;
    };
    m_crawler.CrawlSite(S.c_str());
    ASSERT_FALSE(statusAtFirstFetch.empty());
    EXPECT_EQ(statusAtFirstFetch.back(), "Loading page : " + S + "       [0/1]");
    const std::vector<std::string> expected = {"Loading page : " + S + "       [0/1]",
                                               "Finding links on : " + S + "       [1/1]",
                                               "Finding internal links on : " + S + "       [1/1]",
                                               "Dedupe founded links ... ",
                                               "Loading page : " + S + "/a       [1/2]",
                                               "Finding links on : " + S + "/a       [2/2]",
                                               "Finding internal links on : " + S + "/a       [2/2]",
                                               "Dedupe founded links ... ",
                                               "Apply Filters... "};
    ASSERT_EQ(m_monitor.statuses.size(), expected.size() + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), m_monitor.statuses.begin()));
    EXPECT_TRUE(std::regex_match(m_monitor.statuses.back(), std::regex(R"(Complete\. Total 2\. Parse at \d+\.\d\d s\.)")))
        << m_monitor.statuses.back();
    EXPECT_EQ(m_monitor.progress, (std::vector<int>{0, 0, 50, 100}));
}

TEST_F(SiteCrawlerTest, StopAnsweredNoRunsOn) {
    pages[S] = Links({"/a", "/b"});
    onFetch = [&](const std::string& url) {
        if (url == S) {
            corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
            CSiteCrawler::AskStop();
        }
    };
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(fetched.size(), 3u);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(corvale::user::ModalRecords().back().text, "Are you sure ?");
}

TEST_F(SiteCrawlerTest, StopAnsweredYesEndsFetchingButStillFiltersAndSorts) {
    pages[S] = Links({"/z", "/m", "/drop-me", "/a"});
    pages[S + "/z"] = Links({"/never"});
    m_filterWords.Add("drop");
    onFetch = [&](const std::string& url) {
        if (url == S + "/z") {
            corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, {}});
            CSiteCrawler::AskStop();
        }
    };
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(fetched, (std::vector<std::string>{S, S + "/z"}));
    EXPECT_EQ(Urls(m_doc), (std::vector<std::string>{S, S + "/a", S + "/m", S + "/z"}));
    EXPECT_NE(std::find(m_monitor.statuses.begin(), m_monitor.statuses.end(), "User stoped generate process !"),
              m_monitor.statuses.end());
    EXPECT_EQ(m_monitor.statuses[m_monitor.statuses.size() - 2], "Apply Filters... ");
    EXPECT_EQ(g_bStopCrawl, 1);
}

TEST_F(SiteCrawlerTest, AQuitMessageMetWhilePumpingStopsTheCrawl) {
    pages[S] = Links({"/a", "/b"});
    pages[S + "/a"] = Links({"/c"});
    onFetch = [&](const std::string& url) {
        if (url == S)
            ::PostQuitMessage(0);
    };
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(fetched, (std::vector<std::string>{S}));
    EXPECT_EQ(g_bStopCrawl, 1);
    // The quit message was posted again for the main loop; take it away.
    MSG msg;
    bool quitWaiting = false;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        quitWaiting = quitWaiting || msg.message == WM_QUIT;
    EXPECT_TRUE(quitWaiting);
}

TEST_F(SiteCrawlerTest, AnExceptionLeavesTheListAsItWas) {
    pages[S] = Links({"/z", "/a", "/drop"});
    m_filterWords.Add("drop");
    onFetch = [&](const std::string& url) {
        if (url == S + "/a")
            throw std::runtime_error("broken");
    };
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(Urls(m_doc), (std::vector<std::string>{S, S + "/z", S + "/a", S + "/drop"}));
    EXPECT_EQ(m_monitor.waits, 0);
    EXPECT_EQ(m_monitor.statuses.back(), "Loading page : " + S + "/a       [2/4]");
    EXPECT_FALSE(CSiteCrawler::IsRunning());
}

TEST_F(SiteCrawlerTest, AUrlWithTwoFilterWordsIsRemovedAlone) {
    pages[S] = Links({"/cart/login", "/cart", "/login", "/home"});
    m_filterWords.Add("cart/");
    m_filterWords.Add("login");
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(Urls(m_doc), (std::vector<std::string>{S, S + "/cart", S + "/home"}));
}

TEST_F(SiteCrawlerTest, IsRunningDuringTheCrawlOnly) {
    pages[S] = Links({"/a"});
    std::vector<bool> running;
    onFetch = [&](const std::string&) { running.push_back(CSiteCrawler::IsRunning()); };
    EXPECT_FALSE(CSiteCrawler::IsRunning());
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(running, (std::vector<bool>{true, true}));
    EXPECT_FALSE(CSiteCrawler::IsRunning());
}

TEST_F(SiteCrawlerTest, ExcludedExtensionsAreCaseSensitive) {
    for (const char* ext : {"rar", "exe", "zip", "gif", "jpg", "jpeg", "txt"})
        EXPECT_TRUE(CSiteCrawler::IsExcludedExtension(ext)) << ext;
    for (const char* ext : {"JPG", "html", "php", "", "jp"})
        EXPECT_FALSE(CSiteCrawler::IsExcludedExtension(ext)) << ext;
}

// A real site on the loopback server: a missing page stays listed, a redirect is
// followed, upper-case tags are read.
TEST_F(SiteCrawlerTest, CrawlsASiteOnTheLoopbackServer) {
    TestHttpServer::BypassProxiesForLoopback();
    const std::string folder = corvale::test::MakeTempFolder("crawl-site");
    std::filesystem::create_directories(folder + "/sub");
    WriteFileBytes(folder + "/index.html", "<HTML><A HREF=\"sub/one.html\">1</A><a href='/missing.html'>m</a>"
                                           "<a href=\"/redirect/0\">r</a><a href=\"pic.jpg\">p</a></HTML>");
    WriteFileBytes(folder + "/sub/one.html", "<a href=\"../index.html#top\">up</a><a href=\"two.html?x=1\">2</a>");
    WriteFileBytes(folder + "/sub/two.html", "no links");
    TestHttpServer server(folder);
    ASSERT_TRUE(server.running());
    const std::string site = server.url("");
    m_crawler.SetDownload(nullptr);
    CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
    crawler.CrawlSite(site.c_str());
    EXPECT_EQ(Urls(m_doc), Sorted({site, site + "/index.html", site + "/missing.html", site + "/redirect/0",
                                   site + "/sub/one.html", site + "/sub/two.html"}));
    EXPECT_EQ(server.requestCount("/sub/two.html"), 1);
    std::filesystem::remove_all(folder);
}

TEST_F(SiteCrawlerTest, PausesOneMillisecondPerLinkInAllEvenWhenASleepOverruns) {
    corvale::clock::UseVirtualClock(true);
    pages[S] = Links({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"});
    // The first pause lasts 5 ms instead of 1, as a sleep on a busy machine may.
    std::vector<std::uint64_t> sleeps;
    bool overrun = false;
    const int listener = corvale::clock::AddAdvanceListener([&] {
        sleeps.push_back(corvale::clock::NowMs());
        if (!overrun) {
            overrun = true;
            corvale::clock::Advance(4);
        }
    });
    const std::uint64_t started = corvale::clock::NowMs();
    m_crawler.CrawlSite(S.c_str());
    const std::uint64_t paused = corvale::clock::NowMs() - started;
    corvale::clock::RemoveAdvanceListener(listener);
    corvale::clock::UseVirtualClock(false);
    ASSERT_EQ(m_doc.m_arrLinks.GetSize(), 11);
    // Ten links on the first page: ten milliseconds, the overrun taken off later pauses.
    EXPECT_EQ(paused, 10u);
    EXPECT_EQ(sleeps.size(), 7u) << "one long pause, four skipped, five of 1 ms";
}

}  // namespace
