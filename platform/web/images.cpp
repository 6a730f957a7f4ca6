/*
 * Finds the pixel size a PNG, GIF, BMP or JPEG header states without decoding, and fills an
 * ImageState from a fetched download. ReadImage records byte count, dates and completion first,
 * then checks the header size against kMaxImageSide and kMaxImagePixels, and only then hands the
 * bytes to gdi::DecodeImage. An unknown format, an oversized header or a failed decode still
 * leaves the image complete, just undecoded.
 */
#include "platform/web/images.h"

#include <cstdlib>

#include "platform/gdi/image_codecs.h"

namespace corvale::web {

namespace {

// Folds `count` bytes starting at `at`, most significant first: bytes 0x01 0x02 give 258. The
// caller must check that `at + count` lies within `bytes`.
unsigned long BigEndian(const std::string& bytes, std::size_t at, int count) {
    unsigned long value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Reads the same bytes from the last one down, so 0x01 0x02 give 0x0201 = 513.
unsigned long LittleEndian(const std::string& bytes, std::size_t at, int count) {
    unsigned long value = 0;
    for (int i = count; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

bool ImageHeaderSize(const std::string& bytes, long& width, long& height) {
    if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        width = static_cast<long>(BigEndian(bytes, 16, 4));
        height = static_cast<long>(BigEndian(bytes, 20, 4));
        return true;
    }
    if (bytes.size() >= 10 && (bytes.compare(0, 6, "GIF87a") == 0 || bytes.compare(0, 6, "GIF89a") == 0)) {
        width = static_cast<long>(LittleEndian(bytes, 6, 2));
        height = static_cast<long>(LittleEndian(bytes, 8, 2));
        return true;
    }
    if (bytes.size() >= 26 && bytes.compare(0, 2, "BM") == 0) {
        // BMP sizes are signed, and a negative height marks top-down rows; labs keeps only the
        // magnitude.
        width = std::labs(static_cast<long>(static_cast<int32_t>(LittleEndian(bytes, 18, 4))));
        height = std::labs(static_cast<long>(static_cast<int32_t>(LittleEndian(bytes, 22, 4))));
        return true;
    }
    if (bytes.size() >= 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        std::size_t at = 2;
        // The bound keeps every read below, up to at + 8, inside the string; bytes that start no
        // segment are stepped over one at a time.
        while (at + 9 < bytes.size()) {
            if (static_cast<unsigned char>(bytes[at]) != 0xFF) {
                ++at;
                continue;
            }
            unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
            if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xFF) {
                ++at;
                continue;
            }
            unsigned long length = BigEndian(bytes, at + 2, 2);
            bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (startOfFrame) {
                height = static_cast<long>(BigEndian(bytes, at + 5, 2));
                width = static_cast<long>(BigEndian(bytes, at + 7, 2));
                return true;
            }
            // Skips the segment: two marker bytes plus a length that counts its own two bytes.
            at += 2 + length;
        }
    }
    return false;
}

void ReadImage(const FetchResult& fetched, ImageState& image) {
    image.fileSize = fetched.body.size();
    // A missing creation date falls back to the last-modified one.
    image.createdDate = fetched.created.empty() ? fetched.lastModified : fetched.created;
    image.modifiedDate = fetched.lastModified;
    image.complete = true;
    long width = 0, height = 0;
    if (!ImageHeaderSize(fetched.body, width, height))
        return;
    // Limits are checked on the header's stated size before any decoding, so an oversized picture
    // never reaches the decoder.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<long long>(width) * height > kMaxImagePixels)
        return;
    gdi::DecodedImage decoded;
    if (!gdi::DecodeImage(reinterpret_cast<const std::uint8_t*>(fetched.body.data()), fetched.body.size(), &decoded))
        return;
    // Decoded, width and height are set only here; the early returns leave them untouched.
    image.decoded = true;
    image.width = decoded.width;
    image.height = decoded.height;
    image.pixels = std::move(decoded.pixels);
}

}  // namespace corvale::web
