/*
 * Drives the shortcut editor: the helper keeps pointers to the dialog's four controls and to the
 * manager being edited. It fills the command list from the manager's name-to-id map and the chord
 * list from the selected command, and it applies Assign, Remove and Reset All directly to the
 * manager's objects. The dialog binds the controls in DoDataExchange, hands them to the helper in
 * OnInitDialog, and forwards each button and selection change to it. SetManager and SetControls
 * must come before any other helper call, since every method dereferences those pointers without
 * checking them.
 */
#include "framework/shortcuts/accel_map_dlg.h"

#include "framework/app/based_app.h"
#include "framework/app/message_boxes.h"
#include "framework/shortcuts/accel_resources.h"

// Always succeeds; the helper does not own the manager.
bool CAccelDlgHelper::SetManager(CAcceleratorManager* manager) {
    m_pManager = manager;
    return true;
}

bool CAccelDlgHelper::SetControls(CKeyboardEdit* keyEdit, CAccelListBox* currentKeys, CListBox* commands,
                                  CStatic* affectedTo) {
    m_pKeyEdit = keyEdit;
    m_pCurrentKeys = currentKeys;
    m_pCommands = commands;
    m_pAffectedTo = affectedTo;
    return true;
}

void CAccelDlgHelper::InitialSetup() {
    m_pCommands->ResetContent();
    m_pAffectedTo->SetWindowText("");
    // Each command row shows the command's name and carries its id as item data.
    for (POSITION pos = m_pManager->m_mapAccelString.GetStartPosition(); pos;) {
        CString name;
        WORD id = 0;
        m_pManager->m_mapAccelString.GetNextAssoc(pos, name, id);
        const int index = m_pCommands->AddString(name);
        if (index >= 0)
            m_pCommands->SetItemData(index, id);
    }
    // Selects the first command and loads its chords; on an empty list SetCurSel fails and the
    // chord list is left as it was.
    if (m_pCommands->SetCurSel(0) != LB_ERR)
        Selchange();
}

void CAccelDlgHelper::AddChordItem(CAccelsOb* accel) {
    CString text;
    accel->GetString(text);
    // The row's data is the chord object owned by the command, so Remove can later find it by
    // pointer.
    const int index = m_pCurrentKeys->AddString(text);
    if (index >= 0)
        m_pCurrentKeys->SetItemData(index, reinterpret_cast<DWORD_PTR>(accel));
}

CCmdAccelOb* CAccelDlgHelper::SelectedCommand() const {
    const int selected = m_pCommands->GetCurSel();
    if (selected == LB_ERR)
        return nullptr;
    // Ids fit in a WORD, so the low word of the item data is the command id.
    const WORD id = LOWORD(m_pCommands->GetItemData(selected));
    CCmdAccelOb* command = nullptr;
    // A failed lookup leaves command null, which the callers treat as no selection.
    m_pManager->m_mapAccelTable.Lookup(id, command);
    return command;
}

void CAccelDlgHelper::Selchange() {
    if (m_pCommands->GetCurSel() == LB_ERR)
        return;
    // The chord list is rebuilt for the new command, and any half-typed chord is cleared.
    m_pCurrentKeys->ResetContent();
    if (CCmdAccelOb* command = SelectedCommand()) {
        for (POSITION pos = command->m_Accels.GetHeadPosition(); pos;)
            AddChordItem(command->m_Accels.GetNext(pos));
    }
    m_pKeyEdit->ResetKey();
}

void CAccelDlgHelper::Assign() {
    WORD key = 0;
    bool ctrl = false, alt = false, shift = false;
    if (!m_pKeyEdit->GetKey(key, ctrl, alt, shift))
        return;
    // A key the editor cannot name is never assigned.
    if (!GetKeyName(key))
        return;
    // Every command in the list is searched, not only the selected one. If any command already
    // uses the chord, its name goes into the affected-to label, the chord text is selected in the
    // edit box, and nothing is added.
    for (int item = 0; item < m_pCommands->GetCount(); ++item) {
        CCmdAccelOb* command = nullptr;
        if (!m_pManager->m_mapAccelTable.Lookup(LOWORD(m_pCommands->GetItemData(item)), command))
            continue;
        for (POSITION pos = command->m_Accels.GetHeadPosition(); pos;) {
            if (command->m_Accels.GetNext(pos)->IsEqual(key, ctrl, alt, shift)) {
                m_pAffectedTo->SetWindowText(command->m_szCommand);
                m_pKeyEdit->SetSel(0, -1);
                m_pKeyEdit->SendMessage(EM_SCROLLCARET);
                return;
            }
        }
    }
    CCmdAccelOb* command = SelectedCommand();
    if (!command)
        return;
    // FVIRTKEY is always set because the key is a virtual key code; for example, Ctrl+Shift+F5
    // gives FVIRTKEY|FCONTROL|FSHIFT with key VK_F5.
    BYTE flags = FVIRTKEY;
    if (ctrl)
        flags |= FCONTROL;
    if (alt)
        flags |= FALT;
    if (shift)
        flags |= FSHIFT;
    // The command takes ownership through Add, and the list row only points at the chord.
    auto* accel = new CAccelsOb(flags, key);
    command->Add(accel);
    AddChordItem(accel);
    m_pKeyEdit->ResetKey();
}

void CAccelDlgHelper::Remove() {
    const int selectedKey = m_pCurrentKeys->GetCurSel();
    const int selectedCommand = m_pCommands->GetCurSel();
    if (selectedKey == LB_ERR || selectedCommand == LB_ERR)
        return;
    CCmdAccelOb* command = nullptr;
    if (!m_pManager->m_mapAccelTable.Lookup(LOWORD(m_pCommands->GetItemData(selectedCommand)), command)) {
        ErrorMessage("internal error (CAccelDlgHelper::Remove : Lookup failed)");
        return;
    }
    auto* accel = reinterpret_cast<CAccelsOb*>(m_pCurrentKeys->GetItemData(selectedKey));
    // The row's pointer must still be in the command's list; if it is not, the rows and the model
    // disagree and nothing is removed.
    POSITION found = command->m_Accels.Find(accel);
    if (!found) {
        ErrorMessage("internal error (CAccelDlgHelper::Remove : pAccel unavailable)");
        return;
    }
    if (accel->m_bLocked) {
        ErrorMessage("Unable to remove this\naccelerator (Locked)");
        return;
    }
    // The chord is unlinked from the command and freed, and then its row is dropped.
    command->m_Accels.RemoveAt(found);
    delete accel;
    m_pCurrentKeys->DeleteString(selectedKey);
    m_pKeyEdit->ResetKey();
    m_pAffectedTo->SetWindowText("");
}

// Restores the defaults in the manager and then rebuilds both lists, which also reselects the
// first command.
void CAccelDlgHelper::ResetAll() {
    m_pManager->ResetToDefault();
    InitialSetup();
}

BEGIN_MESSAGE_MAP(CAccelMapDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_ACCEL_ASSIGN, &CAccelMapDlg::OnAssign)
    ON_BN_CLICKED(IDC_ACCEL_REMOVE, &CAccelMapDlg::OnRemove)
    ON_BN_CLICKED(IDC_ACCEL_RESET_ALL, &CAccelMapDlg::OnResetAll)
    ON_LBN_SELCHANGE(IDC_ACCEL_COMMANDS, &CAccelMapDlg::OnSelchangeCommands)
END_MESSAGE_MAP()

CAccelMapDlg::CAccelMapDlg(CAcceleratorManager* manager, CWnd* parent)
    : CBaseDlg(IDD_ACCEL_MAP, parent), m_pManager(manager) {
    m_strName = "CAccelMapDlg";
}

void CAccelMapDlg::DoDataExchange(CDataExchange* dx) {
    CBaseDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_ACCEL_AFFECTED_TO, m_cAffectedTo);
    DDX_Control(dx, IDC_ACCEL_NEW_KEY, m_cKeyEdit);
    DDX_Control(dx, IDC_ACCEL_CURRENT_KEYS, m_cCurrentKeys);
    DDX_Control(dx, IDC_ACCEL_COMMANDS, m_cCommands);
}

BOOL CAccelMapDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // Without a manager the dialog closes at once.
    if (!m_pManager) {
        EndDialog(IDCANCEL);
        return FALSE;
    }
    ModifyStyle(0, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    m_helper.SetManager(m_pManager);
    m_helper.SetControls(&m_cKeyEdit, &m_cCurrentKeys, &m_cCommands, &m_cAffectedTo);
    // An empty manager leaves nothing to edit, so every editing control is disabled.
    if (!m_pManager->IsEmpty()) {
        m_helper.InitialSetup();
    } else {
        GetDlgItem(IDC_ACCEL_ASSIGN)->EnableWindow(FALSE);
        GetDlgItem(IDC_ACCEL_REMOVE)->EnableWindow(FALSE);
        GetDlgItem(IDC_ACCEL_RESET_ALL)->EnableWindow(FALSE);
        m_cKeyEdit.EnableWindow(FALSE);
    }
    // Reset All needs a saved default table to return to.
    if (!m_pManager->IsDefaultTableSaved())
        GetDlgItem(IDC_ACCEL_RESET_ALL)->EnableWindow(FALSE);
    CBasedApp* app = GetBasedApp();
    // The title is translated only when an application object exists.
    SetWindowText(app ? app->TranslateUiText("Accel Editor") : CString("Accel Editor"));
    return TRUE;
}

void CAccelMapDlg::OnAssign() {
    // The controls are read before Assign and refreshed after it.
    UpdateData(TRUE);
    m_helper.Assign();
    UpdateData(FALSE);
}

void CAccelMapDlg::OnRemove() {
    m_helper.Remove();
    UpdateData(FALSE);
}

void CAccelMapDlg::OnResetAll() { m_helper.ResetAll(); }

void CAccelMapDlg::OnSelchangeCommands() {
    m_helper.Selchange();
    UpdateData(FALSE);
}
