// The customize page of the main frame's toolbars: shows and hides them, creates,
// renames and deletes toolbars of the user's own, and sets the look every toolbar shares
// (flat look, tooltips, gripper, border size). The user's toolbars are made and owned by
// the page and come back at the next start from the profile.
#pragma once

#include "afxcmn.h"
#include "afxtempl.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/edits/separator.h"
#include "toolkit/views/option_tree.h"

// Template, texts and icon of the page.
constexpr UINT IDD_OX_PAGE_TOOLBARS = 26008;
constexpr UINT IDS_OX_CSTMZETOOLBARSTITLE = 26610;
constexpr UINT IDS_OX_CSTMZETOOLBARSTOOLTIP = 26611;
constexpr UINT IDS_OX_CSTMZENEWTOOLBARTITLE = 26937;
constexpr UINT IDB_OX_CUSTOMIZE_TOOLBARS = 26025;
// Its controls.
constexpr UINT IDC_OX_SEPARATOR_TOOLBARS = 26086;
constexpr UINT IDC_OX_SEPARATOR_APPEARANCE = 26087;
constexpr UINT IDC_OX_SEPARATOR_OPTIONS = 26088;
constexpr UINT IDC_OX_CHECK_SHOWTOOLTIPS = 26089;
constexpr UINT IDC_OX_CHECK_COOLLOOK = 26090;
constexpr UINT IDC_OX_STATIC_BORDERSIZE = 26091;
constexpr UINT IDC_OX_CHECK_SHOWGRIPPER = 26092;
constexpr UINT IDC_OX_EDIT_BORDERSIZE = 26093;
constexpr UINT IDC_OX_SPIN_BORDERSIZE = 26094;
constexpr UINT IDC_OX_BUTTON_NEW_TOOLBAR = 26095;
constexpr UINT IDC_OX_BUTTON_DELETE_TOOLBAR = 26096;
constexpr UINT IDC_OX_BUTTON_RENAME_TOOLBAR = 26097;
constexpr UINT IDC_OX_BUTTON_TOOLBAR_RESERVED1 = 26098;
constexpr UINT IDC_OX_BUTTON_TOOLBAR_RESERVED2 = 26099;
constexpr UINT IDC_OX_TREE_TOOLBARS = 26110;

struct _tagOXCUSTOMIZE_TOOLBARINFO {
    CToolBar* pToolbar = nullptr;
    BOOL bCustomMade = FALSE;
};
using OXCUSTOMIZE_TOOLBARINFO = _tagOXCUSTOMIZE_TOOLBARINFO;

class COXCustomizeToolbarsPage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeToolbarsPage)
public:
    // The style of the user's toolbars: a child shown at the top with a border below it,
    // tooltips and status texts, sized freely when floating.
    static constexpr DWORD kCustomToolbarStyle =
        WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
    // The control ids the user's toolbars take, searched from the top down.
    static constexpr UINT kFirstCustomToolbarId = 0xE8FF;
    static constexpr UINT kLastCustomToolbarId = 0xE815;
    static constexpr int kMaxBorderSize = 100;

    COXCustomizeToolbarsPage();
    ~COXCustomizeToolbarsPage() override;

    // The owner's set-up before the dialog shows the page: the four values are the
    // defaults when the profile holds none. Makes the user's toolbars stored there.
    virtual BOOL LoadFromProfile(BOOL bCoolLook, BOOL bShowGripper, BOOL bShowTooltips, int nBorderSize,
                                 LPCTSTR lpszProfileName);
    // The key stem of the user's toolbar with that ordinal.
    static CString GetCustomToolbarKey(int nIndex);

    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    BOOL ApplyChanges() override { return TRUE; }
    BOOL IsSupportingApplyChanges() override { return FALSE; }
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

    int GetToolbarCount() const { return static_cast<int>(m_arrToolbars.GetSize()); }
    OXCUSTOMIZE_TOOLBARINFO GetToolbarInfo(int nIndex) const { return m_arrToolbars[nIndex]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CFrameWnd* GetMainFrame() const;
    void AddToolbarRecord(CToolBar* pToolbar, BOOL bCustomMade);
    // The flat style, gripper, tooltips and borders of the current settings on one toolbar.
    void ApplySettings(CToolBar* pToolbar, BOOL bFrameChanged);
    void ApplyBorders(CToolBar* pToolbar);
    void UpdateButtons();
    // Changes every cool toolbar of the page (menu bars aside) and redraws it.
    void ForEachCoolToolbar(void (*pfnChange)(COXCoolToolBar*, BOOL), BOOL bOn);
    CToolBar* GetSelectedToolbar(BOOL* pbCustomMade = nullptr);
    HTREEITEM AddTreeItem(CToolBar* pToolbar, BOOL bChecked);
    // Removes every "_ID" and "_Title" of the stored list.
    void RemoveStoredToolbars(CWinApp* pApp);

    afx_msg void OnNewToolbar();
    afx_msg void OnDeleteToolbar();
    afx_msg void OnRenameToolbar();
    afx_msg void OnCoolLook();
    afx_msg void OnShowTooltips();
    afx_msg void OnShowGripper();
    afx_msg void OnChangeBorderSize();
    afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnOptionChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    COXOptionTreeCtrl m_tree;
    CSpinButtonCtrl m_spinBorderSize;
    COXSeparator m_sepToolbars;
    COXSeparator m_sepOptions;
    COXSeparator m_sepAppearance;
    BOOL m_bCoolLook = TRUE;
    BOOL m_bShowTooltips = TRUE;
    int m_nBorderSize = 0;
    BOOL m_bShowGripper = TRUE;
    CArray<COXCoolToolBar*, COXCoolToolBar*> m_arrCreatedToolbars;
    CArray<OXCUSTOMIZE_TOOLBARINFO, OXCUSTOMIZE_TOOLBARINFO&> m_arrToolbars;
    CMap<CMFCToolBar*, CMFCToolBar*, int, int> m_mapToolbarIndex{10};
};
