/*
 * Drives COXIntelliMouse's middle-button autoscroll against a plain window whose procedure records
 * scroll, key and button messages in g_seen. The fixture creates that window with the chosen
 * scroll bars and attaches the IntelliMouse object. Tests then inject mouse input, keys and timer
 * ticks, and check both the object's state (IsScrolling, direction, zones, speeds) and which
 * messages reached the window. Direction and speed are expected to follow each MoveMouseTo at
 * once, with zones built around the point where the middle click started scrolling. The last test
 * uses COXIntelliMouseOrganizer to attach every window of the thread, including one created
 * afterwards.
 */
#include "toolkit/decor/intelli_mouse.h"

#include <vector>

#include "tests/toolkit/decor/cool_test_support.h"

namespace {

using namespace cool_testing;

// Messages the scrolled window itself received.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Global because RecordingProc is a plain window procedure with no object to hold it; cleared in
// SetUp and between cases.
std::vector<Seen> g_seen;

// Only these six messages are recorded; every message except WM_NCLBUTTONDOWN still goes on to
// DefWindowProc.
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_KEYDOWN || message == WM_NCLBUTTONDOWN ||
        message == WM_LBUTTONDOWN || message == WM_MBUTTONDOWN)
        g_seen.push_back({message, wParam, lParam});
    // A caption click would start moving the window: the test only records it.
    if (message == WM_NCLBUTTONDOWN)
        return 0;
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// Exposes the protected m_nTimerID so a test can check which timer scrolling started.
class CProbe : public COXIntelliMouse {
public:
    using COXIntelliMouse::m_nTimerID;
};

class IntelliMouseTest : public CoolTest {
protected:
    static constexpr int kX = 100, kY = 100, kW = 400, kH = 300;

    void SetUp() override {
        CoolTest::SetUp();
        // Registered once per process, since a second RegisterClassA with the same name fails
        // while the first registration stands.
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSA wc{};
            wc.lpfnWndProc = &RecordingProc;
            wc.lpszClassName = "IntelliScrolled";
            wc.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
            ::RegisterClassA(&wc);
        }
        g_seen.clear();
    }
    void TearDown() override {
        // Detached first, while the window still exists, so the object is not left holding a
        // destroyed window.
        m_intelli.Detach();
        if (::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
        CoolTest::TearDown();
    }
    // A window with the given bars, each 0..99 with a page of 10, at position nPos.
    void MakeWindow(DWORD dwBars, int nPos = 50) {
        m_hWnd = ::CreateWindowEx(0, "IntelliScrolled", "Scrolled", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | dwBars,
                                  kX, kY, kW, kH, nullptr, nullptr, nullptr, nullptr);
        // cbSize, mask, range 0 to 99, page 10, position nPos, track position 0.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, nPos, 0};
        if (dwBars & WS_HSCROLL)
            ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
        if (dwBars & WS_VSCROLL)
            ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
        // Attached only after the bars are set; Pump lets the new window finish showing.
        m_intelli.Attach(CWnd::FromHandle(m_hWnd));
        Pump();
    }
    CPoint Centre() const {
        CRect rect;
        ::GetClientRect(m_hWnd, &rect);
        CPoint pt = rect.CenterPoint();
        ::ClientToScreen(m_hWnd, &pt);
        return pt;
    }
    // Moves to the centre before pressing, so the press and release land where the cursor already
    // is.
    void MiddleClickAtCentre() {
        MoveMouseTo(Centre());
        corvale::user::InjectMouseButton(WM_MBUTTONDOWN, Centre());
        corvale::user::InjectMouseButton(WM_MBUTTONUP, Centre());
        Pump();
    }
    int Count(UINT message, WPARAM wParam) const {
        int n = 0;
        for (const Seen& seen : g_seen)
            n += seen.message == message && seen.wParam == wParam;
        return n;
    }

    HWND m_hWnd = nullptr;
    CProbe m_intelli;
};

TEST_F(IntelliMouseTest, TheMiddleButtonStartsScrollingTowardsTheBarsThereAre) {
    struct Case {
        const char* name;
        DWORD dwBars;
        _tagSCROLLDIRECTION neutral;
    } cases[] = {
        {"both bars", WS_HSCROLL | WS_VSCROLL, OX_SCROLL_NEUTRAL},
        {"vertical only", WS_VSCROLL, OX_SCROLL_NEUTRAL_VERT},
        {"horizontal only", WS_HSCROLL, OX_SCROLL_NEUTRAL_HORZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeWindow(c.dwBars);
        MiddleClickAtCentre();
        EXPECT_TRUE(m_intelli.IsScrolling());
        EXPECT_EQ(m_hWnd, ::GetCapture());
        EXPECT_EQ(ID_OX_INTELLIMOUSE_TIMER, m_intelli.m_nTimerID);
        // The neutral direction depends on which bars exist: both, vertical only or horizontal
        // only.
        EXPECT_EQ(c.neutral, m_intelli.GetDirection());
        // Picks the resource cursor for this neutral direction; because LoadCursor shares resource
        // handles, it can be compared directly with GetCursor.
        const UINT nCursor = c.neutral == OX_SCROLL_NEUTRAL ? 28008 : (c.neutral == OX_SCROLL_NEUTRAL_VERT ? 28017 : 28018);
        HCURSOR hNeutral = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nCursor));
        EXPECT_NE(nullptr, hNeutral) << "our own cursor image";
        EXPECT_EQ(hNeutral, ::GetCursor()) << "the neutral cursor shows";
        EXPECT_EQ(0, Count(WM_MBUTTONDOWN, MK_MBUTTON)) << "the start event is consumed";
        // Cleaned up inside the loop, because each MakeWindow call makes a new window and TearDown
        // only handles the last one.
        m_intelli.Detach();
        ::DestroyWindow(m_hWnd);
        g_seen.clear();
    }
}

// Cursors from resources are shared as on Windows: the zone cursors of every IntelliMouse
// object are the same handles, and destroying one leaves it loaded.
TEST(ResourceCursorTest, LoadingTheSameResourceCursorGivesOneSharedHandle) {
    HINSTANCE hInstance = AfxGetResourceHandle();
    HCURSOR hFirst = ::LoadCursor(hInstance, MAKEINTRESOURCE(28008));
    ASSERT_NE(nullptr, hFirst);
    EXPECT_EQ(hFirst, ::LoadCursor(hInstance, MAKEINTRESOURCE(28008)));
    EXPECT_NE(hFirst, ::LoadCursor(hInstance, MAKEINTRESOURCE(28009)));
    // Destroying the shared cursor reports success, yet the next LoadCursor returns the same
    // handle.
    EXPECT_TRUE(::DestroyCursor(hFirst));
    EXPECT_EQ(hFirst, ::LoadCursor(hInstance, MAKEINTRESOURCE(28008))) << "still the shared one";
}

TEST_F(IntelliMouseTest, AWindowWithoutUsableBarsLetsTheStartEventThrough) {
    MakeWindow(0);
    MiddleClickAtCentre();
    EXPECT_FALSE(m_intelli.IsScrolling());
    // The one recorded message is the middle press, passed on because there was nothing to scroll.
    EXPECT_EQ(1u, g_seen.size());
}

TEST_F(IntelliMouseTest, ZonesAroundTheOrigin) {
    MakeWindow(WS_HSCROLL | WS_VSCROLL);
    const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    // Origin (200, 150), mark 31 x 20: L 185, R 216, T 140, B 160.
    m_intelli.BuildZones(CSize(31, 20), CPoint(200, 150), OX_SCROLL_NEUTRAL);
    // Side zones are as tall or wide as the mark and reach the screen edge; corner zones fill the
    // rest. So RIGHTDOWN runs from (216, 160) to the screen corner, and (10, 10) lies in LEFTUP.
    EXPECT_EQ(CRect(0, 140, 185, 160), m_intelli.GetZone(OX_SCROLL_LEFT));
    EXPECT_EQ(CRect(216, 140, W, 160), m_intelli.GetZone(OX_SCROLL_RIGHT));
    EXPECT_EQ(CRect(185, 0, 216, 140), m_intelli.GetZone(OX_SCROLL_UP));
    EXPECT_EQ(CRect(185, 160, 216, H), m_intelli.GetZone(OX_SCROLL_DOWN));
    EXPECT_EQ(CRect(216, 160, W, H), m_intelli.GetZone(OX_SCROLL_RIGHTDOWN));
    EXPECT_EQ(CRect(185, 140, 216, 160), m_intelli.GetZone(OX_SCROLL_NEUTRAL));
    EXPECT_EQ(OX_SCROLL_LEFTUP, m_intelli.GetDirectionAt(CPoint(10, 10)));
    // Vertical only: UP and the neutral band span the whole screen width, and the unused left zone
    // is (-1, -1, -1, -1).
    m_intelli.BuildZones(CSize(31, 20), CPoint(200, 150), OX_SCROLL_NEUTRAL_VERT);
    EXPECT_EQ(CRect(0, 0, W, 140), m_intelli.GetZone(OX_SCROLL_UP)) << "full width with only a vertical bar";
    EXPECT_EQ(CRect(0, 140, W, 160), m_intelli.GetZone(OX_SCROLL_NEUTRAL_VERT));
    EXPECT_EQ(CRect(-1, -1, -1, -1), m_intelli.GetZone(OX_SCROLL_LEFT));
}

TEST_F(IntelliMouseTest, SpeedGrowsWithTheDistanceAndTicksScroll) {
    MakeWindow(WS_HSCROLL | WS_VSCROLL);
    MiddleClickAtCentre();
    ASSERT_TRUE(m_intelli.IsScrolling());
    const CRect rectRight = m_intelli.GetZone(OX_SCROLL_RIGHT);
    const int y = m_intelli.GetZone(OX_SCROLL_NEUTRAL).CenterPoint().y;
    struct Case {
        int dx;
        int speed;
    } cases[] = {{24, 0}, {25, 1}, {50, 2}};
    for (const Case& c : cases) {
        MoveMouseTo(CPoint(rectRight.left + c.dx, y));
        EXPECT_EQ(OX_SCROLL_RIGHT, m_intelli.GetDirection());
        EXPECT_EQ(c.speed, m_intelli.GetHorzSpeed()) << c.dx << " pixels past the edge";
    }
    const CRect rectDown = m_intelli.GetZone(OX_SCROLL_DOWN);
    MoveMouseTo(CPoint(rectDown.CenterPoint().x, rectDown.top + 20));
    EXPECT_EQ(2, m_intelli.GetVertSpeed()) << "one line per 10 pixels";
    g_seen.clear();
    // One tick at speed 2 sends two line-down scrolls; the cursor now sits within the mark's
    // columns, so no horizontal scroll is sent.
    Tick(ID_OX_INTELLIMOUSE_PERIOD);
    EXPECT_EQ(2, Count(WM_VSCROLL, SB_LINEDOWN));
    EXPECT_EQ(0, Count(WM_HSCROLL, SB_LINERIGHT));
}

TEST_F(IntelliMouseTest, ScrolledToTheFarLeftALeftwardSpeedStopsAtTheNextCheck) {
    MakeWindow(WS_HSCROLL, 0);
    MiddleClickAtCentre();
    ASSERT_TRUE(m_intelli.IsScrolling());
    const CRect rectLeft = m_intelli.GetZone(OX_SCROLL_LEFT);
    // 60 pixels left of the zone edge gives speed -2 (60 / 25 rounded down); at position 0, the
    // next tick finds no room and clears it.
    MoveMouseTo(CPoint(rectLeft.right - 60, rectLeft.CenterPoint().y));
    EXPECT_EQ(-2, m_intelli.GetHorzSpeed());
    Tick(ID_OX_INTELLIMOUSE_PERIOD);
    EXPECT_EQ(0, m_intelli.GetHorzSpeed());
}

TEST_F(IntelliMouseTest, AKeyEndsScrollingAndIsNotPassedOn) {
    MakeWindow(WS_VSCROLL);
    MiddleClickAtCentre();
    ASSERT_TRUE(m_intelli.IsScrolling());
    corvale::user::PressKey(VK_DOWN);
    Pump();
    EXPECT_FALSE(m_intelli.IsScrolling());
    EXPECT_EQ(0, Count(WM_KEYDOWN, VK_DOWN));
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(IntelliMouseTest, ACaptionClickWhileScrollingArrivesAsANonClientClick) {
    MakeWindow(WS_VSCROLL);
    MiddleClickAtCentre();
    ASSERT_TRUE(m_intelli.IsScrolling());
    CRect rectWindow;
    ::GetWindowRect(m_hWnd, &rectWindow);
    const CPoint ptCaption(rectWindow.CenterPoint().x, rectWindow.top + 10);
    MoveMouseTo(ptCaption);
    g_seen.clear();
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, ptCaption);
    Pump();
    EXPECT_FALSE(m_intelli.IsScrolling());
    // The left press reaches the window as a caption click, with the point in screen coordinates,
    // not client ones.
    ASSERT_EQ(1, Count(WM_NCLBUTTONDOWN, HTCAPTION));
    EXPECT_EQ(MAKELPARAM(ptCaption.x, ptCaption.y), g_seen.back().lParam) << "screen coordinates";
    // Releases the button so no pressed state is left for later tests.
    corvale::user::InjectMouseButton(WM_LBUTTONUP, ptCaption);
    Pump();
}

TEST_F(IntelliMouseTest, LosingTheCaptureStopsScrolling) {
    MakeWindow(WS_VSCROLL);
    MiddleClickAtCentre();
    ASSERT_TRUE(m_intelli.IsScrolling());
    ::ReleaseCapture();
    Pump();
    EXPECT_FALSE(m_intelli.IsScrolling());
}

TEST_F(IntelliMouseTest, AStartEventNeedingCtrlIsIgnoredWithoutIt) {
    MakeWindow(WS_VSCROLL);
    // Scrolling may start only when Ctrl is held during the middle press.
    m_intelli.SetStartEvent(WM_MBUTTONDOWN, OX_KEY_CTRL);
    MiddleClickAtCentre();
    EXPECT_FALSE(m_intelli.IsScrolling());
    EXPECT_EQ(1, Count(WM_MBUTTONDOWN, MK_MBUTTON)) << "passed on unchanged";
    // Holds Ctrl through the second click, then releases it so the key state does not carry over.
    corvale::user::InjectKey(VK_CONTROL, true);
    Pump();
    MiddleClickAtCentre();
    EXPECT_TRUE(m_intelli.IsScrolling());
    corvale::user::InjectKey(VK_CONTROL, false);
    Pump();
}

TEST_F(IntelliMouseTest, AWindowCreatedAfterAttachingTheThreadIsAttachedByItsFirstHookEvent) {
    COXIntelliMouseOrganizer organizer;
    // Attaches the windows that already exist in the thread, m_parent among them; a second call
    // returns FALSE.
    ASSERT_TRUE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    EXPECT_TRUE(organizer.IsAttached(&m_parent)) << "windows already there";
    EXPECT_FALSE(organizer.AttachAllInThread(::GetCurrentThreadId()));
    CWnd late;
    ASSERT_TRUE(late.CreateEx(0, AfxRegisterWndClass(0), "late", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &m_parent, 3));
    // A posted message gives the thread's hook its first event for the new window, and that event
    // attaches it.
    late.PostMessage(WM_NULL);
    Pump();
    EXPECT_TRUE(organizer.IsAttached(&late));
    late.DestroyWindow();
    // Destroying the window detached it, so an explicit Detach finds nothing and returns FALSE.
    EXPECT_FALSE(organizer.Detach(&late)) << "let go when destroyed";
    EXPECT_TRUE(organizer.DetachAll());
}

}  // namespace
