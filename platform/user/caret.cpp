#include "platform/user/caret.h"

#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

constexpr UINT kDefaultBlinkTime = 530;

struct CaretState {
    HWND owner = nullptr;
    POINT position{};
    SIZE size{};
    int hideCount = 1;  // a new caret starts hidden
    UINT blinkTime = kDefaultBlinkTime;
};

CaretState& State() {
    static thread_local CaretState s;
    return s;
}

}  // namespace

CaretInfo CurrentCaret() {
    const CaretState& s = State();
    return CaretInfo{s.owner, s.position, s.size, s.hideCount};
}

void ForgetWindowCaret(HWND hwnd) {
    if (State().owner == hwnd)
        DestroyCaret();
}

}  // namespace corvale::user

using namespace corvale::user;

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    if (!FromHandle(hwnd))
        return FALSE;
    CaretState& s = State();
    s.owner = hwnd;
    s.position = POINT{0, 0};
    s.size = SIZE{width > 0 ? width : 1, height > 0 ? height : 1};
    s.hideCount = 1;
    return TRUE;
}

BOOL DestroyCaret() {
    CaretState& s = State();
    if (!s.owner)
        return FALSE;
    s.owner = nullptr;
    s.hideCount = 1;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    CaretState& s = State();
    if (!s.owner || (hwnd && hwnd != s.owner) || s.hideCount == 0)
        return FALSE;
    --s.hideCount;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    CaretState& s = State();
    if (!s.owner || (hwnd && hwnd != s.owner))
        return FALSE;
    ++s.hideCount;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    CaretState& s = State();
    if (!s.owner)
        return FALSE;
    s.position = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point)
        return FALSE;
    *point = State().position;
    return TRUE;
}

UINT GetCaretBlinkTime() { return State().blinkTime; }

BOOL SetCaretBlinkTime(UINT ms) {
    State().blinkTime = ms;
    return TRUE;
}
