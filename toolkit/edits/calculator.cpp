/*
 * Implements a calculator dialog, a popup window that hosts it above OK and Cancel buttons, and a
 * numeric edit whose drop button opens that popup. The dialog keeps an accumulated value, an entry
 * being typed with its decimal count and point flag, a pending operation and an error state. Key
 * commands pass through OnCommand and PressKey into the editing and operation methods, and each of
 * these ends in Compute or UpdateDisplay, which rebuilds the display text. The popup's Pick places
 * the popup next to a rectangle and runs its own message loop until the user accepts, cancels or
 * leaves, then reports acceptance. The edit passes its value in and takes the calculator's value
 * back on acceptance.
 */
#include "toolkit/edits/calculator.h"
#include "toolkit/edits/popup_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr UINT kDisplayId = 26482;
constexpr UINT kExtendedId = 26480;
constexpr UINT kBaseComboId = 26474;
constexpr UINT kErrorStrings[] = {0, 27280, 27281};
constexpr UINT kOKTextId = 27282;
constexpr UINT kCancelTextId = 27283;
constexpr LPCTSTR kPopupClassName = "CalculatorPopupWindow";
constexpr DWORD kPopupExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr DWORD kPopupButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr int kMostDigits = 13;
constexpr int kMostDecimals = 12;
constexpr double kPi = 3.14159265359;

enum KeyKind { KeyDigit, KeyPoint, KeySign, KeyPi, KeyBinary, KeyEquals, KeyUnary, KeyClear, KeyClearEntry, KeyBack };

struct CalculatorKey {
    UINT id;
    KeyKind kind;
    int argument;  // the digit or the operation
    COLORREF color;
};

constexpr COLORREF kDigitColor = 0xFF0000;
constexpr COLORREF kHexColor = 0x800000;
constexpr COLORREF kOperationColor = 0xFF;
constexpr COLORREF kClearColor = 0x80;

// Each row binds a dialog control ID to the way PressKey treats that key. The row order is the
// order of m_buttons, because DoDataExchange and OnInitDialog pair index i with kKeys[i].
constexpr CalculatorKey kKeys[COXCalculatorCtrl::kButtonCount] = {
    {26468, KeyDigit, 0, kDigitColor},
    {26460, KeyDigit, 1, kDigitColor},
    {26461, KeyDigit, 2, kDigitColor},
    {26462, KeyDigit, 3, kDigitColor},
    {26457, KeyDigit, 4, kDigitColor},
    {26458, KeyDigit, 5, kDigitColor},
    {26459, KeyDigit, 6, kDigitColor},
    {26454, KeyDigit, 7, kDigitColor},
    {26455, KeyDigit, 8, kDigitColor},
    {26456, KeyDigit, 9, kDigitColor},
    {26486, KeyDigit, 10, kHexColor},
    {26487, KeyDigit, 11, kHexColor},
    {26488, KeyDigit, 12, kHexColor},
    {26489, KeyDigit, 13, kHexColor},
    {26490, KeyDigit, 14, kHexColor},
    {26491, KeyDigit, 15, kHexColor},
    {26470, KeyPoint, 0, kDigitColor},
    {26469, KeySign, 0, kDigitColor},
    {26475, KeyPi, 0, kHexColor},
    {26466, KeyBinary, COXCalculatorCtrl::OpAdd, kOperationColor},
    {26465, KeyBinary, COXCalculatorCtrl::OpSubtract, kOperationColor},
    {26464, KeyBinary, COXCalculatorCtrl::OpMultiply, kOperationColor},
    {26463, KeyBinary, COXCalculatorCtrl::OpDivide, kOperationColor},
    {26472, KeyBinary, COXCalculatorCtrl::OpModulo, kOperationColor},
    {26483, KeyBinary, COXCalculatorCtrl::OpPower, kOperationColor},
    {26467, KeyEquals, 0, kOperationColor},
    {26477, KeyUnary, COXCalculatorCtrl::OpSine, kOperationColor},
    {26476, KeyUnary, COXCalculatorCtrl::OpCosine, kOperationColor},
    {26478, KeyUnary, COXCalculatorCtrl::OpTangent, kOperationColor},
    {26479, KeyUnary, COXCalculatorCtrl::OpHyperbolicTangent, kOperationColor},
    {26481, KeyUnary, COXCalculatorCtrl::OpFactorial, kOperationColor},
    {26485, KeyUnary, COXCalculatorCtrl::OpLog10, kOperationColor},
    {26484, KeyUnary, COXCalculatorCtrl::OpLn, kOperationColor},
    {26473, KeyUnary, COXCalculatorCtrl::OpReciprocal, kOperationColor},
    {26471, KeyUnary, COXCalculatorCtrl::OpSquareRoot, kOperationColor},
    {26451, KeyClear, 0, kClearColor},
    {26452, KeyClearEntry, 0, kClearColor},
    {26453, KeyBack, 0, kClearColor},
};

// Linear search that returns NULL for any ID outside the table; OnCommand uses this to tell
// calculator keys from other commands.
const CalculatorKey* FindKey(UINT nID) {
    for (const CalculatorKey& key : kKeys)
        if (key.id == nID)
            return &key;
    return nullptr;
}

constexpr int kRadix[] = {10, 16, 8, 2};

// Out-of-range bases are clamped, so -1 reads as decimal (10) and 7 as binary (2).
int Radix(int nBase) { return kRadix[std::clamp(nBase, 0, 3)]; }

// Digits of the integer part: 0 for an integer part of 0.
int IntegerDigits(double x) {
    double whole = std::trunc(std::fabs(x));
    int digits = 0;
    // For -123.7 the whole part runs 123, 12, 1, 0, which gives 3 digits.
    while (whole >= 1) {
        whole = std::trunc(whole / 10);
        ++digits;
    }
    return digits;
}

// The integer part as a 32-bit two's complement pattern, whatever the size of x.
std::uint32_t Wrap32(double x) {
    // The modulus is 2^32. fmod keeps the sign of x, so negative results are moved up into range:
    // -1 becomes 4294967295, which shows as ffffffff in hexadecimal.
    constexpr double kModulus = 4294967296.0;
    double wrapped = std::fmod(std::trunc(x), kModulus);
    if (wrapped < 0)
        wrapped += kModulus;
    return static_cast<std::uint32_t>(wrapped);
}

CString BinaryDigits(std::uint32_t bits) {
    if (bits == 0)
        return "0";
    CString text;
    // Bits are taken from the lowest one up and each is inserted at the front: 6 gives "0", then
    // "10", then "110".
    for (; bits; bits >>= 1)
        text.Insert(0, (bits & 1) ? '1' : '0');
    return text;
}

CFont& SharedKeyFont() {
    // Created on first use and then shared by the buttons of every calculator for the rest of the
    // program.
    static CFont font;
    if (!font.GetSafeHandle())
        font.CreateFont(-8, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "MS Sans Serif");
    return font;
}

char LocaleDecimalSeparator() {
    char text[8] = {};
    // Only a single-byte separator is used; an empty, failing or non-ASCII locale value falls back
    // to a period.
    if (::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, static_cast<int>(sizeof text)) > 0 &&
        text[0] != '\0' && static_cast<unsigned char>(text[0]) < 0x80)
        return text[0];
    return '.';
}

}  // namespace

// ---- COXCalculatorCtrl ---------------------------------------------------------------

COXCalculatorCtrl::COXCalculatorCtrl(CWnd* pParent, double dValue)
    : CDialog(IDD, pParent), m_dValue(dValue), m_chDecimalSeparator(LocaleDecimalSeparator()) {
    // The accelerator table shares the dialog's resource ID. It may be NULL, which
    // PreTranslateMessage checks.
    m_hAccel = ::LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDD));
    // The starting value is shown as an entry in progress, with its decimals counted so the
    // display keeps them.
    SetEntry(dValue, TRUE);
    ResetOperations();
}

COXCalculatorCtrl::~COXCalculatorCtrl() = default;

BOOL COXCalculatorCtrl::Create(CWnd* pParent) { return CDialog::Create(IDD, pParent); }

void COXCalculatorCtrl::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kBaseComboId, m_comboBase);
    // Binds each button to the control that has its table ID, so m_buttons[i] is the button for
    // kKeys[i].
    for (int i = 0; i < kButtonCount; ++i)
        DDX_Control(pDX, static_cast<int>(kKeys[i].id), m_buttons[i]);
    DDX_Control(pDX, kDisplayId, m_display);
    DDX_Check(pDX, kExtendedId, m_nExtended);
    DDX_CBIndex(pDX, kBaseComboId, m_nBase);
    // The display text goes through DDX, which is why UpdateDisplay must save and restore it
    // around UpdateData.
    DDX_Text(pDX, kDisplayId, m_sDisplay);
}

BOOL COXCalculatorCtrl::OnInitDialog() {
    CDialog::OnInitDialog();
    // Names are added only to an empty list, in the order of the base constants 0 to 3 that Radix
    // and SetBase index by.
    if (m_comboBase.GetCount() == 0) {
        for (LPCTSTR name : {"Decimal", "Hexadecimal", "Octal", "Binary"})
            m_comboBase.AddString(name);
        m_comboBase.SetCurSel(m_nBase);
    }
    ModifyStyle(0, WS_TABSTOP);
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i].SetToolTip(TRUE);
        m_buttons[i].SetTextColor(kKeys[i].color);
        m_buttons[i].SetTextFont(&SharedKeyFont());
    }
    m_display.SetBkColor(::GetSysColor(COLOR_WINDOW));
    UpdateDisplay();
    return TRUE;
}

BOOL COXCalculatorCtrl::PreTranslateMessage(MSG* pMsg) {
    // Enter and Escape belong to whoever hosts the calculator, never to closing it.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        // Returning TRUE keeps CDialog's dialog-message handling away from these keys, since that
        // handling would turn them into its default and cancel commands.
        return TRUE;
    }
    // Accelerators turn keyboard keys into key command IDs, which then arrive in OnCommand like
    // button clicks.
    if (m_hAccel && ::IsWindow(m_hWnd) && ::TranslateAccelerator(m_hWnd, m_hAccel, pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL COXCalculatorCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    if (nID == kExtendedId && nCode == BN_CLICKED) {
        SetExtended(IsDlgButtonChecked(kExtendedId) == BST_CHECKED);
        return TRUE;
    }
    // Every notification from the base combo is consumed here, but only a selection change acts on
    // it.
    if (nID == kBaseComboId) {
        if (nCode == CBN_SELCHANGE)
            SetBase(m_comboBase.GetCurSel());
        return TRUE;
    }
    if (FindKey(nID)) {
        // A key whose button is disabled (8 in octal, sin in the basic mode) does nothing
        // from the keyboard either.
        CWnd* pButton = GetDlgItem(static_cast<int>(nID));
        if (pButton && !pButton->IsWindowEnabled())
            return TRUE;
        PressKey(nID);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Unlike OnCommand, this does not check whether the key's button is enabled.
void COXCalculatorCtrl::PressKey(UINT nID) {
    const CalculatorKey* pKey = FindKey(nID);
    if (!pKey)
        return;
    switch (pKey->kind) {
    case KeyDigit: Digit(pKey->argument); break;
    case KeyPoint: DecimalPoint(); break;
    case KeySign: ChangeSign(); break;
    case KeyPi:
        // Pi is entered only in decimal, the only base that shows fractions; in the other bases
        // the key does nothing.
        if (m_nBase == BaseDecimal)
            SetEntry(kPi, TRUE);
        break;
    case KeyBinary: BinaryOperation(pKey->argument); break;
    case KeyEquals: Equals(); break;
    case KeyUnary: UnaryOperation(pKey->argument); break;
    case KeyClear: Clear(); break;
    case KeyClearEntry: ClearEntry(); break;
    case KeyBack: Backspace(); break;
    }
}

void COXCalculatorCtrl::SetValue(double dValue) {
    m_dValue = dValue;
    m_bEntering = FALSE;
    m_nErrorState = ErrorNone;
    m_nDecimals = 0;
    UpdateDisplay();
}

// When bCountDecimals is FALSE, the decimal count and the point flag keep their previous values.
void COXCalculatorCtrl::SetEntry(double dEntry, BOOL bCountDecimals) {
    m_dEntry = dEntry;
    m_bEntering = TRUE;
    m_nErrorState = ErrorNone;
    if (bCountDecimals) {
        // For 2.5 this gives 1 decimal and sets the point flag, so the next digit typed becomes
        // the second decimal.
        m_nDecimals = SignificantDecimals(dEntry);
        m_bDecimalPoint = m_nDecimals > 0;
    }
    UpdateDisplay();
}

void COXCalculatorCtrl::SetDecimalSeparator(char ch) {
    if (ch == m_chDecimalSeparator)
        return;
    m_chDecimalSeparator = ch;
    UpdateDisplay();
}

void COXCalculatorCtrl::SetExtended(BOOL bExtended) {
    m_nExtended = bExtended ? 1 : 0;
    if (::IsWindow(m_hWnd))
        CheckDlgButton(kExtendedId, m_nExtended);
    // Turning off the extended mode forces decimal, because the base combo is disabled in that
    // mode. SetBase already redraws, so only the other branch calls UpdateDisplay.
    if (!m_nExtended && m_nBase != BaseDecimal)
        SetBase(BaseDecimal);
    else
        UpdateDisplay();
}

void COXCalculatorCtrl::SetBase(int nBase) {
    // The same base, or a base outside 0 to 3, is ignored.
    if (nBase == m_nBase || nBase < BaseDecimal || nBase > BaseBinary)
        return;
    m_nBase = nBase;
    if (::IsWindow(m_comboBase.m_hWnd))
        m_comboBase.SetCurSel(nBase);
    // An unfinished entry becomes the value. The number is kept and shown in the new base, and the
    // next digit starts a fresh entry.
    if (m_bEntering) {
        m_dValue = m_dEntry;
        m_bEntering = FALSE;
        m_nErrorState = ErrorNone;
        m_nDecimals = 0;
        UpdateDisplay();
    }
    // Non-decimal bases have no fraction, so the point is cleared. A fractional value is not
    // changed; FormatNumber just shows its integer part.
    if (nBase != BaseDecimal)
        m_bDecimalPoint = FALSE;
    UpdateDisplay();
}

void COXCalculatorCtrl::Digit(int nDigit) {
    // A digit must be below the radix: 8 is refused in octal, and 10 to 15 are refused outside
    // hexadecimal.
    if (nDigit < 0 || nDigit >= Radix(m_nBase))
        return;
    // The first digit after a result starts a fresh entry at 0.
    if (!m_bEntering) {
        m_dEntry = 0;
        m_bDecimalPoint = FALSE;
        m_nDecimals = 0;
        m_bEntering = TRUE;
    }
    // Digits are added with the entry's sign so that typing after a sign change grows the
    // magnitude: -1 followed by 2 gives -12, not -8.
    const double sign = m_dEntry < 0 ? -1.0 : 1.0;
    if (m_nBase == BaseDecimal) {
        // At most 13 digits are allowed in all, counting integer digits plus typed decimals. An
        // entry like 0.25 counts only its 2 decimals, because an integer part of 0 has no digits.
        if (IntegerDigits(m_dEntry) + m_nDecimals >= kMostDigits)
            return;
        if (m_bDecimalPoint) {
            // For entry 1.2 with one decimal, digit 5 adds 5 × 10^-2, giving 1.25 with two
            // decimals.
            m_dEntry += sign * nDigit * std::pow(10.0, -(m_nDecimals + 1));
            ++m_nDecimals;
        } else {
            m_dEntry = m_dEntry * 10 + sign * nDigit;
        }
    } else {
        // Other bases take whole numbers only and have no digit limit here; the display wraps them
        // to 32 bits.
        m_dEntry = m_dEntry * Radix(m_nBase) + sign * nDigit;
    }
    m_nErrorState = ErrorNone;
    m_bEntering = TRUE;
    UpdateDisplay();
}

void COXCalculatorCtrl::DecimalPoint() {
    if (m_nBase != BaseDecimal)
        return;
    if (!m_bEntering) {
        m_dEntry = 0;
        m_bEntering = TRUE;
        m_nDecimals = 0;
        UpdateDisplay();
    }
    // Pressing the point again only sets the flag again; later digits become decimals.
    m_bDecimalPoint = TRUE;
}

void COXCalculatorCtrl::Backspace() {
    // Only an entry being typed can be shortened; a computed value is left as it is.
    if (!m_bEntering)
        return;
    if (m_nBase == BaseDecimal && m_bDecimalPoint) {
        const int n = m_nDecimals;
        if (n > 0) {
            const double whole = std::trunc(m_dEntry);
            // The typed decimals as a whole number, rounded so that the last one drops
            // cleanly whatever the binary fraction.
            const double typed = std::round((m_dEntry - whole) * std::pow(10.0, n));
            // For 3.14 with two decimals, typed is 14; 14 / 10 truncates to 1, and 1 × 10^-1 gives
            // 3.1.
            m_dEntry = whole + std::trunc(typed / 10) * std::pow(10.0, 1 - n);
            m_nDecimals = n - 1;
            if (m_nDecimals == 0)
                m_bDecimalPoint = FALSE;
        } else {
            // A point with no decimals after it is removed before any integer digit is.
            m_bDecimalPoint = FALSE;
        }
    } else {
        // Integer digits are dropped by dividing by the radix and truncating: 255 in hexadecimal
        // (ff) becomes 15 (f).
        m_dEntry = std::trunc(m_dEntry / Radix(m_nBase));
    }
    m_nErrorState = ErrorNone;
    UpdateDisplay();
}

void COXCalculatorCtrl::ChangeSign() {
    m_nErrorState = ErrorNone;
    // The sign applies to the entry while one is being typed, otherwise to the value.
    if (m_bEntering) {
        m_dEntry = -m_dEntry;
    } else {
        m_dValue = -m_dValue;
        m_nDecimals = 0;
    }
    UpdateDisplay();
}

void COXCalculatorCtrl::Clear() {
    m_dValue = 0;
    m_bEntering = FALSE;
    m_nErrorState = ErrorNone;
    m_nDecimals = 0;
    UpdateDisplay();
}

void COXCalculatorCtrl::ClearEntry() {
    if (m_bEntering)
        SetEntry(0, TRUE);
    else
        Clear();
}

void COXCalculatorCtrl::BinaryOperation(int nOperation) {
    if (m_bEntering)
        Compute();
    m_nPendingOperation = nOperation;
    // With nothing typed, the value is copied into the entry, so 5 × = multiplies 5 by itself and
    // gives 25.
    if (!m_bEntering)
        m_dEntry = m_dValue;
}

void COXCalculatorCtrl::UnaryOperation(int nOperation) {
    m_nPendingOperation = nOperation;
    // The operand is the typed entry, or the value when nothing is typed: square root on a value
    // of 16 leaves 4.
    if (!m_bEntering)
        m_dEntry = m_dValue;
    Compute();
    ResetOperations();
}

void COXCalculatorCtrl::Equals() {
    // Repeating = with nothing typed runs the last operation again with the entry kept from
    // before: 2 + 3 = = gives 5 and then 8.
    if (!m_bEntering && m_nPendingOperation == OpNone)
        m_nPendingOperation = m_nLastOperation;
    Compute();
    m_nPendingOperation = OpNone;
}

void COXCalculatorCtrl::FinishEntry() {
    // Completes an unfinished calculation, so the value holds what = would show. With nothing
    // pending and nothing typed it leaves the value as it is.
    if (m_nPendingOperation != OpNone || m_bEntering) {
        Compute();
        m_nPendingOperation = OpNone;
    }
}

void COXCalculatorCtrl::Compute() {
    // While an error is shown, nothing is computed until a method that resets the error state
    // runs, such as Clear or a new digit.
    if (m_nErrorState != ErrorNone)
        return;
    const double x = m_dEntry;
    double result = m_dValue;
    int error = ErrorNone;
    switch (m_nPendingOperation) {
    // With no operation, the entry simply becomes the value.
    case OpNone: result = x; break;
    case OpAdd: result = m_dValue + x; break;
    case OpSubtract: result = m_dValue - x; break;
    case OpMultiply: result = m_dValue * x; break;
    case OpDivide:
        if (x == 0)
            error = ErrorDivideByZero;
        else
            result = m_dValue / x;
        break;
    case OpModulo:
        if (x == 0)
            error = ErrorDivideByZero;
        else
            result = std::fmod(m_dValue, x);
        break;
    case OpPower: result = std::pow(m_dValue, x); break;
    case OpSine: result = std::sin(x); break;
    case OpCosine: result = std::cos(x); break;
    case OpTangent: result = std::tan(x); break;
    case OpHyperbolicTangent: result = std::tanh(x); break;
    case OpFactorial: {
        // The fraction is dropped, so 4.7! is computed as 4! = 24.
        const double n = std::trunc(x);
        if (n < 0) {
            error = ErrorInvalidInput;
            break;
        }
        // 171! is past the largest double: the loop stops as soon as the product is.
        result = 1;
        for (double k = 2; k <= n && std::isfinite(result); ++k)
            result *= k;
        break;
    }
    case OpLog10:
        if (x <= 0)
            error = ErrorInvalidInput;
        else
            result = std::log10(x);
        break;
    case OpLn:
        if (x <= 0)
            error = ErrorInvalidInput;
        else
            result = std::log(x);
        break;
    case OpReciprocal:
        if (x == 0)
            error = ErrorDivideByZero;
        else
            result = 1 / x;
        break;
    case OpSquareRoot:
        if (x < 0)
            error = ErrorInvalidInput;
        else
            result = std::sqrt(x);
        break;
    default: break;
    }
    // An overflow or a NaN, such as pow(-8, 0.5), is reported as invalid input instead of being
    // shown as a number.
    if (error == ErrorNone && !std::isfinite(result))
        error = ErrorInvalidInput;
    // On an error the value stays as it was, and only the error text is shown.
    if (error == ErrorNone)
        m_dValue = result;
    else
        m_nErrorState = error;
    // Recorded so that a later = with nothing pending can repeat this operation.
    m_nLastOperation = m_nPendingOperation;
    m_bEntering = FALSE;
    UpdateDisplay();
}

int COXCalculatorCtrl::SignificantDecimals(double x) {
    int point = 0, sign = 0;
    // _fcvt returns the digits rounded to 13 decimals with no point. Each trailing zero removes
    // one decimal: 2.5 gives "25000000000000", whose twelve trailing zeros leave 1.
    const CString digits = _fcvt(x, kMostDigits, &point, &sign);
    if (digits.IsEmpty())
        return 0;
    int decimals = kMostDigits;
    // The count stops at 0, so the extra zeros of an integer such as 100 cannot make it negative.
    for (int i = digits.GetLength() - 1; i >= 0 && decimals > 0 && digits[i] == '0'; --i)
        --decimals;
    return std::min(decimals, kMostDecimals);
}

CString COXCalculatorCtrl::FormatNumber(double x, int nDecimals, int nBase, char chSeparator) {
    CString text;
    switch (nBase) {
    // The other bases show the integer part as an unsigned 32-bit pattern, so any fraction is not
    // shown.
    case BaseHexadecimal: text.Format("%x", Wrap32(x)); return text;
    case BaseOctal: text.Format("%o", Wrap32(x)); return text;
    case BaseBinary: return BinaryDigits(Wrap32(x));
    default: break;
    }
    int point = 0, sign = 0;
    // _fcvt rounds to nDecimals and returns the digits without a point; point is the number of
    // digits that come before it.
    CString digits = _fcvt(x, std::max(nDecimals, 0), &point, &sign);
    // Zero shows as "0." with a period whatever the separator.
    if (digits.IsEmpty())
        return "0.";
    // Numbers below 1 get leading zeros until one digit comes before the separator. For 0.05 with
    // 2 decimals, the digits "5" with point -1 become "005" with point 1, shown as 0.05.
    while (point < 1) {
        digits.Insert(0, '0');
        ++point;
    }
    // The separator is always present, so 12 with no decimals shows as "12.".
    text = digits.Left(point) + chSeparator + digits.Mid(point);
    if (sign)
        text.Insert(0, '-');
    return text;
}

void COXCalculatorCtrl::EnableKeys() {
    const bool extended = m_nExtended != 0;
    // The scientific keys and the base combo follow the extended mode. Digits 2 to 9 are enabled
    // only below the radix, A to F only in extended hexadecimal, and the 0 and 1 keys are not
    // touched.
    auto enable = [this](UINT nID, bool bEnable) {
        if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
            pButton->EnableWindow(bEnable);
    };
    for (UINT nID : {26484u, 26485u, 26477u, 26476u, 26478u, 26479u, 26483u, 26481u})
        enable(nID, extended);
    m_comboBase.EnableWindow(extended);
    for (const CalculatorKey& key : kKeys)
        if (key.kind == KeyDigit && key.argument >= 2)
            enable(key.id, key.argument < 10 ? key.argument < Radix(m_nBase) : extended && m_nBase == BaseHexadecimal);
    // The pi and point keys work only in decimal.
    enable(26475, m_nBase == BaseDecimal);
    enable(26470, m_nBase == BaseDecimal);
}

void COXCalculatorCtrl::UpdateDisplay() {
    // The display text is kept even without a window, so that the number shown can be read.
    if (m_nErrorState != ErrorNone)
        m_sDisplay.LoadString(kErrorStrings[m_nErrorState]);
    else if (m_bEntering)
        m_sDisplay = FormatNumber(m_dEntry, m_nDecimals, m_nBase, m_chDecimalSeparator);
    else
        m_sDisplay = FormatNumber(m_dValue, SignificantDecimals(m_dValue), m_nBase, m_chDecimalSeparator);
    if (!::IsWindow(m_hWnd) || !::IsWindow(m_display.m_hWnd))
        return;
    const CString sDisplay = m_sDisplay;
    const int nBase = m_nBase;
    // UpdateData(TRUE) reads the controls back into the members, which would overwrite the new
    // display text and the base with what the controls still show. So both are saved first and
    // restored before UpdateData(FALSE) writes them out.
    UpdateData(TRUE);
    m_nBase = nBase;
    m_sDisplay = sDisplay;
    EnableKeys();
    UpdateData(FALSE);
}

// ---- COXCalculatorPopup --------------------------------------------------------------

BEGIN_MESSAGE_MAP(COXCalculatorPopup, CWnd)
    ON_COMMAND(IDOK, &COXCalculatorPopup::OnOK)
    ON_COMMAND(IDCANCEL, &COXCalculatorPopup::OnCancel)
END_MESSAGE_MAP()

COXCalculatorPopup::COXCalculatorPopup() = default;

COXCalculatorPopup::~COXCalculatorPopup() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL COXCalculatorPopup::Create(CWnd* pOwner, HBRUSH hbrBackground) {
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // Without a brush, the Win32 convention of system color index + 1 paints the button-face
    // color.
    wc.hbrBackground = hbrBackground ? hbrBackground : reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kPopupClassName;
    WNDCLASS existing;
    // The class is registered only once per instance, so later popups reuse the brush chosen at
    // the first registration.
    if (!::GetClassInfo(wc.hInstance, kPopupClassName, &existing) && !AfxRegisterClass(&wc))
        return FALSE;
    // The popup starts with zero size; Pick positions and sizes it.
    if (!CreateEx(kPopupExStyle, kPopupClassName, "", WS_POPUP, 0, 0, 0, 0, pOwner ? pOwner->m_hWnd : nullptr,
                  nullptr))
        return FALSE;
    CString sOK, sCancel;
    sOK.LoadString(kOKTextId);
    sCancel.LoadString(kCancelTextId);
    if (!m_calculator.Create(this) || !m_btnOK.Create(sOK, kPopupButtonStyle, CRect(), this, IDOK) ||
        !m_btnCancel.Create(sCancel, kPopupButtonStyle, CRect(), this, IDCANCEL)) {
        // If any child fails, the popup is destroyed, so a later Pick finds no window and returns
        // FALSE.
        DestroyWindow();
        return FALSE;
    }
    m_calculator.ShowWindow(SW_SHOW);
    // Set only when creation succeeds. PlacePopup uses it as the reference window when given an
    // empty rectangle.
    m_pOwner = pOwner;
    return TRUE;
}

void COXCalculatorPopup::Layout() {
    CRect calculator;
    m_calculator.GetWindowRect(calculator);
    const int w = calculator.Width(), h = calculator.Height();
    // Leaves 5-pixel margins and a row of two 24-pixel buttons 5 pixels below the calculator,
    // split at its middle. For a 200×150 calculator: OK is 5,160 to 100,184, Cancel is 110,160 to
    // 205,184, and the popup is 210×189 plus the frames.
    m_rectCalculator.SetRect(5, 5, 5 + w, 5 + h);
    const int middle = m_rectCalculator.CenterPoint().x;
    m_rectOK.SetRect(5, h + 10, middle - 5, h + 34);
    m_rectCancel.SetRect(middle + 5, h + 10, 5 + w, h + 34);
    m_rectPopup.SetRect(0, 0, w + 10 + 2 * ::GetSystemMetrics(SM_CXDLGFRAME),
                        h + 39 + 2 * ::GetSystemMetrics(SM_CYDLGFRAME));
}

BOOL COXCalculatorPopup::PlacePopup(UINT nPlacement, CRect rectParent, CSize offset, CRect& rectPopup) {
    if (!::IsWindow(m_hWnd) || nPlacement > 7)
        return FALSE;
    Layout();
    CRect work;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int W = m_rectPopup.Width(), H = m_rectPopup.Height();
    // A popup larger than the work area cannot be placed at all.
    if (work.Width() < W || work.Height() < H)
        return FALSE;
    CRect ref = rectParent;
    // An empty rectangle means the rectangle of the owner's window, or of the parent's when there
    // is no owner.
    if (ref.IsRectEmpty()) {
        CWnd* pRef = m_pOwner ? m_pOwner : GetParent();
        if (pRef)
            pRef->GetWindowRect(ref);
    }
    const int dx = offset.cx, dy = offset.cy;
    const int leftOf = ref.left - W - dx, rightOf = ref.right + dx;
    const int above = ref.top - H - dy, below = ref.bottom + dy;
    int x = 0, y = 0;
    bool horizontal = true;
    // 0 and 1 place the popup left or right of the reference, aligned to its top; 4 and 5 do the
    // same aligned to its bottom. 2 and 6 place it above, aligned to the left or right edge, and 3
    // and 7 below. The offset moves the popup away from the reference and inward along the aligned
    // edge.
    switch (nPlacement) {
    case 0: x = leftOf; y = ref.top + dy; break;
    case 1: x = rightOf; y = ref.top + dy; break;
    case 2: x = ref.left + dx; y = above; horizontal = false; break;
    case 3: x = ref.left + dx; y = below; horizontal = false; break;
    case 4: x = leftOf; y = ref.bottom - H - dy; break;
    case 5: x = rightOf; y = ref.bottom - H - dy; break;
    case 6: x = ref.right - W - dx; y = above; horizontal = false; break;
    default: x = ref.right - W - dx; y = below; horizontal = false; break;
    }
    // The first side, else the opposite one; neither fitting, no place.
    const auto fitsX = [&](int left) { return left >= work.left && left + W <= work.right; };
    const auto fitsY = [&](int top) { return top >= work.top && top + H <= work.bottom; };
    if (horizontal && !fitsX(x)) {
        x = x == leftOf ? rightOf : leftOf;
        if (!fitsX(x))
            return FALSE;
    } else if (!horizontal && !fitsY(y)) {
        // For example, placement 7 under an edit near the bottom of the screen flips to above it.
        y = y == above ? below : above;
        if (!fitsY(y))
            return FALSE;
    }
    // Shifted into the work area along the other direction.
    x = std::clamp(x, static_cast<int>(work.left), static_cast<int>(work.right) - W);
    y = std::clamp(y, static_cast<int>(work.top), static_cast<int>(work.bottom) - H);
    rectPopup.SetRect(x, y, x + W, y + H);
    return TRUE;
}

BOOL COXCalculatorPopup::IsInside(HWND hWnd) const {
    // The walk goes up through owners and parents for at most 64 steps, so a window counts as
    // inside when the popup is itself, an ancestor or an owner. For a window that MFC maps
    // permanently, the MFC owner is followed.
    for (int depth = 0; hWnd && depth < 64; ++depth) {
        if (hWnd == m_hWnd)
            return TRUE;
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd && pWnd->GetOwner())
            hWnd = pWnd->GetOwner()->m_hWnd;
        else
            hWnd = (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hWnd) : ::GetWindow(hWnd, GW_OWNER);
    }
    return FALSE;
}

void COXCalculatorPopup::OnOK() {
    m_calculator.FinishEntry();
    m_nResult = Accepted;
}

void COXCalculatorPopup::OnCancel() { m_nResult = Cancelled; }

BOOL COXCalculatorPopup::Pick(double dValue, UINT nPlacement, CRect rectParent, CSize offset) {
    CRect rect;
    if (!PlacePopup(nPlacement, rectParent, offset, rect))
        return FALSE;
    SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
    m_calculator.MoveWindow(m_rectCalculator);
    m_btnOK.MoveWindow(m_rectOK);
    m_btnCancel.MoveWindow(m_rectCancel);
    ShowWindow(SW_SHOWNA);
    m_calculator.SetFocus();
    m_calculator.SetEntry(dValue, TRUE);
    m_calculator.ResetOperations();
    m_nResult = Running;

    // The pick ends as cancelled when the focus or the activation leaves the popup, on a
    // click outside it, on a cancel-mode request or a message-loop error; a quit request
    // ends it and is posted again for the program's own loop.
    const HWND active = ::GetActiveWindow();
    const HWND self = m_hWnd;
    MSG msg{};
    while (m_nResult == Running) {
        const HWND focus = ::GetFocus();
        // This is checked before each message. If focus moves elsewhere or another window becomes
        // active, the loop ends with m_nResult still Running, so the pick is not accepted.
        if ((focus != m_hWnd && (!focus || !IsInside(focus))) || ::GetActiveWindow() != active)
            break;
        if (!GetPopupMessage(msg))
            break;
        // Enter and Escape are handled here before the calculator sees them, because its
        // PreTranslateMessage would only dispatch them.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
            OnOK();
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            OnCancel();
            continue;
        }
        const bool buttonDown = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                                msg.message == WM_MBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                                msg.message == WM_NCRBUTTONDOWN || msg.message == WM_NCMBUTTONDOWN;
        if (buttonDown && !IsInside(msg.hwnd))
            break;
        if (!m_calculator.PreTranslateMessage(&msg))
            ::DispatchMessage(&msg);
        // A handler may destroy the popup during dispatch. The saved handle is checked so that no
        // member is used after that.
        if (!::IsWindow(self))
            return FALSE;
    }
    // The window is hidden, not destroyed, so the next Pick can reuse it.
    ShowWindow(SW_HIDE);
    return m_nResult == Accepted;
}

// ---- COXCalculatorEdit ----------------------------------------------------------------

IMPLEMENT_DYNCREATE(COXCalculatorEdit, COXNumericEdit)

COXCalculatorEdit::COXCalculatorEdit() = default;
COXCalculatorEdit::~COXCalculatorEdit() = default;

BOOL COXCalculatorEdit::InitializeDropEdit() { return m_popup.Create(this, nullptr); }

void COXCalculatorEdit::OnDropButton() {
    // An alignment of 1 gives placement 3, below and aligned left; any other alignment gives 7,
    // below and aligned right.
    const UINT nPlacement = GetButtonAlignment() == 1 ? 3 : 7;
    const HWND self = m_hWnd;
    // The empty rectangle makes PlacePopup use the owner, which is this edit.
    if (m_popup.Pick(GetValue(), nPlacement, CRect(), CSize(0, 0)))
        SetValue(m_popup.GetValue());
    // The edit may be destroyed during the popup's loop, so its saved handle is checked before
    // focus is set.
    if (::IsWindow(self))
        SetFocus();
}
