#include "platform/controls/progress.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class ProgressTest : public ControlTest {
protected:
    HWND Bar(DWORD style = 0) { return Create(PROGRESS_CLASS, "", style, RECT{10, 10, 210, 30}, 1017); }
};

TEST_F(ProgressTest, MessagesReturnThePreviousValues) {
    HWND bar = Bar();
    EXPECT_EQ(SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 50)), MAKELRESULT(0, 100));
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 20, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_DELTAPOS, 5, 0), 20);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 25);
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 80, 0), 25);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 50) << "positions are kept in the range";
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTEP, 7, 0), 10);
    PBRANGE range{};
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
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(bar, PBM_SETSTATE, c.state, 0), c.returned) << "PBM_SETSTATE " << c.state;
        EXPECT_EQ(SendMessageA(bar, PBM_GETSTATE, 0, 0), c.after) << "after PBM_SETSTATE " << c.state;
    }
}

TEST_F(ProgressTest, EmptyRangePaintsWithoutFailing) {
    HWND bar = Bar(PBS_SMOOTH);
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
    SendMessageA(bar, PBM_SETPOS, 50, 0);
    UpdateWindow(bar);
    HDC dc = GetDC(bar);
    EXPECT_EQ(GetPixel(dc, 20, 10), RGB(0, 128, 0));
    EXPECT_EQ(GetPixel(dc, 180, 10), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(bar, dc);
}

}  // namespace
}  // namespace corvale::controls::testing
