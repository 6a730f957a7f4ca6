/*
 * Lets the user tick which columns of a grid dialog or grid form view are shown and pick its four
 * colours. Each public constructor copies the owner's colours into the dialog's own members
 * through the private constructor, and OnInitDialog builds the check list from the owner's column
 * arrays. The pickers and ticks only edit these copies. OnOK then writes the ticks into the
 * owner's visibility array and the colours into the owner's colour members, so a cancelled dialog
 * leaves the owner as it was. Each public constructor sets one owner pointer and leaves the other
 * null.
 */
#include "framework/windows/grid_setup_dlg.h"

#include "framework/windows/grid_dlg.h"
#include "framework/windows/grid_form_view.h"
#include "framework/windows/input_dlgs.h"

// The three buttons change only the dialog's copies; nothing reaches the owner before OK.
BEGIN_MESSAGE_MAP(CSetupBasesGridDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_GRID_SETUP_SHOW_ALL, &CSetupBasesGridDlg::OnShowAll)
    ON_BN_CLICKED(IDC_GRID_SETUP_HIDE_ALL, &CSetupBasesGridDlg::OnHideAll)
    ON_BN_CLICKED(IDC_GRID_SETUP_DEFAULT, &CSetupBasesGridDlg::OnDefault)
END_MESSAGE_MAP()

namespace {
// Icon resources of the Show all, Hide all and Default buttons, passed to SetUpIconButton.
constexpr UINT IDI_SHOW_ALL = 505;
constexpr UINT IDI_HIDE_ALL = 167;
constexpr UINT IDI_DEFAULT = 174;
// Automatic: the pickers start with no colour of their own.
constexpr COLORREF kAutomatic = static_cast<COLORREF>(-1);
}  // namespace

// Copies the grid dialog's colours now, so later picker changes do not touch that dialog until
// OnOK.
CSetupBasesGridDlg::CSetupBasesGridDlg(CBasedGridDlg* pOwner, CWnd* pParent)
    : CSetupBasesGridDlg(pParent, pOwner, nullptr, RecordGridColoursOf(*pOwner)) {}

// The same for a grid form view, which becomes the owner instead of a grid dialog.
CSetupBasesGridDlg::CSetupBasesGridDlg(CBaseGridFormView* pOwner, CWnd* pParent)
    : CSetupBasesGridDlg(pParent, nullptr, pOwner, RecordGridColoursOf(*pOwner)) {}

// All four pickers are built alike, each starting with kAutomatic as its own colour; the colour
// they show comes from the members through DoDataExchange.
CSetupBasesGridDlg::CSetupBasesGridDlg(CWnd* pParent, CBasedGridDlg* pGridDlg, CBaseGridFormView* pGridView,
                                       const RecordGridColours& colours)
    : CBaseDlg(IDD_GRID_SETUP, pParent), m_pGridDlg(pGridDlg), m_pGridView(pGridView),
      m_clrBackground(colours.background), m_clrTextBackground(colours.textBackground),
      m_clrTextForeground(colours.textForeground), m_clrGridLines(colours.gridLines),
      m_btnBackground(40, 4, kAutomatic, 18, 18, 26536, 26537),
      m_btnTextBackground(40, 4, kAutomatic, 18, 18, 26536, 26537),
      m_btnTextForeground(40, 4, kAutomatic, 18, 18, 26536, 26537),
      m_btnGridLines(40, 4, kAutomatic, 18, 18, 26536, 26537) {}

// Uses the grid dialog's titles when that owner is set and otherwise the view's, so one of the two
// pointers must be set.
const CStringArray& CSetupBasesGridDlg::OwnerColumns() const {
    return m_pGridDlg ? m_pGridDlg->m_arrColumnNames : m_pGridView->m_arrColumnNames;
}

// Returns a writable reference so OnOK can store the ticks straight into the owner's array.
CUIntArray& CSetupBasesGridDlg::OwnerVisible() const {
    return m_pGridDlg ? m_pGridDlg->m_arrColumnVisible : m_pGridView->m_arrColumnVisible;
}

void CSetupBasesGridDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOk);
    DDX_Control(pDX, IDC_GRID_SETUP_COLUMNS, m_lstColumns);
    DDX_Control(pDX, IDC_GRID_SETUP_BACKGROUND, m_btnBackground);
    DDX_Control(pDX, IDC_GRID_SETUP_TEXT_BACKGROUND, m_btnTextBackground);
    DDX_Control(pDX, IDC_GRID_SETUP_TEXT_FOREGROUND, m_btnTextForeground);
    DDX_Control(pDX, IDC_GRID_SETUP_GRID_LINES, m_btnGridLines);
    DDX_Control(pDX, IDC_GRID_SETUP_SHOW_ALL, m_btnShowAll);
    DDX_Control(pDX, IDC_GRID_SETUP_HIDE_ALL, m_btnHideAll);
    DDX_Control(pDX, IDC_GRID_SETUP_DEFAULT, m_btnDefault);
    // These exchanges come after the DDX_Control calls above, so each picker is already bound to
    // its control when its colour is exchanged.
    DDX_ColorPicker(pDX, IDC_GRID_SETUP_BACKGROUND, m_clrBackground);
    DDX_ColorPicker(pDX, IDC_GRID_SETUP_TEXT_BACKGROUND, m_clrTextBackground);
    DDX_ColorPicker(pDX, IDC_GRID_SETUP_TEXT_FOREGROUND, m_clrTextForeground);
    DDX_ColorPicker(pDX, IDC_GRID_SETUP_GRID_LINES, m_clrGridLines);
}

BOOL CSetupBasesGridDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    SetUpIconButton(m_btnCancel, IDI_CLOSE_CANCEL, "Close this dialog and cancel");
    SetUpIconButton(m_btnOk, IDI_SAVE_OK, "Apply");
    SetUpIconButton(m_btnShowAll, IDI_SHOW_ALL, "Show all columns");
    SetUpIconButton(m_btnHideAll, IDI_HIDE_ALL, "Hide all colums");
    SetUpIconButton(m_btnDefault, IDI_DEFAULT, "Set default settings");
    // Each list item carries its column's index as item data, and OnOK uses it to find the owner's
    // entry again, whatever position the list gives the item.
    const CStringArray& columns = OwnerColumns();
    const CUIntArray& visible = OwnerVisible();
    for (int i = 0; i < static_cast<int>(columns.GetSize()); ++i) {
        const int item = m_lstColumns.AddString(columns[i]);
        // A column with no visibility entry, or with an entry other than 1, starts unticked: three
        // titles with visibility {1, 0} give the ticks 1, 0, 0.
        m_lstColumns.SetCheck(item, i < visible.GetSize() && visible[i] == 1 ? 1 : 0);
        m_lstColumns.SetItemData(item, static_cast<DWORD_PTR>(i));
    }
    return TRUE;
}

void CSetupBasesGridDlg::TickAll(int check) {
    for (int i = 0; i < m_lstColumns.GetCount(); ++i)
        m_lstColumns.SetCheck(i, check);
}

void CSetupBasesGridDlg::OnShowAll() { TickAll(1); }

void CSetupBasesGridDlg::OnHideAll() { TickAll(0); }

// Ticks every column and takes the system window and window-text colours plus kDefaultGridLines;
// UpdateData(FALSE) shows them in the pickers, and the owner still changes only on OK.
void CSetupBasesGridDlg::OnDefault() {
    TickAll(1);
    m_clrBackground = ::GetSysColor(COLOR_WINDOW);
    m_clrTextBackground = ::GetSysColor(COLOR_WINDOW);
    m_clrTextForeground = ::GetSysColor(COLOR_WINDOWTEXT);
    m_clrGridLines = kDefaultGridLines;
    UpdateData(FALSE);
}

void CSetupBasesGridDlg::OnOK() {
    // The pickers hold the colours the user chose.
    UpdateData(TRUE);
    // Each list item's tick is written as 1 or 0 into the owner's entry named by its item data.
    CUIntArray& visible = OwnerVisible();
    for (int i = 0; i < m_lstColumns.GetCount(); ++i) {
        // An index outside the owner's columns throws.
        visible[static_cast<INT_PTR>(m_lstColumns.GetItemData(i))] = m_lstColumns.GetCheck(i) ? 1 : 0;
    }
    // Points at the four colour members of whichever owner is set, so one set of assignments
    // serves both kinds of owner.
    COLORREF* colours[4];
    if (m_pGridDlg) {
        colours[0] = &m_pGridDlg->m_clrBackground;
        colours[1] = &m_pGridDlg->m_clrTextBackground;
        colours[2] = &m_pGridDlg->m_clrTextForeground;
        colours[3] = &m_pGridDlg->m_clrGridLines;
    } else {
        colours[0] = &m_pGridView->m_clrBackground;
        colours[1] = &m_pGridView->m_clrTextBackground;
        colours[2] = &m_pGridView->m_clrTextForeground;
        colours[3] = &m_pGridView->m_clrGridLines;
    }
    *colours[0] = m_clrBackground;
    *colours[1] = m_clrTextBackground;
    *colours[2] = m_clrTextForeground;
    *colours[3] = m_clrGridLines;
    // CDialog::OnOK exchanges the data once more and ends the dialog with IDOK.
    CDialog::OnOK();
}
