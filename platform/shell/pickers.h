// The shell's pickers. The folder picker is a dialog of the class library, which
// installs it here; until one is installed the picker answers as a cancelled one. The
// icon picker has no icons to offer on this system and always answers cancelled.
#pragma once

#include <functional>
#include <string>

#include "platform/core/wintypes.h"
#include "platform/shell/special_folders.h"

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_BROWSEFORCOMPUTER 0x00001000
#define BIF_BROWSEINCLUDEFILES 0x00004000

#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILED 3
#define BFFM_SETSTATUSTEXT 0x464
#define BFFM_ENABLEOK 0x465
#define BFFM_SETSELECTION 0x466

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

typedef struct _browseinfoA {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot;
    LPSTR pszDisplayName;  // MAX_PATH characters
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
} BROWSEINFOA, BROWSEINFO, *LPBROWSEINFOA, *LPBROWSEINFO;

// The chosen folder's item ID list (the caller frees it with the task allocator), or
// NULL when the user cancelled.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO info);
inline LPITEMIDLIST SHBrowseForFolderA(LPBROWSEINFO info) { return SHBrowseForFolder(info); }

// The icon picker, exported by "shell32.dll" as ordinal 62: answers 0 (cancelled) and
// leaves path and index as they were.
int PickIconDlg(HWND owner, LPWSTR iconPath, UINT capacity, int* iconIndex);

namespace corvale::shell {

// The folder picker the class library shows: it runs the dialog for `info` and
// answers the chosen folder's absolute path, or false when cancelled.
using FolderPicker = std::function<bool(LPBROWSEINFO info, std::string* folder)>;
// Empty: no picker (every request answers cancelled).
void SetFolderPicker(FolderPicker picker);

}  // namespace corvale::shell
