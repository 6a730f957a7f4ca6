// A resizable property sheet and its pages: the sheet keeps its placement like a
// resizable dialog and every page fills the same place, which grows with the sheet;
// each page lays out its own controls.
#pragma once

#include <afxdlgs.h>
#include <afxwin.h>

#include "framework/layout/dynamic_wnd.h"

class cdxCDynamicPropPage;

class cdxCDynamicPropSheet : public CPropertySheet, public cdxCDynamicWndEx {
    DECLARE_DYNCREATE(cdxCDynamicPropSheet)
public:
    cdxCDynamicPropSheet();
    explicit cdxCDynamicPropSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0,
                                  int freedom = fdAll, UINT flags = flSizeIcon | flAntiFlicker);
    ~cdxCDynamicPropSheet() override;

    void AddPage(cdxCDynamicPropPage* pPage);
    void RemovePage(cdxCDynamicPropPage* pPage);
    // The sheet's start: the layout begins and the start page fills the sheet.
    BOOL OnInitDialog() override;
    // A page's first activation: it takes the place of the first page.
    void OnPageAttached(cdxCDynamicPropPage* pPage);
    // Every activation and deactivation of a page; a wizard lays its controls out again.
    void OnPageActivation(cdxCDynamicPropPage* pPage, bool active);
    BOOL DestroyWindow() override;
    bool ArePagesPositioned() const { return m_bPagesPositioned; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_DYNAMIC_LAYOUT_HANDLERS()
    DECLARE_MESSAGE_MAP()

private:
    Position m_pagePosition;
    bool m_bPagesPositioned = false;
};

class cdxCDynamicPropPage : public CPropertyPage, public cdxCDynamicWnd {
    DECLARE_DYNAMIC(cdxCDynamicPropPage)
public:
    explicit cdxCDynamicPropPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);
    ~cdxCDynamicPropPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL DestroyWindow() override;

    cdxCDynamicPropSheet* m_pDynamicSheet = nullptr;
    bool m_bAttached = false;

    DECLARE_DYNAMIC_LAYOUT_HANDLERS()
    DECLARE_MESSAGE_MAP()
};
