/*
 * Implements the header control wrapper by turning each method into one HDM_ message sent to the
 * window and casting the message's result back to the method's return type. Create first makes
 * sure the common-controls window classes are registered, then builds the window through CWnd's
 * Create with the WC_HEADER class name. Pointers go out as the message's LPARAM through AsParam;
 * image lists cross as handles through HandleOf and come back as wrappers through ImageListFrom.
 * No method keeps any state of its own.
 */
#include "platform/mfc/header_ctrl.h"

#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // A header window can only be made once its class is registered; if registration fails, no
    // window is created and FALSE is returned.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    // The window name is null because a header has no title of its own; its text lives in its
    // items.
    return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(SendMessage(HDM_GETITEMCOUNT)); }
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos), AsParam(pHeaderItem)));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem) {
    return static_cast<BOOL>(SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), AsParam(pHeaderItem)));
}
int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi) {
    // The result is the index the new item received, which can differ from nPos, for example when
    // nPos is past the last item.
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), AsParam(phdi)));
}
BOOL CHeaderCtrl::DeleteItem(int nPos) {
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)));
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), AsParam(lpRect)));
}
BOOL CHeaderCtrl::Layout(HDLAYOUT* pHeaderLayout) {
    return static_cast<BOOL>(SendMessage(HDM_LAYOUT, 0, AsParam(pHeaderLayout)));
}
int CHeaderCtrl::HitTest(LPHDHITTESTINFO pHeaderHitTestInfo) {
    return static_cast<int>(SendMessage(HDM_HITTEST, 0, AsParam(pHeaderHitTestInfo)));
}
int CHeaderCtrl::OrderToIndex(int nOrder) const {
    return static_cast<int>(SendMessage(HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
}
BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) const {
    // Both order-array methods send the count as WPARAM and the array as LPARAM, although their
    // parameters come in opposite orders; the array must hold iCount ints.
    return static_cast<BOOL>(SendMessage(HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), AsParam(piArray)));
}
BOOL CHeaderCtrl::SetOrderArray(int iCount, LPINT piArray) {
    return static_cast<BOOL>(SendMessage(HDM_SETORDERARRAY, static_cast<WPARAM>(iCount), AsParam(piArray)));
}
CImageList* CHeaderCtrl::GetImageList() const { return ImageListFrom(SendMessage(HDM_GETIMAGELIST)); }
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
    // The returned wrapper is for the list that was set before, not for pImageList.
    return ImageListFrom(SendMessage(HDM_SETIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
