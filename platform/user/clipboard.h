// The clipboard: one store for the process, opened by one window at a time, holding
// global memory blocks per format. CF_TEXT and CF_UNICODETEXT stand in for each other
// (the missing one is made from the other when asked for), registered formats share
// the numbers of registered messages, and an owner that rendered nothing yet is asked
// with WM_RENDERFORMAT.
#pragma once

#include "platform/user/user_types.h"

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
DWORD GetClipboardSequenceNumber();
UINT RegisterClipboardFormatA(LPCSTR name);
#define RegisterClipboardFormat RegisterClipboardFormatA
int GetClipboardFormatNameA(UINT format, LPSTR buffer, int bufferSize);
#define GetClipboardFormatName GetClipboardFormatNameA

namespace corvale::user {

// A window that owns the clipboard is going away: it renders what it promised.
void ClipboardOwnerLeaving(HWND hwnd);

}  // namespace corvale::user
