// Where the program is and what it was started with: its own file, its command line,
// the temporary, current and system folders, the machine's and the user's names, and
// the seeding of the per-user program folder from the defaults installed with it.
// Folders the platform hands out are real Linux paths with "/".
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

#define MAX_COMPUTERNAME_LENGTH 15
#define UNLEN 256

// hModule null or the program's own handle: the running program (from /proc/self/exe).
// Other modules are named by the module table (the library's real path, the bare name
// of an emulated module); one it has not loaded fails with ERROR_MOD_NOT_FOUND. A short
// buffer receives a cut, terminated name, and the call returns nSize with
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize);
inline DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
    return GetModuleFileName(hModule, lpFilename, nSize);
}

// The program's arguments joined into one line with the Windows quoting rules.
LPTSTR GetCommandLine();
inline LPSTR GetCommandLineA() {
    return GetCommandLine();
}

// These return the length without the terminating NUL, or, when the buffer is too
// small, the size needed including it (and leave the buffer alone).
DWORD GetTempPath(DWORD nBufferLength, LPTSTR lpBuffer); // the temporary folder, ending in "/"
DWORD GetCurrentDirectory(DWORD nBufferLength, LPTSTR lpBuffer);
DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart);
// The Windows folder is "Windows" below the program folder, the system folder
// "Windows/System32" below that: our own folders, created on first use, where the
// module table finds the system's programs by name.
UINT GetWindowsDirectory(LPTSTR lpBuffer, UINT uSize);
UINT GetSystemDirectory(LPTSTR lpBuffer, UINT uSize);
inline DWORD GetTempPathA(DWORD n, LPSTR buffer) {
    return GetTempPath(n, buffer);
}
inline DWORD GetCurrentDirectoryA(DWORD n, LPSTR buffer) {
    return GetCurrentDirectory(n, buffer);
}
inline UINT GetWindowsDirectoryA(LPSTR buffer, UINT n) {
    return GetWindowsDirectory(buffer, n);
}

BOOL SetCurrentDirectory(LPCTSTR lpPathName);

// "<path>\<first three characters of prefix><hex number>.tmp". With uUnique 0 a number
// is chosen and the file is created empty, so that the name is this caller's; with any
// other uUnique only the name is made. Returns the number used, 0 on failure.
UINT GetTempFileName(LPCTSTR lpPathName, LPCTSTR lpPrefixString, UINT uUnique, LPTSTR lpTempFileName);

// The host name (its first label). On entry *nSize is the buffer's size; on success it
// is the name's length; a short buffer gives ERROR_BUFFER_OVERFLOW and the size needed.
BOOL GetComputerName(LPTSTR lpBuffer, LPDWORD nSize);
// The login name. On success *pcbBuffer counts the terminating NUL, as the system's does;
// a short buffer gives ERROR_INSUFFICIENT_BUFFER and the size needed.
BOOL GetUserName(LPTSTR lpBuffer, LPDWORD pcbBuffer);
inline BOOL GetComputerNameA(LPSTR buffer, LPDWORD n) {
    return GetComputerName(buffer, n);
}
inline BOOL GetUserNameA(LPSTR buffer, LPDWORD n) {
    return GetUserName(buffer, n);
}

namespace corvale {

// The program's main hands its arguments over once, before anything asks for the
// command line; without it the arguments are read from /proc/self/cmdline.
void SetCommandLineArgs(int argc, char** argv);
std::vector<std::string> CommandLineArgs();

// One argument quoted for a Windows command line (the rules the C runtime parses back).
std::string QuoteCommandLineArg(const std::string& arg);

// The folder of defaults installed with the program: $CORVALE_DEFAULTS_DIR when set,
// else DefaultsFolderBeside(the running program).
std::string DefaultsFolder();

// The defaults of the program at `program`: the nearest share/corvale/defaults or
// resources/defaults in a folder above it (the installed prefix, the top of a build folder
// configured anywhere, or the source tree the program was built in); "" if none.
std::string DefaultsFolderBeside(const std::string& program);

// Copies into ProgramFolder() every file (and folder) of defaultsFolder that is not
// there yet; the user's own files are never overwritten. Returns the number of files
// copied, or -1 when the defaults folder cannot be read.
int SeedProgramFolder(const std::string& defaultsFolder);

} // namespace corvale
