/*
 * Tests the GlobalAlloc and LocalAlloc family. A moveable block's handle differs from its locked
 * address, while a fixed block's handle is the address itself. Locks nest, and unlock and free
 * report errors through GetLastError. Reallocation keeps content and zeroes new bytes when asked,
 * and the Local calls work on the same blocks.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/global_memory.h"
#include "platform/core/win_error.h"

// After one lock the count is 1. SetLastError(12345) first shows that the final unlock clears the
// error to NO_ERROR even though it returns FALSE. A second unlock fails with ERROR_NOT_LOCKED. The
// first free returns null. The second returns the handle with ERROR_INVALID_HANDLE, and the flags
// then read GMEM_INVALID_HANDLE.
TEST(GlobalMemory, MoveableHandleIsNotItsAddress) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 100);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(100u, GlobalSize(h));
    BYTE* p = static_cast<BYTE*>(GlobalLock(h));
    ASSERT_NE(nullptr, p);
    EXPECT_NE(static_cast<void*>(p), h);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(0, p[i]) << "GMEM_ZEROINIT must clear byte " << i;
    EXPECT_EQ(h, GlobalHandle(p));
    EXPECT_EQ(1u, GlobalFlags(h) & GMEM_LOCKCOUNT);
    SetLastError(12345);
    EXPECT_FALSE(GlobalUnlock(h)) << "the last unlock reports the block unlocked";
    EXPECT_EQ(static_cast<DWORD>(NO_ERROR), GetLastError());
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block fails";
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_LOCKED), GetLastError());
    EXPECT_EQ(nullptr, GlobalFree(h));
    EXPECT_EQ(0u, GlobalSize(h)) << "a freed handle names no block";
    EXPECT_EQ(h, GlobalFree(h)) << "freeing twice returns the handle";
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_EQ(static_cast<UINT>(GMEM_INVALID_HANDLE), GlobalFlags(h));
}

// Two locks leave a count of 1 after the first unlock, so it returns TRUE. The second returns
// FALSE.
TEST(GlobalMemory, NestedLocksCount) {
    HGLOBAL h = GlobalAlloc(GHND, 8);
    GlobalLock(h);
    GlobalLock(h);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h));
    GlobalFree(h);
}

// GPTR is fixed, so the lock returns the handle. Growing to 1 MiB without GMEM_MOVEABLE must fail
// with null. With GMEM_MOVEABLE the result is still used directly as an address, and its last byte
// is zero.
TEST(GlobalMemory, FixedHandleIsItsAddress) {
    HGLOBAL h = GlobalAlloc(GPTR, 16);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(h, GlobalLock(h));
    EXPECT_EQ(16u, GlobalSize(h));
    EXPECT_EQ(h, GlobalHandle(h));
    GlobalUnlock(h);
    EXPECT_EQ(nullptr, GlobalReAlloc(h, 1 << 20, 0)) << "a fixed block may not move unless allowed";
    HGLOBAL moved = GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(static_cast<SIZE_T>(1 << 20), GlobalSize(moved));
    EXPECT_EQ(0, static_cast<BYTE*>(moved)[(1 << 20) - 1]);
    EXPECT_EQ(nullptr, GlobalFree(moved));
}

// Growing from 4 to 4096 bytes keeps the handle and "abcd". GMEM_ZEROINIT clears bytes 4 through
// 4095.
TEST(GlobalMemory, ReAllocKeepsContentAndZeroesTheRest) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    HGLOBAL same = GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT);
    EXPECT_EQ(h, same) << "a moveable block keeps its handle";
    const char* p = static_cast<const char*>(GlobalLock(h));
    EXPECT_EQ(0, std::memcmp(p, "abcd", 4));
    EXPECT_EQ(0, p[4095]);
    GlobalUnlock(h);
    EXPECT_EQ(4096u, GlobalSize(h));
    GlobalFree(h);
}

// LPTR is fixed and zeroed, so the lock returns h itself. A null handle has size 0 and locks to
// null.
TEST(GlobalMemory, LocalCallsShareTheBlocks) {
    HLOCAL h = LocalAlloc(LPTR, 6);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(6u, LocalSize(h));
    EXPECT_EQ(h, LocalLock(h));
    EXPECT_EQ(nullptr, LocalFree(h));
    EXPECT_EQ(0u, GlobalSize(nullptr));
    EXPECT_EQ(nullptr, GlobalLock(nullptr));
}
