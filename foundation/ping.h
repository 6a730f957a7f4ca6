// An ICMP echo ("ping"), timed with the performance counter: over the unprivileged ICMP
// datagram socket where the system allows it, else over a raw socket.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

// What a successful echo tells: the responder's IPv4 address as received and the
// round-trip time in milliseconds.
struct EchoResult {
    BYTE address[4];
    DWORD roundTripMilliseconds;
};

// True when the target answered our echo within the time-out; on false the last error
// says why (10055 for a data size outside 8..1024, 10060 when nothing came, 59 when
// only answers that were not ours came, 10013 when the system allows neither kind of
// echo socket, else the socket call's own error). `unused` is
// kept for callers that pass a hop count; it is not read.
bool PingHost(const char* host, EchoResult& result, int unused, DWORD timeoutMilliseconds, BYTE dataSize);
bool Ping(CString host);

namespace corvale::foundation {

// The 16-bit one's-complement sum of the bytes, in the machine's byte order.
WORD InternetChecksum(const BYTE* data, int length);
// Whether a datagram read from a raw ICMP socket is the echo reply to our request: it
// comes from the target, carries an IPv4 header and an ICMP echo reply with our
// identifier and sequence number.
bool IsOurEchoReply(const BYTE* datagram, int length, ULONG sender, ULONG target, WORD identifier, WORD sequence);
// The same for a message read from an ICMP datagram socket: no IP header, and the
// identifier is the socket's own, which the system has already matched.
bool IsOurDatagramEchoReply(const BYTE* message, int length, ULONG sender, ULONG target, WORD sequence);

} // namespace corvale::foundation
