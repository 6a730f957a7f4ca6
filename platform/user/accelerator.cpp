/*
 * Accelerator tables are vectors of ACCEL held in a process-wide list. A handle encodes
 * kFirstAccelHandle plus the table's slot, and destroying a table empties its slot without reusing
 * it. Tables come from a caller's array or from an RT_ACCELERATOR resource, with the end-of-table
 * bit cleared in both cases. TranslateAcceleratorA matches a key or character message against the
 * current modifier state, sends the menu notifications for the command, and, when both the window
 * and the item are enabled, sends WM_COMMAND or WM_SYSCOMMAND.
 */
#include "platform/user/accelerator.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/menu_internal.h"
#include "platform/user/message_queue.h"
#include "platform/user/resource_table.h"
#include "platform/user/window.h"

namespace {

// Accelerator handles live in their own range, apart from menus and windows.
constexpr std::uint32_t kFirstAccelHandle = 0x00200000;
// This fVirt bit marks the last entry of a resource table; it is stripped from every stored entry.
constexpr BYTE kEndOfTable = 0x80;
constexpr std::size_t kResourceEntrySize = 8;

std::vector<std::unique_ptr<std::vector<ACCEL>>>& Tables() {
    // The list is made with new and never deleted, so it is not destroyed at exit.
    static auto* tables = new std::vector<std::unique_ptr<std::vector<ACCEL>>>;
    return *tables;
}

std::vector<ACCEL>* TableOf(HACCEL handle) {
    std::uint32_t index = IndexFromHandle(handle);
    auto& tables = Tables();
    // An index below the range, or past the list, gives null. A destroyed slot also gives null,
    // because its pointer was reset. For example, index 0x00200002 names slot 2.
    if (index < kFirstAccelHandle || index - kFirstAccelHandle >= tables.size()) return nullptr;
    return tables[index - kFirstAccelHandle].get();
}

HACCEL NewTable(std::vector<ACCEL> entries) {
    auto& tables = Tables();
    tables.push_back(std::make_unique<std::vector<ACCEL>>(std::move(entries)));
    // The first table gets index 0x00200000 and the second 0x00200001.
    return HandleFromIndex<HACCEL>(kFirstAccelHandle + static_cast<std::uint32_t>(tables.size()) - 1);
}

// The high bit of GetKeyState is set while the key is down.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Sends the menu notifications a command from the menu bar would have had, and
// tells whether the command's item (if the bar has one) is enabled. The system menu
// is first prepared for the window's present state, as it is before it shows.
bool PrepareMenuCommand(HWND hwnd, WORD command, bool system) {
    HMENU bar = system ? corvale::user::PrepareSystemMenu(hwnd) : GetMenu(hwnd);
    if (!bar) return true;
    HMENU owner = nullptr;
    int at = corvale::user::FindItemByCommand(bar, command, &owner);
    // When there is no menu, or no item with this command, no notifications are sent and the
    // command counts as enabled.
    if (at < 0) return true;
    SendMessageA(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    if (owner != bar) {
        // Find the popup's place in its parent so the program can update it.
        auto* barRecord = corvale::user::MenuFromHandle(bar);
        for (std::size_t i = 0; barRecord && i < barRecord->items.size(); ++i) {
            if (barRecord->items[i].submenu == owner) {
                // Only popups that sit directly in the bar are searched. lParam carries the
                // popup's position and 1 for the system menu.
                SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(owner), MAKELPARAM(i, system ? 1 : 0));
                break;
            }
        }
    }
    UINT state = GetMenuState(owner, static_cast<UINT>(at), MF_BYPOSITION);
    // A state of -1 means the item was not found, which blocks the command, as does a grayed or
    // disabled item.
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<ACCEL> table(entries, entries + count);
    // The end bit is cleared so that a caller's array that marks its last entry matches a loaded
    // table.
    for (ACCEL& a : table) a.fVirt &= static_cast<BYTE>(~kEndOfTable);
    return NewTable(std::move(table));
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
    const BYTE* data = nullptr;
    std::size_t size = 0;
    if (!corvale::user::FindResourceData(RT_ACCELERATOR, name, &data, &size)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // The stored records are 8 bytes (flags word, key, command, padding); the last
    // one carries the end mark.
    std::vector<ACCEL> table;
    // Trailing bytes too few for a whole record are ignored. Reading stops at the end mark or at
    // the end of the data, whichever comes first.
    for (std::size_t at = 0; at + kResourceEntrySize <= size; at += kResourceEntrySize) {
        WORD flags, key, command;
        std::memcpy(&flags, data + at, 2);
        std::memcpy(&key, data + at + 2, 2);
        std::memcpy(&command, data + at + 4, 2);
        // The stored flags are a WORD, but only their low byte is kept in fVirt.
        table.push_back(ACCEL{static_cast<BYTE>(flags & ~kEndOfTable), key, command});
        if (flags & kEndOfTable) break;
    }
    // A resource with no whole record gives null without setting a last error.
    if (table.empty()) return nullptr;
    return NewTable(std::move(table));
}

int CopyAcceleratorTableA(HACCEL handle, LPACCEL destination, int count) {
    std::vector<ACCEL>* table = TableOf(handle);
    if (!table) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (!destination) return static_cast<int>(table->size());
    int n = std::min(count, static_cast<int>(table->size()));
    for (int i = 0; i < n; ++i) destination[i] = (*table)[static_cast<std::size_t>(i)];
    // With 5 entries and a count of 3, three are copied and 3 is returned. A negative count copies
    // nothing and returns 0.
    return n < 0 ? 0 : n;
}

BOOL DestroyAcceleratorTable(HACCEL handle) {
    if (!TableOf(handle)) return FALSE;
    // After the reset, later lookups of this handle give null, so a second destroy returns FALSE.
    Tables()[IndexFromHandle(handle) - kFirstAccelHandle].reset();
    return TRUE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL handle, LPMSG msg) {
    std::vector<ACCEL>* table = TableOf(handle);
    if (!table || !msg || !IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    bool keyMessage = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool charMessage = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    // Only key-down and character messages can match; key-up messages return 0.
    if (!keyMessage && !charMessage) return 0;
    bool shift = KeyDown(VK_SHIFT);
    bool control = KeyDown(VK_CONTROL);
    // Bit 29 of lParam is the context code, which is set when Alt was held for the keystroke.
    bool alt = KeyDown(VK_MENU) || (msg->lParam & (1 << 29)) != 0;
    for (const ACCEL& a : *table) {
        bool match;
        if (a.fVirt & FVIRTKEY) {
            // A virtual-key entry needs exactly its own modifiers, so an entry for Ctrl+S does not
            // fire on Ctrl+Shift+S.
            match = keyMessage && a.key == static_cast<WORD>(msg->wParam) && ((a.fVirt & FSHIFT) != 0) == shift &&
                    ((a.fVirt & FCONTROL) != 0) == control && ((a.fVirt & FALT) != 0) == alt;
        } else {
            // A character entry: the character already says shift and control.
            match = charMessage && a.key == static_cast<WORD>(msg->wParam) && ((a.fVirt & FALT) != 0) == alt;
        }
        if (!match) continue;
        // Commands in the SC_ range go out as WM_SYSCOMMAND only when the window has no menu bar;
        // otherwise they go as WM_COMMAND.
        bool system = a.cmd >= SC_SIZE && a.cmd <= SC_CONTEXTHELP && !GetMenu(hwnd);
        // A disabled window or item sends nothing, but the keystroke still counts as translated,
        // and 1 is returned.
        if (IsWindowEnabled(hwnd) && PrepareMenuCommand(hwnd, a.cmd, system)) {
            if (system) SendMessageA(hwnd, WM_SYSCOMMAND, a.cmd, 0);
            else SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        }
        return 1;
    }
    return 0;
}
