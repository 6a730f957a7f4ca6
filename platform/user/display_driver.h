// The display driver interface: the one small table of functions through which the
// window system shows top-level windows and hears input. The window system keeps the
// composed screen itself; a back end only presents it and feeds events back.
#pragma once

#include <string>

#include "platform/user/user_types.h"

namespace corvale::user {

struct DisplayDriver {
    const char* name;
    // Top-level windows: created, moved or resized (screen rectangle), shown or hidden.
    void (*createWindow)(HWND hwnd, const RECT& screenRect);
    void (*destroyWindow)(HWND hwnd);
    void (*moveWindow)(HWND hwnd, const RECT& screenRect);
    void (*showWindow)(HWND hwnd, bool show);
    // The pixels of `area` (window coordinates) of a top-level window changed.
    void (*present)(HWND hwnd, const RECT& area);
    // Turns waiting back-end events into input (see input_injection.h); true when any came.
    bool (*readInput)();
    // Clipboard hand-off: the program's clipboard changed, and text another program offers.
    void (*clipboardChanged)();
    bool (*externalClipboardText)(std::string* text);
    // Tray hand-off: add (0), modify (1) or delete (2) an icon of `hwnd`.
    bool (*trayIcon)(DWORD action, HWND hwnd, UINT id, HICON icon, const char* tip);
    // Drawing on the screen itself (a screen DC) changed within `screenArea`, or was
    // taken away there: the back end shows that drawing (ReadScreenDrawing) over
    // everything on its screen, until it is told the drawing is gone. Optional.
    void (*presentScreenDrawing)(const RECT& screenArea);
    // The loop found nothing to do: what was drawn and shown since is handed over now.
    // Optional: a back end without it presents each change at once.
    void (*presentPending)();
};

// Installs the back end (null: none, which behaves as the headless one).
void InstallDisplayDriver(const DisplayDriver* driver);
const DisplayDriver* CurrentDisplayDriver();

}  // namespace corvale::user
