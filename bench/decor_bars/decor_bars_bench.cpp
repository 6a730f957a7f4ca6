// Painting the bars' decorations: a docked sizeable bar's 2003 caption strip with its
// buttons and background, as every paint of a docking frame does. The aim is well under
// 2 ms a paint, so hovering over the caption buttons stays immediate.
#include <benchmark/benchmark.h>

#include "toolkit/decor/skin.h"

namespace {

class BenchSizeBar : public CControlBar, public COXSizeControlBarSkinClient {
public:
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    CControlBar* GetControlBar() override { return this; }
    DWORD GetSizeBarStyle() const override { return 0; }
    CRect& CaptionRect() override { return m_rectCaption; }
    CRect& CloseButtonRect() override { return m_rectClose; }
    CRect& ExpandButtonRect() override { return m_rectExpand; }
    BOOL& LayoutPending() override { return m_bLayoutPending; }
    int GetPressedButton() const override { return 0; }
    int GetExpandedState() const override { return 0; }
    BOOL IsActive() const override { return TRUE; }
    void DrawBarBorders(CDC*, CRect&) override {}
    BOOL CanExpand() override { return TRUE; }

private:
    CRect m_rectCaption, m_rectClose, m_rectExpand;
    BOOL m_bLayoutPending = TRUE;
};

void BM_DockBar2003Paint(benchmark::State& state) {
    COXSkin2003 skin;
    COXDockbarSkin* pSkin = skin.GetDockbarSkin();
    BenchSizeBar bar;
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
