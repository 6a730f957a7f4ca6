/*
 * Sends tooltip operations as messages and builds each tool's TOOLINFO through ToolFor, so every
 * method identifies a tool the same way: by owner window and id. AddTool also asks the control to
 * subclass the tool's window, so its mouse messages reach the tip without RelayEvent. The other
 * tool calls only name the tool and fill the one field their message reads.
 */
#include "platform/mfc/tooltip_ctrl.h"

#include <vector>

#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// pWnd is dereferenced, so it must not be null. A tool added with id 0 can only be found again by
// passing id 0, since the identity then lives in the flags and the handle.
TOOLINFO ToolFor(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info{};
    info.cbSize = sizeof(info);
    info.hwnd = pWnd->GetSafeHwnd();
    info.uId = nIDTool;
    // Id 0 names the whole window: the tool is then identified by the window's handle.
    if (nIDTool == 0) {
        info.uFlags = TTF_IDISHWND;
        info.uId = reinterpret_cast<UINT_PTR>(pWnd->GetSafeHwnd());
    }
    return info;
}

}  // namespace

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    // The tip is a popup owned by pParentWnd rather than a child, so the control chooses its own
    // position and size, and no child id is given.
    return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, pParentWnd != nullptr ? pParentWnd->GetSafeHwnd() : nullptr, nullptr);
}
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    info.uFlags |= TTF_SUBCLASS;
    info.lpszText = const_cast<LPSTR>(lpszText);
    // An explicit rectangle wins, and a nonzero id without one covers the whole client area. Id 0
    // needs no rectangle, since the whole window is the tool.
    if (lpRectTool != nullptr) {
        info.rect = *lpRectTool;
    } else if (nIDTool != 0) {
        ::GetClientRect(pWnd->GetSafeHwnd(), &info.rect);
    }
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, AsParam(&info)));
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    // The text is loaded from the resources first; the text form of AddTool then does the work.
    text.LoadString(nIDText);
    return AddTool(pWnd, text.GetString(), lpRectTool, nIDTool);
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, AsParam(&info));
}
// The caller's record is overwritten, so only the window and id passed here identify the tool; the
// control fills in the rest.
BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    *pToolInfo = ToolFor(pWnd, nIDTool);
    return static_cast<BOOL>(SendMessage(TTM_GETTOOLINFO, 0, AsParam(pToolInfo)));
}
void CToolTipCtrl::SetToolInfo(TOOLINFO* pToolInfo) { SendMessage(TTM_SETTOOLINFO, 0, AsParam(pToolInfo)); }
void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    // lpRect is dereferenced, so it must not be null; only the rectangle and the tool's identity
    // are sent.
    info.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, AsParam(&info));
}
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    info.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, AsParam(&info));
}
void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    // The control copies at most the room it is told of; tips are short.
    std::vector<char> buffer(1024, '\0');
    TOOLINFO info = ToolFor(pWnd, nIDTool);
    info.lpszText = buffer.data();
    // wParam gives the buffer's size in characters. The last char is then forced to NUL, so the
    // copy into str ends inside the buffer even when the control fills it.
    SendMessage(TTM_GETTEXT, buffer.size(), AsParam(&info));
    buffer.back() = '\0';
    str = buffer.data();
}
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
// This is needed only for tools whose window the control does not subclass.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, AsParam(lpMsg)); }
// TTDT_AUTOMATIC sets one delay from nDelay and lets the control derive the other delays from it.
void CToolTipCtrl::SetDelayTime(UINT nDelay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay)); }
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}
int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const {
    return static_cast<int>(SendMessage(TTM_GETDELAYTIME, dwDuration));
}
// The reply is the previous maximum width; a width of -1 lets tips grow without limit.
int CToolTipCtrl::SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
int CToolTipCtrl::GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
void CToolTipCtrl::SetTipBkColor(COLORREF clr) { SendMessage(TTM_SETTIPBKCOLOR, clr); }
void CToolTipCtrl::SetTipTextColor(COLORREF clr) { SendMessage(TTM_SETTIPTEXTCOLOR, clr); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
void CToolTipCtrl::Update() { SendMessage(TTM_UPDATE); }
