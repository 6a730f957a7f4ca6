// Resources compiled into the program: the resource compiler's generated sources
// register each resource's bytes at start-up, and the Find/Load/Lock calls and
// LoadString serve them. There is one module; the instance handle is not consulted.
#pragma once

#include <cstddef>
#include <string>

#include "platform/user/user_types.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
inline HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) { return FindResourceA(module, name, type); }
inline HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    return FindResourceExA(module, type, name, language);
}
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL loaded);

// The string's length in bytes without the NUL; a string longer than the buffer is
// cut at a whole character. 0 when the string does not exist (or is empty).
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);
// A function rather than a macro, so that CString::LoadString keeps its name.
inline int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax) {
    return LoadStringA(instance, id, buffer, bufferMax);
}

namespace corvale::user {

// A resource type or name as the compiler writes it: a number, or a name that is
// matched without regard to case.
struct ResourceKey {
    WORD id = 0;
    const char* name = nullptr;  // null for numbered keys
};

// Registers a resource's bytes; the data must live as long as the program (the
// generated sources pass static arrays). A version block is also made known to
// GetFileVersionInfo under the program's own file name.
void RegisterResource(ResourceKey type, ResourceKey name, const void* data, std::size_t size);
// Removes a resource (tests that register their own data).
void UnregisterResource(ResourceKey type, ResourceKey name);

// The bytes of a resource, without going through handles.
bool FindResourceData(LPCSTR type, LPCSTR name, const BYTE** data, std::size_t* size);

// A string resource as UTF-8; false when it does not exist.
bool LoadStringResource(UINT id, std::string* text);

}  // namespace corvale::user
