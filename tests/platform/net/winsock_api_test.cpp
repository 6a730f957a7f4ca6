/*
 * Tests the socket layer the program links against: startup and cleanup, reading address text,
 * byte order, host lookup, select, error texts and an ICMP echo over a raw socket. The WinsockTest
 * fixture wraps each of its tests in WSAStartup and WSACleanup. Tests declared with plain TEST run
 * with the layer stopped, so the startup tests see it from a cold start. SetSocketStartupFails
 * turns on a simulated startup failure, and it must be turned off again before the next test.
 */
#include "platform/net/winsock_api.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Every test starts the socket layer once and ends it again.
class WinsockTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test body when the layer fails to start, so no socket call runs
    // against a stopped layer.
    void SetUp() override { ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data_), 0); }
    void TearDown() override {
        // The flag is cleared here as well as in the tests that set it, so a test that fails
        // midway cannot leave the simulated failure on for the next test.
        corvale::net::SetSocketStartupFails(false);
        WSACleanup();
    }
    WSADATA data_{};
};

// This test has no fixture, so WSAStartup has not been called and each call must report
// WSANOTINITIALISED; WSACleanup counts as one of those calls.
TEST(WinsockStartupTest, CallsBeforeStartupFail) {
    WSASetLastError(0);
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(gethostbyname("localhost"), nullptr);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(WinsockStartupTest, VersionGivenIsTheOneAskedUpToTheHighest) {
    struct Case {
        WORD asked;
        int result;
        WORD given;
    } cases[] = {
        {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
        {MAKEWORD(1, 2), 0, MAKEWORD(1, 2)},
        {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
        {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
        {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
    };
    // The low byte of a version word is the major number. MAKEWORD(3, 0) asks for 3.0, which is
    // above the highest version, 2.2, so it gets 2.2. MAKEWORD(0, 9) asks for 0.9, which is below
    // any supported version, so it is refused.
    for (const Case& c : cases) {
        WSADATA data{};
        EXPECT_EQ(WSAStartup(c.asked, &data), c.result) << std::hex << c.asked;
        if (c.result != 0) continue;
        EXPECT_EQ(data.wVersion, c.given) << std::hex << c.asked;
        EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
        // Each successful startup is paired with a cleanup, so the next case begins with the layer
        // stopped.
        EXPECT_EQ(WSACleanup(), 0);
    }
    // A null WSADATA pointer is refused with WSAEFAULT instead of being written through.
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
}

// This test has no fixture, so the flag has to be cleared by hand before AfxSocketInit can
// succeed; that call then fills data with version 1.1.
TEST(WinsockStartupTest, SimulatedFailureStopsStartup) {
    corvale::net::SetSocketStartupFails(true);
    WSADATA data{};
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), WSASYSNOTREADY);
    EXPECT_FALSE(AfxSocketInit());
    corvale::net::SetSocketStartupFails(false);
    EXPECT_TRUE(AfxSocketInit(&data));
    EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
}

TEST(WinsockAddressTest, InetAddrReadsDottedForms) {
    struct Case {
        const char* text;
        ULONG hostOrder;
    } cases[] = {
        {"127.0.0.1", 0x7F000001},  {"10.1.2.3", 0x0A010203}, {"1.2.3", 0x01020003}, {"1.2", 0x01000002},
        {"16909060", 0x01020304},   {"0x7f.1", 0x7F000001},   {"010.0.0.1", 0x08000001},
        {"256.1.1.1", INADDR_NONE}, {"1.2.3.4.5", INADDR_NONE}, {"a.b.c.d", INADDR_NONE}, {"", INADDR_NONE},
        {"1..2", INADDR_NONE},      {"1.2.3.256", INADDR_NONE}, {"-1.2.3.4", INADDR_NONE},
    };
    // Fewer than four parts let the last part fill the remaining bytes: "1.2.3" gives 0x01020003,
    // "1.2" gives 0x01000002, and "16909060" is 0x01020304 read as a single number. A 0x prefix
    // reads hex and a leading 0 reads octal, so "010" is 8.
    for (const Case& c : cases) {
        // The table holds host-order values, and inet_addr returns network order, so each expected
        // value is converted; INADDR_NONE is all ones and reads the same in either order.
        const ULONG expected = c.hostOrder == INADDR_NONE ? INADDR_NONE : htonl(c.hostOrder);
        EXPECT_EQ(inet_addr(c.text), expected) << c.text;
    }
    EXPECT_EQ(inet_addr(nullptr), INADDR_NONE);
}

TEST(WinsockAddressTest, InetNtoaAndByteOrder) {
    in_addr address{};
    address.s_addr = inet_addr("192.168.10.254");
    EXPECT_STREQ(inet_ntoa(address), "192.168.10.254");
    // These expected values assume a little-endian machine, where htons swaps 0x1234 to 0x3412.
    EXPECT_EQ(htons(0x1234), 0x3412);
    EXPECT_EQ(ntohs(htons(8080)), 8080);
    EXPECT_EQ(htonl(0x01020304u), 0x04030201u);
    EXPECT_EQ(ntohl(htonl(0xDEADBEEFu)), 0xDEADBEEFu);
}

TEST_F(WinsockTest, GetHostByNameGivesIPv4Addresses) {
    for (const char* name : {"localhost", "127.0.0.1"}) {
        hostent* host = gethostbyname(name);
        ASSERT_NE(host, nullptr) << name << ": " << WSAGetLastError();
        EXPECT_EQ(host->h_addrtype, AF_INET) << name;
        EXPECT_EQ(host->h_length, 4) << name;
        ASSERT_NE(host->h_addr, nullptr) << name;
        in_addr first{};
        // h_addr is a char pointer into the lookup's own storage, so the first address is copied
        // out with memcpy instead of being read through a cast.
        std::memcpy(&first, host->h_addr, sizeof first);
        EXPECT_STREQ(inet_ntoa(first), "127.0.0.1") << name;
    }
    EXPECT_EQ(gethostbyname(nullptr), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST_F(WinsockTest, SelectOnNothingIsRefusedAndOnAQuietSocketTimesOut) {
    fd_set none;
    FD_ZERO(&none);
    timeval wait{0, 0};
    // With all three sets empty, select has nothing to wait on and fails with WSAEINVAL instead of
    // sleeping for the timeout.
    EXPECT_EQ(select(0, &none, nullptr, nullptr, &wait), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_NE(s, INVALID_SOCKET);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    // The zero timeout turns select into a poll; a new UDP socket has nothing queued, so no socket
    // is ready.
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &wait), 0);
    EXPECT_EQ(closesocket(s), 0);
    // The handle no longer exists after the first close, so the second close fails with
    // WSAENOTSOCK.
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(WinsockErrorTextTest, EachCodeOfTheLayerHasAText) {
    const int codes[] = {WSAEINTR,        WSAEACCES,        WSAEFAULT,     WSAEINVAL,         WSAEWOULDBLOCK,
                         WSAENOTSOCK,     WSAEADDRINUSE,    WSAENETDOWN,   WSAENETUNREACH,    WSAECONNRESET,
                         WSAENOBUFS,      WSAETIMEDOUT,     WSAECONNREFUSED, WSAEHOSTUNREACH, WSASYSNOTREADY,
                         WSAVERNOTSUPPORTED, WSANOTINITIALISED, WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_DATA};
    for (int code : codes) {
        const char* text = corvale::net::WinsockErrorText(code);
        ASSERT_NE(text, nullptr) << code;
        // Each listed code must map to a real sentence; here that means longer than ten
        // characters.
        EXPECT_GT(std::strlen(text), 10u) << code;
    }
    EXPECT_STREQ(corvale::net::WinsockErrorText(WSAETIMEDOUT),
                 "A connection attempt failed because the connected party did not properly respond after a period of "
                 "time.");
    // Zero and a code outside the layer's set have no text and give null.
    EXPECT_EQ(corvale::net::WinsockErrorText(0), nullptr);
    EXPECT_EQ(corvale::net::WinsockErrorText(12002), nullptr);
}

// The Internet checksum of an ICMP message.
u_short Checksum(const unsigned char* data, std::size_t length) {
    // Adds up 16-bit words with the first byte as the low half, then adds an odd last byte on its
    // own. Carries above bit 15 are folded back in, and the complement is returned. For example, a
    // sum of 0x1FFFF folds to 0x10000 and then to 0x0001.
    unsigned long sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) sum += static_cast<unsigned long>(data[i] | (data[i + 1] << 8));
    if (length % 2 != 0) sum += data[length - 1];
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<u_short>(~sum);
}

TEST_F(WinsockTest, RawIcmpEchoOnLoopbackOrTheWindowsRefusal) {
    SOCKET s = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (s == INVALID_SOCKET) {
        // Without the right to raw sockets the call fails as Windows reports it.
        EXPECT_EQ(WSAGetLastError(), WSAEACCES);
        return;
    }
    unsigned char request[16] = {8, 0, 0, 0, 0x12, 0x34, 0, 1, 'c', 'o', 'r', 'v', 'a', 'l', 'e', '!'};
    // The checksum is computed while its two bytes at offset 2 are still zero. It is then stored
    // in the machine's byte order, which matches the low-byte-first words it was summed from on a
    // little-endian machine.
    const u_short sum = Checksum(request, sizeof request);
    std::memcpy(request + 2, &sum, sizeof sum);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = inet_addr("127.0.0.1");
    ASSERT_EQ(sendto(s, reinterpret_cast<const char*>(request), sizeof request, 0, reinterpret_cast<sockaddr*>(&to),
                     sizeof to),
              static_cast<int>(sizeof request));

    // Loopback hands the socket our own request first, then the reply.
    bool replied = false;
    for (int packets = 0; packets < 8 && !replied; ++packets) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(s, &readable);
        timeval wait{2, 0};
        // Each packet gets two seconds; if the wait ends with nothing ready, the test fails
        // instead of hanging.
        ASSERT_EQ(select(0, &readable, nullptr, nullptr, &wait), 1) << "no packet within the wait";
        char packet[1024];
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int got = recvfrom(s, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        // Enough bytes must arrive for a minimal 20-byte IPv4 header plus the 8-byte ICMP header
        // before any offset into the message is read.
        ASSERT_GT(got, 20 + 8);
        // A raw ICMP read includes the IPv4 header. Its length in 32-bit words is the low half of
        // the first byte, so 0x45 gives 5 words, which is 20 bytes.
        const int headerLength = (packet[0] & 0x0F) * 4;
        const auto* icmp = reinterpret_cast<const unsigned char*>(packet + headerLength);
        EXPECT_STREQ(inet_ntoa(from.sin_addr), "127.0.0.1");
        // Only a message with type byte 0 and the request's 0x12, 0x34 at offsets 4 and 5 counts
        // as the reply; the looped-back request has type byte 8 and is skipped.
        replied = icmp[0] == 0 && icmp[4] == 0x12 && icmp[5] == 0x34;
    }
    EXPECT_TRUE(replied);
    EXPECT_EQ(closesocket(s), 0);
}

}  // namespace
