/*
 * Tests COXDIB, a device-independent bitmap held as a global memory block of header, colour table
 * and bits. The tests cover reading and writing bitmap files, refusing malformed ones, rotating,
 * resizing, painting, converting to and from device bitmaps, and halftoning. MakeFile builds file
 * bytes from a FileSpec so each case changes only the fields it names, ReadBytes and WriteBytes
 * move bytes through a CMemFile, and DibView locks a copy of the block so the header, table and
 * bits can be inspected. Tests that need particular pixel values Detach the block, edit it, assign
 * the handle back and then free it, as FillPattern does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/gdi/canvas_fixture.h"
#include "toolkit/decor/dib.h"

using corvale::gdi::testing::MemoryCanvas;

namespace {

using Bytes = std::vector<BYTE>;

template <class T> void Put(Bytes& bytes, T value) {
    // Appends the in-memory bytes of value, so WORD, DWORD and LONG fields are laid out in host
    // byte order.
    const BYTE* p = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

// The fields of a bitmap file that the cases below vary.
struct FileSpec {
    // The file signature; the malformed cases alter it by one.
    WORD type = 0x4D42;
    DWORD headerSize = 40;
    // The default 3 x 2 image at 8 bits has rows of 3 bytes padded to 4, which is why bitsBytes
    // defaults to 8.
    LONG width = 3;
    LONG height = 2;
    WORD bitCount = 8;
    DWORD compression = BI_RGB;
    DWORD sizeImage = 0;
    DWORD clrUsed = 0;
    // The number of table entries actually written, independent of clrUsed.
    DWORD tableEntries = 256;
    DWORD offBits = 0;       // 0: right after the table
    DWORD gap = 0;           // bytes between the table and the bits
    DWORD bitsBytes = 8;     // bytes of pixel data actually in the file
};

Bytes MakeFile(const FileSpec& spec) {
    Bytes bytes;
    // A 12-byte header is the core format, whose table entries are 3 bytes instead of 4.
    const DWORD entryBytes = spec.headerSize == 12 ? 3 : 4;
    const DWORD tableBytes = spec.tableEntries * entryBytes;
    // The default offset is the 14-byte file header plus the info header, table and gap: 14 + 40 +
    // 1024 + 0 = 1078 for the default spec.
    const DWORD offBits = spec.offBits != 0 ? spec.offBits : 14 + spec.headerSize + tableBytes + spec.gap;
    Put<WORD>(bytes, spec.type);
    // The stated file size is the offset plus the bits, so a far-off offBits makes the stated size
    // too large as well.
    Put<DWORD>(bytes, offBits + spec.bitsBytes);
    Put<DWORD>(bytes, 0);
    Put<DWORD>(bytes, offBits);
    Put<DWORD>(bytes, spec.headerSize);
    // The core header stores width and height as 16-bit values, followed by planes and bit count.
    if (spec.headerSize == 12) {
        Put<WORD>(bytes, static_cast<WORD>(spec.width));
        Put<WORD>(bytes, static_cast<WORD>(spec.height));
        Put<WORD>(bytes, 1);
        Put<WORD>(bytes, spec.bitCount);
    } else {
        Put<LONG>(bytes, spec.width);
        Put<LONG>(bytes, spec.height);
        Put<WORD>(bytes, 1);
        Put<WORD>(bytes, spec.bitCount);
        Put<DWORD>(bytes, spec.compression);
        Put<DWORD>(bytes, spec.sizeImage);
        Put<LONG>(bytes, 0);
        Put<LONG>(bytes, 0);
        Put<DWORD>(bytes, spec.clrUsed);
        Put<DWORD>(bytes, 0);
        // Larger headers are padded with filler up to their stated size, capped at 124, so the
        // huge and 125-byte cases write only 124 header bytes.
        for (DWORD i = 40; i < spec.headerSize && i < 124; ++i)
            bytes.push_back(0xEE);
    }
    // Entry i holds blue i, green i + 1 and red i + 2, each truncated to a byte, so entry 200
    // reads 200, 201, 202.
    for (DWORD i = 0; i < spec.tableEntries; ++i) {
        bytes.push_back(static_cast<BYTE>(i));      // blue
        bytes.push_back(static_cast<BYTE>(i + 1));  // green
        bytes.push_back(static_cast<BYTE>(i + 2));  // red
        if (entryBytes == 4)
            bytes.push_back(0);
    }
    // The gap's filler bytes sit between the table and the bits.
    bytes.insert(bytes.end(), spec.gap, 0xCC);
    // The bits count up from 0x10, so the first byte is 0x10 and the eighth 0x17; tests check
    // these to see that the bits were found at the right offset.
    for (DWORD i = 0; i < spec.bitsBytes; ++i)
        bytes.push_back(static_cast<BYTE>(0x10 + i));
    return bytes;
}

BOOL ReadBytes(COXDIB& dib, const Bytes& bytes) {
    // The CMemFile works on the vector's own buffer; the const_cast is needed only for the
    // constructor's signature.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    return dib.Read(&file);
}

Bytes WriteBytes(COXDIB& dib) {
    CMemFile file;
    EXPECT_TRUE(dib.Write(&file));
    // After Write the file length is the number of bytes written; seeking back to the start reads
    // them all into the vector.
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// The block's header, table and bits, locked for the life of the view.
class DibView {
public:
    // The block comes from GetCopy and is unlocked and freed by the destructor, so the view never
    // locks the image's own block.
    explicit DibView(const COXDIB& dib) : m_hBlock(const_cast<COXDIB&>(dib).GetCopy()) {
        m_p = static_cast<BYTE*>(GlobalLock(m_hBlock));
        m_dib = &dib;
    }
    ~DibView() {
        GlobalUnlock(m_hBlock);
        GlobalFree(m_hBlock);
    }
    DibView(const DibView&) = delete;
    DibView& operator=(const DibView&) = delete;
    const BITMAPINFOHEADER& header() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(m_p); }
    // The table follows a 40-byte header, the header size every image here ends up with, as the
    // tests check.
    const RGBQUAD* table() const { return reinterpret_cast<const RGBQUAD*>(m_p + 40); }
    // GetBits is given the locked copy, so the pointer points into the view's block rather than
    // the image's.
    const BYTE* bits() const { return reinterpret_cast<const BYTE*>(m_dib->GetBits(reinterpret_cast<LPCSTR>(m_p))); }
    SIZE_T size() const { return GlobalSize(m_hBlock); }

private:
    HGLOBAL m_hBlock;
    BYTE* m_p;
    const COXDIB* m_dib;
};

// Gives the pixels of the image a pattern of varied values; the fill bits at the row
// ends stay zero.
void FillPattern(COXDIB& dib) {
    // Detach hands the block to the test, which assigns the handle back and frees it at the end.
    HGLOBAL h = dib.Detach();
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(p);
    BYTE* bits = reinterpret_cast<BYTE*>(dib.GetBits(reinterpret_cast<LPCSTR>(p)));
    const DWORD rowBits = static_cast<DWORD>(header->biBitCount * header->biWidth);
    // Rows are padded to a multiple of 32 bits; for example 13 pixels at 1 bit are 13 row bits, so
    // the stride is ((13 + 31) / 32) * 4 = 4 bytes.
    const DWORD stride = ((rowBits + 31) / 32) * 4;
    for (DWORD i = 0; i < header->biSizeImage; ++i) {
        // bit is the position of this byte's first bit within its row.
        const DWORD bit = (i % stride) * 8;
        BYTE value = static_cast<BYTE>(i * 7 + 3);
        // Bytes wholly past the row's pixels become zero, and a byte straddling the end keeps only
        // the high bits that belong to pixels: with 13 row bits the byte at bit 8 keeps 5 bits,
        // masked by 0xFF << 3, which is 0xF8 as a byte.
        if (bit >= rowBits)
            value = 0;
        else if (bit + 8 > rowBits)
            value = static_cast<BYTE>(value & (0xFF << (bit + 8 - rowBits)));
        bits[i] = value;
    }
    GlobalUnlock(h);
    dib = h;
    GlobalFree(h);
}

TEST(COXDIBTest, WrittenImagesReadBackByteForByte) {
    for (WORD bits : {1, 4, 8, 24}) {
        COXDIB dib;
        ASSERT_TRUE(dib.Create(bits, 13, 5));
        FillPattern(dib);
        const Bytes first = WriteBytes(dib);
        // The written file starts with the two signature bytes in this order.
        ASSERT_EQ(0x42, first[0]);
        ASSERT_EQ(0x4D, first[1]);
        COXDIB copy;
        ASSERT_TRUE(ReadBytes(copy, first)) << bits;
        EXPECT_EQ(bits, copy.GetBitCount());
        EXPECT_EQ(CSize(13, 5), copy.GetSize());
        const Bytes second = WriteBytes(copy);
        // Reading states the colour count of a 1-bit image (2), which Create leaves 0.
        ASSERT_EQ(first.size(), second.size());
        // Bytes 46 to 49 are biClrUsed (the 14-byte file header plus 32 bytes into the info
        // header), the only field allowed to differ.
        EXPECT_TRUE(std::equal(first.begin(), first.begin() + 46, second.begin())) << bits;
        EXPECT_TRUE(std::equal(first.begin() + 50, first.end(), second.begin() + 50)) << bits;
        COXDIB again;
        ASSERT_TRUE(ReadBytes(again, second));
        // A file written from a read image is stable: reading it and writing it again gives
        // identical bytes.
        EXPECT_EQ(second, WriteBytes(again)) << bits;
        // Only images of 8 bits or fewer get a palette.
        EXPECT_EQ(bits <= 8, copy.GetPalette() != nullptr);
    }
}

// A 12-byte core header with 3-byte entries reads back as a 40-byte info header with 4-byte
// entries whose reserved byte is 0, clrUsed stated as 256, and a block of 40 + 1024 + 8 bytes.
TEST(COXDIBTest, CoreHeaderReadsAsInfoHeaderWithQuadTable) {
    FileSpec spec;
    spec.headerSize = 12;
    spec.width = 4;
    spec.height = 2;
    // 4 pixels at 8 bits make exactly 4-byte rows, so 2 rows need 8 bytes.
    spec.bitsBytes = 8;
    COXDIB dib;
    ASSERT_TRUE(ReadBytes(dib, MakeFile(spec)));
    DibView view(dib);
    EXPECT_EQ(40u, view.header().biSize);
    EXPECT_EQ(256u, view.header().biClrUsed);
    EXPECT_EQ(256, dib.GetNumColors());
    EXPECT_EQ(1024, dib.GetPaletteSize());
    EXPECT_EQ(40u + 1024u + 8u, view.size());
    EXPECT_EQ(200, view.table()[200].rgbBlue);
    EXPECT_EQ(201, view.table()[200].rgbGreen);
    EXPECT_EQ(202, view.table()[200].rgbRed);
    EXPECT_EQ(0, view.table()[200].rgbReserved);
    EXPECT_EQ(0x10, view.bits()[0]);
    EXPECT_EQ(0x17, view.bits()[7]);
}

TEST(COXDIBTest, SizeImageZeroOrTooSmallIsComputed) {
    // A stated size of 0, or one below what the rows need (3 here), is replaced by the computed 8.
    for (DWORD stated : {0u, 3u}) {
        FileSpec spec;
        spec.sizeImage = stated;
        COXDIB dib;
        ASSERT_TRUE(ReadBytes(dib, MakeFile(spec))) << stated;
        DibView view(dib);
        EXPECT_EQ(8u, view.header().biSizeImage);  // 4-byte rows, 2 rows
        EXPECT_EQ(0x17, view.bits()[7]);
    }
}

// For a compressed image the stated biSizeImage is the only size there is, so the written file is
// 14 + 40 + 1024 + 6 bytes and the header keeps 6.
TEST(COXDIBTest, RleImageKeepsItsSizeWhenWritten) {
    FileSpec spec;
    spec.compression = BI_RLE8;
    spec.sizeImage = 6;
    spec.bitsBytes = 6;
    COXDIB dib;
    ASSERT_TRUE(ReadBytes(dib, MakeFile(spec)));
    const Bytes written = WriteBytes(dib);
    EXPECT_EQ(14u + 40u + 1024u + 6u, written.size());
    DibView view(dib);
    EXPECT_EQ(6u, view.header().biSizeImage);

    // An uncompressed image's size is recomputed and stored back.
    COXDIB plain;
    // 5 pixels at 24 bits are 15 bytes, padded to 16 per row, so 3 rows need 48; writing computes
    // that and stores it back in the header.
    ASSERT_TRUE(plain.Create(24, 5, 3));
    HGLOBAL h = plain.Detach();
    reinterpret_cast<BITMAPINFOHEADER*>(GlobalLock(h))->biSizeImage = 0;
    GlobalUnlock(h);
    plain = h;
    GlobalFree(h);
    EXPECT_EQ(14u + 40u + 16u * 3u, WriteBytes(plain).size());
    DibView plainView(plain);
    EXPECT_EQ(48u, plainView.header().biSizeImage);
}

TEST(COXDIBTest, LargerInfoHeadersAreReadAsTheirFirstFortyBytes) {
    // Headers of 52, 56, 108 and 124 bytes are kept as their first 40 only, and the bits are found
    // through bfOffBits, past the 12-byte gap.
    for (DWORD headerSize : {52u, 56u, 108u, 124u}) {
        FileSpec spec;
        spec.headerSize = headerSize;
        spec.bitCount = 24;
        spec.tableEntries = 0;
        spec.width = 2;
        spec.height = 1;
        spec.gap = 12;  // bits placed further on, as bfOffBits says
        COXDIB dib;
        ASSERT_TRUE(ReadBytes(dib, MakeFile(spec))) << headerSize;
        DibView view(dib);
        EXPECT_EQ(40u, view.header().biSize);
        EXPECT_EQ(0x10, view.bits()[0]) << headerSize;
    }
}

// An offset beyond the data is ignored, and the bits are taken right after the table, where 0x10
// sits.
TEST(COXDIBTest, OffsetPastTheEndIsIgnored) {
    FileSpec spec;
    spec.offBits = 100000;
    COXDIB dib;
    ASSERT_TRUE(ReadBytes(dib, MakeFile(spec)));
    DibView view(dib);
    EXPECT_EQ(0x10, view.bits()[0]);
}

// Malformed files are refused before anything is allocated or read past the data.
TEST(COXDIBTest, MalformedFilesGiveFalseAndAnEmptyImage) {
    struct Case {
        const char* name;
        FileSpec spec;
        size_t cut;  // bytes dropped from the end
    };
    // Builds a default spec and applies one change, so each case differs from a valid file in a
    // single place.
    auto with = [](auto change) {
        FileSpec spec;
        change(spec);
        return spec;
    };
    // For example, the full default file is 14 + 40 + 1024 + 8 bytes, so the cut of 8 + 1024 + 40
    // leaves only the 14-byte file header; 32768 x 32768 pixels at 32 bits make 2^32 bytes, more
    // than a DWORD holds; the core file's table is 768 bytes, and cutting 10 removes all 8 bytes
    // of bits and 2 of the table.
    const Case cases[] = {
        {"short bits", FileSpec{}, 1},
        {"only the file header", FileSpec{}, 8 + 1024 + 40},
        {"wrong signature", with([](FileSpec& s) { s.type = 0x4D43; }), 0},
        {"header size 0", with([](FileSpec& s) { s.headerSize = 0; }), 0},
        {"header size 11", with([](FileSpec& s) { s.headerSize = 11; }), 0},
        {"header size 125", with([](FileSpec& s) { s.headerSize = 125; }), 0},
        {"header size huge", with([](FileSpec& s) { s.headerSize = 0x7FFFFFFF; }), 0},
        {"width 0", with([](FileSpec& s) { s.width = 0; }), 0},
        {"width huge", with([](FileSpec& s) { s.width = 32769; }), 0},
        {"negative width", with([](FileSpec& s) { s.width = -3; }), 0},
        {"height 0", with([](FileSpec& s) { s.height = 0; }), 0},
        {"top-down height", with([](FileSpec& s) { s.height = -2; }), 0},
        {"height huge", with([](FileSpec& s) { s.height = 0x7FFFFFFF; }), 0},
        {"7 bits", with([](FileSpec& s) { s.bitCount = 7; }), 0},
        {"0 bits", with([](FileSpec& s) { s.bitCount = 0; }), 0},
        {"clrUsed 2^20", with([](FileSpec& s) { s.clrUsed = 1u << 20; }), 0},
        {"clrUsed 3 for 1 bit", with([](FileSpec& s) { s.bitCount = 1; s.clrUsed = 3; s.tableEntries = 3; }), 0},
        {"clrUsed 257 at 24 bits", with([](FileSpec& s) { s.bitCount = 24; s.clrUsed = 257; }), 0},
        {"size overflows", with([](FileSpec& s) { s.width = 32768; s.height = 32768; s.bitCount = 32; }), 0},
        {"stated size huge", with([](FileSpec& s) { s.compression = BI_RLE8; s.sizeImage = 0xFFFFFFF0u; }), 0},
        {"core header short table", with([](FileSpec& s) { s.headerSize = 12; }), 10},
    };
    for (const Case& c : cases) {
        Bytes bytes = MakeFile(c.spec);
        bytes.resize(bytes.size() - c.cut);
        COXDIB dib;
        // A valid image is made first, so the test sees that a failed read also empties it and
        // drops its palette.
        ASSERT_TRUE(dib.Create(8, 2, 2));
        EXPECT_FALSE(ReadBytes(dib, bytes)) << c.name;
        EXPECT_TRUE(dib.IsEmpty()) << c.name;
        EXPECT_EQ(nullptr, dib.GetPalette()) << c.name;
    }
}

TEST(COXDIBTest, FilesByNameAndThroughArchives) {
    COXDIB dib;
    ASSERT_TRUE(dib.Create(8, 4, 4));
    FillPattern(dib);
    // The files go in the directory named by the CORVALE_HOME environment variable.
    const CString path = CString(getenv("CORVALE_HOME")) + "/picture.bmp";
    ASSERT_TRUE(dib.WriteToFile(path));
    COXDIB read;
    ASSERT_TRUE(read.ReadFromFile(path));
    EXPECT_EQ(WriteBytes(dib), WriteBytes(read));
    EXPECT_FALSE(read.ReadFromFile(CString(getenv("CORVALE_HOME")) + "/missing.bmp"));

    // In an archive a COXDIB is a whole bitmap file.
    CMemFile file;
    {
        // The archive is scoped so that its destructor flushes it into the memory file before the
        // reading starts.
        CArchive ar(&file, CArchive::store);
        dib.Serialize(ar);
    }
    file.SeekToBegin();
    COXDIB loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(WriteBytes(dib), WriteBytes(loaded));
}

TEST(COXDIBTest, RotateTurnsAndMirrors) {
    // 3 x 5 at 8 bits: pixel (c, r) holds 10 r + c.
    COXDIB dib;
    // 3 pixels at 8 bits give 4-byte rows, hence the stride of 4 in the loop below.
    ASSERT_TRUE(dib.Create(8, 3, 5));
    {
        HGLOBAL h = dib.Detach();
        BYTE* p = static_cast<BYTE*>(GlobalLock(h));
        BYTE* bits = reinterpret_cast<BYTE*>(dib.GetBits(reinterpret_cast<LPCSTR>(p)));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                bits[r * 4 + c] = static_cast<BYTE>(10 * r + c);
        GlobalUnlock(h);
        dib = h;
        GlobalFree(h);
    }
    // Turning by -90 and by 270 must give the same image.
    COXDIB minus(dib), plus(dib);
    ASSERT_TRUE(minus.Rotate(-90));
    ASSERT_TRUE(plus.Rotate(270));
    EXPECT_EQ(WriteBytes(minus), WriteBytes(plus));
    EXPECT_EQ(CSize(5, 3), minus.GetSize());

    COXDIB turned(dib);
    ASSERT_TRUE(turned.Rotate(90));
    EXPECT_EQ(CSize(5, 3), turned.GetSize());
    {
        DibView view(turned);
        // Source (r, c) goes to row H' - c - 1, column r.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(10 * r + c, view.bits()[(3 - c - 1) * 8 + r]) << r << "," << c;
    }
    // A turn of 45 is refused.
    EXPECT_FALSE(turned.Rotate(45));
    COXDIB same(dib);
    ASSERT_TRUE(same.Rotate(0));
    EXPECT_EQ(WriteBytes(dib), WriteBytes(same));
    COXDIB mirrored(dib);
    // With the third argument TRUE, row 0 (0, 1, 2) reads back reversed.
    ASSERT_TRUE(mirrored.Rotate(0, FALSE, TRUE));
    {
        DibView view(mirrored);
        EXPECT_EQ(2, view.bits()[0]);
        EXPECT_EQ(0, view.bits()[2]);
    }
    COXDIB empty;
    EXPECT_FALSE(empty.Rotate(90));
}

TEST(COXDIBTest, RotateMovesBitsNibblesAndKeepsDeepPixels) {
    for (WORD bits : {1, 4, 16, 32}) {
        COXDIB dib;
        // Create is asked for 24 bits in the deep cases, and its image is then replaced by a block
        // made by hand.
        ASSERT_TRUE(dib.Create(bits == 16 || bits == 32 ? 24 : bits, 9, 3));
        if (bits == 16 || bits == 32) {
            // A deep image made by hand: Create gives 24 bits only.
            HGLOBAL h = GlobalAlloc(GHND, 40 + 9 * 3 * 4);
            auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
            COXDIB::InitBitmapInfoHeader(header, 9, 3, 24);
            header->biBitCount = bits;
            // 16 bits x 9 pixels = 144 bits, rounded to 20 bytes a row; 32 bits x 9 = 288 bits,
            // rounded to 36; each times 3 rows.
            header->biSizeImage = static_cast<DWORD>(((bits * 9 + 31) / 32) * 4 * 3);
            GlobalUnlock(h);
            dib = h;
            GlobalFree(h);
        }
        FillPattern(dib);
        COXDIB turned(dib);
        ASSERT_TRUE(turned.Rotate(90)) << bits;
        EXPECT_EQ(bits, turned.GetBitCount()) << bits;
        EXPECT_EQ(CSize(3, 9), turned.GetSize());
        ASSERT_TRUE(turned.Rotate(270));
        // A turn of 90 followed by one of 270 must restore the image exactly, fill bits included.
        EXPECT_EQ(WriteBytes(dib), WriteBytes(turned)) << bits;
    }
}

TEST(COXDIBTest, ResizeRepeatsPixelsOfDeepImagesOnly) {
    COXDIB nibbles;
    ASSERT_TRUE(nibbles.Create(4, 4, 4));
    // Resize refuses a 4-bit image.
    EXPECT_FALSE(nibbles.Resize(8, 8));

    COXDIB dib;
    ASSERT_TRUE(dib.Create(8, 2, 2));
    FillPattern(dib);  // rows: 3 10 . . / 31 38 . .
    ASSERT_TRUE(dib.Resize(4, 3));
    EXPECT_EQ(CSize(4, 3), dib.GetSize());
    DibView view(dib);
    // 4 pixels at 8 bits fill a 4-byte row exactly, so 3 rows give 12 bytes.
    EXPECT_EQ(12u, view.header().biSizeImage);
    const BYTE* b = view.bits();
    std::vector<int> got(b, b + 12);
    // Columns doubled; the three rows come from source rows 0, 1, 1 or 0, 0, 1.
    EXPECT_EQ(3, got[0]);
    EXPECT_EQ(3, got[1]);
    EXPECT_EQ(10, got[2]);
    EXPECT_EQ(10, got[3]);
    // got[11] is the last pixel of the top row, repeated from 38.
    EXPECT_EQ(38, got[11]);

    // Shrinking to 1 x 1 is accepted as well.
    ASSERT_TRUE(dib.Resize(1, 1));
    EXPECT_EQ(CSize(1, 1), dib.GetSize());
}

TEST(COXDIBTest, MonochromeColoursComeBackAsSet) {
    COXDIB dib;
    ASSERT_TRUE(dib.Create(1, 8, 8));
    dib.SetMonochromeColors(RGB(10, 20, 30), RGB(200, 150, 100));
    COLORREF fore = 0, back = 0;
    ASSERT_TRUE(dib.GetMonochromeColors(fore, back));
    EXPECT_EQ(RGB(10, 20, 30), fore);
    EXPECT_EQ(RGB(200, 150, 100), back);

    COXDIB colour;
    ASSERT_TRUE(colour.Create(8, 2, 2));
    // Only a 1-bit image has monochrome colours to read back; an 8-bit one returns false.
    EXPECT_FALSE(colour.GetMonochromeColors(fore, back));
}

TEST(COXDIBTest, AssigningAnEmptyImageKeepsTheTarget) {
    COXDIB dib;
    ASSERT_TRUE(dib.Create(8, 6, 7));
    COXDIB empty;
    // Assigning an empty image leaves the target unchanged.
    dib = empty;
    EXPECT_FALSE(dib.IsEmpty());
    EXPECT_EQ(CSize(6, 7), dib.GetSize());
    // Assigned to itself (through a reference, as a caller's code reaches it).
    const COXDIB& same = dib;
    dib = same;
    EXPECT_EQ(CSize(6, 7), dib.GetSize());
    // A copy owns a block and palette of its own.
    COXDIB copy(dib);
    dib.Empty();
    EXPECT_EQ(CSize(6, 7), copy.GetSize());
    EXPECT_NE(nullptr, copy.GetPalette());
    EXPECT_EQ(CSize(0, 0), dib.GetSize());
}

TEST(COXDIBTest, CreateFillsTheStandardColours) {
    COXDIB dib;
    ASSERT_TRUE(dib.Create(6, 2, 2));  // raised to 8 bits
    DibView view(dib);
    EXPECT_EQ(8, view.header().biBitCount);
    EXPECT_EQ(256u, view.header().biClrUsed);
    // Entries 1 and 17 match, so the group of standard colours repeats every 16 entries.
    EXPECT_EQ(0x80, view.table()[1].rgbRed);
    EXPECT_EQ(0xFF, view.table()[12].rgbBlue);
    EXPECT_EQ(0x80, view.table()[17].rgbRed);  // the group repeats
    COXDIB mono;
    ASSERT_TRUE(mono.Create(1, 2, 2));
    DibView monoView(mono);
    EXPECT_EQ(0, monoView.table()[1].rgbRed);
    // 1 pixel at 8 bits needs 3 fill bytes to reach 4, and 4 pixels at 24 bits are 12 bytes,
    // already aligned.
    EXPECT_EQ(3, COXDIB::GetRowFillBytes(8, 1));
    EXPECT_EQ(0, COXDIB::GetRowFillBytes(24, 4));
}

TEST(COXDIBTest, PaintCopiesOrStretches) {
    COXDIB dib;
    ASSERT_TRUE(dib.Create(24, 2, 2));
    {
        HGLOBAL h = dib.Detach();
        BYTE* p = static_cast<BYTE*>(GlobalLock(h));
        BYTE* bits = reinterpret_cast<BYTE*>(dib.GetBits(reinterpret_cast<LPCSTR>(p)));
        // Bottom row first: bottom-left red, bottom-right green; top row blue, white.
        const BYTE rows[2][8] = {{0, 0, 255, 0, 255, 0, 0, 0}, {255, 0, 0, 255, 255, 255, 0, 0}};
        std::memcpy(bits, rows, sizeof rows);
        GlobalUnlock(h);
        dib = h;
        GlobalFree(h);
    }
    MemoryCanvas canvas(10, 10, RGB(1, 2, 3));
    CDC* dc = CDC::FromHandle(canvas.dc());
    // A destination the size of the image copies the pixels; rows are stored bottom-up, so the
    // second stored row (blue, white) appears at the top, at y = 1.
    EXPECT_NE(0, dib.Paint(dc, CRect(1, 1, 3, 3), CRect(0, 0, 2, 2)));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(1, 1));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(2, 1));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(1, 2));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(2, 2));
    EXPECT_EQ(RGB(1, 2, 3), canvas.At(3, 3));

    // A 4 x 4 destination stretches the 2 x 2 image, so each pixel covers a 2 x 2 block.
    EXPECT_NE(0, dib.Paint(dc, CRect(4, 4, 8, 8), CRect(0, 0, 2, 2)));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(5, 5));
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(7, 7));

    COXDIB empty;
    // An empty image paints nothing and returns 0.
    EXPECT_EQ(0, empty.Paint(dc, CRect(0, 0, 2, 2), CRect(0, 0, 2, 2)));
}

TEST(COXDIBTest, DeviceBitmapsRoundTrip) {
    MemoryCanvas canvas(4, 3, RGB(10, 200, 30));
    COXDIB dib;
    ASSERT_NE(nullptr, dib.CreateFromBitmap(canvas.bitmap()));
    EXPECT_EQ(CSize(4, 3), dib.GetSize());
    EXPECT_EQ(24, dib.GetBitCount());
    DibView view(dib);
    // The device bitmap becomes a 24-bit image whose pixels store blue, green, red, so the fill
    // RGB(10, 200, 30) reads back as 30, 200, 10.
    EXPECT_EQ(30, view.bits()[0]);
    EXPECT_EQ(200, view.bits()[1]);
    EXPECT_EQ(10, view.bits()[2]);

    MemoryCanvas target(4, 3);
    // MakeBitmap returns a new CBitmap that the caller deletes.
    CBitmap* bitmap = dib.MakeBitmap(CDC::FromHandle(target.dc()));
    ASSERT_NE(nullptr, bitmap);
    BITMAP bm{};
    bitmap->GetBitmap(&bm);
    EXPECT_EQ(4, bm.bmWidth);
    delete bitmap;
}

TEST(COXDIBTest, AMissingBitmapResourceGivesFalse) {
    COXDIB dib;
    // A resource that cannot be found gives false and leaves the image empty.
    EXPECT_FALSE(dib.LoadFromResource("NO_SUCH_BITMAP"));
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(COXDIBTest, HalftoneReducesTrueColourToEightBits) {
    for (WORD bits : {24, 32}) {
        COXDIB dib;
        // 4 x 2 pixels take 12-byte rows at 24 bits and 16-byte rows at 32 bits; 40 + 32 bytes
        // covers both.
        HGLOBAL h = GlobalAlloc(GHND, 40 + 16 * 2);
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(h));
        COXDIB::InitBitmapInfoHeader(header, 4, 2, 24);
        header->biBitCount = bits;
        header->biSizeImage = static_cast<DWORD>(((bits * 4 + 31) / 32) * 4 * 2);
        BYTE* pixels = reinterpret_cast<BYTE*>(header + 1);
        const int step = bits / 8;
        for (int i = 0; i < 4; ++i) {
            pixels[i * step + 2] = 255;  // bottom row red
            // The bottom row is stored first, so biSizeImage / 2 is where the top row starts.
            pixels[header->biSizeImage / 2 + i * step + 0] = 255;  // top row blue
        }
        GlobalUnlock(h);
        dib = h;
        GlobalFree(h);
        ASSERT_TRUE(dib.HalftoneTo8Bit()) << bits;
        EXPECT_EQ(8, dib.GetBitCount());
        ASSERT_NE(nullptr, dib.GetPalette());
        DibView view(dib);
        // The last bottom-row pixel (byte 3) must index a pure red entry, and the top row of the
        // 8-bit result starts at byte 4.
        const RGBQUAD& red = view.table()[view.bits()[3]];
        EXPECT_EQ(255, red.rgbRed) << bits;
        EXPECT_EQ(0, red.rgbBlue);
        const RGBQUAD& blue = view.table()[view.bits()[4 + 3]];
        EXPECT_EQ(255, blue.rgbBlue) << bits;
        EXPECT_EQ(0, blue.rgbRed);
    }
    COXDIB eight;
    ASSERT_TRUE(eight.Create(8, 2, 2));
    // An image already at 8 bits is not halftoned.
    EXPECT_FALSE(eight.HalftoneTo8Bit());
}

}  // namespace
