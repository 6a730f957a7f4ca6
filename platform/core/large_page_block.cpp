/*
 * Allocates blocks rounded up to whole 2 MiB pages and aligned to 2 MiB, then asks the kernel to
 * back them with huge pages.
 */
#include "platform/core/large_page_block.h"

#include <sys/mman.h>

#include <new>

namespace corvale {

void* AllocateLargePageBlock(std::size_t bytes) noexcept {
    const std::size_t rounded = RoundToLargePages(bytes);
    void* block = ::operator new(rounded, std::align_val_t{kLargePageBytes}, std::nothrow);
    if (block)
        ::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void FreeLargePageBlock(void* block) noexcept { ::operator delete(block, std::align_val_t{kLargePageBytes}); }

}  // namespace corvale
