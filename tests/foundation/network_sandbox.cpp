/*
 * Puts a forked test child into a private network namespace with the loopback up, and optionally
 * lets its group open ICMP datagram sockets. It then drops every capability and checks that a raw
 * ICMP socket is refused. Each step returns an empty text on success or a message with the system
 * error, and the public function stops at the first message. The order matters: the ping range
 * write and the loopback change need capabilities that the last step removes.
 */
#include "tests/foundation/network_sandbox.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvale::foundation_testing {
namespace {

// Reads errno, so it must run before any other call can change it.
std::string Failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool WriteFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Succeeds only when a single write takes the whole text.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// A user without root gets the namespace through a user namespace of its own, in which
// it is root.
std::string EnterNamespaces() {
    if (::geteuid() == 0) return ::unshare(CLONE_NEWNET) == 0 ? "" : Failed("unshare(CLONE_NEWNET)");
    // The IDs are read before unshare, since afterwards they read as the overflow ID until the
    // maps are written.
    const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return Failed("unshare(CLONE_NEWUSER | CLONE_NEWNET)");
    // The kernel refuses an unprivileged gid_map write until setgroups is denied. Each map sends
    // root inside the namespace to the caller's single ID.
    if (!WriteFile("/proc/self/setgroups", "deny") || !WriteFile("/proc/self/uid_map", "0 " + uid + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + gid + " 1"))
        return Failed("the user namespace's maps");
    return "";
}

std::string BringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Failed("socket");
    ifreq request{};
    // The zeroed request and the IFNAMSIZ - 1 limit keep the name terminated.
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    // The message is built before close, so close cannot change errno first.
    std::string why = up ? "" : Failed("bringing the loopback up");
    ::close(fd);
    return why;
}

std::string DropCapabilities() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    // Zeroed data for both 32-bit words empties the effective, permitted and inheritable sets, and
    // the zero pid in the header means the calling thread.
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capset, &header, none) == 0 ? "" : Failed("capset");
}

}  // namespace

std::string EnterNetworkWithoutRawSockets(bool allowEchoSockets) {
    std::string why = EnterNamespaces();
    if (why.empty()) why = BringLoopbackUp();
    if (!why.empty()) return why;
    // A new network admits no group ("1 0").
    const std::string group = std::to_string(::getgid());
    // A range running from the group's own ID to the same ID admits exactly that one group.
    if (allowEchoSockets && !WriteFile("/proc/sys/net/ipv4/ping_group_range", group + " " + group))
        return Failed("ping_group_range");
    why = DropCapabilities();
    if (!why.empty()) return why;
    // A raw socket that still opens means the capabilities were not dropped.
    const int raw = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (raw >= 0) {
        ::close(raw);
        return "raw sockets are still allowed";
    }
    return "";
}

}  // namespace corvale::foundation_testing
