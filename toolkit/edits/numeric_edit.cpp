/*
 * Keeps one signed decimal number typed in the user's locale. The input data holds only digits,
 * group separators and at most one decimal separator. The sign is a flag, shown as the prefix and
 * suffix literals that SetNegative builds from the current format and the mask. Edits pass through
 * InsertAt, ReplaceAt and DeleteRange, after which NormalizeInput rebuilds the grouped and padded
 * text and recomputes m_dValue. The format setters and a system setting change re-enter the digits
 * through EmptyData and SetInputData, so every path ends in the same normalisation.
 */
#include "toolkit/edits/numeric_edit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/core/locale_api.h"
#include "platform/core/tchar_funcs.h"
#include "platform/mfc/data_exchange.h"

namespace {

constexpr const char* kNumberPlaceholder = "1.1";
// Invalidates, erases the background and repaints at once, so a colour change shows without
// waiting for the next paint.
constexpr UINT kRedrawNow = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
// Indexed by the locale's negative number mode, 0 to 4; "1.1" marks where the digits go, as in
// every format this class accepts.
const char* const kNegativeNumberFormats[] = {"(1.1)", "-1.1", "- 1.1", "1.1-", "1.1 -"};

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

namespace numeric_edit_detail {

// Asks first for the needed length, then reads into a buffer one character longer, so the text is
// always terminated.
bool ReadLocale(LCTYPE type, CString& text) {
    const int length = ::GetLocaleInfo(LOCALE_USER_DEFAULT, type, nullptr, 0);
    if (length <= 0)
        return false;
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    ::GetLocaleInfo(LOCALE_USER_DEFAULT, type, buffer.data(), length);
    text = buffer.data();
    return true;
}

// A character setting counts as following the locale when it equals the locale's last value,
// ignoring case. Only then does it take the new locale character, so a separator the program chose
// stays put. An empty locale text changes nothing.
void FollowLocale(LCTYPE type, TCHAR& current, TCHAR& locale) {
    CString text;
    if (!ReadLocale(type, text) || text.IsEmpty())
        return;
    const bool followed = std::tolower(static_cast<unsigned char>(current)) ==
                          std::tolower(static_cast<unsigned char>(locale));
    locale = text[0];
    if (followed)
        current = locale;
}

// The locale gives numbers as text, so atoi reads them; a setting differing from the last locale
// value keeps its own value.
void FollowLocale(LCTYPE type, int& current, int& locale) {
    CString text;
    if (!ReadLocale(type, text))
        return;
    const bool followed = current == locale;
    locale = std::atoi(text);
    if (followed)
        current = locale;
}

// The locale gives a mode number that picks one of the formats. A number outside 0 to count - 1
// leaves the stored locale format as it was, but a setting that matched it is still reassigned
// that same format.
void FollowLocale(LCTYPE type, CString& current, CString& locale, const char* const* formats, int count) {
    CString text;
    if (!ReadLocale(type, text))
        return;
    const bool followed = current.CompareNoCase(locale) == 0;
    const int number = std::atoi(text);
    if (number >= 0 && number < count)
        locale = formats[number];
    if (followed)
        current = locale;
}

// Only the group length before ";0" is read: "3;0" gives 3, and "3;2;0" gives atoi("3;2"), that is
// 3. A text without ";0" keeps the old locale value.
void FollowGrouping(LCTYPE type, int& current, int& locale) {
    CString text;
    if (!ReadLocale(type, text))
        return;
    const bool followed = current == locale;
    const int end = text.Find(";0");
    if (end >= 0)
        locale = std::atoi(text.Left(end));
    if (followed)
        current = locale;
}

}  // namespace numeric_edit_detail

IMPLEMENT_DYNCREATE(COXNumericEdit, COXEdit)

BEGIN_MESSAGE_MAP(COXNumericEdit, COXEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

COXNumericEdit::COXNumericEdit() : m_clrNegativeText(m_clrText) { ValidateInput(); }

// Group separators are dropped, so the text can be fed back through SetInputData under new
// settings and be regrouped.
CString COXNumericEdit::GetInputData() const {
    CString text;
    for (char ch : m_arrInputData)
        if (ch != m_chGroupSeparator)
            text += ch;
    return text;
}

template <class T>
BOOL COXNumericEdit::Reformat(T& field, T value) {
    // The text is read before the field changes: when the group separator itself changes,
    // GetInputData must still strip the old one. The text is then re-entered, so NormalizeInput
    // reformats it under the new value.
    if (field == value)
        return TRUE;
    const CString text = GetInputData();
    field = value;
    EmptyData(TRUE);
    SetInputData(text, 0);
    return TRUE;
}

BOOL COXNumericEdit::SetGroupSeparator(TCHAR ch) {
    // A digit or '-' would be read as part of the number, and a group separator equal to the
    // decimal separator would make the two indistinguishable.
    if (IsDigit(ch) || ch == '-' || ch == m_chDecimalSeparator)
        return FALSE;
    return Reformat(m_chGroupSeparator, ch);
}

BOOL COXNumericEdit::SetGroupLength(int nLength) { return nLength < 0 ? FALSE : Reformat(m_nGroupLength, nLength); }

BOOL COXNumericEdit::SetDecimalDigitCount(int nCount) {
    return nCount < 0 ? FALSE : Reformat(m_nDecimalDigitCount, nCount);
}

BOOL COXNumericEdit::SetMaxIntegerDigits(int nCount) {
    // -1 means no limit on integer digits; anything below it is refused.
    return nCount < -1 ? FALSE : Reformat(m_nMaxIntegerDigits, nCount);
}

BOOL COXNumericEdit::SetLeadingZero(BOOL bLeadingZero) { return Reformat(m_bLeadingZero, bLeadingZero); }

BOOL COXNumericEdit::SetDecimalSeparator(TCHAR ch) {
    // The same reasons as for the group separator apply; NUL is refused as well.
    if (IsDigit(ch) || ch == '-' || ch == m_chGroupSeparator || ch == '\0')
        return FALSE;
    const TCHAR old = m_chDecimalSeparator;
    m_chDecimalSeparator = ch;
    bool replaced = false;
    // The separator is swapped in place rather than re-entered, and the text is redrawn only when
    // one was actually present.
    for (char& c : m_arrInputData)
        if (c == old) {
            c = ch;
            replaced = true;
        }
    if (replaced)
        Update(-1);
    return TRUE;
}

void COXNumericEdit::SetNegativeTextColor(COLORREF clr, BOOL bRedraw) {
    if (clr == m_clrNegativeText)
        return;
    m_clrNegativeText = clr;
    // A redraw is needed only while the number is negative, because only then is this colour in
    // use.
    if (bRedraw && m_bNegative && ::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, kRedrawNow);
}

BOOL COXNumericEdit::SetPositiveFormat(LPCTSTR pszFormat) {
    // A format lacking the "1.1" placeholder would give SetNegative nowhere to split prefix from
    // suffix, so it is refused.
    if (pszFormat == nullptr || std::strstr(pszFormat, kNumberPlaceholder) == nullptr)
        return FALSE;
    m_sPositiveFormat = pszFormat;
    // The literals are rebuilt with the current sign, so the new format shows at once if it is the
    // one in use.
    SetNegative(m_bNegative);
    return TRUE;
}

BOOL COXNumericEdit::SetNegativeFormat(LPCTSTR pszFormat) {
    if (pszFormat == nullptr || std::strstr(pszFormat, kNumberPlaceholder) == nullptr)
        return FALSE;
    m_sNegativeFormat = pszFormat;
    SetNegative(m_bNegative);
    return TRUE;
}

BOOL COXNumericEdit::LoadLocaleSettings() {
    using namespace numeric_edit_detail;
    FollowLocale(LOCALE_SDECIMAL, m_chDecimalSeparator, m_chLocaleDecimalSeparator);
    FollowLocale(LOCALE_STHOUSAND, m_chGroupSeparator, m_chLocaleGroupSeparator);
    // m_bLeadingZero is a BOOL, an int, so it goes through the int overload and reads 0 or 1 from
    // the locale.
    FollowLocale(LOCALE_ILZERO, m_bLeadingZero, m_bLocaleLeadingZero);
    FollowGrouping(LOCALE_SGROUPING, m_nGroupLength, m_nLocaleGroupLength);
    FollowLocale(LOCALE_IDIGITS, m_nDecimalDigitCount, m_nLocaleDecimalDigitCount);
    FollowLocale(LOCALE_INEGNUMBER, m_sNegativeFormat, m_sLocaleNegativeFormat, kNegativeNumberFormats,
                 static_cast<int>(std::size(kNegativeNumberFormats)));
    // Always TRUE: a locale entry that cannot be read leaves that setting as it was.
    return TRUE;
}

void COXNumericEdit::DeleteContents() {
    COXEdit::DeleteContents();
    // The value is reset along with the text so that GetValue cannot report a number that is no
    // longer shown.
    m_dValue = 0;
}

int COXNumericEdit::FindDecimalSeparator() const {
    for (size_t i = 0; i < m_arrInputData.size(); ++i)
        if (m_arrInputData[i] == m_chDecimalSeparator)
            return static_cast<int>(i);
    return -1;
}

// Separators are not places to type, so caret moves skip over them; nPos minus LeftCount turns a
// window position into an input index.
BOOL COXNumericEdit::IsInputPosition(int nPos) const {
    if (!COXEdit::IsInputPosition(nPos))
        return FALSE;
    const char ch = m_arrInputData[static_cast<size_t>(nPos - LeftCount())];
    return ch != m_chDecimalSeparator && ch != m_chGroupSeparator;
}

int COXNumericEdit::NormalizeInput() {
    std::vector<char>& data = m_arrInputData;
    const int lengthBefore = static_cast<int>(data.size());
    // Only digits and the last decimal separator stay; a leading minus sets the sign.
    bool minusTyped = false, separatorKept = false;
    std::vector<char> kept;
    // The scan runs from the end, so the first decimal separator met, and the only one kept, is
    // the last one typed. A '-' counts only at index 0; group separators and other characters are
    // dropped here and regrouped later.
    for (size_t k = data.size(); k-- > 0;) {
        const char ch = data[k];
        if (IsDigit(ch))
            kept.insert(kept.begin(), ch);
        else if (ch == '-' && k == 0)
            minusTyped = true;
        else if (ch == m_chDecimalSeparator && !separatorKept) {
            kept.insert(kept.begin(), ch);
            separatorKept = true;
        }
    }
    data = std::move(kept);
    auto separator = [&] { return FindDecimalSeparator(); };
    auto integerDigits = [&] { return separator() >= 0 ? separator() : static_cast<int>(data.size()); };

    // Leading zeros go while the integer part has more than one digit: "007.5" becomes "7.5", and
    // "0.5" keeps its zero.
    while (!data.empty() && data[0] == '0' && integerDigits() > 1)
        data.erase(data.begin());

    bool changed = false;
    if (separator() >= 0) {
        const int fraction = static_cast<int>(data.size()) - separator() - 1;
        // Surplus fraction digits are cut from the end: "1.239" with 2 decimals becomes "1.23".
        if (fraction > m_nDecimalDigitCount) {
            data.resize(data.size() - static_cast<size_t>(fraction - m_nDecimalDigitCount));
            changed = true;
        }
    }
    // The integer part keeps its lowest digits: with a limit of 3, "12345.00" becomes "345.00".
    if (m_nMaxIntegerDigits != -1 && !data.empty() && data[0] != '0' && integerDigits() > m_nMaxIntegerDigits) {
        data.erase(data.begin(), data.begin() + (integerDigits() - m_nMaxIntegerDigits));
        changed = true;
    }
    // With no decimals the separator is removed. Otherwise it is added if missing and the fraction
    // is padded with zeros, so "7.5" with 2 decimals becomes "7.50". A lone integer zero is then
    // dropped when leading zeros are off, giving ".50".
    if (m_nDecimalDigitCount == 0) {
        if (separator() >= 0)
            data.erase(data.begin() + separator());
    } else {
        if (separator() < 0)
            data.push_back(m_chDecimalSeparator);
        while (static_cast<int>(data.size()) - separator() - 1 < m_nDecimalDigitCount)
            data.push_back('0');
        if (!m_bLeadingZero && integerDigits() == 1 && data[0] == '0')
            data.erase(data.begin());
    }
    // An empty integer part, such as after typing ".5", gets a 0 in front when leading zeros are
    // on.
    if (integerDigits() == 0 && m_bLeadingZero)
        data.insert(data.begin(), '0');
    if (m_nGroupLength > 0) {
        int digits = 0;
        // Counting digits leftwards from the separator, a group separator goes in after every
        // m_nGroupLength digits, never at the front. For "12345.60" with length 3, it goes in
        // before index 2, giving "12,345.60". Inserting at i does not disturb the indexes still to
        // visit.
        for (int i = integerDigits() - 1; i >= 0; --i) {
            ++digits;
            if (digits == m_nGroupLength && i > 0) {
                data.insert(data.begin() + i, m_chGroupSeparator);
                changed = true;
                digits = 0;
            }
        }
    }
    // A typed minus makes the number negative; otherwise the current sign stays.
    SetNegative(minusTyped ? TRUE : m_bNegative);
    if (changed)
        Update(-1);

    // The value is parsed with '.' as the point and no group separators, so strtod reads it
    // whatever the locale characters are; the sign comes from the flag, not the text.
    CString number;
    for (char ch : data)
        if (ch != m_chGroupSeparator)
            number += ch == m_chDecimalSeparator ? '.' : ch;
    m_dValue = std::strtod(number, nullptr);
    if (m_bNegative)
        m_dValue = -m_dValue;
    // The change in input length, for example -1 when "007.5" becomes "7.50", tells the caller how
    // far the text moved.
    return static_cast<int>(data.size()) - lengthBefore;
}

void COXNumericEdit::SplitMask(CString& prefix, CString& suffix) const {
    // The mask splits at its first '#'; without one, both parts are empty.
    const int hash = m_sMask.Find('#');
    prefix = hash >= 0 ? m_sMask.Left(hash) : CString();
    suffix = hash >= 0 ? m_sMask.Mid(hash + 1) : CString();
}

int COXNumericEdit::SetNegative(BOOL bNegative) {
    const int leftBefore = LeftCount();
    m_bNegative = bNegative;
    CString maskPrefix, maskSuffix;
    SplitMask(maskPrefix, maskSuffix);
    // Left literals are the mask prefix followed by the format's part before "1.1"; right literals
    // are the format's part after it followed by the mask suffix. With mask "$#" and format
    // "(1.1)", the left is "$(" and the right is ")".
    m_arrLeftLiterals.assign(static_cast<LPCTSTR>(maskPrefix), static_cast<LPCTSTR>(maskPrefix) + maskPrefix.GetLength());
    m_arrRightLiterals.clear();
    const CString format = CurrentFormat();
    const int p = format.Find(kNumberPlaceholder);
    const CString prefix = p > 0 ? format.Left(p) : CString();
    const CString suffix = p >= 0 ? format.Mid(p + 3) : CString();
    const CString right = suffix + maskSuffix;
    m_arrLeftLiterals.insert(m_arrLeftLiterals.end(), static_cast<LPCTSTR>(prefix),
                             static_cast<LPCTSTR>(prefix) + prefix.GetLength());
    m_arrRightLiterals.assign(static_cast<LPCTSTR>(right), static_cast<LPCTSTR>(right) + right.GetLength());
    // Hook for derived classes to add their own literals after the rebuild.
    AdjustLiterals();
    Update(-1);
    // The stored value takes the sign of the flag, so toggling the sign flips a value already
    // parsed.
    if ((m_dValue > 0 && m_bNegative) || (m_dValue < 0 && !m_bNegative))
        m_dValue = -m_dValue;
    return LeftCount() - leftBefore;
}

int COXNumericEdit::InsertAt(int nPos, TCHAR ch) { return InsertAt(nPos, ch, FALSE); }

int COXNumericEdit::ReplaceAt(int nPos, TCHAR ch) { return InsertAt(nPos, ch, TRUE); }

int COXNumericEdit::InsertAt(int nPos, TCHAR ch, BOOL bReplace) {
    // '-' anywhere toggles the sign instead of entering text; the returned position is shifted by
    // how much the prefix grew.
    if (ch == '-')
        return nPos + SetNegative(!m_bNegative) - 1;
    const int separator = FindDecimalSeparator();
    // With a separator already present, the caret moves to the next input position from it instead
    // of adding another. Otherwise the separator is appended at the end of the input, and
    // NormalizeInput then pads the fraction.
    if (ch == m_chDecimalSeparator || (ch == '.' && m_bAcceptPeriod)) {
        if (m_nDecimalDigitCount == 0)
            return -1;
        if (separator >= 0)
            return GetNextInputLocation(LeftCount() + separator);
        return COXEdit::InsertAt(LeftCount() + InputCount(), m_chDecimalSeparator);
    }
    if (!IsDigit(ch))
        return -1;
    const int index = GetIndexFromPosition(nPos);
    if (index == 0 && !m_arrInputData.empty()) {
        // A '0' typed onto the first digit is refused when inserting, since it would only be
        // stripped again. When replacing, it deletes the first character instead, and the caret
        // stays only if a zero or the separator is now first.
        if (ch == '0' && IsInputPosition(nPos)) {
            if (!bReplace)
                return -1;
            m_arrInputData.erase(m_arrInputData.begin());
            ValidateInput();
            Update(-1);
            const char first = m_arrInputData.empty() ? '\0' : m_arrInputData[0];
            return first == '0' || first == m_chDecimalSeparator ? nPos : -1;
        }
        // Replacing at the front when the separator is first inserts the digit, so the separator
        // is not overwritten.
        if (bReplace)
            return m_arrInputData[0] == m_chDecimalSeparator ? COXEdit::InsertAt(nPos, ch) : COXEdit::ReplaceAt(nPos, ch);
        // A digit typed before a leading zero takes the zero's place, so "0.50" becomes "5.50".
        if (m_arrInputData[0] == '0')
            return COXEdit::ReplaceAt(nPos, ch);
    } else if (bReplace) {
        return COXEdit::ReplaceAt(nPos, ch);
    }
    if (separator >= 0 && nPos > LeftCount() + separator) {
        const int fraction = InputCount() - separator - 1;
        // In the fraction, a full set of decimals is overwritten; with room left, the digit is
        // inserted.
        return fraction >= m_nDecimalDigitCount ? COXEdit::ReplaceAt(nPos, ch) : COXEdit::InsertAt(nPos, ch);
    }
    const bool singleZero = separator < 0 && InputCount() == 1 && m_arrInputData[0] == '0';
    // A lone "0" with no separator is overwritten by the first real digit; the caret sits after
    // it, hence nPos - 1.
    if (singleZero)
        return COXEdit::ReplaceAt(nPos - 1, ch);
    int integerDigits = 0;
    for (int i = 0; i < (separator >= 0 ? separator : InputCount()); ++i)
        integerDigits += IsDigit(m_arrInputData[static_cast<size_t>(i)]) ? 1 : 0;
    // Once the integer part holds the allowed digits, typing overwrites instead of growing the
    // number.
    if (m_nMaxIntegerDigits != -1 && integerDigits >= m_nMaxIntegerDigits)
        return COXEdit::ReplaceAt(nPos, ch);
    return COXEdit::InsertAt(nPos, ch);
}

int COXNumericEdit::DeleteRange(int& nStart, int& nEnd) {
    nStart = GetNextInputLocation(nStart);
    const int separator = FindDecimalSeparator();
    const int integerEnd = separator >= 0 ? separator : InputCount();
    auto groupsBefore = [&](int index) {
        int count = 0;
        for (int i = 0; i < index && i < InputCount(); ++i)
            count += m_arrInputData[static_cast<size_t>(i)] == m_chGroupSeparator ? 1 : 0;
        return count;
    };
    // Group separators are counted before and after the delete, so the start and end can move left
    // by the ones that vanish before them when the text is regrouped.
    const int groupsTotal = groupsBefore(integerEnd);
    const int groupsBeforeStart = groupsBefore(nStart - LeftCount());
    int count = 0;
    const int separatorPos = separator >= 0 ? LeftCount() + separator : -1;
    // A range that spans the decimal separator is deleted in two parts, keeping the separator. The
    // fraction goes first, so the integer positions are still valid for the second call.
    if (separatorPos >= nStart && separatorPos < nEnd) {
        CString text;
        GetWindowText(text);
        // Deleting everything from the prefix to the right literals also clears a negative sign.
        if (m_bNegative && nStart <= LeftCount() && nEnd >= text.GetLength() - static_cast<int>(m_arrRightLiterals.size()))
            m_bNegative = FALSE;
        const int leftBefore = LeftCount();
        int afterStart = separatorPos + 1, afterEnd = nEnd;
        count += COXEdit::DeleteRange(afterStart, afterEnd);
        // A cleared sign may have shortened the prefix: the integer part moved with it.
        const int shift = leftBefore - LeftCount();
        int beforeStart = std::max(LeftCount(), nStart - shift), beforeEnd = separatorPos - shift;
        count += COXEdit::DeleteRange(beforeStart, beforeEnd);
    } else {
        count += COXEdit::DeleteRange(nStart, nEnd);
    }
    // Only a real deletion needs the text normalised again.
    if (count > 0)
        ValidateInput();
    const int separatorPosAfter = FindDecimalSeparator();
    const int groupsNow = groupsBefore(separatorPosAfter >= 0 ? separatorPosAfter : InputCount());
    const int gone = groupsTotal - groupsNow;
    if (gone > 0) {
        count += gone;
        const int goneBefore = std::min(gone, groupsBeforeStart);
        nStart = std::max(0, nStart - goneBefore);
        nEnd = std::max(0, nEnd - goneBefore);
    }
    return count;
}

BOOL COXNumericEdit::SetValue(double dValue) {
    int decimalPoint = 0, sign = 0;
    // _fcvt gives the digits rounded to the decimal count, the position of the point and the sign.
    // For 12.5 with 2 decimals, that is "1250" with the point at 2.
    CString digits = _fcvt(dValue, m_nDecimalDigitCount, &decimalPoint, &sign);
    // A number the integer digits cannot hold is refused, never shown cut short.
    if (m_nMaxIntegerDigits != -1 && decimalPoint > m_nMaxIntegerDigits && digits.GetLength() > 0 &&
        !(digits.GetLength() == 1 && digits[0] == '0'))
        return FALSE;
    // Value and sign are stored before the text is rebuilt, so they are in place when
    // normalisation runs.
    m_dValue = dValue;
    m_bNegative = dValue < 0;
    CString text;
    if (!digits.IsEmpty()) {
        // A point at or before the first digit gets zeros in front: 0.05 with 2 decimals gives "5"
        // with the point at -1, which becomes "005" with the point at 1, and then "0.05".
        while (decimalPoint < 1) {
            digits = "0" + digits;
            ++decimalPoint;
        }
        text = digits.Left(decimalPoint) + m_chDecimalSeparator + digits.Mid(decimalPoint);
        // A leading '-' in the text is read by NormalizeInput as a typed minus.
        if (sign != 0)
            text = "-" + text;
    }
    EmptyData(TRUE);
    SetInputData(text, 0);
    // The literals are rebuilt for the value's sign.
    SetNegative(dValue < 0);
    return TRUE;
}

LRESULT COXNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SETTINGCHANGE)
        return COXEdit::WindowProc(message, wParam, lParam);
    // The number is carried across the switch with a neutral point, so that a new
    // decimal separator reads the old one's digits as the same number.
    const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
    if (!::IsWindow(m_hWnd))
        return result;
    // The text is read and its separator turned to '.' before the locale settings are reloaded,
    // while the old separator is still known.
    CString text = GetInputData();
    text.Replace(m_chDecimalSeparator, '.');
    LoadLocaleSettings();
    text.Replace('.', m_chDecimalSeparator);
    EmptyData(TRUE);
    SetInputData(text, 0);
    return result;
}

// The base brush and colours are kept; only the text colour changes while the number is negative.
HBRUSH COXNumericEdit::CtlColor(CDC* pDC, UINT nCtlColor) {
    HBRUSH hBrush = COXEdit::CtlColor(pDC, nCtlColor);
    if (m_bNegative)
        pDC->SetTextColor(m_clrNegativeText);
    return hBrush;
}

namespace {

COXNumericEdit* NumericEditOf(CDataExchange* pDX, int nIDC) {
    // A control that is missing or not a numeric edit yields null, and the exchange is then
    // skipped silently.
    return dynamic_cast<COXNumericEdit*>(pDX->m_pDlgWnd->GetDlgItem(nIDC));
}

template <class T>
void ExchangeNumber(CDataExchange* pDX, int nIDC, T& value) {
    COXNumericEdit* pEdit = NumericEditOf(pDX, nIDC);
    if (pEdit == nullptr)
        return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<T>(pEdit->GetValue());
    else
        pEdit->SetValue(static_cast<double>(value));
}

}  // namespace

void DDX_NumericEdit(CDataExchange* pDX, int nIDC, int& value) { ExchangeNumber(pDX, nIDC, value); }
void DDX_NumericEdit(CDataExchange* pDX, int nIDC, double& value) { ExchangeNumber(pDX, nIDC, value); }
void DDX_NumericEdit(CDataExchange* pDX, int nIDC, float& value) { ExchangeNumber(pDX, nIDC, value); }
