#include "platform/core/sync_objects.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/user_folders.h"
#include "platform/core/win_error.h"

namespace corvale {
namespace {

constexpr std::uint32_t kBlockMagic = 0x434F5253; // marks a block we laid out
constexpr std::uint64_t kAllocationGranularity = 65536;

enum class Kind : std::uint32_t { Mutex = 1, Event = 2, Mapping = 3 };

// The first page of every object's backing file. The mapping's data starts on the next
// page, so that views at granularity offsets are page-aligned in the file.
struct BlockHeader {
    std::uint32_t magic;
    Kind kind;
    std::uint64_t dataSize;
    std::uint32_t readOnly;
    std::uint32_t manualReset;
    std::uint32_t signalled;
    pthread_mutex_t lock; // the mutex itself, or the guard of an event's state
    pthread_cond_t changed;
};

std::size_t PageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t HeaderSize() { return std::max(PageSize(), sizeof(BlockHeader)); }

// Where this user's named objects live: below CORVALE_HOME when set, else in the
// runtime folder (memory-backed), else a private folder under /tmp.
std::string ObjectFolder() {
    if (const char* home = std::getenv("CORVALE_HOME"); home && *home)
        return std::string(home) + "/run/objects";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/Brackwen/objects";
    return "/tmp/brackwen-" + std::to_string(getuid()) + "/objects";
}

// Object names may hold any character but a backslash after the optional prefix; the
// file name keeps letters, digits and "_.-" and escapes every other byte.
bool FileNameForObject(const std::string& name, std::string* fileName) {
    std::string rest = name;
    for (const char* prefix : {"Local\\", "Global\\"}) {
        if (rest.rfind(prefix, 0) == 0) {
            rest.erase(0, std::strlen(prefix));
            break;
        }
    }
    if (rest.find('\\') != std::string::npos) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "o_";
    for (unsigned char c : rest) {
        if (std::isalnum(c) || c == '_' || c == '.' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (rest.size() > 260 || out.size() > 250) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    *fileName = out;
    return true;
}

// Serialises opening, creating and the last close of named objects between processes,
// so that an object is never unlinked while another process is taking it up.
class FolderLock {
  public:
    explicit FolderLock(const std::string& folder) {
        m_fd = open((folder + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0) {
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (m_fd >= 0)
            close(m_fd); // closing drops the lock
    }
    bool Held() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
};

// One object's backing file and its header page, shared by all handles and views of the
// object in this process. Every process holding the object keeps a shared flock on the
// file; the last one to let go (the one that can take it exclusively) removes the file.
class SharedBlock {
  public:
    ~SharedBlock() {
        if (m_header)
            munmap(m_header, HeaderSize());
        if (m_fd < 0)
            return;
        if (!m_path.empty() && m_pid == getpid()) {
            FolderLock lock(m_folder);
            if (lock.Held() && flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                unlink(m_path.c_str());
            close(m_fd);
        } else {
            close(m_fd);
        }
    }

    BlockHeader* Header() const { return m_header; }
    int Fd() const { return m_fd; }
    const std::string& Name() const { return m_name; }
    pid_t Pid() const { return m_pid; }

    // Threads of this process that own the mutex (counting recursion): while any do,
    // the header must stay mapped, for the thread library keeps owned robust mutexes
    // on a list that runs through their memory.
    std::atomic<int> heldByThisProcess{0};

    static std::shared_ptr<SharedBlock> Make(int fd, std::string folder, std::string path, std::string name) {
        auto block = std::shared_ptr<SharedBlock>(new SharedBlock);
        block->m_fd = fd;
        block->m_folder = std::move(folder);
        block->m_path = std::move(path);
        block->m_name = std::move(name);
        block->m_pid = getpid();
        return block;
    }

    // Lets go of the file without the last-close clean-up, for a block that failed to
    // open while its opener holds the folder lock (which the clean-up would wait for).
    void Discard(bool removeFile) {
        if (removeFile && !m_path.empty())
            unlink(m_path.c_str());
        m_path.clear();
    }

    bool MapHeader() {
        void* address = mmap(nullptr, HeaderSize(), PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (address == MAP_FAILED)
            return false;
        m_header = static_cast<BlockHeader*>(address);
        return true;
    }

  private:
    SharedBlock() = default;
    int m_fd = -1;
    BlockHeader* m_header = nullptr;
    std::string m_folder;
    std::string m_path;
    std::string m_name;
    pid_t m_pid = 0;
};

void InitHeader(BlockHeader* header, Kind kind, std::uint64_t dataSize, bool readOnly, bool manualReset,
                bool signalled) {
    std::memset(static_cast<void*>(header), 0, sizeof(BlockHeader));
    header->kind = kind;
    header->dataSize = dataSize;
    header->readOnly = readOnly ? 1 : 0;
    header->manualReset = manualReset ? 1 : 0;
    header->signalled = signalled ? 1 : 0;
    pthread_mutexattr_t mutexAttributes;
    pthread_mutexattr_init(&mutexAttributes);
    pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
    if (kind == Kind::Mutex)
        pthread_mutexattr_settype(&mutexAttributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&header->lock, &mutexAttributes);
    pthread_mutexattr_destroy(&mutexAttributes);
    pthread_condattr_t condAttributes;
    pthread_condattr_init(&condAttributes);
    pthread_condattr_setpshared(&condAttributes, PTHREAD_PROCESS_SHARED);
    pthread_condattr_setclock(&condAttributes, CLOCK_MONOTONIC);
    pthread_cond_init(&header->changed, &condAttributes);
    pthread_condattr_destroy(&condAttributes);
    header->magic = kBlockMagic;
}

struct Creation {
    Kind kind;
    std::uint64_t dataSize = 0;
    bool readOnly = false;
    bool manualReset = false;
    bool signalled = false;
};

// The blocks this process has open, by name, so that every handle to one name shares
// one mapping of it.
struct BlockRegistry {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<SharedBlock>> byName;
};

BlockRegistry& Registry() {
    static BlockRegistry* registry = new BlockRegistry;
    return *registry;
}

// Gives a new object's file its size. The storage is reserved, not left sparse: a page
// of a mapped file that the file system cannot store raises SIGBUS when first written,
// so a full disk must show here, as an error the caller sees (ERROR_DISK_FULL). An
// unnamed object's memory file reserves only its header page: its data pages come from
// memory as they are touched, like any other memory the program takes.
bool SetUpNewFile(int fd, const Creation& creation, bool reserveData) {
    const std::uint64_t total = HeaderSize() + creation.dataSize;
    const std::uint64_t reserved = reserveData ? total : HeaderSize();
    int result = posix_fallocate(fd, 0, static_cast<off_t>(reserved));
    if (result == 0 && reserved < total && ftruncate(fd, static_cast<off_t>(total)) != 0)
        result = errno;
    if (result != 0) {
        DWORD error = WinErrorFromErrno(result);
        SetLastError(error == ERROR_DISK_FULL || error == ERROR_WRITE_PROTECT ? error : ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return true;
}

// An unnamed object: a memory file nobody else can reach.
std::shared_ptr<SharedBlock> NewUnnamedBlock(const Creation& creation) {
    int fd = memfd_create("corvale-object", MFD_CLOEXEC);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto block = SharedBlock::Make(fd, {}, {}, {});
    if (!SetUpNewFile(fd, creation, false))
        return nullptr;
    if (!block->MapHeader()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    InitHeader(block->Header(), creation.kind, creation.dataSize, creation.readOnly, creation.manualReset,
               creation.signalled);
    SetLastError(ERROR_SUCCESS);
    return block;
}

// Opens (and with `create`, creates) the named object. *created tells which happened.
std::shared_ptr<SharedBlock> OpenNamedBlock(const std::string& name, bool create, const Creation& creation,
                                            bool* created) {
    *created = false;
    std::string fileName;
    if (!FileNameForObject(name, &fileName))
        return nullptr;
    BlockRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (auto it = registry.byName.find(name); it != registry.byName.end()) {
        if (auto existing = it->second.lock(); existing && existing->Pid() == getpid()) {
            if (existing->Header()->kind != creation.kind) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            SetLastError(create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
            return existing;
        }
    }

    const std::string folder = ObjectFolder();
    if (!EnsureFolder(folder)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return nullptr;
    }
    chmod(folder.c_str(), 0700);
    FolderLock folderLock(folder);
    if (!folderLock.Held()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string path = folder + "/" + fileName;
    bool fresh = false;
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        // A file nobody holds was left by processes that died: the object is gone.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (!create) {
                close(fd);
                unlink(path.c_str());
                SetLastError(ERROR_FILE_NOT_FOUND);
                return nullptr;
            }
            if (ftruncate(fd, 0) != 0) {
                close(fd);
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            fresh = true;
        }
    } else if (errno == ENOENT) {
        if (!create) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        fresh = fd >= 0;
    }
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto block = SharedBlock::Make(fd, folder, path, name);
    if (fresh && !SetUpNewFile(fd, creation, true)) {
        block->Discard(true);
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || static_cast<std::size_t>(info.st_size) < HeaderSize() || !block->MapHeader()) {
        block->Discard(fresh);
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (fresh)
        InitHeader(block->Header(), creation.kind, creation.dataSize, creation.readOnly, creation.manualReset,
                   creation.signalled);
    if (block->Header()->magic != kBlockMagic || block->Header()->kind != creation.kind) {
        block->Discard(false);
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    flock(fd, LOCK_SH); // converts our exclusive lock when the file was fresh
    registry.byName[name] = block;
    *created = fresh;
    SetLastError(fresh || !create ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return block;
}

std::shared_ptr<SharedBlock> GetBlock(LPCSTR name, bool create, const Creation& creation, bool* created) {
    if (name && *name)
        return OpenNamedBlock(name, create, creation, created);
    *created = true;
    return NewUnnamedBlock(creation);
}

timespec DeadlineAfter(clockid_t clock, DWORD milliseconds) {
    timespec now{};
    clock_gettime(clock, &now);
    std::int64_t nanos = now.tv_nsec + static_cast<std::int64_t>(milliseconds % 1000) * 1000000;
    now.tv_sec += static_cast<time_t>(milliseconds / 1000) + static_cast<time_t>(nanos / 1000000000);
    now.tv_nsec = static_cast<long>(nanos % 1000000000);
    return now;
}

// Takes an event's state guard; a process that died holding it cannot have left the
// three words of state half-written, so the guard is simply made whole again.
void LockGuardWord(pthread_mutex_t* lock) {
    if (pthread_mutex_lock(lock) == EOWNERDEAD)
        pthread_mutex_consistent(lock);
}

// Something one can wait on.
class WaitableObject : public KernelObject {
  public:
    explicit WaitableObject(std::shared_ptr<SharedBlock> block) : m_block(std::move(block)) {}
    // WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT or WAIT_FAILED.
    virtual DWORD Wait(DWORD milliseconds) = 0;
    // Gives back what a successful Wait took (a wait for all that could not finish).
    virtual void Undo() = 0;
    SharedBlock& Block() const { return *m_block; }

  protected:
    std::shared_ptr<SharedBlock> m_block;
};

class MutexObject : public WaitableObject {
  public:
    using WaitableObject::WaitableObject;
    ~MutexObject() override {
        // A mutex still owned here must stay mapped (see heldByThisProcess).
        if (m_block.use_count() == 1 && m_block->heldByThisProcess.load() > 0)
            new std::shared_ptr<SharedBlock>(m_block);
    }

    DWORD Wait(DWORD milliseconds) override {
        pthread_mutex_t* lock = &m_block->Header()->lock;
        int result;
        if (milliseconds == INFINITE) {
            result = pthread_mutex_lock(lock);
        } else if (milliseconds == 0) {
            result = pthread_mutex_trylock(lock);
        } else {
            timespec deadline = DeadlineAfter(CLOCK_REALTIME, milliseconds);
            result = pthread_mutex_timedlock(lock, &deadline);
        }
        switch (result) {
        case 0:
            ++m_block->heldByThisProcess;
            return WAIT_OBJECT_0;
        case EOWNERDEAD:
            pthread_mutex_consistent(lock);
            ++m_block->heldByThisProcess;
            return WAIT_ABANDONED;
        case EBUSY:
        case ETIMEDOUT:
            return WAIT_TIMEOUT;
        default:
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }

    void Undo() override { Release(); }

    bool Release() {
        if (pthread_mutex_unlock(&m_block->Header()->lock) != 0) {
            SetLastError(ERROR_NOT_OWNER);
            return false;
        }
        --m_block->heldByThisProcess;
        return true;
    }
};

class EventObject : public WaitableObject {
  public:
    using WaitableObject::WaitableObject;

    DWORD Wait(DWORD milliseconds) override {
        BlockHeader* header = m_block->Header();
        timespec deadline = DeadlineAfter(CLOCK_MONOTONIC, milliseconds == INFINITE ? 0 : milliseconds);
        LockGuardWord(&header->lock);
        DWORD outcome = WAIT_OBJECT_0;
        while (!header->signalled) {
            int result = milliseconds == INFINITE ? pthread_cond_wait(&header->changed, &header->lock)
                                                   : pthread_cond_timedwait(&header->changed, &header->lock, &deadline);
            if (result == EOWNERDEAD)
                pthread_mutex_consistent(&header->lock);
            else if (result == ETIMEDOUT && !header->signalled) {
                outcome = WAIT_TIMEOUT;
                break;
            }
        }
        if (outcome == WAIT_OBJECT_0 && !header->manualReset)
            header->signalled = 0;
        pthread_mutex_unlock(&header->lock);
        return outcome;
    }

    void Undo() override {
        if (!m_block->Header()->manualReset)
            Set(true);
    }

    void Set(bool signalled) {
        BlockHeader* header = m_block->Header();
        LockGuardWord(&header->lock);
        header->signalled = signalled ? 1 : 0;
        if (signalled)
            pthread_cond_broadcast(&header->changed);
        pthread_mutex_unlock(&header->lock);
    }
};

class MappingObject : public KernelObject {
  public:
    MappingObject(std::shared_ptr<SharedBlock> block, bool writable) : m_block(std::move(block)), m_writable(writable) {}
    const std::shared_ptr<SharedBlock>& Block() const { return m_block; }
    bool Writable() const { return m_writable && !m_block->Header()->readOnly; }

  private:
    std::shared_ptr<SharedBlock> m_block;
    bool m_writable;
};

// The views this process has mapped, by base address; each keeps its object alive.
struct View {
    std::size_t length;
    std::shared_ptr<SharedBlock> block;
};

struct ViewTable {
    std::mutex lock;
    std::map<std::uintptr_t, View> views;
};

ViewTable& Views() {
    static ViewTable* table = new ViewTable;
    return *table;
}

HANDLE NewHandleFor(std::shared_ptr<KernelObject> object) {
    DWORD error = GetLastError();
    HANDLE handle = NewKernelHandle(std::move(object));
    if (handle)
        SetLastError(error); // keeps ERROR_ALREADY_EXISTS for the caller
    return handle;
}

} // namespace
} // namespace corvale

using corvale::Creation;
using corvale::Kind;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    bool created = false;
    auto block = corvale::GetBlock(name, true, Creation{Kind::Mutex}, &created);
    if (!block)
        return nullptr;
    DWORD error = GetLastError();
    auto mutex = std::make_shared<corvale::MutexObject>(block);
    // Ownership is granted only to the creator of the object, as with a new name.
    if (initialOwner && created)
        mutex->Wait(INFINITE);
    SetLastError(error);
    return corvale::NewHandleFor(mutex);
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool created = false;
    auto block = corvale::GetBlock(name, false, Creation{Kind::Mutex}, &created);
    return block ? corvale::NewHandleFor(std::make_shared<corvale::MutexObject>(block)) : nullptr;
}

BOOL ReleaseMutex(HANDLE handle) {
    auto mutex = corvale::KernelObjectAs<corvale::MutexObject>(handle);
    if (!mutex) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return mutex->Release() ? TRUE : FALSE;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
    Creation creation{Kind::Event};
    creation.manualReset = manualReset != FALSE;
    creation.signalled = initialState != FALSE;
    bool created = false;
    auto block = corvale::GetBlock(name, true, creation, &created);
    return block ? corvale::NewHandleFor(std::make_shared<corvale::EventObject>(block)) : nullptr;
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool created = false;
    auto block = corvale::GetBlock(name, false, Creation{Kind::Event}, &created);
    return block ? corvale::NewHandleFor(std::make_shared<corvale::EventObject>(block)) : nullptr;
}

static BOOL SetEventState(HANDLE handle, bool signalled) {
    auto event = corvale::KernelObjectAs<corvale::EventObject>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Set(signalled);
    return TRUE;
}

BOOL SetEvent(HANDLE event) { return SetEventState(event, true); }
BOOL ResetEvent(HANDLE event) { return SetEventState(event, false); }

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    auto object = corvale::KernelObjectAs<corvale::WaitableObject>(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<corvale::WaitableObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = corvale::KernelObjectAs<corvale::WaitableObject>(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    if (count == 1)
        return objects[0]->Wait(milliseconds);

    // Objects of different processes have no common wake-up: poll them, backing off
    // to a few milliseconds between rounds.
    const auto start = std::chrono::steady_clock::now();
    std::chrono::microseconds pause(50);
    for (;;) {
        if (!waitAll) {
            for (DWORD i = 0; i < count; ++i) {
                DWORD result = objects[i]->Wait(0);
                if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED)
                    return result + i;
                if (result == WAIT_FAILED)
                    return WAIT_FAILED;
            }
        } else {
            std::vector<DWORD> taken;
            bool abandoned = false;
            bool failed = false;
            for (DWORD i = 0; i < count; ++i) {
                DWORD result = objects[i]->Wait(0);
                if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
                    abandoned = abandoned || result == WAIT_ABANDONED;
                    taken.push_back(i);
                } else {
                    failed = result == WAIT_FAILED;
                    break;
                }
            }
            if (taken.size() == count)
                return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
            for (auto it = taken.rbegin(); it != taken.rend(); ++it)
                objects[*it]->Undo();
            if (failed)
                return WAIT_FAILED;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (milliseconds != INFINITE && elapsed >= std::chrono::milliseconds(milliseconds))
            return WAIT_TIMEOUT;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(4000));
    }
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
    if (file != INVALID_HANDLE_VALUE) {
        // Mappings of open files are not offered by this platform.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const DWORD pageProtection = protect & 0xFF;
    if (pageProtection != PAGE_READONLY && pageProtection != PAGE_READWRITE && pageProtection != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    if (size == 0 || size > (std::uint64_t{1} << 40)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Creation creation{Kind::Mapping};
    creation.dataSize = size;
    creation.readOnly = pageProtection == PAGE_READONLY;
    bool created = false;
    auto block = corvale::GetBlock(name, true, creation, &created);
    if (!block)
        return nullptr;
    return corvale::NewHandleFor(std::make_shared<corvale::MappingObject>(block, pageProtection != PAGE_READONLY));
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL, LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool created = false;
    auto block = corvale::GetBlock(name, false, Creation{Kind::Mapping}, &created);
    if (!block)
        return nullptr;
    const bool wantsWrite = (desiredAccess & FILE_MAP_WRITE) != 0;
    if (wantsWrite && block->Header()->readOnly) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return corvale::NewHandleFor(std::make_shared<corvale::MappingObject>(block, wantsWrite));
}

LPVOID MapViewOfFile(HANDLE handle, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytesToMap) {
    auto mapping = corvale::KernelObjectAs<corvale::MappingObject>(handle);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const auto& block = mapping->Block();
    const std::uint64_t size = block->Header()->dataSize;
    const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
    if (offset % corvale::kAllocationGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    if (offset >= size || bytesToMap > size - offset) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const bool copy = (desiredAccess & FILE_MAP_COPY) != 0 && (desiredAccess & FILE_MAP_ALL_ACCESS) != FILE_MAP_ALL_ACCESS;
    const bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !copy && !mapping->Writable()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::size_t length = bytesToMap ? bytesToMap : static_cast<std::size_t>(size - offset);
    const int protection = PROT_READ | (write || copy ? PROT_WRITE : 0);
    void* address = mmap(nullptr, length, protection, copy ? MAP_PRIVATE : MAP_SHARED, block->Fd(),
                         static_cast<off_t>(corvale::HeaderSize() + offset));
    if (address == MAP_FAILED) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    corvale::ViewTable& views = corvale::Views();
    std::lock_guard<std::mutex> guard(views.lock);
    views.views[reinterpret_cast<std::uintptr_t>(address)] = corvale::View{length, block};
    return address;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
    std::shared_ptr<corvale::SharedBlock> keepUntilUnlocked;
    {
        corvale::ViewTable& views = corvale::Views();
        std::lock_guard<std::mutex> guard(views.lock);
        auto it = views.views.find(reinterpret_cast<std::uintptr_t>(baseAddress));
        if (it == views.views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        munmap(const_cast<void*>(baseAddress), it->second.length);
        keepUntilUnlocked = std::move(it->second.block);
        views.views.erase(it);
    }
    return TRUE;
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytesToFlush) {
    corvale::ViewTable& views = corvale::Views();
    std::lock_guard<std::mutex> guard(views.lock);
    const auto address = reinterpret_cast<std::uintptr_t>(baseAddress);
    auto it = views.views.upper_bound(address);
    if (it == views.views.begin()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    --it;
    if (address >= it->first + it->second.length) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    const std::uintptr_t pageStart = address - address % corvale::PageSize();
    const std::size_t end = bytesToFlush ? std::min<std::uintptr_t>(address + bytesToFlush, it->first + it->second.length)
                                         : it->first + it->second.length;
    // The memory is shared with every process already; syncing writes it to its backing file.
    if (msync(reinterpret_cast<void*>(pageStart), end - pageStart, MS_SYNC) != 0) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    return TRUE;
}
