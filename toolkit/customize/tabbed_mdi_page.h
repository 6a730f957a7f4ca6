// The customize page that turns tabs for the document windows of an MDI main frame on
// and off and chooses their look: position, tabs or buttons, one or several lines, a few
// options of the tab control, and the offset of the tab control. The tabs belong to the
// page's own tab client, which lives as long as the page.
#pragma once

#include "afxcmn.h"
#include "toolkit/bars/tab_client.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/views/option_tree.h"

// Template, texts and icon of the page.
constexpr UINT IDD_OX_PAGE_TABBEDMDI = 26004;
constexpr UINT IDS_OX_CSTMZETABBEDMDITITLE = 26608;
constexpr UINT IDS_OX_CSTMZETABBEDMDITOOLTIP = 26609;
constexpr UINT IDB_OX_CUSTOMIZE_TABBEDMDI = 26007;
// Its controls.
constexpr UINT IDC_OX_CHECK_SUPPORT_TABBEDMDI = 26076;
constexpr UINT IDC_OX_TREE_TABBEDMDI_OPTIONS = 26077;
constexpr UINT IDC_OX_STATIC_TABBEDMDI_OFFSET = 26078;
constexpr UINT IDC_OX_EDIT_TABBEDMDI_OFFSET = 26079;
constexpr UINT IDC_OX_SPIN_TABBEDMDI_OFFSET = 26080;

// The options of the tree, by option id.
constexpr UINT OXTABMDI_POSITION_LEFT = 2000;
constexpr UINT OXTABMDI_POSITION_TOP = 2001;
constexpr UINT OXTABMDI_POSITION_RIGHT = 2002;
constexpr UINT OXTABMDI_POSITION_BOTTOM = 2003;
constexpr UINT OXTABMDI_APPEARANCE_TABS = 2010;
constexpr UINT OXTABMDI_APPEARANCE_BUTTONS = 2011;
constexpr UINT OXTABMDI_APPEARANCE_FLATBUTTONS = 2012;
constexpr UINT OXTABMDI_LINES_MULTIPLE = 2020;
constexpr UINT OXTABMDI_LINES_SINGLE = 2021;
constexpr UINT OXTABMDI_OPTION_HOTTRACK = 2040;
constexpr UINT OXTABMDI_OPTION_FIXEDWIDTH = 2041;
constexpr UINT OXTABMDI_OPTION_FILLLINES = 2042;
constexpr UINT OXTABMDI_OPTION_SCROLLOPPOSITE = 2043;
constexpr UINT OXTABMDI_OPTION_FORCEICONLEFT = 2044;
constexpr UINT OXTABMDI_OPTION_FORCELABELLEFT = 2045;

class COXCustomizeTabbedMDIPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeTabbedMDIPage)
public:
    // The largest offset of the tab control the page takes.
    static constexpr int kMaxOffset = 1000;

    COXCustomizeTabbedMDIPage();
    ~COXCustomizeTabbedMDIPage() override;

    // The owner's set-up before the dialog shows the page: attaches the tabs when asked,
    // then lets the profile's stored state replace the defaults. FALSE when the main
    // window is not an MDI frame or the tabs cannot be attached.
    virtual BOOL LoadFromProfile(DWORD dwTabCtrlStyle, int nOffset, LPCTSTR lpszProfileName,
                                 BOOL bSupportTabbedMDI = TRUE);
    COXTabClientWnd* GetTabClientWnd() { return &m_tabClientWnd; }

    BOOL ApplyChanges() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The style the tree's options give, in the tab control's low bits.
    DWORD GetStyleFromTree() const;
    void FillTree(DWORD dwStyle);
    void EnableControls();
    CMDIFrameWnd* GetMDIFrame() const;
    // Puts the tabs on the frame with a style and the page's offset.
    BOOL AttachTabs(CMDIFrameWnd* pFrame, DWORD dwStyle);

    afx_msg void OnCheckSupportTabbedMDI();
    DECLARE_MESSAGE_MAP()

    COXOptionTreeCtrl m_treeOptions;
    CSpinButtonCtrl m_spinOffset;
    BOOL m_bSupportTabbedMDI = FALSE;
    int m_nOffset = 0;
    COXTabClientWnd m_tabClientWnd;
    DWORD m_dwTabCtrlStyle = 0;
};
