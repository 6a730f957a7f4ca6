#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace corvale::test {

// A plain HTTP/1.1 server on 127.0.0.1 and a free port that serves the files of a site
// folder (GET and HEAD), keeping each connection alive until the client closes it.
// Every connection has a thread that blocks on its socket: a request is read the moment
// it arrives, however long the connection lay idle, so the time a client measures is
// the server's work and the loopback's, never a polling rhythm of the server's own.
// A benchmark that times a client's pauses between requests needs that.
//   - a folder asked for without its trailing slash answers 301 to the address with it;
//     with the slash, its index.html;
//   - a path with a ".." segment, or one that names nothing, answers 404;
//   - any other method answers 501 and closes the connection.
class StaticSiteServer {
public:
    explicit StaticSiteServer(const std::string& siteFolder);
    // Closes every connection and waits for their threads.
    ~StaticSiteServer();
    StaticSiteServer(const StaticSiteServer&) = delete;
    StaticSiteServer& operator=(const StaticSiteServer&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    // Client connections accepted so far.
    int connectionCount() const { return m_connections.load(); }
    // Requests answered so far, on all connections.
    int requestCount() const { return m_requests.load(); }

private:
    void Accept();
    void Serve(int socket);
    // The whole answer to one request: status line, headers and (unless `head`) body.
    std::string Answer(const std::string& method, const std::string& target, bool& keepOpen) const;

    std::string m_folder;
    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_servers;
};

}  // namespace corvale::test
