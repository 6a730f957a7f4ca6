// Makes every standard control of one user-interface thread cool by its window class,
// without changes to the dialogs that own them: the thread's existing windows are walked
// once, and two thread hooks pick up windows that appear later and let go of windows
// that are destroyed. One organizer serves one thread; a thread has at most one.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

// Makes a new cool combo box, not yet on a window. The combo box belongs to a library
// above this one, which registers its maker at start-up; without it no "ComboBox" is
// made cool.
using OXCoolComboBoxMaker = CWnd* (*)();
void OXRegisterCoolComboBoxMaker(OXCoolComboBoxMaker pfnMaker);

class COXCoolControlOrganizer {
public:
    // Why a window looked at was not made cool.
    enum ExclusionReason : DWORD {
        excludedHasObject = 1,
        excludedRefused = 2,
        excludedNotCreated = 3,
        excludedComboEdit = 4,
    };

    COXCoolControlOrganizer() = default;
    virtual ~COXCoolControlOrganizer();
    COXCoolControlOrganizer(const COXCoolControlOrganizer&) = delete;
    COXCoolControlOrganizer& operator=(const COXCoolControlOrganizer&) = delete;

    BOOL AttachAllInThread(DWORD dwThreadID);
    BOOL DetachAll();
    // Null detaches every control.
    BOOL Detach(HWND hWnd);

    virtual BOOL AttachControl(HWND hWnd, LPCTSTR lpszClassName);
    virtual CWnd* CreateCoolControl(HWND hWnd, LPCTSTR lpszClassName);

    BOOL IsAttached(HWND hWnd) const;
    BOOL IsExcluded(HWND hWnd) const;
    // The reason a window was excluded, 0 when it was not.
    DWORD GetExclusionReason(HWND hWnd) const;
    // The cool object on an attached window, or null.
    CWnd* GetCoolControl(HWND hWnd) const;
    DWORD GetThreadID() const { return m_dwThreadID; }
    HHOOK GetGetMessageHook() const { return m_hGetMessageHook; }
    static HHOOK GetProcessCBTHook();
    static HHOOK GetProcessGetMessageHook();

protected:
    BOOL AttachWindow(HWND hWnd);
    void AttachWindowTree(HWND hWnd);

private:
    static LRESULT CALLBACK CBTHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK GetMessageHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    CMap<HWND, HWND, CWnd*, CWnd*> m_mapAttachedControls{10};
    CMap<HWND, HWND, DWORD, DWORD> m_mapExcludedControls{10};
    DWORD m_dwThreadID = 0;
    HHOOK m_hCBTHook = nullptr;
    HHOOK m_hGetMessageHook = nullptr;
};
