// A tab control in which every tab owns one modeless child dialog (a page): choosing a
// tab hides the current page and shows the tab's own, and the pages fill the area
// beside the tabs whenever the control changes size.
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

    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetPageCount() const { return static_cast<int>(m_pages.GetSize()); }
    CDialog* GetPage(int nIndex) const { return m_pages.GetAt(nIndex); }
    CImageList& GetTabImages() { return m_images; }

protected:
    void LayoutPages();
    void InsertTabItem(int nIndex, LPCTSTR lpszText, int nImage);
    void JoinPageNavigation(CDialog* pPage);
    bool HasPage(int nIndex) const { return nIndex >= 0 && nIndex < GetPageCount(); }

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CImageList m_images;
    CArray<CDialog*, CDialog*> m_pages;
    int m_nCurrentPage = 0;
};
