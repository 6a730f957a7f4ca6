/*
 * Serves the A-form registry calls from the in-memory RegistryStore. Each call takes the store's
 * mutex, turns its HKEY into a hive plus a path of key names, and finds the key again by that
 * path. Handles are slots in a process-wide table offset by kFirstKeyHandle, each holding a hive,
 * a path and the rights granted at open. The three predefined roots need no slot and carry
 * KEY_ALL_ACCESS. A handle keeps a path rather than a pointer, so a key removed after it was
 * opened shows up as kKeyDeleted on the next call. Changes run inside store.Apply, whose callback
 * sets storedChanged when a persistent key changed.
 */
#include "platform/registry/registry_api.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/registry_errors.h"
#include "platform/registry/registry_store.h"

namespace corvale::registry {
namespace {

// Opened keys are indexes into this table plus a base, so that no handle is 0.
constexpr std::uint32_t kFirstKeyHandle = 0x100;

// Rights that change a key; a read-only handle or key refuses them.
constexpr REGSAM kWritingRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// What a handle stands for: the hive, the names from the hive root down to the key, and the
// specific rights granted at open. An empty path is the hive root.
struct OpenKey {
    Hive hive;
    std::vector<std::string> path;
    REGSAM access;
};

// A function-local static, so the table exists from first use. Every caller in this file reaches
// it with the store's mutex held, and RegCloseKey frees slots so that they can be reused.
std::vector<std::optional<OpenKey>>& HandleTable() {
    static std::vector<std::optional<OpenKey>> table;
    return table;
}

// Generic rights become key rights, and the specific bits are kept. GENERIC_READ|KEY_SET_VALUE
// becomes KEY_READ|KEY_SET_VALUE, and MAXIMUM_ALLOWED, which RegOpenKeyA and RegCreateKeyA
// request, becomes KEY_ALL_ACCESS.
REGSAM SpecificRights(REGSAM requested) {
    REGSAM rights =
        requested & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
    if (requested & (GENERIC_ALL | MAXIMUM_ALLOWED))
        rights |= KEY_ALL_ACCESS;
    if (requested & (GENERIC_READ | GENERIC_EXECUTE))
        rights |= KEY_READ;
    if (requested & GENERIC_WRITE)
        rights |= KEY_WRITE;
    return rights;
}

// The table slot a handle names, if it names one.
std::optional<std::size_t> SlotOf(HKEY hKey) {
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(hKey);
    const auto& table = HandleTable();
    // A value below the base, past the table's end, or naming a reset slot is not a handle. For
    // example, 0x102 names slot 2 only while slot 2 is in use.
    if (value < kFirstKeyHandle || value - kFirstKeyHandle >= table.size() || !table[value - kFirstKeyHandle])
        return std::nullopt;
    return static_cast<std::size_t>(value - kFirstKeyHandle);
}

// The OpenKey is returned by value, so callers keep the hive and path even if NewHandle later
// grows the table.
std::optional<OpenKey> Lookup(HKEY hKey) {
    if (hKey == HKEY_CLASSES_ROOT)
        return OpenKey{Hive::ClassesRoot, {}, KEY_ALL_ACCESS};
    if (hKey == HKEY_CURRENT_USER)
        return OpenKey{Hive::CurrentUser, {}, KEY_ALL_ACCESS};
    if (hKey == HKEY_LOCAL_MACHINE)
        return OpenKey{Hive::LocalMachine, {}, KEY_ALL_ACCESS};
    std::optional<std::size_t> slot = SlotOf(hKey);
    if (!slot)
        return std::nullopt;
    return HandleTable()[*slot];
}

// The key behind an open handle, for a call that needs `access` to it. The store's
// lock must be held.
LSTATUS KeyToRead(HKEY hKey, REGSAM access, RegistryKey** key) {
    std::optional<OpenKey> base = Lookup(hKey);
    if (!base)
        return error::kInvalidHandle;
    // Any one of the requested bits is enough; every caller passes a single right.
    if (!(base->access & access))
        return error::kAccessDenied;
    *key = RegistryStore::Instance().Root(base->hive).Find(base->path);
    // The path is resolved again under the lock, so a key removed since the handle was opened
    // gives kKeyDeleted.
    return *key ? error::kSuccess : error::kKeyDeleted;
}

// Takes the first free slot and appends one only when all are in use, so handle values are reused.
// With slots 0 and 2 in use and slot 1 free, the new handle is 0x101.
HKEY NewHandle(OpenKey key) {
    auto& table = HandleTable();
    std::size_t index = 0;
    while (index < table.size() && table[index])
        ++index;
    if (index == table.size())
        table.emplace_back();
    table[index] = std::move(key);
    return HandleFromIndex<HKEY>(kFirstKeyHandle + static_cast<std::uint32_t>(index));
}

// A null subKey leaves the base path unchanged, so the result names the handle's own key.
std::vector<std::string> Joined(const std::vector<std::string>& base, LPCSTR subKey) {
    std::vector<std::string> path = base;
    if (subKey) {
        for (std::string& name : SplitKeyPath(subKey))
            path.push_back(std::move(name));
    }
    return path;
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// True for a string type whose data is empty or does not end in a zero byte. Such a value is
// reported one byte longer, so a terminator can be added.
bool Unterminated(const RegistryValue& value) {
    return IsStringType(value.type) && (value.data.empty() || value.data.back() != 0);
}

// Hands a value's data out with the rules of the query calls: a size query with no
// buffer, ERROR_MORE_DATA and the size needed when the buffer is short (the buffer
// left untouched), and a string stored without its NUL handed out terminated when
// there is room, so that a caller sizing its buffer by the query gets a C string.
LSTATUS CopyData(const RegistryValue& value, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (lpType)
        *lpType = value.type;
    DWORD stored = static_cast<DWORD>(value.data.size());
    DWORD needed = stored + (Unterminated(value) ? 1 : 0);
    // Without a size pointer only the type is handed out.
    if (!lpcbData)
        return error::kSuccess;
    if (!lpData) {
        *lpcbData = needed;
        return error::kSuccess;
    }
    // The short-buffer test compares against the stored size, not against the size with a
    // terminator. A buffer of exactly the stored size still gets the data, only without the added
    // NUL.
    if (*lpcbData < stored) {
        *lpcbData = needed;
        return error::kMoreData;
    }
    if (stored)
        std::memcpy(lpData, value.data.data(), stored);
    DWORD handedOut = stored;
    // For example, REG_SZ 'abc' stored as 3 bytes needs 4. A 4-byte buffer gets 'abc' plus NUL and
    // a size of 4; a 3-byte buffer gets 'abc' and a size of 3.
    if (needed > stored && *lpcbData > stored)
        lpData[handedOut++] = 0;
    *lpcbData = handedOut;
    return error::kSuccess;
}

// Copies a name with its NUL when it fits `capacity` characters (NUL included).
bool CopyName(const std::string& name, LPSTR buffer, DWORD capacity) {
    // The capacity counts the NUL, so a 5-character name needs 6.
    if (name.size() + 1 > capacity)
        return false;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

void SetFileTime(PFILETIME out, std::uint64_t time) {
    if (!out)
        return;
    // The 64-bit time fills the low and high 32-bit halves of FILETIME.
    out->dwLowDateTime = static_cast<DWORD>(time);
    out->dwHighDateTime = static_cast<DWORD>(time >> 32);
}

bool WritesTo(const RegistryKey& key) {
    // Stored and volatile keys accept changes; only system keys refuse them.
    return key.Kind() != KeyKind::System;
}

// A system key opens for reading only.
bool RefusesRights(const RegistryKey& key, REGSAM rights) {
    return !WritesTo(key) && (rights & kWritingRights);
}

// Keys have no class here: an empty one.
void HandOutEmptyClass(LPSTR lpClass, LPDWORD lpcchClass) {
    // An empty string is written only when the buffer has room for its NUL, and the reported
    // length is always 0.
    if (lpClass && lpcchClass && *lpcchClass)
        lpClass[0] = '\0';
    if (lpcchClass)
        *lpcchClass = 0;
}

// Changes the values of the key behind an open handle, which must allow KEY_SET_VALUE:
// `change` works on the key and says whether it changed anything; a changed key is
// touched and, when stored, saved.
LSTATUS ChangeValues(HKEY hKey, const std::function<LSTATUS(RegistryKey& key, bool& changed)>& change) {
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    std::optional<OpenKey> base = Lookup(hKey);
    if (!base)
        return error::kInvalidHandle;
    // The handle's rights are checked before the key is looked for, so a handle without
    // KEY_SET_VALUE gets access denied even when its key is gone.
    if (!(base->access & KEY_SET_VALUE))
        return error::kAccessDenied;
    return store.Apply(base->hive, [&](RegistryKey& root, bool& storedChanged) -> LSTATUS {
        RegistryKey* key = root.Find(base->path);
        if (!key)
            return error::kKeyDeleted;
        if (!WritesTo(*key))
            return error::kAccessDenied;
        bool changed = false;
        LSTATUS status = change(*key, changed);
        // Only a successful change that did something touches the key. storedChanged follows
        // IsPersistent, so a change to a volatile key reports nothing stored.
        if (status == error::kSuccess && changed) {
            key->Touch();
            storedChanged = key->IsPersistent();
        }
        return status;
    });
}

// Removes the key at `path` from `root`; with `wholeTree`, its subkeys go too.
LSTATUS RemoveKey(RegistryKey& root, const OpenKey& base, const std::vector<std::string>& path,
                  bool wholeTree, bool& storedChanged) {
    // The handle's own key must still exist before the target below it is looked for.
    if (!root.Find(base.path))
        return error::kKeyDeleted;
    if (path.empty())
        return error::kAccessDenied; // a hive's root cannot go
    std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    RegistryKey* parent = root.Find(parentPath);
    RegistryKey* target = parent ? parent->FindSubkey(path.back()) : nullptr;
    if (!target)
        return error::kFileNotFound;
    // Without wholeTree (RegDeleteKeyA) only a key with no subkeys can go.
    if (!wholeTree && !target->Subkeys().empty())
        return error::kAccessDenied;
    // Walks the whole subtree. A system key anywhere below the target blocks the removal before
    // anything is removed.
    std::function<bool(const RegistryKey&)> holdsSystemKey = [&](const RegistryKey& key) {
        if (key.Kind() == KeyKind::System)
            return true;
        for (const auto& subkey : key.Subkeys())
            if (holdsSystemKey(*subkey))
                return true;
        return false;
    };
    if (holdsSystemKey(*target))
        return error::kAccessDenied;
    // Read from the target before RemoveSubkey removes it. The parent is touched because its
    // subkey list changed.
    storedChanged = target->IsPersistent();
    parent->RemoveSubkey(path.back());
    parent->Touch();
    return error::kSuccess;
}

LSTATUS DeleteKeyAt(HKEY hKey, LPCSTR lpSubKey, bool wholeTree) {
    // A null subkey is refused before the lock is taken.
    if (!lpSubKey)
        return error::kInvalidParameter;
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    std::optional<OpenKey> base = Lookup(hKey);
    if (!base)
        return error::kInvalidHandle;
    std::vector<std::string> path = Joined(base->path, lpSubKey);
    return store.Apply(base->hive, [&](RegistryKey& root, bool& storedChanged) {
        return RemoveKey(root, *base, path, wholeTree, storedChanged);
    });
}

} // namespace

// Removes lpSubKey with all its subkeys; RegDeleteKeyA takes the same path with wholeTree false.
LSTATUS DeleteKeyTree(HKEY hKey, LPCSTR lpSubKey) {
    return DeleteKeyAt(hKey, lpSubKey, true);
}

} // namespace corvale::registry

using namespace corvale::registry;

LSTATUS RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    // MAXIMUM_ALLOWED becomes KEY_ALL_ACCESS, which RefusesRights turns down on a system key, so
    // this form cannot open one.
    return RegOpenKeyExA(hKey, lpSubKey, 0, MAXIMUM_ALLOWED, phkResult);
}

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult)
        return error::kInvalidParameter;
    *phkResult = nullptr;
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    std::optional<OpenKey> base = Lookup(hKey);
    if (!base)
        return error::kInvalidHandle;
    RegistryKey& root = store.Root(base->hive);
    // Checked before the joined path, so a removed base key reports kKeyDeleted rather than
    // kFileNotFound.
    if (!root.Find(base->path))
        return error::kKeyDeleted;
    std::vector<std::string> path = Joined(base->path, lpSubKey);
    RegistryKey* key = root.Find(path);
    if (!key)
        return error::kFileNotFound;
    // The rights are converted before the check and stored in the new handle, so later calls test
    // specific bits only.
    REGSAM rights = SpecificRights(samDesired);
    if (RefusesRights(*key, rights))
        return error::kAccessDenied;
    *phkResult = NewHandle(OpenKey{base->hive, std::move(path), rights});
    return error::kSuccess;
}

LSTATUS RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, MAXIMUM_ALLOWED, nullptr,
                           phkResult, nullptr);
}

LSTATUS RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/, DWORD dwOptions,
                        REGSAM samDesired, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
    if (!phkResult)
        return error::kInvalidParameter;
    *phkResult = nullptr;
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    std::optional<OpenKey> base = Lookup(hKey);
    if (!base)
        return error::kInvalidHandle;
    // A line break in a key name would end its section line in the hive file and let
    // the rest of the name pass for file text.
    if (lpSubKey && std::strpbrk(lpSubKey, "\r\n"))
        return error::kInvalidParameter;
    std::vector<std::string> path = Joined(base->path, lpSubKey);
    REGSAM rights = SpecificRights(samDesired);
    const bool makeVolatile = (dwOptions & REG_OPTION_VOLATILE) != 0;

    // Stays REG_OPENED_EXISTING_KEY unless the last name in the path is created.
    DWORD disposition = REG_OPENED_EXISTING_KEY;
    LSTATUS result = error::kSuccess;
    RegistryKey& current = store.Root(base->hive);
    if (!current.Find(base->path))
        return error::kKeyDeleted;
    // An existing key is opened without Apply, so opening changes nothing and needs no
    // KEY_CREATE_SUB_KEY on the base handle.
    if (RegistryKey* existing = current.Find(path)) {
        if (RefusesRights(*existing, rights))
            return error::kAccessDenied;
    } else {
        // Creating needs KEY_CREATE_SUB_KEY on the base handle, checked once for the whole path.
        if (!(base->access & KEY_CREATE_SUB_KEY))
            return error::kAccessDenied;
        result = store.Apply(base->hive, [&](RegistryKey& root, bool& storedChanged) -> LSTATUS {
            RegistryKey* key = root.Find(base->path);
            if (!key)
                return error::kKeyDeleted;
            // Walks from the base key down the remaining names and creates each missing one. With
            // base Software and path Software\A\B where A exists, only B is created, and
            // disposition becomes REG_CREATED_NEW_KEY.
            for (std::size_t i = base->path.size(); i < path.size(); ++i) {
                if (RegistryKey* next = key->FindSubkey(path[i])) {
                    key = next;
                    continue;
                }
                if (key->Kind() == KeyKind::System)
                    return error::kAccessDenied;
                // A stored key cannot go under a volatile one; a volatile key may go under either
                // kind.
                if (key->Kind() == KeyKind::Volatile && !makeVolatile)
                    return error::kChildMustBeVolatile;
                // Both the parent and the new key are touched, since the parent's subkey list
                // changed.
                key->Touch();
                key = &key->AddSubkey(path[i], makeVolatile ? KeyKind::Volatile : KeyKind::Stored);
                key->Touch();
                // Any persistent key created along the way marks the stored part of the hive as
                // changed.
                storedChanged = storedChanged || key->IsPersistent();
                if (i + 1 == path.size())
                    disposition = REG_CREATED_NEW_KEY;
            }
            return RefusesRights(*key, rights) ? error::kAccessDenied : error::kSuccess;
        });
    }
    if (result != error::kSuccess)
        return result;
    *phkResult = NewHandle(OpenKey{base->hive, std::move(path), rights});
    if (lpdwDisposition)
        *lpdwDisposition = disposition;
    return error::kSuccess;
}

LSTATUS RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData) {
    if (lpData && !lpcbData)
        return error::kInvalidParameter;
    HKEY key = nullptr;
    // The default value is read through a temporary handle with KEY_QUERY_VALUE, which is closed
    // before returning whatever the outcome.
    LSTATUS result = RegOpenKeyExA(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &key);
    if (result != error::kSuccess)
        return result;
    // A caller size of zero or less counts as no room.
    DWORD size = (lpcbData && *lpcbData > 0) ? static_cast<DWORD>(*lpcbData) : 0;
    DWORD type = REG_NONE;
    result = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(lpData),
                              lpcbData ? &size : nullptr);
    if (result == error::kFileNotFound) {
        // A key without a default value reads as an empty text.
        result = error::kSuccess;
        if (lpcbData) {
            if (lpData && size < 1)
                result = error::kMoreData;
            else if (lpData)
                lpData[0] = '\0';
            // The empty text needs one byte for its NUL, so a caller without a buffer learns a
            // size of 1.
            size = 1;
        }
    }
    if (lpcbData && (result == error::kSuccess || result == error::kMoreData))
        *lpcbData = static_cast<LONG>(size);
    RegCloseKey(key);
    return result;
}

LSTATUS RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
    if (lpData && !lpcbData)
        return error::kInvalidParameter;
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    RegistryKey* key = nullptr;
    if (LSTATUS status = KeyToRead(hKey, KEY_QUERY_VALUE, &key); status != error::kSuccess)
        return status;
    const RegistryValue* value = key->FindValue(lpValueName ? lpValueName : "");
    if (!value)
        return error::kFileNotFound;
    return CopyData(*value, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueA(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD /*cbData*/) {
    if (dwType != REG_SZ || !lpData)
        return error::kInvalidParameter;
    HKEY key = nullptr;
    // The subkey is created as a stored key when missing, and its default value is then set.
    LSTATUS result = RegCreateKeyExA(hKey, lpSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (result != error::kSuccess)
        return result;
    // The legacy call stores the whole text whatever size it is given.
    result = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                            static_cast<DWORD>(std::strlen(lpData) + 1));
    RegCloseKey(key);
    return result;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    if (!lpData && cbData)
        return error::kInvalidParameter;
    // Larger values are not kept in a hive: every change rewrites the whole file.
    if (cbData > kMaxValueBytes)
        return error::kInvalidParameter;
    std::string name = lpValueName ? lpValueName : "";
    // The name and data are copied into owned storage before ChangeValues takes the lock.
    std::vector<BYTE> data(lpData, lpData + cbData);
    return ChangeValues(hKey, [&](RegistryKey& key, bool& changed) -> LSTATUS {
        const RegistryValue* old = key.FindValue(name);
        // The same type and bytes again are not a change, so the key is not touched and nothing is
        // reported as stored.
        if (old && old->type == dwType && old->data == data)
            return error::kSuccess; // nothing to write
        key.SetValue(name, dwType, std::move(data));
        changed = true;
        return error::kSuccess;
    });
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    // A null name means the empty name, the default value. A missing value gives kFileNotFound and
    // changes nothing.
    std::string name = lpValueName ? lpValueName : "";
    return ChangeValues(hKey, [&](RegistryKey& key, bool& changed) -> LSTATUS {
        if (!key.RemoveValue(name))
            return error::kFileNotFound;
        changed = true;
        return error::kSuccess;
    });
}

LSTATUS RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    // Removes a key only when it has no subkeys.
    return DeleteKeyAt(hKey, lpSubKey, false);
}

LSTATUS RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
    // cchName is passed by address to a local copy, so the length written back does not reach the
    // caller.
    return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                      LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcchName)
        return error::kInvalidParameter;
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    RegistryKey* key = nullptr;
    if (LSTATUS status = KeyToRead(hKey, KEY_ENUMERATE_SUB_KEYS, &key); status != error::kSuccess)
        return status;
    // Indexes follow the key's subkey order, and an index past the end ends the enumeration.
    if (dwIndex >= key->Subkeys().size())
        return error::kNoMoreItems;
    const RegistryKey& subkey = *key->Subkeys()[dwIndex];
    // On a short buffer nothing is written and *lpcchName keeps the caller's capacity.
    if (!CopyName(subkey.Name(), lpName, *lpcchName))
        return error::kMoreData;
    *lpcchName = static_cast<DWORD>(subkey.Name().size());
    HandOutEmptyClass(lpClass, lpcchClass);
    SetFileTime(lpftLastWriteTime, subkey.LastWriteTime());
    return error::kSuccess;
}

LSTATUS RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
        return error::kInvalidParameter;
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    RegistryKey* key = nullptr;
    if (LSTATUS status = KeyToRead(hKey, KEY_QUERY_VALUE, &key); status != error::kSuccess)
        return status;
    if (dwIndex >= key->Values().size())
        return error::kNoMoreItems;
    const RegistryValue& value = key->Values()[dwIndex];
    // On kMoreData from CopyData below, the name has already been written.
    if (!CopyName(value.name, lpValueName, *lpcchValueName))
        return error::kMoreData;
    *lpcchValueName = static_cast<DWORD>(value.name.size());
    return CopyData(value, lpType, lpData, lpcbData);
}

LSTATUS RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD /*lpReserved*/,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    RegistryKey* key = nullptr;
    if (LSTATUS status = KeyToRead(hKey, KEY_QUERY_VALUE, &key); status != error::kSuccess)
        return status;
    DWORD longestSubkey = 0, longestName = 0, largestData = 0;
    for (const auto& subkey : key->Subkeys())
        longestSubkey = std::max(longestSubkey, static_cast<DWORD>(subkey->Name().size()));
    for (const RegistryValue& value : key->Values()) {
        longestName = std::max(longestName, static_cast<DWORD>(value.name.size()));
        // Counts the NUL that CopyData adds to an unterminated string, so the maximum matches the
        // largest size a query reports. Name lengths leave out the NUL.
        largestData =
            std::max(largestData, static_cast<DWORD>(value.data.size() + (Unterminated(value) ? 1 : 0)));
    }
    HandOutEmptyClass(lpClass, lpcchClass);
    if (lpcSubKeys)
        *lpcSubKeys = static_cast<DWORD>(key->Subkeys().size());
    if (lpcbMaxSubKeyLen)
        *lpcbMaxSubKeyLen = longestSubkey;
    if (lpcbMaxClassLen)
        *lpcbMaxClassLen = 0;
    if (lpcValues)
        *lpcValues = static_cast<DWORD>(key->Values().size());
    if (lpcbMaxValueNameLen)
        *lpcbMaxValueNameLen = longestName;
    if (lpcbMaxValueLen)
        *lpcbMaxValueLen = largestData;
    if (lpcbSecurityDescriptor)
        *lpcbSecurityDescriptor = 0;
    SetFileTime(lpftLastWriteTime, key->LastWriteTime());
    return error::kSuccess;
}

LSTATUS RegCloseKey(HKEY hKey) {
    // The predefined roots have no slot, and closing them does nothing.
    if (hKey == HKEY_CLASSES_ROOT || hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE)
        return error::kSuccess;
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    std::optional<std::size_t> slot = SlotOf(hKey);
    if (!slot)
        return error::kInvalidHandle;
    // The slot becomes free for the next NewHandle.
    HandleTable()[*slot].reset();
    return error::kSuccess;
}

LSTATUS RegFlushKey(HKEY hKey) {
    std::lock_guard lock(RegistryStore::Instance().Mutex());
    // Only checks that the handle names a predefined root or an open slot; nothing is written
    // here.
    return Lookup(hKey) ? error::kSuccess : error::kInvalidHandle;
}
