// What every control shares: its state record hung on the window, the notifications
// it sends its parent, its font and the colours the parent chooses for it.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "platform/core/geometry.h"
#include "platform/core/wintypes.h"
#include "platform/gdi/api.h"
#include "platform/user/api.h"

namespace corvale::controls {

// Every control class keeps one pointer to its state in its window extra.
constexpr int kStateSlot = 0;
constexpr int kStateExtraBytes = static_cast<int>(sizeof(void*));

template <class State>
State* StateOf(HWND hwnd) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(hwnd, kStateSlot));
}

// Creates the state on WM_NCCREATE and frees it on WM_NCDESTROY; null otherwise.
template <class State>
State* AttachedState(HWND hwnd, UINT msg) {
    if (msg == WM_NCCREATE && !StateOf<State>(hwnd))
        SetWindowLongPtrA(hwnd, kStateSlot, reinterpret_cast<LONG_PTR>(new State()));
    return StateOf<State>(hwnd);
}

template <class State>
void DetachState(HWND hwnd) {
    delete StateOf<State>(hwnd);
    SetWindowLongPtrA(hwnd, kStateSlot, 0);
}

// Registers one system control class (the window system's own, which a program class of
// the same name overrides).
ATOM RegisterControlClass(LPCSTR name, WNDPROC proc, UINT classStyle, HBRUSH background = nullptr,
                          LPCSTR cursor = IDC_ARROW);

DWORD StyleOf(HWND hwnd);
int ControlId(HWND hwnd);

// WM_COMMAND to the parent: (id, code) with the control's handle.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent, filling in the header; returns the parent's answer.
LRESULT NotifyParent(HWND control, NMHDR* header, UINT code);
LRESULT NotifySimple(HWND control, UINT code);
// An accessibility event about one item of the control: its child id is the item's
// index plus one, and 0 (the control itself) when there is no item.
inline void NotifyItemEvent(HWND control, DWORD event, int index) {
    NotifyWinEvent(event, control, OBJID_CLIENT, index < 0 ? CHILDID_SELF : index + 1);
}
// An accessibility event about the control as a whole.
inline void NotifyClientEvent(HWND control, DWORD event) { NotifyWinEvent(event, control, OBJID_CLIENT, CHILDID_SELF); }

// WM_PAINT (between BeginPaint and EndPaint) and WM_PRINTCLIENT (on the DC it brings) both
// draw the control through `paint(dc)`; a WM_PAINT that brings a DC in wParam draws there.
template <class Painter>
LRESULT PaintMessage(HWND hwnd, UINT msg, WPARAM wParam, Painter paint) {
    if (msg == WM_PRINTCLIENT || (msg == WM_PAINT && wParam)) {
        paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

// A control made of child controls passes their colour requests (WM_CTLCOLOR...) on to
// its own parent, so the parent colours them as if they were the control; without an
// answer they get the default colours.
LRESULT ForwardChildColorRequest(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Asks the owner for an item's text through a display-info notification (`info.item` has
// pszText and cchTextMax): the owner either fills our buffer or points at text of its own.
template <class DispInfo>
std::string AskOwnerForText(HWND control, DispInfo& info, UINT code) {
    char buffer[260] = {};
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof(buffer);
    NotifyParent(control, &info.hdr, code);
    if (!info.item.pszText)
        return std::string();
    if (info.item.pszText == buffer)
        return std::string(buffer, strnlen(buffer, sizeof(buffer)));
    return info.item.pszText;
}

// Copies `text` into a caller's buffer of `capacity` bytes, cut to fit and always ended;
// a missing or empty buffer gets nothing. Returns the bytes copied.
int CopyTextOut(const std::string& text, char* buffer, int capacity);

// Orders two item texts ignoring ASCII case, as the sorted lists and trees do.
int CompareText(const std::string& a, const std::string& b);

// The letters typed in quick succession into a list, gathered into the prefix the list
// searches its items for.
struct TypedPrefix {
    std::string text;
    ULONGLONG at = 0;  // when the last letter came
    // Whether a letter typed at `now` would extend the prefix: one came within `pause`.
    bool Gathering(ULONGLONG now, ULONGLONG pause) const { return !text.empty() && now - at < pause; }
    // A letter typed at `now` extends the prefix (`gather`) or starts a new one.
    void Add(char letter, ULONGLONG now, bool gather) {
        text = gather ? text + letter : std::string(1, letter);
        at = now;
    }
};

// Puts ASCII letters into upper or lower case, as the controls that hold their text in
// one case (ES_UPPERCASE, CBS_LOWERCASE, ...) keep it.
void ToOneCase(std::string& text, bool upper);

// Sets a scroll bar to show `count` rows, `page` of them at once, the first at `position`.
void UpdateScrollBar(HWND hwnd, int bar, int count, int page, int position, UINT extraMask = 0);

// Where the user holds the thumb of a scroll bar while dragging it.
int ScrollTrackPosition(HWND hwnd, int bar);

// The first row a scroll request asks for, with `line` rows an arrow and `page` rows a page;
// the thumb's position counts in `line`s. Requests that move nothing (SB_ENDSCROLL) give none.
std::optional<int> ScrollRequestTop(HWND hwnd, int bar, WORD request, int top, int line, int page, int count);

// The brush the parent picks through WM_CTLCOLOR*, after setting colours in `dc`.
HBRUSH ControlColors(HWND control, UINT ctlColorMessage, HDC dc);

// The font a control draws with: the one set with WM_SETFONT, else the system's GUI font.
HFONT FontOrDefault(HFONT font);

// The text metrics of a font (the system's GUI font for none).
TEXTMETRICA FontMetrics(HFONT font);
// Text height of a font (tmHeight).
int FontHeight(HFONT font);
// A row of a list or tree view: its text with a little room, and at least its small
// icon and a pixel.
int ItemRowHeight(HFONT font, HIMAGELIST images);
SIZE TextSize(HDC dc, const char* text, int length);

// Saves the DC state and selects the font; restores on destruction.
class DcFont {
public:
    DcFont(HDC dc, HFONT font);
    ~DcFont();
    DcFont(const DcFont&) = delete;
    DcFont& operator=(const DcFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A DC of the control's client area for measuring, released on destruction.
class ClientDc {
public:
    explicit ClientDc(HWND hwnd);
    ~ClientDc();
    ClientDc(const ClientDc&) = delete;
    ClientDc& operator=(const ClientDc&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// The text a caller passes by pointer, or null when there is none to read: a null pointer
// or a resource id (MAKEINTRESOURCE) in place of the text.
inline LPCSTR TextArgument(LPARAM lParam) {
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    return IS_INTRESOURCE(text) ? nullptr : text;
}
// A text a caller handed in: nothing for NULL or a string id (a small value is never read as a pointer).
inline bool IsCallerText(LPCSTR text) { return TextArgument(reinterpret_cast<LPARAM>(text)) != nullptr; }
inline std::string CallerText(LPCSTR text) { return IsCallerText(text) ? std::string(text) : std::string(); }
// A caller's buffer or structure, null when the pointer cannot be one.
template <class T>
T* PointerArgument(LPARAM lParam) {
    return IS_INTRESOURCE(lParam) ? nullptr : reinterpret_cast<T*>(lParam);
}

inline POINT PointFromLParam(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
inline RECT ClientRectOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}
inline bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// A right click the owner left unanswered (NM_RCLICK returned 0) asks for a context menu; the
// control's own default passes WM_CONTEXTMENU on to its parent.
inline void ContextMenuUnlessHandled(HWND control, LRESULT answered, POINT client) {
    if (answered)
        return;
    ClientToScreen(control, &client);
    SendMessageA(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), MAKELPARAM(client.x, client.y));
}

}  // namespace corvale::controls
