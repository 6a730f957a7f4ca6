// The skinned application: it owns the skin schemes by name and names the current one,
// which every skinned toolkit window paints with. Switching the scheme lays out and
// repaints the main window, its descendants and its floating mini frames.
#pragma once

#include "afxcoll.h"
#include "afxwin.h"
#include "toolkit/decor/skin.h"

class COXSkinnedApp : public CWinApp {
    DECLARE_DYNCREATE(COXSkinnedApp)
public:
    // Makes the Classic, XP and 2003 schemes and starts in "Office XP".
    explicit COXSkinnedApp(LPCTSTR lpszAppName = nullptr);
    ~COXSkinnedApp() override;

    // The schemes go with the program's last window, while the window system they
    // release their theme handles and hooks to is still there.
    int ExitInstance() override;

    // Enters the scheme under its name; a scheme it replaces is deleted, unless it is
    // the same object.
    void AddSkin(COXSkin* pSkin);
    // Takes the entry out; the caller owns the scheme from then on.
    BOOL RemoveSkin(LPCTSTR lpszName);
    COXSkin* GetSkin(LPCTSTR lpszName) const;
    COXSkin* GetCurrentSkin() const { return m_pCurrentSkin; }
    // FALSE, and no current scheme, when the name is not registered.
    BOOL SetCurrentSkin(LPCTSTR lpszName);
    BOOL SetCurrentSkin(COXSkin* pSkin);

    // The run-time class of the docking library's floating mini frames, which a scheme
    // switch refreshes; the docking library names it at start-up.
    static void SetMiniFrameClass(CRuntimeClass* pClass) { s_pMiniFrameClass = pClass; }

private:
    static void UpdateWindow(CWnd* pWnd);
    void DeleteSkins();

    CMapStringToPtr m_mapSkins{10};
    COXSkin* m_pCurrentSkin = nullptr;
    static CRuntimeClass* s_pMiniFrameClass;
};

// The current scheme of the application, or NULL when the application is no skinned one
// or has none.
COXSkin* GetCurrentSkin();

// The element skin a window paints with: the current scheme's, else the window's own
// Classic one, made on first need and kept in pOwn (the window deletes it).
template <typename Element, typename Classic>
Element* GetElementSkin(Element* (COXSkin::*pGetter)() const, Element*& pOwn) {
    if (COXSkin* pSkin = GetCurrentSkin())
        return (pSkin->*pGetter)();
    if (pOwn == nullptr)
        pOwn = new Classic;
    return pOwn;
}
