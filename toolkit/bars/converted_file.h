// A file whose contents pass through a conversion on their way to and from the disk.
// The file is handled in blocks of a fixed size: the current block is held in plain
// (converted) form in a watch buffer that remembers which bytes were written, and is
// converted back and written whole when it is left, flushed or closed. A partly written
// block is merged with what the disk holds before it goes back, so bytes the caller did
// not touch survive. The file on disk always consists of whole blocks; the padding of the
// last block reads back as data.
#pragma once

#include <vector>

#include "afx.h"

// A block of bytes with one "modified" flag per byte.
class COXWatchBuffer : public CObject {
    DECLARE_DYNAMIC(COXWatchBuffer)
public:
    COXWatchBuffer() = default;
    ~COXWatchBuffer() override;

    // Both arrays of nSize bytes, cleared to 0.
    void Allocate(int nSize);
    void Free();
    int GetSize() const { return m_nSize; }

    BYTE* GetData(int nOffset = 0);
    // Copies into the data and marks those bytes modified.
    void Write(int nOffset, const void* pSrc, int nCount);
    BOOL IsModified(int nOffset) const;
    void SetModified(BOOL bValue, int nOffset);
    void SetAllModified(BOOL bValue);
    // Clears data and flags from nOffset; a count of -1 runs to the end.
    void Clear(int nOffset = 0, int nCount = -1);
    BOOL IsAnyModified() const;
    // The first index whose flag is 1 (or 0); -1 when there is none.
    int FirstModified() const;
    int FirstUnmodified() const;

protected:
    std::vector<BYTE> m_data;
    std::vector<BYTE> m_modified;
    int m_nSize = 0;
};

class COXConvertedFile : public CFile {
    DECLARE_DYNAMIC(COXConvertedFile)
public:
    COXConvertedFile(int nBlockSize, BOOL bConvert);
    // Writes a block still waiting in memory, as Close would: data written without a
    // Close is not lost. A failure there is logged, never thrown.
    ~COXConvertedFile() override;

    ULONGLONG GetPosition() const override;
    BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    CFile* Duplicate() const override;
    ULONGLONG GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    // Rounds the length up to whole blocks.
    void SetLength(ULONGLONG dwNewLen) override;
    // The range widened to whole blocks.
    void LockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;
    void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) override;

    virtual BOOL IsOpen() const;

    // Wraps a file that is already open (it stays the caller's); TRUE.
    BOOL Attach(CFile* pFile, UINT nOpenFlags);
    BOOL Detach();

    BOOL GetConversion() const { return m_bConvert; }
    int GetBlockSize() const { return m_nBlockSize; }
    // Switches the conversion; only possible at a block boundary (FALSE elsewhere).
    BOOL SetConversion(BOOL bConvert);
    // Moves on to the end of the current block (writing zeros, or reading), then
    // switches the conversion. The number of bytes skipped.
    WORD AlignAndSetConversion(BOOL bConvert);

    // A text line of at most nMax - 1 bytes with its line feed kept; "\r\n" reads as
    // "\n" and the end-of-text byte 0x1A ends the file. NULL when nothing was read.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    virtual LPWSTR ReadString(LPWSTR lpsz, UINT nMax);
    // Writes the text with every line feed as "\r\n".
    virtual void WriteString(LPCSTR lpsz);
    virtual void WriteString(LPCWSTR lpsz);

protected:
    // One whole block of the block size each way: disk form to plain form and back.
    virtual void ConvertRead(const BYTE* pRawBlock, BYTE* pPlainBlock) = 0;
    virtual void ConvertWrite(const BYTE* pPlainBlock, BYTE* pRawBlock) = 0;

private:
    void ResetPositions();
    void ThrowAccessDenied() const;

    // The file the blocks go to: the wrapped one, else this object's own handle.
    ULONGLONG RawSeek(LONGLONG lOff, UINT nFrom);
    UINT RawRead(void* lpBuf, UINT nCount);
    void RawWrite(const void* lpBuf, UINT nCount);
    ULONGLONG RawLength() const;

    // Makes the raw buffer the disk form of the current block: merges a partly written
    // block that was never loaded with the disk first. Done after every write, so that
    // the destructor can store a pending block without calling the conversion, which a
    // derived class's destructor has already taken away.
    void PrepareRawBlock();
    void WriteBlock();
    void MoveToNextBlockIfUsed();
    // FALSE at the end of the file.
    BOOL ReadBlock();

    BOOL m_bConvert;
    int m_nBlockSize;
    std::vector<BYTE> m_rawBlock;
    COXWatchBuffer m_watchBuffer;
    int m_nBlockPos = 0;
    ULONGLONG m_nBlockStart = 0;
    BOOL m_bLoaded = FALSE;
    BOOL m_bReadable = FALSE;
    BOOL m_bWritable = FALSE;
    CFile* m_pFile = nullptr;
    // The raw buffer holds the current block's modified contents in disk form.
    bool m_bRawPrepared = false;
};
