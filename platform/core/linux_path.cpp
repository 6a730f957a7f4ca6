/*
 * Maps a Windows path to a Linux one: a drive prefix becomes the home root and each run of
 * separators becomes one '/'. For example, with HOME=/home/u, "C:\dir\x.txt" gives
 * "/home/u/dir/x.txt" and "C:x" gives "/home/u/x".
 */
#include "platform/core/linux_path.h"

#include <cctype>
#include <cstdlib>

namespace corvale {
namespace {

std::string DriveRoot() {
    if (const char* home = std::getenv("CORVALE_HOME"); home && *home)
        return home;
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    return "/";
}

}  // namespace

std::string ToLinuxPath(const std::string& windowsPath) {
    std::string rest = windowsPath;
    std::string out;
    if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
        out = DriveRoot();
        rest.erase(0, 2);
        // A root of "/" is trimmed to empty here, so "C:\a" gives "/a" and not "//a".
        if (!out.empty() && out.back() == '/')
            out.pop_back();
        if (rest.empty() || !IsPathSeparator(rest[0]))
            out += '/';
    }
    for (char c : rest) {
        char mapped = IsPathSeparator(c) ? '/' : c;
        if (mapped == '/' && !out.empty() && out.back() == '/')
            continue;
        out += mapped;
    }
    return out;
}

}  // namespace corvale
