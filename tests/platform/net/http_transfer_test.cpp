/*
 * Tests of HttpTransfer against loopback servers: a transfer is built from a URL, a method,
 * settings and an optional status callback, then Send runs the request, StatusCode, RawHeaders and
 * EffectiveUrl describe the answer, Read hands out the body until it returns false or zero bytes,
 * and Close ends it. Most tests share one suite-wide TestHttpServer; those that count connections
 * or status steps start their own so that earlier traffic does not count. Failures are checked as
 * error codes from LastError, and where it matters, through the text CInternetException gives for
 * them. HTTPS cases use a fixture with its own certificates, trusted through the CORVALE_CA_FILE
 * variable or a settings field.
 */
#include "platform/net/http_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/internet_exception.h"
#include "platform/net/wininet_defs.h"
#include "tests/support/net/raw_answer_server.h"
#include "tests/support/net/https_server_test.h"
#include "tests/support/net/test_http_server.h"

namespace corvale::net {
namespace {

using corvale::test::TestHttpServer;

class HttpTransferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestHttpServer::BypassProxiesForLoopback();
        server_ = new TestHttpServer();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    // Stops each test early, with a clear message, when the shared server failed to start.
    void SetUp() override { ASSERT_TRUE(server_->running()) << "the loopback server did not start"; }

    // Reads in chunks of piece bytes until Read fails or gives zero bytes; a failed read also ends
    // the loop, so the body may be partial.
    static std::string ReadAll(HttpTransfer& transfer, std::size_t piece = 1000) {
        std::string body;
        std::vector<char> buffer(piece);
        std::size_t got = 0;
        while (transfer.Read(buffer.data(), buffer.size(), got) && got > 0) body.append(buffer.data(), got);
        return body;
    }

    // Shared by every test in the suite, so per-path request counts already include earlier tests.
    static TestHttpServer* server_;
};

TestHttpServer* HttpTransferTest::server_ = nullptr;

// Non-2xx statuses still come with their bodies, redirects are followed to the final answer, and
// the body may hold NUL bytes.
TEST_F(HttpTransferTest, StatusAndBodyOfFixedAnswers) {
    struct Case {
        std::string path;
        DWORD status;
        std::string body;
    } cases[] = {
        {"/status/200", 200, "Status 200 body"},
        {"/status/404", 404, "Status 404 body"},
        {"/status/500", 500, "Status 500 body"},
        {"/redirect/3", 200, "Arrived"},
        {"/nul", 200, std::string("before\0after", 12)},
    };
    for (const Case& c : cases) {
        // Empty braces give default settings, which follow redirects.
        HttpTransfer transfer(server_->url(c.path), "GET", {});
        ASSERT_TRUE(transfer.Send()) << c.path << ": error " << transfer.LastError();
        EXPECT_EQ(transfer.StatusCode(), c.status) << c.path;
        EXPECT_EQ(ReadAll(transfer), c.body) << c.path;
    }
}

// After two redirects, RawHeaders and EffectiveUrl describe only the last response.
TEST_F(HttpTransferTest, RawHeadersAreThoseOfTheFinalResponse) {
    HttpTransfer transfer(server_->url("/redirect/2"), "GET", {});
    ASSERT_TRUE(transfer.Send());
    const std::string& headers = transfer.RawHeaders();
    // rfind at position 0 is a prefix test: the headers must begin with the final status line.
    EXPECT_EQ(headers.rfind("HTTP/1.1 200", 0), 0u) << headers;
    EXPECT_EQ(headers.find("Location"), std::string::npos) << headers;
    // The raw headers keep their closing blank line.
    EXPECT_EQ(headers.substr(headers.size() - 4), "\r\n\r\n");
    EXPECT_EQ(transfer.EffectiveUrl(), server_->url("/redirect/0"));
}

// A redirect loop fails once kMaxRedirects redirects have been followed.
TEST_F(HttpTransferTest, RedirectLoopStopsAfterTenFollowed) {
    HttpTransfer transfer(server_->url("/loop"), "GET", {});
    // Counted from here because the shared server may already have seen this path.
    const int before = server_->requestCount("/loop");
    EXPECT_FALSE(transfer.Send());
    EXPECT_EQ(transfer.LastError(), static_cast<DWORD>(ERROR_HTTP_REDIRECT_FAILED));
    // The first request plus one per followed redirect: with kMaxRedirects of 10, 11 requests.
    EXPECT_EQ(server_->requestCount("/loop") - before, 1 + HttpTransfer::kMaxRedirects);
}

// With following off, the 302 itself is the result, body and all.
TEST_F(HttpTransferTest, RedirectsAreNotFollowedWhenSwitchedOff) {
    TransferSettings settings;
    settings.followRedirects = false;
    HttpTransfer transfer(server_->url("/redirect/1"), "GET", settings);
    ASSERT_TRUE(transfer.Send());
    EXPECT_EQ(transfer.StatusCode(), 302u);
    EXPECT_EQ(ReadAll(transfer), "Moved");
}

// 333 is odd so that chunks do not line up with the server's writes; every chunk must fit the
// buffer.
TEST_F(HttpTransferTest, ReadHandsOutAtMostTheRequestedCount) {
    HttpTransfer transfer(server_->url("/bytes/100000"), "GET", {});
    ASSERT_TRUE(transfer.Send());
    std::string body;
    char buffer[333];
    std::size_t got = 0;
    while (transfer.Read(buffer, sizeof buffer, got) && got > 0) {
        ASSERT_LE(got, sizeof buffer);
        body.append(buffer, got);
    }
    ASSERT_EQ(body.size(), 100000u);
    // Every 997th byte is compared with the server's byte pattern rather than all 100000.
    for (std::size_t i = 0; i < body.size(); i += 997) ASSERT_EQ(body[i], TestHttpServer::BodyByte(i)) << "byte " << i;
}

// Reads about three megabytes of an endless body, then checks that Close stops any further
// reading.
TEST_F(HttpTransferTest, EndlessBodyStreamsAndStopsWhenClosed) {
    HttpTransfer transfer(server_->url("/endless"), "GET", {});
    ASSERT_TRUE(transfer.Send());
    std::size_t total = 0;
    char buffer[4096];
    std::size_t got = 0;
    while (total < 3'000'000 && transfer.Read(buffer, sizeof buffer, got) && got > 0) total += got;
    EXPECT_GE(total, 3'000'000u);
    transfer.Close();
    // Read after Close fails instead of going on with the stream.
    EXPECT_FALSE(transfer.Read(buffer, sizeof buffer, got));
}

// With nothing listening on the port, Send fails with the cannot-connect code.
TEST_F(HttpTransferTest, UnusedPortCannotConnect) {
    HttpTransfer transfer("http://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/", "GET", {});
    EXPECT_FALSE(transfer.Send());
    EXPECT_EQ(transfer.LastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
}

// The first case answers with a bare body and no status line; the second sends a Location header
// of 1 MiB (1 << 20 bytes). Each must fail with its own code, and that code's text must name the
// cause.
TEST_F(HttpTransferTest, AnswersThatAreNotHttpOneOrTooLargeToReadNameTheirCause) {
    struct Case {
        const char* name;
        std::string answer;
        DWORD error;
        const char* textHas;
    } cases[] = {
        {"HTTP/0.9: the body alone", "<html>no status line, no headers</html>\n", ERROR_HTTP_DOWNLEVEL_SERVER,
         "HTTP/1.x"},
        {"a Location header of a megabyte",
         "HTTP/1.1 302 Found\r\nLocation: /" + std::string(1 << 20, 'a') + "\r\nContent-Length: 0\r\n\r\n",
         ERROR_HTTP_INVALID_SERVER_RESPONSE, "response"},
    };
    for (const Case& c : cases) {
        corvale::test::RawAnswerServer server(c.answer);
        ASSERT_TRUE(server.running()) << c.name;
        HttpTransfer transfer(server.url("/"), "GET", {});
        EXPECT_FALSE(transfer.Send()) << c.name;
        EXPECT_EQ(transfer.LastError(), c.error) << c.name;
        char text[512] = "";
        // GetErrorMessage must find a text for the code, and the text must hold the expected
        // words.
        ASSERT_TRUE(CInternetException(transfer.LastError()).GetErrorMessage(text, sizeof text)) << c.name;
        EXPECT_NE(std::string(text).find(c.textHas), std::string::npos) << c.name << ": " << text;
    }
}

// Tries 199 libcurl results times 4 end points times 5 verify results, 3980 combinations, and
// requires a message text for every error code InternetErrorOfTransfer gives back.
TEST(InternetErrorOfTransferTest, EveryErrorTheLayerGivesHasAText) {
    // Each of libcurl's results, at each point a transfer may end, and each certificate
    // check result: whatever error comes of it, the user can be told what it means.
    for (int code = 1; code < 200; ++code)
        for (int point = 0; point < 4; ++point)
            for (long verify : {0L, 2L, 9L, 23L, 50L}) {
                // point counts how far the answer got: 0 nothing, 1 started, 2 status line read, 3
                // headers read too.
                TransferEnd end;
                end.answerStarted = point >= 1;
                end.statusLineRead = point >= 2;
                end.headersRead = point >= 3;
                end.verifyResult = verify;
                const DWORD error = InternetErrorOfTransfer(code, end);
                char text[512] = "";
                EXPECT_TRUE(CInternetException(error).GetErrorMessage(text, sizeof text))
                    << "libcurl's " << code << " gives " << error << ", which has no text";
            }
}

// With a 300 ms receive limit and a path that never answers, Send fails with the time-out code.
TEST_F(HttpTransferTest, ServerThatNeverAnswersTimesOut) {
    TransferSettings settings;
    settings.receiveTimeoutMs = 300;
    HttpTransfer transfer(server_->url("/slow"), "GET", settings);
    EXPECT_FALSE(transfer.Send());
    EXPECT_EQ(transfer.LastError(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
}

// The path sends ten digits and then nothing more: the first Read gets them and the second times
// out.
TEST_F(HttpTransferTest, BodyThatStallsTimesOut) {
    TransferSettings settings;
    settings.receiveTimeoutMs = 300;
    HttpTransfer transfer(server_->url("/stall"), "GET", settings);
    ASSERT_TRUE(transfer.Send());
    char buffer[100];
    std::size_t got = 0;
    ASSERT_TRUE(transfer.Read(buffer, sizeof buffer, got));
    EXPECT_EQ(std::string(buffer, got), "0123456789");
    EXPECT_FALSE(transfer.Read(buffer, sizeof buffer, got));
    EXPECT_EQ(transfer.LastError(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
}

// The echo path answers with the agent and the referrer it received, each on a line of its own.
TEST_F(HttpTransferTest, AgentAndReferrerAreSent) {
    TransferSettings settings;
    settings.agent = "Corvale/1.0";
    settings.referrer = "http://example.invalid/home";
    HttpTransfer transfer(server_->url("/echo"), "GET", settings);
    ASSERT_TRUE(transfer.Send());
    EXPECT_EQ(ReadAll(transfer), "Corvale/1.0\nhttp://example.invalid/home\n");
}

// Transfers one after another on one thread: none carries anything of the one before
// it, whatever that one set or however it ended.
TEST_F(HttpTransferTest, TransfersInTurnKeepNothingOfTheOneBefore) {
    // Settings that differ from the defaults in agent, referrer and redirect following, so any of
    // them leaking into a later transfer would show.
    TransferSettings sent;
    sent.agent = "Corvale/1.0";
    sent.referrer = "http://example.invalid/home";
    sent.followRedirects = false;
    {
        HttpTransfer first(server_->url("/echo"), "GET", sent);
        ASSERT_TRUE(first.Send());
        EXPECT_EQ(ReadAll(first), "Corvale/1.0\nhttp://example.invalid/home\n");
    }
    {
        // Closed in the middle of an endless body.
        HttpTransfer endless(server_->url("/endless"), "GET", {});
        // The transfer is destroyed without Close while the body is still coming.
        ASSERT_TRUE(endless.Send());
        char buffer[100];
        std::size_t got = 0;
        ASSERT_TRUE(endless.Read(buffer, sizeof buffer, got));
    }
    {
        // A HEAD answer has no body, so ReadAll returns empty.
        HttpTransfer head(server_->url("/status/200"), "HEAD", sent);
        ASSERT_TRUE(head.Send());
        EXPECT_EQ(ReadAll(head), "");
    }
    HttpTransfer plain(server_->url("/echo"), "GET", {});
    ASSERT_TRUE(plain.Send()) << plain.LastError();
    EXPECT_EQ(plain.StatusCode(), 200u);
    // Two empty lines mean no agent and no referrer were sent, and a full body came back after the
    // HEAD.
    EXPECT_EQ(ReadAll(plain), "\n\n") << "no agent, no referrer, and a body after a HEAD";
    // Redirects are followed again, although the first transfer turned them off.
    HttpTransfer followed(server_->url("/redirect/2"), "GET", {});
    ASSERT_TRUE(followed.Send());
    EXPECT_EQ(followed.StatusCode(), 200u);
    EXPECT_EQ(ReadAll(followed), "Arrived");
}

// Its own server, so connectionCount counts only these five transfers; each body is read to its
// end, which leaves the connection for the next request.
TEST_F(HttpTransferTest, ConnectionIsKeptAliveBetweenTransfers) {
    TestHttpServer own;
    for (int i = 0; i < 5; ++i) {
        HttpTransfer transfer(own.url("/status/200"), "GET", {});
        ASSERT_TRUE(transfer.Send());
        ReadAll(transfer);
    }
    EXPECT_EQ(own.connectionCount(), 1);
}

// Four threads of 20 transfers each on the shared server; 80 means every transfer got its whole
// 5000-byte body.
TEST_F(HttpTransferTest, ThreadsFetchSideBySide) {
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&good] {
            for (int i = 0; i < 20; ++i) {
                HttpTransfer transfer(server_->url("/bytes/5000"), "GET", {});
                if (transfer.Send() && ReadAll(transfer).size() == 5000) ++good;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(good.load(), 80);
}

// A fresh server with no kept connection, so the name resolving and connecting steps come before
// the request steps.
TEST_F(HttpTransferTest, StatusStepsAreReportedInOrder) {
    TestHttpServer own;
    std::vector<DWORD> steps;
    HttpTransfer transfer(own.url("/status/200"), "GET", {},
                          [&steps](DWORD status, const void*, DWORD) { steps.push_back(status); });
    ASSERT_TRUE(transfer.Send());
    const std::vector<DWORD> expected = {
        INTERNET_STATUS_RESOLVING_NAME,  INTERNET_STATUS_NAME_RESOLVED,      INTERNET_STATUS_CONNECTING_TO_SERVER,
        INTERNET_STATUS_CONNECTED_TO_SERVER, INTERNET_STATUS_SENDING_REQUEST, INTERNET_STATUS_REQUEST_SENT,
        INTERNET_STATUS_RECEIVING_RESPONSE, INTERNET_STATUS_RESPONSE_RECEIVED, INTERNET_STATUS_REQUEST_COMPLETE,
    };
    EXPECT_EQ(steps, expected);
}

// The status steps of Close depend on whether the body was read to its end.
TEST_F(HttpTransferTest, ClosingDuringTheBodyClosesTheConnection) {
    std::vector<DWORD> steps;
    HttpTransfer transfer(server_->url("/endless"), "GET", {},
                          [&steps](DWORD status, const void*, DWORD) { steps.push_back(status); });
    ASSERT_TRUE(transfer.Send());
    char buffer[100];
    std::size_t got = 0;
    ASSERT_TRUE(transfer.Read(buffer, sizeof buffer, got));
    // Clears the steps of Send and Read, so only those from Close are left.
    steps.clear();
    transfer.Close();
    const std::vector<DWORD> expected = {INTERNET_STATUS_CLOSING_CONNECTION, INTERNET_STATUS_CONNECTION_CLOSED};
    EXPECT_EQ(steps, expected);

    // A body read to its end leaves the connection to the next request: nothing is closed.
    HttpTransfer whole(server_->url("/status/200"), "GET", {},
                       [&steps](DWORD status, const void*, DWORD) { steps.push_back(status); });
    ASSERT_TRUE(whole.Send());
    ReadAll(whole);
    steps.clear();
    whole.Close();
    // No steps at all: the connection is kept rather than closed.
    EXPECT_TRUE(steps.empty());
}

// At one byte per 50 ms, a 1000 ms total limit lets about twenty bytes through before the transfer
// ends.
TEST_F(HttpTransferTest, TrickledBodyEndsAtTheTotalLimit) {
    // A byte every 50 ms keeps the receive time-out from ever firing; the total limit ends it.
    TransferSettings settings;
    settings.receiveTimeoutMs = 60000;
    settings.totalTimeoutMs = 1000;
    HttpTransfer transfer(server_->url("/trickle/50"), "GET", settings);
    ASSERT_TRUE(transfer.Send()) << "error " << transfer.LastError();
    std::string body;
    char byte = 0;
    std::size_t got = 0;
    while (transfer.Read(&byte, 1, got) && got > 0) body += byte;
    EXPECT_EQ(transfer.LastError(), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    EXPECT_GT(body.size(), 1u) << "bytes kept arriving until the limit";
    // The default total limit is 120000 ms.
    EXPECT_EQ(TransferSettings{}.totalTimeoutMs, 120000u) << "two minutes unless set";
}

// A redirect from http to https is refused unless settings allow it.
TEST_F(HttpTransferTest, RedirectToHttpsFailsUnlessAllowed) {
    // An unused port, so a followed redirect can only fail to connect.
    const std::string secure = "https://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/status/200";
    HttpTransfer refused(server_->url("/goto?to=" + secure), "GET", {});
    EXPECT_FALSE(refused.Send());
    EXPECT_EQ(refused.LastError(), static_cast<DWORD>(ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR));
    // Allowed, the redirect is followed: to a port where nothing listens.
    TransferSettings settings;
    settings.allowRedirectToHttps = true;
    HttpTransfer followed(server_->url("/goto?to=" + secure), "GET", settings);
    // Cannot-connect rather than the refusal code shows the redirect was followed.
    EXPECT_FALSE(followed.Send());
    EXPECT_EQ(followed.LastError(), static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
    // Redirects within one scheme are never in question.
    HttpTransfer plain(server_->url("/goto?to=" + server_->url("/status/200")), "GET", {});
    ASSERT_TRUE(plain.Send());
    EXPECT_EQ(ReadAll(plain), "Status 200 body");
}

// The base fixture provides the HTTPS server_ and its certificates_.
class HttpsTransferTest : public corvale::test::HttpsServerTest {};

// The HTTPS server is trusted through the CA file variable, then redirects to a plain server.
TEST_F(HttpsTransferTest, RedirectFromHttpsToHttpFailsUnlessAllowed) {
    setenv("CORVALE_CA_FILE", certificates_->caFile().c_str(), 1);
    TestHttpServer plain;
    ASSERT_TRUE(plain.running());
    const std::string url = server_->url("/goto?to=" + plain.url("/status/200"));
    std::vector<DWORD> steps;
    HttpTransfer refused(url, "GET", {}, [&steps](DWORD status, const void*, DWORD) { steps.push_back(status); });
    EXPECT_FALSE(refused.Send());
    EXPECT_EQ(refused.LastError(), static_cast<DWORD>(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR));
    // The refusal happens before any request goes to the plain server.
    EXPECT_EQ(plain.requestCount("/status/200"), 0) << "nothing went out in the clear";
    // No redirect step is reported when the redirect is refused.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), DWORD(INTERNET_STATUS_REDIRECT)), 0);

    TransferSettings settings;
    settings.allowRedirectToHttp = true;
    HttpTransfer followed(url, "GET", settings);
    ASSERT_TRUE(followed.Send()) << "error " << followed.LastError();
    // Allowed, the transfer ends at the plain server's URL.
    EXPECT_EQ(followed.EffectiveUrl(), plain.url("/status/200"));
    std::string body;
    char buffer[64];
    std::size_t got = 0;
    while (followed.Read(buffer, sizeof buffer, got) && got > 0) body.append(buffer, got);
    EXPECT_EQ(body, "Status 200 body");
}

// A CA file set in the environment adds to systemCaFile instead of replacing it.
TEST_F(HttpsTransferTest, ExtraAuthoritiesAddToTheSystemStoreRatherThanReplaceIt) {
    corvale::test::TestCertificates other;
    ASSERT_TRUE(other.ok());
    // The environment names an authority that did not sign the server's certificate.
    setenv("CORVALE_CA_FILE", other.caFile().c_str(), 1);
    // The server's authority is among the system's: the extra file leaves it trusted.
    TransferSettings settings;
    settings.systemCaFile = certificates_->caFile();
    HttpTransfer kept(server_->url("/status/200"), "GET", settings);
    ASSERT_TRUE(kept.Send()) << "error " << kept.LastError();
    EXPECT_EQ(kept.StatusCode(), 200u);
    // Trusted by neither the system nor the extra file: still refused.
    settings.systemCaFile = other.caFile();
    HttpTransfer unknown(server_->url("/status/200"), "GET", settings);
    EXPECT_FALSE(unknown.Send());
    EXPECT_EQ(unknown.LastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
}

// With no CA file naming the test authority, the server's certificate is refused.
TEST_F(HttpsTransferTest, UntrustedAuthorityIsRefused) {
    HttpTransfer transfer(server_->url("/status/200"), "GET", {});
    EXPECT_FALSE(transfer.Send());
    EXPECT_EQ(transfer.LastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
}

// With the test authority's file in the environment, the same request succeeds.
TEST_F(HttpsTransferTest, TrustedAuthorityIsAccepted) {
    setenv("CORVALE_CA_FILE", certificates_->caFile().c_str(), 1);
    HttpTransfer transfer(server_->url("/status/200"), "GET", {});
    ASSERT_TRUE(transfer.Send()) << "error " << transfer.LastError();
    EXPECT_EQ(transfer.StatusCode(), 200u);
}

// A certificate that does not cover the host name used is refused with its own code.
TEST_F(HttpsTransferTest, NameOutsideTheCertificateIsRefused) {
    setenv("CORVALE_CA_FILE", certificates_->caFile().c_str(), 1);
    // The certificate names 127.0.0.1 only; reach the same server by the name localhost.
    std::string url = server_->url("/status/200");
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    HttpTransfer transfer(url, "GET", {});
    EXPECT_FALSE(transfer.Send());
    EXPECT_EQ(transfer.LastError(), static_cast<DWORD>(ERROR_INTERNET_SEC_CERT_CN_INVALID));
}

// Only the scheme counts, matched regardless of case; "https" later in the URL does not make it
// secure.
TEST(IsSecureUrlTest, SchemeDecidesNotTheRest) {
    struct Case {
        const char* url;
        bool secure;
    } cases[] = {
        {"https://a.example/", true},
        {"HTTPS://a.example/", true},
        {"http://a.example/https://b", false},
        {"http://a.example/", false},
        {"ftp://https://", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSecureUrl(c.url), c.secure) << c.url;
}

}  // namespace
}  // namespace corvale::net
