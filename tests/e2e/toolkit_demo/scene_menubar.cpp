// The menu bar: the frame's menu on a bar, with toolbar images in its drop-downs (the
// frame's bitmap menu organizer), driven by mouse and keyboard in the three looks.
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {
namespace {

constexpr UINT kMenuId = 45000;
constexpr UINT kToolBarId = 41000;
constexpr UINT kFirstLook = 45100;
const char* const kItems[] = {"bar.file", "bar.view", "bar.window", "bar.about"};

class CMenuBarPanel : public CScenePanel {
public:
    ~CMenuBarPanel() override {
        m_organizer.DetachFrameWnd();
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.SetMenu(nullptr);
        m_menu.DestroyMenu();
    }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        BeginScene(frame, marks);
        m_menu.LoadMenu(kMenuId);
        AttachMenuBar(frame, m_bar, m_menu);

        // The images of the drop-downs come from the frame's toolbar.
        m_tools.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, AFX_IDW_TOOLBAR);
        m_tools.LoadToolBar(kToolBarId);
        m_organizer.AttachFrameWnd(&frame);
        m_organizer.AutoSetMenuImages();

        CreatePanel("menubar");
        m_looks.Create(*this, CPoint(20, 260), kFirstLook, marks);
        StartMarking();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            if (m_looks.Apply(LOWORD(wParam))) {
                m_bar.RedrawToolBar(TRUE, TRUE);
                m_tools.RedrawToolBar(TRUE, TRUE);
                m_pFrame->SetFocus();
                return 0;
            }
        }
        return CScenePanel::WindowProc(message, wParam, lParam);
    }

private:
    void MarkPlaces() override {
        MarkBarItems(*m_pMarks, *m_pFrame, m_bar, kItems);
        m_pMarks->Mark("bar", m_bar);
        // The frame's toolbar, whose buttons have no handlers and show disabled.
        m_pMarks->Mark("tools", m_tools);
        MarkBarItems(*m_pMarks, *m_pFrame, m_tools, {"tools.first"});
    }

    CMenu m_menu;
    COXMenuBar m_bar;
    COXCoolToolBar m_tools;
    COXBitmapMenuOrganizer m_organizer;
    CLookButtons m_looks;
};

SceneRegistration g_registration("menubar", BuildScene<CMenuBarPanel>);

}  // namespace
}  // namespace corvale::demo
