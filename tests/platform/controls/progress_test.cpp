/*
 * These tests check the progress bar's basic contract: previous values are answered, positions are
 * clamped to the range, PBM_STEPIT comes round past either end, states are kept or refused, a
 * smooth bar fills with the bar colour, and changes are painted inside the call. Each test makes
 * its bars through the fixture's Bar helper and drives them with SendMessageA. It then checks what
 * they answer, the values they read back, pixels from the bar's DC, or the messages a MessageSpy
 * records, where kSpySent requires each message to have been sent.
 */
#include "platform/controls/progress.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ProgressTest : public ControlTest {
protected:
    // The bar is 200x20 at 10,10. Unlike the fidelity fixture, this helper neither updates nor
    // pumps, so tests that watch messages call Pump themselves first.
    HWND Bar(DWORD style = 0) { return Create(PROGRESS_CLASS, "", style, RECT{10, 10, 210, 30}, 1017); }
};

TEST_F(ProgressTest, MessagesReturnThePreviousValues) {
    HWND bar = Bar();
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 50)), MAKELRESULT(0, 100));
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 20, 0), 0);
    // The delta answers 20, the position just set, and moves the bar to 25. The later set to 80
    // answers 25 and is held to 50 by the 0..50 range.
    EXPECT_EQ(SendMessageA(bar, PBM_DELTAPOS, 5, 0), 20);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 25);
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 80, 0), 25);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 50) << "positions are kept in the range";
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 7, 0), 10);
    PBRANGE range{};
    // A TRUE wParam answers the low end, 0, and also fills the PBRANGE.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
    EXPECT_EQ(range.iHigh, 50);
}

TEST_F(ProgressTest, StepItWrapsPastTheEnd) {
    struct Case {
        int low, high, step, start, expected;
    } const cases[] = {
        {0, 100, 10, 0, 10}, {0, 100, 10, 95, 5}, {0, 100, 10, 100, 10}, {-10, 10, 5, 8, -7}, {0, 100, -10, 5, 95},
        {0, 10, 25, 0, 5},   {0, 10, -25, 10, 5}, {5, 5, 3, 5, 5},       {0, 100, 0, 40, 40},
    };
    for (const Case& c : cases) {
        HWND bar = Bar();
        SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high);
        SendMessageA(bar, PBM_SETSTEP, static_cast<WPARAM>(c.step), 0);
        // The position is set after the range, so it is clamped by the new range, not by the
        // default 0..100.
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.start), 0);
        EXPECT_EQ(SendMessageA(bar, PBM_STEPIT, 0, 0), c.start);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), c.expected)
            << "range " << c.low << ".." << c.high << " step " << c.step << " from " << c.start;
        DestroyWindow(bar);
    }
}

TEST_F(ProgressTest, StateIsKeptAndTheOldOneReturned) {
    HWND bar = Bar();
    struct Case {
        WPARAM state;
        LRESULT returned;
        LRESULT after;
    } const cases[] = {
        {PBST_ERROR, PBST_NORMAL, PBST_ERROR},
        {PBST_PAUSED, PBST_ERROR, PBST_PAUSED},
        {7, 0, PBST_PAUSED},  // no such state: refused
        {PBST_NORMAL, PBST_PAUSED, PBST_NORMAL},
    };
    EXPECT_EQ(SendMessageA(bar, PBM_GETSTATE, 0, 0), PBST_NORMAL);
    // One bar runs through every case, so each case's expected answer is the previous case's
    // state. The refused 7 answers 0 and leaves PBST_PAUSED in place.
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(bar, PBM_SETSTATE, c.state, 0), c.returned) << "PBM_SETSTATE " << c.state;
        EXPECT_EQ(SendMessageA(bar, PBM_GETSTATE, 0, 0), c.after) << "after PBM_SETSTATE " << c.state;
    }
}

TEST_F(ProgressTest, EmptyRangePaintsWithoutFailing) {
    HWND bar = Bar(PBS_SMOOTH);
    // A zero-width range with the position on it must still paint. The pixel near the middle must
    // stay the button-face colour, which shows that no fill was drawn.
    SendMessageA(bar, PBM_SETRANGE32, 5, 5);
    SendMessageA(bar, PBM_SETPOS, 5, 0);
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, 100, 10), GetSysColor(COLOR_BTNFACE)) << "nothing filled";
    ReleaseDC(bar, dc);
}

TEST_F(ProgressTest, SmoothBarFillsItsShareInTheBarColour) {
    HWND bar = Bar(PBS_SMOOTH);
    SendMessageA(bar, PBM_SETBARCOLOR, 0, RGB(0, 128, 0));
    // On the default 0..100 range, 50 fills about half of the 200-wide bar. x=20 lies inside the
    // fill and x=180 beyond it.
    SendMessageA(bar, PBM_SETPOS, 50, 0);
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, 20, 10), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc, 180, 10), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar, dc);
}

TEST_F(ProgressTest, PositionChangesPaintBeforeTheCallReturns) {
    constexpr unsigned kSent = user::kSpySent;
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        bool erases;  // a shrinking bar has its background erased first
    } const cases[] = {
        {"PBM_SETPOS growing", PBM_SETPOS, 60, false},
        {"PBM_SETPOS shrinking", PBM_SETPOS, 20, true},
        {"PBM_DELTAPOS growing", PBM_DELTAPOS, 5, false},
        {"PBM_DELTAPOS shrinking", PBM_DELTAPOS, static_cast<WPARAM>(-5), true},
        {"PBM_STEPIT", PBM_STEPIT, 0, false},
        {"PBM_STEPIT past the end", PBM_STEPIT, 0, true},
    };
    for (const Case& c : cases) {
        HWND bar = Bar();
        // Each case starts from 40: 60 and +5 grow the bar, while 20 and -5 shrink it. The
        // past-the-end case starts from 95 instead, so the default step of 10 gives 105, which
        // comes round to 5, a shrink that erases.
        SendMessageA(bar, PBM_SETPOS, 40, 0);
        if (std::string(c.name) == "PBM_STEPIT past the end")
            SendMessageA(bar, PBM_SETPOS, 95, 0);
        // Flushes the setup paints so the spy sees only the tested call's messages.
        Pump();
        user::MessageSpy spy;
        spy.Watch(bar);
        SendMessageA(bar, c.message, c.wParam, 0);
        std::vector<user::ExpectedMessage> expected = {{c.message, kSent}, {WM_PAINT, kSent}};
        if (c.erases)
            expected.push_back({WM_ERASEBKGND, kSent});
        EXPECT_EQ(user::CompareMessages(spy.Messages(), expected), "") << c.name;
        EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE)) << c.name << " must leave nothing to paint";
        DestroyWindow(bar);
    }
}

TEST_F(ProgressTest, ANewStateRepaintsTheBarOverAnErasedBackground) {
    HWND bar = Bar();
    SendMessageA(bar, PBM_SETPOS, 40, 0);
    Pump();
    user::MessageSpy spy;
    spy.Watch(bar);
    SendMessageA(bar, PBM_SETSTATE, PBST_ERROR, 0);
    // Anything still invalid after the call would be painted here and would show up as an extra
    // message, so the exact list proves the repaint happened during PBM_SETSTATE.
    UpdateWindow(bar);
    std::vector<user::ExpectedMessage> expected = {
        {PBM_SETSTATE, user::kSpySent}, {WM_PAINT, user::kSpySent}, {WM_ERASEBKGND, user::kSpySent}};
    EXPECT_EQ(user::CompareMessages(spy.Messages(), expected), "");
}

TEST_F(ProgressTest, UnchangedPositionPaintsNothing) {
    HWND bar = Bar();
    SendMessageA(bar, PBM_SETPOS, 30, 0);
    Pump();
    user::MessageSpy spy;
    spy.Watch(bar);
    SendMessageA(bar, PBM_SETPOS, 30, 0);
    // Setting the position it already has sends the message but no paint and no erase.
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{PBM_SETPOS, user::kSpySent}}), "");
}

}  // namespace
}  // namespace corvale::controls::testing
