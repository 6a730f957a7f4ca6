// Pickers: a calendar date field whose month grid drops below it, with a masked date
// edit and an IP-address edit under it.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/edits/calendar.h"
#include "toolkit/edits/ip_edit.h"
#include "toolkit/edits/masked_edit.h"

namespace corvale::demo {
namespace {

class CPickersScene {
public:
    CPickersScene() : m_date(_T("##/##/####")) {}

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        m_calendar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 20, 240, 44), &frame, 101);
        m_calendar.SetFirstDayOfWeek(1);
        m_calendar.SetDate(COleDateTime(2026, 12, 7, 0, 0, 0));
        m_date.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(300, 20, 440, 44), &frame, 102);
        m_date.SetInputData(_T("07122026"));
        m_ip.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(300, 60, 440, 84), &frame, 103);
        m_ip.SetText(_T("192.168.1.20"));
        marks.Mark("calendar", m_calendar);
        marks.Mark("popup", m_calendar.m_popup);
        marks.Mark("none", m_calendar.m_popup.m_btnNone);
        marks.Mark("ip", m_ip);
    }

private:
    COXCalendar m_calendar;
    COXMaskedEdit m_date;
    COXIPEdit m_ip;
};

SceneRegistration g_registration("pickers", [](CFrameWnd& frame, SceneMarks& marks) {
    auto scene = std::make_shared<CPickersScene>();
    scene->Build(frame, marks);
    return std::shared_ptr<void>(scene);
});

}  // namespace
}  // namespace corvale::demo
