/*
 * Implements a shortcut bar: a vertical stack of group headers where one group at a time is
 * expanded, and its child window fills the space between the headers above it and those stacked at
 * the bottom. That child is either a COXSHBListCtrl the bar creates for the group or a window the
 * caller supplies. Group records live in a hash map keyed by counter-based handles, and each
 * record's nOrder gives its position. CalculateBoundRects turns those orders into header
 * rectangles and one child rectangle, which painting, hit-testing and RepositionChild all read
 * afterwards. Most changes first go to the owner as WM_NOTIFY, where a nonzero answer vetoes or
 * takes over the action. Mouse behaviour runs on three timers: hot-tracking, a short hold before a
 * pressed header can be dragged to a new order, and expansion while hovering or dragging OLE data
 * over a header.
 */
#include "toolkit/views/shortcut_bar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "toolkit/decor/skinned_app.h"
#include "toolkit/views/shb_list_ctrl.h"

IMPLEMENT_DYNCREATE(COXShortcutBar, CWnd)

BEGIN_MESSAGE_MAP(COXShortcutBar, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CONTEXTMENU()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_NCHITTEST()
ON_WM_DESTROY()
ON_WM_TIMER()
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &COXShortcutBar::OnHeaderToolTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &COXShortcutBar::OnHeaderToolTip)
ON_NOTIFY(SHBEN_FINISHEDIT, SHB_IDCEDIT, &COXShortcutBar::OnEndHeaderEdit)
ON_COMMAND(ID_SHB_LARGEICON, &COXShortcutBar::OnLargeIcon)
ON_COMMAND(ID_SHB_SMALLICON, &COXShortcutBar::OnSmallIcon)
ON_COMMAND(ID_SHB_ADDNEWGROUP, &COXShortcutBar::OnAddNewGroup)
ON_COMMAND(ID_SHB_REMOVEGROUP, &COXShortcutBar::OnRemoveGroup)
ON_COMMAND(ID_SHB_RENAMEGROUP, &COXShortcutBar::OnRenameGroup)
ON_COMMAND(ID_SHBLC_REMOVEITEM, &COXShortcutBar::OnRemoveLCItem)
ON_COMMAND(ID_SHBLC_RENAMEITEM, &COXShortcutBar::OnRenameLCItem)
ON_UPDATE_COMMAND_UI(ID_SHB_LARGEICON, &COXShortcutBar::OnUpdateLargeIcon)
ON_UPDATE_COMMAND_UI(ID_SHB_SMALLICON, &COXShortcutBar::OnUpdateSmallIcon)
ON_MESSAGE(SHBDTM_DRAGOVER, &COXShortcutBar::OnDragOverMessage)
ON_MESSAGE(SHBDTM_DRAGLEAVE, &COXShortcutBar::OnDragLeaveMessage)
END_MESSAGE_MAP()

namespace shbbar {

// Window class registered by Create the first time it is needed in this module instance; later
// bars find it through GetClassInfo and reuse it.
constexpr char kClassName[] = "OXShortcutBar";
// Header height in pixels for groups whose descriptor sets no SHBD_HEADERHEIGHT;
// GetGroupHeaderHeight falls back to it.
constexpr int kDefaultHeaderHeight = 18;
constexpr UINT kDefaultHeaderTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
// Period of the hot-tracking timer in milliseconds. It catches the cursor leaving a header when no
// further WM_MOUSEMOVE arrives, because the cursor has moved into another window.
constexpr UINT kHotTrackDelay = 500;
// After a press on a header, this many milliseconds must pass (SHB_IDT_DRAGHEADER fires and zeroes
// its ID) before a mouse move with the button still down can start a header drag.
constexpr UINT kDragHeaderDelay = 100;
// Expansion slides in steps of this many pixels; the second half of the steps go double.
constexpr int kAnimationStep = 20;
// Total pause budget of one expansion slide, split evenly over its steps: a 200-pixel child gives
// 10 steps, so ::Sleep(10) after each redraw.
constexpr int kAnimationTime = 100;
// Added to the header font weight of the expanded group under SHBSTYLE_BOLDEXPANDED: FW_NORMAL 400
// becomes 700, and the sum is capped at 1000.
constexpr int kBoldIncrease = 300;
// A header closer to red than this (sum of channel distances) gets a blue drop marker.
constexpr int kMarkerColorDistance = 64;

// A group record or descriptor that sets one field: the field's value and only its
// bit in the mask.
template <class Record, class T>
Record WithField(T Record::*field, std::type_identity_t<T> value, UINT nMask) {
    Record record;
    record.*field = value;
    record.nMask = nMask;
    return record;
}

// One field of a record, or the fallback where the record is missing or its mask lacks
// the field's bit.
template <class Record, class T>
T FieldOr(const Record* pRecord, T Record::*field, UINT nMask, std::type_identity_t<T> fallback) {
    return pRecord != nullptr && (pRecord->nMask & nMask) != 0 ? pRecord->*field : fallback;
}

// The font's description; false for no font or one that has none.
bool GetLogFontOf(CFont* pFont, LOGFONT& lf) {
    return pFont != nullptr && pFont->GetLogFont(&lf) != 0;
}

// Shifts every channel by nAmount and clamps it to 0..255. For example, RGB(200,100,0) lightened
// by 64 gives (255,164,64), and darkened by -128 gives (72,0,0).
COLORREF Lighter(COLORREF clr, int nAmount) {
    auto channel = [nAmount](int value) { return std::clamp(value + nAmount, 0, 255); };
    return RGB(channel(GetRValue(clr)), channel(GetGValue(clr)), channel(GetBValue(clr)));
}

// Used for the header being dragged, so its background and text stand out: RGB(212,208,200)
// becomes RGB(43,47,55).
COLORREF Inverted(COLORREF clr) {
    return RGB(255 - GetRValue(clr), 255 - GetGValue(clr), 255 - GetBValue(clr));
}

// Sum of the absolute channel differences, from 0 to 765. RGB(240,20,20) against pure red gives
// 15+20+20 = 55.
int ColorDistance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

// Five integers, eight bytes and at most 32 bytes of the face name.
void CopyLogFont(LOGFONT* pDest, const LOGFONT* pSource) {
    pDest->lfHeight = pSource->lfHeight;
    pDest->lfWidth = pSource->lfWidth;
    pDest->lfEscapement = pSource->lfEscapement;
    pDest->lfOrientation = pSource->lfOrientation;
    pDest->lfWeight = pSource->lfWeight;
    pDest->lfItalic = pSource->lfItalic;
    pDest->lfUnderline = pSource->lfUnderline;
    pDest->lfStrikeOut = pSource->lfStrikeOut;
    pDest->lfCharSet = pSource->lfCharSet;
    pDest->lfOutPrecision = pSource->lfOutPrecision;
    pDest->lfClipPrecision = pSource->lfClipPrecision;
    pDest->lfQuality = pSource->lfQuality;
    pDest->lfPitchAndFamily = pSource->lfPitchAndFamily;
    // The whole face buffer is copied, and then its last character is forced to NUL, so a source
    // name that fills the buffer with no terminator still comes out terminated.
    std::memcpy(pDest->lfFaceName, pSource->lfFaceName, sizeof(pDest->lfFaceName));
    pDest->lfFaceName[sizeof(pDest->lfFaceName) - 1] = '\0';
}

// An arrow of the drop marker: a shaft of three columns 6 pixels long and a head of rows
// 7, 5, 3 and 1 pixels wide at its end. nLeft is the arrow's left edge, nBase the row
// where the shaft starts and nDir +1 (pointing down) or -1 (pointing up).
void DrawMarkerArrow(CDC* pDC, int nLeft, int nBase, int nDir, COLORREF clr) {
    constexpr int kShaftLength = 6;
    for (int i = 0; i < kShaftLength; ++i)
        pDC->FillSolidRect(nLeft + 2, nBase + nDir * i, 3, 1, clr);
    // With nDir -1 and nBase 9, the shaft covers rows 9 down to 4, and the head rows 3, 2, 1 and 0
    // are 7, 5, 3 and 1 pixels wide. Each head row is centred on the 7-pixel width by the (7 -
    // nWidth) / 2 offset.
    const int nHeadStart = nBase + nDir * kShaftLength;
    for (int row = 0; row < 4; ++row) {
        const int nWidth = 7 - 2 * row;
        pDC->FillSolidRect(nLeft + (7 - nWidth) / 2, nHeadStart + nDir * row, nWidth, 1, clr);
    }
}

} // namespace shbbar

// The four maps grow in blocks of 10 and hash into 17 buckets. InitHashTable must run before the
// first insertion, which is why it is called here.
COXShortcutBar::COXShortcutBar()
    : m_mapHandleToInfo(10), m_mapDescriptors(10), m_mapHandleToListCtrl(10), m_mapHandleToBoundRect(10) {
    m_mapHandleToInfo.InitHashTable(17);
    m_mapDescriptors.InitHashTable(17);
    m_mapHandleToListCtrl.InitHashTable(17);
    m_mapHandleToBoundRect.InitHashTable(17);
    // Default font for headers and for list text when neither a descriptor nor the child supplies
    // one. A negative height asks for a character height of 11 pixels rather than a cell height.
    LOGFONT lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "MS Sans Serif");
    // A bar without its font cannot paint or measure text, so a failed creation throws instead of
    // leaving a half-built object.
    if (!m_font.CreateFontIndirect(&lf))
        AfxThrowMemoryException();
}

// DeleteGroup only runs while the window exists, and the owner can veto it. The loops below then
// free whatever records, descriptors and lists remain, in that order.
COXShortcutBar::~COXShortcutBar() {
    if (::IsWindow(m_hWnd))
        DeleteAllGroups();
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        LPSHB_GROUPINFO pInfo = nullptr;
        m_mapHandleToInfo.GetNextAssoc(pos, hGroup, pInfo);
        // The descriptor pointer is cleared first so FreeGroupInfo leaves descriptors alone. The
        // loop over m_mapDescriptors then deletes each remaining descriptor exactly once.
        pInfo->pDescriptor = nullptr;
        FreeGroupInfo(pInfo);
    }
    m_mapHandleToInfo.RemoveAll();
    pos = m_mapDescriptors.GetStartPosition();
    while (pos != nullptr) {
        LPSHB_DESCRIPTOR pDescriptor = nullptr;
        int nIndex = 0;
        m_mapDescriptors.GetNextAssoc(pos, pDescriptor, nIndex);
        delete pDescriptor;
    }
    m_mapDescriptors.RemoveAll();
    // Lists are destroyed after the group records are gone. DestroyWindow is skipped for a list
    // whose window never existed or was already destroyed.
    pos = m_mapHandleToListCtrl.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        COXSHBListCtrl* pList = nullptr;
        m_mapHandleToListCtrl.GetNextAssoc(pos, hGroup, pList);
        if (::IsWindow(pList->GetSafeHwnd()))
            pList->DestroyWindow();
        delete pList;
    }
    m_mapHandleToListCtrl.RemoveAll();
    delete m_pDragImage;
    // The bar's own window goes last, after its children and records, and the skin object is
    // deleted after that.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    delete m_pShortcutBarSkin;
}

// dwBarStyle is validated by SetBarStyle only after the window exists. A style above 0xFFFF
// therefore leaves a created window and a FALSE result.
BOOL COXShortcutBar::Create(CWnd* pParentWnd, const RECT& rect, DWORD dwBarStyle, UINT nID, DWORD dwStyle,
                            DWORD dwExStyle) {
    WNDCLASS wndClass{};
    HINSTANCE hInstance = AfxGetInstanceHandle();
    // Registers the class only when GetClassInfo cannot find it. CS_DBLCLKS lets headers receive
    // double clicks, and COLOR_WINDOW + 1 is the standard way to pass a system colour as a class
    // brush.
    if (!::GetClassInfo(hInstance, shbbar::kClassName, &wndClass)) {
        wndClass.style = CS_DBLCLKS;
        wndClass.lpfnWndProc = ::DefWindowProc;
        wndClass.hInstance = hInstance;
        wndClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wndClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wndClass.lpszClassName = shbbar::kClassName;
        if (!AfxRegisterClass(&wndClass))
            return FALSE;
    }
    // WS_CHILD is always added, because the bar lays itself out inside its parent's client area
    // and sends its notifications to its owner.
    if (!CWnd::CreateEx(dwExStyle, shbbar::kClassName, "", dwStyle | WS_CHILD, rect, pParentWnd, nID,
                        nullptr))
        return FALSE;
    // SetUp runs only after the style is accepted, so the timer and drop target are never set up
    // on a bar whose style was refused.
    if (!SetBarStyle(dwBarStyle))
        return FALSE;
    SetUp();
    return TRUE;
}

void COXShortcutBar::PreSubclassWindow() {
    CWnd::PreSubclassWindow();
    // Create sets the bar up itself once the window exists.
    if (AfxGetThreadState()->m_pWndInit == this)
        return;
    // A window subclassed from an existing control (a dialog template, for example) never went
    // through Create, so it gets the default style and the same setup here.
    m_dwBarStyle = SHBSTYLE_DEFAULT;
    SetUp();
}

// Order matters: the edit control is needed before any header can be renamed, and the hot-track
// timer starts right away so hover states clear even without mouse messages.
void COXShortcutBar::SetUp() {
    CreateEditControl();
    EnableToolTips(TRUE);
    m_nCheckMouseIsOverGroupID = SetTimer(SHB_IDT_HOTTRACK, shbbar::kHotTrackDelay, nullptr);
    m_pRegisteredTarget = GetDropTarget();
    // A failed registration clears the pointer, so OnDestroy does not revoke a target that was
    // never registered.
    if (m_pRegisteredTarget != nullptr && !m_pRegisteredTarget->Register(this))
        m_pRegisteredTarget = nullptr;
}

// The owner may supply its own COleDropTarget by answering SHBN_GETDROPTARGET with a nonzero
// result and a non-null pointer. Otherwise the bar's member target is used.
COleDropTarget* COXShortcutBar::GetDropTarget() {
    COleDropTarget* pTarget = nullptr;
    if (SendSHBNotification(SHBN_GETDROPTARGET, nullptr, -1, reinterpret_cast<LPARAM>(&pTarget)) != 0 &&
        pTarget != nullptr)
        return pTarget;
    return &m_dropTarget;
}

// SHBDTM_DRAGOVER and SHBDTM_DRAGLEAVE carry a SHBDROPTARGETACTION pointer in lParam. These two
// handlers only unwrap it for the virtual drag handlers.
LRESULT COXShortcutBar::OnDragOverMessage(WPARAM /*wParam*/, LPARAM lParam) {
    return OnDragOver(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
}

LRESULT COXShortcutBar::OnDragLeaveMessage(WPARAM /*wParam*/, LPARAM lParam) {
    return OnDragLeave(reinterpret_cast<SHBDROPTARGETACTION*>(lParam));
}

// Returns 0, meaning not handled, when there is no action or drops are disabled. A nonzero answer
// from the owner means it has set pAction itself.
LRESULT COXShortcutBar::OnDragOver(SHBDROPTARGETACTION* pAction) {
    if (pAction == nullptr || (m_dwBarStyle & SHBSTYLE_NODROP) != 0)
        return 0;
    if (SendSHBNotification(SHBN_DRAGOVER, nullptr, -1, reinterpret_cast<LPARAM>(pAction)) != 0)
        return TRUE;
    // The bar takes nothing itself; resting on a closed group's header opens it under the
    // dragged data, sooner than hovering does.
    pAction->result = DROPEFFECT_NONE;
    UINT nFlags = 0;
    HSHBGROUP hGroup = HitTest(CPoint(pAction->x, pAction->y), &nFlags);
    // Resting on a collapsed header starts auto-expansion at a quarter of the hover delay: with
    // m_nAutoExpandDelay 1000 the group opens after 250 ms. StartAutoExpandTimer keeps a running
    // timer for the same group, so repeated drag-over calls do not restart it.
    if (nFlags == SHB_ONHEADER && hGroup != m_hExpandedGroup)
        StartAutoExpandTimer(hGroup, m_nAutoExpandDelay / 4);
    else
        KillAutoExpandTimer();
    return TRUE;
}

// Leaving the bar cancels any pending auto-expansion, unless the owner answers SHBN_DRAGLEAVE with
// a nonzero value and handles the leave itself.
LRESULT COXShortcutBar::OnDragLeave(SHBDROPTARGETACTION* pAction) {
    if ((m_dwBarStyle & SHBSTYLE_NODROP) != 0)
        return 0;
    if (SendSHBNotification(SHBN_DRAGLEAVE, nullptr, -1, reinterpret_cast<LPARAM>(pAction)) != 0)
        return TRUE;
    KillAutoExpandTimer();
    return TRUE;
}

void COXShortcutBar::PostNcDestroy() {
    CWnd::PostNcDestroy();
}

// Safe to call repeatedly: an existing edit window is kept. The edit uses SHB_IDCEDIT, the ID the
// message map routes SHBEN_FINISHEDIT from.
BOOL COXShortcutBar::CreateEditControl() {
    if (::IsWindow(m_edit.GetSafeHwnd()))
        return TRUE;
    return m_edit.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, SHB_IDCEDIT);
}

// The skin is looked up through the application's skin with a classic fallback. m_pShortcutBarSkin
// is deleted in the destructor.
COXShortcutBarSkin* COXShortcutBar::GetShortcutBarSkin() {
    return GetElementSkin<COXShortcutBarSkin, COXShortcutBarSkinClassic>(&COXSkin::GetShortcutBarSkin,
                                                                         m_pShortcutBarSkin);
}

// ---------------------------------------------------------------------------------------
// Settings

BOOL COXShortcutBar::SetBarStyle(DWORD dwBarStyle) {
    // Bar styles must fit in the low word. A larger value is refused and the current style is
    // kept.
    if (dwBarStyle > 0xFFFF)
        return FALSE;
    m_dwBarStyle = dwBarStyle;
    // Every descendant, including each group's list, gets SHBM_SHBINFOCHANGED with SHBIF_SHBSTYLE
    // so it can reread the style; nothing is sent before the window exists.
    if (::IsWindow(m_hWnd))
        SendMessageToDescendants(SHBM_SHBINFOCHANGED, 0, SHBIF_SHBSTYLE);
    return TRUE;
}

// The bar only keeps the pointer and never deletes it. Headers use the new list on their next
// repaint, since nothing is redrawn here.
CImageList* COXShortcutBar::SetImageList(CImageList* pImageList) {
    CImageList* pOld = m_pImageList;
    m_pImageList = pImageList;
    return pOld;
}

// Descendants learn which setting changed from lSetting. Only the two margin settings change the
// bar's own geometry, so only they trigger relayout, child move and repaint.
LRESULT COXShortcutBar::NotifySettingChanged(LPARAM lSetting) {
    if (!::IsWindow(m_hWnd))
        return 0;
    SendMessageToDescendants(SHBM_SHBINFOCHANGED, 0, lSetting);
    if (lSetting == SHBIF_GROUPMARGIN || lSetting == SHBIF_CHILDMARGINS) {
        CalculateBoundRects();
        RepositionChild(m_hExpandedGroup, TRUE);
        RedrawWindow();
    }
    return 0;
}

// Each setter hands ReplaceSetting its member, the new value and the SHBIF_ code that identifies
// the setting.
CSize COXShortcutBar::SetScrollButtonSize(CSize size) {
    return ReplaceSetting(m_sizeScrollButton, size, SHBIF_SCRLBTNSIZE);
}

UINT COXShortcutBar::SetScrollingDelay(UINT nDelay) {
    return ReplaceSetting(m_nScrollingDelay, nDelay, SHBIF_SCRLDELAY);
}

UINT COXShortcutBar::SetAutoScrollingDelay(UINT nDelay) {
    return ReplaceSetting(m_nAutoScrollingDelay, nDelay, SHBIF_AUTOSCRLDELAY);
}

int COXShortcutBar::SetGroupMargin(int nMargin) {
    return ReplaceSetting(m_nGroupMargin, nMargin, SHBIF_GROUPMARGIN);
}

CRect COXShortcutBar::SetChildWndMargins(CRect rectMargins) {
    return ReplaceSetting(m_rectChildWndMargins, rectMargins, SHBIF_CHILDMARGINS);
}

UINT COXShortcutBar::SetAutoExpandDelay(UINT nDelay) {
    return ReplaceSetting(m_nAutoExpandDelay, nDelay, SHBIF_AUTOEXPANDDELAY);
}

// ---------------------------------------------------------------------------------------
// Notifications

LRESULT SendSHBNotify(CWnd* pFrom, UINT nCode, HSHBGROUP hGroup, int nItem, LPARAM lParam) {
    // Notifications go to the owner, which is the parent unless an owner was set. With no owner
    // window the result is 0, so every veto check below lets the action go ahead.
    CWnd* pParent = pFrom->GetOwner();
    if (pParent == nullptr || !::IsWindow(pParent->GetSafeHwnd()))
        return 0;
    // hwndFrom and idFrom identify the sender. For the bar's lists, idFrom is the list's control
    // ID, which CreateListControl sets to the group handle.
    NMSHORTCUTBAR nmshb{};
    nmshb.hdr.hwndFrom = pFrom->GetSafeHwnd();
    nmshb.hdr.idFrom = pFrom->GetDlgCtrlID();
    nmshb.hdr.code = nCode;
    nmshb.hGroup = hGroup;
    nmshb.nItem = nItem;
    nmshb.lParam = lParam;
    // SendMessage is synchronous, so the returned LRESULT is the owner's decision and callers test
    // it for nonzero to mean veto or handled.
    return pParent->SendMessage(WM_NOTIFY, nmshb.hdr.idFrom, reinterpret_cast<LPARAM>(&nmshb));
}

// Every notification from the bar itself goes through SendSHBNotify with the bar as sender.
LRESULT COXShortcutBar::SendSHBNotification(UINT nCode, HSHBGROUP hGroup, int nItem, LPARAM lParam) {
    return SendSHBNotify(this, nCode, hGroup, nItem, lParam);
}

// ---------------------------------------------------------------------------------------
// Group records

LPSHB_GROUPINFO COXShortcutBar::LookupGroup(HSHBGROUP hGroup) const {
    // A null handle is answered without touching the map.
    LPSHB_GROUPINFO pInfo = nullptr;
    if (hGroup == nullptr || !m_mapHandleToInfo.Lookup(hGroup, pInfo))
        return nullptr;
    return pInfo;
}

BOOL COXShortcutBar::IsValidGroupInfo(const SHB_GROUPINFO* pInfo, HSHBGROUP /*hGroup*/) const {
    // The mask may only hold SHBGI_ bits. Each field is checked only when its bit is set, so a
    // record that sets nothing is valid.
    if (pInfo == nullptr || (pInfo->nMask & ~static_cast<UINT>(SHBGI_ALL)) != 0)
        return FALSE;
    const int nImageCount = m_pImageList != nullptr && m_pImageList->GetSafeHandle() != nullptr
                                ? m_pImageList->GetImageCount()
                                : 0;
    // Negative image indices pass, since CopyGroupInfo treats them as clearing the image.
    // Non-negative ones must exist in the image list: with 5 images, 4 passes and 5 fails. With no
    // image list, every non-negative index fails.
    if ((pInfo->nMask & SHBGI_IMAGE) != 0 && pInfo->nImage >= 0 && pInfo->nImage >= nImageCount)
        return FALSE;
    if ((pInfo->nMask & SHBGI_IMAGEEXPANDED) != 0 && pInfo->nImageExpanded >= 0 &&
        pInfo->nImageExpanded >= nImageCount)
        return FALSE;
    // Apart from the three SHBGO_ markers, an order must name an existing position from 0 to
    // count-1. Appending at the end therefore needs SHBGO_LAST rather than the current count.
    if ((pInfo->nMask & SHBGI_ORDER) != 0) {
        const int nOrder = pInfo->nOrder;
        if (nOrder != SHBGO_FIRST && nOrder != SHBGO_LAST && nOrder != SHBGO_SORTED &&
            (nOrder < 0 || nOrder >= GetGroupCount()))
            return FALSE;
    }
    // Views 0 to 3 are accepted.
    if ((pInfo->nMask & SHBGI_VIEW) != 0 && (pInfo->nView < 0 || pInfo->nView > 3))
        return FALSE;
    // A supplied child must be a live WS_CHILD window already parented to the bar; a null child
    // passes and means going back to the bar's own list.
    if ((pInfo->nMask & SHBGI_CHILDWND) != 0 && pInfo->hwndChild != nullptr) {
        if (!::IsWindow(pInfo->hwndChild) || (::GetWindowLong(pInfo->hwndChild, GWL_STYLE) & WS_CHILD) == 0 ||
            ::GetParent(pInfo->hwndChild) != m_hWnd)
            return FALSE;
    }
    return TRUE;
}

// Only fields whose bit is set in the source are copied, so repeated calls merge settings: setting
// a text colour after a background colour keeps both.
void COXShortcutBar::CopyDescriptor(LPSHB_DESCRIPTOR pDest, const SHB_DESCRIPTOR* pSource) const {
    const UINT nMask = pSource->nMask;
    if ((nMask & SHBD_BKCOLOR) != 0)
        pDest->clrBackground = pSource->clrBackground;
    if ((nMask & SHBD_TEXTCOLOR) != 0)
        pDest->clrText = pSource->clrText;
    if ((nMask & SHBD_HEADERBKCOLOR) != 0)
        pDest->clrHeaderBackground = pSource->clrHeaderBackground;
    if ((nMask & SHBD_HEADERTEXTCOLOR) != 0)
        pDest->clrHeaderText = pSource->clrHeaderText;
    if ((nMask & SHBD_HEADERTEXTFORMAT) != 0)
        pDest->nHeaderTextFormat = pSource->nHeaderTextFormat;
    if ((nMask & SHBD_TEXTFONT) != 0)
        shbbar::CopyLogFont(&pDest->lfText, &pSource->lfText);
    if ((nMask & SHBD_HEADERTEXTFONT) != 0)
        shbbar::CopyLogFont(&pDest->lfHeader, &pSource->lfHeader);
    if ((nMask & SHBD_HEADERHEIGHT) != 0)
        pDest->nHeaderHeight = pSource->nHeaderHeight;
    // Bits accumulate and are never cleared here, and only the source mask's low byte is added.
    pDest->nMask |= nMask & 0xFF;
}

// Counts how many group records in m_mapHandleToInfo point at this descriptor.
void COXShortcutBar::FreeDescriptor(LPSHB_DESCRIPTOR pDescriptor) {
    if (pDescriptor == nullptr)
        return;
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    int nUsers = 0;
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        LPSHB_GROUPINFO pInfo = nullptr;
        m_mapHandleToInfo.GetNextAssoc(pos, hGroup, pInfo);
        if (pInfo->pDescriptor == pDescriptor)
            ++nUsers;
    }
    // The descriptor is deleted, and removed from m_mapDescriptors, only when at most one record
    // points at it.
    if (nUsers > 1)
        return;
    m_mapDescriptors.RemoveKey(pDescriptor);
    delete pDescriptor;
}

// The text buffer is deleted only when the record owns it, which is never true for copies handed
// out by GetGroupInfo.
void COXShortcutBar::FreeGroupInfo(LPSHB_GROUPINFO pInfo) {
    if (pInfo == nullptr)
        return;
    if (pInfo->bOwnsText)
        delete[] pInfo->pszText;
    FreeDescriptor(pInfo->pDescriptor);
    delete pInfo;
}

// The source is validated before anything is written. A FALSE return from a failed text allocation
// can still leave fields untouched while nothing else has changed.
BOOL COXShortcutBar::CopyGroupInfo(LPSHB_GROUPINFO pDest, const SHB_GROUPINFO* pSource, HSHBGROUP hGroup) {
    if (!IsValidGroupInfo(pSource, hGroup))
        return FALSE;
    const UINT nMask = pSource->nMask;
    if ((nMask & SHBGI_TEXT) != 0) {
        // The stored length is nTextMax when it is 0 or more, otherwise strlen. SetGroupText(h,
        // "Mail", 2) stores just "Ma", and a null text stores no buffer.
        const int nLength = pSource->pszText == nullptr ? 0
                            : pSource->nTextMax >= 0    ? pSource->nTextMax
                                                        : static_cast<int>(std::strlen(pSource->pszText));
        char* pszCopy = nullptr;
        if (nLength > 0) {
            // The copy holds exactly nLength characters and no terminator. Readers must always use
            // nTextMax as the length, as GetGroupText and CompareGroups do.
            pszCopy = new (std::nothrow) char[static_cast<size_t>(nLength)];
            if (pszCopy == nullptr)
                return FALSE;
            std::memcpy(pszCopy, pSource->pszText, static_cast<size_t>(nLength));
        }
        // The old buffer is freed only after the new one exists, so an allocation failure leaves
        // the previous title in place.
        if (pDest->bOwnsText)
            delete[] pDest->pszText;
        pDest->pszText = pszCopy;
        pDest->nTextMax = nLength;
        pDest->bOwnsText = TRUE;
        pDest->nMask |= SHBGI_TEXT;
    }
    // A negative image keeps the value but clears the bit, so getters report -1 and headers draw
    // no image.
    if ((nMask & SHBGI_IMAGE) != 0) {
        pDest->nImage = pSource->nImage;
        if (pSource->nImage < 0)
            pDest->nMask &= ~static_cast<UINT>(SHBGI_IMAGE);
        else
            pDest->nMask |= SHBGI_IMAGE;
    }
    if ((nMask & SHBGI_IMAGEEXPANDED) != 0) {
        pDest->nImageExpanded = pSource->nImageExpanded;
        if (pSource->nImageExpanded < 0)
            pDest->nMask &= ~static_cast<UINT>(SHBGI_IMAGEEXPANDED);
        else
            pDest->nMask |= SHBGI_IMAGEEXPANDED;
    }
    if ((nMask & SHBGI_DATA) != 0) {
        pDest->lParam = pSource->lParam;
        pDest->nMask |= SHBGI_DATA;
    }
    if ((nMask & SHBGI_ORDER) != 0) {
        // Taking another group's place gives that group this one's place.
        if (hGroup != nullptr && pSource->nOrder >= 0 && (pDest->nMask & SHBGI_ORDER) != 0) {
            // For example, with groups A, B and C at orders 0, 1 and 2, moving C to order 0 gives
            // A order 2, so positions stay unique. This only happens for an existing group whose
            // record already has an order.
            HSHBGROUP hOther = FindGroupByOrder(pSource->nOrder);
            if (hOther != nullptr && hOther != hGroup)
                LookupGroup(hOther)->nOrder = pDest->nOrder;
        }
        pDest->nOrder = pSource->nOrder;
        pDest->nMask |= SHBGI_ORDER;
    }
    if ((nMask & SHBGI_VIEW) != 0) {
        pDest->nView = pSource->nView;
        pDest->nMask |= SHBGI_VIEW;
    }
    // A null descriptor removes the group's descriptor and its bit. A non-null one is merged into
    // the group's own descriptor, which is created on first use.
    if ((nMask & SHBGI_DESCRIPTOR) != 0) {
        if (pSource->pDescriptor == nullptr) {
            FreeDescriptor(pDest->pDescriptor);
            pDest->pDescriptor = nullptr;
            pDest->nMask &= ~static_cast<UINT>(SHBGI_DESCRIPTOR);
        } else {
            if (pDest->pDescriptor == nullptr) {
                // The new descriptor is registered in m_mapDescriptors so the destructor can
                // delete it even if no record points at it any more.
                pDest->pDescriptor = new SHB_DESCRIPTOR;
                m_mapDescriptors.SetAt(pDest->pDescriptor, static_cast<int>(m_mapDescriptors.GetCount()));
            }
            CopyDescriptor(pDest->pDescriptor, pSource->pDescriptor);
            pDest->nMask |= SHBGI_DESCRIPTOR;
        }
    }
    // A null child clears the bit, and GetGroupChildWindow then falls back to the group's list
    // control.
    if ((nMask & SHBGI_CHILDWND) != 0) {
        pDest->hwndChild = pSource->hwndChild;
        if (pSource->hwndChild == nullptr)
            pDest->nMask &= ~static_cast<UINT>(SHBGI_CHILDWND);
        else
            pDest->nMask |= SHBGI_CHILDWND;
    }
    return TRUE;
}

// Handles are just an incrementing counter cast to a pointer (1, 2, 3, ...). They are never reused
// within a bar, and never null once the counter is past zero.
HSHBGROUP COXShortcutBar::GetUniqueGroupHandle() {
    ++m_nLastHandle;
    return reinterpret_cast<HSHBGROUP>(m_nLastHandle);
}

// The owner can cancel the insertion by answering SHBN_INSERTGROUP with a nonzero value. It
// receives the caller's record, before any validation.
HSHBGROUP COXShortcutBar::InsertGroup(const SHB_GROUPINFO* pGroupInfo) {
    if (SendSHBNotification(SHBN_INSERTGROUP, nullptr, -1, reinterpret_cast<LPARAM>(pGroupInfo)) != 0)
        return nullptr;
    if (!IsValidGroupInfo(pGroupInfo, nullptr))
        return nullptr;

    // The handle is taken before copying, so a failed copy uses up a handle number. That is
    // harmless because handles are only ever compared.
    HSHBGROUP hGroup = GetUniqueGroupHandle();
    auto* pInfo = new SHB_GROUPINFO;
    pInfo->nImage = -1;
    pInfo->nImageExpanded = -1;
    pInfo->nOrder = -1;
    pInfo->nView = 0;
    if (!CopyGroupInfo(pInfo, pGroupInfo, nullptr)) {
        FreeGroupInfo(pInfo);
        return nullptr;
    }

    BOOL bSort = FALSE;
    const int nCount = GetGroupCount();
    const int nOrder = (pGroupInfo->nMask & SHBGI_ORDER) != 0 ? pGroupInfo->nOrder : SHBGO_LAST;
    // Makes room at nFrom by pushing every group at or after it one place down. The new record is
    // not in the map yet, so it is not shifted.
    auto shiftFrom = [this](int nFrom) {
        POSITION pos = m_mapHandleToInfo.GetStartPosition();
        while (pos != nullptr) {
            HSHBGROUP hOther = nullptr;
            LPSHB_GROUPINFO pOther = nullptr;
            m_mapHandleToInfo.GetNextAssoc(pos, hOther, pOther);
            if (pOther->nOrder >= nFrom)
                ++pOther->nOrder;
        }
    };
    // SHBGO_LAST and SHBGO_SORTED both append at position count; SORTED then re-sorts ascending by
    // title. Inserting at order 1 among 0..3 moves the old 1..3 to 2..4.
    if (nOrder == SHBGO_LAST || nOrder == SHBGO_SORTED) {
        pInfo->nOrder = nCount;
        bSort = nOrder == SHBGO_SORTED;
    } else if (nOrder == SHBGO_FIRST) {
        shiftFrom(0);
        pInfo->nOrder = 0;
    } else {
        shiftFrom(nOrder);
        pInfo->nOrder = nOrder;
    }
    pInfo->nMask |= SHBGI_ORDER;
    // The record must be in the map before sorting and before the list is created, because both
    // look the group up by handle.
    m_mapHandleToInfo.SetAt(hGroup, pInfo);

    // A failed sort removes the group again through the normal DeleteGroup path.
    if (bSort && !SortGroups(1)) {
        DeleteGroup(hGroup);
        return nullptr;
    }

    // A caller-supplied child is told its group through SHBM_SETSHBGROUP; otherwise the bar
    // creates a list control for the group.
    if ((pInfo->nMask & SHBGI_CHILDWND) != 0 && pInfo->hwndChild != nullptr) {
        ::SendMessage(pInfo->hwndChild, SHBM_SETSHBGROUP, 0, reinterpret_cast<LPARAM>(hGroup));
    } else if (!CreateListControl(hGroup)) {
        m_mapHandleToInfo.RemoveKey(hGroup);
        FreeGroupInfo(pInfo);
        // The groups behind it take their places back.
        POSITION pos = m_mapHandleToInfo.GetStartPosition();
        while (pos != nullptr) {
            HSHBGROUP hOther = nullptr;
            LPSHB_GROUPINFO pOther = nullptr;
            m_mapHandleToInfo.GetNextAssoc(pos, hOther, pOther);
            if (pOther->nOrder > pInfo->nOrder)
                --pOther->nOrder;
        }
        return nullptr;
    }

    // Header rectangles exist only for groups counted at the last CalculateBoundRects, so layout
    // must be redone before the new header can be hit or painted.
    CalculateBoundRects();
    if (::IsWindow(m_hWnd))
        RedrawWindow();
    return hGroup;
}

// Convenience form: -1 for nOrder, nImage or nView, 0 for lParam and null for the rest each mean
// the field is left unset.
HSHBGROUP COXShortcutBar::InsertGroup(LPCTSTR pszText, int nOrder, int nImage, int nImageExpanded,
                                      DWORD lParam, int nView, const SHB_DESCRIPTOR* pDescriptor,
                                      HWND hwndChild) {
    SHB_GROUPINFO info;
    if (pszText != nullptr) {
        info.pszText = const_cast<LPSTR>(pszText);
        info.nTextMax = static_cast<int>(std::strlen(pszText));
        info.nMask |= SHBGI_TEXT;
    }
    if (nOrder != -1) {
        info.nOrder = nOrder;
        info.nMask |= SHBGI_ORDER;
    }
    // Both image fields are set together. A call with nImage 2 and nImageExpanded -1 keeps 2 as
    // the image, while CopyGroupInfo clears the expanded bit, so the expanded header also shows
    // image 2.
    if (nImage != -1) {
        info.nImage = nImage;
        info.nImageExpanded = nImageExpanded;
        info.nMask |= SHBGI_IMAGE | SHBGI_IMAGEEXPANDED;
    }
    // With this overload, data 0 cannot be stored; it is treated as no data.
    if (lParam != 0) {
        info.lParam = lParam;
        info.nMask |= SHBGI_DATA;
    }
    if (nView != -1) {
        info.nView = nView;
        info.nMask |= SHBGI_VIEW;
    }
    if (pDescriptor != nullptr) {
        info.pDescriptor = const_cast<LPSHB_DESCRIPTOR>(pDescriptor);
        info.nMask |= SHBGI_DESCRIPTOR;
    }
    if (hwndChild != nullptr) {
        info.hwndChild = hwndChild;
        info.nMask |= SHBGI_CHILDWND;
    }
    return InsertGroup(&info);
}

// Factory for the per-group list. A derived bar can override it to return a derived list, and
// returning null makes CreateListControl fail.
COXSHBListCtrl* COXShortcutBar::NewSHBListCtrl() {
    return new COXSHBListCtrl;
}

BOOL COXShortcutBar::CreateListControl(HSHBGROUP hGroup) {
    COXSHBListCtrl* pList = NewSHBListCtrl();
    if (pList == nullptr)
        return FALSE;
    // The list is entered in the map before its window is created, and it is removed and deleted
    // again if creation fails.
    m_mapHandleToListCtrl.SetAt(hGroup, pList);
    const DWORD dwStyle = WS_CHILD | LVS_NOSCROLL | LVS_SHAREIMAGELISTS | LVS_SINGLESEL;
    // The control ID is the group handle's value, so each list's ID is unique within the bar. The
    // list starts hidden and zero-sized until RepositionChild places it.
    if (!::IsWindow(m_hWnd) || !pList->Create(dwStyle, CRect(0, 0, 0, 0), this,
                                              static_cast<UINT>(reinterpret_cast<UINT_PTR>(hGroup)))) {
        m_mapHandleToListCtrl.RemoveKey(hGroup);
        delete pList;
        return FALSE;
    }
    // The list is told its group only after its window exists, since SHBM_SETSHBGROUP is a window
    // message.
    pList->SendMessage(SHBM_SETSHBGROUP, 0, reinterpret_cast<LPARAM>(hGroup));
    return TRUE;
}

// The owner can refuse the deletion by answering SHBN_DELETEGROUP with a nonzero value; the return
// is then FALSE with nothing changed.
BOOL COXShortcutBar::DeleteGroup(HSHBGROUP hGroup) {
    LPSHB_GROUPINFO pInfo = LookupGroup(hGroup);
    if (pInfo == nullptr)
        return FALSE;
    if (SendSHBNotification(SHBN_DELETEGROUP, hGroup, -1, 0) != 0)
        return FALSE;
    // An open title edit on this group is cancelled first, so the edit does not finish against a
    // group that is gone.
    if (m_hEditGroup == hGroup && m_edit.IsEditing())
        m_edit.FinishEdit(FALSE);
    // The record is looked up again after the edit is finished, and the method returns FALSE if it
    // is no longer there.
    pInfo = LookupGroup(hGroup);
    if (pInfo == nullptr)
        return FALSE;

    // Groups after the deleted one move up by one, so orders stay contiguous from 0.
    const int nOrder = pInfo->nOrder;
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hOther = nullptr;
        LPSHB_GROUPINFO pOther = nullptr;
        m_mapHandleToInfo.GetNextAssoc(pos, hOther, pOther);
        if (pOther->nOrder > nOrder)
            --pOther->nOrder;
    }
    // The child is hidden and told its group is going before the record is freed.
    if (CWnd* pChild = GetGroupChildWindow(hGroup)) {
        pChild->ShowWindow(SW_HIDE);
        pChild->SendMessage(SHBM_DELETESHBGROUP, 0, reinterpret_cast<LPARAM>(hGroup));
    }
    m_mapHandleToInfo.RemoveKey(hGroup);
    // The descriptor is released first and its pointer cleared, so FreeGroupInfo does not release
    // it a second time.
    FreeDescriptor(pInfo->pDescriptor);
    pInfo->pDescriptor = nullptr;
    FreeGroupInfo(pInfo);
    m_mapHandleToBoundRect.RemoveKey(hGroup);
    // Every stored handle that named the group is cleared, so no state such as hot, pressed, drag,
    // edit or timer target can point at a freed record.
    for (HSHBGROUP* pState :
         {&m_hHotHandle, &m_hPressedHandle, &m_hContextGroup, &m_hDropTargetHandle, &m_hDragHandle,
          &m_hEditGroup, &m_hWaitForAutoExpandGroup, &m_hWaitForDragHeaderGroup})
        if (*pState == hGroup)
            *pState = nullptr;

    if (m_hExpandedGroup == hGroup) {
        m_hExpandedGroup = nullptr;
        const int nCount = GetGroupCount();
        if (nCount > 0) {
            // The group that moved into the deleted one's position opens next, or the first group
            // when the last was deleted. With 4 groups, deleting the expanded order 3 leaves 3, so
            // order 0 opens; deleting order 1 opens the group that was order 2.
            HSHBGROUP hNext = FindGroupByOrder(nOrder < nCount ? nOrder : 0);
            CalculateBoundRects();
            ExpandGroup(hNext);
        } else {
            CalculateBoundRects();
            if (::IsWindow(m_hWnd))
                RedrawWindow();
        }
    } else {
        CalculateBoundRects();
        RepositionChild(m_hExpandedGroup, TRUE);
        if (::IsWindow(m_hWnd))
            RedrawWindow();
    }

    // The list window is destroyed only after layout and repaint, once nothing else refers to the
    // group.
    COXSHBListCtrl* pList = nullptr;
    if (m_mapHandleToListCtrl.Lookup(hGroup, pList)) {
        m_mapHandleToListCtrl.RemoveKey(hGroup);
        if (::IsWindow(pList->GetSafeHwnd()))
            pList->DestroyWindow();
        delete pList;
    }
    return TRUE;
}

// Handles are collected first because DeleteGroup removes entries from the map being walked. The
// result is FALSE if the owner vetoed any deletion, and the vetoed groups remain.
BOOL COXShortcutBar::DeleteAllGroups() {
    BOOL bAll = TRUE;
    std::vector<HSHBGROUP> groups;
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        LPSHB_GROUPINFO pInfo = nullptr;
        m_mapHandleToInfo.GetNextAssoc(pos, hGroup, pInfo);
        groups.push_back(hGroup);
    }
    // Each deletion also compacts orders and may expand another group, so several expand
    // notifications can reach the owner during a full clear.
    for (HSHBGROUP hGroup : groups)
        if (!DeleteGroup(hGroup))
            bAll = FALSE;
    return bAll;
}

// bReplace discards every field except the order before applying pGroupInfo, so fields the new
// record does not set revert to their defaults.
BOOL COXShortcutBar::SetGroupInfo(HSHBGROUP hGroup, const SHB_GROUPINFO* pGroupInfo, BOOL bReplace) {
    LPSHB_GROUPINFO pInfo = LookupGroup(hGroup);
    if (pInfo == nullptr || !IsValidGroupInfo(pGroupInfo, hGroup))
        return FALSE;
    const UINT nMask = pGroupInfo->nMask;
    // The old child is captured before the copy overwrites hwndChild, so it can still be hidden
    // afterwards.
    const HWND hwndOldChild = (pInfo->nMask & SHBGI_CHILDWND) != 0 ? pInfo->hwndChild : nullptr;
    // The order is kept so the other groups' positions stay valid. A replaced record starts with
    // view 0 and only the order bit.
    if (bReplace) {
        const int nOrder = pInfo->nOrder;
        if (pInfo->bOwnsText)
            delete[] pInfo->pszText;
        FreeDescriptor(pInfo->pDescriptor);
        *pInfo = SHB_GROUPINFO{};
        pInfo->nView = 0;
        pInfo->nOrder = nOrder;
        pInfo->nMask = SHBGI_ORDER;
    }
    if (!CopyGroupInfo(pInfo, pGroupInfo, hGroup))
        return FALSE;

    // Order and descriptor changes can move or resize headers, because a descriptor may set a
    // header height, so the whole layout is rebuilt.
    if ((nMask & (SHBGI_ORDER | SHBGI_DESCRIPTOR)) != 0) {
        CalculateBoundRects();
        RepositionChild(m_hExpandedGroup, TRUE);
        if (::IsWindow(m_hWnd))
            RedrawWindow();
    }
    if ((nMask & SHBGI_CHILDWND) != 0) {
        // Setting a custom child destroys the group's list and its items. Switching back to null
        // later creates a fresh, empty list.
        if (pGroupInfo->hwndChild != nullptr) {
            // A custom window takes the list's place.
            COXSHBListCtrl* pList = nullptr;
            if (m_mapHandleToListCtrl.Lookup(hGroup, pList)) {
                m_mapHandleToListCtrl.RemoveKey(hGroup);
                pList->DestroyWindow();
                delete pList;
            }
            if (hwndOldChild != nullptr && hwndOldChild != pGroupInfo->hwndChild)
                ::ShowWindow(hwndOldChild, SW_HIDE);
            ::SendMessage(pGroupInfo->hwndChild, SHBM_SETSHBGROUP, 0, reinterpret_cast<LPARAM>(hGroup));
        } else {
            if (hwndOldChild != nullptr)
                ::ShowWindow(hwndOldChild, SW_HIDE);
            // A missing list is recreated. If that fails, the return is FALSE even though the
            // record has already been updated.
            if (GetGroupListCtrl(hGroup) == nullptr && !CreateListControl(hGroup))
                return FALSE;
        }
        // Only the expanded group's child is visible, so only it needs moving into the child
        // rectangle.
        if (hGroup == m_hExpandedGroup)
            RepositionChild(hGroup, TRUE);
    }
    // The group's child, list or custom, learns which fields changed through the mask so it can
    // reread them.
    if (CWnd* pChild = GetGroupChildWindow(hGroup))
        pChild->SendMessage(SHBM_GROUPINFOCHANGED, 0, static_cast<LPARAM>(nMask));
    // Title and image changes affect only the header, so just that header is repainted.
    if ((nMask & (SHBGI_TEXT | SHBGI_IMAGE | SHBGI_IMAGEEXPANDED)) != 0)
        UpdateHeader(hGroup);
    return TRUE;
}

// A shallow copy: pszText points at the bar's own buffer, is not NUL-terminated and is only valid
// until the title changes. bOwnsText is cleared so the copy never frees it.
BOOL COXShortcutBar::GetGroupInfo(HSHBGROUP hGroup, SHB_GROUPINFO* pGroupInfo) const {
    LPSHB_GROUPINFO pInfo = LookupGroup(hGroup);
    if (pInfo == nullptr || pGroupInfo == nullptr)
        return FALSE;
    *pGroupInfo = *pInfo;
    pGroupInfo->bOwnsText = FALSE;
    return TRUE;
}

// A null handle applies the record to every group; otherwise only the given group is changed.
BOOL COXShortcutBar::ApplyToGroups(HSHBGROUP hGroup, const SHB_GROUPINFO& info) {
    if (hGroup != nullptr)
        return SetGroupInfo(hGroup, &info);
    std::vector<HSHBGROUP> groups;
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hOther = nullptr;
        LPSHB_GROUPINFO pInfo = nullptr;
        m_mapHandleToInfo.GetNextAssoc(pos, hOther, pInfo);
        groups.push_back(hOther);
    }
    // The record is validated once up front, so an invalid one changes no group. An empty bar
    // gives TRUE.
    if (!IsValidGroupInfo(&info, nullptr))
        return FALSE;
    BOOL bAll = TRUE;
    for (HSHBGROUP hOther : groups)
        if (!SetGroupInfo(hOther, &info))
            bAll = FALSE;
    return bAll;
}

BOOL COXShortcutBar::SetGroupText(HSHBGROUP hGroup, LPCTSTR pszText) {
    return SetGroupText(hGroup, pszText, pszText != nullptr ? static_cast<int>(std::strlen(pszText)) : 0);
}

// A negative nTextLength makes CopyGroupInfo measure the text with strlen.
BOOL COXShortcutBar::SetGroupText(HSHBGROUP hGroup, LPCTSTR pszText, int nTextLength) {
    SHB_GROUPINFO info;
    info.pszText = const_cast<LPSTR>(pszText);
    info.nTextMax = nTextLength;
    info.nMask = SHBGI_TEXT;
    return SetGroupInfo(hGroup, &info);
}

BOOL COXShortcutBar::SetGroupImage(HSHBGROUP hGroup, int nImage) {
    // Each single-field setter builds a record with just that field's bit, so SetGroupInfo leaves
    // every other field alone.
    const SHB_GROUPINFO info = shbbar::WithField(&SHB_GROUPINFO::nImage, nImage, SHBGI_IMAGE);
    return SetGroupInfo(hGroup, &info);
}

BOOL COXShortcutBar::SetGroupImageExpanded(HSHBGROUP hGroup, int nImage) {
    const SHB_GROUPINFO info = shbbar::WithField(&SHB_GROUPINFO::nImageExpanded, nImage, SHBGI_IMAGEEXPANDED);
    return SetGroupInfo(hGroup, &info);
}

BOOL COXShortcutBar::SetGroupData(HSHBGROUP hGroup, DWORD lParam) {
    const SHB_GROUPINFO info = shbbar::WithField(&SHB_GROUPINFO::lParam, lParam, SHBGI_DATA);
    return SetGroupInfo(hGroup, &info);
}

BOOL COXShortcutBar::SetGroupOrder(HSHBGROUP hGroup, int nOrder) {
    const SHB_GROUPINFO info = shbbar::WithField(&SHB_GROUPINFO::nOrder, nOrder, SHBGI_ORDER);
    return SetGroupInfo(hGroup, &info);
}

// The view, like the descriptor below, goes through ApplyToGroups, so a null handle changes every
// group.
BOOL COXShortcutBar::SetGroupView(HSHBGROUP hGroup, int nView) {
    const SHB_GROUPINFO info = shbbar::WithField(&SHB_GROUPINFO::nView, nView, SHBGI_VIEW);
    return ApplyToGroups(hGroup, info);
}

BOOL COXShortcutBar::SetGroupDescriptor(HSHBGROUP hGroup, const SHB_DESCRIPTOR* pDescriptor) {
    const SHB_GROUPINFO info = shbbar::WithField(&SHB_GROUPINFO::pDescriptor,
                                                 const_cast<LPSHB_DESCRIPTOR>(pDescriptor), SHBGI_DESCRIPTOR);
    return ApplyToGroups(hGroup, info);
}

BOOL COXShortcutBar::SetGroupChildWnd(HSHBGROUP hGroup, HWND hwndChild) {
    const SHB_GROUPINFO info = shbbar::WithField(&SHB_GROUPINFO::hwndChild, hwndChild, SHBGI_CHILDWND);
    return SetGroupInfo(hGroup, &info);
}

// Descriptor fields merge into the group's existing descriptor through CopyDescriptor, so setting
// one colour leaves the others as they were.
BOOL COXShortcutBar::SetDescriptorField(HSHBGROUP hGroup, const SHB_DESCRIPTOR& descriptor) {
    return SetGroupDescriptor(hGroup, &descriptor);
}

BOOL COXShortcutBar::SetGroupBkColor(HSHBGROUP hGroup, COLORREF clr) {
    return SetDescriptorField(hGroup, shbbar::WithField(&SHB_DESCRIPTOR::clrBackground, clr, SHBD_BKCOLOR));
}

BOOL COXShortcutBar::SetGroupTextColor(HSHBGROUP hGroup, COLORREF clr) {
    return SetDescriptorField(hGroup, shbbar::WithField(&SHB_DESCRIPTOR::clrText, clr, SHBD_TEXTCOLOR));
}

BOOL COXShortcutBar::SetGroupHeaderBkColor(HSHBGROUP hGroup, COLORREF clr) {
    return SetDescriptorField(
        hGroup, shbbar::WithField(&SHB_DESCRIPTOR::clrHeaderBackground, clr, SHBD_HEADERBKCOLOR));
}

BOOL COXShortcutBar::SetGroupHeaderTextColor(HSHBGROUP hGroup, COLORREF clr) {
    return SetDescriptorField(hGroup,
                              shbbar::WithField(&SHB_DESCRIPTOR::clrHeaderText, clr, SHBD_HEADERTEXTCOLOR));
}

BOOL COXShortcutBar::SetGroupHeaderTextFormat(HSHBGROUP hGroup, UINT nFormat) {
    return SetDescriptorField(
        hGroup, shbbar::WithField(&SHB_DESCRIPTOR::nHeaderTextFormat, nFormat, SHBD_HEADERTEXTFORMAT));
}

// field selects lfText or lfHeader, and nMask the matching SHBD_ bit. A null font is refused
// before anything is built.
BOOL COXShortcutBar::SetDescriptorFont(HSHBGROUP hGroup, LOGFONT SHB_DESCRIPTOR::*field,
                                       const LOGFONT* pLogFont, UINT nMask) {
    if (pLogFont == nullptr)
        return FALSE;
    SHB_DESCRIPTOR descriptor;
    shbbar::CopyLogFont(&(descriptor.*field), pLogFont);
    descriptor.nMask = nMask;
    return SetDescriptorField(hGroup, descriptor);
}

BOOL COXShortcutBar::SetGroupTextFont(HSHBGROUP hGroup, const LOGFONT* pLogFont) {
    return SetDescriptorFont(hGroup, &SHB_DESCRIPTOR::lfText, pLogFont, SHBD_TEXTFONT);
}

// Fails when the CFont is null or has no font object, because there is then no LOGFONT to copy.
BOOL COXShortcutBar::SetGroupTextFont(HSHBGROUP hGroup, CFont* pFont) {
    LOGFONT lf{};
    return shbbar::GetLogFontOf(pFont, lf) && SetGroupTextFont(hGroup, &lf);
}

BOOL COXShortcutBar::SetGroupHeaderTextFont(HSHBGROUP hGroup, const LOGFONT* pLogFont) {
    return SetDescriptorFont(hGroup, &SHB_DESCRIPTOR::lfHeader, pLogFont, SHBD_HEADERTEXTFONT);
}

BOOL COXShortcutBar::SetGroupHeaderTextFont(HSHBGROUP hGroup, CFont* pFont) {
    LOGFONT lf{};
    return shbbar::GetLogFontOf(pFont, lf) && SetGroupHeaderTextFont(hGroup, &lf);
}

BOOL COXShortcutBar::SetGroupHeaderHeight(HSHBGROUP hGroup, int nHeight) {
    return SetDescriptorField(hGroup,
                              shbbar::WithField(&SHB_DESCRIPTOR::nHeaderHeight, nHeight, SHBD_HEADERHEIGHT));
}

// Built from the stored length because the buffer has no terminator. A missing text bit or buffer
// gives an empty string.
CString COXShortcutBar::GetGroupText(HSHBGROUP hGroup) const {
    LPSHB_GROUPINFO pInfo = LookupGroup(hGroup);
    if (pInfo == nullptr || (pInfo->nMask & SHBGI_TEXT) == 0 || pInfo->pszText == nullptr)
        return CString();
    return CString(pInfo->pszText, pInfo->nTextMax);
}

int COXShortcutBar::GetGroupImage(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_GROUPINFO>(LookupGroup(hGroup), &SHB_GROUPINFO::nImage, SHBGI_IMAGE, -1);
}

// Falls back to the normal image, or -1 when that is unset too.
int COXShortcutBar::GetGroupImageExpanded(HSHBGROUP hGroup) const {
    LPSHB_GROUPINFO pInfo = LookupGroup(hGroup);
    if (pInfo == nullptr)
        return -1;
    return (pInfo->nMask & SHBGI_IMAGEEXPANDED) != 0 ? pInfo->nImageExpanded : GetGroupImage(hGroup);
}

DWORD COXShortcutBar::GetGroupData(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_GROUPINFO>(LookupGroup(hGroup), &SHB_GROUPINFO::lParam, SHBGI_DATA, 0);
}

int COXShortcutBar::GetGroupOrder(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_GROUPINFO>(LookupGroup(hGroup), &SHB_GROUPINFO::nOrder, SHBGI_ORDER, -1);
}

// An unknown group gives -1, and a group without a view bit counts as SHB_LARGEICON.
int COXShortcutBar::GetGroupView(HSHBGROUP hGroup) const {
    LPSHB_GROUPINFO pInfo = LookupGroup(hGroup);
    if (pInfo == nullptr)
        return -1;
    return (pInfo->nMask & SHBGI_VIEW) != 0 ? pInfo->nView : SHB_LARGEICON;
}

LPSHB_DESCRIPTOR COXShortcutBar::GetGroupDescriptor(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_GROUPINFO>(LookupGroup(hGroup), &SHB_GROUPINFO::pDescriptor, SHBGI_DESCRIPTOR,
                                          nullptr);
}

HWND COXShortcutBar::GetGroupChildWnd(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_GROUPINFO>(LookupGroup(hGroup), &SHB_GROUPINFO::hwndChild, SHBGI_CHILDWND,
                                          nullptr);
}

// Tells apart a group colour that was explicitly set from the skin default, which FillBackground
// needs.
BOOL COXShortcutBar::HasGroupBkColor(HSHBGROUP hGroup) const {
    LPSHB_DESCRIPTOR pDescriptor = GetGroupDescriptor(hGroup);
    return pDescriptor != nullptr && (pDescriptor->nMask & SHBD_BKCOLOR) != 0;
}

// Groups without their own background colour take the skin's background colour.
COLORREF COXShortcutBar::GetGroupBkColor(HSHBGROUP hGroup) {
    if (HasGroupBkColor(hGroup))
        return GetGroupDescriptor(hGroup)->clrBackground;
    return GetShortcutBarSkin()->GetBackgroundColor(this);
}

COLORREF COXShortcutBar::GetGroupTextColor(HSHBGROUP hGroup) {
    LPSHB_DESCRIPTOR pDescriptor = GetGroupDescriptor(hGroup);
    if (pDescriptor != nullptr && (pDescriptor->nMask & SHBD_TEXTCOLOR) != 0)
        return pDescriptor->clrText;
    return GetShortcutBarSkin()->GetGroupTextColor(this);
}

// Header colours fall back to the system button-face and button-text colours, not to the skin.
COLORREF COXShortcutBar::GetGroupHeaderBkColor(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_DESCRIPTOR>(GetGroupDescriptor(hGroup), &SHB_DESCRIPTOR::clrHeaderBackground,
                                           SHBD_HEADERBKCOLOR, ::GetSysColor(COLOR_BTNFACE));
}

COLORREF COXShortcutBar::GetGroupHeaderTextColor(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_DESCRIPTOR>(GetGroupDescriptor(hGroup), &SHB_DESCRIPTOR::clrHeaderText,
                                           SHBD_HEADERTEXTCOLOR, ::GetSysColor(COLOR_BTNTEXT));
}

UINT COXShortcutBar::GetGroupHeaderTextFormat(HSHBGROUP hGroup) const {
    return shbbar::FieldOr<SHB_DESCRIPTOR>(GetGroupDescriptor(hGroup), &SHB_DESCRIPTOR::nHeaderTextFormat,
                                           SHBD_HEADERTEXTFORMAT, shbbar::kDefaultHeaderTextFormat);
}

// The descriptor's font comes first, then the child window's font, then the bar's default.
LPLOGFONT COXShortcutBar::GetGroupTextFont(HSHBGROUP hGroup) {
    if (LookupGroup(hGroup) == nullptr)
        return nullptr;
    LPSHB_DESCRIPTOR pDescriptor = GetGroupDescriptor(hGroup);
    if (pDescriptor != nullptr && (pDescriptor->nMask & SHBD_TEXTFONT) != 0)
        return &pDescriptor->lfText;
    CWnd* pChild = GetGroupChildWindow(hGroup);
    CFont* pFont = pChild != nullptr ? pChild->GetFont() : nullptr;
    if (pFont == nullptr || pFont->GetSafeHandle() == nullptr)
        pFont = &m_font;
    // The fallback fonts are copied into m_lfBuffer, which both font getters share. The pointer's
    // contents change on the next call of either, so callers copy them out straight away.
    if (pFont->GetSafeHandle() == nullptr || pFont->GetLogFont(&m_lfBuffer) == 0)
        return nullptr;
    return &m_lfBuffer;
}

// Header text never uses the child's font: the descriptor's header font, otherwise the bar's
// default.
LPLOGFONT COXShortcutBar::GetGroupHeaderTextFont(HSHBGROUP hGroup) {
    if (LookupGroup(hGroup) == nullptr)
        return nullptr;
    LPSHB_DESCRIPTOR pDescriptor = GetGroupDescriptor(hGroup);
    if (pDescriptor != nullptr && (pDescriptor->nMask & SHBD_HEADERTEXTFONT) != 0)
        return &pDescriptor->lfHeader;
    if (m_font.GetSafeHandle() == nullptr || m_font.GetLogFont(&m_lfBuffer) == 0)
        return nullptr;
    return &m_lfBuffer;
}

// An unknown group gives -1, which CalculateBoundRects would treat as a negative header height, so
// only handles of existing groups are laid out.
int COXShortcutBar::GetGroupHeaderHeight(HSHBGROUP hGroup) const {
    if (LookupGroup(hGroup) == nullptr)
        return -1;
    LPSHB_DESCRIPTOR pDescriptor = GetGroupDescriptor(hGroup);
    if (pDescriptor != nullptr && (pDescriptor->nMask & SHBD_HEADERHEIGHT) != 0)
        return pDescriptor->nHeaderHeight;
    return shbbar::kDefaultHeaderHeight;
}

// The caller-supplied child wins over the bar's own list. FromHandle may return a temporary CWnd,
// which is valid only until idle processing.
CWnd* COXShortcutBar::GetGroupChildWindow(HSHBGROUP hGroup) const {
    if (HWND hwndChild = GetGroupChildWnd(hGroup))
        return CWnd::FromHandle(hwndChild);
    return GetGroupListCtrl(hGroup);
}

// A null handle is answered without touching the map.
COXSHBListCtrl* COXShortcutBar::GetGroupListCtrl(HSHBGROUP hGroup) const {
    COXSHBListCtrl* pList = nullptr;
    if (hGroup == nullptr || !m_mapHandleToListCtrl.Lookup(hGroup, pList))
        return nullptr;
    return pList;
}

// Every field the probe sets must also be set in the group, and the probe's other fields are
// ignored.
BOOL COXShortcutBar::CompareGroups(const SHB_GROUPINFO* pProbe, const SHB_GROUPINFO* pGroupInfo) const {
    const UINT nMask = pProbe->nMask;
    if ((pGroupInfo->nMask & nMask) != nMask)
        return FALSE;
    // Titles match by prefix and case-sensitively: a probe "Ma" of length 2 matches "Mail", but
    // "Mail" does not match "Ma".
    if ((nMask & SHBGI_TEXT) != 0) {
        if (pProbe->nTextMax > pGroupInfo->nTextMax)
            return FALSE;
        if (pProbe->nTextMax > 0 && std::memcmp(pProbe->pszText, pGroupInfo->pszText, pProbe->nTextMax) != 0)
            return FALSE;
    }
    if ((nMask & SHBGI_IMAGE) != 0 && pProbe->nImage != pGroupInfo->nImage)
        return FALSE;
    if ((nMask & SHBGI_IMAGEEXPANDED) != 0 && pProbe->nImageExpanded != pGroupInfo->nImageExpanded)
        return FALSE;
    if ((nMask & SHBGI_DATA) != 0 && pProbe->lParam != pGroupInfo->lParam)
        return FALSE;
    if ((nMask & SHBGI_ORDER) != 0 && pProbe->nOrder != pGroupInfo->nOrder)
        return FALSE;
    if ((nMask & SHBGI_VIEW) != 0 && pProbe->nView != pGroupInfo->nView)
        return FALSE;
    if ((nMask & SHBGI_DESCRIPTOR) != 0 && pProbe->pDescriptor != pGroupInfo->pDescriptor)
        return FALSE;
    if ((nMask & SHBGI_CHILDWND) != 0 && pProbe->hwndChild != pGroupInfo->hwndChild)
        return FALSE;
    return TRUE;
}

// Returns the first match in hash-map order, which is not group order. When several groups match,
// which one comes back is not defined.
HSHBGROUP COXShortcutBar::FindGroup(const SHB_GROUPINFO* pProbe) {
    if (pProbe == nullptr)
        return nullptr;
    POSITION pos = m_mapHandleToInfo.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        LPSHB_GROUPINFO pInfo = nullptr;
        m_mapHandleToInfo.GetNextAssoc(pos, hGroup, pInfo);
        if (CompareGroups(pProbe, pInfo))
            return hGroup;
    }
    return nullptr;
}

// Orders are unique and contiguous, so this finds the one group at that position, or null for a
// position past the end.
HSHBGROUP COXShortcutBar::FindGroupByOrder(int nOrder) {
    SHB_GROUPINFO probe;
    probe.nOrder = nOrder;
    probe.nMask = SHBGI_ORDER;
    return FindGroup(&probe);
}

HSHBGROUP COXShortcutBar::FindGroupByParam(DWORD lParam) {
    SHB_GROUPINFO probe;
    probe.lParam = lParam;
    probe.nMask = SHBGI_DATA;
    return FindGroup(&probe);
}

// Because titles match by prefix, "Mail" also finds a group titled "Mailbox" if that one comes up
// first.
HSHBGROUP COXShortcutBar::FindGroupByTitle(LPCTSTR pszTitle) {
    if (pszTitle == nullptr)
        return nullptr;
    SHB_GROUPINFO probe;
    probe.pszText = const_cast<LPSTR>(pszTitle);
    probe.nTextMax = static_cast<int>(std::strlen(pszTitle));
    probe.nMask = SHBGI_TEXT;
    return FindGroup(&probe);
}

// The sort direction is remembered even when no sorting happens. A positive value sorts ascending,
// a negative one descending, and 0 only stores the setting.
BOOL COXShortcutBar::SortGroups(int nSortOrder) {
    m_nSortOrder = nSortOrder;
    const int nCount = GetGroupCount();
    if (nSortOrder == 0 || nCount < 2)
        return TRUE;
    // Groups are gathered in their current order, so the stable sort keeps groups with equal
    // titles in their existing relative order.
    std::vector<HSHBGROUP> groups;
    for (int nOrder = 0; nOrder < nCount; ++nOrder)
        if (HSHBGROUP hGroup = FindGroupByOrder(nOrder))
            groups.push_back(hGroup);
    // Titles compare without regard to case: "mail" and "Mail" count as equal and keep their
    // previous order.
    std::stable_sort(groups.begin(), groups.end(), [this, nSortOrder](HSHBGROUP a, HSHBGROUP b) {
        const int nCompare = GetGroupText(a).CompareNoCase(GetGroupText(b));
        return nSortOrder > 0 ? nCompare < 0 : nCompare > 0;
    });
    // Orders are reassigned from 0 in the sorted sequence, then layout, the child's position and
    // the paint are brought up to date.
    for (size_t i = 0; i < groups.size(); ++i)
        LookupGroup(groups[i])->nOrder = static_cast<int>(i);
    CalculateBoundRects();
    RepositionChild(m_hExpandedGroup, TRUE);
    if (::IsWindow(m_hWnd))
        RedrawWindow();
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Layout

void COXShortcutBar::CalculateBoundRects() {
    // The layout is cleared first, so a bar without a window, or without groups, ends up with no
    // header rectangles and no child area.
    m_rectChildWnd.SetRectEmpty();
    m_mapHandleToBoundRect.RemoveAll();
    if (!::IsWindow(m_hWnd))
        return;
    CRect rectClient;
    GetClientRect(&rectClient);
    int nTop = rectClient.top;
    int nLastBottom = rectClient.top;
    const int nCount = GetGroupCount();
    // Headers are stacked top-down in order. With a 300-pixel client, three 18-pixel headers and
    // margin 0, their tops are 0, 18 and 36, and nLastBottom becomes 54.
    for (int nOrder = 0; nOrder < nCount; ++nOrder) {
        HSHBGROUP hGroup = FindGroupByOrder(nOrder);
        if (hGroup == nullptr)
            continue;
        CRect rectHeader(rectClient.left, nTop, rectClient.right, nTop + GetGroupHeaderHeight(hGroup));
        m_mapHandleToBoundRect.SetAt(hGroup, rectHeader);
        nLastBottom = rectHeader.bottom;
        nTop = rectHeader.bottom + m_nGroupMargin;
    }
    CRect rectExpanded;
    // Without an expanded group, or when the headers already fill the client, nothing is opened
    // and no child area exists.
    if (nLastBottom >= rectClient.bottom || m_hExpandedGroup == nullptr ||
        !m_mapHandleToBoundRect.Lookup(m_hExpandedGroup, rectExpanded))
        return;
    // All spare height goes to the expanded group. In the example, 246 pixels, so with group 0
    // expanded its child spans 18..264 before the margins are taken off.
    const int nFree = rectClient.bottom - nLastBottom;
    CRect rectChild(rectClient.left, rectExpanded.bottom, rectClient.right, rectExpanded.bottom + nFree);
    rectChild.DeflateRect(m_rectChildWndMargins.left, m_rectChildWndMargins.top, m_rectChildWndMargins.right,
                          m_rectChildWndMargins.bottom);
    // Margins that leave no positive area keep m_rectChildWnd empty, which makes RepositionChild
    // hide the child.
    if (rectChild.Width() > 0 && rectChild.Height() > 0)
        m_rectChildWnd = rectChild;
    // The headers after the expanded one stack at the bottom of the bar.
    POSITION pos = m_mapHandleToBoundRect.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        CRect rect;
        m_mapHandleToBoundRect.GetNextAssoc(pos, hGroup, rect);
        // Every header starting below the expanded one moves down by the spare height. In the
        // example, tops 18 and 36 become 264 and 282, ending flush with the bottom at 300.
        if (rect.top >= rectExpanded.bottom + m_nGroupMargin) {
            rect.OffsetRect(0, nFree);
            m_mapHandleToBoundRect.SetAt(hGroup, rect);
        }
    }
}

// FALSE for a group that is unknown or was not laid out, so callers cannot rely on lpRect in that
// case.
BOOL COXShortcutBar::GetGroupHeaderRect(HSHBGROUP hGroup, LPRECT lpRect) const {
    CRect rect;
    if (lpRect == nullptr || hGroup == nullptr || !m_mapHandleToBoundRect.Lookup(hGroup, rect))
        return FALSE;
    *lpRect = rect;
    return TRUE;
}

// Headers are tested first. The child area counts only where no header covers the point, and the
// answer is then the expanded group with SHB_ONCHILD.
HSHBGROUP COXShortcutBar::HitTest(CPoint point, UINT* pFlags) const {
    UINT nFlags = SHB_NOWHERE;
    HSHBGROUP hFound = nullptr;
    POSITION pos = m_mapHandleToBoundRect.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        CRect rect;
        m_mapHandleToBoundRect.GetNextAssoc(pos, hGroup, rect);
        if (rect.PtInRect(point)) {
            hFound = hGroup;
            nFlags = SHB_ONHEADER;
            break;
        }
    }
    // Points in margins, gaps or below the last header answer null with SHB_NOWHERE.
    if (hFound == nullptr && m_rectChildWnd.PtInRect(point)) {
        hFound = m_hExpandedGroup;
        nFlags = SHB_ONCHILD;
    }
    if (pFlags != nullptr)
        *pFlags = nFlags;
    return hFound;
}

// Repaints synchronously with erase, so header state changes appear at once even in the middle of
// a drag.
void COXShortcutBar::UpdateHeader(HSHBGROUP hGroup) {
    CRect rect;
    if (!::IsWindow(m_hWnd) || !GetGroupHeaderRect(hGroup, &rect))
        return;
    RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

// The child is moved without repainting, then shown and repainted with all its children in one
// pass when bShow is set.
void COXShortcutBar::RepositionChild(HSHBGROUP hGroup, BOOL bShow) {
    CWnd* pChild = GetGroupChildWindow(hGroup);
    if (pChild == nullptr || !::IsWindow(pChild->GetSafeHwnd()))
        return;
    // With no child area, for example a bar too short for anything but headers, the child is
    // hidden instead of being given an empty size.
    if (m_rectChildWnd.IsRectEmpty()) {
        pChild->ShowWindow(SW_HIDE);
        return;
    }
    pChild->MoveWindow(&m_rectChildWnd, FALSE);
    if (bShow) {
        pChild->ShowWindow(SW_SHOW);
        pChild->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
}

// ---------------------------------------------------------------------------------------
// Expansion

void COXShortcutBar::KillAutoExpandTimer() {
    // Clears the group too, so a late WM_TIMER finds no group and expands nothing.
    if (m_nWaitForAutoExpandID != 0 && ::IsWindow(m_hWnd))
        KillTimer(m_nWaitForAutoExpandID);
    m_nWaitForAutoExpandID = 0;
    m_hWaitForAutoExpandGroup = nullptr;
}

// A pending timer for the same group is left running. Calling this on every mouse or drag move
// therefore does not keep pushing the expansion back.
void COXShortcutBar::StartAutoExpandTimer(HSHBGROUP hGroup, UINT nDelay) {
    if (m_nWaitForAutoExpandID != 0 && m_hWaitForAutoExpandGroup == hGroup)
        return;
    KillAutoExpandTimer();
    m_nWaitForAutoExpandID = SetTimer(SHB_IDT_AUTOEXPAND, nDelay, nullptr);
    m_hWaitForAutoExpandGroup = hGroup;
}

// Returns the group that was expanded before. For the current group, an unknown handle or an owner
// veto through SHBN_GROUPEXPANDING, nothing changes, and the return is the current group or null.
HSHBGROUP COXShortcutBar::ExpandGroup(HSHBGROUP hGroup) {
    KillAutoExpandTimer();
    if (hGroup == m_hExpandedGroup)
        return m_hExpandedGroup;
    if (LookupGroup(hGroup) == nullptr)
        return nullptr;
    if (SendSHBNotification(SHBN_GROUPEXPANDING, hGroup, -1, 0) != 0)
        return m_hExpandedGroup;
    HSHBGROUP hOldGroup = m_hExpandedGroup;
    // The new group is made current before the animation, which reads both orders while the old
    // child rectangle is still in place.
    m_hExpandedGroup = hGroup;

    // The slide needs an old group with a visible child area and the SHBSTYLE_ANIMATEEXPAND style.
    // Without these the switch is instant.
    if ((m_dwBarStyle & SHBSTYLE_ANIMATEEXPAND) != 0 && hOldGroup != nullptr &&
        LookupGroup(hOldGroup) != nullptr && !m_rectChildWnd.IsRectEmpty() && GetGroupOrder(hOldGroup) >= 0 &&
        ::IsWindow(m_hWnd))
        AnimateExpansion(hOldGroup, hGroup);

    // The layout is rebuilt afterwards, replacing the intermediate rectangles the animation left
    // behind.
    CalculateBoundRects();
    if (CWnd* pOldChild = GetGroupChildWindow(hOldGroup))
        pOldChild->ShowWindow(SW_HIDE);
    if (::IsWindow(m_hWnd))
        RedrawWindow();
    RepositionChild(hGroup, TRUE);
    SendSHBNotification(SHBN_GROUPEXPANDED, hGroup, -1, 0);
    return hOldGroup;
}

void COXShortcutBar::AnimateExpansion(HSHBGROUP hOldGroup, HSHBGROUP hNewGroup) {
    // A 200-pixel child gives 10 steps: steps 0 to 4 move 20 pixels each, then steps 5, 7 and 9
    // move 40, so 8 redraws cover 220 pixels with a 10 ms pause after each.
    const int nSteps = m_rectChildWnd.Height() / shbbar::kAnimationStep;
    // Under two steps the slide would be a jump anyway.
    if (nSteps < 2)
        return;
    const int nOldOrder = GetGroupOrder(hOldGroup);
    const int nNewOrder = GetGroupOrder(hNewGroup);
    // A new group lower in the order means the headers between the two groups rise from the bottom
    // stack; otherwise they drop down from under the old header.
    const BOOL bUp = nNewOrder > nOldOrder;
    // Only the headers strictly after the lower-ordered group, up to the higher one, move: from
    // order 1 to 4, orders 2, 3 and 4 slide.
    const int nFirst = std::min(nOldOrder, nNewOrder) + 1;
    const int nLast = std::max(nOldOrder, nNewOrder);
    std::vector<HSHBGROUP> moving;
    for (int nOrder = nFirst; nOrder <= nLast; ++nOrder)
        if (HSHBGROUP hGroup = FindGroupByOrder(nOrder))
            moving.push_back(hGroup);
    CWnd* pOldChild = GetGroupChildWindow(hOldGroup);
    CRect rectOldChild = m_rectChildWnd;
    const DWORD dwPause = static_cast<DWORD>(shbbar::kAnimationTime / nSteps);

    // The loop counter jumps by 2 in the second half, so the later steps cover twice the distance
    // each and the slide speeds up.
    for (int nStep = 0; nStep < nSteps;) {
        const BOOL bSecondHalf = nStep >= nSteps / 2;
        const int nDelta = bSecondHalf ? 2 * shbbar::kAnimationStep : shbbar::kAnimationStep;
        nStep += bSecondHalf ? 2 : 1;
        CRect rectUpdate;
        for (HSHBGROUP hGroup : moving) {
            CRect rect;
            if (!m_mapHandleToBoundRect.Lookup(hGroup, rect))
                continue;
            rectUpdate.UnionRect(&rectUpdate, &rect);
            rect.OffsetRect(0, bUp ? -nDelta : nDelta);
            m_mapHandleToBoundRect.SetAt(hGroup, rect);
            rectUpdate.UnionRect(&rectUpdate, &rect);
        }
        // The old child gives way on the side the headers come from.
        if (bUp)
            rectOldChild.bottom = std::max(rectOldChild.top, rectOldChild.bottom - nDelta);
        else
            rectOldChild.top = std::min(rectOldChild.bottom, rectOldChild.top + nDelta);
        m_rectChildWnd = rectOldChild;
        if (pOldChild != nullptr && ::IsWindow(pOldChild->GetSafeHwnd()))
            pOldChild->MoveWindow(&rectOldChild, FALSE);
        RedrawWindow(&rectUpdate, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        ::Sleep(dwPause);
    }
}

// ---------------------------------------------------------------------------------------
// Painting

void COXShortcutBar::FillBackground(CDC* pDC) {
    // Only a group with an explicitly set background colour overrides the skin, and that is the
    // expanded group's colour.
    CRect rectClient;
    GetClientRect(&rectClient);
    const BOOL bUseColor = m_hExpandedGroup != nullptr && HasGroupBkColor(m_hExpandedGroup);
    const COLORREF clr = bUseColor ? GetGroupBkColor(m_hExpandedGroup) : 0;
    GetShortcutBarSkin()->FillBackground(pDC, &rectClient, this, bUseColor, clr);
}

// The child's area is excluded from clipping, so the bar never paints over its expanded child
// window.
void COXShortcutBar::OnPaint() {
    CPaintDC dc(this);
    const int nSaved = dc.SaveDC();
    CRect rectClient;
    GetClientRect(&rectClient);
    dc.IntersectClipRect(&rectClient);
    if (!m_rectChildWnd.IsRectEmpty())
        dc.ExcludeClipRect(&m_rectChildWnd);

    // A nested save excludes the headers only for the background fill, so the fill paints just the
    // gaps. Restoring it lets the headers be drawn next.
    const int nBeforeBackground = dc.SaveDC();
    POSITION pos = m_mapHandleToBoundRect.GetStartPosition();
    while (pos != nullptr) {
        HSHBGROUP hGroup = nullptr;
        CRect rect;
        m_mapHandleToBoundRect.GetNextAssoc(pos, hGroup, rect);
        dc.ExcludeClipRect(&rect);
    }
    FillBackground(&dc);
    dc.RestoreDC(nBeforeBackground);

    // Each visible header is drawn into a memory bitmap and copied in one BitBlt, which avoids
    // flicker. A header outside the update region is skipped.
    const int nCount = GetGroupCount();
    for (int nOrder = 0; nOrder < nCount; ++nOrder) {
        HSHBGROUP hGroup = FindGroupByOrder(nOrder);
        CRect rectHeader;
        if (hGroup == nullptr || !GetGroupHeaderRect(hGroup, &rectHeader) || !dc.RectVisible(&rectHeader))
            continue;
        CDC dcMem;
        CBitmap bitmap;
        // If a memory context or bitmap cannot be made, the remaining headers are skipped rather
        // than drawn straight to the screen.
        if (!dcMem.CreateCompatibleDC(&dc) ||
            !bitmap.CreateCompatibleBitmap(&dc, rectHeader.Width(), rectHeader.Height()))
            break;
        CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
        CFont* pOldFont = dcMem.SelectObject(&m_font);
        DrawHeaderInto(&dcMem, hGroup, rectHeader.Size());
        dc.BitBlt(rectHeader.left, rectHeader.top, rectHeader.Width(), rectHeader.Height(), &dcMem, 0, 0,
                  SRCCOPY);
        dcMem.SelectObject(pOldFont);
        dcMem.SelectObject(pOldBitmap);
    }
    dc.RestoreDC(nSaved);
}

// OnPaint covers the whole client area itself, so skipping the erase avoids a flash of the class
// brush.
BOOL COXShortcutBar::OnEraseBkgnd(CDC* /*pDC*/) {
    return TRUE;
}

// Puts together the DRAWITEMSTRUCT that DrawHeader and the owner's SHBN_DRAWHEADER handler
// receive, with the group handle in both itemID and itemData and the item at (0,0).
void COXShortcutBar::DrawHeaderInto(CDC* pDC, HSHBGROUP hGroup, CSize size) {
    DRAWITEMSTRUCT dis{};
    dis.CtlID = GetDlgCtrlID();
    dis.itemID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(hGroup));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_DEFAULT;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = CRect(CPoint(0, 0), size);
    dis.itemData = reinterpret_cast<ULONG_PTR>(hGroup);
    DrawHeader(&dis);
}

// The handle is read from itemData. An owner that answers SHBN_DRAWHEADER with a nonzero value has
// drawn the header itself.
void COXShortcutBar::DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    auto hGroup = reinterpret_cast<HSHBGROUP>(lpDrawItemStruct->itemData);
    if (LookupGroup(hGroup) == nullptr)
        return;
    if (SendSHBNotification(SHBN_DRAWHEADER, hGroup, -1, reinterpret_cast<LPARAM>(lpDrawItemStruct)) != 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CRect rect(lpDrawItemStruct->rcItem);
    const BOOL bDragged = hGroup == m_hDragHandle;
    // The dragged header uses inverted colours so it stands apart from the drop target.
    const COLORREF clrBase =
        bDragged ? shbbar::Inverted(GetGroupHeaderBkColor(hGroup)) : GetGroupHeaderBkColor(hGroup);
    const COLORREF clrLight = shbbar::Lighter(clrBase, 64);
    const COLORREF clrDark = shbbar::Lighter(clrBase, -128);

    COLORREF clrOuterTL = clrLight, clrOuterBR = clrDark, clrInnerTL = clrLight, clrInnerBR = clrDark;
    // Without hot headers, every header gets a raised two-line bevel. With them, a header is flat
    // unless hovered or pressed.
    if ((m_dwBarStyle & SHBSTYLE_HOTHEADERS) != 0) {
        clrInnerTL = clrBase;
        clrInnerBR = clrBase;
        // A dragged header, or one being drawn into a drag image, stays flat whatever the hot or
        // pressed state.
        if (bDragged || m_bCreatingDragImage) {
        } else if (m_hPressedHandle == nullptr) {
            if (hGroup == m_hHotHandle)
                clrInnerBR = clrDark;
        } else if (m_hPressedHandle == hGroup) {
            if (hGroup != m_hHotHandle) {
                clrInnerBR = clrDark;
            } else {
                clrOuterTL = clrDark;
                clrOuterBR = clrBase;
                clrInnerTL = clrDark;
                clrInnerBR = clrLight;
            }
        }
    }
    // The outer and inner bevels are drawn one pixel apart, and the remaining interior is filled
    // with the base colour.
    pDC->Draw3dRect(&rect, clrOuterTL, clrOuterBR);
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(&rect, clrInnerTL, clrInnerBR);
    rect.DeflateRect(1, 1);
    pDC->FillSolidRect(&rect, clrBase);

    CRect rectText = rect;
    // The text area is inset by two blank widths per side, in whatever font the context holds at
    // this point.
    const int nBlank = pDC->GetTextExtent(" ", 1).cx;
    rectText.DeflateRect(2 * nBlank, 0);

    // The expanded group may show its own image. An index outside the image list is not drawn and
    // takes no space.
    const int nImage = hGroup == m_hExpandedGroup ? GetGroupImageExpanded(hGroup) : GetGroupImage(hGroup);
    if (nImage >= 0 && m_pImageList != nullptr && m_pImageList->GetSafeHandle() != nullptr &&
        nImage < m_pImageList->GetImageCount()) {
        IMAGEINFO imageInfo{};
        m_pImageList->GetImageInfo(nImage, &imageInfo);
        m_pImageList->Draw(pDC, nImage, rectText.TopLeft(), ILD_TRANSPARENT);
        rectText.left += imageInfo.rcImage.right - imageInfo.rcImage.left;
    }

    CString strText = GetGroupText(hGroup);
    if (!strText.IsEmpty()) {
        LOGFONT lf{};
        if (LPLOGFONT pLogFont = GetGroupHeaderTextFont(hGroup))
            lf = *pLogFont;
        // A weight of 0 (default) counts as normal, so FW_NORMAL or 0 both come out as 700 for the
        // expanded header.
        if ((m_dwBarStyle & SHBSTYLE_BOLDEXPANDED) != 0 && hGroup == m_hExpandedGroup)
            lf.lfWeight =
                std::min<LONG>((lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight) + shbbar::kBoldIncrease, 1000);
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* pOldFont = pDC->SelectObject(&font);
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF clrText =
            bDragged ? shbbar::Inverted(GetGroupHeaderTextColor(hGroup)) : GetGroupHeaderTextColor(hGroup);
        const COLORREF clrOldText = pDC->SetTextColor(clrText);
        pDC->DrawText(strText, &rectText, GetGroupHeaderTextFormat(hGroup));
        pDC->SetTextColor(clrOldText);
        pDC->SetBkMode(nOldMode);
        pDC->SelectObject(pOldFont);
    }

    // The marker shows only during a header drag, on the target header and never on the dragged
    // one itself.
    if (hGroup == m_hDropTargetHandle && m_hDragHandle != nullptr && hGroup != m_hDragHandle)
        DrawDropMarker(pDC, CRect(lpDrawItemStruct->rcItem), hGroup);
}

void COXShortcutBar::DrawDropMarker(CDC* pDC, const CRect& rect, HSHBGROUP hGroup) {
    // A header close to pure red gets a blue marker: RGB(240,20,20) is 55 away from red, under 64,
    // so blue is used; any other colour gets red.
    const COLORREF clrMarker =
        shbbar::ColorDistance(GetGroupHeaderBkColor(hGroup), RGB(255, 0, 0)) < shbbar::kMarkerColorDistance
            ? RGB(0, 0, 255)
            : RGB(255, 0, 0);
    pDC->Draw3dRect(&rect, clrMarker, clrMarker);
    CRect rectInside = rect;
    rectInside.DeflateRect(4, 4);
    // Arrows point up when the target sits above the dragged header, showing where the dragged
    // group will go.
    const BOOL bUp = GetGroupOrder(hGroup) < GetGroupOrder(m_hDragHandle);
    constexpr int kArrowWidth = 8;
    if (bUp) {
        // The head sits in the top corners, the shaft below it.
        const int nBase = rectInside.top + 4 + 6 - 1;
        shbbar::DrawMarkerArrow(pDC, rectInside.left, nBase, -1, clrMarker);
        shbbar::DrawMarkerArrow(pDC, rectInside.right - kArrowWidth, nBase, -1, clrMarker);
    } else {
        const int nBase = rectInside.bottom - 1 - 4 - 6 + 1;
        shbbar::DrawMarkerArrow(pDC, rectInside.left, nBase, 1, clrMarker);
        shbbar::DrawMarkerArrow(pDC, rectInside.right - kArrowWidth, nBase, 1, clrMarker);
    }
}

// The image is the header as it looks right now, but drawn flat because m_bCreatingDragImage is
// set for the duration of the drawing.
CImageList* COXShortcutBar::CreateGroupDragImage(HSHBGROUP hGroup) {
    CRect rectHeader;
    if (!GetGroupHeaderRect(hGroup, &rectHeader))
        return nullptr;
    CClientDC dc(this);
    CDC dcMem;
    CBitmap bitmap;
    if (!dcMem.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, rectHeader.Width(), rectHeader.Height()))
        return nullptr;
    CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
    CFont* pOldFont = dcMem.SelectObject(&m_font);
    // The flag is set only around the draw, so normal painting never sees it.
    m_bCreatingDragImage = TRUE;
    DrawHeaderInto(&dcMem, hGroup, rectHeader.Size());
    m_bCreatingDragImage = FALSE;
    dcMem.SelectObject(pOldFont);
    dcMem.SelectObject(pOldBitmap);
    auto* pImageList = new CImageList;
    // The bitmap is added without a mask bitmap. The caller owns the returned list, and null means
    // failure.
    if (!pImageList->Create(rectHeader.Width(), rectHeader.Height(), ILC_COLOR32 | ILC_MASK, 0, 1) ||
        pImageList->Add(&bitmap, static_cast<CBitmap*>(nullptr)) < 0) {
        delete pImageList;
        return nullptr;
    }
    return pImageList;
}

// ---------------------------------------------------------------------------------------
// Mouse

void COXShortcutBar::ReleasePressedGroupIfUp() {
    // The left button can be released outside the bar with no WM_LBUTTONUP arriving. Clearing the
    // pressed header here stops it from staying drawn pressed.
    if (m_hPressedHandle == nullptr || (::GetKeyState(VK_LBUTTON) & 0x8000) != 0)
        return;
    HSHBGROUP hReleased = m_hPressedHandle;
    m_hPressedHandle = nullptr;
    UpdateHeader(hReleased);
}

// The hot header is the one under the cursor, and only while the bar itself is the window under
// that screen point.
void COXShortcutBar::UpdateHotGroup(CPoint point) {
    UINT nFlags = 0;
    HSHBGROUP hGroup = HitTest(point, &nFlags);
    if (nFlags != SHB_ONHEADER)
        hGroup = nullptr;
    CRect rectClient;
    GetClientRect(&rectClient);
    CPoint pointScreen = point;
    ClientToScreen(&pointScreen);
    // A point inside the client area but covered by another window, such as the expanded child or
    // a popup, clears the hot header.
    if (!rectClient.PtInRect(point) || ::WindowFromPoint(pointScreen) != m_hWnd)
        hGroup = nullptr;
    if (hGroup == m_hHotHandle)
        return;
    HSHBGROUP hOld = m_hHotHandle;
    m_hHotHandle = hGroup;
    // The hot state is always tracked, but headers are repainted for it only under
    // SHBSTYLE_HOTHEADERS.
    if ((m_dwBarStyle & SHBSTYLE_HOTHEADERS) != 0) {
        UpdateHeader(hOld);
        UpdateHeader(hGroup);
    }
}

// Off any header, the target is the header that the dragged one overlaps most. Under
// SHBSTYLE_HEADERDRAGIMAGE that is measured with the dragged header placed at the cursor by its
// hot spot.
void COXShortcutBar::UpdateDragTarget(CPoint point) {
    UINT nFlags = 0;
    HSHBGROUP hTarget = HitTest(point, &nFlags);
    if (nFlags != SHB_ONHEADER) {
        // The header that overlaps most with the dragged one, placed at the cursor.
        hTarget = nullptr;
        CRect rectDragged;
        GetGroupHeaderRect(m_hDragHandle, &rectDragged);
        if ((m_dwBarStyle & SHBSTYLE_HEADERDRAGIMAGE) != 0)
            rectDragged.OffsetRect(point.x - m_ptDragHotSpot.x - rectDragged.left,
                                   point.y - m_ptDragHotSpot.y - rectDragged.top);
        CRect rectClient;
        GetClientRect(&rectClient);
        CRect rectInChild;
        rectInChild.IntersectRect(&rectDragged, &m_rectChildWnd);
        CRect rectInClient;
        rectInClient.IntersectRect(&rectDragged, &rectClient);
        // Overlap counts only when the dragged rectangle is wholly inside the client and not
        // wholly inside the child area. Otherwise the target stays null and the cursor shows
        // no-drop.
        if (rectInClient == rectDragged && rectInChild != rectDragged) {
            int nBest = 0;
            POSITION pos = m_mapHandleToBoundRect.GetStartPosition();
            while (pos != nullptr) {
                HSHBGROUP hGroup = nullptr;
                CRect rect;
                m_mapHandleToBoundRect.GetNextAssoc(pos, hGroup, rect);
                CRect rectOverlap;
                if (rectOverlap.IntersectRect(&rect, &rectDragged) &&
                    rectOverlap.Height() * rectOverlap.Width() > nBest) {
                    nBest = rectOverlap.Height() * rectOverlap.Width();
                    hTarget = hGroup;
                }
            }
        }
    }
    if (hTarget != m_hDropTargetHandle) {
        // The drag image is hidden while the headers repaint, and shown again afterwards, so the
        // repaint does not leave parts of the image behind.
        const BOOL bImage = m_pDragImage != nullptr;
        if (bImage)
            ImageList_DragShowNolock(FALSE);
        HSHBGROUP hOld = m_hDropTargetHandle;
        m_hDropTargetHandle = hTarget;
        UpdateHeader(hOld);
        UpdateHeader(hTarget);
        if (bImage)
            ImageList_DragShowNolock(TRUE);
    }
    ::SetCursor(::LoadCursor(nullptr, hTarget == nullptr || hTarget == m_hDragHandle ? IDC_NO : IDC_ARROW));
}

// The hot and pressed states are refreshed first on every move, whatever drag state follows.
void COXShortcutBar::OnMouseMove(UINT nFlags, CPoint point) {
    CWnd::OnMouseMove(nFlags, point);
    UpdateHotGroup(point);
    ReleasePressedGroupIfUp();

    // During a header drag, moves only follow the image and retarget; no expansion or drag start
    // happens.
    if (m_hDragHandle != nullptr) {
        if (m_pDragImage != nullptr) {
            CPoint pointScreen = point;
            ClientToScreen(&pointScreen);
            ImageList_DragMove(pointScreen.x, pointScreen.y);
        }
        UpdateDragTarget(point);
        return;
    }

    UINT nHitFlags = 0;
    HSHBGROUP hGroup = HitTest(point, &nHitFlags);
    const BOOL bButtonDown = (nFlags & MK_LBUTTON) != 0;
    // A drag starts only after the hold timer has fired, with the button still down on the same
    // header that was pressed, and with header dragging allowed.
    if (m_hWaitForDragHeaderGroup != nullptr && m_nWaitForDragHeaderID == 0 && bButtonDown &&
        nHitFlags == SHB_ONHEADER && hGroup == m_hPressedHandle && hGroup == m_hWaitForDragHeaderGroup &&
        (m_dwBarStyle & SHBSTYLE_NOHEADERDRAG) == 0) {
        m_hWaitForDragHeaderGroup = nullptr;
        KillAutoExpandTimer();
        if ((m_dwBarStyle & SHBSTYLE_HEADERDRAGIMAGE) != 0) {
            delete m_pDragImage;
            m_pDragImage = CreateGroupDragImage(hGroup);
            if (m_pDragImage != nullptr) {
                ImageList_BeginDrag(m_pDragImage->GetSafeHandle(), 0, m_ptDragHotSpot.x, m_ptDragHotSpot.y);
                CPoint pointScreen = point;
                ClientToScreen(&pointScreen);
                ImageList_DragEnter(::GetDesktopWindow(), pointScreen.x, pointScreen.y);
            }
        }
        // Capture keeps move and button-up messages coming while the cursor leaves the bar. The
        // owner gets SHBN_BEGINDRAGHEADER with the hot spot.
        SetCapture();
        m_hDragHandle = hGroup;
        SendSHBNotification(SHBN_BEGINDRAGHEADER, hGroup, -1, reinterpret_cast<LPARAM>(&m_ptDragHotSpot));
        UpdateHeader(hGroup);
        UpdateDragTarget(point);
        return;
    }

    const BOOL bDragPending = m_hWaitForDragHeaderGroup != nullptr && bButtonDown;
    // Hover expansion needs the button up, no title being edited, and a collapsed header under the
    // cursor. Otherwise a pending expansion is cancelled once the cursor leaves its header.
    if (!bDragPending && !bButtonDown && (m_dwBarStyle & SHBSTYLE_HOVEREXPAND) != 0 &&
        m_hEditGroup == nullptr && nHitFlags == SHB_ONHEADER && hGroup != m_hExpandedGroup)
        StartAutoExpandTimer(hGroup, m_nAutoExpandDelay);
    else if (m_nWaitForAutoExpandID != 0 &&
             (nHitFlags != SHB_ONHEADER || hGroup != m_hWaitForAutoExpandGroup))
        KillAutoExpandTimer();
}

// Clicks outside headers are ignored. The pressed header is remembered for hot drawing, for
// click-to-expand on release and for a possible drag.
void COXShortcutBar::OnLButtonDown(UINT nFlags, CPoint point) {
    CWnd::OnLButtonDown(nFlags, point);
    UINT nHitFlags = 0;
    HSHBGROUP hGroup = HitTest(point, &nHitFlags);
    if (nHitFlags != SHB_ONHEADER || hGroup == nullptr)
        return;
    m_hPressedHandle = hGroup;
    // Plain headers expand on press. Hot headers wait for the button to come up over the same
    // header.
    if ((m_dwBarStyle & SHBSTYLE_HOTHEADERS) == 0)
        ExpandGroup(hGroup);
    else
        UpdateHeader(hGroup);
    // Arms the drag hold and records where inside the header it was grabbed, for the drag image's
    // hot spot.
    if ((m_dwBarStyle & SHBSTYLE_NOHEADERDRAG) == 0 && LookupGroup(hGroup) != nullptr) {
        m_nWaitForDragHeaderID = SetTimer(SHB_IDT_DRAGHEADER, shbbar::kDragHeaderDelay, nullptr);
        m_hWaitForDragHeaderGroup = hGroup;
        CRect rectHeader;
        GetGroupHeaderRect(hGroup, &rectHeader);
        m_ptDragHotSpot = CPoint(point.x - rectHeader.left, point.y - rectHeader.top);
    }
}

// The drag image is torn down first, then the drag state is cleared before notifying, so repaints
// see no drag.
void COXShortcutBar::EndHeaderDrag(CPoint /*point*/) {
    if (m_pDragImage != nullptr) {
        ImageList_DragLeave(::GetDesktopWindow());
        ImageList_EndDrag();
        delete m_pDragImage;
        m_pDragImage = nullptr;
    }
    HSHBGROUP hDragged = m_hDragHandle;
    HSHBGROUP hTarget = m_hDropTargetHandle;
    m_hDragHandle = nullptr;
    m_hDropTargetHandle = nullptr;
    // The begin-drag code goes out again, now with no group, once the drag state has been cleared.
    SendSHBNotification(SHBN_BEGINDRAGHEADER, nullptr, -1, reinterpret_cast<LPARAM>(&m_ptDragHotSpot));
    // The owner can veto the drop by answering SHBN_DROPGROUP with a nonzero value; the headers
    // are then just repainted as they were.
    if (hTarget != nullptr && hTarget != hDragged && LookupGroup(hDragged) != nullptr &&
        LookupGroup(hTarget) != nullptr &&
        SendSHBNotification(SHBN_DROPGROUP, hDragged, -1, reinterpret_cast<LPARAM>(hTarget)) == 0) {
        // Taking the target's order swaps the two groups through CopyGroupInfo. Dragging order 3
        // onto order 1 gives the dragged group 1 and the old order-1 group 3.
        SetGroupOrder(hDragged, GetGroupOrder(hTarget));
        RepositionChild(m_hExpandedGroup, TRUE);
        RedrawWindow();
    } else {
        UpdateHeader(hDragged);
        UpdateHeader(hTarget);
    }
}

void COXShortcutBar::OnLButtonUp(UINT nFlags, CPoint point) {
    CWnd::OnLButtonUp(nFlags, point);
    // Any pending drag hold is cancelled first, so a release before the hold time never starts a
    // drag.
    if (m_nWaitForDragHeaderID != 0)
        KillTimer(m_nWaitForDragHeaderID);
    m_nWaitForDragHeaderID = 0;
    m_hWaitForDragHeaderGroup = nullptr;
    HSHBGROUP hPressed = m_hPressedHandle;
    m_hPressedHandle = nullptr;
    // Ending a drag never expands anything, even if the release lands on a header.
    if (m_hDragHandle != nullptr) {
        EndHeaderDrag(point);
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return;
    }
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Under hot headers, the pressed group expands only if the button comes up over that same
    // collapsed header. A release elsewhere just repaints it as unpressed.
    if ((m_dwBarStyle & SHBSTYLE_HOTHEADERS) != 0 && hPressed != nullptr) {
        UINT nHitFlags = 0;
        HSHBGROUP hGroup = HitTest(point, &nHitFlags);
        if (nHitFlags == SHB_ONHEADER && hGroup == hPressed && hGroup != m_hExpandedGroup)
            ExpandGroup(hGroup);
        else
            UpdateHeader(hPressed);
    }
}

void COXShortcutBar::OnTimer(UINT_PTR nIDEvent) {
    // Each timer tick also clears a pressed header whose button came up somewhere else.
    ReleasePressedGroupIfUp();
    // The drag-hold timer is one-shot: zeroing its ID is what lets OnMouseMove start the drag.
    if (nIDEvent == SHB_IDT_DRAGHEADER) {
        KillTimer(nIDEvent);
        m_nWaitForDragHeaderID = 0;
    } else if (nIDEvent == SHB_IDT_AUTOEXPAND) {
        // Expansion happens only if the cursor is still on the same header when the timer fires;
        // the timer is killed in either case.
        HSHBGROUP hGroup = m_hWaitForAutoExpandGroup;
        KillAutoExpandTimer();
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        UINT nHitFlags = 0;
        if (hGroup != nullptr && HitTest(point, &nHitFlags) == hGroup && nHitFlags == SHB_ONHEADER)
            ExpandGroup(hGroup);
    } else if (nIDEvent == SHB_IDT_HOTTRACK) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        UpdateHotGroup(point);
    } else {
        CWnd::OnTimer(nIDEvent);
    }
}

// Every point counts as client area, so the bar has no borders or caption to hit.
LRESULT COXShortcutBar::OnNcHitTest(CPoint /*point*/) {
    return HTCLIENT;
}

// A resize rebuilds the layout, moves the expanded child and repaints everything.
void COXShortcutBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    CalculateBoundRects();
    RepositionChild(m_hExpandedGroup, TRUE);
    RedrawWindow();
}

// Timers are killed and the drop target revoked while the window still exists, since both are tied
// to its handle.
void COXShortcutBar::OnDestroy() {
    for (UINT_PTR nID : {static_cast<UINT_PTR>(SHB_IDT_DRAGHEADER), static_cast<UINT_PTR>(SHB_IDT_AUTOEXPAND),
                         static_cast<UINT_PTR>(SHB_IDT_HOTTRACK)})
        KillTimer(nID);
    m_nWaitForDragHeaderID = 0;
    m_nWaitForAutoExpandID = 0;
    m_nCheckMouseIsOverGroupID = 0;
    if (m_pRegisteredTarget != nullptr)
        m_pRegisteredTarget->Revoke();
    m_pRegisteredTarget = nullptr;
    CWnd::OnDestroy();
}

// ---------------------------------------------------------------------------------------
// Tooltips

INT_PTR COXShortcutBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    // Tips are off without SHBSTYLE_TOOLTIPS. Over the child area the default handling applies.
    if ((m_dwBarStyle & SHBSTYLE_TOOLTIPS) == 0)
        return -1;
    UINT nFlags = 0;
    HSHBGROUP hGroup = HitTest(point, &nFlags);
    if (nFlags != SHB_ONHEADER || hGroup == nullptr) {
        if (nFlags == SHB_ONCHILD)
            return CWnd::OnToolHitTest(point, pTI);
        return -1;
    }
    CRect rect;
    GetGroupHeaderRect(hGroup, &rect);
    pTI->hwnd = m_hWnd;
    // The tool ID is the group handle, and the TTN_NEEDTEXT handler casts idFrom back to find the
    // group.
    pTI->uId = reinterpret_cast<UINT_PTR>(hGroup);
    pTI->rect = rect;
    pTI->lpszText = LPSTR_TEXTCALLBACK;
    return static_cast<INT_PTR>(pTI->uId);
}

// The owner fills the tip through SHBN_GETHEADERINFOTIP. With no answer, the zero-initialised
// record gives an empty tip.
BOOL COXShortcutBar::OnHeaderToolTip(UINT /*id*/, NMHDR* pNMHDR, LRESULT* pResult) {
    auto hGroup = reinterpret_cast<HSHBGROUP>(pNMHDR->idFrom);
    if (LookupGroup(hGroup) == nullptr)
        return FALSE;
    SHBINFOTIP infoTip{};
    // Its return value is ignored; the tip is taken from whatever the owner wrote.
    SendSHBNotification(SHBN_GETHEADERINFOTIP, hGroup, -1, reinterpret_cast<LPARAM>(&infoTip));
    AnswerSHBToolTip(pNMHDR, infoTip);
    *pResult = 0;
    return TRUE;
}

// lpszText wins over the inline szText buffer, whose last byte is forced to NUL first. Either way,
// the text is cut to kToolTipTextBuffer characters.
void AnswerSHBToolTip(NMHDR* pNMHDR, SHBINFOTIP& infoTip) {
    infoTip.szText[sizeof(infoTip.szText) - 1] = '\0';
    const char* pszText = infoTip.lpszText != nullptr ? infoTip.lpszText : infoTip.szText;
    // ANSI tooltip requests get a straight copy; wide ones get a conversion through the ANSI code
    // page, with the wide buffer terminated by hand.
    if (pNMHDR->code == TTN_NEEDTEXTA) {
        auto* pTTT = reinterpret_cast<TOOLTIPTEXTA*>(pNMHDR);
        lstrcpyn(pTTT->szText, pszText, kToolTipTextBuffer);
        pTTT->hinst = infoTip.hinst;
    } else {
        auto* pTTT = reinterpret_cast<TOOLTIPTEXTW*>(pNMHDR);
        ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, pTTT->szText, kToolTipTextBuffer);
        pTTT->szText[kToolTipTextBuffer - 1] = 0;
        pTTT->hinst = infoTip.hinst;
    }
}

// ---------------------------------------------------------------------------------------
// Header editing

BOOL COXShortcutBar::EditGroupHeader(HSHBGROUP hGroup) {
    // Editing needs SHBSTYLE_EDITHEADERS and an existing group. An edit already running elsewhere
    // is committed first.
    if ((m_dwBarStyle & SHBSTYLE_EDITHEADERS) == 0 || LookupGroup(hGroup) == nullptr)
        return FALSE;
    if (m_edit.IsEditing())
        m_edit.FinishEdit(TRUE);
    CString strText = GetGroupText(hGroup);
    // The owner gets the current title and can refuse the edit by answering SHBN_BEGINHEADEREDIT
    // with a nonzero value.
    if (SendSHBNotification(SHBN_BEGINHEADEREDIT, hGroup, -1,
                            reinterpret_cast<LPARAM>(strText.GetString())) != 0)
        return FALSE;
    CRect rectHeader, rectClient;
    GetClientRect(&rectClient);
    if (!GetGroupHeaderRect(hGroup, &rectHeader) || rectHeader.IsRectEmpty())
        return FALSE;
    CRect rectInside;
    // A header partly outside the client area, for example one pushed below a short bar, cannot be
    // edited.
    rectInside.IntersectRect(&rectHeader, &rectClient);
    if (rectInside != rectHeader)
        return FALSE;

    CFont fontHeader;
    if (LPLOGFONT pLogFont = GetGroupHeaderTextFont(hGroup))
        fontHeader.CreateFontIndirect(pLogFont);
    SHBEDITINFO info;
    info.lpszText = strText.GetBuffer();
    info.rectDisplay = rectHeader;
    info.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
    info.nSelStart = 0;
    info.nSelEnd = -1;
    info.pFont = &fontHeader;
    info.nMask = SHBEIF_TEXT | SHBEIF_RECTDISPLAY | SHBEIF_STYLE | SHBEIF_SELRANGE | SHBEIF_FONT;
    // m_hEditGroup is set before StartEdit and cleared again if the edit does not start.
    m_hEditGroup = hGroup;
    const BOOL bStarted = m_edit.StartEdit(&info);
    strText.ReleaseBuffer();
    if (!bStarted)
        m_hEditGroup = nullptr;
    return bStarted;
}

// An edit whose group was deleted meanwhile is dropped quietly.
void COXShortcutBar::OnEndHeaderEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* pNMEdit = reinterpret_cast<NMSHBEDIT*>(pNMHDR);
    HSHBGROUP hGroup = m_hEditGroup;
    if (LookupGroup(hGroup) == nullptr) {
        m_hEditGroup = nullptr;
        return;
    }
    // On commit, the owner sees the new text and can keep the old title by answering
    // SHBN_ENDHEADEREDIT with a nonzero value.
    if (pNMEdit->bOK) {
        CString strText;
        m_edit.GetWindowText(strText);
        if (SendSHBNotification(SHBN_ENDHEADEREDIT, hGroup, -1,
                                reinterpret_cast<LPARAM>(strText.GetString())) == 0) {
            SetGroupText(hGroup, strText);
            UpdateHeader(hGroup);
        }
    } else {
        // A cancelled edit still notifies the owner, with the unchanged title.
        CString strOld = GetGroupText(hGroup);
        SendSHBNotification(SHBN_ENDHEADEREDIT, hGroup, -1, reinterpret_cast<LPARAM>(strOld.GetString()));
    }
    m_hEditGroup = nullptr;
}

// ---------------------------------------------------------------------------------------
// Context menu and commands

void COXShortcutBar::OnContextMenu(CWnd* /*pWnd*/, CPoint point) {
    // The menu targets the header under the cursor, or the expanded group when the click is
    // anywhere else.
    KillAutoExpandTimer();
    CPoint pointClient = point;
    ScreenToClient(&pointClient);
    UINT nFlags = 0;
    HSHBGROUP hGroup = HitTest(pointClient, &nFlags);
    m_hContextGroup = nFlags == SHB_ONHEADER ? hGroup : m_hExpandedGroup;

    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const BOOL bEditHeaders = (m_dwBarStyle & SHBSTYLE_EDITHEADERS) != 0;
    auto append = [&menu](UINT nID, UINT nStringID, UINT nFlagsExtra = 0) {
        CString strText;
        strText.LoadString(nStringID);
        menu.AppendMenu(MF_STRING | nFlagsExtra, nID, strText);
    };
    if (bEditHeaders)
        append(ID_SHB_ADDNEWGROUP, IDS_SHB_ADDNEWGROUP);
    if (m_hContextGroup != nullptr) {
        if (bEditHeaders)
            menu.AppendMenu(MF_SEPARATOR);
        // The large and small icon checks show the expanded group's view, which is also the group
        // the two commands change.
        const BOOL bLarge = GetGroupView(m_hExpandedGroup) == SHB_LARGEICON;
        append(ID_SHB_LARGEICON, IDS_SHB_LARGEICON, bLarge ? MF_CHECKED : 0);
        append(ID_SHB_SMALLICON, IDS_SHB_SMALLICON, bLarge ? 0 : MF_CHECKED);
        if (bEditHeaders) {
            menu.AppendMenu(MF_SEPARATOR);
            append(ID_SHB_REMOVEGROUP, IDS_SHB_REMOVEGROUP);
            append(ID_SHB_RENAMEGROUP, IDS_SHB_RENAMEGROUP);
        }
    }
    SHBCONTEXTMENU contextMenu{&menu, this, m_hContextGroup, point};
    // A right click in the child area lets the expanded child add its own items before the owner
    // is asked.
    if (nFlags == SHB_ONCHILD) {
        if (CWnd* pChild = GetGroupChildWindow(m_hExpandedGroup))
            pChild->SendMessage(SHBM_POPULATECONTEXTMENU, 0, reinterpret_cast<LPARAM>(&contextMenu));
    }
    // An owner answering SHBN_CONTEXTMENU with a nonzero value has shown its own menu. An empty
    // menu is not shown at all.
    if (SendSHBNotification(SHBN_CONTEXTMENU, m_hContextGroup, -1, reinterpret_cast<LPARAM>(&contextMenu)) !=
        0)
        return;
    if (menu.GetMenuItemCount() > 0)
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

// The view change applies to the expanded group only, and the child is repositioned and repainted
// to show it.
void COXShortcutBar::OnLargeIcon() {
    if (m_hExpandedGroup == nullptr || GetGroupView(m_hExpandedGroup) == SHB_LARGEICON)
        return;
    SetGroupView(m_hExpandedGroup, SHB_LARGEICON);
    RepositionChild(m_hExpandedGroup, TRUE);
}

void COXShortcutBar::OnSmallIcon() {
    if (m_hExpandedGroup == nullptr || GetGroupView(m_hExpandedGroup) == SHB_SMALLICON)
        return;
    SetGroupView(m_hExpandedGroup, SHB_SMALLICON);
    RepositionChild(m_hExpandedGroup, TRUE);
}

// The new group gets an empty title. It is expanded when it is the only group, and then its header
// edit starts at once.
void COXShortcutBar::OnAddNewGroup() {
    HSHBGROUP hGroup = InsertGroup("");
    if (hGroup == nullptr)
        return;
    if (GetGroupCount() == 1) {
        ExpandGroup(hGroup);
    } else {
        CalculateBoundRects();
        RepositionChild(m_hExpandedGroup, TRUE);
        RedrawWindow();
    }
    EditGroupHeader(hGroup);
}

void COXShortcutBar::OnRemoveGroup() {
    if (m_hContextGroup != nullptr)
        DeleteGroup(m_hContextGroup);
}

void COXShortcutBar::OnRenameGroup() {
    if (m_hContextGroup != nullptr)
        EditGroupHeader(m_hContextGroup);
}

// The item acted on is the hot item, or the last hot one when the cursor has left the list, such
// as after opening the context menu.
void COXShortcutBar::OnRemoveLCItem() {
    COXSHBListCtrl* pList = GetGroupListCtrl(m_hExpandedGroup);
    if (pList == nullptr)
        return;
    const int nItem = pList->GetHotItem() >= 0 ? pList->GetHotItem() : pList->GetLastHotItem();
    if (nItem >= 0)
        pList->DeleteItem(nItem);
}

// The item is scrolled into full view before its label is edited.
void COXShortcutBar::OnRenameLCItem() {
    COXSHBListCtrl* pList = GetGroupListCtrl(m_hExpandedGroup);
    if (pList == nullptr || (m_dwBarStyle & SHBSTYLE_EDITITEMS) == 0)
        return;
    const int nItem = pList->GetHotItem() >= 0 ? pList->GetHotItem() : pList->GetLastHotItem();
    if (nItem < 0)
        return;
    pList->EnsureVisible(nItem, FALSE);
    pList->EditItemLabel(nItem);
}

void COXShortcutBar::OnUpdateLargeIcon(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(GetGroupView(m_hExpandedGroup) == SHB_LARGEICON);
}

void COXShortcutBar::OnUpdateSmallIcon(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(GetGroupView(m_hExpandedGroup) == SHB_SMALLICON);
}

BOOL COXShortcutBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Notifications to the bar are the bar's own; only commands travel.
    if (nCode != CN_COMMAND && nCode != static_cast<int>(CN_UPDATE_COMMAND_UI))
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // Commands go to the parent first, unless the parent is another bar, then to the bar's own
    // map, then to the expanded child, then to the application.
    CWnd* pParent = GetParent();
    if (pParent != nullptr && !pParent->IsKindOf(RUNTIME_CLASS(COXShortcutBar)) &&
        pParent->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWnd* pChild = GetGroupChildWindow(m_hExpandedGroup);
    if (pChild != nullptr && !pChild->IsKindOf(RUNTIME_CLASS(COXShortcutBar)) &&
        pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------------------
// The groups' lists

CImageList* COXShortcutBar::SetLCImageList(HSHBGROUP hGroup, CImageList* pImageList, int nImageList) {
    // Each list forwarder returns a failure value (null, FALSE or -1) for a group that has no
    // list, including groups with a custom child.
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != nullptr ? pList->SetImageList(pImageList, nImageList) : nullptr;
}

CImageList* COXShortcutBar::GetLCImageList(HSHBGROUP hGroup, int nImageList) const {
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != nullptr ? pList->GetImageList(nImageList) : nullptr;
}

BOOL COXShortcutBar::GetLCItem(HSHBGROUP hGroup, LVITEM* pItem) const {
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != nullptr && pList->GetItem(pItem);
}

BOOL COXShortcutBar::SetLCItem(HSHBGROUP hGroup, const LVITEM* pItem) {
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != nullptr && pList->SetItem(pItem);
}

int COXShortcutBar::GetLCItemCount(HSHBGROUP hGroup) const {
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != nullptr ? pList->GetItemCount() : -1;
}

int COXShortcutBar::InsertLCItem(HSHBGROUP hGroup, const LVITEM* pItem) {
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != nullptr ? pList->InsertItem(pItem) : -1;
}

// Builds an item with text, image and data set; pszText is passed to the list as given.
int COXShortcutBar::InsertLCItem(HSHBGROUP hGroup, int nItem, LPCTSTR pszText, int nImage, LPARAM lParam) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(pszText);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertLCItem(hGroup, &item);
}

BOOL COXShortcutBar::DeleteLCItem(HSHBGROUP hGroup, int nItem) {
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != nullptr && pList->DeleteItem(nItem);
}

// Sorts a group's items by label, case-sensitively and stably, by reading every item, clearing the
// list and inserting them again in order.
BOOL COXShortcutBar::SortLCItems(HSHBGROUP hGroup) {
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    if (pList == nullptr)
        return FALSE;
    struct SortedItem {
        CString strText;
        int nImage;
        UINT nState;
        LPARAM lParam;
    };
    std::vector<SortedItem> items;
    const int nCount = pList->GetItemCount();
    for (int nItem = 0; nItem < nCount; ++nItem) {
        // The whole label, however long: the native control is asked for its length first.
        LVITEM item{};
        item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
        item.iItem = nItem;
        item.stateMask = static_cast<UINT>(-1);
        if (!pList->GetItem(&item))
            return FALSE;
        // Image, full state and data are kept with each label, so selection and other state flags
        // survive the rebuild.
        items.push_back({pList->GetItemText(nItem, 0), item.iImage, item.state, item.lParam});
    }
    std::stable_sort(items.begin(), items.end(), [](const SortedItem& a, const SortedItem& b) {
        return a.strText.Compare(b.strText) < 0;
    });
    // After the clear, a failed insertion returns FALSE with the remaining items lost.
    pList->DeleteAllItems();
    for (int nItem = 0; nItem < static_cast<int>(items.size()); ++nItem) {
        const SortedItem& sorted = items[static_cast<size_t>(nItem)];
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE | LVIF_PARAM;
        item.iItem = nItem;
        item.pszText = const_cast<LPSTR>(sorted.strText.GetString());
        item.iImage = sorted.nImage;
        item.state = sorted.nState;
        item.stateMask = static_cast<UINT>(-1);
        item.lParam = sorted.lParam;
        if (pList->InsertItem(&item) < 0)
            return FALSE;
    }
    return TRUE;
}
