// Scrolling a long list by one page and painting it: the time must not grow with the
// number of items, for the list box and for the list view in report mode.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/controls/api.h"
#include "platform/gdi/api.h"

namespace {

// Creates the parent once, through a static set by the lambda, and every benchmark of the run
// shares it. The control classes are registered first, so the later CreateWindowExA calls for
// "ListBox" and "SysListView32" find their classes.
HWND Parent() {
    static HWND parent = [] {
        corvale::controls::RegisterAllControls();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CorvaleControlsBenchParent";
        RegisterClassA(&wc);
        return CreateWindowExA(0, wc.lpszClassName, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, nullptr, nullptr);
    }();
    return parent;
}

// Pages down and back up, painting after each step.
void ScrollOnePageAndPaint(benchmark::State& state, HWND list) {
    // Paints once before timing, so the first iteration does not also carry the first full paint.
    UpdateWindow(list);
    // Alternating page down and page up keeps the list around its middle however many iterations
    // run, so no step reaches an end and stops scrolling.
    bool down = true;
    for (auto _ : state) {
        SendMessageA(list, WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
        UpdateWindow(list);
        down = !down;
    }
}

void BM_ListBoxPageScroll(benchmark::State& state) {
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY, 10, 10,
                                400, 400, Parent(), nullptr, nullptr, nullptr);
    // Redraw is off while items are added, so 100,000 additions do not each repaint; it is turned
    // back on before the timed part.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < state.range(0); ++i) {
        std::string text = "https://example.test/page" + std::to_string(i) + ".html";
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Starts at the middle item, 50,000 of 100,000, so both page down and page up have room to
    // move.
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(state.range(0) / 2), 0);
    ScrollOnePageAndPaint(state, list);
    // Each benchmark destroys its own list; the parent stays for the next one.
    DestroyWindow(list);
}
BENCHMARK(BM_ListBoxPageScroll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ListViewPageScroll(benchmark::State& state) {
    HWND list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, 10, 10, 600,
                                400, Parent(), nullptr, nullptr, nullptr);
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 400;
    column.pszText = const_cast<LPSTR>("URL");
    SendMessageA(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    column.cx = 100;
    column.pszText = const_cast<LPSTR>("Priority");
    SendMessageA(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&column));
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < state.range(0); ++i) {
        std::string text = "https://example.test/page" + std::to_string(i) + ".html";
        LVITEM item{};
        item.mask = LVIF_TEXT;
        // Items go in at their own index, so item i lands at row i.
        item.iItem = i;
        item.pszText = text.data();
        SendMessageA(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        // The same LVITEM is reused for column 1, whose text is the same on every row;
        // LVM_SETITEMTEXT takes the row from wParam.
        item.iSubItem = 1;
        item.pszText = const_cast<LPSTR>("0.5");
        SendMessageA(list, LVM_SETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // FALSE asks for the item to be made fully visible, which scrolls the list near its middle
    // before timing.
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(state.range(0) / 2), FALSE);
    ScrollOnePageAndPaint(state, list);
    DestroyWindow(list);
}
BENCHMARK(BM_ListViewPageScroll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
