/*
 * Gives file objects on Linux a Windows-style interface. CFile opens files through CreateFile with
 * access, sharing and disposition taken from the open flags, keeps the full path, and reports
 * failures as CFileException carrying a Windows error code, converting errno values where a POSIX
 * call failed. CStdioFile puts a stdio stream on a second descriptor that shares the handle's file
 * position; in text mode it turns CR LF into LF on reading and LF into CR LF on writing, and it
 * flushes the stream before the handle reads or changes the length. CMemFile keeps its bytes in a
 * block it grows through the Alloc, Realloc and Free hooks, and CSharedFile replaces those hooks
 * with global memory. A file must be opened or attached before input or output, and Close or Abort
 * return it to its empty state.
 */
#include "platform/core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/file_api.h"
#include "platform/core/global_memory.h"
#include "platform/core/kernel_object.h"
#include "platform/core/linux_path.h"
#include "platform/core/win_error.h"

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The cause and the Windows error code a failed system call stands for.
struct FileFailure {
    int cause;
    LONG osError;
};

// The value WinErrorFromErrno gives is stored as the system error and also picks the cause through
// OsErrorToException, so m_lOsError holds the same kind of code whether a Win32-style call or a
// POSIX call failed.
FileFailure FailureFromErrno(int nErrno) {
    LONG osError = static_cast<LONG>(corvale::WinErrorFromErrno(nErrno));
    return {CFileException::OsErrorToException(osError), osError};
}

[[noreturn]] void ThrowFileErrno(int nErrno, LPCTSTR lpszFileName) {
    FileFailure failure = FailureFromErrno(nErrno);
    AfxThrowFileException(failure.cause, failure.osError, lpszFileName);
}

// A name starting with a separator counts as absolute, and so does any name whose second character
// is a colon, such as "C:x", which is then kept exactly as given.
bool IsAbsoluteWindowsPath(const CString& path) {
    if (path.IsEmpty())
        return false;
    if (corvale::IsPathSeparator(path[0]))
        return true;
    return path.GetLength() >= 2 && path[1] == ':';
}

// The full name the file keeps: a relative name is taken from the current folder.
CString FullPathOf(LPCTSTR lpszFileName) {
    CString path(lpszFileName);
    if (IsAbsoluteWindowsPath(path))
        return path;
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        return path;
    CString full(cwd);
    if (full.IsEmpty() || !corvale::IsPathSeparator(full[full.GetLength() - 1]))
        full += '/';
    return full + path;
}

// Returns the index just after the last separator or colon, or 0 when there is none: "C:a.txt"
// gives 2 and "a.txt" gives 0.
int NameStart(const CString& path) {
    for (int i = path.GetLength() - 1; i >= 0; --i) {
        if (corvale::IsPathSeparator(path[i]) || path[i] == ':')
            return i + 1;
    }
    return 0;
}

// The kernel handle of a descriptor opened here (closed again on failure).
HANDLE HandleOfDescriptor(int fd) {
    // A null result is turned into hFileNull so callers test for one sentinel only.
    HANDLE h = corvale::FileHandleFromDescriptor(fd);
    return h == nullptr ? CFile::hFileNull : h;
}

// Open reports a failure through this instead of throwing; a null pError means the caller wants
// only the FALSE result.
void FillError(CFileException* pError, DWORD osError, const CString& fileName) {
    if (pError == nullptr)
        return;
    pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(osError));
    pError->m_lOsError = static_cast<LONG>(osError);
    pError->m_strFileName = fileName;
}

// Overload resolution picks the function: an int errno comes here and is converted first, while a
// DWORD from GetLastError goes to the overload above, so the argument's type must match its
// meaning.
void FillError(CFileException* pError, int nErrno, const CString& fileName) {
    FillError(pError, corvale::WinErrorFromErrno(nErrno), fileName);
}

// What a failed Win32 file call left in the last error, thrown for the named file.
[[noreturn]] void ThrowLastError(LPCTSTR lpszFileName) {
    // The last error is read before anything else runs, since any later call could overwrite it.
    const DWORD osError = GetLastError();
    AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(osError)), static_cast<LONG>(osError),
                          lpszFileName);
}

// The low two bits hold the access mode; any value other than write or read-write, including 3,
// opens for reading only.
DWORD AccessOf(UINT nOpenFlags) {
    switch (nOpenFlags & 3) {
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

// The compatibility mode is taken as exclusive, as the system takes it.
DWORD ShareOf(UINT nOpenFlags) {
    // Bits 0x70 hold the sharing mode: denying writes still lets others read, denying reads still
    // lets others write; values not listed share nothing.
    switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return 0;
    }
}

// Without modeCreate the file must already exist; modeCreate with modeNoTruncate opens or creates
// it keeping its content; modeCreate alone creates it or empties it.
DWORD DispositionOf(UINT nOpenFlags) {
    if (!(nOpenFlags & CFile::modeCreate))
        return OPEN_EXISTING;
    return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
}

} // namespace

// ---------------------------------------------------------------------------------------
// CFile

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// The handle is wrapped but not owned: with m_bCloseOnDelete FALSE, Close, Abort and the
// destructor leave it open.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
    // Open fills this local object; its fields are copied into a new heap exception, as the
    // catcher deletes what it catches.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
    // In a destructor the call reaches CFile's own Abort whatever the object's type, so derived
    // classes release their own state in their own destructors first. Abort ignores errors, so the
    // destructor does not throw.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

int CFile::Descriptor() const {
    // A negative result means no descriptor stands behind the handle, as the callers below test.
    return corvale::FileDescriptor(m_hFile);
}

void CFile::ThrowErrno(int nErrno) const {
    // The exception names the full path kept by Open, or an empty name on a closed file.
    ThrowFileErrno(nErrno, m_strFileName);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Any file already open is closed first, its errors ignored, so a failed Open leaves the
    // object closed.
    if (m_hFile != hFileNull)
        Abort();
    CString fullPath = FullPathOf(lpszFileName);
    // osWriteThrough asks the system to write through its cache on each write.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | ((nOpenFlags & osWriteThrough) ? FILE_FLAG_WRITE_THROUGH : 0);
    HANDLE hFile = CreateFile(fullPath, AccessOf(nOpenFlags), ShareOf(nOpenFlags), nullptr, DispositionOf(nOpenFlags),
                              flags, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        FillError(pError, GetLastError(), fullPath);
        return FALSE;
    }
    // State changes only after success, so a failed Open leaves hFileNull and an empty name.
    m_hFile = hFile;
    m_strFileName = fullPath;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

CFile* CFile::Duplicate() const {
    // All three conditions must hold, the handle must be open, have a descriptor and map to a
    // kernel object; otherwise the call throws invalidFile.
    std::shared_ptr<corvale::KernelObject> object = corvale::KernelObjectFromHandle(m_hFile);
    if (m_hFile == hFileNull || Descriptor() < 0 || object == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // A second handle to the same open file: one position, one sharing record, and the
    // file stays open until both handles are closed.
    HANDLE hDuplicate = corvale::NewKernelHandle(object);
    // A handle that cannot be made is reported as too many open files.
    if (hDuplicate == nullptr)
        AfxThrowFileException(CFileException::tooManyOpenFiles, ERROR_TOO_MANY_OPEN_FILES, m_strFileName);
    // The copy owns its handle and the caller owns the returned object and must delete it.
    CFile* pFile = new CFile(hDuplicate);
    pFile->m_bCloseOnDelete = TRUE;
    pFile->m_strFileName = m_strFileName;
    return pFile;
}

ULONGLONG CFile::GetPosition() const {
    // Moving by zero from the current place reports the position without changing it.
    LARGE_INTEGER distance{};
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(m_hFile, distance, &position, FILE_CURRENT))
        ThrowLastError(m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    // nFrom is passed straight on as the move method, so begin, current and end serve as its
    // codes; anything above end is refused first.
    if (nFrom > end)
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    LARGE_INTEGER distance{};
    distance.QuadPart = lOff;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(m_hFile, distance, &position, nFrom))
        ThrowLastError(m_strFileName);
    return static_cast<ULONGLONG>(position.QuadPart);
}

// The position stays where it was (a text file's stream shares it).
void CFile::SetLength(ULONGLONG dwNewLen) {
    // Truncation goes through the descriptor with ftruncate; growing the length this way fills the
    // new part with zeros.
    const int fd = Descriptor();
    if (fd < 0)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (ftruncate(fd, static_cast<off_t>(dwNewLen)) != 0)
        ThrowErrno(errno);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError(m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    DWORD nRead = 0;
    // At end of file the call succeeds with fewer bytes, or zero; only a failed call throws.
    if (!ReadFile(m_hFile, lpBuf, nCount, &nRead, nullptr))
        ThrowLastError(m_strFileName);
    return nRead;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    DWORD nWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &nWritten, nullptr))
        ThrowLastError(m_strFileName);
    // A call that succeeds but writes fewer bytes than asked is reported as a full disk.
    if (nWritten < nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    // Each 64-bit value is split into low and high 32-bit halves: position 0x100000010 becomes low
    // 0x10 and high 1.
    if (!LockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                  static_cast<DWORD>(dwCount >> 32)))
        ThrowLastError(m_strFileName);
}

void CFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    if (!UnlockFile(m_hFile, static_cast<DWORD>(dwPos), static_cast<DWORD>(dwPos >> 32), static_cast<DWORD>(dwCount),
                    static_cast<DWORD>(dwCount >> 32)))
        ThrowLastError(m_strFileName);
}

void CFile::Abort() {
    // The result of CloseHandle is ignored so Abort never throws; a handle the object does not own
    // stays open.
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::Flush() {
    // Flushing a closed file does nothing.
    if (m_hFile == hFileNull)
        return;
    if (!FlushFileBuffers(m_hFile))
        ThrowLastError(m_strFileName);
}

void CFile::Close() {
    // The error is read before the state is cleared, and the name copied before it is emptied, so
    // the exception still names the file.
    const bool failed = m_hFile != hFileNull && m_bCloseOnDelete && !CloseHandle(m_hFile);
    const DWORD osError = failed ? GetLastError() : ERROR_SUCCESS;
    CString name = m_strFileName;
    // The object is closed even when CloseHandle failed, so the destructor does not close the
    // handle again.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (failed)
        AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(osError)),
                              static_cast<LONG>(osError), name);
}

CString CFile::GetFileName() const {
    // Example: "C:a.txt" gives "a.txt".
    return m_strFileName.Mid(NameStart(m_strFileName));
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    // The test dot > 0 keeps names that start with a dot whole: ".profile" stays as it is, while
    // "a.tar.gz" gives "a.tar".
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const {
    return m_strFileName;
}

void CFile::SetFilePath(LPCTSTR lpszNewName) {
    // Only the stored name changes; the open file, if any, is untouched.
    m_strFileName = lpszNewName;
}

namespace {

BOOL StatusOf(const CString& fullPath, CFileStatus& rStatus) {
    std::string linuxPath = corvale::ToLinuxPath(std::string(fullPath.GetString(), fullPath.GetLength()));
    struct statx sx;
    // STATX_BTIME asks for the birth time as well; if the file system does not report it, the
    // creation time below falls back to the status-change time.
    if (statx(AT_FDCWD, linuxPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return FALSE;
    // The name is copied into m_szFullName below; names of MAX_PATH bytes or more are refused even
    // though statx succeeded.
    if (fullPath.GetLength() >= MAX_PATH)
        return FALSE;
    rStatus.m_mtime = CTime(static_cast<__time64_t>(sx.stx_mtime.tv_sec));
    rStatus.m_atime = CTime(static_cast<__time64_t>(sx.stx_atime.tv_sec));
    rStatus.m_ctime = (sx.stx_mask & STATX_BTIME) ? CTime(static_cast<__time64_t>(sx.stx_btime.tv_sec))
                                                  : CTime(static_cast<__time64_t>(sx.stx_ctime.tv_sec));
    rStatus.m_size = sx.stx_size;
    BYTE attribute = 0;
    if (S_ISDIR(sx.stx_mode))
        attribute |= CFile::directory;
    // Only the owner's write bit counts: a file writable by others but not its owner is still
    // read-only.
    if (!(sx.stx_mode & S_IWUSR))
        attribute |= CFile::readOnly;
    CString name = fullPath.Mid(NameStart(fullPath));
    // A name starting with a dot is hidden, such as ".x"; "." has length 1 and ".." is excluded,
    // so neither is.
    if (name.GetLength() > 1 && name[0] == '.' && name != "..")
        attribute |= CFile::hidden;
    rStatus.m_attribute = attribute;
    // Zeroing the whole field first leaves the copied name terminated.
    std::memset(rStatus.m_szFullName, 0, sizeof rStatus.m_szFullName);
    std::memcpy(rStatus.m_szFullName, fullPath.GetString(), fullPath.GetLength());
    return TRUE;
}

} // namespace

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    // A closed file has an empty name and reports no status.
    if (m_strFileName.IsEmpty())
        return FALSE;
    return StatusOf(m_strFileName, rStatus);
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    // A null or empty name gives FALSE; a relative one is resolved against the current folder.
    if (lpszFileName == nullptr || *lpszFileName == '\0')
        return FALSE;
    return StatusOf(FullPathOf(lpszFileName), rStatus);
}

void PASCAL CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
    CString fullPath = FullPathOf(lpszFileName);
    std::string linuxPath = corvale::ToLinuxPath(std::string(fullPath.GetString(), fullPath.GetLength()));
    struct stat st;
    if (stat(linuxPath.c_str(), &st) != 0)
        ThrowFileErrno(errno, fullPath);
    // Setting readOnly clears all three write bits; clearing it adds only the owner's write bit.
    // The size and creation time in status are not applied.
    mode_t mode = st.st_mode & 07777;
    mode_t newMode =
        (status.m_attribute & readOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    // chmod is skipped when the mode already matches.
    if (newMode != mode && chmod(linuxPath.c_str(), newMode) != 0)
        ThrowFileErrno(errno, fullPath);
    struct timespec times[2];
    // UTIME_OMIT leaves a time unchanged, and utimensat then ignores tv_sec; a zero time in status
    // therefore means keep the file's time.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_nsec = UTIME_OMIT;
    if (status.m_atime.GetTime() != 0) {
        times[0].tv_sec = static_cast<time_t>(status.m_atime.GetTime());
        times[0].tv_nsec = 0;
    }
    if (status.m_mtime.GetTime() != 0) {
        times[1].tv_sec = static_cast<time_t>(status.m_mtime.GetTime());
        times[1].tv_nsec = 0;
    }
    if (utimensat(AT_FDCWD, linuxPath.c_str(), times, 0) != 0)
        ThrowFileErrno(errno, fullPath);
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    // Both names go through ToLinuxPath, so relative names resolve against the current folder, and
    // any error names the old file.
    std::string from = corvale::ToLinuxPath(lpszOldName);
    std::string to = corvale::ToLinuxPath(lpszNewName);
    // Renaming never replaces another file, as on Windows.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // EINVAL or ENOSYS means the file system or kernel does not take RENAME_NOREPLACE: an existing
    // target is then reported as EEXIST before a plain rename is tried.
    if (errno == EINVAL || errno == ENOSYS) {
        struct stat st;
        if (lstat(to.c_str(), &st) == 0)
            ThrowFileErrno(EEXIST, lpszOldName);
        if (rename(from.c_str(), to.c_str()) == 0)
            return;
    }
    // errno here comes from renameat2 or, after the fallback, from rename.
    ThrowFileErrno(errno, lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
    std::string path = corvale::ToLinuxPath(lpszFileName);
    // unlink removes a file entry only; a folder makes it fail.
    if (unlink(path.c_str()) != 0)
        ThrowFileErrno(errno, lpszFileName);
}

// ---------------------------------------------------------------------------------------
// CStdioFile

CStdioFile::CStdioFile() : m_pStream(nullptr) {}

// m_bOwnsStream false makes Abort and Close only flush the stream, leaving the caller to close it.
// If the descriptor cannot be duplicated, the handle stays hFileNull while the stream still works.
CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_bOwnsStream(false) {
    // The handle gets a descriptor of its own, so stream and handle close separately.
    int fd = pOpenStream == nullptr ? -1 : fcntl(fileno(pOpenStream), F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) {
        m_hFile = HandleOfDescriptor(fd);
        m_bCloseOnDelete = TRUE;
    }
}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr) {
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CStdioFile::~CStdioFile() {
    // This class's Abort runs here so the stream is closed or flushed before the handle.
    if (m_pStream != nullptr || m_hFile != hFileNull)
        Abort();
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_pStream != nullptr)
        Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags, pError))
        return FALSE;
    // The "wb" mode given to fdopen does not truncate the file; whether it is emptied was settled
    // by the disposition in CFile::Open.
    const char* mode = (nOpenFlags & 3) == modeWrite       ? "wb"
                       : (nOpenFlags & 3) == modeReadWrite ? "r+b"
                                                           : "rb";
    // The stream reads and writes through a descriptor of its own that shares the
    // file's position; the handle's own descriptor serves length and truncation.
    int streamFd = fcntl(Descriptor(), F_DUPFD_CLOEXEC, 0);
    m_pStream = streamFd < 0 ? nullptr : fdopen(streamFd, mode);
    // On failure the handle is closed again, so the object ends closed, and the name is copied
    // before CFile::Abort empties it.
    if (m_pStream == nullptr) {
        if (streamFd >= 0)
            ::close(streamFd);
        int error = errno;
        CString name = m_strFileName;
        CFile::Abort();
        FillError(pError, error, name);
        return FALSE;
    }
    // Without typeBinary the file is in text mode and line ends are translated.
    m_bTextMode = !(nOpenFlags & typeBinary);
    return TRUE;
}

void CStdioFile::FlushStream() const {
    if (m_pStream != nullptr && fflush(m_pStream) != 0)
        ThrowErrno(errno);
}

int CStdioFile::GetTranslatedChar() {
    // Example in text mode: "a\r\nb" reads as 'a', '\n', 'b'; a lone CR in "\rx" stays and the
    // next character is pushed back; a CR at end of file is returned as is.
    int c = getc(m_pStream);
    if (c == '\r' && m_bTextMode) {
        int next = getc(m_pStream);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            ungetc(next, m_pStream);
    }
    return c;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (nCount == 0)
        return 0;
    UINT nDone = 0;
    if (!m_bTextMode) {
        // The returned count is of translated bytes: reading 3 from "a\r\nb" in text mode gives
        // "a\nb" and uses 4 bytes of the file.
        nDone = static_cast<UINT>(fread(lpBuf, 1, nCount, m_pStream));
    } else {
        BYTE* pOut = static_cast<BYTE*>(lpBuf);
        while (nDone < nCount) {
            int c = GetTranslatedChar();
            if (c == EOF)
                break;
            pOut[nDone++] = static_cast<BYTE>(c);
        }
    }
    // Error state is cleared so later reads are not stuck, and any read error is reported as EIO.
    if (nDone < nCount && ferror(m_pStream)) {
        clearerr(m_pStream);
        ThrowErrno(EIO);
    }
    return nDone;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    const char* p = static_cast<const char*>(lpBuf);
    const char* pEnd = p + nCount;
    bool ok = true;
    if (!m_bTextMode) {
        ok = fwrite(p, 1, nCount, m_pStream) == nCount;
    } else {
        // Each LF becomes CR LF: "a\nb" writes the 4 bytes "a\r\nb". Plain runs between newlines
        // are written in one call each.
        while (ok && p < pEnd) {
            const char* pLineEnd =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
            size_t nPlain = static_cast<size_t>((pLineEnd != nullptr ? pLineEnd : pEnd) - p);
            ok = fwrite(p, 1, nPlain, m_pStream) == nPlain;
            p += nPlain;
            if (ok && pLineEnd != nullptr) {
                ok = fwrite("\r\n", 1, 2, m_pStream) == 2;
                ++p;
            }
        }
    }
    if (!ok) {
        // When the failing call left errno at zero, EIO is reported instead.
        int error = errno != 0 ? errno : EIO;
        clearerr(m_pStream);
        ThrowErrno(error);
    }
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    // No newline is added; text translation applies as in Write.
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (lpsz == nullptr || nMax == 0)
        AfxThrowInvalidArgException();
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    UINT n = 0;
    // At most nMax - 1 characters are stored and a newline is kept: with nMax 4, "abcdef" gives
    // "abc". The result is always terminated.
    while (n + 1 < nMax) {
        int c = GetTranslatedChar();
        if (c == EOF)
            break;
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lpsz[n] = '\0';
    if (ferror(m_pStream)) {
        clearerr(m_pStream);
        ThrowErrno(EIO);
    }
    // nullptr comes only when nothing was read, at end of file.
    return n == 0 ? nullptr : lpsz;
}

BOOL CStdioFile::ReadString(CString& rString) {
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    std::string line;
    bool any = false;
    // The newline ends the line but is not stored; an empty line returns TRUE with an empty
    // string, and FALSE comes only at end of file with nothing read.
    for (;;) {
        int c = GetTranslatedChar();
        if (c == EOF)
            break;
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (ferror(m_pStream)) {
        clearerr(m_pStream);
        ThrowErrno(EIO);
    }
    // The line's length stays a size_t: a line of gigabytes must not wrap to a negative count.
    rString = CString(std::string_view(line));
    return any ? TRUE : FALSE;
}

ULONGLONG CStdioFile::GetPosition() const {
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    // ftello counts buffered and pushed-back data, so the position is right even when the stream
    // holds unflushed bytes.
    off_t pos = ftello(m_pStream);
    if (pos < 0)
        ThrowErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (m_pStream == nullptr)
        AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE, m_strFileName);
    if (nFrom > end)
        AfxThrowFileException(CFileException::badSeek, ERROR_INVALID_PARAMETER, m_strFileName);
    int whence = nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : SEEK_SET;
    // fseeko writes out pending output and drops any pushed-back character before moving.
    if (fseeko(m_pStream, static_cast<off_t>(lOff), whence) != 0) {
        if (errno == EINVAL) // before the start of the file
            AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
        ThrowErrno(errno);
    }
    return GetPosition();
}

void CStdioFile::SetLength(ULONGLONG dwNewLen) {
    // Buffered writes reach the file before the descriptor truncates it.
    FlushStream();
    CFile::SetLength(dwNewLen);
}

ULONGLONG CStdioFile::GetLength() const {
    // Buffered writes are flushed first so the size includes them.
    FlushStream();
    return CFile::GetLength();
}

void CStdioFile::Abort() {
    if (m_pStream != nullptr)
        m_bOwnsStream ? fclose(m_pStream) : fflush(m_pStream);
    m_pStream = nullptr;
    m_bOwnsStream = true;
    CFile::Abort();
}

void CStdioFile::Flush() {
    FlushStream();
}

void CStdioFile::Close() {
    int error = 0;
    // A stream error is recorded, the handle is still closed, and the stream error is thrown
    // afterwards; if CFile::Close fails, its exception is the one thrown.
    if (m_pStream != nullptr && (m_bOwnsStream ? fclose(m_pStream) : fflush(m_pStream)) != 0)
        error = errno;
    m_pStream = nullptr;
    m_bOwnsStream = true;
    CString name = m_strFileName;
    CFile::Close();
    if (error != 0)
        ThrowFileErrno(error, name);
}

CFile* CStdioFile::Duplicate() const {
    // The buffered stream cannot be duplicated or locked here; these calls always throw
    // CNotSupportedException.
    AfxThrowNotSupportedException();
}

void CStdioFile::LockRange(ULONGLONG, ULONGLONG) {
    AfxThrowNotSupportedException();
}

void CStdioFile::UnlockRange(ULONGLONG, ULONGLONG) {
    AfxThrowNotSupportedException();
}

// ---------------------------------------------------------------------------------------
// CMemFile

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

// Attach leaves the block owned by the caller. With nGrowBytes 0 the file has a fixed size equal
// to the buffer; otherwise it starts empty and growing copies it into a block of its own.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
    // Only a block the file owns is freed; a caller's buffer is left alone.
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        CMemFile::Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    // Example: Attach(buf, 100, 0) gives a 100-byte file; Attach(buf, 100, 1024) gives an empty
    // file with 100 bytes of room.
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = lpBuffer;
    m_nBufferSize = nBufferSize;
    m_nGrowBytes = nGrowBytes;
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
    // The caller takes the block; if the file owned it, it came from Alloc. The length is lost, so
    // read GetLength first.
    BYTE* lpBuffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return lpBuffer;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) {
    // These four hooks do all allocation and copying; CSharedFile supplies its own versions.
    return static_cast<BYTE*>(std::malloc(nBytes));
}

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
    return static_cast<BYTE*>(std::realloc(lpMem, nBytes));
}

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes) {
    return static_cast<BYTE*>(std::memcpy(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem) {
    std::free(lpMem);
}

void CMemFile::GrowFile(SIZE_T dwNewLen) {
    if (dwNewLen <= m_nBufferSize)
        return;
    // A fixed-size file, grow step 0, cannot grow and reports running out of memory.
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Rounds up to the grow step: with step 1024, a need of 1500 gives 2048.
    SIZE_T nNewBufferSize = (dwNewLen + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    BYTE* lpNew;
    if (m_lpBuffer == nullptr) {
        lpNew = Alloc(nNewBufferSize);
    } else if (m_bAutoDelete) {
        lpNew = Realloc(m_lpBuffer, nNewBufferSize);
    } else {
        // The caller's memory may not come from our heap: copy it into a block of our own.
        lpNew = Alloc(nNewBufferSize);
        // Only m_nFileSize bytes are copied; the caller's block is neither changed nor freed, and
        // the new one belongs to the file.
        if (lpNew != nullptr)
            Memcpy(lpNew, m_lpBuffer, m_nFileSize);
    }
    if (lpNew == nullptr)
        AfxThrowMemoryException();
    m_lpBuffer = lpNew;
    m_nBufferSize = nNewBufferSize;
    m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::GetPosition() const {
    return m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    // Positions past the end are allowed; a later write fills the gap with zeros. Example: with
    // size 10, Seek(-4, end) gives 6 and Seek(-11, end) throws.
    LONGLONG base = nFrom == begin     ? 0
                    : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                       : static_cast<LONGLONG>(m_nFileSize);
    if (nFrom > end || lOff < -base)
        AfxThrowFileException(CFileException::badSeek, ERROR_NEGATIVE_SEEK, m_strFileName);
    m_nPosition = static_cast<SIZE_T>(base + lOff);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    if (dwNewLen > m_nBufferSize)
        GrowFile(static_cast<SIZE_T>(dwNewLen));
    // New bytes read as zeros: going from 4 to 8 clears bytes 4 to 7. The position is pulled back
    // if it lies past the new end.
    if (dwNewLen > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<SIZE_T>(dwNewLen) - m_nFileSize);
    if (dwNewLen < m_nPosition)
        m_nPosition = static_cast<SIZE_T>(dwNewLen);
    m_nFileSize = static_cast<SIZE_T>(dwNewLen);
}

ULONGLONG CMemFile::GetLength() const {
    return m_nFileSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0 || m_nPosition >= m_nFileSize)
        return 0;
    // A null buffer is refused only when there is something to read.
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    SIZE_T nRead = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, nRead);
    m_nPosition += nRead;
    return static_cast<UINT>(nRead);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return;
    if (lpBuf == nullptr)
        AfxThrowInvalidArgException();
    // Example: with size 4 and position 10, writing 2 bytes zeroes bytes 4 to 9 and makes the size
    // 12.
    SIZE_T nEnd = m_nPosition + nCount;
    if (nEnd > m_nBufferSize)
        GrowFile(nEnd);
    // A write after a seek beyond the end leaves zeros in the gap, not stale memory.
    if (m_nPosition > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = nEnd;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

void CMemFile::Abort() {
    // Close never throws, so Abort does the same thing.
    Close();
}

void CMemFile::Flush() {}

void CMemFile::Close() {
    // A caller's attached buffer is left alone; the file becomes empty either way.
    if (m_lpBuffer != nullptr && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
}

CFile* CMemFile::Duplicate() const {
    AfxThrowNotSupportedException();
}

void CMemFile::LockRange(ULONGLONG, ULONGLONG) {
    AfxThrowNotSupportedException();
}

void CMemFile::UnlockRange(ULONGLONG, ULONGLONG) {
    AfxThrowNotSupportedException();
}

// ---------------------------------------------------------------------------------------
// CSharedFile

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_hGlobalMemory(nullptr), m_bAllowGrow(TRUE) {}

CSharedFile::~CSharedFile() {
    // Freed here, while Free still reaches global memory.
    if (m_lpBuffer != nullptr)
        Close();
}

BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
    // One global block per file: its handle is kept in m_hGlobalMemory and the locked pointer
    // serves as the buffer.
    m_hGlobalMemory = GlobalAlloc(m_nAllocFlags, nBytes);
    return m_hGlobalMemory == nullptr ? nullptr : static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

BYTE* CSharedFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
    (void)lpMem;
    // lpMem is ignored; the block is unlocked to be resized and locked again if resizing fails, so
    // the old buffer stays usable. GMEM_MOVEABLE lets it move, and the zero-fill flag is kept.
    GlobalUnlock(m_hGlobalMemory);
    HGLOBAL hNew = GlobalReAlloc(m_hGlobalMemory, nBytes, GMEM_MOVEABLE | (m_nAllocFlags & GMEM_ZEROINIT));
    if (hNew == nullptr) {
        GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    m_hGlobalMemory = hNew;
    return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

void CSharedFile::Free(BYTE* lpMem) {
    (void)lpMem;
    // Whatever pointer is passed, the block behind m_hGlobalMemory is released.
    GlobalUnlock(m_hGlobalMemory);
    GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

void CSharedFile::GrowFile(SIZE_T dwNewLen) {
    // A handle set with growth refused cannot be made larger and reports running out of memory.
    if (!m_bAllowGrow && dwNewLen > m_nBufferSize)
        AfxThrowMemoryException();
    CMemFile::GrowFile(dwNewLen);
}

HGLOBAL CSharedFile::Detach() {
    HGLOBAL hMem = m_hGlobalMemory;
    // The handle goes back unlocked and the caller owns it. Its size may exceed the data written,
    // being rounded up to the grow step.
    if (hMem != nullptr)
        GlobalUnlock(hMem);
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    m_bAutoDelete = TRUE;
    return hMem;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
    // The file owns the new handle and frees it on Close. Its length is the block's whole size, so
    // a handle from Detach comes back with any unused tail counted.
    if (m_lpBuffer != nullptr)
        Close();
    m_hGlobalMemory = hGlobalMemory;
    m_lpBuffer = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
    m_nBufferSize = m_nFileSize = GlobalSize(hGlobalMemory);
    m_nPosition = 0;
    m_bAllowGrow = bAllowGrow;
    m_bAutoDelete = TRUE;
}
