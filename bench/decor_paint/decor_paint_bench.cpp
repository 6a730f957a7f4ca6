// Painting a decorated full-HD window: one background erase with a 64 x 64 picture
// tiled and stretched, and one active 1920-pixel caption with a 64-step square gradient
// drawn afresh (not from its cache). Each should stay well under 8 ms, so that resizing
// a decorated frame does not lag.
#include <benchmark/benchmark.h>

#include "toolkit/decor/background_painter.h"
#include "toolkit/decor/caption_painter.h"
#include "platform/user/system_params.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kImageSize = 64;

// A 64 x 64 picture whose every pixel differs from its neighbours.
COXDIB MakePicture() {
    COXDIB dib;
    dib.Create(24, kImageSize, kImageSize);
    HGLOBAL h = dib.Detach();
    BYTE* p = static_cast<BYTE*>(::GlobalLock(h));
    BYTE* bits = reinterpret_cast<BYTE*>(dib.GetBits(reinterpret_cast<LPCSTR>(p)));
    const int stride = kImageSize * 3;
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x) {
            BYTE* px = bits + y * stride + x * 3;
            px[0] = static_cast<BYTE>(x * 4);
            px[1] = static_cast<BYTE>(y * 4);
            px[2] = static_cast<BYTE>((x + y) * 2);
        }
    ::GlobalUnlock(h);
    dib = h;
    ::GlobalFree(h);
    return dib;
}

HWND MakeWindow(DWORD style) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        // A screen that holds the whole window.
        corvale::user::SetScreenSize(2560, 1440);
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.lpszClassName = "CorvaleDecorBench";
        ::RegisterClassA(&wc);
    }
    return ::CreateWindowExA(0, "CorvaleDecorBench", "Decorated", style | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                             nullptr, nullptr, nullptr);
}

void EraseWithPicture(benchmark::State& state, PaintType type) {
    HWND hWnd = MakeWindow(WS_POPUP);
    const COXDIB picture = MakePicture();
    COXBackgroundPainter painter;
    painter.Attach(CWnd::FromHandle(hWnd), &picture, type, RGB(200, 200, 200));
    HDC hDC = ::GetDC(hWnd);
    // The first erase after a change of place or size only asks for a redraw.
    ::SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(::SendMessageA(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hDC), 0));
    ::ReleaseDC(hWnd, hDC);
    painter.Detach(FALSE);
    ::DestroyWindow(hWnd);
}

void BM_EraseTiled(benchmark::State& state) { EraseWithPicture(state, Tile); }
BENCHMARK(BM_EraseTiled)->Unit(benchmark::kMillisecond);

void BM_EraseStretched(benchmark::State& state) { EraseWithPicture(state, Stretch); }
BENCHMARK(BM_EraseStretched)->Unit(benchmark::kMillisecond);

class CBenchCaptionPainter : public COXCaptionPainter {
public:
    using COXCaptionPainter::RedrawCaption;
};

void BM_ActiveCaptionUncached(benchmark::State& state) {
    HWND hWnd = MakeWindow(WS_OVERLAPPEDWINDOW);
    CBenchCaptionPainter painter;
    if (!painter.Attach(CWnd::FromHandle(hWnd))) {
        state.SkipWithError("the painter refused the window");
        return;
    }
    COXCaptionInfo info;
    info.SetBackgroundColor(RGB(0, 112, 224));
    info.SetGradientAlgorithm(1);
    info.SetNumberShade(64);
    painter.SetCaptionInfo(&info, TRUE);
    for (auto _ : state) {
        painter.ResetCache();
        painter.RedrawCaption();
    }
    state.counters["caption_width"] = painter.GetCaptionRect().Width();
    painter.UnhookWindow();
    ::DestroyWindow(hWnd);
}
BENCHMARK(BM_ActiveCaptionUncached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
