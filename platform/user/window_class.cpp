/*
 * Keeps every window class in one process-wide list and answers lookups, registration and
 * class-long reads and writes against it. Program classes are inserted at the front and system
 * classes at the back, so a name lookup walking from the front prefers a program class over a
 * system class of the same name. Names match by ASCII case-folded text, or by atom when the caller
 * passes an integer resource in place of a string. Atoms are handed out from 0xC000 upward and are
 * never reused. A class with live windows cannot be unregistered, because windows keep a pointer
 * to their class entry.
 */
#include "platform/user/window_class.h"

#include <cstring>
#include <list>

#include "platform/user/mdi_client.h"
#include "platform/user/menu_loop.h"
#include "platform/user/window_class_table.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

// Class atoms: their own range, so that registering classes never shifts the numbers
// of registered messages and clipboard formats.
constexpr ATOM kFirstClassAtom = 0xC000;

// A std::list keeps each entry at a fixed address when others are added or erased, so the class
// pointers windows hold stay valid. nextAtom only grows: classes registered as 0xC000, 0xC001 and
// 0xC002, with 0xC001 then unregistered, leave the next registration at 0xC003.
struct ClassTable {
    std::list<WindowClass> classes;  // stable addresses: windows point at their class
    ATOM nextAtom = kFirstClassAtom;
};

// A function-local static, so the table is built on first use rather than at an unspecified point
// during static initialization.
ClassTable& Table() {
    static ClassTable table;
    return table;
}

// Compares lengths first, then folds only ASCII A to Z to lower case. "Button" and "BUTTON"
// therefore match, while bytes outside that range must be equal.
bool SameName(const std::string& a, LPCSTR b) {
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// An integer-resource name is an atom carried in a pointer, so it is compared with the class atom:
// MAKEINTATOM(0xC000) matches the first class registered.
bool Matches(const WindowClass& c, LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return SameName(c.name, name);
}

// Fails with 0 on a null name or procedure, an atom-form name, a name already used by a class of
// the same kind, or negative extra sizes. A program class and a system class may share a name,
// because the duplicate check compares only classes of the same kind.
ATOM Register(const WNDCLASSEXA& wc, bool system) {
    if (!wc.lpszClassName || !wc.lpfnWndProc)
        return 0;
    if (IS_INTRESOURCE(wc.lpszClassName))
        return 0;
    for (const WindowClass& c : Table().classes)
        if (c.system == system && Matches(c, wc.lpszClassName))
            return 0;  // already registered
    if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0)
        return 0;
    // System classes go to the back and program classes to the front; FindClass relies on this
    // order to let program classes win.
    WindowClass& c = system ? Table().classes.emplace_back() : Table().classes.emplace_front();
    c.atom = Table().nextAtom++;
    c.name = wc.lpszClassName;
    c.system = system;
    c.info = wc;
    // The stored copy gets a normalised cbSize and points at strings the entry owns, so the
    // caller's name and menu-name buffers may be freed after registration.
    c.info.cbSize = sizeof(WNDCLASSEXA);
    c.info.lpszClassName = c.name.c_str();
    // A menu name given as an integer resource id stays as the caller's pointer value, since there
    // is no text to copy.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
        c.menuName = wc.lpszMenuName;
        c.info.lpszMenuName = c.menuName.c_str();
    }
    // The class extra bytes start as cbClsExtra zero bytes; GetClassLongPtrA and SetClassLongPtrA
    // index into them.
    c.extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    return c.atom;
}

// The plain structure has no small icon, so hIconSm stays null from the zero-initialised result.
WNDCLASSEXA FromPlain(const WNDCLASSA& wc) {
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(WNDCLASSEXA);
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

}  // namespace

// Returns the first match in list order, or nullptr for a null or unknown name.
WindowClass* FindClass(LPCSTR name) {
    if (!name)
        return nullptr;
    // Program classes sit at the front of the list, so they win over system ones.
    for (WindowClass& c : Table().classes)
        if (Matches(c, name))
            return &c;
    return nullptr;
}

ATOM RegisterSystemClass(const WNDCLASSEXA& wc) { return Register(wc, true); }

// The first call registers the desktop, MDI client and menu popup classes. Later calls find the
// desktop class and return straight away without touching the other two.
WindowClass* EnsureDesktopClass() {
    if (WindowClass* c = FindClass(kDesktopClassName))
        return c;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DesktopWindowProc;
    wc.lpszClassName = kDesktopClassName;
    RegisterSystemClass(wc);
    EnsureMdiClientClass();
    EnsureMenuPopupClass();
    return FindClass(kDesktopClassName);
}

}  // namespace corvale::user

using namespace corvale::user;

ATOM RegisterClassA(const WNDCLASSA* wc) {
    if (!wc)
        return 0;
    return Register(FromPlain(*wc), false);
}

// Only a structure whose cbSize is exactly sizeof(WNDCLASSEXA) is accepted.
ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA))
        return 0;
    return Register(*wc, false);
}

// Only program classes are considered, and the instance is ignored. The call fails while any
// window of the class exists, because those windows point at the entry that erase would free.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    auto& classes = Table().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (!it->system && Matches(*it, className)) {
            if (it->windowCount > 0)
                return FALSE;  // windows of the class still exist
            classes.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

// Returns the atom as the BOOL, so success is always nonzero. A null output pointer fails only
// after the lookup.
BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* wc) {
    // The system's classes exist before any window does.
    EnsureDesktopClass();
    WindowClass* c = FindClass(className);
    if (!c || !wc)
        return FALSE;
    *wc = c->info;
    return c->atom;
}

// Copies every field except cbSize and hIconSm, which the plain structure lacks.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc) {
    WNDCLASSEXA ex{};
    if (!wc || !GetClassInfoExA(instance, className, &ex))
        return FALSE;
    wc->style = ex.style;
    wc->lpfnWndProc = ex.lpfnWndProc;
    wc->cbClsExtra = ex.cbClsExtra;
    wc->cbWndExtra = ex.cbWndExtra;
    wc->hInstance = ex.hInstance;
    wc->hIcon = ex.hIcon;
    wc->hCursor = ex.hCursor;
    wc->hbrBackground = ex.hbrBackground;
    wc->lpszMenuName = ex.lpszMenuName;
    wc->lpszClassName = ex.lpszClassName;
    return TRUE;
}

// Copies at most bufferSize - 1 bytes and always terminates. For a class named "Edit" and
// bufferSize 3 it writes "Ed" and returns 2. A null buffer or non-positive size returns 0 without
// setting an error.
int GetClassNameA(HWND hwnd, LPSTR buffer, int bufferSize) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return 0;
    }
    if (!buffer || bufferSize <= 0)
        return 0;
    size_t n = std::min(w->wndClass->name.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, w->wndClass->name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// A non-negative index is a byte offset into the class extra bytes, and the read needs
// sizeof(LONG_PTR) bytes to fit. With 8 extra bytes on a 64-bit build, index 0 reads and index 1
// returns 0 because 1 + 8 > 8. memcpy allows unaligned offsets. Negative indices select fields of
// the stored class info, and unknown ones return 0.
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return 0;
    }
    WindowClass* c = w->wndClass;
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG_PTR) > c->extra.size())
            return 0;
        LONG_PTR value;
        std::memcpy(&value, c->extra.data() + index, sizeof(value));
        return static_cast<ULONG_PTR>(value);
    }
    switch (index) {
    case GCL_STYLE: return c->info.style;
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c->info.lpfnWndProc);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c->info.hIcon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c->info.hIconSm);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c->info.hCursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c->info.hbrBackground);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c->info.hInstance);
    case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c->info.lpszMenuName);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c->info.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c->info.cbClsExtra);
    case GCW_ATOM: return c->atom;
    default: return 0;
    }
}

// The old value is read before anything changes. The entry is shared, so a change reaches every
// window of the class. Only the listed negative indices are writable; any other, such as
// GCLP_MENUNAME or GCW_ATOM, returns 0 and changes nothing.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetInvalidHandleError();
        return 0;
    }
    WindowClass* c = w->wndClass;
    ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    if (index >= 0) {
        if (static_cast<size_t>(index) + sizeof(LONG_PTR) > c->extra.size())
            return 0;
        std::memcpy(c->extra.data() + index, &value, sizeof(value));
        return old;
    }
    switch (index) {
    case GCL_STYLE: c->info.style = static_cast<UINT>(value); break;
    case GCLP_WNDPROC: c->info.lpfnWndProc = reinterpret_cast<WNDPROC>(value); break;
    case GCLP_HICON: c->info.hIcon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c->info.hIconSm = reinterpret_cast<HICON>(value); break;
    case GCLP_HCURSOR: c->info.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HBRBACKGROUND: c->info.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
    default: return 0;
    }
    return old;
}

// Keeps only the low 32 bits of the pointer-sized value.
DWORD GetClassLongA(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtrA(hwnd, index)); }

DWORD SetClassLongA(HWND hwnd, int index, LONG value) {
    return static_cast<DWORD>(SetClassLongPtrA(hwnd, index, value));
}

// Keeps the low 16 bits; with GCW_ATOM that is the whole atom.
WORD GetClassWord(HWND hwnd, int index) { return static_cast<WORD>(GetClassLongPtrA(hwnd, index)); }
