#include "platform/core/exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/core/win_error.h"

namespace {

constexpr int kIdOk = 1;
const char kNoMessage[] = "No error message is available.";
const char kUnnamedFile[] = "an unnamed file";

int DefaultReportError(LPCTSTR text, UINT) {
    std::fprintf(stderr, "%s\n", text);
    return kIdOk;
}

ReportErrorHandler g_reportError = DefaultReportError;

// Copies text into a caller's buffer, cut to fit and always terminated.
BOOL CopyMessage(const char* text, LPTSTR buffer, UINT size, PUINT helpContext) {
    if (helpContext != nullptr)
        *helpContext = 0;
    if (buffer == nullptr || size == 0)
        return FALSE;
    std::size_t length = std::strlen(text);
    if (length >= size)
        length = size - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = 0;
    return TRUE;
}

// A description with the file's name put in place of "%1".
CString WithFileName(const char* pattern, const CString& fileName) {
    CString text(pattern);
    text.Replace("%1", fileName.IsEmpty() ? kUnnamedFile : fileName.GetString());
    return text;
}

}  // namespace

void SetReportErrorHandler(ReportErrorHandler handler) {
    g_reportError = handler == nullptr ? DefaultReportError : handler;
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

void CException::Delete() {
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext != nullptr)
        *pnHelpContext = 0;
    if (lpszError != nullptr && nMaxError > 0)
        lpszError[0] = 0;
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) {
    CString text = corvale::WholeErrorMessage(*this);
    if (text.IsEmpty() && (nMessageID == 0 || !text.LoadString(nMessageID)))
        text = kNoMessage;
    return g_reportError(text, nType);
}

CSimpleException::CSimpleException(BOOL bAutoDelete, LPCTSTR lpszDescription)
    : CException(bAutoDelete), m_lpszDescription(lpszDescription) {}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (m_lpszDescription == nullptr)
        return CException::GetErrorMessage(lpszError, nMaxError, pnHelpContext);
    return CopyMessage(m_lpszDescription, lpszError, nMaxError, pnHelpContext);
}

CMemoryException::CMemoryException(BOOL bAutoDelete) : CSimpleException(bAutoDelete, "Out of memory.") {}

CNotSupportedException::CNotSupportedException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete, "The operation is not supported.") {}

CResourceException::CResourceException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete, "A required resource could not be found or created.") {}

// The user has already been told; there is nothing more to say.
CUserException::CUserException(BOOL bAutoDelete) : CSimpleException(bAutoDelete, nullptr) {}

CInvalidArgException::CInvalidArgException(BOOL bAutoDelete)
    : CSimpleException(bAutoDelete, "An argument was out of range or otherwise not valid.") {}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

int CFileException::OsErrorToException(LONG lOsError) {
    switch (lOsError) {
    case 0:  // no error
        return none;
    case 2:  // file not found
        return fileNotFound;
    case 3:    // path not found
    case 15:   // invalid drive
    case 53:   // bad network path
    case 67:   // bad network name
    case 123:  // invalid name
    case 161:  // bad path name
    case 206:  // file name too long
        return badPath;
    case 4:  // too many open files
        return tooManyOpenFiles;
    case 5:    // access denied
    case 19:   // write-protected
    case 80:   // file exists
    case 183:  // already exists
        return accessDenied;
    case 6:  // invalid handle
        return invalidFile;
    case 16:  // the current directory
        return removeCurrentDir;
    case 18:  // no more files
    case 82:  // cannot make
        return directoryFull;
    case 25:   // seek error
    case 131:  // negative seek
        return badSeek;
    case 21:  // not ready
    case 23:  // data error
    case 29:  // write fault
    case 30:  // read fault
    case 31:  // general failure
        return hardIO;
    case 32:  // sharing violation
        return sharingViolation;
    case 33:  // lock violation
    case 36:  // sharing buffer exceeded
        return lockViolation;
    case 38:  // end of file
        return endOfFile;
    case 39:   // disk full (handle)
    case 112:  // disk full
    case 223:  // file too large: no room left for it to grow, as EFBIG is read below
        return diskFull;
    default:
        return genericException;
    }
}

int CFileException::ErrnoToException(int nErrno) {
    switch (nErrno) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EXDEV:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case EISDIR:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
        return sharingViolation;
    case ENOTEMPTY:
        return removeCurrentDir;
    case ESPIPE:
        return badSeek;
    case EIO:
        return hardIO;
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
    AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "%1 was not found.",
        "%1 contains an incorrect path.",
        "%1 could not be opened because too many files are open.",
        "Access to %1 was denied.",
        "An incorrect file handle was associated with %1.",
        "%1 could not be removed because it is the current directory.",
        "%1 could not be created because the directory is full.",
        "Seek failed on %1.",
        "A hardware input/output error occurred while accessing %1.",
        "A sharing violation occurred while accessing %1.",
        "A locking violation occurred while accessing %1.",
        "The disk is full while accessing %1.",
        "An attempt was made to access %1 past its end.",
    };
    // The system's error says more than the cause can: a name whose links loop.
    if (m_lOsError == ERROR_CANT_RESOLVE_FILENAME)
        return CopyMessage(WithFileName("%1 cannot be reached: its symbolic links form a loop.", m_strFileName),
                           lpszError, nMaxError, pnHelpContext);
    int cause = m_cause >= 0 && m_cause <= endOfFile ? m_cause : genericException;
    CString text = WithFileName(kTexts[cause], m_strFileName);
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    static const char* const kTexts[] = {
        "No error occurred.",
        "An unexpected error occurred while accessing %1.",
        "An attempt was made to write to %1 while reading it.",
        "An attempt was made to access %1 past its end.",
        "An attempt was made to read from %1 while writing it.",
        "%1 has a bad format.",
        "%1 contains an unexpected object.",
        "%1 contains an incorrect schema.",
    };
    int cause = m_cause >= 0 && m_cause <= badSchema ? m_cause : genericException;
    CString text = WithFileName(kTexts[cause], m_strFileName);
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException() {
    // Allocation has just failed, so the exception may not be able to get memory
    // either: fall back to one that is never deleted.
    static CMemoryException reserve(FALSE);
    CMemoryException* e = new (std::nothrow) CMemoryException(TRUE);
    if (e == nullptr)
        throw &reserve;
    throw e;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException(TRUE); }
void AfxThrowResourceException() { throw new CResourceException(TRUE); }
void AfxThrowUserException() { throw new CUserException(TRUE); }
void AfxThrowInvalidArgException() { throw new CInvalidArgException(TRUE); }

void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}

namespace corvale {

CString WholeErrorMessage(const CException& e) {
    // A message that fills the buffer to its last byte may have been cut: ask again with
    // a larger one.
    constexpr UINT kFirstSize = 512;
    constexpr UINT kLargestSize = 1u << 20;
    std::vector<char> buffer(kFirstSize);
    for (;;) {
        buffer[0] = 0;
        if (!e.GetErrorMessage(buffer.data(), static_cast<UINT>(buffer.size()), nullptr))
            return CString();
        if (std::strlen(buffer.data()) + 1 < buffer.size() || buffer.size() >= kLargestSize)
            return CString(buffer.data());
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace corvale
