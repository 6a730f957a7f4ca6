// The shell's context menu of one file-system object, as a folder's GetUIObjectOf hands
// it out: open (the default, through the launcher), delete, rename and refresh. Command
// offsets are fixed, so that a host filling the menu from id 1 finds delete at 18,
// rename at 19 and refresh at 27. Renaming needs the host's own label editing: invoking
// it answers E_NOTIMPL. Deleting asks the user first (a message box owned by the
// invocation's window) and answers failure when refused.
#pragma once

#include <string>

#include "platform/com/unknown.h"

// {000214E4-0000-0000-C000-000000000046}
extern const IID IID_IContextMenu;

#define CMF_NORMAL 0x00000000
#define CMF_DEFAULTONLY 0x00000001
#define CMF_VERBSONLY 0x00000002
#define CMF_EXPLORE 0x00000004
#define CMF_NOVERBS 0x00000008
#define CMF_CANRENAME 0x00000010
#define CMF_NODEFAULT 0x00000020

#define CMIC_MASK_HOTKEY 0x00000020
#define CMIC_MASK_ICON 0x00000010
#define CMIC_MASK_FLAG_NO_UI 0x00000400

#define GCS_VERBA 0x00000000
#define GCS_HELPTEXTA 0x00000001
#define GCS_VALIDATEA 0x00000002

typedef struct _CMINVOKECOMMANDINFO {
    DWORD cbSize;
    DWORD fMask;
    HWND hwnd;
    LPCSTR lpVerb; // MAKEINTRESOURCE(command offset) or a verb's name
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    DWORD dwHotKey;
    HANDLE hIcon;
} CMINVOKECOMMANDINFO, *LPCMINVOKECOMMANDINFO;

interface IContextMenu : public IUnknown {
    // Inserts the commands at `index` with ids first + offset (none above `last`); the
    // answer's code is the largest offset used plus one.
    STDMETHOD(QueryContextMenu)(HMENU menu, UINT index, UINT first, UINT last, UINT flags) PURE;
    STDMETHOD(InvokeCommand)(LPCMINVOKECOMMANDINFO info) PURE;
    STDMETHOD(GetCommandString)(UINT_PTR offset, UINT type, UINT* reserved, LPSTR name, UINT size) PURE;

  protected:
    ~IContextMenu() = default;
};
typedef IContextMenu* LPCONTEXTMENU;

namespace corvale::shell {

// The command offsets of the menu.
enum ContextMenuCommand : UINT {
    kContextOpen = 0,
    kContextDelete = 17,
    kContextRename = 18,
    kContextRefresh = 26,
};

// The menu of the object at an absolute Linux path.
IContextMenu* CreateFileContextMenu(const std::string& path);

} // namespace corvale::shell
