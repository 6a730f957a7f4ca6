// Free functions over folders and files: sizes, deletion, listings, drive roots and file
// times, and the shell's icon picker.
#pragma once

#include "platform/core/array.h"
#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

// Bytes of the file, or of all files below the folder (the low 32 bits of the sum).
int GetSizeFolderOrFile(CString path);
// "%d bytes" below one kilobyte, else kilobytes or megabytes with three decimals,
// followed by the byte count unless the short form is asked for.
CString GetSizeFolderOrFileText(CString path, bool shortForm);
// Deletes the file, or the folder with everything below it. A symbolic link is removed
// as a link: what it points at stays. False when anything could not be deleted.
bool DeleteFolderOrFile(CString path);
// Appends the full paths below the folder to the list (a folder after its contents).
void GetAllFilesInThisFolder(CString path, CStringArray& list, bool recurse, bool foldersOnly);
bool IsDriveRoot(LPCTSTR path);
// The file's last-write (creation) time in the format; empty when it cannot be read.
CString GetFileModifiedTimeText(CString path, CString format);
CString GetFileCreatedTimeText(CString path, CString format);
// The file's last-write date as year * 10000 + month * 100 + day.
int GetFileDateNumber(CString path);
// The shell's icon picker; 0 when the system has none.
int PickIconDialog(HWND owner, LPSTR iconPath, UINT capacity, int* iconIndex);
int PickIconDialogW(HWND owner, LPWSTR iconPath, UINT capacity, int* iconIndex);
