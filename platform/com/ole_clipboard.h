// The OLE clipboard: a data object put on the window system's clipboard. Its formats
// held in global memory are copied onto the clipboard at once, owned by OLE's own
// hidden window; the object itself stays "current" until another owner takes the
// clipboard, the clipboard is flushed, or OLE is uninitialised.
#pragma once

#include "platform/com/data_object.h"

#define CLIPBRD_E_CANT_OPEN ((HRESULT)0x800401D0L)
#define CLIPBRD_E_CANT_EMPTY ((HRESULT)0x800401D1L)
#define CLIPBRD_E_CANT_SET ((HRESULT)0x800401D2L)
#define CLIPBRD_E_BAD_DATA ((HRESULT)0x800401D3L)
#define CLIPBRD_E_CANT_CLOSE ((HRESULT)0x800401D4L)

// NULL empties the clipboard of the current object's data.
HRESULT OleSetClipboard(LPDATAOBJECT data);
// A data object that reads what the clipboard holds now, whoever put it there.
HRESULT OleGetClipboard(LPDATAOBJECT* data);
// Leaves the data on the clipboard and lets the current object go.
HRESULT OleFlushClipboard();
// S_OK when `data` is the current clipboard object, else S_FALSE.
HRESULT OleIsCurrentClipboard(LPDATAOBJECT data);

namespace corvale::com {

// The hidden window that owns the clipboard for OLE (NULL before the first use); the
// class library compares it with GetClipboardOwner.
HWND OleClipboardWindow();
// Called when the thread's last OleUninitialize runs: flushes and closes the window.
void ShutDownOleClipboard();

}  // namespace corvale::com
