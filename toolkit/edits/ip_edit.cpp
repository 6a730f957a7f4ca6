/*
 * Converts between the masked edit's fixed-width display, four three-character fields joined by
 * points, and the plain dotted address callers pass in and get back. GetText strips the filler
 * blanks from a valid address, returns an empty string for an unfilled mask and a fixed marker
 * text otherwise. SetText pads each parsed field to three characters or clears the edit.
 * ParseAddress does the checking for both directions.
 */
#include "toolkit/edits/ip_edit.h"

#include <cstring>

IMPLEMENT_DYNCREATE(COXIPEdit, COXMaskedEdit)

namespace {
// The separators are points in every locale: an address is written with points.
constexpr char kAddressMask[] = "###\\.###\\.###\\.###";
constexpr char kEmptyAddress[] = "   .   .   .   ";
}  // namespace

COXIPEdit::COXIPEdit() : COXMaskedEdit(_T("")) { SetMask(kAddressMask); }

CString COXIPEdit::GetText() const {
    CString text = COXMaskedEdit::GetText();
    if (IsEmptyAddress(text))
        return CString();
    if (IsValidAddress(text)) {
        text.Remove(' ');
        return text;
    }
    return GetInvalidAddressText();
}

void COXIPEdit::SetText(LPCTSTR pszText) {
    BYTE b[4] = {};
    if (!IsEmptyAddress(pszText) && ParseAddress(pszText, b[0], b[1], b[2], b[3])) {
        CString formatted;
        formatted.Format("%3u.%3u.%3u.%3u", b[0], b[1], b[2], b[3]);
        COXMaskedEdit::SetText(formatted);
        return;
    }
    COXMaskedEdit::SetText(_T(""));
}

BOOL COXIPEdit::IsValidAddress(LPCTSTR pszText) const {
    BYTE b[4] = {};
    // An empty address counts as valid here; the parsed bytes are thrown away.
    return IsEmptyAddress(pszText) || ParseAddress(pszText, b[0], b[1], b[2], b[3]);
}

CString COXIPEdit::GetInvalidAddressText() const { return _T("<bad address>"); }

BOOL COXIPEdit::IsEmptyAddress(LPCTSTR pszText) {
    // Null, the empty string, or the mask with no digit typed in.
    return !pszText || !*pszText || std::strcmp(pszText, kEmptyAddress) == 0;
}

BOOL COXIPEdit::ParseAddress(LPCTSTR pszText, BYTE& b1, BYTE& b2, BYTE& b3, BYTE& b4) {
    if (!pszText)
        return FALSE;
    // Field by field, so that an empty or overlong field is refused rather than read
    // as whatever follows it.
    unsigned values[4] = {};
    int field = 0, digits = 0;
    for (const char* p = pszText;; ++p) {
        const char c = *p;
        // Blanks are skipped wherever they stand, so the mask's filler is ignored and "1 2" within
        // a field reads as 12.
        if (c == ' ')
            continue;
        if (c >= '0' && c <= '9') {
            if (++digits > 3)
                return FALSE;
            // At most three digits, so the value stays below 1000 and is range-checked at the
            // point or terminator.
            values[field] = values[field] * 10 + static_cast<unsigned>(c - '0');
        } else if (c == '.' || c == '\0') {
            if (digits == 0 || values[field] > 255)
                return FALSE;
            if (c == '\0')
                break;
            // A fourth point is refused.
            if (++field > 3)
                return FALSE;
            digits = 0;
        } else {
            return FALSE;
        }
    }
    // Fewer than three points, such as "1.2.3", is refused.
    if (field != 3)
        return FALSE;
    b1 = static_cast<BYTE>(values[0]);
    b2 = static_cast<BYTE>(values[1]);
    b3 = static_cast<BYTE>(values[2]);
    b4 = static_cast<BYTE>(values[3]);
    return TRUE;
}
