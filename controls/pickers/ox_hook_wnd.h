// Hooks that watch and handle the messages of a window without deriving from its class:
// each hook is chained in front of the window's own procedure, which is replaced once by
// a shared procedure; the map knows the first hook of each hooked window. A hook can
// also report when the mouse enters or leaves its window.
#pragma once

#include "afxwin.h"

// Posted to the hooked window when the mouse enters or leaves it.
constexpr UINT WM_OX_MOUSEENTER = 0x808A;
constexpr UINT WM_OX_MOUSELEAVE = 0x808B;

class COXHookWnd : public CObject {
    DECLARE_DYNCREATE(COXHookWnd)
public:
    COXHookWnd();
    ~COXHookWnd() override;
    COXHookWnd(const COXHookWnd&) = delete;
    COXHookWnd& operator=(const COXHookWnd&) = delete;

    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL HookWindow(HWND hWnd);
    virtual BOOL UnhookWindow();
    virtual BOOL StartMouseTracking();
    virtual void StopMouseTracking();

    BOOL HookWindow(CWnd* pWnd) { return HookWindow(pWnd ? pWnd->GetSafeHwnd() : nullptr); }
    // Passes the message the thread is handling now on along the chain.
    LRESULT Default();
    BOOL IsHooked() const { return m_hWndHooked != nullptr; }
    HWND GetHookedWnd() const { return m_hWndHooked; }
    BOOL IsMouseInside() const { return m_bMouseInside; }

protected:
    void CheckMouse();

    HWND m_hWndHooked = nullptr;
    WNDPROC m_pOldWndProc = nullptr;
    COXHookWnd* m_pNext = nullptr;
    UINT_PTR m_nMouseTimer = 0;
    BOOL m_bMouseInside = FALSE;

    friend class COXHookWndMap;
};

// The first hook of each hooked window; one for the program.
class COXHookWndMap : private CMapPtrToPtr {
public:
    static COXHookWndMap& Instance();

    COXHookWnd* Lookup(HWND hWnd);
    void Add(HWND hWnd, COXHookWnd* pHook);
    void Remove(COXHookWnd* pHook);
    void RemoveAll(HWND hWnd);

    // The procedure of every hooked window.
    static LRESULT CALLBACK HookWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    COXHookWndMap() = default;
};
