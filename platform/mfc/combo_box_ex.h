// The extended combo box's wrapper: items with images, and the combo box and edit inside it.
// Like every wrapper it keeps no state beyond the window handle (and views of windows
// it does not own); each call becomes the control's message. CWnd's general Create stays
// callable beside the wrapper's own, which fills in the class name.
#pragma once

#include "platform/controls/combo_box_ex.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/image_list.h"
#include "platform/mfc/wnd.h"

// The extended combo box is a combo box: the CB_ messages its base sends reach the items.
class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    using CComboBox::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // dwExStyle is the window's WS_EX_ style; the control's own go through SetExtendedStyle.
    BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int InsertItem(const COMBOBOXEXITEM* pCBItem);
    int DeleteItem(int iIndex);
    BOOL GetItem(COMBOBOXEXITEM* pCBItem);
    BOOL SetItem(const COMBOBOXEXITEM* pCBItem);
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
    CComboBox* GetComboBoxCtrl();
    CEdit* GetEditCtrl();
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles);
    BOOL HasEditChanged();
    ~CComboBoxEx() override;

private:
    CComboBox* m_pComboView = nullptr;
    CEdit* m_pEditView = nullptr;
};
