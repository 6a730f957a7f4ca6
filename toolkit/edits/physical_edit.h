// A numeric edit for a physical quantity in one of several units of the same kind: the
// drop button offers the units in a menu, and choosing one converts the shown value into
// it. The units, their names and conversions come from a table the creator owns.
#pragma once

#include "toolkit/edits/drop_edit.h"
#include "toolkit/edits/numeric_edit.h"

// A value v in a unit corresponds to the base quantity (v + a) * b + c.
struct PhysicalUnitConversion {
    double a;
    double b;
    double c;
};

struct PhysicalUnitTable {
    int nUnitCount;
    int nDefaultUnit;
    LPCTSTR const* ppszUnitNames;
    const PhysicalUnitConversion* pConversion;
    // A string resource id (MAKEINTRESOURCE) or a text; "%1" stands for the input.
    LPCTSTR pszErrorMessage;
};

class COXPhysicalEdit : public COXDropEdit<COXNumericEdit> {
    DECLARE_DYNAMIC(COXPhysicalEdit)
public:
    static constexpr UINT kFirstUnitCommand = 4095;

    COXPhysicalEdit();
    // A table that cannot convert (no units, a default unit outside them, a factor of 0)
    // is refused: the edit then has no units at all.
    COXPhysicalEdit(const PhysicalUnitTable* pTable, int nUnit = -1, BOOL bShowUnit = FALSE);
    ~COXPhysicalEdit() override;

    // FALSE, nothing changed, for a unit outside the table.
    BOOL SetValue(double dValue, int nUnit = -1);
    double GetValue(int nUnit = -1) const;
    int GetUnit() const { return m_nUnit; }
    BOOL ShowUnit(BOOL bShow);
    BOOL IsUnitShown() const { return m_bUnitShown; }
    // Converts into the unit chosen from the menu, as the menu does.
    BOOL ChooseUnit(int nUnit);

    virtual double ConvertValue(double dValue, int nFromUnit, int nToUnit) const;
    virtual int GetUnitCount() const;
    virtual int GetDefaultUnit() const;
    virtual LPCTSTR const* GetUnitNames() const;
    virtual const PhysicalUnitConversion* GetConversionTable() const;
    virtual void ShowError(LPCTSTR pszText);

    // The conversion rule for any table of nCount units; the value unchanged for a unit
    // outside it or a factor of 0.
    static double ConvertValue(const PhysicalUnitConversion* pConversion, int nCount, double dValue, int nFromUnit,
                               int nToUnit);
    static BOOL IsValidTable(const PhysicalUnitTable* pTable);

protected:
    void AdjustLiterals() override;
    BOOL IsValidUnit(int nUnit) const { return m_pTable && nUnit >= 0 && nUnit < m_pTable->nUnitCount; }
    int ResolveUnit(int nUnit) const { return nUnit == -1 ? GetDefaultUnit() : nUnit; }
    CString UnitText() const;

    afx_msg void OnUnitCommand(UINT nID);
    DECLARE_MESSAGE_MAP()

    int m_nUnit = -1;
    const PhysicalUnitTable* m_pTable = nullptr;
    BOOL m_bUnitShown = FALSE;
    CMenu m_menuUnits;
};

void DDX_PhysicalEdit(CDataExchange* pDX, int nIDC, double& dValue, int nUnit);
