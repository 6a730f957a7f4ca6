/*
 * Runs an httplib server, plain or TLS, on a loopback port with its listen loop on its own thread.
 * It serves an optional site folder plus fixed routes for status codes, redirect chains and loops,
 * bodies that stall, trickle or never end, generated bytes, gzip, a NUL byte and header echo.
 * m_mutex guards the counters and m_stopping. m_stopped wakes the handlers that wait for the stop,
 * which is why the destructor sets the flag and notifies before stopping the server. m_port stays
 * 0 until the accept loop is confirmed running, so url is only useful once Start has succeeded.
 */
#include "tests/support/net/test_http_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>

namespace corvale::test {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
// Each /slow or /stall request holds one pool thread until the server stops, so this bounds how
// many can wait at once while other requests are still served.
constexpr std::size_t kServerThreads = 32;
constexpr int kRedirectStatus = 302;

// Bytes come from BodyByte at their absolute offset, so a piece made at any offset matches the
// same positions of the whole body and a client can check where each byte belongs.
std::string Pattern(std::size_t offset, std::size_t length) {
    std::string piece(length, '\0');
    for (std::size_t i = 0; i < length; ++i) piece[i] = TestHttpServer::BodyByte(offset + i);
    return piece;
}

}  // namespace

TestHttpServer::TestHttpServer(const std::string& siteFolder) : m_server(std::make_unique<httplib::Server>()) {
    Start(siteFolder);
}

// Start runs only if the certificate and key loaded; otherwise m_port stays 0 and running()
// reports false.
TestHttpServer::TestHttpServer(const std::string& siteFolder, const std::string& certFile, const std::string& keyFile)
    : m_server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())), m_secure(true) {
    if (static_cast<httplib::SSLServer*>(m_server.get())->is_valid()) Start(siteFolder);
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Setting the flag under the lock means a handler that checks it in a wait predicate
        // cannot miss the notify that follows.
        m_stopping = true;
    }
    m_stopped.notify_all();
    // Called after the waiting handlers are released, so stop can return and the thread can be
    // joined.
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

void TestHttpServer::Record(const std::string& path, int remotePort) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Per-path counts stop after StopCountingPaths, but remote ports are recorded always.
    // connectionCount is the number of distinct client ports, so a connection counts once however
    // many requests it carries.
    if (m_countPaths) ++m_requests[path];
    m_clientPorts.insert(remotePort);
}

void TestHttpServer::StopCountingPaths() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_countPaths = false;
}

void TestHttpServer::Start(const std::string& siteFolder) {
    httplib::Server& server = *m_server;
    // Replaces the default task queue to fix the pool size.
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // Headers and body go out as separate writes; waiting to coalesce them would add
    // the peer's delayed acknowledgement to every answer.
    server.set_tcp_nodelay(true);
    // A large count keeps a busy kept-alive connection from being closed after a fixed number of
    // requests.
    server.set_keep_alive_max_count(1000000);
    // An idle kept-alive connection holds up the stop for this long.
    server.set_keep_alive_timeout(1);
    if (!siteFolder.empty()) server.set_mount_point("/", siteFolder);
    // The pre-routing handler runs before the mount point and the routes, so every request is
    // recorded, including requests for files.
    server.set_pre_routing_handler([this, siteFolder](const httplib::Request& request, httplib::Response& response) {
        Record(request.path, request.remote_port);
        // A folder asked for without its slash is sent to the address with it, as web
        // servers do, so that the page's relative links name what they mean.
        if (!siteFolder.empty() && !request.path.empty() && request.path.back() != '/' &&
            std::filesystem::is_directory(siteFolder + request.path)) {
            // The answer is handled here, so neither the file mount nor any route runs for it.
            response.status = 301;
            response.set_header("Location", request.path + "/");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // Matches any path ending in "/status/N": "/a/status/404" is answered with status 404 and the
    // body "Status 404 body".
    server.Get(R"(.*/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("Status " + std::string(request.matches[1]) + " body", "text/plain");
    });
    // /redirect/3 sends 302 to /redirect/2, then /redirect/1, then /redirect/0, which answers
    // "Arrived": three hops in all.
    server.Get(R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const int left = std::stoi(request.matches[1]);
        if (left == 0) {
            response.set_content("Arrived", "text/plain");
            return;
        }
        response.status = kRedirectStatus;
        response.set_header("Location", "/redirect/" + std::to_string(left - 1));
        response.set_content("Moved", "text/plain");
    });
    // Always redirects to itself.
    server.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
        response.status = kRedirectStatus;
        response.set_header("Location", "/loop");
        response.set_content("Round again", "text/plain");
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The wait releases m_mutex while blocked and returns only when the destructor sets
        // m_stopping.
        m_stopped.wait(lock, [this] { return m_stopping; });
        response.set_content("Too late", "text/plain");
    });
    server.Get("/endless", [this](const httplib::Request&, httplib::Response& response) {
        // Chunked and unbounded: each call writes the next 64 KiB of the pattern. It ends at the
        // stop or when a write fails; a failed write means the client left, and that is counted.
        response.set_chunked_content_provider("application/octet-stream", [this](std::size_t offset, httplib::DataSink& sink) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stopping) return false;
            }
            const std::string piece = Pattern(offset, kPieceSize);
            if (sink.write(piece.data(), piece.size())) return true;
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_endlessAbandoned;
            return false;
        });
    });
    server.Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
        // Declares 100 bytes but writes only the first 10; the next call waits for the stop and
        // then ends the body, so the client receives 10 of the 100 bytes.
        response.set_content_provider(100, "text/plain", [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("0123456789", 10);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_stopped.wait(lock, [this] { return m_stopping; });
            return false;
        });
    });
    server.Get("/gzipped", [](const httplib::Request&, httplib::Response& response) {
        // '<a href="next.html">next</a>' compressed, sent whether asked for or not.
        static const char kCompressed[] =
            "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xb3\x49\x54\xc8\x28\x4a\x4d\xb3\x55\xca\x4b\xad\x28"
            "\xd1\xcb\x28\xc9\xcd\x51\xb2\x03\x31\x6d\xf4\x13\xed\x00\x73\xd6\xc5\x5f\x1c\x00\x00\x00";
        // The encoding header is set by hand, so the bytes go out compressed whatever the
        // request's Accept-Encoding says.
        response.set_header("Content-Encoding", "gzip");
        // sizeof minus 1 drops the literal's terminating zero; the explicit length keeps any zero
        // bytes inside the data.
        response.set_content(std::string(kCompressed, sizeof kCompressed - 1), "text/html");
    });
    server.Get("/nul", [](const httplib::Request&, httplib::Response& response) {
        // The length 12 (6 + 1 + 5) keeps the NUL between the two words.
        response.set_content(std::string("before\0after", 12), "text/plain");
    });
    server.Get(R"(/bytes/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const std::size_t total = std::stoull(request.matches[1]);
        // A zero length is answered with plain empty content; any other length goes through the
        // provider below.
        if (total == 0) {
            response.set_content("", "application/octet-stream");
            return;
        }
        response.set_content_provider(total, "application/octet-stream",
                                      [](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          // Each call writes at most 64 KiB starting at the offset
                                          // httplib asks for.
                                          const std::string piece = Pattern(offset, std::min(length, kPieceSize));
                                          return sink.write(piece.data(), piece.size());
                                      });
    });
    server.Get(R"(/trickle/(\d+))", [this](const httplib::Request& request, httplib::Response& response) {
        const auto interval = std::chrono::milliseconds(std::stoi(request.matches[1]));
        response.set_chunked_content_provider("text/plain", [this, interval](std::size_t offset, httplib::DataSink& sink) {
            if (offset > 0) {
                std::unique_lock<std::mutex> lock(m_mutex);
                // wait_for returns true only when the stop came within the interval, and that ends
                // the body. /trickle/50 sends one byte at once, then one byte every 50 ms.
                if (m_stopped.wait_for(lock, interval, [this] { return m_stopping; })) return false;
            }
            return sink.write(Pattern(offset, 1).data(), 1);
        });
    });
    server.Get("/goto", [](const httplib::Request& request, httplib::Response& response) {
        response.status = kRedirectStatus;
        // Redirects to whatever the "to" query parameter holds, unchecked.
        response.set_header("Location", request.get_param_value("to"));
        response.set_content("Elsewhere", "text/plain");
    });
    server.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
        // Missing headers come back as empty lines.
        response.set_content(request.get_header_value("User-Agent") + "\n" + request.get_header_value("Referer") + "\n",
                             "text/plain");
    });

    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return;
    // The thread holds a reference to the server; m_server keeps it alive until the destructor
    // joins the thread.
    m_thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop that comes before the accept loop runs would be lost and leave the loop
    // waiting for ever, so the server counts as started only once the loop runs.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    if (server.is_running()) m_port = port;
}

std::string TestHttpServer::url(const std::string& path) const {
    return std::string(m_secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) + path;
}

// 0 for a path never asked for, or asked for only after StopCountingPaths.
int TestHttpServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_requests.find(path);
    return found == m_requests.end() ? 0 : found->second;
}

int TestHttpServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_clientPorts.size());
}

int TestHttpServer::endlessBodiesAbandoned() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endlessAbandoned;
}

int TestHttpServer::UnusedPort() {
    // Bind a port, note it and let it go: nothing listens there afterwards.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Stays 0 if the bind or the lookup fails.
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// Sets both spellings because tools read one or the other; the change applies to the whole process
// and overwrites any earlier value.
void TestHttpServer::BypassProxiesForLoopback() {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
}

}  // namespace corvale::test
