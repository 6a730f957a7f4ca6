// The caret: one per thread, owned by a window, blinking on the clock service.
#pragma once

#include "platform/user/user_types.h"

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

namespace corvale::user {

struct CaretInfo {
    HWND owner;
    POINT position;
    SIZE size;
    int hideCount;  // shown when 0
};
CaretInfo CurrentCaret();

}  // namespace corvale::user
