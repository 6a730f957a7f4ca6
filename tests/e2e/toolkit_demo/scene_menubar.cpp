// The menu bar: the frame's menu on a bar, with toolbar images in its drop-downs (the
// frame's bitmap menu organizer), driven by mouse and keyboard in the three looks.
#include <string>

#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/bitmap_menu_organizer.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {
namespace {

constexpr UINT kMenuId = 45000;
constexpr UINT kToolBarId = 41000;
constexpr UINT kFirstLook = 45100;
constexpr UINT_PTR kMarksTimer = 1;
const char* const kLooks[] = {"Classic", "Office XP", "Office 2003"};
const char* const kItems[] = {"bar.file", "bar.view", "bar.window", "bar.about"};

class CMenuBarPanel : public CWnd {
public:
    ~CMenuBarPanel() override {
        m_organizer.DetachFrameWnd();
        if (::IsWindow(m_bar.m_hWnd))
            m_bar.SetMenu(nullptr);
        m_menu.DestroyMenu();
    }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        m_pFrame = &frame;
        m_pMarks = &marks;
        // The demo's commands have no handlers; they stay enabled to show their images.
        frame.m_bAutoMenuEnable = FALSE;
        m_menu.LoadMenu(kMenuId);
        m_bar.Create(&frame);
        m_bar.SetMenu(m_menu.GetSafeHmenu());
        COXMenuBarFrameRouter::RouteFrameKeys(&frame, m_bar);

        // The images of the drop-downs come from the frame's toolbar.
        m_tools.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, AFX_IDW_TOOLBAR);
        m_tools.LoadToolBar(kToolBarId);
        m_organizer.AttachFrameWnd(&frame);
        m_organizer.AutoSetMenuImages();

        CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1)), "menubar",
                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100, frame.GetSafeHwnd(), nullptr);
        SetDlgCtrlID(AFX_IDW_PANE_FIRST);
        for (int i = 0; i < 3; ++i) {
            m_looks[i].Create(kLooks[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                              CRect(20 + 130 * i, 260, 140 + 130 * i, 288), this, kFirstLook + i);
            marks.Mark(std::string("look.") + kLooks[i], m_looks[i]);
        }
        marks.Mark("panel", *this);
        frame.RecalcLayout();
        SetTimer(kMarksTimer, 100, nullptr);
        UpdateMarks();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            const UINT nID = LOWORD(wParam);
            if (nID >= kFirstLook && nID < kFirstLook + 3) {
                if (auto* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp()))
                    pApp->SetCurrentSkin(kLooks[nID - kFirstLook]);
                m_bar.RedrawToolBar(TRUE, TRUE);
                m_tools.RedrawToolBar(TRUE, TRUE);
                m_pFrame->SetFocus();
                return 0;
            }
        }
        if (message == WM_TIMER && wParam == kMarksTimer) {
            UpdateMarks();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    void UpdateMarks() {
        for (int i = 0; i < 4; ++i) {
            CRect rect;
            m_bar.GetItemRect(i, &rect);
            m_bar.ClientToScreen(&rect);
            m_pFrame->ScreenToClient(&rect);
            m_pMarks->Mark(kItems[i], rect);
        }
        m_pMarks->Mark("bar", m_bar);
        // The frame's toolbar, whose buttons have no handlers and show disabled.
        m_pMarks->Mark("tools", m_tools);
        CRect rectFirst;
        m_tools.GetItemRect(0, &rectFirst);
        m_tools.ClientToScreen(&rectFirst);
        m_pFrame->ScreenToClient(&rectFirst);
        m_pMarks->Mark("tools.first", rectFirst);
    }

    CFrameWnd* m_pFrame = nullptr;
    SceneMarks* m_pMarks = nullptr;
    CMenu m_menu;
    COXMenuBar m_bar;
    COXCoolToolBar m_tools;
    COXBitmapMenuOrganizer m_organizer;
    CButton m_looks[3];
};

SceneRegistration g_registration("menubar", [](CFrameWnd& frame, SceneMarks& marks) {
    auto scene = std::make_shared<CMenuBarPanel>();
    scene->Build(frame, marks);
    return std::shared_ptr<void>(scene);
});

}  // namespace
}  // namespace corvale::demo
