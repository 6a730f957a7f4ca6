/*
 * Tests the masked date edit: how a date format becomes an input mask and back, how two-digit
 * years and impossible dates are read, and how the dropped month calendar answers clicks, keys,
 * deactivation and the form closing. The drop tests build a form with the edit focused and call
 * OnDropButton, which returns only once the calendar closes; what a user would do while it is open
 * is posted to the probe beforehand and runs inside the calendar's loop.
 */
#include "toolkit/edits/calendar_edit.h"

#include "tests/toolkit/edits/entry_test_support.h"
#include "tests/toolkit/edits/popup_probe.h"

namespace {

using namespace entry_testing;

class CalendarEditTest : public EntryTest {
protected:
    void Make(COXCalendarEdit& edit) {
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 7));
    }
};

TEST_F(CalendarEditTest, DatesRoundTripThroughTheFormat) {
    struct Case {
        const char* format;
        const char* mask;
        const char* written;
    } cases[] = {
        {"DD.MM.YYYY", "##.##.####", "07.12.2026"},
        {"dd/mm/yyyy", "##/##/####", "07/12/2026"},
        {"DD.MM.YY", "##.##.##", "07.12.26"},
    };
    // Each date letter becomes '#' in the mask and separators stay, so "DD.MM.YYYY" gives
    // "##.##.####" whichever case the letters are in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        COXCalendarEdit edit(c.format);
        Make(edit);
        EXPECT_EQ(CString(c.mask), edit.GetMask());
        EXPECT_EQ(CString(""), edit.GetText()) << "a mask with nothing typed is an empty date";
        EXPECT_TRUE(edit.IsValidDateText(TextOf(edit)));
        const COleDateTime date(2026, 12, 7, 0, 0, 0);
        EXPECT_EQ(CString(c.written), edit.FormatDate(date));
        edit.SetText(edit.FormatDate(date));
        EXPECT_EQ(CString(c.written), edit.GetText());
        // ParseDate must return exactly the date FormatDate wrote, at midnight.
        EXPECT_EQ(date, edit.ParseDate(edit.GetText()));
        edit.DestroyWindow();
    }
}

TEST_F(CalendarEditTest, TwoDigitYearsReadIntoTheirCentury) {
    COXCalendarEdit edit("DD.MM.YY");
    // The century follows the two digits: 00 to 49 fall in the 2000s, 50 onwards in the 1900s.
    EXPECT_EQ(COleDateTime(2049, 1, 2, 0, 0, 0), edit.ParseDate("02.01.49"));
    EXPECT_EQ(COleDateTime(1950, 1, 2, 0, 0, 0), edit.ParseDate("02.01.50"));
    EXPECT_EQ(COleDateTime(2000, 1, 2, 0, 0, 0), edit.ParseDate("02.01.00"));
}

TEST_F(CalendarEditTest, AnImpossibleDateReadsBadAndIsNotSet) {
    COXCalendarEdit edit("DD.MM.YYYY");
    Make(edit);
    // 31 February fills the mask completely but names no real day, so the text reads "<bad date>".
    edit.SetInputData("31022026");
    EXPECT_EQ(CString("<bad date>"), edit.GetText());
    edit.SetText("01.03.2026");
    // An impossible date after a valid one does not keep the old date; the edit ends empty.
    edit.SetText("30.02.2026");
    EXPECT_EQ(CString(""), edit.GetText()) << "refused: the edit is emptied";
}

TEST_F(CalendarEditTest, AClickOutsideTheMonthCalendarChangesNothing) {
    COXCalendarEdit edit("DD.MM.YYYY");
    Make(edit);
    edit.SetText("07.12.2026");
    CRect rect(300, 100, 500, 260);
    COleDateTime date(2026, 12, 7, 0, 0, 0);
    ASSERT_TRUE(::IsWindow(edit.m_popup.m_hWnd));
    // The click at screen point (5,5), away from rect, is queued before Pick runs, so Pick's loop
    // meets it first and closes without a date.
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, POINT{5, 5});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, POINT{5, 5});
    EXPECT_FALSE(edit.m_popup.Pick(rect, &date));
    // A cancelled pick leaves the passed date unchanged.
    EXPECT_EQ(COleDateTime(2026, 12, 7, 0, 0, 0), date);
    EXPECT_FALSE(edit.m_popup.IsWindowVisible());
    EXPECT_EQ(CString("07.12.2026"), edit.GetText());

    // A queued Escape likewise ends the next pick with FALSE.
    corvale::user::InjectKey(VK_ESCAPE, true);
    EXPECT_FALSE(edit.m_popup.Pick(rect, &date));
}

// The edit in a form of its own, active with the edit focused, as a user meets it; the
// probe acts from inside the dropped calendar's loop.
class CalendarDropTest : public CalendarEditTest {
protected:
    void SetUp() override {
        CalendarEditTest::SetUp();
        ASSERT_TRUE(m_probe.CreateEx(0, AfxRegisterWndClass(0), "Form", WS_POPUP | WS_VISIBLE, 100, 60, 300, 120,
                                     nullptr, nullptr));
        ASSERT_TRUE(m_edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_probe, 12));
        m_edit.SetText("07.12.2026");
        m_probe.SetActiveWindow();
        m_edit.SetFocus();
        Pump();
    }
    void TearDown() override {
        if (::IsWindow(m_edit.m_hWnd))
            m_edit.DestroyWindow();
        if (::IsWindow(m_probe.m_hWnd))
            m_probe.DestroyWindow();
        CalendarEditTest::TearDown();
    }
    // Where the calendar shows a day of the month on the screen, by its own hit test.
    CPoint ScreenPointOfDay(int day) {
        CRect client;
        m_edit.m_popup.GetClientRect(&client);
        // The scan steps 3 pixels at a time; MCHT_CALENDARDATE covers only the shown month's days,
        // not the grey days of neighbouring months, so the day found is December's.
        for (int y = 1; y < client.bottom; y += 3) {
            for (int x = 1; x < client.right; x += 3) {
                MCHITTESTINFO hit{};
                hit.cbSize = sizeof hit;
                hit.pt = CPoint(x, y);
                m_edit.m_popup.SendMessage(MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
                if (hit.uHit == MCHT_CALENDARDATE && hit.st.wDay == day) {
                    // The first hit lies near the cell's top-left edge, so the click goes 2 pixels
                    // further in.
                    CPoint point(x + 2, y + 2);
                    m_edit.m_popup.ClientToScreen(&point);
                    return point;
                }
            }
        }
        // ADD_FAILURE records the miss but lets the test go on with (0,0).
        ADD_FAILURE() << "the calendar shows no day " << day;
        return CPoint(0, 0);
    }

    popup_testing::PopupProbe m_probe;
    COXCalendarEdit m_edit{"DD.MM.YYYY"};
};

TEST_F(CalendarDropTest, AClickOnADayWritesItIntoTheEdit) {
    m_probe.Post([this] {
        const CPoint day = ScreenPointOfDay(15);
        corvale::user::InjectMouseButton(WM_LBUTTONDOWN, day);
        corvale::user::InjectMouseButton(WM_LBUTTONUP, day);
    });
    m_edit.OnDropButton();
    EXPECT_EQ(CString("15.12.2026"), m_edit.GetText()) << "the clicked day, in the edit's format";
    EXPECT_FALSE(m_edit.m_popup.IsWindowVisible());
}

TEST_F(CalendarDropTest, TheDroppedCalendarTakesTheKeysAndEnterTakesItsDay) {
    m_probe.Post([this] {
        EXPECT_EQ(m_edit.m_popup.m_hWnd, ::GetFocus()) << "the keys go to the dropped calendar";
        // Right moves from the 7th to the 8th and Down a week on to the 15th; Enter accepts that
        // day.
        for (BYTE vk : {BYTE(VK_RIGHT), BYTE(VK_DOWN), BYTE(VK_RETURN)}) {
            corvale::user::InjectKey(vk, true);
            corvale::user::InjectKey(vk, false);
        }
    });
    m_edit.OnDropButton();
    EXPECT_EQ(CString("15.12.2026"), m_edit.GetText()) << "a day on and a week on from the 7th";
    EXPECT_FALSE(m_edit.m_popup.IsWindowVisible());
    EXPECT_EQ(m_probe.m_hWnd, ::GetActiveWindow()) << "the form is active again";
    EXPECT_EQ(m_edit.m_hWnd, ::GetFocus()) << "and the edit has the focus back";
}

TEST_F(CalendarDropTest, LeavingForAnotherWindowCancelsThePick) {
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE, 500, 60, 100, 100, nullptr,
                               nullptr));
    m_probe.SetActiveWindow();
    m_edit.SetFocus();
    Pump();
    // Activating another window while the calendar is open cancels it, so 07.12.2026 stays.
    m_probe.Post([&other] { other.SetActiveWindow(); });
    m_edit.OnDropButton();
    EXPECT_EQ(CString("07.12.2026"), m_edit.GetText());
    EXPECT_FALSE(m_edit.m_popup.IsWindowVisible());
    other.DestroyWindow();
}

// Closing the form while its calendar is dropped (the user closes the frame) destroys the
// edit and its calendar, and a form that owns its edit deletes it: the calendar's loop and
// the edit's handler end without touching either again.
TEST_F(CalendarDropTest, ClosingTheFormWhileTheCalendarIsDroppedEndsThePickUntouched) {
    // Allocated on the heap because the posted step deletes it; after OnDropButton returns the
    // test touches only the probe's handle, never edit.
    auto* edit = new COXCalendarEdit("DD.MM.YYYY");
    ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 200, 64), &m_probe, 13));
    edit->SetFocus();
    Pump();
    m_probe.Post([this, edit] {
        m_probe.DestroyWindow();
        delete edit;
    });
    edit->OnDropButton();
    EXPECT_FALSE(::IsWindow(m_probe.m_hWnd));
}

}  // namespace
