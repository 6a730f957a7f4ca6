#include "framework/app/folder_picker.h"

#include <shlobj.h>

namespace {

int CALLBACK SelectStart(HWND hwnd, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED && data)
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

}  // namespace

bool PickFolder(HWND owner, LPCTSTR title, const CString& start, UINT flags, CString& chosen) {
    char display[MAX_PATH] = {};
    BROWSEINFO info{};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = title;
    info.ulFlags = flags;
    info.lpfn = &SelectStart;
    info.lParam = reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(start));
    LPITEMIDLIST list = ::SHBrowseForFolder(&info);
    if (!list)
        return false;
    char path[MAX_PATH * 4] = {};
    const bool ok = ::SHGetPathFromIDList(list, path) != FALSE;
    ::CoTaskMemFree(list);
    if (ok)
        chosen = path;
    return ok;
}
