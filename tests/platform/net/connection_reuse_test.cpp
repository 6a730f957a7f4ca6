// Idle keep-alive connections outlive the session that opened them: a later session's
// request to the same server goes out on the kept connection, unless the server said it
// would close it or has closed it meanwhile.
#include "platform/net/internet_session.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/net/test_http_server.h"

namespace {

// How the server treats a connection once it has answered on it.
enum class Keeping {
    Alive,          // keeps it open for the next request
    CloseAnnounced, // answers with "Connection: close" and closes it
    DropOnReuse,    // keeps it, then closes it unanswered when a second request comes on it
};

// A bare HTTP/1.1 server on 127.0.0.1 that counts the connections it accepts. Every
// request is answered with the same body (unless the mode drops it).
class CountingServer {
public:
    explicit CountingServer(Keeping keeping, std::string body = "hello") : keeping_(keeping), body_(std::move(body)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~CountingServer() {
        stopping_ = true;
        if (thread_.joinable()) thread_.join();
        for (const auto& [fd, client] : clients_) close(fd);
        if (listener_ >= 0) close(listener_);
    }
    CountingServer(const CountingServer&) = delete;
    CountingServer& operator=(const CountingServer&) = delete;

    INTERNET_PORT port() const { return static_cast<INTERNET_PORT>(port_); }
    int accepted() const { return accepted_; }
    int answered() const { return answered_; }

private:
    struct Client {
        std::string pending;
        int answered = 0;
    };

    void Serve() {
        while (!stopping_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (const auto& [fd, client] : clients_) fds.push_back({fd, POLLIN, 0});
            // A short wait so that the destructor's stop is seen soon.
            if (poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    clients_[fd] = Client{};
                    ++accepted_;
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i)
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) Receive(fds[i].fd);
        }
    }

    void Receive(int fd) {
        Client& client = clients_[fd];
        char piece[4096];
        const ssize_t got = recv(fd, piece, sizeof piece, 0);
        if (got <= 0) {
            Drop(fd);
            return;
        }
        client.pending.append(piece, static_cast<std::size_t>(got));
        std::size_t end = 0;
        while ((end = client.pending.find("\r\n\r\n")) != std::string::npos) {
            client.pending.erase(0, end + 4);
            if (keeping_ == Keeping::DropOnReuse && client.answered > 0) {
                Drop(fd);
                return;
            }
            const bool closing = keeping_ == Keeping::CloseAnnounced;
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                       std::to_string(body_.size()) + "\r\n" + (closing ? "Connection: close\r\n" : "") +
                                       "\r\n" + body_;
            // Counted before sending: the client may read the answer and the test look at
            // the count before this thread runs again.
            ++client.answered;
            ++answered_;
            send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (closing) {
                Drop(fd);
                return;
            }
        }
    }

    void Drop(int fd) {
        close(fd);
        clients_.erase(fd);
    }

    Keeping keeping_;
    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    std::atomic<int> answered_{0};
    std::map<int, Client> clients_;  // the server thread's own
};

class StepRecorder : public CInternetSession {
public:
    StepRecorder() : CInternetSession("Corvale/1.0") {}
    void OnStatusCallback(DWORD_PTR, DWORD status, LPVOID, DWORD) override { steps.push_back(status); }
    std::vector<DWORD> steps;
};

// One download as the program makes it: a session of its own, a connection, a GET, the
// body read to its end, everything closed. The body, or "failed: <error>".
std::string Download(CInternetSession& session, INTERNET_PORT port) {
    session.EnableStatusCallback(TRUE);
    std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", port));
    std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", "/page.html", nullptr, 1, nullptr, nullptr,
                                                            INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE));
    std::string body;
    try {
        file->SendRequest();
        char buffer[1000];
        while (UINT got = file->Read(buffer, sizeof buffer)) body.append(buffer, got);
    } catch (CInternetException* e) {
        body = "failed: " + std::to_string(e->m_dwError);
        e->Delete();
    }
    file->Close();
    connection->Close();
    session.Close();
    return body;
}

bool Connects(const std::vector<DWORD>& steps) {
    return std::find(steps.begin(), steps.end(), static_cast<DWORD>(INTERNET_STATUS_CONNECTING_TO_SERVER)) != steps.end();
}

TEST(ConnectionReuseTest, SessionsShareIdleConnectionsUnlessTheServerEndsThem) {
    corvale::test::TestHttpServer::BypassProxiesForLoopback();
    struct Case {
        const char* name;
        Keeping keeping;
        int connections;
        bool secondConnects;  // the second session is told of connecting to the server
    };
    const Case cases[] = {
        {"kept alive", Keeping::Alive, 1, false},
        {"Connection: close", Keeping::CloseAnnounced, 2, true},
        {"closed while idle", Keeping::DropOnReuse, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingServer server(c.keeping);
        ASSERT_NE(server.port(), 0);
        StepRecorder first;
        EXPECT_EQ(Download(first, server.port()), "hello");
        EXPECT_TRUE(Connects(first.steps));
        StepRecorder second;
        EXPECT_EQ(Download(second, server.port()), "hello");
        EXPECT_EQ(Connects(second.steps), c.secondConnects);
        EXPECT_EQ(server.answered(), 2);
        EXPECT_EQ(server.accepted(), c.connections);
    }
}

// A request closed before its body's end cannot leave its connection to the next one.
TEST(ConnectionReuseTest, BodyLeftUnreadDropsItsConnection) {
    corvale::test::TestHttpServer::BypassProxiesForLoopback();
    // Far more than the socket buffers and the reader's buffer hold, so that the body is
    // still arriving when the request is closed.
    CountingServer server(Keeping::Alive, std::string(4 * 1024 * 1024, 'x'));
    ASSERT_NE(server.port(), 0);
    {
        CInternetSession session("Corvale/1.0");
        std::unique_ptr<CHttpConnection> connection(session.GetHttpConnection("127.0.0.1", server.port()));
        std::unique_ptr<CHttpFile> file(connection->OpenRequest("GET", "/page.html"));
        file->SendRequest();
        char first = 0;
        ASSERT_EQ(file->Read(&first, 1), 1u);
        file->Close();
    }
    CInternetSession session("Corvale/1.0");
    EXPECT_EQ(Download(session, server.port()).size(), 4u * 1024 * 1024);
    EXPECT_EQ(server.accepted(), 2);
}

}  // namespace
