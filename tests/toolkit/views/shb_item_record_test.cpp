/*
 * Tests writing and reading a single item record. The record is laid out as a zero-terminated
 * label, a data word and an image count. Each image follows as a header (reserved word, list type,
 * stream size) and then its image-list stream. An extra-bytes size and the extra bytes come last,
 * every word being 32-bit little-endian with no gaps. The first test checks the exact layout and a
 * full read-back. The second hands damaged copies to the reader and expects each to be refused
 * with the output record left untouched.
 */
#include "toolkit/views/shb_item_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/image_list.h"

namespace {

// Appends the word low byte first: 7 becomes 07 00 00 00.
void PutRecordWord(std::vector<BYTE>& bytes, DWORD value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// Reassembles the little-endian word starting at byte offset at; the caller keeps at + 3 inside
// the vector.
DWORD RecordWordAt(const std::vector<BYTE>& bytes, size_t at) {
    return static_cast<DWORD>(bytes[at]) | (static_cast<DWORD>(bytes[at + 1]) << 8) |
           (static_cast<DWORD>(bytes[at + 2]) << 16) | (static_cast<DWORD>(bytes[at + 3]) << 24);
}

// Copies the block's bytes while it is locked and unlocks it before returning.
std::vector<BYTE> BlockBytes(HGLOBAL hGlobal) {
    const auto* p = static_cast<const BYTE*>(::GlobalLock(hGlobal));
    std::vector<BYTE> bytes(p, p + ::GlobalSize(hGlobal));
    ::GlobalUnlock(hGlobal);
    return bytes;
}

// A one-image list of a single colour.
std::unique_ptr<CImageList> OneImageList(int cx, COLORREF clr) {
    auto pList = std::make_unique<CImageList>();
    pList->Create(cx, cx, ILC_COLOR32 | ILC_MASK, 1, 1);
    CWindowDC dcScreen(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dcScreen, cx, cx);
    CDC dc;
    dc.CreateCompatibleDC(&dcScreen);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, cx, cx, clr);
    dc.SelectObject(pOld);
    // Magenta is the mask colour; the image is filled with another colour.
    pList->Add(&bitmap, RGB(255, 0, 255));
    return pList;
}

SHBItemRecord SampleItemRecord() {
    SHBItemRecord record;
    // Two images of different list types and three extra bytes exercise every part of the layout.
    record.strLabel = "Inbox";
    record.dwData = 0x11223344;
    SHBItemRecordImage normal;
    normal.dwListType = SHB_RECORD_NORMAL;
    normal.pImage = OneImageList(32, RGB(200, 60, 40));
    record.images.push_back(std::move(normal));
    SHBItemRecordImage small;
    small.dwListType = SHB_RECORD_SMALL;
    small.pImage = OneImageList(16, RGB(40, 120, 200));
    record.images.push_back(std::move(small));
    record.extra = {'x', 'y', 'z'};
    return record;
}

TEST(SHBItemRecordTest, TheRecordLaysOutItsFieldsInOrderWithoutGaps) {
    HGLOBAL hRecord = WriteSHBItemRecord(SampleItemRecord());
    ASSERT_NE(hRecord, nullptr);
    const std::vector<BYTE> bytes = BlockBytes(hRecord);
    ::GlobalFree(hRecord);

    ASSERT_GT(bytes.size(), 6u);
    EXPECT_EQ(std::memcmp(bytes.data(), "Inbox\0", 6), 0);
    // "Inbox" and its zero take 6 bytes, so the data word is at 6, the count at 10 and the first
    // image header at 14.
    size_t at = 6;
    EXPECT_EQ(RecordWordAt(bytes, at), 0x11223344u) << "data";
    EXPECT_EQ(RecordWordAt(bytes, at + 4), 2u) << "image count";
    at += 8;
    for (const auto& [type, side] : {std::pair<DWORD, DWORD>{0, 32}, std::pair<DWORD, DWORD>{1, 16}}) {
        EXPECT_EQ(RecordWordAt(bytes, at), 0u) << "reserved";
        EXPECT_EQ(RecordWordAt(bytes, at + 4), type) << "list type";
        const DWORD size = RecordWordAt(bytes, at + 8);
        at += 12;
        // For the 32-pixel image the expected stream size is the header bytes plus 32 * 32 * 5 =
        // 5120.
        EXPECT_EQ(size, corvale::gdi::kImageListHeaderBytes + side * side * 5) << "one masked image";
        EXPECT_EQ(RecordWordAt(bytes, at), 0x4C495643u) << "an image-list stream";
        EXPECT_EQ(RecordWordAt(bytes, at + 8), side);
        EXPECT_EQ(RecordWordAt(bytes, at + 24), 1u) << "of one image";
        // The next image header follows the stream directly, with no padding.
        at += size;
    }
    EXPECT_EQ(RecordWordAt(bytes, at), 3u) << "extra size";
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(at) + 4, bytes.end()), "xyz");
    // The extra bytes end the block exactly, with nothing after them.
    EXPECT_EQ(at + 4 + 3, bytes.size());

    SHBItemRecord back;
    ASSERT_TRUE(ReadSHBItemRecord(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.strLabel, "Inbox");
    EXPECT_EQ(back.dwData, 0x11223344u);
    ASSERT_EQ(back.images.size(), 2u);
    EXPECT_EQ(back.images[1].dwListType, static_cast<DWORD>(SHB_RECORD_SMALL));
    EXPECT_EQ(back.images[1].pImage->GetImageCount(), 1);
    EXPECT_EQ(back.extra, (std::vector<BYTE>{'x', 'y', 'z'}));
}

// Records from elsewhere: every damaged one is refused whole.
TEST(SHBItemRecordTest, DamagedRecordsAreRefused) {
    HGLOBAL hRecord = WriteSHBItemRecord(SampleItemRecord());
    const std::vector<BYTE> good = BlockBytes(hRecord);
    ::GlobalFree(hRecord);
    // Offset 14 + 8 is the first image's size word; its stream starts at 14 + 12.
    const size_t firstImageSize = RecordWordAt(good, 14 + 8);
    // After the first stream come the second image's 12-byte header and its stream, whose size
    // word is at offset 8 in that header.
    const size_t extraAt = 14 + 12 + firstImageSize + 12 + RecordWordAt(good, 14 + 12 + firstImageSize + 8);

    auto with = [&](size_t at, DWORD value) {
        std::vector<BYTE> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<BYTE>(value >> (8 * i));
        return bytes;
    };
    std::vector<BYTE> cutImage = good;
    // The first image's stream loses its last byte, the sizes around it still agreeing.
    cutImage.erase(cutImage.begin() + static_cast<long>(14 + 12 + firstImageSize - 1));
    // The first image's size word is lowered by one to match the shortened stream, so the offsets
    // still agree and only reading the stream itself can find the cut.
    cutImage = [&] {
        std::vector<BYTE> bytes = cutImage;
        const DWORD shorter = static_cast<DWORD>(firstImageSize - 1);
        for (int i = 0; i < 4; ++i)
            bytes[14 + 8 + static_cast<size_t>(i)] = static_cast<BYTE>(shorter >> (8 * i));
        return bytes;
    }();
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"label without its zero", std::vector<BYTE>{'I', 'n', 'b', 'o', 'x'}},
        {"label running to the block's end", std::vector<BYTE>(good.begin(), good.begin() + 5)},
        {"no data after the label", std::vector<BYTE>(good.begin(), good.begin() + 8)},
        {"image count 3", with(10, 3)},
        {"image size past the end", with(14 + 8, static_cast<DWORD>(good.size()))},
        {"list type 2", with(14 + 4, 2)},
        {"extra size 2^31", with(extraAt, 0x80000000u)},
        {"extra running past the end", with(extraAt, 4)},
        {"image stream cut short", cutImage},
        {"empty block", {}},
    };
    for (const Case& c : cases) {
        SHBItemRecord record;
        // A marker value that shows a refused read left the record as it was.
        record.strLabel = "untouched";
        EXPECT_FALSE(ReadSHBItemRecord(c.bytes.data(), c.bytes.size(), &record)) << c.name;
        EXPECT_EQ(record.strLabel, "untouched") << c.name;
    }

    // The smallest whole record: a label, data, no image, no extra.
    std::vector<BYTE> minimal{'a', 0};
    PutRecordWord(minimal, 7);
    PutRecordWord(minimal, 0);
    PutRecordWord(minimal, 0);
    SHBItemRecord record;
    EXPECT_TRUE(ReadSHBItemRecord(minimal.data(), minimal.size(), &record));
    EXPECT_EQ(record.strLabel, "a");
}

} // namespace
