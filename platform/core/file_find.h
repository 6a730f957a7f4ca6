// CFileFind: walks the entries of a folder that match a Windows wildcard pattern
// ("C:\dir\*.*", "*.txt", "name?.log") through the system's folder search, so matching
// and order are Windows': "*.*" matches every entry, names compare without regard to
// case, and "." and ".." come first.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/ctime.h"
#include "platform/core/file_api.h"
#include "platform/core/object.h"
#include "platform/core/wintypes.h"

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
  public:
    CFileFind();
    ~CFileFind() override;

    // Starts a search (NULL means "*.*" in the current folder); FALSE when nothing
    // matches. FindNextFile must be called before the first entry can be read.
    virtual BOOL FindFile(LPCTSTR pstrName = nullptr, DWORD dwUnused = 0);
    // Moves to the next entry; FALSE when that entry is the last one (it can still be read).
    virtual BOOL FindNextFile();
    void Close();

    ULONGLONG GetLength() const;
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    virtual CString GetRoot() const;

    BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    BOOL GetCreationTime(FILETIME* pTimeStamp) const;
    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetLastAccessTime(CTime& refTime) const;
    BOOL GetCreationTime(CTime& refTime) const;

    BOOL IsDots() const;
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsCompressed() const { return FALSE; }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    virtual BOOL MatchesMask(DWORD dwMask) const;

  private:
    // The entry FindNextFile made current, or NULL.
    const WIN32_FIND_DATA* Current() const { return m_bFound ? &m_found : nullptr; }

    CString m_strRoot;           // the folder searched, ending in a separator
    HANDLE m_hContext = nullptr; // the search, while entries remain
    WIN32_FIND_DATA m_next{};    // the entry FindNextFile moves to
    WIN32_FIND_DATA m_found{};   // the current entry
    bool m_bHasNext = false;
    bool m_bFound = false;
};
