/*
 * Moves values between a dialog's controls and their member variables: with m_bSaveAndValidate
 * set, each DDX_ function reads its control into the variable, otherwise it writes the variable
 * into the control. Each DDX_ call goes through PrepareCtrl or PrepareEditCtrl, which find the
 * control and record it as the last one. That record lets a DDV_ check placed right after the
 * call, or a failed parse, send focus back through Fail. Fail ends in AfxThrowUserException, which
 * UpdateData catches, returning FALSE without a second report. Numbers are parsed strictly, and
 * edit texts are rewritten only when they differ.
 */
#include "platform/mfc/data_exchange.h"

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/mfc/afx_helpers.h"
#include "platform/mfc/afx_ids.h"
#include "platform/user/input.h"
#include "platform/user/message_queue.h"
#include "platform/user/window.h"

using namespace corvale::mfc;

namespace {

// The control messages the exchange sends, by their documented numbers.
constexpr UINT kEmSetSel = 0x00B1;
constexpr UINT kEmLimitText = 0x00C5;
constexpr UINT kBmGetCheck = 0x00F0;
constexpr UINT kBmSetCheck = 0x00F1;
constexpr UINT kCbLimitText = 0x0141;
constexpr UINT kCbGetCurSel = 0x0147;
constexpr UINT kCbGetLbText = 0x0148;
constexpr UINT kCbGetLbTextLen = 0x0149;
constexpr UINT kCbSelectString = 0x014D;
constexpr UINT kCbSetCurSel = 0x014E;
constexpr UINT kCbFindStringExact = 0x0158;
constexpr UINT kLbSetCurSel = 0x0186;
constexpr UINT kLbGetCurSel = 0x0188;
constexpr UINT kLbGetText = 0x0189;
constexpr UINT kLbGetTextLen = 0x018A;
constexpr UINT kLbSelectString = 0x018C;
constexpr UINT kHkmSetHotKey = 0x0401;
constexpr UINT kHkmGetHotKey = 0x0402;
constexpr UINT kTbmGetPos = 0x0400;
constexpr UINT kTbmSetPos = 0x0405;
// This is the value list and combo messages return for no selection or no match. It is compared
// against LRESULT results below.
constexpr LRESULT kListError = -1;

CString WindowTextOf(HWND hWnd) {
    int length = ::GetWindowTextLength(hWnd);
    // The buffer holds the length plus one for the terminator. A negative length is clamped to
    // zero, so the vector still holds one zero byte and the result is an empty string.
    std::vector<char> buffer(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    ::GetWindowText(hWnd, buffer.data(), length + 1);
    return CString(buffer.data());
}

// Sets the text only when it differs, so that a control does not flicker or lose its
// selection for nothing.
void SetWindowTextIfChanged(HWND hWnd, LPCTSTR text) {
    if (WindowTextOf(hWnd) != text)
        ::SetWindowText(hWnd, text);
}

// The whole text must be the number, blanks around it allowed.
bool ParseSigned(const CString& text, long long minValue, long long maxValue, long long* value) {
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        ++start;
    // Only spaces and tabs count as blanks. An empty or all-blank text fails here, before strtoll
    // runs.
    if (!*start)
        return false;
    // errno is cleared so that an ERANGE left by an earlier call is not mistaken for an overflow
    // of this number.
    errno = 0;
    char* end = nullptr;
    long long parsed = std::strtoll(start, &end, 10);
    // end == start means no digits were read, as with "abc" or a lone "+".
    if (errno == ERANGE || end == start)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    // For example, " 12 " yields 12, and "12x" stops at 'x' and fails. With int bounds,
    // "3000000000" parses but fails the range test.
    if (*end || parsed < minValue || parsed > maxValue)
        return false;
    *value = parsed;
    return true;
}

bool ParseUnsigned(const CString& text, unsigned long long maxValue, unsigned long long* value) {
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        ++start;
    // The minus sign is refused up front because strtoull accepts "-1" and negates it in unsigned
    // arithmetic, giving the largest unsigned long long.
    if (!*start || *start == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long parsed = std::strtoull(start, &end, 10);
    if (errno == ERANGE || end == start)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end || parsed > maxValue)
        return false;
    *value = parsed;
    return true;
}

bool ParseReal(const CString& text, double* value) {
    const char* start = text;
    while (*start == ' ' || *start == '\t')
        ++start;
    if (!*start)
        return false;
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(start, &end);
    // strtod reports overflow through ERANGE, so a text such as "1e400" is rejected instead of
    // becoming infinity.
    if (errno == ERANGE || end == start)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end)
        return false;
    *value = parsed;
    return true;
}

// This shows the framework prompt for nIDPrompt, then leaves through Fail, which ends by throwing.
// Callers therefore need no code after it.
[[noreturn]] void FailWith(CDataExchange* pDX, UINT nIDPrompt) {
    AfxMessageBox(AfxLoadFrameworkString(nIDPrompt), kMbIconExclamation, nIDPrompt);
    pDX->Fail();
}

template <typename T>
void ExchangeSigned(CDataExchange* pDX, int nIDC, T& value, long long minValue, long long maxValue, UINT nIDPrompt) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        long long parsed = 0;
        if (!ParseSigned(WindowTextOf(hWnd), minValue, maxValue, &parsed))
            FailWith(pDX, nIDPrompt);
        value = static_cast<T>(parsed);
    } else {
        CString text;
        text.Format("%lld", static_cast<long long>(value));
        SetWindowTextIfChanged(hWnd, text);
    }
}

template <typename T>
void ExchangeUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxValue, UINT nIDPrompt) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        unsigned long long parsed = 0;
        if (!ParseUnsigned(WindowTextOf(hWnd), maxValue, &parsed))
            FailWith(pDX, nIDPrompt);
        value = static_cast<T>(parsed);
    } else {
        CString text;
        text.Format("%llu", static_cast<unsigned long long>(value));
        SetWindowTextIfChanged(hWnd, text);
    }
}

template <typename T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double parsed = 0;
        if (!ParseReal(WindowTextOf(hWnd), &parsed))
            FailWith(pDX, AFX_IDP_PARSE_REAL);
        value = static_cast<T>(parsed);
    } else {
        CString text;
        text.Format("%.*g", digits, static_cast<double>(value));
        SetWindowTextIfChanged(hWnd, text);
    }
}

// Tells the user the allowed range of the last field and fails. Values that are out of
// range while filling the dialog are left as they are: the program put them there.
[[noreturn]] void FailRange(CDataExchange* pDX, UINT nIDPrompt, const CString& minText, const CString& maxText) {
    CString prompt;
    LPCTSTR args[2] = {minText, maxText};
    AfxFormatStrings(prompt, AfxLoadFrameworkString(nIDPrompt), args, 2);
    AfxMessageBox(prompt, kMbIconExclamation, nIDPrompt);
    pDX->Fail();
}

template <typename T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, UINT nIDPrompt, const char* format) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString minText, maxText;
    minText.Format(format, minVal);
    maxText.Format(format, maxVal);
    FailRange(pDX, nIDPrompt, minText, maxText);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd), m_idLastControl(0), m_bEditLastControl(FALSE) {}

// Each call overwrites the last-control record that Fail focuses and DDV_MaxChars limits. Each
// DDV_ call must therefore follow the DDX_ call for its own field. The edit flag is cleared here,
// and PrepareEditCtrl sets it again afterwards.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND hWnd = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    if (!hWnd)
        AfxThrowNotSupportedException();  // a template without the control the exchange names
    m_idLastControl = static_cast<UINT>(nIDC);
    m_idLastControl_hWnd = hWnd;
    m_bEditLastControl = FALSE;
    return hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND hWnd = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hWnd;
}

void CDataExchange::Fail() {
    // While loading, it throws at once and leaves the focus where it is.
    if (!m_bSaveAndValidate)
        AfxThrowUserException();
    HWND hWnd = m_idLastControl_hWnd;
    // Focus moves only to a handle that still names a window.
    if (hWnd && ::IsWindow(hWnd)) {
        ::SetFocus(hWnd);
        // The whole text is selected so that typing replaces it.
        if (m_bEditLastControl)
            ::SendMessage(hWnd, kEmSetSel, 0, -1);
    }
    AfxThrowUserException();
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    // A fresh exchange is built for each call, so the last-control record never carries over. An
    // exception stops DoDataExchange at the field that threw, and later fields are not exchanged.
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CException* e) {
        // A failed check has told the user already; anything else is reported here.
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        // The exception arrives as a pointer, and this catch owns it, so it is deleted on both
        // paths.
        e->Delete();
        return FALSE;
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // This attaches only once: after the first exchange rControl has a handle, so later calls
    // return before PrepareCtrl. The last-control record then still names the previous field.
    if (rControl.m_hWnd)
        return;
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(hWnd))
        AfxThrowNotSupportedException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowTextOf(hWnd);
    else
        SetWindowTextIfChanged(hWnd, value);
}

// Each overload passes its type's limits. For example, "40000" into a short fails with the integer
// prompt, while "32767" passes.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeSigned(pDX, nIDC, value, INT32_MIN, INT32_MAX, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { ExchangeSigned(pDX, nIDC, value, INT16_MIN, INT16_MAX, AFX_IDP_PARSE_INT); }
void DDX_Text(CDataExchange* pDX, int nIDC, long long& value) {
    ExchangeSigned(pDX, nIDC, value, INT64_MIN, INT64_MAX, AFX_IDP_PARSE_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeUnsigned(pDX, nIDC, value, UINT32_MAX, AFX_IDP_PARSE_UINT); }
// Only 0 to 255 is accepted: "256" fails with the byte prompt, and "-1" fails on its minus sign.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { ExchangeUnsigned(pDX, nIDC, value, 255, AFX_IDP_PARSE_BYTE); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { ExchangeReal(pDX, nIDC, value, DBL_DIG); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { ExchangeReal(pDX, nIDC, value, FLT_DIG); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(hWnd, kBmGetCheck, 0, 0));
    } else {
        // Only unchecked, checked and indeterminate exist.
        if (value < 0 || value > 2)
            value = 0;
        ::SendMessage(hWnd, kBmSetCheck, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    // nIDC names the group's first control. The WS_GROUP test runs only after moving on, so that
    // control's own group style does not end the loop.
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    // On saving, the value starts at -1 and becomes the index of the last checked radio button
    // counted. Controls that are not radio buttons are skipped and not counted. With buttons A, B
    // and C and B checked, the result is 1; with none checked, it stays -1. On loading, -1 or an
    // index past the count unchecks every button.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    // The group runs from the first button to the next control that starts a group.
    int index = 0;
    do {
        if (::SendMessage(hWndCtrl, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessage(hWndCtrl, kBmGetCheck, 0, 0) != 0)
                    value = index;
            } else {
                ::SendMessage(hWndCtrl, kBmSetCheck, index == value ? 1 : 0, 0);
            }
            ++index;
        }
        hWndCtrl = ::GetWindow(hWndCtrl, GW_HWNDNEXT);
    } while (hWndCtrl && !(::GetWindowLong(hWndCtrl, GWL_STYLE) & WS_GROUP));
}

// -1 means no selection in both directions: reading returns it for an empty selection, and writing
// it clears the selection.
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWnd, kLbGetCurSel, 0, 0));
    else
        ::SendMessage(hWnd, kLbSetCurSel, static_cast<WPARAM>(index), 0);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // With no selection, the string is emptied rather than left at its old value.
        LRESULT sel = ::SendMessage(hWnd, kLbGetCurSel, 0, 0);
        if (sel == kListError) {
            value.Empty();
            return;
        }
        LRESULT length = ::SendMessage(hWnd, kLbGetTextLen, static_cast<WPARAM>(sel), 0);
        std::vector<char> buffer(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        ::SendMessage(hWnd, kLbGetText, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer.data()));
        value = buffer.data();
    } else {
        ::SendMessage(hWnd, kLbSelectString, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(hWnd, kCbGetCurSel, 0, 0));
    else
        ::SendMessage(hWnd, kCbSetCurSel, static_cast<WPARAM>(index), 0);
}

namespace {

CString ComboText(HWND hWnd) {
    // The combo's own text comes first. Only an empty text falls back to the selected item, and
    // with no selection the result is empty.
    CString text = WindowTextOf(hWnd);
    if (!text.IsEmpty())
        return text;
    // A drop-down list has no edit: its text is the selected item's.
    LRESULT sel = ::SendMessage(hWnd, kCbGetCurSel, 0, 0);
    if (sel == kListError)
        return CString();
    LRESULT length = ::SendMessage(hWnd, kCbGetLbTextLen, static_cast<WPARAM>(sel), 0);
    std::vector<char> buffer(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    ::SendMessage(hWnd, kCbGetLbText, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

}  // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ComboText(hWnd);
    } else if (::SendMessage(hWnd, kCbSelectString, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) == kListError) {
        // Not in the list: a combo with an edit shows the text as typed.
        ::SetWindowText(hWnd, value);
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ComboText(hWnd);
        return;
    }
    // Unlike DDX_CBString, this looks for an item equal to the whole value, not one that begins
    // with it. An empty value with no match leaves the combo untouched.
    LRESULT index = ::SendMessage(hWnd, kCbFindStringExact, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (index != kListError)
        ::SendMessage(hWnd, kCbSetCurSel, static_cast<WPARAM>(index), 0);
    else if (!value.IsEmpty())
        ::SetWindowText(hWnd, value);
}

void DDX_HotKey(CDataExchange* pDX, int nIDC, DWORD& dwHotKey) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        dwHotKey = static_cast<DWORD>(::SendMessage(hWnd, kHkmGetHotKey, 0, 0));
    else
        ::SendMessage(hWnd, kHkmSetHotKey, dwHotKey, 0);
}

void DDX_HotKey(CDataExchange* pDX, int nIDC, WORD& wVirtualKeyCode, WORD& wModifiers) {
    // The key code goes in the low byte and the modifiers in the high byte of one word, so only
    // the low 8 bits of each WORD survive. For example, key 0x41 with modifiers 0x03 packs to
    // 0x0341, and reading splits it back into those two parts.
    DWORD hotKey = MAKEWORD(wVirtualKeyCode, wModifiers);
    DDX_HotKey(pDX, nIDC, hotKey);
    if (pDX->m_bSaveAndValidate) {
        wVirtualKeyCode = LOBYTE(LOWORD(hotKey));
        wModifiers = HIBYTE(LOWORD(hotKey));
    }
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(hWnd, kTbmGetPos, 0, 0));
    else
        ::SendMessage(hWnd, kTbmSetPos, TRUE, value);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value) {
    HWND hWnd = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(hWnd, SBM_GETPOS, 0, 0));
    else
        ::SendMessage(hWnd, SBM_SETPOS, static_cast<WPARAM>(value), TRUE);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, "%d");
}
void DDV_MinMaxLong(CDataExchange* pDX, LONG value, LONG minVal, LONG maxVal) {
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, "%d");
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    CheckRange<int>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, "%d");
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, "%u");
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    CheckRange(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, "%u");
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    CheckRange<UINT>(pDX, value, minVal, maxVal, AFX_IDP_PARSE_INT_RANGE, "%u");
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal) {
    // A NaN value fails both comparisons, so it always fails the check while saving.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString minText, maxText;
    minText.Format("%.*g", DBL_DIG, minVal);
    maxText.Format("%.*g", DBL_DIG, maxVal);
    FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, minText, maxText);
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal) {
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString minText, maxText;
    minText.Format("%.*g", FLT_DIG, static_cast<double>(minVal));
    maxText.Format("%.*g", FLT_DIG, static_cast<double>(maxVal));
    FailRange(pDX, AFX_IDP_PARSE_REAL_RANGE, minText, maxText);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
    if (!pDX->m_bSaveAndValidate) {
        // Filling the dialog limits what the edit accepts.
        if (pDX->m_idLastControl_hWnd) {
            bool isCombo = false;
            char className[32] = {};
            ::GetClassName(pDX->m_idLastControl_hWnd, className, sizeof className);
            // The class name picks the message: "ComboBox" gets the combo limit message, and any
            // other class gets the edit limit message. The 32-byte buffer truncates longer names,
            // which then simply fail the comparison.
            isCombo = std::strcmp(className, "ComboBox") == 0;
            ::SendMessage(pDX->m_idLastControl_hWnd, isCombo ? kCbLimitText : kEmLimitText,
                          static_cast<WPARAM>(nChars), 0);
        }
        return;
    }
    // The length counts the narrow string's chars. With nChars 10, an 11-char value fails with a
    // prompt carrying "10".
    if (value.GetLength() <= nChars)
        return;
    CString prompt;
    CString count;
    count.Format("%d", nChars);
    LPCTSTR args[1] = {count};
    AfxFormatStrings(prompt, AfxLoadFrameworkString(AFX_IDP_PARSE_STRING_SIZE), args, 1);
    AfxMessageBox(prompt, kMbIconExclamation, AFX_IDP_PARSE_STRING_SIZE);
    pDX->Fail();
}
