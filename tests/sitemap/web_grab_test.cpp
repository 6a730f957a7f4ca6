// The web page grabber against loopback servers: schemes, chunks and rates, error
// answers, the status texts, time-outs, a proxy and HTTPS.
#include "sitemap/web_grab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/clock.h"
#include "tests/framework/app/app_test_folder.h"
#include "tests/sitemap/recording_proxy.h"
#include "tests/support/net/https_server_test.h"
#include "tests/support/net/test_http_server.h"

namespace {

using corvale::test::TestHttpServer;

// A status window that moves the virtual clock by two seconds at each chunk.
class CClockMovingStatus : public CWnd {
public:
    // This is off by default, so only the rate test sees time pass between chunks.
    bool moveClock = false;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Only texts starting with "Read" move the virtual clock, by 2000 ms before the text is
        // set. Each chunk's report therefore lands two seconds after the previous one, while
        // connection texts leave the time alone.
        if (message == WM_SETTEXT && moveClock && lParam &&
            std::string(reinterpret_cast<const char*>(lParam)).rfind("Read", 0) == 0)
            corvale::clock::Advance(2000);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WebGrabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestHttpServer::BypassProxiesForLoopback(); }
    void SetUp() override {
        // Under the virtual clock, elapsed time moves only when a test advances it, which makes
        // rates exact; TearDown switches it back off.
        corvale::clock::UseVirtualClock(true);
        // A plain top-level window stands in for the status bar; its window text is the last
        // status the grabber set.
        m_status.CreateEx(0, nullptr, "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 40), nullptr, 0);
    }
    void TearDown() override {
        m_status.DestroyWindow();
        corvale::clock::UseVirtualClock(false);
    }
    std::string StatusWindowText() {
        CString text;
        m_status.GetWindowText(text);
        return std::string(text);
    }

    corvale::framework::testing::AppInTempFolder m_app;
    TestHttpServer m_server;
    CClockMovingStatus m_status;
};

TEST_F(WebGrabTest, UrlWithoutSchemeIsFetchedOverHttp) {
    CWebGrab grab;
    CString body;
    std::string url = m_server.url("/bytes/100").substr(std::string("http://").size());
    EXPECT_EQ(grab.Download(url.c_str(), body, "Grabber"), 100u);
    EXPECT_EQ(body.GetLength(), 100);
    EXPECT_EQ(grab.GetStatusCode(), 200u);
    EXPECT_EQ(m_server.requestCount("/bytes/100"), 1);
    EXPECT_NE(std::string(grab.GetRawHeaders()).find("HTTP/1.1 200"), std::string::npos);
    EXPECT_NE(std::string(grab.GetRawHeaders()).find("\r\n"), std::string::npos);
    EXPECT_EQ(std::string(grab.GetStatusText()), "") << "the kept status is emptied at the end";
}

TEST_F(WebGrabTest, ShortBodyArrivesInOneChunkWithinTheSameSecond) {
    CWebGrab grab;
    CString body;
    EXPECT_EQ(grab.Download(m_server.url("/bytes/3000").c_str(), body, "Grabber", &m_status), 3000u);
    EXPECT_EQ(StatusWindowText(), "Read 3000 bytes");
    EXPECT_DOUBLE_EQ(grab.GetRate(), 3000.0) << "no time passed: the rate holds the byte count";
}

TEST_F(WebGrabTest, RateIsShownOnceTheClockMoved) {
    CWebGrab grab;
    CString body;
    m_status.moveClock = true;
    EXPECT_EQ(grab.Download(m_server.url("/bytes/10000").c_str(), body, "Grabber", &m_status), 10000u);
    // Chunks of at most 4095 bytes: 4095 at 0 s, 8190 at 2 s, 10000 at 4 s.
    EXPECT_EQ(StatusWindowText(), "Read 10000 bytes (2.4 Kb/s)");
    // The rate is in kilobytes per second over the elapsed time: 10000 / 1024 / 4 ≈ 2.44, which
    // the status text shows with one decimal as 2.4.
    EXPECT_NEAR(grab.GetRate(), 10000.0 / 1024 / 4, 1e-5) << "times are kept in days, so a little rounding";
    // Every byte is checked against the server's pattern, so the chunks must be joined in order
    // with nothing lost or repeated.
    for (int i = 0; i < body.GetLength(); ++i)
        ASSERT_EQ(body[i], TestHttpServer::BodyByte(static_cast<std::size_t>(i))) << i;
}

TEST_F(WebGrabTest, ErrorAnswerStillGivesItsBody) {
    CWebGrab grab;
    CString body;
    // The 15 is the length of the error page "Status 404 body", returned even though the status is
    // not 200.
    EXPECT_EQ(grab.Download(m_server.url("/status/404").c_str(), body), 15u);
    EXPECT_EQ(std::string(body), "Status 404 body");
    EXPECT_EQ(grab.GetStatusCode(), 404u);
}

TEST_F(WebGrabTest, EveryDownloadFirstEmptiesItsResults) {
    CWebGrab grab;
    CString body;
    ASSERT_EQ(grab.Download(m_server.url("/bytes/10").c_str(), body), 10u);
    // No one listens on this port, so the connection is refused and every result left by the
    // previous download has to be cleared.
    std::string refused = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/";
    EXPECT_EQ(grab.Download(refused.c_str(), body), 0u);
    EXPECT_TRUE(body.IsEmpty());
    EXPECT_TRUE(grab.GetRawHeaders().IsEmpty());
    EXPECT_EQ(grab.GetStatusCode(), 0u);
    EXPECT_FALSE(grab.GetErrorMessage().IsEmpty()) << "the internet error's text is kept";
}

TEST_F(WebGrabTest, StatusTextsOfTheCallbackCodes) {
    CWebGrabSession session("Grabber", &m_status);
    char host[] = "example.test";
    // The first word is dwResult 1 and the second dwError 0x2EFE. The length passed decides
    // whether both are printed, as 8 hex digits each.
    DWORD words[2] = {1, 0x2EFE};
    // Codes with a host string print it after their text, code 60 gives an empty text, and codes
    // the session does not know give "Unknown status: " and the number.
    struct Case {
        DWORD code;
        void* info;
        DWORD length;
        const char* text;
    } cases[] = {
        {10, host, sizeof(host), "Resolving name for example.test"},
        {11, host, sizeof(host), "Resolved name for example.test"},
        {20, nullptr, 0, "Connecting to socket address "},
        {21, nullptr, 0, "Connected to socket address"},
        {30, nullptr, 0, "Sending request..."},
        {31, nullptr, 0, "Request sent"},
        {41, nullptr, 0, "Response received"},
        {50, nullptr, 0, "Closing the connection to the server"},
        {51, nullptr, 0, "Connection to the server closed"},
        {60, nullptr, 0, ""},
        {100, words, 8, "Request complete, dwResult = 00000001, dwError = 00002EFE"},
        {100, words, 4, "Request complete"},
        {110, nullptr, 0, "Unknown status: 110"},
        {7, nullptr, 0, "Unknown status: 7"},
    };
    for (const Case& c : cases) {
        session.OnStatusCallback(1, c.code, c.info, c.length);
        EXPECT_EQ(std::string(session.GetStatusText()), c.text) << c.code;
        EXPECT_EQ(StatusWindowText(), c.text) << c.code;
    }
    // After a shown text, codes 40 and 70 change nothing, so the text set last stays.
    session.ShowStatus("kept");
    for (DWORD code : {40u, 70u}) {
        session.OnStatusCallback(1, code, nullptr, 0);
        EXPECT_EQ(std::string(session.GetStatusText()), "kept") << code;
    }
    // A 600-byte host name must come through whole in the status text.
    std::string longHost(600, 'h');
    session.OnStatusCallback(1, 10, longHost.data(), static_cast<DWORD>(longHost.size()));
    EXPECT_EQ(std::string(session.GetStatusText()), "Resolving name for " + longHost) << "no fixed buffer";
    session.Close();
}

TEST_F(WebGrabTest, ReceiveTimeOutEndsASilentServer) {
    // The time-out has to pass in real time against the /slow path, which never answers, so this
    // test turns the virtual clock off again.
    corvale::clock::UseVirtualClock(false);
    CWebGrab grab;
    grab.SetTimeOut(300);
    CString body;
    EXPECT_EQ(grab.Download(m_server.url("/slow").c_str(), body), 0u);
    EXPECT_FALSE(grab.GetErrorMessage().IsEmpty());
    // When a download fails, its status text is replaced by the error message.
    EXPECT_EQ(std::string(grab.GetStatusText()), std::string(grab.GetErrorMessage()));
}

TEST_F(WebGrabTest, ProxyOptionSendsTheRequestThroughTheProxy) {
    corvale::test::RecordingProxy proxy;
    CWebGrab grab;
    // The body and request line come from the proxy, never from far-away.test. A request sent
    // through a proxy names the absolute URL in its first line.
    grab.SetProxy("127.0.0.1", proxy.port());
    CString body;
    EXPECT_EQ(grab.Download("http://far-away.test/page.html", body), 7u);
    EXPECT_EQ(std::string(body), "proxied");
    EXPECT_EQ(proxy.FirstLine(), "GET http://far-away.test/page.html HTTP/1.1");
}

class WebGrabHttpsTest : public corvale::test::HttpsServerTest {};

TEST_F(WebGrabHttpsTest, SecureUrlIsFetchedWithTheTrustedAuthority) {
    corvale::framework::testing::AppInTempFolder app;
    // The grabber trusts the test authority only through this variable, which
    // HttpsServerTest::TearDown unsets after the test.
    setenv("CORVALE_CA_FILE", certificates_->caFile().c_str(), 1);
    CWebGrab grab;
    CString body;
    EXPECT_EQ(grab.Download(server_->url("/bytes/50").c_str(), body), 50u);
    EXPECT_EQ(grab.GetStatusCode(), 200u);
}

TEST_F(WebGrabHttpsTest, UntrustedCertificateIsRefused) {
    corvale::framework::testing::AppInTempFolder app;
    CWebGrab grab;
    CString body;
    // Without CORVALE_CA_FILE the server's certificate cannot be verified, so nothing is read and
    // an error text is kept.
    EXPECT_EQ(grab.Download(server_->url("/bytes/50").c_str(), body), 0u);
    EXPECT_FALSE(grab.GetErrorMessage().IsEmpty());
}

}  // namespace
