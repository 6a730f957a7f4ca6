// The grid at the size a crawl gives it (100,000 rows of URL-like texts) beside the same
// on 1,000 rows: filling it, painting a screen at the top and at the bottom, scrolling a
// page, making the last row visible, and sorting by a text and by a numeric column.
// Painting, scrolling and EnsureVisible should cost the same at both sizes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "controls/grid/grid_ctrl.h"
#include "platform/core/clock.h"

namespace {

constexpr int kColumns = 5;
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// One parent window for every grid of the run, on the headless display.
CWnd& Parent() {
    static CWnd parent;
    if (!parent.GetSafeHwnd()) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "GridBenchParent";
        RegisterClassA(&wc);
        HWND hwnd =
            CreateWindowExA(0, "GridBenchParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            kScreenWidth + 40, kScreenHeight + 60, nullptr, nullptr, nullptr, nullptr);
        parent.Attach(hwnd);
    }
    return parent;
}

CString UrlText(int n) {
    CString text;
    text.Format("https://www.example.test/section-%d/page-%d.html", n % 97, n);
    return text;
}

// Fills a grid with URL-like rows in shuffled order, with a number column to sort by.
void FillRows(CGridCtrl& grid, int rows) {
    std::mt19937 random(12345);
    for (int row = 1; row < rows; row++) {
        int n = static_cast<int>(random() % 1000000);
        grid.SetItemText(row, 0, UrlText(n));
        CString number;
        number.Format("%d.%d", n % 1000, n % 7);
        grid.SetItemText(row, 1, number);
        grid.SetItemText(row, 2, "2026-12-13");
        grid.SetItemText(row, 3, "weekly");
        grid.SetItemText(row, 4, "0.5");
    }
}

std::unique_ptr<CGridCtrl> MakeGrid(int rows) {
    auto grid = std::make_unique<CGridCtrl>(rows, kColumns, 1, 0);
    grid->Create(CRect(0, 0, kScreenWidth, kScreenHeight), &Parent(), 1);
    grid->SetColumnWidth(0, 360);
    for (int col = 1; col < kColumns; col++)
        grid->SetColumnWidth(col, 100);
    FillRows(*grid, rows);
    return grid;
}

void Paint(CGridCtrl& grid) {
    grid.Invalidate();
    grid.UpdateWindow();
}

void BM_SetAllTexts(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = std::make_unique<CGridCtrl>(rows, kColumns, 1, 0);
        state.ResumeTiming();
        FillRows(*grid, rows);
        state.PauseTiming();
        grid.reset();
        state.ResumeTiming();
    }
}

void BM_PaintTop(benchmark::State& state) {
    auto grid = MakeGrid(static_cast<int>(state.range(0)));
    for (auto _ : state)
        Paint(*grid);
}

void BM_PaintBottom(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    auto grid = MakeGrid(rows);
    grid->EnsureVisible(rows - 1, 0);
    for (auto _ : state)
        Paint(*grid);
}

void BM_ScrollPage(benchmark::State& state) {
    auto grid = MakeGrid(static_cast<int>(state.range(0)));
    Paint(*grid);
    for (auto _ : state) {
        if (grid->GetScrollPos32(SB_VERT) > 0 &&
            grid->GetTopleftNonFixedCell().row > grid->GetRowCount() - 40) {
            state.PauseTiming();
            grid->SendMessage(WM_VSCROLL, SB_TOP, 0);
            Paint(*grid);
            state.ResumeTiming();
        }
        grid->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
        grid->UpdateWindow();
    }
}

void BM_EnsureVisibleLast(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    auto grid = MakeGrid(rows);
    for (auto _ : state) {
        state.PauseTiming();
        grid->SendMessage(WM_VSCROLL, SB_TOP, 0);
        Paint(*grid);
        state.ResumeTiming();
        grid->EnsureVisible(rows - 1, 0);
        grid->UpdateWindow();
    }
}

void SortBench(benchmark::State& state, int column, PFNLVCOMPARE compare) {
    auto grid = MakeGrid(static_cast<int>(state.range(0)));
    grid->SetCompareFunction(compare);
    BOOL ascending = TRUE;
    for (auto _ : state) {
        grid->SortItems(column, ascending);
        ascending = !ascending;
    }
}

void BM_SortText(benchmark::State& state) {
    SortBench(state, 0, nullptr);
}
void BM_SortNumeric(benchmark::State& state) {
    SortBench(state, 1, CellNumericCompare);
}

#define GRID_SIZES ->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SetAllTexts) GRID_SIZES->Iterations(3);
BENCHMARK(BM_PaintTop) GRID_SIZES;
BENCHMARK(BM_PaintBottom) GRID_SIZES;
BENCHMARK(BM_ScrollPage) GRID_SIZES;
BENCHMARK(BM_EnsureVisibleLast) GRID_SIZES;
BENCHMARK(BM_SortText) GRID_SIZES->Iterations(4);
BENCHMARK(BM_SortNumeric) GRID_SIZES->Iterations(4);

} // namespace

int main(int argc, char** argv) {
    // Off-screen, with the program's settings kept out of the user's folders.
    setenv("CORVALE_DISPLAY", "headless", 1);
    if (!getenv("CORVALE_HOME")) {
        static char home[] = "/tmp/corvale-grid-bench-XXXXXX";
        if (mkdtemp(home))
            setenv("CORVALE_HOME", home, 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
