// Top-level windows of the other programs on this desktop (internal). Each process
// publishes its own top-level windows (process, thread, owner, styles) in a table the
// processes of one desktop share, and reads the others' windows from it under local
// handles that stand for them. Such a handle is never a window of this process: the
// window functions answer it from the table, and what must happen to the window itself
// (a posted message, activation, showing) is asked of its process, which does it on the
// window's own thread.
//
// One desktop is one X display under the X11 back end; a headless process shares only
// when CORVALE_DESKTOP names a desktop, and only with processes naming the same one.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/user/window_internal.h"

namespace corvale::user {

// What the table says of another process's top-level window.
struct ForeignWindow {
    DWORD processId = 0;
    DWORD threadId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND owner = nullptr;  // the local handle standing for the owner, or null
};

// This process's window was created, changed its visibility, state, styles, owner or
// parent, or is going away: the table follows (only top-level windows are in it).
void NoteTopLevelWindow(Window* w);
void ForgetTopLevelWindow(Window* w);

// The window another live process of this desktop shows under `hwnd`; nothing for a
// handle that is no such window (a local one, a closed one, a process gone).
std::optional<ForeignWindow> LookUpForeignWindow(HWND hwnd);
// The other processes' top-level windows, in the order they were created.
std::vector<HWND> ForeignTopLevelWindows();

// Asked of the window's process; false (with the error set) when it cannot be.
BOOL PostToForeignWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL ActivateForeignWindow(HWND hwnd);
BOOL ShowForeignWindow(HWND hwnd, int command);
// SetWindowPos for another process's window, made by that process without waiting.
BOOL PositionForeignWindow(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// The error a call that needs the window itself sets for `hwnd`: access denied for
// another process's window, an invalid handle for anything else.
void SetUnusableWindowError(HWND hwnd);

// Runs `task` on the thread that owns the local window `hwnd`, when that thread next
// looks at its queue; false when there is no such window.
bool RunOnWindowThread(HWND hwnd, std::function<void()> task);

}  // namespace corvale::user
