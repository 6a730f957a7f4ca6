// The byte record in which a shortcut-bar list item travels through drag and drop, under
// the clipboard format "Shortcut bar child window item": the label with its zero, the
// item's data, up to two one-image lists (normal and small) and the parent's extra bytes.
// A record may come from any window, so reading checks every size against the block.
#pragma once

#include <memory>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"

// The clipboard format's name and its registered number.
#define SHB_ITEM_FORMAT_NAME "Shortcut bar child window item"
CLIPFORMAT GetSHBItemClipboardFormat();

// Which image list an image of the record belongs to.
#define SHB_RECORD_NORMAL 0
#define SHB_RECORD_SMALL 1
#define SHB_RECORD_MAXIMAGES 2

struct SHBItemRecordImage {
    DWORD dwReserved = 0;
    DWORD dwListType = SHB_RECORD_NORMAL;
    std::unique_ptr<CImageList> pImage; // one image
};

struct SHBItemRecord {
    CString strLabel;
    DWORD dwData = 0;
    std::vector<SHBItemRecordImage> images;
    std::vector<BYTE> extra;
};

// The record as one global memory block (NULL when memory runs out). Images without a
// list are left out.
HGLOBAL WriteSHBItemRecord(const SHBItemRecord& record);
// FALSE, and the record untouched, when the bytes are not a whole, consistent record: a
// label without its zero inside the block, an image count above 2, a size running past
// the end, or an image stream that does not read back.
BOOL ReadSHBItemRecord(const BYTE* pData, size_t nSize, SHBItemRecord* pRecord);
// The same for a global memory block, bounded by its GlobalSize.
BOOL ReadSHBItemRecord(HGLOBAL hGlobal, SHBItemRecord* pRecord);
