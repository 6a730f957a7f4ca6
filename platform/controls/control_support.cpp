/*
 * Helpers that every control procedure relies on: class registration with one pointer-sized extra
 * slot for state, WM_COMMAND and WM_NOTIFY sends to the parent, colour and font lookups, text
 * copying and comparison, and scroll bar bookkeeping. When the control has no parent, the
 * parent-facing helpers either do nothing or fall back to the default procedure.
 */
#include "platform/controls/control_support.h"

#include <algorithm>

namespace corvale::controls {

ATOM RegisterControlClass(LPCSTR name, WNDPROC proc, UINT classStyle, HBRUSH background, LPCSTR cursor) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    // CS_GLOBALCLASS is always added. The window extra holds exactly the state pointer that
    // AttachedState and StateOf use, and the cursor is loaded from the system set by its id.
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = kStateExtraBytes;
    wc.hCursor = LoadCursorA(nullptr, cursor);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    return user::RegisterSystemClass(wc);
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

int ControlId(HWND hwnd) { return GetDlgCtrlID(hwnd); }

void NotifyCommand(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent)
        return;
    // The id is cut to 16 bits so it fits in the low word of wParam beside the notification code.
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(control)), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, NMHDR* header, UINT code) {
    // The header is filled before the parent check, so the caller's structure is complete even
    // when no message goes out and 0 is returned.
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(ControlId(control));
    header->code = code;
    HWND parent = GetParent(control);
    if (!parent)
        return 0;
    return SendMessageA(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

LRESULT NotifySimple(HWND control, UINT code) {
    NMHDR header{};
    return NotifyParent(control, &header, code);
}

HBRUSH ControlColors(HWND control, UINT ctlColorMessage, HDC dc) {
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                          reinterpret_cast<LPARAM>(control))
                           : 0;
    // If the parent answers 0, or there is no parent, the colours are left to DefWindowProcA.
    if (!brush)
        brush = DefWindowProcA(control, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

HFONT FontOrDefault(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

TEXTMETRICA FontMetrics(HFONT font) {
    // A memory DC compatible with the screen is enough to read metrics. The previous object is
    // selected back before the DC is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrDefault(font));
    TEXTMETRICA tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm;
}

int FontHeight(HFONT font) { return FontMetrics(font).tmHeight; }

SIZE TextSize(HDC dc, const char* text, int length) {
    SIZE size{};
    // A zero or negative length gives {0, 0} without touching the DC.
    if (length > 0)
        GetTextExtentPoint32(dc, text, length, &size);
    return size;
}

// Only the font is selected, and only the previous object is put back; no other DC state is saved.
DcFont::DcFont(HDC dc, HFONT font) : m_dc(dc), m_old(SelectObject(dc, FontOrDefault(font))) {}
DcFont::~DcFont() { SelectObject(m_dc, m_old); }

ClientDc::ClientDc(HWND hwnd) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {}
ClientDc::~ClientDc() { ReleaseDC(m_hwnd, m_dc); }

int ItemRowHeight(HFONT font, HIMAGELIST images) {
    // The row is three pixels taller than the font. For example, a 13-pixel font with 16-pixel
    // icons gives max(16, 17) = 17.
    int height = FontHeight(font) + 3;
    if (images) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(images, &cx, &cy);
        height = std::max(height, cy + 1);
    }
    return height;
}

int CopyTextOut(const std::string& text, char* buffer, int capacity) {
    // A small integer passed as a buffer (a resource id) is refused like null. For capacity 5 and
    // "hello world", four bytes are copied, the fifth byte is the terminator, and 4 is returned.
    if (!buffer || IS_INTRESOURCE(buffer) || capacity <= 0)
        return 0;
    size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void ToOneCase(std::string& text, bool upper) {
    for (char& c : text) {
        if (upper && c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (!upper && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

int CompareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Only ASCII capitals are folded, by adding 32; other bytes compare as unsigned values. A
        // shorter text that is a prefix of the longer one sorts first.
        int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : static_cast<unsigned char>(a[i]);
        int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void UpdateScrollBar(HWND hwnd, int bar, int count, int page, int position, UINT extraMask) {
    SCROLLINFO info{};
    info.cbSize = kScrollInfoSize;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | extraMask;
    // nMin stays 0 from the zeroed structure, so `count` rows give the range 0..count-1, and an
    // empty list still gets the range 0..0.
    info.nMax = std::max(0, count - 1);
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    SetScrollInfo(hwnd, bar, &info, TRUE);
}

int ScrollTrackPosition(HWND hwnd, int bar) {
    SCROLLINFO info{};
    info.cbSize = kScrollInfoSize;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(hwnd, bar, &info);
    return info.nTrackPos;
}

std::optional<int> ScrollRequestTop(HWND hwnd, int bar, WORD request, int top, int line, int page, int count) {
    switch (request) {
    // The results are not clamped; the caller keeps the top within its rows.
    case SB_LINEUP: return top - line;
    case SB_LINEDOWN: return top + line;
    case SB_PAGEUP: return top - page;
    case SB_PAGEDOWN: return top + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return count;
    case SB_THUMBTRACK:
    // With the thumb at position 5 and 3 rows per line, this asks for row 15.
    case SB_THUMBPOSITION: return ScrollTrackPosition(hwnd, bar) * line;
    default: return std::nullopt;
    }
}

LRESULT ForwardChildColorRequest(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = GetParent(hwnd))
        if (LRESULT brush = SendMessageA(parent, msg, wParam, lParam))
            return brush;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace corvale::controls
