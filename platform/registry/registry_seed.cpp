/*
 * Test helpers that write values through the program's own registry calls and drive the shared
 * store directly. Seeding goes create-or-open, set value, close; the store calls each hold the
 * store's mutex for their whole run.
 */
#include "platform/registry/registry_seed.h"

#include <cstring>

#include "platform/registry/registry_api.h"
#include "platform/registry/registry_store.h"

namespace corvale::registry {

LSTATUS SeedValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // An existing key is opened, not replaced; a failure here is returned before any value is
    // touched.
    LSTATUS result = RegCreateKeyExA(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                     &key, nullptr);
    if (result != 0)
        return result;
    result = RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(data), size);
    // The key is closed whether or not the set succeeded, and the caller gets the set's status.
    RegCloseKey(key);
    return result;
}

LSTATUS SeedDword(HKEY root, LPCSTR keyPath, LPCSTR valueName, DWORD value) {
    return SeedValue(root, keyPath, valueName, REG_DWORD, &value, sizeof value);
}

LSTATUS SeedString(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPCSTR text) {
    // The size counts the terminating zero: "abc" is stored as 4 bytes.
    return SeedValue(root, keyPath, valueName, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

void ReloadFromDisk() {
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    store.ReloadFromDisk();
}

void ForgetMemoryState() {
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    store.Forget();
}

void SetMidSaveHook(std::function<void()> hook) {
    RegistryStore& store = RegistryStore::Instance();
    std::lock_guard lock(store.Mutex());
    store.SetMidSaveHook(std::move(hook));
}

std::string HiveFilePath(HKEY root) {
    RegistryStore& store = RegistryStore::Instance();
    if (root == HKEY_CURRENT_USER)
        return store.HiveFilePath(Hive::CurrentUser);
    if (root == HKEY_LOCAL_MACHINE)
        return store.HiveFilePath(Hive::LocalMachine);
    if (root == HKEY_CLASSES_ROOT)
        return store.HiveFilePath(Hive::ClassesRoot);
    // HKEY_USERS and HKEY_CURRENT_CONFIG end here.
    return {};
}

} // namespace corvale::registry
