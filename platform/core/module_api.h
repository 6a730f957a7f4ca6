// Dynamic libraries. Every module name goes through one table, matched without regard
// to case and to any folder part: "scilexer.dll" is our shared library, found through
// the module search list (see ModuleSearchFolders); system names the program probes are in-process
// emulated modules that other areas register with their exports and version blocks
// ("comctl32.dll" and "shdocvw.dll" are registered here). Any other name fails with
// ERROR_MOD_NOT_FOUND, as an absent library does on Windows, so no path the program
// is handed can load code from elsewhere.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// The generic entry-point type; callers cast it to the entry point's real type (a
// function pointer without arguments or result converts to any other without warning).
typedef void (*FARPROC)();

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008

HMODULE LoadLibrary(LPCSTR fileName);
HMODULE LoadLibraryEx(LPCSTR fileName, HANDLE file, DWORD flags);
// NULL names the program itself.
HMODULE GetModuleHandle(LPCSTR moduleName);
// By name, or by ordinal through MAKEINTRESOURCE(n).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
inline HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibrary(fileName); }
inline HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE file, DWORD flags) { return LoadLibraryEx(fileName, file, flags); }
inline HMODULE GetModuleHandleA(LPCSTR moduleName) { return GetModuleHandle(moduleName); }

// What DllGetVersion fills (20 bytes).
typedef struct _DllVersionInfo {
    DWORD cbSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformID;
} DLLVERSIONINFO;
constexpr DWORD kDllVersionInfoSize = 20;
static_assert(sizeof(DLLVERSIONINFO) == kDllVersionInfoSize);
#define DLLVER_PLATFORM_WINDOWS 0x00000001
#define DLLVER_PLATFORM_NT 0x00000002
typedef HRESULT(CALLBACK* DLLGETVERSIONPROC)(DLLVERSIONINFO*);

namespace corvale {

// An in-process module: entry points by name and by ordinal, and its version block.
struct EmulatedModule {
    std::map<std::string, FARPROC> exports;
    std::map<WORD, FARPROC> ordinals;
    std::vector<BYTE> versionBlock;
    // Mapped into every process ("kernel32.dll"): GetModuleHandle finds it unloaded.
    bool loadedInEveryProcess = false;
};

// Registers (or replaces) an emulated module under a name such as "UxTheme.dll".
void RegisterEmulatedModule(const std::string& name, EmulatedModule module);
void RegisterEmulatedModule(const std::string& name, std::map<std::string, FARPROC> exports,
                            std::vector<BYTE> versionBlock);
// Makes a module load as if its file were missing (tests of the fallback paths).
void SetModuleAbsent(const std::string& name, bool absent);

// The version DllGetVersion of "comctl32.dll" reports: 6.0 unless a test sets another.
void SetCommonControlsVersion(DWORD major, DWORD minor, DWORD build = 0);
// The version of "shdocvw.dll" (the browser control): 6.0.2900 unless a test sets another.
void SetBrowserControlVersion(DWORD major, DWORD minor, DWORD build);

// Registers the system modules of this table ("comctl32.dll", "shdocvw.dll") once;
// every call here and the version lookup make sure of it, so their version blocks are
// readable before any load.
void RegisterSystemModules();

// Adds a folder to the end of the search list for our shared libraries (a program run
// from its build tree names the folder its libraries were built in). Added once.
void AddModuleSearchFolder(const std::string& folder);
// Where our shared libraries are looked for, in order: beside the program, the folder in
// CORVALE_LIBDIR, <prefix>/lib/corvale of an installed program (in <prefix>/bin), then
// the folders added with AddModuleSearchFolder.
std::vector<std::string> ModuleSearchFolders();

// The program's own module handle (what GetModuleHandle(NULL) returns).
HMODULE ProgramModuleHandle();
// The file of a module loaded through this table: the real path of a shared library,
// the bare name of an emulated one. False for the program's handle (its path is the
// program's file) and for handles that are not loaded.
bool ModulePath(HMODULE module, std::string* path);

}  // namespace corvale
