/*
 * Implements Windows-style calls for the program's own file, command line, folders, machine and
 * user names on Linux, plus locating and copying the installed defaults. The arguments live in one
 * mutex-guarded ProgramState: SetCommandLineArgs fills it, or CommandLineArgs reads
 * /proc/self/cmdline on first use, and GetCommandLine quotes and joins them once and caches the
 * line. Calls that fill a caller's buffer mostly go through ReturnText's size rule. DefaultsFolder
 * picks the defaults from an environment variable or by walking up from the running program, and
 * SeedProgramFolder copies from there whatever the program folder lacks.
 */
#include "platform/core/program_paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/core/file_api.h"
#include "platform/core/linux_path.h"
#include "platform/core/module_api.h"
#include "platform/core/path_api.h"
#include "platform/core/user_folders.h"
#include "platform/core/win_error.h"

namespace {

// haveArgs tells "not read yet" apart from an empty argument list; commandLineBuilt marks
// commandLine as current and is cleared whenever the arguments are replaced.
struct ProgramState {
    std::mutex lock;
    bool haveArgs = false;
    std::vector<std::string> args;
    std::string commandLine;
    bool commandLineBuilt = false;
};

// A function-local static is constructed on first call, and that construction is thread-safe, so
// every caller shares one state and one mutex.
ProgramState& State() {
    static ProgramState state;
    return state;
}

// /proc/self/cmdline ends each argument with a NUL, so "a\0b c\0" yields "a" and "b c"; a file
// that cannot be read yields no arguments.
std::vector<std::string> ReadProcessArgs() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0'))
        args.push_back(arg);
    return args;
}

// The program's path as it was started, read once: Windows too names the file the
// program was loaded from, even if that file has been moved or replaced since, and
// the name is asked for on every download (the user agent carries the version).
const std::string& RunningProgramPath() {
    static const std::string path = [] {
        char buffer[PATH_MAX];
        // readlink does not terminate the buffer, so the string is built from the returned length;
        // a failure gives "", which GetModuleFileName reports as ERROR_MOD_NOT_FOUND and
        // DefaultsFolderBeside turns into "".
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        return length <= 0 ? std::string() : std::string(buffer, static_cast<size_t>(length));
    }();
    return path;
}

// Copies text into a caller's buffer by the rule most of these calls share: the length
// without the NUL when it fits, else the size needed with it and the buffer untouched.
DWORD ReturnText(const std::string& text, DWORD bufferLength, LPTSTR buffer) {
    // For "abc": a bufferLength of 3 returns 4 and writes nothing, 4 copies four bytes and returns
    // 3; a null buffer always gets the size needed.
    if (!buffer || text.size() + 1 > bufferLength)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

std::string CurrentDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    // The error_code overload does not throw; callers take "" as failure.
    return error ? std::string() : current.string();
}

std::string WindowsFolder() {
    return corvale::ProgramFolder() + "/Windows";
}

} // namespace

namespace corvale {

std::string QuoteCommandLineArg(const std::string& arg) {
    // An empty argument is quoted as "" so that it still counts as an argument when parsed back.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos)
        return arg;
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            // Backslashes are only counted until the next character shows whether they precede a
            // quote.
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes before a quote are doubled, and the quote itself escaped.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            // Backslashes not followed by a quote are literal and kept as they are.
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote are doubled so that it stays a closing quote.
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

void SetCommandLineArgs(int argc, char** argv) {
    ProgramState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.args.clear();
    // The loop also stops at the first null argv entry.
    for (int i = 0; i < argc && argv && argv[i]; ++i)
        state.args.emplace_back(argv[i]);
    // Set even for argc 0, so an empty list is kept and /proc is not read instead.
    state.haveArgs = true;
    // The next GetCommandLine rebuilds the line from the new arguments.
    state.commandLineBuilt = false;
}

std::vector<std::string> CommandLineArgs() {
    ProgramState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.haveArgs) {
        state.args = ReadProcessArgs();
        state.haveArgs = true;
    }
    // A copy is returned, so callers use it without holding the lock.
    return state.args;
}

std::string DefaultsFolderBeside(const std::string& program) {
    if (program.empty())
        return std::string();
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(program).parent_path();
    // Installed: <prefix>/bin/corvale with <prefix>/share/corvale/defaults. A build folder
    // has the same share/corvale/defaults at its top, wherever it was configured, and a
    // program or test program of a build in the source tree finds resources/defaults.
    const std::filesystem::path installed = std::filesystem::path("share") / "corvale" / "defaults";
    const std::filesystem::path inSources = std::filesystem::path("resources") / "defaults";
    // Each level is tried from the program's folder upward, installed layout first. For
    // /opt/x/bin/corvale: /opt/x/bin/share/corvale/defaults, /opt/x/bin/resources/defaults, then
    // /opt/x/share/corvale/defaults. A relative path ends when parent_path becomes empty.
    for (std::filesystem::path up = folder; !up.empty(); up = up.parent_path()) {
        for (const std::filesystem::path& candidate : {up / installed, up / inSources})
            if (std::filesystem::is_directory(candidate, error))
                return candidate.string();
        // The parent of "/" is "/" itself, so without this check the loop would never end.
        if (up == up.root_path())
            break;
    }
    return std::string();
}

std::string DefaultsFolder() {
    // A set variable wins without being checked; SeedProgramFolder then returns -1 if it is no
    // folder.
    if (const char* configured = std::getenv("CORVALE_DEFAULTS_DIR"); configured && *configured)
        return configured;
    return DefaultsFolderBeside(RunningProgramPath());
}

int SeedProgramFolder(const std::string& defaultsFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (defaultsFolder.empty() || !fs::is_directory(defaultsFolder, error))
        return -1;
    const fs::path target = ProgramFolder();
    int copied = 0;
    fs::recursive_directory_iterator it(defaultsFolder, fs::directory_options::none, error);
    if (error)
        return -1;
    // An error partway through the walk returns -1, even when files were already copied.
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error)
            return -1;
        const fs::path relative = fs::relative(it->path(), defaultsFolder, error);
        const fs::path destination = target / relative;
        // Links in the defaults are not followed: only plain files and folders are seeded.
        const fs::file_status status = it->symlink_status(error);
        if (fs::is_directory(status)) {
            // A failure here is ignored; copies into that folder then fail and are not counted.
            fs::create_directories(destination, error);
            continue;
        }
        // symlink_status makes even a dangling link at the destination count as existing, so
        // nothing is written through it.
        if (!fs::is_regular_file(status) || fs::exists(fs::symlink_status(destination, error)))
            continue;
        // Fail-if-exists: a file the user made meanwhile is kept as it is.
        if (CopyFile(it->path().c_str(), destination.c_str(), TRUE))
            ++copied;
    }
    return copied;
}

} // namespace corvale

DWORD GetModuleFileName(HMODULE hModule, LPTSTR lpFilename, DWORD nSize) {
    std::string path;
    // The program's own handle is what GetModuleHandle(NULL) hands out, so it names the
    // program as NULL does; every other module is one the module table loaded.
    if (!hModule || hModule == corvale::ProgramModuleHandle()) {
        path = RunningProgramPath();
    } else if (!corvale::ModulePath(hModule, &path)) {
        path.clear();
    }
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Unlike ReturnText, a short buffer is filled: with nSize 5 and "/usr/bin/x", "/usr" and a NUL
    // are written and 5 is returned.
    if (path.size() + 1 > nSize) {
        std::memcpy(lpFilename, path.data(), nSize - 1);
        lpFilename[nSize - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

LPTSTR GetCommandLine() {
    // Called before taking the lock because CommandLineArgs takes the same non-recursive mutex.
    const std::vector<std::string> args = corvale::CommandLineArgs();
    ProgramState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.commandLineBuilt) {
        std::string line;
        for (size_t i = 0; i < args.size(); ++i) {
            if (i > 0)
                line += ' ';
            line += corvale::QuoteCommandLineArg(args[i]);
        }
        state.commandLine = line;
        state.commandLineBuilt = true;
    }
    // The line lives as long as the program, as the system's does.
    return state.commandLine.data();
}

DWORD GetTempPath(DWORD nBufferLength, LPTSTR lpBuffer) {
    std::string folder = corvale::TempFolder();
    // An empty temporary folder becomes "/".
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return ReturnText(folder, nBufferLength, lpBuffer);
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPTSTR lpBuffer) {
    const std::string current = CurrentDirectory();
    if (current.empty()) {
        corvale::SetLastErrorFromErrno();
        return 0;
    }
    return ReturnText(current, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectory(LPCTSTR lpPathName) {
    if (!lpPathName || !*lpPathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = corvale::ToLinuxPath(lpPathName);
    if (::chdir(path.c_str()) != 0) {
        // ENOTDIR and ENOENT get the Windows codes a missing or non-folder path gives; other errno
        // values are translated generically.
        if (errno == ENOTDIR)
            SetLastError(ERROR_DIRECTORY);
        else if (errno == ENOENT)
            SetLastError(ERROR_FILE_NOT_FOUND);
        else
            corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart) {
    if (lpFilePart)
        *lpFilePart = nullptr;
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    const std::string name = lpFileName;
    std::string full;
    const bool hasDrive =
        name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
    // Example: "D:data\x" becomes "D:\data\x", and "C:" alone becomes "C:\".
    if (hasDrive && (name.size() == 2 || !corvale::IsPathSeparator(name[2]))) {
        full = name.substr(0, 2) + "\\" + name.substr(2); // every drive's current folder is its root
    } else if (hasDrive || corvale::IsPathSeparator(name[0])) {
        full = name;
    } else {
        const std::string current = CurrentDirectory();
        if (current.empty()) {
            corvale::SetLastErrorFromErrno();
            return 0;
        }
        // Relative names join the Linux current folder with "/", without doubling it when that
        // folder is "/".
        full = current + (current.back() == '/' ? "" : "/") + name;
    }
    full = corvale::CanonicalPath(full);
    const DWORD result = ReturnText(full, nBufferLength, lpBuffer);
    // The file part is set only when the path was copied, does not end in a separator and is not a
    // root; it points into the caller's buffer.
    if (lpBuffer && result == full.size() && lpFilePart && !corvale::IsPathSeparator(full.back()) &&
        !PathIsRoot(lpBuffer))
        *lpFilePart = PathFindFileName(lpBuffer);
    return result;
}

UINT GetWindowsDirectory(LPTSTR lpBuffer, UINT uSize) {
    const std::string folder = WindowsFolder();
    // The folder's name is returned even if it could not be created.
    corvale::EnsureFolder(folder);
    return ReturnText(folder, uSize, lpBuffer);
}

UINT GetSystemDirectory(LPTSTR lpBuffer, UINT uSize) {
    const std::string folder = WindowsFolder() + "/System32";
    corvale::EnsureFolder(folder);
    return ReturnText(folder, uSize, lpBuffer);
}

UINT GetTempFileName(LPCTSTR lpPathName, LPCTSTR lpPrefixString, UINT uUnique, LPTSTR lpTempFileName) {
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = lpPathName;
    // A given number only makes a name; a chosen one needs the folder to create the file in.
    if (uUnique == 0 && !PathIsDirectory(folder.c_str())) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    // The separator added matches the first one in the path: "C:\tmp" gets '\', "/tmp" gets '/',
    // and a path with none gets '\'.
    if (!folder.empty() && !corvale::IsPathSeparator(folder.back())) {
        char separator = '\\';
        for (char c : folder)
            if (corvale::IsPathSeparator(c)) {
                separator = c;
                break;
            }
        folder += separator;
    }
    // Example: prefix "abcd" and number 0x1A2B3 give "abcA2B3.tmp": three prefix characters and
    // the low 16 bits in uppercase hex without padding.
    const std::string prefix = std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3);
    auto nameFor = [&](UINT number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%X", number & 0xFFFFu);
        return folder + prefix + digits + ".tmp";
    };
    auto store = [&](const std::string& name) {
        if (name.size() + 1 > MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return false;
        }
        std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
        return true;
    };
    if (uUnique != 0) {
        const std::string name = nameFor(uUnique);
        return store(name) ? (uUnique & 0xFFFFu) : 0;
    }
    // Start from a value that differs between processes and calls, and walk the 65535
    // numbers. (The C library's rand() is left alone: the program relies on its sequence.)
    static std::atomic<unsigned> calls{0};
    // Process id, call count and clock are mixed and cut to 16 bits to give a start number.
    UINT number = static_cast<UINT>(
        (static_cast<unsigned>(::getpid()) * 7919u + calls.fetch_add(1) * 104729u +
         static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())) &
        0xFFFFu);
    for (UINT tries = 0; tries < 0xFFFFu; ++tries) {
        // Example: 0xFFFF steps to 1 and 5 to 6, so 65535 tries visit each of 1..0xFFFF exactly
        // once.
        number = (number % 0xFFFFu) + 1; // 1..0xFFFF, never 0
        const std::string name = nameFor(number);
        if (name.size() + 1 > MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        // O_EXCL fails with EEXIST when the name exists, so a file that is created belongs to this
        // call alone; its mode is 0666 less the umask.
        const int fd =
            ::open(corvale::ToLinuxPath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            // Cannot fail here: the length was checked above.
            store(name);
            return number;
        }
        // Any error other than a taken name, such as a missing folder or no permission, ends the
        // search.
        if (errno != EEXIST) {
            corvale::SetLastErrorFromErrno();
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

BOOL GetComputerName(LPTSTR lpBuffer, LPDWORD nSize) {
    if (!nSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char host[256] = {};
    // One byte is kept back in the zeroed buffer, so the name stays terminated even when
    // gethostname cuts it.
    if (::gethostname(host, sizeof host - 1) != 0) {
        corvale::SetLastErrorFromErrno();
        return FALSE;
    }
    std::string name = host;
    // "host.example" becomes "host"; a name without a dot is kept whole, because find returns
    // npos.
    name = name.substr(0, name.find('.'));
    if (!lpBuffer || name.size() + 1 > *nSize) {
        *nSize = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
    *nSize = static_cast<DWORD>(name.size());
    return TRUE;
}

BOOL GetUserName(LPTSTR lpBuffer, LPDWORD pcbBuffer) {
    if (!pcbBuffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string name;
    struct passwd entry;
    struct passwd* found = nullptr;
    char storage[4096];
    // The reentrant lookup uses a local buffer; if it fails or finds no entry, $USER is used
    // instead.
    if (::getpwuid_r(::geteuid(), &entry, storage, sizeof storage, &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    else if (const char* user = std::getenv("USER"); user && *user)
        name = user;
    if (name.empty()) {
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    if (!lpBuffer || name.size() + 1 > *pcbBuffer) {
        *pcbBuffer = static_cast<DWORD>(name.size() + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpBuffer, name.c_str(), name.size() + 1);
    *pcbBuffer = static_cast<DWORD>(name.size() + 1);
    return TRUE;
}
