// One icon with a tooltip in the taskbar's notification area. It is an invisible window
// of its own: the icon is the window's small icon and the tooltip its text, so both can
// be set before the icon shows, and the shell's entry is refreshed from them. The mouse
// messages the shell sends for the icon go on to the owner, else the parent, else to
// the icon window itself.
#pragma once

#include "afxwin.h"
#include "shellapi.h"

// The message the shell sends for the icon: wParam the icon id, lParam the mouse message.
constexpr UINT WM_OX_TASKBARICON_NOTIFY = WM_APP + 163;

class COXTaskbarIcon : public CWnd {
    DECLARE_DYNAMIC(COXTaskbarIcon)
public:
    COXTaskbarIcon();
    ~COXTaskbarIcon() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    virtual BOOL Create(UINT nID = 1);
    AFX_HIDES_BASE_CREATE_END
    virtual BOOL SetTooltipText(UINT nIDString, BOOL bRefresh = TRUE);
    virtual BOOL SetTooltipText(LPCTSTR lpszText, BOOL bRefresh = TRUE);
    virtual HICON SetIcon(LPCTSTR lpszIconName, BOOL bRefresh = TRUE);
    virtual HICON SetIcon(UINT nIDIcon, BOOL bRefresh = TRUE);
    virtual HICON SetIcon(HICON hIcon, BOOL bRefresh = TRUE);
    virtual BOOL Show();
    virtual BOOL Hide();
    virtual BOOL Refresh();
    virtual void GetTooltipText(CString& text) const;
    virtual int GetTooltipText(LPTSTR lpszBuffer, int nMaxCount) const;
    virtual HICON GetIcon() const;
    virtual BOOL Notify(DWORD dwMessage);

    BOOL IsShowing() const { return m_bShowing; }
    UINT GetIconID() const { return m_nIconID; }

protected:
    afx_msg LRESULT OnTaskbarNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_bShowing = FALSE;
    UINT m_nIconID = 0;
};
