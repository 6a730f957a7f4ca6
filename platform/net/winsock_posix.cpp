/*
 * Runs the WinSock layer's socket work on Linux calls and turns their failures into WinSock codes.
 * Each wrapper returns the Linux result on success and otherwise the negated code FromErrno finds
 * for errno, so one signed value carries both and the sign tells them apart. Name lookup uses
 * getaddrinfo, whose failures are EAI_ codes rather than errno values, and maps them in its own
 * switch.
 */
#include "platform/net/winsock_posix.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvale::net::posix {
namespace {

constexpr int kWsaBase = 10000;

struct ErrnoToWinsock {
    int errnoValue;
    int winsock;
};

// A socket number that is not open is "not a socket" to a Windows program.
constexpr ErrnoToWinsock kErrors[] = {
    {EINTR, 10004},        {EBADF, 10038},           {EACCES, 10013},          {EPERM, 10013},
    {EFAULT, 10014},       {EINVAL, 10022},          {EMFILE, 10024},          {ENFILE, 10024},
    {EWOULDBLOCK, 10035},  {EINPROGRESS, 10036},     {EALREADY, 10037},        {ENOTSOCK, 10038},
    {EDESTADDRREQ, 10039}, {EMSGSIZE, 10040},        {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},
    {EPROTONOSUPPORT, 10043}, {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},   {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047}, {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},
    {ENETUNREACH, 10051},  {ENETRESET, 10052},       {ECONNABORTED, 10053},    {ECONNRESET, 10054},
    {ENOBUFS, 10055},      {ENOMEM, 10055},          {EISCONN, 10056},         {ENOTCONN, 10057},
    {ESHUTDOWN, 10058},    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},
    {ELOOP, 10062},        {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065},
};

// Several errno values share one code, such as ENOMEM and ENOBUFS both giving 10055 and EPERM
// joining EACCES as 10013, so the mapping cannot be reversed.
int FromErrno(int value) {
    for (const ErrnoToWinsock& entry : kErrors)
        if (entry.errnoValue == value) return -entry.winsock;
    return -(kWsaBase + 22);  // WSAEINVAL for anything the table does not know
}

}  // namespace

long OpenSocket(int family, int type, int protocol) {
    // SOCK_CLOEXEC keeps the socket from passing to programs this process starts. A descriptor is
    // never negative, so the result is a socket on success and a negated code otherwise.
    const int fd = ::socket(family, type | SOCK_CLOEXEC, protocol);
    return fd >= 0 ? fd : FromErrno(errno);
}

int CloseSocket(int fd) { return ::close(fd) == 0 ? 0 : FromErrno(errno); }

long SendTo(int fd, const void* data, std::size_t length, int flags, const void* address, unsigned addressLength) {
    // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE, which would end
    // the process; EPIPE has no row in kErrors, so that failure comes back as -10022.
    const ssize_t sent = ::sendto(fd, data, length, flags | MSG_NOSIGNAL, static_cast<const sockaddr*>(address),
                                  static_cast<socklen_t>(addressLength));
    return sent >= 0 ? static_cast<long>(sent) : FromErrno(errno);
}

long ReceiveFrom(int fd, void* data, std::size_t length, int flags, void* address, unsigned* addressLength) {
    // The length is in and out: recvfrom gets a socklen_t copy, or null when the caller passes no
    // length.
    socklen_t size = addressLength != nullptr ? static_cast<socklen_t>(*addressLength) : 0;
    const ssize_t got =
        ::recvfrom(fd, data, length, flags, static_cast<sockaddr*>(address), addressLength != nullptr ? &size : nullptr);
    if (got < 0) return FromErrno(errno);
    // The caller's length changes only on success, and then holds the size of the sender's
    // address.
    if (addressLength != nullptr) *addressLength = static_cast<unsigned>(size);
    return static_cast<long>(got);
}

int Select(int highestFd, fd_set* readable, fd_set* writable, fd_set* failed, const timeval* timeout) {
    // The timeout is copied because Linux's select rewrites the timeval it gets with the time
    // left, while the caller's is const; a null timeout still waits without limit.
    timeval wait{};
    if (timeout != nullptr) wait = *timeout;
    // Linux wants one more than the highest descriptor; a result of 0 means the time ran out.
    const int ready = ::select(highestFd + 1, readable, writable, failed, timeout != nullptr ? &wait : nullptr);
    return ready >= 0 ? ready : FromErrno(errno);
}

int ResolveIPv4(const char* name, std::string& canonicalName, std::vector<std::uint32_t>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_INET;  // the callers read the first address as IPv4
    // Asking for one socket type keeps getaddrinfo from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(name, nullptr, &hints, &found);
    if (result != 0) {
        // Only these EAI_ codes have WinSock counterparts; any other failure, such as an unknown
        // name, reads as host not found. On failure both outputs keep what they held.
        switch (result) {
        case EAI_AGAIN:
            return -11002;  // WSATRY_AGAIN
        case EAI_FAIL:
            return -11003;  // WSANO_RECOVERY
        case EAI_MEMORY:
            return -10055;  // WSAENOBUFS
        default:
            return -11001;  // WSAHOST_NOT_FOUND
        }
    }
    canonicalName = found->ai_canonname != nullptr ? found->ai_canonname : name;
    addresses.clear();
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        const std::uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        // Drops repeats while keeping first-seen order: an address listed twice appears once,
        // where it came first.
        for (std::uint32_t known : addresses) seen = seen || known == address;
        if (!seen) addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return 0;
}

int HostName(char* buffer, std::size_t length) {
    // glibc's gethostname fails with ENAMETOOLONG when the buffer is too small, giving -10063.
    return ::gethostname(buffer, length) == 0 ? 0 : FromErrno(errno);
}

}  // namespace corvale::net::posix
