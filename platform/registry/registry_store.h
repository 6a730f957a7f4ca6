// The registry store: one tree per hive, kept in step with the hive's file under the
// configuration folder.
//
// Every change is written at once and atomically (temporary file in the same
// folder, flushed to disk, renamed over the old one), so a process killed during a
// save leaves the old file or the new one. Two processes that change the same hive
// do not lose each other's values: a change takes an exclusive lock on the hive's
// lock file, reads the file as it is now, applies only its own change to it, writes
// it and unlocks. Reads and changes notice when another process replaced the file and
// read it again; an unchanged file is not read again.
//
// A file with lines the reader could not understand is copied to "<file>.bad" before
// the first save over it, which would drop those lines.
//
// Volatile keys live in this process's memory only; system keys are read-only
// answers the platform gives for keys of the system it stands in for (the processor
// description, the product type).
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "platform/registry/registry_tree.h"

namespace corvale::registry {

enum class Hive { ClassesRoot, CurrentUser, LocalMachine };
inline constexpr int kHiveCount = 3;

// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE".
std::string_view HiveRootName(Hive hive);

class RegistryStore {
  public:
    static RegistryStore& Instance();

    // Every caller holds this while it works on a tree.
    std::mutex& Mutex() { return m_mutex; }

    // The hive as the file holds it now, with this process's memory-only keys.
    RegistryKey& Root(Hive hive);

    // Applies one change to the hive as the file holds it at this moment, under the
    // inter-process lock. `change` returns an error code and sets `storedChanged`
    // when it altered a stored key; the file is then written. A failed write gives
    // the write-fault error and the tree is read again from the file next time.
    using Change = std::function<LONG(RegistryKey& root, bool& storedChanged)>;
    LONG Apply(Hive hive, const Change& change);

    // Reads every hive's file again (memory-only keys are kept).
    void ReloadFromDisk();
    // Forgets everything held in memory, volatile keys included: as a new process.
    void Forget();

    std::string HiveFilePath(Hive hive) const;

    // Called in the middle of every save, when half of the new text is written.
    void SetMidSaveHook(std::function<void()> hook) { m_midSaveHook = std::move(hook); }

    // How many times a hive's file has been read and parsed: a change re-reads the file
    // only when it changed since this process last read or wrote it.
    unsigned long long FileReads() const { return m_fileReads; }
    // How many bytes of value data saves have turned into the file's text: a large
    // value's text is kept once written, so saves beside it do not encode it again.
    unsigned long long ValueBytesEncoded() const { return m_valueBytesEncoded; }

  private:
    struct FileSignature {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0, changedNanoseconds = 0;
        bool operator==(const FileSignature&) const = default;
    };
    struct HiveState {
        std::string path;
        std::unique_ptr<RegistryKey> root;
        FileSignature seen;
        bool stale = true;
        bool unreadable = false;
        // The file held lines the reader could not understand; they would be lost by
        // the next save, so the file is kept aside first.
        bool damaged = false;
    };

    HiveState& State(Hive hive);
    // False when the file is there but cannot be read (the tree then holds no stored keys).
    bool Load(Hive hive, HiveState& state);
    bool Save(Hive hive, HiveState& state);
    // Keeps a hive file that did not read back whole beside it (".bad", one copy).
    static void KeepDamagedFile(const HiveState& state);
    // Moves a hive file that is no file the program wrote (a device, a pipe, a huge
    // file) aside as ".bad" and traces why; false when it could not be moved.
    static bool SetAside(const std::string& path, const std::string& why);
    static FileSignature Signature(const std::string& path);
    static FileSignature SignatureOf(const struct stat& info);

    std::mutex m_mutex;
    HiveState m_hives[kHiveCount];
    std::function<void()> m_midSaveHook;
    unsigned long long m_fileReads = 0;
    unsigned long long m_valueBytesEncoded = 0;
};

} // namespace corvale::registry
