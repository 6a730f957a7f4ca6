// Standard controls as the toolkit's classes find them: a flat toolbar whose button under
// the pointer is raised (the hot item), a drop-down list of three items made tall enough
// for many (its list shows just the three), and an edit box whose right click opens the
// box's own context menu.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"

#include <memory>

#include "afxcmn.h"

namespace corvale::demo {
namespace {

enum : UINT { idBar = 1, idCombo = 2, idEdit = 3, idFirstButton = 100 };

class CControlsScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        m_panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                         WS_CHILD | WS_VISIBLE, CRect(20, 20, 620, 420), &frame, 101);
        HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_BAR_CLASSES};
        ::InitCommonControlsEx(&classes);

        m_bar.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NORESIZE | CCS_NODIVIDER | CCS_NOPARENTALIGN,
                     CRect(20, 20, 300, 50), &m_panel, idBar);
        TBADDBITMAP standard{HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
        m_bar.SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&standard));
        TBBUTTON buttons[] = {
            {STD_FILENEW, idFirstButton, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {STD_FILEOPEN, idFirstButton + 1, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
            {STD_FILESAVE, idFirstButton + 2, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, -1},
        };
        m_bar.SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        m_bar.SendMessage(TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(buttons));
        CRect second;
        m_bar.SendMessage(TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
        m_bar.MapWindowPoints(&frame, &second);
        marks.Mark("button", second);

        m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(20, 80, 220, 380), &m_panel, idCombo);
        m_combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
        for (LPCTSTR text : {"Daily", "Weekly", "Monthly"})
            m_combo.AddString(text);
        m_combo.SetCurSel(0);
        marks.Mark("combo", m_combo);

        m_edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(300, 80, 560, 104), &m_panel, idEdit);
        m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
        m_edit.SetWindowText("https://example.com/");
        marks.Mark("edit", m_edit);
        m_keeper = std::make_unique<CMenuMarks>(marks, frame);
        m_keeper->Start();
    }

private:
    // The edit box's context menu while it is open.
    class CMenuMarks : public CSceneMarkKeeper {
    public:
        using CSceneMarkKeeper::CSceneMarkKeeper;

    private:
        void MarkPlaces() override { Mark("menu", CWnd::FindWindow("#32768", nullptr)); }
    };

    std::unique_ptr<CMenuMarks> m_keeper;
    CWnd m_panel;
    CToolBarCtrl m_bar;
    CComboBox m_combo;
    CEdit m_edit;
};

SceneRegistration g_registration("controls", BuildScene<CControlsScene>);

}  // namespace
}  // namespace corvale::demo
