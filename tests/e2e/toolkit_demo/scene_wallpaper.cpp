// Wallpapers: one 40 x 40 picture of four coloured quarters painted by background
// painters in several ways: tiled across two neighbouring windows that share the frame
// as their origin (the pattern runs on from one into the other), centred, stretched, and
// in a corner that moves on to the next corner at each click.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/decor/background_painter.h"

namespace corvale::demo {
namespace {

constexpr int kImageSize = 40;
constexpr COLORREF kFill = RGB(250, 245, 230);

COLORREF QuarterColour(int x, int y) {
    const bool left = x < kImageSize / 2, top = y < kImageSize / 2;
    if (top)
        return left ? RGB(220, 40, 40) : RGB(40, 180, 60);
    return left ? RGB(40, 60, 200) : RGB(230, 200, 40);
}

COXDIB MakeQuarters() {
    COXDIB dib;
    dib.Create(24, kImageSize, kImageSize);
    HGLOBAL h = dib.Detach();
    BYTE* p = static_cast<BYTE*>(::GlobalLock(h));
    BYTE* bits = reinterpret_cast<BYTE*>(dib.GetBits(reinterpret_cast<LPCSTR>(p)));
    const int stride = (kImageSize * 3 + 3) / 4 * 4;
    for (int y = 0; y < kImageSize; ++y) {
        for (int x = 0; x < kImageSize; ++x) {
            BYTE* px = bits + (kImageSize - 1 - y) * stride + x * 3;  // rows stored bottom-up
            const COLORREF c = QuarterColour(x, y);
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
        }
    }
    ::GlobalUnlock(h);
    dib = h;
    ::GlobalFree(h);
    return dib;
}

// A window whose picture moves on to the next corner at each click.
class CCornerWnd : public CWnd {
public:
    COXBackgroundPainter* m_pPainter = nullptr;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_LBUTTONDOWN && m_pPainter != nullptr) {
            static const PaintType corners[] = {TopLeft, TopRight, BottomRight, BottomLeft};
            int next = 0;
            for (int i = 0; i < 4; ++i)
                if (corners[i] == m_pPainter->GetPaintType())
                    next = (i + 1) % 4;
            m_pPainter->SetPaintType(corners[next]);
            return 0;
        }
        return CWnd::WindowProc(msg, wParam, lParam);
    }
};

class CWallpaperScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        const COXDIB image = MakeQuarters();
        struct Place {
            CWnd* wnd;
            COXBackgroundPainter* painter;
            const char* name;
            CRect rect;
            PaintType type;
            CWnd* origin;
        };
        const Place places[] = {
            {&m_tileLeft, &m_tileLeftPainter, "tile.left", CRect(20, 20, 220, 140), Tile, &frame},
            {&m_tileRight, &m_tileRightPainter, "tile.right", CRect(220, 20, 420, 140), Tile, &frame},
            {&m_centre, &m_centrePainter, "centre", CRect(20, 170, 220, 290), Center, nullptr},
            {&m_stretch, &m_stretchPainter, "stretch", CRect(240, 170, 440, 290), Stretch, nullptr},
            {&m_corner, &m_cornerPainter, "corner", CRect(460, 170, 660, 290), TopLeft, nullptr},
        };
        UINT id = 201;
        for (const Place& place : places) {
            place.wnd->Create(nullptr, place.name, WS_CHILD | WS_VISIBLE, place.rect, &frame, id++);
            place.painter->Attach(place.wnd, &image, place.type, kFill, place.origin);
            marks.Mark(place.name, *place.wnd);
        }
        m_corner.m_pPainter = &m_cornerPainter;
    }

private:
    CWnd m_tileLeft, m_tileRight, m_centre, m_stretch;
    CCornerWnd m_corner;
    COXBackgroundPainter m_tileLeftPainter, m_tileRightPainter, m_centrePainter, m_stretchPainter, m_cornerPainter;
};

SceneRegistration g_registration("wallpaper", BuildScene<CWallpaperScene>);

}  // namespace
}  // namespace corvale::demo
