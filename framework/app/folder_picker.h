// The one place the framework asks the user for a folder.
#pragma once

#include <afxwin.h>

// Shows the folder picker with `start` preselected; true with the chosen folder.
bool PickFolder(HWND owner, LPCTSTR title, const CString& start, UINT flags, CString& chosen);
