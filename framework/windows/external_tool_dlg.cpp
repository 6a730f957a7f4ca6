/*
 * Edits the application's external tool list in place. The grid shows one row per tool below its
 * header row, and the edit fields and hotkey control mirror the selected tool. Any field change
 * goes through OnEdit straight into that tool and refills the grid, while add, delete, delete all,
 * up and down change the array of tool pointers and then refill and reselect. Two flags keep this
 * loop quiet: m_bLoading while the fields are filled from a tool, and m_bRefilling while the base
 * refill reselects a row. The selected row is written to the profile on destroy and selected again
 * at init.
 */
#include "framework/windows/external_tool_dlg.h"

#include "controls/chrome/file_dialog_st.h"
#include "framework/app/based_app.h"
#include "framework/app/message_boxes.h"
#include "framework/windows/input_dlgs.h"

BEGIN_MESSAGE_MAP(CExternalToolDlg, CBasedGridDlg)
    ON_EN_CHANGE(IDC_TOOL_TITLE, &CExternalToolDlg::OnEdit)
    ON_EN_CHANGE(IDC_TOOL_COMMAND, &CExternalToolDlg::OnEdit)
    ON_EN_CHANGE(IDC_TOOL_ARGUMENTS, &CExternalToolDlg::OnEdit)
    ON_EN_CHANGE(IDC_TOOL_HOTKEY, &CExternalToolDlg::OnEdit)
    ON_BN_CLICKED(IDC_TOOL_ADD, &CExternalToolDlg::OnAdd)
    ON_BN_CLICKED(IDC_TOOL_DELETE, &CExternalToolDlg::OnDelete)
    ON_BN_CLICKED(IDC_TOOL_DELETE_ALL, &CExternalToolDlg::OnDeleteAll)
    ON_BN_CLICKED(IDC_TOOL_UP, &CExternalToolDlg::OnUp)
    ON_BN_CLICKED(IDC_TOOL_DOWN, &CExternalToolDlg::OnDown)
    ON_BN_CLICKED(IDC_TOOL_BROWSE, &CExternalToolDlg::OnBrowse)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {
constexpr UINT IDI_TOOL_ADD = 164;
constexpr UINT IDI_TOOL_DELETE = 165;
constexpr UINT IDI_TOOL_UP = 162;
constexpr UINT IDI_TOOL_DOWN = 163;
constexpr UINT IDI_TOOL_BROWSE = 502;
constexpr UINT IDI_TOOL_DELETE_ALL = 166;
// Pairs of description and pattern separated by NULs; the literal's own terminating NUL adds the
// second NUL that closes the list.
constexpr char kExecutableFilter[] = "All Exetables\0*.exe\0All files\0*.*\0";

// A tool's fields are single lines in the tools file: line breaks become blanks.
CString SingleLine(CString text) {
    // Each character is replaced on its own, so "a\r\nb" becomes "a  b" with two blanks.
    text.Replace('\r', ' ');
    text.Replace('\n', ' ');
    return text;
}
}  // namespace

CExternalToolDlg::CExternalToolDlg(CWnd* pParent)
    : CBasedGridDlg(IDD_EXTERNAL_TOOLS, pParent), m_pApp(GetBasedApp()) {
    // The base uses m_strName as the profile section, and each column name below as the key for
    // that column's stored width and visibility.
    m_strName = "CExternalToolDlg";
    m_arrColumnNames.Add("Title");
    m_arrColumnNames.Add("Command");
    m_arrColumnNames.Add("Arguments");
    m_arrColumnNames.Add("Hotkey");
    // Width used when the profile holds none for a column.
    m_nDefaultColumnWidth = 70;
    m_strItemName = "external tool";
}

// The hotkey control has no text exchange; its value is moved with HKM_SETHOTKEY and GetHotKey
// instead.
void CExternalToolDlg::DoDataExchange(CDataExchange* pDX) {
    CBasedGridDlg::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TOOL_TITLE, m_strTitle);
    DDX_Text(pDX, IDC_TOOL_COMMAND, m_strCommand);
    DDX_Text(pDX, IDC_TOOL_ARGUMENTS, m_strArguments);
    DDX_Control(pDX, IDC_TOOL_ADD, m_btnAdd);
    DDX_Control(pDX, IDC_TOOL_DELETE, m_btnDelete);
    DDX_Control(pDX, IDC_TOOL_UP, m_btnUp);
    DDX_Control(pDX, IDC_TOOL_DOWN, m_btnDown);
    DDX_Control(pDX, IDC_TOOL_BROWSE, m_btnBrowse);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    DDX_Control(pDX, IDC_TOOL_DELETE_ALL, m_btnDeleteAll);
    DDX_Control(pDX, IDC_TOOL_HOTKEY, m_wndHotKey);
}

BOOL CExternalToolDlg::OnInitDialog() {
    // The base sets up the grid and, unless m_bNoFillOnInitialUpdate is set, fills it, so rows
    // exist before the stored row is selected.
    CBasedGridDlg::OnInitDialog();
    // The list is read-only: no cell editing by the grid.
    m_Grid.SetEditable(FALSE);
    SetUpIconButton(m_btnAdd, IDI_TOOL_ADD, "Add new item");
    SetUpIconButton(m_btnDelete, IDI_TOOL_DELETE, "Delete current item");
    SetUpIconButton(m_btnUp, IDI_TOOL_UP, "Move item up");
    SetUpIconButton(m_btnDown, IDI_TOOL_DOWN, "Move item down");
    SetUpIconButton(m_btnBrowse, IDI_TOOL_BROWSE, "Choose command");
    SetUpIconButton(m_btnClose, IDI_CLOSE_CANCEL, "Close this dialog");
    SetUpIconButton(m_btnDeleteAll, IDI_TOOL_DELETE_ALL, "Delete all items");
    // SelectRow changes nothing when SelectRecordRow reports failure, for example for a stored row
    // that is no longer valid.
    SelectRow(GetProfileInt("SelectedRow", 0));
    // SelectRow only updates the controls, so the fields are loaded explicitly.
    LoadSelection();
    return TRUE;
}

void CExternalToolDlg::FillGrid() {
    const CExternalToolArray& tools = m_pApp->m_arrExternalTools;
    // Row 0 is the header, so 3 tools give 4 rows, and tool k sits in row k + 1.
    m_Grid.SetRowCount(static_cast<int>(tools.GetSize()) + 1);
    for (int i = 1; i <= static_cast<int>(tools.GetSize()); ++i) {
        const CExternalTool* tool = tools[i - 1];
        m_Grid.SetItemText(i, 0, tool->m_sTitle);
        m_Grid.SetItemText(i, 1, tool->m_sCommand);
        m_Grid.SetItemText(i, 2, tool->m_sArguments);
        m_Grid.SetItemText(i, 3, tool->m_sHotkey);
        // Column 0's item data keeps the tool's array index with the row.
        m_Grid.SetItemData(i, 0, i - 1);
    }
    // The base's UpdateControls call returns at once during a refill; RefreshGrid calls it again
    // afterwards.
    CBasedGridDlg::FillGrid();
}

void CExternalToolDlg::RefreshGrid() {
    // Halfway through the refill nothing is selected: greying the fields then would take
    // the focus from the field being edited.
    m_bRefilling = true;
    CBasedGridDlg::RefreshGrid();
    m_bRefilling = false;
    // Runs after the flag is cleared, because the call inside the base refill was skipped.
    UpdateControls();
}

void CExternalToolDlg::UpdateControls() {
    // GetDlgItem and EnableWindow need live windows, so calls before the controls are attached, or
    // made in the middle of a refill, do nothing.
    if (!m_btnAdd.GetSafeHwnd() || m_bRefilling)
        return;
    const int row = GetSelectedRow(false);
    const int rows = m_Grid.GetRowCount();
    const BOOL selected = row != -1;
    for (UINT id : {IDC_TOOL_DELETE, IDC_TOOL_BROWSE, IDC_TOOL_TITLE, IDC_TOOL_COMMAND, IDC_TOOL_ARGUMENTS,
                    IDC_TOOL_HOTKEY})
        GetDlgItem(static_cast<int>(id))->EnableWindow(selected);
    // Row 1 holds the first tool, so only row 2 or below can move up.
    m_btnUp.EnableWindow(row >= 2);
    // The last row is rows - 1; with 3 tools (4 rows), Down is enabled for rows 1 and 2.
    m_btnDown.EnableWindow(row != -1 && row < rows - 1);
    // Two or more rows means at least one tool exists.
    m_btnDeleteAll.EnableWindow(rows >= 2);
}

void CExternalToolDlg::LoadSelection() {
    const int index = GetSelectedItemIndex(false);
    WORD hotKey = 0;
    if (index >= 0) {
        const CExternalTool* tool = m_pApp->m_arrExternalTools[index];
        m_strTitle = tool->m_sTitle;
        m_strCommand = tool->m_sCommand;
        m_strArguments = tool->m_sArguments;
        // The hotkey control's word keeps the modifiers in the high byte and the virtual key in
        // the low byte: modifiers 0x02 with key 0x41 give 0x0241.
        hotKey = static_cast<WORD>((tool->m_wModifiers << 8) | tool->m_wVirtualKey);
    } else {
        m_strTitle.Empty();
        m_strCommand.Empty();
        m_strArguments.Empty();
    }
    // Showing a tool is no edit of it.
    m_bLoading = true;
    // A value of 0 clears the control when no tool is selected.
    m_wndHotKey.SendMessage(HKM_SETHOTKEY, hotKey);
    UpdateData(FALSE);
    m_bLoading = false;
    UpdateControls();
    // Focus goes back to the grid after the fields are filled.
    m_Grid.SetFocus();
}

void CExternalToolDlg::OnEdit() {
    if (m_bLoading)
        return;
    const int index = GetSelectedItemIndex(true);
    if (index < 0)
        return;
    // Reads all three text fields at once, so one call stores every field, whichever one changed.
    UpdateData(TRUE);
    m_strTitle = SingleLine(m_strTitle);
    m_strCommand = SingleLine(m_strCommand);
    m_strArguments = SingleLine(m_strArguments);
    CExternalTool* tool = m_pApp->m_arrExternalTools[index];
    tool->m_sTitle = m_strTitle;
    tool->m_sCommand = m_strCommand;
    tool->m_sArguments = m_strArguments;
    // Writes the virtual key and the modifiers straight into the tool.
    m_wndHotKey.GetHotKey(tool->m_wVirtualKey, tool->m_wModifiers);
    // The readable name is what the Hotkey column shows.
    tool->m_sHotkey = m_wndHotKey.GetHotKeyName();
    RefreshGrid();
}

void CExternalToolDlg::OnAdd() {
    CExternalToolArray& tools = m_pApp->m_arrExternalTools;
    auto* tool = new CExternalTool;
    // Numbered by the count before the add: with 2 tools, the new title is "External Tool #2".
    tool->m_sTitle.Format("External Tool #%d", static_cast<int>(tools.GetSize()));
    // The array owns the pointer; OnDelete and DeleteTools free it.
    tools.Add(tool);
    RefreshGrid();
    // Selects the last row, where the appended tool appears when rows follow array order.
    SelectRow(m_Grid.GetRowCount() - 1);
    LoadSelection();
    UpdateControls();
}

void CExternalToolDlg::OnDelete() {
    const int index = GetSelectedItemIndex(true);
    if (index < 0)
        return;
    CExternalToolArray& tools = m_pApp->m_arrExternalTools;
    // The object is freed before its pointer leaves the array, because the array holds the only
    // reference.
    delete tools[index];
    tools.RemoveAt(index);
    RefreshGrid();
    // Shows whichever tool is selected after the refill, or empty fields if none is.
    LoadSelection();
}

void CExternalToolDlg::DeleteTools() {
    CExternalToolArray& tools = m_pApp->m_arrExternalTools;
    for (INT_PTR i = 0; i < tools.GetSize(); ++i)
        delete tools[i];
    tools.RemoveAll();
}

void CExternalToolDlg::OnDeleteAll() {
    // Deletion goes ahead only on an explicit Yes.
    if (AskQuestionOnce("Are you sure to delete all external tools ?", "ExtTools", "Question") != IDYES)
        return;
    DeleteTools();
    RefreshGrid();
    LoadSelection();
}

void CExternalToolDlg::OnUp() {
    const int index = GetSelectedItemIndex(true);
    // Row 1 is the first tool and has nowhere to go up.
    if (index < 0 || GetSelectedRow(false) == 1)
        return;
    CExternalToolArray& tools = m_pApp->m_arrExternalTools;
    CExternalTool* moved = tools[index];
    tools[index] = tools[index - 1];
    tools[index - 1] = moved;
    RefreshGrid();
    // The tool now sits at array index index - 1, which is row index; moving index 2 (row 3) up
    // leaves it in row 2.
    SelectRow(index);
    UpdateControls();
}

void CExternalToolDlg::OnDown() {
    const int index = GetSelectedItemIndex(true);
    // The last row, rows - 1, cannot move down.
    if (index < 0 || GetSelectedRow(false) == m_Grid.GetRowCount() - 1)
        return;
    CExternalToolArray& tools = m_pApp->m_arrExternalTools;
    CExternalTool* moved = tools[index];
    tools[index] = tools[index + 1];
    tools[index + 1] = moved;
    RefreshGrid();
    // The tool now sits at array index index + 1, which is row index + 2; index 0 (row 1) ends in
    // row 2.
    SelectRow(index + 2);
    UpdateControls();
}

void CExternalToolDlg::OnBrowse() {
    CFileDialogST dialog(TRUE, "Open file", nullptr, OFN_OVERWRITEPROMPT, kExecutableFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strCommand = SingleLine(dialog.GetPathName());
    // Filling the controls raises their change notifications; the flag mutes those, and the single
    // OnEdit call below saves all fields once.
    m_bLoading = true;
    UpdateData(FALSE);
    m_bLoading = false;
    OnEdit();
}

void CExternalToolDlg::OnDestroy() {
    // Stored before the base OnDestroy writes the grid's layout to the profile.
    WriteProfileInt("SelectedRow", GetSelectedRow(false));
    CBasedGridDlg::OnDestroy();
}
