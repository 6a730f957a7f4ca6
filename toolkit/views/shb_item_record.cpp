/*
 * Encodes a shortcut-bar item as a flat little-endian byte record in global memory and decodes it
 * back. WriteSHBItemRecord lays out the label and its zero, the item data, the image count, one
 * block per image (reserved word, list type, stream size and the image list's archive stream) and
 * the extra bytes after their count. ReadSHBItemRecord walks the same order with a running offset
 * and checks each size against the bytes left before copying. The shbrecord helpers do the word
 * packing and the image serialization, and the clipboard format number is registered once and then
 * cached.
 */
#include "toolkit/views/shb_item_record.h"

#include <cstring>
#include <limits>

#include "platform/core/archive.h"
#include "platform/core/file.h"

namespace shbrecord {

// Appends the four bytes low byte first, so 0x12345678 becomes 78 56 34 12.
void PutDword(std::vector<BYTE>& bytes, DWORD value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Reads a little-endian word at `at` when four bytes remain.
bool GetDword(const BYTE* pData, size_t nSize, size_t& at, DWORD* pValue) {
    // Written as a difference so a large `at` cannot overflow an addition; every caller in this
    // file keeps `at` no greater than nSize.
    if (nSize - at < 4)
        return false;
    *pValue = static_cast<DWORD>(pData[at]) | (static_cast<DWORD>(pData[at + 1]) << 8) |
              (static_cast<DWORD>(pData[at + 2]) << 16) | (static_cast<DWORD>(pData[at + 3]) << 24);
    // The offset moves only on success, so a failed read leaves it where it was.
    at += 4;
    return true;
}

// Serializes the list through an archive into memory; an empty vector means Write failed, and the
// caller then leaves that image out.
std::vector<BYTE> ImageBytes(CImageList* pImage) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        if (!pImage->Write(&ar))
            return {};
        // Closing flushes the archive's buffer into the file, so the length read below covers the
        // whole stream.
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

} // namespace shbrecord

// The format is registered on the first call only; the function-local static keeps its number for
// the rest of the process.
CLIPFORMAT GetSHBItemClipboardFormat() {
    static const CLIPFORMAT cfItem = static_cast<CLIPFORMAT>(::RegisterClipboardFormat(SHB_ITEM_FORMAT_NAME));
    return cfItem;
}

HGLOBAL WriteSHBItemRecord(const SHBItemRecord& record) {
    std::vector<BYTE> bytes(record.strLabel.GetString(),
                            record.strLabel.GetString() + record.strLabel.GetLength());
    bytes.push_back(0);
    shbrecord::PutDword(bytes, record.dwData);
    std::vector<std::vector<BYTE>> streams;
    std::vector<const SHBItemRecordImage*> written;
    for (const SHBItemRecordImage& image : record.images) {
        // Lists without a handle are skipped, and at most two images are written. streams and
        // written stay the same length because a failed stream is popped before its image is
        // counted.
        if (image.pImage == nullptr || image.pImage->GetSafeHandle() == nullptr ||
            written.size() == SHB_RECORD_MAXIMAGES)
            continue;
        streams.push_back(shbrecord::ImageBytes(image.pImage.get()));
        if (streams.back().empty()) {
            streams.pop_back();
            continue;
        }
        written.push_back(&image);
    }
    // The count is that of images that really have a stream, so the reader finds exactly that many
    // blocks.
    shbrecord::PutDword(bytes, static_cast<DWORD>(written.size()));
    for (size_t i = 0; i < written.size(); ++i) {
        shbrecord::PutDword(bytes, written[i]->dwReserved);
        shbrecord::PutDword(bytes, written[i]->dwListType);
        shbrecord::PutDword(bytes, static_cast<DWORD>(streams[i].size()));
        bytes.insert(bytes.end(), streams[i].begin(), streams[i].end());
    }
    shbrecord::PutDword(bytes, static_cast<DWORD>(record.extra.size()));
    bytes.insert(bytes.end(), record.extra.begin(), record.extra.end());

    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (hGlobal == nullptr)
        return nullptr;
    void* pBlock = ::GlobalLock(hGlobal);
    std::memcpy(pBlock, bytes.data(), bytes.size());
    ::GlobalUnlock(hGlobal);
    return hGlobal;
}

BOOL ReadSHBItemRecord(const BYTE* pData, size_t nSize, SHBItemRecord* pRecord) {
    if (pData == nullptr || pRecord == nullptr)
        return FALSE;
    // The label ends at the first zero inside the block; with no zero, the bytes are not a record.
    const void* pEnd = std::memchr(pData, 0, nSize);
    if (pEnd == nullptr)
        return FALSE;
    SHBItemRecord record;
    size_t at = static_cast<size_t>(static_cast<const BYTE*>(pEnd) - pData);
    record.strLabel = CString(reinterpret_cast<const char*>(pData), static_cast<int>(at));
    ++at;
    DWORD dwCount = 0;
    // A count above two is refused before any image is read.
    if (!shbrecord::GetDword(pData, nSize, at, &record.dwData) ||
        !shbrecord::GetDword(pData, nSize, at, &dwCount) || dwCount > SHB_RECORD_MAXIMAGES)
        return FALSE;
    for (DWORD n = 0; n < dwCount; ++n) {
        SHBItemRecordImage image;
        DWORD dwStreamSize = 0;
        if (!shbrecord::GetDword(pData, nSize, at, &image.dwReserved) ||
            !shbrecord::GetDword(pData, nSize, at, &image.dwListType) ||
            !shbrecord::GetDword(pData, nSize, at, &dwStreamSize) || image.dwListType > SHB_RECORD_SMALL ||
            dwStreamSize > nSize - at)
            return FALSE;
        // The stream is read from its own bytes only, so it cannot run into what follows.
        std::vector<BYTE> stream(pData + at, pData + at + dwStreamSize);
        CMemFile file(stream.data(), static_cast<UINT>(stream.size()));
        CArchive ar(&file, CArchive::load);
        image.pImage = std::make_unique<CImageList>();
        // An image stream that reads back as a list with no image also fails the whole record.
        if (!image.pImage->Read(&ar) || image.pImage->GetImageCount() < 1)
            return FALSE;
        at += dwStreamSize;
        record.images.push_back(std::move(image));
    }
    DWORD dwExtra = 0;
    // The extra count must fit the bytes left. Bytes after the extra ones are ignored, so a global
    // block larger than the record still reads.
    if (!shbrecord::GetDword(pData, nSize, at, &dwExtra) || dwExtra > nSize - at)
        return FALSE;
    record.extra.assign(pData + at, pData + at + dwExtra);
    *pRecord = std::move(record);
    return TRUE;
}

BOOL ReadSHBItemRecord(HGLOBAL hGlobal, SHBItemRecord* pRecord) {
    if (hGlobal == nullptr)
        return FALSE;
    const size_t nSize = ::GlobalSize(hGlobal);
    const auto* pData = static_cast<const BYTE*>(::GlobalLock(hGlobal));
    if (pData == nullptr)
        return FALSE;
    // The block stays locked only for the duration of the parse.
    const BOOL bRead = ReadSHBItemRecord(pData, nSize, pRecord);
    ::GlobalUnlock(hGlobal);
    return bRead;
}
