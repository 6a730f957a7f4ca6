/*
 * Implements BCMenu, an owner-drawn menu that keeps one BCMenuData record per platform menu item,
 * holding the item's wide text, flags, command id or popup handle, and its image source. Items are
 * added, changed and removed through methods that update both the record list and the platform
 * menu, passing each record's address as the owner-draw item data. Popups become child BCMenu
 * objects reached through their records' handles. Their handles sit in a process-wide registry and
 * in each parent's popupHandles, through which DestroyMenu deletes the children. Images live
 * either in one shared list indexed in step with a list of command ids, or in a record's own list.
 * A menu loaded from a resource shows its top-level items as plain text, and SyncWithPlatformMenu
 * rebuilds the records after other code changes the platform menu.
 */
#include "controls/chrome/bc_menu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "controls/chrome/bc_menu_draw.h"

IMPLEMENT_DYNAMIC(BCMenu, CMenu)

namespace {

// Id and style of the toolbars that are created only to read a toolbar resource and are destroyed
// right after.
constexpr UINT kTemporaryToolbarId = 59392;
constexpr DWORD kTemporaryToolbarStyle = 0x50002800;
constexpr UINT kPopupRecordFlags = MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP;  // 0x510
constexpr UINT kSeparatorRecordFlags = MF_BYPOSITION | MF_SEPARATOR | MF_OWNERDRAW;  // 0xD00
constexpr UINT kCommandRecordFlags = MF_BYPOSITION | MF_OWNERDRAW;  // 0x500

// One image list for every BCMenu. ids[i] is the command id of image i, so the list and ids grow
// together. An image with derived images is followed by three entries of the same id.
struct SharedImageStore {
    CImageList* list = nullptr;
    CArray<int, int> ids;
};

SharedImageStore& Shared() {
    static SharedImageStore shared;
    return shared;
}

// Every popup handle registered by any BCMenu. IsRegisteredHandle tests against this list.
CPtrArray& HandleRegistry() {
    static CPtrArray handles;
    return handles;
}

// The theme test reads the registry once; -1 until then.
int& ClassicThemeCache() {
    static int cache = -1;
    return cache;
}

// Filled from the ANSI code page by each BCMenu constructor.
CPINFO& AnsiCodePageInfo() {
    static CPINFO info{};
    return info;
}

// Read once when the module initialises; every theme test uses this value.
const int kShellClass = GetWindowsVersionClass();

// A null text has length 0.
size_t WideLength(const WCHAR* text) { return text ? std::char_traits<WCHAR>::length(text) : 0; }

// Only A to Z are lowered and every other character passes unchanged, so mnemonic matching ignores
// case for ASCII letters only.
WCHAR LowerAscii(WCHAR c) { return (c >= u'A' && c <= u'Z') ? static_cast<WCHAR>(c - u'A' + u'a') : c; }

std::u16string Lowered(const WCHAR* text) {
    std::u16string s = text ? std::u16string(text) : std::u16string();
    for (auto& c : s)
        c = LowerAscii(c);
    return s;
}

// Popup items carry their HMENU in the command-id slot, as the platform menu does for MF_POPUP;
// these two functions convert between the forms.
HMENU AsMenu(UINT_PTR id) { return reinterpret_cast<HMENU>(id); }
UINT_PTR AsId(HMENU menu) { return reinterpret_cast<UINT_PTR>(menu); }

// Removes every occurrence, walking backwards so that RemoveAt does not skip the entry after a
// removed one.
void RemoveFromRegistry(HMENU menu) {
    CPtrArray& handles = HandleRegistry();
    for (INT_PTR i = handles.GetSize() - 1; i >= 0; --i)
        if (handles.GetAt(i) == menu)
            handles.RemoveAt(i);
}

// Returns a menu only when MFC keeps a permanent CMenu for the handle and that object is a BCMenu;
// a handle with only a temporary wrapper gives null.
BCMenu* BCMenuOf(HMENU handle) {
    CMenu* menu = CMenu::FromHandlePermanent(handle);
    return (menu && menu->IsKindOf(RUNTIME_CLASS(BCMenu))) ? static_cast<BCMenu*>(menu) : nullptr;
}

// The parent of the short-lived toolbars that read toolbar resources: the main window,
// or, before there is one, a hidden window of our own (the window system does not take
// children of the desktop).
class ToolbarHost {
public:
    ToolbarHost() {
        CWnd* main = AfxGetMainWnd();
        if (main && main->GetSafeHwnd()) {
            m_parent = main;
            return;
        }
        // A zero-size popup window of a newly registered class. The destructor destroys this
        // window only when this branch created it.
        m_own.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
        m_parent = &m_own;
    }
    ~ToolbarHost() {
        if (m_own.GetSafeHwnd())
            m_own.DestroyWindow();
    }
    ToolbarHost(const ToolbarHost&) = delete;
    ToolbarHost& operator=(const ToolbarHost&) = delete;
    CWnd* Parent() { return m_parent; }

private:
    CWnd m_own;
    CWnd* m_parent = nullptr;
};

}  // namespace

// ---- text ----

std::u16string BCMenuWideFromAnsi(LPCSTR text) {
    // Two calls: the first asks for the length including the terminating NUL, and the second
    // converts. The resize then drops that NUL, so "Ab" gives needed = 3 and a string of length 2.
    if (!text)
        return {};
    int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (needed <= 0)
        return {};
    std::u16string wide(static_cast<size_t>(needed), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), needed);
    wide.resize(static_cast<size_t>(needed - 1));
    return wide;
}

// A null text, or a failed length query, gives an empty string.
CString BCMenuAnsiFromWide(const WCHAR* text) {
    if (!text)
        return CString();
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return CString();
    std::string bytes(static_cast<size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, bytes.data(), needed, nullptr, nullptr);
    return CString(bytes.c_str());
}

// A record owns its text and its own image list, and frees both.
BCMenuData::~BCMenuData() {
    delete[] text;
    delete ownImages;
}

// Copies the text with its terminating NUL, so the record never points into the caller's buffer. A
// null text leaves the record without text.
void BCMenuData::SetWideText(const WCHAR* newText) {
    delete[] text;
    text = nullptr;
    if (!newText)
        return;
    size_t length = WideLength(newText);
    text = new WCHAR[length + 1];
    std::copy(newText, newText + length + 1, text);
}

void BCMenuData::SetAnsiText(LPCSTR newText) {
    if (!newText) {
        SetWideText(nullptr);
        return;
    }
    SetWideText(BCMenuWideFromAnsi(newText).c_str());
}

// Converts through the ANSI code page; a record without text gives an empty string.
CString BCMenuData::GetAnsiText() const { return BCMenuAnsiFromWide(text); }

// ---- version and theme ----

int GetWindowsVersionClass() {
    // The high bit of GetVersion marks the 9x family. There, a major version below 4 is Win32s,
    // and the minor version separates 98 (10) and ME (90) from 95. On the NT family, major 4 is
    // NT4, 5.0 is 2000, 5.1 is XP, and anything else falls to kShellNT.
    DWORD version = GetVersion();
    BYTE major = LOBYTE(LOWORD(version));
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = 148;
    GetVersionEx(&info);
    if (version & 0x80000000) {
        if (major < 4)
            return kShellWin32s;
        if (info.dwMinorVersion == 10)
            return kShellWin98;
        if (info.dwMinorVersion == 90)
            return kShellWinME;
        return kShellWin95;
    }
    if (info.dwMajorVersion == 4)
        return kShellNT4;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
        return kShellWin2000;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
        return kShellWinXP;
    return kShellNT;
}

BCMenuSettings& BCMenuGlobals() {
    static BCMenuSettings settings;
    return settings;
}

int BCMenuShellClass() { return kShellClass; }

// Cached: the first call reads the default value of the current-theme key and sets the cache to 1
// when that value ends, ignoring case, in the classic theme's file name; otherwise the cache is 0.
// A missing key or value also gives 0. ResetThemeCache makes the next call read the registry
// again.
BOOL BCMenu::IsWindowsClassicTheme() {
    int& cache = ClassicThemeCache();
    if (cache < 0) {
        cache = 0;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, 0x20019, &key) ==
            ERROR_SUCCESS) {
            char value[260] = {};
            // One byte is held back so the buffer keeps a NUL even when the value fills it;
            // strnlen bounds the length either way.
            DWORD size = sizeof(value) - 1;
            DWORD type = 0;
            if (RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) ==
                ERROR_SUCCESS) {
                static const char kClassic[] = "Windows Classic.theme";
                size_t length = strnlen(value, sizeof(value));
                size_t tail = sizeof(kClassic) - 1;
                if (length >= tail && _stricmp(value + length - tail, kClassic) == 0)
                    cache = 1;
            }
            RegCloseKey(key);
        }
    }
    return cache;
}

void BCMenu::ResetThemeCache() { ClassicThemeCache() = -1; }

// Only the XP shell class can have an active theme.
BOOL BCMenu::IsXPThemeActive() { return kShellClass == kShellWinXP && !IsWindowsClassicTheme(); }

BOOL BCMenu::UsesXPLook() {
    const BCMenuSettings& s = BCMenuGlobals();
    // The themed and unthemed draw styles are kept apart, and each chooses the XP look with the
    // value 1.
    return IsXPThemeActive() ? s.drawStyleXP == 1 : s.drawStyle == 1;
}

// Sets the same style for both the themed and the unthemed case.
void BCMenu::SetDrawStyle(int style) {
    BCMenuGlobals().drawStyle = style;
    BCMenuGlobals().drawStyleXP = style;
}

void BCMenu::SetImageSize(int cx, int cy) {
    BCMenuGlobals().imageWidth = cx;
    BCMenuGlobals().imageHeight = cy;
}

CSize BCMenu::GetImageSize() { return CSize(BCMenuGlobals().imageWidth, BCMenuGlobals().imageHeight); }

// Derived images are made only in the XP look, and only when the setting asks for them.
static bool DerivedImagesApply() { return BCMenu::UsesXPLook() && BCMenuGlobals().derivedImages; }

// ---- construction and registries ----

BCMenu::BCMenu() { GetCPInfo(CP_ACP, &AnsiCodePageInfo()); }

// DestroyMenu here frees the records, the child BCMenus and any check images this menu owns.
BCMenu::~BCMenu() { DestroyMenu(); }

BOOL BCMenu::IsRegisteredHandle(HMENU menu) {
    if (!menu)
        return FALSE;
    const CPtrArray& handles = HandleRegistry();
    for (INT_PTR i = 0; i < handles.GetSize(); ++i)
        if (handles.GetAt(i) == menu)
            return TRUE;
    return FALSE;
}

BOOL BCMenu::IsRegisteredMenu(CMenu* menu) { return menu && IsRegisteredHandle(menu->GetSafeHmenu()); }

// Menus that are not BCMenu objects are left as they are.
void BCMenu::UpdateOwnerDrawItems(CMenu* menu) {
    if (menu && menu->IsKindOf(RUNTIME_CLASS(BCMenu)))
        static_cast<BCMenu*>(menu)->SyncWithPlatformMenu();
}

CImageList* BCMenu::SharedImages() { return Shared().list; }
int BCMenu::SharedImageCount() { return static_cast<int>(Shared().ids.GetSize()); }
UINT BCMenu::SharedImageCommand(int index) { return static_cast<UINT>(Shared().ids.GetAt(index)); }

// Tests only the next two entries. Example: ids {7,7,7} with index 0 gives TRUE, while {7,7} gives
// FALSE because 0 + 2 is not below the count of 2.
BOOL BCMenu::HasDerivedImages(int index) {
    const CArray<int, int>& ids = Shared().ids;
    if (index < 0 || index + 2 >= ids.GetSize())
        return FALSE;
    return ids[index + 1] == ids[index] && ids[index + 2] == ids[index];
}

// ---- records ----

BCMenuData* BCMenu::NewRecordAt(int index, UINT flags, UINT_PTR id) {
    // The index is clamped to 0 through the count, so an index out of range appends or prepends
    // instead of failing.
    auto* record = new BCMenuData;
    record->flags = flags;
    record->commandId = id;
    index = std::clamp(index, 0, GetRecordCount());
    itemRecords.InsertAt(index, record);
    return record;
}

// Frees the record and drops it from the list; the caller must take out the matching platform item
// to keep the two in step.
void BCMenu::DeleteRecord(int index) {
    delete itemRecords.GetAt(index);
    itemRecords.RemoveAt(index);
}

// The child shares this menu's check images and is marked as borrowing them, so its DestroyMenu
// does not delete them. A LoadCheckImages call on the child gives it a list of its own.
BCMenu* BCMenu::NewSubMenu(HMENU handle) {
    auto* sub = new BCMenu;
    sub->Attach(handle);
    sub->checkBitmapIds[0] = checkBitmapIds[0];
    sub->checkBitmapIds[1] = checkBitmapIds[1];
    sub->checkImages = checkImages;
    sub->checkImagesBorrowed = TRUE;
    return sub;
}

// An at outside 0 through the size appends; AddItem passes -1 when appending.
void BCMenu::RegisterPopup(HMENU popup, int at) {
    HandleRegistry().Add(popup);
    if (at < 0 || at > popupHandles.GetSize())
        popupHandles.Add(popup);
    else
        popupHandles.InsertAt(at, popup);
}

// ---- images ----

BOOL BCMenu::AddResourceImage(CImageList& list, int resourceId) {
    // In icon mode the resource id itself is taken as an HICON and added as an icon.
    if (iconMode) {
        HICON icon = reinterpret_cast<HICON>(static_cast<INT_PTR>(resourceId));
        return ImageList_ReplaceIcon(list.GetSafeHandle(), -1, icon) >= 0;
    }
    // Looks first in the module MFC picks for the name, then in the instance handle.
    LPCTSTR name = MAKEINTRESOURCE(resourceId);
    HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
    HRSRC resource = FindResource(module, name, RT_BITMAP);
    if (!resource) {
        module = AfxGetInstanceHandle();
        resource = FindResource(module, name, RT_BITMAP);
    }
    CBitmap bitmap;
    bool loaded = false;
    if (resource) {
        HGLOBAL data = LoadResource(module, resource);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(data));
        // Only a 16-colour bitmap goes through CreateMappedBitmap with no colour map of its own.
        // When biClrUsed is 0, the count follows from the bit depth: 1 gives 2, 4 gives 16, 8
        // gives 256, and any other depth gives 0.
        if (header && SizeofResource(module, resource) >= sizeof(BITMAPINFOHEADER)) {
            DWORD colours = header->biClrUsed;
            if (!colours)
                colours = header->biBitCount == 1 ? 2 : header->biBitCount == 4 ? 16 : header->biBitCount == 8 ? 256 : 0;
            if (colours == 16) {
                HBITMAP mapped = CreateMappedBitmap(module, resourceId, 0, nullptr, 0);
                if (mapped)
                    loaded = bitmap.Attach(mapped);
            }
        }
    }
    // Any other bitmap, or a failed mapping, is loaded plainly. The global flag records that such
    // a bitmap was met, and RemapLightGrey then adjusts its colours.
    if (!loaded) {
        if (!bitmap.LoadBitmap(static_cast<UINT>(resourceId)))
            return FALSE;
        BCMenuGlobals().loadedNon16ColourBitmap = TRUE;
        RemapLightGrey(bitmap);
    }
    // Pixels of the colour set by SetMaskColour, or of the 3D face colour otherwise, become
    // transparent.
    COLORREF mask = useMaskColour ? maskColour : GetSysColor(COLOR_3DFACE);
    int first = list.Add(&bitmap, mask);
    if (first < 0)
        return FALSE;
    // The derived images are made from the first image added only. For a strip bitmap they are
    // appended after all the strip's images.
    if (DerivedImagesApply()) {
        HICON icon = ImageList_GetIcon(list.GetSafeHandle(), first, ILD_NORMAL);
        if (icon) {
            AddDerivedImages(list, icon);
            DestroyIcon(icon);
        }
    }
    return TRUE;
}

// Appends three images in a fixed order: faded, shadowed, disabled. AddToSharedImages relies on
// this order when it replaces positions result+1 to result+3.
void BCMenu::AddDerivedImages(CImageList& target, HICON icon) {
    COLORREF face = GetSysColor(COLOR_3DFACE);
    for (int kind = 0; kind < 3; ++kind) {
        CBitmap bitmap;
        BCMenuImageFromIcon(icon, bitmap);
        if (kind == 0)
            FadeImage(bitmap);
        else if (kind == 1)
            ShadowImage(bitmap);
        else
            DisabledImage(bitmap, 0);
        target.Add(&bitmap, face);
    }
}

// Returns the shared index of the command's image, or -1 when index in the source list gives no
// icon. The shared list is made on first use at the current image size. A command already present
// has its image replaced in place, so every record holding that index shows the new image. A new
// command appends the image and, when derived images apply, three more entries with the same id.
int BCMenu::AddToSharedImages(CImageList& list, int index, UINT id) {
    SharedImageStore& shared = Shared();
    CSize size = GetImageSize();
    if (!shared.list) {
        shared.list = new CImageList;
        shared.list->Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
    }
    HICON icon = ImageList_GetIcon(list.GetSafeHandle(), index, ILD_NORMAL);
    if (!icon)
        return -1;
    int result = -1;
    for (INT_PTR i = 0; i < shared.ids.GetSize(); ++i) {
        if (static_cast<UINT>(shared.ids[i]) != id)
            continue;
        result = static_cast<int>(i);
        shared.list->Replace(result, icon);
        // The derived images are replaced only when all three of their slots follow the image;
        // otherwise the old derived images stay.
        if (DerivedImagesApply() && HasDerivedImages(result) && result + 3 < shared.ids.GetSize()) {
            CImageList derived;
            derived.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 3, 1);
            AddDerivedImages(derived, icon);
            for (int k = 0; k < 3; ++k) {
                HICON part = ImageList_GetIcon(derived.GetSafeHandle(), k, ILD_NORMAL);
                // The list keeps its own copy of each icon, so each part is destroyed right after
                // it is used.
                shared.list->Replace(result + 1 + k, part);
                DestroyIcon(part);
            }
        }
        break;
    }
    if (result < 0) {
        result = shared.list->Add(icon);
        shared.ids.Add(static_cast<int>(id));
        if (DerivedImagesApply()) {
            AddDerivedImages(*shared.list, icon);
            for (int k = 0; k < 3; ++k)
                shared.ids.Add(static_cast<int>(id));
        }
    }
    DestroyIcon(icon);
    return result;
}

// Clears every image of the record first. With a toolbar resource id, the image index is the
// command's button image in that toolbar, or 0; the whole bitmap is loaded into a temporary list,
// and that single image is copied into the shared list. With a negative id, the record only points
// at an image the shared list may already hold for its command.
void BCMenu::SetRecordImage(BCMenuData* record, UINT id, int imageResourceId) {
    record->imageResourceId = imageResourceId;
    record->ownImageIndex = -1;
    delete record->ownImages;
    record->ownImages = nullptr;
    record->sharedImageIndex = -1;
    if (imageResourceId >= 0) {
        // The host gives the temporary toolbar a parent and destroys its own window, if it made
        // one, when the block ends.
        ToolbarHost host;
        CToolBar bar;
        int imageIndex = 0;
        if (bar.Create(host.Parent(), kTemporaryToolbarStyle, kTemporaryToolbarId) &&
            bar.LoadToolBar(static_cast<UINT>(imageResourceId))) {
            int button = bar.CommandToIndex(id);
            if (button >= 0) {
                UINT buttonId = 0, style = 0;
                int image = 0;
                bar.GetButtonInfo(button, buttonId, style, image);
                // A command missing from the toolbar and a button whose image index is 0 both use
                // image 0.
                if (image > 0)
                    imageIndex = image;
            }
        }
        // The toolbar only supplies the button layout and is gone before the bitmap is loaded.
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
        CSize size = GetImageSize();
        CImageList temporary;
        temporary.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
        if (AddResourceImage(temporary, imageResourceId))
            record->sharedImageIndex = AddToSharedImages(temporary, imageIndex, id);
        return;
    }
    const CArray<int, int>& ids = Shared().ids;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        if (static_cast<UINT>(ids[i]) == id) {
            record->sharedImageIndex = static_cast<int>(i);
            break;
        }
}

// Copies one image into a new list owned by the record, followed by the derived images when they
// apply, and points ownImageIndex 0 at it. A null or handle-less list, or an index that gives no
// icon, leaves the record with no image at all.
void BCMenu::SetRecordOwnImage(BCMenuData* record, CImageList* images, int index) {
    delete record->ownImages;
    record->ownImages = nullptr;
    record->sharedImageIndex = -1;
    record->ownImageIndex = -1;
    record->imageResourceId = -1;
    if (!images || !images->GetSafeHandle())
        return;
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images->GetSafeHandle(), &cx, &cy);
    HICON icon = ImageList_GetIcon(images->GetSafeHandle(), index, ILD_NORMAL);
    if (!icon)
        return;
    record->ownImages = new CImageList;
    record->ownImages->Create(cx, cy, ILC_COLORDDB | ILC_MASK, 1, 1);
    record->ownImages->Add(icon);
    if (DerivedImagesApply())
        AddDerivedImages(*record->ownImages, icon);
    DestroyIcon(icon);
    record->ownImageIndex = 0;
    record->imageResourceId = 0;
}

// ---- adding items ----

BOOL BCMenu::AddItem(UINT position, bool insert, const WCHAR* text, UINT flags, UINT_PTR id, int imageResourceId) {
    // By command: the new item goes before the item holding that command, in whichever menu of the
    // tree owns it. The call becomes a by-position call on that menu, with its foreign leading
    // items added back to the position.
    if (insert && !(flags & MF_BYPOSITION)) {
        int at = -1;
        BCMenu* owner = FindItemOwner(position, at);
        if (!owner)
            return FALSE;
        return owner->AddItem(static_cast<UINT>(at + owner->CountForeignLeadingItems()), true, text,
                              flags | MF_BYPOSITION, id, imageResourceId);
    }
    // Every item becomes owner-drawn. An id of 0 makes a separator whatever the other flags are,
    // keeping only MF_BYPOSITION.
    if (id != 0)
        flags |= MF_OWNERDRAW;
    else
        flags = (flags & MF_BYPOSITION) | MF_SEPARATOR | MF_OWNERDRAW;
    // Appending puts the item at the end of both lists, and so does inserting at -1 or past the
    // end. Otherwise the record index is the menu position less the foreign leading items.
    // Example: 2 foreign items and position 5 give record index 3.
    int menuPosition = GetMenuItemCount();
    int recordIndex = GetRecordCount();
    if (insert) {
        if (position != static_cast<UINT>(-1) && static_cast<int>(position) < menuPosition)
            menuPosition = static_cast<int>(position);
        recordIndex = std::max(0, menuPosition - CountForeignLeadingItems());
    }
    // A popup's handle travels in id, and the handle is registered before its record is made.
    if (flags & MF_POPUP)
        RegisterPopup(AsMenu(id), insert ? recordIndex : -1);
    BCMenuData* record = NewRecordAt(recordIndex, 0, 0);
    record->SetWideText(text);
    // Popups and separators get no image.
    if (!(flags & (MF_POPUP | MF_SEPARATOR)))
        SetRecordImage(record, static_cast<UINT>(id), imageResourceId);
    record->flags = flags;
    record->commandId = id;
    // The record's address is the owner-draw item data, so the record must live as long as the
    // item.
    BOOL ok = insert ? ::InsertMenu(m_hMenu, static_cast<UINT>(menuPosition), flags | MF_BYPOSITION, id,
                                    reinterpret_cast<LPCSTR>(record))
                     : ::AppendMenu(m_hMenu, flags, id, reinterpret_cast<LPCSTR>(record));
    // In a menu loaded from a resource, the top-level popups are set back to plain text items
    // after each addition.
    if (builtFromResource)
        SyncTopLevelItems();
    return ok;
}

// Adds the item without a resource image, then gives its own copy of the image to the first item
// of that command found depth first below this menu.
BOOL BCMenu::AddItemWithList(UINT position, bool insert, const WCHAR* text, UINT flags, UINT_PTR id,
                             CImageList* images, int ownImageIndex) {
    if (!AddItem(position, insert, text, flags, id, -1))
        return FALSE;
    int index = -1;
    BCMenu* owner = FindItemOwner(static_cast<UINT>(id), index);
    if (owner && id != 0)
        owner->SetRecordOwnImage(owner->GetRecord(index), images, ownImageIndex);
    return TRUE;
}

BOOL BCMenu::AppendOwnerDrawItem(const WCHAR* text, UINT flags, UINT_PTR id, int imageResourceId) {
    return AddItem(0, false, text, flags, id, imageResourceId);
}

BOOL BCMenu::AppendOwnerDrawItem(const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images, int ownImageIndex) {
    return AddItemWithList(0, false, text, flags, id, images, ownImageIndex);
}

// The bitmap is added to a temporary list at the current image size, masked with the 3D face
// colour. The record copies the image, so the temporary list may go when this call returns.
BOOL BCMenu::AppendOwnerDrawItem(const WCHAR* text, UINT flags, UINT_PTR id, CBitmap* bitmap) {
    CSize size = GetImageSize();
    CImageList temporary;
    temporary.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
    if (bitmap)
        temporary.Add(bitmap, GetSysColor(COLOR_3DFACE));
    return AddItemWithList(0, false, text, flags, id, bitmap ? &temporary : nullptr, 0);
}

// The ANSI overloads convert through the ANSI code page and keep a null text null.
BOOL BCMenu::AppendOwnerDrawItem(LPCSTR text, UINT flags, UINT_PTR id, int imageResourceId) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return AppendOwnerDrawItem(text ? wide.c_str() : nullptr, flags, id, imageResourceId);
}

BOOL BCMenu::AppendOwnerDrawItem(LPCSTR text, UINT flags, UINT_PTR id, CImageList* images, int ownImageIndex) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return AppendOwnerDrawItem(text ? wide.c_str() : nullptr, flags, id, images, ownImageIndex);
}

BOOL BCMenu::AppendOwnerDrawItem(LPCSTR text, UINT flags, UINT_PTR id, CBitmap* bitmap) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return AppendOwnerDrawItem(text ? wide.c_str() : nullptr, flags, id, bitmap);
}

// The returned child BCMenu is owned by this menu: DestroyMenu deletes it through popupHandles.
// Returns null when the platform popup cannot be created.
BCMenu* BCMenu::AppendPopup(const WCHAR* text) {
    HMENU handle = ::CreatePopupMenu();
    if (!handle)
        return nullptr;
    BCMenu* sub = NewSubMenu(handle);
    // The popup's handle serves as its command id.
    AppendOwnerDrawItem(text, MF_POPUP, AsId(handle), -1);
    return sub;
}

BCMenu* BCMenu::AppendPopup(LPCSTR text) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return AppendPopup(text ? wide.c_str() : nullptr);
}

BOOL BCMenu::InsertOwnerDrawItem(UINT position, const WCHAR* text, UINT flags, UINT_PTR id, int imageResourceId) {
    return AddItem(position, true, text, flags, id, imageResourceId);
}

BOOL BCMenu::InsertOwnerDrawItem(UINT position, const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images,
                                 int ownImageIndex) {
    return AddItemWithList(position, true, text, flags, id, images, ownImageIndex);
}

BOOL BCMenu::InsertOwnerDrawItem(UINT position, LPCSTR text, UINT flags, UINT_PTR id, int imageResourceId) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return InsertOwnerDrawItem(position, text ? wide.c_str() : nullptr, flags, id, imageResourceId);
}

BOOL BCMenu::InsertOwnerDrawItem(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CImageList* images,
                                 int ownImageIndex) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return InsertOwnerDrawItem(position, text ? wide.c_str() : nullptr, flags, id, images, ownImageIndex);
}

// ---- modifying items ----

namespace {

// Gives one record the new text and installs it at its own place in its menu.
template <class ApplyImage>
void ModifyRecordAt(BCMenu* owner, int index, const WCHAR* text, UINT id, ApplyImage&& applyImage) {
    BCMenuData* record = owner->GetRecord(index);
    if (text)
        record->SetWideText(text);
    applyImage(owner, record);
    // MF_BYPOSITION is cleared and MF_OWNERDRAW set; the caller adds MF_BYPOSITION again for its
    // own ModifyMenu call. A null text keeps the record's old text.
    record->flags = (record->flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
    record->commandId = id;
}

}  // namespace

template <class ApplyImage>
static BOOL ModifyEveryItem(BCMenu* menu, const WCHAR* text, UINT id, ApplyImage&& applyImage) {
    // Changes every item of the command below menu, in the order FindItemOwner finds them. done
    // holds the (menu, index) pairs already handled, so FindNextItemOwner skips them. Returns
    // FALSE, after storing the record, when no item has the command.
    int position = -1;
    BCMenu* owner = menu->FindItemOwner(id, position);
    if (!owner) {
        // No item of that command yet: the record waits in this menu's list.
        BCMenuData* record = new BCMenuData;
        menu->itemRecords.Add(record);
        record->SetWideText(text);
        applyImage(menu, record);
        record->flags = MF_OWNERDRAW;
        record->commandId = id;
        return FALSE;
    }
    std::vector<std::pair<BCMenu*, int>> done;
    while (owner) {
        ModifyRecordAt(owner, position, text, id, applyImage);
        BCMenuData* record = owner->GetRecord(position);
        // Each item keeps its own record, so removing one item never leaves another
        // pointing at a freed record.
        ::ModifyMenu(owner->m_hMenu, static_cast<UINT>(position + owner->CountForeignLeadingItems()),
                     record->flags | MF_BYPOSITION, id, reinterpret_cast<LPCSTR>(record));
        done.push_back({owner, position});
        owner = menu->FindNextItemOwner(id, position, done);
    }
    return TRUE;
}

BOOL BCMenu::ModifyOwnerDrawItem(const WCHAR* text, UINT id, int imageResourceId) {
    return ModifyEveryItem(this, text, id, [&](BCMenu* owner, BCMenuData* record) {
        owner->SetRecordImage(record, id, imageResourceId);
    });
}

BOOL BCMenu::ModifyOwnerDrawItem(const WCHAR* text, UINT id, CImageList* images, int ownImageIndex) {
    // The image enters the shared list once, before any item is touched, and every matching record
    // then points at that same shared index.
    int shared = -1;
    if (images && images->GetSafeHandle())
        shared = AddToSharedImages(*images, ownImageIndex, id);
    return ModifyEveryItem(this, text, id, [&](BCMenu*, BCMenuData* record) {
        delete record->ownImages;
        record->ownImages = nullptr;
        record->ownImageIndex = -1;
        record->imageResourceId = -1;
        record->sharedImageIndex = shared;
    });
}

BOOL BCMenu::ModifyOwnerDrawItem(const WCHAR* text, UINT id, CBitmap* bitmap) {
    CSize size = GetImageSize();
    CImageList temporary;
    temporary.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
    if (bitmap)
        temporary.Add(bitmap, GetSysColor(COLOR_3DFACE));
    return ModifyOwnerDrawItem(text, id, bitmap ? &temporary : nullptr, 0);
}

// Draws a rectangle in fill with a one-pixel border into a bitmap of the image size; a hatch of -1
// gives a solid fill, and any other value is a hatch style. A smaller swatch is centred on the
// menu background: a 16×16 image with a 10×10 swatch gives the box (3,3) to (13,13).
BOOL BCMenu::ModifyOwnerDrawItem(const WCHAR* text, UINT id, COLORREF fill, COLORREF border, int hatch,
                                 CSize* size) {
    CSize image = GetImageSize();
    CSize swatch = size ? *size : image;
    CWnd* desktop = CWnd::GetDesktopWindow();
    CDC* screen = desktop->GetDC();
    CDC dc;
    dc.CreateCompatibleDC(screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(screen, image.cx, image.cy);
    CBitmap* old = dc.SelectObject(&bitmap);
    CRect whole(0, 0, image.cx, image.cy);
    CRect box = whole;
    if (swatch.cx < image.cx || swatch.cy < image.cy) {
        COLORREF background = GetSysColor(IsXPThemeActive() ? COLOR_3DFACE : COLOR_MENU);
        dc.FillSolidRect(&whole, background);
        int left = (image.cx - swatch.cx) / 2;
        int top = (image.cy - swatch.cy) / 2;
        box = CRect(left, top, left + swatch.cx, top + swatch.cy);
    }
    CPen pen(PS_SOLID, 1, border);
    CBrush brush;
    if (hatch == -1)
        brush.CreateSolidBrush(fill);
    else
        brush.CreateHatchBrush(hatch, fill);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&box);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    // The bitmap is deselected before it is used as an image source, and the screen DC is
    // released.
    dc.SelectObject(old);
    desktop->ReleaseDC(screen);
    return ModifyOwnerDrawItem(text, id, &bitmap);
}

BOOL BCMenu::ModifyOwnerDrawItemA(LPCSTR text, UINT id, int imageResourceId) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return ModifyOwnerDrawItem(text ? wide.c_str() : nullptr, id, imageResourceId);
}

BOOL BCMenu::ModifyOwnerDrawItemA(LPCSTR text, UINT id, CImageList* images, int ownImageIndex) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return ModifyOwnerDrawItem(text ? wide.c_str() : nullptr, id, images, ownImageIndex);
}

BOOL BCMenu::ModifyOwnerDrawItemA(LPCSTR text, UINT id, CBitmap* bitmap) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return ModifyOwnerDrawItem(text ? wide.c_str() : nullptr, id, bitmap);
}

// Changes only the first record whose text equals currentText, searching this menu's records and
// then its popups in position order. A non-negative resource id gives the record its own list
// holding that bitmap; if the load fails, the record keeps no image at all.
BOOL BCMenu::ModifyOwnerDrawItem(const WCHAR* text, const WCHAR* currentText, int imageResourceId) {
    if (!currentText)
        return FALSE;
    std::u16string wanted(currentText);
    // Depth first in position order, as the popups are searched by text.
    std::vector<BCMenu*> pending{this};
    while (!pending.empty()) {
        BCMenu* menu = pending.back();
        pending.pop_back();
        std::vector<BCMenu*> children;
        for (int i = 0; i < menu->GetRecordCount(); ++i) {
            BCMenuData* record = menu->GetRecord(i);
            // The comparison is exact and case-sensitive over the whole text.
            if (record->text && wanted == record->text) {
                if (text)
                    record->SetWideText(text);
                if (imageResourceId >= 0) {
                    CSize size = GetImageSize();
                    delete record->ownImages;
                    record->ownImages = new CImageList;
                    record->ownImages->Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
                    if (menu->AddResourceImage(*record->ownImages, imageResourceId)) {
                        record->ownImageIndex = 0;
                        record->imageResourceId = imageResourceId;
                    } else {
                        delete record->ownImages;
                        record->ownImages = nullptr;
                        record->ownImageIndex = -1;
                        record->imageResourceId = -1;
                    }
                }
                return TRUE;
            }
            if (record->flags & MF_POPUP)
                if (BCMenu* sub = BCMenuOf(AsMenu(record->commandId)))
                    children.push_back(sub);
        }
        // Pushing the children in reverse makes the first popup come off the stack first.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return FALSE;
}

BOOL BCMenu::ModifyOwnerDrawItemA(LPCSTR text, LPCSTR currentText, int imageResourceId) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    std::u16string current = BCMenuWideFromAnsi(currentText);
    return ModifyOwnerDrawItem(text ? wide.c_str() : nullptr, currentText ? current.c_str() : nullptr,
                               imageResourceId);
}

// By position, the item position becomes a record index by subtracting the foreign leading items.
// By command, the first owning menu found depth first is used. Returns null when the index falls
// outside the owner's records.
BCMenuData* BCMenu::RecordOf(UINT item, UINT flags, BCMenu** owner, int* index) {
    BCMenu* holder = this;
    int at = -1;
    if (flags & MF_BYPOSITION)
        at = static_cast<int>(item) - CountForeignLeadingItems();
    else
        holder = FindItemOwner(item, at);
    if (!holder || at < 0 || at >= holder->GetRecordCount())
        return nullptr;
    if (owner)
        *owner = holder;
    if (index)
        *index = at;
    return holder->GetRecord(at);
}

BOOL BCMenu::SetItemText(UINT id, const WCHAR* text, UINT flags) {
    BCMenu* owner = nullptr;
    int index = -1;
    BCMenuData* record = RecordOf(id, flags, &owner, &index);
    if (!record)
        return FALSE;
    record->SetWideText(text);
    if (!(record->flags & MF_OWNERDRAW)) {
        // A plain top-level item shows its text itself.
        CString ansi = BCMenuAnsiFromWide(text);
        ::ModifyMenu(owner->m_hMenu, static_cast<UINT>(index + owner->CountForeignLeadingItems()),
                     record->flags | MF_BYPOSITION, record->commandId, ansi);
    }
    return TRUE;
}

BOOL BCMenu::SetItemText(UINT id, LPCSTR text, UINT flags) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return SetItemText(id, text ? wide.c_str() : nullptr, flags);
}

BOOL BCMenu::GetItemText(UINT id, std::u16string& text, UINT flags) {
    BCMenuData* record = RecordOf(id, flags, nullptr, nullptr);
    if (!record)
        return FALSE;
    // An item without text gives an empty string and TRUE.
    const WCHAR* t = record->text;
    text = t ? std::u16string(t) : std::u16string();
    return TRUE;
}

BOOL BCMenu::GetItemText(UINT id, CString& text, UINT flags) {
    std::u16string wide;
    if (!GetItemText(id, wide, flags))
        return FALSE;
    text = BCMenuAnsiFromWide(wide.c_str());
    return TRUE;
}

// ---- finding ----

BCMenu* BCMenu::FindItemOwner(UINT id, int& position) {
    // Depth first in record order: a popup is searched before the items after it, so the first
    // match in display order wins. Separators never match, even when id is 0. position is -1 when
    // nothing matches.
    for (int i = 0; i < GetRecordCount(); ++i) {
        BCMenuData* record = GetRecord(i);
        if (record->flags & MF_POPUP) {
            if (BCMenu* sub = BCMenuOf(AsMenu(record->commandId))) {
                if (BCMenu* owner = sub->FindItemOwner(id, position))
                    return owner;
            }
        } else if (record->commandId == id && !(record->flags & MF_SEPARATOR)) {
            position = i;
            return this;
        }
    }
    position = -1;
    return nullptr;
}

// The same walk as FindItemOwner, but (menu, index) pairs in done are skipped, and position is
// left untouched when no item is left.
BCMenu* BCMenu::FindNextItemOwner(UINT id, int& position, std::vector<std::pair<BCMenu*, int>>& done) {
    for (int i = 0; i < GetRecordCount(); ++i) {
        BCMenuData* record = GetRecord(i);
        if (record->flags & MF_POPUP) {
            if (BCMenu* sub = BCMenuOf(AsMenu(record->commandId)))
                if (BCMenu* owner = sub->FindNextItemOwner(id, position, done))
                    return owner;
        } else if (record->commandId == id && !(record->flags & MF_SEPARATOR)) {
            bool handled = false;
            for (const auto& pair : done)
                if (pair.first == this && pair.second == i)
                    handled = true;
            if (!handled) {
                position = i;
                return this;
            }
        }
    }
    return nullptr;
}

BCMenuData* BCMenu::FindItemRecord(UINT id) {
    int position = -1;
    BCMenu* owner = FindItemOwner(id, position);
    return owner ? owner->GetRecord(position) : nullptr;
}

// A popup's own text is tested before the search goes inside it. A matching popup that has no
// BCMenu object gives null.
BCMenu* BCMenu::GetSubBCMenu(const WCHAR* text) {
    if (!text)
        return nullptr;
    for (int i = 0; i < GetRecordCount(); ++i) {
        BCMenuData* record = GetRecord(i);
        if (!(record->flags & MF_POPUP))
            continue;
        BCMenu* sub = BCMenuOf(AsMenu(record->commandId));
        if (record->text && std::u16string(text) == record->text)
            return sub;
        if (sub)
            if (BCMenu* found = sub->GetSubBCMenu(text))
                return found;
    }
    return nullptr;
}

BCMenu* BCMenu::GetSubBCMenu(LPCSTR text) {
    std::u16string wide = BCMenuWideFromAnsi(text);
    return text ? GetSubBCMenu(wide.c_str()) : nullptr;
}

// Searches only this menu's top level. A popup matches on the text the platform shows or on its
// record's text, and FromHandle returns a temporary CMenu when there is no permanent one.
CMenu* BCMenu::GetSubMenu(LPCSTR text) {
    if (!text)
        return nullptr;
    std::u16string wanted = BCMenuWideFromAnsi(text);
    int count = GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        if (!sub)
            continue;
        CString shown;
        CMenu::GetMenuString(static_cast<UINT>(i), shown, MF_BYPOSITION);
        bool matches = shown == text;
        int index = i - CountForeignLeadingItems();
        if (!matches && index >= 0 && index < GetRecordCount() && GetRecord(index)->text)
            matches = wanted == GetRecord(index)->text;
        if (matches)
            return CMenu::FromHandle(sub);
    }
    return nullptr;
}

// ---- check images, mask colour, toolbar images ----

void BCMenu::LoadCheckImages(int first, int second) {
    // Both ids must be positive. The second id goes into slot 0 and the first into slot 1 of
    // checkBitmapIds, while the image list holds the first at index 0 and the second at index 1.
    if (first <= 0 || second <= 0)
        return;
    checkBitmapIds[0] = second;
    checkBitmapIds[1] = first;
    CSize size = GetImageSize();
    // A borrowed list belongs to the parent, so it is replaced, never cleared.
    if (!checkImages || checkImagesBorrowed) {
        checkImages = new CImageList;
        checkImagesBorrowed = FALSE;
    } else {
        checkImages->DeleteImageList();
    }
    checkImages->Create(size.cx, size.cy, ILC_MASK, 2, 1);
    // Derived images are not wanted here: the list holds the two marks and nothing else.
    BOOL derived = BCMenuGlobals().derivedImages;
    BCMenuGlobals().derivedImages = FALSE;
    bool ok = AddResourceImage(*checkImages, first) && AddResourceImage(*checkImages, second);
    BCMenuGlobals().derivedImages = derived;
    // A failed load leaves the menu with no check images, but the ids stay set.
    if (!ok) {
        delete checkImages;
        checkImages = nullptr;
    }
}

void BCMenu::SetMaskColour(COLORREF colour) {
    maskColour = colour;
    useMaskColour = TRUE;
}

void BCMenu::ClearMaskColour() { useMaskColour = FALSE; }

// Each button whose command appears in the menu tree gets its image from the toolbar bitmap; a
// button image index of 0 falls back to the button's position i. Buttons with command 0 and
// commands not in the menu are skipped.
BOOL BCMenu::AddToolbarImages(UINT toolbarId) {
    ToolbarHost host;
    CToolBar bar;
    if (!bar.Create(host.Parent(), kTemporaryToolbarStyle, kTemporaryToolbarId) || !bar.LoadToolBar(toolbarId)) {
        if (bar.GetSafeHwnd())
            bar.DestroyWindow();
        return FALSE;
    }
    CSize size = GetImageSize();
    CImageList images;
    images.Create(size.cx, size.cy, ILC_COLORDDB | ILC_MASK, 1, 1);
    // The derived images of the well's first image would shift nothing here, but they
    // are not wanted in a list whose indexes are the buttons' images.
    BOOL derived = BCMenuGlobals().derivedImages;
    BCMenuGlobals().derivedImages = FALSE;
    // The toolbar's bitmap is loaded under the toolbar's own resource id.
    BOOL loaded = AddResourceImage(images, static_cast<int>(toolbarId));
    BCMenuGlobals().derivedImages = derived;
    if (!loaded) {
        bar.DestroyWindow();
        return FALSE;
    }
    for (int i = 0; i < bar.GetCount(); ++i) {
        UINT id = 0, style = 0;
        int image = 0;
        bar.GetButtonInfo(i, id, style, image);
        int position = -1;
        if (id == 0 || !FindItemOwner(id, position))
            continue;
        // The cast picks the wide overload, and a null text keeps each item's text.
        ModifyOwnerDrawItem(static_cast<const WCHAR*>(nullptr), id, &images, image > 0 ? image : i);
    }
    bar.DestroyWindow();
    return TRUE;
}

// Tries every id even after a failure; returns TRUE only if all of them succeed.
BOOL BCMenu::AddToolbarImages(const int* ids, int count) {
    BOOL all = TRUE;
    for (int i = 0; i < count; ++i)
        if (!AddToolbarImages(static_cast<UINT>(ids[i])))
            all = FALSE;
    return all;
}

// ---- loading ----

BOOL BCMenu::LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCE(id)); }

// Parses a standard menu template by hand: a 4-byte header whose second word is the number of
// extra bytes to skip, then items of a flags word, a command word unless the item is a popup, and
// a NUL-terminated UTF-16 text. A stack follows the nesting: a popup pushes its child, and an item
// carrying MF_END closes its menu.
BOOL BCMenu::LoadMenu(LPCTSTR name) {
    HINSTANCE module = AfxFindResourceHandle(name, RT_MENU);
    HRSRC resource = FindResource(module, name, RT_MENU);
    if (!resource) {
        module = AfxGetInstanceHandle();
        resource = FindResource(module, name, RT_MENU);
    }
    if (!resource)
        return FALSE;
    HGLOBAL data = LoadResource(module, resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(data));
    DWORD size = SizeofResource(module, resource);
    // Anything shorter than the header is refused before the menu is touched.
    if (!bytes || size < 4)
        return FALSE;

    // Earlier content, records and children are freed before the new handle is attached.
    DestroyMenu();
    if (!Attach(::CreateMenu()))
        return FALSE;

    auto readWord = [&](size_t at) -> WORD { return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8)); };
    // Example: header words 0 and 0 put the first item at byte 4.
    size_t at = 4 + readWord(2);
    std::vector<BCMenu*> menus{this};
    std::vector<bool> ends{false};
    while (!menus.empty() && at + 2 <= size) {
        WORD itemFlags = readWord(at);
        at += 2;
        WORD id = 0;
        // Popup items have no command word in the template; the new popup's handle later fills
        // that slot.
        if (!(itemFlags & MF_POPUP)) {
            if (at + 2 > size)
                break;
            id = readWord(at);
            at += 2;
        }
        std::u16string text;
        while (at + 2 <= size) {
            WCHAR c = static_cast<WCHAR>(readWord(at));
            at += 2;
            if (!c)
                break;
            text.push_back(c);
        }
        // MF_END only steers the parser and is not passed to the menu.
        UINT flags = itemFlags & ~MF_END;
        if (itemFlags & MF_POPUP) {
            // A popup that is the last item of its menu marks that menu to close once the popup's
            // own items end.
            if (itemFlags & MF_END)
                ends.back() = true;
            HMENU handle = ::CreatePopupMenu();
            BCMenu* sub = NewSubMenu(handle);
            menus.back()->AppendOwnerDrawItem(text.c_str(), flags, AsId(handle), -1);
            menus.push_back(sub);
            ends.push_back(false);
        } else {
            menus.back()->AppendOwnerDrawItem(text.c_str(), flags, id, -1);
            if (itemFlags & MF_END)
                ends.back() = true;
            // Each finished menu has its accelerators aligned and is popped, and a popup that
            // ended its parent makes the closing cascade.
            while (!menus.empty() && ends.back()) {
                menus.back()->AlignAccelerators();
                menus.pop_back();
                ends.pop_back();
            }
        }
    }
    // Only the top level is made plain; the popups stay owner-drawn.
    for (int i = 0; i < GetRecordCount(); ++i)
        MakeTopLevelPlain(i, GetRecord(i));
    // From here on, CountForeignLeadingItems looks for items ahead of the records, and AddItem
    // sets top-level popups back to plain text.
    builtFromResource = TRUE;
    return TRUE;
}

// Keeps only MF_BYPOSITION and, for a popup, MF_POPUP. The item then shows its ANSI text instead
// of carrying the record address.
void BCMenu::MakeTopLevelPlain(int position, BCMenuData* record) {
    CString text = BCMenuAnsiFromWide(record->text);
    if (record->flags & MF_POPUP) {
        record->flags = MF_BYPOSITION | MF_POPUP;
        ::ModifyMenu(m_hMenu, static_cast<UINT>(position), record->flags, record->commandId, text);
    } else {
        record->flags = MF_BYPOSITION;
        ::ModifyMenu(m_hMenu, static_cast<UINT>(position), record->flags, record->commandId, text);
    }
}

// For a menu loaded from a resource, counts the items ahead of the first record: it finds the
// first platform item whose shown text equals some record's text and subtracts that record's
// index. Example: position 2 showing the text of record 0 gives 2. Menus not loaded from a
// resource, or with no match, give 0.
int BCMenu::CountForeignLeadingItems() {
    if (!builtFromResource)
        return 0;
    int count = GetMenuItemCount();
    for (int position = 0; position < count; ++position) {
        CString shown;
        CMenu::GetMenuString(static_cast<UINT>(position), shown, MF_BYPOSITION);
        // Platform text is compared after conversion to wide text through the ANSI code page.
        std::u16string wide = BCMenuWideFromAnsi(shown);
        for (int i = 0; i < GetRecordCount(); ++i)
            if (GetRecord(i)->text && wide == GetRecord(i)->text)
                return std::max(0, position - i);
    }
    return 0;
}

// Pairs the platform positions after the foreign items with the records and sets top-level popups
// back to plain text; command items stay owner-drawn.
void BCMenu::SyncTopLevelItems() {
    int foreign = CountForeignLeadingItems();
    int count = GetMenuItemCount();
    for (int position = foreign; position < count; ++position) {
        int index = position - foreign;
        if (index >= GetRecordCount())
            break;
        BCMenuData* record = GetRecord(index);
        if (record->flags & MF_POPUP) {
            CString text = BCMenuAnsiFromWide(record->text);
            record->flags = MF_BYPOSITION | MF_POPUP;
            ::ModifyMenu(m_hMenu, static_cast<UINT>(position), record->flags, record->commandId, text);
        }
    }
}

// ---- synchronisation with items other code added ----

void BCMenu::SyncWithPlatformMenu() {
    // Rebuilds the record list to match the platform menu one item at a time. Each item takes the
    // first unmatched record of its kind (same popup handle, a record of command 0 for a
    // separator, or a command record of the same id), or else a new record.
    for (int i = 0; i < GetRecordCount(); ++i)
        GetRecord(i)->matched = 0;
    // matched marks records already taken, so two items of the same command get two different
    // records.
    auto takeUnmatched = [&](auto&& wanted) -> BCMenuData* {
        for (int i = 0; i < GetRecordCount(); ++i) {
            BCMenuData* record = GetRecord(i);
            if (!record->matched && wanted(record)) {
                record->matched = 1;
                return record;
            }
        }
        return nullptr;
    };
    std::vector<BCMenuData*> ordered;
    int count = GetMenuItemCount();
    for (int position = 0; position < count; ++position) {
        UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
        CString shown;
        CMenu::GetMenuString(static_cast<UINT>(position), shown, MF_BYPOSITION);
        std::u16string wide = BCMenuWideFromAnsi(shown);
        HMENU popup = ::GetSubMenu(m_hMenu, position);
        BCMenuData* record = nullptr;
        if (popup) {
            record = takeUnmatched([&](BCMenuData* r) { return (r->flags & MF_POPUP) && AsMenu(r->commandId) == popup; });
            if (record) {
                // An empty shown text keeps the record's current text.
                if (!shown.IsEmpty())
                    record->SetWideText(wide.c_str());
            } else {
                record = new BCMenuData;
                record->matched = 1;
                record->flags = (state & 0xEF) | kPopupRecordFlags;
                record->commandId = AsId(popup);
                record->SetWideText(wide.c_str());
                ::ModifyMenu(m_hMenu, static_cast<UINT>(position), record->flags, record->commandId,
                             reinterpret_cast<LPCSTR>(record));
            }
        } else if (state & MF_SEPARATOR) {
            // Any unmatched record with command 0 serves a separator, and the item is reinstalled
            // as owner-drawn with it either way.
            record = takeUnmatched([](BCMenuData* r) { return r->commandId == 0; });
            if (!record) {
                record = new BCMenuData;
                record->matched = 1;
                record->SetWideText(u"");
                record->flags = state | kSeparatorRecordFlags;
            }
            ::ModifyMenu(m_hMenu, static_cast<UINT>(position), record->flags | MF_BYPOSITION, 0,
                         reinterpret_cast<LPCSTR>(record));
        } else {
            UINT id = ::GetMenuItemID(m_hMenu, position);
            record = takeUnmatched(
                [&](BCMenuData* r) { return r->commandId == id && !(r->flags & (MF_POPUP | MF_SEPARATOR)); });
            // A matched command record is reinstalled only when the platform shows text for the
            // item; otherwise only its flags change.
            if (record) {
                record->flags = state | kCommandRecordFlags;
                if (!shown.IsEmpty()) {
                    record->SetWideText(wide.c_str());
                    ::ModifyMenu(m_hMenu, static_cast<UINT>(position), record->flags, id,
                                 reinterpret_cast<LPCSTR>(record));
                }
            } else {
                record = new BCMenuData;
                record->matched = 1;
                record->flags = state | kCommandRecordFlags;
                record->commandId = id;
                record->SetWideText(wide.c_str());
                ::ModifyMenu(m_hMenu, static_cast<UINT>(position), record->flags, id,
                             reinterpret_cast<LPCSTR>(record));
            }
        }
        // Every position yields exactly one record, so the new list is in menu order and as long
        // as the menu.
        ordered.push_back(record);
    }
    // Records no item took, such as those whose items other code removed, are freed.
    for (int i = 0; i < GetRecordCount(); ++i)
        if (!GetRecord(i)->matched)
            delete GetRecord(i);
    itemRecords.RemoveAll();
    for (BCMenuData* record : ordered)
        itemRecords.Add(record);
}

// ---- accelerators and mnemonics ----

void BCMenu::AlignAccelerators() {
    // Pads the text before each tab with spaces until its width in the menu font reaches the
    // widest text before a tab plus one space, so the parts after the tabs line up. In the XP
    // look, both align settings must be on.
    const BCMenuSettings& s = BCMenuGlobals();
    if (UsesXPLook() && (!s.alignAccelerators || !s.alignAcceleratorsXP))
        return;
    BCMenuFontDC dc;
    auto extent = [&](const std::u16string& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc.Handle(), text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    };
    int target = 0;
    for (int i = 0; i < GetRecordCount(); ++i) {
        const WCHAR* t = GetRecord(i)->text;
        std::u16string text = t ? t : u"";
        // Texts without a tab also count toward the target width.
        target = std::max(target, static_cast<int>(extent(text.substr(0, text.find(u'\t')) + u" ")));
    }
    for (int i = 0; i < GetRecordCount(); ++i) {
        const WCHAR* t = GetRecord(i)->text;
        if (!t)
            continue;
        std::u16string text(t);
        size_t tab = text.find(u'\t');
        if (tab == std::u16string::npos)
            continue;
        std::u16string before = text.substr(0, tab);
        // Spaces are added one at a time until the width reaches the target; a text already that
        // wide is rewritten unchanged.
        while (extent(before) < target)
            before.push_back(u' ');
        GetRecord(i)->SetWideText((before + text.substr(tab)).c_str());
    }
}

// Answers a mnemonic key for a BCMenu popup by executing the first record whose text contains "&"
// followed by the key, with A to Z lowered on both sides. The records are resynchronised first
// when their count differs from the item count, because the returned index is taken as the item
// position. Other menus, and keys with no match, give 0.
LRESULT BCMenu::HandleMenuChar(UINT key, UINT flags, CMenu* menu) {
    if (!menu || !menu->IsKindOf(RUNTIME_CLASS(BCMenu)) || !(flags & MF_POPUP))
        return 0;
    auto* bc = static_cast<BCMenu*>(menu);
    if (bc->GetMenuItemCount() != bc->GetRecordCount())
        bc->SyncWithPlatformMenu();
    // Example: the key 'F' gives the pattern "&f", which matches "&File" once that text is
    // lowered.
    std::u16string pattern = u"&";
    pattern.push_back(LowerAscii(static_cast<WCHAR>(key)));
    for (int i = 0; i < bc->GetRecordCount(); ++i)
        if (Lowered(bc->GetRecord(i)->text).find(pattern) != std::u16string::npos)
            return MAKELRESULT(i, MNC_EXECUTE);
    return 0;
}

// ---- removing and destroying ----

BOOL BCMenu::RemoveMenu(UINT position, UINT flags) { return TakeOutItem(position, flags, false); }

BOOL BCMenu::DeleteMenu(UINT position, UINT flags) { return TakeOutItem(position, flags, true); }

// Shared by RemoveMenu and DeleteMenu, with destroy choosing the platform call. By command, the
// item is found in the tree and handled by position in its owner, and an unknown command goes
// straight to the platform. By position, the matching record is dropped before the platform item.
BOOL BCMenu::TakeOutItem(UINT position, UINT flags, bool destroy) {
    auto platformCall = [&](HMENU menu, UINT item, UINT how) {
        return destroy ? ::DeleteMenu(menu, item, how) : ::RemoveMenu(menu, item, how);
    };
    if (!(flags & MF_BYPOSITION)) {
        int index = -1;
        BCMenu* owner = FindItemOwner(position, index);
        if (!owner)
            return platformCall(m_hMenu, position, flags);
        return owner->TakeOutItem(static_cast<UINT>(index + owner->CountForeignLeadingItems()), MF_BYPOSITION,
                                  destroy);
    }
    // Positions count the foreign leading items; records do not.
    int index = static_cast<int>(position) - CountForeignLeadingItems();
    UINT state = ::GetMenuState(m_hMenu, position, MF_BYPOSITION);
    HMENU popup = ::GetSubMenu(m_hMenu, static_cast<int>(position));
    // A popup is unregistered, emptied from its last item, stripped of its record and taken out.
    // Its BCMenu is detached before deletion, so deleting the object does not destroy the handle.
    if (popup) {
        for (INT_PTR i = popupHandles.GetSize() - 1; i >= 0; --i)
            if (popupHandles[i] == popup)
                popupHandles.RemoveAt(i);
        RemoveFromRegistry(popup);
        BCMenu* sub = BCMenuOf(popup);
        if (sub)
            for (int i = sub->GetMenuItemCount() - 1; i >= 0; --i)
                sub->TakeOutItem(static_cast<UINT>(i), MF_BYPOSITION, destroy);
        for (int i = 0; i < GetRecordCount(); ++i)
            if (AsMenu(GetRecord(i)->commandId) == popup && (GetRecord(i)->flags & MF_POPUP)) {
                DeleteRecord(i);
                break;
            }
        // The platform item goes only after its sub-items and its record, while position still
        // points at it.
        BOOL ok = platformCall(m_hMenu, position, MF_BYPOSITION);
        if (sub) {
            sub->Detach();
            delete sub;
        }
        return ok;
    }
    if (state & MF_SEPARATOR) {
        // Deleting keeps a separator record that carries text.
        if (index >= 0 && index < GetRecordCount() && (!destroy || WideLength(GetRecord(index)->text) == 0))
            DeleteRecord(index);
    } else if (state != 0xFFFFFFFF) {
        UINT id = ::GetMenuItemID(m_hMenu, static_cast<int>(position));
        for (int i = 0; i < GetRecordCount(); ++i)
            if (GetRecord(i)->commandId == id && !(GetRecord(i)->flags & (MF_POPUP | MF_SEPARATOR))) {
                DeleteRecord(i);
                break;
            }
    }
    return platformCall(m_hMenu, position, MF_BYPOSITION);
}

// Frees each child BCMenu in popupHandles (each child destroys its own children), every record,
// and the check images unless they are borrowed, then destroys the platform handle.
BOOL BCMenu::DestroyMenu() {
    if (m_hMenu)
        RemoveFromRegistry(m_hMenu);
    for (INT_PTR i = popupHandles.GetSize() - 1; i >= 0; --i) {
        HMENU popup = popupHandles[i];
        RemoveFromRegistry(popup);
        if (BCMenu* sub = BCMenuOf(popup))
            delete sub;
    }
    popupHandles.RemoveAll();
    for (int i = 0; i < GetRecordCount(); ++i)
        delete GetRecord(i);
    itemRecords.RemoveAll();
    // Borrowed check images belong to the parent menu.
    if (!checkImagesBorrowed)
        delete checkImages;
    checkImages = nullptr;
    checkImagesBorrowed = FALSE;
    return CMenu::DestroyMenu();
}

// Looks the item up by command id and treats an item that has a checked-state bitmap as a radio
// item.
BOOL BCMenu::IsRadioItem(HMENU menu, UINT id) {
    MENUITEMINFO info{};
    info.cbSize = 44;
    info.fMask = MIIM_CHECKMARKS;
    if (!::GetMenuItemInfo(menu, id, FALSE, &info))
        return FALSE;
    return info.hbmpChecked != nullptr;
}
