#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/process_api.h"
#include "platform/core/saving_file.h"
#include "platform/core/user_folders.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/registry_constants.h"
#include "platform/registry/registry_errors.h"

namespace corvale::registry {
namespace {

// Far more than the program's settings take: a larger file was not written by it.
constexpr std::size_t kMaxHiveFileBytes = 32u << 20;

// Holds an exclusive lock on a hive's lock file for one change; the system drops it
// when the process dies, so a killed writer never blocks the others.
class HiveFileLock {
  public:
    explicit HiveFileLock(const std::string& path) {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~HiveFileLock() {
        if (m_fd >= 0)
            ::close(m_fd); // closing the only descriptor releases the lock
    }
    HiveFileLock(const HiveFileLock&) = delete;
    HiveFileLock& operator=(const HiveFileLock&) = delete;
    bool Held() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
};

// The file's text and the identity of the very file read. A missing file reads as
// empty; nullopt when the file is there but cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path, struct stat& info, std::string* refused = nullptr) {
    info = {};
    // Opened without waiting: a pipe in the hive's place must not hold the program.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == ENOENT ? std::optional<std::string>(std::string()) : std::nullopt;
    std::string text;
    bool readable = ::fstat(fd, &info) == 0;
    // A folder reads as nothing (and is never written over); a device, a pipe or a
    // file past the limit is not a hive the program wrote, and is not read at all.
    if (readable && !S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
        if (refused)
            *refused = "it is not a plain file";
        readable = false;
    } else if (readable && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) > kMaxHiveFileBytes) {
        if (refused)
            *refused = "it is larger than " + std::to_string(kMaxHiveFileBytes) + " bytes";
        readable = false;
    }
    if (readable && S_ISREG(info.st_mode))
        text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    while (readable) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            readable = false;
        else if (got == 0)
            break;
        else
            text.append(buffer, static_cast<std::size_t>(got));
        // Whatever size the system gave, the reading stops at the limit.
        if (text.size() > kMaxHiveFileBytes) {
            if (refused)
                *refused = "it is larger than " + std::to_string(kMaxHiveFileBytes) + " bytes";
            readable = false;
        }
    }
    ::close(fd);
    if (!readable)
        return std::nullopt;
    return text;
}

bool WriteAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Gathers short pieces of text into blocks before they go to the file; a piece as large
// as a block goes straight from where it lies.
class BlockWriter {
  public:
    explicit BlockWriter(int fd) : m_fd(fd) { m_block.reserve(kBlockBytes); }
    bool Write(std::string_view piece) {
        if (m_block.size() + piece.size() <= kBlockBytes) {
            m_block += piece;
            return true;
        }
        if (!Flush())
            return false;
        if (piece.size() >= kBlockBytes)
            return WriteAll(m_fd, piece);
        m_block = piece;
        return true;
    }
    bool Flush() {
        const bool written = WriteAll(m_fd, m_block);
        m_block.clear();
        return written;
    }

  private:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    int m_fd;
    std::string m_block;
};

void SyncFolder(const std::string& filePath) {
    std::string folder = filePath.substr(0, filePath.find_last_of('/'));
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::vector<BYTE> TextData(std::string_view text) {
    std::vector<BYTE> data(text.begin(), text.end());
    data.push_back(0);
    return data;
}

std::vector<BYTE> DwordData(DWORD number) {
    return {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
            static_cast<BYTE>(number >> 24)};
}

// What this machine's processor says about itself, read once.
struct ProcessorFacts {
    std::string vendor;
    DWORD megahertz = 0;
    bool hasMegahertz = false;
};

const ProcessorFacts& Processor() {
    static const ProcessorFacts facts = [] {
        ProcessorFacts found;
        std::ifstream in("/proc/cpuinfo");
        std::string line;
        while (std::getline(in, line)) {
            auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string field = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
            std::string content = line.substr(colon + 1);
            content.erase(0, content.find_first_not_of(" \t"));
            if (field == "vendor_id" && found.vendor.empty()) {
                found.vendor = content;
            } else if (field == "cpu MHz" && !found.hasMegahertz) {
                found.megahertz = static_cast<DWORD>(std::strtod(content.c_str(), nullptr) + 0.5);
                found.hasMegahertz = true;
            }
            if (!found.vendor.empty() && found.hasMegahertz)
                break;
        }
        return found;
    }();
    return facts;
}

// Puts a read-only system key at `path`, unless the file already holds a stored one.
RegistryKey* SystemKey(RegistryKey& root, std::string_view path) {
    RegistryKey* key = &root;
    for (const std::string& name : SplitKeyPath(path)) {
        RegistryKey* next = key->FindSubkey(name);
        key = next ? next : &key->AddSubkey(name, KeyKind::System);
    }
    return key->Kind() == KeyKind::System ? key : nullptr;
}

void SeedSystemKeys(Hive hive, RegistryKey& root) {
    if (hive != Hive::LocalMachine)
        return;
    const ProcessorFacts& processor = Processor();
    if (!processor.vendor.empty() || processor.hasMegahertz) {
        if (RegistryKey* key = SystemKey(root, "Hardware\\Description\\System\\CentralProcessor\\0")) {
            if (!processor.vendor.empty())
                key->SetValue("VendorIdentifier", REG_SZ, TextData(processor.vendor));
            if (processor.hasMegahertz)
                key->SetValue("~MHz", REG_DWORD, DwordData(processor.megahertz));
        }
    }
    if (RegistryKey* key = SystemKey(root, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions"))
        key->SetValue("ProductType", REG_SZ, TextData("WINNT"));
}

// Keys every hive of this kind has from the start: programs open them without
// creating them.
void EnsureBaseKeys(Hive hive, RegistryKey& root) {
    auto ensure = [&root](std::string_view path) {
        RegistryKey* key = &root;
        for (const std::string& name : SplitKeyPath(path)) {
            RegistryKey* next = key->FindSubkey(name);
            key = next ? next : &key->AddSubkey(name, KeyKind::Stored);
        }
    };
    if (hive == Hive::CurrentUser) {
        ensure("Software");
        ensure("Software\\Microsoft\\Internet Explorer\\TypedURLs");
    } else if (hive == Hive::LocalMachine) {
        ensure("Software");
    }
}

// Moves the volatile keys of `from` into `to` where their parent still exists there.
void CarryVolatileKeys(RegistryKey& from, RegistryKey& to) {
    std::vector<std::string> volatileNames;
    for (const auto& subkey : from.Subkeys()) {
        if (subkey->Kind() == KeyKind::Volatile)
            volatileNames.push_back(subkey->Name());
        else if (subkey->Kind() == KeyKind::Stored)
            if (RegistryKey* counterpart = to.FindSubkey(subkey->Name()))
                CarryVolatileKeys(*subkey, *counterpart);
    }
    for (const std::string& name : volatileNames) {
        if (!to.FindSubkey(name))
            to.AdoptSubkey(from.ReleaseSubkey(name));
    }
}

} // namespace

std::string_view HiveRootName(Hive hive) {
    switch (hive) {
    case Hive::ClassesRoot:
        return "HKEY_CLASSES_ROOT";
    case Hive::CurrentUser:
        return "HKEY_CURRENT_USER";
    case Hive::LocalMachine:
        return "HKEY_LOCAL_MACHINE";
    }
    return {};
}

RegistryStore& RegistryStore::Instance() {
    static RegistryStore store;
    return store;
}

std::string RegistryStore::HiveFilePath(Hive hive) const {
    return corvale::ConfigFolder() + "/" + std::string(HiveRootName(hive)) + ".reg";
}

RegistryStore::FileSignature RegistryStore::Signature(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return SignatureOf(info);
}

RegistryStore::FileSignature RegistryStore::SignatureOf(const struct stat& info) {
    FileSignature signature;
    signature.exists = true;
    signature.device = info.st_dev;
    signature.inode = info.st_ino;
    signature.size = static_cast<unsigned long long>(info.st_size);
    signature.modifiedSeconds = info.st_mtim.tv_sec;
    signature.modifiedNanoseconds = info.st_mtim.tv_nsec;
    signature.changedSeconds = info.st_ctim.tv_sec;
    signature.changedNanoseconds = info.st_ctim.tv_nsec;
    return signature;
}

RegistryStore::HiveState& RegistryStore::State(Hive hive) {
    HiveState& state = m_hives[static_cast<int>(hive)];
    // The configuration folder follows CORVALE_HOME: a new folder is a new registry.
    std::string path = HiveFilePath(hive);
    if (path != state.path) {
        state = HiveState{};
        state.path = std::move(path);
    }
    return state;
}

bool RegistryStore::Load(Hive hive, HiveState& state) {
    struct stat info {};
    std::string refused;
    std::optional<std::string> text = ReadWholeFile(state.path, info, &refused);
    if (!text && !refused.empty() && SetAside(state.path, refused))
        text = ReadWholeFile(state.path, info);
    state.seen = (text && info.st_ino) ? SignatureOf(info) : FileSignature{};
    state.unreadable = !text;
    ParsedHive parsed = ReadHiveText(text ? std::string_view(*text) : std::string_view(), HiveRootName(hive));
    ++m_fileReads;
    state.damaged = parsed.damagedLines > 0;
    // Keys read from the file were last written when the file was.
    constexpr std::uint64_t kEpochDifferenceSeconds = 11644473600ULL;
    std::uint64_t fileTime =
        state.seen.exists
            ? (static_cast<std::uint64_t>(state.seen.modifiedSeconds) + kEpochDifferenceSeconds) *
                      10000000ULL +
                  static_cast<std::uint64_t>(state.seen.modifiedNanoseconds) / 100
            : FileTimeNow();
    std::function<void(RegistryKey&)> stamp = [&](RegistryKey& key) {
        key.SetLastWriteTime(fileTime);
        for (const auto& subkey : key.Subkeys())
            stamp(*subkey);
    };
    stamp(*parsed.root);
    EnsureBaseKeys(hive, *parsed.root);
    if (state.root)
        CarryVolatileKeys(*state.root, *parsed.root);
    SeedSystemKeys(hive, *parsed.root);
    state.root = std::move(parsed.root);
    state.stale = state.unreadable;
    return !state.unreadable;
}

bool RegistryStore::SetAside(const std::string& path, const std::string& why) {
    const std::string keep = path + ".bad";
    if (::rename(path.c_str(), keep.c_str()) != 0)
        return false;
    const std::string message =
        "Registry: " + path + " was not read because " + why + "; it is kept as " + keep + ", the defaults are used\n";
    OutputDebugString(message.c_str());
    return true;
}

void RegistryStore::KeepDamagedFile(const HiveState& state) {
    struct stat info {};
    std::optional<std::string> old = ReadWholeFile(state.path, info);
    if (!old)
        return;
    const std::string keep = state.path + ".bad";
    const std::string temporary = ReserveSavingFile(keep, 0600);
    if (temporary.empty())
        return;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        ::unlink(temporary.c_str());
        return;
    }
    bool written = WriteAll(fd, *old) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temporary.c_str());
        return;
    }
    if (!ReplaceWithSavingFile(temporary, keep))
        return;
    const std::string message = "Registry: " + state.path +
                                " held lines that could not be read; the file as it was is kept in " + keep + "\n";
    OutputDebugString(message.c_str());
}

bool RegistryStore::Save(Hive hive, HiveState& state) {
    if (state.damaged && state.seen.exists)
        KeepDamagedFile(state);
    const HiveText text = ComposeHiveText(*state.root, HiveRootName(hive));
    m_valueBytesEncoded += text.EncodedValueBytes();
    // Each save its own file: another copy of the program saving the hive at the same
    // time neither deletes nor writes into this one.
    const std::string temporary = ReserveSavingFile(state.path);
    if (temporary.empty())
        return false;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Tests stop a save half-way (and kill the process there) through this hook.
    BlockWriter out(fd);
    const std::size_t half = text.Size() / 2;
    std::size_t offered = 0;
    bool halfReached = false;
    bool written = text.WriteTo([&](std::string_view piece) {
        if (!halfReached && m_midSaveHook && offered + piece.size() >= half) {
            halfReached = true;
            const std::size_t before = half - offered;
            if (!out.Write(piece.substr(0, before)) || !out.Flush())
                return false;
            m_midSaveHook();
            offered += before;
            piece.remove_prefix(before);
        }
        offered += piece.size();
        return out.Write(piece);
    });
    written = written && out.Flush() && ::fsync(fd) == 0;
    written = (::close(fd) == 0) && written;
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (!ReplaceWithSavingFile(temporary, state.path))
        return false;
    SyncFolder(state.path);
    state.seen = Signature(state.path);
    state.damaged = false;
    return true;
}

RegistryKey& RegistryStore::Root(Hive hive) {
    HiveState& state = State(hive);
    if (state.stale || !state.root || Signature(state.path) != state.seen)
        Load(hive, state);
    return *state.root;
}

LONG RegistryStore::Apply(Hive hive, const Change& change) {
    HiveState& state = State(hive);
    HiveFileLock lock(state.path + ".lock");
    if (!lock.Held())
        return error::kWriteFault;
    // A file that is there but cannot be read is never replaced by what little this
    // process knows: that would lose every value in it. An unchanged file is not read
    // again: the tree already holds it.
    const bool current = !state.stale && state.root && Signature(state.path) == state.seen;
    if (!current && !Load(hive, state))
        return error::kAccessDenied;
    bool storedChanged = false;
    LONG result = change(*state.root, storedChanged);
    if (storedChanged && !Save(hive, state)) {
        state.stale = true;
        return error::kWriteFault;
    }
    return result;
}

void RegistryStore::ReloadFromDisk() {
    for (int i = 0; i < kHiveCount; ++i) {
        HiveState& state = State(static_cast<Hive>(i));
        if (state.root)
            Load(static_cast<Hive>(i), state);
    }
}

void RegistryStore::Forget() {
    for (HiveState& state : m_hives)
        state = HiveState{};
}

} // namespace corvale::registry
