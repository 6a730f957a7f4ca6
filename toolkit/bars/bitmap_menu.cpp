/*
 * Owner-drawn menus whose measuring and painting are handed to the current menu skin, or to a
 * process-wide Classic skin when none is set, together with a popup window that shows such a menu
 * for customizing: selecting an item, an insert mark, a right-click menu of edit commands and a
 * drag delay. COXBitmapMenu and COXBitmapMenuPopupWnd point at each other; TrackMenu links them
 * and registers the menu's drop target on the window, and Unlink revokes it and clears the menu's
 * back pointer. CalcExtents must run before items are measured, because MeasureItem builds every
 * width from the extents it stores. Items can also come from a byte stream of records, parsed
 * completely within depth and count bounds before any is inserted. The file also updates command
 * UI for owner-drawn items whose text lives in COXItemInfo, and covers a toolbar button with a
 * shadow window while its menu is tracked from the bar.
 */
#include "toolkit/bars/bitmap_menu.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

// These make DYNAMIC_DOWNCAST work on both classes; CalcMenuSize, InsertItems and
// CBitmapMenuCmdUI::SetText rely on it.
IMPLEMENT_DYNAMIC(COXBitmapMenu, CMenu)
IMPLEMENT_DYNAMIC(COXBitmapMenuPopupWnd, CWnd)

namespace {

// An item id of either 0 or 0xFFFF is treated as a separator by IsSeparatorID.
constexpr UINT kSeparatorID = 0;
constexpr UINT kSeparatorID2 = 0xFFFF;
// A stream record with this id opens a nested level of records, inserted as a popup.
constexpr UINT kPopupStreamID = 0xFFFFFFFF;
// Item streams come from outside the menu (a drag of the customize pages, a stored
// menu): bounds that keep a damaged one from exhausting the stack or the menu.
constexpr int kMaxStreamDepth = 16;
// Counted over every level together, because ReadLevel shares one counter across its recursion.
constexpr int kMaxStreamItems = 1000;
// These bytes follow each record's text and are skipped without being read.
constexpr int kUnusedStreamBytes = 5;
// The popup's size when no item has a size to give it.
constexpr int kEmptyBodyWidth = 50;
constexpr int kEmptyBodyHeight = 18;
// The drop shadow beside and below a button whose menu is open.
constexpr int kShadowWidth = 4;
constexpr UINT kRedrawItemFlags = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;  // 0x105
// Commands in this range get no customize context menu.
constexpr UINT kFirstRecentFileID = 0xE110;
constexpr UINT kLastRecentFileID = 0xE11F;
// Non-popup commands from here upward also get no customize context menu.
constexpr UINT kFirstWindowListID = 0xFF00;

bool IsSeparatorID(UINT nID) { return nID == kSeparatorID || nID == kSeparatorID2; }

// The system's procedure of the popup menu window class, which the skins hand every
// message on to.
WNDPROC g_pfnSystemMenuProc = nullptr;

// The skin is looked up on every message, so a change of skin takes effect without registering the
// class again; the system's procedure is passed along for the skin to forward to.
LRESULT CALLBACK MenuWindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    return COXBitmapMenu::GetMenuSkin()->PopupWindowProc(g_pfnSystemMenuProc, hWnd, nMsg, wParam, lParam);
}

// The program's own "#32768" class: the system's, without its drop shadow (the skins
// draw their own) and saving the bits under it, going through the menu skin.
void RegisterMenuWindowClass() {
    // Every COXBitmapMenu constructor calls this, but the class is registered once per process; if
    // the system class cannot be read the lambda still returns normally and is not tried again.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEX wc{};
        wc.cbSize = sizeof(wc);
        if (!::GetClassInfoEx(nullptr, "#32768", &wc))
            return;
        g_pfnSystemMenuProc = wc.lpfnWndProc;
        // The drop shadow flag is cleared and CS_SAVEBITS added, keeping the rest of the system
        // class's style.
        wc.style = (wc.style & ~static_cast<UINT>(CS_DROPSHADOW)) | CS_SAVEBITS;
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpfnWndProc = MenuWindowProc;
        ::RegisterClassEx(&wc);
    });
}

// The process-wide Classic skin. Open popups and other bitmap menus paint with it while
// a menu is destroyed (the expander deletes menus inside the menu loop), so it lives as
// long as the process instead of going with any one menu.
COXMenuSkin* SharedClassicSkin() {
    // A function-local static, built on first use and destroyed only at process exit.
    static std::unique_ptr<COXMenuSkinClassic> s_skin = std::make_unique<COXMenuSkinClassic>();
    return s_skin.get();
}

// The caller's CFont owns the new font, so the returned handle is valid only as long as that
// object lives and is not deleted.
HFONT MenuFont(BOOL bBold, CFont& font) {
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof(ncm);
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    if (bBold)
        ncm.lfMenuFont.lfWeight = FW_BOLD;
    font.CreateFontIndirect(&ncm.lfMenuFont);
    return static_cast<HFONT>(font.GetSafeHandle());
}

// The size of an item's image, or 0 by 0 when it has none.
CSize ImageSize(const ItemInfo* pImage) {
    // Zero is returned for a null item, a missing image list, a negative index or a failed lookup;
    // otherwise the size is the image's rectangle.
    IMAGEINFO info{};
    if (pImage == nullptr || pImage->m_pImageList == nullptr || pImage->m_nImageIndex < 0 ||
        !pImage->m_pImageList->GetImageInfo(pImage->m_nImageIndex, &info))
        return CSize(0, 0);
    return CSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
}

// The item at a position measured as the menu's owner would measure it.
MEASUREITEMSTRUCT MeasureAt(CMenu* pMenu, int nPosition, UINT* pType = nullptr) {
    // Only the id, the data and the type are asked for, with no text buffer; if the call fails the
    // fields stay zero and the item is measured as id 0 with no data.
    MENUITEMINFO mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_ID | MIIM_DATA | MIIM_TYPE;
    ::GetMenuItemInfo(pMenu->m_hMenu, static_cast<UINT>(nPosition), TRUE, &mii);
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_MENU;
    mis.itemID = mii.wID;
    mis.itemData = mii.dwItemData;
    // MeasureItem is virtual, so a COXBitmapMenu measures with its own rules while another CMenu
    // measures with its own.
    pMenu->MeasureItem(&mis);
    if (pType != nullptr)
        *pType = mii.fType;
    return mis;
}

// Little-endian reading of a stream that knows its end.
class StreamReader {
public:
    // A null pointer is given a length of 0, so every read on it fails.
    StreamReader(const BYTE* pData, UINT nSize) : m_pData(pData), m_nLeft(pData != nullptr ? nSize : 0) {}
    // Reads four bytes, lowest first: the bytes 01 E1 00 00 give 0xE101; fewer than four left
    // fails without moving.
    bool ReadWord(UINT& nValue) {
        if (m_nLeft < 4)
            return false;
        nValue = static_cast<UINT>(m_pData[0]) | static_cast<UINT>(m_pData[1]) << 8 |
                 static_cast<UINT>(m_pData[2]) << 16 | static_cast<UINT>(m_pData[3]) << 24;
        Skip(4);
        return true;
    }
    // The text must end in a zero byte within what is left; without one nothing is consumed, and
    // on success the terminator is skipped too.
    bool ReadText(CString& strText) {
        const BYTE* pEnd = static_cast<const BYTE*>(std::memchr(m_pData, 0, m_nLeft));
        if (pEnd == nullptr)
            return false;
        const UINT nLength = static_cast<UINT>(pEnd - m_pData);
        strText = CString(reinterpret_cast<const char*>(m_pData), static_cast<int>(nLength));
        Skip(nLength + 1);
        return true;
    }
    // Fails without moving when fewer bytes are left than asked for.
    bool Skip(UINT nBytes) {
        if (m_nLeft < nBytes)
            return false;
        m_pData += nBytes;
        m_nLeft -= nBytes;
        return true;
    }

private:
    const BYTE* m_pData;
    UINT m_nLeft;
};

// One level of records; FALSE on any overrun or when the bounds are passed.
bool ReadLevel(StreamReader& reader, std::vector<COXStreamItem>& items, int nDepth, int& nCount) {
    if (nDepth > kMaxStreamDepth)
        return false;
    for (;;) {
        COXStreamItem item;
        UINT nFollow = 0;
        // The count is raised before each record is read, so the 1001st record at any depth fails
        // the whole stream.
        if (++nCount > kMaxStreamItems || !reader.ReadWord(item.nID) || !reader.ReadText(item.strText) ||
            !reader.Skip(kUnusedStreamBytes) || !reader.ReadWord(nFollow))
            return false;
        if (item.nID == kPopupStreamID && nFollow != 0 && !ReadLevel(reader, item.children, nDepth + 1, nCount))
            return false;
        // An item is kept only after its children have all been read.
        items.push_back(std::move(item));
        if (nFollow == 0 || nFollow == 2)
            return true;
    }
}

// An empty text of a command takes the command's string, or its part after the first
// newline (the tooltip part stays out of the menu).
CString CommandText(UINT nID) {
    // For example a string "Opens a file\nOpen" gives "Open"; a string without a newline is used
    // whole, and a missing string gives empty text.
    CString strText;
    if (strText.LoadString(nID)) {
        const int nNewline = strText.Find('\n');
        if (nNewline >= 0)
            strText = strText.Mid(nNewline + 1);
    }
    return strText;
}

// Items go in at consecutive positions from nPosition, so the stream's order is kept.
void InsertStreamItems(const std::vector<COXStreamItem>& items, HMENU hMenu, int nPosition,
                       COXBitmapMenuOrganizer* pOrganizer) {
    for (const COXStreamItem& item : items) {
        // Only commands take their text from the string table; separators and popups keep the text
        // the stream gave them.
        const CString strText =
            item.strText.IsEmpty() && item.nID != 0 && item.nID != kPopupStreamID ? CommandText(item.nID) : item.strText;
        if (item.nID == kPopupStreamID) {
            // Each popup is handed to the organizer when there is one and filled from position 0
            // before it is inserted into its parent.
            HMENU hPopup = ::CreatePopupMenu();
            if (pOrganizer != nullptr)
                pOrganizer->AddCreatedPopupMenu(hPopup);
            InsertStreamItems(item.children, hPopup, 0, pOrganizer);
            ::InsertMenu(hMenu, static_cast<UINT>(nPosition), MF_POPUP | MF_BYPOSITION,
                         reinterpret_cast<UINT_PTR>(hPopup), strText);
        } else if (item.nID == 0) {
            ::InsertMenu(hMenu, static_cast<UINT>(nPosition), MF_SEPARATOR | MF_BYPOSITION, 0, nullptr);
        } else {
            ::InsertMenu(hMenu, static_cast<UINT>(nPosition), MF_STRING | MF_BYPOSITION, item.nID, strText);
        }
        ++nPosition;
    }
}

COXBitmapMenuOrganizer* MainOrganizer() {
    CWnd* pMainWnd = AfxGetMainWnd();
    // Null when there is no main window or no organizer for it; callers then fall back to plain
    // behaviour.
    return pMainWnd != nullptr ? COXBitmapMenuOrganizer::FindOrganizer(pMainWnd->GetSafeHwnd()) : nullptr;
}

}  // namespace

// The stream is read into a local vector and moved into items only on success, so a damaged stream
// leaves the caller's vector as it was.
BOOL ReadMenuItemStream(const BYTE* pData, UINT nSize, std::vector<COXStreamItem>& items) {
    StreamReader reader(pData, nSize);
    std::vector<COXStreamItem> read;
    int nCount = 0;
    if (!ReadLevel(reader, read, 1, nCount))
        return FALSE;
    items = std::move(read);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// COXBitmapMenu

COXBitmapMenu::COXBitmapMenu() { RegisterMenuWindowClass(); }

// The item infos and stacked popup windows are owned by the menu and deleted here; the popup
// window is hidden only if it still shows this menu, and the drop target is revoked before the
// menu handle goes.
COXBitmapMenu::~COXBitmapMenu() {
    while (!m_ItemInfoList.IsEmpty())
        delete m_ItemInfoList.RemoveHead();
    m_KeyAccessMap.RemoveAll();
    while (!m_PopupWndStack.IsEmpty())
        delete m_PopupWndStack.RemoveHead();
    if (m_pPopupWnd != nullptr && m_pPopupWnd->GetBitmapMenu() == this)
        m_pPopupWnd->HideMenu();
    m_dropTarget.Revoke();
    DestroyMenu();
}

// The owner is refreshed on each call and left null when the popup window is not alive.
COXSHBDropSource* COXBitmapMenu::GetDragSource() {
    m_dragSource.SetOwnerWnd(m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->GetSafeHwnd()) ? m_pPopupWnd : nullptr);
    return &m_dragSource;
}

// Static, so window procedures without a menu object can reach the skin; the Classic skin is the
// fallback.
COXMenuSkin* COXBitmapMenu::GetMenuSkin() {
    if (COXSkin* pSkin = GetCurrentSkin())
        if (COXMenuSkin* pMenuSkin = pSkin->GetMenuSkin())
            return pMenuSkin;
    return SharedClassicSkin();
}

// itemData is used as an item info only when that pointer is in this menu's own list, so the data
// of items this menu did not create is never read as one.
COXItemInfo* COXBitmapMenu::ItemInfoOf(ULONG_PTR itemData) const {
    if (itemData == 0)
        return nullptr;
    for (POSITION pos = m_ItemInfoList.GetHeadPosition(); pos != nullptr;) {
        COXItemInfo* pInfo = m_ItemInfoList.GetNext(pos);
        if (reinterpret_cast<ULONG_PTR>(pInfo) == itemData)
            return pInfo;
    }
    return nullptr;
}

// Every item gets the same width, the sum of the extents stored by CalcExtents and the skin's
// margins; for example an image 16 high gives 18 plus the image padding, and the height is the
// larger of that and the text height plus the text padding.
void COXBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    COXMenuDimensions* pDim = GetMenuSkin()->GetDimensions();
    const UINT nID = lpMIS->itemID;
    COXItemInfo* pInfo = ItemInfoOf(lpMIS->itemData);
    if (pInfo != nullptr) {
        const int cyImage = ImageSize(pInfo->GetImageInfo()).cy;
        const int nImageHeight = cyImage > 0 ? cyImage + 2 : 0;
        lpMIS->itemWidth = static_cast<UINT>(m_nStringExtent + pDim->m_nRightMargin + pDim->m_nImageToTextGap +
                                             m_nBitmapExtent + pDim->m_nLeftMargin + m_nAcceleratorExtent +
                                             (m_nAcceleratorExtent != 0 ? pDim->m_nTextToShortcutGap : 0));
        if (!IsSeparatorID(nID)) {
            lpMIS->itemHeight = static_cast<UINT>(
                std::max(nImageHeight + pDim->m_nImagePadding, m_nTextHeight + pDim->m_nTextPadding));
            // The expansion item's height is handed to the skin to adjust.
            if (LOWORD(nID) == ID_OX_SHOWALLITEMS)
                GetMenuSkin()->MeasureExpansionItem(&lpMIS->itemHeight, this);
        } else {
            lpMIS->itemHeight = static_cast<UINT>(pDim->m_nSeparatorHeight);
        }
        return;
    }
    // Items without an info: a separator id with no data gets the separator height and nothing
    // else.
    if (IsSeparatorID(nID) && lpMIS->itemData == 0) {
        lpMIS->itemHeight = static_cast<UINT>(pDim->m_nSeparatorHeight);
        return;
    }
    // An id that names a live menu is taken for a popup item and given only a text height; the
    // width is left as the caller set it.
    if (::IsMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID))))
        lpMIS->itemHeight = static_cast<UINT>(m_nTextHeight + pDim->m_nTextPadding);
}

BOOL COXBitmapMenu::IsItemHidden(int nPosition) {
    COXBitmapMenuOrganizer* pOrganizer = MainOrganizer();
    // False without an organizer or for a negative position.
    return pOrganizer != nullptr && nPosition >= 0 && !pOrganizer->IsItemShown(this, nPosition);
}

void COXBitmapMenu::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rectItem = lpDIS->rcItem;
    const UINT nID = lpDIS->itemID;
    COXItemInfo* pInfo = ItemInfoOf(lpDIS->itemData);
    ItemInfo* pImage = pInfo != nullptr ? pInfo->GetImageInfo() : nullptr;
    const CString strText = pInfo != nullptr ? pInfo->GetText() : CString();
    const CPoint centre = rectItem.CenterPoint();
    // DRAWITEMSTRUCT carries no position, so it is found from the centre of the item's rectangle,
    // which works only while rectangles start at 0 at the top of the first item, as CalcLayout
    // lays them out.
    const int nPosition = ItemFromPoint(centre);
    // An item with an info is never drawn as a separator, even when its id is a separator id.
    const bool bSeparator = IsSeparatorID(nID) && pInfo == nullptr;

    CRect rectImageFrame, rectImage, rectText, rectShortcut;
    if (!bSeparator)
        DistributeSpace(pDC, pImage, &rectItem, &rectImageFrame, &rectImage, &rectText, &rectShortcut);

    UINT nState = lpDIS->itemState;
    COXBitmapMenuOrganizer* pOrganizer = MainOrganizer();
    // In recently-used mode a run of hidden items is marked at both ends: with positions 2 to 4
    // hidden, 2 gets the first flag and 4 the last.
    if (pOrganizer != nullptr && pOrganizer->IsRecentlyUsedMode() && IsItemHidden(nPosition)) {
        nState |= OXODS_HIDDEN;
        if (nPosition == 0 || !IsItemHidden(nPosition - 1))
            nState |= OXODS_HIDDENFIRST;
        if (nPosition + 1 >= GetMenuItemCount() || !IsItemHidden(nPosition + 1))
            nState |= OXODS_HIDDENLAST;
    }

    if (bSeparator) {
        DrawSeparator(pDC, &rectItem);
    } else if (nPosition >= 0 && ::GetSubMenu(m_hMenu, nPosition) != nullptr) {
        // The arrow takes the area from the start of the shortcut column to the item's right edge.
        CRect rectArrow(rectShortcut.left, rectItem.top, rectItem.right, rectItem.bottom);
        DrawSubmenuItem(pDC, nState, strText, pImage != nullptr ? pImage->m_nImageIndex : -1, &rectItem, &rectImage,
                        &rectText, &rectArrow);
    } else {
        DrawBackground(pDC, nState, pImage, &rectItem, &rectImage);
        DrawButtonFrame(pDC, nState, pImage, &rectImageFrame);
        DrawImage(pDC, nState, pImage, &rectImage);
        if (LOWORD(nID) == ID_OX_SHOWALLITEMS)
            DrawExpansionItem(pDC, &rectItem, (nState & ODS_SELECTED) != 0);
        else
            DrawText(pDC, nState, strText, &rectText, &rectShortcut);
    }

    // The frame needs the id to match as well, so an index left over from items that have since
    // moved does not frame another item.
    if (m_nSelectedIndex >= 0 && m_nSelectedIndex == nPosition && GetMenuItemID(m_nSelectedIndex) == nID)
        DrawCustomizedItemFrame(pDC, &rectItem);

    // A mark at or past the end is drawn after the last item; with 5 items, a mark of 5 draws the
    // line below item 4 and a mark of 2 draws it above item 2.
    if (m_nInsertMark >= 0) {
        const int nCount = GetMenuItemCount();
        const int nMarkItem = m_nInsertMark >= nCount ? nCount - 1 : m_nInsertMark;
        if (nMarkItem == nPosition)
            DrawInsertLine(pDC, &rectItem, m_nInsertMark < nCount);
    }
}

void COXBitmapMenu::DistributeSpace(CDC* pDC, ItemInfo* pItem, CRect* pItemRect, CRect* pImageFrameRect,
                                    CRect* pImageRect, CRect* pTextRect, CRect* pShortcutRect) {
    // Each drawing step below hands over to the skin of the moment, passing this menu, so a skin
    // change shows at the next paint.
    GetMenuSkin()->DistributeSpace(pDC, pItem, pItemRect, pImageFrameRect, pImageRect, pTextRect, pShortcutRect,
                                   this);
}
void COXBitmapMenu::DrawBackground(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pItemRect, CRect* pImageRect) {
    GetMenuSkin()->DrawBackground(pDC, nState, pItem, pItemRect, pImageRect, this);
}
void COXBitmapMenu::DrawButtonFrame(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect) {
    GetMenuSkin()->DrawButtonFrame(pDC, nState, pItem, pImageRect, this);
}
void COXBitmapMenu::DrawImage(CDC* pDC, UINT nState, ItemInfo* pItem, CRect* pImageRect) {
    GetMenuSkin()->DrawImage(pDC, nState, pItem, pImageRect, this);
}
void COXBitmapMenu::DrawText(CDC* pDC, UINT nState, LPCTSTR pszText, CRect* pTextRect, CRect* pShortcutRect) {
    GetMenuSkin()->DrawText(pDC, nState, pszText, pTextRect, pShortcutRect, this);
}
void COXBitmapMenu::DrawSeparator(CDC* pDC, CRect* pRect) { GetMenuSkin()->DrawSeparator(pDC, pRect, this); }
void COXBitmapMenu::DrawCustomizedItemFrame(CDC* pDC, CRect* pRect) {
    GetMenuSkin()->DrawCustomizedItemFrame(pDC, pRect, this);
}
void COXBitmapMenu::DrawInsertLine(CDC* pDC, CRect* pRect, BOOL bBefore) {
    GetMenuSkin()->DrawInsertLine(pDC, pRect, bBefore, this);
}
void COXBitmapMenu::DrawSubmenuItem(CDC* pDC, UINT nState, LPCTSTR pszText, int nImage, CRect* pItemRect,
                                    CRect* pImageRect, CRect* pTextRect, CRect* pArrowRect) {
    GetMenuSkin()->DrawSubmenuItem(pDC, nState, pszText, nImage, pItemRect, pImageRect, pTextRect, pArrowRect, this);
}
void COXBitmapMenu::DrawExpansionItem(CDC* pDC, CRect* pRect, BOOL bSelected) {
    GetMenuSkin()->DrawExpansionItem(pDC, pRect, bSelected, this);
}

// Widths are measured in a screen DC with the system menu font, bold for the default item; each
// extent takes the larger of its current value and the new measure.
void COXBitmapMenu::CalcExtents() {
    COXMenuDimensions* pDim = GetMenuSkin()->GetDimensions();
    CFont font, boldFont;
    MenuFont(FALSE, font);
    MenuFont(TRUE, boldFont);
    CClientDC dc(nullptr);
    CFont* pOldFont = dc.SelectObject(&font);
    const int nDefault = static_cast<int>(::GetMenuDefaultItem(m_hMenu, TRUE, GMDI_USEDISABLED));
    const int nCount = GetMenuItemCount();
    for (int nPosition = 0; nPosition < nCount; ++nPosition) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID | MIIM_DATA | MIIM_TYPE | MIIM_SUBMENU;
        // Text longer than 300 characters is cut to fit the 301-byte buffer.
        char szText[301] = {};
        mii.dwTypeData = szText;
        mii.cch = 300;
        ::GetMenuItemInfo(m_hMenu, static_cast<UINT>(nPosition), TRUE, &mii);
        if ((mii.fType & MFT_SEPARATOR) != 0)
            continue;
        COXItemInfo* pInfo = ItemInfoOf(mii.dwItemData);
        // Owner-drawn separators with no info add nothing to the extents.
        if (pInfo == nullptr && (mii.fType & MFT_OWNERDRAW) != 0 && IsSeparatorID(mii.wID))
            continue;
        // Images narrower than the skin's minimum still reserve the minimum width.
        const int nImageWidth =
            std::max<int>(pInfo != nullptr ? ImageSize(pInfo->GetImageInfo()).cx : 0, pDim->m_nMinImageWidth);
        m_nBitmapExtent = std::max(m_nBitmapExtent, nImageWidth);
        CString strText = pInfo != nullptr ? pInfo->GetText() : CString(szText);
        CString strShortcut;
        // Text after a tab is measured as the shortcut; a popup without one reserves the width of
        // "W" in that column.
        const int nTab = strText.Find('\t');
        if (nTab >= 0) {
            strShortcut = strText.Mid(nTab + 1);
            strText = strText.Left(nTab);
        } else if (mii.hSubMenu != nullptr) {
            strShortcut = "W";
        }
        dc.SelectObject(nPosition == nDefault ? &boldFont : &font);
        CRect rect;
        dc.DrawText(strText, &rect, DT_CALCRECT | DT_SINGLELINE);
        m_nStringExtent = std::max<int>(m_nStringExtent, rect.Width());
        rect.SetRectEmpty();
        if (!strShortcut.IsEmpty()) {
            dc.DrawText(strShortcut, &rect, DT_CALCRECT | DT_SINGLELINE);
            m_nAcceleratorExtent = std::max<int>(m_nAcceleratorExtent, rect.Width());
        }
    }
    dc.SelectObject(&font);
    // The text height is taken from "A" in the normal font, after the loop has left a font of its
    // choice selected.
    m_nTextHeight = dc.GetTextExtent("A", 1).cy;
    dc.SelectObject(pOldFont);
}

// Heights are summed from 0, so point.y must be measured from the top of the first item; with two
// items 20 high, y 25 gives position 1, in its upper half because 25 is at most 40 minus 10, and a
// point below every item gives -1.
int COXBitmapMenu::ItemFromPoint(CPoint point, BOOL* pUpperHalf) {
    const int nCount = GetMenuItemCount();
    int nBottom = 0;
    for (int nPosition = 0; nPosition < nCount; ++nPosition) {
        const MEASUREITEMSTRUCT mis = MeasureAt(this, nPosition);
        const int nHeight = static_cast<int>(mis.itemHeight);
        nBottom += nHeight;
        if (nBottom >= point.y) {
            if (pUpperHalf != nullptr)
                *pUpperHalf = point.y <= nBottom - nHeight / 2;
            return nPosition;
        }
    }
    return -1;
}

// Menus that are not bitmap menus get a height of 8 for a separator and 17 for any other item that
// measured 0; three such items 100 wide give 118 by 57.
CSize COXBitmapMenu::CalcMenuSize(CMenu* pMenu) {
    COXBitmapMenu* pBitmapMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, pMenu);
    int nWidth = 0, nHeight = 0;
    const int nCount = pMenu->GetMenuItemCount();
    for (int nPosition = 0; nPosition < nCount; ++nPosition) {
        UINT nType = 0;
        MEASUREITEMSTRUCT mis = MeasureAt(pMenu, nPosition, &nType);
        if (pBitmapMenu == nullptr && mis.itemHeight == 0)
            mis.itemHeight = (nType & MFT_SEPARATOR) != 0 ? 8 : 17;
        nWidth = std::max(nWidth, static_cast<int>(mis.itemWidth));
        nHeight += static_cast<int>(mis.itemHeight);
    }
    return CSize(nWidth + 18, nHeight + 6);
}

// A bar docked neither top nor bottom opens the menu to its right, or to its left with right
// alignment when that would pass the monitor's edge, and the top is kept on the monitor; a top or
// bottom bar opens below, flipping above with bottom alignment when the menu would pass the bottom
// edge.
void COXBitmapMenu::CalcPopupPosition(CSize sizeMenu, const CRect& rectAnchor, DWORD dwBarStyle, CPoint& point,
                                      UINT& nFlags, int& nDirection) {
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfo(::MonitorFromRect(&rectAnchor, MONITOR_DEFAULTTONEAREST), &mi);
    const CRect monitor = mi.rcMonitor;
    nFlags = 0;
    if ((dwBarStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) == 0) {
        if (rectAnchor.right + sizeMenu.cx <= monitor.right) {
            point.x = rectAnchor.right;
            nDirection = 2;
        } else {
            point.x = rectAnchor.left;
            nFlags |= TPM_RIGHTALIGN;
            nDirection = 4;
        }
        point.y = std::max<int>(rectAnchor.top + 1, monitor.top);
        if (point.y + sizeMenu.cy > monitor.bottom)
            point.y = monitor.bottom - sizeMenu.cy - 1;
        return;
    }
    // The left edge is kept on the monitor: with a right edge of 1920, a menu 300 wide and an
    // anchor at 1800, x becomes 1620.
    point.x = std::max<int>(monitor.left, std::min<int>(rectAnchor.left, monitor.right - sizeMenu.cx));
    point.y = rectAnchor.bottom - 1;
    nDirection = 1;
    if (point.y + sizeMenu.cy > monitor.bottom) {
        nFlags |= TPM_BOTTOMALIGN;
        nDirection = 8;
        point.y = rectAnchor.top + 1;
    }
}

// Items with an info keep their text in it and the extents are recomputed; any other item becomes
// a plain string item with the same id.
BOOL COXBitmapMenu::SetItemText(int nPosition, LPCTSTR lpszText) {
    MENUITEMINFO mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_DATA | MIIM_TYPE;
    if (!::GetMenuItemInfo(m_hMenu, static_cast<UINT>(nPosition), TRUE, &mii))
        return FALSE;
    if (COXItemInfo* pInfo = ItemInfoOf(mii.dwItemData)) {
        pInfo->SetText(lpszText);
        CalcExtents();
        return TRUE;
    }
    UINT nID = GetMenuItemID(nPosition);
    return ModifyMenu(static_cast<UINT>(nPosition), MF_BYPOSITION | MF_STRING, nID, lpszText);
}

void COXBitmapMenu::RedrawItem(int nIndex) {
    // Nothing is drawn without a live popup window or for a position outside the menu; the
    // rectangle comes from the window's layout.
    if (m_pPopupWnd == nullptr || !::IsWindow(m_pPopupWnd->GetSafeHwnd()) || nIndex < 0 ||
        nIndex >= GetMenuItemCount())
        return;
    CRect rect = m_pPopupWnd->GetItemRect(nIndex);
    m_pPopupWnd->RedrawWindow(&rect, nullptr, kRedrawItemFlags);
}

int COXBitmapMenu::SetSelectedItem(int nIndex) {
    const int nOld = m_nSelectedIndex;
    m_nSelectedIndex = nIndex;
    // Only a change with a popup attached repaints both items and notifies; the old index is
    // returned either way, and -1 clears the selection.
    if (m_pPopupWnd != nullptr && nOld != nIndex) {
        RedrawItem(nOld);
        RedrawItem(nIndex);
        SendCustomizeNotification(ID_OXBITMAPMENU_SELECTED);
    }
    return nOld;
}

// The line can be drawn on the item below or above it, so each changed mark repaints its item and
// the one above; going from 3 to 4 repaints 3 and 2, then 4 but not 3 again.
int COXBitmapMenu::SetInsertMark(int nIndex) {
    const int nOld = m_nInsertMark;
    if (nOld == nIndex)
        return nOld;
    m_nInsertMark = nIndex;
    if (m_pPopupWnd != nullptr) {
        const int nCount = GetMenuItemCount();
        for (int nMark : {nOld, nIndex}) {
            if (nMark < 0)
                continue;
            RedrawItem(nMark >= nCount ? nCount - 1 : nMark);
            const int nOther = nMark == nOld ? nIndex : nOld;
            if (nMark > 0 && nMark < nCount && nMark != nOther + 1)
                RedrawItem(nMark - 1);
        }
        SendCustomizeNotification(ID_OXBITMAPMENU_INSERTMARK);
    }
    return nOld;
}

void COXBitmapMenu::SetCustomizeMode(BOOL bOn, HWND hWndNotify) {
    // Leaving clears the selection first, while notification still reaches the owner; the notify
    // window stays stored.
    if (!bOn) {
        SetSelectedItem(-1);
        m_bCustomizable = FALSE;
        m_bCustomizationMode = FALSE;
        return;
    }
    m_bCustomizationMode = TRUE;
    m_bCustomizable = TRUE;
    m_hWndCustomizeNotify = hWndNotify;
}

// When the stored window is gone, the main window receives the notice; a non-zero answer means the
// receiver took the action over, and the callers then do nothing themselves.
BOOL COXBitmapMenu::SendCustomizeNotification(UINT nAction) {
    HWND hWndTarget = m_hWndCustomizeNotify;
    if (hWndTarget == nullptr || !::IsWindow(hWndTarget)) {
        CWnd* pMainWnd = AfxGetMainWnd();
        hWndTarget = pMainWnd != nullptr ? pMainWnd->GetSafeHwnd() : nullptr;
    }
    if (hWndTarget == nullptr)
        return FALSE;
    NMBMCUSTOMIZE nm{};
    nm.nmhdr.hwndFrom = m_pPopupWnd != nullptr ? m_pPopupWnd->GetSafeHwnd() : nullptr;
    nm.nmhdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(hWndTarget));
    nm.nmhdr.code = OXBMN_CUSTOMIZECOMMAND;
    nm.nCustomizeEventID = nAction;
    return ::SendMessage(hWndTarget, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0;
}

void COXBitmapMenu::ShowCustomizeContextMenu(int nIndex, int x, int y) {
    if (nIndex < 0 || nIndex >= GetMenuItemCount())
        return;
    const UINT nID = GetMenuItemID(nIndex);
    const bool bSubmenu = ::GetSubMenu(m_hMenu, nIndex) != nullptr;
    // GetMenuItemID gives -1 for popups, which is above 0xFF00, so the window-list test below must
    // leave popups out.
    if (nID >= kFirstRecentFileID && nID <= kLastRecentFileID)
        return;
    if (!bSubmenu && nID >= kFirstWindowListID)
        return;
    auto text = [](UINT nStringID) {
        CString str;
        str.LoadString(nStringID);
        return str;
    };
    const bool bSeparator = (GetMenuState(static_cast<UINT>(nIndex), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    auto isSeparatorAt = [this](int nPosition) {
        return (GetMenuState(static_cast<UINT>(nPosition), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    };
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, ID_OXCUSTBM_DELETE, text(26531));
    // A separator's menu offers only Delete and the two separator commands.
    if (!bSeparator) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, ID_OXCUSTBM_APPEARANCE, text(26532));
        menu.AppendMenu(MF_SEPARATOR);
        COXBitmapMenuOrganizer* pOrganizer = MainOrganizer();
        if (pOrganizer != nullptr && pOrganizer->IsRecentlyUsedMode()) {
            menu.AppendMenu(MF_STRING | (pOrganizer->IsItemShown(this, nIndex) ? MF_CHECKED : 0),
                            ID_OXCUSTBM_RECENTLY_USED, text(26533));
            menu.AppendMenu(MF_SEPARATOR);
        }
    }
    const int nCount = GetMenuItemCount();
    // A separator cannot go before the first item or next to one already there, and the same holds
    // after the last item.
    menu.AppendMenu(MF_STRING | (nIndex == 0 || isSeparatorAt(nIndex - 1) ? MF_GRAYED : 0),
                    ID_OXCUSTBM_SEPARATOR_BEFORE, text(26534));
    menu.AppendMenu(MF_STRING | (nIndex == nCount - 1 || isSeparatorAt(nIndex + 1) ? MF_GRAYED : 0),
                    ID_OXCUSTBM_SEPARATOR_AFTER, text(26535));
    // Without TPM_RETURNCMD, the chosen command arrives as WM_COMMAND to this owner, where the
    // popup's WindowProc dispatches it.
    CWnd* pOwner = m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->GetSafeHwnd()) ? m_pPopupWnd : AfxGetMainWnd();
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, x, y, pOwner);
}

// Clears the flag the drag timer set just before calling this, so HideMenu is no longer held back.
void COXBitmapMenu::OnBeginDragItem(int /*nIndex*/) { m_bDragPending = FALSE; }

// Outside customization mode every drag message is answered with 0.
LONG COXBitmapMenu::OnDragEnter(WPARAM wParam, LPARAM lParam) {
    if (!m_bCustomizationMode)
        return 0;
    m_bDragOver = TRUE;
    return OnDragOver(wParam, lParam);
}
LONG COXBitmapMenu::OnDragOver(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // No data object of this menu's own kind is dropped here yet: the drop is refused.
    return m_bCustomizationMode ? DROPEFFECT_NONE : 0;
}
LONG COXBitmapMenu::OnDragLeave(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (!m_bCustomizationMode)
        return 0;
    // Leaving takes the insert mark away.
    SetInsertMark(-1);
    m_bDragOver = FALSE;
    return 0;
}
LONG COXBitmapMenu::OnDrop(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    if (!m_bCustomizationMode)
        return 0;
    m_bDragOver = FALSE;
    return DROPEFFECT_NONE;
}

BOOL COXBitmapMenu::InsertItems(const BYTE* pData, UINT nSize, CMenu* pMenu, int nPosition) {
    std::vector<COXStreamItem> items;
    // The whole stream is read before anything is inserted, so a damaged one changes nothing in
    // the menu.
    if (pMenu == nullptr || !ReadMenuItemStream(pData, nSize, items))
        return FALSE;
    COXBitmapMenuOrganizer* pOrganizer = MainOrganizer();
    InsertStreamItems(items, pMenu->m_hMenu, nPosition, pOrganizer);
    // Only a bitmap menu is brought up to date afterwards.
    if (COXBitmapMenu* pBitmapMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, pMenu))
        pBitmapMenu->UpdateMenu();
    return TRUE;
}

void COXBitmapMenu::UpdateMenu() {
    // With an organizer the menu is converted again, otherwise its extents are recomputed; a live
    // popup window then lays itself out anew.
    if (COXBitmapMenuOrganizer* pOrganizer = MainOrganizer())
        pOrganizer->ConvertMenu(this, FALSE);
    else
        CalcExtents();
    if (m_pPopupWnd != nullptr && ::IsWindow(m_pPopupWnd->GetSafeHwnd()))
        m_pPopupWnd->RecalcLayout();
}

void COXBitmapMenu::OnDeleteItem() {
    // A receiver that answers the notice does the deletion itself; without a selection there is
    // nothing to delete.
    if (SendCustomizeNotification(ID_OXCUSTBM_DELETE) || m_nSelectedIndex < 0)
        return;
    DeleteMenu(static_cast<UINT>(m_nSelectedIndex), MF_BYPOSITION);
    m_nSelectedIndex = -1;
    UpdateMenu();
}
void COXBitmapMenu::OnItemAppearance() { SendCustomizeNotification(ID_OXCUSTBM_APPEARANCE); }
void COXBitmapMenu::OnInsertSeparatorBefore() {
    if (SendCustomizeNotification(ID_OXCUSTBM_SEPARATOR_BEFORE) || m_nSelectedIndex < 0)
        return;
    InsertMenu(static_cast<UINT>(m_nSelectedIndex), MF_BYPOSITION | MF_SEPARATOR);
    UpdateMenu();
    // The separator went in above the selected item, which moved down one, so the index follows
    // it.
    m_nSelectedIndex++;
}
void COXBitmapMenu::OnInsertSeparatorAfter() {
    if (SendCustomizeNotification(ID_OXCUSTBM_SEPARATOR_AFTER) || m_nSelectedIndex < 0)
        return;
    InsertMenu(static_cast<UINT>(m_nSelectedIndex + 1), MF_BYPOSITION | MF_SEPARATOR);
    UpdateMenu();
}
void COXBitmapMenu::OnToggleShowItem() {
    if (SendCustomizeNotification(ID_OXCUSTBM_RECENTLY_USED) || m_nSelectedIndex < 0)
        return;
    COXBitmapMenuOrganizer* pOrganizer = MainOrganizer();
    if (pOrganizer == nullptr)
        return;
    // A popup is toggled through its menu handle and any other item through its command: when
    // showing returns FALSE, it is hidden.
    if (CMenu* pSubMenu = GetSubMenu(m_nSelectedIndex)) {
        if (!pOrganizer->ShowSubmenu(pSubMenu->m_hMenu))
            pOrganizer->HideSubmenu(pSubMenu->m_hMenu);
    } else {
        const UINT nID = GetMenuItemID(m_nSelectedIndex);
        if (!pOrganizer->ShowCommand(nID))
            pOrganizer->HideCommand(nID);
    }
    UpdateMenu();
}

// ---------------------------------------------------------------------------------------
// COXBitmapMenuPopupWnd

COXBitmapMenuPopupWnd::COXBitmapMenuPopupWnd() = default;

COXBitmapMenuPopupWnd::~COXBitmapMenuPopupWnd() {
    // Unlinking first revokes the menu's drop target while the window still exists.
    if (m_pBitmapMenu != nullptr)
        Unlink();
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void COXBitmapMenuPopupWnd::RebuildFont() {
    // The old font is deleted first, because the CFont holds a single handle.
    m_font.DeleteObject();
    MenuFont(FALSE, m_font);
}

BOOL COXBitmapMenuPopupWnd::TrackMenu(COXBitmapMenu* pMenu, UINT nFlags, int x, int y, HWND hWndNotify) {
    if (pMenu == nullptr)
        return FALSE;
    // Showing a different menu first unlinks the previous one, which revokes its drop target.
    if (m_pBitmapMenu != nullptr && m_pBitmapMenu != pMenu)
        Unlink();
    m_pBitmapMenu = pMenu;
    pMenu->SetPopupWnd(this);
    // The window is created once and reused for every menu shown.
    if (m_hWnd == nullptr) {
        const CString strClass = AfxRegisterWndClass(CS_DBLCLKS | CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW),
                                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        if (!CreateEx(WS_EX_DLGMODALFRAME, strClass, nullptr, WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0))
            return FALSE;
    }
    // A window takes one drop target at a time; the menu's stays while it is shown here.
    pMenu->GetDropTarget()->Register(this);
    pMenu->SetCustomizeMode(TRUE, hWndNotify);
    RebuildFont();
    // The extents come before the layout, because the layout measures items with them.
    pMenu->CalcExtents();
    CalcLayout(nFlags, x, y);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_rectWindow.left, m_rectWindow.top, m_rectWindow.Width(), m_rectWindow.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return TRUE;
}

void COXBitmapMenuPopupWnd::HideMenu() {
    // While a drag is pending the menu stays linked, selection and drop target included, and the
    // window is only hidden.
    if (m_pBitmapMenu != nullptr && !m_pBitmapMenu->IsDragPending()) {
        m_pBitmapMenu->SetSelectedItem(-1);
        Unlink();
    }
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
}

void COXBitmapMenuPopupWnd::Unlink() {
    // Drops here no longer concern the menu, and the next menu shown needs the window
    // free of its target.
    m_pBitmapMenu->GetDropTarget()->Revoke();
    // The menu's pointer is cleared only when it still names this window; callers make sure
    // m_pBitmapMenu is set.
    if (m_pBitmapMenu->GetPopupWnd() == this)
        m_pBitmapMenu->SetPopupWnd(nullptr);
    m_pBitmapMenu = nullptr;
}

void COXBitmapMenuPopupWnd::CalcLayout(UINT nFlags, int x, int y) {
    // Item rectangles are stacked from y 0 in client coordinates, which DrawItem and ItemFromPoint
    // both assume.
    m_arrItemRects.RemoveAll();
    int nWidth = 0, nHeight = 0;
    const int nCount = m_pBitmapMenu != nullptr ? m_pBitmapMenu->GetMenuItemCount() : 0;
    for (int nPosition = 0; nPosition < nCount; ++nPosition) {
        const MEASUREITEMSTRUCT mis = MeasureAt(m_pBitmapMenu, nPosition);
        CRect rect(0, nHeight, static_cast<int>(mis.itemWidth), nHeight + static_cast<int>(mis.itemHeight));
        m_arrItemRects.Add(rect);
        nWidth = std::max(nWidth, static_cast<int>(mis.itemWidth));
        nHeight += static_cast<int>(mis.itemHeight);
    }
    if (nCount == 0 || (nWidth == 0 && nHeight == 0)) {
        nWidth = kEmptyBodyWidth;
        nHeight = kEmptyBodyHeight;
    }
    CRect rect(0, 0, nWidth, nHeight);
    if ((nFlags & TPM_RIGHTALIGN) != 0)
        rect.OffsetRect(x - nWidth, y);
    else if ((nFlags & TPM_CENTERALIGN) != 0)
        rect.OffsetRect(x - nWidth / 2, y);
    else
        rect.OffsetRect(x, y);
    const CPoint topLeft = rect.TopLeft();
    // Growing to window size can move the top-left corner, so it is moved back to the requested
    // point.
    CalcWindowRect(&rect);
    rect.OffsetRect(topLeft - rect.TopLeft());
    CRect client(0, 0, 0, 0);
    CRect frame = client;
    CalcWindowRect(&frame);
    // The frame's width is read from the offset an empty client area gets; the window and every
    // item rectangle are then widened by twice it, so with a frame of 3 and items 120 wide, each
    // becomes 126.
    const int nFrame = -frame.left;
    rect.right += 2 * nFrame;
    for (int i = 0; i < m_arrItemRects.GetSize(); ++i)
        if (m_arrItemRects[i].Width() < nWidth + 2 * nFrame)
            m_arrItemRects[i].right = m_arrItemRects[i].left + nWidth + 2 * nFrame;
    m_rectWindow = rect;
}

void COXBitmapMenuPopupWnd::RecalcLayout() {
    if (m_pBitmapMenu == nullptr || m_hWnd == nullptr)
        return;
    m_pBitmapMenu->CalcExtents();
    CRect rect;
    GetWindowRect(&rect);
    // The layout keeps the window's current top-left corner, left aligned.
    CalcLayout(TPM_LEFTALIGN, rect.left, rect.top);
    // A hidden window is unlinked through HideMenu rather than shown again.
    if (!IsWindowVisible()) {
        HideMenu();
        return;
    }
    SetWindowPos(nullptr, m_rectWindow.left, m_rectWindow.top, m_rectWindow.Width(), m_rectWindow.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    RedrawWindow(nullptr, nullptr, kRedrawItemFlags);
}

CRect COXBitmapMenuPopupWnd::GetItemRect(int nIndex) const {
    // Throws for a position outside the current layout.
    if (nIndex < 0 || nIndex >= m_arrItemRects.GetSize())
        AfxThrowInvalidArgException();
    return m_arrItemRects[nIndex];
}

int COXBitmapMenuPopupWnd::ItemAt(CPoint point) const {
    for (int i = 0; i < m_arrItemRects.GetSize(); ++i)
        if (m_arrItemRects[i].PtInRect(point))
            return i;
    // -1 when the point is in no item.
    return -1;
}

void COXBitmapMenuPopupWnd::Paint(CDC* pDC) {
    if (m_pBitmapMenu == nullptr)
        return;
    pDC->SetTextColor(::GetSysColor(COLOR_MENUTEXT));
    CFont* pOldFont = pDC->SelectObject(&m_font);
    // Each item is drawn by the menu's own DrawItem from a structure filled as a menu owner would
    // fill it; the loop stops at whichever is shorter, the layout or the menu.
    for (int i = 0; i < m_arrItemRects.GetSize() && i < m_pBitmapMenu->GetMenuItemCount(); ++i) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_ID | MIIM_DATA | MIIM_STATE;
        ::GetMenuItemInfo(m_pBitmapMenu->m_hMenu, static_cast<UINT>(i), TRUE, &mii);
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = mii.wID;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = reinterpret_cast<HWND>(m_pBitmapMenu->m_hMenu);
        dis.hDC = pDC->GetSafeHdc();
        dis.rcItem = m_arrItemRects[i];
        dis.itemData = mii.dwItemData;
        m_pBitmapMenu->DrawItem(&dis);
    }
    pDC->SelectObject(pOldFont);
}

LRESULT COXBitmapMenuPopupWnd::OnDragEnter(WPARAM wParam, LPARAM lParam) {
    // Entering asks the menu the same question as moving over it.
    return m_pBitmapMenu != nullptr && m_pBitmapMenu->IsCustomizable() ? m_pBitmapMenu->OnDragOver(wParam, lParam) : 0;
}
LRESULT COXBitmapMenuPopupWnd::OnDragOver(WPARAM wParam, LPARAM lParam) {
    return m_pBitmapMenu != nullptr && m_pBitmapMenu->IsCustomizable() ? m_pBitmapMenu->OnDragOver(wParam, lParam) : 0;
}
LRESULT COXBitmapMenuPopupWnd::OnDragLeave(WPARAM wParam, LPARAM lParam) {
    return m_pBitmapMenu != nullptr && m_pBitmapMenu->IsCustomizable() ? m_pBitmapMenu->OnDragLeave(wParam, lParam)
                                                                       : 0;
}
LRESULT COXBitmapMenuPopupWnd::OnDrop(WPARAM wParam, LPARAM lParam) {
    return m_pBitmapMenu != nullptr && m_pBitmapMenu->IsCustomizable() ? m_pBitmapMenu->OnDrop(wParam, lParam) : 0;
}

LRESULT COXBitmapMenuPopupWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The point is read for every message but used only by the mouse ones.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const bool bCustomizable = m_pBitmapMenu != nullptr && m_pBitmapMenu->IsCustomizable();
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        Paint(&dc);
        return 0;
    }
    case WM_NCPAINT:
        COXBitmapMenu::GetMenuSkin()->DrawPopupFrame(this);
        return 0;
    case WM_SETTINGCHANGE:
        RebuildFont();
        RecalcLayout();
        return 0;
    case WM_LBUTTONDOWN:
        // A press selects the item under the mouse and starts one drag timer; pressing again while
        // it runs changes nothing.
        if (bCustomizable && m_nDragTimerID == 0) {
            m_pBitmapMenu->SetSelectedItem(ItemAt(point));
            m_nDragTimerID = SetTimer(ID_OXBITMAPMENU_DRAGTIMER, OXBITMAPMENU_DRAGDELAY, nullptr);
        }
        return 0;
    case WM_TIMER:
        if (wParam == ID_OXBITMAPMENU_DRAGTIMER) {
            KillTimer(m_nDragTimerID);
            m_nDragTimerID = 0;
            // The drag begins only if the button is still down when the delay ends.
            if (m_pBitmapMenu != nullptr && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0) {
                m_pBitmapMenu->SetDragPending(TRUE);
                m_pBitmapMenu->OnBeginDragItem(m_pBitmapMenu->GetSelectedItem());
            }
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        // Moving with the button up cancels a waiting drag.
        if (m_nDragTimerID != 0 && (wParam & MK_LBUTTON) == 0) {
            KillTimer(m_nDragTimerID);
            m_nDragTimerID = 0;
        }
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (m_pBitmapMenu != nullptr)
            m_pBitmapMenu->SetSelectedItem(ItemAt(point));
        return 0;
    case WM_RBUTTONUP:
        // Releasing the right button opens the customize menu for the selected item at the mouse's
        // screen position.
        if (bCustomizable && m_pBitmapMenu->GetSelectedItem() >= 0) {
            CPoint screen = point;
            ClientToScreen(&screen);
            m_pBitmapMenu->ShowCustomizeContextMenu(m_pBitmapMenu->GetSelectedItem(), screen.x, screen.y);
        }
        return 0;
    case WM_COMMAND:
        // A high word of 0 marks a command from a menu, here the customize context menu.
        if (bCustomizable && HIWORD(wParam) == 0) {
            switch (LOWORD(wParam)) {
            case ID_OXCUSTBM_DELETE: m_pBitmapMenu->OnDeleteItem(); return 0;
            case ID_OXCUSTBM_APPEARANCE: m_pBitmapMenu->OnItemAppearance(); return 0;
            case ID_OXCUSTBM_SEPARATOR_BEFORE: m_pBitmapMenu->OnInsertSeparatorBefore(); return 0;
            case ID_OXCUSTBM_SEPARATOR_AFTER: m_pBitmapMenu->OnInsertSeparatorAfter(); return 0;
            case ID_OXCUSTBM_RECENTLY_USED: m_pBitmapMenu->OnToggleShowItem(); return 0;
            default: break;
            }
        }
        break;
    // These four message numbers are routed to the drag handlers above.
    case 0x80AD: return OnDragEnter(wParam, lParam);
    case 0x80AF: return OnDragOver(wParam, lParam);
    case 0x80AE: return OnDragLeave(wParam, lParam);
    case 0x80B1: return OnDrop(wParam, lParam);
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Command updates

void CBitmapMenuCmdUI::SetText(LPCTSTR lpszText) {
    // Popups and a missing menu go to the base class.
    if (m_pMenu == nullptr || m_pSubMenu != nullptr) {
        CCmdUI::SetText(lpszText);
        return;
    }
    MENUITEMINFO mii{};
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_TYPE | MIIM_DATA;
    ::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &mii);
    // Only an item whose type is exactly owner-drawn keeps its text in an item info; a bitmap menu
    // stores it and recomputes its extents, any other menu only stores it, and an owner-drawn item
    // without data is left as it is.
    if (mii.fType == MFT_OWNERDRAW) {
        if (auto* pItem = reinterpret_cast<COXItemInfo*>(mii.dwItemData)) {
            if (COXBitmapMenu* pBitmapMenu = DYNAMIC_DOWNCAST(COXBitmapMenu, m_pMenu)) {
                pBitmapMenu->SetItemText(static_cast<int>(m_nIndex), lpszText);
                return;
            }
            pItem->SetText(lpszText);
        }
        return;
    }
    CCmdUI::SetText(lpszText);
}

void UpdateMenuCmdUI(CMenu* pMenu, CFrameWnd* pFrame) {
    if (pMenu == nullptr || pFrame == nullptr)
        return;
    CBitmapMenuCmdUI state;
    state.m_pMenu = pMenu;
    state.m_pParentMenu = nullptr;
    state.m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    // Separators are skipped; a popup is updated through the id of its first item with automatic
    // disabling off, and other items are disabled automatically only below 0xF000 and when the
    // frame asks for it.
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue;
        if (state.m_nID == static_cast<UINT>(-1)) {
            state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (state.m_pSubMenu == nullptr)
                continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            state.DoUpdate(pFrame, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.DoUpdate(pFrame, state.m_nID < 0xF000 && pFrame->m_bAutoMenuEnable);
        }
        // The update may have removed items: follow the menu's new length.
        const UINT nCount = static_cast<UINT>(pMenu->GetMenuItemCount());
        // With 10 items and an update that removed 3, the index moves back by 3, then past any
        // items still carrying the same id, before the loop steps on.
        if (nCount < state.m_nIndexMax) {
            state.m_nIndex -= (state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                state.m_nIndex++;
        }
        state.m_nIndexMax = nCount;
    }
}

// ---- COXShadowedItemWnd ----

IMPLEMENT_DYNAMIC(COXShadowedItemWnd, CWnd)

COXShadowedItemWnd::COXShadowedItemWnd(CToolBar* pToolBar, int nIndex, int nPlacement)
    : m_pToolBar(pToolBar), m_nIndex(nIndex), m_pWnd(pToolBar), m_nPlacement(nPlacement) {}

LRESULT COXShadowedItemWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        // The bar's pixels are copied in first and the skin paints over them.
        CopyCoveredBar();
        COXBitmapMenu::GetMenuSkin()->OnPaintPopup(this);
        return 0;
    case WM_ERASEBKGND:
        // Answering 1 keeps the background from being erased over the copied bar.
        return 1;
    case WM_NCHITTEST:
        // The mouse belongs to the button and the menu under and beside it.
        return HTTRANSPARENT;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL COXShadowedItemWnd::Cover(const CRect& rectButton) {
    // The window reaches kShadowWidth beyond the button to the right and below, leaving room for
    // the shadow.
    const CRect rectShadow(rectButton.left, rectButton.top, rectButton.right + kShadowWidth,
                           rectButton.bottom + kShadowWidth);
    if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, AfxRegisterWndClass(0), "", WS_POPUP, rectShadow, nullptr, 0))
        return FALSE;
    // Shown without activation and painted at once, before the menu opens.
    ShowWindow(SW_SHOWNA);
    UpdateWindow();
    return TRUE;
}

// A window of its own does not let the bar show through it: the part of the bar it covers
// is copied into it first, and the skin paints over that.
void COXShadowedItemWnd::CopyCoveredBar() {
    // Nothing is copied once the bar is gone.
    if (m_pToolBar == nullptr || !::IsWindow(m_pToolBar->m_hWnd))
        return;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CPoint ptInBar = rectWindow.TopLeft();
    // The window's screen corner is turned into the bar's client coordinates, the source point of
    // the copy.
    m_pToolBar->ScreenToClient(&ptInBar);
    CClientDC dc(this);
    CClientDC dcBar(m_pToolBar);
    dc.BitBlt(0, 0, rectWindow.Width(), rectWindow.Height(), &dcBar, ptInBar.x, ptInBar.y, SRCCOPY);
}

// ---- tracking from a bar ----

BOOL COXBitmapMenu::TrackPopupMenuFromBar(CToolBar* pBar, CWnd* pOwner, LPCRECT lpExclude) {
    if (pBar == nullptr || !::IsWindow(pBar->m_hWnd) || m_hMenu == nullptr)
        return FALSE;
    int nIndex = -1;
    const int nCount = static_cast<int>(pBar->SendMessage(TB_BUTTONCOUNT));
    // The button whose menu opens is the first pressed one that is not a separator;
    // TB_ISBUTTONPRESSED is asked by command id.
    for (int i = 0; i < nCount && nIndex < 0; ++i) {
        TBBUTTON button{};
        pBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (!(button.fsStyle & TBSTYLE_SEP) && pBar->SendMessage(TB_ISBUTTONPRESSED, static_cast<WPARAM>(button.idCommand)))
            nIndex = i;
    }
    if (nIndex < 0) {
        // Without a pressed button, a cool toolbar's drop-down item is used instead.
        if (auto* pCoolBar = dynamic_cast<COXCoolToolBarSkinClient*>(pBar); pCoolBar != nullptr &&
                                                                            pCoolBar->GetDropDownItem() != -1)
            nIndex = static_cast<int>(
                pBar->SendMessage(TB_COMMANDTOINDEX, static_cast<WPARAM>(pCoolBar->GetDropDownItem())));
    }
    if (nIndex < 0)
        return FALSE;
    CRect rectButton;
    pBar->GetItemRect(nIndex, &rectButton);
    pBar->ClientToScreen(&rectButton);
    CPoint point;
    UINT nFlags = 0;
    int nPlacement = 0;
    // The position and placement come from the menu's own size and the bar's docking style.
    CalcPopupPosition(CalcMenuSize(this), rectButton, pBar->GetBarStyle(), point, nFlags, nPlacement);

    // What is due to paint paints now, before the menu's shadow reads the screen.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        ::DispatchMessage(&msg);

    CRect rectStored = rectButton;
    // The stored button rectangle is one pixel shorter at top and bottom, and is cleared again
    // once tracking ends.
    rectStored.DeflateRect(0, 1);
    SetButtonRect(rectStored);
    // The shadow lives on the stack for the whole of the modal TrackPopupMenu call and is
    // destroyed right after it.
    COXShadowedItemWnd shadow(pBar, nIndex, nPlacement);
    shadow.Cover(rectButton);
    const BOOL bResult = TrackPopupMenu(nFlags, point.x, point.y, pOwner, lpExclude);
    if (::IsWindow(shadow.m_hWnd))
        shadow.DestroyWindow();
    SetButtonRect(CRect());
    return bResult;
}
