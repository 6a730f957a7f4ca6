/*
 * Tests the emulated locale API. GetLocaleInfo answers from a process-wide profile that
 * SetLocaleProfile switches between the English (United States) and German profiles, and listeners
 * added with AddLocaleChangeListener are called on each switch. The fixture restores the English
 * profile after every test, so a profile set in one test never reaches the next. Other tests cover
 * the length query, a buffer that is too small, the LOCALE_RETURN_NUMBER form, unknown types and
 * locales, and calendar names from EnumCalendarInfo.
 */
#include "platform/core/locale_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/win_error.h"

namespace {

// The first call, with a null buffer and size 0, returns the length including the NUL. The second
// fills a buffer of exactly that length, and the resize drops the NUL. For "September" the query
// returns 10 and the text keeps 9 characters. A failed query gives "<error>", so the comparison
// fails with a readable value.
std::string Info(LCTYPE type, LCID locale = LOCALE_USER_DEFAULT) {
    int needed = GetLocaleInfo(locale, type, nullptr, 0);
    if (needed == 0) return "<error>";
    std::string buffer(static_cast<std::size_t>(needed), '\0');
    EXPECT_EQ(GetLocaleInfo(locale, type, buffer.data(), needed), needed) << "type " << type;
    buffer.resize(static_cast<std::size_t>(needed - 1));
    return buffer;
}

class LocaleTest : public ::testing::Test {
protected:
    void TearDown() override { corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile()); }
};

struct LocaleCase {
    LCTYPE type;
    const char* english;
    const char* german;
};

TEST_F(LocaleTest, EnglishByDefaultAndGermanWhenSet) {
    const LocaleCase cases[] = {
        {LOCALE_SDECIMAL, ".", ","},
        {LOCALE_STHOUSAND, ",", "."},
        {LOCALE_SGROUPING, "3;0", "3;0"},
        {LOCALE_ILZERO, "1", "1"},
        {LOCALE_IDIGITS, "2", "2"},
        {LOCALE_INEGNUMBER, "1", "1"},
        {LOCALE_SCURRENCY, "$", "\xE2\x82\xAC"},
        {LOCALE_SMONDECIMALSEP, ".", ","},
        {LOCALE_SMONTHOUSANDSEP, ",", "."},
        {LOCALE_ICURRENCY, "0", "3"},
        {LOCALE_INEGCURR, "0", "8"},
        {LOCALE_SDATE, "/", "."},
        {LOCALE_STIME, ":", ":"},
        {LOCALE_SSHORTDATE, "M/d/yyyy", "dd.MM.yyyy"},
        {LOCALE_IFIRSTDAYOFWEEK, "6", "0"},
        {LOCALE_SDAYNAME1, "Monday", "Montag"},
        {LOCALE_SDAYNAME7, "Sunday", "Sonntag"},
        {LOCALE_SABBREVDAYNAME3, "Wed", "Mi"},
        {LOCALE_SMONTHNAME3, "March", "M\xC3\xA4rz"},
        {LOCALE_SMONTHNAME12, "December", "Dezember"},
        {LOCALE_SABBREVMONTHNAME10, "Oct", "Okt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Info(c.type), c.english) << "type 0x" << std::hex << c.type;
    // Under the default profile the user locale id is 0x0409, the English (United States) one.
    EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);

    corvale::SetLocaleProfile(corvale::GermanProfile());
    for (const auto& c : cases) EXPECT_EQ(Info(c.type), c.german) << "type 0x" << std::hex << c.type;
    EXPECT_EQ(GetUserDefaultLangID(), 0x0407);
    // An explicit locale id bypasses the profile: 0x0409 still gives "." while the German profile
    // is active.
    EXPECT_EQ(Info(LOCALE_SDECIMAL, 0x0409), ".") << "a named locale keeps its own values";
}

TEST_F(LocaleTest, ListenersHearOfAChange) {
    std::string seenDecimal;
    // The listener calls GetLocaleInfo itself, so it can only see "," if the new profile is in
    // place before listeners run.
    int id = corvale::AddLocaleChangeListener([&] { seenDecimal = Info(LOCALE_SDECIMAL); });
    corvale::SetLocaleProfile(corvale::GermanProfile());
    EXPECT_EQ(seenDecimal, ",") << "the listener must see the new profile";
    corvale::RemoveLocaleChangeListener(id);
    corvale::SetLocaleProfile(corvale::EnglishUnitedStatesProfile());
    // Removing by the id that AddLocaleChangeListener returned stops further calls, so seenDecimal
    // keeps "," after the switch back to English.
    EXPECT_EQ(seenDecimal, ",") << "a removed listener is not called";
}

TEST_F(LocaleTest, LengthQueryAndSmallBuffer) {
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME9, nullptr, 0), 10) << "\"September\" + NUL";
    char small[4] = {'x', 'x', 'x', 'x'};
    // The error is cleared first, so the code checked below can only come from this call.
    SetLastError(0);
    // "September" needs 10 bytes, so a 4-byte buffer gives a result of 0 with
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME9, small, sizeof(small)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char exact[2] = {};
    // A buffer exactly the size of "." plus its NUL is enough, and the call returns 2.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, exact, sizeof(exact)), 2);
    EXPECT_STREQ(exact, ".");
}

TEST_F(LocaleTest, NumberForm) {
    corvale::SetLocaleProfile(corvale::GermanProfile());
    DWORD value = 0;
    // With LOCALE_RETURN_NUMBER the buffer receives a DWORD and the result is its size in bytes.
    // The German LOCALE_INEGCURR is 8, matching its text form in the table above.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_INEGCURR | LOCALE_RETURN_NUMBER,
                            reinterpret_cast<LPSTR>(&value), sizeof(value)),
              static_cast<int>(sizeof(value)));
    EXPECT_EQ(value, 8u);
    // LOCALE_SDECIMAL has no number form, so asking for one returns 0.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_RETURN_NUMBER,
                            reinterpret_cast<LPSTR>(&value), sizeof(value)),
              0);
}

TEST_F(LocaleTest, UnknownTypeAndLocale) {
    char buffer[16];
    // An unknown type fails with ERROR_INVALID_FLAGS, and a locale id outside the profiles fails
    // with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    EXPECT_EQ(GetLocaleInfo(0x0411, LOCALE_SDECIMAL, buffer, sizeof(buffer)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The callback takes no context argument, so results are gathered in this global, which the test
// clears before use.
std::vector<std::string> g_enumerated;
BOOL CALLBACK Collect(LPSTR value) {
    g_enumerated.push_back(value);
    return TRUE;
}

TEST_F(LocaleTest, CalendarNamesOnePerCall) {
    g_enumerated.clear();
    // Each call names one CALTYPE and yields exactly one string: seven day abbreviations starting
    // at CAL_SABBREVDAYNAME1, then CAL_SMONTHNAME1 + 11, the twelfth month name.
    for (CALTYPE type = CAL_SABBREVDAYNAME1; type < CAL_SABBREVDAYNAME1 + 7; ++type)
        ASSERT_TRUE(EnumCalendarInfo(Collect, LOCALE_SYSTEM_DEFAULT, CAL_GREGORIAN, type));
    ASSERT_TRUE(EnumCalendarInfo(Collect, LOCALE_SYSTEM_DEFAULT, CAL_GREGORIAN, CAL_SMONTHNAME1 + 11));
    const std::vector<std::string> expected = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun", "December"};
    EXPECT_EQ(g_enumerated, expected);
    // A calendar id other than CAL_GREGORIAN, here 2, makes the call fail.
    EXPECT_FALSE(EnumCalendarInfo(Collect, LOCALE_SYSTEM_DEFAULT, 2, CAL_SMONTHNAME1));
}

}  // namespace
