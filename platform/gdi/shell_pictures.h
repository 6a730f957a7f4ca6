// The system's pictures of a folder and a document, drawn in one place for whoever shows
// them: the shell's image lists (the file dialog's list, the folder browser's tree) and
// the folder buttons of the toolbars' standard strips. Each picture scales with its
// square cell (16 or 32 pixels, 24 on large toolbars) and touches only its own pixels,
// so the cell's background shows around it.
#pragma once

#include "platform/gdi/gdi_types.h"

namespace corvale::gdi {

// The yellow face of a folder and the brown line around it.
constexpr COLORREF kFolderFace = RGB(255, 216, 96);
constexpr COLORREF kFolderOutline = RGB(128, 96, 0);

// A closed folder, its tab at the top left; returns the body below the tab, where a
// picture built on the folder adds its mark.
RECT DrawClosedFolder(HDC dc, const RECT& cell);
// The same folder opened: its front leans forward, lighter, over the back.
void DrawOpenFolder(HDC dc, const RECT& cell);
// A blank page with its top right corner folded down.
void DrawDocument(HDC dc, const RECT& cell);

}  // namespace corvale::gdi
