// A drop shadow under a dark panel on the frame's white client area: the shadow window
// lies over the panel's place and four pixels more to the right and below, behind the
// panel, and darkens what the screen shows there.
#include <memory>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/edits/shadow_wnd.h"

namespace corvale::demo {
namespace {

constexpr int kShadowWidth = 4;
const CRect kPanel(140, 100, 340, 220);

struct ShadowScene {
    CStatic panel;
    COXShdWnd shadow;
};

SceneRegistration registration("shadow", [](CFrameWnd& frame, SceneMarks& marks) -> std::shared_ptr<void> {
    auto scene = std::make_shared<ShadowScene>();
    CRect rectShadow = kPanel;
    rectShadow.InflateRect(0, 0, kShadowWidth, kShadowWidth);
    if (!scene->panel.Create("", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, kPanel, &frame) ||
        !scene->shadow.Create(AfxRegisterWndClass(0), "", WS_CHILD, rectShadow, &frame, 1))
        return scene;
    // Behind the panel, so only its right and bottom bands show.
    ::SetWindowPos(scene->shadow.GetSafeHwnd(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    marks.Mark("panel", scene->panel);
    marks.Mark("shadow", scene->shadow);
    return scene;
});

}  // namespace
}  // namespace corvale::demo
