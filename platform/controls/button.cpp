#include "platform/controls/button.h"

#include <string>

#include "platform/controls/classic_look.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/control_support.h"

namespace corvale::controls {

namespace {

struct ButtonState {
    UINT state = BST_UNCHECKED;  // check bits, BST_PUSHED, BST_FOCUS
    HFONT font = nullptr;
    HANDLE image = nullptr;
    bool tracking = false;  // the mouse went down on the button and is held
    bool spaceDown = false;
};

UINT KindOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

bool IsCheckKind(UINT kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadioKind(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsPushKind(UINT kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX; }

std::string TextOf(HWND hwnd) {
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

UINT TextFormat(DWORD style, bool pushLike) {
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= pushLike ? DT_CENTER : DT_LEFT; break;
    }
    if (!(style & BS_MULTILINE)) {
        switch (style & BS_VCENTER) {
        case BS_TOP: format |= DT_TOP; break;
        case BS_BOTTOM: format |= DT_BOTTOM; break;
        default: format |= DT_VCENTER; break;
        }
    }
    return format;
}

void Repaint(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
    UINT next = pushed ? (s->state | BST_PUSHED) : (s->state & ~BST_PUSHED);
    if (next == s->state)
        return;
    s->state = next;
    Repaint(hwnd);
    // Only buttons that ask for notifications (and the old user buttons) report it.
    if ((StyleOf(hwnd) & BS_NOTIFY) || KindOf(hwnd) == BS_USERBUTTON)
        NotifyCommand(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}



void SetCheck(HWND hwnd, ButtonState* s, UINT check) {
    UINT kind = KindOf(hwnd);
    if (!IsCheckKind(kind) && !IsRadioKind(kind))
        return;
    if (check == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        check = BST_CHECKED;
    UINT next = (s->state & ~(BST_CHECKED | BST_INDETERMINATE)) | (check & 3);
    if (next == s->state)
        return;
    s->state = next;
    // A checked radio button is the one the group's Tab stop lands on.
    if (IsRadioKind(kind)) {
        DWORD style = StyleOf(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP)));
    }
    Repaint(hwnd);
}

// Unchecks the other automatic radio buttons of the group: the siblings between the
// previous and the next WS_GROUP mark.
void UncheckGroupSiblings(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    HWND first = hwnd;
    while (!(StyleOf(first) & WS_GROUP)) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (!previous)
            break;
        first = previous;
    }
    for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling != first && (StyleOf(sibling) & WS_GROUP))
            break;
        if (sibling == hwnd)
            continue;
        char cls[16] = {};
        GetClassNameA(sibling, cls, sizeof(cls));
        if (std::string(cls) == "Button" && (StyleOf(sibling) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The end of a click: an automatic button changes its check (through BM_SETCHECK, which
// subclasses see), lets the mouse go and tells its parent.
void Click(HWND hwnd, ButtonState* s) {
    switch (KindOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(hwnd, BM_SETCHECK, (s->state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE: SendMessageA(hwnd, BM_SETCHECK, ((s->state & 3) + 1) % 3, 0); break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupSiblings(hwnd);
        break;
    default: break;
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    NotifyCommand(hwnd, BN_CLICKED);
}

// The release of a press, by the mouse (`inside` the button or not) or the Space key.
void Release(HWND hwnd, ButtonState* s, bool inside) {
    SendMessageA(hwnd, BM_SETSTATE, FALSE, 0);
    if (inside)
        Click(hwnd, s);
    else if (GetCapture() == hwnd)
        ReleaseCapture();
}

bool ClientContains(HWND hwnd, POINT p) {
    RECT r = ClientRectOf(hwnd);
    return PtInRect(&r, p);
}

void DrawOwnerDrawn(HWND hwnd, HDC dc, ButtonState* s, UINT action) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(ControlId(hwnd));
    item.itemAction = action;
    if (s->state & BST_PUSHED)
        item.itemState |= ODS_SELECTED;
    if (s->state & BST_FOCUS)
        item.itemState |= ODS_FOCUS;
    if (s->state & BST_CHECKED)
        item.itemState |= ODS_CHECKED;
    if (!IsWindowEnabled(hwnd))
        item.itemState |= ODS_DISABLED;
    item.hwndItem = hwnd;
    item.hDC = dc;
    item.rcItem = ClientRectOf(hwnd);
    // The owner draws with the button's font already in the DC, as for every button.
    DcFont font(dc, s->font);
    SendMessageA(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// The owner of an owner-drawn button draws the focus change at once, told only that
// the focus moved; other buttons paint it with everything else.
void RepaintFocus(HWND hwnd, ButtonState* s) {
    if (KindOf(hwnd) != BS_OWNERDRAW) {
        Repaint(hwnd);
        return;
    }
    HDC dc = GetDC(hwnd);
    DrawOwnerDrawn(hwnd, dc, s, ODA_FOCUS);
    ReleaseDC(hwnd, dc);
}

// Push buttons, check boxes and radio buttons let their parent draw over or instead of
// them through NM_CUSTOMDRAW; group boxes, user and owner-drawn buttons do not ask.
bool SendsCustomDraw(UINT kind) { return IsPushKind(kind) || IsCheckKind(kind) || IsRadioKind(kind); }

LRESULT CustomDraw(HWND hwnd, const ButtonState* s, HDC dc, DWORD stage) {
    NMCUSTOMDRAW draw{};
    draw.dwDrawStage = stage;
    draw.hdc = dc;
    draw.rc = ClientRectOf(hwnd);
    if (s->state & BST_PUSHED)
        draw.uItemState |= CDIS_SELECTED;
    if (s->state & BST_FOCUS)
        draw.uItemState |= CDIS_FOCUS;
    if (!IsWindowEnabled(hwnd))
        draw.uItemState |= CDIS_DISABLED;
    if (KindOf(hwnd) == BS_DEFPUSHBUTTON)
        draw.uItemState |= CDIS_DEFAULT;
    return NotifyParent(hwnd, &draw.hdr, NM_CUSTOMDRAW);
}

void PaintGroupBox(HWND hwnd, HDC dc, HBRUSH background) {
    // Only the frame and its title are drawn: the controls inside show through.
    RECT client = ClientRectOf(hwnd);
    std::string text = TextOf(hwnd);
    SIZE label = TextSize(dc, text.c_str(), static_cast<int>(text.size()));
    RECT frame = client;
    frame.top += label.cy / 2;
    look::EtchedFrame(dc, frame);
    if (!text.empty()) {
        RECT textRect{client.left + 8, client.top, client.left + 8 + label.cx + 4, client.top + label.cy};
        FillRect(dc, &textRect, background);
        textRect.left += 2;
        look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect, DT_SINGLELINE | DT_LEFT,
                        !IsWindowEnabled(hwnd));
    }
}

// Everything of a push button, check box or radio button but its background.
void PaintContent(HWND hwnd, HDC dc, ButtonState* s) {
    UINT kind = KindOf(hwnd);
    DWORD style = StyleOf(hwnd);
    RECT client = ClientRectOf(hwnd);
    bool disabled = !IsWindowEnabled(hwnd);
    bool pushed = (s->state & BST_PUSHED) != 0;
    bool pushLike = IsPushKind(kind) || (style & BS_PUSHLIKE);
    std::string text = TextOf(hwnd);

    if (pushLike) {
        bool shownPushed = pushed || (!IsPushKind(kind) && (s->state & BST_CHECKED));
        look::PushButtonFace(dc, client, shownPushed, kind == BS_DEFPUSHBUTTON);
        RECT textRect = client;
        InflateRect(&textRect, -4, -4);
        if (shownPushed)
            OffsetRect(&textRect, 1, 1);
        look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect, TextFormat(style, true),
                        disabled);
        if (s->state & BST_FOCUS) {
            RECT focus = client;
            InflateRect(&focus, -4, -4);
            look::FocusFrame(dc, focus);
        }
        return;
    }

    bool boxOnRight = (style & BS_LEFTTEXT) != 0;
    int boxTop = client.top + (client.bottom - client.top - look::kCheckBoxSize) / 2;
    RECT box{client.left, boxTop, client.left + look::kCheckBoxSize, boxTop + look::kCheckBoxSize};
    if (boxOnRight)
        OffsetRect(&box, client.right - look::kCheckBoxSize - client.left, 0);
    if (IsRadioKind(kind))
        look::RadioDot(dc, box, (s->state & BST_CHECKED) != 0, pushed, disabled);
    else
        look::CheckBox(dc, box, static_cast<int>(s->state & 3), pushed, disabled);
    RECT textRect = client;
    if (boxOnRight)
        textRect.right = box.left - look::kTextGap;
    else
        textRect.left = box.right + look::kTextGap;
    look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), textRect, TextFormat(style, false), disabled);
    if ((s->state & BST_FOCUS) && !text.empty()) {
        RECT measured = textRect;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, TextFormat(style, false) | DT_CALCRECT);
        int height = measured.bottom - measured.top;
        RECT focus{textRect.left - 1, (client.top + client.bottom - height) / 2 - 1,
                   textRect.left + (measured.right - measured.left) + 1,
                   (client.top + client.bottom + height) / 2 + 1};
        look::FocusFrame(dc, focus);
    }
}

// The parent is asked before the background is erased and before the button is drawn;
// CDRF_SKIPDEFAULT leaves that part to it, and it is told again afterwards when it asks.
void Paint(HWND hwnd, HDC dc, ButtonState* s) {
    UINT kind = KindOf(hwnd);
    if (kind == BS_OWNERDRAW) {
        DrawOwnerDrawn(hwnd, dc, s, ODA_DRAWENTIRE);
        return;
    }
    bool pushLike = IsPushKind(kind) || (StyleOf(hwnd) & BS_PUSHLIKE);
    DcFont font(dc, s->font);
    HBRUSH background = ControlColors(hwnd, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, dc);
    if (kind == BS_GROUPBOX) {
        PaintGroupBox(hwnd, dc, background);
        return;
    }
    bool custom = SendsCustomDraw(kind);
    LRESULT erase = custom ? CustomDraw(hwnd, s, dc, CDDS_PREERASE) : CDRF_DODEFAULT;
    if (!(erase & CDRF_SKIPDEFAULT)) {
        RECT client = ClientRectOf(hwnd);
        FillRect(dc, &client, background);
    }
    if (custom && (erase & CDRF_NOTIFYPOSTERASE))
        CustomDraw(hwnd, s, dc, CDDS_POSTERASE);
    LRESULT paint = custom ? CustomDraw(hwnd, s, dc, CDDS_PREPAINT) : CDRF_DODEFAULT;
    if (paint & CDRF_SKIPDEFAULT)
        return;
    PaintContent(hwnd, dc, s);
    if (custom && (paint & CDRF_NOTIFYPOSTPAINT))
        CustomDraw(hwnd, s, dc, CDDS_POSTPAINT);
}

LRESULT DialogCode(HWND hwnd) {
    switch (KindOf(hwnd)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX:
    case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = AttachedState<ButtonState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_NCDESTROY: DetachState<ButtonState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
        // A group box is only a frame: the controls inside it get the mouse.
        if (KindOf(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DialogCode(hwnd);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            Repaint(hwnd);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc, s);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: Paint(hwnd, reinterpret_cast<HDC>(wParam), s); return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcA(hwnd, WM_SETTEXT, wParam, lParam);
        Repaint(hwnd);
        return r;
    }
    case WM_ENABLE: Repaint(hwnd); return 0;
    case WM_SETFOCUS:
        s->state |= BST_FOCUS;
        RepaintFocus(hwnd, s);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyCommand(hwnd, BN_SETFOCUS);
        // An automatic radio button reached by the keyboard becomes the group's choice (a
        // click holds the mouse already and makes its own choice).
        if (KindOf(hwnd) == BS_AUTORADIOBUTTON && !(s->state & BST_CHECKED) && GetCapture() != hwnd)
            Click(hwnd, s);
        return 0;
    case WM_KILLFOCUS:
        s->state &= ~BST_FOCUS;
        if (s->tracking || s->spaceDown) {
            s->tracking = s->spaceDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            SetPushed(hwnd, s, false);
        }
        RepaintFocus(hwnd, s);
        if (StyleOf(hwnd) & BS_NOTIFY)
            NotifyCommand(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (IsRadioKind(KindOf(hwnd)) || KindOf(hwnd) == BS_OWNERDRAW || (StyleOf(hwnd) & BS_NOTIFY)) {
            NotifyCommand(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        s->tracking = true;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        if (s->tracking && GetCapture() == hwnd)
            SetPushed(hwnd, s, ClientContains(hwnd, PointFromLParam(lParam)));
        return 0;
    case WM_LBUTTONUP: {
        if (!s->tracking)
            return 0;
        s->tracking = false;
        Release(hwnd, s, ClientContains(hwnd, PointFromLParam(lParam)));
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (s->tracking || s->spaceDown) {
            s->tracking = s->spaceDown = false;
            SetPushed(hwnd, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !s->spaceDown) {
            s->spaceDown = true;
            SendMessageA(hwnd, BM_SETSTATE, TRUE, 0);
            SetCapture(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            Release(hwnd, s, true);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case BM_GETCHECK: return s->state & 3;
    case BM_SETCHECK: SetCheck(hwnd, s, static_cast<UINT>(wParam)); return 0;
    case BM_GETSTATE: return s->state;
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
    case BM_SETSTYLE: {
        // Only the kind of button changes; alignment and the other bits stay.
        DWORD style = (StyleOf(hwnd) & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style));
        if (LOWORD(lParam))
            Repaint(hwnd);
        return 0;
    }
    case BM_CLICK:
        // A click as the mouse gives it, so that subclasses see the button messages.
        SendMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
        SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(lParam);
        Repaint(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_SETDONTCLICK: return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterButtonClass() {
    RegisterControlClass(WC_BUTTON, ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

}  // namespace corvale::controls
