// Image files: BMP, PNG, JPEG and GIF read into 32-bit pixels and written from them.
// Pixels are 0xAARRGGBB, rows top-down, alpha straight (not premultiplied).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvale::gdi {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::string mimeType;  // of the format it was read from
};

// Reads any of the four formats, recognised by their signatures. False on anything
// malformed or larger than the layer accepts.
bool DecodeImage(const std::uint8_t* data, std::size_t size, DecodedImage* out);

// Writes an image; `path` is a Linux path. False when the file cannot be written.
bool WriteBmp(const std::string& path, int width, int height, const std::uint32_t* pixels);
bool WritePng(const std::string& path, int width, int height, const std::uint32_t* pixels);
bool WriteJpeg(const std::string& path, int width, int height, const std::uint32_t* pixels, int quality);
bool WriteGif(const std::string& path, int width, int height, const std::uint32_t* pixels);

}  // namespace corvale::gdi
