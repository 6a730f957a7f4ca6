/*
 * Records window messages and WinEvents into the most recently constructed MessageSpy, and
 * compares the recorded sequence with a list of expectations. DeliverMessage checks SpyActive and
 * calls SpyRecordDelivery for each delivery. RecordWinEvents installs a thread WinEvent hook whose
 * callback feeds the same Record path, which applies the ignore list and then the window filter.
 * Describe turns entries into readable text, and CompareMessages walks both lists in step and
 * reports only the first difference.
 */
#include "platform/user/message_spy.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/core/process_api.h"
#include "platform/user/queue_sources.h"

namespace corvale::user {
namespace {

// Only one spy is active at a time: the newest. Each construction replaces it, and only its own
// destructor clears it.
MessageSpy* g_spy = nullptr;

const std::map<UINT, const char*>& Names() {
    // Built once on first use; numbers missing here are printed in hex by MessageName.
    static const std::map<UINT, const char*> names = {
        {WM_NULL, "WM_NULL"}, {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETREDRAW, "WM_SETREDRAW"},
        {WM_SETTEXT, "WM_SETTEXT"}, {WM_GETTEXT, "WM_GETTEXT"}, {WM_GETTEXTLENGTH, "WM_GETTEXTLENGTH"},
        {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"}, {WM_QUIT, "WM_QUIT"}, {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SYSCOLORCHANGE, "WM_SYSCOLORCHANGE"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"}, {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"},
        {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_CHILDACTIVATE, "WM_CHILDACTIVATE"},
        {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_SETFONT, "WM_SETFONT"}, {WM_GETFONT, "WM_GETFONT"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"}, {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NOTIFY, "WM_NOTIFY"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"}, {WM_STYLECHANGING, "WM_STYLECHANGING"},
        {WM_STYLECHANGED, "WM_STYLECHANGED"}, {WM_GETICON, "WM_GETICON"}, {WM_SETICON, "WM_SETICON"},
        {WM_NCCREATE, "WM_NCCREATE"}, {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_GETDLGCODE, "WM_GETDLGCODE"}, {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"}, {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
        {WM_NCRBUTTONDOWN, "WM_NCRBUTTONDOWN"}, {WM_NCRBUTTONUP, "WM_NCRBUTTONUP"}, {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"}, {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"},
        {WM_SYSCHAR, "WM_SYSCHAR"}, {WM_COMMAND, "WM_COMMAND"}, {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"}, {WM_HSCROLL, "WM_HSCROLL"}, {WM_VSCROLL, "WM_VSCROLL"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"}, {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"}, {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"}, {WM_MBUTTONUP, "WM_MBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"}, {WM_SIZING, "WM_SIZING"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"}, {WM_MOVING, "WM_MOVING"}, {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
        {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"}, {WM_MOUSEHOVER, "WM_MOUSEHOVER"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {WM_DESTROYCLIPBOARD, "WM_DESTROYCLIPBOARD"}, {WM_RENDERFORMAT, "WM_RENDERFORMAT"},
        {WM_RENDERALLFORMATS, "WM_RENDERALLFORMATS"}, {WM_PRINT, "WM_PRINT"}, {WM_PRINTCLIENT, "WM_PRINTCLIENT"},
    };
    return names;
}

const char* WinEventName(UINT entry) {
    // Only the low 16 bits choose the name. Unlisted events give null, so Describe prints the
    // number instead.
    switch (entry & 0xFFFFu) {
    case EVENT_OBJECT_CREATE: return "EVENT_OBJECT_CREATE";
    case EVENT_OBJECT_DESTROY: return "EVENT_OBJECT_DESTROY";
    case EVENT_OBJECT_SHOW: return "EVENT_OBJECT_SHOW";
    case EVENT_OBJECT_HIDE: return "EVENT_OBJECT_HIDE";
    case EVENT_OBJECT_FOCUS: return "EVENT_OBJECT_FOCUS";
    case EVENT_OBJECT_SELECTION: return "EVENT_OBJECT_SELECTION";
    case EVENT_OBJECT_SELECTIONADD: return "EVENT_OBJECT_SELECTIONADD";
    case EVENT_OBJECT_SELECTIONREMOVE: return "EVENT_OBJECT_SELECTIONREMOVE";
    case EVENT_OBJECT_STATECHANGE: return "EVENT_OBJECT_STATECHANGE";
    case EVENT_OBJECT_LOCATIONCHANGE: return "EVENT_OBJECT_LOCATIONCHANGE";
    case EVENT_OBJECT_NAMECHANGE: return "EVENT_OBJECT_NAMECHANGE";
    case EVENT_OBJECT_VALUECHANGE: return "EVENT_OBJECT_VALUECHANGE";
    default: return nullptr;
    }
}

std::string Describe(UINT message, unsigned flags, const std::optional<WPARAM>& wParam,
                     const std::optional<LPARAM>& lParam) {
    // Event entries print as hook:NAME followed by object and child, for example
    // hook:EVENT_OBJECT_SHOW object=-4 child=0. The object is cast back through LONG so negative
    // ids print signed.
    if (flags & kSpyWinEvent) {
        char buffer[96];
        const char* name = WinEventName(message);
        std::string s = "hook:";
        if (name) {
            s += name;
        } else {
            std::snprintf(buffer, sizeof buffer, "0x%04X", message & 0xFFFFu);
            s += buffer;
        }
        if (wParam) {
            std::snprintf(buffer, sizeof buffer, " object=%d", static_cast<int>(static_cast<LONG>(*wParam)));
            s += buffer;
        }
        if (lParam) {
            std::snprintf(buffer, sizeof buffer, " child=%d", static_cast<int>(*lParam));
            s += buffer;
        }
        return s;
    }
    // Message entries print as the name, then sent or posted, an optional |defwinproc, and the
    // parameters that are present. For example: WM_SIZE sent wParam=0x0 lParam=0x640032.
    std::string s = MessageName(message);
    s += (flags & kSpyPosted) ? " posted" : " sent";
    if (flags & kSpyDefWindowProc)
        s += "|defwinproc";
    char buffer[64];
    if (wParam) {
        std::snprintf(buffer, sizeof buffer, " wParam=0x%llx", static_cast<unsigned long long>(*wParam));
        s += buffer;
    }
    if (lParam) {
        std::snprintf(buffer, sizeof buffer, " lParam=0x%llx", static_cast<unsigned long long>(*lParam));
        s += buffer;
    }
    return s;
}

}  // namespace

std::string MessageName(UINT message) {
    auto it = Names().find(message);
    if (it != Names().end())
        return it->second;
    char buffer[32];
    // At least four hex digits: 0x401 prints as 0x0401, and larger numbers print in full.
    std::snprintf(buffer, sizeof buffer, "0x%04X", message);
    return buffer;
}

// Takes over from any earlier spy, which then receives nothing from deliveries or its hook.
MessageSpy::MessageSpy() { g_spy = this; }

// Builds a SpyMessage from the hook call: the encoded event as message, idObject widened through
// ULONG_PTR into wParam, and idChild into lParam. This is the same encoding ExpectedWinEvent uses.
static void CALLBACK RecordWinEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD) {
    // A spy left recording events under a newer one does not log them twice.
    if (g_spy && g_spy->RecordsWinEventsOf(hook))
        g_spy->Record(SpyMessage{hwnd, SpyWinEvent(event), static_cast<WPARAM>(static_cast<ULONG_PTR>(idObject)),
                                 static_cast<LPARAM>(idChild), kSpyWinEvent});
}

void MessageSpy::RecordWinEvents() {
    // Installed once per spy, for the full event range on the calling thread; later calls do
    // nothing.
    if (!m_winEvents)
        m_winEvents = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, RecordWinEvent, 0, GetCurrentThreadId(),
                                      WINEVENT_OUTOFCONTEXT);
}

ExpectedMessage ExpectedWinEvent(DWORD event, std::optional<LONG> idObject, std::optional<LONG> idChild, HWND hwnd) {
    // Object, child or window left unset become wildcards that CompareMessages accepts for any
    // recorded value.
    ExpectedMessage e{SpyWinEvent(event), kSpyWinEvent};
    if (idObject)
        e.wParam = static_cast<WPARAM>(static_cast<ULONG_PTR>(*idObject));
    if (idChild)
        e.lParam = static_cast<LPARAM>(*idChild);
    e.hwnd = hwnd;
    return e;
}

MessageSpy::~MessageSpy() {
    if (m_winEvents)
        UnhookWinEvent(m_winEvents);
    // Clears the global only if it still points here, so destroying an older spy leaves a newer
    // one recording.
    if (g_spy == this)
        g_spy = nullptr;
}

void MessageSpy::Watch(HWND hwnd) { m_watched.push_back(hwnd); }
void MessageSpy::WatchAll() { m_all = true; }
void MessageSpy::Ignore(UINT message) { m_ignored.push_back(message); }
// Drops recorded messages only; the watch and ignore lists stay.
void MessageSpy::Clear() { m_messages.clear(); }

void MessageSpy::Record(const SpyMessage& m) {
    // The ignore list applies even under WatchAll.
    if (std::find(m_ignored.begin(), m_ignored.end(), m.message) != m_ignored.end())
        return;
    // Without WatchAll, only messages for windows passed to Watch are kept, so a spy with neither
    // records nothing.
    if (!m_all && std::find(m_watched.begin(), m_watched.end(), m.hwnd) == m_watched.end())
        return;
    m_messages.push_back(m);
}

bool SpyActive() { return g_spy != nullptr; }

void SpyRecordDelivery(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool posted, bool fromDefWindowProc) {
    if (!g_spy)
        return;
    unsigned flags = posted ? kSpyPosted : kSpySent;
    if (fromDefWindowProc)
        flags |= kSpyDefWindowProc;
    g_spy->Record(SpyMessage{hwnd, msg, wParam, lParam, flags});
}

std::string CompareMessages(const std::vector<SpyMessage>& got, const std::vector<ExpectedMessage>& expected) {
    // Walks to the longer length so both missing and extra messages are reported, and returns
    // empty text when every position matches. For example, 3 recorded against 2 expected gives
    // "message 2: expected nothing more, got ...".
    size_t n = std::max(got.size(), expected.size());
    for (size_t i = 0; i < n; ++i) {
        std::string index = "message " + std::to_string(i) + ": ";
        if (i >= got.size())
            return index + "expected " + Describe(expected[i].message, expected[i].flags, expected[i].wParam,
                                                  expected[i].lParam) + ", got nothing more";
        const SpyMessage& g = got[i];
        std::string gotText = Describe(g.message, g.flags, g.wParam, g.lParam);
        if (i >= expected.size())
            return index + "expected nothing more, got " + gotText;
        const ExpectedMessage& e = expected[i];
        // Number and flags must match exactly. wParam, lParam and window are checked only when the
        // expectation sets them. Describe leaves out the window, so a difference only in the
        // window does not show in the text.
        bool same = e.message == g.message && e.flags == g.flags && (!e.wParam || *e.wParam == g.wParam) &&
                    (!e.lParam || *e.lParam == g.lParam) && (!e.hwnd || e.hwnd == g.hwnd);
        if (!same)
            return index + "expected " + Describe(e.message, e.flags, e.wParam, e.lParam) + ", got " + gotText;
    }
    return {};
}

}  // namespace corvale::user
