#include "platform/com/task_memory.h"

#include <cstdlib>
#include <cstdint>

#include "platform/com/guid.h"

namespace {

// Every block carries its requested size in front, so GetSize can answer it; the
// header keeps the caller's part aligned as malloc's own blocks are.
struct alignas(std::max_align_t) BlockHeader {
    SIZE_T size;
};

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

void* AllocateBlock(SIZE_T size) {
    if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    return header + 1;
}

void* ReallocateBlock(void* block, SIZE_T size) {
    if (!block) return AllocateBlock(size);
    if (size == 0) {
        std::free(HeaderOf(block));
        return nullptr;
    }
    if (size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::realloc(HeaderOf(block), sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    return header + 1;
}

void FreeBlock(void* block) {
    if (block) std::free(HeaderOf(block));
}

// The allocator lives as long as the process: its reference count is kept only so
// that callers can pair AddRef and Release as they do with any interface.
class TaskAllocator final : public IMalloc {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMalloc)) {
            *object = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void*) Alloc(SIZE_T size) override { return AllocateBlock(size); }
    STDMETHODIMP_(void*) Realloc(void* block, SIZE_T size) override { return ReallocateBlock(block, size); }
    STDMETHODIMP_(void) Free(void* block) override { FreeBlock(block); }
    STDMETHODIMP_(SIZE_T) GetSize(void* block) override {
        return block ? HeaderOf(block)->size : static_cast<SIZE_T>(-1);
    }
    STDMETHODIMP_(int) DidAlloc(void* block) override { return block ? -1 : 0; }
    STDMETHODIMP_(void) HeapMinimize() override {}
};

TaskAllocator g_taskAllocator;

}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T size) { return AllocateBlock(size); }
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) { return ReallocateBlock(block, size); }
void CoTaskMemFree(LPVOID block) { FreeBlock(block); }

HRESULT CoGetMalloc(DWORD context, LPMALLOC* malloc) {
    if (!malloc) return E_INVALIDARG;
    if (context != MEMCTX_TASK) {
        *malloc = nullptr;
        return E_INVALIDARG;
    }
    *malloc = &g_taskAllocator;
    return S_OK;
}
