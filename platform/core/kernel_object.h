// Kernel handles: files, searches and the objects other platform areas create (events,
// processes, mappings...) share one table, so that their values never collide and one
// CloseHandle closes any of them. Values are small multiples of 4, never 0 and never
// INVALID_HANDLE_VALUE, and a closed value is not handed out again.
#pragma once

#include <memory>

#include "platform/core/wintypes.h"

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Closes a handle from the kernel table: the object's OnClose runs, and the object is
// destroyed when no call still uses it. A value not in the table fails with
// ERROR_INVALID_HANDLE; the current process's and thread's pseudo handles close as no-ops.
BOOL CloseHandle(HANDLE hObject);

namespace corvale {

// An object behind a kernel handle. An area derives its own kind from it; the handle
// table owns it until CloseHandle.
class KernelObject {
  public:
    virtual ~KernelObject() = default;
    // Called once by CloseHandle, for objects that must act when their handle goes (wake
    // waiters, say). Resources are freed by the destructor, which runs once no call is
    // still using the object. False (with the last error set) reports a failed close.
    virtual bool OnClose() { return true; }
};

// Puts an object in the table and returns its new handle (null when the table is full).
HANDLE NewKernelHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null when the handle is not in the table.
std::shared_ptr<KernelObject> KernelObjectFromHandle(HANDLE handle);

// The object behind a handle when it is of the given kind, else null.
template <typename T> std::shared_ptr<T> KernelObjectAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(KernelObjectFromHandle(handle));
}

// Takes an object out of the table without running OnClose; null when absent.
std::shared_ptr<KernelObject> TakeKernelHandle(HANDLE handle);

} // namespace corvale
