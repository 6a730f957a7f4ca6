// Listing the resources compiled into the program, by type.
#pragma once

#include "platform/user/resource_table.h"

// Calls `proc` with the name of each resource of `type` (a number as MAKEINTRESOURCE),
// in the order they were registered, until it returns FALSE.
typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
BOOL EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param);
#define EnumResourceNames EnumResourceNamesA
