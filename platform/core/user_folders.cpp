/*
 * Resolves three per-user folders (configuration, program data and temporary files) from
 * environment variables and creates each one before returning its path. Each getter checks a
 * non-empty CORVALE_HOME first; otherwise it uses the XDG variable or TMPDIR, falling back to
 * HOME-based defaults.
 */
#include "platform/core/user_folders.h"

#include <cstdlib>
#include <filesystem>

namespace corvale {
namespace {

// An unset variable and one set to the empty string both yield the fallback, so HOME="" behaves
// like no HOME at all.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

std::string Home() { return EnvOr("HOME", "/tmp"); }

const char* TestHome() {
    const char* value = std::getenv("CORVALE_HOME");
    return (value && *value) ? value : nullptr;
}

// EnsureFolder's result is discarded, so the path comes back whether or not the folder could be
// made.
std::string Made(const std::string& path) {
    EnsureFolder(path);
    return path;
}

}  // namespace

std::string ConfigFolder() {
    if (const char* home = TestHome())
        return Made(std::string(home) + "/config/Brackwen");
    return Made(EnvOr("XDG_CONFIG_HOME", Home() + "/.config") + "/Brackwen");
}

std::string ProgramFolder() {
    if (const char* home = TestHome())
        return Made(std::string(home) + "/data/Brackwen/Corvale");
    return Made(EnvOr("XDG_DATA_HOME", Home() + "/.local/share") + "/Brackwen/Corvale");
}

std::string TempFolder() {
    if (const char* home = TestHome())
        return Made(std::string(home) + "/tmp");
    return Made(EnvOr("TMPDIR", "/tmp"));
}

bool EnsureFolder(const std::string& path) {
    std::error_code ec;
    // Errors go into ec instead of throwing, and an already existing folder is not an error. The
    // answer comes from is_directory alone, so a path taken by a plain file yields false.
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

}  // namespace corvale
