/*
 * Wraps one Win32 file handle for a path, with buffered writing, typed reads and writes, and
 * saving through a replacement file, and reports failures by throwing a CString. Writes gather in
 * a block allocated on first use, and each read, seek or size query first writes out what was
 * gathered, so reads see earlier writes. m_lCounter follows the file offset through byte, int,
 * text and record calls and seeks. When m_bScramble is set, the counter keys an XOR on each byte
 * and int, so data must be read back at the offsets it was written at. Create writes to a reserved
 * temporary file that Close moves over the path; the destructor deletes a replacement that was
 * never closed.
 */
#include "foundation/file_handle.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/linux_path.h"
#include "platform/core/saving_file.h"

namespace {

const char kCorrupted[] = "File corrupted or unsupported format";

}  // namespace

// An empty result means no temporary path could be reserved; Create treats it as failure.
CString ReserveSavingPath(const CString& path, UINT newFileMode) {
    return CString(corvale::ReserveSavingFile(std::string(path.GetString()), newFileMode).c_str());
}

BOOL ReplaceWithSavingPath(const CString& temporary, const CString& path) {
    return corvale::ReplaceWithSavingFile(std::string(temporary.GetString()), std::string(path.GetString())) ? TRUE
                                                                                                              : FALSE;
}

CString SavedFilePath(const CString& path) {
    const std::string linuxPath = corvale::ToLinuxPath(std::string(path.GetString()));
    std::string saved;
    // The path as given whenever there is no saved file for it or the saved file is the same path.
    if (!corvale::SavedFileOf(linuxPath, saved) || saved == linuxPath)
        return path;
    return CString(saved.c_str());
}

// The path is required up front, since every open, test and delete uses m_sPath.
CFileHandle::CFileHandle(const CString& path) : m_sPath(path) {
    if (path.IsEmpty())
        throw CString("Empty file path");
}

CFileHandle::~CFileHandle() {
    if (IsOpen()) {
        // A file written in place keeps what was written; a replacement is dropped below.
        if (m_sPendingPath.IsEmpty())
            WriteGathered();
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
    DiscardPending();
}

void CFileHandle::DiscardPending() {
    if (!m_sPendingPath.IsEmpty()) {
        DeleteFile(m_sPendingPath);
        m_sPendingPath.Empty();
    }
}

bool CFileHandle::WriteAll(const void* bytes, DWORD count) {
    DWORD written = 0;
    // A short write counts as a failure, the same as an error.
    return WriteFile(m_hFile, bytes, count, &written, nullptr) && written == count;
}

bool CFileHandle::WriteGathered() {
    if (m_dwGathered == 0)
        return true;
    const DWORD count = m_dwGathered;
    // The count is cleared before the write, so a failed write drops the gathered bytes instead of
    // writing them again later.
    m_dwGathered = 0;
    return WriteAll(m_pWriteBlock.get(), count);
}

void CFileHandle::FlushWrites() {
    if (!WriteGathered())
        Fail("Error writing to file", false);
}

void CFileHandle::Put(const void* bytes, DWORD count) {
    // Gathered bytes are written first when the new ones would not fit, and a block at least
    // kWriteBlock long then goes straight to the file, so the order of bytes on disk stays the
    // order of the calls.
    if (count > kWriteBlock - m_dwGathered)
        FlushWrites();
    if (count >= kWriteBlock) {
        if (!WriteAll(bytes, count))
            Fail("Error writing to file", false);
        return;
    }
    if (!m_pWriteBlock)
        m_pWriteBlock = std::make_unique<char[]>(kWriteBlock);
    std::memcpy(m_pWriteBlock.get() + m_dwGathered, bytes, count);
    m_dwGathered += count;
}

// Always throws; the path, when asked for, follows the message directly, so messages that take it
// end in a space or a colon.
void CFileHandle::Fail(const char* message, bool withPath) const {
    CString text(message);
    if (withPath)
        text += m_sPath;
    throw text;
}

void CFileHandle::RequireOpen(const char* message, bool withPath) const {
    if (!IsOpen())
        Fail(message, withPath);
}

bool CFileHandle::IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

bool CFileHandle::Exists() {
    HANDLE h = CreateFile(m_sPath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // An open object's own handle may be what keeps the test from opening it.
        return IsOpen();
    }
    CloseHandle(h);
    return true;
}

// Writing out the gathered bytes first makes the file size include them.
bool CFileHandle::IsAtEnd() {
    RequireOpen("Attempt to seek closed file ", true);
    FlushWrites();
    DWORD position = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
    return position == GetFileSize(m_hFile, nullptr);
}

DWORD CFileHandle::GetSize() {
    RequireOpen("Attempt to get size of closed file");
    FlushWrites();
    return GetFileSize(m_hFile, nullptr);
}

int CFileHandle::GetProgress() const {
    // An empty or never-read file counts as done.
    if (m_dwSize == 0)
        return 100;
    // The counter is widened before the multiplication, so times 100 cannot overflow 32 bits; a
    // counter of 50 with a size of 200 gives 25.
    return static_cast<int>(static_cast<ULONGLONG>(static_cast<DWORD>(m_lCounter)) * 100 / m_dwSize);
}

HANDLE CFileHandle::OpenHandle(DWORD access, DWORD share, DWORD disposition, const char* failure) {
    // One object holds at most one handle at a time.
    if (IsOpen())
        Fail("Attempt to open busy file ", true);
    HANDLE h = CreateFile(m_sPath, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        Fail(failure, true);
    m_hFile = h;
    return h;
}

DWORD CFileHandle::OpenRead() {
    OpenHandle(GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, "Can't open file ");
    // The size kept here is what GetProgress divides by.
    m_dwSize = GetFileSize(m_hFile, nullptr);
    return m_dwSize;
}

// OPEN_ALWAYS creates a missing file and keeps an existing one's contents, with the position at
// the start.
HANDLE CFileHandle::OpenWrite() { return OpenHandle(GENERIC_WRITE, 0, OPEN_ALWAYS, "Can't open file "); }

HANDLE CFileHandle::Create() {
    if (IsOpen())
        Fail("Attempt to open busy file ", true);
    CString temporary = ReserveSavingPath(m_sPath);
    if (temporary.IsEmpty())
        Fail("Can't open file ", true);
    // TRUNCATE_EXISTING opens only a file that already exists, here the reserved one, and empties
    // it; if that fails, the reserved file is deleted before the throw.
    HANDLE h = CreateFile(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DeleteFile(temporary);
        Fail("Can't open file ", true);
    }
    m_hFile = h;
    // A pending path marks replacement mode for Close and the destructor.
    m_sPendingPath = temporary;
    return h;
}

// CREATE_NEW fails when the file already exists.
HANDLE CFileHandle::CreateNew() { return OpenHandle(GENERIC_WRITE, 0, CREATE_NEW, "Can't create file "); }

void CFileHandle::OpenAppend() {
    OpenHandle(GENERIC_WRITE, 0, OPEN_ALWAYS, "Can't open file ");
    // The counter starts at the end offset, so scramble keys go on from there.
    m_lCounter = static_cast<LONG>(SetFilePointer(m_hFile, 0, nullptr, FILE_END));
}

void CFileHandle::Close() {
    RequireOpen("Attempt to close closed file");
    const bool written = WriteGathered();
    // Data goes to disk only in replacement mode, before the temporary file is put in place of the
    // original.
    bool flushed = written && (m_sPendingPath.IsEmpty() || FlushFileBuffers(m_hFile));
    // The handle is closed before any error is thrown, so the object is closed on every path out
    // of Close.
    CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    if (!written && m_sPendingPath.IsEmpty())
        Fail("Error writing to file", false);
    if (!m_sPendingPath.IsEmpty()) {
        // On failure the temporary file is deleted and the original path keeps its old contents.
        if (!flushed || !ReplaceWithSavingPath(m_sPendingPath, m_sPath)) {
            DiscardPending();
            Fail("Error writing to file", false);
        }
        m_sPendingPath.Empty();
    }
}

void CFileHandle::Delete() {
    // Works on the path alone, whether or not a handle is open.
    if (!DeleteFile(m_sPath))
        Fail("Can't delete file: ", true);
}

DWORD CFileHandle::SeekFrom(LONG offset, bool fromEnd) {
    RequireOpen("Attempt to seek closed file ", true);
    FlushWrites();
    DWORD position = SetFilePointer(m_hFile, offset, nullptr, fromEnd ? FILE_END : FILE_BEGIN);
    if (position == INVALID_SET_FILE_POINTER)
        Fail("Error seeking file ", true);
    // The counter takes the new offset, which keeps the scramble keys in step with the file
    // position.
    m_lCounter = static_cast<LONG>(position);
    return position;
}

DWORD CFileHandle::Seek(LONG offset) { return SeekFrom(offset, false); }

DWORD CFileHandle::SeekToEnd() { return SeekFrom(0, true); }

void CFileHandle::WriteBlock(const void* buffer, DWORD count) {
    RequireOpen("Attempt to write closed file");
    Put(buffer, count);
}

void CFileHandle::ReadBlock(void* buffer, DWORD count) {
    RequireOpen("Attemt to read closed file");
    FlushWrites();
    // Scrambled data is read one byte at a time, so each byte is keyed by its own counter value.
    if (m_bScramble) {
        BYTE* bytes = static_cast<BYTE*>(buffer);
        for (DWORD i = 0; i < count; ++i)
            bytes[i] = ReadByte();
        return;
    }
    DWORD read = 0;
    if (!ReadFile(m_hFile, buffer, count, &read, nullptr))
        Fail("Error reading from file", false);
}

BYTE CFileHandle::KeyByte() const {
    // 32-bit wrap-around product, then an arithmetic shift, as the stored files expect.
    LONG k = static_cast<LONG>(static_cast<DWORD>(m_lCounter) * 6271u);
    return static_cast<BYTE>((k + (k >> 8)) & 0xFF);
}

LONG CFileHandle::KeyInt() const { return static_cast<LONG>(static_cast<DWORD>(m_lCounter) * 883u); }

// XOR undoes itself, so the same function scrambles on write and unscrambles on read.
BYTE CFileHandle::ScrambleByte(BYTE value) const { return static_cast<BYTE>(value ^ KeyByte()); }

LONG CFileHandle::ScrambleInt(LONG value) const { return value ^ KeyInt(); }

void CFileHandle::WriteByte(BYTE value) {
    RequireOpen("Attemt to write closed file");
    // The counter is advanced before the key is taken, and ReadByte does the same, so a byte
    // written at offset 0 is keyed with counter 1 on both sides.
    ++m_lCounter;
    if (m_bScramble)
        value = ScrambleByte(value);
    Put(&value, 1);
}

void CFileHandle::WriteInt(LONG value) {
    RequireOpen("Attemt to write closed file");
    m_lCounter += 4;
    if (m_bScramble)
        value = ScrambleInt(value);
    BYTE bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>((static_cast<DWORD>(value) >> (8 * i)) & 0xFF);
    Put(bytes, 4);
}

BYTE CFileHandle::ReadByte() {
    RequireOpen("Attemt to read closed file");
    FlushWrites();
    BYTE value = 0;
    DWORD read = 0;
    if (!ReadFile(m_hFile, &value, 1, &read, nullptr) || read < 1)
        Fail("Error reading from file", false);
    ++m_lCounter;
    return m_bScramble ? ScrambleByte(value) : value;
}

LONG CFileHandle::ReadInt() {
    RequireOpen("Attemt to read closed file");
    FlushWrites();
    BYTE bytes[4];
    DWORD read = 0;
    if (!ReadFile(m_hFile, bytes, 4, &read, nullptr) || read < 4)
        Fail("Error reading from file", false);
    m_lCounter += 4;
    DWORD raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<DWORD>(bytes[i]) << (8 * i);
    LONG value = static_cast<LONG>(raw);
    return m_bScramble ? ScrambleInt(value) : value;
}

void CFileHandle::WriteString(const CString& text) { WriteText(text, static_cast<DWORD>(text.GetLength())); }

void CFileHandle::WriteText(const char* text, DWORD length) {
    RequireOpen("Attemt to write closed file");
    if (!m_bScramble) {
        // Unscrambled text is written as it stands.
        m_lCounter += static_cast<LONG>(length);
        Put(text, length);
        return;
    }
    for (DWORD i = 0; i < length; ++i)
        WriteByte(static_cast<BYTE>(text[i]));
}

void CFileHandle::WriteStringRecord(const CString& text) {
    RequireOpen("Attemt to write closed file");
    // A record is the tag 's', the length as an int, then the bytes, each scrambled when
    // scrambling is on.
    WriteByte('s');
    WriteInt(text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i)
        WriteByte(static_cast<BYTE>(text[i]));
}

CString CFileHandle::ReadStringRecord() {
    RequireOpen("Attemt to read closed file");
    FlushWrites();
    if (ReadByte() != 's')
        throw CString(kCorrupted);
    LONG length = ReadInt();
    // The length is checked before any byte is read, so a damaged length cannot run a huge loop.
    if (length > kMaxStringRecord)
        throw CString(kCorrupted);
    CString text;
    for (LONG i = 0; i < length; ++i) {
        char c = static_cast<char>(ReadByte());
        text += CString(&c, 1);
    }
    return text;
}

CTime CFileHandle::ReadDate() {
    // A date record is the tag 't' followed by one int packed as year * 10000 + month * 100 + day.
    if (ReadByte() != 't')
        Fail("Invalid file format: ", true);
    LONG packed = ReadInt();
    int year = packed / 10000;
    int month = (packed / 100) % 100;
    int day = packed % 100;
    // A date the time class cannot hold is a damaged file, told in the file's own words.
    if (year < 1900 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31)
        Fail("Invalid file format: ", true);
    try {
        // The last argument -1 lets the time class work out daylight saving itself.
        return CTime(year, month, day, 0, 0, 0, -1);
    } catch (CException* e) {
        e->Delete();
        Fail("Invalid file format: ", true);
    }
}

namespace {

// Reads until `size` bytes are in `buffer`: one call may give fewer bytes than asked.
bool ReadWhole(HANDLE file, char* buffer, DWORD size) {
    DWORD read = 0;
    DWORD total = 0;
    while (total < size) {
        if (!ReadFile(file, buffer + total, size - total, &read, nullptr) || read == 0)
            break;
        total += read;
    }
    return total == size;
}

}  // namespace

char* CFileHandle::ReadBytes() {
    RequireOpen("Attemt to read closed file");
    FlushWrites();
    DWORD size = GetFileSize(m_hFile, nullptr);
    // One extra byte holds the terminating NUL; the caller frees the buffer with free.
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (!buffer)
        Fail("Error reading from file", false);
    if (!ReadWhole(m_hFile, buffer, size)) {
        std::free(buffer);
        Fail("Error reading from file", false);
    }
    buffer[size] = '\0';
    m_lCounter = static_cast<LONG>(size);
    return buffer;
}

CString CFileHandle::ReadText() {
    // Read straight into the text, which ends at the first NUL byte as a C string would:
    // a large file then costs one block and no copy.
    RequireOpen("Attemt to read closed file");
    FlushWrites();
    DWORD size = GetFileSize(m_hFile, nullptr);
    // CString lengths are int, so larger files are refused before any buffer is taken.
    if (size > static_cast<DWORD>(INT_MAX))
        Fail("Error reading from file", false);
    CString text;
    char* buffer = nullptr;
    try {
        buffer = text.GetBufferSetLength(static_cast<int>(size));
    } catch (CException* e) {
        e->Delete();
        Fail("Error reading from file", false);
    }
    if (!ReadWhole(m_hFile, buffer, size))
        Fail("Error reading from file", false);
    text.ReleaseBuffer();
    m_lCounter = static_cast<LONG>(size);
    return text;
}

char* CFileHandle::ReadLines(int count) {
    RequireOpen("Attemt to read closed file");
    FlushWrites();
    if (count <= 0)
        count = 0;
    // Reads up to 1000 bytes per requested line in one call.
    DWORD block = static_cast<DWORD>(count) * 1000u;
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(block) + 1));
    if (!buffer)
        Fail("Error reading from file", false);
    DWORD got = 0;
    if (block > 0 && !ReadFile(m_hFile, buffer, block, &got, nullptr)) {
        std::free(buffer);
        Fail("Error reading from file", false);
    }
    // Only the bytes the read delivered are looked at.
    DWORD kept = 0;
    int ends = 0;
    // CR and LF each count as a line end, so with count 2 and the data "ab\r\ncd", the CR and the
    // LF are the two ends, kept is 4, and the result is "ab\r\n".
    while (kept < got && ends < count) {
        if (buffer[kept] == '\r' || buffer[kept] == '\n')
            ++ends;
        ++kept;
    }
    buffer[kept] = '\0';
    // Seeking back by the bytes read but not kept makes the next read start right after the
    // returned text.
    LONG back = static_cast<LONG>(kept) - static_cast<LONG>(got);
    DWORD position = SetFilePointer(m_hFile, back, nullptr, FILE_CURRENT);
    if (position == INVALID_SET_FILE_POINTER) {
        std::free(buffer);
        Fail("Error seeking file ", true);
    }
    m_lCounter = static_cast<LONG>(position);
    return buffer;
}

void CFileHandle::LoadLines() {
    m_arrLines.RemoveAll();
    CString text = ReadText();
    // After this, a lone CR stays inside its line as an ordinary character.
    text.Replace("\r\n", "\n");
    int start = 0;
    for (;;) {
        int end = text.Find('\n', start);
        if (end < 0)
            break;
        m_arrLines.Add(text.Mid(start, end - start));
        start = end + 1;
    }
    // A last line without a line end is a line too.
    if (start < text.GetLength())
        m_arrLines.Add(text.Mid(start));
}

CString CFileHandle::GetLine(int index) const {
    // An empty string for any index outside the loaded lines.
    if (index < 0 || index >= m_arrLines.GetSize())
        return CString();
    return m_arrLines[index];
}
