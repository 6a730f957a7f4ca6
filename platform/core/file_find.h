// CFileFind: walks the entries of a folder that match a Windows wildcard pattern
// ("C:\dir\*.*", "*.txt", "name?.log"). Matching follows Windows: case-insensitive,
// "*" and "?" as wildcards, and a pattern ending in ".*" also matches names without a
// dot, so "*.*" matches every entry. Entries come in name order (case-insensitive),
// "." and ".." first, as a Windows folder lists them.
#pragma once

#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/ctime.h"
#include "platform/core/object.h"
#include "platform/core/wintypes.h"

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
  public:
    // The Windows file attribute bits, as MatchesMask takes them.
    static constexpr DWORD kReadOnly = 0x01;
    static constexpr DWORD kHidden = 0x02;
    static constexpr DWORD kSystem = 0x04;
    static constexpr DWORD kDirectory = 0x10;
    static constexpr DWORD kArchive = 0x20;
    static constexpr DWORD kNormal = 0x80;
    static constexpr DWORD kTemporary = 0x100;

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
    BOOL IsReadOnly() const { return MatchesMask(kReadOnly); }
    BOOL IsDirectory() const { return MatchesMask(kDirectory); }
    BOOL IsCompressed() const { return FALSE; }
    BOOL IsSystem() const { return MatchesMask(kSystem); }
    BOOL IsHidden() const { return MatchesMask(kHidden); }
    BOOL IsTemporary() const { return MatchesMask(kTemporary); }
    BOOL IsNormal() const { return MatchesMask(kNormal); }
    BOOL IsArchived() const { return MatchesMask(kArchive); }
    virtual BOOL MatchesMask(DWORD dwMask) const;

  private:
    struct Entry {
        CString name;
        DWORD attributes = 0;
        ULONGLONG size = 0;
        LONGLONG writeTime = 0; // seconds since 1970
        LONGLONG accessTime = 0;
        LONGLONG creationTime = 0;
    };
    const Entry* Current() const;

    CString m_strRoot; // the folder searched, ending in a separator
    std::vector<Entry> m_entries;
    size_t m_nNext = 0;    // index of the entry FindNextFile moves to
    bool m_bFound = false; // FindNextFile has made an entry current
};
