/*
 * Runs a loopback server that answers every connection with the same fixed bytes, whatever was
 * asked. The constructor binds a port chosen by the system and starts a thread running Serve.
 * Serve takes one connection at a time, reads up to the request's blank line, sends the answer and
 * closes the connection. The destructor sets m_stopping and shuts the listener, so Serve's loop
 * ends within one 100 ms wait, and then joins the thread before closing the socket.
 */
#include "tests/support/net/raw_answer_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace corvale::test {

namespace {

// How long a connection waits for the request's end before it answers anyway.
constexpr int kRequestWaitMs = 2000;

void ReadRequest(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd ready{connection, POLLIN, 0};
        // After 2 s without data, or once the peer closes, reading stops, so even a partial
        // request still gets the answer.
        if (::poll(&ready, 1, kRequestWaitMs) != 1)
            return;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
}

void SendAll(int connection, const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL makes a send to a peer that has closed return an error instead of raising
        // SIGPIPE in the test process.
        const ssize_t put = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        sent += static_cast<std::size_t>(put);
    }
}

}  // namespace

RawAnswerServer::RawAnswerServer(std::string answer) : m_answer(std::move(answer)) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    // The port is left at 0 so bind picks a free one, which getsockname then reads back into
    // address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

RawAnswerServer::~RawAnswerServer() {
    m_stopping = true;
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

std::string RawAnswerServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void RawAnswerServer::Serve() {
    while (!m_stopping) {
        pollfd ready{m_listener, POLLIN, 0};
        // Each wait lasts at most 100 ms, so the loop checks m_stopping again soon after the
        // destructor sets it.
        if (::poll(&ready, 1, 100) != 1)
            continue;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ReadRequest(connection);
        SendAll(connection, m_answer);
        ::shutdown(connection, SHUT_WR);
        ::close(connection);
    }
}

}  // namespace corvale::test
