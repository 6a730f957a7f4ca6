/*
 * Maps virtual keys to characters, scan codes and key names as a US layout does, and builds the
 * message-level keyboard functions on those maps. The private tables are read by linear search.
 * kScanTable serves ScanCodeOfKey and both scan-code directions of MapVirtualKeyA, and kKeyNames
 * serves GetKeyNameTextA. CharacterOfKey, with kPunctuation and kShiftedDigits, is the one source
 * of characters for TranslateMessage, ToAscii, MapVirtualKeyA, VkKeyScanA and the letter fallback
 * of key names. TranslateMessage reads the calling thread's key state and last packet character,
 * and posts the resulting character messages back to the keystroke's window.
 */
#include "platform/user/keyboard.h"

#include <cstring>
#include <string>

#include "platform/user/message_queue.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

// One row of the virtual-key to scan-code table. Several virtual keys can share a scan code and
// are told apart by extended. The generic and left-side modifier keys share a code, and the search
// that reads this table takes the first row that matches, so row order decides ties.
struct ScanEntry {
    BYTE vk;
    BYTE scan;
    bool extended;
};

// Virtual key to scan code on a US keyboard (set 1 codes).
constexpr ScanEntry kScanTable[] = {
    {VK_ESCAPE, 0x01, false},  {'1', 0x02, false},          {'2', 0x03, false},          {'3', 0x04, false},
    {'4', 0x05, false},        {'5', 0x06, false},          {'6', 0x07, false},          {'7', 0x08, false},
    {'8', 0x09, false},        {'9', 0x0A, false},          {'0', 0x0B, false},          {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false}, {VK_BACK, 0x0E, false},     {VK_TAB, 0x0F, false},       {'Q', 0x10, false},
    {'W', 0x11, false},        {'E', 0x12, false},          {'R', 0x13, false},          {'T', 0x14, false},
    {'Y', 0x15, false},        {'U', 0x16, false},          {'I', 0x17, false},          {'O', 0x18, false},
    {'P', 0x19, false},        {VK_OEM_4, 0x1A, false},     {VK_OEM_6, 0x1B, false},     {VK_RETURN, 0x1C, false},
    {VK_CONTROL, 0x1D, false}, {VK_LCONTROL, 0x1D, false},  {'A', 0x1E, false},          {'S', 0x1F, false},
    {'D', 0x20, false},        {'F', 0x21, false},          {'G', 0x22, false},          {'H', 0x23, false},
    {'J', 0x24, false},        {'K', 0x25, false},          {'L', 0x26, false},          {VK_OEM_1, 0x27, false},
    {VK_OEM_7, 0x28, false},   {VK_OEM_3, 0x29, false},     {VK_SHIFT, 0x2A, false},     {VK_LSHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},   {'Z', 0x2C, false},          {'X', 0x2D, false},          {'C', 0x2E, false},
    {'V', 0x2F, false},        {'B', 0x30, false},          {'N', 0x31, false},          {'M', 0x32, false},
    {VK_OEM_COMMA, 0x33, false}, {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false},  {VK_RSHIFT, 0x36, false},
    {VK_MULTIPLY, 0x37, false}, {VK_MENU, 0x38, false},     {VK_LMENU, 0x38, false},     {VK_SPACE, 0x39, false},
    {VK_CAPITAL, 0x3A, false}, {VK_F1, 0x3B, false},        {VK_F2, 0x3C, false},        {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},      {VK_F5, 0x3F, false},        {VK_F6, 0x40, false},        {VK_F7, 0x41, false},
    {VK_F8, 0x42, false},      {VK_F9, 0x43, false},        {VK_F10, 0x44, false},       {VK_PAUSE, 0x45, false},
    {VK_NUMLOCK, 0x45, true},  {VK_SCROLL, 0x46, false},    {VK_NUMPAD7, 0x47, false},   {VK_NUMPAD8, 0x48, false},
    {VK_NUMPAD9, 0x49, false}, {VK_SUBTRACT, 0x4A, false},  {VK_NUMPAD4, 0x4B, false},   {VK_NUMPAD5, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false}, {VK_ADD, 0x4E, false},       {VK_NUMPAD1, 0x4F, false},   {VK_NUMPAD2, 0x50, false},
    {VK_NUMPAD3, 0x51, false}, {VK_NUMPAD0, 0x52, false},   {VK_DECIMAL, 0x53, false},   {VK_OEM_102, 0x56, false},
    {VK_F11, 0x57, false},     {VK_F12, 0x58, false},       {VK_CLEAR, 0x4C, false},     {VK_HOME, 0x47, true},
    {VK_UP, 0x48, true},       {VK_PRIOR, 0x49, true},      {VK_LEFT, 0x4B, true},       {VK_RIGHT, 0x4D, true},
    {VK_END, 0x4F, true},      {VK_DOWN, 0x50, true},       {VK_NEXT, 0x51, true},       {VK_INSERT, 0x52, true},
    {VK_DELETE, 0x53, true},   {VK_DIVIDE, 0x35, true},     {VK_RCONTROL, 0x1D, true},   {VK_RMENU, 0x38, true},
    {VK_LWIN, 0x5B, true},     {VK_RWIN, 0x5C, true},       {VK_APPS, 0x5D, true},       {VK_SNAPSHOT, 0x37, true},
    {VK_F13, 0x64, false},     {VK_F14, 0x65, false},       {VK_F15, 0x66, false},       {VK_F16, 0x67, false},
    {VK_F17, 0x68, false},     {VK_F18, 0x69, false},       {VK_F19, 0x6A, false},       {VK_F20, 0x6B, false},
    {VK_F21, 0x6C, false},     {VK_F22, 0x6D, false},       {VK_F23, 0x6E, false},       {VK_F24, 0x76, false},
};

// A name keyed by scan code together with the extended flag, so one code can name two keys: 0x47
// is Num 7 plain and Home when extended.
struct NameEntry {
    BYTE scan;
    bool extended;
    const char* name;
};

// The names the US layout gives keys that do not print a character.
constexpr NameEntry kKeyNames[] = {
    {0x01, false, "Esc"},         {0x0E, false, "Backspace"},    {0x0F, false, "Tab"},
    {0x1C, false, "Enter"},       {0x1C, true, "Num Enter"},     {0x1D, false, "Ctrl"},
    {0x1D, true, "Right Ctrl"},   {0x2A, false, "Shift"},        {0x36, false, "Right Shift"},
    {0x37, false, "Num *"},       {0x37, true, "Prnt Scrn"},     {0x38, false, "Alt"},
    {0x38, true, "Right Alt"},    {0x39, false, "Space"},        {0x3A, false, "Caps Lock"},
    {0x3B, false, "F1"},          {0x3C, false, "F2"},           {0x3D, false, "F3"},
    {0x3E, false, "F4"},          {0x3F, false, "F5"},           {0x40, false, "F6"},
    {0x41, false, "F7"},          {0x42, false, "F8"},           {0x43, false, "F9"},
    {0x44, false, "F10"},         {0x45, false, "Pause"},        {0x45, true, "Num Lock"},
    {0x46, false, "Scroll Lock"}, {0x47, false, "Num 7"},        {0x47, true, "Home"},
    {0x48, false, "Num 8"},       {0x48, true, "Up"},            {0x49, false, "Num 9"},
    {0x49, true, "Page Up"},      {0x4A, false, "Num -"},        {0x4B, false, "Num 4"},
    {0x4B, true, "Left"},         {0x4C, false, "Num 5"},        {0x4D, false, "Num 6"},
    {0x4D, true, "Right"},        {0x4E, false, "Num +"},        {0x4F, false, "Num 1"},
    {0x4F, true, "End"},          {0x50, false, "Num 2"},        {0x50, true, "Down"},
    {0x51, false, "Num 3"},       {0x51, true, "Page Down"},     {0x52, false, "Num 0"},
    {0x52, true, "Insert"},       {0x53, false, "Num Del"},      {0x53, true, "Delete"},
    {0x35, true, "Num /"},        {0x57, false, "F11"},          {0x58, false, "F12"},
    {0x5B, true, "Left Windows"}, {0x5C, true, "Right Windows"}, {0x5D, true, "Application"},
};

// A key outside the letter and digit ranges, with the character it gives without and with Shift;
// keys that give the same character either way list it twice.
struct CharEntry {
    BYTE vk;
    char normal;
    char shifted;
};

// Searched after letters, digits and keypad digits in CharacterOfKey. It also covers space, the
// keypad operators and Backspace, Tab, Enter and Escape, so those keys produce characters in
// TranslateMessage too.
constexpr CharEntry kPunctuation[] = {
    {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
    {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},      {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},     {VK_BACK, '\b', '\b'},   {VK_TAB, '\t', '\t'},     {VK_RETURN, '\r', '\r'},
    {VK_ESCAPE, 0x1B, 0x1B},
};

// Indexed by digit value: Shift with the '1' key reads index 1, '!'. The index stays within 0 to
// 9, so the terminating null is never read.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// Encodes one code point in UTF-8 as one to four bytes, the count chosen by its size. Example:
// U+00E9 is below 0x800, giving 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

// The first kScanTable row for the key wins. A key missing from the table gives 0 and a false
// extended flag; extended may be null when only the code is wanted.
UINT ScanCodeOfKey(BYTE vk, bool* extended) {
    for (const ScanEntry& e : kScanTable)
        if (e.vk == vk) {
            if (extended)
                *extended = e.extended;
            return e.scan;
        }
    if (extended)
        *extended = false;
    return 0;
}

// Tests in a fixed order: letters first, then the Ctrl combinations, then digits, keypad digits
// and the punctuation table. With Ctrl down, only letters and the keys in the switch can give a
// character; every other key gives 0.
char CharacterOfKey(BYTE vk, bool shift, bool ctrl, bool capsLock) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its position in the alphabet, with Shift and Caps Lock ignored:
        // Ctrl+C gives 'C' - 'A' + 1 = 3.
        if (ctrl)
            return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: either one alone gives a capital, and both
        // together give a small letter.
        bool upper = shift != capsLock;
        return static_cast<char>(upper ? vk : vk - 'A' + 'a');
    }
    if (ctrl) {
        switch (vk) {
        case VK_OEM_4: return 0x1B;
        case VK_OEM_5: return 0x1C;
        case VK_OEM_6: return 0x1D;
        // These two keys give a character only when Shift is also held; without Shift they give 0.
        case '6': return shift ? 0x1E : 0;
        case VK_OEM_MINUS: return shift ? 0x1F : 0;
        case VK_BACK: return 0x7F;
        case VK_RETURN: return '\n';
        case VK_SPACE: return ' ';
        case VK_ESCAPE: return 0x1B;
        case VK_TAB: return 0;
        default: return 0;
        }
    }
    // Digits take their shifted form from kShiftedDigits; Caps Lock does not affect them.
    if (vk >= '0' && vk <= '9')
        return shift ? kShiftedDigits[vk - '0'] : static_cast<char>(vk);
    // Keypad digits ignore Shift and Caps Lock, and Num Lock is not read here.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<char>('0' + vk - VK_NUMPAD0);
    for (const CharEntry& e : kPunctuation)
        if (e.vk == vk)
            return shift ? e.shifted : e.normal;
    return 0;
}

}  // namespace corvale::user

using namespace corvale::user;

// Posts, for a key-down or system-key-down, the character messages its key gives. The modifiers
// come from the calling thread's key state, not from the message. Returns TRUE for any of the four
// keystroke messages even when no character results, and FALSE for everything else.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg)
        return FALSE;
    UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP)
        return FALSE;
    // Releases produce no character but still count as translated.
    if (m == WM_KEYUP || m == WM_SYSKEYUP)
        return TRUE;
    ThreadState& t = CurrentThread();
    // A system keystroke produces WM_SYSCHAR and a plain one WM_CHAR, matching what the key-down
    // was.
    UINT charMessage = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    BYTE vk = static_cast<BYTE>(msg->wParam);
    std::string bytes;
    // An input-method character comes as VK_PACKET, with the character kept in the thread state,
    // so it is read from there instead of from the key.
    if (vk == VK_PACKET) {
        AppendUtf8(bytes, t.lastPacketChar);
    } else {
        // The high bit of a key-state byte means the key is down; for Caps Lock the low bit, its
        // toggle, is read instead.
        bool shift = (t.keyState[VK_SHIFT] & 0x80) != 0;
        bool ctrl = (t.keyState[VK_CONTROL] & 0x80) != 0;
        bool alt = (t.keyState[VK_MENU] & 0x80) != 0;
        bool caps = (t.keyState[VK_CAPITAL] & 0x01) != 0;
        // Ctrl with Alt is AltGr, which the US layout does not use.
        if (ctrl && alt)
            return TRUE;
        // A key that gives no character (0) posts nothing.
        if (char c = CharacterOfKey(vk, shift, ctrl, caps))
            bytes += c;
    }
    // A character beyond ASCII arrives as one message per byte of its UTF-8 form,
    // the system code page of this platform.
    for (char b : bytes)
        PostMessageA(msg->hwnd, charMessage, static_cast<BYTE>(b), msg->lParam);
    return TRUE;
}

// Takes the scan code from bits 16 to 23 of a keystroke lParam, the extended flag from bit 24 and
// the don't-care flag from bit 25. Looks the name up in kKeyNames, then falls back to the key's
// unshifted printable character. With a usable buffer it copies at most bufferSize - 1 bytes,
// null-terminates, and returns the count copied; an unknown key gives an empty string and 0.
int GetKeyNameTextA(LONG lParam, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0)
        return 0;
    BYTE scan = static_cast<BYTE>((lParam >> 16) & 0xFF);
    bool extended = (lParam & (1 << 24)) != 0;
    bool dontCare = (lParam & (1 << 25)) != 0;
    if (dontCare) {
        // Left and right are not told apart.
        if (scan == 0x36)
            scan = 0x2A;
        // Ctrl and Alt use one scan code for both sides and differ only by the extended flag, so
        // clearing the flag selects the unsided name.
        if (scan == 0x1D || scan == 0x38)
            extended = false;
    }
    std::string name;
    for (const NameEntry& e : kKeyNames)
        if (e.scan == scan && e.extended == extended) {
            name = e.name;
            break;
        }
    // Only non-extended keys fall back to a character. Characters at or below space are excluded,
    // so control keys stay unnamed. Small letters are shown as capitals, so the A key is named
    // "A".
    if (name.empty() && !extended) {
        UINT vk = MapVirtualKeyA(scan, MAPVK_VSC_TO_VK);
        if (char c = CharacterOfKey(static_cast<BYTE>(vk), false, false, false); c > ' ')
            name = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    // bufferSize is at least 1 here, so the limit never goes negative. A 4-byte buffer asked for
    // "Backspace" receives "Bac", and the function returns 3.
    size_t n = std::min(name.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Answers every mapping kind from the same tables; an unknown map type gives 0.
UINT MapVirtualKeyA(UINT code, UINT mapType) {
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
        // Codes beyond a byte are not virtual keys and give 0, as do keys missing from kScanTable.
        return code > 0xFF ? 0 : ScanCodeOfKey(static_cast<BYTE>(code), nullptr);
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX:
        // Only non-extended rows are searched, so a code shared with a navigation key finds the
        // keypad row first. The switch below then turns that row into its navigation key: 0x47
        // finds VK_NUMPAD7 and returns VK_HOME.
        for (const ScanEntry& e : kScanTable) {
            if (e.scan != code || e.extended)
                continue;
            // The plain mapping reports the generic modifier: code 0x36 finds the VK_RSHIFT row
            // and returns VK_SHIFT.
            if (mapType == MAPVK_VSC_TO_VK) {
                if (e.vk == VK_LSHIFT || e.vk == VK_RSHIFT)
                    return VK_SHIFT;
                if (e.vk == VK_LCONTROL)
                    return VK_CONTROL;
                if (e.vk == VK_LMENU)
                    return VK_MENU;
            } else {
                // The extended mapping reports a side. The generic rows, found first for the left
                // codes, become left keys. Right Ctrl and right Alt sit in extended rows, which
                // the search skips, so they are never returned.
                if (e.vk == VK_SHIFT)
                    return code == 0x36 ? VK_RSHIFT : VK_LSHIFT;
                if (e.vk == VK_CONTROL)
                    return VK_LCONTROL;
                if (e.vk == VK_MENU)
                    return VK_LMENU;
            }
            // The keypad keys answer with their navigation meaning when Num Lock is off.
            switch (e.vk) {
            case VK_NUMPAD7: return VK_HOME;
            case VK_NUMPAD8: return VK_UP;
            case VK_NUMPAD9: return VK_PRIOR;
            case VK_NUMPAD4: return VK_LEFT;
            case VK_NUMPAD5: return VK_CLEAR;
            case VK_NUMPAD6: return VK_RIGHT;
            case VK_NUMPAD1: return VK_END;
            case VK_NUMPAD2: return VK_DOWN;
            case VK_NUMPAD3: return VK_NEXT;
            case VK_NUMPAD0: return VK_INSERT;
            case VK_DECIMAL: return VK_DELETE;
            default: return e.vk;
            }
        }
        // A scan code with no non-extended row gives 0.
        return 0;
    // Gives the key's unshifted character, letters as capitals: 'A' gives 'A' and VK_OEM_1 gives
    // ';'. A key without a character gives 0.
    case MAPVK_VK_TO_CHAR: {
        if (code > 0xFF)
            return 0;
        char c = CharacterOfKey(static_cast<BYTE>(code), false, false, false);
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);  // letters map to their capital
        return static_cast<BYTE>(c);
    }
    default: return 0;
    }
}

// Returns the virtual key in the low byte and the needed modifiers in the high byte: 0x100 where
// Shift is needed, 0x200 where Ctrl is needed. Returns -1 when no key gives the character. Letters
// and control characters are handled first, then each virtual key is tried through CharacterOfKey.
SHORT VkKeyScanA(CHAR ch) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return static_cast<SHORT>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return static_cast<SHORT>(0x100 | c);
    // Control characters 1 to 26 are Ctrl plus a letter: 3 gives 0x200 | 'C'. Backspace, Tab,
    // carriage return and newline are left to their own keys.
    if (c >= 1 && c <= 26 && c != '\b' && c != '\t' && c != '\r' && c != '\n')
        return static_cast<SHORT>(0x200 | (c - 1 + 'A'));
    // Newline is Ctrl+Enter, matching what CharacterOfKey gives for Ctrl with VK_RETURN.
    if (c == '\n')
        return static_cast<SHORT>(0x200 | VK_RETURN);
    // The search runs in virtual-key order, so the lowest key that gives the character wins, and
    // for one key the unshifted form is tried before the shifted one.
    for (int vk = 0; vk < 256; ++vk) {
        if (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)
            continue;  // the main keyboard is preferred over the keypad
        if (CharacterOfKey(static_cast<BYTE>(vk), false, false, false) == ch)
            return static_cast<SHORT>(vk);
        if (CharacterOfKey(static_cast<BYTE>(vk), true, false, false) == ch)
            return static_cast<SHORT>(0x100 | vk);
    }
    if (c == 0x1B)
        return VK_ESCAPE;
    return -1;
}

// Translates one key using modifiers from the caller's 256-byte key-state array, not the thread's;
// the scan code, the flags and Alt are not read. Writes one character and returns 1, or returns 0
// and writes nothing when the key gives no character or an argument is missing or out of range.
int ToAscii(UINT virtualKey, UINT, const BYTE* keyState, LPWORD chars, UINT) {
    if (!keyState || !chars || virtualKey > 0xFF)
        return 0;
    char c = CharacterOfKey(static_cast<BYTE>(virtualKey), keyState[VK_SHIFT] & 0x80, keyState[VK_CONTROL] & 0x80,
                            keyState[VK_CAPITAL] & 0x01);
    if (!c)
        return 0;
    chars[0] = static_cast<BYTE>(c);
    return 1;
}
