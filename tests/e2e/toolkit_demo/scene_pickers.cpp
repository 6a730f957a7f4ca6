// Pickers: a calendar date field whose month grid drops below it, with a masked date
// edit and an IP-address edit beside it; a report list of files whose cut-off cells show
// their whole text in a tip, and a cool combo box under it.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/calendar.h"
#include "toolkit/edits/cool_combo.h"
#include "toolkit/edits/ip_edit.h"
#include "toolkit/edits/item_tip.h"
#include "toolkit/edits/masked_edit.h"

namespace corvale::demo {
namespace {

// The controls' parent, with the font a dialog gives its controls: the calendar takes its
// parent's font for its month grid (a frame has none, and the grid would be in the bold
// system font).
class CFontPanel : public CWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETFONT)
            return reinterpret_cast<LRESULT>(::GetStockObject(DEFAULT_GUI_FONT));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class CPickersScene {
public:
    CPickersScene() : m_date(_T("##/##/####")) {}

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        CreateFormPanel(m_panel, frame);
        m_calendar.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 20, 240, 44), &m_panel, 101);
        m_calendar.SetFirstDayOfWeek(1);
        m_calendar.SetDate(COleDateTime(2026, 12, 7, 0, 0, 0));
        m_date.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(300, 20, 440, 44), &m_panel, 102);
        m_date.SetInputData(_T("07122026"));
        m_ip.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(300, 60, 440, 84), &m_panel, 103);
        m_ip.SetText(_T("192.168.1.20"));
        marks.Mark("calendar", m_calendar);
        marks.Mark("popup", m_calendar.m_popup);
        marks.Mark("none", m_calendar.m_popup.m_btnNone);
        marks.Mark("today", m_calendar.m_popup.m_btnToday);
        marks.Mark("ip", m_ip);

        ::InitCommonControls();
        m_files.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(20, 270, 320, 370),
                       &m_panel, 104);
        m_files.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        m_files.InsertColumn(0, _T("Name"), LVCFMT_LEFT, 90);
        m_files.InsertColumn(1, _T("Size"), LVCFMT_RIGHT, 60);
        m_files.InsertColumn(2, _T("Note"), LVCFMT_LEFT, 120);
        const char* rows[][3] = {{"plan.txt", "1 KB", "ok"},
                                 {"report.txt", "1,204,310 KB", "Quarterly figures for the northern region"},
                                 {"notes.txt", "3 KB", "short"}};
        for (int i = 0; i < 3; ++i) {
            m_files.InsertItem(i, rows[i][0]);
            m_files.SetItemText(i, 1, rows[i][1]);
            m_files.SetItemText(i, 2, rows[i][2]);
        }
        m_tip.Hook(&m_files);
        marks.Mark("files", m_files);
        marks.Mark("firstname", CellInFrame(frame, 0, 0));
        marks.Mark("note", CellInFrame(frame, 1, 2));

        m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(20, 390, 220, 520), &m_panel, 105);
        m_combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
        for (LPCTSTR text : {_T("Daily"), _T("Weekly"), _T("Monthly")})
            m_combo.AddString(text);
        m_combo.SetCurSel(1);
        marks.Mark("combo", m_combo);
    }

private:
    CRect CellInFrame(CFrameWnd& frame, int row, int column) {
        CRect cell;
        if (column == 0)
            m_files.GetItemRect(row, cell, LVIR_LABEL);
        else
            m_files.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        m_files.ClientToScreen(cell);
        frame.ScreenToClient(cell);
        return cell;
    }

    CFontPanel m_panel;
    COXCalendar m_calendar;
    COXMaskedEdit m_date;
    COXIPEdit m_ip;
    CListCtrl m_files;
    COXItemTip m_tip;
    COXCoolComboBox m_combo;
};

SceneRegistration g_registration("pickers", BuildScene<CPickersScene>);

}  // namespace
}  // namespace corvale::demo
