/*
 * Adapts the numeric edit to amounts of money. Format strings are accepted only when they hold
 * both the "1.1" number placeholder and "$". The locale's monetary separators, grouping, digit
 * count, currency name and currency patterns are read in. When the mask is built, the "$" literal
 * is replaced by the currency name. The pattern tables below are handed to FollowLocale with their
 * sizes, so a locale pattern setting can pick a format string from them.
 */
#include "toolkit/edits/currency_edit.h"

#include <cstring>
#include <iterator>

#include "platform/core/locale_api.h"

namespace {

// The table order follows the values of the Windows LOCALE_ICURRENCY setting (0 to 3); the
// negative table below follows LOCALE_INEGCURR (0 to 15).
const char* const kPositiveCurrencyFormats[] = {"$1.1", "1.1$", "$ 1.1", "1.1 $"};
const char* const kNegativeCurrencyFormats[] = {"($1.1)", "-$1.1",  "$-1.1",  "$1.1-",  "(1.1$)", "-1.1$",
                                                "1.1-$",  "1.1$-",  "-1.1 $", "-$ 1.1", "1.1 $-", "$ 1.1-",
                                                "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"};

// A null format is rejected. For example, "1.1 $" passes, while "1.1" and "$" alone fail.
bool IsCurrencyFormat(LPCTSTR pszFormat) {
    return pszFormat != nullptr && std::strstr(pszFormat, "1.1") != nullptr && std::strchr(pszFormat, '$') != nullptr;
}

}  // namespace

IMPLEMENT_DYNCREATE(COXCurrencyEdit, COXNumericEdit)

COXCurrencyEdit::COXCurrencyEdit() {
    m_sNegativeFormat = m_sLocaleNegativeFormat = "($1.1)";
    m_sPositiveFormat = m_sLocalePositiveFormat = "$1.1";
    ValidateInput();
}

// A null or empty name is refused and the old name stays. Otherwise the current input is saved
// first, then the data is emptied and entered again, so the same text reappears under the new
// name.
BOOL COXCurrencyEdit::SetCurrencyName(LPCTSTR pszName) {
    if (pszName == nullptr || *pszName == '\0')
        return FALSE;
    const CString text = GetInputData();
    m_sCurrencyName = pszName;
    EmptyData(TRUE);
    SetInputData(text, 0);
    return TRUE;
}

BOOL COXCurrencyEdit::SetPositiveFormat(LPCTSTR pszFormat) {
    return IsCurrencyFormat(pszFormat) ? COXNumericEdit::SetPositiveFormat(pszFormat) : FALSE;
}

BOOL COXCurrencyEdit::SetNegativeFormat(LPCTSTR pszFormat) {
    return IsCurrencyFormat(pszFormat) ? COXNumericEdit::SetNegativeFormat(pszFormat) : FALSE;
}

BOOL COXCurrencyEdit::LoadLocaleSettings() {
    using namespace numeric_edit_detail;
    FollowLocale(LOCALE_SMONDECIMALSEP, m_chDecimalSeparator, m_chLocaleDecimalSeparator);
    FollowLocale(LOCALE_SMONTHOUSANDSEP, m_chGroupSeparator, m_chLocaleGroupSeparator);
    FollowLocale(LOCALE_ILZERO, m_bLeadingZero, m_bLocaleLeadingZero);
    FollowGrouping(LOCALE_SMONGROUPING, m_nGroupLength, m_nLocaleGroupLength);
    FollowLocale(LOCALE_ICURRDIGITS, m_nDecimalDigitCount, m_nLocaleDecimalDigitCount);
    CString name;
    if (ReadLocale(LOCALE_SCURRENCY, name)) {
        // Tested before the locale copy changes, using a case-insensitive comparison. The new
        // locale name is adopted only while the user's name still matched the old locale name, so
        // a name set by SetCurrencyName that differs from the locale's survives a reload.
        const bool followed = m_sCurrencyName.CompareNoCase(m_sLocaleCurrencyName) == 0;
        m_sLocaleCurrencyName = name;
        if (followed)
            m_sCurrencyName = name;
    }
    FollowLocale(LOCALE_ICURRENCY, m_sPositiveFormat, m_sLocalePositiveFormat, kPositiveCurrencyFormats,
                 static_cast<int>(std::size(kPositiveCurrencyFormats)));
    FollowLocale(LOCALE_INEGCURR, m_sNegativeFormat, m_sLocaleNegativeFormat, kNegativeCurrencyFormats,
                 static_cast<int>(std::size(kNegativeCurrencyFormats)));
    return TRUE;
}

// If "$" or "1.1" is missing from the current format, the literals are left untouched.
void COXCurrencyEdit::AdjustLiterals() {
    const CString format = CurrentFormat();
    const int s = format.Find('$');
    const int n = format.Find("1.1");
    if (s < 0 || n < 0)
        return;
    CString maskPrefix, maskSuffix;
    SplitMask(maskPrefix, maskSuffix);
    // A "$" before the number lives in the left literals, after the mask prefix; a "$" after the
    // number lives in the right literals. In the right case the index is counted past the three
    // characters of "1.1".
    std::vector<char>& literals = s < n ? m_arrLeftLiterals : m_arrRightLiterals;
    // Example: "1.1 $" gives n = 0 and s = 4, so index = 4 - 0 - 3 = 1, the literal after the
    // space. "$1.1" with an empty prefix gives index 0.
    const int index = s < n ? maskPrefix.GetLength() + s : s - n - 3;
    if (index < 0 || index >= static_cast<int>(literals.size()))
        return;
    // The single "$" literal is replaced by every character of the name. A three-letter name
    // therefore adds three literals in its place.
    literals.erase(literals.begin() + index);
    LPCTSTR name = m_sCurrencyName;
    literals.insert(literals.begin() + index, name, name + m_sCurrencyName.GetLength());
}
