// How fast messages travel: sent through a chain of subclass procedures, and posted
// through GetMessage/DispatchMessage. The aim is under a microsecond per sent message.
#include <benchmark/benchmark.h>

#include "platform/user/api.h"

namespace {

// Each entry holds the procedure that the matching Subclass<N> replaced. They are filled in the
// order 0, 1, 2, so a send enters Subclass<2> first and passes through Subclass<1> and Subclass<0>
// before it reaches Counting.
WNDPROC g_previous[3];

template <int N>
LRESULT CALLBACK Subclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(g_previous[N], hwnd, msg, wParam, lParam);
}

// Answers WM_APP with wParam + 1. The send loop feeds each answer back as the next wParam, so
// after n sends the value is n.
LRESULT CALLBACK Counting(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP)
        return static_cast<LRESULT>(wParam + 1);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeWindow() {
    // Both benchmarks call MakeWindow, and this flag keeps the class from being registered more
    // than once per process.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Counting;
        wc.lpszClassName = "BenchCounting";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "BenchCounting", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void SendThroughSubclassChain(benchmark::State& state) {
    HWND h = MakeWindow();
    // The order of these three lines sets the order of the chain. Each call returns the procedure
    // in place before it, which is Counting for the first.
    g_previous[0] = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass<0>)));
    g_previous[1] = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass<1>)));
    g_previous[2] = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass<2>)));
    WPARAM value = 0;
    for (auto _ : state)
        value = static_cast<WPARAM>(SendMessageA(h, WM_APP, value, 0));
    benchmark::DoNotOptimize(value);
    DestroyWindow(h);
    // Each item is one send through four procedures.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SendThroughSubclassChain)->Iterations(100000);

void PostAndDispatchThousand(benchmark::State& state) {
    HWND h = MakeWindow();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            PostMessageA(h, WM_APP, static_cast<WPARAM>(i), 0);
        // GetMessageA returns zero on WM_QUIT, and that ends this iteration's drain loop.
        PostQuitMessage(0);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0))
            DispatchMessageA(&msg);
    }
    DestroyWindow(h);
    // Each iteration posts and dispatches 1000 messages.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PostAndDispatchThousand);

}  // namespace

BENCHMARK_MAIN();
