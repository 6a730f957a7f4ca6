/*
 * Drives COXRectTracker and a plain CRectTracker with injected mouse input over a popup host
 * window and compares the rectangles they end with. Each case sets the host's button-down callback
 * to start tracking, then Drag queues press, moves and release and pumps them, so the tracking
 * loop started inside WM_LBUTTONDOWN consumes the rest of the input. The tests check three things:
 * with no bound both trackers agree, a bounding rectangle limits moves and resizes, and the
 * axis-lock styles keep coordinates of the start rectangle.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "toolkit/bars/rect_tracker.h"

namespace {

using corvale::user::InjectMouseButton;
using corvale::user::InjectMouseMove;
using corvale::user::PumpPending;
using corvale::user::ScreenPointOf;

// Start rectangle of every track, 100 by 80 in host client coordinates; the cases' press points
// lie on its edges, corners or middle.
const CRect kStart(100, 80, 200, 160);

class CBoundTrackerHost : public CWnd {
public:
    // Set before each Drag and captured by reference, so it is only valid while that Drag runs.
    std::function<void(CPoint)> onButtonDown;
    afx_msg void OnLButtonDown(UINT, CPoint point) {
        if (onButtonDown)
            onButtonDown(point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBoundTrackerHost, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// Keeps the frame sizes the drag draws with.
template <class Base> class CSizeRecorder : public Base {
public:
    std::vector<CSize> sizes;
    // The base draw runs first so m_sizeLast holds the frame size of this very draw; the tests
    // expect 2 by 2 first and 0 by 0 for the final erase.
    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override {
        Base::DrawTrackerRect(lpRect, pWndClipTo, pDC, pWnd);
        sizes.push_back(this->m_sizeLast);
    }
};

// Makes the protected TrackHandle callable so the plain tracker can be driven by handle number for
// the same press as the hit-test path.
class CPlainTracker : public CRectTracker {
public:
    using CRectTracker::TrackHandle;
};

class RectTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host sits at screen 50,40 and is 500 by 400, large enough that every case's client
        // points, including a move to 260,130 or 600,120, stay meaningful.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))),
                                    "Tracker", WS_POPUP | WS_VISIBLE, 50, 40, 500, 400, nullptr, nullptr));
        m_host.UpdateWindow();
        PumpPending();
    }
    void TearDown() override {
        // Releases any injected button state so a held button cannot leak into the next test;
        // DeleteTempMap then drops temporary CWnd wrappers made during tracking.
        corvale::user::ResetInputState();
        PumpPending();
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // path must not be empty, since its last point is where the button is released; all points are
    // host client coordinates converted to screen.
    void Drag(CPoint from, const std::vector<CPoint>& path) {
        auto screen = [this](CPoint p) { return ScreenPointOf(m_host.m_hWnd, p); };
        InjectMouseMove(screen(from));
        InjectMouseButton(WM_LBUTTONDOWN, screen(from));
        for (CPoint p : path)
            InjectMouseMove(screen(p));
        InjectMouseButton(WM_LBUTTONUP, screen(path.back()));
        PumpPending();
    }
    // Drags the tracker from a hit-test code and answers the rectangle it ends with.
    CRect TrackOx(COXRectTracker& tracker, UINT nHitTest, CPoint from, const std::vector<CPoint>& path) {
        // Reset for each call so every case starts from kStart whatever a previous track left.
        tracker.m_rect = kStart;
        m_host.onButtonDown = [&](CPoint p) { tracker.TrackFromHitTest(nHitTest, &m_host, p); };
        Drag(from, path);
        return tracker.m_rect;
    }

    CBoundTrackerHost m_host;
};

TEST_F(RectTrackerTest, WithoutABoundItTracksAsThePlainTrackerWithATwoPixelFrame) {
    struct Case {
        UINT hitTest;
        int handle;
        CPoint from;
        CPoint to;
    } const cases[] = {
        {HTRIGHT, CRectTracker::hitRight, {200, 120}, {260, 130}},
        {HTBOTTOMLEFT, CRectTracker::hitBottomLeft, {100, 160}, {70, 200}},
        {HTTOP, CRectTracker::hitTop, {150, 80}, {150, 40}},
        {HTCAPTION, CRectTracker::hitMiddle, {150, 120}, {190, 170}},
    };
    for (const Case& c : cases) {
        CSizeRecorder<COXRectTracker> ox;
        // The same press and move are repeated below on the plain tracker with the matching
        // handle, so any difference comes from the tracker classes alone.
        const CRect oxRect = TrackOx(ox, c.hitTest, c.from, {c.to});

        CSizeRecorder<CPlainTracker> plain;
        plain.m_rect = kStart;
        m_host.onButtonDown = [&](CPoint p) { plain.TrackHandle(c.handle, &m_host, p, nullptr); };
        Drag(c.from, {c.to});
        EXPECT_EQ(oxRect, plain.m_rect) << "hit-test " << c.hitTest;
        ASSERT_FALSE(ox.sizes.empty());
        EXPECT_EQ(ox.sizes.front(), CSize(2, 2));
        EXPECT_EQ(ox.sizes.back(), CSize(0, 0)) << "the final erase draws no frame";
    }
}

TEST_F(RectTrackerTest, ABoundHoldsTheMovedRectanglesCornerAndClipsAResize) {
    // Example for the corner move to 0,0: the offset is -150,-120, which would give -50,-40,50,40;
    // the top-left is held at the bound's 50,50 and the size kept, giving 50,50,150,130.
    const CRect bound(50, 50, 300, 250);
    struct Case {
        UINT hitTest;
        CPoint from;
        CPoint to;
        CRect expected;
    } const cases[] = {
        // Far right and down: the left edge stops at the bound's right edge and the top
        // 10 above its bottom; the size is kept.
        {HTCAPTION, {150, 120}, {600, 120}, {300, 80, 400, 160}},
        {HTCAPTION, {150, 120}, {150, 600}, {100, 240, 200, 320}},
        {HTCAPTION, {150, 120}, {0, 0}, {50, 50, 150, 130}},
        {HTBOTTOMRIGHT, {200, 160}, {400, 350}, {100, 80, 300, 250}},
    };
    // For the bottom-right resize the corner would reach 400,350 and is clipped to the bound's
    // 300,250 while the top-left stays at 100,80.
    for (const Case& c : cases) {
        COXRectTracker tracker;
        tracker.SetBoundingRect(bound);
        EXPECT_EQ(TrackOx(tracker, c.hitTest, c.from, {c.to}), c.expected)
            << "hit-test " << c.hitTest << " to " << c.to.x << "," << c.to.y;
    }
}

TEST_F(RectTrackerTest, AxisLocksKeepTheStartRectangle) {
    struct Case {
        UINT style;
        CRect expected;
    } const cases[] = {
        {OXRT_NOVERTICAL, {140, 80, 240, 160}},
        {OXRT_NOHORIZONTAL, {100, 130, 200, 210}},
        {OXRT_NOVERTICAL | OXRT_NOHORIZONTAL, kStart},
    };
    // Each case moves by +40,+50: with OXRT_NOVERTICAL the vertical position is kept, with
    // OXRT_NOHORIZONTAL the horizontal one, and with both the rectangle stays kStart.
    for (const Case& c : cases) {
        COXRectTracker tracker;
        // OR keeps the tracker's default style bits and only adds the lock.
        tracker.m_nStyle |= c.style;
        EXPECT_EQ(TrackOx(tracker, HTCAPTION, {150, 120}, {CPoint(190, 170)}), c.expected) << "style " << c.style;
    }
}

} // namespace
