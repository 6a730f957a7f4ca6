/*
 * Checks that an image list written through a store archive reads back into the same bytes. It
 * also checks that reading a stream that is cut short, claims too many images, has a wrong first
 * byte or is empty fails and leaves no list handle. Written and ReadFrom wrap the list's Write and
 * Read around an in-memory file, one helper for each direction.
 */
#include "platform/mfc/image_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "afxwin.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"

namespace {

// Writes the list through an archive and gives back the bytes.
std::vector<BYTE> Written(CImageList& list) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(list.Write(&ar));
        ar.Close();
    }
    // The archive is closed in the inner block first, so all its buffered bytes are in the file
    // before the length is read.
    const auto length = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(length));
    return bytes;
}

// Reads a list from bytes through an archive.
BOOL ReadFrom(CImageList& list, std::vector<BYTE> bytes) {
    // The file reads from the by-value vector, which outlives the archive until the function
    // returns.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return list.Read(&ar);
}

TEST(CImageListTest, WrittenListsReadBackAndDamagedStreamsLeaveNoList) {
    CImageList list;
    ASSERT_TRUE(list.Create(8, 6, ILC_COLOR32 | ILC_MASK, 2, 1));
    CWindowDC dcScreen(nullptr);
    for (COLORREF clr : {RGB(200, 10, 10), RGB(10, 200, 10)}) {
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dcScreen, 8, 6);
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap* pOld = dc.SelectObject(&bitmap);
        // Magenta is the mask colour passed to Add, so only the 4x2 block of colour stays opaque.
        dc.FillSolidRect(0, 0, 8, 6, RGB(255, 0, 255));
        dc.FillSolidRect(2, 2, 4, 2, clr);
        dc.SelectObject(pOld);
        list.Add(&bitmap, RGB(255, 0, 255));
    }
    const std::vector<BYTE> bytes = Written(list);

    CImageList back;
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(back.GetImageCount(), 2);
    EXPECT_EQ(Written(back), bytes) << "the same pixels and masks";

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> cut(bytes.begin(), bytes.end() - 1);
    std::vector<BYTE> huge = bytes;
    // Read little-endian, bytes 24 to 27 become 0x80000000, which is the 2^31 in the case name.
    huge[24] = huge[25] = huge[26] = 0;
    huge[27] = 0x80;
    std::vector<BYTE> wrongMagic = bytes;
    // Flipping just the first byte leaves every later byte unchanged.
    wrongMagic[0] ^= 0xFF;
    for (const Case& c : {Case{"cut short", cut}, Case{"2^31 images", huge}, Case{"not a list", wrongMagic},
                          Case{"empty", {}}}) {
        CImageList damaged;
        EXPECT_FALSE(ReadFrom(damaged, c.bytes)) << c.name;
        EXPECT_EQ(damaged.GetSafeHandle(), nullptr) << c.name;
    }
}

} // namespace
