/*
 * Each thread has one caret, a CaretState holding its owner, rectangle, hide count and blink
 * timing. The caret appears by inverting its rectangle on the owner's DC, and drawn records
 * whether that rectangle is inverted now. Destroy, hide and move invert it off first if it is
 * drawn, and show and move invert it on again when the hide count reaches zero. BlinkCaretIfDue
 * toggles the caret once nextBlink has passed, and NextCaretBlink reports that deadline, both only
 * while the caret is visible and blinking.
 */
#include "platform/user/caret.h"

#include <optional>

#include "platform/core/clock.h"
#include "platform/gdi/raster.h"
#include "platform/user/paint.h"
#include "platform/user/window_internal.h"

namespace corvale::user {
namespace {

constexpr UINT kDefaultBlinkTime = 530;
constexpr UINT INFINITE_BLINK = 0xFFFFFFFF;  // a blink time that means "never blink"

struct CaretState {
    HWND owner = nullptr;
    POINT position{};
    SIZE size{};
    // 0 means visible. Each HideCaret adds 1 and each ShowCaret takes 1 away.
    int hideCount = 1;  // a new caret starts hidden
    UINT blinkTime = kDefaultBlinkTime;
    bool drawn = false;          // the inverted rectangle is on the window now
    std::uint64_t nextBlink = 0;
};

CaretState& State() {
    // Because the state is thread_local, a caret made on one thread is unseen by the others.
    static thread_local CaretState s;
    return s;
}

// The caret is drawn by inverting its rectangle, so drawing it twice takes it away.
void Invert(CaretState& s) {
    // The flag flips and the blink is rescheduled even when the window is gone or no DC is given,
    // so drawn follows every call.
    s.drawn = !s.drawn;
    s.nextBlink = clock::NowMs() + s.blinkTime;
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

void BlinkCaretIfDue() {
    CaretState& s = State();
    // A blink time of 0 or INFINITE_BLINK leaves the caret as it stands.
    if (!s.owner || s.hideCount != 0 || s.blinkTime == 0 || s.blinkTime == INFINITE_BLINK)
        return;
    if (clock::NowMs() >= s.nextBlink)
        Invert(s);
}

std::optional<std::uint64_t> NextCaretBlink() {
    const CaretState& s = State();
    if (!s.owner || s.hideCount != 0 || s.blinkTime == 0 || s.blinkTime == INFINITE_BLINK)
        return std::nullopt;
    return s.nextBlink;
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
    // The bitmap is ignored, and a width or height that is not positive becomes 1. The caret
    // starts at 0,0, hidden until ShowCaret.
    s.size = SIZE{width > 0 ? width : 1, height > 0 ? height : 1};
    s.hideCount = 1;
    return TRUE;
}

BOOL DestroyCaret() {
    CaretState& s = State();
    if (!s.owner)
        return FALSE;
    if (s.drawn)
        Invert(s);
    s.owner = nullptr;
    s.hideCount = 1;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    CaretState& s = State();
    // A null hwnd accepts the current caret. A caret that is already visible refuses, so the count
    // never goes below 0.
    if (!s.owner || (hwnd && hwnd != s.owner) || s.hideCount == 0)
        return FALSE;
    // For example, create leaves a count of 1, and two HideCaret calls raise it to 3, so three
    // ShowCaret calls are needed before it appears.
    if (--s.hideCount == 0 && !s.drawn)
        Invert(s);
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    CaretState& s = State();
    if (!s.owner || (hwnd && hwnd != s.owner))
        return FALSE;
    // The count has no upper limit; only the hide that starts from visible erases the caret.
    if (s.hideCount++ == 0 && s.drawn)
        Invert(s);
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    CaretState& s = State();
    if (!s.owner)
        return FALSE;
    if (s.drawn)
        Invert(s);
    s.position = POINT{x, y};
    // A hidden caret only records its new position.
    if (s.hideCount == 0)
        Invert(s);  // a moved caret shows at once, its blink starting again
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
    // A new blink time takes effect at the next inversion, since nextBlink is already scheduled.
    State().blinkTime = ms;
    return TRUE;
}
