/*
 * Decodes BMP, PNG, JPEG and GIF data held in memory into 0xAARRGGBB pixel vectors, and writes the
 * same four formats from such pixels. DecodeImage picks a decoder from the leading bytes of the
 * data. PNG and JPEG go through libpng's simplified API and libjpeg, with fatal libjpeg errors
 * turned into a longjmp back to the caller. GIF goes through giflib with a reader over the
 * caller's buffer, and only the first frame is read. BMP reading and writing go through the
 * layer's own bitmap objects. The PNG, JPEG and GIF readers check the declared dimensions against
 * the shared limit before they allocate pixels.
 */
#include "platform/gdi/image_codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>

#include <gif_lib.h>
// The JPEG headers would declare an INT32 of their own; ours comes from wintypes.h.
#define XMD_H
#include <jpeglib.h>
#include <png.h>

#include "platform/gdi/dib.h"
#include "platform/gdi/objects.h"

namespace corvale::gdi {

namespace {

// Widens each library's own dimension type to 64 bits, so unsigned and int widths reach the shared
// limit check without wrapping.
bool SizeAcceptable(std::int64_t width, std::int64_t height) { return DecodedSizeAcceptable(width, height); }

// The layer's BMP reader builds a bitmap object and its pixels are copied out of it; GetObject
// supplies the bit depth that the alpha rule below needs.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    HBITMAP bitmap = BitmapFromBmpFile(data, size, true);
    if (!bitmap) return false;
    BITMAP bm{};
    GetObject(bitmap, sizeof(bm), &bm);
    bool ok = ReadBitmapPixels(bitmap, &out->width, &out->height, &out->pixels);
    // Only 32-bit BMPs carry alpha, and many leave it zero: then they are opaque.
    bool anyAlpha = false;
    if (bm.bmBitsPixel == 32)
        for (std::uint32_t p : out->pixels) anyAlpha = anyAlpha || (p >> 24) != 0;
    // With no alpha anywhere, every pixel is made opaque, e.g. 0x00336699 becomes 0xFF336699.
    if (!anyAlpha)
        for (std::uint32_t& p : out->pixels) p |= 0xFF000000u;
    // The bitmap is only a go-between: its pixels are already copied, so it is deleted before
    // returning.
    DeleteObject(bitmap);
    out->mimeType = "image/bmp";
    return ok;
}

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    // The begin call parses only the header, so the size limit is checked before any pixel buffer
    // exists; after this point the image must be freed on every failing exit.
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (!SizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // BGRA bytes in memory, read back as little-endian 32-bit words, give the 0xAARRGGBB layout
    // the header promises.
    image.format = PNG_FORMAT_BGRA;
    out->width = static_cast<int>(image.width);
    out->height = static_cast<int>(image.height);
    out->pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    // A row stride of 0 makes libpng treat rows as width pixels packed back to back, which matches
    // the vector's row-major layout.
    if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out->mimeType = "image/png";
    return true;
}

// The error manager comes first, so the err pointer that libjpeg hands back can be cast to the
// whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default exit on fatal errors: control jumps back to the setjmp in the caller,
// which destroys the codec object and returns false.
void JpegFail(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    std::longjmp(error->jump, 1);
}

// Drops libjpeg's warnings and trace messages instead of printing them.
void JpegSilence(j_common_ptr, int) {}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    error.manager.emit_message = JpegSilence;
    std::vector<std::uint32_t>& pixels = out->pixels;
    // The jump point is armed before jpeg_create_decompress, because any later libjpeg call may
    // longjmp here; the second return from setjmp is nonzero.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // Checking the declared size here, straight after the header, keeps an oversized image from
    // ever allocating its buffer.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeAcceptable(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // The extended BGRA output space gives four bytes per pixel, so scanlines can be written
    // straight into the 32-bit pixel words.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    pixels.assign(static_cast<std::size_t>(info.output_width) * info.output_height, 0);
    while (info.output_scanline < info.output_height) {
        // Row y starts y * output_width words into the vector, so each scanline lands in its final
        // place.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + std::size_t(info.output_scanline) * info.output_width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // JPEG has no alpha, so the top byte of every pixel is set to opaque.
    for (std::uint32_t& p : pixels) p |= 0xFF000000u;
    out->mimeType = "image/jpeg";
    return true;
}

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

int GifRead(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    // Copies at most what remains; e.g. with size 100, at 95 and length 10, only 5 bytes are
    // copied and 5 is returned.
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), reader->size - reader->at);
    std::memcpy(buffer, reader->data + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

// Reads the extensions before the first frame; keeps the transparent index a graphic
// control block names.
bool SkipExtension(GifFileType* gif, int* transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    // The first byte of a graphic control block is its length, 4. Only that shape is parsed, and
    // every other extension is just read past.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) *transparent = gcb.TransparentColor;
    }
    // giflib signals the end of the sub-blocks with a null block pointer; all of them are consumed
    // so the stream sits at the next record.
    while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    }
    return true;
}

// Only the first frame is shown. Its place is checked against the logical screen, and
// the screen against the decoder limit, before any line is decompressed; later frames
// are never read.
bool DecodeFirstGifFrame(GifFileType* gif, DecodedImage* out) {
    // The canvas is the logical screen, so its size bounds the pixel buffer and is checked before
    // any record is read.
    if (!SizeAcceptable(gif->SWidth, gif->SHeight)) return false;
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!SkipExtension(gif, &transparent)) return false;
            continue;
        }
        // Any other record, such as the terminator arriving before a frame, fails the decode.
        if (record != IMAGE_DESC_RECORD_TYPE) return false;
        break;
    }
    if (DGifGetImageDesc(gif) != GIF_OK) return false;
    const GifImageDesc& desc = gif->Image;
    // A local colour table takes precedence over the global one; with neither, there is nothing to
    // map the indexes to.
    ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    // The sums are done in 64 bits so Left + Width cannot overflow. For example, on a 100-wide
    // screen, Left 90 with Width 20 gives 110 and is rejected.
    if (!map || desc.Left < 0 || desc.Top < 0 || desc.Width < 0 || desc.Height < 0 ||
        std::int64_t(desc.Left) + desc.Width > gif->SWidth || std::int64_t(desc.Top) + desc.Height > gif->SHeight)
        return false;
    out->width = gif->SWidth;
    out->height = gif->SHeight;
    // The canvas starts as 0, which is fully transparent black; areas outside the frame and
    // transparent pixels keep that value.
    out->pixels.assign(static_cast<std::size_t>(out->width) * out->height, 0);
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    auto paint = [&](int y) {
        for (int x = 0; x < desc.Width; ++x) {
            int index = line[std::size_t(x)];
            if (index == transparent || index >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[index];
            out->pixels[std::size_t(desc.Top + y) * out->width + desc.Left + x] =
                0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
        }
    };
    if (desc.Width == 0 || desc.Height == 0) {
        // An empty frame leaves the screen clear.
    } else if (desc.Interlace) {
        // Interlaced frames come in four passes of rows.
        static constexpr int kStart[] = {0, 4, 2, 1};
        // The pass starts and steps give, for a height of 10, rows 0 and 8, then 4, then 2 and 6,
        // then 1, 3, 5, 7 and 9.
        static constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass) {
            for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) {
                if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
                paint(y);
            }
        }
    } else {
        for (int y = 0; y < desc.Height; ++y) {
            if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
            paint(y);
        }
    }
    out->mimeType = "image/gif";
    return true;
}

// The file is closed whether or not the frame decoded, and a failure leaves out empty rather than
// partly filled.
bool DecodeGif(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    MemoryReader reader{data, size, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, GifRead, &error);
    if (!gif) return false;
    bool ok = DecodeFirstGifFrame(gif, out);
    DGifCloseFile(gif, &error);
    if (!ok) *out = DecodedImage{};
    return ok;
}

}  // namespace

// The format is chosen only by leading bytes: four bytes are the minimum, the PNG signature needs
// 8 and GIF needs 6.
bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage* out) {
    if (!data || !out || size < 4) return false;
    *out = DecodedImage{};
    if (data[0] == 'B' && data[1] == 'M') return DecodeBmp(data, size, out);
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(data, size, out);
    if (data[0] == 0xFF && data[1] == 0xD8) return DecodeJpeg(data, size, out);
    if (size >= 6 && std::memcmp(data, "GIF8", 4) == 0) return DecodeGif(data, size, out);
    return false;
}

// Goes through a bitmap object so the BMP layout comes from the layer's own writer. The alpha flag
// is set when any pixel is not fully opaque, such as 0x80FFFFFF.
bool WriteBmp(const std::string& path, int width, int height, const std::uint32_t* pixels) {
    HBITMAP bitmap = CreateBitmapFromPixels(width, height, pixels);
    if (!bitmap) return false;
    bool alpha = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) alpha = alpha || (pixels[i] >> 24) != 0xFF;
    std::vector<std::uint8_t> bytes = BmpFileFromBitmap(bitmap, alpha);
    DeleteObject(bitmap);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The fclose result counts too, so an error that only appears when the file is flushed still
    // returns false.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// libpng's simplified writer opens, fills and closes the file itself; the BGRA format with stride
// 0 mirrors the decoder's layout.
bool WritePng(const std::string& path, int width, int height, const std::uint32_t* pixels) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool WriteJpeg(const std::string& path, int width, int height, const std::uint32_t* pixels, int quality) {
    // The file is opened before the jump point is set, so the error path can close it along with
    // destroying the compressor.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFail;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        std::fclose(file);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 4;
    // BGRX takes four bytes per pixel and ignores the fourth, so rows come straight from the pixel
    // buffer and alpha is dropped.
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    // Quality is clamped to 0..100; TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows, so const is cast away; the data is only read. Rows lie
        // width words apart.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(pixels) + std::size_t(info.next_scanline) * width);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

bool WriteGif(const std::string& path, int width, int height, const std::uint32_t* pixels) {
    std::size_t count = static_cast<std::size_t>(width) * height;
    // The image's own colours when there are few enough, else a 6x7x6 colour cube.
    std::map<std::uint32_t, int> palette;
    bool transparent = false;
    // Pixels with alpha below 128 count as transparent and are kept out of the palette. The scan
    // stops once the palette holds 256 colours.
    for (std::size_t i = 0; i < count && palette.size() <= 255; ++i) {
        if ((pixels[i] >> 24) < 128) {
            transparent = true;
            continue;
        }
        palette.emplace(pixels[i] & 0xFFFFFF, 0);
    }
    // When any pixel is transparent, one table slot is reserved for the transparent index.
    bool exact = palette.size() <= (transparent ? 255u : 256u);
    std::vector<GifColorType> colors;
    if (exact) {
        // std::map iterates in ascending RGB order, so each colour's index is its rank; it is
        // written back into the map for the per-pixel lookup below.
        for (auto& [rgb, index] : palette) {
            index = static_cast<int>(colors.size());
            colors.push_back(GifColorType{static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                                          static_cast<GifByteType>(rgb)});
        }
    } else {
        // Six red, seven green and six blue levels make 252 entries. Red and blue step by 51 from
        // 0 to 255; green is g*255/6, e.g. 127 for g = 3.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b)
                    colors.push_back(GifColorType{static_cast<GifByteType>(r * 51), static_cast<GifByteType>(g * 255 / 6),
                                                  static_cast<GifByteType>(b * 51)});
    }
    int transparentIndex = -1;
    if (transparent) {
        // The transparent entry follows the colours; e.g. the 252-entry cube plus one gives 253
        // entries.
        transparentIndex = static_cast<int>(colors.size());
        colors.push_back(GifColorType{0, 0, 0});
    }
    // GIF colour tables have power-of-two sizes of at least 2; e.g. 3 colours give 4 and 253 give
    // 256. The padding entries are black.
    int mapSize = 2;
    while (mapSize < static_cast<int>(colors.size())) mapSize *= 2;
    colors.resize(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    std::vector<GifByteType> indexes(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p = pixels[i];
        if ((p >> 24) < 128 && transparent) {
            indexes[i] = static_cast<GifByteType>(transparentIndex);
        } else if (exact) {
            indexes[i] = static_cast<GifByteType>(palette[p & 0xFFFFFF]);
        } else {
            // Rounds each channel to its nearest cube level. For example, red 200 gives 1000/255 =
            // 3 with remainder 235 > 127, so level 4, shown as 204. The index formula matches the
            // order of the cube loop.
            int r = ((p >> 16) & 0xFF) * 5 / 255 + (((p >> 16) & 0xFF) * 5 % 255 > 127);
            int g = ((p >> 8) & 0xFF) * 6 / 255 + (((p >> 8) & 0xFF) * 6 % 255 > 127);
            int b = (p & 0xFF) * 5 / 255 + ((p & 0xFF) * 5 % 255 > 127);
            indexes[i] = static_cast<GifByteType>((r * 7 + g) * 6 + b);
        }
    }
    int error = 0;
    // Passing false for the existence test lets an existing file be replaced.
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    ColorMapObject* map = GifMakeMapObject(mapSize, colors.data());
    // The screen gets colour resolution 8, background index 0 and the global table; the frame
    // itself is written without a local table.
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    // Transparency is announced by a graphic control extension written before the image
    // descriptor.
    if (ok && transparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.TransparentColor = transparentIndex;
        GifByteType extension[4];
        size_t length = EGifGCBToExtension(&gcb, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) ok = EGifPutLine(gif, indexes.data() + std::size_t(y) * width, width) == GIF_OK;
    if (map) GifFreeMapObject(map);
    // The result of closing the file is combined with the earlier steps, so a failure at close
    // still returns false.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    return ok;
}

}  // namespace corvale::gdi
