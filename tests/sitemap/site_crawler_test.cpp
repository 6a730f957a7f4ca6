// The crawl: which links it keeps, the order it fetches in, its status texts, Stop,
// a quit message, exceptions, the filter words, and a real site on the loopback server.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>

#include <afxinet.h>

#include "foundation/message_pump.h"
#include "platform/core/clock.h"
#include "sitemap/site_crawler.h"
#include "tests/framework/trace_window.h"
#include "tests/sitemap/sitemap_test_support.h"
#include "tests/support/net/test_http_server.h"

using namespace sitemap_test;
using corvale::test::TestHttpServer;
using corvale::user::ModalKind;

namespace {

// Keeps every status text and progress percent in the order they arrive. waits rises on Begin and
// falls on End, so 0 after a crawl means every Begin had its End.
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

// The stub site: every key in pages and answers starts with this address.
const std::string S = "http://example.test:8080";

// The trace log stands in a window of its own while a test reads it.
class TraceLogReader {
public:
    // Points the logger at a test window, so Texts returns the logged lines in order.
    TraceLogReader() { GetLogger().SetWindow(&m_window); }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < m_window.list.GetCount(); ++i)
            texts.push_back(m_window.list.GetEntry(i)->GetText().GetString());
        return texts;
    }

private:
    corvale::framework::testing::TestTraceWindow m_window;
};

class SiteCrawlerTest : public SitemapTest {
public:
    // Queued messages are dropped first, so a quit or timer left over by an earlier test never
    // reaches the crawl's pump. Downloads are then routed through Fetch.
    void SetUp() override {
        SitemapTest::SetUp();
        DropQueuedMessages();
        g_bStopCrawl = 0;
        m_crawler.SetDownload([this](const CString& url) { return Fetch(url); });
    }
    void TearDown() override {
        // Cleared again, since a stop test leaves the flag set.
        g_bStopCrawl = 0;
        m_doc.DeleteAllLinks();
        SitemapTest::TearDown();
    }

    // Records the address and runs onFetch, which may throw, post a quit or ask to stop. It then
    // answers from answers (a full result), else from pages as plain HTML, else with an empty
    // page.
    CCrawlPage Fetch(const CString& url) {
        fetched.push_back(url.GetString());
        if (onFetch)
            onFetch(url.GetString());
        const auto answer = answers.find(url.GetString());
        if (answer != answers.end())
            return answer->second;
        const auto page = pages.find(url.GetString());
        return page == pages.end() ? CCrawlPage() : CCrawlPage(CString(page->second.c_str()));
    }

    // Builds a full download result: the status, the body, the address that answered after
    // redirects, and a content type that defaults to text/html.
    static CCrawlPage Answer(DWORD status, const std::string& text = {}, const std::string& finalUrl = {},
                             const std::string& contentType = "text/html") {
        UrlDownloadResult result;
        result.status = status;
        result.text = text.c_str();
        result.finalUrl = finalUrl.c_str();
        result.contentType = contentType.c_str();
        return CCrawlPage(result);
    }

    // One double-quoted, unescaped anchor per href; for example {"/a"} gives <html><body><a
    // href="/a">x</a> and a newline, then </body></html>.
    static std::string Links(std::initializer_list<const char*> hrefs) {
        std::string html = "<html><body>";
        for (const char* href : hrefs)
            html += std::string("<a href=\"") + href + "\">x</a>\n";
        return html + "</body></html>";
    }

    // The finished crawl leaves its list sorted, so the expected lists are sorted the same way.
    static std::vector<std::string> Sorted(std::vector<std::string> urls) {
        std::sort(urls.begin(), urls.end());
        return urls;
    }

    CCorvaleDoc m_doc;
    CStringArray m_filterWords;
    CRecordingMonitor m_monitor;
    // Declared after m_doc, m_filterWords and m_monitor, so members initialise in declaration
    // order and the crawler's references point at objects that already exist.
    CSiteCrawler m_crawler{m_doc, m_filterWords, m_monitor};
    std::map<std::string, std::string> pages;
    std::map<std::string, CCrawlPage> answers;
    std::vector<std::string> fetched;
    std::function<void(const std::string&)> onFetch;
};

TEST_F(SiteCrawlerTest, KeepsSiteLinksResolvedAgainstTheirPage) {
    // From the start page: a backslash counts as a slash (/b), the query is dropped (/c.php),
    // /f.jpg is excluded but /f.JPG is not, and the upper-case host keeps /caps. Another host,
    // port 8081, https, mailto, "#frag" and "" are all dropped.
    pages[S] = Links({"/a/", "\\b", "page.html", "http://other.test/z", "/c.php?id=2", "/f.JPG", "/f.jpg",
                      "mailto:me@example.test", "#frag", "HTTP://EXAMPLE.TEST:8080/caps", "http://example.test:8081/port",
                      "//example.test:8080/proto", "/d/e.html", "", "https://example.test:8080/secure"});
    // "../x" gives /x, "?q=1" and the page's own address give /d/e.html again, and "f.html#top"
    // gives /d/f.html.
    pages[S + "/d/e.html"] = Links({"../x", "?q=1", "f.html#top", "/d/e.html"});
    m_crawler.CrawlSite(S.c_str());

    const std::vector<std::string> expectedFetchOrder = {
        S, S + "/a/", S + "/b", S + "/page.html", S + "/c.php", S + "/f.JPG", S + "/caps",
        S + "/proto", S + "/d/e.html", S + "/x", S + "/d/f.html"};
    EXPECT_EQ(fetched, expectedFetchOrder);
    // Each page is listed at the address it was fetched at.
    EXPECT_EQ(Urls(m_doc), Sorted(expectedFetchOrder));
    // m_nPending 0: no page is left waiting to be fetched.
    EXPECT_EQ(m_crawler.m_nPending, 0);
    for (const Row& row : Rows(m_doc))
        EXPECT_EQ(row.visited, 1) << row.url;
    EXPECT_EQ(m_monitor.waits, 0);
    EXPECT_EQ(m_monitor.progress.back(), 100);
}

TEST_F(SiteCrawlerTest, KeepsLinksBelowTheSitePathByWholeSegments) {
    const std::string site = S + "/dir";
    // "/dirx/y" shares the prefix "/dir" but not the whole segment, so it is dropped along with
    // /other.
    pages[site] = Links({"/dir/x", "/dirx/y", "/other", "dir/z", "/dir"});
    m_crawler.CrawlSite(site.c_str());
    // "dir/z" on the page "/dir" names "/dir/z".
    EXPECT_EQ(Urls(m_doc), Sorted({site, site + "/x", site + "/z"}));
}

TEST_F(SiteCrawlerTest, ALinkOnThreePagesIsListedOnceAtItsFirstPlace) {
    pages[S] = Links({"/p1", "/p2", "/a"});
    pages[S + "/p1"] = Links({"/a", "/p2"});
    // "/" on /p2 names the start page, so it adds nothing.
    pages[S + "/p2"] = Links({"/a", "/p1", "/"});
    std::vector<std::string> listAtLastFetch;
    // The snapshot taken at the last fetch shows the list in order of first discovery, with no
    // duplicate from the later pages.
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
    // [done/known]: no page loaded yet, one page known.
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
    // One more than the fixed texts, for the final "Complete" line that carries a measured time.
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
            // The answer is queued before AskStop, so the "Are you sure ?" box is answered No
            // without a user.
            corvale::user::QueueAnswer(ModalKind::MessageBox, {IDNO, {}});
            CSiteCrawler::AskStop();
        }
    };
    m_crawler.CrawlSite(S.c_str());
    // No stops nothing: the start page and both links are fetched.
    EXPECT_EQ(fetched.size(), 3u);
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(corvale::user::ModalRecords().back().text, "Are you sure ?");
}

TEST_F(SiteCrawlerTest, StopAnsweredYesEndsFetchingButStillFiltersAndSorts) {
    pages[S] = Links({"/z", "/m", "/drop-me", "/a"});
    pages[S + "/z"] = Links({"/never"});
    // After the stop on /z, filtering still removes /drop-me and the rest is sorted into S, /a,
    // /m, /z.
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
    EXPECT_TRUE(std::regex_match(m_monitor.statuses.back(), std::regex(R"(Stopped\. Total 4\. Parse at \d+\.\d\d s\.)")))
        << m_monitor.statuses.back();
    // The bar stays where the crawl stopped: at the second of five pages.
    EXPECT_EQ(m_monitor.progress.back(), 20);
    // The flag stays set after the crawl; TearDown clears it.
    EXPECT_EQ(g_bStopCrawl, 1);
}

TEST_F(SiteCrawlerTest, AQuitMessageMetWhilePumpingStopsTheCrawl) {
    pages[S] = Links({"/a", "/b"});
    pages[S + "/a"] = Links({"/c"});
    onFetch = [&](const std::string& url) {
        // The quit is posted during the first fetch, so the crawl's own pump meets it before any
        // further fetch.
        if (url == S)
            ::PostQuitMessage(0);
    };
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(fetched, (std::vector<std::string>{S}));
    EXPECT_EQ(g_bStopCrawl, 1);
    // The quit message was posted again for the main loop; take it away.
    MSG msg;
    bool quitWaiting = false;
    // Drains the queue and notes whether the reposted quit was in it, so it cannot end the next
    // test's loop.
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        quitWaiting = quitWaiting || msg.message == WM_QUIT;
    EXPECT_TRUE(quitWaiting);
}

TEST_F(SiteCrawlerTest, AnExceptionLeavesTheListAsItWas) {
    pages[S] = Links({"/z", "/a", "/drop"});
    m_filterWords.Add("drop");
    // Throwing while /a is fetched leaves the list unsorted and unfiltered, /drop included. The
    // monitor's waits are balanced and the crawler no longer reports running.
    onFetch = [&](const std::string& url) {
        if (url == S + "/a")
            throw std::runtime_error("broken");
    };
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(Urls(m_doc), (std::vector<std::string>{S, S + "/z", S + "/a", S + "/drop"}));
    EXPECT_EQ(m_monitor.waits, 0);
    // [2/4]: two pages done of four known when /a began to load.
    EXPECT_EQ(m_monitor.statuses.back(), "Loading page : " + S + "/a       [2/4]");
    EXPECT_FALSE(CSiteCrawler::IsRunning());
}

TEST_F(SiteCrawlerTest, AUrlWithTwoFilterWordsIsRemovedAlone) {
    pages[S] = Links({"/cart/login", "/cart", "/login", "/home"});
    // /cart/login holds both words yet only that one entry goes. /cart lacks "cart/" and stays,
    // and /login goes.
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
    // True at both fetches and false before and after the crawl.
    EXPECT_EQ(running, (std::vector<bool>{true, true}));
    EXPECT_FALSE(CSiteCrawler::IsRunning());
}

TEST_F(SiteCrawlerTest, ExcludedExtensionsAreCaseSensitive) {
    // Extensions match by exact lower-case text, so "JPG" is allowed while "jpg" is excluded.
    for (const char* ext : {"rar", "exe", "zip", "gif", "jpg", "jpeg", "txt"})
        EXPECT_TRUE(CSiteCrawler::IsExcludedExtension(ext)) << ext;
    for (const char* ext : {"JPG", "html", "php", "", "jp"})
        EXPECT_FALSE(CSiteCrawler::IsExcludedExtension(ext)) << ext;
}

// A real site on the loopback server: a missing page is not listed, a redirect is
// followed, upper-case tags are read.
TEST_F(SiteCrawlerTest, CrawlsASiteOnTheLoopbackServer) {
    // Loopback requests go straight to the server, not through a system proxy.
    TestHttpServer::BypassProxiesForLoopback();
    const std::string folder = corvale::test::MakeTempFolder("crawl-site");
    std::filesystem::create_directories(folder + "/sub");
    // Upper-case tags are read. /missing.html answers 404 and is not listed, /redirect/0 is listed
    // at that address, and pic.jpg is excluded.
    WriteFileBytes(folder + "/index.html", "<HTML><A HREF=\"sub/one.html\">1</A><a href='/missing.html'>m</a>"
                                           "<a href=\"/redirect/0\">r</a><a href=\"pic.jpg\">p</a></HTML>");
    // "../index.html#top" names /index.html again, and "two.html?x=1" names /sub/two.html.
    WriteFileBytes(folder + "/sub/one.html", "<a href=\"../index.html#top\">up</a><a href=\"two.html?x=1\">2</a>");
    WriteFileBytes(folder + "/sub/two.html", "no links");
    TestHttpServer server(folder);
    ASSERT_TRUE(server.running());
    const std::string site = server.url("");
    m_crawler.SetDownload(nullptr);
    // A new crawler has no download set, so it fetches over real HTTP.
    CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
    crawler.CrawlSite(site.c_str());
    EXPECT_EQ(Urls(m_doc), Sorted({site, site + "/index.html", site + "/redirect/0",
                                   site + "/sub/one.html", site + "/sub/two.html"}));
    // Fetched once, even though it was reached through a link with a query.
    EXPECT_EQ(server.requestCount("/sub/two.html"), 1);
    std::filesystem::remove_all(folder);
}

// Every character of a URL a sitemap lists: printable ASCII, nothing that needs escaping.
bool IsEscapedAbsoluteUrl(const std::string& url) {
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    // Only an absolute HTTP address passes; AfxParseURL rejects relative or other-scheme
    // addresses.
    if (!AfxParseURL(url.c_str(), service, server, object, port) || service != AFX_INET_SERVICE_HTTP)
        return false;
    return std::all_of(url.begin(), url.end(), [](char c) {
        const unsigned char byte = static_cast<unsigned char>(c);
        // A byte passes only if it is above space, below DEL and not one of the listed characters.
        // A raw space fails, while "%20" passes.
        return byte > 0x20 && byte < 0x7F && std::strchr("\"<>\\^`{|}", c) == nullptr;
    });
}

// A site in a folder of the server, started at a page named with a file: a folder
// redirected to its slash, links with blanks and non-ASCII bytes, pages missing (404),
// gone (410) and broken (500), a PDF.
TEST_F(SiteCrawlerTest, CrawlsASiteInAFolderOnTheLoopbackServer) {
    TestHttpServer::BypassProxiesForLoopback();
    // Created before the crawl, so the error lines logged during it are captured.
    TraceLogReader log;
    const std::string folder = corvale::test::MakeTempFolder("crawl-folder");
    const std::string docs = folder + "/docs";
    std::filesystem::create_directories(docs + "/guide");
    std::filesystem::create_directories(docs + "/howto");
    // outside.html sits above the site folder; index.html links to it through ../outside.html.
    WriteFileBytes(folder + "/outside.html", Links({"docs/index.html"}));
    // Blanks around " guide/ " are trimmed, "howto" is listed with its slash, and blanks and
    // non-ASCII bytes are percent-escaped. 404 and 410 are dropped, 500 and the PDF are kept, and
    // the names with &#1;, &#8;, CR, LF or tab are dropped as control characters.
    WriteFileBytes(docs + "/index.html",
                   Links({" guide/ ", "howto", "name-   based.html", "caf\xc3\xa9.html", "\xff.html", "missing.html",
                          "status/410", "status/500", "report.pdf", "../outside.html", "x&#1;y.html", "index.html",
                          "x&#8;y.html", "cr\rlf\ntab\t.html", "rtl\xe2\x80\xae\xe2\x80\x8b.html"}));
    WriteFileBytes(docs + "/guide/index.html", Links({"../index.html", "intro.html"}));
    WriteFileBytes(docs + "/guide/intro.html", "no links");
    WriteFileBytes(docs + "/howto/index.html", Links({"logging.html"}));
    WriteFileBytes(docs + "/howto/logging.html", "no links");
    WriteFileBytes(docs + "/name-   based.html", "no links");
    WriteFileBytes(docs + "/caf\xc3\xa9.html", "no links");
    WriteFileBytes(docs + "/\xff.html", "no links");
    WriteFileBytes(docs + "/rtl\xe2\x80\xae\xe2\x80\x8b.html", "no links");
    WriteFileBytes(docs + "/report.pdf", "%PDF-1.4");
    TestHttpServer server(folder);
    ASSERT_TRUE(server.running());
    const std::string site = server.url("/docs");

    CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
    crawler.CrawlSite((site + "/index.html").c_str());

    EXPECT_EQ(Urls(m_doc), Sorted({site + "/index.html", site + "/guide/", site + "/guide/intro.html", site + "/howto/",
                                   site + "/howto/logging.html", site + "/name-%20%20%20based.html",
                                   site + "/caf%C3%A9.html", site + "/%FF.html", site + "/status/500",
                                   site + "/rtl%E2%80%AE%E2%80%8B.html",
                                   site + "/report.pdf"}));
    // Empty: the start page loaded.
    EXPECT_EQ(crawler.GetStartFailure(), "");
    // Never requested: pages above the start folder are outside the site.
    EXPECT_EQ(server.requestCount("/outside.html"), 0);
    const std::vector<std::string> texts = log.Texts();
    for (const std::string& expected : {"Error 404 on " + site + "/missing.html", "Error 410 on " + site + "/status/410",
                                        "Error 500 on " + site + "/status/500"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;

    // The sitemap names each page by an escaped absolute URL and is well-formed XML.
    const std::string sitemap = folder + "/sitemap.xml";
    WriteFileBytes(sitemap, m_doc.BuildSitemapXml().GetString());
    std::smatch match;
    const std::string xml = ReadFileBytes(sitemap);
    int locs = 0;
    const std::regex loc("<loc>([^<]*)</loc>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), loc);
         it != std::sregex_iterator(); ++it, ++locs)
        EXPECT_TRUE(IsEscapedAbsoluteUrl((*it)[1])) << (*it)[1];
    // Exactly one <loc> per listed page.
    EXPECT_EQ(locs, m_doc.m_arrLinks.GetSize());
    // The XML linter exits 0 only for a well-formed file.
    EXPECT_EQ(std::system(("xmllint --noout '" + sitemap + "' 2>&1").c_str()), 0);
    std::filesystem::remove_all(folder);
}

// A site in a folder whose folders are linked with and without their slash, started at
// the folder without it: every address the sitemap lists answers 200 as it stands, and
// each page is listed once.
TEST_F(SiteCrawlerTest, EveryListedAddressAnswersAndFoldersAreListedOnce) {
    TestHttpServer::BypassProxiesForLoopback();
    const std::string folder = corvale::test::MakeTempFolder("crawl-slashes");
    const std::string docs = folder + "/docs";
    std::filesystem::create_directories(docs + "/guide/deep");
    std::filesystem::create_directories(docs + "/howto");
    // Folders are linked with and without their slash; each one is listed once, with the slash,
    // and "/docs" becomes "/docs/".
    WriteFileBytes(docs + "/index.html", Links({"guide", "howto/", "guide/", "/docs", "/docs/", "page.html"}));
    WriteFileBytes(docs + "/page.html", Links({"guide/deep", "howto", "./", "guide/deep/"}));
    WriteFileBytes(docs + "/guide/index.html", Links({"deep", "../howto", ".."}));
    WriteFileBytes(docs + "/guide/deep/index.html", Links({"../", "../../howto/"}));
    WriteFileBytes(docs + "/howto/index.html", Links({"../guide/deep/", "../guide"}));
    TestHttpServer server(folder);
    ASSERT_TRUE(server.running());
    const std::string site = server.url("/docs");

    CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
    crawler.CrawlSite(site.c_str());
    EXPECT_EQ(crawler.GetStartFailure(), "");
    EXPECT_EQ(Urls(m_doc), Sorted({site + "/", site + "/guide/", site + "/guide/deep/", site + "/howto/",
                                   site + "/page.html"}));

    const std::string sitemap = folder + "/sitemap.xml";
    WriteFileBytes(sitemap, m_doc.BuildSitemapXml().GetString());
    const std::string xml = ReadFileBytes(sitemap);
    std::set<std::string> pagesListed;
    const std::regex loc("<loc>([^<]*)</loc>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), loc); it != std::sregex_iterator(); ++it) {
        const std::string url = (*it)[1];
        // Asked for as listed, following no redirect.
        UrlDownloadOptions options;
        // An empty target refuses every redirect, so an address that only reaches its page through
        // a redirect shows a status other than 200.
        options.redirectTarget = [](const CString&, const CString&) { return CString(); };
        const UrlDownloadResult answer = DownloadUrl(url.c_str(), "Corvale/1.0", "", options);
        EXPECT_EQ(answer.status, 200u) << url << " answered " << answer.status << " to " << answer.refusedRedirect;
        std::string page = url;
        // The trailing slash is cut, so "/guide" and "/guide/" count as the same page.
        if (page.back() == '/')
            page.pop_back();
        EXPECT_TRUE(pagesListed.insert(page).second) << url << " is a page listed twice";
    }
    // Five pages: the root, guide, guide/deep, howto and page.html.
    EXPECT_EQ(pagesListed.size(), 5u);
    std::filesystem::remove_all(folder);
}

// A redirect to another host or port is not followed: no request goes there, and the
// page is kept as a failed one.
TEST_F(SiteCrawlerTest, ARedirectOutsideTheSiteIsNotFollowed) {
    TestHttpServer::BypassProxiesForLoopback();
    TraceLogReader log;
    const std::string folder = corvale::test::MakeTempFolder("crawl-other");
    WriteFileBytes(folder + "/page.html", Links({"next.html"}));
    TestHttpServer other(folder);
    TestHttpServer server;
    ASSERT_TRUE(other.running() && server.running());
    const std::string target = "http://localhost:" + std::to_string(other.port()) + "/page.html";
    // The start address sits on one server and redirects to a page on the other server's port.
    const std::string start = server.url("/goto?to=" + target);

    CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
    crawler.CrawlSite(start.c_str());
    EXPECT_EQ(other.requestCount("/page.html"), 0);
    EXPECT_EQ(other.requestCount("/next.html"), 0);
    // Only the start page is listed, as a failed page at the address it was asked at.
    EXPECT_EQ(Urls(m_doc), std::vector<std::string>{start});
    const std::vector<std::string> texts = log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Redirected outside the site: " + start + " to " + target), texts.end());
    EXPECT_EQ(crawler.GetStartFailure(),
              CString(("Can't load " + start + "\r\nit redirects outside the site, to " + target + ".").c_str()));
    std::filesystem::remove_all(folder);
}

// A start page the server sent compressed though the program never asks for that is
// not decoded (the system's HTTP client hands the body over as it came): the crawl
// fails with a sentence that says why no link was found, not "Complete. Total 1".
TEST_F(SiteCrawlerTest, AnEncodedStartPageIsToldNotCompleted) {
    TestHttpServer::BypassProxiesForLoopback();
    TestHttpServer server;
    ASSERT_TRUE(server.running());
    // A route on the server that sends a compressed body the crawler never asked for.
    const std::string start = server.url("/gzipped");
    CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
    crawler.CrawlSite(start.c_str());
    EXPECT_EQ(crawler.GetStartFailure(),
              CString(("Can't load " + start +
                       "\r\nthe server sent the page encoded (gzip) though it was not asked to, so no link could be "
                       "read from it.")
                          .c_str()));
    ASSERT_FALSE(m_monitor.statuses.empty());
    // The final status begins "Failed. Total 1." and not "Complete".
    EXPECT_EQ(m_monitor.statuses.back().rfind("Failed. Total 1.", 0), 0u) << m_monitor.statuses.back();
}

// Stop pressed while a page's answer never comes: the question is asked during the
// download, and Yes ends the download and the crawl.
SiteCrawlerTest* g_pStopTest = nullptr;

// Runs every 20 ms until the status shows /slow loading. It then kills itself, queues Yes and asks
// to stop from inside the download's wait.
void CALLBACK StopWhileSlowPageLoads(HWND, UINT, UINT_PTR id, DWORD) {
    const std::vector<std::string>& statuses = g_pStopTest->m_monitor.statuses;
    // The space after "/slow" matches the gap before the counter, so an address that only starts
    // with /slow does not count.
    if (statuses.empty() || statuses.back().find("Loading page : ") != 0 ||
        statuses.back().find("/slow ") == std::string::npos)
        return;
    ::KillTimer(nullptr, id);
    corvale::user::QueueAnswer(ModalKind::MessageBox, {IDYES, {}});
    CSiteCrawler::AskStop();
}

TEST_F(SiteCrawlerTest, StopDuringADownloadThatNeverEndsEndsTheCrawl) {
    TestHttpServer::BypassProxiesForLoopback();
    const std::string folder = corvale::test::MakeTempFolder("crawl-slow");
    WriteFileBytes(folder + "/index.html", Links({"/slow", "/after.html"}));
    TestHttpServer server(folder);
    ASSERT_TRUE(server.running());
    const std::string site = server.url("");
    g_pStopTest = this;
    // A thread timer with no window; the crawl's own message pumping delivers it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &StopWhileSlowPageLoads);
    CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
    const auto started = std::chrono::steady_clock::now();
    crawler.CrawlSite(site.c_str());
    const auto took = std::chrono::steady_clock::now() - started;
    ::KillTimer(nullptr, timer);
    g_pStopTest = nullptr;
    ASSERT_FALSE(corvale::user::ModalRecords().empty());
    EXPECT_EQ(corvale::user::ModalRecords().back().text, "Are you sure ?");
    // Without the stop the download would wait the whole receive time-out (30 s).
    EXPECT_LT(took, std::chrono::seconds(10));
    // /after.html is listed because the index links to it, but it is never requested.
    EXPECT_EQ(Urls(m_doc), Sorted({site, site + "/after.html", site + "/slow"}));
    EXPECT_EQ(server.requestCount("/after.html"), 0);
    EXPECT_TRUE(std::regex_match(m_monitor.statuses.back(), std::regex(R"(Stopped\. Total 3\. Parse at \d+\.\d\d s\.)")))
        << m_monitor.statuses.back();
    std::filesystem::remove_all(folder);
}

// A real documentation site, served once at the server's root and once in a folder of
// the server: the crawl finds the same pages wherever the site lives.
TEST_F(SiteCrawlerTest, ADocumentationSiteInAFolderGivesThePagesItGivesAtTheRoot) {
    const std::string html = "/usr/share/doc/python3/html";
    if (!std::filesystem::exists(html + "/index.html"))
        GTEST_SKIP() << "python3-doc is not installed";
    TestHttpServer::BypassProxiesForLoopback();
    // The pauses between links cost no time on the virtual clock.
    corvale::clock::UseVirtualClock(true);
    const std::string folder = corvale::test::MakeTempFolder("crawl-python-doc");
    std::filesystem::create_directories(folder + "/python3.11");
    // The symlink serves the same tree under /python3.11/html on the second server.
    std::filesystem::create_directory_symlink(html, folder + "/python3.11/html");
    TestHttpServer atRoot(html);
    TestHttpServer inFolder(folder);
    ASSERT_TRUE(atRoot.running() && inFolder.running());

    // Crawls from start, checks that every listed address begins with prefix, and returns the rest
    // of each address, so the two sites compare by relative path.
    auto pagesBelow = [this](const std::string& start, const std::string& prefix) {
        CSiteCrawler crawler(m_doc, m_filterWords, m_monitor);
        crawler.CrawlSite(start.c_str());
        std::vector<std::string> pages;
        for (const std::string& url : Urls(m_doc)) {
            EXPECT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
            pages.push_back(url.substr(prefix.size()));
        }
        return pages;
    };
    // The prefix url("") has no slash, so every remainder begins with "/".
    const std::vector<std::string> rootPages = pagesBelow(atRoot.url("/"), atRoot.url(""));
    const std::vector<std::string> folderPages =
        pagesBelow(inFolder.url("/python3.11/html/"), inFolder.url("/python3.11/html"));
    corvale::clock::UseVirtualClock(false);
    EXPECT_GT(rootPages.size(), 500u);
    EXPECT_EQ(folderPages, rootPages);
    std::filesystem::remove_all(folder);
}

TEST_F(SiteCrawlerTest, PausesOneMillisecondPerLinkInAllEvenWhenASleepOverruns) {
    corvale::clock::UseVirtualClock(true);
    pages[S] = Links({"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"});
    // The first pause lasts 5 ms instead of 1, as a sleep on a busy machine may.
    std::vector<std::uint64_t> sleeps;
    bool overrun = false;
    // Runs on each clock advance. The first time, it adds 4 ms, which turns the first 1 ms pause
    // into 5 ms.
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
    // 11 entries: the start page and its ten links.
    ASSERT_EQ(m_doc.m_arrLinks.GetSize(), 11);
    // Ten links on the first page: ten milliseconds, the overrun taken off later pauses.
    EXPECT_EQ(paused, 10u);
    EXPECT_EQ(sleeps.size(), 7u) << "one long pause, four skipped, five of 1 ms";
}

TEST_F(SiteCrawlerTest, ASiteInAFolderResolvesAgainstTheFolderWithItsSlash) {
    const std::string folder = S + "/python3.11/html";
    // Relative links resolve against the folder with its slash. "../up.html" leaves the folder and
    // is dropped, while the absolute c-api link is kept.
    pages[folder + "/"] = Links({"library/index.html", "about/", "../up.html", "/python3.11/html/c-api/"});
    // "../about/" names the folder's about/ again and is not fetched twice.
    pages[folder + "/library/index.html"] = Links({"../about/", "os.html"});
    m_crawler.CrawlSite((folder + "/").c_str());
    EXPECT_EQ(fetched, (std::vector<std::string>{folder + "/", folder + "/library/index.html", folder + "/about/",
                                                 folder + "/c-api/", folder + "/library/os.html"}));
    EXPECT_EQ(Urls(m_doc), Sorted({folder + "/", folder + "/library/index.html", folder + "/about/", folder + "/c-api/",
                                   folder + "/library/os.html"}));
}

TEST_F(SiteCrawlerTest, AStartPageNamingAFileKeepsToItsFolderAndStaysFirstAsTyped) {
    const std::string start = S + "/docs/index.html";
    // The site is the /docs folder: /other.html is outside it, and "index.html" names the start
    // page again.
    pages[start] = Links({"a.html", "/docs/b.html", "/other.html", "sub/c.html", "index.html"});
    m_crawler.CrawlSite(start.c_str());
    EXPECT_EQ(fetched.front(), start);
    EXPECT_EQ(Urls(m_doc), Sorted({start, S + "/docs/a.html", S + "/docs/b.html", S + "/docs/sub/c.html"}));
}

TEST_F(SiteCrawlerTest, LinksOfARedirectedPageResolveAgainstTheAddressThatAnswered) {
    pages[S] = Links({"/es/howto"});
    // The answer came from the address with a slash, so "index.html" resolves to
    // /es/howto/index.html and not /es/index.html.
    answers[S + "/es/howto"] = Answer(200, Links({"index.html", "logging.html"}), S + "/es/howto/");
    m_crawler.CrawlSite(S.c_str());
    // The page is listed at the address that answered.
    EXPECT_EQ(Urls(m_doc), Sorted({S, S + "/es/howto/", S + "/es/howto/index.html", S + "/es/howto/logging.html"}));
}

TEST_F(SiteCrawlerTest, LinksAreTrimmedEscapedOnceAndDroppedWithControlCharacters) {
    // Blanks and tab at the ends are trimmed, so the https link becomes another site and is
    // dropped. UTF-8 and Latin-1 bytes are escaped in upper-case hex, an existing %20 is not
    // escaped again, and any inner control character drops the link.
    pages[S] = Links({" https://example.org/x", "\n /spaced.html\t", "name-   based.html", "caf\xc3\xa9.html",
                      "latin\xe9\xff.html", "rtl\xe2\x80\xae.html", "done%20already.html", "x&#1;y.html",
                      "x&#8;y.html", "tab\there.html", "line\nbreak.html", "s p&#x0D;.html"});
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(Urls(m_doc), Sorted({S, S + "/spaced.html", S + "/name-%20%20%20based.html", S + "/caf%C3%A9.html",
                                   S + "/latin%E9%FF.html", S + "/rtl%E2%80%AE.html", S + "/done%20already.html"}));
}

TEST_F(SiteCrawlerTest, CaseVariantsOfSchemeAndHostAreOneUrl) {
    // Scheme and host are case-folded while the path keeps its case, so /leaf and /Leaf are two
    // pages and the start typed in capitals is listed as S.
    pages[S] = Links({"HTTP://EXAMPLE.TEST:8080/leaf", "http://example.test:8080/leaf", "http://Example.Test:8080/Leaf"});
    m_crawler.CrawlSite("HTTP://Example.TEST:8080");
    EXPECT_EQ(Urls(m_doc), Sorted({S, S + "/Leaf", S + "/leaf"}));
    EXPECT_EQ(fetched, (std::vector<std::string>{S, S + "/leaf", S + "/Leaf"}));
}

TEST_F(SiteCrawlerTest, PagesTheSiteSaysDoNotExistAreRemovedAndEveryFailureLogged) {
    TraceLogReader log;
    // 404, 410 and 403 are removed, yet the 410 page's own link is still followed. The 500 page
    // and the time-out are kept, and every failure is logged.
    pages[S] = Links({"/gone404", "/gone410", "/broken500", "/slow", "/fine", "/forbidden"});
    answers[S + "/gone404"] = Answer(404);
    answers[S + "/gone410"] = Answer(410, Links({"/found-on-410"}));
    answers[S + "/broken500"] = Answer(500, "Server error");
    answers[S + "/forbidden"] = Answer(403);
    UrlDownloadResult timedOut;
    // Only the error is set, with no status, as for a request that timed out.
    timedOut.error = ERROR_INTERNET_TIMEOUT;
    answers[S + "/slow"] = CCrawlPage(timedOut);
    pages[S + "/fine"] = "no links";
    m_crawler.CrawlSite(S.c_str());
    EXPECT_EQ(Urls(m_doc), Sorted({S, S + "/broken500", S + "/fine", S + "/found-on-410", S + "/slow"}));
    EXPECT_EQ(m_crawler.GetStartFailure(), "");
    const std::vector<std::string> texts = log.Texts();
    for (const std::string& expected :
         {"Error 404 on " + S + "/gone404", "Error 410 on " + S + "/gone410", "Error 500 on " + S + "/broken500",
          "Error 403 on " + S + "/forbidden", "Can't load " + S + "/slow: The operation timed out."})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

// The reason follows "Can't load <address>" and a CRLF. urls is the expected list after the failed
// crawl; a 404 lists nothing.
struct StartFailureCase {
    const char* name;
    CCrawlPage page;
    const char* reason;
    std::vector<std::string> urls;
};

TEST_F(SiteCrawlerTest, AStartPageThatGivesNothingSaysWhy) {
    UrlDownloadResult unreachable;
    unreachable.error = ERROR_INTERNET_CANNOT_CONNECT;
    UrlDownloadResult offsite;
    offsite.status = 302;
    offsite.refusedRedirect = "http://localhost:9/page";
    const StartFailureCase cases[] = {
        {"unreachable", CCrawlPage(unreachable), "A connection with the server could not be established.", {S + "/"}},
        {"missing", Answer(404), "the server answered with status 404.", {}},
        {"broken", Answer(503, "Service unavailable"), "the server answered with status 503.", {S + "/"}},
        {"pdf", Answer(200, "%PDF-1.4", {}, "application/pdf"), "the page is not HTML (application/pdf).", {S + "/"}},
        {"offsite", CCrawlPage(offsite), "it redirects outside the site, to http://localhost:9/page.", {S + "/"}},
    };
    // The start page is listed at the address it was asked at, as typed.
    for (const StartFailureCase& c : cases) {
        // Reused for every case. Each case's list matches exactly, so each crawl starts from an
        // empty list.
        answers.clear();
        answers[S + "/"] = c.page;
        m_crawler.CrawlSite((S + "/").c_str());
        EXPECT_EQ(m_crawler.GetStartFailure(), CString(("Can't load " + S + "/\r\n" + c.reason).c_str())) << c.name;
        EXPECT_EQ(Urls(m_doc), c.urls) << c.name;
        EXPECT_EQ(m_monitor.statuses.back().rfind("Failed. Total ", 0), 0u) << c.name << ": " << m_monitor.statuses.back();
    }
    // A content type with a charset parameter still counts as HTML.
    answers[S + "/"] = Answer(200, Links({}), {}, "text/html; charset=utf-8");
    m_crawler.CrawlSite((S + "/").c_str());
    EXPECT_EQ(m_crawler.GetStartFailure(), "");
    EXPECT_EQ(m_monitor.statuses.back().rfind("Complete. Total ", 0), 0u) << m_monitor.statuses.back();
}

TEST_F(SiteCrawlerTest, TheTimeShownIsTheTimeThatPassed) {
    pages[S] = Links({"/a"});
    pages[S + "/a"] = "no links";
    // Each page takes a quarter of a second of waiting, as a slow server makes a crawl
    // wait without using the processor.
    onFetch = [](const std::string&) { ::Sleep(250); };
    const auto started = std::chrono::steady_clock::now();
    m_crawler.CrawlSite(S.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(m_monitor.statuses.back(), match, std::regex(R"(Complete\. Total 2\. Parse at (\d+\.\d\d) s\.)")))
        << m_monitor.statuses.back();
    const double shown = std::stod(match[1]);
    // The shown time must be within 10% plus 10 ms of the time measured around the crawl.
    EXPECT_NEAR(shown, wall, wall * 0.1 + 0.01);
}

}  // namespace
