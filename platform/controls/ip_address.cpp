/*
 * Builds the IP address control out of four child edit boxes, each subclassed with FieldProc,
 * which reach the shared state through their parent. FieldProc filters typing and moves the focus
 * between fields on dots, full fields, arrows and Backspace. When a field the user typed into
 * loses the focus, LeaveField clamps it to its range and sends IPN_FIELDCHANGED. The parent
 * procedure passes the fields' EN_CHANGE on as its own, while EN_SETFOCUS and EN_KILLFOCUS go out
 * only when the focus enters or leaves the group of fields as a whole. Addresses are read and
 * written as four bytes with the first field highest, and a blank field reads as zero.
 */
#include "platform/controls/ip_address.h"

#include <algorithm>
#include <string>

#include "platform/controls/control_support.h"
#include "platform/controls/edit.h"
#include "platform/controls/unicode_format.h"

namespace corvale::controls {

namespace {

constexpr int kFieldCount = 4;
constexpr int kFieldDigits = 3;
// Pixel gap between fields, where Paint draws each dot.
constexpr int kDotWidth = 6;
constexpr int kNoField = -1;
// Also the iValue sent for an empty field, matching NMIPADDRESS.
constexpr int kBlank = -1;
constexpr int kFirstFieldId = 1;

struct IpAddressState {
    HWND fields[kFieldCount] = {};
    // The edit class's own procedure, saved in CreateFields and called for all four fields.
    WNDPROC editProc = nullptr;
    // Each field's inclusive range, 0 to 255 until IPM_SETRANGE narrows it.
    int low[kFieldCount] = {0, 0, 0, 0};
    int high[kFieldCount] = {255, 255, 255, 255};
    bool edited[kFieldCount] = {};  // typed into since the field was entered
    bool settingText = false;       // our own writes are no user's change
    HWND focusCameFrom = nullptr;   // where the focus was before the control passed it on
    HFONT font = nullptr;
};

IpAddressState* ControlStateOfField(HWND field) { return StateOf<IpAddressState>(GetParent(field)); }

// A null window is never a field, so focus coming from or going to no window gives kNoField.
int FieldIndex(const IpAddressState* s, HWND window) {
    for (int i = 0; i < kFieldCount; ++i)
        if (window && s->fields[i] == window)
            return i;
    return kNoField;
}

std::string FieldText(HWND field) {
    char text[16] = {};
    GetWindowTextA(field, text, sizeof(text));
    return text;
}

// The field's number, or kBlank.
int FieldValue(HWND field) {
    std::string text = FieldText(field);
    // Pasted text may hold anything: only its leading digits count.
    int value = kBlank;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Capped at 1000 so a long run of digits cannot overflow; such a value lies above every
        // range, whose ends are bytes. "0300" reads 300, "12a" reads 12, and "" or "x" reads
        // kBlank.
        value = std::min(1000, (value == kBlank ? 0 : value * 10) + (c - '0'));
    }
    return value;
}

void WriteField(IpAddressState* s, int index, int value) {
    std::string text = value == kBlank ? std::string() : std::to_string(value);
    // Equal text is not written again; settingText marks the write so the parent's WM_COMMAND does
    // not count the resulting change as typing.
    if (FieldText(s->fields[index]) == text)
        return;
    s->settingText = true;
    SetWindowTextA(s->fields[index], text.c_str());
    s->settingText = false;
}

int ClampToRange(const IpAddressState* s, int index, int value) {
    // Blank stays blank; with a range of 10 to 200, 5 becomes 10 and 300 becomes 200.
    return value == kBlank ? kBlank : std::clamp(value, s->low[index], s->high[index]);
}

// An end of -1 selects all of the field's text; a start and end past the text put the caret after
// its last digit.
void EnterField(IpAddressState* s, int index, int selStart, int selEnd) {
    SetFocus(s->fields[index]);
    SendMessageA(s->fields[index], EM_SETSEL, static_cast<WPARAM>(selStart), selEnd);
}

// Leaving a field the user typed into: its value is brought into the field's range and
// the parent, told of it, may change it once more.
void LeaveField(HWND hwnd, IpAddressState* s, int index) {
    if (!s->edited[index])
        return;
    s->edited[index] = false;
    NMIPADDRESS info{};
    info.iField = index;
    info.iValue = ClampToRange(s, index, FieldValue(s->fields[index]));
    // The parent may change iValue during the notification: a negative answer blanks the field and
    // anything else is clamped again. With range 0 to 255 and 300 typed, 255 is sent; if the
    // parent answers 400, the field shows 255.
    NotifyParent(hwnd, &info.hdr, IPN_FIELDCHANGED);
    WriteField(s, index, ClampToRange(s, index, info.iValue < 0 ? kBlank : info.iValue));
}

void Layout(HWND hwnd, IpAddressState* s) {
    RECT client = ClientRectOf(hwnd);
    // Fields share the width left after three dot gaps: a 130-pixel client gives (130 - 18) / 4 =
    // 28 pixels per field, at x = 0, 34, 68 and 102.
    int fieldWidth = std::max(0, (client.right - (kFieldCount - 1) * kDotWidth) / kFieldCount);
    // One line of the font plus 2 pixels, no taller than the client, centred vertically.
    int height = std::min<int>(client.bottom, FontHeight(FontOrDefault(s->font)) + 2);
    int top = (client.bottom - height) / 2;
    for (int i = 0; i < kFieldCount; ++i)
        MoveWindow(s->fields[i], i * (fieldWidth + kDotWidth), top, fieldWidth, height, TRUE);
}

void Paint(HWND hwnd, IpAddressState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    bool enabled = IsWindowEnabled(hwnd);
    FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    DcFont font(dc, FontOrDefault(s->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // One dot after each field but the last, placed from the field's actual position so it follows
    // Layout.
    for (int i = 0; i + 1 < kFieldCount; ++i) {
        RECT field{};
        GetWindowRect(s->fields[i], &field);
        POINT rightEdge{field.right, field.top};
        ScreenToClient(hwnd, &rightEdge);
        RECT dot{rightEdge.x, 0, rightEdge.x + kDotWidth, client.bottom};
        DrawTextA(dc, ".", 1, &dot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

// True only for an empty selection at position 0; a selection that merely starts there does not
// count.
bool CaretAtStart(HWND field) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start == 0 && end == 0;
}

// True only for an empty selection at the end of the text.
bool CaretAtEnd(HWND field) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    DWORD length = static_cast<DWORD>(GetWindowTextLengthA(field));
    return start == end && end == length;
}

// Typing in a field: digits go in, a dot or a full field moves on, a backspace at the
// start moves back; nothing else is taken.
LRESULT FieldChar(HWND field, IpAddressState* s, int index, WPARAM ch, LPARAM lParam) {
    if (ch == '.') {
        // A dot typed into an empty field or into the last field is swallowed.
        if (index + 1 < kFieldCount && !FieldText(field).empty())
            EnterField(s, index + 1, 0, -1);
        return 0;
    }
    if (ch == VK_BACK && index > 0 && CaretAtStart(field)) {
        // Going back puts the caret after the previous field's last digit.
        EnterField(s, index - 1, kFieldDigits + 1, kFieldDigits + 1);
        return 0;
    }
    if (ch == VK_BACK)
        return CallWindowProcA(s->editProc, field, WM_CHAR, ch, lParam);
    if (ch < '0' || ch > '9')
        return 0;
    LRESULT result = CallWindowProcA(s->editProc, field, WM_CHAR, ch, lParam);
    // The focus moves on, with the next field's text all selected, only when the typed digit fills
    // the field and the caret is at its end.
    if (index + 1 < kFieldCount && FieldText(field).size() == static_cast<size_t>(kFieldDigits) && CaretAtEnd(field))
        EnterField(s, index + 1, 0, -1);
    return result;
}

LRESULT CALLBACK FieldProc(HWND field, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND control = GetParent(field);
    IpAddressState* s = ControlStateOfField(field);
    int index = s ? FieldIndex(s, field) : kNoField;
    // Messages that come before the field is recorded or the edit procedure is saved get default
    // handling.
    if (!s || index == kNoField || !s->editProc)
        return DefWindowProcA(field, msg, wParam, lParam);
    WNDPROC editProc = s->editProc;
    switch (msg) {
    case WM_CHAR: return FieldChar(field, s, index, wParam, lParam);
    case WM_KEYDOWN:
        // Right at the end of a field enters the next field with the caret at its start; Left at
        // the start enters the previous field at its end.
        if (wParam == VK_RIGHT && index + 1 < kFieldCount && CaretAtEnd(field)) {
            EnterField(s, index + 1, 0, 0);
            return 0;
        }
        if (wParam == VK_LEFT && index > 0 && CaretAtStart(field)) {
            EnterField(s, index - 1, kFieldDigits + 1, kFieldDigits + 1);
            return 0;
        }
        break;
    case WM_SETFOCUS: {
        // The edit box takes the focus first. EN_SETFOCUS then goes out only when the focus came
        // from outside the four fields; when the parent handed it on, wParam names the parent, so
        // the window saved in focusCameFrom is tested instead.
        LRESULT result = CallWindowProcA(editProc, field, msg, wParam, lParam);
        HWND previous = reinterpret_cast<HWND>(wParam);
        if (previous == control)
            previous = s->focusCameFrom;
        if (FieldIndex(s, previous) == kNoField)
            NotifyCommand(control, EN_SETFOCUS);
        return result;
    }
    case WM_KILLFOCUS: {
        LRESULT result = CallWindowProcA(editProc, field, msg, wParam, lParam);
        // The field's value is settled first. EN_KILLFOCUS is sent only when the focus goes to
        // neither another field nor the control itself.
        LeaveField(control, s, index);
        HWND next = reinterpret_cast<HWND>(wParam);
        if (FieldIndex(s, next) == kNoField && next != control)
            NotifyCommand(control, EN_KILLFOCUS);
        return result;
    }
    default: break;
    }
    return CallWindowProcA(editProc, field, msg, wParam, lParam);
}

void CreateFields(HWND hwnd, IpAddressState* s, HINSTANCE instance) {
    for (int i = 0; i < kFieldCount; ++i) {
        // Child ids run from 1 to 4, and each box is limited to three characters.
        s->fields[i] = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_CENTER, 0, 0, 0, 0, hwnd,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstFieldId + i)), instance,
                                       nullptr);
        SendMessageA(s->fields[i], EM_LIMITTEXT, kFieldDigits, 0);
        // Each call answers the box's previous procedure, the edit class's, so one saved value
        // serves all four fields.
        s->editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(s->fields[i], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FieldProc)));
    }
    Layout(hwnd, s);
}

// Answers how many fields are not blank, and writes the packed address when a pointer is given.
// Fields reading 192, 168, blank and 5 give 0xC0A80005 and 3.
LRESULT GetAddress(const IpAddressState* s, DWORD* address) {
    DWORD packed = 0;
    int filled = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        int value = ClampToRange(s, i, FieldValue(s->fields[i]));
        if (value != kBlank)
            ++filled;
        packed = (packed << 8) | static_cast<DWORD>(value == kBlank ? 0 : value & 0xff);
    }
    if (address)
        *address = packed;
    return filled;
}

LRESULT FocusField(IpAddressState* s, WPARAM requested) {
    int index = 0;
    // A field number from 0 to 3 is taken as it is. For a larger value, the scan from the last
    // field down leaves the lowest blank one: blanks at 1 and 3 pick 1.
    if (requested < static_cast<WPARAM>(kFieldCount)) {
        index = static_cast<int>(requested);
    } else {
        // Past the last field: the first blank one, else the first.
        for (int i = kFieldCount - 1; i >= 0; --i)
            if (FieldValue(s->fields[i]) == kBlank)
                index = i;
    }
    EnterField(s, index, 0, -1);
    return 0;
}

}  // namespace

LRESULT CALLBACK IpAddressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    IpAddressState* s = AttachedState<IpAddressState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    // The fields are created while the control is being created, with its module instance.
    case WM_CREATE: CreateFields(hwnd, s, reinterpret_cast<const CREATESTRUCTA*>(lParam)->hInstance); return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<IpAddressState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SIZE: Layout(hwnd, s); return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // Each field gets the font, then the fields are laid out again because their height
        // follows the font.
        for (HWND field : s->fields)
            SendMessageA(field, WM_SETFONT, wParam, lParam);
        Layout(hwnd, s);
        // Repaints only when the sender asked for it with a non-zero lParam.
        if (lParam)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
        // Every field follows the control's state, and the repaint draws the dots in the matching
        // colour.
        for (HWND field : s->fields)
            EnableWindow(field, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // focusCameFrom holds a value only during EnterField, so the field's WM_SETFOCUS, sent
        // from inside SetFocus, can tell where the focus really came from.
        s->focusCameFrom = reinterpret_cast<HWND>(wParam);
        EnterField(s, 0, 0, -1);
        s->focusCameFrom = nullptr;
        return 0;
    case WM_COMMAND:
        // The fields' focus is reported by their own procedure, which knows where it goes.
        if (HIWORD(wParam) == EN_CHANGE && !s->settingText) {
            // A user's change marks its field for LeaveField and is passed on as the control's own
            // EN_CHANGE.
            int index = FieldIndex(s, reinterpret_cast<HWND>(lParam));
            if (index != kNoField)
                s->edited[index] = true;
            NotifyCommand(hwnd, EN_CHANGE);
        }
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: return ForwardChildColorRequest(hwnd, msg, wParam, lParam);
    case IPM_CLEARADDRESS:
        for (int i = 0; i < kFieldCount; ++i)
            WriteField(s, i, kBlank);
        return 0;
    case IPM_SETADDRESS: {
        DWORD address = static_cast<DWORD>(lParam);
        for (int i = 0; i < kFieldCount; ++i)
            WriteField(s, i, static_cast<int>((address >> (8 * (kFieldCount - 1 - i))) & 0xff));
        return TRUE;
    }
    case IPM_GETADDRESS: return GetAddress(s, reinterpret_cast<DWORD*>(lParam));
    case IPM_SETRANGE: {
        // The low end is in the low byte, as MAKEIPRANGE builds it. A bad field number, or a low
        // end above the high end, is refused with FALSE and changes nothing; the field's current
        // text is not clamped until it is read or edited.
        int low = LOBYTE(LOWORD(lParam));
        int high = HIBYTE(LOWORD(lParam));
        if (wParam >= static_cast<WPARAM>(kFieldCount) || low > high)
            return FALSE;
        s->low[wParam] = low;
        s->high[wParam] = high;
        return TRUE;
    }
    case IPM_SETFOCUS: return FocusField(s, wParam);
    case IPM_ISBLANK:
        // A field counts as blank when its text starts with no digit.
        return std::all_of(std::begin(s->fields), std::end(s->fields),
                           [](HWND field) { return FieldValue(field) == kBlank; });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// With these class styles the whole control repaints on a resize, so the dots are redrawn where
// the fields now sit.
void RegisterIpAddressClass() { RegisterControlClass(WC_IPADDRESS, IpAddressProc, CS_HREDRAW | CS_VREDRAW); }

}  // namespace corvale::controls
