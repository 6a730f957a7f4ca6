/*
 * Tests StaticSiteServer through Connection, a raw-socket client that writes requests exactly as
 * given and parses each answer itself, so malformed, oversized and pipelined requests reach the
 * server unchanged. The fixture fills a temporary folder with files that exercise content types,
 * escapes and binary data, then starts a server on it. TearDown destroys the server before
 * removing the folder. The cases cover how targets map to answers, the counters, HEAD, requests
 * sent together, the keep-alive rules, refusals that close the connection, and a stop with
 * connections still open.
 */
#include "tests/support/net/static_site_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "tests/support/temp_home.h"

namespace corvale::test {
namespace {

// status stays 0 when Read returns before a whole answer has arrived.
struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// A client that speaks HTTP over one connection, byte for byte as written.
class Connection {
public:
    // If socket() fails, connect fails on the bad descriptor too and connected() reports false.
    explicit Connection(int port) : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { close(m_socket); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return m_connected; }

    bool Send(const std::string& data) {
        // True only when a single send call took every byte.
        return send(m_socket, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }

    // The next answer; its status is 0 when the connection ended before a whole one came.
    Reply Read(bool head = false) {
        Reply reply;
        std::size_t headEnd;
        // Keeps receiving into m_pending until the blank line that ends the head has arrived.
        while ((headEnd = m_pending.find("\r\n\r\n")) == std::string::npos)
            if (!Receive()) return reply;
        // The last header line keeps its "\r\n", so every line in text ends in one and the loop
        // below can find each line's end.
        std::string text = m_pending.substr(0, headEnd + 2);
        m_pending.erase(0, headEnd + 4);
        std::size_t lineEnd = text.find("\r\n");
        const std::string line = text.substr(0, lineEnd);
        // For "HTTP/1.1 200 OK\r\nA: b\r\n", the first field starts at 17 and ends at 21, giving
        // "A: b". The next start is 23, the size of the text, so the loop stops.
        for (std::size_t start = lineEnd + 2; start < text.size(); start = lineEnd + 2) {
            lineEnd = text.find("\r\n", start);
            const std::string field = text.substr(start, lineEnd - start);
            const std::size_t colon = field.find(':');
            std::string name = field.substr(0, colon);
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The value is taken two characters after the colon, which fits the "Name: value" form
            // the server writes.
            reply.headers[name] = field.substr(colon + 2);
        }
        // A HEAD answer carries Content-Length but no body, so none is read; reading one would
        // consume the next answer.
        const std::size_t length = head ? 0 : std::stoul(reply.headers["content-length"]);
        while (m_pending.size() < length)
            if (!Receive()) return reply;
        reply.body = m_pending.substr(0, length);
        m_pending.erase(0, length);
        // Set last, so a reply cut short keeps status 0. The number is read after the first space,
        // and stoi stops at the space that follows it.
        reply.status = std::stoi(line.substr(line.find(' ') + 1));
        return reply;
    }

    // True when the server closed the connection and nothing more is left to read.
    bool ClosedByServer() { return m_pending.empty() && !Receive(); }

private:
    bool Receive() {
        char piece[4096];
        // One recv of up to 4096 bytes; false when the peer has closed or on an error.
        const ssize_t n = recv(m_socket, piece, sizeof piece, 0);
        if (n <= 0) return false;
        m_pending.append(piece, static_cast<std::size_t>(n));
        return true;
    }

    int m_socket;
    bool m_connected = false;
    std::string m_pending;
};

// Every line in extra must end in "\r\n"; the final "\r\n" closes the head.
std::string Get(const std::string& target, const std::string& version = "HTTP/1.1", const std::string& extra = {}) {
    return "GET " + target + " " + version + "\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

class StaticSiteServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = MakeTempFolder("corvale-static-site");
        std::filesystem::create_directories(m_folder + "/docs");
        // The files cover an HTML page, a folder index, a name that needs %20, and binary content.
        Write("/page.html", "<html>page</html>");
        Write("/docs/index.html", "<html>docs</html>");
        Write("/with space.txt", "spaced");
        // Built with an explicit length of 3, so the NUL byte stays in the content.
        Write("/data.bin", std::string("a\0b", 3));
        m_server = std::make_unique<StaticSiteServer>(m_folder);
        ASSERT_TRUE(m_server->running());
    }
    void TearDown() override {
        // The server is destroyed first, so no connection thread is still reading files while they
        // are removed.
        m_server.reset();
        std::filesystem::remove_all(m_folder);
    }
    void Write(const std::string& name, const std::string& content) {
        // Binary mode writes the bytes exactly as given.
        std::ofstream(m_folder + name, std::ios::binary) << content;
    }

    std::string m_folder;
    std::unique_ptr<StaticSiteServer> m_server;
};

TEST_F(StaticSiteServerTest, AnswersEachTargetOverOneKeptConnection) {
    struct Case {
        const char* target;
        int status;
        const char* type;  // nullptr: not checked
        const char* body;  // nullptr: not checked
        const char* location;
    };
    const Case cases[] = {
        {"/page.html", 200, "text/html", "<html>page</html>", nullptr},
        {"/page.html?query=1#part", 200, "text/html", "<html>page</html>", nullptr},
        {"/docs", 301, nullptr, "", "/docs/"},
        {"/docs?x=1", 301, nullptr, "", "/docs/"},
        {"/docs/", 200, "text/html", "<html>docs</html>", nullptr},
        {"/with%20space.txt", 200, "text/plain", "spaced", nullptr},
        {"/data.bin", 200, "application/octet-stream", nullptr, nullptr},
        {"/missing.html", 404, nullptr, nullptr, nullptr},
        {"/docs/../page.html", 404, nullptr, nullptr, nullptr},
        {"/%2e%2e/page.html", 404, nullptr, nullptr, nullptr},
        {"/page%00.html", 404, nullptr, nullptr, nullptr},
        {"/bad%zz", 404, nullptr, nullptr, nullptr},
        {"page.html", 404, nullptr, nullptr, nullptr},
    };
    // All the cases share this one connection, so each answer, the 404s included, must leave it
    // open and fully read.
    Connection connection(m_server->port());
    ASSERT_TRUE(connection.connected());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(connection.Send(Get(c.target)));
        Reply reply = connection.Read();
        EXPECT_EQ(reply.status, c.status);
        if (c.type != nullptr) { EXPECT_EQ(reply.headers["content-type"], c.type); }
        if (c.body != nullptr) { EXPECT_EQ(reply.body, c.body); }
        if (c.location != nullptr) { EXPECT_EQ(reply.headers["location"], c.location); }
        // The server adds Connection: close only when it is about to close, so any such header
        // here would mean the connection is ending.
        EXPECT_EQ(reply.headers.count("connection"), 0u) << "a kept-alive answer names no close";
    }
}

TEST_F(StaticSiteServerTest, CountsConnectionsAndRequests) {
    {
        // The server counts each request before sending its answer, so once each Read returns the
        // counts are final: 2 connections and 3 + 1 = 4 requests.
        Connection first(m_server->port());
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(first.Send(Get("/page.html")));
            ASSERT_EQ(first.Read().status, 200);
        }
        Connection second(m_server->port());
        ASSERT_TRUE(second.Send(Get("/missing.html")));
        ASSERT_EQ(second.Read().status, 404);
    }
    EXPECT_EQ(m_server->connectionCount(), 2);
    EXPECT_EQ(m_server->requestCount(), 4);
}

TEST_F(StaticSiteServerTest, HeadAnswersTheLengthWithoutTheBody) {
    Connection connection(m_server->port());
    ASSERT_TRUE(connection.Send("HEAD /page.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    const Reply head = connection.Read(true);
    EXPECT_EQ(head.status, 200);
    // 17 is the length of "<html>page</html>", the body a GET would send.
    EXPECT_EQ(head.headers.at("content-length"), "17");
    // Were a body sent, this next answer would be read out of it.
    ASSERT_TRUE(connection.Send(Get("/docs/")));
    const Reply next = connection.Read();
    EXPECT_EQ(next.status, 200);
    EXPECT_EQ(next.body, "<html>docs</html>");
}

TEST_F(StaticSiteServerTest, AnswersRequestsSentTogetherInOrder) {
    Connection connection(m_server->port());
    // All three requests go out in one send. The server splits them at each blank line and must
    // answer them in order.
    ASSERT_TRUE(connection.Send(Get("/docs/") + Get("/missing.html") + Get("/page.html")));
    EXPECT_EQ(connection.Read().body, "<html>docs</html>");
    EXPECT_EQ(connection.Read().status, 404);
    EXPECT_EQ(connection.Read().body, "<html>page</html>");
}

TEST_F(StaticSiteServerTest, ClosesTheConnectionWhenTheRequestAsks) {
    struct Case {
        const char* name;
        std::string request;
        bool keptOpen;
    };
    const Case cases[] = {
        {"1.1 asking to close", Get("/page.html", "HTTP/1.1", "Connection: close\r\n"), false},
        {"1.0 by default", Get("/page.html", "HTTP/1.0"), false},
        {"1.0 asking to keep", Get("/page.html", "HTTP/1.0", "Connection: Keep-Alive\r\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection(m_server->port());
        ASSERT_TRUE(connection.Send(c.request));
        const Reply reply = connection.Read();
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.headers.count("connection"), c.keptOpen ? 0u : 1u);
        if (!c.keptOpen) {
            EXPECT_TRUE(connection.ClosedByServer());
            continue;
        }
        ASSERT_TRUE(connection.Send(Get("/docs/", "HTTP/1.0", "Connection: keep-alive\r\n")));
        EXPECT_EQ(connection.Read().body, "<html>docs</html>");
    }
}

TEST_F(StaticSiteServerTest, RefusesWhatItDoesNotServeAndCloses) {
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    // POST is refused with 501 and its body is never read; "GARBAGE" has no space, so it gets 400;
    // 70 KiB with no blank line passes the 64 KiB head limit and gets 431.
    const Case cases[] = {
        {"another method", "POST /page.html HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\nabc", 501},
        {"no target", "GARBAGE\r\n\r\n", 400},
        {"a head without end", "GET /page.html HTTP/1.1\r\nX-Long: " + std::string(70 * 1024, 'x'), 431},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connection connection(m_server->port());
        ASSERT_TRUE(connection.Send(c.request));
        EXPECT_EQ(connection.Read().status, c.status);
        // Every refusal also ends the connection, so after the answer the server's close must
        // follow.
        EXPECT_TRUE(connection.ClosedByServer());
    }
}

TEST_F(StaticSiteServerTest, StopsWithIdleConnectionsOpen) {
    // idle has finished a request and waits between requests; silent has sent only part of a head
    // and waits inside the head-reading loop.
    Connection idle(m_server->port());
    ASSERT_TRUE(idle.Send(Get("/page.html")));
    ASSERT_EQ(idle.Read().status, 200);
    Connection silent(m_server->port());
    ASSERT_TRUE(silent.connected());
    ASSERT_TRUE(silent.Send("GET /page.html HTTP/1.1\r\n"));
    // Destroying the server must return with both connections still open and close each of them.
    m_server.reset();
    EXPECT_TRUE(idle.ClosedByServer());
    EXPECT_TRUE(silent.ClosedByServer());
}

}  // namespace
}  // namespace corvale::test
