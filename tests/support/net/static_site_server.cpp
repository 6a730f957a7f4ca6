/*
 * Serves the files of a folder over HTTP/1.1 on a loopback port the kernel picks. The constructor
 * binds and starts the acceptor thread, Accept gives each client socket its own Serve thread, and
 * Serve cuts the byte stream into request heads, parses each head's request line and Connection
 * header, and sends what Answer builds. Answer maps the target to a file through FilePath, sends
 * folders without a trailing slash to the slashed address, and builds each answer with Head.
 * m_sockets and m_servers are shared between the threads under m_mutex, while the stop flag and
 * the counters are atomics. The destructor raises m_stopping before shutting sockets down, so that
 * every woken thread sees it and returns.
 */
#include "tests/support/net/static_site_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace corvale::test {
namespace {

// A request's head larger than this is refused.
constexpr std::size_t kMaxHeadSize = 64 * 1024;
// Size of the buffer each recv fills; the drain loop at the end of Serve reuses it.
constexpr std::size_t kReadSize = 64 * 1024;

// send may write only part of the data, so this loops until everything has gone out, retrying on
// EINTR. MSG_NOSIGNAL turns a write to a closed peer into an error rather than a SIGPIPE that
// would end the test process. Returns false on an error or a zero-byte send.
bool SendAll(int socket, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Returns -1 for a character that is not a hex digit, which FilePath takes as a bad escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The target's path with its %XX escapes decoded; false for one that names no file of
// the folder: not absolute, a bad or NUL escape, or a ".." segment.
bool FilePath(const std::string& target, std::string& path) {
    // The query and fragment are dropped before decoding, so "/page.html?query=1#part" becomes
    // "/page.html"; with neither present, find_first_of gives npos and the whole target is kept.
    const std::string raw = target.substr(0, target.find_first_of("?#"));
    if (raw.empty() || raw[0] != '/') return false;
    path.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            path += raw[i];
            continue;
        }
        // An escape needs two characters after the '%': "/a%2" fails the i + 2 < size test, and
        // "/bad%zz" fails because HexDigit('z') is -1.
        const int high = i + 2 < raw.size() ? HexDigit(raw[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(raw[i + 2]) : -1;
        // %00 is refused so that no NUL byte gets into the path, where c_str() would cut the name
        // handed to open.
        if (low < 0 || (high == 0 && low == 0)) return false;
        path += static_cast<char>(high * 16 + low);
        // Skips the two hex digits that were just decoded.
        i += 2;
    }
    // Segments are checked after decoding, so "%2e%2e" counts as "..". Because start may equal
    // size, the last segment is checked too; "/docs/../page.html" yields "", "docs", "..", and
    // fails on the third. compare matches the whole segment only, so "..." passes.
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// The extension is whatever follows the last dot in the whole path, lowercased: "PAGE.HTM" gives
// text/html, and a name with no dot gives an empty extension and application/octet-stream.
const char* ContentType(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : Lower(path.substr(dot + 1));
    if (extension == "html" || extension == "htm") return "text/html";
    if (extension == "xml") return "application/xml";
    if (extension == "txt") return "text/plain";
    return "application/octet-stream";
}

// Only a regular file is read, so a folder or a device name fails. The buffer is sized from
// st_size and filled by repeated reads; a read that returns 0 before the buffer is full makes the
// result false. An empty file reads as true with empty content, and the descriptor is closed on
// every path once it is open.
bool ReadFile(const std::string& name, std::string& content) {
    const int file = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    struct stat info {};
    bool read_all = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    if (read_all) {
        content.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (read_all && done < content.size()) {
            const ssize_t n = read(file, content.data() + done, content.size() - done);
            if (n < 0 && errno == EINTR) continue;
            read_all = n > 0;
            if (n > 0) done += static_cast<std::size_t>(n);
        }
    }
    close(file);
    return read_all;
}

// extra must end in "\r\n". A Connection: close header appears only when the connection is about
// to close, so a kept-alive answer carries no Connection header at all. For HEAD, Content-Length
// still gives the size of the body that is left out.
std::string Head(const char* status, const char* type, std::size_t length, bool keepOpen,
                 const std::string& extra = {}) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(length) + "\r\n" + extra +
           (keepOpen ? "" : "Connection: close\r\n") + "\r\n";
}

}  // namespace

// Trailing slashes are stripped because every path from FilePath starts with '/', so m_folder +
// path joins them with a single slash.
StaticSiteServer::StaticSiteServer(const std::string& siteFolder) : m_folder(siteFolder) {
    while (!m_folder.empty() && m_folder.back() == '/') m_folder.pop_back();
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0) return;
    // The zeroed address leaves the port at 0, so the kernel picks a free one, and getsockname
    // reads it back afterwards.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // If any step fails, m_port stays 0, running() reports false and no thread is started.
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 64) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // The acceptor starts last, once the listener and m_port are both set.
    m_acceptor = std::thread([this] { Accept(); });
}

StaticSiteServer::~StaticSiteServer() {
    // Set first so that Accept, woken by the listener's shutdown, returns rather than waiting for
    // another client.
    m_stopping = true;
    if (m_listener >= 0) {
        // Wakes the accept that waits on it.
        shutdown(m_listener, SHUT_RDWR);
        // The acceptor is joined before m_servers is touched, so no new connection thread can be
        // added after the swap below.
        if (m_acceptor.joinable()) m_acceptor.join();
        close(m_listener);
    }
    std::vector<std::thread> servers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Wakes each read that waits on an idle connection; the connection's thread
        // closes its socket.
        for (int socket : m_sockets) shutdown(socket, SHUT_RDWR);
        // Serve removes and closes its own socket under this same mutex, so every socket shut down
        // here is still open. The threads are moved out and joined outside the lock, because each
        // Serve locks m_mutex as it ends and joining under the lock would deadlock.
        servers.swap(m_servers);
    }
    for (std::thread& server : servers) server.join();
}

std::string StaticSiteServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void StaticSiteServer::Accept() {
    for (;;) {
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // The stop flag is checked before the result, so a client accepted while the server is
        // stopping is closed at once.
        if (m_stopping) {
            if (client >= 0) close(client);
            return;
        }
        if (client < 0) {
            // EINTR and ECONNABORTED concern one call or one client only, so accepting goes on;
            // any other error ends the loop.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        // An answer goes out in one write; nothing is gained by holding it back.
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Counted when accepted, before any request is read, so connectionCount includes
        // connections that never send a request.
        ++m_connections;
        std::lock_guard<std::mutex> lock(m_mutex);
        // The socket and its thread are recorded under one lock, so the destructor sees both or
        // neither.
        m_sockets.push_back(client);
        m_servers.emplace_back([this, client] { Serve(client); });
    }
}

void StaticSiteServer::Serve(int socket) {
    // pending keeps any bytes past the current head, so requests sent together in one write are
    // answered one after another, in order.
    std::string pending;
    std::string piece(kReadSize, '\0');
    bool keepOpen = true;
    while (keepOpen && !m_stopping) {
        std::size_t headEnd = pending.find("\r\n\r\n");
        // Reading continues until a blank line arrives or more than kMaxHeadSize bytes are held. A
        // closed or failed recv leaves the loop with no head.
        while (headEnd == std::string::npos && pending.size() <= kMaxHeadSize) {
            const ssize_t n = recv(socket, piece.data(), piece.size(), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(piece.data(), static_cast<std::size_t>(n));
            headEnd = pending.find("\r\n\r\n");
        }
        // Without a complete head, an oversized one gets 431 and any other case (the peer closed,
        // an error, or the stop) ends silently.
        if (headEnd == std::string::npos) {
            if (pending.size() > kMaxHeadSize)
                SendAll(socket, Head("431 Request Header Fields Too Large", "text/plain", 0, false));
            break;
        }
        const std::string head = pending.substr(0, headEnd);
        // Removes the head along with its four-byte terminator, leaving whatever follows as the
        // start of the next request.
        pending.erase(0, headEnd + 4);
        const std::size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        const std::size_t firstSpace = line.find(' ');
        // With no first space, the search starts at line.size() and also returns npos, so
        // "GARBAGE" is answered with 400.
        const std::size_t secondSpace = line.find(' ', firstSpace == std::string::npos ? line.size() : firstSpace + 1);
        if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
            SendAll(socket, Head("400 Bad Request", "text/plain", 0, false));
            break;
        }
        const std::string method = line.substr(0, firstSpace);
        const std::string target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        const std::string version = line.substr(secondSpace + 1);
        // The header text keeps the "\r\n" that ends the request line, so each search below can
        // anchor a header name at a line start. Lowercasing lets "Connection: Keep-Alive" match
        // "connection: keep-alive".
        const std::string headers = Lower(lineEnd == std::string::npos ? std::string() : head.substr(lineEnd));
        const bool asksClose = headers.find("\r\nconnection: close") != std::string::npos;
        const bool asksKeep = headers.find("\r\nconnection: keep-alive") != std::string::npos;
        // HTTP/1.1 stays open unless close is asked for, and any other version closes unless
        // keep-alive is asked for. Answer may still turn keepOpen off.
        keepOpen = version == "HTTP/1.1" ? !asksClose : asksKeep;
        const std::string answer = Answer(method, target, keepOpen);
        // Counted before the send, so a client that has read the answer can already see the count.
        ++m_requests;
        if (!SendAll(socket, answer)) break;
    }
    // Closing with unread bytes would reset the connection and could destroy the last
    // answer before the client reads it: the end is announced and the rest read away.
    shutdown(socket, SHUT_WR);
    // Reads and discards until the peer closes or an error occurs. The destructor's SHUT_RDWR also
    // ends this wait.
    while (recv(socket, piece.data(), piece.size(), 0) > 0) {
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The socket leaves the list under the lock before it is closed, so the destructor never shuts
    // down a descriptor number that may already be reused.
    std::erase(m_sockets, socket);
    close(socket);
}

std::string StaticSiteServer::Answer(const std::string& method, const std::string& target, bool& keepOpen) const {
    if (method != "GET" && method != "HEAD") {
        // A body the request may carry is not read: the connection ends here.
        keepOpen = false;
        // false here makes the head name Connection: close, matching the keepOpen set just above.
        return Head("501 Not Implemented", "text/plain", 0, false);
    }
    const bool head = method == "HEAD";
    // HEAD answers keep the Content-Length of the full body but leave the body out.
    const auto withBody = [head](std::string answer, const std::string& body) {
        if (!head) answer += body;
        return answer;
    };
    std::string path;
    // A target that FilePath refuses gets the same 404 as a missing file.
    if (!FilePath(target, path)) {
        const std::string body = "Not Found";
        return withBody(Head("404 Not Found", "text/plain", body.size(), keepOpen), body);
    }
    std::string file = m_folder + path;
    struct stat info {};
    // Only folders are handled here; for anything else, including a name that does not exist,
    // ReadFile decides.
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        // path is never empty here, because FilePath accepts only targets that start with '/'.
        if (path.back() != '/') {
            // Sent to the address with the slash, so that the page's relative links name
            // what they mean.
            const std::string asked = target.substr(0, target.find_first_of("?#"));
            return Head("301 Moved Permanently", "text/plain", 0, keepOpen, "Location: " + asked + "/\r\n");
        }
        // path ends in '/', so for "/docs/" this reads "<folder>/docs/index.html".
        file += "index.html";
    }
    std::string content;
    if (!ReadFile(file, content)) {
        const std::string body = "Not Found";
        return withBody(Head("404 Not Found", "text/plain", body.size(), keepOpen), body);
    }
    // The type comes from the file actually read, so a folder's index is served as text/html.
    return withBody(Head("200 OK", ContentType(file), content.size(), keepOpen), content);
}

}  // namespace corvale::test
