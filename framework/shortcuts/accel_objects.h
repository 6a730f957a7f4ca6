// Key chords and the commands that carry them, and the names of keys as the shortcut
// editor shows them ("Ctrl+Shift+S").
#pragma once

#include <afx.h>
#include <afxwin.h>

#include "platform/user/accelerator.h"

// One key chord: the accelerator flags (FVIRTKEY, FSHIFT, FCONTROL, FALT), the virtual
// key (0: none) and whether the user may remove it.
class CAccelsOb : public CObject {
public:
    CAccelsOb() = default;
    CAccelsOb(const CAccelsOb& other);
    CAccelsOb(BYTE fVirt, WORD key, bool locked = false);
    explicit CAccelsOb(const ACCEL& accel);
    CAccelsOb& operator=(const CAccelsOb& other);

    // "Ctrl+Alt+Shift+<key>"; empty for key 0.
    void GetString(CString& text) const;
    bool IsEqual(WORD key, bool ctrl, bool alt, bool shift) const;
    // The chord as one word: key in bits 0-15, flags in 16-23, 1 (locked) or 2 in 24-31.
    DWORD GetData() const;
    void SetData(DWORD data);

    BYTE m_cVirt = 0;
    WORD m_wKey = 0;
    bool m_bLocked = false;
};

using CAccelsList = CTypedPtrList<CPtrList, CAccelsOb*>;

// One command with its chords, which it owns.
class CCmdAccelOb : public CObject {
public:
    CCmdAccelOb();
    CCmdAccelOb(WORD id, LPCTSTR name);
    CCmdAccelOb(BYTE fVirt, WORD id, WORD key, LPCTSTR name, bool locked);
    CCmdAccelOb(const CCmdAccelOb&) = delete;
    ~CCmdAccelOb() override;
    CCmdAccelOb& operator=(const CCmdAccelOb& other);

    // Id 0, name "Empty command", no chords.
    void Reset();
    // Deletes every chord that is not locked.
    void DeleteUserAccel();
    void Add(BYTE fVirt, WORD key, bool locked);
    // Takes ownership of the chord.
    void Add(CAccelsOb* accel);

    WORD m_wIDCommand = 0;
    CString m_szCommand;
    CAccelsList m_Accels;
};

// The name of a virtual key ("F1", "A", ";"); NULL for a key without a name.
LPCTSTR GetKeyName(WORD key);
// The name of a modifier flag (FCONTROL "Ctrl", FALT "Alt", FSHIFT "Shift").
LPCTSTR GetModifierName(BYTE flag);
// The chord's text; true when it is not empty.
bool GetAccelText(BYTE fVirt, WORD key, CString& text);
bool GetAccelText(const ACCEL& accel, CString& text);
