// The shell's properties sheet of a file and the common dialogs for a file, a colour and
// a font, each answering whether the user chose.
#pragma once

#include "platform/core/cstring.h"
#include "platform/gdi/gdi_types.h"

// Asks the shell for the file's properties sheet: true only when the shell showed it.
// The desktop this runs on has no properties sheet, so the answer is false (the last
// error ERROR_NO_ASSOCIATION) and the caller's own failure path runs.
bool ShowFileProperties(CString path);
// The Open dialog, starting from the path remembered under "CMainFrame" and the value
// name (when one is given), else from `path`; the chosen path is remembered again.
bool SelectFileRemembered(CString& path, CString valueName);
bool SelectColor(COLORREF& color);
// The font dialog with screen fonts and effects, starting from and updating both.
bool SelectFont(COLORREF& color, LOGFONT& font);
