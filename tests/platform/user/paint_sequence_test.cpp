// The order in which a window hears that it must paint: the frame and the background
// are drawn from BeginPaint inside WM_PAINT unless the caller asks for them earlier,
// parents come before their children, and update regions follow the window's geometry.
#include "platform/user/paint.h"

#include "platform/gdi/api.h"
#include "platform/user/compositor.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

// Expected flags for a message sent while the default window procedure is handling another
// message. BeginPaint's frame and background messages inside the default WM_PAINT are recorded
// this way.
constexpr unsigned kInDefProc = kSpySent | kSpyDefWindowProc;
// Expected flags for a WM_PAINT that the pump takes from the queue, as opposed to one sent by
// UpdateWindow or RDW_UPDATENOW.
constexpr unsigned kPostedPaint = kSpyPosted;

// The default procedure with a class brush, so that WM_ERASEBKGND is answered.
const char* BrushClass() { return TestClass("CorvalePaintSequence", DefWindowProcA, COLOR_WINDOW); }

// Fixture for the paint-order tests. Its helpers give each test a window with no pending paint, so
// a spy attached afterwards records only what the test causes.
class PaintSequenceTest : public WindowTest {
protected:
    // A shown, framed top-level window with nothing left to paint.
    HWND PaintedFrame(RECT r = RECT{100, 100, 400, 300}) {
        // WS_VISIBLE at creation leaves the first frame, background and client still to paint. The
        // Pump right after drains them, so the window really has nothing left to paint.
        HWND h = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE, r, BrushClass());
        Pump();
        return h;
    }
    static RECT UpdateBox(HWND h) {
        // Every field starts at -1, so a rectangle that GetUpdateRect did not write stays
        // recognisable. FALSE keeps the call from erasing anything.
        RECT box{-1, -1, -1, -1};
        GetUpdateRect(h, &box, FALSE);
        return box;
    }
};

// The same window serves every case. The Pump at the end of each case validates everything, so the
// next case starts from an empty update region. In "both" the frame comes before the background.
TEST_F(PaintSequenceTest, BeginPaintDrawsThePendingFrameAndBackgroundInsideWmPaint) {
    struct Case {
        const char* name;
        UINT invalidate;
        std::vector<ExpectedMessage> expected;
    } cases[] = {
        {"neither", RDW_INVALIDATE, {{WM_PAINT, kPostedPaint}}},
        {"erase", RDW_INVALIDATE | RDW_ERASE, {{WM_PAINT, kPostedPaint}, {WM_ERASEBKGND, kInDefProc}}},
        {"frame", RDW_INVALIDATE | RDW_FRAME, {{WM_PAINT, kPostedPaint}, {WM_NCPAINT, kInDefProc}}},
        {"both",
         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME,
         {{WM_PAINT, kPostedPaint}, {WM_NCPAINT, kInDefProc}, {WM_ERASEBKGND, kInDefProc}}},
    };
    HWND h = PaintedFrame();
    for (const Case& c : cases) {
        // A new spy per case, watching only h, so each comparison sees that case's messages alone.
        MessageSpy spy;
        spy.Watch(h);
        RedrawWindow(h, nullptr, nullptr, c.invalidate);
        EXPECT_TRUE(spy.Messages().empty()) << c.name << ": invalidating sends nothing by itself";
        Pump();
        EXPECT_EQ(CompareMessages(spy.Messages(), c.expected), "") << c.name;
    }
}

// All three cases invalidate client, frame and background; only the *NOW flag differs.
// RDW_ERASENOW sends the frame and background directly, as plain kSpySent, but leaves the client
// for a later WM_PAINT, hence updateLeft. RDW_UPDATENOW sends WM_PAINT at once and BeginPaint
// draws the rest inside it. With both flags the early erase comes first, and the WM_PAINT that
// follows has nothing nested.
TEST_F(PaintSequenceTest, RedrawWindowSendsFrameAndBackgroundEarlyOnlyWhenAsked) {
    struct Case {
        const char* name;
        UINT now;
        std::vector<ExpectedMessage> expected;
        bool updateLeft;
    } cases[] = {
        {"RDW_ERASENOW", RDW_ERASENOW, {{WM_NCPAINT, kSpySent}, {WM_ERASEBKGND, kSpySent}}, true},
        {"RDW_UPDATENOW",
         RDW_UPDATENOW,
         {{WM_PAINT, kSpySent}, {WM_NCPAINT, kInDefProc}, {WM_ERASEBKGND, kInDefProc}},
         false},
        {"RDW_UPDATENOW|RDW_ERASENOW",
         RDW_UPDATENOW | RDW_ERASENOW,
         {{WM_NCPAINT, kSpySent}, {WM_ERASEBKGND, kSpySent}, {WM_PAINT, kSpySent}},
         false},
    };
    HWND h = PaintedFrame();
    for (const Case& c : cases) {
        MessageSpy spy;
        spy.Watch(h);
        RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | c.now);
        // The comparison runs as soon as RedrawWindow returns, before any pumping, so every
        // expected message had to be sent synchronously.
        EXPECT_EQ(CompareMessages(spy.Messages(), c.expected), "") << c.name;
        // With a null rectangle, GetUpdateRect only reports whether an update region remains.
        EXPECT_EQ(GetUpdateRect(h, nullptr, FALSE) != FALSE, c.updateLeft) << c.name;
        // Drains the WM_PAINT that RDW_ERASENOW leaves pending, so the next case starts from a
        // painted window.
        Pump();
    }
}

TEST_F(PaintSequenceTest, FrameOnlyUpdateHasAnEmptyUpdateRectButStillPaints) {
    HWND h = PaintedFrame();
    RECT aboveClient{0, -5, 50, -1};  // in the caption, outside the client area
    // With RDW_FRAME, a rectangle lying wholly in the nonclient area marks the frame for painting
    // but adds nothing to the client update region.
    RedrawWindow(h, &aboveClient, nullptr, RDW_INVALIDATE | RDW_FRAME);
    // Every field starts at 1, so an all-zero result proves GetUpdateRect wrote an empty rectangle
    // rather than leaving the seed.
    RECT box{1, 1, 1, 1};
    EXPECT_TRUE(GetUpdateRect(h, &box, FALSE)) << "the frame is still to be painted";
    EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0) << "GetUpdateRect must give an empty rectangle for a frame-only update";
    MessageSpy spy;
    spy.Watch(h);
    Pump();
    // Still a posted WM_PAINT, with only the frame drawn inside it. There is no WM_ERASEBKGND,
    // since no client area was invalidated and RDW_ERASE was not given.
    EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_PAINT, kPostedPaint}, {WM_NCPAINT, kInDefProc}}), "");
}

// Runs once without and once with WS_CLIPCHILDREN on the parent. The expected order (parent, then
// first, then second) is the same for both styles, although the children overlap over 60..110 on
// each axis.
TEST_F(PaintSequenceTest, UpdateWindowPaintsTheParentThenItsChildrenTopDown) {
    for (DWORD clip : {DWORD{0}, DWORD{WS_CLIPCHILDREN}}) {
        HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE | clip, RECT{0, 0, 300, 300});
        HWND first = CreateChild(parent, RECT{10, 10, 110, 110}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 1);
        HWND second = CreateChild(parent, RECT{60, 60, 160, 160}, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 2);
        // Pumps first so the creation paints are done. The RedrawWindow below then gives all three
        // windows a fresh update region.
        Pump();
        // Children created later lie below: the second child is under the first.
        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        MessageSpy spy;
        spy.Watch(parent);
        spy.Watch(first);
        spy.Watch(second);
        // Frame messages are left out so that only the order of the WM_PAINTs is compared.
        spy.Ignore(WM_NCPAINT);
        // UpdateWindow sends the WM_PAINTs itself, so all three are recorded as kSpySent rather
        // than posted.
        UpdateWindow(parent);
        EXPECT_EQ(CompareMessages(spy.Messages(), {{WM_PAINT, kSpySent, std::nullopt, std::nullopt, parent},
                                                   {WM_PAINT, kSpySent, std::nullopt, std::nullopt, first},
                                                   {WM_PAINT, kSpySent, std::nullopt, std::nullopt, second}}),
                  "")
            << (clip ? "WS_CLIPCHILDREN" : "no WS_CLIPCHILDREN");
        // Destroying the parent takes its children too, so the next style starts with new windows.
        DestroyWindow(parent);
    }
}

// A parent that does not clip its children would paint over the child that has just
// painted, so that part of its region is done; a clipping parent keeps its region.
TEST_F(PaintSequenceTest, ChildPaintingValidatesItsPartOfAParentThatDoesNotClipIt) {
    struct Case {
        DWORD parentStyle;
        // Whether the point under the child is still in the parent's update region after the child
        // alone has painted.
        bool underChildLeft;
    } cases[] = {{WS_POPUP | WS_VISIBLE, false}, {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, true}};
    for (const Case& c : cases) {
        HWND parent = CreateTopLevel(c.parentStyle, RECT{0, 0, 300, 300});
        HWND child = CreateChild(parent, RECT{50, 50, 150, 150});
        Pump();
        RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        // Only the child is given to UpdateWindow. Whatever changes in the parent's region here
        // comes from the child's painting.
        UpdateWindow(child);
        // An empty region for GetUpdateRgn to overwrite with a copy of the parent's update region,
        // in the parent's client coordinates.
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(parent, update, FALSE);
        // (100,100) is the centre of the child at 50..150.
        EXPECT_EQ(PtInRegion(update, 100, 100) != FALSE, c.underChildLeft)
            << std::hex << c.parentStyle << ": the parent's update region under the painted child";
        // (10,10) lies outside the child, so it stays invalid in both styles.
        EXPECT_TRUE(PtInRegion(update, 10, 10)) << "the rest of the parent still waits";
        DeleteObject(update);
        DestroyWindow(parent);
    }
}

// The invalid rectangle 60..140 lies wholly inside the child at 50..150. Once the child has
// painted, a non-clipping parent has no update region left and gets no WM_PAINT. A clipping parent
// keeps all of its region and gets one.
TEST_F(PaintSequenceTest, ParentInvalidOnlyUnderAPaintedChildIsNotPainted) {
    for (DWORD clip : {DWORD{0}, DWORD{WS_CLIPCHILDREN}}) {
        HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE | clip, RECT{0, 0, 300, 300});
        HWND child = CreateChild(parent, RECT{50, 50, 150, 150});
        Pump();
        RECT inside{60, 60, 140, 140};
        RedrawWindow(parent, &inside, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        UpdateWindow(child);
        MessageSpy spy;
        spy.Watch(parent);
        Pump();
        int paints = 0;
        // Only WM_PAINT is counted; the pump may also deliver other messages to the parent.
        for (const SpyMessage& m : spy.Messages())
            paints += m.message == WM_PAINT ? 1 : 0;
        EXPECT_EQ(paints, clip ? 1 : 0) << (clip ? "WS_CLIPCHILDREN" : "no WS_CLIPCHILDREN");
        DestroyWindow(parent);
    }
}

// Each call gets a rectangle with left 60 > right 20 and top 50 > bottom 10. Each must leave the
// update box at 20,10,60,50.
TEST_F(PaintSequenceTest, InvalidationNormalisesSwappedCorners) {
    HWND h = PaintedFrame();
    RECT swapped{60, 50, 20, 10};
    struct Call {
        const char* name;
        BOOL (*invalidate)(HWND, const RECT*);
    } calls[] = {
        {"InvalidateRect", [](HWND w, const RECT* r) { return InvalidateRect(w, r, TRUE); }},
        {"RedrawWindow", [](HWND w, const RECT* r) { return RedrawWindow(w, r, nullptr, RDW_INVALIDATE); }},
        {"InvalidateRgn",
         [](HWND w, const RECT* r) {
             // The region is built from the swapped corners as well, so this case checks
             // CreateRectRgn and InvalidateRgn together.
             HRGN rgn = CreateRectRgn(r->left, r->top, r->right, r->bottom);
             BOOL ok = InvalidateRgn(w, rgn, TRUE);
             DeleteObject(rgn);
             return ok;
         }},
    };
    for (const Call& c : calls) {
        EXPECT_TRUE(c.invalidate(h, &swapped)) << c.name;
        RECT box = UpdateBox(h);
        EXPECT_EQ(box.left, 20) << c.name;
        EXPECT_EQ(box.top, 10) << c.name;
        EXPECT_EQ(box.right, 60) << c.name;
        EXPECT_EQ(box.bottom, 50) << c.name;
        // Pumping validates the window, so the next call's box reflects that call alone and not a
        // union.
        Pump();
    }
}

// With a null window, RedrawWindow, InvalidateRect and InvalidateRgn act on the desktop. The first
// part checks which windows RedrawWindow's child flags reach. The second checks that a rectangle
// is taken in screen coordinates and clipped to each window.
TEST_F(PaintSequenceTest, NullWindowMeansTheDesktopAndEveryTopLevelWindow) {
    HWND left = PaintedFrame(RECT{0, 0, 200, 200});
    HWND right = PaintedFrame(RECT{300, 0, 500, 200});
    HWND child = CreateChild(right, RECT{0, 0, 50, 50});
    Pump();
    struct Case {
        const char* name;
        UINT flags;
        // Expected for both top-level windows and the child of the right one alike, since all lie
        // below the desktop.
        bool childInvalidated;
    } cases[] = {{"without RDW_ALLCHILDREN", RDW_INVALIDATE | RDW_NOCHILDREN, false},
                 {"with RDW_ALLCHILDREN", RDW_INVALIDATE | RDW_ALLCHILDREN, true}};
    for (const Case& c : cases) {
        // The top-level windows are the desktop's children: only RDW_ALLCHILDREN reaches them.
        EXPECT_TRUE(RedrawWindow(nullptr, nullptr, nullptr, c.flags)) << c.name;
        EXPECT_EQ(GetUpdateRect(left, nullptr, FALSE) != FALSE, c.childInvalidated) << c.name;
        EXPECT_EQ(GetUpdateRect(right, nullptr, FALSE) != FALSE, c.childInvalidated) << c.name;
        EXPECT_EQ(GetUpdateRect(child, nullptr, FALSE) != FALSE, c.childInvalidated) << c.name;
        // Pumps before the next case so leftover regions do not count.
        Pump();
    }
    // A rectangle given with the desktop is in screen coordinates.
    RECT screenArea{350, 100, 320, 150};  // corners swapped on purpose
    // Normalised to 320..350 by 100..150. That misses the left window at 0..200 and falls inside
    // the right one at 300..500.
    InvalidateRect(nullptr, &screenArea, TRUE);
    EXPECT_FALSE(GetUpdateRect(left, nullptr, FALSE)) << "the left window lies outside the area";
    RECT box = UpdateBox(right);
    POINT origin{0, 0};
    ClientToScreen(right, &origin);
    // The screen rectangle reaches the right window in its client coordinates, minus its client
    // origin. Were that origin at x 304, box.left would be 16.
    EXPECT_EQ(box.left, 320 - origin.x);
    EXPECT_EQ(box.top, 100 - origin.y);
    Pump();
    // Covers 0..1280 by 0..1024 in screen coordinates, reaching both windows and the child; FALSE
    // asks for no erase.
    HRGN region = CreateRectRgn(0, 0, 1280, 1024);
    EXPECT_TRUE(InvalidateRgn(nullptr, region, FALSE)) << "InvalidateRgn always answers nonzero";
    EXPECT_TRUE(GetUpdateRect(left, nullptr, FALSE));
    EXPECT_TRUE(GetUpdateRect(child, nullptr, FALSE)) << "the whole screen is drawn again";
    DeleteObject(region);
}

// Each case moves a fully invalid 100 x 100 child with SWP_NOREDRAW, so the move itself neither
// paints nor invalidates. The update region it keeps is clipped to the child's new size and to the
// parent.
TEST_F(PaintSequenceTest, UpdateRegionsFollowMovesAndSizes) {
    HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND child = CreateChild(parent, RECT{0, 0, 100, 100});
    Pump();
    struct Case {
        const char* name;
        RECT moveTo;  // in the parent's client coordinates
        bool updateLeft;
        RECT expected;  // the update rectangle left, in the child's client coordinates
    } cases[] = {
        {"shrunk", RECT{0, 0, 40, 40}, true, RECT{0, 0, 40, 40}},
        {"half outside the parent", RECT{270, 0, 330, 60}, true, RECT{0, 0, 30, 60}},
        {"entirely outside the parent", RECT{400, 400, 500, 500}, false, RECT{}},
    };
    for (const Case& c : cases) {
        // Puts the child back at the origin at 100 x 100 and pumps, so every case starts painted
        // and from the same place.
        SetWindowPos(child, nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
        // The whole client, 0..100 on each axis, becomes invalid before the move.
        InvalidateRect(child, nullptr, TRUE);
        SetWindowPos(child, nullptr, c.moveTo.left, c.moveTo.top, c.moveTo.right - c.moveTo.left,
                     c.moveTo.bottom - c.moveTo.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        RECT box{};
        EXPECT_EQ(GetUpdateRect(child, &box, FALSE) != FALSE, c.updateLeft) << c.name;
        // Only right and bottom are checked, since the region stays at the client origin. For
        // "half outside", the child at 270..330 in a 300-wide parent keeps 300 - 270 = 30 columns
        // and all 60 rows.
        if (c.updateLeft) {
            EXPECT_EQ(box.right, c.expected.right) << c.name;
            EXPECT_EQ(box.bottom, c.expected.bottom) << c.name;
        }
        Pump();
    }
    // A top-level window moved off the screen drops what it had to paint.
    HWND top = PaintedFrame();
    InvalidateRect(top, nullptr, TRUE);
    // SWP_NOREDRAW keeps the move from adding anything, so the region vanishing comes only from
    // the window leaving the screen.
    SetWindowPos(top, nullptr, 5000, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    EXPECT_FALSE(GetUpdateRect(top, nullptr, FALSE));
}

// A frame that lays its two children out side by side in WM_SIZE.
LRESULT CALLBACK LayoutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE) {
        // Splits the new client width (the low word of lParam) between the two children. An odd
        // width such as 601 gives the left child 300 and the right 301, so no column is lost.
        int half = LOWORD(lParam) / 2;
        // The children are found by the ids 1 and 2 given to CreateChild. MoveWindow with TRUE
        // repaints them as they move.
        MoveWindow(GetDlgItem(hwnd, 1), 0, 0, half, HIWORD(lParam), TRUE);
        MoveWindow(GetDlgItem(hwnd, 2), half, 0, LOWORD(lParam) - half, HIWORD(lParam), TRUE);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The children are moved and repainted from inside the frame's WM_SIZE while the resize also
// invalidates them. Each of the three windows must still get exactly one WM_PAINT.
TEST_F(PaintSequenceTest, ResizingAFramePaintsEachWindowOnce) {
    HWND frame = CreateTopLevel(WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, RECT{100, 100, 500, 400},
                                TestClass("CorvaleLayoutFrame", LayoutProc, COLOR_WINDOW));
    HWND left = CreateChild(frame, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 1, BrushClass());
    HWND right = CreateChild(frame, RECT{10, 0, 20, 10}, WS_CHILD | WS_VISIBLE, 2, BrushClass());
    // The frame is shown only after both children exist. The first layout and paints then happen
    // together, and Pump drains them before the spy starts.
    ShowWindow(frame, SW_SHOW);
    Pump();
    MessageSpy spy;
    // Every window is recorded, since the paints of all three are counted.
    spy.WatchAll();
    SetWindowPos(frame, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    for (HWND h : {frame, left, right}) {
        int paints = 0;
        for (const SpyMessage& m : spy.Messages())
            paints += m.hwnd == h && m.message == WM_PAINT;
        EXPECT_EQ(paints, 1) << (h == frame ? "the frame" : (h == left ? "the left child" : "the right child"));
    }
}

}  // namespace
}  // namespace corvale::user::testing

namespace corvale::user::testing {
namespace {

// Keeps the spy's order, so one window's messages can go through CompareMessages apart from the
// others'.
std::vector<SpyMessage> MessagesOf(const MessageSpy& spy, HWND h) {
    std::vector<SpyMessage> out;
    for (const SpyMessage& m : spy.Messages())
        if (m.hwnd == h)
            out.push_back(m);
    return out;
}

// Index of the first `message` sent to `h` (not from inside another window's WM_PAINT),
// or -1.
int FirstIndexOf(const MessageSpy& spy, HWND h, UINT message) {
    // The index is into the whole log, so comparing the indices of two windows' messages tells
    // which came first.
    const auto& all = spy.Messages();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].hwnd == h && all[i].message == message)
            return static_cast<int>(i);
    return -1;
}

// Moving, sizing or showing a window draws the backgrounds it uncovered at once (sent,
// not from inside WM_PAINT) before WM_WINDOWPOSCHANGED, the parent's included where the
// window left it; SWP_DEFERERASE and SWP_NOREDRAW leave them to WM_PAINT.
TEST_F(PaintSequenceTest, SetWindowPosErasesWhatItUncoveredBeforeWmWindowPosChanged) {
    // Each case starts from a new parent and a child at 20..120.
    struct Case {
        const char* name;
        RECT to;  // in the parent's client coordinates
        UINT flags;
        bool startHidden;
        // WM_NCCALCSIZE appears only where the size changes. WM_MOVE and WM_SIZE come from the
        // default procedure, as kInDefProc shows.
        std::vector<ExpectedMessage> child;
        // Only "moved" uncovers part of the parent: going from 20..120 to 40..140 leaves the strip
        // 20..40 on two sides. Growing in place or being shown uncovers nothing of the parent.
        bool parentErasedFirst;
    } cases[] = {
        {"moved", RECT{40, 40, 140, 140}, 0, false,
         {{WM_WINDOWPOSCHANGING}, {WM_ERASEBKGND}, {WM_WINDOWPOSCHANGED}, {WM_MOVE, kInDefProc}},
         true},
        {"sized", RECT{20, 20, 180, 180}, 0, false,
         {{WM_WINDOWPOSCHANGING}, {WM_NCCALCSIZE}, {WM_ERASEBKGND}, {WM_WINDOWPOSCHANGED}, {WM_SIZE, kInDefProc}},
         false},
        {"shown", RECT{20, 20, 120, 120}, SWP_SHOWWINDOW, true,
         {{WM_WINDOWPOSCHANGING}, {WM_ERASEBKGND}, {WM_WINDOWPOSCHANGED}},
         false},
        {"moved, SWP_DEFERERASE", RECT{40, 40, 140, 140}, SWP_DEFERERASE, false,
         {{WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_MOVE, kInDefProc}},
         false},
        {"moved, SWP_NOREDRAW", RECT{40, 40, 140, 140}, SWP_NOREDRAW, false,
         {{WM_WINDOWPOSCHANGING}, {WM_WINDOWPOSCHANGED}, {WM_MOVE, kInDefProc}},
         false},
    };
    for (const Case& c : cases) {
        HWND parent = CreateTopLevel(WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300}, BrushClass());
        HWND child = CreateChild(parent, RECT{20, 20, 120, 120}, WS_CHILD | (c.startHidden ? 0 : WS_VISIBLE), 1,
                                 BrushClass());
        Pump();
        MessageSpy spy;
        spy.Watch(child);
        spy.Watch(parent);
        // Frame messages are left out, so the lists hold only position and erase messages.
        spy.Ignore(WM_NCPAINT);
        SetWindowPos(child, nullptr, c.to.left, c.to.top, c.to.right - c.to.left, c.to.bottom - c.to.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | c.flags);
        // Checked as soon as SetWindowPos returns, so every listed message, WM_ERASEBKGND
        // included, was sent during the call.
        EXPECT_EQ(CompareMessages(MessagesOf(spy, child), c.child), "") << c.name;
        if (c.parentErasedFirst) {
            int erased = FirstIndexOf(spy, parent, WM_ERASEBKGND);
            EXPECT_GE(erased, 0) << c.name << ": the parent's uncovered background waits";
            EXPECT_LT(erased, FirstIndexOf(spy, child, WM_WINDOWPOSCHANGED)) << c.name;
        }
        // In the deferred cases the parent must not be erased during the call at all.
        if (c.flags & (SWP_DEFERERASE | SWP_NOREDRAW)) {
            EXPECT_EQ(FirstIndexOf(spy, parent, WM_ERASEBKGND), -1) << c.name;
        }
        EXPECT_EQ(FirstIndexOf(spy, child, WM_PAINT), -1) << c.name << ": WM_PAINT waits for the message loop";
        // Each case creates its own windows and destroys them here.
        DestroyWindow(parent);
    }
}


// A frame whose view lays out a page in WM_SIZE and paints it at once, as form views
// do; neither the frame nor the view clips its children.
constexpr COLORREF kPageColor = RGB(200, 30, 40);

// Keeps the view (id 1) filling the frame's client area; MoveWindow with TRUE repaints it.
LRESULT CALLBACK MaximisedFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE)
        MoveWindow(GetDlgItem(hwnd, 1), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE) {
        HWND page = GetDlgItem(hwnd, 2);
        // Places the page (id 2) with a 10-pixel margin on every side. A view of 800 x 600 gives a
        // page at 10,10 of 780 x 580, and the margin keeps the view's own background in sight.
        MoveWindow(page, 10, 10, LOWORD(lParam) - 20, HIWORD(lParam) - 20, TRUE);
        // Paints the page at once, from inside the view's WM_SIZE and so inside the frame's
        // layout, before frame or view gets its own WM_PAINT.
        RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(kPageColor);
        // Fills the whole client, not only ps.rcPaint, so any part the page painted is kPageColor.
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Runs twice: maximised after a first normal show, and shown maximised straight away. Neither
// frame nor view clips its children, so the test checks that their later painting does not cover
// the page painted during layout.
TEST_F(PaintSequenceTest, AMaximisedFrameShowsItsChildrenPaintedDuringLayout) {
    for (bool shownFirst : {true, false}) {
        HWND frame = CreateTopLevel(WS_OVERLAPPEDWINDOW, RECT{100, 100, 500, 400},
                                    TestClass("CorvaleMaximisedFrame", MaximisedFrameProc, COLOR_WINDOW));
        HWND view = CreateChild(frame, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 1,
                                TestClass("CorvaleLayoutView", ViewProc, COLOR_BTNFACE));
        HWND page = CreateChild(view, RECT{0, 0, 5, 5}, WS_CHILD | WS_VISIBLE, 2,
                                TestClass("CorvaleLayoutPage", PageProc, COLOR_WINDOW));
        if (shownFirst) {
            ShowWindow(frame, SW_SHOW);
            Pump();
        }
        ShowWindow(frame, SW_SHOWMAXIMIZED);
        // UpdateWindow paints at once, and Pump delivers the rest before the screen is read.
        UpdateWindow(frame);
        Pump();
        const char* how = shownFirst ? "maximised after a normal show" : "shown maximised";
        RECT pageRect, viewRect;
        GetWindowRect(page, &pageRect);
        GetWindowRect(view, &viewRect);
        // The frame was 400 wide, so a page wider than 400 shows the layout followed maximisation.
        EXPECT_GT(pageRect.right - pageRect.left, 400) << how << ": the page follows the maximised frame";
        EXPECT_EQ(ScreenPixel((pageRect.left + pageRect.right) / 2, (pageRect.top + pageRect.bottom) / 2), kPageColor)
            << how << ": the page's middle";
        EXPECT_EQ(ScreenPixel(pageRect.left + 1, pageRect.bottom - 2), kPageColor) << how << ": the page's corner";
        // 5 pixels in from the view's corner is inside the 10-pixel margin, where the view's
        // COLOR_BTNFACE class brush shows.
        EXPECT_EQ(ScreenPixel(viewRect.left + 5, viewRect.top + 5), GetSysColor(COLOR_BTNFACE))
            << how << ": the view's margin";
        DestroyWindow(frame);
        // Pumps after destroying, so nothing from this pass reaches the next.
        Pump();
    }
}

}  // namespace
}  // namespace corvale::user::testing
