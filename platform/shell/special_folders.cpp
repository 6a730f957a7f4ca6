/*
 * Maps CSIDL folder codes to the user's XDG folders and converts between paths and shell item ID
 * lists. Folder paths come from environment variables, with CORVALE_HOME placing every folder
 * below one directory while testing; the user folders are read from user-dirs.dirs. The exported
 * calls strip the flag bits, optionally create the folder, check that it exists and copy it into a
 * MAX_PATH buffer. ItemIdListFromPath and PathFromItemIdList convert in both directions for
 * absolute paths: the first item is "/", each further item is one path component, and a zero WORD
 * ends the list.
 */
#include "platform/shell/special_folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/core/user_folders.h"
#include "platform/core/win_error.h"

namespace corvale::shell {
namespace {

// An empty value counts as unset, so HOME="" also gives the fallback.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

const char* TestHome() {
    const char* value = std::getenv("CORVALE_HOME");
    return (value && *value) ? value : nullptr;
}

// While testing, the whole user lives below CORVALE_HOME.
std::string UserHome() {
    if (const char* home = TestHome()) return home;
    return EnvOr("HOME", "/tmp");
}

// For example, with neither CORVALE_HOME nor XDG_CONFIG_HOME set and HOME=/home/u, this gives
// /home/u/.config.
std::string ConfigHome() {
    if (const char* home = TestHome()) return std::string(home) + "/config";
    return EnvOr("XDG_CONFIG_HOME", UserHome() + "/.config");
}

std::string DataHome() {
    if (const char* home = TestHome()) return std::string(home) + "/data";
    return EnvOr("XDG_DATA_HOME", UserHome() + "/.local/share");
}

std::string CacheHome() {
    if (const char* home = TestHome()) return std::string(home) + "/cache";
    return EnvOr("XDG_CACHE_HOME", UserHome() + "/.cache");
}

// A user folder from "user-dirs.dirs" (lines such as XDG_DESKTOP_DIR="$HOME/Desktop"),
// else the usual name below the home folder.
std::string UserDirectory(const std::string& key, const char* fallbackName) {
    // A missing file leaves the stream failed, so the loop never runs and the usual name below
    // home is used.
    std::ifstream dirs(ConfigHome() + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = key + "=\"";
    while (std::getline(dirs, line)) {
        // The size check keeps the opening quote from also counting as the closing one: a line of
        // just XDG_MUSIC_DIR=" ends in a quote but is skipped.
        if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // Only a leading $HOME is expanded, so "$HOME/Music" becomes the home folder plus
        // "/Music". Other relative values are skipped and the search goes on to later lines.
        if (value.compare(0, 5, "$HOME") == 0) return UserHome() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return UserHome() + "/" + fallbackName;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The zero terminator must fit as well, so a path of MAX_PATH characters or more fails and leaves
// the buffer untouched.
bool CopyToMaxPath(const std::string& path, LPSTR buffer) {
    if (!buffer || path.size() >= MAX_PATH) return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

// The folder for the call, made when asked; empty when it has no path or is missing.
std::string ResolvedFolder(int csidl, bool create) {
    // Flag bits such as CSIDL_FLAG_CREATE are masked off before the lookup; creating the folder is
    // decided by the create argument instead.
    std::string path = SpecialFolderPath(csidl & ~CSIDL_FLAG_MASK);
    if (path.empty()) return path;
    if (create) EnsureFolder(path);
    return IsFolder(path) ? path : std::string();
}

const char kRootItem[] = "/";

}  // namespace

// Both desktop codes give the same folder. Codes not listed return empty, which the exported calls
// below treat as failure.
std::string SpecialFolderPath(int csidl) {
    switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return UserDirectory("XDG_DESKTOP_DIR", "Desktop");
    case CSIDL_PERSONAL: return UserDirectory("XDG_DOCUMENTS_DIR", "Documents");
    case CSIDL_MYMUSIC: return UserDirectory("XDG_MUSIC_DIR", "Music");
    case CSIDL_MYVIDEO: return UserDirectory("XDG_VIDEOS_DIR", "Videos");
    case CSIDL_MYPICTURES: return UserDirectory("XDG_PICTURES_DIR", "Pictures");
    case CSIDL_TEMPLATES: return UserDirectory("XDG_TEMPLATES_DIR", "Templates");
    case CSIDL_PROFILE: return UserHome();
    case CSIDL_APPDATA: return ConfigHome();
    case CSIDL_LOCAL_APPDATA: return DataHome();
    case CSIDL_INTERNET_CACHE: return CacheHome();
    case CSIDL_FONTS: return DataHome() + "/fonts";
    // Programs installed for the user keep their folders in the data folder, as the
    // program's own folder (data/Brackwen/Corvale) shows.
    case CSIDL_PROGRAM_FILES: return DataHome();
    default: return std::string();
    }
}

LPITEMIDLIST ItemIdListFromPath(const std::string& path) {
    // Only absolute paths are accepted, because the list must start with the root item.
    if (path.empty() || path[0] != '/') return nullptr;
    std::vector<std::string> names{kRootItem};
    size_t pos = 1;
    // Empty components from doubled or trailing slashes are dropped: "/a//b/" gives the names "/",
    // "a" and "b".
    while (pos < path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos) end = path.size();
        if (end > pos) names.push_back(path.substr(pos, end - pos));
        pos = end + 1;
    }
    // Each item takes one WORD plus its name and zero, and the list ends with a zero WORD. For
    // "/tmp" that is (2+1+1)+(2+3+1)+2 = 12 bytes.
    size_t total = sizeof(WORD);
    for (const std::string& name : names) total += sizeof(WORD) + name.size() + 1;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(total));
    if (!bytes) return nullptr;
    BYTE* at = bytes;
    for (const std::string& name : names) {
        // A component too long for a WORD count frees the block and makes the whole conversion
        // fail.
        if (sizeof(WORD) + name.size() + 1 > 0xFFFF) {
            CoTaskMemFree(bytes);
            return nullptr;
        }
        WORD cb = static_cast<WORD>(sizeof(WORD) + name.size() + 1);
        std::memcpy(at, &cb, sizeof(cb));
        std::memcpy(at + sizeof(WORD), name.c_str(), name.size() + 1);
        at += cb;
    }
    WORD end = 0;
    std::memcpy(at, &end, sizeof(end));
    return reinterpret_cast<LPITEMIDLIST>(bytes);
}

bool PathFromItemIdList(LPCITEMIDLIST list, std::string* path) {
    if (!list) return false;
    const BYTE* at = reinterpret_cast<const BYTE*>(list);
    WORD cb;
    std::memcpy(&cb, at, sizeof(cb));
    // The empty list is the desktop.
    if (cb == 0) {
        *path = SpecialFolderPath(CSIDL_DESKTOP);
        return true;
    }
    std::string result;
    bool first = true;
    while (cb != 0) {
        // A count of two or less leaves no room for a name and its zero, so the list is rejected.
        if (cb <= sizeof(WORD)) return false;
        const char* name = reinterpret_cast<const char*>(at + sizeof(WORD));
        size_t nameLength = cb - sizeof(WORD);
        if (name[nameLength - 1] != '\0') return false;
        std::string component(name);
        if (first) {
            // The first item must be the root "/"; a list that starts elsewhere is rejected rather
            // than read as a relative path.
            if (component != kRootItem) return false;
            result = "/";
            first = false;
        } else {
            if (component.empty() || component.find('/') != std::string::npos) return false;
            // A separator is added only after the root, so the items "/", "a" and "b" give "/a/b"
            // and not "//a/b".
            if (result.size() > 1) result += "/";
            result += component;
        }
        at += cb;
        std::memcpy(&cb, at, sizeof(cb));
    }
    *path = result;
    return true;
}

}  // namespace corvale::shell

BOOL SHGetSpecialFolderPath(HWND, LPSTR path, int csidl, BOOL create) {
    // Succeeds only when the folder exists, after optional creation, and its path fits in
    // MAX_PATH.
    std::string folder = corvale::shell::ResolvedFolder(csidl, create != FALSE);
    return !folder.empty() && corvale::shell::CopyToMaxPath(folder, path);
}

HRESULT SHGetFolderPath(HWND, int csidl, HANDLE, DWORD, LPSTR path) {
    if (!path) return E_INVALIDARG;
    std::string folder = corvale::shell::SpecialFolderPath(csidl & ~CSIDL_FLAG_MASK);
    if (folder.empty()) return E_INVALIDARG;
    // Here the flag bits are read from csidl itself, whereas SHGetSpecialFolderPath takes a
    // separate create argument.
    if (csidl & CSIDL_FLAG_CREATE) corvale::EnsureFolder(folder);
    // With CSIDL_FLAG_DONT_VERIFY the path is returned even when the folder does not exist.
    if (!(csidl & CSIDL_FLAG_DONT_VERIFY) && !corvale::shell::IsFolder(folder))
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    return corvale::shell::CopyToMaxPath(folder, path) ? S_OK : HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
}

HRESULT SHGetSpecialFolderLocation(HWND, int csidl, LPITEMIDLIST* list) {
    if (!list) return E_INVALIDARG;
    *list = nullptr;
    // The desktop is given as the empty list and not as its folder's path; PathFromItemIdList maps
    // the empty list back to the desktop folder.
    if ((csidl & ~CSIDL_FLAG_MASK) == CSIDL_DESKTOP) {
        // The desktop is the root of the namespace: the empty list.
        auto* empty = static_cast<WORD*>(CoTaskMemAlloc(sizeof(WORD)));
        if (!empty) return E_OUTOFMEMORY;
        *empty = 0;
        *list = reinterpret_cast<LPITEMIDLIST>(empty);
        return S_OK;
    }
    std::string folder = corvale::shell::ResolvedFolder(csidl, false);
    if (folder.empty()) return E_INVALIDARG;
    *list = corvale::shell::ItemIdListFromPath(folder);
    return *list ? S_OK : E_OUTOFMEMORY;
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path) {
    std::string result;
    if (!path) return FALSE;
    // Cleared before the conversion, so a failed call leaves an empty string in the buffer.
    path[0] = '\0';
    if (!corvale::shell::PathFromItemIdList(list, &result)) return FALSE;
    return corvale::shell::CopyToMaxPath(result, path);
}

HRESULT SHGetMalloc(LPMALLOC* malloc) { return CoGetMalloc(MEMCTX_TASK, malloc); }

UINT ILGetSize(LPCITEMIDLIST list) {
    if (!list) return 0;
    const BYTE* at = reinterpret_cast<const BYTE*>(list);
    // The size includes the terminating zero WORD: 12 for the list of "/tmp", and 2 for the empty
    // desktop list.
    UINT size = sizeof(WORD);
    WORD cb;
    std::memcpy(&cb, at, sizeof(cb));
    while (cb != 0) {
        size += cb;
        at += cb;
        std::memcpy(&cb, at, sizeof(cb));
    }
    return size;
}

// The lists built here come from CoTaskMemAlloc, so they are released with the matching free.
void ILFree(LPITEMIDLIST list) { CoTaskMemFree(list); }
