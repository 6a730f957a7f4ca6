// The user's locale as the program reads it: number, currency and date conventions
// and the day and month names. The platform answers from a profile: US English unless
// a test switches to another (a German one is provided). The C library's own locale is
// never changed, so number parsing and printing stay in the "C" conventions.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/core/language_ids.h"
#include "platform/core/wintypes.h"

typedef DWORD LCTYPE;
typedef DWORD CALID;
typedef DWORD CALTYPE;

#define SORT_DEFAULT 0x0
#define MAKELCID(lgid, srtid) ((DWORD)((((DWORD)((WORD)(srtid))) << 16) | ((DWORD)((WORD)(lgid)))))
#define LANGIDFROMLCID(lcid) ((WORD)(lcid))
#define LANG_SYSTEM_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT))
#define LANG_USER_DEFAULT (MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT))
#define LOCALE_SYSTEM_DEFAULT (MAKELCID(LANG_SYSTEM_DEFAULT, SORT_DEFAULT))
#define LOCALE_USER_DEFAULT (MAKELCID(LANG_USER_DEFAULT, SORT_DEFAULT))
#define LOCALE_NEUTRAL (MAKELCID(MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), SORT_DEFAULT))

#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_USE_CP_ACP 0x40000000
#define LOCALE_RETURN_NUMBER 0x20000000

#define LOCALE_ILANGUAGE 0x00000001
#define LOCALE_SLIST 0x0000000C
#define LOCALE_SDECIMAL 0x0000000E
#define LOCALE_STHOUSAND 0x0000000F
#define LOCALE_SGROUPING 0x00000010
#define LOCALE_IDIGITS 0x00000011
#define LOCALE_ILZERO 0x00000012
#define LOCALE_INEGNUMBER 0x00001010
#define LOCALE_SCURRENCY 0x00000014
#define LOCALE_SMONDECIMALSEP 0x00000016
#define LOCALE_SMONTHOUSANDSEP 0x00000017
#define LOCALE_SMONGROUPING 0x00000018
#define LOCALE_ICURRDIGITS 0x00000019
#define LOCALE_ICURRENCY 0x0000001B
#define LOCALE_INEGCURR 0x0000001C
#define LOCALE_SDATE 0x0000001D
#define LOCALE_STIME 0x0000001E
#define LOCALE_SSHORTDATE 0x0000001F
#define LOCALE_SLONGDATE 0x00000020
#define LOCALE_STIMEFORMAT 0x00001003
#define LOCALE_S1159 0x00000028
#define LOCALE_S2359 0x00000029
#define LOCALE_SDAYNAME1 0x0000002A  // Monday
#define LOCALE_SDAYNAME2 0x0000002B
#define LOCALE_SDAYNAME3 0x0000002C
#define LOCALE_SDAYNAME4 0x0000002D
#define LOCALE_SDAYNAME5 0x0000002E
#define LOCALE_SDAYNAME6 0x0000002F
#define LOCALE_SDAYNAME7 0x00000030  // Sunday
#define LOCALE_SABBREVDAYNAME1 0x00000031
#define LOCALE_SABBREVDAYNAME2 0x00000032
#define LOCALE_SABBREVDAYNAME3 0x00000033
#define LOCALE_SABBREVDAYNAME4 0x00000034
#define LOCALE_SABBREVDAYNAME5 0x00000035
#define LOCALE_SABBREVDAYNAME6 0x00000036
#define LOCALE_SABBREVDAYNAME7 0x00000037
#define LOCALE_SMONTHNAME1 0x00000038
#define LOCALE_SMONTHNAME2 0x00000039
#define LOCALE_SMONTHNAME3 0x0000003A
#define LOCALE_SMONTHNAME4 0x0000003B
#define LOCALE_SMONTHNAME5 0x0000003C
#define LOCALE_SMONTHNAME6 0x0000003D
#define LOCALE_SMONTHNAME7 0x0000003E
#define LOCALE_SMONTHNAME8 0x0000003F
#define LOCALE_SMONTHNAME9 0x00000040
#define LOCALE_SMONTHNAME10 0x00000041
#define LOCALE_SMONTHNAME11 0x00000042
#define LOCALE_SMONTHNAME12 0x00000043
#define LOCALE_SABBREVMONTHNAME1 0x00000044
#define LOCALE_SABBREVMONTHNAME2 0x00000045
#define LOCALE_SABBREVMONTHNAME3 0x00000046
#define LOCALE_SABBREVMONTHNAME4 0x00000047
#define LOCALE_SABBREVMONTHNAME5 0x00000048
#define LOCALE_SABBREVMONTHNAME6 0x00000049
#define LOCALE_SABBREVMONTHNAME7 0x0000004A
#define LOCALE_SABBREVMONTHNAME8 0x0000004B
#define LOCALE_SABBREVMONTHNAME9 0x0000004C
#define LOCALE_SABBREVMONTHNAME10 0x0000004D
#define LOCALE_SABBREVMONTHNAME11 0x0000004E
#define LOCALE_SABBREVMONTHNAME12 0x0000004F
#define LOCALE_IFIRSTDAYOFWEEK 0x0000100C  // 0 = Monday ... 6 = Sunday

#define CAL_GREGORIAN 1
#define ENUM_ALL_CALENDARS 0xFFFFFFFF
#define CAL_SDAYNAME1 0x00000007  // Monday, through CAL_SDAYNAME7 0x0D
#define CAL_SABBREVDAYNAME1 0x0000000E  // through 0x14
#define CAL_SMONTHNAME1 0x00000015  // through 0x20
#define CAL_SABBREVMONTHNAME1 0x00000022  // through 0x2D

// The count of characters written, NUL included; with size 0, the count needed. 0 with
// ERROR_INSUFFICIENT_BUFFER when the buffer is too small, ERROR_INVALID_FLAGS for a
// type the profile does not know, ERROR_INVALID_PARAMETER for a locale it does not know.
int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size);
inline int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
    return GetLocaleInfo(locale, type, data, size);
}

// Calls the procedure once with the value of the given calendar type (the Gregorian
// calendar only).
typedef BOOL(CALLBACK* CALINFO_ENUMPROC)(LPSTR);
BOOL EnumCalendarInfo(CALINFO_ENUMPROC procedure, LCID locale, CALID calendar, CALTYPE type);
inline BOOL EnumCalendarInfoA(CALINFO_ENUMPROC procedure, LCID locale, CALID calendar, CALTYPE type) {
    return EnumCalendarInfo(procedure, locale, calendar, type);
}

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();
LCID GetThreadLocale();
LANGID GetUserDefaultLangID();
LANGID GetSystemDefaultLangID();

namespace corvale {

// The values of one locale, by LOCALE_ type, as text in the system code page (UTF-8).
struct LocaleProfile {
    LCID lcid = 0;
    std::map<LCTYPE, std::string> values;
};

LocaleProfile EnglishUnitedStatesProfile();
// Decimal ",", thousands ".", currency "€" after the amount, INEGCURR 8, weeks from Monday.
LocaleProfile GermanProfile();

// Switches the locale every call answers from (tests), then tells the listeners.
void SetLocaleProfile(const LocaleProfile& profile);
LocaleProfile CurrentLocaleProfile();

// Called after the locale changed; the window system registers one to broadcast
// WM_SETTINGCHANGE. Returns an id for RemoveLocaleChangeListener.
int AddLocaleChangeListener(std::function<void()> listener);
void RemoveLocaleChangeListener(int id);

}  // namespace corvale
