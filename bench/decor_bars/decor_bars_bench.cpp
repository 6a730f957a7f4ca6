// Painting the bars' decorations: a docked sizeable bar's 2003 caption strip with its
// buttons and background, as every paint of a docking frame does. The aim is well under
// 2 ms a paint, so hovering over the caption buttons stays immediate.
#include <benchmark/benchmark.h>

#include "tests/toolkit/decor/stand_in_bars.h"
#include "toolkit/decor/skin.h"

namespace {

void BM_DockBar2003Paint(benchmark::State& state) {
    COXSkin2003 skin;
    COXDockbarSkin* pSkin = skin.GetDockbarSkin();
    skin_test::StandInSizeBar bar;
    bar.CreateEx(0, AfxRegisterWndClass(0), "Links", WS_POPUP | WS_VISIBLE, 0, 0, 400, 220, nullptr, nullptr);
    bar.SetBarStyle(CBRS_ALIGN_LEFT);
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 400, 220);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    for (auto _ : state) {
        pSkin->LayoutCaption(&bar);
        CRect rect(0, 0, 400, 220);
        pSkin->DrawBorders(&dc, rect, &bar);
        pSkin->DrawCaption(&dc, &bar);
        pSkin->DrawCloseButton(&dc, &bar);
        pSkin->DrawResizeButton(&dc, &bar);
    }
    dc.SelectObject(pOld);
    bar.DestroyWindow();
}
BENCHMARK(BM_DockBar2003Paint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
