// A loopback HTTP server for the page tests: it answers the pages and pictures it was
// given and records every request (method, target, body, content type).
#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/net/test_http_server.h"

namespace corvale::web::testing {

// The constructor starts a listener thread on a free loopback port and returns once it runs; the
// handler locks m_mutex to share m_pages and m_requests with the test thread, and the destructor
// stops and joins that thread.
class PageServer {
public:
    // One entry per request, in arrival order; a header that was not sent is an empty string.
    struct Request {
        std::string method;
        std::string target;
        std::string body;
        std::string contentType;
        std::string cookie;
    };

    PageServer() {
        corvale::test::TestHttpServer::BypassProxiesForLoopback();
        auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back({request.method, request.target, request.body,
                                      request.get_header_value("Content-Type"), request.get_header_value("Cookie")});
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            // Pages are keyed by path without the query, while Request.target keeps it.
            auto it = m_pages.find(request.path);
            if (it == m_pages.end()) {
                response.status = 404;
                response.set_content("missing", "text/plain");
                return;
            }
            response.set_content(it->second.content, it->second.type.c_str());
            for (auto& [name, value] : it->second.headers)
                response.set_header(name.c_str(), value.c_str());
        };
        // One request a connection: a kept-alive one would hold up the stop.
        m_server.set_keep_alive_max_count(1);
        m_server.Get(".*", handler);
        m_server.Post(".*", handler);
        // Any free port; Url builds every address from the port chosen here.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The port is bound: connections wait in its backlog until the loop runs.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~PageServer() {
        // Stops the loop first so the join below can return.
        m_server.stop();
        if (m_thread.joinable())
            m_thread.join();
    }
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    void Serve(const std::string& path, const std::string& content, const std::string& type = "text/html",
               std::map<std::string, std::string> headers = {}) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Serving a path again replaces its page; this may happen while the server runs.
        m_pages[path] = {content, type, std::move(headers)};
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // A copy taken under the lock, so it stays unchanged while requests keep arriving.
    std::vector<Request> Requests() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // Counts targets that start with path, so "/a" also counts "/a?x=1" and "/ab".
    int RequestsFor(const std::string& path) const {
        int count = 0;
        for (auto& request : Requests())
            if (request.target.rfind(path, 0) == 0)
                ++count;
        return count;
    }

private:
    struct Page {
        std::string content;
        std::string type;
        std::map<std::string, std::string> headers;
    };
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    std::vector<Request> m_requests;
};

}  // namespace corvale::web::testing
