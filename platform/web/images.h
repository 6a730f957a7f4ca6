// A page's picture read from its fetched bytes: its size, its dates, and its pixels
// when it is small enough to decode.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gdi/dib.h"
#include "platform/web/layout.h"
#include "platform/web/loader.h"

namespace corvale::web {

// Pictures wider or taller than this, or larger in area, are not decoded: the page's
// bytes are outside input, and one picture must not take the memory of thousands.
constexpr long kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;
// The most bytes a picture's download may have: the decoder's largest picture stored
// uncompressed at four bytes a pixel, with a megabyte for its headers. Past this the
// decoder could not read the picture anyway.
constexpr std::size_t kMaxImageBytes = static_cast<std::size_t>(gdi::kMaxDecodedPixels) * 4 + (1u << 20);

// The size a PNG, GIF, BMP or JPEG header states; false when it states none.
bool ImageHeaderSize(const std::string& bytes, long& width, long& height);

// Fills the state from the fetched picture: complete, its byte count and dates, and
// its pixels when it decodes within the limits.
void ReadImage(const FetchResult& fetched, ImageState& image);

}  // namespace corvale::web
