// Taskbar icon: the program puts its icon, with a tooltip, into the desktop's
// notification area. A right click on the icon opens its menu (hide or show the window,
// take the icon away); a double click brings the window back. The icon has no owner,
// so the clicks come to the icon window itself. A line in the frame says whether the
// desktop took the icon.
#include <string>

#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/customize/taskbar_icon.h"

namespace corvale::demo {
namespace {

enum : UINT { idHideWindow = 301, idShowWindow, idRemoveIcon };

class CDemoTaskbarIcon : public COXTaskbarIcon {
public:
    explicit CDemoTaskbarIcon(CWnd& frame) : m_frame(frame) {}

    CMenu m_menu;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_RBUTTONUP: ShowMenu(); return 0;
        case WM_LBUTTONDBLCLK: BringBack(); return 0;
        default: return COXTaskbarIcon::WindowProc(message, wParam, lParam);
        }
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        switch (LOWORD(wParam)) {
        case idHideWindow: m_frame.ShowWindow(SW_HIDE); return TRUE;
        case idShowWindow: BringBack(); return TRUE;
        case idRemoveIcon: Hide(); return TRUE;
        default: return COXTaskbarIcon::OnCommand(wParam, lParam);
        }
    }

private:
    void ShowMenu() {
        const BOOL visible = m_frame.IsWindowVisible();
        m_menu.EnableMenuItem(idHideWindow, MF_BYCOMMAND | (visible ? MF_ENABLED : MF_GRAYED));
        m_menu.EnableMenuItem(idShowWindow, MF_BYCOMMAND | (visible ? MF_GRAYED : MF_ENABLED));
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The menu's owner comes to the front first, so that a click elsewhere closes it.
        SetForegroundWindow();
        m_menu.TrackPopupMenu(TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
        PostMessage(WM_NULL);
    }
    void BringBack() {
        m_frame.ShowWindow(SW_SHOW);
        m_frame.SetForegroundWindow();
    }

    CWnd& m_frame;
};

// Marks the open menu, and the icon's state as the names of marks: whether it shows and
// what its tooltip holds.
class CTaskbarIconMarkKeeper : public CSceneMarkKeeper {
public:
    CTaskbarIconMarkKeeper(SceneMarks& marks, CWnd& demoFrame, CDemoTaskbarIcon& icon)
        : CSceneMarkKeeper(marks, demoFrame), m_icon(icon) {}

private:
    void MarkPlaces() override {
        Mark("menu", CWnd::FindWindow("#32768", nullptr));
        m_marks.Mark(m_icon.IsShowing() ? "icon.shown" : "icon.hidden", CRect(0, 0, 1, 1));
        m_marks.Mark(m_icon.IsShowing() ? "icon.hidden" : "icon.shown", CRect(0, 0, 0, 0));
        CString tip;
        m_icon.GetTooltipText(tip);
        m_marks.Mark(std::string("icon.tip:") + static_cast<LPCTSTR>(tip), CRect(0, 0, 1, 1));
    }

    CDemoTaskbarIcon& m_icon;
};

class CTaskbarIconScene {
public:
    explicit CTaskbarIconScene(CFrameWnd& frame) : m_icon(frame) {}

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        CreateFormPanel(m_panel, frame);
        m_icon.Create(1);
        m_icon.SetIcon(::LoadIcon(nullptr, IDI_APPLICATION), FALSE);
        m_icon.SetTooltipText("Toolkit demo: crawling example.test", FALSE);
        m_icon.m_menu.CreatePopupMenu();
        m_icon.m_menu.AppendMenu(MF_STRING, idHideWindow, "&Hide window");
        m_icon.m_menu.AppendMenu(MF_STRING, idShowWindow, "&Show window");
        m_icon.m_menu.AppendMenu(MF_SEPARATOR);
        m_icon.m_menu.AppendMenu(MF_STRING, idRemoveIcon, "&Remove icon");
        const BOOL shown = m_icon.Show();
        m_status.Create(shown ? "The icon is in the notification area: right-click it for its menu, "
                                "double-click it to bring this window back."
                              : "This desktop has no notification area: the icon cannot be shown.",
                        WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, 20, 700, 40), &m_panel);
        m_status.SetFont(DialogFont(), FALSE);
        marks.Mark("status", m_status);
        m_keeper = std::make_unique<CTaskbarIconMarkKeeper>(marks, frame, m_icon);
        m_keeper->Start();
    }

private:
    CWnd m_panel;
    CStatic m_status;
    CDemoTaskbarIcon m_icon;
    std::unique_ptr<CTaskbarIconMarkKeeper> m_keeper;
};

SceneRegistration g_registration("taskbar_icon", [](CFrameWnd& frame, SceneMarks& marks) {
    auto scene = std::make_shared<CTaskbarIconScene>(frame);
    scene->Build(frame, marks);
    return std::shared_ptr<void>(scene);
});

}  // namespace
}  // namespace corvale::demo
