// The window manager's own sequences, family by family: what creation, showing, hiding,
// activation, destruction, painting and the scroll API send, in which order, with which
// position flags, and what the window's state reads back afterwards. A CBT hook's calls
// are logged in the same recording, so that a table also says where the hook fires.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/geometry.h"
#include "platform/core/win_error.h"
#include "platform/gdi/api.h"
#include "platform/user/hooks.h"
#include "platform/user/scrollbar.h"
#include "tests/platform/user/window_test_support.h"

namespace corvale::user::testing {
namespace {

// A CBT hook call, logged as a pseudo message of the window it concerns.
constexpr UINT kCbtBase = 0xFFFF0000u;
// Maps a CBT hook code to a number at or above kCbtBase, above the 16-bit range used by message
// numbers, so that hook calls can share the recording with real messages and be told apart by the
// `>= kCbtBase` tests below; HCBT_MINMAX, for example, becomes kCbtBase plus its code.
constexpr UINT Cbt(int code) { return kCbtBase + static_cast<UINT>(code); }

// The position flags a table states; the z-order ones are left to the implementation.
constexpr UINT kComparedPosFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                                   SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_NOCOPYBITS | SWP_NOCLIENTSIZE |
                                   SWP_NOCLIENTMOVE | SWP_STATECHANGED;

// g_spy is set only between Record and StopRecording. The hook and the logging procedures check
// it, so calls made outside a recording leave no trace.
MessageSpy* g_spy = nullptr;
// The flags of every WM_WINDOWPOSCHANGING/CHANGED in arrival order, as the spy saw them.
std::vector<UINT> g_posFlags;

// Files each CBT call under the window handle in wParam, which is the window concerned for the
// create, destroy, activate, focus and min/max codes used here. The result comes from the next
// hook in the chain, so a refusing hook installed before this one still decides.
LRESULT CALLBACK CbtLogger(int code, WPARAM wParam, LPARAM lParam) {
    if (g_spy)
        g_spy->Record(SpyMessage{reinterpret_cast<HWND>(wParam), Cbt(code), wParam, lParam, kSpySent});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Stores the WINDOWPOS flags of each position message while recording. Got later pairs these flags
// with the spy's position messages by counting, so the two lists must stay in step.
LRESULT CALLBACK LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_spy && (msg == WM_WINDOWPOSCHANGING || msg == WM_WINDOWPOSCHANGED))
        g_posFlags.push_back(reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Makes itself visible from WM_CREATE, as some classes do.
LRESULT CALLBACK SelfShowingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Sets WS_VISIBLE through the style alone, so the window becomes visible without ShowWindow.
    if (msg == WM_CREATE)
        SetWindowLongA(hwnd, GWL_STYLE, GetWindowLongA(hwnd, GWL_STYLE) | WS_VISIBLE);
    return LoggingProc(hwnd, msg, wParam, lParam);
}

const char* LoggingClass() { return TestClass("CorvaleWmFidelity", LoggingProc, COLOR_WINDOW); }
const char* SelfShowingClass() { return TestClass("CorvaleWmSelfShowing", SelfShowingProc, COLOR_WINDOW); }

// Message numbers that have no named constant here; both are treated as paint noise below.
constexpr UINT kSyncPaint = 0x0088;
constexpr UINT kGetTitleBarInfoEx = 0x033F;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Messages that Got drops unless withPaint is set, so that tables need not list painting, IME,
// palette, the title-bar query or the 0x90 to 0x94 range.
bool IsPaintNoise(UINT m) {
    return m == WM_NCPAINT || m == WM_ERASEBKGND || m == WM_GETTEXT || m == kSyncPaint || m == WM_PAINT ||
           m == WM_IME_SETCONTEXT || m == WM_IME_NOTIFY || m == WM_QUERYNEWPALETTE || (m >= 0x90 && m <= 0x94) ||
           m == kGetTitleBarInfoEx;
}

// Always dropped, whatever withPaint says: icon, hit-test, cursor and text-length queries, and the
// WM_CTLCOLOR family from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC.
bool IsNoise(UINT m) {
    return m == WM_GETICON || m == WM_NCHITTEST || m == WM_SETCURSOR || m == WM_GETTEXTLENGTH ||
           (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC);
}

// One expected entry: the message, to the window under test or its parent, sent from the
// default procedure or not, optional or not, and the parameters a row states.
struct Step {
    UINT message;
    bool parent = false;
    bool defProc = false;
    bool optional = false;
    // An unset optional field is not compared. posFlags is compared only after masking with
    // kComparedPosFlags, so z-order flags never matter.
    std::optional<WPARAM> wParam = std::nullopt;
    std::optional<UINT> posFlags = std::nullopt;
    std::optional<LPARAM> lParam = std::nullopt;
};

// Shorthands: S is the window's own message, D one flagged as coming from the default procedure, P
// the parent's, Pos and DPos add position flags, and Hook is a CBT call.
Step S(UINT m, std::optional<WPARAM> wp = std::nullopt) { return Step{m, false, false, false, wp}; }
Step D(UINT m, std::optional<WPARAM> wp = std::nullopt) { return Step{m, false, true, false, wp}; }
Step P(UINT m, std::optional<WPARAM> wp = std::nullopt) { return Step{m, true, false, false, wp}; }
Step Pos(UINT m, UINT flags) { return Step{m, false, false, false, std::nullopt, flags}; }
Step DPos(UINT m, UINT flags) { return Step{m, false, true, false, std::nullopt, flags}; }
// A CBT step names no window; Matches compares only its code and, when given, its lParam.
// Hook(HCBT_MINMAX, SW_MAXIMIZE), for example, also checks the show command the hook received.
Step Hook(int code, std::optional<LPARAM> lp = std::nullopt) {
    return Step{Cbt(code), false, false, false, std::nullopt, std::nullopt, lp};
}
// The same step with its lParam checked too.
Step L(Step s, LPARAM lp) {
    s.lParam = lp;
    return s;
}
// Marks a step that may be missing; MatchFrom tries the rest of the table both without and with
// it.
Step Opt(Step s) {
    s.optional = true;
    return s;
}

// A spy entry paired with its WINDOWPOS flags; the flags are 0 for anything that is not a position
// message.
struct Logged {
    SpyMessage m;
    UINT posFlags;
};

// CBT entries print as "[cbt N]", with N the hook code, since they have no message name.
std::string Name(UINT m) {
    if (m >= kCbtBase)
        return "[cbt " + std::to_string(m - kCbtBase) + "]";
    return MessageName(m);
}

std::string Describe(const Logged& l, HWND parent) {
    std::string s = Name(l.m.message);
    // CBT entries are never labelled (P), because they are filed under the hook's handle and not
    // under a role.
    if (l.m.hwnd == parent && l.m.message < kCbtBase)
        s += "(P)";
    if (l.m.flags & kSpyDefWindowProc)
        s += "(D)";
    if (l.m.flags & kSpyPosted)
        s += "(posted)";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " wp=0x%llx lp=0x%llx", static_cast<unsigned long long>(l.m.wParam),
                  static_cast<unsigned long long>(l.m.lParam));
    s += buffer;
    if (l.m.message == WM_WINDOWPOSCHANGING || l.m.message == WM_WINDOWPOSCHANGED) {
        // Only the compared flags are printed, so the output shows exactly what Matches looks at.
        std::snprintf(buffer, sizeof buffer, " flags=0x%x", l.posFlags & kComparedPosFlags);
        s += buffer;
    }
    return s;
}

std::string Describe(const Step& e) {
    std::string s = Name(e.message);
    if (e.parent)
        s += "(P)";
    if (e.defProc)
        s += "(D)";
    if (e.optional)
        s += "(opt)";
    char buffer[64];
    if (e.wParam) {
        std::snprintf(buffer, sizeof buffer, " wp=0x%llx", static_cast<unsigned long long>(*e.wParam));
        s += buffer;
    }
    // A CBT step's lParam is not printed, even when it is checked.
    if (e.lParam && e.message < kCbtBase) {
        std::snprintf(buffer, sizeof buffer, " lp=0x%llx", static_cast<unsigned long long>(*e.lParam));
        s += buffer;
    }
    if (e.posFlags) {
        std::snprintf(buffer, sizeof buffer, " flags=0x%x", *e.posFlags);
        s += buffer;
    }
    return s;
}

// Compares one logged entry with one step. The message must be the same. For a CBT step only the
// optional lParam counts beyond that. For a real message, the window (the parent or the window
// under test), the default-procedure flag, and any wParam, lParam and masked position flags the
// step states must all agree.
bool Matches(const Logged& l, const Step& e, HWND window, HWND parent) {
    if (l.m.message != e.message)
        return false;
    if (e.message >= kCbtBase)
        return !e.lParam || *e.lParam == l.m.lParam;
    if (l.m.hwnd != (e.parent ? parent : window))
        return false;
    if (((l.m.flags & kSpyDefWindowProc) != 0) != e.defProc)
        return false;
    if (e.wParam && *e.wParam != l.m.wParam)
        return false;
    if (e.lParam && *e.lParam != l.m.lParam)
        return false;
    if (e.posFlags && (l.posFlags & kComparedPosFlags) != *e.posFlags)
        return false;
    return true;
}

// Matches got from i against expected from j, and both lists must be used up. An optional step is
// first tried as skipped; only if the rest then fails is it matched against got[i]. With {A,
// Opt(B), C}, a recording A, C matches by skipping B, and A, B, C matches by taking it. The work
// can double with each optional step, so tables stay short.
bool MatchFrom(const std::vector<Logged>& got, size_t i, const std::vector<Step>& expected, size_t j, HWND window,
               HWND parent) {
    if (j == expected.size())
        return i == got.size();
    if (expected[j].optional && MatchFrom(got, i, expected, j + 1, window, parent))
        return true;
    return i < got.size() && Matches(got[i], expected[j], window, parent) &&
           MatchFrom(got, i + 1, expected, j + 1, window, parent);
}

// Adds a CBT hook that logs into the current recording, a spy that watches every window, and
// helpers that make windows and compare what the window under test and its parent received against
// a table of steps. Tests call Record before the action, then Check or Compare, then
// StopRecording; each Record starts again from an empty recording.
class WindowManagerFidelityTest : public WindowTest {
public:
    using WindowTest::Pump;

protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The hook stays installed for the whole test, but it logs only while g_spy is set.
        m_hook = SetWindowsHookExA(WH_CBT, CbtLogger, nullptr, 0);
    }
    void TearDown() override {
        // Recording stops before the hook goes, so nothing is logged while the fixture is torn
        // down.
        StopRecording();
        UnhookWindowsHookEx(m_hook);
        WindowTest::TearDown();
    }

public:
    // Replaces any earlier recording with a fresh spy and clears the stored flags, so that Got
    // pairs flags with this recording's position messages only.
    void Record() {
        StopRecording();
        m_spy = std::make_unique<MessageSpy>();
        m_spy->WatchAll();
        g_spy = m_spy.get();
        g_posFlags.clear();
    }
    // g_spy is cleared before the spy is destroyed, so no callback writes into a freed spy.
    void StopRecording() {
        g_spy = nullptr;
        m_spy.reset();
    }

    // What the window under test and its parent got, with the paint noise left out unless
    // `withPaint`; parent messages outside `parentKept` (when given) left out too.
    std::vector<Logged> Got(HWND window, HWND parent, bool withPaint = false,
                            std::vector<UINT> parentKept = {}) const {
        // The n-th position message in the recording is given the n-th stored flags, or 0 when the
        // store runs short. The index advances even for messages of other windows that are skipped
        // afterwards.
        std::vector<Logged> kept;
        size_t posIndex = 0;
        for (const SpyMessage& m : m_spy->Messages()) {
            UINT flags = 0;
            if (m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED)
                flags = posIndex < g_posFlags.size() ? g_posFlags[posIndex++] : 0;
            // Keeps only messages to the window under test, and to the parent when one is given; a
            // null parent matches nothing.
            if (m.hwnd != window && (m.hwnd != parent || !parent))
                continue;
            // CBT entries are never treated as noise.
            if (m.message < kCbtBase) {
                if (IsNoise(m.message) || (!withPaint && IsPaintNoise(m.message)))
                    continue;
                // A non-empty parentKept narrows the parent's messages to that list; an empty list
                // keeps them all.
                if (m.hwnd == parent && !parentKept.empty() &&
                    std::find(parentKept.begin(), parentKept.end(), m.message) == parentKept.end())
                    continue;
            }
            kept.push_back(Logged{m, flags});
        }
        return kept;
    }

    // Empty when the recording matches; otherwise both lists, one message a line.
    std::string Compare(const std::vector<Logged>& got, const std::vector<Step>& expected, HWND window,
                        HWND parent) const {
        // Returns an empty string on a match, so tests compare with "", and a failure prints both
        // lists in full.
        if (MatchFrom(got, 0, expected, 0, window, parent))
            return {};
        std::string s = "\n  expected:";
        for (const Step& e : expected)
            s += "\n    " + Describe(e);
        s += "\n  got:";
        for (const Logged& l : got)
            s += "\n    " + Describe(l, parent);
        return s;
    }

    // The recording narrowed to the given messages (a CBT hook call counts as one).
    std::vector<Logged> GotOnly(HWND window, HWND parent, std::initializer_list<UINT> kept,
                                bool withPaint = false) const {
        // Narrows the output of Got, so the noise and paint rules have already been applied.
        std::vector<Logged> got;
        for (const Logged& l : Got(window, parent, withPaint))
            if (std::find(kept.begin(), kept.end(), l.m.message) != kept.end())
                got.push_back(l);
        return got;
    }

    std::string Check(HWND window, HWND parent, const std::vector<Step>& expected, bool withPaint = false,
                      std::vector<UINT> parentKept = {}) const {
        return Compare(Got(window, parent, withPaint, std::move(parentKept)), expected, window, parent);
    }

    // A child gets id as its menu handle, the slot that carries a child's identifier; a top-level
    // window gets no menu. Every window made is appended to m_created.
    HWND Make(DWORD style, HWND parent, RECT r, const char* cls = nullptr, DWORD exStyle = 0, int id = 1) {
        HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr;
        HWND h = CreateWindowExA(exStyle, cls ? cls : LoggingClass(), "Window", style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, parent, menu, nullptr, nullptr);
        m_created.push_back(h);
        return h;
    }
    HWND VisibleParent() {
        HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 400, 400});
        // Pumped after creation, so the showing and activation messages are over before a test
        // starts recording.
        Pump();
        return h;
    }
    // Never shown, so its first ShowWindow returns FALSE.
    HWND HiddenOverlapped() { return Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 300, 300}); }

    std::unique_ptr<MessageSpy> m_spy;
    HHOOK m_hook = nullptr;
};

// Expected flags for the common cases: a show or hide with no move or size; the same with the
// client area unchanged, as WM_WINDOWPOSCHANGED reports it; a state change such as minimize,
// maximize or restore; and a minimized show, which also discards the contents with SWP_NOCOPYBITS.
constexpr UINT kShowNoChange = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
constexpr UINT kShownUnchanged = kShowNoChange | SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE;
constexpr UINT kHideNoChange = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE;
constexpr UINT kHiddenUnchanged = kHideNoChange | SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE;
constexpr UINT kStateChange = SWP_FRAMECHANGED | SWP_STATECHANGED;
constexpr UINT kMinimizeShow = SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOCOPYBITS | SWP_STATECHANGED;

// ---- creation ----

TEST_F(WindowManagerFidelityTest, CreationSequences) {
    // The parent is shown and pumped before the first recording, so only the new window's messages
    // and the parent's notices are recorded.
    HWND parent = VisibleParent();
    const UINT popupCaption = WS_POPUP;
    // A hidden overlapped window asks for WM_GETMINMAXINFO before WM_NCCREATE and gets no WM_SIZE
    // or WM_MOVE at creation, unlike the child and pop-up cases. WM_PARENTNOTIFY carries WM_CREATE
    // with the child id 1 that Make passes by default.
    struct Case {
        const char* name;
        DWORD style;
        bool child;  // created in the parent (WS_CHILD) or owned by it
        bool owned;
        std::vector<Step> expected;
        bool zoomed = false;
    } const cases[] = {
        {"hidden overlapped",
         WS_OVERLAPPEDWINDOW,
         false,
         false,
         {Hook(HCBT_CREATEWND), S(WM_GETMINMAXINFO), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE)}},
        {"hidden child",
         WS_CHILD,
         true,
         false,
         {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE), S(WM_SIZE, SIZE_RESTORED),
          S(WM_MOVE), P(WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 1))}},
        {"visible child with a caption",
         WS_CHILD | WS_VISIBLE | WS_CAPTION,
         true,
         false,
         {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE), S(WM_SIZE, SIZE_RESTORED),
          S(WM_MOVE), P(WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, 1)), S(WM_SHOWWINDOW, TRUE),
          Pos(WM_WINDOWPOSCHANGING, kShowNoChange | SWP_NOACTIVATE), Opt(P(WM_ERASEBKGND)),
          Pos(WM_WINDOWPOSCHANGED, kShownUnchanged | SWP_NOACTIVATE), Opt(S(WM_NCCALCSIZE, TRUE))}},
        {"child pop-up owned by the parent",
         WS_CHILD | WS_POPUP,
         false,
         true,
         {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE), S(WM_SIZE, SIZE_RESTORED),
          S(WM_MOVE)}},
        {"hidden maximized pop-up",
         popupCaption | WS_MAXIMIZE,
         false,
         false,
         {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE), S(WM_SIZE, SIZE_RESTORED),
          S(WM_MOVE), Hook(HCBT_MINMAX, SW_MAXIMIZE), S(WM_GETMINMAXINFO),
          Pos(WM_WINDOWPOSCHANGING, SWP_NOACTIVATE | kStateChange), S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED, SWP_NOACTIVATE | SWP_NOREDRAW | kStateChange), D(WM_MOVE),
          D(WM_SIZE, SIZE_MAXIMIZED)},
         true},
    };
    // A zoomed case gets a 200x200 rectangle and the others 10x10. The parent is passed both to
    // children and to owned pop-ups, but only a child's parent has its messages checked, and of
    // those only WM_PARENTNOTIFY and WM_ERASEBKGND.
    for (const Case& c : cases) {
        Record();
        RECT r = c.zoomed ? RECT{100, 100, 300, 300} : RECT{0, 0, 10, 10};
        HWND h = Make(c.style, (c.child || c.owned) ? parent : nullptr, r);
        EXPECT_EQ(Check(h, c.child ? parent : nullptr, c.expected, false, {WM_PARENTNOTIFY, WM_ERASEBKGND}), "")
            << c.name;
        EXPECT_EQ(IsZoomed(h) != FALSE, c.zoomed) << c.name;
        // A maximized pop-up fills the screen, SM_CXSCREEN by SM_CYSCREEN.
        if (c.zoomed) {
            RECT r;
            GetWindowRect(h, &r);
            EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN)) << c.name;
            EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN)) << c.name;
        }
        // Recording stops before the window is destroyed, so the destruction messages are not
        // recorded.
        StopRecording();
        DestroyWindow(h);
    }
}

// A child joins its parent's list of children only once WM_NCCREATE has accepted it.
HWND g_childListParent = nullptr;
// g_listedAtNcCreate starts true and g_listedAtCreate starts false, so the test fails if the
// procedure never sees WM_NCCREATE or WM_CREATE.
bool g_listedAtNcCreate = true;
bool g_listedAtCreate = false;
LRESULT CALLBACK ChildListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The parent has no other child, so GW_CHILD returns hwnd exactly when the window has been
    // linked in.
    if (msg == WM_NCCREATE)
        g_listedAtNcCreate = GetWindow(g_childListParent, GW_CHILD) == hwnd;
    if (msg == WM_CREATE)
        g_listedAtCreate = GetWindow(g_childListParent, GW_CHILD) == hwnd;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(WindowManagerFidelityTest, ChildJoinsTheParentsListAfterNcCreate) {
    g_childListParent = VisibleParent();
    Make(WS_CHILD, g_childListParent, RECT{0, 0, 10, 10}, TestClass("CorvaleWmChildList", ChildListProc));
    EXPECT_FALSE(g_listedAtNcCreate);
    EXPECT_TRUE(g_listedAtCreate);
}

TEST_F(WindowManagerFidelityTest, VisiblePopupIsShownAndActivatedAtCreation) {
    // Shared by both cases after WM_SHOWWINDOW. The show opens with WM_WINDOWPOSCHANGING,
    // activation runs inside it (CBT activate, activate-app, non-client and client activation,
    // then focus with wParam 0 since no window had the focus), and WM_WINDOWPOSCHANGED closes it.
    // The optional pair is a z-order round that activation may add.
    const std::vector<Step> activationTail = {
        Pos(WM_WINDOWPOSCHANGING, kShowNoChange),
        Hook(HCBT_ACTIVATE),
        Opt(Pos(WM_WINDOWPOSCHANGING, SWP_NOSIZE | SWP_NOMOVE)),
        Opt(Pos(WM_WINDOWPOSCHANGED, SWP_NOSIZE | SWP_NOMOVE | SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)),
        S(WM_ACTIVATEAPP, TRUE),
        S(WM_NCACTIVATE),
        S(WM_ACTIVATE, WA_ACTIVE),
        Hook(HCBT_SETFOCUS),
        D(WM_SETFOCUS, 0),
        Pos(WM_WINDOWPOSCHANGED, kShownUnchanged)};
    std::vector<Step> plain = {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE),
                               S(WM_SIZE, SIZE_RESTORED), S(WM_MOVE), S(WM_SHOWWINDOW, TRUE)};
    plain.insert(plain.end(), activationTail.begin(), activationTail.end());
    // The maximized pop-up is sized to the screen before it is shown, with the same activation
    // tail afterwards.
    std::vector<Step> maximized = {Hook(HCBT_CREATEWND),
                                   S(WM_NCCREATE),
                                   S(WM_NCCALCSIZE, FALSE),
                                   S(WM_CREATE),
                                   S(WM_SIZE, SIZE_RESTORED),
                                   S(WM_MOVE),
                                   Hook(HCBT_MINMAX, SW_MAXIMIZE),
                                   S(WM_GETMINMAXINFO),
                                   Pos(WM_WINDOWPOSCHANGING, SWP_NOACTIVATE | kStateChange),
                                   S(WM_NCCALCSIZE, TRUE),
                                   Pos(WM_WINDOWPOSCHANGED, SWP_NOACTIVATE | SWP_NOREDRAW | kStateChange),
                                   D(WM_MOVE),
                                   D(WM_SIZE, SIZE_MAXIMIZED),
                                   S(WM_SHOWWINDOW, TRUE)};
    maximized.insert(maximized.end(), activationTail.begin(), activationTail.end());
    struct Case {
        const char* name;
        DWORD style;
        const std::vector<Step>& expected;
    } const cases[] = {
        {"visible pop-up", WS_POPUP | WS_VISIBLE, plain},
        {"visible maximized pop-up", WS_POPUP | WS_VISIBLE | WS_MAXIMIZE, maximized},
    };
    for (const Case& c : cases) {
        // WM_ACTIVATEAPP TRUE is expected, so no window may be active before each case; the first
        // case's window is destroyed before the second case starts.
        ASSERT_EQ(GetActiveWindow(), nullptr) << c.name << ": the application starts inactive";
        Record();
        HWND h = Make(c.style, nullptr, RECT{100, 100, 300, 300});
        EXPECT_EQ(Check(h, nullptr, c.expected), "") << c.name;
        EXPECT_EQ(GetFocus(), h) << c.name;
        StopRecording();
        DestroyWindow(h);
    }
}

TEST_F(WindowManagerFidelityTest, WindowShownByItsOwnCreateIsNeitherShownNorActivatedAgain) {
    HWND owner = VisibleParent();
    for (DWORD visible : {DWORD{0}, DWORD{WS_VISIBLE}}) {
        // The owner gets the focus each round, so the later activation takes the focus from the
        // owner.
        SetFocus(owner);
        Record();
        HWND h = Make(WS_POPUP | visible, owner, RECT{10, 10, 60, 60}, SelfShowingClass());
        // With or without WS_VISIBLE in the call, a window made visible by its own WM_CREATE gets
        // no WM_SHOWWINDOW and no activation: only the style change messages, then WM_SIZE and
        // WM_MOVE.
        EXPECT_EQ(Check(h, nullptr,
                        {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE),
                         S(WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE)),
                         S(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE)), S(WM_SIZE, SIZE_RESTORED), S(WM_MOVE)}),
                  "")
            << "WS_VISIBLE in the call: " << visible;
        EXPECT_TRUE(IsWindowVisible(h));
        // It became visible without being activated, so the owner stays active.
        EXPECT_EQ(GetActiveWindow(), owner);
        // Showing it again activates it: the application is already active.
        Record();
        SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE);
        // The owner fills the parent role with WM_KILLFOCUS and WM_ACTIVATEAPP kept. Because the
        // table has no WM_ACTIVATEAPP for it, the owner must not receive one.
        EXPECT_EQ(Check(h, owner,
                        {Pos(WM_WINDOWPOSCHANGING, kShowNoChange), Hook(HCBT_ACTIVATE), Opt(S(WM_WINDOWPOSCHANGING)),
                         S(WM_NCACTIVATE), S(WM_ACTIVATE, WA_ACTIVE), Hook(HCBT_SETFOCUS), P(WM_KILLFOCUS),
                         D(WM_SETFOCUS), Opt(S(WM_WINDOWPOSCHANGED))},
                        false, {WM_KILLFOCUS, WM_ACTIVATEAPP}),
                  "")
            << "WS_VISIBLE in the call: " << visible;
        StopRecording();
        DestroyWindow(h);
    }
}

// ---- show, hide, move and size ----

TEST_F(WindowManagerFidelityTest, ShowWindowSequences) {
    // Each case builds its window with setup, and any parent through the out parameter, then
    // records only the action. When returned is set, it is the action's result; for ShowWindow
    // that tells whether the window was visible before.
    struct Case {
        const char* name;
        std::function<HWND(WindowManagerFidelityTest*, HWND*)> setup;
        std::function<BOOL(HWND)> action;
        std::optional<bool> returned;
        std::vector<Step> expected;
        bool withPaint = false;
    };
    // A window that was never shown: hiding it returns FALSE and sends nothing, and SW_SHOWNA of
    // it returns FALSE as well.
    auto hidden = [](WindowManagerFidelityTest* t, HWND*) { return t->HiddenOverlapped(); };
    auto shown = [](WindowManagerFidelityTest* t, HWND*) {
        HWND h = t->HiddenOverlapped();
        // Shown and pumped, so the window is visible and active before recording starts.
        ShowWindow(h, SW_SHOW);
        t->Pump();
        return h;
    };
    const Case cases[] = {
        {"SW_HIDE of a window never shown", hidden, [](HWND h) { return ShowWindow(h, SW_HIDE); }, false, {}},
        {"SW_HIDE of the active window",
         shown,
         [](HWND h) { return ShowWindow(h, SW_HIDE); },
         true,
         {S(WM_SHOWWINDOW, FALSE), Pos(WM_WINDOWPOSCHANGING, kHideNoChange),
          Pos(WM_WINDOWPOSCHANGED, kHiddenUnchanged), Opt(S(WM_SIZE)), Opt(S(WM_MOVE)), Opt(S(WM_NCACTIVATE, FALSE)),
          Opt(S(WM_ACTIVATE)), Opt(S(WM_ACTIVATEAPP, FALSE)), Opt(S(WM_KILLFOCUS, 0))}},
        {"SW_RESTORE of a maximized window",
         [](WindowManagerFidelityTest* t, HWND*) {
             // Maximized and pumped beforehand, so only the restore is recorded: CBT min/max with
             // SW_RESTORE, then a state change with the size recalculated and WM_SIZE
             // SIZE_RESTORED.
             HWND h = t->HiddenOverlapped();
             ShowWindow(h, SW_SHOWMAXIMIZED);
             t->Pump();
             return h;
         },
         [](HWND h) { return ShowWindow(h, SW_RESTORE); },
         true,
         {Hook(HCBT_MINMAX, SW_RESTORE), Pos(WM_WINDOWPOSCHANGING, kStateChange), D(WM_GETMINMAXINFO),
          S(WM_NCCALCSIZE, TRUE), Pos(WM_WINDOWPOSCHANGED, kStateChange), Opt(D(WM_MOVE)), D(WM_SIZE, SIZE_RESTORED)}},
        {"SW_SHOW of a shown window", shown, [](HWND h) { return ShowWindow(h, SW_SHOW); }, true, {}},
        {"resized", shown,
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOACTIVATE); }, true,
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOACTIVATE | SWP_NOMOVE), D(WM_GETMINMAXINFO), Opt(S(WM_NCCALCSIZE, TRUE)),
          Opt(Pos(WM_WINDOWPOSCHANGED, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOCLIENTMOVE)), Opt(D(WM_SIZE))}},
        {"pop-up resized",
         [](WindowManagerFidelityTest* t, HWND*) {
             // A pop-up without a sizing frame gets no WM_GETMINMAXINFO when resized, unlike the
             // overlapped case before it and the sizing-frame pop-up further down.
             HWND h = t->Make(WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 300});
             t->Pump();
             return h;
         },
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 300, 300, SWP_NOMOVE | SWP_NOACTIVATE); }, true,
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOACTIVATE | SWP_NOMOVE), Opt(S(WM_NCCALCSIZE, TRUE)),
          Opt(Pos(WM_WINDOWPOSCHANGED, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOCLIENTMOVE)), Opt(D(WM_SIZE))}},
        {"frame changed while hidden",
         [](WindowManagerFidelityTest* t, HWND*) { return t->Make(0, nullptr, RECT{100, 100, 300, 300}); },
         [](HWND h) {
             // A frame change on a hidden window still recalculates the client area.
             // WM_WINDOWPOSCHANGED adds SWP_NOREDRAW and reports the client as neither sized nor
             // moved, so no WM_SIZE or WM_MOVE follows.
             return SetWindowPos(h, nullptr, 0, 0, 0, 0,
                                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
         },
         true,
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE),
          S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED, SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW | SWP_NOSIZE | SWP_NOMOVE |
                                       SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)}},
        {"frame changed and moved while hidden",
         [](WindowManagerFidelityTest* t, HWND*) { return t->Make(0, nullptr, RECT{100, 100, 300, 300}); },
         [](HWND h) {
             // Without SWP_NOMOVE the window goes to (0,0), so WM_WINDOWPOSCHANGED has no
             // SWP_NOMOVE and a WM_MOVE with wParam 0 follows.
             return SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
         },
         true,
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOSIZE), S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED,
              SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW | SWP_NOSIZE | SWP_NOCLIENTSIZE),
          D(WM_MOVE, 0)}},
        {"SW_HIDE of a visible child",
         [](WindowManagerFidelityTest* t, HWND* parent) {
             *parent = t->VisibleParent();
             // withPaint is on for this case, so the child's own painting would also appear and
             // fail the table; only the parent's erase may appear, and it is optional.
             HWND h = t->Make(WS_CHILD | WS_VISIBLE, *parent, RECT{0, 0, 10, 10});
             t->Pump();
             return h;
         },
         [](HWND h) { return ShowWindow(h, SW_HIDE); },
         true,
         {S(WM_SHOWWINDOW, FALSE), Pos(WM_WINDOWPOSCHANGING, kHideNoChange | SWP_NOACTIVATE), Opt(P(WM_ERASEBKGND)),
          Pos(WM_WINDOWPOSCHANGED, kHiddenUnchanged | SWP_NOACTIVATE)},
         true},
        {"SWP_SHOWWINDOW of a visible child with a caption",
         [](WindowManagerFidelityTest* t, HWND* parent) {
             *parent = t->VisibleParent();
             // The child is already visible, so the expected list has no WM_SHOWWINDOW and no
             // WM_WINDOWPOSCHANGED; it ends at WM_CHILDACTIVATE.
             HWND h = t->Make(WS_CHILD | WS_VISIBLE | WS_CAPTION, *parent, RECT{0, 0, 10, 10});
             t->Pump();
             return h;
         },
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE); },
         true,
         {Pos(WM_WINDOWPOSCHANGING, kShowNoChange), S(WM_CHILDACTIVATE)}},
        {"SW_SHOWNA of a window never shown",
         hidden,
         [](HWND h) { return ShowWindow(h, SW_SHOWNA); },
         false,
         {S(WM_SHOWWINDOW, TRUE), Pos(WM_WINDOWPOSCHANGING, kShowNoChange | SWP_NOACTIVATE),
          Pos(WM_WINDOWPOSCHANGED, kShownUnchanged | SWP_NOACTIVATE), Opt(S(WM_NCCALCSIZE, TRUE)),
          S(WM_SIZE, SIZE_RESTORED), S(WM_MOVE)}},
        {"SW_SHOWNA of a hidden child of a hidden parent",
         [](WindowManagerFidelityTest* t, HWND* parent) {
             *parent = t->HiddenOverlapped();
             // A child of a hidden parent hears only WM_SHOWWINDOW, because nothing can appear on
             // screen; no position messages follow.
             return t->Make(WS_CHILD, *parent, RECT{0, 0, 10, 10});
         },
         [](HWND h) { return ShowWindow(h, SW_SHOWNA); },
         false,
         {S(WM_SHOWWINDOW, TRUE)}},
        {"SW_SHOWNA of a visible child",
         [](WindowManagerFidelityTest* t, HWND* parent) {
             *parent = t->VisibleParent();
             // A visible child shown again with SW_SHOWNA still gets WM_SHOWWINDOW and
             // WM_WINDOWPOSCHANGING, and the table allows no WM_WINDOWPOSCHANGED after them.
             HWND h = t->Make(WS_CHILD | WS_VISIBLE, *parent, RECT{0, 0, 10, 10});
             t->Pump();
             return h;
         },
         [](HWND h) { return ShowWindow(h, SW_SHOWNA); },
         true,
         {S(WM_SHOWWINDOW, TRUE), Pos(WM_WINDOWPOSCHANGING, kShowNoChange | SWP_NOACTIVATE)}},
    };
    for (const Case& c : cases) {
        HWND parent = nullptr;
        // setup runs before Record, so only the action is compared.
        HWND h = c.setup(this, &parent);
        Record();
        BOOL result = c.action(h);
        if (c.returned) {
            EXPECT_EQ(result != FALSE, *c.returned) << c.name;
        }
        EXPECT_EQ(Check(h, parent, c.expected, c.withPaint), "") << c.name;
        StopRecording();
        // Destroying the parent takes the child with it; Pump then clears whatever is left before
        // the next case.
        DestroyWindow(parent ? parent : h);
        Pump();
    }
}

TEST_F(WindowManagerFidelityTest, ShowWindowFromAnotherThreadSendsNothing) {
    HWND h = HiddenOverlapped();
    ShowWindow(h, SW_SHOW);
    Pump();
    Record();
    BOOL result = FALSE;
    // From a thread that does not own the window, SW_SHOW of a window already shown returns
    // nonzero and the window is sent nothing.
    std::thread other([&] { result = ShowWindow(h, SW_SHOW); });
    other.join();
    EXPECT_NE(result, FALSE);
    EXPECT_EQ(Check(h, nullptr, {}), "");
}

TEST_F(WindowManagerFidelityTest, SetRedrawTogglesTheVisibleStyleAlone) {
    HWND parent = VisibleParent();
    for (DWORD visible : {DWORD{0}, DWORD{WS_VISIBLE}}) {
        HWND h = Make(WS_CHILD | visible, parent, RECT{0, 0, 10, 10});
        Record();
        // WM_SETREDRAW FALSE clears WS_VISIBLE without WM_SHOWWINDOW or position messages, even
        // with paint traffic kept; TRUE sets it again, also for a child that was created hidden.
        SendMessageA(h, WM_SETREDRAW, FALSE, 0);
        EXPECT_EQ(Check(h, nullptr, {S(WM_SETREDRAW, FALSE)}, true), "") << visible;
        EXPECT_FALSE(IsWindowVisible(h));
        EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE, 0) << visible;
        Record();
        SendMessageA(h, WM_SETREDRAW, TRUE, 0);
        EXPECT_EQ(Check(h, nullptr, {S(WM_SETREDRAW, TRUE)}, true), "") << visible;
        EXPECT_TRUE(IsWindowVisible(h)) << visible;
        StopRecording();
        DestroyWindow(h);
    }
}

// A child whose parent is hidden only has its style changed unless its state changes;
// minimising it runs the position machinery as on screen.
TEST_F(WindowManagerFidelityTest, ChildOfAHiddenParent) {
    // Minimizing a child of a hidden parent runs the full state change although nothing shows;
    // WM_WINDOWPOSCHANGED adds SWP_NOREDRAW.
    const std::vector<Step> minimized = {Hook(HCBT_MINMAX),
                                         Pos(WM_WINDOWPOSCHANGING, kMinimizeShow),
                                         S(WM_NCCALCSIZE, TRUE),
                                         Opt(S(WM_CHILDACTIVATE)),
                                         Pos(WM_WINDOWPOSCHANGED, kMinimizeShow | SWP_NOREDRAW),
                                         D(WM_MOVE),
                                         D(WM_SIZE, SIZE_MINIMIZED)};
    std::vector<Step> showMinimized = minimized;
    // The fourth step is WM_CHILDACTIVATE: required for SW_SHOWMINIMIZED, optional for
    // SW_MINIMIZE. Reordering minimized would move it off this index.
    showMinimized[3].optional = false;
    // SW_SHOWMINNOACTIVE adds SWP_NOACTIVATE and has no WM_CHILDACTIVATE step.
    const std::vector<Step> minNoActivate = {
        Hook(HCBT_MINMAX), Pos(WM_WINDOWPOSCHANGING, kMinimizeShow | SWP_NOACTIVATE), S(WM_NCCALCSIZE, TRUE),
        Pos(WM_WINDOWPOSCHANGED, kMinimizeShow | SWP_NOREDRAW | SWP_NOACTIVATE), D(WM_MOVE),
        D(WM_SIZE, SIZE_MINIMIZED)};
    // again lists what repeating the same command sends: the minimizing commands reach only the
    // CBT hook, SW_RESTORE and SW_SHOW send nothing, and SW_SHOWNA sends another WM_SHOWWINDOW.
    struct Case {
        const char* name;
        int command;
        std::vector<Step> first;
        std::vector<Step> again;
        bool minimizes;
    } const cases[] = {
        {"SW_MINIMIZE", SW_MINIMIZE, minimized, {Hook(HCBT_MINMAX)}, true},
        {"SW_SHOWMINIMIZED", SW_SHOWMINIMIZED, showMinimized, {Hook(HCBT_MINMAX)}, true},
        {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, minNoActivate, {Hook(HCBT_MINMAX)}, true},
        {"SW_RESTORE", SW_RESTORE, {S(WM_SHOWWINDOW, TRUE)}, {}, false},
        {"SW_SHOW", SW_SHOW, {S(WM_SHOWWINDOW, TRUE)}, {}, false},
        {"SW_SHOWNA", SW_SHOWNA, {S(WM_SHOWWINDOW, TRUE)}, {S(WM_SHOWWINDOW, TRUE)}, false},
    };
    // One hidden parent is used for all cases; each case makes and destroys its own child.
    HWND parent = HiddenOverlapped();
    for (const Case& c : cases) {
        HWND h = Make(WS_CHILD, parent, RECT{0, 0, 10, 10});
        Record();
        ShowWindow(h, c.command);
        EXPECT_EQ(Check(h, nullptr, c.first), "") << c.name;
        // The style gains WS_VISIBLE while IsWindowVisible stays FALSE, because the parent is
        // hidden.
        EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE, 0) << c.name;
        EXPECT_FALSE(IsWindowVisible(h)) << c.name;
        EXPECT_EQ(IsIconic(h) != FALSE, c.minimizes) << c.name;
        Record();
        ShowWindow(h, c.command);
        EXPECT_EQ(Check(h, nullptr, c.again), "") << c.name << " again";
        // Minimized children are not hidden again here; the others must lose WS_VISIBLE, with only
        // WM_SHOWWINDOW FALSE sent.
        if (!c.minimizes) {
            Record();
            ShowWindow(h, SW_HIDE);
            EXPECT_EQ(Check(h, nullptr, {S(WM_SHOWWINDOW, FALSE)}), "") << c.name << " then SW_HIDE";
            EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE, 0) << c.name;
        }
        StopRecording();
        DestroyWindow(h);
    }
    // A visible child of a hidden parent is destroyed with WM_SHOWWINDOW FALSE but no position
    // messages, after its parent's WM_PARENTNOTIFY.
    HWND h = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10});
    Record();
    DestroyWindow(h);
    EXPECT_EQ(Check(h, parent,
                    {Hook(HCBT_DESTROYWND), P(WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 1)), S(WM_SHOWWINDOW, FALSE),
                     S(WM_DESTROY), S(WM_NCDESTROY)}),
              "");
}

// The show commands over one pop-up's life: what ShowWindow answers, the style and
// placement left behind, and the position messages each step sends.
TEST_F(WindowManagerFidelityTest, ShowWindowScript) {
    // rtm is WPF_RESTORETOMAXIMIZED, the placement flag expected once the window has been
    // maximized; kUnchecked skips the flag check for a step.
    const UINT none = 0;
    const UINT rtm = WPF_RESTORETOMAXIMIZED;
    const UINT kUnchecked = ~0u;
    // The position messages a step must produce: none, only the CBT min/max call, a show, a hide,
    // a minimize, a maximize, a show of a minimized window, or anything (not compared).
    enum Messages { kNone, kHookOnly, kShow, kHide, kMinimize, kMaximize, kShowAgain, kAny };
    // Steps without a name only bring the window where the next named step needs it.
    struct ScriptStep {
        // returned is ShowWindow's result; style is the visible, minimized and maximized bits
        // afterwards; showCmd and flags are the placement read back.
        const char* name;
        int command;
        bool returned;
        DWORD style;
        UINT showCmd;
        UINT flags;
        Messages messages;
    } const steps[] = {
        {"step 1, SW_SHOWNORMAL", SW_SHOWNORMAL, false, WS_VISIBLE, SW_SHOWNORMAL, none, kShow},
        {"step 2, SW_HIDE", SW_HIDE, true, 0, SW_SHOWNORMAL, none, kHide},
        {"step 3, SW_SHOWMINIMIZED", SW_SHOWMINIMIZED, false, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, none, kMinimize},
        {"step 4, SW_HIDE", SW_HIDE, true, WS_MINIMIZE, SW_SHOWMINIMIZED, none, kHide},
        {"step 5, SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, false, WS_VISIBLE | WS_MAXIMIZE, SW_SHOWMAXIMIZED, rtm, kMaximize},
        {"step 6, SW_HIDE", SW_HIDE, true, WS_MAXIMIZE, SW_SHOWMAXIMIZED, rtm, kHide},
        {"step 7, SW_HIDE", SW_HIDE, false, WS_MAXIMIZE, SW_SHOWMAXIMIZED, rtm, kNone},
        {"step 8, SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE, false, WS_VISIBLE, SW_SHOWNORMAL, none, kAny},
        {"step 9, SW_HIDE", SW_HIDE, true, 0, SW_SHOWNORMAL, none, kHide},
        {"step 10, SW_HIDE", SW_HIDE, false, 0, SW_SHOWNORMAL, none, kNone},
        {"step 11, SW_SHOW", SW_SHOW, false, WS_VISIBLE, SW_SHOWNORMAL, none, kShow},
        {"step 12, SW_MINIMIZE", SW_MINIMIZE, true, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, none, kMinimize},
        {"step 13, SW_HIDE", SW_HIDE, true, WS_MINIMIZE, SW_SHOWMINIMIZED, none, kHide},
        {nullptr, SW_SHOWMINNOACTIVE, false, 0, 0, 0, kAny},
        {"step 15, SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, true, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, none, kHookOnly},
        {"step 16, SW_HIDE", SW_HIDE, true, WS_MINIMIZE, SW_SHOWMINIMIZED, none, kHide},
        {"step 17, SW_HIDE", SW_HIDE, false, WS_MINIMIZE, SW_SHOWMINIMIZED, none, kNone},
        {nullptr, SW_SHOWMINNOACTIVE, false, 0, 0, 0, kAny},
        {"step 19, SW_SHOWNA", SW_SHOWNA, true, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, none, kShowAgain},
        {"step 20, SW_HIDE", SW_HIDE, true, WS_MINIMIZE, SW_SHOWMINIMIZED, none, kHide},
        {"step 21, SW_HIDE", SW_HIDE, false, WS_MINIMIZE, SW_SHOWMINIMIZED, none, kNone},
        {nullptr, SW_SHOWNORMAL, false, 0, 0, 0, kAny},
        {"step 23, SW_RESTORE", SW_RESTORE, true, WS_VISIBLE, SW_SHOWNORMAL, none, kNone},
        {"step 24, SW_HIDE", SW_HIDE, true, 0, SW_SHOWNORMAL, none, kHide},
        {"step 25, SW_HIDE", SW_HIDE, false, 0, SW_SHOWNORMAL, none, kNone},
        {"step 26, 0xCC", 0xCC, false, 0, SW_SHOWNORMAL, none, kNone},
        {"step 27, 0xCC", 0xCC, false, 0, SW_SHOWNORMAL, none, kNone},
        {"step 28, SW_HIDE", SW_HIDE, false, 0, SW_SHOWNORMAL, none, kNone},
        {"step 29, SW_RESTORE", SW_RESTORE, false, WS_VISIBLE, SW_SHOWNORMAL, none, kShow},
        {"step 30, SW_RESTORE", SW_RESTORE, true, WS_VISIBLE, SW_SHOWNORMAL, none, kNone},
        {"step 31, SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE, true, WS_VISIBLE, SW_SHOWNORMAL, none, kNone},
        {"step 32, SW_MINIMIZE", SW_MINIMIZE, true, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, none, kMinimize},
        {"step 33, SW_MINIMIZE", SW_MINIMIZE, true, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, none, kHookOnly},
        {"step 34, SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, true, WS_VISIBLE | WS_MAXIMIZE, SW_SHOWMAXIMIZED, rtm, kAny},
        {"step 35, SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, true, WS_VISIBLE | WS_MAXIMIZE, SW_SHOWMAXIMIZED, rtm, kHookOnly},
        {"step 36, SW_MINIMIZE", SW_MINIMIZE, true, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, rtm, kAny},
        {"step 37, SW_MINIMIZE", SW_MINIMIZE, true, WS_VISIBLE | WS_MINIMIZE, SW_SHOWMINIMIZED, rtm, kHookOnly},
        {nullptr, SW_SHOWMAXIMIZED, true, 0, 0, 0, kAny},
        {"step 39, SW_RESTORE", SW_RESTORE, true, WS_VISIBLE, SW_SHOWNORMAL, kUnchecked, kAny},
        {nullptr, SW_SHOWMAXIMIZED, true, 0, 0, 0, kAny},
        {"step 41, SW_SHOW", SW_SHOW, true, WS_VISIBLE | WS_MAXIMIZE, SW_SHOWMAXIMIZED, rtm, kNone},
        {"step 42, SW_SHOWNORMAL", SW_SHOWNORMAL, true, WS_VISIBLE, SW_SHOWNORMAL, none, kAny},
        {"step 43, SW_SHOWNORMAL", SW_SHOWNORMAL, true, WS_VISIBLE, SW_SHOWNORMAL, none, kAny},
        {"step 44, SW_HIDE", SW_HIDE, true, 0, SW_SHOWNORMAL, none, kHide},
        {"step 45, SW_HIDE", SW_HIDE, false, 0, SW_SHOWNORMAL, none, kNone},
        {nullptr, SW_SHOWMINIMIZED, false, 0, 0, 0, kAny},
        {"step 47, SW_HIDE", SW_HIDE, true, WS_MINIMIZE, SW_SHOWMINIMIZED, none, kHide},
        {nullptr, SW_RESTORE, false, 0, 0, 0, kAny},
        {"step 49, SW_SHOW", SW_SHOW, true, WS_VISIBLE, SW_SHOWNORMAL, none, kNone},
    };
    // A captioned pop-up with both boxes, never shown. Its placement starts as SW_SHOWNORMAL, with
    // no flags and both the minimized and maximized positions at -1.
    HWND h = Make(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPSIBLINGS, nullptr,
                  RECT{120, 120, 210, 210});
    WINDOWPLACEMENT wp{};
    wp.length = kWindowPlacementSize;
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.showCmd, UINT{SW_SHOWNORMAL});
    EXPECT_EQ(wp.flags, 0u);
    EXPECT_EQ(wp.ptMinPosition.x, -1);
    EXPECT_EQ(wp.ptMaxPosition.x, -1);
    for (const ScriptStep& s : steps) {
        // The recording restarts on every step, unnamed ones included, so a named step's messages
        // are its own.
        Record();
        BOOL result = ShowWindow(h, s.command);
        if (!s.name)
            continue;
        EXPECT_EQ(result != FALSE, s.returned) << s.name;
        EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE), s.style) << s.name;
        GetWindowPlacement(h, &wp);
        EXPECT_EQ(wp.showCmd, s.showCmd) << s.name;
        if (s.flags != kUnchecked) {
            EXPECT_EQ(wp.flags & WPF_RESTORETOMAXIMIZED, s.flags) << s.name;
        }
        // A minimized placement reports -32000 as its minimized x position.
        if (s.showCmd == SW_SHOWMINIMIZED) {
            EXPECT_EQ(wp.ptMinPosition.x, -32000) << s.name;
        }
        // The position messages of the step, activation and focus aside.
        std::vector<Logged> got;
        for (const Logged& l : Got(h, nullptr))
            if (l.m.message == WM_SHOWWINDOW || l.m.message == WM_WINDOWPOSCHANGING ||
                l.m.message == WM_WINDOWPOSCHANGED || l.m.message == WM_MOVE || l.m.message == WM_SIZE ||
                l.m.message == WM_GETMINMAXINFO || l.m.message == Cbt(HCBT_MINMAX))
                got.push_back(l);
        std::vector<Step> expected;
        // kShow and kHide leave room for an extra z-order round. kMinimize adds SWP_NOACTIVATE to
        // WM_WINDOWPOSCHANGING only for SW_MINIMIZE, the command that hands the activation on.
        switch (s.messages) {
        case kNone: break;
        // Repeating a min/max command reaches only the CBT hook, with the command as its lParam.
        case kHookOnly: expected = {Hook(HCBT_MINMAX, s.command)}; break;
        case kShow:
            // Activation may add a z-order round of its own.
            expected = {S(WM_SHOWWINDOW, TRUE), Pos(WM_WINDOWPOSCHANGING, kShowNoChange),
                        Opt(S(WM_WINDOWPOSCHANGING)), Opt(S(WM_WINDOWPOSCHANGED)), S(WM_WINDOWPOSCHANGED)};
            break;
        case kShowAgain:
            // A minimized window shown with SW_SHOWNA gets WM_SHOWWINDOW and WM_WINDOWPOSCHANGING,
            // with WM_WINDOWPOSCHANGED optional.
            expected = {S(WM_SHOWWINDOW, TRUE), S(WM_WINDOWPOSCHANGING), Opt(S(WM_WINDOWPOSCHANGED))};
            break;
        case kHide:
            expected = {S(WM_SHOWWINDOW, FALSE), S(WM_WINDOWPOSCHANGING), Opt(S(WM_WINDOWPOSCHANGING)),
                        Opt(S(WM_WINDOWPOSCHANGED)), S(WM_WINDOWPOSCHANGED)};
            break;
        case kMinimize:
            expected = {Hook(HCBT_MINMAX, s.command),
                        Pos(WM_WINDOWPOSCHANGING, kMinimizeShow | (s.command == SW_MINIMIZE ? UINT{SWP_NOACTIVATE} : 0u)),
                        Opt(S(WM_WINDOWPOSCHANGING)),
                        Opt(S(WM_WINDOWPOSCHANGED)),
                        S(WM_WINDOWPOSCHANGED),
                        D(WM_MOVE),
                        D(WM_SIZE, SIZE_MINIMIZED)};
            break;
        case kMaximize:
            // A maximize expects WM_WINDOWPOSCHANGING with kMinimizeShow's flags too: show, frame
            // change, no copy bits and state change.
            expected = {Hook(HCBT_MINMAX, s.command),
                        S(WM_GETMINMAXINFO),
                        Pos(WM_WINDOWPOSCHANGING, kMinimizeShow),
                        Opt(D(WM_GETMINMAXINFO)),
                        Opt(S(WM_WINDOWPOSCHANGING)),
                        Opt(S(WM_WINDOWPOSCHANGED)),
                        S(WM_WINDOWPOSCHANGED),
                        D(WM_MOVE),
                        D(WM_SIZE, SIZE_MAXIMIZED)};
            break;
        // kAny skips the comparison for this step; its state checks above have already run.
        case kAny: continue;
        }
        EXPECT_EQ(Compare(got, expected, h, nullptr), "") << s.name;
    }
    StopRecording();
}

// ---- focus, activation, parents ----

TEST_F(WindowManagerFidelityTest, DisablingADisabledWindowOnlyCancelsModes) {
    HWND parent = VisibleParent();
    EnableWindow(parent, FALSE);
    Record();
    // EnableWindow returns nonzero when the window was disabled before, so this call must.
    EXPECT_NE(EnableWindow(parent, FALSE), FALSE) << "it was disabled already";
    EXPECT_EQ(Check(parent, nullptr, {S(WM_CANCELMODE, 0)}), "");
}

TEST_F(WindowManagerFidelityTest, DestroyingTheFocusedChildMovesTheFocusFirst) {
    HWND parent = VisibleParent();
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10});
    SetFocus(child);
    Record();
    DestroyWindow(child);
    // The focused child is hidden first, the focus moves to the parent before WM_DESTROY, and the
    // parent's WM_PARENTNOTIFY comes before everything except the CBT call.
    EXPECT_EQ(Check(child, parent,
                    {Hook(HCBT_DESTROYWND), P(WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 1)), S(WM_SHOWWINDOW, FALSE),
                     Pos(WM_WINDOWPOSCHANGING, kHideNoChange | SWP_NOACTIVATE), Opt(P(WM_ERASEBKGND)),
                     Pos(WM_WINDOWPOSCHANGED, kHiddenUnchanged | SWP_NOACTIVATE), Hook(HCBT_SETFOCUS),
                     S(WM_KILLFOCUS), P(WM_SETFOCUS), S(WM_DESTROY), S(WM_NCDESTROY)},
                    false, {WM_PARENTNOTIFY, WM_SETFOCUS}),
              "");
    EXPECT_EQ(GetFocus(), parent);
}

TEST_F(WindowManagerFidelityTest, PopupMovedIntoAChildKeepsItsStyleAndPlace) {
    HWND parent = VisibleParent();
    HWND hiddenChild = Make(WS_CHILD, parent, RECT{20, 20, 120, 120});
    HWND popup = Make(WS_POPUP | WS_VISIBLE, nullptr, RECT{30, 40, 80, 90});
    // SetParent into a hidden child keeps WS_VISIBLE, but the pop-up cannot be seen while its new
    // parent is hidden. Its old screen offset (30,40) becomes its offset from the new parent's
    // client origin.
    SetParent(popup, hiddenChild);
    EXPECT_NE(GetWindowLongA(popup, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_FALSE(IsWindowVisible(popup));
    RECT r;
    GetWindowRect(popup, &r);
    POINT origin{0, 0};
    ClientToScreen(hiddenChild, &origin);
    EXPECT_EQ(r.left - origin.x, 30);
    EXPECT_EQ(r.top - origin.y, 40);
}

// ---- destruction ----

TEST_F(WindowManagerFidelityTest, DestroyingATopLevelWindowHidesItWithoutWmShowWindow) {
    HWND h = HiddenOverlapped();
    ShowWindow(h, SW_SHOW);
    Pump();
    HWND child = Make(WS_CHILD | WS_VISIBLE, h, RECT{0, 0, 10, 10});
    Record();
    DestroyWindow(h);
    std::vector<Logged> got;
    for (const Logged& l : Got(h, nullptr))
        got.push_back(l);
    // A top-level window is hidden by position messages alone, with no WM_SHOWWINDOW; deactivation
    // messages may follow before WM_DESTROY.
    EXPECT_EQ(Compare(got,
                      {Hook(HCBT_DESTROYWND), Pos(WM_WINDOWPOSCHANGING, kHideNoChange | SWP_NOACTIVATE),
                       Pos(WM_WINDOWPOSCHANGED, kHiddenUnchanged | SWP_NOACTIVATE), Opt(S(WM_NCACTIVATE, FALSE)),
                       Opt(S(WM_ACTIVATE)), Opt(S(WM_ACTIVATEAPP, FALSE)), Opt(S(WM_KILLFOCUS, 0)), S(WM_DESTROY),
                       S(WM_NCDESTROY)},
                      h, nullptr),
              "");
    EXPECT_FALSE(IsWindow(child)) << "children go with their parent";
}

// ---- painting ----

class WindowManagerPaintTest : public WindowManagerFidelityTest {
protected:
    // Shown, updated and pumped, so the window's update region starts empty.
    HWND Clean() {
        HWND h = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 300, 300});
        ShowWindow(h, SW_SHOW);
        UpdateWindow(h);
        Pump();
        return h;
    }
    // Returns the kind GetUpdateRgn reports (NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR)
    // and, when asked, the region's bounding box; FALSE means the query itself erases nothing.
    static int Region(HWND h, RECT* box = nullptr) {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        int kind = GetUpdateRgn(h, rgn, FALSE);
        if (box)
            GetRgnBox(rgn, box);
        DeleteObject(rgn);
        return kind;
    }
    // Formats the update box as "(l,t,r,b)", or "empty" when there is no update region, so tests
    // compare strings and failures print the box.
    static std::string Box(HWND h) {
        RECT r{};
        if (Region(h, &r) == NULLREGION)
            return "empty";
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "(%d,%d,%d,%d)", static_cast<int>(r.left), static_cast<int>(r.top),
                      static_cast<int>(r.right), static_cast<int>(r.bottom));
        return buffer;
    }
};

TEST_F(WindowManagerPaintTest, EmptyAndOutsideInvalidationsLeaveNothingToPaint) {
    HWND h = Clean();
    EXPECT_EQ(Region(h), NULLREGION) << "shown and updated";
    struct Case {
        const char* name;
        std::function<BOOL(HWND)> call;
    } const cases[] = {
        {"empty region",
         [](HWND w) {
             // A region that runs from 10 to 10 has no width, so it is empty.
             HRGN rgn = CreateRectRgn(10, 10, 10, 15);
             BOOL r = InvalidateRgn(w, rgn, TRUE);
             DeleteObject(rgn);
             return r;
         }},
        {"empty rectangle",
         [](HWND w) {
             RECT r{0, 0, 0, 0};
             return InvalidateRect(w, &r, TRUE);
         }},
        {"zero width", [](HWND w) {
             RECT r{5, 30, 5, 10};
             return InvalidateRect(w, &r, TRUE);
         }},
        {"reversed", [](HWND w) {
             RECT r{17, 10, 5, 10};
             return InvalidateRect(w, &r, TRUE);
         }},
        {"desktop with an empty rectangle",
         [](HWND) {
             RECT r{0, 0, 0, 0};
             // A null window here addresses the desktop; none of these desktop calls may leave the
             // test window anything to paint.
             RedrawWindow(nullptr, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
             return TRUE;
         }},
        {"desktop validated", [](HWND) {
             RECT r{0, 0, 0, 0};
             RedrawWindow(nullptr, &r, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
             return TRUE;
         }},
        {"desktop without RDW_ALLCHILDREN",
         [](HWND w) {
             RECT r;
             GetWindowRect(w, &r);
             RedrawWindow(nullptr, &r, nullptr, RDW_INVALIDATE);
             // Without RDW_ALLCHILDREN, the desktop's invalidation does not reach the top-level
             // window, even over its own rectangle.
             RedrawWindow(nullptr, nullptr, nullptr, RDW_INVALIDATE);
             return TRUE;
         }},
        {"desktop window with its children", [](HWND) {
             RedrawWindow(GetDesktopWindow(), nullptr, nullptr,
                          RDW_ALLCHILDREN | RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ERASENOW);
             return TRUE;
         }},
    };
    for (const Case& c : cases) {
        // Every call must report success and still leave the update region empty.
        EXPECT_NE(c.call(h), FALSE) << c.name;
        EXPECT_EQ(Box(h), "empty") << c.name;
        Pump();
    }
}

TEST_F(WindowManagerPaintTest, RedrawWindowSequences) {
    // left is the update box left afterwards, in the same format Box returns.
    struct Case {
        const char* name;
        std::function<void(HWND)> call;
        std::vector<Step> expected;
        const char* left;
    } const cases[] = {
        {"region reaching outside the client area",
         [](HWND w) {
             // The region reaches outside the client area; the stored update is cropped to
             // (0,0,20,20), and nothing is sent at once.
             HRGN rgn = CreateRectRgn(-5, -5, 20, 20);
             RedrawWindow(w, nullptr, rgn, RDW_INVALIDATE | RDW_FRAME);
             DeleteObject(rgn);
         },
         {},
         "(0,0,20,20)"},
        {"frame drawn at once", [](HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASENOW); },
         {S(WM_NCPAINT, 1)}, "(0,0,192,166)"},
        {"updated at once",
         [](HWND w) {
             // With RDW_UPDATENOW the client is painted first, and WM_NCPAINT comes flagged from
             // the default procedure afterwards, leaving nothing to update.
             RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASENOW | RDW_UPDATENOW);
         },
         {S(WM_PAINT), D(WM_NCPAINT, 1)},
         "empty"},
        {"validated in halves",
         [](HWND w) {
             RECT all{0, 0, 100, 100};
             RECT left{0, 0, 50, 100};
             RedrawWindow(w, &all, nullptr, RDW_INVALIDATE);
             // Validating the left half leaves exactly the right half.
             RedrawWindow(w, &left, nullptr, RDW_VALIDATE);
         },
         {},
         "(50,0,100,100)"},
        {"validated without erasing, updated at once",
         [](HWND w) {
             RECT all{0, 0, 100, 100};
             RECT corner{0, 0, 50, 50};
             RedrawWindow(w, &all, nullptr, RDW_INVALIDATE | RDW_ERASE);
             // The corner validation, with RDW_NOERASE and RDW_UPDATENOW, paints what remains at
             // once and leaves nothing.
             RedrawWindow(w, &corner, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_UPDATENOW);
         },
         {S(WM_PAINT)},
         "empty"},
    };
    for (const Case& c : cases) {
        HWND h = Clean();
        Record();
        c.call(h);
        EXPECT_EQ(Check(h, nullptr, c.expected, true), "") << c.name;
        RECT client;
        GetClientRect(h, &client);
        std::string left = c.left;
        // This literal names the whole client area; it is replaced by the measured client
        // rectangle, so the check holds for any frame size.
        if (left == "(0,0,192,166)") {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "(0,0,%d,%d)", static_cast<int>(client.right),
                          static_cast<int>(client.bottom));
            left = buffer;
        }
        EXPECT_EQ(Box(h), left) << c.name;
        // For the halves case, validating the remaining right half with RDW_ERASENOW must send
        // nothing and empty the region.
        if (std::string(c.name) == "validated in halves") {
            Record();
            RECT right{50, 0, 100, 100};
            RedrawWindow(h, &right, nullptr, RDW_VALIDATE | RDW_ERASENOW);
            EXPECT_EQ(Check(h, nullptr, {}, true), "") << c.name << ": the rest validated";
            EXPECT_EQ(Box(h), "empty");
        }
        StopRecording();
        DestroyWindow(h);
    }
}

// A pending frame is not part of the update region, and GetUpdateRect with erasing draws it.
TEST_F(WindowManagerPaintTest, FrameOnlyInvalidation) {
    HWND h = Clean();
    RECT caption{0, -5, 50, -1};  // above the client area
    RedrawWindow(h, &caption, nullptr, RDW_INVALIDATE | RDW_FRAME);
    MSG msg;
    // The frame-only invalidation still schedules WM_PAINT; it is only peeked here and stays in
    // the queue.
    ASSERT_TRUE(PeekMessageA(&msg, h, WM_PAINT, WM_PAINT, PM_NOREMOVE)) << "WM_PAINT is due for the frame";
    Record();
    EXPECT_EQ(Region(h), NULLREGION);
    RECT r;
    EXPECT_NE(GetUpdateRect(h, &r, FALSE), FALSE) << "the frame is still due";
    EXPECT_EQ(GetUpdateRect(h, &r, TRUE), FALSE) << "drawing it left nothing";
    Pump();
    // Pumping delivers the frame's WM_NCPAINT, and WM_PAINT may follow.
    EXPECT_EQ(Check(h, nullptr, {S(WM_NCPAINT), Opt(Step{WM_PAINT})}, true), "");
}

class ParentChildPaintTest : public WindowManagerPaintTest {
protected:
    // A shown overlapped parent with a bordered, visible child at (10,10)-(110,110) in its client
    // area, updated and pumped so every test starts with nothing to paint.
    void SetUp() override {
        WindowManagerPaintTest::SetUp();
        m_parent = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 400, 400});
        ShowWindow(m_parent, SW_SHOW);
        m_child = Make(WS_CHILD | WS_BORDER | WS_VISIBLE, m_parent, RECT{10, 10, 110, 110});
        UpdateWindow(m_parent);
        Pump();
    }
    HWND m_parent = nullptr;
    HWND m_child = nullptr;
};

TEST_F(ParentChildPaintTest, InvalidatingTheParentReachesTheChildBelow) {
    RECT rect{0, 0, 50, 50};
    RedrawWindow(m_parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    // The parent's stored update is exactly the 50x50 box asked for.
    EXPECT_EQ(Box(m_parent), "(0,0,50,50)");
    POINT origin{0, 0};
    MapWindowPoints(m_child, m_parent, &origin, 1);
    char expected[64];
    // The child's share of that box in its own client coordinates: 50 minus the child's client
    // origin in the parent, on each axis.
    std::snprintf(expected, sizeof expected, "(0,0,%d,%d)", static_cast<int>(50 - origin.x),
                  static_cast<int>(50 - origin.y));
    EXPECT_EQ(Box(m_child), expected);
}

TEST_F(ParentChildPaintTest, ErasingNowDrawsTheChildsFrameToo) {
    RECT rect{0, 0, 50, 50};
    RedrawWindow(m_parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE);
    Record();
    // RDW_ERASENOW with RDW_ALLCHILDREN erases the pending parts of both windows before it
    // returns.
    RedrawWindow(m_parent, nullptr, nullptr, RDW_ERASENOW | RDW_ALLCHILDREN);
    std::vector<Logged> got;
    for (const Logged& l : Got(m_child, m_parent, true))
        if (l.m.message == WM_NCPAINT || l.m.message == WM_ERASEBKGND)
            got.push_back(l);
    // The parent erases first, then the child draws its frame and erases its own part.
    EXPECT_EQ(Compare(got, {P(WM_ERASEBKGND), S(WM_NCPAINT), S(WM_ERASEBKGND)}, m_child, m_parent), "");
}

TEST_F(ParentChildPaintTest, PaintingTheChildTakesItsPartFromTheParent) {
    struct Case {
        const char* name;
        UINT childFlags;
        const char* parentLeft;
    } const cases[] = {
        {"child updated", RDW_UPDATENOW, "(0,0,50,50)"},
        {"child validated", RDW_VALIDATE | RDW_NOERASE, "(0,0,50,50)"},
    };
    for (const Case& c : cases) {
        RECT rect{0, 0, 50, 50};
        RedrawWindow(m_parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        RedrawWindow(m_child, nullptr, nullptr, c.childFlags);
        // Updating the child removes from the parent's update the part the child covers,
        // (10,10)-(50,50); validating the child alone leaves the parent's update whole.
        HRGN expected = CreateRectRgn(0, 0, 50, 50);
        HRGN covered = CreateRectRgn(10, 10, 50, 50);
        if (c.childFlags & RDW_UPDATENOW)
            CombineRgn(expected, expected, covered, RGN_DIFF);
        HRGN got = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(m_parent, got, FALSE);
        EXPECT_TRUE(EqualRgn(got, expected)) << c.name << ": parent left " << Box(m_parent);
        if (!(c.childFlags & RDW_UPDATENOW)) {
            // When the parent keeps its update, the 10x10 square (20,20)-(30,30), which lies under
            // the child, must still be part of it.
            HRGN inner = CreateRectRgn(20, 20, 30, 30);
            CombineRgn(inner, inner, got, RGN_AND);
            RECT box{};
            GetRgnBox(inner, &box);
            EXPECT_EQ(box.right - box.left, 10) << c.name << ": the parent keeps (20,20,30,30)";
            DeleteObject(inner);
        }
        DeleteObject(expected);
        DeleteObject(covered);
        DeleteObject(got);
        Pump();
    }
}

TEST_F(ParentChildPaintTest, ValidatingTheParentAloneLeavesTheChildToPaint) {
    RedrawWindow(m_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // RDW_NOCHILDREN validates the parent alone, so only the child has anything left to paint.
    RedrawWindow(m_parent, nullptr, nullptr, RDW_VALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
    Record();
    Pump();
    std::vector<Logged> got;
    for (const Logged& l : Got(m_child, m_parent, true))
        if (l.m.message == WM_PAINT || l.m.hwnd == m_parent)
            got.push_back(l);
    // Every parent message is kept, so the parent must hear nothing while the child gets its
    // WM_PAINT.
    EXPECT_EQ(Compare(got, {Step{WM_PAINT}}, m_child, m_parent), "");
}

TEST_F(ParentChildPaintTest, ClipChildrenDoesNotShrinkTheUpdateRegion) {
    SetWindowLongA(m_parent, GWL_STYLE, GetWindowLongA(m_parent, GWL_STYLE) | WS_CLIPCHILDREN);
    RedrawWindow(m_parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
    RECT client;
    GetClientRect(m_parent, &client);
    RECT box{};
    EXPECT_EQ(Region(m_parent, &box), SIMPLEREGION);
    // WS_CLIPCHILDREN does not cut the child out of the stored region: the box is still the whole
    // client rectangle.
    EXPECT_TRUE(SameRect(box, client));
}

TEST_F(ParentChildPaintTest, FrameChangeOfTheParentThenTheChildsPaint) {
    RedrawWindow(m_child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    Record();
    SetWindowPos(m_parent, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED);
    Pump();
    std::vector<Logged> got;
    // Erasing and the parent's own painting are left out; what remains must show the parent's
    // frame change finishing before the child's pending paint.
    for (const Logged& l : Got(m_child, m_parent, true))
        if (l.m.message != WM_ERASEBKGND && !(l.m.hwnd == m_parent && l.m.message == WM_NCPAINT) &&
            !(l.m.hwnd == m_parent && l.m.message == WM_PAINT))
            got.push_back(l);
    EXPECT_EQ(Compare(got,
                      {P(WM_WINDOWPOSCHANGING), P(WM_NCCALCSIZE, TRUE), P(WM_WINDOWPOSCHANGED), Step{WM_PAINT},
                       D(WM_NCPAINT)},
                      m_child, m_parent),
              "");
}

TEST_F(ParentChildPaintTest, MovedFarAwayLeavesNothingToPaint) {
    for (HWND moved : {m_child, m_parent}) {
        // Moved 10000 pixels away, each window's update region is empty, first for the child and
        // then for the parent.
        SetWindowPos(moved, nullptr, -10000, -10000, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
        EXPECT_EQ(Box(moved), "empty");
    }
}

TEST_F(WindowManagerPaintTest, ChildMovedPartlyOutsideItsParent) {
    HWND parent = Make(WS_POPUP | WS_VISIBLE, nullptr, RECT{100, 100, 300, 300});
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, RECT{10, 10, 110, 110});
    Pump();
    RECT r{0, 0, 40, 40};
    InvalidateRect(child, &r, FALSE);
    // At x -10, the child's left 10 pixels lie outside the parent, so the pending (0,0,40,40) is
    // cropped to start at 10; the move to y -10 then crops the top too.
    MoveWindow(child, -10, 10, 100, 100, FALSE);
    EXPECT_EQ(Box(child), "(10,0,40,40)");
    MoveWindow(child, -10, -10, 100, 100, FALSE);
    EXPECT_EQ(Box(child), "(10,10,40,40)");
    ValidateRect(child, nullptr);
    RECT big{0, 0, 50, 50};
    RedrawWindow(child, &big, nullptr, RDW_INVALIDATE | RDW_ERASE);
    EXPECT_EQ(Box(child), "(10,10,50,50)") << "cropped to the part inside the parent";
}

// ---- scroll bars set through the scroll API ----

TEST_F(WindowManagerFidelityTest, ScrollRangeAddsTheScrollBarStyleWithAFrameChange) {
    for (int bar : {SB_HORZ, SB_VERT}) {
        DWORD style = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
        HWND h = HiddenOverlapped();
        ShowWindow(h, SW_SHOW);
        Pump();
        Record();
        // The first range on a window without the style adds WS_HSCROLL or WS_VSCROLL through a
        // frame change that recalculates the client area; style-change messages may or may not
        // appear.
        EXPECT_NE(SetScrollRange(h, bar, 10, 150, FALSE), FALSE);
        EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & style, 0u);
        EXPECT_EQ(Check(h, nullptr,
                        {Pos(WM_WINDOWPOSCHANGING, SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE),
                         S(WM_NCCALCSIZE, TRUE), Opt(D(WM_STYLECHANGING)), Opt(D(WM_STYLECHANGED)),
                         Pos(WM_WINDOWPOSCHANGED,
                             SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOCLIENTMOVE),
                         Opt(D(WM_SIZE))}),
                  "")
            << bar;
        Record();
        EXPECT_NE(SetScrollRange(h, bar, 10, 150, FALSE), FALSE);
        int low = 0;
        int high = 0;
        GetScrollRange(h, bar, &low, &high);
        EXPECT_EQ(low, 10);
        EXPECT_EQ(high, 150);
        // The same range again changes nothing and sends nothing, paint traffic included.
        EXPECT_EQ(Check(h, nullptr, {}, true), "") << bar << ": the same range again";

        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_PAGE;
        info.nPage = 5;
        Record();
        SetScrollInfo(h, bar, &info, FALSE);
        info.fMask = SIF_POS;
        info.nPos = 149;
        SetScrollInfo(h, bar, &info, FALSE);
        info.fMask = SIF_RANGE;
        GetScrollInfo(h, bar, &info);
        EXPECT_EQ(info.nMin, 10);
        EXPECT_EQ(info.nMax, 150);
        // Setting the page and then the position with redraw FALSE must send nothing, and the
        // range must stay 10 to 150.
        EXPECT_EQ(Check(h, nullptr, {}, true), "") << bar << ": page and position without redrawing";
        StopRecording();
        DestroyWindow(h);
    }
}

// ---- creation that fails ----

// Procedures that turn creation down at one step or the other.
LRESULT CALLBACK NcCreateRefusingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returning FALSE from WM_NCCREATE ends creation before WM_NCCALCSIZE; only WM_NCDESTROY
    // follows.
    if (msg == WM_NCCREATE)
        return FALSE;
    return LoggingProc(hwnd, msg, wParam, lParam);
}
LRESULT CALLBACK CreateRefusingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returning -1 from WM_CREATE ends creation after that message; the destroy messages in
    // between may or may not appear.
    if (msg == WM_CREATE)
        return -1;
    return LoggingProc(hwnd, msg, wParam, lParam);
}

// Set only around one CreateWindowExA call, so that the hook refuses that creation alone.
bool g_refuseCreation = false;
LRESULT CALLBACK CreationRefusingHook(int code, WPARAM wParam, LPARAM lParam) {
    // A nonzero result for HCBT_CREATEWND refuses the window.
    if (code == HCBT_CREATEWND && g_refuseCreation)
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(WindowManagerFidelityTest, RefusedCreationReturnsNullAndEndsTheWindow) {
    struct Case {
        const char* name;
        const char* cls;
        bool hookRefuses;
        std::vector<Step> expected;
    } const cases[] = {
        {"WM_NCCREATE returns FALSE", TestClass("CorvaleWmNcCreateRefuser", NcCreateRefusingProc), false,
         {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCDESTROY)}},
        {"WM_CREATE returns -1", TestClass("CorvaleWmCreateRefuser", CreateRefusingProc), false,
         {Hook(HCBT_CREATEWND), S(WM_NCCREATE), S(WM_NCCALCSIZE, FALSE), S(WM_CREATE), Opt(Hook(HCBT_DESTROYWND)),
          Opt(S(WM_DESTROY)), S(WM_NCDESTROY)}},
        // The window procedure hears nothing: not even WM_DESTROY.
        {"the CBT hook refuses", LoggingClass(), true, {Hook(HCBT_CREATEWND)}},
    };
    for (const Case& c : cases) {
        // The logging hook goes in again after the refusing one, so that it is called first.
        UnhookWindowsHookEx(m_hook);
        HHOOK refuser = SetWindowsHookExA(WH_CBT, CreationRefusingHook, nullptr, 0);
        m_hook = SetWindowsHookExA(WH_CBT, CbtLogger, nullptr, 0);
        g_refuseCreation = c.hookRefuses;
        Record();
        HWND h = CreateWindowExA(0, c.cls, "Window", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        g_refuseCreation = false;
        UnhookWindowsHookEx(refuser);
        EXPECT_EQ(h, nullptr) << c.name;
        // CreateWindowExA returned null, so the window's handle is taken from the last logged
        // HCBT_CREATEWND entry.
        HWND made = nullptr;
        for (const SpyMessage& m : m_spy->Messages())
            if (m.message == Cbt(HCBT_CREATEWND))
                made = m.hwnd;
        ASSERT_NE(made, nullptr) << c.name << ": the CBT hook names the window being made";
        // The handle named at the hook no longer refers to a window.
        EXPECT_FALSE(IsWindow(made)) << c.name;
        // The table is checked against that handle after the window is gone, because the spy kept
        // its messages.
        EXPECT_EQ(Check(made, nullptr, c.expected), "") << c.name;
        StopRecording();
    }
}

TEST_F(WindowManagerFidelityTest, CreationErrors) {
    HWND parent = VisibleParent();
    struct Case {
        const char* name;
        const char* cls;
        DWORD style;
        HWND parent;
        DWORD error;
    } const cases[] = {
        {"child without a parent", LoggingClass(), WS_CHILD, nullptr, ERROR_TLW_WITH_WSCHILD},
        {"unknown class", "CorvaleNoSuchClass", WS_CHILD, parent, ERROR_CANNOT_FIND_WND_CLASS},
        {"owner that is no window", LoggingClass(), WS_POPUP, reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ff1)),
         ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Case& c : cases) {
        // The last error is cleared for each case, so an error code left over from an earlier call
        // cannot pass the check.
        SetLastError(0);
        HWND h = CreateWindowExA(0, c.cls, "Window", c.style, 0, 0, 10, 10, c.parent, nullptr, nullptr, nullptr);
        EXPECT_EQ(h, nullptr) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

// ---- parent notification ----

TEST_F(WindowManagerFidelityTest, ParentNotificationClimbsTheAncestors) {
    struct Case {
        const char* name;
        DWORD middleExStyle;
        DWORD innerExStyle;
        bool middleHears;
        bool topHears;
    } const cases[] = {
        {"plain children", 0, 0, true, true},
        {"inner child asks for no notice", 0, WS_EX_NOPARENTNOTIFY, false, false},
        {"middle child passes nothing on", WS_EX_NOPARENTNOTIFY, 0, true, false},
    };
    for (const Case& c : cases) {
        HWND top = VisibleParent();
        // middle and inner get ids 7 and 9. The notice's wParam carries the event in its low word
        // and the child id 9 in its high word, and its lParam is the inner window.
        HWND middle = Make(WS_CHILD | WS_VISIBLE, top, RECT{0, 0, 100, 100}, nullptr, c.middleExStyle, 7);
        Record();
        HWND inner = Make(WS_CHILD | WS_VISIBLE, middle, RECT{0, 0, 10, 10}, nullptr, c.innerExStyle, 9);
        // The WM_CREATE round checks the recording made around inner's creation; the WM_DESTROY
        // round records again and destroys inner.
        for (UINT event : {UINT{WM_CREATE}, UINT{WM_DESTROY}}) {
            if (event == WM_DESTROY) {
                Record();
                DestroyWindow(inner);
            }
            const WPARAM wp = MAKEWPARAM(event, 9);
            std::vector<Step> expected;
            // WS_EX_NOPARENTNOTIFY on inner silences both ancestors. On middle it stops the notice
            // going further up, though middle itself still hears it.
            if (c.middleHears)
                expected.push_back(L(S(WM_PARENTNOTIFY, wp), reinterpret_cast<LPARAM>(inner)));
            std::vector<Logged> got = GotOnly(middle, nullptr, {WM_PARENTNOTIFY});
            EXPECT_EQ(Compare(got, expected, middle, nullptr), "") << c.name << ", " << MessageName(event);
            expected.clear();
            if (c.topHears)
                expected.push_back(L(S(WM_PARENTNOTIFY, wp), reinterpret_cast<LPARAM>(inner)));
            got = GotOnly(top, nullptr, {WM_PARENTNOTIFY});
            EXPECT_EQ(Compare(got, expected, top, nullptr), "") << c.name << ", " << MessageName(event) << " (top)";
        }
        StopRecording();
        DestroyWindow(top);
    }
}

// ---- destruction ----

TEST_F(WindowManagerFidelityTest, DestructionOrderOfChildrenAndOwnedWindows) {
    HWND owner = VisibleParent();
    HWND child = Make(WS_CHILD | WS_VISIBLE, owner, RECT{0, 0, 100, 100});
    HWND grandChild = Make(WS_CHILD | WS_VISIBLE, child, RECT{0, 0, 10, 10});
    HWND owned = Make(WS_POPUP | WS_VISIBLE, owner, RECT{10, 10, 60, 60});
    Pump();
    Record();
    EXPECT_NE(DestroyWindow(owner), FALSE);
    // Only destroy, show and parent-notify messages are kept, as pairs of window and message.
    std::vector<std::pair<HWND, UINT>> got;
    for (const SpyMessage& m : m_spy->Messages())
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY || m.message == WM_PARENTNOTIFY ||
            m.message == WM_SHOWWINDOW)
            got.emplace_back(m.hwnd, m.message);
    // Owned windows go first; then WM_DESTROY runs down the tree of children and
    // WM_NCDESTROY comes back up it. Children going with their parent tell nobody.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY},  {owned, WM_NCDESTROY}, {owner, WM_DESTROY},      {child, WM_DESTROY},
        {grandChild, WM_DESTROY}, {grandChild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {owner, WM_NCDESTROY}};
    // Names handles by role so that a failure prints a readable order; any handle that is not
    // owner, child or grandChild prints as "owned".
    auto describe = [&](const std::vector<std::pair<HWND, UINT>>& list) {
        std::string s;
        for (const auto& [h, m] : list)
            s += std::string(h == owner ? "owner" : h == child ? "child" : h == grandChild ? "grandchild" : "owned") +
                 ":" + MessageName(m) + " ";
        return s;
    };
    EXPECT_EQ(describe(got), describe(expected));
    for (HWND h : {owner, child, grandChild, owned})
        EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowManagerFidelityTest, DestroyWindowRefusals) {
    HWND h = HiddenOverlapped();
    SetLastError(0);
    BOOL fromOther = TRUE;
    DWORD otherError = 0;
    // A thread that does not own the window is refused with ERROR_ACCESS_DENIED, and the window
    // survives.
    std::thread other([&] {
        fromOther = DestroyWindow(h);
        otherError = GetLastError();
    });
    other.join();
    EXPECT_EQ(fromOther, FALSE) << "another thread's window";
    EXPECT_EQ(otherError, DWORD{ERROR_ACCESS_DENIED});
    EXPECT_TRUE(IsWindow(h));
    SetLastError(0);
    // A handle value that names no window gives ERROR_INVALID_WINDOW_HANDLE.
    EXPECT_EQ(DestroyWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ff3))), FALSE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_WINDOW_HANDLE});
}

TEST_F(WindowManagerFidelityTest, DestroyingAHiddenChildHidesNothing) {
    HWND parent = VisibleParent();
    HWND h = Make(WS_CHILD, parent, RECT{0, 0, 10, 10});
    Record();
    DestroyWindow(h);
    // A hidden child is destroyed with no WM_SHOWWINDOW or position messages, and the parent's
    // notice carries the child's handle in lParam.
    EXPECT_EQ(Check(h, parent,
                    {Hook(HCBT_DESTROYWND), L(P(WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, 1)), reinterpret_cast<LPARAM>(h)),
                     S(WM_DESTROY), S(WM_NCDESTROY)},
                    false, {WM_PARENTNOTIFY}),
              "");
}

TEST_F(WindowManagerFidelityTest, DestroyingTheActiveOwnedPopupActivatesItsOwner) {
    HWND owner = VisibleParent();
    HWND other = VisibleParent();
    HWND popup = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, owner, RECT{10, 10, 60, 60});
    Pump();
    // The captioned owned pop-up is made last and is active; once it is destroyed, the activation
    // goes to its owner even though another top-level window was made after the owner.
    ASSERT_EQ(GetActiveWindow(), popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner) << "not the other window (" << other << ")";
}

// ---- position changes, flag by flag ----

// Handles WM_WINDOWPOSCHANGED itself, so its default procedure never sends WM_SIZE/WM_MOVE.
LRESULT CALLBACK PosChangedEatingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WINDOWPOSCHANGED) {
        // The default procedure is kept out; the flags are stored here because LoggingProc stores
        // them only for a position message, and it is passed WM_NULL instead.
        LoggingProc(hwnd, WM_NULL, 0, 0);
        if (g_spy)
            g_posFlags.push_back(reinterpret_cast<const WINDOWPOS*>(lParam)->flags);
        return 0;
    }
    return LoggingProc(hwnd, msg, wParam, lParam);
}

// Changes the size asked for while the change is announced.
constexpr int kImposedWidth = 77;
constexpr int kImposedHeight = 66;
LRESULT CALLBACK SizeImposingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // Only a change that includes a size is altered, so moves alone pass through.
        if (!(pos->flags & SWP_NOSIZE)) {
            pos->cx = kImposedWidth;
            pos->cy = kImposedHeight;
        }
    }
    return LoggingProc(hwnd, msg, wParam, lParam);
}

// Sets the limits of its tracking size.
constexpr LONG kMinTrack = 150;
constexpr LONG kMaxTrack = 250;
LRESULT CALLBACK TrackLimitingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // Both limits are square, so a requested side below 150 or above 250 ends at that limit.
        info->ptMinTrackSize = POINT{kMinTrack, kMinTrack};
        info->ptMaxTrackSize = POINT{kMaxTrack, kMaxTrack};
        return 0;
    }
    return LoggingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowManagerFidelityTest, SetWindowPosSequences) {
    struct Case {
        const char* name;
        DWORD style;
        bool child;
        const char* cls;
        std::function<BOOL(HWND)> action;
        std::vector<Step> expected;
        SIZE size;  // the window's size afterwards; 0 = unchecked
    };
    // The flags of a move alone; WM_WINDOWPOSCHANGED adds SWP_NOCLIENTSIZE because the client
    // keeps its size.
    const UINT moveOnly = SWP_NOSIZE | SWP_NOACTIVATE;
    // Moving or sizing to the current place or size stops after WM_WINDOWPOSCHANGING. A pop-up
    // without a sizing frame, and a child, are resized without WM_GETMINMAXINFO. A window that
    // handles WM_WINDOWPOSCHANGED itself gets no WM_SIZE or WM_MOVE. A child moved without
    // SWP_NOACTIVATE gets WM_CHILDACTIVATE.
    const Case cases[] = {
        {"moved", WS_OVERLAPPEDWINDOW, false, nullptr,
         [](HWND h) { return SetWindowPos(h, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {Pos(WM_WINDOWPOSCHANGING, moveOnly), Pos(WM_WINDOWPOSCHANGED, moveOnly | SWP_NOCLIENTSIZE), D(WM_MOVE)},
         SIZE{0, 0}},
        {"moved to where it is", WS_OVERLAPPEDWINDOW, false, nullptr,
         [](HWND h) { return SetWindowPos(h, nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {S(WM_WINDOWPOSCHANGING)},
         SIZE{0, 0}},
        {"sized to its own size", WS_OVERLAPPEDWINDOW, false, nullptr,
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {S(WM_WINDOWPOSCHANGING), Opt(D(WM_GETMINMAXINFO))},
         SIZE{200, 200}},
        {"resized without WM_WINDOWPOSCHANGING", WS_OVERLAPPEDWINDOW, false, nullptr,
         [](HWND h) {
             // SWP_NOSENDCHANGING leaves out WM_WINDOWPOSCHANGING and, with it, WM_GETMINMAXINFO;
             // the client is still recalculated and WM_SIZE still follows.
             return SetWindowPos(h, nullptr, 0, 0, 300, 250,
                                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
         },
         {S(WM_NCCALCSIZE, TRUE), Pos(WM_WINDOWPOSCHANGED, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCLIENTMOVE),
          D(WM_SIZE, SIZE_RESTORED)},
         SIZE{300, 250}},
        {"moved and sized, WM_WINDOWPOSCHANGED handled by the window", WS_OVERLAPPEDWINDOW, false,
         TestClass("CorvaleWmPosChangedEater", PosChangedEatingProc),
         [](HWND h) { return SetWindowPos(h, nullptr, 10, 10, 300, 250, SWP_NOZORDER | SWP_NOACTIVATE); },
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOACTIVATE), D(WM_GETMINMAXINFO), S(WM_NCCALCSIZE, TRUE),
          S(WM_WINDOWPOSCHANGED)},
         SIZE{300, 250}},
        {"size changed by WM_WINDOWPOSCHANGING", WS_POPUP, false, TestClass("CorvaleWmSizeImposer", SizeImposingProc),
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOMOVE | SWP_NOACTIVATE), S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCLIENTMOVE), D(WM_SIZE, SIZE_RESTORED)},
         SIZE{kImposedWidth, kImposedHeight}},
        {"sizing-frame pop-up resized", WS_POPUP | WS_THICKFRAME, false, nullptr,
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 300, 250, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOMOVE | SWP_NOACTIVATE), D(WM_GETMINMAXINFO), S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCLIENTMOVE), D(WM_SIZE, SIZE_RESTORED)},
         SIZE{300, 250}},
        {"shrunk below the smallest tracking size", WS_OVERLAPPEDWINDOW, false,
         TestClass("CorvaleWmTrackLimiter", TrackLimitingProc),
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOMOVE | SWP_NOACTIVATE), D(WM_GETMINMAXINFO), S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCLIENTMOVE), D(WM_SIZE, SIZE_RESTORED)},
         SIZE{kMinTrack, kMinTrack}},
        {"grown past the largest tracking size", WS_OVERLAPPEDWINDOW, false,
         TestClass("CorvaleWmTrackLimiter", TrackLimitingProc),
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 400, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOMOVE | SWP_NOACTIVATE), D(WM_GETMINMAXINFO), S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCLIENTMOVE), D(WM_SIZE, SIZE_RESTORED)},
         SIZE{kMaxTrack, kMaxTrack}},
        {"child resized", WS_CHILD | WS_VISIBLE, true, nullptr,
         [](HWND h) { return SetWindowPos(h, nullptr, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOMOVE | SWP_NOACTIVATE), S(WM_NCCALCSIZE, TRUE),
          Pos(WM_WINDOWPOSCHANGED, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCLIENTMOVE), D(WM_SIZE, SIZE_RESTORED)},
         SIZE{30, 20}},
        {"child moved and activated", WS_CHILD | WS_VISIBLE, true, nullptr,
         [](HWND h) { return SetWindowPos(h, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         {Pos(WM_WINDOWPOSCHANGING, SWP_NOSIZE), S(WM_CHILDACTIVATE), S(WM_WINDOWPOSCHANGED), D(WM_MOVE)},
         SIZE{0, 0}},
    };
    for (const Case& c : cases) {
        // A child case gets a fresh visible parent and a 10x10 window in it; top-level cases get
        // 200x200 at (100,100).
        HWND parent = c.child ? VisibleParent() : nullptr;
        HWND h = Make(c.style, parent, c.child ? RECT{0, 0, 10, 10} : RECT{100, 100, 300, 300}, c.cls);
        // Top-level windows are shown without activation, so each action starts from a visible
        // window.
        if (!c.child)
            ShowWindow(h, SW_SHOWNOACTIVATE);
        Pump();
        Record();
        EXPECT_NE(c.action(h), FALSE) << c.name;
        EXPECT_EQ(Check(h, nullptr, c.expected), "") << c.name;
        // A zero width means the size is not checked.
        if (c.size.cx) {
            RECT r;
            GetWindowRect(h, &r);
            EXPECT_EQ(r.right - r.left, c.size.cx) << c.name;
            EXPECT_EQ(r.bottom - r.top, c.size.cy) << c.name;
        }
        StopRecording();
        DestroyWindow(parent ? parent : h);
        Pump();
    }
}

// WM_SIZE and WM_MOVE tell the client area's new size and place.
TEST_F(WindowManagerFidelityTest, SizeAndMoveCarryTheClientArea) {
    HWND parent = VisibleParent();
    HWND h = Make(WS_CHILD | WS_VISIBLE | WS_BORDER, parent, RECT{0, 0, 50, 50});
    Pump();
    Record();
    MoveWindow(h, 20, 30, 80, 60, TRUE);
    RECT client;
    GetClientRect(h, &client);
    POINT origin{0, 0};
    MapWindowPoints(h, parent, &origin, 1);
    // WM_MOVE carries the client origin in parent coordinates, and WM_SIZE the client size, both
    // measured after the move.
    EXPECT_EQ(Check(h, nullptr,
                    {S(WM_WINDOWPOSCHANGING), S(WM_NCCALCSIZE, TRUE), S(WM_WINDOWPOSCHANGED),
                     L(D(WM_MOVE, 0), MAKELPARAM(origin.x, origin.y)),
                     L(D(WM_SIZE, SIZE_RESTORED), MAKELPARAM(client.right, client.bottom))}),
              "");
    // An 80x60 window with WS_BORDER leaves a 78x58 client, one pixel of border on each side.
    EXPECT_EQ(client.right, 78);
    EXPECT_EQ(client.bottom, 58);
}

// ---- show commands ----

TEST_F(WindowManagerFidelityTest, FirstShowOfATopLevelWindow) {
    struct Case {
        const char* name;
        int command;
        bool activates;
    } const cases[] = {
        {"SW_SHOW", SW_SHOW, true},
        {"SW_SHOWNORMAL", SW_SHOWNORMAL, true},
        {"SW_SHOWNOACTIVATE", SW_SHOWNOACTIVATE, false},
        {"SW_SHOWNA", SW_SHOWNA, false},
    };
    for (const Case& c : cases) {
        HWND h = HiddenOverlapped();
        Record();
        EXPECT_EQ(ShowWindow(h, c.command), FALSE) << c.name << ": it was hidden";
        std::vector<Logged> got =
            GotOnly(h, nullptr, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE, WM_ACTIVATE});
        // WM_SHOWWINDOW's lParam is 0 when ShowWindow itself shows the window.
        std::vector<Step> expected = {L(S(WM_SHOWWINDOW, TRUE), 0)};
        if (c.activates)
            expected.push_back(S(WM_ACTIVATE, WA_ACTIVE));
        // A show without activation adds SWP_NOACTIVATE to WM_WINDOWPOSCHANGED.
        expected.push_back(Pos(WM_WINDOWPOSCHANGED, kShownUnchanged | (c.activates ? 0u : UINT{SWP_NOACTIVATE})));
        expected.push_back(L(S(WM_SIZE, SIZE_RESTORED), MAKELPARAM(192, 166)));
        expected.push_back(S(WM_MOVE));
        RECT client;
        GetClientRect(h, &client);
        // The second-last step is the WM_SIZE; its lParam is set here from the client size
        // measured after the show.
        expected[expected.size() - 2].lParam = MAKELPARAM(client.right, client.bottom);
        EXPECT_EQ(Compare(got, expected, h, nullptr), "") << c.name;
        EXPECT_EQ(GetActiveWindow() == h, c.activates) << c.name;
        StopRecording();
        DestroyWindow(h);
        Pump();
    }
}

TEST_F(WindowManagerFidelityTest, ShowAndHideAChildOfAVisibleParent) {
    HWND parent = VisibleParent();
    HWND h = Make(WS_CHILD, parent, RECT{0, 0, 10, 10});
    Record();
    EXPECT_EQ(ShowWindow(h, SW_HIDE), FALSE);
    EXPECT_EQ(Check(h, nullptr, {}), "") << "hiding a hidden child";
    Record();
    EXPECT_EQ(ShowWindow(h, SW_SHOW), FALSE);
    EXPECT_EQ(Check(h, nullptr,
                    {L(S(WM_SHOWWINDOW, TRUE), 0), Pos(WM_WINDOWPOSCHANGING, kShowNoChange | SWP_NOACTIVATE),
                     Pos(WM_WINDOWPOSCHANGED, kShownUnchanged | SWP_NOACTIVATE)}),
              "")
        << "a child heard its size and place when it was made";
    EXPECT_TRUE(IsWindowVisible(h));
    Record();
    // ShowWindow returns nonzero because the child was visible before.
    EXPECT_NE(ShowWindow(h, SW_HIDE), FALSE);
    EXPECT_EQ(Check(h, nullptr, {L(S(WM_SHOWWINDOW, FALSE), 0), S(WM_WINDOWPOSCHANGING), S(WM_WINDOWPOSCHANGED)}),
              "");
}

TEST_F(WindowManagerFidelityTest, OwnedPopupsFollowTheirOwnersMinimizing) {
    HWND owner = VisibleParent();
    HWND popup = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, owner, RECT{10, 10, 60, 60});
    HWND hiddenPopup = Make(WS_POPUP | WS_CAPTION, owner, RECT{10, 10, 60, 60});
    Pump();
    Record();
    ShowWindow(owner, SW_MINIMIZE);
    // Each popup hides itself in its default procedure.
    auto shownOrHidden = [&](HWND h) {
        return GotOnly(h, nullptr, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED});
    };
    EXPECT_EQ(Compare(shownOrHidden(popup),
                      {L(S(WM_SHOWWINDOW, FALSE), SW_PARENTCLOSING),
                       DPos(WM_WINDOWPOSCHANGING, kHideNoChange | SWP_NOACTIVATE),
                       DPos(WM_WINDOWPOSCHANGED, kHiddenUnchanged | SWP_NOACTIVATE)},
                      popup, nullptr),
              "")
        << "minimizing the owner";
    EXPECT_FALSE(IsWindowVisible(popup));
    EXPECT_EQ(Check(hiddenPopup, nullptr, {}), "") << "a hidden popup hears nothing";
    Record();
    ShowWindow(owner, SW_RESTORE);
    // Restoring the owner shows the pop-up with SW_PARENTOPENING in lParam, and again the position
    // messages come flagged from the default procedure.
    EXPECT_EQ(Compare(shownOrHidden(popup),
                      {L(S(WM_SHOWWINDOW, TRUE), SW_PARENTOPENING),
                       DPos(WM_WINDOWPOSCHANGING, kShowNoChange | SWP_NOACTIVATE),
                       DPos(WM_WINDOWPOSCHANGED, kShownUnchanged | SWP_NOACTIVATE)},
                      popup, nullptr),
              "")
        << "restoring the owner";
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_FALSE(IsWindowVisible(hiddenPopup)) << "only what was hidden with the owner comes back";
}

TEST_F(WindowManagerFidelityTest, MaximizedChildFillsItsParent) {
    HWND parent = VisibleParent();
    HWND h = Make(WS_CHILD | WS_VISIBLE, parent, RECT{5, 5, 25, 25});
    Pump();
    Record();
    EXPECT_NE(ShowWindow(h, SW_MAXIMIZE), FALSE);
    RECT parentClient;
    GetClientRect(parent, &parentClient);
    RECT r;
    GetWindowRect(h, &r);
    // Maps both corners of the screen rectangle into the parent's client coordinates, so it can be
    // compared with the client rectangle.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(SameRect(r, parentClient));
    EXPECT_TRUE(IsZoomed(h));
    std::vector<Logged> got = GotOnly(h, nullptr, {WM_SIZE});
    // WM_SIZE with SIZE_MAXIMIZED carries the parent's client size.
    EXPECT_EQ(Compare(got, {L(D(WM_SIZE, SIZE_MAXIMIZED), MAKELPARAM(parentClient.right, parentClient.bottom))}, h,
                      nullptr),
              "");
}

// ---- focus and activation ----

TEST_F(WindowManagerFidelityTest, SwitchingTheActiveWindow) {
    HWND first = VisibleParent();
    HWND second = VisibleParent();
    SetActiveWindow(first);
    ASSERT_EQ(GetFocus(), first);
    Record();
    EXPECT_EQ(SetActiveWindow(second), first) << "the window active before";
    // first is passed in the parent role, so P steps are the window losing the activation and S
    // steps the window gaining it.
    std::vector<Logged> got = GotOnly(second, first,
                                      {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS, WM_ACTIVATEAPP,
                                       Cbt(HCBT_ACTIVATE), Cbt(HCBT_SETFOCUS)});
    // WM_ACTIVATE's lParam names the other window in both directions. The focus follows: the old
    // window's WM_KILLFOCUS names the new one, and the new one's WM_SETFOCUS names the old.
    EXPECT_EQ(Compare(got,
                      {Hook(HCBT_ACTIVATE), P(WM_NCACTIVATE, FALSE),
                       L(P(WM_ACTIVATE, WA_INACTIVE), reinterpret_cast<LPARAM>(second)), S(WM_NCACTIVATE, TRUE),
                       L(S(WM_ACTIVATE, WA_ACTIVE), reinterpret_cast<LPARAM>(first)), Hook(HCBT_SETFOCUS),
                       P(WM_KILLFOCUS, reinterpret_cast<WPARAM>(second)),
                       D(WM_SETFOCUS, reinterpret_cast<WPARAM>(first))},
                      second, first),
              "");
    EXPECT_EQ(GetFocus(), second);
    Record();
    EXPECT_EQ(SetActiveWindow(second), second) << "activating the active window";
    // Activating the window that is already active returns it and sends nothing.
    EXPECT_EQ(Check(second, first, {}), "") << "activating the active window";
}

TEST_F(WindowManagerFidelityTest, SetFocusSequences) {
    HWND parent = VisibleParent();
    HWND a = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10}, nullptr, 0, 1);
    HWND b = Make(WS_CHILD | WS_VISIBLE, parent, RECT{20, 0, 30, 10}, nullptr, 0, 2);
    SetFocus(a);
    Record();
    EXPECT_EQ(SetFocus(b), a);
    // a takes the parent role here, so its WM_KILLFOCUS, whose wParam names b, is matched.
    EXPECT_EQ(Check(b, a,
                    {Hook(HCBT_SETFOCUS), Step{WM_KILLFOCUS, true, false, false, reinterpret_cast<WPARAM>(b)},
                     S(WM_SETFOCUS, reinterpret_cast<WPARAM>(a))}),
              "")
        << "focus from one child to another";
    Record();
    EXPECT_EQ(SetFocus(b), b) << "the focus already there";
    // Setting the focus where it already is returns that window and sends nothing, except possibly
    // the CBT call.
    EXPECT_EQ(Check(b, nullptr, {Opt(Hook(HCBT_SETFOCUS))}), "");
    Record();
    // SetFocus(nullptr) returns the window that had the focus, and only that window hears
    // anything.
    EXPECT_EQ(SetFocus(nullptr), b);
    EXPECT_EQ(Check(b, nullptr, {S(WM_KILLFOCUS, 0)}), "") << "focus taken away";
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), parent) << "the window stays active without a focus";
}

TEST_F(WindowManagerFidelityTest, EnableWindowSequences) {
    HWND parent = VisibleParent();
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10});
    struct Case {
        const char* name;
        BOOL enable;
        BOOL returned;  // whether it was disabled before
        std::vector<Step> expected;
    } const cases[] = {
        // A window that had the focus may lose it on the way.
        {"disabling", FALSE, FALSE, {S(WM_CANCELMODE, 0), Opt(S(WM_KILLFOCUS)), S(WM_ENABLE, FALSE)}},
        {"disabling again", FALSE, TRUE, {S(WM_CANCELMODE, 0)}},
        {"enabling", TRUE, TRUE, {S(WM_ENABLE, TRUE)}},
        {"enabling again", TRUE, FALSE, {}},
    };
    for (const Case& c : cases) {
        Record();
        // The cases run in order on the same parent, each starting from the state the one before
        // left.
        EXPECT_EQ(EnableWindow(parent, c.enable), c.returned) << c.name;
        EXPECT_EQ(Check(parent, nullptr, c.expected), "") << c.name;
        EXPECT_EQ(Check(child, nullptr, {}), "") << c.name << ": the child hears nothing";
        // Enabling or disabling the parent changes neither the child's messages nor the child's
        // own enabled state.
        EXPECT_EQ(IsWindowEnabled(child), TRUE) << c.name << ": the child's own state stays";
    }
}

// Disabling a window takes the keyboard only from the window itself: a child holding it
// keeps it (and hears nothing), so that the owner of a modal dialog still knows, when the
// dialog activates, which control had the keyboard.
TEST_F(WindowManagerFidelityTest, DisablingAParentLeavesTheFocusOnItsChild) {
    HWND parent = VisibleParent();
    HWND child = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10});
    SetFocus(child);
    Record();
    EnableWindow(parent, FALSE);
    EXPECT_EQ(Check(child, nullptr, {}), "") << "the focused child hears nothing";
    EXPECT_EQ(GetFocus(), child);
    EnableWindow(parent, TRUE);
    Record();
    EnableWindow(child, FALSE);
    // Disabling the focused child itself sends WM_CANCELMODE, then WM_KILLFOCUS, then WM_ENABLE,
    // and leaves no focus at all.
    EXPECT_EQ(Check(child, nullptr, {S(WM_CANCELMODE, 0), S(WM_KILLFOCUS), S(WM_ENABLE, FALSE)}), "")
        << "a disabled window cannot keep the keyboard";
    EXPECT_EQ(GetFocus(), nullptr);
}

// ---- the client area a frame leaves ----

LRESULT CALLBACK WholeWindowClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returning 0 without touching the rectangle leaves the client area as large as the whole
    // window.
    if (msg == WM_NCCALCSIZE)
        return 0;
    return LoggingProc(hwnd, msg, wParam, lParam);
}
constexpr int kOwnInset = 10;
LRESULT CALLBACK InsetClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCALCSIZE) {
        // With wParam TRUE the rectangle is the first one of NCCALCSIZE_PARAMS, otherwise lParam
        // points at a RECT; either way it is shrunk 10 pixels on each side.
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        InflateRect(r, -kOwnInset, -kOwnInset);
        return 0;
    }
    return LoggingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowManagerFidelityTest, ClientAreaFollowsWmNcCalcSize) {
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        const char* cls;
        int inset;  // -1: as AdjustWindowRectEx gives it
    } const cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, 0, nullptr, -1},
        {"pop-up with a border", WS_POPUP | WS_BORDER, 0, nullptr, -1},
        {"pop-up with a dialog frame", WS_POPUP | WS_DLGFRAME, 0, nullptr, -1},
        {"pop-up with a sunken edge", WS_POPUP, WS_EX_CLIENTEDGE, nullptr, -1},
        {"caption and sizing frame without DefWindowProc", WS_OVERLAPPEDWINDOW, 0,
         TestClass("CorvaleWmWholeClient", WholeWindowClientProc), 0},
        {"the window's own inset", WS_OVERLAPPEDWINDOW, 0, TestClass("CorvaleWmInsetClient", InsetClientProc),
         kOwnInset},
    };
    for (const Case& c : cases) {
        HWND h = Make(c.style, nullptr, RECT{100, 100, 300, 300}, c.cls, c.exStyle);
        // Checked at creation and again after a resize, since the client area is calculated at
        // both.
        for (bool resized : {false, true}) {
            if (resized)
                SetWindowPos(h, nullptr, 0, 0, 250, 220, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            RECT window;
            GetWindowRect(h, &window);
            RECT client;
            GetClientRect(h, &client);
            POINT origin{0, 0};
            ClientToScreen(h, &origin);
            RECT expected{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
            RECT want = window;
            // Default frames: the client rectangle on screen, grown by AdjustWindowRectEx, must
            // equal the window rectangle.
            if (c.inset < 0) {
                RECT adjusted = expected;
                AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
                EXPECT_TRUE(SameRect(adjusted, window))
                    << c.name << (resized ? " resized" : "") << ": client (" << client.right << "x" << client.bottom
                    << ") and frame do not add up to the window";
                continue;
            }
            // With its own inset, the window rectangle shrunk by the inset must equal the client
            // rectangle on screen; an inset of 0 means the two are equal.
            InflateRect(&want, -c.inset, -c.inset);
            EXPECT_TRUE(SameRect(expected, want)) << c.name << (resized ? " resized" : "");
        }
        DestroyWindow(h);
    }
}

// ---- painting ----

// Records what each WM_PAINT's BeginPaint hands over.
struct PaintSeen {
    BOOL erase;
    RECT rcPaint;
    // hadUpdateAfter is read right after BeginPaint, so it tells whether BeginPaint validated the
    // window.
    bool hadUpdateAfter;
};
// Cleared by each test before the paint it counts.
std::vector<PaintSeen> g_paints;
LRESULT CALLBACK PaintRecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        g_paints.push_back(PaintSeen{ps.fErase, ps.rcPaint, GetUpdateRect(hwnd, nullptr, FALSE) != FALSE});
        EndPaint(hwnd, &ps);
        return 0;
    }
    return LoggingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowManagerPaintTest, UpdateRectAndRegionReadBack) {
    HWND h = Clean();
    // r starts non-empty, so the check can see that GetUpdateRect overwrote it.
    RECT r{1, 2, 3, 4};
    EXPECT_EQ(GetUpdateRect(h, &r, FALSE), FALSE);
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 0, 0})) << "no update region gives an empty rectangle";
    EXPECT_EQ(GetUpdateRect(h, nullptr, FALSE), FALSE);

    EXPECT_NE(InvalidateRect(h, nullptr, FALSE), FALSE);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_NE(GetUpdateRect(h, nullptr, FALSE), FALSE) << "asked without a rectangle";
    EXPECT_NE(GetUpdateRect(h, &r, FALSE), FALSE);
    EXPECT_TRUE(SameRect(r, client)) << "a null rectangle invalidates the client area";
    EXPECT_EQ(Region(h), SIMPLEREGION);
    EXPECT_NE(ValidateRect(h, nullptr), FALSE);
    EXPECT_EQ(Region(h), NULLREGION);

    RECT a{0, 0, 10, 10};
    RECT b{50, 50, 60, 70};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, FALSE);
    // Two separate rectangles form a complex region; its box, and GetUpdateRect's rectangle, is
    // their bounding box (0,0,60,70).
    EXPECT_EQ(Region(h, &r), COMPLEXREGION);
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 60, 70}));
    EXPECT_NE(GetUpdateRect(h, &r, FALSE), FALSE);
    EXPECT_TRUE(SameRect(r, RECT{0, 0, 60, 70})) << "the bounding box of the region";
    ValidateRect(h, &a);
    // Validating a removes that part, leaving only b, so the region becomes simple again.
    EXPECT_EQ(Region(h, &r), SIMPLEREGION);
    EXPECT_TRUE(SameRect(r, b));
    // A null region validates everything.
    ValidateRgn(h, nullptr);
    Record();
    Pump();
    EXPECT_EQ(Check(h, nullptr, {}, true), "") << "validated: nothing to paint";

    // A handle value that names no window makes every query fail.
    HWND stale = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ff5));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetUpdateRgn(stale, rgn, FALSE), ERROR);
    DeleteObject(rgn);
    EXPECT_EQ(InvalidateRect(stale, nullptr, TRUE), FALSE);
    EXPECT_EQ(GetUpdateRect(stale, &r, FALSE), FALSE);
}

TEST_F(WindowManagerPaintTest, BeginPaintHandsOverTheUpdateAndTheEraseFlag) {
    const char* cls = TestClass("CorvaleWmPaintRecorder", PaintRecordingProc);  // no background brush
    struct Case {
        const char* name;
        // The erase flags of several invalidations are combined, so one TRUE is enough; rcPaint is
        // the bounding box of them all, e.g. (10,10,20,20) and (30,5,40,15) give (10,5,40,20).
        std::vector<std::pair<RECT, BOOL>> invalidations;
        bool erased;  // WM_ERASEBKGND sent from BeginPaint
        RECT paint;
    } const cases[] = {
        {"without erasing", {{RECT{10, 10, 20, 20}, FALSE}}, false, RECT{10, 10, 20, 20}},
        {"erasing, nothing erases", {{RECT{10, 10, 20, 20}, TRUE}}, true, RECT{10, 10, 20, 20}},
        {"one of two asks to erase", {{RECT{10, 10, 20, 20}, FALSE}, {RECT{30, 5, 40, 15}, TRUE}}, true,
         RECT{10, 5, 40, 20}},
    };
    for (const Case& c : cases) {
        HWND h = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 300, 300}, cls);
        ShowWindow(h, SW_SHOW);
        UpdateWindow(h);
        Pump();
        for (const auto& [rect, erase] : c.invalidations)
            InvalidateRect(h, &rect, erase);
        g_paints.clear();
        Record();
        EXPECT_NE(UpdateWindow(h), FALSE);
        std::vector<Step> expected = {S(WM_PAINT)};
        if (c.erased)
            expected.push_back(S(WM_ERASEBKGND));  // from the window's own BeginPaint
        std::vector<Logged> got = GotOnly(h, nullptr, {WM_PAINT, WM_ERASEBKGND}, true);
        EXPECT_EQ(Compare(got, expected, h, nullptr), "") << c.name << ": UpdateWindow sends WM_PAINT at once";
        // Exactly one paint must have gone through PaintRecordingProc during UpdateWindow.
        ASSERT_EQ(g_paints.size(), 1u) << c.name;
        EXPECT_EQ(g_paints[0].erase != FALSE, c.erased) << c.name << ": fErase";
        EXPECT_TRUE(SameRect(g_paints[0].rcPaint, c.paint)) << c.name << ": rcPaint";
        EXPECT_FALSE(g_paints[0].hadUpdateAfter) << c.name << ": BeginPaint validates";
        Record();
        UpdateWindow(h);
        Pump();
        EXPECT_EQ(Check(h, nullptr, {}, true), "") << c.name << ": nothing left to paint";
        StopRecording();
        DestroyWindow(h);
    }
}

TEST_F(WindowManagerPaintTest, InternalPaintAndEraseNow) {
    HWND h = Clean();
    Record();
    RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT);
    EXPECT_EQ(Region(h), NULLREGION) << "an internal paint has no update region";
    Pump();
    EXPECT_EQ(Check(h, nullptr, {S(WM_PAINT)}, true), "") << "yet WM_PAINT comes";

    Record();
    RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT);
    // RDW_NOINTERNALPAINT cancels the pending internal paint before the pump runs.
    RedrawWindow(h, nullptr, nullptr, RDW_NOINTERNALPAINT);
    Pump();
    EXPECT_EQ(Check(h, nullptr, {}, true), "") << "RDW_NOINTERNALPAINT takes it back";

    Record();
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW);
    EXPECT_EQ(Check(h, nullptr, {S(WM_ERASEBKGND)}, true), "") << "erased at once, painted later";
    // The erase happened, but the update region is still there for WM_PAINT.
    EXPECT_EQ(Region(h), SIMPLEREGION);
    Record();
    Pump();
    EXPECT_EQ(Check(h, nullptr, {S(WM_PAINT)}, true), "") << "the background is not erased twice";
}

TEST_F(ParentChildPaintTest, UpdateWindowPaintsTheChildrenToo) {
    RedrawWindow(m_child, nullptr, nullptr, RDW_INVALIDATE);
    Record();
    // UpdateWindow on the parent paints the child's pending update before it returns; nothing is
    // pumped before the check.
    UpdateWindow(m_parent);
    std::vector<Logged> got = GotOnly(m_child, m_parent, {WM_PAINT}, true);
    EXPECT_EQ(Compare(got, {S(WM_PAINT)}, m_child, m_parent), "");
    EXPECT_EQ(Box(m_child), "empty");
}

// ---- scroll information ----

TEST_F(WindowManagerFidelityTest, ScrollInfoIsClampedAndReadBack) {
    // The cases run in order on one window, each starting from the state the last left. Range
    // 0..100 with page 10 allows at most 100 - 10 + 1 = 91. A page of 500 is cut to the range's
    // 101 positions. Shrinking the range to 10..50 pulls position 100 down to 50, and page 20 with
    // position 45 then gives 50 - 20 + 1 = 31.
    struct Case {
        const char* name;
        UINT mask;
        int nMin, nMax;
        UINT nPage;
        int nPos;
        int returned;  // the position SetScrollInfo gives back
        int min, max;
        UINT page;
        int pos;
    } const cases[] = {
        {"range and page", SIF_RANGE | SIF_PAGE, 0, 100, 10, 0, 0, 0, 100, 10, 0},
        {"position inside", SIF_POS, 0, 0, 0, 40, 40, 0, 100, 10, 40},
        {"position past the last page", SIF_POS, 0, 0, 0, 200, 91, 0, 100, 10, 91},
        {"position before the range", SIF_POS, 0, 0, 0, -5, 0, 0, 100, 10, 0},
        {"page larger than the range", SIF_PAGE, 0, 0, 500, 0, 0, 0, 100, 101, 0},
        {"page of nothing", SIF_PAGE | SIF_POS, 0, 0, 0, 100, 100, 0, 100, 0, 100},
        {"range shrinks under the position", SIF_RANGE, 10, 50, 0, 0, 50, 10, 50, 0, 50},
        {"page and position together", SIF_PAGE | SIF_POS, 0, 0, 20, 45, 31, 10, 50, 20, 31},
    };
    HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VSCROLL, nullptr, RECT{100, 100, 300, 300});
    for (const Case& c : cases) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = c.mask;
        info.nMin = c.nMin;
        info.nMax = c.nMax;
        info.nPage = c.nPage;
        info.nPos = c.nPos;
        EXPECT_EQ(SetScrollInfo(h, SB_VERT, &info, FALSE), c.returned) << c.name;
        SCROLLINFO back{};
        back.cbSize = sizeof back;
        back.fMask = SIF_ALL;
        EXPECT_NE(GetScrollInfo(h, SB_VERT, &back), FALSE) << c.name;
        EXPECT_EQ(back.nMin, c.min) << c.name;
        EXPECT_EQ(back.nMax, c.max) << c.name;
        EXPECT_EQ(back.nPage, c.page) << c.name;
        EXPECT_EQ(back.nPos, c.pos) << c.name;
        EXPECT_EQ(GetScrollPos(h, SB_VERT), c.pos) << c.name;
    }
    // SetScrollPos returns the position before the call, 31 from the last case; asking for 500
    // then returns the 20 just set and is clamped to 31 again.
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 20, FALSE), 31) << "SetScrollPos gives the position before";
    EXPECT_EQ(SetScrollPos(h, SB_VERT, 500, FALSE), 20);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 31) << "clamped to the last page";
}

TEST_F(WindowManagerFidelityTest, ScrollBarShownOnlyWhenNeeded) {
    struct Case {
        const char* name;
        std::function<void(HWND)> call;
        // styleKept says whether WS_VSCROLL survives the call; disabled says whether the bar is
        // disabled already, so that disabling it again returns FALSE.
        bool styleKept;
        bool disabled;
    } const cases[] = {
        {"empty range", [](HWND h) { SetScrollRange(h, SB_VERT, 0, 0, FALSE); }, false, false},
        {"page shows the whole range",
         [](HWND h) {
             // Range 0..99 holds 100 positions, so a page of 100 shows everything and the style is
             // dropped; SIF_DISABLENOSCROLL keeps the style and disables the bar instead, and a
             // page of 50 needs the bar.
             SCROLLINFO info{kScrollInfoSize, SIF_RANGE | SIF_PAGE, 0, 99, 100, 0, 0};
             SetScrollInfo(h, SB_VERT, &info, FALSE);
         },
         false, false},
        {"page shows the whole range, disabled instead",
         [](HWND h) {
             SCROLLINFO info{kScrollInfoSize, SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 99, 100, 0, 0};
             SetScrollInfo(h, SB_VERT, &info, FALSE);
         },
         true, true},
        {"page smaller than the range",
         [](HWND h) {
             SCROLLINFO info{kScrollInfoSize, SIF_RANGE | SIF_PAGE, 0, 99, 50, 0, 0};
             SetScrollInfo(h, SB_VERT, &info, FALSE);
         },
         true, false},
        {"hidden through ShowScrollBar", [](HWND h) { ShowScrollBar(h, SB_VERT, FALSE); }, false, false},
    };
    for (const Case& c : cases) {
        HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VSCROLL, nullptr, RECT{100, 100, 300, 300});
        ShowWindow(h, SW_SHOW);
        Pump();
        c.call(h);
        EXPECT_EQ((GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL) != 0, c.styleKept) << c.name;
        // Disabling a disabled bar changes nothing and says so.
        if (c.styleKept) {
            EXPECT_EQ(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH) == FALSE, c.disabled) << c.name;
        }
        DestroyWindow(h);
    }
}

TEST_F(WindowManagerFidelityTest, EnableScrollBarSaysWhetherAnythingChanged) {
    HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, nullptr, RECT{100, 100, 300, 300});
    SetScrollRange(h, SB_VERT, 0, 100, FALSE);
    EXPECT_NE(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH), FALSE) << "disabling";
    EXPECT_EQ(EnableScrollBar(h, SB_VERT, ESB_DISABLE_BOTH), FALSE) << "disabled already";
    EXPECT_NE(EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH), FALSE) << "enabling";
    EXPECT_EQ(EnableScrollBar(h, SB_VERT, ESB_ENABLE_BOTH), FALSE) << "enabled already";
}

// ---- a handle that names no window ----

TEST_F(WindowManagerFidelityTest, CallsOnAHandleThatNamesNoWindowFail) {
    HWND stale = HiddenOverlapped();
    // After DestroyWindow, the handle names no window.
    DestroyWindow(stale);
    RECT r{};
    struct Case {
        const char* name;
        std::function<bool()> failed;
    } const cases[] = {
        {"GetWindowRect", [&] { return GetWindowRect(stale, &r) == FALSE; }},
        {"GetClientRect", [&] { return GetClientRect(stale, &r) == FALSE; }},
        {"ShowWindow", [&] { return ShowWindow(stale, SW_SHOW) == FALSE; }},
        {"SetWindowPos", [&] { return SetWindowPos(stale, nullptr, 0, 0, 1, 1, SWP_NOZORDER) == FALSE; }},
        {"EnableWindow", [&] { return EnableWindow(stale, FALSE) == FALSE; }},
        {"GetParent", [&] { return GetParent(stale) == nullptr; }},
        {"DestroyWindow", [&] { return DestroyWindow(stale) == FALSE; }},
    };
    for (const Case& c : cases) {
        // Each call must fail and set ERROR_INVALID_WINDOW_HANDLE; the last error is cleared first
        // so an older code cannot pass.
        SetLastError(0);
        EXPECT_TRUE(c.failed()) << c.name;
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_WINDOW_HANDLE}) << c.name;
    }
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(IsWindowVisible(stale));
    EXPECT_FALSE(IsWindowEnabled(stale));
}

// ---- closing, and the tree while it is torn down ----

HWND g_childOfDestroyed = nullptr;
bool g_childAliveAtDestroy = false;
bool g_childParentedAtDestroy = false;
LRESULT CALLBACK ChildWatchingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Reads the child's state while the parent is handling WM_DESTROY.
    if (msg == WM_DESTROY && g_childOfDestroyed) {
        g_childAliveAtDestroy = IsWindow(g_childOfDestroyed) != FALSE;
        g_childParentedAtDestroy = GetParent(g_childOfDestroyed) == hwnd;
    }
    return LoggingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowManagerFidelityTest, ClosingDestroysAndChildrenLiveThroughTheParentsWmDestroy) {
    HWND h = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 300, 300},
                  TestClass("CorvaleWmChildWatcher", ChildWatchingProc));
    g_childOfDestroyed = Make(WS_CHILD | WS_VISIBLE, h, RECT{0, 0, 10, 10});
    Pump();
    // SendMessageA returns only after the message has been handled, so the checks after it see the
    // window gone.
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h)) << "WM_CLOSE's default destroys the window";
    EXPECT_TRUE(g_childAliveAtDestroy) << "the child still exists while its parent hears WM_DESTROY";
    EXPECT_TRUE(g_childParentedAtDestroy);
    EXPECT_FALSE(IsWindow(g_childOfDestroyed));
    // Cleared so that a later WM_DESTROY of this class does not read a handle that is already
    // gone.
    g_childOfDestroyed = nullptr;
}

// ---- z-order among siblings ----

TEST_F(WindowManagerFidelityTest, SiblingOrderFollowsInsertAfter) {
    HWND parent = VisibleParent();
    HWND a = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10}, nullptr, 0, 1);
    HWND b = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10}, nullptr, 0, 2);
    HWND c = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10}, nullptr, 0, 3);
    // Walks the children from GW_CHILD along GW_HWNDNEXT and prints each by its letter.
    auto order = [&] {
        std::string s;
        for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            s += w == a ? "a" : w == b ? "b" : w == c ? "c" : "?";
        return s;
    };
    EXPECT_EQ(order(), "abc") << "children stack in the order they were made";
    // The cases run in order on the same children: to the bottom gives bca, to the top restores
    // abc, c after a gives acb, and b to the top gives bac.
    struct Case {
        const char* name;
        HWND moved;
        HWND after;
        const char* expected;
    } const cases[] = {
        {"a to the bottom", a, HWND_BOTTOM, "bca"},
        {"a to the top", a, HWND_TOP, "abc"},
        {"c after a", c, a, "acb"},
        {"b to the top", b, HWND_TOP, "bac"},
    };
    for (const Case& k : cases) {
        EXPECT_NE(SetWindowPos(k.moved, k.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE), FALSE)
            << k.name;
        EXPECT_EQ(order(), k.expected) << k.name;
    }
    // In the final order bac, b is first and c last, with nothing after c and nothing before b.
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), nullptr);
}

// ---- activation of a minimized window ----

TEST_F(WindowManagerFidelityTest, ActivationTellsWhetherTheWindowIsMinimized) {
    HWND h = HiddenOverlapped();
    Record();
    ShowWindow(h, SW_SHOWMINIMIZED);
    std::vector<Logged> got = GotOnly(h, nullptr, {WM_ACTIVATE});
    // WM_ACTIVATE's high word is 1 when the window being activated is minimized.
    EXPECT_EQ(Compare(got, {S(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1))}, h, nullptr), "");
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_NE(GetFocus(), h) << "a minimized window does not take the focus when activated";
}

// ---- erasing through the update queries ----

TEST_F(WindowManagerPaintTest, UpdateQueriesEraseWhenAsked) {
    // With a background brush, so that the default procedure erases.
    const char* cls = TestClass("CorvaleWmBrushedPaintRecorder", PaintRecordingProc, COLOR_WINDOW);
    struct Case {
        const char* name;
        BOOL invalidateErase;
        bool useRegion;
        bool erasesNow;
    } const cases[] = {
        {"GetUpdateRect(TRUE) of an erasing update", TRUE, false, true},
        {"GetUpdateRect(TRUE) of an update without erasing", FALSE, false, false},
        {"GetUpdateRgn(TRUE) of an erasing update", TRUE, true, true},
    };
    // A query that asks to erase sends WM_ERASEBKGND at once only when the invalidation asked for
    // erasing; the update itself stays, and the later paint has nothing left to erase.
    for (const Case& c : cases) {
        HWND h = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 300, 300}, cls);
        ShowWindow(h, SW_SHOW);
        UpdateWindow(h);
        Pump();
        RECT area{10, 10, 40, 40};
        InvalidateRect(h, &area, c.invalidateErase);
        Record();
        RECT r{};
        if (c.useRegion) {
            HRGN rgn = CreateRectRgn(0, 0, 0, 0);
            EXPECT_EQ(GetUpdateRgn(h, rgn, TRUE), SIMPLEREGION) << c.name;
            GetRgnBox(rgn, &r);
            DeleteObject(rgn);
        } else {
            EXPECT_NE(GetUpdateRect(h, &r, TRUE), FALSE) << c.name;
        }
        EXPECT_TRUE(SameRect(r, area)) << c.name << ": the update stays";
        std::vector<Logged> got = GotOnly(h, nullptr, {WM_ERASEBKGND}, true);
        std::vector<Step> expected;
        if (c.erasesNow)
            expected.push_back(S(WM_ERASEBKGND));
        EXPECT_EQ(Compare(got, expected, h, nullptr), "") << c.name;
        g_paints.clear();
        // UpdateWindow paints through PaintRecordingProc before returning, so exactly one entry is
        // expected.
        UpdateWindow(h);
        ASSERT_EQ(g_paints.size(), 1u) << c.name;
        EXPECT_EQ(g_paints[0].erase, FALSE) << c.name << ": nothing left to erase when painting";
        StopRecording();
        DestroyWindow(h);
    }
}

TEST_F(WindowManagerFidelityTest, ScrollInfoAnswersOnlyWhatWasAskedFor) {
    HWND h = Make(WS_OVERLAPPEDWINDOW | WS_HSCROLL, nullptr, RECT{100, 100, 300, 300});
    SetScrollRange(h, SB_HORZ, 0, 50, FALSE);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = 0;
    EXPECT_EQ(GetScrollInfo(h, SB_HORZ, &info), FALSE) << "nothing asked, nothing given";
    info.fMask = SIF_POS;
    info.nPos = 20;
    SetScrollInfo(h, SB_HORZ, &info, FALSE);
    // The structure is reset and nMax set to 1234, a field outside fMask, to show that the query
    // leaves it untouched.
    info = SCROLLINFO{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nMax = 1234;
    EXPECT_NE(GetScrollInfo(h, SB_HORZ, &info), FALSE);
    EXPECT_EQ(info.nPos, 20);
    EXPECT_EQ(info.nMax, 1234) << "a field not asked for is left as it was";
    int low = -1;
    int high = -1;
    EXPECT_NE(GetScrollRange(h, SB_HORZ, &low, &high), FALSE);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 50);
}

// ---- what a size or place change leaves to paint ----

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return LoggingProc(hwnd, msg, wParam, lParam);
}

TEST_F(WindowManagerPaintTest, ResizeInvalidatesWhatTheClassAndFlagsSay) {
    // CS_HREDRAW redraws everything when the width changes but not when only the height does;
    // CS_VREDRAW redraws everything when the height changes; SWP_NOCOPYBITS always redraws
    // everything.
    struct Case {
        const char* name;
        UINT classStyle;
        UINT flags;
        SIZE size;
        bool whole;  // the whole client area, or only what the growth uncovered
    } const cases[] = {
        {"grown", 0, 0, SIZE{300, 250}, false},
        {"grown, contents discarded", 0, SWP_NOCOPYBITS, SIZE{300, 250}, true},
        {"wider, CS_HREDRAW", CS_HREDRAW, 0, SIZE{300, 200}, true},
        {"taller only, CS_HREDRAW", CS_HREDRAW, 0, SIZE{200, 250}, false},
        {"taller, CS_VREDRAW", CS_VREDRAW, 0, SIZE{200, 250}, true},
    };
    for (const Case& c : cases) {
        // The class name includes the class style, so cases with the same style share one class.
        std::string className = std::string("CorvaleWmRedraw") + std::to_string(c.classStyle);
        WNDCLASSA wc{};
        wc.style = c.classStyle;
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
        wc.lpszClassName = className.c_str();
        RegisterClassA(&wc);
        HWND h = Make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 300, 300}, className.c_str());
        ShowWindow(h, SW_SHOW);
        UpdateWindow(h);
        Pump();
        RECT before;
        GetClientRect(h, &before);
        SetWindowPos(h, nullptr, 0, 0, c.size.cx, c.size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | c.flags);
        RECT after;
        GetClientRect(h, &after);
        HRGN expected = CreateRectRgnIndirect(&after);
        // Without a full redraw only the uncovered part is expected: the new client rectangle
        // minus the old one. Growing the width, for example, leaves the strip to the right of the
        // old client.
        if (!c.whole) {
            HRGN kept = CreateRectRgnIndirect(&before);
            CombineRgn(expected, expected, kept, RGN_DIFF);
            DeleteObject(kept);
        }
        HRGN got = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(h, got, FALSE);
        EXPECT_TRUE(EqualRgn(got, expected)) << c.name << ": update box " << Box(h);
        DeleteObject(expected);
        DeleteObject(got);
        DestroyWindow(h);
        Pump();
    }
}

TEST_F(ParentChildPaintTest, MovingAChildWithoutRedrawLeavesNothingToPaint) {
    for (bool redraw : {false, true}) {
        RECT before;
        GetWindowRect(m_child, &before);
        // Converts the child's screen rectangle to parent client coordinates, so the next position
        // is relative to the parent.
        MapWindowPoints(nullptr, m_parent, reinterpret_cast<POINT*>(&before), 2);
        SetWindowPos(m_child, nullptr, before.left + 100, before.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
        if (!redraw) {
            EXPECT_EQ(Box(m_parent), "empty") << "SWP_NOREDRAW";
            EXPECT_EQ(Box(m_child), "empty") << "SWP_NOREDRAW";
        } else {
            // The place the child left is the parent's to paint again.
            HRGN got = CreateRectRgn(0, 0, 0, 0);
            GetUpdateRgn(m_parent, got, FALSE);
            // With redrawing, the place the child left must be in the parent's update region.
            EXPECT_TRUE(RectInRegion(got, &before)) << "the parent repaints the place the child left: " << Box(m_parent);
            DeleteObject(got);
        }
        Pump();
    }
}

TEST_F(ParentChildPaintTest, ClipChildrenKeepsAParentsInvalidationToItself) {
    for (bool clip : {false, true}) {
        LONG style = GetWindowLongA(m_parent, GWL_STYLE);
        SetWindowLongA(m_parent, GWL_STYLE, clip ? (style | WS_CLIPCHILDREN) : (style & ~WS_CLIPCHILDREN));
        // InvalidateRect on the parent reaches the child only when WS_CLIPCHILDREN is off.
        InvalidateRect(m_parent, nullptr, TRUE);
        EXPECT_EQ(Box(m_child) != "empty", !clip) << (clip ? "WS_CLIPCHILDREN" : "without WS_CLIPCHILDREN");
        Pump();
    }
}

TEST_F(WindowManagerPaintTest, RegionWinsOverRectangle) {
    HWND h = Clean();
    RECT rect{0, 0, 10, 10};
    HRGN rgn = CreateRectRgn(20, 20, 30, 30);
    // Given both, RedrawWindow uses the region and ignores the rectangle.
    RedrawWindow(h, &rect, rgn, RDW_INVALIDATE);
    DeleteObject(rgn);
    EXPECT_EQ(Box(h), "(20,20,30,30)");
}

// ---- minimizing, maximizing and restoring ----

TEST_F(WindowManagerFidelityTest, MinimizeHandsTheActivationOnUnlessTheCommandKeepsIt) {
    struct Case {
        const char* name;
        int command;
        bool staysActive;
    } const cases[] = {
        {"SW_MINIMIZE", SW_MINIMIZE, false},
        {"SW_FORCEMINIMIZE", SW_FORCEMINIMIZE, false},
        {"SW_SHOWMINIMIZED", SW_SHOWMINIMIZED, true},
    };
    for (const Case& c : cases) {
        HWND other = VisibleParent();
        HWND h = VisibleParent();
        // The window made last is the active one.
        ASSERT_EQ(GetActiveWindow(), h) << c.name;
        ShowWindow(h, c.command);
        EXPECT_TRUE(IsIconic(h)) << c.name;
        EXPECT_EQ(GetActiveWindow(), c.staysActive ? h : other) << c.name;
        DestroyWindow(h);
        DestroyWindow(other);
        Pump();
    }
    HWND other = VisibleParent();
    HWND h = VisibleParent();
    // The other window is made active first, so the test can show that SW_SHOWMINNOACTIVE does not
    // take the activation.
    SetActiveWindow(other);
    ShowWindow(h, SW_SHOWMINNOACTIVE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_EQ(GetActiveWindow(), other) << "SW_SHOWMINNOACTIVE leaves the activation alone";
}

TEST_F(WindowManagerFidelityTest, RestoreReturnsToTheStateBeforeMinimizing) {
    HWND h = HiddenOverlapped();
    RECT normal;
    GetWindowRect(h, &normal);
    ShowWindow(h, SW_SHOWMAXIMIZED);
    ShowWindow(h, SW_MINIMIZE);
    ShowWindow(h, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(h)) << "minimized from maximized, restored to maximized";
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_FALSE(IsIconic(h));
    RECT r;
    GetWindowRect(h, &r);
    EXPECT_TRUE(SameRect(r, normal)) << "back to the normal place and size";
    // SW_MAXIMIZE applies directly to a minimized window, with no restore in between.
    ShowWindow(h, SW_MINIMIZE);
    ShowWindow(h, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(h)) << "SW_MAXIMIZE of a minimized window";
    WINDOWPLACEMENT wp{};
    wp.length = kWindowPlacementSize;
    GetWindowPlacement(h, &wp);
    EXPECT_EQ(wp.showCmd, UINT{SW_SHOWMAXIMIZED});
    EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, normal.right - normal.left)
        << "the normal size is kept while maximized";
}

// ---- owned windows stay above their owner ----

TEST_F(WindowManagerFidelityTest, OwnedWindowsStayAboveTheirOwner) {
    HWND owner = VisibleParent();
    HWND owned = Make(WS_POPUP | WS_VISIBLE | WS_CAPTION, owner, RECT{10, 10, 60, 60});
    HWND other = VisibleParent();
    Pump();
    // True when lower comes after upper along GW_HWNDNEXT, that is, lower sits below upper in
    // z-order.
    auto above = [](HWND upper, HWND lower) {
        for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w == lower)
                return true;
        return false;
    };
    // other was made after the owner and starts above it.
    ASSERT_TRUE(above(other, owner));
    SetActiveWindow(owner);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(above(owned, owner)) << "activating the owner";
    EXPECT_TRUE(above(owner, other));
    // Bringing the owner to the top must still leave its owned pop-up above it.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(above(owned, owner)) << "bringing the owner forward";
}

// ---- focus and activation of children ----

TEST_F(WindowManagerFidelityTest, HidingTheFocusedChildGivesTheFocusToItsParent) {
    HWND parent = VisibleParent();
    HWND middle = Make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 100, 100});
    HWND inner = Make(WS_CHILD | WS_VISIBLE, middle, RECT{0, 0, 10, 10});
    SetFocus(inner);
    ShowWindow(inner, SW_HIDE);
    EXPECT_EQ(GetFocus(), middle) << "hiding the focused child";
    // The inner child is shown and focused again, so the second hide starts from the same focus.
    ShowWindow(inner, SW_SHOW);
    SetFocus(inner);
    ShowWindow(middle, SW_HIDE);
    EXPECT_EQ(GetFocus(), parent) << "hiding the focused child's parent";
}

TEST_F(WindowManagerFidelityTest, SetActiveWindowOfAChildChangesNothing) {
    HWND first = VisibleParent();
    HWND child = Make(WS_CHILD | WS_VISIBLE, first, RECT{0, 0, 10, 10});
    HWND second = VisibleParent();
    ASSERT_EQ(GetActiveWindow(), second);
    Record();
    // A child cannot become active: the call returns the active window and changes nothing.
    EXPECT_EQ(SetActiveWindow(child), second) << "the active window is given back";
    EXPECT_EQ(GetActiveWindow(), second);
    // Neither the child's top-level window nor the active one hears anything.
    EXPECT_EQ(Check(first, second, {}), "");
    SetLastError(0);
    // A handle value that names no window returns nullptr with ERROR_INVALID_WINDOW_HANDLE and
    // leaves the activation alone.
    EXPECT_EQ(SetActiveWindow(reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7ff7))), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_WINDOW_HANDLE});
    EXPECT_EQ(GetActiveWindow(), second);
}

}  // namespace
}  // namespace corvale::user::testing
