// The shell's special folders, answered from the user's XDG folders and the program's
// own folders, and the item ID lists that name them. An item ID list here is a
// sequence of items {WORD cb (counting itself); bytes} ended by a WORD 0; each item
// holds one path component, so a list always names a real folder or file.
#pragma once

#include <string>

#include "platform/com/task_memory.h"
#include "platform/core/wintypes.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_FAVORITES 0x0006
#define CSIDL_STARTUP 0x0007
#define CSIDL_RECENT 0x0008
#define CSIDL_SENDTO 0x0009
#define CSIDL_STARTMENU 0x000b
#define CSIDL_MYMUSIC 0x000d
#define CSIDL_MYVIDEO 0x000e
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_DRIVES 0x0011
#define CSIDL_FONTS 0x0014
#define CSIDL_TEMPLATES 0x0015
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_INTERNET_CACHE 0x0020
#define CSIDL_COOKIES 0x0021
#define CSIDL_HISTORY 0x0022
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_MYPICTURES 0x0027
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_DONT_VERIFY 0x4000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

typedef struct _SHITEMID {
    WORD cb;
    BYTE abID[1];
} SHITEMID;
typedef struct _ITEMIDLIST {
    SHITEMID mkid;
} ITEMIDLIST, *LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef LPITEMIDLIST PIDLIST_ABSOLUTE;
typedef LPCITEMIDLIST PCIDLIST_ABSOLUTE;

// The folder's path into a MAX_PATH buffer; with `create` set a missing folder is made.
// FALSE for a folder that has no path here (the computer, the system folders).
BOOL SHGetSpecialFolderPath(HWND owner, LPSTR path, int csidl, BOOL create);
inline BOOL SHGetSpecialFolderPathA(HWND owner, LPSTR path, int csidl, BOOL create) {
    return SHGetSpecialFolderPath(owner, path, csidl, create);
}
// The same with CSIDL_FLAG_CREATE in csidl; E_INVALIDARG for a folder without a path,
// and (without the create flag) HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the
// folder does not exist.
HRESULT SHGetFolderPath(HWND owner, int csidl, HANDLE token, DWORD flags, LPSTR path);
inline HRESULT SHGetFolderPathA(HWND owner, int csidl, HANDLE token, DWORD flags, LPSTR path) {
    return SHGetFolderPath(owner, csidl, token, flags, path);
}
// An item ID list for the folder, allocated by the task allocator (the caller frees it
// through SHGetMalloc or CoTaskMemFree).
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, LPITEMIDLIST* list);
// The file-system path an item ID list names, into a MAX_PATH buffer.
BOOL SHGetPathFromIDList(LPCITEMIDLIST list, LPSTR path);
inline BOOL SHGetPathFromIDListA(LPCITEMIDLIST list, LPSTR path) { return SHGetPathFromIDList(list, path); }
HRESULT SHGetMalloc(LPMALLOC* malloc);

// Item ID list helpers the shell calls use.
UINT ILGetSize(LPCITEMIDLIST list);
void ILFree(LPITEMIDLIST list);

namespace corvale::shell {

// The Linux folder behind a CSIDL (flags ignored); empty when it has none.
std::string SpecialFolderPath(int csidl);
// The item ID list of an absolute Linux path, from the task allocator; NULL when the
// path is not absolute or memory is short.
LPITEMIDLIST ItemIdListFromPath(const std::string& path);
// The absolute path an item ID list names; false for a malformed list.
bool PathFromItemIdList(LPCITEMIDLIST list, std::string* path);

}  // namespace corvale::shell
