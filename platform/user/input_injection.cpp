/*
 * Synthesizes user input for the window system. Each injection first updates the cursor position
 * or the asynchronous key state, then queues a timestamped RawInput record, so polling code sees
 * the change before the queued message is retrieved. The low-level injectors for mouse move,
 * button, wheel, key and character are combined by the higher helpers into clicks, double clicks,
 * drags, key chords and typed text. Client-relative points are converted to screen coordinates
 * with ClientToScreen before injection.
 */
#include "platform/user/input_injection.h"

#include "platform/core/clock.h"
#include "platform/user/input.h"
#include "platform/user/input_internal.h"
#include "platform/user/keyboard.h"
#include "platform/user/window_internal.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace {

DWORD Now() { return static_cast<DWORD>(clock::NowMs()); }

void QueueMouse(UINT message, POINT screen, short wheel) {
    // The position is set first and then read back, so the queued point is wherever the window
    // system actually placed the cursor, which may differ from the requested point.
    SetCursorPositionRaw(screen);
    RawInput in;
    in.kind = RawInput::Mouse;
    in.message = message;
    in.pt = CursorPosition();
    in.wheelDelta = wheel;
    in.time = Now();
    QueueRawInput(in);
}

// Any message not for the left or right button, including middle-button messages, maps to
// VK_MBUTTON.
BYTE ButtonOf(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return VK_RBUTTON;
    default: return VK_MBUTTON;
    }
}

// Decodes one UTF-8 character; malformed bytes stand for themselves.
char32_t NextCharacter(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    // The count of continuation bytes comes from the lead byte.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    // A plain byte, or a lead byte whose continuation bytes would run past the end, is returned as
    // is and consumes only one byte.
    if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return b;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 extra bytes.
    // For example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, and i advances by 2.
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<size_t>(k) >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

}  // namespace

void InjectMouseMove(POINT screen) {
    // A move that ends where the cursor already is tells nobody anything.
    POINT before = CursorPosition();
    SetCursorPositionRaw(screen);
    POINT after = CursorPosition();
    // The comparison uses the read-back position, so a move that the system does not let change
    // the cursor queues nothing.
    if (after.x == before.x && after.y == before.y)
        return;
    QueueMouse(WM_MOUSEMOVE, after, 0);
}

void InjectMouseButton(UINT message, POINT screen) {
    bool down = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    // Async state changes before the message is queued, so a poll made while handling the message
    // already sees the button's new state.
    SetAsyncKeyDown(ButtonOf(message), down);
    QueueMouse(message, screen, 0);
}

void InjectMouseWheel(POINT screen, short delta) { QueueMouse(WM_MOUSEWHEEL, screen, delta); }

void InjectKey(BYTE vk, bool down) {
    bool extended = false;
    UINT scan = ScanCodeOfKey(vk, &extended);
    SetAsyncKeyDown(vk, down);
    // A sided modifier also sets the generic key, and a generic modifier also sets the left-side
    // key, so both views of the modifier agree.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        SetAsyncKeyDown(VK_SHIFT, down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        SetAsyncKeyDown(VK_CONTROL, down);
    if (vk == VK_LMENU || vk == VK_RMENU)
        SetAsyncKeyDown(VK_MENU, down);
    if (vk == VK_SHIFT)
        SetAsyncKeyDown(VK_LSHIFT, down);
    if (vk == VK_CONTROL)
        SetAsyncKeyDown(VK_LCONTROL, down);
    if (vk == VK_MENU)
        SetAsyncKeyDown(VK_LMENU, down);
    RawInput in;
    in.kind = RawInput::Key;
    in.message = down ? WM_KEYDOWN : WM_KEYUP;
    in.vk = vk;
    in.scan = scan;
    in.extended = extended;
    in.time = Now();
    QueueRawInput(in);
}

void InjectCharacter(char32_t character) {
    // A VK_PACKET down/up pair carries the character itself and leaves async key state untouched.
    for (bool down : {true, false}) {
        RawInput in;
        in.kind = RawInput::Key;
        in.message = down ? WM_KEYDOWN : WM_KEYUP;
        in.vk = VK_PACKET;
        in.packetChar = character;
        in.time = Now();
        QueueRawInput(in);
    }
}

POINT ScreenPointOf(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
}

void ClickAt(HWND hwnd, POINT client, UINT downMessage) {
    POINT p = ScreenPointOf(hwnd, client);
    InjectMouseMove(p);
    InjectMouseButton(downMessage, p);
    // This relies on each button's up message numerically following its down message.
    InjectMouseButton(downMessage + 1, p);
}

void ClickWindow(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Clicks the client-area center; for example, a 200x100 client area gives (100,50).
    ClickAt(hwnd, POINT{client.right / 2, client.bottom / 2});
}

HWND FindChildByText(HWND parent, const std::string& text) {
    struct Search {
        const std::string* text;
        HWND found;
    } search{&text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            char buffer[512];
            InternalGetWindowText(h, buffer, sizeof buffer);
            if (*s->text == buffer) {
                s->found = h;
                // Returning FALSE stops enumeration at the first exact match; if nothing matches,
                // found stays null.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void DoubleClickAt(HWND hwnd, POINT client) {
    ClickAt(hwnd, client);
    POINT p = ScreenPointOf(hwnd, client);
    InjectMouseButton(WM_LBUTTONDOWN, p);
    InjectMouseButton(WM_LBUTTONUP, p);
}

void SwitchToAnotherProgram() { ActivateTopLevel(nullptr, false); }

void DragFromTo(HWND hwnd, POINT fromClient, POINT toClient) {
    POINT from = ScreenPointOf(hwnd, fromClient);
    POINT to = ScreenPointOf(hwnd, toClient);
    InjectMouseMove(from);
    InjectMouseButton(WM_LBUTTONDOWN, from);
    // The midpoint move goes, for example, from (0,0) to (10,4) through (5,2). If from equals to,
    // only the first move can queue anything.
    InjectMouseMove(POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    InjectMouseMove(to);
    InjectMouseButton(WM_LBUTTONUP, to);
}

void PressKey(BYTE vk, unsigned modifiers) {
    // Modifiers go down in the order Ctrl, Shift, Alt and are released in reverse order around the
    // key.
    if (modifiers & kCtrl)
        InjectKey(VK_CONTROL, true);
    if (modifiers & kShift)
        InjectKey(VK_SHIFT, true);
    if (modifiers & kAlt)
        InjectKey(VK_MENU, true);
    InjectKey(vk, true);
    InjectKey(vk, false);
    if (modifiers & kAlt)
        InjectKey(VK_MENU, false);
    if (modifiers & kShift)
        InjectKey(VK_SHIFT, false);
    if (modifiers & kCtrl)
        InjectKey(VK_CONTROL, false);
}

void TypeText(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = NextCharacter(utf8, i);
        // VkKeyScanA packs the key in the low byte and the shift state in the high byte, and
        // returns -1 when no key produces the character. Ctrl or Alt states (0x600) and non-ASCII
        // characters such as 0xE9 fall back to packet characters, and only Shift (0x100) is
        // reproduced.
        SHORT key = c < 0x80 ? VkKeyScanA(static_cast<CHAR>(c)) : -1;
        if (key == -1 || (key & 0x600)) {
            InjectCharacter(c);
            continue;
        }
        PressKey(static_cast<BYTE>(key & 0xFF), (key & 0x100) ? kShift : kNoModifier);
    }
}

}  // namespace corvale::user
