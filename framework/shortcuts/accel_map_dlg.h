// The shortcut editor: every registered command, the chords of the selected one, a new
// chord typed by pressing it, Assign, Remove and Reset All. It edits the manager it is
// given; the caller hands it a copy and takes the copy over on OK.
#pragma once

#include <afxwin.h>

#include "framework/shortcuts/accel_controls.h"
#include "framework/shortcuts/accelerator_manager.h"
#include "framework/windows/base_dlg.h"

// The logic behind the editor's buttons.
class CAccelDlgHelper {
public:
    CAccelDlgHelper() = default;
    virtual ~CAccelDlgHelper() = default;

    bool SetManager(CAcceleratorManager* manager);
    bool SetControls(CKeyboardEdit* keyEdit, CAccelListBox* currentKeys, CListBox* commands, CStatic* affectedTo);
    void InitialSetup();
    void Selchange();
    void Assign();
    void Remove();
    void ResetAll();

private:
    CCmdAccelOb* SelectedCommand() const;
    // Lists the chord in the current-keys list, the chord as the item's data.
    void AddChordItem(CAccelsOb* accel);

    CAcceleratorManager* m_pManager = nullptr;
    CKeyboardEdit* m_pKeyEdit = nullptr;
    CAccelListBox* m_pCurrentKeys = nullptr;
    CListBox* m_pCommands = nullptr;
    CStatic* m_pAffectedTo = nullptr;
};

class CAccelMapDlg : public CBaseDlg {
public:
    CAccelMapDlg(CAcceleratorManager* manager, CWnd* parent);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnAssign();
    afx_msg void OnRemove();
    afx_msg void OnResetAll();
    afx_msg void OnSelchangeCommands();
    DECLARE_MESSAGE_MAP()

public:
    CStatic m_cAffectedTo;
    CKeyboardEdit m_cKeyEdit;
    CAccelListBox m_cCurrentKeys;
    CListBox m_cCommands;
    CAcceleratorManager* m_pManager;
    CAccelDlgHelper m_helper;
};
