#include "foundation/ping.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/core/process_api.h"
#include "platform/core/time_api.h"
#include "platform/core/win_error.h"
#include "platform/net/winsock_api.h"

namespace {

constexpr WORD kSocketsVersion = 0x0102;
constexpr int kMinimumDataSize = 8;
constexpr int kMaximumDataSize = 1024;
constexpr int kHeaderSize = 12;
constexpr int kReceiveCapacity = 1024;
constexpr BYTE kEchoRequest = 8;
constexpr BYTE kEchoReply = 0;
constexpr BYTE kFillByte = 0x45;
constexpr int kIcmpHeaderSize = 8;
// Windows Sockets: no buffer space, timed out; and an unexpected network error.
constexpr int kNoBufferSpace = 10055;
constexpr int kTimedOut = 10060;
constexpr int kUnexpectedNetworkError = 59;

struct SocketState {
    bool attempted = false;
    bool ready = false;
    LONGLONG frequency = 0;
};
SocketState g_sockets;

bool StartSockets() {
    if (g_sockets.attempted)
        return g_sockets.ready;
    g_sockets.attempted = true;
    WSADATA data{};
    LARGE_INTEGER frequency{};
    g_sockets.ready = WSAStartup(kSocketsVersion, &data) == 0 && QueryPerformanceFrequency(&frequency) &&
                      frequency.QuadPart > 0;
    g_sockets.frequency = frequency.QuadPart;
    return g_sockets.ready;
}

void Fail(int error) {
    WSASetLastError(error);
    SetLastError(static_cast<DWORD>(error));
}

WORD OwnIdentifier() {
    return static_cast<WORD>(GetCurrentProcessId() & 0xFFFF);
}

// Each echo gets its own sequence number, so that a late answer to an earlier echo of
// this process is not taken for the answer to this one.
WORD NextSequence() {
    static WORD sequence = 0;
    return ++sequence;
}

// The target's IPv4 address in network order; false when the name does not resolve to one.
bool ResolveIPv4(const char* host, ULONG& address) {
    address = inet_addr(host);
    if (address != INADDR_NONE)
        return true;
    const hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list ||
        !entry->h_addr_list[0])
        return false;
    std::memcpy(&address, entry->h_addr_list[0], 4);
    return true;
}

std::vector<BYTE> BuildRequest(int dataSize, WORD identifier, WORD sequence) {
    std::vector<BYTE> packet(static_cast<size_t>(kHeaderSize + dataSize), kFillByte);
    packet[0] = kEchoRequest;
    packet[1] = 0;
    const WORD zero = 0;
    const DWORD stamp = GetTickCount();
    std::memcpy(&packet[2], &zero, 2);
    std::memcpy(&packet[4], &identifier, 2);
    std::memcpy(&packet[6], &sequence, 2);
    std::memcpy(&packet[8], &stamp, 4);
    const WORD checksum = corvale::foundation::InternetChecksum(packet.data(), static_cast<int>(packet.size()));
    std::memcpy(&packet[2], &checksum, 2);
    return packet;
}

// The socket an echo goes through. The ICMP datagram socket needs no privilege where
// the system allows it to the user's group; a raw socket needs the right to raw
// sockets. On the datagram socket the system chooses the identifier and hands over only
// the replies that carry it, as ICMP messages without their IP header.
struct EchoSocket {
    SOCKET handle = INVALID_SOCKET;
    bool datagram = false;
};

// False with the raw socket's error when neither kind can be had.
bool OpenEchoSocket(EchoSocket& echo) {
    echo.handle = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    echo.datagram = echo.handle != INVALID_SOCKET;
    if (echo.datagram)
        return true;
    echo.handle = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    return echo.handle != INVALID_SOCKET;
}

} // namespace

namespace corvale::foundation {

WORD InternetChecksum(const BYTE* data, int length) {
    DWORD sum = 0;
    int i = 0;
    for (; i + 1 < length; i += 2) {
        WORD word = 0;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (i < length)
        sum += data[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<WORD>(~sum & 0xFFFF);
}

bool IsOurEchoReply(const BYTE* datagram, int length, ULONG sender, ULONG target, WORD identifier, WORD sequence) {
    if (!datagram || length < 1)
        return false;
    const int ipHeaderLength = (datagram[0] & 0x0F) * 4;
    if (length < ipHeaderLength + kIcmpHeaderSize)
        return false;
    WORD replyIdentifier = 0;
    std::memcpy(&replyIdentifier, datagram + ipHeaderLength + 4, 2);
    return replyIdentifier == identifier &&
           IsOurDatagramEchoReply(datagram + ipHeaderLength, length - ipHeaderLength, sender, target, sequence);
}

bool IsOurDatagramEchoReply(const BYTE* message, int length, ULONG sender, ULONG target, WORD sequence) {
    if (!message || length < kIcmpHeaderSize || sender != target)
        return false;
    WORD replySequence = 0;
    std::memcpy(&replySequence, message + 6, 2);
    return message[0] == kEchoReply && replySequence == sequence;
}

} // namespace corvale::foundation

bool PingHost(const char* host, EchoResult& result, int /*unused*/, DWORD timeoutMilliseconds, BYTE dataSize) {
    // A one-byte size never passes the upper bound, so only the lower one is checked.
    static_assert(std::numeric_limits<BYTE>::max() <= kMaximumDataSize);
    if (dataSize < kMinimumDataSize) {
        Fail(kNoBufferSpace);
        return false;
    }
    if (!host || !StartSockets())
        return false;
    ULONG target = 0;
    if (!ResolveIPv4(host, target))
        return false;
    EchoSocket echo;
    if (!OpenEchoSocket(echo)) {
        Fail(WSAGetLastError());
        return false;
    }
    const SOCKET handle = echo.handle;

    const WORD identifier = OwnIdentifier();
    const WORD sequence = NextSequence();
    const std::vector<BYTE> request = BuildRequest(dataSize, identifier, sequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.S_un.S_addr = target;
    LARGE_INTEGER start{};
    QueryPerformanceCounter(&start);
    if (sendto(handle, reinterpret_cast<const char*>(request.data()), static_cast<int>(request.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == SOCKET_ERROR) {
        const int error = WSAGetLastError();
        closesocket(handle);
        Fail(error);
        return false;
    }

    // Answers to other programs' echoes reach every raw ICMP socket, and a late answer to
    // an earlier echo may reach either kind: those are passed over until ours comes or
    // the time is up.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    std::vector<BYTE> reply(kReceiveCapacity);
    bool sawOthers = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        const long long micros = left.count() > 0 ? left.count() : 0;
        timeval wait{};
        wait.tv_sec = static_cast<decltype(wait.tv_sec)>(micros / 1000000);
        wait.tv_usec = static_cast<decltype(wait.tv_usec)>(micros % 1000000);
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(static_cast<int>(handle), &readable);
        const int ready = select(0, &readable, nullptr, nullptr, &wait);
        if (ready == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            closesocket(handle);
            Fail(error);
            return false;
        }
        if (ready == 0) {
            closesocket(handle);
            Fail(sawOthers ? kUnexpectedNetworkError : kTimedOut);
            return false;
        }
        sockaddr_in from{};
        int fromLength = sizeof(from);
        const int received = recvfrom(handle, reinterpret_cast<char*>(reply.data()), kReceiveCapacity, 0,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
        LARGE_INTEGER end{};
        QueryPerformanceCounter(&end);
        if (received == SOCKET_ERROR) {
            const int error = WSAGetLastError();
            closesocket(handle);
            Fail(error);
            return false;
        }
        const ULONG sender = from.sin_addr.S_un.S_addr;
        const bool ours =
            echo.datagram
                ? corvale::foundation::IsOurDatagramEchoReply(reply.data(), received, sender, target, sequence)
                : corvale::foundation::IsOurEchoReply(reply.data(), received, sender, target, identifier, sequence);
        if (ours) {
            std::memcpy(result.address, &from.sin_addr.S_un.S_addr, 4);
            result.roundTripMilliseconds =
                static_cast<DWORD>((end.QuadPart - start.QuadPart) * 1000 / g_sockets.frequency);
            closesocket(handle);
            return true;
        }
        sawOthers = true;
    }
}

bool Ping(CString host) {
    EchoResult result{};
    return PingHost(host, result, 10, 5000, 32);
}
