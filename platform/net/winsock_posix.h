// The Linux socket calls behind the WinSock layer, in plain types, kept in a file of
// their own because the two APIs use the same names for different declarations.
#pragma once

#include <sys/select.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvale::net::posix {

// Each call returns its result, or the negated WinSock error code when it failed.
long OpenSocket(int family, int type, int protocol);
int CloseSocket(int fd);
long SendTo(int fd, const void* data, std::size_t length, int flags, const void* address, unsigned addressLength);
long ReceiveFrom(int fd, void* data, std::size_t length, int flags, void* address, unsigned* addressLength);
int Select(int highestFd, fd_set* readable, fd_set* writable, fd_set* failed, const timeval* timeout);
// The host's IPv4 addresses in network order, and its canonical name.
int ResolveIPv4(const char* name, std::string& canonicalName, std::vector<std::uint32_t>& addresses);
int HostName(char* buffer, std::size_t length);

}  // namespace corvale::net::posix
