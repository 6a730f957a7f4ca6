// The shell's path-string helpers and the C runtime's path splitting. They keep Windows
// semantics ("C:\dir\sub\file.txt" splits as on Windows, "\\server\share" is a UNC root)
// and accept both "\" and "/" as separators everywhere. Where a helper adds a separator
// it uses the one the path already uses (its first separator), else "\", so Linux paths
// stay Linux paths and Windows paths stay Windows paths. Only PathFileExists,
// PathIsDirectory and the full-path calls look at the file system.
// In-place helpers expect buffers of MAX_PATH characters, as the shell's do.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/file_api.h"
#include "platform/core/wintypes.h"

#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

BOOL PathFileExists(LPCTSTR pszPath);
// (BOOL)FILE_ATTRIBUTE_DIRECTORY for a folder, FALSE otherwise.
BOOL PathIsDirectory(LPCTSTR pszPath);

// Adds a separator unless the path already ends in one (an empty path stays empty);
// returns the new end of the text, or null when it would not fit MAX_PATH.
LPTSTR PathAddBackslash(LPTSTR pszPath);
// Removes one trailing separator except from a root; returns the new end of the text
// (or the last character when nothing was removed).
LPTSTR PathRemoveBackslash(LPTSTR pszPath);
// Removes the last component and its separator, keeping a root whole; TRUE when
// something was removed.
BOOL PathRemoveFileSpec(LPTSTR pszPath);
// The last component (a folder name keeps its trailing separator: "C:\dir\" gives "dir\").
LPTSTR PathFindFileName(LPCTSTR pszPath);
// The last component's extension from its last dot, or the end of the text when the
// component has none (an extension has no spaces).
LPTSTR PathFindExtension(LPCTSTR pszPath);
void PathRemoveExtension(LPTSTR pszPath);
BOOL PathRenameExtension(LPTSTR pszPath, LPCTSTR pszExt);
// Adds an extension (".exe" when none is given) to a name that has none.
BOOL PathAddExtension(LPTSTR pszPath, LPCTSTR pszExt);
// Joins a folder and a name and canonicalizes the result into pszDest (MAX_PATH).
LPTSTR PathCombine(LPTSTR pszDest, LPCTSTR pszDir, LPCTSTR pszFile);
BOOL PathAppend(LPTSTR pszPath, LPCTSTR pszMore);
// Removes "." and ".." components ("C:\a\b\..\c" gives "C:\a\c"); ".." never climbs
// above the root; an empty result is "\".
BOOL PathCanonicalize(LPTSTR pszBuf, LPCTSTR pszPath);
// The relative path from pszFrom (a folder, or a file whose folder counts) to pszTo:
// ".\name" or "..\..\name"; FALSE when the two have no common root.
BOOL PathRelativePathTo(LPTSTR pszPath, LPCTSTR pszFrom, DWORD dwAttrFrom, LPCTSTR pszTo, DWORD dwAttrTo);
// The arguments after a command's program name (the first blank outside quotes).
LPTSTR PathGetArgs(LPCTSTR pszPath);
void PathRemoveArgs(LPTSTR pszPath);
BOOL PathUnquoteSpaces(LPTSTR lpsz);
BOOL PathQuoteSpaces(LPTSTR lpsz);
BOOL PathIsRelative(LPCTSTR pszPath);
void PathStripPath(LPTSTR pszPath);
BOOL PathStripToRoot(LPTSTR pszPath);
BOOL PathIsRoot(LPCTSTR pszPath);
BOOL PathIsUNC(LPCTSTR pszPath);

inline BOOL PathFileExistsA(LPCSTR p) {
    return PathFileExists(p);
}
inline LPSTR PathGetArgsA(LPCSTR p) {
    return PathGetArgs(p);
}
inline void PathRemoveArgsA(LPSTR p) {
    PathRemoveArgs(p);
}
inline BOOL PathUnquoteSpacesA(LPSTR p) {
    return PathUnquoteSpaces(p);
}
inline BOOL PathCanonicalizeA(LPSTR out, LPCSTR in) {
    return PathCanonicalize(out, in);
}
inline BOOL PathRelativePathToA(LPSTR out, LPCSTR from, DWORD attrFrom, LPCSTR to, DWORD attrTo) {
    return PathRelativePathTo(out, from, attrFrom, to, attrTo);
}

// The C runtime's split and join: drive "C:", folder up to its last separator, name,
// extension from the last dot. Any output may be null.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
// The full path of relPath into absPath (maxLength bytes), or into a malloc'd block
// when absPath is null; null on failure.
char* _fullpath(char* absPath, const char* relPath, size_t maxLength);

// The class library's full path: lpszPathOut (MAX_PATH) receives the absolute,
// canonical form of lpszFileIn; FALSE (with the input copied) when it cannot be made.
BOOL AfxFullPath(LPTSTR lpszPathOut, LPCTSTR lpszFileIn);

namespace corvale {

// Length of the root at the start of a path: "C:\" 3, "C:" 2, "\\server\share\" up to
// and including the share's separator, "\" 1, none 0.
size_t PathRootLength(const char* path);

// Canonical form of a path as std::string (what PathCanonicalize writes).
std::string CanonicalPath(const std::string& path);

} // namespace corvale
