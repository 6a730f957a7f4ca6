// Tips for edits and combo boxes: an edit whose text does not fit its field shows the
// whole text over the field while the mouse rests on it, and a helper gives a combo box
// the tip that fits its kind (the edit's for a drop-down combo, the field's for a
// drop-down list).
#pragma once

#include "afxwin.h"
#include "toolkit/edits/item_tip.h"

// The tip of a single-line edit: its text, when the field cuts it off. Passwords and
// multi-line edits never tip.
class COXEditTip : public COXBaseItemTip<CEdit> {
    DECLARE_DYNAMIC(COXEditTip)
  public:
    void GetItemTipInfo(ItemTipRecord* pRecord) override;
};

class COXComboBoxTipHelper : public CObject {
    DECLARE_DYNAMIC(COXComboBoxTipHelper)
  public:
    COXComboBoxTipHelper() = default;
    ~COXComboBoxTipHelper() override;

    // FALSE when the combo is of neither kind (a simple combo) or its edit already
    // belongs to an object that is no edit.
    BOOL Attach(CComboBox* pCombo);
    void Detach();
    BOOL IsAttached() const { return m_pCombo != nullptr; }

    COXEditTip& GetEditTip() { return m_editTip; }
    COXComboBoxTip& GetComboTip() { return m_comboTip; }

  private:
    CComboBox* m_pCombo = nullptr;
    CEdit m_edit; // the combo's edit, when no object of the program holds it
    COXEditTip m_editTip;
    COXComboBoxTip m_comboTip;
};
