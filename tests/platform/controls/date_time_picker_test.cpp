#include "platform/controls/date_time_picker.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class DateTimePickerTest : public ControlTest {
protected:
    static SYSTEMTIME Date(WORD y, WORD m, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0) {
        SYSTEMTIME t{};
        t.wYear = y;
        t.wMonth = m;
        t.wDay = d;
        t.wHour = h;
        t.wMinute = mi;
        t.wSecond = s;
        return t;
    }
};

TEST_F(DateTimePickerTest, FormatsTheFieldsOfTheProgramsFormat) {
    SYSTEMTIME t = Date(2026, 12, 12, 9, 5, 7);
    t.wDayOfWeek = 6;
    EXPECT_EQ(FormatDateTime("dddd : dd - MMMM - yyyy  ---  (HH : mm : ss)", t),
              "Saturday : 12 - December - 2026  ---  (09 : 05 : 07)");
    EXPECT_EQ(FormatDateTime("M/d/yy h:mm tt", t), "12/12/26 9:05 AM");
    EXPECT_EQ(FormatDateTime("'Day' d", t), "Day 12");
}

TEST_F(DateTimePickerTest, SetAndGetTimeAndRefuseNonsense) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1300);
    SYSTEMTIME t = Date(2024, 2, 29, 23, 59, 0);
    EXPECT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
    SYSTEMTIME got{};
    EXPECT_EQ(SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_VALID);
    EXPECT_EQ(got.wDay, 29);
    EXPECT_EQ(got.wDayOfWeek, 4) << "the day of the week is worked out";
    SYSTEMTIME bad = Date(2023, 2, 29);
    EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_NONE, 0)) << "only with DTS_SHOWNONE";
}

TEST_F(DateTimePickerTest, ArrowKeysChangeTheFocusedField) {
    HWND picker = Create(DATETIMEPICK_CLASS, "", 0, RECT{10, 10, 310, 34}, 1300);
    SendMessageA(picker, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dd MMMM yyyy"));
    SYSTEMTIME t = Date(2026, 1, 31);
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
    SetFocus(picker);
    user::PressKey(VK_UP);
    user::PressKey(VK_RIGHT);
    user::PressKey(VK_UP);
    Pump();
    SYSTEMTIME got{};
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wDay, 1) << "the day wraps within its month";
    EXPECT_EQ(got.wMonth, 2);
    EXPECT_EQ(CodesFrom(1300).back(), static_cast<UINT>(DTN_DATETIMECHANGE));
    EXPECT_EQ(Text(picker), "01 February 2026");
}

}  // namespace
}  // namespace corvale::controls::testing
