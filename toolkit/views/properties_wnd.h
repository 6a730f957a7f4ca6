// The properties window of the kind found beside designers: from top to bottom a drop-down
// combo box, a small toolbar switching between a categorized and an alphabetic view, a
// two-column property list ("Property", "Value") and a pane describing the selected
// property. A property is one row of the list, under a category row in the categorized
// view; its value is edited in place by the edit control registered for it, and every
// change is offered to a hook that may refuse it.
#pragma once

#include <memory>

#include "afxcmn.h"
#include "afxext.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/views/property_tree.h"

// Sent to the window itself with a property in lParam: opens that property's editor when
// none is open, else closes the open one keeping its value.
constexpr UINT WM_OX_EDITPROPERTY = WM_USER + 94;

class COXPropertiesWnd : public CFrameWnd, public COXPropertyEditOwner {
    DECLARE_DYNAMIC(COXPropertiesWnd)
public:
    // Child window ids.
    static constexpr UINT kComboId = 1000;
    static constexpr UINT kListId = 1001;
    static constexpr UINT kPaneId = 1002;
    static constexpr UINT kDefaultEditorId = 1003;
    // The toolbar, its resource and its two commands.
    static constexpr UINT kToolBarId = 28134;
    static constexpr UINT kCategorizedCommand = 28135;
    static constexpr UINT kAlphabeticCommand = 28136;

    COXPropertiesWnd();
    ~COXPropertiesWnd() override;

    CComboBoxEx* GetComboBox() { return &m_wndCombo; }
    COXCoolToolBar* GetToolBar() { return &m_wndToolBar; }
    COXPropertyTree* GetPropertyTree() { return &m_wndPropertyTree; }
    COXPropertyDescriptionPane* GetDescriptionPane() { return &m_wndDescriptionPane; }

    // Each takes effect at the next layout (WM_SIZE).
    void ShowComboBox(BOOL bShow);
    void ShowToolBar(BOOL bShow);
    void ShowDescriptionPane(BOOL bShow);

    // Adds a property row: its name and value, its category ("" or NULL for none), its
    // description and the editor that edits its value in place (NULL: not editable; the
    // window does not own it, and creates its window over the list when it has none).
    HTREEITEM InsertProperty(LPCTSTR lpszName, LPCTSTR lpszValue, LPCTSTR lpszCategory, LPCTSTR lpszDescription,
                             CEdit* pEditor);
    HTREEITEM AddCategory(LPCTSTR lpszName);
    HTREEITEM FindCategory(LPCTSTR lpszName);
    HTREEITEM FindProperty(LPCTSTR lpszName, LPCTSTR lpszCategory = nullptr);
    BOOL IsProperty(HTREEITEM hItem) const;
    CString GetPropertyCategory(HTREEITEM hProperty) const;
    CString GetPropertyDescription(HTREEITEM hProperty) const;

    void SetPropertyValue(HTREEITEM hProperty, LPCTSTR lpszValue);
    CString GetPropertyValue(HTREEITEM hProperty);
    HTREEITEM GetSelectedProperty();

    void SetCategorized(BOOL bCategorized);
    BOOL IsCategorized() const { return m_bCategorized; }

    void BeginEdit(HTREEITEM hProperty);
    void FinishEdit(BOOL bSave) override;
    CWnd* GetActiveEditor() const { return m_pActiveEditor; }
    HTREEITEM GetEditedProperty() const { return m_hEditedProperty; }

    BOOL DeleteProperty(HTREEITEM hProperty);

    // The application's current frame skin, else the classic one.
    COXFrameSkin* GetFrameSkin();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    // A new value about to replace the old one; FALSE keeps the old.
    virtual BOOL OnPropertyChanged(HTREEITEM hProperty, LPCTSTR lpszOldValue, LPCTSTR lpszNewValue);
    // A property about to be deleted; FALSE keeps it.
    virtual BOOL OnDeleteProperty(HTREEITEM hProperty);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnCategorized();
    afx_msg void OnAlphabetic();
    afx_msg void OnUpdateCategorized(CCmdUI* pCmdUI);
    afx_msg void OnUpdateAlphabetic(CCmdUI* pCmdUI);
    afx_msg void OnListItemChanged(NMHDR* pNotifyStruct, LRESULT* pResult);
    afx_msg LRESULT OnEditProperty(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColumnsFitted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIsFlat(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // The value cell of a property's row, where its editor stands; FALSE when the row is
    // not on screen.
    BOOL GetValueCellRect(HTREEITEM hProperty, CRect* pRect);
    void Layout();
    void ShowChild(CWnd& child, BOOL bShow);

    CWnd* m_pActiveEditor = nullptr;
    HTREEITEM m_hEditedProperty = nullptr;
    CMap<HTREEITEM, HTREEITEM, CString, CString> m_mapCategories;
    CMap<HTREEITEM, HTREEITEM, CString, CString> m_mapDescriptions;
    CMap<HTREEITEM, HTREEITEM, CEdit*, CEdit*> m_mapEditors;
    BOOL m_bCategorized = TRUE;
    COXCoolToolBar m_wndToolBar;
    COXPropertyDescriptionPane m_wndDescriptionPane;
    CComboBoxEx m_wndCombo;
    COXPropertyTree m_wndPropertyTree;
    std::unique_ptr<COXFrameSkin> m_pClassicSkin;
};
