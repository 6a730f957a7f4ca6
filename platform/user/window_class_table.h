// The class table as the window system sees it (internal).
#pragma once

#include "platform/user/window_internal.h"

namespace corvale::user {

inline constexpr const char* kDesktopClassName = "#32769";

WindowClass* FindClass(LPCSTR name);
WindowClass* EnsureDesktopClass();
LRESULT CALLBACK DesktopWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace corvale::user
