// Separators: captioned etched lines titling groups of a form, with the caption at the
// start, in the middle and at the end of a horizontal line, and a vertical line with its
// caption at the top, on a panel in the dialog font.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/separator.h"

namespace corvale::demo {
namespace {

class CSeparatorsScene {
  public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        CreateFormPanel(m_panel, frame);
        const struct {
            const char* name;
            const char* caption;
            DWORD align;
            CRect rect;
        } lines[] = {
            {"left", "Crawl", SS_LEFT, CRect(20, 30, 420, 50)},
            {"centre", "Schedule", SS_CENTER, CRect(20, 90, 420, 110)},
            {"right", "Output", SS_RIGHT, CRect(20, 150, 420, 170)},
            {"plain", "", SS_LEFT, CRect(20, 210, 420, 230)},
        };
        CFont* pFont = DialogFont();
        for (int i = 0; i < 4; ++i) {
            m_lines[i].Create(lines[i].caption, WS_CHILD | WS_VISIBLE | lines[i].align, lines[i].rect,
                              &m_panel, 101 + i);
            m_lines[i].SetFont(pFont);
            marks.Mark(std::string("line.") + lines[i].name, m_lines[i]);
        }
        m_vertical.Create("Links", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(480, 30, 500, 330), &m_panel, 110);
        m_vertical.SetFont(pFont);
        m_vertical.SetVertical(TRUE);
        marks.Mark("vertical", m_vertical);
    }

  private:
    CWnd m_panel;
    COXSeparator m_lines[4];
    COXSeparator m_vertical;
};

SceneRegistration g_registration("separators", BuildScene<CSeparatorsScene>);

} // namespace
} // namespace corvale::demo
