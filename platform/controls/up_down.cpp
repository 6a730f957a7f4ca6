#include "platform/controls/up_down.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"

namespace corvale::controls {

namespace {

constexpr int kDefaultWidth = 16;
constexpr const char* kBuddyProperty = "CorvaleUpDownOfBuddy";
constexpr const char* kBuddyProcProperty = "CorvaleUpDownBuddyProc";

struct UpDownState {
    // The range starts upside down (100 at the bottom, 0 at the top), as it always has.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    int pressed = 0;  // +1 the up arrow, -1 the down arrow, 0 none
    // Whether the buddy shows the number: taken at creation, later style changes aside.
    bool setsBuddyInt = false;
    // How far a step goes after how many seconds held; the first applies to a key or click.
    std::vector<UDACCEL> accels = {{0, 1}};
};

bool IsHorizontal(HWND hwnd) { return (StyleOf(hwnd) & UDS_HORZ) != 0; }

std::string Format(HWND hwnd, const UpDownState* s, int value) {
    if (s->base == 16) {
        char text[16];
        snprintf(text, sizeof(text), "0x%04X", static_cast<unsigned>(value) & 0xFFFFu);
        return text;
    }
    std::string digits = std::to_string(std::abs(static_cast<long long>(value)));
    bool grouped = !(StyleOf(hwnd) & UDS_NOTHOUSANDS);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (grouped && i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// An edit buddy holds the number as text, whether or not the control writes it there.
bool HasEditBuddy(const UpDownState* s) {
    char name[16] = {};
    if (!s->buddy || !GetClassNameA(s->buddy, name, sizeof(name)))
        return false;
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "edit";
}

// Reads the buddy's number; false when its text is not one.
bool ReadBuddy(const UpDownState* s, int* value) {
    char text[64] = {};
    GetWindowTextA(s->buddy, text, sizeof(text));
    std::string digits;
    for (const char* p = text; *p; ++p)
        if (*p != ',' && *p != ' ')
            digits += *p;
    if (digits.empty())
        return false;
    char* end = nullptr;
    long parsed = std::strtol(digits.c_str(), &end, s->base == 16 ? 16 : 10);
    if (*end)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

void ShowInBuddy(HWND hwnd, UpDownState* s) {
    if (s->buddy && s->setsBuddyInt)
        SetWindowTextA(s->buddy, Format(hwnd, s, s->pos).c_str());
}

int Clamp(const UpDownState* s, int value) {
    return std::clamp(value, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
}

// Takes the number in an edit buddy as the position, held to the range; false when the
// text is no number (the position stays) or one outside the range.
bool ReadBackPosition(UpDownState* s) {
    if (!HasEditBuddy(s))
        return true;
    int typed = 0;
    if (!ReadBuddy(s, &typed))
        return false;
    s->pos = Clamp(s, typed);
    return s->pos == typed;
}

// One step towards the upper end (+1) or the lower end (-1), as the user asks it, by the
// first acceleration's increment.
void Step(HWND hwnd, UpDownState* s, int direction) {
    ReadBackPosition(s);
    int increment = s->accels.empty() ? 1 : static_cast<int>(s->accels.front().nInc);
    int delta = (s->upper >= s->lower ? 1 : -1) * direction * increment;
    NMUPDOWN info{};
    info.iPos = s->pos;
    info.iDelta = delta;
    if (NotifyParent(hwnd, &info.hdr, UDN_DELTAPOS))
        return;
    int next = s->pos + info.iDelta;
    int low = std::min(s->lower, s->upper);
    int high = std::max(s->lower, s->upper);
    if (next < low || next > high) {
        if (!(StyleOf(hwnd) & UDS_WRAP))
            next = Clamp(s, next);
        else
            next = next < low ? high : low;
    }
    if (next == s->pos)
        return;
    s->pos = next;
    ShowInBuddy(hwnd, s);
    NotifyClientEvent(hwnd, EVENT_OBJECT_VALUECHANGE);
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, IsHorizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(hwnd));
}

void EndScroll(HWND hwnd) {
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, IsHorizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                     reinterpret_cast<LPARAM>(hwnd));
}

// The up and down arrow keys, pressed in the control or in its buddy, step a control
// with UDS_ARROWKEYS; false for any other key.
bool ArrowKey(HWND hwnd, UpDownState* s, WPARAM key) {
    if ((key != VK_UP && key != VK_DOWN) || !(StyleOf(hwnd) & UDS_ARROWKEYS) || !IsWindowEnabled(hwnd))
        return false;
    Step(hwnd, s, key == VK_UP ? 1 : -1);
    EndScroll(hwnd);
    return true;
}

LRESULT CALLBACK BuddyProc(HWND buddy, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND upDown = static_cast<HWND>(GetPropA(buddy, kBuddyProperty));
    WNDPROC next = reinterpret_cast<WNDPROC>(GetPropA(buddy, kBuddyProcProperty));
    if (msg == WM_KEYDOWN && upDown) {
        if (UpDownState* s = StateOf<UpDownState>(upDown); s && ArrowKey(upDown, s, wParam))
            return 0;
    }
    if (msg == WM_NCDESTROY) {
        RemovePropA(buddy, kBuddyProperty);
        RemovePropA(buddy, kBuddyProcProperty);
        SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
    }
    return next ? CallWindowProcA(next, buddy, msg, wParam, lParam) : DefWindowProcA(buddy, msg, wParam, lParam);
}

// Gives the buddy's arrow keys back when the control lets the buddy go or goes itself;
// a buddy subclassed again since keeps its chain and only forgets the control.
void ReleaseBuddy(HWND hwnd, UpDownState* s) {
    HWND buddy = s->buddy;
    if (!buddy || GetPropA(buddy, kBuddyProperty) != hwnd)
        return;
    if (GetWindowLongPtrA(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc)) {
        SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(buddy, kBuddyProcProperty)));
        RemovePropA(buddy, kBuddyProcProperty);
    }
    RemovePropA(buddy, kBuddyProperty);
}

// Places the arrows against the buddy's side and narrows the buddy to make room.
void AttachBuddy(HWND hwnd, UpDownState* s, HWND buddy) {
    if (buddy != s->buddy)
        ReleaseBuddy(hwnd, s);
    s->buddy = buddy;
    if (!buddy)
        return;
    DWORD style = StyleOf(hwnd);
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        RECT r{};
        GetWindowRect(buddy, &r);
        HWND parent = GetParent(hwnd);
        POINT topLeft{r.left, r.top};
        POINT bottomRight{r.right, r.bottom};
        ScreenToClient(parent, &topLeft);
        ScreenToClient(parent, &bottomRight);
        RECT own{};
        GetWindowRect(hwnd, &own);
        int width = own.right > own.left ? own.right - own.left : kDefaultWidth;
        int height = bottomRight.y - topLeft.y;
        if (style & UDS_ALIGNRIGHT) {
            MoveWindow(buddy, topLeft.x, topLeft.y, bottomRight.x - topLeft.x - width + 2, height, TRUE);
            MoveWindow(hwnd, bottomRight.x - width, topLeft.y, width, height, TRUE);
        } else {
            MoveWindow(buddy, topLeft.x + width - 2, topLeft.y, bottomRight.x - topLeft.x - width + 2, height, TRUE);
            MoveWindow(hwnd, topLeft.x, topLeft.y, width, height, TRUE);
        }
    }
    // The arrow keys in the buddy step the control that has it now.
    if (style & UDS_ARROWKEYS) {
        if (!GetPropA(buddy, kBuddyProcProperty)) {
            LONG_PTR previous = SetWindowLongPtrA(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
            SetPropA(buddy, kBuddyProcProperty, reinterpret_cast<HANDLE>(previous));
        }
        SetPropA(buddy, kBuddyProperty, hwnd);
    }
    ShowInBuddy(hwnd, s);
}

// +1 for the up (or right) arrow, -1 for the other.
int ArrowAt(HWND hwnd, POINT p) {
    RECT client = ClientRectOf(hwnd);
    if (IsHorizontal(hwnd))
        return p.x >= client.right / 2 ? 1 : -1;
    return p.y < client.bottom / 2 ? 1 : -1;
}

void Paint(HWND hwnd, UpDownState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    bool disabled = !IsWindowEnabled(hwnd);
    if (IsHorizontal(hwnd)) {
        int middle = client.right / 2;
        look::ArrowButton(dc, RECT{0, 0, middle, client.bottom}, look::Arrow::Left, s->pressed == -1, disabled);
        look::ArrowButton(dc, RECT{middle, 0, client.right, client.bottom}, look::Arrow::Right, s->pressed == 1,
                          disabled);
        return;
    }
    int middle = client.bottom / 2;
    look::ArrowButton(dc, RECT{0, 0, client.right, middle}, look::Arrow::Up, s->pressed == 1, disabled);
    look::ArrowButton(dc, RECT{0, middle, client.right, client.bottom}, look::Arrow::Down, s->pressed == -1,
                      disabled);
}

LRESULT GetPosition(UpDownState* s, BOOL* error) {
    bool failed = !ReadBackPosition(s);
    if (error)
        *error = failed;
    return s->pos;
}

// The arrows keep their standard thickness across: a vertical control its width, a
// horizontal one its height, whatever the creator asked for.
void TakeStandardThickness(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    int width = r.right - r.left;
    int height = r.bottom - r.top;
    if (IsHorizontal(hwnd))
        height = GetSystemMetrics(SM_CYHSCROLL);
    else
        width = GetSystemMetrics(SM_CXVSCROLL);
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    UpDownState* s = AttachedState<UpDownState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        s->setsBuddyInt = (StyleOf(hwnd) & UDS_SETBUDDYINT) != 0;
        // Notifications go in the character set the parent asks for.
        if (HWND parent = GetParent(hwnd))
            UnicodeFormatMessage(hwnd, CCM_SETUNICODEFORMAT,
                                 SendMessageA(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY) ==
                                     NFR_UNICODE);
        TakeStandardThickness(hwnd);
        if (StyleOf(hwnd) & UDS_AUTOBUDDY)
            AttachBuddy(hwnd, s, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_DESTROY: ReleaseBuddy(hwnd, s); return 0;
    case WM_NCDESTROY: DetachState<UpDownState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click on the arrows puts the focus in the buddy, where the number is typed.
        if (s->buddy && GetFocus() != s->buddy)
            SetFocus(s->buddy);
        SetCapture(hwnd);
        s->pressed = ArrowAt(hwnd, PointFromLParam(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        Step(hwnd, s, s->pressed);
        return 0;
    case WM_KEYDOWN:
        if (ArrowKey(hwnd, s, wParam))
            return 0;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd) {
            ReleaseCapture();
            s->pressed = 0;
            InvalidateRect(hwnd, nullptr, FALSE);
            EndScroll(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        s->pressed = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case UDM_SETRANGE:
        s->upper = static_cast<short>(LOWORD(lParam));
        s->lower = static_cast<short>(HIWORD(lParam));
        s->pos = Clamp(s, s->pos);
        return 0;
    case UDM_GETRANGE: return MAKELRESULT(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
        s->lower = static_cast<int>(wParam);
        s->upper = static_cast<int>(lParam);
        s->pos = Clamp(s, s->pos);
        return 0;
    case UDM_GETRANGE32:
        if (INT* out = PointerArgument<INT>(static_cast<LPARAM>(wParam)))
            *out = s->lower;
        if (INT* out = PointerArgument<INT>(lParam))
            *out = s->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int previous = s->pos;
        int wanted = msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
        s->pos = Clamp(s, wanted);
        // The buddy is written only when the number changes: what the user typed stays.
        if (s->pos != previous)
            ShowInBuddy(hwnd, s);
        // Announced even when the position was held where it was.
        NotifyClientEvent(hwnd, EVENT_OBJECT_VALUECHANGE);
        return previous;
    }
    case UDM_GETPOS: {
        BOOL error = FALSE;
        LRESULT pos = GetPosition(s, &error);
        return MAKELRESULT(static_cast<WORD>(pos), error ? 1 : 0);
    }
    case UDM_GETPOS32: return GetPosition(s, PointerArgument<BOOL>(lParam));
    case UDM_SETBUDDY: {
        HWND previous = s->buddy;
        HWND buddy = reinterpret_cast<HWND>(wParam);
        AttachBuddy(hwnd, s, IsWindow(buddy) ? buddy : nullptr);
        return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16)
            return 0;
        int previous = s->base;
        s->base = static_cast<int>(wParam);
        ShowInBuddy(hwnd, s);
        return previous;
    }
    case UDM_GETBASE: return s->base;
    case UDM_SETACCEL: {
        const UDACCEL* given = PointerArgument<UDACCEL>(lParam);
        if (wParam == 0 || !given)
            return FALSE;
        s->accels.assign(given, given + wParam);
        return TRUE;
    }
    case UDM_GETACCEL: {
        // Copies as many as fit and answers how many there are.
        if (UDACCEL* out = PointerArgument<UDACCEL>(lParam))
            std::copy_n(s->accels.begin(), std::min(s->accels.size(), static_cast<size_t>(wParam)), out);
        return static_cast<LRESULT>(s->accels.size());
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterUpDownClass() { RegisterControlClass(UPDOWN_CLASS, UpDownProc, CS_HREDRAW | CS_VREDRAW); }

}  // namespace corvale::controls
