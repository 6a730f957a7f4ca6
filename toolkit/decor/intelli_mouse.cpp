/*
 * Auto-scrolling for one hooked window, plus an organizer that hands out such objects. A start
 * event, with any required modifier keys held, checks the scroll bars, starts a timer, shows the
 * origin mark at the cursor, lays out screen-coordinate zones around it and takes the mouse
 * capture. Mouse moves pick a zone and a speed, each timer tick sends that many line-scroll
 * messages, and any key or click ends it; a click is passed on to the hooked window. The organizer
 * maps each window handle to its object, keeps detached objects in a pool for reuse and remembers
 * rejected windows. In thread mode it also installs CBT and GetMessage hooks through
 * ThreadOrganizers, which reaches the private PickUp and LetGo as a friend.
 */
#include "toolkit/decor/intelli_mouse.h"

#include <cstdlib>

#include "toolkit/decor/thread_organizers.h"

namespace {

// The cursor resource of each zone.
constexpr struct {
    _tagSCROLLDIRECTION direction;
    UINT nCursorID;
} kZoneCursors[] = {
    {OX_SCROLL_LEFT, 28009},         {OX_SCROLL_UP, 28011},          {OX_SCROLL_LEFTUP, 28013},
    {OX_SCROLL_RIGHT, 28010},        {OX_SCROLL_NEUTRAL_HORZ, 28018}, {OX_SCROLL_UPRIGHT, 28014},
    {OX_SCROLL_DOWN, 28012},         {OX_SCROLL_LEFTDOWN, 28015},    {OX_SCROLL_NEUTRAL_VERT, 28017},
    {OX_SCROLL_RIGHTDOWN, 28016},    {OX_SCROLL_NEUTRAL, 28008},
};

// Every zone key, NONE included, is reset to an empty rectangle before each layout. Zones from an
// earlier start then cannot linger: horizontal-only scrolling leaves up and down empty.
constexpr _tagSCROLLDIRECTION kZoneKeys[] = {
    OX_SCROLL_NONE,  OX_SCROLL_LEFT,     OX_SCROLL_UP,           OX_SCROLL_LEFTUP,
    OX_SCROLL_RIGHT, OX_SCROLL_NEUTRAL_HORZ, OX_SCROLL_UPRIGHT,  OX_SCROLL_DOWN,
    OX_SCROLL_LEFTDOWN, OX_SCROLL_NEUTRAL_VERT, OX_SCROLL_RIGHTDOWN, OX_SCROLL_NEUTRAL,
};

// These bits equal the enum values of the single directions.
constexpr DWORD kLeft = 0x1, kUp = 0x2, kRight = 0x4, kDown = 0x8;
constexpr DWORD kHorizontal = kLeft | kRight, kVertical = kUp | kDown;
// Pixels past a zone's inner edge for one more line a tick.
constexpr int kHorzStep = 25, kVertStep = 10;

using Organizers = ThreadOrganizers<COXIntelliMouseOrganizer>;

// The client twin of a non-client button message, and back.
UINT ClientTwin(UINT msg) { return msg - WM_NCLBUTTONDOWN + WM_LBUTTONDOWN; }
// Client and non-client button messages of every button sit at the same distance apart. So one
// subtraction maps, for example, WM_NCRBUTTONDOWN to WM_RBUTTONDOWN and back.
UINT NonClientTwin(UINT msg) { return msg - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN; }

// Only presses and double clicks count; button-up messages are not treated as clicks.
bool IsClientButton(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK ||
           msg == WM_MBUTTONDOWN || msg == WM_MBUTTONDBLCLK;
}

bool IsNonClientButton(UINT msg) {
    return msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDOWN ||
           msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDOWN || msg == WM_NCMBUTTONDBLCLK;
}

// Sends the window to the bottom and hides it without redrawing or activating anything. A cover
// window that was never created is skipped.
void HideCoverWindow(CWnd& cover) {
    if (::IsWindow(cover.m_hWnd))
        ::SetWindowPos(cover.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOACTIVATE);
}

}  // namespace

IMPLEMENT_DYNAMIC(COXIntelliMouse, COXHookWnd)

COXIntelliMouse::COXIntelliMouse() : m_pOriginMark(OXMakeOriginMark()) {
    m_pOriginMark->LoadBitmap(IDB_OX_INTELLIMOUSE_ORIGIN, CLR_DEFAULT);
    m_horzInfo.cbSize = m_vertInfo.cbSize = sizeof(SCROLLINFO);
    m_horzInfo.fMask = m_vertInfo.fMask = SIF_ALL;
    // The cursor is loaded from whichever module holds its resource. Directions without an entry
    // have no cursor in the map.
    for (const auto& zone : kZoneCursors) {
        LPCTSTR lpszName = MAKEINTRESOURCE(zone.nCursorID);
        m_mapCursors.SetAt(zone.direction, ::LoadCursor(AfxFindResourceHandle(lpszName, RT_GROUP_CURSOR), lpszName));
    }
    // A cover window that cannot be created makes the constructor throw.
    if (!m_coverWnd.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, AfxRegisterWndClass(CS_DBLCLKS), "", WS_POPUP, 0,
                             0, 0, 0, nullptr, nullptr))
        AfxThrowResourceException();
}

// Detach also ends any scroll in progress.
COXIntelliMouse::~COXIntelliMouse() {
    if (IsHooked())
        Detach();
    m_mapCursors.RemoveAll();
    m_mapZones.RemoveAll();
    if (::IsWindow(m_coverWnd.m_hWnd))
        m_coverWnd.DestroyWindow();
}

// Always returns TRUE.
BOOL COXIntelliMouse::Attach(CWnd* pWnd, UINT nStartEvent, DWORD dwKeyState) {
    HookWindow(pWnd);
    SetStartEvent(nStartEvent, dwKeyState);
    return TRUE;
}

void COXIntelliMouse::Detach() {
    UnhookWindow();
    StopScrolling();
}

// A direction without a zone yields the empty rectangle (-1,-1,-1,-1), which contains no point.
CRect COXIntelliMouse::GetZone(_tagSCROLLDIRECTION direction) const {
    CRect rect(-1, -1, -1, -1);
    m_mapZones.Lookup(direction, rect);
    return rect;
}

// For each bar, both direction bits are cleared when the info cannot be read or there is no range.
// Otherwise the back bit means nPos is at least 1, and the forward bit means nPos + nPage <= nMax.
// Example: nMax 99 and nPage 20 give forward at nPos 79 (99 <= 99) but not at nPos 80 (100 > 99).
BOOL COXIntelliMouse::CheckScrollBars() {
    auto check = [this](int nBar, SCROLLINFO& info, DWORD dwBack, DWORD dwForward) {
        info.cbSize = sizeof(SCROLLINFO);
        info.fMask = SIF_ALL;
        if (!::GetScrollInfo(m_hWndHooked, nBar, &info) || info.nMax == 0 || info.nPage == 0 ||
            info.nMax < static_cast<int>(info.nPage)) {
            m_dwScrollFlags &= ~(dwBack | dwForward);
            return;
        }
        if (info.nPos >= 1)
            m_dwScrollFlags |= dwBack;
        else
            m_dwScrollFlags &= ~dwBack;
        if (info.nPos + static_cast<int>(info.nPage) <= info.nMax)
            m_dwScrollFlags |= dwForward;
        else
            m_dwScrollFlags &= ~dwForward;
    };
    check(SB_HORZ, m_horzInfo, kLeft, kRight);
    check(SB_VERT, m_vertInfo, kUp, kDown);
    // A speed pointing where scrolling can no longer go stops.
    if ((m_nHorzSpeed < 0 && !(m_dwScrollFlags & kLeft)) || (m_nHorzSpeed >= 1 && !(m_dwScrollFlags & kRight)))
        m_nHorzSpeed = 0;
    if ((m_nVertSpeed < 0 && !(m_dwScrollFlags & kUp)) || (m_nVertSpeed >= 1 && !(m_dwScrollFlags & kDown)))
        m_nVertSpeed = 0;
    // Always TRUE here, so in StartScrolling only the flags decide whether to start.
    return TRUE;
}

// The steps run in order: flags, timer, origin, mark, zones, speeds, cursor, capture, flag. Each
// early return gives FALSE and leaves m_bScrolling FALSE.
BOOL COXIntelliMouse::StartScrolling() {
    if (!CheckScrollBars() || m_dwScrollFlags == 0)
        return FALSE;
    // The timer belongs to the hooked window, so its WM_TIMER arrives through WindowProc with this
    // id.
    m_nTimerID = ::SetTimer(m_hWndHooked, ID_OX_INTELLIMOUSE_TIMER, ID_OX_INTELLIMOUSE_PERIOD, nullptr);
    if (m_nTimerID == 0)
        return FALSE;
    ::GetCursorPos(&m_ptOrigin);
    // The mark's size both centres the mark and sets the size of the neutral zone.
    const CSize sizeMark = m_pOriginMark->GetBitmapSize();
    // Remembered so that StopScrolling can bring it back to the foreground.
    m_pForegroundWnd = CWnd::GetForegroundWindow();
    if (m_pForegroundWnd == nullptr)
        m_pForegroundWnd = CWnd::GetDesktopWindow();
    // The cover window stays hidden: our displays show a window that never painted in
    // black instead of leaving the screen beneath it, and the capture already keeps the
    // cursor ours wherever the mouse goes.
    const CPoint ptMark(m_ptOrigin.x - sizeMark.cx / 2, m_ptOrigin.y - sizeMark.cy / 2);
    // If the mark cannot be shown, the timer and foreground are undone and scrolling never starts.
    if (!m_pOriginMark->Show(-1, nullptr, ptMark)) {
        ::KillTimer(m_hWndHooked, m_nTimerID);
        m_nTimerID = 0;
        HideCoverWindow(m_coverWnd);
        if (m_pForegroundWnd != nullptr)
            m_pForegroundWnd->SetForegroundWindow();
        return FALSE;
    }
    // Two scrollable axes choose NEUTRAL (15), only horizontal chooses NEUTRAL_HORZ (5), otherwise
    // NEUTRAL_VERT (10).
    const BOOL bHorz = (m_dwScrollFlags & kHorizontal) != 0, bVert = (m_dwScrollFlags & kVertical) != 0;
    const _tagSCROLLDIRECTION neutral =
        bHorz && bVert ? OX_SCROLL_NEUTRAL : (bHorz ? OX_SCROLL_NEUTRAL_HORZ : OX_SCROLL_NEUTRAL_VERT);
    BuildZones(sizeMark, m_ptOrigin, neutral);
    m_nHorzSpeed = m_nVertSpeed = 0;
    m_direction = neutral;
    SetDirectionCursor(neutral);
    ::SetCapture(m_hWndHooked);
    // Set last, so WindowProc switches to scrolling handling only once everything is in place.
    m_bScrolling = TRUE;
    return TRUE;
}

// It may be called when not scrolling; it then only resets the fields below.
void COXIntelliMouse::StopScrolling() {
    if (m_bScrolling) {
        m_pOriginMark->Hide(0);
        HideCoverWindow(m_coverWnd);
        if (m_pForegroundWnd != nullptr && ::IsWindow(m_pForegroundWnd->GetSafeHwnd()))
            m_pForegroundWnd->SetForegroundWindow();
        m_bScrolling = FALSE;
        // The capture is released only while this window still holds it, so another window's
        // capture is left alone.
        if (::GetCapture() == m_hWndHooked)
            ::ReleaseCapture();
        if (m_nTimerID != 0 && m_hWndHooked != nullptr)
            ::KillTimer(m_hWndHooked, m_nTimerID);
    }
    m_nHorzSpeed = m_nVertSpeed = 0;
    m_bScrolling = FALSE;
    m_dwScrollFlags = 0;
    m_nTimerID = 0;
    m_direction = OX_SCROLL_NONE;
    m_ptOrigin = CPoint(-1, -1);
    m_pForegroundWnd = nullptr;
}

// Returns the first zone containing the point. BuildZones makes zones that touch without
// overlapping, because R equals L + cx and B equals T + cy. A point in no zone gives
// OX_SCROLL_NONE.
_tagSCROLLDIRECTION COXIntelliMouse::GetDirectionAt(CPoint ptScreen) const {
    POSITION pos = m_mapZones.GetStartPosition();
    while (pos != nullptr) {
        UINT nKey = 0;
        CRect rect;
        m_mapZones.GetNextAssoc(pos, nKey, rect);
        if (rect.PtInRect(ptScreen))
            return static_cast<_tagSCROLLDIRECTION>(nKey);
    }
    return OX_SCROLL_NONE;
}

// A direction without a cursor passes null to SetCursor, which removes the pointer.
void COXIntelliMouse::SetDirectionCursor(_tagSCROLLDIRECTION direction) {
    HCURSOR hCursor = nullptr;
    m_mapCursors.Lookup(direction, hCursor);
    ::SetCursor(hCursor);
}

// Example: origin (500,300) with a 31x31 mark gives L 485, R 516, T 285 and B 316. Left is then
// (0,285,485,316), neutral is (485,285,516,316) and left-up is (0,0,485,285). With only horizontal
// scrolling, left becomes (0,0,485,H) and the neutral zone is the full-height column 485 to 516.
void COXIntelliMouse::BuildZones(CSize sizeMark, CPoint ptOrigin, _tagSCROLLDIRECTION neutral) {
    for (_tagSCROLLDIRECTION key : kZoneKeys) {
        CRect rectNone(-1, -1, -1, -1);
        m_mapZones.SetAt(key, rectNone);
    }
    const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    const int cx = sizeMark.cx, cy = sizeMark.cy;
    // The odd remainder goes to the right and bottom, so the neutral zone is exactly cx by cy.
    const int L = ptOrigin.x - cx / 2, R = ptOrigin.x + cx / 2 + cx % 2;
    const int T = ptOrigin.y - cy / 2, B = ptOrigin.y + cy / 2 + cy % 2;
    // Horizontal zones exist unless only vertical scrolling is possible, and the reverse.
    const BOOL bHorz = neutral != OX_SCROLL_NEUTRAL_VERT, bVert = neutral != OX_SCROLL_NEUTRAL_HORZ;
    auto set = [this](_tagSCROLLDIRECTION key, int l, int t, int r, int b) {
        CRect rect(l, t, r, b);
        m_mapZones.SetAt(key, rect);
    };
    if (bHorz) {
        const int t = bVert ? T : 0, b = bVert ? T + cy : H;
        set(OX_SCROLL_LEFT, 0, t, L, b);
        set(OX_SCROLL_RIGHT, R, t, W, b);
    }
    if (bVert) {
        const int l = bHorz ? L : 0, r = bHorz ? L + cx : W;
        set(OX_SCROLL_UP, l, 0, r, T);
        set(OX_SCROLL_DOWN, l, B, r, H);
    }
    if (bHorz && bVert) {
        set(OX_SCROLL_LEFTUP, 0, 0, L, T);
        set(OX_SCROLL_UPRIGHT, R, 0, W, T);
        set(OX_SCROLL_LEFTDOWN, 0, B, L, H);
        set(OX_SCROLL_RIGHTDOWN, R, B, W, H);
        set(OX_SCROLL_NEUTRAL, L, T, L + cx, T + cy);
    } else if (bHorz) {
        set(OX_SCROLL_NEUTRAL_HORZ, L, 0, L + cx, H);
    } else {
        set(OX_SCROLL_NEUTRAL_VERT, 0, T, W, T + cy);
    }
}

// Speed is the signed distance past the zone's inner edge divided by the step, and C++ truncates
// toward zero. Example: the left zone's right edge is 485 and x is 430, so -55/25 gives -2, two
// lines left per tick. At x 470, -15/25 gives 0, so the first 24 pixels past an edge do not
// scroll.
void COXIntelliMouse::UpdateSpeed(CPoint pt) {
    const _tagSCROLLDIRECTION direction = GetDirectionAt(pt);
    m_direction = direction;
    SetDirectionCursor(direction);
    // Zones and the point are both in screen coordinates.
    const CRect Z = GetZone(direction);
    const int nFromRight = (pt.x - Z.right) / kHorzStep, nFromLeft = (pt.x - Z.left) / kHorzStep;
    const int nFromBottom = (pt.y - Z.bottom) / kVertStep, nFromTop = (pt.y - Z.top) / kVertStep;
    switch (direction) {
    case OX_SCROLL_LEFT: m_nHorzSpeed = nFromRight; m_nVertSpeed = 0; break;
    case OX_SCROLL_UP: m_nHorzSpeed = 0; m_nVertSpeed = nFromBottom; break;
    case OX_SCROLL_LEFTUP: m_nHorzSpeed = nFromRight; m_nVertSpeed = nFromBottom; break;
    case OX_SCROLL_RIGHT: m_nHorzSpeed = nFromLeft; m_nVertSpeed = 0; break;
    case OX_SCROLL_UPRIGHT: m_nHorzSpeed = nFromLeft; m_nVertSpeed = nFromBottom; break;
    case OX_SCROLL_DOWN: m_nHorzSpeed = 0; m_nVertSpeed = nFromTop; break;
    case OX_SCROLL_LEFTDOWN: m_nHorzSpeed = nFromRight; m_nVertSpeed = nFromTop; break;
    case OX_SCROLL_RIGHTDOWN: m_nHorzSpeed = nFromLeft; m_nVertSpeed = nFromTop; break;
    case OX_SCROLL_NEUTRAL_HORZ:
    case OX_SCROLL_NEUTRAL_VERT:
    // Neutral zones stop scrolling. OX_SCROLL_NONE falls to default and keeps the previous speeds.
    case OX_SCROLL_NEUTRAL: m_nHorzSpeed = m_nVertSpeed = 0; break;
    default: break;
    }
}

// Sends |speed| line messages per axis each tick. With the 100 ms period, a speed of 2 gives 20
// lines a second. CheckScrollBars then zeroes a speed that points past an end.
void COXIntelliMouse::OnScrollTick() {
    // A scroll view and any other window both scroll by their line messages.
    const HWND hWnd = m_hWndHooked;
    for (int i = 0; i < std::abs(m_nHorzSpeed); ++i)
        ::SendMessage(hWnd, WM_HSCROLL, m_nHorzSpeed > 0 ? SB_LINERIGHT : SB_LINELEFT, 0);
    for (int i = 0; i < std::abs(m_nVertSpeed); ++i)
        ::SendMessage(hWnd, WM_VSCROLL, m_nVertSpeed > 0 ? SB_LINEDOWN : SB_LINEUP, 0);
    CheckScrollBars();
}

// Scrolling stops first, so the capture is gone before the click is routed. The hit test decides
// the twin: a client hit turns a non-client click into its client message with client coordinates,
// and the reverse. The click reaches only the hooked window; one over any other window is
// swallowed with 0.
LRESULT COXIntelliMouse::EndWithClick(UINT msg) {
    StopScrolling();
    CPoint pt;
    ::GetCursorPos(&pt);
    HWND hUnder = ::WindowFromPoint(pt);
    if (hUnder == nullptr)
        return 0;
    const LRESULT nHitTest = ::SendMessage(hUnder, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    UINT nMessage = msg;
    if (nHitTest == HTCLIENT) {
        if (IsNonClientButton(msg))
            nMessage = ClientTwin(msg);
        ::ScreenToClient(hUnder, &pt);
    } else if (IsClientButton(msg)) {
        nMessage = NonClientTwin(msg);
    }
    if (hUnder != m_hWndHooked)
        return 0;
    // wParam carries the hit-test code, which non-client messages expect.
    return COXHookWnd::WindowProc(nMessage, static_cast<WPARAM>(nHitTest), MAKELPARAM(pt.x, pt.y));
}

LRESULT COXIntelliMouse::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Modifiers not asked for are ignored, so extra held keys do not block the start. A start that
    // fails lets the event pass on normally.
    if (msg == m_nStartEvent && !m_bScrolling) {
        const bool bKeysDown = (!(m_dwKeyState & OX_KEY_CTRL) || ::GetKeyState(VK_CONTROL) < 0) &&
                               (!(m_dwKeyState & OX_KEY_SHIFT) || ::GetKeyState(VK_SHIFT) < 0) &&
                               (!(m_dwKeyState & OX_KEY_ALT) || ::GetKeyState(VK_MENU) < 0);
        if (bKeysDown && StartScrolling())
            return 0;
    }
    // Losing the capture to another window ends scrolling.
    if (m_bScrolling && ::GetCapture() != m_hWndHooked)
        StopScrolling();
    if (!m_bScrolling)
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    switch (msg) {
    // Any key ends scrolling and is swallowed.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        StopScrolling();
        return 1;
    // Swallowed so the window cannot replace the zone cursor.
    case WM_SETCURSOR:
        return 1;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        // The cursor is read in screen coordinates, because WM_MOUSEMOVE carries client
        // coordinates and WM_NCMOUSEMOVE screen coordinates, while the zones are in screen
        // coordinates.
        CPoint pt;
        ::GetCursorPos(&pt);
        UpdateSpeed(pt);
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    }
    case WM_TIMER:
        // Other timers of the window pass through.
        if (wParam != m_nTimerID)
            return COXHookWnd::WindowProc(msg, wParam, lParam);
        OnScrollTick();
        return 0;
    default:
        if (IsClientButton(msg) || IsNonClientButton(msg))
            return EndWithClick(msg);
        return COXHookWnd::WindowProc(msg, wParam, lParam);
    }
}

// ---- the organizer ----

COXIntelliMouseOrganizer::~COXIntelliMouseOrganizer() {
    // Both paths move every attached object into the pool, so deleting the pool frees them all.
    if (m_dwThreadID != 0)
        DetachAll();
    else
        Detach(nullptr);
    for (INT_PTR i = 0; i < m_arrPool.GetSize(); ++i)
        delete m_arrPool[i];
    m_arrPool.RemoveAll();
}

COXIntelliMouse* COXIntelliMouseOrganizer::GetIntelliMouse(CWnd* pWnd) const {
    COXIntelliMouse* pIntelliMouse = nullptr;
    if (pWnd != nullptr)
        m_mapAttached.Lookup(pWnd->GetSafeHwnd(), pIntelliMouse);
    return pIntelliMouse;
}

BOOL COXIntelliMouseOrganizer::IsAttached(CWnd* pWnd) const { return GetIntelliMouse(pWnd) != nullptr; }

// Lookup's result tells whether the handle is present; the stored value is not used.
BOOL COXIntelliMouseOrganizer::IsRejected(HWND hWnd) const {
    BOOL bRejected = FALSE;
    return m_mapRejected.Lookup(hWnd, bRejected);
}

// An unattached window reports the organizer's defaults.
UINT COXIntelliMouseOrganizer::GetStartEvent(CWnd* pWnd) const {
    COXIntelliMouse* pIntelliMouse = GetIntelliMouse(pWnd);
    return pIntelliMouse != nullptr ? pIntelliMouse->GetStartEvent() : m_nDefaultStartEvent;
}

DWORD COXIntelliMouseOrganizer::GetKeyState(CWnd* pWnd) const {
    COXIntelliMouse* pIntelliMouse = GetIntelliMouse(pWnd);
    return pIntelliMouse != nullptr ? pIntelliMouse->GetKeyState() : m_dwDefaultKeyState;
}

// With null, every attached object changes, and the defaults change only in thread mode.
void COXIntelliMouseOrganizer::SetStartEvent(CWnd* pWnd, UINT nStartEvent, DWORD dwKeyState) {
    if (pWnd != nullptr) {
        if (COXIntelliMouse* pIntelliMouse = GetIntelliMouse(pWnd))
            pIntelliMouse->SetStartEvent(nStartEvent, dwKeyState);
        return;
    }
    POSITION pos = m_mapAttached.GetStartPosition();
    while (pos != nullptr) {
        HWND hWnd = nullptr;
        COXIntelliMouse* pIntelliMouse = nullptr;
        m_mapAttached.GetNextAssoc(pos, hWnd, pIntelliMouse);
        pIntelliMouse->SetStartEvent(nStartEvent, dwKeyState);
    }
    if (m_dwThreadID != 0) {
        m_nDefaultStartEvent = nStartEvent;
        m_dwDefaultKeyState = dwKeyState;
    }
}

// An already attached window returns its existing object with its old settings. A rejected window
// returns null at once, and in thread mode a failed IsQualified is remembered as rejected. Objects
// come from the front of the pool or are created, and are freed only by the organizer's
// destructor.
COXIntelliMouse* COXIntelliMouseOrganizer::Attach(CWnd* pWnd, UINT nStartEvent, DWORD dwKeyState) {
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return nullptr;
    const HWND hWnd = pWnd->GetSafeHwnd();
    if (COXIntelliMouse* pAttached = GetIntelliMouse(pWnd))
        return pAttached;
    if (IsRejected(hWnd))
        return nullptr;
    if (m_dwThreadID != 0) {
        char szClass[512] = {};
        ::GetClassName(hWnd, szClass, sizeof szClass);
        if (!IsQualified(hWnd, szClass)) {
            m_mapRejected.SetAt(hWnd, TRUE);
            return nullptr;
        }
    }
    COXIntelliMouse* pIntelliMouse = nullptr;
    if (m_arrPool.GetSize() > 0) {
        pIntelliMouse = m_arrPool[0];
        m_arrPool.RemoveAt(0);
    } else {
        pIntelliMouse = new COXIntelliMouse;
    }
    pIntelliMouse->Attach(pWnd, nStartEvent, dwKeyState);
    m_mapAttached.SetAt(hWnd, pIntelliMouse);
    return pIntelliMouse;
}

// With null, the map is emptied one entry at a time, restarting the iteration after each
// RemoveKey. Returns FALSE for a window that is not attached.
BOOL COXIntelliMouseOrganizer::Detach(CWnd* pWnd) {
    if (pWnd == nullptr) {
        while (!m_mapAttached.IsEmpty()) {
            POSITION pos = m_mapAttached.GetStartPosition();
            HWND hWnd = nullptr;
            COXIntelliMouse* pIntelliMouse = nullptr;
            m_mapAttached.GetNextAssoc(pos, hWnd, pIntelliMouse);
            m_mapAttached.RemoveKey(hWnd);
            if (pIntelliMouse->IsHooked())
                pIntelliMouse->Detach();
            m_arrPool.Add(pIntelliMouse);
        }
        return TRUE;
    }
    COXIntelliMouse* pIntelliMouse = GetIntelliMouse(pWnd);
    if (pIntelliMouse == nullptr)
        return FALSE;
    m_mapAttached.RemoveKey(pWnd->GetSafeHwnd());
    if (pIntelliMouse->IsHooked())
        pIntelliMouse->Detach();
    m_arrPool.Add(pIntelliMouse);
    return TRUE;
}

// Walks the siblings from hWnd while they belong to the thread. A rejected window is skipped with
// its whole subtree, and a window attached here is not descended into. Any other window's children
// are walked, including windows without a permanent framework object and windows that fail
// qualification.
void COXIntelliMouseOrganizer::AttachWindowTree(HWND hWnd) {
    for (; hWnd != nullptr && ::GetWindowThreadProcessId(hWnd, nullptr) == m_dwThreadID;
         hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (IsRejected(hWnd))
            continue;
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != nullptr && !IsAttached(pWnd) && Attach(pWnd, WM_MBUTTONDOWN, 0) != nullptr)
            continue;
        AttachWindowTree(::GetWindow(hWnd, GW_CHILD));
    }
}

// One thread per organizer, and registration must succeed. Existing windows are attached before
// the hooks are installed.
BOOL COXIntelliMouseOrganizer::AttachAllInThread(DWORD dwThreadID, UINT nStartEvent, DWORD dwKeyState) {
    if (m_dwThreadID != 0 || !Organizers::Register(dwThreadID, this))
        return FALSE;
    m_dwThreadID = dwThreadID;
    m_nDefaultStartEvent = nStartEvent;
    m_dwDefaultKeyState = dwKeyState;
    if (HWND hFirst = FirstWindowOfThread(dwThreadID))
        AttachWindowTree(hFirst);
    m_hCBTHook = ::SetWindowsHookEx(WH_CBT, &Organizers::CBTHookProc, nullptr, dwThreadID);
    m_hGetMessageHook = ::SetWindowsHookEx(WH_GETMESSAGE, &Organizers::GetMessageHookProc, nullptr, dwThreadID);
    Organizers::NoteHooks(m_hCBTHook, m_hGetMessageHook);
    // The tree walk attached with the middle button and no keys, and this replaces those settings
    // with the requested ones.
    SetStartEvent(nullptr, nStartEvent, dwKeyState);
    return TRUE;
}

// Only in thread mode. Unregistering and unhooking come before detaching, so the hooks cannot
// attach windows while the map is emptied.
BOOL COXIntelliMouseOrganizer::DetachAll() {
    if (m_dwThreadID == 0)
        return FALSE;
    Organizers::Unregister(m_dwThreadID, m_hCBTHook, m_hGetMessageHook);
    if (m_hCBTHook != nullptr)
        ::UnhookWindowsHookEx(m_hCBTHook);
    if (m_hGetMessageHook != nullptr)
        ::UnhookWindowsHookEx(m_hGetMessageHook);
    m_hCBTHook = m_hGetMessageHook = nullptr;
    m_mapRejected.RemoveAll();
    m_dwThreadID = 0;
    return Detach(nullptr);
}

// Windows without a permanent framework object, and windows already attached, are ignored.
void COXIntelliMouseOrganizer::PickUp(HWND hWnd) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || IsAttached(pWnd))
        return;
    UINT nStartEvent = m_nDefaultStartEvent;
    DWORD dwKeyState = m_dwDefaultKeyState;
    POSITION pos = m_mapAttached.GetStartPosition();
    while (pos != nullptr) {
        HWND hAttached = nullptr;
        COXIntelliMouse* pIntelliMouse = nullptr;
        m_mapAttached.GetNextAssoc(pos, hAttached, pIntelliMouse);
        if (::IsWindow(hAttached)) {
            nStartEvent = pIntelliMouse->GetStartEvent();
            dwKeyState = pIntelliMouse->GetKeyState();
            break;
        }
    }
    Attach(pWnd, nStartEvent, dwKeyState);
}

void COXIntelliMouseOrganizer::LetGo(HWND hWnd) {
    if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
        Detach(pWnd);
}
