// Input injection for tests: the mouse and keyboard as a person would use them. Each
// call queues raw input exactly as a display back end would; pump to deliver it.
#pragma once

#include <bitset>
#include <string>

#include "platform/user/user_types.h"

namespace corvale::user {

enum Modifier : unsigned { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

void InjectMouseMove(POINT screen);
// `message` is a button message: WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN...
void InjectMouseButton(UINT message, POINT screen);
void InjectMouseWheel(POINT screen, short delta);
void InjectKey(BYTE vk, bool down);
// A character outside the keyboard layout, as an input method delivers it.
void InjectCharacter(char32_t character);

// The keyboard as the device has it at a moment: the virtual keys held (a side key such
// as VK_LMENU, or the generic one) and the lock keys that are on (VK_CAPITAL, VK_NUMLOCK,
// VK_SCROLL; other keys' bits are not read).
struct DeviceKeyboard {
    std::bitset<256> down;
    std::bitset<256> toggled;
};
// The program gets the keyboard back: keys may have gone down or up while another
// window had it. The asynchronous key state takes the device's at once, and the key
// state of the thread's messages takes it after the input queued before, as Windows
// keeps the foreground thread's key state with the keyboard. No key message comes of
// it: a release another window took is not delivered here.
void SetKeyboardFromDevice(const DeviceKeyboard& keyboard);

// Puts the input state back as at start: no keys or buttons down, no clipping, no
// capture, the cursor in the bottom-right corner of the screen.
void ResetInputState();

// A point of a window's client area on the screen.
POINT ScreenPointOf(HWND hwnd, POINT client);

void ClickAt(HWND hwnd, POINT client, UINT downMessage = WM_LBUTTONDOWN);
// Clicks the middle of a window's client area, as a person aims at a control.
void ClickWindow(HWND hwnd);
// The first child (at any depth) showing `text`, for clicking what a person reads.
HWND FindChildByText(HWND parent, const std::string& text);
void DoubleClickAt(HWND hwnd, POINT client);
void DragFromTo(HWND hwnd, POINT fromClient, POINT toClient);
void PressKey(BYTE vk, unsigned modifiers = kNoModifier);
// The person switches to another program: the display gives the keyboard to a window
// that is not this program's, which loses the activation (WM_ACTIVATE, WM_ACTIVATEAPP).
void SwitchToAnotherProgram();
// Types UTF-8 text: characters of the US layout as their keys (with Shift where
// needed), anything else as input-method characters.
void TypeText(const std::string& utf8);

}  // namespace corvale::user
