// The task allocator: blocks that one side allocates and the other frees (item ID
// lists, strings handed out by interfaces), through CoTaskMem* or IMalloc alike.
#pragma once

#include "platform/com/unknown.h"

interface IMalloc : public IUnknown {
    STDMETHOD_(void*, Alloc)(SIZE_T size) PURE;
    STDMETHOD_(void*, Realloc)(void* block, SIZE_T size) PURE;
    STDMETHOD_(void, Free)(void* block) PURE;
    // The size asked for when the block was allocated; (SIZE_T)-1 for NULL.
    STDMETHOD_(SIZE_T, GetSize)(void* block) PURE;
    // 1 when the block is ours, 0 when not, -1 when that cannot be told.
    STDMETHOD_(int, DidAlloc)(void* block) PURE;
    STDMETHOD_(void, HeapMinimize)() PURE;

protected:
    ~IMalloc() = default;
};
typedef IMalloc* LPMALLOC;

#define MEMCTX_TASK 1

LPVOID CoTaskMemAlloc(SIZE_T size);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
void CoTaskMemFree(LPVOID block);
// The process's one task allocator, with a reference added for the caller.
HRESULT CoGetMalloc(DWORD context, LPMALLOC* malloc);
