// Row operations on 32-bit pixels that the fills and copies spend their time in. They
// move 16 bytes at a time, so the compiler emits vector stores at any optimisation level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace corvale::gdi {

typedef std::uint32_t PixelQuad __attribute__((vector_size(16)));

// `count` pixels of `value` from `row` on.
inline void FillPixels(std::uint32_t* row, std::size_t count, std::uint32_t value) {
    const std::uint32_t low = value & 0xFFu;
    if (value == low * 0x01010101u) {
        // White, black and every grey with a matching alpha byte: a plain byte fill.
        std::memset(row, static_cast<int>(low), count * 4);
        return;
    }
    const PixelQuad quad = {value, value, value, value};
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        std::memcpy(row + i, &quad, 16);
        std::memcpy(row + i + 4, &quad, 16);
        std::memcpy(row + i + 8, &quad, 16);
        std::memcpy(row + i + 12, &quad, 16);
    }
    for (; i + 4 <= count; i += 4)
        std::memcpy(row + i, &quad, 16);
    for (; i < count; ++i)
        row[i] = value;
}

// `count` pixels from `from` to `to` (not overlapping), each with the bits of `alpha` set.
inline void CopyPixels(std::uint32_t* to, const std::uint32_t* from, std::size_t count, std::uint32_t alpha) {
    if (alpha == 0) {
        std::memcpy(to, from, count * 4);
        return;
    }
    const PixelQuad mask = {alpha, alpha, alpha, alpha};
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        PixelQuad a, b;
        std::memcpy(&a, from + i, 16);
        std::memcpy(&b, from + i + 4, 16);
        a |= mask;
        b |= mask;
        std::memcpy(to + i, &a, 16);
        std::memcpy(to + i + 4, &b, 16);
    }
    for (; i < count; ++i)
        to[i] = from[i] | alpha;
}

}  // namespace corvale::gdi
