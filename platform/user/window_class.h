// Window classes: registration, queries and class longs. Classes registered by the
// program take precedence over the system classes of the same name.
#pragma once

#include "platform/user/user_types.h"

ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
#define UnregisterClass UnregisterClassA
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* wc);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* wc);
#define GetClassInfo GetClassInfoA
#define GetClassInfoEx GetClassInfoExA
int GetClassNameA(HWND hwnd, LPSTR buffer, int bufferSize);
#define GetClassName GetClassNameA
DWORD GetClassLongA(HWND hwnd, int index);
DWORD SetClassLongA(HWND hwnd, int index, LONG value);
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
#define GetClassLong GetClassLongA
#define SetClassLong SetClassLongA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLongPtr SetClassLongPtrA
WORD GetClassWord(HWND hwnd, int index);

namespace corvale::user {

// Registers a class the window system itself provides (the controls area registers
// "Button", "Edit"... through this); a program class of the same name wins.
ATOM RegisterSystemClass(const WNDCLASSEXA& wc);

}  // namespace corvale::user
