/*
 * Shows the items of a menu as toolbar buttons and drops their popups from the buttons through
 * TrackPopupMenu. SetMenu and RebuildButtons turn the menu into buttons and mnemonics. A press or
 * key posts WM_OX_MENUBAR_DROPITEM, and OnDropItem hands the item to DisplayPopupMenu and
 * TrackPopup. Thread hooks, which reach the bar through the thread's TrackingState, end the menu
 * loop so a neighbour's popup opens next. A process-wide SharedState counts live bars for one
 * mouse hook and keeps the focus saved in menu mode. The bar also draws the maximized MDI child's
 * icon and buttons, saves changed menus to the application profile, and, with the frame classes
 * and router, takes the frame's menu and its Alt keys.
 */
#include "toolkit/bars/menu_bar.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>

#include "afxdisp.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/decor/skin.h"

IMPLEMENT_DYNAMIC(COXMenuBar, COXCoolToolBar)
IMPLEMENT_DYNAMIC(COXMenuBarFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(COXMenuBarMDIFrameWnd, CMDIFrameWnd)

namespace {

// The constructor throws when the common controls report a lower packed version than this.
constexpr DWORD kMinComCtlVersion = 0x40047;
// Item texts are read and written through buffers of this many characters plus a NUL, so a longer
// text is cut.
constexpr int kMaxItemText = 1024;
// The side of an MDI button in pixels; a thinner bar shrinks the buttons to its thickness.
constexpr int kMDIButtonSize = 18;
// In customize mode a pressed button becomes a drag only if the left button is still down when
// this timer fires, kDragDelay milliseconds after the press.
constexpr UINT_PTR kDragTimerId = 412;
constexpr UINT kDragDelay = 200;
// When a stored menu is read back, non-popup items from this ID up are skipped, and one with
// exactly this ID marks its popup as the window menu.
constexpr UINT kFirstWindowListId = 0xFF00;
// An item whose ID is this value or -1 is no command item: its button drops a popup instead of
// running a command.
constexpr UINT kCommandNone = 0xFFFF;
// The flags sent with WM_MENUSELECT for a top-level item of the bar.
constexpr UINT kPopupSelectFlags = MF_POPUP | MF_HILITE;
// A stored menu nests at most this deep and holds at most this many items in all.
constexpr int kMaxStoredDepth = 16;
// The total over all levels of one stored menu, counted by ReadStoredLevel across its recursion.
constexpr int kMaxStoredItems = 1000;
// The fewest bytes one stored item takes: three int32 and a one-byte text length.
constexpr UINT kMinStoredItemBytes = 13;
// The profile section used when a menu has no document class name.
constexpr char kDefaultMenuSection[] = "Menu_Default~!@#$#$%^";

// What every menu bar of the process shares. The mouse hook lives while any menu bar
// does: counted, so that the destruction of one bar leaves the others' hot tracking.
struct SharedState {
    // A WH_MOUSE hook on the thread that created the first live bar; it lets a bar redraw its MDI
    // buttons when the mouse leaves it.
    HHOOK hMouseHook = nullptr;
    // The window under the last mouse move the hook saw; the bar holding it is redrawn once the
    // mouse is elsewhere.
    HWND hLastMouseWnd = nullptr;
    // The focus that SetMenuMode took away when entering menu mode, given back when it leaves.
    HWND hSavedFocus = nullptr;
    // Bars whose WM_CREATE succeeded and that have not yet had WM_DESTROY.
    int nLiveBars = 0;
};
// A function-local static, built on first use, so no bar depends on the order of static
// initialisation.
SharedState& Shared() {
    static SharedState state;
    return state;
}

// The bar whose popup the thread's menu loop is tracking, and that loop's hooks.
struct TrackingState {
    // Null outside TrackPopup; every menu hook does nothing while it is null.
    COXMenuBar* pBar = nullptr;
    // The hooks TrackPopup installs around TrackPopupMenu and removes right after it returns.
    HHOOK hFilter = nullptr;
    HHOOK hWatch = nullptr;
    HHOOK hWatchRet = nullptr;
    // The screen rectangle of the button the open popup drops from.
    CRect rectButton;
    // Set by MenuFilterProc when a press on the open item's own button ended the menu loop;
    // DisplayPopupMenu then does not mark that item as just closed.
    BOOL bClosedByOwnButton = FALSE;
};
// Thread-local because TrackPopupMenu runs its modal loop, and calls the hooks, on the thread that
// called it.
thread_local TrackingState t_tracking;

// Reads a top-level item's text by position; a failed GetMenuString gives 0 characters, so the
// result is empty, and std::max keeps ReleaseBuffer off negative lengths.
CString ItemText(HMENU hMenu, int nIndex) {
    CString strText;
    char* pBuffer = strText.GetBuffer(kMaxItemText + 1);
    const int nLength = ::GetMenuString(hMenu, static_cast<UINT>(nIndex), pBuffer, kMaxItemText + 1, MF_BYPOSITION);
    strText.ReleaseBuffer(std::max(nLength, 0));
    return strText;
}

// Walks from the window up its parents to the first one attached permanently to a COXMenuBar, so a
// move over a window inside a bar counts as a move over that bar; null when none is found.
COXMenuBar* MenuBarOf(HWND hWnd) {
    for (; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        if (auto* pBar = dynamic_cast<COXMenuBar*>(CWnd::FromHandlePermanent(hWnd)))
            return pBar;
    }
    return nullptr;
}

}  // namespace

// ---- the stored menu format ----

namespace {

// Reads one level: a count, then per item its type, a submenu flag, its ID and its text, recursing
// into a submenu one level deeper. nTotal runs over the whole tree. Example: with nSize 130 a
// count above 130 / 13 = 10 fails before any item is made. One failing level fails the whole read.
BOOL ReadStoredLevel(CArchive& ar, UINT nSize, int nDepth, int& nTotal, std::vector<COXStoredMenuItem>& items) {
    // The root is read at depth 1, so at most 16 levels are accepted.
    if (nDepth > kMaxStoredDepth)
        return FALSE;
    int nCount = 0;
    ar >> nCount;
    // A negative count is no menu the bar ever stored.
    if (nCount < 0)
        return FALSE;
    // A zero count is an empty popup: items stays empty and reading goes on.
    if (nCount == 0)
        return TRUE;
    // A count is checked against what the bytes could hold before anything is made for it.
    if (static_cast<UINT>(nCount) > nSize / kMinStoredItemBytes || nTotal + nCount > kMaxStoredItems)
        return FALSE;
    // The total grows before the children are read, so they count against the same limit of 1000.
    nTotal += nCount;
    items.resize(static_cast<size_t>(nCount));
    for (COXStoredMenuItem& item : items) {
        int nHasSubmenu = 0;
        // The same order WriteMenu stores: type, submenu flag, ID, then the text as a CString.
        ar >> item.nType >> nHasSubmenu >> item.nID;
        ar >> item.strText;
        item.bPopup = nHasSubmenu != 0;
        if (item.bPopup && !ReadStoredLevel(ar, nSize, nDepth + 1, nTotal, item.children))
            return FALSE;
    }
    return TRUE;
}

}  // namespace

// Parses a stored menu into a tree; items ends empty on any failure and gets the tree only on
// success. The bytes are only read: the archive loads. A truncated stream throws an archive
// exception from inside the reads, which is caught below.
BOOL ReadStoredMenu(const BYTE* pData, UINT nSize, std::vector<COXStoredMenuItem>& items) {
    items.clear();
    // Null or empty data fails with items already cleared.
    if (pData == nullptr || nSize == 0)
        return FALSE;
    std::vector<COXStoredMenuItem> read;
    CMemFile file(const_cast<BYTE*>(pData), nSize);
    try {
        // The archive reads through a buffer of 4096 bytes over the memory file.
        CArchive ar(&file, CArchive::load, 4096);
        int nTotal = 0;
        if (!ReadStoredLevel(ar, nSize, 1, nTotal, read))
            return FALSE;
        // The archive closes inside the try, so a failure while closing is also caught.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Moved in only now, so a failed read never leaves part of a tree in items.
    items = std::move(read);
    return TRUE;
}

// ---- creation ----

BEGIN_MESSAGE_MAP(COXMenuBar, COXCoolToolBar)
    ON_MESSAGE(WM_NCLBUTTONDOWN, &COXMenuBar::OnNcLButtonDownMsg)
    ON_MESSAGE(WM_NCHITTEST, &COXMenuBar::OnNcHitTestMsg)
    ON_MESSAGE(WM_LBUTTONDBLCLK, &COXMenuBar::OnMenuBarLButtonDblClk)
    ON_MESSAGE(WM_LBUTTONDOWN, &COXMenuBar::OnMenuBarLButtonDown)
    ON_MESSAGE(WM_LBUTTONUP, &COXMenuBar::OnMenuBarLButtonUp)
    ON_MESSAGE(WM_RBUTTONDOWN, &COXMenuBar::OnMenuBarRButtonDown)
    ON_MESSAGE(WM_RBUTTONDBLCLK, &COXMenuBar::OnMenuBarRButtonDown)
    ON_MESSAGE(WM_MOUSEMOVE, &COXMenuBar::OnMenuBarMouseMove)
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, &COXMenuBar::OnNcLButtonDblClkMsg)
    ON_MESSAGE(WM_KILLFOCUS, &COXMenuBar::OnKillFocusMsg)
    ON_MESSAGE(WM_SETTINGCHANGE, &COXMenuBar::OnMenuBarSettingChange)
    ON_MESSAGE(WM_TIMER, &COXMenuBar::OnTimerMsg)
    ON_MESSAGE(WM_CREATE, &COXMenuBar::OnCreateMsg)
    ON_MESSAGE(WM_DESTROY, &COXMenuBar::OnDestroyMsg)
    ON_MESSAGE(WM_NCMOUSEMOVE, &COXMenuBar::OnNcMouseMoveMsg)
    ON_MESSAGE(WM_SIZE, &COXMenuBar::OnSizeMsg)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &COXMenuBar::OnMenuBarIdleUpdateCmdUI)
    ON_MESSAGE(WM_KEYDOWN, &COXMenuBar::OnKeyDownMsg)
    ON_UPDATE_COMMAND_UI_RANGE(0, 0xFFFF, &COXMenuBar::OnUpdateMenuItem)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &COXMenuBar::OnMenuBarDropDown)
    ON_MESSAGE(WM_OX_MENUBAR_DROPITEM, &COXMenuBar::OnDropItem)
    ON_COMMAND(ID_OXCUSTTB_DELETE, &COXMenuBar::OnCustomizeDelete)
    ON_NOTIFY_REFLECT_EX(TBN_BEGINDRAG, &COXMenuBar::OnMenuBarBeginDrag)
END_MESSAGE_MAP()

COXMenuBar::COXMenuBar() {
    // The bar cannot be constructed at all on an older common controls library.
    if (GetComCtlVersionNumber() < kMinComCtlVersion)
        AfxThrowNotSupportedException();
    // The hash tables get their bucket count before the first element is added to them.
    m_mapMnemonics.InitHashTable(17);
    m_mapMenuTemplates.InitHashTable(17);
    m_mapChangedMenus.InitHashTable(17);
    // No borders around the buttons.
    SetBorders(0, 0, 0, 0);
}

// Destroys the popups ReadMenu and BuildMenu created, frees the menu skin the bar owns, and clears
// the thread's tracking pointer if it still points here.
COXMenuBar::~COXMenuBar() {
    // A popup that went with the menu holding it is gone already.
    for (INT_PTR i = 0; i < m_arrCreatedMenus.GetSize(); ++i)
        if (::IsMenu(m_arrCreatedMenus[i]))
            ::DestroyMenu(m_arrCreatedMenus[i]);
    m_arrCreatedMenus.RemoveAll();
    delete m_pMenuSkin;
    m_mapMnemonics.RemoveAll();
    m_mapMenuTemplates.RemoveAll();
    m_mapChangedMenus.RemoveAll();
    m_font.DeleteObject();
    // A menu loop's hooks would otherwise reach a destroyed bar.
    if (t_tracking.pBar == this)
        t_tracking.pBar = nullptr;
}

// Gives default button and image sizes when none are set, creates the toolbar, then makes its
// buttons text-only without drop-down arrows and remembers the parent as the frame that gets the
// bar's menu messages.
BOOL COXMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (m_sizeButton.cx <= 0 || m_sizeImage.cx <= 0) {
        m_sizeButton = CSize(23, 22);
        m_sizeImage = CSize(16, 15);
    }
    if (!COXCoolToolBar::Create(pParentWnd, dwStyle, nID))
        return FALSE;
    SetDropDownArrow(FALSE);
    // A zero bitmap size leaves the buttons no room for images; DefWindowProc sends the message
    // straight to the toolbar control, past the bar's own handlers.
    DefWindowProc(TB_SETBITMAPSIZE, 0, MAKELONG(0, 0));
    SetWindowText("");
    // WM_MENUSELECT, WM_INITMENU, the menu-loop messages and commands from command items go to
    // this window.
    m_pFrameWnd = pParentWnd;
    return TRUE;
}

int COXMenuBar::GetLiveMenuBarCount() { return Shared().nLiveBars; }

// TRUE while at least one bar on the hooking thread is alive.
BOOL COXMenuBar::IsMouseHookInstalled() { return Shared().hMouseHook != nullptr; }

LRESULT COXMenuBar::OnCreateMsg(WPARAM /*wParam*/, LPARAM lParam) {
    // The control bar's own creation enters the bar in its frame's list of bars, where
    // layout, saved bar states and the customize pages find it.
    const LRESULT lResult = CControlBar::OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    if (lResult == -1)
        return lResult;
    SharedState& shared = Shared();
    // Only the change from 0 to 1 installs the hook; a second bar finds 1 and adds nothing.
    if (shared.nLiveBars++ == 0 && shared.hMouseHook == nullptr)
        shared.hMouseHook = ::SetWindowsHookEx(WH_MOUSE, &COXMenuBar::MouseHookProc, nullptr, ::GetCurrentThreadId());
    return lResult;
}

// The last bar to go removes the mouse hook and forgets the last mouse window; any bar stops its
// drag timer.
LRESULT COXMenuBar::OnDestroyMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    SharedState& shared = Shared();
    // The count never drops below zero.
    if (shared.nLiveBars > 0 && --shared.nLiveBars == 0 && shared.hMouseHook != nullptr) {
        ::UnhookWindowsHookEx(shared.hMouseHook);
        shared.hMouseHook = nullptr;
        shared.hLastMouseWnd = nullptr;
    }
    // The timer is stopped with the window, so no WM_TIMER arrives for a destroyed bar.
    if (m_nDragTimer != 0) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
    }
    // The frame and the dock bar forget the bar with its window.
    CControlBar::OnDestroy();
    return 0;
}

// On each mouse move of the thread, a bar the mouse has just left redraws its MDI buttons so none
// stays drawn as hot; the message always goes on down the hook chain.
LRESULT CALLBACK COXMenuBar::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
    SharedState& shared = Shared();
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const HWND hWnd = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->hwnd;
        COXMenuBar* pNow = MenuBarOf(hWnd);
        // The previous window may be destroyed by now; then there is no bar to redraw.
        COXMenuBar* pLast = ::IsWindow(shared.hLastMouseWnd) ? MenuBarOf(shared.hLastMouseWnd) : nullptr;
        if (pLast != nullptr && pLast != pNow && pLast->GetFrameWnd() != nullptr)
            pLast->RedrawMDIButtons();
        shared.hLastMouseWnd = hWnd;
    }
    return ::CallNextHookEx(shared.hMouseHook, nCode, wParam, lParam);
}

// Searches depth first from the given window, or the main window when null, for the first window
// attached to a COXMenuBar; null when the tree holds none.
COXMenuBar* COXMenuBar::FindMenuBar(CWnd* pWnd) {
    if (pWnd == nullptr)
        pWnd = AfxGetMainWnd();
    if (pWnd == nullptr)
        return nullptr;
    if (auto* pBar = dynamic_cast<COXMenuBar*>(CWnd::FromHandlePermanent(pWnd->m_hWnd)))
        return pBar;
    for (HWND hChild = ::GetWindow(pWnd->m_hWnd, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // FromHandle may give a temporary wrapper; the recursion only uses its handle.
        if (COXMenuBar* pBar = FindMenuBar(CWnd::FromHandle(hChild)))
            return pBar;
    }
    return nullptr;
}

// An empty string when the bar has no menu or the position holds no text.
CString COXMenuBar::GetMenuItemText(int nIndex) const { return ItemText(m_hMenu, nIndex); }

// ---- the buttons ----

BOOL COXMenuBar::SetMenu(HMENU hMenu) {
    // The same menu again changes nothing and does not rebuild.
    if (hMenu == m_hMenu)
        return TRUE;
    // The unsaved changes of the menu being replaced are written to the profile first.
    SaveCurrentMenuState();
    m_hMenu = hMenu;
    // A customizable bar ties a menu it sees for the first time to the active document's template
    // and loads that template's stored menu into it. A template already tied to a menu is not tied
    // again, so its stored menu loads once; a null template, when no document is active, counts as
    // a template too.
    if (hMenu != nullptr && IsCustomizable(TRUE)) {
        CDocTemplate* pTemplate = nullptr;
        if (!m_mapMenuTemplates.Lookup(hMenu, pTemplate)) {
            CDocument* pDocument = nullptr;
            // In an MDI frame the document comes from the active child, in a plain frame from the
            // frame.
            if (auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
                if (CMDIChildWnd* pChild = pMDIFrame->MDIGetActive())
                    pDocument = pChild->GetActiveDocument();
            } else if (auto* pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) {
                pDocument = pFrame->GetActiveDocument();
            }
            pTemplate = pDocument != nullptr ? pDocument->GetDocTemplate() : nullptr;
            BOOL bTaken = FALSE;
            POSITION pos = m_mapMenuTemplates.GetStartPosition();
            while (pos != nullptr && !bTaken) {
                HMENU hOther = nullptr;
                CDocTemplate* pOther = nullptr;
                m_mapMenuTemplates.GetNextAssoc(pos, hOther, pOther);
                bTaken = pOther == pTemplate;
            }
            if (!bTaken) {
                m_mapMenuTemplates.SetAt(hMenu, pTemplate);
                // Without a document the class name is null and the default section is read.
                LoadMenuState(hMenu, pDocument != nullptr ? pDocument->GetRuntimeClass()->m_lpszClassName : nullptr);
            }
        }
    }
    // Rebuilt with a layout pass, also when the stored state changed nothing.
    return RebuildButtons(TRUE);
}

// Removes every button and adds one per top-level item, re-reads the mnemonics, keeps the
// customize and drop positions only while they still fit, creates the menu font once, and shows
// the bar with a menu or hides it without one.
BOOL COXMenuBar::RebuildButtons(BOOL bRecalc) {
    if (m_hWnd == nullptr)
        return FALSE;
    // Kept across the rebuild and checked below against the new button count.
    const int nCustomized = m_nCustomizedButton;
    const int nDropPosition = m_nDropPosition;
    // OnSizeMsg records no pending redraw while the buttons are being removed.
    m_bRebuildingButtons = TRUE;
    // Index 0 is deleted until the control has none left.
    while (SendMessage(TB_DELETEBUTTON, 0, 0)) {
    }
    m_bRebuildingButtons = FALSE;
    m_mapMnemonics.RemoveAll();
    // The icon is re-read without a redraw; the layout below redraws.
    UpdateMDIIcon(FALSE);

    BOOL bResult = TRUE;
    const int nItems = m_hMenu != nullptr ? ::GetMenuItemCount(m_hMenu) : 0;
    if (nItems > 0) {
        std::vector<TBBUTTON> buttons(static_cast<size_t>(nItems));
        for (int i = 0; i < nItems; ++i) {
            const CString strText = ItemText(m_hMenu, i);
            // The control takes a list of strings, each ending in a NUL, the list in two.
            std::string buffer(strText.GetString(), static_cast<size_t>(strText.GetLength()));
            buffer.append(2, '\0');
            // TB_ADDSTRING answers the index of the string it added, which the button uses.
            const INT_PTR nString = DefWindowProc(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(buffer.data()));
            TBBUTTON& button = buttons[static_cast<size_t>(i)];
            button.iBitmap = -1;
            // Command IDs start at 1, item 2 getting ID 3; OnUpdateMenuItem and OnMenuBarDropDown
            // subtract 1 to find the item.
            button.idCommand = i + 1;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
            button.dwData = static_cast<DWORD_PTR>(i);
            button.iString = nString;
        }
        bResult = SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nItems), reinterpret_cast<LPARAM>(buttons.data())) != 0;
        // The bar's own copy of the buttons follows what the control now holds.
        SyncButtonsFromControl();
    }
    // The character after the first '&' of an item, upper-cased, maps to the item's index: "&File"
    // at 0 gives 'F' to 0. A later item with the same letter replaces the earlier one.
    for (int i = 0; i < nItems; ++i) {
        const CString strText = ItemText(m_hMenu, i);
        const int nAmpersand = strText.Find('&');
        // A trailing '&' has no character after it and gives no mnemonic.
        if (nAmpersand >= 0 && nAmpersand + 1 < strText.GetLength()) {
            const auto ch = static_cast<unsigned char>(strText[nAmpersand + 1]);
            m_mapMnemonics.SetAt(static_cast<TCHAR>(std::toupper(ch)), i);
        }
    }
    const int nButtons = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    m_nCustomizedButton = nCustomized < nButtons ? nCustomized : -1;
    // A drop position may equal the button count: a drop after the last button.
    m_nDropPosition = nDropPosition <= nButtons ? nDropPosition : -1;
    // The menu font is made on the first rebuild only; UpdateMenuFont renews it when settings
    // change.
    if (!m_bFontCreated) {
        UpdateMenuFont(FALSE);
        m_bFontCreated = TRUE;
    }

    auto* pFrame = dynamic_cast<CFrameWnd*>(GetParent());
    if (m_hMenu != nullptr) {
        if (bRecalc) {
            // A bar with a menu is redrawn and, in a frame, shown as a control bar.
            RedrawToolBar(TRUE, TRUE);
            if (pFrame != nullptr)
                pFrame->ShowControlBar(this, TRUE, FALSE);
        }
        // A parent that is no frame gets the bar laid across the top of its client area, as high
        // as the fixed layout asks, 2 pixels higher.
        if (pFrame == nullptr && GetParent() != nullptr) {
            CRect rect;
            GetParent()->GetClientRect(&rect);
            const CSize size = CalcFixedLayout(TRUE, TRUE);
            SetWindowPos(nullptr, rect.left, rect.top - 2, rect.Width(), size.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
        return bResult;
    }
    // A bar without a menu is hidden.
    if (pFrame != nullptr)
        pFrame->ShowControlBar(this, FALSE, FALSE);
    else
        ShowWindow(SW_HIDE);
    return TRUE;
}

// Makes the font from the system's menu font, gives it to the control, and, when there are
// buttons, sizes every button like the first autosized one and keeps that height in m_sizeButton.
void COXMenuBar::UpdateMenuFont(BOOL bRedraw) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&metrics.lfMenuFont);
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    if (DefWindowProc(TB_BUTTONCOUNT, 0, 0) > 0) {
        DefWindowProc(TB_AUTOSIZE, 0, 0);
        CRect rect;
        // The first button's rectangle sets the size of all buttons.
        DefWindowProc(TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
        DefWindowProc(TB_SETBUTTONSIZE, 0, MAKELONG(rect.Width(), rect.Height()));
        m_sizeButton = CSize(m_sizeButton.cx, rect.Height());
    }
    // Button text takes the system's menu text colour.
    SetDefaultTextColor(::GetSysColor(COLOR_MENUTEXT));
    if (bRedraw)
        RedrawToolBar(TRUE, FALSE);
}

LRESULT COXMenuBar::OnMenuBarSettingChange(WPARAM wParam, LPARAM lParam) {
    // The font follows the new metrics before the base class handles the change.
    UpdateMenuFont(FALSE);
    return COXCoolToolBar::OnSettingChangeMsg(wParam, lParam);
}

// Measures each item's text, '&' removed, in the menu font. A horizontal bar makes each button its
// text width plus the skin's extra metric; a vertical bar makes every measured button the widest
// text plus 8. Example: texts of 30 and 50 pixels give two buttons 58 wide on a vertical bar.
// Items without text keep their width.
void COXMenuBar::RecalcButtonWidths() {
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nCount == 0 || m_hMenu == nullptr)
        return;
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(&m_font);
    std::vector<int> widths(static_cast<size_t>(nCount), -1);
    int nWidest = 0;
    for (int i = 0; i < nCount; ++i) {
        CString strText = ItemText(m_hMenu, i);
        if (strText.IsEmpty())
            continue;
        strText.Remove('&');
        widths[static_cast<size_t>(i)] = dc.GetTextExtent(strText).cx;
        nWidest = std::max(nWidest, widths[static_cast<size_t>(i)] + 8);
    }
    dc.SelectObject(pOldFont);
    COXMenuSkin* pSkin = COXBitmapMenu::GetMenuSkin();
    // Without a menu skin no extra width is added.
    const int nExtra = pSkin != nullptr ? pSkin->GetDimensions()->m_nExtraMetric : 0;
    const BOOL bHorz = IsHorizontalBar();
    for (int i = 0; i < nCount; ++i) {
        if (widths[static_cast<size_t>(i)] < 0)
            continue;
        TBBUTTONINFO info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_SIZE | TBIF_BYINDEX;
        // The control stores the width as a WORD.
        info.cx = static_cast<WORD>(bHorz ? widths[static_cast<size_t>(i)] + nExtra : nWidest);
        DefWindowProc(TB_SETBUTTONINFO, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&info));
    }
}

// The window whose client area a stretched bar spans: the dock site, then the parent frame, then
// the frame given at creation, then the parent.
CWnd* COXMenuBar::LayoutFrame() const {
    if (m_pDockSite != nullptr)
        return m_pDockSite;
    if (CFrameWnd* pFrame = GetParentFrame())
        return pFrame;
    if (m_pFrameWnd != nullptr)
        return m_pFrameWnd;
    return GetParent();
}

CSize COXMenuBar::CalcLayout(DWORD dwMode, int nLength) {
    // Widths first: the layout measures the buttons as they will be drawn.
    RecalcButtonWidths();
    CSize size = COXCoolToolBar::CalcLayout(dwMode, nLength);
    CWnd* pFrame = LayoutFrame();
    // A bar that does not stretch keeps the toolbar's layout.
    if (pFrame == nullptr || !((m_bStretch && (dwMode & (LM_HORZDOCK | LM_VERTDOCK))) || m_bStretchAlways))
        return size;
    const int cxBorder2 = ::GetSystemMetrics(SM_CXBORDER) * 2;
    const int cyBorder2 = ::GetSystemMetrics(SM_CYBORDER) * 2;
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);
    const BOOL bHorz = (dwMode & LM_HORZ) != 0;
    // Example: a client 800 wide with borders of 1 gives 802 here and a bar length of 804.
    int nEnd = (bHorz ? rectClient.Width() : rectClient.Height()) + cxBorder2;
    if (auto* pFrameWnd = dynamic_cast<CFrameWnd*>(pFrame)) {
        const UINT nStartBar = bHorz ? AFX_IDW_DOCKBAR_TOP : AFX_IDW_DOCKBAR_LEFT;
        const UINT nEndBar = bHorz ? AFX_IDW_DOCKBAR_RIGHT : AFX_IDW_DOCKBAR_BOTTOM;
        CWnd* pStart = pFrameWnd->GetDlgItem(static_cast<int>(nStartBar));
        CWnd* pEnd = pFrameWnd->GetDlgItem(static_cast<int>(nEndBar));
        // With a visible end dock bar, the length runs to that dock bar's far edge instead of the
        // client size.
        if (pStart != nullptr && pEnd != nullptr && pEnd->IsWindowVisible()) {
            CRect rectEnd;
            pEnd->GetWindowRect(&rectEnd);
            pFrameWnd->ScreenToClient(&rectEnd);
            nEnd = (bHorz ? rectEnd.right : rectEnd.bottom) + cyBorder2;
        }
    }
    if (bHorz)
        size.cx = nEnd + cxBorder2;
    else
        size.cy = nEnd + cxBorder2;
    return size;
}

// A docked bar's width is capped at the docking frame's client width less the room for the icon,
// the MDI buttons and 14 pixels; a floating bar keeps the toolbar's size. Example: 800 less 16 +
// 16 + 16 + 14 + 14 gives at most 724.
CSize COXMenuBar::CalcSize(TBBUTTON* pData, int nCount) {
    CSize size = COXCoolToolBar::CalcSize(pData, nCount);
    if (IsBarFloating())
        return size;
    CFrameWnd* pFrame = GetDockingFrame();
    if (pFrame == nullptr)
        return size;
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);
    int nLimit = rectClient.Width();
    if (!m_rectCloseBtn.IsRectEmpty())
        nLimit -= m_rectIcon.Width() + m_rectCloseBtn.Width() + m_rectRestoreBtn.Width() + m_rectMinimizeBtn.Width() + 14;
    // A negative limit counts as 0.
    size.cx = std::min<LONG>(size.cx, std::max(nLimit, 0));
    return size;
}

// ---- the MDI child's icon and buttons ----

CWnd* COXMenuBar::GetActiveChild() {
    // Null when the frame is no MDI frame or its window is gone.
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(m_pFrameWnd);
    return pFrame != nullptr && ::IsWindow(pFrame->m_hWnd) ? pFrame->MDIGetActive() : nullptr;
}

// 0 is close, 1 restore, 2 minimize; any other index gives an empty rectangle.
CRect COXMenuBar::GetMDIButtonRect(int nIndex) {
    switch (nIndex) {
    case 0: return m_rectCloseBtn;
    case 1: return m_rectRestoreBtn;
    case 2: return m_rectMinimizeBtn;
    default: return CRect();
    }
}

// The icon is the maximized active child's: its class's small icon, its class icon, what
// WM_GETICON answers for small then big (a second each, skipped when the child hangs), else the
// system's default application icon. No maximized child gives no icon. An unchanged icon returns
// without a redraw.
void COXMenuBar::UpdateMDIIcon(BOOL bRedraw) {
    HICON hIcon = nullptr;
    if (auto* pFrame = dynamic_cast<CMDIFrameWnd*>(m_pFrameWnd); pFrame != nullptr && ::IsWindow(pFrame->m_hWnd)) {
        BOOL bMaximized = FALSE;
        CMDIChildWnd* pChild = pFrame->MDIGetActive(&bMaximized);
        if (pChild != nullptr && bMaximized) {
            const HWND hChild = pChild->m_hWnd;
            hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hChild, GCLP_HICONSM));
            if (hIcon == nullptr)
                hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hChild, GCLP_HICON));
            // The loop asks only while no icon is found.
            for (const WPARAM nKind : {static_cast<WPARAM>(ICON_SMALL), static_cast<WPARAM>(ICON_BIG)}) {
                DWORD_PTR dwResult = 0;
                if (hIcon == nullptr &&
                    ::SendMessageTimeout(hChild, WM_GETICON, nKind, 0, SMTO_ABORTIFHUNG, 1000, &dwResult))
                    hIcon = reinterpret_cast<HICON>(dwResult);
            }
            if (hIcon == nullptr)
                hIcon = ::LoadIcon(nullptr, IDI_WINLOGO);
        }
    }
    if (hIcon == m_hIcon)
        return;
    // The icon's rectangle is emptied, so its place is laid out again.
    m_rectIcon.SetRectEmpty();
    m_hIcon = hIcon;
    if (bRedraw)
        RedrawToolBar(TRUE, TRUE);
}

// Lays out the close, restore and minimize buttons at the far end of the bar in window coordinates
// and returns the margin they need. Example: a horizontal bar 400 by 24 gives s 18 and offset 3;
// close spans x 380 to 396, restore 362 to 378, minimize 346 to 362, and 20 + 36 + 6 = 62 is
// returned.
int COXMenuBar::CalcMDIButtons() {
    m_rectCloseBtn.SetRectEmpty();
    m_rectRestoreBtn.SetRectEmpty();
    m_rectMinimizeBtn.SetRectEmpty();
    BOOL bMaximized = FALSE;
    auto* pFrame = dynamic_cast<CMDIFrameWnd*>(m_pFrameWnd);
    CMDIChildWnd* pChild = pFrame != nullptr && ::IsWindow(pFrame->m_hWnd) ? pFrame->MDIGetActive(&bMaximized) : nullptr;
    // Without an icon or a maximized child all three rectangles are empty and no margin is needed.
    if (m_hIcon == nullptr || pChild == nullptr || !bMaximized)
        return 0;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    const BOOL bHorz = IsHorizontalBar();
    const int nThickness = bHorz ? rectWindow.Height() : rectWindow.Width();
    int s = kMDIButtonSize;
    int nOffset = 0;
    // A bar thinner than a button shrinks the buttons to its thickness, with no offset.
    if (nThickness < kMDIButtonSize)
        s = nThickness;
    else
        nOffset = (nThickness - kMDIButtonSize + 1) / 2;
    if (bHorz) {
        const int nRight = rectWindow.Width() - 2;
        m_rectCloseBtn.SetRect(nRight - s, nOffset + 2, nRight, nOffset + 2 + s);
    } else {
        const int nBottom = rectWindow.Height() - 2;
        m_rectCloseBtn.SetRect(nOffset + 2, nBottom - s, nOffset + 2 + s, nBottom);
    }
    m_rectCloseBtn.right -= 2;
    m_rectCloseBtn.bottom -= 2;
    int nWidth = s + 2;
    // A child with a minimize or maximize box gets restore and minimize buttons; otherwise only
    // close.
    if (pChild->GetStyle() & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        m_rectRestoreBtn = m_rectCloseBtn;
        m_rectRestoreBtn.OffsetRect(bHorz ? -s : 0, bHorz ? 0 : -s);
        m_rectMinimizeBtn = m_rectRestoreBtn;
        // The minimize button moves by s - 2, sitting 2 pixels closer to restore than restore does
        // to close.
        m_rectMinimizeBtn.OffsetRect(bHorz ? -(s - 2) : 0, bHorz ? 0 : -(s - 2));
        nWidth += 2 * s;
    }
    return nWidth + 6;
}

// The margin goes on the right of a horizontal layout, at the bottom of a vertical one.
void COXMenuBar::GetExtraMargins(CRect& rect, DWORD dwMode) {
    const int nWidth = CalcMDIButtons();
    if (dwMode & LM_HORZ)
        rect.right = nWidth;
    else
        rect.bottom = nWidth;
}

// Drawing is left to the toolbar skin; without a skin nothing is drawn.
void COXMenuBar::DrawMDIButtons(CDC* pDC) {
    if (COXToolbarSkin* pSkin = GetToolbarSkin())
        pSkin->DrawMDIButtons(pDC, this);
}

// Lays out and draws the MDI buttons, then cuts the area the toolbar draws in so it ends 6 pixels
// before the first non-empty one of minimize, restore and close, the one nearest the buttons.
void COXMenuBar::DrawExtraNonClient(CDC* pDC, CRect& rect) {
    if (m_hIcon == nullptr || GetFrameWnd() == nullptr)
        return;
    CalcMDIButtons();
    DrawMDIButtons(pDC);
    for (const CRect* pRect : {&m_rectMinimizeBtn, &m_rectRestoreBtn, &m_rectCloseBtn}) {
        if (pRect->IsRectEmpty())
            continue;
        if (IsHorizontalBar())
            rect.right = pRect->left - 6;
        else
            rect.bottom = pRect->top - 6;
        break;
    }
}

// Drawn through a window DC because the buttons sit in window coordinates.
void COXMenuBar::RedrawMDIButtons() {
    if (m_hWnd == nullptr || m_hIcon == nullptr)
        return;
    CWindowDC dc(this);
    DrawMDIButtons(&dc);
}

// Takes a client point: answers the icon or an MDI button when the point is on it, else the
// toolbar's button index, and OXMB_HIT_NONE when the toolbar finds no button.
int COXMenuBar::HitTest(CPoint point) const {
    // The icon and the MDI buttons are kept in window coordinates.
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CPoint ptWindow = point;
    ClientToScreen(&ptWindow);
    ptWindow -= rectWindow.TopLeft();
    // The MDI rectangles are empty without a maximized child, so they cannot be hit then.
    if (m_hIcon != nullptr && m_rectIcon.PtInRect(ptWindow))
        return OXMB_HIT_ICON;
    if (m_rectCloseBtn.PtInRect(ptWindow))
        return OXMB_HIT_CLOSE;
    if (m_rectRestoreBtn.PtInRect(ptWindow))
        return OXMB_HIT_RESTORE;
    if (m_rectMinimizeBtn.PtInRect(ptWindow))
        return OXMB_HIT_MINIMIZE;
    CPoint ptHit = point;
    const int nHit = static_cast<int>(
        const_cast<COXMenuBar*>(this)->DefWindowProc(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&ptHit)));
    return nHit >= 0 ? nHit : OXMB_HIT_NONE;
}

// The index equal to the item count stands for the icon, the child's system menu, and gives the
// icon's rectangle in client coordinates; any other index is a button.
void COXMenuBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (m_hMenu != nullptr && nIndex == ::GetMenuItemCount(m_hMenu)) {
        CRect rect = m_rectIcon;
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        rect.OffsetRect(rectWindow.TopLeft());
        ScreenToClient(&rect);
        *lpRect = rect;
        return;
    }
    CToolBar::GetItemRect(nIndex, lpRect);
}

// ---- the mouse ----

LRESULT COXMenuBar::OnNcHitTestMsg(WPARAM /*wParam*/, LPARAM lParam) {
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ScreenToClient(&point);
    const int nHit = HitTest(point);
    // Codes up to OXMB_HIT_MINIMIZE answer HTCAPTION, so presses there come as the nonclient
    // messages handled below.
    if (nHit <= OXMB_HIT_MINIMIZE)
        return HTCAPTION;
    return Default();
}

// A press on the icon drops the child's system menu; a press on an MDI button captures the mouse
// and shows that button pressed until the release.
LRESULT COXMenuBar::OnNcLButtonDownMsg(WPARAM /*wParam*/, LPARAM lParam) {
    if (m_hIcon != nullptr) {
        CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        ScreenToClient(&point);
        const int nHit = HitTest(point);
        if (nHit == OXMB_HIT_ICON) {
            // The item count is the system menu's index; posting sends it through OnDropItem like
            // every other drop.
            PostMessage(WM_OX_MENUBAR_DROPITEM, static_cast<WPARAM>(::GetMenuItemCount(m_hMenu)), 0);
            return 0;
        }
        if (nHit >= OXMB_HIT_CLOSE && nHit <= OXMB_HIT_MINIMIZE) {
            SetCapture();
            m_bTrackingMDIButton = TRUE;
            m_nPressedMDIButton = nHit;
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            return 0;
        }
    }
    return Default();
}

LRESULT COXMenuBar::OnNcLButtonDblClkMsg(WPARAM /*wParam*/, LPARAM lParam) {
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    ScreenToClient(&point);
    // A double click on the icon closes the active child.
    if (m_hIcon != nullptr && HitTest(point) == OXMB_HIT_ICON) {
        if (CWnd* pChild = GetActiveChild())
            pChild->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    return Default();
}

LRESULT COXMenuBar::OnNcMouseMoveMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    RedrawMDIButtons();
    return Default();
}

// Releasing the left button stops a pending drag. While an MDI button is pressed with the capture,
// it is drawn pressed only while the cursor is back on it: the move is handled here and the
// toolbar never sees it.
LRESULT COXMenuBar::OnMenuBarMouseMove(WPARAM wParam, LPARAM lParam) {
    if (m_nDragTimer != 0 && !(wParam & MK_LBUTTON)) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
    }
    if (m_hIcon != nullptr) {
        RedrawMDIButtons();
        if (m_bTrackingMDIButton && GetCapture() == this) {
            const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            int nHit = HitTest(point);
            // A toolbar button under the cursor counts as no MDI button.
            if (nHit >= 0)
                nHit = OXMB_HIT_NONE;
            if (nHit != m_nPressedMDIButton) {
                m_nPressedMDIButton = nHit;
                RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            }
            return 0;
        }
    }
    return COXCoolToolBar::OnMouseMoveMsg(wParam, lParam);
}

// Releasing the capture over the same MDI button that was pressed posts its system command to the
// active child; released elsewhere it does nothing. Not while the bar is being dragged.
LRESULT COXMenuBar::OnMenuBarLButtonUp(WPARAM wParam, LPARAM lParam) {
    if (m_hIcon != nullptr && m_bTrackingMDIButton && GetCapture() == this && !m_bDraggingBar) {
        m_bTrackingMDIButton = FALSE;
        ReleaseCapture();
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (m_nPressedMDIButton != OXMB_HIT_NONE && HitTest(point) == m_nPressedMDIButton) {
            // Indexed from close: close, restore, minimize, in the order of the hit codes.
            static constexpr UINT kCommands[] = {SC_CLOSE, SC_RESTORE, SC_MINIMIZE};
            if (CWnd* pChild = GetActiveChild())
                pChild->PostMessage(WM_SYSCOMMAND, kCommands[m_nPressedMDIButton - OXMB_HIT_CLOSE], 0);
        }
        m_nPressedMDIButton = OXMB_HIT_NONE;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        return 0;
    }
    return COXCoolToolBar::OnLButtonUpMsg(wParam, lParam);
}

// A click that hits neither a button nor the icon nor an MDI button is swallowed when
// the bar does not allow clicks off its buttons.
static BOOL IsSwallowedClick(COXMenuBar* pBar, LPARAM lParam, BOOL bAllowClickOffButtons) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return !bAllowClickOffButtons && pBar->HitTest(point) == OXMB_HIT_NONE;
}

// In customize mode without a drop position, a press with a drag timer already running stops it;
// otherwise it remembers the button under the cursor and starts the drag timer.
LRESULT COXMenuBar::OnMenuBarLButtonDown(WPARAM wParam, LPARAM lParam) {
    if (IsBarFloating())
        DefWindowProc(TB_PRESSBUTTON, 1, FALSE);
    if (IsSwallowedClick(this, lParam, m_bAllowClickOffButtons))
        return 0;
    if (m_bCustomizeMode && m_nDropPosition < 0) {
        if (m_nDragTimer != 0) {
            KillTimer(m_nDragTimer);
            m_nDragTimer = 0;
        } else {
            CPoint ptHit(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // The candidate is checked against the button count when the timer fires.
            m_nDragCandidate = static_cast<int>(DefWindowProc(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&ptHit)));
            m_nDragTimer = SetTimer(kDragTimerId, kDragDelay, nullptr);
        }
    }
    return COXCoolToolBar::OnLButtonDownMsg(wParam, lParam);
}

LRESULT COXMenuBar::OnMenuBarLButtonDblClk(WPARAM wParam, LPARAM lParam) {
    if (IsBarFloating())
        DefWindowProc(TB_PRESSBUTTON, 1, FALSE);
    if (IsSwallowedClick(this, lParam, m_bAllowClickOffButtons))
        return 0;
    return COXCoolToolBar::OnLButtonDblClkMsg(wParam, lParam);
}

LRESULT COXMenuBar::OnMenuBarRButtonDown(WPARAM wParam, LPARAM lParam) {
    if (IsBarFloating())
        DefWindowProc(TB_PRESSBUTTON, 1, FALSE);
    return COXCoolToolBar::OnOtherButtonDownMsg(wParam, lParam);
}

// Other timers go to the default handling. When the drag timer fires with the left button still
// down, still in customize mode and over a valid button, the parent gets TBN_BEGINDRAG as from the
// control, with the button's command ID: candidate 2 gives item 3.
LRESULT COXMenuBar::OnTimerMsg(WPARAM wParam, LPARAM lParam) {
    if (wParam != kDragTimerId)
        return Default();
    KillTimer(kDragTimerId);
    m_nDragTimer = 0;
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    // The high bit of GetKeyState is set while the key is down.
    if ((::GetKeyState(VK_LBUTTON) & 0x8000) && m_bCustomizeMode && m_nDragCandidate >= 0 && m_nDragCandidate < nCount) {
        NMTOOLBAR notify{};
        notify.hdr.hwndFrom = m_hWnd;
        notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
        notify.hdr.code = TBN_BEGINDRAG;
        notify.iItem = m_nDragCandidate + 1;
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify));
    }
    (void)lParam;
    return 0;
}

// TRUE ends the reflected notification here with a result of 0.
BOOL COXMenuBar::OnMenuBarBeginDrag(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    return TRUE;
}

// After the default sizing, a docked visible bar marks a redraw as pending, except while its
// buttons are being rebuilt.
LRESULT COXMenuBar::OnSizeMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    const LRESULT lResult = Default();
    if (!IsBarFloating() && IsWindowVisible() && !m_bRebuildingButtons)
        m_nPendingUpdates |= pendingRedraw;
    return lResult;
}

LRESULT COXMenuBar::OnMenuBarIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    // The icon follows the active child before the idle update of the buttons, and redraws on a
    // change.
    UpdateMDIIcon(TRUE);
    return COXCoolToolBar::OnIdleUpdateCmdUIMsg(wParam, lParam);
}

void COXMenuBar::OnUpdateMenuItem(CCmdUI* pCmdUI) {
    // Only the buttons' ids are the bar's to judge: the bar's own commands (its context
    // menu's among them) are asked about here too before they run, and must stay enabled.
    const int nItem = static_cast<int>(pCmdUI->m_nID) - 1;
    // ID 1 is item 0; an ID past the items belongs to something else and is left alone.
    if (m_hMenu == nullptr || nItem < 0 || nItem >= ::GetMenuItemCount(m_hMenu))
        return;
    const UINT nState = ::GetMenuState(m_hMenu, static_cast<UINT>(nItem), MF_BYPOSITION);
    pCmdUI->Enable((nState & (MF_GRAYED | MF_DISABLED)) == 0);
}

// A bar that starts floating empties its floating frame's system menu; the loop stops if a
// deletion fails.
void COXMenuBar::OnFloatingChanged(BOOL bFloating) {
    COXCoolToolBar::OnFloatingChanged(bFloating);
    if (!bFloating)
        return;
    if (CFrameWnd* pFloatFrame = GetParentFrame()) {
        if (HMENU hSystemMenu = ::GetSystemMenu(pFloatFrame->m_hWnd, FALSE)) {
            while (::GetMenuItemCount(hSystemMenu) > 0 && ::DeleteMenu(hSystemMenu, 0, MF_BYPOSITION)) {
            }
        }
    }
}

// A docked bar that changed sides has its frame laid out again.
void COXMenuBar::OnDockSideChanged(DWORD dwDockSide) {
    COXCoolToolBar::OnDockSideChanged(dwDockSide);
    if (IsBarFloating())
        return;
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->RecalcLayout();
}

// ---- keyboard menu mode ----

int COXMenuBar::SystemMenuIndex() const { return m_hMenu != nullptr ? ::GetMenuItemCount(m_hMenu) : 0; }

// Steps back through the buttons in a ring; with an icon the system-menu index, the item count,
// lies between the last button and the first. Example with 3 buttons and an icon: 0 goes to 3, 3
// to 2, 2 to 1. An index out of range starts at the system menu or at 0.
int COXMenuBar::PreviousItem(int nItem) const {
    const int nCount = static_cast<int>(const_cast<COXMenuBar*>(this)->DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nCount == 0)
        return 0;
    const BOOL bIcon = m_hIcon != nullptr;
    if (nItem < 0 || nItem > nCount)
        return bIcon ? SystemMenuIndex() : 0;
    if (nItem == SystemMenuIndex() && bIcon)
        return nCount - 1;
    if (nItem == 0)
        return bIcon ? SystemMenuIndex() : nCount - 1;
    return nItem - 1;
}

// Steps forward in the same ring: with 3 buttons and an icon, 2 goes to 3 and 3 to 0. With
// bCheckVisible a button wrapped out of sight gives the system menu or 0 instead.
int COXMenuBar::NextItem(int nItem, BOOL bCheckVisible) const {
    const int nCount = static_cast<int>(const_cast<COXMenuBar*>(this)->DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nCount == 0)
        return 0;
    const BOOL bIcon = m_hIcon != nullptr;
    int nNext = 0;
    if (nItem < 0 || nItem > nCount)
        nNext = bIcon ? SystemMenuIndex() : 0;
    else if (nItem == SystemMenuIndex() && bIcon)
        nNext = 0;
    else if (nItem == nCount - 1)
        nNext = bIcon ? SystemMenuIndex() : 0;
    else
        nNext = nItem + 1;
    return bCheckVisible ? CheckVisible(nNext) : nNext;
}

// Indexes outside the buttons, the system-menu index among them, come back unchanged.
int COXMenuBar::CheckVisible(int nItem) const {
    const int nCount = static_cast<int>(const_cast<COXMenuBar*>(this)->DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nItem < 0 || nItem >= nCount)
        return nItem;
    CRect rectItem;
    CRect rectClient;
    const_cast<COXMenuBar*>(this)->DefWindowProc(TB_GETITEMRECT, static_cast<WPARAM>(nItem),
                                                 reinterpret_cast<LPARAM>(&rectItem));
    GetClientRect(&rectClient);
    // A button wrapped away past the client area cannot be reached.
    if (rectItem.left >= rectClient.right)
        return m_hIcon != nullptr ? SystemMenuIndex() : 0;
    return nItem;
}

// GetMenuItemID answers -1 for an item with a popup, so only plain command items pass.
BOOL COXMenuBar::IsCommandItem(int nIndex) const {
    if (m_hMenu == nullptr || nIndex < 0 || nIndex >= ::GetMenuItemCount(m_hMenu))
        return FALSE;
    const UINT nID = ::GetMenuItemID(m_hMenu, nIndex);
    return nID != static_cast<UINT>(-1) && nID != kCommandNone;
}

// Tells the frame which top-level item is selected: with an icon the system-menu index is sent as
// the system menu, any other index as a popup of the bar's menu.
void COXMenuBar::SendMenuSelect(int nItem) {
    if (m_pFrameWnd == nullptr)
        return;
    if (nItem == SystemMenuIndex() && m_hIcon != nullptr)
        m_pFrameWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_SYSMENU), reinterpret_cast<LPARAM>(m_hMenu));
    else
        m_pFrameWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(nItem, kPopupSelectFlags),
                                 reinterpret_cast<LPARAM>(m_hMenu));
}

// Turning on fails while a popup is open; already on, it only moves the hot button. Otherwise it
// saves the focus, takes it, lights nHot and, unless it comes back from a popup, starts the
// frame's menu loop. Turning off gives the focus back and lights nothing. An nHot at or past the
// button count lights no button.
BOOL COXMenuBar::SetMenuMode(BOOL bOn, int nHot) {
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (bOn) {
        if (m_nDroppedItem != -1)
            return FALSE;
        if (m_bMenuMode) {
            DefWindowProc(TB_SETHOTITEM, static_cast<WPARAM>(nHot >= nCount ? -1 : nHot), 0);
            return TRUE;
        }
        const HWND hFocus = ::GetFocus();
        // The bar's own focus is not saved, so leaving menu mode never gives the focus back to the
        // bar.
        if (hFocus != m_hWnd)
            Shared().hSavedFocus = hFocus;
        m_bMenuMode = TRUE;
        SetFocus();
        DefWindowProc(TB_SETHOTITEM, static_cast<WPARAM>(nHot >= nCount ? -1 : nHot), 0);
        // Coming back from a popup, the frame is already in its menu loop.
        if (!m_bReturnToMenuMode && m_pFrameWnd != nullptr) {
            m_pFrameWnd->SendMessage(WM_ENTERMENULOOP, FALSE, 0);
            m_pFrameWnd->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(m_hMenu), 0);
            m_pFrameWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(nHot, kPopupSelectFlags),
                                     reinterpret_cast<LPARAM>(m_hMenu));
        }
        return TRUE;
    }
    if (!m_bMenuMode)
        return TRUE;
    m_bMenuMode = FALSE;
    const HWND hSaved = Shared().hSavedFocus;
    Shared().hSavedFocus = nullptr;
    ::SetFocus(::IsWindow(hSaved) ? hSaved : nullptr);
    DefWindowProc(TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    return TRUE;
}

// Losing the focus ends menu mode without giving any focus back and without ending the frame's
// menu loop.
LRESULT COXMenuBar::OnKillFocusMsg(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    const LRESULT lResult = Default();
    if (m_bMenuMode) {
        m_bMenuMode = FALSE;
        DefWindowProc(TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    }
    return lResult;
}

LRESULT COXMenuBar::OnKeyDownMsg(WPARAM wParam, LPARAM /*lParam*/) {
    // The bar holds the focus only in menu mode: its keys are the menu's.
    if (m_bMenuMode && HandleMenuKey(static_cast<UINT>(wParam)))
        return 0;
    return Default();
}

// The main window first gets the key as WM_KEYDOWN; a non-zero answer consumes it. 0, as sent for
// Alt alone, toggles menu mode. Escape leaves menu mode, or lets the menu loop close the open
// popup and come back to menu mode. Arrows move between buttons or open one, Return opens the hot
// one, and a mnemonic opens its item. FALSE leaves the key to its default handling.
BOOL COXMenuBar::HandleMenuKey(UINT nChar) {
    if (CWnd* pMainWnd = AfxGetMainWnd()) {
        if (pMainWnd->SendMessage(WM_KEYDOWN, nChar, 1) != 0)
            return TRUE;
    }
    const BOOL bPopupOpen = m_nDroppedItem != -1;
    if (nChar == 0) {
        // With a popup open, the menu loop handles Alt.
        if (bPopupOpen)
            return FALSE;
        // Menu mode starts on the hot button, or the first one when none is hot.
        int nHot = static_cast<int>(DefWindowProc(TB_GETHOTITEM, 0, 0));
        if (nHot < 0)
            nHot = 0;
        SetMenuMode(!m_bMenuMode, nHot);
        if (!m_bMenuMode && m_pFrameWnd != nullptr)
            m_pFrameWnd->SendMessage(WM_EXITMENULOOP, FALSE, 0);
        return TRUE;
    }
    if (nChar == VK_ESCAPE) {
        if (bPopupOpen) {
            // OnPopupClosed will come back to menu mode on the closed item; FALSE lets the menu
            // loop close the popup on Escape.
            m_bReturnToMenuMode = TRUE;
            return FALSE;
        }
        if (!m_bMenuMode)
            return FALSE;
        SetMenuMode(FALSE, 0);
        if (m_pFrameWnd != nullptr)
            m_pFrameWnd->SendMessage(WM_EXITMENULOOP, FALSE, 0);
        return TRUE;
    }
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nCount == 0)
        return FALSE;
    const int nHot = static_cast<int>(DefWindowProc(TB_GETHOTITEM, 0, 0));
    // Without a hot button, the system menu is the target.
    const int nHotOrSystem = nHot < 0 ? SystemMenuIndex() : nHot;
    const BOOL bHorz = IsHorizontalBar();
    switch (nChar) {
    case VK_RETURN:
        if (!m_bMenuMode)
            return FALSE;
        PostMessage(WM_OX_MENUBAR_DROPITEM, static_cast<WPARAM>(nHotOrSystem), 0);
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        // A key along the bar moves between buttons; a key across it opens one.
        const BOOL bAlong = bHorz ? (nChar == VK_LEFT || nChar == VK_RIGHT) : (nChar == VK_UP || nChar == VK_DOWN);
        const BOOL bBack = nChar == VK_LEFT || nChar == VK_UP;
        if (bPopupOpen) {
            // With a popup open, only Left and Right on a horizontal bar switch popups; every
            // other arrow is the menu loop's.
            if (!bHorz || !bAlong)
                return FALSE;
            // Example: with the popup of item 1 of 4 open, Right gives item 2.
            const int nNeighbour = bBack ? CheckVisible(PreviousItem(m_nDroppedItem)) : NextItem(m_nDroppedItem, TRUE);
            // A command item has no popup to switch to, so the open one stays.
            if (nNeighbour == m_nDroppedItem || IsCommandItem(nNeighbour))
                return TRUE;
            // The open popup closes; when it has, the neighbour's opens.
            m_nNextDropItem = nNeighbour;
            ::EndMenu();
            return TRUE;
        }
        if (!m_bMenuMode)
            return FALSE;
        // Down on a horizontal bar, or Right on a vertical one, opens the hot item's popup.
        if (!bAlong) {
            PostMessage(WM_OX_MENUBAR_DROPITEM, static_cast<WPARAM>(nHotOrSystem), 0);
            return TRUE;
        }
        const int nNext = bBack ? PreviousItem(nHot) : NextItem(nHot, FALSE);
        SetMenuMode(TRUE, nNext);
        // Moving down a vertical bar changes the hot button without telling the frame.
        if (bHorz || nChar != VK_DOWN)
            SendMenuSelect(nNext);
        return TRUE;
    }
    default:
        break;
    }
    // With a popup open or Ctrl held, letters are not mnemonics here.
    if (bPopupOpen || (::GetKeyState(VK_CONTROL) & 0x8000))
        return FALSE;
    int nItem = -1;
    // Only characters up to 0xFF are looked up, upper-cased as the map was filled.
    if (nChar > 0xFF || !m_mapMnemonics.Lookup(static_cast<TCHAR>(std::toupper(static_cast<int>(nChar))), nItem))
        return FALSE;
    PostMessage(WM_OX_MENUBAR_DROPITEM, static_cast<WPARAM>(nItem), 0);
    return TRUE;
}

// ---- the popups ----

BOOL COXMenuBar::OnMenuBarDropDown(NMHDR* pNMHDR, LRESULT* pResult) {
    // Handles the control's drop-down for a button whose ID is its item plus 1. The item just
    // closed by a press on its own button is not opened again, so that press only closed it. A
    // command item runs its command with its button held down meanwhile; any other item's drop is
    // posted.
    auto* pToolBar = reinterpret_cast<NMTOOLBAR*>(pNMHDR);
    *pResult = TBDDRET_DEFAULT;
    const int nItem = pToolBar->iItem - 1;
    // Set by DisplayPopupMenu when the press that closed the popup landed on that popup's own
    // button.
    if (nItem == m_nClosedItem) {
        m_nClosedItem = -1;
        return TRUE;
    }
    if (IsCommandItem(nItem) && !m_bCustomizeMode) {
        if (m_nDroppedItem != -1)
            OnPopupClosed();
        DefWindowProc(TB_PRESSBUTTON, static_cast<WPARAM>(pToolBar->iItem), TRUE);
        if (m_pFrameWnd != nullptr)
            m_pFrameWnd->SendMessage(WM_COMMAND, MAKEWPARAM(::GetMenuItemID(m_hMenu, nItem), 0), 0);
        // The command may have destroyed the bar.
        if (::IsWindow(m_hWnd))
            DefWindowProc(TB_PRESSBUTTON, static_cast<WPARAM>(pToolBar->iItem), FALSE);
        return TRUE;
    }
    PostMessage(WM_OX_MENUBAR_DROPITEM, static_cast<WPARAM>(nItem), 0);
    return TRUE;
}

LRESULT COXMenuBar::OnDropItem(WPARAM wParam, LPARAM /*lParam*/) {
    // Only the last of several queued requests counts.
    int nIndex = static_cast<int>(wParam);
    MSG msg;
    // Example: drops of items 2 and then 3 still queued leave only item 3 to open.
    while (::PeekMessage(&msg, m_hWnd, WM_OX_MENUBAR_DROPITEM, WM_OX_MENUBAR_DROPITEM, PM_REMOVE))
        nIndex = static_cast<int>(msg.wParam);
    DisplayPopupMenu(nIndex);
    return 0;
}

// Opens the popup of item nIndex, the index equal to the item count being the active child's
// system menu. The frame gets the menu-loop messages. In customize mode the popup goes out as a
// notification; otherwise it is tracked here, and afterwards either the popup state ends or the
// neighbour a hook asked for is posted.
void COXMenuBar::DisplayPopupMenu(int nIndex) {
    // In customize mode the current menu's changes are saved before any popup shows.
    if (m_bCustomizeMode)
        SaveCurrentMenuState();
    if (m_hMenu == nullptr)
        return;
    const int nItems = ::GetMenuItemCount(m_hMenu);
    if (nIndex < 0 || nIndex > nItems)
        return;
    // The system menu needs the icon, shown only for a maximized child.
    if (nIndex == nItems && m_hIcon == nullptr) {
        OnPopupClosed();
        return;
    }
    // A command item opens nothing: in menu mode its command runs through the main window, and the
    // popup state ends either way.
    if (nIndex < nItems && IsCommandItem(nIndex)) {
        if (m_bMenuMode) {
            if (CWnd* pMainWnd = AfxGetMainWnd())
                pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(::GetMenuItemID(m_hMenu, nIndex), 0), 0);
        }
        OnPopupClosed();
        return;
    }
    const BOOL bWasOpen = m_nDroppedItem != -1;
    const BOOL bWasMenuMode = m_bMenuMode;
    // Menu mode ends before tracking, so the focus goes back while the popup is open.
    if (m_bMenuMode)
        SetMenuMode(FALSE, 0);

    HMENU hPopup = nullptr;
    if (nIndex == nItems) {
        // No system menu is shown while customizing.
        if (m_bCustomizeMode)
            return;
        if (CWnd* pChild = GetActiveChild())
            hPopup = ::GetSystemMenu(pChild->m_hWnd, FALSE);
    } else if (!(::GetMenuState(m_hMenu, static_cast<UINT>(nIndex), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))) {
        hPopup = ::GetSubMenu(m_hMenu, nIndex);
    }
    if (hPopup == nullptr) {
        if (!m_bCustomizeMode)
            OnPopupClosed();
        return;
    }
    // The frame's menu loop starts only when neither a popup nor menu mode has started it already.
    if (!bWasOpen && !bWasMenuMode && m_pFrameWnd != nullptr) {
        m_pFrameWnd->SendMessage(WM_ENTERMENULOOP, FALSE, 0);
        m_pFrameWnd->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(m_hMenu), 0);
    }
    if (m_pFrameWnd != nullptr) {
        if (nIndex == nItems)
            m_pFrameWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_SYSMENU), reinterpret_cast<LPARAM>(hPopup));
        else
            m_pFrameWnd->SendMessage(WM_MENUSELECT, MAKEWPARAM(nIndex, kPopupSelectFlags),
                                     reinterpret_cast<LPARAM>(m_hMenu));
    }

    CRect rectButton;
    // For the system menu this is the icon's rectangle.
    GetItemRect(nIndex, &rectButton);
    ClientToScreen(&rectButton);
    CPoint point;
    UINT nFlags = 0;
    int nDirection = 0;
    // Position, flags and direction follow from the popup's size, the button and the bar's style;
    // the direction goes to the shadow window.
    COXBitmapMenu::CalcPopupPosition(COXBitmapMenu::CalcMenuSize(CMenu::FromHandle(hPopup)), rectButton, m_dwStyle,
                                     point, nFlags, nDirection);

    // The previous popup's state, kept while switching, ends before the new one is recorded.
    if (m_nDroppedItem != -1)
        OnPopupClosed();
    m_nDroppedItem = nIndex;
    m_nNextDropItem = -1;
    // The customize handler shows the popup from the record; no menu loop runs here.
    if (m_bCustomizeMode) {
        OXMENUBARPOPUP record{hPopup, nFlags, point.x, point.y};
        SendCustomizeNotify(ID_OXCUSTMB_SHOWPOPUP, reinterpret_cast<LPARAM>(&record));
        m_nClosedItem = -1;
        return;
    }
    // The handle is kept because a command chosen from the popup may destroy the bar.
    const HWND hWnd = m_hWnd;
    if (nIndex < nItems) {
        // The open item stays lit while the menu loop holds the mouse.
        DefWindowProc(TB_SETHOTITEM, static_cast<WPARAM>(nIndex), 0);
        DefWindowProc(TB_PRESSBUTTON, static_cast<WPARAM>(nIndex + 1), TRUE);
    }
    TrackPopup(hPopup, nFlags, point, rectButton, nIndex, nDirection);
    if (!::IsWindow(hWnd))
        return;
    // No hook asked for a neighbour: the loop has ended for good.
    if (m_nNextDropItem == -1) {
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        ScreenToClient(&ptCursor);
        const int nUnder = static_cast<int>(DefWindowProc(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&ptCursor)));
        // A press on the open item's button that the menu loop took has closed it.
        if (nUnder == m_nDroppedItem && !t_tracking.bClosedByOwnButton)
            m_nClosedItem = m_nDroppedItem;
        OnPopupClosed();
        return;
    }
    // The popup state stays until the next popup opens: one menu loop for the frame.
    PostMessage(WM_OX_MENUBAR_DROPITEM, static_cast<WPARAM>(m_nNextDropItem), 0);
}

// Points the thread's tracking state at this bar, installs the three thread hooks around the modal
// TrackPopupMenu, and puts back the previous tracking state afterwards, keeping only
// bClosedByOwnButton for the caller. The popup's commands go to the main window, or to the frame
// when there is none.
UINT COXMenuBar::TrackPopup(HMENU hPopup, UINT nFlags, CPoint point, const CRect& rectButton, int nIndex,
                            int nPlacement) {
    CWnd* pOwner = AfxGetMainWnd();
    if (pOwner == nullptr)
        pOwner = m_pFrameWnd;
    // A popup the owner's organizer shows as a bitmap menu is tracked as a bitmap menu
    // tracks itself from a bar: its button is covered and joined to it.
    COXShadowedItemWnd shadow(this, nIndex, nPlacement);
    // The button is covered only for a real button, not the icon, and only when the owner has a
    // bitmap menu organizer.
    if (pOwner != nullptr && nIndex < static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0)) &&
        COXBitmapMenuOrganizer::FindOrganizer(pOwner->m_hWnd) != nullptr)
        shadow.Cover(rectButton);
    // Saved so a popup tracked from inside another loop hands the outer one its state back.
    const TrackingState saved = t_tracking;
    t_tracking.pBar = this;
    // The popup overlaps its button by a pixel: there the skins leave its border open.
    t_tracking.rectButton = rectButton;
    t_tracking.bClosedByOwnButton = FALSE;
    // The hooks count the open popup levels and the selected item's kind from here on.
    m_nPopupDepth = 0;
    m_bSelectedItemIsPopup = FALSE;
    const DWORD dwThread = ::GetCurrentThreadId();
    t_tracking.hFilter = ::SetWindowsHookEx(WH_MSGFILTER, &COXMenuBar::MenuFilterProc, nullptr, dwThread);
    t_tracking.hWatch = ::SetWindowsHookEx(WH_CALLWNDPROC, &COXMenuBar::MenuWatchProc, nullptr, dwThread);
    t_tracking.hWatchRet = ::SetWindowsHookEx(WH_CALLWNDPROCRET, &COXMenuBar::MenuWatchRetProc, nullptr, dwThread);
    const UINT nResult = static_cast<UINT>(::TrackPopupMenu(hPopup, nFlags, point.x, point.y, 0,
                                                           pOwner != nullptr ? pOwner->m_hWnd : m_hWnd, nullptr));
    ::UnhookWindowsHookEx(t_tracking.hFilter);
    ::UnhookWindowsHookEx(t_tracking.hWatch);
    ::UnhookWindowsHookEx(t_tracking.hWatchRet);
    const BOOL bClosedByOwnButton = t_tracking.bClosedByOwnButton;
    t_tracking = saved;
    t_tracking.bClosedByOwnButton = bClosedByOwnButton;
    // A bitmap menu forgets the button it dropped from, so a later showing is not joined to it.
    if (auto* pMenu = dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(hPopup)))
        pMenu->SetButtonRect(CRect());
    // The shadow is destroyed only if it was ever created.
    if (::IsWindow(shadow.m_hWnd))
        shadow.DestroyWindow();
    return nResult;
}

// Counts the open popup levels, 1 for the bar's popup and 2 once a submenu is open, never below 0,
// and records whether the selected item opens a submenu; a HIWORD of 0xFFFF means the menu closed.
LRESULT CALLBACK COXMenuBar::MenuWatchProc(int nCode, WPARAM wParam, LPARAM lParam) {
    COXMenuBar* pBar = t_tracking.pBar;
    if (nCode == HC_ACTION && pBar != nullptr) {
        const auto* pCall = reinterpret_cast<const CWPSTRUCT*>(lParam);
        switch (pCall->message) {
        case WM_INITMENUPOPUP: ++pBar->m_nPopupDepth; break;
        case WM_UNINITMENUPOPUP: pBar->m_nPopupDepth = std::max(pBar->m_nPopupDepth - 1, 0); break;
        case WM_MENUSELECT:
            pBar->m_bSelectedItemIsPopup =
                HIWORD(pCall->wParam) != 0xFFFF && (HIWORD(pCall->wParam) & MF_POPUP) != 0;
            break;
        default: break;
        }
    }
    return ::CallNextHookEx(t_tracking.hWatch, nCode, wParam, lParam);
}

// Runs after the owner handled the message, so a bitmap menu the owner made for the popup exists
// by now.
LRESULT CALLBACK COXMenuBar::MenuWatchRetProc(int nCode, WPARAM wParam, LPARAM lParam) {
    COXMenuBar* pBar = t_tracking.pBar;
    if (nCode == HC_ACTION && pBar != nullptr) {
        const auto* pCall = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // Once the owner made the first popup a bitmap menu, the menu learns the button
        // it drops from, so that its shadow leaves the button alone.
        if (pCall->message == WM_INITMENUPOPUP && pBar->m_nPopupDepth == 1) {
            auto* pMenu = dynamic_cast<COXBitmapMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(pCall->wParam)));
            if (pMenu != nullptr)
                pMenu->SetButtonRect(t_tracking.rectButton);
        }
    }
    return ::CallNextHookEx(t_tracking.hWatchRet, nCode, wParam, lParam);
}

// Sees the menu loop's messages. Escape in the bar's own popup prepares the return to menu mode
// but still closes the popup. Left there, or Right on an item without a submenu, switches to the
// neighbour popup and is consumed. A move onto another item's button switches to it; a press on
// the open item's button closes the popup.
LRESULT CALLBACK COXMenuBar::MenuFilterProc(int nCode, WPARAM wParam, LPARAM lParam) {
    COXMenuBar* pBar = t_tracking.pBar;
    if (nCode == MSGF_MENU && pBar != nullptr && ::IsWindow(pBar->m_hWnd)) {
        MSG* pMsg = reinterpret_cast<MSG*>(lParam);
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (pMsg->wParam == VK_ESCAPE) {
                if (pBar->m_nPopupDepth <= 1)
                    pBar->HandleMenuKey(VK_ESCAPE);
            } else if ((pMsg->wParam == VK_LEFT && pBar->m_nPopupDepth <= 1) ||
                       (pMsg->wParam == VK_RIGHT && !pBar->m_bSelectedItemIsPopup)) {
                if (pBar->HandleMenuKey(static_cast<UINT>(pMsg->wParam)))
                    return 1;
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN: {
            CPoint point = pMsg->pt;
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            // Outside the bar the loop handles the mouse itself.
            if (!rectBar.PtInRect(point))
                break;
            pBar->ScreenToClient(&point);
            const int nHit = pBar->HitTest(point);
            // A hit below zero is left to the menu loop.
            if (nHit < 0)
                break;
            if (nHit == pBar->m_nDroppedItem) {
                if (pMsg->message == WM_LBUTTONDOWN) {
                    // A press on the open item's button closes it, and only that.
                    t_tracking.bClosedByOwnButton = TRUE;
                    ::EndMenu();
                    return 1;
                }
                break;
            }
            // Moving onto another item's button opens that item instead.
            if (!pBar->IsCommandItem(nHit)) {
                pBar->m_nNextDropItem = nHit;
                ::EndMenu();
                return 1;
            }
            break;
        }
        default:
            break;
        }
    }
    return ::CallNextHookEx(t_tracking.hFilter, nCode, wParam, lParam);
}

// Releases the dropped button and, outside menu mode, its hot look. When no neighbour is to open,
// ends the frame's menu loop, or after Escape returns to menu mode on the closed item. The Escape
// flag is cleared in every case.
void COXMenuBar::OnPopupClosed() {
    if (m_nDroppedItem != -1) {
        if (m_nDroppedItem < static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0)))
            DefWindowProc(TB_PRESSBUTTON, static_cast<WPARAM>(m_nDroppedItem + 1), FALSE);
    }
    const int nClosed = m_nDroppedItem;
    m_nDroppedItem = -1;
    if (nClosed != -1 && !m_bMenuMode)
        DefWindowProc(TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
    if (m_nNextDropItem == -1) {
        if (!m_bReturnToMenuMode) {
            if (m_pFrameWnd != nullptr)
                m_pFrameWnd->SendMessage(WM_EXITMENULOOP, FALSE, 0);
        } else {
            // Example: Escape in the popup of item 2 leaves menu mode with item 2 hot.
            SetMenuMode(TRUE, nClosed < 0 ? 0 : nClosed);
            m_nClosedItem = -1;
        }
    }
    m_bReturnToMenuMode = FALSE;
}

// ---- customisation ----

void COXMenuBar::DisplayCustomizeButtonContextMenu(int /*nIndex*/, CPoint point) {
    // The popup's commands go to the bar; Delete reaches OnCustomizeDelete through the message
    // map, and the right button can choose an item too.
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CString strDelete;
    CString strAppearance;
    strDelete.LoadString(26585);
    strAppearance.LoadString(26586);
    menu.AppendMenu(MF_STRING, ID_OXCUSTTB_DELETE, strDelete);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_OXCUSTTB_APPEARANCE, strAppearance);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void COXMenuBar::OnCustomizeDelete() {
    // A non-zero answer means the notification's receiver has handled the deletion.
    if (SendCustomizeNotify(static_cast<int>(ID_OXCUSTTB_DELETE)) != 0)
        return;
    if (m_nCustomizedButton >= 0)
        DeleteButton(m_nCustomizedButton);
}

// Renumbers the later buttons down by one so each ID stays its index plus 1, deletes the button
// and its menu item, marks the menu changed and shifts the mnemonics. Example: deleting 1 of 4
// makes IDs 3 and 4 into 2 and 3, moves a mnemonic on 3 to 2 and drops item 1's.
void COXMenuBar::DeleteButton(int nIndex) {
    const int nCount = static_cast<int>(DefWindowProc(TB_BUTTONCOUNT, 0, 0));
    if (nIndex < 0 || nIndex >= nCount)
        return;
    // The IDs are changed before the button goes, while the indexes still match.
    for (int i = nIndex + 1; i < nCount; ++i) {
        TBBUTTON button{};
        DefWindowProc(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        if (button.idCommand != 0)
            DefWindowProc(TB_SETCMDID, static_cast<WPARAM>(i), static_cast<LPARAM>(button.idCommand - 1));
    }
    COXCoolToolBar::DeleteButton(nIndex);
    if (m_hMenu != nullptr) {
        ::DeleteMenu(m_hMenu, static_cast<UINT>(nIndex), MF_BYPOSITION);
        m_mapChangedMenus.SetAt(m_hMenu, 1);
        // The mnemonics of the later items moved with them.
        POSITION pos = m_mapMnemonics.GetStartPosition();
        // Collected in a new map, since entries cannot be rewritten while the map is walked.
        CMap<TCHAR, TCHAR, int, int> moved;
        while (pos != nullptr) {
            TCHAR ch = 0;
            int nItem = 0;
            m_mapMnemonics.GetNextAssoc(pos, ch, nItem);
            if (nItem != nIndex)
                moved.SetAt(ch, nItem > nIndex ? nItem - 1 : nItem);
        }
        m_mapMnemonics.RemoveAll();
        pos = moved.GetStartPosition();
        while (pos != nullptr) {
            TCHAR ch = 0;
            int nItem = 0;
            moved.GetNextAssoc(pos, ch, nItem);
            m_mapMnemonics.SetAt(ch, nItem);
        }
    }
}

// Writes every changed menu to the profile by making each the current menu in turn; its arguments
// are not used. The menus are collected first because each save removes its entry from the map.
BOOL COXMenuBar::SaveBarState(LPCTSTR /*lpszSubKey*/, LPCTSTR /*lpszValueName*/, BOOL /*bProperties*/) {
    POSITION pos = m_mapChangedMenus.GetStartPosition();
    std::vector<HMENU> menus;
    while (pos != nullptr) {
        HMENU hMenu = nullptr;
        int nUnused = 0;
        m_mapChangedMenus.GetNextAssoc(pos, hMenu, nUnused);
        menus.push_back(hMenu);
    }
    const HMENU hCurrent = m_hMenu;
    for (HMENU hMenu : menus) {
        m_hMenu = hMenu;
        SaveCurrentMenuState();
    }
    m_hMenu = hCurrent;
    return TRUE;
}

void COXMenuBar::MarkCurrentMenuChanged() {
    if (m_hMenu != nullptr && !IsMenuChanged(m_hMenu))
        m_mapChangedMenus.SetAt(m_hMenu, 1);
}

// The map's value is ignored; being a key marks a menu as changed.
BOOL COXMenuBar::IsMenuChanged(HMENU hMenu) const {
    int nUnused = 0;
    return m_mapChangedMenus.Lookup(hMenu, nUnused);
}

// Only a changed menu is written, under the class name of the first open document of its template,
// or under the default section; it is then no longer marked.
void COXMenuBar::SaveCurrentMenuState() {
    int nUnused = 0;
    if (m_hMenu == nullptr || !m_mapChangedMenus.Lookup(m_hMenu, nUnused))
        return;
    CString strName;
    CDocTemplate* pTemplate = nullptr;
    if (m_mapMenuTemplates.Lookup(m_hMenu, pTemplate) && pTemplate != nullptr) {
        POSITION pos = pTemplate->GetFirstDocPosition();
        if (CDocument* pDocument = pos != nullptr ? pTemplate->GetNextDoc(pos) : nullptr)
            strName = pDocument->GetRuntimeClass()->m_lpszClassName;
    }
    SaveMenuState(m_hMenu, strName);
    m_mapChangedMenus.RemoveKey(m_hMenu);
}

// An empty or null name gives the default section; any other gives "Menu_" followed by the name.
CString COXMenuBar::MenuSection(LPCTSTR lpszName) {
    if (lpszName == nullptr || *lpszName == '\0')
        return kDefaultMenuSection;
    return CString("Menu_") + lpszName;
}

// Writes the count, then per item its type, a submenu flag, its ID (-1 for a submenu) and its text
// (empty for a separator), each submenu written right after its item: the layout ReadStoredLevel
// reads.
void COXMenuBar::WriteMenu(CArchive& ar, HMENU hMenu) {
    const int nCount = ::GetMenuItemCount(hMenu);
    ar << nCount;
    for (int i = 0; i < nCount; ++i) {
        char szText[kMaxItemText + 1] = {};
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        info.dwTypeData = szText;
        info.cch = kMaxItemText;
        ::GetMenuItemInfo(hMenu, static_cast<UINT>(i), TRUE, &info);
        const BOOL bPopup = info.hSubMenu != nullptr;
        ar << static_cast<int>(info.fType) << (bPopup ? 1 : 0) << (bPopup ? -1 : static_cast<int>(info.wID));
        ar << CString((info.fType & MFT_SEPARATOR) ? "" : szText);
        if (bPopup)
            WriteMenu(ar, info.hSubMenu);
    }
}

// Serializes the menu into memory and writes the bytes and their size to the menu's section, then
// tells the frame the menu and the section name. The name is valid only during the SendMessage.
BOOL COXMenuBar::SaveMenuState(HMENU hMenu, LPCTSTR lpszName) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || hMenu == nullptr)
        return FALSE;
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        WriteMenu(ar, hMenu);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    const CString strSection = MenuSection(lpszName);
    pApp->WriteProfileBinary(strSection, "MenuItems", bytes.data(), static_cast<UINT>(bytes.size()));
    // LoadMenuState reads a stored menu only where this size exists.
    pApp->WriteProfileInt(strSection, "MenuDataSize", static_cast<int>(bytes.size()));
    if (m_pFrameWnd != nullptr)
        m_pFrameWnd->SendMessage(WM_OX_MENUSTATESAVED, reinterpret_cast<WPARAM>(hMenu),
                                 reinterpret_cast<LPARAM>(strSection.GetString()));
    return TRUE;
}

// Empties the menu, then appends the stored items, each stored submenu as a new popup recorded for
// the destructor. Stored window-list entries are skipped; a level that held the first one loses
// its trailing separator and becomes m_hWindowMenu when the main window is an MDI frame.
BOOL COXMenuBar::ReadMenu(const std::vector<COXStoredMenuItem>& items, HMENU hMenu) {
    while (::GetMenuItemCount(hMenu) > 0) {
        // Popups this bar made live until the bar goes; the others go with their item.
        HMENU hSub = ::GetSubMenu(hMenu, 0);
        BOOL bOurs = FALSE;
        for (INT_PTR i = 0; i < m_arrCreatedMenus.GetSize() && !bOurs; ++i)
            bOurs = m_arrCreatedMenus[i] == hSub;
        // A failed removal stops the loop instead of retrying the same item forever.
        if (!(bOurs ? ::RemoveMenu(hMenu, 0, MF_BYPOSITION) : ::DeleteMenu(hMenu, 0, MF_BYPOSITION)))
            break;
    }
    BOOL bWindowList = FALSE;
    for (const COXStoredMenuItem& item : items) {
        if (static_cast<UINT>(item.nID) == kFirstWindowListId)
            bWindowList = TRUE;
        HMENU hSub = nullptr;
        if (item.bPopup) {
            hSub = ::CreatePopupMenu();
            m_arrCreatedMenus.Add(hSub);
            ReadMenu(item.children, hSub);
        } else if (static_cast<UINT>(item.nID) >= kFirstWindowListId) {
            continue;
        }
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_TYPE;
        info.fType = static_cast<UINT>(item.nType);
        // An item with a popup has ID 0.
        info.wID = item.bPopup ? 0 : static_cast<UINT>(item.nID);
        info.hSubMenu = hSub;
        CString strText = item.strText;
        // MENUITEMINFO takes a writable pointer, which GetBuffer gives.
        info.dwTypeData = strText.GetBuffer();
        info.cch = static_cast<UINT>(strText.GetLength());
        ::InsertMenuItem(hMenu, static_cast<UINT>(::GetMenuItemCount(hMenu)), TRUE, &info);
        strText.ReleaseBuffer();
    }
    if (bWindowList && dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()) != nullptr) {
        const int nLast = ::GetMenuItemCount(hMenu) - 1;
        if (nLast >= 0 && (::GetMenuState(hMenu, static_cast<UINT>(nLast), MF_BYPOSITION) & MF_SEPARATOR))
            ::DeleteMenu(hMenu, static_cast<UINT>(nLast), MF_BYPOSITION);
        m_hWindowMenu = hMenu;
    }
    return TRUE;
}

// Reads the section's stored menu only when a size is stored there; data that does not parse
// leaves the menu untouched. The frame is told the section either way.
BOOL COXMenuBar::LoadMenuState(HMENU hMenu, LPCTSTR lpszName) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || hMenu == nullptr)
        return FALSE;
    const CString strSection = MenuSection(lpszName);
    if (static_cast<int>(pApp->GetProfileInt(strSection, "MenuDataSize", -1)) != -1) {
        LPBYTE pData = nullptr;
        UINT nBytes = 0;
        if (pApp->GetProfileBinary(strSection, "MenuItems", &pData, &nBytes)) {
            // A damaged value changes nothing: the menu stays as it was.
            std::vector<COXStoredMenuItem> items;
            if (ReadStoredMenu(pData, nBytes, items)) {
                // Cleared first, so only a window list in this menu sets it again.
                m_hWindowMenu = nullptr;
                ReadMenu(items, hMenu);
            }
        }
        // The buffer GetProfileBinary allocated is freed, also when the read failed or returned
        // none.
        delete[] pData;
    }
    if (m_pFrameWnd != nullptr)
        m_pFrameWnd->SendMessage(WM_OX_MENUSTATELOADED, reinterpret_cast<WPARAM>(hMenu),
                                 reinterpret_cast<LPARAM>(strSection.GetString()));
    return TRUE;
}

// Inserts the parsed items at nPos and the positions after it: ID -1 is a popup, made new and
// recorded, with its children from position 0; ID 0 a separator; any other ID a command. Example:
// three items at nPos 2 land at 2, 3 and 4. Unparsed data inserts nothing.
BOOL COXMenuBar::BuildMenu(const BYTE* pData, UINT nSize, HMENU hMenu, int nPos) {
    std::vector<COXStreamItem> items;
    if (!ReadMenuItemStream(pData, nSize, items))
        return FALSE;
    // A std::function, so the lambda can call itself for submenus.
    std::function<void(const std::vector<COXStreamItem>&, HMENU, int)> insert;
    insert = [&](const std::vector<COXStreamItem>& level, HMENU hTarget, int nAt) {
        for (const COXStreamItem& item : level) {
            if (item.nID == static_cast<UINT>(-1)) {
                HMENU hPopup = ::CreatePopupMenu();
                m_arrCreatedMenus.Add(hPopup);
                ::InsertMenu(hTarget, static_cast<UINT>(nAt), MF_BYPOSITION | MF_POPUP,
                             reinterpret_cast<UINT_PTR>(hPopup), item.strText);
                insert(item.children, hPopup, 0);
            } else if (item.nID == 0) {
                ::InsertMenu(hTarget, static_cast<UINT>(nAt), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
            } else {
                ::InsertMenu(hTarget, static_cast<UINT>(nAt), MF_BYPOSITION | MF_STRING, item.nID, item.strText);
            }
            ++nAt;
        }
    };
    insert(items, hMenu, nPos);
    return TRUE;
}

// ---- frames ----

void COXMenuBarFrameRouter::TakeFrameMenu(CFrameWnd* pFrame, COXMenuBar& bar) {
    // Moves the frame's menu onto the bar and leaves the frame without one; a frame without a menu
    // changes nothing.
    const HMENU hMenu = ::GetMenu(pFrame->m_hWnd);
    if (hMenu == nullptr)
        return;
    ::SetMenu(pFrame->m_hWnd, nullptr);
    bar.SetMenu(hMenu);
}

// Only SC_KEYMENU to a visible bar is taken, the low four bits of the command masked off. The
// typed character goes to HandleMenuKey, and Alt alone, with lParam 0, counts as handled even when
// HandleMenuKey returns FALSE.
BOOL COXMenuBarFrameRouter::RouteSysCommand(COXMenuBar& bar, UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) != SC_KEYMENU || !::IsWindow(bar.m_hWnd) || !bar.IsWindowVisible())
        return FALSE;
    // Alt+Space is the frame's own system menu.
    if (lParam == ' ')
        return FALSE;
    return bar.HandleMenuKey(static_cast<UINT>(lParam)) || lParam == 0;
}

namespace {

// The frame's previous window procedure and the bar its system commands go to.
struct RoutedFrame {
    WNDPROC pfnPrevious = nullptr;
    HWND hBar = nullptr;
};
// Keyed by the frame's handle; one entry per subclassed frame.
std::map<HWND, RoutedFrame>& RoutedFrames() {
    static std::map<HWND, RoutedFrame> frames;
    return frames;
}

// A bar destroyed since is no longer attached, so its frame's system commands go on unrouted.
LRESULT CALLBACK RoutingWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto found = RoutedFrames().find(hWnd);
    if (found == RoutedFrames().end())
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    // Copied because StopRouting erases the entry before the previous procedure is called.
    const RoutedFrame routed = found->second;
    if (message == WM_SYSCOMMAND) {
        if (auto* pBar = dynamic_cast<COXMenuBar*>(CWnd::FromHandlePermanent(routed.hBar))) {
            if (COXMenuBarFrameRouter::RouteSysCommand(*pBar, static_cast<UINT>(wParam), lParam))
                return 0;
        }
    }
    if (message == WM_NCDESTROY)
        COXMenuBarFrameRouter::StopRouting(hWnd);
    return ::CallWindowProc(routed.pfnPrevious, hWnd, message, wParam, lParam);
}

}  // namespace

// Subclasses the frame so its system commands reach the bar; FALSE for a null or destroyed frame
// and for one already routed.
BOOL COXMenuBarFrameRouter::RouteFrameKeys(CFrameWnd* pFrame, COXMenuBar& bar) {
    if (pFrame == nullptr || !::IsWindow(pFrame->m_hWnd) || RoutedFrames().count(pFrame->m_hWnd) != 0)
        return FALSE;
    RoutedFrame routed;
    routed.hBar = bar.m_hWnd;
    routed.pfnPrevious = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(pFrame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RoutingWndProc)));
    RoutedFrames()[pFrame->m_hWnd] = routed;
    return TRUE;
}

// Unknown frames are ignored; the entry is always erased.
void COXMenuBarFrameRouter::StopRouting(HWND hFrame) {
    auto found = RoutedFrames().find(hFrame);
    if (found == RoutedFrames().end())
        return;
    // Put back only while nobody subclassed the frame after us.
    if (::IsWindow(hFrame) &&
        ::GetWindowLongPtr(hFrame, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&RoutingWndProc))
        ::SetWindowLongPtr(hFrame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second.pfnPrevious));
    RoutedFrames().erase(found);
}

// The frame is created first, then the bar, which takes the frame's menu; system commands go to
// the bar before the frame.
LRESULT COXMenuBarFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (message == WM_CREATE) {
        lResult = CFrameWnd::WindowProc(message, wParam, lParam);
        if (lResult != -1 && m_menuBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC))
            COXMenuBarFrameRouter::TakeFrameMenu(this, m_menuBar);
        return lResult;
    }
    if (message == WM_SYSCOMMAND && COXMenuBarFrameRouter::RouteSysCommand(m_menuBar, static_cast<UINT>(wParam), lParam))
        return 0;
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// The menu the base class puts back on the frame moves onto the bar again.
void COXMenuBarFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CFrameWnd::OnUpdateFrameMenu(hMenuAlt);
    if (::IsWindow(m_menuBar.m_hWnd))
        COXMenuBarFrameRouter::TakeFrameMenu(this, m_menuBar);
}

// The MDI version of the plain frame's procedure: the bar is created after the frame and takes its
// menu, and system commands reach the bar first.
LRESULT COXMenuBarMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (message == WM_CREATE) {
        lResult = CMDIFrameWnd::WindowProc(message, wParam, lParam);
        if (lResult != -1 && m_menuBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC))
            COXMenuBarFrameRouter::TakeFrameMenu(this, m_menuBar);
        return lResult;
    }
    if (message == WM_SYSCOMMAND && COXMenuBarFrameRouter::RouteSysCommand(m_menuBar, static_cast<UINT>(wParam), lParam))
        return 0;
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

// Each menu the MDI base puts on the frame moves onto the bar again.
void COXMenuBarMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CMDIFrameWnd::OnUpdateFrameMenu(hMenuAlt);
    if (::IsWindow(m_menuBar.m_hWnd))
        COXMenuBarFrameRouter::TakeFrameMenu(this, m_menuBar);
}
