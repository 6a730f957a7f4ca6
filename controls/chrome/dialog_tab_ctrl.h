// A tab control in which every tab owns one modeless child dialog (a page): choosing a
// tab hides the current page and shows the tab's own, and the pages fill the area
// beside the tabs whenever the control changes size. A tab is chosen with the mouse,
// with the arrow keys on the tabs, or with Ctrl+Tab and Ctrl+Page Down (Ctrl+Shift+Tab
// and Ctrl+Page Up back) from anywhere in the window that holds the control; the pages
// take part in that window's Tab order.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "afxwin.h"

class CDialogTabCtrl : public CTabCtrl {
public:
    CDialogTabCtrl();
    ~CDialogTabCtrl() override;

    // Adds a tab and appends its page; the control owns the page from now on.
    void AddTab(int nIndex, LPCTSTR lpszText, int nImage, CDialog* pPage);
    // As AddTab, but the page goes into the page list at nIndex.
    void InsertTab(int nIndex, LPCTSTR lpszText, int nImage, CDialog* pPage);
    // The tab images from a bitmap resource of 16 x 16 images, silver being transparent.
    BOOL LoadTabImages(UINT nBitmapID);
    void ShowFirstTab();
    void SetActiveTab(int nIndex);

    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+Page Down or Ctrl+Page Up pressed in the window
    // that holds the control: selects the next or previous tab as a user's choice and
    // returns TRUE. The owner's (or page's) pre-translation calls it before its dialog
    // keys.
    BOOL TranslatePageKey(const MSG* pMsg);
    // The tab control whose pages the keys of a dialog switch: the one the dialog is a
    // page of, else the first one among its own controls; nullptr when there is none.
    static CDialogTabCtrl* ForKeysOf(const CWnd* pDialog);

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCount() const { return static_cast<int>(m_pages.GetSize()); }
    CDialog* GetPage(int nIndex) const { return m_pages.GetAt(nIndex); }
    CImageList& GetTabImages() { return m_images; }

protected:
    void LayoutPages();
    void InsertTabItem(int nIndex, LPCTSTR lpszText, int nImage);
    void JoinPageNavigation(CDialog* pPage);
    bool HasPage(int nIndex) const { return nIndex >= 0 && nIndex < GetPageCount(); }

    // Shows the page of the selected tab; the keyboard follows when it was in the page
    // that goes out of sight.
    void ShowSelectedPage();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSelChange(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CImageList m_images;
    CArray<CDialog*, CDialog*> m_pages;
    int m_nCurrentPage = 0;
    // A press of the mouse shows its page itself, after the control's own handling.
    bool m_bPressing = false;
};
