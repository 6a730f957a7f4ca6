/*
 * Win32 file helpers: a FileStatus filled from a directory search, file sizes by name or by open
 * handle, the current file position, and string edits that strip quotes, take the first token of a
 * command line, or keep a path's folder part. The 64-bit sizes and positions are built from two
 * 32-bit halves by JoinSize.
 */
#include "framework/util/file_utils.h"

#include "foundation/text_files.h"
#include "platform/core/linux_path.h"

namespace {

constexpr BYTE kAttributeMask = 0x7F;

// Example: high 1 and low 5 give 4294967301.
ULONGLONG JoinSize(DWORD high, DWORD low) { return (static_cast<ULONGLONG>(high) << 32) | low; }

bool IsZero(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

// Removes every trailing separator, so "C:\dir\\" becomes "C:\dir".
void TrimTrailingSeparators(CString& path) {
    while (!path.IsEmpty() && corvale::IsPathSeparator(path[path.GetLength() - 1]))
        path.Truncate(path.GetLength() - 1);
}

int LastSeparator(const CString& path) {
    for (int i = path.GetLength() - 1; i >= 0; --i)
        if (corvale::IsPathSeparator(path[i]))
            return i;
    return -1;
}

}  // namespace

// Only the three times are reset; attribute and size keep their values.
void ClearFileStatus(FileStatus& status) {
    status.m_ctime = CTime();
    status.m_mtime = CTime();
    status.m_atime = CTime();
}

bool GetFileStatus(LPCTSTR path, FileStatus& status) {
    TCHAR full[MAX_PATH * 4] = {};
    // If the path cannot be made full, it is searched as given.
    if (!AfxFullPath(full, path))
        lstrcpyn(full, path, static_cast<int>(sizeof full));
    WIN32_FIND_DATA found{};
    HANDLE search = ::FindFirstFile(full, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    status.m_attribute = static_cast<BYTE>(found.dwFileAttributes & kAttributeMask);
    status.m_size = JoinSize(found.nFileSizeHigh, found.nFileSizeLow);
    status.m_mtime = CTime(found.ftLastWriteTime);
    // A zero creation or access time is treated as not recorded and takes the last-write time.
    status.m_ctime = IsZero(found.ftCreationTime) ? status.m_mtime : CTime(found.ftCreationTime);
    status.m_atime = IsZero(found.ftLastAccessTime) ? status.m_mtime : CTime(found.ftLastAccessTime);
    return true;
}

bool GetFileSizeByName(LPCTSTR path, ULONGLONG& size) {
    WIN32_FIND_DATA found{};
    HANDLE search = ::FindFirstFile(path, &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(search);
    size = JoinSize(found.nFileSizeHigh, found.nFileSizeLow);
    return true;
}

ULONGLONG GetOpenFileLength(HANDLE file) {
    DWORD high = 0;
    DWORD low = ::GetFileSize(file, &high);
    return JoinSize(high, low);
}

// A move of zero from the current position reports the position. An all-ones low part is also a
// valid position, so only a nonzero last error counts as failure and is thrown as a
// CFileException.
ULONGLONG GetOpenFilePosition(HANDLE file) {
    LONG high = 0;
    DWORD low = ::SetFilePointer(file, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER) {
        DWORD error = ::GetLastError();
        if (error != NO_ERROR)
            CFileException::ThrowOsError(static_cast<LONG>(error));
    }
    return JoinSize(static_cast<DWORD>(high), low);
}

void RemoveQuotes(CString& text) {
    // Every quote becomes a space, inner ones too, and only the outer spaces are trimmed.
    text.Replace('"', ' ');
    text.Trim(' ');
}

CString GetFileExtension(LPCTSTR path) {
    return GetFileExtension(CString(path));  // the foundation's, for a name held as a string
}

void GetFirstToken(CString& commandLine) {
    commandLine.Trim(' ');
    if (commandLine.IsEmpty())
        return;
    const bool quoted = commandLine[0] == '"';
    // The scan starts at the last separator. Example: "C:\tools\run.exe -v" stops at the space,
    // and the trailing space is trimmed; a quoted name keeps its closing quote.
    int position = LastSeparator(commandLine);
    if (position < 0)
        position = quoted ? 1 : 0;
    while (position < commandLine.GetLength()) {
        char c = commandLine[position];
        if (c == '"' || (!quoted && c == ' '))
            break;
        ++position;
    }
    commandLine = commandLine.Left(position + 1);
    commandLine.TrimRight(' ');
}

void GetFolderPart(CString& path) {
    // The directory search finds no entry for a name that ends in a separator.
    TrimTrailingSeparators(path);
    FileStatus status;
    const bool isFolder =
        !path.IsEmpty() && GetFileStatus(path, status) && (status.m_attribute & FILE_ATTRIBUTE_DIRECTORY);
    if (isFolder) {
        path += '\\';
        return;
    }
    int separator = LastSeparator(path);
    // Everything through the last separator is kept, so "C:\a\b.txt" becomes "C:\a\"; without a
    // separator the result is empty.
    path = separator < 0 ? CString() : path.Left(separator + 1);
}
