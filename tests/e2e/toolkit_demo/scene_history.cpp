// History: an address field that remembers what was entered, newest first, with its
// small toolbar beside it to add the typed text, delete the chosen entry or browse for a
// file. It sits on a panel that fills the frame, as it would on a form.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/history_combo.h"

namespace corvale::demo {
namespace {

constexpr UINT kComboId = 101;

class CHistoryScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        // The toolbar class, as a program registers it at its start.
        ::InitCommonControls();
        CreateFormPanel(m_panel, frame);
        m_history.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                         CRect(20, 40, 300, 200), &m_panel, kComboId);
        m_history.SetFont(DialogFont());
        for (const char* url : {"https://example.test/old/", "https://example.test/docs/", "https://example.test/"})
            m_history.AddNewItem(url);
        m_history.SetWindowText("");
        m_history.SetCurSel(-1);

        marks.Mark("combo", m_history);
        CMFCToolBar& bar = *m_history.GetToolbar();
        marks.Mark("toolbar", bar);
        const struct {
            const char* name;
            UINT nID;
        } buttons[] = {{"add", IDC_HISTORY_ADD}, {"delete", IDC_HISTORY_DELETE}, {"browse", IDC_HISTORY_BROWSE}};
        for (const auto& button : buttons) {
            CRect rect;
            bar.GetItemRect(bar.CommandToIndex(button.nID), &rect);
            bar.MapWindowPoints(&frame, &rect);
            marks.Mark(button.name, rect);
        }
        MarkDropDownList(marks, m_history);
    }

private:
    CWnd m_panel;
    COXHistoryCombo m_history;
};

SceneRegistration g_registration("history", BuildScene<CHistoryScene>);

}  // namespace
}  // namespace corvale::demo
