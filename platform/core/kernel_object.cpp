#include "platform/core/kernel_object.h"

#include <map>
#include <mutex>

#include "platform/core/win_error.h"

namespace corvale {
namespace {

// Handle values step by 4 as the system's do; the counter never wraps back into use, so
// a stale handle fails instead of reaching a newer object.
constexpr std::uint32_t kHandleStep = 4;
constexpr std::uint32_t kLastHandleValue = 0x7FFFFFF0u;

struct HandleTable {
    std::mutex lock;
    std::map<std::uint32_t, std::shared_ptr<KernelObject>> objects;
    std::uint32_t nextValue = kHandleStep;
};

// Never destroyed: objects left open at exit must not outlive the tables they touch
// when static objects are torn down.
HandleTable& Table() {
    static HandleTable* table = new HandleTable;
    return *table;
}

bool IsTableValue(HANDLE handle) {
    const auto raw = reinterpret_cast<std::uintptr_t>(handle);
    return raw != 0 && raw <= kLastHandleValue;
}

} // namespace

HANDLE NewKernelHandle(std::shared_ptr<KernelObject> object) {
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (!object || table.nextValue > kLastHandleValue) {
        SetLastError(object ? ERROR_TOO_MANY_OPEN_FILES : ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::uint32_t value = table.nextValue;
    table.nextValue += kHandleStep;
    table.objects.emplace(value, std::move(object));
    return HandleFromIndex<HANDLE>(value);
}

std::shared_ptr<KernelObject> KernelObjectFromHandle(HANDLE handle) {
    if (!IsTableValue(handle))
        return nullptr;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(IndexFromHandle(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> TakeKernelHandle(HANDLE handle) {
    if (!IsTableValue(handle))
        return nullptr;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(IndexFromHandle(handle));
    if (it == table.objects.end())
        return nullptr;
    std::shared_ptr<KernelObject> object = std::move(it->second);
    table.objects.erase(it);
    return object;
}

} // namespace corvale

BOOL CloseHandle(HANDLE hObject) {
    // The pseudo handles of the current process (-1, also INVALID_HANDLE_VALUE) and thread
    // (-2) stand for no table entry: closing them does nothing and succeeds.
    const auto raw = reinterpret_cast<std::intptr_t>(hObject);
    if (raw == -1 || raw == -2)
        return TRUE;
    std::shared_ptr<corvale::KernelObject> object = corvale::TakeKernelHandle(hObject);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->OnClose() ? TRUE : FALSE;
}
