// A tree control used as a list of options: folders hold check boxes and radio buttons
// whose state is shown by the item's image alone. Options are addressed by an id the
// caller chooses, can be locked against the user, and are kept in the profile.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"

// Sent to the parent after the user or a call changed an option.
constexpr UINT OTN_OPTIONCHANGED = static_cast<UINT>(-489);

struct NMOPTIONTREE {
    NMHDR hdr;
    HTREEITEM hItem;
    UINT uID;
    int nOldCheck;
    int nNewCheck;
};

// The option images of both image lists.
constexpr int OTI_CHECKBOX_OFF = 0;
constexpr int OTI_CHECKBOX_ON = 1;
constexpr int OTI_RADIO_OFF = 2;
constexpr int OTI_RADIO_ON = 3;

// The bitmap strips of the option images, for light and for dark backgrounds.
constexpr UINT IDB_OX_OPTIONTREE_LIGHT = 27262;
constexpr UINT IDB_OX_OPTIONTREE_DARK = 27263;

class COXOptionTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(COXOptionTreeCtrl)
public:
    COXOptionTreeCtrl();
    ~COXOptionTreeCtrl() override;

    virtual BOOL InitializeImageList();
    int AddImage(UINT nBitmapID, COLORREF clrMask, UINT nDarkBitmapID = 0, COLORREF clrDarkMask = 0);
    HTREEITEM AddGroup(LPCTSTR lpszText, HTREEITEM hParent = TVI_ROOT, BOOL bExpanded = TRUE, int nImage = -1,
                       int nSelectedImage = -1, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM AddCheckBox(UINT uID, LPCTSTR lpszText, HTREEITEM hParent = TVI_ROOT, int nCheck = 0,
                          HTREEITEM hInsertAfter = TVI_LAST, int nLocked = 0);
    HTREEITEM AddRadioButton(UINT uID, LPCTSTR lpszText, HTREEITEM hParent = TVI_ROOT, int nCheck = 0,
                             HTREEITEM hInsertAfter = TVI_LAST, int nLocked = 0);
    int GetCheck(UINT uID) const;
    BOOL SetCheck(UINT uID, int nCheck);
    UINT GetCheckedRadioButton(UINT uFirstID, UINT uLastID) const;
    HTREEITEM GetItemFromId(UINT uID) const;
    UINT GetIdFromItem(HTREEITEM hItem) const;
    BOOL SetLocked(UINT uID, int nLocked);
    int GetLocked(HTREEITEM hItem) const;
    BOOL DeleteAllItems();
    BOOL SaveState(LPCTSTR lpszName1, LPCTSTR lpszName2);
    BOOL LoadState(LPCTSTR lpszName1, LPCTSTR lpszName2);
    BOOL IsDarkBackground() const { return m_bDarkBackground; }

protected:
    HTREEITEM AddOption(UINT uID, LPCTSTR lpszText, HTREEITEM hParent, int nImage, HTREEITEM hInsertAfter,
                        int nLocked);
    int GetItemCheck(HTREEITEM hItem) const;
    BOOL SetItemCheck(HTREEITEM hItem, int nCheck);
    BOOL IsRadio(HTREEITEM hItem) const;
    void Toggle(HTREEITEM hItem);
    void NotifyChange(HTREEITEM hItem, int nOld, int nNew);
    BOOL EvaluateBackground();
    CString SectionName(LPCTSTR lpszName1, LPCTSTR lpszName2) const;
    template <class Visit>
    void ForEachOption(Visit visit) const;

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CImageList m_ilLight;
    CImageList m_ilDark;
    BOOL m_bDarkBackground = FALSE;
    CMap<UINT, UINT, HTREEITEM, HTREEITEM> m_mapOptions;
    CMap<HTREEITEM, HTREEITEM, int, int> m_mapLocked;
};
