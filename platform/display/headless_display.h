// The headless display: keeps everything in memory. It knows the top-level windows the
// window system told it about, the areas presented, what another program would have
// put on the clipboard, and the tray icons, so that tests can look at all of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/user/display_driver.h"

namespace corvale::display {

struct HeadlessWindow {
    RECT screenRect{};
    bool shown = false;
    int presents = 0;
};

struct HeadlessTrayIcon {
    HWND hwnd;
    UINT id;
    HICON icon;
    std::string tip;
};

const user::DisplayDriver& HeadlessDriver();

// What the headless display has seen.
const std::map<HWND, HeadlessWindow>& HeadlessWindows();
const std::vector<HeadlessTrayIcon>& HeadlessTrayIcons();
int HeadlessClipboardNotices();
// Text "another program" offers on the clipboard (empty: none).
void SetHeadlessExternalClipboardText(const std::string& text);
void ResetHeadlessDisplay();

}  // namespace corvale::display
