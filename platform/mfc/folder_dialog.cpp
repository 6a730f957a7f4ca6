/*
 * Shows a modal folder browser for a BROWSEINFO record and returns the chosen absolute path.
 * BrowseForFolder first takes a scripted answer if one is queued. Otherwise it builds a template
 * sized to the requested flags and runs it with BrowserProc, which reaches a BrowserState on the
 * caller's stack through GWLP_USERDATA. The tree is filled from the file system on demand: each
 * item indexes a FolderNode whose subfolders are read only when it is expanded or a path is
 * selected through it. The caller's callback hears BFFM_INITIALIZED, selection changes and
 * validation failures, and may send BFFM_SETSELECTION, BFFM_ENABLEOK and BFFM_SETSTATUSTEXT back
 * to the dialog.
 */
#include "platform/mfc/folder_dialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/controls/api.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/shell/file_info.h"
#include "platform/user/api.h"
#include "platform/user/test_answers.h"

namespace corvale::mfc {
namespace {

// Also used as the caption of the message boxes and passed with scripted answers.
constexpr const char* kCaption = "Browse For Folder";
// Base name for made folders; a clash becomes "New Folder (2)" and so on.
constexpr const char* kNewFolderName = "New Folder";
constexpr WORD kFolderEditLabelId = 14149;
constexpr short kWidth = 230;
constexpr short kMargin = 7;
// 216 minus two margins gives 202 dialog units, the width of the title, status, tree and edit
// rows.
constexpr short kInnerWidth = kWidth - 2 * kMargin;
constexpr short kTreeHeight = 120;

// One per tree item and never removed; a rename changes only its path.
struct FolderNode {
    std::string path;
    // Once asked this is 0 or 1, and TVN_GETDISPINFO gives it to the tree as the item's child
    // count.
    int hasSubfolders = -1;  // -1 until asked
    // True once the subfolders are inserted as child items, so Fill reads each folder only once.
    bool filled = false;
};

// Lives on BrowseForFolder's stack for the whole modal loop.
struct BrowserState {
    LPBROWSEINFO info = nullptr;
    HWND dialog = nullptr;
    HWND tree = nullptr;
    std::vector<FolderNode> nodes;  // a tree item's lParam is its index here
    // Top-level items in insert order; the last one is the starting selection.
    std::vector<HTREEITEM> roots;
    bool notifySelection = false;  // from BFFM_INITIALIZED on
    HTREEITEM madeItem = nullptr;  // the new folder the user is naming
    // Set only by OnOk, just before EndDialog with IDOK.
    std::string result;
};

// An absolute path without "." or ".." steps or a trailing separator.
std::string Normalised(const std::string& path) {
    // Example: "/a/./b/../c/" becomes "/a/c/" and then "/a/c"; "/" stays as it is because a size
    // of 1 stops the loop.
    std::string normal = std::filesystem::path(path).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string Child(const std::string& folder, const std::string& name) {
    // Avoids a doubled separator under the root: ("/", "x") gives "/x".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    // Only ASCII letters are folded; other bytes compare as they are.
    auto lower = [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        char x = lower(static_cast<unsigned char>(a[i]));
        char y = lower(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    // Names equal apart from case put the shorter first and then go by bytes, so "ABC" comes
    // before "abc" and the order is total.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The folders in a folder, in name order; hidden ones (a leading dot) are left out.
// Only a folder the user opens is read, so a link that loops back is never followed
// on its own.
std::vector<std::string> SubfolderNames(const std::string& folder, bool firstOnly = false) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be read sets the error and yields an empty or partial list instead of
    // throwing.
    std::filesystem::directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        std::error_code kindError;
        // is_directory follows symbolic links, so a link to a folder is listed; an entry whose
        // kind cannot be read is skipped.
        if (!it->is_directory(kindError))
            continue;
        names.push_back(name);
        // Stops at the first folder found, before sorting; this form is used only to ask whether
        // any subfolder exists.
        if (firstOnly)
            break;
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return names;
}

// Maps a tree item back to its node through the index in lParam; gives null for a null item, a
// failed query or an index out of range.
FolderNode* NodeOf(BrowserState& state, HTREEITEM item) {
    if (!item)
        return nullptr;
    TVITEM tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    if (!::SendMessageA(state.tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv)))
        return nullptr;
    size_t index = static_cast<size_t>(tv.lParam);
    // The pointer stays valid only until the next InsertFolder, whose push_back may move the
    // vector.
    return index < state.nodes.size() ? &state.nodes[index] : nullptr;
}

std::string PathOf(BrowserState& state, HTREEITEM item) {
    FolderNode* node = NodeOf(state, item);
    // Empty when the item has no node, which callers treat as nothing selected.
    return node ? node->path : std::string();
}

HTREEITEM Selected(BrowserState& state) {
    return reinterpret_cast<HTREEITEM>(::SendMessageA(state.tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// The folder's picture in the system's small image list, or the open folder's that a
// selected folder shows.
int FolderImage(const std::string& path, bool open) {
    SHFILEINFO info{};
    // When the system gives no index, the shell module's fixed folder pictures are used.
    if (!::SHGetFileInfo(path.c_str(), 0, &info, sizeof(info),
                         SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0)))
        return open ? corvale::shell::kSystemIconOpenFolder : corvale::shell::kSystemIconFolder;
    return info.iIcon;
}

// Appends the node first, so its index is size minus one; the returned handle is what the roots
// and callers keep.
HTREEITEM InsertFolder(BrowserState& state, HTREEITEM parent, const std::string& text, const std::string& path) {
    state.nodes.push_back(FolderNode{path});
    TVINSERTSTRUCT insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.iImage = FolderImage(path, false);
    insert.item.iSelectedImage = FolderImage(path, true);
    insert.item.pszText = const_cast<LPSTR>(text.c_str());
    // The tree asks through TVN_GETDISPINFO whether to draw an expand button, so no folder is read
    // just to insert it.
    insert.item.cChildren = I_CHILDRENCALLBACK;
    insert.item.lParam = static_cast<LPARAM>(state.nodes.size() - 1);
    return reinterpret_cast<HTREEITEM>(::SendMessageA(state.tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

// Replaces the child-count callback with a fixed answer once the children are known.
void SetHasChildren(BrowserState& state, HTREEITEM item, bool has) {
    TVITEM tv{};
    tv.mask = TVIF_CHILDREN | TVIF_HANDLE;
    tv.hItem = item;
    tv.cChildren = has ? 1 : 0;
    ::SendMessageA(state.tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&tv));
}

// Reads a folder's subfolders into the tree the first time it is opened.
void Fill(BrowserState& state, HTREEITEM item) {
    FolderNode* node = NodeOf(state, item);
    if (!node || node->filled)
        return;
    node->filled = true;
    // Copied because InsertFolder below may reallocate nodes and leave the node pointer invalid.
    std::string path = node->path;
    std::vector<std::string> names = SubfolderNames(path);
    node->hasSubfolders = names.empty() ? 0 : 1;
    for (const std::string& name : names)
        InsertFolder(state, item, name, Child(path, name));
    // A folder that turns out to have no subfolders loses its expand button.
    SetHasChildren(state, item, !names.empty());
}

// A linear search of the direct children by full path.
HTREEITEM FindChild(BrowserState& state, HTREEITEM parent, const std::string& path) {
    auto item = reinterpret_cast<HTREEITEM>(
        ::SendMessageA(state.tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     ::SendMessageA(state.tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
        if (PathOf(state, item) == path)
            return item;
    return nullptr;
}

bool IsWithin(const std::string& folder, const std::string& path) {
    // Every absolute path lies within the root.
    if (folder == "/")
        return true;
    // The separator check keeps "/home/me" from containing "/home/meg".
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

// Opens the tree down to a folder and selects it; false when the folder does not
// exist or lies outside the tree's roots.
bool SelectPath(BrowserState& state, const std::string& wanted) {
    // Only an absolute path to an existing folder can be selected; relative names and files give
    // false.
    if (wanted.empty() || wanted[0] != '/' || !FolderExists(wanted))
        return false;
    std::string path = Normalised(wanted);
    // The deepest root holding the folder: the home folder before "/".
    HTREEITEM item = nullptr;
    std::string base;
    for (HTREEITEM root : state.roots) {
        std::string rootPath = PathOf(state, root);
        // Prefers the longer root path, so with roots "/" and "/home/me" a path under the home
        // folder opens beneath the home item.
        if (IsWithin(rootPath, path) && (item == nullptr || rootPath.size() > base.size())) {
            item = root;
            base = rootPath;
        }
    }
    if (!item)
        return false;
    std::string current = base;
    // Skips past the root and its separator; for the base "/" the first name starts at index 1.
    size_t start = base == "/" ? 1 : base.size() + 1;
    // Example: with base "/home/me" and path "/home/me/docs/a", start is 9; the first pass takes
    // "docs" and moves start to 14, the second takes "a" and sets start to 16, and current then
    // equals path.
    while (start < path.size() + 1 && current != path) {
        size_t end = path.find('/', start);
        std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? path.size() + 1 : end + 1;
        // An empty step adds nothing to the path.
        if (name.empty())
            continue;
        current = Child(current, name);
        // Reads the parent's subfolders before looking for the next step; Fill does nothing if
        // they were read already.
        Fill(state, item);
        HTREEITEM next = FindChild(state, item, current);
        // A hidden folder is shown when the caller names it.
        if (!next) {
            next = InsertFolder(state, item, name, current);
            SetHasChildren(state, item, true);
        }
        ::SendMessageA(state.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        item = next;
    }
    ::SendMessageA(state.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    ::SendMessageA(state.tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    return true;
}

int CallBack(BrowserState& state, UINT message, LPARAM lParam) {
    // Without a callback, every notification answers 0.
    if (!state.info->lpfn)
        return 0;
    // The callback gets the dialog, the message, its argument and the caller's own lParam from the
    // record.
    return state.info->lpfn(state.dialog, message, lParam, state.info->lParam);
}

void NotifySelection(BrowserState& state) {
    // Stays silent until BFFM_INITIALIZED has been sent, so the selection made while the tree is
    // built is not reported.
    if (!state.notifySelection)
        return;
    std::string path = PathOf(state, Selected(state));
    // The list is freed as soon as the callback returns, so a callback that wants to keep it must
    // copy it.
    LPITEMIDLIST list = path.empty() ? nullptr : corvale::shell::ItemIdListFromPath(path);
    CallBack(state, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list));
    if (list)
        ::ILFree(list);
}

void OnSelectionChanged(BrowserState& state) {
    std::string path = PathOf(state, Selected(state));
    if (state.info->ulFlags & BIF_EDITBOX)
        ::SetDlgItemTextA(state.dialog, kFolderEditId, path.c_str());
    // Each folder may be chosen until the callback says otherwise.
    if (HWND ok = ::GetDlgItem(state.dialog, IDOK))
        ::EnableWindow(ok, path.empty() ? FALSE : TRUE);
    // Runs after OK is enabled, so a callback that answers with BFFM_ENABLEOK has the last word.
    NotifySelection(state);
}

void FillRoots(BrowserState& state) {
    std::string root;
    // A caller's root replaces the default roots when it resolves to an existing folder; otherwise
    // the defaults are used.
    if (state.info->pidlRoot && corvale::shell::PathFromItemIdList(state.info->pidlRoot, &root) && FolderExists(root)) {
        root = Normalised(root);
        state.roots.push_back(InsertFolder(state, nullptr, root, root));
        return;
    }
    state.roots.push_back(InsertFolder(state, nullptr, "/", "/"));
    std::string home = corvale::shell::SpecialFolderPath(CSIDL_PROFILE);
    // The home folder is added only when it exists and is not "/" itself; its label is its last
    // path component.
    if (FolderExists(home) && Normalised(home) != "/") {
        home = Normalised(home);
        std::string name = std::filesystem::path(home).filename().string();
        state.roots.push_back(InsertFolder(state, nullptr, name.empty() ? home : name, home));
    }
}

std::vector<BYTE> BrowserTemplate(const BROWSEINFO& info) {
    // Height 0 for now; it is patched into the bytes below once every row has been placed.
    DialogTemplateBuilder w(kCaption, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, kWidth, 0);
    short y = kMargin;
    // A title takes a 16-unit row plus 4 units of spacing.
    if (info.lpszTitle && *info.lpszTitle) {
        w.Add("Static", info.lpszTitle, kFolderTitleId, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kMargin, y,
                  kInnerWidth, 16);
        y += 20;
    }
    if (info.ulFlags & BIF_STATUSTEXT) {
        w.Add("Static", "", kFolderStatusId, WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, kMargin, y, kInnerWidth,
                  8);
        y += 12;
    }
    DWORD treeStyle = WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                      TVS_SHOWSELALWAYS;
    // Labels can be edited only with BIF_NEWDIALOGSTYLE, which is also the only style that has the
    // Make New Folder button.
    if (info.ulFlags & BIF_NEWDIALOGSTYLE)
        treeStyle |= TVS_EDITLABELS;
    w.Add(WC_TREEVIEWA, "", kFolderTreeId, treeStyle, kMargin, y, kInnerWidth, kTreeHeight);
    y += kTreeHeight + 6;
    if (info.ulFlags & BIF_EDITBOX) {
        w.Add("Static", "Fo&lder:", kFolderEditLabelId, WS_VISIBLE | SS_LEFT, kMargin, y + 2, 30, 8);
        w.Add("Edit", "", kFolderEditId, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kMargin + 33, y,
                  kInnerWidth - 33, 12);
        y += 18;
    }
    if (info.ulFlags & BIF_NEWDIALOGSTYLE)
        w.Add("Button", "&Make New Folder", kFolderNewFolderId, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kMargin,
                  y, 70, 14);
    // OK and Cancel share the last row with Make New Folder and are aligned to the right edge.
    w.Add("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, kWidth - kMargin - 104, y,
              50, 14);
    w.Add("Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kWidth - kMargin - 50, y, 50, 14);
    // Example: with no title, status or edit box, the tree sits at 7 and the buttons at 133, so
    // the height is 154.
    y += 14 + kMargin;
    std::vector<BYTE> bytes = w.Bytes();
    // The height is known only now: it sits after style, extended style, count, x and y.
    bytes[16] = static_cast<BYTE>(y);
    bytes[17] = static_cast<BYTE>(y >> 8);
    return bytes;
}

std::string EditText(HWND dialog) {
    // Text longer than the buffer is cut at 4095 characters.
    char buffer[4096] = {};
    ::GetDlgItemTextA(dialog, kFolderEditId, buffer, sizeof buffer);
    std::string text = buffer;
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    // Leading and trailing spaces and tabs are dropped, and all-blank text reads as empty.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void OnOk(BrowserState& state) {
    std::string selected = PathOf(state, Selected(state));
    std::string chosen = selected;
    std::string typed = (state.info->ulFlags & BIF_EDITBOX) ? EditText(state.dialog) : std::string();
    // When nothing is typed, or the typed text equals the selection, the selected folder is taken
    // as it is.
    if (!typed.empty() && typed != selected) {
        // A name on its own is a folder inside the selected one.
        std::string resolved = typed[0] == '/' ? typed : (selected.empty() ? std::string() : Child(selected, typed));
        // FolderExists fails for an empty path, so a relative name with nothing selected falls
        // through to the branches below.
        if (FolderExists(resolved)) {
            chosen = Normalised(resolved);
        } else if (state.info->ulFlags & BIF_VALIDATE) {
            // The callback keeps the dialog open by answering non-zero.
            if (!CallBack(state, BFFM_VALIDATEFAILED, reinterpret_cast<LPARAM>(typed.c_str())))
                ::EndDialog(state.dialog, IDCANCEL);
            return;
        } else {
            std::string text = "The folder \"" + typed + "\" does not exist.";
            ::MessageBoxA(state.dialog, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
            ::SendMessageA(state.dialog, WM_NEXTDLGCTL,
                           reinterpret_cast<WPARAM>(::GetDlgItem(state.dialog, kFolderEditId)), TRUE);
            // The dialog stays open, with focus back on the edit.
            return;
        }
    }
    // With nothing selected and nothing typed, the press is ignored.
    if (chosen.empty())
        return;
    state.result = chosen;
    ::EndDialog(state.dialog, IDOK);
}

// Makes a folder inside the selected one and lets the user name it in the tree.
void MakeNewFolder(BrowserState& state) {
    HTREEITEM parent = Selected(state);
    std::string folder = PathOf(state, parent);
    if (folder.empty())
        return;
    std::string name = kNewFolderName;
    // Tries "New Folder", then "New Folder (2)" up to "(999)"; if every name exists, the last one
    // is tried and create_directory fails.
    for (int n = 2; n < 1000 && std::filesystem::exists(Child(folder, name)); ++n)
        name = std::string(kNewFolderName) + " (" + std::to_string(n) + ")";
    std::error_code error;
    // create_directory returns false without an error when the name already exists, so both
    // results are checked.
    if (!std::filesystem::create_directory(Child(folder, name), error) || error) {
        std::string text = "A folder cannot be made in \"" + folder + "\".";
        ::MessageBoxA(state.dialog, text.c_str(), kCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    FolderNode* node = NodeOf(state, parent);
    HTREEITEM made = nullptr;
    // A folder that was already read gets the new child inserted directly; otherwise Fill reads
    // the folder, which now holds it.
    if (node && node->filled) {
        made = InsertFolder(state, parent, name, Child(folder, name));
        SetHasChildren(state, parent, true);
    } else {
        Fill(state, parent);
        made = FindChild(state, parent, Child(folder, name));
    }
    if (!made)
        return;
    ::SendMessageA(state.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    ::SendMessageA(state.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(made));
    ::SetFocus(state.tree);
    // Set before TVM_EDITLABEL because TVN_BEGINLABELEDIT lets only this item be edited.
    state.madeItem = made;
    ::SendMessageA(state.tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(made));
}

// Rejects empty text, ".", ".." and any name with a separator, which would leave the parent
// folder.
bool IsGoodName(const char* text) {
    if (!text || !*text)
        return false;
    std::string name = text;
    return name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The new folder's name as typed: the folder is renamed; a name that cannot be given
// keeps the old one.
BOOL OnEndLabelEdit(BrowserState& state, const NMTVDISPINFO& info) {
    HTREEITEM item = info.item.hItem;
    // Edits of any other item are refused.
    if (item != state.madeItem)
        return FALSE;
    // Cleared whatever the outcome, so the new folder can be named only once.
    state.madeItem = nullptr;
    FolderNode* node = NodeOf(state, item);
    // A cancelled edit gives null text, and the folder keeps the name it was made with.
    if (!node || !IsGoodName(info.item.pszText))
        return FALSE;
    std::string renamed = Child(std::filesystem::path(node->path).parent_path().string(), info.item.pszText);
    std::error_code error;
    // An existing target is never overwritten; the label keeps its old text.
    if (std::filesystem::exists(renamed, error))
        return FALSE;
    std::filesystem::rename(node->path, renamed, error);
    if (error)
        return FALSE;
    // The node takes the new path so that later selection and OK report it.
    node->path = renamed;
    if (Selected(state) == item)
        OnSelectionChanged(state);
    // TRUE tells the tree to keep the typed text as the label.
    return TRUE;
}

// A dialog procedure returns a notification result through DWLP_MSGRESULT, and returning TRUE
// makes the dialog manager use it.
INT_PTR Answer(HWND dialog, LRESULT result) {
    ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR OnNotify(BrowserState& state, NMHDR* header) {
    // Only the tree's notifications are handled here.
    if (header->hwndFrom != state.tree)
        return FALSE;
    switch (header->code) {
    case TVN_GETDISPINFO: {
        auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
        if (info->item.mask & TVIF_CHILDREN) {
            FolderNode* node = NodeOf(state, info->item.hItem);
            // Asked once per node, with a read that stops at the first subfolder.
            if (node && node->hasSubfolders < 0)
                node->hasSubfolders = SubfolderNames(node->path, true).empty() ? 0 : 1;
            // An item without a node shows no expand button.
            info->item.cChildren = node ? node->hasSubfolders : 0;
        }
        return TRUE;
    }
    case TVN_ITEMEXPANDING: {
        auto* view = reinterpret_cast<NMTREEVIEW*>(header);
        if (view->action & TVE_EXPAND)
            Fill(state, view->itemNew.hItem);
        // FALSE lets the expansion go ahead.
        return Answer(state.dialog, FALSE);
    }
    case TVN_SELCHANGED: OnSelectionChanged(state); return TRUE;
    case TVN_BEGINLABELEDIT:
        // Only the folder just made is named here.
        return Answer(state.dialog,
                      reinterpret_cast<NMTVDISPINFO*>(header)->item.hItem == state.madeItem ? FALSE : TRUE);
    case TVN_ENDLABELEDIT:
        return Answer(state.dialog, OnEndLabelEdit(state, *reinterpret_cast<NMTVDISPINFO*>(header)));
    default: return FALSE;
    }
}

INT_PTR CALLBACK BrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer, so each handler below checks it.
    auto* state = reinterpret_cast<BrowserState*>(::GetWindowLongPtrA(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<BrowserState*>(lParam);
        ::SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        state->dialog = dialog;
        state->tree = ::GetDlgItem(dialog, kFolderTreeId);
        // The system's image list is shared: a tree never destroys the list it is given.
        SHFILEINFO images{};
        ::SendMessageA(state->tree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                       static_cast<LPARAM>(::SHGetFileInfo("", 0, &images, sizeof(images),
                                                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON)));
        // The roots are filled before selecting, because the start item is the last root.
        FillRoots(*state);
        // The browser opens on the home folder unless the callback moves it.
        HTREEITEM start = state->roots.back();
        ::SendMessageA(state->tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(start));
        ::SendMessageA(state->tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(start));
        // The callback runs while selection reports are still off, so any BFFM_SETSELECTION it
        // sends is reported just once, in the report of the final selection that follows.
        CallBack(*state, BFFM_INITIALIZED, 0);
        state->notifySelection = true;
        NotifySelection(*state);
        ::SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(state->tree), TRUE);
        // FALSE because WM_NEXTDLGCTL has already set the focus.
        return FALSE;
    }
    case WM_NOTIFY: return state ? OnNotify(*state, reinterpret_cast<NMHDR*>(lParam)) : FALSE;
    case WM_COMMAND:
        if (!state)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK: OnOk(*state); return TRUE;
        case IDCANCEL: ::EndDialog(dialog, IDCANCEL); return TRUE;
        case kFolderNewFolderId: MakeNewFolder(*state); return TRUE;
        default: return FALSE;
        }
    // Sent by the callback: a non-zero wParam means lParam is a path string, and zero means an
    // item id list.
    case BFFM_SETSELECTION: {
        if (!state)
            return FALSE;
        std::string path;
        if (wParam)
            path = lParam ? reinterpret_cast<const char*>(lParam) : "";
        else if (!corvale::shell::PathFromItemIdList(reinterpret_cast<LPCITEMIDLIST>(lParam), &path))
            path.clear();
        return Answer(dialog, SelectPath(*state, path) ? TRUE : FALSE);
    }
    case BFFM_ENABLEOK:
        if (HWND ok = ::GetDlgItem(dialog, IDOK))
            ::EnableWindow(ok, lParam ? TRUE : FALSE);
        // Answers 0 after enabling or disabling OK as lParam says.
        return Answer(dialog, 0);
    case BFFM_SETSTATUSTEXT:
        ::SetDlgItemTextA(dialog, kFolderStatusId, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return Answer(dialog, 0);
    default: return FALSE;
    }
}

}  // namespace

bool BrowseForFolder(LPBROWSEINFO info, std::string* folder) {
    if (!info || !folder)
        return false;
    corvale::user::ScriptedAnswer answer;
    // A queued scripted answer, asked for with the dialog's kind, title, caption and flags, is
    // used instead of showing the dialog.
    if (corvale::user::TakeAnswer(corvale::user::ModalKind::FolderDialog, info->lpszTitle ? info->lpszTitle : "",
                                  kCaption, info->ulFlags, &answer)) {
        // The scripted folder meets the rules a typed one does.
        if (answer.result != IDOK || answer.text.empty() || answer.text[0] != '/')
            return false;
        if ((info->ulFlags & BIF_VALIDATE) && !FolderExists(answer.text))
            return false;
        *folder = Normalised(answer.text);
        return true;
    }
    corvale::controls::RegisterAllControls();
    BrowserState state;
    state.info = info;
    std::vector<BYTE> bytes = BrowserTemplate(*info);
    // Modal: the call returns only after EndDialog, while state is still in scope.
    INT_PTR result = corvale::user::DialogBoxFromTemplate(nullptr, bytes.data(), bytes.size(), info->hwndOwner,
                                                          &BrowserProc, reinterpret_cast<LPARAM>(&state));
    // Cancel, a failed dialog or an empty result all give false and leave folder untouched.
    if (result != IDOK || state.result.empty())
        return false;
    *folder = state.result;
    return true;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool FolderExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Registers BrowseForFolder with the shell module as its folder picker.
void InstallFolderPicker() { corvale::shell::SetFolderPicker(&BrowseForFolder); }

}  // namespace corvale::mfc
