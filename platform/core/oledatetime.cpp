/*
 * Implements COleDateTime and COleDateTimeSpan on the DATE scale, which counts days from
 * 1899-12-30 as a double. Values become calendar fields through DateParts: PartsFromDate rounds to
 * the nearest second and splits the result using the civil-day helpers, and DateFromParts checks
 * each field before building a value. Because a negative DATE stores its fraction counting
 * forward, all arithmetic and comparison first converts to a straight linear scale and back.
 * Formatting fills the locale's pictures from GetLocaleInfo or hands a std::tm to
 * corvale::FormatTime. Parsing tokenises the text, takes a time first, then reads the date in the
 * locale's order. The statuses valid, invalid and null carry through arithmetic.
 */
#include "platform/core/oledatetime.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// Day 0 of the DATE scale, counted from 1970-01-01.
constexpr std::int64_t kDateEpochFromUnix = -25569;
// Both PartsFromDate and DateFromParts enforce these limits, so no valid value names a year
// outside 100..9999.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
// A two-digit year below this is in the 2000s, from it on in the 1900s.
constexpr int kTwoDigitYearPivot = 30;
const char kInvalidDateTimeText[] = "Invalid DateTime";

// DATE values count whole days back from 1899-12-30 before it, but the fraction always
// counts forward: -1.25 is 1899-12-29 06:00. Arithmetic and comparisons use a straight
// day scale on which -1.25 is -0.75.
double LinearFromDate(DATE date) {
    if (date >= 0) return date;
    // Example: -1.25 gives whole -1, then -1 + 0.25 = -0.75, a quarter day after day -1 on the
    // straight scale.
    const double whole = std::ceil(date);
    return whole + (whole - date);
}

DATE DateFromLinear(double linear) {
    if (linear >= 0) return linear;
    // The inverse: -0.75 gives floor -1, then -1 - 0.25 = -1.25.
    const double whole = std::floor(linear);
    return whole - (linear - whole);
}

// The upper bound is open at MAX_DATE + 1, so the whole of the last day is accepted.
bool LinearInRange(double linear) { return linear >= MIN_DATE && linear < MAX_DATE + 1.0; }

struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int dayOfWeek = 0;  // 0 = Sunday
    int dayOfYear = 0;  // 1 = January 1
    std::int64_t dayNumber = 0;  // days from 1899-12-30
};

// Splits a date into parts, rounded to the nearest second.
bool PartsFromDate(DATE date, DateParts* parts) {
    const double linear = LinearFromDate(date);
    if (!std::isfinite(linear) || !LinearInRange(linear)) return false;
    // Rounding here can carry a value just short of midnight into the next day, so 0.999999999
    // days becomes 86400 seconds, which is day 1 at 00:00.
    const std::int64_t totalSeconds = std::llround(linear * kSecondsPerDay);
    std::int64_t days = totalSeconds / 86400;
    std::int64_t seconds = totalSeconds % 86400;
    // C++ division truncates toward zero, so a negative total leaves a negative remainder. This
    // step moves it to the floor. Example: linear -0.75 is -64800 s, giving days 0 and seconds
    // -64800, corrected to days -1 and seconds 21600, which is 1899-12-29 06:00.
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    // Day 0 of DATE lies 25569 days before 1970-01-01, which the civil-day helpers count from.
    const std::int64_t unixDays = days + kDateEpochFromUnix;
    corvale::CivilFromDays(unixDays, &year, &month, &day);
    // The year is checked again after the split, since rounding to the second can move a value
    // across a day boundary.
    if (year < kFirstYear || year > kLastYear) return false;
    parts->year = static_cast<int>(year);
    parts->month = static_cast<int>(month);
    parts->day = static_cast<int>(day);
    parts->hour = static_cast<int>(seconds / 3600);
    parts->minute = static_cast<int>(seconds / 60 % 60);
    parts->second = static_cast<int>(seconds % 60);
    parts->dayOfWeek = static_cast<int>(corvale::WeekdayFromDays(unixDays));
    // Days since January 1 of the same year, plus one, so January 1 gives 1.
    parts->dayOfYear = static_cast<int>(unixDays - corvale::DaysFromCivil(year, 1, 1)) + 1;
    parts->dayNumber = days;
    return true;
}

bool DateFromParts(int year, int month, int day, int hour, int minute, int second, DATE* date) {
    // Fields are not normalised: month 13, February 29 in a non-leap year, or second 60 fail
    // instead of rolling over.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 ||
        day > static_cast<int>(corvale::DaysInMonth(year, static_cast<unsigned>(month))) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    // Example: 1899-12-30 gives -25569 from DaysFromCivil, minus -25569, which is day 0. At 12:00
    // the linear value is 0.5.
    const std::int64_t days =
        corvale::DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDateEpochFromUnix;
    const double linear = static_cast<double>(days) + (hour * 3600 + minute * 60 + second) / kSecondsPerDay;
    *date = DateFromLinear(linear);
    return true;
}

std::string LocaleText(LCID locale, LCTYPE type) {
    char buffer[128];
    // Falls back to the user's default locale, then to an empty string. Each text must fit 128
    // bytes.
    if (GetLocaleInfo(locale, type, buffer, sizeof(buffer)) > 0) return buffer;
    if (GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer, sizeof(buffer)) > 0) return buffer;
    return std::string();
}

std::string Padded(int value, int width) {
    char buffer[16];
    // Zero-pads to the width: value 5 at width 2 gives "05".
    std::snprintf(buffer, sizeof(buffer), "%0*d", width, value);
    return buffer;
}

// A date picture of the locale ("M/d/yyyy", "h:mm:ss tt", "dd.MM.yyyy"...).
std::string FormatPicture(const std::string& picture, const DateParts& parts, LCID locale) {
    std::string out;
    std::size_t i = 0;
    // Walks the picture one run of the same letter at a time. The run's length picks the form, so
    // "d", "dd", "ddd" and "dddd" give 5, "05", the short name and the full name.
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            std::size_t close = picture.find('\'', i + 1);
            if (close == std::string::npos) close = picture.size();
            // Two quotes in a row give one quote. A quote that never closes takes the rest of the
            // picture as literal text.
            if (close == i + 1 && close < picture.size()) out += '\'';  // '' is a quote
            else out.append(picture, i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        const int hour12 = parts.hour % 12 == 0 ? 12 : parts.hour % 12;
        // The locale name tables used here start at Monday, while dayOfWeek starts at Sunday:
        // Sunday (0) maps to 6, Monday (1) to 0.
        const int mondayFirst = (parts.dayOfWeek + 6) % 7;
        switch (c) {
        case 'd':
            if (run == 1) out += std::to_string(parts.day);
            else if (run == 2) out += Padded(parts.day, 2);
            else if (run == 3) out += LocaleText(locale, LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>(mondayFirst));
            else out += LocaleText(locale, LOCALE_SDAYNAME1 + static_cast<LCTYPE>(mondayFirst));
            break;
        case 'M':
            if (run == 1) out += std::to_string(parts.month);
            else if (run == 2) out += Padded(parts.month, 2);
            else if (run == 3) out += LocaleText(locale, LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(parts.month - 1));
            else out += LocaleText(locale, LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(parts.month - 1));
            break;
        case 'y':
            // For 2005, "y" gives "5", "yy" gives "05", and three or more letters give "2005".
            if (run == 1) out += std::to_string(parts.year % 100);
            else if (run == 2) out += Padded(parts.year % 100, 2);
            else out += std::to_string(parts.year);
            break;
        case 'h': out += run == 1 ? std::to_string(hour12) : Padded(hour12, 2); break;
        case 'H': out += run == 1 ? std::to_string(parts.hour) : Padded(parts.hour, 2); break;
        case 'm': out += run == 1 ? std::to_string(parts.minute) : Padded(parts.minute, 2); break;
        case 's': out += run == 1 ? std::to_string(parts.second) : Padded(parts.second, 2); break;
        case 't': {
            std::string marker = LocaleText(locale, parts.hour < 12 ? LOCALE_S1159 : LOCALE_S2359);
            // A single 't' keeps only the first character of the AM/PM text.
            out += run == 1 ? marker.substr(0, 1) : marker;
            break;
        }
        // Any other character, including separators, is copied as many times as it repeats.
        default: out.append(run, c); break;
        }
        i += run;
    }
    // A picture without AM/PM text in a 24-hour locale can leave a trailing blank.
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

CString FromStd(const std::string& text) { return CString(text.c_str(), static_cast<int>(text.size())); }

std::tm TmFromParts(const DateParts& parts) {
    std::tm tm{};
    tm.tm_year = parts.year - 1900;
    tm.tm_mon = parts.month - 1;
    tm.tm_mday = parts.day;
    tm.tm_hour = parts.hour;
    tm.tm_min = parts.minute;
    tm.tm_sec = parts.second;
    tm.tm_wday = parts.dayOfWeek;
    tm.tm_yday = parts.dayOfYear - 1;
    // tm_isdst -1 marks daylight saving as unknown. Months are zero-based and years count from
    // 1900, as std::tm requires.
    tm.tm_isdst = -1;
    return tm;
}

// --- Parsing -------------------------------------------------------------------

struct Token {
    enum Kind { Number, Word, Separator } kind;
    std::string text;
    int value = 0;
};

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool IsWordByte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }

// Splits text into runs of digits, runs of letters and single separator characters. Bytes from
// 0x80 up count as letters, so a non-ASCII name stays one word. A run of more than five digits
// fails the whole parse, which keeps atoi well inside int.
bool Tokenize(const std::string& text, std::vector<Token>* tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= '0' && c <= '9') {
            std::size_t end = i;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            if (end - i > 5) return false;
            tokens->push_back({Token::Number, text.substr(i, end - i), std::atoi(text.substr(i, end - i).c_str())});
            i = end;
        } else if (IsWordByte(c)) {
            std::size_t end = i;
            while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end]))) ++end;
            tokens->push_back({Token::Word, text.substr(i, end - i), 0});
            i = end;
        } else {
            tokens->push_back({Token::Separator, std::string(1, static_cast<char>(c)), 0});
            ++i;
        }
    }
    return true;
}

// The names of one kind (months, days...) in US English and in the given locale.
int FindName(const std::string& word, LCID locale, LCTYPE firstFull, LCTYPE firstShort, int count) {
    const std::string upperWord = Upper(word);
    // Returns the 1-based index of the first name that matches in full or short form, ignoring
    // ASCII case. It returns 0 when the word is not a name of this kind.
    for (LCID source : {static_cast<LCID>(0x0409), locale}) {
        for (int i = 0; i < count; ++i) {
            if (Upper(LocaleText(source, firstFull + static_cast<LCTYPE>(i))) == upperWord ||
                Upper(LocaleText(source, firstShort + static_cast<LCTYPE>(i))) == upperWord)
                return i + 1;
        }
    }
    return 0;
}

int ExpandYear(const Token& token) {
    // Years of more than two digits are used as written. Two-digit years pivot: "24" gives 2024,
    // "30" gives 1930, "99" gives 1999.
    if (token.text.size() > 2) return token.value;
    return token.value < kTwoDigitYearPivot ? 2000 + token.value : 1900 + token.value;
}

// The order of day, month and year in the locale's short date: 'M', 'D' or 'Y' first.
std::string DateOrder(LCID locale) {
    std::string order;
    // Keeps the first occurrence of each field letter, so "dd.MM.yyyy" gives "DMY". A picture
    // lacking any of the three fields yields "MDY".
    for (char c : LocaleText(locale, LOCALE_SSHORTDATE)) {
        char part = c == 'd' ? 'D' : c == 'M' ? 'M' : c == 'y' ? 'Y' : 0;
        if (part && order.find(part) == std::string::npos) order += part;
    }
    return order.size() == 3 ? order : "MDY";
}

int CurrentYear() {
    std::tm parts{};
    corvale::LocalTime(_time64(nullptr), &parts);
    return parts.tm_year + 1900;
}

struct ParsedText {
    bool hasDate = false, hasTime = false;
    // The defaults are day 0, so text holding only a time lands on 1899-12-30.
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

bool IsMarker(const std::string& word, LCID locale, bool* pm) {
    const std::string upperWord = Upper(word);
    for (LCID source : {static_cast<LCID>(0x0409), locale}) {
        std::string am = Upper(LocaleText(source, LOCALE_S1159));
        std::string pmText = Upper(LocaleText(source, LOCALE_S2359));
        // An empty AM or PM text never matches, so a 24-hour locale without markers cannot match
        // an empty word.
        if (!am.empty() && upperWord == am) {
            *pm = false;
            return true;
        }
        if (!pmText.empty() && upperWord == pmText) {
            *pm = true;
            return true;
        }
    }
    return false;
}

bool ParseText(const std::string& text, LCID locale, ParsedText* parsed) {
    std::vector<Token> tokens;
    if (!Tokenize(text, &tokens)) return false;
    std::vector<bool> used(tokens.size(), false);
    const std::string timeSeparator = LocaleText(locale, LOCALE_STIME);
    auto isTimeSeparator = [&](const Token& t) {
        return t.kind == Token::Separator && (t.text == ":" || t.text == timeSeparator);
    };

    // The time: h:mm[:ss] and an optional AM/PM marker after it.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Number || !isTimeSeparator(tokens[i + 1]) || tokens[i + 2].kind != Token::Number)
            continue;
        if (tokens[i].text.size() > 2 || tokens[i + 2].text.size() != 2) return false;
        parsed->hasTime = true;
        parsed->hour = tokens[i].value;
        parsed->minute = tokens[i + 2].value;
        used[i] = used[i + 1] = used[i + 2] = true;
        std::size_t next = i + 3;
        if (next + 1 < tokens.size() && isTimeSeparator(tokens[next]) && tokens[next + 1].kind == Token::Number) {
            if (tokens[next + 1].text.size() != 2) return false;
            parsed->second = tokens[next + 1].value;
            used[next] = used[next + 1] = true;
            next += 2;
        }
        while (next < tokens.size() && tokens[next].kind == Token::Separator && tokens[next].text == " ") ++next;
        bool pm = false;
        if (next < tokens.size() && tokens[next].kind == Token::Word && IsMarker(tokens[next].text, locale, &pm)) {
            used[next] = true;
            // 12-hour conversion: 12 AM gives 0, 12 PM gives 12, and 3 PM gives 15. An hour above
            // 12 followed by a marker fails.
            if (parsed->hour > 12) return false;
            if (parsed->hour == 12) parsed->hour = 0;
            if (pm) parsed->hour += 12;
        }
        break;
    }

    // The date: numbers, a month name, and words that may be skipped (weekday names).
    std::vector<Token> numbers;
    int monthFromName = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Tokens already consumed by the time are skipped. Each token left must be a number, an
        // allowed separator, one month name, a weekday name, or the ISO 'T'.
        if (used[i]) continue;
        const Token& token = tokens[i];
        if (token.kind == Token::Separator) {
            static const std::string kDateSeparators = " /-.,";
            // A separator not in this set and not the locale's date separator fails the parse, for
            // example a third ':' left after the time.
            if (kDateSeparators.find(token.text) == std::string::npos &&
                token.text != LocaleText(locale, LOCALE_SDATE))
                return false;
            continue;
        }
        if (token.kind == Token::Number) {
            numbers.push_back(token);
            continue;
        }
        if (int month = FindName(token.text, locale, LOCALE_SMONTHNAME1, LOCALE_SABBREVMONTHNAME1, 12)) {
            // A second month name makes the text ambiguous, so it fails.
            if (monthFromName) return false;
            monthFromName = month;
            continue;
        }
        if (FindName(token.text, locale, LOCALE_SDAYNAME1, LOCALE_SABBREVDAYNAME1, 7)) continue;
        if (Upper(token.text) == "T" && parsed->hasTime) continue;  // ISO "2024-03-14T10:20"
        return false;
    }
    // Text with neither numbers nor a month name succeeds only when a time was found, so empty
    // text fails.
    if (numbers.empty() && !monthFromName) return parsed->hasTime;
    parsed->hasDate = true;

    // A number counts as a year when it has more than two digits or exceeds 31.
    auto isYearLike = [](const Token& t) { return t.text.size() > 2 || t.value > 31; };
    if (monthFromName) {
        parsed->month = monthFromName;
        if (numbers.size() == 2) {
            // "March 14 2024" gives day 14 and year 2024. In "2024 March 14" only the first number
            // looks like a year, so it becomes the year. Two small numbers are read as day then
            // year.
            const bool firstIsYear = isYearLike(numbers[0]) && !isYearLike(numbers[1]);
            parsed->day = firstIsYear ? numbers[1].value : numbers[0].value;
            parsed->year = ExpandYear(firstIsYear ? numbers[0] : numbers[1]);
        } else if (numbers.size() == 1 && !isYearLike(numbers[0])) {
            parsed->day = numbers[0].value;
            parsed->year = CurrentYear();
        } else if (numbers.size() == 1) {
            parsed->day = 1;
            parsed->year = ExpandYear(numbers[0]);
        } else {
            return false;
        }
        return true;
    }
    std::string order = DateOrder(locale);
    if (numbers.size() == 3) {
        // A first number of three or more digits forces ISO order, as in "2024-03-14". Otherwise
        // the locale's order applies: under "MDY", "3/14/24" gives month 3, day 14 and year 2024.
        // Field ranges are checked later by SetDateTime.
        if (numbers[0].text.size() > 2) order = "YMD";
        for (std::size_t k = 0; k < 3; ++k) {
            if (order[k] == 'Y') parsed->year = ExpandYear(numbers[k]);
            else if (order[k] == 'M') parsed->month = numbers[k].value;
            else parsed->day = numbers[k].value;
        }
        return true;
    }
    if (numbers.size() == 2) {
        // Month and day in the locale's order, in the current year.
        const bool dayFirst = order.find('D') < order.find('M');
        parsed->day = numbers[dayFirst ? 0 : 1].value;
        parsed->month = numbers[dayFirst ? 1 : 0].value;
        parsed->year = CurrentYear();
        return true;
    }
    // A single bare number, or more than three, is not a date.
    return false;
}

}  // namespace

// --- COleDateTimeSpan ----------------------------------------------------------------

COleDateTimeSpan::COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept
    : m_span(0), m_status(valid) {
    SetDateTimeSpan(days, hours, minutes, seconds);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept {
    // The parts may have any sign and are summed as fractions of a day: (1, 12, 0, 0) gives 1.5.
    m_span = days + hours / 24.0 + minutes / (24.0 * 60) + seconds / kSecondsPerDay;
    m_status = valid;
}

namespace {
std::int64_t SpanSeconds(double days) { return std::llround(days * kSecondsPerDay); }
}  // namespace

// Division and remainder truncate toward zero, so each part carries the span's sign: -1.5 days is
// -129600 s, giving days -1 and hours -12.
LONG COleDateTimeSpan::GetDays() const noexcept { return static_cast<LONG>(SpanSeconds(m_span) / 86400); }
LONG COleDateTimeSpan::GetHours() const noexcept { return static_cast<LONG>(SpanSeconds(m_span) / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const noexcept { return static_cast<LONG>(SpanSeconds(m_span) / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const noexcept { return static_cast<LONG>(SpanSeconds(m_span) % 60); }

CString COleDateTimeSpan::Format(LPCSTR format) const {
    if (!format || m_status != valid) return CString();
    return FromStd(corvale::FormatTimeSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds()));
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const noexcept {
    // The values are summed whatever the status. An invalid operand makes the result invalid even
    // when the other is null, and the result is valid only when both operands are.
    COleDateTimeSpan result(m_span + other.m_span);
    if (m_status != valid || other.m_status != valid)
        result.m_status = (m_status == invalid || other.m_status == invalid) ? invalid : null;
    return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const noexcept {
    return *this + (-other);
}

COleDateTimeSpan COleDateTimeSpan::operator-() const noexcept {
    COleDateTimeSpan result(-m_span);
    result.m_status = m_status;
    return result;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const noexcept {
    // Equality needs the same status and exactly equal doubles, with no rounding to the second.
    return m_status == other.m_status && m_span == other.m_span;
}

// --- COleDateTime ----------------------------------------------------------------------

COleDateTime WINAPI COleDateTime::GetCurrentTime() { return COleDateTime(_time64(nullptr)); }

// Each constructor starts from 0 and valid, then lets the matching assignment set both the value
// and the status.
COleDateTime::COleDateTime(DATE date) noexcept : m_dt(0), m_status(valid) { *this = date; }

COleDateTime::COleDateTime(__time64_t time) : m_dt(0), m_status(valid) { *this = time; }

COleDateTime::COleDateTime(const SYSTEMTIME& systemTime) : m_dt(0), m_status(valid) { *this = systemTime; }

COleDateTime::COleDateTime(const FILETIME& fileTime) : m_dt(0), m_status(valid) { *this = fileTime; }

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
    : m_dt(0), m_status(valid) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime& COleDateTime::operator=(DATE date) noexcept {
    m_dt = date;
    // The value is stored even when invalid. Status depends only on being finite and in range on
    // the straight scale.
    m_status = std::isfinite(date) && LinearInRange(LinearFromDate(date)) ? valid : invalid;
    return *this;
}

COleDateTime& COleDateTime::operator=(__time64_t time) {
    std::tm parts{};
    // The time is read as local time. Negative times, or a failed conversion, leave 0 and invalid.
    if (time < 0 || !corvale::LocalTime(time, &parts)) {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    // SetDateTime sets the status, so any field it rejects makes the whole value invalid.
    SetDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& systemTime) {
    SetDateTime(systemTime.wYear, systemTime.wMonth, systemTime.wDay, systemTime.wHour, systemTime.wMinute,
                systemTime.wSecond);
    return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& fileTime) {
    FILETIME local{};
    SYSTEMTIME parts{};
    // The file time is shifted to local time before splitting. Its milliseconds are dropped, since
    // SetDateTime takes whole seconds.
    if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &parts)) {
        m_dt = 0;
        m_status = invalid;
        return *this;
    }
    return *this = parts;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& systemTime) const {
    DateParts parts;
    // On failure systemTime is left untouched. Milliseconds are always 0 because the parts are
    // rounded to the second.
    if (m_status != valid || !PartsFromDate(m_dt, &parts)) return false;
    systemTime.wYear = static_cast<WORD>(parts.year);
    systemTime.wMonth = static_cast<WORD>(parts.month);
    systemTime.wDay = static_cast<WORD>(parts.day);
    systemTime.wDayOfWeek = static_cast<WORD>(parts.dayOfWeek);
    systemTime.wHour = static_cast<WORD>(parts.hour);
    systemTime.wMinute = static_cast<WORD>(parts.minute);
    systemTime.wSecond = static_cast<WORD>(parts.second);
    systemTime.wMilliseconds = 0;
    return true;
}

namespace {
template <typename Pick>
int PartOf(const COleDateTime& date, Pick pick) {
    DateParts parts;
    // Every getter returns AFX_OLE_DATETIME_ERROR when the status is not valid or the value cannot
    // be split.
    if (date.GetStatus() != COleDateTime::valid || !PartsFromDate(date.m_dt, &parts)) return AFX_OLE_DATETIME_ERROR;
    return pick(parts);
}
}  // namespace

int COleDateTime::GetYear() const { return PartOf(*this, [](const DateParts& p) { return p.year; }); }
int COleDateTime::GetMonth() const { return PartOf(*this, [](const DateParts& p) { return p.month; }); }
int COleDateTime::GetDay() const { return PartOf(*this, [](const DateParts& p) { return p.day; }); }
int COleDateTime::GetHour() const { return PartOf(*this, [](const DateParts& p) { return p.hour; }); }
int COleDateTime::GetMinute() const { return PartOf(*this, [](const DateParts& p) { return p.minute; }); }
int COleDateTime::GetSecond() const { return PartOf(*this, [](const DateParts& p) { return p.second; }); }
// Shifted to run from 1 for Sunday to 7 for Saturday.
int COleDateTime::GetDayOfWeek() const { return PartOf(*this, [](const DateParts& p) { return p.dayOfWeek + 1; }); }
int COleDateTime::GetDayOfYear() const { return PartOf(*this, [](const DateParts& p) { return p.dayOfYear; }); }

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept {
    DATE date = 0;
    if (DateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec, &date)) {
        m_dt = date;
        m_status = valid;
    } else {
        // On failure the old value is discarded: m_dt becomes 0 along with the invalid status, and
        // that status is returned.
        m_dt = 0;
        m_status = invalid;
    }
    return m_status;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay) noexcept { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

// The date part of a time alone is day 0, 1899-12-30.
int COleDateTime::SetTime(int nHour, int nMin, int nSec) noexcept { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

CString COleDateTime::Format(DWORD flags, LCID locale) const {
    if (m_status == null) return CString();
    DateParts parts;
    if (m_status != valid || !PartsFromDate(m_dt, &parts)) return CString(kInvalidDateTimeText);
    const bool midnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    bool showDate = true, showTime = true;
    // Flags win. Without them, day 0 shows only the time and a midnight value only the date, so
    // 2024-03-14 00:00 prints just its date.
    if (flags & VAR_DATEVALUEONLY) showTime = false;
    else if (flags & VAR_TIMEVALUEONLY) showDate = false;
    else if (parts.dayNumber == 0) showDate = false;
    else if (midnight) showTime = false;
    std::string text;
    if (showDate) text = FormatPicture(LocaleText(locale, LOCALE_SSHORTDATE), parts, locale);
    if (showTime) {
        if (!text.empty()) text += ' ';
        text += FormatPicture(LocaleText(locale, LOCALE_STIMEFORMAT), parts, locale);
    }
    return FromStd(text);
}

CString COleDateTime::Format(LPCSTR format) const {
    if (m_status == null) return CString();
    DateParts parts;
    // Null gives empty text and invalid gives "Invalid DateTime", both checked before a null
    // format is looked at.
    if (m_status != valid || !PartsFromDate(m_dt, &parts)) return CString(kInvalidDateTimeText);
    if (!format) return CString();
    return FromStd(corvale::FormatTime(format, TmFromParts(parts)));
}

bool COleDateTime::ParseDateTime(LPCSTR text, DWORD flags, LCID locale) noexcept {
    ParsedText parsed;
    // A failed parse resets the object to 0 and invalid, like a failed SetDateTime.
    if (!text || !ParseText(text, locale, &parsed)) {
        m_dt = 0;
        m_status = invalid;
        return false;
    }
    if (flags & VAR_TIMEVALUEONLY) {
        parsed.year = 1899;
        parsed.month = 12;
        parsed.day = 30;
    } else if (flags & VAR_DATEVALUEONLY) {
        parsed.hour = parsed.minute = parsed.second = 0;
    }
    // Ranges are checked only here, so "2/30/2024" tokenises and orders fine but fails as a date.
    return SetDateTime(parsed.year, parsed.month, parsed.day, parsed.hour, parsed.minute, parsed.second) == valid;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const noexcept {
    COleDateTime result;
    // Null wins over invalid here, the reverse of the span's own addition.
    if (m_status == null || span.m_status == COleDateTimeSpan::null) {
        result.m_status = null;
        return result;
    }
    if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
        result.m_status = invalid;
        return result;
    }
    // The sum is taken on the straight scale and converted back. The constructor then checks the
    // range again, so an overflowing sum comes back invalid.
    return COleDateTime(DateFromLinear(LinearFromDate(m_dt) + span.m_span));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const noexcept { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const noexcept {
    // The difference is taken on the straight scale across day 0. If either side is null the
    // result is null; otherwise, if either is invalid the result is invalid.
    COleDateTimeSpan result(LinearFromDate(m_dt) - LinearFromDate(other.m_dt));
    if (m_status == null || other.m_status == null) result.m_status = COleDateTimeSpan::null;
    else if (m_status != valid || other.m_status != valid) result.m_status = COleDateTimeSpan::invalid;
    return result;
}

bool COleDateTime::operator==(const COleDateTime& other) const noexcept {
    return m_status == other.m_status && m_dt == other.m_dt;
}

bool COleDateTime::operator<(const COleDateTime& other) const noexcept {
    // Status is ignored. The straight scale orders values in time: -1.25 (06:00) becomes -0.75 and
    // -1.5 (12:00) becomes -0.5, so the first is less.
    return LinearFromDate(m_dt) < LinearFromDate(other.m_dt);
}
