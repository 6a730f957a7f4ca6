/*
 * Reads and writes a buffered binary stream over a CFile: fixed-size numbers, counts,
 * length-prefixed strings, text lines, and graphs of objects tagged by class and by index. Every
 * value goes through Read and Write, which serve it from m_buffer; m_nBufPos is the cursor, and
 * when loading m_nBufEnd marks the end of the bytes read ahead. StoreBuffer and FillBuffer move
 * those bytes to and from the file. When storing, classes and objects take indices in m_storeMap
 * from the one counter m_nMapCount in the order they first appear. When loading, the same order
 * pushes entries onto m_loadArray, so a later tag can name an earlier entry by its position. Flush
 * or Close hands the file back at the point the archive reached.
 */
#include "platform/core/archive.h"

#include "platform/core/array.h"
#include "platform/core/list.h"
#include "platform/core/map.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Object and class tags of the stream.
constexpr WORD kNullTag = 0;
// A new class is marked by a whole WORD of 0xFFFF, a class reference by the WORD's high bit, and
// an index too large for a WORD by the escape 0x7FFF followed by a DWORD whose own high bit marks
// a class.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Class names longer than this are not names this program registers.
constexpr WORD kMaxClassNameLength = 64;

// The constructor never gives the buffer fewer bytes than this, whatever size is asked for.
constexpr size_t kMinBufferSize = 128;
// A stream that keeps filling its buffer is read and written in ever larger blocks, up to
// this size: a document of a hundred megabytes then costs a few hundred system calls
// rather than tens of thousands, while a short stream keeps the buffer it was given.
constexpr size_t kLargestBuffer = size_t{1} << 20;

// Doubling from the smallest buffer, 128 bytes reaches 1 MiB after 13 steps. std::vector::resize
// keeps the bytes already held, so FillBuffer can grow the buffer before it moves the unread rest.
void GrowLongStreamBuffer(std::vector<BYTE>& buffer) {
    if (buffer.size() < kLargestBuffer)
        buffer.resize(std::min(kLargestBuffer, buffer.size() * 2));
}

// The class library's string length prefix: a byte below 0xFF; else 0xFF and a WORD
// below 0xFFFE; else 0xFF 0xFFFF and a DWORD below 0xFFFFFFFF; else those and a QWORD.
// (A WORD of 0xFFFE marks a UTF-16 string, which this side never writes.)
constexpr size_t kLongestLengthPrefix = 1 + 2 + 4 + 8;

// 10 gives the single byte 10; 300 gives 0xFF and the WORD 300, three bytes; 70000 gives 0xFF,
// 0xFFFF and the DWORD 70000, seven bytes. The longest form uses all 15 bytes of
// kLongestLengthPrefix. Values are copied with memcpy in the machine's byte order.
size_t EncodeStringLength(ULONGLONG nLength, BYTE* pOut) {
    if (nLength < 0xFF) {
        pOut[0] = static_cast<BYTE>(nLength);
        return 1;
    }
    pOut[0] = 0xFF;
    size_t nUsed = 1;
    auto put = [&](auto value) {
        std::memcpy(pOut + nUsed, &value, sizeof value);
        nUsed += sizeof value;
    };
    // The bound is below 0xFFFE, so a length is never written as the UTF-16 marker or the 0xFFFF
    // escape.
    if (nLength < 0xFFFE) {
        put(static_cast<WORD>(nLength));
        return nUsed;
    }
    put(static_cast<WORD>(0xFFFF));
    if (nLength < 0xFFFFFFFF) {
        put(static_cast<DWORD>(nLength));
        return nUsed;
    }
    put(static_cast<DWORD>(0xFFFFFFFF));
    put(static_cast<ULONGLONG>(nLength));
    return nUsed;
}

} // namespace

// A size of zero or less, or one below 128, gives a 128-byte buffer. The empty entry at index 0 is
// the one that tag 0 refers to.
CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf) : m_pFile(pFile), m_nMode(nMode) {
    (void)lpBuf; // the archive always keeps its own buffer
    if (pFile == nullptr)
        AfxThrowInvalidArgException();
    m_buffer.resize(std::max<size_t>(kMinBufferSize, nBufSize > 0 ? static_cast<size_t>(nBufSize) : 0));
    m_loadArray.emplace_back(); // index 0: the null object
}

// A destructor must not throw, so a CException from Close is deleted here. With bNoFlushOnDelete
// the buffered bytes are dropped unwritten.
CArchive::~CArchive() {
    if (m_pFile == nullptr)
        return;
    if (m_nMode & bNoFlushOnDelete) {
        Abort();
        return;
    }
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
        m_pFile = nullptr;
    }
}

// The exception names m_strFileName, else the file's path, else no name at all.
void CArchive::Throw(int cause) const {
    CString name = m_strFileName;
    if (name.IsEmpty() && m_pFile != nullptr)
        name = m_pFile->GetFilePath();
    AfxThrowArchiveException(cause, name.IsEmpty() ? nullptr : name.GetString());
}

void CArchive::CheckStoring() const {
    if (IsLoading())
        Throw(CArchiveException::readOnly);
}

void CArchive::CheckLoading() const {
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
}

// When storing, m_nBufPos is the number of bytes waiting to be written.
void CArchive::StoreBuffer() {
    if (m_nBufPos > 0) {
        m_pFile->Write(m_buffer.data(), static_cast<UINT>(m_nBufPos));
        m_nBufPos = 0;
    }
}

// A buffer filled to its end on the last read is taken as a long stream and grows first. With 128
// bytes and 30 left unread, those 30 move to the front and up to 98 more are read. At end of file
// nothing is added, which Read takes as exhaustion.
void CArchive::FillBuffer() {
    // Keep what is left unread, then read as much as the buffer takes.
    if (m_nBufEnd == m_buffer.size())
        GrowLongStreamBuffer(m_buffer);
    size_t nLeft = m_nBufEnd - m_nBufPos;
    std::memmove(m_buffer.data(), m_buffer.data() + m_nBufPos, nLeft);
    m_nBufPos = 0;
    m_nBufEnd = nLeft;
    UINT nRead = m_pFile->Read(m_buffer.data() + nLeft, static_cast<UINT>(m_buffer.size() - nLeft));
    m_nBufEnd += nRead;
}

// With 128 bytes read ahead and 40 used, this seeks back by 88. Loading therefore needs a file
// that can seek.
void CArchive::Flush() {
    if (m_pFile == nullptr)
        return;
    if (IsStoring()) {
        StoreBuffer();
        return;
    }
    // Give back what was read ahead, so the file stands where the archive stopped.
    if (m_nBufEnd > m_nBufPos) {
        m_pFile->Seek(-static_cast<LONGLONG>(m_nBufEnd - m_nBufPos), CFile::current);
        m_nBufPos = m_nBufEnd = 0;
    }
}

// Once m_pFile is null, Read and Write throw genericException, and Flush, Close and the destructor
// do nothing.
void CArchive::Close() {
    if (m_pFile == nullptr)
        return;
    if (IsStoring())
        StoreBuffer();
    else
        Flush();
    m_pFile = nullptr;
}

// Bytes still buffered for writing are lost. The archive lets go of the file without closing it.
void CArchive::Abort() {
    m_pFile = nullptr;
    m_nBufPos = m_nBufEnd = 0;
}

// A result shorter than nMax only comes from the file running out. ReadExactly turns that into
// endOfFile.
UINT CArchive::Read(void* lpBuf, UINT nMax) {
    CheckLoading();
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    if (nMax == 0)
        return 0;
    // Most reads are a few bytes the buffer already holds.
    if (nMax <= m_nBufEnd - m_nBufPos) {
        std::memcpy(lpBuf, m_buffer.data() + m_nBufPos, nMax);
        m_nBufPos += nMax;
        return nMax;
    }
    BYTE* pOut = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax) {
        if (m_nBufPos == m_nBufEnd) {
            // Large reads go straight to the file once the buffer is used up.
            if (nMax - nDone >= m_buffer.size()) {
                nDone += m_pFile->Read(pOut + nDone, nMax - nDone);
                break;
            }
            FillBuffer();
            if (m_nBufPos == m_nBufEnd)
                break;
        }
        size_t nCopy = std::min<size_t>(nMax - nDone, m_nBufEnd - m_nBufPos);
        std::memcpy(pOut + nDone, m_buffer.data() + m_nBufPos, nCopy);
        m_nBufPos += nCopy;
        nDone += static_cast<UINT>(nCopy);
    }
    return nDone;
}

void CArchive::ReadExactly(void* lpBuf, UINT nCount) {
    if (Read(lpBuf, nCount) != nCount)
        Throw(CArchiveException::endOfFile);
}

// The fast path needs strict room, so a write that would exactly fill the buffer takes the loop.
// That leaves m_nBufPos at the end, and the next write flushes and grows the buffer.
void CArchive::Write(const void* lpBuf, UINT nMax) {
    CheckStoring();
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    if (nMax == 0)
        return;
    // Most writes are a few bytes the buffer still has room for.
    if (nMax < m_buffer.size() - m_nBufPos) {
        std::memcpy(m_buffer.data() + m_nBufPos, lpBuf, nMax);
        m_nBufPos += nMax;
        return;
    }
    const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
    // Buffered bytes go out first so the file keeps the order in which they were written.
    if (nMax >= m_buffer.size()) {
        StoreBuffer();
        m_pFile->Write(pIn, nMax);
        return;
    }
    while (nMax > 0) {
        // With a 128-byte buffer at position 100, a 50-byte write copies 28, writes 128 to the
        // file, grows the buffer to 256 and copies the last 22.
        if (m_nBufPos == m_buffer.size()) {
            StoreBuffer();
            GrowLongStreamBuffer(m_buffer);
        }
        size_t nCopy = std::min<size_t>(nMax, m_buffer.size() - m_nBufPos);
        std::memcpy(m_buffer.data() + m_nBufPos, pIn, nCopy);
        m_nBufPos += nCopy;
        pIn += nCopy;
        nMax -= static_cast<UINT>(nCopy);
    }
}

// The file position lies past any read-ahead, so callers count the buffered bytes separately. A
// position past the end gives 0.
ULONGLONG CArchive::BytesLeftInFile() const {
    ULONGLONG nLength = m_pFile->GetLength();
    ULONGLONG nPosition = m_pFile->GetPosition();
    return nLength > nPosition ? nLength - nPosition : 0;
}

// A length claimed by the stream is checked here before anything is allocated for it. With 10
// bytes buffered, asking for 1000 when 500 remain in the file throws, because 990 is more than
// 500.
void CArchive::EnsureAvailable(ULONGLONG nBytes) {
    CheckLoading();
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    ULONGLONG nBuffered = m_nBufEnd - m_nBufPos;
    if (nBytes <= nBuffered)
        return;
    if (nBytes - nBuffered > BytesLeftInFile())
        Throw(CArchiveException::endOfFile);
}

// If count times size would wrap a 64-bit number, the request is treated as running past the end
// of the file.
void CArchive::EnsureAvailable(ULONGLONG nCount, ULONGLONG nElementBytes) {
    if (nElementBytes != 0 && nCount > ~0ULL / nElementBytes)
        Throw(CArchiveException::endOfFile);
    EnsureAvailable(nCount * nElementBytes);
}

// ---------------------------------------------------------------------------------------
// Numbers

CArchive& CArchive::operator<<(bool b) {
    // A bool is stored as one byte, 0 or 1; reading it back takes any nonzero byte as true.
    return WriteValue<BYTE>(b ? 1 : 0);
}
CArchive& CArchive::operator<<(char ch) {
    return WriteValue(ch);
}
CArchive& CArchive::operator<<(signed char ch) {
    return WriteValue(ch);
}
CArchive& CArchive::operator<<(BYTE by) {
    return WriteValue(by);
}
CArchive& CArchive::operator<<(short w) {
    return WriteValue(w);
}
CArchive& CArchive::operator<<(WORD w) {
    return WriteValue(w);
}
CArchive& CArchive::operator<<(int i) {
    return WriteValue(i);
}
CArchive& CArchive::operator<<(UINT u) {
    return WriteValue(u);
}
// long and unsigned long are always stored as 8 bytes, whatever their width in this build. Reading
// narrows the value back to long.
CArchive& CArchive::operator<<(long l) {
    return WriteValue(static_cast<LONGLONG>(l));
}
CArchive& CArchive::operator<<(unsigned long l) {
    return WriteValue(static_cast<ULONGLONG>(l));
}
CArchive& CArchive::operator<<(long long l) {
    return WriteValue(static_cast<LONGLONG>(l));
}
CArchive& CArchive::operator<<(unsigned long long l) {
    return WriteValue(static_cast<ULONGLONG>(l));
}
CArchive& CArchive::operator<<(float f) {
    return WriteValue(f);
}
CArchive& CArchive::operator<<(double d) {
    return WriteValue(d);
}

CArchive& CArchive::operator>>(bool& b) {
    BYTE by = 0;
    ReadValue(by);
    b = by != 0;
    return *this;
}
CArchive& CArchive::operator>>(char& ch) {
    return ReadValue(ch);
}
CArchive& CArchive::operator>>(signed char& ch) {
    return ReadValue(ch);
}
CArchive& CArchive::operator>>(BYTE& by) {
    return ReadValue(by);
}
CArchive& CArchive::operator>>(short& w) {
    return ReadValue(w);
}
CArchive& CArchive::operator>>(WORD& w) {
    return ReadValue(w);
}
CArchive& CArchive::operator>>(int& i) {
    return ReadValue(i);
}
CArchive& CArchive::operator>>(UINT& u) {
    return ReadValue(u);
}
CArchive& CArchive::operator>>(long& l) {
    LONGLONG value = 0;
    ReadValue(value);
    l = static_cast<long>(value);
    return *this;
}
CArchive& CArchive::operator>>(unsigned long& l) {
    ULONGLONG value = 0;
    ReadValue(value);
    l = static_cast<unsigned long>(value);
    return *this;
}
CArchive& CArchive::operator>>(long long& l) {
    return ReadValue(l);
}
CArchive& CArchive::operator>>(unsigned long long& l) {
    return ReadValue(l);
}
CArchive& CArchive::operator>>(float& f) {
    return ReadValue(f);
}
CArchive& CArchive::operator>>(double& d) {
    return ReadValue(d);
}

// ---------------------------------------------------------------------------------------
// Counts and strings

void CArchive::WriteCount(DWORD_PTR dwCount) {
    // Below 0xFFFF a count is one WORD. 70000 becomes 0xFFFF and a DWORD, six bytes. ReadCount
    // follows the same escapes.
    if (dwCount < 0xFFFF) {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFF) {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFF);
    *this << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount() {
    WORD wCount = 0;
    *this >> wCount;
    if (wCount != 0xFFFF)
        return wCount;
    DWORD dwCount = 0;
    *this >> dwCount;
    if (dwCount != 0xFFFFFFFF)
        return dwCount;
    ULONGLONG qwCount = 0;
    *this >> qwCount;
    return static_cast<DWORD_PTR>(qwCount);
}

void CArchive::WriteStringLength(ULONGLONG nLength) {
    BYTE prefix[kLongestLengthPrefix];
    Write(prefix, static_cast<UINT>(EncodeStringLength(nLength, prefix)));
}

// bWide is in and out. The marker 0xFFFE sets it and reads the inner prefix, which counts UTF-16
// characters. A second marker throws, so this recursion goes at most one level deep. For example,
// 0xFF, 0xFFFE, then the byte 5 means five characters, or ten bytes.
ULONGLONG CArchive::ReadStringLength(bool& bWide) {
    BYTE bLength = 0;
    *this >> bLength;
    if (bLength < 0xFF)
        return bLength;
    WORD wLength = 0;
    *this >> wLength;
    if (wLength == 0xFFFE) {
        // A UTF-16 string: its own length prefix follows, counted in characters.
        if (bWide)
            Throw(CArchiveException::genericException);
        bWide = true;
        return ReadStringLength(bWide);
    }
    if (wLength < 0xFFFF)
        return wLength;
    DWORD dwLength = 0;
    *this >> dwLength;
    if (dwLength < 0xFFFFFFFF)
        return dwLength;
    ULONGLONG qwLength = 0;
    *this >> qwLength;
    return qwLength;
}

// The text bytes follow the prefix with no terminator.
CArchive& CArchive::operator<<(const CString& str) {
    CheckStoring();
    const UINT nLength = static_cast<UINT>(str.GetLength());
    WriteStringLength(nLength);
    Write(str.GetString(), nLength);
    return *this;
}

// The fast path needs the one-byte prefix and all of its text in the buffer. If 6 bytes remain and
// the first is 5, the five characters are taken and the cursor moves on 6. Anything else goes
// through the general path.
CArchive& CArchive::operator>>(CString& str) {
    CheckLoading();
    // A short text whose bytes are all in the buffer is made straight from them.
    if (m_pFile != nullptr && m_nBufPos < m_nBufEnd) {
        const size_t nShort = m_buffer[m_nBufPos];
        if (nShort < 0xFF && nShort < m_nBufEnd - m_nBufPos) {
            str = CString(std::string_view(reinterpret_cast<const char*>(m_buffer.data() + m_nBufPos + 1), nShort));
            m_nBufPos += 1 + nShort;
            return *this;
        }
    }
    bool bWide = false;
    ULONGLONG nLength = ReadStringLength(bWide);
    ULONGLONG nBytes = bWide ? nLength * 2 : nLength;
    // The length must fit the int that CString uses.
    if (nLength > 0x7FFFFFFF)
        Throw(CArchiveException::endOfFile);
    // A false huge length throws here instead of allocating.
    EnsureAvailable(nBytes);
    if (!bWide) {
        char* pBuffer = str.GetBufferSetLength(static_cast<int>(nLength));
        UINT nRead = Read(pBuffer, static_cast<UINT>(nLength));
        // str is cut to what was really read before any endOfFile is thrown.
        str.ReleaseBuffer(static_cast<int>(nRead));
        if (nRead != nLength)
            Throw(CArchiveException::endOfFile);
        return *this;
    }
    std::u16string wide(static_cast<size_t>(nLength), u'\0');
    ReadExactly(wide.data(), static_cast<UINT>(nBytes));
    // UTF-16 text is turned into the string through CStringW.
    str = CStringW(wide.data(), static_cast<int>(nLength));
    return *this;
}

// No terminator or newline is added, so a reader needs its own separators.
void CArchive::WriteString(LPCTSTR lpsz) {
    if (lpsz == nullptr)
        AfxThrowInvalidArgException();
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Reads one byte at a time up to and including '\n'. The '\n' and one '\r' before it are dropped.
// FALSE comes only when no byte at all was read, so an empty line gives TRUE and an empty string.
BOOL CArchive::ReadString(CString& rString) {
    std::string line;
    bool any = false;
    char ch = 0;
    while (Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n')
            break;
        line.push_back(ch);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(line.data(), static_cast<int>(line.size()));
    return any ? TRUE : FALSE;
}

// At most nMax-1 characters are taken. The rest of a longer line is left for the next call. The
// result is nullptr only at end of file.
LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
    if (lpsz == nullptr || nMax == 0)
        AfxThrowInvalidArgException();
    UINT n = 0;
    bool any = false;
    char ch = 0;
    while (n + 1 < nMax && Read(&ch, 1) == 1) {
        any = true;
        if (ch == '\n')
            break;
        lpsz[n++] = ch;
    }
    if (n > 0 && lpsz[n - 1] == '\r')
        --n;
    lpsz[n] = '\0';
    return any ? lpsz : nullptr;
}

// ---------------------------------------------------------------------------------------
// Objects

void CRuntimeClass::Store(CArchive& ar) const {
    // The record is the schema WORD, the name length WORD, then the name's bytes without a
    // terminator.
    size_t nLength = std::strlen(m_lpszClassName);
    ar << static_cast<WORD>(m_wSchema);
    ar << static_cast<WORD>(nLength);
    ar.Write(m_lpszClassName, static_cast<UINT>(nLength));
}

// A length of 0 or above 64 returns nullptr without reading the name, and ReadClass turns that
// into badClass. The zeroed array of 65 bytes keeps the name terminated.
CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
    WORD wSchema = 0;
    WORD nLength = 0;
    ar >> wSchema >> nLength;
    if (nLength == 0 || nLength > kMaxClassNameLength)
        return nullptr;
    char name[kMaxClassNameLength + 1] = {};
    if (ar.Read(name, nLength) != nLength)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (pwSchemaNum != nullptr)
        *pwSchemaNum = wSchema;
    return FromName(name);
}

// A known class at index 5 is written as the WORD 0x8005. An index of 0x7FFF or more is written as
// 0x7FFF and then a DWORD with its high bit set. A new class writes 0xFFFF and its record, then
// takes the next shared index, as the loader does when it pushes an entry.
void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
    CheckStoring();
    if (pClassRef == nullptr)
        AfxThrowInvalidArgException();
    auto found = m_storeMap.find(pClassRef);
    if (found != m_storeMap.end()) {
        DWORD nClassIndex = found->second;
        if (nClassIndex < kBigObjectTag) {
            *this << static_cast<WORD>(kClassTag | nClassIndex);
        } else {
            *this << kBigObjectTag;
            *this << static_cast<DWORD>(kBigClassTag | nClassIndex);
        }
        return;
    }
    // A new class: its tag, then its schema and name.
    *this << kNewClassTag;
    pClassRef->Store(*this);
    m_storeMap[pClassRef] = m_nMapCount++;
}

// A reference to an object has no class bit, so an object at index 3 is the WORD 3. The index is
// recorded before Serialize, so an object that reaches itself again is written as a reference, not
// written endlessly.
void CArchive::WriteObject(const CObject* pOb) {
    CheckStoring();
    if (pOb == nullptr) {
        *this << kNullTag;
        return;
    }
    auto found = m_storeMap.find(pOb);
    if (found != m_storeMap.end()) {
        DWORD nObIndex = found->second;
        if (nObIndex < kBigObjectTag) {
            *this << static_cast<WORD>(nObIndex);
        } else {
            *this << kBigObjectTag;
            *this << nObIndex;
        }
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    m_storeMap[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

// Takes an index for an object without writing it, so the index tables on both sides stay in step.
void CArchive::MapObject(const CObject* pOb) {
    if (IsStoring()) {
        if (pOb != nullptr && m_storeMap.find(pOb) == m_storeMap.end())
            m_storeMap[pOb] = m_nMapCount++;
        return;
    }
    LoadEntry entry;
    entry.pObject = const_cast<CObject*>(pOb);
    m_loadArray.push_back(entry);
    ++m_nMapCount;
}

// An object reference returns nullptr and gives its index through pObTag. A class returns the
// class, and its schema goes to pSchema or else into m_nObjectSchema.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
    CheckLoading();
    WORD wTag = 0;
    *this >> wTag;
    DWORD obTag;
    if (wTag == kBigObjectTag) {
        *this >> obTag;
    } else {
        // The WORD's high bit moves to bit 31, so both tag forms meet the same test. 0x8005
        // becomes 0x80000005, and 3 stays 3.
        obTag = (static_cast<DWORD>(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
    }
    // SerializeClass passes no pObTag, so an object where a class was expected is badClass.
    if (wTag != kNewClassTag && !(obTag & kBigClassTag)) {
        // Not a class: a reference to an object (0 = null).
        if (pObTag == nullptr)
            Throw(CArchiveException::badClass);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema = 0;
    if (wTag == kNewClassTag) {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == nullptr)
            Throw(CArchiveException::badClass);
        // A class that cannot read other versions refuses a different schema.
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema &&
            !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA))
            Throw(CArchiveException::badSchema);
        LoadEntry entry;
        entry.pClass = pClassRef;
        entry.nSchema = nSchema;
        m_loadArray.push_back(entry);
        ++m_nMapCount;
    } else {
        DWORD nClassIndex = obTag & ~kBigClassTag;
        // Index 0, an index past the end, or an entry that holds an object cannot name a class.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() ||
            m_loadArray[nClassIndex].pClass == nullptr)
            Throw(CArchiveException::badClass);
        pClassRef = m_loadArray[nClassIndex].pClass;
        nSchema = m_loadArray[nClassIndex].nSchema;
    }
    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef, &m_nObjectSchema);
}

// Tags the stream as a reference, the null object, or a new object that is then created and filled
// by its own Serialize.
CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
    if (pClassRef == nullptr) {
        // A reference to an object loaded before, or the null object.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].pClass != nullptr)
            Throw(CArchiveException::badClass);
        CObject* pOb = m_loadArray[obTag].pObject;
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }
    CObject* pOb = pClassRef->CreateObject();
    if (pOb == nullptr)
        Throw(CArchiveException::badClass);
    LoadEntry entry;
    entry.pObject = pOb;
    // The entry is pushed before Serialize runs, so references back to this object from inside its
    // own data find it.
    size_t nIndex = m_loadArray.size();
    m_loadArray.push_back(entry);
    ++m_nMapCount;
    // Nested ReadObject calls change m_nObjectSchema, so the outer value is restored once this
    // object is done.
    UINT nSavedSchema = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    try {
        pOb->Serialize(*this);
    } catch (...) {
        // The half-read object's entry is cleared before it is deleted, so later references cannot
        // reach the freed pointer.
        m_loadArray[nIndex].pObject = nullptr;
        delete pOb;
        throw;
    }
    m_nObjectSchema = nSavedSchema;
    return pOb;
}

namespace corvale {

// Appends the values held by the four collection kinds tested here, null values included. Any
// other object adds nothing.
void AddCollectionElements(CObject* pOb, std::vector<CObject*>& pending) {
    if (pOb->IsKindOf(RUNTIME_CLASS(CObList))) {
        auto* pList = static_cast<CObList*>(pOb);
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
            pending.push_back(pList->GetNext(pos));
    } else if (pOb->IsKindOf(RUNTIME_CLASS(CObArray))) {
        auto* pArray = static_cast<CObArray*>(pOb);
        for (INT_PTR i = 0; i < pArray->GetSize(); ++i)
            pending.push_back(pArray->GetAt(i));
    } else if (pOb->IsKindOf(RUNTIME_CLASS(CMapStringToOb))) {
        auto* pMap = static_cast<CMapStringToOb*>(pOb);
        CString key;
        CObject* pValue = nullptr;
        for (POSITION pos = pMap->GetStartPosition(); pos != nullptr;) {
            pMap->GetNextAssoc(pos, key, pValue);
            pending.push_back(pValue);
        }
    } else if (pOb->IsKindOf(RUNTIME_CLASS(CMapWordToOb))) {
        auto* pMap = static_cast<CMapWordToOb*>(pOb);
        WORD key = 0;
        CObject* pValue = nullptr;
        for (POSITION pos = pMap->GetStartPosition(); pos != nullptr;) {
            pMap->GetNextAssoc(pos, key, pValue);
            pending.push_back(pValue);
        }
    }
}

}  // namespace corvale

// Each object is deleted once, whatever names it twice: its entry is cleared as it goes.
void CArchive::DeleteObjectsLoadedSince(size_t nMark, const std::vector<CObject*>& objects) {
    // The list is reversed so that popping from the back takes objects in the given order. Only
    // objects whose entry lies at or after nMark are deleted. Other objects are skipped, and their
    // elements are not visited. Each object costs a linear search of those entries.
    std::vector<CObject*> pending(objects.rbegin(), objects.rend());
    while (!pending.empty()) {
        CObject* pOb = pending.back();
        pending.pop_back();
        if (pOb == nullptr)
            continue;
        for (size_t i = nMark; i < m_loadArray.size(); ++i) {
            if (m_loadArray[i].pObject == pOb) {
                m_loadArray[i].pObject = nullptr;
                corvale::AddCollectionElements(pOb, pending);
                delete pOb;
                break;
            }
        }
    }
}

// The schema is handed out once. After that, calls answer (UINT)-1 until ReadObject or ReadClass
// sets it again.
UINT CArchive::GetObjectSchema() {
    UINT nResult = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nResult;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
    ar.WriteObject(pOb);
    return ar;
}

// A null requested class accepts an object of any class.
CArchive& operator>>(CArchive& ar, CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
    pOb = ar.ReadObject(nullptr);
    return ar;
}
