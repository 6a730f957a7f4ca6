/*
 * Builds a modal toolbar-customize dialog from an in-memory template and keeps the toolbar and its
 * owner in step while it runs. RunToolbarCustomizeDialog records the bar's buttons, sends
 * TBN_BEGINADJUST and hands a Session to CustomizeProc, which stores it in DWLP_USER for later
 * messages. Each add, remove, move or reset asks the owner first where a query notification
 * applies, changes the bar, sends TBN_TOOLBARCHANGE, then rebuilds both lists with FillLists so
 * list positions match bar positions again. Offered buttons come from repeated TBN_GETBUTTONINFOA
 * queries, and TBN_ENDADJUST is sent only if the toolbar still exists afterwards.
 */
#include "platform/controls/toolbar_customize.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/list_box.h"
#include "platform/controls/static_control.h"
#include "platform/user/dialog.h"

namespace corvale::controls {

namespace {

// Size in chars of each offered button's text buffer, terminator included.
constexpr int kTextCapacity = 128;
// An owner that answers TBN_GETBUTTONINFO forever must not hang the dialog.
constexpr int kMostOffered = 4096;
constexpr const char* kSeparatorText = "Separator";

// The text is copied into a std::string so it outlives the stack buffer the owner wrote into.
struct Offered {
    TBBUTTON button;
    std::string text;
};

// Lives on RunToolbarCustomizeDialog's stack for the whole modal loop; dialog stays null until
// WM_INITDIALOG, so helpers that look up dialog items must not run before then.
struct Session {
    HWND toolbar = nullptr;
    const ToolbarCustomizer* customizer = nullptr;
    HWND dialog = nullptr;
    std::vector<Offered> offered;
    std::vector<TBBUTTON> opening;  // the bar as it was when the dialog opened
};

// The dialog template: the items one after another in the layout the dialog manager reads.
class Template {
public:
    // Header order: style, extended style, item count (patched by Add), x, y, cx, cy, menu, class,
    // caption; DS_SETFONT is forced because the point size and typeface are always written after
    // the caption.
    Template(const char* caption, DWORD style, short cx, short cy) {
        Dword(style | DS_SETFONT);
        Dword(0);
        m_countAt = m_bytes.size();
        Word(0);
        Word(0);
        Word(0);
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(caption);
        Word(8);
        Text("MS Shell Dlg");
    }
    // Each item must start on a 4-byte boundary, hence the padding; the trailing zero word is an
    // empty creation-data size, and the header's count is rewritten little-endian after every
    // item.
    void Add(const char* cls, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy) {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        Text(cls);
        Text(text);
        Word(0);
        ++m_count;
        m_bytes[m_countAt] = static_cast<BYTE>(m_count);
        m_bytes[m_countAt + 1] = static_cast<BYTE>(m_count >> 8);
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Word(WORD value) {
        m_bytes.push_back(static_cast<BYTE>(value));
        m_bytes.push_back(static_cast<BYTE>(value >> 8));
    }
    void Dword(DWORD value) {
        Word(static_cast<WORD>(value));
        Word(static_cast<WORD>(value >> 16));
    }
    // Widens each byte to one 16-bit unit without conversion, so only ASCII text comes out right.
    void Text(const char* ascii) {
        for (const char* p = ascii; *p; ++p)
            Word(static_cast<BYTE>(*p));
        Word(0);
    }
    std::vector<BYTE> m_bytes;
    std::size_t m_countAt = 0;
    WORD m_count = 0;
};

// Coordinates are dialog units; statics use id 0xFFFF, which no WM_COMMAND case matches.
std::vector<BYTE> DialogTemplate() {
    Template t("Customize Toolbar", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 346, 142);
    constexpr DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT;
    constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
    t.Add("Static", "Available toolbar buttons:", 0xFFFF, SS_LEFT, 4, 4, 110, 9);
    t.Add("ListBox", "", kCustomizeAvailableList, kList, 4, 14, 110, 122);
    t.Add("Button", "Add ->", kCustomizeAdd, kPush, 120, 44, 50, 14);
    t.Add("Button", "<- Remove", kCustomizeRemove, kPush, 120, 64, 50, 14);
    t.Add("Static", "Current toolbar buttons:", 0xFFFF, SS_LEFT, 176, 4, 110, 9);
    t.Add("ListBox", "", kCustomizeCurrentList, kList, 176, 14, 110, 122);
    t.Add("Button", "Close", IDCANCEL, kPush, 292, 14, 50, 14);
    t.Add("Button", "Reset", kCustomizeReset, kPush, 292, 32, 50, 14);
    t.Add("Button", "Help", kCustomizeHelp, kPush, 292, 50, 50, 14);
    t.Add("Button", "Move Up", kCustomizeMoveUp, kPush, 292, 82, 50, 14);
    t.Add("Button", "Move Down", kCustomizeMoveDown, kPush, 292, 100, 50, 14);
    return t.Bytes();
}

int ButtonCount(const Session* s) { return static_cast<int>(SendMessageA(s->toolbar, TB_BUTTONCOUNT, 0, 0)); }

// Returns a zeroed button if TB_GETBUTTON fails.
TBBUTTON ButtonAt(const Session* s, int index) {
    TBBUTTON b{};
    SendMessageA(s->toolbar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&b));
    return b;
}

bool IsSeparator(const TBBUTTON& b) { return (b.fsStyle & BTNS_SEP) != 0; }

// TB_COMMANDTOINDEX yields -1 for a command not on the bar.
bool OnBar(const Session* s, int command) {
    return SendMessageA(s->toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0) >= 0;
}

// The header is passed unfilled; the customizer's notify receives the code separately.
LRESULT Notify(const Session* s, NMHDR* header, UINT code) { return s->customizer->notify(header, code); }

void ToolbarChanged(const Session* s) {
    NMHDR header{};
    Notify(s, &header, TBN_TOOLBARCHANGE);
}

// Asks the owner for every button it offers, until it answers FALSE.
void CollectOffered(Session* s) {
    s->offered.clear();
    // Item indexes run 0, 1, 2... until the owner answers FALSE or kMostOffered is reached.
    for (int item = 0; item < kMostOffered; ++item) {
        char text[kTextCapacity] = {};
        NMTOOLBARA info{};
        info.iItem = item;
        info.pszText = text;
        info.cchText = kTextCapacity;
        if (!Notify(s, &info.hdr, TBN_GETBUTTONINFOA))
            break;
        // Forces termination in case the owner filled the whole buffer.
        text[kTextCapacity - 1] = '\0';
        s->offered.push_back(Offered{info.tbButton, text});
    }
}

// Separators get fixed text; otherwise the first non-separator offered entry with the same command
// wins; failing that the bar's own text is read, first for its length, then into a buffer one
// longer, and the terminator is trimmed off.
std::string TextFor(const Session* s, const TBBUTTON& b) {
    if (IsSeparator(b))
        return kSeparatorText;
    for (const Offered& o : s->offered)
        if (o.button.idCommand == b.idCommand && !IsSeparator(o.button))
            return o.text;
    LRESULT length = SendMessageA(s->toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(b.idCommand), 0);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(s->toolbar, TB_GETBUTTONTEXTA, static_cast<WPARAM>(b.idCommand), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

HWND Item(const Session* s, int id) { return GetDlgItem(s->dialog, id); }
int Selection(const Session* s, int list) { return static_cast<int>(SendMessageA(Item(s, list), LB_GETCURSEL, 0, 0)); }

// The current list holds count + 1 items, the last being the end marker; with 3 buttons, selecting
// index 3 enables Add only, and index 2 enables Remove and Move Up but not Move Down.
void UpdateButtons(const Session* s) {
    int available = Selection(s, kCustomizeAvailableList);
    int current = Selection(s, kCustomizeCurrentList);
    int count = ButtonCount(s);
    EnableWindow(Item(s, kCustomizeAdd), available >= 0);
    EnableWindow(Item(s, kCustomizeRemove), current >= 0 && current < count);
    EnableWindow(Item(s, kCustomizeMoveUp), current > 0 && current < count);
    EnableWindow(Item(s, kCustomizeMoveDown), current >= 0 && current + 1 < count);
}

// Fills both lists from the bar: each list item's data is the offered index (-1 for
// the separator) or the bar index; the current list ends with an empty item that
// stands for "at the end".
void FillLists(const Session* s, int availableSelection, int currentSelection) {
    HWND available = Item(s, kCustomizeAvailableList);
    HWND current = Item(s, kCustomizeCurrentList);
    SendMessageA(available, LB_RESETCONTENT, 0, 0);
    SendMessageA(current, LB_RESETCONTENT, 0, 0);
    // The separator is always item 0 with data -1, so it stays available however many are already
    // on the bar.
    SendMessageA(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kSeparatorText));
    SendMessageA(available, LB_SETITEMDATA, 0, static_cast<LPARAM>(-1));
    for (size_t i = 0; i < s->offered.size(); ++i) {
        const TBBUTTON& b = s->offered[i].button;
        // Offered commands already on the bar are left out; without LBS_SORT the returned position
        // is the appended one, and its data keeps the offered index so Add can find the button
        // after filtering.
        if (IsSeparator(b) || OnBar(s, b.idCommand))
            continue;
        LRESULT at = SendMessageA(available, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s->offered[i].text.c_str()));
        SendMessageA(available, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    int count = ButtonCount(s);
    // Current-list position equals bar index; items carry no data.
    for (int i = 0; i < count; ++i) {
        std::string text = TextFor(s, ButtonAt(s, i));
        SendMessageA(current, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageA(current, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    int availableCount = static_cast<int>(SendMessageA(available, LB_GETCOUNT, 0, 0));
    // The separator guarantees availableCount >= 1; e.g. choosing item 3 of 4 leaves 3 items, so
    // the selection clamps to 2.
    SendMessageA(available, LB_SETCURSEL, static_cast<WPARAM>(std::min(availableSelection, availableCount - 1)), 0);
    // Clamping to count can select the end marker but never beyond it.
    SendMessageA(current, LB_SETCURSEL, static_cast<WPARAM>(std::min(currentSelection, count)), 0);
    UpdateButtons(s);
}

void Add(Session* s) {
    int chosen = Selection(s, kCustomizeAvailableList);
    if (chosen < 0)
        return;
    int at = Selection(s, kCustomizeCurrentList);
    int count = ButtonCount(s);
    // No selection or the end marker means append at the end.
    if (at < 0 || at > count)
        at = count;
    auto offeredIndex = static_cast<int>(
        SendMessageA(Item(s, kCustomizeAvailableList), LB_GETITEMDATA, static_cast<WPARAM>(chosen), 0));
    TBBUTTON button{};
    button.fsStyle = BTNS_SEP;
    button.iString = -1;
    // Data -1 or an out-of-range index leaves the separator built just above.
    if (offeredIndex >= 0 && offeredIndex < static_cast<int>(s->offered.size()))
        button = s->offered[static_cast<size_t>(offeredIndex)].button;
    NMTOOLBARA query{};
    query.iItem = at;
    query.tbButton = button;
    // The owner can veto the insertion here; nothing changes then.
    if (!Notify(s, &query.hdr, TBN_QUERYINSERT))
        return;
    s->customizer->insert(at, button);
    ToolbarChanged(s);
    // Selecting at + 1 keeps the insert point after the new button, so repeated adds land in
    // order: inserting at 2 selects 3.
    FillLists(s, chosen, at + 1);
}

void Remove(Session* s) {
    int at = Selection(s, kCustomizeCurrentList);
    // The end marker and an empty selection are rejected.
    if (at < 0 || at >= ButtonCount(s))
        return;
    NMTOOLBARA query{};
    query.iItem = at;
    query.tbButton = ButtonAt(s, at);
    if (!Notify(s, &query.hdr, TBN_QUERYDELETE))
        return;
    SendMessageA(s->toolbar, TB_DELETEBUTTON, static_cast<WPARAM>(at), 0);
    ToolbarChanged(s);
    // The selection stays on the same index, which now shows the following button.
    FillLists(s, Selection(s, kCustomizeAvailableList), at);
}

void Move(Session* s, int step) {
    int at = Selection(s, kCustomizeCurrentList);
    int to = at + step;
    int count = ButtonCount(s);
    // Both the source and the target must be real buttons, never the end marker.
    if (at < 0 || at >= count || to < 0 || to >= count)
        return;
    SendMessageA(s->toolbar, TB_MOVEBUTTON, static_cast<WPARAM>(at), to);
    ToolbarChanged(s);
    // The selection follows the moved button.
    FillLists(s, Selection(s, kCustomizeAvailableList), to);
}

// Puts the bar back as it was when the dialog opened; the owner may then close it.
void Reset(Session* s) {
    // Deletes from the front until empty, then reinserts the snapshot through the customizer in
    // its saved order.
    while (ButtonCount(s) > 0)
        SendMessageA(s->toolbar, TB_DELETEBUTTON, 0, 0);
    for (size_t i = 0; i < s->opening.size(); ++i)
        s->customizer->insert(static_cast<int>(i), s->opening[i]);
    NMTBCUSTOMIZEDLG reset{};
    reset.hDlg = s->dialog;
    // TBN_RESET is sent only after the bar is restored; the answer is checked after
    // TBN_TOOLBARCHANGE is sent.
    LRESULT answer = Notify(s, &reset.hdr, TBN_RESET);
    ToolbarChanged(s);
    // TBNRF_ENDCUSTOMIZE closes the dialog without rebuilding the lists.
    if (answer & TBNRF_ENDCUSTOMIZE) {
        EndDialog(s->dialog, IDCANCEL);
        return;
    }
    // Re-asks the owner for its offered buttons, then rebuilds with the top items selected.
    CollectOffered(s);
    FillLists(s, 0, 0);
}

INT_PTR CALLBACK CustomizeProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // lParam is taken as the Session pointer; it is stored before any notification so every later
    // message can read it back.
    if (msg == WM_INITDIALOG) {
        auto* s = reinterpret_cast<Session*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        s->dialog = dialog;
        NMTBCUSTOMIZEDLG init{};
        init.hDlg = dialog;
        // TBNRF_HIDEHELP in the owner's answer hides the Help button.
        if (Notify(s, &init.hdr, TBN_INITCUSTOMIZE) & TBNRF_HIDEHELP)
            ShowWindow(Item(s, kCustomizeHelp), SW_HIDE);
        CollectOffered(s);
        FillLists(s, 0, 0);
        return TRUE;
    }
    auto* s = reinterpret_cast<Session*>(GetWindowLongPtrA(dialog, DWLP_USER));
    // Messages arriving before WM_INITDIALOG find no Session and are left to default handling.
    if (!s || msg != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wParam);
    int code = HIWORD(wParam);
    switch (id) {
    case kCustomizeAvailableList:
    case kCustomizeCurrentList:
        if (code == LBN_SELCHANGE)
            UpdateButtons(s);
        else if (code == LBN_DBLCLK)
            id == kCustomizeAvailableList ? Add(s) : Remove(s);
        return TRUE;
    case kCustomizeAdd: Add(s); return TRUE;
    case kCustomizeRemove: Remove(s); return TRUE;
    case kCustomizeMoveUp: Move(s, -1); return TRUE;
    case kCustomizeMoveDown: Move(s, 1); return TRUE;
    case kCustomizeReset: Reset(s); return TRUE;
    case kCustomizeHelp: {
        NMHDR header{};
        Notify(s, &header, TBN_CUSTHELP);
        return TRUE;
    }
    case IDOK:
    // Changes were already applied to the bar as they were made, so closing needs no further step.
    case IDCANCEL: EndDialog(dialog, id); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

void RunToolbarCustomizeDialog(HWND toolbar, const ToolbarCustomizer& customizer) {
    Session session;
    session.toolbar = toolbar;
    session.customizer = &customizer;
    // The snapshot is taken before TBN_BEGINADJUST and is what Reset restores.
    for (int i = 0, count = ButtonCount(&session); i < count; ++i)
        session.opening.push_back(ButtonAt(&session, i));
    NMHDR begin{};
    customizer.notify(&begin, TBN_BEGINADJUST);
    std::vector<BYTE> bytes = DialogTemplate();
    // The dialog is owned by the toolbar's top-level window, or by the toolbar itself if none is
    // found.
    HWND owner = GetAncestor(toolbar, GA_ROOT);
    user::DialogBoxFromTemplate(nullptr, bytes.data(), bytes.size(), owner ? owner : toolbar, CustomizeProc,
                                reinterpret_cast<LPARAM>(&session));
    // The toolbar may have been destroyed while the dialog ran; TBN_ENDADJUST is sent only if it
    // still exists.
    if (IsWindow(toolbar)) {
        NMHDR end{};
        customizer.notify(&end, TBN_ENDADJUST);
    }
}

}  // namespace corvale::controls
