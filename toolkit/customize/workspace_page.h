// The customize page that decides what of the program's workspace is kept from one run
// to the next (main window placement, control bars, document windows, splitter panes)
// and which customize pages keep their own state. The page's workspace state object
// does the saving and loading in the registry.
#pragma once

#include "afxtempl.h"
#include "toolkit/bars/workspace_state.h"
#include "toolkit/customize/customize_page.h"
#include "toolkit/edits/separator.h"
#include "toolkit/views/option_tree.h"

// Template, texts and icons of the page.
constexpr UINT IDD_OX_PAGE_WORKSPACE_STATE = 26006;
constexpr UINT IDS_OX_CSTMZEWORKSPACESTATETITLE = 26612;
constexpr UINT IDS_OX_CSTMZEWORKSPACESTATETOOLTIP = 26613;
constexpr UINT IDS_OX_CSTMZEWORKSPACE_PAGES = 26938;
constexpr UINT IDB_OX_CUSTOMIZE_WORKSPACE_STATE = 26019;
constexpr UINT IDB_OX_CUSTOMIZE_WORKSPACE_PAGES = 26022;
// Its controls.
constexpr UINT IDC_OX_SEPARATOR_WORKSPACE = 26063;
constexpr UINT IDC_OX_CHECK_INCLUDE_MAINWND = 26081;
constexpr UINT IDC_OX_CHECK_INCLUDE_BARS = 26082;
constexpr UINT IDC_OX_CHECK_INCLUDE_SPLITTERS = 26083;
constexpr UINT IDC_OX_CHECK_INCLUDE_CHILDFRAMES = 26084;
constexpr UINT IDC_OX_TREE_WORKSPACE_PAGES = 26085;
// The option id of the first page's box in the tree; the others follow.
constexpr UINT OXWORKSPACE_FIRST_PAGE_OPTION = 2000;

class COXCustomizeWorkspaceStatePage : public COXCustomizePage {
    DECLARE_DYNCREATE(COXCustomizeWorkspaceStatePage)
public:
    COXCustomizeWorkspaceStatePage();
    ~COXCustomizeWorkspaceStatePage() override;

    // The owner's set-up before the dialog shows the page: reads the choices stored
    // under the profile name (the arguments are the defaults) and restores the stored
    // workspace at once.
    virtual BOOL LoadFromProfile(BOOL bIncludeMainWnd, BOOL bIncludeBars, BOOL bIncludeChildFrames,
                                 BOOL bIncludeSplitterPanes, LPCTSTR lpszProfileName);
    // Whether a page keeps its own state; a page the user never switched off does.
    BOOL IsSavingPage(COXCustomizePage* pPage) const;
    static CString GetPageKey(const COXCustomizePage* pPage);

    BOOL SaveWorkspaceState() override;
    BOOL OnCloseManager(BOOL bIsOk) override;
    BOOL InitializePage() override;
    BOOL ApplyChanges() override { return TRUE; }
    BOOL IsSupportingApplyChanges() override { return FALSE; }
    CString GetTitle() const override;
    UINT GetImageResource() const override;
    CString GetTooltip() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LoadPageKeys();
    // The flags handed to the workspace state: bars never under a frame that keeps its
    // own sizeable bars.
    void PassFlagsToState();
    void FillTree();

    afx_msg void OnOptionChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    COXSeparator m_sepPages;
    COXOptionTreeCtrl m_treePages;
    BOOL m_bIncludeBars = FALSE;
    BOOL m_bIncludeMainWnd = FALSE;
    BOOL m_bIncludeChildFrames = FALSE;
    BOOL m_bIncludeSplitterPanes = FALSE;
    COXWorkspaceState m_workspaceState;
    CMap<CString, LPCTSTR, BOOL, BOOL> m_mapPageSaved{10};
    // The page of each box of the tree, by option id less the first one: the tree keeps
    // the option id as the item's data.
    CArray<COXCustomizePage*, COXCustomizePage*> m_arrTreePages;
};
