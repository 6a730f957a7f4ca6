/*
 * Keeps the installed folder picker behind a mutex and runs it for SHBrowseForFolder, which turns
 * the chosen path into an item ID list and writes the folder's own name for the caller; the icon
 * picker always answers cancelled.
 */
#include "platform/shell/pickers.h"

#include <cstring>
#include <mutex>

namespace corvale::shell {
namespace {

std::mutex g_mutex;
FolderPicker& Picker() {
    static FolderPicker picker;
    return picker;
}

}  // namespace

void SetFolderPicker(FolderPicker picker) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Picker() = std::move(picker);
}

}  // namespace corvale::shell

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO info) {
    if (!info) return nullptr;
    corvale::shell::FolderPicker picker;
    {
        std::lock_guard<std::mutex> lock(corvale::shell::g_mutex);
        // The picker is copied under the lock and called outside it, so a long dialog never blocks
        // SetFolderPicker and a replacement installed meanwhile leaves this call alone.
        picker = corvale::shell::Picker();
    }
    std::string folder;
    if (!picker || !picker(info, &folder)) return nullptr;
    LPITEMIDLIST list = corvale::shell::ItemIdListFromPath(folder);
    if (list && info->pszDisplayName) {
        // The display name is the folder's own name, as the picker showed it.
        size_t slash = folder.find_last_of('/');
        const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
        // The root "/" has no last part, so it is shown as "/".
        const char* shown = name.empty() ? "/" : name.c_str();
        size_t length = std::strlen(shown) < MAX_PATH - 1 ? std::strlen(shown) : MAX_PATH - 1;
        std::memcpy(info->pszDisplayName, shown, length);
        info->pszDisplayName[length] = '\0';
    }
    return list;
}

int PickIconDlg(HWND, LPWSTR, UINT, int*) { return 0; }
