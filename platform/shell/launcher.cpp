/*
 * Carries out ShellExecute, ShellExecuteEx and WinExec by turning each request into a LaunchRecord
 * and handing it to Launch. ShellExecute and ShellExecuteEx go through Execute and OpenTarget,
 * which send addresses with an allowed scheme, and documents, to the desktop opener, and start
 * executable files directly. WinExec splits its command line and resolves the program itself.
 * Launch either records the request in a LaunchRecorder (the one set through SetLauncherRecorder,
 * or HeadlessLaunches on a headless display) or spawns the process with posix_spawnp. The only
 * process-wide state is the recorder pointer, held in an atomic.
 */
#include "platform/shell/launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/core/linux_path.h"
#include "platform/core/win_error.h"

extern char** environ;

namespace corvale::shell {
namespace {

// Null means no recorder was set; Launch reads it on every call.
std::atomic<LaunchRecorder*> g_recorder{nullptr};

// The value a successful ShellExecute returns: any number above 32.
constexpr INT_PTR kShellExecuteStarted = 42;
// WinExec's success value; any value above 31 means started.
constexpr UINT kWinExecStarted = 33;
// How many launches the headless recorder keeps before dropping the oldest.
constexpr size_t kHeadlessLaunchesKept = 100;

const char kDesktopOpener[] = "xdg-open";

HINSTANCE AsInstance(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lower-cases ASCII letters only; other bytes pass through unchanged.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Reads one argument from `pos` by the argument rules; pos ends after it.
std::string ReadArgument(const std::string& line, size_t& pos) {
    std::string argument;
    bool quoted = false;
    while (pos < line.size()) {
        char c = line[pos];
        if (!quoted && IsBlank(c)) break;
        // A run of backslashes matters only in front of a quote. Two backslashes and a quote give
        // one backslash, and the quote then toggles quoting on the next pass; three backslashes
        // and a quote give one backslash and a literal quote. Elsewhere, as in a\b, backslashes
        // are kept as written.
        if (c == '\\') {
            size_t backslashes = 0;
            while (pos < line.size() && line[pos] == '\\') {
                ++backslashes;
                ++pos;
            }
            if (pos < line.size() && line[pos] == '"') {
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument.push_back('"');
                    ++pos;
                }
            } else {
                argument.append(backslashes, '\\');
            }
            // When an even run ends at a quote, pos is left on that quote so the next pass treats
            // it as a toggle.
            continue;
        }
        if (c == '"') {
            // Two quotes inside a quoted part stand for one quote.
            if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
                argument.push_back('"');
                pos += 2;
                continue;
            }
            // The quote itself is dropped and only switches blanks between separating and literal,
            // so "a b"c reads as the single argument a bc.
            quoted = !quoted;
            ++pos;
            continue;
        }
        argument.push_back(c);
        ++pos;
    }
    return argument;
}

void SkipBlanks(const std::string& line, size_t& pos) {
    while (pos < line.size() && IsBlank(line[pos])) ++pos;
}

// Needs a regular file this process may execute; folders and unreadable paths fail.
bool IsExecutableFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A bare program name is looked for on PATH, as the system's own search would.
std::string FindProgram(const std::string& name) {
    // A name with a '/' is returned unchecked. An empty PATH entry means the current folder, so
    // "a::b" searches a, . and b. Because the loop runs while start <= size, a trailing ':' also
    // searches ".". The result is empty when nothing is found.
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (folder.empty()) folder = ".";
        std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::string();
}

// argv points into request's strings, which outlive the spawn call. posix_spawnp searches PATH
// when argv[0] has no slash, and the child inherits this process's environment.
bool StartProcess(const LaunchRecord& request) {
    std::vector<char*> argv;
    for (const std::string& argument : request.argv) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!request.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory.c_str());
    pid_t child = 0;
    int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    // The started program runs on its own; a watcher collects its exit so that it
    // does not linger as a zombie.
    std::thread([child] {
        int status = 0;
        // Retries only when waitpid was interrupted by a signal; any other error ends the watcher.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

// An empty path counts as relative.
bool IsRelative(const std::string& path) { return path.empty() || path[0] != '/'; }

// Runs on the headless display must not open browsers or mail clients: they are tests
// and CI, which never reach out of the process.
bool IsHeadless() {
    // CORVALE_DISPLAY=headless forces headless mode; otherwise a missing or empty DISPLAY counts
    // as headless.
    const char* display = std::getenv("CORVALE_DISPLAY");
    if (display && std::strcmp(display, "headless") == 0) return true;
    const char* x = std::getenv("DISPLAY");
    return !x || !*x;
}

}  // namespace

void SetLauncherRecorder(LaunchRecorder* recorder) { g_recorder.store(recorder); }

// Created on first use and kept for the life of the process.
LaunchRecorder& HeadlessLaunches() {
    static LaunchRecorder recorder;
    return recorder;
}

// An empty argv or program name fails before any recorder sees it. A recorder set explicitly wins
// over the headless one, and failStarts returns false without recording.
bool Launch(const LaunchRecord& request) {
    if (request.argv.empty() || request.argv[0].empty()) return false;
    LaunchRecorder* recorder = g_recorder.load();
    if (!recorder && IsHeadless()) recorder = &HeadlessLaunches();
    if (recorder) {
        if (recorder->failStarts) return false;
        recorder->launches.push_back(request);
        // A long headless run keeps only its latest launches.
        if (recorder == &HeadlessLaunches() && recorder->launches.size() > kHeadlessLaunchesKept)
            recorder->launches.erase(recorder->launches.begin());
        return true;
    }
    return StartProcess(request);
}

std::string UrlScheme(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon < 2) return std::string();
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(text[0])) return std::string();
    for (size_t i = 1; i < colon; ++i) {
        char c = text[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::string();
    }
    return Lower(text.substr(0, colon));
}

// Compared exactly; UrlScheme has already lower-cased the scheme.
bool IsAllowedUrlScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// The target is a single argv element, never parsed as a command. Any Launch failure, whether
// refused by a recorder or a failed spawn, gives SE_ERR_NOASSOC.
INT_PTR OpenWithDesktop(const std::string& target, int showCommand) {
    LaunchRecord request;
    request.argv = {kDesktopOpener, target};
    request.showCommand = showCommand;
    return Launch(request) ? kShellExecuteStarted : SE_ERR_NOASSOC;
}

// Leading blanks and blanks between arguments are skipped; a pair of quotes yields an empty
// argument. For example, ` a  "b c" "" ` gives a, b c and an empty string.
std::vector<std::string> SplitArguments(const std::string& parameters) {
    std::vector<std::string> arguments;
    size_t pos = 0;
    SkipBlanks(parameters, pos);
    while (pos < parameters.size()) {
        arguments.push_back(ReadArgument(parameters, pos));
        SkipBlanks(parameters, pos);
    }
    return arguments;
}

// `"C:\Program Files\x.exe" -a "b c"` gives C:\Program Files\x.exe, -a and b c. A missing closing
// quote runs the name to the end of the line. Parsing resumes right after the closing quote, so
// "a"b gives a and b.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    size_t pos = 0;
    SkipBlanks(commandLine, pos);
    if (pos >= commandLine.size()) return {};
    // The program name takes no escapes: it runs to its closing quote or first blank.
    std::string program;
    if (commandLine[pos] == '"') {
        size_t close = commandLine.find('"', pos + 1);
        if (close == std::string::npos) close = commandLine.size();
        program = commandLine.substr(pos + 1, close - pos - 1);
        pos = close < commandLine.size() ? close + 1 : close;
    } else {
        size_t end = pos;
        while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
        program = commandLine.substr(pos, end - pos);
        pos = end;
    }
    std::vector<std::string> arguments{program};
    for (std::string& argument : SplitArguments(commandLine.substr(pos))) arguments.push_back(std::move(argument));
    return arguments;
}

// Open (or explore) one target: an address, an executable file, or a document.
static INT_PTR OpenTarget(const std::string& file, const std::string& parameters, const std::string& directory,
                          int showCommand) {
    if (file.empty()) return SE_ERR_FNF;
    // The scheme is checked before any path conversion; a scheme outside the allowed ones is
    // refused with access denied and is never opened.
    std::string scheme = UrlScheme(file);
    if (!scheme.empty()) {
        if (!IsAllowedUrlScheme(scheme)) return SE_ERR_ACCESSDENIED;
        return OpenWithDesktop(file, showCommand);
    }
    // Both names are converted with ToLinuxPath, and a relative file is resolved under the given
    // folder.
    std::string folder = directory.empty() ? std::string() : ToLinuxPath(directory);
    std::string path = ToLinuxPath(file);
    if (IsRelative(path) && !folder.empty()) path = folder + "/" + path;
    struct stat info;
    // A web address written without its scheme ("www.example.org/a") is opened as one
    // when no file has that name, as the desktop's shell does.
    if (::stat(path.c_str(), &info) != 0 && Lower(file.substr(0, 4)) == "www.")
        return OpenWithDesktop("http://" + file, showCommand);
    // A missing parent folder gives SE_ERR_PNF, any other miss SE_ERR_FNF. A slash at position 0
    // (a name directly under the root) always counts as file not found.
    if (::stat(path.c_str(), &info) != 0) {
        size_t slash = path.find_last_of('/');
        struct stat parent;
        bool parentMissing = slash != std::string::npos && slash > 0 &&
                             ::stat(path.substr(0, slash).c_str(), &parent) != 0;
        return parentMissing ? SE_ERR_PNF : SE_ERR_FNF;
    }
    // Only a regular, executable file is started directly, with the parameters split into
    // arguments. Folders and other files go to the desktop opener, and a failed start reports
    // access denied.
    if (S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0) {
        LaunchRecord request;
        // A program in the current folder must not be taken for one on PATH.
        std::string program = path;
        if (IsRelative(path)) program.insert(0, "./");
        request.argv = {program};
        for (std::string& argument : SplitArguments(parameters)) request.argv.push_back(std::move(argument));
        // Empty leaves the started program in the caller's working folder.
        request.workingDirectory = folder;
        request.showCommand = showCommand;
        return Launch(request) ? kShellExecuteStarted : SE_ERR_ACCESSDENIED;
    }
    return OpenWithDesktop(path, showCommand);
}

// The verbs the desktop can carry out; "properties" and the others have no handler.
static INT_PTR Execute(LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int showCommand) {
    // A null or empty verb means open, and verbs are matched without regard to case. Null strings
    // become empty ones, so a null file gives SE_ERR_FNF.
    std::string verbText = Lower(verb ? verb : "");
    if (!verbText.empty() && verbText != "open" && verbText != "explore") return SE_ERR_NOASSOC;
    return OpenTarget(file ? file : "", parameters ? parameters : "", directory ? directory : "", showCommand);
}

// SE_ERR_NOASSOC and every code not listed map to ERROR_NO_ASSOCIATION.
static DWORD LastErrorFor(INT_PTR result) {
    switch (result) {
    case SE_ERR_FNF: return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF: return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED: return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_NO_ASSOCIATION;
    }
}

}  // namespace corvale::shell

// The window is ignored; the last error is set only when the result is 32 or below.
HINSTANCE ShellExecute(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT showCommand) {
    INT_PTR result = corvale::shell::Execute(verb, file, parameters, directory, showCommand);
    if (result <= 32) SetLastError(corvale::shell::LastErrorFor(result));
    return corvale::shell::AsInstance(result);
}

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info) {
    // Both the stated 60-byte size and this build's sizeof are accepted; anything else is rejected
    // before any field is read.
    if (!info || (info->cbSize != kShellExecuteInfoSize && info->cbSize != sizeof(SHELLEXECUTEINFO))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Nothing here sets hProcess, so no process handle is given back, whatever fMask asks.
    info->hProcess = nullptr;
    INT_PTR result;
    if ((info->fMask & SEE_MASK_IDLIST) && !info->lpFile)
        result = SE_ERR_NOASSOC;  // item lists of ours carry no verbs of their own
    else
        result = corvale::shell::Execute(info->lpVerb, info->lpFile, info->lpParameters, info->lpDirectory,
                                         info->nShow);
    // Set on success and on failure alike, so callers can read the SE_ERR_ code.
    info->hInstApp = corvale::shell::AsInstance(result);
    if (result <= 32) {
        SetLastError(corvale::shell::LastErrorFor(result));
        return FALSE;
    }
    return TRUE;
}

UINT WinExec(LPCSTR commandLine, UINT showCommand) {
    // A null command line is reported as a missing file.
    if (!commandLine) return ERROR_FILE_NOT_FOUND;
    std::vector<std::string> argv = corvale::shell::SplitCommandLine(commandLine);
    if (argv.empty() || argv[0].empty()) return ERROR_FILE_NOT_FOUND;
    std::string program = argv[0];
    // A name has a folder when it contains either slash or starts with a drive letter such as
    // "C:"; otherwise it is searched on PATH.
    bool hasFolder = program.find('/') != std::string::npos || program.find('\\') != std::string::npos ||
                     (program.size() > 1 && program[1] == ':');
    if (hasFolder) {
        program = corvale::ToLinuxPath(program);
        struct stat info;
        if (::stat(program.c_str(), &info) != 0) {
            size_t slash = program.find_last_of('/');
            struct stat parent;
            if (slash != std::string::npos && slash > 0 && ::stat(program.substr(0, slash).c_str(), &parent) != 0)
                return ERROR_PATH_NOT_FOUND;
            return ERROR_FILE_NOT_FOUND;
        }
        // The file exists but is a folder, or is not executable.
        if (!corvale::shell::IsExecutableFile(program)) return ERROR_BAD_FORMAT;
    } else {
        program = corvale::shell::FindProgram(program);
        if (program.empty()) return ERROR_FILE_NOT_FOUND;
    }
    // argv[0] becomes the resolved path, so the spawn does not search PATH again.
    argv[0] = program;
    corvale::shell::LaunchRecord request;
    request.argv = std::move(argv);
    request.showCommand = static_cast<int>(showCommand);
    // WinExec passes no working folder, so the program runs in the caller's folder; a failed start
    // is reported as ERROR_FILE_NOT_FOUND.
    return corvale::shell::Launch(request) ? corvale::shell::kWinExecStarted : ERROR_FILE_NOT_FOUND;
}
