// Preparing and inspecting the registry from tests: seed the values a start-up
// needs (for example "Tip"/"StartUp"), read back what was written, and act as a
// fresh process would.
#pragma once

#include <functional>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/registry/registry_constants.h"

namespace corvale::registry {

// Creates the key path under `root` when needed and sets the value.
LSTATUS SeedValue(HKEY root, LPCSTR keyPath, LPCSTR valueName, DWORD type, const void* data, DWORD size);
LSTATUS SeedDword(HKEY root, LPCSTR keyPath, LPCSTR valueName, DWORD value);
LSTATUS SeedString(HKEY root, LPCSTR keyPath, LPCSTR valueName, LPCSTR text);

// Reads every hive file again; keys that live in memory only are kept.
void ReloadFromDisk();
// Forgets what this process holds in memory (volatile keys included), as if the
// program had been started again. Open handles keep naming their key paths.
void ForgetMemoryState();

// Runs `hook` in the middle of every save from now on (empty: none), so a test can
// stop or kill a process while it saves.
void SetMidSaveHook(std::function<void()> hook);

// The file that holds a hive (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT);
// empty for any other key.
std::string HiveFilePath(HKEY root);

} // namespace corvale::registry
