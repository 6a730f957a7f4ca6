// Painting the bars' decorations: a docked sizeable bar's 2003 caption strip with its
// buttons and background, as every paint of a docking frame does, and a 40-button cool
// toolbar in the XP look, as every hover over its buttons repaints it, and a 30-item
// drop-down of the menu bar opened in the XP look with its shadow. The aim is well under
// 2 ms a paint and 8 ms a menu opening, so hovering and menus stay immediate.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/toolkit/decor/stand_in_bars.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/cool_toolbar.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/decor/element_skins.h"
#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"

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

// The XP look for the program, and its main frame shown.
void ShowXPFrame(COXSkinnedApp& app, CFrameWnd* pFrame, const CRect& rect) {
    app.SetCurrentSkin("Office XP");
    pFrame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect);
    app.m_pMainWnd = pFrame;
}

// The whole bar as the XP skin draws it on a paint: background, 40 buttons with their
// images and one hot, through one memory bitmap.
void BM_ToolBarXPPaint(benchmark::State& state) {
    constexpr int kButtons = 40;
    ::InitCommonControls();
    COXSkinnedApp app;
    auto* pFrame = new CFrameWnd;
    ShowXPFrame(app, pFrame, CRect(0, 0, 1100, 200));
    COXCoolToolBar bar;
    bar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER);
    bar.LoadToolBar(41000);
    std::vector<UINT> ids;
    for (int i = 0; i < kButtons; ++i)
        ids.push_back(i % 8 == 7 ? ID_SEPARATOR : 42000 + static_cast<UINT>(i));
    bar.SetButtons(ids.data(), kButtons);
    for (int i = 0; i < kButtons; ++i)
        if (ids[static_cast<size_t>(i)] != ID_SEPARATOR)
            bar.SetButtonInfo(i, ids[static_cast<size_t>(i)], TBBS_BUTTON, i % 4);
    pFrame->RecalcLayout();
    bar.SendMessage(TB_SETHOTITEM, 3);
    CRect rectClient;
    bar.GetClientRect(&rectClient);
    CClientDC dcBar(&bar);
    CDC dc;
    dc.CreateCompatibleDC(&dcBar);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dcBar, rectClient.Width(), rectClient.Height());
    CBitmap* pOld = dc.SelectObject(&bitmap);
    NMTBCUSTOMDRAW draw{};
    draw.nmcd.hdr = {bar.m_hWnd, static_cast<UINT_PTR>(bar.GetDlgCtrlID()), static_cast<UINT>(NM_CUSTOMDRAW)};
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.hdc = dc.GetSafeHdc();
    COXToolbarSkin* pSkin = bar.GetToolbarSkin();
    for (auto _ : state) {
        LRESULT lResult = 0;
        pSkin->OnCustomDraw(&draw.nmcd.hdr, &lResult, &bar);
        benchmark::DoNotOptimize(lResult);
    }
    dc.SelectObject(pOld);
    bar.DestroyWindow();
    pFrame->DestroyWindow();
    app.m_pMainWnd = nullptr;
}
BENCHMARK(BM_ToolBarXPPaint)->Unit(benchmark::kMicrosecond);

// A frame that closes each drop-down as soon as it is shown and painted.
class ClosingFrame : public CFrameWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && lParam != 0)
            ::PostMessage(reinterpret_cast<HWND>(lParam), WM_KEYDOWN, VK_ESCAPE, 0);
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// The menu bar's first drop-down, 30 items with toolbar images, opened and closed: the
// organizer converts it, the XP popup grows by its shadow and paints frame, shadow and
// items.
void BM_MenuBarXPOpen(benchmark::State& state) {
    constexpr int kItems = 30;
    ::InitCommonControls();
    COXSkinnedApp app;
    auto* pFrame = new ClosingFrame;
    ShowXPFrame(app, pFrame, CRect(0, 0, 800, 700));
    pFrame->m_bAutoMenuEnable = FALSE;
    COXCoolToolBar tools;
    tools.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP);
    tools.LoadToolBar(41000);
    CMenu menu;
    menu.CreateMenu();
    CMenu file;
    file.CreatePopupMenu();
    for (int i = 0; i < kItems; ++i) {
        CString strText;
        strText.Format("Command &%d", i);
        file.AppendMenu(MF_STRING, 41001 + static_cast<UINT>(i % 4), strText);
    }
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), "&File");
    COXMenuBar bar;
    bar.Create(pFrame);
    bar.SetMenu(menu.GetSafeHmenu());
    COXBitmapMenuOrganizer organizer;
    organizer.AttachFrameWnd(pFrame);
    organizer.AutoSetMenuImages();
    pFrame->RecalcLayout();
    for (auto _ : state)
        bar.SendMessage(WM_OX_MENUBAR_DROPITEM, 0);
    organizer.DetachFrameWnd();
    bar.SetMenu(nullptr);
    bar.DestroyWindow();
    tools.DestroyWindow();
    menu.DestroyMenu();
    pFrame->DestroyWindow();
    app.m_pMainWnd = nullptr;
}
BENCHMARK(BM_MenuBarXPOpen)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

BENCHMARK_MAIN();
