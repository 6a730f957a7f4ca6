/*
 * Runs a folder-picking dialog: a history combo box with a toolbar above a shell folder tree, plus
 * check boxes for the tree's options. The constructor only stores the options; OnInitDialog pushes
 * them into the tree, builds it from the root folder and opens the current one. Selecting a tree
 * item writes its path back to the combo through UpdateData(FALSE), and the Open button reads the
 * typed path and opens it in the tree. Each option handler first pulls every check box through
 * UpdateData(TRUE).
 */
#include "toolkit/edits/folder_picker.h"

#include "afxdlgs.h"

namespace {

// Handed to the combo's SetAutoPersistent in OnInitDialog.
constexpr char kHistoryValue[] = "Current Folder";

} // namespace

IMPLEMENT_DYNAMIC(COXFolderPickerDlg, CDialog)

BEGIN_MESSAGE_MAP(COXFolderPickerDlg, CDialog)
ON_BN_CLICKED(IDC_OX_FOLDER_OPEN, &COXFolderPickerDlg::OnOpenTypedFolder)
ON_BN_CLICKED(IDC_OX_FOLDER_CONTEXT_MENU, &COXFolderPickerDlg::OnContextMenuOption)
ON_BN_CLICKED(IDC_OX_FOLDER_ONLY_FILE_SYSTEM, &COXFolderPickerDlg::OnOnlyFileSystemOption)
ON_BN_CLICKED(IDC_OX_FOLDER_SHOW_FILES, &COXFolderPickerDlg::OnShowFilesOption)
ON_BN_CLICKED(IDC_OX_FOLDER_SHELL_UI, &COXFolderPickerDlg::OnShellUIOption)
ON_BN_CLICKED(IDC_OX_FOLDER_SHOW_ROOT, &COXFolderPickerDlg::OnShowRootOption)
ON_BN_CLICKED(IDC_OX_FOLDER_REFRESH, &COXFolderPickerDlg::OnRefresh)
ON_NOTIFY(TVN_SELCHANGED, IDC_OX_FOLDER_TREE, &COXFolderPickerDlg::OnTreeSelChanged)
END_MESSAGE_MAP()

COXFolderPickerDlg::COXFolderPickerDlg(LPCTSTR lpszCurrentFolder, LPCTSTR lpszRootFolder, BOOL bShowRootItem,
                                       BOOL bContextMenu, BOOL bOnlyFileSystem, BOOL bShowFiles,
                                       LPCTSTR lpszFilter, BOOL bShellUI, CWnd* pParent, UINT nTitleID)
    : CDialog(IDD_OX_FOLDER_PICKER, pParent),
      m_combo(COXHistoryCombo::ToolbarRightCenter, FALSE, MAKEINTRESOURCE(IDR_OX_FOLDER_PICKER_TOOLS)),
      m_tree(TRUE, TRUE, TRUE, TRUE, FALSE, _T("")), m_bOnlyFileSystem(bOnlyFileSystem),
      m_bContextMenu(bContextMenu), m_sCurrentFolder(lpszCurrentFolder), m_bShellUI(bShellUI),
      m_bShowRootItem(bShowRootItem), m_bShowFiles(bShowFiles), m_sFilter(lpszFilter),
      m_sRootFolder(lpszRootFolder) {
    // nTitleID names a string resource; OnInitDialog appends the root to it.
    m_sTitle.LoadString(nTitleID);
}

void COXFolderPickerDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OX_FOLDER_COMBO, m_combo);
    DDX_Control(pDX, IDC_OX_FOLDER_TREE, m_tree);
    DDX_Check(pDX, IDC_OX_FOLDER_ONLY_FILE_SYSTEM, m_bOnlyFileSystem);
    DDX_Check(pDX, IDC_OX_FOLDER_CONTEXT_MENU, m_bContextMenu);
    // On load this selects the list entry matching m_sCurrentFolder exactly; on save it reads the
    // combo's text.
    DDX_CBStringExact(pDX, IDC_OX_FOLDER_COMBO, m_sCurrentFolder);
    DDX_Check(pDX, IDC_OX_FOLDER_SHELL_UI, m_bShellUI);
    DDX_Check(pDX, IDC_OX_FOLDER_SHOW_ROOT, m_bShowRootItem);
    DDX_Check(pDX, IDC_OX_FOLDER_SHOW_FILES, m_bShowFiles);
}

BOOL COXFolderPickerDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    m_combo.SetAutoPersistent(kHistoryValue, nullptr, nullptr);
    // Every toolbar button is hidden, and RefreshToolbar then applies the change.
    for (int i = 0; i < COXHistoryCombo::kButtonSlots; ++i)
        m_combo.ShowButton(i, FALSE);
    m_combo.RefreshToolbar();

    CString sTreeName;
    sTreeName.LoadString(IDS_OX_FOLDER_TREE_NAME);
    m_tree.SetWindowText(sTreeName);

    m_tree.SetContextMenu(m_bContextMenu);
    m_tree.SetOnlyFileSystem(m_bOnlyFileSystem);
    m_tree.SetShowRootItem(m_bShowRootItem);
    m_tree.SetShowFiles(m_bShowFiles);
    ApplyShellUI();

    m_tree.SetFilter(m_sFilter);
    // The tree is built from the root first, then the current folder is opened in it.
    m_tree.InitializeTree(m_sRootFolder);
    m_tree.OpenFolder(m_sCurrentFolder);
    // The combo shows the folder the dialog opened on, not the newest of the history.
    m_combo.SetWindowText(m_sCurrentFolder);

    CString sRootPrefix;
    sRootPrefix.LoadString(IDS_OX_FOLDER_ROOT_PREFIX);
    CString sRoot = m_sRootFolder;
    if (sRoot.IsEmpty())
        sRoot.LoadString(IDS_OX_FOLDER_DESKTOP_ROOT);
    // The title joins m_sTitle, the root prefix string, the root folder or the desktop name when
    // none was given, and " ]".
    SetWindowText(m_sTitle + sRootPrefix + sRoot + _T(" ]"));
    return TRUE;
}

void COXFolderPickerDlg::ApplyShellUI() {
    m_tree.SetShellUI(m_bShellUI);
}

void COXFolderPickerDlg::RefreshTree() {
    m_tree.RefreshFolder(TVI_ROOT);
}

void COXFolderPickerDlg::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* pInfo = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    *pResult = 0;
    // Only items with a nonzero lParam update the path; UpdateData(FALSE) also rewrites every
    // check box from the members.
    if (pInfo->itemNew.hItem && pInfo->itemNew.lParam) {
        m_sCurrentFolder = m_tree.GetFullPath(pInfo->itemNew.hItem);
        UpdateData(FALSE);
    }
}

void COXFolderPickerDlg::OnOpenTypedFolder() {
    UpdateData(TRUE);
    CWaitCursor wait;
    // Redraw is off while the tree opens the path, and the wait cursor lasts to the end of the
    // method.
    m_tree.SetRedraw(FALSE);
    const BOOL bOpened = m_tree.OpenFolder(m_sCurrentFolder);
    m_tree.SetRedraw(TRUE);
    if (bOpened)
        m_tree.SetFocus();
}

void COXFolderPickerDlg::OnContextMenuOption() {
    UpdateData(TRUE);
    m_tree.SetContextMenu(m_bContextMenu);
}

void COXFolderPickerDlg::OnOnlyFileSystemOption() {
    UpdateData(TRUE);
    m_tree.SetOnlyFileSystem(m_bOnlyFileSystem);
    // Options that change which items the tree holds rebuild it from TVI_ROOT; the context menu
    // and shell UI options do not.
    RefreshTree();
}

void COXFolderPickerDlg::OnShowFilesOption() {
    UpdateData(TRUE);
    m_tree.SetShowFiles(m_bShowFiles);
    RefreshTree();
}

void COXFolderPickerDlg::OnShellUIOption() {
    UpdateData(TRUE);
    ApplyShellUI();
}

void COXFolderPickerDlg::OnShowRootOption() {
    UpdateData(TRUE);
    m_tree.SetShowRootItem(m_bShowRootItem);
    RefreshTree();
}

void COXFolderPickerDlg::OnRefresh() {
    UpdateData(TRUE);
    RefreshTree();
}
