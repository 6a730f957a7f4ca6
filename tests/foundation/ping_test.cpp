#include "foundation/ping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/net/winsock_api.h"

namespace {

using corvale::foundation::InternetChecksum;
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

TEST(Ping, OnlyOurReplyFromTheTargetCounts) {
    const ULONG target = 0x0100007F;
    const WORD id = 0x1234, seq = 7;
    std::vector<BYTE> shortened = Reply(0, id, seq);
    shortened.resize(27);
    struct {
        const char* what;
        std::vector<BYTE> datagram;
        ULONG sender;
        bool ours;
    } cases[] = {
        {"our reply", Reply(0, id, seq), target, true},
        {"with IP options", Reply(0, id, seq, 7), target, true},
        {"another process's reply", Reply(0, id + 1, seq), target, false},
        {"an earlier echo of ours", Reply(0, id, seq - 1), target, false},
        {"our own request seen on the way out", Reply(8, id, seq), target, false},
        {"from another host", Reply(0, id, seq), 0x0200007F, false},
        {"cut short", shortened, target, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOurEchoReply(c.datagram.data(), static_cast<int>(c.datagram.size()), c.sender, target, id, seq),
                  c.ours)
            << c.what;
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
        // Without the right to raw sockets the ping says so instead of pretending.
        EXPECT_EQ(WSAGetLastError(), 10013);
    }
}

} // namespace
