// Backgrounds: a child window painted by the background painter with a plain colour,
// beside one left to its class brush.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/decor/background_painter.h"

namespace corvale::demo {
namespace {

class CBackgroundScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        m_painted.Create(nullptr, "painted", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 20, 220, 140), &frame, 101);
        m_plain.Create(nullptr, "plain", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(240, 20, 440, 140), &frame, 102);
        m_painter.Attach(&m_painted, nullptr, Tile, RGB(0, 128, 64));
        marks.Mark("painted", m_painted);
        marks.Mark("plain", m_plain);
    }

private:
    CWnd m_painted;
    CWnd m_plain;
    COXBackgroundPainter m_painter;
};

SceneRegistration g_registration("background", BuildScene<CBackgroundScene>);

}  // namespace
}  // namespace corvale::demo
