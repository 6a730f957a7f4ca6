// Operations the window-system sources perform on each other's records (internal).
#pragma once

#include <memory>

#include "platform/user/window_internal.h"

namespace corvale::user {

// The tree.
Window* MessageRoot();
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd);
void LinkChild(Window* parent, Window* child, HWND insertAfter);
void UnlinkChild(Window* child);
void OnParentChanged(Window* w, Window* oldParent);

// Geometry.
MINMAXINFO QueryMinMaxInfo(Window* w);
// Asks the window for its client area (WM_NCCALCSIZE) and stores it; returns the answer.
LRESULT RecalcClientRect(Window* w, WINDOWPOS* pos);
// Where the window lies when maximized or minimized (parent client coordinates).
RECT MaximizedRect(Window* w);
RECT MinimizedRect(Window* w);
// A window created with WS_MAXIMIZE or WS_MINIMIZE takes that state once it has heard
// its restored size, as ShowWindow would give it but without showing it.
void MinMaximizeAtCreation(Window* w);

// Queue.
void PurgePostedMessages(Window* w);

// Input state: focus, activation and capture leave a window that goes away.
void LeaveInputState(Window* w);

// Surfaces and other drawing resources of a window.
void CreateWindowResources(Window* w);
void ReleaseWindowResources(Window* w);

}  // namespace corvale::user
