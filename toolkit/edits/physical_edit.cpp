/*
 * Adds a unit of measure to the numeric edit. A caller-supplied table names each unit and gives
 * its conversion coefficients, and the number is always held in the current unit. The unit's name
 * sits among the right literals, just before the mask suffix, and AdjustLiterals puts it back
 * whenever the numeric edit rebuilds them for the sign. A popup menu offers one command per unit,
 * and choosing one converts the shown number into that unit.
 */
#include "toolkit/edits/physical_edit.h"

#include "afxdlgs.h"

IMPLEMENT_DYNAMIC(COXPhysicalEdit, COXNumericEdit)

BEGIN_MESSAGE_MAP(COXPhysicalEdit, COXNumericEdit)
    ON_COMMAND_RANGE(COXPhysicalEdit::kFirstUnitCommand, 0xFFFF, &COXPhysicalEdit::OnUnitCommand)
END_MESSAGE_MAP()

COXPhysicalEdit::COXPhysicalEdit() = default;

// An invalid table leaves the control without units, menu or unit text. An unresolvable unit falls
// back to the table's default.
COXPhysicalEdit::COXPhysicalEdit(const PhysicalUnitTable* pTable, int nUnit, BOOL bShowUnit) {
    if (!IsValidTable(pTable))
        return;
    m_pTable = pTable;
    m_nUnit = ResolveUnit(nUnit);
    if (!IsValidUnit(m_nUnit))
        m_nUnit = pTable->nDefaultUnit;
    if (m_menuUnits.CreatePopupMenu()) {
        for (int i = 0; i < pTable->nUnitCount; ++i)
            m_menuUnits.AppendMenu(MF_STRING, kFirstUnitCommand + static_cast<UINT>(i), pTable->ppszUnitNames[i]);
        SetDropDownMenu(&m_menuUnits);
    }
    ShowUnit(bShowUnit);
}

COXPhysicalEdit::~COXPhysicalEdit() {
    SetDropDownMenu(nullptr);
    m_menuUnits.DestroyMenu();
}

BOOL COXPhysicalEdit::IsValidTable(const PhysicalUnitTable* pTable) {
    if (!pTable || pTable->nUnitCount <= 0 || !pTable->ppszUnitNames || !pTable->pConversion ||
        pTable->nDefaultUnit < 0 || pTable->nDefaultUnit >= pTable->nUnitCount)
        return FALSE;
    for (int i = 0; i < pTable->nUnitCount; ++i)
        if (!pTable->ppszUnitNames[i] || pTable->pConversion[i].b == 0)
            return FALSE;
    return TRUE;
}

double COXPhysicalEdit::ConvertValue(const PhysicalUnitConversion* pConversion, int nCount, double dValue,
                                     int nFromUnit, int nToUnit) {
    if (!pConversion || nFromUnit < 0 || nFromUnit >= nCount || nToUnit < 0 || nToUnit >= nCount ||
        pConversion[nToUnit].b == 0)
        return dValue;
    const PhysicalUnitConversion& from = pConversion[nFromUnit];
    const PhysicalUnitConversion& to = pConversion[nToUnit];
    // The value goes to a common base as (v + a) * b + c, then back out through the inverse for
    // the target unit. With the source at a 0, b 1, c 0 and the target at b 1000, 2500 becomes
    // 2.5. Bad indexes or a zero b return the value unchanged.
    const double base = (dValue + from.a) * from.b + from.c;
    return (base - to.c) / to.b - to.a;
}

double COXPhysicalEdit::ConvertValue(double dValue, int nFromUnit, int nToUnit) const {
    return ConvertValue(GetConversionTable(), GetUnitCount(), dValue, nFromUnit, nToUnit);
}

int COXPhysicalEdit::GetUnitCount() const { return m_pTable ? m_pTable->nUnitCount : 0; }
int COXPhysicalEdit::GetDefaultUnit() const { return m_pTable ? m_pTable->nDefaultUnit : -1; }
LPCTSTR const* COXPhysicalEdit::GetUnitNames() const { return m_pTable ? m_pTable->ppszUnitNames : nullptr; }
const PhysicalUnitConversion* COXPhysicalEdit::GetConversionTable() const {
    return m_pTable ? m_pTable->pConversion : nullptr;
}

BOOL COXPhysicalEdit::SetValue(double dValue, int nUnit) {
    nUnit = ResolveUnit(nUnit);
    if (!IsValidUnit(nUnit))
        return FALSE;
    const int nOldUnit = m_nUnit;
    // The unit changes before the numeric SetValue, because rebuilding the literals shows the unit
    // text of m_nUnit.
    m_nUnit = nUnit;
    // A value the numeric edit refuses keeps the old unit with the old number.
    if (!COXNumericEdit::SetValue(dValue)) {
        m_nUnit = nOldUnit;
        return FALSE;
    }
    return TRUE;
}

double COXPhysicalEdit::GetValue(int nUnit) const {
    const double dValue = COXNumericEdit::GetValue();
    nUnit = ResolveUnit(nUnit);
    if (nUnit == m_nUnit || !IsValidUnit(nUnit) || !IsValidUnit(m_nUnit))
        return dValue;
    return ConvertValue(dValue, m_nUnit, nUnit);
}

BOOL COXPhysicalEdit::ChooseUnit(int nUnit) {
    if (!IsValidUnit(nUnit) || !IsValidUnit(m_nUnit))
        return FALSE;
    // The shown number is converted into the new unit, then set, so the quantity stays the same.
    const double dConverted = GetValue(nUnit);
    if (!SetValue(dConverted, nUnit))
        return FALSE;
    SetCaretToNextInput(0);
    return TRUE;
}

void COXPhysicalEdit::OnUnitCommand(UINT nID) {
    const int nUnit = static_cast<int>(nID - kFirstUnitCommand);
    // Commands past the last unit are ignored.
    if (nUnit < GetUnitCount())
        ChooseUnit(nUnit);
}

CString COXPhysicalEdit::UnitText() const { return CString(" ") + m_pTable->ppszUnitNames[m_nUnit]; }

BOOL COXPhysicalEdit::ShowUnit(BOOL bShow) {
    bShow = bShow ? TRUE : FALSE;
    if (bShow == m_bUnitShown)
        return TRUE;
    if (!IsValidUnit(m_nUnit))
        return FALSE;
    CString maskPrefix, maskSuffix;
    SplitMask(maskPrefix, maskSuffix);
    const CString text = UnitText();
    // The unit text sits right before the mask suffix. To hide it, the same number of characters
    // in front of that point is erased, and less room than that is refused.
    const int index = static_cast<int>(m_arrRightLiterals.size()) - maskSuffix.GetLength();
    if (index < 0)
        return FALSE;
    if (bShow) {
        m_arrRightLiterals.insert(m_arrRightLiterals.begin() + index, static_cast<LPCTSTR>(text),
                                  static_cast<LPCTSTR>(text) + text.GetLength());
    } else {
        if (index < text.GetLength())
            return FALSE;
        m_arrRightLiterals.erase(m_arrRightLiterals.begin() + (index - text.GetLength()),
                                 m_arrRightLiterals.begin() + index);
    }
    m_bUnitShown = bShow;
    Update(-1);
    return TRUE;
}

void COXPhysicalEdit::AdjustLiterals() {
    // The numeric edit rebuilt the literals for the sign: the unit goes back in.
    if (m_bUnitShown) {
        // The flag is cleared first, since ShowUnit does nothing when the wanted state already
        // holds.
        m_bUnitShown = FALSE;
        ShowUnit(TRUE);
    }
}

void COXPhysicalEdit::ShowError(LPCTSTR pszText) {
    SetFocus();
    CString sMessage;
    LPCTSTR pszMessage = m_pTable ? m_pTable->pszErrorMessage : nullptr;
    // The table's message is either a string resource id or literal text. The given text fills its
    // "%1" before it is shown.
    if (pszMessage && IS_INTRESOURCE(pszMessage))
        sMessage.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(pszMessage)));
    else if (pszMessage)
        sMessage = pszMessage;
    CString sShown;
    LPCTSTR strings[] = {pszText ? pszText : ""};
    AfxFormatStrings(sShown, sMessage, strings, 1);
    AfxMessageBox(sShown, MB_ICONEXCLAMATION);
}

void DDX_PhysicalEdit(CDataExchange* pDX, int nIDC, double& dValue, int nUnit) {
    auto* pEdit = dynamic_cast<COXPhysicalEdit*>(pDX->m_pDlgWnd->GetDlgItem(nIDC));
    if (!pEdit)
        return;
    if (pDX->m_bSaveAndValidate)
        dValue = pEdit->GetValue(nUnit);
    else
        pEdit->SetValue(dValue, nUnit);
}
