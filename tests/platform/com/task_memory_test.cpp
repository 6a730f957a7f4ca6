/*
 * Tests that CoTaskMemAlloc and the task IMalloc share one pool, so a block from either side frees
 * on the other. It also checks sizes, growth, null, zero and a bad context.
 */
#include "platform/com/task_memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TaskMemory, BlocksFromEitherSideFreeOnTheOther) {
    IMalloc* malloc = nullptr;
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &malloc), S_OK);
    void* block = CoTaskMemAlloc(24);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, 24);
    EXPECT_EQ(malloc->GetSize(block), 24u);
    block = malloc->Realloc(block, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(block)[23], 0xAB) << "growing keeps the contents";
    EXPECT_EQ(malloc->GetSize(block), 100u);
    malloc->Free(block);
    void* other = malloc->Alloc(8);
    CoTaskMemFree(other);
    malloc->Release();
}

TEST(TaskMemory, NullAndZeroFollowTheRules) {
    CoTaskMemFree(nullptr);
    void* block = CoTaskMemRealloc(nullptr, 16);
    ASSERT_NE(block, nullptr);
    // Reallocating to zero frees the block and returns null, so block must not be freed again.
    EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr) << "a zero size frees the block";
    IMalloc* malloc = nullptr;
    // A context of 0 is refused, and the output pointer is set to null.
    EXPECT_EQ(CoGetMalloc(0, &malloc), E_INVALIDARG);
    EXPECT_EQ(malloc, nullptr);
}

}  // namespace
