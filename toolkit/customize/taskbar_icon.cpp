/*
 * Wraps one notification-area icon in a hidden window. The icon and tooltip are stored as the
 * window's small icon and text, and Notify builds the shell's NOTIFYICONDATA from them on each add
 * or modify. Show and Hide track m_bShowing, so the setters refresh the shell entry only while it
 * is shown.
 */
#include "toolkit/customize/taskbar_icon.h"

IMPLEMENT_DYNAMIC(COXTaskbarIcon, CWnd)

BEGIN_MESSAGE_MAP(COXTaskbarIcon, CWnd)
    ON_MESSAGE(WM_OX_TASKBARICON_NOTIFY, &COXTaskbarIcon::OnTaskbarNotify)
END_MESSAGE_MAP()

COXTaskbarIcon::COXTaskbarIcon() = default;

COXTaskbarIcon::~COXTaskbarIcon() {
    if (::IsWindow(m_hWnd)) {
        // The shell entry is removed before the window goes, since the entry is keyed by this
        // window and m_nIconID.
        if (m_bShowing)
            Hide();
        DestroyWindow();
    }
}

BOOL COXTaskbarIcon::Create(UINT nID) {
    // The id is stored first because Notify sends it as uID on every call.
    m_nIconID = nID;
    return CreateEx(0, AfxRegisterWndClass(CS_GLOBALCLASS | CS_CLASSDC), "", 0, 0, 0, 0, 0, nullptr, nullptr);
}

BOOL COXTaskbarIcon::SetTooltipText(UINT nIDString, BOOL bRefresh) {
    CString text;
    text.LoadString(nIDString);
    return SetTooltipText(text, bRefresh);
}

BOOL COXTaskbarIcon::SetTooltipText(LPCTSTR lpszText, BOOL bRefresh) {
    if (m_hWnd == nullptr)
        return FALSE;
    SetWindowText(lpszText);
    if (m_bShowing && bRefresh)
        return Refresh();
    return TRUE;
}

HICON COXTaskbarIcon::SetIcon(LPCTSTR lpszIconName, BOOL bRefresh) {
    HINSTANCE hInstance = AfxFindResourceHandle(lpszIconName, RT_GROUP_ICON);
    return SetIcon(::LoadIconA(hInstance, lpszIconName), bRefresh);
}

HICON COXTaskbarIcon::SetIcon(UINT nIDIcon, BOOL bRefresh) { return SetIcon(MAKEINTRESOURCE(nIDIcon), bRefresh); }

HICON COXTaskbarIcon::SetIcon(HICON hIcon, BOOL bRefresh) {
    if (m_hWnd == nullptr)
        return nullptr;
    HICON hPrevious = reinterpret_cast<HICON>(SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
    if (m_bShowing && bRefresh)
        Refresh();
    return hPrevious;
}

BOOL COXTaskbarIcon::Show() {
    // A second Show, or a failed add, returns FALSE and leaves m_bShowing unchanged.
    if (m_bShowing || !Notify(NIM_ADD))
        return FALSE;
    m_bShowing = TRUE;
    return TRUE;
}

BOOL COXTaskbarIcon::Hide() {
    if (!m_bShowing || !Notify(NIM_DELETE))
        return FALSE;
    m_bShowing = FALSE;
    return TRUE;
}

// Returns FALSE while hidden, without calling the shell.
BOOL COXTaskbarIcon::Refresh() { return m_bShowing && Notify(NIM_MODIFY); }

void COXTaskbarIcon::GetTooltipText(CString& text) const {
    text.Empty();
    if (m_hWnd != nullptr)
        GetWindowText(text);
}

int COXTaskbarIcon::GetTooltipText(LPTSTR lpszBuffer, int nMaxCount) const {
    return m_hWnd != nullptr ? ::GetWindowTextA(m_hWnd, lpszBuffer, nMaxCount) : 0;
}

HICON COXTaskbarIcon::GetIcon() const {
    return m_hWnd != nullptr
               ? reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, ICON_SMALL, 0))
               : nullptr;
}

BOOL COXTaskbarIcon::Notify(DWORD dwMessage) {
    NOTIFYICONDATA data{};
    data.cbSize = kNotifyIconDataSize;
    data.hWnd = m_hWnd;
    data.uID = m_nIconID;
    // NIM_DELETE needs only the window and id; adds and modifies also carry the callback message,
    // the icon and the tip.
    if (dwMessage != NIM_DELETE) {
        data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        data.uCallbackMessage = WM_OX_TASKBARICON_NOTIFY;
        data.hIcon = GetIcon();
        CString tip;
        GetTooltipText(tip);
        // The shell's field holds 63 bytes; the window text stays whole.
        corvale::shell::CopyTrayTip(data.szTip, tip);
    }
    return ::Shell_NotifyIconA(dwMessage, &data);
}

LRESULT COXTaskbarIcon::OnTaskbarNotify(WPARAM wParam, LPARAM lParam) {
    // The owner is tried before the parent; with neither, the mouse message from lParam is posted
    // to this window itself with zero parameters.
    CWnd* pTarget = GetOwner();
    if (pTarget == nullptr)
        pTarget = GetParent();
    if (pTarget != nullptr)
        pTarget->PostMessage(WM_OX_TASKBARICON_NOTIFY, wParam, lParam);
    else
        PostMessage(static_cast<UINT>(lParam), 0, 0);
    return -1;
}
