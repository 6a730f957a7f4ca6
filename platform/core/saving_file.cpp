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

std::string ReserveSavingFile(const std::string& target) {
    std::string folder;
    std::string name;
    SplitPath(ToLinuxPath(target), folder, name);
    RemoveAbandoned(folder, name);
    const std::string own = "." + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const std::string suffix = own + std::to_string(g_nextNumber++) + kSavingSuffix;
        const int fd = ::open((folder + name + suffix).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return target + suffix;
        }
        if (errno != EEXIST) {
            SetLastErrorFromErrno();
            return {};
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return {};
}

}  // namespace corvale
