// Builds the bytes of an .ico file for tests: one 32-bit image a size, each filled with
// its own colour and with an empty mask.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace corvale::testing {

struct IcoImage {
    int side;
    std::uint8_t red, green, blue;
};

inline std::vector<std::uint8_t> MakeIcoFile(const std::vector<IcoImage>& images) {
    // These write integers in host byte order at byte offsets into b; the caller must have sized b
    // to cover the offset first.
    auto put16 = [](std::vector<std::uint8_t>& b, size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
    auto put32 = [](std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
    // Room for the 6-byte header and one 16-byte directory entry per image; each image's bitmap is
    // appended after all the entries.
    std::vector<std::uint8_t> b(6 + 16 * images.size());
    put16(b, 2, 1);
    put16(b, 4, static_cast<std::uint16_t>(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        const IcoImage& image = images[i];
        // The mask has 1 bit a pixel, with rows padded to 4 bytes: side 16 gives 4 bytes a row,
        // side 48 gives 8.
        const size_t maskRow = static_cast<size_t>((image.side + 31) / 32 * 4);
        // A 40-byte bitmap header, side² 4-byte pixels and the mask rows: side 16 gives 40 + 1024
        // + 64 = 1128 bytes.
        const size_t bytes = 40 + static_cast<size_t>(image.side) * image.side * 4 + maskRow * image.side;
        const size_t entry = 6 + 16 * i, at = b.size();
        b[entry] = static_cast<std::uint8_t>(image.side);
        b[entry + 1] = static_cast<std::uint8_t>(image.side);
        put16(b, entry + 4, 1);
        put16(b, entry + 6, 32);
        put32(b, entry + 8, static_cast<std::uint32_t>(bytes));
        put32(b, entry + 12, static_cast<std::uint32_t>(at));
        b.resize(at + bytes);
        put32(b, at, 40);
        put32(b, at + 4, static_cast<std::uint32_t>(image.side));
        // The icon bitmap's height counts the colour image and the mask together, so it is twice
        // the side.
        put32(b, at + 8, static_cast<std::uint32_t>(image.side * 2));
        put16(b, at + 12, 1);
        put16(b, at + 14, 32);
        // Pixels are stored blue, green, red, alpha with full alpha; the mask bytes stay zero from
        // the resize.
        for (int p = 0; p < image.side * image.side; ++p) {
            std::uint8_t* px = &b[at + 40 + static_cast<size_t>(p) * 4];
            px[0] = image.blue;
            px[1] = image.green;
            px[2] = image.red;
            px[3] = 0xFF;
        }
    }
    return b;
}

}  // namespace corvale::testing
