/*
 * Emulates the Windows global and local memory handle calls on the C heap. One process-wide
 * GlobalHeap, guarded by a single mutex, tracks two kinds of block: fixed ones, whose handle is
 * the block's own address and whose size sits in m_fixed, and moveable ones, whose handle names a
 * slot in m_moveable while m_handleOf maps the data address back to that handle. The exported
 * Global functions screen null handles, call the heap, and set the thread's last error on failure.
 * The Local functions forward to them and share the same blocks.
 */
#include "platform/core/global_memory.h"

#include "platform/core/win_error.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Moveable handles are multiples of 8 plus 4 from this base, far below any address the
// heap hands out, so a handle can never be mistaken for a fixed block's address.
constexpr std::uintptr_t kMoveableBase = 0x10004;
// Slot n maps to kMoveableBase + 8n: slot 0 is 0x10004 and slot 2 is 0x10014.
constexpr std::uintptr_t kMoveableStep = 8;

// A slot whose data is null is free. flags keeps only the GMEM_DDESHARE and GMEM_DISCARDABLE bits,
// so it never overlaps the lock count that Flags ORs in.
struct Block {
    BYTE* data = nullptr;
    SIZE_T size = 0;
    UINT lockCount = 0;
    UINT flags = 0;
};

class GlobalHeap {
  public:
    static GlobalHeap& Instance() {
        // Never destroyed: blocks still held at exit (the clipboard's) stay reachable,
        // and late users during shutdown find the heap intact.
        static GlobalHeap& heap = *new GlobalHeap;
        return heap;
    }

    // Memory is obtained before the lock is taken; when that fails no slot or map entry is
    // created.
    HGLOBAL Alloc(UINT flags, SIZE_T bytes) {
        BYTE* data = Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
        if (data == nullptr)
            return nullptr;
        std::lock_guard lock(m_mutex);
        if (!(flags & GMEM_MOVEABLE)) {
            m_fixed[data] = bytes;
            return data;
        }
        // Freed slots are reused last-in first-out, so a handle value can come back after
        // GlobalFree.
        size_t index = NextFreeSlot();
        m_moveable[index] = Block{data, bytes, 0, flags & (GMEM_DDESHARE | GMEM_DISCARDABLE)};
        m_handleOf[data] = HandleOfSlot(index);
        return HandleOfSlot(index);
    }

    HGLOBAL ReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags) {
        std::lock_guard lock(m_mutex);
        if (Block* block = Moveable(h)) {
            // GMEM_MODIFY returns the handle with the block's size, data and stored flags all left
            // as they were.
            if (flags & GMEM_MODIFY)
                return h;
            // On failure realloc leaves the old block in place, so the handle stays valid with its
            // old contents.
            BYTE* data = Resize(block->data, block->size, bytes, (flags & GMEM_ZEROINIT) != 0);
            if (data == nullptr)
                return nullptr;
            // The data address may have changed, so the reverse entry is moved to the new address.
            m_handleOf.erase(block->data);
            block->data = data;
            block->size = bytes;
            m_handleOf[data] = h;
            return h;
        }
        auto fixed = m_fixed.find(static_cast<BYTE*>(h));
        if (fixed == m_fixed.end())
            return nullptr;
        if (flags & GMEM_MODIFY)
            return h;
        SIZE_T oldSize = fixed->second;
        // A fixed block's handle is its address: it can only move when the caller allows it.
        if (bytes > oldSize && !(flags & GMEM_MOVEABLE))
            return nullptr;
        BYTE* data = Resize(static_cast<BYTE*>(h), oldSize, bytes, (flags & GMEM_ZEROINIT) != 0);
        if (data == nullptr)
            return nullptr;
        m_fixed.erase(fixed);
        m_fixed[data] = bytes;
        return data;
    }

    bool Free(HGLOBAL h) {
        std::lock_guard lock(m_mutex);
        if (Block* block = Moveable(h)) {
            m_handleOf.erase(block->data);
            std::free(block->data);
            *block = Block{};
            // The reset slot fails Moveable's data check until NextFreeSlot hands it out again.
            m_freeSlots.push_back(SlotOfHandle(h));
            return true;
        }
        auto fixed = m_fixed.find(static_cast<BYTE*>(h));
        if (fixed == m_fixed.end())
            return false;
        std::free(fixed->first);
        m_fixed.erase(fixed);
        return true;
    }

    LPVOID Lock(HGLOBAL h) {
        std::lock_guard lock(m_mutex);
        if (Block* block = Moveable(h)) {
            // The count stops at GMEM_LOCKCOUNT; every Lock returns the same data until a ReAlloc.
            if (block->lockCount < GMEM_LOCKCOUNT)
                ++block->lockCount;
            return block->data;
        }
        // A fixed block is its own address and keeps no lock count.
        return m_fixed.count(static_cast<BYTE*>(h)) ? h : nullptr;
    }

    // TRUE while still locked; otherwise FALSE with the error that explains it.
    BOOL Unlock(HGLOBAL h, DWORD& error) {
        std::lock_guard lock(m_mutex);
        if (m_fixed.count(static_cast<BYTE*>(h))) {
            error = ERROR_NOT_LOCKED; // a fixed block is never locked
            return FALSE;
        }
        Block* block = Moveable(h);
        if (block == nullptr) {
            error = ERROR_INVALID_HANDLE;
            return FALSE;
        }
        if (block->lockCount == 0) {
            error = ERROR_NOT_LOCKED;
            return FALSE;
        }
        --block->lockCount;
        error = NO_ERROR;
        // After two Locks, the first Unlock returns TRUE and the second FALSE with NO_ERROR.
        return block->lockCount > 0;
    }

    SIZE_T Size(HGLOBAL h) {
        std::lock_guard lock(m_mutex);
        if (Block* block = Moveable(h))
            return block->size;
        auto fixed = m_fixed.find(static_cast<BYTE*>(h));
        return fixed == m_fixed.end() ? 0 : fixed->second;
    }

    // Only a block's starting address matches; a pointer into the middle of a block yields null.
    HGLOBAL Handle(LPCVOID p) {
        std::lock_guard lock(m_mutex);
        BYTE* data = static_cast<BYTE*>(const_cast<LPVOID>(p));
        if (auto it = m_handleOf.find(data); it != m_handleOf.end())
            return it->second;
        return m_fixed.count(data) ? data : nullptr;
    }

    UINT Flags(HGLOBAL h) {
        std::lock_guard lock(m_mutex);
        if (Block* block = Moveable(h))
            return block->lockCount | block->flags;
        // A fixed block reports 0: no lock count and no stored flags.
        return m_fixed.count(static_cast<BYTE*>(h)) ? 0 : GMEM_INVALID_HANDLE;
    }

  private:
    // Blocks of size 0 still get an address of their own, so each handle stays distinct.
    static BYTE* Allocate(SIZE_T bytes, bool zero) {
        SIZE_T allocated = bytes == 0 ? 1 : bytes;
        return static_cast<BYTE*>(zero ? std::calloc(1, allocated) : std::malloc(allocated));
    }
    static BYTE* Resize(BYTE* data, SIZE_T oldSize, SIZE_T bytes, bool zero) {
        // A zero-byte request still asks realloc for 1 byte, so the block is resized rather than
        // released.
        BYTE* resized = static_cast<BYTE*>(std::realloc(data, bytes == 0 ? 1 : bytes));
        if (resized != nullptr && zero && bytes > oldSize)
            std::memset(resized + oldSize, 0, bytes - oldSize);
        return resized;
    }
    static HGLOBAL HandleOfSlot(size_t index) {
        return reinterpret_cast<HGLOBAL>(kMoveableBase + index * kMoveableStep);
    }
    static size_t SlotOfHandle(HGLOBAL h) {
        return (reinterpret_cast<std::uintptr_t>(h) - kMoveableBase) / kMoveableStep;
    }
    Block* Moveable(HGLOBAL h) {
        auto value = reinterpret_cast<std::uintptr_t>(h);
        // Rejects heap addresses and values between slots: 0x1000C is slot 1, 0x10008 is no slot.
        if (value < kMoveableBase || (value - kMoveableBase) % kMoveableStep != 0)
            return nullptr;
        size_t index = SlotOfHandle(h);
        if (index >= m_moveable.size() || m_moveable[index].data == nullptr)
            return nullptr;
        return &m_moveable[index];
    }
    size_t NextFreeSlot() {
        if (!m_freeSlots.empty()) {
            size_t index = m_freeSlots.back();
            m_freeSlots.pop_back();
            return index;
        }
        m_moveable.emplace_back();
        return m_moveable.size() - 1;
    }

    std::mutex m_mutex;
    std::vector<Block> m_moveable;
    std::vector<size_t> m_freeSlots;
    std::unordered_map<BYTE*, HGLOBAL> m_handleOf;
    std::unordered_map<BYTE*, SIZE_T> m_fixed;
};

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    HGLOBAL h = GlobalHeap::Instance().Alloc(uFlags, dwBytes);
    if (h == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    // The handle is checked first so an unknown handle sets ERROR_INVALID_HANDLE rather than the
    // out-of-memory error below; the check and the ReAlloc each take the lock on their own.
    if (hMem == nullptr || GlobalFlags(hMem) == GMEM_INVALID_HANDLE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    HGLOBAL h = GlobalHeap::Instance().ReAlloc(hMem, dwBytes, uFlags);
    if (h == nullptr)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (hMem == nullptr)
        return nullptr;
    // Success returns null; an unknown handle is handed back.
    if (GlobalHeap::Instance().Free(hMem))
        return nullptr;
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
    LPVOID p = hMem == nullptr ? nullptr : GlobalHeap::Instance().Lock(hMem);
    if (p == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return p;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    DWORD error = ERROR_INVALID_HANDLE;
    // Preset so that a null handle reports ERROR_INVALID_HANDLE; the error is set only when FALSE
    // is returned.
    BOOL stillLocked = hMem == nullptr ? FALSE : GlobalHeap::Instance().Unlock(hMem, error);
    if (!stillLocked)
        SetLastError(error);
    return stillLocked;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    SIZE_T size = hMem == nullptr ? 0 : GlobalHeap::Instance().Size(hMem);
    // A valid zero-byte block also has size 0, so GlobalFlags decides whether the handle was bad;
    // a null handle always sets the error.
    if (size == 0 && GlobalFlags(hMem) == GMEM_INVALID_HANDLE)
        SetLastError(ERROR_INVALID_HANDLE);
    return size;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
    HGLOBAL h = pMem == nullptr ? nullptr : GlobalHeap::Instance().Handle(pMem);
    if (h == nullptr)
        SetLastError(ERROR_INVALID_HANDLE);
    return h;
}

UINT GlobalFlags(HGLOBAL hMem) {
    return hMem == nullptr ? GMEM_INVALID_HANDLE : GlobalHeap::Instance().Flags(hMem);
}

// Local handles are Global handles, so the two families can be mixed on one block.
HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) {
    return GlobalAlloc(uFlags, uBytes);
}
HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
    return GlobalReAlloc(hMem, uBytes, uFlags);
}
HLOCAL LocalFree(HLOCAL hMem) {
    return GlobalFree(hMem);
}
LPVOID LocalLock(HLOCAL hMem) {
    return GlobalLock(hMem);
}
BOOL LocalUnlock(HLOCAL hMem) {
    return GlobalUnlock(hMem);
}
SIZE_T LocalSize(HLOCAL hMem) {
    return GlobalSize(hMem);
}
HLOCAL LocalHandle(LPCVOID pMem) {
    return GlobalHandle(pMem);
}
UINT LocalFlags(HLOCAL hMem) {
    return GlobalFlags(hMem);
}
