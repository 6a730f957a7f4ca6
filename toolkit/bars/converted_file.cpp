/*
 * Implements one-block-at-a-time buffering between a caller and a file whose bytes on disk are a
 * converted form of what the caller sees. COXWatchBuffer holds the current block in plain form,
 * with one flag per byte for what was written. COXConvertedFile keeps the position as
 * m_nBlockStart plus m_nBlockPos. ReadBlock loads a block with a raw read and ConvertRead.
 * PrepareRawBlock and WriteBlock store it: they merge untouched bytes from the disk, then
 * ConvertWrite into m_rawBlock. Every disk access goes through the Raw helpers, to an attached
 * CFile or to the object's own handle. Write always ends by preparing the raw block, which lets
 * the destructor store it without the conversion.
 */
#include "toolkit/bars/converted_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

IMPLEMENT_DYNAMIC(COXWatchBuffer, CObject)
IMPLEMENT_DYNAMIC(COXConvertedFile, CFile)

namespace {

constexpr BYTE kEndOfText = 0x1A;

// A byte range widened to the whole blocks it touches: its start and length.
std::pair<ULONGLONG, ULONGLONG> WholeBlocks(ULONGLONG dwPos, ULONGLONG dwCount, int nBlockSize) {
    const ULONGLONG nBlock = static_cast<ULONGLONG>(nBlockSize);
    const ULONGLONG nStart = dwPos / nBlock * nBlock;
    return {nStart, (dwPos + dwCount - nStart + nBlock - 1) / nBlock * nBlock};
}

} // namespace

// ---- COXWatchBuffer ----

COXWatchBuffer::~COXWatchBuffer() {
    if (m_nSize != 0)
        Free();
}

void COXWatchBuffer::Allocate(int nSize) {
    // A negative size gives an empty buffer.
    m_nSize = std::max(nSize, 0);
    m_data.assign(static_cast<size_t>(m_nSize), 0);
    m_modified.assign(static_cast<size_t>(m_nSize), 0);
}

void COXWatchBuffer::Free() {
    m_data.clear();
    m_modified.clear();
    m_nSize = 0;
}

BYTE* COXWatchBuffer::GetData(int nOffset) {
    return m_data.data() + nOffset;
}

void COXWatchBuffer::Write(int nOffset, const void* pSrc, int nCount) {
    // The range must lie inside the buffer; the check exists in debug builds only.
    ASSERT(nOffset >= 0 && nCount >= 0 && nOffset + nCount <= m_nSize);
    if (nCount <= 0)
        return;
    std::memcpy(m_data.data() + nOffset, pSrc, static_cast<size_t>(nCount));
    std::fill_n(m_modified.begin() + nOffset, nCount, BYTE{1});
}

BOOL COXWatchBuffer::IsModified(int nOffset) const {
    return m_modified[static_cast<size_t>(nOffset)] != 0;
}

void COXWatchBuffer::SetModified(BOOL bValue, int nOffset) {
    m_modified[static_cast<size_t>(nOffset)] = bValue ? 1 : 0;
}

void COXWatchBuffer::SetAllModified(BOOL bValue) {
    std::fill(m_modified.begin(), m_modified.end(), BYTE(bValue ? 1 : 0));
}

void COXWatchBuffer::Clear(int nOffset, int nCount) {
    if (nOffset < 0 || nOffset >= m_nSize)
        return;
    // A negative count runs to the end, and a count past the end is cut there. With size 512,
    // Clear(500, 100) clears 500..511, and an offset outside the buffer clears nothing.
    const int nEnd = nCount < 0 ? m_nSize : std::min(m_nSize, nOffset + nCount);
    std::fill(m_data.begin() + nOffset, m_data.begin() + nEnd, BYTE{0});
    std::fill(m_modified.begin() + nOffset, m_modified.begin() + nEnd, BYTE{0});
}

BOOL COXWatchBuffer::IsAnyModified() const {
    return FirstModified() != -1;
}

int COXWatchBuffer::FirstModified() const {
    auto it = std::find(m_modified.begin(), m_modified.end(), BYTE{1});
    return it == m_modified.end() ? -1 : static_cast<int>(it - m_modified.begin());
}

int COXWatchBuffer::FirstUnmodified() const {
    auto it = std::find(m_modified.begin(), m_modified.end(), BYTE{0});
    return it == m_modified.end() ? -1 : static_cast<int>(it - m_modified.begin());
}

// ---- COXConvertedFile ----

COXConvertedFile::COXConvertedFile(int nBlockSize, BOOL bConvert)
    : m_bConvert(bConvert), m_nBlockSize(std::max(nBlockSize, 1)) {
    // m_nBlockSize is already at least 1 here, so both buffers hold one whole block.
    m_rawBlock.assign(static_cast<size_t>(m_nBlockSize), 0);
    m_watchBuffer.Allocate(m_nBlockSize);
}

COXConvertedFile::~COXConvertedFile() {
    // The conversion belongs to the derived class, which is gone by now: only a block
    // already in its disk form can be stored.
    if (m_bWritable && m_bRawPrepared && m_watchBuffer.IsAnyModified()) {
        try {
            RawSeek(static_cast<LONGLONG>(m_nBlockStart), CFile::begin);
            RawWrite(m_rawBlock.data(), static_cast<UINT>(m_nBlockSize));
            if (m_pFile != nullptr)
                m_pFile->Flush();
        } catch (CException* e) {
            // The error is traced and the exception deleted, so nothing leaves the destructor.
            TCHAR szMessage[256] = {};
            e->GetErrorMessage(szMessage, 256);
            TRACE("The last block of %s could not be written: %s\n", static_cast<LPCTSTR>(m_strFileName),
                  szMessage);
            e->Delete();
        }
    }
    m_watchBuffer.Free();
}

void COXConvertedFile::ResetPositions() {
    // Back to the first block, with nothing loaded and no byte marked written.
    m_nBlockPos = 0;
    m_nBlockStart = 0;
    m_bLoaded = FALSE;
    m_bRawPrepared = false;
    m_watchBuffer.Clear();
}

void COXConvertedFile::ThrowAccessDenied() const {
    AfxThrowFileException(CFileException::accessDenied, -1, m_strFileName);
}

ULONGLONG COXConvertedFile::RawSeek(LONGLONG lOff, UINT nFrom) {
    // Each Raw helper acts on the wrapped file when Attach gave one, else on this object's own
    // CFile handle.
    return m_pFile != nullptr ? m_pFile->Seek(lOff, nFrom) : CFile::Seek(lOff, nFrom);
}

UINT COXConvertedFile::RawRead(void* lpBuf, UINT nCount) {
    return m_pFile != nullptr ? m_pFile->Read(lpBuf, nCount) : CFile::Read(lpBuf, nCount);
}

void COXConvertedFile::RawWrite(const void* lpBuf, UINT nCount) {
    if (m_pFile != nullptr)
        m_pFile->Write(lpBuf, nCount);
    else
        CFile::Write(lpBuf, nCount);
}

ULONGLONG COXConvertedFile::RawLength() const {
    return m_pFile != nullptr ? m_pFile->GetLength() : CFile::GetLength();
}

ULONGLONG COXConvertedFile::GetPosition() const {
    // Example: block 512, block start 1024 and offset 276 give position 1300.
    return m_nBlockStart + static_cast<ULONGLONG>(m_nBlockPos);
}

BOOL COXConvertedFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    // Bits 0 and 1 of the flags are modeWrite and modeReadWrite, so either one makes the file
    // writable; reading is always allowed.
    m_bWritable = (nOpenFlags & 3) != 0;
    m_bReadable = TRUE;
    ResetPositions();
    return CFile::Open(lpszFileName, nOpenFlags, pError);
}

BOOL COXConvertedFile::Attach(CFile* pFile, UINT nOpenFlags) {
    m_bWritable = (nOpenFlags & 3) != 0;
    m_bReadable = TRUE;
    ResetPositions();
    // Attach only keeps the pointer: the file stays open and owned by the caller, and Close never
    // closes it.
    m_pFile = pFile;
    return TRUE;
}

BOOL COXConvertedFile::Detach() {
    // Detaching also turns the conversion off, besides dropping access and resetting the position.
    m_bConvert = FALSE;
    m_pFile = nullptr;
    m_bReadable = FALSE;
    m_bWritable = FALSE;
    ResetPositions();
    return TRUE;
}

BOOL COXConvertedFile::IsOpen() const {
    return m_pFile != nullptr ? m_pFile->m_hFile != hFileNull : m_hFile != hFileNull;
}

CFile* COXConvertedFile::Duplicate() const {
    return m_pFile != nullptr ? m_pFile->Duplicate() : CFile::Duplicate();
}

ULONGLONG COXConvertedFile::GetLength() const {
    // The length is the raw file's, so it counts the padding of the last block.
    return RawLength();
}

void COXConvertedFile::SetLength(ULONGLONG dwNewLen) {
    const ULONGLONG nBlock = static_cast<ULONGLONG>(m_nBlockSize);
    // Example with blocks of 512: 1000 becomes 1024, while 1024 and 0 stay as they are.
    const ULONGLONG nRounded = (dwNewLen + nBlock - 1) / nBlock * nBlock;
    if (m_pFile != nullptr)
        m_pFile->SetLength(nRounded);
    else
        CFile::SetLength(nRounded);
}

void COXConvertedFile::LockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    const auto [nStart, nCount] = WholeBlocks(dwPos, dwCount, m_nBlockSize);
    if (m_pFile != nullptr)
        m_pFile->LockRange(nStart, nCount);
    else
        CFile::LockRange(nStart, nCount);
}

void COXConvertedFile::UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount) {
    const auto [nStart, nCount] = WholeBlocks(dwPos, dwCount, m_nBlockSize);
    if (m_pFile != nullptr)
        m_pFile->UnlockRange(nStart, nCount);
    else
        CFile::UnlockRange(nStart, nCount);
}

void COXConvertedFile::Abort() {
    if (m_pFile != nullptr)
        m_pFile->Abort();
    else
        CFile::Abort();
    // The current block is dropped without being written.
    m_bReadable = FALSE;
    m_bWritable = FALSE;
    ResetPositions();
}

void COXConvertedFile::PrepareRawBlock() {
    // The merge is needed only when the block was neither read nor stored earlier and some of its
    // bytes were not written. A block written in full needs no disk contents.
    if (!m_bLoaded && m_watchBuffer.FirstUnmodified() != -1) {
        // Merge with the disk: bytes the caller did not write keep their stored value.
        std::vector<BYTE> diskRaw(static_cast<size_t>(m_nBlockSize), 0);
        std::vector<BYTE> diskPlain(static_cast<size_t>(m_nBlockSize), 0);
        int nRead = 0;
        // A block past the end has nothing to merge; not reading it keeps new files
        // opened for writing only within what their handle allows.
        if (RawLength() > m_nBlockStart) {
            RawSeek(static_cast<LONGLONG>(m_nBlockStart), CFile::begin);
            nRead = static_cast<int>(RawRead(diskRaw.data(), static_cast<UINT>(m_nBlockSize)));
        }
        // The disk block is brought to plain form, so the merge compares like with like.
        if (m_bConvert)
            ConvertRead(diskRaw.data(), diskPlain.data());
        else
            diskPlain = diskRaw;
        // Bytes the caller wrote keep their new value; the others take the disk's plain value.
        for (int i = 0; i < m_nBlockSize && i <= nRead; ++i) {
            if (!m_watchBuffer.IsModified(i))
                m_watchBuffer.Write(i, &diskPlain[static_cast<size_t>(i)], 1);
        }
        // With every flag set, FirstUnmodified gives -1, so later calls on this block skip the
        // merge, and WriteBlock sees the block as modified.
        m_watchBuffer.SetAllModified(TRUE);
    }
    if (m_bConvert)
        ConvertWrite(m_watchBuffer.GetData(), m_rawBlock.data());
    else
        std::memcpy(m_rawBlock.data(), m_watchBuffer.GetData(), static_cast<size_t>(m_nBlockSize));
    m_bRawPrepared = true;
}

void COXConvertedFile::WriteBlock() {
    // A block that was only read is never written back.
    if (!m_watchBuffer.IsAnyModified())
        return;
    if (!m_bRawPrepared)
        PrepareRawBlock();
    RawSeek(static_cast<LONGLONG>(m_nBlockStart), CFile::begin);
    RawWrite(m_rawBlock.data(), static_cast<UINT>(m_nBlockSize));
    // After the store the buffer matches the disk. Marking it loaded keeps later partial writes to
    // it from merging again.
    m_watchBuffer.SetAllModified(FALSE);
    m_bLoaded = TRUE;
    m_bRawPrepared = false;
}

void COXConvertedFile::MoveToNextBlockIfUsed() {
    // The move happens only when the position stands at the block's end, that is m_nBlockPos ==
    // m_nBlockSize.
    if (m_nBlockPos < m_nBlockSize)
        return;
    m_nBlockStart += static_cast<ULONGLONG>(m_nBlockSize);
    m_nBlockPos = 0;
    // The new block starts empty and not loaded, so a partial write to it will be merged with the
    // disk.
    m_watchBuffer.Clear();
    m_bLoaded = FALSE;
    m_bRawPrepared = false;
}

BOOL COXConvertedFile::ReadBlock() {
    // Pending writes are stored first, because the buffer is about to be overwritten.
    WriteBlock();
    MoveToNextBlockIfUsed();
    RawSeek(static_cast<LONGLONG>(m_nBlockStart), CFile::begin);
    // Zero-filling first makes a short read at the end of the file leave zeros, not old bytes, in
    // the rest of the block.
    std::fill(m_rawBlock.begin(), m_rawBlock.end(), BYTE{0});
    const UINT nRead = RawRead(m_rawBlock.data(), static_cast<UINT>(m_nBlockSize));
    if (m_bConvert)
        ConvertRead(m_rawBlock.data(), m_watchBuffer.GetData());
    else
        std::memcpy(m_watchBuffer.GetData(), m_rawBlock.data(), static_cast<size_t>(m_nBlockSize));
    m_watchBuffer.SetAllModified(FALSE);
    m_bRawPrepared = false;
    // A read of zero bytes means the end of the file; the block then stays not loaded.
    m_bLoaded = nRead > 0;
    return nRead > 0;
}

UINT COXConvertedFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return 0;
    if (!m_bReadable)
        ThrowAccessDenied();
    // The first read after an open, seek or flush loads the block at the current position.
    if (!m_bLoaded && !ReadBlock())
        return 0;
    BYTE* pOut = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        // Each pass copies at most what is left of the block. Example: block 512, position 500 and
        // 30 bytes asked give 12 bytes, then ReadBlock moves on, then 18 more.
        const UINT nChunk = std::min(nCount - nDone, static_cast<UINT>(m_nBlockSize - m_nBlockPos));
        std::memcpy(pOut + nDone, m_watchBuffer.GetData(m_nBlockPos), nChunk);
        nDone += nChunk;
        m_nBlockPos += static_cast<int>(nChunk);
        // The next block is fetched only if more is needed, so a read that ends exactly at a
        // block's end leaves m_nBlockPos at the block size. The next call's loop then copies 0
        // bytes and moves on.
        if (nDone < nCount && !ReadBlock())
            break;
    }
    return nDone;
}

void COXConvertedFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0)
        return;
    if (!m_bWritable)
        ThrowAccessDenied();
    const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
    UINT nDone = 0;
    while (true) {
        // When the position sits at the block's end, the first chunk is 0 bytes, and the loop
        // stores the block and moves on before writing.
        const UINT nChunk = std::min(nCount - nDone, static_cast<UINT>(m_nBlockSize - m_nBlockPos));
        m_watchBuffer.Write(m_nBlockPos, pIn + nDone, static_cast<int>(nChunk));
        // Any write makes the disk form in m_rawBlock out of date.
        m_bRawPrepared = false;
        nDone += nChunk;
        m_nBlockPos += static_cast<int>(nChunk);
        if (nDone >= nCount)
            break;
        // The full block is stored and the next one begins empty, to be merged with the disk when
        // it is prepared.
        WriteBlock();
        MoveToNextBlockIfUsed();
    }
    // Preparing after every write keeps m_rawBlock ready for the destructor.
    PrepareRawBlock();
}

void COXConvertedFile::Flush() {
    // Only a writable file stores its block and flushes the file under it.
    if (m_bWritable) {
        WriteBlock();
        if (m_pFile != nullptr)
            m_pFile->Flush();
        else
            CFile::Flush();
    }
    // Clearing the loaded flag makes the next Read fetch the block again from the disk.
    m_bLoaded = FALSE;
}

void COXConvertedFile::Close() {
    Flush();
    // Only this object's own handle is closed; an attached file stays open.
    if (m_pFile == nullptr && m_hFile != hFileNull)
        CFile::Close();
    m_bReadable = FALSE;
    m_bWritable = FALSE;
    ResetPositions();
}

ULONGLONG COXConvertedFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG nTarget = 0;
    switch (nFrom) {
    case CFile::begin:
        nTarget = lOff;
        break;
    case CFile::current:
        nTarget = static_cast<LONGLONG>(GetPosition()) + lOff;
        break;
    case CFile::end: {
        // For the end, the raw file is sought to its end to learn the length, then put back where
        // it was.
        const ULONGLONG nHere = m_pFile != nullptr ? m_pFile->GetPosition() : CFile::GetPosition();
        const ULONGLONG nEnd = RawSeek(0, CFile::end);
        RawSeek(static_cast<LONGLONG>(nHere), CFile::begin);
        nTarget = static_cast<LONGLONG>(nEnd) + lOff;
        break;
    }
    default:
        return 0;
    }
    // A target before the start of the file throws badSeek; nothing is moved.
    if (nTarget < 0)
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    const ULONGLONG nBlock = static_cast<ULONGLONG>(m_nBlockSize);
    const ULONGLONG nNewStart = static_cast<ULONGLONG>(nTarget) / nBlock * nBlock;
    // Leaving the block stores it through Flush, and the new block stays unloaded until it is
    // used. Inside the same block only the offset changes. Example: block 512 and Seek(1300,
    // begin) give block start 1024 and offset 276.
    if (nNewStart != m_nBlockStart) {
        Flush();
        m_nBlockStart = nNewStart;
        m_watchBuffer.Clear();
        m_bLoaded = FALSE;
        m_bRawPrepared = false;
    }
    m_nBlockPos = static_cast<int>(static_cast<ULONGLONG>(nTarget) - nNewStart);
    // The raw file is left at the start of the current block, where ReadBlock and WriteBlock also
    // seek.
    RawSeek(static_cast<LONGLONG>(m_nBlockStart), CFile::begin);
    return m_nBlockStart + static_cast<ULONGLONG>(m_nBlockPos);
}

BOOL COXConvertedFile::SetConversion(BOOL bConvert) {
    // The values are compared as truth values, so any two nonzero values count as the same
    // setting.
    if ((bConvert != FALSE) == (m_bConvert != FALSE))
        return TRUE;
    // The conversion works on whole blocks, so it can only change when no block is partly passed.
    if (m_nBlockPos != 0 && m_nBlockPos != m_nBlockSize)
        return FALSE;
    Flush();
    m_bConvert = bConvert;
    return TRUE;
}

WORD COXConvertedFile::AlignAndSetConversion(BOOL bConvert) {
    WORD nSkipped = 0;
    // The rest of the block is filled with zeros on a writable file, or read past otherwise.
    // Example: block 512 and position 100 skip 412 bytes and leave the position at the block's
    // end.
    if (IsOpen() && m_nBlockPos != 0 && m_nBlockPos != m_nBlockSize) {
        const UINT nRest = static_cast<UINT>(m_nBlockSize - m_nBlockPos);
        std::vector<BYTE> filler(nRest, 0);
        // The vector frees itself when the move throws; the exception passes on.
        if (m_bWritable)
            Write(filler.data(), nRest);
        else
            Read(filler.data(), nRest);
        nSkipped = static_cast<WORD>(nRest);
    }
    // After the skip the position sits on a boundary, so the switch goes through here.
    if ((m_nBlockPos == 0 || m_nBlockPos == m_nBlockSize) && (bConvert != FALSE) != (m_bConvert != FALSE)) {
        Flush();
        m_bConvert = bConvert;
    }
    return nSkipped;
}

LPSTR COXConvertedFile::ReadString(LPSTR lpsz, UINT nMax) {
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    UINT nLength = 0;
    BOOL bAfterReturn = FALSE;
    while (nLength + 1 < nMax) {
        char ch = 0;
        if (Read(&ch, 1) != 1)
            break;
        // The position steps back so that the 0x1A byte is read again next time, and later calls
        // also stop at it.
        if (static_cast<BYTE>(ch) == kEndOfText) {
            // The marker ends the text and stays unread.
            Seek(-1, CFile::current);
            break;
        }
        if (ch == '\n') {
            // A line feed right after a carriage return overwrites it, so "ab\r\n" is returned as
            // "ab\n".
            if (bAfterReturn)
                --nLength;
            lpsz[nLength++] = '\n';
            break;
        }
        lpsz[nLength++] = ch;
        bAfterReturn = ch == '\r';
        // With one place left for the terminator, a "\r\n" split across calls would leave the "\r"
        // alone, so the next byte decides. A line feed turns the "\r" into "\n"; any other byte is
        // stepped back over, to be read next time.
        if (bAfterReturn && nLength + 1 == nMax) {
            // The buffer is full right after a carriage return: look one byte ahead.
            char next = 0;
            if (Read(&next, 1) == 1) {
                if (next == '\n')
                    lpsz[nLength - 1] = '\n';
                else
                    Seek(-1, CFile::current);
            }
            break;
        }
    }
    lpsz[nLength] = '\0';
    // NULL at the end of the file, or when a 0x1A byte comes first.
    return nLength == 0 ? nullptr : lpsz;
}

LPWSTR COXConvertedFile::ReadString(LPWSTR lpsz, UINT nMax) {
    if (lpsz == nullptr || nMax == 0)
        return nullptr;
    // The narrow line is read with the same limit, then converted with the current C locale. A
    // failed conversion leaves an empty string.
    std::vector<char> line(nMax, '\0');
    if (ReadString(line.data(), nMax) == nullptr)
        return nullptr;
    const size_t nWritten = mbstowcs(lpsz, line.data(), nMax);
    // The terminator goes at the count converted, but never past nMax - 1.
    lpsz[nWritten == static_cast<size_t>(-1) ? 0 : std::min<size_t>(nWritten, nMax - 1)] = 0;
    return lpsz;
}

void COXConvertedFile::WriteString(LPCSTR lpsz) {
    if (lpsz == nullptr)
        return;
    CStringA text;
    for (const char* p = lpsz; *p != '\0'; ++p) {
        // A carriage return goes before every line feed, whatever comes before it.
        if (*p == '\n')
            text += '\r';
        text += *p;
    }
    Write(static_cast<LPCSTR>(text), static_cast<UINT>(text.GetLength()));
}

void COXConvertedFile::WriteString(LPCWSTR lpsz) {
    if (lpsz == nullptr)
        return;
    // With no buffer, wcstombs gives the number of bytes needed; -1 means a character cannot be
    // converted, and a file exception is thrown.
    const size_t nBytes = wcstombs(nullptr, lpsz, 0);
    if (nBytes == static_cast<size_t>(-1))
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    std::vector<char> narrow(nBytes + 1, '\0');
    wcstombs(narrow.data(), lpsz, nBytes + 1);
    WriteString(narrow.data());
}
