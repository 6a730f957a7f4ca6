/*
 * Windows-style path helpers over caller-owned char buffers, treating any character
 * IsPathSeparator accepts as a separator and checking existence with stat on the ToLinuxPath form
 * of the path. corvale::PathRootLength measures the drive, UNC or leading-separator root, and the
 * splitting and stripping calls leave that root in place. corvale::CanonicalPath folds "." and
 * ".." and backs PathCombine, PathAppend, PathCanonicalize and PathRelativePathTo. Most in-place
 * writers assume a MAX_PATH buffer, and any separator they add copies the first one the path
 * already uses.
 */
#include "platform/core/path_api.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/file_api.h"
#include "platform/core/linux_path.h"
#include "platform/core/program_paths.h"
#include "platform/core/win_error.h"

namespace {

using corvale::IsPathSeparator;

// A letter followed by a colon; an empty string fails at isalpha before path[1] is read.
bool HasDrive(const char* path) {
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// The separator a path already uses (its first one), so that what we add matches it.
char SeparatorOf(const std::string& path) {
    for (char c : path)
        if (IsPathSeparator(c))
            return c;
    // Backslash is used only when the path has no separator at all.
    return '\\';
}

// Copies only when the text and its terminator fit: 259 characters fit MAX_PATH 260, but 260 do
// not. On failure the buffer is left untouched.
bool CopyOut(char* buffer, const std::string& text, size_t capacity = MAX_PATH) {
    if (text.size() + 1 > capacity)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// A null buffer is skipped so optional outputs can be passed as null. Capacity must be at least 1:
// length 5 with capacity 3 copies 2 characters plus the terminator.
void CopyTruncated(char* buffer, const char* begin, size_t length, size_t capacity) {
    if (!buffer)
        return;
    const size_t n = length < capacity ? length : capacity - 1;
    std::memcpy(buffer, begin, n);
    buffer[n] = '\0';
}

// Empty parts from doubled or edge separators are dropped, so "a\\b\" gives "a" and "b".
std::vector<std::string> Components(const std::string& rest) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : rest) {
        if (IsPathSeparator(c)) {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

// Compares case-insensitively and treats '/' and '\' alike, for roots and components.
bool SameFoldedText(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char ca =
            IsPathSeparator(a[i]) ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
        const char cb =
            IsPathSeparator(b[i]) ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
        if (ca != cb)
            return false;
    }
    return true;
}

} // namespace

namespace corvale {

// "\\server\share\dir" returns 15: both names and the separator after each are counted. "C:\x"
// returns 3, "C:x" 2, "\x" 1 and "x" 0. A bare "\\server" stops at its end and returns 8.
size_t PathRootLength(const char* path) {
    if (!path || !*path)
        return 0;
    if (IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        size_t i = 2;
        for (int part = 0; part < 2 && path[i]; ++part) {
            while (path[i] && !IsPathSeparator(path[i]))
                ++i;
            if (path[i])
                ++i; // the separator after the server, then after the share
        }
        return i;
    }
    if (HasDrive(path))
        return IsPathSeparator(path[2]) ? 3 : 2;
    return IsPathSeparator(path[0]) ? 1 : 0;
}

// "C:\a\.\b\..\c\" becomes "C:\a\c\". A ".." with nothing left to pop is dropped, so "\..\x"
// becomes "\x". The root is kept as written.
std::string CanonicalPath(const std::string& path) {
    const size_t rootLength = PathRootLength(path.c_str());
    const std::string root = path.substr(0, rootLength);
    const char separator = SeparatorOf(path);
    const bool trailing = path.size() > rootLength && IsPathSeparator(path.back());
    std::vector<std::string> kept;
    for (const std::string& part : Components(path.substr(rootLength))) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    std::string result = root;
    // No separator is inserted after a bare "C:", so "C:a" stays relative to the drive's current
    // folder.
    if (!result.empty() && !kept.empty() && !IsPathSeparator(result.back()) &&
        !(rootLength == 2 && HasDrive(path.c_str())))
        result += separator;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += separator;
        result += kept[i];
    }
    // The trailing separator returns only with components, so "C:\..\" folds to "C:\" rather than
    // gaining a second one.
    if (trailing && !kept.empty())
        result += separator;
    // A relative path that folds away entirely is the current folder, never the root
    // of the whole file system.
    if (result.empty())
        result = ".";
    return result;
}

} // namespace corvale

BOOL PathFileExists(LPCTSTR pszPath) {
    if (!pszPath || !*pszPath)
        return FALSE;
    struct stat info;
    return ::stat(corvale::ToLinuxPath(pszPath).c_str(), &info) == 0 ? TRUE : FALSE;
}

// A directory yields the FILE_ATTRIBUTE_DIRECTORY value rather than 1, so only a nonzero test
// reads it.
BOOL PathIsDirectory(LPCTSTR pszPath) {
    if (!pszPath || !*pszPath)
        return FALSE;
    struct stat info;
    if (::stat(corvale::ToLinuxPath(pszPath).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return FALSE;
    return static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY);
}

// Returns a pointer to the terminator. An empty string gets no separator, and a 258-character path
// is the longest that can take one.
LPTSTR PathAddBackslash(LPTSTR pszPath) {
    if (!pszPath)
        return nullptr;
    size_t length = std::strlen(pszPath);
    if (length > 0 && !IsPathSeparator(pszPath[length - 1])) {
        if (length + 2 > MAX_PATH)
            return nullptr;
        pszPath[length] = SeparatorOf(pszPath);
        pszPath[++length] = '\0';
    }
    return pszPath + length;
}

// The result points at the last character, or at the new terminator when a separator was cut. A
// root such as "C:\" keeps its separator.
LPTSTR PathRemoveBackslash(LPTSTR pszPath) {
    if (!pszPath)
        return nullptr;
    const size_t length = std::strlen(pszPath);
    if (length == 0)
        return pszPath;
    if (IsPathSeparator(pszPath[length - 1]) && !PathIsRoot(pszPath)) {
        pszPath[length - 1] = '\0';
        return pszPath + length - 1;
    }
    return pszPath + length - 1;
}

// Cuts at the last separator beyond the root, so "C:\a\b.txt" becomes "C:\a". A trailing separator
// counts as that last one, so "C:\a\" also becomes "C:\a". FALSE means nothing lay beyond the
// root.
BOOL PathRemoveFileSpec(LPTSTR pszPath) {
    if (!pszPath)
        return FALSE;
    const size_t rootLength = corvale::PathRootLength(pszPath);
    const size_t length = std::strlen(pszPath);
    for (size_t i = length; i-- > rootLength;) {
        if (IsPathSeparator(pszPath[i])) {
            pszPath[i] = '\0';
            return TRUE;
        }
    }
    // A name directly under the root is cut back to the root: "C:\a" becomes "C:\".
    if (length > rootLength) {
        pszPath[rootLength] = '\0';
        // A UNC root stands without its closing separator: "\\server\share".
        if (PathIsUNC(pszPath) && rootLength > 2 && IsPathSeparator(pszPath[rootLength - 1]))
            pszPath[rootLength - 1] = '\0';
        return TRUE;
    }
    return FALSE;
}

// A separator or colon marks the name only when a non-separator follows, so "C:\a\b\" yields "b\"
// and "C:x" yields "x".
LPTSTR PathFindFileName(LPCTSTR pszPath) {
    if (!pszPath)
        return nullptr;
    const char* name = pszPath;
    for (const char* p = pszPath; *p; ++p) {
        if ((IsPathSeparator(*p) || *p == ':') && p[1] && !IsPathSeparator(p[1]))
            name = p + 1;
    }
    return const_cast<LPTSTR>(name);
}

// Only the last dot after the last separator or space counts: "file.tar.gz" gives ".gz", and
// "a.b\c" and "a.b c" give the terminator.
LPTSTR PathFindExtension(LPCTSTR pszPath) {
    if (!pszPath)
        return nullptr;
    const char* dot = nullptr;
    const char* p = pszPath;
    for (; *p; ++p) {
        if (IsPathSeparator(*p) || *p == ' ')
            dot = nullptr;
        else if (*p == '.')
            dot = p;
    }
    return const_cast<LPTSTR>(dot ? dot : p);
}

void PathRemoveExtension(LPTSTR pszPath) {
    if (pszPath)
        *PathFindExtension(pszPath) = '\0';
}

// Replaces from the dot, or appends when there is no extension. The prefix, the new extension and
// the terminator must fit MAX_PATH.
BOOL PathRenameExtension(LPTSTR pszPath, LPCTSTR pszExt) {
    if (!pszPath || !pszExt)
        return FALSE;
    char* extension = PathFindExtension(pszPath);
    const size_t length = static_cast<size_t>(extension - pszPath) + std::strlen(pszExt);
    if (length + 1 > MAX_PATH)
        return FALSE;
    std::memmove(extension, pszExt, std::strlen(pszExt) + 1);
    return TRUE;
}

// Refuses a path that already has an extension, and uses ".exe" when pszExt is null or empty.
BOOL PathAddExtension(LPTSTR pszPath, LPCTSTR pszExt) {
    if (!pszPath)
        return FALSE;
    if (*PathFindExtension(pszPath))
        return FALSE;
    const char* extension = (pszExt && *pszExt) ? pszExt : ".exe";
    const size_t length = std::strlen(pszPath);
    if (length + std::strlen(extension) + 1 > MAX_PATH)
        return FALSE;
    std::strcpy(pszPath + length, extension);
    return TRUE;
}

// Both inputs null, or a result too long for MAX_PATH, leave pszDest empty and return null. A file
// with a drive or UNC root replaces the folder, and the result is always canonicalized.
LPTSTR PathCombine(LPTSTR pszDest, LPCTSTR pszDir, LPCTSTR pszFile) {
    if (!pszDest)
        return nullptr;
    if (!pszDir && !pszFile) {
        pszDest[0] = '\0';
        return nullptr;
    }
    const std::string folder = pszDir ? pszDir : "";
    const std::string file = pszFile ? pszFile : "";
    std::string combined;
    if (file.empty()) {
        combined = folder;
    } else if (HasDrive(file.c_str()) || PathIsUNC(file.c_str()) || folder.empty()) {
        combined = file;
    } else if (IsPathSeparator(file[0])) {
        // A name from the root goes to the root of the folder's drive.
        combined = HasDrive(folder.c_str()) ? folder.substr(0, 2) + file : file;
    } else {
        combined = folder;
        if (!IsPathSeparator(combined.back()))
            combined += SeparatorOf(folder);
        combined += file;
    }
    if (!CopyOut(pszDest, corvale::CanonicalPath(combined))) {
        pszDest[0] = '\0';
        return nullptr;
    }
    return pszDest;
}

BOOL PathAppend(LPTSTR pszPath, LPCTSTR pszMore) {
    if (!pszPath || !pszMore)
        return FALSE;
    // A leading separator of the added part only joins it ("\Logs\" below the folder).
    const char* more = pszMore;
    // A UNC name keeps its double separator, so PathCombine still treats it as a full path.
    if (!PathIsUNC(more))
        while (IsPathSeparator(*more))
            ++more;
    // PathCombine fills combined only when the result fits MAX_PATH, so the copy back fits a
    // MAX_PATH pszPath.
    char combined[MAX_PATH];
    if (!PathCombine(combined, pszPath, more))
        return FALSE;
    std::strcpy(pszPath, combined);
    return TRUE;
}

BOOL PathCanonicalize(LPTSTR pszBuf, LPCTSTR pszPath) {
    if (!pszBuf || !pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!CopyOut(pszBuf, corvale::CanonicalPath(pszPath))) {
        pszBuf[0] = '\0';
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    return TRUE;
}

// dwAttrTo is ignored, and a file in pszFrom is replaced by its folder. Both roots must match
// case-insensitively and pszFrom must have a root, or the result is FALSE with an empty pszPath.
BOOL PathRelativePathTo(LPTSTR pszPath, LPCTSTR pszFrom, DWORD dwAttrFrom, LPCTSTR pszTo,
                        DWORD /*dwAttrTo*/) {
    if (!pszPath || !pszFrom || !pszTo)
        return FALSE;
    pszPath[0] = '\0';
    std::string from = corvale::CanonicalPath(pszFrom);
    if (!(dwAttrFrom & FILE_ATTRIBUTE_DIRECTORY)) {
        char folder[MAX_PATH];
        if (!CopyOut(folder, from))
            return FALSE;
        PathRemoveFileSpec(folder);
        from = folder;
    }
    const std::string to = corvale::CanonicalPath(pszTo);
    const size_t fromRoot = corvale::PathRootLength(from.c_str());
    const size_t toRoot = corvale::PathRootLength(to.c_str());
    if (fromRoot == 0 || !SameFoldedText(from.substr(0, fromRoot), to.substr(0, toRoot)))
        return FALSE;
    const std::vector<std::string> fromParts = Components(from.substr(fromRoot));
    const std::vector<std::string> toParts = Components(to.substr(toRoot));
    size_t common = 0;
    while (common < fromParts.size() && common < toParts.size() &&
           SameFoldedText(fromParts[common], toParts[common]))
        ++common;
    const char separator = SeparatorOf(from);
    std::string relative;
    // From "C:\a\b" to "C:\a\c\d.txt" the common part is "a", giving "..\c\d.txt". When from is
    // fully shared, the result starts with "." instead: "C:\a" to "C:\a\x" gives ".\x".
    if (common == fromParts.size()) {
        relative = ".";
    } else {
        for (size_t i = common; i < fromParts.size(); ++i) {
            if (!relative.empty())
                relative += separator;
            relative += "..";
        }
    }
    for (size_t i = common; i < toParts.size(); ++i) {
        relative += separator;
        relative += toParts[i];
    }
    return CopyOut(pszPath, relative) ? TRUE : FALSE;
}

// Arguments begin after the first space outside double quotes: "\"C:\Program Files\app.exe\" -x"
// yields "-x". Without one, the result is the terminator.
LPTSTR PathGetArgs(LPCTSTR pszPath) {
    if (!pszPath)
        return nullptr;
    bool quoted = false;
    const char* p = pszPath;
    for (; *p; ++p) {
        if (*p == '"')
            quoted = !quoted;
        else if (*p == ' ' && !quoted)
            return const_cast<LPTSTR>(p + 1);
    }
    return const_cast<LPTSTR>(p);
}

void PathRemoveArgs(LPTSTR pszPath) {
    if (!pszPath)
        return;
    char* args = PathGetArgs(pszPath);
    // Without arguments, args is the terminator and the character before it is not a space, so
    // nothing is cut.
    if (args > pszPath && args[-1] == ' ')
        args[-1] = '\0';
}

// Both ends must be quotes: "\"\"" becomes empty, and a lone quote returns FALSE.
BOOL PathUnquoteSpaces(LPTSTR lpsz) {
    if (!lpsz)
        return FALSE;
    const size_t length = std::strlen(lpsz);
    if (length < 2 || lpsz[0] != '"' || lpsz[length - 1] != '"')
        return FALSE;
    std::memmove(lpsz, lpsz + 1, length - 2);
    lpsz[length - 2] = '\0';
    return TRUE;
}

BOOL PathQuoteSpaces(LPTSTR lpsz) {
    if (!lpsz || !std::strchr(lpsz, ' '))
        return FALSE;
    const size_t length = std::strlen(lpsz);
    // Room is needed for two quotes and the terminator.
    if (length + 3 > MAX_PATH)
        return FALSE;
    std::memmove(lpsz + 1, lpsz, length);
    lpsz[0] = '"';
    lpsz[length + 1] = '"';
    lpsz[length + 2] = '\0';
    return TRUE;
}

// Null and empty count as relative, while "C:x" and "\x" do not.
BOOL PathIsRelative(LPCTSTR pszPath) {
    if (!pszPath || !*pszPath)
        return TRUE;
    return (IsPathSeparator(pszPath[0]) || HasDrive(pszPath)) ? FALSE : TRUE;
}

void PathStripPath(LPTSTR pszPath) {
    if (!pszPath)
        return;
    char* name = PathFindFileName(pszPath);
    if (name != pszPath)
        std::memmove(pszPath, name, std::strlen(name) + 1);
}

// A path without a root is emptied and FALSE is returned. A UNC root loses its closing separator,
// as in PathRemoveFileSpec.
BOOL PathStripToRoot(LPTSTR pszPath) {
    if (!pszPath)
        return FALSE;
    size_t rootLength = corvale::PathRootLength(pszPath);
    if (rootLength == 0) {
        pszPath[0] = '\0';
        return FALSE;
    }
    if (PathIsUNC(pszPath) && rootLength > 2 && IsPathSeparator(pszPath[rootLength - 1]))
        --rootLength;
    pszPath[rootLength] = '\0';
    return TRUE;
}

// The whole string must be root, so "\\server" and "\\server\share\" pass.
BOOL PathIsRoot(LPCTSTR pszPath) {
    if (!pszPath || !*pszPath)
        return FALSE;
    const size_t rootLength = corvale::PathRootLength(pszPath);
    if (rootLength != std::strlen(pszPath))
        return FALSE;
    // "C:" alone names the drive's current folder, not its root.
    return (rootLength == 2 && HasDrive(pszPath)) ? FALSE : TRUE;
}

BOOL PathIsUNC(LPCTSTR pszPath) {
    return (pszPath && IsPathSeparator(pszPath[0]) && IsPathSeparator(pszPath[1])) ? TRUE : FALSE;
}

// "C:\a.b\c.txt" gives "C:", "\a.b\", "c" and ".txt". The directory keeps its trailing separator,
// a dot in it is ignored, and ".profile" has an empty name with ext ".profile".
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    if (drive)
        drive[0] = '\0';
    if (dir)
        dir[0] = '\0';
    if (fname)
        fname[0] = '\0';
    if (ext)
        ext[0] = '\0';
    if (!path)
        return;
    const char* p = path;
    if (HasDrive(p)) {
        CopyTruncated(drive, p, 2, _MAX_DRIVE);
        p += 2;
    }
    const char* lastSeparator = nullptr;
    const char* lastDot = nullptr;
    for (const char* q = p; *q; ++q) {
        if (IsPathSeparator(*q)) {
            lastSeparator = q;
            lastDot = nullptr;
        } else if (*q == '.') {
            lastDot = q;
        }
    }
    const char* name = p;
    if (lastSeparator) {
        CopyTruncated(dir, p, static_cast<size_t>(lastSeparator + 1 - p), _MAX_DIR);
        name = lastSeparator + 1;
    }
    const char* end = name + std::strlen(name);
    const char* nameEnd = lastDot ? lastDot : end;
    CopyTruncated(fname, name, static_cast<size_t>(nameEnd - name), _MAX_FNAME);
    if (lastDot)
        CopyTruncated(ext, lastDot, static_cast<size_t>(end - lastDot), _MAX_EXT);
}

// Only the drive's first character is used. A missing dot is added to ext, and a directory without
// a trailing separator gets one of its own kind. The result is cut to _MAX_PATH.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
    if (!path)
        return;
    std::string result;
    if (drive && *drive) {
        result += drive[0];
        result += ':';
    }
    if (dir && *dir) {
        result += dir;
        if (!IsPathSeparator(result.back()))
            result += SeparatorOf(dir);
    }
    if (fname)
        result += fname;
    if (ext && *ext) {
        if (ext[0] != '.')
            result += '.';
        result += ext;
    }
    CopyTruncated(path, result.c_str(), result.size(), _MAX_PATH);
}

// A null or empty relPath resolves the current folder. A null absPath returns a malloc block the
// caller frees. A length of zero sets ENOENT, and a result too long for 4096 bytes or maxLength
// sets ERANGE.
char* _fullpath(char* absPath, const char* relPath, size_t maxLength) {
    const char* name = (relPath && *relPath) ? relPath : ".";
    char full[4096];
    const DWORD length = GetFullPathName(name, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) {
        errno = length ? ERANGE : ENOENT;
        return nullptr;
    }
    if (!absPath) {
        char* block = static_cast<char*>(std::malloc(length + 1));
        if (!block) {
            errno = ENOMEM;
            return nullptr;
        }
        std::memcpy(block, full, length + 1);
        return block;
    }
    if (length + 1 > maxLength) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(absPath, full, length + 1);
    return absPath;
}

// On failure the input, truncated to MAX_PATH, is left in lpszPathOut.
BOOL AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn) {
    if (!lpszPathOut || !lpszFileIn)
        return FALSE;
    const DWORD length = GetFullPathName(lpszFileIn, MAX_PATH, lpszPathOut, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        CopyTruncated(lpszPathOut, lpszFileIn, std::strlen(lpszFileIn), MAX_PATH);
        return FALSE;
    }
    return TRUE;
}
