/*
 * Keeps the process's tray icons in a list keyed by window and id, guarded by one recursive mutex.
 * Each add, change and delete is forwarded to the installed TrayService, or, when none is set, to
 * one that accepts everything. Shell_NotifyIcon checks the record, merges the flagged fields into
 * a copy of the icon, and stores the copy only after the service accepts it.
 * DeliverTrayMouseMessage finds an icon's callback under the lock and posts it after the lock is
 * released.
 */
#include "platform/shell/tray.h"

#include <cstring>
#include <mutex>

#include "platform/core/win_error.h"
#include "platform/user/message_queue.h"

namespace corvale::shell {
namespace {

// A tray back end may report a click from inside one of its calls.
std::recursive_mutex g_mutex;

// Without a desktop tray the icons are only kept here; nothing needs recording.
class HeadlessTrayService : public TrayService {
public:
    bool Add(const TrayIcon&) override { return true; }
    bool Modify(const TrayIcon&) override { return true; }
    bool Remove(const TrayIcon&) override { return true; }
};
HeadlessTrayService g_defaultService;
TrayService* g_service = nullptr;
std::vector<TrayIcon> g_icons;

// A null g_service means the headless default answers.
TrayService& Service() { return g_service ? *g_service : g_defaultService; }

// The search is linear. The pair (window, id) stays unique because NIM_ADD refuses a pair that is
// already listed.
std::vector<TrayIcon>::iterator FindIcon(HWND window, UINT id) {
    for (auto it = g_icons.begin(); it != g_icons.end(); ++it) {
        if (it->window == window && it->id == id) return it;
    }
    return g_icons.end();
}

// The bytes of a tip up to 63, ending before a cut UTF-8 character.
size_t TipLength(const char* text, size_t available) {
    size_t length = 0;
    while (length < available && length < kTrayTipCapacity - 1 && text[length]) ++length;
    // No cut is needed when the count stopped early, reached the end of the buffer, or landed on
    // the NUL. Otherwise text[63] is the first byte left out.
    if (length < kTrayTipCapacity - 1 || length == available || !text[length]) return length;
    // Cut: step back over continuation bytes to the start of the cut character.
    size_t cut = length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // Suppose 62 ASCII bytes are followed by a two-byte character whose continuation byte is at
    // 63. The loop steps back to the lead byte at 62 and returns 62. When text[63] starts a new
    // character, all 63 bytes are kept.
    return cut;
}

void ApplyFields(const NOTIFYICONDATA& data, TrayIcon* icon) {
    if (data.uFlags & NIF_MESSAGE) icon->callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon->icon = data.hIcon;
    // Only the members whose NIF_ bit is set change. The tip is read no further than the 64-byte
    // field, even when szTip has no NUL.
    if (data.uFlags & NIF_TIP) icon->tip.assign(data.szTip, TipLength(data.szTip, kTrayTipCapacity));
}

}  // namespace

void SetTrayService(TrayService* service) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_service = service;
}

std::vector<TrayIcon> CurrentTrayIcons() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_icons;
}

bool DeliverTrayMouseMessage(HWND window, UINT id, UINT mouseMessage) {
    UINT callback = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(g_mutex);
        auto it = FindIcon(window, id);
        // A callback message of 0 counts as none.
        if (it == g_icons.end() || it->callbackMessage == 0) return false;
        callback = it->callbackMessage;
    }
    return PostMessageA(window, callback, static_cast<WPARAM>(id), static_cast<LPARAM>(mouseMessage)) != FALSE;
}

void CopyTrayTip(CHAR (&field)[kTrayTipCapacity], const char* text) {
    // A null text gives an empty tip. Otherwise there is no buffer bound, so only the NUL and the
    // 63-byte limit stop the count.
    size_t length = text ? TipLength(text, static_cast<size_t>(-1)) : 0;
    std::memcpy(field, text, length);
    field[length] = '\0';
}

}  // namespace corvale::shell

BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data) {
    using namespace corvale::shell;
    // Both the 88-byte first form and this record's own size are accepted.
    if (!data || (data->cbSize != kNotifyIconDataSize && data->cbSize != sizeof(NOTIFYICONDATA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    auto existing = FindIcon(data->hWnd, data->uID);
    switch (message) {
    case NIM_ADD: {
        // Adding a pair that already exists fails without setting a last error.
        if (existing != g_icons.end()) return FALSE;
        TrayIcon icon;
        icon.window = data->hWnd;
        icon.id = data->uID;
        ApplyFields(*data, &icon);
        if (!Service().Add(icon)) return FALSE;
        g_icons.push_back(icon);
        return TRUE;
    }
    case NIM_MODIFY: {
        if (existing == g_icons.end()) return FALSE;
        // Work on a copy, so that a change the service refuses leaves the stored icon as it was.
        TrayIcon icon = *existing;
        ApplyFields(*data, &icon);
        if (!Service().Modify(icon)) return FALSE;
        *existing = icon;
        return TRUE;
    }
    case NIM_DELETE: {
        if (existing == g_icons.end()) return FALSE;
        TrayIcon icon = *existing;
        // The icon leaves the list before the service hears of it, and Remove's answer is ignored.
        // Deleting a listed icon therefore always succeeds.
        g_icons.erase(existing);
        Service().Remove(icon);
        return TRUE;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}
