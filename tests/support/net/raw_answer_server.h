// A server on 127.0.0.1 that answers every request with the same bytes, whatever they
// are: answers no HTTP library would send (no status line, a header of a megabyte).
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace corvale::test {

class RawAnswerServer {
public:
    explicit RawAnswerServer(std::string answer);
    ~RawAnswerServer();
    RawAnswerServer(const RawAnswerServer&) = delete;
    RawAnswerServer& operator=(const RawAnswerServer&) = delete;

    bool running() const { return m_port > 0; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

private:
    void Serve();

    std::string m_answer;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace corvale::test
