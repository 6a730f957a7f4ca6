// The multi-column tree with many rows: 200 parents of 100 children (20,000 items, three
// columns) beside 2 parents of 100 (200 items). Inserting everything collapsed, expanding
// and collapsing every parent, sorting the whole tree by text, painting one 800 x 600
// screen at the top and at the bottom, and making the last item visible. Expanding all
// and sorting should stay under 200 ms, a paint under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/user/message_queue.h"
#include "toolkit/views/tree_ctrl.h"

namespace {

constexpr int kChildren = 100;

struct Window {
    Window() {
        corvale::clock::UseVirtualClock(true);
        ::InitCommonControls();
        parent.CreateEx(0, AfxRegisterWndClass(0), "Trees", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    }
    CWnd parent;
};

Window& TheWindow() {
    static Window window;
    return window;
}

// A tree of the given number of parents, its texts in reverse order so that sorting moves them.
struct Tree {
    explicit Tree(int parents) {
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 800, 600),
                    &TheWindow().parent, 1, TVOXS_COLUMNHDR);
        tree.SetColumnWidth(0, 300);
        tree.InsertColumn(1, "Size", LVCFMT_RIGHT, 200);
        tree.InsertColumn(2, "Kind", LVCFMT_LEFT, 250);
        Fill(parents);
    }
    ~Tree() { tree.DestroyWindow(); }
    void Fill(int parents) {
        tree.SetRedraw(FALSE);
        char text[32];
        for (int p = parents - 1; p >= 0; --p) {
            std::snprintf(text, sizeof text, "parent %05d", p);
            HTREEITEM parent = tree.InsertItem(text);
            tree.SetItemText(parent, "folder", 2);
            items.push_back(parent);
            for (int c = kChildren - 1; c >= 0; --c) {
                std::snprintf(text, sizeof text, "child %05d", c);
                HTREEITEM child = tree.InsertItem(text, parent);
                std::snprintf(text, sizeof text, "%d", c * 17);
                tree.SetItemText(child, text, 1);
                tree.SetItemText(child, "file", 2);
                last = child;
            }
        }
        tree.SetRedraw(TRUE);
    }
    // Collapsing goes from the bottom up, as a "collapse all" does: the rows below each
    // parent are then the few collapsed ones, not every expanded row of the tree.
    void ExpandAll(UINT code) {
        tree.SetRedraw(FALSE);
        if (code == TVE_COLLAPSE)
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                tree.Expand(*it, code);
        else
            for (HTREEITEM parent : items)
                tree.Expand(parent, code);
        tree.SetRedraw(TRUE);
    }
    void Paint() {
        tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    COXTreeCtrl tree;
    std::vector<HTREEITEM> items;
    HTREEITEM last = nullptr;
};

void InsertCollapsed(benchmark::State& state) {
    for (auto _ : state) {
        Tree tree(static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(tree.tree.GetCount());
        state.PauseTiming();
        tree.tree.DeleteAllItems();
        state.ResumeTiming();
    }
}

void ExpandAll(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tree.ExpandAll(TVE_EXPAND);
        state.PauseTiming();
        tree.ExpandAll(TVE_COLLAPSE);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(tree.tree.GetCount());
}

void CollapseAll(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        tree.ExpandAll(TVE_EXPAND);
        state.ResumeTiming();
        tree.ExpandAll(TVE_COLLAPSE);
    }
}

void SortByText(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<Tree>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        tree->tree.SortChildren(nullptr, 0, TRUE);
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

void PaintTop(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    tree.ExpandAll(TVE_EXPAND);
    tree.tree.EnsureVisible(tree.tree.GetItemFromIndex(0));
    for (auto _ : state)
        tree.Paint();
}

void PaintBottom(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    tree.ExpandAll(TVE_EXPAND);
    tree.tree.EnsureVisible(tree.last);
    for (auto _ : state)
        tree.Paint();
}

void EnsureLastVisible(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tree.tree.EnsureVisible(tree.last);
        state.PauseTiming();
        tree.ExpandAll(TVE_COLLAPSE);
        tree.tree.EnsureVisible(tree.tree.GetItemFromIndex(0));
        state.ResumeTiming();
    }
}

BENCHMARK(InsertCollapsed)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandAll)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(CollapseAll)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByText)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintTop)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintBottom)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(EnsureLastVisible)->Arg(2)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
