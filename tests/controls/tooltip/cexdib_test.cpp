/*
 * Checks the device-independent bitmap class: row padding and block size for each bit depth,
 * bottom-up pixel rows, grey palettes and blending, the true-colour case with no palette, an empty
 * image, drawing onto an in-memory canvas, cloning, and saving to a .bmp file. The block is a
 * 40-byte header, then 4-byte palette entries, then the rows, so the tests reach the palette at
 * GetBlock() + 40. Saved files are checked byte by byte, and their size is read back by running
 * the identify command.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "controls/tooltip/cexdib.h"
#include "tests/platform/gdi/canvas_fixture.h"
#include "tests/support/temp_home.h"

using corvale::gdi::testing::MemoryCanvas;

namespace {

TEST(CeXDibTest, RowsArePaddedToFourBytes) {
    struct Case {
        DWORD width;
        WORD bits;
        DWORD row;
        WORD colors;
    };
    // Rows are padded to whole 4-byte groups. For example, 10 * 8 = 80 bits rounds up to 12 bytes,
    // 33 * 1 = 33 bits to 8 bytes, and 7 * 32 = 224 bits to 28 bytes. Up to 8 bits there are 2 to
    // the power of bits colours; above that there are none.
    const Case cases[] = {{10, 8, 12, 256}, {33, 1, 8, 2}, {3, 4, 4, 16}, {5, 24, 16, 0}, {7, 32, 28, 0}};
    for (const Case& c : cases) {
        CCeXDib dib;
        ASSERT_NE(nullptr, dib.Create(c.width, 4, c.bits));
        EXPECT_EQ(c.row, dib.GetLineWidth()) << c.width << "x" << c.bits;
        EXPECT_EQ(c.colors, dib.GetNumColors()) << c.bits;
        // The size is the 40-byte header plus 4 bytes per colour plus the row width times the
        // height of 4.
        EXPECT_EQ(40u + c.colors * 4u + c.row * 4u, dib.GetSize());
    }
}

TEST(CeXDibTest, PixelRowZeroIsTheLastRowOfTheBlock) {
    CCeXDib dib;
    dib.Create(10, 3, 8);
    dib.Clear(0);
    // Row 0 is the last stored row, at offset 2 * line width in a 3-row image. The point x = 10
    // and the row y = 3 are both out of range and are ignored.
    dib.SetPixelIndex(2, 0, 77);
    dib.SetPixelIndex(10, 0, 99);  // outside: ignored
    dib.SetPixelIndex(0, 3, 99);
    EXPECT_EQ(77, dib.GetBits()[2 * dib.GetLineWidth() + 2]);
    for (DWORD i = 0; i < dib.GetLineWidth() * 3; ++i) {
        if (i != 2 * dib.GetLineWidth() + 2) {
            EXPECT_EQ(0, dib.GetBits()[i]) << i;
        }
    }
}

TEST(CeXDibTest, PaletteOperations) {
    CCeXDib dib;
    dib.Create(4, 4, 8);
    dib.SetGrayPalette();
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(dib.GetBlock() + 40);
    EXPECT_EQ(0, palette[0].rgbRed);
    // In the 8-bit grey palette, entry i holds i in every channel.
    EXPECT_EQ(100, palette[100].rgbGreen);
    EXPECT_EQ(255, palette[255].rgbBlue);
    // Blending 50 percent toward 200, 0, 0 turns entry 100's red into 150 and its green into 50,
    // halfway between the old and new values.
    dib.BlendPalette(RGB(200, 0, 0), 50);
    EXPECT_EQ(150, palette[100].rgbRed);
    EXPECT_EQ(50, palette[100].rgbGreen);
    dib.SetPaletteIndex(3, 1, 2, 3);
    EXPECT_EQ(1, palette[3].rgbRed);
    EXPECT_EQ(3, palette[3].rgbBlue);

    CCeXDib grey4;
    grey4.Create(4, 4, 4);
    grey4.SetGrayPalette();
    const RGBQUAD* small = reinterpret_cast<const RGBQUAD*>(grey4.GetBlock() + 40);
    EXPECT_EQ(14, small[14].rgbRed);
    EXPECT_EQ(255, small[15].rgbRed);
}

TEST(CeXDibTest, TrueColourImageHasNoPalette) {
    CCeXDib dib;
    dib.Create(4, 4, 24);
    dib.SetPaletteIndex(0, 1, 2, 3);
    // Palette calls on a 24-bit image change nothing, and the pixels start right after the header.
    dib.BlendPalette(RGB(255, 255, 255), 100);
    EXPECT_EQ(0u, dib.GetPaletteSize());
    EXPECT_EQ(dib.GetBlock() + 40, dib.GetBits());
}

TEST(CeXDibTest, EmptyImageDoesNothing) {
    CCeXDib dib;
    // With nothing created, these calls do nothing and leave the canvas colour as it was.
    dib.SetPixelIndex(0, 0, 1);
    dib.Clear(3);
    EXPECT_EQ(nullptr, dib.GetBits());
    EXPECT_FALSE(dib.Save("x.bmp"));
    MemoryCanvas canvas(4, 4, RGB(9, 9, 9));
    dib.Draw(canvas.dc(), 0, 0);
    EXPECT_EQ(RGB(9, 9, 9), canvas.At(0, 0));
}

TEST(CeXDibTest, DrawsItsPaletteColours) {
    CCeXDib dib;
    dib.Create(3, 2, 8);
    dib.SetPaletteIndex(1, 255, 0, 0);
    dib.SetPaletteIndex(2, 0, 0, 255);
    dib.Clear(1);
    // Row 0 is drawn at the top, so pixel (1, 0) lands on canvas (5, 5). The 3 by 2 image drawn at
    // (4, 5) leaves (7, 5) and (4, 7) white.
    dib.SetPixelIndex(1, 0, 2);
    MemoryCanvas canvas(10, 10);
    dib.Draw(canvas.dc(), 4, 5);
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(4, 5));
    EXPECT_EQ(RGB(0, 0, 255), canvas.At(5, 5));
    EXPECT_EQ(RGB(255, 0, 0), canvas.At(6, 6));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(7, 5));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(4, 7));
    // A second draw shows a changed palette.
    dib.SetPaletteIndex(1, 0, 255, 0);
    // Drawing reads the palette again, so the changed entry shows.
    dib.Draw(canvas.dc(), 4, 5);
    EXPECT_EQ(RGB(0, 255, 0), canvas.At(4, 5));
}

TEST(CeXDibTest, CloneCopiesTheWholeBlock) {
    CCeXDib dib;
    dib.Create(5, 5, 8);
    dib.SetGrayPalette();
    dib.Clear(9);
    CCeXDib copy;
    copy.Clone(&dib);
    ASSERT_EQ(dib.GetSize(), copy.GetSize());
    EXPECT_EQ(0, std::memcmp(dib.GetBlock(), copy.GetBlock(), dib.GetSize()));
}

std::string Identify(const std::string& file) {
    // Prints the width and height separated by a space, with error output discarded.
    std::string command = "identify -format '%w %h' '" + file + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[128];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

TEST(CeXDibTest, SavedFileIsAWindowsBitmap) {
    corvale::test::TempHome home;
    std::string folder = corvale::test::MakeTempFolder("cexdib");
    struct Case {
        WORD bits;
        DWORD offset;
    };
    // The 8-bit offset is the 14-byte file header, the 40-byte header and 256 * 4 bytes of
    // palette. The 24-bit offset is just 14 + 40.
    for (Case c : {Case{8, 14 + 40 + 1024}, Case{24, 54}}) {
        CCeXDib dib;
        dib.Create(10, 7, c.bits);
        dib.SetGrayPalette();
        dib.Clear(128);
        std::string file = folder + "/image" + std::to_string(c.bits) + ".bmp";
        ASSERT_TRUE(dib.Save(file.c_str()));
        FILE* in = fopen(file.c_str(), "rb");
        ASSERT_NE(nullptr, in);
        unsigned char header[14];
        ASSERT_EQ(14u, fread(header, 1, 14, in));
        fseek(in, 0, SEEK_END);
        long length = ftell(in);
        fclose(in);
        EXPECT_EQ('B', header[0]);
        EXPECT_EQ('M', header[1]);
        // The file is the block plus the 14-byte file header.
        EXPECT_EQ(static_cast<long>(dib.GetSize() + 14), length);
        // Bytes 10 to 13 hold the pixel offset in little-endian order.
        DWORD offset = header[10] | header[11] << 8 | header[12] << 16 | header[13] << 24;
        EXPECT_EQ(c.offset, offset);
        EXPECT_EQ("10 7", Identify(file)) << file;
    }
    EXPECT_FALSE(CCeXDib().Save(""));
}

}  // namespace
