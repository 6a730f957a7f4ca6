// The file and folder calls of the system: handles from the kernel table over Linux
// files, Windows paths accepted (turned into Linux paths at this boundary), failures
// reported through the last error with Windows codes.
//
// Share modes: every open records its access and share mode, and a later open, delete
// or rename that conflicts with them fails with ERROR_SHARING_VIOLATION, exactly as on
// Windows, within this process. Between processes the same rules hold only among our
// own programs: each open takes open-file-description locks on marker bytes far past
// any real data (one pair per access kind: "has access" and "denies access"), and an
// open whose access another process denies, or that denies what another process holds,
// fails. Other Linux programs are not bound by these locks.
//
// Attributes: read-only is a file without the owner's write permission (and is then
// honoured for writes and deletes even by a privileged user), hidden is a name that
// begins with a dot, a symbolic link carries FILE_ATTRIBUTE_REPARSE_POINT.
#pragma once

#include <string>

#include "platform/core/kernel_object.h"
#include "platform/core/win_error.h"
#include "platform/core/wintypes.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define GENERIC_EXECUTE 0x20000000u
#define GENERIC_ALL 0x10000000u

#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

#define FILE_FLAG_WRITE_THROUGH 0x80000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_WRITE_THROUGH 0x00000008

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

#define FILE_CASE_SENSITIVE_SEARCH 0x00000001
#define FILE_CASE_PRESERVED_NAMES 0x00000002

typedef int HFILE;
#define HFILE_ERROR ((HFILE)-1)
#define OF_EXIST 0x00004000
#define OFS_MAXPATHNAME 128

typedef struct _OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT, *POFSTRUCT;

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
} BY_HANDLE_FILE_INFORMATION, *PBY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;

typedef struct _WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;
typedef WIN32_FIND_DATAA WIN32_FIND_DATA;
typedef LPWIN32_FIND_DATAA LPWIN32_FIND_DATA;
typedef PWIN32_FIND_DATAA PWIN32_FIND_DATA;

typedef ULARGE_INTEGER* PULARGE_INTEGER;

// Handles of open files.
HANDLE CreateFile(LPCTSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                  LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                  DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);
BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                      DWORD dwMoveMethod);
BOOL SetEndOfFile(HANDLE hFile);
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003
// FILE_TYPE_DISK for a file on disk, FILE_TYPE_CHAR for a character device,
// FILE_TYPE_PIPE for a pipe or socket; FILE_TYPE_UNKNOWN otherwise (with the last
// error NO_ERROR) or on failure.
DWORD GetFileType(HANDLE hFile);
BOOL FlushFileBuffers(HANDLE hFile);
// Byte-range locks of one open file. A range is locked against every other open of the
// file, in this process or another; one open cannot lock bytes it has locked already
// (ERROR_LOCK_VIOLATION), and unlocking takes exactly a range that was locked
// (ERROR_NOT_LOCKED otherwise). Ranges may reach beyond the end of the file. An open
// for reading only takes a shared lock: Linux gives no exclusive lock without write
// access, so two such opens do not exclude each other.
BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
              DWORD nNumberOfBytesToLockHigh);
BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
                DWORD nNumberOfBytesToUnlockHigh);
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation);
BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                 LPFILETIME lpLastWriteTime);
// The creation time cannot be changed on Linux and is left as it is.
BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreationTime, const FILETIME* lpLastAccessTime,
                 const FILETIME* lpLastWriteTime);

// Files and folders by name.
BOOL DeleteFile(LPCTSTR lpFileName);
BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName);
BOOL MoveFileEx(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, DWORD dwFlags);
BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists);
BOOL CreateDirectory(LPCTSTR lpPathName, LPSECURITY_ATTRIBUTES lpSecurityAttributes);
BOOL RemoveDirectory(LPCTSTR lpPathName);
DWORD GetFileAttributes(LPCTSTR lpFileName);
// Only FILE_ATTRIBUTE_READONLY changes anything (the write permission); the other
// attributes have no place to be kept on Linux and are accepted without effect.
BOOL SetFileAttributes(LPCTSTR lpFileName, DWORD dwFileAttributes);

// Folder searches: "dir\*.*" and the other Windows patterns, names compared without
// regard to case, "." and ".." listed first and the rest in name order.
HANDLE FindFirstFile(LPCTSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData);
BOOL FindClose(HANDLE hFindFile);

// Only OF_EXIST is offered: it tells whether the file exists and fills szPathName with
// its full path; the value returned on success is no open handle.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, UINT uStyle);

// Volumes. Linux has one tree: every drive letter is the user's home folder, a fixed
// disk without a label.
BOOL GetDiskFreeSpaceEx(LPCTSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                        PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes);
BOOL GetVolumeInformation(LPCTSTR lpRootPathName, LPTSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength,
                          LPDWORD lpFileSystemFlags, LPTSTR lpFileSystemNameBuffer,
                          DWORD nFileSystemNameSize);
UINT GetDriveType(LPCTSTR lpRootPathName);

// The names with the ANSI suffix that the program also calls.
inline HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile) {
    return CreateFile(name, access, share, security, disposition, flags, templateFile);
}
inline BOOL DeleteFileA(LPCSTR name) {
    return DeleteFile(name);
}
inline DWORD GetFileAttributesA(LPCSTR name) {
    return GetFileAttributes(name);
}
inline HANDLE FindFirstFileA(LPCSTR name, LPWIN32_FIND_DATAA data) {
    return FindFirstFile(name, data);
}
inline BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
    return FindNextFile(find, data);
}
inline BOOL GetVolumeInformationA(LPCSTR root, LPSTR name, DWORD nameSize, LPDWORD serial,
                                  LPDWORD maxComponent, LPDWORD flags, LPSTR fsName, DWORD fsNameSize) {
    return GetVolumeInformation(root, name, nameSize, serial, maxComponent, flags, fsName, fsNameSize);
}

namespace corvale {

// The Linux descriptor behind a file handle from CreateFile, or -1 for any other value.
// It stays the handle's: the caller never closes it.
int FileDescriptor(HANDLE file);

// A file handle for a descriptor opened elsewhere, which it takes over and closes with
// the handle. Such a file takes no part in the sharing rules (it was opened without
// them). INVALID_HANDLE_VALUE (and the descriptor closed) on failure.
HANDLE FileHandleFromDescriptor(int fd);

// Windows name matching of one file name against one pattern: "*" and "?", letters
// compared without regard to case, "*.*" matching every name (with or without a dot),
// a pattern ending in ".*" also matching the name without an extension, and one ending
// in "." matching only names without a dot. "." and ".." match "*", "*.*" and "*.".
bool MatchesFilePattern(const std::string& name, const std::string& pattern);

} // namespace corvale
