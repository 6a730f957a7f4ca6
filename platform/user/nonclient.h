// The non-client area in the classic look: where frame, caption, buttons, menu bar
// and scroll bars lie, and which part a screen point hits (internal).
#pragma once

#include "platform/user/window_internal.h"

namespace corvale::user {

// Every rectangle in window coordinates (0,0 = the window's top-left corner); empty
// rectangles for parts the window does not have.
struct NonClientLayout {
    RECT window;
    int frame;
    bool hasCaption;
    RECT caption;
    RECT sysMenu;
    RECT minButton;
    RECT maxButton;
    RECT closeButton;
    RECT helpButton;
    RECT menuBar;
    RECT vscroll;
    RECT hscroll;
    RECT sizeBox;
    RECT client;
};

NonClientLayout LayoutNonClient(const Window* w);
// The small icon shown at the left of the caption: the window's, its class's, or the
// default application icon; none for a modal frame that was given none.
HICON CaptionIcon(const Window* w);
LRESULT DefaultHitTest(const Window* w, POINT screenPoint);

}  // namespace corvale::user
