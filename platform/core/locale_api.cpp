/*
 * Keeps one process-wide current locale profile, a map from locale value types to strings, and
 * answers the Windows locale queries from it. A locale id resolves to the current profile or to
 * the built-in English (United States) or German profile, and calendar name types are translated
 * to the matching locale types. SetLocaleProfile replaces the current profile under a mutex, then
 * notifies listeners registered by id. Queries take a copy of the profile under the lock and read
 * that copy.
 */
#include "platform/core/locale_api.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/win_error.h"

namespace corvale {
namespace {

constexpr LCID kEnglishUnitedStates = 0x0409;
constexpr LCID kGerman = 0x0407;

// Stores names[i] under first + i, which needs the count types from first on to be consecutive.
// For example, LOCALE_SDAYNAME1 + 6 gets "Sunday", since the arrays begin with Monday.
void AddNames(LocaleProfile& profile, LCTYPE first, const char* const* names, int count) {
    for (int i = 0; i < count; ++i) profile.values[first + static_cast<LCTYPE>(i)] = names[i];
}

// The mutex guards the profile, the listener map and the id counter; the profile starts as English
// (United States) on first use.
struct LocaleState {
    std::mutex mutex;
    LocaleProfile profile = EnglishUnitedStatesProfile();
    int nextListenerId = 1;
    std::map<int, std::function<void()>> listeners;
};

LocaleState& State() {
    static LocaleState state;
    return state;
}

// The profile a locale id names; false for one we do not know.
bool ProfileFor(LCID locale, LocaleProfile* profile) {
    // The current profile wins whenever the language matches. Asking for German while German is
    // current therefore returns the current profile, which may differ from GermanProfile() after
    // SetLocaleProfile.
    LocaleProfile current = CurrentLocaleProfile();
    const LCID language = LANGIDFROMLCID(locale);
    if (locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_NEUTRAL ||
        language == LANGIDFROMLCID(current.lcid)) {
        *profile = current;
        return true;
    }
    if (language == kEnglishUnitedStates) {
        *profile = EnglishUnitedStatesProfile();
        return true;
    }
    if (language == kGerman) {
        *profile = GermanProfile();
        return true;
    }
    return false;
}

// Calendar types name the same values as the locale types, in the same order.
bool LocaleTypeForCalendarType(CALTYPE type, LCTYPE* localeType) {
    struct Range {
        CALTYPE first;
        LCTYPE firstLocale;
        CALTYPE count;
    };
    static const Range kRanges[] = {
        {CAL_SDAYNAME1, LOCALE_SDAYNAME1, 7},
        {CAL_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME1, 7},
        {CAL_SMONTHNAME1, LOCALE_SMONTHNAME1, 12},
        {CAL_SABBREVMONTHNAME1, LOCALE_SABBREVMONTHNAME1, 12},
    };
    for (const Range& range : kRanges) {
        // For example, CAL_SMONTHNAME1 + 2 falls in the third range at offset 2 and maps to
        // LOCALE_SMONTHNAME1 + 2, the third month name. Types outside all four ranges give false.
        if (type >= range.first && type < range.first + range.count) {
            *localeType = range.firstLocale + (type - range.first);
            return true;
        }
    }
    return false;
}

}  // namespace

LocaleProfile EnglishUnitedStatesProfile() {
    LocaleProfile profile;
    profile.lcid = kEnglishUnitedStates;
    // Only these types and the name ranges added below exist; GetLocaleInfo fails any other type
    // with ERROR_INVALID_FLAGS.
    profile.values = {
        {LOCALE_ILANGUAGE, "0409"},      {LOCALE_SLIST, ","},
        {LOCALE_SDECIMAL, "."},          {LOCALE_STHOUSAND, ","},
        {LOCALE_SGROUPING, "3;0"},       {LOCALE_IDIGITS, "2"},
        {LOCALE_ILZERO, "1"},            {LOCALE_INEGNUMBER, "1"},
        {LOCALE_SCURRENCY, "$"},         {LOCALE_SMONDECIMALSEP, "."},
        {LOCALE_SMONTHOUSANDSEP, ","},   {LOCALE_SMONGROUPING, "3;0"},
        {LOCALE_ICURRDIGITS, "2"},       {LOCALE_ICURRENCY, "0"},
        {LOCALE_INEGCURR, "0"},          {LOCALE_SDATE, "/"},
        {LOCALE_STIME, ":"},             {LOCALE_SSHORTDATE, "M/d/yyyy"},
        {LOCALE_SLONGDATE, "dddd, MMMM dd, yyyy"}, {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
        {LOCALE_S1159, "AM"},            {LOCALE_S2359, "PM"},
        {LOCALE_IFIRSTDAYOFWEEK, "6"},
    };
    static const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    static const char* const kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    static const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    AddNames(profile, LOCALE_SDAYNAME1, kDays, 7);
    AddNames(profile, LOCALE_SABBREVDAYNAME1, kShortDays, 7);
    AddNames(profile, LOCALE_SMONTHNAME1, kMonths, 12);
    AddNames(profile, LOCALE_SABBREVMONTHNAME1, kShortMonths, 12);
    return profile;
}

// Has the same keys as the English profile with German values; the AM/PM strings are empty and the
// time format is 24-hour.
LocaleProfile GermanProfile() {
    LocaleProfile profile;
    profile.lcid = kGerman;
    profile.values = {
        {LOCALE_ILANGUAGE, "0407"},      {LOCALE_SLIST, ";"},
        {LOCALE_SDECIMAL, ","},          {LOCALE_STHOUSAND, "."},
        {LOCALE_SGROUPING, "3;0"},       {LOCALE_IDIGITS, "2"},
        {LOCALE_ILZERO, "1"},            {LOCALE_INEGNUMBER, "1"},
        {LOCALE_SCURRENCY, "\xE2\x82\xAC"}, {LOCALE_SMONDECIMALSEP, ","},
        {LOCALE_SMONTHOUSANDSEP, "."},   {LOCALE_SMONGROUPING, "3;0"},
        {LOCALE_ICURRDIGITS, "2"},       {LOCALE_ICURRENCY, "3"},
        {LOCALE_INEGCURR, "8"},          {LOCALE_SDATE, "."},
        {LOCALE_STIME, ":"},             {LOCALE_SSHORTDATE, "dd.MM.yyyy"},
        {LOCALE_SLONGDATE, "dddd, d. MMMM yyyy"}, {LOCALE_STIMEFORMAT, "HH:mm:ss"},
        {LOCALE_S1159, ""},              {LOCALE_S2359, ""},
        {LOCALE_IFIRSTDAYOFWEEK, "0"},
    };
    static const char* const kDays[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
    static const char* const kShortDays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    static const char* const kMonths[] = {"Januar", "Februar", "M\xC3\xA4rz", "April",   "Mai",      "Juni",
                                          "Juli",   "August",  "September",   "Oktober", "November", "Dezember"};
    static const char* const kShortMonths[] = {"Jan", "Feb", "M\xC3\xA4r", "Apr", "Mai", "Jun",
                                               "Jul", "Aug", "Sep",         "Okt", "Nov", "Dez"};
    AddNames(profile, LOCALE_SDAYNAME1, kDays, 7);
    AddNames(profile, LOCALE_SABBREVDAYNAME1, kShortDays, 7);
    AddNames(profile, LOCALE_SMONTHNAME1, kMonths, 12);
    AddNames(profile, LOCALE_SABBREVMONTHNAME1, kShortMonths, 12);
    return profile;
}

void SetLocaleProfile(const LocaleProfile& profile) {
    // Listeners are copied under the lock and called after it is released, in ascending id order.
    // A listener can therefore call CurrentLocaleProfile, or add or remove listeners, without
    // blocking on the same mutex. One removed during this round is still called this once.
    std::vector<std::function<void()>> toCall;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().profile = profile;
        for (const auto& entry : State().listeners) toCall.push_back(entry.second);
    }
    // Outside the lock: a listener reads the new values.
    for (const auto& listener : toCall) listener();
}

// Ids start at 1 and rise by one per call; the caller keeps the id to remove the listener.
int AddLocaleChangeListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(State().mutex);
    const int id = State().nextListenerId++;
    State().listeners.emplace(id, std::move(listener));
    return id;
}

// An unknown or already removed id is ignored.
void RemoveLocaleChangeListener(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().listeners.erase(id);
}

LocaleProfile CurrentLocaleProfile() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().profile;
}

}  // namespace corvale

// A size of 0 asks for the length only. A negative size, a non-zero size with null data, or a
// locale ProfileFor does not know fails with ERROR_INVALID_PARAMETER.
int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR data, int size) {
    if (size < 0 || (size > 0 && !data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    corvale::LocaleProfile profile;
    if (!corvale::ProfileFor(locale, &profile)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // These two flags are masked off and so have no effect; LOCALE_RETURN_NUMBER stays for the
    // test below.
    const LCTYPE plainType = type & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP);
    // Only values made of digits alone qualify. For example, LOCALE_IDIGITS "2" writes the DWORD 2
    // into the first bytes of data, while LOCALE_SDECIMAL "." fails with ERROR_INVALID_FLAGS.
    if (plainType & LOCALE_RETURN_NUMBER) {
        // The number itself, as a DWORD, for the I-types.
        auto found = profile.values.find(plainType & ~static_cast<LCTYPE>(LOCALE_RETURN_NUMBER));
        if (found == profile.values.end() || found->second.empty() ||
            found->second.find_first_not_of("0123456789") != std::string::npos) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        // The count returned is the DWORD's size in chars, and a non-zero size must be at least
        // that.
        constexpr int kNumberChars = static_cast<int>(sizeof(DWORD) / sizeof(char));
        if (size == 0) return kNumberChars;
        if (size < kNumberChars) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        const DWORD number = static_cast<DWORD>(std::stoul(found->second));
        std::memcpy(data, &number, sizeof(number));
        return kNumberChars;
    }
    auto found = profile.values.find(plainType);
    if (found == profile.values.end()) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // The count includes the terminating zero: LOCALE_SCURRENCY "$" needs 2, so size 0 returns 2
    // without writing and size 1 fails with ERROR_INSUFFICIENT_BUFFER.
    const int needed = static_cast<int>(found->second.size()) + 1;
    if (size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, found->second.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

// Checks run in this order: callback, calendar, type, then locale, so the first failing check sets
// the error. The callback gets a single call with the one name for the type, and its return value
// is not read.
BOOL EnumCalendarInfo(CALINFO_ENUMPROC procedure, LCID locale, CALID calendar, CALTYPE type) {
    if (!procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (calendar != CAL_GREGORIAN && calendar != ENUM_ALL_CALENDARS) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    LCTYPE localeType = 0;
    if (!corvale::LocaleTypeForCalendarType(type, &localeType)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return FALSE;
    }
    corvale::LocaleProfile profile;
    if (!corvale::ProfileFor(locale, &profile)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string value = profile.values[localeType];
    procedure(value.data());
    return TRUE;
}

// Every default and thread query answers with the current profile's id, or with its language part
// for the LANGID calls.
LCID GetUserDefaultLCID() { return corvale::CurrentLocaleProfile().lcid; }
LCID GetSystemDefaultLCID() { return corvale::CurrentLocaleProfile().lcid; }
LCID GetThreadLocale() { return corvale::CurrentLocaleProfile().lcid; }
LANGID GetUserDefaultLangID() { return LANGIDFROMLCID(corvale::CurrentLocaleProfile().lcid); }
LANGID GetSystemDefaultLangID() { return LANGIDFROMLCID(corvale::CurrentLocaleProfile().lcid); }
