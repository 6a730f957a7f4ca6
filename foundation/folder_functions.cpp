/*
 * Works out the size of a file or folder tree and shows it as text, deletes and lists folder
 * trees, tests for drive roots, formats file times, builds a date number and opens the shell icon
 * picker, all on the Windows file API. The size, delete and list entry points each run a private
 * recursive worker inside a catch-all, which shows a message box and then returns a neutral value.
 * The workers share CollectEntryNames and the attribute tests, and none of them descends into a
 * folder that is a reparse point. The icon picker loads shell32 on each call and frees it
 * afterwards.
 */
#include "foundation/folder_functions.h"

#include <cstdint>
#include <vector>

#include "foundation/path.h"
#include "platform/core/codepage.h"
#include "platform/core/file.h"
#include "platform/core/file_api.h"
#include "platform/core/module_api.h"
#include "platform/core/process_api.h"
#include "platform/mfc/win_app.h"
#include "platform/mfc/wnd.h"
#include "platform/user/message_box.h"

namespace {

// Sizes under kKilobyte are shown in bytes, sizes from kMegabyte up in megabytes, and those in
// between in kilobytes.
constexpr int kKilobyte = 1024;
constexpr LONGLONG kMegabyte = 1024 * 1024;
// The shell exports its icon picker by this ordinal only.
constexpr WORD kPickIconOrdinal = 62;
// IsWindowsNt compares the version platform id with this value; a match makes the picker take a
// wide path.
constexpr DWORD kWindowsNtPlatform = 2;

using PickIconProcW = int(WINAPI*)(HWND, LPWSTR, UINT, int*);
using PickIconProcA = int(WINAPI*)(HWND, LPSTR, UINT, int*);

// The folder functions report what escaped their body under their own name.
void ShowCatchMessage(const char* functionName) {
    CString text;
    text.Format("Error in %s", functionName);
    CWnd* main = AfxGetMainWnd();
    MessageBoxA(main ? main->GetSafeHwnd() : nullptr, text, "catch", MB_ICONERROR);
}

// A failed attribute lookup gives INVALID_FILE_ATTRIBUTES, which has every bit set. It is tested
// first so a missing path counts as neither folder nor link.
bool IsFolder(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLink(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A separator of the kind the path already uses, so Linux paths stay Linux paths.
CString WithSeparator(const CString& path) {
    const int first = path.FindOneOf("\\/");
    return CPath::AddSlash(path, first >= 0 && path[first] == '/');
}

// Every entry name of the folder (which ends with a separator), "." and ".." left out.
std::vector<CString> CollectEntryNames(const CString& folder) {
    std::vector<CString> names;
    WIN32_FIND_DATAA found{};
    // The "*.*" pattern matches every entry. A folder that cannot be searched gives an empty list,
    // and the handle is closed only after FindFirstFileA succeeded.
    const HANDLE search = FindFirstFileA(folder + "*.*", &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const CString name = found.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

// A file's size comes from its status, with 0 when that fails. A folder's size is the sum over its
// entries, recursing into subfolders.
LONGLONG SizeOf(const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (!IsFolder(attributes)) {
        CFileStatus status;
        CPath file(path, FALSE, FALSE);
        return file.GetStatus(status) ? static_cast<LONGLONG>(status.m_size) : 0;
    }
    // A linked folder is counted where it really lives, and a link cycle never ends.
    if (IsLink(attributes))
        return 0;
    const CString folder = WithSeparator(path);
    LONGLONG sum = 0;
    for (const CString& name : CollectEntryNames(folder))
        sum += SizeOf(folder + name);
    return sum;
}

// Deletes depth first, since RemoveDirectory only removes an empty folder. Delete is called before
// "&& all" so every entry is still tried after a failure. The result is true only if every entry
// and the folder itself went. A link is removed as itself, as a file or as a folder, and its
// target is left untouched.
bool Delete(const CString& path) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (IsLink(attributes))
        return DeleteFileA(path) || RemoveDirectory(path);
    if (!IsFolder(attributes))
        return DeleteFileA(path) != FALSE;
    const CString folder = WithSeparator(path);
    bool all = true;
    for (const CString& name : CollectEntryNames(folder))
        all = Delete(folder + name) && all;
    return RemoveDirectory(folder) != FALSE && all;
}

// A path that is no folder is itself the whole list, unless foldersOnly is set. For a folder, its
// entries are added but not the folder itself. With recurse, a subfolder's contents come before
// the subfolder's own entry, and a linked folder is listed without being entered.
void ListFolder(const CString& path, CStringArray& list, bool recurse, bool foldersOnly) {
    const DWORD attributes = GetFileAttributesA(path);
    if (!IsFolder(attributes)) {
        if (!foldersOnly)
            list.Add(path);
        return;
    }
    const CString folder = WithSeparator(path);
    for (const CString& name : CollectEntryNames(folder)) {
        const CString full = folder + name;
        const DWORD entryAttributes = GetFileAttributesA(full);
        if (IsFolder(entryAttributes)) {
            if (recurse && !IsLink(entryAttributes))
                ListFolder(full, list, recurse, foldersOnly);
            list.Add(full);
        } else if (!foldersOnly) {
            list.Add(full);
        }
    }
}

bool IsWindowsNt() {
    OSVERSIONINFO version{};
    version.dwOSVersionInfoSize = sizeof(version);
    return GetVersionEx(&version) && version.dwPlatformId == kWindowsNtPlatform;
}

} // namespace

// The 64-bit size is cut to its low 32 bits, so 5368709120 bytes come out as 1073741824 and sizes
// between 2 and 4 gigabytes come out negative. An exception gives 0 after the message.
int GetSizeFolderOrFile(CString path) {
    LONGLONG size = 0;
    try {
        size = SizeOf(path);
    } catch (...) {
        ShowCatchMessage("GetSizeFolderOrFile");
    }
    return static_cast<int>(static_cast<uint32_t>(size));
}

// Example: 1536 bytes give "1.500 Kb (1536 bytes)", or "1.500 Kb" in short form, and 1048576 bytes
// give "1.000 Mb". An exception shows the message and then reports "0 bytes".
CString GetSizeFolderOrFileText(CString path, bool shortForm) {
    LONGLONG size = 0;
    try {
        size = SizeOf(path);
    } catch (...) {
        ShowCatchMessage("GetSizeFolderOrFile");
    }
    CString text;
    if (size < kKilobyte) {
        text.Format("%I64d bytes", size);
        return text;
    }
    const float kilobytes = static_cast<float>(size) / kKilobyte;
    const float megabytes = kilobytes / kKilobyte;
    const bool inMegabytes = size >= kMegabyte;
    const double shown = inMegabytes ? megabytes : kilobytes;
    const char* unit = inMegabytes ? "Mb" : "Kb";
    if (shortForm)
        text.Format("%.3f %s", shown, unit);
    else
        text.Format("%.3f %s (%I64d bytes)", shown, unit, size);
    return text;
}

// Returns false both when the deletion was incomplete and when an exception was caught.
bool DeleteFolderOrFile(CString path) {
    try {
        return Delete(path);
    } catch (...) {
        ShowCatchMessage("DeleteFolderOrFile");
    }
    return false;
}

void GetAllFilesInThisFolder(CString path, CStringArray& list, bool recurse, bool foldersOnly) {
    try {
        ListFolder(path, list, recurse, foldersOnly);
    } catch (...) {
        ShowCatchMessage("GetAllFilesInThisFolder");
    }
}

// Only an upper-case drive letter followed by ":\" or ":\\" matches, so "c:\" and "C:" do not. A
// null path is no root.
bool IsDriveRoot(LPCTSTR path) {
    if (!path)
        return false;
    const CString text = path;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        CString root;
        root.Format("%c:\\", letter);
        CString doubled;
        doubled.Format("%c:\\\\", letter);
        if (text == root || text == doubled)
            return true;
    }
    return false;
}

// Returns an empty string when the file's status cannot be read. The format goes to CTime::Format,
// which takes strftime-style codes.
CString GetFileModifiedTimeText(CString path, CString format) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status))
        return CString();
    return status.m_mtime.Format(format);
}

CString GetFileCreatedTimeText(CString path, CString format) {
    CFileStatus status;
    if (!CFile::GetStatus(path, status))
        return CString();
    return status.m_ctime.Format(format);
}

// Packs the modification day as year*10000 + month*100 + day. A missing status or a zero time
// leaves all three at -1, which gives -10101.
int GetFileDateNumber(CString path) {
    int year = -1;
    int month = -1;
    int day = -1;
    CFileStatus status;
    if (CFile::GetStatus(path, status) && status.m_mtime.GetTime() != 0) {
        year = status.m_mtime.GetYear();
        month = status.m_mtime.GetMonth();
        day = status.m_mtime.GetDay();
    }
    return (year * 100 + month) * 100 + day;
}

namespace {

// Calls the picker with the path in the form it takes, converting when the caller's form
// differs, and puts the possibly changed path back into the caller's buffer.
template <class Char>
int CallPicker(HWND owner, Char* iconPath, UINT capacity, int* iconIndex, bool pickerTakesWide) {
    // Returns 0 without calling the picker for a null buffer, a zero capacity, a shell32 that does
    // not load or a missing export.
    if (!iconPath || capacity == 0)
        return 0;
    const HMODULE shell = LoadLibraryA("shell32.dll");
    if (!shell)
        return 0;
    const FARPROC export_ = GetProcAddress(shell, MAKEINTRESOURCE(kPickIconOrdinal));
    int result = 0;
    if (export_) {
        // When caller and picker use the same width, the buffer is passed straight through.
        // Otherwise the path is converted with the ANSI code page into a scratch buffer of
        // capacity characters. That buffer is forced to end within capacity, handed to the picker,
        // and converted back into the caller's buffer.
        constexpr bool callerWide = sizeof(Char) == sizeof(WCHAR);
        const int count = static_cast<int>(capacity);
        if (pickerTakesWide && callerWide) {
            result = reinterpret_cast<PickIconProcW>(export_)(owner, reinterpret_cast<LPWSTR>(iconPath), capacity,
                                                              iconIndex);
        } else if (!pickerTakesWide && !callerWide) {
            result = reinterpret_cast<PickIconProcA>(export_)(owner, reinterpret_cast<LPSTR>(iconPath), capacity,
                                                              iconIndex);
        } else if (pickerTakesWide) {
            std::vector<WCHAR> scratch(capacity, 0);
            MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(iconPath), -1, scratch.data(), count);
            scratch[capacity - 1] = 0;
            result = reinterpret_cast<PickIconProcW>(export_)(owner, scratch.data(), capacity, iconIndex);
            // If converting back fails, the caller's last character is zeroed so the buffer stays
            // terminated within capacity.
            if (WideCharToMultiByte(CP_ACP, 0, scratch.data(), -1, reinterpret_cast<LPSTR>(iconPath), count, nullptr,
                                    nullptr) == 0)
                iconPath[capacity - 1] = 0;
        } else {
            std::vector<char> scratch(capacity, 0);
            WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(iconPath), -1, scratch.data(), count, nullptr,
                                nullptr);
            scratch[capacity - 1] = 0;
            result = reinterpret_cast<PickIconProcA>(export_)(owner, scratch.data(), capacity, iconIndex);
            if (MultiByteToWideChar(CP_ACP, 0, scratch.data(), -1, reinterpret_cast<LPWSTR>(iconPath), count) == 0)
                iconPath[capacity - 1] = 0;
        }
    }
    FreeLibrary(shell);
    return result;
}

} // namespace

// Entry for a narrow path buffer. Whether the picker itself gets a wide or a narrow path follows
// IsWindowsNt.
int PickIconDialog(HWND owner, LPSTR iconPath, UINT capacity, int* iconIndex) {
    return CallPicker(owner, iconPath, capacity, iconIndex, IsWindowsNt());
}

// Entry for a wide path buffer. On a platform that is not NT, the path is converted for the narrow
// picker.
int PickIconDialogW(HWND owner, LPWSTR iconPath, UINT capacity, int* iconIndex) {
    return CallPicker(owner, iconPath, capacity, iconIndex, IsWindowsNt());
}
