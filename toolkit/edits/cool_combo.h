// A combo box with the toolkit's cool look: flat while neither the mouse nor the focus is
// on it, a sunken frame and a raised drop button while it is hot. It paints its whole
// client area, draws its items itself, and makes its edit field and list cool controls so
// that the three behave as one hot unit with one tooltip text.
#pragma once

#include "afxwin.h"
#include "toolkit/decor/cool_ctrl.h"

class COXCoolComboBox;

// The edit field of a drop-down cool combo: its focus makes the whole combo hot.
class COXCoolComboEdit : public COXCoolCtrl<CEdit> {
public:
    void OnFocusChange(CWnd* pNewFocus, CWnd* pOldFocus) override;

    COXCoolComboBox* m_pCombo = nullptr;
};

class COXCoolComboBox : public COXCoolCtrl<CComboBox> {
    DECLARE_DYNAMIC(COXCoolComboBox)
public:
    static constexpr int kEditId = 1001;
    static constexpr int kListId = 1000;

    COXCoolComboBox();
    ~COXCoolComboBox() override;

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT) {}

    BOOL InitializeCool() override;
    void SetHot(BOOL bHot) override;
    BOOL OnChangeTooltipText(const CString& sNewText) override;

    // The drop button's place in the client area; empty for a simple combo.
    CRect GetButtonRect() const;
    int GetTextHeight() const { return m_nTextHeight; }
    int GetFontItemHeight() const { return m_nItemHeight; }
    BOOL IsEditFocused() const;

    COXCoolComboEdit m_edit;
    COXCoolCtrl<CListBox> m_list;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg void OnPaint();
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg BOOL OnCloseUp();
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    void MeasureFont();
    void AttachEdit(HWND hEdit);
    void AttachList(HWND hList);
    BOOL IsOwnerDrawn() const { return (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
    BOOL IsSimple() const { return (GetStyle() & 0x3) == CBS_SIMPLE; }
    void RedrawNow() { ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE); }

    int m_nTextHeight = 0;
    int m_nItemHeight = 0;
};
