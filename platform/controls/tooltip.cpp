/*
 * A tooltip window procedure that keeps a list of tools, follows the pointer through mouse
 * messages the owner relays with TTM_RELAYEVENT (or that a subclassed tool window forwards), and
 * shows one tip at a time. A WM_MOUSEMOVE over a new tool makes it current and starts the show
 * timer; when that fires the tip is sized, placed below the cursor, announced with TTN_SHOW and
 * shown, and the pop timer or a button press hides it again with TTN_POP. The text comes from the
 * tool itself, a string resource or the owner's TTN_NEEDTEXTA or TTN_GETDISPINFOW answer.
 * TTM_TRACKACTIVATE bypasses the pointer and timers and shows a tip at a position the program
 * gives. The state lives on the window and is detached at WM_NCDESTROY.
 */
#include "platform/controls/tooltip.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/codepage.h"

namespace corvale::controls {

namespace {

// Started by Relay when the pointer enters a tool; when it fires, WM_TIMER kills it and shows the
// tip.
constexpr UINT_PTR kShowTimer = 1;
// Set by Show unless the tip is tracking; when it fires, WM_TIMER hides the tip.
constexpr UINT_PTR kPopTimer = 2;
constexpr int kDefaultMargin = 3;
constexpr int kCursorOffset = 20;  // below the pointer, clear of the cursor
constexpr int kBalloonRound = 12;  // corner diameter of a balloon tip
constexpr int kBalloonMargin = 6;
// Window properties on a subclassed tool window: the tip to relay to and the procedure that was
// there before, both read back by ToolSubclassProc.
constexpr const char* kSubclassProp = "CorvaleToolTipOfTool";
constexpr const char* kSubclassProcProp = "CorvaleToolTipToolProc";

// A copy of the caller's TOOLINFOA; lpszText still holds the caller's pointer, so the text it
// named is kept in `text` and read from there.
struct Tool {
    TOOLINFOA info{};
    std::string text;  // when the tool holds its own text
    bool wideAnswers = false;  // its window asked for its notifications in the wide form
};

// Stored in place of a delay when the program gave none or a negative one.
constexpr int kDefaultDelay = -1;

struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    // An index into tools or -1; TTM_DELTOOLA shifts it so that it keeps naming the same tool
    // after an erase.
    int current = -1;   // the tool under the pointer
    // Hide returns early unless this is set, so each shown tip sends TTN_POP once.
    bool shown = false;
    // Set by TTM_TRACKACTIVATE: relayed mouse messages are then ignored and Show starts no pop
    // timer.
    bool tracking = false;
    // The last TTM_TRACKPOSITION point, in screen coordinates; a tracking tip is shown there when
    // activated.
    POINT trackPosition{};
    // Delays the program set, in ms; kDefaultDelay follows the double-click time. Zero is
    // a delay like any other: the tip shows (or goes) at once.
    int initialDelay = kDefaultDelay;
    int popDelay = kDefaultDelay;
    int reshowDelay = kDefaultDelay;
    // Zero or below means single-line text of any width; a positive value wraps words at that many
    // pixels.
    int maxWidth = -1;
    // Space between the frame and the text, added by TipSize and inset by Paint; TTM_ADJUSTRECT
    // uses it too.
    RECT margin{kDefaultMargin, kDefaultMargin - 1, kDefaultMargin, kDefaultMargin - 1};
    // CLR_DEFAULT resolves to the system's info colours each time the tip paints or is asked.
    COLORREF back = CLR_DEFAULT;
    COLORREF fore = CLR_DEFAULT;
    HFONT font = nullptr;
    // The text resolved when the tip was shown; Paint draws this, and TTM_UPDATETIPTEXTA refreshes
    // it.
    std::string shownText;
    std::string title;
};

// A tool is known by its window and id alone; adding the same pair twice keeps both, and FindTool
// finds the first.
bool SameTool(const TOOLINFOA& a, const TOOLINFOA& b) { return a.hwnd == b.hwnd && a.uId == b.uId; }

int FindTool(const TipState* s, const TOOLINFOA* info) {
    for (size_t i = 0; i < s->tools.size(); ++i)
        if (SameTool(s->tools[i].info, *info))
            return static_cast<int>(i);
    return -1;
}

// The ANSI messages take a tool whatever its cbSize says; they read at least the first
// version's fields.
bool SizeAccepted(const TOOLINFOA* info) { return info != nullptr; }
// At least the first version's fields are read and never more than the full record, e.g. a cbSize
// of 0 reads kToolInfoV1Size bytes.
UINT ReadSize(const TOOLINFOA* info) {
    return std::clamp<UINT>(info->cbSize, kToolInfoV1Size, kToolInfoSize);
}

// A tool's own text, as opposed to a callback or a string id (with or without a module): only
// then is lpszText a pointer the tooltip may read.
bool HoldsOwnText(const TOOLINFOA& info) {
    return info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK && !info.hinst && !IS_INTRESOURCE(info.lpszText);
}

// The text copied back into a caller's TOOLINFO: its buffer is only known to hold 80 characters.
constexpr size_t kToolTextBuffer = 80;

// The defaults follow the double-click time: with 500 ms the tip waits 500 ms, stays 5000 ms and
// reshows after 100 ms.
UINT InitialDelay(const TipState* s) {
    return s->initialDelay != kDefaultDelay ? static_cast<UINT>(s->initialDelay) : GetDoubleClickTime();
}
UINT PopDelay(const TipState* s) {
    return s->popDelay != kDefaultDelay ? static_cast<UINT>(s->popDelay) : GetDoubleClickTime() * 10;
}
UINT ReshowDelay(const TipState* s) {
    return s->reshowDelay != kDefaultDelay ? static_cast<UINT>(s->reshowDelay) : GetDoubleClickTime() / 5;
}

// The first store takes the caller's cbSize, since a new Tool's is zero; later stores keep it, so
// TTM_SETTOOLINFOA cannot change the record size a tool was added with.
void StoreTool(Tool& tool, const TOOLINFOA* info) {
    UINT keepSize = tool.info.cbSize;
    std::memcpy(&tool.info, info, ReadSize(info));
    tool.info.cbSize = keepSize ? keepSize : info->cbSize;
    // A copy is made because lpszText is the caller's pointer and may not outlive the call.
    if (HoldsOwnText(*info))
        tool.text = info->lpszText;
    else
        tool.text.clear();
}

// The window a relayed point lies in, and whether it lies in a tool there.
bool ToolContains(const Tool& tool, HWND window, POINT client) {
    // With TTF_IDISHWND the id is the tool window and the whole window counts, whatever the
    // rectangle.
    if (tool.info.uFlags & TTF_IDISHWND)
        return reinterpret_cast<HWND>(tool.info.uId) == window;
    return tool.info.hwnd == window && PtInRect(&tool.info.rect, client);
}

// Tools whose rectangles overlap are searched in the order they were added, so the first one
// added wins; a tool over a part of a window wins over a tool that is the whole window.
int ToolAt(const TipState* s, HWND window, POINT client) {
    // Two passes: rectangle tools first, then whole-window tools, each pass in the order the tools
    // were added.
    for (bool wholeWindow : {false, true})
        for (size_t i = 0; i < s->tools.size(); ++i)
            if (((s->tools[i].info.uFlags & TTF_IDISHWND) != 0) == wholeWindow &&
                ToolContains(s->tools[i], window, client))
                return static_cast<int>(i);
    return -1;
}

// Measures the text with DT_CALCRECT and adds the margins and 2 for the one-pixel frame Paint
// draws; e.g. text of 50 by 13 with the default margins gives 58 by 19.
SIZE TipSize(HWND hwnd, TipState* s, const std::string& text) {
    ClientDc client(hwnd);
    DcFont font(client.dc(), s->font);
    // Without a maximum width the text is single-line, so the 10000-pixel width never limits it.
    RECT r{0, 0, s->maxWidth > 0 ? s->maxWidth : 10000, 0};
    UINT format = DT_CALCRECT | DT_EXPANDTABS | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    if (StyleOf(hwnd) & TTS_NOPREFIX)
        format |= DT_NOPREFIX;
    DrawText(client.dc(), text.c_str(), static_cast<int>(text.size()), &r, format);
    return SIZE{r.right + s->margin.left + s->margin.right + 2, r.bottom + s->margin.top + s->margin.bottom + 2};
}

// Asks a tool's window for its text, in the record of the form the window takes; the
// answer may point into the record's own buffer.
template <typename Record>
void AskToolText(HWND tooltip, const TOOLINFOA& tool, UINT code, Record& info) {
    info.hdr.hwndFrom = tooltip;
    info.hdr.idFrom = tool.uId;
    info.hdr.code = code;
    info.uFlags = tool.uFlags;
    info.lParam = tool.lParam;
    // The answer may be copied into szText without setting lpszText; pointing it there first makes
    // that answer readable.
    info.lpszText = info.szText;
    SendMessageA(tool.hwnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&info));
}

std::string StringResource(HINSTANCE module, const void* id) {
    // A zero-filled buffer, so a missing resource gives an empty string and a longer one is cut to
    // fit.
    char buffer[1024] = {};
    LoadStringA(module, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(id)), buffer, sizeof(buffer));
    return buffer;
}

// The text a window that takes wide notifications answers TTN_GETDISPINFOW with.
std::string WideAnswerOf(HWND tooltip, const TOOLINFOA& tool) {
    // The zeroed record makes a window that does not answer look like a null answer, which gives
    // an empty text.
    NMTTDISPINFOW info{};
    AskToolText(tooltip, tool, TTN_GETDISPINFOW, info);
    // A resource id is loaded as ANSI text from the module the answer names.
    if (info.lpszText && IS_INTRESOURCE(info.lpszText))
        return StringResource(info.hinst, info.lpszText);
    if (!info.lpszText || info.lpszText == reinterpret_cast<LPWSTR>(LPSTR_TEXTCALLBACK))
        return std::string();
    // The answer in the fixed buffer is read no further than its end.
    size_t limit = info.lpszText == info.szText ? static_cast<size_t>(kToolTipTextBuffer) : 1024;
    std::u16string wide;
    for (const WCHAR* c = info.lpszText; wide.size() < limit && *c; ++c)
        wide.push_back(*c);
    // Two passes through WideCharToMultiByte: the first gets the ANSI length, the second fills a
    // string of exactly that length.
    int length = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

// The text a tool shows: without TTS_NOPREFIX a TAB ends it (what follows is an accelerator).
std::string ShownTextOf(HWND hwnd, const Tool& tool) {
    // Own text first; otherwise a callback tool whose window asked for wide notifications gets
    // TTN_GETDISPINFOW, and every other tool goes through ToolTipTextOf.
    std::string text = HoldsOwnText(tool.info)                                       ? tool.text
                       : tool.wideAnswers && tool.info.lpszText == LPSTR_TEXTCALLBACK ? WideAnswerOf(hwnd, tool.info)
                                                                                       : ToolTipTextOf(hwnd, tool.info);
    if (!(StyleOf(hwnd) & TTS_NOPREFIX))
        text = text.substr(0, text.find('\t'));
    return text;
}

// The pop timer is always killed, even when no tip is up, so a stale timer cannot hide a later
// tip.
void Hide(HWND hwnd, TipState* s) {
    KillTimer(hwnd, kPopTimer);
    if (!s->shown)
        return;
    s->shown = false;
    ShowWindow(hwnd, SW_HIDE);
    if (s->current >= 0 && s->current < static_cast<int>(s->tools.size())) {
        NMHDR header{};
        header.hwndFrom = hwnd;
        header.idFrom = s->tools[static_cast<size_t>(s->current)].info.uId;
        header.code = TTN_POP;
        SendMessageA(s->tools[static_cast<size_t>(s->current)].info.hwnd, WM_NOTIFY, header.idFrom,
                     reinterpret_cast<LPARAM>(&header));
    }
}

// Nothing shows for an empty text, and shown stays false, so Hide sends no TTN_POP for it.
void Show(HWND hwnd, TipState* s, POINT screen) {
    if (s->current < 0 || s->current >= static_cast<int>(s->tools.size()))
        return;
    const Tool& tool = s->tools[static_cast<size_t>(s->current)];
    s->shownText = ShownTextOf(hwnd, tool);
    if (s->shownText.empty())
        return;
    SIZE size = TipSize(hwnd, s, s->shownText);
    if (StyleOf(hwnd) & TTS_BALLOON) {
        size.cx += 2 * kBalloonMargin;
        size.cy += 2 * kBalloonMargin;
        // The window takes the balloon's rounded shape.
        SetWindowRgn(hwnd, CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, kBalloonRound, kBalloonRound), FALSE);
    }
    // The tip is placed first; TTN_SHOW then lets the owner move it (answering TRUE) before
    // it appears.
    SetWindowPos(hwnd, HWND_TOPMOST, screen.x, screen.y, size.cx, size.cy, SWP_NOACTIVATE);
    NMHDR header{};
    header.hwndFrom = hwnd;
    header.idFrom = tool.info.uId;
    header.code = TTN_SHOW;
    SendMessageA(tool.info.hwnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    // The owner may destroy the tip while handling TTN_SHOW; then s is no longer attached and must
    // not be touched.
    if (!IsWindow(hwnd))
        return;
    // Neither move nor size, so a position the owner set during TTN_SHOW is kept.
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    s->shown = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    if (!s->tracking)
        SetTimer(hwnd, kPopTimer, PopDelay(s), nullptr);
}

// Relayed messages are ignored while the tip is inactive or tracking a position.
void Relay(HWND hwnd, TipState* s, const MSG* message) {
    if (!message || !s->active || s->tracking)
        return;
    switch (message->message) {
    case WM_MOUSEMOVE: {
        // The point is in client coordinates of the window the message was for, which is how
        // ToolAt tests rectangles.
        POINT p{GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam)};
        int tool = ToolAt(s, message->hwnd, p);
        // Moving inside the same tool, or between places with no tool, leaves the timer and the
        // tip alone.
        if (tool == s->current)
            return;
        Hide(hwnd, s);
        s->current = tool;
        KillTimer(hwnd, kShowTimer);
        if (tool >= 0)
            SetTimer(hwnd, kShowTimer, InitialDelay(s), nullptr);
        return;
    }
    // Any button press or release cancels a pending tip and hides a shown one.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, s);
        return;
    default: return;
    }
}

// Mouse messages are relayed to the tip before the window's own procedure sees them.
LRESULT CALLBACK ToolSubclassProc(HWND tool, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND tip = static_cast<HWND>(GetPropA(tool, kSubclassProp));
    WNDPROC next = reinterpret_cast<WNDPROC>(GetPropA(tool, kSubclassProcProp));
    if (tip && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE)) {
        MSG relayed{tool, msg, wParam, lParam, 0, {}};
        SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    // On the last message the properties go and the old procedure is put back before it runs, so
    // the window ends as it was before subclassing.
    if (msg == WM_NCDESTROY) {
        RemovePropA(tool, kSubclassProp);
        RemovePropA(tool, kSubclassProcProp);
        SetWindowLongPtrA(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
    }
    // Without a stored previous procedure, messages go to the default procedure.
    return next ? CallWindowProcA(next, tool, msg, wParam, lParam) : DefWindowProcA(tool, msg, wParam, lParam);
}

// A window already subclassed by a tip keeps that tip; a second TTF_SUBCLASS tool on it adds no
// second hook.
void Subclass(HWND tip, const TOOLINFOA& info) {
    HWND tool = (info.uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info.uId) : info.hwnd;
    if (!IsWindow(tool) || GetPropA(tool, kSubclassProp))
        return;
    SetPropA(tool, kSubclassProp, tip);
    LONG_PTR previous = SetWindowLongPtrA(tool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ToolSubclassProc));
    SetPropA(tool, kSubclassProcProp, reinterpret_cast<HANDLE>(previous));
}

// Asks the current tool's window for custom drawing of the text rectangle; without a current tool
// the default drawing is used.
LRESULT CustomDraw(HWND hwnd, const TipState* s, HDC dc, const RECT& text, UINT format, DWORD stage) {
    if (s->current < 0 || s->current >= static_cast<int>(s->tools.size()))
        return CDRF_DODEFAULT;
    const TOOLINFOA& tool = s->tools[static_cast<size_t>(s->current)].info;
    NMTTCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = hwnd;
    draw.nmcd.hdr.idFrom = tool.uId;
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = stage;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = text;
    draw.uDrawFlags = format;
    return SendMessageA(tool.hwnd, WM_NOTIFY, tool.uId, reinterpret_cast<LPARAM>(&draw));
}

// The text rectangle is the client area less the one-pixel frame, the margins and, for a balloon,
// the balloon margin: the same amounts TipSize and Show added.
void Paint(HWND hwnd, TipState* s, HDC dc) {
    RECT client = ClientRectOf(hwnd);
    COLORREF back = s->back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->back;
    COLORREF fore = s->fore == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->fore;
    bool balloon = (StyleOf(hwnd) & TTS_BALLOON) != 0;
    if (balloon) {
        // The brush is created for this paint and deleted after it is deselected; the stock pen
        // needs no deleting.
        HBRUSH fill = CreateSolidBrush(back);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
        RoundRect(dc, client.left, client.top, client.right, client.bottom, kBalloonRound, kBalloonRound);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(fill);
    } else {
        look::FillSolid(dc, client, back);
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    }
    DcFont font(dc, s->font);
    SetTextColor(dc, fore);
    int inset = balloon ? kBalloonMargin : 0;
    RECT text{client.left + 1 + s->margin.left + inset, client.top + 1 + s->margin.top + inset,
              client.right - 1 - s->margin.right - inset, client.bottom - 1 - s->margin.bottom - inset};
    UINT format = DT_EXPANDTABS | (s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    if (StyleOf(hwnd) & TTS_NOPREFIX)
        format |= DT_NOPREFIX;
    // The tool's owner may draw the text itself or change its font and colours.
    LRESULT answer = CustomDraw(hwnd, s, dc, text, format, CDDS_PREPAINT);
    // CDRF_SKIPDEFAULT means the owner drew the text itself during CDDS_PREPAINT.
    if (!(answer & CDRF_SKIPDEFAULT))
        look::LabelText(dc, s->shownText.c_str(), static_cast<int>(s->shownText.size()), text, format, false);
    if (answer & CDRF_NOTIFYPOSTPAINT)
        CustomDraw(hwnd, s, dc, text, format, CDDS_POSTPAINT);
}

// Copies a text into a caller's buffer of the classic 80 characters: a longer text fills
// it to the last character and leaves no terminator.
size_t CopyClassicText(const std::string& text, LPSTR buffer) {
    // e.g. a 100-character text copies 80 bytes and returns 80; a 5-character one copies 5 bytes
    // and a terminator.
    size_t n = std::min(text.size(), kToolTextBuffer);
    std::memcpy(buffer, text.data(), n);
    if (n < kToolTextBuffer)
        buffer[n] = '\0';
    return n;
}

// The caller's record gets the tool's fields up to lParam: lpReserved is the caller's own.
void CopyToolOut(const Tool& tool, TOOLINFOA* out) {
    // The copy stops at the second version's size so lpReserved keeps the caller's value; cbSize
    // and the buffer pointer are saved first and restored after.
    UINT size = out->cbSize;
    LPSTR buffer = out->lpszText;
    std::memcpy(out, &tool.info, std::clamp<UINT>(size, kToolInfoV1Size, kToolInfoV2Size));
    out->cbSize = size;
    // Without a buffer to fill, the caller gets the stored pointer as it was added, whether text,
    // callback or id.
    out->lpszText = tool.info.lpszText;
    // A caller that gave a buffer gets the tool's own text copied into it.
    if (buffer && buffer != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(buffer) && HoldsOwnText(tool.info)) {
        CopyClassicText(tool.text, buffer);
        out->lpszText = buffer;
    }
}

}  // namespace

// Resource ids and plain pointers are answered directly; only LPSTR_TEXTCALLBACK asks the tool's
// window with TTN_NEEDTEXTA.
std::string ToolTipTextOf(HWND tooltip, const TOOLINFOA& tool) {
    if (tool.lpszText && IS_INTRESOURCE(tool.lpszText))
        return StringResource(tool.hinst, tool.lpszText);
    if (tool.lpszText != LPSTR_TEXTCALLBACK)
        return tool.lpszText ? tool.lpszText : "";
    NMTTDISPINFOA info{};
    AskToolText(tooltip, tool, TTN_NEEDTEXTA, info);
    if (info.lpszText && IS_INTRESOURCE(info.lpszText))
        return StringResource(info.hinst, info.lpszText);
    // A null answer also reads szText, which is zeroed when the owner wrote nothing.
    if (info.lpszText == info.szText || !info.lpszText)
        // The answer filled the fixed buffer: read it no further than its end.
        return std::string(info.szText, strnlen(info.szText, sizeof(info.szText)));
    if (info.lpszText == LPSTR_TEXTCALLBACK)
        return std::string();
    return info.lpszText;
}

LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without attached state the message goes to the default procedure.
    TipState* s = AttachedState<TipState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        // A tip floats above everything, never takes the focus and is a popup without a
        // caption or border whatever style it was created with.
        SetWindowLongA(hwnd, GWL_STYLE,
                       static_cast<LONG>((StyleOf(hwnd) & ~(WS_CHILD | WS_MAXIMIZE | WS_BORDER | WS_DLGFRAME)) | WS_POPUP));
        SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        // SWP_FRAMECHANGED makes the changed styles take effect on the frame.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<TipState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    // The tip never activates on a click and lets the pointer fall through to the window below it.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_SETFONT: s->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    // Paint fills the whole client area, so no separate erase is needed.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(hwnd, kShowTimer);
            POINT cursor = user::CursorPosition();
            // The tip is placed kCursorOffset pixels below the pointer where the timer fires, not
            // where the pointer entered the tool.
            Show(hwnd, s, POINT{cursor.x, cursor.y + kCursorOffset});
        } else if (wParam == kPopTimer) {
            Hide(hwnd, s);
        }
        return 0;
    // Deactivating cancels a pending tip and hides a shown one; the current tool is kept.
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active) {
            KillTimer(hwnd, kShowTimer);
            Hide(hwnd, s);
        }
        return 0;
    case TTM_ADDTOOLA: {
        const TOOLINFOA* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (!SizeAccepted(info))
            return FALSE;
        Tool tool;
        StoreTool(tool, info);
        // The tool's window says which form of notification it takes.
        if (IsWindow(info->hwnd))
            tool.wideAnswers = SendMessageA(info->hwnd, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY) ==
                               NFR_UNICODE;
        s->tools.push_back(tool);
        if (info->uFlags & TTF_SUBCLASS)
            Subclass(hwnd, tool.info);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const TOOLINFOA* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        int index = SizeAccepted(info) ? FindTool(s, info) : -1;
        if (index < 0)
            return 0;
        // Deleting the shown tool hides it first, while current still indexes it, so TTN_POP goes
        // to its window.
        if (index == s->current) {
            Hide(hwnd, s);
            s->current = -1;
        } else if (index < s->current) {
            --s->current;
        }
        s->tools.erase(s->tools.begin() + index);
        return 0;
    }
    case TTM_NEWTOOLRECTA: {
        const TOOLINFOA* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        int index = SizeAccepted(info) ? FindTool(s, info) : -1;
        if (index >= 0)
            s->tools[static_cast<size_t>(index)].info.rect = info->rect;
        return 0;
    }
    case TTM_SETTOOLINFOA: {
        const TOOLINFOA* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        int index = SizeAccepted(info) ? FindTool(s, info) : -1;
        if (index >= 0)
            StoreTool(s->tools[static_cast<size_t>(index)], info);
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        TOOLINFOA* info = reinterpret_cast<TOOLINFOA*>(lParam);
        int index = SizeAccepted(info) ? FindTool(s, info) : -1;
        if (index < 0)
            return FALSE;
        CopyToolOut(s->tools[static_cast<size_t>(index)], info);
        return TRUE;
    }
    case TTM_ENUMTOOLSA: {
        TOOLINFOA* info = reinterpret_cast<TOOLINFOA*>(lParam);
        if (!SizeAccepted(info) || wParam >= s->tools.size())
            return FALSE;
        CopyToolOut(s->tools[wParam], info);
        return TRUE;
    }
    case TTM_GETCURRENTTOOLA: {
        TOOLINFOA* info = reinterpret_cast<TOOLINFOA*>(lParam);
        bool has = s->shown && s->current >= 0;
        if (has && SizeAccepted(info))
            CopyToolOut(s->tools[static_cast<size_t>(s->current)], info);
        return has;
    }
    case TTM_UPDATETIPTEXTA: {
        const TOOLINFOA* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        int index = SizeAccepted(info) ? FindTool(s, info) : -1;
        if (index < 0)
            return 0;
        Tool& tool = s->tools[static_cast<size_t>(index)];
        // Only the text fields change; the rectangle, flags and lParam stay as stored.
        tool.info.lpszText = info->lpszText;
        tool.info.hinst = info->hinst;
        tool.text = HoldsOwnText(*info) ? info->lpszText : "";
        if (s->shown && index == s->current) {
            s->shownText = ShownTextOf(hwnd, tool);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_GETTEXTA: {
        TOOLINFOA* info = reinterpret_cast<TOOLINFOA*>(lParam);
        int index = SizeAccepted(info) ? FindTool(s, info) : -1;
        // A null buffer or a resource id cannot take the text, so nothing is copied and 0
        // returned.
        if (index < 0 || !info->lpszText || IS_INTRESOURCE(info->lpszText))
            return 0;
        std::string text = ShownTextOf(hwnd, s->tools[static_cast<size_t>(index)]);
        // Without a size the buffer is the classic 80 characters.
        if (!wParam)
            return static_cast<LRESULT>(CopyClassicText(text, info->lpszText));
        // With a size, at most size minus one characters are copied and a terminator added; e.g. a
        // size of 10 and a 15-character text copies 9 and returns 9.
        size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(info->lpszText, text.data(), n);
        info->lpszText[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
    case TTM_HITTESTA: {
        TTHITTESTINFOA* hit = reinterpret_cast<TTHITTESTINFOA*>(lParam);
        if (!hit)
            return FALSE;
        // The point is taken in client coordinates of the window the caller names.
        int index = ToolAt(s, hit->hwnd, hit->pt);
        if (index < 0)
            return FALSE;
        // The tool's record is copied only when the caller's record claims at least the first
        // version's size.
        if (hit->ti.cbSize >= kToolInfoV1Size)
            CopyToolOut(s->tools[static_cast<size_t>(index)], &hit->ti);
        return TRUE;
    }
    case TTM_RELAYEVENT: Relay(hwnd, s, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_WINDOWFROMPOINT: {
        const POINT* p = reinterpret_cast<const POINT*>(lParam);
        return p ? reinterpret_cast<LRESULT>(WindowFromPoint(*p)) : 0;
    }
    case TTM_TRACKACTIVATE: {
        const TOOLINFOA* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        if (wParam && SizeAccepted(info)) {
            int index = FindTool(s, info);
            if (index < 0)
                return 0;
            s->current = index;
            // Tracking is set before Show so it starts no pop timer and relayed mouse messages
            // stop acting.
            s->tracking = true;
            Show(hwnd, s, s->trackPosition);
        } else {
            s->tracking = false;
            Hide(hwnd, s);
        }
        return 0;
    }
    case TTM_TRACKPOSITION:
        // The position is stored even when no tip is tracking, for the next TTM_TRACKACTIVATE.
        s->trackPosition = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Only a tool that still tracks follows the position.
        if (s->tracking && s->shown && s->current >= 0 && s->current < static_cast<int>(s->tools.size()) &&
            (s->tools[static_cast<size_t>(s->current)].info.uFlags & TTF_TRACK))
            SetWindowPos(hwnd, HWND_TOPMOST, s->trackPosition.x, s->trackPosition.y, 0, 0,
                         SWP_NOSIZE | SWP_NOACTIVATE);
        return 0;
    case TTM_SETDELAYTIME: {
        // A negative time gives back the default.
        int value = static_cast<short>(LOWORD(lParam)) < 0 ? kDefaultDelay : static_cast<int>(LOWORD(lParam));
        bool automatic = value == kDefaultDelay;
        switch (wParam) {
        case TTDT_AUTOPOP: s->popDelay = value; break;
        case TTDT_INITIAL: s->initialDelay = value; break;
        case TTDT_RESHOW: s->reshowDelay = value; break;
        // Any other code sets all three from one value in the default ratios: e.g. 400 gives 400,
        // 4000 and 80 ms; a negative value restores all three defaults.
        default:
            s->initialDelay = value;
            s->popDelay = automatic ? kDefaultDelay : value * 10;
            s->reshowDelay = automatic ? kDefaultDelay : value / 5;
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_AUTOPOP: return PopDelay(s);
        case TTDT_INITIAL: return InitialDelay(s);
        case TTDT_RESHOW: return ReshowDelay(s);
        default: return 0;
        }
    case TTM_SETMAXTIPWIDTH: {
        int previous = s->maxWidth;
        // The previous width is returned.
        s->maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH: return s->maxWidth;
    case TTM_SETTIPBKCOLOR: s->back = static_cast<COLORREF>(wParam); return 0;
    case TTM_SETTIPTEXTCOLOR: s->fore = static_cast<COLORREF>(wParam); return 0;
    case TTM_GETTIPBKCOLOR: return s->back == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->back;
    case TTM_GETTIPTEXTCOLOR: return s->fore == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->fore;
    case TTM_SETMARGIN:
        if (lParam)
            s->margin = *reinterpret_cast<const RECT*>(lParam);
        return 0;
    case TTM_GETMARGIN:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = s->margin;
        return 0;
    case TTM_POP:
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, s);
        return 0;
    case TTM_POPUP: {
        POINT cursor = user::CursorPosition();
        Show(hwnd, s, POINT{cursor.x, cursor.y + kCursorOffset});
        return 0;
    }
    case TTM_UPDATE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TTM_GETBUBBLESIZE: {
        const TOOLINFOA* info = reinterpret_cast<const TOOLINFOA*>(lParam);
        int index = SizeAccepted(info) ? FindTool(s, info) : -1;
        if (index < 0)
            return 0;
        // The size of the text the tip would show: its own, a string resource or the owner's answer.
        SIZE size = TipSize(hwnd, s, ShownTextOf(hwnd, s->tools[static_cast<size_t>(index)]));
        // Each dimension is cut to 16 bits to fit one LRESULT.
        return MAKELRESULT(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
    }
    case TTM_ADJUSTRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        // TRUE grows a text rectangle to the window rectangle by margin and frame, FALSE shrinks
        // it back; e.g. a left margin of 3 moves left from 10 to 6 when growing.
        int grow = wParam ? 1 : -1;
        r->left -= grow * (s->margin.left + 1);
        r->top -= grow * (s->margin.top + 1);
        r->right += grow * (s->margin.right + 1);
        r->bottom += grow * (s->margin.bottom + 1);
        return TRUE;
    }
    case TTM_SETTITLEA:
        // A resource id is refused; a null title clears it.
        if (lParam && IS_INTRESOURCE(lParam))
            return FALSE;
        s->title = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        return TRUE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterToolTipClass() { RegisterControlClass(TOOLTIPS_CLASS, ToolTipProc, CS_SAVEBITS | CS_DBLCLKS); }

}  // namespace corvale::controls
