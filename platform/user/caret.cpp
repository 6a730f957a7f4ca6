#include "platform/user/caret.h"

#include "platform/gdi/raster.h"
#include "platform/user/paint.h"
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

// The caret is drawn by inverting its rectangle, so drawing it twice takes it away.
void Invert(const CaretState& s) {
    if (!FromHandle(s.owner))
        return;
    HDC hdc = GetDC(s.owner);
    if (!hdc)
        return;
    RECT r{s.position.x, s.position.y, s.position.x + s.size.cx, s.position.y + s.size.cy};
    InvertRect(hdc, &r);
    ReleaseDC(s.owner, hdc);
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
    if (s.owner)
        DestroyCaret();  // one caret per thread: the old one goes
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
    if (s.hideCount == 0)
        Invert(s);
    s.owner = nullptr;
    s.hideCount = 1;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    CaretState& s = State();
    if (!s.owner || (hwnd && hwnd != s.owner) || s.hideCount == 0)
        return FALSE;
    if (--s.hideCount == 0)
        Invert(s);
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    CaretState& s = State();
    if (!s.owner || (hwnd && hwnd != s.owner))
        return FALSE;
    if (s.hideCount++ == 0)
        Invert(s);
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    CaretState& s = State();
    if (!s.owner)
        return FALSE;
    if (s.hideCount == 0)
        Invert(s);
    s.position = POINT{x, y};
    if (s.hideCount == 0)
        Invert(s);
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
