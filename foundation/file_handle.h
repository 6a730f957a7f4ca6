// The program's own file object over an operating-system file handle. Every failure
// is thrown as a CString holding a fixed message (with the path behind it where the
// message ends in a blank or ": "). An optional running scrambling covers the byte and
// integer reads and writes. Writes are gathered into blocks of kWriteBlock bytes, so a
// failed write may be told by a later write, a seek or Close.
#pragma once

#include "afx.h"
#include "afxtempl.h"

#include <memory>

// Makes the save's own temporary file beside `path`, which it writes before it replaces
// `path` ("<path>.<process>-<n>.saving", created exclusively, so a second copy of the
// program saving the same file never takes it); what killed saves of `path` left is
// removed first once their process has ended. When `path` is a symbolic link the file
// is made beside the file its links end at. `newFileMode` gives the permission bits of a
// file that does not exist yet. Empty, with the last error set, when no file can be made
// there (ERROR_ACCESS_DENIED when `path` refuses writing).
CString ReserveSavingPath(const CString& path, UINT newFileMode = 0666);

// Puts a written temporary file (of ReserveSavingPath, or one made beside SavedFilePath)
// in place of the file a save of `path` replaces, with that file's permission bits, owner
// and group. FALSE, with the last error set and the temporary file removed, when that
// fails (ERROR_ACCESS_DENIED when the file refuses writing): the old file is untouched.
BOOL ReplaceWithSavingPath(const CString& temporary, const CString& path);

// The file a save of `path` writes: `path` itself, or the file its symbolic links end at
// (which a save writes, leaving the links).
CString SavedFilePath(const CString& path);

class CFileHandle {
public:
    explicit CFileHandle(const CString& path);
    virtual ~CFileHandle();

    bool IsOpen() const;
    bool Exists();
    bool IsAtEnd();
    DWORD GetSize();
    int GetProgress() const;

    DWORD OpenRead();
    HANDLE OpenWrite();
    // Writes go to the save's own temporary file (ReserveSavingPath), which replaces the
    // target only when Close succeeds: a failed or interrupted write never destroys the
    // old file, and an interrupted one leaves its file, removed by a later save.
    HANDLE Create();
    HANDLE CreateNew();
    void OpenAppend();

    void Close();
    void Delete();

    DWORD Seek(LONG offset);
    DWORD SeekFrom(LONG offset, bool fromEnd);
    DWORD SeekToEnd();

    void WriteBlock(const void* buffer, DWORD count);
    void ReadBlock(void* buffer, DWORD count);

    void WriteByte(BYTE value);
    void WriteInt(LONG value);
    BYTE ReadByte();
    LONG ReadInt();
    BYTE ScrambleByte(BYTE value) const;
    LONG ScrambleInt(LONG value) const;

    void WriteString(const CString& text);
    void WriteText(const char* text, DWORD length);
    void WriteStringRecord(const CString& text);
    CString ReadStringRecord();
    CTime ReadDate();
    char* ReadBytes();
    CString ReadText();
    char* ReadLines(int count);
    void LoadLines();
    CString GetLine(int index) const;

    // When set, byte and integer transfers pass through the scrambling step.
    BYTE m_bScramble = 0;

    // The longest string record a reader accepts.
    static constexpr LONG kMaxStringRecord = 10000;
    // Bytes gathered before they go to the file in one write.
    static constexpr DWORD kWriteBlock = 64 * 1024;

private:
    [[noreturn]] void Fail(const char* message, bool withPath) const;
    void RequireOpen(const char* message, bool withPath = false) const;
    HANDLE OpenHandle(DWORD access, DWORD share, DWORD disposition, const char* failure);
    BYTE KeyByte() const;
    LONG KeyInt() const;
    void DiscardPending();
    // Gathers written bytes; FlushWrites hands them to the file (throwing on failure),
    // WriteGathered does so without throwing and tells whether all went.
    void Put(const void* bytes, DWORD count);
    void FlushWrites();
    bool WriteGathered();
    bool WriteAll(const void* bytes, DWORD count);

    DWORD m_dwSize = 0;
    LONG m_lCounter = 0;
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    CString m_sPath;
    CArray<CString, CString> m_arrLines;
    CString m_sPendingPath;  // the temporary file of Create until Close renames it
    std::unique_ptr<char[]> m_pWriteBlock;
    DWORD m_dwGathered = 0;
};
