// A network of the test's own for echo tests: plain POSIX, kept apart from the tests
// that include the WinSock layer, whose names clash with the system's.
#pragma once

#include <string>

namespace corvale::foundation_testing {

// Moves the calling process, which must have one thread (a forked child), into a
// network namespace of its own with the loopback up, drops every capability so that
// raw sockets are refused, and lets the ICMP datagram socket to the process's group
// (`allowEchoSockets`) or to no group. Returns an empty text, or why it could not.
std::string EnterNetworkWithoutRawSockets(bool allowEchoSockets);

}  // namespace corvale::foundation_testing
