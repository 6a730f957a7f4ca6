// The notification-area (tray) icon. Shell_NotifyIcon keeps the icons each window
// added and hands every change to the tray service: the display back end's tray where
// the desktop has one, otherwise a service that only records (headless runs and
// tests). A click on an icon reaches its window as the callback message, with the
// icon's id in wParam and the mouse message in lParam.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

// The first form of the record: cbSize, hWnd, uID, uFlags, uCallbackMessage, hIcon,
// szTip[64], 88 bytes as the program's callers state it.
typedef struct _NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[64];
} NOTIFYICONDATAA, NOTIFYICONDATA, *PNOTIFYICONDATAA, *PNOTIFYICONDATA;
constexpr DWORD kNotifyIconDataSize = 88;
#define NOTIFYICONDATA_V1_SIZE kNotifyIconDataSize
// The tip holds at most 63 bytes before its NUL.
constexpr size_t kTrayTipCapacity = 64;

// cbSize must be kNotifyIconDataSize (or the record's size in memory). Adding an icon
// that exists, or changing or deleting one that does not, fails.
BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data);
inline BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATA data) { return Shell_NotifyIcon(message, data); }

namespace corvale::shell {

// An icon as the tray shows it.
struct TrayIcon {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0;
    HICON icon = nullptr;
    std::string tip;
};

class TrayService {
public:
    virtual ~TrayService() = default;
    // False when the tray cannot show the icon.
    virtual bool Add(const TrayIcon& icon) = 0;
    virtual bool Modify(const TrayIcon& icon) = 0;
    virtual bool Remove(const TrayIcon& icon) = 0;
};

// Keeps every request, and answers as `available` says.
class RecordingTrayService : public TrayService {
public:
    struct Call {
        DWORD message;  // NIM_ADD, NIM_MODIFY or NIM_DELETE
        TrayIcon icon;
    };
    bool Add(const TrayIcon& icon) override { return Record(NIM_ADD, icon); }
    bool Modify(const TrayIcon& icon) override { return Record(NIM_MODIFY, icon); }
    bool Remove(const TrayIcon& icon) override { return Record(NIM_DELETE, icon); }

    std::vector<Call> calls;
    bool available = true;

private:
    bool Record(DWORD message, const TrayIcon& icon) {
        calls.push_back({message, icon});
        return available;
    }
};

// NULL restores the process's own service, which shows nothing and accepts every icon.
void SetTrayService(TrayService* service);
// The icons shown now, in the order they were added.
std::vector<TrayIcon> CurrentTrayIcons();
// What the tray does when the user acts on an icon: posts the icon's callback message
// to its window (wParam the id, lParam the mouse message such as WM_RBUTTONUP).
// False when no such icon is shown or it has no callback message.
bool DeliverTrayMouseMessage(HWND window, UINT id, UINT mouseMessage);

// Copies a tip into the record's field, cut to 63 bytes without splitting a character.
void CopyTrayTip(CHAR (&field)[kTrayTipCapacity], const char* text);

}  // namespace corvale::shell
