/*
 * Shows a modal message box by writing an extended dialog template in memory, sized to the
 * measured text, and running it through DialogBoxFromTemplate with MessageBoxProc. That procedure
 * keeps a pointer to the caller's BoxState in GWLP_USERDATA, paints the icon and text from it, and
 * turns button commands into the box's result. A scripted test answer, when one is present,
 * returns a result before any beep or window. MessageBeep records each beep under a mutex and
 * passes it to a sink set by SetBeepSink, and MessageBoxW converts its strings to UTF-8 and calls
 * MessageBoxA. A static initializer installs ShowErrorReport as the error report handler when the
 * program loads.
 */
#include "platform/user/message_box.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/codepage.h"
#include "platform/core/exceptions.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_template.h"
#include "platform/user/help.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/message_queue.h"
#include "platform/user/paint.h"
#include "platform/user/resource_images.h"
#include "platform/user/resource_table.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"
#include "platform/user/window.h"
#include "platform/user/window_pos.h"

namespace corvale::user {
namespace {

// The mutex is allocated once and never deleted, so callers that run while static objects are
// being destroyed still find it valid.
std::mutex& BeepMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
BeepSink& CurrentBeepSink() {
    static BeepSink sink = nullptr;
    return sink;
}

// Holds every type passed to MessageBeep, in call order, until ResetBeeps clears it; it is never
// freed, like the mutex.
std::vector<UINT>& Beeps() {
    static auto* beeps = new std::vector<UINT>;
    return *beeps;
}

struct Button {
    int id;
    const char* text;
};

// The buttons of each MB_ set, left to right, and the answer of Escape (0: the box
// cannot be cancelled).
struct ButtonSet {
    std::vector<Button> buttons;
    int escapeId;
};

// MB_OK and any unlisted type value fall to the default case. The sets for abort/retry/ignore and
// yes/no have an Escape id of 0, so neither Escape nor the close box can end those boxes.
ButtonSet ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {{{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}, 0};
    case MB_YESNOCANCEL: return {{{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, IDCANCEL};
    case MB_YESNO: return {{{IDYES, "&Yes"}, {IDNO, "&No"}}, 0};
    case MB_RETRYCANCEL: return {{{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {{{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}}, IDCANCEL};
    default: return {{{IDOK, "OK"}}, IDOK};  // a lone OK box closes with Escape too
    }
}

// Returns null when no icon bits are set; the text then starts at the left margin instead of after
// the icon.
LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// Layout in pixels; the template is written in dialog units rounded up from these.
constexpr int kMargin = 11;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 400;
constexpr int kButtonWidthUnits = 50;
constexpr int kButtonHeightUnits = 14;
constexpr int kButtonGapUnits = 4;
// A word wider than the text's width (a long path) breaks where it overflows, so the
// box never grows past that width and the words after it stay in sight.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT;
constexpr const char* kFace = "MS Shell Dlg";
constexpr int kPointSize = 8;

// Rounds up so the converted size never falls short of the pixels it covers. With units.cx of 6,
// 11 pixels become (44 + 5) / 6 = 8 units, and 8 units map back to 12 pixels.
int PixelsToUnitsX(int px, SIZE units) { return (px * 4 + units.cx - 1) / units.cx; }
int PixelsToUnitsY(int py, SIZE units) { return (py * 8 + units.cy - 1) / units.cy; }

// Lives on MessageBoxA's stack for the whole modal loop. BuildTemplate fills the rectangles in
// client pixels, and WM_PAINT reads them.
struct BoxState {
    std::string text;
    HICON icon = nullptr;
    RECT iconRect{};
    RECT textRect{};
    ButtonSet set;
    int defaultId = IDOK;
    HWND owner = nullptr;
};

// Writes each field little-endian, and Text writes UTF-16 code units followed by a terminating
// zero word.
class TemplateWriter {
public:
    void Word(WORD w) {
        bytes.push_back(static_cast<BYTE>(w));
        bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const std::string& utf8) {
        for (char16_t c : corvale::text::Utf8ToUtf16(utf8)) Word(c);
        Word(0);
    }
    // Each item template must start on a 4-byte boundary counted from the start of the buffer.
    void Align4() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    std::vector<BYTE> bytes;
};

// The text's rectangle in the box's font, and the dialog units of that font.
RECT MeasureText(const std::string& text, SIZE* units) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA lf{};
    lf.lfHeight = -MulDiv(kPointSize, 96, 72);
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", kFace);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, kMaxTextWidth, 0};
    DrawTextA(dc, text.c_str(), -1, &r, kTextFormat | DT_CALCRECT);
    SelectObject(dc, old);
    *units = FontDialogBaseUnits(font);
    DeleteObject(font);
    DeleteDC(dc);
    return r;
}

// The width in units is the larger of the icon-plus-text span and the button row with margins, and
// the buttons sit under the taller of the text and the icon. With 3 buttons the row is 3*50 + 2*4
// = 158 units, and the buttons start at (width - 158) / 2.
std::vector<BYTE> BuildTemplate(const std::string& caption, UINT type, BoxState& state) {
    SIZE units{};
    RECT text = MeasureText(state.text, &units);
    int textWidth = text.right - text.left;
    int textHeight = text.bottom - text.top;
    int textLeft = kMargin + (state.icon ? kIconSize + kMargin : 0);
    int bodyHeight = std::max(textHeight, state.icon ? kIconSize : 0);
    state.iconRect = RECT{kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
    // A short text stands level with the middle of the icon.
    int textTop = kMargin + (bodyHeight - textHeight) / 2;
    state.textRect = RECT{textLeft, textTop, textLeft + textWidth, textTop + textHeight};

    int count = static_cast<int>(state.set.buttons.size());
    int buttonRowUnits = count * kButtonWidthUnits + (count - 1) * kButtonGapUnits;
    int widthUnits = std::max(PixelsToUnitsX(textLeft + textWidth + kMargin, units),
                              buttonRowUnits + 2 * PixelsToUnitsX(kMargin, units));
    int buttonTopUnits = PixelsToUnitsY(kMargin + bodyHeight + kMargin, units);
    int heightUnits = buttonTopUnits + kButtonHeightUnits + PixelsToUnitsY(kMargin, units);

    TemplateWriter w;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | DS_NOFAILCREATE;
    // A topmost box is made system modal as well as a system-modal one.
    if (type & (MB_SYSTEMMODAL | MB_TOPMOST)) style |= DS_SYSMODAL;
    // These are the extended template header fields in order: version 1 and the 0xFFFF signature,
    // help id, extended style, style, item count, position, size, no menu, the default class, then
    // the title and the font that DS_SETFONT requires.
    w.Word(1);
    w.Word(0xFFFF);
    w.Dword(0);
    w.Dword((type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
    w.Dword(style);
    w.Word(static_cast<WORD>(count));
    w.Word(0);
    w.Word(0);
    w.Word(static_cast<WORD>(widthUnits));
    w.Word(static_cast<WORD>(heightUnits));
    w.Word(0);
    w.Word(0);
    w.Text(caption);
    w.Word(kPointSize);
    w.Word(FW_NORMAL);
    w.Word(0);  // not italic, default character set
    w.Text(kFace);
    int left = (widthUnits - buttonRowUnits) / 2;
    for (const Button& b : state.set.buttons) {
        w.Align4();
        // Each item holds its help id, extended style, style, rectangle and DWORD id, then the
        // button class by ordinal, the title, and a zero count of creation data.
        w.Dword(0);
        w.Dword(0);
        DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == state.defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // Only the first button starts a group, so the arrow keys move across the whole row.
        if (&b == &state.set.buttons.front()) buttonStyle |= WS_GROUP;
        w.Dword(buttonStyle);
        w.Word(static_cast<WORD>(left));
        w.Word(static_cast<WORD>(buttonTopUnits));
        w.Word(kButtonWidthUnits);
        w.Word(kButtonHeightUnits);
        w.Dword(static_cast<DWORD>(b.id));
        w.Word(0xFFFF);
        w.Word(0x0080);
        w.Text(b.text);
        w.Word(0);
        left += kButtonWidthUnits + kButtonGapUnits;
    }
    return w.bytes;
}

bool HasButton(const ButtonSet& set, int id) {
    return std::any_of(set.buttons.begin(), set.buttons.end(), [&](const Button& b) { return b.id == id; });
}

// The state is null until WM_INITDIALOG stores it, so earlier WM_PAINT and WM_COMMAND messages
// fall through with FALSE.
INT_PTR CALLBACK MessageBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrA(box, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<BoxState*>(lParam);
        SetWindowLongPtrA(box, GWLP_USERDATA, lParam);
        SendMessageA(box, DM_SETDEFID, static_cast<WPARAM>(state->defaultId), 0);
        // A box with no Escape answer grays its Close item, matching the IDCANCEL handling below.
        if (!state->set.escapeId) EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        if (HWND def = GetDlgItem(box, state->defaultId)) {
            // Focus is set here, so the procedure returns FALSE to keep the dialog manager from
            // moving it again.
            SendMessageA(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(def), TRUE);
            return FALSE;
        }
        return TRUE;
    }
    case WM_PAINT: {
        if (!state) return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(box, &ps);
        if (state->icon) DrawIcon(dc, state->iconRect.left, state->iconRect.top, state->icon);
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT r = state->textRect;
        DrawTextA(dc, state->text.c_str(), -1, &r, kTextFormat);
        SelectObject(dc, oldFont);
        EndPaint(box, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!state) return FALSE;
        int id = LOWORD(wParam);
        // Help never closes the box. It sends WM_HELP to the owner's root window, and does nothing
        // when there is no owner.
        if (id == IDHELP) {
            HELPINFO info{};
            info.cbSize = kHelpInfoSize;
            info.iContextType = HELPINFO_WINDOW;
            info.iCtrlId = IDHELP;
            info.hItemHandle = box;
            if (state->owner) SendMessageA(state->owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
            return TRUE;
        }
        // Escape and the close box arrive as IDCANCEL.
        if (id == IDCANCEL && !HasButton(state->set, IDCANCEL)) {
            // In a yes/no box Escape is ignored; in a lone OK box it returns IDOK.
            if (state->set.escapeId) EndDialog(box, state->set.escapeId);
            return TRUE;
        }
        // Ids that match no button are swallowed without closing the box.
        if (HasButton(state->set, id)) EndDialog(box, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Uses the active window as owner and falls back to "Error" when the string resource cannot be
// loaded.
int ShowErrorReport(LPCTSTR text, UINT type) {
    // Reports carry the program's title as their caption, as its other boxes do.
    std::string caption;
    if (!LoadStringResource(57344, &caption)) caption = "Error";
    return MessageBoxA(GetActiveWindow(), text, caption.c_str(), type);
}

// Namespace-scope dynamic initialization runs the install before main, and the comma expression
// gives the constant its value.
[[maybe_unused]] const bool g_reportInstalled = (SetReportErrorHandler(&ShowErrorReport), true);

}  // namespace

const std::vector<UINT>& RecordedBeeps() { return Beeps(); }

void SetBeepSink(BeepSink sink) {
    std::lock_guard lock(BeepMutex());
    CurrentBeepSink() = sink;
}

void ResetBeeps() {
    std::lock_guard lock(BeepMutex());
    Beeps().clear();
}

}  // namespace corvale::user

using namespace corvale::user;

// The sink is called after the lock is released, so a sink that calls MessageBeep or SetBeepSink
// does not block on the non-recursive mutex. With no sink the beep only counts and TRUE is
// returned.
BOOL MessageBeep(UINT type) {
    // The beep is recorded for whoever listens, then sounded by the sink if there is one.
    BeepSink sink = nullptr;
    {
        std::lock_guard lock(BeepMutex());
        Beeps().push_back(type);
        sink = CurrentBeepSink();
    }
    return sink ? sink(type) : TRUE;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxState state;
    state.text = text ? text : "";
    std::string title = caption ? caption : "Error";
    state.set = ButtonsOf(type);
    if (type & MB_HELP) state.set.buttons.push_back({IDHELP, "Help"});
    // The MB_DEFMASK bits, shifted down by 8, index the button row: MB_DEFBUTTON2 gives index 1.
    // An index past the end falls back to the first button, and an appended Help button can become
    // the default.
    std::size_t defaultIndex = (type & MB_DEFMASK) >> 8;
    if (defaultIndex >= state.set.buttons.size()) defaultIndex = 0;
    state.defaultId = state.set.buttons[defaultIndex].id;
    state.owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;

    ScriptedAnswer answer;
    // A scripted answer returns before the icon loads and before the beep, so no beep is recorded
    // for it.
    if (TakeAnswer(ModalKind::MessageBox, state.text, title, type, &answer)) {
        // A test answers with the id of a button of the box; any other answer is
        // taken as Enter on the default button.
        int id = static_cast<int>(answer.result);
        // Help is never a result, because it never closes a real box.
        return HasButton(state.set, id) && id != IDHELP ? id : state.defaultId;
    }
    if (LPCSTR icon = IconOf(type)) state.icon = LoadIconA(nullptr, icon);
    MessageBeep(type & MB_ICONMASK);
    std::vector<BYTE> bytes = BuildTemplate(title, type, state);
    // The result is the id that MessageBoxProc passed to EndDialog.
    INT_PTR result = DialogBoxFromTemplate(nullptr, bytes.data(), bytes.size(), state.owner, MessageBoxProc,
                                           reinterpret_cast<LPARAM>(&state));
    return static_cast<int>(result);
}

// A null caption becomes "Error" here as well, the same as in MessageBoxA.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::string narrowText = text ? corvale::text::Utf16ToUtf8(text) : "";
    std::string narrowCaption = caption ? corvale::text::Utf16ToUtf8(caption) : "Error";
    return MessageBoxA(owner, narrowText.c_str(), narrowCaption.c_str(), type);
}
