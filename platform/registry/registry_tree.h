// The registry's in-memory tree: keys with typed values and subkeys. Key and value
// names compare case-insensitively (ASCII) and keep the case they were created with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::registry {

// Where a key lives: in the hive file, in memory only until the program ends
// (created with REG_OPTION_VOLATILE), or in memory as a read-only answer the
// platform gives for a system key it stands in for.
enum class KeyKind { Stored, Volatile, System };

struct RegistryValue {
    std::string name; // empty: the key's default value
    DWORD type = 0;
    std::vector<BYTE> data;
    // The value's text in the hive file, kept once written when the data is large, so
    // that saving the hive again does not encode it again; SetValue drops it.
    mutable std::shared_ptr<const std::string> writtenForm;
};

bool NamesEqual(std::string_view a, std::string_view b);
// Orders names as enumeration hands them out: case-insensitively.
bool NameLess(std::string_view a, std::string_view b);

class RegistryKey {
  public:
    RegistryKey(std::string name, KeyKind kind) : m_name(std::move(name)), m_kind(kind) {}

    const std::string& Name() const { return m_name; }
    KeyKind Kind() const { return m_kind; }
    bool IsPersistent() const { return m_kind == KeyKind::Stored; }

    // 100-nanosecond intervals since 1601-01-01, as FILETIME counts them.
    std::uint64_t LastWriteTime() const { return m_lastWrite; }
    void SetLastWriteTime(std::uint64_t time) { m_lastWrite = time; }
    void Touch();

    const std::vector<RegistryValue>& Values() const { return m_values; }
    const RegistryValue* FindValue(std::string_view name) const;
    void SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);

    // Subkeys, kept in enumeration order.
    const std::vector<std::unique_ptr<RegistryKey>>& Subkeys() const { return m_subkeys; }
    RegistryKey* FindSubkey(std::string_view name) const;
    RegistryKey& AddSubkey(std::string name, KeyKind kind);
    // Hands an existing subtree over (used to keep memory-only keys across a reload).
    RegistryKey& AdoptSubkey(std::unique_ptr<RegistryKey> key);
    std::unique_ptr<RegistryKey> ReleaseSubkey(std::string_view name);
    bool RemoveSubkey(std::string_view name);

    // Follows a path of names; nullptr when a part is missing.
    RegistryKey* Find(const std::vector<std::string>& path);

  private:
    // Where a subkey of this name is or would go.
    std::vector<std::unique_ptr<RegistryKey>>::const_iterator SubkeyPlace(std::string_view name) const;

    std::string m_name;
    KeyKind m_kind;
    std::uint64_t m_lastWrite = 0;
    std::vector<RegistryValue> m_values;
    std::vector<std::unique_ptr<RegistryKey>> m_subkeys;
};

// Splits "a\b\c" into its names; empty parts (doubled or outer separators) are dropped.
std::vector<std::string> SplitKeyPath(std::string_view path);

// The current time in FILETIME units.
std::uint64_t FileTimeNow();

} // namespace corvale::registry
