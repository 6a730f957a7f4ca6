#include "platform/net/internet_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/win_error.h"
#include "tests/support/net/test_http_server.h"

namespace {

using corvale::test::TestHttpServer;

class InternetSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestHttpServer::BypassProxiesForLoopback();
        server_ = new TestHttpServer();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->running()); }

    // Sends a GET for the path through a connection of the session; the error code of
    // the exception, or 0 when it was sent.
    static DWORD Send(CInternetSession& session, const std::string& path, std::unique_ptr<CHttpConnection>& connection,
                      std::unique_ptr<CHttpFile>& file) {
        connection.reset(session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server_->port())));
        file.reset(connection->OpenRequest("GET", path.c_str(), nullptr, 1, nullptr, nullptr,
                                           INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE));
        try {
            file->SendRequest();
        } catch (CInternetException* e) {
            const DWORD code = e->m_dwError;
            e->Delete();
            return code;
        }
        return 0;
    }

    static std::string ReadAll(CFile& file) {
        std::string body;
        char buffer[1000];
        while (UINT got = file.Read(buffer, sizeof buffer)) body.append(buffer, got);
        return body;
    }

    static TestHttpServer* server_;
};

TestHttpServer* InternetSessionTest::server_ = nullptr;

TEST_F(InternetSessionTest, RequestGivesStatusAndBody) {
    CInternetSession session("Corvale/1.0", 1, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    ASSERT_EQ(Send(session, "/status/500", connection, file), 0u);
    DWORD status = 0;
    ASSERT_TRUE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 500u);
    EXPECT_EQ(ReadAll(*file), "Status 500 body");
    file->Close();
    connection->Close();
}

TEST_F(InternetSessionTest, ReadFillsTheBufferUntilTheEnd) {
    CInternetSession session;
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    ASSERT_EQ(Send(session, "/bytes/2500", connection, file), 0u);
    char buffer[1000];
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 1000u);
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 1000u);
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 500u);
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
}

TEST_F(InternetSessionTest, FileReadsForwardOnly) {
    CInternetSession session;
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    ASSERT_EQ(Send(session, "/bytes/3000", connection, file), 0u);
    EXPECT_EQ(file->GetLength(), 3000u);
    char buffer[1200];
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 1200u);
    EXPECT_EQ(file->GetPosition(), 1200u);
    const auto errorOf = [](auto&& call) {
        DWORD error = 0;
        try {
            call();
        } catch (CInternetException* e) {
            error = e->m_dwError;
            e->Delete();
        }
        return error;
    };
    const DWORD invalid = ERROR_INTERNET_INVALID_OPERATION;
    EXPECT_EQ(errorOf([&] { file->Seek(0, CFile::begin); }), invalid);
    EXPECT_EQ(errorOf([&] { file->Write("x", 1); }), invalid);
    EXPECT_EQ(errorOf([&] { file->SetLength(0); }), invalid);
    EXPECT_EQ(ReadAll(*file).size(), 1800u);
}

TEST_F(InternetSessionTest, StatusCodeIsUnknownBeforeSending) {
    CInternetSession session;
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server_->port())));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest(HTTP_VERB_GET, "/status/200"));
    DWORD status = 1;
    EXPECT_FALSE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    char buffer[10];
    EXPECT_THROW(
        {
            try {
                file->Read(buffer, sizeof buffer);
            } catch (CInternetException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
}

TEST_F(InternetSessionTest, FailuresThrowTheirCodes) {
    struct Case {
        std::string path;
        DWORD timeoutMs;
        INTERNET_PORT port;
        DWORD error;
    } cases[] = {
        {"/slow", 200, static_cast<INTERNET_PORT>(server_->port()), ERROR_INTERNET_TIMEOUT},
        {"/", 30000, static_cast<INTERNET_PORT>(TestHttpServer::UnusedPort()), ERROR_INTERNET_CANNOT_CONNECT},
        {"/loop", 30000, static_cast<INTERNET_PORT>(server_->port()), ERROR_HTTP_REDIRECT_FAILED},
    };
    for (const Case& c : cases) {
        CInternetSession session;
        ASSERT_TRUE(session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, c.timeoutMs));
        std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", c.port));
        std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", c.path.c_str()));
        DWORD thrown = 0;
        DWORD_PTR context = 0;
        try {
            file->SendRequest();
        } catch (CInternetException* e) {
            thrown = e->m_dwError;
            context = e->m_dwContext;
            e->Delete();
        }
        EXPECT_EQ(thrown, c.error) << c.path;
        EXPECT_EQ(context, 1u) << c.path;
    }
}

TEST_F(InternetSessionTest, QueryInfoGivesHeadersInTheirForms) {
    CInternetSession session;
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    ASSERT_EQ(Send(session, "/status/200", connection, file), 0u);

    CString text;
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_RAW_HEADERS_CRLF, text));
    const std::string raw = static_cast<LPCTSTR>(text);
    EXPECT_EQ(raw.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << raw;
    EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n") << raw;

    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, text));
    EXPECT_STREQ(text, "text/plain");
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_STATUS_TEXT, text));
    EXPECT_STREQ(text, "OK");
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_VERSION, text));
    EXPECT_STREQ(text, "HTTP/1.1");
    DWORD length = 0;
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH, length));
    EXPECT_EQ(length, 15u);  // "Status 200 body"

    char custom[64] = "content-length";
    DWORD size = sizeof custom;
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_CUSTOM, custom, &size));
    EXPECT_STREQ(custom, "15");
    EXPECT_EQ(size, 2u);

    char small[4];
    size = sizeof small;
    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_CONTENT_TYPE, small, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, 11u);  // "text/plain" and its NUL

    EXPECT_FALSE(file->QueryInfo(HTTP_QUERY_LOCATION, text));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HTTP_HEADER_NOT_FOUND));

    char block[512];
    size = sizeof block;
    ASSERT_TRUE(file->QueryInfo(HTTP_QUERY_RAW_HEADERS, block, &size));
    EXPECT_STREQ(block, "HTTP/1.1 200 OK");  // lines end in NUL
}

TEST_F(InternetSessionTest, OpenUrlSendsAtOnce) {
    CInternetSession session("Corvale/1.0");
    std::unique_ptr<CStdioFile> file(
        session.OpenURL(server_->url("/redirect/2").c_str(), 1, INTERNET_FLAG_TRANSFER_BINARY | INTERNET_FLAG_RELOAD));
    ASSERT_NE(file, nullptr);
    auto* http = dynamic_cast<CHttpFile*>(file.get());
    ASSERT_NE(http, nullptr);
    DWORD status = 0;
    ASSERT_TRUE(http->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(ReadAll(*file), "Arrived");
    EXPECT_STREQ(http->GetFileURL(), server_->url("/redirect/0").c_str());
}

TEST_F(InternetSessionTest, OpenUrlRefusesOtherSchemes) {
    CInternetSession session;
    const struct {
        const char* url;
        DWORD error;
    } cases[] = {
        {"ftp://127.0.0.1/file", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"no scheme at all", ERROR_INTERNET_INVALID_URL},
    };
    for (const auto& c : cases) {
        DWORD thrown = 0;
        try {
            delete session.OpenURL(c.url);
        } catch (CInternetException* e) {
            thrown = e->m_dwError;
            e->Delete();
        }
        EXPECT_EQ(thrown, c.error) << c.url;
    }
}

TEST_F(InternetSessionTest, ReadStringGivesLinesWithoutTheirEnds) {
    CInternetSession session("Agent Line");
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server_->port())));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", "/echo", "http://referrer.invalid/"));
    file->SendRequest();
    CString line;
    ASSERT_TRUE(file->ReadString(line));
    EXPECT_STREQ(line, "Agent Line");
    ASSERT_TRUE(file->ReadString(line));
    EXPECT_STREQ(line, "http://referrer.invalid/");
    EXPECT_FALSE(file->ReadString(line));
}

class RecordingSession : public CInternetSession {
public:
    RecordingSession() : CInternetSession("Recorder") {}
    void OnStatusCallback(DWORD_PTR context, DWORD status, LPVOID, DWORD) override {
        contexts.push_back(context);
        steps.push_back(status);
    }
    std::vector<DWORD_PTR> contexts;
    std::vector<DWORD> steps;
};

TEST_F(InternetSessionTest, StatusCallbackSeesEachStepWhileEnabled) {
    TestHttpServer own;  // a fresh server, so that the connection is new
    RecordingSession session;
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(own.port())));
    std::unique_ptr<CHttpFile> quiet(connection->OpenRequest("GET", "/status/200", nullptr, 7));
    quiet->SendRequest();
    ReadAll(*quiet);  // a body left unread would drop the connection instead of keeping it
    quiet->Close();
    EXPECT_TRUE(session.steps.empty()) << "no callback before it is enabled";

    ASSERT_TRUE(session.EnableStatusCallback(TRUE));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", "/status/200", nullptr, 7));
    file->SendRequest();
    ReadAll(*file);
    file->Close();
    const std::vector<DWORD> expected = {
        INTERNET_STATUS_HANDLE_CREATED,     INTERNET_STATUS_SENDING_REQUEST,   INTERNET_STATUS_REQUEST_SENT,
        INTERNET_STATUS_RECEIVING_RESPONSE, INTERNET_STATUS_RESPONSE_RECEIVED, INTERNET_STATUS_REQUEST_COMPLETE,
        INTERNET_STATUS_HANDLE_CLOSING,
    };
    EXPECT_EQ(session.steps, expected) << "the kept-alive connection is reused: no name resolution or connecting";
    for (DWORD_PTR context : session.contexts) EXPECT_EQ(context, 7u);
}

// A program on one thread keeps its window answering while a request waits: a session
// that asks hears about the wait, and closing the session there cancels the request as
// closing its handle does. Sessions that do not ask hear nothing new.
class CancellingSession : public CInternetSession {
public:
    void OnStatusCallback(DWORD_PTR, DWORD status, LPVOID, DWORD) override {
        if (status != INTERNET_STATUS_WAITING)
            return;
        if (++waits == 3)
            Close();
    }
    int waits = 0;
};

TEST_F(InternetSessionTest, ClosingTheSessionWhileARequestWaitsCancelsIt) {
    CancellingSession session;
    session.EnableStatusCallback(TRUE);
    ASSERT_TRUE(session.SetOption(INTERNET_OPTION_WAITING_NOTICES, 1u));
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Send(session, "/slow", connection, file), static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_EQ(session.waits, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "the answer that never comes is not awaited";
    file->Close();
    connection->Close();

    CancellingSession unasked;
    unasked.EnableStatusCallback(TRUE);
    DWORD shortWait = 300;
    ASSERT_TRUE(unasked.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, &shortWait, sizeof shortWait));
    EXPECT_EQ(Send(unasked, "/slow", connection, file), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
    EXPECT_EQ(unasked.waits, 0);
    file.reset();
    connection.reset();
}

TEST_F(InternetSessionTest, TimeoutOptionsAreKept) {
    CInternetSession session;
    DWORD value = 0;
    ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_CONNECT_TIMEOUT, value));
    EXPECT_EQ(value, 30000u);
    ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_RECEIVE_TIMEOUT, value));
    EXPECT_EQ(value, 30000u);
    DWORD shorter = 1500;
    ASSERT_TRUE(session.SetOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, &shorter, sizeof shorter));
    ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_RECEIVE_TIMEOUT, value));
    EXPECT_EQ(value, 1500u);
    WORD wrongSize = 5;
    EXPECT_FALSE(session.SetOption(INTERNET_OPTION_CONNECT_TIMEOUT, &wrongSize, sizeof wrongSize));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_BAD_OPTION_LENGTH));
    EXPECT_FALSE(session.SetOption(9999, 1u));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INTERNET_INVALID_OPTION));
}

TEST_F(InternetSessionTest, TotalTimeoutIsSettableAndEndsATrickledBody) {
    CInternetSession session;
    DWORD value = 0;
    ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_TOTAL_TIMEOUT, value));
    EXPECT_EQ(value, 120000u);
    ASSERT_TRUE(session.SetOption(INTERNET_OPTION_TOTAL_TIMEOUT, 800u));
    ASSERT_TRUE(session.QueryOption(INTERNET_OPTION_TOTAL_TIMEOUT, value));
    EXPECT_EQ(value, 800u);
    std::unique_ptr<CHttpConnection> connection;
    std::unique_ptr<CHttpFile> file;
    ASSERT_EQ(Send(session, "/trickle/50", connection, file), 0u);
    DWORD error = 0;
    try {
        ReadAll(*file);
    } catch (CInternetException* e) {
        error = e->m_dwError;
        e->Delete();
    }
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_TIMEOUT));
}

TEST_F(InternetSessionTest, RedirectAcrossSchemesFollowsTheRequestFlags) {
    const std::string secure = "https://127.0.0.1:" + std::to_string(TestHttpServer::UnusedPort()) + "/";
    const std::string path = "/goto?to=" + secure;
    CInternetSession session;
    std::unique_ptr<CHttpConnection> connection(
        session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(server_->port())));
    struct Case {
        DWORD flags;
        DWORD error;
    } cases[] = {
        {0, ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR},
        {INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP, ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR},
        {INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS, ERROR_INTERNET_CANNOT_CONNECT},  // followed, to a closed port
    };
    for (const Case& c : cases) {
        std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", path.c_str(), nullptr, 1, nullptr, nullptr, c.flags));
        DWORD error = 0;
        try {
            file->SendRequest();
        } catch (CInternetException* e) {
            error = e->m_dwError;
            e->Delete();
        }
        EXPECT_EQ(error, c.error) << std::hex << c.flags;
    }
}

TEST_F(InternetSessionTest, NamedProxyIsUsed) {
    // The loopback server stands in as the proxy: the request reaches it naming the
    // whole URL of a server that does not exist.
    TestHttpServer proxy;
    CInternetSession session("Proxied", 1, INTERNET_OPEN_TYPE_PROXY,
                             ("127.0.0.1:" + std::to_string(proxy.port())).c_str(), nullptr, 0);
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("site.invalid", static_cast<INTERNET_PORT>(80)));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", "/page.html"));
    file->SendRequest();
    EXPECT_EQ(proxy.requestCount("http://site.invalid:80/page.html") + proxy.requestCount("http://site.invalid/page.html"), 1);
}

TEST(CInternetExceptionTest, MessageIsCutToTheBuffer) {
    struct Case {
        DWORD error;
        UINT size;
        BOOL ok;
        const char* text;
    } cases[] = {
        {ERROR_INTERNET_TIMEOUT, 255, TRUE, "The operation timed out."},
        {ERROR_INTERNET_CANNOT_CONNECT, 255, TRUE, "A connection with the server could not be established."},
        {ERROR_INTERNET_NAME_NOT_RESOLVED, 255, TRUE, "The server name or address could not be resolved."},
        {ERROR_INTERNET_INVALID_CA, 255, TRUE, "The certificate authority is invalid or not trusted."},
        {ERROR_INTERNET_TIMEOUT, 8, TRUE, "The ope"},
        {ERROR_INTERNET_TIMEOUT, 1, TRUE, ""},
        {12999, 255, FALSE, ""},
    };
    for (const Case& c : cases) {
        CInternetException exception(c.error);
        char buffer[256] = "untouched";
        UINT help = 99;
        EXPECT_EQ(exception.GetErrorMessage(buffer, c.size, &help), c.ok) << c.error;
        EXPECT_STREQ(buffer, c.text) << c.error;
        EXPECT_EQ(help, 0u);
    }
}

TEST(CInternetExceptionTest, ThrowCarriesContextAndLastError) {
    SetLastError(ERROR_INTERNET_NAME_NOT_RESOLVED);
    try {
        AfxThrowInternetException(42);
    } catch (CInternetException* e) {
        EXPECT_EQ(e->m_dwError, static_cast<DWORD>(ERROR_INTERNET_NAME_NOT_RESOLVED));
        EXPECT_EQ(e->m_dwContext, 42u);
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
        e->Delete();
    }
}

}  // namespace
