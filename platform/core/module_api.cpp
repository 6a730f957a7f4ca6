/*
 * Emulates the system's dynamic-library calls over one mutex-guarded module table. A name is
 * reduced to an upper-cased file name with extension; LoadLibraryEx then answers it from, in turn,
 * the absent marks, the modules already loaded, the in-process emulated modules and the shared
 * libraries in kSharedLibraries. It hands out numbered handles with reference counts, which
 * GetProcAddress and FreeLibrary look up. Emulated modules carry their own export and ordinal
 * tables and a version block, published under their file name while they are not marked absent.
 * The table is created on first use with common controls and browser control modules, whose
 * versions SetCommonControlsVersion and SetBrowserControlVersion can change.
 */
#include "platform/core/module_api.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/core/linux_path.h"
#include "platform/core/version_api.h"
#include "platform/core/win_error.h"

namespace corvale {
namespace {

// Names with a shared library of our own behind them.
struct SharedLibraryName {
    const char* moduleName;
    const char* fileName;
};
// Only these keys can reach dlopen; any other name that is not emulated is reported as not found.
constexpr SharedLibraryName kSharedLibraries[] = {
    {"SCILEXER.DLL", "libscilexer.so"},
};

// A library that carries a version block exports it under this name.
constexpr const char* kVersionBlockExport = "CorvaleVersionBlock";
// The export fills in the block's length and returns its bytes.
typedef const unsigned char* (*VersionBlockExport)(unsigned int* size);

// Handle 1 stands for the program and is never in the loaded map, so GetProcAddress, FreeLibrary
// and ModulePath treat it as unknown; loaded modules start at 2.
constexpr std::uint32_t kProgramHandle = 1;

struct LoadedModule {
    std::string name;  // upper-cased module name
    std::string path;
    void* library = nullptr;  // dlopen handle; null for an emulated module
    // LoadLibraryEx adds one for each call with the same name and FreeLibrary drops one; the entry
    // is removed at zero.
    int references = 0;
};

struct ModuleTable {
    // Recursive because GetModuleHandle calls LoadLibraryEx, and LoadLibraryEx reaches
    // ModuleSearchFolders, while the lock is held, and each of them locks again.
    std::recursive_mutex mutex;
    std::map<std::string, EmulatedModule> emulated;  // by upper-cased name
    std::map<std::string, std::string> emulatedFileNames;  // as the registering area spelled them
    // A true mark hides a module from LoadLibraryEx and GetModuleHandle even while it is loaded;
    // handles already given out keep working.
    std::map<std::string, bool> absent;
    std::map<std::uint32_t, LoadedModule> loaded;  // by handle value
    std::uint32_t nextHandle = kProgramHandle + 1;
    std::vector<std::string> addedFolders;  // searched last, in the order they came
    // Versions 6.0 build 0 and 6.0 build 2900 until a setter changes them.
    DLLVERSIONINFO commonControls{kDllVersionInfoSize, 6, 0, 0, DLLVER_PLATFORM_NT};
    DLLVERSIONINFO browserControl{kDllVersionInfoSize, 6, 0, 2900, DLLVER_PLATFORM_NT};
    bool builtInsRegistered = false;
};

ModuleTable& Table();

// An emulated module's file is "there" while the module is not marked absent, so its
// version block is readable without loading it, as a system library's is.
void PublishVersionBlock(ModuleTable& table, const std::string& key) {
    auto emulated = table.emulated.find(key);
    if (emulated == table.emulated.end()) return;
    // The file name is taken as registered, so the version block goes under the spelling the
    // registering code gave.
    const std::string& fileName = table.emulatedFileNames[key];
    auto absent = table.absent.find(key);
    // An absent module, or one without a block, leaves no block registered, so a version query
    // sees no file.
    if ((absent != table.absent.end() && absent->second) || emulated->second.versionBlock.empty())
        UnregisterVersionBlock(fileName);
    else
        RegisterVersionBlock(fileName, emulated->second.versionBlock);
}


std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "C:\Windows\System32\ComCtl32" -> "ComCtl32.dll": the folder never matters, and a
// name without an extension means a ".dll", as LoadLibrary reads it.
std::string FileNameWithExtension(const std::string& fileName) {
    std::size_t pos = fileName.size();
    while (pos > 0 && !IsPathSeparator(fileName[pos - 1])) --pos;
    std::string name = fileName.substr(pos);
    // A name ending in a dot means no extension, so "mylib." becomes "mylib".
    if (name.find('.') == std::string::npos) name += ".dll";
    else if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

std::string ModuleKey(const std::string& fileName) { return Upper(FileNameWithExtension(fileName)); }

HRESULT FillVersion(DLLVERSIONINFO* info, const DLLVERSIONINFO& version) {
    // A size below the structure's size leaves it untouched; only the four version fields are
    // written, and cbSize stays the caller's.
    if (!info || info->cbSize < kDllVersionInfoSize) return E_INVALIDARG;
    info->dwMajorVersion = version.dwMajorVersion;
    info->dwMinorVersion = version.dwMinorVersion;
    info->dwBuildNumber = version.dwBuildNumber;
    info->dwPlatformID = version.dwPlatformID;
    return S_OK;
}

HRESULT CALLBACK CommonControlsDllGetVersion(DLLVERSIONINFO* info) {
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    return FillVersion(info, table.commonControls);
}

HRESULT CALLBACK BrowserControlDllGetVersion(DLLVERSIONINFO* info) {
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    return FillVersion(info, table.browserControl);
}

// Build 2900 of version 6.0 gives the FileVersion "6.0.2900.0".
std::vector<BYTE> SystemVersionBlock(const DLLVERSIONINFO& version, const char* description) {
    return BuildVersionBlock(MakeFixedFileInfo(static_cast<WORD>(version.dwMajorVersion),
                                               static_cast<WORD>(version.dwMinorVersion),
                                               static_cast<WORD>(version.dwBuildNumber), 0, VFT_DLL),
                             {{"FileDescription", description},
                              {"FileVersion", std::to_string(version.dwMajorVersion) + "." +
                                                  std::to_string(version.dwMinorVersion) + "." +
                                                  std::to_string(version.dwBuildNumber) + ".0"}});
}

void RegisterBuiltIns(ModuleTable& table) {
    EmulatedModule commonControls;
    commonControls.exports["DllGetVersion"] = reinterpret_cast<FARPROC>(&CommonControlsDllGetVersion);
    commonControls.versionBlock = SystemVersionBlock(table.commonControls, "Common Controls Library");
    table.emulated["COMCTL32.DLL"] = std::move(commonControls);
    table.emulatedFileNames["COMCTL32.DLL"] = "comctl32.dll";

    EmulatedModule browserControl;
    browserControl.exports["DllGetVersion"] = reinterpret_cast<FARPROC>(&BrowserControlDllGetVersion);
    browserControl.versionBlock = SystemVersionBlock(table.browserControl, "Shell Doc Object and Control Library");
    table.emulated["SHDOCVW.DLL"] = std::move(browserControl);
    table.emulatedFileNames["SHDOCVW.DLL"] = "shdocvw.dll";
    // Both maps are filled before publishing, because PublishVersionBlock looks the file name up
    // by key.
    PublishVersionBlock(table, "COMCTL32.DLL");
    PublishVersionBlock(table, "SHDOCVW.DLL");
}

ModuleTable& Table() {
    static ModuleTable table;
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    if (!table.builtInsRegistered) {
        // The flag is set before registering, so the built-ins are added once per process.
        table.builtInsRegistered = true;
        RegisterBuiltIns(table);
    }
    return table;
}

std::string ProgramFolderOnDisk() {
    char buffer[4096];
    // readlink does not end the text with a NUL, so the path is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return std::string();
    std::string path(buffer, static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    // The folder has no trailing slash; a failed read gives an empty folder, which
    // ModuleSearchFolders then skips.
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const char* SharedLibraryFile(const std::string& key) {
    for (const auto& entry : kSharedLibraries)
        if (key == entry.moduleName) return entry.fileName;
    return nullptr;
}

// Opens our shared library from the first folder of the search list that has it.
void* OpenSharedLibrary(const char* fileName, std::string* path) {
    for (const std::string& folder : ModuleSearchFolders()) {
        std::string candidate = folder + "/" + fileName;
        if (access(candidate.c_str(), F_OK) != 0) continue;
        // RTLD_NOW resolves every symbol at load, so a library with a missing symbol fails here
        // and the next folder is tried; RTLD_LOCAL keeps its symbols from serving libraries opened
        // later.
        if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            *path = candidate;
            return library;
        }
    }
    return nullptr;
}

HMODULE FindLoaded(ModuleTable& table, const std::string& key) {
    // A linear walk; LoadLibraryEx keeps at most one entry per key, since it checks here before
    // adding.
    for (const auto& [handle, module] : table.loaded)
        if (module.name == key) return HandleFromIndex<HMODULE>(handle);
    return nullptr;
}

HMODULE AddLoaded(ModuleTable& table, LoadedModule module) {
    // Handle numbers count up, so a freed handle is not handed straight back to the next load.
    std::uint32_t handle = table.nextHandle++;
    table.loaded[handle] = std::move(module);
    return HandleFromIndex<HMODULE>(handle);
}

// The loaded module behind a handle; null (with ERROR_INVALID_HANDLE) when there is none.
LoadedModule* LoadedByHandle(ModuleTable& table, HMODULE handle) {
    auto loaded = table.loaded.find(IndexFromHandle(handle));
    if (loaded != table.loaded.end()) return &loaded->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

bool IsAbsent(ModuleTable& table, const std::string& key) {
    auto found = table.absent.find(key);
    return found != table.absent.end() && found->second;
}

}  // namespace

void RegisterEmulatedModule(const std::string& name, EmulatedModule module) {
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    const std::string key = ModuleKey(name);
    table.emulated[key] = std::move(module);
    table.emulatedFileNames[key] = FileNameWithExtension(name);
    PublishVersionBlock(table, key);
}

void RegisterEmulatedModule(const std::string& name, std::map<std::string, FARPROC> exports,
                            std::vector<BYTE> versionBlock) {
    EmulatedModule module;
    module.exports = std::move(exports);
    module.versionBlock = std::move(versionBlock);
    RegisterEmulatedModule(name, std::move(module));
}

void SetModuleAbsent(const std::string& name, bool absent) {
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    const std::string key = ModuleKey(name);
    table.absent[key] = absent;
    PublishVersionBlock(table, key);
}

void SetCommonControlsVersion(DWORD major, DWORD minor, DWORD build) {
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    table.commonControls = {kDllVersionInfoSize, major, minor, build, DLLVER_PLATFORM_NT};
    table.emulated["COMCTL32.DLL"].versionBlock = SystemVersionBlock(table.commonControls, "Common Controls Library");
    PublishVersionBlock(table, "COMCTL32.DLL");
}

void SetBrowserControlVersion(DWORD major, DWORD minor, DWORD build) {
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    table.browserControl = {kDllVersionInfoSize, major, minor, build, DLLVER_PLATFORM_NT};
    table.emulated["SHDOCVW.DLL"].versionBlock =
        SystemVersionBlock(table.browserControl, "Shell Doc Object and Control Library");
    PublishVersionBlock(table, "SHDOCVW.DLL");
}

void RegisterSystemModules() { Table(); }

void AddModuleSearchFolder(const std::string& folder) {
    if (folder.empty()) return;
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    // Empty folders and repeats are dropped, so each added folder is searched once, after the
    // built-in ones.
    for (const std::string& known : table.addedFolders)
        if (known == folder) return;
    table.addedFolders.push_back(folder);
}

std::vector<std::string> ModuleSearchFolders() {
    std::vector<std::string> folders;
    // A program at /opt/app/bin/prog gives /opt/app/bin first, then CORVALE_LIBDIR if set and not
    // empty, then /opt/app/lib/corvale, then the added folders.
    const std::string programFolder = ProgramFolderOnDisk();
    if (!programFolder.empty()) folders.push_back(programFolder);
    if (const char* libDir = std::getenv("CORVALE_LIBDIR"); libDir && *libDir) folders.push_back(libDir);
    // An installed program lives in <prefix>/bin and its libraries in <prefix>/lib/corvale.
    if (const std::size_t slash = programFolder.rfind('/'); slash != std::string::npos)
        folders.push_back(programFolder.substr(0, slash) + "/lib/corvale");
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    folders.insert(folders.end(), table.addedFolders.begin(), table.addedFolders.end());
    return folders;
}

HMODULE ProgramModuleHandle() { return HandleFromIndex<HMODULE>(kProgramHandle); }

bool ModulePath(HMODULE module, std::string* path) {
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    // The program handle has no entry here and answers false.
    auto found = table.loaded.find(IndexFromHandle(module));
    if (found == table.loaded.end()) return false;
    if (path) *path = found->second.path;
    return true;
}

}  // namespace corvale

HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE, DWORD) {
    using namespace corvale;
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    const std::string key = ModuleKey(fileName);
    // The absent mark is checked first, so it wins over a module already loaded.
    if (IsAbsent(table, key)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (HMODULE existing = FindLoaded(table, key)) {
        // A second load of the same name returns the same handle with one more reference.
        ++table.loaded[IndexFromHandle(existing)].references;
        return existing;
    }
    LoadedModule module;
    module.name = key;
    module.references = 1;
    auto emulated = table.emulated.find(key);
    // Emulated modules come before kSharedLibraries, so registering one under a library's name
    // takes its place; its path is the file name alone.
    if (emulated != table.emulated.end()) {
        module.path = table.emulatedFileNames[key];
        return AddLoaded(table, std::move(module));
    }
    if (const char* libraryFile = SharedLibraryFile(key)) {
        module.library = OpenSharedLibrary(libraryFile, &module.path);
        if (module.library) {
            auto blockExport = reinterpret_cast<VersionBlockExport>(dlsym(module.library, kVersionBlockExport));
            if (blockExport) {
                unsigned int size = 0;
                const unsigned char* bytes = blockExport(&size);
                if (bytes && size > 0) {
                    std::vector<BYTE> block(bytes, bytes + size);
                    // The block goes under both the full path and the module key, so a version
                    // query by either name finds it.
                    RegisterVersionBlock(module.path, block);
                    RegisterVersionBlock(key, std::move(block));
                }
            }
            return AddLoaded(table, std::move(module));
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE LoadLibrary(LPCSTR fileName) { return LoadLibraryEx(fileName, nullptr, 0); }

HMODULE GetModuleHandle(LPCSTR moduleName) {
    using namespace corvale;
    // A null name is the program itself, and no reference is taken.
    if (!moduleName) return ProgramModuleHandle();
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    const std::string key = ModuleKey(moduleName);
    if (IsAbsent(table, key)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Finding a loaded module adds no reference, so no FreeLibrary should be paired with this
    // handle.
    if (HMODULE found = FindLoaded(table, key)) return found;
    auto emulated = table.emulated.find(key);
    if (emulated != table.emulated.end() && emulated->second.loadedInEveryProcess) {
        // Loaded once for good: no FreeLibrary balances this load.
        return LoadLibraryEx(moduleName, nullptr, 0);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE moduleHandle, LPCSTR procName) {
    using namespace corvale;
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    const LoadedModule* loaded = LoadedByHandle(table, moduleHandle);
    if (!loaded) return nullptr;
    if (!procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    const LoadedModule& module = *loaded;
    FARPROC result = nullptr;
    if (module.library) {
        // A real library is searched by name only; an ordinal finds nothing.
        if (!IS_INTRESOURCE(procName)) result = reinterpret_cast<FARPROC>(dlsym(module.library, procName));
    } else {
        auto emulated = table.emulated.find(module.name);
        if (emulated != table.emulated.end()) {
            if (IS_INTRESOURCE(procName)) {
                // An ordinal is the low word of the pointer value.
                auto byOrdinal = emulated->second.ordinals.find(LOWORD(procName));
                if (byOrdinal != emulated->second.ordinals.end()) result = byOrdinal->second;
            } else {
                auto byName = emulated->second.exports.find(procName);
                if (byName != emulated->second.exports.end()) result = byName->second;
            }
        }
    }
    if (!result) SetLastError(ERROR_PROC_NOT_FOUND);
    return result;
}

BOOL FreeLibrary(HMODULE moduleHandle) {
    using namespace corvale;
    ModuleTable& table = Table();
    std::lock_guard<std::recursive_mutex> lock(table.mutex);
    LoadedModule* loaded = LoadedByHandle(table, moduleHandle);
    if (!loaded) return FALSE;
    // Until the last reference goes, the module stays loaded and the call still succeeds.
    if (--loaded->references > 0) return TRUE;
    if (loaded->library) dlclose(loaded->library);
    // Once the entry is erased, later GetProcAddress and FreeLibrary calls on this handle fail
    // with ERROR_INVALID_HANDLE.
    table.loaded.erase(IndexFromHandle(moduleHandle));
    return TRUE;
}
