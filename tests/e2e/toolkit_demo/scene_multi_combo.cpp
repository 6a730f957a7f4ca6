// Multi-column combo: a drop-down list of sites whose rows hold three columns (host,
// pages, last crawl) side by side with dotted grid lines between the cells; the field
// shows the host column. The drop-down is as wide as the columns.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/multi_combo.h"

namespace corvale::demo {
namespace {

class CMultiComboScene {
  public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        CreateFormPanel(m_panel, frame);
        m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST |
                           CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                       CRect(20, 40, 220, 240), &m_panel, 101);
        m_combo.SetFont(DialogFont());
        m_combo.SetColumnCount(3);
        m_combo.SetColumnWidth(0, 130);
        m_combo.SetColumnWidth(1, 60);
        m_combo.SetColumnWidth(2, 90);
        LPCTSTR rows[][3] = {{"example.test", "1204", "12/7/2026"},
                             {"docs.example.test", "388", "12/6/2026"},
                             {"shop.example.test", "2950", "12/1/2026"},
                             {"blog.example.test", "77", "11/30/2026"}};
        for (auto& row : rows)
            m_combo.AddString(row, 3);
        m_combo.SetFitToSize(TRUE);
        m_combo.SetCurSel(0);
        marks.Mark("combo", m_combo);
        MarkDropDownList(marks, m_combo);
    }

  private:
    CWnd m_panel;
    COXMultiComboBox m_combo;
};

SceneRegistration g_registration("multi_combo", BuildScene<CMultiComboScene>);

} // namespace
} // namespace corvale::demo
