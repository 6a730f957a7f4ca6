// Blocks of memory on large pages: a fresh block of many megabytes is otherwise one
// page fault per 4 KiB at its first touch, which on this kind of machine costs more
// than writing the block. Such a block is aligned to, and rounded up to, whole large
// pages and advised as such (only advice: small pages still work where large ones
// are not to be had).
#pragma once

#include <cstddef>

namespace corvale {

constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// `bytes` rounded up to whole large pages: the size a large-page block takes.
constexpr std::size_t RoundToLargePages(std::size_t bytes) {
    return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
}

// A block of RoundToLargePages(bytes) bytes, or null when there is no memory.
void* AllocateLargePageBlock(std::size_t bytes) noexcept;
// Frees a block AllocateLargePageBlock gave.
void FreeLargePageBlock(void* block) noexcept;

}  // namespace corvale
