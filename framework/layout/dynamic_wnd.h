// The resizable-layout mix-in: a window class inherits it beside its platform window
// class, registers its child controls with four percentages each, and every size
// change moves the children in one batch. It also keeps a minimum (and optional
// maximum) size, shows a size grip, keeps the redraw bits of the class style off while
// the user drags a border, and (the Ex form) keeps the window's placement in the profile.
#pragma once

#include <afxwin.h>

#include <map>

class cdxCSizeIconCtrl;
class cdxCDynamicLayoutInfo;

class cdxCDynamicWnd {
public:
    // Freedom bits: which directions the user may resize.
    enum Freedom { fdNone = 0, fdHoriz = 1, fdVert = 2, fdAll = 3 };
    // Flags: size grip, anti-flicker, let the window manager copy client bits on moves.
    enum Flags { flSizeIcon = 1, flAntiFlicker = 2, flSWPCopyBits = 4 };
    // How one axis of a control follows the window.
    enum Mode { mdNone = 0, mdResize = 1, mdRepos = 2, mdRelative = 3 };
    static constexpr UINT kSizeIconId = 0xEA20;
    static constexpr UINT_PTR kAntiFlickerTimer = 29028;
    static constexpr UINT kAntiFlickerPeriod = 120;

    // The edges' percentages (left, top, right, bottom) of one registered control.
    struct Percent {
        signed char left = 0, top = 0, right = 0, bottom = 0;
    };
    static void ModeToPercent(int mode, signed char& first, signed char& second);
    static Percent ModesToPercent(int horizontal, int vertical);

    struct Position {
        long left = 0, top = 0, right = 0, bottom = 0;
        Percent percent;
        SIZE minimum{0, 0};
        // Where the control goes for this layout pass.
        void Apply(CRect& rect, const cdxCDynamicLayoutInfo& info) const;
    };

    // One entry of a class's control table; the table ends at kind 0.
    struct ControlEntry {
        int kind;  // 1 = percentages, 2 = modes in the first two bytes, 0 = end
        UINT id;   // 0 = every child not yet registered
        signed char b1, b2, b3, b4;
    };

    cdxCDynamicWnd(int freedom, UINT flags);
    virtual ~cdxCDynamicWnd();
    cdxCDynamicWnd(const cdxCDynamicWnd&) = delete;
    cdxCDynamicWnd& operator=(const cdxCDynamicWnd&) = delete;

    virtual int GetControlCount() const { return static_cast<int>(m_controls.size()); }
    virtual CSize GetCurrentClientSize() const;
    virtual bool AddControl(HWND hWnd, const Position& position, bool repositionNow);
    virtual void Layout();
    virtual bool GetControlRect(HWND hWnd, UINT id, CRect& rect, const cdxCDynamicLayoutInfo& info);
    virtual bool RemoveControl(HWND hWnd);
    virtual void RestoreWindowPosition() {}
    virtual void StoreWindowPosition() {}
    virtual cdxCDynamicLayoutInfo* CreateLayoutInfo() const;
    virtual void StartAntiFlicker(bool edgeOnly);
    virtual const ControlEntry* GetControlTable(const ControlEntry* previous) const;

    bool AddControlByPercent(HWND hWnd, Percent percent, SIZE minimum = {0, 0}, bool repositionNow = true);
    bool AddControlByMode(HWND hWnd, int horizontal, int vertical, SIZE minimum = {0, 0}, bool repositionNow = true);
    int AddAllControls(Percent percent, bool overwrite = false, bool layout = true);
    bool RemoveControlAndRestore(HWND hWnd, bool restore = true);
    bool UpdateControlPosition(HWND hWnd);

    bool IsWindow() const;
    CWnd* Window() const { return m_pWnd; }
    int Freedom() const { return m_freedom; }
    // A dialog that must keep its designed size sets fdNone after construction.
    void SetFreedom(int freedom) { m_freedom = freedom; }
    UINT Flags() const { return m_flags; }
    CSize InitialClientSize() const { return m_initialSize; }
    CSize MinimumClientSize() const { return m_minimumSize; }
    void SetMinimumClientSize(CSize size) { m_minimumSize = size; }
    CSize MaximumClientSize() const { return m_maximumSize; }
    void SetMaximumClientSize(CSize size) { m_maximumSize = size; }
    cdxCSizeIconCtrl* SizeIcon() const { return m_pSizeIcon; }
    bool IsClassStyleChanged() const { return m_classStyleChanged; }
    bool IsDisabled() const { return m_disabled > 0; }
    bool UsesScrollPosition() const { return m_useScrollPos; }
    // The window rectangle's size minus the client size; (0, 0) when minimised.
    CSize GetBorderSize() const;
    // Grows the window about its centre (outer size).
    bool StretchWindow(CSize size);
    bool StretchWindow(int percent);

    // The window class calls these once its window exists and when it goes.
    void DoOnCreate(CWnd* pWnd, CSize initialClientSize);
    // The same with the window's present client size as its design size.
    void DoOnCreate(CWnd* pWnd);
    void DoOnDestroy();
    // Hooks the window classes forward after their default handling.
    void DoOnSize(UINT type, int cx, int cy);
    void DoOnSizing(UINT edge, LPRECT rect);
    void DoOnGetMinMaxInfo(MINMAXINFO* mmi);
    void DoOnTimer(UINT_PTR id);
    void DoOnParentNotify(UINT event, LPARAM data);

protected:
    bool m_useScrollPos = false;

private:
    CWnd* m_pWnd = nullptr;
    cdxCSizeIconCtrl* m_pSizeIcon = nullptr;
    bool m_classStyleChanged = false;
    int m_disabled = 0;
    DWORD m_savedClassStyle = 0;
    std::map<HWND, Position> m_controls;
    int m_freedom;
    UINT m_flags;
    CSize m_initialSize{0, 0};
    CSize m_minimumSize{0, 0};
    CSize m_maximumSize{0, 0};
    UINT m_sizeIconId = kSizeIconId;
    UINT_PTR m_timerId = 0;
};

// The engine with the window's placement kept in the profile section
// "WindowPositions\<name>".
class cdxCDynamicWndEx : public cdxCDynamicWnd {
public:
    cdxCDynamicWndEx(int freedom, UINT flags) : cdxCDynamicWnd(freedom, flags) {}
    void RestoreWindowPosition() override;
    void StoreWindowPosition() override;
    bool WriteWindowPosition(const CString& section);
    bool ReadWindowPosition(const CString& section, UINT flags);
    CString GetAutoPosSection() const;

    CString m_sAutoPosName;
};

// Writes and reads one placement record ("(valid)", "Left", "Right", "Top", "Bottom",
// "Visibility", "State") under a profile section; shared with the controls manager.
bool WriteWindowPlacementRecord(CWnd* pWnd, const CString& section);
bool ReadWindowPlacementRecord(CWnd* pWnd, const CString& section, UINT flags);
// Grows a window about its centre by size: halves to the left and top, the rest right
// and bottom.
bool StretchWindowBy(CWnd* pWnd, CSize size);

// The sizes of one layout pass.
class cdxCDynamicLayoutInfo : public CObject {
    DECLARE_DYNAMIC(cdxCDynamicLayoutInfo)
public:
    cdxCDynamicLayoutInfo() = default;
    ~cdxCDynamicLayoutInfo() override = default;
    bool IsUnchanged() const {
        return m_delta.cx == 0 && m_delta.cy == 0 && (!m_useScrollPos || (m_scrollPos.x == 0 && m_scrollPos.y == 0));
    }
    CSize m_current{0, 0};
    CSize m_initial{0, 0};
    CSize m_delta{0, 0};
    int m_controlCount = 0;
    CPoint m_scrollPos{0, 0};
    bool m_useScrollPos = false;
};

// The message handlers every layout window class shares: the platform class's default
// handling runs first, then the engine's hook; on WM_DESTROY the engine lets go of the
// window first, and so does DestroyWindow. A class declares them with
// DECLARE_DYNAMIC_LAYOUT_HANDLERS() (and DestroyWindow as an override), maps them with
// ON_DYNAMIC_LAYOUT_MESSAGES() (plus ON_WM_PARENTNOTIFY() where the engine should hear
// of its children) and defines them with IMPLEMENT_DYNAMIC_LAYOUT_HANDLERS. Derived
// classes call them by name, as they would the platform's handlers.
#define DECLARE_DYNAMIC_LAYOUT_HANDLERS()                             \
protected:                                                            \
    afx_msg void OnSize(UINT nType, int cx, int cy);                  \
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);                 \
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);                  \
    afx_msg void OnTimer(UINT_PTR nIDEvent);                          \
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);         \
    afx_msg void OnDestroy();

#define ON_DYNAMIC_LAYOUT_MESSAGES() \
    ON_WM_SIZE()                     \
    ON_WM_SIZING()                   \
    ON_WM_GETMINMAXINFO()            \
    ON_WM_TIMER()                    \
    ON_WM_DESTROY()

#define IMPLEMENT_DYNAMIC_LAYOUT_HANDLERS(theClass, baseClass)                                            \
    BOOL theClass::DestroyWindow() {                                                                      \
        DoOnDestroy();                                                                                    \
        return baseClass::DestroyWindow();                                                                \
    }                                                                                                     \
    void theClass::OnSize(UINT nType, int cx, int cy) {                                                   \
        baseClass::OnSize(nType, cx, cy);                                                                 \
        DoOnSize(nType, cx, cy);                                                                          \
    }                                                                                                     \
    void theClass::OnSizing(UINT fwSide, LPRECT pRect) {                                                  \
        baseClass::OnSizing(fwSide, pRect);                                                               \
        DoOnSizing(fwSide, pRect);                                                                        \
    }                                                                                                     \
    void theClass::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {                                                   \
        baseClass::OnGetMinMaxInfo(lpMMI);                                                                \
        DoOnGetMinMaxInfo(lpMMI);                                                                         \
    }                                                                                                     \
    void theClass::OnTimer(UINT_PTR nIDEvent) {                                                           \
        baseClass::OnTimer(nIDEvent);                                                                     \
        DoOnTimer(nIDEvent);                                                                              \
    }                                                                                                     \
    void theClass::OnParentNotify(UINT message, LPARAM lParam) {                                          \
        baseClass::OnParentNotify(message, lParam);                                                       \
        DoOnParentNotify(message, lParam);                                                                \
    }                                                                                                     \
    void theClass::OnDestroy() {                                                                          \
        DoOnDestroy();                                                                                    \
        baseClass::OnDestroy();                                                                           \
    }
