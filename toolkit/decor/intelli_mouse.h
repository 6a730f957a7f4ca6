// IntelliMouse auto-scrolling for any window with scroll bars: a start event (by default
// the middle button going down) shows an origin mark under the cursor; moving away from
// it scrolls the window towards the cursor, faster with the distance; any click or key
// ends it. The organizer attaches it to windows one by one or to a whole thread.
#pragma once

#include <memory>

#include "afxtempl.h"
#include "afxwin.h"
#include "controls/pickers/ox_hook_wnd.h"
#include "toolkit/decor/origin_mark.h"
#include "toolkit/decor/thread_organizers.h"

// Directions as sums of left 1, up 2, right 4, down 8; 5, 10 and 15 are the neutral zones
// of horizontal, vertical and two-way scrolling.
enum _tagSCROLLDIRECTION : UINT {
    OX_SCROLL_NONE = 0,
    OX_SCROLL_LEFT = 1,
    OX_SCROLL_UP = 2,
    OX_SCROLL_LEFTUP = 3,
    OX_SCROLL_RIGHT = 4,
    OX_SCROLL_NEUTRAL_HORZ = 5,
    OX_SCROLL_UPRIGHT = 6,
    OX_SCROLL_DOWN = 8,
    OX_SCROLL_LEFTDOWN = 9,
    OX_SCROLL_NEUTRAL_VERT = 10,
    OX_SCROLL_RIGHTDOWN = 12,
    OX_SCROLL_NEUTRAL = 15,
};

// The scrolling timer and its period.
constexpr UINT_PTR ID_OX_INTELLIMOUSE_TIMER = 200;
constexpr UINT ID_OX_INTELLIMOUSE_PERIOD = 100;

// Modifier keys a start event may require.
constexpr DWORD OX_KEY_CTRL = 0x1, OX_KEY_SHIFT = 0x2, OX_KEY_ALT = 0x4;

class COXIntelliMouse : public COXHookWnd {
    DECLARE_DYNAMIC(COXIntelliMouse)
public:
    COXIntelliMouse();
    ~COXIntelliMouse() override;

    BOOL Attach(CWnd* pWnd, UINT nStartEvent = WM_MBUTTONDOWN, DWORD dwKeyState = 0);
    void Detach();

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL CheckScrollBars();

    BOOL StartScrolling();
    void StopScrolling();
    _tagSCROLLDIRECTION GetDirectionAt(CPoint ptScreen) const;
    void SetDirectionCursor(_tagSCROLLDIRECTION direction);
    void BuildZones(CSize sizeMark, CPoint ptOrigin, _tagSCROLLDIRECTION neutral);

    UINT GetStartEvent() const { return m_nStartEvent; }
    DWORD GetKeyState() const { return m_dwKeyState; }
    void SetStartEvent(UINT nStartEvent, DWORD dwKeyState) {
        m_nStartEvent = nStartEvent;
        m_dwKeyState = dwKeyState;
    }
    BOOL IsScrolling() const { return m_bScrolling; }
    _tagSCROLLDIRECTION GetDirection() const { return m_direction; }
    int GetHorzSpeed() const { return m_nHorzSpeed; }
    int GetVertSpeed() const { return m_nVertSpeed; }
    CRect GetZone(_tagSCROLLDIRECTION direction) const;

protected:
    void UpdateSpeed(CPoint ptScreen);
    void OnScrollTick();
    LRESULT EndWithClick(UINT msg);

    std::unique_ptr<COXOriginMark> m_pOriginMark;
    UINT m_nStartEvent = WM_MBUTTONDOWN;
    DWORD m_dwKeyState = 0;
    BOOL m_bScrolling = FALSE;
    // Left 1, up 2, right 4, down 8: where scrolling can still go.
    DWORD m_dwScrollFlags = 0;
    SCROLLINFO m_horzInfo{};
    SCROLLINFO m_vertInfo{};
    UINT_PTR m_nTimerID = 0;
    _tagSCROLLDIRECTION m_direction = OX_SCROLL_NONE;
    CMap<UINT, UINT, CRect, CRect&> m_mapZones{17};
    CMap<UINT, UINT, HCURSOR, HCURSOR> m_mapCursors{17};
    int m_nHorzSpeed = 0;
    int m_nVertSpeed = 0;
    CPoint m_ptOrigin{-1, -1};
    CWnd m_coverWnd;
    CWnd* m_pForegroundWnd = nullptr;
};

class COXIntelliMouseOrganizer {
public:
    COXIntelliMouseOrganizer() = default;
    virtual ~COXIntelliMouseOrganizer();
    COXIntelliMouseOrganizer(const COXIntelliMouseOrganizer&) = delete;
    COXIntelliMouseOrganizer& operator=(const COXIntelliMouseOrganizer&) = delete;

    virtual BOOL IsQualified(HWND /*hWnd*/, LPCTSTR /*lpszClassName*/) { return TRUE; }

    COXIntelliMouse* Attach(CWnd* pWnd, UINT nStartEvent = WM_MBUTTONDOWN, DWORD dwKeyState = 0);
    BOOL AttachAllInThread(DWORD dwThreadID, UINT nStartEvent = WM_MBUTTONDOWN, DWORD dwKeyState = 0);
    // Null detaches every window.
    BOOL Detach(CWnd* pWnd = nullptr);
    BOOL DetachAll();

    COXIntelliMouse* GetIntelliMouse(CWnd* pWnd) const;
    BOOL IsAttached(CWnd* pWnd) const;
    BOOL IsRejected(HWND hWnd) const;
    UINT GetStartEvent(CWnd* pWnd) const;
    DWORD GetKeyState(CWnd* pWnd) const;
    // For one window's object; with null for every attached object and as the defaults.
    void SetStartEvent(CWnd* pWnd, UINT nStartEvent, DWORD dwKeyState);
    DWORD GetThreadID() const { return m_dwThreadID; }

private:
    void AttachWindowTree(HWND hWnd);
    // The start event and key state a newly met window gets: those of the first attached
    // object whose window still exists, else the defaults.
    void PickUp(HWND hWnd);
    // A window being destroyed lets its object go.
    void LetGo(HWND hWnd);
    friend class ThreadOrganizers<COXIntelliMouseOrganizer>;

    UINT m_nDefaultStartEvent = WM_MBUTTONDOWN;
    DWORD m_dwDefaultKeyState = 0;
    CMap<HWND, HWND, COXIntelliMouse*, COXIntelliMouse*> m_mapAttached{10};
    CArray<COXIntelliMouse*, COXIntelliMouse*> m_arrPool;
    CMap<HWND, HWND, BOOL, BOOL> m_mapRejected{10};
    DWORD m_dwThreadID = 0;
    HHOOK m_hCBTHook = nullptr;
    HHOOK m_hGetMessageHook = nullptr;
};
