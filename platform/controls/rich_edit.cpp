/*
 * Layers the rich edit messages the program uses onto EditProc. Most of them are either translated
 * into the matching edit message, answered from the whole edit text fetched by TextOf, or kept as
 * a window property. The event mask and the background brush live in two window properties;
 * WM_NCDESTROY removes both and deletes the brush before passing the message on. Messages not
 * handled here fall through to EditProc, and both class names register this same procedure.
 */
#include "platform/controls/rich_edit.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/controls/control_support.h"

namespace corvale::controls {

namespace {

constexpr const char* kEventMaskProp = "CorvaleRichEditEvents";
constexpr const char* kBackgroundProp = "CorvaleRichEditBackground";
constexpr UINT kRichEditDefaultLimit = 32767;

// Sizes the buffer at length + 1 so that WM_GETTEXT has room for its terminator, then trims the
// terminator. The returned size is exactly the text length.
std::string TextOf(HWND hwnd) {
    int length = static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        // EditProc must first build the edit's own state. The limit is then set to 32767
        // characters, so it does not keep whatever limit EditProc starts with.
        LRESULT r = EditProc(hwnd, msg, wParam, lParam);
        EditProc(hwnd, EM_LIMITTEXT, kRichEditDefaultLimit, 0);
        return r;
    }
    case WM_NCDESTROY:
        RemovePropA(hwnd, kEventMaskProp);
        if (HANDLE brush = RemovePropA(hwnd, kBackgroundProp))
            DeleteObject(static_cast<HBRUSH>(brush));
        return EditProc(hwnd, msg, wParam, lParam);
    case WM_COMMAND: return 0;
    // EM_EXLIMITTEXT carries the limit in lParam, while EM_LIMITTEXT takes it in wParam, hence the
    // swap.
    case EM_EXLIMITTEXT: return EditProc(hwnd, EM_LIMITTEXT, static_cast<WPARAM>(lParam), 0);
    case EM_EXGETSEL: {
        CHARRANGE* range = reinterpret_cast<CHARRANGE*>(lParam);
        DWORD start = 0;
        DWORD end = 0;
        EditProc(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        if (range)
            *range = CHARRANGE{static_cast<LONG>(start), static_cast<LONG>(end)};
        return 0;
    }
    case EM_EXSETSEL: {
        const CHARRANGE* range = reinterpret_cast<const CHARRANGE*>(lParam);
        if (!range)
            return 0;
        // The end is read back after setting rather than taken from cpMax, so the return value
        // reports what EditProc actually stored.
        EditProc(hwnd, EM_SETSEL, static_cast<WPARAM>(range->cpMin), range->cpMax);
        DWORD end = 0;
        EditProc(hwnd, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
        return end;
    }
    case EM_EXLINEFROMCHAR: return EditProc(hwnd, EM_LINEFROMCHAR, static_cast<WPARAM>(lParam), 0);
    case EM_GETSELTEXT: {
        DWORD start = 0;
        DWORD end = 0;
        EditProc(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        std::string selected = TextOf(hwnd).substr(start, end - start);
        // Copies size + 1 bytes, terminator included, so the caller's buffer must hold that many.
        // The return value counts without the terminator.
        if (lParam)
            std::memcpy(reinterpret_cast<LPSTR>(lParam), selected.c_str(), selected.size() + 1);
        return static_cast<LRESULT>(selected.size());
    }
    case EM_GETTEXTRANGE: {
        TEXTRANGEA* range = reinterpret_cast<TEXTRANGEA*>(lParam);
        if (!range || !range->lpstrText)
            return 0;
        std::string text = TextOf(hwnd);
        LONG size = static_cast<LONG>(text.size());
        // For 10 characters and chrg {3, -1}, from is 3 and to is 10, so 7 characters are copied,
        // a NUL goes at index 7, and 7 is returned. For {8, 5}, to clamps up to 8 and the result
        // is empty.
        LONG from = std::clamp<LONG>(range->chrg.cpMin, 0, size);
        LONG to = range->chrg.cpMax < 0 ? size : std::clamp<LONG>(range->chrg.cpMax, from, size);
        std::memcpy(range->lpstrText, text.data() + from, static_cast<size_t>(to - from));
        range->lpstrText[to - from] = '\0';
        return to - from;
    }
    case EM_SETEVENTMASK: {
        LRESULT previous = reinterpret_cast<LRESULT>(GetPropA(hwnd, kEventMaskProp));
        // The DWORD mask is widened into the property handle. A mask of 0 stores null, which reads
        // back as 0, the same as a mask never set.
        SetPropA(hwnd, kEventMaskProp, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(static_cast<DWORD>(lParam))));
        return previous;
    }
    case EM_GETEVENTMASK: return reinterpret_cast<LRESULT>(GetPropA(hwnd, kEventMaskProp));
    case EM_SETBKGNDCOLOR: {
        if (HANDLE old = RemovePropA(hwnd, kBackgroundProp))
            DeleteObject(static_cast<HBRUSH>(old));
        // A nonzero wParam selects the system color. In that case the old brush is dropped and
        // none is installed. Every call returns the COLOR_WINDOW system color.
        if (!wParam)
            SetPropA(hwnd, kBackgroundProp, CreateSolidBrush(static_cast<COLORREF>(lParam)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(GetSysColor(COLOR_WINDOW));
    }
    case EM_SETCHARFORMAT: return 0;  // formatting is not kept: the call fails as documented
    default: return EditProc(hwnd, msg, wParam, lParam);
    }
}

void RegisterRichEditClasses() {
    RegisterControlClass(RICHEDIT_CLASSA, RichEditProc, CS_DBLCLKS, nullptr, IDC_IBEAM);
    RegisterControlClass(RICHEDIT_CLASS10A, RichEditProc, CS_DBLCLKS, nullptr, IDC_IBEAM);
}

}  // namespace corvale::controls
