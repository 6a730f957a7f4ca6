// The icon of the program in the taskbar's notification area: a tooltip, a popup menu
// on a right click, the menu's default command on a left click, and an animation
// through a list of icons for a given time.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"
#include "platform/mfc/hides_base_create.h"
#include "shellapi.h"

class CSystemTray : public CWnd {
    DECLARE_DYNAMIC(CSystemTray)
public:
    // OnTimer handles only this id; any other timer goes on to CWnd::OnTimer.
    static constexpr UINT kAnimationTimerId = 4567;

    CSystemTray();
    CSystemTray(CWnd* parent, UINT callbackMessage, LPCTSTR tip, HICON icon, UINT id);
    ~CSystemTray() override;

    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* parent, UINT callbackMessage, LPCTSTR tip, HICON icon, UINT id);
    AFX_HIDES_BASE_CREATE_END
    BOOL IsEnabled() const { return enabled; }
    BOOL IsHidden() const { return hidden; }

    void RemoveIcon();
    void HideTrayIcon();
    void ShowIcon();
    void MoveToRight();

    BOOL SetIcon(HICON icon);
    BOOL SetIcon(LPCTSTR resourceName);
    BOOL SetIcon(UINT resourceId);
    BOOL SetStandardIcon(LPCTSTR iconName);
    BOOL SetStandardIcon(UINT iconId);
    HICON GetIcon() const;

    BOOL SetTooltipText(LPCTSTR tip);
    BOOL SetTooltipText(UINT stringId);
    CString GetTooltipText() const;

    BOOL SetNotificationWnd(CWnd* window);
    CWnd* GetNotificationWnd() const;

    BOOL SetMenuDefaultItem(UINT item, BOOL byPosition);
    void GetMenuDefaultItem(UINT& item, BOOL& byPosition) const;

    BOOL SetIconList(UINT firstId, UINT lastId);
    // lastIndex counts, so the array must hold lastIndex + 1 icons.
    BOOL SetIconList(HICON* icons, UINT lastIndex);
    // A seconds value of zero or less animates until StopAnimation is called.
    BOOL Animate(UINT delayMs, int seconds = -1);
    BOOL StepAnimation();
    BOOL StopAnimation();

    // Derived trays can override it; WindowProc passes each callback message here with the icon id
    // in wParam and the mouse message in the low word of lParam.
    virtual LRESULT HandleTrayMessage(WPARAM wParam, LPARAM lParam);

    const NOTIFYICONDATA& IconData() const { return iconData; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    BOOL Notify(DWORD message, UINT flags);

    // Set from the shell's add result; the icon setters return FALSE or do nothing while it is
    // FALSE.
    BOOL enabled = FALSE;
    BOOL hidden = FALSE;
    NOTIFYICONDATA iconData{};
    CArray<HICON, HICON> animationIcons;
    UINT_PTR timer = 0;
    int animationIndex = 0;
    COleDateTime animationStart;
    int animationSeconds = 0;
    HICON iconBeforeAnimation = nullptr;
    UINT defaultMenuItem = 0;
    // With item 0 by position, a left click sends the first entry of the menu's first submenu.
    BOOL defaultByPosition = TRUE;
};
