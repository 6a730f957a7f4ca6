// Calendar edit: a date edit with the mask DD.MM.YYYY and a "..." button that drops a
// month calendar under the edit, right edges aligned; the date picked in it is written
// into the edit in the edit's format. A second edit, written month first, starts empty.
#include <string>

#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/calendar_edit.h"

namespace corvale::demo {
namespace {

struct CCalendarForm {
    CWnd panel;
    CStatic labels[2];
    COXCalendarEdit nextCrawl{"DD.MM.YYYY"};
    COXCalendarEdit lastCrawl{"MM/DD/YYYY"};
};

// Marks the dropped calendar, where its days 15 and 20 are, and the edits' texts (as the
// marks' names).
class CCalendarMarkKeeper : public CSceneMarkKeeper {
public:
    CCalendarMarkKeeper(SceneMarks& marks, CWnd& demoFrame, CCalendarForm& form)
        : CSceneMarkKeeper(marks, demoFrame), m_form(form) {}

private:
    void MarkPlaces() override {
        const struct {
            const char* name;
            COXCalendarEdit& edit;
        } edits[] = {{"next", m_form.nextCrawl}, {"last", m_form.lastCrawl}};
        for (const auto& edit : edits) {
            CString text;
            edit.edit.GetWindowText(text);
            m_marks.Mark(std::string(edit.name) + ".text:" + static_cast<LPCTSTR>(text), CRect(0, 0, 1, 1));
            MarkCalendar(std::string(edit.name) + ".calendar", edit.edit.m_popup);
        }
    }
    void MarkCalendar(const std::string& name, CWnd& calendar) {
        const CRect rect = Shown(&calendar);
        CRect day15(0, 0, 0, 0), day20(0, 0, 0, 0);
        if (!rect.IsRectEmpty()) {
            // The first point of each day's cell, found with the calendar's own hit test.
            CRect client;
            calendar.GetClientRect(&client);
            for (int y = 2; y < client.bottom && (day15.IsRectEmpty() || day20.IsRectEmpty()); y += 3) {
                for (int x = 2; x < client.right; x += 3) {
                    MCHITTESTINFO hit{};
                    hit.cbSize = sizeof hit;
                    hit.pt = CPoint(x, y);
                    calendar.SendMessage(MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
                    if (hit.uHit != MCHT_CALENDARDATE || (hit.st.wDay != 15 && hit.st.wDay != 20))
                        continue;
                    CRect& day = hit.st.wDay == 15 ? day15 : day20;
                    if (!day.IsRectEmpty())
                        continue;
                    // The middle of the cell: a few pixels in from its first point.
                    CPoint point(x + 6, y + 5);
                    calendar.ClientToScreen(&point);
                    day = InFrame(CRect(point, CSize(1, 1)));
                }
            }
        }
        m_marks.Mark(name, rect);
        m_marks.Mark(name + ".day15", day15);
        m_marks.Mark(name + ".day20", day20);
    }

    CCalendarForm& m_form;
};

class CCalendarEditScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        // The month calendar is a common control, which a program registers at its start.
        ::InitCommonControls();
        CCalendarForm& form = m_form;
        CreateFormPanel(form.panel, frame);
        const struct {
            const char* label;
            const char* name;
            COXCalendarEdit& edit;
        } rows[] = {{"Next crawl:", "next", form.nextCrawl}, {"Last crawl (month first):", "last", form.lastCrawl}};
        int top = 24;
        for (int i = 0; i < 2; ++i, top += 36) {
            form.labels[i].Create(rows[i].label, WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, top + 3, 160, top + 19),
                                  &form.panel);
            form.labels[i].SetFont(DialogFont(), FALSE);
            rows[i].edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(170, top, 290, top + 21),
                                &form.panel, 101 + i);
            // The sunken edge a dialog's edits have.
            rows[i].edit.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
            rows[i].edit.SetFont(DialogFont());
            marks.Mark(rows[i].name, rows[i].edit);
        }
        form.nextCrawl.SetWindowText("07.12.2026");
        m_keeper = std::make_unique<CCalendarMarkKeeper>(marks, frame, form);
        m_keeper->Start();
    }

private:
    CCalendarForm m_form;
    std::unique_ptr<CCalendarMarkKeeper> m_keeper;
};

SceneRegistration g_registration("calendar_edit", BuildScene<CCalendarEditScene>);

}  // namespace
}  // namespace corvale::demo
