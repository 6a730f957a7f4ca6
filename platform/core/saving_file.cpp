#include "platform/core/saving_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "platform/core/linux_path.h"
#include "platform/core/kernel_object.h"
#include "platform/core/process_handles.h"
#include "platform/core/sync_objects.h"
#include "platform/core/win_error.h"

namespace corvale {

namespace {

constexpr char kSavingSuffix[] = ".saving";
// Links followed before a chain counts as a loop: what the system itself follows.
constexpr int kMaxLinkHops = 40;
// While written, a replacement is its owner's alone: the old file may have been private.
constexpr mode_t kPrivateMode = 0600;
// Names tried before a save gives up: each one taken is another save's, running.
constexpr int kMaxAttempts = 1000;

std::atomic<unsigned> g_nextNumber{0};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool ProcessRuns(unsigned long pid) {
    if (pid == 0 || pid > 0x7FFFFFFFul)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process)
        return false;
    CloseHandle(process);
    return true;
}

// The folder (Linux form, ends in '/') and the file name of a Linux path.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

void RemoveAbandoned(const std::string& folder, const std::string& targetName) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!IsAbandonedSavingFile(name, targetName))
            continue;
        // Only files: whatever else stands there is not a save's leftover.
        struct stat status {};
        const std::string path = folder + name;
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(listing);
}

}  // namespace

bool IsAbandonedSavingFile(const std::string& name, const std::string& targetName) {
    const std::string start = targetName + ".";
    if (name.size() <= start.size() || name.compare(0, start.size(), start) != 0 || !EndsWith(name, kSavingSuffix))
        return false;
    // "<target>.saving": the one name earlier versions used, with no owner written.
    if (name.size() == targetName.size() + sizeof kSavingSuffix - 1)
        return true;
    const std::string owner = name.substr(start.size(), name.size() - start.size() - (sizeof kSavingSuffix - 1));
    const std::size_t dash = owner.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == owner.size())
        return false;
    for (std::size_t i = 0; i < owner.size(); ++i)
        if (i != dash && (owner[i] < '0' || owner[i] > '9'))
            return false;
    if (dash > 10)
        return false;
    const unsigned long pid = std::strtoul(owner.substr(0, dash).c_str(), nullptr, 10);
    // This process's own saves run, whatever asking the system about it answers.
    if (pid == static_cast<unsigned long>(::getpid()))
        return false;
    return !ProcessRuns(pid);
}

bool SavedFileOf(const std::string& path, std::string& saved) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT)
                return false;
            saved = current;  // a new file, or the missing end of a link: written there
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            saved = current;
            return true;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0) + 256, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0)
            return false;
        link.resize(static_cast<std::size_t>(length));
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        if (link[0] == '/') {
            current = link;
        } else {
            std::string folder;
            std::string name;
            SplitPath(current, folder, name);
            current = folder + link;
        }
    }
    errno = ELOOP;
    return false;
}

bool RefusesWriting(const std::string& path, const struct stat& info) {
    if (!(info.st_mode & S_IWUSR))
        return true;
    // The administrator may write whatever the owner may; anyone else is asked as the
    // system asks (mode bits and access lists).
    return ::geteuid() != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

std::string ReserveSavingFile(const std::string& target, unsigned newFileMode) {
    const std::string linuxTarget = ToLinuxPath(target);
    std::string saved;
    if (!SavedFileOf(linuxTarget, saved)) {
        SetLastErrorFromErrno();
        return {};
    }
    struct stat old {};
    const bool replaces = ::stat(saved.c_str(), &old) == 0;
    if (replaces && (S_ISDIR(old.st_mode) || RefusesWriting(saved, old))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    // The name handed back keeps the caller's form unless a link led elsewhere.
    const std::string base = saved == linuxTarget ? target : saved;
    std::string folder;
    std::string name;
    SplitPath(saved, folder, name);
    RemoveAbandoned(folder, name);
    const mode_t mode = replaces ? kPrivateMode : static_cast<mode_t>(newFileMode & 07777);
    const std::string own = "." + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string suffix = own + std::to_string(g_nextNumber++) + kSavingSuffix;
        const int fd = ::open((folder + name + suffix).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return base + suffix;
        }
        if (errno != EEXIST) {
            SetLastErrorFromErrno();
            return {};
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

bool ReplaceWithSavingFile(const std::string& temporary, const std::string& target) {
    const std::string written = ToLinuxPath(temporary);
    auto fail = [&](DWORD error) {
        ::unlink(written.c_str());
        SetLastError(error);
        return false;
    };
    std::string saved;
    if (!SavedFileOf(ToLinuxPath(target), saved))
        return fail(WinErrorFromErrno(errno));
    struct stat old {};
    if (::lstat(saved.c_str(), &old) == 0 && !S_ISLNK(old.st_mode)) {
        if (S_ISDIR(old.st_mode) || RefusesWriting(saved, old))
            return fail(ERROR_ACCESS_DENIED);
        // Owner first: a change of owner may clear the set-id bits the mode then restores.
        // Who may not give a file away keeps it, and only the group is tried.
        if (::chown(written.c_str(), old.st_uid, old.st_gid) != 0 &&
            ::chown(written.c_str(), static_cast<uid_t>(-1), old.st_gid) != 0) {
            // The process may set neither: the new file stays the saver's own.
        }
        if (::chmod(written.c_str(), old.st_mode & 07777) != 0)
            return fail(WinErrorFromErrno(errno));
    }
    if (::rename(written.c_str(), saved.c_str()) != 0)
        return fail(WinErrorFromErrno(errno));
    return true;
}

}  // namespace corvale
