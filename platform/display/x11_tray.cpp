// Tray icons docked in the desktop's system tray (XEmbed).
#include "platform/display/x11_internal.h"

namespace corvale::display::x11 {

bool HandleTrayEvent(const XEvent&) { return false; }

bool TrayIcon(DWORD, HWND, UINT, HICON, const char*) { return false; }

}  // namespace corvale::display::x11
