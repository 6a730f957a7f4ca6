// Painting, non-client and activation steps that geometry changes call (internal).
#pragma once

#include "platform/user/window_internal.h"

namespace corvale::user {

// Non-client geometry in the classic look: the client rectangle the default
// procedure gives a window rectangle (both in the parent's client coordinates).
RECT DefaultClientRect(const Window* w, const RECT& windowRect);
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);

// Invalidation: `area` in window coordinates (null = the whole window).
void InvalidateWindowArea(Window* w, const RECT* area, UINT rdwFlags);
// The part of a parent's client area (client coordinates) a child left or changed.
void InvalidateParentArea(Window* parent, const RECT& clientArea);
void NoteScreenChanged(const RECT& screenArea);
// Only the non-client area needs drawing again (caption state, title).
void InvalidateFrame(Window* w);
// After a move or size: what waits to be painted keeps only the part of the window
// (and of each descendant) still visible inside its parents and on the screen.
void CropUpdateToVisible(Window* w);

// Activation and focus around showing and hiding.
void ActivateFromShow(Window* w);
void OnWindowHidden(Window* w);

}  // namespace corvale::user
