#include "toolkit/views/shb_list_ctrl.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "toolkit/views/shb_item_record.h"

IMPLEMENT_DYNCREATE(COXSHBListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(COXSHBListCtrl, CListCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &COXSHBListCtrl::OnItemToolTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &COXSHBListCtrl::OnItemToolTip)
ON_NOTIFY(SHBEN_FINISHEDIT, SHB_IDCEDIT, &COXSHBListCtrl::OnEndItemEdit)
END_MESSAGE_MAP()

DWORD COXSHBListCtrl::s_dwComCtlVersion = 0;

namespace shblist {

// Pixels: the usable area's inset at top and bottom, the gap between items, the image's
// frame around the icon, the label's padding.
constexpr int kUsableInset = 2;
constexpr int kItemGap = 6;
constexpr int kImageFrame = 3;
constexpr int kTextPadding = 4;
constexpr int kSmallTextLeft = 2;
// Milliseconds between checks of whether the mouse is still over the list; the timer runs only
// while it is.
constexpr UINT kCheckHotDelay = 200;
// The insertion mark's reach around a gap, and at the ends of the list.
constexpr int kMarkAbove = 4;
constexpr int kMarkBelow = 5;
// Also the number of triangle rows drawn beside the mark at either end of the list.
constexpr int kMarkEnd = 10;
// The mouse travel (across plus down) that turns a press on an item into a drag, and
// the reach of the auto-scroll zones at the top and bottom during a drag.
constexpr int kDragDistance = 8;
// A drag that comes within 8 pixels of the usable top or bottom starts auto-scrolling, but only
// while that side's scroll button exists.
constexpr int kDragScrollZone = 8;
// Backgrounds closer to black than this (sum of the channels) get a white mark.
constexpr int kMarkColorDistance = 64;
// Version 4.71 of the common controls sends the context menu itself.
constexpr DWORD kContextMenuVersion = (4u << 16) | 71u;

// Packs the major version into the high word and the minor into the low one, so 4.71 becomes
// 0x00040047. When the DLL or its DllGetVersion export is missing, 4.0 is returned.
DWORD ReadCommonControlsVersion() {
    DWORD dwVersion = (4u << 16) | 0u;
    HMODULE hModule = ::LoadLibrary("comctl32.dll");
    if (hModule == nullptr)
        return dwVersion;
    auto pfnGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(hModule, "DllGetVersion"));
    DLLVERSIONINFO info{};
    info.cbSize = kDllVersionInfoSize;
    if (pfnGetVersion != nullptr && SUCCEEDED(pfnGetVersion(&info)))
        dwVersion = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    ::FreeLibrary(hModule);
    return dwVersion;
}

// Adds nAmount to each channel and clamps it to 0..255; (200, 100, 20) shifted by 64 gives (255,
// 164, 84).
COLORREF ShiftColor(COLORREF clr, int nAmount) {
    auto channel = [nAmount](int value) { return std::clamp(value + nAmount, 0, 255); };
    return RGB(channel(GetRValue(clr)), channel(GetGValue(clr)), channel(GetBValue(clr)));
}

} // namespace shblist

// Each map gets a block size of 10 and a hash table of 17 buckets. The common-controls version is
// static and read only while it is still 0, so one read serves every list.
COXSHBListCtrl::COXSHBListCtrl()
    : m_mapItemToBoundRect(10), m_mapItemToImageRect(10), m_mapItemToTextRect(10) {
    m_mapItemToBoundRect.InitHashTable(17);
    m_mapItemToImageRect.InitHashTable(17);
    m_mapItemToTextRect.InitHashTable(17);
    if (s_dwComCtlVersion == 0)
        s_dwComCtlVersion = shblist::ReadCommonControlsVersion();
}

COXSHBListCtrl::~COXSHBListCtrl() {
    // The drag image exists only while DragItem runs, and it is otherwise null.
    delete m_pDragImage;
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void COXSHBListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    // Clearing the view-type bits leaves the control in icon view, whose value is 0; the layout
    // done here replaces the control's own.
    ModifyStyle(LVS_TYPEMASK, 0);
    // A list made by Create is set up when it is attached to its group; one attached to
    // an existing window is set up here.
    if (AfxGetThreadState()->m_pWndInit == this)
        return;
    SetUp();
}

// m_bSetUp stops SHBM_SETSHBGROUP from doing this a second time.
void COXSHBListCtrl::SetUp() {
    m_bSetUp = TRUE;
    CreateEditControl();
    EnableToolTips(TRUE);
    // The drop target is kept only when registration succeeds, so OnDestroy revokes only a target
    // that was registered.
    m_pRegisteredTarget = GetDropTarget();
    if (m_pRegisteredTarget != nullptr && !m_pRegisteredTarget->Register(this))
        m_pRegisteredTarget = nullptr;
}

// One editor per list, made hidden and empty. Its ID SHB_IDCEDIT is the one the message map routes
// SHBEN_FINISHEDIT from, to OnEndItemEdit.
BOOL COXSHBListCtrl::CreateEditControl() {
    if (::IsWindow(m_edit.GetSafeHwnd()))
        return TRUE;
    return m_edit.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, SHB_IDCEDIT);
}

// The group handle is kept only when the parent really is a shortcut bar, otherwise the list works
// alone. Layout is redone because view and font now come from the bar.
LRESULT COXSHBListCtrl::OnAttachToBar(LPARAM lParam) {
    m_pShortcutBar = DYNAMIC_DOWNCAST(COXShortcutBar, GetParent());
    m_hGroup = m_pShortcutBar != nullptr ? reinterpret_cast<HSHBGROUP>(lParam) : nullptr;
    CalculateBoundRects();
    return 0;
}

// ---------------------------------------------------------------------------------------
// Settings

DWORD COXSHBListCtrl::GetBarStyle() const {
    if (m_pShortcutBar != nullptr)
        return m_pShortcutBar->GetBarStyle();
    // Alone, the list maps its own styles onto bar styles: LVS_EDITLABELS enables editing,
    // LVS_NOSCROLL removes the scroll buttons, LVS_SHOWSELALWAYS shows the selection, and the
    // info-tip and underline-hot extended styles turn on tooltips and hot underlining.
    const DWORD dwStyle = GetStyle();
    const DWORD dwExStyle = static_cast<DWORD>(::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    DWORD dwBarStyle = 0;
    if ((dwStyle & LVS_EDITLABELS) != 0)
        dwBarStyle |= SHBSTYLE_EDITITEMS;
    if ((dwStyle & LVS_NOSCROLL) != 0)
        dwBarStyle |= SHBSTYLE_NOSCROLL;
    if ((dwStyle & LVS_SHOWSELALWAYS) != 0)
        dwBarStyle |= SHBSTYLE_SHOWSELECTION;
    if ((dwExStyle & LVS_EX_INFOTIP) != 0)
        dwBarStyle |= SHBSTYLE_TOOLTIPS;
    if ((dwExStyle & LVS_EX_UNDERLINEHOT) != 0)
        dwBarStyle |= SHBSTYLE_HOTITEM;
    return dwBarStyle;
}

int COXSHBListCtrl::GetView() const {
    if (m_pShortcutBar != nullptr)
        return m_pShortcutBar->GetGroupView(m_hGroup);
    // Without a bar, the list always lays out in the large-icon view.
    return SHB_LARGEICON;
}

CSize COXSHBListCtrl::GetScrollButtonSize() const {
    // Standalone defaults: 16 by 16 pixel buttons, a 200 ms step while a button is held and a 400
    // ms step for auto-scrolling.
    return m_pShortcutBar != nullptr ? m_pShortcutBar->GetScrollButtonSize() : CSize(16, 16);
}

UINT COXSHBListCtrl::GetScrollingDelay() const {
    return m_pShortcutBar != nullptr ? m_pShortcutBar->GetScrollingDelay() : 200;
}

UINT COXSHBListCtrl::GetAutoScrollingDelay() const {
    return m_pShortcutBar != nullptr ? m_pShortcutBar->GetAutoScrollingDelay() : 400;
}

COLORREF COXSHBListCtrl::GetBkColor() {
    // Goes through the window procedure, so an attached list answers with its group's colour from
    // the LVM_GETBKCOLOR case there.
    return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR));
}

COLORREF COXSHBListCtrl::GetTextColor() {
    return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR));
}

// The group's font is copied into m_fontText and re-created only when its LOGFONT differs byte for
// byte, so repeated calls reuse one font handle.
CFont* COXSHBListCtrl::GetTextFont() {
    if (m_pShortcutBar != nullptr) {
        // The group's font, else the list's, else the bar's own.
        if (LPLOGFONT pLogFont = m_pShortcutBar->GetGroupTextFont(m_hGroup)) {
            LOGFONT lfCurrent{};
            if (m_fontText.GetSafeHandle() == nullptr || m_fontText.GetLogFont(&lfCurrent) == 0 ||
                std::memcmp(&lfCurrent, pLogFont, sizeof(LOGFONT)) != 0) {
                m_fontText.DeleteObject();
                m_fontText.CreateFontIndirect(pLogFont);
            }
            return &m_fontText;
        }
    }
    return GetFont();
}

// Yields -1 for a bad index, for a view other than large or small icons, for a missing image list
// or for an image index outside that list, so any result of 0 or more can be drawn straight from
// the view's list.
int COXSHBListCtrl::GetItemImage(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount())
        return -1;
    const int nView = GetView();
    CImageList* pImageList = nView == SHB_LARGEICON   ? GetImageList(LVSIL_NORMAL)
                             : nView == SHB_SMALLICON ? GetImageList(LVSIL_SMALL)
                                                      : nullptr;
    if (pImageList == nullptr || pImageList->GetSafeHandle() == nullptr)
        return -1;
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    if (!GetItem(&item) || item.iImage < 0 || item.iImage >= pImageList->GetImageCount())
        return -1;
    return item.iImage;
}

// ---------------------------------------------------------------------------------------
// Notifications

LRESULT COXSHBListCtrl::SendSHBNotification(UINT nCode, int nItem, LPARAM lParam) {
    // A nonzero answer is taken throughout this class as the owner handling or refusing the event.
    if (m_pShortcutBar != nullptr)
        return m_pShortcutBar->SendSHBNotification(nCode, m_hGroup, nItem, lParam);
    return SendSHBNotify(this, nCode, nullptr, nItem, lParam);
}

// ---------------------------------------------------------------------------------------
// Layout

CRect COXSHBListCtrl::GetUsableRect() const {
    // The client area shrunk by 2 pixels at top and bottom; a client 300 pixels high gives rows 2
    // to 298.
    CRect rect;
    GetClientRect(&rect);
    rect.DeflateRect(0, shblist::kUsableInset);
    return rect;
}

// Items stack from the usable top, each followed by a 6-pixel gap. Every rectangle is stored
// without the scroll offset, so scrolling never needs a new layout.
void COXSHBListCtrl::CalculateBoundRects() {
    m_mapItemToBoundRect.RemoveAll();
    m_mapItemToImageRect.RemoveAll();
    m_mapItemToTextRect.RemoveAll();
    m_rectTopScrollButton.SetRectEmpty();
    m_rectBottomScrollButton.SetRectEmpty();
    if (!::IsWindow(m_hWnd))
        return;
    const int nCount = GetItemCount();
    if (nCount == 0)
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    // With no client area, each item still gets empty rectangles, so lookups succeed and draw
    // nothing.
    if (rectClient.IsRectEmpty()) {
        CRect rectEmpty;
        for (int nItem = 0; nItem < nCount; ++nItem) {
            m_mapItemToBoundRect.SetAt(nItem, rectEmpty);
            m_mapItemToImageRect.SetAt(nItem, rectEmpty);
            m_mapItemToTextRect.SetAt(nItem, rectEmpty);
        }
        return;
    }
    const CRect rectUsable = GetUsableRect();
    const int nWidth = rectUsable.Width();
    const int nView = GetView();
    CImageList* pImageList = nView == SHB_LARGEICON   ? GetImageList(LVSIL_NORMAL)
                             : nView == SHB_SMALLICON ? GetImageList(LVSIL_SMALL)
                                                      : nullptr;
    CClientDC dc(this);
    // The drawing font is selected so that the measured text matches what DrawItem paints.
    CFont* pOldFont = dc.SelectObject(GetTextFont());

    int nTop = rectUsable.top;
    for (int nItem = 0; nItem < nCount; ++nItem) {
        CRect rectImage;
        const int nImage = GetItemImage(nItem);
        if (nImage >= 0) {
            IMAGEINFO imageInfo{};
            pImageList->GetImageInfo(nImage, &imageInfo);
            // The image rectangle is the icon plus a 3-pixel frame on every side: a 32 by 32 icon
            // takes 38 by 38.
            rectImage =
                CRect(0, 0, imageInfo.rcImage.right - imageInfo.rcImage.left + 2 * shblist::kImageFrame,
                      imageInfo.rcImage.bottom - imageInfo.rcImage.top + 2 * shblist::kImageFrame);
        }
        const CString strText = GetItemText(nItem, 0);
        CRect rectText;
        CRect rectItem;
        if (nView != SHB_SMALLICON) {
            // The label may wrap within the width less its padding, so the padding added back
            // still fits. DT_CALCRECT with word breaks keeps the width and grows the height.
            rectText = CRect(0, 0, std::max(nWidth - shblist::kTextPadding, 0), 0);
            dc.DrawText(strText, &rectText,
                        DT_CALCRECT | DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL);
            rectText.right += shblist::kTextPadding;
            rectText.bottom += shblist::kTextPadding;
            // An odd remainder goes to the right of the image.
            rectImage.OffsetRect(rectUsable.left + (nWidth - rectImage.Width()) / 2, nTop);
            const int nTextTop = rectImage.IsRectEmpty() ? nTop : rectImage.bottom;
            // A narrower label is centred below the image; one needing the full width spans the
            // usable width.
            if (rectText.Width() < nWidth)
                rectText.OffsetRect(rectUsable.left + (nWidth - rectText.Width()) / 2, nTextTop);
            else
                rectText = CRect(rectUsable.left, nTextTop, rectUsable.right, nTextTop + rectText.Height());
            rectItem = CRect(rectUsable.left, nTop, rectUsable.right, rectText.bottom);
        } else {
            // In the small view the image sits at the left edge and the label follows it on the
            // same row.
            rectImage.OffsetRect(rectUsable.left, nTop);
            // When the image fills the whole width, the label keeps an empty rectangle and is
            // never drawn.
            if (rectImage.Width() < nWidth) {
                // Measured on one line, the text is as wide as it needs to be; it is cut at the
                // usable right edge below.
                dc.DrawText(strText, &rectText, DT_CALCRECT | DT_VCENTER);
                rectText.right += shblist::kTextPadding;
                rectText.bottom += shblist::kTextPadding;
                const int nTextLeft =
                    rectImage.IsRectEmpty() ? rectUsable.left + shblist::kSmallTextLeft : rectImage.right;
                rectText.OffsetRect(nTextLeft, nTop);
                // Both centred on the taller one.
                const int nDifference = rectImage.Height() - rectText.Height();
                if (nDifference > 0)
                    rectText.OffsetRect(0, nDifference / 2);
                else
                    rectImage.OffsetRect(0, -nDifference / 2);
                rectText.right = std::min(rectText.right, static_cast<int>(rectUsable.right));
            }
            // The row is as tall as the lower of the two parts; an empty image rectangle sits at
            // nTop and so adds nothing.
            const int nHeight = std::max(rectImage.bottom, rectText.bottom) - nTop;
            rectItem = CRect(rectUsable.left, nTop, rectUsable.right, nTop + nHeight);
        }
        m_mapItemToBoundRect.SetAt(nItem, rectItem);
        m_mapItemToImageRect.SetAt(nItem, rectImage);
        m_mapItemToTextRect.SetAt(nItem, rectText);
        nTop = rectItem.bottom + shblist::kItemGap;
    }
    dc.SelectObject(pOldFont);
    // The scroll buttons depend on where the last item ends, so they come after the item loop.
    CalculateScrollRects();
}

// The last item's rectangle in content coordinates, which is what Scroll and OnSize measure the
// content's end by.
CRect COXSHBListCtrl::ContentBottomRect() const {
    CRect rect;
    m_mapItemToBoundRect.Lookup(GetItemCount() - 1, rect);
    return rect;
}

// Buttons sit at the right edge of the usable area: the top one whenever the list is scrolled at
// all, the bottom one while content stays below. With content ending at 500, origin 100 and usable
// bottom 298, 400 exceeds 298, so the bottom button shows.
void COXSHBListCtrl::CalculateScrollRects() {
    m_rectTopScrollButton.SetRectEmpty();
    m_rectBottomScrollButton.SetRectEmpty();
    if (GetItemCount() == 0)
        return;
    const CRect rectUsable = GetUsableRect();
    const CSize size = GetScrollButtonSize();
    if (m_ptOrigin.y != 0)
        m_rectTopScrollButton =
            CRect(rectUsable.right - size.cx, rectUsable.top, rectUsable.right, rectUsable.top + size.cy);
    if (ContentBottomRect().bottom - m_ptOrigin.y > rectUsable.bottom)
        m_rectBottomScrollButton = CRect(rectUsable.right - size.cx, rectUsable.bottom - size.cy,
                                         rectUsable.right, rectUsable.bottom);
}

// Returns client coordinates, and FALSE only when the item has no rectangle (an index out of range
// or no layout yet). Empty image and label rectangles are not shifted, so they stay empty for the
// callers' IsRectEmpty tests.
BOOL COXSHBListCtrl::GetItemRects(int nItem, CRect* pItem, CRect* pImage, CRect* pText) const {
    CRect rectItem, rectImage, rectText;
    if (!m_mapItemToBoundRect.Lookup(nItem, rectItem))
        return FALSE;
    m_mapItemToImageRect.Lookup(nItem, rectImage);
    m_mapItemToTextRect.Lookup(nItem, rectText);
    const CPoint offset(-m_ptOrigin.x, -m_ptOrigin.y);
    if (pItem != nullptr)
        *pItem = rectItem + offset;
    if (pImage != nullptr)
        *pImage = rectImage.IsRectEmpty() ? rectImage : rectImage + offset;
    if (pText != nullptr)
        *pText = rectText.IsRectEmpty() ? rectText : rectText + offset;
    return TRUE;
}

void COXSHBListCtrl::RelayoutAndRedraw() {
    CalculateBoundRects();
    // While a drag is over the list the layout is updated without a repaint; OnDrop clears
    // m_bDragOver before it inserts, so a drop repaints.
    if (!m_bDragOver && ::IsWindow(m_hWnd))
        RedrawWindow();
}

// ---------------------------------------------------------------------------------------
// Hit testing and finding

int COXSHBListCtrl::HitTest(CPoint point, UINT* pFlags, BOOL bIgnoreScrollButtons) const {
    UINT nDummy = 0;
    // Writing through a reference lets callers pass null for the flags.
    UINT& nFlags = pFlags != nullptr ? *pFlags : nDummy;
    if ((GetBarStyle() & SHBSTYLE_NOSCROLL) == 0 && !bIgnoreScrollButtons) {
        // The buttons are compared in client coordinates since they do not scroll with the items.
        if (m_rectTopScrollButton.PtInRect(point)) {
            nFlags = static_cast<UINT>(SHBLC_ONUPBUTTON);
            return -1;
        }
        if (m_rectBottomScrollButton.PtInRect(point)) {
            nFlags = static_cast<UINT>(SHBLC_ONDOWNBUTTON);
            return -1;
        }
    }
    // Items are then tested in content coordinates.
    const CPoint pointContent = point + m_ptOrigin;
    const int nCount = GetItemCount();
    CRect rectBound;
    for (int nItem = 0; nItem < nCount; ++nItem) {
        CRect rect;
        if (m_mapItemToBoundRect.Lookup(nItem, rect))
            rectBound.UnionRect(&rectBound, &rect);
    }
    // Outside the union of all items the flags tell on which sides the point lies, and several may
    // combine, as LVHT_ABOVE with LVHT_TORIGHT.
    if (!rectBound.PtInRect(pointContent)) {
        nFlags = 0;
        if (pointContent.y < rectBound.top)
            nFlags |= LVHT_ABOVE;
        if (pointContent.y >= rectBound.bottom)
            nFlags |= LVHT_BELOW;
        if (pointContent.x < rectBound.left)
            nFlags |= LVHT_TOLEFT;
        if (pointContent.x >= rectBound.right)
            nFlags |= LVHT_TORIGHT;
        return -1;
    }
    for (int nItem = 0; nItem < nCount; ++nItem) {
        CRect rectItem, rectImage, rectText;
        m_mapItemToBoundRect.Lookup(nItem, rectItem);
        if (!rectItem.PtInRect(pointContent))
            continue;
        m_mapItemToImageRect.Lookup(nItem, rectImage);
        m_mapItemToTextRect.Lookup(nItem, rectText);
        CRect rectBoth;
        rectBoth.UnionRect(&rectImage, &rectText);
        // The icon takes precedence over the label, then the box spanning both, then the rest of
        // the item's row.
        if (rectImage.PtInRect(pointContent))
            nFlags = LVHT_ONITEMICON;
        else if (rectText.PtInRect(pointContent))
            nFlags = LVHT_ONITEMLABEL;
        else if (rectBoth.PtInRect(pointContent))
            nFlags = static_cast<UINT>(SHBLC_ONIMAGEANDTEXT);
        else
            nFlags = static_cast<UINT>(SHBLC_ONITEM);
        return nItem;
    }
    // Inside the items' union but within no item: a point in a gap between two items.
    nFlags = LVHT_NOWHERE;
    return -1;
}

int COXSHBListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    if (pFindInfo == nullptr)
        return -1;
    // Other searches go to the list view's own handler by calling the base window procedure
    // directly, because LVM_FINDITEM in this class's WindowProc comes back here.
    if ((pFindInfo->flags & LVFI_NEARESTXY) == 0)
        return static_cast<int>(const_cast<COXSHBListCtrl*>(this)->CListCtrl::WindowProc(
            LVM_FINDITEM, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
    const int nCount = GetItemCount();
    if (nCount == 0)
        return -1;
    // Only nearest-point searches reach this code. The search starts after nStart; without
    // wrapping it ends at the last item, so with 5 items and nStart 2 only items 3 and 4 are
    // tried.
    const CPoint point = CPoint(pFindInfo->pt) + m_ptOrigin;
    const BOOL bWrap = (pFindInfo->flags & LVFI_WRAP) != 0;
    const int nFirst = nStart + 1;
    const int nSteps = bWrap ? nCount : nCount - std::max(nFirst, 0);
    for (int i = 0; i < nSteps; ++i) {
        const int nItem = (std::max(nFirst, 0) + i) % nCount;
        CRect rect;
        m_mapItemToBoundRect.Lookup(nItem, rect);
        // First pass: the first item whose rows include the point's y, wherever x is.
        if (rect.PtInRect(point) || (point.y >= rect.top && point.y < rect.bottom))
            return nItem;
    }
    int nBest = -1;
    int nBestDistance = INT_MAX;
    for (int i = 0; i < nSteps; ++i) {
        const int nItem = (std::max(nFirst, 0) + i) % nCount;
        CRect rect;
        m_mapItemToBoundRect.Lookup(nItem, rect);
        int nDistance = -1;
        // Second pass: the item with the smallest positive gap below the point for VK_DOWN, or
        // above it for VK_UP. Any other direction finds nothing.
        if (pFindInfo->vkDirection == VK_DOWN)
            nDistance = rect.top - point.y;
        else if (pFindInfo->vkDirection == VK_UP)
            nDistance = point.y - rect.bottom;
        if (nDistance > 0 && nDistance < nBestDistance) {
            nBestDistance = nDistance;
            nBest = nItem;
        }
    }
    return nBest;
}

// ---------------------------------------------------------------------------------------
// Scrolling

BOOL COXSHBListCtrl::Scroll(int /*dx*/, int dy) {
    // Only vertical scrolling exists; dx is ignored.
    CRect rectClient;
    GetClientRect(&rectClient);
    if (GetItemCount() == 0 || rectClient.IsRectEmpty())
        return FALSE;
    const CRect rectUsable = GetUsableRect();
    const int nMaxOrigin = std::max(0, ContentBottomRect().bottom - static_cast<int>(rectUsable.bottom));
    // The origin stays between 0 and the content's bottom less the usable bottom. With content
    // ending at 500 and usable bottom 298 the maximum is 202, so origin 150 moved by 100 stops at
    // 202.
    const int nNewOrigin = std::clamp(static_cast<int>(m_ptOrigin.y) + dy, 0, nMaxOrigin);
    // FALSE when the clamp leaves the origin where it was, as at either end of the list.
    if (nNewOrigin == m_ptOrigin.y)
        return FALSE;
    m_ptOrigin.y = nNewOrigin;
    CalculateScrollRects();
    RedrawWindow();
    return TRUE;
}

BOOL COXSHBListCtrl::ScrollStep(BOOL bUp) {
    const int nCount = GetItemCount();
    if (nCount == 0)
        return FALSE;
    const CRect rectUsable = GetUsableRect();
    if (bUp) {
        // The item before the first wholly visible one comes to the top.
        int nFirstVisible = nCount;
        // Tops are in client coordinates, so the first item found is the first one not cut at the
        // top.
        for (int nItem = 0; nItem < nCount; ++nItem) {
            CRect rect;
            GetItemRects(nItem, &rect, nullptr, nullptr);
            if (rect.top >= rectUsable.top) {
                nFirstVisible = nItem;
                break;
            }
        }
        // When the first item is already fully shown, the scroll goes all the way back to origin
        // 0.
        if (nFirstVisible <= 0)
            return Scroll(0, -m_ptOrigin.y);
        CRect rect;
        GetItemRects(nFirstVisible - 1, &rect, nullptr, nullptr);
        return Scroll(0, rect.top - rectUsable.top);
    }
    // The item after the last wholly visible one comes to the bottom.
    int nLastVisible = -1;
    // The last item whose bottom fits; items scrolled above the view count too, since their
    // bottoms are smaller.
    for (int nItem = 0; nItem < nCount; ++nItem) {
        CRect rect;
        GetItemRects(nItem, &rect, nullptr, nullptr);
        if (rect.bottom <= rectUsable.bottom)
            nLastVisible = nItem;
    }
    // The target never passes the last item.
    const int nTarget = std::min(nLastVisible + 1, nCount - 1);
    CRect rect;
    GetItemRects(nTarget, &rect, nullptr, nullptr);
    return Scroll(0, rect.bottom - rectUsable.bottom);
}

void COXSHBListCtrl::StartScrolling(BOOL bUp, BOOL bAuto) {
    // Stopping first ends any timer and redraws the buttons, so a change of direction starts
    // clean.
    StopScrolling();
    m_bScrollingUp = bUp;
    m_bScrollingDown = !bUp;
    m_bAutoScrolling = bAuto;
    RedrawWindow(bUp ? &m_rectTopScrollButton : &m_rectBottomScrollButton);
    // A held button steps at once and then on every timer tick; auto-scrolling waits for its first
    // tick.
    if (!bAuto)
        ScrollStep(bUp);
    UINT nDelay = bAuto ? GetAutoScrollingDelay() : GetScrollingDelay();
    // During a drag, auto-scrolling runs four times as fast: 400 ms becomes 100.
    if (bAuto && m_bDragOver)
        nDelay /= 4;
    m_nScrollTimerID = SetTimer(SHBLC_IDT_SCROLL, nDelay, nullptr);
}

void COXSHBListCtrl::StopScrolling() {
    if (m_nScrollTimerID != 0 && ::IsWindow(m_hWnd))
        KillTimer(m_nScrollTimerID);
    m_nScrollTimerID = 0;
    const BOOL bWasScrolling = m_bScrollingUp || m_bScrollingDown;
    m_bScrollingUp = FALSE;
    m_bScrollingDown = FALSE;
    m_bAutoScrolling = FALSE;
    // The buttons are redrawn only when a direction was set, so that their pressed look goes away.
    if (bWasScrolling && ::IsWindow(m_hWnd)) {
        RedrawWindow(&m_rectTopScrollButton);
        RedrawWindow(&m_rectBottomScrollButton);
    }
}

// TRUE for every item that has a rectangle, even when Scroll's clamp cannot bring it fully into
// view.
BOOL COXSHBListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    CRect rect;
    if (!GetItemRects(nItem, &rect, nullptr, nullptr))
        return FALSE;
    const CRect rectUsable = GetUsableRect();
    CRect rectVisible;
    // With partial display allowed, any overlap with the usable area is enough.
    if (bPartialOK && rectVisible.IntersectRect(&rect, &rectUsable))
        return TRUE;
    // An item above the view is brought to the top edge, one below it to the bottom edge.
    if (rect.top < rectUsable.top)
        Scroll(0, rect.top - rectUsable.top);
    else if (rect.bottom > rectUsable.bottom)
        Scroll(0, rect.bottom - rectUsable.bottom);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Item states

void COXSHBListCtrl::RedrawItem(int nItem) {
    CRect rect;
    // A negative or unknown index does nothing, so callers may pass the -1 of a state that had no
    // item.
    if (nItem >= 0 && ::IsWindow(m_hWnd) && GetItemRects(nItem, &rect, nullptr, nullptr))
        RedrawWindow(&rect);
}

// LVM_UPDATE is answered only by repainting the item; the layout is not measured again.
void COXSHBListCtrl::UpdateItem(int nItem) {
    RedrawItem(nItem);
}

void COXSHBListCtrl::UpdateItems(int nFirst, int nLast) {
    // nFirst greater than nLast repaints nothing.
    for (int nItem = nFirst; nItem <= nLast; ++nItem)
        RedrawItem(nItem);
}

// One path for the pressed, selected and hot indices. The same index needs no notification; a
// nonzero answer refuses the change. The old index comes back in every case, so the callers can
// compare it.
int COXSHBListCtrl::ChangeItem(int& nState, UINT nCode, int nItem) {
    const int nOld = nState;
    if (nItem == nOld)
        return nOld;
    if (SendSHBNotification(nCode, nItem, 0) != 0)
        return nOld;
    nState = nItem;
    RedrawItem(nOld);
    RedrawItem(nItem);
    return nOld;
}

int COXSHBListCtrl::SetPressedItem(int nItem) {
    return ChangeItem(m_nActiveItem, SHBN_ACTIVATEITEM, nItem);
}

int COXSHBListCtrl::SelectItem(int nItem) {
    return ChangeItem(m_nSelectedItem, SHBN_SELECTITEM, nItem);
}

int COXSHBListCtrl::SetHotItem(int nItem) {
    const int nOld = ChangeItem(m_nHotItem, SHBN_HOTITEM, nItem);
    // m_nLastHotItem remembers the last real hot item after the hot index drops to -1.
    if (m_nHotItem >= 0)
        m_nLastHotItem = m_nHotItem;
    return nOld;
}

void COXSHBListCtrl::CheckHotItem() {
    if (!::IsWindow(m_hWnd))
        return;
    CPoint pointScreen;
    ::GetCursorPos(&pointScreen);
    CPoint point = pointScreen;
    ScreenToClient(&point);
    CRect rectClient;
    GetClientRect(&rectClient);
    // The mouse counts as over the list only inside the client area, when the window under the
    // cursor is this list itself and the list is enabled.
    const BOOL bInside =
        rectClient.PtInRect(point) && ::WindowFromPoint(pointScreen) == m_hWnd && IsWindowEnabled();
    if (bInside) {
        m_bMouseIsOver = TRUE;
        UINT nFlags = 0;
        int nItem = HitTest(point, &nFlags);
        if (nFlags == static_cast<UINT>(SHBLC_ONUPBUTTON) || nFlags == static_cast<UINT>(SHBLC_ONDOWNBUTTON))
            nItem = -1;
        SetHotItem(nItem);
        // The timer keeps checking, since the list gets no message when the mouse leaves it.
        if (m_nCheckMouseTimerID == 0)
            m_nCheckMouseTimerID = SetTimer(SHBLC_IDT_CHECKHOT, shblist::kCheckHotDelay, nullptr);
    } else if ((::GetKeyState(VK_LBUTTON) & 0x8000) == 0) {
        m_bMouseIsOver = FALSE;
        SetHotItem(-1);
        if (m_nCheckMouseTimerID != 0)
            KillTimer(m_nCheckMouseTimerID);
        m_nCheckMouseTimerID = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Drawing

void COXSHBListCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    const int nSaved = dc.SaveDC();
    // The buttons are drawn first and then clipped out, so neither the items nor the background
    // paint over them.
    if ((GetBarStyle() & SHBSTYLE_NOSCROLL) == 0) {
        DrawScrollButtons(&dc);
        if (!m_rectTopScrollButton.IsRectEmpty())
            dc.ExcludeClipRect(&m_rectTopScrollButton);
        if (!m_rectBottomScrollButton.IsRectEmpty())
            dc.ExcludeClipRect(&m_rectBottomScrollButton);
    }
    // The skin receives the item's client rectangle; the plain fill covers the memory bitmap from
    // its own origin.
    COXShortcutBarSkin* pSkin = m_pShortcutBar != nullptr ? m_pShortcutBar->GetShortcutBarSkin() : nullptr;
    const COLORREF clrBack = GetBkColor();
    const BOOL bUseColor = m_pShortcutBar == nullptr || m_pShortcutBar->HasGroupBkColor(m_hGroup);
    auto fill = [&](CDC* pDC, CRect rect) {
        if (pSkin != nullptr)
            pSkin->FillBackground(pDC, &rect, this, bUseColor, clrBack);
        else
            pDC->FillSolidRect(CRect(0, 0, rect.Width(), rect.Height()), clrBack);
    };

    const int nCount = GetItemCount();
    // Each visible item is built in a bitmap of its own size and copied in one blit, then clipped
    // out so the final fill leaves it alone.
    for (int nItem = 0; nItem < nCount; ++nItem) {
        CRect rectItem;
        if (!GetItemRects(nItem, &rectItem, nullptr, nullptr) || rectItem.IsRectEmpty() ||
            !dc.RectVisible(&rectItem))
            continue;
        CDC dcMem;
        CBitmap bitmap;
        if (!dcMem.CreateCompatibleDC(&dc) ||
            !bitmap.CreateCompatibleBitmap(&dc, rectItem.Width(), rectItem.Height()))
            break;
        CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
        fill(&dcMem, rectItem);
        DrawItemInto(&dcMem, nItem, rectItem.Size());
        dc.BitBlt(rectItem.left, rectItem.top, rectItem.Width(), rectItem.Height(), &dcMem, 0, 0, SRCCOPY);
        dcMem.SelectObject(pOldBitmap);
        dc.ExcludeClipRect(&rectItem);
    }
    // What the items leave free.
    {
        CDC dcMem;
        CBitmap bitmap;
        if (dcMem.CreateCompatibleDC(&dc) &&
            bitmap.CreateCompatibleBitmap(&dc, std::max(rectClient.Width(), 1),
                                          std::max(rectClient.Height(), 1))) {
            CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
            fill(&dcMem, rectClient);
            dc.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &dcMem, 0, 0, SRCCOPY);
            dcMem.SelectObject(pOldBitmap);
        }
    }
    // Restoring removes every clip exclusion, so the insertion mark can be drawn across items and
    // buttons.
    dc.RestoreDC(nSaved);
    if (m_nInsertItemBefore >= 0)
        DrawPlaceHolder(&dc);
}

// OnPaint fills every pixel, so erasing first would only be painted over.
BOOL COXSHBListCtrl::OnEraseBkgnd(CDC* /*pDC*/) {
    return TRUE;
}

// rcItem starts at 0,0, the memory bitmap's corner, so DrawItem shifts its rectangles by the
// item's top-left.
void COXSHBListCtrl::DrawItemInto(CDC* pDC, int nItem, CSize size) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = GetDlgCtrlID();
    dis.itemID = static_cast<UINT>(nItem);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = CRect(CPoint(0, 0), size);
    dis.itemData = GetItemData(nItem);
    DrawItem(&dis);
}

void COXSHBListCtrl::DrawScrollButtons(CDC* pDC) {
    // A button looks pressed only in the current scroll direction, and only while the left button
    // is held or auto-scrolling runs.
    const BOOL bButtonDown = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0 || m_bAutoScrolling;
    if (!m_rectTopScrollButton.IsRectEmpty()) {
        CRect rect = m_rectTopScrollButton;
        pDC->DrawFrameControl(&rect, DFC_SCROLL,
                              DFCS_SCROLLUP | (m_bScrollingUp && bButtonDown ? DFCS_PUSHED : 0));
    }
    if (!m_rectBottomScrollButton.IsRectEmpty()) {
        CRect rect = m_rectBottomScrollButton;
        pDC->DrawFrameControl(&rect, DFC_SCROLL,
                              DFCS_SCROLLDOWN | (m_bScrollingDown && bButtonDown ? DFCS_PUSHED : 0));
    }
}

void COXSHBListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    // The owner may draw the item itself and answer nonzero; a drag image is always drawn by this
    // code.
    if (!m_bCreatingDragImage &&
        SendSHBNotification(SHBN_DRAWITEM, nItem, reinterpret_cast<LPARAM>(lpDrawItemStruct)) != 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rectItem, rectImage, rectText;
    if (!GetItemRects(nItem, &rectItem, &rectImage, &rectText))
        return;
    const CPoint offset(-rectItem.left, -rectItem.top);
    const DWORD dwBarStyle = GetBarStyle();
    const BOOL bHot = nItem == m_nHotItem && !m_bCreatingDragImage;

    const int nImage = GetItemImage(nItem);
    if (nImage >= 0 && !rectImage.IsRectEmpty()) {
        rectImage.OffsetRect(offset);
        CRect rectFrame = rectImage;
        rectFrame.DeflateRect(1, 1);
        // Pressed means the active item while the left button is down, or the selected item when
        // the selection is shown.
        const BOOL bPressed =
            (nItem == m_nActiveItem && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0 && !m_bCreatingDragImage) ||
            ((dwBarStyle & SHBSTYLE_SHOWSELECTION) != 0 && nItem == m_nSelectedItem);
        if (bHot || bPressed) {
            if (m_pShortcutBar != nullptr) {
                m_pShortcutBar->GetShortcutBarSkin()->DrawItemBorder(pDC, &rectFrame, bHot, bPressed, this);
            } else {
                // On a grey of 192 the frame uses 255 for the light side and 64 for the dark one;
                // pressed swaps them to look sunken.
                const COLORREF clrBase = GetBkColor();
                const COLORREF clrLight = shblist::ShiftColor(clrBase, 64);
                const COLORREF clrDark = shblist::ShiftColor(clrBase, -128);
                if (bPressed)
                    pDC->Draw3dRect(&rectFrame, clrDark, clrLight);
                else
                    pDC->Draw3dRect(&rectFrame, clrLight, clrDark);
            }
        }
        const int nView = GetView();
        // GetItemImage has already returned -1 for views other than large and small icons, so the
        // list chosen here holds the image.
        CImageList* pImageList = GetImageList(nView == SHB_SMALLICON ? LVSIL_SMALL : LVSIL_NORMAL);
        pImageList->Draw(pDC, nImage,
                         CPoint(rectImage.left + shblist::kImageFrame, rectImage.top + shblist::kImageFrame),
                         ILD_TRANSPARENT);
    }

    const CString strText = GetItemText(nItem, 0);
    if (strText.IsEmpty() || rectText.IsRectEmpty())
        return;
    rectText.OffsetRect(offset);
    CFont* pFont = GetTextFont();
    CFont fontUnderlined;
    // A temporary underlined copy of the font marks the hot label when the hot-item style is on.
    if (bHot && (dwBarStyle & SHBSTYLE_HOTITEM) != 0 && pFont != nullptr) {
        LOGFONT lf{};
        pFont->GetLogFont(&lf);
        lf.lfUnderline = TRUE;
        fontUnderlined.CreateFontIndirect(&lf);
        pFont = &fontUnderlined;
    }
    CFont* pOldFont = pDC->SelectObject(pFont);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOldText = pDC->SetTextColor(GetTextColor());
    // Taking 2 pixels off each side removes the 4 pixels of padding the layout added.
    rectText.DeflateRect(shblist::kTextPadding / 2, shblist::kTextPadding / 2);
    if (GetView() == SHB_SMALLICON)
        pDC->DrawText(strText, &rectText, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    else
        pDC->DrawText(strText, &rectText,
                      DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
    pDC->SetTextColor(clrOldText);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

// The area the insertion mark covers before nIndex, in client coordinates; an index equal to the
// item count means after the last item. With an item top of 100 the mark spans 90 to 105.
CRect COXSHBListCtrl::PlaceHolderRect(int nIndex) const {
    const int nCount = GetItemCount();
    const CRect rectUsable = GetUsableRect();
    if (nIndex < 0)
        return CRect();
    // Before the first item, or in an empty list, the mark starts 2 pixels above the first item's
    // top and is 10 high.
    if (nCount == 0 || nIndex == 0) {
        CRect rectFirst(rectUsable.left, rectUsable.top, rectUsable.right, rectUsable.top);
        if (nCount > 0)
            GetItemRects(0, &rectFirst, nullptr, nullptr);
        return CRect(rectUsable.left, rectFirst.top - shblist::kUsableInset, rectUsable.right,
                     rectFirst.top - shblist::kUsableInset + shblist::kMarkEnd);
    }
    if (nIndex >= nCount) {
        CRect rectLast;
        GetItemRects(nCount - 1, &rectLast, nullptr, nullptr);
        return CRect(rectUsable.left, rectLast.bottom, rectUsable.right, rectLast.bottom + shblist::kMarkEnd);
    }
    CRect rectItem;
    GetItemRects(nIndex, &rectItem, nullptr, nullptr);
    return CRect(rectUsable.left, rectItem.top - shblist::kItemGap - shblist::kMarkAbove, rectUsable.right,
                 rectItem.top + shblist::kMarkBelow);
}

// For an item top of 100 the gap runs from 94 to 100, and the line lies at 90 + 4 + 3 = 97, its
// middle.
void COXSHBListCtrl::DrawPlaceHolder(CDC* pDC) {
    const int nCount = GetItemCount();
    if (m_nInsertItemBefore < 0)
        return;
    const CRect rectMark = PlaceHolderRect(m_nInsertItemBefore);
    // The line and its triangles: at the middle of the gap above an item, at the bottom of
    // the mark area after the last item, at its top before the first.
    constexpr int kGapTriangleRows = 4;
    constexpr int kTriangleWidth = 7;
    int nLineY = 0;
    int nRowsAbove = 0;
    int nRowsBelow = 0;
    if (nCount == 0 || m_nInsertItemBefore == 0) {
        nLineY = rectMark.top;
        nRowsBelow = shblist::kMarkEnd - 1;
    } else if (m_nInsertItemBefore >= nCount) {
        nLineY = rectMark.bottom - 1;
        nRowsAbove = shblist::kMarkEnd - 1;
    } else {
        nLineY = rectMark.top + shblist::kMarkAbove + shblist::kItemGap / 2;
        nRowsAbove = kGapTriangleRows;
        nRowsBelow = kGapTriangleRows;
    }
    const COLORREF clrBack = GetBkColor();
    // White on near-black backgrounds, where the channel sum is below 64, and black on all others.
    const COLORREF clrMark =
        GetRValue(clrBack) + GetGValue(clrBack) + GetBValue(clrBack) < shblist::kMarkColorDistance
            ? RGB(255, 255, 255)
            : RGB(0, 0, 0);
    pDC->FillSolidRect(rectMark.left, nLineY, rectMark.Width(), 1, clrMark);
    // Small triangles at both ends of the line: row n is 7 - n pixels wide, so 6, 5, 4 and 3 in a
    // gap, and down to 1 pixel at the ends of the list.
    for (int nRow = 1; nRow <= std::max(nRowsAbove, nRowsBelow); ++nRow) {
        const int nWidth = std::max(kTriangleWidth - nRow, 1);
        for (const int nSide : {0, 1}) {
            const int nLeft = nSide == 0 ? rectMark.left : rectMark.right - nWidth;
            if (nRow <= nRowsAbove)
                pDC->FillSolidRect(nLeft, nLineY - nRow, nWidth, 1, clrMark);
            if (nRow <= nRowsBelow)
                pDC->FillSolidRect(nLeft, nLineY + nRow, nWidth, 1, clrMark);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Mouse

void COXSHBListCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    // Hot tracking waits while the bar is editing a group header.
    if (m_pShortcutBar == nullptr || m_pShortcutBar->GetEditedGroup() == nullptr)
        CheckHotItem();
    // Moving 5 across and 4 down from the press gives 9, more than 8, and starts the drag.
    if (m_nPossibleDragItem >= 0 && (nFlags & MK_LBUTTON) != 0 && !m_bDragSource &&
        std::abs(point.x - m_ptClickedLButton.x) + std::abs(point.y - m_ptClickedLButton.y) >
            shblist::kDragDistance) {
        PrepareItemDrag(m_nPossibleDragItem);
        return;
    }
    UINT nHitFlags = 0;
    HitTest(point, &nHitFlags);
    const BOOL bOnUp = nHitFlags == static_cast<UINT>(SHBLC_ONUPBUTTON);
    const BOOL bOnDown = nHitFlags == static_cast<UINT>(SHBLC_ONDOWNBUTTON);
    // Leaving the scroll button stops scrolling in its direction; merely hovering a button starts
    // auto-scrolling, but only with that style, no drag and the left button up.
    if ((m_bScrollingUp && !bOnUp) || (m_bScrollingDown && !bOnDown)) {
        StopScrolling();
    } else if ((bOnUp || bOnDown) && !m_bScrollingUp && !m_bScrollingDown &&
               (GetBarStyle() & SHBSTYLE_AUTOSCROLL) != 0 && m_nDragItem < 0 && (nFlags & MK_LBUTTON) == 0) {
        StartScrolling(bOnUp, TRUE);
    }
}

void COXSHBListCtrl::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    UINT nHitFlags = 0;
    const int nItem = HitTest(point, &nHitFlags);
    if (nItem >= 0) {
        // A refused press leaves the active item as it was, and no drag becomes possible below.
        const int nOld = SetPressedItem(nItem);
        if (nOld == m_nActiveItem) {
            // Pressed again: the pressed look is redrawn all the same.
            RedrawItem(nItem);
        }
        if ((GetBarStyle() & SHBSTYLE_NOITEMDRAG) == 0 && m_nActiveItem == nItem) {
            m_nPossibleDragItem = nItem;
            m_ptClickedLButton = point;
            CRect rectItem;
            GetItemRects(nItem, &rectItem, nullptr, nullptr);
            // The press point within the item is where the drag image will hang from the cursor.
            m_ptDragImage = point - rectItem.TopLeft();
        }
    } else if (nHitFlags == static_cast<UINT>(SHBLC_ONUPBUTTON)) {
        StartScrolling(TRUE, FALSE);
    } else if (nHitFlags == static_cast<UINT>(SHBLC_ONDOWNBUTTON)) {
        StartScrolling(FALSE, FALSE);
    } else if (m_bAutoScrolling) {
        StopScrolling();
    }
}

void COXSHBListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A double click is handled as one more press, so pressing and selecting still go through the
    // usual path.
    OnLButtonDown(nFlags, point);
}

void COXSHBListCtrl::OnLButtonUp(UINT /*nFlags*/, CPoint point) {
    // The item is selected only when the release lands on the item that was pressed.
    m_nPossibleDragItem = -1;
    UINT nHitFlags = 0;
    const int nItem = HitTest(point, &nHitFlags);
    if (nItem >= 0 && nItem == m_nActiveItem)
        SelectItem(nItem);
    // The pressed look depends on the button state, so the active item is redrawn once the button
    // is up.
    RedrawItem(m_nActiveItem);
    if (m_bScrollingUp || m_bScrollingDown)
        StopScrolling();
}

void COXSHBListCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
    // Older controls get the menu message posted here, with the point in screen coordinates as
    // WM_CONTEXTMENU expects.
    if (s_dwComCtlVersion < shblist::kContextMenuVersion) {
        CPoint pointScreen = point;
        ClientToScreen(&pointScreen);
        PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                    MAKELPARAM(pointScreen.x, pointScreen.y));
        return;
    }
    CListCtrl::OnRButtonUp(nFlags, point);
}

void COXSHBListCtrl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == SHBLC_IDT_CHECKHOT) {
        // The check runs later through SHBM_CHECKHOTITEM, which WindowProc answers with
        // CheckHotItem.
        PostMessage(SHBM_CHECKHOTITEM);
        return;
    }
    if (nIDEvent != SHBLC_IDT_SCROLL) {
        CListCtrl::OnTimer(nIDEvent);
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const CRect rectButton = m_bScrollingUp ? m_rectTopScrollButton : m_rectBottomScrollButton;
    const BOOL bButtonUp = (::GetKeyState(VK_LBUTTON) & 0x8000) == 0;
    // The scroll stops when a held button has been released, when the button is gone or the cursor
    // has left it, or when no direction is set.
    if ((!m_bAutoScrolling && bButtonUp) || rectButton.IsRectEmpty() || !rectButton.PtInRect(point) ||
        !(m_bScrollingUp || m_bScrollingDown)) {
        StopScrolling();
        return;
    }
    ScrollStep(m_bScrollingUp);
    // The button vanishes at the end of the content, and the timer goes with it.
    if ((m_bScrollingUp ? m_rectTopScrollButton : m_rectBottomScrollButton).IsRectEmpty())
        StopScrolling();
}

void COXSHBListCtrl::OnSize(UINT nType, int cx, int cy) {
    CListCtrl::OnSize(nType, cx, cy);
    // A new width changes how labels wrap, so every rectangle is measured again.
    CalculateBoundRects();
    // A taller list may show space below the last item: the offset comes back.
    if (m_ptOrigin.y != 0) {
        const int nMaxOrigin =
            std::max(0, ContentBottomRect().bottom - static_cast<int>(GetUsableRect().bottom));
        // With content ending at 500 and a new usable bottom of 398, an origin of 150 drops to
        // 102.
        if (m_ptOrigin.y > nMaxOrigin) {
            m_ptOrigin.y = nMaxOrigin;
            CalculateScrollRects();
        }
    }
}

// Timers and the drop registration are removed while the window still exists.
void COXSHBListCtrl::OnDestroy() {
    if (m_nScrollTimerID != 0)
        KillTimer(m_nScrollTimerID);
    if (m_nCheckMouseTimerID != 0)
        KillTimer(m_nCheckMouseTimerID);
    m_nScrollTimerID = 0;
    m_nCheckMouseTimerID = 0;
    if (m_pRegisteredTarget != nullptr)
        m_pRegisteredTarget->Revoke();
    m_pRegisteredTarget = nullptr;
    CListCtrl::OnDestroy();
}

// ---------------------------------------------------------------------------------------
// Label editing

BOOL COXSHBListCtrl::EditItemLabel(int nItem) {
    // Needs the editing style and a valid item; an edit already running is accepted first.
    if ((GetBarStyle() & SHBSTYLE_EDITITEMS) == 0 || nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    if (m_edit.IsEditing())
        m_edit.FinishEdit(TRUE);
    CString strText = GetItemText(nItem, 0);
    if (SendSHBNotification(SHBN_BEGINITEMEDIT, nItem, reinterpret_cast<LPARAM>(strText.GetString())) != 0)
        return FALSE;
    CRect rectText;
    GetItemRects(nItem, nullptr, nullptr, &rectText);
    const CRect rectUsable = GetUsableRect();
    CRect rectVisible;
    // A label scrolled fully out of the usable area is not edited.
    if (!rectVisible.IntersectRect(&rectText, &rectUsable))
        return FALSE;

    CRect rectMin = rectText;
    // An empty label gets room for one space plus padding, so the editor never starts with no
    // size.
    if (strText.IsEmpty()) {
        CClientDC dc(this);
        CFont* pOldFont = dc.SelectObject(GetTextFont());
        const CSize size = dc.GetTextExtent(" ", 1);
        dc.SelectObject(pOldFont);
        rectMin = CRect(rectText.left, rectText.top, rectText.left + size.cx + shblist::kTextPadding,
                        rectText.top + size.cy + shblist::kTextPadding);
    }
    const BOOL bLarge = GetView() != SHB_SMALLICON;
    SHBEDITINFO info;
    info.lpszText = strText.GetBuffer();
    info.rectDisplay = rectText;
    // The editor may grow as the text grows, up to the whole usable area.
    info.rectMax = rectUsable;
    // Large-icon labels edit centred on several lines; small-icon labels edit on one line that
    // scrolls sideways.
    info.dwStyle =
        bLarge ? WS_BORDER | ES_MULTILINE | ES_CENTER | ES_AUTOVSCROLL : WS_BORDER | ES_AUTOHSCROLL;
    info.bEnlargeAsTyping = TRUE;
    info.nSelStart = 0;
    info.nSelEnd = -1;
    info.pFont = GetTextFont();
    info.rectMin = rectMin;
    info.nMask = SHBEIF_TEXT | SHBEIF_RECTDISPLAY | SHBEIF_RECTMAX | SHBEIF_STYLE | SHBEIF_ENLARGE |
                 SHBEIF_SELRANGE | SHBEIF_FONT | SHBEIF_RECTMIN;
    // Set before the edit starts and cleared again if it fails, so OnEndItemEdit can tell which
    // item was edited.
    m_nEditItem = nItem;
    const BOOL bStarted = m_edit.StartEdit(&info);
    // The buffer is held only while StartEdit reads the text through lpszText.
    strText.ReleaseBuffer();
    if (!bStarted)
        m_nEditItem = -1;
    return bStarted;
}

void COXSHBListCtrl::OnEndItemEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* pNMEdit = reinterpret_cast<NMSHBEDIT*>(pNMHDR);
    // Cleared before every check, so a cancelled or stale edit cannot touch a later one.
    const int nItem = m_nEditItem;
    m_nEditItem = -1;
    if (!pNMEdit->bOK || nItem < 0 || nItem >= GetItemCount())
        return;
    CString strText;
    m_edit.GetWindowText(strText);
    // A nonzero answer to SHBN_ENDITEMEDIT keeps the old label.
    if (SendSHBNotification(SHBN_ENDITEMEDIT, nItem, reinterpret_cast<LPARAM>(strText.GetString())) == 0)
        SetItemText(nItem, 0, strText);
}

// ---------------------------------------------------------------------------------------
// Tooltips and the context menu

INT_PTR COXSHBListCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    if ((GetBarStyle() & SHBSTYLE_TOOLTIPS) == 0)
        return -1;
    UINT nFlags = 0;
    // Scroll buttons are ignored; the blank part of an item's row, SHBLC_ONITEM, shows no tip.
    const int nItem = HitTest(point, &nFlags, TRUE);
    if (nItem < 0 || nFlags == static_cast<UINT>(SHBLC_ONITEM))
        return -1;
    CRect rectText;
    GetItemRects(nItem, nullptr, nullptr, &rectText);
    pTI->hwnd = m_hWnd;
    // The tool's ID is the item index plus 1, so item 0 still has a nonzero ID; OnItemToolTip
    // subtracts the 1 again.
    pTI->uId = static_cast<UINT_PTR>(nItem + 1);
    pTI->rect = rectText;
    pTI->lpszText = LPSTR_TEXTCALLBACK;
    return static_cast<INT_PTR>(pTI->uId);
}

// Both the ANSI and the wide text requests arrive here; the owner fills the tip through
// SHBN_GETITEMINFOTIP.
BOOL COXSHBListCtrl::OnItemToolTip(UINT /*id*/, NMHDR* pNMHDR, LRESULT* pResult) {
    const int nItem = static_cast<int>(pNMHDR->idFrom) - 1;
    if (nItem < 0 || nItem >= GetItemCount())
        return FALSE;
    SHBINFOTIP infoTip{};
    SendSHBNotification(SHBN_GETITEMINFOTIP, nItem, reinterpret_cast<LPARAM>(&infoTip));
    AnswerSHBToolTip(pNMHDR, infoTip);
    *pResult = 0;
    return TRUE;
}

void COXSHBListCtrl::AddContextMenuItems(SHBCONTEXTMENU* pMenuInfo) {
    // Adds entries only for menus of this bar and group, with editing allowed, and only when the
    // point is on an item.
    if (pMenuInfo == nullptr || pMenuInfo->pShortcutBar != m_pShortcutBar || pMenuInfo->hGroup != m_hGroup ||
        (GetBarStyle() & SHBSTYLE_EDITITEMS) == 0)
        return;
    CPoint point = pMenuInfo->point;
    ScreenToClient(&point);
    UINT nFlags = 0;
    if (HitTest(point, &nFlags, TRUE) < 0)
        return;
    CMenu* pMenu = pMenuInfo->pMenu;
    // A separator parts these entries from ones already in the menu.
    if (pMenu->GetMenuItemCount() > 0)
        pMenu->AppendMenu(MF_SEPARATOR);
    CString strText;
    strText.LoadString(IDS_SHBLC_RENAMEITEM);
    pMenu->AppendMenu(MF_STRING, ID_SHBLC_RENAMEITEM, strText);
    strText.LoadString(IDS_SHBLC_REMOVEITEM);
    pMenu->AppendMenu(MF_STRING, ID_SHBLC_REMOVEITEM, strText);
}

// ---------------------------------------------------------------------------------------
// Messages from the bar

LRESULT COXSHBListCtrl::OnSettingChanged(LPARAM lParam) {
    // A new button size or a new style only moves the scroll buttons; a style change also repaints
    // everything.
    if (lParam == SHBIF_SCRLBTNSIZE) {
        CalculateScrollRects();
    } else if (lParam == SHBIF_SHBSTYLE) {
        CalculateScrollRects();
        RedrawWindow();
    }
    return 0;
}

LRESULT COXSHBListCtrl::OnGroupInfoChanged(LPARAM lParam) {
    const UINT nMask = static_cast<UINT>(lParam);
    // A new view changes every item's layout, so scrolling starts over at the top; other
    // descriptor changes keep the offset.
    if ((nMask & SHBGI_VIEW) != 0) {
        m_ptOrigin = CPoint(0, 0);
        RelayoutAndRedraw();
    } else if ((nMask & SHBGI_DESCRIPTOR) != 0) {
        RelayoutAndRedraw();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// The list-view messages this list answers itself

LRESULT COXSHBListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LVM_INSERTITEM: {
        const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        const int nItem = static_cast<int>(lResult);
        // A failed insert passes through untouched.
        if (nItem < 0)
            return lResult;
        SendSHBNotification(SHBN_INSERTITEM, nItem, lParam);
        // States at or after the new index move up: active item 3 becomes 4 after an insert at 2.
        if (m_nActiveItem >= nItem)
            ++m_nActiveItem;
        if (m_nSelectedItem >= nItem)
            ++m_nSelectedItem;
        RelayoutAndRedraw();
        return lResult;
    }
    case LVM_DELETEITEM: {
        const int nItem = static_cast<int>(wParam);
        if (nItem < 0 || nItem >= GetItemCount())
            return FALSE;
        // An edit on the item is cancelled first, so that its result is not written to a shifted
        // index.
        if (m_edit.IsEditing() && m_nEditItem == nItem)
            m_edit.FinishEdit(FALSE);
        // The owner hears of the deletion while the item still exists.
        SendSHBNotification(SHBN_DELETEITEM, nItem, 0);
        const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        if (lResult == 0)
            return lResult;
        // Deleting item 2 clears a state of 2 and turns a state of 5 into 4.
        auto shift = [nItem](int& nIndex) {
            if (nIndex == nItem)
                nIndex = -1;
            else if (nIndex > nItem)
                --nIndex;
        };
        shift(m_nActiveItem);
        shift(m_nSelectedItem);
        shift(m_nHotItem);
        shift(m_nLastHotItem);
        CalculateBoundRects();
        // No item left at the top of the view: back to the start.
        if (GetItemCount() == 0 || ContentBottomRect().bottom - m_ptOrigin.y < GetUsableRect().top)
            m_ptOrigin = CPoint(0, 0);
        RelayoutAndRedraw();
        return lResult;
    }
    case LVM_DELETEALLITEMS: {
        // The edit is cancelled and every index and the scroll offset are reset together.
        if (m_edit.IsEditing())
            m_edit.FinishEdit(FALSE);
        SendSHBNotification(SHBN_DELETEALLITEMS, -1, 0);
        const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        m_ptOrigin = CPoint(0, 0);
        m_nActiveItem = -1;
        m_nSelectedItem = -1;
        m_nHotItem = -1;
        m_nLastHotItem = -1;
        CalculateBoundRects();
        if (::IsWindow(m_hWnd))
            RedrawWindow();
        return lResult;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
        // New text or a new image changes the item's size, so the layout is redone.
        const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        RelayoutAndRedraw();
        return lResult;
    }
    case LVM_GETITEMRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        CRect rectItem, rectImage, rectText;
        if (pRect == nullptr || !GetItemRects(static_cast<int>(wParam), &rectItem, &rectImage, &rectText))
            return FALSE;
        // As in the list view, the kind of rectangle wanted arrives in left. Bounds spans icon and
        // label; any other kind, as select bounds, gets the whole row. All results are in client
        // coordinates.
        switch (pRect->left) {
        case LVIR_BOUNDS: {
            CRect rect;
            rect.UnionRect(&rectImage, &rectText);
            *pRect = rect;
            break;
        }
        case LVIR_ICON:
            *pRect = rectImage;
            break;
        case LVIR_LABEL:
            *pRect = rectText;
            break;
        default:
            *pRect = rectItem;
            break;
        }
        return TRUE;
    }
    case LVM_GETITEMPOSITION: {
        CRect rectItem;
        if (lParam == 0 || !GetItemRects(static_cast<int>(wParam), &rectItem, nullptr, nullptr))
            return FALSE;
        *reinterpret_cast<POINT*>(lParam) = rectItem.TopLeft();
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* pInfo = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (pInfo == nullptr)
            return -1;
        pInfo->iItem = HitTest(pInfo->pt, &pInfo->flags);
        return pInfo->iItem;
    }
    case LVM_FINDITEM:
        return FindItem(reinterpret_cast<LVFINDINFO*>(lParam), static_cast<int>(wParam));
    case LVM_ENSUREVISIBLE:
        return EnsureVisible(static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case LVM_SCROLL:
        return Scroll(static_cast<int>(wParam), static_cast<int>(lParam));
    case LVM_GETTOPINDEX: {
        const CRect rectUsable = GetUsableRect();
        // The first item whose bottom reaches below the usable top, so one partly visible at the
        // top counts; 0 when none does.
        for (int nItem = 0; nItem < GetItemCount(); ++nItem) {
            CRect rect;
            GetItemRects(nItem, &rect, nullptr, nullptr);
            if (rect.bottom > rectUsable.top)
                return nItem;
        }
        return 0;
    }
    case LVM_GETCOUNTPERPAGE: {
        CRect rectClient;
        GetClientRect(&rectClient);
        int nVisible = 0;
        // Counts every item that meets the client area, partly shown ones included.
        for (int nItem = 0; nItem < GetItemCount(); ++nItem) {
            CRect rect, rectMeet;
            GetItemRects(nItem, &rect, nullptr, nullptr);
            if (rectMeet.IntersectRect(&rect, &rectClient))
                ++nVisible;
        }
        return nVisible;
    }
    case LVM_GETVIEWRECT: {
        if (lParam == 0)
            return FALSE;
        // The union of all items in content coordinates, without the scroll offset.
        CRect rectBound;
        for (int nItem = 0; nItem < GetItemCount(); ++nItem) {
            CRect rect;
            m_mapItemToBoundRect.Lookup(nItem, rect);
            rectBound.UnionRect(&rectBound, &rect);
        }
        *reinterpret_cast<RECT*>(lParam) = rectBound;
        return TRUE;
    }
    case LVM_GETORIGIN:
        if (lParam == 0)
            return FALSE;
        *reinterpret_cast<POINT*>(lParam) = m_ptOrigin;
        return TRUE;
    case LVM_REDRAWITEMS:
        UpdateItems(static_cast<int>(wParam), static_cast<int>(lParam));
        return TRUE;
    case LVM_UPDATE:
        UpdateItem(static_cast<int>(wParam));
        return TRUE;
    case LVM_SETHOTITEM:
        return SetHotItem(static_cast<int>(wParam));
    case LVM_GETHOTITEM:
        return m_nHotItem;
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(m_edit.GetSafeHwnd());
    case LVM_EDITLABEL:
        return EditItemLabel(static_cast<int>(wParam)) ? reinterpret_cast<LRESULT>(m_edit.GetSafeHwnd()) : 0;
    case LVM_CREATEDRAGIMAGE: {
        const int nItem = static_cast<int>(wParam);
        // The wrapper is deleted on return, while Detach hands the caller the image list handle
        // itself.
        std::unique_ptr<CImageList> pImage(CreateItemDragImage(nItem));
        if (pImage == nullptr)
            return 0;
        CRect rectItem;
        if (lParam != 0 && GetItemRects(nItem, &rectItem, nullptr, nullptr))
            *reinterpret_cast<POINT*>(lParam) = rectItem.TopLeft();
        return reinterpret_cast<LRESULT>(pImage->Detach());
    }
    case LVM_SORTITEMS: {
        const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
        // Sorting moves items, so the pressed and selected indices no longer hold and are cleared.
        m_nActiveItem = -1;
        m_nSelectedItem = -1;
        RelayoutAndRedraw();
        return lResult;
    }
    case LVM_GETBKCOLOR:
    case LVM_GETTEXTBKCOLOR:
        // The text background follows the group's background; a standalone list answers with its
        // own background.
        if (m_pShortcutBar != nullptr)
            return m_pShortcutBar->GetGroupBkColor(m_hGroup);
        return CListCtrl::WindowProc(LVM_GETBKCOLOR, 0, 0);
    case LVM_GETTEXTCOLOR:
        if (m_pShortcutBar != nullptr)
            return m_pShortcutBar->GetGroupTextColor(m_hGroup);
        break;
    case LVM_SETBKCOLOR:
        if (m_pShortcutBar != nullptr)
            return m_pShortcutBar->SetGroupBkColor(m_hGroup, static_cast<COLORREF>(lParam));
        break;
    case LVM_SETTEXTCOLOR:
        if (m_pShortcutBar != nullptr)
            return m_pShortcutBar->SetGroupTextColor(m_hGroup, static_cast<COLORREF>(lParam));
        break;
    case LVM_SETTEXTBKCOLOR:
        // An attached list refuses a separate text background.
        if (m_pShortcutBar != nullptr)
            return FALSE;
        break;
    case SHBM_SETSHBGROUP:
        // A list made by Create is set up on its first attachment.
        if (!m_bSetUp)
            SetUp();
        return OnAttachToBar(lParam);
    case SHBM_SHBINFOCHANGED:
        return OnSettingChanged(lParam);
    case SHBM_GROUPINFOCHANGED:
        return OnGroupInfoChanged(lParam);
    case SHBM_POPULATECONTEXTMENU:
        AddContextMenuItems(reinterpret_cast<SHBCONTEXTMENU*>(lParam));
        return 0;
    case SHBM_CHECKHOTITEM:
        CheckHotItem();
        return 0;
    case SHBM_STARTDRAGITEM:
        DragItem(static_cast<int>(wParam), reinterpret_cast<COleDataSource*>(lParam));
        return 0;
    case SHBDTM_DRAGENTER:
        return OnDragEnter(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
    case SHBDTM_DRAGOVER:
        return OnDragOver(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
    case SHBDTM_DRAGLEAVE:
        return OnDragLeave(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
    case SHBDTM_DROP:
        return OnDrop(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
    // Swallowed here with 0.
    case SHBM_DELETESHBGROUP:
        return 0;
    default:
        break;
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------
// Dragging items

COleDropSource* COXSHBListCtrl::GetDropSource() {
    COleDropSource* pSource = nullptr;
    // The owner may supply its own drop source by answering nonzero with one set; otherwise the
    // member one is used.
    if (SendSHBNotification(SHBN_GETDROPSOURCE, -1, reinterpret_cast<LPARAM>(&pSource)) != 0 &&
        pSource != nullptr)
        return pSource;
    m_dropSource.SetOwnerWnd(this);
    return &m_dropSource;
}

COleDropTarget* COXSHBListCtrl::GetDropTarget() {
    COleDropTarget* pTarget = nullptr;
    // The same choice for the drop target, which SetUp registers.
    if (SendSHBNotification(SHBN_GETDROPTARGET, -1, reinterpret_cast<LPARAM>(&pTarget)) != 0 &&
        pTarget != nullptr)
        return pTarget;
    return &m_dropTarget;
}

void COXSHBListCtrl::PrepareItemDrag(int nItem) {
    // Cleared first, so a single press starts at most one drag.
    m_nPossibleDragItem = -1;
    if (nItem < 0 || nItem >= GetItemCount())
        return;
    // The owner may move the drag image's hot spot, which DragItem uses later.
    SendSHBNotification(SHBN_BEGINDRAGITEM, nItem, reinterpret_cast<LPARAM>(&m_ptDragImage));
    auto pDataSource = std::make_unique<COleDataSource>();

    const CString strLabel = GetItemText(nItem, 0);
    // Plain text holds the label and its zero for targets that take only text.
    if (HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(strLabel.GetLength()) + 1)) {
        std::memcpy(::GlobalLock(hText), strLabel.GetString(), static_cast<size_t>(strLabel.GetLength()) + 1);
        ::GlobalUnlock(hText);
        pDataSource->CacheGlobalData(CF_TEXT, hText);
    }

    SHBItemRecord record;
    record.strLabel = strLabel;
    record.dwData = static_cast<DWORD>(GetItemData(nItem));
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    GetItem(&item);
    // The item's image index is copied from both the normal and the small list, each as a list of
    // one icon; a list without that index adds nothing.
    for (const auto& [dwType, nList] : {std::pair<DWORD, int>{SHB_RECORD_NORMAL, LVSIL_NORMAL},
                                        std::pair<DWORD, int>{SHB_RECORD_SMALL, LVSIL_SMALL}}) {
        CImageList* pList = GetImageList(nList);
        if (pList == nullptr || pList->GetSafeHandle() == nullptr || item.iImage < 0 ||
            item.iImage >= pList->GetImageCount())
            continue;
        IMAGEINFO imageInfo{};
        pList->GetImageInfo(item.iImage, &imageInfo);
        SHBItemRecordImage image;
        image.dwListType = dwType;
        image.pImage = std::make_unique<CImageList>();
        HICON hIcon = pList->ExtractIcon(item.iImage);
        if (!image.pImage->Create(imageInfo.rcImage.right - imageInfo.rcImage.left,
                                  imageInfo.rcImage.bottom - imageInfo.rcImage.top, ILC_COLOR32 | ILC_MASK, 1,
                                  1) ||
            hIcon == nullptr || image.pImage->Add(hIcon) < 0) {
            if (hIcon != nullptr)
                ::DestroyIcon(hIcon);
            continue;
        }
        ::DestroyIcon(hIcon);
        record.images.push_back(std::move(image));
    }
    SHBADDITIONALDROPINFO extra{0, nullptr};
    // The owner may add bytes of its own to the record through SHBN_GETADDITIONALDRAGDATA.
    SendSHBNotification(SHBN_GETADDITIONALDRAGDATA, nItem, reinterpret_cast<LPARAM>(&extra));
    if (extra.nBufferLength > 0 && extra.lpBuffer != nullptr) {
        const auto* pExtra = static_cast<const BYTE*>(extra.lpBuffer);
        record.extra.assign(pExtra, pExtra + extra.nBufferLength);
    }
    if (HGLOBAL hRecord = WriteSHBItemRecord(record))
        pDataSource->CacheGlobalData(GetSHBItemClipboardFormat(), hRecord);
    // Posted rather than started here, so the drag's modal loop begins after OnMouseMove has
    // returned. The message carries the data source, and DragItem takes it over.
    PostMessage(SHBM_STARTDRAGITEM, static_cast<WPARAM>(nItem),
                reinterpret_cast<LPARAM>(pDataSource.release()));
}

// The item is drawn with m_bCreatingDragImage set, which skips owner drawing and the hot and
// pressed looks. The caller owns the returned list.
CImageList* COXSHBListCtrl::CreateItemDragImage(int nItem) {
    CRect rectItem;
    if (!GetItemRects(nItem, &rectItem, nullptr, nullptr) || rectItem.IsRectEmpty())
        return nullptr;
    CClientDC dc(this);
    CDC dcMem;
    CBitmap bitmap;
    if (!dcMem.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, rectItem.Width(), rectItem.Height()))
        return nullptr;
    const COLORREF clrBack = GetBkColor();
    CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
    dcMem.FillSolidRect(0, 0, rectItem.Width(), rectItem.Height(), clrBack);
    m_bCreatingDragImage = TRUE;
    DrawItemInto(&dcMem, nItem, rectItem.Size());
    m_bCreatingDragImage = FALSE;
    // Deselected before being added, as an image list needs a bitmap not selected in any DC.
    dcMem.SelectObject(pOldBitmap);
    auto* pImageList = new CImageList;
    if (!pImageList->Create(rectItem.Width(), rectItem.Height(), ILC_COLOR32 | ILC_MASK, 0, 1) ||
        pImageList->Add(&bitmap, clrBack) < 0) {
        delete pImageList;
        return nullptr;
    }
    return pImageList;
}

void COXSHBListCtrl::DragItem(int nItem, COleDataSource* pDataSource) {
    // The data source is owned here on every path, refused drags included.
    std::unique_ptr<COleDataSource> owned(pDataSource);
    if (pDataSource == nullptr || nItem < 0 || nItem >= GetItemCount())
        return;
    // A nonzero answer to SHBN_BEGINDRAGITEMNOW cancels the drag.
    if (SendSHBNotification(SHBN_BEGINDRAGITEMNOW, nItem, reinterpret_cast<LPARAM>(pDataSource)) != 0)
        return;
    const int nOldPressed = m_nActiveItem;
    m_nActiveItem = -1;
    RedrawItem(nOldPressed);
    COleDropSource* pSource = GetDropSource();
    m_bDragSource = TRUE;
    m_nDragItem = nItem;
    m_bInsertedOwnDrop = FALSE;
    if ((GetBarStyle() & SHBSTYLE_ITEMDRAGIMAGE) != 0) {
        m_pDragImage = CreateItemDragImage(nItem);
        if (m_pDragImage != nullptr)
            ImageList_BeginDrag(m_pDragImage->GetSafeHandle(), 0, m_ptDragImage.x, m_ptDragImage.y);
    }
    // The list's own distance already started the drag.
    const CRect rectStartAtOnce(0, 0, 0, 0);
    const DROPEFFECT dropEffect =
        pDataSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &rectStartAtOnce, pSource);
    // The list may be destroyed during the drag loop, so nothing else is touched then.
    if (!::IsWindow(m_hWnd))
        return;
    if (dropEffect == DROPEFFECT_MOVE) {
        // A copy inserted before the item in this same list moved it one place on.
        int nDelete = nItem;
        // Dragging item 3 to before item 1 of this list leaves the original at index 4, and index
        // 4 is deleted.
        if (m_nInsertItemBefore >= 0 && m_nInsertItemBefore <= nItem)
            ++nDelete;
        DeleteItem(nDelete);
    }
    const BOOL bInserted = m_bInsertedOwnDrop;
    m_nInsertItemBefore = -1;
    m_bDragSource = FALSE;
    m_nDragItem = -1;
    m_bInsertedOwnDrop = FALSE;
    if (m_pDragImage != nullptr) {
        ImageList_EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
    }
    owned.reset();
    // A copy within this list also changes the items, so it repaints as well.
    if (dropEffect == DROPEFFECT_MOVE || (dropEffect == DROPEFFECT_COPY && bInserted))
        RedrawWindow();
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    WPARAM wKeys = 0;
    if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0)
        wKeys |= MK_CONTROL;
    if ((::GetKeyState(VK_SHIFT) & 0x8000) != 0)
        wKeys |= MK_SHIFT;
    // The drag loop took the real button release, so one is sent now to end the press and any
    // scrolling.
    SendMessage(WM_LBUTTONUP, wKeys, MAKELPARAM(point.x, point.y));
    SendSHBNotification(SHBN_ENDDRAGITEM, -1, static_cast<LPARAM>(dropEffect));
}

// The index to insert before at a client point, or -1 where no drop is allowed. Above the first
// item gives 0, below the last gives the count, and on an item -1.
int COXSHBListCtrl::InsertIndexAt(CPoint point) const {
    const int nCount = GetItemCount();
    if (nCount == 0)
        return 0;
    CRect rectFirst, rectLast;
    GetItemRects(0, &rectFirst, nullptr, nullptr);
    GetItemRects(nCount - 1, &rectLast, nullptr, nullptr);
    if (point.y <= rectFirst.top)
        return 0;
    if (point.y >= rectLast.bottom)
        return nCount;
    for (int nItem = 0; nItem < nCount; ++nItem) {
        CRect rect;
        GetItemRects(nItem, &rect, nullptr, nullptr);
        if (point.y >= rect.top && point.y < rect.bottom)
            return -1;
    }
    if (!GetUsableRect().PtInRect(point))
        return -1;
    // In a gap, the drop goes before the nearest item below the point.
    LVFINDINFO findInfo{};
    findInfo.flags = LVFI_NEARESTXY;
    findInfo.pt = point;
    findInfo.vkDirection = VK_DOWN;
    const int nBelow = FindItem(&findInfo, -1);
    return nBelow >= 0 ? nBelow : nCount;
}

void COXSHBListCtrl::SetInsertIndex(int nIndex) {
    if (nIndex == m_nInsertItemBefore)
        return;
    // Both mark areas are repainted: the old one to clear it and the new one to draw it.
    const CRect rectOld = PlaceHolderRect(m_nInsertItemBefore);
    m_nInsertItemBefore = nIndex;
    const CRect rectNew = PlaceHolderRect(nIndex);
    if (!::IsWindow(m_hWnd))
        return;
    const BOOL bImage = m_bDragSource && m_pDragImage != nullptr;
    // The drag image is hidden during the repaint so that no trace of it is left behind.
    if (bImage)
        ImageList_DragShowNolock(FALSE);
    if (!rectOld.IsRectEmpty())
        RedrawWindow(&rectOld);
    if (!rectNew.IsRectEmpty())
        RedrawWindow(&rectNew);
    if (bImage)
        ImageList_DragShowNolock(TRUE);
}

void COXSHBListCtrl::AutoScrollDuringDrag(CPoint point) {
    const CRect rectUsable = GetUsableRect();
    const BOOL bNearTop =
        point.y < rectUsable.top + shblist::kDragScrollZone && !m_rectTopScrollButton.IsRectEmpty();
    const BOOL bNearBottom =
        point.y >= rectUsable.bottom - shblist::kDragScrollZone && !m_rectBottomScrollButton.IsRectEmpty();
    // A scroll already running toward the same edge keeps going; anywhere else it switches
    // direction or stops.
    if ((bNearTop && m_bScrollingUp) || (bNearBottom && m_bScrollingDown))
        return;
    if (bNearTop || bNearBottom)
        StartScrolling(bNearTop, TRUE);
    else if (m_bAutoScrolling)
        StopScrolling();
}

// The hot item is cleared; the owner may take the whole drag by answering nonzero.
LRESULT COXSHBListCtrl::OnDragEnter(SHBDROPTARGETACTION* pAction) {
    if (pAction == nullptr || (GetBarStyle() & SHBSTYLE_NODROP) != 0)
        return 0;
    m_bDragOver = TRUE;
    SetHotItem(-1);
    if (SendSHBNotification(SHBN_DRAGENTER, -1, reinterpret_cast<LPARAM>(pAction)) != 0)
        return TRUE;
    if (m_bDragSource && m_pDragImage != nullptr) {
        CPoint point(pAction->x, pAction->y);
        ClientToScreen(&point);
        // The drag image lives on the desktop window, so it needs screen coordinates.
        ImageList_DragEnter(::GetDesktopWindow(), point.x, point.y);
    }
    return OnDragOver(pAction);
}

LRESULT COXSHBListCtrl::OnDragOver(SHBDROPTARGETACTION* pAction) {
    if (pAction == nullptr || (GetBarStyle() & SHBSTYLE_NODROP) != 0)
        return 0;
    if (SendSHBNotification(SHBN_DRAGOVER, -1, reinterpret_cast<LPARAM>(pAction)) != 0)
        return TRUE;
    const CPoint point(pAction->x, pAction->y);
    if (m_bDragSource && m_pDragImage != nullptr) {
        CPoint pointScreen = point;
        ClientToScreen(&pointScreen);
        ImageList_DragMove(pointScreen.x, pointScreen.y);
    }
    int nIndex = -1;
    DROPEFFECT dropEffect = DROPEFFECT_NONE;
    // Only data with an item record is accepted: Ctrl copies, and anything else moves.
    if (pAction->pDataObject != nullptr &&
        pAction->pDataObject->IsDataAvailable(GetSHBItemClipboardFormat())) {
        nIndex = InsertIndexAt(point);
        if (nIndex >= 0)
            dropEffect = (pAction->dwKeyState & MK_CONTROL) != 0 ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    SetInsertIndex(nIndex);
    AutoScrollDuringDrag(point);
    // With no record or no valid gap the effect stays none and the mark is removed.
    pAction->result = dropEffect;
    return TRUE;
}

LRESULT COXSHBListCtrl::OnDragLeave(SHBDROPTARGETACTION* pAction) {
    // With drops off the answer is 0; with the owner handling it, TRUE. Either way the drag no
    // longer counts as over the list.
    if ((GetBarStyle() & SHBSTYLE_NODROP) != 0 ||
        SendSHBNotification(SHBN_DRAGLEAVE, -1, reinterpret_cast<LPARAM>(pAction)) != 0) {
        m_bDragOver = FALSE;
        return (GetBarStyle() & SHBSTYLE_NODROP) != 0 ? 0 : TRUE;
    }
    if (m_bDragSource && m_pDragImage != nullptr)
        ImageList_DragLeave(::GetDesktopWindow());
    SetInsertIndex(-1);
    if (m_bAutoScrolling)
        StopScrolling();
    m_bDragOver = FALSE;
    return TRUE;
}

// m_nInsertItemBefore, set by the last drag-over, decides where the item goes.
LRESULT COXSHBListCtrl::OnDrop(SHBDROPTARGETACTION* pAction) {
    if (pAction == nullptr || (GetBarStyle() & SHBSTYLE_NODROP) != 0)
        return 0;
    m_bDragOver = FALSE;
    if (m_bAutoScrolling)
        StopScrolling();
    if (SendSHBNotification(SHBN_DROP, -1, reinterpret_cast<LPARAM>(pAction)) != 0)
        return TRUE;
    if (m_bDragSource && m_pDragImage != nullptr)
        ImageList_DragLeave(::GetDesktopWindow());
    pAction->result = FALSE;
    const int nInsertAt = m_nInsertItemBefore;
    SHBItemRecord record;
    BOOL bRead = FALSE;
    if ((pAction->dropEffect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) != 0 && nInsertAt >= 0 &&
        pAction->pDataObject != nullptr) {
        // The block that GetGlobalData returns belongs to the caller, so it is freed once read.
        HGLOBAL hRecord = pAction->pDataObject->GetGlobalData(GetSHBItemClipboardFormat());
        bRead = ReadSHBItemRecord(hRecord, &record);
        if (hRecord != nullptr)
            ::GlobalFree(hRecord);
    }
    if (!bRead) {
        // Nothing to insert, or a record that does not hold together: the drop is refused.
        SetInsertIndex(-1);
        return TRUE;
    }

    int nNormalImage = -1;
    for (const SHBItemRecordImage& image : record.images) {
        // Only images whose reserved word is 0 are taken.
        if (image.dwReserved != 0)
            continue;
        const BOOL bNormal = image.dwListType == SHB_RECORD_NORMAL;
        const int nList = bNormal ? LVSIL_NORMAL : LVSIL_SMALL;
        CImageList* pTarget = GetImageList(nList);
        // A missing target list is replaced by one of the list's own, sized to the record's icon.
        if (pTarget == nullptr || pTarget->GetSafeHandle() == nullptr) {
            CImageList& own = bNormal ? m_ilNormal : m_ilSmall;
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(image.pImage->GetSafeHandle(), &cx, &cy);
            own.DeleteImageList();
            if (!own.Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 4))
                continue;
            SetImageList(&own, nList);
            pTarget = &own;
        }
        HICON hIcon = image.pImage->ExtractIcon(0);
        if (hIcon == nullptr)
            continue;
        const int nAdded = pTarget->Add(hIcon);
        ::DestroyIcon(hIcon);
        // The item uses the normal image's new index; a small image is added to its list but does
        // not set the item's index.
        if (bNormal && nAdded >= 0)
            nNormalImage = nAdded;
    }
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nInsertAt;
    item.pszText = const_cast<LPSTR>(record.strLabel.GetString());
    item.iImage = nNormalImage;
    // A drop from this list's own drag keeps the dragged item's data.
    if (m_bDragSource && m_nDragItem >= 0) {
        item.mask |= LVIF_PARAM;
        item.lParam = static_cast<LPARAM>(GetItemData(m_nDragItem));
    }
    const int nNew = InsertItem(&item);
    if (nNew >= 0 && !record.extra.empty()) {
        SHBADDITIONALDROPINFO extra{static_cast<DWORD>(record.extra.size()), record.extra.data()};
        // The record's extra bytes go back to the owner for the new item through
        // SHBN_SETADDITIONALDROPDATA.
        SendSHBNotification(SHBN_SETADDITIONALDROPDATA, nNew, reinterpret_cast<LPARAM>(&extra));
    }
    // For this list's own drag, DragItem clears the mark and ends the drag later; for a drop from
    // elsewhere both happen here.
    if (m_bDragSource) {
        m_bInsertedOwnDrop = nNew >= 0;
    } else {
        SetInsertIndex(-1);
        RedrawWindow();
        SendSHBNotification(SHBN_ENDDRAGITEM, -1, static_cast<LPARAM>(pAction->dropEffect));
    }
    pAction->result = TRUE;
    return TRUE;
}
