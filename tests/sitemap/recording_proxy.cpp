/*
 * Listens on a loopback port chosen by the system and accepts one client on a background thread.
 * The thread reads until the blank line that ends the headers, keeps the request's first line and
 * replies with a fixed 200 response whose body is "proxied". FirstLine joins the thread, so it
 * blocks until that single request has been answered or the accept has failed. The destructor
 * shuts down and closes the listening socket before it joins.
 */
#include "tests/sitemap/recording_proxy.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace corvale::test {

struct RecordingProxy::State {
    int socket = -1;
    int port = 0;
    std::thread thread;
    std::string firstLine;
};

RecordingProxy::RecordingProxy() : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s.socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    ::getsockname(s.socket, reinterpret_cast<sockaddr*>(&address), &size);
    s.port = ntohs(address.sin_port);
    ::listen(s.socket, 1);
    // The lambda holds State by reference. State lives on the heap under m_state, which outlives
    // the thread because the destructor joins it first.
    s.thread = std::thread([&s] {
        int client = ::accept(s.socket, nullptr, nullptr);
        if (client < 0)
            return;
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // If no CRLF arrived, find returns npos and substr keeps the whole request.
        s.firstLine = request.substr(0, request.find("\r\n"));
        // Content-Length 7 is the length of "proxied", the body that follows the blank line.
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied";
        ::send(client, answer, sizeof(answer) - 1, MSG_NOSIGNAL);
        ::close(client);
    });
}

RecordingProxy::~RecordingProxy() {
    ::shutdown(m_state->socket, SHUT_RDWR);
    ::close(m_state->socket);
    if (m_state->thread.joinable())
        m_state->thread.join();
}

int RecordingProxy::port() const { return m_state->port; }

std::string RecordingProxy::FirstLine() {
    if (m_state->thread.joinable())
        m_state->thread.join();
    return m_state->firstLine;
}

}  // namespace corvale::test
