// Small helpers for files named by path and for path and command-line strings.
#pragma once

#include <afx.h>

// What a file's directory entry says, times as calendar times.
struct FileStatus {
    CTime m_ctime;      // creation
    CTime m_mtime;      // last write
    CTime m_atime;      // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
};

void ClearFileStatus(FileStatus& status);
// FALSE when nothing of that name exists.
bool GetFileStatus(LPCTSTR path, FileStatus& status);
bool GetFileSizeByName(LPCTSTR path, ULONGLONG& size);
ULONGLONG GetOpenFileLength(HANDLE file);
// Throws the file exception of the system's error when the position cannot be read.
ULONGLONG GetOpenFilePosition(HANDLE file);

// Every double quote becomes a blank, then blanks are trimmed on both sides.
void RemoveQuotes(CString& text);
// The text after the last full stop, or empty.
CString GetFileExtension(LPCTSTR path);
// Keeps the program part of a command line: a quoted path keeps both quotes.
void GetFirstToken(CString& commandLine);
// Keeps the folder of a path, ending in one separator; an existing folder keeps itself.
void GetFolderPart(CString& path);
