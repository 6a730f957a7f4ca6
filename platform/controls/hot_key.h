// The hot-key control ("msctls_hotkey32"): shows the key combination typed into it and
// hands it out as a virtual key with HOTKEYF_ modifier flags.
#pragma once

#include <string>

#include "platform/controls/common_controls.h"

#define HOTKEYF_SHIFT 0x01
#define HOTKEYF_CONTROL 0x02
#define HOTKEYF_ALT 0x04
#define HOTKEYF_EXT 0x08

#define HKCOMB_NONE 0x0001
#define HKCOMB_S 0x0002
#define HKCOMB_C 0x0004
#define HKCOMB_A 0x0008
#define HKCOMB_SC 0x0010
#define HKCOMB_SA 0x0020
#define HKCOMB_CA 0x0040
#define HKCOMB_SCA 0x0080

#define HKM_SETHOTKEY (WM_USER + 1)
#define HKM_GETHOTKEY (WM_USER + 2)
#define HKM_SETRULES (WM_USER + 3)

#define HOTKEY_CLASSA "msctls_hotkey32"
#define HOTKEY_CLASS HOTKEY_CLASSA

namespace corvale::controls {
LRESULT CALLBACK HotKeyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void RegisterHotKeyClass();
// The text a hot key shows: "Ctrl + Shift + A", or "None".
std::string HotKeyText(WORD hotKey);
}  // namespace corvale::controls
