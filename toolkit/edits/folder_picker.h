// A modal dialog for choosing a folder: the shell's namespace as a folder tree, a
// history combo holding the chosen path (recent folders kept in the registry), a button
// that opens the folder typed into the combo, a refresh button and check boxes that
// switch the tree's options.
#pragma once

#include "afxwin.h"
#include "toolkit/edits/history_combo.h"
#include "toolkit/edits/shell_folder_tree.h"

constexpr UINT IDD_OX_FOLDER_PICKER = 28019;
constexpr UINT IDR_OX_FOLDER_PICKER_TOOLS = IDR_OX_HISTORY_COMBO_TOOLS;
constexpr UINT IDC_OX_FOLDER_COMBO = 26410;
constexpr UINT IDC_OX_FOLDER_TREE = 26411;
constexpr UINT IDC_OX_FOLDER_OPEN = 26412;
constexpr UINT IDC_OX_FOLDER_CONTEXT_MENU = 26413;
constexpr UINT IDC_OX_FOLDER_ONLY_FILE_SYSTEM = 26414;
constexpr UINT IDC_OX_FOLDER_SHOW_FILES = 26415;
constexpr UINT IDC_OX_FOLDER_SHELL_UI = 26416;
constexpr UINT IDC_OX_FOLDER_SHOW_ROOT = 26417;
constexpr UINT IDC_OX_FOLDER_REFRESH = 26418;
constexpr UINT IDS_OX_FOLDER_TREE_NAME = 26962;
constexpr UINT IDS_OX_FOLDER_ROOT_PREFIX = 26963;
constexpr UINT IDS_OX_FOLDER_DESKTOP_ROOT = 26964;
// The title the dialog has when the program names none.
constexpr UINT IDS_OX_FOLDER_PICKER_TITLE = 42500;

class COXFolderPickerDlg : public CDialog {
    DECLARE_DYNAMIC(COXFolderPickerDlg)
  public:
    explicit COXFolderPickerDlg(LPCTSTR lpszCurrentFolder = nullptr, LPCTSTR lpszRootFolder = nullptr,
                                BOOL bShowRootItem = TRUE, BOOL bContextMenu = TRUE,
                                BOOL bOnlyFileSystem = TRUE, BOOL bShowFiles = FALSE,
                                LPCTSTR lpszFilter = nullptr, BOOL bShellUI = TRUE, CWnd* pParent = nullptr,
                                UINT nTitleID = IDS_OX_FOLDER_PICKER_TITLE);

    // After IDOK: the chosen folder.
    CString GetFolder() const { return m_sCurrentFolder; }
    COXShellFolderTree& GetTree() { return m_tree; }
    COXHistoryCombo& GetCombo() { return m_combo; }

    COXHistoryCombo m_combo;
    COXShellFolderTree m_tree;
    BOOL m_bOnlyFileSystem;
    BOOL m_bContextMenu;
    CString m_sCurrentFolder;
    BOOL m_bShellUI;
    BOOL m_bShowRootItem;
    BOOL m_bShowFiles;
    CString m_sFilter;
    CString m_sRootFolder;
    CString m_sTitle;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void ApplyShellUI();
    // Fills the tree again from the root it was given, keeping what was open.
    void RefreshTree();

    afx_msg void OnOpenTypedFolder();
    afx_msg void OnContextMenuOption();
    afx_msg void OnOnlyFileSystemOption();
    afx_msg void OnShowFilesOption();
    afx_msg void OnShellUIOption();
    afx_msg void OnShowRootOption();
    afx_msg void OnRefresh();
    afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
