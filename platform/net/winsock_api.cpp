/*
 * Provides Winsock calls on top of a POSIX socket layer. WSAStartup and WSACleanup keep a
 * process-wide count. The socket calls and host lookups fail with WSANOTINITIALISED unless that
 * count is above zero. Errors are kept per thread in t_lastError, which WSAGetLastError reads, and
 * negative results from the POSIX layer become SOCKET_ERROR through Checked. A SOCKET is the
 * descriptor number itself, and socket() only hands out numbers below FD_SETSIZE so that select
 * can wait on them.
 */
#include "platform/net/winsock_api.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/winsock_posix.h"

namespace {

constexpr WORD kHighestVersion = 0x0202;
constexpr unsigned short kMaxSockets = 32767;
constexpr unsigned short kMaxDatagram = 65467;

// g_startups counts successful WSAStartup calls not yet undone by WSACleanup; g_startupFails, set
// through SetSocketStartupFails, makes WSAStartup return WSASYSNOTREADY.
std::atomic<int> g_startups{0};
std::atomic<bool> g_startupFails{false};
thread_local int t_lastError = 0;

bool Started() {
    if (g_startups.load() > 0) return true;
    t_lastError = WSANOTINITIALISED;
    return false;
}

// A result of the Linux side: the value, or SOCKET_ERROR with the error kept.
long Checked(long result) {
    // A negative result carries the error as its negation: -5 leaves 5 as the thread's last error.
    if (result >= 0) return result;
    t_lastError = static_cast<int>(-result);
    return SOCKET_ERROR;
}

// Handles above FD_SETSIZE map to -1, which closesocket reports as WSAENOTSOCK.
int FdOf(SOCKET s) { return s > static_cast<SOCKET>(FD_SETSIZE) ? -1 : static_cast<int>(s); }

}  // namespace

namespace corvale::net {

void SetSocketStartupFails(bool fails) { g_startupFails = fails; }

}  // namespace corvale::net

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    if (g_startupFails) return WSASYSNOTREADY;
    // LOBYTE is the major version and HIBYTE the minor; a major version of 0 is refused before the
    // data is touched.
    if (LOBYTE(wVersionRequested) < 1) return WSAVERNOTSUPPORTED;
    if (lpWSAData == nullptr) return WSAEFAULT;
    // The version given is the one asked for, down to the highest this layer speaks.
    const bool above = LOBYTE(wVersionRequested) > LOBYTE(kHighestVersion) ||
                       (LOBYTE(wVersionRequested) == LOBYTE(kHighestVersion) &&
                        HIBYTE(wVersionRequested) > HIBYTE(kHighestVersion));
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    // Asking for 3.0 (0x0003) or 2.3 (0x0302) yields 2.2, while asking for 1.1 yields 1.1. The
    // count grows only when the call succeeds.
    lpWSAData->wVersion = above ? kHighestVersion : wVersionRequested;
    lpWSAData->wHighVersion = kHighestVersion;
    std::snprintf(lpWSAData->szDescription, sizeof lpWSAData->szDescription, "WinSock 2.0");
    std::snprintf(lpWSAData->szSystemStatus, sizeof lpWSAData->szSystemStatus, "Running");
    lpWSAData->iMaxSockets = kMaxSockets;
    lpWSAData->iMaxUdpDg = kMaxDatagram;
    ++g_startups;
    return 0;
}

int WSACleanup() {
    int count = g_startups.load();
    // Decrements by compare-exchange so concurrent calls never take the count below zero; a failed
    // exchange reloads count and the loop retries.
    while (count > 0 && !g_startups.compare_exchange_weak(count, count - 1)) {
    }
    if (count <= 0) {
        t_lastError = WSANOTINITIALISED;
        return SOCKET_ERROR;
    }
    return 0;
}

int WSAGetLastError() { return t_lastError; }

void WSASetLastError(int iError) { t_lastError = iError; }

BOOL AfxSocketInit(WSADATA* lpwsaData) {
    WSADATA data;
    // Asks for version 1.1, using a local WSADATA when the caller passes none. The exit handler
    // that calls WSACleanup is registered once per process, however many calls succeed.
    if (WSAStartup(MAKEWORD(1, 1), lpwsaData != nullptr ? lpwsaData : &data) != 0) return FALSE;
    static std::once_flag cleanupRegistered;
    std::call_once(cleanupRegistered, [] { std::atexit([] { WSACleanup(); }); });
    return TRUE;
}

SOCKET socket(int af, int type, int protocol) {
    if (!Started()) return INVALID_SOCKET;
    // The Linux constants for these families and types have the same values.
    const long fd = Checked(corvale::net::posix::OpenSocket(af, type, protocol));
    if (fd == SOCKET_ERROR) return INVALID_SOCKET;
    if (fd >= FD_SETSIZE) {
        // A number that fd_set cannot hold could never be waited on.
        corvale::net::posix::CloseSocket(static_cast<int>(fd));
        t_lastError = WSAEMFILE;
        return INVALID_SOCKET;
    }
    return static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s) {
    if (!Started()) return SOCKET_ERROR;
    const int fd = FdOf(s);
    if (fd < 0) {
        t_lastError = WSAENOTSOCK;
        return SOCKET_ERROR;
    }
    return static_cast<int>(Checked(corvale::net::posix::CloseSocket(fd)));
}

int sendto(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to, int tolen) {
    if (!Started()) return SOCKET_ERROR;
    // A null buffer, a negative length or a destination shorter than a sockaddr fails with
    // WSAEFAULT before anything is sent.
    if (buf == nullptr || len < 0 || (to != nullptr && tolen < static_cast<int>(sizeof(sockaddr)))) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    return static_cast<int>(Checked(corvale::net::posix::SendTo(FdOf(s), buf, static_cast<std::size_t>(len), flags,
                                                               to, static_cast<unsigned>(tolen))));
}

int recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen) {
    if (!Started()) return SOCKET_ERROR;
    if (buf == nullptr || len < 0 || (from != nullptr && (fromlen == nullptr || *fromlen < static_cast<int>(sizeof(sockaddr))))) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    // size goes in as the caller's address buffer length and comes back as the length actually
    // filled; it is copied to fromlen only on success.
    unsigned size = fromlen != nullptr ? static_cast<unsigned>(*fromlen) : 0;
    const long got = Checked(corvale::net::posix::ReceiveFrom(FdOf(s), buf, static_cast<std::size_t>(len), flags, from,
                                                              from != nullptr ? &size : nullptr));
    if (got != SOCKET_ERROR && fromlen != nullptr && from != nullptr) *fromlen = static_cast<int>(size);
    return static_cast<int>(got);
}

extern "C" int corvale_winsock_select(int /*nfds*/, fd_set* readfds, fd_set* writefds, fd_set* exceptfds,
                                      struct timeval* timeout) {
    if (!Started()) return SOCKET_ERROR;
    // nfds is ignored; the highest descriptor set in any of the three sets is found by scanning
    // all FD_SETSIZE slots and then passed on.
    int highest = -1;
    for (int fd = 0; fd < FD_SETSIZE; ++fd) {
        if ((readfds != nullptr && FD_ISSET(fd, readfds)) || (writefds != nullptr && FD_ISSET(fd, writefds)) ||
            (exceptfds != nullptr && FD_ISSET(fd, exceptfds)))
            highest = fd;
    }
    if (highest < 0) {
        // Windows refuses a wait on nothing rather than sleeping.
        t_lastError = WSAEINVAL;
        return SOCKET_ERROR;
    }
    return static_cast<int>(Checked(corvale::net::posix::Select(highest, readfds, writefds, exceptfds, timeout)));
}

namespace {

// gethostbyname's answer lives until the thread's next call, as on Windows.
struct HostEntryStore {
    std::string name;
    std::vector<std::uint32_t> addresses;
    // Pointers into addresses, ending with a null, as h_addr_list needs.
    std::vector<char*> addressPointers;
    char* noAliases[1] = {nullptr};
    hostent entry{};
};
thread_local HostEntryStore t_host;

}  // namespace

struct hostent* gethostbyname(const char* name) {
    if (!Started()) return nullptr;
    if (name == nullptr) {
        t_lastError = WSAEFAULT;
        return nullptr;
    }
    HostEntryStore& store = t_host;
    const int result = corvale::net::posix::ResolveIPv4(name, store.name, store.addresses);
    // A non-zero result is the negated error code.
    if (result != 0) {
        t_lastError = -result;
        return nullptr;
    }
    // The pointer list is rebuilt after every lookup because the resolver refills addresses, whose
    // storage may move; each entry points at one 4-byte IPv4 address.
    store.addressPointers.clear();
    for (std::uint32_t& address : store.addresses) store.addressPointers.push_back(reinterpret_cast<char*>(&address));
    store.addressPointers.push_back(nullptr);
    store.entry.h_name = store.name.data();
    store.entry.h_aliases = store.noAliases;
    store.entry.h_addrtype = AF_INET;
    store.entry.h_length = sizeof(std::uint32_t);
    store.entry.h_addr_list = store.addressPointers.data();
    return &store.entry;
}

int gethostname(char* name, int namelen) {
    if (!Started()) return SOCKET_ERROR;
    if (name == nullptr || namelen <= 0) {
        t_lastError = WSAEFAULT;
        return SOCKET_ERROR;
    }
    return static_cast<int>(Checked(corvale::net::posix::HostName(name, static_cast<std::size_t>(namelen))));
}

ULONG inet_addr(const char* cp) {
    // One to four parts separated by dots, each decimal, octal (leading 0) or hex (0x);
    // the last part fills the bytes that remain.
    if (cp == nullptr || *cp == '\0') return INADDR_NONE;
    unsigned long parts[4] = {};
    int count = 0;
    const char* p = cp;
    for (;;) {
        // Each part must start with a digit, so signs, leading spaces and empty parts fail, and so
        // does a fifth part.
        if (count == 4 || !(*p >= '0' && *p <= '9')) return INADDR_NONE;
        char* end = nullptr;
        // Base 0 reads "0x" as hex and a leading 0 as octal; "08" stops at the 8, which then fails
        // the separator check below.
        const unsigned long value = std::strtoul(p, &end, 0);
        if (end == p || value > 0xFFFFFFFFul) return INADDR_NONE;
        parts[count++] = value;
        p = end;
        if (*p == '.') {
            ++p;
            continue;
        }
        // A part may end the text or be followed by a space; any other character fails.
        if (*p != '\0' && *p != ' ') return INADDR_NONE;
        break;
    }
    unsigned long host = 0;
    const unsigned long lastLimit[] = {0xFFFFFFFFul, 0xFFFFFFul, 0xFFFFul, 0xFFul};
    for (int i = 0; i < count - 1; ++i) {
        if (parts[i] > 0xFF) return INADDR_NONE;
        host |= parts[i] << (24 - 8 * i);
    }
    if (parts[count - 1] > lastLimit[count - 1]) return INADDR_NONE;
    host |= parts[count - 1];
    return htonl(static_cast<ULONG>(host));
}

char* inet_ntoa(struct in_addr in) {
    thread_local char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", in.S_un.S_un_b.s_b1, in.S_un.S_un_b.s_b2, in.S_un.S_un_b.s_b3,
                  in.S_un.S_un_b.s_b4);
    return text;
}

// Bytes are swapped on every call, so 0x1234 becomes 0x3412; a swap undoes itself, so each ntoh
// function reuses its hton one.
u_short htons(u_short hostshort) { return static_cast<u_short>((hostshort >> 8) | (hostshort << 8)); }
u_short ntohs(u_short netshort) { return htons(netshort); }
ULONG htonl(ULONG hostlong) { return __builtin_bswap32(hostlong); }
ULONG ntohl(ULONG netlong) { return htonl(netlong); }
