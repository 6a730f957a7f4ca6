/*
 * Wraps the animation common control. Create registers the common-control classes before it makes
 * the window. Each other method sends one ACM_ message and returns the reply as a BOOL.
 */
#include "platform/mfc/animate_ctrl.h"

#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create(ANIMATE_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CAnimateCtrl::Open(LPCTSTR lpszFileName) {
    return static_cast<BOOL>(SendMessage(ACM_OPEN, 0, AsParam(lpszFileName)));
}
BOOL CAnimateCtrl::Open(UINT nID) {
    return static_cast<BOOL>(SendMessage(ACM_OPEN, AsWParam(AfxGetResourceHandle()), static_cast<LPARAM>(nID)));
}
BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep) {
    // nFrom and nTo travel as the 16-bit low and high words of lParam, so only their low words
    // count; nRep goes in wParam.
    return static_cast<BOOL>(SendMessage(ACM_PLAY, nRep, MAKELPARAM(nFrom, nTo)));
}
BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
// ACM_OPEN with neither a file nor a resource closes the open clip.
BOOL CAnimateCtrl::Close() { return static_cast<BOOL>(SendMessage(ACM_OPEN)); }
// Playing one frame once shows frame nTo.
BOOL CAnimateCtrl::Seek(UINT nTo) { return Play(nTo, nTo, 1); }
BOOL CAnimateCtrl::IsPlaying() const { return static_cast<BOOL>(SendMessage(ACM_ISPLAYING)); }
