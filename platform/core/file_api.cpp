/*
 * Puts the Win32 file calls on Linux descriptors. CreateFile checks the share mode against a
 * process-wide table of opens and against marker bytes locked by other processes, then keeps the
 * descriptor, its table record and its markers in a FileObject behind a kernel handle, which the
 * other handle calls look up. DeleteFile, MoveFileEx and CopyFile hold that table from their look
 * at a file to the change they make. FindFirstFile reads a whole folder's matching names at once
 * and sorts them for FindNextFile. Failures set the last error, telling a missing name from a
 * missing folder.
 */
#include "platform/core/file_api.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/linux_path.h"
#include "platform/core/time_api.h"

namespace {

using corvale::ToLinuxPath;

// FILETIME counts 100-nanosecond ticks; the conversions below add this offset to ticks counted
// from the Unix epoch, or take it away.
constexpr std::int64_t kFileTimeUnixEpoch = corvale::kFileTimeUnixEpochOffset;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000LL;

// Converts a Unix time to FILETIME ticks: seconds times 10,000,000 plus nanoseconds divided by
// 100, shifted by the epoch offset. For tv_sec 1 and tv_nsec 550 that is the offset plus
// 10,000,005 ticks, the last 50 nanoseconds dropped. A tick count below zero comes out as 0, and
// the result is split into its low and high 32-bit halves.
FILETIME FileTimeFromTimespec(const timespec& time) {
    const std::int64_t ticks = kFileTimeUnixEpoch +
                               static_cast<std::int64_t>(time.tv_sec) * kFileTimeTicksPerSecond +
                               time.tv_nsec / 100;
    const std::uint64_t value = ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

// Undoes FileTimeFromTimespec with division rounded toward minus infinity, so tv_nsec stays within
// 0 to 999,999,900. One tick before the epoch gives sinceEpoch -1: the division yields seconds 0
// and rest -1, which the adjustment below turns into seconds -1 and rest 9,999,999, so tv_nsec
// 999,999,900.
timespec TimespecFromFileTime(const FILETIME& time) {
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    const std::int64_t sinceEpoch = ticks - kFileTimeUnixEpoch;
    std::int64_t seconds = sinceEpoch / kFileTimeTicksPerSecond;
    std::int64_t rest = sinceEpoch % kFileTimeTicksPerSecond;
    if (rest < 0) {
        rest += kFileTimeTicksPerSecond;
        --seconds;
    }
    timespec result{};
    result.tv_sec = static_cast<time_t>(seconds);
    result.tv_nsec = static_cast<long>(rest * 100);
    return result;
}

// The birth time where the file system keeps one; else the last write stands in for it.
FILETIME CreationTimeOf(int folderFd, const char* path, int flags, const struct stat& info) {
    // Only the birth time is asked for; the mask test matters because a file system without birth
    // times still returns success with STATX_BTIME cleared. The flags pass through, so
    // AT_EMPTY_PATH with an empty path describes the descriptor folderFd itself.
    struct statx extended;
    if (::statx(folderFd, path, flags, STATX_BTIME, &extended) == 0 && (extended.stx_mask & STATX_BTIME)) {
        timespec birth{};
        birth.tv_sec = static_cast<time_t>(extended.stx_btime.tv_sec);
        birth.tv_nsec = static_cast<long>(extended.stx_btime.tv_nsec);
        return FileTimeFromTimespec(birth);
    }
    return FileTimeFromTimespec(info.st_mtim);
}

// Folder part of a Linux path after trailing slashes are dropped: "/a/b/" gives "/a", "/a" gives
// "/", and a bare "b" gives "." for the current folder. A lone "/" is kept by the trimming and
// also yields "/".
std::string ParentFolder(const std::string& linuxPath) {
    std::string trimmed = linuxPath;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

// Last component after trailing slashes are dropped: "/a/b/" gives "b", a bare "b" gives "b", and
// "/" itself gives an empty name.
std::string BaseName(const std::string& linuxPath) {
    std::string trimmed = linuxPath;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// stat follows links, so a link to a folder counts as a folder; any failure of stat counts as not
// a folder.
bool IsFolder(const std::string& linuxPath) {
    struct stat info;
    return ::stat(linuxPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A name that does not exist is "file not found" when its folder exists and "path not
// found" when the folder itself is missing, as Windows tells them apart.
DWORD MissingNameError(const std::string& linuxPath) {
    // For "/x/y/z" with "/x/y" present the result is ERROR_FILE_NOT_FOUND; with "/x/y" absent, or
    // a file rather than a folder, it is ERROR_PATH_NOT_FOUND.
    return IsFolder(ParentFolder(linuxPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Only ENOENT needs the path, to tell those two cases apart; other errno values map without it.
DWORD ErrorForPath(int errnoValue, const std::string& linuxPath) {
    if (errnoValue == ENOENT)
        return MissingNameError(linuxPath);
    return corvale::WinErrorFromErrno(errnoValue);
}

// Sets the thread's last error and passes the failure value through, so a failure path stays a
// single return statement.
template <typename T> T Fail(DWORD code, T result) {
    SetLastError(code);
    return result;
}

// Read-only here means the owner's write bit is clear, whatever this process could actually write;
// folders never count as read-only.
bool IsReadOnlyFile(const struct stat& info) {
    return !S_ISDIR(info.st_mode) && !(info.st_mode & S_IWUSR);
}

// For ".profile" with mode 0444 the result is READONLY | HIDDEN; "." is too short to be hidden and
// ".." is excepted by name. FILE_ATTRIBUTE_NORMAL is returned only when no other bit is set.
DWORD AttributesOf(const std::string& name, const struct stat& info, bool isLink) {
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (IsReadOnlyFile(info))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (isLink)
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// GENERIC_ALL counts as both read and write; an access with neither, such as one for attributes
// only, takes part in no data sharing check below.
bool WantsRead(DWORD access) {
    return (access & (GENERIC_READ | GENERIC_ALL)) != 0;
}
bool WantsWrite(DWORD access) {
    return (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
}

// ---- Share modes within the process ----

struct FileKey {
    // Device and inode together name one file whatever path or hard link reached it, so opens
    // through different names meet in one table entry.
    dev_t device;
    ino_t inode;
    // Orders by device, then by inode, the strict ordering std::map needs.
    bool operator<(const FileKey& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

struct OpenRecord {
    // Pre-incremented from m_lastId starting at 0, so an id is never 0; 0 stands for a conflict in
    // Add and for an open with no record in FileHandleFromDescriptor.
    std::uint64_t id;
    DWORD access;
    DWORD share;
};

class OpenFileTable {
  public:
    // Records an open unless it conflicts with one already there; 0 on a conflict.
    std::uint64_t Add(const FileKey& key, DWORD access, DWORD share) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Each existing data open is checked both ways: the new access against the old share mode
        // and the old access against the new one. With the file open for GENERIC_READ sharing
        // FILE_SHARE_READ, a new GENERIC_WRITE open fails the second test, since the old share
        // lacks FILE_SHARE_WRITE. Opens that use no data are neither checked nor checked against,
        // yet are still recorded and so still count for RefusesDelete.
        const bool usesData = WantsRead(access) || WantsWrite(access);
        if (usesData) {
            for (const OpenRecord& open : m_opens[key]) {
                if (!WantsRead(open.access) && !WantsWrite(open.access))
                    continue;
                if ((WantsRead(access) && !(open.share & FILE_SHARE_READ)) ||
                    (WantsWrite(access) && !(open.share & FILE_SHARE_WRITE)) ||
                    (WantsRead(open.access) && !(share & FILE_SHARE_READ)) ||
                    (WantsWrite(open.access) && !(share & FILE_SHARE_WRITE)))
                    return 0;
            }
        }
        // The record goes in under the same lock as the checks, so two threads opening at once
        // cannot both pass against a list that holds neither.
        const std::uint64_t id = ++m_lastId;
        m_opens[key].push_back(OpenRecord{id, access, share});
        return id;
    }

    void Remove(const FileKey& key, std::uint64_t id) {
        std::lock_guard<std::mutex> guard(m_lock);
        // Removing an id that is not there, such as 0, changes nothing; a key whose last record
        // goes is erased, so the map holds only files with a recorded open.
        auto it = m_opens.find(key);
        if (it == m_opens.end())
            return;
        auto& opens = it->second;
        opens.erase(
            std::remove_if(opens.begin(), opens.end(), [id](const OpenRecord& r) { return r.id == id; }),
            opens.end());
        if (opens.empty())
            m_opens.erase(it);
    }

    // Held from the look at a file through the deletion or rename it allows: the
    // replaced file's inode is free the moment it goes, and another thread's new file
    // may get it at once; with the table held, that file's open is recorded only after
    // the change, so it is never taken for an open of the file looked at.
    std::unique_lock<std::mutex> Hold() { return std::unique_lock<std::mutex>(m_lock); }

    // True when an open file refuses to be deleted or renamed under its users. The
    // caller holds the table.
    bool RefusesDelete(const FileKey& key) const {
        // Any recorded open without FILE_SHARE_DELETE refuses, whether or not it reads or writes;
        // a file with no record refuses nothing.
        auto it = m_opens.find(key);
        if (it == m_opens.end())
            return false;
        return std::any_of(it->second.begin(), it->second.end(),
                           [](const OpenRecord& open) { return !(open.share & FILE_SHARE_DELETE); });
    }

  private:
    // Guards m_opens and m_lastId; Hold hands it out so callers can keep it across their look and
    // change.
    std::mutex m_lock;
    std::map<FileKey, std::vector<OpenRecord>> m_opens;
    std::uint64_t m_lastId = 0;
};

// Never destroyed, like the handle table, so that a file still open at exit can let go of it.
OpenFileTable& OpenFiles() {
    static OpenFileTable* table = new OpenFileTable;
    return *table;
}

FileKey KeyOf(const struct stat& info) {
    return FileKey{info.st_dev, info.st_ino};
}

// The caller holds the table.
bool RefusesDelete(const std::string& linuxPath) {
    // stat follows links, so for a link it is the opens of the file it points to that decide; a
    // name that does not exist refuses nothing.
    struct stat info;
    return ::stat(linuxPath.c_str(), &info) == 0 && OpenFiles().RefusesDelete(KeyOf(info));
}

// ---- Share modes between processes: marker bytes locked with open-file-description locks ----

constexpr off_t kMarkerBase = static_cast<off_t>(0x7FFFFFFF00000000LL);
// Each marker is the single byte at kMarkerBase plus its value: the Has markers tell what an open
// does with the data, the Denies markers what it refuses to share.
enum Marker : off_t { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

// A shared read lock, so any number of opens can hold the same marker at once; F_OFD_SETLK does
// not wait, and false means the lock was not set.
bool LockMarker(int fd, Marker marker) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kMarkerBase + marker;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when an open of another file description holds the marker.
bool OthersHoldMarker(int fd, Marker marker) {
    // Asks whether a write lock on the byte could be taken: F_OFD_GETLK reports a conflicting lock
    // of another open file description, and this description's own shared lock does not conflict
    // with itself. A failed query counts as no holder.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kMarkerBase + marker;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return false;
    return lock.l_type != F_UNLCK;
}

// Opens a read-only description of the file that carries this open's markers, or -1
// (no cross-process rule) when the file system or permissions do not allow it. Sets
// conflict when another holder's markers forbid this open.
int TakeShareMarkers(const std::string& linuxPath, DWORD access, DWORD share, bool& conflict) {
    conflict = false;
    if (!WantsRead(access) && !WantsWrite(access))
        return -1;
    // Read-only because a read lock needs a descriptor open for reading, and non-blocking so that
    // opening a pipe with no writer does not wait. Opens that use no data take no markers at all.
    const int lockFd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (lockFd < 0)
        return -1;
    // Markers first, checks after: two opens racing each see the other and both fail,
    // never both succeed.
    bool locked = true;
    if (WantsRead(access))
        locked = locked && LockMarker(lockFd, kHasRead);
    if (WantsWrite(access))
        locked = locked && LockMarker(lockFd, kHasWrite);
    if (!(share & FILE_SHARE_READ))
        locked = locked && LockMarker(lockFd, kDeniesRead);
    if (!(share & FILE_SHARE_WRITE))
        locked = locked && LockMarker(lockFd, kDeniesWrite);
    // Closing lockFd releases whatever markers it had already locked, so a partial set is not left
    // behind.
    if (!locked) {
        ::close(lockFd);
        return -1;
    }
    // Process A opens for reading with share mode 0 and holds kHasRead, kDeniesRead and
    // kDeniesWrite; process B then asks to read, locks kHasRead, finds A's kDeniesRead and is
    // refused. Had A come second, it would have found B's kHasRead against its own missing
    // FILE_SHARE_READ.
    conflict = (WantsRead(access) && OthersHoldMarker(lockFd, kDeniesRead)) ||
               (WantsWrite(access) && OthersHoldMarker(lockFd, kDeniesWrite)) ||
               (!(share & FILE_SHARE_READ) && OthersHoldMarker(lockFd, kHasRead)) ||
               (!(share & FILE_SHARE_WRITE) && OthersHoldMarker(lockFd, kHasWrite));
    // Closing the descriptor drops this open's markers, so a refused open leaves none to block
    // later opens.
    if (conflict) {
        ::close(lockFd);
        return -1;
    }
    // The caller keeps this descriptor for as long as the file is open; its close is what releases
    // the markers.
    return lockFd;
}

// ---- Kernel objects ----

// The descriptor closes with the object, not with the handle: a call another thread is
// still making on the handle keeps the object, so its descriptor number cannot be
// reused under it for another file.
class FileObject : public corvale::KernelObject {
  public:
    FileObject(int fd, int lockFd, FileKey key, std::uint64_t openId, DWORD access, std::string name)
        : m_fd(fd), m_lockFd(lockFd), m_key(key), m_openId(openId), m_access(access),
          m_name(std::move(name)) {}
    // The data descriptor closes first, and the table record and markers go only after it, so
    // until then other opens are still judged against this one.
    ~FileObject() override {
        ::close(m_fd);
        OpenFiles().Remove(m_key, m_openId);
        if (m_lockFd >= 0)
            ::close(m_lockFd);
    }

    int fd() const { return m_fd; }
    // Access is fixed at open time; the read, write, truncate, flush and time-setting calls check
    // these before touching the descriptor.
    bool canRead() const { return WantsRead(m_access); }
    bool canWrite() const { return WantsWrite(m_access); }
    const std::string& name() const { return m_name; }

    // The ranges this open has locked, so that it neither locks bytes twice nor unlocks
    // a range it never locked (the descriptor's own locks would merge and split silently).
    BOOL Lock(std::uint64_t offset, std::uint64_t length) {
        std::lock_guard<std::mutex> guard(m_rangesLock);
        // Keeps offset + length within INT64_MAX, so both fit off_t and the overlap sums below
        // cannot wrap.
        if (offset > static_cast<std::uint64_t>(INT64_MAX) || length > static_cast<std::uint64_t>(INT64_MAX) - offset)
            return Fail(ERROR_INVALID_PARAMETER, FALSE);
        // Ranges of one open may not overlap: holding offset 10 length 5, a request at offset 12
        // fails even with length 0, since 12 < 15 and 10 < 12.
        for (const auto& [start, size] : m_locked)
            if (offset < start + size && start < offset + length)
                return Fail(ERROR_LOCK_VIOLATION, FALSE);
        // A zero-byte range holds no bytes: it is recorded, and fcntl would read a zero
        // length as "to the end of the file and beyond".
        if (length > 0 && !SetRange(canWrite() ? F_WRLCK : F_RDLCK, offset, length)) {
            // SetRange asks for a write lock when the open can write and a read lock otherwise,
            // since fcntl takes a write lock only on a descriptor open for writing; EAGAIN or
            // EACCES then means another open holds conflicting bytes.
            if (errno == EAGAIN || errno == EACCES)
                return Fail(ERROR_LOCK_VIOLATION, FALSE);
            corvale::SetLastErrorFromErrno();
            return FALSE;
        }
        // Recorded only after the system lock succeeded, so m_locked and the description's locks
        // stay in step.
        m_locked.emplace_back(offset, length);
        return TRUE;
    }

    BOOL Unlock(std::uint64_t offset, std::uint64_t length) {
        std::lock_guard<std::mutex> guard(m_rangesLock);
        // Only the exact offset and length that Lock recorded can be unlocked: after locking
        // offset 0 length 100, unlocking offset 0 length 50 fails with ERROR_NOT_LOCKED.
        auto found = std::find(m_locked.begin(), m_locked.end(), std::make_pair(offset, length));
        if (found == m_locked.end())
            return Fail(ERROR_NOT_LOCKED, FALSE);
        if (length > 0 && !SetRange(F_UNLCK, offset, length)) {
            corvale::SetLastErrorFromErrno();
            return FALSE;
        }
        m_locked.erase(found);
        return TRUE;
    }

  private:
    // Open-file-description locks belong to this open, as the system's range locks
    // belong to a handle: two opens in one process exclude each other.
    bool SetRange(short type, std::uint64_t offset, std::uint64_t length) {
        // l_start and l_len count from the start of the file; a length of 0 never reaches here,
        // since Lock and Unlock skip the call for it.
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = static_cast<off_t>(offset);
        lock.l_len = static_cast<off_t>(length);
        return ::fcntl(m_fd, F_OFD_SETLK, &lock) == 0;
    }

    // Guards m_locked only; the fields below are set once by the constructor.
    std::mutex m_rangesLock;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_locked;
    int m_fd;
    // -1 when the open carries no markers, and the destructor then closes nothing for it.
    int m_lockFd;
    FileKey m_key;
    // 0 when the table holds no record for this open, as for handles made from a descriptor.
    std::uint64_t m_openId;
    DWORD m_access;
    std::string m_name; // the last component, for the attributes that come from it
};

class FindObject : public corvale::KernelObject {
  public:
    // Holds the matching entries, already sorted, with a cursor; the mutex lets two threads call
    // FindNextFile on one handle without an entry being handed out twice.
    explicit FindObject(std::vector<WIN32_FIND_DATAA> entries) : m_entries(std::move(entries)) {}

    bool Next(WIN32_FIND_DATAA& data) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_next >= m_entries.size())
            return false;
        data = m_entries[m_next++];
        return true;
    }

  private:
    std::mutex m_lock;
    std::vector<WIN32_FIND_DATAA> m_entries;
    size_t m_next = 0;
};

// A handle that does not hold a FileObject, a find handle among them, fails with
// ERROR_INVALID_HANDLE; the returned pointer keeps the object, and so its descriptor, alive
// through the call.
std::shared_ptr<FileObject> FileFromHandle(HANDLE handle) {
    std::shared_ptr<FileObject> file = corvale::KernelObjectAs<FileObject>(handle);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

// Works out the target itself and then seeks to it from the start, so a target before the start
// fails with ERROR_NEGATIVE_SEEK instead of an errno. With a 100-byte file, FILE_END and -30 give
// 70, while -200 gives -100 and fails without moving the position.
bool Seek(int fd, std::int64_t distance, DWORD method, std::int64_t& newPosition) {
    std::int64_t base = 0;
    if (method == FILE_CURRENT) {
        const off_t current = ::lseek(fd, 0, SEEK_CUR);
        if (current < 0) {
            corvale::SetLastErrorFromErrno();
            return false;
        }
        base = current;
    } else if (method == FILE_END) {
        struct stat info;
        if (::fstat(fd, &info) != 0) {
            corvale::SetLastErrorFromErrno();
            return false;
        }
        base = info.st_size;
    } else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // base is never negative here, so only a positive distance can overflow; a negative sum is
    // caught as a negative seek below.
    if ((distance > 0 && base > INT64_MAX - distance)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const std::int64_t target = base + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    if (::lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        corvale::SetLastErrorFromErrno();
        return false;
    }
    newPosition = target;
    return true;
}

// Copies until read returns 0, writing each chunk out in as many calls as it takes; EINTR repeats
// the call, and any other error returns false with errno as the failing call set it.
bool CopyContents(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += put;
        }
    }
}

// Copies a regular file through a temporary file beside the target and a rename, so
// the target is either the old file or the whole new one, never a half-copied one.
bool CopyRegularFile(const std::string& from, const std::string& to, bool failIfExists) {
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return Fail(ErrorForPath(errno, from), false);
    struct stat info;
    if (::fstat(source, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(source);
        return Fail(ERROR_ACCESS_DENIED, false);
    }
    // The temporary file sits in the target's folder so the final rename stays on one file system;
    // mkostemp replaces the XXXXXX with a unique suffix and creates a new file.
    std::string temporary = ParentFolder(to) + "/.~copy-XXXXXX";
    const int target = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (target < 0) {
        const int error = errno;
        ::close(source);
        return Fail(ErrorForPath(error, to), false);
    }
    bool written = CopyContents(source, target);
    // errno is saved at once, since the calls that follow may change it; it is used only when the
    // copy failed.
    int error = errno;
    if (written && ::fsync(target) != 0) {
        written = false;
        error = errno;
    }
    // The copy keeps the last-write time and the read-only state of its source.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(target, times);
    ::fchmod(target, info.st_mode & 07777);
    ::close(source);
    // A failing close can report a late write error, so it counts as a failed copy too.
    if (::close(target) != 0 && written) {
        written = false;
        error = errno;
    }
    // On failure the temporary file is removed and the target name was never touched.
    if (!written) {
        ::unlink(temporary.c_str());
        return Fail(corvale::WinErrorFromErrno(error), false);
    }
    int renamed;
    bool linked = false;
    if (failIfExists) {
        // A move that refuses an existing name keeps the check and the move one step;
        // file systems without it still refuse one through a hard link.
        renamed = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        error = errno;
        // EINVAL from renameat2 means the no-replace form is not supported there. link also fails
        // with EEXIST when the name exists, and on success leaves both names, which is why the
        // temporary name is removed below.
        if (renamed != 0 && error == EINVAL) {
            renamed = ::link(temporary.c_str(), to.c_str());
            error = errno;
            linked = true;
        }
    } else {
        renamed = ::rename(temporary.c_str(), to.c_str());
        error = errno;
    }
    if (renamed != 0 || linked)
        ::unlink(temporary.c_str()); // the name left over after a link, or after a failure
    // An existing target under failIfExists is reported as ERROR_FILE_EXISTS.
    if (renamed != 0 && error == EEXIST)
        return Fail(ERROR_FILE_EXISTS, false);
    if (renamed != 0)
        return Fail(ErrorForPath(error, to), false);
    return true;
}

// When neither lstat nor stat succeeds, as for a name gone after readdir listed it, the entry
// stays all zero and FindFirstFile drops it for its empty name.
void FillFindData(const std::string& folder, const std::string& name, WIN32_FIND_DATAA& data) {
    std::memset(&data, 0, sizeof data);
    const std::string full = folder == "/" ? "/" + name : folder + "/" + name;
    struct stat linkInfo;
    struct stat info;
    const bool haveLink = ::lstat(full.c_str(), &linkInfo) == 0;
    // A link is described by what it points to, with the reparse-point attribute taken from its
    // own lstat.
    bool isLink = haveLink && S_ISLNK(linkInfo.st_mode);
    if (::stat(full.c_str(), &info) != 0) {
        if (!haveLink)
            return;
        info = linkInfo; // a dangling link describes itself
    }
    data.dwFileAttributes = AttributesOf(name, info, isLink);
    // Flags 0 let statx follow a link, describing the same file as the stat above.
    data.ftCreationTime = CreationTimeOf(AT_FDCWD, full.c_str(), 0, info);
    data.ftLastAccessTime = FileTimeFromTimespec(info.st_atim);
    data.ftLastWriteTime = FileTimeFromTimespec(info.st_mtim);
    // Folders keep size 0 from the memset.
    if (!S_ISDIR(info.st_mode)) {
        const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
        data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    // The memset leaves the rest of cFileName zero, so the copied name is terminated.
    const size_t length = std::min(name.size(), sizeof data.cFileName - 1);
    std::memcpy(data.cFileName, name.data(), length);
}

// Compares after std::tolower on each byte, so "abc" and "ABC" are equal and a shorter prefix
// comes first: "ab" before "abc".
int CompareFoldedAscii(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int DotRank(const char* name) {
    if (std::strcmp(name, ".") == 0)
        return 0;
    if (std::strcmp(name, "..") == 0)
        return 1;
    return 2;
}

// "." sorts first and ".." second, then names in case-folded order; names equal when folded fall
// back to a byte comparison, so "Abc" (uppercase A is 65) comes before "abc" (97).
bool FindOrder(const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    const int rankA = DotRank(a.cFileName);
    const int rankB = DotRank(b.cFileName);
    if (rankA != rankB)
        return rankA < rankB;
    const int folded = CompareFoldedAscii(a.cFileName, b.cFileName);
    if (folded != 0)
        return folded < 0;
    return std::strcmp(a.cFileName, b.cFileName) < 0;
}

// Glob match with Windows rules for "?": it stands for one character, or for none at
// the end of the name or before a dot.
bool GlobMatch(const std::string& name, const std::string& pattern) {
    // Fills the table from the ends of both strings backwards, so each cell needs only cells
    // already filled. "*" matches nothing or takes one character and stays; other characters
    // compare without case. For the name "a.txt" and the pattern "a?.txt", the "?" meets the '.'
    // and matches nothing, so the match holds; "a?" also matches "a", where "?" meets the end.
    const size_t n = name.size();
    const size_t m = pattern.size();
    // matches[i][j]: name from i on matches pattern from j on.
    std::vector<std::vector<char>> matches(n + 1, std::vector<char>(m + 1, 0));
    // The one true base cell: both strings used up. A leftover pattern against an empty rest of
    // name then matches only through "*" or "?" cells.
    matches[n][m] = 1;
    for (size_t j = m; j-- > 0;) {
        for (size_t i = n + 1; i-- > 0;) {
            const char p = pattern[j];
            bool result = false;
            if (p == '*') {
                result = matches[i][j + 1] || (i < n && matches[i + 1][j]);
            } else if (p == '?') {
                result =
                    (i < n && matches[i + 1][j + 1]) || ((i == n || name[i] == '.') && matches[i][j + 1]);
            } else if (i < n) {
                result = std::tolower(static_cast<unsigned char>(p)) ==
                             std::tolower(static_cast<unsigned char>(name[i])) &&
                         matches[i + 1][j + 1];
            }
            matches[i][j] = result;
        }
    }
    return matches[0][0];
}

} // namespace

namespace corvale {

// -1 for a handle that holds no FileObject; the descriptor stays the object's, and its number is
// good only while the handle stays open.
int FileDescriptor(HANDLE file) {
    std::shared_ptr<FileObject> object = KernelObjectAs<FileObject>(file);
    return object ? object->fd() : -1;
}

// Takes over fd: it is closed here on failure and otherwise by the file object when that goes.
// Access comes from the descriptor's own mode, so O_RDWR gives both GENERIC_READ and
// GENERIC_WRITE. The object has no markers and an empty name, so its attributes never show it
// hidden.
HANDLE FileHandleFromDescriptor(int fd) {
    struct stat info;
    const int mode = ::fcntl(fd, F_GETFL);
    if (fd < 0 || mode < 0 || ::fstat(fd, &info) != 0) {
        SetLastErrorFromErrno();
        if (fd >= 0)
            ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    DWORD access = 0;
    if ((mode & O_ACCMODE) != O_WRONLY)
        access |= GENERIC_READ;
    if ((mode & O_ACCMODE) != O_RDONLY)
        access |= GENERIC_WRITE;
    // Open id 0 is never in the sharing table, so the file's close removes nothing there.
    auto file = std::make_shared<FileObject>(fd, -1, KeyOf(info), 0, access, std::string());
    HANDLE handle = NewKernelHandle(file);
    return handle ? handle : INVALID_HANDLE_VALUE;
}

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
    // "*" and "*.*" match every name, "." and ".." included, before the rules below.
    if (pattern == "*" || pattern == "*.*")
        return true;
    // The folder's own entries belong to every listing of the whole folder and to no other.
    if (name == "." || name == "..")
        return pattern == "*." || pattern == name;
    // A pattern ending in ".*" also takes a name with no dot by the part before ".*": "readme"
    // fails "read*.*" as a whole but matches "read*", so it is taken.
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0) {
        if (GlobMatch(name, pattern))
            return true;
        return name.find('.') == std::string::npos && GlobMatch(name, pattern.substr(0, pattern.size() - 2));
    }
    // A pattern ending in a dot, and not made of dots alone, takes only names without a dot:
    // "foo." takes "foo" but not "foo.txt". Patterns such as "." or ".." go on to the plain match.
    if (!pattern.empty() && pattern.back() == '.' && pattern.find_first_not_of('.') != std::string::npos) {
        return name.find('.') == std::string::npos && GlobMatch(name, pattern.substr(0, pattern.size() - 1));
    }
    return GlobMatch(name, pattern);
}

} // namespace corvale

// In order: check the arguments, look at the name, open without truncating, record the open in the
// table, take the markers, truncate if asked, then make a handle. On success the last error is set
// too: ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS found the file, ERROR_SUCCESS
// otherwise.
HANDLE CreateFile(LPCTSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/) {
    if (!lpFileName || !*lpFileName)
        return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
    // The dispositions from CREATE_NEW to TRUNCATE_EXISTING are consecutive values, so this range
    // test takes exactly the five.
    if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
        return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    const bool wantRead = WantsRead(dwDesiredAccess);
    const bool wantWrite = WantsWrite(dwDesiredAccess);
    if (dwCreationDisposition == TRUNCATE_EXISTING && !wantWrite)
        return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);

    const std::string path = ToLinuxPath(lpFileName);
    struct stat before;
    // existed and before describe the name at this look; the open below still decides, so a file
    // made in between shows as EEXIST under CREATE_NEW.
    const bool existed = ::stat(path.c_str(), &before) == 0;
    // A name the system cannot follow (links in a loop, a folder it may not search, a
    // name too long) is not a missing one: its own error tells why.
    if (!existed && errno != ENOENT)
        return Fail(ErrorForPath(errno, path), INVALID_HANDLE_VALUE);
    if (existed) {
        if (S_ISDIR(before.st_mode))
            return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
        if (dwCreationDisposition == CREATE_NEW)
            return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
        // Goes by the owner's write bit alone, so even a process the system would let write is
        // refused; CREATE_ALWAYS is refused on such a file whatever access was asked.
        if ((wantWrite || dwCreationDisposition == CREATE_ALWAYS) && IsReadOnlyFile(before))
            return Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    } else if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING) {
        return Fail(MissingNameError(path), INVALID_HANDLE_VALUE);
    } else if (!path.empty() && path.back() == '/') {
        return Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
    }

    // O_CLOEXEC keeps the descriptor from started programs and O_NOCTTY keeps a terminal from
    // becoming the controlling one; an access with no data rights opens O_RDONLY.
    int flags = O_CLOEXEC | O_NOCTTY;
    flags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (dwFlagsAndAttributes & FILE_FLAG_WRITE_THROUGH)
        flags |= O_DSYNC;
    if (dwCreationDisposition == CREATE_NEW)
        flags |= O_CREAT | O_EXCL;
    else if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS)
        flags |= O_CREAT;
    // A new file with FILE_ATTRIBUTE_READONLY is created 0444, less the umask; the creating open
    // still gets the access it asked for, since the mode applies to later opens.
    const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

    // A pipe with no writer would hold the open without end: it opens at once, and
    // reads of it then wait as reads of any pipe do.
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    // O_NONBLOCK is cleared at once, so reads and writes on the handle wait as usual.
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (fd < 0) {
        // EEXIST comes from O_CREAT | O_EXCL when the name appeared after the look above.
        if (errno == EEXIST)
            return Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
        return Fail(ErrorForPath(errno, path), INVALID_HANDLE_VALUE);
    }
    struct stat info;
    // fstat on the descriptor gives the key of the file actually opened, which may differ from the
    // one looked at if the name was replaced in between.
    if (::fstat(fd, &info) != 0) {
        corvale::SetLastErrorFromErrno();
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }

    // The sharing checks come before any truncation: a refused open leaves the file as it was.
    const FileKey key = KeyOf(info);
    // The in-process table is checked first; a refusal here has taken nothing but fd, which is
    // closed.
    const std::uint64_t openId = OpenFiles().Add(key, dwDesiredAccess, dwShareMode);
    if (openId == 0) {
        ::close(fd);
        return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);
    }
    bool conflict = false;
    const int lockFd = TakeShareMarkers(path, dwDesiredAccess, dwShareMode, conflict);
    // Made before the conflict test so that each later failure return closes fd and drops the
    // table record and the markers through the object's destructor.
    auto file = std::make_shared<FileObject>(fd, lockFd, key, openId, dwDesiredAccess, BaseName(path));
    if (conflict)
        return Fail(ERROR_SHARING_VIOLATION, INVALID_HANDLE_VALUE);

    // Only an existing regular file is cut: a new file is empty already, and other kinds of file
    // are left as they are.
    if (existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING) &&
        S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        corvale::SetLastErrorFromErrno();
        return INVALID_HANDLE_VALUE;
    }
    // If no handle can be made, the file object goes with this scope and its destructor undoes the
    // open.
    HANDLE handle = corvale::NewKernelHandle(file);
    if (!handle)
        return INVALID_HANDLE_VALUE;
    const bool reportsExisting =
        existed && (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// With an OVERLAPPED, reads at its 64-bit offset through pread and leaves the file position alone;
// without one, reads from the position and moves it. It keeps reading until the count is met or a
// read returns 0, so on a pipe it waits for the full count or the writer's close; EINTR repeats
// the call.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->canRead())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (!lpBuffer && nNumberOfBytesToRead > 0)
        return Fail(ERROR_NOACCESS, FALSE);
    off_t offset = -1;
    if (lpOverlapped)
        offset = static_cast<off_t>((static_cast<std::uint64_t>(lpOverlapped->OffsetHigh) << 32) |
                                    lpOverlapped->Offset);
    char* target = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToRead) {
        const size_t want = nNumberOfBytesToRead - done;
        const ssize_t got = offset >= 0 ? ::pread(file->fd(), target + done, want, offset + done)
                                        : ::read(file->fd(), target + done, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            corvale::SetLastErrorFromErrno();
            // On an error the bytes already read are still reported.
            if (lpNumberOfBytesRead)
                *lpNumberOfBytesRead = done;
            return FALSE;
        }
        if (got == 0)
            break;
        done += static_cast<DWORD>(got);
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = done;
    if (lpOverlapped)
        lpOverlapped->InternalHigh = done;
    // Reaching the end of a file is a successful read of fewer bytes, except for a read
    // at a given offset past the end, which the system reports as ERROR_HANDLE_EOF.
    if (lpOverlapped && done == 0 && nNumberOfBytesToRead > 0)
        return Fail(ERROR_HANDLE_EOF, FALSE);
    return TRUE;
}

// Built like ReadFile: pwrite at the OVERLAPPED offset or write at the position, repeated until
// every byte is out, so a short write by the system is carried on rather than reported.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->canWrite())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (!lpBuffer && nNumberOfBytesToWrite > 0)
        return Fail(ERROR_NOACCESS, FALSE);
    off_t offset = -1;
    if (lpOverlapped)
        offset = static_cast<off_t>((static_cast<std::uint64_t>(lpOverlapped->OffsetHigh) << 32) |
                                    lpOverlapped->Offset);
    const char* source = static_cast<const char*>(lpBuffer);
    DWORD done = 0;
    while (done < nNumberOfBytesToWrite) {
        const size_t want = nNumberOfBytesToWrite - done;
        const ssize_t put = offset >= 0 ? ::pwrite(file->fd(), source + done, want, offset + done)
                                        : ::write(file->fd(), source + done, want);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            corvale::SetLastErrorFromErrno();
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = done;
    if (lpOverlapped)
        lpOverlapped->InternalHigh = done;
    return TRUE;
}

// Given a high part, the two are joined with the low part taken unsigned: high -1 and low -10 make
// 0xFFFFFFFFFFFFFFF6, that is -10. Without one, the low part alone is a signed 32-bit distance.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    std::int64_t distance = lDistanceToMove;
    if (lpDistanceToMoveHigh)
        distance = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
            static_cast<DWORD>(lDistanceToMove));
    std::int64_t position = 0;
    if (!Seek(file->fd(), distance, dwMoveMethod, position))
        return INVALID_SET_FILE_POINTER;
    // Without a high part the new position must fit in 32 bits and differ from
    // INVALID_SET_FILE_POINTER, so 0xFFFFFFFE is the largest accepted.
    if (!lpDistanceToMoveHigh && position > 0xFFFFFFFELL) {
        // The new place needs the high part the caller did not give room for.
        return Fail(ERROR_INVALID_PARAMETER, INVALID_SET_FILE_POINTER);
    }
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    const DWORD low = static_cast<DWORD>(static_cast<std::uint64_t>(position) & 0xFFFFFFFFu);
    // A low part equal to INVALID_SET_FILE_POINTER is told from a failure by the last error.
    if (low == INVALID_SET_FILE_POINTER)
        SetLastError(NO_ERROR);
    return low;
}

// Takes the whole 64-bit distance at once; lpNewFilePointer may be null.
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    std::int64_t position = 0;
    if (!Seek(file->fd(), liDistanceToMove.QuadPart, dwMoveMethod, position))
        return FALSE;
    if (lpNewFilePointer)
        lpNewFilePointer->QuadPart = position;
    return TRUE;
}

// Sets the length to the current position: a shorter one cuts the file, a longer one extends it
// with zero bytes, and the position does not move.
BOOL SetEndOfFile(HANDLE hFile) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->canWrite())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    const off_t position = ::lseek(file->fd(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(file->fd(), position) != 0) {
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

// The size is read fresh through fstat, so writes through any handle of the file show at once.
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!lpFileSize)
        return Fail(ERROR_NOACCESS, FALSE);
    struct stat info;
    if (::fstat(file->fd(), &info) != 0) {
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    lpFileSize->QuadPart = info.st_size;
    return TRUE;
}

// Regular files are disk files, character devices char files, pipes and sockets pipe files;
// anything else, such as a folder or a block device, is FILE_TYPE_UNKNOWN with NO_ERROR, so a
// caller can tell it from a failure.
DWORD GetFileType(HANDLE hFile) {
    auto file = FileFromHandle(hFile);
    struct stat info;
    if (!file || ::fstat(file->fd(), &info) != 0) {
        if (file)
            corvale::SetLastErrorFromErrno();
        return FILE_TYPE_UNKNOWN;
    }
    if (S_ISREG(info.st_mode))
        return FILE_TYPE_DISK;
    if (S_ISCHR(info.st_mode))
        return FILE_TYPE_CHAR;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return FILE_TYPE_PIPE;
    SetLastError(NO_ERROR);
    return FILE_TYPE_UNKNOWN;
}

// A file of 4,294,967,295 bytes has a low part equal to INVALID_FILE_SIZE, and NO_ERROR is what
// tells it from a failure.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size))
        return INVALID_FILE_SIZE;
    const std::uint64_t value = static_cast<std::uint64_t>(size.QuadPart);
    if (lpFileSizeHigh)
        *lpFileSizeHigh = static_cast<DWORD>(value >> 32);
    const DWORD low = static_cast<DWORD>(value & 0xFFFFFFFFu);
    if (low == INVALID_FILE_SIZE)
        SetLastError(NO_ERROR);
    return low;
}

// Needs write access. fsync failing with EINVAL or EROFS means the file cannot be synced, as with
// a pipe or a read-only file system, and counts as success.
BOOL FlushFileBuffers(HANDLE hFile) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->canWrite())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (::fsync(file->fd()) != 0 && errno != EINVAL && errno != EROFS) {
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

namespace {

// Joins the two 32-bit halves Win32 passes: low 0 and high 1 give 4,294,967,296.
std::uint64_t Join(DWORD low, DWORD high) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

} // namespace

BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    // The range belongs to this handle's open; FileObject::Lock keeps its rules.
    return file->Lock(Join(dwFileOffsetLow, dwFileOffsetHigh), Join(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh));
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    return file->Unlock(Join(dwFileOffsetLow, dwFileOffsetHigh),
                        Join(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh));
}

// Attributes come from the name kept at open and the fstat result; no link is reported, since the
// descriptor is the file itself. The volume serial is st_dev cut to 32 bits and the file index is
// the inode, so two handles to one file give the same pair.
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!lpFileInformation)
        return Fail(ERROR_NOACCESS, FALSE);
    struct stat info;
    if (::fstat(file->fd(), &info) != 0) {
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    std::memset(lpFileInformation, 0, sizeof *lpFileInformation);
    lpFileInformation->dwFileAttributes = AttributesOf(file->name(), info, false);
    // An empty path with AT_EMPTY_PATH makes statx describe the descriptor itself.
    lpFileInformation->ftCreationTime = CreationTimeOf(file->fd(), "", AT_EMPTY_PATH, info);
    lpFileInformation->ftLastAccessTime = FileTimeFromTimespec(info.st_atim);
    lpFileInformation->ftLastWriteTime = FileTimeFromTimespec(info.st_mtim);
    lpFileInformation->dwVolumeSerialNumber = static_cast<DWORD>(info.st_dev);
    const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
    lpFileInformation->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    lpFileInformation->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    lpFileInformation->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
    const std::uint64_t index = static_cast<std::uint64_t>(info.st_ino);
    lpFileInformation->nFileIndexHigh = static_cast<DWORD>(index >> 32);
    lpFileInformation->nFileIndexLow = static_cast<DWORD>(index & 0xFFFFFFFFu);
    return TRUE;
}

// Each time pointer may be null and is then skipped.
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    struct stat info;
    if (::fstat(file->fd(), &info) != 0) {
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    if (lpCreationTime)
        *lpCreationTime = CreationTimeOf(file->fd(), "", AT_EMPTY_PATH, info);
    if (lpLastAccessTime)
        *lpLastAccessTime = FileTimeFromTimespec(info.st_atim);
    if (lpLastWriteTime)
        *lpLastWriteTime = FileTimeFromTimespec(info.st_mtim);
    return TRUE;
}

// Needs write access. The creation time is ignored; a null access or write time keeps its value
// through UTIME_OMIT, with which futimens also ignores tv_sec, so the unset seconds do no harm.
BOOL SetFileTime(HANDLE hFile, const FILETIME* /*lpCreationTime*/, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime) {
    auto file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    if (!file->canWrite())
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (lpLastAccessTime)
        times[0] = TimespecFromFileTime(*lpLastAccessTime);
    if (lpLastWriteTime)
        times[1] = TimespecFromFileTime(*lpLastWriteTime);
    if (::futimens(file->fd(), times) != 0) {
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFile(LPCTSTR lpFileName) {
    if (!lpFileName || !*lpFileName)
        return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    const std::string path = ToLinuxPath(lpFileName);
    const auto held = OpenFiles().Hold();
    struct stat info;
    // lstat looks at the name itself, so a link is removed as the link, and neither its target's
    // read-only state nor its target's opens are checked.
    if (::lstat(path.c_str(), &info) != 0)
        return Fail(ErrorForPath(errno, path), FALSE);
    if (S_ISDIR(info.st_mode))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    if (!S_ISLNK(info.st_mode)) {
        if (IsReadOnlyFile(info))
            return Fail(ERROR_ACCESS_DENIED, FALSE);
        // Any open of the file without FILE_SHARE_DELETE refuses the deletion, whatever its
        // access.
        if (OpenFiles().RefusesDelete(KeyOf(info)))
            return Fail(ERROR_SHARING_VIOLATION, FALSE);
    }
    if (::unlink(path.c_str()) != 0)
        return Fail(ErrorForPath(errno, path), FALSE);
    return TRUE;
}

// Looks at source and target with the table held, moves with rename or renameat2, and lets the
// table go before any cross-volume copy.
BOOL MoveFileEx(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, DWORD dwFlags) {
    if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName)
        return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    const std::string from = ToLinuxPath(lpExistingFileName);
    const std::string to = ToLinuxPath(lpNewFileName);
    auto held = OpenFiles().Hold();
    struct stat fromInfo;
    if (::lstat(from.c_str(), &fromInfo) != 0)
        return Fail(ErrorForPath(errno, from), FALSE);
    // RefusesDelete follows links, so for a link it is the opens of the file it points to that can
    // refuse.
    if (RefusesDelete(from))
        return Fail(ERROR_SHARING_VIOLATION, FALSE);
    struct stat toInfo;
    const bool targetExists = ::lstat(to.c_str(), &toInfo) == 0;
    if (targetExists) {
        // Two names of one file, such as the same path twice or a hard link, skip the replace
        // checks; rename then leaves both names in place and succeeds.
        const bool sameFile = fromInfo.st_dev == toInfo.st_dev && fromInfo.st_ino == toInfo.st_ino;
        if (!sameFile) {
            if (!(dwFlags & MOVEFILE_REPLACE_EXISTING))
                return Fail(ERROR_ALREADY_EXISTS, FALSE);
            if (S_ISDIR(toInfo.st_mode) || IsReadOnlyFile(toInfo))
                return Fail(ERROR_ACCESS_DENIED, FALSE);
            if (RefusesDelete(to))
                return Fail(ERROR_SHARING_VIOLATION, FALSE);
        }
    }
    int moved;
    // With MOVEFILE_REPLACE_EXISTING the plain rename replaces the target in one step; without it
    // renameat2 refuses an existing name with EEXIST.
    if (dwFlags & MOVEFILE_REPLACE_EXISTING)
        moved = ::rename(from.c_str(), to.c_str());
    else
        moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // The plain rename stands in only when the target was absent at the look above.
    if (moved != 0 && errno == EINVAL && !(dwFlags & MOVEFILE_REPLACE_EXISTING) && !targetExists)
        moved = ::rename(from.c_str(), to.c_str()); // a file system without the no-replace form
    held.unlock();
    if (moved != 0) {
        if (errno == EEXIST)
            return Fail(ERROR_ALREADY_EXISTS, FALSE);
        if (errno == EXDEV) {
            // Another volume: a file is copied and its source removed, a folder cannot move.
            if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(fromInfo.st_mode))
                return Fail(ERROR_NOT_SAME_DEVICE, FALSE);
            // The copy refuses an existing target unless MOVEFILE_REPLACE_EXISTING, and the source
            // is removed only once the copy is whole.
            if (!CopyRegularFile(from, to, !(dwFlags & MOVEFILE_REPLACE_EXISTING)))
                return FALSE;
            if (::unlink(from.c_str()) != 0)
                return Fail(ErrorForPath(errno, from), FALSE);
            return TRUE;
        }
        // The source was found above, so ENOENT is judged by the target's folder,
        // ERROR_PATH_NOT_FOUND when it is missing; other errors map with the source's path.
        return Fail(ErrorForPath(errno, errno == ENOENT ? to : from), FALSE);
    }
    // fsync on the target's folder makes the new name itself durable; a folder that cannot be
    // opened is passed over.
    if (dwFlags & MOVEFILE_WRITE_THROUGH) {
        const int folder = ::open(ParentFolder(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return TRUE;
}

BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName) {
    // Allows a move across volumes as copy and delete, but never replaces an existing target.
    return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists) {
    if (!lpExistingFileName || !*lpExistingFileName || !lpNewFileName || !*lpNewFileName)
        return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    const std::string from = ToLinuxPath(lpExistingFileName);
    const std::string to = ToLinuxPath(lpNewFileName);
    struct stat fromInfo;
    // stat follows links on both names, so a link source copies the file it points to.
    if (::stat(from.c_str(), &fromInfo) != 0)
        return Fail(ErrorForPath(errno, from), FALSE);
    if (S_ISDIR(fromInfo.st_mode))
        return Fail(ERROR_ACCESS_DENIED, FALSE);
    // Held for the look only: the copy writes into the target, it frees no inode.
    auto held = OpenFiles().Hold();
    struct stat toInfo;
    if (::stat(to.c_str(), &toInfo) == 0) {
        if (bFailIfExists)
            return Fail(ERROR_FILE_EXISTS, FALSE);
        if (S_ISDIR(toInfo.st_mode) || IsReadOnlyFile(toInfo))
            return Fail(ERROR_ACCESS_DENIED, FALSE);
        // Copying a file onto itself, by the same or another name, is refused as a sharing
        // violation.
        if (fromInfo.st_dev == toInfo.st_dev && fromInfo.st_ino == toInfo.st_ino)
            return Fail(ERROR_SHARING_VIOLATION, FALSE);
        if (OpenFiles().RefusesDelete(KeyOf(toInfo)))
            return Fail(ERROR_SHARING_VIOLATION, FALSE);
    } else if (!IsFolder(ParentFolder(to))) {
        return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    }
    held.unlock();
    return CopyRegularFile(from, to, bFailIfExists != FALSE) ? TRUE : FALSE;
}

BOOL CreateDirectory(LPCTSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
    if (!lpPathName || !*lpPathName)
        return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    const std::string path = ToLinuxPath(lpPathName);
    // Mode 0777 less the umask; ENOTDIR, a file standing where a folder should be on the path, is
    // reported like ENOENT as a missing path.
    if (::mkdir(path.c_str(), 0777) != 0) {
        if (errno == EEXIST)
            return Fail(ERROR_ALREADY_EXISTS, FALSE);
        if (errno == ENOENT || errno == ENOTDIR)
            return Fail(ERROR_PATH_NOT_FOUND, FALSE);
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectory(LPCTSTR lpPathName) {
    if (!lpPathName || !*lpPathName)
        return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    std::string path = ToLinuxPath(lpPathName);
    // Trailing slashes go before lstat, since with one lstat would follow a link to its folder and
    // the link would look like the folder.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return Fail(ErrorForPath(errno, path), FALSE);
    if (S_ISLNK(info.st_mode)) {
        // A link to a folder is removed as the link; the folder it names stays.
        if (!IsFolder(path))
            return Fail(ERROR_DIRECTORY, FALSE);
        if (::unlink(path.c_str()) != 0)
            return Fail(ErrorForPath(errno, path), FALSE);
        return TRUE;
    }
    if (!S_ISDIR(info.st_mode))
        return Fail(ERROR_DIRECTORY, FALSE);
    if (::rmdir(path.c_str()) != 0) {
        // rmdir reports a non-empty folder as ENOTEMPTY or EEXIST; EBUSY, such as a mount point in
        // use, becomes a sharing violation.
        if (errno == ENOTEMPTY || errno == EEXIST)
            return Fail(ERROR_DIR_NOT_EMPTY, FALSE);
        if (errno == EBUSY)
            return Fail(ERROR_SHARING_VIOLATION, FALSE);
        return Fail(ErrorForPath(errno, path), FALSE);
    }
    return TRUE;
}

DWORD GetFileAttributes(LPCTSTR lpFileName) {
    if (!lpFileName || !*lpFileName)
        return Fail(ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES);
    const std::string path = ToLinuxPath(lpFileName);
    struct stat linkInfo;
    // lstat tells whether the name is a link; a link is then described by what it points to, a
    // dangling one by itself, and the hidden bit comes from the name's last component.
    if (::lstat(path.c_str(), &linkInfo) != 0)
        return Fail(ErrorForPath(errno, path), INVALID_FILE_ATTRIBUTES);
    struct stat info = linkInfo;
    const bool isLink = S_ISLNK(linkInfo.st_mode);
    if (isLink && ::stat(path.c_str(), &info) != 0)
        info = linkInfo;
    return AttributesOf(BaseName(path), info, isLink);
}

// Only FILE_ATTRIBUTE_READONLY has an effect, and folders are accepted unchanged. Setting it
// clears all three write bits, clearing it adds the owner's alone: 0664 becomes 0444, and 0444
// becomes 0644. chmod runs only when the mode changes.
BOOL SetFileAttributes(LPCTSTR lpFileName, DWORD dwFileAttributes) {
    if (!lpFileName || !*lpFileName)
        return Fail(ERROR_PATH_NOT_FOUND, FALSE);
    if (dwFileAttributes == INVALID_FILE_ATTRIBUTES)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    const std::string path = ToLinuxPath(lpFileName);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return Fail(ErrorForPath(errno, path), FALSE);
    if (S_ISDIR(info.st_mode))
        return TRUE;
    mode_t mode = info.st_mode & 07777;
    if (dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (mode != (info.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0)
        return Fail(ErrorForPath(errno, path), FALSE);
    return TRUE;
}

HANDLE FindFirstFile(LPCTSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
    if (!lpFileName || !*lpFileName || !lpFindFileData)
        return Fail(lpFindFileData ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    const std::string full = lpFileName;
    size_t split = std::string::npos;
    // Splits at the last separator: "C:\data\*.txt" gives the folder "C:\data\" and the pattern
    // "*.txt"; with no separator the folder is the current one. A name ending in a separator
    // leaves an empty pattern and finds nothing.
    for (size_t i = full.size(); i-- > 0;) {
        if (corvale::IsPathSeparator(full[i])) {
            split = i;
            break;
        }
    }
    if (split == std::string::npos && full.size() >= 2 && full[1] == ':')
        split = 1; // "C:*.txt": the drive's folder
    const std::string folderPart = split == std::string::npos ? std::string() : full.substr(0, split + 1);
    const std::string pattern = split == std::string::npos ? full : full.substr(split + 1);
    if (pattern.empty())
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    std::string folder = folderPart.empty() ? std::string(".") : ToLinuxPath(folderPart);
    // Trailing slashes go so that FillFindData joins folder and name with one slash; a lone "/"
    // stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();

    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Fail(ERROR_PATH_NOT_FOUND, INVALID_HANDLE_VALUE);
        corvale::SetLastErrorFromErrno();
        return INVALID_HANDLE_VALUE;
    }
    std::vector<WIN32_FIND_DATAA> entries;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // The whole folder is read now, so later changes do not show through FindNextFile; names
        // of MAX_PATH bytes or more are skipped, so each kept name fits cFileName whole.
        if (name.size() >= MAX_PATH || !corvale::MatchesFilePattern(name, pattern))
            continue;
        WIN32_FIND_DATAA data;
        FillFindData(folder, name, data);
        if (data.cFileName[0])
            entries.push_back(data);
    }
    ::closedir(listing);
    // No match gives ERROR_FILE_NOT_FOUND and no handle.
    if (entries.empty())
        return Fail(ERROR_FILE_NOT_FOUND, INVALID_HANDLE_VALUE);
    std::sort(entries.begin(), entries.end(), FindOrder);
    auto search = std::make_shared<FindObject>(std::move(entries));
    // The list is not empty here, so the first entry fills the caller's structure at once; the
    // rest wait for FindNextFile.
    search->Next(*lpFindFileData);
    HANDLE handle = corvale::NewKernelHandle(search);
    if (!handle)
        return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
    auto search = corvale::KernelObjectAs<FindObject>(hFindFile);
    if (!search)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    if (!lpFindFileData)
        return Fail(ERROR_NOACCESS, FALSE);
    // Past the last entry the call fails with ERROR_NO_MORE_FILES; the handle stays open until
    // FindClose.
    if (!search->Next(*lpFindFileData))
        return Fail(ERROR_NO_MORE_FILES, FALSE);
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
    // A handle that holds no FindObject is refused, so a file handle is not closed through
    // FindClose.
    if (!corvale::KernelObjectAs<FindObject>(hFindFile))
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    return CloseHandle(hFindFile);
}

// Only the OF_EXIST test is done: it checks that the name is an existing non-folder and fills
// lpReOpenBuff, opens nothing, and returns 1 as a success value, not a handle to close. Any other
// style fails with ERROR_NOT_SUPPORTED, the error also stored in nErrCode.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle) {
    if (lpReOpenBuff) {
        std::memset(lpReOpenBuff, 0, sizeof *lpReOpenBuff);
        lpReOpenBuff->cBytes = static_cast<BYTE>(sizeof *lpReOpenBuff);
        lpReOpenBuff->fFixedDisk = 1;
    }
    auto fail = [lpReOpenBuff](DWORD code) {
        if (lpReOpenBuff)
            lpReOpenBuff->nErrCode = static_cast<WORD>(code);
        SetLastError(code);
        return HFILE_ERROR;
    };
    if (!(uStyle & OF_EXIST))
        return fail(ERROR_NOT_SUPPORTED);
    if (!lpFileName || !*lpFileName)
        return fail(ERROR_PATH_NOT_FOUND);
    const std::string path = ToLinuxPath(lpFileName);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return fail(ErrorForPath(errno, path));
    if (S_ISDIR(info.st_mode))
        return fail(ERROR_ACCESS_DENIED);
    if (lpReOpenBuff) {
        // realpath resolves links and dot components; where it fails, the Linux path is kept. The
        // name is cut to fit szPathName and terminated.
        char resolved[PATH_MAX];
        const char* name = ::realpath(path.c_str(), resolved) ? resolved : path.c_str();
        const size_t length = std::min(std::strlen(name), sizeof lpReOpenBuff->szPathName - 1);
        std::memcpy(lpReOpenBuff->szPathName, name, length);
        lpReOpenBuff->szPathName[length] = '\0';
    }
    SetLastError(ERROR_SUCCESS);
    return 1;
}

// Sizes are block counts times f_frsize, or f_bsize where f_frsize is 0: 1,000 available blocks of
// 4,096 bytes give 4,096,000. f_bavail feeds the caller's free space and f_bfree the total free; a
// missing folder name means the current folder.
BOOL GetDiskFreeSpaceEx(LPCTSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes) {
    const std::string path = (lpDirectoryName && *lpDirectoryName) ? ToLinuxPath(lpDirectoryName) : ".";
    struct statvfs volume;
    if (::statvfs(path.c_str(), &volume) != 0)
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : corvale::WinErrorFromErrno(errno), FALSE);
    const std::uint64_t unit = volume.f_frsize ? volume.f_frsize : volume.f_bsize;
    if (lpFreeBytesAvailableToCaller)
        lpFreeBytesAvailableToCaller->QuadPart = unit * volume.f_bavail;
    if (lpTotalNumberOfBytes)
        lpTotalNumberOfBytes->QuadPart = unit * volume.f_blocks;
    if (lpTotalNumberOfFreeBytes)
        lpTotalNumberOfFreeBytes->QuadPart = unit * volume.f_bfree;
    return TRUE;
}

BOOL GetVolumeInformation(LPCTSTR lpRootPathName, LPTSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                          LPDWORD lpFileSystemFlags, LPTSTR lpFileSystemNameBuffer,
                          DWORD nFileSystemNameSize) {
    // A missing root path means "/". The serial number is f_fsid cut to 32 bits and the component
    // limit is f_namemax; each name buffer given needs room for at least its terminator.
    const std::string path = (lpRootPathName && *lpRootPathName) ? ToLinuxPath(lpRootPathName) : "/";
    struct statvfs volume;
    if (::statvfs(path.c_str(), &volume) != 0)
        return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : corvale::WinErrorFromErrno(errno), FALSE);
    // Linux volumes carry no label the program could use: the label is empty.
    if (lpVolumeNameBuffer) {
        if (nVolumeNameSize < 1)
            return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
        lpVolumeNameBuffer[0] = '\0';
    }
    if (lpFileSystemNameBuffer) {
        if (nFileSystemNameSize < 1)
            return Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
        lpFileSystemNameBuffer[0] = '\0';
    }
    if (lpVolumeSerialNumber)
        *lpVolumeSerialNumber = static_cast<DWORD>(volume.f_fsid);
    if (lpMaximumComponentLength)
        *lpMaximumComponentLength = static_cast<DWORD>(volume.f_namemax);
    if (lpFileSystemFlags)
        *lpFileSystemFlags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES;
    return TRUE;
}

UINT GetDriveType(LPCTSTR lpRootPathName) {
    const std::string path = (lpRootPathName && *lpRootPathName) ? ToLinuxPath(lpRootPathName) : ".";
    // Any existing folder counts as a fixed drive and anything else as having no root; a missing
    // path means the current folder.
    return IsFolder(path) ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}
