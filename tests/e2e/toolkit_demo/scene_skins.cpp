// Skins: skinned combo boxes and tab controls (one with scroll arrows, drawn by the
// skinned spin control) under three buttons that switch the application's look, as a
// program's "Classic", "Office XP" and "Office 2003" commands would.
#include "commctrl.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/decor/skinned_app.h"
#include "toolkit/decor/skinned_controls.h"

namespace corvale::demo {
namespace {

constexpr UINT kFirstLook = 201;

class CSkinPanel : public CWnd {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        CRect client;
        frame.GetClientRect(&client);
        CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), "skins",
                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client.left, client.top, client.Width(), client.Height(),
                 frame.GetSafeHwnd(), nullptr);
        m_looks.Create(*this, CPoint(20, 16), kFirstLook, marks);
        for (int i = 0; i < 2; ++i) {
            m_combos[i].Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(20 + 220 * i, 70, 220 + 220 * i, 250),
                               this, 301 + i);
            for (const char* text : {"Daily", "Weekly", "Monthly"})
                m_combos[i].AddString(text);
            m_combos[i].SetCurSel(i);
        }
        marks.Mark("combo.first", m_combos[0]);
        marks.Mark("combo.second", m_combos[1]);

        m_tabs.Create(WS_CHILD | WS_VISIBLE, CRect(20, 120, 460, 300), this, 401);
        for (const char* text : {"Crawl", "Edit", "Help"})
            m_tabs.InsertItem(m_tabs.GetItemCount(), text);
        marks.Mark("tabs", m_tabs);

        m_scrolling.Create(WS_CHILD | WS_VISIBLE, CRect(20, 330, 320, 500), this, 402);
        for (int i = 0; i < 12; ++i) {
            CString text;
            text.Format("Page %d", i + 1);
            m_scrolling.InsertItem(i, text);
        }
        marks.Mark("scrolling", m_scrolling);
        // The panel's controls in the dialog font, as a program's dialog gives them.
        SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                                 FALSE);
        SetTimer(1, 100, nullptr);
        m_pMarks = &marks;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && m_looks.Apply(LOWORD(wParam)))
            return 0;
        if (message == WM_TIMER && wParam == 1) {
            // The arrows appear once the tabs are laid out.
            if (m_pMarks != nullptr && m_scrolling.GetSpinCtrl()->GetSafeHwnd() != nullptr) {
                m_pMarks->Mark("arrows", *m_scrolling.GetSpinCtrl());
                KillTimer(1);
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CLookButtons m_looks;
    COXSkinnedComboBox m_combos[2];
    COXSkinnedTabCtrl m_tabs;
    COXSkinnedTabCtrl m_scrolling;
    SceneMarks* m_pMarks = nullptr;
};

SceneRegistration g_registration("skins", BuildScene<CSkinPanel>);

}  // namespace
}  // namespace corvale::demo
