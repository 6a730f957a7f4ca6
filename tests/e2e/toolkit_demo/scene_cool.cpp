// Cool controls: a dialog-like panel of plain controls (edits, buttons, check boxes,
// radio buttons, a spin with its buddy, a slider, a scroll bar and a list) that the
// cool-control organizer makes flat until the mouse or the focus makes one hot, with a
// gradient label above them.
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/decor/cool_control_organizer.h"
#include "toolkit/decor/static_label.h"

namespace corvale::demo {
namespace {

class CCoolScene {
public:
    // The destructor body runs before any member is destroyed, so the organizer lets go of the
    // controls while it, the panel and the label still exist.
    ~CCoolScene() { m_organizer.DetachAll(); }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        ::InitCommonControls();
        // The label's colours are set before Create, so they are already in place when the window
        // first paints.
        m_title.SetBkColor(RGB(40, 90, 170), FALSE);
        m_title.SetBkFillType(3, FALSE);
        m_title.SetTextColor(RGB(255, 255, 255), FALSE);
        m_title.Create("  Cool controls", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, CRect(20, 12, 460, 40),
                       &frame, 100);
        marks.Mark("title", m_title);

        m_panel.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::GetSysColorBrush(COLOR_BTNFACE)), "",
                         WS_CHILD | WS_VISIBLE, CRect(20, 50, 460, 420), &frame, 101);
        marks.Mark("panel", m_panel);
        HWND hPanel = m_panel.m_hWnd;
        // Makes one child of the panel with WS_CHILD and WS_VISIBLE added and the control ID
        // passed as its menu handle, gives it the default GUI font and marks it under the given
        // name; if creation fails it returns null and no mark is made.
        auto child = [&](const char* name, LPCTSTR lpszClass, LPCTSTR lpszText, DWORD dwStyle, DWORD dwExStyle,
                         CRect rect, int nID) {
            HWND hWnd = ::CreateWindowEx(dwExStyle, lpszClass, lpszText, WS_CHILD | WS_VISIBLE | dwStyle, rect.left,
                                         rect.top, rect.Width(), rect.Height(), hPanel,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), nullptr, nullptr);
            if (hWnd == nullptr)
                return hWnd;
            ::SendMessage(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
            marks.Mark(name, *CWnd::FromHandle(hWnd));
            return hWnd;
        };
        child("name", "Edit", "Corvale", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, CRect(20, 20, 220, 44), 1);
        HWND hCount = child("count", "Edit", "5", WS_TABSTOP | ES_NUMBER, WS_EX_CLIENTEDGE, CRect(240, 20, 330, 44), 2);
        // The up-down is made at the panel's corner; UDM_SETBUDDY with UDS_ALIGNRIGHT moves it
        // onto the count edit's right edge, and UDS_SETBUDDYINT writes its position into that
        // edit, so position 5 in range 0 to 99 matches the edit's text "5".
        HWND hSpin = child("spin", UPDOWN_CLASS, "", UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, 0,
                           CRect(0, 0, 16, 24), 3);
        ::SendMessage(hSpin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hCount), 0);
        ::SendMessage(hSpin, UDM_SETRANGE32, 0, 99);
        ::SendMessage(hSpin, UDM_SETPOS32, 0, 5);
        child("check", "Button", "Keep a log", WS_TABSTOP | BS_AUTOCHECKBOX, 0, CRect(20, 60, 200, 80), 4);
        // WS_GROUP starts a group here, so the two auto radio buttons uncheck each other.
        child("radio1", "Button", "Daily", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, CRect(20, 88, 200, 108), 5);
        child("radio2", "Button", "Weekly", BS_AUTORADIOBUTTON, 0, CRect(20, 112, 200, 132), 6);
        child("slider", TRACKBAR_CLASS, "", WS_TABSTOP | TBS_AUTOTICKS, 0, CRect(20, 150, 330, 180), 7);
        HWND hScroll = child("scroll", "ScrollBar", "", SBS_HORZ, 0, CRect(20, 196, 330, 212), 8);
        // Range 0 to 99 with a page of 20 puts the thumb at 30; the highest position the thumb can
        // reach is 99 - 20 + 1 = 80.
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 20, 30, 0};
        ::SendMessage(hScroll, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
        HWND hList = child("list", "ListBox", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE,
                           CRect(20, 226, 220, 330), 9);
        for (const char* item : {"always", "hourly", "daily", "weekly", "monthly", "yearly", "never", "sometimes"})
            ::SendMessage(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        child("ok", "Button", "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 0, CRect(260, 290, 340, 316), IDOK);
        child("cancel", "Button", "Cancel", WS_TABSTOP, 0, CRect(350, 290, 430, 316), IDCANCEL);
        // A spot no control covers, where the mouse rests between checks.
        marks.Mark("rest", CRect(420, 360, 440, 380));

        // Called only after every control exists, so each of them is among the thread's windows
        // when the organizer takes them.
        m_organizer.AttachAllInThread(::GetCurrentThreadId());
    }

private:
    COXStatic m_title;
    CWnd m_panel;
    COXCoolControlOrganizer m_organizer;
};

// The scene is registered under "cool" and built through BuildScene with this class.
SceneRegistration g_registration("cool", BuildScene<CCoolScene>);

}  // namespace
}  // namespace corvale::demo
