/*
 * Shows a message box built at run time instead of the system's, so that it can carry a "Don't
 * ask/tell me again" check box. MessageBoxWithCheck resets the shared box state and makes the
 * font, then hands the text and flags to CDialogTemplate1, whose constructor lays out icon, text,
 * button row and check box in pixels, converting each control to dialog units as it is added.
 * DoModal writes the header and items into an in-memory dialog template and runs it with
 * CheckMessageBoxProc, which reads the font, default id, cancel and check flags from that same
 * state. The result is the pressed button's id, with the check box's flag ORed in when it was
 * ticked.
 */
#include "framework/app/message_box_with_check.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/codepage.h"

namespace {

// The caption buffer holds this many characters plus the terminator; longer captions are cut.
constexpr int kCaptionMax = 1023;
constexpr DWORD kDialogStyle = 0x90C80880;  // popup, visible, caption, system menu, centred, modal frame
constexpr DWORD kChildVisible = 0x50000000;
constexpr int kMargin = 16;
// All layout sizes here are in pixels; they become dialog units only in ToDialogUnits.
constexpr int kMinimumHeight = 70;
constexpr int kIconGap = 8;
constexpr int kRowGap = 8;
constexpr int kButtonWidth = 75;
// Pitch minus width leaves a 6-pixel gap between buttons, which is why a row is count * 81 - 6
// pixels wide.
constexpr int kButtonPitch = 81;
constexpr int kButtonHeight = 23;
constexpr int kRowBottomMargin = 10;
constexpr int kCheckLeft = 17;
constexpr int kCheckRight = 137;
constexpr int kCheckTop = 35;
constexpr int kCheckBottom = 51;
// The check row ends 8 pixels below the check box's lower edge.
constexpr int kCheckRowBottom = 59;
constexpr int kCheckMarkRoom = 24;  // the check mark and the gap before the label
constexpr UINT kHelpCommandOnHelp = 0x105;  // HELP_HELPONHELP's neighbour: the help file's contents
constexpr int kMaxButtonId = 10;
constexpr int kContinueId = 10;

struct ButtonSpec {
    const char* text;
    int id;
};

// The buttons of each set, left to right.
std::vector<ButtonSpec> ButtonsOf(UINT set) {
    // This order is the left-to-right and default-button order: MB_DEFBUTTON2 on MB_YESNOCANCEL
    // makes "&No" the default.
    switch (set) {
    case MB_OKCANCEL: return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    case MB_YESNOCANCEL: return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO: return {{"&Yes", IDYES}, {"&No", IDNO}};
    case MB_RETRYCANCEL: return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    // Set 8 is not a system set; its first button returns kContinueId.
    case 8: return {{"&Continue", kContinueId}, {"&Abort", IDABORT}};
    default: return {{"OK", IDOK}};
    }
}

// How many buttons the row is measured for; a set the box does not know still gets its
// one "OK" button, but the row is measured without it.
int CountedButtons(UINT set) {
    switch (set) {
    case MB_OK: return 1;
    case MB_OKCANCEL:
    case MB_YESNO:
    case MB_RETRYCANCEL:
    case 8: return 2;
    case MB_ABORTRETRYIGNORE:
    case MB_YESNOCANCEL: return 3;
    default: return 0;
    }
}

// Maps the icon bits to a shared system icon; no icon bits, or any other value, gives no icon and
// no icon control.
LPCTSTR IconOf(UINT flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// The state of the one box being shown.
struct BoxState {
    // Made per box by MessageBoxWithCheck and deleted when the box closes; when null, measuring
    // keeps the screen DC's own font.
    HFONT font = nullptr;
    HICON icon = nullptr;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    // Counts buttons as InitItem makes them, so the defaultButton-th one gets BS_DEFPUSHBUTTON.
    int buttonsMade = 0;
    int defaultButton = 1;
    // The id of that default button, used for the first focus and for DM_SETDEFID.
    int defaultId = IDOK;
    DWORD helpContext = 0;
    bool hasCancel = false;
    bool askBox = false;
    bool tellBox = false;
    // The icon control's own procedure, saved when it is subclassed so that WM_NCDESTROY can still
    // reach it.
    WNDPROC iconProc = nullptr;
};
// Shared by the layout, the dialog procedure and the icon holder, since the dialog is started with
// no parameter; MessageBoxWithCheck resets it before each box.
BoxState g_box;

// The icon holder draws the box's icon and answers everything else itself, except
// the last message of its window, with which the static control frees what it holds.
LRESULT CALLBACK IconHolderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY && g_box.iconProc)
        return ::CallWindowProc(g_box.iconProc, hwnd, message, wParam, lParam);
    // The icon is drawn at the control's top-left; the layout makes the control two pixels larger
    // than the icon each way.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(hwnd, &paint);
        ::DrawIcon(dc, 0, 0, g_box.icon);
        ::EndPaint(hwnd, &paint);
    }
    return 0;
}

// Example: "C:\App\prog.exe" gives "C:\App\prog.hlp"; a dot counts only after the last separator,
// so "C:\a.b\prog" gives "C:\a.b\prog.hlp".
std::string HelpFilePath() {
    char path[MAX_PATH * 4] = {};
    ::GetModuleFileName(nullptr, path, sizeof path);
    std::string help = path;
    size_t dot = help.find_last_of('.');
    size_t separator = help.find_last_of("\\/");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        help.erase(dot);
    return help + ".hlp";
}

INT_PTR CALLBACK CheckMessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The template carries no font, so each control gets the box's font here; ids 1 to 10
        // cover every button id ButtonsOf hands out.
        auto setFont = [&](int id) {
            if (HWND item = ::GetDlgItem(dialog, id))
                ::SendMessage(item, WM_SETFONT, reinterpret_cast<WPARAM>(g_box.font), FALSE);
        };
        setFont(kCheckBoxTextId);
        for (int id = 1; id <= kMaxButtonId; ++id)
            setFont(id);
        setFont(kCheckBoxHelpId);
        setFont(kCheckBoxCheckId);
        ::CheckDlgButton(dialog, kCheckBoxCheckId, BST_UNCHECKED);
        // The dialog manager's default follows the button made default, so that Enter
        // presses it as on the system's own box.
        ::SetFocus(::GetDlgItem(dialog, g_box.defaultId));
        ::SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(g_box.defaultId), 0);
        // With no Cancel button the close box is greyed, matching the Escape handling below.
        if (!g_box.hasCancel)
            ::EnableMenuItem(::GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
        // The holder is subclassed only when an icon was loaded; without one the layout added no
        // icon control.
        if (g_box.icon) {
            if (HWND holder = ::GetDlgItem(dialog, kCheckBoxIconId))
                g_box.iconProc = reinterpret_cast<WNDPROC>(
                    ::SetWindowLongPtr(holder, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IconHolderProc)));
        }
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    // Escape and the close box both send IDCANCEL; they end the box only when its set has Cancel,
    // and are swallowed otherwise.
    if (id == IDCANCEL) {
        if (g_box.hasCancel)
            ::EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    // Help opens the help file named after the program, at the given context or its contents, and
    // leaves the box open.
    if (id == kCheckBoxHelpId) {
        const std::string help = HelpFilePath();
        if (g_box.helpContext)
            ::WinHelp(dialog, help.c_str(), HELP_CONTEXT, g_box.helpContext);
        else
            ::WinHelp(dialog, help.c_str(), kHelpCommandOnHelp, 0);
        return TRUE;
    }
    // Ticking the check box only changes its state; it never closes the box.
    if (id == kCheckBoxCheckId || id == 8)
        return TRUE;
    // Any other command is a button whose id becomes the result: Yes on a ticked ask box returns
    // IDYES | MB_DONT_ASK_AGAIN.
    int result = id;
    if (::IsDlgButtonChecked(dialog, kCheckBoxCheckId) == BST_CHECKED) {
        if (g_box.askBox)
            result |= MB_DONT_ASK_AGAIN;
        else if (g_box.tellBox)
            result |= MB_DONT_TELL_AGAIN;
    }
    ::EndDialog(dialog, result);
    return TRUE;
}

// The width of one line of text in the box's font.
int MeasureLine(const char* text) {
    // Measures with the box's font selected into a screen DC and puts the old font back before
    // releasing the DC.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = g_box.font ? ::SelectObject(dc, g_box.font) : nullptr;
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, lstrlen(text), &size);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

// Writes the UTF-8 text as UTF-16 code units, low byte first, then a zero unit; a null text writes
// only the terminator.
void AppendUtf16(std::vector<BYTE>& block, const char* text) {
    std::u16string wide = corvale::text::Utf8ToUtf16(text ? text : "");
    for (char16_t c : wide) {
        block.push_back(static_cast<BYTE>(c & 0xFF));
        block.push_back(static_cast<BYTE>(c >> 8));
    }
    block.push_back(0);
    block.push_back(0);
}

// Appends a value's bytes in memory order, the order the in-memory template is read in.
template <class T>
void AppendRaw(std::vector<BYTE>& block, const T& value) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&value);
    block.insert(block.end(), bytes, bytes + sizeof value);
}

// Pads with zeros to a 4-byte boundary, on which each item template must start.
void AlignTo4(std::vector<BYTE>& block) {
    while (block.size() % 4)
        block.push_back(0);
}

}  // namespace

// Lays out the box in pixels and records each control as it goes; only the dialog's size reaches
// the header, at the end.
CDialogTemplate1::CDialogTemplate1(LPCTSTR text, UINT flags) {
    // 1. The text, wrapped within half the screen plus 50 pixels.
    const int side = ::GetSystemMetrics(SM_CXSCREEN) / 2 + 50;
    CRect textRect(0, 0, side, side);
    {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = g_box.font ? ::SelectObject(dc, g_box.font) : nullptr;
        ::DrawText(dc, text, -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        if (old)
            ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
    }
    // The measured text extent is padded by 12 pixels across and 5 down.
    const int width = textRect.Width() + 12;
    const int height = textRect.Height() + 5;

    // 2. Text and dialog.
    textRect = CRect(kMargin, kMargin, width + kMargin, height + kMargin);
    // The dialog is at least 70 pixels tall even for one short line.
    CRect dialogRect(0, 0, width + kMargin, std::max(height + kMargin, kMinimumHeight));

    // 3. Style.
    m_header.style = kDialogStyle | ((flags & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);

    // 4. The icon, left of the text.
    int iconBottom = 0;
    // With a 32-pixel icon the text moves 40 pixels right and the icon control spans 8 to 42 each
    // way.
    if (LPCTSTR iconName = IconOf(flags)) {
        g_box.icon = ::LoadIcon(nullptr, iconName);
        const int iconWidth = ::GetSystemMetrics(SM_CXICON);
        const int iconHeight = ::GetSystemMetrics(SM_CYICON);
        textRect.OffsetRect(iconWidth + kIconGap, 0);
        // The dialog's right edge follows the moved text, 8 pixels past it.
        dialogRect.right = textRect.right + kIconGap;
        CRect iconRect(kIconGap, kIconGap, iconWidth + 10, iconHeight + 10);
        iconBottom = iconRect.bottom;
        AddItem(kStatic, kCheckBoxIconId, &iconRect, "");
    }

    // 5. The message.
    AddItem(kStatic, kCheckBoxTextId, &textRect, text);

    // 6. The buttons.
    const UINT set = flags & MB_TYPEMASK;
    // A Help button counts toward the row's width and is appended after the set's buttons.
    const bool help = (flags & MB_HELP) != 0;
    const int counted = CountedButtons(set) + (help ? 1 : 0);

    // 7. The row, centred.
    const int rowTop = std::max(textRect.bottom, iconBottom) + kRowGap;
    // Example: two buttons make a 156-pixel row; in a 300-pixel-wide dialog it starts at x = 72.
    const int rowWidth = counted * kButtonPitch - 6;
    // Example: text ending at 60 beside an icon ending at 42 puts the row at 68 and the dialog's
    // bottom at 101.
    dialogRect.bottom = rowTop + kButtonHeight + kRowBottomMargin;
    dialogRect.right = std::max<LONG>(dialogRect.right, rowWidth + 2 * kMargin);
    int x = (dialogRect.Width() - rowWidth) / 2;

    // 8. Each button; the n-th made is the default one.
    g_box.defaultButton = static_cast<int>((flags & MB_DEFMASK) >> 8) + 1;
    std::vector<ButtonSpec> buttons = ButtonsOf(set);
    // MB_DEFBUTTON3 on MB_YESNO asks for a third button that does not exist and falls back to the
    // first; with MB_HELP the third is Help and is kept.
    if (g_box.defaultButton > static_cast<int>(buttons.size()) + (help ? 1 : 0))
        g_box.defaultButton = 1;
    if (help)
        buttons.push_back({"&Help", kCheckBoxHelpId});
    // Only these sets let Escape or the close box end the box.
    g_box.hasCancel = set == MB_OKCANCEL || set == MB_YESNOCANCEL || set == MB_RETRYCANCEL;
    for (const ButtonSpec& button : buttons) {
        CRect rect(x, rowTop, x + kButtonWidth, rowTop + kButtonHeight);
        AddItem(kButton, static_cast<UINT>(button.id), &rect, button.text);
        x += kButtonPitch;
    }

    // 9. The check box under the row.
    g_box.askBox = (flags & MB_DONT_ASK_AGAIN) != 0;
    // When both check flags are given, the ask box wins.
    g_box.tellBox = !g_box.askBox && (flags & MB_DONT_TELL_AGAIN) != 0;
    if (g_box.askBox || g_box.tellBox) {
        const char* label = g_box.askBox ? "Don't ask me again" : "Don't tell me again";
        // The box is as wide as its label needs in this system's font, never narrower
        // than the classic 120 pixels.
        const int right = std::max(kCheckRight, kCheckLeft + kCheckMarkRoom + MeasureLine(label));
        // Example: a 90-pixel label needs 131, so the classic right edge of 137 stays; a 120-pixel
        // label widens it to 161.
        CRect rect(kCheckLeft, rowTop + kCheckTop, right, rowTop + kCheckBottom);
        AddItem(kCheckBox, kCheckBoxCheckId, &rect, label);
        // The bottom goes 8 pixels below the check box, replacing the one under the button row.
        dialogRect.bottom = rowTop + kCheckRowBottom;
        dialogRect.right = std::max<LONG>(dialogRect.right, right);
    }

    // 10. Room below the lowest control and beside the row.
    dialogRect.bottom = std::max<LONG>(dialogRect.bottom, m_nLowest + kMargin);
    dialogRect.right = std::max<LONG>(dialogRect.right, rowWidth + kMargin);
    short dx, dy, dcx, dcy;
    // Only the size is used; the header's position is set to zero below.
    ToDialogUnits(dialogRect, dx, dy, dcx, dcy);
    m_header.x = 0;
    m_header.y = 0;
    m_header.cx = dcx;
    m_header.cy = dcy;
    m_header.dwExtendedStyle = 0;
}

// Frees the items AddItem allocated; the layout lives only for one modal run.
CDialogTemplate1::~CDialogTemplate1() {
    for (int i = 0; i < m_nItems; ++i)
        delete m_items[i];
}

// Uses the system dialog base units, which apply to a template with no font of its own: with base
// units 8 across and 16 down, 16 pixels become 8 units each way, truncated.
void CDialogTemplate1::ToDialogUnits(const RECT& rect, short& x, short& y, short& cx, short& cy) {
    const LONG base = ::GetDialogBaseUnits();
    const int baseX = LOWORD(base);
    const int baseY = HIWORD(base);
    x = static_cast<short>(rect.left * 4 / baseX);
    y = static_cast<short>(rect.top * 8 / baseY);
    cx = static_cast<short>((rect.right - rect.left) * 4 / baseX);
    cy = static_cast<short>((rect.bottom - rect.top) * 8 / baseY);
}

void CDialogTemplate1::InitItem(Item& item, int kind, UINT id, const RECT* rect, LPCTSTR text) {
    item.id = static_cast<WORD>(id);
    // A check box is a button-class control told apart only by its style.
    item.classAtom = static_cast<WORD>(kind == kCheckBox ? kButton : kind);
    switch (kind) {
    case kScrollBar: item.style = kChildVisible | 0x3; break;
    case kButton:
        // Every button made bumps the count, so the Help button can be the default too.
        item.style = kChildVisible | WS_TABSTOP | (++g_box.buttonsMade == g_box.defaultButton ? BS_DEFPUSHBUTTON : 0);
        if (item.style & BS_DEFPUSHBUTTON)
            g_box.defaultId = static_cast<int>(id);
        break;
    case kEdit: item.style = kChildVisible | WS_TABSTOP | ES_MULTILINE; break;
    case kCheckBox: item.style = kChildVisible | WS_TABSTOP | BS_AUTOCHECKBOX; break;
    default: item.style = kChildVisible; break;
    }
    // m_nLowest keeps the lowest pixel edge of any control, for the dialog's final height.
    if (rect) {
        m_nLowest = std::max<int>(m_nLowest, rect->bottom);
        ToDialogUnits(*rect, item.x, item.y, item.cx, item.cy);
    } else {
        // Without a rectangle the control sits at the origin, 10 units square.
        item.x = item.y = 0;
        item.cx = item.cy = 10;
    }
    // Text longer than the item's buffer is cut to fit, with a terminator.
    lstrcpyn(item.text, text ? text : "", static_cast<int>(sizeof item.text));
}

void CDialogTemplate1::AddItem(int kind, UINT id, const RECT* rect, LPCTSTR text) {
    // Items past kMaxItems are dropped silently, and cdit stays equal to the count kept.
    if (m_nItems >= kMaxItems)
        return;
    Item* item = new Item;
    InitItem(*item, kind, id, rect, text);
    m_items[m_nItems++] = item;
    m_header.cdit = static_cast<WORD>(m_nItems);
}

INT_PTR CDialogTemplate1::DoModal(LPCTSTR caption) {
    // Writes the header in DLGTEMPLATE order; the style has no DS_SETFONT, so no font fields
    // follow the caption.
    std::vector<BYTE> block;
    AppendRaw(block, m_header.style);
    AppendRaw(block, m_header.dwExtendedStyle);
    AppendRaw(block, m_header.cdit);
    AppendRaw(block, m_header.x);
    AppendRaw(block, m_header.y);
    AppendRaw(block, m_header.cx);
    AppendRaw(block, m_header.cy);
    AppendRaw(block, WORD{0});  // no menu
    AppendRaw(block, WORD{0});  // the dialog class
    AppendUtf16(block, caption);
    for (int i = 0; i < m_nItems; ++i) {
        const Item& item = *m_items[i];
        AlignTo4(block);
        AppendRaw(block, item.style);
        AppendRaw(block, item.exStyle);
        AppendRaw(block, item.x);
        AppendRaw(block, item.y);
        AppendRaw(block, item.cx);
        AppendRaw(block, item.cy);
        AppendRaw(block, item.id);
        // 0xFFFF followed by an atom names a predefined control class by ordinal instead of by
        // name.
        AppendRaw(block, WORD{0xFFFF});
        AppendRaw(block, item.classAtom);
        AppendUtf16(block, item.text);
        AppendRaw(block, WORD{0});  // no creation data
    }
    // The block is copied into locked global memory for the run; the box is destroyed by the time
    // DialogBoxIndirectParam returns, so the memory is freed right after.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block.size());
    if (!memory)
        AfxThrowMemoryException();
    void* locked = ::GlobalLock(memory);
    if (!locked) {
        ::GlobalFree(memory);
        AfxThrowMemoryException();
    }
    std::memcpy(locked, block.data(), block.size());
    // The result is the value EndDialog was given, or -1 when the dialog could not be created.
    INT_PTR result = ::DialogBoxIndirectParam(g_box.instance, static_cast<LPCDLGTEMPLATE>(locked), g_box.parent,
                                              &CheckMessageBoxProc, 0);
    ::GlobalUnlock(memory);
    ::GlobalFree(memory);
    return result;
}

int MessageBoxWithCheck(HWND parent, LPCTSTR text, LPCTSTR caption, UINT flags, DWORD helpContext) {
    // 1. A fresh state for this box.
    g_box = BoxState{};
    g_box.helpContext = helpContext;
    LOGFONT logFont{};
    // A negative height asks for a character height of 12 pixels.
    logFont.lfHeight = -12;
    logFont.lfWeight = FW_NORMAL;
    lstrcpyn(logFont.lfFaceName, "MS Sans Serif", LF_FACESIZE);
    // If the font cannot be made the handle is null and the controls keep the system font.
    g_box.font = ::CreateFontIndirect(&logFont);

    // 2. The owner and the resources.
    g_box.parent = parent ? parent : ::GetDesktopWindow();
    // The template is run from the current resource module, which also supplies the fallback
    // caption.
    g_box.instance = AfxGetResourceHandle();

    // 3. The caption.
    char title[kCaptionMax + 1] = {};
    lstrcpyn(title, caption ? caption : "", sizeof title);
    // An empty caption takes the application title string, and "Error" when that string is
    // missing.
    if (!title[0] && ::LoadString(g_box.instance, AFX_IDS_APP_TITLE, title, sizeof title) <= 0)
        lstrcpyn(title, "Error", sizeof title);

    // 4. A stop that halts the whole system is the system's own box, without a check box.
    int result;
    if ((flags & MB_ICONMASK) == MB_ICONHAND && (flags & MB_SYSTEMMODAL)) {
        // The check flags are stripped before the system box sees them, so this path never returns
        // them.
        result = ::MessageBox(parent, text, title, flags & ~(MB_DONT_ASK_AGAIN | MB_DONT_TELL_AGAIN));
    } else {
        CDialogTemplate1 layout(text, flags);
        result = static_cast<int>(layout.DoModal(title));
    }
    ::DeleteObject(g_box.font);
    // Cleared so the shared state holds no deleted handle between boxes.
    g_box.font = nullptr;
    g_box.icon = nullptr;  // a shared system icon: released by the system
    return result;
}
