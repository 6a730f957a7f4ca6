/*
 * Implements CFileFind over the handle search of FindFirstFile and FindNextFile, keeping one entry
 * of look-ahead. FindFile fills m_next; each FindNextFile moves it into m_found and fetches the
 * following entry, which is how it can say whether another one remains. Every accessor reads the
 * current entry through Current(), which is null until the first FindNextFile, so before that they
 * return an empty string, zero or FALSE. The search handle is released as soon as the last entry
 * has been fetched, or by Close, which both FindFile and the destructor call.
 */
#include "platform/core/file_find.h"

#include <unistd.h>

#include <string>

#include "platform/core/linux_path.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() = default;

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    // The handle may already be null here, because FindNextFile releases it once the entries run
    // out.
    if (m_hContext != nullptr)
        ::FindClose(m_hContext);
    m_hContext = nullptr;
    m_strRoot.Empty();
    m_bHasNext = false;
    m_bFound = false;
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD dwUnused) {
    (void)dwUnused;
    Close();
    // A null or empty name searches with "*.*".
    CString pattern = pstrName == nullptr || *pstrName == '\0' ? CString("*.*") : CString(pstrName);
    HANDLE hContext = ::FindFirstFile(pattern, &m_next);
    if (hContext == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hContext = hContext;
    m_bHasNext = true;

    // The root keeps the caller's spelling; a bare pattern searches the current folder.
    int nameStart = 0;
    // Scans backwards for the last separator, or a drive colon at index 1. "C:\dir\*.txt" gives
    // the root "C:\dir\", "C:*.txt" gives "C:", and "*.txt" gives an empty root.
    for (int i = pattern.GetLength() - 1; i >= 0; --i) {
        if (corvale::IsPathSeparator(pattern[i]) || (i == 1 && pattern[i] == ':')) {
            nameStart = i + 1;
            break;
        }
    }
    m_strRoot = pattern.Left(nameStart);
    if (m_strRoot.IsEmpty()) {
        // If getcwd fails, the root stays empty and GetFilePath returns the bare name.
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr) {
            std::string folder(cwd);
            if (folder.empty() || folder.back() != '/')
                folder.push_back('/');
            m_strRoot = CString(folder.c_str());
        }
    }
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    // Once the look-ahead is exhausted, the current entry is left unchanged.
    if (!m_bHasNext)
        return FALSE;
    // The entry fetched earlier becomes current, and the next one is read ahead so that the return
    // value can tell whether more entries follow.
    m_found = m_next;
    m_bFound = true;
    m_bHasNext = ::FindNextFile(m_hContext, &m_next) != FALSE;
    if (!m_bHasNext) {
        ::FindClose(m_hContext);
        m_hContext = nullptr;
    }
    return m_bHasNext ? TRUE : FALSE;
}

ULONGLONG CFileFind::GetLength() const {
    const WIN32_FIND_DATA* found = Current();
    // Joins the two 32-bit halves: high 1 and low 5 give 4294967301.
    return found == nullptr ? 0 : (static_cast<ULONGLONG>(found->nFileSizeHigh) << 32) | found->nFileSizeLow;
}

CString CFileFind::GetFileName() const {
    const WIN32_FIND_DATA* found = Current();
    return found == nullptr ? CString() : CString(found->cFileName);
}

CString CFileFind::GetFilePath() const {
    const WIN32_FIND_DATA* found = Current();
    return found == nullptr ? CString() : m_strRoot + found->cFileName;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    // Only a dot after the first character counts: "a.b.txt" gives "a.b", while ".profile" stays
    // whole.
    int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

CString CFileFind::GetRoot() const {
    return m_strRoot;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const {
    const WIN32_FIND_DATA* found = Current();
    if (found == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = found->ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const {
    const WIN32_FIND_DATA* found = Current();
    if (found == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = found->ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const {
    const WIN32_FIND_DATA* found = Current();
    if (found == nullptr || pTimeStamp == nullptr)
        return FALSE;
    *pTimeStamp = found->ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const {
    const WIN32_FIND_DATA* found = Current();
    if (found == nullptr)
        return FALSE;
    refTime = CTime(found->ftLastWriteTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const {
    const WIN32_FIND_DATA* found = Current();
    if (found == nullptr)
        return FALSE;
    refTime = CTime(found->ftLastAccessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const {
    const WIN32_FIND_DATA* found = Current();
    if (found == nullptr)
        return FALSE;
    refTime = CTime(found->ftCreationTime);
    return TRUE;
}

BOOL CFileFind::IsDots() const {
    const WIN32_FIND_DATA* found = Current();
    // Only directory entries can be dots; a file that happens to be named "." or ".." is not
    // counted.
    if (found == nullptr || !(found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    return std::string(found->cFileName) == "." || std::string(found->cFileName) == "..";
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const {
    const WIN32_FIND_DATA* found = Current();
    // TRUE when the entry has any one of the bits in the mask, not all of them.
    return found != nullptr && (found->dwFileAttributes & dwMask) != 0;
}
