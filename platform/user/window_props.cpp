/*
 * Attaches named HANDLE values to a window, kept as key/value pairs in the window record's props
 * list, and stores the window's help context id. Every call looks the record up with FromHandle
 * and fails on an unknown handle. Names pass through PropKey, so lookups ignore ASCII case and
 * atoms become "#number" keys. SetPropA replaces a matching entry in place or appends a new one,
 * so entries keep first-set order, and EnumPropsA reports them in that order.
 */
#include "platform/user/window_props.h"

#include <cstring>

#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

// Property names compare without regard to case, as atoms do; an atom given as the
// name is kept in its "#number" form.
std::string PropKey(LPCSTR name) {
    // Example: atom 0xC001 gives "#49153".
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
    std::string key = name;
    // Only A to Z are lowered, so every other byte, including non-ASCII ones, must match exactly.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return key;
}

}  // namespace
}  // namespace corvale::user

using namespace corvale::user;

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data) {
    Window* w = FromHandle(hwnd);
    if (!w || !name)
        return FALSE;
    std::string key = PropKey(name);
    // Linear search; a name differing only in ASCII case finds the same entry and overwrites its
    // value.
    for (auto& [k, v] : w->props)
        if (k == key) {
            v = data;
            return TRUE;
        }
    w->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
    Window* w = FromHandle(hwnd);
    if (!w || !name)
        return nullptr;
    std::string key = PropKey(name);
    for (auto& [k, v] : w->props)
        if (k == key)
            return v;
    // A missing name and a stored null both give nullptr, so callers cannot tell them apart.
    return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
    Window* w = FromHandle(hwnd);
    if (!w || !name)
        return nullptr;
    std::string key = PropKey(name);
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->first == key) {
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    return nullptr;
}

int EnumPropsA(HWND hwnd, PROPENUMPROC proc) {
    Window* w = FromHandle(hwnd);
    if (!w || !proc)
        return -1;
    // The list is copied so the callback may set or remove properties without disturbing the walk;
    // it receives the stored lowercased key, not the name first given.
    auto props = w->props;
    int last = -1;
    for (auto& [k, v] : props) {
        last = proc(hwnd, k.c_str(), v);
        if (!last)
            break;
    }
    // Result is the last callback value, stopping at the first zero, or -1 for no window, no
    // callback or no properties.
    return last;
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD helpId) {
    Window* w = FromHandle(hwnd);
    if (!w)
        return FALSE;
    w->helpContextId = helpId;
    return TRUE;
}

DWORD GetWindowContextHelpId(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    // Unknown windows report 0.
    return w ? w->helpContextId : 0;
}
