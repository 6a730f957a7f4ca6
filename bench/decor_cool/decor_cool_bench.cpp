// A dialog of 200 cool controls of mixed classes: the mouse sweeping across all of them
// (one hot change each) and a repaint of the whole dialog. A hot change must repaint
// only its own control, and the whole repaint must stay well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "toolkit/decor/cool_control_organizer.h"

namespace {

constexpr int kColumns = 20, kRows = 10, kCellWidth = 60, kCellHeight = 40;

struct Dialog {
    Dialog() {
        // The tracking timer runs on the virtual clock, so each step is exactly one
        // control turning hot and the one before turning flat.
        corvale::clock::UseVirtualClock(true);
        ::InitCommonControls();
        LPCTSTR lpszClass = AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
        hParent = ::CreateWindowEx(0, lpszClass, "Cool", WS_POPUP | WS_VISIBLE, 0, 0, kColumns * kCellWidth + 10,
                                   kRows * kCellHeight + 10, nullptr, nullptr, nullptr, nullptr);
        static const struct {
            LPCTSTR lpszClass;
            DWORD dwStyle, dwExStyle;
        } kinds[] = {
            {"Edit", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
            {"Button", BS_PUSHBUTTON, 0},
            {"Button", BS_AUTOCHECKBOX, 0},
            {"ListBox", WS_VSCROLL, WS_EX_CLIENTEDGE},
            {"ScrollBar", SBS_HORZ, 0},
            {TRACKBAR_CLASS, 0, 0},
        };
        for (int i = 0; i < kColumns * kRows; ++i) {
            const auto& kind = kinds[i % 6];
            const int x = 5 + (i % kColumns) * kCellWidth, y = 5 + (i / kColumns) * kCellHeight;
            controls.push_back(::CreateWindowEx(kind.dwExStyle, kind.lpszClass, "Cool", WS_CHILD | WS_VISIBLE | kind.dwStyle,
                                                x, y, kCellWidth - 6, kCellHeight - 8, hParent, nullptr, nullptr,
                                                nullptr));
        }
        organizer.AttachAllInThread(::GetCurrentThreadId());
        corvale::user::PumpPending();
    }
    HWND hParent = nullptr;
    std::vector<HWND> controls;
    COXCoolControlOrganizer organizer;
};

Dialog& TheDialog() {
    static Dialog dialog;
    return dialog;
}

// One step of the sweep: the mouse moves onto the next control, which turns hot, and at
// the tracking timer's tick the control it left turns flat; both changes are painted.
void BM_HotChangeAcrossTheDialog(benchmark::State& state) {
    Dialog& dialog = TheDialog();
    std::size_t next = 0;
    for (auto _ : state) {
        RECT rect;
        ::GetWindowRect(dialog.controls[next], &rect);
        corvale::user::InjectMouseMove(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        corvale::user::PumpPending();
        corvale::clock::Advance(150);
        corvale::user::PumpPending();
        next = (next + 1) % dialog.controls.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HotChangeAcrossTheDialog)->Unit(benchmark::kMicrosecond);

void BM_RepaintTheWholeDialog(benchmark::State& state) {
    Dialog& dialog = TheDialog();
    for (auto _ : state)
        ::RedrawWindow(dialog.hParent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                                                           RDW_UPDATENOW);
}
BENCHMARK(BM_RepaintTheWholeDialog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
