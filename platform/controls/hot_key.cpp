/*
 * Runs the hot-key control: key presses become one word with the virtual key in the low byte and
 * HOTKEYF_ modifier flags in the high byte, kept in per-window state fetched by AttachedState and
 * detached at WM_NCDESTROY. KeyPressed reads the modifiers held at that moment, applies the
 * forbidden-combination rules given by HKM_SETRULES, and passes the result to SetHotKey. SetHotKey
 * is the only place the stored value changes; it repaints, moves the caret while focused and, for
 * user input, sends EN_CHANGE. Paint and the caret both work from the text HotKeyText builds.
 */
#include "platform/controls/hot_key.h"

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/edit.h"
#include "platform/controls/unicode_format.h"

namespace corvale::controls {

namespace {

// hotKey is MAKEWORD(vk, modifiers); a zero low byte means only modifiers, or nothing, have been
// chosen so far.
struct HotKeyState {
    WORD hotKey = 0;
    // HKCOMB_ bits naming the modifier combinations the rules forbid; only the low byte of
    // replacementModifiers is used in their place.
    WORD invalidCombinations = 0;
    WORD replacementModifiers = 0;
    HFONT font = nullptr;
    bool focused = false;
};

bool IsModifierKey(WPARAM vk) {
    return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_LSHIFT || vk == VK_RSHIFT ||
           vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU || vk == VK_RMENU;
}

// Left and right keys give the same flag, since only the generic Shift, Ctrl and Alt keys are
// tested.
BYTE CurrentModifiers() {
    BYTE modifiers = 0;
    if (KeyDown(VK_SHIFT))
        modifiers |= HOTKEYF_SHIFT;
    if (KeyDown(VK_CONTROL))
        modifiers |= HOTKEYF_CONTROL;
    if (KeyDown(VK_MENU))
        modifiers |= HOTKEYF_ALT;
    return modifiers;
}

// Whether a modifier combination is one the rules forbid.
bool Forbidden(const HotKeyState* s, BYTE modifiers) {
    // Only the three modifier bits pick a rule, with HOTKEYF_EXT masked off; for example Ctrl+Alt
    // (0x06) maps to HKCOMB_CA, and the default case is all three.
    BYTE m = modifiers & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    WORD bit = 0;
    switch (m) {
    case 0: bit = HKCOMB_NONE; break;
    case HOTKEYF_SHIFT: bit = HKCOMB_S; break;
    case HOTKEYF_CONTROL: bit = HKCOMB_C; break;
    case HOTKEYF_ALT: bit = HKCOMB_A; break;
    case HOTKEYF_SHIFT | HOTKEYF_CONTROL: bit = HKCOMB_SC; break;
    case HOTKEYF_SHIFT | HOTKEYF_ALT: bit = HKCOMB_SA; break;
    case HOTKEYF_CONTROL | HOTKEYF_ALT: bit = HKCOMB_CA; break;
    default: bit = HKCOMB_SCA; break;
    }
    return (s->invalidCombinations & bit) != 0;
}

void SetHotKey(HWND hwnd, HotKeyState* s, WORD hotKey, bool notify) {
    // An unchanged value returns at once: nothing repaints and no EN_CHANGE is sent.
    if (hotKey == s->hotKey)
        return;
    s->hotKey = hotKey;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (s->focused) {
        ClientDc client(hwnd);
        DcFont font(client.dc(), s->font);
        std::string text = HotKeyText(hotKey);
        // The caret goes after the text, at the same 2-pixel indent Paint leaves, measured in the
        // control's font.
        SetCaretPos(2 + TextSize(client.dc(), text.c_str(), static_cast<int>(text.size())).cx, 2);
    }
    if (notify)
        NotifyCommand(hwnd, EN_CHANGE);
}

void KeyPressed(HWND hwnd, HotKeyState* s, WPARAM vk) {
    BYTE modifiers = CurrentModifiers();
    // A modifier alone is stored with no key; holding Ctrl and Shift stores MAKEWORD(0, 0x03).
    if (IsModifierKey(vk)) {
        SetHotKey(hwnd, s, MAKEWORD(0, modifiers), true);
        return;
    }
    // A bare Backspace, Delete, Space or Tab clears the control.
    if (modifiers == 0 && (vk == VK_BACK || vk == VK_DELETE || vk == VK_SPACE || vk == VK_TAB)) {
        SetHotKey(hwnd, s, 0, true);
        return;
    }
    // A forbidden combination is swapped for the rules' replacement; with HKCOMB_NONE set, a bare
    // A becomes MAKEWORD('A', replacementModifiers).
    if (Forbidden(s, modifiers))
        modifiers = static_cast<BYTE>(s->replacementModifiers);
    SetHotKey(hwnd, s, MAKEWORD(static_cast<BYTE>(vk), modifiers), true);
}

void Paint(HWND hwnd, HotKeyState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    // An enabled control takes the edit colours, a disabled one the static colours.
    HBRUSH background = ControlColors(hwnd, IsWindowEnabled(hwnd) ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, dc);
    FillRect(dc, &client, background);
    DcFont font(dc, s->font);
    std::string text = HotKeyText(s->hotKey);
    RECT r = client;
    r.left += 2;
    look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                    !IsWindowEnabled(hwnd));
}

}  // namespace

// Modifiers are listed in the fixed order Ctrl, Shift, Alt, whatever order they were pressed in;
// when the system has no name for the key, its virtual-key byte is shown as a character.
std::string HotKeyText(WORD hotKey) {
    BYTE vk = LOBYTE(hotKey);
    BYTE modifiers = HIBYTE(hotKey);
    // A zero word reads "None"; a word with only modifiers ends in a trailing separator, as in
    // "Ctrl + ".
    if (vk == 0 && modifiers == 0)
        return "None";
    std::string text;
    if (modifiers & HOTKEYF_CONTROL)
        text += "Ctrl + ";
    if (modifiers & HOTKEYF_SHIFT)
        text += "Shift + ";
    if (modifiers & HOTKEYF_ALT)
        text += "Alt + ";
    if (vk) {
        char name[64] = {};
        UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
        // Laid out as a key message's lParam: the scan code in bits 16 to 23 and bit 24 set for
        // HOTKEYF_EXT, so the extended key's name is the one found.
        LONG lParam = static_cast<LONG>(scan << 16) | ((modifiers & HOTKEYF_EXT) ? (1 << 24) : 0);
        if (GetKeyNameTextA(lParam, name, sizeof(name)) > 0)
            text += name;
        else
            text += static_cast<char>(vk);
    }
    return text;
}

LRESULT CALLBACK HotKeyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HotKeyState* s = AttachedState<HotKeyState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<HotKeyState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Tab is not asked for, so in a dialog it still moves the focus on.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Paint fills the whole client area itself, so erasing is reported as done.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETFOCUS:
        s->focused = true;
        // The caret is one pixel wide and as tall as the font.
        CreateCaret(hwnd, nullptr, 1, FontHeight(s->font));
        SetHotKey(hwnd, s, s->hotKey, false);
        ShowCaret(hwnd);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // A lone modifier is not a hot key: it is dropped when the focus leaves.
        if (LOBYTE(s->hotKey) == 0)
            SetHotKey(hwnd, s, 0, false);
        DestroyCaret();
        return 0;
    case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
    case WM_KEYDOWN:
    // Keys pressed with Alt arrive as system key-downs, so both messages take the same path.
    case WM_SYSKEYDOWN: KeyPressed(hwnd, s, wParam); return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Releasing modifiers before a key was chosen shows what is still held.
        if (LOBYTE(s->hotKey) == 0)
            SetHotKey(hwnd, s, MAKEWORD(0, CurrentModifiers()), true);
        return 0;
    case WM_CHAR:
    // Characters are swallowed; the value comes from key-downs only.
    case WM_SYSCHAR: return 0;
    // A value set by the program sends no EN_CHANGE; only the low word of wParam is taken.
    case HKM_SETHOTKEY: SetHotKey(hwnd, s, LOWORD(wParam), false); return 0;
    case HKM_GETHOTKEY: return s->hotKey;
    case HKM_SETRULES:
        // New rules apply from the next key press; the current value is not checked against them.
        s->invalidCombinations = LOWORD(wParam);
        s->replacementModifiers = LOWORD(lParam);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterHotKeyClass() { RegisterControlClass(HOTKEY_CLASS, HotKeyProc, 0, nullptr, IDC_ARROW); }

}  // namespace corvale::controls
