/*
 * Implements the headless display as a driver table whose callbacks record into one process-wide
 * state; tests read that state through the accessors at the end and clear it with
 * ResetHeadlessDisplay.
 */
#include "platform/display/headless_display.h"

#include <algorithm>

namespace corvale::display {
namespace {

struct HeadlessState {
    std::map<HWND, HeadlessWindow> windows;
    std::vector<HeadlessTrayIcon> tray;
    int clipboardNotices = 0;
    std::string externalText;
};

HeadlessState& State() {
    // Allocated once and never deleted, so the state stays usable even during static destruction
    // at exit.
    static auto* s = new HeadlessState;
    return *s;
}

void NoteCreated(HWND hwnd, const RECT& screenRect) { State().windows[hwnd] = HeadlessWindow{screenRect, false, 0}; }

void NoteDestroyed(HWND hwnd) { State().windows.erase(hwnd); }

// operator[] makes a window the display was not told about appear, with shown false and no
// presents, when it moves or is shown.
void NoteMoved(HWND hwnd, const RECT& screenRect) { State().windows[hwnd].screenRect = screenRect; }

void NoteShown(HWND hwnd, bool show) { State().windows[hwnd].shown = show; }

// Only counts presents for known windows; the area is ignored and unknown windows are skipped.
void Present(HWND hwnd, const RECT&) {
    auto it = State().windows.find(hwnd);
    if (it != State().windows.end())
        ++it->second.presents;
}

// Nothing arrives from outside: tests inject input themselves.
bool ReadInput() { return false; }

void ClipboardChanged() { ++State().clipboardNotices; }

bool ExternalClipboardText(std::string* text) {
    if (State().externalText.empty())
        return false;
    *text = State().externalText;
    return true;
}

constexpr DWORD kTrayAdd = 0;
constexpr DWORD kTrayModify = 1;
constexpr DWORD kTrayDelete = 2;

// Icons are keyed by window and id: adding a present pair, or changing or deleting an absent one,
// returns false; a null tip is stored as empty.
bool TrayIcon(DWORD action, HWND hwnd, UINT id, HICON icon, const char* tip) {
    auto& tray = State().tray;
    auto it = std::find_if(tray.begin(), tray.end(), [&](const HeadlessTrayIcon& t) { return t.hwnd == hwnd && t.id == id; });
    switch (action) {
    case kTrayAdd:
        if (it != tray.end())
            return false;
        tray.push_back(HeadlessTrayIcon{hwnd, id, icon, tip ? tip : ""});
        return true;
    case kTrayModify:
        if (it == tray.end())
            return false;
        it->icon = icon;
        it->tip = tip ? tip : "";
        return true;
    case kTrayDelete:
        if (it == tray.end())
            return false;
        tray.erase(it);
        return true;
    default: return false;
    }
}

// Entries follow the DisplayDriver field order; the last two are left null.
const user::DisplayDriver kHeadless = {
    "headless", NoteCreated, NoteDestroyed, NoteMoved, NoteShown, Present, ReadInput, ClipboardChanged,
    ExternalClipboardText, TrayIcon, nullptr, nullptr,
};

}  // namespace

const user::DisplayDriver& HeadlessDriver() { return kHeadless; }

const std::map<HWND, HeadlessWindow>& HeadlessWindows() { return State().windows; }
const std::vector<HeadlessTrayIcon>& HeadlessTrayIcons() { return State().tray; }
int HeadlessClipboardNotices() { return State().clipboardNotices; }
void SetHeadlessExternalClipboardText(const std::string& text) { State().externalText = text; }
// Assigning a fresh state clears windows, tray, notices and external text in place, so references
// from the accessors stay valid.
void ResetHeadlessDisplay() { State() = HeadlessState{}; }

}  // namespace corvale::display
