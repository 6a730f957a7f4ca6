/*
 * Holds a device-independent bitmap as one movable global block laid out as a BITMAPINFOHEADER, a
 * colour table and the pixel rows, plus a CPalette built from that table. Blocks arrive by copying
 * (constructors and assignment), by Read from a bitmap file, by Create, or by capturing a bitmap,
 * icon or resource through GDI; Adopt and InitPalette attach the palette, and Empty frees both.
 * Query helpers take a header pointer, or nullptr to lock the object's own block for just that
 * call. Resize, Rotate and HalftoneTo8Bit write their result into a new block, and Write,
 * MakeBitmap, SelectIntoDC and Paint hand the image back out.
 */
#include "toolkit/decor/dib.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_SERIAL(COXDIB, CObject, 1)

namespace {

constexpr WORD kBitmapSignature = 0x4D42; // "BM"
// Size of BITMAPINFOHEADER, the only header layout the loaders build in memory.
constexpr DWORD kInfoHeaderSize = 40;
// Size of BITMAPCOREHEADER, the older layout that Read accepts and converts.
constexpr DWORD kCoreHeaderSize = 12;
// Largest header size Read accepts; any bytes past the first 40 are read and dropped.
constexpr DWORD kLargestHeaderSize = 124;
// Room for 256 RGBQUAD entries, which Create reserves whatever the depth.
constexpr DWORD kColourTableBytes = 1024;
// Largest piece handed to one archive Read or Write call.
constexpr DWORD kHugePiece = 16384;

// The sixteen standard colours as RGBQUAD values read as 0x00RRGGBB.
constexpr DWORD kStandardColours[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                        0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The ordered-dither thresholds, indexed [x mod 8][y mod 8].
constexpr BYTE kDither[8][8] = {
    {0, 38, 9, 47, 2, 40, 11, 50},   {25, 12, 35, 22, 27, 15, 37, 24}, {6, 44, 3, 41, 8, 47, 5, 43},
    {31, 19, 28, 15, 34, 21, 31, 18}, {1, 39, 11, 49, 0, 39, 10, 48},  {27, 14, 36, 23, 26, 13, 35, 23},
    {7, 46, 4, 43, 7, 45, 3, 42},    {33, 20, 30, 17, 32, 19, 29, 16}};

// Gives the bytes per row, padded to a 4-byte boundary. E.g. 24 bits by 5 pixels is 120 bits, and
// (120+31)/32 = 4 words = 16 bytes. The arithmetic is done in 64 bits so depth times width cannot
// overflow.
ULONGLONG Stride(ULONGLONG nBitCount, ULONGLONG nWidth) { return ((nBitCount * nWidth + 31) / 32) * 4; }

// Tells the layouts apart by the leading size field alone; any value other than 40, larger headers
// included, is read as a core header.
bool IsInfoHeader(LPCSTR lpbi) { return reinterpret_cast<const BITMAPINFOHEADER*>(lpbi)->biSize == kInfoHeaderSize; }

// BI_BITFIELDS counts as uncompressed because its bits are plain rows; only the masks differ.
bool IsUncompressed(DWORD nCompression) { return nCompression == BI_RGB || nCompression == BI_BITFIELDS; }

// Locks a block for the life of the object.
class BlockLock {
public:
    // A null handle gives a null pointer, so callers test get() rather than the handle. The
    // destructor unlocks only if the lock succeeded.
    explicit BlockLock(HGLOBAL hBlock) : m_hBlock(hBlock), m_p(hBlock ? static_cast<LPSTR>(GlobalLock(hBlock)) : nullptr) {}
    ~BlockLock() {
        if (m_p != nullptr)
            GlobalUnlock(m_hBlock);
    }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    LPSTR get() const { return m_p; }
    BITMAPINFOHEADER* header() const { return reinterpret_cast<BITMAPINFOHEADER*>(m_p); }

private:
    HGLOBAL m_hBlock;
    LPSTR m_p;
};

// A block that is freed unless released.
class OwnedBlock {
public:
    explicit OwnedBlock(HGLOBAL hBlock = nullptr) : m_hBlock(hBlock) {}
    ~OwnedBlock() {
        if (m_hBlock != nullptr)
            GlobalFree(m_hBlock);
    }
    OwnedBlock(const OwnedBlock&) = delete;
    OwnedBlock& operator=(const OwnedBlock&) = delete;
    HGLOBAL get() const { return m_hBlock; }
    HGLOBAL release() {
        HGLOBAL h = m_hBlock;
        m_hBlock = nullptr;
        return h;
    }
    // Frees the held block unless it is the one being set, so resetting to the same handle keeps
    // it alive.
    void reset(HGLOBAL hBlock) {
        if (m_hBlock != nullptr && m_hBlock != hBlock)
            GlobalFree(m_hBlock);
        m_hBlock = hBlock;
    }

private:
    HGLOBAL m_hBlock;
};

// Copies the full GlobalSize of the source. It returns nullptr for a null source or on an
// allocation or lock failure, and in that case frees the new block.
HGLOBAL DuplicateBlock(HGLOBAL hSource) {
    if (hSource == nullptr)
        return nullptr;
    SIZE_T nSize = GlobalSize(hSource);
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, nSize);
    if (hCopy == nullptr)
        return nullptr;
    BlockLock from(hSource);
    BlockLock to(hCopy);
    if (from.get() == nullptr || to.get() == nullptr) {
        GlobalFree(hCopy);
        return nullptr;
    }
    std::memcpy(to.get(), from.get(), nSize);
    return hCopy;
}

// The screen's DC for the life of the object.
class ScreenDC {
public:
    ScreenDC() : m_hDC(GetDC(nullptr)) {}
    ~ScreenDC() {
        if (m_hDC != nullptr)
            ReleaseDC(nullptr, m_hDC);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    HDC get() const { return m_hDC; }

private:
    HDC m_hDC;
};

// One pixel's value in a row of an uncompressed image; bytes are little-endian.
DWORD GetPixelValue(const BYTE* pRow, int nColumn, int nBitCount) {
    switch (nBitCount) {
    case 1:
        // The most significant bit is the leftmost pixel: column 10 is byte 1, bit 7-2 = 5.
        return (pRow[nColumn / 8] >> (7 - nColumn % 8)) & 1u;
    case 4:
        // An even column is the high nibble, an odd column the low one.
        return (pRow[nColumn / 2] >> (nColumn % 2 == 0 ? 4 : 0)) & 0xFu;
    // Handles 8, 16, 24 and 32 bits, assembled little-endian: 24-bit bytes 0x10, 0x20, 0x30 give
    // 0x302010.
    default: {
        int nBytes = nBitCount / 8;
        DWORD value = 0;
        for (int i = 0; i < nBytes; ++i)
            value |= static_cast<DWORD>(pRow[nColumn * nBytes + i]) << (8 * i);
        return value;
    }
    }
}

void SetPixelValue(BYTE* pRow, int nColumn, int nBitCount, DWORD value) {
    switch (nBitCount) {
    case 1: {
        // Clears the pixel's bit, then sets it for any nonzero value.
        BYTE mask = static_cast<BYTE>(0x80 >> (nColumn % 8));
        pRow[nColumn / 8] = static_cast<BYTE>((pRow[nColumn / 8] & ~mask) | (value ? mask : 0));
        break;
    }
    case 4: {
        int shift = nColumn % 2 == 0 ? 4 : 0;
        BYTE& b = pRow[nColumn / 2];
        // Replaces only this column's nibble and keeps the neighbour's.
        b = static_cast<BYTE>((b & ~(0xF << shift)) | ((value & 0xF) << shift));
        break;
    }
    default: {
        int nBytes = nBitCount / 8;
        for (int i = 0; i < nBytes; ++i)
            pRow[nColumn * nBytes + i] = static_cast<BYTE>(value >> (8 * i));
        break;
    }
    }
}

// How often each of nSource rows or columns is repeated to make nDest of them.
std::vector<int> RepeatCounts(int nSource, int nDest) {
    std::vector<int> counts(static_cast<size_t>(nSource));
    long long acc = 0;
    for (int i = 0; i < nSource; ++i) {
        // acc carries the rounding error in units of 1/(2·nSource). Each step rounds to the
        // nearest count and keeps the remainder within ±nSource, so the counts always add up to
        // exactly nDest.
        acc += 2LL * (nDest - nSource);
        long long sign = acc > 0 ? 1 : -1;
        // Rounds acc/(2·nSource) to the nearest integer, halves away from zero. E.g. 2 rows to 3
        // gives counts {2,1}, and 3 to 2 gives {1,0,1}, where zero means the row is dropped.
        long long q = (acc + sign * nSource) / (2LL * nSource);
        acc -= 2LL * nSource * q;
        counts[static_cast<size_t>(i)] = static_cast<int>(q + 1);
    }
    return counts;
}

} // namespace

COXDIB::COXDIB() = default;

// Copies through operator=(HGLOBAL), so the new object gets its own block and palette.
COXDIB::COXDIB(const COXDIB& dib) : CObject() { *this = dib; }

// Copies the given block; the caller keeps ownership of hDIB.
COXDIB::COXDIB(HGLOBAL hDIB) { *this = hDIB; }

COXDIB::~COXDIB() { Empty(); }

COXDIB& COXDIB::operator=(const COXDIB& dib) {
    if (this != &dib)
        *this = dib.m_hDIB;
    return *this;
}

// Refuses null, the block already held, and any block that will not lock, is under 40 bytes or has
// a header other than BITMAPINFOHEADER. On refusal the current contents stay as they were.
COXDIB& COXDIB::operator=(HGLOBAL hDIB) {
    if (hDIB == nullptr || hDIB == m_hDIB)
        return *this;
    {
        BlockLock lock(hDIB);
        if (lock.get() == nullptr || GlobalSize(hDIB) < kInfoHeaderSize || lock.header()->biSize != kInfoHeaderSize)
            return *this;
    }
    HGLOBAL hCopy = DuplicateBlock(hDIB);
    if (hCopy == nullptr)
        return *this;
    // The old block is freed only once the copy exists, so a failed copy leaves the object
    // unchanged.
    Empty();
    Adopt(hCopy);
    return *this;
}

// Takes ownership without copying and rebuilds the palette; if that fails, InitPalette empties the
// object.
void COXDIB::Adopt(HGLOBAL hDIB) {
    m_hDIB = hDIB;
    InitPalette();
}

void COXDIB::Empty() {
    if (m_hDIB != nullptr) {
        GlobalFree(m_hDIB);
        m_hDIB = nullptr;
    }
    delete m_pPalette;
    m_pPalette = nullptr;
}

// Hands the block to the caller, who must then free it; m_pPalette stays with the object.
HGLOBAL COXDIB::Detach() {
    HGLOBAL h = m_hDIB;
    m_hDIB = nullptr;
    return h;
}

HGLOBAL COXDIB::GetCopy() const { return DuplicateBlock(m_hDIB); }

WORD COXDIB::GetBitCount(LPCSTR lpbi) const {
    // With lpbi null, the object's own block is locked for this call. When a pointer is given, the
    // lock is built on a null handle and does nothing; the other query helpers use the same
    // pattern.
    BlockLock lock(lpbi == nullptr ? m_hDIB : nullptr);
    if (lpbi == nullptr)
        lpbi = lock.get();
    if (lpbi == nullptr)
        return 0;
    if (IsInfoHeader(lpbi))
        return reinterpret_cast<const BITMAPINFOHEADER*>(lpbi)->biBitCount;
    return reinterpret_cast<const BITMAPCOREHEADER*>(lpbi)->bcBitCount;
}

// A nonzero biClrUsed wins. Otherwise the count follows the depth, and 16-, 24- and 32-bit images
// report 0, meaning no table.
WORD COXDIB::GetNumColors(LPCSTR lpbi) const {
    BlockLock lock(lpbi == nullptr ? m_hDIB : nullptr);
    if (lpbi == nullptr)
        lpbi = lock.get();
    if (lpbi == nullptr)
        return 0;
    if (IsInfoHeader(lpbi)) {
        DWORD nUsed = reinterpret_cast<const BITMAPINFOHEADER*>(lpbi)->biClrUsed;
        if (nUsed != 0)
            return static_cast<WORD>(nUsed);
    }
    switch (GetBitCount(lpbi)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Gives the table size in bytes: 4 per entry after an info header, 3 after a core header. E.g. an
// 8-bit core image gives 768.
WORD COXDIB::GetPaletteSize(LPCSTR lpbi) const {
    BlockLock lock(lpbi == nullptr ? m_hDIB : nullptr);
    if (lpbi == nullptr)
        lpbi = lock.get();
    if (lpbi == nullptr)
        return 0;
    WORD nColours = GetNumColors(lpbi);
    return static_cast<WORD>(nColours * (IsInfoHeader(lpbi) ? sizeof(RGBQUAD) : sizeof(RGBTRIPLE)));
}

// Height is returned as stored, so a top-down info header gives a negative cy.
CSize COXDIB::GetSize(LPCSTR lpbi) const {
    BlockLock lock(lpbi == nullptr ? m_hDIB : nullptr);
    if (lpbi == nullptr)
        lpbi = lock.get();
    if (lpbi == nullptr)
        return CSize(0, 0);
    if (IsInfoHeader(lpbi)) {
        const auto* pHeader = reinterpret_cast<const BITMAPINFOHEADER*>(lpbi);
        return CSize(pHeader->biWidth, pHeader->biHeight);
    }
    const auto* pCore = reinterpret_cast<const BITMAPCOREHEADER*>(lpbi);
    return CSize(pCore->bcWidth, pCore->bcHeight);
}

// The bits follow the header, whose length is its own size field, and then the table. E.g. an
// 8-bit image with 256 colours starts at 40 + 1024 = 1064. Unlike the other helpers, a null lpbi
// gives null here rather than the object's block.
LPSTR COXDIB::GetBits(LPCSTR lpbi) const {
    if (lpbi == nullptr)
        return nullptr;
    DWORD nHeader = *reinterpret_cast<const DWORD*>(lpbi);
    return const_cast<LPSTR>(lpbi) + nHeader + GetPaletteSize(lpbi);
}

// Reads in pieces of at most kHugePiece and stops at the first short read. It returns the count
// actually read, so callers compare it with dwCount.
DWORD COXDIB::ReadHuge(CArchive& ar, void* lpBuffer, DWORD dwCount) {
    BYTE* p = static_cast<BYTE*>(lpBuffer);
    DWORD nDone = 0;
    while (nDone < dwCount) {
        UINT nPiece = static_cast<UINT>(std::min(dwCount - nDone, kHugePiece));
        UINT nRead = ar.Read(p + nDone, nPiece);
        nDone += nRead;
        if (nRead < nPiece)
            break;
    }
    return nDone;
}

// Returns no count; failures come through the archive's exceptions.
void COXDIB::WriteHuge(CArchive& ar, const void* lpBuffer, DWORD dwCount) {
    const BYTE* p = static_cast<const BYTE*>(lpBuffer);
    for (DWORD nDone = 0; nDone < dwCount;) {
        UINT nPiece = static_cast<UINT>(std::min(dwCount - nDone, kHugePiece));
        ar.Write(p + nDone, nPiece);
        nDone += nPiece;
    }
}

// Empties first, so every FALSE return leaves the object empty.
BOOL COXDIB::Read(CArchive& ar) {
    Empty();

    BITMAPFILEHEADER fileHeader{};
    if (ReadHuge(ar, &fileHeader, sizeof fileHeader) != sizeof fileHeader || fileHeader.bfType != kBitmapSignature)
        return FALSE;
    DWORD nHeaderSize = 0;
    // The header's size field is read alone to choose between the core and info layouts.
    if (ReadHuge(ar, &nHeaderSize, sizeof nHeaderSize) != sizeof nHeaderSize)
        return FALSE;

    // Every field is checked before anything is allocated: the file is outside input.
    BITMAPINFOHEADER header{};
    // Whatever the file holds, the header built in memory uses the 40-byte info layout.
    header.biSize = kInfoHeaderSize;
    const bool bCore = nHeaderSize == kCoreHeaderSize;
    if (bCore) {
        WORD core[4] = {};
        if (ReadHuge(ar, core, sizeof core) != sizeof core)
            return FALSE;
        // Core width and height are unsigned 16-bit values, so they cannot be negative here.
        header.biWidth = core[0];
        header.biHeight = core[1];
        header.biPlanes = core[2];
        header.biBitCount = core[3];
    } else if (nHeaderSize >= kInfoHeaderSize && nHeaderSize <= kLargestHeaderSize) {
        // Reads the remaining 36 bytes straight into the struct, after its size field.
        if (ReadHuge(ar, reinterpret_cast<BYTE*>(&header) + sizeof(DWORD), kInfoHeaderSize - sizeof(DWORD)) !=
            kInfoHeaderSize - sizeof(DWORD))
            return FALSE;
        header.biSize = kInfoHeaderSize;
        // The larger headers' extra fields (masks, colour space) are skipped: the
        // colour table follows the whole header.
        BYTE extra[kLargestHeaderSize];
        DWORD nExtra = nHeaderSize - kInfoHeaderSize;
        if (ReadHuge(ar, extra, nExtra) != nExtra)
            return FALSE;
    } else {
        return FALSE;
    }

    const WORD nBits = header.biBitCount;
    // Negative heights (top-down files) and zero sizes are refused. Together with kMaxImageBytes,
    // the limits keep the allocation below bounded.
    if (header.biWidth < 1 || header.biWidth > kMaxDimension || header.biHeight < 1 || header.biHeight > kMaxDimension)
        return FALSE;
    if (nBits != 1 && nBits != 4 && nBits != 8 && nBits != 16 && nBits != 24 && nBits != 32)
        return FALSE;
    // Indexed images allow at most 2^bits entries; deeper images may still carry up to 256.
    const DWORD nMaxColours = nBits <= 8 ? (1u << nBits) : 256u;
    if (bCore)
        header.biClrUsed = 0;
    if (header.biClrUsed > nMaxColours)
        return FALSE;
    const ULONGLONG nComputed = Stride(nBits, static_cast<ULONGLONG>(header.biWidth)) * static_cast<ULONGLONG>(header.biHeight);
    if (nComputed > kMaxImageBytes)
        return FALSE;
    // A missing or too small size for uncompressed bits is replaced by the computed one, while
    // compressed images keep the file's value. E.g. 100×50 at 8 bits gives a stride of 100 and a
    // size of 5000.
    if (header.biSizeImage == 0 || (IsUncompressed(header.biCompression) && header.biSizeImage < nComputed))
        header.biSizeImage = static_cast<DWORD>(nComputed);
    if (header.biSizeImage > kMaxImageBytes)
        return FALSE;

    DWORD nColours = header.biClrUsed;
    // Indexed images always get a full count written into biClrUsed, e.g. a 4-bit file with 0
    // becomes 16; deeper images keep what the file said.
    if (nBits <= 8 && nColours == 0)
        nColours = 1u << nBits;
    header.biClrUsed = nBits <= 8 ? nColours : header.biClrUsed;

    const DWORD nTableBytes = nColours * sizeof(RGBQUAD);
    // The block holds header, table and bits; OwnedBlock frees it on every early return.
    OwnedBlock block(GlobalAlloc(GHND, kInfoHeaderSize + nTableBytes + header.biSizeImage));
    if (block.get() == nullptr)
        return FALSE;
    {
        BlockLock lock(block.get());
        BYTE* p = reinterpret_cast<BYTE*>(lock.get());
        std::memcpy(p, &header, sizeof header);
        RGBQUAD* pTable = reinterpret_cast<RGBQUAD*>(p + kInfoHeaderSize);
        // Core tables hold 3-byte triples; they are widened to RGBQUAD because the block holds an
        // info header.
        if (bCore) {
            std::vector<RGBTRIPLE> triples(nColours);
            DWORD nBytes = nColours * static_cast<DWORD>(sizeof(RGBTRIPLE));
            if (ReadHuge(ar, triples.data(), nBytes) != nBytes)
                return FALSE;
            for (DWORD i = 0; i < nColours; ++i)
                pTable[i] = RGBQUAD{triples[i].rgbtBlue, triples[i].rgbtGreen, triples[i].rgbtRed, 0};
        } else if (ReadHuge(ar, pTable, nTableBytes) != nTableBytes) {
            return FALSE;
        }

        // The bits start at bfOffBits when that lies after the table and the file
        // still holds the gap and the bits; otherwise right after the table.
        const ULONGLONG nConsumed = sizeof(BITMAPFILEHEADER) + nHeaderSize +
                                    static_cast<ULONGLONG>(nColours) * (bCore ? sizeof(RGBTRIPLE) : sizeof(RGBQUAD));
        // E.g. an info header with 256 colours consumes 14 + 40 + 1024 = 1078 bytes, so a
        // bfOffBits of 1078 means no gap to skip.
        if (fileHeader.bfOffBits > nConsumed) {
            DWORD nGap = static_cast<DWORD>(fileHeader.bfOffBits - nConsumed);
            bool bReachable = true;
            try {
                // EnsureAvailable throws when the archive cannot supply gap plus bits; the gap is
                // then left unread and the bits are read straight after the table.
                ar.EnsureAvailable(static_cast<ULONGLONG>(nGap) + header.biSizeImage);
            } catch (CArchiveException* e) {
                e->Delete();
                bReachable = false;
            }
            if (bReachable) {
                BYTE skip[4096];
                while (nGap > 0) {
                    DWORD nPiece = std::min<DWORD>(nGap, sizeof skip);
                    if (ReadHuge(ar, skip, nPiece) != nPiece)
                        return FALSE;
                    nGap -= nPiece;
                }
            }
        }
        if (ReadHuge(ar, p + kInfoHeaderSize + nTableBytes, header.biSizeImage) != header.biSizeImage)
            return FALSE;
    }
    // Ownership passes from the guard to the object, and Adopt builds the palette from the new
    // table.
    Adopt(block.release());
    if (m_pPalette == nullptr && GetNumColors() != 0) {
        Empty();
        return FALSE;
    }
    return TRUE;
}

// Exceptions from the archive or the file become FALSE, with the object emptied. bNoFlushOnDelete
// keeps the archive's destructor from calling Flush.
BOOL COXDIB::Read(CFile* pFile) {
    try {
        CArchive ar(pFile, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
        return Read(ar);
    } catch (CException* e) {
        e->Delete();
        Empty();
        return FALSE;
    }
}

BOOL COXDIB::ReadFromFile(LPCTSTR lpszFileName) {
    CFile file;
    if (!file.Open(lpszFileName, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    if (!Read(&file)) {
        // Abort closes the file without throwing, on the failure path only.
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

// Only blocks with an info header are written. For anything not RLE-compressed, biSizeImage is
// recomputed from depth, width and the absolute height, and stored back into the block.
BOOL COXDIB::Write(CArchive& ar) {
    BlockLock lock(m_hDIB);
    if (lock.get() == nullptr || lock.header()->biSize != kInfoHeaderSize)
        return FALSE;
    BITMAPINFOHEADER* pHeader = lock.header();
    const DWORD nTable = GetPaletteSize(lock.get());
    DWORD nImage = pHeader->biSizeImage;
    if (pHeader->biCompression != BI_RLE8 && pHeader->biCompression != BI_RLE4) {
        // E.g. a 24-bit image 10 wide and -20 high (top-down) gives a stride of (240+31)/32×4 = 32
        // and a size of 640.
        nImage = static_cast<DWORD>(Stride(pHeader->biBitCount, static_cast<ULONGLONG>(std::max<LONG>(pHeader->biWidth, 0))) *
                                    static_cast<ULONGLONG>(pHeader->biHeight < 0 ? -static_cast<LONGLONG>(pHeader->biHeight)
                                                                                 : pHeader->biHeight));
        pHeader->biSizeImage = nImage;
    }
    // A block that does not hold what its header states is not written past its end.
    if (GlobalSize(m_hDIB) < static_cast<SIZE_T>(kInfoHeaderSize) + nTable + nImage)
        return FALSE;

    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = kBitmapSignature;
    // The bits start after the file header (14), the info header (40) and the table. E.g. 8 bits
    // with 256 colours gives 14 + 40 + 1024 = 1078.
    fileHeader.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER)) + kInfoHeaderSize + nTable;
    fileHeader.bfSize = fileHeader.bfOffBits + nImage;
    WriteHuge(ar, &fileHeader, sizeof fileHeader);
    WriteHuge(ar, lock.get(), kInfoHeaderSize + nTable + nImage);
    return TRUE;
}

// ar.Close flushes the archive before the file is closed, and any exception yields FALSE.
BOOL COXDIB::Write(CFile* pFile, BOOL bCloseFile) {
    BOOL bResult = FALSE;
    try {
        CArchive ar(pFile, CArchive::store, 4096);
        bResult = Write(ar);
        ar.Close();
        if (bCloseFile)
            pFile->Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return bResult;
}

BOOL COXDIB::WriteToFile(LPCTSTR lpszFileName) {
    CFile file;
    // modeCreate truncates an existing file of that name.
    if (!file.Open(lpszFileName, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return FALSE;
    if (!Write(&file, FALSE)) {
        file.Abort();
        return FALSE;
    }
    return TRUE;
}

// The results are discarded; a failed load still leaves the object empty.
void COXDIB::Serialize(CArchive& ar) {
    if (ar.IsLoading())
        Read(ar);
    else
        Write(ar);
}

// Rounds the depth to a supported one: 0-1 become 1, 2-4 become 4, 5-8 become 8, and anything
// above becomes 24 (16 becomes 24). Only 4 and 8 bits set biClrUsed, so a 1-bit header relies on
// GetNumColors' default of 2.
void COXDIB::InitBitmapInfoHeader(BITMAPINFOHEADER* pHeader, int nWidth, int nHeight, WORD nBitCount) {
    std::memset(pHeader, 0, sizeof *pHeader);
    pHeader->biSize = kInfoHeaderSize;
    pHeader->biWidth = nWidth;
    pHeader->biHeight = nHeight;
    pHeader->biPlanes = 1;
    pHeader->biCompression = BI_RGB;
    if (nBitCount < 2) {
        nBitCount = 1;
    } else if (nBitCount < 5) {
        nBitCount = 4;
        pHeader->biClrUsed = 16;
    } else if (nBitCount < 9) {
        nBitCount = 8;
        pHeader->biClrUsed = 256;
    } else {
        nBitCount = 24;
    }
    pHeader->biBitCount = nBitCount;
    pHeader->biSizeImage = static_cast<DWORD>(Stride(nBitCount, static_cast<ULONGLONG>(std::max(nWidth, 0))) *
                                              static_cast<ULONGLONG>(std::max(nHeight, 0)));
}

// Empties first, so a FALSE return leaves the object empty. A new block always reserves a full
// 1024-byte table, and no palette object is built, so m_pPalette stays null.
BOOL COXDIB::Create(WORD nBitCount, int nWidth, int nHeight) {
    Empty();
    if (nWidth < 1 || nHeight < 1 || nWidth > kMaxDimension || nHeight > kMaxDimension)
        return FALSE;
    // Taking max with 1 keeps a depth of 0 from sizing an empty image.
    const ULONGLONG nRequested = Stride(std::max<WORD>(nBitCount, 1), static_cast<ULONGLONG>(nWidth)) * static_cast<ULONGLONG>(nHeight);
    if (nRequested > kMaxImageBytes)
        return FALSE;
    BITMAPINFOHEADER header;
    InitBitmapInfoHeader(&header, nWidth, nHeight, nBitCount);
    // The bits are sized for the larger of the requested and the rounded depth. E.g. 16 bits, 10
    // wide gives 20 against 32 bytes per row, so 32 is used; this is what lets Rotate put 16 or 32
    // bits back in the same block.
    const SIZE_T nBlock = kInfoHeaderSize + kColourTableBytes + std::max<ULONGLONG>(nRequested, header.biSizeImage);
    HGLOBAL hBlock = GlobalAlloc(GHND, nBlock);
    if (hBlock == nullptr)
        return FALSE;
    {
        BlockLock lock(hBlock);
        std::memcpy(lock.get(), &header, sizeof header);
        auto* pTable = reinterpret_cast<DWORD*>(lock.get() + kInfoHeaderSize);
        WORD nColours = GetNumColors(lock.get());
        // Indexed tables repeat the 16 standard colours through every entry. A 1-bit table keeps
        // GHND's zeros.
        if (header.biBitCount != 1) {
            for (WORD i = 0; i < nColours; ++i)
                pTable[i] = kStandardColours[i % 16];
        }
    }
    m_hDIB = hBlock;
    return TRUE;
}

// Builds an empty DIB of the bitmap's depth and has GetDIBits fill it on the screen DC, with the
// optional palette realized. On failure it returns null and leaves the object empty. On success it
// returns the object's own block, which the object still owns.
HGLOBAL COXDIB::CreateFromBitmap(HBITMAP hBitmap, CPalette* pPalette) {
    Empty();
    BITMAP bm{};
    if (hBitmap == nullptr || GetObject(hBitmap, sizeof bm, &bm) == 0)
        return nullptr;
    if (!Create(static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel), bm.bmWidth, bm.bmHeight))
        return nullptr;
    ScreenDC screen;
    HPALETTE hOldPalette = nullptr;
    if (pPalette != nullptr) {
        hOldPalette = ::SelectPalette(screen.get(), static_cast<HPALETTE>(*pPalette), FALSE);
        ::RealizePalette(screen.get());
    }
    int nLines = 0;
    {
        BlockLock lock(m_hDIB);
        nLines = GetDIBits(screen.get(), hBitmap, 0, static_cast<UINT>(bm.bmHeight), GetBits(lock.get()),
                           reinterpret_cast<LPBITMAPINFO>(lock.get()), DIB_RGB_COLORS);
    }
    if (hOldPalette != nullptr)
        ::SelectPalette(screen.get(), hOldPalette, TRUE);
    if (nLines == 0) {
        Empty();
        return nullptr;
    }
    if (pPalette != nullptr)
        MapColors(pPalette, FALSE);
    InitPalette();
    return m_hDIB;
}

// Draws the icon at cx×cy into a display-compatible bitmap, then captures that. Once the display
// DC exists, the temporary bitmap and DCs are deleted on every path.
HGLOBAL COXDIB::CreateFromIcon(HICON hIcon, int cx, int cy, CPalette* pPalette) {
    Empty();
    if (hIcon == nullptr || cx < 1 || cy < 1)
        return nullptr;
    HDC hDisplay = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    if (hDisplay == nullptr)
        return nullptr;
    HDC hMem = CreateCompatibleDC(hDisplay);
    HBITMAP hBitmap = CreateCompatibleBitmap(hDisplay, cx, cy);
    HGLOBAL hResult = nullptr;
    if (hMem != nullptr && hBitmap != nullptr) {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        DrawIconEx(hMem, 0, 0, hIcon, cx, cy, 0, nullptr, DI_NORMAL);
        SelectObject(hMem, hOld);
        hResult = CreateFromBitmap(hBitmap, pPalette);
    }
    if (hBitmap != nullptr)
        DeleteObject(hBitmap);
    if (hMem != nullptr)
        DeleteDC(hMem);
    DeleteDC(hDisplay);
    return hResult;
}

// Turns a bitmap resource into a device-dependent bitmap on the screen DC, then back into a DIB
// through CreateFromBitmap. The realized palette is the resource's own or, on a display with a
// 256-entry palette, a halftone one.
BOOL COXDIB::LoadFromResource(LPCTSTR lpszResourceName, HINSTANCE hInstance) {
    if (hInstance == nullptr)
        hInstance = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    if (hInstance == nullptr)
        return FALSE;
    HRSRC hResource = ::FindResource(hInstance, lpszResourceName, RT_BITMAP);
    if (hResource == nullptr)
        return FALSE;
    HGLOBAL hLoaded = ::LoadResource(hInstance, hResource);
    const auto* pInfo = hLoaded != nullptr ? static_cast<const BITMAPINFO*>(::LockResource(hLoaded)) : nullptr;
    const DWORD nResourceSize = ::SizeofResource(hInstance, hResource);
    if (pInfo == nullptr || nResourceSize < kInfoHeaderSize || pInfo->bmiHeader.biSize != kInfoHeaderSize) {
        if (hLoaded != nullptr)
            ::FreeResource(hLoaded);
        return FALSE;
    }
    int nColours = 0;
    CPalette* pPalette = CreateDIBPalette(pInfo, &nColours);
    ScreenDC screen;
    if (pPalette == nullptr && GetDeviceCaps(screen.get(), SIZEPALETTE) == 256) {
        pPalette = new CPalette;
        if (!pPalette->Attach(::CreateHalftonePalette(screen.get()))) {
            delete pPalette;
            pPalette = nullptr;
        }
    }
    HPALETTE hOldPalette = nullptr;
    if (pPalette != nullptr) {
        hOldPalette = ::SelectPalette(screen.get(), static_cast<HPALETTE>(*pPalette), FALSE);
        ::RealizePalette(screen.get());
    }
    HBITMAP hBitmap = nullptr;
    // The bits are used only when header and table fit inside the resource. E.g. 8 bits with 256
    // colours needs at least 1064 bytes.
    if (static_cast<ULONGLONG>(kInfoHeaderSize) + static_cast<ULONGLONG>(nColours) * sizeof(RGBQUAD) <= nResourceSize) {
        const BYTE* pBits = reinterpret_cast<const BYTE*>(pInfo) + kInfoHeaderSize + nColours * sizeof(RGBQUAD);
        hBitmap = CreateDIBitmap(screen.get(), &pInfo->bmiHeader, CBM_INIT, pBits, pInfo, DIB_RGB_COLORS);
    }
    if (hOldPalette != nullptr)
        ::SelectPalette(screen.get(), hOldPalette, TRUE);
    HGLOBAL hResult = hBitmap != nullptr ? CreateFromBitmap(hBitmap, pPalette) : nullptr;
    if (hBitmap != nullptr)
        DeleteObject(hBitmap);
    delete pPalette;
    ::FreeResource(hLoaded);
    return hResult != nullptr;
}

// Returns a new CBitmap that the caller must delete. The object's palette is realized into pDC for
// the conversion and the old one selected back.
CBitmap* COXDIB::MakeBitmap(CDC* pDC) {
    if (m_hDIB == nullptr || pDC == nullptr)
        return nullptr;
    BlockLock lock(m_hDIB);
    if (lock.get() == nullptr)
        return nullptr;
    HPALETTE hOld = nullptr;
    if (m_pPalette != nullptr) {
        hOld = ::SelectPalette(pDC->GetSafeHdc(), static_cast<HPALETTE>(*m_pPalette), FALSE);
        ::RealizePalette(pDC->GetSafeHdc());
    }
    HBITMAP hBitmap = CreateDIBitmap(pDC->GetSafeHdc(), lock.header(), CBM_INIT, GetBits(lock.get()),
                                     reinterpret_cast<const BITMAPINFO*>(lock.get()), DIB_RGB_COLORS);
    if (hOld != nullptr)
        ::SelectPalette(pDC->GetSafeHdc(), hOld, TRUE);
    if (hBitmap == nullptr)
        return nullptr;
    auto* pBitmap = new CBitmap;
    pBitmap->Attach(hBitmap);
    return pBitmap;
}

// Accepts BI_RGB images only. For 1-bit images the table is set to black and white for the
// conversion, then restored. The new bitmap is selected into pDC, and the return value is a
// temporary CBitmap wrapper for the bitmap it replaced.
CBitmap* COXDIB::SelectIntoDC(CDC* pDC, CSize* pSize) {
    if (m_hDIB == nullptr || pDC == nullptr)
        return nullptr;
    DWORD nCompression = 0;
    {
        BlockLock lock(m_hDIB);
        nCompression = lock.header()->biSize == kInfoHeaderSize ? lock.header()->biCompression : BI_RGB;
    }
    if (nCompression != BI_RGB)
        return nullptr;
    COLORREF clrFore = 0, clrBack = 0;
    const BOOL bMono = GetMonochromeColors(clrFore, clrBack);
    if (bMono)
        SetMonochromeColors(RGB(0, 0, 0), RGB(255, 255, 255));
    HBITMAP hBitmap = nullptr;
    {
        BlockLock lock(m_hDIB);
        HPALETTE hOld = nullptr;
        if (m_pPalette != nullptr) {
            hOld = ::SelectPalette(pDC->GetSafeHdc(), static_cast<HPALETTE>(*m_pPalette), TRUE);
            ::RealizePalette(pDC->GetSafeHdc());
        }
        hBitmap = CreateDIBitmap(pDC->GetSafeHdc(), lock.header(), CBM_INIT, GetBits(lock.get()),
                                 reinterpret_cast<const BITMAPINFO*>(lock.get()), DIB_RGB_COLORS);
        if (hOld != nullptr)
            ::SelectPalette(pDC->GetSafeHdc(), hOld, TRUE);
    }
    if (bMono)
        SetMonochromeColors(clrFore, clrBack);
    if (hBitmap == nullptr)
        return nullptr;
    if (pSize != nullptr)
        *pSize = GetSize();
    HGDIOBJ hPrevious = ::SelectObject(pDC->GetSafeHdc(), hBitmap);
    return CBitmap::FromHandle(static_cast<HBITMAP>(hPrevious));
}

void COXDIB::SetMonochromeColors(COLORREF clrFore, COLORREF clrBack) {
    BlockLock lock(m_hDIB);
    if (lock.get() == nullptr || GetBitCount(lock.get()) != 1)
        return;
    // COLORREF keeps red in the low byte, while table entries store blue first.
    auto toQuad = [](COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; };
    if (IsInfoHeader(lock.get())) {
        auto* pTable = reinterpret_cast<RGBQUAD*>(lock.get() + kInfoHeaderSize);
        // Entry 0 takes the foreground colour and entry 1 the background.
        pTable[0] = toQuad(clrFore);
        pTable[1] = toQuad(clrBack);
    } else {
        auto* pTable = reinterpret_cast<RGBTRIPLE*>(lock.get() + kCoreHeaderSize);
        pTable[0] = RGBTRIPLE{GetBValue(clrFore), GetGValue(clrFore), GetRValue(clrFore)};
        pTable[1] = RGBTRIPLE{GetBValue(clrBack), GetGValue(clrBack), GetRValue(clrBack)};
    }
}

BOOL COXDIB::GetMonochromeColors(COLORREF& clrFore, COLORREF& clrBack) const {
    BlockLock lock(m_hDIB);
    if (lock.get() == nullptr || GetBitCount(lock.get()) != 1)
        return FALSE;
    if (IsInfoHeader(lock.get())) {
        const auto* pTable = reinterpret_cast<const RGBQUAD*>(lock.get() + kInfoHeaderSize);
        clrFore = RGB(pTable[0].rgbRed, pTable[0].rgbGreen, pTable[0].rgbBlue);
        clrBack = RGB(pTable[1].rgbRed, pTable[1].rgbGreen, pTable[1].rgbBlue);
    } else {
        const auto* pTable = reinterpret_cast<const RGBTRIPLE*>(lock.get() + kCoreHeaderSize);
        clrFore = RGB(pTable[0].rgbtRed, pTable[0].rgbtGreen, pTable[0].rgbtBlue);
        clrBack = RGB(pTable[1].rgbtRed, pTable[1].rgbtGreen, pTable[1].rgbtBlue);
    }
    return TRUE;
}

// Overwrites the colour table in place. It refuses images with no table, and info headers whose
// three entries are BI_BITFIELDS masks.
BOOL COXDIB::MapColors(CPalette* pPalette, BOOL bAsIndices) {
    BlockLock lock(m_hDIB);
    if (lock.get() == nullptr)
        return FALSE;
    const WORD nColours = GetNumColors(lock.get());
    if (nColours == 0)
        return FALSE;
    if (IsInfoHeader(lock.get()) && nColours == 3 && lock.header()->biCompression == BI_BITFIELDS)
        return FALSE;
    BYTE* pTable = reinterpret_cast<BYTE*>(lock.get()) + *reinterpret_cast<const DWORD*>(lock.get());
    // Turns the table into WORD indices 0..n-1, the DIB_PAL_COLORS layout.
    if (bAsIndices) {
        auto* pIndices = reinterpret_cast<WORD*>(pTable);
        for (WORD i = 0; i < nColours; ++i)
            pIndices[i] = i;
        return TRUE;
    }
    HPALETTE hPalette = pPalette != nullptr ? static_cast<HPALETTE>(*pPalette)
                                            : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY entries[256] = {};
    // Copies from pPalette or the stock default palette, stopping at whichever runs out first.
    UINT nEntries = std::min<UINT>(GetPaletteEntries(hPalette, 0, 256, entries), nColours);
    const bool bInfo = IsInfoHeader(lock.get());
    for (UINT i = 0; i < nEntries; ++i) {
        if (bInfo)
            reinterpret_cast<RGBQUAD*>(pTable)[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
        else
            reinterpret_cast<RGBTRIPLE*>(pTable)[i] = RGBTRIPLE{entries[i].peBlue, entries[i].peGreen, entries[i].peRed};
    }
    return TRUE;
}

// Builds a CPalette from the table after the given header. The reader has no block, so
// GetNumColors reads only lpbi. It returns a new palette the caller owns, or null when there is no
// table or creation fails; *pnColors gets the count in every case.
CPalette* COXDIB::CreateDIBPalette(const BITMAPINFO* pInfo, int* pnColors) {
    if (pnColors != nullptr)
        *pnColors = 0;
    if (pInfo == nullptr)
        return nullptr;
    COXDIB reader;
    LPCSTR lpbi = reinterpret_cast<LPCSTR>(pInfo);
    const WORD nColours = reader.GetNumColors(lpbi);
    if (pnColors != nullptr)
        *pnColors = nColours;
    if (nColours == 0)
        return nullptr;
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * nColours);
    auto* pLog = reinterpret_cast<LOGPALETTE*>(storage.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = nColours;
    const BYTE* pTable = reinterpret_cast<const BYTE*>(lpbi) + *reinterpret_cast<const DWORD*>(lpbi);
    const bool bInfo = IsInfoHeader(lpbi);
    for (WORD i = 0; i < nColours; ++i) {
        PALETTEENTRY& e = pLog->palPalEntry[i];
        if (bInfo) {
            const auto& q = reinterpret_cast<const RGBQUAD*>(pTable)[i];
            e = PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
        } else {
            const auto& t = reinterpret_cast<const RGBTRIPLE*>(pTable)[i];
            e = PALETTEENTRY{t.rgbtRed, t.rgbtGreen, t.rgbtBlue, 0};
        }
    }
    auto* pPalette = new CPalette;
    if (!pPalette->CreatePalette(pLog)) {
        delete pPalette;
        return nullptr;
    }
    return pPalette;
}

// Replaces the palette. No block, or no table, returns TRUE with no palette. If an indexed image's
// palette cannot be made, the whole object is emptied and FALSE returned, after the lock scope has
// ended.
BOOL COXDIB::InitPalette() {
    delete m_pPalette;
    m_pPalette = nullptr;
    bool bFailed = false;
    {
        BlockLock lock(m_hDIB);
        if (lock.get() == nullptr || GetNumColors(lock.get()) == 0)
            return TRUE;
        m_pPalette = CreateDIBPalette(reinterpret_cast<const BITMAPINFO*>(lock.get()));
        bFailed = m_pPalette == nullptr;
    }
    if (bFailed)
        Empty();
    return bFailed ? FALSE : TRUE;
}

// Works only on palette displays. It copies the current hardware entries, counting SIZEPALETTE or,
// when that is 0, NUMCOLORS, and refuses counts over 256.
BOOL COXDIB::CreateSystemPalette(CPalette* pPalette) {
    if (pPalette == nullptr)
        return FALSE;
    ScreenDC screen;
    if ((GetDeviceCaps(screen.get(), RASTERCAPS) & RC_PALETTE) == 0)
        return FALSE;
    int nEntries = GetDeviceCaps(screen.get(), SIZEPALETTE);
    if (nEntries == 0)
        nEntries = GetDeviceCaps(screen.get(), NUMCOLORS);
    if (nEntries <= 0 || nEntries > 256)
        return FALSE;
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<size_t>(nEntries));
    auto* pLog = reinterpret_cast<LOGPALETTE*>(storage.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = static_cast<WORD>(nEntries);
    GetSystemPaletteEntries(screen.get(), 0, static_cast<UINT>(nEntries), pLog->palPalEntry);
    return pPalette->CreatePalette(pLog);
}

BOOL COXDIB::CreateHalftonePalette(CPalette* pPalette) {
    if (pPalette == nullptr)
        return FALSE;
    ScreenDC screen;
    int nColours = GetDeviceCaps(screen.get(), SIZEPALETTE);
    if (nColours == 0)
        nColours = GetDeviceCaps(screen.get(), NUMCOLORS);
    // Returns FALSE unless the display reports at least 256 palette entries or colours.
    if (nColours < 256)
        return FALSE;
    HPALETTE hPalette = ::CreateHalftonePalette(screen.get());
    return hPalette != nullptr && pPalette->Attach(hPalette);
}

// Realizes 256 black PC_NOCOLLAPSE entries on the screen DC, each taking its own system palette
// slot. It then selects the old palette back and deletes the temporary one.
void COXDIB::ClearSystemPalette() {
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * 256);
    auto* pLog = reinterpret_cast<LOGPALETTE*>(storage.data());
    pLog->palVersion = 0x300;
    pLog->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
        pLog->palPalEntry[i] = PALETTEENTRY{0, 0, 0, PC_NOCOLLAPSE};
    HPALETTE hPalette = ::CreatePalette(pLog);
    if (hPalette == nullptr)
        return;
    ScreenDC screen;
    HPALETTE hOld = ::SelectPalette(screen.get(), hPalette, FALSE);
    ::RealizePalette(screen.get());
    ::SelectPalette(screen.get(), hOld, FALSE);
    DeleteObject(hPalette);
}

// Gives the padding bytes at the end of each row. E.g. 24 bits by 5 pixels uses 15 of a 16-byte
// stride, giving 1; 1 bit by 9 pixels uses 2 of 4, giving 2.
int COXDIB::GetRowFillBytes(int nBitCount, int nWidth) {
    const long long nBits = static_cast<long long>(nBitCount) * nWidth;
    const long long nUsed = (nBits + 7) / 8;
    return static_cast<int>(Stride(static_cast<ULONGLONG>(nBitCount), static_cast<ULONGLONG>(nWidth)) - nUsed);
}

// Replaces the block only when the resized copy was built; on failure the image is unchanged.
BOOL COXDIB::Resize(int nWidth, int nHeight) {
    HGLOBAL hResized = ResizedBlock(nWidth, nHeight);
    if (hResized == nullptr)
        return FALSE;
    GlobalFree(m_hDIB);
    m_hDIB = hResized;
    return TRUE;
}

// Scales by nearest neighbour: each source column and row is repeated the number of times given by
// RepeatCounts. Each kept row is assembled once in a buffer, then copied once per repeat. Only
// uncompressed, bottom-up images of 8 bits or more are handled.
HGLOBAL COXDIB::ResizedBlock(int nWidth, int nHeight) const {
    if (m_hDIB == nullptr || nWidth < 1 || nHeight < 1 || nWidth > kMaxDimension || nHeight > kMaxDimension)
        return nullptr;
    BlockLock lock(m_hDIB);
    if (lock.get() == nullptr || !IsInfoHeader(lock.get()))
        return nullptr;
    const BITMAPINFOHEADER source = *lock.header();
    // Pixels are moved whole bytes at a time; compressed bits are not pixels.
    if (source.biBitCount < 8 || !IsUncompressed(source.biCompression) || source.biHeight < 1)
        return nullptr;
    const int nPixelBytes = source.biBitCount / 8;
    // Rounds the row's bytes up to a multiple of 4: 24 bits by 5 pixels is 15 bytes, giving 16.
    const ULONGLONG nNewStride = ((static_cast<ULONGLONG>(source.biBitCount) * nWidth / 8) + 3) & ~3ull;
    const ULONGLONG nNewImage = nNewStride * static_cast<ULONGLONG>(nHeight);
    if (nNewImage > kMaxImageBytes)
        return nullptr;
    DWORD nTable = GetPaletteSize(lock.get());
    // Bitfield images with no counted table still carry three DWORD masks after the header, and
    // these are copied too.
    if (source.biCompression == BI_BITFIELDS && nTable == 0)
        nTable = 3 * sizeof(DWORD);
    OwnedBlock block(GlobalAlloc(GHND, kInfoHeaderSize + nTable + nNewImage));
    if (block.get() == nullptr)
        return nullptr;
    {
        BlockLock to(block.get());
        std::memcpy(to.get(), lock.get(), kInfoHeaderSize + nTable);
        BITMAPINFOHEADER* pHeader = to.header();
        pHeader->biWidth = nWidth;
        pHeader->biHeight = nHeight;
        pHeader->biSizeImage = static_cast<DWORD>(nNewImage);

        const std::vector<int> columns = RepeatCounts(source.biWidth, nWidth);
        const std::vector<int> rows = RepeatCounts(source.biHeight, nHeight);
        const ULONGLONG nOldStride = Stride(source.biBitCount, static_cast<ULONGLONG>(source.biWidth));
        const BYTE* pFrom = reinterpret_cast<const BYTE*>(lock.get()) + kInfoHeaderSize + nTable;
        BYTE* pTo = reinterpret_cast<BYTE*>(to.get()) + kInfoHeaderSize + nTable;
        std::vector<BYTE> row(static_cast<size_t>(nNewStride));
        int nWritten = 0;
        for (int r = 0; r < source.biHeight && nWritten < nHeight; ++r) {
            // A zero count drops this source row entirely.
            if (rows[static_cast<size_t>(r)] <= 0)
                continue;
            const BYTE* pSourceRow = pFrom + nOldStride * static_cast<ULONGLONG>(r);
            size_t nAt = 0;
            for (int c = 0; c < source.biWidth; ++c) {
                // The bound on nAt keeps a row from running past the new stride.
                for (int k = 0; k < columns[static_cast<size_t>(c)] && nAt + nPixelBytes <= row.size(); ++k) {
                    std::memcpy(&row[nAt], pSourceRow + static_cast<size_t>(c) * nPixelBytes, static_cast<size_t>(nPixelBytes));
                    nAt += static_cast<size_t>(nPixelBytes);
                }
            }
            for (int k = 0; k < rows[static_cast<size_t>(r)] && nWritten < nHeight; ++k, ++nWritten)
                std::memcpy(pTo + nNewStride * static_cast<ULONGLONG>(nWritten), row.data(), row.size());
        }
    }
    return block.release();
}

// Takes angles that are multiples of 90, normalised into 0..359, so -90 becomes 270. The image is
// copied into source first, then Create rebuilds this object at the new size, and every pixel is
// written to its mapped place. Once Create has run, a failure leaves the object empty.
BOOL COXDIB::Rotate(int nAngle, BOOL bMirrorRows, BOOL bMirrorColumns) {
    if (m_hDIB == nullptr || nAngle % 90 != 0)
        return FALSE;
    nAngle %= 360;
    if (nAngle < 0)
        nAngle += 360;
    if (nAngle == 0 && !bMirrorRows && !bMirrorColumns)
        return TRUE;

    COXDIB source(*this);
    if (source.IsEmpty())
        return FALSE;
    BlockLock from(source.m_hDIB);
    const BITMAPINFOHEADER header = *from.header();
    if (!IsInfoHeader(from.get()) || !IsUncompressed(header.biCompression) || header.biHeight < 1)
        return FALSE;
    const WORD nBits = header.biBitCount;
    const int W = header.biWidth;
    const int H = header.biHeight;
    const bool bSwap = nAngle == 90 || nAngle == 270;
    // Width and height swap for 90 and 270 degrees.
    const int nDestWidth = bSwap ? H : W;
    const int nDestHeight = bSwap ? W : H;
    if (!Create(nBits, nDestWidth, nDestHeight))
        return FALSE;
    BlockLock to(m_hDIB);
    if (nBits == 16 || nBits == 32) {
        // Create raises these to 24 bits; they keep their own depth (the block is
        // sized for the requested depth).
        to.header()->biBitCount = nBits;
        to.header()->biSizeImage = static_cast<DWORD>(Stride(nBits, static_cast<ULONGLONG>(nDestWidth)) * static_cast<ULONGLONG>(nDestHeight));
    }
    if (nBits <= 8) {
        // Indexed images take the source table, capped at the 1024 bytes Create reserves.
        const DWORD nCopy = std::min<DWORD>(source.GetPaletteSize(from.get()), kColourTableBytes);
        std::memcpy(to.get() + kInfoHeaderSize, from.get() + kInfoHeaderSize, nCopy);
    }
    const ULONGLONG nSourceStride = Stride(nBits, static_cast<ULONGLONG>(W));
    const ULONGLONG nDestStride = Stride(nBits, static_cast<ULONGLONG>(nDestWidth));
    const BYTE* pSource = reinterpret_cast<const BYTE*>(source.GetBits(from.get()));
    BYTE* pDest = reinterpret_cast<BYTE*>(GetBits(to.get()));
    for (int r = 0; r < H; ++r) {
        const BYTE* pRow = pSource + nSourceStride * static_cast<ULONGLONG>(r);
        for (int c = 0; c < W; ++c) {
            int R = 0, C = 0;
            switch (nAngle) {
            case 0:
                R = bMirrorRows ? nDestHeight - r - 1 : r;
                C = bMirrorColumns ? nDestWidth - c - 1 : c;
                break;
            // E.g. 90 degrees with W=3 and H=2, unmirrored: source pixel (row 0, column 0) lands
            // at row 3-0-1 = 2, column 0.
            case 90:
                R = bMirrorRows ? c : nDestHeight - c - 1;
                C = bMirrorColumns ? nDestWidth - r - 1 : r;
                break;
            case 180:
                R = bMirrorRows ? r : nDestHeight - r - 1;
                C = bMirrorColumns ? c : nDestWidth - c - 1;
                break;
            default:
                R = bMirrorRows ? nDestHeight - c - 1 : c;
                C = bMirrorColumns ? r : nDestWidth - r - 1;
                break;
            }
            SetPixelValue(pDest + nDestStride * static_cast<ULONGLONG>(R), C, nBits, GetPixelValue(pRow, c, nBits));
        }
    }
    return TRUE;
}

// Converts 24- or 32-bit uncompressed images into 8-bit indices on a 6×6×6 cube, with ordered
// dithering, and uses the halftone palette as the table.
BOOL COXDIB::HalftoneTo8Bit() {
    if (m_hDIB == nullptr)
        return FALSE;
    BITMAPINFOHEADER header{};
    {
        BlockLock lock(m_hDIB);
        if (!IsInfoHeader(lock.get()))
            return FALSE;
        header = *lock.header();
    }
    if ((header.biBitCount != 24 && header.biBitCount != 32) || !IsUncompressed(header.biCompression) || header.biHeight < 1)
        return FALSE;

    CPalette halftone;
    {
        ScreenDC screen;
        HPALETTE hPalette = ::CreateHalftonePalette(screen.get());
        if (hPalette == nullptr || !halftone.Attach(hPalette))
            return FALSE;
    }
    // Cube index 36 b + 6 g + r: taken as it stands when the palette is laid out as
    // the cube, else placed on the palette's entry of that colour.
    PALETTEENTRY second{};
    halftone.GetPaletteEntries(1, 1, &second);
    BYTE remap[256];
    const bool bIdentity = second.peRed == 44 && second.peGreen == 0 && second.peBlue == 0;
    for (int i = 0; i < 256; ++i) {
        if (bIdentity || i >= 216) {
            remap[i] = static_cast<BYTE>(i);
            continue;
        }
        const int r = i % 6, g = (i / 6) % 6, b = i / 36;
        remap[i] = static_cast<BYTE>(halftone.GetNearestPaletteIndex(RGB(r * 51, g * 51, b * 51)));
    }

    COXDIB target;
    if (!target.Create(8, header.biWidth, header.biHeight))
        return FALSE;
    target.MapColors(&halftone, FALSE);
    {
        BlockLock from(m_hDIB);
        BlockLock to(target.m_hDIB);
        const int nPixelBytes = header.biBitCount / 8;
        const ULONGLONG nFromStride = Stride(header.biBitCount, static_cast<ULONGLONG>(header.biWidth));
        const ULONGLONG nToStride = Stride(8, static_cast<ULONGLONG>(header.biWidth));
        const BYTE* pFrom = reinterpret_cast<const BYTE*>(GetBits(from.get()));
        BYTE* pTo = reinterpret_cast<BYTE*>(target.GetBits(to.get()));
        // Gives a channel's cube level: v/51, plus one when the remainder beats the threshold.
        // E.g. v = 130 with threshold 20 gives 2, remainder 28 > 20, so level 3; 255 gives level
        // 5.
        auto level = [](int v, int threshold) { return v / 51 + (v % 51 > threshold ? 1 : 0); };
        for (int y = 0; y < header.biHeight; ++y) {
            const BYTE* pRow = pFrom + nFromStride * static_cast<ULONGLONG>(y);
            BYTE* pOut = pTo + nToStride * static_cast<ULONGLONG>(y);
            for (int x = 0; x < header.biWidth; ++x) {
                const BYTE* p = pRow + static_cast<size_t>(x) * nPixelBytes;
                const int t = kDither[x % 8][y % 8];
                // p[0] is blue, so blue weighs 36 and red 1, matching the cube index; the largest
                // index is 215.
                const int index = 36 * level(p[0], t) + 6 * level(p[1], t) + level(p[2], t);
                pOut[x] = remap[index];
            }
        }
    }
    // The old block is replaced only after the whole conversion has succeeded. InitPalette then
    // builds the palette from the halftone table.
    Empty();
    m_hDIB = target.Detach();
    InitPalette();
    return TRUE;
}

// Draws rectSrc of the image into rectDest. Unscaled copies under MM_TEXT use SetDIBitsToDevice,
// and every other case uses StretchDIBits. It returns that call's scan-line count, which is 0 on
// failure.
BOOL COXDIB::Paint(CDC* pDC, const CRect& rectDest, const CRect& rectSrc) {
    if (m_hDIB == nullptr || pDC == nullptr)
        return 0;
    BlockLock lock(m_hDIB);
    if (lock.get() == nullptr)
        return 0;
    HDC hDC = pDC->GetSafeHdc();
    HPALETTE hOld = nullptr;
    if (m_pPalette != nullptr) {
        hOld = ::SelectPalette(hDC, static_cast<HPALETTE>(*m_pPalette), FALSE);
        ::RealizePalette(hDC);
    }
    ::SetStretchBltMode(hDC, COLORONCOLOR);
    const CSize size = GetSize(lock.get());
    const auto* pInfo = reinterpret_cast<const BITMAPINFO*>(lock.get());
    LPSTR pBits = GetBits(lock.get());
    int nResult = 0;
    if (rectDest.Width() == rectSrc.Width() && rectDest.Height() == rectSrc.Height() && ::GetMapMode(hDC) == MM_TEXT) {
        // Source rows count from the bottom of the DIB, so the top-based rectSrc is flipped. E.g.
        // an image 100 high with top 10 and height 30 gives 100-10-30 = 60.
        nResult = SetDIBitsToDevice(hDC, rectDest.left, rectDest.top, static_cast<DWORD>(rectDest.Width()),
                                    static_cast<DWORD>(rectDest.Height()), rectSrc.left,
                                    size.cy - rectSrc.top - rectSrc.Height(), 0, static_cast<UINT>(size.cy), pBits,
                                    pInfo, DIB_RGB_COLORS);
    } else {
        nResult = StretchDIBits(hDC, rectDest.left, rectDest.top, rectDest.Width(), rectDest.Height(), rectSrc.left,
                                rectSrc.top, rectSrc.Width(), rectSrc.Height(), pBits, pInfo, DIB_RGB_COLORS, SRCCOPY);
    }
    if (hOld != nullptr)
        ::SelectPalette(hDC, hOld, TRUE);
    return nResult;
}
