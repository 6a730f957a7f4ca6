/*
 * Keeps every menu as a record in one process-wide table, where a handle is kFirstMenuHandle plus
 * the record's slot; creating a menu appends a slot and destroying it only empties the slot, so a
 * handle is never handed out twice. Items are found either by position in one menu or by command
 * through a depth-first search of the menu and its submenus, and they are filled either from MF_
 * flags or from a MENUITEMINFOA mask. Menu resources, in the plain and the extended template
 * format, are read level by level through a reader bounded by the resource size. A menu set on a
 * window records that window so state changes redraw its bar, and system menus are built on first
 * use per window in a separate map and adjusted to the window's style before they are shown or
 * consulted.
 */
#include "platform/user/menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/core/codepage.h"
#include "platform/core/win_error.h"
#include "platform/user/menu_internal.h"
#include "platform/user/menu_loop.h"
#include "platform/user/paint.h"
#include "platform/user/resource_table.h"
#include "platform/user/window.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_pos.h"

#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456
#endif

namespace corvale::user {
namespace {

// Menu handles start above 16 bits: a popup item's command is its submenu's handle,
// and it must never be taken for a program's command id.
constexpr std::uint32_t kFirstMenuHandle = 0x00100000;
// FillFromFlags splits a flags word into item state and item type with these two masks, and
// GetMenuState joins them back.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kTypeBits =
    MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MFT_RADIOCHECK;

// Heap-allocated and never deleted, so the table stays usable even from code that runs during
// static destruction.
std::vector<std::unique_ptr<MenuRecord>>& Table() {
    static auto* table = new std::vector<std::unique_ptr<MenuRecord>>;
    return *table;
}

// The handle is the base plus the new slot's index: the first menu gets 0x00100000, the third
// 0x00100002. Slots are only appended, never reused.
HMENU NewMenu(bool popup) {
    auto& table = Table();
    table.push_back(std::make_unique<MenuRecord>());
    table.back()->popup = popup;
    return HandleFromIndex<HMENU>(kFirstMenuHandle + static_cast<std::uint32_t>(table.size()) - 1);
}

// Every public entry point goes through here so that a bad handle reports
// ERROR_INVALID_MENU_HANDLE.
MenuRecord* Checked(HMENU menu) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// The item an (item, flags) pair names: by position, or by command in the menu and
// its submenus.
MenuItemRecord* Locate(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr, int* position = nullptr) {
    MenuRecord* m = Checked(menu);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return nullptr;
        }
        if (owner) *owner = menu;
        if (position) *position = static_cast<int>(item);
        return &m->items[item];
    }
    HMENU found = nullptr;
    int at = FindItemByCommand(menu, item, &found);
    if (at < 0) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return nullptr;
    }
    if (owner) *owner = found;
    if (position) *position = at;
    return &MenuFromHandle(found)->items[static_cast<std::size_t>(at)];
}

// State and type come from the masks above; the text argument is read as text, item data or a
// bitmap handle depending on the kind. For a popup, id is the submenu handle truncated to UINT and
// the submenu is marked as a popup.
bool FillFromFlags(MenuItemRecord& item, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    item.state = flags & kStateBits;
    item.type = flags & kTypeBits;
    if (flags & MF_POPUP) {
        HMENU sub = reinterpret_cast<HMENU>(idOrPopup);
        if (!MenuFromHandle(sub)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        MenuFromHandle(sub)->popup = true;
        item.submenu = sub;
        item.id = static_cast<UINT>(idOrPopup);
    } else {
        item.submenu = nullptr;
        item.id = static_cast<UINT>(idOrPopup);
    }
    item.text.clear();
    if (flags & MF_SEPARATOR) {
        // A separator may be owner-drawn too, with its item data.
        item.type = MFT_SEPARATOR | (item.type & (MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW));
        if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(text);
    } else if (flags & MF_OWNERDRAW) {
        item.data = reinterpret_cast<ULONG_PTR>(text);
    } else if (flags & MF_BITMAP) {
        // For MF_BITMAP the text pointer carries the bitmap handle itself.
        item.itemBitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    } else if (text) {
        item.text = text;
    }
    return true;
}

// Accepts exactly the three known structure sizes; hbmpItem is only touched when cbSize reaches
// kMenuItemInfoSizeWithBitmap.
bool InfoSizeIsKnown(UINT size) {
    return size == kMenuItemInfoSize || size == kMenuItemInfoSizeWithBitmap || size == sizeof(MENUITEMINFOA);
}

// The submenu is validated first, so a failure leaves the item unchanged. The masks are applied in
// order, so MIIM_FTYPE and MIIM_STRING override what MIIM_TYPE set.
bool ApplyInfo(MenuItemRecord& item, const MENUITEMINFOA& info) {
    if (info.fMask & MIIM_SUBMENU) {
        if (info.hSubMenu && !MenuFromHandle(info.hSubMenu)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        item.submenu = info.hSubMenu;
        if (item.submenu) MenuFromHandle(item.submenu)->popup = true;
    }
    if (info.fMask & MIIM_TYPE) {
        item.type = info.fType;
        if (info.fType & MFT_BITMAP) {
            item.itemBitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
            item.text.clear();
        } else if (info.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)) {
            item.text.clear();
        } else {
            item.text = info.dwTypeData ? info.dwTypeData : "";
        }
    }
    // MIIM_FTYPE replaces every type bit except the bitmap bit, which only MIIM_TYPE can change.
    if (info.fMask & MIIM_FTYPE) item.type = (item.type & MFT_BITMAP) | (info.fType & ~static_cast<UINT>(MFT_BITMAP));
    if (info.fMask & MIIM_STRING) item.text = info.dwTypeData ? info.dwTypeData : "";
    if (info.fMask & MIIM_STATE) item.state = info.fState & (kStateBits | MFS_GRAYED);
    if (info.fMask & MIIM_ID) item.id = info.wID;
    if (info.fMask & MIIM_CHECKMARKS) {
        item.checkedBitmap = info.hbmpChecked;
        item.uncheckedBitmap = info.hbmpUnchecked;
    }
    if (info.fMask & MIIM_DATA) item.data = info.dwItemData;
    if ((info.fMask & MIIM_BITMAP) && info.cbSize >= kMenuItemInfoSizeWithBitmap) item.itemBitmap = info.hbmpItem;
    return true;
}

// Copies at most *cch - 1 characters plus a terminator, then always sets *cch to the full length,
// so a null buffer asks for the size. Example: "File" with *cch 3 gives "Fi" and *cch 4.
void CopyText(const std::string& text, LPSTR buffer, UINT* cch) {
    if (buffer && *cch > 0) {
        std::size_t n = std::min<std::size_t>(text.size(), *cch - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    *cch = static_cast<UINT>(text.size());
}

// Submenu handles are gathered first because resetting the slot frees the items. A submenu reached
// twice is found empty the second time and skipped.
void DestroyRecursive(HMENU menu) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) return;
    std::vector<HMENU> subs;
    for (const MenuItemRecord& item : m->items)
        if (item.submenu) subs.push_back(item.submenu);
    Table()[IndexFromHandle(menu) - kFirstMenuHandle].reset();
    for (HMENU sub : subs) DestroyRecursive(sub);
}

// Template reading, bounded by the resource's size.
class TemplateReader {
public:
    // Each read either succeeds completely or fails without moving past the end of the data.
    TemplateReader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}
    bool Word(WORD* v) {
        if (pos_ + 2 > size_) return false;
        std::memcpy(v, data_ + pos_, 2);
        pos_ += 2;
        return true;
    }
    bool Dword(DWORD* v) {
        if (pos_ + 4 > size_) return false;
        std::memcpy(v, data_ + pos_, 4);
        pos_ += 4;
        return true;
    }
    // Reads UTF-16 units up to a zero unit and converts them to UTF-8; no zero before the end
    // means failure.
    bool Text(std::string* out) {
        std::u16string wide;
        for (;;) {
            WORD c;
            if (!Word(&c)) return false;
            if (c == 0) break;
            wide += static_cast<char16_t>(c);
        }
        *out = corvale::text::Utf16ToUtf8(wide);
        return true;
    }
    // Rounds the position up to a multiple of four from the start of the data, e.g. 13 to 16; a
    // read after it fails if that passes the end.
    void Align4() { pos_ = (pos_ + 3) & ~static_cast<std::size_t>(3); }
    bool Seek(std::size_t at) {
        if (at > size_) return false;
        pos_ = at;
        return true;
    }

private:
    const BYTE* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Bounds recursion through nested popups in a template.
constexpr int kMaxTemplateDepth = 32;

// Each item is a flags word, an id word unless it is a popup, and the text; a popup item is
// followed by its own level. An item with MF_END closes the level. On failure the caller destroys
// whatever was built.
bool ReadLevel(TemplateReader& r, HMENU menu, int depth) {
    if (depth > kMaxTemplateDepth) return false;
    for (;;) {
        WORD flags;
        if (!r.Word(&flags)) return false;
        WORD id = 0;
        if (!(flags & MF_POPUP) && !r.Word(&id)) return false;
        std::string text;
        if (!r.Text(&text)) return false;
        // MF_END is a template mark only and must not reach the stored item.
        UINT itemFlags = flags & ~static_cast<UINT>(MF_END);
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            if (!ReadLevel(r, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            AppendMenuA(menu, itemFlags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
        } else if (id == 0 && text.empty() && !(flags & ~static_cast<UINT>(MF_END))) {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuA(menu, itemFlags, id, text.c_str());
        }
        if (flags & MF_END) return true;
    }
}

// Each extended item is DWORD-aligned: type, state and id DWORDs, a resource-info word and the
// text. Bit 0x01 of that word marks a popup whose help id DWORD and nested level follow; bit 0x80
// ends the level.
bool ReadExLevel(TemplateReader& r, HMENU menu, int depth) {
    if (depth > kMaxTemplateDepth) return false;
    for (;;) {
        r.Align4();
        DWORD type, state, id;
        WORD resInfo;
        std::string text;
        if (!r.Dword(&type) || !r.Dword(&state) || !r.Dword(&id) || !r.Word(&resInfo) || !r.Text(&text)) return false;
        r.Align4();
        MENUITEMINFOA info{};
        info.cbSize = kMenuItemInfoSize;
        // Separators and owner-drawn items take no string.
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | ((type & (MFT_SEPARATOR | MFT_OWNERDRAW)) ? 0 : MIIM_STRING);
        info.fType = type;
        info.fState = state;
        info.wID = id;
        info.dwTypeData = const_cast<LPSTR>(text.c_str());
        if (resInfo & 0x01) {
            DWORD helpId;
            if (!r.Dword(&helpId)) return false;
            HMENU sub = CreatePopupMenu();
            SetMenuContextHelpId(sub, helpId);
            if (!ReadExLevel(r, sub, depth + 1)) {
                DestroyMenu(sub);
                return false;
            }
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = sub;
        }
        // Position equal to the count, by position, appends.
        InsertMenuItemA(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &info);
        if (resInfo & 0x80) return true;
    }
}

}  // namespace

// Yields null below the base, past the table, and for destroyed handles, whose slots are empty.
MenuRecord* MenuFromHandle(HMENU menu) {
    std::uint32_t index = IndexFromHandle(menu);
    auto& table = Table();
    if (index < kFirstMenuHandle || index - kFirstMenuHandle >= table.size()) return nullptr;
    return table[index - kFirstMenuHandle].get();
}

// The menu's own items are tried before any submenu, then submenus depth-first in order;
// separators never match. owner must not be null and is set only on success.
int FindItemByCommand(HMENU menu, UINT command, HMENU* owner) {
    MenuRecord* m = MenuFromHandle(menu);
    if (!m) return -1;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& item = m->items[i];
        if (item.id == command && !(item.type & MFT_SEPARATOR)) {
            *owner = menu;
            return static_cast<int>(i);
        }
    }
    for (const MenuItemRecord& item : m->items) {
        if (!item.submenu) continue;
        int at = FindItemByCommand(item.submenu, command, owner);
        if (at >= 0) return at;
    }
    return -1;
}

// The first '&' that is not doubled marks the mnemonic, and ASCII lowercase is uppercased: "Save
// &as" gives 'A', "A&&B" gives 0, and a trailing '&' is ignored.
char MnemonicOf(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = text[i + 1];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

HMENU LoadMenuFromTemplate(const void* data, std::size_t size) {
    TemplateReader r(static_cast<const BYTE*>(data), size);
    WORD version, offset;
    // The header is a version word and an offset word; items begin at 4 plus the offset. Version 1
    // also carries the menu's help id DWORD.
    if (!data || !r.Word(&version) || !r.Word(&offset)) return nullptr;
    HMENU menu = CreateMenu();
    bool ok;
    if (version == 0) {
        ok = r.Seek(4 + static_cast<std::size_t>(offset)) && ReadLevel(r, menu, 0);
    } else if (version == 1) {
        DWORD helpId = 0;
        ok = r.Dword(&helpId) && r.Seek(4 + static_cast<std::size_t>(offset)) && ReadExLevel(r, menu, 0);
        if (ok) SetMenuContextHelpId(menu, helpId);
    } else {
        ok = false;
    }
    // Any failure destroys the partial menu and all its submenus, and reports
    // ERROR_INVALID_PARAMETER.
    if (!ok) {
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return menu;
}

}  // namespace corvale::user

using namespace corvale::user;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
    if (!Checked(menu)) return FALSE;
    // A menu destroyed while it is tracked ends the loop first.
    if (CurrentTrackedMenu() == menu) EndMenu();
    DestroyRecursive(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return MenuFromHandle(menu) != nullptr; }

// By position, an index past the end appends. By command, -1 appends, otherwise the item goes
// before the found one in the menu that holds it, and a missing command fails.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuRecord* m = Checked(menu);
    if (!m) return FALSE;
    MenuItemRecord item;
    if (!FillFromFlags(item, flags, idOrPopup, text)) return FALSE;
    std::size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < m->items.size()) at = position;
    } else if (position != static_cast<UINT>(-1)) {
        // Before the item with that command, in whichever menu holds it.
        HMENU owner = nullptr;
        int found = FindItemByCommand(menu, position, &owner);
        if (found < 0) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        m = MenuFromHandle(owner);
        at = static_cast<std::size_t>(found);
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuRecord* m = Checked(menu);
    if (!m) return FALSE;
    MenuItemRecord item;
    if (!FillFromFlags(item, flags, idOrPopup, text)) return FALSE;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    MenuItemRecord* item = Locate(menu, position, flags);
    if (!item) return FALSE;
    // The change is built on a copy, so a failed FillFromFlags leaves the item untouched; the
    // bitmap is cleared so it does not outlive a change of kind.
    MenuItemRecord changed = *item;
    changed.itemBitmap = nullptr;
    if (!FillFromFlags(changed, flags, idOrPopup, text)) return FALSE;
    // A submenu that the item no longer shows is destroyed with the old item.
    if (item->submenu && item->submenu != changed.submenu) DestroyMenu(item->submenu);
    *item = std::move(changed);
    return TRUE;
}

// The submenu, if any, is left alive for the caller to keep or destroy.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    int at = -1;
    if (!Locate(menu, position, flags, &owner, &at)) return FALSE;
    auto& items = MenuFromHandle(owner)->items;
    items.erase(items.begin() + at);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    HMENU owner = nullptr;
    int at = -1;
    MenuItemRecord* item = Locate(menu, position, flags, &owner, &at);
    if (!item) return FALSE;
    // The submenu handle is taken before the erase invalidates item.
    HMENU sub = item->submenu;
    auto& items = MenuFromHandle(owner)->items;
    items.erase(items.begin() + at);
    if (sub) DestroyMenu(sub);
    return TRUE;
}

// Unlike InsertMenuA, a command that is not found appends to the given menu instead of failing.
BOOL InsertMenuItemA(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOA info) {
    MenuRecord* m = Checked(menu);
    if (!m) return FALSE;
    if (!info || !InfoSizeIsKnown(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItemRecord item;
    if (!ApplyInfo(item, *info)) return FALSE;
    std::size_t at = m->items.size();
    if (byPosition) {
        if (position < m->items.size()) at = position;
    } else {
        HMENU owner = nullptr;
        int found = FindItemByCommand(menu, position, &owner);
        if (found >= 0) {
            m = MenuFromHandle(owner);
            at = static_cast<std::size_t>(found);
        }
    }
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT position, BOOL byPosition, LPMENUITEMINFOA info) {
    if (!info || !InfoSizeIsKnown(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItemRecord* item = Locate(menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!item) return FALSE;
    // For bitmap items the handle is returned through dwTypeData; for separators and owner-drawn
    // items only cch is zeroed.
    if (info->fMask & MIIM_TYPE) {
        info->fType = item->type;
        if (item->type & MFT_BITMAP) info->dwTypeData = reinterpret_cast<LPSTR>(item->itemBitmap);
        else if (item->type & (MFT_SEPARATOR | MFT_OWNERDRAW)) info->cch = 0;
        else CopyText(item->text, info->dwTypeData, &info->cch);
    }
    if (info->fMask & MIIM_FTYPE) info->fType = item->type;
    if (info->fMask & MIIM_STRING) CopyText(item->text, info->dwTypeData, &info->cch);
    if (info->fMask & MIIM_STATE) info->fState = item->state;
    if (info->fMask & MIIM_ID) info->wID = item->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = item->submenu;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = item->checkedBitmap;
        info->hbmpUnchecked = item->uncheckedBitmap;
    }
    if (info->fMask & MIIM_DATA) info->dwItemData = item->data;
    if ((info->fMask & MIIM_BITMAP) && info->cbSize >= kMenuItemInfoSizeWithBitmap) info->hbmpItem = item->itemBitmap;
    return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT position, BOOL byPosition, LPCMENUITEMINFOA info) {
    if (!info || !InfoSizeIsKnown(info->cbSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItemRecord* item = Locate(menu, position, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!item) return FALSE;
    return ApplyInfo(*item, *info) ? TRUE : FALSE;
}

int GetMenuItemCount(HMENU menu) {
    MenuRecord* m = Checked(menu);
    // -1 signals an invalid handle.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuRecord* m = Checked(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const MenuItemRecord& item = m->items[static_cast<std::size_t>(position)];
    // Popup items and bad positions both answer -1.
    return item.submenu ? static_cast<UINT>(-1) : item.id;
}

// Example: a popup item holding three items with no state bits answers (3 << 8) | MF_POPUP; only
// the low byte of state and type survives beside the count.
UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
    MenuItemRecord* item = Locate(menu, position, flags);
    if (!item) return static_cast<UINT>(-1);
    UINT state = (item->state & kStateBits) | (item->type & kTypeBits);
    if (item->submenu) {
        // A popup answers with its item count in the high byte.
        MenuRecord* sub = MenuFromHandle(item->submenu);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        return (count << 8) | (state & 0xFF) | MF_POPUP;
    }
    return state;
}

int GetMenuStringA(HMENU menu, UINT position, LPSTR buffer, int bufferMax, UINT flags) {
    MenuItemRecord* item = Locate(menu, position, flags);
    if (!item) return 0;
    // With no buffer the full length is returned; otherwise the count copied, not counting the
    // terminator.
    if (!buffer || bufferMax <= 0) return static_cast<int>(item->text.size());
    std::size_t n = std::min<std::size_t>(item->text.size(), static_cast<std::size_t>(bufferMax - 1));
    std::memcpy(buffer, item->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuRecord* m = Checked(menu);
    if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<std::size_t>(position)].submenu;
}

// check serves both for the lookup mode and for the new checked bit; the previous checked bit is
// returned, -1 on failure.
DWORD CheckMenuItem(HMENU menu, UINT position, UINT check) {
    MenuItemRecord* item = Locate(menu, position, check);
    if (!item) return static_cast<DWORD>(-1);
    DWORD previous = item->state & MF_CHECKED;
    item->state = (item->state & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT position, UINT enable) {
    MenuItemRecord* item = Locate(menu, position, enable);
    if (!item) return -1;
    UINT previous = item->state & (MF_GRAYED | MF_DISABLED);
    item->state = (item->state & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    MenuRecord* m = MenuFromHandle(menu);
    // The bar is redrawn only when the menu given is a window's bar and the enabled state really
    // changed.
    if (m && m->barOwner && previous != (enable & (MF_GRAYED | MF_DISABLED))) DrawMenuBar(m->barOwner);
    return static_cast<BOOL>(previous);
}

// first, last and check must all be in the same menu; the range is inclusive in either order. Only
// the checked item gains MFT_RADIOCHECK; the others just lose their check.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    HMENU firstOwner = nullptr, lastOwner = nullptr;
    int firstAt = -1, lastAt = -1;
    if (!Locate(menu, first, flags, &firstOwner, &firstAt) || !Locate(menu, last, flags, &lastOwner, &lastAt) ||
        firstOwner != lastOwner)
        return FALSE;
    HMENU checkOwner = nullptr;
    int checkAt = -1;
    if (!Locate(menu, check, flags, &checkOwner, &checkAt) || checkOwner != firstOwner) return FALSE;
    auto& items = MenuFromHandle(firstOwner)->items;
    for (int i = std::min(firstAt, lastAt); i <= std::max(firstAt, lastAt); ++i) {
        MenuItemRecord& item = items[static_cast<std::size_t>(i)];
        if (i == checkAt) {
            item.state |= MF_CHECKED;
            item.type |= MFT_RADIOCHECK;
        } else {
            item.state &= ~static_cast<UINT>(MF_CHECKED);
        }
    }
    return TRUE;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT position, UINT hilite) {
    MenuItemRecord* item = Locate(menu, position, hilite);
    if (!item) return FALSE;
    item->state = (item->state & ~static_cast<UINT>(MF_HILITE)) | (hilite & MF_HILITE);
    if (hwnd) DrawMenuBar(hwnd);
    return TRUE;
}

// Only the first default item counts. A disabled one yields -1 unless GMDI_USEDISABLED is given;
// with GMDI_GOINTOPOPUPS a popup's own default wins, and the popup item is returned if it has
// none.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
    MenuRecord* m = Checked(menu);
    if (!m) return static_cast<UINT>(-1);
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& item = m->items[i];
        if (!(item.state & MFS_DEFAULT)) continue;
        if ((item.state & (MF_GRAYED | MF_DISABLED)) && !(flags & GMDI_USEDISABLED)) return static_cast<UINT>(-1);
        if (item.submenu && (flags & GMDI_GOINTOPOPUPS)) {
            UINT inner = GetMenuDefaultItem(item.submenu, byPosition, flags);
            if (inner != static_cast<UINT>(-1)) return inner;
        }
        return byPosition ? static_cast<UINT>(i) : item.id;
    }
    return static_cast<UINT>(-1);
}

// -1 clears every default. By command only this menu's own items are searched, not its submenus.
BOOL SetMenuDefaultItem(HMENU menu, UINT position, UINT byPosition) {
    MenuRecord* m = Checked(menu);
    if (!m) return FALSE;
    MenuItemRecord* target = nullptr;
    if (position != static_cast<UINT>(-1)) {
        if (byPosition) {
            if (position >= m->items.size()) return FALSE;
            target = &m->items[position];
        } else {
            auto it = std::find_if(m->items.begin(), m->items.end(),
                                   [&](const MenuItemRecord& item) { return item.id == position; });
            if (it == m->items.end()) return FALSE;
            target = &*it;
        }
    }
    // One default item per menu.
    for (MenuItemRecord& item : m->items) item.state &= ~static_cast<UINT>(MFS_DEFAULT);
    if (target) target->state |= MFS_DEFAULT;
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    MenuItemRecord* item = Locate(menu, position, flags);
    if (!item) return FALSE;
    item->uncheckedBitmap = unchecked;
    item->checkedBitmap = checked;
    return TRUE;
}

LONG GetMenuCheckMarkDimensions() {
    constexpr int kCheckSize = 13;
    return MAKELONG(kCheckSize, kCheckSize);
}

BOOL SetMenuContextHelpId(HMENU menu, DWORD helpId) {
    MenuRecord* m = Checked(menu);
    if (!m) return FALSE;
    m->helpId = helpId;
    return TRUE;
}

DWORD GetMenuContextHelpId(HMENU menu) {
    MenuRecord* m = Checked(menu);
    return m ? m->helpId : 0;
}

// Child windows never have a menu bar.
HMENU GetMenu(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w || (w->style & WS_CHILD)) return nullptr;
    return w->menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = FromHandle(hwnd);
    if (!w || (w->style & WS_CHILD)) return FALSE;
    if (menu && !Checked(menu)) return FALSE;
    // The old menu loses its owner only if it was this window's bar.
    if (MenuRecord* old = MenuFromHandle(w->menu); old && old->barOwner == hwnd) old->barOwner = nullptr;
    w->menu = menu;
    if (MenuRecord* m = MenuFromHandle(menu)) m->barOwner = hwnd;
    // SWP_FRAMECHANGED makes the frame be recomputed, so the bar area appears or disappears.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w) return FALSE;
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
    return TRUE;
}

namespace {
// Each window's own copy of the system menu, created on first request.
std::map<HWND, HMENU>& SystemMenus() {
    static auto* menus = new std::map<HWND, HMENU>;
    return *menus;
}

// A window with neither a minimise nor a maximise box (a dialog) has no Restore,
// Minimize or Maximize items, and no Size either unless it has a sizing border.
HMENU BuildSystemMenu(DWORD style) {
    bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    HMENU menu = CreatePopupMenu();
    if (boxes) AppendMenuA(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenuA(menu, MF_STRING, SC_MOVE, "&Move");
    if (boxes || (style & WS_THICKFRAME)) AppendMenuA(menu, MF_STRING, SC_SIZE, "&Size");
    if (boxes) {
        AppendMenuA(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
        AppendMenuA(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    }
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
    return menu;
}
}  // namespace

// revert drops the window's copy and returns null, so the next request builds a fresh one from the
// window's current style.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!FromHandle(hwnd)) return nullptr;
    auto& menus = SystemMenus();
    // Menus of windows that are gone are dropped on the way.
    for (auto it = menus.begin(); it != menus.end();) {
        if (!IsWindow(it->first)) {
            DestroyMenu(it->second);
            it = menus.erase(it);
        } else {
            ++it;
        }
    }
    auto it = menus.find(hwnd);
    if (revert) {
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return nullptr;
    }
    if (it == menus.end()) it = menus.emplace(hwnd, BuildSystemMenu(FromHandle(hwnd)->style)).first;
    return it->second;
}

namespace corvale::user {

// Enables or grays the standard commands for the current minimised and maximised state each time,
// e.g. a maximised window gets Restore enabled but Move, Size and Maximize grayed.
HMENU PrepareSystemMenu(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    HMENU menu = w ? GetSystemMenu(hwnd, FALSE) : nullptr;
    if (!menu) return nullptr;
    DWORD style = w->style;
    bool minimised = (style & WS_MINIMIZE) != 0, maximised = (style & WS_MAXIMIZE) != 0;
    // Items the program removed stay removed; Close and the program's own items keep
    // the state the program gave them.
    auto offer = [menu](UINT command, bool enabled) {
        EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    offer(SC_RESTORE, minimised || maximised);
    offer(SC_MOVE, !maximised);
    offer(SC_SIZE, (style & WS_THICKFRAME) && !minimised && !maximised);
    offer(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !minimised);
    offer(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !maximised);
    return menu;
}

// A command missing from the menu answers -1 and so counts as not offered.
bool SystemMenuOffers(HWND hwnd, UINT command) {
    HMENU menu = PrepareSystemMenu(hwnd);
    if (!menu) return false;
    UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace corvale::user

HMENU LoadMenuIndirectA(const void* menuTemplate) {
    // The caller vouches for the template; its size is not known here, so reading
    // stops only at the end marks.
    return LoadMenuFromTemplate(menuTemplate, static_cast<std::size_t>(-1) / 2);
}

// The instance is not used; the menu is looked up by name among the resources.
HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
    const BYTE* data = nullptr;
    std::size_t size = 0;
    if (!FindResourceData(RT_MENU, name, &data, &size)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return LoadMenuFromTemplate(data, size);
}
