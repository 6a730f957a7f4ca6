// The set-up most scenes share: their registration, the panel that fills the frame, the
// frame inside the frame, the look buttons, the menu bar on the frame and the usual marks.
// A new scene takes these and writes only what is its own.
#pragma once

#include <memory>
#include <string>

#include "afxwin.h"
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/bars/menu_bar.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {

// A scene object with a Build(frame, marks): made, built, and kept by the frame.
//   SceneRegistration g_registration("name", BuildScene<CNameScene>);
template <class Scene>
std::shared_ptr<void> BuildScene(CFrameWnd& frame, SceneMarks& marks) {
    auto scene = std::make_shared<Scene>();
    scene->Build(frame, marks);
    return scene;
}

// The control font of a program's dialogs.
inline CFont* DialogFont() {
    return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

// A form's background filling the frame's client area as its view, for controls placed
// on it as on a dialog.
inline BOOL CreateFormPanel(CWnd& panel, CFrameWnd& frame) {
    CRect client;
    frame.GetClientRect(&client);
    return panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                          WS_CHILD | WS_VISIBLE, client, &frame, AFX_IDW_PANE_FIRST);
}

// The scene's own window as the frame's view: the frame lays it out in what its bars leave.
inline BOOL CreateViewPanel(CWnd& panel, CFrameWnd& frame, LPCTSTR lpszName) {
    LPCTSTR lpszClass = AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));
    if (!panel.CreateEx(0, lpszClass, lpszName, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 100,
                        frame.GetSafeHwnd(), nullptr))
        return FALSE;
    panel.SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    return TRUE;
}

// A scene's own window as the frame's view, which keeps the scene's moving places in the
// marks every 100 ms. The scene begins its Build with BeginScene, makes its bars, then
// the panel and what is on it, and calls StartMarking last.
class CScenePanel : public CMarkingWnd {
protected:
    void BeginScene(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        m_pFrame = &frame;
        m_pMarks = &marks;
    }
    BOOL CreatePanel(LPCTSTR lpszName) { return CreateViewPanel(*this, *m_pFrame, lpszName); }
    // "panel", the frame laid out with its bars, and the marks from now on.
    void StartMarking() {
        m_pMarks->Mark("panel", *this);
        m_pFrame->RecalcLayout();
        SetTimer(kMarksTimer, 100, nullptr);
        MarkPlaces();
    }

    CFrameWnd* m_pFrame = nullptr;
    SceneMarks* m_pMarks = nullptr;
};

// A frame of the toolkit's (a size-dock, MDI or plain frame) filling the demo frame's
// client area, or the part of it given, which must be what the demo frame's bars leave;
// it goes with the demo frame. Null when it could not be made.
template <class Frame>
Frame* CreateInnerFrame(CFrameWnd& frame, LPCTSTR lpszTitle, CRect rect) {
    auto* pInner = new Frame;
    if (!pInner->Create(nullptr, lpszTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, &frame))
        return nullptr;
    // Made as a child without a menu it has the ID 0, which the demo frame's layout passes
    // over: as the demo frame's view it follows the client area when the frame is resized.
    pInner->SetDlgCtrlID(AFX_IDW_PANE_FIRST);
    return pInner;
}
template <class Frame>
Frame* CreateInnerFrame(CFrameWnd& frame, LPCTSTR lpszTitle) {
    CRect rectClient;
    frame.GetClientRect(&rectClient);
    return CreateInnerFrame<Frame>(frame, lpszTitle, rectClient);
}

// A rectangle in a window's client coordinates, in the frame's.
inline CRect InFrame(CWnd& frame, CWnd& wnd, CRect rect) {
    wnd.ClientToScreen(&rect);
    frame.ScreenToClient(&rect);
    return rect;
}

// "list": the drop-down list of a combo box.
inline void MarkDropDownList(SceneMarks& marks, CWnd& combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (::SendMessage(combo.m_hWnd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) && info.hwndList)
        marks.Mark("list", *CWnd::FromHandle(info.hwndList));
}

// The program's looks, by the names the skinned application knows them by.
inline const char* const kLooks[] = {"Classic", "Office XP", "Office 2003"};
constexpr int kLookCount = 3;

// A row of push buttons, one a look, each marked "look.<name>".
class CLookButtons {
public:
    void Create(CWnd& parent, CPoint ptTopLeft, UINT nFirstID, SceneMarks& marks) {
        m_nFirstID = nFirstID;
        for (int i = 0; i < kLookCount; ++i) {
            const CPoint ptButton(ptTopLeft.x + kStep * i, ptTopLeft.y);
            m_buttons[i].Create(kLooks[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                CRect(ptButton, CSize(kWidth, kHeight)), &parent, nFirstID + i);
            marks.Mark(std::string("look.") + kLooks[i], m_buttons[i]);
        }
    }
    // When nID is one of the buttons, the program takes its look; false for any other.
    bool Apply(UINT nID) const {
        if (m_nFirstID == 0 || nID < m_nFirstID || nID >= m_nFirstID + kLookCount)
            return false;
        if (auto* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp()))
            pApp->SetCurrentSkin(kLooks[nID - m_nFirstID]);
        return true;
    }

private:
    static constexpr int kStep = 130, kWidth = 120, kHeight = 28;
    CButton m_buttons[kLookCount];
    UINT m_nFirstID = 0;
};

// The frame's menu on a menu bar that takes the frame's menu keys. The demo's commands
// have no handlers; they stay enabled to show their images.
inline BOOL AttachMenuBar(CFrameWnd& frame, COXMenuBar& bar, CMenu& menu) {
    frame.m_bAutoMenuEnable = FALSE;
    if (!bar.Create(&frame))
        return FALSE;
    bar.SetMenu(menu.GetSafeHmenu());
    return COXMenuBarFrameRouter::RouteFrameKeys(&frame, bar);
}

// The bar's buttons from the first on, each by the name given.
template <class Bar, int nCount>
void MarkBarItems(SceneMarks& marks, CFrameWnd& frame, Bar& bar, const char* const (&names)[nCount]) {
    for (int i = 0; i < nCount; ++i) {
        CRect rect;
        bar.GetItemRect(i, &rect);
        marks.Mark(names[i], InFrame(frame, bar, rect));
    }
}

}  // namespace corvale::demo
