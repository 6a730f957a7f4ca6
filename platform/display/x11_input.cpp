// X input events as the window system's input: keys through their key symbols to
// virtual keys (and to characters the US layout cannot type), the keyboard's state when
// the program gets it back, the pointer in screen coordinates, the wheel, crossing and
// focus.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/core/codepage.h"
#include "platform/display/x11_internal.h"
#include "platform/user/input.h"
#include "platform/user/input_injection.h"
#include "platform/user/input_internal.h"
#include "platform/user/keyboard.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

namespace corvale::display::x11 {
namespace {

struct KeyPair {
    KeySym keysym;
    BYTE vk;
};

constexpr KeyPair kKeys[] = {
    {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Pause, VK_PAUSE}, {XK_Caps_Lock, VK_CAPITAL},
    {XK_Escape, VK_ESCAPE}, {XK_space, VK_SPACE}, {XK_Prior, VK_PRIOR}, {XK_Next, VK_NEXT}, {XK_End, VK_END},
    {XK_Home, VK_HOME}, {XK_Left, VK_LEFT}, {XK_Up, VK_UP}, {XK_Right, VK_RIGHT}, {XK_Down, VK_DOWN},
    {XK_Select, VK_SELECT}, {XK_Print, VK_SNAPSHOT}, {XK_Execute, VK_EXECUTE}, {XK_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE}, {XK_Help, VK_HELP}, {XK_Super_L, VK_LWIN}, {XK_Super_R, VK_RWIN}, {XK_Menu, VK_APPS},
    {XK_KP_0, VK_NUMPAD0}, {XK_KP_1, VK_NUMPAD1}, {XK_KP_2, VK_NUMPAD2}, {XK_KP_3, VK_NUMPAD3},
    {XK_KP_4, VK_NUMPAD4}, {XK_KP_5, VK_NUMPAD5}, {XK_KP_6, VK_NUMPAD6}, {XK_KP_7, VK_NUMPAD7},
    {XK_KP_8, VK_NUMPAD8}, {XK_KP_9, VK_NUMPAD9}, {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR}, {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE}, {XK_KP_Home, VK_HOME}, {XK_KP_End, VK_END}, {XK_KP_Left, VK_LEFT},
    {XK_KP_Right, VK_RIGHT}, {XK_KP_Up, VK_UP}, {XK_KP_Down, VK_DOWN}, {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT}, {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE}, {XK_Num_Lock, VK_NUMLOCK},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_Shift_L, VK_LSHIFT}, {XK_Shift_R, VK_RSHIFT}, {XK_Control_L, VK_LCONTROL},
    {XK_Control_R, VK_RCONTROL}, {XK_Alt_L, VK_LMENU}, {XK_Alt_R, VK_RMENU}, {XK_ISO_Level3_Shift, VK_RMENU},
    {XK_semicolon, VK_OEM_1}, {XK_colon, VK_OEM_1}, {XK_equal, VK_OEM_PLUS}, {XK_plus, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA}, {XK_less, VK_OEM_COMMA}, {XK_minus, VK_OEM_MINUS}, {XK_underscore, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD}, {XK_greater, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2}, {XK_question, VK_OEM_2},
    {XK_grave, VK_OEM_3}, {XK_asciitilde, VK_OEM_3}, {XK_bracketleft, VK_OEM_4}, {XK_braceleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5}, {XK_bar, VK_OEM_5}, {XK_bracketright, VK_OEM_6}, {XK_braceright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7}, {XK_quotedbl, VK_OEM_7}, {XK_exclam, '1'}, {XK_at, '2'}, {XK_numbersign, '3'},
    {XK_dollar, '4'}, {XK_percent, '5'}, {XK_asciicircum, '6'}, {XK_ampersand, '7'}, {XK_asterisk, '8'},
    {XK_parenleft, '9'}, {XK_parenright, '0'},
};

POINT RootPoint(int x, int y) { return POINT{x, y}; }

UINT ButtonMessage(unsigned int button, bool down) {
    switch (button) {
    case Button1: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Button2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case Button3: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    default: return 0;
    }
}

constexpr short kWheelNotch = 120;

bool TranslateButton(const XButtonEvent& e, bool down) {
    if (!HwndOfXWindow(e.window))
        return false;
    POINT p = RootPoint(e.x_root, e.y_root);
    // Buttons 4 and 5 are the wheel's notches; X sends a press and a release for each.
    if (e.button == Button4 || e.button == Button5) {
        if (down)
            user::InjectMouseWheel(p, e.button == Button4 ? kWheelNotch : static_cast<short>(-kWheelNotch));
        return true;
    }
    UINT message = ButtonMessage(e.button, down);
    if (!message)
        return true;  // sideways scrolling and extra buttons have no message here
    user::InjectMouseMove(p);
    user::InjectMouseButton(message, p);
    return true;
}

// The character the window system would make of `vk` with the modifiers X reports.
char UsCharacterOf(BYTE vk, unsigned int state) {
    return user::CharacterOfKey(vk, (state & ShiftMask) != 0, (state & ControlMask) != 0, (state & LockMask) != 0);
}

bool TranslateKey(XKeyEvent e, bool down) {
    if (!HwndOfXWindow(e.window))
        return false;
    char text[32];
    KeySym keysym = 0;
    int length = XLookupString(&e, text, sizeof text - 1, &keysym, nullptr);
    KeySym base = XkbKeycodeToKeysym(e.display, static_cast<KeyCode>(e.keycode), 0, 0);
    BYTE vk = VirtualKeyOfKeySym(base);
    if (!vk)
        vk = VirtualKeyOfKeySym(keysym);
    char32_t character = 0;
    if (length > 0) {
        text[length] = 0;
        if (length == 1 && static_cast<unsigned char>(text[0]) < 0x80)
            character = static_cast<unsigned char>(text[0]);
        else
            text::DecodeUtf8(text, static_cast<std::size_t>(length), character);
    } else if (keysym >= 0x1000100 && keysym <= 0x110FFFF) {
        character = static_cast<char32_t>(keysym - 0x1000000);
    }
    // A printable character the US layout would not make from this key (another
    // layout, or a key remapped for typing) arrives as an input-method character.
    bool printable = character >= 0x20 && character != 0x7F;
    if (printable && !(e.state & ControlMask) &&
        (!vk || static_cast<unsigned char>(UsCharacterOf(vk, e.state)) != character)) {
        if (down)
            user::InjectCharacter(character);
        return true;
    }
    if (vk)
        user::InjectKey(vk, down);
    return true;
}

// An auto-repeated key comes as a release and a press at the same moment: the
// release is dropped so the window system sees repeats as Windows sends them.
bool IsRepeatRelease(const XKeyEvent& e) {
    if (!XEventsQueued(e.display, QueuedAfterReading))
        return false;
    XEvent next;
    XPeekEvent(e.display, &next);
    return next.type == KeyPress && next.xkey.time == e.time && next.xkey.keycode == e.keycode;
}

void TranslateFocusIn(const XFocusChangeEvent& e) {
    HWND hwnd = HwndOfXWindow(e.window);
    if (!hwnd || e.mode == NotifyGrab || e.mode == NotifyUngrab)
        return;
    Connection& c = Conn();
    HWND foreground = GetForegroundWindow();
    if (hwnd == c.awaitedForeground)
        c.awaitedForeground = nullptr;
    // The window manager has yet to activate the window the program brought forward (it
    // is asked once the server has told of the mapping): the keyboard arriving elsewhere
    // before that answers an older request, or the manager's own focusing of a window
    // just mapped, and must not take the activation from the newer window.
    if (c.awaitedForeground && c.awaitedForeground == foreground && IsWindowVisible(foreground))
        return;
    if (foreground != hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd))
        SetForegroundWindow(hwnd);
}

// The keyboard went to another program's window: the program is no longer the
// foreground one, and hears so (WM_ACTIVATE, WM_ACTIVATEAPP). Focus that follows the
// pointer, or that moves between our own windows, says nothing of the kind.
void TranslateFocusOut(const XFocusChangeEvent& e) {
    if (!HwndOfXWindow(e.window) || e.mode != NotifyNormal || e.detail == NotifyInferior)
        return;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(e.display, &focus, &revert);
    if (focus == None || focus == PointerRoot || HwndOfXWindow(focus))
        return;
    user::ActivateTopLevel(nullptr, false);
}

bool LockIsOn(Display* display, const char* indicator) {
    Atom name = XInternAtom(display, indicator, True);
    Bool on = False;
    return name != None && XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr) && on;
}

// The server tells the keyboard as it is right after each FocusIn, under a grab or not,
// and each EnterNotify: the keys held and released while another client had the
// keyboard (a window manager's Alt+Tab, another program) become the program's key state.
void TranslateKeymap(const XKeymapEvent& e) {
    user::DeviceKeyboard keyboard;
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(e.display, &minCode, &maxCode);
    // The first byte of the vector is not sent: key codes start at 8.
    for (int code = std::max(minCode, 8); code <= std::min(maxCode, 255); ++code) {
        if (!(e.key_vector[code / 8] & (1 << (code % 8))))
            continue;
        if (BYTE vk = VirtualKeyOfKeySym(XkbKeycodeToKeysym(e.display, static_cast<KeyCode>(code), 0, 0)))
            keyboard.down.set(vk);
    }
    keyboard.toggled.set(VK_CAPITAL, LockIsOn(e.display, "Caps Lock"));
    keyboard.toggled.set(VK_NUMLOCK, LockIsOn(e.display, "Num Lock"));
    keyboard.toggled.set(VK_SCROLL, LockIsOn(e.display, "Scroll Lock"));
    user::SetKeyboardFromDevice(keyboard);
}

}  // namespace

BYTE VirtualKeyOfKeySym(KeySym keysym) {
    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<BYTE>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<BYTE>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<BYTE>('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return static_cast<BYTE>(VK_F1 + (keysym - XK_F1));
    for (const KeyPair& k : kKeys)
        if (k.keysym == keysym)
            return k.vk;
    return 0;
}

bool TranslateInputEvent(const XEvent& event) {
    switch (event.type) {
    case KeyPress: return TranslateKey(event.xkey, true);
    case KeyRelease:
        if (IsRepeatRelease(event.xkey))
            return HwndOfXWindow(event.xkey.window) != nullptr;
        return TranslateKey(event.xkey, false);
    case ButtonPress: return TranslateButton(event.xbutton, true);
    case ButtonRelease: return TranslateButton(event.xbutton, false);
    case MotionNotify:
        if (!HwndOfXWindow(event.xmotion.window))
            return false;
        user::InjectMouseMove(RootPoint(event.xmotion.x_root, event.xmotion.y_root));
        return true;
    case EnterNotify:
    case LeaveNotify:
        // Crossing moves the cursor onto or off our windows; the window system works
        // out WM_MOUSELEAVE and WM_SETCURSOR from the position.
        if (!HwndOfXWindow(event.xcrossing.window))
            return false;
        user::InjectMouseMove(RootPoint(event.xcrossing.x_root, event.xcrossing.y_root));
        return true;
    case FocusIn: TranslateFocusIn(event.xfocus); return true;
    case KeymapNotify: TranslateKeymap(event.xkeymap); return true;
    case FocusOut:
        TranslateFocusOut(event.xfocus);
        return HwndOfXWindow(event.xfocus.window) != nullptr;
    default: return false;
    }
}

}  // namespace corvale::display::x11
