// The keyboard shortcuts of a frame-window application, made editable: the accelerator
// tables of the main frame and of each document template are copied into tables the
// user changes (add, remove, look up by key or by command), then built into new tables
// and put into the frame, the templates and the open child frames. The edited tables are
// kept as one binary registry value, "AcceleratorsState". Two static operations turn a
// shortcut into display text ("Shift+Ctrl+F5") and back.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

class CDocTemplate;

// One editable table: its accelerators in table order and the template it belongs to
// (NULL for the main frame's own table).
struct _tagOXACCELTABLE {
    _tagOXACCELTABLE() = default;
    _tagOXACCELTABLE(const _tagOXACCELTABLE& other) { *this = other; }
    _tagOXACCELTABLE& operator=(const _tagOXACCELTABLE& other) {
        if (this != &other) {
            m_accelerators.Copy(other.m_accelerators);
            m_pDocTemplate = other.m_pDocTemplate;
        }
        return *this;
    }

    CArray<ACCEL, ACCEL&> m_accelerators;
    CDocTemplate* m_pDocTemplate = nullptr;
};
using OXACCELTABLE = _tagOXACCELTABLE;

// Tables go into an archive as the organizer stores them: the accelerator count, then
// each accelerator's flags, key and command.
template <> void SerializeElements<_tagOXACCELTABLE>(CArchive& ar, _tagOXACCELTABLE* pElements, INT_PTR nCount);

class COXShortkeysOrganizer : public CObject {
public:
    COXShortkeysOrganizer();
    ~COXShortkeysOrganizer() override;

    static CString GetAccelText(ACCEL accel);
    static BOOL ParseAccelText(LPCTSTR lpszText, ACCEL& accel);
    // Whether two accelerators stand for the same keystroke (FNOINVERT does not count).
    static BOOL IsSameKey(BYTE fVirt1, WORD key1, BYTE fVirt2, WORD key2);

    virtual BOOL Attach(CFrameWnd* pFrameWnd, BOOL bBuildTables = TRUE);
    virtual BOOL Detach();
    virtual void SerializeAccelTable(CArchive& ar, OXACCELTABLE& table);
    void Serialize(CArchive& ar) override;

    BOOL IsAttached() const { return m_pFrameWnd != nullptr; }
    CFrameWnd* GetFrameWnd() const { return m_pFrameWnd; }

    BOOL BuildAccelTables();
    BOOL AddAccelTable(HACCEL hAccel, CDocTemplate* pDocTemplate);
    OXACCELTABLE* FindAccelTable(CDocTemplate* pDocTemplate);
    OXACCELTABLE* FindRemovedAccelTable(CDocTemplate* pDocTemplate);
    CArray<OXACCELTABLE, OXACCELTABLE&>* GetAccelTables() { return &m_accelTables; }

    WORD FindCommand(BYTE fVirt, WORD key, CDocTemplate* pDocTemplate);
    WORD FindRemovedCommand(BYTE fVirt, WORD key, CDocTemplate* pDocTemplate);
    BOOL FindAccelerators(WORD cmd, CDocTemplate* pDocTemplate, CArray<ACCEL, ACCEL&>& result);
    BOOL FindRemovedAccelerators(WORD cmd, CDocTemplate* pDocTemplate, CArray<ACCEL, ACCEL&>& result);
    void FindAllAccelerators(BYTE fVirt, WORD key, CArray<ACCEL, ACCEL&>& result);
    void FindAllRemovedAccelerators(BYTE fVirt, WORD key, CArray<ACCEL, ACCEL&>& result);

    BOOL AddAccelerator(BYTE fVirt, WORD key, WORD cmd, CDocTemplate* pDocTemplate, BOOL bReplace = FALSE);
    BOOL AddAccelerator(ACCEL accel, CDocTemplate* pDocTemplate, BOOL bReplace = FALSE);
    BOOL RemoveAccelerator(BYTE fVirt, WORD key, WORD cmd, CDocTemplate* pDocTemplate);
    BOOL RemoveAccelerator(ACCEL accel, CDocTemplate* pDocTemplate);
    // Moves every accelerator of the command from the template's table to its removed
    // table; FALSE when none was there (or the organizer is detached, or no table).
    BOOL RemoveAllAccelerators(WORD cmd, CDocTemplate* pDocTemplate);

    HACCEL CreateAccelTable(CDocTemplate* pDocTemplate);
    BOOL ApplyAccelTables();

    BOOL SaveState(LPCTSTR lpszProfileName);
    BOOL LoadState(LPCTSTR lpszProfileName, BOOL bApply = TRUE);

protected:
    using TableArray = CArray<OXACCELTABLE, OXACCELTABLE&>;

    static OXACCELTABLE* FindTable(TableArray& tables, CDocTemplate* pDocTemplate);
    static WORD FindCommandIn(TableArray& tables, BYTE fVirt, WORD key, CDocTemplate* pDocTemplate);
    static BOOL FindAcceleratorsIn(TableArray& tables, WORD cmd, CDocTemplate* pDocTemplate,
                                   CArray<ACCEL, ACCEL&>& result);
    static void FindAllIn(TableArray& tables, BYTE fVirt, WORD key, CArray<ACCEL, ACCEL&>& result);
    // The main window of this thread, when it is a multiple-document frame and the
    // attached frame: only then do the templates' tables belong to it.
    BOOL IsMainMDIFrame() const;
    // Moves entry nIndex of the template's table to the template's removed table.
    void MoveToRemoved(OXACCELTABLE* pTable, INT_PTR nIndex, CDocTemplate* pDocTemplate);

    CFrameWnd* m_pFrameWnd = nullptr;
    TableArray m_accelTables;
    CArray<HACCEL, HACCEL> m_createdHandles;
    TableArray m_removedTables;
};
