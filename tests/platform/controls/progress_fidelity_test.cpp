// The progress bar as programs rely on it: what each message answers, the range stored
// as given, the stepping rule at both ends of any range (a reversed one included), and
// when the bar repaints.
#include <vector>

#include "platform/controls/progress.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

struct PaintRecord {
    RECT update;
};
std::vector<PaintRecord> g_paints;
WNDPROC g_barProc = nullptr;

// Notes the update rectangle each WM_PAINT arrives with.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        RECT r{};
        GetUpdateRect(hwnd, &r, FALSE);
        g_paints.push_back({r});
    }
    return CallWindowProcA(g_barProc, hwnd, msg, wParam, lParam);
}

class ProgressFidelityTest : public ControlTest {
protected:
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
        UpdateWindow(bar);
        g_paints.clear();
        g_barProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
        user::MessageSpy spy;
        spy.Watch(bar);
        EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(c.to), 0), c.from) << c.from << "->" << c.to;
        EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE)) << c.from << "->" << c.to << ": repainted during the call";
        std::vector<user::ExpectedMessage> expected = {{PBM_SETPOS}, {WM_PAINT}};
        if (c.erases)
            expected.push_back({WM_ERASEBKGND});
        EXPECT_EQ(user::CompareMessages(spy.Messages(), expected), "") << c.from << "->" << c.to;
        RECT client;
        GetClientRect(bar, &client);
        ASSERT_EQ(g_paints.size(), 1u);
        EXPECT_TRUE(g_paints[0].update.left == client.left && g_paints[0].update.top == client.top &&
                    g_paints[0].update.right == client.right && g_paints[0].update.bottom == client.bottom) << "the whole bar is repainted";
        SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_barProc));
        DestroyWindow(bar);
    }
}

TEST_F(ProgressFidelityTest, BarColourStartsAsTheDefault) {
    HWND bar = Bar(PBS_SMOOTH);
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
        EXPECT_NE(SendMessageA(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high), 0) << c.low << ".." << c.high;
        PBRANGE range{};
        SendMessageA(bar, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, c.low);
        EXPECT_EQ(range.iHigh, c.high);
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, TRUE, 0), c.low);
        EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), c.high);
        DestroyWindow(bar);
    }
}

// The step from the position read back: past the high end it comes round from the low
// one by the remainder, below the low end round from the high one, with a truncating
// remainder and the range's signed width, so a reversed range steps too.
TEST_F(ProgressFidelityTest, StepItComesRoundAtBothEnds) {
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
    EXPECT_EQ(SendMessageA(bar, PBM_SETSTATE, PBST_ERROR, 0), PBST_NORMAL);
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{PBM_SETSTATE}, {WM_PAINT}, {WM_ERASEBKGND}}), "");
    EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE));
}

}  // namespace
}  // namespace corvale::controls::testing
