/*
 * Implements the extended combo box wrapper: each method turns its arguments into the matching
 * CBEM_ message to the control and casts the reply back to the declared return type. Both creation
 * paths first ask for the common-control window classes to be registered and return FALSE if that
 * fails, so no window is made. The inner combo box and edit are handed out through the two view
 * fields, which the destructor releases.
 */
#include "platform/mfc/combo_box_ex.h"

#include "platform/mfc/control_wrapper_support.h"
#include "platform/mfc/defer_register.h"

using namespace corvale::mfc;

IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // Registration comes before the create call because WC_COMBOBOXEX names a window class that
    // must be registered before a window of it can be made.
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::Create(WC_COMBOBOXEX, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CComboBoxEx::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG))
        return FALSE;
    return CWnd::CreateEx(dwExStyle, WC_COMBOBOXEX, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBoxEx::InsertItem(const COMBOBOXEXITEM* pCBItem) {
    return static_cast<int>(SendMessage(CBEM_INSERTITEM, 0, AsParam(pCBItem)));
}
int CComboBoxEx::DeleteItem(int iIndex) { return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(iIndex))); }
BOOL CComboBoxEx::GetItem(COMBOBOXEXITEM* pCBItem) {
    return static_cast<BOOL>(SendMessage(CBEM_GETITEM, 0, AsParam(pCBItem)));
}
BOOL CComboBoxEx::SetItem(const COMBOBOXEXITEM* pCBItem) {
    return static_cast<BOOL>(SendMessage(CBEM_SETITEM, 0, AsParam(pCBItem)));
}
CImageList* CComboBoxEx::GetImageList() const { return ImageListFrom(SendMessage(CBEM_GETIMAGELIST)); }
CImageList* CComboBoxEx::SetImageList(CImageList* pImageList) {
    return ImageListFrom(SendMessage(CBEM_SETIMAGELIST, 0, AsParam(HandleOf(pImageList))));
}
CComboBox* CComboBoxEx::GetComboBoxCtrl() {
    // m_pComboView is passed by reference so the helper can fill it in on first use; the
    // destructor then releases whatever it holds.
    return WrapperView(reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL)), m_pComboView);
}
CEdit* CComboBoxEx::GetEditCtrl() {
    return WrapperView(reinterpret_cast<HWND>(SendMessage(CBEM_GETEDITCONTROL)), m_pEditView);
}
DWORD CComboBoxEx::GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(CBEM_GETEXTENDEDSTYLE)); }
DWORD CComboBoxEx::SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles) {
    return static_cast<DWORD>(SendMessage(CBEM_SETEXTENDEDSTYLE, dwExMask, static_cast<LPARAM>(dwExStyles)));
}
BOOL CComboBoxEx::HasEditChanged() { return static_cast<BOOL>(SendMessage(CBEM_HASEDITCHANGED)); }
// Only the view objects are released here; the inner combo box and edit windows are children of
// the control and are left to it.
CComboBoxEx::~CComboBoxEx() {
    ReleaseView(m_pComboView);
    ReleaseView(m_pEditView);
}
