// The keyboard as a US layout: characters from virtual keys (TranslateMessage), scan
// codes, key names and the reverse look-up from a character to its key.
#pragma once

#include "platform/user/user_types.h"

BOOL TranslateMessage(const MSG* msg);
int GetKeyNameTextA(LONG lParam, LPSTR buffer, int bufferSize);
#define GetKeyNameText GetKeyNameTextA
UINT MapVirtualKeyA(UINT code, UINT mapType);
#define MapVirtualKey MapVirtualKeyA
SHORT VkKeyScanA(CHAR ch);
#define VkKeyScan VkKeyScanA
int ToAscii(UINT virtualKey, UINT scanCode, const BYTE* keyState, LPWORD chars, UINT flags);

namespace corvale::user {

// The scan code of a virtual key and whether it is an extended key (bit 24 of the
// keystroke lParam).
UINT ScanCodeOfKey(BYTE vk, bool* extended);

// The character a key gives with the given modifier states, 0 for none.
char CharacterOfKey(BYTE vk, bool shift, bool ctrl, bool capsLock);

}  // namespace corvale::user
