// A small file system that is already full, or a folder made read-only, for tests of what
// happens when the disk fills or cannot be written. It is mounted in a mount namespace of the calling process alone (a user
// namespace makes that possible without privileges), so call it only in a forked copy
// that runs no other thread; the file system goes with that process.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace corvale::test {

namespace full_disk_detail {

inline bool WriteSmallFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

}  // namespace full_disk_detail

// Gives the calling process a mount namespace of its own (in a user namespace of its
// own where it has no privileges). False when this system allows neither.
inline bool EnterOwnMountNamespace() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        using full_disk_detail::WriteSmallFile;
        WriteSmallFile("/proc/self/setgroups", "deny");
        if (!WriteSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Mounts a file system of `bytes` over `folder` (which must exist) and fills it, so that
// any later write of file data there fails with ENOSPC. False when this system lets the
// process make no mount namespace of its own.
inline bool MountFullFileSystem(const std::string& folder, std::size_t bytes = 256 * 1024) {
    if (!EnterOwnMountNamespace())
        return false;
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return false;
    const int filler = ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (filler < 0)
        return false;
    char block[4096] = {};
    while (::write(filler, block, sizeof block) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(filler);
    return full;
}

// Makes `folder` read-only as a read-only medium is (for every user, root too: a test run
// as root is not stopped by file modes). False as above.
inline bool MountReadOnly(const std::string& folder) {
    return EnterOwnMountNamespace() && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

}  // namespace corvale::test
