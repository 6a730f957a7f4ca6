// The site-link collector on a loopback server, its link rule, its stop, and the
// element event sinks and download-control refresh.
#include "browser/site_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/browser/dom_page_fixture.h"
#include "tests/platform/web/page_server.h"

namespace corvale::browser::testing {
namespace {

using corvale::web::testing::PageServer;

// Each row passes a link as found on the page under the site; a null kept value means the link
// must be rejected.
TEST(FilterSiteLinkTest, KeepsOnlyLinksInsideTheSite) {
    const CString site = "http://site.com/docs";
    const CString page = "http://site.com/docs/index.html";
    struct Case {
        const char* link;
        const char* kept;  // null: skipped
    } cases[] = {
        {"", nullptr},
        {"/docs/a.html", "http://site.com/docs/a.html"},
        {"b.html", "http://site.com/docs/b.html"},
        {"/docs/sub/", "http://site.com/docs/sub"},
        {"x.gif", nullptr},
        {"x.GIF", "http://site.com/docs/x.GIF"},
        {"file.zip", nullptr},
        {"page.php?a=1?b=2", "http://site.com/docs/page.php?a=1"},
        {"mailto:me@site.com", nullptr},
        {"HTTP://SITE.COM/docs/c.html", "http://SITE.COM/docs/c.html"},
        {"http://site.com.other.net/docs/x.html", nullptr},
        {"http://other/?u=http://site.com/docs", nullptr},
        {"http://site.com:8080/docs/x.html", nullptr},
        {"https://site.com/docs/x.html", nullptr},
        {"/docsets/x.html", nullptr},
        {"/other.html", nullptr},
    };
    for (const Case& c : cases) {
        CString kept;
        bool keep = FilterSiteLink(page, site, c.link, kept);
        EXPECT_EQ(keep, c.kept != nullptr) << c.link;
        // The comparison ignores case, so these rows check the text of the kept address, not its
        // letter case.
        if (keep && c.kept) {
            EXPECT_EQ(kept.CompareNoCase(c.kept), 0) << c.link << " -> " << static_cast<LPCTSTR>(kept);
        }
    }
    CString kept;
    // An "@" in the path is kept as part of the path, not read as a user name before a host.
    EXPECT_TRUE(FilterSiteLink("http://localhost/", "http://localhost", "/user@home", kept));
    EXPECT_EQ(kept, "http://localhost/user@home");
}

class SiteLinksTest : public DomPageTest {
protected:
    // Read in binary so the file's line ends reach the comparison unchanged.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    PageServer m_server;
};

TEST_F(SiteLinksTest, ASiteWithoutLinksGivesItsAddress) {
    m_server.Serve("/", "<p>no links</p>");
    CString site = m_server.Url("/").c_str();
    // With no file name, the result is only the site address followed by a newline.
    EXPECT_EQ(m_ctrl.CollectSiteLinks(site, ""), site + "\n");
}

TEST_F(SiteLinksTest, TheWalkFollowsInternalLinksSortedOnceEach) {
    m_server.Serve("/", "<a href='/b.html'>b</a><a href='a.html'>a</a><a href='x.gif'>g</a>"
                        "<a href='http://127.0.0.1.other.net/'>o</a>");
    m_server.Serve("/a.html", "<a href='/b.html'>b</a><a href='c.html?x=1'>c</a>");
    m_server.Serve("/b.html", "<a href='/'>home</a>");
    m_server.Serve("/c.html", "end");
    std::string root = m_server.Url("/");
    // The root address without its last "/".
    std::string base = root.substr(0, root.size() - 1);
    std::string file = m_folder + "/links.txt";
    CString text = m_ctrl.CollectSiteLinks(root.c_str(), file.c_str());
    // The home link loses its last "/", so it is listed beside the site as given.
    std::string expected = base + "\n" + root + "\n" + base + "/a.html\n" + base + "/b.html\n" + base + "/c.html\n";
    EXPECT_EQ(std::string(text), expected);
    // The text file is written with the platform's line ends.
    std::string inFile;
    for (char c : expected)
        inFile += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(ReadFile(file), inFile);
    // The walk fetches /c.html once, although it is found only by following a link from another
    // page.
    EXPECT_EQ(m_server.RequestsFor("/c.html"), 1);
}

class CStoppingWnd : public CWnd {
public:
    CHtmlCtrl* ctrl = nullptr;
    // The stop message is posted on this thread before the walk starts, so the stop can only land
    // if CollectSiteLinks dispatches queued messages while it runs.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 1) {
            ctrl->StopCollectSiteLinks();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SiteLinksTest, AStopRequestEndsTheWalkWithoutAFile) {
    m_server.Serve("/", "<a href='/a.html'>a</a><a href='/b.html'>b</a>");
    m_server.Serve("/a.html", "<a href='/c.html'>c</a>");
    CStoppingWnd stopper;
    stopper.ctrl = &m_ctrl;
    stopper.CreateEx(0, nullptr, "stopper", WS_OVERLAPPEDWINDOW, CRect(0, 0, 10, 10), nullptr, 0);
    stopper.PostMessage(WM_USER + 1);
    std::string file = m_folder + "/stopped.txt";
    CString site = m_server.Url("/").c_str();
    // A stopped walk returns just the site address and writes no file, and the page it links to is
    // never requested.
    EXPECT_EQ(m_ctrl.CollectSiteLinks(site, file.c_str()), site + "\n");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(m_server.RequestsFor("/a.html"), 0);
    stopper.DestroyWindow();
}

TEST_F(SiteLinksTest, SinksForEveryElementAndTheDownloadControlReload) {
    m_server.Serve("/page.html", "<p id='a'>a</p><p id='b'>b</p>");
    m_ctrl.Navigate(m_server.Url("/page.html").c_str());
    IHTMLDocument2* document = GetDomDocument(m_ctrl, nullptr);
    IHTMLElementCollection* all = GetAllCollection(document, true);
    ASSERT_TRUE(all);
    LONG length = 0;
    all->get_length(&length);
    all->Release();
    m_ctrl.AttachEventSinksToAllElements();
    // One sink is attached per element in the document's full collection.
    EXPECT_EQ(m_ctrl.m_arrEventSinks.GetSize(), length);
    // A null element gets no sink and is reported as failure.
    EXPECT_FALSE(m_ctrl.AttachElementEventSink(nullptr));
    EXPECT_EQ(m_server.RequestsFor("/page.html"), 1);
    EXPECT_EQ(m_ctrl.ApplyDownloadControl(), S_OK);
    // Applying the download control reloads the page, seen here as a second request to the server.
    EXPECT_EQ(m_server.RequestsFor("/page.html"), 2);
}

}  // namespace
}  // namespace corvale::browser::testing
