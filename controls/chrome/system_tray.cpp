/*
 * Keeps one notification-area icon in step with a NOTIFYICONDATA record: Create fills the record
 * and adds the icon, and each setter changes one field and sends just that field through Notify. A
 * hidden popup window of its own is the fallback target for the shell's callback message, and
 * WindowProc hands that message to HandleTrayMessage, which pops up the icon's menu or sends its
 * default command to the main window. Animation runs on a timer of that window, stepping through a
 * list of icons and putting the earlier icon back when it stops. The icon setters do nothing while
 * the icon isn't added.
 */
#include "controls/chrome/system_tray.h"

#include <cmath>

#include "controls/chrome/bounded_copy.h"

IMPLEMENT_DYNAMIC(CSystemTray, CWnd)

BEGIN_MESSAGE_MAP(CSystemTray, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

// The fields Create and ShowIcon send, so a freshly added icon gets its message, icon and tip
// together.
constexpr UINT kAllFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
// Compared with the low byte of GetVersion's low word, the major version.
constexpr int kFirstShellWithTray = 4;
// COleDateTimeSpan counts in days; this turns the span into seconds.
constexpr double kSecondsPerDay = 86400.0;

}  // namespace

CSystemTray::CSystemTray() { iconData.cbSize = 0; }

CSystemTray::CSystemTray(CWnd* parent, UINT callbackMessage, LPCTSTR tip, HICON icon, UINT id) {
    Create(parent, callbackMessage, tip, icon, id);
}

// RemoveIcon does nothing if the icon was never added, so this is fine on a tray whose Create
// failed.
CSystemTray::~CSystemTray() {
    RemoveIcon();
    animationIcons.RemoveAll();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSystemTray::Create(CWnd* parent, UINT callbackMessage, LPCTSTR tip, HICON icon, UINT id) {
    // Below this version Create returns FALSE without making the window, and every icon call stays
    // a no-op.
    enabled = LOBYTE(LOWORD(::GetVersion())) >= kFirstShellWithTray;
    if (!enabled)
        return FALSE;
    // Without WS_VISIBLE the popup never shows; it is there to own the animation timer and to take
    // callback messages.
    CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);

    iconData = NOTIFYICONDATA{};
    iconData.cbSize = kNotifyIconDataSize;
    // Callback messages go to the parent when it has a window, else to this popup; only in the
    // latter case does this WindowProc see them.
    iconData.hWnd = (parent && parent->GetSafeHwnd()) ? parent->GetSafeHwnd() : GetSafeHwnd();
    iconData.uID = id;
    iconData.hIcon = icon;
    iconData.uFlags = kAllFlags;
    iconData.uCallbackMessage = callbackMessage;
    CopyTextBounded(iconData.szTip, sizeof(iconData.szTip), tip);

    // enabled takes the add result, so after a failed add the icon setters do nothing.
    enabled = ::Shell_NotifyIcon(NIM_ADD, &iconData);
    return enabled;
}

BOOL CSystemTray::Notify(DWORD message, UINT flags) {
    // uFlags tells the shell which fields to read, so callers pass only what changed; SetIcon
    // passes NIF_ICON and the tip is left alone.
    iconData.uFlags = flags;
    return ::Shell_NotifyIcon(message, &iconData);
}

void CSystemTray::RemoveIcon() {
    if (!enabled)
        return;
    Notify(NIM_DELETE, 0);
    enabled = FALSE;
}

// Deletes the icon but keeps enabled, so ShowIcon can add it again from the same record.
void CSystemTray::HideTrayIcon() {
    if (enabled && !hidden) {
        Notify(NIM_DELETE, NIF_ICON);
        hidden = TRUE;
    }
}

void CSystemTray::ShowIcon() {
    if (enabled && hidden) {
        Notify(NIM_ADD, kAllFlags);
        hidden = FALSE;
    }
}

// Ends with the icon shown whether or not it was hidden: a hidden icon skips the delete and is
// just added again.
void CSystemTray::MoveToRight() {
    HideTrayIcon();
    ShowIcon();
}

BOOL CSystemTray::SetIcon(HICON icon) {
    if (!enabled)
        return FALSE;
    iconData.hIcon = icon;
    return Notify(NIM_MODIFY, NIF_ICON);
}

BOOL CSystemTray::SetIcon(LPCTSTR resourceName) {
    // Looks for the group icon resource through MFC's chain of resource modules.
    HINSTANCE module = AfxFindResourceHandle(resourceName, RT_GROUP_ICON);
    HICON icon = ::LoadIcon(module, resourceName);
    return SetIcon(icon);
}

BOOL CSystemTray::SetIcon(UINT resourceId) { return SetIcon(MAKEINTRESOURCE(resourceId)); }

// A null instance makes LoadIcon take the system's predefined icons.
BOOL CSystemTray::SetStandardIcon(LPCTSTR iconName) { return SetIcon(::LoadIcon(nullptr, iconName)); }

BOOL CSystemTray::SetStandardIcon(UINT iconId) { return SetStandardIcon(MAKEINTRESOURCE(iconId)); }

HICON CSystemTray::GetIcon() const { return enabled ? iconData.hIcon : nullptr; }

BOOL CSystemTray::SetTooltipText(LPCTSTR tip) {
    if (!enabled)
        return FALSE;
    // The record holds 63 bytes and a NUL; a longer tip is cut at a whole character.
    CopyTextBounded(iconData.szTip, sizeof(iconData.szTip), tip);
    return Notify(NIM_MODIFY, NIF_TIP);
}

BOOL CSystemTray::SetTooltipText(UINT stringId) {
    CString tip;
    tip.LoadString(stringId);
    return SetTooltipText(static_cast<LPCTSTR>(tip));
}

CString CSystemTray::GetTooltipText() const { return enabled ? CString(iconData.szTip) : CString(); }

BOOL CSystemTray::SetNotificationWnd(CWnd* window) {
    if (!enabled)
        return FALSE;
    // A null or windowless argument sends callbacks back to this popup.
    iconData.hWnd = (window && window->GetSafeHwnd()) ? window->GetSafeHwnd() : GetSafeHwnd();
    return Notify(NIM_MODIFY, 0);
}

// FromHandle may return a temporary CWnd, so the pointer shouldn't be kept.
CWnd* CSystemTray::GetNotificationWnd() const { return CWnd::FromHandle(iconData.hWnd); }

// The values are stored before the menu is loaded, so they stay even when FALSE is returned;
// HandleTrayMessage applies them each time the menu opens.
BOOL CSystemTray::SetMenuDefaultItem(UINT item, BOOL byPosition) {
    if (defaultMenuItem == item && defaultByPosition == byPosition)
        return TRUE;
    defaultMenuItem = item;
    defaultByPosition = byPosition;
    CMenu menu;
    if (!menu.LoadMenu(iconData.uID))
        return FALSE;
    CMenu* sub = menu.GetSubMenu(0);
    if (!sub)
        return FALSE;
    ::SetMenuDefaultItem(sub->GetSafeHmenu(), defaultMenuItem, defaultByPosition);
    return TRUE;
}

void CSystemTray::GetMenuDefaultItem(UINT& item, BOOL& byPosition) const {
    item = defaultMenuItem;
    byPosition = defaultByPosition;
}

// ---- the callback ----

LRESULT CSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Before Create the record is zeroed; without the nonzero test every WM_NULL, message 0, would
    // be taken for a tray message.
    if (iconData.uCallbackMessage && message == iconData.uCallbackMessage)
        return HandleTrayMessage(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CSystemTray::HandleTrayMessage(WPARAM wParam, LPARAM lParam) {
    // wParam carries the icon id; messages for other icons sharing the callback message return 0.
    if (wParam != iconData.uID)
        return 0;
    CWnd* target = AfxGetMainWnd();
    UINT mouse = LOWORD(lParam);
    if (mouse == WM_RBUTTONUP) {
        CMenu menu;
        // The popup is the first submenu of the menu resource whose id equals the icon id.
        if (!menu.LoadMenu(iconData.uID))
            return 0;
        CMenu* sub = menu.GetSubMenu(0);
        if (!sub || !target)
            return 0;
        ::SetMenuDefaultItem(sub->GetSafeHmenu(), defaultMenuItem, defaultByPosition);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        target->SetForegroundWindow();
        ::TrackPopupMenu(sub->GetSafeHmenu(), 0, cursor.x, cursor.y, 0, target->GetSafeHwnd(), nullptr);
        // Lets the menu close when the user clicks elsewhere.
        target->PostMessage(WM_NULL, 0, 0);
    } else if (mouse == WM_LBUTTONDOWN || mouse == WM_LBUTTONDBLCLK) {
        if (!target)
            return 0;
        target->SetForegroundWindow();
        // With defaultByPosition the stored item is a position in the first submenu and is turned
        // into that entry's command id; item 0 sends the first entry's id.
        UINT command = defaultMenuItem;
        if (defaultByPosition) {
            CMenu menu;
            if (!menu.LoadMenu(iconData.uID))
                return 0;
            CMenu* sub = menu.GetSubMenu(0);
            if (!sub)
                return 0;
            command = sub->GetMenuItemID(static_cast<int>(defaultMenuItem));
        }
        target->SendMessage(WM_COMMAND, command, 0);
    }
    // Every other mouse message for this icon also returns 1.
    return 1;
}

// ---- animation ----

BOOL CSystemTray::SetIconList(UINT firstId, UINT lastId) {
    // Both ids count: 100 to 103 loads four icons. A reversed range returns FALSE and leaves the
    // list alone.
    if (firstId > lastId)
        return FALSE;
    animationIcons.RemoveAll();
    for (UINT id = firstId; id <= lastId; ++id) {
        HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCE(id), RT_GROUP_ICON);
        animationIcons.Add(::LoadIcon(module, MAKEINTRESOURCE(id)));
    }
    return TRUE;
}

BOOL CSystemTray::SetIconList(HICON* icons, UINT lastIndex) {
    // The list is cleared even when icons is null. lastIndex counts: 2 reads icons[0] to icons[2].
    animationIcons.RemoveAll();
    if (!icons)
        return FALSE;
    for (UINT i = 0; i <= lastIndex; ++i)
        animationIcons.Add(icons[i]);
    return TRUE;
}

BOOL CSystemTray::Animate(UINT delayMs, int seconds) {
    // Stopping first puts back the icon saved by an earlier run, so the icon saved next is the
    // real one.
    StopAnimation();
    animationIndex = 0;
    animationStart = COleDateTime::GetCurrentTime();
    animationSeconds = seconds;
    iconBeforeAnimation = GetIcon();
    timer = SetTimer(kAnimationTimerId, delayMs, nullptr);
    // FALSE when no timer could be made; the icon is not changed then.
    return timer != 0;
}

void CSystemTray::OnTimer(UINT_PTR id) {
    if (id != kAnimationTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    COleDateTimeSpan elapsed = COleDateTime::GetCurrentTime() - animationStart;
    // Rounded to whole seconds: 2.6 s elapsed becomes 3, and with animationSeconds 3 the animation
    // stops. Zero or less never stops here.
    int seconds = static_cast<int>(std::lround(elapsed.GetTotalDays() * kSecondsPerDay));
    if (animationSeconds > 0 && seconds >= animationSeconds)
        StopAnimation();
    else
        StepAnimation();
}

BOOL CSystemTray::StepAnimation() {
    if (animationIcons.GetSize() == 0)
        return FALSE;
    // The index moves before it is used, so the first tick shows the second icon; with three icons
    // the ticks show 1, 2, 0, 1 and so on.
    if (++animationIndex >= animationIcons.GetSize())
        animationIndex = 0;
    return SetIcon(animationIcons[animationIndex]);
}

BOOL CSystemTray::StopAnimation() {
    // Returns KillTimer's result, FALSE when no timer ran; the saved icon is put back either way
    // if the tray is enabled.
    BOOL result = FALSE;
    if (timer)
        result = KillTimer(timer);
    timer = 0;
    if (iconBeforeAnimation && enabled)
        SetIcon(iconBeforeAnimation);
    iconBeforeAnimation = nullptr;
    return result;
}
