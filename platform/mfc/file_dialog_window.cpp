/*
 * Shows an Open or Save As dialog of its own, built from an in-memory template, for a caller that
 * fills an OPENFILENAME record. ShowFileDialog builds the template and runs it modally.
 * FileDialogProc finds the FileDialog state on the window as a property, and Init fills in the
 * list, the types and the start folder, then makes the hook's child dialog. Navigate and FillList
 * keep the shown folder, the combo and the list in step; OK, Enter and double clicks go through
 * OnOk or Activate to Accept, which lets ApplyFileDialogAnswer write the record and the hook
 * refuse through CDN_FILEOK. The hook hears CDN_ notices through Notify and asks back with CDM_
 * messages.
 */
#include "platform/mfc/file_dialog_window.h"

#include "platform/mfc/dialog_template_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/controls/api.h"
#include "platform/core/codepage.h"
#include "platform/core/program_paths.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/registry/api.h"
#include "platform/shell/file_info.h"
#include "platform/user/api.h"

namespace corvale::mfc {
namespace {

namespace fs = std::filesystem;

// ---- names and folders ----

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Letters compare without case, ASCII only. On a mismatch after a star, the star takes one more
// character of the name and matching starts again just after it. For "*.txt" against "a.txt", '.'
// first fails against 'a', so the star swallows 'a' and ".txt" then matches.
bool WildcardMatch(const char* pattern, const char* name) {
    // Iterative match with one remembered star: enough for '*' and '?' and linear
    // in practice for the short patterns of a filter.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && Lower(*pattern) == Lower(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // Once the name is used up, only stars may be left in the pattern: "a*" matches "a", but "a?"
    // does not.
    return *pattern == '\0';
}

// OnOk and Init take a name with '*' or '?' as a filter pattern, not as a file.
bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Only spaces and tabs are trimmed; an all-blank text gives an empty string.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// An absolute name drops the folder, and an empty folder gives the name alone: ("/home/", "a")
// gives "/home/a", and ("/home", "/etc") gives "/etc".
std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// An absolute path with "." and ".." resolved and no doubled or trailing separators.
std::string NormalizePath(const std::string& path) {
    // Splits at every slash. Empty parts from doubled or leading slashes are dropped, and so is
    // "."; ".." removes the part before it, or nothing at the root. So "/a//b/../c/" gives "/a/c",
    // and "../x" gives "/x".
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    // No parts at all, as for "" or "/..", is the root.
    return result.empty() ? "/" : result;
}

// The parent of "/" is "/" itself, so walking up always ends there.
std::string ParentFolder(const std::string& folder) { return NormalizePath(folder + "/.."); }

// A missing or unreadable path, or any error, counts as not a folder; a link to a folder counts as
// one.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// When the process's current folder cannot be read, the root is used.
std::string CurrentFolder() {
    std::error_code error;
    fs::path current = fs::current_path(error);
    return error ? "/" : current.string();
}

// The names of the edit: one name as typed, or several each in double quotes as the
// list writes a multiple selection.
std::vector<std::string> NamesOfText(const std::string& text) {
    std::vector<std::string> names;
    // With no quote, the whole trimmed text is one name, inner spaces and all.
    if (text.find('"') == std::string::npos) {
        std::string one = Trim(text);
        if (!one.empty()) names.push_back(one);
        return names;
    }
    size_t at = 0;
    // Each pair of quotes gives one name, and text between pairs is skipped. An unclosed last
    // quote takes the rest: "a b" "c gives "a b" and "c". Empty quotes give no name.
    while ((at = text.find('"', at)) != std::string::npos) {
        size_t end = text.find('"', at + 1);
        std::string one = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        if (!one.empty()) names.push_back(one);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return names;
}

// Reads into a buffer one byte longer than the reported length, for the NUL, then cuts at the
// first NUL in case the text came back shorter.
std::string WindowText(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Copies a text out to a CDM_ caller: the size needed with its NUL, the text only
// when it fits.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
    LRESULT needed = static_cast<LRESULT>(text.size() + 1);
    // size is the caller's buffer in bytes. With a null buffer, or one too small, the caller gets
    // only the size it needs: "/tmp" asks for 5.
    if (buffer && static_cast<LRESULT>(size) >= needed)
        std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return needed;
}

// ---- the dialog template ----

// The dialog's first size in pixels of client area; the hook's template adds its height.
constexpr int kInitialClientWidth = 540;
constexpr int kInitialClientHeight = 330;

// Layout, in pixels.
constexpr int kMargin = 7;
constexpr int kGap = 4;
constexpr int kLabelWidth = 84;
constexpr int kFieldHeight = 21;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kToolbarHeight = 24;
constexpr int kToolbarImageSide = 16;
constexpr const char* kUpOneLevelTip = "Up One Level";
constexpr const char* kNewFolderTip = "Create New Folder";
constexpr int kCheckHeight = 17;
constexpr int kComboDropUnits = 120;  // dialog units
constexpr int kLabelDrop = 4;  // a label sits level with the text of its field
constexpr int kNameColumnWidth = 260;
constexpr int kSizeColumnWidth = 80;
constexpr int kTypeColumnWidth = 150;
constexpr int kListId = 1;

constexpr const char* kStateProperty = "CorvaleFileDialog";
// Posted to the dialog itself, so that one click that deselects one item and selects
// another is one change of selection.
constexpr UINT kSelectionSettled = WM_USER + 0x200;

// The size in the template is in dialog units: pixels times 4 over the horizontal base unit, and
// times 8 over the vertical one. That is the reverse of the dialog-unit conversion, so the client
// area starts at 540 by 330 pixels. Every control starts with no place or width; Layout places
// them once the dialog exists.
std::vector<BYTE> BuildTemplate(const std::string& title, BOOL bOpen, bool readOnlyBox) {
    // A modal frame that can be resized; like every common dialog it shows no caption icon.
    DialogTemplateBuilder w(title.c_str(),
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_CENTER | DS_3DLOOK |
                                WS_CLIPCHILDREN,
                            static_cast<short>(kInitialClientWidth * 4 / user::kDialogBaseUnitX),
                            static_cast<short>(kInitialClientHeight * 8 / user::kDialogBaseUnitY));
    // Places come from the layout once the dialog exists; only a combo's height counts
    // here, as the height of its dropped list.
    auto item = [&w](const char* windowClass, const char* text, int id, DWORD style, DWORD exStyle = 0,
                     int heightUnits = 0) {
        // Every control is made visible; heightUnits is nonzero only for the two combos.
        w.Add(windowClass, text, static_cast<WORD>(id), style | WS_VISIBLE, 0, 0, 0, static_cast<short>(heightUnits),
              exStyle);
    };
    item("Static", "Look &in:", kFolderLabelId, SS_LEFT);
    item("ComboBox", "", kFolderComboId, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, kComboDropUnits);
    item(TOOLBARCLASSNAMEA, "", kFileToolbarId,
         TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
    // The template has only a holder here: Init creates the list view inside it, in the class that
    // RegisterFileViewClass registers. WS_EX_CONTROLPARENT lets the dialog's Tab key move into the
    // holder's child.
    item(kFileViewClass, "", kFileViewId, 0, WS_EX_CONTROLPARENT);
    item("Static", "File &name:", kFileNameLabelId, SS_LEFT);
    item("Edit", "", kFileNameEditId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP);
    item("Static", "Files of &type:", kFileTypeLabelId, SS_LEFT);
    item("ComboBox", "", kFileTypeComboId, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, kComboDropUnits);
    // The check box exists only for an Open dialog that does not hide it. Layout and Accept look
    // it up by id and work without it.
    if (readOnlyBox)
        item("Button", "Open as &read-only", kFileReadOnlyCheckId, BS_AUTOCHECKBOX | WS_TABSTOP);
    // OK is the default button, so Enter anywhere but on another button sends IDOK to OnOk.
    item("Button", bOpen ? "Open" : "Save", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
    item("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP);
    return w.Bytes();
}

// The empty child dialog a hook without a template of its own lives in.
std::vector<BYTE> BuildEmptyChildTemplate() {
    // A template with no size adds no height, so CreateHookWindow does not grow the dialog for it.
    DialogTemplateBuilder w("", WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_3DLOOK | WS_CLIPSIBLINGS, 0, 0);
    return w.Bytes();
}

// ---- the file list's view window ----

// Holds the list and passes its notifications on to the dialog.
LRESULT CALLBACK FileViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The list is the holder's only child, so GW_CHILD finds it.
    switch (msg) {
    // The list always fills the whole holder.
    case WM_SIZE:
        if (HWND list = GetWindow(hwnd, GW_CHILD))
            MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    // Focus given to the holder, for example by Tab, moves on to the list.
    case WM_SETFOCUS:
        if (HWND list = GetWindow(hwnd, GW_CHILD)) SetFocus(list);
        return 0;
    // The list's WM_NOTIFY reaches the dialog still naming the list in hwndFrom, which
    // FileDialogProc checks.
    case WM_NOTIFY:
    case WM_COMMAND:
        if (HWND parent = GetParent(hwnd)) return SendMessageA(parent, msg, wParam, lParam);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Registers once per process; if registering fails, it is tried again at the next dialog.
void RegisterFileViewClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = FileViewProc;
    wc.lpszClassName = kFileViewClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    registered = RegisterClassA(&wc) != 0;
}

// ---- the dialog ----

struct Filter {
    // The text shown in the type combo.
    std::string name;
    // One or more patterns separated by ';', as MatchesFilterPattern reads them.
    std::string patterns;
};

// One row of the list; the list item's lParam is its index in FileDialog::entries.
struct Entry {
    std::string name;
    bool folder = false;
};

// The state of one running dialog. It lives on ShowFileDialog's stack and is found from the window
// through the kStateProperty property, from Init until WM_DESTROY.
struct FileDialog {
    LPOPENFILENAME ofn = nullptr;
    BOOL open = TRUE;
    // Stays Cancelled unless Accept sets Chosen or Refused.
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    HWND dialog = nullptr;
    HWND list = nullptr;
    HWND edit = nullptr;
    HWND typeCombo = nullptr;
    HWND folderCombo = nullptr;
    // The child dialog of the caller's hook or template, or null when there is neither.
    HWND hookWindow = nullptr;
    // Always a normalized absolute path, as Navigate stores it.
    std::string folder;
    std::vector<Filter> filters;
    std::string typedPattern;  // a pattern typed in the name edit replaces the type's
    // In the list's order: folders first, then matching files, each group sorted by name.
    std::vector<Entry> entries;
    // Set while FillList rebuilds the list, so the list's own changes are not reported as a
    // selection.
    bool filling = false;
    bool choosing = false;  // the hook is asked about the chosen file
    // Set on the first activation, so only that one moves the focus to the name edit.
    bool activated = false;
    // A kSelectionSettled message is posted and not yet handled; FillList drops it, as its items
    // are gone.
    bool selectionPending = false;
    // The right edge of the second toolbar button plus a gap, set by Init and used by Layout.
    int toolbarWidth = 0;
    // Once set, Accept uses defExt in place of the record's lpstrDefExt, even when defExt is
    // empty.
    bool hasDefExt = false;
    std::string defExt;  // set by the hook through CDM_SETDEFEXT
    // The dialog's window size when Init ends, hook height included; WM_GETMINMAXINFO keeps it
    // from being dragged smaller.
    POINT minimumSize{};
};

// Null before Init sets the property and after WM_DESTROY removes it.
FileDialog* StateOf(HWND dialog) { return static_cast<FileDialog*>(GetPropA(dialog, kStateProperty)); }

// Reads pairs of NUL-ended strings until an empty one: "Text\0*.txt\0All\0*.*\0\0" gives two
// filters. A null filter gives none.
std::vector<Filter> ParseFilters(LPCSTR filter) {
    std::vector<Filter> filters;
    if (!filter) return filters;
    const char* p = filter;
    while (*p) {
        Filter f;
        f.name = p;
        p += f.name.size() + 1;
        if (!*p) break;  // a name without its pattern ends the list
        f.patterns = p;
        p += f.patterns.size() + 1;
        filters.push_back(f);
    }
    return filters;
}

// A typed pattern wins over the type combo. With no filters, or no selection, the pattern is "*",
// which matches every name.
std::string CurrentPatterns(const FileDialog* d) {
    if (!d->typedPattern.empty()) return d->typedPattern;
    LRESULT index = SendMessageA(d->typeCombo, CB_GETCURSEL, 0, 0);
    if (index >= 0 && index < static_cast<LRESULT>(d->filters.size()))
        return d->filters[static_cast<size_t>(index)].patterns;
    return "*";
}

// Sends an OFNOTIFY to the hook's child dialog. Its answer is the send's result or, when that is
// zero, the DWLP_MSGRESULT that the hook's procedure set; that value is cleared first, so an old
// one is not read. With no hook window the answer is 0, which refuses nothing.
LRESULT Notify(FileDialog* d, UINT code) {
    if (!d->hookWindow || !IsWindow(d->hookWindow)) return 0;
    OFNOTIFY notify{};
    notify.hdr.hwndFrom = d->dialog;
    notify.hdr.idFrom = 0;
    notify.hdr.code = code;
    notify.lpOFN = d->ofn;
    SetWindowLongPtrA(d->hookWindow, DWLP_MSGRESULT, 0);
    LRESULT result = SendMessageA(d->hookWindow, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    // The child is checked again after the send before its result is read.
    if (!result && IsWindow(d->hookWindow)) result = GetWindowLongPtrA(d->hookWindow, DWLP_MSGRESULT);
    return result;
}

// Rounds up to whole kilobytes: an empty file shows "0 KB", 1 or 1024 bytes show "1 KB", and 1025
// bytes show "2 KB".
std::string SizeText(std::uintmax_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 1023) / 1024));
    return text;
}

// What the Type column says: a folder, or the kind of file its extension tells.
std::string TypeText(const Entry& entry) {
    if (entry.folder) return "Folder";
    size_t dot = entry.name.rfind('.');
    // A name with no dot, only a leading dot, or a trailing dot is a plain "File". "notes.txt"
    // gives "TXT File", and "a.tar.gz" gives "GZ File".
    if (dot == std::string::npos || dot == 0 || dot + 1 == entry.name.size()) return "File";
    std::string extension = entry.name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return extension + " File";
}

// The entry's picture in the system's small image list: a folder, or its file type's
// picture, known from the name without reading the file.
int EntryImage(const FileDialog* d, const Entry& entry) {
    SHFILEINFO info{};
    const DWORD attributes = entry.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // SHGFI_USEFILEATTRIBUTES makes the shell judge by name and attributes only. When it fails,
    // the shell's own folder or file picture is used.
    if (!SHGetFileInfo(JoinPath(d->folder, entry.name).c_str(), attributes, &info, sizeof(info),
                       SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON))
        return entry.folder ? shell::kSystemIconFolder : shell::kSystemIconFile;
    return info.iIcon;
}

// Rebuilds the list from the shown folder: folders always show, files only when they match the
// current patterns, and names starting with a dot never. A folder that cannot be read leaves the
// list empty; an error partway through keeps what was read up to then.
void FillList(FileDialog* d) {
    d->filling = true;
    // Any pending selection report is dropped, as the items it was about are gone.
    d->selectionPending = false;
    SendMessageA(d->list, LVM_DELETEALLITEMS, 0, 0);
    d->entries.clear();
    std::string patterns = CurrentPatterns(d);
    std::vector<Entry> folders;
    std::vector<std::pair<Entry, std::uintmax_t>> files;
    std::error_code error;
    for (fs::directory_iterator it(d->folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // hidden files stay hidden
        std::error_code statError;
        // is_directory follows links, so a link to a folder is listed as a folder.
        if (it->is_directory(statError)) {
            folders.push_back(Entry{name, true});
        } else if (MatchesFilterPattern(name.c_str(), patterns.c_str())) {
            // A regular file shows its size; other files, and any stat error, show 0.
            std::uintmax_t size = it->is_regular_file(statError) ? it->file_size(statError) : 0;
            files.emplace_back(Entry{name, false}, statError ? 0 : size);
        }
    }
    // Compares ASCII letters without case, so "b" sorts after "A" and before "C".
    auto byName = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return Lower(x) < Lower(y); });
    };
    std::sort(folders.begin(), folders.end(), [&](const Entry& a, const Entry& b) { return byName(a.name, b.name); });
    std::sort(files.begin(), files.end(), [&](const auto& a, const auto& b) { return byName(a.first.name, b.first.name); });
    // The item's index and lParam are both the entry's place in entries before it is pushed, so
    // EntryAt maps the item back to it. The Size and Type columns go on the index the list
    // returned; folders get an empty size.
    auto insert = [&](const Entry& entry, const std::string& size) {
        std::string type = TypeText(entry);
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        item.iItem = static_cast<int>(d->entries.size());
        item.iImage = EntryImage(d, entry);
        item.pszText = const_cast<LPSTR>(entry.name.c_str());
        item.lParam = static_cast<LPARAM>(d->entries.size());
        int index = static_cast<int>(SendMessageA(d->list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEMA sub{};
        sub.iSubItem = 1;
        sub.pszText = const_cast<LPSTR>(size.c_str());
        SendMessageA(d->list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
        sub.iSubItem = 2;
        sub.pszText = const_cast<LPSTR>(type.c_str());
        SendMessageA(d->list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
        d->entries.push_back(entry);
    };
    for (const Entry& entry : folders) insert(entry, "");
    for (const auto& [entry, size] : files) insert(entry, SizeText(size));
    d->filling = false;
}

// Lists the shown folder and every folder above it, root first, and selects the last. For
// "/home/a" the combo holds "/", "/home" and "/home/a". The walk stops at "/", which ParentFolder
// keeps returning.
void FillFolderCombo(FileDialog* d) {
    SendMessageA(d->folderCombo, CB_RESETCONTENT, 0, 0);
    std::vector<std::string> chain;
    for (std::string f = d->folder;; f = ParentFolder(f)) {
        chain.push_back(f);
        if (f == "/") break;
    }
    std::reverse(chain.begin(), chain.end());
    for (const std::string& f : chain)
        SendMessageA(d->folderCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
    SendMessageA(d->folderCombo, CB_SETCURSEL, chain.size() - 1, 0);
}

// Goes only to an existing folder: otherwise it returns false and changes nothing. notify is false
// only in Init, which sends its own CDN_FOLDERCHANGE after CDN_INITDONE.
bool Navigate(FileDialog* d, const std::string& path, bool notify = true) {
    std::string target = NormalizePath(path);
    if (!IsFolder(target)) return false;
    d->folder = target;
    FillFolderCombo(d);
    FillList(d);
    if (notify) Notify(d, CDN_FOLDERCHANGE);
    return true;
}

// The list with the keyboard shows where the arrows start: with no item focused, the
// first one gets the focus (not the selection), and so its focus rectangle.
void ShowListFocus(FileDialog* d) {
    if (GetFocus() != d->list || SendMessageA(d->list, LVM_GETITEMCOUNT, 0, 0) == 0 ||
        SendMessageA(d->list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) >= 0)
        return;
    LVITEMA state{};
    state.stateMask = LVIS_FOCUSED;
    state.state = LVIS_FOCUSED;
    SendMessageA(d->list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
}

// Starting from -1 makes LVM_GETNEXTITEM search from the first item, so the items come in list
// order.
std::vector<int> SelectedItems(const FileDialog* d) {
    std::vector<int> items;
    for (int i = -1; (i = static_cast<int>(SendMessageA(d->list, LVM_GETNEXTITEM, static_cast<WPARAM>(i),
                                                        LVNI_SELECTED))) >= 0;)
        items.push_back(i);
    return items;
}

// Goes through the item's lParam rather than its index. Gives null for an item that does not exist
// or an lParam past entries.
const Entry* EntryAt(const FileDialog* d, int item) {
    LVITEMA lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    if (!SendMessageA(d->list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv))) return nullptr;
    size_t index = static_cast<size_t>(lv.lParam);
    return index < d->entries.size() ? &d->entries[index] : nullptr;
}

// Only files go into the edit: a single file as its bare name, several each in quotes,
// space-separated, as NamesOfText reads them back. So a.txt and b c.txt give "a.txt" "b c.txt".
// Selecting only folders, or nothing, leaves the edit as typed. The hook hears CDN_SELCHANGE
// either way.
void SelectionChanged(FileDialog* d) {
    std::vector<std::string> names;
    for (int item : SelectedItems(d))
        if (const Entry* e = EntryAt(d, item); e && !e->folder) names.push_back(e->name);
    if (names.size() == 1) {
        SetWindowTextA(d->edit, names[0].c_str());
    } else if (names.size() > 1) {
        std::string text;
        for (const std::string& name : names) text += (text.empty() ? "\"" : " \"") + name + "\"";
        SetWindowTextA(d->edit, text.c_str());
    }
    Notify(d, CDN_SELCHANGE);
}

// Hands the chosen paths to the dialog's rules; the dialog ends when they accept them
// and the hook does not refuse.
void Accept(FileDialog* d, const std::vector<std::string>& paths) {
    LPOPENFILENAME ofn = d->ofn;
    std::string answer;
    // The rules get the paths one per line.
    for (const std::string& path : paths) answer += (answer.empty() ? "" : "\n") + path;

    // What the rules write is put back if the hook refuses the choice.
    std::vector<char> savedFile(ofn->lpstrFile ? ofn->lpstrFile : nullptr,
                                ofn->lpstrFile ? ofn->lpstrFile + ofn->nMaxFile : nullptr);
    std::vector<char> savedTitle(ofn->lpstrFileTitle ? ofn->lpstrFileTitle : nullptr,
                                 ofn->lpstrFileTitle ? ofn->lpstrFileTitle + ofn->nMaxFileTitle : nullptr);
    // The whole buffers are copied, nMaxFile and nMaxFileTitle bytes, so restore puts back every
    // byte. The offsets, flags and filter index are kept too, as the lines below change them.
    WORD savedOffset = ofn->nFileOffset;
    WORD savedExtension = ofn->nFileExtension;
    DWORD savedFlags = ofn->Flags;
    DWORD savedFilterIndex = ofn->nFilterIndex;

    LRESULT type = SendMessageA(d->typeCombo, CB_GETCURSEL, 0, 0);
    // nFilterIndex counts from 1 and the combo from 0, so the third type gives 3.
    if (type >= 0) ofn->nFilterIndex = static_cast<DWORD>(type + 1);
    // The check box overrides the caller's OFN_READONLY only when the box exists.
    if (HWND check = GetDlgItem(d->dialog, kFileReadOnlyCheckId)) {
        if (SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED) ofn->Flags |= OFN_READONLY;
        else ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
    }
    // The rules' questions are asked over this dialog, with the extension the hook set.
    HWND owner = ofn->hwndOwner;
    LPCSTR defExt = ofn->lpstrDefExt;
    ofn->hwndOwner = d->dialog;
    if (d->hasDefExt) ofn->lpstrDefExt = d->defExt.c_str();
    BOOL ok = ApplyFileDialogAnswer(ofn, d->open, answer.c_str());
    // Put back at once, so the caller's record never keeps this dialog as owner or a pointer into
    // defExt.
    ofn->hwndOwner = owner;
    ofn->lpstrDefExt = defExt;
    auto restore = [&] {
        if (!savedFile.empty()) std::memcpy(ofn->lpstrFile, savedFile.data(), savedFile.size());
        if (!savedTitle.empty()) std::memcpy(ofn->lpstrFileTitle, savedTitle.data(), savedTitle.size());
        ofn->nFileOffset = savedOffset;
        ofn->nFileExtension = savedExtension;
        ofn->Flags = savedFlags;
        ofn->nFilterIndex = savedFilterIndex;
    };
    if (!ok) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            // The caller could not take the path back: the person hears why and chooses again.
            restore();
            // The error is cleared so that the next choice does not see it.
            SetCommonDialogError(0);
            CString prompt;
            // The most bytes named leave room for the NUL: a buffer of 260 takes a path of 259.
            prompt.Format("%s\nThe path is too long: this program takes a path of at most %lu bytes.\nChoose a "
                          "shorter path or file name.",
                          answer.c_str(), static_cast<unsigned long>(ofn->nMaxFile - 1));
            AfxShowMessageBox(d->dialog, prompt, ofn->lpstrTitle ? ofn->lpstrTitle : (d->open ? "Open" : "Save As"),
                              kMbOk | kMbIconExclamation);
            return;
        }
        // Any other recorded error ends the dialog with IDABORT and the outcome Refused.
        if (CommDlgExtendedError() != 0) {
            d->outcome = FileDialogOutcome::Refused;
            EndDialog(d->dialog, IDABORT);
            return;  // the record says why, as the rules left it
        }
        restore();  // the person said no to a question: the dialog stays
        return;
    }
    // While CDN_FILEOK is handled, CDM_GETFILEPATH answers from the record the rules just wrote.
    d->choosing = true;
    LRESULT refused = Notify(d, CDN_FILEOK);
    d->choosing = false;
    // Any nonzero answer refuses: the record is put back and the dialog stays open.
    if (refused != 0) {
        restore();
        return;
    }
    d->outcome = FileDialogOutcome::Chosen;
    EndDialog(d->dialog, IDOK);
}

// OK, or Enter anywhere but on a button.
void OnOk(FileDialog* d) {
    // On the list, or with no name typed, OK on a selected folder opens the folder.
    if (GetFocus() == d->list || NamesOfText(WindowText(d->edit)).empty()) {
        std::vector<int> selected = SelectedItems(d);
        int focused = static_cast<int>(SendMessageA(d->list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        // One item selected, or none selected but one focused: if that item is a folder, OK opens
        // it and nothing is chosen.
        if (selected.size() == 1 || (selected.empty() && focused >= 0)) {
            const Entry* e = EntryAt(d, selected.empty() ? focused : selected[0]);
            if (e && e->folder) {
                Navigate(d, JoinPath(d->folder, e->name));
                return;
            }
        }
    }
    std::vector<std::string> names = NamesOfText(WindowText(d->edit));
    if (names.empty()) return;
    if (names.size() == 1) {
        const std::string& name = names[0];
        // The name is read relative to the shown folder, with any ".." resolved.
        std::string path = NormalizePath(JoinPath(d->folder, name));
        if (HasWildcard(name)) {
            // A pattern filters the list, in the folder it names if it names one.
            size_t slash = path.rfind('/');
            std::string where = slash == 0 ? "/" : path.substr(0, slash);
            d->typedPattern = path.substr(slash + 1);
            if (where != d->folder) {
                if (!Navigate(d, where)) return;
            } else {
                FillList(d);
            }
            // The edit then shows only the pattern, without its folder.
            SetWindowTextA(d->edit, d->typedPattern.c_str());
            return;
        }
        // A typed folder opens that folder and clears the edit; it is never chosen as a file.
        if (IsFolder(path)) {
            Navigate(d, path);
            SetWindowTextA(d->edit, "");
            return;
        }
        Accept(d, {path});
        return;
    }
    // Several names are all chosen, each relative to the shown folder, with no pattern or folder
    // test.
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(NormalizePath(JoinPath(d->folder, name)));
    Accept(d, paths);
}

// A linear search for the first item with exactly this name, case included; -1 when there is none.
int IndexOfEntry(const FileDialog* d, const std::string& name) {
    int count = static_cast<int>(SendMessageA(d->list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (const Entry* e = EntryAt(d, i); e && e->name == name) return i;
    return -1;
}

// Makes "New Folder" (or "New Folder (2)"...) in the shown folder and lets the
// person type its name.
void NewFolder(FileDialog* d) {
    constexpr int kMostTries = 100;
    std::string name;
    // Tries "New Folder", then "New Folder (2)" up to "New Folder (100)". create_directory returns
    // false without an error when the name exists, so the next one is tried; a real error stops at
    // once. With all 100 names taken, nothing is made.
    for (int n = 1; n <= kMostTries; ++n) {
        std::string candidate = n == 1 ? "New Folder" : "New Folder (" + std::to_string(n) + ")";
        std::error_code error;
        if (fs::create_directory(JoinPath(d->folder, candidate), error)) {
            name = candidate;
            break;
        }
        if (error) return;  // the folder cannot take new folders
    }
    if (name.empty()) return;
    // The list is refilled to show the new folder. The folder is then found by name, selected and
    // focused, and label editing starts; its end reaches Rename through LVN_ENDLABELEDITA.
    FillList(d);
    int index = IndexOfEntry(d, name);
    if (index < 0) return;
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(d->list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    SetFocus(d->list);
    SendMessageA(d->list, LVM_EDITLABELA, static_cast<WPARAM>(index), 0);
}

// A name typed over an item renames its file or folder; a name that would leave the
// folder, or one already taken, keeps the old name.
bool Rename(FileDialog* d, const NMLVDISPINFOA* info) {
    // A null text means the edit was cancelled; false tells the list to keep the old label.
    if (!info->item.pszText) return false;
    size_t index = static_cast<size_t>(info->item.lParam);
    if (index >= d->entries.size()) return false;
    // The typed name is trimmed, so " a " renames to "a".
    std::string name = Trim(info->item.pszText);
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
    Entry& entry = d->entries[index];
    if (name == entry.name) return false;
    std::string target = JoinPath(d->folder, name);
    std::error_code error;
    // symlink_status counts even a broken link as a name already taken.
    if (fs::exists(fs::symlink_status(target, error))) return false;
    fs::rename(JoinPath(d->folder, entry.name), target, error);
    if (error) return false;
    // The entry takes the new name, so EntryAt, and the choice made from it, use it from now on.
    entry.name = name;
    return true;
}

// A double click or Enter on an item: a folder is opened, and a file is put in the edit and chosen
// at once.
void Activate(FileDialog* d, int item) {
    const Entry* e = EntryAt(d, item);
    if (!e) return;
    if (e->folder) {
        Navigate(d, JoinPath(d->folder, e->name));
        return;
    }
    SetWindowTextA(d->edit, e->name.c_str());
    Accept(d, {NormalizePath(JoinPath(d->folder, e->name))});
}

// Places every control from the client size, working up from the bottom. The hook's child takes
// the bottom strip, then comes the optional check box, then the type row and the name row; the
// list fills the space from below the toolbar down to the name row. With a client of 540 by 330,
// no hook and no check box: bottom is 323, the type row is at 300, the name row at 273, and the
// list runs from 35 to 266.
void Layout(FileDialog* d) {
    RECT client{};
    GetClientRect(d->dialog, &client);
    int width = client.right;
    int hookHeight = 0;
    if (d->hookWindow) {
        RECT r{};
        GetWindowRect(d->hookWindow, &r);
        hookHeight = r.bottom - r.top;
    }
    HWND check = GetDlgItem(d->dialog, kFileReadOnlyCheckId);
    int bottom = client.bottom - hookHeight - kMargin;
    int checkTop = bottom - kCheckHeight;
    if (check) bottom = checkTop - kGap;
    int typeTop = bottom - kButtonHeight;
    int nameTop = typeTop - kGap - kButtonHeight;
    int listTop = kMargin + kToolbarHeight + kGap;
    int fieldLeft = kMargin + kLabelWidth;
    // The edit and the type combo share the width between the labels and the buttons: 540 - 91 - 4
    // - 75 - 7 = 363 pixels at the first size.
    int fieldWidth = std::max(0, width - fieldLeft - kGap - kButtonWidth - kMargin);
    int buttonLeft = width - kMargin - kButtonWidth;
    auto place = [&](int id, int x, int y, int cx, int cy) {
        // Sizes below zero, in a small dialog, become 0.
        if (HWND item = GetDlgItem(d->dialog, id)) MoveWindow(item, x, y, std::max(cx, 0), std::max(cy, 0), TRUE);
    };
    // A combo keeps the height of its field.
    auto placeCombo = [&](int id, int x, int y, int cx) {
        HWND item = GetDlgItem(d->dialog, id);
        RECT r{};
        GetWindowRect(item, &r);
        place(id, x, y, cx, r.bottom - r.top);
    };
    place(kFolderLabelId, kMargin, kMargin + kLabelDrop, kLabelWidth, kFieldHeight - kLabelDrop);
    // The folder combo ends a gap before the toolbar, which sits at the right margin.
    placeCombo(kFolderComboId, fieldLeft, kMargin, width - fieldLeft - kGap - d->toolbarWidth - kMargin);
    place(kFileToolbarId, width - kMargin - d->toolbarWidth, kMargin, d->toolbarWidth, kToolbarHeight);
    place(kFileViewId, kMargin, listTop, width - 2 * kMargin, nameTop - kMargin - listTop);
    place(kFileNameLabelId, kMargin, nameTop + kLabelDrop, kLabelWidth, kFieldHeight - kLabelDrop);
    place(kFileNameEditId, fieldLeft, nameTop + 1, fieldWidth, kFieldHeight);
    place(IDOK, buttonLeft, nameTop, kButtonWidth, kButtonHeight);
    place(kFileTypeLabelId, kMargin, typeTop + kLabelDrop, kLabelWidth, kFieldHeight - kLabelDrop);
    placeCombo(kFileTypeComboId, fieldLeft, typeTop + 1, fieldWidth);
    place(IDCANCEL, buttonLeft, typeTop, kButtonWidth, kButtonHeight);
    place(kFileReadOnlyCheckId, fieldLeft, checkTop, fieldWidth, kCheckHeight);
    // The hook's child spans the full width along the bottom.
    if (d->hookWindow) MoveWindow(d->hookWindow, 0, client.bottom - hookHeight, width, hookHeight, TRUE);
}

// The folder of the last file chosen in a file dialog of this program: where the next
// one starts when its caller names no folder. The user's registry keeps it, one value
// per program as the system does, so that the next start of the program opens there too.
constexpr const char* kLastFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\LastVisitedFolders";

// The executable's file name without its folder, cut at either separator; it names this program's
// value under the key.
std::string ProgramFileName() {
    char modulePath[4096] = {};
    ::GetModuleFileName(nullptr, modulePath, sizeof modulePath);
    std::string path = modulePath;
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Empty when the key or value is missing or not a string. The read leaves one zeroed byte spare,
// so the text always ends in a NUL.
std::string LastFolderChosen() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kLastFoldersKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    char folder[4096] = {};
    DWORD type = 0, size = sizeof folder - 1;
    LSTATUS status = RegQueryValueExA(key, ProgramFileName().c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(folder),
                                      &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(folder) : std::string();
}

// The size written counts the NUL. A key that cannot be opened means nothing is kept.
void RememberFolderChosen(const std::string& folder) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kLastFoldersKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, ProgramFileName().c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
}

// Picks the folder the dialog opens in and puts the start name, lpstrFile's text after its last
// '/', into name. The order is: lpstrInitialDir if it is a folder, then the folder part of
// lpstrFile, then the last folder chosen, then the current folder. Relative paths are read from
// the current folder, so "docs/a.txt" with no initial folder gives current/docs and the name
// "a.txt".
std::string StartFolder(const LPOPENFILENAME ofn, std::string* name) {
    std::string current = CurrentFolder();
    // strnlen stops at nMaxFile, so a buffer with no NUL ends at its size.
    std::string file = ofn->lpstrFile ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
    size_t slash = file.rfind('/');
    *name = slash == std::string::npos ? file : file.substr(slash + 1);
    if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
        std::string initial = NormalizePath(JoinPath(current, ofn->lpstrInitialDir));
        if (IsFolder(initial)) return initial;
    }
    if (slash != std::string::npos) {
        // A file right under the root, such as "/a.txt", gives the root.
        std::string of = NormalizePath(JoinPath(current, slash == 0 ? "/" : file.substr(0, slash)));
        if (IsFolder(of)) return of;
    }
    std::string last = LastFolderChosen();
    if (!last.empty() && IsFolder(last)) return last;
    return current;
}

// Runs a caller's template that has no hook: it accepts WM_INITDIALOG and handles nothing else.
INT_PTR CALLBACK DefaultHookProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

constexpr const char* kHookRecordProperty = "CorvaleFileDialogHookRecord";

// The caller's hook answers with an unsigned value, so it is not a dialog procedure:
// calling it as one is a call through the wrong type. The child dialog runs this
// procedure, which calls the hook through its own type. The record is found through
// the file dialog on the first message and kept on the child, which outlives the
// dialog's state (a parent is destroyed before its children).
INT_PTR CALLBACK HookDialogProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto ofn = static_cast<LPOPENFILENAME>(GetPropA(window, kHookRecordProperty));
    // The first message finds the record through the parent's state and keeps it on the child.
    // With neither, the message is left unhandled.
    if (!ofn) {
        FileDialog* d = StateOf(GetParent(window));
        if (!d) return FALSE;
        ofn = d->ofn;
        SetPropA(window, kHookRecordProperty, ofn);
    }
    return static_cast<INT_PTR>(ofn->lpfnHook(window, msg, wParam, lParam));
}

// The child dialog of the hook and the caller's template, below the standard controls.
void CreateHookWindow(FileDialog* d) {
    LPOPENFILENAME ofn = d->ofn;
    // The hook runs only with OFN_ENABLEHOOK and a non-null lpfnHook together.
    DLGPROC proc = ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) ? HookDialogProc : DefaultHookProc;
    // The record is the creation parameter, so the hook's WM_INITDIALOG gets it in lParam.
    LPARAM param = reinterpret_cast<LPARAM>(ofn);
    // A caller's template makes the child even with no hook; with neither a template nor a hook,
    // there is no child.
    if ((ofn->Flags & OFN_ENABLETEMPLATE) && ofn->lpTemplateName) {
        d->hookWindow = CreateDialogParamA(ofn->hInstance, ofn->lpTemplateName, d->dialog, proc, param);
    } else if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook) {
        std::vector<BYTE> bytes = BuildEmptyChildTemplate();
        d->hookWindow = user::CreateDialogFromTemplate(nullptr, bytes.data(), bytes.size(), d->dialog, proc, param);
    }
    if (!d->hookWindow) return;
    // Code that reaches into the dialog finds the standard controls first.
    SetWindowPos(d->hookWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT r{};
    GetWindowRect(d->hookWindow, &r);
    // The dialog grows by the child's height so the standard controls keep their room; Layout then
    // puts the child in that strip.
    if (int grow = r.bottom - r.top; grow > 0) {
        RECT frame{};
        GetWindowRect(d->dialog, &frame);
        SetWindowPos(d->dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Runs from WM_INITDIALOG, in the order its steps need. The state property comes first so that
// every later message finds it. The types come before Navigate, since FillList reads the type
// combo. The hook's child comes before Layout, which reserves its height. The minimum size is
// taken last, so it includes that height.
void Init(FileDialog* d, HWND dialog) {
    d->dialog = dialog;
    SetPropA(dialog, kStateProperty, d);
    LPOPENFILENAME ofn = d->ofn;
    d->edit = GetDlgItem(dialog, kFileNameEditId);
    d->typeCombo = GetDlgItem(dialog, kFileTypeComboId);
    d->folderCombo = GetDlgItem(dialog, kFolderComboId);

    HWND view = GetDlgItem(dialog, kFileViewId);
    DWORD listStyle =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS |
        LVS_SHAREIMAGELISTS;  // the system's image list outlives the dialog
    // Only one item can be selected unless the caller allows several.
    if (!(ofn->Flags & OFN_ALLOWMULTISELECT)) listStyle |= LVS_SINGLESEL;
    d->list = CreateWindowExA(0, WC_LISTVIEWA, "", listStyle, 0, 0, 0, 0, view,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
    SendMessageA(d->list, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), FALSE);
    SHFILEINFO systemImages{};
    // With SHGFI_SYSICONINDEX, SHGetFileInfo returns the handle of the system's small image list,
    // so the indexes from EntryImage point into it.
    SendMessageA(d->list, LVM_SETIMAGELIST, LVSIL_SMALL,
                 static_cast<LPARAM>(SHGetFileInfo("", 0, &systemImages, sizeof(systemImages),
                                                   SHGFI_SYSICONINDEX | SHGFI_SMALLICON)));
    SendMessageA(d->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = const_cast<LPSTR>("Name");
    column.cx = kNameColumnWidth;
    SendMessageA(d->list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    column.pszText = const_cast<LPSTR>("Size");
    column.cx = kSizeColumnWidth;
    column.fmt = LVCFMT_RIGHT;
    SendMessageA(d->list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
    column.pszText = const_cast<LPSTR>("Type");
    column.cx = kTypeColumnWidth;
    column.fmt = LVCFMT_LEFT;
    SendMessageA(d->list, LVM_INSERTCOLUMNA, 2, reinterpret_cast<LPARAM>(&column));

    // Two small picture buttons, named by their tips: the system's own folder pictures.
    HWND toolbar = GetDlgItem(dialog, kFileToolbarId);
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(kToolbarImageSide, kToolbarImageSide));
    TBADDBITMAP folderPictures{HINST_COMMCTRL, IDB_VIEW_SMALL_COLOR};
    // TB_ADDBITMAP returns the index of the first picture it added, and VIEW_PARENTFOLDER and
    // VIEW_NEWFOLDER count from it. When it fails, the buttons show no picture.
    LRESULT firstImage = SendMessageA(toolbar, TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&folderPictures));
    TBBUTTON buttons[2]{};
    const int commands[2] = {kUpOneLevelCommand, kNewFolderCommand};
    const int images[2] = {VIEW_PARENTFOLDER, VIEW_NEWFOLDER};
    for (int i = 0; i < 2; ++i) {
        buttons[i].iBitmap = firstImage >= 0 ? static_cast<int>(firstImage) + images[i] : I_IMAGENONE;
        buttons[i].idCommand = commands[i];
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
        // The buttons have no text; their tips come from TTN_GETDISPINFOA in FileDialogProc.
        buttons[i].iString = -1;
    }
    SendMessageA(toolbar, TB_ADDBUTTONSA, 2, reinterpret_cast<LPARAM>(buttons));
    RECT last{};
    SendMessageA(toolbar, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&last));
    d->toolbarWidth = last.right + kGap;

    d->filters = ParseFilters(ofn->lpstrFilter);
    for (const Filter& f : d->filters)
        SendMessageA(d->typeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
    if (!d->filters.empty()) {
        // nFilterIndex counts from 1. A 0, or a number past the list, selects the first type: 3
        // with two filters gives the first.
        size_t index = ofn->nFilterIndex >= 1 ? ofn->nFilterIndex - 1 : 0;
        if (index >= d->filters.size()) index = 0;
        SendMessageA(d->typeCombo, CB_SETCURSEL, index, 0);
    }
    if (HWND check = GetDlgItem(dialog, kFileReadOnlyCheckId))
        SendMessageA(check, BM_SETCHECK, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED, 0);

    std::string name;
    std::string start = StartFolder(ofn, &name);
    // The edit starts with the name from lpstrFile; a name with wildcards also becomes the pattern
    // that filters the first list.
    SetWindowTextA(d->edit, name.c_str());
    if (HasWildcard(name)) d->typedPattern = name;
    Navigate(d, start, false);

    CreateHookWindow(d);
    Layout(d);
    RECT frame{};
    GetWindowRect(dialog, &frame);
    d->minimumSize = POINT{frame.right - frame.left, frame.bottom - frame.top};
    // The hook hears CDN_INITDONE, then CDN_FOLDERCHANGE for the start folder, which Navigate did
    // not report.
    Notify(d, CDN_INITDONE);
    Notify(d, CDN_FOLDERCHANGE);
}

// A dialog procedure gives its result through DWLP_MSGRESULT; returning TRUE says the message was
// handled.
BOOL Answer(HWND dialog, LRESULT result) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
}

// The state arrives in WM_INITDIALOG's lParam. Returning FALSE leaves the focus as Init left it,
// and the name edit takes it on the first activation.
INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        Init(reinterpret_cast<FileDialog*>(lParam), dialog);
        return FALSE;
    }
    FileDialog* d = StateOf(dialog);
    // Messages before WM_INITDIALOG or after WM_DESTROY find no state and are left to the default
    // handling.
    if (!d) return FALSE;
    switch (msg) {
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        int code = HIWORD(wParam);
        if (id == IDOK) {
            OnOk(d);
        } else if (id == IDCANCEL) {
            d->outcome = FileDialogOutcome::Cancelled;
            EndDialog(dialog, IDCANCEL);
        } else if (id == kNewFolderCommand) {
            NewFolder(d);
        } else if (id == kUpOneLevelCommand) {
            // At the root, Up One Level does nothing.
            if (d->folder != "/") Navigate(d, ParentFolder(d->folder));
        } else if (id == kFileTypeComboId && code == CBN_SELCHANGE) {
            // Choosing a type drops any typed pattern, so the type's own patterns filter again,
            // and the hook hears CDN_TYPECHANGE.
            d->typedPattern.clear();
            FillList(d);
            Notify(d, CDN_TYPECHANGE);
        } else if (id == kFolderComboId && code == CBN_SELCHANGE) {
            // Reads the text of the chosen entry and goes there unless it is the shown folder.
            // Navigate refills the combo, so the entries below the chosen one disappear.
            LRESULT index = SendMessageA(d->folderCombo, CB_GETCURSEL, 0, 0);
            LRESULT length = SendMessageA(d->folderCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
            if (index >= 0 && length >= 0) {
                std::string path(static_cast<size_t>(length) + 1, '\0');
                SendMessageA(d->folderCombo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(path.data()));
                path.resize(std::strlen(path.c_str()));
                if (path != d->folder) Navigate(d, path);
            }
        } else {
            // Other commands are left to the default handling.
            return FALSE;
        }
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The toolbar's tips are found by the button's command id.
        if (header && header->code == TTN_GETDISPINFOA) {
            auto* tip = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            if (header->idFrom == static_cast<UINT_PTR>(kUpOneLevelCommand))
                tip->lpszText = const_cast<LPSTR>(kUpOneLevelTip);
            else if (header->idFrom == static_cast<UINT_PTR>(kNewFolderCommand))
                tip->lpszText = const_cast<LPSTR>(kNewFolderTip);
            else
                return FALSE;
            return Answer(dialog, 0);
        }
        // Past the tips, only the list's notices are handled here.
        if (!header || header->hwndFrom != d->list) return FALSE;
        if (header->code == LVN_ITEMCHANGED) {
            auto* change = reinterpret_cast<NMLISTVIEW*>(lParam);
            // The several LVN_ITEMCHANGED of one click post only one kSelectionSettled, which runs
            // after all of them, so the edit is updated once. Changes made during FillList are
            // ignored.
            if (!d->filling && !d->selectionPending && (change->uChanged & LVIF_STATE) &&
                ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) {
                d->selectionPending = true;
                PostMessageA(dialog, kSelectionSettled, 0, 0);
            }
        } else if (header->code == LVN_ITEMACTIVATE) {
            Activate(d, reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
        } else if (header->code == LVN_ENDLABELEDITA) {
            // TRUE keeps the label as typed; FALSE puts the old one back.
            return Answer(dialog, Rename(d, reinterpret_cast<NMLVDISPINFOA*>(lParam)) ? TRUE : FALSE);
        } else if (header->code == NM_SETFOCUS) {
            ShowListFocus(d);
        } else if (header->code == LVN_KEYDOWN) {
            // Backspace in the list goes up one folder, as the Up One Level button does.
            if (reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey == VK_BACK && d->folder != "/" &&
                Navigate(d, ParentFolder(d->folder)))
                ShowListFocus(d);
        }
        return Answer(dialog, 0);
    }
    case WM_ACTIVATE:
        // The first time it shows, the dialog waits for a name to be typed.
        if (LOWORD(wParam) != WA_INACTIVE && !d->activated) {
            d->activated = true;
            // With TRUE in lParam, WM_NEXTDLGCTL takes wParam as the window to focus.
            SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(d->edit), TRUE);
            return Answer(dialog, 0);
        }
        return FALSE;
    // Handles only the last posted change; a list refilled in between has cleared the flag.
    case kSelectionSettled:
        if (d->selectionPending) {
            d->selectionPending = false;
            SelectionChanged(d);
        }
        return TRUE;
    case WM_SIZE: Layout(d); return TRUE;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = d->minimumSize;
        return Answer(dialog, 0);
    }
    // The edit's text as typed, quotes and all.
    case CDM_GETSPEC: return Answer(dialog, CopyOut(WindowText(d->edit), wParam, lParam));
    case CDM_GETFILEPATH: {
        // Asked about the choice, the hook hears the path as the record holds it.
        if (d->choosing && d->ofn->lpstrFile && !(d->ofn->Flags & OFN_ALLOWMULTISELECT))
            return Answer(dialog, CopyOut(d->ofn->lpstrFile, wParam, lParam));
        // Otherwise the first name typed, joined to the shown folder, or the folder itself when
        // nothing is typed.
        std::vector<std::string> names = NamesOfText(WindowText(d->edit));
        std::string path = names.empty() ? d->folder : NormalizePath(JoinPath(d->folder, names[0]));
        return Answer(dialog, CopyOut(path, wParam, lParam));
    }
    case CDM_GETFOLDERPATH: return Answer(dialog, CopyOut(d->folder, wParam, lParam));
    case CDM_SETCONTROLTEXT:
        SetDlgItemTextA(dialog, static_cast<int>(wParam), reinterpret_cast<LPCSTR>(lParam));
        return Answer(dialog, 0);
    case CDM_HIDECONTROL:
        if (HWND item = GetDlgItem(dialog, static_cast<int>(wParam))) {
            ShowWindow(item, SW_HIDE);
            // The hidden control is also disabled, so it no longer takes the keyboard.
            EnableWindow(item, FALSE);
        }
        return Answer(dialog, 0);
    case CDM_SETDEFEXT:
        d->hasDefExt = true;
        // A null text sets an empty extension, which still replaces the record's.
        d->defExt = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return Answer(dialog, 0);
    // The property is removed so that later messages find no state; the FileDialog itself belongs
    // to ShowFileDialog.
    case WM_DESTROY: RemovePropA(dialog, kStateProperty); return FALSE;
    default: return FALSE;
    }
}

}  // namespace

// Splits at ';', trims each pattern, and matches when any one pattern matches. "*.*" matches every
// name, even one without a dot, which WildcardMatch alone would not; "*.txt; *.md" matches
// "README.MD". Empty patterns, and null patterns, match nothing.
bool MatchesFilterPattern(const char* name, const char* patterns) {
    std::string all = patterns ? patterns : "";
    size_t start = 0;
    while (start <= all.size()) {
        size_t semicolon = all.find(';', start);
        std::string one = Trim(all.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start));
        if (one == "*.*" || (!one.empty() && WildcardMatch(one.c_str(), name))) return true;
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
    return false;
}

// Runs the dialog modally until Accept, Cancel or a refusal ends it, and returns how it ended.
// After a choice, lpstrFile's text before nFileOffset, less its separator, is kept as the last
// folder: "/home/a/x.txt" with offset 8 keeps "/home/a".
FileDialogOutcome ShowFileDialog(LPOPENFILENAME lpofn, BOOL bOpen) {
    controls::RegisterAllControls();
    RegisterFileViewClass();
    FileDialog d;
    d.ofn = lpofn;
    d.open = bOpen;
    // With no title from the caller, the title follows the kind of dialog.
    std::string title = lpofn->lpstrTitle ? lpofn->lpstrTitle : (bOpen ? "Open" : "Save As");
    // A save dialog never offers to open read-only.
    std::vector<BYTE> bytes = BuildTemplate(title, bOpen, bOpen && !(lpofn->Flags & OFN_HIDEREADONLY));
    INT_PTR result = user::DialogBoxFromTemplate(nullptr, bytes.data(), bytes.size(), lpofn->hwndOwner,
                                                 FileDialogProc, reinterpret_cast<LPARAM>(&d));
    // A result of -1 means the dialog could not be created.
    if (result == -1) return FileDialogOutcome::NotShown;
    if (d.outcome == FileDialogOutcome::Chosen && lpofn->lpstrFile && lpofn->nFileOffset > 0)
        RememberFolderChosen(std::string(lpofn->lpstrFile, lpofn->nFileOffset - 1));
    return d.outcome;
}

}  // namespace corvale::mfc
