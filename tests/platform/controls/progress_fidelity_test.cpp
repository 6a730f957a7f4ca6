// The progress bar as programs rely on it: what each message answers, the range stored
// as given, the stepping rule at both ends of any range (a reversed one included), and
// when the bar repaints.
#include <vector>

#include "platform/controls/progress.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Holds one update rectangle; RecordingProc adds one record for each WM_PAINT it sees.
struct PaintRecord {
    RECT update;
};
// These are globals because a window procedure cannot capture test state. The test clears this
// just before it subclasses the bar, so only paints caused by the call under test are counted.
std::vector<PaintRecord> g_paints;
// The bar's own procedure, as returned by SetWindowLongPtrA. RecordingProc forwards every message
// to it, and the test puts it back before it destroys the bar.
WNDPROC g_barProc = nullptr;

// Notes the update rectangle each WM_PAINT arrives with.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The rectangle is read before forwarding, so it shows the region as it stood when WM_PAINT
    // arrived, before the bar's own handler deals with the paint.
    if (msg == WM_PAINT) {
        RECT r{};
        GetUpdateRect(hwnd, &r, FALSE);
        g_paints.push_back({r});
    }
    return CallWindowProcA(g_barProc, hwnd, msg, wParam, lParam);
}

class ProgressFidelityTest : public ControlTest {
protected:
    // The client area is 100x20 at 10,10. UpdateWindow and Pump finish the first paint here, so a
    // spy attached afterwards sees only what the tested call causes.
    HWND Bar(DWORD style = 0) {
        HWND bar = Create(PROGRESS_CLASS, "", style, RECT{10, 10, 110, 30}, 1017);
        UpdateWindow(bar);
        Pump();
        return bar;
    }
    static int Pos(HWND bar) { return static_cast<int>(SendMessageA(bar, PBM_GETPOS, 0, 0)); }
};

TEST_F(ProgressFidelityTest, SetPosReturnsThePreviousPositionAndRepaintsAtOnce) {
    struct Case {
        int from, to;
        bool erases;
    } const cases[] = {{10, 50, false}, {65, 80, false}, {0, 10, false}, {80, 20, true}};
    for (const Case& c : cases) {
        HWND bar = Bar();
        SendMessageA(bar, PBM_SETSTEP, 20, 0);
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.from), 0);
        // Flushes the paint left by the setup PBM_SETPOS, so the record starts empty of it.
        UpdateWindow(bar);
        g_paints.clear();
        // The bar is subclassed only after setup. Exactly one WM_PAINT must then be recorded, and
        // it must come from the tested PBM_SETPOS.
        g_barProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
        user::MessageSpy spy;
        spy.Watch(bar);
        EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.to), 0), c.from) << c.from << "->" << c.to;
        // No update region is left after the call returns, so the repaint happened inside
        // SendMessageA and was not merely queued.
        EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE)) << c.from << "->" << c.to << ": repainted during the call";
        std::vector<user::ExpectedMessage> expected = {{PBM_SETPOS}, {WM_PAINT}};
        // Only the shrinking case, 80 to 20, expects an erase. It is listed after WM_PAINT because
        // it comes while that paint is being handled.
        if (c.erases)
            expected.push_back({WM_ERASEBKGND});
        EXPECT_EQ(user::CompareMessages(spy.Messages(), expected), "") << c.from << "->" << c.to;
        RECT client;
        GetClientRect(bar, &client);
        ASSERT_EQ(g_paints.size(), 1u);
        // The update rectangle must equal the whole client rectangle, not just the part that
        // changed between the two positions.
        EXPECT_TRUE(g_paints[0].update.left == client.left && g_paints[0].update.top == client.top &&
                    g_paints[0].update.right == client.right && g_paints[0].update.bottom == client.bottom) << "the whole bar is repainted";
        // Restores the original procedure before the bar is destroyed. After this, g_barProc is
        // not used again until the next case replaces it.
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_barProc));
        DestroyWindow(bar);
    }
}

TEST_F(ProgressFidelityTest, BarColourStartsAsTheDefault) {
    HWND bar = Bar(PBS_SMOOTH);
    // Each set answers the colour it replaces. A fresh bar answers CLR_DEFAULT, and setting
    // CLR_DEFAULT back answers the green stored just before it.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(0, 255, 0))), CLR_DEFAULT);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_SETBARCOLOR, 0, CLR_DEFAULT)), RGB(0, 255, 0));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_SETBKCOLOR, 0, RGB(1, 2, 3))), CLR_DEFAULT);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_SETBKCOLOR, 0, CLR_DEFAULT)), RGB(1, 2, 3));
}

TEST_F(ProgressFidelityTest, RangeIsStoredAsGiven) {
    struct Case {
        int low, high;
    } const cases[] = {{3, 15}, {-15, 15}, {-3, -2}, {0, 0}, {5, 5}, {10, 5}};
    for (const Case& c : cases) {
        HWND bar = Bar();
        // The nonzero check works because every case uses a fresh 0..100 bar, whose previous range
        // packs to a nonzero result. The empty ranges 0..0 and 5..5 and the reversed range 10..5
        // are all accepted.
        EXPECT_NE(SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high), 0) << c.low << ".." << c.high;
        PBRANGE range{};
        SendMessageA(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, c.low);
        EXPECT_EQ(range.iHigh, c.high);
        // With no PBRANGE, a TRUE wParam answers the low end and FALSE answers the high end.
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), c.low);
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), c.high);
        DestroyWindow(bar);
    }
}

// The step from the position read back: past the high end it comes round from the low
// one by the remainder, below the low end round from the high one, with a truncating
// remainder and the range's signed width, so a reversed range steps too.
TEST_F(ProgressFidelityTest, StepItComesRoundAtBothEnds) {
    // Worked example for the reversed case 10..5, whose width is -5. From 14, a step of 2 gives
    // 16, which is past the high end 5. It becomes 10 + (16-10)%(-5) = 10 + 1 = 11. Earlier, 12
    // was also past the high end, but 10 + 2%(-5) left it at 12. In the case -15..15, landing
    // exactly on 15 is kept, and only 20 comes round, to -15 + 5 = -10.
    struct Case {
        int low, high, start, step;
        std::vector<int> positions;
    } const cases[] = {
        {3, 15, 3, 5, {8, 13, 6, 11, 4, 9, 14, 7}},
        {3, 15, 3, -5, {10, 5, 12, 7, 14, 9, 4, 11}},
        {-15, 15, -15, 5, {-10, -5, 0, 5, 10, 15, -10}},
        {10, 5, 10, 2, {12, 14, 11, 13, 10}},
    };
    for (const Case& c : cases) {
        HWND bar = Bar();
        SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high);
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.start), 0);
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(c.step), 0);
        // The start is read back rather than assumed, so each PBM_STEPIT is checked against the
        // position actually stored.
        int before = Pos(bar);
        for (int expected : c.positions) {
            EXPECT_EQ(SendMessageA(bar, PBM_STEPIT, 0, 0), before) << "PBM_STEPIT returns the previous position";
            int now = Pos(bar);
            EXPECT_EQ(now, expected) << "range " << c.low << ".." << c.high << " step " << c.step << " from " << before;
            before = now;
        }
        DestroyWindow(bar);
    }
}

TEST_F(ProgressFidelityTest, SettingTheSameStateAnswersItAndDoesNothing) {
    for (int state : {PBST_NORMAL, PBST_PAUSED, PBST_ERROR}) {
        HWND bar = Bar();
        SendMessageA(bar, PBM_SETSTATE, static_cast<WPARAM>(state), 0);
        // Flushes any paint from the first PBM_SETSTATE. The spy then sees only the repeat, which
        // must return the same state and neither invalidate nor paint, even after a later Pump.
        UpdateWindow(bar);
        Pump();
        user::MessageSpy spy;
        spy.Watch(bar);
        EXPECT_EQ(SendMessageA(bar, PBM_SETSTATE, static_cast<WPARAM>(state), 0), state);
        EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE)) << state;
        Pump();
        EXPECT_EQ(user::CompareMessages(spy.Messages(), {{PBM_SETSTATE}}), "") << state;
        DestroyWindow(bar);
    }
}

TEST_F(ProgressFidelityTest, ANewStateRepaintsDuringTheCall) {
    HWND bar = Bar();
    user::MessageSpy spy;
    spy.Watch(bar);
    // The first state change answers PBST_NORMAL, the fresh bar's state. The repaint, with its
    // erase, has finished before SendMessageA returns.
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTATE, PBST_ERROR, 0), PBST_NORMAL);
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{PBM_SETSTATE}, {WM_PAINT}, {WM_ERASEBKGND}}), "");
    EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE));
}

// Every message that moves the bar answers the position it had and shows the new one
// before it returns; growth paints over the bar, shrinking erases it first.
TEST_F(ProgressFidelityTest, EveryMoveAnswersThePreviousPositionAndRepaintsAtOnce) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        int start, expected;
        bool erases;
    } const cases[] = {
        {"PBM_DELTAPOS +15", PBM_DELTAPOS, 15, 10, 25, false},
        {"PBM_DELTAPOS -5", PBM_DELTAPOS, static_cast<WPARAM>(-5), 10, 5, true},
        {"PBM_STEPIT by 20", PBM_STEPIT, 0, 10, 30, false},
    };
    for (const Case& c : cases) {
        HWND bar = Bar();
        // Step 20 matters only to the PBM_STEPIT case, which moves from 10 to 30. The delta cases
        // move from 10 to 25 and from 10 to 5; the move to 5 shrinks the bar, so it is erased.
        SendMessageA(bar, PBM_SETSTEP, 20, 0);
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.start), 0);
        UpdateWindow(bar);
        user::MessageSpy spy;
        spy.Watch(bar);
        EXPECT_EQ(SendMessageA(bar, c.message, c.wParam, 0), c.start) << c.name;
        EXPECT_EQ(Pos(bar), c.expected) << c.name;
        EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE)) << c.name << ": repainted during the call";
        std::vector<user::ExpectedMessage> expected = {{c.message}, {WM_PAINT}};
        if (c.erases)
            expected.push_back({WM_ERASEBKGND});
        // PBM_GETPOS is in the list because Pos at the assertion above was sent while the spy was
        // still watching.
        expected.push_back({PBM_GETPOS});
        EXPECT_EQ(user::CompareMessages(spy.Messages(), expected), "") << c.name;
        DestroyWindow(bar);
    }
}

TEST_F(ProgressFidelityTest, APositionOutsideTheRangeIsHeldToItsNearestEnd) {
    struct Case {
        int low, high, set, expected;
    } const cases[] = {{0, 100, 150, 100}, {0, 100, -20, 0}, {10, 20, 5, 10}, {-15, 15, 40, 15}};
    for (const Case& c : cases) {
        HWND bar = Bar();
        SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high);
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.set), 0);
        EXPECT_EQ(Pos(bar), c.expected) << c.low << ".." << c.high << " set " << c.set;
        DestroyWindow(bar);
    }
    HWND bar = Bar();
    SendMessageA(bar, PBM_SETPOS, 90, 0);
    // On the default 0..100 range, 90 + 30 = 120 stops at 100. A delta is clamped, unlike
    // PBM_STEPIT, which comes round.
    SendMessageA(bar, PBM_DELTAPOS, 30, 0);
    EXPECT_EQ(Pos(bar), 100) << "a delta past the high end stops there";
}

// Both range messages answer the range they replace, each end in a 16-bit word.
TEST_F(ProgressFidelityTest, SettingARangeAnswersThePreviousOne) {
    HWND bar = Bar();
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(5, 50)), MAKELRESULT(0, 100)) << "a fresh bar is 0..100";
    // PBM_SETRANGE32 answers the 5..50 that PBM_SETRANGE stored. The next set answers 2..300,
    // because 300 still fits a 16-bit word.
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE32, 2, 300), MAKELRESULT(5, 50));
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 10)), MAKELRESULT(2, 300));
    PBRANGE range{};
    SendMessageA(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 10);
}

// Each setting reads back with its own message: what the last set stored, the defaults
// before any.
TEST_F(ProgressFidelityTest, EverySettingReadsBackWhatWasSet) {
    HWND bar = Bar();
    // A fresh bar's defaults are step 10, CLR_DEFAULT for both colours, and PBST_NORMAL.
    EXPECT_EQ(SendMessageA(bar, PBM_GETSTEP, 0, 0), 10) << "the default step";
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 7, 0), 10);
    EXPECT_EQ(SendMessageA(bar, PBM_GETSTEP, 0, 0), 7);
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(-3), 0), 7);
    EXPECT_EQ(SendMessageA(bar, PBM_GETSTEP, 0, 0), -3) << "a negative step is kept";
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBARCOLOR, 0, 0)), CLR_DEFAULT);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBKCOLOR, 0, 0)), CLR_DEFAULT);
    SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(0, 255, 0));
    SendMessageA(bar, PBM_SETBKCOLOR, 0, RGB(1, 2, 3));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBARCOLOR, 0, 0)), RGB(0, 255, 0));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(bar, PBM_GETBKCOLOR, 0, 0)), RGB(1, 2, 3));
    EXPECT_EQ(SendMessageA(bar, PBM_GETSTATE, 0, 0), PBST_NORMAL);
    // The loop ends on PBST_NORMAL and checks each state as it goes.
    for (int state : {PBST_ERROR, PBST_PAUSED, PBST_NORMAL}) {
        SendMessageA(bar, PBM_SETSTATE, static_cast<WPARAM>(state), 0);
        EXPECT_EQ(SendMessageA(bar, PBM_GETSTATE, 0, 0), state);
    }
}

// A position that changes is announced, whichever message moved it; one that stays is not.
TEST_F(ProgressFidelityTest, EveryChangedPositionIsAValueChange) {
    // One bar serves every case, so each case starts where the last one left off. SETPOS 30 moves
    // from 0, the repeat stays at 30, DELTAPOS 4 reaches 34, DELTAPOS 0 stays there, and STEPIT
    // with step 5 reaches 39.
    HWND bar = Bar();
    SendMessageA(bar, PBM_SETSTEP, 5, 0);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        bool announced;
    } const cases[] = {
        {"PBM_SETPOS 30", PBM_SETPOS, 30, true},      {"PBM_SETPOS 30 again", PBM_SETPOS, 30, false},
        {"PBM_DELTAPOS 4", PBM_DELTAPOS, 4, true},    {"PBM_DELTAPOS 0", PBM_DELTAPOS, 0, false},
        {"PBM_STEPIT", PBM_STEPIT, 0, true},
    };
    for (const Case& c : cases) {
        // A new spy for each case keeps the event count to the single call. RecordWinEvents puts
        // WinEvents into the same list, flagged kSpyWinEvent.
        user::MessageSpy spy;
        spy.Watch(bar);
        spy.RecordWinEvents();
        SendMessageA(bar, c.message, c.wParam, 0);
        int events = 0;
        for (const user::SpyMessage& m : spy.Messages())
            if (m.flags & user::kSpyWinEvent) {
                ++events;
                EXPECT_EQ(m.message, user::SpyWinEvent(EVENT_OBJECT_VALUECHANGE)) << c.name;
            }
        EXPECT_EQ(events, c.announced ? 1 : 0) << c.name;
    }
}

// Each look of the bar repaints a new position as the plain one does.
TEST_F(ProgressFidelityTest, EveryLookOfTheBarRepaintsDuringTheCall) {
    for (DWORD style : {DWORD{PBS_SMOOTH}, DWORD{PBS_VERTICAL}, DWORD{PBS_SMOOTH | PBS_VERTICAL}}) {
        HWND bar = Bar(style);
        user::MessageSpy spy;
        spy.Watch(bar);
        // Each fresh bar starts at 0, so the call answers 0. Moving up to 40 grows the bar, so no
        // erase is expected.
        EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 40, 0), 0) << style;
        EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE)) << style;
        EXPECT_EQ(user::CompareMessages(spy.Messages(), {{PBM_SETPOS}, {WM_PAINT}}), "") << style;
        DestroyWindow(bar);
    }
}

}  // namespace
}  // namespace corvale::controls::testing
