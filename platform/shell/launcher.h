// Opening documents, folders and web addresses, and running programs. Every request
// goes through one launcher that starts a program with an argument vector: the
// desktop's opener ("xdg-open") for documents and addresses, the program itself for
// an executable file. No command line ever reaches a shell, so names, parameters and
// addresses cannot become commands. Web addresses are opened only for http, https and
// mailto.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// Results of ShellExecute at or below 32 are these errors.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

#ifndef ERROR_NO_ASSOCIATION
#define ERROR_NO_ASSOCIATION 1155L
#endif

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_CLASSNAME 0x00000001
#define SEE_MASK_CLASSKEY 0x00000003
#define SEE_MASK_IDLIST 0x00000004
#define SEE_MASK_INVOKEIDLIST 0x0000000C
#define SEE_MASK_ICON 0x00000010
#define SEE_MASK_HOTKEY 0x00000020
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_CONNECTNETDRV 0x00000080
#define SEE_MASK_FLAG_DDEWAIT 0x00000100
#define SEE_MASK_DOENVSUBST 0x00000200
#define SEE_MASK_FLAG_NO_UI 0x00000400

typedef struct _SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    union {
        HANDLE hIcon;
        HANDLE hMonitor;
    };
    HANDLE hProcess;
} SHELLEXECUTEINFOA, SHELLEXECUTEINFO, *LPSHELLEXECUTEINFOA, *LPSHELLEXECUTEINFO;

// The record's size as the program's callers state it: fifteen 32-bit fields.
constexpr DWORD kShellExecuteInfoSize = 60;

// A result above 32 means the target was opened or started.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand);
inline HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand) {
    return ShellExecute(hwnd, verb, file, parameters, directory, showCommand);
}
// cbSize must be kShellExecuteInfoSize (or the record's size in memory). On failure
// hInstApp holds the SE_ERR_ code and the last error is set.
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info);
inline BOOL ShellExecuteExA(LPSHELLEXECUTEINFO info) { return ShellExecuteEx(info); }
// Runs a command line split by the Windows rules; above 31 on success, else 0 or a
// Windows error code (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_BAD_FORMAT).
UINT WinExec(LPCSTR commandLine, UINT showCommand);

namespace corvale::shell {

// One program start as the launcher made it.
struct LaunchRecord {
    std::vector<std::string> argv;
    std::string workingDirectory;  // empty: the caller's
    int showCommand = 0;
};

// Records launches instead of starting programs (tests and headless runs).
struct LaunchRecorder {
    std::vector<LaunchRecord> launches;
    // When set, every start fails as if the program were missing.
    bool failStarts = false;
};
// NULL restores the default: real starts on a desktop; on the headless display
// (tests and CI) nothing is started and launches go to HeadlessLaunches().
void SetLauncherRecorder(LaunchRecorder* recorder);
// What the headless display was asked to start, oldest first (the latest 100).
LaunchRecorder& HeadlessLaunches();

// Starts argv[0] (searched on PATH when it has no folder) with the given arguments,
// without waiting for it. False when it could not be started.
bool Launch(const LaunchRecord& request);

// Opens a document, folder or web address with the desktop's opener. Addresses with
// a scheme other than http, https or mailto are refused. Returns a ShellExecute result.
INT_PTR OpenWithDesktop(const std::string& target, int showCommand);

// The scheme of an address ("https" of "https://x"), lower case; empty when the text
// has none. One letter before a colon is a drive, not a scheme.
std::string UrlScheme(const std::string& text);
bool IsAllowedUrlScheme(const std::string& scheme);

// Splits a command line by the Windows rules: blanks separate arguments, double quotes
// group them, backslashes escape a quote only in front of one; the program name ends
// at its closing quote or first blank.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);
// The same rules for a parameter list, which has no program name in front.
std::vector<std::string> SplitArguments(const std::string& parameters);

}  // namespace corvale::shell
