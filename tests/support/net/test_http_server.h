#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace corvale::test {

// An HTTP or HTTPS server on 127.0.0.1 and a free port, running in a thread of the test.
// It serves the files of a site folder and these fixed answers:
//   .../status/<code>    that status, with the body "Status <code> body"
//   /redirect/<n>        302 to /redirect/<n-1>; /redirect/0 answers "Arrived"
//   /loop                302 to itself, for ever
//   /slow                never answers (until the server stops)
//   /endless             a chunked body that never ends (until the client goes away)
//   /stall               headers announcing 100 bytes, 10 of them, then nothing
//   /nul                 "before" NUL "after"
//   /gzipped             a page with one link, gzip-encoded whatever the request asked
//   /bytes/<n>           n bytes of a repeating pattern (BodyByte(i) is byte i)
//   /echo                the request's User-Agent and Referer, one per line
//   /trickle/<ms>        an endless chunked body of one byte every <ms> milliseconds
//   /goto?to=<url>       302 to that URL, whatever its scheme and server
// A folder of the site asked for without its trailing slash answers 301 to the address
// with it.
class TestHttpServer {
public:
    // A plain HTTP server; `siteFolder` may be empty.
    explicit TestHttpServer(const std::string& siteFolder = {});
    // An HTTPS server with the given certificate and key files.
    TestHttpServer(const std::string& siteFolder, const std::string& certFile, const std::string& keyFile);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path (or "https://...").
    std::string url(const std::string& path) const;

    // Requests answered for a path, and distinct client connections seen so far.
    int requestCount(const std::string& path) const;
    int connectionCount() const;
    // Stops keeping a count per path (connections are still counted): a benchmark
    // measuring its own heap does not want the server's records in it.
    void StopCountingPaths();
    // Endless bodies whose client went away.
    int endlessBodiesAbandoned() const;

    static char BodyByte(std::size_t index) { return static_cast<char>('a' + index % 26); }

    // A port on 127.0.0.1 where nothing listens.
    static int UnusedPort();

    // Makes requests to 127.0.0.1 go straight to it, whatever proxy the environment names.
    static void BypassProxiesForLoopback();

private:
    void Start(const std::string& siteFolder);
    void Record(const std::string& path, int remotePort);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_secure = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    bool m_countPaths = true;
    std::map<std::string, int> m_requests;
    std::set<int> m_clientPorts;
    int m_endlessAbandoned = 0;
};

}  // namespace corvale::test
