/*
 * Builds dialog boxes from parsed templates and runs them. Create converts the template's dialog
 * units to pixels using its font, places the window on the work area, creates each control in tab
 * order and sends WM_INITDIALOG. Each dialog's state is kept in a map keyed by its handle. Create
 * adds the entry after the window exists, and DefDlgProcA erases it on WM_NCDESTROY. RunModal
 * disables the owner and pumps messages through IsDialogMessageA until EndDialog sets the ended
 * flag. IsDialogMessageA turns keys into navigation (Tab, arrows, mnemonics, Enter and Escape)
 * using GetNextDlgTabItem, GetNextDlgGroupItem and the default button.
 */
#include "platform/user/dialog.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/win_error.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/dialog_template.h"
#include "platform/user/hooks.h"
#include "platform/user/input.h"
#include "platform/user/keyboard.h"
#include "platform/user/menu.h"
#include "platform/user/menu_internal.h"
#include "platform/user/message_box.h"
#include "platform/user/message_queue.h"
#include "platform/user/paint.h"
#include "platform/user/resource_table.h"
#include "platform/user/system_params.h"
#include "platform/user/test_answers.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"
#include "platform/user/window_internal.h"
#include "platform/user/window_pos.h"
#include "platform/user/window_tree_ops.h"

namespace corvale::user {
namespace {

constexpr const char* kDialogClass = "#32770";
// A template font size in points becomes a pixel height of points*96/72. For example, MulDiv(8,
// 96, 72) rounds 10.67 to 11, and the font asks for -11.
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;

// One entry per dialog window: the dialog procedure, EndDialog's result and flag, the owner to
// enable again, the control to refocus, the default button id, the font, and the base units used
// for its dialog units. ownsFont marks a font made from the template, which is deleted with the
// dialog.
struct DialogState {
    DLGPROC proc = nullptr;
    INT_PTR result = 0;
    bool ended = false;
    bool modal = false;
    HWND disabledOwner = nullptr;  // the owner a modal dialog disabled, enabled again when it ends
    HWND savedFocus = nullptr;
    UINT defId = 0;
    bool hasDefId = false;
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE baseUnits{kDialogBaseUnitX, kDialogBaseUnitY};
};

// Allocated once with new and never deleted, so the map stays usable even while static objects are
// being destroyed.
std::map<HWND, DialogState>& States() {
    static auto* states = new std::map<HWND, DialogState>;
    return *states;
}

// The pointer stays valid until that entry is erased; inserting other dialogs does not move it.
// Code that runs dialog procedures looks the entry up again, because the procedure may have
// destroyed the window.
DialogState* StateOf(HWND hwnd) {
    auto& states = States();
    auto it = states.find(hwnd);
    return it == states.end() ? nullptr : &it->second;
}

// Registers the class once per process, even when several threads call it first. DLGWINDOWEXTRA
// reserves the DWLP_ slots that DefDlgProcA reads.
void EnsureDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DefDlgProcA;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.lpszClassName = kDialogClass;
        RegisterSystemClass(wc);
    });
}

// Asks the control which keys it wants. With a message, the key and the message itself go along,
// so a control can answer per key. A null control gives 0.
UINT DlgCode(HWND control, LPMSG msg = nullptr) {
    return control ? static_cast<UINT>(SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
                                                    reinterpret_cast<LPARAM>(msg)))
                   : 0;
}

// A control takes part in navigation when it is shown and enabled by its own style,
// whether or not the dialog itself is shown yet.
bool Usable(HWND control) {
    LONG style = GetWindowLongA(control, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The dialog's controls in tab order: children in z-order, with the controls of
// child windows that are control parents (embedded pages) in their place.
void CollectControls(HWND parent, std::vector<HWND>& out) {
    // Depth first: a control parent is listed first, followed by its own controls, and only when
    // it is shown and enabled.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        out.push_back(c);
        if ((GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && Usable(c)) CollectControls(c, out);
    }
}

std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> out;
    CollectControls(dialog, out);
    return out;
}

// The control of the list that is `control` or holds it (an edit inside a combo box).
int IndexOfControl(const std::vector<HWND>& list, HWND control) {
    // Climbs from the control through its parents until one of them is in the list; returns -1 if
    // none is.
    for (HWND h = control; h; h = GetParent(h)) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == h) return static_cast<int>(i);
    }
    return -1;
}

// A push button with the focus becomes the default. Otherwise the button with the DM_SETDEFID id
// does. Every other button showing the default style is made plain. For example, focus on a Cancel
// push button makes it the default and demotes OK; moving the focus to an edit gives the default
// back to the DM_SETDEFID button.
void UpdateDefaultButton(HWND dialog, HWND focus) {
    DialogState* s = StateOf(dialog);
    UINT focusCode = DlgCode(focus);
    HWND wanted = nullptr;
    if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsChild(dialog, focus))
        wanted = focus;
    else if (s && s->hasDefId)
        wanted = GetDlgItem(dialog, static_cast<int>(s->defId));
    for (HWND c : Controls(dialog)) {
        UINT code = DlgCode(c);
        if ((code & DLGC_DEFPUSHBUTTON) && c != wanted) SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        else if ((code & DLGC_UNDEFPUSHBUTTON) && c == wanted) SendMessageA(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

void SetDialogFocus(HWND dialog, HWND control) {
    if (!control) return;
    SetFocus(control);
    // A control that accepts selection, such as an edit, has all its text selected when it gets
    // the focus this way.
    if (DlgCode(control) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    UpdateDefaultButton(dialog, control);
}

// A horizontal unit is a quarter of the base width and a vertical unit an eighth of the base
// height. With base units of 7 and 16, 50 units wide become 88 pixels (87.5 rounded) and 14 units
// high become 28.
int UnitsToPixelsX(int x, SIZE units) { return MulDiv(x, units.cx, 4); }
int UnitsToPixelsY(int y, SIZE units) { return MulDiv(y, units.cy, 8); }

// Position and size are converted apart, as a control's are.
RECT DialogUnitsToPixels(int x, int y, int cx, int cy, SIZE units) {
    int left = UnitsToPixelsX(x, units), top = UnitsToPixelsY(y, units);
    return RECT{left, top, left + UnitsToPixelsX(cx, units), top + UnitsToPixelsY(cy, units)};
}

HFONT CreateTemplateFont(const DialogTemplate& t) {
    LOGFONTA lf{};
    // A negative height asks for that character height, not for the cell height. The face name is
    // cut to fit lfFaceName.
    lf.lfHeight = -MulDiv(t.pointSize, kScreenDpi, kPointsPerInch);
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic;
    lf.lfCharSet = t.charset;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", t.face.c_str());
    return CreateFontIndirect(&lf);
}

// Lower-case letters are raised to upper case before comparing. The search starts just after
// `from` and wraps around the list, and `from` itself is tried last. When `from` is not in the
// list, the search starts at index 0. Disabled, hidden and no-prefix static controls are skipped,
// and only the first 255 characters of each text are read.
HWND FindMnemonic(HWND dialog, HWND from, char key) {
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    std::vector<HWND> list = Controls(dialog);
    if (list.empty()) return nullptr;
    int start = IndexOfControl(list, from);
    int n = static_cast<int>(list.size());
    for (int step = 1; step <= n; ++step) {
        HWND c = list[static_cast<std::size_t>((start + step + n) % n)];
        if (!Usable(c)) continue;
        UINT code = DlgCode(c);
        if ((code & DLGC_STATIC) && (GetWindowLongA(c, GWL_STYLE) & 0x80 /* SS_NOPREFIX */)) continue;
        char text[256];
        GetWindowTextA(c, text, sizeof(text));
        if (MnemonicOf(text) == key) return c;
    }
    return nullptr;
}

// A label hands the focus to the next usable tab stop after it, or does nothing if there is none.
// Check boxes and radio buttons take the focus and are then clicked. Push buttons are clicked
// without moving the focus. Any other control just takes the focus.
void ActivateMnemonic(HWND dialog, HWND control) {
    UINT code = DlgCode(control);
    if (code & DLGC_STATIC) {
        // A label gives the focus to the control that follows it.
        std::vector<HWND> list = Controls(dialog);
        int at = IndexOfControl(list, control);
        for (std::size_t i = static_cast<std::size_t>(at) + 1; i < list.size(); ++i) {
            if (Usable(list[i]) && (GetWindowLongA(list[i], GWL_STYLE) & WS_TABSTOP)) {
                SetDialogFocus(dialog, list[i]);
                return;
            }
        }
        return;
    }
    if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) SetDialogFocus(dialog, control);
        SendMessageA(control, BM_CLICK, 0, 0);
        return;
    }
    SetDialogFocus(dialog, control);
}

// Sends the click of a button by id, as the keyboard's Enter or Escape does.
void PressButton(HWND dialog, int id) {
    // A disabled button beeps instead. A missing button still sends the command with a null
    // control, so Escape in a dialog without a Cancel button still reports IDCANCEL.
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// What RunModal needs after creation: the window, whether WM_INITDIALOG asked for the default
// focus, and the template's style and caption.
struct Created {
    HWND hwnd = nullptr;
    bool setFocus = false;
    DWORD style = 0;
    std::string caption;
};

// forceHidden keeps the dialog hidden even if the template says visible. RunModal uses it to
// disable the owner before showing the dialog.
Created Create(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC proc, LPARAM initParam,
               bool forceHidden) {
    Created out;
    std::optional<DialogTemplate> t = ParseDialogTemplate(data, size);
    // An unreadable template sets ERROR_INVALID_PARAMETER and returns with a null window.
    if (!t) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return out;
    }
    EnsureDialogClass();
    HFONT font = t->hasFont ? CreateTemplateFont(*t) : nullptr;
    // The template's units are measured in its own font: its texts fit the controls
    // the template made for them, whichever face stands in for the one it names.
    const SIZE units = font ? FontDialogBaseUnits(font) : SIZE{kDialogBaseUnitX, kDialogBaseUnitY};
    DWORD style = t->style;
    DWORD exStyle = t->exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    // An embedded page has no caption or system menu. It is marked as a control parent so its
    // controls join the navigation of the dialog around it.
    if (style & DS_CONTROL) {
        style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    // The window is created hidden so that all its controls exist before it appears. It is shown
    // at the end if the template asked for it.
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    bool child = (style & WS_CHILD) != 0;

    HMENU menu = nullptr;
    if (!child && !t->menu.empty()) {
        menu = t->menu.isNumber ? LoadMenuA(instance, MAKEINTRESOURCE(t->menu.number)) : LoadMenuA(instance, t->menu.text.c_str());
    }
    // The template gives the client size. AdjustWindowRectEx grows it to the frame size, counting
    // the menu bar when there is one.
    RECT frame = DialogUnitsToPixels(0, 0, t->cx, t->cy, units);
    AdjustWindowRectEx(&frame, style, menu != nullptr, exStyle);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    RECT at = DialogUnitsToPixels(t->x, t->y, 0, 0, units);
    POINT pos{at.left, at.top};
    if (!child) {
        // The template's position is relative to the owner's client area, unless DS_ABSALIGN makes
        // it a screen position.
        if (owner && !(style & DS_ABSALIGN)) ClientToScreen(owner, &pos);
        RECT work{};
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        if (style & (DS_CENTER | DS_CENTERMOUSE)) {
            RECT around = work;
            if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
            // For example, a work area from 0 to 1024 and a width of 300 put the dialog's left
            // edge at 362.
            pos.x = around.left + (around.right - around.left - width) / 2;
            pos.y = around.top + (around.bottom - around.top - height) / 2;
        }
        // A dialog stays on the work area.
        if (pos.x + width > work.right) pos.x = work.right - width;
        if (pos.y + height > work.bottom) pos.y = work.bottom - height;
        if (pos.x < work.left) pos.x = work.left;
        if (pos.y < work.top) pos.y = work.top;
    }
    std::string className = kDialogClass;
    if (t->windowClass.isNumber) {
        const char* name = ClassNameOfAtom(t->windowClass.number);
        if (name) className = name;
    } else if (!t->windowClass.text.empty()) {
        className = t->windowClass.text;
    }
    HWND hwnd = CreateWindowExA(exStyle, className.c_str(), t->title.c_str(), style, pos.x, pos.y, width, height,
                                owner, child ? nullptr : menu, instance, nullptr);
    // If the window cannot be created, the font and menu made for it are freed here.
    if (!hwnd) {
        if (font) DeleteObject(font);
        if (menu) DestroyMenu(menu);
        return out;
    }
    // The state is added only after the window exists. Messages sent during CreateWindowExA find
    // neither state nor DWLP_DLGPROC, so DefDlgProcA gives them default handling only.
    DialogState& state = States()[hwnd];
    state.proc = proc;
    state.font = font;
    state.ownsFont = font != nullptr;
    state.baseUnits = units;
    SetWindowLongPtrA(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItemTemplate& item : t->items) {
        std::string itemClass;
        if (item.windowClass.isNumber) {
            const char* name = ClassNameOfAtom(item.windowClass.number);
            // A class atom with no name skips that control, even under DS_NOFAILCREATE rules.
            if (!name) continue;
            itemClass = name;
        } else {
            itemClass = item.windowClass.text;
        }
        // A numbered title (an icon of a static) is passed as "#number", the form
        // the resource calls read as that number.
        std::string title = item.title.isNumber ? "#" + std::to_string(item.title.number) : item.title.text;
        RECT r = DialogUnitsToPixels(item.x, item.y, item.cx, item.cy, units);
        // Dialogs have the three-dimensional look: a control's border becomes a sunken
        // client edge (an edit made with a border outside a dialog stays flat).
        DWORD itemStyle = item.style | WS_CHILD;
        DWORD itemExStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
        if (itemStyle & WS_BORDER) {
            itemStyle &= ~static_cast<DWORD>(WS_BORDER);
            itemExStyle |= WS_EX_CLIENTEDGE;
        }
        HWND control = CreateWindowExA(
            itemExStyle, itemClass.c_str(), title.c_str(), itemStyle, r.left, r.top,
            r.right - r.left, r.bottom - r.top, hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
            item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data()));
        if (!control) {
            // Without DS_NOFAILCREATE, one failed control destroys the whole dialog. Its
            // WM_NCDESTROY frees the font and the state.
            if (!(t->style & DS_NOFAILCREATE)) {
                DestroyWindow(hwnd);
                return out;
            }
            continue;
        }
        // Tab order is z-order: each control goes below the ones before it.
        if (Window* parentRecord = FromHandle(hwnd); Window* controlRecord = FromHandle(control))
            LinkChild(parentRecord, controlRecord, HWND_BOTTOM);
        if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        DialogState* s = StateOf(hwnd);
        // The first control that reports itself as a default push button becomes the default id,
        // unless one is set already.
        if (s && !s->hasDefId && (DlgCode(control) & DLGC_DEFPUSHBUTTON)) {
            s->defId = item.id;
            s->hasDefId = true;
        }
    }
    HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    // WM_INITDIALOG gets the first tab stop. A nonzero return asks for the default focus.
    LRESULT wantsFocus = SendMessageA(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // The dialog procedure may destroy the dialog during WM_INITDIALOG; the caller then gets a
    // null window.
    if (!IsWindow(hwnd)) return out;
    out.hwnd = hwnd;
    out.setFocus = wantsFocus != 0;
    out.style = t->style;
    out.caption = t->title;
    // The first tab stop is remembered only when the default focus was asked for. Otherwise any
    // focus WM_INITDIALOG set is left alone.
    if (DialogState* s = StateOf(hwnd); s && out.setFocus) s->savedFocus = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    if (visible && !forceHidden) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        if (out.setFocus) {
            if (DialogState* s = StateOf(hwnd)) SetDialogFocus(hwnd, s->savedFocus);
        }
    }
    return out;
}

INT_PTR RunModal(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC proc, LPARAM initParam) {
    // The owner is raised to its root window, so the whole top-level window is disabled and not
    // just a child of it.
    if (owner) owner = GetAncestor(owner, GA_ROOT);
    Created created = Create(instance, data, size, owner, proc, initParam, true);
    HWND hwnd = created.hwnd;
    if (!hwnd) return -1;
    DialogState* s = StateOf(hwnd);
    s->modal = true;
    // When a test supplies answers, the dialog is never shown and the owner never disabled. An
    // EndDialog already called during WM_INITDIALOG keeps its result over the scripted one.
    if (HasAnswers(ModalKind::Dialog)) {
        // A test answers for the person in front of the dialog.
        ScriptedAnswer answer;
        TakeAnswer(ModalKind::Dialog, "", created.caption, created.style, &answer);
        if (!s->ended) s->result = answer.result;
        INT_PTR result = s->result;
        DestroyWindow(hwnd);
        return result;
    }
    // Only an owner that was enabled is disabled, and only that owner is recorded to be enabled
    // again.
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        s->disabledOwner = owner;
    }
    // A dialog that EndDialog ended during WM_INITDIALOG is never shown.
    if (!s->ended) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        if (created.setFocus) SetDialogFocus(hwnd, s->savedFocus);
    }
    bool idleSent = false;
    for (;;) {
        // The state is looked up again on each round because a dispatched message may have
        // destroyed the dialog and erased it.
        s = StateOf(hwnd);
        if (!IsWindow(hwnd) || !s || s->ended) break;
        MSG msg;
        // When the queue is empty, WM_ENTERIDLE is sent to the owner once. On the next round
        // idleSent is set, so the loop goes on to block in GetMessageA. The flag is cleared after
        // each message, so each new idle spell sends one WM_ENTERIDLE.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!idleSent && owner && !(created.style & DS_NOIDLEMSG)) {
                SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(hwnd));
                idleSent = true;
                continue;
            }
        }
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // The program is quitting: the loop ends and the quit goes on outward.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        idleSent = false;
        if (CallMsgFilterA(&msg, MSGF_DIALOGBOX)) continue;
        // IsDialogMessageA dispatches every message it takes, so only the messages it refuses are
        // translated and dispatched here.
        if (!IsDialogMessageA(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    INT_PTR result = 0;
    // The result is read before the window is destroyed. The owner is enabled here only if
    // EndDialog did not already do it, for example when the loop ended on WM_QUIT.
    if ((s = StateOf(hwnd))) {
        result = s->result;
        if (s->disabledOwner) {
            EnableWindow(s->disabledOwner, TRUE);
            s->disabledOwner = nullptr;
        }
    }
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return result;
}

// A missing template sets ERROR_RESOURCE_NAME_NOT_FOUND.
bool FindTemplate(LPCSTR name, const BYTE** data, std::size_t* size) {
    if (!FindResourceData(RT_DIALOG, name, data, size)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return false;
    }
    return true;
}

// Templates passed by pointer carry no size: reading is bounded only by their own
// counts and terminators.
constexpr std::size_t kUnknownTemplateSize = static_cast<std::size_t>(-1) / 2;

}  // namespace

// (cx/26 + 1)/2 divides the width of the 52 letters by 52 and rounds. For example, 364 gives 7,
// and 390 gives (15+1)/2 = 8 where the exact value is 7.5. The defaults are kept if no DC can be
// made or a measurement comes back as zero.
SIZE FontDialogBaseUnits(HFONT font) {
    // The average width of the alphabet, rounded, and the font's height.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE units{kDialogBaseUnitX, kDialogBaseUnitY};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return units;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    SIZE extent{};
    if (GetTextMetricsA(dc, &metrics) && GetTextExtentPoint32A(dc, kAlphabet, 52, &extent) && extent.cx > 0 &&
        metrics.tmHeight > 0)
        units = SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    // The previous object goes back into the DC before the DC is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return units;
}

// Measures with a temporary font that is deleted again. A template without a font gets the default
// units.
SIZE TemplateDialogBaseUnits(const DialogTemplate& t) {
    if (!t.hasFont) return SIZE{kDialogBaseUnitX, kDialogBaseUnitY};
    HFONT font = CreateTemplateFont(t);
    SIZE units = FontDialogBaseUnits(font);
    DeleteObject(font);
    return units;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC proc,
                              LPARAM initParam) {
    return Create(instance, data, size, owner, proc, initParam, false).hwnd;
}

INT_PTR DialogBoxFromTemplate(HINSTANCE instance, const void* data, std::size_t size, HWND owner, DLGPROC proc,
                              LPARAM initParam) {
    return RunModal(instance, data, size, owner, proc, initParam);
}

}  // namespace corvale::user

using namespace corvale::user;

// A template passed by pointer has no known size, so the size limit is set too large to bound the
// reading.
HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    return CreateDialogFromTemplate(instance, dialogTemplate, kUnknownTemplateSize, owner, proc, initParam);
}

// A template that cannot be found gives a null window. DialogBoxParamA below gives -1 in the same
// case.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    const BYTE* data = nullptr;
    std::size_t size = 0;
    if (!FindTemplate(templateName, &data, &size)) return nullptr;
    return CreateDialogFromTemplate(instance, data, size, owner, proc, initParam);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam) {
    return DialogBoxFromTemplate(instance, dialogTemplate, kUnknownTemplateSize, owner, proc, initParam);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM initParam) {
    const BYTE* data = nullptr;
    std::size_t size = 0;
    if (!FindTemplate(templateName, &data, &size)) return -1;
    return DialogBoxFromTemplate(instance, data, size, owner, proc, initParam);
}

// A modeless dialog is only marked as ended and stays on screen. A modal one also enables its
// owner and hides. The posted WM_NULL wakes the GetMessageA in RunModal, so the loop sees the
// ended flag.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    DialogState* s = StateOf(dialog);
    if (!s) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    s->result = result;
    s->ended = true;
    if (s->modal) {
        // The owner is enabled before the dialog hides, so that it, and not some
        // other window, becomes active again.
        if (s->disabledOwner) {
            EnableWindow(s->disabledOwner, TRUE);
            s->disabledOwner = nullptr;
        }
        ShowWindow(dialog, SW_HIDE);
        PostMessageA(dialog, WM_NULL, 0, 0);
    }
    return TRUE;
}

LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* s = StateOf(dialog);
    // The procedure stored in the DWLP_DLGPROC slot takes priority over the one kept in the state.
    DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
    if (!proc && s) proc = s->proc;
    if (proc) {
        // DWLP_MSGRESULT is cleared first, so a procedure that returns TRUE without setting a
        // result answers 0.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, msg, wParam, lParam);
        // If the procedure destroyed the dialog, its return value is passed back as is.
        if (!IsWindow(dialog)) return handled;
        if (handled) {
            // For these messages the procedure's return value is itself the answer. For any other
            // handled message, the answer is whatever the procedure left in DWLP_MSGRESULT.
            switch (msg) {
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
            case WM_INITDIALOG: return handled;
            default: return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
            }
        }
        s = StateOf(dialog);
    }
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_3DFACE));
        return TRUE;
    }
    case WM_SETFONT:
        if (s) s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT: return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_ACTIVATE:
        // On deactivation the focused control is remembered. On activation the remembered control
        // gets the focus again if it is still a child, or else the first tab stop. A dialog with
        // no such control gets the default handling.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (s && focus && IsChild(dialog, focus)) s->savedFocus = focus;
        } else {
            HWND target = (s && s->savedFocus && IsChild(dialog, s->savedFocus)) ? s->savedFocus
                                                                                    : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (target) SetDialogFocus(dialog, target);
            else DefWindowProcA(dialog, msg, wParam, lParam);
        }
        return 0;
    case WM_SETFOCUS: {
        HWND target = (s && s->savedFocus && IsChild(dialog, s->savedFocus)) ? s->savedFocus
                                                                                : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) SetDialogFocus(dialog, target);
        return 0;
    }
    case WM_CLOSE: {
        // Closing clicks Cancel. When there is no Cancel button, the command is still sent with a
        // null control; a disabled Cancel button stops the close.
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam makes wParam the control's handle. Otherwise a nonzero
        // wParam means the previous tab stop.
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target) SetDialogFocus(dialog, target);
        return 0;
    }
    // The id is in the low word and DC_HASDEFID in the high word; 0 means no default id.
    case DM_GETDEFID: return (s && s->hasDefId) ? MAKELRESULT(s->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (s) {
            s->defId = static_cast<UINT>(wParam);
            s->hasDefId = true;
            UpdateDefaultButton(dialog, GetFocus());
        }
        return TRUE;
    case DM_REPOSITION: {
        // Pulls the dialog back onto the work area in the same order as at creation: the right and
        // bottom first, then the left and top.
        RECT r, work{};
        GetWindowRect(dialog, &r);
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        int dx = 0, dy = 0;
        if (r.right > work.right) dx = work.right - r.right;
        if (r.bottom > work.bottom) dy = work.bottom - r.bottom;
        if (r.left + dx < work.left) dx = work.left - r.left;
        if (r.top + dy < work.top) dy = work.top - r.top;
        if (dx || dy) SetWindowPos(dialog, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    // Enables an owner still disabled, frees a template font, and erases the state before the
    // default handling.
    case WM_NCDESTROY:
        if (s) {
            if (s->disabledOwner) EnableWindow(s->disabledOwner, TRUE);
            if (s->ownsFont && s->font) DeleteObject(s->font);
            States().erase(dialog);
        }
        return DefWindowProcA(dialog, msg, wParam, lParam);
    default: return DefWindowProcA(dialog, msg, wParam, lParam);
    }
}

namespace {

// A child dialog marked as a control parent (a page inside another dialog) belongs to
// the dialog around it: Tab, the arrows, mnemonics, Enter and Escape work in the
// outermost dialog reached through such children, so Tab leaves the page.
HWND NavigationRoot(HWND dialog) {
    // The climb continues while the window is a child marked as a control parent. The root found
    // is used only if it is a dialog with state; otherwise the dialog stays its own root.
    HWND root = dialog;
    while ((GetWindowLongA(root, GWL_STYLE) & WS_CHILD) && (GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) {
        HWND parent = GetParent(root);
        if (!parent) break;
        root = parent;
    }
    return root != dialog && StateOf(root) ? root : dialog;
}

}  // namespace

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
    // A message for a window outside the dialog is refused with FALSE. Every message accepted
    // returns TRUE, whether it was used for navigation or dispatched at the end.
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    dialog = NavigationRoot(dialog);
    HWND focus = msg->hwnd;
    switch (msg->message) {
    case WM_KEYDOWN: {
        UINT code = DlgCode(focus, msg);
        // A control that wants this message gets the key unchanged.
        if (code & DLGC_WANTMESSAGE) break;
        switch (msg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB) break;
            // With Shift held, Tab moves to the previous tab stop.
            SendMessageA(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            if (next && next != focus) {
                // Arrows move the choice along a group of automatic radio buttons: the
                // click takes the focus with it, so the button reports one click. A
                // radio button the program checks only reports that the focus came.
                UINT nextCode = DlgCode(next);
                bool automatic = (GetWindowLongA(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
                if ((nextCode & DLGC_RADIOBUTTON) && automatic && SendMessageA(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
                    SendMessageA(next, BM_CLICK, 0, 0);
                SetDialogFocus(dialog, next);
            }
            return TRUE;
        }
        case VK_RETURN: {
            int id = IDOK;
            // A focused default push button presses itself. Otherwise Enter presses the
            // DM_GETDEFID button, or IDOK when there is none.
            if (code & DLGC_DEFPUSHBUTTON) {
                // The focused button speaks to its own parent, a page inside the dialog
                // as much as the dialog itself.
                PressButton(GetParent(focus), GetDlgCtrlID(focus));
                return TRUE;
            } else {
                LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
                if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
            }
            PressButton(dialog, id);
            return TRUE;
        }
        case VK_ESCAPE:
            PressButton(dialog, IDCANCEL);
            return TRUE;
        default: break;
        }
        break;
    }
    case WM_CHAR: {
        UINT code = DlgCode(focus, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
        // Only printable ASCII characters other than space can be mnemonics here. Without Alt they
        // are tried only when the control does not want characters.
        if (msg->wParam > ' ' && msg->wParam < 0x7F) {
            if (HWND target = FindMnemonic(dialog, focus, static_cast<char>(msg->wParam))) {
                ActivateMnemonic(dialog, target);
                return TRUE;
            }
        }
        break;
    }
    case WM_SYSCHAR:
        // Alt+key mnemonics are tried whatever characters the focused control wants.
        if (msg->wParam > ' ' && msg->wParam < 0x7F) {
            if (HWND target = FindMnemonic(dialog, focus, static_cast<char>(msg->wParam))) {
                ActivateMnemonic(dialog, target);
                return TRUE;
            }
        }
        break;
    default: break;
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = Controls(dialog);
    auto candidate = [](HWND c) { return Usable(c) && (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP); };
    int n = static_cast<int>(list.size());
    if (n == 0) return nullptr;
    // With no starting control, or one not in the list, the first tab stop is returned, or the
    // last when going back. Otherwise the search wraps and tries the starting control last. In a
    // list of 4 starting at index 1 going back, it visits 3, then 2, then 1, then 0.
    int start = control ? IndexOfControl(list, control) : -1;
    if (start < 0) {
        for (int k = 0; k < n; ++k) {
            HWND c = list[static_cast<std::size_t>(previous ? n - 1 - k : k)];
            if (candidate(c)) return c;
        }
        return nullptr;
    }
    for (int step = 1; step <= n; ++step) {
        int i = previous ? (start - step + n * 2) % n : (start + step) % n;
        if (candidate(list[static_cast<std::size_t>(i)])) return list[static_cast<std::size_t>(i)];
    }
    // With no other usable tab stop, the control itself is returned.
    return control;
}

// A group runs from the nearest sibling at or before the control that has WS_GROUP (or the first
// sibling) up to, but not including, the next WS_GROUP sibling. The search wraps within the group
// and skips unusable controls. With siblings A (group), B, C and D (group) and the focus on B, the
// group is A to C: next gives C and previous gives A. A control alone in its group, or not among
// its parent's children, is returned itself.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!control) return GetNextDlgTabItem(dialog, nullptr, previous);
    HWND parent = GetParent(control);
    std::vector<HWND> siblings;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) siblings.push_back(c);
    int at = -1;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == control) at = static_cast<int>(i);
    if (at < 0) return control;
    auto startsGroup = [&](int i) { return (GetWindowLongA(siblings[static_cast<std::size_t>(i)], GWL_STYLE) & WS_GROUP) != 0; };
    int first = at;
    while (first > 0 && !startsGroup(first)) --first;
    int end = at + 1;
    while (end < static_cast<int>(siblings.size()) && !startsGroup(end)) ++end;
    int size = end - first;
    for (int step = 1; step < size; ++step) {
        int offset = previous ? (at - first - step + size * 2) % size : (at - first + step) % size;
        HWND c = siblings[static_cast<std::size_t>(first + offset)];
        if (Usable(c)) return c;
    }
    return control;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect || !IsWindow(dialog)) return FALSE;
    const DialogState* s = StateOf(dialog);
    // A dialog converts with the base units of its own font. A window without dialog state gets
    // the default units.
    const SIZE units = s ? s->baseUnits : SIZE{kDialogBaseUnitX, kDialogBaseUnitY};
    *rect = RECT{UnitsToPixelsX(rect->left, units), UnitsToPixelsY(rect->top, units),
                 UnitsToPixelsX(rect->right, units), UnitsToPixelsY(rect->bottom, units)};
    return TRUE;
}

// Always the default units, whatever font a dialog uses.
LONG GetDialogBaseUnits() { return MAKELONG(kDialogBaseUnitX, kDialogBaseUnitY); }

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferMax) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        // A missing item still leaves an empty string in a buffer that has room.
        if (buffer && bufferMax > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, bufferMax));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    // As signed, the value is printed as an int, so 4294967295 gives "-1".
    if (isSigned) std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    else std::snprintf(text, sizeof(text), "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

// Spaces and tabs are skipped at both ends. A sign is read only when signed. Anything else, no
// digits, or more than 32 bits gives 0 with translated FALSE. Signed values run from -2147483648
// to 2147483647. For example, "  -12 " gives -12 as a UINT with translated TRUE, while "12a" gives
// 0 with translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    char text[64];
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    GetWindowTextA(item, text, sizeof(text));
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    std::uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<std::uint64_t>(*p - '0');
        if (value > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    if (isSigned) {
        if ((!negative && value > 0x7FFFFFFFull) || (negative && value > 0x80000000ull)) return 0;
        if (translated) *translated = TRUE;
        return negative ? static_cast<UINT>(-static_cast<std::int64_t>(value)) : static_cast<UINT>(value);
    }
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // Ids with no control are skipped, and TRUE is returned even if none exists.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND item = GetDlgItem(dialog, id)) SendMessageA(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing item answers 0 without sending anything.
    return item ? SendMessageA(item, msg, wParam, lParam) : 0;
}
