// The owner-drawn menu: every item of a menu tree carries its own record (wide text,
// command, flags, image) and is measured and drawn by the menu itself, with images
// taken from toolbar and bitmap resources into one image list the process shares.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "afxcmn.h"
#include "afxext.h"
#include "afxtempl.h"
#include "afxwin.h"

// One item's record; its address is the item data the platform menu keeps.
class BCMenuData {
public:
    BCMenuData() = default;
    ~BCMenuData();
    BCMenuData(const BCMenuData&) = delete;
    BCMenuData& operator=(const BCMenuData&) = delete;

    // A null text leaves the record without text.
    void SetWideText(const WCHAR* newText);
    void SetAnsiText(LPCSTR newText);
    const WCHAR* GetWideText() const { return text; }
    CString GetAnsiText() const;

    WCHAR* text = nullptr;
    int ownImageIndex = -1;
    int sharedImageIndex = -1;
    int imageResourceId = -1;
    UINT flags = 0;
    UINT_PTR commandId = 0;
    int matched = 0;
    CImageList* ownImages = nullptr;
    void* userData = nullptr;
};

// Shell classes of GetWindowsVersionClass.
enum BCMenuShellClass {
    kShellWin32s = 0,
    kShellNT = 1,
    kShellWin95 = 2,
    kShellWin98 = 3,
    kShellWinME = 4,
    kShellNT4 = 5,
    kShellWin2000 = 6,
    kShellWinXP = 7,
};
int GetWindowsVersionClass();

// Text conversions between the wide records and the ANSI code page; buffers are sized
// by asking the conversion first, so no character is ever cut.
std::u16string BCMenuWideFromAnsi(LPCSTR text);
CString BCMenuAnsiFromWide(const WCHAR* text);

class BCMenu : public CMenu {
    DECLARE_DYNAMIC(BCMenu)
public:
    BCMenu();
    ~BCMenu() override;

    // Loading.
    virtual BOOL LoadMenu(UINT id);
    virtual BOOL LoadMenu(LPCTSTR name);
    virtual BOOL DestroyMenu();

    // Painting (bc_menu_draw.cpp).
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;

    // Registries and process-wide settings.
    static BOOL IsRegisteredMenu(CMenu* menu);
    static BOOL IsRegisteredHandle(HMENU menu);
    static void UpdateOwnerDrawItems(CMenu* menu);
    static LRESULT HandleMenuChar(UINT key, UINT flags, CMenu* menu);
    static void SetImageSize(int cx, int cy);
    static CSize GetImageSize();
    static void SetDrawStyle(int style);
    static BOOL IsWindowsClassicTheme();
    static BOOL IsXPThemeActive();
    static BOOL UsesXPLook();
    // Forgets the cached theme test (tests change the registry between runs).
    static void ResetThemeCache();
    static CImageList* SharedImages();
    static int SharedImageCount();
    static UINT SharedImageCommand(int index);
    static BOOL HasDerivedImages(int index);

    // Item operations; the ANSI forms convert and call the wide ones.
    BOOL AppendOwnerDrawItem(const WCHAR* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, int imageResourceId = -1);
    BOOL AppendOwnerDrawItem(const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images, int ownImageIndex);
    BOOL AppendOwnerDrawItem(const WCHAR* text, UINT flags, UINT_PTR id, CBitmap* bitmap);
    BOOL AppendOwnerDrawItem(LPCSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0, int imageResourceId = -1);
    BOOL AppendOwnerDrawItem(LPCSTR text, UINT flags, UINT_PTR id, CImageList* images, int ownImageIndex);
    BOOL AppendOwnerDrawItem(LPCSTR text, UINT flags, UINT_PTR id, CBitmap* bitmap);
    BCMenu* AppendPopup(const WCHAR* text);
    BCMenu* AppendPopup(LPCSTR text);
    BOOL InsertOwnerDrawItem(UINT position, const WCHAR* text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0,
                             int imageResourceId = -1);
    BOOL InsertOwnerDrawItem(UINT position, const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images,
                             int ownImageIndex);
    BOOL InsertOwnerDrawItem(UINT position, LPCSTR text, UINT flags = MF_OWNERDRAW, UINT_PTR id = 0,
                             int imageResourceId = -1);
    BOOL InsertOwnerDrawItem(UINT position, LPCSTR text, UINT flags, UINT_PTR id, CImageList* images,
                             int ownImageIndex);
    BOOL ModifyOwnerDrawItem(const WCHAR* text, UINT id, int imageResourceId = -1);
    BOOL ModifyOwnerDrawItem(const WCHAR* text, UINT id, CImageList* images, int ownImageIndex);
    BOOL ModifyOwnerDrawItem(const WCHAR* text, UINT id, CBitmap* bitmap);
    BOOL ModifyOwnerDrawItem(const WCHAR* text, UINT id, COLORREF fill, COLORREF border, int hatch = -1,
                             CSize* size = nullptr);
    BOOL ModifyOwnerDrawItemA(LPCSTR text, UINT id, int imageResourceId = -1);
    BOOL ModifyOwnerDrawItemA(LPCSTR text, UINT id, CImageList* images, int ownImageIndex);
    BOOL ModifyOwnerDrawItemA(LPCSTR text, UINT id, CBitmap* bitmap);
    BOOL ModifyOwnerDrawItem(const WCHAR* text, const WCHAR* currentText, int imageResourceId);
    BOOL ModifyOwnerDrawItemA(LPCSTR text, LPCSTR currentText, int imageResourceId);
    BOOL SetItemText(UINT id, const WCHAR* text, UINT flags = MF_BYCOMMAND);
    BOOL SetItemText(UINT id, LPCSTR text, UINT flags = MF_BYCOMMAND);
    BOOL GetItemText(UINT id, CString& text, UINT flags = MF_BYCOMMAND);
    BOOL GetItemText(UINT id, std::u16string& text, UINT flags = MF_BYCOMMAND);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    BCMenu* FindItemOwner(UINT id, int& position);
    // The next item of command `id` in the tree that is not one of the (menu, position)
    // pairs already handled.
    BCMenu* FindNextItemOwner(UINT id, int& position, std::vector<std::pair<BCMenu*, int>>& done);
    // Items the frame put in front of a loaded menu bar's own (a maximised child's
    // system menu).
    int CountForeignLeadingItems();
    BCMenuData* FindItemRecord(UINT id);
    void LoadCheckImages(int first, int second);
    void SetMaskColour(COLORREF colour);
    void ClearMaskColour();
    void SetDisabledImageStyle() { disabledImageStyle = TRUE; }
    void ClearDisabledImageStyle() { disabledImageStyle = FALSE; }
    BOOL AddToolbarImages(UINT toolbarId);
    BOOL AddToolbarImages(const int* ids, int count);
    BCMenu* GetSubBCMenu(const WCHAR* text);
    BCMenu* GetSubBCMenu(LPCSTR text);
    CMenu* GetSubMenu(LPCSTR text);
    CMenu* GetSubMenu(int position) const { return CMenu::GetSubMenu(position); }

    int GetRecordCount() const { return static_cast<int>(itemRecords.GetSize()); }
    BCMenuData* GetRecord(int index) const { return itemRecords.GetAt(index); }
    BOOL IsBuiltFromResource() const { return builtFromResource; }
    CImageList* GetCheckImages() const { return checkImages; }

    // Image transformations (bc_menu_draw.cpp), each on a bitmap of the image size.
    static void FadeImage(CBitmap& bitmap);
    static void ShadowImage(CBitmap& bitmap);
    static void DisabledImage(CBitmap& bitmap, COLORREF background);
    static void RemapLightGrey(CBitmap& bitmap);
    static void ImageToBitmap(CDC* dc, CImageList* list, int index, CBitmap& bitmap);

protected:
    BOOL AddItem(UINT position, bool insert, const WCHAR* text, UINT flags, UINT_PTR id, int imageResourceId);
    BOOL AddItemWithList(UINT position, bool insert, const WCHAR* text, UINT flags, UINT_PTR id, CImageList* images,
                         int ownImageIndex);
    BCMenuData* NewRecordAt(int index, UINT flags, UINT_PTR id);
    void SetRecordImage(BCMenuData* record, UINT id, int imageResourceId);
    void SetRecordOwnImage(BCMenuData* record, CImageList* images, int index);
    BOOL AddResourceImage(CImageList& list, int resourceId);
    static int AddToSharedImages(CImageList& list, int index, UINT id);
    static void AddDerivedImages(CImageList& target, HICON icon);
    BCMenu* NewSubMenu(HMENU handle);
    void RegisterPopup(HMENU popup, int at);
    void SyncTopLevelItems();
    void MakeTopLevelPlain(int position, BCMenuData* record);
    void SyncWithPlatformMenu();
    void AlignAccelerators();
    void DeleteRecord(int index);
    // The record of an item by position or by command (searching the sub-menus).
    BCMenuData* RecordOf(UINT item, UINT flags, BCMenu** owner, int* index);
    // RemoveMenu and DeleteMenu: the records follow the items taken out.
    BOOL TakeOutItem(UINT position, UINT flags, bool destroy);
    BOOL IsRadioItem(HMENU menu, UINT id);

    // Drawing parts (bc_menu_draw.cpp).
    void DrawItemClassic(LPDRAWITEMSTRUCT lpDIS);
    void DrawItemXP(LPDRAWITEMSTRUCT lpDIS);
    void DrawEmbossedImage(CDC* dc, CImageList* list, int index, CPoint at, COLORREF background, int derivedIndex);

public:
    CTypedPtrArray<CPtrArray, BCMenuData*> itemRecords;
    CTypedPtrArray<CPtrArray, HMENU> popupHandles;
    COLORREF maskColour = RGB(192, 192, 192);
    BOOL useMaskColour = FALSE;
    BOOL disabledImageStyle = FALSE;
    CImageList* checkImages = nullptr;
    BOOL checkImagesBorrowed = FALSE;
    int checkBitmapIds[2] = {-1, -1};
    BOOL iconMode = FALSE;
    BOOL builtFromResource = FALSE;
};
