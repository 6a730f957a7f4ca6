/*
 * Tests the URL download functions against TestHttpServer, a loopback server built once per suite
 * over a temporary site folder, and against an HTTPS server fixture. DownloadUrlText gives the
 * body as text, empty on failure. DownloadUrlToFile writes the body to a path, and
 * CreateDownloadTemporary makes uniquely named files beside such a path. DownloadUrl reports
 * status, error, content type and final address, and takes options that vet redirects and decide
 * whether to keep waiting. The app's GetUrlContent and DownloadToFile are checked for the agent
 * and referrer they send and the files they leave.
 */
#include "framework/app/url_download.h"

#include <afxinet.h>

#include "framework/app/based_app.h"
#include "tests/framework/app/app_test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tests/support/net/https_server_test.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/temp_home.h"

namespace {

using corvale::test::TestHttpServer;

// The /echo page sends this back as its first line.
constexpr const char* kAgent = "Corvale/1.0";

// Reads the whole file in binary mode, so a NUL byte and what follows it are kept.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

class UrlDownloadTest : public ::testing::Test {
protected:
    // The site folder and server are statics living for the whole suite; holding them by pointer
    // lets TearDownTestSuite decide when the server stops.
    static void SetUpTestSuite() {
        TestHttpServer::BypassProxiesForLoopback();
        site_ = new std::string(corvale::test::MakeTempFolder("corvale-site"));
        std::ofstream(*site_ + "/index.html") << "<html><a href=\"/a.html\">a</a></html>";
        server_ = new TestHttpServer(*site_);
    }
    static void TearDownTestSuite() {
        // The server is deleted before the folder name it serves from.
        delete server_;
        delete site_;
        server_ = nullptr;
        site_ = nullptr;
    }
    // Stops a test early if the shared server failed to start.
    void SetUp() override { ASSERT_TRUE(server_->running()); }

    // Fetches a path from the shared server as text, with the test agent and no referrer.
    static std::string Text(const std::string& path) {
        return static_cast<LPCTSTR>(DownloadUrlText(server_->url(path).c_str(), kAgent, nullptr));
    }

    static std::string* site_;
    static TestHttpServer* server_;
};

std::string* UrlDownloadTest::site_ = nullptr;
TestHttpServer* UrlDownloadTest::server_ = nullptr;

TEST_F(UrlDownloadTest, TextOfEachKindOfAnswer) {
    struct Case {
        const char* path;
        std::string text;
    } cases[] = {
        {"/index.html", "<html><a href=\"/a.html\">a</a></html>"},
        {"/status/200", "Status 200 body"},
        {"/status/404", ""},  // only 404 fails
        {"/status/500", "Status 500 body"},
        {"/status/403", "Status 403 body"},
        {"/missing.html", ""},
        {"/redirect/5", "Arrived"},
        {"/loop", ""},
        {"/nul", "before"},  // cut at the NUL byte
    };
    // Status 403 and 500 bodies come back as text; a missing file and a redirect loop give empty
    // text, while five redirects still end at "Arrived".
    for (const Case& c : cases) EXPECT_EQ(Text(c.path), c.text) << c.path;
}

TEST_F(UrlDownloadTest, LoopStopsAfterTenRedirects) {
    const int before = server_->requestCount("/loop");
    EXPECT_EQ(Text("/loop"), "");
    // Eleven requests are the first plus ten redirects before giving up; the count is a difference
    // because other tests on the shared server may have requested /loop too.
    EXPECT_EQ(server_->requestCount("/loop") - before, 11);
}

TEST_F(UrlDownloadTest, LargeBodyIsCutAtTheLimit) {
    const std::string text = Text("/bytes/12000000");
    // A 12,000,000-byte body comes back exactly kUrlTextLimit long.
    ASSERT_EQ(text.size(), static_cast<std::size_t>(kUrlTextLimit));
    // Every 99,991st byte is compared with the server's byte generator, which shows the text is
    // the start of the body without checking every byte.
    for (std::size_t i = 0; i < text.size(); i += 99991) ASSERT_EQ(text[i], TestHttpServer::BodyByte(i)) << "byte " << i;
}

TEST_F(UrlDownloadTest, EndlessBodyEndsAtTheLimitAndItsTransferStops) {
    // A server of its own, so its abandoned-body count starts at 0.
    TestHttpServer own;
    const std::string text = static_cast<LPCTSTR>(DownloadUrlText(own.url("/endless").c_str(), kAgent, nullptr));
    EXPECT_EQ(text.size(), static_cast<std::size_t>(kUrlTextLimit));
    // The server finds its client gone rather than sending for ever.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (own.endlessBodiesAbandoned() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    // Exactly one endless body was abandoned: the one this download cut at the limit.
    EXPECT_EQ(own.endlessBodiesAbandoned(), 1);
}

TEST_F(UrlDownloadTest, BodyJustUnderTheBoundIsWhole) {
    // 9,998,999 bytes come back whole, so kUrlTextLimit is at least that.
    EXPECT_EQ(Text("/bytes/9998999").size(), 9998999u);
    EXPECT_EQ(Text("/bytes/1").size(), 1u);
    // An empty body is a success, not a failure that also gives no text.
    const std::string target = corvale::test::MakeTempFolder("corvale-download") + "/empty.txt";
    EXPECT_TRUE(DownloadUrlToFile(server_->url("/bytes/0").c_str(), target.c_str(), kAgent, nullptr));
    EXPECT_EQ(FileText(target), "");
}

TEST_F(UrlDownloadTest, AgentAndReferrerReachTheServer) {
    const CString text = DownloadUrlText(server_->url("/echo").c_str(), kAgent, "http://home.invalid/");
    // /echo answers with the agent and the referrer, each on its own line.
    EXPECT_STREQ(text, "Corvale/1.0\nhttp://home.invalid/\n");
}

TEST_F(UrlDownloadTest, UnreachableOrUnparsableUrlGivesEmptyText) {
    const std::string unused = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/";
    // A port where nothing listens, an empty string, text that is no URL, an ftp URL and a null
    // pointer all give empty text.
    const char* urls[] = {unused.c_str(), "", "not a url", "ftp://127.0.0.1/file", nullptr};
    for (const char* url : urls) EXPECT_STREQ(DownloadUrlText(url, kAgent, nullptr), "") << (url ? url : "(null)");
}

TEST_F(UrlDownloadTest, HttpsInThePathDoesNotMakeTheRequestSecure) {
    // Were the request sent with secure transport, a plain server could not answer it.
    EXPECT_EQ(Text("/status/200?next=https://elsewhere.invalid/"), "Status 200 body");
}

TEST_F(UrlDownloadTest, FileGetsTheBodyByteForByte) {
    const std::string folder = corvale::test::MakeTempFolder("corvale-download");
    const std::string target = folder + "/page.bin";
    ASSERT_TRUE(DownloadUrlToFile(server_->url("/nul").c_str(), target.c_str(), kAgent, nullptr));
    // The file gets all 12 bytes of /nul, whereas the text form stops at the NUL after "before".
    EXPECT_EQ(FileText(target), std::string("before\0after", 12));

    // A status 500 body is saved like any other.
    ASSERT_TRUE(DownloadUrlToFile(server_->url("/status/500").c_str(), target.c_str(), kAgent, nullptr));
    EXPECT_EQ(FileText(target), "Status 500 body");
}

TEST_F(UrlDownloadTest, FailedFileDownloadLeavesTheOldFile) {
    const std::string folder = corvale::test::MakeTempFolder("corvale-download");
    const std::string target = folder + "/kept.txt";
    std::ofstream(target) << "old content";
    // A 404 and a redirect loop both fail and leave the existing file as it was.
    EXPECT_FALSE(DownloadUrlToFile(server_->url("/status/404").c_str(), target.c_str(), kAgent, nullptr));
    EXPECT_EQ(FileText(target), "old content");
    EXPECT_FALSE(DownloadUrlToFile(server_->url("/loop").c_str(), target.c_str(), kAgent, nullptr));
    EXPECT_EQ(FileText(target), "old content");
    // A target in a folder that does not exist fails.
    EXPECT_FALSE(DownloadUrlToFile(server_->url("/status/200").c_str(), (folder + "/no/such/folder/x").c_str(), kAgent, nullptr));
    const std::string missing = folder + "/never.txt";
    EXPECT_FALSE(DownloadUrlToFile(server_->url("/status/404").c_str(), missing.c_str(), kAgent, nullptr));
    // A failure where no file existed leaves no file behind.
    EXPECT_FALSE(FileExists(missing));
}

TEST_F(UrlDownloadTest, ServerThatNeverAnswersGivesEmptyTextAfterTheTimeout) {
    UrlDownloadTimeouts shortWait;
    // A receive timeout of 300 ms makes /slow fail quickly, for the text and the file download
    // alike.
    shortWait.receiveMs = 300;
    EXPECT_STREQ(DownloadUrlText(server_->url("/slow").c_str(), kAgent, nullptr, shortWait), "");
    const std::string target = corvale::test::MakeTempFolder("corvale-download") + "/slow.txt";
    EXPECT_FALSE(DownloadUrlToFile(server_->url("/slow").c_str(), target.c_str(), kAgent, nullptr, shortWait));
    EXPECT_FALSE(FileExists(target));
}

TEST_F(UrlDownloadTest, TemporaryFilesHaveUnguessableNamesAndAreMadeAnew) {
    const std::string folder = corvale::test::MakeTempFolder("corvale-download");
    const std::string target = folder + "/page.bin";
    CString first, second;
    HANDLE a = CreateDownloadTemporary(target.c_str(), first);
    HANDLE b = CreateDownloadTemporary(target.c_str(), second);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    CloseHandle(a);
    CloseHandle(b);
    // Two calls for the same target give two different files.
    EXPECT_STRNE(first, second);
    // The part between the target's name and ".download" carries 64 random bits.
    const std::string name = static_cast<LPCTSTR>(first);
    ASSERT_EQ(name.rfind(target + ".", 0), 0u);
    // For a target ending in page.bin the name is the target, a dot, 16 characters and
    // ".download": 1 + 16 + 9 = 26 characters longer than the target.
    EXPECT_EQ(name.size(), target.size() + 1 + 16 + std::string(".download").size());
    EXPECT_TRUE(FileExists(name));
    EXPECT_TRUE(FileExists(static_cast<LPCTSTR>(second)));
    // An empty target gives no file.
    EXPECT_EQ(CreateDownloadTemporary("", first), INVALID_HANDLE_VALUE);
}

TEST_F(UrlDownloadTest, LinkPlantedBesideTheTargetIsNeverWrittenThrough) {
    const std::string folder = corvale::test::MakeTempFolder("corvale-download");
    const std::string target = folder + "/page.bin";
    const std::string victim = folder + "/victim.txt";
    std::ofstream(victim) << "precious";
    // Links under the names the download once used: the process number and a counter.
    for (int n = 0; n < 4; ++n) {
        const std::string planted = target + "." + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n) + ".download";
        // Each link points at victim, so a write through any of them would change its content.
        ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    }
    ASSERT_TRUE(DownloadUrlToFile(server_->url("/status/200").c_str(), target.c_str(), kAgent, nullptr));
    EXPECT_EQ(FileText(target), "Status 200 body");
    // The download still succeeds and the linked file keeps its content.
    EXPECT_EQ(FileText(victim), "precious");
}

TEST_F(UrlDownloadTest, TrickledBodyEndsAtTheTotalLimit) {
    UrlDownloadTimeouts limits;
    // The default total limit is 120,000 ms, two minutes.
    EXPECT_EQ(limits.totalMs, 120000u);
    limits.totalMs = 800;
    // With the whole download capped at 800 ms, the trickled body ends in empty text, not the part
    // already received.
    EXPECT_STREQ(DownloadUrlText(server_->url("/trickle/50").c_str(), kAgent, nullptr, limits), "");
}

class SecureDownloadTest : public corvale::test::HttpsServerTest {};

TEST_F(SecureDownloadTest, RedirectsMayMoveUpToHttpsButNeverDownToHttp) {
    // Makes the download trust the HTTPS fixture's test CA.
    setenv("CORVALE_CA_FILE", certificates_->caFile().c_str(), 1);
    TestHttpServer plain;
    ASSERT_TRUE(plain.running());
    const std::string down = server_->url("/goto?to=" + plain.url("/status/200"));
    // An HTTPS page redirecting to plain HTTP gives empty text, and the plain server is not asked
    // at all.
    EXPECT_STREQ(DownloadUrlText(down.c_str(), kAgent, nullptr), "");
    EXPECT_EQ(plain.requestCount("/status/200"), 0);
    const std::string up = plain.url("/goto?to=" + server_->url("/status/200"));
    // A plain page redirecting to HTTPS is followed.
    EXPECT_STREQ(DownloadUrlText(up.c_str(), kAgent, nullptr), "Status 200 body");
}

TEST_F(SecureDownloadTest, UntrustedCertificateGivesEmptyText) {
    EXPECT_STREQ(DownloadUrlText(server_->url("/status/200").c_str(), kAgent, nullptr), "");
}

TEST_F(SecureDownloadTest, TrustedCertificateGivesTheBody) {
    setenv("CORVALE_CA_FILE", certificates_->caFile().c_str(), 1);
    EXPECT_STREQ(DownloadUrlText(server_->url("/status/200").c_str(), kAgent, nullptr), "Status 200 body");
    // Over HTTPS too, a 404 gives empty text.
    EXPECT_STREQ(DownloadUrlText(server_->url("/status/404").c_str(), kAgent, nullptr), "");
}

}  // namespace

namespace {

// The application's own download: its agent is the product, its referrer the home page,
// and a save file is gone once the text is read back from it.
TEST_F(UrlDownloadTest, TheApplicationNamesItselfAndRemovesTheSaveFile) {
    corvale::framework::testing::AppInTempFolder folder;
    CBasedApp& app = folder.app;
    // GetUrlContent sends the app's user agent and its home page as referrer, which /echo returns
    // line by line.
    EXPECT_EQ(std::string(app.GetUrlContent(server_->url("/echo").c_str(), "")),
              std::string(app.GetUserAgent()) + "\n" + std::string(app.GetHomePageUrl()) + "\n");
    EXPECT_EQ(app.GetUserAgent(), "Corvale") << "the product (this program has no version), never its path";

    const std::string saveFile = folder.Path("page.html");
    EXPECT_EQ(std::string(app.GetUrlContent(server_->url("/index.html").c_str(), saveFile.c_str())),
              "<html><a href=\"/a.html\">a</a></html>");
    // Reading the text back removes the save file.
    EXPECT_FALSE(FileExists(saveFile));

    const std::string target = folder.Path("body.bin");
    // DownloadToFile writes the full 3000-byte body, and fails on a 404.
    EXPECT_TRUE(app.DownloadToFile(server_->url("/bytes/3000").c_str(), target.c_str()));
    EXPECT_EQ(FileText(target).size(), 3000u);
    EXPECT_FALSE(app.DownloadToFile(server_->url("/status/404").c_str(), folder.Path("none.bin").c_str()));
}

}  // namespace

namespace {

TEST_F(UrlDownloadTest, DownloadTellsTheStatusTheTypeAndTheAddressThatAnswered) {
    struct Case {
        const char* path;
        DWORD status;
        const char* text;
        const char* finalPath;
        const char* contentType;
    };
    const Case cases[] = {
        {"/index.html", 200, "<html><a href=\"/a.html\">a</a></html>", "/index.html", "text/html"},
        {"/redirect/2", 200, "Arrived", "/redirect/0", "text/plain"},
        {"/status/404", 404, "", "/status/404", ""},
        {"/status/410", 410, "Status 410 body", "/status/410", "text/plain"},
        {"/status/500", 500, "Status 500 body", "/status/500", "text/plain"},
    };
    for (const Case& c : cases) {
        const UrlDownloadResult result = DownloadUrl(server_->url(c.path).c_str(), kAgent, nullptr, {});
        EXPECT_EQ(result.status, c.status) << c.path;
        // An HTTP answer of any status, 404 included, leaves error at 0.
        EXPECT_EQ(result.error, 0u) << c.path;
        EXPECT_STREQ(result.text, c.text) << c.path;
        // finalUrl is the address that answered after redirects, so /redirect/2 ends at
        // /redirect/0.
        EXPECT_STREQ(result.finalUrl, server_->url(c.finalPath).c_str()) << c.path;
        if (c.status != 404) {
            EXPECT_STREQ(result.contentType, c.contentType) << c.path;
        }
    }
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/";
    const UrlDownloadResult unreachable = DownloadUrl(nowhere.c_str(), kAgent, nullptr, {});
    EXPECT_EQ(unreachable.status, 0u);
    // Nothing answered, so status stays 0 and error holds the WinINet connect failure.
    EXPECT_EQ(unreachable.error, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
}

TEST_F(UrlDownloadTest, ARedirectTheCallerRefusesIsNotFollowed) {
    TestHttpServer other;
    ASSERT_TRUE(other.running());
    const std::string elsewhere = other.url("/status/200");
    std::vector<std::string> asked;
    UrlDownloadOptions options;
    // The callback gets the URL being redirected from and the Location as sent, and returns the
    // absolute URL to follow or an empty string to refuse.
    options.redirectTarget = [&](const CString& from, const CString& location) {
        asked.push_back(std::string(from) + " -> " + std::string(location));
        // Only the server's own addresses are followed.
        const CString absolute = location.Left(1) == "/" ? CString(server_->url(std::string(location)).c_str()) : location;
        return absolute.Find(server_->url("/").c_str()) == 0 ? absolute : CString();
    };
    const UrlDownloadResult followed = DownloadUrl(server_->url("/redirect/1").c_str(), kAgent, nullptr, options);
    EXPECT_EQ(followed.status, 200u);
    EXPECT_STREQ(followed.text, "Arrived");
    EXPECT_STREQ(followed.finalUrl, server_->url("/redirect/0").c_str());
    ASSERT_EQ(asked.size(), 1u);
    // The relative Location reaches the callback unchanged.
    EXPECT_EQ(asked[0], server_->url("/redirect/1") + " -> /redirect/0");

    const UrlDownloadResult refused =
        DownloadUrl(server_->url("/goto?to=" + elsewhere).c_str(), kAgent, nullptr, options);
    // A refused redirect leaves the 302 as the answer with no text and names the refused address,
    // and the other server is never asked.
    EXPECT_EQ(refused.status, 302u);
    EXPECT_STREQ(refused.text, "");
    EXPECT_STREQ(refused.refusedRedirect, elsewhere.c_str());
    EXPECT_EQ(other.requestCount("/status/200"), 0);
}

TEST_F(UrlDownloadTest, ADownloadTheCallerStopsWaitingForEndsCancelled) {
    int waits = 0;
    UrlDownloadOptions options;
    // keepWaiting returns true on its first two calls and false on the third, which cancels the
    // download.
    options.keepWaiting = [&waits] { return ++waits < 3; };
    const UrlDownloadResult result = DownloadUrl(server_->url("/slow").c_str(), kAgent, nullptr, options);
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(result.error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_STREQ(result.text, "");
}

}  // namespace
