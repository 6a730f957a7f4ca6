// The rectangle tracker: where its handles are for each style, how a drag by each handle
// changes the rectangle, inverted drags, cancelling, the rubber band, the overridable
// adjustment and the outline it leaves (or does not leave) on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/mfc/api.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"

namespace {

using corvale::user::InjectKey;
using corvale::user::InjectMouseButton;
using corvale::user::InjectMouseMove;
using corvale::user::PumpPending;
using corvale::user::ScreenPointOf;

// Drives CRectTracker with injected mouse and key input on a white popup host. The host's
// left-button handler calls Track, TrackRubberBand or TrackHandle, so the tracker's drag loop runs
// on the queued messages that follow the press. CRecordingTracker hooks AdjustRect and
// DrawTrackerRect: it logs each adjusted rectangle and counts the outlines drawn and the final
// erases. The tests compare these records with expected rectangles, handle codes and screen pixels
// captured before the drag. Most cases build a fresh tracker on kRect, the 100-by-80 rectangle at
// (100, 80) from which the expected values are worked.
const CRect kRect(100, 80, 200, 160);

// A window that hands its left-button presses to the test.
class CTrackerHost : public CWnd {
public:
    // Called with the press point in client coordinates; while it is empty, the handler ignores
    // the press.
    std::function<void(CPoint)> onButtonDown;
    afx_msg void OnLButtonDown(UINT, CPoint point) {
        if (onButtonDown)
            onButtonDown(point);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTrackerHost, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// A tracker that records what the drag asks of it and lets the test call TrackHandle,
// as a derived tracker does with a handle it chose itself.
class CRecordingTracker : public CRectTracker {
public:
    using CRectTracker::CRectTracker;
    using CRectTracker::TrackHandle;
    // One AdjustRect call: the handle being dragged and the rectangle left after the base
    // adjustment and the clamp.
    struct Step {
        int handle;
        CRect rect;
    };
    std::vector<Step> adjusted;
    // Optional limit applied after the base adjustment; its change is what the tracker goes on to
    // use, as the AdjustRect test checks.
    std::function<void(LPRECT)> clamp;
    // Runs after each step is recorded; the AdjustRect test uses it to inject the next mouse move
    // only once the previous one has been handled.
    std::function<void()> afterStep;
    int outlinesDrawn = 0;
    int finalErases = 0;
    BOOL allowInvert() const { return m_bAllowInvert; }

    // The order matters: base adjustment, then clamp, then record, so adjusted holds the rectangle
    // the tracker will actually keep.
    void AdjustRect(int nHandle, LPRECT lpRect) override {
        CRectTracker::AdjustRect(nHandle, lpRect);
        if (clamp)
            clamp(lpRect);
        adjusted.push_back(Step{nHandle, CRect(*lpRect)});
        if (afterStep)
            afterStep();
    }
    // Each call is classed from the base flags before drawing: a final erase counts in
    // finalErases, a non-erasing call is a new outline, and an ordinary erase is not counted.
    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override {
        if (m_bFinalErase)
            ++finalErases;
        else if (!m_bErase)
            ++outlinesDrawn;
        CRectTracker::DrawTrackerRect(lpRect, pWndClipTo, pDC, pWnd);
    }
};

// Fixture owning the host window; each test assigns onButtonDown so that the injected press starts
// its tracker.
class RectTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The white class brush gives a known background for the pixel comparisons and the
        // halftone check.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))),
                                    "Tracker", WS_POPUP | WS_VISIBLE, 50, 40, 400, 300, nullptr, nullptr));
        m_host.UpdateWindow();
        // Pumping here lets the first paint finish before any test reads pixels or injects input.
        PumpPending();
    }
    void TearDown() override {
        corvale::user::ResetInputState();
        PumpPending();
        m_host.DestroyWindow();
        CWnd::DeleteTempMap();
    }
    // Converts host client points to the screen points that the injection calls take.
    POINT Screen(CPoint client) { return ScreenPointOf(m_host.m_hWnd, client); }
    // Presses at `from`, moves through `path` and lets go at its last point (or presses
    // `endKey` there instead); the host starts the tracking on the press.
    void Drag(CPoint from, const std::vector<CPoint>& path, BYTE endKey = 0) {
        // The move before the press puts the cursor at the press point, so the tracker starts from
        // the point it is given.
        InjectMouseMove(Screen(from));
        InjectMouseButton(WM_LBUTTONDOWN, Screen(from));
        for (CPoint p : path)
            InjectMouseMove(Screen(p));
        // With endKey, the key goes down and up while the button is still held, so the tracker
        // sees the key before the release.
        if (endKey) {
            InjectKey(endKey, true);
            InjectKey(endKey, false);
            InjectMouseButton(WM_LBUTTONUP, Screen(path.back()));
        } else {
            InjectMouseButton(WM_LBUTTONUP, Screen(path.back()));
        }
        // Nothing is dispatched until here: the press reaches the host, whose handler runs the
        // tracker loop over the moves and the release already queued.
        PumpPending();
    }
    // Reads the area row by row through a client DC, so two calls over the same area can be
    // compared pixel for pixel.
    std::vector<COLORREF> Pixels(const CRect& area) {
        std::vector<COLORREF> pixels;
        CClientDC dc(&m_host);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    }

    CTrackerHost m_host;
};

// One hit-test probe: a style, a client point and the handle code HitTest must return for it.
struct HitCase {
    UINT style;
    CPoint point;
    int expected;
};

// With resizeInside the handles lie within the rectangle, so (102, 82) is top-left, while (97,
// 77), 3 pixels outside, hits nothing. With resizeOutside the handles form a ring about 4 pixels
// wide outside, so (97, 77) becomes top-left and (102, 82), just inside, moves the whole
// rectangle.
TEST_F(RectTrackerTest, HitTestFindsEveryHandleForEachStyle) {
    const HitCase cases[] = {
        // Handles inside the rectangle: the corners, then the edge midpoints.
        {CRectTracker::resizeInside, {102, 82}, CRectTracker::hitTopLeft},
        {CRectTracker::resizeInside, {198, 82}, CRectTracker::hitTopRight},
        {CRectTracker::resizeInside, {198, 158}, CRectTracker::hitBottomRight},
        {CRectTracker::resizeInside, {102, 158}, CRectTracker::hitBottomLeft},
        {CRectTracker::resizeInside, {150, 82}, CRectTracker::hitTop},
        {CRectTracker::resizeInside, {198, 120}, CRectTracker::hitRight},
        {CRectTracker::resizeInside, {150, 158}, CRectTracker::hitBottom},
        {CRectTracker::resizeInside, {102, 120}, CRectTracker::hitLeft},
        {CRectTracker::resizeInside, {150, 120}, CRectTracker::hitMiddle},
        {CRectTracker::resizeInside, {97, 77}, CRectTracker::hitNothing},
        {CRectTracker::resizeInside, {30, 30}, CRectTracker::hitNothing},
        // Handles outside: in a ring around the rectangle; the corner inside moves it.
        {CRectTracker::resizeOutside, {97, 77}, CRectTracker::hitTopLeft},
        {CRectTracker::resizeOutside, {202, 77}, CRectTracker::hitTopRight},
        {CRectTracker::resizeOutside, {202, 162}, CRectTracker::hitBottomRight},
        {CRectTracker::resizeOutside, {97, 162}, CRectTracker::hitBottomLeft},
        {CRectTracker::resizeOutside, {150, 77}, CRectTracker::hitTop},
        {CRectTracker::resizeOutside, {202, 120}, CRectTracker::hitRight},
        {CRectTracker::resizeOutside, {150, 162}, CRectTracker::hitBottom},
        {CRectTracker::resizeOutside, {97, 120}, CRectTracker::hitLeft},
        {CRectTracker::resizeOutside, {102, 82}, CRectTracker::hitMiddle},
        {CRectTracker::resizeOutside, {97, 100}, CRectTracker::hitNothing},
        // Without a resize style there are no handles: the whole rectangle moves.
        {CRectTracker::solidLine, {102, 82}, CRectTracker::hitMiddle},
        {CRectTracker::dottedLine, {199, 159}, CRectTracker::hitMiddle},
        {CRectTracker::hatchInside, {200, 160}, CRectTracker::hitNothing},
        // A hatched border moves the rectangle like its inside.
        {CRectTracker::hatchedBorder, {97, 120}, CRectTracker::hitMiddle},
        {CRectTracker::hatchedBorder, {95, 120}, CRectTracker::hitNothing},
        {CRectTracker::hatchedBorder | CRectTracker::resizeOutside, {97, 77}, CRectTracker::hitTopLeft},
        {CRectTracker::hatchedBorder | CRectTracker::resizeOutside, {97, 100}, CRectTracker::hitMiddle},
    };
    // A new tracker per case, so no state carries from one style to the next.
    for (const HitCase& c : cases) {
        CRectTracker tracker(kRect, c.style);
        EXPECT_EQ(tracker.HitTest(c.point), c.expected)
            << "style " << c.style << " at (" << c.point.x << "," << c.point.y << ")";
    }
}

// A 15-by-15 rectangle has room only for its corner handles, so the mask is 0x0F and the top
// midpoint counts as inside. Widened to 50 pixels it gains the top and bottom midpoints, giving
// 0x5F, while its 15-pixel height still leaves out the side midpoints.
TEST_F(RectTrackerTest, ASmallRectangleShowsOnlyItsCornerHandles) {
    CRectTracker tracker(CRect(10, 10, 25, 25), CRectTracker::resizeInside);
    EXPECT_EQ(tracker.GetHandleMask(), 0x0Fu);
    EXPECT_EQ(tracker.HitTest(CPoint(17, 11)), CRectTracker::hitMiddle) << "the top midpoint has no handle";
    CRectTracker wide(CRect(10, 10, 60, 25), CRectTracker::resizeInside);
    EXPECT_EQ(wide.GetHandleMask(), 0x5Fu) << "a wide rectangle gets its top and bottom midpoints";
}

// GetTrueRect adds the outside handles or the hatched border: for those styles kRect grows by 4 on
// each side, from (100, 80, 200, 160) to (96, 76, 204, 164). solidLine and resizeInside leave it
// unchanged.
TEST_F(RectTrackerTest, TrueRectCountsHandlesAndBorderOutside) {
    const struct {
        UINT style;
        CRect expected;
    } cases[] = {
        {CRectTracker::solidLine, kRect},
        {CRectTracker::resizeInside, kRect},
        {CRectTracker::resizeOutside, CRect(96, 76, 204, 164)},
        {CRectTracker::hatchedBorder, CRect(96, 76, 204, 164)},
    };
    for (const auto& c : cases) {
        CRectTracker tracker(kRect, c.style);
        CRect rect;
        tracker.GetTrueRect(&rect);
        EXPECT_EQ(rect, c.expected) << "style " << c.style;
    }
    CRectTracker inverted(CRect(200, 160, 100, 80), CRectTracker::resizeOutside);
    CRect rect;
    inverted.GetTrueRect(&rect);
    EXPECT_EQ(rect, CRect(96, 76, 204, 164)) << "an inverted rectangle is normalised";
}

// NormalizeHit swaps the left and right handles when left exceeds right, and the top and bottom
// handles when top exceeds bottom. Flipping both turns top-left into bottom-right; middle and
// nothing are returned unchanged.
TEST_F(RectTrackerTest, NormalizeHitNamesTheHandleTheEyeSeesOnAnInvertedRectangle) {
    const struct {
        CRect rect;
        int handle;
        int seen;
    } cases[] = {
        {kRect, CRectTracker::hitTopLeft, CRectTracker::hitTopLeft},
        {CRect(200, 80, 100, 160), CRectTracker::hitTopLeft, CRectTracker::hitTopRight},
        {CRect(200, 80, 100, 160), CRectTracker::hitRight, CRectTracker::hitLeft},
        {CRect(200, 80, 100, 160), CRectTracker::hitTop, CRectTracker::hitTop},
        {CRect(100, 160, 200, 80), CRectTracker::hitTopLeft, CRectTracker::hitBottomLeft},
        {CRect(100, 160, 200, 80), CRectTracker::hitTop, CRectTracker::hitBottom},
        {CRect(100, 160, 200, 80), CRectTracker::hitLeft, CRectTracker::hitLeft},
        {CRect(200, 160, 100, 80), CRectTracker::hitTopLeft, CRectTracker::hitBottomRight},
        {CRect(200, 160, 100, 80), CRectTracker::hitMiddle, CRectTracker::hitMiddle},
        {CRect(200, 160, 100, 80), CRectTracker::hitNothing, CRectTracker::hitNothing},
    };
    for (const auto& c : cases) {
        CRectTracker tracker(c.rect, CRectTracker::resizeInside);
        EXPECT_EQ(tracker.NormalizeHit(c.handle), c.seen) << "handle " << c.handle;
    }
    // The visible top-left corner of a left-right inverted rectangle is its stored
    // top-right handle.
    CRectTracker inverted(CRect(200, 80, 100, 160), CRectTracker::resizeInside);
    int hit = inverted.HitTest(CPoint(102, 82));
    EXPECT_EQ(hit, CRectTracker::hitTopRight);
    EXPECT_EQ(inverted.NormalizeHit(hit), CRectTracker::hitTopLeft);
}

TEST_F(RectTrackerTest, DraggingEachHandleMovesItsEdges) {
    const struct {
        CPoint grab;
        CRect expected;
    } cases[] = {
        {{102, 82}, CRect(110, 87, 200, 160)},    // top-left
        {{198, 82}, CRect(100, 87, 210, 160)},    // top-right
        {{198, 158}, CRect(100, 80, 210, 167)},   // bottom-right
        {{102, 158}, CRect(110, 80, 200, 167)},   // bottom-left
        {{150, 82}, CRect(100, 87, 200, 160)},    // top
        {{198, 120}, CRect(100, 80, 210, 160)},   // right
        {{150, 158}, CRect(100, 80, 200, 167)},   // bottom
        {{102, 120}, CRect(110, 80, 200, 160)},   // left
        {{150, 120}, CRect(110, 87, 210, 167)},   // inside: the whole rectangle
    };
    // Each drag moves (10, 7) in total through an intermediate point. For example, the top-left
    // handle at (102, 82) moves left from 100 to 110 and top from 80 to 87, and the other edges
    // stay put.
    const CPoint delta(10, 7);
    for (const auto& c : cases) {
        CRecordingTracker tracker(kRect, CRectTracker::resizeInside);
        BOOL changed = FALSE;
        // Track runs inside the host's button handler and returns once the button goes up; its
        // result is copied out for the checks.
        m_host.onButtonDown = [&](CPoint point) { changed = tracker.Track(&m_host, point); };
        Drag(c.grab, {c.grab + CPoint(4, 3), c.grab + delta});
        EXPECT_TRUE(changed) << "grabbed at (" << c.grab.x << "," << c.grab.y << ")";
        EXPECT_EQ(tracker.m_rect, c.expected) << "grabbed at (" << c.grab.x << "," << c.grab.y << ")";
        // The tracker must release capture when the drag ends, or later input would keep going to
        // the host.
        EXPECT_EQ(::GetCapture(), nullptr);
    }
}

TEST_F(RectTrackerTest, PressingBesideTheTrackerTracksNothing) {
    CRecordingTracker tracker(kRect, CRectTracker::resizeInside);
    BOOL changed = TRUE;
    m_host.onButtonDown = [&](CPoint point) { changed = tracker.Track(&m_host, point); };
    Drag(CPoint(30, 30), {CPoint(60, 60)});
    // A press that hits no handle makes Track return FALSE before any drag, so AdjustRect is never
    // called.
    EXPECT_FALSE(changed);
    EXPECT_EQ(tracker.m_rect, kRect);
    EXPECT_TRUE(tracker.adjusted.empty());
}

TEST_F(RectTrackerTest, DraggingAnEdgePastTheOtherInvertsOnlyWhenAllowed) {
    const struct {
        BOOL allowInvert;
        int toX;
        CRect expected;
    } cases[] = {
        // Without inversion the edge stops the minimum size (2 handles) past the other.
        {FALSE, 50, CRect(100, 80, 108, 160)},
        {FALSE, 103, CRect(100, 80, 108, 160)},
        // With it the rectangle turns over, still keeping the minimum size.
        {TRUE, 50, CRect(100, 80, 52, 160)},
        {TRUE, 97, CRect(100, 80, 92, 160)},
        {TRUE, 103, CRect(100, 80, 108, 160)},
    };
    // The right handle is grabbed at x 198, so the right edge moves by toX - 198. To 103 that
    // gives 105, pushed out to 108 to keep 8 pixels from the left edge. With inversion, toX 97
    // gives 99, pushed the other way to 92, and toX 50 gives 52, already well past.
    for (const auto& c : cases) {
        CRecordingTracker tracker(kRect, CRectTracker::resizeInside);
        m_host.onButtonDown = [&](CPoint point) { tracker.Track(&m_host, point, c.allowInvert); };
        Drag(CPoint(198, 120), {CPoint(150, 120), CPoint(c.toX, 120)});
        // The flag passed to Track is stored in m_bAllowInvert for the drag.
        EXPECT_EQ(tracker.allowInvert(), c.allowInvert);
        EXPECT_EQ(tracker.m_rect, c.expected) << "invert " << c.allowInvert << " to x " << c.toX;
    }
}

TEST_F(RectTrackerTest, EscOrTheRightButtonCancelsAndRestoresRectangleAndScreen) {
    // The watched area covers kRect and the corner drag out to (240, 190), so any outline left
    // behind would show in it.
    const CRect watched(90, 70, 260, 200);
    // Pass 0 cancels with Esc; pass 1 cancels with a right-button press while the left button is
    // still held.
    for (int way = 0; way < 2; ++way) {
        std::vector<COLORREF> before = Pixels(watched);
        CRecordingTracker tracker(kRect, CRectTracker::resizeInside);
        BOOL changed = TRUE;
        m_host.onButtonDown = [&](CPoint point) { changed = tracker.Track(&m_host, point); };
        if (way == 0) {
            Drag(CPoint(198, 158), {CPoint(230, 180), CPoint(240, 190)}, VK_ESCAPE);
        } else {
            InjectMouseMove(Screen(CPoint(198, 158)));
            InjectMouseButton(WM_LBUTTONDOWN, Screen(CPoint(198, 158)));
            InjectMouseMove(Screen(CPoint(240, 190)));
            InjectMouseButton(WM_RBUTTONDOWN, Screen(CPoint(240, 190)));
            InjectMouseButton(WM_RBUTTONUP, Screen(CPoint(240, 190)));
            InjectMouseButton(WM_LBUTTONUP, Screen(CPoint(240, 190)));
            PumpPending();
        }
        EXPECT_FALSE(changed) << (way == 0 ? "Esc" : "right button");
        EXPECT_EQ(tracker.m_rect, kRect) << (way == 0 ? "Esc" : "right button");
        EXPECT_GT(tracker.outlinesDrawn, 0);
        // Exactly one final erase: the last outline is taken away once, whichever way the drag
        // ended.
        EXPECT_EQ(tracker.finalErases, 1);
        EXPECT_EQ(::GetCapture(), nullptr);
        EXPECT_EQ(Pixels(watched), before) << "the outline stayed on the screen";
    }
}

TEST_F(RectTrackerTest, TheOutlineShowsWhileTrackingAndIsGoneAfter) {
    const CRect watched(90, 70, 260, 200);
    // Captured before the drag, so the last check can show that the screen is back to this.
    std::vector<COLORREF> before = Pixels(watched);
    // The outline of the rectangle being dragged, seen from inside the drag.
    class CPeekingTracker : public CRecordingTracker {
    public:
        using CRecordingTracker::CRecordingTracker;
        CTrackerHost* host = nullptr;
        bool outlineSeen = false;
        void OnChangedRect(const CRect&) override {}
        void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override {
            CRecordingTracker::DrawTrackerRect(lpRect, pWndClipTo, pDC, pWnd);
            if (m_bErase || m_bFinalErase)
                return;
            // A halftone frame inverts every other pixel along its edge.
            CRect rect = *lpRect;
            CClientDC dc(host);
            COLORREF white = RGB(255, 255, 255);
            // Two neighbouring pixels on the top edge: a halftone frame inverts one of them
            // against the white background, so at least one differs from white.
            if (dc.GetPixel(rect.left + 5, rect.top) != white || dc.GetPixel(rect.left + 6, rect.top) != white)
                outlineSeen = true;
        }
    };
    CPeekingTracker tracker(kRect, CRectTracker::resizeInside);
    tracker.host = &m_host;
    BOOL changed = FALSE;
    m_host.onButtonDown = [&](CPoint point) { changed = tracker.Track(&m_host, point); };
    Drag(CPoint(150, 120), {CPoint(170, 130), CPoint(190, 140)});
    EXPECT_TRUE(changed);
    // Dragging the inside from (150, 120) to (190, 140) moves the whole rectangle by (40, 20).
    EXPECT_EQ(tracker.m_rect, CRect(140, 100, 240, 180));
    EXPECT_TRUE(tracker.outlineSeen);
    EXPECT_EQ(tracker.finalErases, 1);
    EXPECT_EQ(Pixels(watched), before) << "the outline stayed on the screen after the button went up";
}

TEST_F(RectTrackerTest, AClickWithoutMovingChangesNothing) {
    CRecordingTracker tracker(kRect, CRectTracker::resizeInside);
    BOOL changed = TRUE;
    m_host.onButtonDown = [&](CPoint point) { changed = tracker.Track(&m_host, point); };
    // The press and the release are at the same point, so Track reports no change and kRect stays.
    Drag(CPoint(150, 120), {CPoint(150, 120)});
    EXPECT_FALSE(changed);
    EXPECT_EQ(tracker.m_rect, kRect);
}

// TrackRubberBand starts the rectangle at the press and drags its bottom-right corner, so every
// recorded step carries hitBottomRight. A drag from (50, 40) to (20, 10) inverts the rectangle
// when allowed; when not, the corner stops 8 pixels right of and below the press, at (58, 48).
TEST_F(RectTrackerTest, RubberBandSpansFromThePressToTheRelease) {
    const struct {
        BOOL allowInvert;
        CPoint to;
        CRect expected;
    } cases[] = {
        {TRUE, {120, 90}, CRect(50, 40, 120, 90)},
        {TRUE, {20, 10}, CRect(50, 40, 20, 10)},
        {FALSE, {20, 10}, CRect(50, 40, 58, 48)},
    };
    for (const auto& c : cases) {
        // A default tracker: the rubber band sets m_rect itself from the press point.
        CRecordingTracker tracker;
        BOOL changed = FALSE;
        m_host.onButtonDown = [&](CPoint point) { changed = tracker.TrackRubberBand(&m_host, point, c.allowInvert); };
        Drag(CPoint(50, 40), {CPoint(60, 50), c.to});
        EXPECT_TRUE(changed);
        EXPECT_EQ(tracker.m_rect, c.expected) << "to (" << c.to.x << "," << c.to.y << ")";
        for (const auto& step : tracker.adjusted)
            EXPECT_EQ(step.handle, CRectTracker::hitBottomRight);
    }
}

TEST_F(RectTrackerTest, AdjustRectSeesEveryStepAndItsChangesHold) {
    CRecordingTracker tracker(kRect, CRectTracker::resizeInside);
    // The override keeps the right edge at 230 or less.
    tracker.clamp = [](LPRECT rect) { rect->right = std::min<LONG>(rect->right, 230); };
    // Moves queued together arrive as one: each next one is made once the last is seen.
    const std::vector<CPoint> path = {CPoint(208, 120), CPoint(218, 120), CPoint(258, 120)};
    // Index of the next move to inject; path[0] is queued before pumping, so the hook starts at 1.
    size_t next = 1;
    // Each AdjustRect call queues one more message: first the moves to path[1] and path[2], then
    // the button-up once. After that, next has passed the end and the hook does nothing.
    tracker.afterStep = [&] {
        if (next < path.size())
            InjectMouseMove(Screen(path[next++]));
        else if (next++ == path.size())
            InjectMouseButton(WM_LBUTTONUP, Screen(path.back()));
    };
    m_host.onButtonDown = [&](CPoint point) { tracker.Track(&m_host, point); };
    InjectMouseMove(Screen(CPoint(198, 120)));
    InjectMouseButton(WM_LBUTTONDOWN, Screen(CPoint(198, 120)));
    InjectMouseMove(Screen(path[0]));
    PumpPending();
    // Grabbed at 198 with the right edge at 200: the moves to 208 and 218 give 210 and 220. The
    // move to 258 would give 260, clamped to 230, and the release at 258 clamps again, so 230 is
    // also the final right edge.
    std::vector<LONG> rights;
    for (const auto& step : tracker.adjusted) {
        EXPECT_EQ(step.handle, CRectTracker::hitRight);
        rights.push_back(step.rect.right);
    }
    // Three moves, then the release at the last place.
    EXPECT_EQ(rights, (std::vector<LONG>{210, 220, 230, 230}));
    EXPECT_EQ(tracker.m_rect, CRect(100, 80, 230, 160));
}

TEST_F(RectTrackerTest, TrackHandleDragsTheHandleItIsGivenWhereverThePressWas) {
    const struct {
        int handle;
        CRect expected;
    } cases[] = {
        {CRectTracker::hitLeft, CRect(110, 80, 200, 160)},
        {CRectTracker::hitTop, CRect(100, 85, 200, 160)},
        {CRectTracker::hitBottomRight, CRect(100, 80, 210, 165)},
        {CRectTracker::hitMiddle, CRect(110, 85, 210, 165)},
    };
    // The mouse moves (10, 5) from the press, so hitLeft moves the left edge from 100 to 110,
    // hitTop moves the top from 80 to 85, and hitMiddle shifts all four edges.
    for (const auto& c : cases) {
        // Style 0 has no handles to hit, so the result depends only on the handle passed to
        // TrackHandle.
        CRecordingTracker tracker(kRect, 0);
        BOOL changed = FALSE;
        m_host.onButtonDown = [&](CPoint point) { changed = tracker.TrackHandle(c.handle, &m_host, point, nullptr); };
        // The press is nowhere near the handle: the handle keeps its distance to the mouse.
        Drag(CPoint(300, 250), {CPoint(305, 252), CPoint(310, 255)});
        EXPECT_TRUE(changed) << "handle " << c.handle;
        EXPECT_EQ(tracker.m_rect, c.expected) << "handle " << c.handle;
    }
}

TEST_F(RectTrackerTest, TheOutlineIsDrawnInTheClipWindowsCoordinates) {
    CWnd child;
    // The child sits at (20, 30) in the host, so its coordinates and the host's differ by that
    // offset.
    ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "Child", WS_CHILD | WS_VISIBLE, 20, 30, 300, 200,
                               m_host.m_hWnd, nullptr));
    PumpPending();
    class CClipTracker : public CRecordingTracker {
    public:
        using CRecordingTracker::CRecordingTracker;
        std::vector<CRect> drawn;
        void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override {
            CRecordingTracker::DrawTrackerRect(lpRect, pWndClipTo, pDC, pWnd);
            // m_rectLast is read after the base call, when it holds the rectangle just drawn.
            if (!m_bErase && !m_bFinalErase)
                drawn.push_back(m_rectLast);
        }
    };
    CClipTracker tracker(CRect(10, 10, 60, 40), 0);
    BOOL changed = FALSE;
    m_host.onButtonDown = [&](CPoint) {
        // The handle, start point and drag coordinates belong to the child, and the host is only
        // the clip window, so the press point the host reports is ignored.
        changed = tracker.TrackHandle(CRectTracker::hitMiddle, &child, CPoint(30, 20), &m_host);
    };
    // The press lands on the host beside the child; the child's coordinates drive the drag.
    Drag(CPoint(5, 5), {CPoint(15, 10)});
    EXPECT_TRUE(changed);
    ASSERT_FALSE(tracker.drawn.empty());
    // The outline sits where the rectangle is, shifted by the child's place in the host.
    CPoint childOrigin = ScreenPointOf(child.m_hWnd, CPoint(0, 0));
    CPoint hostOrigin = Screen(CPoint(0, 0));
    CRect expectedInChild = tracker.m_rect;
    CRect last = tracker.drawn.back();
    EXPECT_EQ(last.left - expectedInChild.left, childOrigin.x - hostOrigin.x) << "the outline is not in the host's coordinates";
    EXPECT_EQ(last.top - expectedInChild.top, childOrigin.y - hostOrigin.y);
    child.DestroyWindow();
}

// SetCursor hit-tests the current cursor position and sets the cursor matching the handle:
// diagonal at the corners, north-south at the top midpoint, west-east at the right, and move-all
// inside.
TEST_F(RectTrackerTest, SetCursorShowsWhatTheHandleUnderTheMouseDoes) {
    const struct {
        CPoint at;
        LPCTSTR cursor;
    } cases[] = {
        {{102, 82}, IDC_SIZENWSE}, {{198, 82}, IDC_SIZENESW}, {{150, 82}, IDC_SIZENS},
        {{198, 120}, IDC_SIZEWE},  {{150, 120}, IDC_SIZEALL},
    };
    CRectTracker tracker(kRect, CRectTracker::resizeInside);
    for (const auto& c : cases) {
        InjectMouseMove(Screen(c.at));
        PumpPending();
        // HTCLIENT is the hit code a window passes on WM_SETCURSOR; for other codes the tracker
        // sets nothing and returns FALSE, as the HTCAPTION case shows.
        EXPECT_TRUE(tracker.SetCursor(&m_host, HTCLIENT));
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor)) << "at (" << c.at.x << "," << c.at.y << ")";
    }
    InjectMouseMove(Screen(CPoint(30, 30)));
    PumpPending();
    EXPECT_FALSE(tracker.SetCursor(&m_host, HTCLIENT)) << "off the tracker";
    InjectMouseMove(Screen(CPoint(150, 120)));
    PumpPending();
    EXPECT_FALSE(tracker.SetCursor(&m_host, HTCAPTION)) << "not the client area";
}

TEST_F(RectTrackerTest, DrawShowsTheLineAndTheHandles) {
    // The area is filled white first, so the line, the handles and the background read as plain
    // black or white.
    CRect area(90, 70, 210, 170);
    CClientDC dc(&m_host);
    dc.FillSolidRect(&area, RGB(255, 255, 255));
    CRectTracker tracker(kRect, CRectTracker::solidLine | CRectTracker::resizeInside);
    // With solidLine the border is drawn on kRect's own edges: the right line is at x 199, one
    // inside the exclusive right edge, and (130, 79), just above the top, stays white.
    tracker.Draw(&dc);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    EXPECT_EQ(dc.GetPixel(130, 80), black) << "top line";
    EXPECT_EQ(dc.GetPixel(199, 140), black) << "right line";
    EXPECT_EQ(dc.GetPixel(130, 130), white) << "inside";
    EXPECT_EQ(dc.GetPixel(130, 79), white) << "outside";
    EXPECT_EQ(dc.GetPixel(102, 82), black) << "top-left handle";
    EXPECT_EQ(dc.GetPixel(150, 158), black) << "bottom handle";
    EXPECT_EQ(dc.GetPixel(198, 120), black) << "right handle";
}

}  // namespace
