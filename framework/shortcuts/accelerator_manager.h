// The main frame's keyboard shortcuts as a model the user can edit: commands by name,
// their chords, the frame's accelerator table rebuilt from them, and the user's chords
// kept in "Users_Shortcuts.shortcuts" in the program folder.
#pragma once

#include <afx.h>
#include <afxwin.h>

#include <vector>

#include "framework/shortcuts/accel_objects.h"

using CMapWordToCmdAccel = CMap<WORD, WORD, CCmdAccelOb*, CCmdAccelOb*>;

class CAcceleratorManager : public CObject {
public:
    CAcceleratorManager();
    CAcceleratorManager(const CAcceleratorManager&) = delete;
    ~CAcceleratorManager() override;
    CAcceleratorManager& operator=(const CAcceleratorManager& other);

    // Records the frame whose table the manager replaces; auto-save stays off.
    void Initialize(CFrameWnd* frame, bool autoSave);

    bool AddCommandAccel(BYTE fVirt, WORD id, WORD key, LPCTSTR name, bool locked);
    // Registers every chord of the frame's accelerator table bound to the command.
    bool AddCommandFromTable(WORD id, LPCTSTR name, bool locked);
    void AddCommand(WORD id, LPCTSTR name);
    bool DeleteEntry(WORD id);
    bool DeleteEntry(LPCTSTR name);

    // Rebuilds the frame's accelerator table from the model.
    bool UpdateWndTable();

    bool CreateDefaultTable();
    bool ResetToDefault();

    bool Write();
    void Load(HKEY root, LPCTSTR keyText);
    // Where `Write` and `Load` keep the user's chords: the program folder's shortcut file.
    CString ShortcutFilePath() const;
    bool Reload();
    bool SetRegistryKey(HKEY root, LPCTSTR keyText);
    bool GetRegistryKey(HKEY* root, CString* keyText) const;

    bool IsDefaultTableSaved() const { return m_bDefaultTableSaved; }
    bool IsEmpty() const { return m_mapAccelString.IsEmpty() != FALSE; }

    // The shortcut file's words (version, count, words, trailing block) for the model.
    std::vector<BYTE> GetFileBytes() const;
    // Applies a shortcut file's bytes: the whole file is checked first, and a file that
    // fails a check changes no chord. The frame's table is rebuilt in every case.
    void LoadFileBytes(const BYTE* data, size_t size);

    CFrameWnd* m_pWndConnected = nullptr;
    CMapStringToWord m_mapAccelString;
    CMapWordToCmdAccel m_mapAccelTable;
    CMapWordToCmdAccel m_mapAccelTableSaved;
    bool m_bDefaultTableSaved = false;
    HKEY m_hRegKey = HKEY_CURRENT_USER;
    CString m_szRegKey;
    bool m_bAutoSave = false;

private:
    static void DeleteCommands(CMapWordToCmdAccel& table);
    static void CopyCommands(const CMapWordToCmdAccel& from, CMapWordToCmdAccel& to);
};
