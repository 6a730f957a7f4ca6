#include "toolkit/edits/calendar_edit.h"

#include "tests/toolkit/edits/entry_test_support.h"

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
        EXPECT_EQ(date, edit.ParseDate(edit.GetText()));
        edit.DestroyWindow();
    }
}

TEST_F(CalendarEditTest, TwoDigitYearsReadIntoTheirCentury) {
    COXCalendarEdit edit("DD.MM.YY");
    EXPECT_EQ(COleDateTime(2049, 1, 2, 0, 0, 0), edit.ParseDate("02.01.49"));
    EXPECT_EQ(COleDateTime(1950, 1, 2, 0, 0, 0), edit.ParseDate("02.01.50"));
    EXPECT_EQ(COleDateTime(2000, 1, 2, 0, 0, 0), edit.ParseDate("02.01.00"));
}

TEST_F(CalendarEditTest, AnImpossibleDateReadsBadAndIsNotSet) {
    COXCalendarEdit edit("DD.MM.YYYY");
    Make(edit);
    edit.SetInputData("31022026");
    EXPECT_EQ(CString("<bad date>"), edit.GetText());
    edit.SetText("01.03.2026");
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
    corvale::user::InjectMouseButton(WM_LBUTTONDOWN, POINT{5, 5});
    corvale::user::InjectMouseButton(WM_LBUTTONUP, POINT{5, 5});
    EXPECT_FALSE(edit.m_popup.Pick(rect, &date));
    EXPECT_EQ(COleDateTime(2026, 12, 7, 0, 0, 0), date);
    EXPECT_FALSE(edit.m_popup.IsWindowVisible());
    EXPECT_EQ(CString("07.12.2026"), edit.GetText());

    corvale::user::InjectKey(VK_ESCAPE, true);
    EXPECT_FALSE(edit.m_popup.Pick(rect, &date));
}

}  // namespace
