#include "foundation/ping.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/net/winsock_api.h"
#include "tests/foundation/network_sandbox.h"

namespace {

using corvale::foundation::InternetChecksum;
using corvale::foundation::IsOurDatagramEchoReply;
using corvale::foundation::IsOurEchoReply;

TEST(Ping, ChecksumOfAPacketWithItsChecksumIsZero) {
    std::vector<BYTE> packet = {8, 0, 0, 0, 0x34, 0x12, 1, 0, 0x45, 0x45, 0x45};
    const WORD checksum = InternetChecksum(packet.data(), static_cast<int>(packet.size()));
    std::memcpy(&packet[2], &checksum, 2);
    // An odd last byte is added as a byte, so the check holds for odd lengths too.
    EXPECT_EQ(InternetChecksum(packet.data(), static_cast<int>(packet.size())), 0);
    const BYTE allOnes[] = {0xFF, 0xFF};
    EXPECT_EQ(InternetChecksum(allOnes, 2), 0);
    EXPECT_EQ(InternetChecksum(nullptr, 0), 0xFFFF);
}

std::vector<BYTE> Reply(BYTE type, WORD identifier, WORD sequence, int ipWords = 5) {
    std::vector<BYTE> datagram(static_cast<size_t>(ipWords * 4 + 8 + 4), 0);
    datagram[0] = static_cast<BYTE>(0x40 | ipWords);
    BYTE* icmp = datagram.data() + ipWords * 4;
    icmp[0] = type;
    std::memcpy(icmp + 4, &identifier, 2);
    std::memcpy(icmp + 6, &sequence, 2);
    return datagram;
}

// A raw socket reads the IP header too. A message from the ICMP datagram socket has
// none, and its identifier is the socket's own: only the type, the sequence number and
// the sender tell.
TEST(Ping, OnlyOurReplyFromTheTargetCounts) {
    const ULONG target = 0x0100007F;
    const WORD id = 0x1234, seq = 7;
    auto message = [](BYTE type, WORD sequence) {
        std::vector<BYTE> datagram = Reply(type, 0x4321, sequence);
        return std::vector<BYTE>(datagram.begin() + 20, datagram.end());
    };
    std::vector<BYTE> shortened = Reply(0, id, seq);
    shortened.resize(27);
    std::vector<BYTE> shortMessage = message(0, seq);
    shortMessage.resize(7);
    constexpr bool kRaw = false, kDatagram = true;
    struct {
        const char* what;
        bool datagramSocket;
        std::vector<BYTE> bytes;
        ULONG sender;
        bool ours;
    } cases[] = {
        {"our reply", kRaw, Reply(0, id, seq), target, true},
        {"with IP options", kRaw, Reply(0, id, seq, 7), target, true},
        {"another process's reply", kRaw, Reply(0, id + 1, seq), target, false},
        {"an earlier echo of ours", kRaw, Reply(0, id, seq - 1), target, false},
        {"our own request seen on the way out", kRaw, Reply(8, id, seq), target, false},
        {"from another host", kRaw, Reply(0, id, seq), 0x0200007F, false},
        {"cut short", kRaw, shortened, target, false},
        {"our reply, whatever identifier the system gave", kDatagram, message(0, seq), target, true},
        {"an earlier echo of ours", kDatagram, message(0, seq - 1), target, false},
        {"not a reply", kDatagram, message(8, seq), target, false},
        {"from another host", kDatagram, message(0, seq), 0x0200007F, false},
        {"cut short", kDatagram, shortMessage, target, false},
    };
    for (const auto& c : cases) {
        const int length = static_cast<int>(c.bytes.size());
        const bool ours = c.datagramSocket ? IsOurDatagramEchoReply(c.bytes.data(), length, c.sender, target, seq)
                                           : IsOurEchoReply(c.bytes.data(), length, c.sender, target, id, seq);
        EXPECT_EQ(ours, c.ours) << c.what << (c.datagramSocket ? " (datagram socket)" : " (raw socket)");
    }
}

// What a ping of the loopback gave in a forked child put into a network of its own
// without the right to raw sockets.
struct SandboxedPing {
    char why[256] = {};  // empty when the child got its network
    bool answered = false;
    int error = 0;
    BYTE address[4] = {};
};

SandboxedPing PingLoopbackWithoutRawSockets(bool allowEchoSockets) {
    SandboxedPing outcome;
    int channel[2];
    if (pipe(channel) != 0) {
        std::strcpy(outcome.why, "pipe");
        return outcome;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        SandboxedPing seen;
        const std::string why = corvale::foundation_testing::EnterNetworkWithoutRawSockets(allowEchoSockets);
        std::strncpy(seen.why, why.c_str(), sizeof(seen.why) - 1);
        if (why.empty()) {
            EchoResult result{};
            seen.answered = PingHost("127.0.0.1", result, 10, 5000, 32);
            seen.error = WSAGetLastError();
            std::memcpy(seen.address, result.address, sizeof(seen.address));
        }
        const bool written = write(channel[1], &seen, sizeof(seen)) == static_cast<ssize_t>(sizeof(seen));
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    if (read(channel[0], &outcome, sizeof(outcome)) != static_cast<ssize_t>(sizeof(outcome)))
        std::strcpy(outcome.why, "the child told nothing");
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return outcome;
}

// Where the system lets the user's group have ICMP datagram sockets, an ordinary user
// pings without the right to raw sockets; where it lets no group, the ping fails with
// the access error.
TEST(Ping, WithoutRawSocketsTheDatagramSocketAnswersWhereTheSystemAllowsIt) {
    for (bool allowed : {true, false}) {
        const SandboxedPing ping = PingLoopbackWithoutRawSockets(allowed);
        if (ping.why[0] != '\0')
            GTEST_SKIP() << "no network of the test's own here: " << ping.why;
        if (allowed) {
            EXPECT_TRUE(ping.answered) << "error " << ping.error;
            EXPECT_EQ(ping.address[0], 127);
            EXPECT_EQ(ping.address[3], 1);
        } else {
            EXPECT_FALSE(ping.answered);
            EXPECT_EQ(ping.error, 10013);
        }
    }
}

TEST(Ping, DataSizeOutsideItsBoundsFailsAtOnce) {
    EchoResult result{};
    for (BYTE size : {BYTE(0), BYTE(7)}) {
        EXPECT_FALSE(PingHost("127.0.0.1", result, 10, 100, size));
        EXPECT_EQ(WSAGetLastError(), 10055);
    }
}

TEST(Ping, DataSizesFromEightToTheLargestByteAreAccepted) {
    EchoResult result{};
    for (BYTE size : {BYTE(8), BYTE(255)}) {
        WSASetLastError(0);
        if (!PingHost("127.0.0.1", result, 10, 2000, size)) {
            EXPECT_NE(WSAGetLastError(), 10055) << int(size);
        }
    }
}

TEST(Ping, LoopbackAnswersOrRawSocketsAreRefused) {
    EchoResult result{};
    if (PingHost("127.0.0.1", result, 10, 2000, 32)) {
        EXPECT_EQ(result.address[0], 127);
        EXPECT_EQ(result.address[3], 1);
    } else {
        // Without either kind of echo socket the ping says so instead of pretending.
        EXPECT_EQ(WSAGetLastError(), 10013);
    }
}

} // namespace
