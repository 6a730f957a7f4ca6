/*
 * Tests the page rank checksum and the percent encoding of queries, then GetPageRank and
 * GetCitationIndex against RankService. RankService is a loopback HTTP server whose answer body
 * each test sets and which records every request target. PageRankTest points both host settings of
 * an app in a temporary folder at that server, so the lookups go there. With no host set, or a
 * port where nothing listens, the lookups give their not-available texts.
 */
#include "framework/app/page_rank.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/based_app.h"
#include "tests/framework/app/app_test_folder.h"
#include "tests/support/net/test_http_server.h"

namespace {

using corvale::framework::testing::AppInTempFolder;
using corvale::test::TestHttpServer;

// Turns the text into its character codes and checksums all of them.
int Checksum(const char* text) {
    CArray<int, int> codes;
    StringToCharCodes(text, codes);
    return PageRankChecksum(codes, static_cast<int>(codes.GetSize()));
}

TEST(PageRankChecksumTest, KnownQueries) {
    struct Case {
        const char* query;
        int checksum;
    } cases[] = {
        {"info:http://www.example.com/", 540747202},
        {"info:http://a.b/", -696427238},
        {"info:http://example.org/caf\xC3\xA9.html", 954596740},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Checksum(c.query), c.checksum) << c.query;
}

TEST(PageRankChecksumTest, BytesAreSigned) {
    CArray<int, int> codes;
    StringToCharCodes("a\xC3", codes);
    ASSERT_EQ(codes.GetSize(), 2);
    EXPECT_EQ(codes[0], 'a');
    // The byte 0xC3 is 195 unsigned and comes back as 195 − 256 = −61, so bytes above 127 enter
    // the checksum as negative codes.
    EXPECT_EQ(codes[1], -61);
}

TEST(PageRankChecksumTest, PercentEncoding) {
    EXPECT_EQ(PercentEncode("info:http://www.example.com/"), "info%3Ahttp%3A%2F%2Fwww.example.com%2F");
    // Letters, digits and - _ . ~ stay as they are; a space, & and each byte above 127 become %XX.
    EXPECT_EQ(PercentEncode("A-z_0.9~ &\xC3\xA9"), "A-z_0.9~%20%26%C3%A9");
}

// A service on 127.0.0.1 that records every request target and answers with the
// body the test sets.
class RankService {
public:
    RankService() {
        // The handler runs on the server's thread, so the target list and the answer are shared
        // with the test thread under m_mutex.
        m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_targets.push_back(request.target);
            response.set_content(m_answer, "text/plain");
        });
        // One request per connection, so that stopping never waits for an idle client.
        m_server.set_keep_alive_max_count(1);
        // The server picks a free port on the loopback address only; Host() builds the URL from
        // that port.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits, with a bounded number of yields, until the server thread is listening, so the
        // first request of a test is not refused.
        for (int i = 0; i < 1000000 && !m_server.is_running(); ++i)
            std::this_thread::yield();
    }
    ~RankService() {
        // stop must come before join, since listen_after_bind returns only once the server is
        // stopped.
        m_server.stop();
        m_thread.join();
    }
    RankService(const RankService&) = delete;
    RankService& operator=(const RankService&) = delete;

    std::string Host() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    void Answer(const std::string& body) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_answer = body;
    }
    std::vector<std::string> Targets() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_targets;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::string m_answer;
    std::vector<std::string> m_targets;
};

class PageRankTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestHttpServer::BypassProxiesForLoopback(); }
    void UseHosts(const std::string& host) {
        m_app.app.WriteProfileString("Settings", "PageRankHost", host.c_str());
        m_app.app.WriteProfileString("Settings", "CitationIndexHost", host.c_str());
    }
    AppInTempFolder m_app;
    RankService m_service;
};

TEST_F(PageRankTest, TheRequestCarriesTheChecksumAndTheEncodedQuery) {
    UseHosts(m_service.Host());
    m_service.Answer("Rank_1:0:5\n");
    // The long form puts "   Page Rank : " before the rank; passing true gives the rank alone.
    EXPECT_EQ(m_app.app.GetPageRank("http://www.example.com/", false), "   Page Rank : 5");
    EXPECT_EQ(m_app.app.GetPageRank("www.example.com/", true), "5") << "http:// is added without a scheme";
    ASSERT_EQ(m_service.Targets().size(), 2u);
    const std::string expected =
        "/search?client=navclient-auto&ch=6540747202&features=Rank&q=info%3Ahttp%3A%2F%2Fwww.example.com%2F";
    EXPECT_EQ(m_service.Targets()[0], expected);
    EXPECT_EQ(m_service.Targets()[1], expected);

    m_app.app.GetPageRank("HTTPS://a.b/", true);
    // The scheme is kept in its own case, so HTTPS reaches the query as written.
    EXPECT_EQ(m_service.Targets()[2].substr(m_service.Targets()[2].find("&q=")), "&q=info%3AHTTPS%3A%2F%2Fa.b%2F")
        << "a URL with a scheme keeps it";
}

TEST_F(PageRankTest, AnswersWithoutARank) {
    UseHosts(m_service.Host());
    struct Case {
        const char* answer;
        const char* rank;
    } cases[] = {
        {"Rank_1:0:5\n", "5"},
        {"junk\nRank_1:1:10\nmore", "10"},
        {"Rank_7\n", "Rank_7"},
        {"no rank here", "0"},
        {"Rank_1:0:5", ""},
    };
    // A Rank_ line gives the number after its colons; a Rank_ line without a colon gives the line
    // itself; a body with no Rank_ line gives 0; a Rank_ line not ended by a newline gives empty
    // text.
    for (const Case& c : cases) {
        m_service.Answer(c.answer);
        EXPECT_EQ(m_app.app.GetPageRank("http://a.b/", true), c.rank) << c.answer;
    }
}

TEST_F(PageRankTest, NoServiceGivesNotAvailable) {
    // With no host setting nothing is requested at all, as the empty target list shows.
    EXPECT_EQ(m_app.app.GetPageRank("http://a.b/", true), "n/a") << "no host set";
    EXPECT_EQ(m_app.app.GetCitationIndex("http://a.b/"), "NA");
    EXPECT_TRUE(m_service.Targets().empty());
    // A port where nothing listens fails the connection and gives the same texts.
    UseHosts("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()));
    EXPECT_EQ(m_app.app.GetPageRank("http://a.b/", false), "   Page Rank : n/a") << "a stopped server";
    EXPECT_EQ(m_app.app.GetCitationIndex("http://a.b/"), "NA");
}

TEST_F(PageRankTest, CitationIndex) {
    UseHosts(m_service.Host());
    struct Case {
        const char* answer;
        const char* index;
    } cases[] = {
        {"<p class=\"errmsg\">Citation index: <b>12&#151;34</b></p>", "<b>1234"},
        {"<p class=\"errmsg\">Index is 42</b>", "42"},
        {"<p>nothing</p>", "NA"},
        {"<p class=\"errmsg\">no end", "NA"},
    };
    // Only a body with both an errmsg paragraph and a closing </b> gives an index; the first case
    // shows &#151; removed and the leading <b> kept.
    for (const Case& c : cases) {
        m_service.Answer(c.answer);
        EXPECT_EQ(m_app.app.GetCitationIndex("http://a.b/"), c.index) << c.answer;
    }
    // The URL goes onto the path as it is, unencoded.
    EXPECT_EQ(m_service.Targets()[0], "/yca/cy/ch/http://a.b/");
}

}  // namespace
