// What the shell tells about a file or folder: its display and type names, attributes
// and icons, and the system image lists those icons live in. The image lists hold one
// entry per kind of item (file, folder, open folder, drive, desktop, and a kind per
// file type met), each added once, so indexes stay valid for the life of the process.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/gdi/image_list.h"
#include "platform/shell/special_folders.h"

typedef struct _SHFILEINFOA {
    HICON hIcon;
    int iIcon;
    DWORD dwAttributes;
    CHAR szDisplayName[MAX_PATH];
    CHAR szTypeName[80];
} SHFILEINFOA, SHFILEINFO, *LPSHFILEINFOA, *LPSHFILEINFO;

#define SHGFI_LARGEICON 0x000000000
#define SHGFI_SMALLICON 0x000000001
#define SHGFI_OPENICON 0x000000002
#define SHGFI_SHELLICONSIZE 0x000000004
#define SHGFI_PIDL 0x000000008
#define SHGFI_USEFILEATTRIBUTES 0x000000010
#define SHGFI_ICON 0x000000100
#define SHGFI_DISPLAYNAME 0x000000200
#define SHGFI_TYPENAME 0x000000400
#define SHGFI_ATTRIBUTES 0x000000800
#define SHGFI_ICONLOCATION 0x000001000
#define SHGFI_EXETYPE 0x000002000
#define SHGFI_SYSICONINDEX 0x000004000
#define SHGFI_LINKOVERLAY 0x000008000
#define SHGFI_SELECTED 0x000010000
#define SHGFI_ATTR_SPECIFIED 0x000020000

#define SFGAO_CANCOPY 0x00000001L
#define SFGAO_CANMOVE 0x00000002L
#define SFGAO_CANLINK 0x00000004L
#define SFGAO_CANRENAME 0x00000010L
#define SFGAO_CANDELETE 0x00000020L
#define SFGAO_HASPROPSHEET 0x00000040L
#define SFGAO_LINK 0x00010000L
#define SFGAO_READONLY 0x00040000L
#define SFGAO_HIDDEN 0x00080000L
#define SFGAO_FILESYSANCESTOR 0x10000000L
#define SFGAO_FOLDER 0x20000000L
#define SFGAO_FILESYSTEM 0x40000000L
#define SFGAO_HASSUBFOLDER 0x80000000L

// `path` is a path, or with SHGFI_PIDL an item ID list. With SHGFI_SYSICONINDEX the
// result is the system image list (small with SHGFI_SMALLICON) and iIcon the item's
// index in it; otherwise non-zero on success. SHGFI_USEFILEATTRIBUTES answers from
// `fileAttributes` and the name alone, without looking at the disk. An empty path with
// SHGFI_SYSICONINDEX gives the image list alone. 0 for a missing item or a record
// smaller than SHFILEINFO. An icon returned in hIcon belongs to the caller (DestroyIcon).
DWORD_PTR SHGetFileInfo(LPCSTR path, DWORD fileAttributes, SHFILEINFOA* info, UINT infoSize, UINT flags);
inline DWORD_PTR SHGetFileInfoA(LPCSTR path, DWORD fileAttributes, SHFILEINFOA* info, UINT infoSize, UINT flags) {
    return SHGetFileInfo(path, fileAttributes, info, infoSize, flags);
}

namespace corvale::shell {

// The fixed entries of the system image lists, in both sizes.
enum SystemIcon : int {
    kSystemIconFile = 0,
    kSystemIconFolder = 1,
    kSystemIconOpenFolder = 2,
    kSystemIconDrive = 3,
    kSystemIconDesktop = 4,
};

// The system image list of 16x16 (small) or 32x32 icons. The lists are the process's:
// callers must not destroy them.
HIMAGELIST SystemImageList(bool small);

} // namespace corvale::shell
